// The programs in a real window (run under tools/con_xvfb.sh, which gives
// them its display): the window opens, the presentation starts on it, and
// the run ends as it would without one.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/prova_processo.h"

namespace {

prova::Esito corri(const std::string &eseguibile, std::vector<std::string> argomenti,
                   std::vector<std::pair<std::string, std::string>> ambiente) {
    prova::Esecuzione e;
    e.eseguibile = eseguibile;
    e.argomenti = std::move(argomenti);
    e.ambiente = std::move(ambiente);
    e.ambiente.push_back({"SDL_AUDIODRIVER", "dummy"});
    e.togli = {"SDL_VIDEODRIVER", "AMIGA_QUADRI", "AMIGA_FINE_VITTORIA", "AMIGA_INGRESSI",
               "AMIGA_DEBUG",     "AMIGA_CPU",    "AMIGA_FOTO"};
    for (const auto &v : e.ambiente)
        std::erase(e.togli, v.first);
    e.secondi_massimi = 60;
    return prova::esegui(e);
}

// Auto play in a window: presented every 8th frame, ended 150 frames after
// the game's end, without a word from the presentation.
TEST(AvvioFinestra, AutoPlayRunsInAWindow) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    const prova::Esito r = corri(prova::cartella_bin() + "/amiga-avvio-prova", {},
                                 {{"AMIGA_INGRESSI", "p10.10:1,k45:3"}, {"PROVA_FINE", "20"}});
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(r.out, "fine partita (vinta) al quadro 20\n");
    EXPECT_NE(r.err.find("[uscita] exit al quadro 170,"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[video]"), std::string::npos) << r.err;
}

// When the presentation cannot start, the window stays without a picture:
// one "[video]" line says why, and the run goes on to its end as with one.
// No OpenGL library: the window is made without GL and no context comes.
// An OpenGL 1.0 driver with no GLSL version of its own: the context comes
// but the look's program does not build.
TEST(AvvioFinestra, WithoutOpenGlTheRunGoesOnWithoutAPicture) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    const struct {
        const char *cosa;
        std::vector<std::pair<std::string, std::string>> ambiente;
        const char *riga;
    } casi[] = {
        {"no library",
         {{"SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1"}},
         "[video] nessun contesto OpenGL: "},
        {"OpenGL 1.0",
         {{"LIBGL_ALWAYS_SOFTWARE", "1"},
          {"MESA_GL_VERSION_OVERRIDE", "1.0"},
          {"MESA_GLSL_VERSION_OVERRIDE", "100"}},
         "[video] programma non collegato: "},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.cosa);
        auto ambiente = c.ambiente;
        ambiente.push_back({"AMIGA_INGRESSI", "p10.10:1,k45:3"});
        ambiente.push_back({"PROVA_FINE", "20"});
        const prova::Esito r = corri(prova::cartella_bin() + "/amiga-avvio-prova", {}, ambiente);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 0) << r.err;
        EXPECT_EQ(r.out, "fine partita (vinta) al quadro 20\n");
        EXPECT_NE(r.err.find("[uscita] exit al quadro 170,"), std::string::npos) << r.err;
        const size_t riga = r.err.find(c.riga);
        EXPECT_TRUE(riga == 0 || (riga != std::string::npos && r.err[riga - 1] == '\n')) << r.err;
        EXPECT_EQ(r.err.find("[video]", riga + 1), std::string::npos) << "said once: " << r.err;
    }
}

// A copy of the program that expects the synthetic game, alone in a fresh
// folder (its settings and install land beside it). Each case checks the
// copy with an ASSERT of its own: a constructor cannot stop the case, and
// a run of no program only buries the cause under failures that follow.
struct Programma {
    prova::CartellaTemporanea cartella;
    std::string eseguibile = prova::copia_eseguibile("grandbrume-prova", cartella.percorso());
};

