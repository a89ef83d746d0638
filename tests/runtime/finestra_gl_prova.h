// A game-sized window with the presentation on it, for the window tests and
// the benchmark (run under tools/con_xvfb.sh: Xvfb and Mesa's software
// renderer).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/amiga_gl.h"
#include "runtime/amiga_video_gl.h"

namespace prova {

// A window of the given size; the presentation is not set up.
struct FinestraGl {
    SDL_Window *win = nullptr;
    int larghezza = 0, altezza = 0;

    FinestraGl(int w, int h) : larghezza(w), altezza(h) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_ResetAttributes();
        win = SDL_CreateWindow("prova", 0, 0, w, h, SDL_WINDOW_OPENGL);
    }
    ~FinestraGl() {
        amiga_video_gl_chiudi();
        if (win) SDL_DestroyWindow(win);
    }
    FinestraGl(const FinestraGl &) = delete;
    FinestraGl &operator=(const FinestraGl &) = delete;

    // The presentation in a mode, for a frame of w x h with `righe_vere`
    // real lines.
    bool prepara(int modo, int w = 640, int h = 512, int righe_vere = 256) {
        if (!win || !amiga_video_gl_init(win, modo)) return false;
        amiga_video_gl_dimensioni(w, h);
        amiga_video_gl_righe_scala(righe_vere);
        return true;
    }

    // What the window shows, top row first, as 0xAARRGGBB. Mesa's software
    // renderer swaps by copying the back buffer to the window and keeps it,
    // so after the swap the back buffer is the picture shown (its front
    // buffer is not read back from the X server).
    std::vector<uint32_t> leggi() const {
        std::vector<uint8_t> byte(size_t(larghezza) * size_t(altezza) * 4);
        g_gl.ReadBuffer(GL_BACK);
        g_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        g_gl.ReadPixels(0, 0, larghezza, altezza, GL_RGBA, GL_UNSIGNED_BYTE, byte.data());
        std::vector<uint32_t> pixel(size_t(larghezza) * size_t(altezza));
        for (int y = 0; y < altezza; y++) {
            const uint8_t *riga = byte.data() + size_t(altezza - 1 - y) * size_t(larghezza) * 4;
            for (int x = 0; x < larghezza; x++) {
                const uint8_t *p = riga + 4 * x;
                pixel[size_t(y) * size_t(larghezza) + size_t(x)] =
                    0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        }
        return pixel;
    }
};

// A frame in which neighbouring pixels always differ in all three channels.
inline std::vector<uint32_t> quadro_motivo(int w, int h) {
    std::vector<uint32_t> q(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t r = uint32_t(x * 5 + y * 3 + 1) & 0xFF;
            const uint32_t g = uint32_t(x * 3 + y * 7 + 2) & 0xFF;
            const uint32_t b = uint32_t((x + y) * 11 + ((x & 1) ? 128 : 0)) & 0xFF;
            q[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return q;
}

} // namespace prova
