// Colour maps with 24-bit colours, user copper lists, hardware sprites and
// the display-mode answers of graphics.library.
#include "os/exec.h"
#include "os/graphics.h"
#include "os/strutture/colormap.h"
#include "os/strutture/gels.h"
#include "runtime/amiga_memoria.h"

uint32_t os_sprite[MAX_SPRITE];

namespace {

constexpr int32_t MEMF_RECORD = MEMF_PUBLIC | MEMF_CLEAR;
// Most records a LoadRGB32 table is read for.
constexpr int32_t MAX_RECORD_RGB32 = 64;
// The display mode every query answers: PAL monitor, high resolution,
// interlaced.
constexpr uint32_t MODO_PAL_HIRES_LACE = 0x29004;
// The AGA chip set.
constexpr uint32_t CHIP_AGA = 15;

inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

uint32_t mappa_di(uint32_t vp) {
    return vp ? m68k_read32(vp + viewport::ColorMap) : 0;
}

// The 8-bit top of three 32-bit components as $RRGGBB.
inline uint32_t rgb_da_32(uint32_t r, uint32_t g, uint32_t b) {
    return ((r >> 24) << 16) | ((g >> 24) << 8) | (b >> 24);
}

} // namespace

void os_sprite_azzera() {
    for (uint32_t &s : os_sprite)
        s = 0;
}

uint32_t os_colormap(int32_t n) {
    if (n < 0) n = 0;
    if (n > 0xFFFF) n = 0xFFFF;
    const uint32_t cm = os_alloca(colormap::DIM, MEMF_RECORD);
    if (!cm) return 0;
    const uint32_t dim = 2 * uint32_t(n) > 0 ? 2 * uint32_t(n) : 2;
    const uint32_t alti = os_alloca(dim, MEMF_RECORD);
    const uint32_t bassi = alti ? os_alloca(dim, MEMF_RECORD) : 0;
    if (!bassi) {
        if (alti) os_libera(alti, dim);
        os_libera(cm, colormap::DIM);
        return 0;
    }
    m68k_write8(cm + colormap::Type, colormap::COLORMAP_TYPE_V39);
    m68k_write16(cm + colormap::Count, uint32_t(n));
    m68k_write32(cm + colormap::ColorTable, alti);
    m68k_write32(cm + colormap::LowColorBits, bassi);
    return cm;
}

void os_cm_colore24(uint32_t cm, int32_t indice, uint32_t rgb) {
    if (!cm || indice < 0 || indice >= int32_t(m68k_read16(cm + colormap::Count))) return;
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const uint32_t alti = m68k_read32(cm + colormap::ColorTable);
    if (alti)
        m68k_write16(alti + 2 * uint32_t(indice), ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    const uint32_t bassi = m68k_read32(cm + colormap::LowColorBits);
    if (m68k_read8(cm + colormap::Type) > 1 && bassi)
        m68k_write16(bassi + 2 * uint32_t(indice), ((r & 15) << 8) | ((g & 15) << 4) | (b & 15));
}

uint32_t os_cm_rgb24(uint32_t cm, int32_t indice) {
    if (!cm || indice < 0 || indice >= int32_t(m68k_read16(cm + colormap::Count))) return 0;
    const uint32_t alti = m68k_read32(cm + colormap::ColorTable);
    const uint32_t bassi = m68k_read32(cm + colormap::LowColorBits);
    const uint32_t h = alti ? m68k_read16(alti + 2 * uint32_t(indice)) : 0;
    // Without low bits each high nibble is repeated, as a 12-bit colour is
    // widened.
    const uint32_t l = (m68k_read8(cm + colormap::Type) >= 2 && bassi)
                           ? m68k_read16(bassi + 2 * uint32_t(indice))
                           : h;
    uint32_t rgb = 0;
    for (int k = 2; k >= 0; k--)
        rgb = (rgb << 8) | (((h >> (4 * k)) & 15) << 4) | ((l >> (4 * k)) & 15);
    return rgb;
}

void colore12(uint32_t cm, int32_t indice, uint32_t rgb12) {
    const uint32_t r = (rgb12 >> 8) & 15, g = (rgb12 >> 4) & 15, b = rgb12 & 15;
    os_cm_colore24(cm, indice, (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11));
}

void os_loadrgb4(uint32_t vp, uint32_t tabella, int32_t n) {
    const uint32_t cm = mappa_di(vp);
    if (!cm || !tabella) return;
    const int32_t conta = int32_t(m68k_read16(cm + colormap::Count));
    if (n > conta) n = conta;
    for (int32_t i = 0; i < n; i++)
        colore12(cm, i, m68k_read16(tabella + 2 * uint32_t(i)));
}

void os_loadrgb32_cm(uint32_t cm, uint32_t tabella) {
    if (!tabella) return;
    uint32_t p = tabella;
    for (int32_t r = 0; r < MAX_RECORD_RGB32; r++) {
        const uint32_t n = m68k_read16(p), primo = m68k_read16(p + 2);
        if (n == 0) return;
        p += 4;
        for (uint32_t i = 0; i < n; i++, p += 12)
            os_cm_colore24(cm, int32_t(primo + i),
                           rgb_da_32(m68k_read32(p), m68k_read32(p + 4), m68k_read32(p + 8)));
    }
}

int32_t colore_vicino(uint32_t cm, uint32_t r, uint32_t g, uint32_t b, int32_t ultima) {
    int32_t n = cm ? int32_t(m68k_read16(cm + colormap::Count)) : 0;
    if (ultima >= 0 && ultima < n) n = ultima + 1;
    const int32_t rr = int32_t(r >> 24), gg = int32_t(g >> 24), bb = int32_t(b >> 24);
    int32_t migliore = 0;
    int64_t distanza_min = -1;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t c = os_cm_rgb24(cm, i);
        const int32_t dr = int32_t((c >> 16) & 0xFF) - rr, dg = int32_t((c >> 8) & 0xFF) - gg,
                      db = int32_t(c & 0xFF) - bb;
        const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
        if (distanza_min < 0 || d < distanza_min) {
            distanza_min = d;
            migliore = i;
        }
    }
    return migliore;
}

