// Task: the exec task record in guest memory (AmigaOS layout).
#pragma once

#include <cstdint>

#include "os/strutture/nodo.h"

namespace task {
constexpr uint32_t tc_Node = 0;
constexpr uint32_t tc_Flags = 14;      // u8
constexpr uint32_t tc_State = 15;      // u8
constexpr uint32_t tc_IDNestCnt = 16;  // i8
constexpr uint32_t tc_TDNestCnt = 17;  // i8
constexpr uint32_t tc_SigAlloc = 18;   // u32
constexpr uint32_t tc_SigWait = 22;    // u32
constexpr uint32_t tc_SigRecvd = 26;   // u32
constexpr uint32_t tc_SigExcept = 30;  // u32
constexpr uint32_t tc_TrapAlloc = 34;  // u16
constexpr uint32_t tc_TrapAble = 36;   // u16
constexpr uint32_t tc_ExceptData = 38; // u32
constexpr uint32_t tc_ExceptCode = 42; // u32
constexpr uint32_t tc_TrapData = 46;   // u32
constexpr uint32_t tc_TrapCode = 50;   // u32
constexpr uint32_t tc_SPReg = 54;      // u32
constexpr uint32_t tc_SPLower = 58;    // u32
constexpr uint32_t tc_SPUpper = 62;    // u32
constexpr uint32_t tc_Switch = 66;     // u32
constexpr uint32_t tc_Launch = 70;     // u32
constexpr uint32_t tc_MemEntry = 74;   // List
constexpr uint32_t tc_UserData = 88;   // u32
constexpr uint32_t DIM = 92;
static_assert(tc_Node + nodo::DIM == tc_Flags);
static_assert(tc_MemEntry + lista::DIM == tc_UserData);
static_assert(tc_UserData + 4 == DIM);

// Task states.
constexpr uint8_t TS_RUN = 2;
constexpr uint8_t TS_READY = 3;
constexpr uint8_t TS_WAIT = 4;
} // namespace task
