// The file pickers and the built-in browser: how ui_pick reacts to the
// desktop dialog's answers (a fake desktop layer, never a real zenity), the
// browser's pattern test, listing and start folders, and the browser drawn
// in windowless frames over a temporary folder and driven with the mouse
// and typed text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/widgets/desktop_fake.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace fs = std::filesystem;

namespace {

// What completions received: one entry per call, nullopt for a cancel.
std::vector<std::optional<std::string>> g_answers;
// The lambda captures nothing and writes to the global list, so a request may keep it for as long
// as it likes. The path is copied into a string during the call, and a null pointer becomes
// nullopt, which keeps a cancel apart from an empty path.
PickCompletion recorder() {
    return [](const char *path) {
        g_answers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
    };
}

// A failed ASSERT in a helper leaves only the helper: the calling test is marked failed but runs
// on. ASSERT also needs a void return type, so this cannot return the path.
void touch(const fs::path &p, const char *text = "x") {
    ASSERT_TRUE(prova::scrivi_file(p.string(), text)) << p;
}

// Every test starts in a fresh temporary current folder with the fake
// desktop in place and the environment variables the pickers read unset;
// all of it is put back afterwards.
class Pickers : public ::testing::Test {
  protected:
    // Saving comes before changing: each variable is recorded before it is unset and the old
    // folder before the switch, since TearDown has no other source for them.
    void SetUp() override {
        for (const char *name : kEnv) {
            const char *v = getenv(name);
            // The value is copied because the pointer from getenv may stop being valid once the
            // environment changes. Entries are pushed in kEnv order, so an index means the same
            // variable in both lists.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        old_cwd_ = fs::current_path();
        // Symbolic links in the temporary path are resolved here, because the current folder is
        // reported in resolved form. Without it, tests that expect root_ for the working folder
        // could compare two spellings of one folder.
        root_ = fs::canonical(dir_.percorso());
        fs::current_path(root_);
        launcher_pickers_reset();
        // A default FakeDesktop clears the call counters and arguments kept from the last test.
        // Its default reply is a choice, not a cancel, so a test that leaves answer alone still
        // gets its completion called.
        g_fake = FakeDesktop{};
        g_pick_platform = fake_platform();
        g_answers.clear();
    }
    // Runs before the fixture's members are destroyed, so the process has already left the
    // temporary folder when dir_ goes away.
    void TearDown() override {
        launcher_pickers_reset();
        fs::current_path(old_cwd_);
        // Bounded by saved_, not kEnv, so a SetUp that stopped halfway restores just what it
        // recorded. A variable that was unset is unset again, not set to an empty string.
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kEnv[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kEnv[i]);
        }
    }

    // SetUp clears and TearDown restores exactly these names. A test that sets another variable
    // would leak it into the tests that follow.
    static constexpr const char *kEnv[] = {"HOME", "RECOMP_APPIMAGE_PATH", "RECOMP_DISC_HINT"};
    fs::path root_;
    // Must stay declared before m, which is initialised from it; members are initialised in order
    // of declaration.
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    LauncherModel *m = model_.get();

  private:
    prova::CartellaTemporanea dir_;
    fs::path old_cwd_;
    std::vector<std::optional<std::string>> saved_;
};

// Builds a request that answers into g_answers. Mode 0 picks a file, 1 a file to save and 2 a
// folder. The title and inside_setup keep their defaults, so tests that need them set them on the
// result.
PickRequest request(int mode, std::vector<std::string> patterns = {}, std::string start = {},
                    std::string description = {}) {
    PickRequest r;
    r.mode = mode;
    r.patterns = std::move(patterns);
    r.start_path = std::move(start);
    r.filter_description = std::move(description);
    r.completion = recorder();
    return r;
}

} // namespace

// ------------------------------------------------------------------ ui_pick

TEST_F(Pickers, DesktopAnswersReachTheCompletion) {
    // Answer 1 delivers the chosen path, 0 is a cancel, and the other values used, -1 and 7, are
    // failures. Row {1, 7, 0, 1, 0, {}, true, true} reads: the save dialog is asked once and
    // replies 7, so the completion stays uncalled, the browser opens and the failure flag is set.
    struct {
        int mode, answer;
        int file_calls, save_calls, folder_calls;
        std::vector<std::optional<std::string>> answers;
        bool browser_open, failed;
    } cases[] = {
        {0, 1, 1, 0, 0, {std::string("/chosen/Game.lha")}, false, false},
        {1, 1, 0, 1, 0, {std::string("/chosen/Game.lha")}, false, false},
        {2, 1, 0, 0, 1, {std::string("/chosen/Game.lha")}, false, false},
        {0, 0, 1, 0, 0, {std::nullopt}, false, false},
        {2, 0, 0, 0, 1, {std::nullopt}, false, false},
        // Failure: nothing answered yet, the browser holds the request.
        {0, -1, 1, 0, 0, {}, true, true},
        {1, 7, 0, 1, 0, {}, true, true},
        // A mode the desktop has no dialog for counts as a failure.
        {3, 1, 0, 0, 0, {}, true, true},
    };
    for (const auto &c : cases) {
        // The fixture's reset is repeated for each row, because the failure flag, an open browser
        // and the call counters would otherwise carry over from the row before.
        launcher_pickers_reset();
        g_fake = FakeDesktop{};
        g_fake.answer = c.answer;
        g_pick_platform = fake_platform();
        g_answers.clear();
        ui_pick(m, request(c.mode));
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " answer " << c.answer);
        EXPECT_EQ(g_fake.file_calls, c.file_calls);
        EXPECT_EQ(g_fake.save_calls, c.save_calls);
        EXPECT_EQ(g_fake.folder_calls, c.folder_calls);
        EXPECT_EQ(g_answers, c.answers);
        EXPECT_EQ(g_picker.open, c.browser_open);
        EXPECT_EQ(g_native_picker_failed, c.failed);
        // The fake desktop is available in every row, so here the offer depends on the failure
        // flag alone. The other reason for offering, no desktop at all, has its own test below.
        EXPECT_EQ(builtin_file_picker_should_be_offered(), c.failed);
    }
}

