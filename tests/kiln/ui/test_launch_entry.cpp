// The launch entry's pieces that need no window: the script step with a
// model, "launcher-window.ini", the online-match hand-off and its status
// file, and the picker self-test that returns before any window.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_debug.h"
#include "recomp_launcher_c.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// Drives the script a frame at a time: script() loads the commands, and each launcher_debug_step
// call applies at most one of them to the model. The script's position lives outside the model,
// which is why it is reset before and after each test.
class ScriptStep : public ModelFolder {
  protected:
    // The base SetUp runs first because launcher_model_init needs m, which this class does not
    // create. The count of 3 must match the two arrays, as it sets the last index "lang:" can
    // reach.
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_debug_reset();
        config_.language_names = langs_;
        config_.language_codes = codes_;
        config_.language_count = 3;
        launcher_model_init(m, nullptr, &config_, "game.bin");
    }
    // The variable goes before the base cleanup, so a script left in the environment cannot drive
    // a later test.
    void TearDown() override {
        unsetenv("RUR_SCRIPT");
        launcher_debug_reset();
        ModelFolder::TearDown();
    }
    // The order matters: the reset drops the previous script, so a test may call this twice, and
    // the variable must be set before launcher_debug_init picks it up.
    static void script(const char *testo) {
        launcher_debug_reset();
        setenv("RUR_SCRIPT", testo, 1);
        launcher_debug_init();
    }
    // Steps until the script reports its end, at most limit frames.
    int run(int limit) {
        // Returns the frame, counted from 1, on which the step reported the end, or -1 if limit
        // frames pass without it. Tests that only want to advance ignore the result.
        for (int i = 1; i <= limit; ++i)
            if (launcher_debug_step(nullptr, m)) return i;
        return -1;
    }
    // Members and not locals, because config_ keeps pointers to these arrays and the model goes on
    // using them after SetUp.
    const char *const langs_[3] = {"English", "Italiano", "Deutsch"};
    const char *const codes_[3] = {"en", "it", "de"};
    RecompLauncherCConfig config_{};
};

TEST_F(ScriptStep, AppliesModelCommandsAndQuits) {
    script("view:settings;player:12;page:4;lang:1");
    // Four frames for four commands. The end is not reported with the last command but on the
    // frame after it, so exit_request is still NONE here.
    run(4);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_SETTINGS);
    // "player:12" is beyond the range and is held at 7, the highest index.
    EXPECT_EQ(m->config_player, 7);
    EXPECT_EQ(m->manual_section, 4);
    EXPECT_EQ(m->settings.ui_language, 1);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    // Past the last command the step reports the end and asks to quit.
    EXPECT_TRUE(launcher_debug_step(nullptr, m));
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_QUIT);
}

// "capbtn:" and "caphk:" start the binding and hotkey captures.
TEST_F(ScriptStep, CaptureCommandsStartTheCaptures) {
    script("capbtn:3;caphk:5");
    // One frame per command: the binding capture is already running before "caphk:5" is read on
    // the next frame.
    run(1);
    EXPECT_TRUE(m->capture_active);
    EXPECT_EQ(m->capture_slot, 3);
    run(1);
    EXPECT_TRUE(m->hk_capturing);
    EXPECT_EQ(m->hk_index, 5);
}

TEST_F(ScriptStep, ClampsAndIgnoresWhatItCannotApply) {
    script("lang:9;player:-2;view:foo;view:netplay;quit");
    // Set by hand so that the "view:netplay" step can be seen to clear it.
    m->lobby_list_loaded = true;
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->settings.ui_language, 2); // beyond the list: the last
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->config_player, 0);
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD); // an unknown name does nothing
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
    EXPECT_FALSE(m->lobby_list_loaded); // the online page fetches its list again
    // Unlike running off the end of the script, "quit" reports the end on its own frame.
    EXPECT_TRUE(launcher_debug_step(nullptr, m));
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_QUIT);
}

