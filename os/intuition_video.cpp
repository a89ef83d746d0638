// Display composition: the guest's screens, the open menu, the hardware
// sprites and the pointer turned into the 640 x 512 host frame. The host
// frame is a hires interlaced display: a lores screen pixel covers two host
// pixels side by side, a non-interlaced screen line two host lines.
// Nothing of the guest is changed but the private menu bitmap.
#include "os/intuition_video.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/gels.h"
#include "os/strutture/nodo.h"
#include "os/strutture/intuition.h"
#include "os/strutture/menu.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

// The spread table is stored eight pixels at a time as one host word.
static_assert(std::endian::native == std::endian::little,
              "the spread table needs a little-endian host");

namespace {

// IntuiText: FrontPen, the check mark's pen for a text item.
constexpr uint32_t ITEXT_FrontPen = 0; // u8

// Copper registers COLOR00-COLOR31.
constexpr uint32_t COLORE_PRIMO = 0x180, COLORE_ULTIMO = 0x1BF;

constexpr int32_t L = OS_VIDEO_LARGHEZZA, A = OS_VIDEO_ALTEZZA;
constexpr uint32_t NERO = 0xFF000000u;
// Columns of one bitmap row that can be converted.
constexpr int32_t MAX_COLONNE = 4096;
// Lines above a screen that is not the last that show its colour 0.
constexpr int32_t RIGHE_INTERVALLO = 6;
// The private menu bitmap: 8 planes of a 640 x 512 screen.
constexpr int32_t MENU_PIANI = 8;
constexpr uint32_t MENU_PIANO = 640 * 512 / 8;
// Links followed in a guest menu strip or item list: a chain that loops
// back on itself stops here.
constexpr int32_t MAX_CATENA = 256;
// Rows of a pointer image that are drawn.
constexpr int32_t MAX_RIGHE_PUNTATORE = 64;

// The built-in arrow: plane 0 and plane 1 of each row, leftmost pixel in
// bit 15.
constexpr int32_t RIGHE_FRECCIA = 11;
constexpr uint16_t s_freccia[RIGHE_FRECCIA][2] = {
    {0xC000, 0x4000}, {0x7000, 0xB000}, {0x3C00, 0x4C00}, {0x3F00, 0x4300},
    {0x1FC0, 0x20C0}, {0x1FC0, 0x2000}, {0x0F00, 0x1100}, {0x0D80, 0x1280},
    {0x04C0, 0x0940}, {0x0460, 0x08A0}, {0x0020, 0x0040},
};

// The frame, 0xAARRGGBB; pixels where nothing shows are 0xFF000000.
uint32_t s_video[L * A];
// The frame's height, which never changes.
constexpr int32_t s_video_alto = A;

// Spread table: byte k of entry b is 1 when bit 7 - k of b is set, so that
// one 64-bit OR per plane gives the colour numbers of eight pixels, the
// leftmost in the lowest byte. Built on first use (entry 255 is then not 0).
uint64_t largo[256];

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

inline uint16_t modi(uint32_t schermo) {
    return uint16_t(m68k_read16(schermo + schermo::ViewPort + viewport::Modes));
}

void costruisci_largo() {
    for (uint32_t b = 0; b < 256; b++) {
        uint64_t v = 0;
        for (uint32_t k = 0; k < 8; k++)
            if (b & (0x80u >> k)) v |= uint64_t(1) << (8 * k);
        largo[b] = v;
    }
}

// A plane byte read straight from guest RAM; anywhere else (the gap above
// the chip and fast zones, the hardware, past the high zone) the display
// fetches nothing and the byte is 0.
inline uint32_t byte_piano(uint64_t indirizzo) {
    return amiga_memoria_dettaglio::span_in_ram_largo(indirizzo, 1) ? g_amiga_mem[indirizzo] : 0;
}

inline uint32_t mezza_luce(uint32_t c) {
    return ((c >> 1) & 0x7F7F7Fu) | NERO;
}

void metti_mezza_luce(uint32_t *palette) {
    for (int32_t n = 32; n < 64; n++)
        palette[n] = mezza_luce(palette[n - 32]);
}

// The top host line of a screen: TopEdge counts interlaced lines.
inline int32_t alto_di(uint32_t schermo) {
    const int32_t t = s16(m68k_read16(schermo + schermo::TopEdge));
    return sch_lace(schermo) ? t : 2 * t;
}

// Writes one colour over the host pixels of a 2 x 2 block (or w x h),
// clipped to the frame.
inline void blocco(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colore) {
    for (int32_t dy = 0; dy < h; dy++) {
        const int32_t yy = y + dy;
        if (yy < 0 || yy >= A) continue;
        for (int32_t dx = 0; dx < w; dx++) {
            const int32_t xx = x + dx;
            if (xx >= 0 && xx < L) s_video[yy * L + xx] = colore;
        }
    }
}

// ---- Palettes and the user copper list ----

// The palette a screen starts every row with: its ColorMap's colours, 0
// beyond the ColorMap's Count, and the half-bright colours 32-63.
void palette_schermo(uint32_t schermo, uint32_t *palette, bool *ehb) {
    const uint32_t cm = m68k_read32(schermo + schermo::ViewPort + viewport::ColorMap);
    const int32_t conta = cm ? int32_t(m68k_read16(cm + colormap::Count)) : 0;
    for (int32_t n = 0; n < 256; n++)
        palette[n] = (n < conta ? os_cm_rgb24(cm, n) : 0) | NERO;
    *ehb = (modi(schermo) & schermo::EXTRA_HALFBRITE) ||
           (m68k_read8(schermo + schermo::BitMap + bitmap::Depth) == 6 && conta < 33);
    if (*ehb) metti_mezza_luce(palette);
}

// A screen's user copper list: its instructions and their number.
struct ListaCopper {
    uint32_t ins;
    int32_t n;
};

ListaCopper lista_copper(uint32_t schermo) {
    const uint32_t ucl = m68k_read32(schermo + schermo::ViewPort + viewport::UCopIns);
    const uint32_t cl = ucl ? m68k_read32(ucl + ucoplist::FirstCopList) : 0;
    if (!cl) return {0, 0};
    return {m68k_read32(cl + coplist::CopIns), int32_t(m68k_read16(cl + coplist::Count))};
}

// Walks the copper list from instruction *k for a screen row: MOVEs to the
// colour registers change the palette, a WAIT below the row ends the walk
// (and *k stays on it, so that a later row can go on from there). Returns
// whether a colour changed.
bool copper_passi(ListaCopper l, int32_t riga, int32_t *k, uint32_t *palette) {
    bool cambiata = false;
    for (; *k < l.n; ++*k) {
        const uint32_t a = l.ins + uint32_t(*k) * copins::DIM;
        const uint32_t primo = m68k_read16(a + copins::Primo);
        if (m68k_read16(a + copins::OpCode) == copins::COPPER_WAIT) {
            if (riga < s16(primo)) break;
            continue;
        }
        if (primo >= COLORE_PRIMO && primo <= COLORE_ULTIMO) {
            palette[(primo - COLORE_PRIMO) / 2] = argb(m68k_read16(a + copins::Secondo));
            cambiata = true;
        }
    }
    return cambiata;
}

// Applies a screen's user copper list to a palette for one screen row.
void copper_utente(uint32_t schermo, int32_t riga, uint32_t *palette) {
    int32_t k = 0;
    copper_passi(lista_copper(schermo), riga, &k, palette);
}

// ---- Rows ----

// What riga_schermo reads of a screen, read once per call: guest memory
// does not change while the frame is composed.
struct Geometria {
    int32_t bx, by; // RasInfo offsets
    int32_t bpr, rows, depth;
    int32_t passo;       // host pixels a screen pixel: 1 hires, 2 lores
    int32_t sinistra;    // LeftEdge - bx
    int32_t primo, fine; // the bitmap columns that can show
    int32_t ham;         // HAM data bits (4 or 6), 0 without HAM
    int32_t n_piani;     // planes taken: min(Depth, 8)
    uint32_t piani[8];
    ListaCopper copper;
};

Geometria geometria(uint32_t schermo) {
    Geometria g{};
    const uint32_t bm = bitmap_visibile(schermo, &g.bx, &g.by);
    g.bpr = int32_t(m68k_read16(bm + bitmap::BytesPerRow));
    g.rows = int32_t(m68k_read16(bm + bitmap::Rows));
    g.depth = int32_t(m68k_read8(bm + bitmap::Depth));
    g.n_piani = g.depth < 8 ? g.depth : 8;
    for (int32_t p = 0; p < g.n_piani; p++)
        g.piani[p] = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(p));
    const uint16_t m = modi(schermo);
    g.passo = (m & schermo::HIRES) ? 1 : 2;
    g.sinistra = s16(m68k_read16(schermo + schermo::LeftEdge)) - g.bx;
    if ((m & schermo::HAM) && (g.depth == 6 || g.depth == 8)) g.ham = g.depth - 2;
    g.primo = g.sinistra < 0 ? -g.sinistra : 0;
    int32_t fine = L / g.passo - g.sinistra;
    const int32_t larghezza = s16(m68k_read16(schermo + schermo::Width)) + g.bx;
    if (larghezza < fine) fine = larghezza;
    if (g.bpr * 8 < fine) fine = g.bpr * 8;
    if (MAX_COLONNE < fine) fine = MAX_COLONNE;
    g.fine = fine;
    g.copper = lista_copper(schermo);
    return g;
}

