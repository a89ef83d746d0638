// The debugging tools with their files: named events counted across runs,
// the coverage files and the comparison bitmaps, the names table, the
// examination report and the game's messages, the dump, F11 and the canvas
// of the debug window with an injected clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/librerie.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/debug/font_debug.h"
#include "tests/common/prova_processo.h"

namespace {

// A final newline adds no empty line, so r.size() is the number of lines written. Blank lines in
// the middle are kept, and an empty text gives no lines.
std::vector<std::string> righe(const std::string &testo) {
    std::vector<std::string> r;
    std::istringstream in(testo);
    for (std::string riga; std::getline(in, riga);)
        r.push_back(riga);
    return r;
}

// The whole line must match, tabs and count included, but its position does not matter, so the
// cases do not depend on the order in which the table is saved.
bool contiene(const std::vector<std::string> &r, const std::string &riga) {
    for (const std::string &x : r)
        if (x == riga) return true;
    return false;
}

// The tools read this instead of real time. It counts milliseconds and moves only when a case sets
// it, which makes the measured rates exact.
uint32_t s_orologio = 0;
uint32_t orologio() {
    return s_orologio;
}

// Each case works in a new temporary folder that is both the working folder and the tools' base.
// Files that go to one or the other therefore end up together, except where a case sets a
// different base.
class Strumenti : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(amiga_memoria_alloca());
        // Window mode makes its window on SDL's dummy driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void SetUp() override {
        // The reset comes before the base and the clock are set, so that nothing from an earlier
        // case is left when the new run is configured.
        amiga_debug_azzera();
        // The variable lives in the process environment, where avvia_con_tabella leaves it set.
        // Without this line a later case that expects no event table would get one.
        unsetenv("AMIGA_DEBUG_FOTO");
        ASSERT_NE(getcwd(prima_, sizeof prima_), nullptr);
        ASSERT_EQ(chdir(cartella_.percorso().c_str()), 0);
        amiga_debug_imposta_base((cartella_.percorso() + "/").c_str());
        amiga_debug_imposta_orologio(orologio);
        s_orologio = 0;
        amiga_memoria_azzera();
        memset(g_debug_osservati, 0, sizeof g_debug_osservati);
    }
    void TearDown() override {
        // The tools are reset while the case's folder is still the working folder and base; going
        // back to the previous folder comes last.
        amiga_debug_azzera();
        amiga_debug_imposta_orologio(nullptr);
        amiga_debug_imposta_base("");
        unsetenv("AMIGA_DEBUG_FOTO");
        memset(g_debug_osservati, 0, sizeof g_debug_osservati);
        EXPECT_EQ(chdir(prima_), 0);
    }
    // A run with the event table and no window.
    void avvia_con_tabella() {
        // With no window, it is this variable that gives the run an event table.
        // amiga_debug_init(1, 0) alone leaves game events ignored, as
        // WithoutTheTableEventsAreIgnored checks.
        setenv("AMIGA_DEBUG_FOTO", "999999", 1);
        amiga_debug_init(1, 0);
    }
    std::string file(const std::string &nome) const { return cartella_.file(nome); }

    prova::CartellaTemporanea cartella_;
    char prima_[4096];
};

