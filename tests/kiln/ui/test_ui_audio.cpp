// The audio card in windowless frames: the rows each host gets and in
// what order, volume and rate, the language row (applied at once), the
// host's option rows, the output device list, MSU-1, and the host tool
// with and without its confirmation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "launcher_i18n.h"
#include "launcher_profile.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/platform/zenity_fake.h"
#include "tests/kiln/ui/ui_rows.h"

namespace {

// Each test builds a host description, starts the model from it, draws the audio card without a
// window and reads the row log to see which texts the page asked for and where. Those positions
// become click points, so a frame has to be drawn before a control can be clicked, and drawn again
// before a newly opened list or question can be found. The outcome is checked in the model's
// settings, in the current interface language and in the global g_tool, which the fixture resets
// before a test starts. A test that changes config_ after game_host() calls start() again before
// drawing.
const std::vector<std::string> kRowLabels = {"AUDIO",
                                             "Sample rate",
                                             "Volume",
                                             "Output device",
                                             "High-quality SPU",
                                             "Enable MSU-1 music",
                                             "LOCALIZATION",
                                             "Language",
                                             "GAME",
                                             "Difficulty",
                                             "Speed",
                                             "Reset all settings"};

// The empty middle entry tests skipping. If it were listed, item 2 of the open list would be the
// empty name and "HDMI" would be item 3.
const char *const kDevices[] = {"USB headset", "", "HDMI"};
const char *const kDifficulty[] = {"Easy", "Hard"};
const char *const kSpeed[] = {"Slow", "Normal", "Fast"};
// The numbers 2 and 3 are the lengths of the value arrays, which the pointers don't carry; keep
// them in step with the arrays.
const RecompLauncherCHostOption kOptions[] = {{"Difficulty", kDifficulty, 2}, {"Speed", kSpeed, 3}};
// Names and codes are matched by index: choosing index 1 shows "Italiano" and must set the
// language to "it".
const char *const kThreeLanguages[] = {"English", "Italiano", "Deutsch"};
const char *const kThreeCodes[] = {"en", "it", "de"};

// The host tool: counts its runs and answers as told.
struct ToolRuns {
    int calls = 0;
    std::string context;
    // Returned to the page as the result: 1 counts as success and resets the settings, 0 as
    // failure and leaves them alone.
    int answer = 1;
    const char *message = "All settings restored to their defaults.";
} g_tool;

int tool(const char *context, char *message, int size) {
    ++g_tool.calls;
    // A null context is recorded as "(null)", so a test that expects an empty string can tell the
    // two apart.
    g_tool.context = context ? context : "(null)";
    snprintf(message, static_cast<size_t>(size), "%s", g_tool.message);
    return g_tool.answer;
}

class AudioCard : public CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        // g_tool outlives a test, so without this reset the call count and a failing answer would
        // leak into the next one.
        g_tool = ToolRuns{};
    }
    void game_host() {
        game_page_config_build(&config_, &defaults_);
        config_.tool = tool;
        settings_ = defaults_;
        start();
    }
    void draw() { CardTest::draw(draw_audio_controls); }
    void click(ImVec2 at) { CardTest::click(draw_audio_controls, at); }
    // Where the caption of a button was drawn: its top-left corner.
    ImVec2 caption(const char *english, float dx = 20) const {
        const RowText *t = log_->find(english);
        EXPECT_NE(t, nullptr) << english;
        // A missing caption has already failed the test here; the point outside the page lets the
        // test run on without dereferencing null.
        return t ? ImVec2(t->at.x + dx, t->at.y + 10) : ImVec2(-1, -1);
    }
    // Rests the mouse at the point for two frames with no button pressed, so the page can react to
    // a position it already had the frame before.
    void hover(ImVec2 at) {
        ImGui::GetIO().MousePos = at;
        draw();
        draw();
    }
    // Keeps just the labels listed in kRowLabels, so values and notes don't disturb the order. A
    // new row must be added to that list, or the order tests will not notice it.
    std::vector<std::string> rows() const { return log_->among(kRowLabels); }
};

TEST_F(AudioCard, GameHostRowsInOrder) {
    game_host();
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AUDIO", "Sample rate", "Volume", "LOCALIZATION",
                                                "Language", "Reset all settings"}));
    EXPECT_TRUE(log_->asked("48000 Hz"));
    // The tool's description sits under it, translated.
    EXPECT_TRUE(log_->asked(config_.tool_description));
}

