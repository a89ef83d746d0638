// Gamepads through SDL's virtual joysticks, and the file pickers through
// a fake zenity first on PATH that records its argument vectors.
#include <gtest/gtest.h>
#include <SDL.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher_file_picker.h"
#include "launcher_input.h"
#include "tests/common/prova_processo.h"

namespace {

// ------------------------------------------------------------------- patterns

TEST(PickerPatterns, Matching) {
    // Matching looks at the text after the last dot of the file name and ignores case.
    // "game.cue.bak" ends in "bak" and fails; "C:\dir.x\game.cue" passes because the dot in the
    // directory is passed over.
    const char *cue[] = {"*.cue"};
    const char *tar[] = {"*.tar.gz"};
    // Without the leading "*." a pattern matches nothing, not even a file with that very
    // extension.
    const char *nudo[] = {"cue"};
    const char *tutti[] = {"*"};
    // The empty entry is passed over and "*.*" accepts names without a dot too, as "anything"
    // shows.
    const char *tutti2[] = {"", "*.*"};
    const char *misti[] = {"", "*.", "*.bin"};
    const char *storti[] = {"*.", "x.cue", "*cue", "*.bin"};
    // The last rows fix the order of the checks: an empty or null path fails even when there are
    // no patterns, while a real path passes when the array is null or the count is 0 or negative.
    const struct {
        const char *percorso;
        const char *const *pat;
        int n;
        bool atteso;
    } casi[] = {
        {"GAME.CUE", cue, 1, true},
        {"/discs/Game.Cue", cue, 1, true},
        {"game.cue.bak", cue, 1, false},
        {"dir.cue/game", cue, 1, false},
        {"dir.cue\\game", cue, 1, false},
        {"C:\\dir.x\\game.cue", cue, 1, true},
        {"a.tar.gz", tar, 1, false},
        {"game.cue", nudo, 1, false},
        {"anything", tutti, 1, true},
        {"anything", tutti2, 2, true},
        {"noext", misti, 3, false},
        {"x.BIN", misti, 3, true},
        {"x.bin", storti, 3, false},
        {"x.bin", storti, 4, true},
        {"", cue, 1, false},
        {"", nullptr, 0, false},
        {nullptr, nullptr, 0, false},
        {"game.iso", nullptr, 3, true},
        {"game.iso", cue, 0, true},
        {"game.iso", cue, -1, true},
    };
    for (const auto &c : casi)
        EXPECT_EQ(launcher_path_matches_patterns(c.percorso, c.pat, c.n), c.atteso)
            << (c.percorso ? c.percorso : "(null)") << " / " << c.n;
}

// --------------------------------------------------------------- fake zenity

// Each call appends its arguments, NUL-separated, and a record separator
// to $ZENITY_LOG, prints $ZENITY_OUT and exits with $ZENITY_EXIT.
const char kFalsoZenity[] = "#!/bin/sh\n"
                            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$ZENITY_LOG\"\n"
                            "printf '\\036' >> \"$ZENITY_LOG\"\n"
                            "printf '%s' \"$ZENITY_OUT\"\n"
                            "exit ${ZENITY_EXIT:-0}\n";

// Swaps the process environment so that the pickers find the script instead of a real zenity. The
// script runs as a child and inherits the variables, which is how the answer reaches it and how it
// knows where to log.
class Picker : public ::testing::Test {
  protected:
    // The old values are saved before the first assertion. If one fails, the test body is skipped
    // but TearDown still runs, and it then has the right values to put back.
    void SetUp() override {
        const char *p = getenv("PATH");
        path_ = p ? p : "";
        const char *d = getenv("DISPLAY");
        display_ = d ? d : "";
        // Tells an unset DISPLAY from an empty one, as both leave display_ empty.
        had_display_ = d != nullptr;
        falso_ = dir_.file("bin");
        ASSERT_EQ(mkdir(falso_.c_str(), 0755), 0);
        ASSERT_TRUE(prova::scrivi_file(falso_ + "/zenity", kFalsoZenity));
        // A PATH search passes over files that can't be executed, so without this mode the fake
        // would not be found.
        ASSERT_EQ(chmod((falso_ + "/zenity").c_str(), 0755), 0);
        log_ = dir_.file("zenity.log");
        setenv("PATH", (falso_ + ":" + path_).c_str(), 1);
        // Makes the pickers believe there is a desktop, also on a machine without one. The script
        // never connects to it, so the number needs no server behind it.
        setenv("DISPLAY", ":77", 1);
        // Leaves DISPLAY as the only sign of a desktop, which the test that removes it depends on.
        unsetenv("WAYLAND_DISPLAY");
        setenv("ZENITY_LOG", log_.c_str(), 1);
        risposta("", 0);
    }
    void TearDown() override {
        setenv("PATH", path_.c_str(), 1);
        // Setting an empty string would not restore a variable that was missing before.
        if (had_display_)
            setenv("DISPLAY", display_.c_str(), 1);
        else
            unsetenv("DISPLAY");
        unsetenv("ZENITY_LOG");
        unsetenv("ZENITY_OUT");
        unsetenv("ZENITY_EXIT");
        unsetenv("KILNUI_PICKER_SELFTEST");
    }
    // The answer stays in force until the next call, so one setting can serve several dialogs, and
    // a warning that follows a dialog gets the same output and status. setenv copies its strings,
    // so the temporaries may die here.
    static void risposta(const char *out, int uscita) {
        setenv("ZENITY_OUT", out, 1);
        setenv("ZENITY_EXIT", std::to_string(uscita).c_str(), 1);
    }
    // The argument vectors of the calls so far, and the log emptied.
    std::vector<std::vector<std::string>> chiamate() {
        // No log exists until the script has run, so a missing file has to read as empty text; the
        // checks for "no dialog" rest on that.
        std::string t = prova::leggi_file(log_);
        // The script appends, so the old records would come back in the next reading if the file
        // stayed.
        remove(log_.c_str());
        std::vector<std::vector<std::string>> r;
        std::vector<std::string> args;
        std::string arg;
        // Arguments end at a NUL and calls at octal 036: the bytes "--a", NUL, "b c", NUL, 036
        // give one call with the two arguments "--a" and "b c". Spaces, newlines and empty
        // arguments survive, since no argument can contain a NUL. One that contained 036 would be
        // split.
        for (char c : t) {
            if (c == '\036') {
                r.push_back(args);
                args.clear();
            } else if (c == '\0') {
                args.push_back(arg);
                arg.clear();
            } else {
                arg += c;
            }
        }
        return r;
    }
    // Replaces the whole PATH instead of just removing the fake directory, so an installed zenity
    // can't be found either.
    void senza_zenity() { setenv("PATH", "/nonexistent", 1); }

