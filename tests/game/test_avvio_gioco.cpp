// The product's start-up as a subprocess, from a copy of the executable in
// a fresh folder (its settings and debug log live beside it): the launcher
// options and settings, the debug log, and the end the start hook gives
// without a game folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/prova_processo.h"

namespace {

// Without a game folder the start hook says where to get one and ends.
const char *const SENZA_DATI =
    "Non trovo i dati di Grand Brume (DH0 con GrandBrume/Brume).\n"
    "Installa il gioco dal pacchetto GrandBrumeAGAr6.lha di Aminet con --installa ARCHIVIO, o "
    "indica la cartella con la variabile QZ_DATI.\n";

struct Gioco {
    prova::CartellaTemporanea cartella;
    std::string eseguibile;

    // The program, or (prova) the one linked with the synthetic game's
    // expected values; sotto puts it in a subfolder.
    explicit Gioco(const char *programma = "grandbrume", const std::string &sotto = "") {
        std::string dove = cartella.percorso();
        for (size_t i = 0; i <= sotto.size() && !sotto.empty(); i++)
            if (i == sotto.size() || sotto[i] == '/')
                mkdir((dove + "/" + sotto.substr(0, i)).c_str(), 0755);
        if (!sotto.empty()) dove += "/" + sotto;
        eseguibile = prova::copia_eseguibile(programma, dove);
        EXPECT_FALSE(eseguibile.empty()) << programma;
    }

    // A run with a window, on SDL's dummy drivers; or headless.
    prova::Esito corri(std::vector<std::string> argomenti, bool senza_finestra,
                       std::vector<std::pair<std::string, std::string>> ambiente = {}) {
        prova::Esecuzione e;
        e.eseguibile = eseguibile;
        e.argomenti = std::move(argomenti);
        e.ambiente = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        for (auto &v : ambiente)
            e.ambiente.push_back(v);
        e.cartella = cartella.percorso();
        if (senza_finestra) e.ambiente.push_back({"AMIGA_QUADRI", "10"});
        e.togli = {"AMIGA_DEBUG",      "AMIGA_INGRESSI", "AMIGA_CPU", "AMIGA_FOTO",
                   "AMIGA_TRACCIA_OS", "QZ_DATI",        "QZ_RAM",    "QZ_ARGOMENTI"};
        for (auto &v : ambiente)
            std::erase(e.togli, v.first);
        if (!senza_finestra) e.togli.push_back("AMIGA_QUADRI");
        e.secondi_massimi = 60;
        return prova::esegui(e);
    }
};

// The launcher page's message when it is skipped with nothing installed and
// no archive chosen.
const char *const SCEGLI =
    "Choose GrandBrumeAGAr6.lha (Aminet, game/strat) in the launcher first.\n";
// The launcher's window asked for on SDL's dummy driver, which has no
// OpenGL: the launcher cannot run, and the page fails.
const char *const LANCIATORE = "[launcher] SDL_CreateWindow failed";

// Each combination of the settings and the two launcher options: the page
// with its launcher, the page skipped (which then wants an install), or,
// headless, no page at all and straight to the start hook. Each of the
// three ends in a failure here, and says so in the exit status.
TEST(AvvioGioco, EachLauncherChoice) {
    enum class Fine { lanciatore, scegli, gancio };
    struct Caso {
        std::vector<std::string> opzioni;
        const char *salta; // salta_launcher in the settings file; null: no file
        bool senza_finestra;
        Fine fine;
    };
    const Caso casi[] = {
        {{}, nullptr, false, Fine::lanciatore},
        {{"--senza-launcher"}, nullptr, false, Fine::scegli},
        {{"--launcher", "--senza-launcher"}, nullptr, false, Fine::scegli},
        {{"--senza-launcher", "--launcher"}, nullptr, false, Fine::lanciatore},
        {{}, "0", false, Fine::lanciatore},
        {{}, "1", false, Fine::scegli},
        {{"--launcher"}, "1", false, Fine::lanciatore},
        {{"--launcher", "--debug"}, "0", true, Fine::gancio},
        {{}, nullptr, true, Fine::gancio},
    };
    for (const Caso &c : casi) {
        std::string nome;
        for (const std::string &o : c.opzioni)
            nome += o + " ";
        SCOPED_TRACE(nome + (c.salta ? std::string("salta=") + c.salta : "no settings") +
                     (c.senza_finestra ? " headless" : ""));
        Gioco g;
        if (c.salta) {
            ASSERT_TRUE(
                prova::scrivi_file(g.cartella.file("impostazioni.ini"),
                                   std::string("audio=1\nsalta_launcher=") + c.salta + "\n"));
        }
        const prova::Esito r = g.corri(c.opzioni, c.senza_finestra);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.err.find(SENZA_DATI) != std::string::npos, c.fine == Fine::gancio) << r.err;
        EXPECT_EQ(r.err.find(SCEGLI) != std::string::npos, c.fine == Fine::scegli) << r.err;
        EXPECT_EQ(r.err.find(LANCIATORE) != std::string::npos, c.fine == Fine::lanciatore) << r.err;
        EXPECT_EQ(r.uscita, 1) << r.err;
        if (c.senza_finestra) {
            EXPECT_FALSE(prova::esiste(g.cartella.file("GrandBrume_debug.log")))
                << "headless debug mode keeps the standard error stream";
        }
    }
}

