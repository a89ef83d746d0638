// The pad bindings store "input.ini": seed texts and key widths, loading,
// healing, the rewrite that keeps foreign lines, the profile operations
// and their limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "cartella_corrente.h"

namespace {

using PadBinds = CartellaCorrente;

// Text that a new PSX store starts with, compared byte for byte. The empty last line belongs to
// it: it parts the seed from the section that follows, be it [mapping] or [gamepads].
const char kSemePsx[] = "; Tessaly input mapping. PSX buttons are active when any listed\n"
                        "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
                        "; [gamepads] lists previously used pads (guid = display name).\n"
                        "\n"
                        "[controller]\n"
                        "enabled = true\n"
                        "device = 0\n"
                        "deadzone = 3277\n"
                        "\n";

// The default global mapping as the PSX store writes it. Keys are padded to 9 columns before " =
// ", so "up" gets seven spaces of padding. The line order is also the input index used by the
// calls below: up is 0, triangle 4, circle 5, cross 6 and rs_right 23, the last one.
const char kMappingPsx[] = "[mapping]\n"
                           "up        = dpup\n"
                           "down      = dpdown\n"
                           "left      = dpleft\n"
                           "right     = dpright\n"
                           "triangle  = y\n"
                           "circle    = b\n"
                           "cross     = a\n"
                           "square    = x\n"
                           "l1        = leftshoulder\n"
                           "l2        = lefttrigger\n"
                           "r1        = rightshoulder\n"
                           "r2        = righttrigger\n"
                           "l3        = leftstick\n"
                           "r3        = rightstick\n"
                           "start     = start\n"
                           "select    = back\n"
                           "ls_up     = lefty-\n"
                           "ls_down   = lefty+\n"
                           "ls_left   = leftx-\n"
                           "ls_right  = leftx+\n"
                           "rs_up     = righty-\n"
                           "rs_down   = righty+\n"
                           "rs_left   = rightx-\n"
                           "rs_right  = rightx+\n"
                           "\n";

// Returns the label of one PSX input from "input.ini". An empty guid asks for the global mapping;
// a pad's guid asks for its profile, which falls back on the global or default source where it has
// none.
std::string etichetta_psx(const char *guid, int input) {
    char out[48];
    kkt_psx_pad_binds_label("input.ini", guid, input, out, sizeof out);
    return out;
}

TEST_F(PadBinds, NewFilesCarryTheirSeedAndKeyWidth) {
    kkt_psx_pad_binds_init("input.ini");
    // Init alone has to create the file; no binding is set before this read.
    EXPECT_EQ(leggi("input.ini"), std::string(kSemePsx) + kMappingPsx);

    // The SNES and N64 columns are automatic: the longest key, at least 11.
    ASSERT_EQ(mkdir("snes", 0755), 0);
    kkt_snes_pad_binds_init("snes/input.ini");
    std::string snes = leggi("snes/input.ini");
    EXPECT_EQ(snes.substr(0, snes.find("[mapping]")),
              "; Orrindel input mapping. A SNES button is active when any listed\n"
              "; source is pressed. Per-device overrides live in [mapping.<guid>],\n"
              "; keyed by SDL joystick GUID so each controller keeps its own layout.\n"
              "; [gamepads] lists previously used pads (guid = display name).\n"
              "\n");
    // "up" plus nine spaces of padding makes 11 columns, then " = ". The PSX store above pads to
    // 9, so the two formats can't share one expected text.
    EXPECT_NE(snes.find("\n[mapping]\nup          = dpup\n"), std::string::npos);
    // The SNES a defaults to source b and b to source a, so a default source need not have the
    // name of its input.
    EXPECT_NE(snes.find("\na           = b\nb           = a\n"), std::string::npos);
    // r is the last SNES key; the empty line after it closes the mapping.
    EXPECT_NE(snes.find("\nr           = rightshoulder\n\n"), std::string::npos);

    ASSERT_EQ(mkdir("n64", 0755), 0);
    kkt_n64_pad_binds_init("n64/input.ini");
    std::string n64 = leggi("n64/input.ini");
    EXPECT_EQ(n64.substr(0, n64.find("[mapping]")),
              "; Harrowgate input mapping. An N64 input is active when its listed source is\n"
              "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
              "; joystick GUID so each controller keeps its own layout.\n"
              "; [gamepads] lists previously used pads (guid = display name).\n"
              "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own "
              "input.cfg.\n"
              "\n");
    // N64 triggers are written as axes with a sign, while the PSX defaults name lefttrigger
    // without one.
    EXPECT_NE(n64.find("\nz           = lefttrigger+\n"), std::string::npos);
    // stick_right is itself 11 characters long, so it gets no padding, only the space of " = ".
    EXPECT_NE(n64.find("\nstick_right = leftx+\n\n"), std::string::npos);
    // An unknown pad gets the default of its format, 15 for N64 and 10 for PSX. The "deadzone =
    // 3277" line of the PSX seed has no part in this value.
    EXPECT_EQ(kkt_n64_pad_binds_deadzone("n64/input.ini", "nessuno"), 15);
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", "nessuno"), 10);
}

TEST_F(PadBinds, OtherFormatRewrittenKeepingForeignSections) {
    // Mixes what a file edited by hand may hold: a carriage return, empty lines, a capital in
    // [Mapping] and a section the store doesn't know. The expected text keeps the foreign lines in
    // their order, drops the carriage return and the empty lines, and moves the store's own
    // mapping to the end.
    const std::string vecchio = "; hand notes\n"
                                "\n"
                                "[controller]\r\n"
                                "enabled = false\n"
                                "\n"
                                "[Mapping]\n"
                                "up = dpdown\n"
                                "[runner]\n"
                                "speed = 2\n";
    scrivi("input.ini", vecchio);
    kkt_psx_pad_binds_init("input.ini");
    // No ls_/rs_ line: the file is rewritten; [Mapping]'s up is healed
    // (dpdown belongs to down, which holds its default).
    EXPECT_EQ(leggi("input.ini"), std::string("; hand notes\n[controller]\nenabled = false\n"
                                              "[runner]\nspeed = 2\n") +
                                      kMappingPsx);
    // The healed source is in memory too, not just in the rewritten file.
    EXPECT_EQ(etichetta_psx("", 0), "dpup");

    // A file with a probe line and nothing to heal is left alone.
    const std::string nostro = "[mapping]\nls_up = lefty-\ncross = b\n";
    scrivi("input.ini", nostro);
    // The path is the same as in the first init, so the label b checked below shows that the
    // replaced text was read again.
    kkt_psx_pad_binds_init("input.ini");
    EXPECT_EQ(leggi("input.ini"), nostro);
    // Cross now shares b with the default of circle, and the unchanged file shows that this is not
    // healed: sharing a source is allowed among the face buttons.
    EXPECT_EQ(etichetta_psx("", 6), "b");
}

TEST_F(PadBinds, HealingCardinalsOfAProfile) {
    // Up holds the default of down while down still has it, so up alone must be healed. Left and
    // right are exchanged, which is a valid layout and has to survive.
    const std::string testo = "[mapping.abcdef01]\n"
                              "dpad_up = dpdown\n"
                              "dpad_down = dpdown\n"
                              "dpad_left = dpright\n"
                              "dpad_right = dpleft\n";
    scrivi("input.ini", testo);
    kkt_n64_pad_binds_init("input.ini");
    char out[48];
    // In the N64 order input 4 is dpad_up and input 6 is dpad_left.
    kkt_n64_pad_binds_source("input.ini", "abcdef01", 4, out, sizeof out);
    EXPECT_STREQ(out, "dpup");
    // Swapped left and right hold no default of the other: kept.
    kkt_n64_pad_binds_source("input.ini", "abcdef01", 6, out, sizeof out);
    EXPECT_STREQ(out, "dpright");
    std::string scritto = leggi("input.ini");
    // The profile had neither deadzone nor name_custom, so the rewrite adds both with their
    // defaults, 15 and 0, ahead of the sources.
    EXPECT_NE(scritto.find("[mapping.abcdef01]\ndeadzone    = 15\nname_custom = 0\n"),
              std::string::npos);
    EXPECT_NE(scritto.find("dpad_up     = dpup\ndpad_down   = dpdown\ndpad_left   = dpright\n"),
              std::string::npos);
}

TEST_F(PadBinds, LoadingSourcesNamesAndProfiles) {
    // Each odd line tests one loading rule: keys and sources in capitals, a list of sources, both
    // words for an empty source, an unknown key, a repeated name and numbers out of range.
    scrivi("input.ini", "[mapping]\n"
                        "ls_up = lefty-\n"
                        "CROSS = b, a\n"
                        "circle = NONE\n"
                        "square = Disabled\n"
                        "bogus = a\n"
                        "[gamepads]\n"
                        "03ABCDEF = My Pad\n"
                        "[mapping.0011]\n"
                        "name = Second\n"
                        "name = Ignored\n"
                        "deadzone = 250\n"
                        "name_custom = 7\n"
                        "triangle = A\n"
                        "[mapping.0022]\n"
                        "deadzone = -3\n");
    kkt_psx_pad_binds_init("input.ini");
    // CROSS is matched without regard to case, and of the list "b, a" the first source counts. The
    // later write has just "cross     = b", so the rest of the list isn't kept.
    EXPECT_EQ(etichetta_psx("", 6), "b");
    EXPECT_EQ(etichetta_psx("", 5), "b"); // empty global: the default
    // A [gamepads] entry without its section takes the global sources.
    EXPECT_EQ(etichetta_psx("03abcdef", 6), "b");
    // No [mapping] line names triangle, so the lookup goes from the pad to the global mapping and
    // ends at the default y.
    EXPECT_EQ(etichetta_psx("03abcdef", 4), "y");
    char nome[64];
    // The file spells this GUID 03ABCDEF; it is found in small letters and is written back that
    // way.
    kkt_psx_pad_binds_name("input.ini", "03abcdef", nome, sizeof nome);
    EXPECT_STREQ(nome, "My Pad");
    kkt_psx_pad_binds_name("input.ini", "0011", nome, sizeof nome);
    // The first of two name lines wins.
    EXPECT_STREQ(nome, "Second");
    // Deadzones are clamped to 0..100 on loading: 250 becomes 100 and -3 becomes 0.
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", "0011"), 100);
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", "0022"), 0);
    // A flag other than zero reads as 1, here from 7. A profile without the line and an empty GUID
    // both give 0.
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", "0011"), 1);
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", "0022"), 0);
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", ""), 0);
    EXPECT_EQ(etichetta_psx("0011", 4), "a");
    // An index outside the 24 inputs has no default to fall back on, so the label is the fixed
    // text.
    EXPECT_EQ(etichetta_psx("0011", 99), "(unbound)");
    // One pad comes from [gamepads] and two from their own sections; a pad needs only one of these
    // to be known.
    EXPECT_EQ(kkt_psx_pad_binds_known_count("input.ini"), 3);

    // The next write: names first, then the global mapping with empty
    // sources as none, then the profiles in slot order.
    kkt_psx_pad_binds_set("input.ini", "0022", 0, 2, 1, -1);
    // The set call gave input 0 kind 2, number 1 and direction -1, which is the left stick pushed
    // up: lefty-.
    std::string scritto = leggi("input.ini");
    // Every line was the store's own, so the seed text leads again.
    EXPECT_EQ(scritto.substr(0, scritto.find("[mapping]")),
              std::string(kSemePsx) + "[gamepads]\n03abcdef = My Pad\n0011 = Second\n\n");
    // NONE and Disabled both come back as "none". Circle's label was b, but that is a fallback for
    // showing, and the file must not turn it into a real binding.
    EXPECT_NE(scritto.find("\ncircle    = none\ncross     = b\nsquare    = none\n"),
              std::string::npos);
    // The clamped deadzone is written, not the -3 that was read. name_custom is longer than the 9
    // columns and simply runs past them.
    EXPECT_NE(scritto.find("[mapping.0022]\ndeadzone  = 0\nname_custom = 0\nup        = lefty-\n"),
              std::string::npos);
    // An unknown key inside one of the store's own sections is lost at the next write, unlike the
    // lines of a foreign section.
    EXPECT_EQ(scritto.find("bogus"), std::string::npos);
}

TEST_F(PadBinds, SetResetAndDelete) {
    const char *g = "030000005e040000";
    kkt_psx_pad_binds_init(nullptr); // null path: "input.ini"
    EXPECT_TRUE(prova::esiste("input.ini"));
    // Kind 1 is a button, kind 2 an axis and kind 0 clears the input. The numbers follow SDL's
    // game controller lists: button 11 is dpup, axis 5 the right trigger. Direction 0 on an axis
    // reads as plus, and an axis number without a name, such as 42, gives "axis+".
    const struct {
        int kind, number, direction;
        const char *fonte;
    } casi[] = {{1, 0, 0, "a"},       {1, 11, 0, "dpup"},
                {2, 0, -1, "leftx-"}, {2, 5, 0, "righttrigger+"},
                {2, 42, 1, "axis+"},  {0, 0, 0, "dpup"}};
    for (const auto &c : casi) {
        // Each call replaces the source that the one before it gave to input 0. The clearing case
        // has to stay last, since the file check after the loop expects "none".
        kkt_psx_pad_binds_set("input.ini", g, 0, c.kind, c.number, c.direction);
        EXPECT_EQ(etichetta_psx(g, 0), c.fonte) << c.kind << " " << c.number;
    }
    // Setting a source for a GUID not seen before creates its profile.
    EXPECT_NE(leggi("input.ini").find(std::string("[mapping.") + g + "]\n"), std::string::npos);
    // An unbound input shows the global or default source; the file says none.
    EXPECT_NE(leggi("input.ini").find("name_custom = 0\nup        = none\n"), std::string::npos);
    // Button 3 is y, which differs from cross's default a, so the reset and the delete below have
    // a visible effect.
    kkt_psx_pad_binds_set("input.ini", g, 6, 1, 3, 0);
    kkt_psx_pad_binds_set("input.ini", "", 6, 1, 3, 0); // no GUID: nothing
    // Valid inputs are 0 to 23; 24 is the first index past them and is ignored.
    kkt_psx_pad_binds_set("input.ini", g, 24, 1, 3, 0);
    EXPECT_EQ(kkt_psx_pad_binds_known_count("input.ini"), 1);
    EXPECT_EQ(etichetta_psx(g, 6), "y");
    kkt_psx_pad_binds_reset("input.ini", g);
    EXPECT_EQ(etichetta_psx(g, 6), "a");
    // Binds y again after the reset; otherwise the label a after the delete would prove nothing.
    kkt_psx_pad_binds_set("input.ini", g, 6, 1, 3, 0);
    kkt_psx_pad_binds_delete("input.ini", g);
    EXPECT_EQ(etichetta_psx(g, 6), "a");
    EXPECT_EQ(kkt_psx_pad_binds_known_count("input.ini"), 0);
    // The seed's lines are kept now, without their empty lines.
    EXPECT_EQ(leggi("input.ini"),
              std::string("; Tessaly input mapping. PSX buttons are active when any listed\n"
                          "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
                          "; [gamepads] lists previously used pads (guid = display name).\n"
                          "[controller]\nenabled = true\ndevice = 0\ndeadzone = 3277\n") +
                  kMappingPsx);
}

TEST_F(PadBinds, NamesRememberedRenamedAndListed) {
    // The last eight characters, 78abcdef, return in the display name expected below.
    const char *g = "0300000012345678abcdef";
    // "Gamepad" is a generic name: the pad is remembered with its deadzone of 30, but its name
    // stays empty.
    kkt_psx_pad_binds_remember("input.ini", g, "Gamepad", 30);
    char nome[64], guid[40];
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "");
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", g), 30);
    // The list has to show something for a pad without a name, so it builds "Controller", an
    // ellipsis and the GUID's last eight characters. The stored name stays empty.
    ASSERT_EQ(kkt_psx_pad_binds_known_at("input.ini", 0, guid, sizeof guid, nome, sizeof nome), 1);
    EXPECT_STREQ(guid, g);
    EXPECT_STREQ(nome, "Controller \xE2\x80\xA6"
                       "78abcdef");
    kkt_psx_pad_binds_remember("input.ini", g, "Pad One", -1);
    // A generic name never replaces a real one, and a deadzone of -1 means "leave it", so 30 is
    // still there at the end of these calls.
    kkt_psx_pad_binds_remember("input.ini", g, "Gamepad", -1);
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "Pad One");
    kkt_psx_pad_binds_remember("input.ini", g, "Pad Two", -1);
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "Pad Two");
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", g), 30);
    // Renaming marks the name as custom. The empty rename after it changes neither the name nor
    // the flag.
    kkt_psx_pad_binds_rename("input.ini", g, "Mine");
    kkt_psx_pad_binds_rename("input.ini", g, "");
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", g), 1);
    // A custom name is closed to remember, but the deadzone of the same call is still taken,
    // clamped from 200 to 100.
    kkt_psx_pad_binds_remember("input.ini", g, "Pad Three", 200);
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "Mine");
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", g), 100);
    // Here -1 puts the deadzone back to the default 10, whereas in remember it keeps the old
    // value. The empty name leaves "Mine", and the 0 clears the custom flag.
    kkt_psx_pad_binds_save_profile("input.ini", g, "", 0, -1);
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", g), 0);
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", g), 10);
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "Mine");
    kkt_psx_pad_binds_save_profile("input.ini", "short", "Gamepad", 1, 55);
    ASSERT_EQ(kkt_psx_pad_binds_known_at("input.ini", 1, guid, sizeof guid, nome, sizeof nome), 1);
    // With a GUID as short as "short" the made-up name has no ending.
    EXPECT_STREQ(nome, "Controller");
    EXPECT_EQ(kkt_psx_pad_binds_known_at("input.ini", 2, guid, sizeof guid, nome, sizeof nome), 0);
    // The refused call also empties the guid buffer, which still held "short" from the call
    // before.
    EXPECT_STREQ(guid, "");
    EXPECT_EQ(kkt_psx_pad_binds_known_at("input.ini", -1, guid, sizeof guid, nome, sizeof nome), 0);
    // The whole state comes back from the file.
    kkt_pad_binds_clear_stores();
    // With the stores cleared, this call has to load the file again before it can answer.
    kkt_psx_pad_binds_name("input.ini", g, nome, sizeof nome);
    EXPECT_STREQ(nome, "Mine");
    EXPECT_EQ(kkt_psx_pad_binds_deadzone("input.ini", "short"), 55);
    EXPECT_EQ(kkt_psx_pad_binds_name_is_custom("input.ini", "short"), 1);
}

