// A guest program that draws through graphics.library's own vectors
// (tests/guest/graphics/disegno), run by the guest runner, against the same
// drawing made here by calling the native vectors with the AmigaOS
// registers in g_cpu, on a bitmap of this process's own guest memory; that
// drawing in turn against a pen-per-pixel picture made from each call's
// definition, and against colours and answers worked out by hand.
//
// How the guest's results get out: the program returns a 32-bit checksum
// in D0, which the runner prints whole ("il programma e' finito (D0=%d)")
// besides exiting with its low byte. For a mismatch to say which pixels
// differ, a second run with the argument "resta" stores the picture and
// the answers in the program's `risultato` and then loops for ever: the
// frame limit (--quadri 2) ends that run with status 125, and with
// AMIGA_MEMORIA_FINE the headless end dumps guest memory to
// "memoria_fine.bin", where `risultato` sits at the address the program's
// map and the game's loader give it. (A program that returns leaves no
// dump: only the frame-limit end writes one.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/rastport.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"
#include "tests/os/os_da_capo.h"

namespace {

constexpr int L = 64, A = 32, P = 3;
constexpr const char *PROGRAMMA = "graphics_disegno";

// The program's `struct Risultato`, big-endian in guest memory.
constexpr uint32_t R_FIRMA = 0, R_SOMMA = 4, R_COLORE = 8, R_LETTI = 20, R_DENTRO = 24,
                   R_FUORI = 28, R_STILE = 32, R_PIXEL = 36, R_DIM = R_PIXEL + L * A;
constexpr uint32_t FIRMA = 0x47465821; // "GFX!"

struct Risultato {
    uint32_t somma = 0;
    uint32_t colore[3] = {};
    int32_t letti = 0, dentro = 0, fuori = 0, stile = 0;
    std::vector<uint8_t> pixel; // rows of L pens
};

// The program's checksum over the same fields, in the same order.
uint32_t somma(const Risultato &r) {
    uint32_t s = 0x9E3779B9u;
    auto ruota = [&](uint32_t v) { s = ((s << 5) | (s >> 27)) ^ v; };
    for (uint8_t p : r.pixel)
        ruota(p);
    for (uint32_t c : r.colore)
        ruota(c);
    ruota(uint32_t(r.letti));
    ruota(uint32_t(r.dentro));
    ruota(uint32_t(r.fuori));
    ruota(uint32_t(r.stile));
    return s;
}

std::string disegno(const std::vector<uint8_t> &pixel) {
    std::string s;
    for (int y = 0; y < A; y++) {
        for (int x = 0; x < L; x++)
            s += pixel[size_t(y * L + x)] ? char('0' + pixel[size_t(y * L + x)]) : '.';
        s += '\n';
    }
    return s;
}

// ---- The same drawing through the native vectors ----

void chiama(int lvo) {
    const FunzioneNativa f = os_def_grafica.vettori[lvo / 6 - 1].funzione;
    ASSERT_NE(f, nullptr) << "LVO -" << lvo;
    f();
}

void d(uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0, uint32_t d3 = 0, uint32_t d4 = 0,
       uint32_t d5 = 0, uint32_t d6 = 0, uint32_t d7 = 0) {
    const uint32_t v[8] = {d0, d1, d2, d3, d4, d5, d6, d7};
    for (int i = 0; i < 8; i++)
        g_cpu.D[i] = v[i];
}

// Pen of a pixel from the planes themselves, not through the library.
uint8_t pen(uint32_t bm, int x, int y) {
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    uint8_t p = 0;
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++) {
        const uint32_t piano = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(i));
        if (m68k_read8(piano + uint32_t(y) * bpr + uint32_t(x / 8)) & (0x80 >> (x % 8)))
            p |= uint8_t(1 << i);
    }
    return p;
}

