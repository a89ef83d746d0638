// SimpleSprite in guest memory (AmigaOS layout): the hardware sprites the
// guest claims with GetSprite.
#pragma once

#include <cstdint>

namespace simplesprite {
constexpr uint32_t posctldata = 0; // u32
constexpr uint32_t height = 4;     // u16
constexpr uint32_t x = 6;          // i16
constexpr uint32_t y = 8;          // i16
constexpr uint32_t num = 10;       // i16
constexpr uint32_t DIM = 12;
static_assert(num + 2 == DIM);
} // namespace simplesprite