    prova::CartellaTemporanea dir_;
    std::string path_, display_, falso_, log_;
    bool had_display_ = false;
};

using Args = std::vector<std::string>;

// Nothing in the title may be interpreted on the way: the quotes and the $(...) must show up in
// the recorded argument exactly as passed.
TEST_F(Picker, OpenWithFiltersAndAQuotedTitle) {
    const char *pat[] = {"*.cue", "*.bin"};
    char out[256] = "old";
    risposta("/discs/Game.CUE\n", 0);
    EXPECT_TRUE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_file("Pick \"the\" disc; $(rm -rf x)", pat, 2, "PlayStation disc",
                                     out, sizeof out),
              1);
    // The trailing newline is gone and the case of the name is kept, although the match itself
    // ignored case.
    EXPECT_STREQ(out, "/discs/Game.CUE");
    auto c = chiamate();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], (Args{"--file-selection", "--title=Pick \"the\" disc; $(rm -rf x)",
                          "--file-filter=PlayStation disc | *.cue *.bin"}));

    // No patterns: no filter and no check; a null title is "Select file".
    risposta("/x/any.thing\n", 0);
    // A description alone makes no filter; it is used only together with patterns.
    EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, "ignored", out, sizeof out), 1);
    EXPECT_STREQ(out, "/x/any.thing");
    EXPECT_EQ(chiamate(), (std::vector<Args>{{"--file-selection", "--title=Select file"}}));

    // Without a description the patterns name the filter.
    const char *lha[] = {"*.lha", "*.lzh"};
    risposta("/games/archive.LZH\n", 0);
    EXPECT_EQ(launcher_try_pick_file("T", lha, 2, nullptr, out, sizeof out), 1);
    EXPECT_EQ(chiamate()[0][2], "--file-filter=*.lha *.lzh | *.lha *.lzh");
    // The answer is cut to the output (and then checked, so a cut
    // extension is refused).
    risposta("/games/archive.lha\n", 0);
    // Room for seven characters and the terminator, exactly the length of "/games/".
    char corto[8];
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, corto, sizeof corto), 1);
    EXPECT_STREQ(corto, "/games/");
    // The same answer that passed without patterns is refused here, because the check sees the
    // shortened path and not the one zenity printed.
    EXPECT_EQ(launcher_try_pick_file("T", lha, 2, nullptr, corto, sizeof corto), 0);
    chiamate();
}

