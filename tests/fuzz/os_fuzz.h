// For fuzz targets that run the native exec and dos: each input on an OS
// brought up afresh, as the start hook brings it up over the game's image.
#pragma once

#include <cstdint>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/os_da_capo.h"

namespace fuzz {

// Zeroed guest memory and registers with A7 at the program's entry,
// nothing left of the last input's libraries and dos objects, the chip
// zone from $4000 and the program's end where the game's image ends; then
// exec, and dos over the host folder `cartella`.
inline void avvia_os(const char *cartella) {
    amiga_memoria_azzera();
    g_cpu = {};
    g_cpu.A[7] = os_da_capo::PILA;
    os_librerie_azzera();
    os_dos_azzera();
    os_inizio_chip = os_da_capo::INIZIO_CHIP;
    os_fine_programma = os_da_capo::FINE_PROGRAMMA_GIOCO;
    os_init();
    os_dos_init(cartella);
}

} // namespace fuzz