TEST_F(ScriptStep, LanguageWithoutAListIsConsumed) {
    RecompLauncherCConfig plain{};
    launcher_model_init(m, nullptr, &plain, "game.bin");
    m->settings.ui_language = 0;
    script("lang:-5;lang:2;quit");
    // A command that cannot be applied still takes its frame: two for the "lang:" commands, then
    // "quit" on the third. If they were retried instead, run would give -1.
    EXPECT_EQ(run(5), 3);
    EXPECT_EQ(m->settings.ui_language, 0);
    script("lang:-5;quit");
    launcher_model_init(m, nullptr, &config_, "game.bin");
    // Starts away from 0, so that ending at 0 shows the negative index was applied and not
    // ignored.
    m->settings.ui_language = 2;
    launcher_debug_step(nullptr, m);
    EXPECT_EQ(m->settings.ui_language, 0); // negative: the first
}

TEST_F(ScriptStep, NothingRunsOnceAnActionIsSet) {
    script("view:settings;quit");
    // An action already chosen takes precedence: the step returns false, leaves PLAY in place and
    // does not consume its command.
    m->exit_request = LAUNCHER_ACTION_PLAY;
    EXPECT_FALSE(launcher_debug_step(nullptr, m));
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
    m->exit_request = LAUNCHER_ACTION_NONE;
    launcher_debug_step(nullptr, m); // the command was left for this frame
    EXPECT_EQ(m->view, LAUNCHER_VIEW_SETTINGS);
}

TEST_F(ScriptStep, RomCommandSelectsTheFile) {
    // The model was set up with game.bin, so the command must replace a path that is already
    // there.
    write_text("other.bin", "x");
    script("rom:other.bin;quit");
    launcher_debug_step(nullptr, m);
    EXPECT_STREQ(launcher_model_effective_rom_path(m), "other.bin");
}

// A dimension is a run of digits from 200 to 16384, both ends included, with nothing but white
// space after it. A sign, a leading blank or a trailing unit gives 0, which means refused and is
// itself out of range. "0800" reads as decimal 800, and the eleven-digit number is refused, not
// wrapped.
TEST(WindowSizeFile, DimensionValues) {
    struct Caso {
        const char *testo;
        int32_t atteso;
    } casi[] = {{"1300 ", 1300}, {"900\r\n", 900}, {"200", 200},  {"16384\t\n", 16384},
                {"199", 0},      {"16385", 0},     {"1300px", 0}, {" 1300", 0},
                {"", 0},         {"-500", 0},      {"+500", 0},   {"99999999999", 0},
                {"1300 x", 0},   {"0800", 800}};
    for (const Caso &c : casi)
        EXPECT_EQ(launcher_window_dimension(c.testo), c.atteso) << '"' << c.testo << '"';
    EXPECT_EQ(launcher_window_dimension(nullptr), 0);
}

