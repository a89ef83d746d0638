// The runtime settings file: defaults, ranges, the written form, and a
// write that never damages the file it replaces.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "external/kiln/src/api/recomp_launcher_c.h"
#include "game/amiga_impostazioni.h"
#include "game/qz_launcher.h"
#include "tests/common/file_limitati.h"
#include "tests/common/prova_processo.h"

namespace {

amiga_impostazioni leggi_testo(const std::string &testo) {
    prova::CartellaTemporanea c;
    std::string f = c.file("impostazioni.ini");
    EXPECT_TRUE(prova::scrivi_file(f, testo));
    amiga_impostazioni imp;
    amiga_impostazioni_leggi_file(&imp, f.c_str());
    return imp;
}

amiga_impostazioni predefinite() {
    amiga_impostazioni imp;
    amiga_impostazioni_predefinite(&imp);
    return imp;
}

TEST(Impostazioni, DefaultsAndMissingFile) {
    amiga_impostazioni imp = predefinite();
    EXPECT_EQ(imp.scala, 0);
    EXPECT_EQ(imp.scala_intera, 1);
    EXPECT_EQ(imp.audio, 1);
    EXPECT_EQ(imp.volume, 80);
    EXPECT_EQ(imp.lingua, 0);
    EXPECT_STREQ(imp.pacchetto, "");

    amiga_impostazioni letto;
    memset(&letto, 0x55, sizeof letto);
    amiga_impostazioni_leggi_file(&letto, "/non/esiste/impostazioni.ini");
    EXPECT_EQ(0, memcmp(&letto, &imp, sizeof imp));
}

TEST(Impostazioni, EachKeyWithItsRange) {
    struct Caso {
        const char *riga;
        int amiga_impostazioni::*campo;
        int atteso;
    } casi[] = {
        {"filtro=4", &amiga_impostazioni::filtro, 4},
        {"filtro=9", &amiga_impostazioni::filtro, 0},
        {"volume=101", &amiga_impostazioni::volume, 80},
        {"volume=abc", &amiga_impostazioni::volume, 0},
        {"volume=-1", &amiga_impostazioni::volume, 80},
        {"volume=100", &amiga_impostazioni::volume, 100},
        {"volume=99999999999999999999", &amiga_impostazioni::volume, 80},
        {"scala_intera=0", &amiga_impostazioni::scala_intera, 0},
        {"scala=8", &amiga_impostazioni::scala, 8},
        {"scala=9", &amiga_impostazioni::scala, 0},
        {"schermo=4", &amiga_impostazioni::schermo, 4},
        {"schermo=5", &amiga_impostazioni::schermo, 0},
        {"aspetto=5", &amiga_impostazioni::aspetto, 5},
        {"aspetto=6", &amiga_impostazioni::aspetto, 0},
        {"schermo_intero=7", &amiga_impostazioni::schermo_intero, 1},
        {"audio=0", &amiga_impostazioni::audio, 0},
        {"salta_launcher=2x", &amiga_impostazioni::salta_launcher, 1},
        {"lingua=31", &amiga_impostazioni::lingua, 31},
        {"lingua=32", &amiga_impostazioni::lingua, 0},
        {"lingua=12\r", &amiga_impostazioni::lingua, 12},
        {"volume 50", &amiga_impostazioni::volume, 80},   // no "=": skipped
        {"Volume=50", &amiga_impostazioni::volume, 80},   // keys are exact
        {"volume=10\nvolume=20", &amiga_impostazioni::volume, 20}, // the later line wins
    };
    for (const Caso &c : casi) EXPECT_EQ(leggi_testo(c.riga).*c.campo, c.atteso) << c.riga;

    // Only the language line: everything else keeps its default.
    amiga_impostazioni imp = leggi_testo("lingua=12\n");
    amiga_impostazioni atteso = predefinite();
    atteso.lingua = 12;
    EXPECT_EQ(0, memcmp(&imp, &atteso, sizeof imp));
}

TEST(Impostazioni, LongLinesAndLongPaths) {
    // Only the first 699 characters of a line count, and what follows them
    // is not read as a line of its own.
    std::string lunga = "pacchetto=" + std::string(689, 'a') + "\nvolume=5";
    std::string troppo = "pacchetto=" + std::string(700, 'b') + "volume=7\nlingua=3\n";
    amiga_impostazioni imp = leggi_testo(lunga);
    EXPECT_EQ(strlen(imp.pacchetto), 511u);
    EXPECT_EQ(imp.volume, 5);
    imp = leggi_testo(troppo);
    EXPECT_EQ(imp.volume, 80);
    EXPECT_EQ(imp.lingua, 3);
}

// A file saved with CR LF, or with a lone CR, keeps no CR in a text value
// and reads every key; after a lone CR the rest of that line is not read.
TEST(Impostazioni, LinesEndedByCr) {
    amiga_impostazioni imp =
        leggi_testo("pacchetto=/giochi/Gran Brume.lha\r\nvolume=40\r\naspetto=5\r\n");
    EXPECT_STREQ(imp.pacchetto, "/giochi/Gran Brume.lha");
    EXPECT_EQ(imp.volume, 40);
    EXPECT_EQ(imp.aspetto, 5);
    imp = leggi_testo("pacchetto=a.lha\r");
    EXPECT_STREQ(imp.pacchetto, "a.lha");
    imp = leggi_testo("pacchetto=b.lha\rvolume=7\nlingua=2\r\n");
    EXPECT_STREQ(imp.pacchetto, "b.lha");
    EXPECT_EQ(imp.volume, 80);
    EXPECT_EQ(imp.lingua, 2);
}

TEST(Impostazioni, WriteKeepsTheOrderAndReadsBack) {
    prova::CartellaTemporanea c;
    std::string f = c.file("impostazioni.ini");
    amiga_impostazioni imp = predefinite();
    imp.scala = 3;
    imp.filtro = 2;
    imp.volume = 55;
    imp.lingua = 7;
    strcpy(imp.pacchetto, "/home/io/giochi/a=b/GrandBrumeAGAr6.lha");
    ASSERT_TRUE(amiga_impostazioni_scrivi_file(&imp, f.c_str()));
    EXPECT_EQ(prova::leggi_file(f),
              "scala=3\nschermo_intero=0\nfiltro=2\nscala_intera=1\nschermo=0\naspetto=0\n"
              "audio=1\nvolume=55\nsalta_launcher=0\nlingua=7\n"
              "pacchetto=/home/io/giochi/a=b/GrandBrumeAGAr6.lha\n");
    amiga_impostazioni letto;
    amiga_impostazioni_leggi_file(&letto, f.c_str());
    EXPECT_EQ(0, memcmp(&letto, &imp, sizeof imp));
    EXPECT_FALSE(prova::esiste(f + ".nuovo"));
}

TEST(Impostazioni, AFailedWriteLeavesTheOldFile) {
    // Tests may run as root, who writes into read-only folders: a folder
    // standing where the new file would go makes the write fail instead.
    prova::CartellaTemporanea c;
    std::string f = c.file("impostazioni.ini");
    ASSERT_TRUE(prova::scrivi_file(f, "volume=33\n"));
    ASSERT_EQ(mkdir((f + ".nuovo").c_str(), 0700), 0);
    amiga_impostazioni imp = predefinite();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(amiga_impostazioni_scrivi_file(&imp, f.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(prova::leggi_file(f), "volume=33\n");
    EXPECT_NE(err.find("[impostazioni] non riesco a salvare " + f + ": "), std::string::npos)
        << err;
}

// A disk that fills up half way through the new file: the save says so,
// and the old file stays byte for byte with nothing left beside it.
TEST(Impostazioni, AFullDiskLeavesTheOldFile) {
    prova::CartellaTemporanea c;
    const std::string f = c.file("impostazioni.ini");
    ASSERT_TRUE(prova::scrivi_file(f, "volume=33\nlingua=5\n"));
    amiga_impostazioni imp = predefinite();
    strcpy(imp.pacchetto, "/giochi/GrandBrumeAGAr6.lha");
    int uscita = -1;
    const std::string err = prova::con_file_limitati(
        [&] { return amiga_impostazioni_scrivi_file(&imp, f.c_str()) ? 1 : 0; }, 64, &uscita);
    EXPECT_EQ(uscita, 0) << "the save must answer false";
    EXPECT_NE(err.find("[impostazioni] non riesco a salvare " + f + ": "), std::string::npos)
        << err;
    EXPECT_EQ(prova::leggi_file(f), "volume=33\nlingua=5\n");
    EXPECT_FALSE(prova::esiste(f + ".nuovo"));
}

// Every key through the one table, against the ranges the file and the
// launcher page are meant to keep: read in range and out of it, written in
// the file's order, copied to the launcher's field and back, with the
// page's own out-of-range values. The page names 13 languages where the
// file keeps 32, and its scale has no upper bound.
TEST(Impostazioni, EveryKeyThroughTheTable) {
    struct CasoPagina {
        int dato;
        int atteso;
    };
    struct Chiave {
        const char *chiave;
        int amiga_impostazioni::*campo;
        int RecompLauncherCSettings::*sul_launcher;
        int dentro;                     // in every range, not the default
        std::vector<CasoPagina> file;   // value in the file -> value read
        std::vector<CasoPagina> pagina; // value on the launcher -> value kept
    };
    using A = amiga_impostazioni;
    using L = RecompLauncherCSettings;
    const Chiave chiavi[] = {
        {"scala", &A::scala, &L::window_scale, 7, {{8, 8}, {9, 0}, {-1, 0}}, {{-3, 0}, {8, 8}}},
        {"schermo_intero", &A::schermo_intero, &L::fullscreen, 1, {{7, 1}, {-2, 1}}, {{2, 2}}},
        {"filtro", &A::filtro, &L::game_filter, 4, {{5, 5}, {6, 0}}, {{6, 0}, {-1, 0}, {5, 5}}},
        {"scala_intera", &A::scala_intera, &L::integer_scale, 0, {{7, 1}}, {{7, 1}, {0, 0}}},
        {"schermo", &A::schermo, &L::screen_kind, 3, {{4, 4}, {5, 0}}, {{5, 0}, {-1, 0}}},
        {"aspetto", &A::aspetto, &L::aspect, 5, {{6, 0}, {-1, 0}}, {{6, 0}, {-1, 0}}},
        {"audio", &A::audio, &L::audio_enabled, 0, {{3, 1}}, {{1, 1}}},
        {"volume", &A::volume, &L::volume, 37, {{100, 100}, {101, 80}, {-1, 80}}, {{0, 0}}},
        {"salta_launcher", &A::salta_launcher, &L::skip_launcher, 1, {{2, 1}}, {{0, 0}}},
        {"lingua",
         &A::lingua,
         &L::ui_language,
         12,
         {{31, 31}, {32, 0}, {-1, 0}},
         {{13, 0}, {31, 0}, {-1, 0}}},
    };
    constexpr int N_NUMERI = int(sizeof chiavi / sizeof chiavi[0]);

    // The table holds these keys in the file's order, then the archive path.
    ASSERT_EQ(n_chiavi_impostazioni, N_NUMERI + 1);
    for (int i = 0; i < N_NUMERI; i++) {
        EXPECT_STREQ(g_chiavi_impostazioni[i].chiave, chiavi[i].chiave);
        EXPECT_TRUE(g_chiavi_impostazioni[i].campo == chiavi[i].campo) << chiavi[i].chiave;
        EXPECT_TRUE(g_chiavi_impostazioni[i].sul_launcher == chiavi[i].sul_launcher)
            << chiavi[i].chiave;
    }
    EXPECT_STREQ(g_chiavi_impostazioni[N_NUMERI].chiave, "pacchetto");

    amiga_impostazioni tutte = predefinite();
    std::string testo;
    for (const Chiave &k : chiavi) {
        SCOPED_TRACE(k.chiave);
        // Read: one line changes its own field only.
        amiga_impostazioni atteso = predefinite();
        atteso.*k.campo = k.dentro;
        amiga_impostazioni letto =
            leggi_testo(std::string(k.chiave) + "=" + std::to_string(k.dentro));
        EXPECT_EQ(0, memcmp(&letto, &atteso, sizeof letto));
        for (const CasoPagina &c : k.file)
            EXPECT_EQ(leggi_testo(std::string(k.chiave) + "=" + std::to_string(c.dato)).*k.campo,
                      c.atteso)
                << "file " << c.dato;

        // Copy in and back: the launcher's field carries the value.
        RecompLauncherCSettings s;
        qz_correnti_da_impostazioni(&atteso, 2, &s);
        EXPECT_EQ(s.*k.sul_launcher, k.dentro);
        amiga_impostazioni dopo = predefinite();
        qz_impostazioni_da_launcher(&s, &dopo);
        EXPECT_EQ(dopo.*k.campo, k.dentro);
        for (const CasoPagina &c : k.pagina) {
            s.*k.sul_launcher = c.dato;
            qz_impostazioni_da_launcher(&s, &dopo);
            EXPECT_EQ(dopo.*k.campo, c.atteso) << "page " << c.dato;
        }

        tutte.*k.campo = k.dentro;
        testo += std::string(k.chiave) + "=" + std::to_string(k.dentro) + "\n";
    }
    strcpy(tutte.pacchetto, "/giochi/x=y.lha");
    testo += "pacchetto=/giochi/x=y.lha\n";

    // Written in the table's order, and read back whole.
    prova::CartellaTemporanea c;
    const std::string f = c.file("impostazioni.ini");
    ASSERT_TRUE(amiga_impostazioni_scrivi_file(&tutte, f.c_str()));
    EXPECT_EQ(prova::leggi_file(f), testo);
    amiga_impostazioni letto;
    amiga_impostazioni_leggi_file(&letto, f.c_str());
    EXPECT_EQ(0, memcmp(&letto, &tutte, sizeof letto));
}

} // namespace
