// The launch entry in a real window (private Xvfb) with the game page's
// records: the player's choices come back through the launcher's model
// into the game's settings, and an exception from the front-end ends the
// run as a quit, with the window closed, instead of reaching the game.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "game/amiga_impostazioni.h"
#include "game/qz_launcher.h"
#include "launcher_model.h"
#include "recomp_launcher_c.h"
#include "tests/common/prova_processo.h"

namespace {

class GamePageEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *v : {"RUR_SCRIPT", "KILNUI_PICKER_SELFTEST", "RECOMP_NETPLAY_LAUNCH"})
            unsetenv(v);
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        prima_ = buf;
        ASSERT_EQ(chdir(dir_.percorso().c_str()), 0);
        amiga_impostazioni_predefinite(&imp_);
        imp_.lingua = 2;
        snprintf(imp_.pacchetto, sizeof imp_.pacchetto, "%s", "GrandBrumeAGAr6.lha");
        qz_correnti_da_impostazioni(&imp_, qz_scala_automatica(1080), &correnti_);
        qz_predefinite_launcher(qz_scala_automatica(1080), &predefinite_);
        qz_descrivi_gioco(&config_, &predefinite_, QZ_NON_INSTALLATO);
        strcpy(scelto_, "untouched");
    }
    void TearDown() override {
        launcher_entry_set_backend(nullptr);
        EXPECT_EQ(chdir(prima_.c_str()), 0);
    }
    int32_t run() {
        return recomp_launcher_run_window(config_.title, &correnti_, &config_, ".", imp_.pacchetto,
                                          scelto_, sizeof scelto_);
    }
    prova::CartellaTemporanea dir_;
    std::string prima_;
    amiga_impostazioni imp_;
    RecompLauncherCSettings correnti_;
    RecompLauncherCSettings predefinite_;
    RecompLauncherCConfig config_;
    char scelto_[600];
};

// The player asks for more than the largest scale, moves to Italian,
// fills the window and presses PLAY.
int32_t choose_and_play(LauncherPlatform *, LauncherModel *m, const LauncherTheme *) {
    launcher_model_set_scale(m, 12);
    while (m->settings.ui_language != 5)
        launcher_model_cycle_language(m);
    m->settings.aspect = 5;
    m->settings.volume = 55;
    m->exit_request = LAUNCHER_ACTION_PLAY;
    return m->exit_request;
}

TEST_F(GamePageEntry, ChoicesComeBackIntoTheGamesSettings) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    EXPECT_EQ(correnti_.window_scale, 3) << "automatic scale of a 1,080-line desktop";
    launcher_entry_set_backend(choose_and_play);
    ASSERT_EQ(run(), 0);
    EXPECT_STREQ(scelto_, "GrandBrumeAGAr6.lha");
    qz_impostazioni_da_launcher(&correnti_, &imp_);
    EXPECT_EQ(imp_.scala, 8);
    EXPECT_EQ(imp_.lingua, 5);
    EXPECT_EQ(imp_.aspetto, 5);
    EXPECT_EQ(imp_.volume, 55);
    EXPECT_EQ(imp_.scala_intera, 1);
    // The game keeps no launcher files of its own.
    EXPECT_FALSE(prova::esiste("config.ini"));
    EXPECT_FALSE(prova::esiste("launcher-window.ini"));
}

int32_t throw_standard(LauncherPlatform *, LauncherModel *, const LauncherTheme *) {
    throw std::runtime_error("the front-end broke");
}

int32_t throw_other(LauncherPlatform *, LauncherModel *, const LauncherTheme *) {
    throw 42;
}

TEST_F(GamePageEntry, AnExceptionEndsTheRunAsAQuit) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    const struct {
        LauncherBackendFn backend;
        const char *messaggio;
    } casi[] = {
        {throw_standard, "launcher: the front-end broke\n"},
        {throw_other, "launcher: an unknown exception ended the run\n"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio);
        strcpy(scelto_, "untouched");
        launcher_entry_set_backend(c.backend);
        testing::internal::CaptureStderr();
        const int32_t esito = run();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(esito, 1);
        EXPECT_NE(err.find(c.messaggio), std::string::npos) << err;
        EXPECT_STREQ(scelto_, "");
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window and SDL are let go";
        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    }
    // The next run opens its window as usual.
    launcher_entry_set_backend(choose_and_play);
    EXPECT_EQ(run(), 0);
}

} // namespace
