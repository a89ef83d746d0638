// OpenGL presentation of the host frame.
#pragma once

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
MisuraFinestra amiga_finestra_misura(int desktop_largo, int desktop_alto, int scala_impostata, int aspetto);
