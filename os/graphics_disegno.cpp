// The planar drawing engine: drawing contexts, pixels on bitplanes and in
// window shadows, lines, rectangle fills and chunky transfers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "os/graphics.h"
#include "os/intuition.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/layer.h"
#include "os/strutture/rastport.h"
#include "runtime/amiga_memoria.h"

namespace {

// The default pair of layer callbacks: ctx asks the first for the rectangles covered by windows in
// front, px_ombra asks the second for the shadow byte behind a covered pixel. Both callers accept
// a null entry.
const StratiGrafica s_strati_intuition = {os_strato_coperture, os_strato_ombra};
// The layer model in use: intuition's, or a test's.
const StratiGrafica *s_strati = &s_strati_intuition;

// Every byte native drawing writes into a bitplane is reported to the
// write watch first; the test keeps the call away while the watch is off.
inline void guardia(uint32_t indirizzo, const char *scrittore) {
    if (s_guardia >= 0) os_guardia_c(indirizzo, scrittore);
}

// Sign-extends the low word: $FFFF becomes -1, so a layer that starts left of or above the bitmap
// keeps its negative origin.
inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

// All four edges are inclusive, so a clip with cx1 below cx0 admits no pixel.
inline bool nel_clip(const ContestoDisegno *c, int32_t x, int32_t y) {
    return x >= c->cx0 && x <= c->cx1 && y >= c->cy0 && y <= c->cy1;
}

inline bool nella_bitmap(const ContestoDisegno *c, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < c->bytes_per_row * 8 && y < c->rows;
}

// Needs x and y already inside the bitmap. With 40 bytes per row, x = 19 and y = 2 give offset 2 *
// 40 + 2 = 82.
inline uint32_t indirizzo_byte(const ContestoDisegno *c, int32_t i, int32_t x, int32_t y) {
    return c->piani[i] + uint32_t(y) * uint32_t(c->bytes_per_row) + uint32_t(x >> 3);
}

// Whether any covered rectangle meets the rectangle.
bool copertura_tocca(const ContestoDisegno *c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t i = 0; i < c->n_coperti; i++) {
        const Rettangolo &r = c->coperti[i];
        if (r.x0 <= x1 && r.x1 >= x0 && r.y0 <= y1 && r.y1 >= y0) return true;
    }
    return false;
}

} // namespace

// Null puts intuition's callbacks back. Only the pointer is kept, so the table passed in must
// outlive its use.
void os_grafica_strati(const StratiGrafica *strati) {
    s_strati = strati ? strati : &s_strati_intuition;
}

// Fills a context that covers the whole bitmap, with no layer and zero offsets. The context is
// cleared before the null test, so after a return of 0 its bitmap field is 0 and the pixel and
// fill routines do nothing with it.
int ctx_bitmap(uint32_t bm, ContestoDisegno *c) {
    *c = ContestoDisegno{};
    if (bm == 0) return 0;
    c->bitmap = bm;
    c->bytes_per_row = int32_t(m68k_read16(bm + bitmap::BytesPerRow));
    c->rows = int32_t(m68k_read16(bm + bitmap::Rows));
    c->depth = int32_t(m68k_read8(bm + bitmap::Depth));
    // Pens, masks and shadow pixels are single bytes, one bit per plane, so planes past the eighth
    // are left out.
    if (c->depth > 8) c->depth = 8;
    for (int32_t i = 0; i < c->depth; i++)
        c->piani[i] = m68k_read32(bm + bitmap::Planes + 4 * i);
    c->maschera = 0xFF;
    c->cx0 = 0;
    c->cy0 = 0;
    // 40 bytes per row give a last column of 319; a width of 0 gives -1, an empty clip.
    c->cx1 = c->bytes_per_row * 8 - 1;
    c->cy1 = c->rows - 1;
    return 1;
}

