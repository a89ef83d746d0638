// FileLock in guest memory (AmigaOS layout).
#pragma once

#include <cstdint>

namespace filelock {
constexpr uint32_t fl_Link = 0;
constexpr uint32_t fl_Key = 4;
constexpr uint32_t fl_Access = 8; // i32
constexpr uint32_t fl_Task = 12;
constexpr uint32_t fl_Volume = 16;
constexpr uint32_t DIM = 20;
static_assert(fl_Volume + 4 == DIM);

constexpr int32_t SHARED_LOCK = -2;
constexpr int32_t EXCLUSIVE_LOCK = -1;
} // namespace filelock
