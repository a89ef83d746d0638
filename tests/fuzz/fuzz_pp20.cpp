// Any input to the PP20 decompressor: null or a block of the announced
// length, never a read outside the data or a write outside the output.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/qz_pp20.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    // Give most inputs the magic, and keep the announced length small
    // enough that a run stays quick (the top byte of the length cleared).
    uint8_t *copia = static_cast<uint8_t *>(malloc(n + 4));
    size_t m = n;
    if (n > 0 && (dati[0] & 1)) {
        memcpy(copia, "PP20", 4);
        memcpy(copia + 4, dati + 1, n - 1);
        m = n + 3;
        if (m >= 16 && (dati[0] & 2)) copia[m - 4] = 0;
    } else if (n > 0) {
        memcpy(copia, dati, n);
    }
    size_t k = 0;
    uint8_t *o = decomprimi(copia, m, &k);
    if (o) {
        if (k == 0 || k != ((size_t(copia[m - 4]) << 16) | (size_t(copia[m - 3]) << 8) | copia[m - 2])) abort();
        volatile uint8_t s = 0;
        for (size_t i = 0; i < k; ++i) s = s + o[i];
    } else if (k != 0) {
        abort();
    }
    free(o);
    free(copia);
    return 0;
}
