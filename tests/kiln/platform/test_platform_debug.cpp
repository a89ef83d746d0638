// The launcher window's arithmetic (initial fit, forced scale and bounds,
// metrics, colour key) and the script driver's parsing, pending rule and
// boot timing switches, all without a window.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "launcher_debug.h"
#include "launcher_platform.h"

namespace {

struct CasoFit {
    const char *nome;
    int req_w, req_h, usable_w, usable_h;
    int w, h;
};

// The expected sizes follow from a margin of 64 and one factor for both sides. For 1100x880 on
// 1000x700 the room is 936x636, the smaller factor 636/880 gives 795x636, and 795 is raised to
// 820, which still fits in 936. On 800x600 the room is 736x536, too narrow for 820, so the plain
// 670x536 stands.
TEST(LauncherFit, InitialFitCases) {
    const CasoFit casi[] = {
        {"shrunk, width raised to the 820 floor", 1100, 880, 1000, 700, 820, 636},
        {"already fits", 800, 600, 1920, 1080, 800, 600},
        {"fits exactly after the margin", 936, 636, 1000, 700, 936, 636},
        {"no usable bounds", 1100, 880, 0, 0, 1100, 880},
        {"usable width of 64 or less", 1100, 880, 64, 700, 1100, 880},
        {"usable height of 64 or less", 1100, 880, 1000, 64, 1100, 880},
        {"too narrow for the floors", 1100, 880, 800, 600, 670, 536},
        {"width floor only", 1600, 900, 900, 500, 820, 436},
        {"height floor only", 3872, 600, 2000, 700, 1936, 600},
        {"request not above 0", 0, 880, 1000, 700, 0, 880},
    };
    for (const CasoFit &c : casi) {
        // No row expects -1, so an output left unwritten fails.
        int w = -1, h = -1;
        launcher_fit_initial(c.req_w, c.req_h, c.usable_w, c.usable_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.nome;
        EXPECT_EQ(h, c.h) << c.nome;
    }
}

// A forced scale counts above 1 and up to 4 inclusive. The other texts give 0 instead of being
// clamped, and 0 is what the metrics rows pass for no forcing.
TEST(LauncherFit, ForcedScaleAndBoundsParsing) {
    const struct {
        const char *testo;
        float v;
    } scale[] = {{"4", 4.0f},   {"2.5", 2.5f}, {"1.01", 1.01f}, {"1", 0.0f},    {"0.5", 0.0f},
                 {"4.5", 0.0f}, {"abc", 0.0f}, {"", 0.0f},      {nullptr, 0.0f}};
    for (const auto &c : scale)
        EXPECT_FLOAT_EQ(launcher_forced_scale_parse(c.testo), c.v) << (c.testo ? c.testo : "null");

    const struct {
        const char *testo;
        bool ok;
        int w, h;
    } bounds[] = {{"1280x720", true, 1280, 720}, {"0x720", false, 7, 7}, {"1280", false, 7, 7},
                  {"-5x3", false, 7, 7},         {"", false, 7, 7},      {nullptr, false, 7, 7}};
    for (const auto &c : bounds) {
        // A rejected text must leave both outputs alone: "0x720" has a usable height, yet h must
        // still be 7.
        int w = 7, h = 7;
        EXPECT_EQ(launcher_usable_bounds_parse(c.testo, &w, &h), c.ok)
            << (c.testo ? c.testo : "null");
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(LauncherFit, MetricsCases) {
    const struct {
        const char *nome;
        int ww, wh, dw, dh;
        float dpi, forced;
        int lw, lh;
        float scale, ratio;
    } casi[] = {
        {"plain display", 1000, 700, 1000, 700, 96.0f, 0.0f, 1000, 700, 1.0f, 1.0f},
        {"144 DPI, no system scaling", 1000, 700, 1000, 700, 144.0f, 0.0f, 666, 466, 1.5f,
         1000.0f / 666.0f},
        {"system scales the window", 1000, 700, 2000, 1400, 0.0f, 0.0f, 1000, 700, 2.0f, 1.0f},
        {"DPI ignored when the system scales", 1000, 700, 2000, 1400, 192.0f, 0.0f, 1000, 700, 2.0f,
         1.0f},
        {"forced scale 4", 4000, 2800, 4000, 2800, 96.0f, 4.0f, 1000, 700, 4.0f, 4.0f},
        {"low DPI does not lower the scale", 1000, 700, 1000, 700, 72.0f, 0.0f, 1000, 700, 1.0f,
         1.0f},
    };
    for (const auto &c : casi) {
        LauncherPlatform p{};
        launcher_metrics_compute(&p, c.ww, c.wh, c.dw, c.dh, c.dpi, c.forced);
        EXPECT_EQ(p.logical_width, c.lw) << c.nome;
        EXPECT_EQ(p.logical_height, c.lh) << c.nome;
        EXPECT_EQ(p.drawable_width, c.dw) << c.nome;
        EXPECT_FLOAT_EQ(p.display_scale, c.scale) << c.nome;
        EXPECT_FLOAT_EQ(p.window_ratio, c.ratio) << c.nome;
    }
}

// Pixels: the key, then one pixel per case.
std::vector<uint8_t> immagine(const std::vector<std::array<int, 3>> &altri) {
    std::vector<uint8_t> px = {100, 100, 100, 200};
    // The casts are needed because a braced list of uint8_t refuses ints that are not constants.
    // These pixels start opaque, so a cleared alpha shows.
    for (const auto &c : altri)
        px.insert(px.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255});
    return px;
}

// The distance is taken per channel. With tolerance 24, channels at 124 and 76 are exactly 24 from
// the key's 100 and clear, while a single channel at 125 or 75 keeps the pixel; 25 clears those
// too.
TEST(LauncherColorKey, ToleranceIsInclusive) {
    const std::vector<std::array<int, 3>> altri = {
        {124, 124, 124}, {76, 76, 76}, {125, 100, 100}, {100, 75, 100}, {100, 100, 100}, {0, 0, 0}};
    const struct {
        int tolleranza;
        int alfa[6];
    } casi[] = {
        {24, {0, 0, 255, 255, 0, 255}},
        {25, {0, 0, 0, 0, 0, 255}},
        {0, {255, 255, 255, 255, 0, 255}},
        {-3, {255, 255, 255, 255, 0, 255}}, // negative counts as 0
    };
    for (const auto &c : casi) {
        // The key is applied in place, so each tolerance needs a fresh picture.
        std::vector<uint8_t> px = immagine(altri);
        launcher_colorkey_apply(px.data(), 7, 1, c.tolleranza);
        EXPECT_EQ(px[3], 0) << "the key pixel always clears, tolerance " << c.tolleranza;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(px[4 * (i + 1) + 3], c.alfa[i])
                << "tolerance " << c.tolleranza << " pixel " << i;
            EXPECT_EQ(px[4 * (i + 1)], altri[i][0]) << "colour kept";
        }
    }
}

// A failed load gives a zero texture, and freeing must accept both that and null. No window is
// open here, so the calls have to work without one.
TEST(LauncherColorKey, KeyedTextureOfAMissingFileIsZero) {
    const LauncherTexture t = launcher_texture_load_colorkey("/nonexistent/x.png", 24);
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(t.width, 0);
    EXPECT_EQ(launcher_image_load_rgba("", nullptr, nullptr), nullptr);
    LauncherTexture z{};
    launcher_texture_free(&z);
    launcher_texture_free(nullptr);
    EXPECT_EQ(z.id, 0u);
}

// The driver's script and position are shared by the whole process, so they are reset on both
// sides of a test; otherwise one test's commands could reach the next.
class ScriptDriver : public ::testing::Test {
  protected:
    void SetUp() override { launcher_debug_reset(); }
    void TearDown() override {
        unsetenv("RUR_SCRIPT");
        launcher_debug_reset();
    }
    static void script(const std::string &testo) {
        setenv("RUR_SCRIPT", testo.c_str(), 1);
        launcher_debug_init();
    }
};

// The semicolons cut this text into six pieces, two of them empty, which leaves four commands once
// the blanks around them are trimmed.
TEST_F(ScriptDriver, SplitsTrimsAndDropsEmptyCommands) {
    testing::internal::CaptureStderr();
    script("view:settings; wait:3;;  shot:a.png;quit;");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] script: 4 commands\n");
    EXPECT_TRUE(launcher_debug_active());
    ASSERT_EQ(launcher_debug_command_count(), 4);
    const char *attesi[] = {"view:settings", "wait:3", "shot:a.png", "quit"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(launcher_debug_command(i), attesi[i]);
    EXPECT_EQ(launcher_debug_command(4), nullptr);
}

// The script runs from wait:0 to wait:69; the last six are dropped, so index 63 holds wait:63.
TEST_F(ScriptDriver, KeepsTheFirst64Commands) {
    std::string testo;
    for (int i = 0; i < 70; ++i)
        testo += "wait:" + std::to_string(i) + ";";
    script(testo);
    ASSERT_EQ(launcher_debug_command_count(), kLauncherDebugMaxCommands);
    EXPECT_STREQ(launcher_debug_command(63), "wait:63");
}

TEST_F(ScriptDriver, EmptyOrBlankScriptLeavesItInactive) {
    for (const char *testo : {"", ";;;", "  ;\t;"}) {
        script(testo);
        EXPECT_FALSE(launcher_debug_active()) << '"' << testo << '"';
        EXPECT_FALSE(launcher_debug_step_pending(nullptr));
    }
    // Unset is a separate case from empty: the loop above left the variable set.
    unsetenv("RUR_SCRIPT");
    launcher_debug_init();
    EXPECT_FALSE(launcher_debug_active());
}

// The pending check carries out waits itself but does not take a model command. wait:1 costs two
// calls, one to take it and one for the frame, and wait:0 costs one. view:settings holds the
// script back, however often the check is made, until advance hands it over.
TEST_F(ScriptDriver, PendingStepLeavesModelCommandsAndWaits) {
    script("wait:1;view:settings;wait:0;quit");
    EXPECT_FALSE(launcher_debug_step_pending(nullptr)); // wait:1 taken
    EXPECT_FALSE(launcher_debug_step_pending(nullptr)); // the frame waited
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(launcher_debug_step_pending(nullptr)); // view: stays
    const char *cmd = nullptr;
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::model_command);
    EXPECT_STREQ(cmd, "view:settings");
    EXPECT_FALSE(launcher_debug_step_pending(nullptr)); // wait:0
    EXPECT_TRUE(launcher_debug_step_pending(nullptr));  // quit
    // Past the last command the end keeps being reported.
    EXPECT_TRUE(launcher_debug_step_pending(nullptr));
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::ended);
}