// The composition's state. Only the menu bitmap's allocation lasts from one
// call to the next; everything else is rebuilt by every call.
struct StatoVideo {
    // Each screen's palette and half-brite flag, by list position.
    uint32_t pal[MAX_SCHERMI][256];
    bool ehb[MAX_SCHERMI];
    // The screen's palette was computed in this call.
    bool pronta[MAX_SCHERMI];
    // Colour numbers of one bitmap row.
    alignas(8) uint8_t indice[MAX_COLONNE];
    // The private menu bitmap and its RastPort (guest), never freed.
    uint32_t menu_bm, menu_rp;
    // Size and depth of the menu bitmap as last drawn.
    int32_t menu_lar = 640, menu_alt = 256, menu_prof = 0;
    // What disegna_menu drew: the bar, then the open menu's item box.
    Rettangolo menu_rett[2];
    int32_t menu_n_rett;
    // Scratch of one call: each screen's geometry, read with its palette.
    Geometria geo[MAX_SCHERMI];
    // The palette of the rows of the screen being converted, with the
    // copper list applied. Rows come in increasing order, so the walk of
    // the list goes on from where the previous row stopped: every WAIT
    // passed for an earlier row is passed for this one too.
    int32_t cop_schermo; // list position, -1: none yet
    int32_t cop_riga, cop_k;
    uint32_t cop_pal[256];
};
StatoVideo s_v;

