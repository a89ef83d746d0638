// The front-end's whole frame loop in the real window on a private Xvfb,
// over the game's own host description: a frame limit ends the run with
// the action the host expects, a script's shots see the pages change when
// a package is chosen, and a background job started with the setup wizard
// closed still runs to its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/ui/launcher_window_fixture.h"

namespace {

class FrontendWindow : public LauncherWindowTest {
  protected:
    int32_t run(const char *game, int width = 900, int height = 640) {
        return run_window(nullptr, game, width, height);
    }
};

// The limit allows exactly that many frames: a script that would shoot in
// every frame leaves three pictures, not four.
TEST_F(FrontendWindow, FrameLimitEndsTheRun) {
    for (int in_game : {0, 1}) {
        SCOPED_TRACE(in_game);
        config_.in_game = in_game;
        setenv("RUR_SMOKE_FRAMES", "3", 1);
        setenv("RUR_SCRIPT", "shot:f1.png;shot:f2.png;shot:f3.png;shot:f4.png;shot:f5.png", 1);
        const int32_t expected = in_game ? LAUNCHER_ACTION_PLAY : LAUNCHER_ACTION_QUIT;
        EXPECT_EQ(run(nullptr), expected);
        EXPECT_EQ(model_->exit_request, expected);
        EXPECT_EQ(p_.window, nullptr);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(access(("f" + std::to_string(i) + ".png").c_str(), F_OK), 0) << i;
        EXPECT_NE(access("f4.png", F_OK), 0);
        for (int i = 1; i <= 5; ++i)
            unlink(("f" + std::to_string(i) + ".png").c_str());
        launcher_debug_reset();
    }
    // A limit of 0 is no limit: the script's end quits instead.
    config_.in_game = 0;
    setenv("RUR_SMOKE_FRAMES", "0", 1);
    setenv("RUR_SCRIPT", "wait:4;shot:late.png", 1);
    EXPECT_EQ(run(nullptr), LAUNCHER_ACTION_QUIT);
    EXPECT_EQ(access("late.png", F_OK), 0);
}

TEST_F(FrontendWindow, ShotsSeeThePackageAndTheView) {
    write_verified("good.lha");
    setenv("RUR_SCRIPT",
           "wait:3;shot:before.png;rom:good.lha;wait:3;shot:after.png;view:settings;wait:3;"
           "shot:settings.png;quit",
           1);
    EXPECT_EQ(run(nullptr), LAUNCHER_ACTION_QUIT);
    EXPECT_TRUE(model_->rom_selected);
    EXPECT_TRUE(launcher_model_can_launch(model_.get()));
    EXPECT_EQ(model_->view, LAUNCHER_VIEW_SETTINGS);
    const Image before = load("before.png"), after = load("after.png"),
                settings = load("settings.png");
    ASSERT_FALSE(before.rgb.empty());
    ASSERT_FALSE(after.rgb.empty());
    ASSERT_FALSE(settings.rgb.empty());
    // Shots are of the drawable, whatever the display scale.
    EXPECT_EQ(before.w, p_.drawable_width);
    EXPECT_EQ(before.h, p_.drawable_height);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    // The page is drawn, not just cleared: the picture is not one colour.
    EXPECT_GT(changed(before, Image{before.w, before.h,
                                    std::vector<uint8_t>(before.rgb.size(), before.rgb[0])}),
              0.01);
    EXPECT_GT(changed(before, after), 0.001) << "choosing the package changed nothing";
    EXPECT_GT(changed(after, settings), 0.01) << "the settings page looks like the dashboard";
}

// A dropped package is taken when the host accepts drops (the game does)
// and ignored otherwise; a pad button arms pad navigation.
TEST_F(FrontendWindow, DroppedFilesAndPadButtons) {
    write_verified("good.lha");
    for (int accepts : {1, 0}) {
        SCOPED_TRACE(accepts);
        config_.accepts_drop = accepts;
        launcher_frontend_reset();
        unlink("rom.cfg");
        launcher_model_init(model_.get(), nullptr, &config_, nullptr);
        ASSERT_FALSE(model_->rom_selected);
        launcher_model_set_view(model_.get(), LAUNCHER_VIEW_SETTINGS);
        ASSERT_TRUE(launcher_platform_open(&p_, "Drop", 800, 600));
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        drop.drop.file = SDL_strdup("good.lha");
        drop.drop.windowID = SDL_GetWindowID(p_.window);
        ASSERT_EQ(SDL_PushEvent(&drop), 1);
        SDL_Event pad{};
        pad.type = SDL_CONTROLLERBUTTONDOWN;
        pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
        pad.cbutton.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&pad), 1);
        setenv("RUR_SMOKE_FRAMES", "3", 1);
        EXPECT_EQ(launcher_backend_run(&p_, model_.get(), &theme_), LAUNCHER_ACTION_QUIT);
        launcher_platform_close(&p_);
        EXPECT_EQ(model_->rom_selected, accepts != 0);
        EXPECT_EQ(model_->view, accepts ? LAUNCHER_VIEW_DASHBOARD : LAUNCHER_VIEW_SETTINGS);
        if (accepts) {
            EXPECT_TRUE(launcher_model_can_launch(model_.get()));
        }
        EXPECT_TRUE(s_pad_nav_armed);
    }
}

