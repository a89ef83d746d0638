// OpenGL presentation of the host frame.
#pragma once

#include <cstdint>

// Pixel aspect ratio of a lores pixel for an aspect setting (0-5; anything
// else counts as 0).
double amiga_video_gl_par(int aspetto);

// The game window's size for a desktop (0 when unknown), the window-scale
// setting (0 automatic) and the aspect setting: the scale in steps of 256
// lines and the window's width and height.
struct MisuraFinestra {
    int scala;
    int larghezza;
    int altezza;
};
MisuraFinestra amiga_finestra_misura(int desktop_largo, int desktop_alto, int scala_impostata,
                                     int aspetto);

// The presentation on the game window. Set-up with the window (an
// SDL_Window) and the video mode: 1 when ready.
int amiga_video_gl_init(void *finestra, int modo);
// Settings of the presentation: filter 0-5, integer scaling, aspect 0-5,
// the source frame's size and its real lines.
void amiga_video_gl_filtro(int filtro);
void amiga_video_gl_scala_intera(int acceso);
void amiga_video_gl_aspetto(int aspetto);
void amiga_video_gl_dimensioni(int larghezza, int righe);
void amiga_video_gl_righe_scala(int righe_vere);
// Draws one frame (640 x 512 0xAARRGGBB pixels) and swaps the buffers.
void amiga_video_gl_presenta(const uint32_t *pixel);
