// intuition's gadgets, images and requesters: the drawing helpers over a
// RastPort (Image, Border and IntuiText chains), which the gadgets, the
// menus and the requesters all draw with; the geometry, drawing and
// operation of boolean, proportional and string gadgets, which the
// intuition step calls; the window gadget lists, the requesters and their
// vectors.
#include "os/intuition.h"

#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition_ingressi.h"
#include "os/strutture/gadget.h"
#include "os/strutture/intuition.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

namespace {

// Longest chain of records drawn in one call: a chain the guest linked
// into a loop must not hang the drawing.
constexpr int32_t MAX_CATENA = 4096;
// Longest IntuiText string drawn.
constexpr int32_t MAX_TESTO = 1024;

// Longest gadget or requester list walked: a list the guest linked into a
// loop must not hang the walk.
constexpr int32_t MAX_LISTA = 4096;
// Longest string gadget text: MaxChars is a 16-bit count.
constexpr int32_t MAX_STRINGA = 32768;

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

int32_t s16_di(uint32_t indirizzo) {
    return s16(m68k_read16(indirizzo));
}

uint32_t tipo_di(uint32_t g) {
    return m68k_read16(g + gadget::GadgetType) & gadget::GTYP_GTYPEMASK;
}

// A guest string's length, at most massimo.
int32_t lunghezza(uint32_t s, int32_t massimo) {
    int32_t n = 0;
    if (s)
        while (n < massimo && m68k_read8(s + uint32_t(n)))
            n++;
    return n;
}

// A proportional knob being dragged (from a press on the knob to the
// release) and where inside the knob it was grabbed.
bool s_prop_trascina = false;
int32_t s_prop_dx = 0, s_prop_dy = 0;
// The RastPort IntuiTextLength measures on: made on first use and kept.
uint32_t s_rp_misura = 0;
// The text of the string gadget being edited, terminator included.
uint8_t s_testo[MAX_STRINGA + 1];

// The drawing budget of the call being served: scopes open, work left,
// work refused, and the outermost scope's name for the line.
struct LavoroDisegno {
    int32_t livello;
    uint64_t resto;
    uint64_t fatti;
    uint64_t tagliati;
    const char *cosa;
};
LavoroDisegno s_lavoro;

// Takes n points from the budget; false when they do not fit, and from
// then on nothing of this call fits: the drawing stops there, and the rest
// is only counted.
bool prendi_lavoro(uint64_t n) {
    if (n <= s_lavoro.resto) {
        s_lavoro.resto -= n;
        s_lavoro.fatti += n;
        return true;
    }
    s_lavoro.resto = 0;
    s_lavoro.tagliati += n;
    return false;
}

// Points of a line from (x0, y0) to (x1, y1): the steps of os_linea.
uint64_t punti_linea(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
    return (ax > ay ? ax : ay) + 1;
}

} // namespace

DisegnoLimitato::DisegnoLimitato(const char *cosa) {
    if (s_lavoro.livello++ > 0) return;
    s_lavoro.resto = MAX_LAVORO_DISEGNO;
    s_lavoro.fatti = 0;
    s_lavoro.tagliati = 0;
    s_lavoro.cosa = cosa;
}

DisegnoLimitato::~DisegnoLimitato() {
    if (--s_lavoro.livello > 0 || s_lavoro.tagliati == 0) return;
    amiga_diag("[intuition]", "%s: disegno fermato dopo %llu punti, tagliati %llu punti\n",
               s_lavoro.cosa, (unsigned long long)s_lavoro.fatti,
               (unsigned long long)s_lavoro.tagliati);
}

void os_intuition_gadget_azzera() {
    s_prop_trascina = false;
    s_prop_dx = s_prop_dy = 0;
    s_rp_misura = 0;
    s_lavoro = {};
}

