// The generic "keybinds.ini": creation byte for byte, loading rules,
// saving after a hand edit, player selection and the button mask.
#include <gtest/gtest.h>
#include <SDL.h>

#include <sys/stat.h>

#include <string>

#include "cartella_corrente.h"
#include "launcher_profile.h"

namespace {

using Keybinds = CartellaCorrente;

// The head of the file exactly as it must be written. The tests compare whole files, so a changed
// space or line break here fails them, and the closing empty line separates it from the first
// section.
const char kIntestazione[] =
    "# Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

// SDL scancodes in slot order, matching the names in sezione: 27 is X for slot a, 40 is Return for
// start, and the two zeros at the end are the unbound l3 and r3.
const int32_t kPredefiniti[16] = {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0};

// One player's section as it is saved, with the button names padded so the equals signs line up.
// Only the key of slot a can be chosen; other changes are made by editing the returned text.
std::string sezione(const char *nome, const char *a = "X") {
    return std::string("[") + nome + "]\n" + "a       = " + a +
           "\n"
           "b       = Z\n"
           "x       = S\n"
           "y       = A\n"
           "l       = C\n"
           "r       = V\n"
           "start   = Return\n"
           "select  = Right Shift\n"
           "up      = Up\n"
           "down    = Down\n"
           "left    = Left\n"
           "right   = Right\n"
           "l2      = Q\n"
           "r2      = E\n"
           "l3      = None\n"
           "r3      = None\n"
           "\n";
}

std::string file_predefinito() {
    return kIntestazione + sezione("player1") + sezione("player2");
}

// The return value tells the two outcomes apart: 0 when the file had to be created, 1 when it was
// loaded. A null and an empty source path both mean the current folder.
TEST_F(Keybinds, CreatedWithDefaultsThenLoaded) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(kilnkit_keybinds_init(nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n");
    EXPECT_EQ(leggi("keybinds.ini"), file_predefinito());
    testing::internal::CaptureStdout();
    EXPECT_EQ(kilnkit_keybinds_init(""), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Loaded keybinds.ini\n");
    // Loading does not touch the file: its bytes are the same as after the first call.
    EXPECT_EQ(leggi("keybinds.ini"), file_predefinito());
    EXPECT_EQ(kilnkit_keybinds_button_count(), 16);
    EXPECT_STREQ(kilnkit_keybinds_button_name(7), "select");
    EXPECT_STREQ(kilnkit_keybinds_button_name(16), "?");
    EXPECT_STREQ(kilnkit_keybinds_button_name(-1), "?");
}

TEST_F(Keybinds, LoadingRules) {
    const struct {
        const char *riga; // a line of [player1]
        int slot;
        int32_t codice;
    } casi[] = {
        {"start = enter", 6, 40},
        {"start = Return", 6, 40},
        {"start = return", 6, 40},
        {"start = esc", 6, 41},
        {"start = Escape", 6, 41},
        {"b = None", 1, 0},
        {"b = none", 1, 0},
        {"b =", 1, 0},
        {"b = Bogus Key", 1, 0},
        {"A = K", 0, 14},
        {"  up\t=  Keypad 8  ", 8, 96},
        {"l3 = lshift", 14, 225},
        {"r3 = space", 15, 44},
        {"select = backslash", 7, 49},
        {"x = tab", 2, 43},
        {"y = rctrl", 3, 228},
        {"l = BACKSPACE", 4, 42},
        {"r = F12", 5, 69},
    };
    // Key names match in any case and have short forms such as esc or lshift. Spaces around the
    // name and value are dropped but kept inside, as in Keypad 8. A value that is empty or unknown
    // unbinds the slot: "b = Bogus Key" gives 0, not the default 29.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.riga);
        // Loading changes only the slots the file names, so without this reset the previous row's
        // code would still be there and fail the loop below.
        kilnkit_keybinds_reset_state();
        scrivi("keybinds.ini", std::string("[player1]\n") + c.riga + "\n");
        testing::internal::CaptureStdout();
        kilnkit_keybinds_init(nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(kilnkit_keybinds_get_button(1, c.slot), c.codice);
        // Every other code is left as it was.
        for (int s = 0; s < 16; ++s) {
            if (s == c.slot) continue;
            // This table counts players from 0, while kilnkit_keybinds_get_button counts them from
            // 1.
            EXPECT_EQ(kilnkit_keybinds_get()[0][s], kPredefiniti[s]) << s;
        }
    }
}

TEST_F(Keybinds, SectionsKeysAndUntouchedSlots) {
    // Section names are matched exactly, so the K under [Player1] is ignored, as are the unknown
    // button fire and the section [other]. A section may come back later: the second [player1]
    // still binds right.
    scrivi("keybinds.ini", "; a comment\n"
                           "[Player1]\n"
                           "a = K\n"
                           "[player2]\n"
                           "fire = K\n"
                           "up = W\n"
                           "[other]\n"
                           "down = K\n"
                           "[player1]\n"
                           "right = D\n");
    testing::internal::CaptureStdout();
    kilnkit_keybinds_init(nullptr);
    testing::internal::GetCapturedStdout();
    for (int s = 0; s < 16; ++s) {
        // D is scancode 7 and W is 26. These are the only two lines that take effect, and the
        // remaining slots keep their defaults.
        EXPECT_EQ(kilnkit_keybinds_get_button(1, s), s == 11 ? 7 : kPredefiniti[s]) << s;
        EXPECT_EQ(kilnkit_keybinds_get_button(2, s), s == 8 ? 26 : kPredefiniti[s]) << s;
    }
    // Player numbers other than 2 all address player 1.
    for (int p : {0, 1, 3, -1}) {
        // Adding p gives each round its own value, 100, 101, 103 and 99, so a code left from the
        // round before cannot pass.
        kilnkit_keybinds_set_button(p, 2, 100 + p);
        EXPECT_EQ(kilnkit_keybinds_get_button(1, 2), 100 + p);
        EXPECT_EQ(kilnkit_keybinds_get_button(2, 2), 22);
    }
    kilnkit_keybinds_set_button(2, 16, 5);
    kilnkit_keybinds_set_button(2, -1, 5);
    // Slots outside 0 to 15 are ignored when written and read as 0.
    EXPECT_EQ(kilnkit_keybinds_get_button(2, 16), 0);
    // Player 3 stands for player 1 here too: its slots 2 and 11 return to the defaults, while
    // player 2 keeps the W loaded for up.
    kilnkit_keybinds_reset_player(3);
    EXPECT_EQ(kilnkit_keybinds_get_button(1, 2), 22);
    EXPECT_EQ(kilnkit_keybinds_get_button(1, 11), 79);
    EXPECT_EQ(kilnkit_keybinds_get_button(2, 8), 26);
}

// The joystick fire of the Amiga's player 1 is slot a: binding it and
// saving rewrites the whole file, dropping what was added by hand.
TEST_F(Keybinds, SavingAfterAHandEdit) {
    // One capture spans the creation, the load and the save, so the comparison below also checks
    // the order of the three messages.
    testing::internal::CaptureStdout();
    kilnkit_keybinds_init(nullptr);
    std::string modificato = leggi("keybinds.ini") + "# my note\n[player3]\na = Q\n";
    scrivi("keybinds.ini", modificato);
    kilnkit_keybinds_init(nullptr);
    // The Amiga's UI input 4, the joystick fire, is slot a.
    int n = 0;
    const int8_t *ui = active_kb_index(&kSystemProfileAmiga, &n);
    // An assertion, because the calls below use this entry as a slot number.
    ASSERT_EQ(ui[4], 0);
    kilnkit_keybinds_set_button(1, ui[4], SDL_SCANCODE_K);
    char etichetta[32];
    scancode_label(kilnkit_keybinds_get_button(1, ui[4]), etichetta, sizeof etichetta);
    EXPECT_STREQ(etichetta, "K");
    // Two ways to end up with None in the file: code 0 is an unbound slot, and 400 has no SDL
    // name.
    kilnkit_keybinds_set_button(2, 1, 0);
    kilnkit_keybinds_set_button(2, 2, 400); // SDL cannot name it
    kilnkit_keybinds_save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Keybinds] Wrote keybinds.ini\n[Keybinds] Loaded keybinds.ini\n"
              "[Keybinds] Wrote keybinds.ini\n");
    std::string p2 = sezione("player2");
    // The 11 bytes replaced are the whole text "b       = Z", one line of the section without its
    // line break.
    p2.replace(p2.find("b       = Z"), 11, "b       = None");
    p2.replace(p2.find("x       = S"), 11, "x       = None");
    // The note and the [player3] section are gone because the save writes only the head and the
    // two players.
    EXPECT_EQ(leggi("keybinds.ini"), kIntestazione + sezione("player1", "K") + p2);
}

TEST_F(Keybinds, PathBesideTheSource) {
    ASSERT_EQ(mkdir("gioco", 0755), 0);
    testing::internal::CaptureStdout();
    // Only the folder part of the path matters: partita.cfg itself is never created.
    kilnkit_keybinds_init("gioco/partita.cfg");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote gioco/keybinds.ini\n");
    EXPECT_EQ(leggi("gioco/keybinds.ini"), file_predefinito());
    EXPECT_FALSE(prova::esiste("keybinds.ini"));
    // A folder part too long for the 512-byte path falls back to the
    // current folder: a prefix of 498 bytes (separator included) fits,
    // one of 499 does not.
    std::string cartella;
    // Four nested folders of 99 bytes plus a separator give a prefix of 400. They are made one
    // level at a time because mkdir does not create missing parents.
    for (int i = 0; i < 4; ++i) {
        cartella += std::string(99, char('a' + i));
        ASSERT_EQ(mkdir(cartella.c_str(), 0755), 0);
        cartella += '/';
    }
    // 400 + 97 = 497 bytes, and the separator before the file name brings the prefix to 498, the
    // longest that fits.
    std::string giusto = cartella + std::string(97, 'e'); // 497 bytes
    ASSERT_EQ(mkdir(giusto.c_str(), 0755), 0);
    testing::internal::CaptureStdout();
    kilnkit_keybinds_init((giusto + "/x.cfg").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Keybinds] Wrote " + giusto + "/keybinds.ini\n");
    EXPECT_FALSE(prova::esiste("keybinds.ini"));
    testing::internal::CaptureStdout();
    // One more letter makes the prefix 499. The message says Wrote and not Loaded because, as
    // checked just before, the current folder had no file yet.
    kilnkit_keybinds_init((giusto + "e/x.cfg").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n");
}

TEST_F(Keybinds, ButtonMaskFromTheKeyboardState) {
    uint8_t tasti[SDL_NUM_SCANCODES] = {};
    // A null key array gives an empty mask.
    EXPECT_EQ(kilnkit_keybinds_read_player(nullptr, 1), 0);
    tasti[SDL_SCANCODE_UP] = 1;
    tasti[SDL_SCANCODE_Z] = 1;
    // 2176 is 2048 + 128: Z is slot b at bit 11 and Up is bit 7.
    EXPECT_EQ(kilnkit_keybinds_read_player(tasti, 1), 2176);
    // Bits in the SNES joypad order shifted down by four; l2..r3 give none.
    const struct {
        SDL_Scancode tasto;
        uint16_t bit;
    } casi[] = {
        {SDL_SCANCODE_V, 1 << 0},    {SDL_SCANCODE_C, 1 << 1},      {SDL_SCANCODE_S, 1 << 2},
        {SDL_SCANCODE_X, 1 << 3},    {SDL_SCANCODE_RIGHT, 1 << 4},  {SDL_SCANCODE_LEFT, 1 << 5},
        {SDL_SCANCODE_DOWN, 1 << 6}, {SDL_SCANCODE_RETURN, 1 << 8}, {SDL_SCANCODE_RSHIFT, 1 << 9},
        {SDL_SCANCODE_A, 1 << 10},   {SDL_SCANCODE_Q, 0},           {SDL_SCANCODE_E, 0}};
    for (const auto &c : casi) {
        uint8_t uno[SDL_NUM_SCANCODES] = {};
        uno[c.tasto] = 1;
        // One key at a time, read for player 2, whose defaults equal player 1's. Q and E are bound
        // to l2 and r2, which have no bit in the mask.
        EXPECT_EQ(kilnkit_keybinds_read_player(uno, 2), c.bit) << c.tasto;
    }
    // An unbound slot never counts, even with byte 0 of the array set.
    uint8_t zero[SDL_NUM_SCANCODES] = {};
    zero[0] = 1;
    // Slot a now holds code 0. Used as an index it would find the byte set above and report bit 3.
    kilnkit_keybinds_set_button(1, 0, 0);
    EXPECT_EQ(kilnkit_keybinds_read_player(zero, 1), 0);
}

} // namespace
