// For fuzz targets that run the native exec and dos: each input on an OS
// brought up afresh, as the start hook brings it up over the game's image.
#pragma once

#include <cstdint>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_memoria.h"

namespace fuzz {

// Zeroed guest memory and registers with A7 at the program's entry,
// nothing left of the last input's libraries and dos objects, the chip
// zone from $4000 and the program's end where the game's image ends; then
// exec, and dos over the host folder `cartella`.
inline void avvia_os(const char *cartella) {
    amiga_memoria_azzera();
    g_cpu = {};
    g_cpu.A[7] = 0x1FEFFC;
    os_librerie_azzera();
    os_dos_azzera();
    os_inizio_chip = 0x4000;
    os_fine_programma = 0x4CF5E0;
    os_init();
    os_dos_init(cartella);
}

} // namespace fuzz
