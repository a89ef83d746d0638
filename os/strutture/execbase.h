// ExecBase: exec.library's base in guest memory (AmigaOS layout), with the
// Interrupt record its servers use. Only the fields this system fills are
// named.
#pragma once

#include <cstdint>

#include "os/strutture/libreria.h"
#include "os/strutture/nodo.h"

namespace execbase {
constexpr uint32_t LibNode = 0;
constexpr uint32_t SoftVer = 34;               // u16
constexpr uint32_t MaxLocMem = 62;             // u32
constexpr uint32_t MaxExtMem = 78;             // u32
constexpr uint32_t ThisTask = 276;             // u32
constexpr uint32_t IDNestCnt = 294;            // i8
constexpr uint32_t TDNestCnt = 295;            // i8
constexpr uint32_t AttnFlags = 296;            // u16
constexpr uint32_t MemList = 322;              // List
constexpr uint32_t ResourceList = 336;         // List
constexpr uint32_t DeviceList = 350;           // List
constexpr uint32_t IntrList = 364;             // List
constexpr uint32_t LibList = 378;              // List
constexpr uint32_t PortList = 392;             // List
constexpr uint32_t TaskReady = 406;            // List
constexpr uint32_t TaskWait = 420;             // List
constexpr uint32_t VBlankFrequency = 530;      // u8
constexpr uint32_t PowerSupplyFrequency = 531; // u8
constexpr uint32_t SemaphoreList = 532;        // List
// The positive size exec.library is registered with.
constexpr uint32_t DIM = 632;
static_assert(LibNode + libreria::DIM == SoftVer);
// The system lists follow one another from MemList to TaskWait.
static_assert(ResourceList == MemList + lista::DIM && TaskWait == PortList + 2 * lista::DIM);
static_assert(SemaphoreList + lista::DIM <= DIM);
} // namespace execbase

namespace interrupt {
constexpr uint32_t is_Node = 0;
constexpr uint32_t is_Data = 14; // u32
constexpr uint32_t is_Code = 18; // u32
constexpr uint32_t DIM = 22;
static_assert(is_Node + nodo::DIM == is_Data);
static_assert(is_Code + 4 == DIM);
} // namespace interrupt
