// intuition.library: screens, windows, input, IDCMP, menus and the layer model.
#pragma once

#include <cstdint>

#include "os/graphics.h"

// The per-frame step: input handed to the guest's windows.
void os_intuition_quadro();
// The state dump (screens, windows, gadgets) on the standard error stream.
void os_intuition_stato();
// The windows in front of the window of a layer: up to max inclusive
// rectangles in bitmap coordinates, and their number.
int32_t os_strato_coperture(uint32_t strato, Rettangolo *rettangoli, int32_t max);
// Host address of the shadow byte of a layer's window for bitmap pixel
// (x, y), or null when the window has no shadow there.
uint8_t *os_strato_ombra(uint32_t strato, int32_t x, int32_t y);
