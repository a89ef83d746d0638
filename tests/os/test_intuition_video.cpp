// The display composition as pictures: guest screens built by hand are
// composed and the returned frame is checked at named pixels and, whole,
// against a slow per-pixel composer written here from the composition's
// rules (no spread table, no row cache, the copper list walked afresh for
// every row).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/intuition_video.h"
#include "os/librerie.h"
#include "os/strutture/gels.h"
#include "os/strutture/intuition.h"
#include "os/strutture/menu.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/os_da_capo.h"
#include "tests/os/schermi_prova.h"

namespace {

using namespace schermi_prova;

// Every picture is checked on this fixed host grid. A hires column or an interlaced row takes one
// host pixel, a lores column or a non-interlaced row takes two, so a 320x256 lores screen fills it
// exactly.
constexpr int L = 640, A = 512;

// A 12-bit colour widened as the hardware does.
uint32_t a12(uint32_t rgb12) {
    // Multiplying a nibble by 0x11 repeats it in both halves of the byte, so 0x123 becomes
    // 0xFF112233 and 0xF reaches the full 0xFF.
    const uint32_t r = (rgb12 >> 8) & 15, g = (rgb12 >> 4) & 15, b = rgb12 & 15;
    return 0xFF000000u | (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
}
// The test palette: colour n of every screen, distinct for n < 256.
uint32_t tinta(int n) {
    // The multiplier is odd, so no two values of n below 4096 give the same result after the
    // 12-bit mask. For n = 3 it is 0x39F + 0x246 = 0x5E5, which colore widens to 0xFF55EE55.
    return uint32_t(n * 0x135 + 0x246) & 0xFFF;
}
uint32_t colore(int n) {
    return a12(tinta(n));
}
uint32_t mezzo(uint32_t c) {
    // One shift halves all three channels at once; the mask drops the low bit each channel pushes
    // into the top of the one below. 0xFF00FF00 becomes 0xFF007F00; without the mask, blue would
    // read 0x80.
    return ((c >> 1) & 0x7F7F7Fu) | 0xFF000000u;
}
void colora(const Schermo &sc, int n) {
    for (int i = 0; i < n; i++)
        colore12(sc.cm, i, tinta(i));
}

int s16(uint32_t v) {
    // Edges, offsets and sprite positions are signed words in guest memory, while the read gives
    // an unsigned value. The cast makes 0xFFFB read as -5 instead of 65531.
    return int16_t(uint16_t(v));
}

// ---- The reference composer ----

bool lace(uint32_t s) {
    return m68k_read16(s + VP_Modes) & LACE;
}
int top(uint32_t s) {
    return s16(m68k_read16(s + S_TopEdge)) * (lace(s) ? 1 : 2);
}

// The palette of one screen row: ColorMap, half-brite, copper walked from
// its first instruction, half-brite again.
std::vector<uint32_t> palette_riga(uint32_t s, int riga) {
    // There are always 256 entries, so a colour number built from at most eight planes can index
    // the result without a range check.
    std::vector<uint32_t> p(256);
    const uint32_t cm = m68k_read32(s + VP_ColorMap);
    // A screen without a ColorMap counts as having no colours, and entries past the map's count
    // are opaque black.
    const int conta = cm ? int(m68k_read16(cm + colormap::Count)) : 0;
    for (int n = 0; n < 256; n++)
        p[n] = 0xFF000000u | (n < conta ? os_cm_rgb24(cm, n) : 0);
    // Half-brite comes from the mode flag, or is implied by six planes with a map of 32 colours or
    // fewer. A 64-colour map on six planes therefore keeps its own entries 32 to 63. A HAM6 screen
    // with a small map also passes this test, but it looks up only entries 0 to 15, so its picture
    // is unaffected.
    const bool ehb = (m68k_read16(s + VP_Modes) & EHB) ||
                     (m68k_read8(s + S_BitMap + bitmap::Depth) == 6 && conta < 33);
    // Either pointer may be null, and then the ColorMap colours stand for the whole screen.
    const uint32_t ucl = m68k_read32(s + VP_UCopIns);
    const uint32_t cl = ucl ? m68k_read32(ucl + ucoplist::FirstCopList) : 0;
    if (cl) {
        const uint32_t ins = m68k_read32(cl + coplist::CopIns);
        const int n = int(m68k_read16(cl + coplist::Count));
        for (int k = 0; k < n; k++) {
            // Each instruction takes six bytes: an opcode word followed by two operand words.
            const uint32_t a = ins + 6 * uint32_t(k);
            const uint32_t op = m68k_read16(a), d = m68k_read16(a + 2), v = m68k_read16(a + 4);
            if (op == 1) {
                // The first WAIT for a row below this one ends the walk, and nothing after it
                // applies. A later WAIT for an earlier row holds nothing back: after wait(3), a
                // wait(1) is passed as soon as row 3 is reached.
                if (riga < s16(d)) break;
            } else if (d >= 0x180 && d <= 0x1BF) {
                // The registers are two bytes apart, so 0x182 is colour 1 and 0x1BE is colour 31.
                // The copper can thus change only the first 32 entries, and moves to other
                // registers are ignored.
                p[(d - 0x180) / 2] = a12(v);
            }
        }
    }
    // This must come after the copper walk so that the dim half follows the copper's changes: when
    // colour 1 becomes 0x0F0, colour 33 becomes 0xFF007F00 on the same rows.
    if (ehb)
        for (int n = 32; n < 64; n++)
            p[n] = mezzo(p[n - 32]);
    return p;
}

// The colour number of bitmap pixel (x, y), bit by bit.
uint32_t numero(uint32_t bm, int x, int y) {
    // The caller has already checked x and y against the bitmap's size, so neither is negative
    // here and only the plane addresses still need checking.
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    const int prof = m68k_read8(bm + bitmap::Depth);
    uint32_t n = 0;
    for (int p = 0; p < prof && p < 8; p++) {
        const uint32_t pl = piano(bm, p);
        // A missing plane contributes a 0 bit, and the planes above it keep their own bit
        // positions.
        if (!pl) continue;
        // The sum is made in 64 bits so that a plane near the top of the address space cannot wrap
        // round to low memory. Each byte is tested separately, so a plane that leaves RAM partway
        // still shows the part that lies inside.
        const uint64_t a = uint64_t(pl) + uint64_t(y) * bpr + uint64_t(x / 8);
        if (a < 0x100000000ull && amiga_memoria_dettaglio::span_in_ram(uint32_t(a), 1) &&
            ((g_amiga_mem[a] >> (7 - x % 8)) & 1))
            n |= 1u << p;
    }
    return n;
}

// One host line of a screen row.
void linea_riferimento(uint32_t s, int riga, uint32_t *out) {
    // The palette is rebuilt for every host line, because the copper may have changed it since the
    // row above.
    const std::vector<uint32_t> p = palette_riga(s, riga);
    uint32_t bm = 0;
    int bx = 0, by = 0;
    const uint32_t ri = m68k_read32(s + VP_RasInfo);
    if (ri) {
        bm = m68k_read32(ri + RI_BitMap);
        bx = s16(m68k_read16(ri + RI_RxOffset));
        by = s16(m68k_read16(ri + RI_RyOffset));
    }
    // The RasInfo's bitmap wins when there is one; otherwise the BitMap embedded in the Screen is
    // used, with zero offsets if there is no RasInfo at all.
    if (!bm) bm = s + S_BitMap;
    const int bpr = m68k_read16(bm + bitmap::BytesPerRow), rows = m68k_read16(bm + bitmap::Rows);
    const int prof = m68k_read8(bm + bitmap::Depth);
    const uint16_t modi = uint16_t(m68k_read16(s + VP_Modes));
    // This is the number of host columns taken by one screen pixel.
    const int passo = (modi & HIRES) ? 1 : 2;
    // This is the screen column where bitmap column 0 lands. With LeftEdge 10 and RxOffset 4 it is
    // 6, so in lores bitmap column 0 appears at host column 12.
    const int sinistra = s16(m68k_read16(s + S_LeftEdge)) - bx;
    const int larghezza = s16(m68k_read16(s + S_Width));
    const bool ham = (modi & HAM) && (prof == 6 || prof == 8);
    const int r = riga + by;
    // The held colour starts again from colour 0 on each line, so a HAM line never depends on the
    // one above.
    uint32_t tenuto = p[0];
    for (int x = 0; x < L; x++) {
        const int c = x / passo - sinistra;
        uint32_t v = p[0];
        // The right limit moves with the scroll: with Width 300 and RxOffset 8, bitmap column 307
        // is the last one shown. A row outside the bitmap, such as one below a short screen or
        // before a negative offset, shows colour 0 all along.
        const bool mostra =
            c >= 0 && c < larghezza + bx && c < bpr * 8 && c < 4096 && r >= 0 && r < rows;
        if (mostra) {
            const uint32_t n = numero(bm, c, r);
            if (!ham) {
                v = p[n];
            } else {
                // In lores the second host column of a pixel just repeats the held colour.
                if (x % passo == 0) {
                    // The top two bits of the number choose the action and the rest are the data:
                    // four bits in HAM6, six in HAM8.
                    const int bits = prof - 2;
                    const uint32_t d = n & ((1u << bits) - 1), k = n >> bits;
                    // Data is widened to eight bits so that its largest value reaches 0xFF. In
                    // HAM6, 3 becomes 0x33; in HAM8, 15 becomes 0x3C, 1 becomes 0x04 and 63
                    // becomes 0xFF.
                    const uint32_t b = bits == 4 ? d * 17 : ((d << 2) | (d >> 4));
                    // Action 0 loads a palette colour; 1, 2 and 3 replace only blue, red or green
                    // and keep the other two channels of the pixel to the left.
                    if (k == 0) tenuto = p[d];
                    if (k == 1) tenuto = (tenuto & 0xFFFFFF00u) | b;
                    if (k == 2) tenuto = (tenuto & 0xFF00FFFFu) | b << 16;
                    if (k == 3) tenuto = (tenuto & 0xFFFF00FFu) | b << 8;
                }
                v = tenuto;
            }
        }
        out[x] = v;
    }
}

void punto(std::vector<uint32_t> &f, int x, int y, uint32_t c) {
    // Sprites and the pointer may hang over any edge of the frame, so clipping is done here for
    // each host pixel.
    if (x >= 0 && x < L && y >= 0 && y < A) f[size_t(y) * L + size_t(x)] = c;
}

// The whole frame without the menu.
std::vector<uint32_t> riferimento() {
    std::vector<uint32_t> f(size_t(L) * A, 0xFF000000u);
    for (int y = 0; y < A; y++) {
        // Screens are listed front to back, and the first one that claims the line gets all of it.
        // A line that no screen claims keeps the black of the initial fill.
        for (int i = 0; i < s_n_schermi; i++) {
            const uint32_t s = s_schermi[i];
            const int t = top(s);
            if (y >= t) {
                // A screen runs from its top down to the bottom of the frame, even when its bitmap
                // is shorter; linea_riferimento fills the rows beyond the bitmap with colour 0.
                linea_riferimento(s, (y - t) / (lace(s) ? 1 : 2), &f[size_t(y) * L]);
                break;
            }
            if (i < s_n_schermi - 1 && t > 0 && y >= t - 6) {
                // The gap takes colour 0 as it stands on row 0, so copper moves placed before the
                // first WAIT above row 0 affect it too.
                const uint32_t c0 = palette_riga(s, 0)[0];
                for (int x = 0; x < L; x++)
                    f[size_t(y) * L + size_t(x)] = c0;
                break;
            }
        }
    }
    // Sprites take their colours from the front screen's ColorMap as it stands, without the
    // copper's changes, whichever screen they lie over.
    const uint32_t davanti = s_n_schermi ? s_schermi[0] : 0;
    const uint32_t cmd = davanti ? m68k_read32(davanti + VP_ColorMap) : 0;
    // Sprites are painted in rising order, so where two overlap the higher number covers the
    // lower.
    for (int sp = 0; sp < 8; sp++) {
        const uint32_t ss = os_sprite[sp];
        if (!ss) continue;
        const uint32_t dati = m68k_read32(ss + simplesprite::posctldata);
        const int h = m68k_read16(ss + simplesprite::height);
        // A sprite with no image data, or with a height outside 1 to 256, is skipped whole.
        if (!dati || h < 1 || h > 256) continue;
        const int x = s16(m68k_read16(ss + simplesprite::x)),
                  y = s16(m68k_read16(ss + simplesprite::y));
        for (int k = 0; k < h; k++)
            for (int l = 0; l < 16; l++) {
                // The image starts with four bytes that are not pixels, then has two words per
                // row. The first word gives the low bit of the colour and the second the high bit,
                // leftmost pixel in bit 15; 0 is transparent.
                const int n = ((m68k_read16(dati + 4 + 4 * uint32_t(k)) >> (15 - l)) & 1) +
                              2 * ((m68k_read16(dati + 6 + 4 * uint32_t(k)) >> (15 - l)) & 1);
                if (!n) continue;
                // Two neighbouring sprites share four colours: sprites 2 and 3 use entries 20 to
                // 23, so sprite 3 with n = 1 shows colour 21. A map with fewer than 32 entries
                // gives the three fixed colours instead.
                const uint32_t c = cmd && m68k_read16(cmd + colormap::Count) >= 32
                                       ? 0xFF000000u | os_cm_rgb24(cmd, 16 + 4 * (sp / 2) + n)
                                       : (n == 1   ? 0xFFFFFFFFu
                                          : n == 2 ? 0xFFAAAAAAu
                                                   : 0xFF555555u);
                // The position is in host pixels, but each image pixel covers a 2x2 host block
                // whatever the mode of the screen underneath.
                for (int d = 0; d < 4; d++)
                    punto(f, x + 2 * l + d % 2, y + 2 * k + d / 2, c);
            }
    }
    // The pointer takes its colours from the frontmost screen whose top is at or above the
    // pointer's line, which need not be the front screen. With no such screen the fixed colours
    // are used.
    uint32_t sotto = 0;
    for (int i = 0; i < s_n_schermi && !sotto; i++)
        if (top(s_schermi[i]) <= s_my) sotto = s_schermi[i];
    const uint32_t cms = sotto ? m68k_read32(sotto + VP_ColorMap) : 0;
    static const uint16_t freccia[11][2] = {{0xC000, 0x4000}, {0x7000, 0xB000}, {0x3C00, 0x4C00},
                                            {0x3F00, 0x4300}, {0x1FC0, 0x20C0}, {0x1FC0, 0x2000},
                                            {0x0F00, 0x1100}, {0x0D80, 0x1280}, {0x04C0, 0x0940},
                                            {0x0460, 0x08A0}, {0x0020, 0x0040}};
    // A pointer image set by the program is cut to 64 rows; the built-in arrow has 11.
    const int righe = s_puntatore ? std::min(s_ptr_alto, 64) : 11;
    for (int r = 0; r < righe; r++)
        for (int c = 0; c < 16; c++) {
            const uint32_t w0 =
                s_puntatore ? m68k_read16(s_puntatore + 4 + 4 * uint32_t(r)) : freccia[r][0];
            const uint32_t w1 =
                s_puntatore ? m68k_read16(s_puntatore + 6 + 4 * uint32_t(r)) : freccia[r][1];
            const int n = int(((w0 >> (15 - c)) & 1) + 2 * ((w1 >> (15 - c)) & 1));
            if (!n) continue;
            const uint32_t def[4] = {0, 0xFFE04040u, 0xFF000000u, 0xFFEEDDCCu};
            // The pointer uses entries 17 to 19, so a map of 20 colours is enough here, while
            // sprites need 32.
            const uint32_t col = cms && m68k_read16(cms + colormap::Count) >= 20
                                     ? 0xFF000000u | os_cm_rgb24(cms, 16 + n)
                                     : def[n];
            // The offsets count pointer pixels, so they are doubled with the column: an offset of
            // -1 at mouse position 100 starts the image at host column 98.
            const int dx = s_puntatore ? s_ptr_dx : 0, dy = s_puntatore ? s_ptr_dy : 0;
            for (int d = 0; d < 4; d++)
                punto(f, s_mx + 2 * (c + dx) + d % 2, s_my + 2 * (r + dy) + d / 2, col);
        }
    return f;
}

// Compares the frame with the reference, outside the given host
// rectangles; reports the first few differences.
void confronta(const uint32_t *quadro, const std::vector<uint32_t> &atteso, const char *nome,
               const std::vector<Rettangolo> &esclusi = {}) {
    // Both loops stop at five errors, so a frame that is wrong everywhere does not flood the log
    // with 327680 failures.
    int errori = 0;
    for (int y = 0; y < A && errori < 5; y++)
        for (int x = 0; x < L && errori < 5; x++) {
            bool fuori = false;
            // The excluded rectangles include their last column and last line.
            for (const Rettangolo &r : esclusi)
                fuori |= x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
            const size_t k = size_t(y) * L + size_t(x);
            if (fuori || quadro[k] == atteso[k]) continue;
            ADD_FAILURE() << nome << ": host (" << x << ", " << y << ") is " << std::hex
                          << quadro[k] << ", the reference gives " << atteso[k];
            errori++;
        }
}

class Video : public ::testing::Test {
  protected:
    // Guest memory is obtained once for the whole suite; if that fails, no test in the suite runs.
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    // Some tests call this again midway to start a second picture from a fresh state. Guest
    // addresses from before such a call must not be used after it. It leaves the pointer at host
    // (320, 256), as the "no screen" case expects.
    void SetUp() override {
        os_da_capo::prepara();
        os_grafica_init();
        os_intuition_ingressi_azzera();
        os_video_azzera();
        s_n_schermi = 0;
        os_traccia = 0;
    }
    void TearDown() override {
        // A test may leave through a failure while its allocation limit is still set; lifting it
        // here keeps that limit from starving the next test.
        os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
        os_traccia = 0;
        s_n_schermi = 0;
    }
    // The size is checked on every call because the tests index the frame as L by A without
    // looking at the returned dimensions.
    static const uint32_t *componi() {
        int l = 0, a = 0;
        const uint32_t *q = os_video(&l, &a);
        EXPECT_EQ(l, L);
        EXPECT_EQ(a, A);
        return q;
    }
};

// ---- The picture table ----

struct Pixel {
    int x, y;
    // In the picture table this is a full host colour; the HIGHBOX test puts a colour number here
    // instead, with menu pixels as coordinates.
    uint32_t colore;
};

// The named pixels are worked out by hand, so they also pin down the reference composer: if it and
// the real one shared a mistake, the whole-frame comparison alone would still pass.
struct CasoQuadro {
    const char *nome;
    // Builds the guest state; the named pixels follow.
    void (*prepara)();
    std::vector<Pixel> attesi;
    // The expected os_video_righe_vere value: 256 for the cases without an interlaced screen, 512
    // for those with one.
    int righe_vere;
};

// A single screen with the test palette and colour 3 at pixel (5, 3).
void schermo_punto(int larghezza, int altezza, uint16_t modi) {
    const Schermo sc = crea_schermo(larghezza, altezza, 2, modi);
    colora(sc, 32);
    metti(sc, 5, 3, 3);
    elenca({sc.s});
    // The pointer is parked near the bottom right, clear of the named pixels.
    s_mx = 600;
    s_my = 500;
}

void un_punto(int larghezza, int altezza, uint16_t modi, int left, int top_edge) {
    // The two edges change places here: this helper takes left before top, crea_schermo top before
    // left.
    const Schermo sc = crea_schermo(larghezza, altezza, 2, modi, 32, top_edge, left);
    colora(sc, 32);
    metti(sc, 0, 0, 2);
    metti(sc, 5, 3, 3);
    elenca({sc.s});
    s_mx = 600;
    s_my = 500;
}

// Each entry is built on a fresh SetUp, so the order of the cases does not matter and each must
// set up all it needs.
const CasoQuadro s_casi[] = {
    {"no screen",
     [] {},
     {{320, 256, 0xFFE04040u},
      {321, 257, 0xFFE04040u},
      {322, 256, 0xFFEEDDCCu},
      {323, 257, 0xFFEEDDCCu},
      {324, 256, 0xFF000000u},
      {322, 258, 0xFFE04040u},
      {0, 0, 0xFF000000u},
      {639, 511, 0xFF000000u}},
     256},
    {"lores 320x256",
     [] { schermo_punto(320, 256, 0); },
     {{10, 6, colore(3)},
      {11, 6, colore(3)},
      {10, 7, colore(3)},
      {11, 7, colore(3)},
      {12, 6, colore(0)},
      {10, 8, colore(0)},
      {9, 6, colore(0)},
      {639, 511, colore(0)}},
     256},
    {"hires interlaced 1:1",
     [] { schermo_punto(640, 512, HIRES | LACE); },
     {{5, 3, colore(3)}, {6, 3, colore(0)}, {5, 4, colore(0)}, {4, 3, colore(0)}},
     512},
    {"hires non-interlaced",
     [] { schermo_punto(640, 256, HIRES); },
     {{5, 6, colore(3)}, {5, 7, colore(3)}, {6, 6, colore(0)}, {5, 8, colore(0)}},
     256},
    {"lores interlaced",
     [] { schermo_punto(320, 512, LACE); },
     {{10, 3, colore(3)}, {11, 3, colore(3)}, {10, 4, colore(0)}, {12, 3, colore(0)}},
     512},
    {"a screen at TopEdge 100 over another",
     [] {
         const Schermo dietro = crea_schermo(320, 256, 2, 0);
         colora(dietro, 32);
         // The rear screen gets its own colour 0, so a named pixel tells which screen owns the
         // line.
         colore12(dietro.cm, 0, 0x123);
         for (int y = 0; y < 256; y++)
             metti(dietro, 7, y, 1);
         const Schermo davanti = crea_schermo(320, 256, 2, 0, 32, 100);
         colora(davanti, 32);
         metti(davanti, 0, 0, 3);
         // Colour 0 before any WAIT reaches the gap lines too; behind
         // WAIT 5 only rows 5 and below.
         copper(davanti, {move(0x180, 0x0F0), wait(5), move(0x180, 0x00F)});
         elenca({davanti.s, dietro.s});
         s_mx = 600;
         s_my = 500;
     },
     {{0, 193, a12(0x123)},
      {14, 193, colore(1)},
      {14, 0, colore(1)},
      {0, 194, a12(0x0F0)},
      {639, 199, a12(0x0F0)},
      {0, 200, colore(3)},
      {1, 201, colore(3)},
      {2, 200, a12(0x0F0)},
      {2, 209, a12(0x0F0)},
      {2, 210, a12(0x00F)},
      {14, 300, a12(0x00F)}},
     256},
    {"the last screen gets no gap lines",
     [] {
         const Schermo sc = crea_schermo(320, 256, 2, 0, 32, 50);
         colora(sc, 32);
         elenca({sc.s});
     },
     {{0, 99, 0xFF000000u}, {0, 94, 0xFF000000u}, {0, 100, colore(0)}},
     256},
    {"LeftEdge 16",
     [] { un_punto(320, 256, 0, 16, 0); },
     {{31, 0, colore(0)},
      {32, 0, colore(2)},
      {33, 1, colore(2)},
      {42, 6, colore(3)},
      {0, 0, colore(0)}},
     256},
    {"RxOffset scrolling",
     [] {
         // A 640-wide bitmap behind a 320-wide lores screen, shown from
         // column 8 and row 2; its columns beyond Width + RxOffset stay
         // colour 0.
         const Schermo sc = crea_schermo(640, 256, 2, 0);
         // Width 300 with RxOffset 8 ends the picture after column 307, at host column (307 - 8) *
         // 2 = 598. Column 308 is also set in the bitmap but must not show at 600.
         m68k_write16(sc.s + S_Width, 300);
         colora(sc, 32);
         metti(sc, 8, 2, 1);
         metti(sc, 13, 5, 3);
         metti(sc, 307, 2, 2);
         metti(sc, 308, 2, 2);
         m68k_write16(sc.ri + RI_RxOffset, 8);
         m68k_write16(sc.ri + RI_RyOffset, 2);
         elenca({sc.s});
         s_mx = 600;
         s_my = 500;
     },
     {{0, 0, colore(1)},
      {1, 1, colore(1)},
      {10, 6, colore(3)},
      {598, 0, colore(2)},
      {600, 0, colore(0)}},
     256},
    {"a LeftEdge beyond the RxOffset",
     [] {
         // The two offsets partly cancel: bitmap column 0 lands on screen column 10 - 4 = 6, host
         // column 12.
         const Schermo sc = crea_schermo(320, 256, 2, 0, 32, 0, 10);
         colora(sc, 32);
         m68k_write16(sc.ri + RI_RxOffset, 4);
         metti(sc, 0, 0, 3);
         elenca({sc.s});
     },
     {{11, 0, colore(0)}, {12, 0, colore(3)}, {13, 1, colore(3)}},
     256},
    {"copper WAIT 10",
     [] {
         const Schermo sc = crea_schermo(320, 256, 6, 0);
         colora(sc, 32);
         for (int y = 0; y < 256; y++)
             metti(sc, 1, y, 1), metti(sc, 2, y, 33);
         copper(sc, {move(0x182, 0x0F0), wait(10), move(0x180, 0xF00)});
         elenca({sc.s});
         s_mx = 600;
         s_my = 500;
     },
     {{0, 19, colore(0)},
      {0, 20, a12(0xF00)},
      {0, 511, a12(0xF00)},
      {2, 0, a12(0x0F0)},
      {2, 300, a12(0x0F0)},
      {4, 0, mezzo(a12(0x0F0))},
      {4, 400, mezzo(a12(0x0F0))}},
     256},
    {"half-brite from a 32-colour map",
     [] {
         // Six planes with a 32-colour map imply half-brite even with no mode flag: number 37 is
         // half of colour 5.
         const Schermo sc = crea_schermo(320, 256, 6, 0);
         colora(sc, 32);
         metti(sc, 0, 0, 37);
         metti(sc, 1, 0, 5);
         elenca({sc.s});
     },
     {{0, 0, mezzo(colore(5))}, {2, 0, colore(5)}},
     256},
    {"6 planes, 64 colours, no EXTRA_HALFBRITE",
     [] {
         // The same number 37 as in the case before, but a 64-colour map has its own entry for it,
         // so it is not halved.
         const Schermo sc = crea_schermo(320, 256, 6, 0, 64);
         colora(sc, 64);
         metti(sc, 0, 0, 37);
         elenca({sc.s});
     },
     {{0, 0, colore(37)}},
     256},
    {"HAM6",
     [] {
         const Schermo sc = crea_schermo(320, 256, 6, HAM);
         colora(sc, 16);
         colore12(sc.cm, 0, 0xAAA);
         // The pixels set red to 0xFF, set blue to 0x33, load colour 5 and then clear its green.
         // The next pixel has number 0, which loads colour 0 again.
         metti(sc, 0, 0, (2 << 4) | 15);
         metti(sc, 1, 0, (1 << 4) | 3);
         metti(sc, 2, 0, (0 << 4) | 5);
         metti(sc, 3, 0, (3 << 4) | 0);
         // The held colour restarts from colour 0 on the next line.
         metti(sc, 0, 1, (1 << 4) | 0);
         elenca({sc.s});
     },
     {{0, 0, 0xFFFFAAAAu},
      {1, 1, 0xFFFFAAAAu},
      {2, 0, 0xFFFFAA33u},
      {4, 0, colore(5)},
      {6, 0, colore(5) & 0xFFFF00FFu},
      {8, 0, 0xFFAAAAAAu},
      {0, 2, 0xFFAAAA00u}},
     256},
    {"HAM8",
     [] {
         const Schermo sc = crea_schermo(640, 512, 8, HAM | HIRES | LACE, 256);
         colora(sc, 64);
         colore12(sc.cm, 0, 0xAAA);
         // Red 63 widens to 0xFF. On the next line red 15 gives 0x3C and green 1 gives 0x04, each
         // on top of what is held, and then palette colour 40 replaces everything.
         metti(sc, 0, 0, (2 << 6) | 63);
         metti(sc, 0, 1, (2 << 6) | 15);
         metti(sc, 1, 1, (3 << 6) | 1);
         metti(sc, 2, 1, (0 << 6) | 40);
         elenca({sc.s});
     },
     {{0, 0, 0xFFFFAAAAu},
      {0, 1, 0xFF3CAAAAu},
      {1, 1, 0xFF3C04AAu},
      {2, 1, colore(40)},
      {1, 0, 0xFFAAAAAAu}},
     512},
    {"sprites with the default colours",
     [] {
         // A 16-entry map has no sprite colours, so the fixed ones must appear.
         const Schermo sc = crea_schermo(320, 256, 2, 0, 16);
         elenca({sc.s});
         const uint32_t dati = os_alloca(4 + 4 * 2 + 4, MEMF_CHIP | MEMF_CLEAR);
         m68k_write16(dati + 4, 0x8000);
         m68k_write16(dati + 6, 0x0000);
         m68k_write16(dati + 8, 0x4000);
         m68k_write16(dati + 10, 0xC000);
         const uint32_t ss = os_alloca(simplesprite::DIM, MEMF_PUBLIC | MEMF_CLEAR);
         m68k_write32(ss + simplesprite::posctldata, dati);
         m68k_write16(ss + simplesprite::height, 2);
         // Only the first image column fits, at host 638 and 639; the rest must be clipped, not
         // wrapped on to the next line.
         m68k_write16(ss + simplesprite::x, 638);
         m68k_write16(ss + simplesprite::y, 60);
         os_sprite[0] = ss;
         // A sprite of height 257 is skipped.
         const uint32_t alto = os_alloca(simplesprite::DIM, MEMF_PUBLIC | MEMF_CLEAR);
         m68k_write32(alto + simplesprite::posctldata, dati);
         m68k_write16(alto + simplesprite::height, 257);
         m68k_write16(alto + simplesprite::x, 10);
         m68k_write16(alto + simplesprite::y, 10);
         os_sprite[1] = alto;
         s_mx = 0;
         s_my = 500;
     },
     {{638, 60, 0xFFFFFFFFu},
      {639, 61, 0xFFFFFFFFu},
      {638, 62, 0xFFAAAAAAu},
      {639, 63, 0xFFAAAAAAu},
      {10, 10, 0xFF000000u}},
     256},
    {"a sprite in the front screen's colours",
     [] {
         const Schermo sc = crea_schermo(320, 256, 5, 0, 32);
         colora(sc, 32);
         elenca({sc.s});
         const uint32_t dati = os_alloca(4 + 4 * 2 + 4, MEMF_CHIP | MEMF_CLEAR);
         // Row 0 reads 1, 0, 3 from the left and row 1 reads 2. Sprite 3 adds these to entry 20,
         // giving colours 21 and 23, then 22, with the screen showing through the 0.
         m68k_write16(dati + 4, 0xA000);
         m68k_write16(dati + 6, 0x2000);
         m68k_write16(dati + 8, 0x0000);
         m68k_write16(dati + 10, 0x8000);
         const uint32_t ss = os_alloca(simplesprite::DIM, MEMF_PUBLIC | MEMF_CLEAR);
         m68k_write32(ss + simplesprite::posctldata, dati);
         m68k_write16(ss + simplesprite::height, 2);
         m68k_write16(ss + simplesprite::x, 100);
         m68k_write16(ss + simplesprite::y, 50);
         os_sprite[3] = ss;
         s_mx = 600;
         s_my = 500;
     },
     {{100, 50, colore(21)},
      {101, 51, colore(21)},
      {102, 50, colore(0)},
      {104, 50, colore(23)},
      {100, 52, colore(22)},
      {102, 52, colore(0)}},
     256},
    {"a 100-row SetPointer image shows 64 rows",
     [] {
         const Schermo sc = crea_schermo(320, 256, 5, 0, 32);
         colora(sc, 32);
         elenca({sc.s});
         const uint32_t img = os_alloca(4 + 4 * 100 + 4, MEMF_CHIP | MEMF_CLEAR);
         for (uint32_t r = 0; r < 100; r++) {
             m68k_write16(img + 4 + 4 * r, 0x8000);
             m68k_write16(img + 6 + 4 * r, r == 63 ? 0x8000 : 0);
         }
         s_puntatore = img;
         s_ptr_alto = 100;
         s_ptr_dx = -1;
         s_ptr_dy = 0;
         s_mx = 100;
         s_my = 100;
     },
     {{98, 100, colore(17)},
      {99, 101, colore(17)},
      {98, 226, colore(19)},
      {99, 227, colore(19)},
      {98, 228, colore(0)},
      {100, 100, colore(0)}},
     256},
};

TEST_F(Video, EachCaseShowsItsNamedPixelsAndMatchesTheReference) {
    for (const CasoQuadro &caso : s_casi) {
        SCOPED_TRACE(caso.nome);
        // The fixture's own SetUp runs once per test, so it is called here again for each case in
        // the loop.
        SetUp();
        caso.prepara();
        const uint32_t *q = componi();
        for (const Pixel &p : caso.attesi)
            EXPECT_EQ(q[p.y * L + p.x], p.colore)
                << caso.nome << ": host (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(os_video_righe_vere(), caso.righe_vere) << caso.nome;
        confronta(q, riferimento(), caso.nome);
        // The sprite table holds guest addresses, so it is emptied before the next case rebuilds
        // guest memory.
        os_sprite_azzera();
    }
}

// Random planes over screens that mix every rule: stacking and gap lines,
// hires and lores, interlace, offsets, copper, half-brite, HAM, a missing
// plane and a plane that runs past the end of guest memory.
TEST_F(Video, RandomScreensMatchTheReferenceWholeFrames) {
    {
        const Schermo fondo = crea_schermo(320, 256, 6, HAM, 16);
        colora(fondo, 16);
        riempi_casuale(fondo, 3);
        const Schermo mezzo_s = crea_schermo(352, 200, 5, EHB, 32, 40, -5);
        colora(mezzo_s, 32);
        riempi_casuale(mezzo_s, 5);
        m68k_write16(mezzo_s.ri + RI_RxOffset, 2);
        m68k_write16(mezzo_s.ri + RI_RyOffset, 2);
        m68k_write16(mezzo_s.s + S_Width, 330);
        // The out-of-order wait(1) must pass at once when row 3 is reached, and the move to 0x0100
        // must change no colour. Register 0x1BE is colour 31, whose half-brite copy, entry 63,
        // must follow it.
        copper(mezzo_s, {move(0x184, 0x0F0), wait(3), move(0x182, 0xF0F), move(0x0100, 0x1234),
                         wait(1), move(0x1BE, 0x00F), wait(90), move(0x180, 0x880)});
        const Schermo davanti = crea_schermo(640, 400, 8, HIRES | LACE, 256, 300);
        colora(davanti, 256);
        riempi_casuale(davanti, 9);
        std::vector<Istruzione> sfumatura;
        // Colour 0 changes every third row, so a composer that reused a palette for too many rows
        // would be caught. After the last WAIT, at row 198, the colour stays.
        for (int r = 0; r < 200; r += 3)
            sfumatura.push_back(wait(r)), sfumatura.push_back(move(0x180, uint16_t(r * 7)));
        copper(davanti, sfumatura);
        elenca({davanti.s, mezzo_s.s, fondo.s});
        s_mx = 333;
        s_my = 111;
        confronta(componi(), riferimento(), "three screens");
        // One interlaced screen among the three is enough for 512.
        EXPECT_EQ(os_video_righe_vere(), 512);
    }
    SetUp();
    {
        const Schermo sc = crea_schermo(600, 256, 8, HAM | HIRES, 256, 0, 20);
        colora(sc, 64);
        riempi_casuale(sc, 13);
        elenca({sc.s});
        confronta(componi(), riferimento(), "HAM8 hires at LeftEdge 20");
    }
    SetUp();
    {
        const Schermo sc = crea_schermo(320, 256, 4, 0, 16);
        colora(sc, 16);
        riempi_casuale(sc, 17);
        m68k_write32(sc.bm + bitmap::Planes + 4, 0);
        // This plane has only 1000 bytes before guest memory ends, which is 25 rows at 40 bytes a
        // row; from there on its bit must read 0.
        m68k_write32(sc.bm + bitmap::Planes + 8, g_amiga_mem_size - 1000);
        for (uint32_t k = 0; k < 1000; k++)
            g_amiga_mem[g_amiga_mem_size - 1000 + k] = uint8_t(k * 37);
        // WAIT 0 holds back no row of the screen, so colour 1 is changed from the first one.
        copper(sc, {wait(0), move(0x182, 0xFFF)});
        elenca({sc.s});
        confronta(componi(), riferimento(), "a missing plane and one past guest memory");
    }
}

// Planes are fetched from guest RAM only: host bytes in the gap past the
// chip and fast zones never show, whether the plane starts there or runs
// into it from the last RAM bytes below.
TEST_F(Video, APlaneOutsideGuestRamShowsNothing) {
    const Schermo sc = crea_schermo(320, 256, 2, 0, 4);
    colora(sc, 4);
    constexpr uint32_t FUORI = 0xA00000;
    // Sixteen bytes of this plane are still RAM, which is 128 pixels: columns 0 to 127 of row 0
    // show colour 1 and column 128 is the first in the gap.
    m68k_write32(sc.bm + bitmap::Planes, FUORI - 16);
    m68k_write32(sc.bm + bitmap::Planes + 4, FUORI + 0x1000);
    for (uint32_t k = 0; k < 0x20000; k++)
        g_amiga_mem[FUORI - 16 + k] = 0xFF;
    elenca({sc.s});
    const uint32_t *q = componi();
    EXPECT_EQ(q[0], colore(1)) << "the 16 RAM bytes below the gap show";
    EXPECT_EQ(q[2 * 127], colore(1));
    EXPECT_EQ(q[2 * 128], colore(0)) << "the gap's bytes do not";
    EXPECT_EQ(q[10 * L + 2 * 5], colore(0));
    confronta(q, riferimento(), "planes in the gap");
    // The bytes are cleared because the memory array is shared by the whole suite.
    memset(g_amiga_mem + FUORI - 16, 0, 0x20000);
}

TEST_F(Video, EveryCallComposesTheFrameAnew) {
    const Schermo sc = crea_schermo(320, 256, 2, 0);
    colora(sc, 32);
    metti(sc, 5, 3, 3);
    elenca({sc.s});
    const uint32_t *q = componi();
    EXPECT_EQ(q[6 * L + 10], colore(3));
    // The screen goes away: the next frame is black but for the pointer.
    s_n_schermi = 0;
    q = componi();
    EXPECT_EQ(q[6 * L + 10], 0xFF000000u);
    EXPECT_EQ(os_video_righe_vere(), 256);
    confronta(q, riferimento(), "after the screen closed");
}

// ---- The menu ----

uint32_t nuovo_menu(int left, int width, bool attivo, const char *nome) {
    // The block comes back zeroed, so the menu starts with no next menu and no items; the caller
    // links it into the strip.
    const uint32_t m = os_alloca(menu::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(m + menu::LeftEdge, uint32_t(left));
    m68k_write16(m + menu::Width, uint32_t(width));
    m68k_write16(m + menu::Flags, attivo ? 1 : 0);
    m68k_write32(m + menu::MenuName, os_stringa(nome));
    return m;
}

uint32_t nuova_voce(int top_edge, uint16_t flag) {
    const uint32_t v = os_alloca(voce::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(v + voce::LeftEdge, 0);
    m68k_write16(v + voce::TopEdge, uint32_t(top_edge));
    // All items are 80 by 10 at column 0, so items placed ten rows apart stack without gaps. Their
    // other fields stay zero, which leaves the rectangle, the highlight and the check mark as the
    // only things to test.
    m68k_write16(v + voce::Width, 80);
    m68k_write16(v + voce::Height, 10);
    m68k_write16(v + voce::Flags, flag);
    return v;
}

// A lores 400-pixel screen at TopEdge 20 and LeftEdge 8, its colour 5
// everywhere, colour 1 changed by its copper list; a window with three
// menus: "Uno" at 0, "Due" (disabled) at 70, "Tre" at 130 with four items.
struct ProvaMenu {
    Schermo sc;
    uint32_t finestra;
    uint32_t menu[3];
    uint32_t voci[4];
};

ProvaMenu prepara_menu() {
    ProvaMenu p{};
    p.sc = crea_schermo(400, 200, 3, 0, 32, 20, 8);
    colora(p.sc, 32);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 400; x++)
            metti(p.sc, x, y, 5);
    // The copper makes colour 1 red while the ColorMap keeps the test value, so a menu drawn with
    // the copper's palette would fail the checks.
    copper(p.sc, {move(0x182, 0xF00)});
    elenca({p.sc.s});
    p.menu[0] = nuovo_menu(0, 60, true, "Uno");
    p.menu[1] = nuovo_menu(70, 50, false, "Due");
    p.menu[2] = nuovo_menu(130, 60, true, "Tre");
    m68k_write32(p.menu[0] + menu::NextMenu, p.menu[1]);
    m68k_write32(p.menu[1] + menu::NextMenu, p.menu[2]);
    p.voci[0] = nuova_voce(0, voce::ITEMENABLED | voce::HIGHCOMP);
    p.voci[1] = nuova_voce(10, voce::ITEMENABLED | voce::HIGHCOMP);
    // This item lacks ITEMENABLED, which makes it the disabled one of the four.
    p.voci[2] = nuova_voce(20, voce::HIGHCOMP);
    p.voci[3] = nuova_voce(30, voce::ITEMENABLED | voce::HIGHBOX | voce::CHECKIT | voce::CHECKED);
    // The last item is left out of the loop, so its zero NextItem ends the list.
    for (int i = 0; i < 3; i++)
        m68k_write32(p.voci[i] + voce::NextItem, p.voci[i + 1]);
    m68k_write32(p.menu[2] + menu::FirstItem, p.voci[0]);
    p.finestra = os_alloca(finestra::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(p.finestra + finestra::MenuStrip, p.menu[0]);
    m68k_write32(p.finestra + finestra::WScreen, p.sc.s);
    // The menu is opened by writing Intuition's state directly, with no mouse events. Menu 2 is
    // "Tre" and item 1 is its second; both count from 0.
    s_menu_aperto = 1;
    s_menu_finestra = p.finestra;
    s_menu_sel = 2;
    s_voce_sel = 1;
    s_mx = 630;
    s_my = 500;
    return p;
}

// The menu's colour number at menu pixel (x, y): host (2x, 40 + 2y) on
// this lores non-interlaced screen; the screen's own palette, no copper.
uint32_t menu_px(const uint32_t *q, int x, int y) {
    // The 40 is TopEdge 20 in host lines. The screen's LeftEdge of 8 is not added, because the
    // menu starts at host column 0.
    return q[(40 + 2 * y) * L + 2 * x];
}

TEST_F(Video, MenuBarAndItemBoxAreDrawnAtColumnZeroInTheScreensOwnColours) {
    prepara_menu();
    const uint32_t *q = componi();
    // The bar: screen width 400 in lores is host 0-799, clipped; rows 0-10
    // (BarHeight + 1) at host lines 40-61; block pen 1 from the ColorMap,
    // not the copper's colour 1.
    EXPECT_EQ(q[40 * L + 0], colore(1));
    EXPECT_EQ(q[40 * L + 639], colore(1));
    EXPECT_EQ(menu_px(q, 300, 10), colore(1));
    EXPECT_EQ(q[61 * L + 601], colore(1));
    EXPECT_EQ(menu_px(q, 300, 11), colore(5));
    // The name "Uno" in the detail pen 0 somewhere in its place.
    int testo = 0;
    // Only the number of text pixels is checked, so the test does not depend on the exact shape of
    // the letters.
    for (int y = 0; y < 9; y++)
        for (int x = 4; x < 28; x++)
            testo += menu_px(q, x, y) == colore(0);
    EXPECT_GT(testo, 10);
    // "Due" is disabled: every second pixel of rows 0-9 is the block pen,
    // one further right on odd rows; its text shows between them.
    int tra = 0;
    for (int y = 0; y <= 9; y++)
        for (int x = 70 + (y & 1); x < 120; x += 2) {
            EXPECT_EQ(menu_px(q, x, y), colore(1)) << "ghost at " << x << ", " << y;
            tra += menu_px(q, x + 1, y) == colore(0);
        }
    EXPECT_GT(tra, 3);
    // "Tre" is selected: its title is inverted through plane 0 (detail 0
    // XOR block 1) over rows 0-9, not row 10.
    EXPECT_EQ(menu_px(q, 185, 1), colore(0));
    EXPECT_EQ(menu_px(q, 185, 10), colore(1));
    // The item box (128, 11)-(211, 52): block pen inside, detail pen on the
    // left, right and bottom edges.
    EXPECT_EQ(menu_px(q, 150, 14), colore(1));
    // Items start at row 11, under the bar, so TopEdge 30 puts the last one on rows 41 to 50. The
    // box reaches two pixels past the items on the left, right and bottom.
    EXPECT_EQ(menu_px(q, 128, 30), colore(0));
    EXPECT_EQ(menu_px(q, 211, 30), colore(0));
    EXPECT_EQ(menu_px(q, 170, 52), colore(0));
    EXPECT_EQ(menu_px(q, 129, 12), colore(1));
    // Item 1 is selected with HIGHCOMP: its rectangle (130, 21)-(209, 30)
    // is inverted.
    EXPECT_EQ(menu_px(q, 130, 21), colore(0));
    EXPECT_EQ(menu_px(q, 209, 30), colore(0));
    EXPECT_EQ(menu_px(q, 150, 31), colore(1));
    EXPECT_EQ(menu_px(q, 150, 20), colore(1));
    // Item 3 is CHECKED: the check mark's three lines in the detail pen.
    EXPECT_EQ(menu_px(q, 131, 45), colore(0));
    EXPECT_EQ(menu_px(q, 133, 47), colore(0));
    EXPECT_EQ(menu_px(q, 138, 42), colore(0));
    EXPECT_EQ(menu_px(q, 140, 45), colore(1));
    // Only the two rectangles are copied: the screen shows around the box,
    // and everything outside them is the screen as composed without menu.
    EXPECT_EQ(menu_px(q, 220, 30), colore(5));
    const std::vector<Rettangolo> menu = {{0, 40, 639, 61}, {256, 62, 423, 145}};
    s_menu_aperto = 0;
    const std::vector<uint32_t> senza = riferimento();
    confronta(q, senza, "around the menu", menu);
}

TEST_F(Video, HighboxInvertsTheOutlineAndDisabledMenusHighlightNothing) {
    ProvaMenu p = prepara_menu();
    s_voce_sel = 3;
    const uint32_t *q = componi();
    // Item 3 at (130, 41)-(209, 50): top and bottom rows whole, the side
    // columns without their end pixels, each inverted once.
    for (const Pixel &px : std::vector<Pixel>{{130, 41, 0},
                                              {209, 41, 0},
                                              {170, 41, 0},
                                              {130, 50, 0},
                                              {209, 50, 0},
                                              {130, 45, 0},
                                              {209, 45, 0},
                                              {170, 45, 1},
                                              {170, 49, 1}})
        EXPECT_EQ(menu_px(q, px.x, px.y), colore(int(px.colore))) << px.x << ", " << px.y;
    // The same item inside a disabled menu is not highlighted; nor is a
    // disabled item.
    m68k_write16(p.menu[2] + menu::Flags, 0);
    q = componi();
    EXPECT_EQ(menu_px(q, 170, 41), colore(1));
    m68k_write16(p.menu[2] + menu::Flags, 1);
    s_voce_sel = 2;
    q = componi();
    // An inverted item would show colour 0 at these background pixels, so colour 1 proves that the
    // highlight was left out.
    EXPECT_EQ(menu_px(q, 171, 31), colore(1));
    EXPECT_EQ(menu_px(q, 170, 32), colore(1));
}

TEST_F(Video, WithoutMemoryForTheMenuBitmapTheMenuIsNotDrawnThatFrame) {
    prepara_menu();
    // Free memory is measured before the first frame, so it does not yet include a menu bitmap.
    const uint32_t libera = os_disponibile(0);
    // None at all, then the BitMap and two planes but not the third: what
    // was had is given back and the frame is the screen without the menu.
    for (uint32_t riuscite : {0u, 3u}) {
        // The limit is the number of allocations that may still succeed. It is lifted straight
        // after the call, so only the composition feels it.
        os_alloca_prova_limite(riuscite);
        const uint32_t *q = componi();
        os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
        s_menu_aperto = 0;
        const std::vector<uint32_t> senza = riferimento();
        s_menu_aperto = 1;
        confronta(q, senza, riuscite ? "planes ran out" : "no memory");
        // The equality proves that the BitMap and the planes obtained before the failure were
        // freed.
        EXPECT_EQ(os_disponibile(0), libera);
    }
    // Memory is back: the next frame draws it.
    const uint32_t *q = componi();
    EXPECT_EQ(q[40 * L + 639], colore(1));
    // After a frame with the menu drawn, its bitmap is still allocated, so less memory is free
    // than before.
    EXPECT_LT(os_disponibile(0), libera);
}

TEST_F(Video, MenuFontTraceNamesTheScreensTextAttr) {
    ProvaMenu p = prepara_menu();
    const uint32_t ta = os_alloca(textattr::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(ta + textattr::ta_Name, os_stringa("TOPAZ.font"));
    m68k_write16(ta + textattr::ta_YSize, 8);
    m68k_write32(p.sc.s + S_Font, ta);
    os_traccia = 1;
    // Only the composition runs while stderr is captured, so the expected line must come from
    // drawing the menu.
    testing::internal::CaptureStderr();
    componi();
    const std::string err = testing::internal::GetCapturedStderr();
    char atteso[128];
    snprintf(atteso, sizeof atteso,
             "[intui] font dei menu topaz.font/8 (Screen->Font $%06X TOPAZ.font/8)\n", ta);
    EXPECT_NE(err.find(atteso), std::string::npos) << err;
}

} // namespace
