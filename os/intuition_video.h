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

// Forgets the composition's state (the private menu bitmap among it), for
// tests that zero guest memory.
void os_video_azzera();

// Helpers shared with intuition's screens and input.
// The front screen, or 0.
uint32_t screen_davanti();
// Bit 2 (LACE) and bit 15 (HIRES) of the screen's ViewPort Modes.
bool sch_lace(uint32_t schermo);
bool sch_hires(uint32_t schermo);
// The first screen, front first, whose top line (TopEdge, doubled for a
// non-interlaced screen) is not below the pointer, or 0.
uint32_t schermo_sotto_mouse();
// The bitmap a screen shows: the RasInfo's BitMap when it has one, else the
// Screen's own; the RasInfo's RxOffset and RyOffset go to the outputs.
uint32_t bitmap_visibile(uint32_t schermo, int32_t *ox, int32_t *oy);
// A 12-bit $0RGB colour as 0xFFRRGGBB.
uint32_t argb(uint32_t rgb12);
