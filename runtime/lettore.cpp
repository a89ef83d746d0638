/*
 * Copies blocks and splits text lines out of a bounded reader, moving its position past what they
 * consume.
 */
#include "runtime/lettore.h"

#include <cstring>

bool lettore_copia(Lettore *l, void *destinazione, size_t n) {
    const uint8_t *p = lettore_prendi(l, n);
    if (!p) return false;
    // With n 0 destinazione may be null, which memcpy does not allow.
    if (n) memcpy(destinazione, p, n);
    return true;
}

bool lettore_riga(Lettore *l, const char **inizio, size_t *n) {
    size_t resto = lettore_resto(l);
    if (resto == 0) return false;
    const uint8_t *p = l->dati + l->posizione;
    const void *a_capo = memchr(p, '\n', resto);
    size_t lunga = a_capo ? size_t(static_cast<const uint8_t *>(a_capo) - p) : resto;
    l->posizione += a_capo ? lunga + 1 : lunga;
    // For "ab\r\n" the position has already moved by 4; the length drops from 3 to 2.
    if (lunga > 0 && p[lunga - 1] == '\r') lunga--;
    *inizio = reinterpret_cast<const char *>(p);
    *n = lunga;
    return true;
}
