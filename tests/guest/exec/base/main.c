/* exec's first vectors through real library calls: OpenLibrary, AllocMem
   in each zone, FreeMem, FindTask and RawDoFmt. Returns 42 when every
   check holds, else the number of the first one that failed. */
#include "ospite.h"

#define CHIP_INIZIO 0x4000UL
#define CHIP_FINE 0x1E0000UL
#define PROGRAMMA 0x23A000UL
#define FAST_FINE 0x9F0000UL
#define ALTA_INIZIO 0x8000000UL

static char testo[64];

int main(void) {
    if (OpenLibrary("exec.library", 33) != SysBase) return 1;
    if (OpenLibrary("exec.library", 99) != 0) return 2;
    if (OpenLibrary("nessuna.library", 0) != 0) return 3;

    uint8_t *chip = AllocMem(1000, MEMF_CHIP | MEMF_CLEAR);
    if (!chip || (ULONG)chip < CHIP_INIZIO || (ULONG)chip >= CHIP_FINE) return 4;
    for (int i = 0; i < 1000; i++)
        if (chip[i]) return 5;
    /* A 24-bit request that is not chip comes from the fast zone. */
    uint8_t *fast = AllocMem(1000, MEMF_24BITDMA);
    if (!fast || (ULONG)fast < PROGRAMMA || (ULONG)fast >= FAST_FINE) return 6;
    uint8_t *alta = AllocMem(1000, MEMF_ANY);
    if ((ULONG)alta < ALTA_INIZIO) return 7;
    alta[999] = 0x5A;
    FreeMem(alta, 1000);
    FreeMem(fast, 1000);
    FreeMem(chip, 1000);
    /* A freed block is whole again: the same request gets it back. */
    uint8_t *ancora = AllocMem(1000, MEMF_CHIP);
    if (ancora != chip) return 8;
    FreeMem(ancora, 1000);

    const uint8_t *io = (const uint8_t *)FindTask(0);
    if (!io || io[8] != 13) return 9; /* NT_PROCESS */

    const ULONG argomenti[3] = {(ULONG)-7, (ULONG) "ab", 0xFF};
    RawDoFmt("%ld-%s-%lx!", argomenti, ospite_metti_carattere, testo);
    if (strcmp(testo, "-7-ab-ff!") != 0) return 10;

    CloseLibrary(SysBase);
    return 42;
}
