// The planar blitter: minterms over a source and a destination channel,
// the copy order that makes overlapping blits inside one bitmap safe, and
// the window shadows of covered pixels.
#include <algorithm>
#include <cstring>

#include "os/graphics.h"
#include "os/strutture/bitmap.h"
#include "runtime/amiga_memoria.h"

const ContestoDisegno *s_blit_s = nullptr;
const ContestoDisegno *s_blit_d = nullptr;

namespace {

inline void guardia(uint32_t indirizzo) {
    if (s_guardia >= 0) os_guardia_c(indirizzo, "blit");
}

// The minterm over eight pixels at once: the same sum of products as
// minterm(), bit for bit.
inline uint32_t minterm_byte(uint8_t f, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if (f & 0x80) r |= s & d;
    if (f & 0x40) r |= s & ~d;
    if (f & 0x20) r |= ~s & d;
    if (f & 0x10) r |= ~s & ~d;
    return r & 0xFF;
}

// The geometry of one blit after clipping.
struct Blit {
    uint32_t ps, pd;    // source and destination plane
    int32_t sbpr, dbpr; // bytes per row
    int32_t sx, sy, dx, dy, w, h;
    int32_t righe_su;         // rows bottom-up
    int32_t colonne_indietro; // columns right to left
    uint8_t funzione;
};

// The source bytes of one row, taken before any byte of the destination
// row is written: inside one row that is the same as reading every pixel
// before it is overwritten, in either column order. BytesPerRow is a word,
// so a row always fits.
uint8_t s_riga[65536];

// Reads source bytes ka..kb of a row into s_riga.
void leggi_riga(uint32_t riga, int32_t ka, int32_t kb) {
    if (amiga_memoria_dettaglio::span_in_ram(riga + uint32_t(ka), uint32_t(kb - ka + 1))) {
        memcpy(s_riga, g_amiga_mem + riga + uint32_t(ka), size_t(kb - ka + 1));
        return;
    }
    int32_t k = ka;
    for (; k + 3 <= kb; k += 4) {
        const uint32_t v = m68k_read32(riga + uint32_t(k));
        s_riga[k - ka] = uint8_t(v >> 24);
        s_riga[k - ka + 1] = uint8_t(v >> 16);
        s_riga[k - ka + 2] = uint8_t(v >> 8);
        s_riga[k - ka + 3] = uint8_t(v);
    }
    for (; k <= kb; k++)
        s_riga[k - ka] = uint8_t(m68k_read8(riga + uint32_t(k)));
}

// The source of a row's destination bytes, aligned with them: byte m of
// s_allineata is what destination byte b0 + m draws on, the source bytes
// outside ka..kb reading as 0. Eight bytes at a time, by shifting
// big-endian longs: bits cross bytes the way they cross pixels.
uint8_t s_allineata[65536 + 8];
uint8_t s_imbottita[65536 + 64];
constexpr int32_t IMBOTTITURA = 8;

void allinea_riga(int32_t b0, int32_t n, int32_t scarto, int32_t ka, int32_t kb) {
    // s_imbottita[IMBOTTITURA + k - ka] is source byte k; zeros around.
    memset(s_imbottita, 0, IMBOTTITURA);
    memcpy(s_imbottita + IMBOTTITURA, s_riga, size_t(kb - ka + 1));
    memset(s_imbottita + IMBOTTITURA + (kb - ka + 1), 0, 32);
    const int32_t q = b0 * 8 + scarto;
    // q >> 3 is at least ka - 1 (ka is clamped at 0 only when q < 0).
    const int32_t j = (q >> 3) - ka + IMBOTTITURA;
    const uint32_t sh = uint32_t(q & 7);
    for (int32_t m = 0; m < n; m += 8) {
        uint64_t w;
        memcpy(&w, s_imbottita + j + m, 8);
        w = __builtin_bswap64(w);
        if (sh) w = (w << sh) | (uint64_t(s_imbottita[j + m + 8]) >> (8 - sh));
        w = __builtin_bswap64(w);
        memcpy(s_allineata + m, &w, 8);
    }
}

// The minterm over 64 pixels: the same sum of products as minterm_byte.
inline uint64_t minterm_lungo(uint8_t f, uint64_t s, uint64_t d) {
    const uint64_t sd = (f & 0x80) ? ~0ull : 0, sn = (f & 0x40) ? ~0ull : 0;
    const uint64_t nd = (f & 0x20) ? ~0ull : 0, nn = (f & 0x10) ? ~0ull : 0;
    return (s & d & sd) | (s & ~d & sn) | (~s & d & nd) | (~s & ~d & nn);
}

// One destination row straight into guest memory (span_diretto): the
// bytes the byte loop below would leave, edge masks included.
void riga_diretta(const Blit &b, uint32_t a, int32_t b0, int32_t b1) {
    const int32_t n = b1 - b0 + 1;
    uint8_t *p = g_amiga_mem + a;
    const uint8_t primo = p[0], ultimo = p[n - 1];
    int32_t m = 0;
    for (; m + 8 <= n; m += 8) {
        uint64_t s, d;
        memcpy(&s, s_allineata + m, 8);
        memcpy(&d, p + m, 8);
        d = minterm_lungo(b.funzione, s, d);
        memcpy(p + m, &d, 8);
    }
    for (; m < n; m++)
        p[m] = uint8_t(minterm_byte(b.funzione, s_allineata[m], p[m]));
    const int32_t lo0 = b.dx - b0 * 8, hi1 = b.dx + b.w - 1 - b1 * 8;
    const uint8_t m_sinistra = uint8_t(0xFFu >> lo0), m_destra = uint8_t(0xFFu << (7 - hi1));
    if (n == 1) {
        const uint8_t mm = m_sinistra & m_destra;
        p[0] = uint8_t((primo & ~mm) | (p[0] & mm));
        return;
    }
    p[0] = uint8_t((primo & ~m_sinistra) | (p[0] & m_sinistra));
    p[n - 1] = uint8_t((ultimo & ~m_destra) | (p[n - 1] & m_destra));
}

// No window in front on either side: a row at a time where it can go
// straight into memory, a byte at a time where it cannot.
void piano_a_byte(const Blit &b) {
    const int32_t scarto = b.sx - b.dx;
    const int32_t b0 = b.dx >> 3, b1 = (b.dx + b.w - 1) >> 3;
    // The source bytes the row's destination bytes draw on, inside the row;
    // the ones outside only ever feed masked pixels and read as 0.
    const int32_t ka = std::max((b0 * 8 + scarto) >> 3, 0);
    const int32_t kb = std::min(((b1 * 8 + scarto) >> 3) + 1, b.sbpr - 1);
    if (b.ps == 0 || b.ps == bitmap::PIANO_PIENO)
        for (int32_t k = ka; k <= kb; k++)
            s_riga[k - ka] = b.ps ? 0xFF : 0x00;
    auto sorgente = [&](int32_t k) -> uint32_t { return k < ka || k > kb ? 0 : s_riga[k - ka]; };
    for (int32_t n = 0; n < b.h; n++) {
        const int32_t j = b.righe_su ? b.h - 1 - n : n;
        if (b.ps != 0 && b.ps != bitmap::PIANO_PIENO)
            leggi_riga(b.ps + uint32_t(b.sy + j) * uint32_t(b.sbpr), ka, kb);
        const uint32_t riga_d = b.pd + uint32_t(b.dy + j) * uint32_t(b.dbpr);
        if (amiga_memoria_dettaglio::span_diretto(riga_d + uint32_t(b0), uint32_t(b1 - b0 + 1))) {
            // The whole source row is in s_riga already, so the order of
            // the columns does not matter.
            allinea_riga(b0, b1 - b0 + 1, scarto, ka, kb);
            riga_diretta(b, riga_d + uint32_t(b0), b0, b1);
            continue;
        }
        for (int32_t m = 0; m <= b1 - b0; m++) {
            const int32_t k = b.colonne_indietro ? b1 - m : b0 + m;
            const int32_t lo = k * 8 < b.dx ? b.dx : k * 8;
            const int32_t hi = k * 8 + 7 > b.dx + b.w - 1 ? b.dx + b.w - 1 : k * 8 + 7;
            const uint32_t maschera =
                (0xFFu >> (lo - k * 8)) & (0xFFu << (7 - (hi - k * 8))) & 0xFF;
            const int32_t q = k * 8 + scarto;
            const uint32_t coppia = (sorgente(q >> 3) << 8) | sorgente((q >> 3) + 1);
            const uint32_t s = ((coppia << (q & 7)) >> 8) & 0xFF;
            const uint32_t a = riga_d + uint32_t(k);
            const uint32_t d = m68k_read8(a);
            guardia(a);
            m68k_write8(a, (d & ~maschera) | (minterm_byte(b.funzione, s, d) & maschera));
        }
    }
}

// A window in front on a side: pixel by pixel, through the shadows.
void piano_a_punti(const Blit &b, int32_t i, const ContestoDisegno *cs, const ContestoDisegno *cd) {
    for (int32_t n = 0; n < b.h; n++) {
        const int32_t j = b.righe_su ? b.h - 1 - n : n;
        for (int32_t m = 0; m < b.w; m++) {
            const int32_t k = b.colonne_indietro ? b.w - 1 - m : m;
            const int32_t xs = b.sx + k, ys = b.sy + j, xd = b.dx + k, yd = b.dy + j;
            int s = 0;
            if (!(cs && bit_ombra(cs, xs, ys, i, &s))) {
                if (b.ps == bitmap::PIANO_PIENO)
                    s = 1;
                else if (b.ps != 0)
                    s = (m68k_read8(b.ps + uint32_t(ys) * uint32_t(b.sbpr) + uint32_t(xs >> 3)) >>
                         (7 - (xs & 7))) &
                        1;
            }
            int coperto = 0;
            uint8_t *ombra = cd ? px_ombra(cd, xd, yd, &coperto) : nullptr;
            if (coperto) {
                if (!ombra) continue;
                const int d = (*ombra >> i) & 1;
                if (minterm(b.funzione, s, d))
                    *ombra = uint8_t(*ombra | (1u << i));
                else
                    *ombra = uint8_t(*ombra & ~(1u << i));
                continue;
            }
            const uint32_t a = b.pd + uint32_t(yd) * uint32_t(b.dbpr) + uint32_t(xd >> 3);
            const uint32_t bit = 0x80u >> (xd & 7);
            const uint32_t v = m68k_read8(a);
            guardia(a);
            m68k_write8(a, minterm(b.funzione, s, (v & bit) != 0) ? (v | bit) : (v & ~bit));
        }
    }
}

} // namespace