// With every optional part switched on, the expected rows are the whole of kRowLabels in its own
// order.
TEST_F(AudioCard, EveryRowInOrder) {
    game_host();
    config_.audio_device_names = kDevices;
    config_.audio_device_count = 3;
    config_.offers_spu_hq = 1;
    config_.offers_msu1 = 1;
    config_.msu1_note = "Put the .pcm tracks beside the ROM.";
    config_.options = kOptions;
    config_.option_count = 2;
    start();
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{"AUDIO", "Sample rate", "Volume", "Output device",
                                                "High-quality SPU", "Enable MSU-1 music",
                                                "LOCALIZATION", "Language", "GAME", "Difficulty",
                                                "Speed", "Reset all settings"}));
    // A host title replaces "GAME".
    config_.options_title = "RULES";
    start();
    draw();
    EXPECT_TRUE(log_->asked("RULES"));
    EXPECT_FALSE(log_->asked("GAME"));
}

TEST_F(AudioCard, SampleRateCyclesUnlessTheProfileFixesIt) {
    game_host();
    draw();
    click(after_label("Sample rate", 150, 150));
    EXPECT_EQ(m->settings.audio_rate, 32040);
    // Starting from an empty description drops what the game host had set, so the missing rate row
    // comes from the NES profile alone.
    config_ = RecompLauncherCConfig{};
    launcher_profile_apply("nes", &config_);
    start();
    draw();
    EXPECT_FALSE(log_->asked("Sample rate"));
    EXPECT_TRUE(log_->asked("Volume"));
}

TEST_F(AudioCard, VolumeStepsByFiveWithinTheRange) {
    // Steps are clamped, not refused: 98 + 5 = 103 becomes 100, 3 - 5 = -2 becomes 0, and 100
    // stays at 100.
    struct {
        int before;
        bool up;
        int after;
    } cases[] = {{98, true, 100}, {3, false, 0}, {50, true, 55}, {50, false, 45}, {100, true, 100}};
    game_host();
    for (const auto &c : cases) {
        m->settings.volume = c.before;
        draw();
        ImVec2 at = after_label("Volume", 150, 0);
        // The control is 150 wide with a step button at either end: 16 pixels in is minus, 150 -
        // 16 = 134 is plus.
        at.x += c.up ? 150 - 16 : 16;
        click(at);
        EXPECT_EQ(m->settings.volume, c.after) << c.before << (c.up ? " +" : " -");
    }
}

TEST_F(AudioCard, LanguageListAppliesAtOnce) {
    game_host();
    draw();
    // The log is searched by the English text, while shown holds what was drawn. The same key
    // therefore works before and after the language changes.
    EXPECT_EQ(log_->find("Reset all settings")->shown, "Reset all settings");
    click(right_control("Language", 150));
    draw();
    click(combo_item(5)); // Italiano
    EXPECT_EQ(m->settings.ui_language, 5);
    EXPECT_STREQ(launcher_i18n_language(), "it");
    draw();
    EXPECT_EQ(log_->find("Reset all settings")->shown, "Ripristina tutte le impostazioni");
}

TEST_F(AudioCard, ThreeLanguagesCycleOnAButton) {
    game_host();
    config_.language_names = kThreeLanguages;
    config_.language_codes = kThreeCodes;
    config_.language_count = 3;
    start();
    draw();
    // With three languages the control is a button captioned with the current language, so its own
    // value is the text to look for.
    click(caption("English"));
    EXPECT_EQ(m->settings.ui_language, 1);
    EXPECT_STREQ(launcher_i18n_language(), "it");
    draw();
    EXPECT_TRUE(log_->asked("Italiano"));
}

TEST_F(AudioCard, ConfirmedToolResetsEverythingAfterYes) {
    game_host();
    // Both values are moved off the defaults first, otherwise the reset would have nothing visible
    // to change.
    m->settings.volume = 40;
    m->settings.ui_language = 5;
    draw();
    // No game file is needed: the button opens the question.
    click(caption("Reset all settings"));
    EXPECT_EQ(g_tool.calls, 0);
    draw();
    ASSERT_TRUE(log_->asked("Reset everything?"));
    click(caption("Yes, reset", 10));
    EXPECT_EQ(g_tool.calls, 1);
    // The confirmed tool runs without a game file and receives an empty string, not a null
    // pointer.
    EXPECT_EQ(g_tool.context, "");
    EXPECT_TRUE(m->tool_last_ok);
    EXPECT_EQ(m->settings.volume, m->host_defaults.volume); // the host's defaults
    // Guards the check above: if the default volume were 40, the two would be equal even without a
    // reset.
    EXPECT_NE(m->host_defaults.volume, 40);
    EXPECT_EQ(m->settings.ui_language, 0); // and their language, applied
    EXPECT_STREQ(launcher_i18n_language(), "en");
    draw();
    EXPECT_FALSE(log_->asked("Reset everything?")); // closed
    EXPECT_TRUE(log_->asked("All settings restored to their defaults."));
}

