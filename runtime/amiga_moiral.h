// The Moiral CRT chain of video mode 4: a multi-pass simulation of the
// Commodore 1084S over OpenGL 3 framebuffers.
#pragma once

#include <cstdint>

// The chain's passes: 0-7 draw into framebuffers, the last into the window.
constexpr int MOIRAL_N_PASSI = 9;
// The adjustable values of the encode text, handed down the chain.
constexpr int MOIRAL_N_PARAMETRI = 35;

// 1 when the chain is ready on the current context; prepared on the first
// call only, later calls give the remembered answer. Without a current
// context it answers 0 and prepares nothing.
int moiral_init();
// Draws one frame (width x height 0xAARRGGBB pixels) into the window's
// rectangle at (x, y), y counted from the window's top; does nothing
// unless the chain is ready.
void moiral_presenta(const uint32_t *pixel, int larghezza, int altezza, int x, int y,
                     int larghezza_rett, int altezza_rett);
// Lets go of the chain's objects on the current context and forgets the
// answer, before that context goes (the presentation's close and re-init):
// the next moiral_init prepares again on the new context.
void moiral_libera();

// The output size of every pass for a frame of larghezza x altezza drawn
// into a rectangle of larghezza_rett x altezza_rett: misure[i][0] width,
// misure[i][1] height (the last pass's is the rectangle in the window).
void moiral_misure(int larghezza, int altezza, int larghezza_rett, int altezza_rett,
                   int misure[MOIRAL_N_PASSI][2]);

// One "#pragma parameter" line's name and default.
struct ParametroMoiral {
    char nome[64];
    float valore;
};
// Reads a shader text's parameter lines in order into parametri (at most
// massimo); returns how many it found.
int moiral_parametri(const char *testo, ParametroMoiral *parametri, int massimo);
// The embedded text of a pass (its shader file's name, "encode.glsl"...).
const char *moiral_testo_passo(int passo);
const char *moiral_nome_testo(int passo);

// For the tests: pass `passo` built from `testo` instead of its embedded
// text at the next preparation (null: the embedded one again).
void moiral_testo_prova(int passo, const char *testo);
// For the tests: 1 when the pass's program is linked and (passes 0-7) its
// framebuffer complete; the size it last drew at.
int moiral_stato_passo(int passo, int *larghezza, int *altezza);
