// The SNES live pad mapping in [GamepadMap], saved pad profiles, capture
// tokens and labels, the fallback pad names, and the binding core's paths,
// profile predicates and UI-to-slot tables.
#include <gtest/gtest.h>

#include <string>

#include "cartella_corrente.h"
#include "launcher_binds_gamepad.h"
#include "launcher_profile.h"

namespace {

using SnesPad = CartellaCorrente;

// The player index counts from 0, so index 1 reads ControlsP2. Tokens come back in UI order, not
// in the order of the file's line, and an empty token becomes "(unbound)".
std::vector<std::string> etichette(int giocatore) {
    SnesGamepadTokens t;
    snes_gamepad_read_controls(giocatore, t);
    std::vector<std::string> r;
    for (auto &tok : t) {
        char l[32];
        snes_gamepad_label(tok, l, sizeof l);
        r.push_back(l);
    }
    return r;
}

// No config.ini exists in the fresh folder, so these are the defaults. The UI puts Start and Back
// last, while the file's line holds Back and Start at positions 4 and 5, before B.
TEST_F(SnesPad, DefaultLabelsInUiOrder) {
    EXPECT_EQ(etichette(1),
              (std::vector<std::string>{"D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right", "B",
                                        "A", "Y", "X", "L1", "R1", "Start", "Back"}));
}

TEST_F(SnesPad, ReadingTheLiveMapping) {
    // Only the first active Controls line inside the map's section counts: the one under [Other],
    // the commented one and the later "A, A" must all be passed over. The section name matches in
    // any letter case, and the text from " #" on is dropped.
    scrivi("config.ini", "[Other]\nControls = X, X, X\n"
                         "[gamepadmap]\n"
                         "# Controls = Y, Y\n"
                         "  Controls\t= DpadDown, DpadUp,  , R2, L3 # swapped\r\n"
                         "Controls = A, A\n"
                         "ControlsP2 = " +
                             std::string(60, 'q') + ", , , , , , , , , , , , Guide\n");
    SnesGamepadTokens t;
    snes_gamepad_read_config_order(0, t);
    // A blank entry and a missing entry differ. Position 2 is written but blank, so it stays
    // unbound; the line ends after L3, so positions 5 to 11 keep their defaults, Start to Rb.
    const char *attesi[12] = {"DpadDown", "DpadUp", "",  "R2", "L3", "Start",
                              "B",        "A",      "Y", "X",  "Lb", "Rb"};
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(t[i], attesi[i]) << i;
    snes_gamepad_read_config_order(1, t);
    // A token holds 47 characters and its terminator, so the 60 letters are cut.
    EXPECT_EQ(std::string(t[0]), std::string(47, 'q'));
    EXPECT_STREQ(t[11], ""); // only 12 tokens are taken
}

TEST_F(SnesPad, CaptureTokensAndWrites) {
    // Kind 1 is a button, looked up by number alone from 0 to 14. Kind 2 is an axis: only triggers
    // 4 and 5 have a token, and only when the direction is not negative. Anything else gives null.
    const struct {
        int kind, number, direction;
        const char *token;
    } casi[] = {{1, 0, 0, "A"},          {1, 4, 0, "Back"},   {1, 9, 0, "Lb"},
                {1, 14, 0, "DpadRight"}, {1, 15, 0, nullptr}, {1, -1, 0, nullptr},
                {2, 4, 0, "L2"},         {2, 5, 1, "R2"},     {2, 5, -1, nullptr},
                {2, 0, 1, nullptr},      {0, 0, 0, nullptr},  {3, 1, 0, nullptr}};
    for (const auto &c : casi) {
        const char *t = snes_gamepad_token_for_capture(c.kind, c.number, c.direction);
        if (c.token)
            EXPECT_STREQ(t, c.token) << c.kind << " " << c.number;
        else
            EXPECT_EQ(t, nullptr) << c.kind << " " << c.number;
    }
    // UI input R (9) is position 11; an unbound position keeps both
    // separators around its empty token.
    scrivi("config.ini", "[Video]\nscale = 2\n");
    // A write replaces the player's whole line, so the current mapping is read first and then
    // changed. Here the file has no map yet, so the read supplies the twelve defaults.
    SnesGamepadTokens t;
    snes_gamepad_read_config_order(1, t);
    copy_str(t[kSnesUiToGamepadConfig[9]], sizeof t[0], "R2");
    // UI input 4 (B) is file position 6, right after Start.
    copy_str(t[kSnesUiToGamepadConfig[4]], sizeof t[0], "");
    snes_gamepad_write_config_order(1, t);
    EXPECT_EQ(leggi("config.ini"),
              "[Video]\nscale = 2\n\n[GamepadMap]\nControlsP2 = DpadUp, DpadDown, DpadLeft, "
              "DpadRight, Back, Start, , A, Y, X, Lb, R2\n");
    // Read back in UI order: label 4 comes from the empty position 6, label 9 from position 11.
    EXPECT_EQ(etichette(1)[4], "(unbound)");
    EXPECT_EQ(etichette(1)[9], "R2");
    // A reset writes the default tokens into the existing line; it neither removes the line nor
    // touches [Video].
    snes_gamepad_reset_player(1);
    EXPECT_EQ(leggi("config.ini"),
              "[Video]\nscale = 2\n\n[GamepadMap]\nControlsP2 = DpadUp, DpadDown, DpadLeft, "
              "DpadRight, Back, Start, B, A, Y, X, Lb, Rb\n");
}

TEST_F(SnesPad, SavedProfileValues) {
    // The two sections differ by one trailing letter, so a match on the start of the name alone
    // would mix up the two pads.
    scrivi("config.ini", "[controller.03abc]\n"
                         "; Name = Commented\n"
                         "name =  My Pad # not a comment \n"
                         "Name = Second\n"
                         "Deadzone =\n"
                         "[Controller.03abcd]\n"
                         "Controls = A\n");
    char out[64];
    EXPECT_EQ(snes_profile_get("03abc", "Name", out, sizeof out), 1);
    // Unlike in the Controls line of the live map, a '#' belongs to the value here, so a pad name
    // may contain one. Only the outer blanks go.
    EXPECT_STREQ(out, "My Pad # not a comment");
    // A key that is present but empty reports 0, the same as a missing key.
    EXPECT_EQ(snes_profile_get("03abc", "Deadzone", out, sizeof out), 0);
    EXPECT_EQ(snes_profile_get("03abc", "Controls", out, sizeof out), 0);
    EXPECT_EQ(snes_profile_get("03abcd", "controls", out, sizeof out), 1);
    EXPECT_STREQ(out, "A");
    char corto[4];
    // A value that does not fit is cut and still counts as found: four bytes hold "My " and the
    // terminator.
    EXPECT_EQ(snes_profile_get("03abc", "Name", corto, sizeof corto), 1);
    EXPECT_STREQ(corto, "My ");
    remove("config.ini");
    // The output is emptied on failure; it still held "A" from the earlier read.
    EXPECT_EQ(snes_profile_get("03abc", "Name", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // 64 bytes leave 63 characters: 11 for "Controller." and 52 of the 100 letters.
    snes_profile_section(std::string(100, 'g').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), "Controller." + std::string(52, 'g')); // cut to the output
}

TEST(PadTexts, LabelsFallbacksAndLegacyTokens) {
    // Known tokens match in any letter case and the shoulder names share one label, so "rb" and
    // "R1" both give "R1". A token without a label of its own is shown as spelled, which is why
    // "x" stays small.
    const struct {
        const char *token, *label;
    } etich[] = {{"dpadup", "D-Pad Up"}, {"LB", "L1"},          {"R1", "R1"}, {"rb", "R1"},
                 {"l2", "L2"},           {"Guide", "Guide"},    {"A", "A"},   {"x", "x"},
                 {"", "(unbound)"},      {nullptr, "(unbound)"}};
    for (const auto &e : etich) {
        char out[32];
        snes_gamepad_label(e.token, out, sizeof out);
        EXPECT_STREQ(out, e.label) << (e.token ? e.token : "(null)");
    }
    char out[64];
    psx_fallback_pad_label("12345678", out, sizeof out);
    // The three bytes are a UTF-8 ellipsis. The literal is split after them because the digits
    // that follow would otherwise be read as part of the last hex escape.
    EXPECT_STREQ(out, "Controller \xE2\x80\xA6"
                      "12345678");
    // Fewer than eight characters are shown whole, without the ellipsis; exactly eight already get
    // it. Longer GUIDs show their last eight.
    n64_fallback_pad_label("12345", out, sizeof out);
    EXPECT_STREQ(out, "Controller 12345");
    psx_fallback_pad_label("030000005e0400008e02000010010000", out, sizeof out);
    EXPECT_STREQ(out, "Controller \xE2\x80\xA6"
                      "10010000");
    n64_fallback_pad_label("", out, sizeof out);
    EXPECT_STREQ(out, "Controller");
    psx_fallback_pad_label(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "Controller");

    EXPECT_STREQ(kkt_snes_pad_binds_legacy_token("DpadUp"), "dpup");
    EXPECT_STREQ(kkt_snes_pad_binds_legacy_token("Lb"), "leftshoulder");
    EXPECT_STREQ(kkt_snes_pad_binds_legacy_token("R3"), "rightstick");
    EXPECT_EQ(kkt_snes_pad_binds_legacy_token(""), nullptr);
    EXPECT_EQ(kkt_snes_pad_binds_legacy_token("Misc"), nullptr);
    EXPECT_EQ(kkt_snes_pad_binds_legacy_token(std::string(24, 'a').c_str()), nullptr);
    // The directions keep their index. The face and shoulder buttons move up by two, because Back
    // and Start sit at 4 and 5: UI 4 (B) becomes 6, and UI 10 (Start) becomes 5.
    const int ui[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(kkt_snes_pad_binds_index_from_ui(i), ui[i]);
    EXPECT_EQ(kkt_snes_pad_binds_index_from_ui(12), -1);
    EXPECT_EQ(kkt_snes_pad_binds_index_from_ui(-1), -1);
}

TEST(BindCore, PathsPredicatesAndSlotTables) {
    g_launcher_keybinds_path = nullptr;
    EXPECT_STREQ(keybinds_file_path(), "keybinds.ini");
    EXPECT_STREQ(n64_binds_file_path(), "input.cfg");
    EXPECT_STREQ(genesis_binds_file_path(), "settings.ini");
    EXPECT_STREQ(gb_binds_file_path(), "runtime_prefs.ini");
    EXPECT_STREQ(psx_input_ini_path(), "input.ini");
    // A set path is returned unchanged as the binding file, whatever its name, while input.ini is
    // looked for in that path's folder. Both '/' and '\' end the folder part.
    g_launcher_keybinds_path = "/games/psx/keys.ini";
    EXPECT_STREQ(keybinds_file_path(), "/games/psx/keys.ini");
    EXPECT_STREQ(gb_binds_file_path(), "/games/psx/keys.ini");
    EXPECT_STREQ(psx_input_ini_path(), "/games/psx/input.ini");
    g_launcher_keybinds_path = "C:\\n64\\input.cfg";
    EXPECT_STREQ(n64_input_ini_path(), "C:\\n64\\input.ini");
    // An empty path counts as no path, so the default name returns.
    g_launcher_keybinds_path = "";
    EXPECT_STREQ(n64_binds_file_path(), "input.cfg");
    // This test has no fixture to clear the global, so it must not leave a path to later tests.
    g_launcher_keybinds_path = nullptr;

    EXPECT_TRUE(is_psx_profile(&kSystemProfilePsx));
    EXPECT_TRUE(is_snes_profile(&kSystemProfileSnes));
    EXPECT_TRUE(is_n64_profile(&kSystemProfileN64));
    EXPECT_TRUE(is_genesis_profile(&kSystemProfileGenesis));
    EXPECT_TRUE(is_gb_profile(&kSystemProfileGb));
    EXPECT_TRUE(is_gb_profile(&kSystemProfileGbc));
    EXPECT_FALSE(is_gb_profile(&kSystemProfileGba));
    EXPECT_FALSE(is_psx_profile(&kSystemProfileAmiga));
    EXPECT_FALSE(is_nes_profile(nullptr));
    // The NES store is native only for the NES profile and only while the second argument is
    // false.
    EXPECT_TRUE(nes_native_store(&kSystemProfileNes, false));
    EXPECT_FALSE(nes_native_store(&kSystemProfileNes, true));
    EXPECT_FALSE(nes_native_store(&kSystemProfileSnes, false));

    // The Amiga's UI inputs: joystick up, down, left, right, fire, mouse
    // left and right, Space, Return, Backspace, Escape.
    int n = 0;
    const int8_t *t = active_kb_index(&kSystemProfileAmiga, &n);
    // The length is asserted because the loop and the check after it read entries 0 to 11.
    ASSERT_EQ(n, 12);
    const char *slot[11] = {"up", "down", "left", "right", "a", "b", "x", "y", "l", "r", "start"};
    for (int i = 0; i < 11; ++i)
        EXPECT_STREQ(kilnkit_keybinds_button_name(t[i]), slot[i]) << i;
    EXPECT_STREQ(kilnkit_keybinds_button_name(t[11]), "select");
    // This table has no x and y slots, so l moves from index 8 to 6 and select from 11 to 9.
    t = active_kb_index(&kSystemProfileGba, &n);
    ASSERT_EQ(n, 10);
    EXPECT_STREQ(kilnkit_keybinds_button_name(t[6]), "l");
    EXPECT_STREQ(kilnkit_keybinds_button_name(t[9]), "select");
}

} // namespace
