// graphics.library over guest bitmaps: every vector is called as the guest
// calls it, with its arguments in g_cpu, and the planes are read back byte
// by byte. Windows in front and their shadows come from a layer model of
// the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/gels.h"
#include "os/strutture/gfxbase.h"
#include "os/strutture/layer.h"
#include "os/strutture/libreria.h"
#include "os/strutture/rastport.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "tests/os/os_da_capo.h"

namespace {

// ---- The test's layer model: rectangles in front and one shadow ----
constexpr int OMBRA_L = 64, OMBRA_A = 32;
// Rectangles are in bitmap coordinates with both corners included, so {4, 0, 7, 7} covers columns
// 4 to 7. Only the first s_n_rett entries count; a test may leave an old rectangle in the array
// and switch it off through the number.
Rettangolo s_rett[MAX_COPERTI];
int32_t s_n_rett = 0;
// One byte per pixel, indexed row first in bitmap coordinates. The byte holds the pen that a
// covered pixel would have, so tests can compare it with a number instead of gathering bits from
// planes.
uint8_t s_ombra[OMBRA_A][OMBRA_L];
bool s_con_ombra = true;

// The layer argument is ignored: whatever layer a test passes, it sees the same windows in front.
// The count is cut to max so that the caller's array is never overrun.
int32_t coperture_prova(uint32_t, Rettangolo *r, int32_t max) {
    const int32_t n = s_n_rett < max ? s_n_rett : max;
    for (int32_t i = 0; i < n; i++)
        r[i] = s_rett[i];
    return n;
}
// A null pointer tells the engine that the pixel has no shadow to write to. It comes back for
// coordinates outside 64 x 32, and for all of them when s_con_ombra is false, which is how a test
// plays a covered window without a backing store.
uint8_t *ombra_prova(uint32_t, int32_t x, int32_t y) {
    if (!s_con_ombra || x < 0 || y < 0 || x >= OMBRA_L || y >= OMBRA_A) return nullptr;
    return &s_ombra[y][x];
}
const StratiGrafica s_strati_prova = {coperture_prova, ombra_prova};

// ---- Guest records ----
uint32_t nuova_bitmap(int larghezza, int altezza, int profondita) {
    const uint32_t bm = os_alloca(bitmap::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // Rows are rounded up to whole 16-pixel words: 32 pixels take 4 bytes, 33 would take 6. Code
    // that reads plane bytes straight has to step by this value and not by larghezza / 8.
    const uint32_t bpr = uint32_t(((larghezza + 15) / 16) * 2);
    m68k_write16(bm + bitmap::BytesPerRow, bpr);
    m68k_write16(bm + bitmap::Rows, uint32_t(altezza));
    m68k_write8(bm + bitmap::Depth, uint32_t(profondita));
    // The planes are separate cleared blocks of chip memory, so a new bitmap is pen 0 everywhere.
    // Nothing may assume that plane i + 1 follows plane i.
    for (int i = 0; i < profondita; i++)
        m68k_write32(bm + bitmap::Planes + 4 * uint32_t(i),
                     os_alloca(bpr * uint32_t(altezza), MEMF_CHIP | MEMF_CLEAR));
    return bm;
}

// Only the four bounds are filled in, the rest of the record stays zero. The bounds include both
// ends, so 8 to 15 is eight pixels wide, and MinX, MinY are the place in the bitmap where the
// RastPort's own 0,0 falls.
uint32_t nuovo_layer(int x0, int y0, int x1, int y1) {
    const uint32_t l = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(l + layer::MinX, uint32_t(x0) & 0xFFFF);
    m68k_write16(l + layer::MinY, uint32_t(y0) & 0xFFFF);
    m68k_write16(l + layer::MaxX, uint32_t(x1) & 0xFFFF);
    m68k_write16(l + layer::MaxY, uint32_t(y1) & 0xFFFF);
    return l;
}

uint32_t nuovo_rastport(uint32_t bm, uint32_t strato = 0) {
    const uint32_t rp = os_alloca(rastport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // The defaults go in first because initialising clears the BitMap field; written the other way
    // round, the port would lose its bitmap. With strato 0 there is no layer and drawing is
    // clipped to the bitmap alone.
    os_init_rastport(rp);
    m68k_write32(rp + rastport::BitMap, bm);
    m68k_write32(rp + rastport::Layer, strato);
    return rp;
}

uint32_t stringa(const char *testo) {
    // The extra byte of cleared memory is the closing NUL. The cast to uint8_t below matters for
    // text such as "\xA9", whose char may be negative.
    const uint32_t a = os_alloca(uint32_t(strlen(testo) + 1), MEMF_PUBLIC | MEMF_CLEAR);
    for (size_t i = 0; testo[i]; i++)
        m68k_write8(a + uint32_t(i), uint8_t(testo[i]));
    return a;
}

uint32_t piano(uint32_t bm, int i) {
    return m68k_read32(bm + bitmap::Planes + 4 * uint32_t(i));
}

// The pen of a pixel read straight from the planes, without the engine.
int pen(uint32_t bm, int x, int y) {
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    int p = 0;
    // Plane i supplies bit i of the pen, and the leftmost pixel of a byte is its top bit. Pixel x
    // = 9 is therefore byte 1, mask 0x80 >> 1 = 0x40.
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++)
        if (g_amiga_mem[piano(bm, i) + uint32_t(y) * bpr + uint32_t(x / 8)] & (0x80 >> (x % 8)))
            p |= 1 << i;
    return p;
}

// The inverse of pen: for each plane it sets or clears the pixel's bit according to bit i of p. It
// writes into g_amiga_mem without clipping, so x and y must lie inside the bitmap, and it depends
// on none of the drawing code under test.
void metti_pen(uint32_t bm, int x, int y, int p) {
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++) {
        uint8_t &b = g_amiga_mem[piano(bm, i) + uint32_t(y) * bpr + uint32_t(x / 8)];
        b = uint8_t((p >> i) & 1 ? (b | (0x80 >> (x % 8))) : (b & ~(0x80 >> (x % 8))));
    }
}

// Row after row, so pixel x,y is element y * larghezza + x. blit_atteso and the wide-row tests
// index the picture in this way.
std::vector<int> immagine(uint32_t bm, int larghezza, int altezza) {
    std::vector<int> v;
    for (int y = 0; y < altezza; y++)
        for (int x = 0; x < larghezza; x++)
            v.push_back(pen(bm, x, y));
    return v;
}

// Calls a vector of the library's table as the bridge would.
void chiama(int lvo) {
    // Vectors lie six bytes apart below the library base and the table starts at -6, so offset 30
    // is entry 4 and 324 is entry 53. ASSERT_NE leaves only this helper when an entry is empty;
    // the calling test goes on with its registers unchanged.
    const FunzioneNativa f = os_def_grafica.vettori[lvo / 6 - 1].funzione;
    ASSERT_NE(f, nullptr) << "LVO -" << lvo;
    f();
}

void rettangolo(uint32_t rp, int x0, int y0, int x1, int y1) {
    // RectFill at -306 takes the port in A1 and two corners, both included, in D0 to D3. Negative
    // coordinates travel as two's complement longs.
    g_cpu.A[1] = rp;
    g_cpu.D[0] = uint32_t(x0);
    g_cpu.D[1] = uint32_t(y0);
    g_cpu.D[2] = uint32_t(x1);
    g_cpu.D[3] = uint32_t(y1);
    chiama(306);
}

// A small deterministic generator for plane contents.
uint32_t s_seme = 1;
uint8_t casuale() {
    // The multiplication wraps modulo 2^32 by the rules of unsigned arithmetic, so the sequence is
    // the same on every host. SetUp here does not set the seed again; a test that needs particular
    // contents assigns s_seme first, otherwise the data depend on what ran earlier in the process.
    s_seme = s_seme * 1103515245u + 12345u;
    return uint8_t(s_seme >> 16);
}
void riempi_casuale(uint32_t bm) {
    const uint32_t n = m68k_read16(bm + bitmap::BytesPerRow) * m68k_read16(bm + bitmap::Rows);
    // Planes whose pointer is not RAM are passed over, because the loop indexes g_amiga_mem with
    // the pointer as it stands.
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++)
        if (os_e_ram(piano(bm, i)))
            for (uint32_t k = 0; k < n; k++)
                g_amiga_mem[piano(bm, i) + k] = casuale();
}

// The fixture for the drawing tests. Guest memory is obtained once for the suite, while SetUp
// rebuilds the state on top of it. Table-driven tests also call SetUp themselves before each case,
// so it has to work repeatedly without a TearDown in between, and a case must configure the layer
// model, the watch and its registers after that call, never before it.
class Grafica : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    void SetUp() override {
        os_da_capo::prepara();
        // The library is built on the state made by prepara, and the test's layer model is plugged
        // in once the library exists. The value -1 in s_guardia, further down, means that no
        // address is watched.
        os_grafica_init();
        ASSERT_NE(os_gfxbase, 0u);
        os_grafica_strati(&s_strati_prova);
        s_n_rett = 0;
        s_con_ombra = true;
        memset(s_ombra, 0, sizeof s_ombra);
        s_guardia = -1;
        g_cpu = GuestRegisters{};
    }
    void TearDown() override {
        // Takes the hooks out again, so that later tests in the same process do not draw through
        // this model's rectangles and shadow.
        os_grafica_strati(nullptr);
        s_guardia = -1;
    }
};

// ---- Pixels ----

struct CasoPunto {
    const char *nome;
    bool con_layer;
    // Used only when con_layer is true; the cases without a layer leave it empty.
    Rettangolo bounds;
    int n_coperti; // 1: the columns 4..7 are covered
    bool con_ombra;
    uint8_t maschera, modo, fg;
    // x and y are in the port's coordinates, bx and by in the bitmap's. With a layer at 8,2 the
    // port's 7,3 is bitmap pixel 15,5.
    int x, y;
    int bx, by, pen_atteso; // bx < 0: no bitplane pixel changes
    int ombra_attesa;       // < 0: the shadow stays as it was
};

// The expected pens follow from pen 5 (101) in the bitmap and 6 (110) in the shadow. FgPen 2 (010)
// through mask 0x02 writes a 1 in plane 1 and gives 7; through mask 0x01 it writes a 0 in plane 0
// and gives 4. COMPLEMENT ignores FgPen and flips the planes of the mask: 5 ^ 7 = 2, or 5 ^ 1 = 4.
// In the shadow, pen 1 through mask 0x01 turns 6 into 7, and the complement is 6 ^ 7 = 1.
TEST_F(Grafica, WritePixelClipsMasksComplementsAndSendsCoveredPixelsToTheShadow) {
    // A 32 x 8 bitmap of depth 3, every pixel pen 5; shadow bytes hold 6.
    const CasoPunto casi[] = {
        {"inside", false, {}, 0, true, 0xFF, JAM2, 2, 3, 4, 3, 4, 2, -1},
        {"left edge", false, {}, 0, true, 0xFF, JAM2, 2, -1, 4, -1, 0, 0, -1},
        {"first column", false, {}, 0, true, 0xFF, JAM2, 2, 0, 4, 0, 4, 2, -1},
        {"right edge", false, {}, 0, true, 0xFF, JAM2, 2, 32, 4, -1, 0, 0, -1},
        {"last column", false, {}, 0, true, 0xFF, JAM2, 2, 31, 4, 31, 4, 2, -1},
        {"top edge", false, {}, 0, true, 0xFF, JAM2, 2, 3, -1, -1, 0, 0, -1},
        {"bottom edge", false, {}, 0, true, 0xFF, JAM2, 2, 3, 8, -1, 0, 0, -1},
        {"last row", false, {}, 0, true, 0xFF, JAM2, 2, 3, 7, 3, 7, 2, -1},
        {"mask plane 1 sets it", false, {}, 0, true, 0x02, JAM2, 2, 9, 1, 9, 1, 7, -1},
        {"mask plane 0 clears it", false, {}, 0, true, 0x01, JAM2, 2, 9, 1, 9, 1, 4, -1},
        {"mask 0 writes nothing", false, {}, 0, true, 0x00, JAM2, 2, 9, 1, -1, 0, 0, -1},
        {"complement", false, {}, 0, true, 0xFF, COMPLEMENT, 2, 10, 2, 10, 2, 2, -1},
        {"complement plane 0", false, {}, 0, true, 0x01, COMPLEMENT, 2, 10, 2, 10, 2, 4, -1},
        {"layer origin", true, {8, 2, 15, 5}, 0, true, 0xFF, JAM2, 3, 0, 0, 8, 2, 3, -1},
        {"layer last pixel", true, {8, 2, 15, 5}, 0, true, 0xFF, JAM2, 3, 7, 3, 15, 5, 3, -1},
        {"layer right bound", true, {8, 2, 15, 5}, 0, true, 0xFF, JAM2, 3, 8, 0, -1, 0, 0, -1},
        {"layer left bound", true, {8, 2, 15, 5}, 0, true, 0xFF, JAM2, 3, -1, 0, -1, 0, 0, -1},
        {"layer bottom bound", true, {8, 2, 15, 5}, 0, true, 0xFF, JAM2, 3, 0, 4, -1, 0, 0, -1},
        {"uncovered beside a window",
         true,
         {0, 0, 31, 7},
         1,
         true,
         0xFF,
         JAM2,
         1,
         3,
         3,
         3,
         3,
         1,
         -1},
        {"covered goes to the shadow",
         true,
         {0, 0, 31, 7},
         1,
         true,
         0xFF,
         JAM2,
         1,
         5,
         3,
         5,
         3,
         -1,
         1},
        {"covered with a mask", true, {0, 0, 31, 7}, 1, true, 0x01, JAM2, 1, 5, 3, 5, 3, -1, 7},
        {"covered complement",
         true,
         {0, 0, 31, 7},
         1,
         true,
         0xFF,
         COMPLEMENT,
         1,
         7,
         0,
         7,
         0,
         -1,
         1},
        {"covered without shadow",
         true,
         {0, 0, 31, 7},
         1,
         false,
         0xFF,
         JAM2,
         1,
         5,
         3,
         -1,
         0,
         0,
         -1},
    };
    for (const CasoPunto &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(32, 8, 3);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 32; x++)
                metti_pen(bm, x, y, 5);
        // SetUp has just cleared the shadow and the number of rectangles, so the case's own model
        // has to be installed here, after it.
        memset(s_ombra, 6, sizeof s_ombra);
        s_n_rett = c.n_coperti;
        s_rett[0] = {4, 0, 7, 7};
        s_con_ombra = c.con_ombra;
        const Rettangolo &b = c.bounds;
        const uint32_t rp =
            nuovo_rastport(bm, c.con_layer ? nuovo_layer(b.x0, b.y0, b.x1, b.y1) : 0);
        m68k_write8(rp + rastport::Mask, c.maschera);
        m68k_write8(rp + rastport::DrawMode, c.modo);
        m68k_write8(rp + rastport::FgPen, c.fg);
        g_cpu.A[1] = rp;
        g_cpu.D[0] = uint32_t(c.x);
        g_cpu.D[1] = uint32_t(c.y);
        chiama(324);
        // WritePixel answers 0 even when the pixel was clipped away or the mask let nothing
        // through; -1 is kept for a port without a bitmap, as the next test shows.
        EXPECT_EQ(g_cpu.D[0], 0u) << c.nome;
        const bool in_ombra = c.ombra_attesa >= 0;
        // All 256 pixels and their shadow bytes are compared, not just the one drawn. A covered
        // pixel must change the shadow and leave the bitmap alone, and a visible one the reverse.
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 32; x++) {
                const bool qui = x == c.bx && y == c.by;
                EXPECT_EQ(pen(bm, x, y), qui && !in_ombra ? c.pen_atteso : 5)
                    << c.nome << " pixel " << x << "," << y;
                EXPECT_EQ(s_ombra[y][x], qui && in_ombra ? c.ombra_attesa : 6)
                    << c.nome << " shadow " << x << "," << y;
            }
    }
}