TEST_F(Pickers, FailedDesktopHandsTheSameRequestToTheBrowser) {
    g_fake.answer = -1;
    PickRequest r = request(1, {"*.mcr"}, "", "Memory card");
    r.title = "New card";
    r.inside_setup = true;
    // The request is moved away, so from here on the browser must own the strings and the
    // completion. The checks read g_picker and do not touch r again.
    ui_pick(m, std::move(r));
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.mode, 1);
    EXPECT_TRUE(g_picker.inside_setup);
    EXPECT_STREQ(g_picker.title, "New card");
    EXPECT_EQ(g_picker.patterns, std::vector<std::string>{"*.mcr"});
    EXPECT_EQ(g_picker.filter_description, "Memory card");
    EXPECT_TRUE(g_answers.empty());
    // The browser answers through the requester's own completion.
    builtin_picker_finish("/x/new.mcr");
    EXPECT_EQ(g_answers, (std::vector<std::optional<std::string>>{std::string("/x/new.mcr")}));
    EXPECT_FALSE(g_picker.open);

    // The failure is remembered, yet the next pick asks the desktop first.
    g_fake.answer = 1;
    g_answers.clear();
    ui_pick(m, request(0));
    // The count is 1 although this is the second pick: the first had mode 1 and went to the save
    // counter, and g_fake was not reset in between.
    EXPECT_EQ(g_fake.file_calls, 1);
    EXPECT_EQ(g_answers.size(), 1u);
    EXPECT_TRUE(g_native_picker_failed);
    EXPECT_FALSE(g_picker.open);
}

TEST_F(Pickers, DesktopGetsNullForEmptyTitleDescriptionAndPatterns) {
    // A bare request has an empty title, description and pattern list. The desktop must see null
    // pointers and a count of 0 for these, not empty strings.
    ui_pick(m, request(0));
    EXPECT_TRUE(g_fake.title_null);
    EXPECT_TRUE(g_fake.patterns_null);
    EXPECT_EQ(g_fake.count, 0);
    EXPECT_TRUE(g_fake.description_null);

    // The wrapper for saving ends in the same path as ui_pick with mode 1, so it shows up in
    // save_calls. This is the opposite case to the one above: filled values arrive unchanged, with
    // count 2 for two patterns.
    ui_pick_save_file(m, "Create card", {"*.mcr", "*.mcd"}, "Memory card", recorder());
    EXPECT_EQ(g_fake.save_calls, 1);
    EXPECT_FALSE(g_fake.title_null);
    EXPECT_EQ(g_fake.title, "Create card");
    EXPECT_EQ(g_fake.patterns, (std::vector<std::string>{"*.mcr", "*.mcd"}));
    EXPECT_EQ(g_fake.count, 2);
    EXPECT_EQ(g_fake.description, "Memory card");

    ui_pick_folder(m, nullptr, recorder());
    EXPECT_EQ(g_fake.folder_calls, 1);
    EXPECT_TRUE(g_fake.title_null);
    // One answer for each of the three picks; neither the list nor the fake was cleared between
    // them.
    EXPECT_EQ(g_answers.size(), 3u);
}

TEST_F(Pickers, NoDesktopOpensTheBrowserWithoutCountingAFailure) {
    // With no desktop the dialog is never asked, so nothing can fail: file_calls stays 0 and the
    // failure flag stays false even though the browser opens.
    g_fake.available = false;
    EXPECT_TRUE(builtin_file_picker_should_be_offered());
    ui_pick_file(m, nullptr, {"*.srm"}, nullptr, recorder());
    EXPECT_EQ(g_fake.file_calls, 0);
    EXPECT_TRUE(g_picker.open);
    // The null title was replaced by the browser's own default for mode 0.
    EXPECT_STREQ(g_picker.title, "Select file");
    EXPECT_FALSE(g_native_picker_failed);
    EXPECT_TRUE(g_answers.empty());

    // Availability is looked up at each call, not remembered, so the offer is withdrawn as soon as
    // the desktop is back, even while the browser is still open.
    g_fake.available = true;
    EXPECT_FALSE(builtin_file_picker_should_be_offered());
}

