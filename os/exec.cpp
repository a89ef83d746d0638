#include "os/exec.h"

// TODO(exec): exec's start-up sets this when it makes the first Process.
uint32_t os_task = 0;
