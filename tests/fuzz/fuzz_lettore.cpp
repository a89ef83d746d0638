// Drives the bounded reader with operations chosen by the input over the
// input itself: no read may leave the data, and the flag never clears.
#include <cstdint>
#include <cstdlib>

#include "runtime/lettore.h"

// The first byte gives the number of operations, the next bytes are the operations, and the rest
// is the data they read; position and error flag are checked after each one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    if (n < 2) return 0;
    size_t n_op = dati[0] % 64;
    // With n = 10 and a first byte of 63, this leaves 9 operations over an empty reader.
    if (n_op + 1 > n) n_op = n - 1;
    const uint8_t *op = dati + 1;
    Lettore l = lettore_crea(dati + 1 + n_op, n - 1 - n_op);
    uint8_t buf[256];
    for (size_t i = 0; i < n_op; ++i) {
        bool prima = l.errore;
        // The high five bits give 0..31, which fits buf; 0x2B, for instance, is operation 3 with 5
        // bytes.
        size_t quanto = op[i] >> 3;
        switch (op[i] & 7) {
        case 0: lettore_u8(&l); break;
        case 1: lettore_be16(&l); break;
        case 2: lettore_le32(&l); break;
        case 3: lettore_salta(&l, quanto); break;
        case 4: lettore_copia(&l, buf, quanto); break;
        case 5: lettore_vai(&l, quanto); break;
        case 6: {
            const char *p;
            size_t k;
            if (lettore_riga(&l, &p, &k) && (p < (const char *)l.dati || p + k > (const char *)l.dati + l.lunghezza))
                abort();
            break;
        }
        default: {
            const uint8_t *p = lettore_prendi(&l, quanto);
            if (p) {
                // Volatile keeps the reads from being optimised away, so a sanitizer sees each
                // byte handed out.
                volatile uint8_t s = 0;
                for (size_t j = 0; j < quanto; ++j) s = s + p[j];
            }
        }
        }
        if (l.posizione > l.lunghezza || (prima && !l.errore)) abort();
    }
    return 0;
}
