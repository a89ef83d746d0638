// exec.library: the guest's kernel.
#pragma once

#include <cstdint>

// Guest address of the running guest task (ExecBase's ThisTask); 0 until
// exec is up.
extern uint32_t os_task;

// Operating-system call trace on the standard error stream: set by exec's
// start-up from AMIGA_TRACCIA_OS, or by the frame function from a frame on.
extern int32_t os_traccia;

// The frame hook: calling it ends the current emulated frame at once.
// Installed by start-up; null until then.
extern void (*os_quadro)(void);

// Start of the chip allocation zone ($1000 by default; the game's start
// hook and the guest runner move it to $4000).
extern uint32_t os_inizio_chip;
// End of the loaded guest program: nothing may be placed at or above it.
// Set by whoever loads the program, before the zones are made.
extern uint32_t os_fine_programma;

// The one way native code runs guest code: pushes the return mark 12 as a
// translated call pushes a return address, runs the routine by address and
// returns when it returns. The results stay in the register file.
void os_chiama_68k(uint32_t indirizzo);

// The guest return address that marks a return from guest code into the
// native code that called it.
constexpr uint32_t OS_MARCA_RITORNO = 12;

// Exec's per-frame step: the vertical-blank interrupt servers.
void os_exec_vblank();
// The requester watch's check, with the label of what just ran.
void os_guardia_req(const char *etichetta);
