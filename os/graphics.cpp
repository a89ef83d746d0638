// graphics.library: the library itself, bitmaps and rasters, and the
// vectors that draw (through the engine of graphics_disegno.cpp).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "os/exec.h"
#include "os/graphics.h"
#include "runtime/amiga_task.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/gfxbase.h"
#include "os/strutture/nodo.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

uint32_t os_gfxbase = 0;

namespace {

constexpr int32_t MEMF_RECORD = MEMF_PUBLIC | MEMF_CLEAR;
constexpr int32_t MEMF_PIANO = MEMF_CHIP | MEMF_CLEAR;
// Most crossings of one scan line that an area fill keeps.
constexpr int32_t MAX_INCROCI = 64;

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

inline uint32_t byte_per_riga(int32_t larghezza) {
    return uint32_t(((larghezza + 15) / 16) * 2);
}

} // namespace

void os_grafica_init() {
    os_sprite_azzera();
    os_topaz_azzera();
    const uint32_t base = os_crea_libreria(&os_def_grafica, 9);
    os_gfxbase = base;
    if (!base) return;
    os_lista_init(base + gfxbase::TextFonts);
    m68k_write8(base + gfxbase::TextFonts + lista::lh_Type, textfont::NT_FONT);
    m68k_write16(base + gfxbase::DisplayFlags, gfxbase::PAL);
    m68k_write16(base + gfxbase::MaxDisplayRow, 312);
    m68k_write16(base + gfxbase::MaxDisplayColumn, 452);
    m68k_write16(base + gfxbase::NormalDisplayRows, 256);
    m68k_write16(base + gfxbase::NormalDisplayColumns, 640);
    m68k_write16(base + gfxbase::NormalDPMX, 1280);
    m68k_write16(base + gfxbase::NormalDPMY, 1024);
    m68k_write16(base + gfxbase::MicrosPerLine, 64);
    m68k_write16(base + gfxbase::MinDisplayColumn, 113);
    const uint32_t topaz = crea_topaz();
    if (!topaz) return;
    os_aggiungi_coda(base + gfxbase::TextFonts, topaz);
    m68k_write32(base + gfxbase::DefaultFont, topaz);
}

// ---- Bitmaps and rasters ----

// InitBitMap (LVO -390): A0 BitMap, D0 depth, D1 width, D2 height; the
// plane pointers are left alone.
void gfx_initbitmap() {
    const uint32_t bm = g_cpu.A[0];
    const uint32_t profondita = g_cpu.D[0] & 0xFF;
    const int32_t larghezza = s16(g_cpu.D[1]), altezza = s16(g_cpu.D[2]);
    m68k_write16(bm + bitmap::BytesPerRow, byte_per_riga(larghezza) & 0xFFFF);
    m68k_write16(bm + bitmap::Rows, uint32_t(altezza) & 0xFFFF);
    m68k_write8(bm + bitmap::Flags, 0);
    m68k_write8(bm + bitmap::Depth, profondita);
    m68k_write16(bm + bitmap::pad, 0);
}

// AllocRaster (LVO -492): D0 width, D1 height -> D0 a chip cleared plane,
// or 0.
void gfx_allocraster() {
    const uint32_t larghezza = g_cpu.D[0] & 0xFFFF, altezza = g_cpu.D[1] & 0xFFFF;
    g_cpu.D[0] = os_alloca(byte_per_riga(int32_t(larghezza)) * altezza, MEMF_PIANO);
}

// FreeRaster (LVO -498): A0 plane, D0 width, D1 height.
void gfx_freeraster() {
    const uint32_t piano = g_cpu.A[0];
    const uint32_t larghezza = g_cpu.D[0] & 0xFFFF, altezza = g_cpu.D[1] & 0xFFFF;
    if (piano) os_libera(piano, byte_per_riga(int32_t(larghezza)) * altezza);
}

// AllocBitMap (LVO -918): D0 width, D1 height, D2 depth, D3 flags, A0
// friend -> D0 BitMap or 0. The flags and the friend are not used: every
// bitmap is a plain one in chip memory, its planes cleared.
void gfx_allocbitmap() {
    const uint32_t larghezza = g_cpu.D[0], altezza = g_cpu.D[1] & 0xFFFF;
    uint32_t profondita = g_cpu.D[2];
    if (profondita > 8) profondita = 8;
    uint32_t risultato = 0;
    const uint32_t bm = os_alloca(bitmap::DIM, MEMF_RECORD);
    if (bm) {
        const uint32_t bpr = byte_per_riga(int32_t(larghezza & 0xFFFF));
        m68k_write16(bm + bitmap::BytesPerRow, bpr);
        m68k_write16(bm + bitmap::Rows, altezza);
        m68k_write8(bm + bitmap::Depth, profondita);
        const uint32_t dim = bpr * altezza;
        uint32_t i = 0;
        for (; i < profondita; i++) {
            const uint32_t piano = dim != 0 ? os_alloca(dim, MEMF_PIANO) : 0;
            if (piano == 0 && dim != 0) break;
            m68k_write32(bm + bitmap::Planes + 4 * i, piano);
        }
        if (i == profondita) {
            risultato = bm;
        } else {
            while (i-- > 0)
                os_libera(m68k_read32(bm + bitmap::Planes + 4 * i), dim);
            os_libera(bm, bitmap::DIM);
        }
    }
    g_cpu.D[0] = risultato;
}

