// Feeds the LHA reader whole archives from the input, in memory, and the
// -lh5-/-lh6-/-lh7- decoder raw streams. Nothing is written to disk. The
// sanitizers catch any read or write outside the buffers; the callback
// checks that a delivered path is one the reader should have let through.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/qz_lha.h"
#include "runtime/amiga_percorsi.h"

namespace {

int controlla(void *, const char *percorso, const uint8_t *dati, size_t n) {
    if (!percorso_resta_dentro(percorso)) abort();
    volatile uint8_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s = s + dati[i];
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    if (n < 1) return 0;
    // Members are capped at 1 MB so that every input runs quickly.
    if (dati[0] < 0xC0) {
        lha_estrai_memoria(dati + 1, n - 1, "fuzz", dati[0] & 1, size_t(1) << 20, nullptr,
                           controlla);
        return 0;
    }
    if (n < 3) return 0;
    static const int bit[] = {13, 15, 16, 12};
    size_t dimensione = (size_t(dati[1]) << 8 | dati[2]) * 4;
    uint8_t *uscita = static_cast<uint8_t *>(malloc(dimensione ? dimensione : 1));
    lh_decodifica(dati + 3, n - 3, uscita, dimensione, bit[dati[0] & 3]);
    free(uscita);
    return 0;
}
