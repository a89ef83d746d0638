#include "os/exec.h"

// TODO(exec): exec's start-up sets this when it makes the first Process.
uint32_t os_task = 0;

// TODO(exec): exec's memory map owns this; the start hook sets it.
uint32_t os_fine_programma = 0;

// TODO(exec): exec's start-up reads AMIGA_TRACCIA_OS; off until then.
int32_t os_traccia = 0;

// TODO(start-up): main installs the frame function's wait hook here.
void (*os_quadro)(void) = nullptr;