// FreeBitMap (LVO -924): A0 BitMap; its planes, then the record.
void gfx_freebitmap() {
    const uint32_t bm = g_cpu.A[0];
    if (!bm) return;
    const uint32_t dim = m68k_read16(bm + bitmap::BytesPerRow) * m68k_read16(bm + bitmap::Rows);
    const uint32_t profondita = std::min<uint32_t>(m68k_read8(bm + bitmap::Depth), 8);
    for (uint32_t i = 0; i < profondita; i++) {
        const uint32_t piano = m68k_read32(bm + bitmap::Planes + 4 * i);
        if (piano && piano != bitmap::PIANO_PIENO && dim) os_libera(piano, dim);
    }
    os_libera(bm, bitmap::DIM);
}

// GetBitMapAttr (LVO -960): A0 BitMap, D1 attribute -> D0.
void gfx_getbitmapattr() {
    const uint32_t bm = g_cpu.A[0];
    const uint32_t attributo = g_cpu.D[1];
    uint32_t risultato = 0;
    switch (attributo) {
    case 0:
        risultato = m68k_read16(bm + bitmap::Rows);
        break;
    case 4:
        risultato = m68k_read8(bm + bitmap::Depth);
        break;
    case 8:
        risultato = m68k_read16(bm + bitmap::BytesPerRow) * 8;
        break;
    case 12:
        risultato = m68k_read8(bm + bitmap::Flags) | 8;
        break; // BMF_STANDARD
    default:
        break;
    }
    g_cpu.D[0] = risultato;
}

// WaitTOF (LVO -270), WaitBOVP (LVO -402): the task waits for the next
// frame; the main task ends the current one, a secondary task waits
// without ending it.
void gfx_waittof() {
    os_task_attendi_quadro();
}
void gfx_waitbovp() {
    os_task_attendi_quadro();
}

// The vectors that AmigaOS needs and this system has nothing to do for:
// MrgCop, MakeVPort, LoadView, WaitBlit, LockLayerRom, UnlockLayerRom,
// OwnBlitter, DisownBlitter, FreeVPortCopLists, FreeCopList, FreeCprList,
// FreeColorMap, ScrollVPort, ReleasePen, SetMaxPen. Registers are kept.
void gfx_niente() {}
void gfx_waitblit() {}

// ---- Blits ----

// BltBitMap (LVO -30): A0 source, D0/D1 source x/y, A1 destination, D2/D3
// destination x/y, D4/D5 size, D6 minterm, D7 plane mask -> D0 8.
void gfx_bltbitmap() {
    const uint32_t s = g_cpu.A[0], d = g_cpu.A[1];
    const int32_t sx = s16(g_cpu.D[0]), sy = s16(g_cpu.D[1]), dx = s16(g_cpu.D[2]),
                  dy = s16(g_cpu.D[3]), w = s16(g_cpu.D[4]), h = s16(g_cpu.D[5]);
    const uint8_t funzione = uint8_t(g_cpu.D[6]), maschera = uint8_t(g_cpu.D[7]);
    s_blit_s = s_blit_d = nullptr;
    os_blit(s, sx, sy, d, dx, dy, w, h, funzione, maschera, 0, 0, -1, -1);
    g_cpu.D[0] = 8;
}

// ClipBlit (LVO -552): A0 source RastPort, D0/D1, A1 destination RastPort,
// D2/D3, D4/D5 size, D6 minterm.
void gfx_clipblit() {
    const uint32_t rps = g_cpu.A[0], rpd = g_cpu.A[1];
    const int32_t sx = s16(g_cpu.D[0]), sy = s16(g_cpu.D[1]), dx = s16(g_cpu.D[2]),
                  dy = s16(g_cpu.D[3]), w = s16(g_cpu.D[4]), h = s16(g_cpu.D[5]);
    const uint8_t funzione = uint8_t(g_cpu.D[6]);
    ContestoDisegno cs, cd;
    if (!ctx(rps, &cs) || !ctx(rpd, &cd)) return;
    s_blit_s = &cs;
    s_blit_d = &cd;
    os_blit(cs.bitmap, sx + cs.ox, sy + cs.oy, cd.bitmap, dx + cd.ox, dy + cd.oy, w, h, funzione,
            cd.maschera, cd.cx0, cd.cy0, cd.cx1, cd.cy1);
}