TEST_F(Grafica, ReadPixelGivesThePenOrMinusOneOutsideTheClip) {
    const uint32_t bm = nuova_bitmap(16, 4, 4);
    metti_pen(bm, 9, 2, 11);
    const uint32_t rp = nuovo_rastport(bm, nuovo_layer(8, 1, 15, 3));
    // The covered columns are given in bitmap coordinates, 12 to 15, which the port sees as 4 to
    // 7. Port pixel 4,0 is bitmap pixel 12,1, so its pen comes from s_ombra[1][12]. Port 1,1 is
    // bitmap 9,2, the pixel set to 11; 8,0 and 0,3 fall one past the layer's right and bottom
    // bounds.
    s_n_rett = 1;
    s_rett[0] = {12, 0, 15, 3};
    s_ombra[1][12] = 0x5A;
    const struct {
        int x, y;
        uint32_t atteso;
    } casi[] = {{1, 1, 11},         {0, 0, 0},          {-1, 0, 0xFFFFFFFF},
                {8, 0, 0xFFFFFFFF}, {0, 3, 0xFFFFFFFF}, {4, 0, 0x5A}};
    for (const auto &c : casi) {
        g_cpu.A[1] = rp;
        g_cpu.D[0] = uint32_t(c.x);
        g_cpu.D[1] = uint32_t(c.y);
        chiama(318);
        EXPECT_EQ(g_cpu.D[0], c.atteso) << c.x << "," << c.y;
    }
    // Without a bitmap both calls answer -1 whatever the coordinates. The second relies on A1
    // still holding the port after the first, as the register test near the end of the file
    // guarantees.
    g_cpu.A[1] = nuovo_rastport(0);
    chiama(318);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu) << "no bitmap";
    chiama(324);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu) << "WritePixel without bitmap";
}

// ---- Rectangles ----

TEST_F(Grafica, RectFillWritesTheExpectedPlaneBytes) {
    struct Caso {
        const char *nome;
        int x0, y0, x1, y1;
        uint8_t pen, maschera, modo;
        uint8_t atteso[2][4][4]; // plane, row, byte (32 x 4, depth 2, from zero)
    };
    // The bytes come from the inclusive corners. Columns 3 to 12 give 0x1F (bits 3 to 7) and 0xF8
    // (bits 8 to 12); a right corner of 40 is cut to 31 and leaves 0x0F in the last byte.
    // COMPLEMENT on columns 4 to 11 turns zeros into 0x0F, 0xF0 in both planes although the pen is
    // 0. In "empty" x1 is smaller than x0, and nothing is drawn rather than the corners being
    // swapped.
    const Caso casi[] = {
        {"partial bytes",
         3,
         1,
         12,
         1,
         1,
         0xFF,
         JAM2,
         {{{0}, {0x1F, 0xF8, 0, 0}, {0}, {0}}, {{0}, {0}, {0}, {0}}}},
        {"whole bitmap clipped at every edge",
         -5,
         -5,
         100,
         100,
         3,
         0xFF,
         JAM2,
         {{{0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF}},
          {{0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF},
           {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"right edge",
         28,
         2,
         40,
         3,
         2,
         0xFF,
         JAM2,
         {{{0}, {0}, {0}, {0}}, {{0}, {0}, {0, 0, 0, 0x0F}, {0, 0, 0, 0x0F}}}},
        {"aligned bytes",
         8,
         0,
         23,
         0,
         1,
         0xFF,
         JAM2,
         {{{0, 0xFF, 0xFF, 0}, {0}, {0}, {0}}, {{0}, {0}, {0}, {0}}}},
        {"plane mask",
         0,
         0,
         7,
         0,
         3,
         0x02,
         JAM2,
         {{{0}, {0}, {0}, {0}}, {{0xFF, 0, 0, 0}, {0}, {0}, {0}}}},
        {"complement",
         4,
         3,
         11,
         3,
         0,
         0xFF,
         COMPLEMENT,
         {{{0}, {0}, {0}, {0x0F, 0xF0, 0, 0}}, {{0}, {0}, {0}, {0x0F, 0xF0, 0, 0}}}},
        {"empty", 5, 0, 4, 0, 3, 0xFF, JAM2, {{{0}, {0}, {0}, {0}}, {{0}, {0}, {0}, {0}}}},
        {"left of the bitmap",
         -9,
         0,
         -1,
         3,
         3,
         0xFF,
         JAM2,
         {{{0}, {0}, {0}, {0}}, {{0}, {0}, {0}, {0}}}},
    };
    for (const Caso &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(32, 4, 2);
        const uint32_t rp = nuovo_rastport(bm);
        m68k_write8(rp + rastport::FgPen, c.pen);
        m68k_write8(rp + rastport::Mask, c.maschera);
        m68k_write8(rp + rastport::DrawMode, c.modo);
        rettangolo(rp, c.x0, c.y0, c.x1, c.y1);
        // A row of 32 pixels is 4 bytes, hence y * 4 + k. Comparing whole bytes also catches
        // damage beside the rectangle within a partly filled byte.
        for (int i = 0; i < 2; i++)
            for (int y = 0; y < 4; y++)
                for (int k = 0; k < 4; k++)
                    EXPECT_EQ(g_amiga_mem[piano(bm, i) + uint32_t(y * 4 + k)], c.atteso[i][y][k])
                        << c.nome << ": plane " << i << " row " << y << " byte " << k;
    }
}

TEST_F(Grafica, RectFillSendsExactlyTheCoveredPixelsToTheShadow) {
    const uint32_t bm = nuova_bitmap(16, 4, 2);
    const uint32_t rp = nuovo_rastport(bm, nuovo_layer(0, 0, 15, 3));
    // The second window reaches column 20 of a bitmap 16 wide, so only columns 14 and 15 of it
    // matter: the engine has to cut the covers to what it draws and not write to the shadow beyond
    // the fill.
    s_n_rett = 2;
    s_rett[0] = {4, 1, 9, 2};
    s_rett[1] = {14, 0, 20, 0};
    memset(s_ombra, 0x10, sizeof s_ombra);
    m68k_write8(rp + rastport::FgPen, 1);
    rettangolo(rp, 0, 0, 15, 3);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++) {
            const bool coperto = (x >= 4 && x <= 9 && y >= 1 && y <= 2) || (x >= 14 && y == 0);
            EXPECT_EQ(pen(bm, x, y), coperto ? 0 : 1) << x << "," << y;
            // Only the planes of the bitmap's depth change in the shadow.
            EXPECT_EQ(s_ombra[y][x], coperto ? 0x11 : 0x10) << x << "," << y;
        }
}

TEST_F(Grafica, SetRastAndEraseRectStayInsideTheLayer) {
    const uint32_t bm = nuova_bitmap(32, 8, 1);
    const uint32_t rp = nuovo_rastport(bm, nuovo_layer(8, 2, 23, 5));
    // SetRast at -234 takes its pen in D0 and fills the layer, not the whole bitmap: columns 8 to
    // 23 of rows 2 to 5.
    g_cpu.A[1] = rp;
    g_cpu.D[0] = 1;
    chiama(234);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 32; x++)
            EXPECT_EQ(pen(bm, x, y), x >= 8 && x <= 23 && y >= 2 && y <= 5) << x << "," << y;
    // EraseRect at -810 works in port coordinates. Its row 1 is bitmap row 3 and its column 2 is
    // bitmap column 10; the right corner 40 is cut at the layer's edge, so of the filled row only
    // columns 8 and 9 stay lit.
    g_cpu.A[1] = rp;
    g_cpu.D[0] = 2;
    g_cpu.D[1] = 1;
    g_cpu.D[2] = 40;
    g_cpu.D[3] = 1;
    chiama(810);
    for (int x = 0; x < 32; x++)
        EXPECT_EQ(pen(bm, x, 3), x >= 8 && x <= 9) << x;
}

// ---- Lines ----

TEST_F(Grafica, LinesFollowBresenhamAndTheLinePattern) {
    struct Caso {
        const char *nome;
        int x0, y0, x1, y1;
        uint16_t motivo;
        uint8_t modo;
        std::vector<std::pair<int, int>> accesi; // pen 1; with JAM2 the rest of the line is pen 2
        int n_sfondo;
    };
    // The pattern is read from its top bit, one bit per pixel, and starts again after 16: $8000
    // lights pixels 0 and 16 of 32, and JAM2 paints the other 30 in BgPen. Halves round away from
    // the start, so the shallow line from 0,0 to 4,2 is on row 1 at x = 1 and on row 2 at x = 3.
    // "clipped" starts at x = -3 and keeps the three pixels from 0 to 2.
    const Caso casi[] = {
        {"one point", 0, 0, 0, 0, 0xFFFF, JAM2, {{0, 0}}, 0},
        {"pattern $8000 in JAM1", 0, 0, 31, 0, 0x8000, JAM1, {{0, 0}, {16, 0}}, 0},
        {"pattern $8000 in JAM2", 0, 1, 31, 1, 0x8000, JAM2, {{0, 1}, {16, 1}}, 30},
        {"diagonal", 2, 0, 5, 3, 0xFFFF, JAM1, {{2, 0}, {3, 1}, {4, 2}, {5, 3}}, 0},
        {"backwards", 5, 3, 2, 0, 0xFFFF, JAM1, {{2, 0}, {3, 1}, {4, 2}, {5, 3}}, 0},
        {"shallow", 0, 0, 4, 2, 0xFFFF, JAM1, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, 0},
        {"steep", 0, 0, 1, 3, 0xFFFF, JAM1, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}, 0},
        {"clipped", -3, 2, 2, 2, 0xFFFF, JAM1, {{0, 2}, {1, 2}, {2, 2}}, 0},
    };
    for (const Caso &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(32, 4, 2);
        const uint32_t rp = nuovo_rastport(bm);
        m68k_write16(rp + rastport::LinePtrn, c.motivo);
        m68k_write8(rp + rastport::DrawMode, c.modo);
        m68k_write8(rp + rastport::BgPen, 2);
        // Move at -240 sets the pen position and Draw at -246 runs a line from there to the new
        // D0, D1, leaving the position on the end point. A1 is loaded once for both calls.
        g_cpu.A[1] = rp;
        g_cpu.D[0] = uint32_t(c.x0);
        g_cpu.D[1] = uint32_t(c.y0);
        chiama(240);
        g_cpu.D[0] = uint32_t(c.x1);
        g_cpu.D[1] = uint32_t(c.y1);
        chiama(246);
        EXPECT_EQ(int16_t(m68k_read16(rp + rastport::cp_x)), c.x1) << c.nome;
        EXPECT_EQ(int16_t(m68k_read16(rp + rastport::cp_y)), c.y1) << c.nome;
        int uno = 0, due = 0;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 32; x++) {
                const int p = pen(bm, x, y);
                uno += p == 1;
                due += p == 2;
            }
        // The two counts close the check: with as many pen 1 pixels as listed and each listed
        // pixel lit, no stray pixel can exist, although the list is compared one way only.
        EXPECT_EQ(uno, int(c.accesi.size())) << c.nome;
        EXPECT_EQ(due, c.n_sfondo) << c.nome;
        for (auto [x, y] : c.accesi)
            EXPECT_EQ(pen(bm, x, y), 1) << c.nome << " " << x << "," << y;
    }
}

// ---- The blitter ----

// The blitter function as a sum of products: $80 S.D, $40 S.!D, $20 !S.D,
// $10 !S.!D; the lower four bits select nothing.
int minterm_definizione(uint8_t f, int s, int d) {
    // s and d are single bits, 0 or 1. The four terms exclude one another, so at most one of them
    // applies: for 0x60 with s = 1, d = 0 it is the 0x40 term, and with s = d = 1 neither of its
    // terms holds, which makes it an exclusive or.
    int r = 0;
    if ((f & 0x80) && s && d) r = 1;
    if ((f & 0x40) && s && !d) r = 1;
    if ((f & 0x20) && !s && d) r = 1;
    if ((f & 0x10) && !s && !d) r = 1;
    return r;
}

TEST_F(Grafica, MintermIsTheSumOfProductsOfItsUpperFourBits) {
    for (int f = 0; f < 256; f++)
        for (int s = 0; s < 2; s++)
            for (int d = 0; d < 2; d++)
                ASSERT_EQ(minterm(uint8_t(f), s, d), minterm_definizione(uint8_t(f), s, d))
                    << "minterm $" << std::hex << f << " S=" << s << " D=" << d;
    // Four functions written out by hand, so that the engine and the definition above cannot agree
    // on the same mistake. The index k is S * 2 + D: 0xC0 copies the source, 0x30 inverts it, 0x50
    // inverts the destination and 0x60 is the exclusive or.
    const struct {
        uint8_t f;
        int atteso[4]; // S,D = 00 01 10 11
    } noti[] = {
        {0xC0, {0, 0, 1, 1}}, {0x30, {1, 1, 0, 0}}, {0x50, {1, 0, 1, 0}}, {0x60, {0, 1, 1, 0}}};
    for (const auto &n : noti)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(minterm(n.f, k >> 1, k & 1), n.atteso[k]) << std::hex << int(n.f);
}

// What a blit must leave in the destination, pixel by pixel from the
// pictures before it; clipping to both bitmaps included.
std::vector<int> blit_atteso(const std::vector<int> &s, int sl, int sa, const std::vector<int> &d,
                             int dl, int da, int sx, int sy, int dx, int dy, int w, int h,
                             uint8_t f, int piani) {
    // Starts from the old destination, so pixels outside the rectangle stay as they were. Source
    // and destination are both read from pictures taken before the blit, which makes the model
    // right for overlapping areas too.
    std::vector<int> r = d;
    for (int y = 0; y < da; y++)
        for (int x = 0; x < dl; x++) {
            const int k = x - dx, j = y - dy;
            if (k < 0 || j < 0 || k >= w || j >= h) continue;
            // A pixel whose source falls outside the source bitmap is left alone, not cleared.
            // With sx = -3, dx = 40 and a bitmap 48 wide, columns 40 to 42 would read from -3 to
            // -1 and keep their pens; 43 to 47 change.
            const int xs = sx + k, ys = sy + j;
            if (xs < 0 || ys < 0 || xs >= sl || ys >= sa) continue;
            int p = 0;
            // Each plane is combined on its own: bit i of the result depends on bit i of the two
            // pens and on nothing else.
            for (int i = 0; i < piani; i++)
                p |= minterm_definizione(f, (s[ys * sl + xs] >> i) & 1, (d[y * dl + x] >> i) & 1)
                     << i;
            r[y * dl + x] = p;
        }
    return r;
}

// A destination blit context whose only window in front lies off the
// bitmap: the blitter takes its pixel-by-pixel path, which must give the
// same pictures as the byte path.
ContestoDisegno contesto_lontano(uint32_t bm) {
    ContestoDisegno c;
    ctx_bitmap(bm, &c);
    c.n_coperti = 1;
    c.coperti[0] = {1000, 1000, 1001, 1001};
    return c;
}