TEST_F(AudioCard, CancelRunsNothingAndKeepsTheLastMessage) {
    game_host();
    // A message planted beforehand shows that Cancel leaves the previous result on the page
    // instead of clearing it.
    snprintf(m->tool_message, sizeof m->tool_message, "%s", "Earlier run.");
    m->settings.volume = 40;
    draw();
    click(caption("Reset all settings"));
    draw();
    click(caption("Cancel", 10));
    EXPECT_EQ(g_tool.calls, 0);
    EXPECT_EQ(m->settings.volume, 40);
    draw();
    EXPECT_FALSE(log_->asked("Reset everything?"));
    EXPECT_TRUE(log_->asked("Earlier run."));
}

TEST_F(AudioCard, FailedToolKeepsTheSettings) {
    game_host();
    g_tool.answer = 0;
    g_tool.message = "Could not write the game preferences.";
    m->settings.volume = 40;
    draw();
    click(caption("Reset all settings"));
    draw();
    click(caption("Yes, reset", 10));
    EXPECT_EQ(g_tool.calls, 1);
    EXPECT_FALSE(m->tool_last_ok);
    EXPECT_EQ(m->settings.volume, 40);
    draw();
    EXPECT_TRUE(log_->asked("Could not write the game preferences."));
}

TEST_F(AudioCard, UnconfirmedToolNeedsAGameFile) {
    game_host();
    // With this flag at 0 the same button skips the question, but stays inactive until a game file
    // is selected.
    config_.tool_in_audio = 0;
    start();
    draw();
    const ImVec2 at = caption("Reset all settings");
    click(at);
    EXPECT_EQ(g_tool.calls, 0);
    hover(at);
    EXPECT_TRUE(log_->asked("Select a verified game file first"));

    m->rom_selected = true;
    copy_str(m->rom_path, sizeof m->rom_path, "/games/GrandBrumeAGAr6.lha");
    draw();
    click(at);
    EXPECT_EQ(g_tool.calls, 1); // at once, no question
    // The selected file's path is handed to the tool as its context.
    EXPECT_EQ(g_tool.context, "/games/GrandBrumeAGAr6.lha");
    draw();
    EXPECT_FALSE(log_->asked("Reset everything?"));
    EXPECT_FALSE(log_->asked("Select a verified game file first"));
}

TEST_F(AudioCard, OutputDeviceListAndHostOptions) {
    game_host();
    config_.audio_device_names = kDevices;
    config_.audio_device_count = 3;
    config_.options = kOptions;
    config_.option_count = 2;
    start();
    draw();
    // The row is copied out of the log, and the point worked out from it serves for both openings
    // of the list in later frames.
    const RowText device = *log_->find("Output device");
    const ImVec2 combo(device.right - 20, device.at.y + 10);
    click(combo);
    draw();
    EXPECT_TRUE(log_->asked("(system default)"));
    click(combo_item(2)); // default, "USB headset", then "HDMI" (the empty name is skipped)
    EXPECT_STREQ(m->settings.audio_device, "HDMI");
    draw();
    click(combo);
    draw();
    click(combo_item(0));
    // The first item, the system default, is stored as an empty device name.
    EXPECT_STREQ(m->settings.audio_device, "");

    draw();
    click(right_control("Speed", 150));
    // Choices are stored by option index: "Speed" is option 1 and moves from value 0 to 1,
    // "Normal", while option 0 keeps its value.
    EXPECT_EQ(m->settings.host_option_value[1], 1);
    EXPECT_EQ(m->settings.host_option_value[0], 0);
    draw();
    EXPECT_TRUE(log_->asked("Normal"));
}

TEST_F(AudioCard, SoundOptionsAndTheMsu1Folder) {
    // Stands in for the folder dialog. An answer has to be set before the click that opens the
    // dialog.
    ZenityFake zenity(cwd_ + "/fake");
    game_host();
    config_.offers_spu_hq = 1;
    config_.offers_msu1 = 1;
    start();
    draw();
    // The checkbox square is as wide as a frame is high, which gives the width of the control to
    // hit.
    click(right_control("High-quality SPU", ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.spu_hq, 1);
    draw();
    click(caption("Enable MSU-1 music", ImGui::GetFrameHeight() / 2));
    EXPECT_EQ(m->settings.msu1_enabled, 1);

    draw();
    const ImVec2 browse = caption("Browse");
    // An empty answer with exit code 1 is a cancelled dialog and must leave the folder as it was.
    zenity.answer("", 1);
    click(browse);
    EXPECT_STREQ(m->settings.msu1_dir, "");
    // The dialog's output ends in a newline, which must not end up in the stored path.
    zenity.answer("/music/msu1\n", 0);
    draw();
    click(browse);
    EXPECT_STREQ(m->settings.msu1_dir, "/music/msu1");
}

} // namespace
