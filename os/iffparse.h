// iffparse.library, read-only: IFF 85 streams read whole from a dos file
// handle at OpenIFF and walked on the host.
#pragma once

#include <cstdint>

// Error codes (IFFERR_ names).
constexpr int32_t IFFERR_EOF = -1;
constexpr int32_t IFFERR_EOC = -2;
constexpr int32_t IFFERR_NOSCOPE = -3;
constexpr int32_t IFFERR_NOMEM = -4;
constexpr int32_t IFFERR_READ = -5;
constexpr int32_t IFFERR_MANGLED = -8;
constexpr int32_t IFFERR_SYNTAX = -9;
constexpr int32_t IFFERR_NOTIFF = -10;

// IFFHandle and ContextNode in guest memory.
namespace iffhandle {
constexpr uint32_t iff_Stream = 0; // u32, BPTR of a dos FileHandle
constexpr uint32_t iff_Flags = 4;  // u32, bit 0: write
constexpr uint32_t iff_Depth = 8;  // i32
constexpr uint32_t DIM = 64;
} // namespace iffhandle
namespace contextnode {
constexpr uint32_t cn_ID = 8;
constexpr uint32_t cn_Type = 12;
constexpr uint32_t cn_Size = 16;
constexpr uint32_t cn_Scan = 20;
constexpr uint32_t DIM = 32;
} // namespace contextnode

// Registers iffparse.library (called by the start hook).
void os_iffparse_init();
// Drops every handle record and its host buffer (guest memory is not
// touched), for tests and the fuzz target.
void os_iffparse_azzera();
