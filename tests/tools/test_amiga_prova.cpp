// The guest runner and the headless run, as subprocesses in fresh folders:
// the program's D0 as exit status, the frame limit's end with its summary
// line and picture, AMIGA_FOTO's frames, the CPU factor, and the program
// laid out as the game's image or loaded by LoadSeg.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>

#include <set>
#include <string>

#include "tests/common/hunk_prova.h"
#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"
#include "tests/runtime/controlla_bmp.h"

namespace {

// The headless run's variables that these tests set and check are dropped
// as well, so that a run sees only the ones its test gives it.
prova::Esito corri(std::vector<std::string> argomenti,
                   std::vector<std::pair<std::string, std::string>> ambiente = {}) {
    prova::Esecuzione e = prova::esecuzione_corridore(std::move(argomenti));
    e.ambiente = std::move(ambiente);
    e.togli.insert(e.togli.end(),
                   {"AMIGA_FOTO", "AMIGA_INGRESSI", "AMIGA_MISURA", "AMIGA_WAV", "AMIGA_COPERTURA",
                    "AMIGA_GUARDIA", "AMIGA_MEMORIA_FINE", "AMIGA_TRACCIA_CHIAMATE"});
    return prova::esegui(e);
}

std::string riassunto(int quadri, int per_cicli) {
    return "quadri " + std::to_string(quadri) + " (" + std::to_string(per_cicli) +
           " finiti per cicli di CPU, gli altri per attesa; 0 letture di VHPOSR), salvati "
           "quadro.bmp\n";
}

std::set<std::string> foto_in(const std::string &cartella) {
    std::set<std::string> nomi;
    if (DIR *d = opendir(cartella.c_str())) {
        while (dirent *v = readdir(d)) {
            const std::string n = v->d_name;
            if (n.rfind("foto_", 0) == 0) nomi.insert(n);
        }
        closedir(d);
    }
    return nomi;
}

TEST(Corridore, ProgramThatReturnsGivesItsD0) {
    const prova::Esito r = corri({prova::programma_ospite("interprete_calcolo")});
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 303 & 255) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=303)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(prova::esiste(r.cartella + "/quadro.bmp"));
}

// A program that never ends stops at the frame limit as a headless run does.
TEST(Corridore, FrameLimitEndsWithSummaryPictureAndStatus125) {
    struct Caso {
        std::vector<std::string> opzioni;
        int quadri;
    };
    const Caso casi[] = {
        {{"--quadri", "5"}, 5},
        {{"--quadri", "0"}, 1}, // 0 ends after the first frame
        {{"--quadri", "x"}, 1}, // not a number counts as 0
        {{}, 3000},             // the default
    };
    for (const Caso &c : casi) {
        std::vector<std::string> a = c.opzioni;
        a.push_back(prova::programma_ospite("avvio_sempre"));
        const prova::Esito r = corri(a, {{"AMIGA_CPU", "0"}});
        SCOPED_TRACE(c.quadri);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 125) << r.err;
        EXPECT_EQ(r.out, riassunto(c.quadri, c.quadri));
        EXPECT_EQ(prova::controlla_bmp_senza_schermi(prova::leggi_file(r.cartella + "/quadro.bmp")),
                  "");
        EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos);
    }
}

TEST(Corridore, PicturesOfTheFramesAmigaFotoNames) {
    struct Caso {
        const char *foto;
        int quadri;
        std::set<std::string> attese;
    };
    const Caso casi[] = {
        {"100,200-300/50", 300, {"foto_100.bmp", "foto_200.bmp", "foto_250.bmp", "foto_300.bmp"}},
        {"3/4", 12, {"foto_3.bmp", "foto_7.bmp", "foto_11.bmp"}},
        {"2-4/0", 10, {"foto_2.bmp", "foto_3.bmp", "foto_4.bmp"}}, // a step below 1 is 1
        {"2,5;7,9", 10, {"foto_2.bmp", "foto_5.bmp"}},             // reading stops at ';'
        {"4,x,6", 10, {"foto_4.bmp"}},
        {"20", 10, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.foto);
        const prova::Esito r =
            corri({"--quadri", std::to_string(c.quadri), prova::programma_ospite("avvio_sempre")},
                  {{"AMIGA_CPU", "0"}, {"AMIGA_FOTO", c.foto}});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 125) << r.err;
        EXPECT_EQ(foto_in(r.cartella), c.attese);
        for (const std::string &n : c.attese)
            EXPECT_EQ(prova::controlla_bmp_senza_schermi(prova::leggi_file(r.cartella + "/" + n)),
                      "")
                << n;
    }
}

