// Node, MinNode, List and MinList: the exec list records as the guest sees
// them, big-endian in guest memory. Offsets only; every access goes through
// the m68k_ accessors.
#pragma once

#include <cstdint>

namespace nodo {
constexpr uint32_t ln_Succ = 0;  // u32
constexpr uint32_t ln_Pred = 4;  // u32
constexpr uint32_t ln_Type = 8;  // u8
constexpr uint32_t ln_Pri = 9;   // i8
constexpr uint32_t ln_Name = 10; // u32, guest string
constexpr uint32_t DIM = 14;
// MinNode: the two links only.
constexpr uint32_t DIM_MIN = 8;
static_assert(ln_Name + 4 == DIM);
static_assert(ln_Pred + 4 == DIM_MIN);
} // namespace nodo

namespace lista {
constexpr uint32_t lh_Head = 0;     // u32
constexpr uint32_t lh_Tail = 4;     // u32, always 0
constexpr uint32_t lh_TailPred = 8; // u32
constexpr uint32_t lh_Type = 12;    // u8
constexpr uint32_t DIM = 14;
// MinList: no type byte or pad.
constexpr uint32_t DIM_MIN = 12;
static_assert(lh_Type + 2 == DIM);
static_assert(lh_TailPred + 4 == DIM_MIN);
} // namespace lista

// Node types this system writes (AmigaOS values).
constexpr uint8_t NT_TASK = 1;
constexpr uint8_t NT_DEVICE = 3;
constexpr uint8_t NT_MSGPORT = 4;
constexpr uint8_t NT_MESSAGE = 5;
constexpr uint8_t NT_FREEMSG = 6;
constexpr uint8_t NT_REPLYMSG = 7;
constexpr uint8_t NT_RESOURCE = 8;
constexpr uint8_t NT_LIBRARY = 9;
constexpr uint8_t NT_PROCESS = 13;
constexpr uint8_t NT_SIGNALSEM = 15;