TEST_F(Pickers, RomPickerSetsTheGameFile) {
    touch(root_ / "Game.lha");
    g_fake.chosen = (root_ / "Game.lha").string();
    const char *patterns[] = {"*.lha", "*.lzh"};
    // No recorder is passed here: this entry point supplies its own completion, so the result can
    // be seen only in the model.
    request_rom_picker(m, "Select Package", patterns, 2, "Amiga archive", false);
    EXPECT_STREQ(m->rom_path, g_fake.chosen.c_str());
    EXPECT_TRUE(m->rom_selected);
    EXPECT_EQ(g_fake.title, "Select Package");
    EXPECT_EQ(g_fake.patterns, (std::vector<std::string>{"*.lha", "*.lzh"}));

    // A cancel leaves the game file alone.
    g_fake.answer = 0;
    request_rom_picker(m, nullptr, nullptr, 0, nullptr, false);
    EXPECT_STREQ(m->rom_path, g_fake.chosen.c_str());
    // The null title was given its default before the desktop was asked. ui_pick_folder differs:
    // there a null title reaches the desktop as null.
    EXPECT_EQ(g_fake.title, "Select game file");
}

TEST_F(Pickers, RomRequestPatternsAndTitle) {
    // The count covers array slots, not usable patterns. Count 4 yields three patterns because the
    // null slot is skipped, and count 3 stops before "*.zip" and yields two. A null array with
    // count 2 yields none.
    const char *with_nulls[] = {"*.lha", nullptr, "*.lzh", "*.zip"};
    struct {
        const char *title;
        const char *const *patterns;
        int count;
        const char *expected_title;
        std::vector<std::string> expected;
    } cases[] = {
        {"Select Package", with_nulls, 4, "Select Package", {"*.lha", "*.lzh", "*.zip"}},
        {"", with_nulls, 3, "Select game file", {"*.lha", "*.lzh"}},
        {nullptr, with_nulls, 0, "Select game file", {}},
        {nullptr, nullptr, 2, "Select game file", {}},
    };
    for (const auto &c : cases) {
        const PickRequest r = rom_pick_request(m, c.title, c.patterns, c.count, "desc", true);
        EXPECT_EQ(r.mode, 0);
        EXPECT_EQ(r.title, c.expected_title);
        EXPECT_EQ(r.patterns, c.expected) << c.count;
        EXPECT_EQ(r.filter_description, "desc");
        EXPECT_TRUE(r.inside_setup);
        // The completion is left empty for the caller to fill in; sending this request as it
        // stands would give the answer nowhere to go.
        EXPECT_FALSE(r.completion);
    }
    EXPECT_EQ(rom_pick_request(m, nullptr, nullptr, 0, nullptr, false).filter_description, "");
}

TEST_F(Pickers, RomStartPathFromGameFileOrDiscHint) {
    touch(root_ / "hint.cue");
    touch(root_ / "current.lha");
    fs::create_directory(root_ / "discs");
    const std::string hint = (root_ / "hint.cue").string();
    struct {
        const char *rom;                // the model's game file, relative to root
        std::optional<std::string> env; // RECOMP_DISC_HINT
        std::string expected;
    } cases[] = {
        {"", std::nullopt, ""},
        {"", (root_ / "discs").string(), ""},       // a folder is no hint
        {"", (root_ / "missing.cue").string(), ""}, // nor a file that is not there
        {"", hint, hint},
        {"current.lha", hint, (root_ / "current.lha").string()}, // the game file wins
        {"gone.lha", hint, hint},
    };
    for (const auto &c : cases) {
        // An empty name is handled apart because root_ / "" is the folder itself with a trailing
        // slash, not an empty path. The temporary string behind c_str() lives until the end of the
        // statement, long enough for snprintf to copy it.
        snprintf(m->rom_path, sizeof m->rom_path, "%s",
                 c.rom[0] ? (root_ / c.rom).string().c_str() : "");
        // Each row sets or unsets the hint explicitly, so a hint from the row before cannot decide
        // this one.
        if (c.env)
            setenv("RECOMP_DISC_HINT", c.env->c_str(), 1);
        else
            unsetenv("RECOMP_DISC_HINT");
        EXPECT_EQ(rom_picker_start_path(m), c.expected) << c.rom << " / " << c.env.value_or("-");
        EXPECT_EQ(rom_pick_request(m, nullptr, nullptr, 0, nullptr, false).start_path, c.expected);
    }
    // The last row left a valid hint behind. It is removed so that the null model is tested with
    // no other source for a start path.
    unsetenv("RECOMP_DISC_HINT");
    EXPECT_EQ(rom_picker_start_path(nullptr), "");
}

// ---------------------------------------------------------- browser rules

TEST_F(Pickers, PatternTest) {
    // One matching pattern is enough, and case is ignored on both sides. For "*.lha" the tail is
    // ".lha", four characters: the name "lha" has three and fails, while ".lha" passes with
    // nothing before the tail. "*.*" takes "noext" although that name has no dot.
    struct {
        std::vector<std::string> patterns;
        const char *path;
        bool matches;
    } cases[] = {
        {{}, "/any/thing.txt", true},
        {{"*.cue", "*.bin"}, "/d/Track 01.BIN", true},
        {{"*.cue", "*.bin"}, "/d/disc.cue.bak", false},
        {{"*.LHA"}, "GAME.Lha", true},
        {{"*.lha"}, "GAME.Lha", true},
        {{"*.lha"}, "lha", false}, // shorter than the pattern's tail
        {{"*.lha"}, ".lha", true},
        {{"*"}, "noext", true},
        {{"*.*"}, "noext", true},
        {{"", "*.bin"}, "x.cue", true},      // an empty pattern takes all
        {{"game.lha"}, "/x/GAME.LHA", true}, // no star: the whole name
        {{"ame.lha"}, "/x/GAME.LHA", false},
        {{"a*b"}, "axb", false}, // a star inside is a letter
        {{"a*b"}, "A*B", true},
        {{"*.lha"}, "/folder.lha/readme", false}, // the file-name part only
    };
    for (const auto &c : cases) {
        // The test reads its patterns from g_picker, so filling that one field is enough; the
        // browser need not be open.
        g_picker.patterns = c.patterns;
        EXPECT_EQ(builtin_picker_matches(c.path), c.matches)
            << c.path << " / " << (c.patterns.empty() ? "(none)" : c.patterns[0]);
    }
    // Only A to Z change. The two bytes of the non-ASCII letter pass through untouched, while the
    // Z after them is lowered. That Z also ends the hex escape in the literal, since it is no hex
    // digit; a letter from A to F there would be read as part of it.
    EXPECT_EQ(lower_ascii("GAME.Lha \xC3\x80Z"), "game.lha \xC3\x80z");
}

