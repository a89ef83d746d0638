// Library and Resident (RomTag) in guest memory (AmigaOS layouts). A
// library's jump table lies below its base: vector k (k = 0 for LVO -6)
// holds JMP abs.l ($4EF9 and a longword target) at base - 6(k + 1).
#pragma once

#include <cstdint>

#include "os/strutture/nodo.h"

namespace libreria {
constexpr uint32_t lib_Node = 0;
constexpr uint32_t lib_Flags = 14;    // u8
constexpr uint32_t lib_pad = 15;      // u8
constexpr uint32_t lib_NegSize = 16;  // u16
constexpr uint32_t lib_PosSize = 18;  // u16
constexpr uint32_t lib_Version = 20;  // u16
constexpr uint32_t lib_Revision = 22; // u16
constexpr uint32_t lib_IdString = 24; // u32
constexpr uint32_t lib_Sum = 28;      // u32
constexpr uint32_t lib_OpenCnt = 32;  // u16
constexpr uint32_t DIM = 34;
static_assert(lib_Node + nodo::DIM == lib_Flags);
static_assert(lib_OpenCnt + 2 == DIM);

// One jump-table entry.
constexpr uint32_t DIM_VETTORE = 6;
constexpr uint16_t JMP_ABS_L = 0x4EF9;
} // namespace libreria

namespace romtag {
constexpr uint32_t rt_MatchWord = 0; // u16, RTC_MATCHWORD
constexpr uint32_t rt_MatchTag = 2;  // u32, the tag's own address
constexpr uint32_t rt_EndSkip = 6;   // u32
constexpr uint32_t rt_Flags = 10;    // u8
constexpr uint32_t rt_Version = 11;  // u8
constexpr uint32_t rt_Type = 12;     // u8
constexpr uint32_t rt_Pri = 13;      // i8
constexpr uint32_t rt_Name = 14;     // u32
constexpr uint32_t rt_IdString = 18; // u32
constexpr uint32_t rt_Init = 22;     // u32
constexpr uint32_t DIM = 26;
static_assert(rt_Init + 4 == DIM);
constexpr uint16_t RTC_MATCHWORD = 0x4AFC;
} // namespace romtag
