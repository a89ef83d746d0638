// The verification mode (AMIGA_VERIFICA=N): each translated routine, up to
// N times, runs first on the interpreter core and then natively, from the
// same registers and memory, and every routine whose results differ is
// reported on the standard error stream.
#pragma once

#include "runtime/recomp.h"

// Set only while the native half of a comparison runs: calls made by the
// routine under test are not compared themselves, and the frame check
// waits until the comparison is over.
extern bool g_verifica_attiva;

// Reads AMIGA_VERIFICA; for a number of at least 1 builds the routine
// table, allocates the two memory snapshots, installs `aggancio` as the
// call hook and registers the summary for the process's exit. Anything
// else, or an allocation that fails, leaves the mode off without a word.
void amiga_verifica_init();

// The call hook: compares one call of a translated routine. Returns 1 when
// it ran the routine (compared or not), 0 when the caller is to run it.
int aggancio(RecompFunc funzione);

// The summary line, as the exit prints it.
void amiga_verifica_riassunto();

// Turns the mode off: the hook removed, the table, counters and snapshots
// given back. For tests, before a new amiga_verifica_init.
void amiga_verifica_azzera();
