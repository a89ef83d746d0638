// The file pickers: their pattern matching, and the desktop dialog through
// a fake zenity first on PATH that records its argument vectors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "launcher_file_picker.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/platform/zenity_fake.h"

namespace {

// ------------------------------------------------------------------- patterns

TEST(PickerPatterns, Matching) {
    // Taken together the rows say that only the last extension of the file name counts, compared
    // without regard to case. "a.tar.gz" fails against "*.tar.gz" because just "gz" is compared,
    // and "dir.cue/game" fails because a dot in a directory, before either kind of slash, is no
    // extension.
    const char *cue[] = {"*.cue"};
    const char *tar[] = {"*.tar.gz"};
    const char *nudo[] = {"cue"};
    const char *tutti[] = {"*"};
    const char *tutti2[] = {"", "*.*"};
    // An empty pattern and a bare "*." match nothing, not even "noext", but they don't stop the
    // search: "x.BIN" still reaches "*.bin".
    const char *misti[] = {"", "*.", "*.bin"};
    // The first three entries can't match "x.bin". The same array with a count of 3 fails and with
    // 4 passes, so the count bounds the search, not the array.
    const char *storti[] = {"*.", "x.cue", "*cue", "*.bin"};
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
    // The count is printed with the path because some paths appear in several rows, such as
    // "x.bin" with 3 and 4.
    for (const auto &c : casi)
        EXPECT_EQ(launcher_path_matches_patterns(c.percorso, c.pat, c.n), c.atteso)
            << (c.percorso ? c.percorso : "(null)") << " / " << c.n;
}

// -------------------------------------------------------- the desktop dialog

class Picker : public ::testing::Test {
  protected:
    void SetUp() override { zenity_ = std::make_unique<ZenityFake>(dir_.file("bin")); }
    // The environment belongs to the whole process, so a variable left set here would switch the
    // self-test on for later tests. The fake goes first, while the directory it was given still
    // exists.
    void TearDown() override {
        zenity_.reset();
        unsetenv("KILNUI_PICKER_SELFTEST");
    }

    // Declared before zenity_, so it is destroyed after it; the fake works inside this directory.
    prova::CartellaTemporanea dir_;
    std::unique_ptr<ZenityFake> zenity_;
};

using Args = std::vector<std::string>;

// The title holds quotes, a semicolon and a command substitution. It has to arrive as one
// unchanged argument, which it would not if a shell parsed the command.
TEST_F(Picker, OpenWithFiltersAndAQuotedTitle) {
    const char *pat[] = {"*.cue", "*.bin"};
    char out[256] = "old";
    // The newline ends the answer and must not reach the output. The upper-case extension also has
    // to pass the "*.cue" check.
    zenity_->answer("/discs/Game.CUE\n", 0);
    EXPECT_TRUE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_file("Pick \"the\" disc; $(rm -rf x)", pat, 2, "PlayStation disc",
                                     out, sizeof out),
              1);
    EXPECT_STREQ(out, "/discs/Game.CUE");
    // Reading the calls also empties the record, so each later check sees only the dialogs opened
    // since the previous one.
    auto c = zenity_->calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], (Args{"--file-selection", "--title=Pick \"the\" disc; $(rm -rf x)",
                          "--file-filter=PlayStation disc | *.cue *.bin"}));

    // No patterns: no filter and no check; a null title is "Select file".
    zenity_->answer("/x/any.thing\n", 0);
    EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, "ignored", out, sizeof out), 1);
    EXPECT_STREQ(out, "/x/any.thing");
    EXPECT_EQ(zenity_->calls(), (std::vector<Args>{{"--file-selection", "--title=Select file"}}));

    // Without a description the patterns name the filter.
    const char *lha[] = {"*.lha", "*.lzh"};
    zenity_->answer("/games/archive.LZH\n", 0);
    EXPECT_EQ(launcher_try_pick_file("T", lha, 2, nullptr, out, sizeof out), 1);
    // Index 2 is the filter, after --file-selection and the title. The pattern list stands on both
    // sides of the bar, as name and as globs.
    EXPECT_EQ(zenity_->calls()[0][2], "--file-filter=*.lha *.lzh | *.lha *.lzh");
    // The answer is cut to the output (and then checked, so a cut
    // extension is refused).
    zenity_->answer("/games/archive.lha\n", 0);
    // Eight bytes hold seven characters and the terminator, so "/games/archive.lha" becomes
    // "/games/".
    char corto[8];
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, corto, sizeof corto), 1);
    EXPECT_STREQ(corto, "/games/");
    // "/games/" has no extension left to match "*.lha", so the pick ends as refused, with 0.
    EXPECT_EQ(launcher_try_pick_file("T", lha, 2, nullptr, corto, sizeof corto), 0);
    zenity_->calls();
}