// Debug mode with a window writes the standard error stream to the log
// beside the executable.
TEST(AvvioGioco, DebugModeWritesTheLogBesideTheExecutable) {
    for (const char *opzione : {"--debug", "--traccia"}) {
        SCOPED_TRACE(opzione);
        Gioco g;
        const prova::Esito r = g.corri({"--senza-launcher", opzione}, false);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 1);
        const std::string log = prova::leggi_file(g.cartella.file("GrandBrume_debug.log"));
        EXPECT_EQ(log.rfind("[debug] registro di Grand Brume AGA 7.11\n", 0), 0u) << log;
        EXPECT_NE(log.find(SCEGLI), std::string::npos) << log;
        EXPECT_EQ(r.err.find(SCEGLI), std::string::npos) << r.err;
    }
}

// CRC-32 of the zip kind, to name the archive in the install line.
uint32_t crc32_di(const std::string &byte) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : byte) {
        crc ^= b;
        for (int i = 0; i < 8; i++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string riga_installato(const std::string &archivio, const std::string &modifiche) {
    char riga[64];
    snprintf(riga, sizeof riga, "pacchetto %08X modifiche %08X\n", crc32_di(archivio),
             crc32_di(modifiche));
    return riga;
}

// The page skipped with an archive in the settings installs it (its
// progress window on SDL's dummy driver), writes the install line and the
// game language, and the game starts. A new modifications file makes the
// next start install again, keeping the player's saved game; a broken
// archive path stops start-up with the installer's reason.
TEST(AvvioGioco, ThePageInstallsFromTheChosenArchive) {
    Gioco g("grandbrume-prova");
    const std::string archivio = AMIGA_ARCHIVIO_SINTETICO;
    const std::string byte_archivio = prova::leggi_file(archivio);
    ASSERT_FALSE(byte_archivio.empty());
    const std::string install = g.cartella.file("install");
    const std::string modifiche = std::string("QZMOD1\n") + "F";
    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("qz_modifiche.bin"), modifiche));
    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("impostazioni.ini"),
                                   "salta_launcher=1\nlingua=5\npacchetto=" + archivio + "\n"));

    prova::Esito r = g.corri({}, false);
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
    EXPECT_EQ(prova::leggi_file(install + "/installato.txt"),
              riga_installato(byte_archivio, modifiche));
    EXPECT_EQ(prova::leggi_file(install + "/GrandBrume/Brume.prefs"),
              "Language:\tItaliano\nPlayer1Name: Prova\n");

    // New modifications: one new file.
    const std::string nuove = std::string("QZMOD1\nN") + std::string("\0\4", 2) + "Nota" +
                              std::string("\0\0\0\2", 4) + "okF";
    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("qz_modifiche.bin"), nuove));
    ASSERT_TRUE(prova::scrivi_file(install + "/GrandBrume/SavedGames/Partita1", "mia"));
    r = g.corri({}, false);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(prova::leggi_file(install + "/installato.txt"),
              riga_installato(byte_archivio, nuove));
    EXPECT_EQ(prova::leggi_file(install + "/GrandBrume/Nota"), "ok");
    EXPECT_EQ(prova::leggi_file(install + "/GrandBrume/SavedGames/Partita1"), "mia");

    // An archive that is not there, with the install out of date again.
    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("qz_modifiche.bin"), modifiche));
    ASSERT_TRUE(
        prova::scrivi_file(g.cartella.file("impostazioni.ini"),
                           "salta_launcher=1\npacchetto=" + g.cartella.file("via.lha") + "\n"));
    r = g.corri({}, false);
    EXPECT_EQ(r.uscita, 1) << r.err;
    EXPECT_EQ(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(g.cartella.file("via.lha")), std::string::npos) << r.err;
    EXPECT_EQ(prova::leggi_file(install + "/installato.txt"), riga_installato(byte_archivio, nuove))
        << "a failed install leaves the old line";
}

