// Every ini and key file of the launcher against hostile lines (a long
// comment whose tail looks like an entry, 2 MB lines, NUL bytes, CR-LF),
// and every settings and key save against a disk that fills up: the save
// says so and the old file stays whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "kilnkit_keybinds.h"
#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_netplay_session.h"
#include "launcher_profile.h"
#include "launcher_settings.h"
#include "recomp_launcher_c.h"
#include "tests/common/file_limitati.h"
#include "tests/kiln/binds/cartella_corrente.h"

namespace {

using IniFiles = BindsModelFolder;

// A zeroed config with just the console name and the ini path filled in, enough for
// launcher_settings_load and launcher_settings_save to work on config.ini in the test's folder.
RecompLauncherCConfig snes_config() {
    RecompLauncherCConfig c{};
    c.console_name = "Super Nintendo";
    c.ini_path = "config.ini";
    return c;
}

// One file kind: where its entry goes, the entry that changes the watched
// value, the longest line its reader takes whole, and how to load the file
// and read the value back.
struct Kind {
    // Goes into SCOPED_TRACE, so a failure tells which reader broke. The file name alone could
    // not: the generic, PlayStation and NES kinds share keybinds.ini.
    const char *name;
    const char *file;
    const char *head;  // lines before the entry (a section header, say)
    const char *entry; // one line, without its end
    size_t line_max;   // bytes of a line the reader keeps
    std::function<long()> load_and_read;
    // What load_and_read gives when the entry is ignored and when it is taken. For the key files
    // these are key codes: the up binding stays at 82 without the entry, and "up = W" turns it
    // into 26. The two must differ, or a test could not tell the outcomes apart.
    long unchanged, changed;
};

// Builds the table of readers. The network settings kind captures m, so the model must outlive the
// returned vector; the other kinds work on module state or on locals of their own.
std::vector<Kind> kinds(LauncherModel *m) {
    return {
        {"generic keybinds.ini", "keybinds.ini", "[player1]\n", "up = W", 255,
         [] {
             // The reset comes first so that bindings loaded for an earlier case cannot answer for
             // the text just written. The null path makes init read keybinds.ini in the current
             // folder.
             kilnkit_keybinds_reset_state();
             kilnkit_keybinds_init(nullptr);
             return long(kilnkit_keybinds_get_button(1, 8));
         },
         82, 26},
        {"PlayStation key file", "keybinds.ini", "[player1]\ntriangle = A\n", "up = W", 255,
         [] {
             kkt_key_files_reset_state();
             kkt_psx_binds_init("keybinds.ini");
             return long(kkt_psx_binds_get("keybinds.ini", 0, 0));
         },
         82, 26},
        {"N64 input.cfg", "input.cfg", "", "kb.DPAD_UP.0=key:26", 255,
         [] {
             kkt_key_files_reset_state();
             kkt_n64_binds_init("input.cfg");
             // Both start at 0, which is neither 82 nor 26, so a getter that fills in nothing
             // fails the test under either expectation.
             int32_t kind = 0, value = 0;
             kkt_n64_binds_get("input.cfg", 0, 4, 0, &kind, &value);
             return long(value);
         },
         82, 26},
        {"NES key file", "keybinds.ini", "[player1]\n", "up = W", 255,
         [] {
             kkt_key_files_reset_state();
             kkt_nes_binds_init("keybinds.ini");
             return long(kkt_nes_binds_get("keybinds.ini", 0, 0));
         },
         82, 26},
        {"Genesis settings.ini", "settings.ini", "[input.p1]\n", "key.Up = 26", 511,
         [] {
             kkt_key_files_reset_state();
             kkt_genesis_binds_init("settings.ini");
             return long(kkt_genesis_binds_get_key("settings.ini", 0, 0));
         },
         82, 26},
        {"Game Boy runtime_prefs.ini", "runtime_prefs.ini", "", "keyboard.up.0=key:44", 255,
         [] {
             kkt_key_files_reset_state();
             kkt_gb_binds_init("runtime_prefs.ini");
             return long(kkt_gb_binds_get_slot("runtime_prefs.ini", 0, 0));
         },
         82, 44},
        {"pad profiles input.ini", "input.ini", "[mapping]\n", "triangle = a", 255,
         [] {
             // The pad profiles are read back as a label instead of a code, so the comparison is
             // folded into 1 for the entry's "a" and 0 for anything else.
             kkt_pad_binds_clear_stores();
             char label[48];
             kkt_psx_pad_binds_label("input.ini", "", 4, label, sizeof label);
             return strcmp(label, "a") == 0 ? 1L : 0L;
         },
         0, 1},
        {"other consoles' config.ini", "config.ini", "[Graphics]\n", "WindowScale = 5", 2047,
         [] {
             RecompLauncherCSettings s{};
             // The loader leaves a field alone when the file does not set it, so this starting 2
             // is the unchanged value of the table and the entry's 5 the changed one.
             s.window_scale = 2;
             const RecompLauncherCConfig c = snes_config();
             launcher_settings_load(&s, &c);
             return long(s.window_scale);
         },
         2, 5},
        {"launcher-window.ini", "launcher-window.ini", "logical_height=900\n",
         "logical_width=1300", 255,
         [] {
             // The starting width is what comes back when the entry is ignored. The head supplies
             // a valid height because the loader takes the two dimensions together or not at all;
             // without it even a good width would leave 1100.
             int32_t w = 1100, h = 880;
             launcher_window_size_load("launcher-window.ini", &w, &h);
             return long(w);
         },
         1100, 1300},
        {"network settings", "saves/netplay/network settings", "", "preferred_port=7000", 319,
         [m] {
             // The same model serves every case, so the port is cleared first; a 7000 left by an
             // earlier case would otherwise pass for one read from this file.
             m->preferred_port[0] = '\0';
             np_load_network_settings(m);
             return strcmp(m->preferred_port, "7000") == 0 ? 1L : 0L;
         },
         0, 1},
    };
}

// A comment of n bytes ("#" and filler).
std::string comment(size_t n) {
    // The "#" counts as one of the n bytes: comment(255) is "#" and 254 fillers, so text appended
    // to it starts at offset 255. n must be at least 1, since n - 1 would wrap around at 0.
    return "#" + std::string(n - 1, 'x');
}

// Writes seven texts for each kind of file and loads each one afresh. The first three must change
// the watched value; the other four hide the entry inside a comment line and must leave it alone.
TEST_F(IniFiles, ALongLineIsNeverReadAsTwo) {
    // The network settings file lies two folders down, and mkdir makes one level at a time, so the
    // parent comes first.
    mkdir("saves", 0755);
    mkdir("saves/netplay", 0755);
    for (const Kind &k : kinds(m)) {
        SCOPED_TRACE(k.name);
        // A 2 MB comment whose entry starts where a reader that splits
        // long lines would begin its next piece.
        const size_t two_mb = ((2u << 20) / k.line_max + 1) * k.line_max;
        // takes picks the expected value: changed when the reader must accept the entry, unchanged
        // when the entry is part of a comment.
        struct Case {
            const char *what;
            std::string text;
            bool takes;
        };
        // In the long comments the filler is a whole multiple of line_max. For 255, two_mb is
        // (2097152 / 255 + 1) * 255 = 8225 * 255 = 2097375 bytes, so a reader taking 255 bytes at
        // a time would find the entry at the very start of a piece. The NUL case needs the
        // explicit length 2, because a string built from the bare literal would stop before the
        // NUL.
        const Case cases[] = {
            {"the entry alone", std::string(k.head) + k.entry + "\n", true},
            {"with CR-LF line ends", std::string(k.head) + k.entry + "\r\n", true},
            {"as the last line without its end", std::string(k.head) + k.entry, true},
            {"a long comment ending in it", std::string(k.head) + comment(k.line_max) + k.entry + "\n",
             false},
            {"the same with CR-LF", std::string(k.head) + comment(k.line_max) + k.entry + "\r\n",
             false},
            {"a 2 MB comment ending in it", std::string(k.head) + comment(two_mb) + k.entry + "\n",
             false},
            {"behind a NUL byte in a comment",
             std::string(k.head) + std::string("#\0", 2) + k.entry + "\n", false},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            write_text(k.file, c.text);
            EXPECT_EQ(k.load_and_read(), c.takes ? k.changed : k.unchanged);
        }
    }
}

// What lies past a line's limit is dropped, the head kept (or, for the
// settings file, the whole line skipped); the next line is read as usual.
TEST_F(IniFiles, WhatFollowsALongLineStillCounts) {
    // "up = W" and 300 blanks already pass the 255 bytes the reader keeps, so "junk" falls in the
    // dropped part. If it were kept, the value would no longer be the plain key name W.
    write_text("keybinds.ini", "[player1]\nup = W" + std::string(300, ' ') + "junk\ndown = S\n");
    kilnkit_keybinds_init(nullptr);
    EXPECT_EQ(kilnkit_keybinds_get_button(1, 8), 26) << "the head of the line is the entry";
    EXPECT_EQ(kilnkit_keybinds_get_button(1, 9), 22);

    // The line is 15 + 3000 bytes long, past the settings reader's 2047. The value 5 stands well
    // inside the limit, so a scale still at 2 shows that the line was skipped and not cut.
    write_text("config.ini",
               "[Graphics]\nWindowScale = 5" + std::string(3000, ' ') + "\nFullscreen = 1\n");
    RecompLauncherCSettings s{};
    s.window_scale = 2;
    const RecompLauncherCConfig c = snes_config();
    launcher_settings_load(&s, &c);
    EXPECT_EQ(s.window_scale, 2) << "an overlong settings line is skipped whole";
    // Fullscreen started at 0, so the 1 comes from the line after the skipped one, still read as
    // part of [Graphics].
    EXPECT_EQ(s.fullscreen, 1);
}

// The result tells a first line that is empty (found, "") from a file with no line at all (not
// found, ""). In both cases the buffer ends up holding an empty string.
TEST_F(IniFiles, FirstLineOfACacheOrPasswordFile) {
    struct Case {
        const char *what;
        std::string text;
        bool found;
        std::string line;
    } cases[] = {
        {"plain", "game.lha\nother\n", true, "game.lha"},
        {"CR-LF and stray CRs", "game.lha\r\r\nother\n", true, "game.lha"},
        {"no line end", "game.lha", true, "game.lha"},
        {"empty first line", "\nother", true, ""},
        {"empty file", "", false, ""},
        {"a NUL ends the text", std::string("ga\0me\nx", 7), true, "ga"},
        {"cut to the buffer", std::string(40, 'p') + "\nx", true, std::string(15, 'p')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_text("rom.cfg", c.text);
        char out[16];
        // Filled without a NUL, so building a string from out below is sound only if the function
        // ends the text itself, also when it returns false. With 16 bytes, the 40-letter line is
        // cut to 15 letters and the NUL.
        memset(out, 'z', sizeof out);
        EXPECT_EQ(lm_read_first_line("rom.cfg", out, sizeof out), c.found);
        EXPECT_EQ(std::string(out), c.line);
    }
    // A missing file must also empty the buffer, so a caller that ignores the result does not go
    // on with stale text.
    char out[8] = "zzz";
    EXPECT_FALSE(lm_read_first_line("missing.cfg", out, sizeof out));
    EXPECT_STREQ(out, "");
}

// ---- Saves on a full disk -----------------------------------------------------

struct Save {
    // Names the kind in the failure trace, as in Kind.
    const char *name;
    const char *file;
    const char *old_text; // a valid file of that kind
    std::function<int()> save; // 0 when the child saw what it should
};

// Runs each save twice from the same old file: first with a 16-byte limit on file size, where it
// must fail loudly and change nothing, then without a limit, where it must replace the text in
// silence.
TEST_F(IniFiles, AFailedSaveSaysSoAndKeepsTheOldFile) {
    mkdir("saves", 0755);
    mkdir("saves/netplay", 0755);
    // A lambda captures local variables, not members, so the network save below takes this copy of
    // the pointer.
    LauncherModel *model = m;
    // Kept in a named string because the table stores only its c_str(), which must stay valid
    // through the loop.
    const std::string window_text =
        "# Launcher dimensions in logical UI units.\nlogical_width=1000\nlogical_height=800\n";
    const Save saves[] = {
        {"generic keybinds.ini", "keybinds.ini", "[player1]\nup = W\n",
         [] {
             kilnkit_keybinds_init(nullptr);
             kilnkit_keybinds_set_button(1, 8, 4);
             kilnkit_keybinds_save();
             return 0;
         }},
        {"ini update of the settings file", "config.ini", "[KeyMap]\nReset = F1\n",
         [] {
             launcher_ini_kv_write("config.ini", "KeyMap", "Reset", "Ctrl+Shift+Keypad Enter");
             return 0;
         }},
        {"other consoles' settings", "config.ini", "[Graphics]\nWindowScale = 2\n",
         [] {
             // The two records differ in window_scale alone, 0 before and 4 now, which gives the
             // save a change to write; the file holds a third value, 2.
             RecompLauncherCSettings before{}, now{};
             now.window_scale = 4;
             const RecompLauncherCConfig c = snes_config();
             launcher_settings_save(&now, &before, &c);
             return 0;
         }},
        {"PlayStation key file", "keybinds.ini", "[player1]\ntriangle = A\n",
         [] {
             kkt_psx_binds_set("keybinds.ini", 0, 0, 4);
             return 0;
         }},
        {"N64 input.cfg", "input.cfg", "kb.A.0=key:27\n",
         [] {
             kkt_n64_binds_set("input.cfg", 0, 0, 0, 1, 4);
             return 0;
         }},
        {"NES key file", "keybinds.ini",
         "[player1]\nup = Up\n[camera]\nlook_up = Keypad 8\nlook_down = Keypad 2\n"
         "look_left = Keypad 4\nlook_right = Keypad 6\nroll_left = Keypad 7\n"
         "roll_right = Keypad 9\nzoom_in = Keypad +\nzoom_out = Keypad -\n"
         "sprite_smaller = Keypad 1\nsprite_larger = Keypad 3\nreset = Keypad 5\n"
         "toggle = Keypad 0\n",
         [] {
             kkt_nes_binds_set("keybinds.ini", 0, 0, 4);
             return 0;
         }},
        {"Genesis settings.ini", "settings.ini", "[input.p1]\nkey.Up = 82\n",
         [] {
             kkt_genesis_binds_set_key("settings.ini", 0, 0, 4);
             return 0;
         }},
        {"Game Boy runtime_prefs.ini", "runtime_prefs.ini", "keyboard.up.0=key:82\n",
         [] {
             kkt_gb_binds_set_slot("runtime_prefs.ini", 0, 0, 44);
             return 0;
         }},
        {"pad profiles input.ini", "input.ini", "[mapping]\nup = dpup\nls_up = lefty-\n",
         [] {
             kkt_psx_pad_binds_set("input.ini", "030000005e040000", 0, 1, 0, 0);
             return 0;
         }},
        {"launcher-window.ini", "launcher-window.ini", window_text.c_str(),
         [] {
             launcher_window_size_save("launcher-window.ini", 1300, 900);
             return 0;
         }},
        {"network settings", "saves/netplay/network settings",
         "lobby_url=wss://old\npreferred_ip=\npreferred_port=7000\n",
         [model] {
             // This save also reports to its caller, so the lambda answers 0 only if the function
             // returned false and left its message in netplay_status.
             strcpy(model->lobby_url, "wss://a-much-longer-lobby-address.example/lobby");
             const bool saved = np_save_network_settings(model);
             return !saved && strcmp(model->netplay_status, kNpSettingsNotSaved) == 0 ? 0 : 1;
         }},
    };
    for (const Save &s : saves) {
        SCOPED_TRACE(s.name);
        // Several kinds share a file name, so state cached from the previous save has to go before
        // the next old file is put in place.
        kilnkit_keybinds_reset_state();
        kkt_pad_binds_clear_stores();
        kkt_key_files_reset_state();
        write_text(s.file, s.old_text);
        // Starts at a value that is not success, so a run that never fills in the status cannot
        // pass the check for 0.
        int status = -1;
        // Below every new text, above nothing the old file needs.
        const std::string err = prova::con_file_limitati(s.save, 16, &status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(err.find(std::string("[kkt] could not save ") + s.file + ": "), std::string::npos)
            << err;
        // Byte for byte the old text: a save that cut or rewrote the file in place before failing
        // would show here.
        EXPECT_EQ(read_text(s.file), s.old_text);
        // The new text goes to a ".tmp" file beside the old one; a failed save must clear that
        // away too.
        EXPECT_FALSE(exists(std::string(s.file) + ".tmp"));
        // With room the same save goes through, silently: nothing at all on
        // the error stream, where a sanitizer's report would also go.
        status = -1;
        const std::string quiet = prova::con_file_limitati(s.save, RLIM_INFINITY, &status);
        EXPECT_EQ(quiet, "");
        // The status is not compared on this run, because the network save's lambda answers 0 only
        // when its write fails. The changed text is the proof that the save went through.
        EXPECT_NE(read_text(s.file), s.old_text);
    }
}

// A binding changed in the launcher whose save fails puts the failure in
// the launcher's error text; the next save that goes through clears it.
TEST_F(IniFiles, TheLauncherShowsAFailedBindingSave) {
    RecompLauncherCConfig config{};
    launcher_profile_apply_amiga(&config);
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_binds_load(m, nullptr, nullptr);
    const std::string before = read_text("keybinds.ini");
    // Guards the later comparison: with no text to begin with, "unchanged after the failed save"
    // would prove nothing.
    ASSERT_FALSE(before.empty());
    // The file beside it cannot be made while a folder holds its name.
    ASSERT_EQ(mkdir("keybinds.ini.tmp", 0755), 0);
    testing::internal::CaptureStderr();
    // Player 1's button 4 gets key code 4, which is labelled "A". Players count from 1 here but
    // from 0 in key_labels, hence the [0][4] below.
    launcher_binds_set_button(m, 1, 4, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(m->job_error, "Could not save keybinds.ini.");
    EXPECT_NE(err.find("[kkt] could not save keybinds.ini: "), std::string::npos) << err;
    // The choice and the file part ways after a failure: the model keeps the new key while the
    // disk keeps the old text.
    EXPECT_EQ(read_text("keybinds.ini"), before);
    EXPECT_STREQ(m->key_labels[0][4], "A") << "the label still shows the choice";

    // Another error of the launcher is not taken for a save failure.
    ASSERT_EQ(rmdir("keybinds.ini.tmp"), 0);
    // job_error is shared with the launcher's other jobs. A save that goes through must clear the
    // text only if a failed save put it there, so this message has to survive the next call.
    strcpy(m->job_error, "Select a ROM before rebuilding.");
    launcher_binds_set_button(m, 1, 4, 5);
    EXPECT_STREQ(m->job_error, "Select a ROM before rebuilding.");
    // The other way round, a failing save does replace the unrelated message.
    ASSERT_EQ(mkdir("keybinds.ini.tmp", 0755), 0);
    // Captured and thrown away, to keep the expected error line out of the test's output.
    testing::internal::CaptureStderr();
    launcher_binds_set_button(m, 1, 4, 6);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(m->job_error, "Could not save keybinds.ini.");
    // With the folder gone the last save succeeds, and since the text shown is now the save's own,
    // it is cleared.
    ASSERT_EQ(rmdir("keybinds.ini.tmp"), 0);
    launcher_binds_set_button(m, 1, 4, 7);
    EXPECT_STREQ(m->job_error, "");
    // Codes 4 to 7 were set in turn; the file must hold the last one, D.
    EXPECT_NE(read_text("keybinds.ini").find("a       = D\n"), std::string::npos);
}

} // namespace