TEST_F(PadBinds, SixteenPadsAtMost) {
    // Pads 0 to 15 fill the slots; pad16 is the seventeenth and must be turned away without
    // pushing out an older one.
    for (int i = 0; i < 17; ++i) {
        std::string g = "pad" + std::to_string(i);
        kkt_n64_pad_binds_remember("input.ini", g.c_str(), ("Pad " + std::to_string(i)).c_str(),
                                   -1);
    }
    EXPECT_EQ(kkt_n64_pad_binds_known_count("input.ini"), 16);
    char nome[64];
    kkt_n64_pad_binds_name("input.ini", "pad16", nome, sizeof nome);
    EXPECT_STREQ(nome, "");
    // Set would normally create the profile, but there is no free slot. Button 2 is x, so the
    // label a below is the untouched default.
    kkt_n64_pad_binds_set("input.ini", "pad16", 0, 1, 2, 0);
    kkt_n64_pad_binds_source("input.ini", "pad16", 0, nome, sizeof nome);
    EXPECT_STREQ(nome, "a");
    EXPECT_EQ(leggi("input.ini").find("pad16"), std::string::npos);
}

TEST_F(PadBinds, ReloadedWhenAnotherPathIsNamed) {
    ASSERT_EQ(mkdir("altro", 0755), 0);
    // Each call that names another path makes the PSX store change files. Both counts of 1 show
    // that the pads of one file don't leak into the other, and aa11 at the end was read back from
    // disk.
    kkt_psx_pad_binds_remember("input.ini", "aa11", "First", -1);
    kkt_psx_pad_binds_remember("altro/input.ini", "bb22", "Second", -1);
    EXPECT_EQ(kkt_psx_pad_binds_known_count("altro/input.ini"), 1);
    EXPECT_EQ(kkt_psx_pad_binds_known_count("input.ini"), 1);
    char guid[40], nome[64];
    kkt_psx_pad_binds_known_at("input.ini", 0, guid, sizeof guid, nome, sizeof nome);
    EXPECT_STREQ(guid, "aa11");
}