// BltBitMapRastPort (LVO -606): A0 source BitMap, D0/D1, A1 destination
// RastPort, D2/D3, D4/D5 size, D6 minterm.
void gfx_bltbitmaprastport() {
    const uint32_t s = g_cpu.A[0], rpd = g_cpu.A[1];
    const int32_t sx = s16(g_cpu.D[0]), sy = s16(g_cpu.D[1]), dx = s16(g_cpu.D[2]),
                  dy = s16(g_cpu.D[3]), w = s16(g_cpu.D[4]), h = s16(g_cpu.D[5]);
    const uint8_t funzione = uint8_t(g_cpu.D[6]);
    ContestoDisegno cd;
    if (!ctx(rpd, &cd)) return;
    s_blit_s = nullptr;
    s_blit_d = &cd;
    os_blit(s, sx, sy, cd.bitmap, dx + cd.ox, dy + cd.oy, w, h, funzione, cd.maschera, cd.cx0,
            cd.cy0, cd.cx1, cd.cy1);
}

// BltMaskBitMapRastPort (LVO -636): A0 source BitMap, D0/D1, A1
// destination RastPort, D2/D3, D4/D5 size, D6 minterm (not used), A2 mask
// plane. Pixels whose mask bit is set are copied whole.
void gfx_bltmaskbitmaprastport() {
    const uint32_t s = g_cpu.A[0], rpd = g_cpu.A[1], maschera = g_cpu.A[2];
    const int32_t sx = s16(g_cpu.D[0]), sy = s16(g_cpu.D[1]), dx = s16(g_cpu.D[2]),
                  dy = s16(g_cpu.D[3]), w = s16(g_cpu.D[4]), h = s16(g_cpu.D[5]);
    ContestoDisegno cd;
    if (!ctx(rpd, &cd) || !s) return;
    const uint32_t bpr = m68k_read16(s + bitmap::BytesPerRow);
    const uint32_t righe = m68k_read16(s + bitmap::Rows);
    const uint32_t prof = std::min<uint32_t>(m68k_read8(s + bitmap::Depth), 8);
    const bool interleaved = (m68k_read8(s + bitmap::Flags) & bitmap::BMF_INTERLEAVED) && prof;
    const uint32_t modulo_maschera = interleaved ? bpr / prof : bpr;
    uint32_t piani[8] = {};
    for (uint32_t i = 0; i < prof; i++)
        piani[i] = m68k_read32(s + bitmap::Planes + 4 * i);
    for (int32_t j = 0; j < h; j++)
        for (int32_t k = 0; k < w; k++) {
            const int32_t x = sx + k, y = sy + j;
            // Points off the source bitmap are not read: nothing of the
            // bitmap lies there.
            if (x < 0 || y < 0 || uint32_t(x) >= bpr * 8 || uint32_t(y) >= righe) continue;
            const uint32_t bit = 0x80u >> (x & 7);
            if (maschera &&
                !(m68k_read8(maschera + uint32_t(y) * modulo_maschera + uint32_t(x >> 3)) & bit))
                continue;
            uint8_t pen = 0;
            for (uint32_t i = 0; i < prof; i++)
                if (piani[i] && (m68k_read8(piani[i] + uint32_t(y) * bpr + uint32_t(x >> 3)) & bit))
                    pen |= uint8_t(1u << i);
            px(&cd, dx + k + cd.ox, dy + j + cd.oy, pen);
        }
}

// BltTemplate (LVO -36): A0 template, D0 bit offset, D1 row modulo, A1
// RastPort, D2/D3 x/y, D4/D5 width/height.
void gfx_blttemplate() {
    const uint32_t modello = g_cpu.A[0], rp = g_cpu.A[1];
    const int32_t scarto = s16(g_cpu.D[0]), modulo = s16(g_cpu.D[1]), x = s16(g_cpu.D[2]),
                  y = s16(g_cpu.D[3]), w = s16(g_cpu.D[4]), h = s16(g_cpu.D[5]);
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    const uint8_t modo = uint8_t(m68k_read8(rp + rastport::DrawMode));
    const uint8_t primo = uint8_t(m68k_read8(rp + rastport::FgPen));
    const uint8_t sfondo = uint8_t(m68k_read8(rp + rastport::BgPen));
    for (int32_t i = 0; i < h; i++)
        for (int32_t j = 0; j < w; j++) {
            const int32_t b = scarto + j;
            const uint32_t a = modello + uint32_t(i * modulo) + uint32_t(b >> 3);
            const int32_t tx = x + j + c.ox, ty = y + i + c.oy;
            if ((m68k_read8(a) >> (7 - (b & 7))) & 1) {
                if (modo & COMPLEMENT)
                    px_xor(&c, tx, ty);
                else
                    px(&c, tx, ty, primo);
            } else if ((modo & 3) == JAM2) {
                px(&c, tx, ty, sfondo);
            }
        }
}