TEST_F(Grafica, BltBitMapMatchesThePixelDefinitionAtAnyAlignment) {
    // 0xE2 and 0x1F have low bits set, which must make no difference: they act as 0xE0 and 0x10.
    // 0x00 and 0xF0 do not depend on the source at all, yet are still bound by its edges.
    const uint8_t funzioni[] = {0xC0, 0x30, 0x50, 0x60, 0x80, 0xF0, 0x00, 0xE2, 0x1F};
    // The geometries mix equal and different bit alignment of source and destination, a single
    // pixel, rectangles that leave a bitmap on the left, top, right or bottom, and a source that
    // runs out before the rectangle does (sx 40, width 20, of 48 columns).
    const struct {
        int sx, sy, dx, dy, w, h;
    } geometrie[] = {{0, 0, 0, 0, 48, 6},  {3, 1, 11, 0, 17, 4},  {13, 0, 2, 2, 30, 4},
                     {0, 0, 7, 1, 1, 1},   {5, 2, -4, -1, 20, 9}, {-3, -2, 40, 3, 20, 9},
                     {40, 0, 0, 0, 20, 6}, {8, 0, 16, 0, 16, 6}};
    for (bool a_punti : {false, true})
        for (uint8_t f : funzioni)
            for (const auto &g : geometrie) {
                SetUp();
                const uint32_t s = nuova_bitmap(48, 6, 2), d = nuova_bitmap(48, 6, 2);
                riempi_casuale(s);
                riempi_casuale(d);
                const auto prima_s = immagine(s, 48, 6), prima_d = immagine(d, 48, 6);
                if (a_punti) {
                    // The vector's registers have no room for a destination context, so the pixel
                    // path is reached through s_blit_d and a direct call of os_blit. The context
                    // is a local variable and has to be alive for as long as the call runs.
                    const ContestoDisegno cd = contesto_lontano(d);
                    s_blit_d = &cd;
                    os_blit(s, g.sx, g.sy, d, g.dx, g.dy, g.w, g.h, f, 0xFF, 0, 0, -1, -1);
                } else {
                    g_cpu.A[0] = s;
                    g_cpu.A[1] = d;
                    g_cpu.D[0] = uint32_t(g.sx);
                    g_cpu.D[1] = uint32_t(g.sy);
                    g_cpu.D[2] = uint32_t(g.dx);
                    g_cpu.D[3] = uint32_t(g.dy);
                    g_cpu.D[4] = uint32_t(g.w);
                    g_cpu.D[5] = uint32_t(g.h);
                    g_cpu.D[6] = f;
                    g_cpu.D[7] = 0xFF;
                    chiama(30);
                    // The answer is 8 for each of these blits, including the clipped ones,
                    // although the bitmaps are only 2 planes deep.
                    EXPECT_EQ(g_cpu.D[0], 8u);
                }
                EXPECT_EQ(immagine(d, 48, 6), blit_atteso(prima_s, 48, 6, prima_d, 48, 6, g.sx,
                                                          g.sy, g.dx, g.dy, g.w, g.h, f, 2))
                    << (a_punti ? "pixel path" : "byte path") << ", minterm $" << std::hex << int(f)
                    << std::dec << " from " << g.sx << "," << g.sy << " to " << g.dx << "," << g.dy
                    << " size " << g.w << "x" << g.h;
                EXPECT_EQ(immagine(s, 48, 6), prima_s) << "the source changed";
            }
}

TEST_F(Grafica, BlitsInsideOneBitmapReadEveryPixelBeforeOverwritingIt) {
    // Each direction of overlap needs its own order of copying. Moving one pixel right from left
    // to right would read pixel 0, write it to 1, then read that same value again for 2 and smear
    // it along the row; moving down from the top does the same with rows.
    const struct {
        const char *nome;
        int sx, sy, dx, dy;
    } casi[] = {{"one pixel right", 0, 0, 1, 0}, {"one pixel left", 1, 0, 0, 0},
                {"one row down", 0, 0, 0, 1},    {"one row up", 0, 1, 0, 0},
                {"right and down", 0, 0, 9, 1},  {"nine right", 0, 0, 9, 0}};
    for (bool a_punti : {false, true})
        for (const auto &c : casi) {
            SetUp();
            const uint32_t bm = nuova_bitmap(48, 6, 2);
            riempi_casuale(bm);
            // The one picture serves as both source and destination of the model, because the blit
            // has to behave as if the whole source had been read first.
            const auto prima = immagine(bm, 48, 6);
            const ContestoDisegno cd = contesto_lontano(bm);
            if (a_punti) s_blit_d = &cd;
            os_blit(bm, c.sx, c.sy, bm, c.dx, c.dy, 30, 4, 0xC0, 0xFF, 0, 0, -1, -1);
            EXPECT_EQ(immagine(bm, 48, 6), blit_atteso(prima, 48, 6, prima, 48, 6, c.sx, c.sy, c.dx,
                                                       c.dy, 30, 4, 0xC0, 2))
                << c.nome << (a_punti ? ", pixel path" : ", byte path");
        }
}

// Rows many bytes wide go into memory a row at a time, eight bytes at
// once; a row holding the watched address goes byte by byte, so that the
// watch reports it as before. Both give the pixels of the definition.
TEST_F(Grafica, WideRowsMatchTheDefinitionWhetherOrNotTheWatchIsOnOne) {
    constexpr int L = 208, A = 6;
    // 208 columns are 26 bytes a row. The geometries try equal and shifted alignment, and spans of
    // 64 and 65 pixels, around the point where one group of eight bytes is exactly full.
    const uint8_t funzioni[] = {0xC0, 0x30, 0x60, 0xE2};
    const struct {
        int sx, sy, dx, dy, w, h;
    } geometrie[] = {{0, 0, 0, 0, L, A},    {3, 1, 13, 0, 170, 4}, {13, 0, 2, 2, 181, 3},
                     {1, 0, 0, 0, 199, 5},  {0, 0, 7, 1, 65, 2},   {9, 0, 0, 0, 64, 6},
                     {16, 0, 8, 0, 180, 6}};
    for (bool guardata : {false, true}) {
        for (uint8_t f : funzioni)
            for (const auto &g : geometrie) {
                SetUp();
                const uint32_t s = nuova_bitmap(L, A, 2), d = nuova_bitmap(L, A, 2);
                riempi_casuale(s);
                riempi_casuale(d);
                // Plane 1, row 2, byte 11 of the destination. Each geometry writes to row 2, but
                // those of width 65 and 64 end at columns 71 and 63, before byte 11 starts at
                // column 88: there the watched row is touched and the watched byte is not.
                if (guardata) s_guardia = int64_t(piano(d, 1)) + 2 * (L / 8) + 11;
                const auto prima_s = immagine(s, L, A), prima_d = immagine(d, L, A);
                os_blit(s, g.sx, g.sy, d, g.dx, g.dy, g.w, g.h, f, 0xFF, 0, 0, -1, -1);
                EXPECT_EQ(immagine(d, L, A), blit_atteso(prima_s, L, A, prima_d, L, A, g.sx, g.sy,
                                                         g.dx, g.dy, g.w, g.h, f, 2))
                    << (guardata ? "watched row, " : "") << "minterm $" << std::hex << int(f)
                    << std::dec << " from " << g.sx << "," << g.sy << " to " << g.dx << ","
                    << g.dy << " size " << g.w << "x" << g.h;
            }
        // The watch for the rectangles is on plane 0, row 3, byte 9, that is columns 72 to 79, and
        // each rectangle crosses row 3. The third stops at column 71, right beside the watched
        // byte.
        const struct {
            int x0, y0, x1, y1;
            uint8_t pen, modo;
        } rettangoli[] = {{0, 0, L - 1, A - 1, 2, JAM1}, {3, 1, 190, 4, 1, JAM2},
                          {8, 0, 71, 5, 3, JAM1},        {5, 2, 200, 3, 0, COMPLEMENT},
                          {17, 0, 17 + 130, 5, 0, COMPLEMENT}};
        for (const auto &r : rettangoli) {
            SetUp();
            const uint32_t bm = nuova_bitmap(L, A, 2);
            riempi_casuale(bm);
            if (guardata) s_guardia = int64_t(piano(bm, 0)) + 3 * (L / 8) + 9;
            std::vector<int> atteso = immagine(bm, L, A);
            // The model needs no clipping because the rectangles all lie inside the bitmap.
            // COMPLEMENT flips both planes of the 2-plane bitmap, hence p ^ 3, and does not look
            // at the pen.
            for (int y = r.y0; y <= r.y1; y++)
                for (int x = r.x0; x <= r.x1; x++) {
                    int &p = atteso[size_t(y * L + x)];
                    p = r.modo == COMPLEMENT ? (p ^ 3) : r.pen;
                }
            const uint32_t rp = nuovo_rastport(bm);
            m68k_write8(rp + rastport::FgPen, r.pen);
            m68k_write8(rp + rastport::DrawMode, r.modo);
            rettangolo(rp, r.x0, r.y0, r.x1, r.y1);
            EXPECT_EQ(immagine(bm, L, A), atteso)
                << (guardata ? "watched row, " : "") << "rectangle " << r.x0 << "," << r.y0
                << " to " << r.x1 << "," << r.y1 << " mode " << int(r.modo);
        }
    }
}

TEST_F(Grafica, BlitPlanesOfAllOnesMissingPlanesAndThePlaneMask) {
    const uint32_t s = nuova_bitmap(16, 2, 1), d = nuova_bitmap(16, 2, 3);
    // The plane pointer here is a marker for a plane of all ones and not an address, so a blit has
    // to recognise it before it reads memory. The source has one plane against three in the
    // destination; the planes it lacks count as zeros.
    m68k_write32(s + bitmap::Planes, bitmap::PIANO_PIENO);
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 4; k++)
            g_amiga_mem[piano(d, i) + uint32_t(k)] = 0xA5;
    // A copy under the full mask: plane 0 receives the ones, planes 1 and 2 the zeros of the
    // planes the source lacks. The 0xA5 put there before shows that zeros are really written, not
    // skipped.
    os_blit(s, 0, 0, d, 0, 0, 16, 2, 0xC0, 0xFF, 0, 0, -1, -1);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(g_amiga_mem[piano(d, 0) + uint32_t(k)], 0xFF) << "ones in plane 0, byte " << k;
        EXPECT_EQ(g_amiga_mem[piano(d, 1) + uint32_t(k)], 0x00) << "no source plane 1, byte " << k;
        EXPECT_EQ(g_amiga_mem[piano(d, 2) + uint32_t(k)], 0x00) << "no source plane 2, byte " << k;
    }
    for (int k = 0; k < 4; k++)
        g_amiga_mem[piano(d, 1) + uint32_t(k)] = 0xA5;
    // 0x30 writes the inverted source, so ones become 0x00, and mask 0x01 lets the blit reach
    // plane 0 only. Plane 1 was filled with 0xA5 again just above, to show whether it is touched.
    os_blit(s, 0, 0, d, 0, 0, 16, 2, 0x30, 0x01, 0, 0, -1, -1);
    EXPECT_EQ(g_amiga_mem[piano(d, 0)], 0x00) << "inverted ones";
    EXPECT_EQ(g_amiga_mem[piano(d, 1)], 0xA5) << "masked plane untouched";
}

TEST_F(Grafica, ClipBlitSendsPixelsUnderAWindowToTheShadowAndClipsToTheLayer) {
    const uint32_t s = nuova_bitmap(16, 4, 2), d = nuova_bitmap(32, 4, 2);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++)
            metti_pen(s, x, y, 3);
    const uint32_t rps = nuovo_rastport(s);
    // The destination's own 0,0 is bitmap column 4. The 16 source columns land on 4 to 19, which
    // is exactly the layer's width, and the window in front takes 8 to 11 of them.
    const uint32_t rpd = nuovo_rastport(d, nuovo_layer(4, 0, 19, 3));
    s_n_rett = 1;
    s_rett[0] = {8, 0, 11, 3};
    g_cpu.A[0] = rps;
    g_cpu.A[1] = rpd;
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 0;
    g_cpu.D[2] = 0;
    g_cpu.D[3] = 0;
    // Twice the width of the source: the surplus has to be cut by the source's edge and by the
    // layer.
    g_cpu.D[4] = 32;
    g_cpu.D[5] = 4;
    g_cpu.D[6] = 0xC0;
    chiama(552);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++) {
            const bool coperto = x >= 8 && x <= 11;
            const bool dentro = x >= 4 && x <= 19;
            EXPECT_EQ(pen(d, x, y), dentro && !coperto ? 3 : 0) << x << "," << y;
            EXPECT_EQ(s_ombra[y][x], coperto ? 3 : 0) << x << "," << y;
        }
    // ClipBlit lends its contexts to the blitter through these two pointers. They have to be null
    // again afterwards, or the next plain blit would be clipped and shadowed by a port that has
    // nothing to do with it.
    EXPECT_EQ(s_blit_s, nullptr);
    EXPECT_EQ(s_blit_d, nullptr);
}

TEST_F(Grafica, BltMaskBitMapRastPortCopiesWholePixelsWhereTheMaskIsSet) {
    for (bool interleaved : {false, true}) {
        SetUp();
        // A 16 x 2 source of depth 2; interleaved, its rows hold both planes
        // (4 bytes a row) and the mask's rows are 4 / 2 bytes apart.
        const uint32_t s = os_alloca(bitmap::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        const uint32_t dati = os_alloca(16, MEMF_CHIP | MEMF_CLEAR);
        // Interleaved, the two planes share each 4-byte row, so plane 1 starts 2 bytes after plane
        // 0; otherwise each plane is a block of its own with 2-byte rows. pen and metti_pen handle
        // both layouts, since they use just the plane pointers and BytesPerRow.
        if (interleaved) {
            m68k_write16(s + bitmap::BytesPerRow, 4);
            m68k_write8(s + bitmap::Flags, bitmap::BMF_INTERLEAVED);
            m68k_write32(s + bitmap::Planes, dati);
            m68k_write32(s + bitmap::Planes + 4, dati + 2);
        } else {
            m68k_write16(s + bitmap::BytesPerRow, 2);
            m68k_write32(s + bitmap::Planes, dati);
            m68k_write32(s + bitmap::Planes + 4, dati + 8);
        }
        m68k_write16(s + bitmap::Rows, 2);
        m68k_write8(s + bitmap::Depth, 2);
        // Source pens run from 1 to 3 and are never 0, so a 0 in the destination always means a
        // pixel that was not copied.
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 16; x++)
                metti_pen(s, x, y, 1 + (x + y) % 3);
        const uint32_t maschera = os_alloca(4, MEMF_CHIP | MEMF_CLEAR);
        // Mask rows 2 bytes apart in both: BytesPerRow, or BytesPerRow / Depth
        // for the interleaved one.
        m68k_write16(maschera, 0xF00F);
        m68k_write16(maschera + 2, 0x0FF0);
        const uint32_t d = nuova_bitmap(32, 4, 2);
        const uint32_t rp = nuovo_rastport(d, nuovo_layer(2, 1, 31, 3));
        g_cpu.A[0] = s;
        g_cpu.A[1] = rp;
        g_cpu.A[2] = maschera;
        g_cpu.D[0] = 0;
        g_cpu.D[1] = 0;
        // Destination 1,0 in a layer at 2,1 is bitmap pixel 3,1, which is where the x - 3 and y -
        // 1 of the check come from.
        g_cpu.D[2] = 1;
        g_cpu.D[3] = 0;
        g_cpu.D[4] = 16;
        g_cpu.D[5] = 2;
        g_cpu.D[6] = 0x00; // not used
        chiama(636);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 32; x++) {
                const int k = x - 3, j = y - 1;
                int atteso = 0;
                if (k >= 0 && k < 16 && j >= 0 && j < 2) {
                    const uint16_t riga = j == 0 ? 0xF00F : 0x0FF0;
                    if ((riga >> (15 - k)) & 1) atteso = 1 + (k + j) % 3;
                }
                EXPECT_EQ(pen(d, x, y), atteso)
                    << (interleaved ? "interleaved " : "") << x << "," << y;
            }
    }
}

