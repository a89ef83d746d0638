// The start hook's pieces in process: the CRC, the data folder's test, the
// image with its fixed layout, the win text and the image check; and the
// guest patches: the fixed texts by the slot rule, the language menu and
// the tutorial's name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/qz_avvio.h"
#include "game/qz_testi.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/hunk_prova.h"
#include "tests/common/prova_processo.h"

namespace {

constexpr uint32_t FINE_PROGRAMMA = 0x4CF5E0;

std::string come_testo(const std::vector<uint8_t> &v) {
    return std::string(v.begin(), v.end());
}

uint32_t be32(const std::vector<uint8_t> &m, uint32_t a) {
    return (uint32_t(m[a]) << 24) | (uint32_t(m[a + 1]) << 16) | (uint32_t(m[a + 2]) << 8) |
           m[a + 3];
}

// A hunk file of one code hunk of n longwords, with the size longword's
// flag bits as given (0x40000000: chip).
std::vector<uint8_t> hunk_semplice(uint32_t longs, uint32_t flag = 0) {
    std::vector<uint8_t> f;
    auto l = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            f.push_back(uint8_t(v >> s));
    };
    l(0x3F3);
    l(0);
    l(1);
    l(0);
    l(0);
    l(longs | flag);
    l(0x3E9);
    l(longs);
    for (uint32_t i = 0; i < longs; i++)
        l(0x4E714E71); // NOPs
    l(0x3F2);
    return f;
}

