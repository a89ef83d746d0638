// Crash reporting and the console. The file functions every part of the
// program opens files through live in amiga_file.h, included here for the
// callers that have always found them in this header.
#pragma once

#include <cstddef>
#include <cstdio>

#include "runtime/amiga_file.h"

// The console. When the standard output already goes to a file or a pipe,
// nothing changes. A process started from a terminal already writes to it,
// so there is nothing to attach to and no console of our own to open; in
// debug mode, when the standard error stream is a terminal, its title
// becomes titolo (or "Amiga" when null) followed by " - debug".
void amiga_console_prepara(int debug, const char *titolo);

// Crash reporting, installed once early in start-up: remembers the
// last-chance function (the program passes salva_emergenza), registers the
// exit report, gives the calling thread a 64 KB alternate signal stack,
// records the main thread's stack guard and installs the handlers for
// SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. A later call only replaces
// the last-chance function.
void amiga_crash_init(void (*ultima)(const char *testo));
// Gives the calling thread its own 64 KB alternate signal stack, once: a
// fault that has used up the thread's stack can still be reported. Every
// thread that runs guest code calls it (amiga_crash_init for its caller,
// the fiber layer for a thread that becomes a fiber).
void amiga_crash_thread();

// Guard zones: a fault whose address lies in [inizio, fine) is reported as
// a stack overflow. The fiber layer registers the guard page below each
// fiber stack, and takes it away when the stack is freed. Returns false
// when the table is full (the fault is then reported as an access
// violation).
bool amiga_crash_zona_guardia(const void *inizio, const void *fine);
void amiga_crash_zona_togli(const void *inizio);