TEST_F(Grafica, BltTemplateInJam1LeavesClearBitsAlone) {
    const uint32_t bm = nuova_bitmap(16, 2, 2);
    for (int x = 0; x < 16; x++)
        metti_pen(bm, x, 0, 2);
    const uint32_t rp = nuovo_rastport(bm);
    m68k_write8(rp + rastport::DrawMode, JAM1);
    const uint32_t modello = os_alloca(4, MEMF_PUBLIC);
    m68k_write16(modello, 0x0A50); // from bit offset 4: 1010 0101
    // BltTemplate at -36 takes the template in A0, the first bit in D0, the bytes per row in D1,
    // then the destination corner and the size. Starting at bit 4 makes the row straddle two
    // bytes: 0x0A50 gives 1010 0101.
    g_cpu.A[0] = modello;
    g_cpu.D[0] = 4;
    g_cpu.D[1] = 2;
    g_cpu.A[1] = rp;
    g_cpu.D[2] = 3;
    g_cpu.D[3] = 0;
    g_cpu.D[4] = 8;
    g_cpu.D[5] = 1;
    chiama(36);
    const int attesi[8] = {1, 2, 1, 2, 2, 1, 2, 1};
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(pen(bm, x, 0), x >= 3 && x < 11 ? attesi[x - 3] : 2) << x;
    // The same template over the same pixels with the registers left from the first call. In JAM2
    // the clear bits, which JAM1 left at pen 2, must now take BgPen 3.
    m68k_write8(rp + rastport::DrawMode, JAM2);
    m68k_write8(rp + rastport::BgPen, 3);
    chiama(36);
    for (int x = 3; x < 11; x++)
        EXPECT_EQ(pen(bm, x, 0), attesi[x - 3] == 1 ? 1 : 3) << x;
}

TEST_F(Grafica, ScrollRasterMovesTheContentAndPaintsTheVacatedStrip) {
    const uint32_t bm = nuova_bitmap(32, 4, 2);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++)
            metti_pen(bm, x, y, x % 4);
    const uint32_t rp = nuovo_rastport(bm);
    m68k_write8(rp + rastport::BgPen, 3);
    const auto prima = immagine(bm, 32, 4);
    g_cpu.A[1] = rp;
    // ScrollRaster at -396 with dx = 8, dy = 0 in the box 4,1 to 27,2. A positive dx moves the
    // picture left: column x receives the old x + 8 as long as that lies inside the box, up to
    // column 19, and columns 20 to 27 are painted in BgPen. Columns and rows outside the box do
    // not move.
    g_cpu.D[0] = 8;
    g_cpu.D[1] = 0;
    g_cpu.D[2] = 4;
    g_cpu.D[3] = 1;
    g_cpu.D[4] = 27;
    g_cpu.D[5] = 2;
    chiama(396);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++) {
            int atteso = prima[y * 32 + x];
            if (y >= 1 && y <= 2 && x >= 4 && x <= 27) atteso = x >= 20 ? 3 : prima[y * 32 + x + 8];
            EXPECT_EQ(pen(bm, x, y), atteso) << x << "," << y;
        }
}

// ---- Area fill ----

TEST_F(Grafica, AreaEndFillsHalfOpenEvenOddPolygons) {
    const uint32_t bm = nuova_bitmap(32, 16, 1);
    const uint32_t rp = nuovo_rastport(bm);
    const uint32_t ai = os_alloca(areainfo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // An area buffer takes five bytes per vertex, so 100 bytes hold the 20 vertices announced in
    // D0 to InitArea at -282.
    const uint32_t buffer = os_alloca(100, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = ai;
    g_cpu.A[1] = buffer;
    g_cpu.D[0] = 20;
    chiama(282);
    m68k_write32(rp + rastport::AreaInfo, ai);
    // AreaMove at -252 and AreaDraw at -258 only record a vertex; nothing is drawn before AreaEnd
    // at -264. The answer 0 means that the vertex found room in the buffer.
    auto vertice = [&](int lvo, int x, int y) {
        g_cpu.A[1] = rp;
        g_cpu.D[0] = uint32_t(x);
        g_cpu.D[1] = uint32_t(y);
        chiama(lvo);
        EXPECT_EQ(g_cpu.D[0], 0u);
    };
    // A triangle whose slanted side runs from 10,0 to 0,10. Row y is lit from 0 to 10 - y with
    // both ends included, while row 10, the lowest vertex, is left out: half open vertically,
    // closed horizontally. Row 9 has two pixels.
    vertice(252, 0, 0);
    vertice(258, 10, 0);
    vertice(258, 0, 10);
    g_cpu.A[1] = rp;
    chiama(264);
    EXPECT_EQ(g_cpu.D[0], 0u);
    // AreaEnd empties the vertex list, so the port can start the next polygon without another
    // InitArea.
    EXPECT_EQ(m68k_read16(ai + areainfo::Count), 0u);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++)
            EXPECT_EQ(pen(bm, x, y), y <= 9 && x <= 10 - y) << x << "," << y;

    // Two AreaMove runs before one AreaEnd are one polygon, joined.
    SetUp();
    const uint32_t bm2 = nuova_bitmap(32, 16, 1);
    const uint32_t rp2 = nuovo_rastport(bm2);
    g_cpu.A[0] = ai;
    g_cpu.A[1] = buffer;
    g_cpu.D[0] = 20;
    chiama(282);
    m68k_write32(rp2 + rastport::AreaInfo, ai);
    auto v2 = [&](int lvo, int x, int y) {
        g_cpu.A[1] = rp2;
        g_cpu.D[0] = uint32_t(x);
        g_cpu.D[1] = uint32_t(y);
        chiama(lvo);
    };
    v2(252, 0, 0);
    v2(258, 4, 0);
    v2(258, 4, 4);
    v2(252, 10, 0);
    v2(258, 14, 0);
    v2(258, 14, 4);
    g_cpu.A[1] = rp2;
    chiama(264);
    // Line 2 crosses (4,0)-(4,4) at 4, (4,4)-(10,0) at 7, (14,0)-(14,4) at
    // 14 and the joining edge (14,4)-(0,0) at 7: spans 4..7 and 7..14.
    for (int x = 0; x < 32; x++)
        EXPECT_EQ(pen(bm2, x, 2), x >= 4 && x <= 14) << x;

    // A port without AreaInfo has nowhere to keep vertices; both calls have to answer -1 rather
    // than follow a null pointer. The bitmap is there, so the refusal comes from the missing
    // AreaInfo.
    g_cpu.A[1] = nuovo_rastport(bm);
    chiama(252);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu) << "AreaMove without AreaInfo";
    chiama(264);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu) << "AreaEnd without AreaInfo";
}

// ---- Chunky pixels ----

TEST_F(Grafica, PixelArraysUseRowsRoundedUpToSixteen) {
    const uint32_t bm = nuova_bitmap(32, 4, 8);
    // Pens that differ along the row and from one row to the next, so a shift by a pixel or a row
    // shows. Pixel 16,2 is 112 + 62 = 174.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 32; x++)
            metti_pen(bm, x, y, (x * 7 + y * 31) & 0xFF);
    const uint32_t rp = nuovo_rastport(bm);
    const uint32_t array = os_alloca(32 * 4, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = rp;
    g_cpu.A[2] = array;
    // ReadPixelArray8 at -780 with inclusive corners 0,1 and 16,2: 17 columns by 2 rows give the
    // answer 34. The 17 columns are rounded up to 32, so the second row starts at array byte 32
    // and bytes 17 to 31 are left alone.
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 1;
    g_cpu.D[2] = 16;
    g_cpu.D[3] = 2;
    chiama(780);
    EXPECT_EQ(g_cpu.D[0], 34u);
    for (int j = 0; j < 2; j++)
        for (int x = 0; x <= 16; x++)
            EXPECT_EQ(m68k_read8(array + uint32_t(32 * j + x)),
                      uint32_t((x * 7 + (j + 1) * 31) & 0xFF))
                << x;
    EXPECT_EQ(m68k_read8(array + 17), 0u) << "past the row's pixels";

    // Written back shifted by one row; then one line of its own.
    g_cpu.A[0] = rp;
    g_cpu.A[2] = array;
    // WritePixelArray8 at -786 on rows 2 and 3. The second array row, read from bitmap row 2, ends
    // up in row 3, while the columns from 17 on keep the pens of the original row 3.
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 2;
    g_cpu.D[2] = 16;
    g_cpu.D[3] = 3;
    chiama(786);
    EXPECT_EQ(g_cpu.D[0], 34u);
    for (int x = 0; x <= 16; x++)
        EXPECT_EQ(pen(bm, x, 3), (x * 7 + 2 * 31) & 0xFF) << x;
    for (int x = 17; x < 32; x++)
        EXPECT_EQ(pen(bm, x, 3), (x * 7 + 3 * 31) & 0xFF) << x;
    g_cpu.A[0] = rp;
    g_cpu.A[2] = array;
    // ReadPixelLine8 at -768 starts two columns before the edge and asks for four. The answer
    // counts all four, and the two outside are stored as 0: array bytes 2 and 3 still held pens
    // from the first read, so the zero has to be written.
    g_cpu.D[0] = 30;
    g_cpu.D[1] = 0;
    g_cpu.D[2] = 4;
    chiama(768);
    EXPECT_EQ(g_cpu.D[0], 4u);
    EXPECT_EQ(m68k_read8(array + 1), uint32_t(31 * 7 & 0xFF));
    EXPECT_EQ(m68k_read8(array + 2), 0u) << "outside the bitmap reads 0";
}

TEST_F(Grafica, WriteChunkyPixelsKeepsTheArrayInStepWhenClipped) {
    const uint32_t bm = nuova_bitmap(16, 4, 8);
    const uint32_t rp = nuovo_rastport(bm, nuovo_layer(4, 1, 15, 3));
    const uint32_t array = os_alloca(40, MEMF_PUBLIC | MEMF_CLEAR);
    for (uint32_t i = 0; i < 40; i++)
        m68k_write8(array + i, 100 + i);
    g_cpu.A[0] = rp;
    g_cpu.A[2] = array;
    // The rectangle starts at -2,-1 in the port and ends at 5,1, with 10 array bytes per row. The
    // first visible pixel, port 0,0, must take byte 1 * 10 + 2 = 12, value 112. If clipping moved
    // the corner without moving the array pointer, it would take byte 0 and show 100.
    g_cpu.D[0] = uint32_t(-2);
    g_cpu.D[1] = uint32_t(-1);
    g_cpu.D[2] = 5;
    g_cpu.D[3] = 1;
    g_cpu.D[4] = 10;
    chiama(1056);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++) {
            // RastPort (x - 4, y - 1) is array byte (y - 1 + 1) * 10 + (x - 4 + 2).
            const int rx = x - 4, ry = y - 1;
            const int atteso =
                (rx >= 0 && rx <= 5 && ry >= 0 && ry <= 1) ? 100 + (ry + 1) * 10 + rx + 2 : 0;
            EXPECT_EQ(pen(bm, x, y), atteso) << x << "," << y;
        }
}

// ---- Text ----

TEST_F(Grafica, TopazGlyphsCoverLatin1AndTheBoxOutside) {
    EXPECT_EQ(amiga_topaz_glifo('A', 0), 0x18);
    EXPECT_EQ(amiga_topaz_glifo('A', 4), 0x7E);
    for (int c : {32, 160})
        for (int r = 0; r < 8; r++)
            EXPECT_EQ(amiga_topaz_glifo(c, r), 0) << c;
    const uint8_t scatola[8] = {0, 0x7E, 0x66, 0x66, 0x66, 0x66, 0x7E, 0};
    // Codes that have no character show the box: negative numbers, control codes, numbers beyond
    // 255 and the gap from 128 to 159.
    for (int c : {-1, 0, 31, 256, 1000, 128, 159})
        for (int r = 0; r < 8; r++)
            EXPECT_EQ(amiga_topaz_glifo(c, r), scatola[r]) << c;
    // Every printable character has an image, and no two letters share one.
    for (int c = 33; c <= 255; c++) {
        // Leaves out the boxes and the no-break space 160, which is blank by design. bit counts
        // the rows that have any pixel lit, not the pixels.
        if (c >= 128 && c <= 160) continue;
        int bit = 0;
        for (int r = 0; r < 8; r++)
            bit += amiga_topaz_glifo(c, r) != 0;
        EXPECT_GT(bit, 0) << "blank glyph " << c;
    }
    // The range from 'A' to 'z' also takes in the signs between the two alphabets, so those must
    // differ from the letters and from each other as well.
    for (int a = 'A'; a <= 'z'; a++)
        for (int b = a + 1; b <= 'z'; b++) {
            bool uguale = true;
            for (int r = 0; r < 8; r++)
                uguale = uguale && amiga_topaz_glifo(a, r) == amiga_topaz_glifo(b, r);
            EXPECT_FALSE(uguale) << char(a) << " and " << char(b);
        }
    // An accented letter is its letter under the accent.
    for (int r = 2; r < 8; r++)
        EXPECT_EQ(amiga_topaz_glifo(0xE9, r), amiga_topaz_glifo('e', r)) << r;

    // The table behind them: blank below 33, the box from 128 to 159.
    for (int c = 0; c < 256; c++)
        for (int r = 0; r < 8; r++) {
            // Below 32 the table and the function differ on purpose: the table is blank, while
            // amiga_topaz_glifo answers with the box.
            const uint8_t atteso = c < 32 ? 0 : amiga_topaz_glifo(c, r);
            EXPECT_EQ(amiga_topaz_dati[size_t(c * 8 + r)], atteso) << c << " row " << r;
        }
    EXPECT_EQ(amiga_topaz_dati[size_t(130 * 8 + 1)], amiga_topaz_altro[1]);

    // The font in guest memory holds the same images.
    const uint32_t f = os_topaz8();
    ASSERT_NE(f, 0u);
    const uint32_t dati = m68k_read32(f + textfont::tf_CharData);
    // The font's data are laid out by row, not by glyph: one byte for each code from 32 to 255,
    // that is 224, and one more for the glyph of codes outside. Row r of 'A' is therefore at r *
    // 225 + 33, and the extra glyph at offset 224.
    EXPECT_EQ(m68k_read16(f + textfont::tf_Modulo), 225u);
    for (int r = 0; r < 8; r++) {
        EXPECT_EQ(m68k_read8(dati + uint32_t(r * 225 + 'A' - 32)), amiga_topaz_glifo('A', r));
        EXPECT_EQ(m68k_read8(dati + uint32_t(r * 225 + 224)), amiga_topaz_glifo(127, r));
    }
    // A CharLoc entry holds the bit offset in its high word and the width in its low word. 'A' is
    // glyph 33, so its bits start at 264 and are 8 wide.
    EXPECT_EQ(m68k_read32(m68k_read32(f + textfont::tf_CharLoc) + 4 * 33), (33u * 8 << 16) | 8);
}