// ScrollRaster (LVO -396): A1 RastPort, D0/D1 dx/dy, D2-D5 the rectangle;
// the content moves by (-dx, -dy) and the vacated strips take BgPen.
void gfx_scrollraster() {
    const uint32_t rp = g_cpu.A[1];
    const int32_t dx = s16(g_cpu.D[0]), dy = s16(g_cpu.D[1]);
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    const int32_t x0 = s16(g_cpu.D[2]) + c.ox, y0 = s16(g_cpu.D[3]) + c.oy;
    const int32_t x1 = s16(g_cpu.D[4]) + c.ox, y1 = s16(g_cpu.D[5]) + c.oy;
    const int32_t cx0 = std::max(x0, c.cx0), cy0 = std::max(y0, c.cy0);
    const int32_t cx1 = std::min(x1, c.cx1), cy1 = std::min(y1, c.cy1);
    if (cx1 >= 0) {
        s_blit_s = &c;
        s_blit_d = &c;
        os_blit(c.bitmap, x0 + dx, y0 + dy, c.bitmap, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0xC0,
                c.maschera, cx0, cy0, cx1, cy1);
    }
    const uint8_t sfondo = uint8_t(m68k_read8(rp + rastport::BgPen));
    if (dx > 0) riempi(&c, x1 - dx + 1, y0, x1, y1, sfondo, 0);
    if (dx < 0) riempi(&c, x0, y0, x0 - dx - 1, y1, sfondo, 0);
    if (dy > 0) riempi(&c, x0, y1 - dy + 1, x1, y1, sfondo, 0);
    if (dy < 0) riempi(&c, x0, y0, x1, y0 - dy - 1, sfondo, 0);
}

// BltClear (LVO -300): A1 memory, D0 count, D1 flags (bit 1: D0 is rows
// in the high word and bytes per row in the low word). A range that runs
// past guest memory is refused.
void gfx_bltclear() {
    const uint32_t memoria = g_cpu.A[1];
    uint64_t n = g_cpu.D[0];
    if (g_cpu.D[1] & 2) n = uint64_t(g_cpu.D[0] >> 16) * (g_cpu.D[0] & 0xFFFF);
    if (uint64_t(memoria) + n > g_amiga_mem_size) return;
    for (uint64_t i = 0; i < n; i++)
        m68k_write8(memoria + uint32_t(i), 0);
}

// ---- Pixels, lines, rectangles ----

// RectFill (LVO -306): A1 RastPort, D0-D3 x0, y0, x1, y1.
void gfx_rectfill() {
    const uint32_t rp = g_cpu.A[1];
    os_rettangolo(rp, s16(g_cpu.D[0]), s16(g_cpu.D[1]), s16(g_cpu.D[2]), s16(g_cpu.D[3]));
}

// EraseRect (LVO -810): A1 RastPort, D0-D3; pen 0.
void gfx_eraserect() {
    const uint32_t rp = g_cpu.A[1];
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    riempi(&c, s16(g_cpu.D[0]) + c.ox, s16(g_cpu.D[1]) + c.oy, s16(g_cpu.D[2]) + c.ox,
           s16(g_cpu.D[3]) + c.oy, 0, 0);
}

// SetRast (LVO -234): A1 RastPort, D0 pen.
void gfx_setrast() {
    const uint32_t rp = g_cpu.A[1];
    os_setrast(rp, uint8_t(g_cpu.D[0]));
}

// ReadPixel (LVO -318): A1 RastPort, D0/D1 -> D0 pen, or -1 outside the
// clip rectangle or without bitmap.
void gfx_readpixel() {
    const uint32_t rp = g_cpu.A[1];
    const int32_t x = s16(g_cpu.D[0]), y = s16(g_cpu.D[1]);
    ContestoDisegno c;
    uint32_t risultato = 0xFFFFFFFFu;
    if (ctx(rp, &c)) {
        const int32_t bx = x + c.ox, by = y + c.oy;
        if (bx >= c.cx0 && bx <= c.cx1 && by >= c.cy0 && by <= c.cy1)
            risultato = leggi_px(&c, bx, by);
    }
    g_cpu.D[0] = risultato;
}

// WritePixel (LVO -324): A1 RastPort, D0/D1 -> D0 0, or -1 without bitmap.
void gfx_writepixel() {
    const uint32_t rp = g_cpu.A[1];
    const int32_t x = s16(g_cpu.D[0]), y = s16(g_cpu.D[1]);
    ContestoDisegno c;
    uint32_t risultato = 0xFFFFFFFFu;
    if (ctx(rp, &c)) {
        punto_rp(rp, &c, x, y);
        risultato = 0;
    }
    g_cpu.D[0] = risultato;
}

// Move (LVO -240): A1 RastPort, D0/D1.
void gfx_move() {
    const uint32_t rp = g_cpu.A[1];
    m68k_write16(rp + rastport::cp_x, g_cpu.D[0] & 0xFFFF);
    m68k_write16(rp + rastport::cp_y, g_cpu.D[1] & 0xFFFF);
}

// Draw (LVO -246): A1 RastPort, D0/D1; a line from the pen position, which
// then moves there.
void gfx_draw() {
    const uint32_t rp = g_cpu.A[1];
    const int32_t x = s16(g_cpu.D[0]), y = s16(g_cpu.D[1]);
    os_linea(rp, s16(m68k_read16(rp + rastport::cp_x)), s16(m68k_read16(rp + rastport::cp_y)), x,
             y);
    m68k_write16(rp + rastport::cp_x, uint32_t(x) & 0xFFFF);
    m68k_write16(rp + rastport::cp_y, uint32_t(y) & 0xFFFF);
}

