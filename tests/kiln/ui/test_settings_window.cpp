// The settings view in the real window on a private Xvfb, over the game's
// host description: a scripted run shows the video and audio cards, a
// scripted click on the screen-model button changes the setting, and the
// language switch redraws the page in Italian.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "launcher_i18n.h"
#include "launcher_ui.h"
#include "tests/kiln/ui/launcher_window_fixture.h"
#include "tests/kiln/ui/row_log.h"

namespace {

class SettingsWindow : public LauncherWindowTest {
  protected:
    void SetUp() override {
        LauncherWindowTest::SetUp();
        settings_ = defaults_;
        log_ = std::make_unique<RowLog>();
    }
    void TearDown() override {
        log_.reset();
        launcher_i18n_set_language("");
        launcher_i18n_set_host_table(nullptr, nullptr);
        LauncherWindowTest::TearDown();
    }
    // A scripted run over the settings, which take the player's choices.
    int32_t run(const std::string &script) {
        setenv("RUR_SCRIPT", script.c_str(), 1);
        launcher_debug_reset();
        const int32_t r = run_window(&settings_, nullptr);
        launcher_model_commit(model_.get(), &settings_);
        return r;
    }
    // What the pages asked ui_text for, and where the pen stood the last
    // time each text was asked.
    const RowText *last(const std::string &english) const { return log_->find(english); }
    RecompLauncherCSettings settings_{};
    std::unique_ptr<RowLog> log_;
};

// The game gives its own reset tool; this one only answers.
int reset_tool(const char *, char *message, int size) {
    snprintf(message, static_cast<size_t>(size), "%s", "All settings restored to their defaults.");
    return 1;
}

TEST_F(SettingsWindow, ScriptedRunThroughTheSettingsView) {
    config_.tool = reset_tool;
    ASSERT_EQ(run("view:settings;wait:3;shot:en.png;lang:5;wait:3;shot:it.png;quit"),
              LAUNCHER_ACTION_QUIT);
    // Both cards were drawn with the game's rows.
    for (const char *row : {"DISPLAY", "Window scale", "Screen model", "AUDIO", "Volume",
                            "Language", "Reset all settings"})
        EXPECT_NE(last(row), nullptr) << row;
    EXPECT_EQ(last("Shader"), nullptr);
    EXPECT_EQ(last("Scaling filter")->shown, "Filtro di scala");
    const Image en = load("en.png"), it = load("it.png");
    ASSERT_FALSE(en.rgb.empty());
    EXPECT_EQ(en.w, p_.drawable_width);
    EXPECT_EQ(en.h, p_.drawable_height);
    EXPECT_GT(changed(en, it), 0.001) << "the Italian page looks like the English one";
    EXPECT_EQ(settings_.ui_language, 5);
}

TEST_F(SettingsWindow, AScriptedClickCyclesTheScreenModel) {
    // A first run finds the button: its caption is drawn where it starts.
    ASSERT_EQ(run("view:settings;wait:3;quit"), LAUNCHER_ACTION_QUIT);
    const RowText *caption = last("Sharp");
    ASSERT_NE(caption, nullptr);
    const ImVec2 at(caption->at.x + 110, caption->at.y + 15);
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, 640);
    ASSERT_EQ(settings_.screen_kind, 0);
    char script[128];
    snprintf(script, sizeof script, "view:settings;wait:3;click:%.0f,%.0f;wait:3;quit", at.x, at.y);
    log_->clear();
    ASSERT_EQ(run(script), LAUNCHER_ACTION_QUIT);
    EXPECT_EQ(settings_.screen_kind, 1);
    EXPECT_NE(last("Commodore 1084S"), nullptr);
}

} // namespace
