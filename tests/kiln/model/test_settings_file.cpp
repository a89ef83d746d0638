// The shared settings file of the console that keeps its settings there:
// the table's rows read and written, values checked by type and range, and
// no file at all for the other consoles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/kiln/binds/cartella_corrente.h"
#include "tests/kiln/comune/game_page_config.h"
#include "launcher_settings.h"

namespace {

// Each test starts from the same host block: window scale 2, vsync 1, audio rate 32000 and zero or
// empty text elsewhere. Those are the values the tests expect back whenever a line is refused, so
// changing them here changes the expected results below.
class SettingsFile : public CartellaCorrente {
  protected:
    void SetUp() override {
        CartellaCorrente::SetUp();
        // Zeroing the block leaves the offer flags off and ini_path unset, so a test gets only the
        // rows that need no offer until it calls offri_tutto.
        config_ = RecompLauncherCConfig{};
        config_.console_name = "Super Nintendo";
        impostazioni_ = RecompLauncherCSettings{};
        impostazioni_.window_scale = 2;
        impostazioni_.vsync = 1;
        impostazioni_.audio_rate = 32000;
    }
    // Needed before any test that expects the shader, aspect, frame blend, vsync, renderer, MSU-1,
    // run-ahead or rewind rows to work. Window scale, fullscreen and volume are read or written
    // without it.
    void offri_tutto() {
        config_.offers_shader = config_.offers_display_aspect = config_.offers_frame_blend = 1;
        config_.offers_vsync = config_.offers_renderer = config_.offers_msu1 = 1;
        config_.offers_run_ahead = config_.offers_rewind = 1;
    }
    // Loads into a copy of impostazioni_, so a line that is ignored shows up as the host's value
    // and one call leaves nothing behind for the next. The text goes to config.ini, which is the
    // file read as long as ini_path is unset.
    RecompLauncherCSettings carica(const std::string &testo) {
        scrivi("config.ini", testo);
        RecompLauncherCSettings s = impostazioni_;
        launcher_settings_load(&s, &config_);
        return s;
    }
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings impostazioni_{};
};

// The name is compared without regard to case but in full, so one trailing space is enough to
// fail. A null name and a null config both answer false.
TEST_F(SettingsFile, SupportedOnlyForTheSharedFileConsole) {
    EXPECT_TRUE(launcher_settings_supported(&config_));
    config_.console_name = "SUPER NINTENDO";
    EXPECT_TRUE(launcher_settings_supported(&config_));
    config_.console_name = "SUPER NINTENDO ";
    EXPECT_FALSE(launcher_settings_supported(&config_));
    config_.console_name = nullptr;
    EXPECT_FALSE(launcher_settings_supported(&config_));
    EXPECT_FALSE(launcher_settings_supported(nullptr));
}

TEST_F(SettingsFile, EveryRowIsRead) {
    offri_tutto();
    // 511 characters is the longest shader path taken, since one more leaves no room for the
    // terminating zero; the 512 case is tested further down.
    const std::string shader(511, 'p');
    // The text mixes spellings on purpose: spaces around the equals sign or none, a section name
    // padded with spaces, sections and keys in lower case, and words such as TRUE and ADAPTIVE in
    // capitals.
    const RecompLauncherCSettings s = carica(
        "[Graphics]\nWindowScale = 3 ; big\nFullscreen=2\nIgnoreAspectRatio = true\n"
        "LinearFiltering = 1\nOutputMethod = sdl-software\nShader = " +
        shader +
        "\n"
        "DisplayAspect = SquarePixels\nFrameBlend = TRUE\nVSync = ADAPTIVE\nRenderer = vk#1\n"
        "[ Sound ]\nEnableAudio = false\nAudioFreq = 48000\nVolume = 55\nMsu1Enabled = 1\n"
        "Msu1Dir = /msu ; dir\n[General]\nSkipLauncher = true\nRunAhead = 4\n"
        "[rewind]\nenabled = true\ndepth = 600\ninterval = 60\n"
        "[Controller]\nSourceP1 = 2\nSourceP2 = 0\nGuidP1 = 030000005e04\nGuidP2 = abc\n"
        "[GamepadMap]\nDeadzone = 15\nDeadzoneP2 = 100\n");
    EXPECT_EQ(s.window_scale, 3);
    EXPECT_EQ(s.fullscreen, 2);
    EXPECT_EQ(s.ignore_aspect, 1);
    EXPECT_EQ(s.linear_filter, 1);
    EXPECT_EQ(s.output_method, 1);
    EXPECT_EQ(std::string(s.shader_path), shader);
    // SquarePixels is a second word for the value that is saved as 8:7; both read as 1.
    EXPECT_EQ(s.aspect, 1);
    EXPECT_EQ(s.frame_blend, 1);
    // The vsync field is not a plain flag: 1 is the host's starting value here, 2 is what "false"
    // gives, and 3 is adaptive.
    EXPECT_EQ(s.vsync, 3);
    // Text rows keep comment marks as part of the value, here and in "/msu ; dir" below, whereas
    // the number in "3 ; big" loses its tail.
    EXPECT_STREQ(s.renderer_id, "vk#1");
    EXPECT_EQ(s.audio_enabled, 0);
    EXPECT_EQ(s.audio_rate, 48000);
    EXPECT_EQ(s.volume, 55);
    EXPECT_EQ(s.msu1_enabled, 1);
    EXPECT_STREQ(s.msu1_dir, "/msu ; dir");
    EXPECT_EQ(s.skip_launcher, 1);
    EXPECT_EQ(s.run_ahead, 4);
    EXPECT_EQ(s.rewind_enabled, 1);
    EXPECT_EQ(s.rewind_depth, 600);
    EXPECT_EQ(s.rewind_interval, 60);
    EXPECT_EQ(s.input_source[0], 2);
    EXPECT_EQ(s.input_source[1], 0);
    EXPECT_STREQ(s.pad_guid[0], "030000005e04");
    EXPECT_STREQ(s.pad_guid[1], "abc");
    EXPECT_EQ(s.deadzone[0], 15);
    EXPECT_EQ(s.deadzone[1], 100);
}

// Each line against the block as the host filled it: the field either takes
// the value or keeps the host's.
TEST_F(SettingsFile, ValuesOutsideTheirTypeOrRangeAreIgnored) {
    offri_tutto();
    // A starting value other than zero separates a refused -1, which leaves 20, from one clamped
    // to 0.
    impostazioni_.deadzone[0] = 20;
    // A pointer to member lets one loop check different fields. It cannot name an array element,
    // so a null campo stands for deadzone[0]. The rows cover values out of range (9, 0, 7999),
    // trailing characters (3x), a number too big for 32 bits, and keys before any section, under a
    // broken header or in the wrong section. A leading plus and a trailing comment are accepted.
    const struct {
        const char *testo;
        int32_t RecompLauncherCSettings::*campo;
        int32_t atteso;
    } casi[] = {
        {"[Graphics]\nWindowScale = 9\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale = 0\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale = 3x\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale = \n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale = 99999999999\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale = 4 # four\n", &RecompLauncherCSettings::window_scale, 4},
        {"WindowScale = 5\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics\nWindowScale = 5\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Sound]\nWindowScale = 5\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\n# WindowScale = 5\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nWindowScale 5\n", &RecompLauncherCSettings::window_scale, 2},
        {"[Graphics]\nVSync = sometimes\n", &RecompLauncherCSettings::vsync, 1},
        {"[Graphics]\nVSync = false\n", &RecompLauncherCSettings::vsync, 2},
        {"[Graphics]\nOutputMethod = Vulkan\n", &RecompLauncherCSettings::output_method, 0},
        {"[Graphics]\nOutputMethod = OpenGL\n", &RecompLauncherCSettings::output_method, 2},
        {"[Graphics]\nDisplayAspect = 1:1\n", &RecompLauncherCSettings::aspect, 2},
        {"[Graphics]\nDisplayAspect = 3\n", &RecompLauncherCSettings::aspect, 0},
        {"[Graphics]\nFrameBlend = 2\n", &RecompLauncherCSettings::frame_blend, 0},
        {"[Graphics]\nFrameBlend = yes\n", &RecompLauncherCSettings::frame_blend, 0},
        {"[Sound]\nAudioFreq = 7999\n", &RecompLauncherCSettings::audio_rate, 32000},
        {"[Sound]\nAudioFreq = +44100\n", &RecompLauncherCSettings::audio_rate, 44100},
        {"[GamepadMap]\nDeadzone = -1\n", nullptr, 20},
    };
    for (const auto &c : casi) {
        const RecompLauncherCSettings s = carica(c.testo);
        const int32_t v = c.campo ? s.*(c.campo) : s.deadzone[0];
        EXPECT_EQ(v, c.atteso) << c.testo;
    }
}

TEST_F(SettingsFile, TextsMustFitAndLongLinesAreSkippedWhole) {
    offri_tutto();
    const std::string troppo(512, 's');
    // Text that does not fit is dropped, not cut. A GUID of 40 characters leaves the host's empty
    // string while one of 39 is taken whole, the last place being the terminator's.
    RecompLauncherCSettings s = carica("[Graphics]\nShader = " + troppo +
                                       "\n[Controller]\nGuidP1 = " + std::string(40, 'g') +
                                       "\nGuidP2 = " + std::string(39, 'h') + "\n");
    EXPECT_STREQ(s.shader_path, "");
    EXPECT_STREQ(s.pad_guid[0], "");
    EXPECT_EQ(std::string(s.pad_guid[1]), std::string(39, 'h'));
    // A line past the reader's buffer is dropped with all of its tail,
    // even where the tail would read as a key of its own.
    s = carica("[Graphics]\nRenderer = " + std::string(2100, 'x') +
               " WindowScale = 7\nFullscreen = 1\n");
    EXPECT_STREQ(s.renderer_id, "");
    // Still the host's 2: the 7 in the tail was not read as a line of its own.
    EXPECT_EQ(s.window_scale, 2);
    // Reading picks up again at the next newline, still inside the same section.
    EXPECT_EQ(s.fullscreen, 1);
}

TEST_F(SettingsFile, RowsTheHostDoesNotOfferAreNeitherReadNorWritten) {
    // offri_tutto is not called, so VSync and the others are passed over although their values are
    // valid. The second [Graphics] header shows that a repeated section is still read.
    RecompLauncherCSettings s = carica("[Graphics]\nVSync = adaptive\nShader = a.glsl\n[Rewind]\n"
                                       "Depth = 10\n[Graphics]\nFullscreen = 1\n");
    EXPECT_EQ(s.vsync, 1);
    EXPECT_STREQ(s.shader_path, "");
    EXPECT_EQ(s.rewind_depth, 0);
    EXPECT_EQ(s.fullscreen, 1);
    scrivi("config.ini", "");
    RecompLauncherCSettings dopo = impostazioni_;
    dopo.vsync = 3;
    copy_str(dopo.shader_path, sizeof dopo.shader_path, "b.glsl");
    // The second argument is the block to compare with, and only rows that differ from it are
    // candidates for writing. Vsync and the shader differ here, so the missing offers alone keep
    // the file empty.
    launcher_settings_save(&dopo, &impostazioni_, &config_);
    EXPECT_EQ(leggi("config.ini"), "");
}

// An existing key is changed in place and the hand-written comment survives. Missing keys are
// added to their section, and missing sections go at the end after a blank line. New keys follow
// the table's order, not that of the assignments: DisplayAspect comes before VSync.
TEST_F(SettingsFile, ChangedValuesAreWrittenAsTheirWords) {
    offri_tutto();
    scrivi("config.ini", "[Graphics]\n# tuned by hand\nWindowScale = 2\n");
    RecompLauncherCSettings dopo = impostazioni_;
    dopo.window_scale = 4;
    dopo.vsync = 3;
    dopo.aspect = 1;
    dopo.output_method = 1;
    dopo.skip_launcher = 1;
    // One field feeds two rows: 2 writes SourceP2 = 2 and also EnableGamepad2 = true, while the 1
    // set further down turns the latter to false.
    dopo.input_source[1] = 2;
    copy_str(dopo.pad_guid[1], sizeof dopo.pad_guid[1], "0300");
    launcher_settings_save(&dopo, &impostazioni_, &config_);
    EXPECT_EQ(leggi("config.ini"),
              "[Graphics]\n# tuned by hand\nWindowScale = 4\nOutputMethod = SDL-Software\n"
              "DisplayAspect = 8:7\nVSync = adaptive\n\n[General]\nSkipLauncher = 1\n\n"
              "[Controller]\nSourceP2 = 2\nGuidP2 = 0300\n\n[GamepadMap]\nEnableGamepad2 = true\n");

    // From adaptive to off writes "0"; the read-back gives the same block.
    RecompLauncherCSettings ancora = dopo;
    ancora.vsync = 2;
    ancora.input_source[1] = 1;
    // Compared with dopo, only vsync and the second source differ, so WindowScale = 4 and the
    // aspect must survive from the first save.
    launcher_settings_save(&ancora, &dopo, &config_);
    // Starting from the original block, with scale 2 and vsync 1, means the 4 and 2 checked below
    // can only come from the file.
    RecompLauncherCSettings letto = impostazioni_;
    launcher_settings_load(&letto, &config_);
    EXPECT_EQ(letto.vsync, 2);
    EXPECT_EQ(letto.window_scale, 4);
    EXPECT_EQ(letto.aspect, 1);
    EXPECT_EQ(letto.input_source[1], 1);
    EXPECT_NE(leggi("config.ini").find("VSync = 0\n"), std::string::npos);
    EXPECT_NE(leggi("config.ini").find("EnableGamepad2 = false\n"), std::string::npos);
}

// Saving checks values too: all three rows differ from the host's block, yet none produces a line.
TEST_F(SettingsFile, UnwritableValuesAreSkipped) {
    offri_tutto();
    scrivi("config.ini", "");
    RecompLauncherCSettings dopo = impostazioni_;
    dopo.window_scale = 12;                                      // out of range
    copy_str(dopo.renderer_id, sizeof dopo.renderer_id, "a\nb"); // would split the line
    memset(dopo.msu1_dir, 'm', sizeof dopo.msu1_dir);            // not terminated
    launcher_settings_save(&dopo, &impostazioni_, &config_);
    EXPECT_EQ(leggi("config.ini"), "");
}

// The same block on both sides means no difference, and the file is not even created.
TEST_F(SettingsFile, NothingChangedWritesNoFile) {
    offri_tutto();
    launcher_settings_save(&impostazioni_, &impostazioni_, &config_);
    EXPECT_EQ(access("config.ini", F_OK), -1);
}

TEST_F(SettingsFile, IniPathIsUsedWhenSet) {
    config_.ini_path = "altro.ini";
    RecompLauncherCSettings dopo = impostazioni_;
    dopo.volume = 40;
    launcher_settings_save(&dopo, &impostazioni_, &config_);
    // A missing file is created with its section header and no blank line before it.
    EXPECT_EQ(leggi("altro.ini"), "[Sound]\nVolume = 40\n");
    EXPECT_EQ(access("config.ini", F_OK), -1);
    RecompLauncherCSettings letto = impostazioni_;
    launcher_settings_load(&letto, &config_);
    EXPECT_EQ(letto.volume, 40);
}

// The config built for the game is for a console without the shared file, so load and save must
// both do nothing, even with a valid config.ini present.
TEST_F(SettingsFile, TheGameTouchesNoFile) {
    RecompLauncherCConfig gioco{};
    RecompLauncherCSettings predefinite{};
    game_page_config_build(&gioco, &predefinite);
    EXPECT_FALSE(launcher_settings_supported(&gioco));
    scrivi("config.ini", "[Graphics]\nWindowScale = 5\n");
    RecompLauncherCSettings s = predefinite;
    launcher_settings_load(&s, &gioco);
    // Comparing the whole block catches a change in any field, not just window_scale.
    EXPECT_EQ(memcmp(&s, &predefinite, sizeof s), 0);
    // The new scale must differ from the default, or the save would have nothing to write and
    // prove nothing: a default of 3 gives 4, any other gives 3.
    s.window_scale = predefinite.window_scale == 3 ? 4 : 3;
    launcher_settings_save(&s, &predefinite, &gioco);
    EXPECT_EQ(leggi("config.ini"), "[Graphics]\nWindowScale = 5\n");
}

} // namespace
