// The product's start-up as a subprocess, from a copy of the executable in
// a fresh folder (its settings and debug log live beside it): the launcher
// options and settings, the debug log, and the end the start hook gives
// without a game folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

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
        e.togli = {"AMIGA_DEBUG", "AMIGA_INGRESSI", "AMIGA_CPU", "AMIGA_FOTO", "QZ_DATI", "QZ_RAM"};
        if (!senza_finestra) e.togli.push_back("AMIGA_QUADRI");
        e.secondi_massimi = 60;
        return prova::esegui(e);
    }
};

// Until the launcher page comes, every combination of the settings and the
// two launcher options goes straight to the start hook.
TEST(AvvioGioco, EveryLauncherChoiceReachesTheStartHook) {
    struct Caso {
        std::vector<std::string> opzioni;
        const char *salta; // salta_launcher in the settings file; null: no file
        bool senza_finestra;
    };
    const Caso casi[] = {
        {{}, nullptr, false},
        {{"--senza-launcher"}, nullptr, false},
        {{"--launcher", "--senza-launcher"}, nullptr, false},
        {{}, "0", false},
        {{"--launcher"}, "1", false},
        {{"--launcher", "--debug"}, "0", true},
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
        const prova::Esito r = g.corri(c.opzioni, c.senza_finestra);
        ASSERT_FALSE(r.scaduto);
        EXPECT_NE(r.err.find(SENZA_DATI), std::string::npos) << r.err;
        EXPECT_EQ(r.uscita, 1);
        if (c.senza_finestra)
            EXPECT_FALSE(prova::esiste(g.cartella.file("GrandBrume_debug.log")))
                << "headless debug mode keeps the standard error stream";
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
        EXPECT_NE(log.find(SENZA_DATI), std::string::npos) << log;
        EXPECT_EQ(r.err.find(SENZA_DATI), std::string::npos) << r.err;
    }
}

} // namespace