// Follows a refusal through both of its zenity runs: the file dialog is the first record, the
// warning the second.
TEST_F(Picker, RefusedTypeShowsTheWarning) {
    const char *pat[] = {"*.cue"};
    char out[256];
    risposta("/discs/game.cue.bak\n", 0);
    EXPECT_EQ(launcher_try_pick_file("Disc", pat, 1, "Cue sheet", out, sizeof out), 0);
    // The refused path had already been read, so the output must be cleared again and not just
    // reported as 0.
    EXPECT_STREQ(out, "");
    auto c = chiamate();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1], (Args{"--warning", "--no-markup", "--title=Disc",
                          "--text=That file type is not allowed for this picker.\nPlease choose a "
                          "file matching the filter (for PlayStation discs, select the .cue "
                          "sheet)."}));
    // A bare "cue" matches nothing: every file is refused.
    const char *nudo[] = {"cue"};
    risposta("/discs/game.cue\n", 0);
    // This form returns a bool, so a refusal and a cancel both come out as false.
    EXPECT_FALSE(launcher_pick_file(nullptr, nudo, 1, nullptr, out, sizeof out));
    c = chiamate();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1][2], "--title=Select file");

    // A result of false means the file was not rejected. The path must also stay untouched, since
    // a rejection empties it.
    char percorso[] = "/a/b.txt";
    EXPECT_FALSE(launcher_reject_if_pattern_mismatch("T", nullptr, 1, percorso));
    EXPECT_FALSE(launcher_reject_if_pattern_mismatch("T", pat, 0, percorso));
    EXPECT_STREQ(percorso, "/a/b.txt");
    EXPECT_TRUE(chiamate().empty());
}

TEST_F(Picker, SaveAndFolder) {
    const char *pat[] = {"*.mcd"};
    char out[256];
    risposta("/cards/new.txt\n", 0);
    EXPECT_EQ(launcher_try_pick_save_file(nullptr, pat, 1, "Memory card", out, sizeof out), 1);
    EXPECT_STREQ(out, "/cards/new.txt"); // no pattern check when saving
    EXPECT_EQ(chiamate(),
              (std::vector<Args>{{"--file-selection", "--save", "--confirm-overwrite",
                                  "--title=Save file", "--file-filter=Memory card | *.mcd"}}));
    risposta("/games/folder\n", 0);
    EXPECT_TRUE(launcher_pick_folder(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "/games/folder");
    EXPECT_EQ(chiamate(),
              (std::vector<Args>{{"--file-selection", "--directory", "--title=Select folder"}}));
    risposta("/games/game.adf\n", 0);
    // This picker passes no patterns, so any extension is accepted and no filter argument appears.
    EXPECT_TRUE(launcher_pick_rom(out, sizeof out));
    EXPECT_EQ(chiamate(), (std::vector<Args>{{"--file-selection", "--title=Select game file"}}));
}

// Keeps three results apart: 1 for a path, 0 for no choice and -1 for a dialog that could not be
// used. Of the exit statuses tried, 1 means cancelled, while 5 and 255 mean failure.
TEST_F(Picker, CancelFailuresAndBadArguments) {
    char out[64] = "old";
    const struct {
        const char *risposta;
        int uscita;
        int atteso;
    } casi[] = {{"", 1, 0},        {"/x\n", 1, 0}, {"", 5, -1},
                {"/x\n", 255, -1}, {"\n", 0, 0},   {"", 0, 0}};
    for (const auto &c : casi) {
        risposta(c.risposta, c.uscita);
        EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out), c.atteso)
            << c.uscita;
        // The first row checks that "old" is cleared; the rows with "/x" check that a path from an
        // unsuccessful run is not handed on.
        EXPECT_STREQ(out, "");
        EXPECT_EQ(launcher_try_pick_save_file("T", nullptr, 0, nullptr, out, sizeof out), c.atteso);
        EXPECT_EQ(launcher_try_pick_folder("T", out, sizeof out), c.atteso);
    }
    // Empties the log, so that any record found after the next two calls could come only from
    // them.
    chiamate();
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, nullptr, 10), -1);
    EXPECT_EQ(launcher_try_pick_folder("T", out, 0), -1);
    EXPECT_TRUE(chiamate().empty());

    // No zenity, or no display: no dialog, and -1 so the built-in browser
    // takes over.
    senza_zenity();
    EXPECT_FALSE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out), -1);
    // Brings the fake back, so from here on only the display variables decide whether a dialog is
    // available.
    setenv("PATH", (falso_ + ":" + path_).c_str(), 1);
    unsetenv("DISPLAY");
    EXPECT_FALSE(launcher_native_file_picker_available());
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(launcher_native_file_picker_available());
    unsetenv("WAYLAND_DISPLAY");
    // An empty value is treated like a missing one.
    setenv("DISPLAY", "", 1);
    EXPECT_EQ(launcher_try_pick_folder("T", out, sizeof out), -1);
    EXPECT_TRUE(chiamate().empty());
}

