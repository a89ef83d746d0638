// exec.library: the guest's kernel.
#pragma once

#include <cstdint>

// Guest address of the running guest task (ExecBase's ThisTask); 0 until
// exec is up.
extern uint32_t os_task;

// End of the loaded guest program: translated code lies from $200000 up
// to here. Set by the game's start hook.
extern uint32_t os_fine_programma;

// Operating-system call trace on the standard error stream: set by exec's
// start-up from AMIGA_TRACCIA_OS, or by the frame function from a frame on.
extern int32_t os_traccia;

// The frame hook: calling it ends the current emulated frame at once.
// Installed by start-up; null until then.
extern void (*os_quadro)(void);
