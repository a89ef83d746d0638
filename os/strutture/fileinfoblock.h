// FileInfoBlock and DateStamp in guest memory (AmigaOS layouts).
#pragma once

#include <cstdint>

namespace datestamp {
constexpr uint32_t ds_Days = 0;   // days since 1 January 1978
constexpr uint32_t ds_Minute = 4; // minutes since midnight
constexpr uint32_t ds_Tick = 8;   // 1/50 s within the minute
constexpr uint32_t DIM = 12;
static_assert(ds_Tick + 4 == DIM);
} // namespace datestamp

namespace fileinfoblock {
constexpr uint32_t fib_DiskKey = 0;
constexpr uint32_t fib_DirEntryType = 4; // i32: > 0 folder, < 0 file
constexpr uint32_t fib_FileName = 8;     // 108 bytes, NUL-terminated
constexpr uint32_t fib_Protection = 116;
constexpr uint32_t fib_EntryType = 120;
constexpr uint32_t fib_Size = 124;
constexpr uint32_t fib_NumBlocks = 128;
constexpr uint32_t fib_Date = 132;     // DateStamp
constexpr uint32_t fib_Comment = 144;  // 80 bytes
constexpr uint32_t fib_OwnerUID = 224; // u16
constexpr uint32_t fib_OwnerGID = 226; // u16
constexpr uint32_t fib_Reserved = 228; // 32 bytes
constexpr uint32_t DIM = 260;
static_assert(fib_Date + datestamp::DIM == fib_Comment);
static_assert(fib_Reserved + 32 == DIM);

// The longest file name the block holds, without its NUL.
constexpr uint32_t MAX_NOME = 106;
constexpr int32_t ST_USERDIR = 2;
constexpr int32_t ST_FILE = -3;
// Host file bytes per reported block.
constexpr uint32_t BYTE_BLOCCO = 488;
} // namespace fileinfoblock