TEST_F(Grafica, TextLengthCountsSpacingAndBold) {
    const uint32_t rp = nuovo_rastport(nuova_bitmap(16, 8, 1));
    const uint32_t s = stringa("Hello\x01");
    // Topaz steps 8 pixels a character; bold adds one and TxSpacing its own value, for each
    // character: 5 * (8 + 1 + 2) = 55, and 3 * (8 - 1) = 21. The sixth character is code 1, which
    // has no glyph of its own and still counts 8. A length of 0 measures 0.
    struct {
        uint8_t stile;
        int16_t spazio;
        int n;
        uint32_t atteso;
    } casi[] = {{0, 0, 5, 40},  {FSF_BOLD, 0, 5, 45}, {FSF_BOLD, 2, 5, 55},
                {0, -1, 3, 21}, {0, 0, 6, 48},        {0, 0, 0, 0}};
    for (const auto &c : casi) {
        m68k_write8(rp + rastport::AlgoStyle, c.stile);
        m68k_write16(rp + rastport::TxSpacing, uint16_t(c.spazio));
        g_cpu.A[1] = rp;
        g_cpu.A[0] = s;
        g_cpu.D[0] = uint32_t(c.n);
        chiama(54);
        EXPECT_EQ(g_cpu.D[0], c.atteso) << int(c.stile) << " " << c.spazio << " " << c.n;
    }
    // With no font in the port the measure falls back on 8 pixels a character. The spacing is 0
    // from the last case, and A0 and A1 still hold the string and the port.
    m68k_write32(rp + rastport::Font, 0);
    m68k_write8(rp + rastport::AlgoStyle, 0);
    g_cpu.D[0] = 3;
    chiama(54);
    EXPECT_EQ(g_cpu.D[0], 24u) << "no font";
}

TEST_F(Grafica, TextDrawsTopazGlyphsInEveryMode) {
    struct Caso {
        const char *nome;
        uint8_t modo, stile;
        int pen_glifo, pen_sfondo, larghezza_cella; // pens expected inside the cell
        int avanza;
    };
    // INVERSVID exchanges the roles of the two pens: in JAM1 the glyph is drawn in BgPen and the
    // rest left alone, in JAM2 glyph and background swap. Bold makes both the cell and the advance
    // one pixel wider.
    const Caso casi[] = {
        {"JAM1", JAM1, 0, 1, 0, 8, 8},
        {"JAM2", JAM2, 0, 1, 2, 8, 8},
        {"JAM2 bold", JAM2, FSF_BOLD, 1, 2, 9, 9},
        {"JAM1 inverse", JAM1 | INVERSVID, 0, 2, 0, 8, 8},
        {"JAM2 inverse", JAM2 | INVERSVID, 0, 2, 1, 8, 8},
    };
    for (const Caso &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(32, 10, 2);
        const uint32_t rp = nuovo_rastport(bm);
        m68k_write8(rp + rastport::FgPen, 1);
        m68k_write8(rp + rastport::BgPen, 2);
        m68k_write8(rp + rastport::DrawMode, c.modo);
        m68k_write8(rp + rastport::AlgoStyle, c.stile);
        m68k_write16(rp + rastport::cp_x, 4);
        m68k_write16(rp + rastport::cp_y, 7); // baseline 6: the cell is rows 1..8
        g_cpu.A[1] = rp;
        g_cpu.A[0] = stringa("A");
        g_cpu.D[0] = 1;
        chiama(60);
        EXPECT_EQ(int16_t(m68k_read16(rp + rastport::cp_x)), 4 + c.avanza) << c.nome;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 32; x++) {
                int atteso = 0;
                const int j = y - 1, k = x - 4;
                if (j >= 0 && j < 8 && k >= 0 && k < c.larghezza_cella) {
                    bool glifo = k < 8 && ((amiga_topaz_glifo('A', j) >> (7 - k)) & 1);
                    // Bold is the glyph laid over itself one pixel to the right. Cell pixel k
                    // takes glyph pixel k or k - 1, so the ninth pixel, k = 8, can only come from
                    // the last bit of the row.
                    if (c.stile & FSF_BOLD)
                        glifo = glifo || (k >= 1 && ((amiga_topaz_glifo('A', j) >> (8 - k)) & 1));
                    atteso = glifo ? c.pen_glifo : c.pen_sfondo;
                }
                EXPECT_EQ(pen(bm, x, y), atteso) << c.nome << " " << x << "," << y;
            }
    }
}

TEST_F(Grafica, TextComplementUnderlineAndItalic) {
    const uint32_t bm = nuova_bitmap(32, 10, 1);
    const uint32_t rp = nuovo_rastport(bm);
    m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
    // The position is the baseline. At 6, Topaz's own baseline, the cell occupies rows 0 to 7, and
    // with x at 0 the two glyphs fill bytes 0 and 1 exactly, so plane bytes can be compared with
    // glyph rows.
    m68k_write16(rp + rastport::cp_y, 6);
    g_cpu.A[1] = rp;
    g_cpu.A[0] = stringa("II");
    g_cpu.D[0] = 2;
    chiama(60);
    for (int r = 0; r < 8; r++) {
        EXPECT_EQ(g_amiga_mem[piano(bm, 0) + uint32_t(r * 4)], amiga_topaz_glifo('I', r)) << r;
        EXPECT_EQ(g_amiga_mem[piano(bm, 0) + uint32_t(r * 4 + 1)], amiga_topaz_glifo('I', r)) << r;
    }
    // The first Text left the position at 16; it has to go back to 0 for the second to fall on the
    // same pixels. Drawing twice with COMPLEMENT restores the bitmap, here to zeros.
    m68k_write16(rp + rastport::cp_x, 0);
    chiama(60);
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 2; k++)
            EXPECT_EQ(g_amiga_mem[piano(bm, 0) + uint32_t(r * 4 + k)], 0) << "complemented twice";

    m68k_write8(rp + rastport::DrawMode, JAM1);
    m68k_write8(rp + rastport::AlgoStyle, FSF_UNDERLINED | FSF_ITALIC);
    m68k_write16(rp + rastport::cp_x, 0);
    g_cpu.A[0] = stringa("_");
    g_cpu.D[0] = 1;
    chiama(60);
    // The underscore's row 7 shifted by (8 - 7 - 1) / 2 = 0; the underline
    // is row 7 too, across the whole advance.
    EXPECT_EQ(g_amiga_mem[piano(bm, 0) + 7 * 4], 0xFF);
    g_cpu.A[0] = stringa("T");
    // Column 16 is the start of byte 2, clear of the underscore. The slanted row runs into byte 3:
    // three pixels to the right leave the last three bits of the glyph at the top of it, hence the
    // shift by 5.
    m68k_write16(rp + rastport::cp_x, 16);
    m68k_write8(rp + rastport::AlgoStyle, FSF_ITALIC);
    chiama(60);
    // Row 0 of T shifted by (8 - 0 - 1) / 2 = 3 pixels.
    EXPECT_EQ(g_amiga_mem[piano(bm, 0) + 2], amiga_topaz_glifo('T', 0) >> 3);
    EXPECT_EQ(g_amiga_mem[piano(bm, 0) + 3], uint8_t(amiga_topaz_glifo('T', 0) << 5));
}

