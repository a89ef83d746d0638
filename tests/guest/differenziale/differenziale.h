/* Differential test programs: each source is compiled twice, by the host
   compiler into the test and by the cross compiler into a guest program,
   and the two runs must agree. Only fixed-width types: the host's long is
   64 bits, the guest's 32. Each program exports its function and its
   result buffers under names of its own. */
#ifndef DIFFERENZIALE_H
#define DIFFERENZIALE_H

#if defined(__m68k__)
#include "ospite.h"
/* The guest program returns the function's checksum in D0. */
#define DIFF_PROGRAMMA(funzione)                                                                   \
    int main(void) { return (int)funzione(); }
#else
#include <stdint.h>
#define DIFF_PROGRAMMA(funzione)
#endif

/* A 32-bit checksum step, the same on both sides. */
static inline uint32_t diff_mescola(uint32_t h, uint32_t v) {
    h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h;
}

#endif
