// OpenGL presentation of the host frame.
#pragma once

#include <cstdint>

// The presentation's video modes (the four plain looks and the CRT chain),
// the sharp look's filters and the display aspects; the launcher page
// offers one entry for each.
constexpr int AMIGA_VIDEO_N_MODI = 5;
constexpr int AMIGA_VIDEO_N_FILTRI = 6;
constexpr int AMIGA_VIDEO_N_ASPETTI = 6;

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
// SDL_Window, made with an OpenGL context in mind) and the video mode:
// creates the context, looks up the entry points, builds the program of
// the look it starts on and the source texture. 1 when ready; 0 (and no
// context left behind) when something is missing or a shader does not
// compile, and the game then runs without a picture.
int amiga_video_gl_init(void *finestra, int modo);
// 1 after a successful amiga_video_gl_init.
int amiga_video_gl_pronto();
// Lets go of the program, the texture and the context (the window stays
// its owner's); the settings go back to their initial values.
void amiga_video_gl_chiudi();

// Video mode 0-4 (anything else 0). Mode 4 needs the CRT chain; without it
// the line "[video] Moiral Retro non disponibile: Commodore 1084S" and
// mode 1.
void amiga_video_gl_modo(int modo);
int amiga_video_gl_modo_attuale();
// The mode's name ("nitido" for any index out of range).
const char *amiga_video_gl_nome(int modo);
// Settings of the presentation: filter 0-5 (anything else 0), integer
// scaling, aspect 0-5 (anything else 0), the source frame's size and the
// real lines of the current frame (256 or 512).
void amiga_video_gl_filtro(int filtro);
void amiga_video_gl_scala_intera(int acceso);
void amiga_video_gl_aspetto(int aspetto);
void amiga_video_gl_dimensioni(int larghezza, int righe);
void amiga_video_gl_righe_scala(int righe_vere);

// The picture's size in a window of the given drawable size, for a frame
// of `righe` rows with the frame width and real lines last set: the whole
// window for aspect 5, else the largest integer multiple of the real lines
// that fits (when integer scaling is on and may stay on), else the largest
// picture of the aspect's shape. 0 x 0 for an empty window.
void amiga_video_gl_rettangolo(int modo, int righe, int intera, int aspetto, int larghezza_fin,
                               int altezza_fin, int *larghezza, int *altezza);
// The same with the current mode, integer scaling and aspect.
void amiga_video_gl_rettangolo_attuale(int righe, int larghezza_fin, int altezza_fin,
                                       int *larghezza, int *altezza);

// Draws one frame (the frame size last set, 0xAARRGGBB pixels) centred on
// black and swaps the buffers. Nothing without a ready presentation.
void amiga_video_gl_presenta(const uint32_t *pixel);

// For tests: the fragment text built instead of the embedded one by the
// next amiga_video_gl_init (null: the embedded text again).
void amiga_video_gl_frammento_prova(const char *testo);
// For tests: the GL program of a plain look (0-3) and filter, 0 while it
// has not been built. Each look has its own, built when it is first
// chosen; the looks 1-3 have one for every filter.
unsigned amiga_video_gl_programma(int modo, int filtro);