TEST_F(Strumenti, EventsAreCountedAndTheirFirstOccurrenceReported) {
    // The file has to be there before the tools start, because the earlier totals are loaded then.
    // A valid line is type, name and count, separated by tabs; the first line has two tabs as
    // well, so only its # makes it a comment.
    prova::scrivi_file(file("copertura_giocatore.txt"),
                       "# commento\tcon\ttab\nfile\tDF0:vecchio\t3\nriga senza due tab\n");
    avvia_con_tabella();
    struct Caso {
        const char *tipo, *nome;
        uint64_t prima;
        bool nuovo;
        bool tra_i_recenti;
    };
    // The three cases separate two questions: whether the event was known from an earlier run, and
    // whether its type is listed among the recent ones.
    const Caso casi[] = {
        {"file", "DF0:vecchio", 3, false, true}, // seen in an earlier run
        {"tasto", "Shift+A", 0, true, false},    // keys never enter the recent events
        {"suono", "campione 4", 0, true, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The running count before the event is also the number under which the event will be
        // found, if it enters the recent ones.
        const uint64_t recenti = amiga_debug_n_recenti();
        amiga_debug_evento_gioco(c.tipo, c.nome);
        uint64_t prima = 0, ora = 0;
        ASSERT_TRUE(amiga_debug_evento_conta(c.tipo, c.nome, &prima, &ora));
        EXPECT_EQ(prima, c.prima);
        EXPECT_EQ(ora, 1u);
        ASSERT_EQ(amiga_debug_n_recenti() - recenti, c.tra_i_recenti ? 1u : 0u);
        if (c.tra_i_recenti) {
            DebugEventoRecente e;
            ASSERT_TRUE(amiga_debug_recente_n(recenti, &e));
            EXPECT_EQ(e.nuovo, c.nuovo ? 1 : 0);
            char atteso[100];
            // The type is padded to six columns and followed by a space, so "suono" and "campione
            // 4" end up two spaces apart.
            snprintf(atteso, sizeof atteso, "%-6s %s", c.tipo, c.nome);
            EXPECT_STREQ(e.testo, atteso);
        }
    }
    // A second occurrence is not new.
    amiga_debug_evento_gioco("suono", "campione 4");
    // The new ones are Shift+A and campione 4. A key counts as new even though it is kept out of
    // the recent events, while DF0:vecchio was already in the file.
    EXPECT_EQ(amiga_debug_eventi_nuovi(), 2);
    EXPECT_EQ(amiga_debug_n_eventi(), 3) << "the comment and the short line are skipped";
}

TEST_F(Strumenti, WithoutTheTableEventsAreIgnored) {
    amiga_debug_init(1, 0);
    amiga_debug_evento_gioco("suono", "x");
    EXPECT_FALSE(amiga_debug_evento_conta("suono", "x", nullptr, nullptr));
    EXPECT_EQ(amiga_debug_n_recenti(), 0u);
    // With no table there is nothing to save, and the save must not leave an empty coverage file
    // that a later run would load.
    amiga_debug_salva();
    EXPECT_FALSE(prova::esiste(file("copertura_giocatore.txt")));
}

TEST_F(Strumenti, CoverageTextIsSavedAndReloadedAcrossRuns) {
    VoceLibreria dos{};
    snprintf(dos.nome, sizeof dos.nome, "dos.library");
    const std::string intestazione =
        "# copertura delle partite giocate con --debug: tipo, nome, volte (tutte le sessioni)";

    avvia_con_tabella();
    amiga_debug_evento_gioco("suono", "x");
    // A call without a name is saved under its library offset, six bytes per vector: vector 5
    // gives (5 + 1) * 6 = 36, hence LVO-36. The call on vector 0 has a name and is saved as Open.
    amiga_debug_api(1, 5, &dos, nullptr);
    amiga_debug_api(1, 5, &dos, nullptr);
    amiga_debug_api(1, 0, &dos, "Open");
    amiga_debug_salva();
    amiga_debug_salva(); // a second save neither loses nor doubles anything
    std::vector<std::string> r = righe(prova::leggi_file(file("copertura_giocatore.txt")));
    // The heading and three keys. The two calls on vector 5 share one line with count 2.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], intestazione);
    EXPECT_TRUE(contiene(r, "suono\tx\t1"));
    EXPECT_TRUE(contiene(r, "api\tdos.library/LVO-36\t2"));
    EXPECT_TRUE(contiene(r, "api\tdos.library/Open\t1"));
    EXPECT_FALSE(prova::esiste(file("copertura_giocatore.txt.nuovo")));
    EXPECT_EQ(amiga_debug_eventi_nuovi(), 1) << "library calls are never reported as new";

    // The next run starts from those totals.
    amiga_debug_azzera();
    amiga_debug_imposta_base((cartella_.percorso() + "/").c_str());
    avvia_con_tabella();
    amiga_debug_evento_gioco("suono", "x");
    amiga_debug_api(1, 5, &dos, nullptr);
    uint64_t prima = 0, ora = 0;
    ASSERT_TRUE(amiga_debug_evento_conta("api", "dos.library/LVO-36", &prima, &ora));
    EXPECT_EQ(prima, 2u);
    // The sound was loaded with the earlier totals, so its first occurrence in this run is not
    // new.
    EXPECT_EQ(amiga_debug_eventi_nuovi(), 0);
    amiga_debug_salva();
    r = righe(prova::leggi_file(file("copertura_giocatore.txt")));
    EXPECT_TRUE(contiene(r, "suono\tx\t2"));
    EXPECT_TRUE(contiene(r, "api\tdos.library/LVO-36\t3"));
    // Open is not called in the second run. Its line must still be written back with the old
    // count, or a save would lose whatever a run did not touch.
    EXPECT_TRUE(contiene(r, "api\tdos.library/Open\t1"));
}

TEST_F(Strumenti, FullTableRefusesNewKeysButFindsOldOnes) {
    avvia_con_tabella();
    char nome[32];
    // Each name is different, so each event takes a new entry, up to the 32752 the table accepts.
    for (int i = 0; i < 32752; i++) {
        snprintf(nome, sizeof nome, "n%d", i);
        amiga_debug_evento_gioco("file", nome);
    }
    EXPECT_EQ(amiga_debug_n_eventi(), 32752);
    amiga_debug_evento_gioco("file", "uno di troppo");
    EXPECT_FALSE(amiga_debug_evento_conta("file", "uno di troppo", nullptr, nullptr));
    // A full table must still count the keys it has: n77 goes from 1 to 2, and neither this nor
    // the refused key raises the number of new events.
    amiga_debug_evento_gioco("file", "n77");
    uint64_t ora = 0;
    ASSERT_TRUE(amiga_debug_evento_conta("file", "n77", nullptr, &ora));
    EXPECT_EQ(ora, 2u);
    EXPECT_EQ(amiga_debug_eventi_nuovi(), 32752);
}

TEST_F(Strumenti, ComparisonBitmapsAndTheProgramRange) {
    constexpr uint32_t DIM = 64;
    const std::string mappa(DIM, '\x01');
    struct Caso {
        std::string siti;
        uint32_t inizio, fine;
    };
    // The three files hold 72, 68 and 14 bytes: start and end before the map, start only, and
    // start only with a map cut to 10 bytes. The addresses are big-endian, so 00 23 A0 00 is
    // $23A000. The explicit lengths are needed because the first byte is zero and would otherwise
    // end the string at once.
    const Caso casi[] = {
        {std::string("\x00\x23\xA0\x00\x00\x30\x00\x00", 8) + mappa, 0x23A000, 0x300000},
        {std::string("\x00\x23\xA0\x00", 4) + mappa, 0x23A000, 0},
        {std::string("\x00\x23\xA0\x00", 4) + mappa.substr(0, 10), 0x23A000, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.siti.size());
        amiga_debug_azzera();
        amiga_debug_imposta_base((cartella_.percorso() + "/").c_str());
        prova::scrivi_file(file("copertura_siti.bin"), c.siti);
        prova::scrivi_file(file("copertura_giocatore.bin"), ""); // counts as missing
        avvia_con_tabella();
        uint8_t questa[DIM] = {};
        amiga_debug_copertura(questa, DIM);
        // Both start at 1, so that an end of 0 is known to have been written by the call and not
        // left over.
        uint32_t inizio = 1, fine = 1;
        const uint8_t *siti = amiga_debug_copertura_siti(&inizio, &fine);
        ASSERT_NE(siti, nullptr);
        EXPECT_EQ(siti[0], 1);
        EXPECT_EQ(inizio, c.inizio);
        EXPECT_EQ(fine, c.fine);
        EXPECT_EQ(amiga_debug_nel_programma(0x239FFE), 0);
        EXPECT_EQ(amiga_debug_nel_programma(0x23A000), 1);
        // The end is exclusive, so $300000 is already outside when the file gives it. An end of 0
        // means no upper limit, and the same address is then inside.
        EXPECT_EQ(amiga_debug_nel_programma(0x300000), c.fine ? 0 : 1);
        const uint8_t *prima = amiga_debug_copertura_prima();
        ASSERT_NE(prima, nullptr);
        for (uint32_t i = 0; i < DIM; i++)
            ASSERT_EQ(prima[i], 0);
    }

    // The saved bitmap is this run OR the earlier ones, and the next run
    // reads it back as its earlier runs.
    prova::scrivi_file(file("copertura_giocatore.bin"), std::string(DIM, '\x10'));
    amiga_debug_azzera();
    amiga_debug_imposta_base((cartella_.percorso() + "/").c_str());
    avvia_con_tabella();
    uint8_t questa[DIM] = {};
    // Byte 3 is to be saved as $03 | $10 = $13. Byte 4, which this run does not touch, must keep
    // the $10 of the earlier runs.
    questa[3] = 0x03;
    amiga_debug_copertura(questa, DIM);
    amiga_debug_salva();
    const std::string salvata = prova::leggi_file(file("copertura_giocatore.bin"));
    ASSERT_EQ(salvata.size(), DIM);
    EXPECT_EQ(uint8_t(salvata[3]), 0x13);
    EXPECT_EQ(uint8_t(salvata[4]), 0x10);
}

TEST_F(Strumenti, NamesFileGivesNamePlusOffset) {
    // The test descriptor names "nomi_prova.txt" in the current folder.
    prova::scrivi_file(file("nomi_prova.txt"),
                       "# indirizzo,nome\n200100,zeta\n\nsenza virgola\n200000,alfa,altro\n");
    amiga_debug_init(1, 0);
    struct Caso {
        uint32_t a;
        const char *atteso;
    } casi[] = {
        {0x200004, "alfa+$4"},  {0x200100, "zeta+$0"}, {0x2010FF, "zeta+$FFF"},
        {0x201100, "$201100"}, {0x1000, "$001000"},
    };
    // An address takes the nearest name at or below it, although the file is not sorted. The
    // offset stops at $FFF: $2010FF is still zeta+$FFF, while $201100 would be zeta+$1000 and is
    // printed as a plain address, as is $1000, which has no name below it.
    for (const Caso &c : casi) {
        char buf[96];
        amiga_debug_dove(c.a, buf, sizeof buf);
        EXPECT_STREQ(buf, c.atteso);
    }
}

TEST_F(Strumenti, ReportIsOffWithoutWindowModeAndMessagesGoToTheCurrentFolder) {
    amiga_debug_init(1, 0);
    amiga_esame("niente");
    amiga_debug_messaggio(3, "ciao");
    EXPECT_FALSE(prova::esiste(file("esame")));
    const std::vector<std::string> r = righe(prova::leggi_file(file("messaggi.log")));
    ASSERT_EQ(r.size(), 2u);
    // Searching from position 0 tests only the start of the line, since the rest changes from run
    // to run.
    EXPECT_EQ(r[0].rfind("---- avvio ", 0), 0u);
    EXPECT_EQ(r[1], "q0 #3: ciao");
}

TEST_F(Strumenti, ReportKeepsAtMost20001LinesARun) {
    // Here the base differs from the working folder, which shows which of the two each file is
    // written to.
    ASSERT_EQ(mkdir(file("base").c_str(), 0755), 0);
    amiga_debug_imposta_base((file("base") + "/").c_str());
    amiga_debug_init(1, 1);
    amiga_debug_quadro(12);
    for (int i = 0; i < 20002; i++)
        amiga_esame("riga %d", i);
    const std::vector<std::string> r = righe(prova::leggi_file(file("base/esame/novita.txt")));
    // Of the 20002 lines offered, numbers 0 to 20000 are kept; with the session heading that makes
    // 20002 lines in the file.
    ASSERT_EQ(r.size(), 20002u);
    EXPECT_EQ(r[0].rfind("== sessione del ", 0), 0u);
    // The date itself cannot be known beforehand, so only its width is checked, against a sample
    // of the same form.
    EXPECT_EQ(r[0].size(), strlen("== sessione del 2026-01-01 00:00:00"));
    EXPECT_EQ(r[1], "q12      riga 0");
    EXPECT_EQ(r.back(), "q12      riga 20000");
    // In window mode the messages go beside the report.
    EXPECT_TRUE(prova::esiste(file("base/esame/messaggi.txt")));
    EXPECT_FALSE(prova::esiste(file("messaggi.log")));
}

TEST_F(Strumenti, GameMessagesRingAndFile) {
    amiga_debug_init(1, 0);
    const std::string lungo(300, 'x');
    amiga_debug_messaggio(1, lungo.c_str());
    DebugMessaggio m;
    ASSERT_TRUE(amiga_debug_messaggio_n(0, &m));
    // The ring cuts a text to 255 characters, while the log file keeps all 300, as the last check
    // of this case shows.
    EXPECT_EQ(strlen(m.testo), 255u);
    // These 256 messages follow the long one, 257 in all. The ring holds 256, so number 0 is gone
    // and number 256 is the last message, and the log has 257 lines after its heading.
    for (int i = 2; i <= 257; i++)
        amiga_debug_messaggio(i, "breve");
    EXPECT_FALSE(amiga_debug_messaggio_n(0, &m)) << "the 257th replaced the first";
    ASSERT_TRUE(amiga_debug_messaggio_n(256, &m));
    EXPECT_EQ(m.numero, 257);
    const std::vector<std::string> r = righe(prova::leggi_file(file("messaggi.log")));
    ASSERT_EQ(r.size(), 258u);
    EXPECT_EQ(r[1], "q0 #1: " + lungo);
}

TEST_F(Strumenti, DumpWritesItsSectionsOldestFirst) {
    m68k_write32(0x3000, 123456); // before the set-up marks it watched
    amiga_debug_init(1, 0);
    amiga_debug_quadro(9);
    g_cpu = {};
    // Each register gets a different value, so a dump that swapped two of them or began at the
    // wrong one would not match.
    for (int i = 0; i < 8; i++) {
        g_cpu.D[i] = 0x10 + uint32_t(i);
        g_cpu.A[i] = 0xA0 + uint32_t(i);
    }
    g_cpu.SR = 0x2704;
    amiga_debug_messaggio(5, "primo");
    amiga_debug_messaggio(6, "secondo");
    amiga_debug_chiamata(0x200010, 0x1FEFF0);
    // The write falls between the two calls, so the dump must show it after $200010, the last call
    // at that moment, and not after $200020, the last one when the dump is made.
    amiga_debug_scrittura(0x3000, 2, 1, 2);
    amiga_debug_chiamata(0x200020, 0x1FEFEC);
    amiga_debug_dump("d.txt");
    const std::string atteso =
        "# debug dump al quadro 9\n\n[variabili]\n"
        "lunga                      $03000 = 123456\n"
        "tipo sconosciuto           $03010 = \n"
        "cifre al limite            $FFFFE = 0\n"
        "\n[cpu]\nD0-D7 00000010 00000011 00000012 00000013 00000014 00000015 00000016 00000017\n"
        "A0-A7 000000A0 000000A1 000000A2 000000A3 000000A4 000000A5 000000A6 000000A7\n"
        "SR 2704\n\n[messaggi] (dal piu' vecchio)\nq9 #5: primo\nq9 #6: secondo\n"
        "\n[scritture] (dalla piu' vecchia)\nq9 $03000 1 -> 2  dopo $200010\n"
        "\n[chiamate] (dalla piu' vecchia)\nq9 $200010 A7=$1FEFF0\nq9 $200020 A7=$1FEFEC\n";
    EXPECT_EQ(prova::leggi_file(file("d.txt")), atteso);
    // The memory image covers the whole guest memory and keeps its own file name, whatever name
    // was given to the text dump.
    EXPECT_EQ(prova::leggi_file(file("debug_memoria.bin")).size(), g_amiga_mem_size);
    unlink(file("debug_memoria.bin").c_str());
    EXPECT_FALSE(prova::esiste(file("debug_finestra.bmp"))) << "no window shown";
}

SDL_Event tasto(SDL_Keycode k, uint16_t mod, uint8_t ripetuto = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = ripetuto;
    return e;
}

TEST_F(Strumenti, F11IsTheToolsOnlyWhenTheyAreOn) {
    const SDL_Event f11 = tasto(SDLK_F11, 0), shift = tasto(SDLK_F11, KMOD_LSHIFT);
    EXPECT_EQ(amiga_debug_evento(&f11), 0);
    amiga_debug_init(1, 0);
    const SDL_Event ripetuto = tasto(SDLK_F11, 0, 1), altro = tasto(SDLK_F10, 0);
    // A result of 0 means the tools leave the event alone, 1 that they have taken it. A held key
    // sends repeats, and these must not act as further presses.
    EXPECT_EQ(amiga_debug_evento(&ripetuto), 0);
    EXPECT_EQ(amiga_debug_evento(&altro), 0);
    EXPECT_EQ(amiga_debug_evento(&f11), 1);
    // With no window to show or hide, plain F11 is still taken but writes nothing; only Shift+F11
    // makes the dump.
    EXPECT_EQ(amiga_debug_evento(&f11), 1);
    EXPECT_FALSE(prova::esiste(file("debug_dump.txt")));
    EXPECT_EQ(amiga_debug_evento(&shift), 1);
    EXPECT_EQ(prova::leggi_file(file("debug_dump.txt")).rfind("# debug dump al quadro 0\n", 0), 0u);
    unlink(file("debug_memoria.bin").c_str());
}

// The canvas background in ARGB. scritto expects it in every unlit pixel of a character, so a
// wrong glyph or leftovers from an earlier drawing show up as a difference.
constexpr uint32_t FONDO = 0xFF101820;

// Empty when text t is drawn at (x, y) in colore over the background,
// else where it differs.
std::string scritto(const uint32_t *pix, int x, int y, uint32_t colore, const std::string &t) {
    for (size_t i = 0; i < t.size(); i++) {
        // The font starts at the space, code 32, so 'A' (65) is entry 33. The text must contain
        // only characters the font has, from the space up.
        const uint8_t *g = font_debug[uint8_t(t[i]) - 32];
        for (int r = 0; r < 14; r++) {
            for (int b = 0; b < 8; b++) {
                const int px = x + 8 * int(i) + b;
                // A character is 8 pixels wide and 14 high, one byte per row with the leftmost
                // pixel in the top bit.
                const uint32_t atteso = (g[r] & (0x80 >> b)) ? colore : FONDO;
                if (pix[(y + r) * 1280 + px] != atteso) {
                    char dove[128];
                    snprintf(dove, sizeof dove, "character %zu '%c' at (%d, %d): %08X", i, t[i], px,
                             y + r, pix[(y + r) * 1280 + px]);
                    return dove;
                }
            }
        }
    }
    return "";
}

TEST_F(Strumenti, CanvasLayoutRatesAndCoverage) {
    // Four known points inside the program, one reached in this run.
    constexpr uint32_t DIM = 262144;
    // One bit stands for each even address, so 262144 bytes * 8 bits * 2 reach $400000, beyond the
    // program's end at $300000. The extra 8 bytes hold the start and end addresses.
    std::string siti(DIM + 8, '\0');
    const char testata[8] = {0x00, 0x23, char(0xA0), 0x00, 0x00, 0x30, 0x00, 0x00};
    memcpy(&siti[0], testata, 8);
    // The four low bits are the points $23A000, $23A002, $23A004 and $23A006; the 8 skips the
    // header.
    siti[8 + (0x23A000 / 2) / 8] = 0x0F;
    prova::scrivi_file(file("copertura_siti.bin"), siti);
    avvia_con_tabella();
    static uint8_t questa[DIM];
    memset(questa, 0, sizeof questa);
    // Bit 0 is $23A000 alone, one of the four known points, which gives the 1/4 and 25.0% checked
    // below.
    questa[(0x23A000 / 2) / 8] = 0x01;
    amiga_debug_copertura(questa, DIM);
    amiga_debug_evento_gioco("suono", std::string(70, 'M').c_str());

    const uint32_t *pix = nullptr;
    s_orologio = 1000;
    amiga_debug_quadro(0); // the first measurement only takes a snapshot
    amiga_debug_disegna(&pix);
    EXPECT_EQ(scritto(pix, 8, 6, 0xFFFFC040,
                      "QUADRO 0   0.0 fps (0% di 50)   F11 chiude, Shift+F11 dump"),
              "");
    s_orologio = 2000;
    // The rate comes from the difference between two snapshots: 50 frames in 2000 - 1000 ms are
    // 50.0 fps, 100% of 50.
    amiga_debug_quadro(50);
    amiga_debug_disegna(&pix);
    EXPECT_EQ(scritto(pix, 8, 6, 0xFFFFC040,
                      "QUADRO 50   50.0 fps (100% di 50)   F11 chiude, Shift+F11 dump"),
              "");
    EXPECT_EQ(scritto(pix, 8, 27, 0xFF60D0FF, "ESECUZIONE"), "");
    EXPECT_EQ(scritto(pix, 16, 102, 0xFFE8E8E8, "interprete 68k                0/s"), "");
    EXPECT_EQ(scritto(pix, 8, 123, 0xFF60D0FF, "COPERTURA"), "");
    EXPECT_EQ(scritto(pix, 16, 138, 0xFFE8E8E8, "programma      1/4      25.0%"), "");
    // The bar: a quarter of 300 pixels filled, rows y+2 to y+11.
    EXPECT_EQ(pix[(138 + 2) * 1280 + 300], 0xFF60E070u);
    // A quarter of 300 pixels is 75, so the filled part runs from x = 300 to 374 and the empty
    // colour starts at 375.
    EXPECT_EQ(pix[(138 + 11) * 1280 + 374], 0xFF60E070u);
    EXPECT_EQ(pix[(138 + 11) * 1280 + 375], 0xFF2A3440u);
    EXPECT_EQ(pix[(138 + 12) * 1280 + 300], FONDO);
    EXPECT_EQ(scritto(pix, 16, 168, 0xFF60E070, "punti di chiamata: sessione 1, in tutto 1, nuovi oggi 1"),
              "");
    // The right column: the events heading sits below 16 lines of space.
    EXPECT_EQ(scritto(pix, 660, 27, 0xFF60D0FF, "FUNZIONI DI SISTEMA PIU' USATE (ultimo secondo)"), "");
    EXPECT_EQ(scritto(pix, 660, 288, 0xFF60D0FF, "ULTIMI EVENTI (verde = mai visto prima)"), "");
    // "q0       suono  MMM...": cut at the last whole character before 1280.
    const std::string evento = "q0       suono  " + std::string(60, 'M');
    // From x = 668 there is room for (1280 - 668) / 8 = 76 whole characters: 16 of frame and type
    // and 60 of the 70 Ms.
    EXPECT_EQ(scritto(pix, 668, 303, 0xFF60E070, evento), "");
    // The 76 characters end at x = 1276, and the four columns left over must stay background, with
    // no part of a further character in them.
    for (int y = 303; y < 317; y++)
        for (int x = 668 + 8 * 76; x < 1280; x++)
            ASSERT_EQ(pix[y * 1280 + x], FONDO) << x << "," << y;
}

} // namespace