// PolyDraw (LVO -336): A1 RastPort, D0 count, A0 word pairs.
void gfx_polydraw() {
    const uint32_t rp = g_cpu.A[1], punti = g_cpu.A[0];
    const int32_t n = s16(g_cpu.D[0]);
    int32_t x = s16(m68k_read16(rp + rastport::cp_x)), y = s16(m68k_read16(rp + rastport::cp_y));
    for (int32_t i = 0; i < n; i++) {
        const int32_t nx = s16(m68k_read16(punti + 4 * uint32_t(i)));
        const int32_t ny = s16(m68k_read16(punti + 4 * uint32_t(i) + 2));
        os_linea(rp, x, y, nx, ny);
        x = nx;
        y = ny;
    }
    m68k_write16(rp + rastport::cp_x, uint32_t(x) & 0xFFFF);
    m68k_write16(rp + rastport::cp_y, uint32_t(y) & 0xFFFF);
}

// DrawEllipse (LVO -180): A1 RastPort, D0/D1 centre, D2/D3 radii; one
// point per whole degree, not joined.
void gfx_drawellipse() {
    const uint32_t rp = g_cpu.A[1];
    const int32_t cx = s16(g_cpu.D[0]), cy = s16(g_cpu.D[1]), rx = s16(g_cpu.D[2]),
                  ry = s16(g_cpu.D[3]);
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    for (int a = 0; a < 360; a++) {
        const double r = a * std::numbers::pi / 180.0;
        punto_rp(rp, &c, cx + int32_t(std::trunc(rx * std::cos(r))),
                 cy + int32_t(std::trunc(ry * std::sin(r))));
    }
}

// ---- RastPort state ----

// InitRastPort (LVO -198): A1 RastPort.
void gfx_initrastport() {
    init_rastport(g_cpu.A[1]);
}

// SetAPen, SetBPen, SetDrMd (LVO -342, -348, -354): A1 RastPort, D0.
void gfx_setapen() {
    m68k_write8(g_cpu.A[1] + rastport::FgPen, g_cpu.D[0]);
}
void gfx_setbpen() {
    m68k_write8(g_cpu.A[1] + rastport::BgPen, g_cpu.D[0]);
}
void gfx_setdrmd() {
    m68k_write8(g_cpu.A[1] + rastport::DrawMode, g_cpu.D[0]);
}

// SetABPenDrMd (LVO -894): A1 RastPort, D0 FgPen, D1 BgPen, D2 DrawMode.
void gfx_setabpendrmd() {
    const uint32_t rp = g_cpu.A[1];
    m68k_write8(rp + rastport::FgPen, g_cpu.D[0]);
    m68k_write8(rp + rastport::BgPen, g_cpu.D[1]);
    m68k_write8(rp + rastport::DrawMode, g_cpu.D[2]);
}

// GetAPen, GetBPen, GetDrMd, GetOutlinePen (LVO -858, -864, -870, -876):
// A0 RastPort -> D0.
void gfx_getapen() {
    g_cpu.D[0] = m68k_read8(g_cpu.A[0] + rastport::FgPen);
}
void gfx_getbpen() {
    g_cpu.D[0] = m68k_read8(g_cpu.A[0] + rastport::BgPen);
}
void gfx_getdrmd() {
    g_cpu.D[0] = m68k_read8(g_cpu.A[0] + rastport::DrawMode);
}
void gfx_getoutlinepen() {
    g_cpu.D[0] = m68k_read8(g_cpu.A[0] + rastport::AOlPen);
}

// SetOutlinePen (LVO -978): A0 RastPort, D0 pen -> D0 the old pen; area
// fills from now on draw their outline.
void gfx_setoutlinepen() {
    const uint32_t rp = g_cpu.A[0];
    const uint32_t vecchio = m68k_read8(rp + rastport::AOlPen);
    m68k_write8(rp + rastport::AOlPen, g_cpu.D[0]);
    m68k_write16(rp + rastport::Flags, m68k_read16(rp + rastport::Flags) | rastport::AREAOUTLINE);
    g_cpu.D[0] = vecchio;
}

// SetWriteMask (LVO -984): A0 RastPort, D0 mask -> D0 1.
void gfx_setwritemask() {
    m68k_write8(g_cpu.A[0] + rastport::Mask, g_cpu.D[0]);
    g_cpu.D[0] = 1;
}

// InitTmpRas (LVO -468): A0 TmpRas, A1 buffer, D0 size -> D0 the TmpRas.
void gfx_inittmpras() {
    const uint32_t tr = g_cpu.A[0];
    m68k_write32(tr + tmpras::RasPtr, g_cpu.A[1]);
    m68k_write32(tr + tmpras::Size, g_cpu.D[0]);
    g_cpu.D[0] = tr;
}

// ---- Area fill ----