// The colour numbers of bitmap columns 8 x b0 up to 8 x b1 - 1 of one row
// into indice, N planes all inside guest memory: one spread-table OR per
// plane byte.
template <int N>
void converti(const uint8_t *const *righe, const int32_t *scarti, int32_t b0, int32_t b1,
              uint8_t *indice) {
    for (int32_t b = b0; b < b1; b++) {
        uint64_t v = 0;
        for (int j = 0; j < N; j++)
            v |= largo[righe[j][b]] << scarti[j];
        memcpy(indice + 8 * b, &v, 8);
    }
}

// The same for any planes, some of whose bytes may lie outside guest RAM
// (byte_piano: they count as 0).
void converti_lento(const uint64_t *basi, const int32_t *scarti, int32_t n, int32_t b0, int32_t b1,
                    uint8_t *indice) {
    for (int32_t b = b0; b < b1; b++) {
        uint64_t v = 0;
        for (int32_t j = 0; j < n; j++)
            v |= largo[byte_piano(basi[j] + uint64_t(b))] << scarti[j];
        memcpy(indice + 8 * b, &v, 8);
    }
}

// Converts one screen row into a 640-pixel host line with a palette.
void riga_schermo(const Geometria &g, int32_t riga, uint32_t *linea, const uint32_t *palette) {
    const uint32_t zero = palette[0];
    const int32_t r = riga + g.by;
    if (r < 0 || r >= g.rows || g.primo >= g.fine) {
        for (int32_t x = 0; x < L; x++)
            linea[x] = zero;
        return;
    }
    // The byte columns b with 8 b < fine, from the first one that shows.
    const int32_t b0 = g.primo >> 3, b1 = (g.fine + 7) >> 3;
    uint8_t *indice = s_v.indice;
    const uint8_t *righe[8];
    uint64_t basi[8];
    int32_t scarti[8];
    int32_t n = 0;
    bool dentro = true;
    for (int32_t p = 0; p < g.n_piani; p++) {
        if (!g.piani[p]) continue;
        basi[n] = uint64_t(g.piani[p]) + uint64_t(r) * uint64_t(g.bpr);
        scarti[n] = p;
        if (!amiga_memoria_dettaglio::span_in_ram_largo(basi[n], uint32_t(b1)))
            dentro = false;
        else
            righe[n] = g_amiga_mem + basi[n];
        n++;
    }
    if (!dentro) {
        converti_lento(basi, scarti, n, b0, b1, indice);
    } else {
        switch (n) {
        case 0:
            memset(indice + 8 * b0, 0, size_t(8 * (b1 - b0)));
            break;
        case 1:
            converti<1>(righe, scarti, b0, b1, indice);
            break;
        case 2:
            converti<2>(righe, scarti, b0, b1, indice);
            break;
        case 3:
            converti<3>(righe, scarti, b0, b1, indice);
            break;
        case 4:
            converti<4>(righe, scarti, b0, b1, indice);
            break;
        case 5:
            converti<5>(righe, scarti, b0, b1, indice);
            break;
        case 6:
            converti<6>(righe, scarti, b0, b1, indice);
            break;
        case 7:
            converti<7>(righe, scarti, b0, b1, indice);
            break;
        default:
            converti<8>(righe, scarti, b0, b1, indice);
            break;
        }
    }

    // Host column x shows bitmap column x / passo - sinistra.
    const int32_t x0 = (g.primo + g.sinistra) * g.passo, x1 = (g.fine + g.sinistra) * g.passo;
    for (int32_t x = 0; x < x0; x++)
        linea[x] = zero;
    for (int32_t x = x1; x < L; x++)
        linea[x] = zero;
    uint32_t *out = linea + x0;
    if (!g.ham) {
        if (g.passo == 1) {
            for (int32_t c = g.primo; c < g.fine; c++)
                *out++ = palette[indice[c]];
        } else {
            for (int32_t c = g.primo; c < g.fine; c++) {
                const uint32_t v = palette[indice[c]];
                out[0] = v;
                out[1] = v;
                out += 2;
            }
        }
        return;
    }
    // HAM: the held colour restarts from colour 0 on every line.
    const uint32_t dati = (1u << g.ham) - 1;
    uint32_t tenuto = zero;
    for (int32_t c = g.primo; c < g.fine; c++) {
        const uint32_t i = indice[c], d = i & dati;
        const uint32_t v = g.ham == 4 ? d * 17 : ((d << 2) | (d >> 4));
        switch (i >> g.ham) {
        case 0:
            tenuto = palette[d];
            break;
        case 1:
            tenuto = (tenuto & 0xFFFFFF00u) | v;
            break;
        case 2:
            tenuto = (tenuto & 0xFF00FFFFu) | (v << 16);
            break;
        default:
            tenuto = (tenuto & 0xFFFF00FFu) | (v << 8);
            break;
        }
        out[0] = tenuto;
        if (g.passo == 2) out[1] = tenuto;
        out += g.passo;
    }
}

