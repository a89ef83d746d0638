/*
 * Fills one global table of OpenGL function pointers by name through SDL, so a context must be
 * current first. Loading is all or nothing: one missing name empties the table, which is why
 * launcher_gl_ready can judge it by a single pointer.
 */
#include "launcher_gl.h"

#include <SDL.h>

LauncherGl g_launcher_gl;

namespace {

template <typename F>
bool trova(F &slot, const char *name) {
    slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}

} // namespace

bool launcher_gl_load() {
    LauncherGl &g = g_launcher_gl;
    const bool ok =
        trova(g.GenTextures, "glGenTextures") && trova(g.DeleteTextures, "glDeleteTextures") &&
        trova(g.BindTexture, "glBindTexture") && trova(g.PixelStorei, "glPixelStorei") &&
        trova(g.TexParameteri, "glTexParameteri") && trova(g.TexImage2D, "glTexImage2D") &&
        trova(g.ReadPixels, "glReadPixels") && trova(g.Viewport, "glViewport") &&
        trova(g.ClearColor, "glClearColor") && trova(g.Clear, "glClear");
    if (!ok) launcher_gl_reset();
    return ok;
}

bool launcher_gl_ready() {
    return g_launcher_gl.ReadPixels != nullptr;
}

void launcher_gl_reset() {
    g_launcher_gl = LauncherGl{};
}