// Each bad command uses up one idle step and prints one line. quitx shows that quit has to match
// as a whole word.
TEST_F(ScriptDriver, UnknownCommandsAndKeysAreReportedAndSkipped) {
    script("bogus;key:nosuchkey;quitx;view:foo;quit");
    const char *cmd = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::idle);
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::idle);
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::idle);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] unknown command: bogus\n[dbg] unknown key: nosuchkey\n"
              "[dbg] unknown command: quitx\n");
    // An unknown view is still the model's to ignore.
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::model_command);
    EXPECT_STREQ(cmd, "view:foo");
    EXPECT_EQ(launcher_debug_advance(nullptr, true, &cmd), LauncherDebugStep::ended);
}

TEST_F(ScriptDriver, PendingStepLeavesUnknownCommandsToo) {
    script("bogus;quit");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher_debug_step_pending(nullptr));
    // This second call is the proof: had the first skipped bogus, quit would be next and the
    // answer true.
    EXPECT_FALSE(launcher_debug_step_pending(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A psx value that is not empty decides alone, so its "0" beats a "1" in rur; null or "" falls
// through to rur. "0x" counts as off like "0", while the word "false" turns timing on.
TEST(BootTiming, Switches) {
    const struct {
        const char *psx, *rur;
        bool on;
    } casi[] = {
        {nullptr, "0", false},  {nullptr, "0x", false},    {nullptr, "false", true},
        {nullptr, "yes", true}, {"", "1", true},           {"0", "1", false},
        {"1", "0", true},       {nullptr, nullptr, false}, {nullptr, "", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(launcher_boot_timing_wanted(c.psx, c.rur), c.on)
            << (c.psx ? c.psx : "null") << " / " << (c.rur ? c.rur : "null");
}

TEST(BootTiming, MarksPrintStepTotalAndLabelOnlyWhenOn) {
    // This variable takes precedence over RUR_BOOT_TIMING, so a value from outside would upset the
    // test.
    unsetenv("PSX_LAUNCHER_BOOT_TIMING");
    setenv("RUR_BOOT_TIMING", "0", 1);
    launcher_boot_timing_reset();
    testing::internal::CaptureStderr();
    launcher_boot_timing_mark("kkt:run_window:enter");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Decided once: turning the variable on later changes nothing.
    setenv("RUR_BOOT_TIMING", "1", 1);
    EXPECT_FALSE(launcher_boot_timing_on());

    launcher_boot_timing_reset();
    testing::internal::CaptureStderr();
    launcher_boot_timing_mark("kkt:run_window:enter");
    launcher_boot_timing_mark(nullptr);
    launcher_boot_timing_mark("");
    const std::string out = testing::internal::GetCapturedStderr();
    // The variable goes before the reset, so a later test decides afresh without it.
    unsetenv("RUR_BOOT_TIMING");
    launcher_boot_timing_reset();
    // One line up to its label, with the digits left open because times vary. regex_match must
    // cover the whole output, so exactly three lines are accepted; the null and empty labels print
    // as "?".
    const std::string riga = "\\[boot-timing\\] \\+ *[0-9]+\\.[0-9] ms  total +[0-9]+\\.[0-9] ms  ";
    EXPECT_TRUE(std::regex_match(
        out, std::regex(riga + "kkt:run_window:enter\n" + riga + "\\?\n" + riga + "\\?\n")))
        << out;
}

} // namespace
