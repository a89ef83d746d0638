// intuition's gadgets, images and requesters: the drawing helpers over a
// RastPort (Image, Border and IntuiText chains), which the gadgets, the
// menus and the requesters all draw with.
#include "os/intuition.h"

#include "os/graphics.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_memoria.h"

namespace {

// Longest chain of records drawn in one call: a chain the guest linked
// into a loop must not hang the drawing.
constexpr int32_t MAX_CATENA = 4096;
// Longest IntuiText string drawn.
constexpr int32_t MAX_TESTO = 1024;

namespace immagine {
constexpr uint32_t LeftEdge = 0;    // i16
constexpr uint32_t TopEdge = 2;     // i16
constexpr uint32_t Width = 4;       // i16
constexpr uint32_t Height = 6;      // i16
constexpr uint32_t Depth = 8;       // i16
constexpr uint32_t ImageData = 10;  // u32
constexpr uint32_t PlanePick = 14;  // u8
constexpr uint32_t PlaneOnOff = 15; // u8
constexpr uint32_t NextImage = 16;  // u32
} // namespace immagine

namespace bordo {
constexpr uint32_t LeftEdge = 0;    // i16
constexpr uint32_t TopEdge = 2;     // i16
constexpr uint32_t FrontPen = 4;    // u8
constexpr uint32_t BackPen = 5;     // u8
constexpr uint32_t DrawMode = 6;    // u8
constexpr uint32_t Count = 7;       // u8
constexpr uint32_t XY = 8;          // u32, pairs of i16
constexpr uint32_t NextBorder = 12; // u32
} // namespace bordo

namespace itext {
constexpr uint32_t FrontPen = 0;  // u8
constexpr uint32_t BackPen = 1;   // u8
constexpr uint32_t DrawMode = 2;  // u8
constexpr uint32_t LeftEdge = 4;  // i16
constexpr uint32_t TopEdge = 6;   // i16
constexpr uint32_t ITextFont = 8; // u32, TextAttr
constexpr uint32_t IText = 12;    // u32
constexpr uint32_t NextText = 16; // u32
} // namespace itext

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

} // namespace

// Images are written straight into the planes, bit by bit, not through the
// engine's pens: each plane takes its own data plane or PlaneOnOff's bit.
// A zero bit clears, so an Image is opaque over its whole rectangle.
void disegna_immagine(uint32_t rp, uint32_t im, int32_t x, int32_t y) {
    ContestoDisegno c;
    if (!rp || !ctx(rp, &c)) return;
    for (int32_t n = 0; im && n < MAX_CATENA; n++, im = m68k_read32(im + immagine::NextImage)) {
        const int32_t x0 = x + s16(m68k_read16(im + immagine::LeftEdge)) + c.ox;
        const int32_t y0 = y + s16(m68k_read16(im + immagine::TopEdge)) + c.oy;
        const int32_t l = s16(m68k_read16(im + immagine::Width));
        const int32_t a = s16(m68k_read16(im + immagine::Height));
        const int32_t prof = s16(m68k_read16(im + immagine::Depth));
        const uint32_t dati = m68k_read32(im + immagine::ImageData);
        const uint32_t scelti = m68k_read8(im + immagine::PlanePick);
        const uint32_t acceso = m68k_read8(im + immagine::PlaneOnOff);
        if (l <= 0 || a <= 0) continue;
        const uint32_t parole = uint32_t(l + 15) / 16;
        const uint32_t dim_piano = uint32_t(a) * parole * 2;
        int32_t preso = 0;
        for (int32_t p = 0; p < c.depth; p++) {
            const bool da_dati = (scelti >> p) & 1;
            const int32_t piano_dati = da_dati ? preso++ : -1;
            if (!c.piani[p] || !((c.maschera >> p) & 1)) continue;
            const bool usa_dati = da_dati && piano_dati < prof && dati != 0;
            const uint32_t sorgente = dati + uint32_t(piano_dati) * dim_piano;
            const int bit_fisso = (acceso >> p) & 1;
            for (int32_t r = 0; r < a; r++) {
                const int32_t by = y0 + r;
                if (by < c.cy0 || by > c.cy1) continue;
                for (int32_t k = 0; k < l; k++) {
                    const int32_t bx = x0 + k;
                    if (bx < c.cx0 || bx > c.cx1) continue;
                    int bit = bit_fisso;
                    if (usa_dati)
                        bit = (m68k_read8(sorgente + uint32_t(r) * parole * 2 + uint32_t(k >> 3)) >>
                               (7 - (k & 7))) &
                              1;
                    int coperto = 0;
                    if (c.n_coperti > 0) {
                        uint8_t *ombra = px_ombra(&c, bx, by, &coperto);
                        if (coperto) {
                            if (ombra)
                                *ombra =
                                    uint8_t(bit ? (*ombra | (1u << p)) : (*ombra & ~(1u << p)));
                            continue;
                        }
                    }
                    const uint32_t indirizzo =
                        c.piani[p] + uint32_t(by) * uint32_t(c.bytes_per_row) + uint32_t(bx >> 3);
                    const uint32_t maschera = 0x80u >> (bx & 7);
                    const uint32_t v = m68k_read8(indirizzo);
                    if (s_guardia >= 0) os_guardia_c(indirizzo, "DrawImage");
                    m68k_write8(indirizzo, bit ? (v | maschera) : (v & ~maschera));
                }
            }
        }
    }
}

