// MsgPort, Message and IORequest in guest memory (AmigaOS layouts).
#pragma once

#include <cstdint>

#include "os/strutture/nodo.h"

namespace msgport {
constexpr uint32_t mp_Node = 0;
constexpr uint32_t mp_Flags = 14;   // u8: PA_SIGNAL, PA_SOFTINT, PA_IGNORE
constexpr uint32_t mp_SigBit = 15;  // u8
constexpr uint32_t mp_SigTask = 16; // u32
constexpr uint32_t mp_MsgList = 20; // List
constexpr uint32_t DIM = 34;
static_assert(mp_Node + nodo::DIM == mp_Flags);
static_assert(mp_MsgList + lista::DIM == DIM);

constexpr uint8_t PA_SIGNAL = 0;
constexpr uint8_t PA_SOFTINT = 1;
constexpr uint8_t PA_IGNORE = 2;
} // namespace msgport

namespace messaggio {
constexpr uint32_t mn_Node = 0;
constexpr uint32_t mn_ReplyPort = 14; // u32
constexpr uint32_t mn_Length = 18;    // u16
constexpr uint32_t DIM = 20;
static_assert(mn_Node + nodo::DIM == mn_ReplyPort);
static_assert(mn_Length + 2 == DIM);
} // namespace messaggio

namespace iorequest {
constexpr uint32_t io_Message = 0;
constexpr uint32_t io_Device = 20;  // u32
constexpr uint32_t io_Unit = 24;    // u32
constexpr uint32_t io_Command = 28; // u16
constexpr uint32_t io_Flags = 30;   // u8
constexpr uint32_t io_Error = 31;   // i8
constexpr uint32_t DIM = 32;
static_assert(io_Message + messaggio::DIM == io_Device);
static_assert(io_Error + 1 == DIM);
} // namespace iorequest