// ---- The menu ----

// Allocates the private menu bitmap, its planes and its RastPort on first
// use. When any of them cannot be had, what was got is given back and the
// menu is not drawn this frame (the next frame tries again): nothing is
// ever drawn through a BitMap address of 0.
bool alloca_menu() {
    if (s_v.menu_bm) return true;
    const uint32_t bm = os_alloca(bitmap::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    uint32_t piani[MENU_PIANI] = {};
    uint32_t rp = 0;
    bool ok = bm != 0;
    for (int32_t p = 0; ok && p < MENU_PIANI; p++)
        ok = (piani[p] = os_alloca(MENU_PIANO, MEMF_CHIP | MEMF_CLEAR)) != 0;
    if (ok) ok = (rp = os_alloca(rastport::DIM, MEMF_PUBLIC | MEMF_CLEAR)) != 0;
    if (!ok) {
        for (uint32_t p : piani)
            if (p) os_libera(p, MENU_PIANO);
        if (bm) os_libera(bm, bitmap::DIM);
        return false;
    }
    for (int32_t p = 0; p < MENU_PIANI; p++)
        m68k_write32(bm + bitmap::Planes + 4 * uint32_t(p), piani[p]);
    s_v.menu_bm = bm;
    s_v.menu_rp = rp;
    return true;
}

// A guest string's length, at most 255 characters.
int32_t lunghezza(uint32_t s) {
    int32_t n = 0;
    while (n < 255 && m68k_read8(s + uint32_t(n)))
        n++;
    return n;
}

void scrivi_nome(char *buffer, size_t dimensione, uint32_t stringa) {
    if (stringa)
        os_leggi_stringa(stringa, buffer, dimensione);
    else
        snprintf(buffer, dimensione, "?");
}

// Every second pixel of a rectangle in a pen, one pixel further right on
// odd rows: the ghosting of disabled menus and items.
void retina(uint32_t rp, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t pen) {
    ContestoDisegno c;
    if (!ctx(rp, &c)) return;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0 + ((y - y0) & 1); x <= x1; x += 2)
            px(&c, x, y, pen);
}

// Inverts a rectangle with COMPLEMENT through a plane mask, then gives the
// RastPort its full mask back.
void inverti(uint32_t rp, uint8_t maschera, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    m68k_write8(rp + rastport::Mask, maschera);
    m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
    os_rettangolo(rp, x0, y0, x1, y1);
    m68k_write8(rp + rastport::Mask, 0xFF);
}

void linea(uint32_t rp, uint8_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    m68k_write8(rp + rastport::FgPen, pen);
    m68k_write8(rp + rastport::DrawMode, JAM1);
    os_linea(rp, x0, y0, x1, y1);
}

void pieno(uint32_t rp, uint8_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    m68k_write8(rp + rastport::FgPen, pen);
    m68k_write8(rp + rastport::DrawMode, JAM2);
    os_rettangolo(rp, x0, y0, x1, y1);
}

