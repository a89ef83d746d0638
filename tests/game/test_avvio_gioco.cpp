// The product's start-up as a subprocess, from a copy of the executable in
// a fresh folder (its settings and debug log live beside it): the launcher
// page decided by the settings and the two launcher options, the debug
// log, and the end the start hook gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/common/prova_processo.h"

namespace {

const char *const AVVIO_NON_PRONTO =
    "[errore] Grand Brume AGA: l'avvio del gioco non e' ancora pronto";
const char *const LAUNCHER = "[launcher] pagina del gioco non ancora disponibile";

struct Gioco {
    prova::CartellaTemporanea cartella;
    std::string eseguibile = cartella.file("grandbrume");

    Gioco() {
        const std::string byte = prova::leggi_file(prova::cartella_bin() + "/grandbrume");
        EXPECT_FALSE(byte.empty());
        EXPECT_TRUE(prova::scrivi_file(eseguibile, byte));
        chmod(eseguibile.c_str(), 0755);
    }

    // A run with a window, on SDL's dummy drivers; or headless.
    prova::Esito corri(std::vector<std::string> argomenti, bool senza_finestra) {
        prova::Esecuzione e;
        e.eseguibile = eseguibile;
        e.argomenti = std::move(argomenti);
        e.ambiente = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        if (senza_finestra) e.ambiente.push_back({"AMIGA_QUADRI", "10"});
        e.togli = {"AMIGA_DEBUG", "AMIGA_INGRESSI", "AMIGA_CPU", "AMIGA_FOTO"};
        if (!senza_finestra) e.togli.push_back("AMIGA_QUADRI");
        e.secondi_massimi = 60;
        return prova::esegui(e);
    }
};

TEST(AvvioGioco, LauncherPageFromSettingsAndOptions) {
    struct Caso {
        std::vector<std::string> opzioni;
        const char *salta; // salta_launcher in the settings file; null: no file
        bool mostrata;
    };
    const Caso casi[] = {
        {{}, nullptr, true},
        {{"--senza-launcher"}, nullptr, false},
        {{"--launcher", "--senza-launcher"}, nullptr, false}, // the later one wins
        {{"--senza-launcher", "--launcher"}, nullptr, true},
        {{}, "1", false},
        {{}, "0", true},
        {{"--launcher"}, "1", true},
        {{"--senza-launcher"}, "0", false},
    };
    for (const Caso &c : casi) {
        std::string nome;
        for (const std::string &o : c.opzioni)
            nome += o + " ";
        SCOPED_TRACE(nome + (c.salta ? std::string("salta=") + c.salta : "no settings"));
        Gioco g;
        if (c.salta) {
            ASSERT_TRUE(
                prova::scrivi_file(g.cartella.file("impostazioni.ini"),
                                   std::string("audio=1\nsalta_launcher=") + c.salta + "\n"));
        }
        const prova::Esito r = g.corri(c.opzioni, false);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.err.find(LAUNCHER) != std::string::npos, c.mostrata) << r.err;
        EXPECT_NE(r.err.find(AVVIO_NON_PRONTO), std::string::npos) << r.err;
        EXPECT_EQ(r.uscita, 1);
    }
}

// Headless: no launcher page whatever the settings say, and the start hook
// still runs.
TEST(AvvioGioco, HeadlessSkipsTheLauncherAndRunsTheStartHook) {
    Gioco g;
    ASSERT_TRUE(prova::scrivi_file(g.cartella.file("impostazioni.ini"), "salta_launcher=0\n"));
    const prova::Esito r = g.corri({"--launcher", "--debug"}, true);
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.err.find(LAUNCHER), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(AVVIO_NON_PRONTO), std::string::npos) << r.err;
    EXPECT_EQ(r.uscita, 1);
    EXPECT_FALSE(prova::esiste(g.cartella.file("GrandBrume_debug.log")))
        << "headless debug mode keeps the standard error stream";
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
        EXPECT_NE(log.find(AVVIO_NON_PRONTO), std::string::npos) << log;
        EXPECT_EQ(r.err.find(AVVIO_NON_PRONTO), std::string::npos) << r.err;
    }
}

} // namespace
