// Our own small OpenGL loader: every entry point the presentation uses is
// looked up through SDL_GL_GetProcAddress on the current context, OpenGL
// 1.1's included, so nothing links against a GL library and a missing
// entry point is an answer, not a crash at start.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// The entry points: name without the "gl" prefix, and its pointer type
// (OpenGL 1.1's taken from the declarations of <GL/gl.h>, never called).
// The second list is optional (vertex array objects, absent before 3.0).
#define AMIGA_GL_FUNZIONI(X)                                                                       \
    X(GetError, decltype(&glGetError))                                                             \
    X(GetString, decltype(&glGetString))                                                           \
    X(Viewport, decltype(&glViewport))                                                             \
    X(ClearColor, decltype(&glClearColor))                                                         \
    X(Clear, decltype(&glClear))                                                                   \
    X(Finish, decltype(&glFinish))                                                                 \
    X(PixelStorei, decltype(&glPixelStorei))                                                       \
    X(ReadBuffer, decltype(&glReadBuffer))                                                         \
    X(ReadPixels, decltype(&glReadPixels))                                                         \
    X(GenTextures, decltype(&glGenTextures))                                                       \
    X(DeleteTextures, decltype(&glDeleteTextures))                                                 \
    X(BindTexture, decltype(&glBindTexture))                                                       \
    X(TexParameteri, decltype(&glTexParameteri))                                                   \
    X(TexImage2D, decltype(&glTexImage2D))                                                         \
    X(TexSubImage2D, decltype(&glTexSubImage2D))                                                   \
    X(DrawArrays, decltype(&glDrawArrays))                                                         \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                                       \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                                             \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                       \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                                             \
    X(BufferData, PFNGLBUFFERDATAPROC)                                                             \
    X(CreateShader, PFNGLCREATESHADERPROC)                                                         \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                                         \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                                                       \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                                           \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                 \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                                         \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                                       \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                                         \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                             \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                                           \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                                         \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                               \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                                       \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                                             \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                             \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                                               \
    X(Uniform2f, PFNGLUNIFORM2FPROC)                                                               \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                   \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)
#define AMIGA_GL_FACOLTATIVE(X)                                                                    \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                   \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                             \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)
// What the CRT chain needs beyond the plain looks (framebuffer objects and
// the rest of OpenGL 3's calls it makes): looked up as optional, since the
// plain looks run without them; the chain checks them itself.
#define AMIGA_GL_CATENA(X)                                                                         \
    X(TexParameterfv, decltype(&glTexParameterfv))                                                 \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                 \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                                               \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                 \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                   \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                             \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                   \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                         \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)

// The looked-up pointers (null until amiga_gl_carica), g_gl.Viewport(...).
struct AmigaGl {
#define AMIGA_GL_CAMPO(nome, tipo) tipo nome;
    AMIGA_GL_FUNZIONI(AMIGA_GL_CAMPO)
    AMIGA_GL_FACOLTATIVE(AMIGA_GL_CAMPO)
    AMIGA_GL_CATENA(AMIGA_GL_CAMPO)
#undef AMIGA_GL_CAMPO
};
extern AmigaGl g_gl;

// Looks every entry point up on the current context. Returns null when all
// the required ones are there, else the name ("glCreateShader") of the
// first one missing. The optional ones may stay null.
const char *amiga_gl_carica();

// After amiga_gl_carica: null when every entry point of the CRT chain's
// list is there, else the name of the first one missing.
const char *amiga_gl_manca_catena();

// Compiles one shader stage from n pieces (lunghezze as glShaderSource
// takes them; null: each ends at its NUL). On failure prints
// "<etichetta> shader non compilato: <log>" with the log cut at log_massimo
// characters (at most 2,048) and answers 0.
GLuint amiga_gl_compila(GLenum tipo, GLsizei n, const char *const *pezzi, const GLint *lunghezze,
                        const char *etichetta, int log_massimo);

// Links a program from a compiled vertex and fragment stage, the named
// attributes bound to locations 0, 1, ... in order. The stages are deleted
// either way: a linked program keeps what it needs of them. On failure
// prints "<etichetta> <cosa> non collegato: <log>" with the log cut at
// log_massimo characters (at most 2,048), deletes the program and answers 0.
GLuint amiga_gl_collega(GLuint vertici, GLuint frammenti, const char *const *attributi,
                        int n_attributi, const char *etichetta, const char *cosa, int log_massimo);
