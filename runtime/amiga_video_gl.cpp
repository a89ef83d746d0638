#include "runtime/amiga_video_gl.h"

namespace {
// PAR of each aspect: the shape 320 x 256 lores pixels take on screen.
constexpr double kPar[6] = {
    16.0 / 15.0, // PAL TV / 1084S: 4:3
    5.0 / 6.0,   // NTSC TV: 4:3 for 200 lines
    1.0,         // multisync, square pixels: 5:4
    64.0 / 45.0, // stretched 16:9
    1.28,        // stretched 16:10
    16.0 / 15.0, // fill the window (the window itself starts at 4:3)
};
} // namespace

double amiga_video_gl_par(int aspetto) {
    return kPar[(aspetto >= 0 && aspetto < 6) ? aspetto : 0];
}

MisuraFinestra amiga_finestra_misura(int desktop_largo, int desktop_alto, int scala_impostata,
                                     int aspetto) {
    const double par = amiga_video_gl_par(aspetto);
    int scala = 3;
    if (desktop_alto > 0) {
        scala = (desktop_alto - 120) / 256;
        if (scala < 1) scala = 1;
        if (scala_impostata > 0 && scala_impostata < scala) scala = scala_impostata;
    }
    while (scala > 1 && desktop_largo > 0 && desktop_largo - 40 < (scala * 256) * par * 320 / 256)
        scala--;
    return MisuraFinestra{scala, int(scala * 320 * par + 0.5), scala * 256};
}

// TODO(presentation): the OpenGL scaler and the CRT chain come with their
// own issue; until then the presentation is never ready, and the game runs
// without a picture as it does when OpenGL is missing.
int amiga_video_gl_init(void *, int) {
    return 0;
}
void amiga_video_gl_filtro(int) {}
void amiga_video_gl_scala_intera(int) {}
void amiga_video_gl_aspetto(int) {}
void amiga_video_gl_dimensioni(int, int) {}
void amiga_video_gl_righe_scala(int) {}
void amiga_video_gl_presenta(const uint32_t *) {}
