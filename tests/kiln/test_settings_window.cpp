// The settings view in the real window on a private Xvfb, over the game's
// host description: a scripted run shows the video and audio cards, a
// scripted click on the screen-model button changes the setting, and the
// language switch redraws the page in Italian.
#include <gtest/gtest.h>
#include <unistd.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "launcher_debug.h"
#include "launcher_i18n.h"
#include "launcher_imgui.h"
#include "launcher_model.h"
#include "launcher_platform.h"
#include "launcher_theme.h"
#include "launcher_ui.h"
#include "recomp_launcher_c.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/game_page_config.h"

namespace {

// Cleared before and after each test, so that neither the caller's environment nor an earlier test
// steers the window.
const char *const kVariables[] = {"RUR_SMOKE_FRAMES", "RUR_SCRIPT", "RUR_TEST_HIDDEN",
                                  "RUR_NAV_ALWAYS", "RUR_FORCE_SCALE"};

// What the pages asked ui_text for, and where the pen stood the last time
// each text was asked.
struct Asked {
    std::string english, shown;
    ImVec2 at;
};
std::vector<Asked> g_asked;
// Copies both texts, taking null as empty, and reads the pen position during the call, since it
// moves on as the page is drawn. The recorder is a plain function, so the list it fills is a
// global.
void note(const char *english, const char *shown) {
    g_asked.push_back({english ? english : "", shown ? shown : "", ImGui::GetCursorScreenPos()});
}
// Searches from the end because the pages ask for the same text again on later frames, and the
// newest entry has the current translation and position. The pointer leads into g_asked and is
// lost when the list grows or is cleared.
const Asked *last(const std::string &english) {
    for (auto it = g_asked.rbegin(); it != g_asked.rend(); ++it)
        if (it->english == english) return &*it;
    return nullptr;
}

class SettingsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *v : kVariables)
            unsetenv(v);
        setenv("RUR_TEST_HIDDEN", "1", 1);
        launcher_debug_reset();
        launcher_frontend_reset();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        before_ = buf;
        ASSERT_EQ(chdir(dir_.percorso().c_str()), 0);
        exe_dir_ = dir_.percorso() + "/";
        launcher_model_set_exe_dir_override(exe_dir_.c_str());
        game_page_config_build(&config_, &defaults_);
        settings_ = defaults_;
        theme_ = launcher_theme_by_name(config_.console_id);
        g_asked.clear();
        ui_text_set_recorder(note);
    }
    void TearDown() override {
        // The recorder comes off first, so nothing is noted during the teardown. The current
        // folder is restored here, before dir_ is destroyed with the fixture.
        ui_text_set_recorder(nullptr);
        launcher_platform_close(&p_);
        for (const char *v : kVariables)
            unsetenv(v);
        launcher_debug_reset();
        launcher_frontend_reset();
        launcher_model_set_exe_dir_override(nullptr);
        launcher_i18n_set_language("");
        launcher_i18n_set_host_table(nullptr, nullptr);
        EXPECT_EQ(chdir(before_.c_str()), 0);
    }
    // Plays one script from opening the window to closing it. The debug driver is reset each time,
    // so a second run in the same test starts its own script. The commit copies the model's
    // settings back into settings_, where the tests read the result and where the next run starts.
    int32_t run(const std::string &script) {
        setenv("RUR_SCRIPT", script.c_str(), 1);
        launcher_debug_reset();
        launcher_model_init(model_.get(), &settings_, &config_, nullptr);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(launcher_platform_open(&p_, "Prova", 900, 640)) << SDL_GetError();
        const int32_t r = launcher_backend_run(&p_, model_.get(), &theme_);
        launcher_platform_close(&p_);
        launcher_model_commit(model_.get(), &settings_);
        return r;
    }
    struct Image {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
    };
    static Image load(const std::string &path) {
        Image img;
        int n = 0;
        // Asks for three channels whatever the file holds; n only receives the file's own count. A
        // failed load leaves rgb empty.
        if (stbi_uc *data = stbi_load(path.c_str(), &img.w, &img.h, &n, 3)) {
            img.rgb.assign(data, data + size_t(img.w) * img.h * 3);
            stbi_image_free(data);
        }
        return img;
    }
    // A pixel counts once, at its first channel that differs by more than 8. Pictures of different
    // byte sizes, or empty ones, return 1.0, which also keeps the division from a zero count. At
    // 900x640, a share of 0.001 is 576 pixels.
    static double changed(const Image &a, const Image &b) {
        if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
        size_t n = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 8) {
                    ++n;
                    break;
                }
        return double(n) / double(a.rgb.size() / 3);
    }

    prova::CartellaTemporanea dir_;
    std::string before_, exe_dir_;
    LauncherPlatform p_{};
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings settings_{}, defaults_{};
    LauncherTheme theme_{};
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
};

// The game gives its own reset tool; this one only answers.
int reset_tool(const char *, char *message, int size) {
    snprintf(message, static_cast<size_t>(size), "%s", "All settings restored to their defaults.");
    return 1;
}

TEST_F(SettingsWindow, ScriptedRunThroughTheSettingsView) {
    // The tool must be in place before run, which hands config_ to the model.
    config_.tool = reset_tool;
    // The waits give the page frames to redraw before each picture, and the relative names land in
    // the temporary folder that SetUp made current.
    ASSERT_EQ(run("view:settings;wait:3;shot:en.png;lang:5;wait:3;shot:it.png;quit"),
              LAUNCHER_ACTION_QUIT);
    // Both cards were drawn with the game's rows.
    for (const char *row : {"DISPLAY", "Window scale", "Screen model", "AUDIO", "Volume",
                            "Language", "Reset all settings"})
        EXPECT_NE(last(row), nullptr) << row;
    EXPECT_EQ(last("Shader"), nullptr);
    // The latest request comes after the language switch, so the Italian text is expected.
    EXPECT_EQ(last("Scaling filter")->shown, "Filtro di scala");
    const Image en = load("en.png"), it = load("it.png");
    ASSERT_FALSE(en.rgb.empty());
    // run has already closed the window, so this relies on the drawable size staying in p_ after
    // the close.
    EXPECT_EQ(en.w, p_.drawable_width);
    EXPECT_EQ(en.h, p_.drawable_height);
    EXPECT_GT(changed(en, it), 0.001) << "the Italian page looks like the English one";
    EXPECT_EQ(settings_.ui_language, 5);
}

TEST_F(SettingsWindow, AScriptedClickCyclesTheScreenModel) {
    // A first run finds the button: its caption is drawn where it starts.
    ASSERT_EQ(run("view:settings;wait:3;quit"), LAUNCHER_ACTION_QUIT);
    const Asked *caption = last("Sharp");
    ASSERT_NE(caption, nullptr);
    // The caption's position is where the button starts; the offset moves the click inside it. The
    // point is copied now because clearing g_asked below invalidates caption.
    const ImVec2 at(caption->at.x + 110, caption->at.y + 15);
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, 640);
    // The first run must leave the model at 0, so that a single click accounts for the 1 expected
    // below.
    ASSERT_EQ(settings_.screen_kind, 0);
    char script[128];
    snprintf(script, sizeof script, "view:settings;wait:3;click:%.0f,%.0f;wait:3;quit", at.x, at.y);
    // Without the clear, the last check could be met by a text from the first run.
    g_asked.clear();
    ASSERT_EQ(run(script), LAUNCHER_ACTION_QUIT);
    EXPECT_EQ(settings_.screen_kind, 1);
    EXPECT_NE(last("Commodore 1084S"), nullptr);
}

} // namespace