TEST_F(Picker, SelfTest) {
    // Three values that leave the self-test off, as does an unset variable. Off means false and no
    // output at all.
    for (const char *v : {"0", "false", ""}) {
        setenv("KILNUI_PICKER_SELFTEST", v, 1);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(launcher_file_picker_selftest()) << v;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    unsetenv("KILNUI_PICKER_SELFTEST");
    EXPECT_FALSE(launcher_file_picker_selftest());

    setenv("KILNUI_PICKER_SELFTEST", "1", 1);
    risposta("/games/grand.lha\n", 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[picker-selftest] native_available=1\n"
              "[picker-selftest] result=1 path=[/games/grand.lha]\n"
              "[picker-selftest] builtin_fallback=no\n");
    // The self-test opens a real dialog with the same arguments as the game file picker.
    EXPECT_EQ(chiamate(), (std::vector<Args>{{"--file-selection", "--title=Select game file"}}));

    // Status 1 gives result 0, which still counts as handled by the desktop dialog: no fallback.
    risposta("", 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[picker-selftest] native_available=1\n"
                                                      "[picker-selftest] result=0 path=[]\n"
                                                      "[picker-selftest] builtin_fallback=no\n");

    // Without zenity the self-test still runs and returns true, and the -1 is what turns the
    // fallback line to "yes".
    senza_zenity();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[picker-selftest] native_available=0\n"
                                                      "[picker-selftest] result=-1 path=[]\n"
                                                      "[picker-selftest] builtin_fallback=yes\n");
}

// ------------------------------------------------------------------ gamepads

class Gamepads : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Joysticks already present are counted first, so TearDown knows how many to leave alone.
        base_ = SDL_NumJoysticks();
    }
    // The launcher closes its pads while SDL and the devices still exist; detaching or quitting
    // first would leave it with handles to devices that are gone.
    void TearDown() override {
        launcher_input_shutdown();
        // Each detach shortens the list, so the last index is worked out again every time.
        while (SDL_NumJoysticks() > base_)
            SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Six axes, 21 buttons and no hats: two axes for each stick, one for each trigger, and a
    // button for every SDL controller button from 0 to 20. Returns a device index, or a negative
    // number on failure.
    static int attacca() {
        return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 21, 0);
    }
    // The virtual joystick behind an open pad, its new state applied.
    static void muovi(int32_t id, int asse, int16_t valore) {
        // SDL finds a joystick by instance id only while it is open, so a poll must have opened
        // the pad before this is called.
        SDL_Joystick *j = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, asse, valore), 0);
        // The virtual value stays pending until SDL updates; without this the launcher would read
        // the old position.
        SDL_GameControllerUpdate();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. It needs a function
    // returning void, which is why the helpers report nothing back.
    static void premi(int32_t id, int tasto, bool giu) {
        SDL_Joystick *j = SDL_JoystickFromInstanceID(id);
        ASSERT_NE(j, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(j, tasto, giu ? 1 : 0), 0);
        SDL_GameControllerUpdate();
    }
    int base_ = 0;
};

