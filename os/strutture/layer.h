// Layer in guest memory (AmigaOS layout): the fields up to the bounds
// rectangle, which the drawing engine reads, and the two intuition fills.
#pragma once

#include <cstdint>

namespace layer {
constexpr uint32_t front = 0;    // u32
constexpr uint32_t back = 4;     // u32
constexpr uint32_t ClipRect = 8; // u32
constexpr uint32_t rp = 12;      // u32
// bounds, a Rectangle in screen coordinates (signed words).
constexpr uint32_t MinX = 16;
constexpr uint32_t MinY = 18;
constexpr uint32_t MaxX = 20;
constexpr uint32_t MaxY = 22;
static_assert(rp + 4 == MinX && MaxY + 2 == 24);
constexpr uint32_t Window = 40;     // u32, the window the layer belongs to
constexpr uint32_t ClipRegion = 84; // u32
constexpr uint32_t DIM = 160;
} // namespace layer