TEST_F(PadBinds, AFifthSpecGetsNoStore) {
    // Both specs are copies with the same contents, yet each counts as a spec of its own: what
    // tells them apart is the object, not its values.
    static const KktPadSpec uno = kSnesPadSpec, due = kSnesPadSpec;
    // Four different specs take the four stores, so the test needs all of them free when it
    // starts. The capture begins only before the fifth.
    kkt_pad_binds_init(&kPsxPadSpec, "a.ini");
    kkt_pad_binds_init(&kSnesPadSpec, "b.ini");
    kkt_pad_binds_init(&kN64PadSpec, "c.ini");
    kkt_pad_binds_init(&uno, "d.ini");
    testing::internal::CaptureStderr();
    kkt_pad_binds_init(&due, "e.ini");
    // The "x" makes sure that the label call really writes its fallback and doesn't just leave the
    // buffer alone.
    char out[48] = "x";
    kkt_pad_binds_label(&due, "e.ini", "g", 0, out, sizeof out);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[pad_binds] no free store for spec 0x"), std::string::npos) << err;
    EXPECT_NE(err.find(" \xE2\x80\x94 raise KKT_PAD_MAX_STORES\n"), std::string::npos);
    EXPECT_STREQ(out, "(unbound)");
    EXPECT_FALSE(prova::esiste("e.ini"));
    EXPECT_TRUE(prova::esiste("d.ini"));
}