// A fixed amount of work (about 3,060,000 cycles) ends before or after the
// frame limit depending on the factor: 0 gives factor 1, 1 and absence give
// 12, 40 gives 40.
TEST(Corridore, CpuFactorSetsTheFrameLength) {
    struct Caso {
        const char *cpu; // null: unset
        int quadri;
        int uscita;
    };
    const Caso casi[] = {
        {"0", 21, 125},    {"0", 22, 42},    {"1", 1, 125}, {"1", 2, 42},
        {nullptr, 1, 125}, {nullptr, 2, 42}, {"40", 1, 42},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.cpu ? c.cpu : "unset") + " " + std::to_string(c.quadri));
        std::vector<std::pair<std::string, std::string>> amb;
        if (c.cpu) amb.push_back({"AMIGA_CPU", c.cpu});
        const prova::Esito r = corri(
            {"--quadri", std::to_string(c.quadri), prova::programma_ospite("avvio_conta")}, amb);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        if (c.uscita == 125) {
            EXPECT_EQ(r.out, riassunto(c.quadri, c.quadri));
        }
    }
}

// The variables a headless run reads, each with what it leaves behind.
TEST(Corridore, HeadlessRunVariables) {
    const std::string sempre = prova::programma_ospite("avvio_sempre");

    // Debug mode: each frame the budget ends says so.
    prova::Esito r = corri({"--quadri", "3", sempre}, {{"AMIGA_CPU", "0"}, {"AMIGA_DEBUG", "1"}});
    EXPECT_EQ(r.uscita, 125);
    for (int q = 0; q < 3; q++)
        EXPECT_NE(r.err.find("[cpu] quadro " + std::to_string(q) +
                             " finito per cicli (task principale)\n"),
                  std::string::npos)
            << r.err;

    // The composition's time, before the summary.
    r = corri({"--quadri", "4", sempre}, {{"AMIGA_CPU", "0"}, {"AMIGA_MISURA", "1"}});
    EXPECT_EQ(r.uscita, 125);
    EXPECT_EQ(r.out.rfind("video: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" ms a quadro\n" + riassunto(4, 4)), std::string::npos) << r.out;

    // The WAV dump completed: two frames of silence (961 output frames
    // each, give or take the mixer's carried fraction) after the header.
    r = corri({"--quadri", "2", sempre}, {{"AMIGA_CPU", "0"}, {"AMIGA_WAV", "suono.wav"}});
    const std::string wav = prova::leggi_file(r.cartella + "/suono.wav");
    ASSERT_GE(wav.size(), 44u);
    const uint32_t dati = uint32_t(wav.size() - 44);
    EXPECT_EQ(dati % 4, 0u);
    EXPECT_NEAR(double(dati / 4), 2 * 142102.0 * 48000 / 7093790, 1.0);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(prova::bmp_le(wav, 4, 4), dati + 36);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(prova::bmp_le(wav, 22, 2), 2u);
    EXPECT_EQ(prova::bmp_le(wav, 24, 4), 48000u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(prova::bmp_le(wav, 40, 4), dati);
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);

    // Coverage: the entry's call, whose return address is the mark 12, sets
    // bit 6 of byte 0; and the call trace has its line.
    r = corri(
        {"--quadri", "2", sempre},
        {{"AMIGA_CPU", "0"}, {"AMIGA_COPERTURA", "1"}, {"AMIGA_TRACCIA_CHIAMATE", "chiamate.txt"}});
    const std::string copertura = prova::leggi_file(r.cartella + "/copertura.bin");
    ASSERT_EQ(copertura.size(), 262144u);
    EXPECT_EQ(uint8_t(copertura[0]), 0x40);
    EXPECT_EQ(prova::leggi_file(r.cartella + "/chiamate.txt").rfind("q0 rit=00000C A7=1FEFFC ", 0),
              0u);

    // The whole guest memory at the end.
    r = corri({"--quadri", "1", sempre}, {{"AMIGA_CPU", "0"}, {"AMIGA_MEMORIA_FINE", "1"}});
    EXPECT_EQ(r.out,
              "quadri 1 (1 finiti per cicli di CPU, gli altri per attesa; 0 letture di VHPOSR), "
              "salvati quadro.bmp e memoria_fine.bin\n");
    struct stat st {};
    ASSERT_EQ(stat((r.cartella + "/memoria_fine.bin").c_str(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), 0x10000000u);
    std::ifstream memoria(r.cartella + "/memoria_fine.bin", std::ios::binary);
    memoria.seekg(0x1FEFFC);
    char pila[4] = {};
    memoria.read(pila, 4);
    EXPECT_EQ(std::string(pila, 4), std::string("\x00\x01\xF0\x00", 4))
        << "the stack size at entry";
}

// The write watch reports the program's one store to its checksum.
TEST(Corridore, WriteWatchSeesTheProgramsStore) {
    prova::OspiteCaricato ospite;
    std::string errore;
    ASSERT_TRUE(
        prova::carica_ospite(prova::programma_ospite("interprete_calcolo"), &ospite, &errore))
        << errore;
    const uint32_t somma = ospite.indirizzo("somma_controllo");
    char esadecimale[16];
    snprintf(esadecimale, sizeof esadecimale, "%X", somma);
    const prova::Esito r =
        corri({prova::programma_ospite("interprete_calcolo")}, {{"AMIGA_GUARDIA", esadecimale}});
    EXPECT_EQ(r.uscita, 47);
    char attesa[64];
    snprintf(attesa, sizeof attesa, "[guardia] $%06X <- ", somma);
    EXPECT_NE(r.err.find(attesa), std::string::npos) << r.err;
}

TEST(Corridore, RefusesWhatItCannotRun) {
    const prova::Esito vuoto = corri({});
    EXPECT_EQ(vuoto.uscita, 2);
    EXPECT_NE(vuoto.err.find("uso: amiga-prova"), std::string::npos);

    const prova::Esito manca = corri({"/nessuna/parte/programma"});
    EXPECT_EQ(manca.uscita, 1);
    EXPECT_NE(manca.err.find("[prova] non riesco a leggere /nessuna/parte/programma"),
              std::string::npos)
        << manca.err;

    // Not an executable, and an executable too big for the game's memory,
    // are told apart.
    prova::CartellaTemporanea t;
    prova::scrivi_file(t.file("non_hunk"), "questo non e' un eseguibile");
    const prova::Esito rifiuto = corri({t.file("non_hunk")});
    EXPECT_EQ(rifiuto.uscita, 1);
    EXPECT_NE(
        rifiuto.err.find("[prova] " + t.file("non_hunk") + " non e' un eseguibile Amiga valido\n"),
        std::string::npos)
        << rifiuto.err;
    prova::scrivi_file(t.file("enorme"), std::string("\0\0\x03\xF3\0\0\0\0\0\0\0\x01"
                                                     "\0\0\0\0\0\0\0\0\0\x10\0\0"
                                                     "\0\0\x03\xEB\0\0\0\x01",
                                                     32));
    const prova::Esito grande = corri({t.file("enorme")});
    EXPECT_EQ(grande.uscita, 1);
    EXPECT_NE(grande.err.find("[prova] " + t.file("enorme") +
                              " non e' un programma che entra nella memoria del gioco\n"),
              std::string::npos)
        << grande.err;
}

// The small programs of each block kind, written here, run laid out as the
// game's image and through LoadSeg: 42, or 43 with the data hunk in chip
// memory, only when both relocations were applied; what is not a loadable
// program is refused as such.
TEST(Corridore, ProgramsOfEveryBlockKind) {
    prova::CartellaTemporanea t;
    for (const prova::CasoHunk &c : prova::casi_hunk()) {
        ASSERT_TRUE(prova::scrivi_file(t.file(c.nome), prova::testo_hunk(c.forma)));
        for (const bool loadseg : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (loadseg ? " --loadseg" : ""));
            std::vector<std::string> a = {t.file(c.nome)};
            if (loadseg) a.insert(a.begin(), "--loadseg");
            const prova::Esito r = corri(a, {{"AMIGA_CPU", "0"}});
            ASSERT_FALSE(r.scaduto);
            if (c.risultato < 0) {
                EXPECT_EQ(r.uscita, 1);
                EXPECT_NE(r.err.find("[prova] " + t.file(c.nome) +
                                     " non e' un eseguibile Amiga valido\n"),
                          std::string::npos)
                    << r.err;
                continue;
            }
            EXPECT_EQ(r.uscita, c.risultato) << r.err;
            EXPECT_NE(
                r.err.find("il programma e' finito (D0=" + std::to_string(c.risultato) + ")\n"),
                std::string::npos)
                << r.err;
        }
    }
}

// Arguments reach the program's command line as AmigaDOS's shell would
// pass them: one holding blanks, or none at all, in quotes, with a star
// before each quote or star inside.
TEST(Corridore, ArgumentsWithBlanksAreQuoted) {
    const struct {
        std::vector<std::string> argomenti;
        std::string riga;
    } casi[] = {
        {{}, ""},
        {{"uno", "due"}, "uno due"},
        {{"con spazio", "x"}, "\"con spazio\" x"},
        {{"tab\tqui"}, "\"tab\tqui\""},
        {{"a", ""}, "a \"\""},
        {{"dice \"ciao\"", "5*3 = x"}, "\"dice *\"ciao*\"\" \"5**3 = x\""},
        {{"senza\"spazi*"}, "senza\"spazi*"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.riga);
        std::vector<std::string> a = {prova::programma_ospite("avvio_argomenti")};
        a.insert(a.end(), c.argomenti.begin(), c.argomenti.end());
        const prova::Esito r = corri(a, {{"AMIGA_CPU", "0"}});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, int(c.riga.size() + 1)) << r.err;
        EXPECT_NE(r.err.find("[" + c.riga + "\n]"), std::string::npos) << r.err;
    }
}

// The entry the interpreter reports running, 0 when it says none.
uint32_t entrata(const std::string &err) {
    const std::string segno = "[interprete] codice caricato a runtime a $";
    const size_t p = err.find(segno);
    return p == std::string::npos ? 0
                                  : uint32_t(std::stoul(err.substr(p + segno.size()), nullptr, 16));
}

// Laid out as the game's image, the entry is at $23A008; through LoadSeg
// it is the first segment's code, which exec hands out from high memory.
// Both ways dos is up with its RAM folder next to the program, and the
// program's result and the frame limit end the run alike.
TEST(Corridore, ImageLayoutOrLoadSeg) {
    struct Caso {
        bool loadseg;
        const char *programma;
        std::vector<std::string> opzioni;
        int uscita;
    };
    const Caso casi[] = {
        {false, "interprete_calcolo", {}, 303 & 255},
        {true, "interprete_calcolo", {}, 303 & 255},
        {false, "avvio_sempre", {"--quadri", "2"}, 125},
        {true, "avvio_sempre", {"--quadri", "2"}, 125},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.programma) + (c.loadseg ? " --loadseg" : ""));
        prova::CartellaTemporanea t;
        std::vector<std::string> a = c.opzioni;
        if (c.loadseg) a.insert(a.begin(), "--loadseg");
        a.push_back(prova::copia_programma(t, c.programma));
        ASSERT_FALSE(a.back().empty());
        const prova::Esito r = corri(a, {{"AMIGA_CPU", "0"}});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        const uint32_t e = entrata(r.err);
        if (c.loadseg) {
            EXPECT_GE(e, 0x8000008u) << r.err;
            EXPECT_LT(e, 0x10000000u) << r.err;
        } else {
            EXPECT_EQ(e, 0x23A008u) << r.err;
        }
        struct stat st {};
        EXPECT_EQ(stat(t.file("RAM").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
    }
}

TEST(Corridore, LoadSegRefusesWhatDosCannotLoad) {
    prova::CartellaTemporanea t;
    prova::scrivi_file(t.file("non_hunk"), "questo non e' un eseguibile");
    const prova::Esito rifiuto = corri({"--loadseg", t.file("non_hunk")});
    EXPECT_EQ(rifiuto.uscita, 1);
    EXPECT_NE(
        rifiuto.err.find("[prova] " + t.file("non_hunk") + " non e' un eseguibile Amiga valido\n"),
        std::string::npos)
        << rifiuto.err;
    // A hunk of 4 GB: an executable that exec cannot hold.
    prova::scrivi_file(t.file("enorme"), std::string("\0\0\x03\xF3\0\0\0\0\0\0\0\x01"
                                                     "\0\0\0\0\0\0\0\0\x3F\xFF\xFF\xFF"
                                                     "\0\0\x03\xEB\0\0\0\x01",
                                                     32));
    const prova::Esito grande = corri({"--loadseg", t.file("enorme")});
    EXPECT_EQ(grande.uscita, 1);
    EXPECT_NE(grande.err.find("[prova] LoadSeg non carica PROGDIR:enorme\n"), std::string::npos)
        << grande.err;
    const prova::Esito manca = corri({"--loadseg", "/nessuna/parte/programma"});
    EXPECT_EQ(manca.uscita, 1);
    EXPECT_NE(manca.err.find("[prova] non riesco a leggere /nessuna/parte/programma"),
              std::string::npos)
        << manca.err;
}

// AMIGA_COMANDI's lines run once, at frame 50, through the guest shell over
// the program's own folders; the summary line counts them.
TEST(Corridore, CommandFileRunsAtFrameFifty) {
    prova::CartellaTemporanea t;
    const std::string programma = prova::copia_programma(t, "avvio_sempre");
    ASSERT_FALSE(programma.empty());
    // A waiting sample play among them: the lines run inside the frame
    // function, where it cannot wait, so it plays on as a run play.
    std::string svx = std::string("FORM") + '\0' + '\0' + '\0' + char(4 + 28 + 8 + 64) + "8SVX";
    svx += std::string("VHDR") + std::string(3, '\0') + char(20) + std::string(12, '\0');
    svx += std::string{char(0x1F), char(0x40), 1, 0, 0, 1, 0, 0};
    svx += std::string("BODY") + std::string(3, '\0') + char(64) + std::string(64, char(50));
    ASSERT_TRUE(prova::scrivi_file(t.file("Bang"), svx));
    ASSERT_TRUE(prova::scrivi_file(t.file("comandi"), "echo ciao\nmakedir RAM:m\n\necho q "
                                                      ">RAM:m/eco\nvxsound Bang\n"));
    for (int quadri : {49, 60}) {
        const prova::Esito r = corri({"--quadri", std::to_string(quadri), programma},
                                     {{"AMIGA_CPU", "0"}, {"AMIGA_COMANDI", t.file("comandi")}});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 125) << r.err;
        const bool eseguiti = quadri >= 50;
        // The exit line goes to the stream directly, past the buffered ones.
        EXPECT_EQ(r.err.find("ciao\n") != std::string::npos, eseguiti) << r.err;
        EXPECT_EQ(r.err.find("[prova] 4 comandi eseguiti\n") != std::string::npos, eseguiti)
            << r.err;
        EXPECT_EQ(prova::leggi_file(t.file("RAM/m/eco")), eseguiti ? "q\n" : "") << quadri;
        EXPECT_EQ(r.err.find("vxsound"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("non suonato"), std::string::npos) << r.err;
    }
}

} // namespace

