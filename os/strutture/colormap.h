// ColorMap, ViewPort, View and the user copper list records in guest
// memory (AmigaOS layouts).
#pragma once

#include <cstdint>

namespace colormap {
constexpr uint32_t Flags = 0;         // u8
constexpr uint32_t Type = 1;          // u8
constexpr uint32_t Count = 2;         // u16
constexpr uint32_t ColorTable = 4;    // u32: words $0RGB, the high nibbles
constexpr uint32_t cm_vpe = 8;        // u32
constexpr uint32_t LowColorBits = 12; // u32: words $0RGB, the low nibbles
constexpr uint32_t TransparencyPlane = 16;
constexpr uint32_t SpriteResolution = 17;
constexpr uint32_t SpriteResDefault = 18;
constexpr uint32_t AuxFlags = 19;
constexpr uint32_t cm_vp = 20;
constexpr uint32_t NormalDisplayInfo = 24;
constexpr uint32_t CoerceDisplayInfo = 28;
constexpr uint32_t cm_batch_items = 32;
constexpr uint32_t VPModeID = 36;
constexpr uint32_t PalExtra = 40;
constexpr uint32_t SpriteBase_Even = 44;
constexpr uint32_t SpriteBase_Odd = 46;
constexpr uint32_t Bp_0_base = 48;
constexpr uint32_t Bp_1_base = 50;
constexpr uint32_t DIM = 52;
static_assert(Bp_1_base + 2 == DIM);
// The type that carries 24-bit colours.
constexpr uint8_t COLORMAP_TYPE_V39 = 2;
} // namespace colormap

namespace viewport {
constexpr uint32_t Next = 0;              // u32
constexpr uint32_t ColorMap = 4;          // u32
constexpr uint32_t DspIns = 8;            // u32
constexpr uint32_t SprIns = 12;           // u32
constexpr uint32_t ClrIns = 16;           // u32
constexpr uint32_t UCopIns = 20;          // u32
constexpr uint32_t DWidth = 24;           // i16
constexpr uint32_t DHeight = 26;          // i16
constexpr uint32_t DxOffset = 28;         // i16
constexpr uint32_t DyOffset = 30;         // i16
constexpr uint32_t Modes = 32;            // u16
constexpr uint32_t SpritePriorities = 34; // u8
constexpr uint32_t ExtendedModes = 35;    // u8
constexpr uint32_t RasInfo = 36;          // u32
constexpr uint32_t DIM = 40;
static_assert(RasInfo + 4 == DIM);
} // namespace viewport

namespace view {
constexpr uint32_t ViewPort = 0;   // u32
constexpr uint32_t LOFCprList = 4; // u32
constexpr uint32_t SHFCprList = 8; // u32
constexpr uint32_t DyOffset = 12;  // i16
constexpr uint32_t DxOffset = 14;  // i16
constexpr uint32_t Modes = 16;     // u16
constexpr uint32_t DIM = 18;
static_assert(Modes + 2 == DIM);
} // namespace view

namespace ucoplist {
constexpr uint32_t Next = 0;         // u32
constexpr uint32_t FirstCopList = 4; // u32
constexpr uint32_t CopList = 8;      // u32, the current one
constexpr uint32_t DIM = 12;
static_assert(CopList + 4 == DIM);
} // namespace ucoplist

namespace coplist {
constexpr uint32_t Next = 0;       // u32
constexpr uint32_t _CopList = 4;   // u32
constexpr uint32_t _ViewPort = 8;  // u32
constexpr uint32_t CopIns = 12;    // u32
constexpr uint32_t CopPtr = 16;    // u32
constexpr uint32_t CopLStart = 20; // u32
constexpr uint32_t CopSStart = 24; // u32
constexpr uint32_t Count = 28;     // i16
constexpr uint32_t MaxCount = 30;  // i16
constexpr uint32_t DyOffset = 32;  // i16
constexpr uint32_t SLRepeat = 34;  // u16
constexpr uint32_t DIM = 36;
static_assert(SLRepeat + 2 == DIM);
} // namespace coplist

namespace copins {
constexpr uint32_t OpCode = 0;  // u16
constexpr uint32_t Primo = 2;   // u16: register (MOVE) or line (WAIT)
constexpr uint32_t Secondo = 4; // u16: value (MOVE) or position (WAIT)
constexpr uint32_t DIM = 6;
static_assert(Secondo + 2 == DIM);
constexpr uint16_t COPPER_MOVE = 0;
constexpr uint16_t COPPER_WAIT = 1;
} // namespace copins