// Images are written straight into the planes, bit by bit, not through the
// engine's pens: each plane takes its own data plane or PlaneOnOff's bit.
// A zero bit clears, so an Image is opaque over its whole rectangle.
void disegna_immagine(uint32_t rp, uint32_t im, int32_t x, int32_t y) {
    ContestoDisegno c;
    if (!rp || !ctx(rp, &c)) return;
    const DisegnoLimitato lavoro("DrawImage");
    int32_t piani_scritti = 0;
    for (int32_t p = 0; p < c.depth; p++)
        if (c.piani[p] && ((c.maschera >> p) & 1)) piani_scritti++;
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
        // Only the rows and columns inside the clip are visited, and only
        // they count.
        const int32_t r0 = c.cy0 > y0 ? c.cy0 - y0 : 0;
        const int32_t r1 = c.cy1 - y0 < a - 1 ? c.cy1 - y0 : a - 1;
        const int32_t k0 = c.cx0 > x0 ? c.cx0 - x0 : 0;
        const int32_t k1 = c.cx1 - x0 < l - 1 ? c.cx1 - x0 : l - 1;
        if (r0 > r1 || k0 > k1) continue;
        if (!prendi_lavoro(uint64_t(r1 - r0 + 1) * uint64_t(k1 - k0 + 1) * uint64_t(piani_scritti)))
            continue;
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
            for (int32_t r = r0; r <= r1; r++) {
                const int32_t by = y0 + r;
                for (int32_t k = k0; k <= k1; k++) {
                    const int32_t bx = x0 + k;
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
    const DisegnoLimitato lavoro("DrawBorder");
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
        if (punti == 1 && prendi_lavoro(1)) {
            ContestoDisegno c;
            if (ctx(rp, &c)) punto_rp(rp, &c, px_(0), py_(0));
        }
        for (int32_t i = 0; i + 1 < punti; i++) {
            const int32_t x0 = px_(i), y0 = py_(i), x1 = px_(i + 1), y1 = py_(i + 1);
            if (prendi_lavoro(punti_linea(x0, y0, x1, y1))) os_linea(rp, x0, y0, x1, y1);
        }
    }
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::DrawMode, modo);
}

