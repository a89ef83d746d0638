#include "runtime/amiga_gl.h"

#include <SDL2/SDL.h>

AmigaGl g_gl;

const char *amiga_gl_carica() {
    g_gl = AmigaGl{};
    const char *mancante = nullptr;
#define AMIGA_GL_CERCA(nome, tipo)                                                                 \
    g_gl.nome = reinterpret_cast<tipo>(SDL_GL_GetProcAddress("gl" #nome));                         \
    if (!g_gl.nome && !mancante) mancante = "gl" #nome;
    AMIGA_GL_FUNZIONI(AMIGA_GL_CERCA)
#undef AMIGA_GL_CERCA
#define AMIGA_GL_CERCA_FACOLTATIVA(nome, tipo)                                                     \
    g_gl.nome = reinterpret_cast<tipo>(SDL_GL_GetProcAddress("gl" #nome));
    AMIGA_GL_FACOLTATIVE(AMIGA_GL_CERCA_FACOLTATIVA)
    AMIGA_GL_CATENA(AMIGA_GL_CERCA_FACOLTATIVA)
#undef AMIGA_GL_CERCA_FACOLTATIVA
    // The three belong together: without one, none is used.
    if (!g_gl.GenVertexArrays || !g_gl.DeleteVertexArrays || !g_gl.BindVertexArray)
        g_gl.GenVertexArrays = nullptr, g_gl.DeleteVertexArrays = nullptr,
        g_gl.BindVertexArray = nullptr;
    return mancante;
}

const char *amiga_gl_manca_catena() {
#define AMIGA_GL_VERIFICA(nome, tipo)                                                              \
    if (!g_gl.nome) return "gl" #nome;
    AMIGA_GL_CATENA(AMIGA_GL_VERIFICA)
#undef AMIGA_GL_VERIFICA
    if (!g_gl.GenVertexArrays) return "glGenVertexArrays";
    return nullptr;
}
