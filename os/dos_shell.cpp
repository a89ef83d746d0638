// The guest shell: command lines of Execute and of the game's scripts.
#include "os/dos.h"
#include "os/exec.h"
#include "runtime/amiga_log.h"

// TODO(guest shell): the interpreter of command lines and its commands come
// with their own issue; until then a line is not run, and the trace says so.
void shell_riga(const char *riga, int profondita) {
    if (os_traccia) amiga_diag("[dos]", "riga non eseguita (%d): %s\n", profondita, riga);
}

// TODO(guest shell): the file of shell lines named by AMIGA_COMANDI is run
// at frame 50 once the shell exists; until then nothing is run.
void os_dos_prova_comandi() {}

// ---- The game's hook after the lha command ----
// Set by the game's start hook; the lha command calls it once an archive's
// members are out.
void (*os_lha_estratto)(const char *archivio, const char *cartella) = nullptr;