// Builds on ctx_bitmap, then narrows the clip to the layer's bounds and takes the layer's corner
// as the offset from RastPort to bitmap coordinates. Callers add ox and oy themselves before they
// call px, riempi or leggi_px.
int ctx(uint32_t rp, ContestoDisegno *c) {
    if (!ctx_bitmap(rp ? m68k_read32(rp + rastport::BitMap) : 0, c)) return 0;
    c->maschera = uint8_t(m68k_read8(rp + rastport::Mask));
    const uint32_t strato = m68k_read32(rp + rastport::Layer);
    // Without a layer the offsets stay 0 and no rectangle is covered, so RastPort coordinates are
    // bitmap coordinates.
    if (strato == 0) return 1;
    c->strato = strato;
    const int32_t min_x = s16(m68k_read16(strato + layer::MinX));
    const int32_t min_y = s16(m68k_read16(strato + layer::MinY));
    const int32_t max_x = s16(m68k_read16(strato + layer::MaxX));
    const int32_t max_y = s16(m68k_read16(strato + layer::MaxY));
    c->ox = min_x;
    c->oy = min_y;
    if (min_x > c->cx0) c->cx0 = min_x;
    if (min_y > c->cy0) c->cy0 = min_y;
    if (max_x < c->cx1) c->cx1 = max_x;
    if (max_y < c->cy1) c->cy1 = max_y;
    int32_t n = s_strati->coperture ? s_strati->coperture(strato, c->coperti, MAX_COPERTI) : 0;
    // The count comes from a replaceable callback; clamping it keeps later loops inside the
    // coperti array.
    c->n_coperti = n < 0 ? 0 : (n > MAX_COPERTI ? MAX_COPERTI : n);
    return 1;
}

int os_coperto(const Rettangolo *rettangoli, int32_t n, int32_t x, int32_t y) {
    for (int32_t i = 0; i < n; i++) {
        const Rettangolo &r = rettangoli[i];
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) return 1;
    }
    return 0;
}

// Shadow bits that a write may change: the RastPort mask cut to the planes that exist. Depth 3
// with mask $FF gives $07.
uint8_t maschera_ombra(const ContestoDisegno *c) {
    return uint8_t(c->maschera & ((1u << c->depth) - 1));
}

// Gives two answers: *coperto says whether a window in front hides the pixel, the pointer where
// its shadow byte is. A covered pixel may still have no shadow, so writers must test *coperto and
// not just the pointer.
uint8_t *px_ombra(const ContestoDisegno *c, int32_t x, int32_t y, int *coperto) {
    *coperto = c->n_coperti > 0 && os_coperto(c->coperti, c->n_coperti, x, y);
    if (!*coperto || !s_strati->ombra) return nullptr;
    return s_strati->ombra(c->strato, x, y);
}

// On a return of 0 (pixel not covered, or no shadow) *bit is left unset, and the caller must not
// read it.
int bit_ombra(const ContestoDisegno *c, int32_t x, int32_t y, int32_t i, int *bit) {
    int coperto;
    const uint8_t *ombra = px_ombra(c, x, y, &coperto);
    if (!ombra) return 0;
    *bit = (*ombra >> i) & 1;
    return 1;
}

// Takes bitmap coordinates and drops pixels outside the clip. A covered pixel goes to the shadow
// or is lost; it must not reach the bitplanes, where it would show on top of the window in front.
void px(const ContestoDisegno *c, int32_t x, int32_t y, uint8_t pen) {
    if (!c->bitmap || !nel_clip(c, x, y)) return;
    if (c->n_coperti > 0) {
        int coperto;
        uint8_t *ombra = px_ombra(c, x, y, &coperto);
        if (coperto) {
            if (ombra) {
                const uint8_t m = maschera_ombra(c);
                *ombra = uint8_t((*ombra & ~m) | (pen & m));
            }
            return;
        }
    }
    // The leftmost pixel is the top bit: x = 10 gives $80 >> 2 = $20.
    const uint32_t bit = 0x80u >> (x & 7);
    for (int32_t i = 0; i < c->depth; i++) {
        if (!((c->maschera >> i) & 1) || c->piani[i] == 0) continue;
        const uint32_t a = indirizzo_byte(c, i, x, y);
        const uint32_t v = m68k_read8(a);
        guardia(a, "punto");
        m68k_write8(a, ((pen >> i) & 1) ? (v | bit) : (v & ~bit));
    }
}

// Follows the same path as px but flips the bits the mask allows, so a second call on the same
// pixel restores it.
void px_xor(const ContestoDisegno *c, int32_t x, int32_t y) {
    if (!c->bitmap || !nel_clip(c, x, y)) return;
    if (c->n_coperti > 0) {
        int coperto;
        uint8_t *ombra = px_ombra(c, x, y, &coperto);
        if (coperto) {
            if (ombra) *ombra ^= maschera_ombra(c);
            return;
        }
    }
    const uint32_t bit = 0x80u >> (x & 7);
    for (int32_t i = 0; i < c->depth; i++) {
        if (!((c->maschera >> i) & 1) || c->piani[i] == 0) continue;
        const uint32_t a = indirizzo_byte(c, i, x, y);
        const uint32_t v = m68k_read8(a);
        guardia(a, "punto xor");
        m68k_write8(a, v ^ bit);
    }
}