// The open menu's item box and its items.
void disegna_voci(uint32_t rp, uint32_t menu, int32_t barra, uint8_t testo, uint8_t sfondo,
                  uint8_t maschera) {
    const int32_t mx = s16(m68k_read16(menu + menu::LeftEdge));
    const bool menu_attivo = m68k_read16(menu + menu::Flags) & menu::MENUENABLED;
    const uint32_t prima = m68k_read32(menu + menu::FirstItem);
    if (!prima) return;
    int32_t x_min = 0, x_max = 0, y_max = 0, n = 0;
    for (uint32_t v = prima; v && n < MAX_CATENA; v = m68k_read32(v + voce::NextItem), n++) {
        const int32_t x = mx + s16(m68k_read16(v + voce::LeftEdge));
        const int32_t y = barra + s16(m68k_read16(v + voce::TopEdge));
        const int32_t xw = x + s16(m68k_read16(v + voce::Width));
        const int32_t yh = y + s16(m68k_read16(v + voce::Height));
        if (n == 0 || x < x_min) x_min = x;
        if (n == 0 || xw > x_max) x_max = xw;
        if (n == 0 || yh > y_max) y_max = yh;
    }
    const Rettangolo box = {x_min - 2, barra, x_max + 1, y_max + 1};
    pieno(rp, sfondo, box.x0, box.y0, box.x1, box.y1);
    linea(rp, testo, box.x0, box.y0, box.x0, box.y1);
    linea(rp, testo, box.x1, box.y0, box.x1, box.y1);
    linea(rp, testo, box.x0, box.y1, box.x1, box.y1);
    s_v.menu_rett[s_v.menu_n_rett++] = box;

    n = 0;
    for (uint32_t v = prima; v && n < MAX_CATENA; v = m68k_read32(v + voce::NextItem), n++) {
        const int32_t x = mx + s16(m68k_read16(v + voce::LeftEdge));
        const int32_t y = barra + s16(m68k_read16(v + voce::TopEdge));
        const int32_t w = s16(m68k_read16(v + voce::Width));
        const int32_t h = s16(m68k_read16(v + voce::Height));
        const uint16_t flag = uint16_t(m68k_read16(v + voce::Flags));
        const bool scelta = n == s_voce_sel && (flag & voce::ITEMENABLED);
        uint32_t figura = m68k_read32(v + voce::ItemFill);
        const uint32_t scelta_fill = m68k_read32(v + voce::SelectFill);
        if (scelta && (flag & voce::HIGHFLAGS) == voce::HIGHIMAGE && scelta_fill)
            figura = scelta_fill;
        if (figura) {
            if (flag & voce::ITEMTEXT)
                stampa_itext(rp, figura, x, y);
            else
                disegna_immagine(rp, figura, x, y);
        }
        if ((flag & voce::CHECKIT) && (flag & voce::CHECKED)) {
            const uint8_t pen = (flag & voce::ITEMTEXT) && figura
                                    ? uint8_t(m68k_read8(figura + ITEXT_FrontPen))
                                    : testo;
            linea(rp, pen, x + 1, y + 4, x + 3, y + 6);
            linea(rp, pen, x + 2, y + 4, x + 4, y + 6);
            linea(rp, pen, x + 3, y + 6, x + 8, y + 1);
        }
        if (scelta && menu_attivo) {
            if ((flag & voce::HIGHFLAGS) == voce::HIGHCOMP) {
                inverti(rp, maschera, x, y, x + w - 1, y + h - 1);
            } else if ((flag & voce::HIGHFLAGS) == voce::HIGHBOX) {
                inverti(rp, maschera, x, y, x + w - 1, y);
                inverti(rp, maschera, x, y + h - 1, x + w - 1, y + h - 1);
                inverti(rp, maschera, x, y + 1, x, y + h - 2);
                inverti(rp, maschera, x + w - 1, y + 1, x + w - 1, y + h - 2);
            }
        }
        if (!(flag & voce::ITEMENABLED)) retina(rp, x, y, x + w - 1, y + h - 1, sfondo);
    }
}