void disegna_bordo(uint32_t rp, uint32_t b, int32_t x, int32_t y) {
    if (!rp) return;
    const uint32_t fg = m68k_read8(rp + rastport::FgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    for (int32_t n = 0; b && n < MAX_CATENA; n++, b = m68k_read32(b + bordo::NextBorder)) {
        m68k_write8(rp + rastport::FgPen, m68k_read8(b + bordo::FrontPen));
        m68k_write8(rp + rastport::DrawMode, m68k_read8(b + bordo::DrawMode));
        const int32_t dx = x + s16(m68k_read16(b + bordo::LeftEdge));
        const int32_t dy = y + s16(m68k_read16(b + bordo::TopEdge));
        const int32_t punti = int32_t(m68k_read8(b + bordo::Count));
        const uint32_t xy = m68k_read32(b + bordo::XY);
        auto px_ = [&](int32_t i) { return dx + s16(m68k_read16(xy + 4 * uint32_t(i))); };
        auto py_ = [&](int32_t i) { return dy + s16(m68k_read16(xy + 4 * uint32_t(i) + 2)); };
        if (punti == 1) {
            ContestoDisegno c;
            if (ctx(rp, &c)) punto_rp(rp, &c, px_(0), py_(0));
        }
        for (int32_t i = 0; i + 1 < punti; i++)
            os_linea(rp, px_(i), py_(i), px_(i + 1), py_(i + 1));
    }
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::DrawMode, modo);
}

void stampa_itext(uint32_t rp, uint32_t t, int32_t x, int32_t y) {
    if (!rp) return;
    const uint32_t fg = m68k_read8(rp + rastport::FgPen), bg = m68k_read8(rp + rastport::BgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    for (int32_t n = 0; t && n < MAX_CATENA; n++, t = m68k_read32(t + itext::NextText)) {
        m68k_write8(rp + rastport::FgPen, m68k_read8(t + itext::FrontPen));
        m68k_write8(rp + rastport::BgPen, m68k_read8(t + itext::BackPen));
        m68k_write8(rp + rastport::DrawMode, m68k_read8(t + itext::DrawMode));
        // A font of the text's own is used for this text only.
        const uint32_t vecchio = m68k_read32(rp + rastport::Font);
        const uint32_t alto = m68k_read16(rp + rastport::TxHeight);
        const uint32_t largo = m68k_read16(rp + rastport::TxWidth);
        const uint32_t base = m68k_read16(rp + rastport::TxBaseline);
        const uint32_t suo = os_apri_font(m68k_read32(t + itext::ITextFont));
        if (suo) imposta_font(rp, suo);
        const uint32_t font = m68k_read32(rp + rastport::Font);
        const int32_t linea_base = font ? int32_t(m68k_read16(font + textfont::tf_Baseline)) : 6;
        const uint32_t testo = m68k_read32(t + itext::IText);
        if (testo) {
            int32_t lung = 0;
            while (lung < MAX_TESTO && m68k_read8(testo + uint32_t(lung)))
                lung++;
            m68k_write16(rp + rastport::cp_x,
                         uint32_t(x + s16(m68k_read16(t + itext::LeftEdge))) & 0xFFFF);
            m68k_write16(rp + rastport::cp_y,
                         uint32_t(y + s16(m68k_read16(t + itext::TopEdge)) + linea_base) & 0xFFFF);
            os_testo(rp, testo, lung);
        }
        if (suo) {
            m68k_write32(rp + rastport::Font, vecchio);
            m68k_write16(rp + rastport::TxHeight, alto);
            m68k_write16(rp + rastport::TxWidth, largo);
            m68k_write16(rp + rastport::TxBaseline, base);
        }
    }
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::BgPen, bg);
    m68k_write8(rp + rastport::DrawMode, modo);
}

// TODO(intuition gadgets): boolean, proportional and string gadgets are
// drawn with their own work; until then a window's gadgets are not drawn,
// and nothing else depends on them being drawn.
void os_disegna_gadget(uint32_t, uint32_t, int32_t) {}

// TODO(intuition gadgets): gadget geometry and the gadget kinds come with
// their own work; until then no gadget is ever found under the pointer, so
// the operations below are never reached with one.
void gadget_rettangolo(uint32_t, uint32_t, int32_t *x, int32_t *y, int32_t *larghezza, int32_t *altezza) {
    *x = *y = *larghezza = *altezza = 0;
}
uint32_t gadget_sotto(uint32_t, int32_t, int32_t) {
    return 0;
}
void disegna_prop(uint32_t, uint32_t) {}
void disegna_stringa(uint32_t, uint32_t, bool) {}
void premi_prop(uint32_t, uint32_t, int32_t, int32_t) {}
void trascina_prop(uint32_t, uint32_t, int32_t, int32_t) {}
void lascia_prop(uint32_t, uint32_t) {}
bool tasto_stringa(uint32_t, uint32_t, int32_t) {
    return true;
}