// Takes RastPort coordinates, and c must come from ctx on the same rp. COMPLEMENT wins over the
// pen, which is then not read.
void punto_rp(uint32_t rp, const ContestoDisegno *c, int32_t x, int32_t y) {
    if (m68k_read8(rp + rastport::DrawMode) & COMPLEMENT)
        px_xor(c, x + c->ox, y + c->oy);
    else
        px(c, x + c->ox, y + c->oy, uint8_t(m68k_read8(rp + rastport::FgPen)));
}

// Reading is bounded by the bitmap, not by the clip, and ignores the write mask. Outside the
// bitmap the answer is 0. A covered pixel without a shadow falls through to the bitplanes.
uint8_t leggi_px(const ContestoDisegno *c, int32_t x, int32_t y) {
    if (!c->bitmap || !nella_bitmap(c, x, y)) return 0;
    if (c->n_coperti > 0) {
        int coperto;
        const uint8_t *ombra = px_ombra(c, x, y, &coperto);
        if (ombra) return *ombra;
    }
    uint8_t pen = 0;
    const uint32_t bit = 0x80u >> (x & 7);
    for (int32_t i = 0; i < c->depth; i++)
        if (c->piani[i] && (m68k_read8(indirizzo_byte(c, i, x, y)) & bit)) pen |= uint8_t(1u << i);
    return pen;
}

