// The ini updater's placement rules and its write beside the file, the
// [KeyMap] hotkeys, and the key and pad labels.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>

#include "cartella_corrente.h"
#include "tests/common/file_limitati.h"

namespace {

using IniUpdate = CartellaCorrente;

// One call of the updater with the file's text before and after it. A null dopo marks the case
// whose expected text is too long to write in the table and is built in the loop.
struct Caso {
    const char *nome;
    bool esiste; // the file exists before the update
    const char *prima;
    const char *sezione, *chiave, *valore;
    const char *dopo;
};

TEST_F(IniUpdate, PlacementCases) {
    const std::string lungo(100, 's');
    // The header line is cut to 95 characters, the opening bracket and 94 letters, so the closing
    // bracket is lost while the line break stays.
    const std::string testata = "[" + lungo.substr(0, 94) + "\n";
    // The rules in order of preference: an active line of the key is replaced, else a '#' line of
    // the key is taken over, else a new line goes after the section's last line that is not blank.
    // A missing section is added at the end, with one blank line before it unless the file is
    // empty or already ends in one. A replaced line is written afresh as "key = value", whatever
    // its old spacing or letter case.
    const Caso casi[] = {
        {"new file: header and key only", false, "", "S", "k", "v", "[S]\nk = v\n"},
        {"missing section after a non-empty last line", true, "a = 1\n", "S", "k", "v",
         "a = 1\n\n[S]\nk = v\n"},
        {"missing section after an empty last line", true, "x\n\n", "S", "k", "v",
         "x\n\n[S]\nk = v\n"},
        {"empty file", true, "", "S", "k", "v", "[S]\nk = v\n"},
        {"commented default taken over in place", true, "[S]\n# k = old\nz = 1\n", "S", "k", "v",
         "[S]\nk = v\nz = 1\n"},
        {"active line preferred to the commented one", true, "[S]\n#k=old\nk = 2\n", "S", "k", "v",
         "[S]\n#k=old\nk = v\n"},
        {"a longer key is no match", true, "[S]\nKeyX = 1\n", "S", "Key", "v",
         "[S]\nKeyX = 1\nKey = v\n"},
        {"no blanks, other letter case", true, "[S]\nKEY=1\n", "S", "Key", "v", "[S]\nKey = v\n"},
        {"section case-free, first of two", true, "[keymap]\na = 1\n[KeyMap]\nb = 2\n", "KeyMap",
         "b", "v", "[keymap]\na = 1\nb = v\n[KeyMap]\nb = 2\n"},
        {"new key before the blank lines", true, "[S]\na = 1\n\n\n[T]\nb = 2\n", "S", "k", "v",
         "[S]\na = 1\nk = v\n\n\n[T]\nb = 2\n"},
        {"CRLF comes back as LF", true, "[S]\r\na = 1\r\n; c\r\n", "S", "a", "v",
         "[S]\na = v\n; c\n"},
        {"a ';' comment is not taken over", true, "[S]\n; k = old\n", "S", "k", "v",
         "[S]\n; k = old\nk = v\n"},
        {"all-blank section: right after the header", true, "[S]\n\n \t\n[T]\n", "S", "k", "v",
         "[S]\nk = v\n\n \t\n[T]\n"},
        {"header without its bracket", true, "[S\nx = 1\n", "S", "k", "v", "[S\nx = 1\nk = v\n"},
        {"section name must be of equal length", true, "[Sx]\nk = 1\n", "S", "k", "v",
         "[Sx]\nk = 1\n\n[S]\nk = v\n"},
        {"null value", true, "[S]\nk = 1\n", "S", "k", nullptr, "[S]\nk = \n"},
        {"foreign lines kept in order", true, "; top\n[A]\nq = 1\n[S]\nj = 2\n# note\n[B]\n", "S",
         "k", "v", "; top\n[A]\nq = 1\n[S]\nj = 2\n# note\nk = v\n[B]\n"},
        {"overlong section name loses its bracket", false, "", lungo.c_str(), "k", "v", nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts without a file, so that "new file" and "empty file" remain different
        // cases.
        remove("t.ini");
        if (c.esiste) scrivi("t.ini", c.prima);
        launcher_ini_kv_write("t.ini", c.sezione, c.chiave, c.valore);
        std::string atteso = c.dopo ? c.dopo : testata + "k = v\n";
        EXPECT_EQ(leggi("t.ini"), atteso);
        // The new text is written to this name first; a finished update must not leave it behind.
        EXPECT_FALSE(prova::esiste("t.ini.tmp"));
    }
}

TEST_F(IniUpdate, LongEntryCutTo767Characters) {
    std::string valore(2000, 'x');
    launcher_ini_kv_write("t.ini", "S", "k", valore.c_str());
    // The limit covers the whole entry: "k = " takes 4 of the 767 characters and leaves 763 for
    // the value. The line break is added after the cut.
    EXPECT_EQ(leggi("t.ini"), "[S]\nk = " + std::string(767 - 4, 'x') + "\n");
}

// A write that stops half way (here: the file-size limit, as a full disk
// would) leaves the old file byte for byte and no stray file beside it.
// The limit is lowered in a child only: a failed check here must not leave
// it lowered for the cases that run after this one in the same process.
TEST_F(IniUpdate, FailingWriteLeavesTheOldFile) {
    // The CRLF endings are part of the check: a successful update turns them into LF, so even a
    // rewrite that kept the old value would show.
    const std::string vecchio = "[S]\r\nk = old\r\n; keep me\r\n";
    scrivi("t.ini", vecchio);
    // The entry is cut to 767 characters, which is still well over the 256 bytes allowed below.
    std::string grande(4096, 'y');
    // Starts as a failure, so a helper that never sets it cannot pass for a child that ended well.
    int uscita = -1;
    std::string err = prova::con_file_limitati(
        [&] {
            // The writer has to return normally although its output does not fit; exit status 0
            // reports that, and the parent then examines the files.
            launcher_ini_kv_write("t.ini", "S", "k", grande.c_str());
            return 0;
        },
        256, &uscita);
    ASSERT_EQ(uscita, 0) << "the limit was not set, or the child did not end: " << err;
    // Written by the parent, which has no limit. This is the default file name that the save below
    // replaces.
    scrivi("keybinds.ini", vecchio);
    EXPECT_EQ(leggi("t.ini"), vecchio);
    EXPECT_FALSE(prova::esiste("t.ini.tmp"));
    // The same holds for the whole-file rewrites of the key stores.
    err = prova::con_file_limitati(
        [] {
            kilnkit_keybinds_save(); // more than 256 bytes
            return 0;
        },
        256, &uscita);
    ASSERT_EQ(uscita, 0) << "the limit was not set, or the child did not end: " << err;
    EXPECT_EQ(leggi("keybinds.ini"), vecchio);
    EXPECT_FALSE(prova::esiste("keybinds.ini.tmp"));
    // With room again the update goes through.
    launcher_ini_kv_write("t.ini", "S", "k", "new");
    // The foreign comment line survives, now with an LF ending.
    EXPECT_EQ(leggi("t.ini"), "[S]\nk = new\n; keep me\n");
}

using Hotkeys = CartellaCorrente;

TEST_F(Hotkeys, LabelsWithoutASettingsFileAreTheDefaults) {
    char labels[kHotkeyCount][kHotkeyLabelSize];
    // Filled with a visible letter so that a label left unwritten does not look like an empty one.
    memset(labels, 'z', sizeof labels);
    reload_hotkey_display(labels);
    // A hotkey without a default has an empty label. "(unbound)" is kept for one that the settings
    // file switches off.
    const char *attese[kHotkeyCount] = {"Alt+Return", "Ctrl+R",   "Shift+P",  "P",  "Tab",    "",
                                        "",           "Keypad +", "Keypad -", "F",  "R",      "",
                                        "",           "",         "F8",       "F7", "Ctrl+L", "F9"};
    for (int i = 0; i < kHotkeyCount; ++i)
        EXPECT_STREQ(labels[i], attese[i]) << kHotkeyKey[i];
}

TEST_F(Hotkeys, LabelsFromTheKeyMapSection) {
    // None, "(unbound)" in any letter case and an empty value all unbind a hotkey. Lines under
    // other sections, commented lines and unknown names change nothing.
    scrivi("config.ini", "[Video]\nReset = F1\n"
                         "[keymap]\r\n"
                         "  Reset = None\n"
                         "Pause = (UNBOUND)\n"
                         "Turbo =\n"
                         "Rewind = F5 # the old key\n"
                         "rewind = F6\n"
                         "# Fullscreen = F2\n"
                         "WindowBigger = Ctrl+Keypad +\n"
                         "Unknown = F3\n"
                         "[Other]\n"
                         "SaveStateMenu = F4\n");
    char labels[kHotkeyCount][kHotkeyLabelSize];
    reload_hotkey_display(labels);
    EXPECT_STREQ(labels[0], "Alt+Return");
    EXPECT_STREQ(labels[1], "(unbound)");
    EXPECT_STREQ(labels[2], "(unbound)");
    EXPECT_STREQ(labels[4], "(unbound)");
    // This hotkey has no default, so the text can only come from the file; the '+' at its end is
    // part of the key's name.
    EXPECT_STREQ(labels[5], "Ctrl+Keypad +");
    // The last of two lines wins here, F6 over F5, whereas the live pad map takes the first.
    EXPECT_STREQ(labels[14], "F6");
    // The F4 line stands under [Other], so the default remains.
    EXPECT_STREQ(labels[15], "F7");
}

TEST_F(Hotkeys, ChordTextsAndTheirWrites) {
    char chord[64];
    // Without a key there is no chord, even with a modifier held.
    format_hotkey(0, KMOD_LCTRL, chord, sizeof chord);
    EXPECT_STREQ(chord, "");
    // The prefixes come in the fixed order Ctrl, Alt, Shift, whatever the order of the flags, and
    // left and right modifiers read the same.
    format_hotkey(SDLK_p, KMOD_RSHIFT | KMOD_LCTRL, chord, sizeof chord);
    EXPECT_STREQ(chord, "Ctrl+Shift+P");
    format_hotkey(SDLK_RETURN, KMOD_RALT, chord, sizeof chord);
    EXPECT_STREQ(chord, "Alt+Return");
    format_hotkey(SDLK_F9, KMOD_SHIFT | KMOD_ALT | KMOD_RCTRL, chord, sizeof chord);
    EXPECT_STREQ(chord, "Ctrl+Alt+Shift+F9");
    format_hotkey(SDLK_KP_PLUS, 0, chord, sizeof chord);
    EXPECT_STREQ(chord, "Keypad +");

    // Relative to the temporary folder, so the subfolder must be made before the file can be
    // written there.
    g_launcher_config_path = "impostazioni/config.ini";
    ASSERT_EQ(mkdir("impostazioni", 0755), 0);
    scrivi("impostazioni/config.ini", "[KeyMap]\n# Pause = Shift+P\nReset = Ctrl+R\n");
    format_hotkey(SDLK_p, KMOD_LCTRL | KMOD_LSHIFT, chord, sizeof chord);
    // Hotkey 2 is Pause. Its only line is the commented default, which becomes the active line in
    // place.
    keymap_write(2, chord);
    // An empty chord is stored as None, because a removed line would bring the default Ctrl+R
    // back.
    keymap_write(1, "");
    // Valid indices run from 0 to 17; 18 and -1 must leave the file alone.
    keymap_write(18, "F1");
    keymap_write(-1, "F1");
    EXPECT_EQ(leggi("impostazioni/config.ini"), "[KeyMap]\nPause = Ctrl+Shift+P\nReset = None\n");
    char labels[kHotkeyCount][kHotkeyLabelSize];
    reload_hotkey_display(labels);
    EXPECT_STREQ(labels[1], "(unbound)");
    EXPECT_STREQ(labels[2], "Ctrl+Shift+P");
}

TEST(BindLabels, KeyAndPadLabels) {
    char out[32];
    // Codes below 512 are SDL scancodes, and 512 + n is mouse button n for n from 1 to 5, so 514
    // gives Mouse2 and 518 nothing. Zero, negative and nameless codes are unbound.
    const struct {
        int32_t code;
        const char *label;
    } tasti[] = {{0, "(unbound)"},   {514, "Mouse2"},  {513, "Mouse1"}, {517, "Mouse5"},
                 {518, "(unbound)"}, {27, "X"},        {40, "Return"},  {229, "Right Shift"},
                 {300, "(unbound)"}, {-4, "(unbound)"}};
    for (const auto &t : tasti) {
        scancode_label(t.code, out, sizeof out);
        EXPECT_STREQ(out, t.label) << t.code;
    }
    // Scancode 88 is SDL's "Keypad Enter"; seven bytes hold six characters and the terminator.
    scancode_label(88, out, 7);
    EXPECT_STREQ(out, "Keypad"); // cut to the output

    // An axis always carries a sign, and direction 0 counts as '+'. An unknown axis number still
    // gets a general name, while an unknown button or kind is unbound.
    const struct {
        int32_t kind, number, direction;
        const char *label;
    } pad[] = {{1, 0, 0, "a"},         {1, 11, 0, "dpup"},        {1, 99, 0, "(unbound)"},
               {2, 1, -1, "lefty-"},   {2, 4, 0, "lefttrigger+"}, {2, 99, 1, "axis+"},
               {0, 3, 0, "(unbound)"}, {7, 1, 1, "(unbound)"}};
    for (const auto &p : pad) {
        genesis_pad_label(p.kind, p.number, p.direction, out, sizeof out);
        EXPECT_STREQ(out, p.label) << p.kind << " " << p.number;
    }
}

TEST(BindHelpers, CopyTrimAndKeyLines) {
    // The chord test above sets this path and its fixture does not clear it afterwards, so the
    // default name checked below needs it null.
    g_launcher_config_path = nullptr;
    char d[4] = "zzz";
    copy_str(d, sizeof d, "abcdef");
    EXPECT_STREQ(d, "abc");
    // A null source empties the target instead of leaving the old "abc".
    copy_str(d, sizeof d, nullptr);
    EXPECT_STREQ(d, "");
    copy_str(d, 0, "x"); // nothing happens
    copy_str(nullptr, 4, "x");

    char t[] = " \t value \t\r";
    // The carriage return goes too, so values from CRLF files compare equal.
    EXPECT_STREQ(trim_token(t), "value");

    // The last argument admits a line commented with '#', but not one with ';'. The key must match
    // in full and be followed by '=', with blanks allowed between them.
    EXPECT_TRUE(line_is_key_ex("  Key\t= 1", "key", false));
    EXPECT_FALSE(line_is_key_ex("KeyX = 1", "Key", false));
    EXPECT_FALSE(line_is_key_ex("# Key = 1", "Key", false));
    EXPECT_TRUE(line_is_key_ex("  #\t Key = 1", "Key", true));
    EXPECT_FALSE(line_is_key_ex("; Key = 1", "Key", true));
    EXPECT_FALSE(line_is_key_ex("Ke", "Key", true));
    EXPECT_FALSE(line_is_key_ex("Key 1", "Key", true));

    EXPECT_TRUE(ini_ieq("KeyMap", 6, "keymap"));
    // The length belongs to the first text and must equal that of the whole second one: "Key" does
    // not match "keymap".
    EXPECT_FALSE(ini_ieq("KeyMap", 3, "keymap"));
    EXPECT_STREQ(config_path(), "config.ini");
    g_launcher_config_path = "";
    EXPECT_STREQ(config_path(), "config.ini");
    g_launcher_config_path = nullptr;
}

} // namespace