// Draws the menu bar and the open menu of the menu window into the private
// bitmap, fresh; false when nothing could be drawn.
bool disegna_menu(uint32_t schermo) {
    // Every item's text or Image draws from one budget.
    const DisegnoLimitato lavoro("il menu");
    s_v.menu_n_rett = 0;
    const uint32_t finestra = s_menu_finestra;
    int32_t lar = s16(m68k_read16(schermo + schermo::Width));
    int32_t alt = s16(m68k_read16(schermo + schermo::Height));
    if (lar > 640) lar = 640;
    if (alt > 512) alt = 512;
    if (lar < 1 || alt < 1 || !alloca_menu()) return false;
    const uint32_t bm_schermo = m68k_read32(schermo + schermo::RastPort + rastport::BitMap);
    int32_t prof = bm_schermo ? int32_t(m68k_read8(bm_schermo + bitmap::Depth)) : 0;
    if (prof < 1) prof = 1;
    if (prof > 8) prof = 8;
    const int32_t barra = int32_t(m68k_read8(schermo + schermo::BarHeight)) + 1;

    const uint32_t bm = s_v.menu_bm, rp = s_v.menu_rp;
    const int32_t bpr = ((lar + 15) >> 4) << 1;
    m68k_write16(bm + bitmap::BytesPerRow, uint32_t(bpr));
    m68k_write16(bm + bitmap::Rows, uint32_t(alt));
    m68k_write8(bm + bitmap::Depth, uint32_t(prof));
    s_v.menu_lar = lar;
    s_v.menu_alt = alt;
    s_v.menu_prof = prof;
    os_init_rastport(rp);
    m68k_write32(rp + rastport::BitMap, bm);

    const uint32_t ta = m68k_read32(schermo + schermo::Font);
    uint32_t font = ta ? os_apri_font(ta) : 0;
    if (!font) font = m68k_read32(schermo + schermo::RastPort + rastport::Font);
    // A screen without a font at all keeps the Topaz the RastPort starts
    // with, so that the names can still be drawn.
    if (font) imposta_font(rp, font);
    if (os_traccia) {
        char nome_font[64], nome_ta[64];
        scrivi_nome(nome_font, sizeof nome_font, font ? m68k_read32(font + nodo::ln_Name) : 0);
        scrivi_nome(nome_ta, sizeof nome_ta, ta ? m68k_read32(ta + textattr::ta_Name) : 0);
        amiga_diag("[intui]", "font dei menu %s/%u (Screen->Font $%06X %s/%u)\n", nome_font,
                   font ? unsigned(m68k_read16(font + textfont::tf_YSize)) : 0u, ta, nome_ta,
                   ta ? unsigned(m68k_read16(ta + textattr::ta_YSize)) : 0u);
    }

    // The planes are ours and lie in chip memory: cleared straight when
    // nothing watches them, else byte by byte through the accessor.
    const uint32_t n_byte = uint32_t(bpr) * uint32_t(alt);
    for (int32_t p = 0; p < prof; p++) {
        const uint32_t piano = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(p));
        if (amiga_memoria_dettaglio::span_diretto(piano, n_byte))
            memset(g_amiga_mem + piano, 0, n_byte);
        else if (amiga_memoria_dettaglio::span_in_ram(piano, n_byte))
            for (uint32_t i = 0; i < n_byte; i++)
                m68k_write8(piano + i, 0);
    }

    uint32_t detail = m68k_read8(schermo + schermo::DetailPen);
    uint32_t block = m68k_read8(schermo + schermo::BlockPen);
    uint8_t testo = uint8_t(detail == 255 ? 0 : detail);
    uint8_t sfondo = uint8_t(block == 255 ? 1 : block);
    int32_t rifinitura = -1;
    if (m68k_read32(finestra + finestra::Flags) & finestra::WFLG_NEWLOOKMENUS) {
        if (const PenneSchermo *pp = penne_di(schermo, false)) {
            testo = uint8_t(pp->penne[PENNA_BARDETAIL]);
            sfondo = uint8_t(pp->penne[PENNA_BARBLOCK]);
            rifinitura = pp->penne[PENNA_BARTRIM] & 0xFF;
        }
    }
    const uint8_t maschera = (testo ^ sfondo) ? uint8_t(testo ^ sfondo) : 0xFF;

    pieno(rp, sfondo, 0, 0, lar - 1, barra - 1);
    if (rifinitura >= 0) linea(rp, uint8_t(rifinitura), 0, barra - 1, lar - 1, barra - 1);
    s_v.menu_rett[s_v.menu_n_rett++] = {0, 0, lar - 1, barra - 1};

    const int32_t base = int32_t(m68k_read16(rp + rastport::TxBaseline)) + 1;
    int32_t n = 0;
    for (uint32_t m = m68k_read32(finestra + finestra::MenuStrip); m && n < MAX_CATENA;
         m = m68k_read32(m + menu::NextMenu), n++) {
        const int32_t x = s16(m68k_read16(m + menu::LeftEdge));
        const int32_t w = s16(m68k_read16(m + menu::Width));
        const uint32_t nome = m68k_read32(m + menu::MenuName);
        if (nome) {
            m68k_write8(rp + rastport::FgPen, testo);
            m68k_write8(rp + rastport::DrawMode, JAM1);
            m68k_write16(rp + rastport::cp_x, uint32_t(x + 4) & 0xFFFF);
            m68k_write16(rp + rastport::cp_y, uint32_t(base) & 0xFFFF);
            os_testo(rp, nome, lunghezza(nome));
        }
        if (!(m68k_read16(m + menu::Flags) & menu::MENUENABLED))
            retina(rp, x, 0, x + w - 1, barra - 2, sfondo);
        if (n == s_menu_sel) {
            inverti(rp, maschera, x, 0, x + w - 1, barra - 2);
            disegna_voci(rp, m, barra, testo, sfondo, maschera);
        }
    }
    return true;
}