// A refused file gives the same 0 and empty output as a cancelled dialog; what differs is the
// second zenity run that shows the warning.
TEST_F(Picker, RefusedTypeShowsTheWarning) {
    const char *pat[] = {"*.cue"};
    char out[256];
    zenity_->answer("/discs/game.cue.bak\n", 0);
    EXPECT_EQ(launcher_try_pick_file("Disc", pat, 1, "Cue sheet", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    auto c = zenity_->calls();
    ASSERT_EQ(c.size(), 2u);
    // The warning reuses the title of the dialog. With --no-markup zenity shows the text literally
    // instead of parsing it as Pango markup.
    EXPECT_EQ(c[1], (Args{"--warning", "--no-markup", "--title=Disc",
                          "--text=That file type is not allowed for this picker.\nPlease choose a "
                          "file matching the filter (for PlayStation discs, select the .cue "
                          "sheet)."}));
    // A bare "cue" matches nothing: every file is refused.
    const char *nudo[] = {"cue"};
    zenity_->answer("/discs/game.cue\n", 0);
    EXPECT_FALSE(launcher_pick_file(nullptr, nudo, 1, nullptr, out, sizeof out));
    c = zenity_->calls();
    ASSERT_EQ(c.size(), 2u);
    // The null title falls back to the same default in the warning as in the dialog.
    EXPECT_EQ(c[1][2], "--title=Select file");

    // Null patterns, or a count of 0, mean there is nothing to check: the answer is "not
    // rejected", the path stays as it was and no warning opens.
    char percorso[] = "/a/b.txt";
    EXPECT_FALSE(launcher_reject_if_pattern_mismatch("T", nullptr, 1, percorso));
    EXPECT_FALSE(launcher_reject_if_pattern_mismatch("T", pat, 0, percorso));
    EXPECT_STREQ(percorso, "/a/b.txt");
    EXPECT_TRUE(zenity_->calls().empty());
}

TEST_F(Picker, SaveAndFolder) {
    const char *pat[] = {"*.mcd"};
    char out[256];
    zenity_->answer("/cards/new.txt\n", 0);
    EXPECT_EQ(launcher_try_pick_save_file(nullptr, pat, 1, "Memory card", out, sizeof out), 1);
    EXPECT_STREQ(out, "/cards/new.txt"); // no pattern check when saving
    // With --confirm-overwrite zenity itself asks before an existing file is chosen.
    EXPECT_EQ(zenity_->calls(),
              (std::vector<Args>{{"--file-selection", "--save", "--confirm-overwrite",
                                  "--title=Save file", "--file-filter=Memory card | *.mcd"}}));
    zenity_->answer("/games/folder\n", 0);
    EXPECT_TRUE(launcher_pick_folder(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "/games/folder");
    EXPECT_EQ(zenity_->calls(),
              (std::vector<Args>{{"--file-selection", "--directory", "--title=Select folder"}}));
    zenity_->answer("/games/game.adf\n", 0);
    EXPECT_TRUE(launcher_pick_rom(out, sizeof out));
    EXPECT_EQ(zenity_->calls(), (std::vector<Args>{{"--file-selection", "--title=Select game file"}}));
}

// Each row is answer, exit status, expected result. Status 1 is a cancel and gives 0 even if a
// path was printed; 5 and 255 are failures and give -1; status 0 with nothing but a newline, or
// nothing at all, counts as no choice.
TEST_F(Picker, CancelFailuresAndBadArguments) {
    char out[64] = "old";
    const struct {
        const char *risposta;
        int uscita;
        int atteso;
    } casi[] = {{"", 1, 0},        {"/x\n", 1, 0}, {"", 5, -1},
                {"/x\n", 255, -1}, {"\n", 0, 0},   {"", 0, 0}};
    for (const auto &c : casi) {
        zenity_->answer(c.risposta, c.uscita);
        EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out), c.atteso)
            << c.uscita;
        // A path printed by a run that was cancelled or failed must not be left in the output.
        EXPECT_STREQ(out, "");
        EXPECT_EQ(launcher_try_pick_save_file("T", nullptr, 0, nullptr, out, sizeof out), c.atteso);
        EXPECT_EQ(launcher_try_pick_folder("T", out, sizeof out), c.atteso);
    }
    // Drops the records of the rows above, so the empty check below covers only the two calls with
    // bad arguments.
    zenity_->calls();
    // A null buffer or a size of 0 is turned down before zenity is started.
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, nullptr, 10), -1);
    EXPECT_EQ(launcher_try_pick_folder("T", out, 0), -1);
    EXPECT_TRUE(zenity_->calls().empty());

    // No zenity, or no display: no dialog, and -1 so the built-in browser
    // takes over.
    zenity_->off_path();
    EXPECT_FALSE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_file("T", nullptr, 0, nullptr, out, sizeof out), -1);
    zenity_->on_path();
    unsetenv("DISPLAY");
    EXPECT_FALSE(launcher_native_file_picker_available());
    // Either display variable is enough on its own.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(launcher_native_file_picker_available());
    unsetenv("WAYLAND_DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    setenv("DISPLAY", "", 1);
    EXPECT_EQ(launcher_try_pick_folder("T", out, sizeof out), -1);
    // The fake is back on PATH here, so a dialog opened in spite of the missing display would have
    // been recorded.
    EXPECT_TRUE(zenity_->calls().empty());
}