namespace {

// A code hunk and a chip BSS hunk of the given bytes from $1000. The code
// asks exec for 256 bytes of chip memory and returns 5 when they lie past
// the BSS hunk's end, else 6.
std::string con_bss_chip(uint32_t byte) {
    std::string f;
    auto l = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            f += char(uint8_t(v >> s));
    };
    const uint32_t fine = 0x1000 + 8 + byte;
    l(0x3F3), l(0), l(2), l(0), l(1);
    l(8), l((byte / 4) | 0x40000000);
    l(0x3E9), l(8);
    l(0x2C780004);                // move.l 4.w,a6
    l(0x203C0000), l(0x01007202); // move.l #256,d0; moveq #MEMF_CHIP,d1
    l(0x4EAEFF3A);                // jsr AllocMem(a6)
    l(0xB0BC0000 | (fine >> 16)); // cmp.l #fine,d0
    l((fine << 16) | 0x6404);     // bcc.s +4
    l(0x70064E75), l(0x70054E75); // moveq #6,d0; rts; moveq #5,d0; rts
    l(0x3F2);
    l(0x3EB), l(byte / 4), l(0x3F2);
    return f;
}

} // namespace

// Chip hunks past $4000 move the chip zone after them, as the start hook
// does, so that exec hands out none of their bytes; chip hunks reaching the
// libraries at $200000 are refused.
TEST(Corridore, ChipHunksMoveTheChipZone) {
    prova::CartellaTemporanea t;
    struct Caso {
        uint32_t byte;
        int uscita;
    };
    for (const Caso &c : {Caso{0x100, 5}, Caso{0x10000, 5}, Caso{0x7F000, 5}, Caso{0x200000, 1}}) {
        SCOPED_TRACE(c.byte);
        ASSERT_TRUE(prova::scrivi_file(t.file("chip"), con_bss_chip(c.byte)));
        const prova::Esito r = corri({t.file("chip")});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        if (c.uscita == 1) {
            EXPECT_NE(r.err.find("non e' un programma che entra nella memoria del gioco"),
                      std::string::npos)
                << r.err;
        }
    }
}