// The data folder's candidates beside the executable, and QZ_DATI: a
// folder holding only the game file is taken, and the image then misses
// its first library (names found without regard to case).
TEST(AvvioGioco, EachDataFolderCandidateIsTaken) {
    struct Caso {
        const char *sotto;    // where the executable lies
        const char *brume;    // the game file, from the temporary folder
        bool variabile;       // named by QZ_DATI
        const char *libreria; // the missing library's path, from the temporary folder
    };
    const Caso casi[] = {
        {"", "install/GrandBrume/Brume", false, "install/GrandBrume/libs/chunkyfonts.library"},
        {"", "dati/GrandBrume/Brume", false, "dati/GrandBrume/libs/chunkyfonts.library"},
        {"a/b", "dati_gioco/DH0/GrandBrume/Brume", false,
         "a/b/../../dati_gioco/DH0/GrandBrume/libs/chunkyfonts.library"},
        {"", "install/grandbrume/BRUME", false, "install/grandbrume/libs/chunkyfonts.library"},
        {"", "altrove/GrandBrume/Brume", true, "altrove/GrandBrume/libs/chunkyfonts.library"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.brume);
        Gioco g("grandbrume", c.sotto);
        const std::string brume = g.cartella.file(c.brume);
        for (size_t i = 1; i < brume.size(); i++)
            if (brume[i] == '/') mkdir(brume.substr(0, i).c_str(), 0755);
        ASSERT_TRUE(prova::scrivi_file(brume, "x"));
        std::vector<std::pair<std::string, std::string>> ambiente;
        if (c.variabile) ambiente.push_back({"QZ_DATI", g.cartella.file("altrove")});
        const prova::Esito r = g.corri({}, true, ambiente);
        EXPECT_NE(r.err.find("Manca " + g.cartella.file(c.libreria) + ".\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.uscita, 1);
    }
}

// The synthetic game's archive installed with "--installa", then started
// headless from the installed folder by the program that expects it: the
// start-up's order in the OS trace, the game's screen in the saved frame,
// and the game's value at the end. The product itself refuses the same
// folder's image.
TEST(AvvioGioco, InstallsTheArchiveAndStartsTheGame) {
    Gioco g("grandbrume-prova");
    const std::string archivio = AMIGA_ARCHIVIO_SINTETICO;
    const std::string install = g.cartella.file("install");

    prova::Esito r = g.corri({"--installa", archivio}, true);
    EXPECT_NE(r.err.find("\nManca " + g.cartella.file("qz_modifiche.bin") +
                         " (le modifiche del port).\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.uscita, 1);

    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("qz_modifiche.bin"), "QZMOD1\nF"));
    r = g.corri({"--installa", archivio}, true);
    EXPECT_NE(r.err.find("\restrazione: 0/7   \rmodifiche: 7/7   \nInstallati 7 file (0 "
                         "decompressi) in " +
                         install + ".\n"),
              std::string::npos)
        << r.err;
    ASSERT_EQ(r.uscita, 0);
    EXPECT_TRUE(prova::esiste(install + "/GrandBrume/Vuota"));
    // The launcher page's own line: the page counts the game installed.
    EXPECT_EQ(prova::leggi_file(install + "/installato.txt"),
              riga_installato(prova::leggi_file(archivio), "QZMOD1\nF"));

    r = g.corri({}, true,
                {{"AMIGA_QUADRI", "300"}, {"AMIGA_FOTO", "5"}, {"AMIGA_TRACCIA_OS", "1"}});
    ASSERT_FALSE(r.scaduto);
    EXPECT_NE(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=77)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.uscita, 0);
    size_t dove = 0;
    for (const char *passo : {"os_init", "os_dos_init", "os_grafica_init", "os_intuition_init",
                              "os_device_init", "os_libreria_disco", "qz_testi_fissi_avvia",
                              "qz_pp20_cartella", "os_dos_assegna", "os_prepara_avvio"}) {
        const size_t p = r.err.find(std::string("[avvio] ") + passo + "\n", dove);
        EXPECT_NE(p, std::string::npos) << passo << " out of order:\n" << r.err.substr(0, 2000);
        if (p != std::string::npos) dove = p;
    }
    // The window filled with pen 2, red: the frame is red at its centre.
    const std::string bmp = prova::leggi_file(g.cartella.file("foto_5.bmp"));
    ASSERT_EQ(bmp.size(), 54u + 640u * 512u * 4u);
    const size_t centro = 54 + (256u * 640u + 320u) * 4u;
    EXPECT_EQ(uint8_t(bmp[centro + 2]), 0xFF);
    EXPECT_EQ(uint8_t(bmp[centro + 1]), 0x00);
    EXPECT_EQ(uint8_t(bmp[centro + 0]), 0x00);

    Gioco vero;
    r = vero.corri({}, true, {{"QZ_DATI", install}});
    const std::string inizio =
        "I file del gioco in " + install + "/GrandBrume non sono quelli attesi (CRC dell'immagine ";
    const size_t p = r.err.find(inizio);
    ASSERT_NE(p, std::string::npos) << r.err;
    // The product expects the image of the published archive with the
    // port's modifications, whatever the synthetic game's is.
    const std::string resto =
        std::string(", atteso ") + QZ_CRC_IMMAGINE +
        ").\nReinstalla il gioco dal pacchetto GrandBrumeAGAr6.lha di Aminet.\n";
    EXPECT_EQ(r.err.compare(p + inizio.size() + 8, resto.size(), resto), 0) << r.err;
    EXPECT_EQ(r.uscita, 1);
}

// Each road through the command line that never reaches a window: the
// help, and the installer's options without an archive or with an empty
// one. None shows the launcher.
TEST(AvvioGioco, CommandLineOptionsThatEndAtOnce) {
    struct Caso {
        std::vector<std::string> argomenti;
        int uscita;
        std::vector<std::string> in_out; // lines the standard output holds
        std::string err;                 // the standard error stream's start
    };
    const std::vector<std::string> aiuto = {
        "  --senza-launcher ", "  --launcher ", "  -h, --help ", "  AMIGA_QUADRI ",
        "  AMIGA_INGRESSI ",   "  --installa ARCHIVIO ", "  --installa-originale ARCHIVIO ",
        "  QZ_DATI ",          "  RUR_SCRIPT "};
    const Caso casi[] = {
        {{"--help"}, 0, aiuto, ""},
        {{"--senza-launcher", "-h"}, 0, aiuto, ""},
        {{"--installa"},
         1,
         {},
         "uso: --installa ARCHIVIO (GrandBrumeAGAr6.lha di Aminet, game/strat)\n"},
        {{"--installa-originale"},
         1,
         {},
         "uso: --installa-originale ARCHIVIO (GrandBrumeAGAr6.lha di Aminet, game/strat)\n"},
        {{"--installa", ""}, 1, {}, "\nNon riesco a leggere \"\".\n"},
    };
    for (const Caso &c : casi) {
        std::string nome;
        for (const std::string &a : c.argomenti)
            nome += "[" + a + "] ";
        SCOPED_TRACE(nome);
        Gioco g;
        const prova::Esito r = g.corri(c.argomenti, false);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        for (const std::string &riga : c.in_out)
            EXPECT_NE(r.out.find("\n" + riga), std::string::npos) << riga << "\n" << r.out;
        if (c.in_out.empty()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("[launcher]"), std::string::npos) << r.err;
        EXPECT_FALSE(prova::esiste(g.cartella.file("install")));
    }
}

// The command-line install leaves a game that plays: "--installa" writes
// the page's own install line and "--installa-originale" one without
// modifications, which counts as installed only when no modifications file
// sits beside the program. The page is skipped with no archive in the
// settings, so only an install it takes as current can start the game.
TEST(AvvioGioco, ACommandLineInstallStartsWithoutTheLauncher) {
    const std::string archivio = AMIGA_ARCHIVIO_SINTETICO;
    const std::string byte_archivio = prova::leggi_file(archivio);
    ASSERT_FALSE(byte_archivio.empty());
    char senza[64];
    snprintf(senza, sizeof senza, "pacchetto %08X modifiche 00000000\n", crc32_di(byte_archivio));
    struct Caso {
        const char *opzione;
        bool modifiche_accanto;
        std::string riga;
        bool parte;
    };
    const Caso casi[] = {
        {"--installa", true, riga_installato(byte_archivio, "QZMOD1\nF"), true},
        {"--installa-originale", false, senza, true},
        {"--installa-originale", true, senza, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.opzione) + (c.modifiche_accanto ? " with" : " without") +
                     " a modifications file");
        Gioco g("grandbrume-prova");
        if (c.modifiche_accanto) {
            ASSERT_TRUE(prova::scrivi_file(g.cartella.file("qz_modifiche.bin"), "QZMOD1\nF"));
        }
        prova::Esito r = g.corri({c.opzione, archivio}, true);
        ASSERT_EQ(r.uscita, 0) << r.err;
        EXPECT_EQ(prova::leggi_file(g.cartella.file("install/installato.txt")), c.riga);

        r = g.corri({"--senza-launcher"}, false);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.err.find("gioco sintetico avviato") != std::string::npos, c.parte) << r.err;
        EXPECT_EQ(r.err.find(SCEGLI) != std::string::npos, !c.parte) << r.err;
        EXPECT_EQ(r.uscita, c.parte ? 0 : 1) << r.err;
    }
}