void copper_ins(uint32_t ucoplist, uint16_t codice, uint16_t primo, uint16_t secondo) {
    const uint32_t cl = ucoplist ? m68k_read32(ucoplist + ucoplist::CopList) : 0;
    if (!cl) return;
    const int32_t conta = s16(m68k_read16(cl + coplist::Count));
    if (conta < 0 || conta >= s16(m68k_read16(cl + coplist::MaxCount))) return;
    const uint32_t ins = m68k_read32(cl + coplist::CopIns) + uint32_t(conta) * copins::DIM;
    m68k_write16(ins + copins::OpCode, codice);
    m68k_write16(ins + copins::Primo, primo);
    m68k_write16(ins + copins::Secondo, secondo);
}

// LoadRGB4 (LVO -192): A0 ViewPort, A1 table of $RGB words, D0 count.
void gfx_loadrgb4() {
    const uint32_t vp = g_cpu.A[0], tabella = g_cpu.A[1];
    const int32_t n = s16(g_cpu.D[0]);
    os_loadrgb4(vp, tabella, n);
}

// InitVPort (LVO -204): A0 ViewPort; clears it.
void gfx_initvport() {
    const uint32_t vp = g_cpu.A[0];
    for (uint32_t i = 0; i < viewport::DIM; i++)
        m68k_write8(vp + i, 0);
}

// InitView (LVO -360): A1 View; clears it.
void gfx_initview() {
    const uint32_t v = g_cpu.A[1];
    for (uint32_t i = 0; i < view::DIM; i++)
        m68k_write8(v + i, 0);
}

// SetRGB4 (LVO -288): A0 ViewPort, D0 index, D1-D3 4-bit R, G, B.
void gfx_setrgb4() {
    const uint32_t vp = g_cpu.A[0];
    const int32_t indice = s16(g_cpu.D[0]);
    const uint32_t r = g_cpu.D[1] & 15, g = g_cpu.D[2] & 15, b = g_cpu.D[3] & 15;
    colore12(mappa_di(vp), indice, (r << 8) | (g << 4) | b);
}

// SetRGB4CM (LVO -630): A0 ColorMap, D0 index, D1-D3 4-bit R, G, B.
void gfx_setrgb4cm() {
    const uint32_t cm = g_cpu.A[0];
    const int32_t indice = s16(g_cpu.D[0]);
    const uint32_t r = g_cpu.D[1] & 15, g = g_cpu.D[2] & 15, b = g_cpu.D[3] & 15;
    colore12(cm, indice, (r << 8) | (g << 4) | b);
}

// CBump (LVO -366): A1 UCopList; the instruction just written counts.
void gfx_cbump() {
    const uint32_t ucl = g_cpu.A[1];
    const uint32_t cl = ucl ? m68k_read32(ucl + ucoplist::CopList) : 0;
    if (cl) m68k_write16(cl + coplist::Count, (m68k_read16(cl + coplist::Count) + 1) & 0xFFFF);
}