namespace {

// Pixel (x, y) of a 24- or 32-bit uncompressed BMP as 0xRRGGBB, or
// 0xFFFFFFFF when the file is not one.
uint32_t pixel_bmp(const std::string &b, int x, int y) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return 0xFFFFFFFFu;
    const uint32_t dati = prova::bmp_le(b, 10, 4);
    const int32_t w = int32_t(prova::bmp_le(b, 18, 4)), h = int32_t(prova::bmp_le(b, 22, 4));
    const uint32_t bpp = prova::bmp_le(b, 28, 2);
    if (bpp != 24 && bpp != 32) return 0xFFFFFFFFu;
    const size_t riga = (size_t(w) * bpp / 8 + 3) & ~size_t(3);
    const size_t r = h > 0 ? size_t(h - 1 - y) : size_t(y);
    const size_t o = dati + r * riga + size_t(x) * bpp / 8;
    if (o + 3 > b.size()) return 0xFFFFFFFFu;
    return prova::bmp_le(b, o, 3);
}

} // namespace

// Without any window the frame AMIGA_DEBUG_FOTO names is drawn into the
// debug window's canvas and saved with its whole layout.
TEST(Corridore, DebugPhotoAtItsFrameWithoutAWindow) {
    const prova::Esito r = corri({"--quadri", "5", prova::programma_ospite("avvio_sempre")},
                                 {{"AMIGA_CPU", "0"}, {"AMIGA_DEBUG_FOTO", "3"}});
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 125) << r.err;
    const std::string b = prova::leggi_file(r.cartella + "/debug_finestra.bmp");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(prova::bmp_le(b, 18, 4), 1280u);
    EXPECT_EQ(int32_t(prova::bmp_le(b, 22, 4)) * (int32_t(prova::bmp_le(b, 22, 4)) < 0 ? -1 : 1), 960);
    struct Punto {
        int x, y;
        uint32_t rgb;
        const char *che;
    } punti[] = {
        {1279, 959, 0x101820, "background"},
        {10, 6, 0xFFC040, "the Q of the frame line"},
        {9, 27, 0x60D0FF, "the E of ESECUZIONE"},
        {20, 138, 0x8090A0, "the coverage line without known points"},
        {9, 345, 0x60D0FF, "the M of MEMORIA E FILE"},
        {9, 396, 0x60D0FF, "the U of ULTIME CHIAMATE"},
        {661, 27, 0x60D0FF, "the F of the right column's first heading"},
        {661, 288, 0x60D0FF, "the U of ULTIMI EVENTI"},
    };
    for (const Punto &p : punti)
        EXPECT_EQ(pixel_bmp(b, p.x, p.y), p.rgb) << p.che;
    // The event table existed, so its file is saved at exit.
    EXPECT_EQ(prova::leggi_file(r.cartella + "/copertura_giocatore.txt")
                  .rfind("# copertura delle partite giocate con --debug", 0),
              0u);
}

