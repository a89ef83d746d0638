// The debug window on a real X server beside a game window with its own GL
// context: drawn by SDL's software renderer, it never takes that context;
// F11 and its close button hide it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <string>

#include "runtime/debug/amiga_debug.h"
#include "tests/common/prova_processo.h"

namespace {

uint32_t s_ora = 0;
uint32_t orologio() {
    return s_ora;
}

SDL_Event tasto_f11(uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.keysym.mod = mod;
    return e;
}

bool nascosta(SDL_Window *w) {
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN) != 0;
}

TEST(FinestraDebug, SoftwareRenderedBesideTheGameContextAndHiddenByF11AndClose) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window *gioco = SDL_CreateWindow("gioco", 0, 0, 640, 512, SDL_WINDOW_OPENGL);
    ASSERT_NE(gioco, nullptr) << SDL_GetError();
    SDL_GLContext contesto = SDL_GL_CreateContext(gioco);
    ASSERT_NE(contesto, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(gioco, contesto), 0);

    prova::CartellaTemporanea cartella;
    char qui[4096];
    ASSERT_NE(getcwd(qui, sizeof qui), nullptr);
    ASSERT_EQ(chdir(cartella.percorso().c_str()), 0);
    amiga_debug_imposta_base((cartella.percorso() + "/").c_str());
    amiga_debug_imposta_orologio(orologio);
    amiga_debug_init(1, 1);

    SDL_Window *w = amiga_debug_finestra_sdl();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Debug");
    int larghezza = 0, altezza = 0;
    SDL_GetWindowSize(w, &larghezza, &altezza);
    EXPECT_EQ(larghezza, 1280);
    EXPECT_EQ(altezza, 960);
    SDL_Renderer *r = SDL_GetRenderer(w);
    ASSERT_NE(r, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(r, &info), 0);
    EXPECT_TRUE(info.flags & SDL_RENDERER_SOFTWARE) << info.name;
    EXPECT_FALSE(nascosta(w));

    // Redraws, 100 ms apart, leave the game's context current.
    for (uint32_t q = 1; q <= 3; q++) {
        s_ora = 1000 * q;
        amiga_debug_quadro(q);
    }
    EXPECT_EQ(SDL_GL_GetCurrentContext(), contesto);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), gioco);

    const SDL_Event f11 = tasto_f11(0);
    EXPECT_EQ(amiga_debug_evento(&f11), 1);
    EXPECT_TRUE(nascosta(w));
    EXPECT_EQ(amiga_debug_evento(&f11), 1);
    EXPECT_FALSE(nascosta(w));

    SDL_Event chiudi{};
    chiudi.type = SDL_WINDOWEVENT;
    chiudi.window.windowID = SDL_GetWindowID(w);
    chiudi.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(amiga_debug_evento(&chiudi), 1);
    EXPECT_TRUE(nascosta(w));
    // The game window's events are not the tools'.
    chiudi.window.windowID = SDL_GetWindowID(gioco);
    EXPECT_EQ(amiga_debug_evento(&chiudi), 0);

    // Shift+F11 with the window shown writes its picture beside the dump.
    EXPECT_EQ(amiga_debug_evento(&f11), 1);
    const SDL_Event shift = tasto_f11(KMOD_RSHIFT);
    EXPECT_EQ(amiga_debug_evento(&shift), 1);
    EXPECT_TRUE(prova::esiste(cartella.file("debug_dump.txt")));
    EXPECT_TRUE(prova::esiste(cartella.file("debug_finestra.bmp")));
    unlink(cartella.file("debug_memoria.bin").c_str());

    amiga_debug_azzera();
    amiga_debug_imposta_orologio(nullptr);
    amiga_debug_imposta_base("");
    EXPECT_EQ(chdir(qui), 0);
    SDL_GL_DeleteContext(contesto);
    SDL_DestroyWindow(gioco);
    SDL_Quit();
}

} // namespace