// InitArea (LVO -282): A0 AreaInfo, A1 buffer, D0 most vertices.
void gfx_initarea() {
    const uint32_t ai = g_cpu.A[0], buffer = g_cpu.A[1];
    const int32_t massimo = s16(g_cpu.D[0]);
    m68k_write32(ai + areainfo::VctrTbl, buffer);
    m68k_write32(ai + areainfo::VctrPtr, buffer);
    m68k_write32(ai + areainfo::FlagTbl, buffer + 4 * uint32_t(massimo));
    m68k_write32(ai + areainfo::FlagPtr, buffer + 4 * uint32_t(massimo));
    m68k_write16(ai + areainfo::Count, 0);
    m68k_write16(ai + areainfo::MaxCount, uint32_t(massimo) & 0xFFFF);
}

namespace {

// Appends a vertex; vertices beyond MaxCount are dropped. -1 without
// AreaInfo.
uint32_t aggiungi_vertice(uint32_t rp, int32_t x, int32_t y, bool primo) {
    const uint32_t ai = m68k_read32(rp + rastport::AreaInfo);
    if (!ai) return 0xFFFFFFFFu;
    const int32_t n = s16(m68k_read16(ai + areainfo::Count));
    if (n >= 0 && n < s16(m68k_read16(ai + areainfo::MaxCount))) {
        const uint32_t v = m68k_read32(ai + areainfo::VctrTbl) + 4 * uint32_t(n);
        m68k_write16(v, uint32_t(x) & 0xFFFF);
        m68k_write16(v + 2, uint32_t(y) & 0xFFFF);
        m68k_write32(ai + areainfo::VctrPtr, v + 4);
        m68k_write16(ai + areainfo::Count, uint32_t(n + 1));
    }
    if (primo) {
        m68k_write16(ai + areainfo::FirstX, uint32_t(x) & 0xFFFF);
        m68k_write16(ai + areainfo::FirstY, uint32_t(y) & 0xFFFF);
    }
    return 0;
}

} // namespace

// AreaMove (LVO -252): A1 RastPort, D0/D1 -> D0 0, or -1 without AreaInfo.
void gfx_areamove() {
    g_cpu.D[0] = aggiungi_vertice(g_cpu.A[1], s16(g_cpu.D[0]), s16(g_cpu.D[1]), true);
}

// AreaDraw (LVO -258): A1 RastPort, D0/D1 -> D0 0, or -1 without AreaInfo.
void gfx_areadraw() {
    g_cpu.D[0] = aggiungi_vertice(g_cpu.A[1], s16(g_cpu.D[0]), s16(g_cpu.D[1]), false);
}

// AreaEnd (LVO -264): A1 RastPort -> D0 0, or -1 without AreaInfo or
// bitmap. Every vertex since the last AreaEnd is one closed polygon,
// filled even-odd with half-open edges.
void gfx_areaend() {
    const uint32_t rp = g_cpu.A[1];
    const uint32_t ai = m68k_read32(rp + rastport::AreaInfo);
    ContestoDisegno c;
    if (!ai || !ctx(rp, &c)) {
        g_cpu.D[0] = 0xFFFFFFFFu;
        return;
    }
    const int32_t n = std::max<int32_t>(0, s16(m68k_read16(ai + areainfo::Count)));
    const uint32_t tabella = m68k_read32(ai + areainfo::VctrTbl);
    auto vx = [&](int32_t j) { return s16(m68k_read16(tabella + 4 * uint32_t(j))); };
    auto vy = [&](int32_t j) { return s16(m68k_read16(tabella + 4 * uint32_t(j) + 2)); };
    const uint8_t primo = uint8_t(m68k_read8(rp + rastport::FgPen));
    if (n > 0) {
        int32_t ymin = vy(0), ymax = vy(0);
        for (int32_t j = 1; j < n; j++) {
            ymin = std::min(ymin, vy(j));
            ymax = std::max(ymax, vy(j));
        }
        int32_t incroci[MAX_INCROCI];
        for (int32_t y = ymin; y <= ymax; y++) {
            int32_t m = 0;
            for (int32_t j = 0; j < n && m < MAX_INCROCI; j++) {
                const int32_t k = (j + 1) % n;
                const int32_t xj = vx(j), yj = vy(j), xk = vx(k), yk = vy(k);
                if ((y >= yj && y < yk) || (y >= yk && y < yj))
                    incroci[m++] = xj + int32_t(int64_t(y - yj) * (xk - xj) / (yk - yj));
            }
            std::sort(incroci, incroci + m);
            for (int32_t p = 0; p + 1 < m; p += 2)
                riempi(&c, incroci[p] + c.ox, y + c.oy, incroci[p + 1] + c.ox, y + c.oy, primo, 0);
        }
        if (m68k_read16(rp + rastport::Flags) & rastport::AREAOUTLINE) {
            m68k_write8(rp + rastport::FgPen, m68k_read8(rp + rastport::AOlPen));
            for (int32_t j = 0; j < n; j++)
                os_linea(rp, vx(j), vy(j), vx((j + 1) % n), vy((j + 1) % n));
            m68k_write8(rp + rastport::FgPen, primo);
        }
    }
    m68k_write16(ai + areainfo::Count, 0);
    m68k_write32(ai + areainfo::VctrPtr, tabella);
    g_cpu.D[0] = 0;
}