// A game folder with the four libraries and the game.
struct CartellaGioco {
    prova::CartellaTemporanea t;
    std::string gioco = t.file("GrandBrume");
    explicit CartellaGioco(
        const std::vector<uint8_t> &brume = prova::file_hunk(prova::FormaHunk::reloc32),
        const char *libs = "Libs") {
        for (const char *nome : {"chunkyfonts.library", "iff.library", "req.library", "z.library"})
            metti(std::string(libs) + "/" + nome, hunk_semplice(16));
        metti("Brume", brume);
    }
    void metti(const std::string &relativo, const std::vector<uint8_t> &byte) {
        const std::string p = gioco + "/" + relativo;
        for (size_t i = 1; i < p.size(); i++)
            if (p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
        ASSERT_TRUE(prova::scrivi_file(p, come_testo(byte)));
    }
};

struct Immagine {
    std::vector<uint8_t> m = std::vector<uint8_t>(FINE_PROGRAMMA, 0);
    char messaggio[700] = {};
    int costruisci(const std::string &gioco, uint32_t crc) {
        QzAttesi a = g_qz_attesi;
        a.immagine_crc = crc;
        std::fill(m.begin(), m.end(), 0);
        return qz_costruisci_immagine_attesi(a, gioco.c_str(), m.data(), messaggio,
                                             sizeof messaggio);
    }
};

TEST(QzCrc32, CheckValue) {
    EXPECT_EQ(qz_crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(qz_crc32("", 0), 0u);
}

// The image is refused with the CRC it has; told that CRC, the same files
// build the fixed layout: libraries from $200000 each on a 4 KB boundary
// ("libs" found as "Libs"), the game at $23A000, the two words.
TEST(QzImmagine, CrcRefusedThenAcceptedAndTheLayout) {
    CartellaGioco g;
    Immagine im;
    ASSERT_EQ(im.costruisci(g.gioco, 0x12345678), 0);
    unsigned crc = 0;
    const std::string m = im.messaggio;
    const std::string inizio =
        "I file del gioco in " + g.gioco + " non sono quelli attesi (CRC dell'immagine ";
    ASSERT_EQ(m.rfind(inizio, 0), 0u) << m;
    ASSERT_EQ(sscanf(m.c_str() + inizio.size(), "%08X", &crc), 1);
    char atteso[400];
    snprintf(atteso, sizeof atteso,
             "%08X, atteso 12345678).\nReinstalla il gioco dal pacchetto GrandBrumeAGAr6.lha di "
             "Aminet.",
             crc);
    EXPECT_EQ(m.substr(inizio.size()), atteso);
    EXPECT_EQ(crc, qz_crc32(im.m.data(), FINE_PROGRAMMA)) << "the CRC covers the built image";

    ASSERT_EQ(im.costruisci(g.gioco, crc), 1) << im.messaggio;
    EXPECT_EQ(be32(im.m, 0), 0x1FF000u);
    EXPECT_EQ(be32(im.m, 4), 0x23A008u);
    // Each library is one segment of 16 longwords: length 72, link 0.
    for (uint32_t base : {0x200000u, 0x201000u, 0x202000u, 0x203000u}) {
        EXPECT_EQ(be32(im.m, base), 72u) << std::hex << base;
        EXPECT_EQ(be32(im.m, base + 8), 0x4E714E71u) << std::hex << base;
    }
    // The game: code hunk then data hunk, linked by (next segment) / 4.
    const uint32_t dati = be32(im.m, 0x23A008 + prova::HUNK_PROVA_SCARTO_CODICE);
    EXPECT_EQ(be32(im.m, 0x23A004), (dati - 8) / 4);
    EXPECT_EQ(qz_inizio_chip(), 0x4000u);
}

TEST(QzImmagine, MissingFilesAndBadExecutables) {
    {
        // Only the game: the first library is named, under the game folder.
        prova::CartellaTemporanea t;
        mkdir(t.file("GrandBrume").c_str(), 0755);
        ASSERT_TRUE(prova::scrivi_file(t.file("GrandBrume/Brume"), come_testo(hunk_semplice(4))));
        EXPECT_EQ(ha_dati(t.percorso().c_str()), 1);
        Immagine im;
        EXPECT_EQ(im.costruisci(t.file("GrandBrume"), 0), 0);
        EXPECT_EQ(std::string(im.messaggio),
                  "Manca " + t.file("GrandBrume") + "/libs/chunkyfonts.library.");
    }
    {
        CartellaGioco g;
        g.metti("Libs/z.library", {});
        Immagine im;
        EXPECT_EQ(im.costruisci(g.gioco, 0), 0);
        EXPECT_EQ(std::string(im.messaggio), "Manca " + g.gioco + "/Libs/z.library.");
    }
    {
        CartellaGioco g(std::vector<uint8_t>{'n', 'o', 'p', 'e'});
        Immagine im;
        EXPECT_EQ(im.costruisci(g.gioco, 0), 0);
        EXPECT_EQ(std::string(im.messaggio), g.gioco + "/Brume non e' un eseguibile Amiga valido.");
    }
}

// Chip hunks past $4000 move the chip zone's start after them (rounded up
// to 8); reaching the libraries at $200000 refuses the game.
TEST(QzImmagine, ChipHunksMoveTheChipZoneOrAreRefused) {
    struct Caso {
        uint32_t longs;
        uint32_t inizio_chip; // 0: refused
    };
    // The chip segment starts at $1000: 8 bytes of header, then the hunk.
    const Caso casi[] = {
        {0x100, 0x4000},                     // ends at $1408
        {0xC00, 0x4008},                     // ends at $4008
        {(0x200000 - 0x1008) / 4, 0x200000}, // ends exactly at $200000
        {(0x200000 - 0x1008) / 4 + 1, 0},    // one longword into the libraries
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.longs);
        CartellaGioco g(hunk_semplice(c.longs, 0x40000000));
        Immagine im;
        im.costruisci(g.gioco, 0);
        if (c.inizio_chip == 0) {
            EXPECT_EQ(std::string(im.messaggio),
                      g.gioco + "/Brume non e' un eseguibile Amiga valido.");
            continue;
        }
        unsigned crc = 0;
        const char *p = strstr(im.messaggio, "immagine ");
        ASSERT_NE(p, nullptr) << im.messaggio;
        sscanf(p + 9, "%08X", &crc);
        ASSERT_EQ(im.costruisci(g.gioco, crc), 1) << im.messaggio;
        EXPECT_EQ(qz_inizio_chip(), c.inizio_chip);
    }
}

TEST(QzImmagine, WinTextOnlyWhereItEndsInAZero) {
    std::vector<uint8_t> m(0x200, 0xEE);
    const char testo[] = " Player %d (%s) HAS WON THE GAME!";
    memcpy(m.data() + 0x10, testo, sizeof testo); // with its zero
    memcpy(m.data() + 0x80, testo, sizeof testo);
    memcpy(m.data() + 0x100, testo, sizeof testo - 1); // followed by 0xEE
    EXPECT_EQ(qz_vittoria_in_italiano(m.data(), uint32_t(m.size())), 2);
    for (uint32_t a : {0x10u, 0x80u}) {
        EXPECT_EQ(std::string(reinterpret_cast<char *>(m.data() + a)),
                  " Giocatore %d (%s) HA VINTO!");
        for (uint32_t i = 28; i < 34; i++)
            EXPECT_EQ(m[a + i], 0) << i;
        EXPECT_EQ(m[a + 34], 0xEE);
    }
    EXPECT_EQ(memcmp(m.data() + 0x100, testo, sizeof testo - 1), 0);
    // The last place the text fits with its zero still counts.
    std::vector<uint8_t> corta(sizeof testo + 3, 0);
    memcpy(corta.data() + 3, testo, sizeof testo);
    EXPECT_EQ(qz_vittoria_in_italiano(corta.data(), uint32_t(corta.size())), 1);
    EXPECT_EQ(qz_vittoria_in_italiano(corta.data(), uint32_t(corta.size() - 1)), 0);
}

TEST(QzImmagine, NamesResolveWithoutRegardToCase) {
    prova::CartellaTemporanea t;
    mkdir(t.file("grandbrume").c_str(), 0755);
    ASSERT_TRUE(prova::scrivi_file(t.file("grandbrume/BRUME"), "x"));
    EXPECT_EQ(ha_dati(t.percorso().c_str()), 1);
    char p[1100];
    EXPECT_EQ(std::string(qz_percorso(p, sizeof p, t.percorso().c_str(), "GrandBrume/Brume")),
              t.file("grandbrume/BRUME"));
    EXPECT_EQ(std::string(qz_percorso(p, sizeof p, t.percorso().c_str(), "GrandBrume/Manca")),
              t.file("grandbrume/Manca"));
    prova::CartellaTemporanea vuota;
    EXPECT_EQ(ha_dati(vuota.percorso().c_str()), 0);
    mkdir(vuota.file("GrandBrume").c_str(), 0755);
    mkdir(vuota.file("GrandBrume/Brume").c_str(), 0755);
    EXPECT_EQ(ha_dati(vuota.percorso().c_str()), 0) << "a folder named Brume is no game";
}

// ---- Guest patches ----

constexpr uint32_t TESTO = 0x300000;

struct Testi : ::testing::Test {
    prova::CartellaTemporanea t;
    void SetUp() override {
        ASSERT_TRUE(amiga_memoria_alloca());
        amiga_memoria_azzera();
        qz_testi_azzera();
        os_menu_scelto = nullptr;
        mkdir(t.file("GrandBrume").c_str(), 0755);
    }
    void TearDown() override {
        amiga_memoria_azzera();
        qz_testi_azzera();
        os_menu_scelto = nullptr;
    }
    void preferenze(const std::string &testo) {
        ASSERT_TRUE(prova::scrivi_file(t.file("GrandBrume/Brume.prefs"), testo));
    }
    // The text at a, a byte before it, and zeri zero bytes after it; then
    // a printable byte.
    static void metti(uint32_t a, const char *testo, int zeri, uint8_t prima = 0) {
        g_amiga_mem[a - 1] = prima;
        const size_t n = strlen(testo);
        memcpy(g_amiga_mem + a, testo, n);
        memset(g_amiga_mem + a + n, 0, size_t(zeri));
        g_amiga_mem[a + n + size_t(zeri)] = 'Z';
    }
    static std::string a(uint32_t indirizzo) {
        return reinterpret_cast<const char *>(g_amiga_mem + indirizzo);
    }
};

TEST_F(Testi, SlotRuleAndLanguageFromThePreferences) {
    struct Caso {
        int zeri;
        const char *atteso;
    };
    const Caso casi[] = {
        {1, "Press anything to continue"},
        {2, "Clic o tasto per continuare"},
        {5, "Clic o tasto per continuare"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.zeri);
        amiga_memoria_azzera();
        qz_testi_azzera();
        metti(TESTO, "Press anything to continue", c.zeri);
        metti(TESTO + 0x100, "Terrain Selection", 1);
        preferenze("Player1Name: X\nLanguage: Italiano\n");
        qz_testi_fissi_avvia(t.percorso().c_str());
        EXPECT_EQ(a(TESTO), c.atteso);
        EXPECT_EQ(g_amiga_mem[TESTO + 26 + size_t(c.zeri)], 'Z') << "nothing past the slot";
        EXPECT_EQ(a(TESTO + 0x100), "Scelta terreno");
        EXPECT_EQ(g_amiga_mem[TESTO + 0x100 + 14], 0);
        EXPECT_EQ(g_amiga_mem[TESTO + 0x100 + 17], 0) << "the slot's rest is zeroed";
    }
    // English preferences, or none: the English texts stay.
    for (const char *prefs :
         std::initializer_list<const char *>{"Language: English\n", "Italiano\n", nullptr}) {
        amiga_memoria_azzera();
        qz_testi_azzera();
        metti(TESTO, "Tutorial Selection", 3);
        if (prefs)
            preferenze(prefs);
        else
            remove(t.file("GrandBrume/Brume.prefs").c_str());
        qz_testi_fissi_avvia(t.percorso().c_str());
        EXPECT_EQ(a(TESTO), "Tutorial Selection") << (prefs ? prefs : "no preferences");
    }
}

// Only whole strings match: a printable byte before the text, or no zero
// after it, is another string; the first whole match counts.
TEST_F(Testi, OnlyTheFirstWholeStringIsASlot) {
    metti(TESTO, "Loading the gfx.", 2, 'x');
    metti(TESTO + 0x40, "Loading the gfx.", 0, 0);
    metti(TESTO + 0x80, "Loading the gfx.", 2, '\n');
    metti(TESTO + 0xC0, "Loading the gfx.", 2, 0);
    preferenze("Language: Italiano\n");
    qz_testi_fissi_avvia(t.percorso().c_str());
    EXPECT_EQ(a(TESTO), "Loading the gfx.");
    EXPECT_EQ(a(TESTO + 0x40).substr(0, 16), "Loading the gfx.");
    EXPECT_EQ(a(TESTO + 0x80), "Carico grafica.");
    EXPECT_EQ(a(TESTO + 0xC0), "Loading the gfx.");
}

// Phrases that share a first letter, met in the opposite order to the
// table's, each after a decoy of the same letter; and the end of the
// searched range: a text whose zero is the range's last byte is not a slot.
TEST_F(Testi, EveryPhraseIsFoundWhereverItLies) {
    struct Caso {
        const char *inglese;
        const char *italiano;
    };
    const Caso casi[] = {
        {"Loading the CellEffects.", "Carico gli effetti celle."},
        {"Loading all the catalogs.", "Carico tutti i cataloghi."},
        {"Scanning entire dirtree for any newly installed speech files.",
         "Cerco nelle cartelle nuovi file di voce installati."},
        {"Setting up the sound effects.", "Preparo gli effetti sonori."},
        {"Loading the gfx.", "Carico grafica."},
        {"Setting up miscelaneous stuff.", "Preparo un po' di cose."},
        {"Tutorial Selection", "Scelta tutorial"},
        {"Terrain Selection", "Scelta terreno"},
        {"The Choice is Yours!", "A te la scelta!"},
    };
    uint32_t dove = TESTO;
    for (const Caso &c : casi) {
        metti(dove, "Loading", 1);
        metti(dove + 0x10, c.inglese, 40);
        dove += 0x100;
    }
    constexpr uint32_t FINE = 0x4CF5E0;
    const char *ultima = "Generating Terrain Lists.";
    const char *oltre = "Generating Scroll Images.";
    metti(FINE - 0x200, oltre, 0);
    g_amiga_mem[FINE - 0x200 + strlen(oltre)] = 0; // ...and then 'Z'
    // The last place a slot may be: its zero one byte before the range's
    // last. One byte later it would not be found.
    const uint32_t a_ultima = FINE - 2 - uint32_t(strlen(ultima));
    g_amiga_mem[a_ultima - 1] = 0;
    memcpy(g_amiga_mem + a_ultima, ultima, strlen(ultima));
    g_amiga_mem[FINE - 2] = 0;
    g_amiga_mem[FINE - 1] = 0;
    const uint32_t a_fuori = FINE - 1 - uint32_t(strlen("Finished Loading All Data."));
    ASSERT_GT(a_fuori, FINE - 0x200 + 0x40);
    preferenze("Language: Italiano\n");
    qz_testi_fissi_avvia(t.percorso().c_str());
    dove = TESTO;
    for (const Caso &c : casi) {
        EXPECT_EQ(a(dove), "Loading") << "a decoy is no slot";
        EXPECT_EQ(a(dove + 0x10), c.italiano);
        dove += 0x100;
    }
    EXPECT_EQ(a(a_ultima), "Creo elenchi dei terreni.");
    EXPECT_EQ(g_amiga_mem[FINE - 1], 0);
    EXPECT_EQ(a(FINE - 0x200), "Creo le pergamene.");

    // A text whose zero is the range's last byte.
    amiga_memoria_azzera();
    qz_testi_azzera();
    const char *fine = "Finished Loading All Data.";
    memcpy(g_amiga_mem + a_fuori, fine, strlen(fine));
    qz_testi_fissi_avvia(t.percorso().c_str());
    EXPECT_EQ(a(a_fuori), fine);
}

// A patched text is a write like any other: a watch on one of its bytes
// reports it.
TEST_F(Testi, TheWriteWatchSeesThePatch) {
    metti(TESTO, "Terrain Selection", 1);
    preferenze("Language: Italiano\n");
    s_guardia = TESTO + 3;
    testing::internal::CaptureStderr();
    qz_testi_fissi_avvia(t.percorso().c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    s_guardia = -1;
    EXPECT_EQ(a(TESTO), "Scelta terreno");
    EXPECT_NE(err.find("[guardia] $300003 <- 6C (1 byte)"), std::string::npos) << err;
}

TEST_F(Testi, TheLanguageMenuSwitchesTheTexts) {
    metti(TESTO, "The Choice is Yours!", 1);
    preferenze("Language: English\n");
    qz_testi_fissi_avvia(t.percorso().c_str());
    ASSERT_NE(os_menu_scelto, nullptr);
    auto codice = [](uint32_t menu, uint32_t voce) {
        return uint16_t(menu | (voce << 5) | (0x1F << 11));
    };
    struct Passo {
        uint32_t codice;
        const char *atteso;
    };
    const Passo passi[] = {
        {codice(2, 6), "A te la scelta!"},
        {codice(2, 14), "A te la scelta!"}, // past the 13 languages
        {codice(3, 1), "A te la scelta!"},  // another menu
        {codice(2, 0), "A te la scelta!"},
        {codice(2, 1), "The Choice is Yours!"},
        {codice(1, 6), "The Choice is Yours!"},
        {codice(2, 6), "A te la scelta!"},
        {codice(2, 13), "The Choice is Yours!"},
    };
    for (const Passo &p : passi) {
        os_menu_scelto(p.codice);
        EXPECT_EQ(a(TESTO), p.atteso) << std::hex << p.codice;
    }
}

struct Tutorial : Testi {
    std::string salvataggio = t.file("estratto/BrumeSavedGame");
    void SetUp() override {
        Testi::SetUp();
        mkdir(t.file("estratto").c_str(), 0755);
        qz_tutorial_imposta(t.percorso().c_str());
    }
    static std::string salvato(const std::string &nome) {
        return std::string("testa\0N \0\0\0\0", 12) + nome + "\nresto\x01";
    }
};

TEST_F(Tutorial, PlaceholderNamesBecomeThePlayersName) {
    struct Caso {
        const char *archivio;
        const char *riga_nome; // the preferences' line
        std::string prima;
        std::string dopo;
    };
    const std::string n = "Merlino il Saggio";
    const Caso casi[] = {
        {"Tutorial1.lha", "Player1Name: \t Merlino il Saggio\r\n", salvato("Yours"), salvato(n)},
        {"tutorial2.lha", "Player1Name:Merlino il Saggio\n", salvato("Player"), salvato(n)},
        {"Tutorial1.lha", "Player1Name: Merlino il Saggio\n", salvato("Gandalf"),
         salvato("Gandalf")},
        {"Tutorial1.lha", "Player1Name:   \n", salvato("Yours"), salvato("Yours")},
        {"Scenario.lha", "Player1Name: Merlino il Saggio\n", salvato("Yours"), salvato("Yours")},
        {"Tutorial1.lha", "Player2Name: Merlino\n", salvato("Yours"), salvato("Yours")},
        // A label whose run does not end in a line feed is passed over for
        // the next one.
        {"Tutorial1.lha", "Player1Name: Merlino il Saggio\n",
         std::string("N \0\0\0\0Yours\x01", 12) + salvato("Yours"),
         std::string("N \0\0\0\0Yours\x01", 12) + salvato(n)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.archivio) + " " + c.riga_nome);
        preferenze(std::string("Language: English\n") + c.riga_nome);
        ASSERT_TRUE(prova::scrivi_file(salvataggio, c.prima));
        qz_tutorial_estratto(c.archivio, t.file("estratto").c_str());
        EXPECT_EQ(prova::leggi_file(salvataggio), c.dopo);
    }
    // No saved game: nothing happens, nothing is made.
    remove(salvataggio.c_str());
    qz_tutorial_estratto("Tutorial1.lha", t.file("estratto").c_str());
    EXPECT_FALSE(prova::esiste(salvataggio));
    char nome[64];
    preferenze("Player1Name: " + std::string(80, 'x') + "\n");
    ASSERT_EQ(nome_giocatore1(nome, sizeof nome), 1);
    EXPECT_EQ(std::string(nome), std::string(63, 'x'));
}

} // namespace