// A proportional font of the test's own: LoChar = HiChar = 'A', so slot 0
// is 'A' and slot 1 the glyph for every other character. Each glyph is
// two pixels wide; rows[j] holds row j of 'A' in its top two bits, and
// the other glyph is blank.
uint32_t font_proporzionale(int altezza, int linea_base, const uint8_t *righe, int16_t spazio,
                            int16_t crenatura) {
    const uint32_t f = os_alloca(textfont::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t dati = os_alloca(uint32_t(altezza), MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t posti = os_alloca(8, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t spazi = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t kern = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    // Each row is one byte for both glyphs, which matches tf_Modulo 1. righe must have altezza
    // entries, and bits 2 and 3 from the left must be clear for the second glyph to be blank.
    for (int j = 0; j < altezza; j++)
        m68k_write8(dati + uint32_t(j), righe[j]);
    m68k_write32(posti, 2);                // 'A': bits 0..1
    m68k_write32(posti + 4, (2u << 16) | 2); // the rest: bits 2..3, blank
    // CharSpace and CharKern have one signed word per glyph, and the glyph for other characters
    // has its entry too. The step is the sum of the two.
    for (uint32_t i = 0; i < 2; i++) {
        m68k_write16(spazi + 2 * i, uint16_t(spazio));
        m68k_write16(kern + 2 * i, uint16_t(crenatura));
    }
    m68k_write16(f + textfont::tf_YSize, uint32_t(altezza));
    m68k_write8(f + textfont::tf_Flags, textfont::FPF_PROPORTIONAL | textfont::FPF_DESIGNED);
    m68k_write16(f + textfont::tf_XSize, 4);
    m68k_write16(f + textfont::tf_Baseline, uint32_t(linea_base));
    m68k_write8(f + textfont::tf_LoChar, 'A');
    m68k_write8(f + textfont::tf_HiChar, 'A');
    m68k_write32(f + textfont::tf_CharData, dati);
    m68k_write16(f + textfont::tf_Modulo, 1);
    m68k_write32(f + textfont::tf_CharLoc, posti);
    m68k_write32(f + textfont::tf_CharSpace, spazi);
    m68k_write32(f + textfont::tf_CharKern, kern);
    return f;
}

TEST_F(Grafica, KernedTextIsDrawnAsTextLengthMeasuresIt) {
    // CharSpace 3 and CharKern 1: each 'A' steps 4 pixels and its glyph
    // starts one pixel into its cell. Rows 0-1 are the glyph ("11", ".1"),
    // row 2 the underline (Baseline 1). Pens: '1' FgPen, '2' BgPen.
    const uint8_t righe[2] = {0xC0, 0x40};
    struct Caso {
        const char *nome;
        uint8_t modo, stile;
        int16_t spazio;
        const char *attese[3];
    };
    // In JAM2 each cell begins with the kerning pixel in BgPen: "2112" is one pixel of background,
    // the glyph's two and one more of background. Bold lengthens the step to 5 and widens the
    // glyph to three pixels, "21112". TxSpacing 2 makes the step 6 with background in the added
    // columns, and the underline runs over the whole advance, gaps between glyphs included.
    const Caso casi[] = {
        {"JAM1", JAM1, 0, 0, {".11..11.........", "..1...1.........", "................"}},
        {"JAM2", JAM2, 0, 0, {"21122112........", "22122212........", "................"}},
        {"JAM2 bold", JAM2, FSF_BOLD, 0,
         {"2111221112......", "2211222112......", "................"}},
        {"JAM2 spacing 2", JAM2, 0, 2,
         {"211222211222....", "221222221222....", "................"}},
        {"JAM1 underlined", JAM1, FSF_UNDERLINED, 0,
         {".11..11.........", "..1...1.........", "11111111........"}},
        {"JAM2 bold underlined", JAM2, FSF_BOLD | FSF_UNDERLINED, 0,
         {"2111221112......", "2211222112......", "1111111111......"}},
    };
    for (const Caso &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(16, 3, 2);
        const uint32_t rp = nuovo_rastport(bm);
        imposta_font(rp, font_proporzionale(2, 1, righe, 3, 1));
        m68k_write8(rp + rastport::FgPen, 1);
        m68k_write8(rp + rastport::BgPen, 2);
        m68k_write8(rp + rastport::DrawMode, c.modo);
        m68k_write8(rp + rastport::AlgoStyle, c.stile);
        m68k_write16(rp + rastport::TxSpacing, uint16_t(c.spazio));
        // The baseline is 1, so glyph row 0 falls on bitmap row 0 and the underline on row 2, the
        // last row of this bitmap.
        m68k_write16(rp + rastport::cp_y, 1);
        const uint32_t s = stringa("AA");
        g_cpu.A[1] = rp;
        g_cpu.A[0] = s;
        g_cpu.D[0] = 2;
        // TextLength at -54 runs first, from the same string and port as Text at -60. The position
        // starts at 0, so after drawing it must equal the measured length.
        chiama(54);
        const uint32_t misura = g_cpu.D[0];
        g_cpu.A[1] = rp;
        g_cpu.A[0] = s;
        g_cpu.D[0] = 2;
        chiama(60);
        EXPECT_EQ(m68k_read16(rp + rastport::cp_x), misura) << c.nome;
        for (int y = 0; y < 3; y++) {
            std::string riga;
            for (int x = 0; x < 16; x++) {
                const int p = pen(bm, x, y);
                riga += p == 0 ? '.' : char('0' + p);
            }
            EXPECT_EQ(riga, c.attese[y]) << c.nome << " row " << y;
        }
    }
    // Straight through the engine: "AA" from 0 ends at 8, the second glyph at 5.
    SetUp();
    const uint32_t bm = nuova_bitmap(16, 2, 1);
    const uint32_t rp = nuovo_rastport(bm);
    imposta_font(rp, font_proporzionale(2, 1, righe, 3, 1));
    m68k_write8(rp + rastport::DrawMode, JAM1);
    m68k_write16(rp + rastport::cp_y, 1);
    os_testo(rp, stringa("AA"), 2);
    EXPECT_EQ(m68k_read16(rp + rastport::cp_x), 8u);
    EXPECT_EQ(os_lunghezza_testo(rp, stringa("AA"), 2), 8);
    EXPECT_EQ(pen(bm, 5, 0), 1);
    EXPECT_EQ(pen(bm, 4, 0), 0);
}

// A font of glyphs 'A'..'H' and the one for every other character, with
// random images at uneven bit offsets in one CharData block: widths from 0
// to 40 (wider than a long), CharKern from -3 to 3 and CharSpace from 0 to
// 11, so that cells overlap, leave gaps and stick out of their backgrounds.
uint32_t font_casuale(int altezza, int linea_base, bool proporzionale, uint32_t seme) {
    constexpr int N = 'H' - 'A' + 2;
    // Seeding here makes a font depend on its seed alone. The bit offsets, widths, images and
    // metrics below all draw from the same sequence, so a change in the order of the calls gives
    // another font.
    s_seme = seme;
    int scarto[N], ampiezza[N], totale = 0;
    for (int i = 0; i < N; i++) {
        scarto[i] = totale + casuale() % 5;
        // Slot 3, 'D', has no pixels and slot 5, 'F', is 40 wide; the others are 1 to 20. The
        // offsets leave gaps of 0 to 4 bits between glyphs, so most images do not start on a byte
        // boundary.
        ampiezza[i] = i == 3 ? 0 : i == 5 ? 40 : 1 + casuale() % 20;
        totale = scarto[i] + ampiezza[i];
    }
    // Rounded up to whole bytes, with one spare byte at the end of each row.
    const int modulo = (totale + 7) / 8 + 1;
    const uint32_t f = os_alloca(textfont::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t dati = os_alloca(uint32_t(modulo * altezza), MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t posti = os_alloca(4 * N, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t spazi = os_alloca(2 * N, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t kern = os_alloca(2 * N, MEMF_PUBLIC | MEMF_CLEAR);
    for (int k = 0; k < modulo * altezza; k++)
        m68k_write8(dati + uint32_t(k), casuale());
    for (int i = 0; i < N; i++) {
        m68k_write32(posti + 4 * uint32_t(i), (uint32_t(scarto[i]) << 16) | uint32_t(ampiezza[i]));
        m68k_write16(spazi + 2 * uint32_t(i), casuale() % 12);
        // The remainder runs from 0 to 6, so the kerning runs from -3 to 3. It goes through
        // int16_t to be stored as a signed word.
        m68k_write16(kern + 2 * uint32_t(i), uint16_t(int16_t(casuale() % 7 - 3)));
    }
    m68k_write16(f + textfont::tf_YSize, uint32_t(altezza));
    m68k_write8(f + textfont::tf_Flags, proporzionale ? textfont::FPF_PROPORTIONAL : 0);
    m68k_write16(f + textfont::tf_XSize, 7);
    m68k_write16(f + textfont::tf_Baseline, uint32_t(linea_base));
    m68k_write8(f + textfont::tf_LoChar, 'A');
    m68k_write8(f + textfont::tf_HiChar, 'H');
    m68k_write32(f + textfont::tf_CharData, dati);
    m68k_write16(f + textfont::tf_Modulo, uint32_t(modulo));
    m68k_write32(f + textfont::tf_CharLoc, posti);
    m68k_write32(f + textfont::tf_CharSpace, spazi);
    m68k_write32(f + textfont::tf_CharKern, kern);
    return f;
}

// The bytes of every plane of a bitmap.
std::vector<uint8_t> piani(uint32_t bm) {
    const uint32_t n = m68k_read16(bm + bitmap::BytesPerRow) * m68k_read16(bm + bitmap::Rows);
    std::vector<uint8_t> v;
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++)
        if (piano(bm, i) && os_e_ram(piano(bm, i))) v.insert(v.end(), g_amiga_mem + piano(bm, i), g_amiga_mem + piano(bm, i) + n);
    return v;
}

// Puts back what piani saved. It has to skip the same planes, those that are missing or outside
// RAM, or k would no longer match and planes would be filled with each other's bytes; the bitmap
// must therefore have the same plane pointers as when it was saved.
void metti_piani(uint32_t bm, const std::vector<uint8_t> &v) {
    const uint32_t n = m68k_read16(bm + bitmap::BytesPerRow) * m68k_read16(bm + bitmap::Rows);
    size_t k = 0;
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++)
        if (piano(bm, i) && os_e_ram(piano(bm, i))) {
            memcpy(g_amiga_mem + piano(bm, i), v.data() + k, n);
            k += n;
        }
}

void copia_piani(uint32_t da, uint32_t a) {
    // Size and depth come from the source bitmap. The destination has to be at least as large and
    // as deep, since it is not checked.
    const uint32_t n = m68k_read16(da + bitmap::BytesPerRow) * m68k_read16(da + bitmap::Rows);
    for (int i = 0; i < int(m68k_read8(da + bitmap::Depth)); i++)
        memcpy(g_amiga_mem + piano(a, i), g_amiga_mem + piano(da, i), n);
}

// Draws the same text by os_testo_righe and by os_testo_punti on copies of one random picture and
// asks for equal planes and an equal end position. The pixel way is the reference, and the row way
// must neither differ from it nor refuse. The loops give 4 fonts x 2 layers x 8 styles x 6 modes x
// 3 baselines x 19 columns = 21888 cases.
TEST_F(Grafica, TextRowsMatchThePixelWayOverFontsStylesModesPositionsAndClips) {
    struct Font {
        const char *nome;
        uint32_t f;
    };
    const Font fonts[] = {
        {"topaz 8", os_topaz8()},
        // The underline (Baseline + 1) falls on the glyph's row 7.
        {"proportional 9/6", font_casuale(9, 6, true, 7)},
        // The underline falls below the glyph rows; CharSpace unused.
        {"fixed 5/5", font_casuale(5, 5, false, 11)},
        {"proportional 12/3", font_casuale(12, 3, true, 23)},
    };
    const uint8_t modi[] = {JAM1, JAM2, COMPLEMENT, JAM2 | COMPLEMENT, JAM1 | INVERSVID,
                            JAM2 | INVERSVID};
    const int16_t spaziature[] = {0, -2, 3};
    // 0xFB leaves out plane 2 and 0x06 leaves out plane 0, so with pens 5 and 6 the masked planes
    // always include one where the text would otherwise have changed something.
    const uint8_t maschere[] = {0xFF, 0xFB, 0x06};
    // The pen rows: against the top edge, inside, against the bottom edge.
    const int linee[] = {2, 9, 19};
    constexpr int L = 80, A = 22, P = 3;
    const uint32_t originale = nuova_bitmap(L, A, P);
    const uint32_t bm_righe = nuova_bitmap(L, A, P), bm_punti = nuova_bitmap(L, A, P);
    s_seme = 99;
    // The background is random so that a wrong write in JAM1 or COMPLEMENT, which depend on what
    // is there, cannot hide on zeros.
    riempi_casuale(originale);
    // No layer, and a layer whose bounds cut the text on every side.
    const uint32_t strati[] = {0, nuovo_layer(5, 3, 61, 16)};
    // The string takes in the empty 'D', the 40-pixel 'F' and, for the random fonts, two
    // characters outside 'A' to 'H', 'z' and 0xA9. The length 11 passed below counts them all.
    const uint32_t testo = stringa("AHBzGCFDEA\xA9");
    int casi = 0;
    for (const Font &fo : fonts)
        for (uint32_t strato : strati)
            for (int stile = 0; stile < 8; stile++)
                for (uint8_t modo : modi)
                    for (int linea : linee)
                        for (int x = -9; x <= 9; x++) {
                            // The running number picks the spacing and the mask instead of two
                            // more nested loops: nine consecutive cases go through the nine pairs.
                            const int v = casi++;
                            const int16_t spazio = spaziature[v % 3];
                            const uint8_t maschera = maschere[(v / 3) % 3];
                            // Both bitmaps start from the same picture in each case, so what an
                            // earlier case drew cannot matter.
                            copia_piani(originale, bm_righe);
                            copia_piani(originale, bm_punti);
                            uint32_t rp[2];
                            for (int k = 0; k < 2; k++) {
                                // Port 0 is drawn by the row way and port 1 by the pixel way. They
                                // are alike in every field set here but the bitmap.
                                rp[k] = nuovo_rastport(k ? bm_punti : bm_righe, strato);
                                imposta_font(rp[k], fo.f);
                                m68k_write8(rp[k] + rastport::FgPen, 5);
                                m68k_write8(rp[k] + rastport::BgPen, 6);
                                m68k_write8(rp[k] + rastport::Mask, maschera);
                                m68k_write8(rp[k] + rastport::DrawMode, modo);
                                m68k_write8(rp[k] + rastport::AlgoStyle, uint32_t(stile));
                                m68k_write16(rp[k] + rastport::TxSpacing, uint16_t(spazio));
                                m68k_write16(rp[k] + rastport::cp_x, uint16_t(int16_t(x)));
                                m68k_write16(rp[k] + rastport::cp_y, uint32_t(linea));
                            }
                            // The row way says with its result whether it drew. A refusal counts
                            // as a failure here, since nothing in these cases stands in its way.
                            const int fatto = os_testo_righe(rp[0], testo, 11);
                            os_testo_punti(rp[1], testo, 11);
                            const bool uguali = fatto && piani(bm_righe) == piani(bm_punti) &&
                                                m68k_read16(rp[0] + rastport::cp_x) ==
                                                    m68k_read16(rp[1] + rastport::cp_x);
                            if (uguali) continue;
                            // The differing pixels are gathered up to about 200 characters,
                            // checked once per row, to keep the message readable. FAIL leaves the
                            // test at the first case that differs.
                            std::string diversi;
                            for (int y = 0; y < A && diversi.size() < 200; y++)
                                for (int xx = 0; xx < L; xx++)
                                    if (pen(bm_righe, xx, y) != pen(bm_punti, xx, y))
                                        diversi += " (" + std::to_string(xx) + "," +
                                                   std::to_string(y) + ") " +
                                                   std::to_string(pen(bm_righe, xx, y)) + "/" +
                                                   std::to_string(pen(bm_punti, xx, y));
                            FAIL() << fo.nome << (strato ? ", layer" : ", no layer")
                                   << ", style " << stile << ", mode " << int(modo) << ", pen at ("
                                   << x << "," << linea << "), spacing " << spazio << ", mask "
                                   << int(maschera) << ": row way " << (fatto ? "drew" : "refused")
                                   << ", cp_x " << m68k_read16(rp[0] + rastport::cp_x) << "/"
                                   << m68k_read16(rp[1] + rastport::cp_x)
                                   << "; pixels (rows/pixels):" << diversi;
                        }
}

TEST_F(Grafica, TextTakesThePixelWayWhereRowsCannotBeWrittenStraight) {
    // Each case: the row way refuses, leaving bitmap and pen alone, and
    // Text draws exactly the per-pixel picture.
    struct Caso {
        const char *nome;
        void (*prepara)(uint32_t bm, uint32_t rp);
    };
    // The text "Ab" covers columns 3 to 18 of rows 1 to 8. The watch sits in plane 1, row 2, byte
    // 1, under the text. The observed byte is in row 5, byte 3, columns 24 to 31, past the end of
    // the text: a marked byte anywhere in the rows is enough for a refusal.
    const Caso casi[] = {
        {"write watch on a byte of the text's rows",
         [](uint32_t bm, uint32_t) { s_guardia = piano(bm, 1) + 4 * 2 + 1; }},
        {"observed byte in the text's rows",
         [](uint32_t bm, uint32_t) {
             const uint32_t a = piano(bm, 2) + 4 * 5 + 3;
             // The map of observed addresses has one bit per guest byte: the address divided by 8
             // picks the map byte, its low three bits the bit.
             g_debug_osservati[a >> 3] |= uint8_t(1u << (a & 7));
         }},
        {"window in front over the text",
         [](uint32_t, uint32_t) {
             s_n_rett = 1;
             s_rett[0] = {10, 4, 13, 5};
         }},
        {"plane outside RAM",
         [](uint32_t bm, uint32_t) { m68k_write32(bm + bitmap::Planes + 4, 0xFFFF0000u); }},
    };
    for (const Caso &c : casi) {
        // Pass 0 asks the row way alone and expects a refusal with no trace: planes, position and
        // the number of observed writes unchanged. Pass 1 calls os_testo, which has to fall back,
        // and compares it with the pixel way.
        for (int via = 0; via < 2; via++) {
            SetUp();
            memset(g_debug_osservati, 0, sizeof g_debug_osservati);
            const uint32_t bm = nuova_bitmap(32, 10, 3);
            // The observed map reaches only up to this limit, so the marked plane, 40 bytes long,
            // has to lie below it for the case to index the map at all.
            ASSERT_LT(piano(bm, 2) + 40, AMIGA_OSSERVATI_LIMITE);
            s_seme = 5;
            riempi_casuale(bm);
            const uint32_t strato = nuovo_layer(0, 0, 31, 9);
            const uint32_t rp = nuovo_rastport(bm, strato);
            m68k_write8(rp + rastport::FgPen, 3);
            m68k_write8(rp + rastport::BgPen, 4);
            m68k_write16(rp + rastport::cp_x, 3);
            m68k_write16(rp + rastport::cp_y, 7);
            // Comes after the random fill and before the snapshot, because one of the cases
            // replaces a plane pointer and piani must already skip that plane.
            c.prepara(bm, rp);
            const std::vector<uint8_t> prima = piani(bm);
            const uint64_t osservate = amiga_debug_n_scritture();
            const uint32_t s = stringa("Ab");
            if (via == 0) {
                EXPECT_EQ(os_testo_righe(rp, s, 2), 0) << c.nome;
                EXPECT_EQ(piani(bm), prima) << c.nome;
                EXPECT_EQ(m68k_read16(rp + rastport::cp_x), 3u) << c.nome;
                EXPECT_EQ(amiga_debug_n_scritture(), osservate) << c.nome;
                continue;
            }
            // The watched case prints a report for its writes; they are caught here so as not to
            // fill the test's output.
            testing::internal::CaptureStderr();
            os_testo(rp, s, 2);
            testing::internal::GetCapturedStderr();
            const std::vector<uint8_t> disegnato = piani(bm);
            uint8_t ombra[OMBRA_A][OMBRA_L];
            // The shadow is kept aside as well: in the case with a window in front, part of the
            // text goes there, and the bitmap alone would not show whether it was drawn.
            memcpy(ombra, s_ombra, sizeof ombra);
            // The reference: the same start drawn by the per-pixel way.
            metti_piani(bm, prima);
            memset(s_ombra, 0, sizeof s_ombra);
            m68k_write16(rp + rastport::cp_x, 3);
            testing::internal::CaptureStderr();
            os_testo_punti(rp, s, 2);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(disegnato, piani(bm)) << c.nome;
            EXPECT_EQ(memcmp(ombra, s_ombra, sizeof ombra), 0) << c.nome;
            // From 3, two Topaz characters of 8 pixels end at 19.
            EXPECT_EQ(m68k_read16(rp + rastport::cp_x), 19u) << c.nome;
        }
    }
    s_guardia = -1;
    memset(g_debug_osservati, 0, sizeof g_debug_osservati);

    // The observed byte's writes reach the debugging tools through Text.
    SetUp();
    const uint32_t bm = nuova_bitmap(32, 10, 1);
    const uint32_t rp = nuovo_rastport(bm);
    m68k_write16(rp + rastport::cp_y, 6);
    const uint32_t a = piano(bm, 0) + 4 * 4; // row 4, under the 'A'
    g_debug_osservati[a >> 3] |= uint8_t(1u << (a & 7));
    const uint64_t osservate = amiga_debug_n_scritture();
    os_testo(rp, stringa("A"), 1);
    // The count must rise: had the text been written by rows straight into memory, the picture
    // would be the same and the debugging tools would know nothing of it.
    EXPECT_GT(amiga_debug_n_scritture(), osservate);
    memset(g_debug_osservati, 0, sizeof g_debug_osservati);

    // A window in front away from the text's rows leaves it the row way.
    s_n_rett = 1;
    s_rett[0] = {0, 9, 31, 9};
    const uint32_t strato = nuovo_layer(0, 0, 31, 9);
    m68k_write32(rp + rastport::Layer, strato);
    m68k_write16(rp + rastport::cp_x, 0);
    EXPECT_EQ(os_testo_righe(rp, stringa("A"), 1), 1);
}

TEST_F(Grafica, FontsOpenByNameInAnyCaseAndHeight) {
    const uint32_t ta = os_alloca(textattr::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // The name has to match whole, its ".font" ending included, and the height exactly; letter
    // case does not count. Each successful OpenFont at -72 adds one to tf_Accessors, and a failed
    // one leaves it alone.
    const struct {
        const char *nome;
        uint16_t altezza;
        bool trovato;
    } casi[] = {{"topaz.font", 8, true},
                {"TOPAZ.Font", 8, true},
                {"topaz.font", 9, false},
                {"topaz", 8, false},
                {"topaz.fontx", 8, false}};
    int aperture = 0;
    for (const auto &c : casi) {
        m68k_write32(ta + textattr::ta_Name, stringa(c.nome));
        m68k_write16(ta + textattr::ta_YSize, c.altezza);
        g_cpu.A[0] = ta;
        chiama(72);
        EXPECT_EQ(g_cpu.D[0], c.trovato ? os_topaz8() : 0u) << c.nome << " " << c.altezza;
        aperture += c.trovato;
        EXPECT_EQ(m68k_read16(os_topaz8() + textfont::tf_Accessors), uint32_t(aperture)) << c.nome;
    }
    // Two of the five cases opened the font and CloseFont at -78 is called three times, so the
    // last call finds the count already at 0.
    g_cpu.A[1] = os_topaz8();
    chiama(78);
    chiama(78);
    chiama(78);
    EXPECT_EQ(m68k_read16(os_topaz8() + textfont::tf_Accessors), 0u) << "never below 0";

    // AskFont, WeighTAMatch, and a font of the guest's own in the list.
    const uint32_t rp = nuovo_rastport(0);
    g_cpu.A[1] = rp;
    g_cpu.A[0] = ta;
    // AskFont at -474 fills the TextAttr from the port's font. The name must be the font's own
    // string, the same pointer, and overwrites the last name tried above.
    chiama(474);
    EXPECT_EQ(m68k_read16(ta + textattr::ta_YSize), 8u);
    EXPECT_EQ(m68k_read32(ta + textattr::ta_Name), m68k_read32(os_topaz8() + nodo::ln_Name));
    const uint32_t altro = os_alloca(textattr::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // A perfect match weighs 32767. One pixel of height costs 1024 (31743), a differing style here
    // 256 (32511) and the missing flag 64 (32703). A difference of 52 pixels would cost more than
    // the whole weight, so the result stops at 0.
    const struct {
        uint16_t h;
        uint8_t stile, flag;
        uint32_t atteso;
    } pesi[] = {{8, 0, textfont::FPF_DESIGNED | textfont::FPF_ROMFONT, 32767},
                {9, 0, 0x41, 31743},
                {8, 1, 0x41, 32511},
                {8, 0, 0x40, 32703},
                {60, 0, 0x41, 0}};
    for (const auto &p : pesi) {
        m68k_write16(altro + textattr::ta_YSize, p.h);
        m68k_write8(altro + textattr::ta_Style, p.stile);
        m68k_write8(altro + textattr::ta_Flags, p.flag);
        g_cpu.A[0] = ta;
        g_cpu.A[1] = altro;
        chiama(804);
        EXPECT_EQ(g_cpu.D[0], p.atteso) << p.h << " " << int(p.stile) << " " << int(p.flag);
    }
    // AddFont at -480 puts a record of the guest's own in the list, and it is then found by the
    // same rules, with another capital letter in the name. After RemFont at -486 the same request
    // has to fail.
    const uint32_t mio = os_alloca(textfont::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(mio + nodo::ln_Name, stringa("mio.font"));
    m68k_write16(mio + textfont::tf_YSize, 11);
    g_cpu.A[1] = mio;
    chiama(480);
    m68k_write32(ta + textattr::ta_Name, stringa("Mio.font"));
    m68k_write16(ta + textattr::ta_YSize, 11);
    EXPECT_EQ(os_apri_font(ta), mio);
    g_cpu.A[1] = mio;
    chiama(486);
    EXPECT_EQ(os_apri_font(ta), 0u) << "removed";
}

TEST_F(Grafica, ExtendFontAddsOneExtensionAndStripFontRestoresThePort) {
    const uint32_t f = os_topaz8();
    // tf_Extension shares its place with the font's reply port, so 0x1234 stands for a port
    // already there. ExtendFont at -816 must save it in the extension before putting the
    // extension's address over it.
    m68k_write32(f + textfont::tf_Extension, 0x1234);
    g_cpu.A[0] = f;
    g_cpu.A[1] = 0x5678;
    chiama(816);
    EXPECT_EQ(g_cpu.D[0], 1u);
    const uint32_t e = m68k_read32(f + textfont::tf_Extension);
    EXPECT_EQ(m68k_read16(e + textfontextension::tfe_MatchWord), 0xF00Du);
    EXPECT_EQ(m68k_read32(e + textfontextension::tfe_BackPtr), f);
    EXPECT_EQ(m68k_read32(e + textfontextension::tfe_OrigReplyPort), 0x1234u);
    EXPECT_EQ(m68k_read32(e + textfontextension::tfe_Tags), 0x5678u);
    // A second call has to find the extension by what is already in the font. Making another would
    // save the first one's address as the original port, and StripFont at -822 could no longer
    // give 0x1234 back.
    chiama(816);
    EXPECT_EQ(m68k_read32(f + textfont::tf_Extension), e) << "extended once";
    g_cpu.A[0] = f;
    chiama(822);
    EXPECT_EQ(m68k_read32(f + textfont::tf_Extension), 0x1234u);
}

// ---- Colour maps ----

TEST_F(Grafica, ColourMapsKeepTwentyFourBitsAsHighAndLowNibbles) {
    g_cpu.D[0] = 32;
    chiama(570);
    const uint32_t cm = g_cpu.D[0];
    ASSERT_NE(cm, 0u);
    EXPECT_EQ(m68k_read8(cm + colormap::Type), 2u);
    const uint32_t vp = os_alloca(viewport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(vp + viewport::ColorMap, cm);
    g_cpu.A[0] = vp;
    // SetRGB32 at -852 keeps the top eight bits of each component: 0x12, 0x9A, 0x0F. Their high
    // nibbles make 0x190 in ColorTable and the low ones 0x2AF in LowColorBits. Entries are words,
    // so pen 3 is at offset 6.
    g_cpu.D[0] = 3;
    g_cpu.D[1] = 0x12345678;
    g_cpu.D[2] = 0x9ABCDEF0;
    g_cpu.D[3] = 0x0F0F0F0F;
    chiama(852);
    EXPECT_EQ(m68k_read16(m68k_read32(cm + colormap::ColorTable) + 6), 0x0190u);
    EXPECT_EQ(m68k_read16(m68k_read32(cm + colormap::LowColorBits) + 6), 0x02AFu);
    const uint32_t tabella = os_alloca(24, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = cm;
    // GetRGB32 at -900 takes the first pen in D0 and the number of pens in D1, and repeats each
    // 8-bit value over the whole long: 0x12 becomes 0x12121212. Pen 4 was never set and reads as
    // black.
    g_cpu.D[0] = 3;
    g_cpu.D[1] = 2;
    g_cpu.A[1] = tabella;
    chiama(900);
    const uint32_t attesi[6] = {0x12121212, 0x9A9A9A9A, 0x0F0F0F0F, 0, 0, 0};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(m68k_read32(tabella + 4 * uint32_t(i)), attesi[i]) << i;
    g_cpu.A[0] = cm;
    g_cpu.D[0] = 3;
    chiama(582);
    EXPECT_EQ(g_cpu.D[0], 0x0190u) << "GetRGB4";
    // The map has 32 entries, 0 to 31, so 32 is the first index outside and answers -1.
    g_cpu.D[0] = 32;
    chiama(582);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu) << "GetRGB4 past Count";

    // Round trips, and the repetition of the high nibbles in a map of type 1.
    for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0xA5C3E1u, 0x0F1E2Du}) {
        os_cm_colore24(cm, 7, rgb);
        EXPECT_EQ(os_cm_rgb24(cm, 7), rgb) << std::hex << rgb;
    }
    // Writing past Count has to be ignored and reading there gives 0, as does reading from a null
    // map.
    os_cm_colore24(cm, 32, 0x111111);
    EXPECT_EQ(os_cm_rgb24(cm, 32), 0u) << "past Count";
    EXPECT_EQ(os_cm_rgb24(0, 0), 0u);
    // A 12-bit colour fills both nibbles with the same digit, so 0x4A7 is read back as 0x44AA77.
    colore12(cm, 8, 0x4A7);
    EXPECT_EQ(os_cm_rgb24(cm, 8), 0x44AA77u);
    // A map of type 1 has no low nibbles. 0x123456 keeps 1, 3 and 5, which are doubled on reading
    // to 0x113355; the low nibbles stored earlier in this map must not show through.
    m68k_write8(cm + colormap::Type, 1);
    os_cm_colore24(cm, 7, 0x123456);
    EXPECT_EQ(os_cm_rgb24(cm, 7), 0x113355u);
}

TEST_F(Grafica, LoadRGB4LoadRGB32AndSetRGB4StoreIntoTheViewPortsMap) {
    const uint32_t cm = os_colormap(4);
    const uint32_t vp = os_alloca(viewport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(vp + viewport::ColorMap, cm);
    const uint32_t t4 = os_alloca(16, MEMF_PUBLIC | MEMF_CLEAR);
    // Six colours for a map of four: LoadRGB4 at -192 has to drop the last two. The values 0x111,
    // 0x222 and so on read back as 0x111111, 0x222222.
    for (uint32_t i = 0; i < 6; i++)
        m68k_write16(t4 + 2 * i, 0x111 * (i + 1));
    g_cpu.A[0] = vp;
    g_cpu.A[1] = t4;
    g_cpu.D[0] = 6;
    chiama(192);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(os_cm_rgb24(cm, i), 0x111111u * uint32_t(i + 1)) << i;
    const uint32_t t32 = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    // The table for LoadRGB32 at -882 is a run of records: a word with the number of colours, a
    // word with the first pen, then three longs per colour. The first record sets pens 1 and 2 and
    // takes 4 + 24 bytes, so the second starts at 28; a count of 0 at 44 ends the table. Pen 0 is
    // in neither record and keeps its colour.
    m68k_write16(t32, 2);
    m68k_write16(t32 + 2, 1);
    const uint32_t componenti[6] = {0x10000000, 0x20000000, 0x30000000,
                                    0x40FFFFFF, 0x50000000, 0x60000000};
    for (uint32_t i = 0; i < 6; i++)
        m68k_write32(t32 + 4 + 4 * i, componenti[i]);
    m68k_write16(t32 + 28, 1);
    m68k_write16(t32 + 30, 3);
    m68k_write32(t32 + 32, 0xAA000000);
    m68k_write32(t32 + 36, 0xBB000000);
    m68k_write32(t32 + 40, 0xCC000000);
    m68k_write16(t32 + 44, 0);
    g_cpu.A[0] = vp;
    g_cpu.A[1] = t32;
    chiama(882);
    EXPECT_EQ(os_cm_rgb24(cm, 0), 0x111111u);
    EXPECT_EQ(os_cm_rgb24(cm, 1), 0x102030u);
    EXPECT_EQ(os_cm_rgb24(cm, 2), 0x405060u);
    EXPECT_EQ(os_cm_rgb24(cm, 3), 0xAABBCCu);
    g_cpu.A[0] = vp;
    // SetRGB4 at -288 takes one 4-bit value per component. From 0x18 only the 8 is used, so blue
    // becomes 0x88.
    g_cpu.D[0] = 2;
    g_cpu.D[1] = 0xF;
    g_cpu.D[2] = 0x3;
    g_cpu.D[3] = 0x18; // only the low four bits
    chiama(288);
    EXPECT_EQ(os_cm_rgb24(cm, 2), 0xFF3388u);
}

TEST_F(Grafica, NearestColourPrefersTheLowerPenAndStopsAtTheLastPen) {
    const uint32_t cm = os_colormap(8);
    const uint32_t colori[8] = {0x000000, 0x808080, 0x808080, 0xFF0000,
                                0x00FF00, 0xFFFFFF, 0xFE0000, 0x0000FF};
    for (int i = 0; i < 8; i++)
        os_cm_colore24(cm, i, colori[i]);
    // ultima is the last pen allowed, with -1 for the whole map and larger values cut to it. Pens
    // 1 and 2 are the same grey, so the lower wins. Red 0xFE matches pen 6 exactly, but with the
    // search ending at 3 the answer is pen 3. Blue among pens 0 to 3 goes to the grey: as sums of
    // squares 128² + 128² + 127² = 48897 against 65025 for black.
    const struct {
        uint32_t r, g, b;
        int32_t ultima;
        uint32_t atteso;
    } casi[] = {{0x80000000, 0x80000000, 0x80000000, -1, 1},
                {0xFE000000, 0, 0, -1, 6},
                {0xFE000000, 0, 0, 3, 3},
                {0, 0, 0xFF000000, 3, 1},
                {0, 0, 0xFF000000, 100, 7},
                {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0}};
    for (const auto &c : casi) {
        g_cpu.A[3] = cm;
        g_cpu.D[1] = c.r;
        g_cpu.D[2] = c.g;
        g_cpu.D[3] = c.b;
        g_cpu.D[4] = uint32_t(c.ultima);
        chiama(1008);
        EXPECT_EQ(g_cpu.D[0], c.atteso)
            << std::hex << c.r << " " << c.g << " " << c.b << " last " << std::dec << c.ultima;
    }
    // ObtainBestPenA at -840 looks for the closest existing colour: 0x00F010 is nearest to the
    // pure green of pen 4.
    g_cpu.A[0] = cm;
    g_cpu.D[1] = 0x00000000;
    g_cpu.D[2] = 0xF0000000;
    g_cpu.D[3] = 0x10000000;
    chiama(840);
    EXPECT_EQ(g_cpu.D[0], 4u);
    g_cpu.A[0] = cm;
    g_cpu.D[0] = 5;
    // ObtainPen at -954 is asked for pen 5 with the components still in D1 to D3. With the flag
    // the pen is granted and its white stays; with D4 at 0 the same request also stores 0x00F010.
    // Asking for pen -1 gets -1 here.
    g_cpu.D[4] = 2; // no set colour
    chiama(954);
    EXPECT_EQ(g_cpu.D[0], 5u);
    EXPECT_EQ(os_cm_rgb24(cm, 5), 0xFFFFFFu);
    g_cpu.D[0] = 5;
    g_cpu.D[4] = 0;
    chiama(954);
    EXPECT_EQ(os_cm_rgb24(cm, 5), 0x00F010u);
    g_cpu.D[0] = uint32_t(-1);
    chiama(954);
    EXPECT_EQ(g_cpu.D[0], 0xFFFFFFFFu);
}

// ---- Copper lists, sprites, bitmaps, the library ----

TEST_F(Grafica, UserCopperListsKeepInstructionsUpToMaxCount) {
    // A cleared record with no CopList: CMove at -372 and CBump at -366 have to leave it alone,
    // with no list to write to.
    const uint32_t ucl = os_alloca(ucoplist::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[1] = ucl;
    g_cpu.D[0] = 0x181;
    g_cpu.D[1] = 0x0F00;
    chiama(372);
    chiama(366);
    for (uint32_t i = 0; i < ucoplist::DIM; i++)
        EXPECT_EQ(m68k_read8(ucl + i), 0u) << "no CopList yet";
    g_cpu.A[0] = ucl;
    // Asking UCopperListInit at -594 for one instruction gives a list with MaxCount 2, and the two
    // instructions below both find room.
    g_cpu.D[0] = 1;
    chiama(594);
    const uint32_t cl = g_cpu.D[0];
    ASSERT_NE(cl, 0u);
    EXPECT_EQ(m68k_read32(ucl + ucoplist::FirstCopList), cl);
    EXPECT_EQ(m68k_read16(cl + coplist::MaxCount), 2u);
    const uint32_t ins = m68k_read32(cl + coplist::CopIns);
    // CMove and CWait at -378 fill in the current instruction and CBump moves on to the next, so
    // each is followed by a bump. Without it, the next instruction would replace the one just
    // written.
    g_cpu.A[1] = ucl;
    g_cpu.D[0] = 0x181;
    g_cpu.D[1] = 0x0F00;
    chiama(372);
    chiama(366);
    g_cpu.D[0] = 100;
    g_cpu.D[1] = 0;
    chiama(378);
    chiama(366);
    // Count has reached MaxCount, so this CMove must be dropped instead of being written past the
    // end.
    g_cpu.D[0] = 0x182;
    g_cpu.D[1] = 0x00F0;
    chiama(372);
    EXPECT_EQ(m68k_read16(cl + coplist::Count), 2u);
    // Three words per instruction: the kind, 0 for a move and 1 for a wait, then its two operands.
    // Register 0x181 is stored as the even 0x180. The last three words are the slot after the two
    // instructions and have to stay zero.
    const uint16_t attesi[] = {0, 0x180, 0x0F00, 1, 100, 0, 0, 0, 0};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(m68k_read16(ins + 2 * uint32_t(i)), attesi[i]) << i;
}

TEST_F(Grafica, GetSpriteClaimsFreeSpritesFromTwo) {
    const uint32_t ss = os_alloca(simplesprite::DIM * 4, MEMF_PUBLIC | MEMF_CLEAR);
    // Asking for -1 searches upward from sprite 2, so it gives 4 after 2 and 3 are taken, and 6
    // and 7 after 5. The last -1 fails although sprite 1 is still free, because the search does
    // not go back below 2; sprite 0 is granted when asked for by number. A sprite already taken
    // and the number 8 both get -1.
    const struct {
        int16_t numero;
        int32_t atteso;
    } passi[] = {{2, 2},  {3, 3}, {-1, 4}, {5, 5},  {5, -1},
                 {8, -1}, {0, 0}, {-1, 6}, {-1, 7}, {-1, -1}};
    for (const auto &p : passi) {
        g_cpu.A[0] = ss;
        g_cpu.D[0] = uint16_t(p.numero);
        chiama(408);
        EXPECT_EQ(int32_t(g_cpu.D[0]), p.atteso) << p.numero;
        if (p.atteso >= 0) {
            EXPECT_EQ(int16_t(m68k_read16(ss + simplesprite::num)), p.atteso);
        }
    }
    // FreeSprite at -414 releases sprite 4 while all from 2 upward are in use, so the next search
    // can only find that one.
    g_cpu.D[0] = 4;
    chiama(414);
    g_cpu.A[0] = ss;
    g_cpu.D[0] = uint16_t(-1);
    chiama(408);
    EXPECT_EQ(g_cpu.D[0], 4u) << "freed";
    // ChangeSprite at -420 stores the image pointer from A2, MoveSprite at -426 the position from
    // D0 and D1. Negative coordinates are kept as signed words.
    g_cpu.A[1] = ss;
    g_cpu.A[2] = 0xABCDE;
    g_cpu.D[0] = 100;
    g_cpu.D[1] = uint32_t(-5);
    chiama(420);
    chiama(426);
    EXPECT_EQ(m68k_read32(ss + simplesprite::posctldata), 0xABCDEu);
    EXPECT_EQ(int16_t(m68k_read16(ss + simplesprite::x)), 100);
    EXPECT_EQ(int16_t(m68k_read16(ss + simplesprite::y)), -5);
}

TEST_F(Grafica, BitmapsAndRasters) {
    const uint32_t bm = os_alloca(bitmap::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // InitBitMap at -390 describes a bitmap and allocates nothing, so a plane pointer set
    // beforehand has to survive. A width of 17 needs two 16-pixel words, 4 bytes a row.
    m68k_write32(bm + bitmap::Planes, 0x1234);
    g_cpu.A[0] = bm;
    g_cpu.D[0] = 3;
    g_cpu.D[1] = 17;
    g_cpu.D[2] = 9;
    chiama(390);
    EXPECT_EQ(m68k_read16(bm + bitmap::BytesPerRow), 4u);
    EXPECT_EQ(m68k_read16(bm + bitmap::Rows), 9u);
    EXPECT_EQ(m68k_read8(bm + bitmap::Depth), 3u);
    EXPECT_EQ(m68k_read32(bm + bitmap::Planes), 0x1234u) << "planes untouched";

    // AllocBitMap at -918 does allocate. The depth 9 is cut to 8, the number of plane pointers
    // checked below, and 100 columns take seven words, 14 bytes.
    g_cpu.D[0] = 100;
    g_cpu.D[1] = 20;
    g_cpu.D[2] = 9;
    g_cpu.D[3] = 0;
    g_cpu.A[0] = 0;
    chiama(918);
    const uint32_t ab = g_cpu.D[0];
    ASSERT_NE(ab, 0u);
    EXPECT_EQ(m68k_read8(ab + bitmap::Depth), 8u);
    EXPECT_EQ(m68k_read16(ab + bitmap::BytesPerRow), 14u);
    for (int i = 0; i < 8; i++) {
        const uint32_t p = piano(ab, i);
        EXPECT_NE(p, 0u) << i;
        EXPECT_LT(p, OS_FINE_CHIP) << "planes live in chip memory";
    }
    // GetBitMapAttr at -960: height, depth, width, flags, and an unknown attribute that reads as
    // 0. The width comes back as 112, the rounded row of 14 bytes, not as the 100 asked for.
    const struct {
        uint32_t attributo, atteso;
    } attributi[] = {{0, 20}, {4, 8}, {8, 112}, {12, 8}, {16, 0}};
    for (const auto &a : attributi) {
        g_cpu.A[0] = ab;
        g_cpu.D[1] = a.attributo;
        chiama(960);
        EXPECT_EQ(g_cpu.D[0], a.atteso) << a.attributo;
    }
    g_cpu.D[0] = 33;
    g_cpu.D[1] = 2;
    chiama(492);
    EXPECT_NE(g_cpu.D[0], 0u);
    // 32767 by 32767 pixels need 4096 bytes a row, some 134 million in all. The request has to
    // fail with 0 and not wrap round to a small size.
    g_cpu.D[0] = 0x7FFF;
    g_cpu.D[1] = 0x7FFF;
    chiama(492);
    EXPECT_EQ(g_cpu.D[0], 0u) << "more than chip memory";

    const uint32_t zona = os_alloca(16, MEMF_PUBLIC);
    for (uint32_t i = 0; i < 16; i++)
        m68k_write8(zona + i, 0xEE);
    g_cpu.A[1] = zona;
    // With bit 1 set in D1, BltClear at -300 reads D0 as rows in the high word and bytes per row
    // in the low one: 2 x 3 = 6 bytes are cleared and the seventh keeps its 0xEE.
    g_cpu.D[0] = (2u << 16) | 3;
    g_cpu.D[1] = 2;
    chiama(300);
    for (uint32_t i = 0; i < 16; i++)
        EXPECT_EQ(m68k_read8(zona + i), i < 6 ? 0u : 0xEEu) << i;
    for (uint32_t i = 1; i <= 4; i++)
        g_amiga_mem[AMIGA_MEM_DIMENSIONE - i] = 0xEE;
    // Four bytes remain before the end of guest memory and eight are to be cleared. The call has
    // to be refused whole; clearing the part that fits would already change these four.
    g_cpu.A[1] = AMIGA_MEM_DIMENSIONE - 4;
    g_cpu.D[0] = 8;
    g_cpu.D[1] = 0;
    chiama(300);
    for (uint32_t i = 1; i <= 4; i++)
        EXPECT_EQ(g_amiga_mem[AMIGA_MEM_DIMENSIONE - i], 0xEE)
            << "a range past guest memory is refused";
}

TEST_F(Grafica, TheLibraryHasItsBaseFieldsAndTheTopazFont) {
    const uint32_t b = os_gfxbase;
    // The table and the guest's jump area describe the same slots: 176 vectors of 6 bytes make the
    // 1056 bytes of lib_NegSize.
    EXPECT_EQ(os_def_grafica.n_vettori, 176);
    EXPECT_EQ(m68k_read16(b + libreria::lib_NegSize), 1056u);
    EXPECT_EQ(m68k_read16(b + libreria::lib_PosSize), 560u);
    EXPECT_EQ(m68k_read16(b + libreria::lib_Version), 40u);
    // A slot is a JMP whose target is the slot's own address, checked here on the one at -30.
    EXPECT_EQ(m68k_read16(b - 30), libreria::JMP_ABS_L);
    EXPECT_EQ(m68k_read32(b - 28), b - 30);
    const struct {
        uint32_t campo, valore;
    } campi[] = {{gfxbase::DisplayFlags, 4},           {gfxbase::MaxDisplayRow, 312},
                 {gfxbase::MaxDisplayColumn, 452},     {gfxbase::NormalDisplayRows, 256},
                 {gfxbase::NormalDisplayColumns, 640}, {gfxbase::NormalDPMX, 1280},
                 {gfxbase::NormalDPMY, 1024},          {gfxbase::MicrosPerLine, 64},
                 {gfxbase::MinDisplayColumn, 113}};
    for (const auto &c : campi)
        EXPECT_EQ(m68k_read16(b + c.campo), c.valore) << c.campo;
    const uint32_t f = os_topaz8();
    EXPECT_EQ(m68k_read32(b + gfxbase::DefaultFont), f);
    EXPECT_EQ(m68k_read32(b + gfxbase::TextFonts + lista::lh_Head), f);
    EXPECT_EQ(m68k_read8(f + nodo::ln_Type), textfont::NT_FONT);
    EXPECT_EQ(m68k_read8(f + textfont::tf_Flags), 0x41u);
    EXPECT_EQ(m68k_read16(f + textfont::tf_Baseline), 6u);
    // Flood and the rest of the unlisted slots answer as missing.
    EXPECT_EQ(os_def_grafica.vettori[330 / 6 - 1].funzione, nullptr);
    EXPECT_STREQ(os_def_grafica.vettori[330 / 6 - 1].nome, "Flood");
    EXPECT_STREQ(os_def_grafica.vettori[1056 / 6 - 1].nome, "WriteChunkyPixels");
    EXPECT_EQ(os_def_grafica.vettori[642 / 6 - 1].nome, nullptr);

    // A fresh RastPort gets the defaults and the font.
    const uint32_t rp = os_alloca(rastport::DIM, MEMF_PUBLIC);
    // The record is filled with 0x77 so that each field checked below must have been written by
    // InitRastPort, zeros such as BgPen and BitMap included.
    for (uint32_t i = 0; i < rastport::DIM; i++)
        m68k_write8(rp + i, 0x77);
    g_cpu.A[1] = rp;
    chiama(198);
    EXPECT_EQ(m68k_read8(rp + rastport::Mask), 0xFFu);
    EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 1u);
    EXPECT_EQ(m68k_read8(rp + rastport::BgPen), 0u);
    EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), JAM2);
    EXPECT_EQ(m68k_read16(rp + rastport::LinePtrn), 0xFFFFu);
    EXPECT_EQ(m68k_read32(rp + rastport::Font), f);
    EXPECT_EQ(m68k_read16(rp + rastport::TxHeight), 8u);
    EXPECT_EQ(m68k_read32(rp + rastport::BitMap), 0u);
}

TEST_F(Grafica, EveryNativeVectorKeepsEveryRegisterButD0) {
    // Each address register points at its own cleared 4 KB: empty
    // RastPorts, BitMaps and maps, so every vector runs on valid records.
    int n = 0;
    for (const VettoreLibreria &v :
         std::span(os_def_grafica.vettori, size_t(os_def_grafica.n_vettori))) {
        if (!v.funzione) continue;
        // A fresh state for each vector, because the one before may have freed, filled or linked
        // the records it was given.
        SetUp();
        // Distinct values in the data registers, so that an exchange of two registers shows as
        // well as a lost one. They also serve as small, valid arguments.
        GuestRegisters prima{};
        for (int i = 0; i < 8; i++)
            prima.D[i] = uint32_t(i + 1);
        for (int i = 0; i < 7; i++)
            prima.A[i] = os_alloca(4096, MEMF_PUBLIC | MEMF_CLEAR);
        prima.A[7] = 0x1F0000;
        prima.SR = SR_Z | SR_X;
        g_cpu = prima;
        v.funzione();
        // Starts at 1 because D0 carries the result. The rest is what lets the other tests load
        // their registers once and call several vectors in a row, as a guest program does.
        for (int i = 1; i < 8; i++)
            EXPECT_EQ(g_cpu.D[i], prima.D[i]) << v.nome << " D" << i;
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(g_cpu.A[i], prima.A[i]) << v.nome << " A" << i;
        EXPECT_EQ(g_cpu.SR, prima.SR) << v.nome;
        n++;
    }
    // The number of entries with a native function; it has to be raised when a vector is added. It
    // also keeps the loop honest, since a table that had lost its functions would otherwise pass
    // without a single check.
    EXPECT_EQ(n, 100);
}

TEST_F(Grafica, EveryNativeBitplaneWriteIsReportedToTheWriteWatch) {
    struct Caso {
        const char *nome;
        // The name by which the writing routine signs its report. It tells the paths apart: JAM1
        // text goes pixel by pixel as "punto", while JAM2 text is reported as "riempi", like a
        // rectangle.
        const char *atteso;
        void (*disegna)(uint32_t rp, uint32_t bm);
    };
    const Caso casi[] = {
        {"RectFill", "riempi", [](uint32_t rp, uint32_t) { rettangolo(rp, 0, 0, 31, 0); }},
        {"WritePixel", "punto",
         [](uint32_t rp, uint32_t) {
             g_cpu.A[1] = rp;
             g_cpu.D[0] = 9;
             g_cpu.D[1] = 0;
             chiama(324);
         }},
        {"complement", "punto xor",
         [](uint32_t rp, uint32_t) {
             m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
             g_cpu.A[1] = rp;
             g_cpu.D[0] = 9;
             g_cpu.D[1] = 0;
             chiama(324);
         }},
        {"complemented fill", "riempi",
         [](uint32_t rp, uint32_t) {
             m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
             rettangolo(rp, 8, 0, 9, 0);
         }},
        {"Text", "punto",
         [](uint32_t rp, uint32_t) {
             m68k_write8(rp + rastport::DrawMode, JAM1);
             // With the baseline at 6 the glyph starts on row 0. The bitmap has two rows, so just
             // the top of the 'W' is drawn, enough to touch the first bytes.
             m68k_write16(rp + rastport::cp_y, 6);
             os_testo(rp, stringa("W"), 1);
         }},
        {"JAM2 Text", "riempi",
         [](uint32_t rp, uint32_t) {
             m68k_write16(rp + rastport::cp_y, 6);
             os_testo(rp, stringa("W"), 1);
         }},
        {"blit", "blit",
         [](uint32_t, uint32_t bm) {
             os_blit(bm, 0, 1, bm, 0, 0, 32, 1, 0xC0, 0xFF, 0, 0, -1, -1);
         }},
    };
    for (const Caso &c : casi) {
        SetUp();
        const uint32_t bm = nuova_bitmap(32, 2, 1);
        const uint32_t rp = nuovo_rastport(bm);
        // The watch is set on the first byte of the plane. Pixel 9 and the fill of columns 8 to 9
        // fall in the byte after it and are still expected in the report, so the watch covers more
        // than the single byte at its address.
        s_guardia = piano(bm, 0);
        testing::internal::CaptureStderr();
        c.disegna(rp, bm);
        const std::string uscita = testing::internal::GetCapturedStderr();
        // Switched off before the check, so that nothing after the drawing can print further
        // reports into the test's output.
        s_guardia = -1;
        EXPECT_NE(uscita.find(std::string("scritto da ") + c.atteso + " (runner)"),
                  std::string::npos)
            << c.nome << ": " << uscita;
    }
}

} // namespace
