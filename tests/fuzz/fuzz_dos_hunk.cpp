// dos's hunk loader over hostile files, under the sanitizers. The test
// allocator leaves guard bytes after every block and remembers every block,
// so a write past a hunk, a block lost on a failed load or a free of the
// wrong size all stop the run.
#include <cstdint>
#include <cstdlib>

#include "os/dos.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/dos_appoggio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool memoria = amiga_memoria_alloca();
    if (!memoria) abort();
    appoggio::azzera();
    // Enough for small programs; bigger declared hunks fail to allocate,
    // which is a path worth reaching too.
    appoggio::limita_byte(1u << 16);
    const uint32_t seglist = carica_hunk(dati, n);
    if (seglist != 0) {
        // The segment list links exactly the blocks that were allocated,
        // each with its length in front.
        size_t blocchi = 0;
        for (uint32_t s = seglist; s != 0; s = m68k_read32(s * 4)) {
            if (++blocchi > 64) abort();
            const uint32_t blocco = s * 4 - 4;
            if (m68k_read32(blocco) < 8) abort();
        }
        if (blocchi != appoggio::vivi()) abort();
    }
    os_dos_libera_segmenti(seglist);
    if (appoggio::vivi() != 0 || !appoggio::errori_libera.empty() || !appoggio::guardie_intatte())
        abort();
    return 0;
}