namespace {

// At exit a window-mode run closes its report with the run's novelties,
// before the coverage save.
TEST(StrumentiDeathTest, WindowModeRunEndsItsReportWithTheClosingLine) {
    struct Caso {
        bool novita;
        const char *chiusura;
    } casi[] = {
        {false, "q0       fine sessione: 0 eventi nuovi, 0 punti del programma raggiunti per la prima volta"},
        {true, "q4       fine sessione: 1 eventi nuovi, 3 punti del programma raggiunti per la prima volta"},
    };
    for (const Caso &c : casi) {
        prova::CartellaTemporanea cartella;
        const std::string base = cartella.percorso() + "/";
        // The run happens in a child process, because the closing line is written on the way out
        // through exit. The parent then reads the files the child left in the folder.
        EXPECT_EXIT(
            {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                unsetenv("AMIGA_DEBUG_FOTO");
                amiga_debug_azzera();
                amiga_debug_imposta_base(base.c_str());
                amiga_debug_init(1, 1);
                static uint8_t mappa[64];
                memset(mappa, 0, sizeof mappa);
                amiga_debug_copertura(mappa, sizeof mappa);
                if (c.novita) {
                    amiga_debug_quadro(4);
                    amiga_debug_evento_gioco("menu", "1.2 Salva");
                    // $31 has three bits set, hence the 3 points in the closing line. The map is
                    // changed after it was handed over, so the tools read it in place at exit; it
                    // is static so that it still exists then.
                    mappa[5] = 0x31;
                }
                exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        const std::vector<std::string> r = righe(prova::leggi_file(cartella.file("esame/novita.txt")));
        // The session heading and the closing line are there in both cases; the new menu event
        // adds one line between them.
        ASSERT_EQ(r.size(), c.novita ? 3u : 2u);
        EXPECT_EQ(r[0].rfind("== sessione del ", 0), 0u);
        if (c.novita) {
            EXPECT_EQ(r[1], "q4       nuovo menu: 1.2 Salva");
        }
        EXPECT_EQ(r.back(), c.chiusura);
        EXPECT_TRUE(prova::esiste(cartella.file("copertura_giocatore.txt")));
        // The bitmap is saved at its full size even when the run reached no point.
        EXPECT_EQ(prova::leggi_file(cartella.file("copertura_giocatore.bin")).size(), 64u);
    }
}

} // namespace