// CMove (LVO -372): A1 UCopList, D0 register, D1 value.
void gfx_cmove() {
    const uint32_t ucl = g_cpu.A[1];
    const uint16_t registro = uint16_t(g_cpu.D[0] & 0x1FE), valore = uint16_t(g_cpu.D[1]);
    copper_ins(ucl, copins::COPPER_MOVE, registro, valore);
}

// CWait (LVO -378): A1 UCopList, D0 line, D1 horizontal position.
void gfx_cwait() {
    const uint32_t ucl = g_cpu.A[1];
    copper_ins(ucl, copins::COPPER_WAIT, uint16_t(g_cpu.D[0]), uint16_t(g_cpu.D[1]));
}

// VBeamPos (LVO -384): -> D0 0; the beam is not modelled.
void gfx_vbeampos() {
    g_cpu.D[0] = 0;
}

// GetSprite (LVO -408): A0 SimpleSprite, D0 number (-1: any of 2-7) ->
// D0 the number claimed, or -1.
void gfx_getsprite() {
    const uint32_t sprite = g_cpu.A[0];
    int32_t numero = s16(g_cpu.D[0]);
    int32_t risultato = -1;
    if (numero < 0) {
        numero = -1;
        for (int32_t i = 2; i < MAX_SPRITE && numero < 0; i++)
            if (!os_sprite[i]) numero = i;
    }
    if (numero >= 0 && numero < MAX_SPRITE && !os_sprite[numero]) {
        os_sprite[numero] = sprite;
        m68k_write16(sprite + simplesprite::num, uint32_t(numero));
        risultato = numero;
    }
    g_cpu.D[0] = uint32_t(risultato);
}

// FreeSprite (LVO -414): D0 number.
void gfx_freesprite() {
    const int32_t numero = s16(g_cpu.D[0]);
    if (numero >= 0 && numero < MAX_SPRITE) os_sprite[numero] = 0;
}

// ChangeSprite (LVO -420): A0 ViewPort, A1 SimpleSprite, A2 image.
void gfx_changesprite() {
    const uint32_t sprite = g_cpu.A[1], immagine = g_cpu.A[2];
    m68k_write32(sprite + simplesprite::posctldata, immagine);
}

// MoveSprite (LVO -426): A0 ViewPort, A1 SimpleSprite, D0 x, D1 y.
void gfx_movesprite() {
    const uint32_t sprite = g_cpu.A[1];
    m68k_write16(sprite + simplesprite::x, g_cpu.D[0] & 0xFFFF);
    m68k_write16(sprite + simplesprite::y, g_cpu.D[1] & 0xFFFF);
}

// GetColorMap (LVO -570): D0 entries -> D0 ColorMap or 0.
void gfx_getcolormap() {
    const int32_t n = int32_t(g_cpu.D[0] & 0xFFFF);
    g_cpu.D[0] = os_colormap(n);
}

// GetRGB4 (LVO -582): A0 ColorMap, D0 index -> D0 $RGB of the high
// nibbles, or -1.
void gfx_getrgb4() {
    const uint32_t cm = g_cpu.A[0];
    const int32_t indice = s16(g_cpu.D[0]);
    uint32_t risultato = 0xFFFFFFFFu;
    if (cm && indice >= 0 && indice < int32_t(m68k_read16(cm + colormap::Count))) {
        const uint32_t alti = m68k_read32(cm + colormap::ColorTable);
        risultato = alti ? m68k_read16(alti + 2 * uint32_t(indice)) : 0;
    }
    g_cpu.D[0] = risultato;
}

// UCopperListInit (LVO -594): A0 UCopList, D0 n -> D0 the CopList, or 0
// when memory runs out.
void gfx_ucopperlistinit() {
    const uint32_t ucl = g_cpu.A[0];
    const uint32_t n = g_cpu.D[0] & 0x7FFF;
    uint32_t risultato = 0;
    const uint32_t cl = os_alloca(coplist::DIM, MEMF_RECORD);
    const uint32_t ins = cl ? os_alloca(n * copins::DIM + 12, MEMF_RECORD) : 0;
    if (cl && !ins) os_libera(cl, coplist::DIM);
    if (ins) {
        m68k_write32(cl + coplist::CopIns, ins);
        m68k_write32(cl + coplist::CopPtr, ins);
        m68k_write16(cl + coplist::MaxCount, n + 1);
        m68k_write32(ucl + ucoplist::FirstCopList, cl);
        m68k_write32(ucl + ucoplist::CopList, cl);
        risultato = cl;
    }
    g_cpu.D[0] = risultato;
}

