// GfxBase in guest memory: the fields of the positive part that this
// graphics.library fills (AmigaOS offsets).
#pragma once

#include <cstdint>

#include "os/strutture/libreria.h"

namespace gfxbase {
constexpr uint32_t TextFonts = 140;            // List
constexpr uint32_t DefaultFont = 154;          // u32
constexpr uint32_t DisplayFlags = 206;         // u16
constexpr uint32_t MaxDisplayRow = 212;        // u16
constexpr uint32_t MaxDisplayColumn = 214;     // u16
constexpr uint32_t NormalDisplayRows = 216;    // u16
constexpr uint32_t NormalDisplayColumns = 218; // u16
constexpr uint32_t NormalDPMX = 220;           // u16
constexpr uint32_t NormalDPMY = 222;           // u16
constexpr uint32_t MicrosPerLine = 232;        // u16
constexpr uint32_t MinDisplayColumn = 234;     // u16
constexpr uint32_t DIM = 560;
static_assert(TextFonts + lista::DIM == DefaultFont);
static_assert(libreria::DIM <= TextFonts);
constexpr uint16_t PAL = 4;
} // namespace gfxbase