TEST(PadBindsPaths, SiblingPaths) {
    // Both slashes count as separators and the last one of either kind ends the directory, so
    // "a/b\c" gives "a/b\input.ini". Without a directory, or with a null path, only the file name
    // is left; an empty file name gives an empty result.
    const struct {
        const char *percorso;
        const char *file;
        size_t spazio;
        const char *atteso;
    } casi[] = {{"/games/psx/keybinds.ini", "input.ini", 64, "/games/psx/input.ini"},
                {"C:\\games\\input.cfg", "input.ini", 64, "C:\\games\\input.ini"},
                {"a/b\\c", "input.ini", 64, "a/b\\input.ini"},
                {"keybinds.ini", "input.ini", 64, "input.ini"},
                {nullptr, "input.ini", 64, "input.ini"},
                {"/games/psx/keybinds.ini", "", 64, ""},
                {"/games/psx/keybinds.ini", "input.ini", 8, "/games/"}};
    for (const auto &c : casi) {
        char out[64];
        // spazio may be smaller than the real buffer: with 8, seven characters and the terminator
        // fit, which leaves "/games/".
        kkt_pad_binds_sibling_path(c.percorso, c.file, out, c.spazio);
        EXPECT_STREQ(out, c.atteso) << (c.percorso ? c.percorso : "(null)");
    }
    char out[64];
    kkt_n64_pad_binds_path("/n64/input.cfg", out, sizeof out);
    EXPECT_STREQ(out, "/n64/input.ini");
}

} // namespace