// GetVPModeID (LVO -792), BestModeIDA (LVO -1050): -> D0 the one mode.
void gfx_getvpmodeid() {
    g_cpu.D[0] = MODO_PAL_HIRES_LACE;
}
void gfx_bestmodeida() {
    g_cpu.D[0] = MODO_PAL_HIRES_LACE;
}

// ModeNotAvailable (LVO -798): D0 mode -> D0 0, every mode is available.
void gfx_modenotavailable() {
    g_cpu.D[0] = 0;
}

// ObtainBestPenA (LVO -840): A0 ColorMap, D1-D3 32-bit R, G, B, A1 tags ->
// D0 the nearest pen of the whole map; no pen is reserved.
void gfx_obtainbestpena() {
    const uint32_t cm = g_cpu.A[0];
    g_cpu.D[0] = uint32_t(colore_vicino(cm, g_cpu.D[1], g_cpu.D[2], g_cpu.D[3], -1));
}

// SetRGB32 (LVO -852): A0 ViewPort, D0 index, D1-D3 32-bit R, G, B.
void gfx_setrgb32() {
    const uint32_t vp = g_cpu.A[0];
    const int32_t indice = int32_t(g_cpu.D[0]);
    os_cm_colore24(mappa_di(vp), indice, rgb_da_32(g_cpu.D[1], g_cpu.D[2], g_cpu.D[3]));
}

// SetRGB32CM (LVO -996): A0 ColorMap, D0 index, D1-D3 32-bit R, G, B.
void gfx_setrgb32cm() {
    const uint32_t cm = g_cpu.A[0];
    const int32_t indice = int32_t(g_cpu.D[0]);
    os_cm_colore24(cm, indice, rgb_da_32(g_cpu.D[1], g_cpu.D[2], g_cpu.D[3]));
}

// LoadRGB32 (LVO -882): A0 ViewPort, A1 table.
void gfx_loadrgb32() {
    const uint32_t vp = g_cpu.A[0], tabella = g_cpu.A[1];
    if (!vp || !tabella) return;
    os_loadrgb32_cm(mappa_di(vp), tabella);
}

// SetChipRev (LVO -888): D0 wanted -> D0 15, the AGA chip set.
void gfx_setchiprev() {
    g_cpu.D[0] = CHIP_AGA;
}

// GetRGB32 (LVO -900): A0 ColorMap, D0 first, D1 count, A1 table of three
// longs per colour, each component repeated into all four bytes.
void gfx_getrgb32() {
    const uint32_t cm = g_cpu.A[0], tabella = g_cpu.A[1];
    const uint32_t primo = g_cpu.D[0], n = g_cpu.D[1];
    if (!tabella) return;
    for (uint32_t i = 0; i < n && primo + i < 0x10000; i++) {
        const uint32_t c = os_cm_rgb24(cm, int32_t(primo + i));
        for (int k = 0; k < 3; k++)
            m68k_write32(tabella + 12 * i + 4 * uint32_t(k),
                         ((c >> (16 - 8 * k)) & 0xFF) * 0x01010101u);
    }
}

// ObtainPen (LVO -954): A0 ColorMap, D0 pen, D1-D3 32-bit R, G, B, D4
// flags -> D0 the pen, or -1 for a negative one. Pens are not reserved.
void gfx_obtainpen() {
    const uint32_t cm = g_cpu.A[0];
    const int32_t pen = int32_t(g_cpu.D[0]);
    const uint32_t flag = g_cpu.D[4];
    // PENF_NO_SETCOLOR: the pen keeps its colour.
    if (pen >= 0 && !(flag & 2))
        os_cm_colore24(cm, pen, rgb_da_32(g_cpu.D[1], g_cpu.D[2], g_cpu.D[3]));
    g_cpu.D[0] = pen < 0 ? 0xFFFFFFFFu : uint32_t(pen);
}

// FindColor (LVO -1008): A3 ColorMap, D1-D3 32-bit R, G, B, D4 last pen ->
// D0 the nearest pen up to it.
void gfx_findcolor() {
    const uint32_t cm = g_cpu.A[3];
    g_cpu.D[0] =
        uint32_t(colore_vicino(cm, g_cpu.D[1], g_cpu.D[2], g_cpu.D[3], int32_t(g_cpu.D[4])));
}
