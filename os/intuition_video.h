// Display composition: the host frame made from the guest's screens.
#pragma once

#include <cstdint>

// The composed frame's size: 640 x 512 pixels, always.
constexpr int OS_VIDEO_LARGHEZZA = 640;
constexpr int OS_VIDEO_ALTEZZA = 512;

// Composes the frame anew from the current guest state and returns the
// static buffer holding it: row-major 0xAARRGGBB pixels, alpha always $FF,
// valid for the whole run. Width and height go to the two outputs.
const uint32_t *os_video(int *larghezza, int *altezza);

// The number of real lines the presentation shows: 512 when the front
// screen is interlaced, else 256.
int os_video_righe_vere();
