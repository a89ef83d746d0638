// BitMap in guest memory (AmigaOS layout).
#pragma once

#include <cstdint>

namespace bitmap {
constexpr uint32_t BytesPerRow = 0; // u16
constexpr uint32_t Rows = 2;        // u16
constexpr uint32_t Flags = 4;       // u8
constexpr uint32_t Depth = 5;       // u8
constexpr uint32_t pad = 6;         // u16
constexpr uint32_t Planes = 8;      // 8 x u32
constexpr uint32_t MAX_PIANI = 8;
constexpr uint32_t DIM = 40;
static_assert(Planes + 4 * MAX_PIANI == DIM);

// Flags bit 0: the planes of a row follow each other (intuition marks its
// interleaved screen bitmaps so).
constexpr uint8_t BMF_INTERLEAVED = 1;
// A plane pointer that reads as all ones when it is a blit's source.
constexpr uint32_t PIANO_PIENO = 0xFFFFFFFFu;
} // namespace bitmap