// The return value tells whether the self-test ran, not whether a file was picked: it is true
// after a cancel and without zenity too.
TEST_F(Picker, SelfTest) {
    for (const char *v : {"0", "false", ""}) {
        setenv("KILNUI_PICKER_SELFTEST", v, 1);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(launcher_file_picker_selftest()) << v;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    unsetenv("KILNUI_PICKER_SELFTEST");
    EXPECT_FALSE(launcher_file_picker_selftest());

    setenv("KILNUI_PICKER_SELFTEST", "1", 1);
    zenity_->answer("/games/grand.lha\n", 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[picker-selftest] native_available=1\n"
              "[picker-selftest] result=1 path=[/games/grand.lha]\n"
              "[picker-selftest] builtin_fallback=no\n");
    EXPECT_EQ(zenity_->calls(), (std::vector<Args>{{"--file-selection", "--title=Select game file"}}));

    // A cancel is a valid answer from the dialog, so it does not lead to the built-in browser.
    zenity_->answer("", 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[picker-selftest] native_available=1\n"
                                                      "[picker-selftest] result=0 path=[]\n"
                                                      "[picker-selftest] builtin_fallback=no\n");

    // Only the result -1 reports the fallback as "yes".
    zenity_->off_path();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(launcher_file_picker_selftest());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[picker-selftest] native_available=0\n"
                                                      "[picker-selftest] result=-1 path=[]\n"
                                                      "[picker-selftest] builtin_fallback=yes\n");
}

} // namespace