// The program's interpreted calls reach the coverage bitmap, which is saved
// at exit and carried into the next run's.
TEST(Corridore, CoverageOfInterpretedCallsAcrossTwoRuns) {
    prova::CartellaTemporanea cartella;
    auto corri_qui = [&] {
        prova::Esecuzione e =
            prova::esecuzione_corridore({prova::programma_ospite("interprete_calcolo")});
        e.ambiente = {{"AMIGA_DEBUG_FOTO", "1000000"}};
        e.togli.insert(e.togli.end(), {"AMIGA_COPERTURA", "AMIGA_FOTO"});
        e.cartella = cartella.percorso();
        return prova::esegui(e);
    };
    const std::string nome = cartella.file("copertura_giocatore.bin");
    prova::Esito r = corri_qui();
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 303 & 255) << r.err;
    std::string m = prova::leggi_file(nome);
    ASSERT_EQ(m.size(), 262144u);
    // Return addresses inside the program (laid out from $23A000).
    int nel_programma = 0;
    for (uint32_t a = 0x23A000; a < 0x400000; a += 2)
        nel_programma += (uint8_t(m[a >> 4]) >> ((a >> 1) & 7)) & 1;
    EXPECT_GT(nel_programma, 0);
    // A point of an earlier run is kept by the next one.
    m[0x10] = char(uint8_t(m[0x10]) | 0x80);
    ASSERT_TRUE(prova::scrivi_file(nome, m));
    r = corri_qui();
    EXPECT_EQ(r.uscita, 303 & 255) << r.err;
    const std::string dopo = prova::leggi_file(nome);
    ASSERT_EQ(dopo.size(), 262144u);
    EXPECT_EQ(dopo, m) << "the same program reaches the same points, and the earlier one stays";
}
