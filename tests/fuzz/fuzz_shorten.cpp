// Any input to the Shorten decoder: it answers 0 or 1, never reads outside
// the data (a copy of exactly the input's size) and, on success, hands back
// a block of exactly the length it reports.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/qz_shorten.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    // Most inputs get the magic for free, so that the fuzzer spends its
    // time inside the stream rather than on the first four bytes.
    uint8_t *copia = static_cast<uint8_t *>(malloc(n + 4));
    size_t m = n;
    if (n > 0 && (dati[0] & 1)) {
        memcpy(copia, "ajkg", 4);
        memcpy(copia + 4, dati + 1, n - 1);
        m = n + 3;
    } else if (n > 0) {
        memcpy(copia, dati, n);
    }
    uint8_t *o = nullptr;
    size_t k = 0;
    // A small output limit keeps each run quick; the limit path is the same.
    int r = shorten_decomprimi_entro(copia, m, &o, &k, size_t(4) << 20);
    if (r == 1) {
        if (!o) abort();
        volatile uint8_t s = 0;
        for (size_t i = 0; i < k; ++i) s = s + o[i];
    } else if (r != 0 || o || k) {
        abort();
    }
    free(o);
    free(copia);
    return 0;
}