// Copies the drawn parts of the menu bitmap over the frame, at the screen's
// top edge and frame column 0, in the screen's own colours (no copper, no
// half-brite).
void copia_menu(uint32_t schermo) {
    const uint32_t cm = m68k_read32(schermo + schermo::ViewPort + viewport::ColorMap);
    const int32_t conta = cm ? int32_t(m68k_read16(cm + colormap::Count)) : 0;
    uint32_t pal[256];
    for (int32_t n = 0; n < 256; n++)
        pal[n] = n < conta ? (os_cm_rgb24(cm, n) | NERO) : (n == 0 ? NERO : 0xFFFFFFFFu);
    const int32_t w = sch_hires(schermo) ? 1 : 2, h = sch_lace(schermo) ? 1 : 2;
    const int32_t alto = alto_di(schermo);
    const uint32_t bm = s_v.menu_bm;
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    uint32_t piani[8];
    for (int32_t p = 0; p < s_v.menu_prof; p++)
        piani[p] = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(p));
    for (int32_t k = 0; k < s_v.menu_n_rett; k++) {
        const Rettangolo &r = s_v.menu_rett[k];
        const int32_t y0 = r.y0 > 0 ? r.y0 : 0, x0 = r.x0 > 0 ? r.x0 : 0;
        const int32_t y1 = r.y1 < s_v.menu_alt ? r.y1 : s_v.menu_alt - 1;
        const int32_t x1 = r.x1 < s_v.menu_lar ? r.x1 : s_v.menu_lar - 1;
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++) {
                const uint64_t scarto = uint64_t(y) * bpr + uint64_t(x >> 3);
                const uint32_t bit = 0x80u >> (x & 7);
                uint32_t c = 0;
                for (int32_t p = 0; p < s_v.menu_prof; p++)
                    if (byte_piano(piani[p] + scarto) & bit) c |= 1u << p;
                blocco(x * w, alto + y * h, w, h, pal[c]);
            }
    }
}

// ---- Sprites and the pointer ----

void disegna_sprite() {
    const uint32_t davanti = screen_davanti();
    const uint32_t cm = davanti ? m68k_read32(davanti + schermo::ViewPort + viewport::ColorMap) : 0;
    const int32_t conta = cm ? int32_t(m68k_read16(cm + colormap::Count)) : 0;
    for (int32_t s = 0; s < MAX_SPRITE; s++) {
        const uint32_t ss = os_sprite[s];
        if (!ss) continue;
        const uint32_t dati = m68k_read32(ss + simplesprite::posctldata);
        const int32_t alto = int32_t(m68k_read16(ss + simplesprite::height));
        if (!dati || alto < 1 || alto > 256) continue;
        uint32_t colori[4] = {0, 0xFFFFFFFFu, 0xFFAAAAAAu, 0xFF555555u};
        if (conta >= 32)
            for (int32_t k = 1; k < 4; k++)
                colori[k] = os_cm_rgb24(cm, 16 + 4 * (s / 2) + k) | NERO;
        const int32_t x = s16(m68k_read16(ss + simplesprite::x));
        const int32_t y = s16(m68k_read16(ss + simplesprite::y));
        for (int32_t k = 0; k < alto; k++) {
            const uint32_t w0 = m68k_read16(dati + 4 + 4 * uint32_t(k));
            const uint32_t w1 = m68k_read16(dati + 6 + 4 * uint32_t(k));
            for (int32_t l = 0; l < 16; l++) {
                const uint32_t n = ((w0 >> (15 - l)) & 1) | (((w1 >> (15 - l)) & 1) << 1);
                if (n) blocco(x + 2 * l, y + 2 * k, 2, 2, colori[n]);
            }
        }
    }
}

void disegna_puntatore() {
    const uint32_t sotto = schermo_sotto_mouse();
    const uint32_t cm = sotto ? m68k_read32(sotto + schermo::ViewPort + viewport::ColorMap) : 0;
    uint32_t colori[4] = {0, 0xFFE04040u, 0xFF000000u, 0xFFEEDDCCu};
    if (cm && int32_t(m68k_read16(cm + colormap::Count)) >= 20)
        for (int32_t k = 1; k < 4; k++)
            colori[k] = os_cm_rgb24(cm, 16 + k) | NERO;
    int32_t righe = RIGHE_FRECCIA, dx = 0, dy = 0;
    if (s_puntatore) {
        righe = s_ptr_alto;
        dx = s_ptr_dx;
        dy = s_ptr_dy;
    }
    if (righe > MAX_RIGHE_PUNTATORE) righe = MAX_RIGHE_PUNTATORE;
    for (int32_t r = 0; r < righe; r++) {
        uint32_t w0, w1;
        if (s_puntatore) {
            w0 = m68k_read16(s_puntatore + 4 + 4 * uint32_t(r));
            w1 = m68k_read16(s_puntatore + 6 + 4 * uint32_t(r));
        } else {
            w0 = s_freccia[r][0];
            w1 = s_freccia[r][1];
        }
        for (int32_t c = 0; c < 16; c++) {
            const uint32_t n = ((w0 >> (15 - c)) & 1) | (((w1 >> (15 - c)) & 1) << 1);
            if (n) blocco(s_mx + 2 * (c + dx), s_my + 2 * (r + dy), 2, 2, colori[n]);
        }
    }
}

} // namespace

void os_video_azzera() {
    s_v = StatoVideo{};
}