// No display: the launcher cannot open its window, says why in SDL's words
// and the run ends at once with a failure. Left to itself SDL would fall
// back to its offscreen driver, where the launcher waits unseen for ever.
TEST(AvvioGioco, WithoutADisplayTheLauncherSaysWhyAndEnds) {
    struct Caso {
        const char *driver; // SDL_VIDEODRIVER; null: unset
        const char *riga;
    };
    const Caso casi[] = {
        {"x11", "[launcher] SDL_Init failed: x11 not available\n"},
        {nullptr, "[launcher] SDL_Init failed: x11,KMSDRM not available\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.driver ? c.driver : "no driver");
        Gioco g;
        prova::Esecuzione e;
        e.eseguibile = g.eseguibile;
        e.cartella = g.cartella.percorso();
        e.ambiente = {{"SDL_AUDIODRIVER", "dummy"}};
        if (c.driver) e.ambiente.push_back({"SDL_VIDEODRIVER", c.driver});
        e.togli = {"DISPLAY",   "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "AMIGA_QUADRI",
                   "AMIGA_DEBUG", "AMIGA_INGRESSI", "QZ_DATI"};
        if (!c.driver) e.togli.push_back("SDL_VIDEODRIVER");
        e.secondi_massimi = 30;
        const prova::Esito r = prova::esegui(e);
        ASSERT_FALSE(r.scaduto) << r.err;
        EXPECT_EQ(r.uscita, 1) << r.err;
        EXPECT_NE(r.err.find(c.riga), std::string::npos) << r.err;
        // Nothing of the Wayland library's when no compositor can be named.
        EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
        EXPECT_FALSE(prova::esiste(g.cartella.file("impostazioni.ini")));
    }
}

} // namespace