Risultato disegna_nativo() {
    Risultato r;
    os_da_capo::prepara();
    os_grafica_init();
    g_cpu = GuestRegisters{};

    d(L, A, P, 1);
    g_cpu.A[0] = 0;
    chiama(918); // AllocBitMap
    const uint32_t bm = g_cpu.D[0];
    EXPECT_NE(bm, 0u);
    const uint32_t rp = os_alloca(rastport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[1] = rp;
    chiama(198); // InitRastPort
    m68k_write32(rp + rastport::BitMap, bm);

    auto penna = [&](int lvo, uint32_t valore) {
        g_cpu.A[1] = rp;
        d(valore);
        chiama(lvo);
    };
    auto a_rp = [&](int lvo, int32_t x, int32_t y) {
        g_cpu.A[1] = rp;
        d(uint32_t(x), uint32_t(y));
        chiama(lvo);
    };

    penna(342, 3); // SetAPen
    g_cpu.A[1] = rp;
    d(2, 2, 21, 11);
    chiama(306); // RectFill

    penna(342, 5);
    penna(348, 2); // SetBPen
    m68k_write16(rp + rastport::LinePtrn, 0xF0F0);
    a_rp(240, 0, 14);  // Move
    a_rp(246, 63, 14); // Draw
    a_rp(246, 50, 31);
    m68k_write16(rp + rastport::LinePtrn, 0xFFFF);

    penna(342, 6);
    penna(348, 1);
    penna(354, JAM2); // SetDrMd
    g_cpu.A[1] = rp;
    chiama(84); // AskSoftStyle
    const uint32_t puo = g_cpu.D[0];
    g_cpu.A[1] = rp;
    d(FSF_BOLD, puo);
    chiama(90); // SetSoftStyle
    r.stile = int32_t(g_cpu.D[0]);
    a_rp(240, 24, 8);
    const uint32_t testo = os_stringa("Ab");
    g_cpu.A[1] = rp;
    g_cpu.A[0] = testo;
    d(2);
    chiama(60); // Text

    g_cpu.A[0] = bm;
    g_cpu.A[1] = bm;
    g_cpu.A[2] = 0;
    d(3, 3, 42, 18, 19, 9, 0xC0, 0xFF);
    chiama(30); // BltBitMap
    g_cpu.A[0] = bm;
    g_cpu.A[1] = bm;
    d(24, 2, 45, 21, 17, 8, 0x60, 0x07);
    chiama(30);

    const uint32_t ai = os_alloca(areainfo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t vertici = os_alloca(26, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t tr = os_alloca(tmpras::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    d(L, A);
    chiama(492); // AllocRaster
    const uint32_t raster = g_cpu.D[0];
    g_cpu.A[0] = tr;
    g_cpu.A[1] = raster;
    d(uint32_t(A * ((L + 15) / 16) * 2));
    chiama(468); // InitTmpRas
    m68k_write32(rp + rastport::TmpRas, tr);
    g_cpu.A[0] = ai;
    g_cpu.A[1] = vertici;
    d(5);
    chiama(282); // InitArea
    m68k_write32(rp + rastport::AreaInfo, ai);
    penna(342, 4);
    a_rp(252, 2, 31);  // AreaMove
    a_rp(258, 20, 16); // AreaDraw
    a_rp(258, 36, 31);
    g_cpu.A[1] = rp;
    chiama(264); // AreaEnd

    g_cpu.A[1] = rp;
    d(3, 2, 24, 0, 47, 13);
    chiama(396); // ScrollRaster

    d(8);
    chiama(570); // GetColorMap
    const uint32_t cm = g_cpu.D[0];
    const uint32_t vp = os_alloca(40, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = vp;
    chiama(204); // InitVPort
    m68k_write32(vp + 4, cm);
    g_cpu.A[0] = vp;
    d(5, 0x12345678, 0x9ABCDEF0, 0x0F0F0F0F);
    chiama(852); // SetRGB32
    const uint32_t tabella = os_alloca(12, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = cm;
    g_cpu.A[1] = tabella;
    d(5, 1);
    chiama(900); // GetRGB32
    for (uint32_t k = 0; k < 3; k++)
        r.colore[k] = m68k_read32(tabella + 4 * k);

    for (int y = 0; y < A; y++)
        for (int x = 0; x < L; x++)
            r.pixel.push_back(pen(bm, x, y));
    r.letti = L * A;
    r.dentro = r.pixel[5 * L + 5];
    r.fuori = -1;
    r.somma = somma(r);
    return r;
}

// ---- The guest program through the runner ----

prova::Esito corri(bool resta) {
    return prova::esegui(prova::esecuzione_resta(PROGRAMMA, resta ? 2 : 0));
}

size_t conta(const std::string &testo, const std::string &cercato) {
    size_t n = 0;
    for (size_t p = testo.find(cercato); p != std::string::npos; p = testo.find(cercato, p + 1))
        n++;
    return n;
}

uint32_t be32(const std::vector<uint8_t> &b, uint32_t a) {
    return (uint32_t(b[a]) << 24) | (uint32_t(b[a + 1]) << 16) | (uint32_t(b[a + 2]) << 8) |
           b[a + 3];
}

const char *const MANCA_FLOOD = "[os] manca graphics.library/Flood (LVO -330)\n";

// ---- The same picture from the definitions, on one pen byte a pixel ----

// Draws as the calls are defined, with none of the library's planar code:
// pens in a chunky array, each operation written out from its rule.
struct Modello {
    uint8_t p[A][L] = {};

    void punto(int x, int y, uint8_t pen) {
        if (x >= 0 && y >= 0 && x < L && y < A) p[y][x] = pen;
    }
    void rettangolo(int x0, int y0, int x1, int y1, uint8_t pen) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                punto(x, y, pen);
    }
    // Bresenham from end to end, the pattern from its top bit at each call;
    // a clear pattern bit draws the background (JAM2).
    void linea(int x0, int y0, int x1, int y1, uint16_t motivo, uint8_t primo, uint8_t sfondo) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy, k = 0;
        for (;;) {
            punto(x0, y0, (motivo >> (15 - k % 16)) & 1 ? primo : sfondo);
            k++;
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // Topaz 8 in bold and JAM2: each 8-pixel cell one column wider, its
    // background filled, every set glyph bit drawn twice side by side.
    void testo_grassetto(int x, int linea_base, const char *testo, uint8_t primo, uint8_t sfondo) {
        const int alto = linea_base - 6;
        for (const char *c = testo; *c; c++, x += 9) {
            rettangolo(x, alto, x + 8, alto + 7, sfondo);
            for (int j = 0; j < 8; j++)
                for (int k = 0; k < 8; k++)
                    if (amiga_topaz_glifo(uint8_t(*c), j) & (0x80 >> k)) {
                        punto(x + k, alto + j, primo);
                        punto(x + k + 1, alto + j, primo);
                    }
        }
    }
    // Each masked plane's bit from the four minterm products.
    void blit(int sx, int sy, int dx, int dy, int w, int h, uint8_t funzione, uint8_t maschera) {
        const Modello prima = *this;
        for (int j = 0; j < h; j++)
            for (int k = 0; k < w; k++) {
                const int s = prima.p[sy + j][sx + k], d = prima.p[dy + j][dx + k];
                int nuovo = d;
                for (int i = 0; i < P; i++) {
                    if (!(maschera >> i & 1)) continue;
                    const bool a = s >> i & 1, b = d >> i & 1;
                    const bool bit =
                        ((funzione & 0x80) && a && b) || ((funzione & 0x40) && a && !b) ||
                        ((funzione & 0x20) && !a && b) || ((funzione & 0x10) && !a && !b);
                    nuovo = bit ? nuovo | 1 << i : nuovo & ~(1 << i);
                }
                p[dy + j][dx + k] = uint8_t(nuovo);
            }
    }
    // Even-odd over the scan lines; an edge holds its upper end and not its
    // lower one, and its crossing is truncated toward zero.
    void area(const std::vector<std::pair<int, int>> &v, uint8_t pen) {
        const int n = int(v.size());
        for (int y = 0; y < A; y++) {
            std::vector<int> incroci;
            for (int j = 0; j < n; j++) {
                const auto [xj, yj] = v[size_t(j)];
                const auto [xk, yk] = v[size_t((j + 1) % n)];
                if ((y >= yj && y < yk) || (y >= yk && y < yj))
                    incroci.push_back(xj + (y - yj) * (xk - xj) / (yk - yj));
            }
            std::sort(incroci.begin(), incroci.end());
            for (size_t m = 0; m + 1 < incroci.size(); m += 2)
                rettangolo(incroci[m], y, incroci[m + 1], y, pen);
        }
    }
    // The rectangle's content moves by (-dx, -dy); what is left behind on
    // the right and bottom takes the background (dx, dy > 0 here).
    void scorri(int dx, int dy, int x0, int y0, int x1, int y1, uint8_t sfondo) {
        const Modello prima = *this;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (x + dx < L && y + dy < A) p[y][x] = prima.p[y + dy][x + dx];
        rettangolo(x1 - dx + 1, y0, x1, y1, sfondo);
        rettangolo(x0, y1 - dy + 1, x1, y1, sfondo);
    }
    std::vector<uint8_t> pixel() const { return std::vector<uint8_t>(&p[0][0], &p[0][0] + L * A); }
};

// The program's drawing, call by call.
std::vector<uint8_t> disegna_modello() {
    Modello m;
    m.rettangolo(2, 2, 21, 11, 3);
    m.linea(0, 14, 63, 14, 0xF0F0, 5, 2);
    m.linea(63, 14, 50, 31, 0xF0F0, 5, 2);
    m.testo_grassetto(24, 8, "Ab", 6, 1);
    m.blit(3, 3, 42, 18, 19, 9, 0xC0, 0xFF);
    m.blit(24, 2, 45, 21, 17, 8, 0x60, 0x07);
    m.area({{2, 31}, {20, 16}, {36, 31}}, 4);
    m.scorri(3, 2, 24, 0, 47, 13, 1);
    return m.pixel();
}

class GraficaOspite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
};

// The native drawing against the picture from the definitions, and the
// answers worked out by hand, so that the guest is held to both.
TEST_F(GraficaOspite, NativeDrawingMatchesThePictureFromTheDefinitions) {
    const Risultato r = disegna_nativo();
    EXPECT_EQ(disegno(r.pixel), disegno(disegna_modello()));
    // SetRGB32 keeps the top byte of each component; GetRGB32 repeats it
    // through a long.
    EXPECT_EQ(r.colore[0], 0x12121212u);
    EXPECT_EQ(r.colore[1], 0x9A9A9A9Au);
    EXPECT_EQ(r.colore[2], 0x0F0F0F0Fu);
    EXPECT_EQ(r.stile, FSF_BOLD);
    EXPECT_EQ(r.dentro, 3); // inside the rectangle
}

// The program returns its checksum; Flood, called twice, is reported once.
TEST_F(GraficaOspite, ProgramReturnsTheChecksumOfTheNativeDrawing) {
    const Risultato atteso = disegna_nativo();
    const prova::Esito e = corri(false);
    ASSERT_FALSE(e.scaduto) << e.err;
    EXPECT_EQ(e.uscita, int(atteso.somma & 255)) << e.err;
    EXPECT_NE(
        e.err.find("il programma e' finito (D0=" + std::to_string(int32_t(atteso.somma)) + ")\n"),
        std::string::npos)
        << e.err;
    EXPECT_EQ(conta(e.err, MANCA_FLOOD), 1u) << e.err;
    EXPECT_EQ(conta(e.err, "manca"), 1u) << e.err;
}

// The whole picture and every answer, read from the guest memory dumped at
// the frame limit.
TEST_F(GraficaOspite, ProgramPictureAndAnswersMatchTheNativeDrawing) {
    prova::OspiteCaricato caricato;
    std::string errore;
    ASSERT_TRUE(prova::carica_ospite(prova::programma_ospite(PROGRAMMA), &caricato, &errore))
        << errore;
    const uint32_t indirizzo = caricato.indirizzo("risultato");
    ASSERT_NE(indirizzo, 0u);

    const Risultato atteso = disegna_nativo();
    const prova::Esito e = corri(true);
    ASSERT_EQ(e.uscita, 125) << e.err;
    EXPECT_EQ(conta(e.err, MANCA_FLOOD), 1u) << e.err;
    EXPECT_EQ(e.err.find("il programma e' finito"), std::string::npos) << e.err;

    std::ifstream f(e.cartella + "/memoria_fine.bin", std::ios::binary);
    ASSERT_TRUE(f.good()) << e.out;
    std::vector<uint8_t> b(R_DIM);
    f.seekg(std::streamoff(indirizzo));
    f.read(reinterpret_cast<char *>(b.data()), std::streamsize(b.size()));
    ASSERT_TRUE(f.good());

    ASSERT_EQ(be32(b, R_FIRMA), FIRMA);
    Risultato ospite;
    ospite.somma = be32(b, R_SOMMA);
    for (uint32_t k = 0; k < 3; k++)
        ospite.colore[k] = be32(b, R_COLORE + 4 * k);
    ospite.letti = int32_t(be32(b, R_LETTI));
    ospite.dentro = int32_t(be32(b, R_DENTRO));
    ospite.fuori = int32_t(be32(b, R_FUORI));
    ospite.stile = int32_t(be32(b, R_STILE));
    ospite.pixel.assign(b.begin() + R_PIXEL, b.end());

    EXPECT_EQ(disegno(ospite.pixel), disegno(atteso.pixel));
    for (uint32_t k = 0; k < 3; k++)
        EXPECT_EQ(ospite.colore[k], atteso.colore[k]) << k;
    EXPECT_EQ(ospite.letti, atteso.letti);
    EXPECT_EQ(ospite.dentro, atteso.dentro);
    EXPECT_EQ(ospite.fuori, atteso.fuori);
    EXPECT_EQ(ospite.stile, atteso.stile);
    // The program's own checksum of what it stored, and ours of the same.
    EXPECT_EQ(ospite.somma, somma(ospite));
    EXPECT_EQ(ospite.somma, atteso.somma);
}

} // namespace
