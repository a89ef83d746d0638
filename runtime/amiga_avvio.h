// Start-up and the frame function.
#pragma once

#include <cstdint>

// Number of the current frame; the frame function adds one first.
extern uint64_t g_os_quadri;
