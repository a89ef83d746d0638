// FileHandle in guest memory (AmigaOS layout). dos writes only fh_Port,
// AmigaOS's interactive word; the host side of a handle lives in dos's
// object table.
#pragma once

#include <cstdint>

namespace filehandle {
constexpr uint32_t fh_Link = 0;
constexpr uint32_t fh_Port = 4; // nonzero: interactive
constexpr uint32_t fh_Type = 8;
constexpr uint32_t fh_Buf = 12;
constexpr uint32_t fh_Pos = 16;
constexpr uint32_t fh_End = 20;
constexpr uint32_t fh_Funcs = 24;
constexpr uint32_t fh_Func2 = 28;
constexpr uint32_t fh_Func3 = 32;
constexpr uint32_t fh_Args = 36;
constexpr uint32_t fh_Arg2 = 40;
constexpr uint32_t DIM = 44;
static_assert(fh_Arg2 + 4 == DIM);
} // namespace filehandle
