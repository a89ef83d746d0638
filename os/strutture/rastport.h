// RastPort, AreaInfo and TmpRas in guest memory (AmigaOS layouts). Offsets
// only; every access goes through the m68k_ accessors.
#pragma once

#include <cstdint>

namespace rastport {
constexpr uint32_t Layer = 0;         // u32
constexpr uint32_t BitMap = 4;        // u32
constexpr uint32_t AreaPtrn = 8;      // u32
constexpr uint32_t TmpRas = 12;       // u32
constexpr uint32_t AreaInfo = 16;     // u32
constexpr uint32_t GelsInfo = 20;     // u32
constexpr uint32_t Mask = 24;         // u8
constexpr uint32_t FgPen = 25;        // u8
constexpr uint32_t BgPen = 26;        // u8
constexpr uint32_t AOlPen = 27;       // u8
constexpr uint32_t DrawMode = 28;     // u8
constexpr uint32_t AreaPtSz = 29;     // i8
constexpr uint32_t linpatcnt = 30;    // i8
constexpr uint32_t Flags = 32;        // u16
constexpr uint32_t LinePtrn = 34;     // u16
constexpr uint32_t cp_x = 36;         // i16
constexpr uint32_t cp_y = 38;         // i16
constexpr uint32_t minterms = 40;     // 8 bytes
constexpr uint32_t PenWidth = 48;     // i16
constexpr uint32_t PenHeight = 50;    // i16
constexpr uint32_t Font = 52;         // u32
constexpr uint32_t AlgoStyle = 56;    // u8
constexpr uint32_t TxFlags = 57;      // u8
constexpr uint32_t TxHeight = 58;     // u16
constexpr uint32_t TxWidth = 60;      // u16
constexpr uint32_t TxBaseline = 62;   // u16
constexpr uint32_t TxSpacing = 64;    // i16
constexpr uint32_t RP_User = 66;      // u32
constexpr uint32_t longreserved = 70; // 2 longs
constexpr uint32_t wordreserved = 78; // 7 words
constexpr uint32_t reserved = 92;     // 8 bytes
constexpr uint32_t DIM = 100;
static_assert(minterms + 8 == PenWidth);
static_assert(wordreserved + 14 == reserved);
static_assert(reserved + 8 == DIM);

// Flags: the outline of an area fill is drawn in AOlPen.
constexpr uint16_t AREAOUTLINE = 0x0100;
} // namespace rastport

// DrawMode bits (JAM1 is 0).
constexpr uint8_t JAM1 = 0;
constexpr uint8_t JAM2 = 1;
constexpr uint8_t COMPLEMENT = 2;
constexpr uint8_t INVERSVID = 4;

// AlgoStyle and TextFont Style bits.
constexpr uint8_t FSF_UNDERLINED = 1;
constexpr uint8_t FSF_BOLD = 2;
constexpr uint8_t FSF_ITALIC = 4;

namespace areainfo {
constexpr uint32_t VctrTbl = 0;   // u32
constexpr uint32_t VctrPtr = 4;   // u32
constexpr uint32_t FlagTbl = 8;   // u32
constexpr uint32_t FlagPtr = 12;  // u32
constexpr uint32_t Count = 16;    // i16
constexpr uint32_t MaxCount = 18; // i16
constexpr uint32_t FirstX = 20;   // i16
constexpr uint32_t FirstY = 22;   // i16
constexpr uint32_t DIM = 24;
static_assert(FirstY + 2 == DIM);
} // namespace areainfo

namespace tmpras {
constexpr uint32_t RasPtr = 0; // u32
constexpr uint32_t Size = 4;   // u32
constexpr uint32_t DIM = 8;
static_assert(Size + 4 == DIM);
} // namespace tmpras
