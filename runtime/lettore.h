// The bounded reader that every parser of outside data uses: hunks, IFF,
// LHA, PowerPacker, Shorten, modification files, fonts, ini lines.
//
// A read that would pass the end reads nothing, returns 0 and sets the
// error flag; the flag stays set, and every later read also returns 0, so
// a parser may read a whole record and check the flag once.
#pragma once

#include <cstddef>
#include <cstdint>

struct Lettore {
    const uint8_t *dati;
    size_t lunghezza;
    size_t posizione;
    bool errore;
};

inline Lettore lettore_crea(const void *dati, size_t lunghezza) {
    return Lettore{static_cast<const uint8_t *>(dati), dati ? lunghezza : 0, 0, false};
}

// Bytes left from the current position (0 once the flag is set).
inline size_t lettore_resto(const Lettore *l) {
    return l->errore ? 0 : l->lunghezza - l->posizione;
}

inline bool lettore_fine(const Lettore *l) { return lettore_resto(l) == 0; }

// Takes n bytes: returns where they start and moves past them, or sets the
// flag and returns null when fewer are left.
inline const uint8_t *lettore_prendi(Lettore *l, size_t n) {
    if (l->errore || n > l->lunghezza - l->posizione) {
        l->errore = true;
        return nullptr;
    }
    const uint8_t *p = l->dati + l->posizione;
    l->posizione += n;
    return p;
}

inline uint8_t lettore_u8(Lettore *l) {
    const uint8_t *p = lettore_prendi(l, 1);
    return p ? p[0] : 0;
}

inline uint16_t lettore_be16(Lettore *l) {
    const uint8_t *p = lettore_prendi(l, 2);
    return p ? uint16_t((p[0] << 8) | p[1]) : 0;
}

inline uint32_t lettore_be32(Lettore *l) {
    const uint8_t *p = lettore_prendi(l, 4);
    return p ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3] : 0;
}

inline uint16_t lettore_le16(Lettore *l) {
    const uint8_t *p = lettore_prendi(l, 2);
    return p ? uint16_t(p[0] | (p[1] << 8)) : 0;
}

inline uint32_t lettore_le32(Lettore *l) {
    const uint8_t *p = lettore_prendi(l, 4);
    return p ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)
             : 0;
}

// Copies n bytes out; on a short input copies nothing and sets the flag.
bool lettore_copia(Lettore *l, void *destinazione, size_t n);

inline bool lettore_salta(Lettore *l, size_t n) { return lettore_prendi(l, n) != nullptr; }

// Moves to an absolute position (the end itself is allowed).
inline bool lettore_vai(Lettore *l, size_t posizione) {
    if (l->errore || posizione > l->lunghezza) {
        l->errore = true;
        return false;
    }
    l->posizione = posizione;
    return true;
}

// Reads one text line: sets *inizio and *n to the line without its end
// ("\n" or "\r\n"); the last line may lack an end. Returns false when no
// bytes are left. A line never sets the flag.
bool lettore_riga(Lettore *l, const char **inizio, size_t *n);
