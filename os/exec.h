// exec.library: the guest's kernel.
#pragma once

#include <cstdint>

// Guest address of the running guest task (ExecBase's ThisTask); 0 until
// exec is up.
extern uint32_t os_task;