// ---- Chunky pixels ----

// ReadPixelLine8 (LVO -768): A0 RastPort, D0/D1 x/y, D2 width, A2 array ->
// D0 count.
void gfx_readpixelline8() {
    const uint32_t rp = g_cpu.A[0], array = g_cpu.A[2];
    const int32_t x = s16(g_cpu.D[0]), y = s16(g_cpu.D[1]), w = int32_t(g_cpu.D[2] & 0xFFFF);
    g_cpu.D[0] = uint32_t(leggi_chunky(rp, x, y, x + w - 1, y, array, 0));
}

// WritePixelLine8 (LVO -774): A0 RastPort, D0/D1, D2 width, A2 array ->
// D0 width.
void gfx_writepixelline8() {
    const uint32_t rp = g_cpu.A[0], array = g_cpu.A[2];
    const int32_t x = s16(g_cpu.D[0]), y = s16(g_cpu.D[1]), w = int32_t(g_cpu.D[2] & 0xFFFF);
    scrivi_chunky(rp, x, y, x + w - 1, y, array, 0);
    g_cpu.D[0] = uint32_t(w);
}

// ReadPixelArray8 (LVO -780): A0 RastPort, D0-D3 x0, y0, x1, y1, A2 array
// (rows of the width rounded up to 16) -> D0 count.
void gfx_readpixelarray8() {
    const uint32_t rp = g_cpu.A[0], array = g_cpu.A[2];
    const int32_t x0 = s16(g_cpu.D[0]), y0 = s16(g_cpu.D[1]), x1 = s16(g_cpu.D[2]),
                  y1 = s16(g_cpu.D[3]);
    const int32_t modulo = ((x1 - x0 + 16) / 16) * 16;
    g_cpu.D[0] = uint32_t(leggi_chunky(rp, x0, y0, x1, y1, array, modulo));
}

// WritePixelArray8 (LVO -786): the same arguments -> D0 the pixel count.
void gfx_writepixelarray8() {
    const uint32_t rp = g_cpu.A[0], array = g_cpu.A[2];
    const int32_t x0 = s16(g_cpu.D[0]), y0 = s16(g_cpu.D[1]), x1 = s16(g_cpu.D[2]),
                  y1 = s16(g_cpu.D[3]);
    const int32_t modulo = ((x1 - x0 + 16) / 16) * 16;
    scrivi_chunky(rp, x0, y0, x1, y1, array, modulo);
    g_cpu.D[0] = uint32_t((x1 - x0 + 1) * (y1 - y0 + 1));
}

// WriteChunkyPixels (LVO -1056): A0 RastPort, D0-D3, A2 array, D4 bytes
// per row.
void gfx_writechunkypixels() {
    const uint32_t rp = g_cpu.A[0], array = g_cpu.A[2];
    scrivi_chunky(rp, s16(g_cpu.D[0]), s16(g_cpu.D[1]), s16(g_cpu.D[2]), s16(g_cpu.D[3]), array,
                  int32_t(g_cpu.D[4]));
}

// ---- Text and fonts ----

// TextLength (LVO -54): A1 RastPort, A0 string, D0 count -> D0 pixels.
void gfx_textlength() {
    const uint32_t rp = g_cpu.A[1], s = g_cpu.A[0];
    const int32_t n = int32_t(g_cpu.D[0] & 0xFFFF);
    g_cpu.D[0] = uint32_t(os_lunghezza_testo(rp, s, n));
}

// Text (LVO -60): A1 RastPort, A0 string, D0 count.
void gfx_text() {
    const uint32_t rp = g_cpu.A[1], s = g_cpu.A[0];
    const int32_t n = int32_t(g_cpu.D[0] & 0xFFFF);
    os_testo(rp, s, n);
}

// SetFont (LVO -66): A1 RastPort, A0 font.
void gfx_setfont() {
    imposta_font(g_cpu.A[1], g_cpu.A[0]);
}

// OpenFont (LVO -72): A0 TextAttr -> D0 font or 0. Only listed fonts open;
// diskfont loads the others.
void gfx_openfont() {
    const uint32_t ta = g_cpu.A[0];
    const uint32_t font = os_apri_font(ta);
    if (os_traccia && ta) {
        char nome[64] = {};
        const uint32_t n = m68k_read32(ta + textattr::ta_Name);
        for (uint32_t i = 0; n && i < sizeof nome - 1; i++)
            if (!(nome[i] = char(m68k_read8(n + i)))) break;
        amiga_diag("[gfx]", "OpenFont(\"%s\", %u) = $%06X\n", nome,
                   unsigned(m68k_read16(ta + textattr::ta_YSize)), font);
    }
    g_cpu.D[0] = font;
}

