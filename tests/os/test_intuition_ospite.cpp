// A guest program that opens a screen and windows through intuition.library's
// vectors and draws into them with graphics.library
// (tests/guest/intuition/finestre), run by the guest runner. The program
// checks the screen's planes itself and returns the number of the first
// check that failed; with "resta" it keeps its screen and windows open and
// its planes' addresses in `risultato`, so that the guest memory dumped at
// the frame limit shows the picture to this test, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"
#include "tests/runtime/controlla_bmp.h"

namespace {

constexpr const char *PROGRAMMA = "intuition_finestre";
constexpr uint32_t FIRMA = 0x494E5421; // "INT!"
constexpr int L = 320, A = 256, P = 3;

prova::Esito corri(bool resta) {
    prova::Esecuzione e = prova::esecuzione_resta(PROGRAMMA, resta ? 8 : 0);
    if (resta) e.ambiente.push_back({"AMIGA_FOTO", "7"});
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

    // The whole guest memory, read in one go: byte by byte through stream
    // iterators it took most of a minute in an unoptimised build.
    std::ifstream f(e.cartella + "/memoria_fine.bin", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(f.good()) << e.out;
    std::vector<uint8_t> memoria(size_t(f.tellg()));
    f.seekg(0);
    ASSERT_TRUE(f.read(reinterpret_cast<char *>(memoria.data()), std::streamsize(memoria.size())));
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

    // The frame saved at frame 7 shows the same planes: a lores,
    // non-interlaced screen at the top left, each pixel doubled both ways,
    // in the screen's base palette; over it the built-in arrow at (320, 256)
    // in the screen's colours 17-19, since its ColorMap holds 32.
    ASSERT_TRUE(std::ifstream(e.cartella + "/foto_7.bmp").good()) << e.err;
    const std::string foto = prova::leggi_file(e.cartella + "/foto_7.bmp");
    const uint16_t base[20] = {0xAAA, 0x000, 0xFFF, 0x68B, 0xF00, 0x0F0, 0x00F,
                               0xFF0, 0xF0F, 0x0FF, 0x888, 0x444, 0xF80, 0x8F0,
                               0x80F, 0xFFF, 0x000, 0xE44, 0x000, 0xEEC};
    auto argb12 = [](uint16_t c) {
        return 0xFF000000u | ((c >> 8) & 15u) * 17u << 16 | ((c >> 4) & 15u) * 17u << 8 |
               (c & 15u) * 17u;
    };
    std::vector<uint32_t> atteso(640 * 512);
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 640; x++)
            atteso[size_t(y) * 640 + size_t(x)] = argb12(base[pen(x / 2, y / 2)]);
    static const uint16_t freccia[11][2] = {{0xC000, 0x4000}, {0x7000, 0xB000}, {0x3C00, 0x4C00},
                                            {0x3F00, 0x4300}, {0x1FC0, 0x20C0}, {0x1FC0, 0x2000},
                                            {0x0F00, 0x1100}, {0x0D80, 0x1280}, {0x04C0, 0x0940},
                                            {0x0460, 0x08A0}, {0x0020, 0x0040}};
    for (int r = 0; r < 11; r++)
        for (int c = 0; c < 16; c++) {
            const int n = ((freccia[r][0] >> (15 - c)) & 1) + 2 * ((freccia[r][1] >> (15 - c)) & 1);
            if (n == 0) continue;
            for (int d = 0; d < 4; d++)
                atteso[size_t(256 + 2 * r + d / 2) * 640 + size_t(320 + 2 * c + d % 2)] =
                    argb12(base[16 + n]);
        }
    EXPECT_EQ(prova::controlla_bmp(foto, 640, 512, 0, &atteso), "");
}

// ---- The scripted program ----

constexpr const char *COPIONE = "intuition_copione";
// The program's geometry in screen coordinates (lores, non-interlaced, so
// the script's pointer positions, in 640 x 512 frame pixels, are twice
// these): the menu's title, its items from y 11 (under the 10-pixel bar),
// 10 high, and the button.
constexpr int TITOLO_X = 30, TITOLO_Y = 5;
constexpr int VOCE_X = 50, VOCE_Y0 = 16, VOCE_ALTA = 10;
constexpr int BOTTONE_X = 70, BOTTONE_Y = 87;
// Past the menu's items and the window: no item under the pointer.
constexpr int FUORI_X = 250, FUORI_Y = 200;
constexpr int ID_STRINGA = 1, ID_BOTTONE = 2;
constexpr uint16_t MENUNULL = 0xFFFF;
// The script starts once the program waits at its port.
constexpr int INIZIO = 40;

// The raw key of a lowercase letter or a digit (US layout).
int tasto_di(char c) {
    static const char *const righe[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int prima[] = {0x01, 0x10, 0x20, 0x31};
    for (int r = 0; r < 4; r++)
        if (const char *p = strchr(righe[r], c)) return prima[r] + int(p - righe[r]);
    ADD_FAILURE() << "no raw key for '" << c << "'";
    return 0;
}

struct Copione {
    const char *nome;
    std::string testo; // typed into the string gadget, then Return
    int voce;          // the menu item picked, -1 for a release off the items
};

// The script of a case: the keys four frames apart, Return; the right
// button held over the menu's title, the pointer onto the item (or away
// from the items) while it is held, the release; then a click on the button.
std::string copione_di(const Copione &c) {
    std::string s;
    // One event: its letter and values, then ":frame".
    auto metti = [&s](const std::string &evento, int quadro) {
        if (!s.empty()) s += ',';
        s += evento + ":" + std::to_string(quadro);
    };
    auto tasto = [](int codice) {
        char esadecimale[8];
        snprintf(esadecimale, sizeof esadecimale, "K%X", unsigned(codice));
        return std::string(esadecimale);
    };
    auto punta = [](int x, int y) {
        return "p" + std::to_string(2 * x) + "." + std::to_string(2 * y);
    };
    int q = INIZIO;
    for (const char ch : c.testo) {
        metti(tasto(tasto_di(ch)), q);
        q += 4;
    }
    metti(tasto(0x44), q);
    q += 10;
    metti(punta(TITOLO_X, TITOLO_Y), q);
    metti("r20", q + 2);
    metti(c.voce >= 0 ? punta(VOCE_X, VOCE_Y0 + VOCE_ALTA * c.voce) : punta(FUORI_X, FUORI_Y),
          q + 8);
    q += 40;
    metti(punta(BOTTONE_X, BOTTONE_Y), q);
    metti("l5", q + 2);
    return s;
}

// What the program folds, in the order its messages come: the text and the
// string gadget's GADGETUP, the MENUPICK code (menu 0, the item, no
// sub-item: $F800 | item << 5, or MENUNULL), the button's GADGETUP.
uint32_t somma_attesa(const Copione &c) {
    uint32_t h = 7;
    auto piega = [&](uint32_t v) { h = h * 31 + v; };
    for (const char ch : c.testo)
        piega(uint8_t(ch));
    piega(ID_STRINGA);
    piega(c.voce >= 0 ? 0xF800u | uint32_t(c.voce) << 5 : MENUNULL);
    piega(ID_BOTTONE);
    return h & 0x7FFFFFFFu;
}

// The scripted program run for 600 frames with `ingressi` as AMIGA_INGRESSI
// (the script itself, or "@" and the file that holds it), without a dump.
prova::Esecuzione copione_in_corsa(const std::string &ingressi) {
    prova::Esecuzione e =
        prova::esecuzione_corridore({"--quadri", "600", prova::programma_ospite(COPIONE)});
    e.togli.push_back("AMIGA_MEMORIA_FINE");
    e.ambiente = {{"AMIGA_INGRESSI", ingressi}};
    return e;
}

// The D0 the runner reports, or -1 when it reports none.
long long d0_di(const std::string &err) {
    const std::string marca = "il programma e' finito (D0=";
    const size_t p = err.find(marca);
    if (p == std::string::npos) return -1;
    return std::stoll(err.substr(p + marca.size()));
}

TEST(IntuizioneOspite, ScriptedTypingMenuPickAndClickReachTheProgramAsItsChecksum) {
    const Copione casi[] = {
        {"text and the second item", "ciao", 1},
        {"other text, the third item", "amiga", 2},
        {"no text, the first item", "", 0},
        {"the release off the items", "ciao", -1},
    };
    std::vector<uint32_t> somme;
    for (const Copione &c : casi) {
        SCOPED_TRACE(c.nome);
        const uint32_t attesa = somma_attesa(c);
        // The checksum tells every case from the others: a lost key, a
        // wrong pick or a missing click would show.
        for (const uint32_t altra : somme)
            ASSERT_NE(attesa, altra);
        somme.push_back(attesa);

        const prova::Esito esito = prova::esegui(copione_in_corsa(copione_di(c)));
        ASSERT_FALSE(esito.scaduto) << esito.err;
        ASSERT_NE(esito.uscita, 125) << "the script never ended the program\n" << esito.err;
        EXPECT_EQ(d0_di(esito.err), (long long)attesa) << copione_di(c) << "\n" << esito.err;
        EXPECT_EQ(esito.uscita, int(attesa & 255)) << esito.err;
    }
}

// The same script handed as a file ("@file", one event a line) drives the
// program the same way.
TEST(IntuizioneOspite, ScriptFromAFileDrivesTheProgramAsTheVariableDoes) {
    const Copione c = {"from a file", "prova", 1};
    std::string righe = copione_di(c);
    for (char &ch : righe)
        if (ch == ',') ch = '\n';
    prova::CartellaTemporanea cartella;
    ASSERT_TRUE(prova::scrivi_file(cartella.file("copione.txt"), righe + "\n"));
    const prova::Esito esito = prova::esegui(copione_in_corsa("@" + cartella.file("copione.txt")));
    ASSERT_FALSE(esito.scaduto) << esito.err;
    EXPECT_EQ(d0_di(esito.err), (long long)somma_attesa(c)) << esito.err;
}

} // namespace

namespace {

// Chains linked into loops, each record as costly as it can be
// (tests/guest/intuition/catene_anello): every drawing vector stops at the
// call's budget of 4 M points and names the call and what it cut. A chain
// is walked at most 4,096 records; what the rest of those would have drawn
// is the amount cut.
TEST(IntuizioneOspite, LoopedBorderImageAndTextChainsStopAtTheCallsDrawingBudget) {
    const prova::Esito r = prova::esegui(
        prova::esecuzione_corridore({prova::programma_ospite("intuition_catene_anello")}));
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_EQ(r.uscita, 0) << r.err;

    constexpr uint64_t BUDGET = uint64_t(4) << 20, CATENA = 4096;
    struct Caso {
        const char *vettore;
        uint64_t per_record; // the points or pixels one record costs
    };
    const Caso casi[] = {
        // 254 lines of 65,536 points.
        {"DrawBorder", 254 * 65536ull},
        // Only what lies inside the 320 x 256 bitmap counts, in both planes.
        {"DrawImage", 320 * 256 * 2ull},
        // 1,024 characters (the most a text draws) of 8 x 8 cells.
        {"PrintIText", 1024 * 64ull},
    };
    for (const Caso &c : casi) {
        // Whole lines, Images and texts are drawn while they fit.
        const uint64_t unita = std::string(c.vettore) == "DrawBorder" ? 65536 : c.per_record;
        const uint64_t disegnati = BUDGET / unita * unita;
        char riga[200];
        snprintf(riga, sizeof riga,
                 "[intuition] %s: disegno fermato dopo %llu punti, tagliati %llu punti\n",
                 c.vettore, (unsigned long long)disegnati,
                 (unsigned long long)(CATENA * c.per_record - disegnati));
        const size_t dove = r.err.find(riga);
        EXPECT_NE(dove, std::string::npos) << riga << r.err;
        EXPECT_EQ(r.err.find(riga, dove + 1), std::string::npos) << "said once: " << riga;
    }
    EXPECT_NE(r.err.find("il programma e' finito (D0=0)\n"), std::string::npos) << r.err;
}

// Every window and screen tag, the colour tables among them, and the tag
// walker's TAG_IGNORE, TAG_SKIP and TAG_MORE, and a TAG_MORE loop that must
// end (tests/guest/intuition/tag checks the fields). With the OS trace on,
// the lines of the tags that leave no field behind: the font tags, the
// display identifier and the interleaved flag, and SA_Pens.
TEST(IntuizioneOspite, EveryWindowAndScreenTagAndTheWalkersMarkers) {
    prova::Esecuzione e = prova::esecuzione_corridore({prova::programma_ospite("intuition_tag")});
    e.ambiente = {{"AMIGA_TRACCIA_OS", "1"}};
    const prova::Esito r = prova::esegui(e);
    ASSERT_EQ(r.uscita, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    for (const char *riga : {
             "[intui] SA_Font prova.font/9\n",
             "[intui] SA_SysFont 1\n",
             "[intui] OpenScreenTagList 320x200x3 id $00008000 interleaved 0 colori32 $",
             "[intui] SA_Pens: 2 (barra 1/2)\n",
             "[intui] OpenScreenTagList 640x400x1 id $FFFFFFFF interleaved 0 colori32 $000000\n",
             "[intui] OpenScreenTagList 320x100x2 id $FFFFFFFF interleaved 1 colori32 $000000\n",
             "[intui] OpenWindowTagList 10,20 150x90 flag $",
         })
        EXPECT_NE(r.err.find(riga), std::string::npos) << riga;
}

} // namespace