const uint32_t *os_video(int *larghezza, int *altezza) {
    if (largo[255] == 0) costruisci_largo();
    for (bool &p : s_v.pronta)
        p = false;
    const int32_t n = s_n_schermi < MAX_SCHERMI ? (s_n_schermi > 0 ? s_n_schermi : 0) : MAX_SCHERMI;
    int32_t alto[MAX_SCHERMI];
    for (int32_t i = 0; i < n; i++)
        alto[i] = alto_di(s_schermi[i]);
    Geometria *geo = s_v.geo;
    s_v.cop_schermo = -1;
    // The row converted last: its screen, its row and the frame line that
    // holds it, so that the second line of a non-interlaced row is a copy.
    int32_t schermo_cache = -1, riga_cache = -1, y_cache = -1;

    for (int32_t y = 0; y < A; y++) {
        uint32_t *linea = s_video + y * L;
        int32_t i = 0;
        bool intervallo = false;
        for (; i < n; i++) {
            if (y >= alto[i]) break;
            if (i < n - 1 && alto[i] > 0 && y >= alto[i] - RIGHE_INTERVALLO) {
                intervallo = true;
                break;
            }
        }
        if (i == n) {
            for (int32_t x = 0; x < L; x++)
                linea[x] = NERO;
            continue;
        }
        const uint32_t s = s_schermi[i];
        if (!s_v.pronta[i]) {
            palette_schermo(s, s_v.pal[i], &s_v.ehb[i]);
            s_v.pronta[i] = true;
            geo[i] = geometria(s);
        }
        const Geometria &g = geo[i];
        if (intervallo) {
            uint32_t c0 = s_v.pal[i][0];
            if (g.copper.n > 0) {
                uint32_t copia[256];
                memcpy(copia, s_v.pal[i], sizeof copia);
                copper_utente(s, 0, copia);
                c0 = copia[0];
            }
            for (int32_t x = 0; x < L; x++)
                linea[x] = c0;
            schermo_cache = -1;
            continue;
        }
        const int32_t riga = (y - alto[i]) / (sch_lace(s) ? 1 : 2);
        if (i == schermo_cache && riga == riga_cache) {
            memcpy(linea, s_video + y_cache * L, L * sizeof(uint32_t));
            continue;
        }
        const uint32_t *palette = s_v.pal[i];
        if (g.copper.n > 0) {
            if (s_v.cop_schermo != i || riga < s_v.cop_riga) {
                memcpy(s_v.cop_pal, s_v.pal[i], sizeof s_v.cop_pal);
                s_v.cop_schermo = i;
                s_v.cop_k = 0;
            }
            s_v.cop_riga = riga;
            // Copper MOVEs reach colours 0-31 only; the half-bright ones
            // follow them.
            if (copper_passi(g.copper, riga, &s_v.cop_k, s_v.cop_pal) && s_v.ehb[i])
                metti_mezza_luce(s_v.cop_pal);
            palette = s_v.cop_pal;
        }
        riga_schermo(g, riga, linea, palette);
        schermo_cache = i;
        riga_cache = riga;
        y_cache = y;
    }

    if (s_menu_aperto && s_menu_finestra) {
        const uint32_t schermo = m68k_read32(s_menu_finestra + finestra::WScreen);
        if (schermo && disegna_menu(schermo)) copia_menu(schermo);
    }
    disegna_sprite();
    disegna_puntatore();
    if (larghezza) *larghezza = L;
    if (altezza) *altezza = s_video_alto;
    return s_video;
}

int os_video_righe_vere() {
    const uint32_t s = screen_davanti();
    return s && sch_lace(s) ? 512 : 256;
}

uint32_t screen_davanti() {
    return s_n_schermi > 0 ? s_schermi[0] : 0;
}

bool sch_lace(uint32_t schermo) {
    return (modi(schermo) & schermo::LACE) != 0;
}

bool sch_hires(uint32_t schermo) {
    return (modi(schermo) & schermo::HIRES) != 0;
}

uint32_t schermo_sotto_mouse() {
    for (int32_t i = 0; i < s_n_schermi && i < MAX_SCHERMI; i++) {
        const uint32_t s = s_schermi[i];
        if (alto_di(s) <= s_my) return s;
    }
    return 0;
}

uint32_t bitmap_visibile(uint32_t schermo, int32_t *ox, int32_t *oy) {
    const uint32_t ri = m68k_read32(schermo + schermo::ViewPort + viewport::RasInfo);
    int32_t x = 0, y = 0;
    uint32_t bm = 0;
    if (ri) {
        bm = m68k_read32(ri + rasinfo::BitMap);
        x = s16(m68k_read16(ri + rasinfo::RxOffset));
        y = s16(m68k_read16(ri + rasinfo::RyOffset));
    }
    if (ox) *ox = x;
    if (oy) *oy = y;
    return bm ? bm : schermo + schermo::BitMap;
}

uint32_t argb(uint32_t rgb12) {
    const uint32_t r = (rgb12 >> 8) & 0xF, g = (rgb12 >> 4) & 0xF, b = rgb12 & 0xF;
    return NERO | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}