int minterm(uint8_t funzione, int sorgente, int destinazione) {
    const int s = sorgente != 0, d = destinazione != 0;
    return ((funzione & 0x80) && s && d) || ((funzione & 0x40) && s && !d) ||
           ((funzione & 0x20) && !s && d) || ((funzione & 0x10) && !s && !d);
}

void os_blit(uint32_t sorgente, int32_t sx, int32_t sy, uint32_t destinazione, int32_t dx,
             int32_t dy, int32_t larghezza, int32_t altezza, uint8_t funzione, uint8_t maschera,
             int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1) {
    // The slots are one-shot: a context counts only for the blit its caller
    // set it up for, and only when a window in front makes it matter.
    ContestoDisegno copia_s, copia_d;
    const ContestoDisegno *cs = nullptr, *cd = nullptr;
    if (s_blit_s && s_blit_s->n_coperti > 0) {
        copia_s = *s_blit_s;
        cs = &copia_s;
    }
    if (s_blit_d && s_blit_d->n_coperti > 0) {
        copia_d = *s_blit_d;
        cd = &copia_d;
    }
    s_blit_s = nullptr;
    s_blit_d = nullptr;
    if (larghezza < 1 || altezza < 1 || sorgente == 0 || destinazione == 0) return;

    Blit b{};
    b.funzione = funzione;
    b.sbpr = int32_t(m68k_read16(sorgente + bitmap::BytesPerRow));
    b.dbpr = int32_t(m68k_read16(destinazione + bitmap::BytesPerRow));
    const int32_t s_righe = int32_t(m68k_read16(sorgente + bitmap::Rows));
    const int32_t d_righe = int32_t(m68k_read16(destinazione + bitmap::Rows));
    int32_t s_prof = int32_t(m68k_read8(sorgente + bitmap::Depth));
    int32_t d_prof = int32_t(m68k_read8(destinazione + bitmap::Depth));
    if (s_prof > 8) s_prof = 8;
    if (d_prof > 8) d_prof = 8;

    int32_t x0 = 0, y0 = 0, x1 = b.dbpr * 8 - 1, y1 = d_righe - 1;
    if (clip_x1 >= 0) {
        if (clip_x1 < x1) x1 = clip_x1;
        if (clip_y1 < y1) y1 = clip_y1;
        x0 = clip_x0 > 0 ? clip_x0 : 0;
        y0 = clip_y0 > 0 ? clip_y0 : 0;
    }
    int32_t w = larghezza, h = altezza;
    if (dx < x0) {
        sx += x0 - dx;
        w -= x0 - dx;
        dx = x0;
    }
    if (dy < y0) {
        sy += y0 - dy;
        h -= y0 - dy;
        dy = y0;
    }
    if (dx + w - 1 > x1) w = x1 - dx + 1;
    if (dy + h - 1 > y1) h = y1 - dy + 1;
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (w > b.sbpr * 8 - sx) w = b.sbpr * 8 - sx;
    if (h > s_righe - sy) h = s_righe - sy;
    if (w <= 0 || h <= 0) return;

    b.sx = sx;
    b.sy = sy;
    b.dx = dx;
    b.dy = dy;
    b.w = w;
    b.h = h;
    const bool stessa = sorgente == destinazione;
    b.righe_su = stessa && sy < dy;
    b.colonne_indietro = stessa && sy == dy && sx < dx;

    for (int32_t i = 0; i < d_prof; i++) {
        if (!((maschera >> i) & 1)) continue;
        b.pd = m68k_read32(destinazione + bitmap::Planes + 4 * i);
        // A destination of all ones is no memory to write into.
        if (b.pd == 0 || b.pd == bitmap::PIANO_PIENO) continue;
        b.ps = i < s_prof ? m68k_read32(sorgente + bitmap::Planes + 4 * i) : 0;
        if (cs || cd)
            piano_a_punti(b, i, cs, cd);
        else
            piano_a_byte(b);
    }
}