// The game in its window after a command-line install: the synthetic game
// installed headless from its archive by the program that expects it, then
// started with --senza-launcher and a display. The settings name no
// archive, so the page cannot install again: the install line the command
// line wrote is what lets the game start. Then the game's window opens,
// the presentation runs on it, and the game's value ends the run.
TEST(AvvioFinestra, TheGameRunsInItsWindowAfterACommandLineInstall) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    struct Caso {
        const char *opzione;
        bool modifiche_accanto;
    };
    for (const Caso &c : {Caso{"--installa", true}, Caso{"--installa-originale", false}}) {
        SCOPED_TRACE(c.opzione);
        Programma p;
        ASSERT_FALSE(p.eseguibile.empty());
        if (c.modifiche_accanto) {
            ASSERT_TRUE(prova::scrivi_file(p.cartella.file("qz_modifiche.bin"), "QZMOD1\nF"));
        }
        prova::Esito r = corri(p.eseguibile, {c.opzione, AMIGA_ARCHIVIO_SINTETICO},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"AMIGA_QUADRI", "10"}});
        ASSERT_EQ(r.uscita, 0) << r.err;
        const std::string riga = prova::leggi_file(p.cartella.file("install/installato.txt"));
        ASSERT_EQ(riga.rfind("pacchetto ", 0), 0u) << riga;

        r = corri(p.eseguibile, {"--senza-launcher"}, {});
        ASSERT_FALSE(r.scaduto) << r.err;
        EXPECT_EQ(r.uscita, 0) << r.err;
        EXPECT_NE(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("il programma e' finito (D0=77)\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[video]"), std::string::npos) << r.err;
        EXPECT_EQ(prova::leggi_file(p.cartella.file("install/installato.txt")), riga)
            << "the page installed again";
    }
}

// The launcher's choices are kept when the player leaves without PLAY:
// by QUIT (the script's end) or by closing the window (the frame limit
// does what a close does). Italian and the chosen archive are in the
// settings file afterwards, the game did not start, and a quit is no
// failure.
TEST(AvvioFinestra, QuittingTheLauncherKeepsItsSettings) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    const std::string scelte = std::string("lang:5;rom:") + AMIGA_ARCHIVIO_SINTETICO;
    struct Caso {
        const char *nome;
        std::vector<std::pair<std::string, std::string>> ambiente;
    };
    const Caso casi[] = {
        {"quit", {{"RUR_SCRIPT", scelte + ";wait:5;quit"}}},
        {"window closed", {{"RUR_SCRIPT", scelte + ";wait:100000"}, {"RUR_SMOKE_FRAMES", "20"}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Programma p;
        ASSERT_FALSE(p.eseguibile.empty());
        const prova::Esito r = corri(p.eseguibile, {}, c.ambiente);
        ASSERT_FALSE(r.scaduto) << r.err;
        EXPECT_EQ(r.uscita, 0) << r.err;
        EXPECT_EQ(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
        EXPECT_FALSE(prova::esiste(p.cartella.file("install")));
        const std::string impostazioni = prova::leggi_file(p.cartella.file("impostazioni.ini"));
        EXPECT_NE(impostazioni.find("\nlingua=5\n"), std::string::npos) << impostazioni;
        EXPECT_NE(impostazioni.find(std::string("\npacchetto=") + AMIGA_ARCHIVIO_SINTETICO + "\n"),
                  std::string::npos)
            << impostazioni;
    }
}

// The launcher page's PLAY, clicked by the launcher's script: the archive
// chosen by the script is verified against the synthetic game's values, the
// page installs it and writes the settings, and the game starts. PLAY's
// centre follows the footer's layout in the launcher's default 1,100 by 880
// window: the button is 210 by 46 at the right edge of the content, its
// row centred in the 92-unit footer under its 1.5-unit rule, inside the
// theme's 24-unit window padding.
TEST(AvvioFinestra, PlayOnTheLauncherPageInstallsAndStartsTheGame) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    Programma p;
    ASSERT_FALSE(p.eseguibile.empty());
    ASSERT_TRUE(prova::scrivi_file(p.cartella.file("qz_modifiche.bin"), "QZMOD1\nF"));

    constexpr float LARGHEZZA = 1100, ALTEZZA = 880, MARGINE = 24, PIEDE = 92;
    const int x = int(LARGHEZZA - MARGINE - 210 * 0.5f);
    const int y = int(ALTEZZA - MARGINE - PIEDE + 1.5f + (PIEDE - 1.5f - 46) * 0.5f + 23);
    const std::string copione = std::string("rom:") + AMIGA_ARCHIVIO_SINTETICO +
                                ";wait:5;click:" + std::to_string(x) + "," + std::to_string(y) +
                                ";wait:300";
    const prova::Esito r = corri(p.eseguibile, {}, {{"RUR_SCRIPT", copione}});
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("gioco sintetico avviato"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=77)\n"), std::string::npos) << r.err;
    EXPECT_EQ(prova::leggi_file(p.cartella.file("install/installato.txt")).rfind("pacchetto ", 0),
              0u);
    const std::string impostazioni = prova::leggi_file(p.cartella.file("impostazioni.ini"));
    EXPECT_NE(impostazioni.find(std::string("\npacchetto=") + AMIGA_ARCHIVIO_SINTETICO + "\n"),
              std::string::npos)
        << impostazioni;
    // The desktop of the private server is 1,200 lines: automatic scale 4.
    EXPECT_EQ(impostazioni.rfind("scala=4\n", 0), 0u) << impostazioni;
}

} // namespace