// Bresenham's line for every direction, both ends drawn; equal ends draw one pixel. dy is kept
// negative so that one error term serves both axes. From (0,0) to (3,1), err starts at 3 - 1 = 2
// and the pixels are (0,0), (1,0), (2,1), (3,1).
void os_linea(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    const uint16_t motivo = uint16_t(m68k_read16(rp + rastport::LinePtrn));
    const uint8_t modo = uint8_t(m68k_read8(rp + rastport::DrawMode));
    const uint8_t sfondo = uint8_t(m68k_read8(rp + rastport::BgPen));
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy, x = x0, y = y0;
    for (uint32_t k = 0;; k++) {
        // The pattern is read from bit 15 down and repeats every 16 pixels, starting afresh on
        // each call. Its clear bits paint BgPen under JAM2 and otherwise leave the pixel alone.
        if (motivo == 0xFFFF || ((motivo >> (15 - (k & 15))) & 1))
            punto_rp(rp, &c, x, y);
        else if (modo & JAM2)
            px(&c, x + c.ox, y + c.oy, sfondo);
        if (x == x1 && y == y1) break;
        // Both tests use this one value, taken before err changes, so a step can move on both axes
        // at once.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Fills an inclusive rectangle in bitmap coordinates, after clipping. Reversed corners are not
// swapped: they draw nothing. Each row of a plane is written straight into memory where that is
// allowed, otherwise through the accessors and the watch.
void riempi(const ContestoDisegno *c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t pen,
            int complemento) {
    if (!c->bitmap) return;
    if (x0 < c->cx0) x0 = c->cx0;
    if (y0 < c->cy0) y0 = c->cy0;
    if (x1 > c->cx1) x1 = c->cx1;
    if (y1 > c->cy1) y1 = c->cy1;
    if (x0 > x1 || y0 > y1) return;
    // Tested after clipping, so a window that covers only clipped-off parts does not force the
    // slow path.
    if (copertura_tocca(c, x0, y0, x1, y1)) {
        // A window in front overlaps: pixel by pixel, so that the covered
        // ones go to its shadow.
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                if (complemento)
                    px_xor(c, x, y);
                else
                    px(c, x, y, pen);
        return;
    }
    const int32_t k0 = x0 >> 3, k1 = x1 >> 3;
    const uint32_t n = uint32_t(k1 - k0 + 1);
    // The partial bytes at the ends of a row (one byte: both in one).
    const uint8_t m_sinistra = uint8_t(0xFFu >> (x0 & 7));
    // For x0 = 3 and x1 = 20 the row spans n = 3 bytes, with a left mask of $1F and a right mask
    // of $F8.
    const uint8_t m_destra = uint8_t(0xFFu << (7 - (x1 & 7)));
    for (int32_t i = 0; i < c->depth; i++) {
        if (!((c->maschera >> i) & 1) || c->piani[i] == 0) continue;
        const bool uno = (pen >> i) & 1;
        for (int32_t y = y0; y <= y1; y++) {
            const uint32_t a0 = indirizzo_byte(c, i, x0, y);
            if (amiga_memoria_dettaglio::span_diretto(a0, n)) {
                // The row's bytes at once: what the pixel loop below would
                // leave there, with nothing for the watch to report.
                uint8_t *p = g_amiga_mem + a0;
                auto metti = [&](uint8_t &b, uint8_t m) {
                    b = complemento ? uint8_t(b ^ m) : uno ? uint8_t(b | m) : uint8_t(b & ~m);
                };
                // With a single byte both masks must be joined first: columns 2 to 5 give $3F &
                // $FC = $3C. Applied in turn, they would touch pixels outside the rectangle.
                if (n == 1) {
                    metti(p[0], uint8_t(m_sinistra & m_destra));
                    continue;
                }
                metti(p[0], m_sinistra);
                metti(p[n - 1], m_destra);
                if (n > 2) {
                    if (!complemento) {
                        memset(p + 1, uno ? 0xFF : 0x00, n - 2);
                    } else {
                        uint32_t j = 1;
                        // Inverts the inner bytes eight at a time. The bound stops short of byte n
                        // - 1, which has already been flipped through its mask; flipping it again
                        // would spoil it.
                        for (; j + 8 <= n - 1; j += 8) {
                            uint64_t w;
                            memcpy(&w, p + j, 8);
                            w = ~w;
                            memcpy(p + j, &w, 8);
                        }
                        for (; j < n - 1; j++)
                            p[j] = uint8_t(~p[j]);
                    }
                }
                continue;
            }
            // Goes pixel by pixel up to a byte boundary, then by whole bytes, then by pixels
            // again: columns 3 to 20 take 3-7 singly, 8-15 at once and 16-20 singly.
            for (int32_t x = x0; x <= x1;) {
                uint32_t bit;
                int32_t passo;
                if ((x & 7) == 0 && x1 - x + 1 >= 8) {
                    bit = 0xFF;
                    passo = 8;
                } else {
                    bit = 0x80u >> (x & 7);
                    passo = 1;
                }
                const uint32_t a = indirizzo_byte(c, i, x, y);
                // A whole byte that is set or cleared needs no read.
                const uint32_t v = (passo == 8 && !complemento) ? 0 : m68k_read8(a);
                const uint32_t nuovo = complemento ? (v ^ bit) : (uno ? (v | bit) : (v & ~bit));
                guardia(a, "riempi");
                m68k_write8(a, nuovo);
                x += passo;
            }
        }
    }
}

void os_rettangolo(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    riempi(&c, x0 + c.ox, y0 + c.oy, x1 + c.ox, y1 + c.oy,
           uint8_t(m68k_read8(rp + rastport::FgPen)),
           m68k_read8(rp + rastport::DrawMode) & COMPLEMENT);
}

void os_setrast(uint32_t rp, uint8_t pen) {
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    // The clip is already in bitmap coordinates, so no offset is added. The draw mode is ignored,
    // but the plane mask still applies.
    riempi(&c, c.cx0, c.cy0, c.cx1, c.cy1, pen, 0);
}

// Stores one byte per pixel and returns the rectangle's pixel count, including pixels outside the
// bitmap, which read as 0. An empty rectangle returns 0 and stores nothing.
int32_t leggi_chunky(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t array,
                     int32_t modulo) {
    ContestoDisegno c;
    if (!ctx(rp, &c) || x1 < x0 || y1 < y0) return 0;
    for (int32_t y = y0; y <= y1; y++) {
        for (int32_t x = x0; x <= x1; x++)
            m68k_write8(array + uint32_t(x - x0), leggi_px(&c, x + c.ox, y + c.oy));
        // modulo is the distance between row starts, not the gap after a row; a negative one works
        // through unsigned wrap-around.
        array += uint32_t(modulo);
    }
    return (x1 - x0 + 1) * (y1 - y0 + 1);
}

// Writes through px, so the plane mask, covered windows and shadows are respected, while the draw
// mode is not consulted.
void scrivi_chunky(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t array,
                   int32_t modulo) {
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    // Pixels outside the clip rectangle would be dropped: the loops skip
    // them, so that a huge rectangle costs only its visible part.
    const int32_t ya = std::max(y0, c.cy0 - c.oy), yb = std::min(y1, c.cy1 - c.oy);
    const int32_t xa = std::max(x0, c.cx0 - c.ox), xb = std::min(x1, c.cx1 - c.ox);
    for (int32_t y = ya; y <= yb; y++) {
        // The source row counts from the unclipped y0, so skipped rows still use up their data: y0
        // = -5 with modulo 320 makes row 0 start 1600 bytes in.
        const uint32_t riga = array + uint32_t(int64_t(y - y0) * modulo);
        for (int32_t x = xa; x <= xb; x++)
            px(&c, x + c.ox, y + c.oy, uint8_t(m68k_read8(riga + uint32_t(x - x0))));
    }
}
