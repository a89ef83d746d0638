// The Moiral CRT chain of video mode 4: a multi-pass simulation of the
// Commodore 1084S over OpenGL 3 framebuffers.
#pragma once

#include <cstdint>

// 1 when the chain is ready on the current context; prepared on the first
// call only, later calls give the remembered answer.
int moiral_init();
// Draws one frame (width x height 0xAARRGGBB pixels) into the window's
// rectangle at (x, y); does nothing unless the chain is ready.
void moiral_presenta(const uint32_t *pixel, int larghezza, int altezza, int x, int y,
                     int larghezza_rett, int altezza_rett);