// The file name after the last separator is replaced, and both "/" and "\" count: "a/b\c.ini" is
// cut after the backslash and "a\b/c.ini" after the slash. With no separator the bare name is the
// result.
TEST(WindowSizeFile, PathBesideTheHostIni) {
    char buf[64];
    ASSERT_EQ(launcher_window_size_path("cfg/game.ini", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "cfg/launcher-window.ini");
    ASSERT_EQ(launcher_window_size_path("a/b\\c.ini", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "a/b\\launcher-window.ini");
    ASSERT_EQ(launcher_window_size_path("a\\b/c.ini", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "a\\b/launcher-window.ini");
    ASSERT_EQ(launcher_window_size_path("game.ini", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "launcher-window.ini");
    // Room for the folder (4) and the name with its NUL (20), no less.
    EXPECT_EQ(launcher_window_size_path("cfg/game.ini", buf, 24), 1);
    EXPECT_EQ(launcher_window_size_path("cfg/game.ini", buf, 23), 0);
    // No host ini, or nowhere to write the path, gives 0, as a short buffer does.
    EXPECT_EQ(launcher_window_size_path(nullptr, buf, sizeof buf), 0);
    EXPECT_EQ(launcher_window_size_path("", buf, sizeof buf), 0);
    EXPECT_EQ(launcher_window_size_path("x.ini", nullptr, 64), 0);
}

class WindowSizeFiles : public ModelFolder {};

// Width and height are taken as a pair, so one bad or absent value leaves both at 1100 x 880. When
// a key repeats, the last line counts, even if it is bad: 500 followed by "abc" spoils the pair.
// Keys must match exactly, so "Logical_width" and the indented " logical_height" are passed over
// and 700 x 800 is taken.
TEST_F(WindowSizeFiles, LoadTakesBothValidValuesOnly) {
    struct Caso {
        const char *testo;
        int32_t w, h;
    } casi[] = {
        {"# c\nlogical_width=1300 \nlogical_height=900\r\n", 1300, 900},
        {"logical_width=1300px\nlogical_height=900\n", 1100, 880},
        {"logical_width=199\nlogical_height=900\n", 1100, 880},
        {"logical_width=1300\n", 1100, 880},
        {"logical_width=500\nlogical_height=600\nlogical_width=700\n", 700, 600},
        {"logical_width=500\nlogical_height=600\nlogical_width=abc\n", 1100, 880},
        {"Logical_width=500\n logical_height=600\nlogical_width=700\nlogical_height=800", 700, 800},
    };
    for (const Caso &c : casi) {
        write_text("launcher-window.ini", c.testo);
        int32_t w = 1100, h = 880;
        launcher_window_size_load("launcher-window.ini", &w, &h);
        EXPECT_EQ(w, c.w) << c.testo;
        EXPECT_EQ(h, c.h) << c.testo;
    }
    // A missing file leaves the caller's values alone, even ones that a file would not be allowed
    // to set.
    int32_t w = 1, h = 2;
    launcher_window_size_load("missing.ini", &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
}

TEST_F(WindowSizeFiles, SaveWritesTheExactTextInRangeOnly) {
    launcher_window_size_save("w.ini", 1300, 900);
    EXPECT_EQ(
        read_text("w.ini"),
        "# Launcher dimensions in logical UI units.\nlogical_width=1300\nlogical_height=900\n");
    int32_t w = 0, h = 0;
    launcher_window_size_load("w.ini", &w, &h);
    EXPECT_EQ(w, 1300);
    EXPECT_EQ(h, 900);
    // One dimension out of range is enough to write nothing: 199 is just below the lowest value
    // and 16385 just above the highest. These are the limits the loader applies, so a saved file
    // can be loaded back.
    for (auto [sw, sh] : {std::pair{199, 900}, {1300, 16385}, {0, 0}}) {
        launcher_window_size_save("x.ini", sw, sh);
        EXPECT_FALSE(exists("x.ini")) << sw << "x" << sh;
    }
    launcher_window_size_save("", 1300, 900); // no path, no file, no crash
}

// Clears the hand-off variable after each test; a pending hand-off would end a later run of the
// entry before its window.
class Handoff : public ModelFolder {
  protected:
    void TearDown() override {
        unsetenv("RECOMP_NETPLAY_LAUNCH");
        ModelFolder::TearDown();
    }
};

TEST_F(Handoff, StatusFileEscapesTheReason) {
    handoff_status("rec", true, nullptr);
    EXPECT_EQ(read_text("rec.status"), "{\"ok\":true}\n");
    // Quotes and the backslash are escaped, the tab and the line end each become a blank, and the
    // two UTF-8 bytes pass through unchanged, so the reason stays valid JSON on one line.
    handoff_status("rec", false, "say \"no\"\\\tnow\n\xc3\xa8");
    EXPECT_EQ(read_text("rec.status"),
              "{\"ok\":false,\"why\":\"say \\\"no\\\"\\\\ now \xc3\xa8\"}\n");
    // No record name, no status file. Adding the suffix to an empty name would otherwise leave a
    // file called ".status".
    handoff_status("", false, "x");
    handoff_status(nullptr, false, "x");
    EXPECT_FALSE(exists(".status"));
}

// A record may hold 1 byte to 4 MiB: exactly 4194304 bytes are read, one more is refused. The text
// comes back with a closing NUL in memory the caller must free. An empty file and an oversized one
// share a message, while a missing file has its own.
TEST_F(Handoff, RecordSizeLimits) {
    char why[512];
    write_file("full", std::vector<uint8_t>(4u * 1024 * 1024, 'a'));
    char *text = handoff_read_record("full", why, sizeof why);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(strlen(text), 4u * 1024 * 1024);
    free(text);
    write_file("over", std::vector<uint8_t>(4u * 1024 * 1024 + 1, 'a'));
    EXPECT_EQ(handoff_read_record("over", why, sizeof why), nullptr);
    EXPECT_STREQ(why, "the launch record over is empty or too large");
    write_file("empty", {});
    EXPECT_EQ(handoff_read_record("empty", why, sizeof why), nullptr);
    EXPECT_STREQ(why, "the launch record empty is empty or too large");
    EXPECT_EQ(handoff_read_record("missing", why, sizeof why), nullptr);
    EXPECT_STREQ(why, "cannot read the launch record missing");
}

TEST_F(Handoff, WithoutAModuleTheMatchIsRefusedOnce) {
    RecompLauncherCConfig config{};
    RecompLauncherCSettings settings{};
    settings.netplay_match.valid = 1;
    settings.netplay_match.session_id = 77;
    char chosen[32] = "keep";
    // An odd starting value, to show that a call with no hand-off pending returns 0 and leaves
    // failed alone, and that the refusal then sets it to 1.
    int32_t failed = 5;
    unsetenv("RECOMP_NETPLAY_LAUNCH");
    EXPECT_EQ(netplay_handoff(&settings, &config, "g.lha", chosen, 32, &failed), 0);
    EXPECT_EQ(failed, 5);

    write_text("rec", "{}");
    setenv("RECOMP_NETPLAY_LAUNCH", "rec", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(netplay_handoff(&settings, &config, "g.lha", chosen, 32, &failed), 1);
    // The same sentence must reach both the error stream and the status file, so the two checks
    // below share this text.
    const char *why = "this build of the game cannot start a match it did not negotiate "
                      "itself; update the game";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("netplay handoff: ") + why + "\n");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(read_text("rec.status"), std::string("{\"ok\":false,\"why\":\"") + why + "\"}\n");
    // The settings keep their match and the chosen path is untouched.
    EXPECT_EQ(settings.netplay_match.session_id, 77u);
    EXPECT_STREQ(chosen, "keep");
    // The variable is cleared, so the next run does not repeat it.
    const char *after = getenv("RECOMP_NETPLAY_LAUNCH");
    // Unset and empty both count as cleared.
    EXPECT_TRUE(!after || !after[0]);
    EXPECT_EQ(netplay_handoff(&settings, &config, "g.lha", chosen, 32, &failed), 0);
}

// The record named here does not exist, yet the hand-off counts as dealt with: the entry returns
// 1, says why on the error stream and leaves a status file for whoever started it. SDL's video
// part is never started.
TEST_F(Handoff, PendingHandoffEndsTheEntryBeforeAnyWindow) {
    RecompLauncherCConfig config{};
    config.ini_path = "game.ini";
    RecompLauncherCSettings settings{};
    setenv("RECOMP_NETPLAY_LAUNCH", "rec", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(recomp_launcher_run_window("T", &settings, &config, ".", "g.lha", nullptr, 0), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("netplay handoff: "), std::string::npos);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(exists("rec.status"));
}

// The self-test answers 2 before anything else of the entry; with no
// display the picker falls back, so it never waits on a dialog here.
TEST_F(ModelFolder, PickerSelfTestOpensNoWindow) {
    const char *display = getenv("DISPLAY");
    // Copied before unsetenv, since the pointer from getenv may not outlive a change to the
    // environment. Afterwards display only tells whether there was a value to restore.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RecompLauncherCConfig config{};
    config.ini_path = "game.ini";
    RecompLauncherCSettings settings{};
    for (const char *v : {"1", "yes"}) {
        setenv("KILNUI_PICKER_SELFTEST", v, 1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(recomp_launcher_run_window("T", &settings, &config, ".", nullptr, nullptr, 0), 2);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[picker-selftest] builtin_fallback=yes"), std::string::npos) << out;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        // With game.ini as the host ini, the window size file would land in this folder; its
        // absence shows the entry returned before saving a size.
        EXPECT_FALSE(exists("launcher-window.ini"));
    }
    unsetenv("KILNUI_PICKER_SELFTEST");
    // Put back for later tests in the same process that open a real window.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