// CloseFont (LVO -78): A1 font.
void gfx_closefont() {
    const uint32_t f = g_cpu.A[1];
    if (!f) return;
    const uint32_t n = m68k_read16(f + textfont::tf_Accessors);
    if (n > 0) m68k_write16(f + textfont::tf_Accessors, n - 1);
}

// AskSoftStyle (LVO -84): A1 RastPort -> D0 7, every style can be made.
void gfx_asksoftstyle() {
    g_cpu.D[0] = FSF_UNDERLINED | FSF_BOLD | FSF_ITALIC;
}

// SetSoftStyle (LVO -90): A1 RastPort, D0 style, D1 enable -> D0 the style.
void gfx_setsoftstyle() {
    const uint32_t rp = g_cpu.A[1];
    const uint8_t stile = uint8_t(g_cpu.D[0]), abilita = uint8_t(g_cpu.D[1]);
    const uint8_t nuovo =
        uint8_t((m68k_read8(rp + rastport::AlgoStyle) & ~abilita) | (stile & abilita));
    m68k_write8(rp + rastport::AlgoStyle, nuovo);
    g_cpu.D[0] = nuovo;
}

// AskFont (LVO -474): A1 RastPort, A0 TextAttr.
void gfx_askfont() {
    const uint32_t rp = g_cpu.A[1], ta = g_cpu.A[0];
    const uint32_t f = m68k_read32(rp + rastport::Font);
    m68k_write32(ta + textattr::ta_Name, f ? m68k_read32(f + nodo::ln_Name) : 0);
    m68k_write16(ta + textattr::ta_YSize, m68k_read16(rp + rastport::TxHeight));
    m68k_write8(ta + textattr::ta_Style, m68k_read8(rp + rastport::AlgoStyle) |
                                             (f ? m68k_read8(f + textfont::tf_Style) : 0));
    m68k_write8(ta + textattr::ta_Flags, f ? m68k_read8(f + textfont::tf_Flags) : 0);
}

// AddFont (LVO -480): A1 font; listed in GfxBase's TextFonts.
void gfx_addfont() {
    const uint32_t f = g_cpu.A[1];
    if (!f || !os_gfxbase) return;
    m68k_write8(f + nodo::ln_Type, textfont::NT_FONT);
    os_aggiungi_coda(os_gfxbase + gfxbase::TextFonts, f);
}

// RemFont (LVO -486): A1 font; unlinked from its list.
void gfx_remfont() {
    const uint32_t f = g_cpu.A[1];
    if (f) os_togli(f);
}

// WeighTAMatch (LVO -804): A0 wanted TextAttr, A1 candidate -> D0 weight.
void gfx_weightamatch() {
    const uint32_t voluto = g_cpu.A[0], candidato = g_cpu.A[1];
    const int32_t h = std::abs(int32_t(m68k_read16(voluto + textattr::ta_YSize)) -
                               int32_t(m68k_read16(candidato + textattr::ta_YSize)));
    int32_t peso = 32767 - 1024 * h;
    if ((m68k_read8(voluto + textattr::ta_Style) ^ m68k_read8(candidato + textattr::ta_Style)) & 15)
        peso -= 256;
    if ((m68k_read8(voluto + textattr::ta_Flags) ^ m68k_read8(candidato + textattr::ta_Flags)) &
        textfont::FPF_ROMFONT)
        peso -= 64;
    g_cpu.D[0] = uint32_t(std::max(peso, 0));
}

// ExtendFont (LVO -816): A0 font, A1 tags -> D0 1, or 0 when memory runs
// out.
void gfx_extendfont() {
    const uint32_t f = g_cpu.A[0], tag = g_cpu.A[1];
    const uint32_t vecchia = m68k_read32(f + textfont::tf_Extension);
    uint32_t risultato = 1;
    if (!(vecchia && m68k_read16(vecchia + textfontextension::tfe_MatchWord) ==
                         textfontextension::MATCHWORD)) {
        const uint32_t e = os_alloca(textfontextension::DIM, MEMF_RECORD);
        if (e) {
            m68k_write16(e + textfontextension::tfe_MatchWord, textfontextension::MATCHWORD);
            m68k_write32(e + textfontextension::tfe_BackPtr, f);
            m68k_write32(e + textfontextension::tfe_OrigReplyPort, vecchia);
            m68k_write32(e + textfontextension::tfe_Tags, tag);
            m68k_write32(f + textfont::tf_Extension, e);
        } else {
            risultato = 0;
        }
    }
    g_cpu.D[0] = risultato;
}

// StripFont (LVO -822): A0 font; the extension goes, the reply port comes
// back.
void gfx_stripfont() {
    const uint32_t f = g_cpu.A[0];
    const uint32_t e = m68k_read32(f + textfont::tf_Extension);
    if (!e || m68k_read16(e + textfontextension::tfe_MatchWord) != textfontextension::MATCHWORD)
        return;
    m68k_write32(f + textfont::tf_Extension, m68k_read32(e + textfontextension::tfe_OrigReplyPort));
    os_libera(e, textfontextension::DIM);
}
