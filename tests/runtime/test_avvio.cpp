// The game's end in a headless run and in auto play, through a program
// whose start hook only runs frames (avvio_prova.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/common/prova_processo.h"

namespace {

// A run of the program on SDL's dummy drivers, with none of the shell's
// variables that change a run, and `ambiente` on top.
prova::Esecuzione esecuzione(std::vector<std::pair<std::string, std::string>> ambiente,
                             int secondi = 60) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-avvio-prova";
    e.ambiente = std::move(ambiente);
    e.ambiente.push_back({"SDL_VIDEODRIVER", "dummy"});
    e.ambiente.push_back({"SDL_AUDIODRIVER", "dummy"});
    e.togli = {"AMIGA_QUADRI", "AMIGA_FINE_VITTORIA", "AMIGA_INGRESSI",
               "AMIGA_DEBUG",  "AMIGA_CPU",           "AMIGA_FOTO"};
    e.secondi_massimi = secondi;
    return e;
}

prova::Esito corri(std::vector<std::pair<std::string, std::string>> ambiente, int secondi = 60) {
    return prova::esegui(esecuzione(std::move(ambiente), secondi));
}

std::string riassunto(int quadri) {
    return "quadri " + std::to_string(quadri) + " (" + std::to_string(quadri) +
           " finiti per cicli di CPU, gli altri per attesa; 0 letture di VHPOSR), salvati "
           "quadro.bmp\n";
}

TEST(FinePartita, HeadlessRunEnds150FramesAfterTheGameWhenAsked) {
    struct Caso {
        const char *nome;
        const char *quadri;
        bool fine_vittoria;
        std::string out;
        bool vittoria_bmp;
    };
    const Caso casi[] = {
        {"brought forward", "2000", true, "fine partita (vinta) al quadro 100\n" + riassunto(250),
         true},
        {"not asked", "300", false, riassunto(300), false},
        {"already earlier", "120", true, "fine partita (vinta) al quadro 100\n" + riassunto(120),
         true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<std::pair<std::string, std::string>> amb = {{"AMIGA_QUADRI", c.quadri},
                                                                {"PROVA_FINE", "100"}};
        if (c.fine_vittoria) amb.push_back({"AMIGA_FINE_VITTORIA", "1"});
        const prova::Esito r = corri(amb);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << "the second end notice changes nothing";
        EXPECT_EQ(prova::esiste(r.cartella + "/vittoria.bmp"), c.vittoria_bmp);
        EXPECT_TRUE(prova::esiste(r.cartella + "/quadro.bmp"));
    }
}

// Scripted input in a window turns on auto play and fast mode, even when
// the script names a file that is not there: the run ends 150 frames after
// the game's end, unpaced (paced, 1,150 frames would take 23 seconds).
TEST(FinePartita, AutoPlayEndsUnpaced150FramesAfterTheGame) {
    const prova::Esito r =
        corri({{"AMIGA_INGRESSI", "@/nessuna/parte/copione.txt"}, {"PROVA_FINE", "1000"}}, 15);
    ASSERT_FALSE(r.scaduto) << "fast mode does not pace";
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(r.out, "fine partita (vinta) al quadro 1000\n");
    EXPECT_NE(r.err.find("[uscita] exit al quadro 1150,"), std::string::npos) << r.err;
    EXPECT_FALSE(prova::esiste(r.cartella + "/quadro.bmp"));
}

// A headless run opens no window and needs no display: no X server, no
// Wayland, no SDL driver chosen.
TEST(FinePartita, HeadlessRunNeedsNoDisplay) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-avvio-prova";
    e.ambiente = {{"AMIGA_QUADRI", "20"}, {"AMIGA_INGRESSI", "p10.10:1,k45:3,l5:4"}};
    e.togli = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "AMIGA_DEBUG",
               "AMIGA_FINE_VITTORIA", "AMIGA_CPU", "AMIGA_FOTO", "PROVA_FINE"};
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(r.out, riassunto(20));
    EXPECT_EQ(r.err.find("[video]"), std::string::npos) << r.err;
}

// A descriptor without a start hook: start-up says so and ends with 1.
TEST(FinePartita, NoStartHookEndsWithStatus1) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-avvio-senza-ingresso";
    e.ambiente = {{"AMIGA_QUADRI", "5"}};
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 1);
    EXPECT_NE(r.err.find("nessun punto di ingresso\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// No display for the game window: start-up names SDL's reason and ends
// with 1 before the start hook, whose frames would otherwise run unseen
// for ever here.
TEST(FinePartita, WithoutADisplayTheGameWindowFailsBeforeTheGame) {
    struct Caso {
        const char *driver; // SDL_VIDEODRIVER; null: unset
        const char *riga;
    };
    const Caso casi[] = {
        {"x11", "[video] la finestra del gioco non si apre: x11 not available\n"},
        {nullptr, "[video] la finestra del gioco non si apre: x11,KMSDRM not available\n"},
        {"nessuno", "[video] la finestra del gioco non si apre: nessuno not available\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.driver ? c.driver : "no driver");
        prova::Esecuzione e;
        e.eseguibile = prova::cartella_bin() + "/amiga-avvio-prova";
        e.ambiente = {{"SDL_AUDIODRIVER", "dummy"}};
        if (c.driver) e.ambiente.push_back({"SDL_VIDEODRIVER", c.driver});
        e.togli = {"DISPLAY",     "WAYLAND_DISPLAY",     "XDG_RUNTIME_DIR", "AMIGA_QUADRI",
                   "AMIGA_DEBUG", "AMIGA_FINE_VITTORIA", "AMIGA_INGRESSI",  "PROVA_FINE"};
        if (!c.driver) e.togli.push_back("SDL_VIDEODRIVER");
        e.secondi_massimi = 30;
        const prova::Esito r = prova::esegui(e);
        ASSERT_FALSE(r.scaduto) << "the start hook ran";
        EXPECT_EQ(r.uscita, 1) << r.err;
        EXPECT_NE(r.err.find(c.riga), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A machine that cannot give the 256 MB of guest memory: start-up says so
// and ends with 1 before anything runs. The child's address space is held
// to a size that the program and its libraries fit in, but not the guest
// memory on top of them.
TEST(FinePartita, WithoutGuestMemoryStartUpSaysSoAndEndsWith1) {
    prova::Esecuzione e = esecuzione({{"AMIGA_QUADRI", "5"}}, 30);
    e.limite_indirizzi = size_t(192) << 20;
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 1) << r.err;
    EXPECT_NE(r.err.find("[errore] la memoria dell'Amiga (256 MB) non e' disponibile\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

} // namespace