TEST_F(Pickers, ListingFoldersFirstByLowerCaseNameFilteredByMode) {
    fs::create_directory(root_ / "Zeta");
    fs::create_directory(root_ / "alpha");
    touch(root_ / "b.LHA");
    touch(root_ / "A.lzh");
    touch(root_ / "c.lha");
    touch(root_ / "readme.txt");
    // The link's name matches "*.lha" but its target does not exist. It is missing from every
    // expected list below, including the one without patterns.
    fs::create_symlink(root_ / "nowhere.lha", root_ / "dangling.lha");
    // Folding the kind into the text lets one vector comparison check order, kind and filtering
    // together.
    auto names = [](const std::vector<PickerEntry> &list) {
        std::vector<std::string> out;
        for (const PickerEntry &e : list)
            out.push_back((e.is_folder ? "D:" : "F:") + e.path.filename().string());
        return out;
    };
    std::vector<PickerEntry> list;

    // Plain byte order would put "Zeta" before "alpha" and is ruled out by the expected list.
    // Files are sorted the same way, after the folders: A.lzh, b.LHA, c.lha. Patterns do not hide
    // folders, so the user can still walk through them.
    g_picker.mode = 0;
    g_picker.patterns = {"*.lha", "*.lzh"};
    ASSERT_TRUE(builtin_picker_listing(root_, list));
    EXPECT_EQ(names(list),
              (std::vector<std::string>{"D:alpha", "D:Zeta", "F:A.lzh", "F:b.LHA", "F:c.lha"}));
    EXPECT_EQ(list[0].path, root_ / "alpha"); // full paths

    // With no patterns readme.txt appears as well. The same vector is passed again, so a listing
    // has to replace its contents rather than add to them.
    g_picker.mode = 1;
    g_picker.patterns.clear();
    ASSERT_TRUE(builtin_picker_listing(root_, list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"D:alpha", "D:Zeta", "F:A.lzh", "F:b.LHA",
                                                     "F:c.lha", "F:readme.txt"}));

    g_picker.mode = 2;
    ASSERT_TRUE(builtin_picker_listing(root_, list));
    EXPECT_EQ(names(list), (std::vector<std::string>{"D:alpha", "D:Zeta"}));

    // The vector still holds two folders from the listing before, so this also proves that a
    // failed listing empties it. A caller that ignores the result sees no stale rows.
    EXPECT_FALSE(builtin_picker_listing(root_ / "missing", list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(builtin_picker_listing(root_ / "readme.txt", list));
}

TEST_F(Pickers, InitialPathOrder) {
    touch(root_ / "start.lha");
    touch(root_ / "game.lha");
    fs::create_directories(root_ / "app");
    fs::create_directories(root_ / "home");
    const std::string game = (root_ / "game.lha").string();
    // The sources are tried in the order start path, game file, the AppImage's folder, HOME,
    // working folder, and the rows make them drop out one by one. In the fourth row gone.lha does
    // not exist, so the answer is app, the parent of Game.AppImage. The AppImage itself is never
    // created: only its folder has to exist.
    struct {
        std::string start, rom;
        std::optional<std::string> appimage, home;
        fs::path expected;
    } cases[] = {
        {(root_ / "start.lha").string(), game, std::nullopt, std::nullopt, root_ / "start.lha"},
        {(root_ / "app").string(), game, std::nullopt, std::nullopt, root_ / "app"},
        {(root_ / "missing").string(), game, std::nullopt, std::nullopt, game},
        {"", (root_ / "gone.lha").string(), (root_ / "app" / "Game.AppImage").string(),
         (root_ / "home").string(), root_ / "app"},
        {"", "", (root_ / "nothere" / "Game.AppImage").string(), (root_ / "home").string(),
         root_ / "home"},
        {"", "", std::nullopt, (root_ / "nohome").string(), root_ / "nohome"}, // not checked
        {"", "", std::nullopt, std::nullopt, root_},                           // working folder
    };
    for (const auto &c : cases) {
        snprintf(m->rom_path, sizeof m->rom_path, "%s", c.rom.c_str());
        if (c.appimage)
            setenv("RECOMP_APPIMAGE_PATH", c.appimage->c_str(), 1);
        else
            unsetenv("RECOMP_APPIMAGE_PATH");
        if (c.home)
            setenv("HOME", c.home->c_str(), 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(builtin_picker_initial_path(m, c.start), c.expected) << c.start;
    }
    // Without a model the game file is not asked for.
    unsetenv("HOME");
    // This file exists and would be the answer if the model were read. The last row left
    // RECOMP_APPIMAGE_PATH unset, so only the working folder remains.
    snprintf(m->rom_path, sizeof m->rom_path, "%s", game.c_str());
    EXPECT_EQ(builtin_picker_initial_path(nullptr, ""), root_);
}

TEST_F(Pickers, OpeningSetsFolderNameTitleAndFocus) {
    fs::create_directory(root_ / "discs");
    touch(root_ / "discs" / "Game.cue");
    const std::string file = (root_ / "discs" / "Game.cue").string();
    // A start path naming a file is split: its parent becomes the listed folder and the full path
    // fills the name field. In folder mode the name stays empty. The relative "discs/Game.cue"
    // resolves against root_ because SetUp made that the current folder.
    struct {
        int mode;
        std::string start;
        std::optional<std::string> home;
        fs::path folder;
        std::string name, title;
    } cases[] = {
        {0, file, std::nullopt, root_ / "discs", file, "Select file"},
        {1, file, std::nullopt, root_ / "discs", file, "Save file"},
        {2, file, std::nullopt, root_ / "discs", "", "Select folder"},
        {0, (root_ / "discs").string(), std::nullopt, root_ / "discs", "", "Select file"},
        {0, "discs/Game.cue", std::nullopt, root_ / "discs", file, "Select file"}, // made full
        // Nothing there and no HOME: the working folder.
        {0, (root_ / "missing").string(), std::nullopt, root_, "", "Select file"},
        // HOME naming nothing is passed over for the working folder too.
        {2, "", (root_ / "nohome").string(), root_, "", "Select folder"},
    };
    for (const auto &c : cases) {
        if (c.home)
            setenv("HOME", c.home->c_str(), 1);
        else
            unsetenv("HOME");
        // The browser is still open from the row before. Opening again replaces its whole state,
        // so the rows need no reset between them.
        open_builtin_picker(m, request(c.mode, {}, c.start));
        SCOPED_TRACE(c.start);
        EXPECT_TRUE(g_picker.open);
        EXPECT_TRUE(g_picker.focus_name_once);
        EXPECT_FALSE(g_picker.inside_setup);
        EXPECT_EQ(fs::path(g_picker.folder), c.folder);
        EXPECT_EQ(std::string(g_picker.file_name), c.name);
        EXPECT_EQ(std::string(g_picker.title), c.title);
    }

    PickRequest r = request(0);
    // A title longer than its buffer is cut, not written past the end: of 200 characters 95
    // remain, followed by the terminator.
    r.title = std::string(200, 'T');
    open_builtin_picker(m, std::move(r));
    EXPECT_EQ(strlen(g_picker.title), 95u);
}

TEST_F(Pickers, FinishResetsFirstSoACompletionMayOpenAnotherPick) {
    // Opening over a pending pick drops the first completion uncalled.
    open_builtin_picker(m, request(0));
    PickRequest second = request(2);
    // Starts a new pick from inside the answer to the old one. If the state were reset after this
    // call instead of before it, the pick opened here would be wiped and g_picker.open would be
    // false below.
    second.completion = [this](const char *path) {
        g_answers.push_back(path ? std::optional<std::string>(path) : std::nullopt);
        PickRequest next = request(1);
        next.title = "Next";
        open_builtin_picker(m, std::move(next));
    };
    open_builtin_picker(m, std::move(second));
    builtin_picker_finish("/chosen");
    EXPECT_EQ(g_answers, (std::vector<std::optional<std::string>>{std::string("/chosen")}));
    EXPECT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Next");
    EXPECT_EQ(g_picker.mode, 1);

    // Closes the follow-up pick through its own recorder, which makes this the second answer in
    // the list.
    builtin_picker_finish(nullptr);
    EXPECT_EQ(g_answers.size(), 2u);
    EXPECT_EQ(g_answers[1], std::nullopt);
    EXPECT_FALSE(g_picker.open);
}

// ------------------------------------------------------ browser in frames

namespace {

// The standalone browser in windowless frames, with the mouse moved to the
// items it drew (found through Dear ImGui's own hover state).
class BrowserFrames : public Pickers {
  protected:
    void draw() {
        ui_.frame([&] { draw_standalone_builtin_rom_picker(m, ui_.theme()); });
    }
    // Two frames: a fresh auto-sized popup lays out before it can be used.
    void settle() {
        draw();
        draw();
    }
    ImGuiWindow *popup() { return ImGui::FindWindowByName("##builtin_picker_modal"); }
    // Looks at the whole popup stack, so any open popup counts, not just the browser's.
    bool popup_open() { return ImGui::GetCurrentContext()->OpenPopupStack.Size > 0; }
    // Rebuilds the name Dear ImGui gives a child window: the parent's name, the child's label and
    // the label's hash seeded with the parent's id. It depends on that internal format and yields
    // null if the name does not match, so tests assert it is non-null before claiming that a row
    // is absent.
    ImGuiWindow *entries() {
        ImGuiWindow *p = popup();
        if (!p) return nullptr;
        char name[256];
        snprintf(name, sizeof name, "%s/%s_%08X", p->Name, "##builtin_picker_entries",
                 ImHashStr("##builtin_picker_entries", 0, p->ID));
        return ImGui::FindWindowByName(name);
    }
    // Repeats the hash Dear ImGui takes of a label directly inside a window. It fits only items
    // drawn without an extra pushed id; listed rows need locate_entry.
    static ImGuiID id_in(ImGuiWindow *w, const std::string &label) {
        return ImHashStr(label.c_str(), 0, w->ID);
    }
    // A point of the window where the item is hovered, when there is one.
    std::optional<ImVec2> locate(ImGuiWindow *w, ImGuiID id) {
        ImGuiIO &io = ImGui::GetIO();
        // The button must be up during the sweep: a held button keeps one item active, and the
        // others would then not report hover.
        io.MouseDown[0] = false;
        // The bounds are taken once, before the first frame, so the sweep does not follow a window
        // that moves or changes size meanwhile.
        const ImVec2 lo = w->Pos, hi = ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
        for (float y = lo.y + 2; y < hi.y; y += 6)
            for (float x = lo.x + 8; x < hi.x; x += 24) {
                io.MousePos = ImVec2(x, y);
                draw();
                if (ImGui::GetCurrentContext()->HoveredId == id) return ImVec2(x, y);
            }
        return std::nullopt;
    }
    // Shown means reachable by the mouse: an item scrolled out of view or covered counts as not
    // shown, and so does a missing window.
    bool shown(ImGuiWindow *w, const std::string &label) {
        return w && locate(w, id_in(w, label)).has_value();
    }
    // Press and release on the item; false when it is not drawn.
    bool click(ImGuiWindow *w, const std::string &label) {
        if (!w) return false;
        const std::optional<ImVec2> at = locate(w, id_in(w, label));
        if (!at) return false;
        ImGuiIO &io = ImGui::GetIO();
        io.MousePos = *at;
        // Press and release need a frame each, because a button acts on the release that follows a
        // press it has seen. When this returns, the action has already run.
        io.MouseDown[0] = true;
        draw();
        io.MouseDown[0] = false;
        draw();
        return true;
    }
    bool click_button(const std::string &label) { return click(popup(), label); }
    // A listed row: its id is the full path's.
    std::optional<ImVec2> locate_entry(const fs::path &path) {
        ImGuiWindow *w = entries();
        if (!w) return std::nullopt;
        // The id is nested: the path is hashed with the window's id as seed, then "##entry" with
        // that result. Rows share one label yet differ by path.
        return locate(w, ImHashStr("##entry", 0, ImHashStr(path.c_str(), 0, w->ID)));
    }
    bool click_entry(const fs::path &path) {
        const std::optional<ImVec2> at = locate_entry(path);
        if (!at) return false;
        ImGuiIO &io = ImGui::GetIO();
        io.MousePos = *at;
        io.MouseDown[0] = true;
        draw();
        io.MouseDown[0] = false;
        draw();
        return true;
    }
    // The key is down for one frame and up for the next, so pressing it again later counts as a
    // new press. The key array is indexed by SDL scancode here.
    void press(SDL_Scancode key) {
        ImGuiIO &io = ImGui::GetIO();
        io.KeysDown[key] = true;
        draw();
        io.KeysDown[key] = false;
        draw();
    }
    // Characters are queued and go to the field holding the keyboard in the next frame. If no
    // field has it, they are lost, so a test clicks the field first unless it has focus already.
    void type(const char *text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        draw();
    }

    UiHeadless ui_{1280, 900};
};

} // namespace

TEST_F(BrowserFrames, ChoosesAFileOfTheFolderWithTheMouse) {
    fs::create_directory(root_ / "sub");
    touch(root_ / "GAME.LHA");
    touch(root_ / "notes.txt");
    // The start path is a folder, so the name field opens empty, which the first confirm below
    // relies on.
    open_builtin_picker(m, request(0, {"*.lha"}, root_.string(), "Amiga archive (.lha)"));
    settle();
    ASSERT_TRUE(popup_open());
    // 720 wide, as tall as its content, at the display's centre.
    const ImGuiWindow *w = popup();
    // The display is 1280 by 900, hence the centre at 640 and 450; one pixel of tolerance allows
    // for rounding of the position.
    EXPECT_FLOAT_EQ(w->Size.x, 720.0f);
    EXPECT_NEAR(w->Pos.x + w->Size.x / 2, 640.0f, 1.0f);
    EXPECT_NEAR(w->Pos.y + w->Size.y / 2, 450.0f, 1.0f);
    EXPECT_GT(w->Size.y, 300.0f);

    // Only matching files are drawn.
    ASSERT_NE(entries(), nullptr);
    // The assertion above gives this its meaning: without a list window it would pass for the
    // wrong reason.
    EXPECT_FALSE(locate_entry(root_ / "notes.txt"));

    // Nothing chosen yet: the confirm explains what is wanted.
    ASSERT_TRUE(click_button("Use selected file"));
    EXPECT_STREQ(g_picker.message, "Select an existing file matching: Amiga archive (.lha)");
    EXPECT_TRUE(g_answers.empty());

    ASSERT_TRUE(click_entry(root_ / "GAME.LHA"));
    EXPECT_EQ(std::string(g_picker.file_name), (root_ / "GAME.LHA").string());
    EXPECT_STREQ(g_picker.message, ""); // a click in the list clears it

    ASSERT_TRUE(click_button("Use selected file"));
    EXPECT_EQ(g_answers, (std::vector<std::optional<std::string>>{(root_ / "GAME.LHA").string()}));
    EXPECT_FALSE(g_picker.open);
    // The answer is given while a frame is being drawn, so open turns false at once, but the popup
    // leaves the stack only in the next frame.
    draw();
    EXPECT_FALSE(popup_open());
}

TEST_F(BrowserFrames, WalksIntoFoldersUpAndHome) {
    fs::create_directories(root_ / "sub" / "deep");
    fs::create_directory(root_ / "home");
    setenv("HOME", (root_ / "home").string().c_str(), 1);
    touch(root_ / "a.lha");
    open_builtin_picker(m, request(0, {}, (root_ / "a.lha").string()));
    settle();
    EXPECT_EQ(std::string(g_picker.file_name), (root_ / "a.lha").string());

    // A single click enters a folder. The name filled in at opening is emptied on the way, so a
    // file of the former folder is no longer selected.
    ASSERT_TRUE(click_entry(root_ / "sub"));
    EXPECT_EQ(fs::path(g_picker.folder), root_ / "sub");
    EXPECT_STREQ(g_picker.file_name, "");
    ASSERT_TRUE(click_entry(root_ / "sub" / "deep"));
    EXPECT_EQ(fs::path(g_picker.folder), root_ / "sub" / "deep");

    ASSERT_TRUE(click_button("Up"));
    EXPECT_EQ(fs::path(g_picker.folder), root_ / "sub");
    ASSERT_TRUE(click_button("Home"));
    EXPECT_EQ(fs::path(g_picker.folder), root_ / "home");

    // A folder that cannot be listed says so, until an action clears it.
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", (root_ / "missing").c_str());
    draw();
    EXPECT_STREQ(g_picker.message, "Unable to open this folder.");
    // Up works on the text of the path, so it leads out of a folder that does not exist: the
    // parent of root_/missing is root_. That one can be listed, so the message stays empty.
    ASSERT_TRUE(click_button("Up"));
    EXPECT_STREQ(g_picker.message, "");
    EXPECT_EQ(fs::path(g_picker.folder), root_);
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(BrowserFrames, TypedFolderIsCheckedOnEnter) {
    fs::create_directory(root_ / "sub");
    touch(root_ / "sub" / "in.lha");
    open_builtin_picker(m, request(0, {}, root_.string()));
    // "su" names nothing yet, but one more letter turns it into the existing "sub".
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", (root_ / "su").c_str());
    settle();
    EXPECT_STREQ(g_picker.message, "Unable to open this folder.");

    ASSERT_TRUE(click(popup(), "##builtin_picker_directory"));
    // The click puts the caret wherever the mouse hit the text; End moves it behind the last
    // character, so that typed letters are appended.
    press(SDL_SCANCODE_END);
    press(SDL_SCANCODE_RETURN);
    // The message from Enter still stands after the extra frame drawn by press, so the failed
    // listing does not put its own text back over it.
    EXPECT_STREQ(g_picker.message, "That folder does not exist or cannot be opened.");

    // The listing follows the typing; the message waits for Enter.
    ASSERT_TRUE(click(popup(), "##builtin_picker_directory"));
    press(SDL_SCANCODE_END);
    type("b");
    EXPECT_EQ(fs::path(g_picker.folder), root_ / "sub");
    EXPECT_STREQ(g_picker.message, "That folder does not exist or cannot be opened.");
    EXPECT_TRUE(locate_entry(root_ / "sub" / "in.lha"));
    ASSERT_TRUE(click(popup(), "##builtin_picker_directory"));
    press(SDL_SCANCODE_RETURN);
    EXPECT_STREQ(g_picker.message, "");
}

TEST_F(BrowserFrames, SaveArmsBeforeOverwriting) {
    fs::create_directory(root_ / "cards");
    touch(root_ / "cards" / "old.mcr");
    open_builtin_picker(m, request(1, {"*.mcr"}, (root_ / "cards").string()));
    settle();

    // The name field has the keyboard from the start; a relative name is
    // taken from the listed folder.
    type("nodir/x.mcr");
    // The name is joined to the listed folder, giving cards/nodir/x.mcr. Its parent, cards/nodir,
    // does not exist, so the save is refused before any question of overwriting.
    ASSERT_TRUE(click_button("Save here"));
    EXPECT_STREQ(g_picker.message, "That folder does not exist.");

    ASSERT_TRUE(click_entry(root_ / "cards" / "old.mcr"));
    ASSERT_TRUE(click_button("Save here"));
    // The first press on an existing file only arms: no answer is sent, and the button changes its
    // label. As the label determines the id, the old one can no longer be found.
    EXPECT_TRUE(g_picker.overwrite_armed);
    EXPECT_STREQ(g_picker.message, "That file already exists. Press Overwrite to replace it.");
    EXPECT_TRUE(g_answers.empty());
    EXPECT_FALSE(shown(popup(), "Save here"));

    // Leaving the name alone keeps it armed; an edit disarms.
    ASSERT_TRUE(click_button("Up"));
    // The name field holds the full path of old.mcr, so changing the listed folder does not change
    // which file would be replaced.
    EXPECT_TRUE(g_picker.overwrite_armed);
    // Goes back to cards, where the row of old.mcr has to be visible for the later click.
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", (root_ / "cards").c_str());
    const std::string before = g_picker.file_name;
    ASSERT_TRUE(click(popup(), "##builtin_picker_selected"));
    EXPECT_TRUE(g_picker.overwrite_armed); // taking the keyboard is no edit
    type("x");
    EXPECT_FALSE(g_picker.overwrite_armed);
    // Exactly one character more: the letter was inserted into the name and did not replace it.
    EXPECT_EQ(strlen(g_picker.file_name), before.size() + 1);

    // The click writes the full path back over the edited name. The edit had disarmed the button,
    // so arming starts again with "Save here".
    ASSERT_TRUE(click_entry(root_ / "cards" / "old.mcr"));
    ASSERT_TRUE(click_button("Save here"));
    ASSERT_TRUE(g_picker.overwrite_armed);
    EXPECT_TRUE(g_answers.empty());
    ASSERT_TRUE(click_button("Overwrite"));
    EXPECT_EQ(g_answers,
              (std::vector<std::optional<std::string>>{(root_ / "cards" / "old.mcr").string()}));
    EXPECT_FALSE(g_picker.open);
}

TEST_F(BrowserFrames, SaveOfANewBareNameGoesToTheListedFolder) {
    fs::create_directory(root_ / "cards");
    open_builtin_picker(m, request(1, {}, (root_ / "cards").string()));
    settle();
    ASSERT_TRUE(click_button("Save here"));
    EXPECT_STREQ(g_picker.message, "Type a file name to save as.");
    type("lost"); // the button took the keyboard: nothing reaches the field
    EXPECT_STREQ(g_picker.file_name, "");

    ASSERT_TRUE(click(popup(), "##builtin_picker_selected"));
    type("new.mcr");
    // The bare name becomes cards/new.mcr. No such file exists, so there is nothing to arm and the
    // first press answers.
    ASSERT_TRUE(click_button("Save here"));
    EXPECT_EQ(g_answers,
              (std::vector<std::optional<std::string>>{(root_ / "cards" / "new.mcr").string()}));
}

TEST_F(BrowserFrames, FolderModeChoosesTheListedFolder) {
    fs::create_directory(root_ / "music");
    touch(root_ / "track.pcm");
    open_builtin_picker(m, request(2, {}, root_.string()));
    settle();
    ASSERT_NE(entries(), nullptr);
    EXPECT_FALSE(shown(popup(), "##builtin_picker_selected")); // no name row
    EXPECT_FALSE(locate_entry(root_ / "track.pcm"));

    // This path exists but is a file, so confirming must check for a folder and not merely for
    // existence.
    snprintf(g_picker.folder, sizeof g_picker.folder, "%s", (root_ / "track.pcm").c_str());
    ASSERT_TRUE(click_button("Use this folder"));
    EXPECT_STREQ(g_picker.message, "Open an existing folder first.");

    ASSERT_TRUE(click_button("Up"));
    ASSERT_TRUE(click_entry(root_ / "music"));
    // The answer is the folder being listed, not a highlighted row, so music has to be entered
    // before it can be chosen.
    ASSERT_TRUE(click_button("Use this folder"));
    EXPECT_EQ(g_answers, (std::vector<std::optional<std::string>>{(root_ / "music").string()}));
}

TEST_F(BrowserFrames, CancelAnswersNullAndResetsEverything) {
    touch(root_ / "a.lha");
    // The start path is an existing file, so the name is already filled and a single press arms.
    // Together with the mode, patterns and description, this gives Cancel plenty of changed state
    // to reset.
    open_builtin_picker(m, request(1, {"*.lha"}, (root_ / "a.lha").string(), "Archive"));
    settle();
    ASSERT_TRUE(click_button("Save here"));
    ASSERT_TRUE(g_picker.overwrite_armed);

    ASSERT_TRUE(click_button("Cancel"));
    EXPECT_EQ(g_answers, (std::vector<std::optional<std::string>>{std::nullopt}));
    // Comparing with a default-made state, instead of literals, keeps these checks right if a
    // default changes.
    const BuiltinPickerState fresh;
    EXPECT_EQ(g_picker.open, fresh.open);
    EXPECT_EQ(g_picker.mode, fresh.mode);
    EXPECT_EQ(g_picker.focus_name_once, fresh.focus_name_once);
    EXPECT_EQ(g_picker.overwrite_armed, fresh.overwrite_armed);
    EXPECT_STREQ(g_picker.title, fresh.title);
    EXPECT_STREQ(g_picker.folder, "");
    EXPECT_STREQ(g_picker.file_name, "");
    EXPECT_STREQ(g_picker.message, "");
    EXPECT_TRUE(g_picker.patterns.empty());
    EXPECT_TRUE(g_picker.filter_description.empty());
    EXPECT_FALSE(g_picker.completion);
    draw();
    EXPECT_FALSE(popup_open());
    // The frame that closed the popup must not answer a second time.
    EXPECT_EQ(g_answers.size(), 1u);
}

TEST_F(BrowserFrames, InsideSetupTheStandaloneModalStaysAway) {
    PickRequest r = request(0);
    r.inside_setup = true;
    open_builtin_picker(m, std::move(r));
    settle();
    EXPECT_FALSE(popup_open());
    // The pick stays pending: the standalone drawing skips it without cancelling, so its
    // completion is still waiting.
    EXPECT_TRUE(g_picker.open);
}