TEST_F(Gamepads, TenPadsInEightSlots) {
    // The test uses fixed device indexes and exact counts, which another controller would shift.
    if (base_ != 0) GTEST_SKIP() << "a real controller is attached";
    for (int i = 0; i < 10; ++i)
        ASSERT_GE(attacca(), 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(0));
    LauncherInputPad pads[12];
    // A null array or no room gives 0 and opens nothing: the poll below still finds all eight pads
    // to open.
    EXPECT_EQ(launcher_input_poll(nullptr, 8, false), 0);
    EXPECT_EQ(launcher_input_poll(pads, 0, false), 0);
    testing::internal::CaptureStderr();
    // The array has room for 12 and ten pads are attached, so the 8 comes from the launcher's own
    // limit.
    EXPECT_EQ(launcher_input_poll(pads, 12, true), 8);
    std::string log = testing::internal::GetCapturedStderr();
    int aperti = 0;
    // Counts the log lines; stepping p on by one keeps find from returning the same place again.
    for (size_t p = 0; (p = log.find("[launcher] gamepad opened: id=", p)) != std::string::npos;
         ++p)
        ++aperti;
    EXPECT_EQ(aperti, 8) << log;
    char guid[40];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    std::string prima = "[launcher] gamepad opened: id=" + std::to_string(pads[0].instance_id) +
                        " name=\"" + pads[0].name + "\" guid=" + guid + " mapping=\"";
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the log. The mapping text itself is left open.
    EXPECT_EQ(log.rfind(prima, 0), 0u) << log;
    EXPECT_STREQ(pads[0].guid, guid);
    EXPECT_STRNE(pads[0].name, "");
    EXPECT_EQ(pads[0].gyro_valid, 0); // virtual pads have no gyroscope
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(SDL_JoystickFromInstanceID(pads[i].instance_id), nullptr) << i;
    // Index 8 is the ninth pad: SDL lists it, but with every slot taken nobody has opened it.
    EXPECT_EQ(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(8)), nullptr);

    // A second poll opens nothing new.
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The first pad unplugged: its slot is closed and freed, and the ninth
    // pad, listed now, takes it.
    int32_t via = pads[0].instance_id;
    // Both ids are read before the detach. Afterwards the ninth pad moves from index 8 to 7, and
    // the polls overwrite the array.
    int32_t nono = SDL_JoystickGetDeviceInstanceID(8);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    // The poll that finds it gone closes the slot after its scan, so the
    // ninth pad is opened by the next one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(pads, 8, false), 8);
    log = testing::internal::GetCapturedStderr();
    // The prefix "[launcher] gamepad opened: " is 27 characters long, so the first line logged is
    // about the ninth pad. The space after the number keeps id 1 from matching id 10.
    EXPECT_EQ(log.find("id=" + std::to_string(nono) + " "), 27u) << log;
    // The seven pads that stayed come first and the new one last, although it took over the freed
    // slot.
    EXPECT_EQ(pads[7].instance_id, nono);
    EXPECT_TRUE(launcher_input_gamepad_at_rest(via));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(pads[i].instance_id, via);
}

TEST_F(Gamepads, AtRestLimitsAndButtonMask) {
    ASSERT_GE(attacca(), 0) << SDL_GetError();
    LauncherInputPad pads[8];
    testing::internal::CaptureStderr();
    // The poll is what opens the pad; until then its id can't be used by the helpers. Capturing
    // stderr only keeps the message out of the test output.
    ASSERT_EQ(launcher_input_poll(pads, 8, false), 1);
    testing::internal::GetCapturedStderr();
    int32_t id = pads[0].instance_id;
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);
    // The limit is 8000 in both directions and is itself already movement: 7999 rests, 8000 does
    // not. Axes 0 to 3 are the two sticks.
    const struct {
        int asse;
        int16_t valore;
        bool quieto;
    } casi[] = {{0, 7999, true},  {0, 8000, false},  {0, -7999, true}, {0, -8000, false},
                {1, 8000, false}, {2, -8000, false}, {3, 7999, true},  {3, 8000, false}};
    for (const auto &c : casi) {
        muovi(id, c.asse, c.valore);
        EXPECT_EQ(launcher_input_gamepad_at_rest(id), c.quieto) << c.asse << " " << c.valore;
        // Centres the axis again, otherwise a row such as 0 at -8000 would still be felt when axis
        // 3 is tried at 7999.
        muovi(id, c.asse, 0);
    }
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    // A trigger pulled is not at rest either.
    muovi(id, 5, 32767);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    // A trigger is released at the low end of its raw range, not at 0 like a stick; 0 would be
    // half pulled.
    muovi(id, 5, -32768);
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    premi(id, 0, true);
    premi(id, 14, true);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    // Button n sets bit n, so 0 and 14 together give 1 + 16384 = 16385.
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), (1u << 0) | (1u << 14));
    // Both are released first, so the next mask can hold bit 19 alone.
    premi(id, 0, false);
    premi(id, 14, false);
    premi(id, 19, true); // paddle 4, the last one a virtual pad maps
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 1u << 19);
    EXPECT_FALSE(launcher_input_gamepad_at_rest(id));
    // Not open: at rest, no buttons.
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id + 1000));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id + 1000), 0u);
    // Button 19 is still held down and the device still attached, so the change to "at rest" and
    // an empty mask comes from closing the pad alone.
    launcher_input_shutdown();
    EXPECT_TRUE(launcher_input_gamepad_at_rest(id));
    EXPECT_EQ(launcher_input_gamepad_button_mask(id), 0u);
}

} // namespace