void stampa_itext(uint32_t rp, uint32_t t, int32_t x, int32_t y) {
    if (!rp) return;
    const DisegnoLimitato lavoro("PrintIText");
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
        int32_t lung = 0;
        if (testo)
            while (lung < MAX_TESTO && m68k_read8(testo + uint32_t(lung)))
                lung++;
        // A text counts as its characters' cells in its font (8 x 8
        // without one).
        const uint32_t cella_x = font ? m68k_read16(font + textfont::tf_XSize) : 8;
        const uint32_t cella_y = font ? m68k_read16(font + textfont::tf_YSize) : 8;
        if (lung > 0 &&
            prendi_lavoro(uint64_t(lung) * (cella_x ? cella_x : 1) * (cella_y ? cella_y : 1))) {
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

// ---- Geometry ----

void gadget_rettangolo(uint32_t w, uint32_t g, int32_t *x, int32_t *y, int32_t *larghezza,
                       int32_t *altezza) {
    const uint32_t flag = m68k_read16(g + gadget::Flags);
    const int32_t wl = w ? s16_di(w + finestra::Width) : 0;
    const int32_t wa = w ? s16_di(w + finestra::Height) : 0;
    int32_t gx = s16_di(g + gadget::LeftEdge), gy = s16_di(g + gadget::TopEdge);
    int32_t gl = s16_di(g + gadget::Width), ga = s16_di(g + gadget::Height);
    if (flag & gadget::GFLG_RELRIGHT) gx += wl - 1;
    if (flag & gadget::GFLG_RELBOTTOM) gy += wa - 1;
    if (flag & gadget::GFLG_RELWIDTH) gl += wl;
    if (flag & gadget::GFLG_RELHEIGHT) ga += wa;
    if (w && (m68k_read16(g + gadget::GadgetType) & gadget::GTYP_REQGADGET))
        if (const uint32_t r = m68k_read32(w + finestra::FirstRequest)) {
            gx += s16_di(r + requester::LeftEdge);
            gy += s16_di(r + requester::TopEdge);
        }
    *x = gx;
    *y = gy;
    *larghezza = gl;
    *altezza = ga;
}

uint32_t gadget_sotto(uint32_t w, int32_t x, int32_t y) {
    if (!w) return 0;
    uint32_t g = m68k_read32(w + finestra::FirstGadget);
    for (int32_t n = 0; g && n < MAX_LISTA; n++, g = m68k_read32(g + gadget::NextGadget)) {
        if (m68k_read16(g + gadget::Flags) & gadget::GFLG_DISABLED) continue;
        int32_t gx, gy, gl, ga;
        gadget_rettangolo(w, g, &gx, &gy, &gl, &ga);
        if (x >= gx && x < gx + gl && y >= gy && y < gy + ga) return g;
    }
    return 0;
}

// ---- Proportional gadgets ----

namespace {

// A proportional gadget's container and knob, window coordinates.
struct Manopola {
    int32_t cx, cy, cl, ca; // the container
    int32_t kx, ky, kl, ka; // the knob
};

Manopola manopola(uint32_t w, uint32_t g, uint32_t pi) {
    Manopola m;
    gadget_rettangolo(w, g, &m.cx, &m.cy, &m.cl, &m.ca);
    const uint32_t flag = m68k_read16(pi + propinfo::Flags);
    if (!(flag & propinfo::PROPBORDERLESS)) {
        m.cx += 2;
        m.cy += 2;
        m.cl -= 4;
        m.ca -= 4;
    }
    const int64_t corpo_o = m68k_read16(pi + propinfo::HorizBody);
    const int64_t corpo_v = m68k_read16(pi + propinfo::VertBody);
    m.kl = (flag & propinfo::FREEHORIZ) ? int32_t(m.cl * corpo_o / propinfo::MAXPOT) : m.cl;
    m.ka = (flag & propinfo::FREEVERT) ? int32_t(m.ca * corpo_v / propinfo::MAXPOT) : m.ca;
    if (m.kl < 4) m.kl = 4;
    if (m.ka < 3) m.ka = 3;
    if (m.kl > m.cl) m.kl = m.cl;
    if (m.ka > m.ca) m.ka = m.ca;
    m.kx = m.cx +
           int32_t(int64_t(m.cl - m.kl) * m68k_read16(pi + propinfo::HorizPot) / propinfo::MAXPOT);
    m.ky = m.cy +
           int32_t(int64_t(m.ca - m.ka) * m68k_read16(pi + propinfo::VertPot) / propinfo::MAXPOT);
    return m;
}

uint32_t entro_pot(int64_t v) {
    return v < 0 ? 0 : (v > propinfo::MAXPOT ? propinfo::MAXPOT : uint32_t(v));
}

void pieno(uint32_t rp, uint32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    m68k_write8(rp + rastport::FgPen, pen);
    os_rettangolo(rp, x0, y0, x1, y1);
}

} // namespace

void disegna_prop(uint32_t w, uint32_t g) {
    const uint32_t pi = m68k_read32(g + gadget::SpecialInfo);
    const uint32_t rp = w ? m68k_read32(w + finestra::RPort) : 0;
    if (!pi || !rp) return;
    const uint32_t fg = m68k_read8(rp + rastport::FgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    m68k_write8(rp + rastport::DrawMode, JAM2);
    const uint32_t flag = m68k_read16(pi + propinfo::Flags);
    if (!(flag & propinfo::PROPBORDERLESS)) {
        int32_t x, y, l, a;
        gadget_rettangolo(w, g, &x, &y, &l, &a);
        if (l > 0 && a > 0) {
            pieno(rp, 1, x, y, x + l - 1, y);
            pieno(rp, 1, x, y + a - 1, x + l - 1, y + a - 1);
            pieno(rp, 1, x, y, x, y + a - 1);
            pieno(rp, 1, x + l - 1, y, x + l - 1, y + a - 1);
        }
    }
    const Manopola m = manopola(w, g, pi);
    if (m.cl > 0 && m.ca > 0) pieno(rp, 0, m.cx, m.cy, m.cx + m.cl - 1, m.cy + m.ca - 1);
    const uint32_t resa = m68k_read32(g + gadget::GadgetRender);
    if ((flag & propinfo::AUTOKNOB) || !resa) {
        if (m.kl > 0 && m.ka > 0) pieno(rp, 1, m.kx, m.ky, m.kx + m.kl - 1, m.ky + m.ka - 1);
    } else {
        disegna_immagine(rp, resa, m.kx, m.ky);
    }
    const bool oriz = (flag & propinfo::FREEHORIZ) && m.kl < m.cl;
    const bool vert = (flag & propinfo::FREEVERT) && m.ka < m.ca;
    m68k_write16(pi + propinfo::CWidth, uint32_t(m.cl) & 0xFFFF);
    m68k_write16(pi + propinfo::CHeight, uint32_t(m.ca) & 0xFFFF);
    m68k_write16(pi + propinfo::HPotRes, oriz ? propinfo::MAXPOT / uint32_t(m.cl - m.kl) : 0);
    m68k_write16(pi + propinfo::VPotRes, vert ? propinfo::MAXPOT / uint32_t(m.ca - m.ka) : 0);
    m68k_write16(pi + propinfo::LeftBorder, uint32_t(m.cx) & 0xFFFF);
    m68k_write16(pi + propinfo::TopBorder, uint32_t(m.cy) & 0xFFFF);
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::DrawMode, modo);
}

void premi_prop(uint32_t w, uint32_t g, int32_t x, int32_t y) {
    const uint32_t pi = m68k_read32(g + gadget::SpecialInfo);
    if (!pi) return;
    m68k_write16(g + gadget::Flags, m68k_read16(g + gadget::Flags) | gadget::GFLG_SELECTED);
    const Manopola m = manopola(w, g, pi);
    const uint32_t flag = m68k_read16(pi + propinfo::Flags);
    if (x >= m.kx && x < m.kx + m.kl && y >= m.ky && y < m.ky + m.ka) {
        s_prop_trascina = true;
        s_prop_dx = x - m.kx;
        s_prop_dy = y - m.ky;
        m68k_write16(pi + propinfo::Flags, flag | propinfo::KNOBHIT);
    } else {
        // Beside the knob: one page, a body's worth, towards the pointer.
        auto pagina = [&](uint32_t pot, uint32_t corpo, bool prima) {
            int64_t passo = m68k_read16(pi + corpo);
            if (passo == 0) passo = 0x1000;
            const int64_t v = int64_t(m68k_read16(pi + pot)) + (prima ? -passo : passo);
            m68k_write16(pi + pot, entro_pot(v));
        };
        if ((flag & propinfo::FREEHORIZ) && (x < m.kx || x >= m.kx + m.kl))
            pagina(propinfo::HorizPot, propinfo::HorizBody, x < m.kx);
        if ((flag & propinfo::FREEVERT) && (y < m.ky || y >= m.ky + m.ka))
            pagina(propinfo::VertPot, propinfo::VertBody, y < m.ky);
    }
    disegna_prop(w, g);
}

void trascina_prop(uint32_t w, uint32_t g, int32_t x, int32_t y) {
    const uint32_t pi = m68k_read32(g + gadget::SpecialInfo);
    if (!s_prop_trascina || !pi) return;
    const Manopola m = manopola(w, g, pi);
    const uint32_t flag = m68k_read16(pi + propinfo::Flags);
    bool cambiato = false;
    auto segui = [&](uint32_t pot, int32_t posto, int32_t spazio) {
        const uint32_t v = entro_pot(int64_t(posto) * propinfo::MAXPOT / spazio);
        if (v != m68k_read16(pi + pot)) {
            m68k_write16(pi + pot, v);
            cambiato = true;
        }
    };
    if ((flag & propinfo::FREEHORIZ) && m.kl < m.cl)
        segui(propinfo::HorizPot, x - s_prop_dx - m.cx, m.cl - m.kl);
    if ((flag & propinfo::FREEVERT) && m.ka < m.ca)
        segui(propinfo::VertPot, y - s_prop_dy - m.cy, m.ca - m.ka);
    if (cambiato) disegna_prop(w, g);
}

void lascia_prop(uint32_t w, uint32_t g) {
    s_prop_trascina = false;
    const uint32_t pi = m68k_read32(g + gadget::SpecialInfo);
    if (!pi) return;
    m68k_write16(pi + propinfo::Flags,
                 m68k_read16(pi + propinfo::Flags) & ~uint32_t(propinfo::KNOBHIT));
    m68k_write16(g + gadget::Flags,
                 m68k_read16(g + gadget::Flags) & ~uint32_t(gadget::GFLG_SELECTED));
    disegna_prop(w, g);
}

// ---- String gadgets ----

// The field is filled and the text drawn over it from its left end: the
// text never scrolls (DispPos is not used), so a text wider than the
// gadget runs past it. The guest's pen position is kept.
void disegna_stringa(uint32_t w, uint32_t g, bool cursore) {
    const uint32_t si = m68k_read32(g + gadget::SpecialInfo);
    const uint32_t rp = w ? m68k_read32(w + finestra::RPort) : 0;
    if (!si || !rp) return;
    const uint32_t fg = m68k_read8(rp + rastport::FgPen), bg = m68k_read8(rp + rastport::BgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    const uint32_t cx = m68k_read16(rp + rastport::cp_x), cy = m68k_read16(rp + rastport::cp_y);
    const uint32_t font = m68k_read32(rp + rastport::Font);
    const int32_t car_l = font ? int32_t(m68k_read16(font + textfont::tf_XSize)) : 8;
    const int32_t car_a = font ? int32_t(m68k_read16(font + textfont::tf_YSize)) : 8;
    const int32_t base = font ? int32_t(m68k_read16(font + textfont::tf_Baseline)) : 6;
    int32_t x, y, l, a;
    gadget_rettangolo(w, g, &x, &y, &l, &a);
    const int32_t massimo = s16_di(si + stringinfo::MaxChars);
    int32_t campo_l = (massimo - 1 > 1 ? massimo - 1 : 1) * car_l;
    if (campo_l > l) campo_l = l;
    const int32_t campo_a = car_a < a ? car_a : a;
    m68k_write8(rp + rastport::DrawMode, JAM2);
    if (campo_l > 0 && campo_a > 0) pieno(rp, 0, x, y, x + campo_l - 1, y + campo_a - 1);
    const uint32_t buffer = m68k_read32(si + stringinfo::Buffer);
    const int32_t n = lunghezza(buffer, massimo);
    if (n > 0) {
        m68k_write8(rp + rastport::FgPen, 1);
        m68k_write8(rp + rastport::BgPen, 0);
        m68k_write16(rp + rastport::cp_x, uint32_t(x) & 0xFFFF);
        m68k_write16(rp + rastport::cp_y, uint32_t(y + base) & 0xFFFF);
        os_testo(rp, buffer, n);
    }
    if (cursore) {
        int32_t pos = s16_di(si + stringinfo::BufferPos);
        if (pos < 0) pos = 0;
        if (pos > n) pos = n;
        const int32_t px_ = x + os_lunghezza_testo(rp, buffer, pos);
        m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
        os_rettangolo(rp, px_, y, px_ + 7, y + car_a - 1);
    }
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::BgPen, bg);
    m68k_write8(rp + rastport::DrawMode, modo);
    m68k_write16(rp + rastport::cp_x, cx);
    m68k_write16(rp + rastport::cp_y, cy);
}

namespace {

// The decimal value of a text as LONGINT gadgets read it: leading blanks,
// an optional sign, then digits up to the first other character.
int32_t valore_decimale(const uint8_t *t) {
    while (*t == ' ')
        t++;
    bool meno = false;
    if (*t == '-' || *t == '+') meno = *t++ == '-';
    uint32_t v = 0;
    while (*t >= '0' && *t <= '9')
        v = v * 10 + uint32_t(*t++ - '0');
    return int32_t(meno ? 0u - v : v);
}

} // namespace

// The text is edited in a host copy and written back byte by byte, only
// where the buffer lies in RAM, and never past MaxChars bytes.
bool tasto_stringa(uint32_t w, uint32_t g, int32_t tasto) {
    const uint32_t si = m68k_read32(g + gadget::SpecialInfo);
    if (!si) return tasto == 13;
    const uint32_t buffer = m68k_read32(si + stringinfo::Buffer);
    const int32_t massimo = s16_di(si + stringinfo::MaxChars);
    if (!buffer || massimo <= 0) return tasto == 13;
    if (tasto == 13) return true;
    int32_t n = 0;
    while (n < massimo && (s_testo[n] = uint8_t(m68k_read8(buffer + uint32_t(n)))) != 0)
        n++;
    s_testo[n] = 0;
    int32_t pos = s16_di(si + stringinfo::BufferPos);
    if (pos < 0) pos = 0;
    if (pos > n) pos = n;
    bool cambiato = false;
    if (tasto == 8) {
        if (pos > 0) {
            memmove(s_testo + pos - 1, s_testo + pos, size_t(n - pos + 1));
            pos--;
            n--;
            cambiato = true;
        }
    } else if (tasto == 127) {
        if (pos < n) {
            memmove(s_testo + pos, s_testo + pos + 1, size_t(n - pos));
            n--;
            cambiato = true;
        }
    } else if (tasto == -1) {
        if (pos > 0) pos--;
    } else if (tasto == -2) {
        if (pos < n) pos++;
    } else if (tasto > 31 && tasto < 256 && n + 1 < massimo) {
        memmove(s_testo + pos + 1, s_testo + pos, size_t(n - pos + 1));
        s_testo[pos++] = uint8_t(tasto);
        n++;
        cambiato = true;
    }
    if (cambiato)
        for (int32_t i = 0; i <= n; i++)
            if (os_e_ram(buffer + uint32_t(i))) m68k_write8(buffer + uint32_t(i), s_testo[i]);
    m68k_write16(si + stringinfo::BufferPos, uint32_t(pos));
    m68k_write16(si + stringinfo::NumChars, uint32_t(n));
    if (m68k_read16(g + gadget::Activation) & gadget::GACT_LONGINT)
        m68k_write32(si + stringinfo::LongInt, uint32_t(valore_decimale(s_testo)));
    disegna_stringa(w, g, true);
    return false;
}

// ---- Drawing a run of gadgets ----

namespace {

void disegna_uno(uint32_t w, uint32_t rp, uint32_t g) {
    const uint32_t tipo = tipo_di(g);
    if (tipo == gadget::GTYP_PROPGADGET) {
        disegna_prop(w, g);
        return;
    }
    const uint32_t flag = m68k_read16(g + gadget::Flags);
    const bool stringa = tipo == gadget::GTYP_STRGADGET;
    if (stringa) {
        if (!m68k_read32(g + gadget::SpecialInfo)) return;
        disegna_stringa(w, g, g == s_gadget_attivo);
    }
    int32_t x, y, l, a;
    gadget_rettangolo(w, g, &x, &y, &l, &a);
    const uint32_t evidenza = flag & gadget::GFLG_GADGHIGHBITS;
    uint32_t resa = m68k_read32(g + gadget::GadgetRender);
    const uint32_t scelta = m68k_read32(g + gadget::SelectRender);
    if ((flag & gadget::GFLG_SELECTED) && evidenza == gadget::GADGHIMAGE && scelta) resa = scelta;
    if (resa) {
        if (flag & gadget::GFLG_GADGIMAGE)
            disegna_immagine(rp, resa, x, y);
        else
            disegna_bordo(rp, resa, x, y);
    }
    if (const uint32_t testo = m68k_read32(g + gadget::GadgetText)) stampa_itext(rp, testo, x, y);
    if ((flag & gadget::GFLG_SELECTED) && evidenza == gadget::GADGHCOMP && !stringa && l > 0 &&
        a > 0) {
        const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
        m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
        os_rettangolo(rp, x, y, x + l - 1, y + a - 1);
        m68k_write8(rp + rastport::DrawMode, modo);
    }
}

} // namespace

// The guest's pen position is kept: the intuition step redraws gadgets
// between the guest's own drawing calls.
void os_disegna_gadget(uint32_t w, uint32_t primo, int32_t quanti) {
    const uint32_t rp = w ? m68k_read32(w + finestra::RPort) : 0;
    if (!rp) return;
    // The whole run draws from one budget, however many gadgets it holds.
    const DisegnoLimitato lavoro("i gadget");
    const uint32_t cx = m68k_read16(rp + rastport::cp_x), cy = m68k_read16(rp + rastport::cp_y);
    uint32_t g = primo;
    for (int32_t n = 0; g && n < MAX_LISTA && (quanti < 0 || n < quanti);
         n++, g = m68k_read32(g + gadget::NextGadget))
        disegna_uno(w, rp, g);
    m68k_write16(rp + rastport::cp_x, cx);
    m68k_write16(rp + rastport::cp_y, cy);
}

// ---- Gadget lists ----

// AddGList (LVO -438): A0 window, A1 gadget, D0 position, D1 count (A2
// requester, ignored) -> D0 the position the run went to. The run is D1
// gadgets from A1, the whole chain when D1 as 16 bits is 0 or less; it
// goes before the gadget at the position, at the end when the position is
// negative as 16 bits or beyond the list. Nothing is drawn.
void i_addglist() {
    const uint32_t w = g_cpu.A[0], primo = g_cpu.A[1];
    const int32_t posto = s16(g_cpu.D[0]), quanti = s16(g_cpu.D[1]);
    uint32_t risultato = 0xFFFFFFFFu;
    if (w && primo) {
        uint32_t ultimo = primo;
        for (int32_t n = 1; n < MAX_LISTA && (quanti <= 0 || n < quanti); n++) {
            const uint32_t dopo = m68k_read32(ultimo + gadget::NextGadget);
            if (!dopo) break;
            ultimo = dopo;
        }
        uint32_t legame = w + finestra::FirstGadget;
        int32_t i = 0;
        while (i < MAX_LISTA && (posto < 0 || i < posto) && m68k_read32(legame)) {
            legame = m68k_read32(legame) + gadget::NextGadget;
            i++;
        }
        m68k_write32(ultimo + gadget::NextGadget, m68k_read32(legame));
        m68k_write32(legame, primo);
        risultato = uint32_t(i);
    }
    g_cpu.D[0] = risultato;
}

// AddGadget (LVO -42): A0 window, A1 gadget, D0 position -> D0 the
// position; AddGList of one gadget.
void i_addgadget() {
    g_cpu.D[1] = 1;
    i_addglist();
}

// RemoveGList (LVO -444): A0 window, A1 gadget, D0 count -> D0 the
// gadget's former position, -1 when it was not in the window's list. The
// run of D0 gadgets (the rest of the list when 0 or less) is unlinked and
// its chain ended with 0; the active gadget is forgotten when it is A1.
void i_removeglist() {
    const uint32_t w = g_cpu.A[0], primo = g_cpu.A[1];
    const int32_t quanti = int32_t(g_cpu.D[0]);
    uint32_t risultato = 0xFFFFFFFFu;
    if (w && primo) {
        uint32_t legame = w + finestra::FirstGadget;
        int32_t i = 0;
        while (i < MAX_LISTA && m68k_read32(legame) && m68k_read32(legame) != primo) {
            legame = m68k_read32(legame) + gadget::NextGadget;
            i++;
        }
        if (m68k_read32(legame) == primo) {
            uint32_t ultimo = primo;
            for (int32_t n = 1; n < MAX_LISTA && (quanti <= 0 || n < quanti); n++) {
                const uint32_t dopo = m68k_read32(ultimo + gadget::NextGadget);
                if (!dopo) break;
                ultimo = dopo;
            }
            m68k_write32(legame, m68k_read32(ultimo + gadget::NextGadget));
            m68k_write32(ultimo + gadget::NextGadget, 0);
            if (s_gadget_attivo == primo) s_gadget_attivo = s_gadget_finestra = 0;
            risultato = uint32_t(i);
        }
    }
    g_cpu.D[0] = risultato;
}

// RemoveGadget (LVO -228): A0 window, A1 gadget -> D0 the former position
// or -1; RemoveGList of one gadget.
void i_removegadget() {
    g_cpu.D[0] = 1;
    i_removeglist();
}

// RefreshGadgets (LVO -222): A0 gadget, A1 window (A2 requester): every
// gadget from A0 drawn.
void i_refreshgadgets() {
    os_disegna_gadget(g_cpu.A[1], g_cpu.A[0], -1);
}

// RefreshGList (LVO -432): A0 gadget, A1 window, D0 count (A2 requester):
// D0 gadgets from A0 drawn, all of them when D0 as 16 bits is 0 or less.
void i_refreshglist() {
    const int32_t quanti = s16(g_cpu.D[0]);
    os_disegna_gadget(g_cpu.A[1], g_cpu.A[0], quanti <= 0 ? -1 : quanti);
}

// OnGadget (LVO -186): A0 gadget, A1 window (A2 requester): enabled and
// drawn.
void i_ongadget() {
    const uint32_t g = g_cpu.A[0], w = g_cpu.A[1];
    if (!g) return;
    m68k_write16(g + gadget::Flags,
                 m68k_read16(g + gadget::Flags) & ~uint32_t(gadget::GFLG_DISABLED));
    os_disegna_gadget(w, g, 1);
}

// OffGadget (LVO -174): A0 gadget: disabled. Nothing is drawn: disabled
// gadgets are not ghosted here.
void i_offgadget() {
    const uint32_t g = g_cpu.A[0];
    if (!g) return;
    m68k_write16(g + gadget::Flags, m68k_read16(g + gadget::Flags) | gadget::GFLG_DISABLED);
}

// ModifyProp (LVO -156), NewModifyProp (LVO -468): A0 gadget, A1 window
// or 0 (A2 requester), D0 flags, D1 HorizPot, D2 VertPot, D3 HorizBody,
// D4 VertBody (D5 count of NewModifyProp, ignored). The low byte of the
// PropInfo's Flags comes from D0, its high byte (KNOBHIT) stays; drawn
// when there is a window.
void i_modifyprop() {
    const uint32_t g = g_cpu.A[0], w = g_cpu.A[1];
    const uint32_t pi = g ? m68k_read32(g + gadget::SpecialInfo) : 0;
    if (!pi) return;
    m68k_write16(pi + propinfo::Flags,
                 (m68k_read16(pi + propinfo::Flags) & 0xFF00) | (g_cpu.D[0] & 0xFF));
    m68k_write16(pi + propinfo::HorizPot, g_cpu.D[1] & 0xFFFF);
    m68k_write16(pi + propinfo::VertPot, g_cpu.D[2] & 0xFFFF);
    m68k_write16(pi + propinfo::HorizBody, g_cpu.D[3] & 0xFFFF);
    m68k_write16(pi + propinfo::VertBody, g_cpu.D[4] & 0xFFFF);
    if (w) os_disegna_gadget(w, g, 1);
}

// ActivateGadget (LVO -462): A0 gadget, A1 window (A2 requester) -> D0
// TRUE when a string gadget became the active gadget, drawn with its
// cursor; FALSE for any other gadget, or while a gadget of another kind is
// active. A string gadget that was active loses its cursor.
void i_activategadget() {
    const uint32_t g = g_cpu.A[0], w = g_cpu.A[1];
    uint32_t risultato = 0;
    const bool libero = !s_gadget_attivo || tipo_di(s_gadget_attivo) == gadget::GTYP_STRGADGET;
    if (g && w && tipo_di(g) == gadget::GTYP_STRGADGET && m68k_read32(g + gadget::SpecialInfo) &&
        libero) {
        const uint32_t vecchio = s_gadget_attivo, vecchia = s_gadget_finestra;
        s_gadget_attivo = g;
        s_gadget_finestra = w;
        if (vecchio && vecchio != g) disegna_stringa(vecchia, vecchio, false);
        disegna_stringa(w, g, true);
        risultato = 1;
    }
    g_cpu.D[0] = risultato;
}

// ---- Drawing vectors ----

// DrawBorder (LVO -108): A0 RastPort, A1 Border, D0, D1 offset (16 bits).
void i_drawborder() {
    disegna_bordo(g_cpu.A[0], g_cpu.A[1], s16(g_cpu.D[0]), s16(g_cpu.D[1]));
}

// DrawImage (LVO -114): A0 RastPort, A1 Image, D0, D1 offset (16 bits).
void i_drawimage() {
    disegna_immagine(g_cpu.A[0], g_cpu.A[1], s16(g_cpu.D[0]), s16(g_cpu.D[1]));
}

// PrintIText (LVO -216): A0 RastPort, A1 IntuiText, D0, D1 offset (32
// bits).
void i_printitext() {
    stampa_itext(g_cpu.A[0], g_cpu.A[1], int32_t(g_cpu.D[0]), int32_t(g_cpu.D[1]));
}

// IntuiTextLength (LVO -330): A0 IntuiText -> D0 its text's width in
// pixels, in the font its ITextFont names, Topaz 8 when that is none or
// not found. Only the first IntuiText of a chain is measured.
void i_intuitextlength() {
    const uint32_t t = g_cpu.A[0];
    uint32_t risultato = 0;
    if (!s_rp_misura) {
        s_rp_misura = os_alloca(rastport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        if (s_rp_misura) os_init_rastport(s_rp_misura);
    }
    if (t && s_rp_misura) {
        uint32_t font = os_apri_font(m68k_read32(t + itext::ITextFont));
        if (!font) font = os_topaz8();
        imposta_font(s_rp_misura, font);
        const uint32_t testo = m68k_read32(t + itext::IText);
        risultato = uint32_t(os_lunghezza_testo(s_rp_misura, testo, lunghezza(testo, MAX_TESTO)));
    }
    g_cpu.D[0] = risultato;
}

// ---- Requesters ----

// Request (LVO -240): A0 Requester, A1 window -> D0 TRUE. The requester is
// linked at the front of the window's list, its background filled (unless
// Flags bit 0) and its border and text drawn; its gadgets are only marked
// as requester gadgets: neither drawn nor added to the window, which is
// left to the guest.
void i_request() {
    const uint32_t r = g_cpu.A[0], w = g_cpu.A[1];
    if (!r || !w) {
        g_cpu.D[0] = 0;
        return;
    }
    m68k_write32(r + requester::OlderRequest, m68k_read32(w + finestra::FirstRequest));
    m68k_write32(w + finestra::FirstRequest, r);
    m68k_write16(w + finestra::ReqCount, uint32_t(s16_di(w + finestra::ReqCount) + 1) & 0xFFFF);
    m68k_write32(r + requester::RWindow, w);
    const int32_t x = s16_di(r + requester::LeftEdge), y = s16_di(r + requester::TopEdge);
    if (const uint32_t rp = m68k_read32(w + finestra::RPort)) {
        const DisegnoLimitato lavoro("Request");
        if (!(m68k_read16(r + requester::Flags) & requester::POINTREL)) {
            const uint32_t fg = m68k_read8(rp + rastport::FgPen);
            pieno(rp, m68k_read8(r + requester::BackFill), x, y,
                  x + s16_di(r + requester::Width) - 1, y + s16_di(r + requester::Height) - 1);
            m68k_write8(rp + rastport::FgPen, fg);
        }
        disegna_bordo(rp, m68k_read32(r + requester::ReqBorder), x, y);
        stampa_itext(rp, m68k_read32(r + requester::ReqText), x, y);
    }
    uint32_t g = m68k_read32(r + requester::ReqGadget);
    for (int32_t n = 0; g && n < MAX_LISTA; n++, g = m68k_read32(g + gadget::NextGadget))
        m68k_write16(g + gadget::GadgetType,
                     m68k_read16(g + gadget::GadgetType) | gadget::GTYP_REQGADGET);
    g_cpu.D[0] = 1;
}

// EndRequest (LVO -120): A0 Requester, A1 window. Unlinked from the
// window's list when it is there, and only then is ReqCount lowered (never
// below 0). Nothing is redrawn.
void i_endrequest() {
    const uint32_t r = g_cpu.A[0], w = g_cpu.A[1];
    if (!r || !w) return;
    uint32_t legame = w + finestra::FirstRequest;
    for (int32_t n = 0; n < MAX_LISTA && m68k_read32(legame); n++) {
        if (m68k_read32(legame) == r) {
            m68k_write32(legame, m68k_read32(r + requester::OlderRequest));
            const int32_t quanti = s16_di(w + finestra::ReqCount);
            if (quanti > 0) m68k_write16(w + finestra::ReqCount, uint32_t(quanti - 1));
            return;
        }
        legame = m68k_read32(legame) + requester::OlderRequest;
    }
}

// InitRequester (LVO -138): A0 Requester: its 112 bytes cleared, those in
// RAM only.
void i_initrequester() {
    const uint32_t r = g_cpu.A[0];
    if (!r) return;
    for (uint32_t i = 0; i < requester::DIM; i++)
        if (os_e_ram(r + i)) m68k_write8(r + i, 0);
}