// A scripted click at PLAY's centre, found from the window size and the
// footer's layout (92 high at the bottom of the host window, its 46-high
// row centred under a 1.5 rule, PLAY 210 wide at the right edge), plays.
TEST_F(FrontendWindow, AScriptedClickOnPlayPlays) {
    write_verified("good.lha");
    const int w = 900, h = 640;
    const float pad = theme_.window_pad;
    const float footer_top = h - pad - 92.0f + theme_.pad_y;
    const float x = w - pad - 105.0f;
    const float y = footer_top + 1.5f + ((92.0f - 1.5f) - 46.0f) * 0.5f + 23.0f;
    char script[128];
    snprintf(script, sizeof script, "wait:3;click:%.0f,%.0f;wait:5;quit", x, y);
    setenv("RUR_SCRIPT", script, 1);
    EXPECT_EQ(run("good.lha", w, h), LAUNCHER_ACTION_PLAY);
    // Without a package PLAY is disabled and the script's end quits.
    launcher_debug_reset();
    setenv("RUR_SCRIPT", script, 1);
    unlink("rom.cfg");
    EXPECT_EQ(run(nullptr, w, h), LAUNCHER_ACTION_QUIT);
}

// A mod provider whose commit runs in the background and waits on a latch.
struct Latch {
    std::atomic<bool> open{false};
    std::atomic<int> commits{0};
};
Latch g_latch;
int blocking_commit(void *, const char *) {
    ++g_latch.commits;
    while (!g_latch.open)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
int needs_commit(void *, const char *) {
    return 0;
}
uint64_t fixed_revision(void *) {
    return 7;
}
std::set<std::string> g_texts;
void note_text(const char *english, const char *) {
    g_texts.insert(english);
}

class FrontendCommit : public FrontendWindow {
  protected:
    void SetUp() override {
        FrontendWindow::SetUp();
        g_latch.open = false;
        g_latch.commits = 0;
        g_texts.clear();
        provider_.commit = blocking_commit;
        provider_.background_commit = 1;
        provider_.request_preparation = needs_commit;
        provider_.revision = fixed_revision;
        ui_text_set_recorder(note_text);
        write_verified("good.lha");
    }
    void TearDown() override {
        ui_text_set_recorder(nullptr);
        g_latch.open = true;
        FrontendWindow::TearDown();
    }
    int32_t run_with_provider(int w = 900, int h = 640) {
        launcher_model_init(model_.get(), nullptr, &config_, "good.lha");
        model_->mod_provider = &provider_;
        EXPECT_TRUE(launcher_platform_open(&p_, "Mod", w, h)) << SDL_GetError();
        const int32_t r = launcher_backend_run(&p_, model_.get(), &theme_);
        launcher_platform_close(&p_);
        return r;
    }
    RecompLauncherCModProvider provider_{};
};

// Closing the window while the background commit runs keeps the progress
// window up until the job ends; then the run quits.
TEST_F(FrontendCommit, ClosingWhilePreparingWaitsForTheJob) {
    setenv("RUR_SMOKE_FRAMES", "3000", 1); // a bound, should the loop never end
    std::atomic<bool> open_at_return{false};
    std::thread closer([] {
        for (int i = 0; i < 5000 && g_latch.commits == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_latch.open = true;
    });
    const int32_t r = run_with_provider();
    open_at_return = g_latch.open.load();
    closer.join();
    EXPECT_EQ(r, LAUNCHER_ACTION_QUIT);
    EXPECT_TRUE(open_at_return) << "the loop ended while the commit still ran";
    EXPECT_EQ(g_latch.commits, 1);
    EXPECT_TRUE(g_texts.count("Preparing your game..."));
    EXPECT_TRUE(g_texts.count("Closing when preparation finishes."));
    EXPECT_STREQ(model_->mods_message, "");
}

// PLAY with a provider that must commit: the job runs, then the game plays.
TEST_F(FrontendCommit, PlayCommitsInTheBackgroundThenPlays) {
    g_latch.open = true;
    const int w = 900, h = 640;
    const float pad = theme_.window_pad;
    const float x = w - pad - 105.0f;
    const float y = h - pad - 92.0f + theme_.pad_y + 1.5f + ((92.0f - 1.5f) - 46.0f) * 0.5f + 23.0f;
    char script[128];
    // The first frames' background preparation commits once; the click then
    // commits again before the game starts.
    snprintf(script, sizeof script, "wait:20;click:%.0f,%.0f;wait:40;quit", x, y);
    setenv("RUR_SCRIPT", script, 1);
    EXPECT_EQ(run_with_provider(w, h), LAUNCHER_ACTION_PLAY);
    EXPECT_EQ(g_latch.commits, 2);
    EXPECT_STREQ(model_->mods_message, "");
}

// Closing over a running game resumes it, after the provider's commit at
// once (no background preparation runs in game).
TEST_F(FrontendCommit, ClosingOverARunningGameCommitsAndResumes) {
    g_latch.open = true;
    config_.in_game = 1;
    setenv("RUR_SMOKE_FRAMES", "3", 1);
    EXPECT_EQ(run_with_provider(), LAUNCHER_ACTION_PLAY);
    EXPECT_EQ(g_latch.commits, 1);
}

// The wizard is closed and never opens, yet the job the model
// started (as a BIOS preparation from the play prompt would be) ends and
// lets PLAY go again.
int g_prepare_calls = 0;
int quick_prepare(const char *input, char *output, int output_size, char *message, int message_size,
                  RecompLauncherCProgressFn, void *) {
    ++g_prepare_calls;
    snprintf(output, size_t(output_size), "%s", input);
    snprintf(message, size_t(message_size), "%s", "ready");
    return 1;
}

TEST_F(FrontendWindow, ABackgroundJobEndsWithTheWizardClosed) {
    g_prepare_calls = 0;
    write_verified("good.lha");
    launcher_model_init(model_.get(), nullptr, &config_, "good.lha");
    // The game's host has no setup of its own; the job is the model's all
    // the same.
    model_->host.disc_prepare = quick_prepare;
    launcher_model_start_prepare_disc(model_.get(), "good.lha");
    ASSERT_TRUE(model_->job_running);
    ASSERT_FALSE(model_->setup_open);
    EXPECT_FALSE(launcher_model_can_launch(model_.get()));
    // Give the worker time to be done well inside the run's frames.
    for (int i = 0; i < 2000 && launcher_model_job_worker_busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(launcher_platform_open(&p_, "Lavoro", 800, 600));
    setenv("RUR_SMOKE_FRAMES", "10", 1);
    EXPECT_EQ(launcher_backend_run(&p_, model_.get(), &theme_), LAUNCHER_ACTION_QUIT);
    EXPECT_EQ(g_prepare_calls, 1);
    EXPECT_FALSE(model_->job_running);
    EXPECT_FALSE(model_->setup_open);
    EXPECT_TRUE(launcher_model_can_launch(model_.get()));
}

} // namespace
