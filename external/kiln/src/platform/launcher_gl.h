// The few OpenGL 3.3 entry points the launcher's own code calls (textures,
// the screenshot read-back and the frame's clear), looked up through SDL_GL_GetProcAddress
// once the launcher's context is current. The launcher keeps its own table
// so that it depends on no other part of the program for GL. UI thread
// only; valid while the context they were loaded for is current.
#pragma once

#include <SDL_opengl.h>

struct LauncherGl {
    void(APIENTRY *GenTextures)(GLsizei n, GLuint *textures);
    void(APIENTRY *DeleteTextures)(GLsizei n, const GLuint *textures);
    void(APIENTRY *BindTexture)(GLenum target, GLuint texture);
    void(APIENTRY *PixelStorei)(GLenum pname, GLint param);
    void(APIENTRY *TexParameteri)(GLenum target, GLenum pname, GLint param);
    void(APIENTRY *TexImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width,
                               GLsizei height, GLint border, GLenum format, GLenum type,
                               const void *pixels);
    void(APIENTRY *ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                               GLenum type, void *pixels);
    void(APIENTRY *Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void(APIENTRY *ClearColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void(APIENTRY *Clear)(GLbitfield mask);
};

// The table; all null until launcher_gl_load succeeds.
extern LauncherGl g_launcher_gl;

// Looks every entry point up for the current context; true when all were
// found (otherwise the table is left all null).
bool launcher_gl_load();
// True when the table is filled.
bool launcher_gl_ready();
// Empties the table (the window's close calls it with the context).
void launcher_gl_reset();
