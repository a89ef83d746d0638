// Our 8 x 14 bitmap font of the printable ASCII characters 32..126, for the
// debug window and the pause menu: 14 row bytes per glyph from the top, bit
// 7 the leftmost pixel.
#pragma once

#include <cstdint>

extern const uint8_t font_debug[95][14];
