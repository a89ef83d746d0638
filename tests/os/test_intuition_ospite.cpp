// A guest program that opens a screen and windows through intuition.library's
// vectors and draws into them with graphics.library
// (tests/guest/intuition/finestre), run by the guest runner. The program
// checks the screen's planes itself and returns the number of the first
// check that failed; with "resta" it keeps its screen and windows open and
// its planes' addresses in `risultato`, so that the guest memory dumped at
// the frame limit shows the picture to this test, pixel by pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

constexpr const char *PROGRAMMA = "intuition_finestre";
constexpr uint32_t FIRMA = 0x494E5421; // "INT!"
constexpr int L = 320, A = 256, P = 3;

prova::Esito corri(bool resta) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-prova";
    if (resta) e.argomenti = {"--quadri", "8"};
    e.argomenti.push_back(prova::programma_ospite(PROGRAMMA));
    if (resta) {
        e.argomenti.push_back("resta");
        e.ambiente = {{"AMIGA_MEMORIA_FINE", "1"}};
    }
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS"};
    if (!resta) e.togli.push_back("AMIGA_MEMORIA_FINE");
    e.secondi_massimi = 60;
    return prova::esegui(e);
}

uint32_t be32(const std::vector<uint8_t> &b, size_t a) {
    return (uint32_t(b[a]) << 24) | (uint32_t(b[a + 1]) << 16) | (uint32_t(b[a + 2]) << 8) |
           b[a + 3];
}

TEST(IntuizioneOspite, ProgramOpensDrawsCoversUncoversAndClosesWithEveryCheckPassing) {
    const prova::Esito e = corri(false);
    ASSERT_FALSE(e.scaduto) << e.err;
    EXPECT_EQ(e.uscita, 0) << e.err;
    EXPECT_NE(e.err.find("il programma e' finito (D0=0)\n"), std::string::npos) << e.err;
    EXPECT_EQ(e.err.find("manca"), std::string::npos) << e.err;
}

// The picture while A and B are open: A's inside in pen 3 except where B
// lies, B cleared but for its pen-6 corner, A's covered pen-5 drawing not
// on the screen, A's active title bar in the block pen.
TEST(IntuizioneOspite, ScreenPlanesHoldTheWindowsDrawingWhereTheCoveringPutsIt) {
    prova::OspiteCaricato caricato;
    std::string errore;
    ASSERT_TRUE(prova::carica_ospite(prova::programma_ospite(PROGRAMMA), &caricato, &errore))
        << errore;
    const uint32_t indirizzo = caricato.indirizzo("risultato");
    ASSERT_NE(indirizzo, 0u);
    const prova::Esito e = corri(true);
    ASSERT_EQ(e.uscita, 125) << e.err;

    std::ifstream f(e.cartella + "/memoria_fine.bin", std::ios::binary);
    ASSERT_TRUE(f.good()) << e.out;
    std::vector<uint8_t> memoria((std::istreambuf_iterator<char>(f)),
                                 std::istreambuf_iterator<char>());
    ASSERT_GT(memoria.size(), size_t(indirizzo) + 20);
    ASSERT_EQ(be32(memoria, indirizzo), FIRMA);
    const uint32_t bpr = be32(memoria, indirizzo + 4);
    ASSERT_EQ(bpr, uint32_t(L / 8));
    uint32_t piani[P];
    for (int i = 0; i < P; i++) {
        piani[i] = be32(memoria, indirizzo + 8 + 4 * size_t(i));
        ASSERT_LE(size_t(piani[i]) + bpr * A, memoria.size()) << i;
    }
    auto pen = [&](int x, int y) {
        int p = 0;
        for (int i = 0; i < P; i++)
            if (memoria[piani[i] + size_t(y) * bpr + size_t(x / 8)] & (0x80 >> (x % 8)))
                p |= 1 << i;
        return p;
    };
    auto in = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1;
    };
    std::string errati;
    int n_errati = 0;
    for (int y = 50; y <= 99; y++)
        for (int x = 30; x <= 129; x++) {
            int atteso = 3;
            if (in(x, y, 80, 60, 179, 119)) atteso = in(x, y, 80, 60, 89, 69) ? 6 : 0;
            if (pen(x, y) != atteso && n_errati++ < 10)
                errati += "(" + std::to_string(x) + "," + std::to_string(y) +
                          ")=" + std::to_string(pen(x, y)) + " ";
        }
    EXPECT_EQ(n_errati, 0) << errati;
    EXPECT_EQ(pen(130, 35), 1) << "A's active title bar";
    EXPECT_EQ(pen(20, 70), 1) << "A's left edge";
    EXPECT_EQ(pen(150, 100), 0) << "B beside A";
    EXPECT_EQ(pen(10, 10), 0) << "the screen outside every window";
}

} // namespace
