// The mods pages against the in-memory provider: the listing rules and the
// folder and package links, the integer editor's commit, the features'
// sort, search and selection, Enable all / Disable all with a refusal in
// the middle, the chain of file prompts after enabling a feature (through
// the picker double, at once and frames later), and the pages drawn in
// windowless frames, clicked where a player would click: among them the
// option editors of both views, each kind written, refused, described and
// held read-only.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "launcher_mods_ui.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/mods/mod_provider_fake.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace fs = std::filesystem;

namespace {

// Copies text into a fixed char array of a record. The size is deduced from the array itself, so
// it cannot disagree with the field; snprintf cuts longer text to N - 1 characters and still ends
// it with a zero. The "%s" format keeps percent signs in the text literal. text must not be null.
template <size_t N>
void put(char (&field)[N], const char *text) {
    std::snprintf(field, N, "%s", text);
}

// ---- Listing rules ------------------------------------------------------------

TEST(ModListing, FeatureRulesFollowHiddenEnabledAndConceal) {
    struct Case {
        int hidden, enabled, conceal;
        int concealed, listed;
    };
    // Each row reads hidden, enabled, conceal, then the two expected answers. The last row, {1, 0,
    // 1, 1, 0}, is a hidden feature that is off under a concealing provider: concealed is 1 and
    // listed is 0.
    const Case cases[] = {
        {0, 0, 0, 0, 1},
        {0, 0, 1, 0, 1},
        {0, 1, 1, 0, 1},
        // A hidden feature shows only while enabled, so that it can be
        // switched off, and never when the provider conceals it.
        {1, 1, 0, 0, 1},
        {1, 1, 1, 1, 0},
        {1, 0, 0, 0, 0},
        {1, 0, 1, 1, 0},
    };
    for (const Case &c : cases) {
        // A zeroed provider with just the conceal flag set: both rules have to work with every
        // function member null.
        RecompLauncherCModProvider p{};
        p.conceal_hidden_features = c.conceal;
        RecompLauncherCModFeature f{};
        f.hidden = c.hidden;
        f.enabled = c.enabled;
        // A failure prints the three inputs as digits, so "110" means hidden, enabled and no
        // conceal.
        EXPECT_EQ(launcher_mod_feature_concealed(&p, &f), c.concealed)
            << c.hidden << c.enabled << c.conceal;
        EXPECT_EQ(launcher_mod_feature_listed(&p, &f), c.listed)
            << c.hidden << c.enabled << c.conceal;
    }
    RecompLauncherCModFeature hidden{};
    hidden.hidden = 1;
    // With no provider nothing asks for concealment, so even a hidden feature is not concealed. A
    // null feature is neither concealed nor listed.
    EXPECT_EQ(launcher_mod_feature_concealed(nullptr, &hidden), 0);
    EXPECT_EQ(launcher_mod_feature_listed(nullptr, nullptr), 0);
    EXPECT_EQ(launcher_mod_feature_concealed(nullptr, nullptr), 0);
}

// A package disappears when it has features and all of them are concealed. One feature that is not
// concealed keeps it, and so does having no features at all.
TEST(ModListing, APackageHidesOnlyWhenAllItsFeaturesAreConcealed) {
    ModFake f;
    f.conceal_hidden = 1;
    f.add_feature("secret", "a", "A").record.hidden = 1;
    f.add_feature("secret", "b", "B").record.hidden = 1;
    f.add_feature("mixed", "a", "A").record.hidden = 1;
    f.add_feature("mixed", "b", "B");
    // An enabled hidden feature is still concealed.
    ModFakeFeature &on = f.add_feature("secret", "c", "C");
    on.record.hidden = 1;
    on.record.enabled = 1;
    const RecompLauncherCModProvider p = table(f, kAll);
    // "secret" holds three hidden features, one of them enabled, and with conceal on none of them
    // keeps the package visible. "mixed" survives through its feature "b", which is not hidden.
    EXPECT_EQ(launcher_mod_package_listed(&p, "secret"), 0);
    EXPECT_EQ(launcher_mod_package_listed(&p, "mixed"), 1);
    // No feature record names "empty", so nothing can conceal it. The null identifier below gets
    // the same answer.
    EXPECT_EQ(launcher_mod_package_listed(&p, "empty"), 1);
    EXPECT_EQ(launcher_mod_package_listed(&p, nullptr), 1);
    // Identifiers compare whole: "secre" is another package.
    EXPECT_EQ(launcher_mod_package_listed(&p, "secre"), 1);
    // Five features were added and four are hidden under conceal, which leaves "b" of "mixed".
    EXPECT_EQ(launcher_mod_listed_feature_count(&p), 1);

    // Without conceal every package is listed; the hidden enabled one
    // counts as listed again.
    f.conceal_hidden = 0;
    const RecompLauncherCModProvider open = table(f, kAll);
    EXPECT_EQ(launcher_mod_package_listed(&open, "secret"), 1);
    // The two are "b" of "mixed" and the enabled "c" of "secret". The other three hidden features
    // are off and stay out of the count.
    EXPECT_EQ(launcher_mod_listed_feature_count(&open), 2);
    // Without the feature surface everything is listed and nothing counted.
    f.conceal_hidden = 1;
    // Clearing the kFeatures bit gives a table without the feature members, so there is nothing to
    // judge a package by and the answer falls back to listed.
    const RecompLauncherCModProvider bare = table(f, kAll & ~kFeatures);
    EXPECT_EQ(launcher_mod_package_listed(&bare, "secret"), 1);
    EXPECT_EQ(launcher_mod_listed_feature_count(&bare), 0);
    EXPECT_EQ(launcher_mod_listed_feature_count(nullptr), 0);
}

// ---- Folder links and package links -------------------------------------------

TEST(ModLinks, FolderPathsBecomeFileUrls) {
    const struct {
        const char *path, *url;
    } cases[] = {
        {"C:\\Games\\My Mods", "file:///C:/Games/My%20Mods"},
        {"\\\\server\\share\\mods", "file://server/share/mods"},
        {"//server/share", "file://server/share"},
        {"/home/user/mods", "file:///home/user/mods"},
        {"/home/user/caf\xC3\xA9", "file:///home/user/caf%C3%A9"},
        {"/a/./b/../c", "file:///a/c"},
        {"/odd#name?x=1&y", "file:///odd%23name%3Fx%3D1%26y"},
        // A colon anywhere but after a drive letter is encoded.
        {"/x:/y", "file:///x%3A/y"},
        {"", "file:///"},
    };
    // The conversion works on the text alone, as none of these folders has to exist: "/a/./b/../c"
    // loses its dots lexically and becomes /a/c. On POSIX a backslash is an ordinary path
    // character, so the drive and server rows need it turned round by the function. The accented
    // letter is two UTF-8 bytes, and each is encoded by itself as %C3%A9.
    for (const auto &c : cases)
        EXPECT_EQ(launcher_directory_path_url(fs::path(c.path)), c.url) << c.path;
}

// Here the folder is really looked up, unlike in the test above. On success the URL is filled and
// the error emptied; on failure it is the other way round.
TEST(ModLinks, DirectoryUrlNeedsAnExistingFolder) {
    prova::CartellaTemporanea dir;
    // The temporary path is resolved first. After the change of folder below, the system may
    // report the working folder with its symbolic links resolved, and the expected URL has to be
    // spelled the same way.
    const fs::path root = fs::canonical(dir.percorso());
    fs::create_directories(root / "mods dir");
    ASSERT_TRUE(prova::scrivi_file((root / "plain.txt").string(), "x"));
    // Both strings start with old text, so the checks show that a call overwrites them and does
    // not leave the previous result standing.
    std::string url = "stale", error = "stale";
    ASSERT_TRUE(launcher_directory_url((root / "mods dir").c_str(), url, error));
    EXPECT_EQ(url, launcher_directory_path_url(root / "mods dir"));
    // The line above compares two functions that could share a mistake. This one checks by itself
    // that the space was encoded.
    EXPECT_NE(url.find("mods%20dir"), std::string::npos) << url;
    EXPECT_EQ(error, "");
    // Relative paths are made absolute first.
    const fs::path old = fs::current_path();
    // The working folder belongs to the whole process, so it has to be put back below. The checks
    // in between use EXPECT, which carries on after a failure, so that the restore is reached.
    fs::current_path(root);
    EXPECT_TRUE(launcher_directory_url("mods dir", url, error));
    EXPECT_EQ(url, launcher_directory_path_url(root / "mods dir"));
    fs::current_path(old);

    // A path that exists but is a plain file, and an empty one, have the launcher's own texts.
    const struct {
        std::string path;
        const char *error;
    } failures[] = {
        {(root / "plain.txt").string(), "The selected folder does not exist."},
        {"", "No folder selected."},
    };
    for (const auto &c : failures) {
        url = "stale";
        EXPECT_FALSE(launcher_directory_url(c.path.c_str(), url, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(url, "") << c.path;
    }
    // A path that is not there: the system's reason.
    EXPECT_FALSE(launcher_directory_url((root / "missing").c_str(), url, error));
    // The expected text is built from the same error code because its wording comes from the
    // system's library and is not fixed here.
    EXPECT_EQ(error, std::make_error_code(std::errc::no_such_file_or_directory).message());
    // A null path is treated like an empty one.
    EXPECT_FALSE(launcher_directory_url(nullptr, url, error));
    EXPECT_EQ(error, "No folder selected.");
}

TEST(ModLinks, OnlyWebLinksMayBeOpened) {
    const struct {
        const char *url;
        bool openable;
    } cases[] = {
        {"http://example.org/mod", true},
        {"https://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"steam://run/1", false},
        {"httpx://example.org", false},
        {"http:/example.org", false},
        {"https", false},
        {" https://example.org", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mod_link_openable(c.url), c.openable) << (c.url ? c.url : "<null>");
}

// The text is cut into pieces in reading order. A piece's link is an index into the table, or -1
// for plain text, and joining the pieces gives the line back.
TEST(ModLinks, AuthorLinesSplitAtTheEarliestLinkName) {
    RecompLauncherCModAuthorLink links[8] = {};
    // The later-named person comes first in the table.
    put(links[0].name, "Bea");
    put(links[0].url, "https://bea.example");
    put(links[1].name, "Ann");
    put(links[1].url, "https://ann.example");
    // Without a URL a link never counts.
    put(links[2].name, "and");
    // The second table entry matches at position 0 and the first at position 8, so the pieces
    // point at links 1 and 0 in that order. The third entry's name, "and", occurs at position 4,
    // but without a URL it stays inside the plain piece " and ".
    const std::vector<ModAuthorPiece> pieces = mod_author_pieces("Ann and Bea, 2026", links, 3);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].text, "Ann");
    EXPECT_EQ(pieces[0].link, 1);
    EXPECT_EQ(pieces[1].text, " and ");
    EXPECT_EQ(pieces[1].link, -1);
    EXPECT_EQ(pieces[2].text, "Bea");
    EXPECT_EQ(pieces[2].link, 0);
    EXPECT_EQ(pieces[3].text, ", 2026");
    EXPECT_EQ(pieces[3].link, -1);
    // No links: one plain piece; a count beyond the table is held to it.
    const std::vector<ModAuthorPiece> plain = mod_author_pieces("Ann and Bea", links, 0);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].link, -1);
    // On equal positions the lower index wins.
    put(links[3].name, "Ann and");
    put(links[3].url, "https://both.example");
    // Entry 3 also matches at position 0 and is longer, yet entry 1 is taken: length plays no part
    // in the choice.
    EXPECT_EQ(mod_author_pieces("Ann and Bea", links, 4)[0].link, 1);
    // Empty text gives no pieces, not one empty piece.
    EXPECT_TRUE(mod_author_pieces("", links, 4).empty());
}

// ---- The integer editor -----------------------------------------------------------

RecompLauncherCModOption integer(int64_t min, int64_t max, int64_t step, const char *value = "") {
    RecompLauncherCModOption o{};
    // Kind 2 is the integer editor. Elsewhere in these tests 0 is the check box, 1 the choice and
    // 3 the text field.
    o.kind = 2;
    o.minimum = min;
    o.maximum = max;
    o.step = step;
    put(o.value, value);
    return o;
}

// The typed number is held to the bounds and then taken down to the nearest grid value, counted
// from the minimum and not from zero. For 5..50 with step 10 the grid is 5, 15, 25, 35, 45: 27
// gives 25, and 80 is held to 50 and ends at 45. The maximum itself can therefore be out of reach.
TEST(ModIntegerOption, CommitsClampedOntoTheStepGridFromTheMinimum) {
    const struct {
        int64_t min, max, step, typed, committed;
    } cases[] = {
        {5, 50, 10, 27, 25},
        {5, 50, 10, 80, 45},
        {5, 50, 10, -3, 5},
        {5, 50, 10, 15, 15},
        {5, 50, 0, 27, 27}, // a step below 1 counts as 1
        {5, 50, -4, 27, 27},
        {-20, 20, 7, -6, -6},
        {-20, 20, 7, -7, -13},
        // The widest range: the difference does not fit a signed number.
        {INT64_MIN, INT64_MAX, 10, INT64_MAX, INT64_MAX - 5},
        {INT64_MIN, INT64_MAX, 1, INT64_MIN, INT64_MIN},
        // Crossed bounds: the lower one wins.
        {10, 0, 1, 5, 10},
    };
    // For -20..20 with step 7 the grid runs -20, -13, -6, so -7 goes down to -13. On the widest
    // range the distance from minimum to maximum is 18446744073709551615, whose remainder by 10 is
    // 5, hence INT64_MAX - 5.
    for (const auto &c : cases)
        EXPECT_EQ(mod_integer_commit_value(integer(c.min, c.max, c.step), c.typed), c.committed)
            << c.min << ".." << c.max << " step " << c.step << " typed " << c.typed;
}

// The text has to be a number from end to end. Anything else counts as 0, which is then held to
// the bounds: "abc" shows 5 within 5..50, while an empty text shows 0 within -5..50.
TEST(ModIntegerOption, TheShownValueIsReadFromTheProvidersText) {
    const struct {
        const char *value;
        int64_t min, max, shown;
    } cases[] = {
        {"17", 0, 100, 17},  {"abc", 5, 50, 5},
        {"12x", 5, 50, 5},   {"", 5, 50, 5},
        {"", -5, 50, 0},     {"999", 0, 100, 100},
        {"-7", -10, 10, -7}, {"99999999999999999999", 3, 9, 3},
        {"4", 10, 0, 10},
    };
    // "12x" shows 5 and not 12, so a leading number is not picked out. The twenty-digit text does
    // not fit 64 bits and shows the lower bound 3; a value cut to the largest integer would have
    // shown 9.
    for (const auto &c : cases)
        EXPECT_EQ(mod_integer_value(integer(c.min, c.max, 1, c.value)), c.shown) << c.value;
}

// The option stores a value and the closed combo shows the label belonging to it. When no choice
// matches, the stored value itself is shown, so an unknown setting stays readable.
TEST(ModChoiceOption, ThePreviewIsTheMatchingChoicesLabelOrValue) {
    std::vector<RecompLauncherCModChoice> choices(3);
    put(choices[0].value, "lo");
    put(choices[0].label, "Low");
    put(choices[1].value, "hi"); // no label: shown by its value
    put(choices[2].value, "mid");
    put(choices[2].label, "Medium");
    RecompLauncherCModOption o{};
    o.kind = 1;
    o.choice_count = 3;
    auto get = [&](int k, RecompLauncherCModChoice *c) {
        // Returns 0 and leaves the record alone for an index outside the vector, else fills it and
        // returns 1.
        if (k < 0 || k >= int(choices.size())) return 0;
        *c = choices[size_t(k)];
        return 1;
    };
    // "hi" matches a choice with an empty label and falls back to its value; "other" matches none
    // and is shown as stored.
    const struct {
        const char *value, *preview;
    } cases[] = {{"lo", "Low"}, {"hi", "hi"}, {"mid", "Medium"}, {"other", "other"}};
    for (const auto &c : cases) {
        put(o.value, c.value);
        EXPECT_EQ(mod_choice_preview(o, get), c.preview) << c.value;
    }
    // Choices past the count are not looked at.
    o.choice_count = 2;
    put(o.value, "mid");
    // The getter could still deliver the third choice, whose label is "Medium". Getting the raw
    // "mid" shows that the option's count ends the search.
    EXPECT_EQ(mod_choice_preview(o, get), "mid");
}

// ---- Search and sort ----------------------------------------------------------------

TEST(ModSearch, PackagesAndFeaturesMatchTheirFieldsWithoutCase) {
    RecompLauncherCModPackage pkg{};
    put(pkg.name, "Better Maps");
    put(pkg.id, "org.maps");
    put(pkg.author, "Zed");
    put(pkg.description, "Bigger TERRAIN");
    put(pkg.licence, "GPL");
    // "maps z" matches across two fields, from an end in "maps" into the author "Zed", and "mapsz"
    // below does not: the fields are searched as one text with a space between them. An empty
    // search matches everything.
    for (const char *hit : {"", "better", "ORG.MAPS", "zed", "terrain", "maps z"})
        EXPECT_TRUE(mod_text_matches(hit, pkg)) << hit;
    // "gpl" misses although the licence is filled in, because the licence is not among the
    // searched fields.
    for (const char *miss : {"gpl", "mapsz", "zzz"})
        EXPECT_FALSE(mod_text_matches(miss, pkg)) << miss;
    // A null search text counts as an empty one.
    EXPECT_TRUE(mod_text_matches(nullptr, pkg));

    RecompLauncherCModFeature f{};
    put(f.name, "Fog");
    put(f.id, "fog.v2");
    put(f.group, "Graphics");
    put(f.package_name, "Weather");
    put(f.package_id, "wx");
    put(f.status, "needs file");
    // The channel is a number in the record but is searched by its word: 1 answers to
    // "experimental", 2 to "developer", and with 0 the first of these no longer matches.
    f.channel = 1;
    for (const char *hit : {"fog", "FOG.V2", "graphics", "weather", "wx", "needs", "experimental"})
        EXPECT_TRUE(mod_feature_text_matches(hit, f)) << hit;
    f.channel = 0;
    EXPECT_FALSE(mod_feature_text_matches("experimental", f));
    f.channel = 2;
    EXPECT_TRUE(mod_feature_text_matches("developer", f));
}

// Fills the fake with features and reads back what the list builder makes of them: the kept items
// in order, the count before the search, and the corrected selection.
class ModFeatureList : public ::testing::Test {
  protected:
    void add(const char *pkg, const char *id, const char *name, const char *group, int hidden = 0) {
        f.add_feature(pkg, id, name, group).record.hidden = hidden;
    }
    std::vector<std::string> names(const std::vector<ModFeatureListItem> &items) {
        std::vector<std::string> out;
        for (const ModFeatureListItem &i : items)
            out.push_back(i.feature.name);
        return out;
    }
    ModFake f;
};

// The order is group, then name, then package, then feature identifier. Three features share the
// group "Video" and the name "same", so the last two keys alone decide between them: p/5, p/6,
// q/4, although they were added as q/4, p/6, p/5.
TEST_F(ModFeatureList, SortsByGroupNameThenPackageAndFeatureStably) {
    add("p", "1", "b", "Audio");
    add("p", "2", "a", "Audio");
    add("p", "3", "z", "");
    add("q", "4", "same", "Video");
    add("p", "6", "same", "Video");
    add("p", "5", "same", "Video");
    const RecompLauncherCModProvider p = table(f, kAll);
    int32_t selected = 0;
    int listed = 0;
    const auto items = mod_feature_list(&p, "", &selected, &listed);
    EXPECT_EQ(listed, 6);
    ASSERT_EQ(items.size(), 6u);
    // No group sorts before any named group.
    EXPECT_EQ(names(items), (std::vector<std::string>{"z", "a", "b", "same", "same", "same"}));
    EXPECT_STREQ(items[3].feature.package_id, "p");
    EXPECT_STREQ(items[3].feature.id, "5");
    EXPECT_STREQ(items[4].feature.id, "6");
    EXPECT_STREQ(items[5].feature.package_id, "q");
    // An item carries its feature's index in the provider, not its place in the sorted list: "z"
    // was added third and is drawn first.
    EXPECT_EQ(items[0].index, 2);
}

// The selection is a provider index and survives both sorting and searching. It is corrected when
// it points outside the provider's features or at one that is not listed.
TEST_F(ModFeatureList, TheSelectionMovesOnlyWhenItsFeatureIsNoLongerListed) {
    add("p", "1", "Alpha", "");
    add("p", "2", "Beta", "");
    add("p", "3", "Gamma", "", 1); // hidden and off: not listed
    const RecompLauncherCModProvider p = table(f, kAll);
    int listed = 0;
    // A search that hides the selected feature leaves the selection alone.
    int32_t selected = 1;
    auto items = mod_feature_list(&p, "alpha", &selected, &listed);
    // "Beta" is filtered out by the search but still listed, so index 1 stays selected and comes
    // back when the search is cleared.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(names(items), std::vector<std::string>{"Alpha"});
    // A selection that is not listed follows the first kept item...
    selected = 2;
    items = mod_feature_list(&p, "beta", &selected, &listed);
    // Index 2 is the hidden "Gamma". The search keeps just "Beta", so the selection goes to its
    // index, 1.
    EXPECT_EQ(selected, 1);
    // ...or the first listed one when the search keeps nothing.
    selected = 2;
    items = mod_feature_list(&p, "nothing", &selected, &listed);
    EXPECT_TRUE(items.empty());
    // The listed count is taken before the search: two features are listed although no item is
    // kept. That lets a caller tell an empty search from an empty catalog.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(selected, 0);
    // Beyond the count: clamped to the last, then moved (the last is hidden).
    selected = 40;
    // 40 is first held to the last index, 2. That is the hidden "Gamma", so the selection moves on
    // to the first item, 0.
    mod_feature_list(&p, "", &selected, &listed);
    EXPECT_EQ(selected, 0);
    // No features at all.
    ModFake empty;
    const RecompLauncherCModProvider none = table(empty, kAll);
    selected = 5;
    EXPECT_TRUE(mod_feature_list(&none, "", &selected, &listed).empty());
    // With nothing to select the index falls back to 0 and does not keep its old 5.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(listed, 0);
}

// ---- Enable all and Disable all -----------------------------------------------------

class ModSetAll : public ::testing::Test {
  protected:
    // Old text in the message lets a test tell a call that wrote nothing from one that emptied the
    // message.
    void SetUp() override { strcpy(m->mods_message, "stale"); }
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    // A plain pointer into model_, which owns the model. Members are initialised in the order of
    // declaration, so model_ has to stay above this line.
    LauncherModel *m = model_.get();
    ModFake f;
    // The model keeps this table's address, so it lives in the fixture and the tests assign to it
    // in place.
    RecompLauncherCModProvider p{};
};

// Enable all and Disable all work as one step: when a change is refused, the features already
// changed are switched back and the refused call's reason is reported.
TEST_F(ModSetAll, ARefusalSwitchesTheChangedOnesBackLastFirstAndKeepsItsText) {
    for (const char *id : {"a", "b", "c", "d"})
        f.add_feature("pkg", id, id).record.enabled = 1;
    // The third change is refused. "a" and "b" are off by then, "c" refuses, and "d" is not tried;
    // the log then shows "b" and "a" switched on again.
    f.fail_change = 3;
    f.fail_text = "c is locked";
    // Every accepted call overwrites the provider's error text.
    f.text_after_change = "";
    p = table(f, kAll);
    m->mod_provider = &p;
    EXPECT_FALSE(disable_all_mod_features(m));
    EXPECT_EQ(f.log, (std::vector<std::string>{
                         "set_feature_enabled pkg a 0",
                         "set_feature_enabled pkg b 0",
                         "set_feature_enabled pkg c 0",
                         "set_feature_enabled pkg b 1",
                         "set_feature_enabled pkg a 1",
                     }));
    // The two calls that switch features back succeed and blank the provider's error, so the
    // reason has to be copied before the first of them.
    EXPECT_STREQ(m->mods_message, "c is locked");
    for (const ModFakeFeature &x : f.features)
        EXPECT_EQ(x.record.enabled, 1) << x.record.id;
}

TEST_F(ModSetAll, ARefusalWithoutTextReportsTheGenericFailure) {
    f.add_feature("pkg", "a", "a");
    f.add_feature("pkg", "b", "b");
    // "a" is accepted and then switched back after "b" refuses. The empty error text makes the
    // launcher use its own wording.
    f.fail_change = 2;
    f.fail_text = "";
    p = table(f, kAll);
    m->mod_provider = &p;
    EXPECT_FALSE(set_all_mod_features(m, 1));
    EXPECT_EQ(f.features[0].record.enabled, 0);
    EXPECT_STREQ(m->mods_message, "The mod operation failed.");
}

// A feature that already has the wanted state gets no call, and a concealed one is left alone
// because the player could not see what was changed.
TEST_F(ModSetAll, EnableAllSkipsConcealedAndAlreadyEnabledFeatures) {
    f.conceal_hidden = 1;
    f.add_feature("pkg", "off", "off");
    f.add_feature("pkg", "on", "on").record.enabled = 1;
    f.add_feature("pkg", "secret", "secret").record.hidden = 1;
    // Hidden but not concealed by this rule: its own package lists it.
    p = table(f, kAll);
    m->mod_provider = &p;
    EXPECT_TRUE(set_all_mod_features(m, 1));
    // A single call is logged: "on" was enabled before and "secret" is concealed.
    EXPECT_EQ(f.log, std::vector<std::string>{"set_feature_enabled pkg off 1"});
    EXPECT_STREQ(m->mods_message, "All mod features enabled. Changes apply on PLAY.");
    EXPECT_EQ(f.features[2].record.enabled, 0);
    EXPECT_TRUE(disable_all_mod_features(m));
    EXPECT_STREQ(m->mods_message, "All mod features disabled. Changes apply on PLAY.");
    EXPECT_EQ(f.features[0].record.enabled, 0);
    // Disabling covers the feature that was on from the start as well as the one enabled above.
    // What was enabled before Enable all is not remembered.
    EXPECT_EQ(f.features[1].record.enabled, 0);
}

TEST_F(ModSetAll, NeedsItsThreeMembers) {
    f.add_feature("pkg", "a", "a");
    p = table(f, kAll & ~kFeatures);
    m->mod_provider = &p;
    EXPECT_FALSE(set_all_mod_features(m, 1));
    // With the feature members absent the call fails before it touches the message.
    EXPECT_STREQ(m->mods_message, "stale");
    m->mod_provider = nullptr;
    EXPECT_FALSE(set_all_mod_features(m, 1));
    // A null model is refused before anything is read from it.
    EXPECT_FALSE(set_all_mod_features(nullptr, 1));
}

// ---- The prompt chain ---------------------------------------------------------------

class ModPrompts : public ::testing::Test {
  protected:
    // Feature "hd" gets three resources without a path: a required file, an optional one and a
    // required folder. The chain should therefore ask twice, for the first and the third.
    void SetUp() override {
        ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
        RecompLauncherCModResource a = ModFake::resource("tex", "Texture pack", true);
        // The double comma leaves an empty entry between the patterns, which must not reach the
        // picker.
        put(a.patterns, "*.zip,,*.7z");
        put(a.filter_name, "Archives");
        x.resources.push_back(a);
        x.resources.push_back(ModFake::resource("opt", "Optional extras", false));
        x.resources.push_back(ModFake::resource("snd", "Sound folder", true, "folder"));
        p = table(f, kAll);
        m->mod_provider = &p;
    }
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    LauncherModel *m = model_.get();
    ModFake f;
    RecompLauncherCModProvider p{};
    PickerDouble picker;
};

// The first answer is stored and the chain goes on to the next missing required resource. A null
// answer is a cancel, which ends the chain with a note telling the player where to choose the file
// later.
TEST_F(ModPrompts, EachMissingRequiredFileIsAskedForInTurn) {
    picker.answer("/packs/tex.zip");
    picker.answer(nullptr);
    // The last argument is the resource index at which the search for a missing file starts.
    prompt_missing_mod_resources(m, "pkg", "hd", 0);
    ASSERT_EQ(picker.calls.size(), 2u);
    // Mode 0 asks for a file and mode 2, further down, for a folder.
    EXPECT_EQ(picker.calls[0].mode, 0);
    EXPECT_EQ(picker.calls[0].title, "Texture pack");
    EXPECT_EQ(picker.calls[0].patterns, (std::vector<std::string>{"*.zip", "*.7z"}));
    EXPECT_EQ(picker.calls[0].description, "Archives");
    // The optional one is skipped; the folder is asked for as a folder.
    EXPECT_EQ(picker.calls[1].mode, 2);
    EXPECT_EQ(picker.calls[1].title, "Sound folder");
    // A cancel writes nothing, so the log holds the first file alone.
    EXPECT_EQ(f.log, std::vector<std::string>{"set_resource pkg hd tex /packs/tex.zip"});
    EXPECT_STREQ(f.features[0].resources[0].path, "/packs/tex.zip");
    EXPECT_STREQ(m->mods_message, "Sound folder not selected. Select it under Files before PLAY.");
}

// The note names the last resource accepted. Both required paths are stored by then, so a second
// run finds nothing missing and opens no picker, though the optional resource is still empty.
TEST_F(ModPrompts, AnAcceptedLastFileEndsTheChainWithItsVerifiedNote) {
    picker.answer("/packs/tex.zip");
    picker.answer("/packs/snd");
    prompt_missing_mod_resources(m, "pkg", "hd", 0);
    EXPECT_EQ(picker.calls.size(), 2u);
    EXPECT_STREQ(m->mods_message, "Sound folder verified. Changes apply on PLAY.");
    // Everything chosen: no picker opens.
    prompt_missing_mod_resources(m, "pkg", "hd", 0);
    EXPECT_EQ(picker.calls.size(), 2u);
}

// A refusal ends the chain, so that the provider's reason stays in the message and is not covered
// by the next prompt's outcome.
TEST_F(ModPrompts, ARefusedFileStopsTheChainWithTheProvidersError) {
    f.refused_paths = {"/packs/broken.zip"};
    f.fail_text = "not a texture pack";
    picker.answer("/packs/broken.zip");
    picker.answer("/never/asked");
    prompt_missing_mod_resources(m, "pkg", "hd", 0);
    // One call: the second queued answer is left unused, and the refused path is not stored.
    EXPECT_EQ(picker.calls.size(), 1u);
    EXPECT_STREQ(m->mods_message, "not a texture pack");
    EXPECT_STREQ(f.features[0].resources[0].path, "");
}

// With a real dialog the answer can arrive frames after the request, so the request has to carry
// its own copies of the identifiers, the title and the patterns.
TEST_F(ModPrompts, APickerAnsweringFramesLaterUsesItsOwnCopies) {
    // From here the picker double records a request and leaves it open until answer_pending is
    // called.
    picker.defer = true;
    // The identifiers are temporaries gone when the call returns.
    prompt_missing_mod_resources(m, std::string("pkg"), std::string("hd"), 0);
    ASSERT_TRUE(picker.pending());
    EXPECT_STREQ(g_picker.title, "Texture pack");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.zip", "*.7z"}));
    // The records of that frame are gone by the time the player answers.
    f.features[0].resources[0] = ModFake::resource("tex", "Texture pack", true);
    // Delivering the answer stores the file and goes straight on to the next missing one, which is
    // why a request is pending again two lines below.
    picker.answer_pending("/later/tex.zip");
    EXPECT_EQ(f.log, std::vector<std::string>{"set_resource pkg hd tex /later/tex.zip"});
    ASSERT_TRUE(picker.pending());
    EXPECT_STREQ(g_picker.title, "Sound folder");
    EXPECT_EQ(g_picker.mode, 2);
    // The cancel ends the chain here as it does with an immediate answer, with no further request
    // left open.
    picker.answer_pending(nullptr);
    EXPECT_FALSE(picker.pending());
    EXPECT_STREQ(m->mods_message, "Sound folder not selected. Select it under Files before PLAY.");
}

TEST_F(ModPrompts, ResourceKindsAndTheMissingSurface) {
    // The kind is compared whole and with its case: "Folder" and "folders" are files, as is every
    // kind other than the two exact words.
    const struct {
        const char *kind;
        bool folder;
    } kinds[] = {{"directory", true}, {"folder", true}, {"Folder", false},
                 {"file", false},     {"", false},      {"folders", false}};
    for (const auto &k : kinds) {
        RecompLauncherCModResource r = ModFake::resource("r", "R", true, k.kind);
        EXPECT_EQ(mod_resource_is_directory(r), k.folder) << k.kind;
    }
    // Without set_resource nothing is asked.
    p = table(f, kAll & ~kResources);
    // The model already points at p, so assigning a new table to it changes the provider without
    // setting the pointer again.
    prompt_missing_mod_resources(m, "pkg", "hd", 0);
    pick_mod_feature_resource(m, "pkg", "hd", f.features[0].resources[0], nullptr);
    EXPECT_TRUE(picker.calls.empty());
    // A start index past the first missing one skips it.
    p = table(f, kAll);
    picker.answer(nullptr);
    // Starting at index 1 passes over the texture pack, which is still missing. The optional
    // resource is skipped as usual, which leaves the folder.
    prompt_missing_mod_resources(m, "pkg", "hd", 1);
    ASSERT_EQ(picker.calls.size(), 1u);
    EXPECT_EQ(picker.calls[0].title, "Sound folder");
    // No filter name: the picker gets none.
    picker.answer(nullptr);
    pick_mod_feature_resource(m, "pkg", "hd", f.features[0].resources[2], nullptr);
    // An empty filter name is handed to the picker as null, not as an empty string.
    EXPECT_TRUE(picker.calls.back().description_null);
}

// ---- The pages drawn ----------------------------------------------------------------

int g_opened_count = 0;
// The opener is a plain function pointer and cannot capture the fixture, so what it receives is
// kept in globals that SetUp clears.
std::string g_opened;
// Stands in for the system's opener, so that no test starts a browser. Returning 0 reports
// success; a later test returns -1 to report a failure.
int record_opener(const char *url) {
    ++g_opened_count;
    g_opened = url ? url : "";
    return 0;
}

// The ID of an item under a pushed host identifier, as the views push them.
int text_level(const char *text) {
    // Gives a host identifier the integer form in which the views push it: the text hashed with
    // seed 0. The tests have to build it in the same way or they look for items that do not exist.
    return int(ImHashData(text, std::strlen(text), 0));
}
// Repeats ImGui's own ID chain outside a frame. Each pushed integer is hashed byte for byte with
// the ID so far as the seed, and the label is hashed last. Levels given in another order, or one
// too few, produce a different ID.
ImGuiID nested_id(ImGuiID seed, std::initializer_list<int> levels, const char *label) {
    ImGuiID id = seed;
    for (int n : levels)
        id = ImHashData(&n, sizeof n, id);
    // The length 0 tells ImHashStr to read up to the terminating zero.
    return ImHashStr(label, 0, id);
}

// Draws the mods page frame by frame without a window and operates it through item IDs. Actions go
// through the pointer and the keyboard state, so a test passes only if the item can be reached
// where it is drawn.
class ModPages : public ::testing::Test {
  protected:
    void SetUp() override {
        // The front end keeps state outside the model. It is reset before and after each test so
        // that the order of the tests does not matter.
        launcher_frontend_reset();
        ui_ = std::make_unique<UiHeadless>(1280, 900);
        mod_set_url_opener(record_opener);
        g_opened_count = 0;
        g_opened.clear();
    }
    void TearDown() override {
        launcher_frontend_reset();
        // Takes the test's opener away again, including the failing one that a test may have
        // installed.
        mod_set_url_opener(nullptr);
    }
    // Builds a table with the chosen members and hands it to the model. A test that wants a single
    // member missing sets it to null in p afterwards, since another call here would bring it back.
    void use(unsigned members) {
        p = table(f, members);
        m->mod_provider = &p;
    }
    void frame() { ui_->frame_in_window(body); }
    // Finds the item in the child window and clicks it.
    bool click(const char *child, ImGuiID id) {
        // Draws once first, so that the window exists and its layout follows whatever the test has
        // just changed.
        frame();
        ImGuiWindow *w = ui_child(child);
        if (!w) return false;
        const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        ImVec2 at;
        // A false result is also used as a finding: tests expect it where a button must not be
        // drawn.
        if (!ui_find_item(*ui_, body, id, area, 4, &at)) return false;
        ui_click(*ui_, body, at);
        return true;
    }
    // The same for an item of a top-level window, by its label.
    bool click_in(ImGuiWindow *w, const char *label) {
        // The null check comes first because the label's ID is derived from the window.
        return w && click_id(w, ui_item_id(w, label));
    }
    bool click_id(ImGuiWindow *w, ImGuiID id) {
        // No frame is drawn before the window is used, so the caller has to pass a window it has
        // just looked up or one that stays. Popups come through here because they are top-level
        // windows and not children.
        if (!w) return false;
        const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        ImVec2 at;
        if (!ui_find_item(*ui_, body, id, area, 4, &at)) return false;
        ui_click(*ui_, body, at);
        return true;
    }
    // Clicks the field, selects its whole text, types text and leaves the
    // field with Enter (before_leaving runs just before the Enter).
    bool type_into(const char *child, ImGuiID field, const char *text,
                   const std::function<void()> &before_leaving = nullptr) {
        if (!click(child, field)) return false;
        ImGuiIO &io = ImGui::GetIO();
        // Ctrl+A selects the old text, so the typed characters replace it. The key table is
        // indexed by SDL scancode.
        io.KeyCtrl = true;
        io.KeysDown[SDL_SCANCODE_A] = true;
        // ImGui works out a key press by comparing one frame with the next, so pressing and
        // releasing each need a frame of their own.
        frame();
        io.KeysDown[SDL_SCANCODE_A] = false;
        io.KeyCtrl = false;
        frame();
        // Each byte is passed as one character, so text has to be plain ASCII.
        for (const char *c = text; *c; ++c)
            io.AddInputCharacter(static_cast<unsigned>(*c));
        frame();
        // The characters are in the field by now but not committed, so a test can change the
        // provider between typing and Enter.
        if (before_leaving) before_leaving();
        io.KeysDown[SDL_SCANCODE_RETURN] = true;
        frame();
        io.KeysDown[SDL_SCANCODE_RETURN] = false;
        frame();
        return true;
    }
    ImGuiID in_child(const char *child, std::initializer_list<int> levels, const char *label) {
        frame();
        ImGuiWindow *w = ui_child(child);
        // Returns 0 when the window does not exist. ImGui uses 0 for "no item", so a later search
        // for it finds nothing.
        return w ? nested_id(w->ID, levels, label) : 0;
    }
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();
    LauncherModel *m = model_.get();
    ModFake f;
    RecompLauncherCModProvider p{};
    std::unique_ptr<UiHeadless> ui_;
    // The body is created before SetUp makes ui_. That works because the lambda reads ui_ when a
    // frame runs and not when it is created.
    std::function<void()> body = [this] { draw_mods(m, ui_->theme()); };
};

// A provider without any function still earns its entry in the menu, but its page stays empty: no
// headings, no search field and no list.
TEST_F(ModPages, AProviderWithOnlyAContextDrawsNothingButItsButton) {
    use(0);
    RouterButton row[kRouterMaxButtons];
    const int n = router_dashboard_buttons(m, row);
    bool mods = false;
    // The label and the target view have to belong to the same button.
    for (int i = 0; i < n; ++i)
        mods =
            mods || (std::strcmp(row[i].label, "Mods") == 0 && row[i].view == LAUNCHER_VIEW_MODS);
    EXPECT_TRUE(mods);
    UiTextLog log;
    frame();
    EXPECT_FALSE(log.asked("Features"));
    EXPECT_FALSE(log.asked("Installed packages"));
    EXPECT_FALSE(log.asked("Search mods and options..."));
    EXPECT_EQ(ui_child("##mod_list"), nullptr);
    EXPECT_EQ(ui_child("##rom_patch"), nullptr);
    // Without feature functions the page is on Installed packages.
    EXPECT_TRUE(m->mods_packages_tab);
    // With the host's ROM patches, only that section.
    m->host.offers_rom_patch = 1;
    // The log gathers texts over frames, so it is emptied before the second frame is judged.
    log.clear();
    frame();
    EXPECT_NE(ui_child("##rom_patch"), nullptr);
    EXPECT_TRUE(log.asked("No patch selected"));
    EXPECT_FALSE(log.asked("Features"));
}

TEST_F(ModPages, TheMenuButtonIsDrawnByTheRouterForAProvider) {
    // This draws the whole launcher through the router and not just the mods page, so the button
    // is seen where the router puts it.
    UiHeadless ui(1024, 700);
    auto router = [&] { draw_ui(m, ui.theme(), 1024, 700); };
    // Each call has a log of its own, so a text from the earlier frame cannot answer for the later
    // one.
    const auto seen = [&] {
        UiTextLog log;
        ui.frame(router);
        return log.asked("Mods");
    };
    // Without a provider there is no button. The same frame function shows one as soon as a table
    // is in place, even an empty one.
    EXPECT_FALSE(seen());
    use(0);
    EXPECT_TRUE(seen());
}

TEST_F(ModPages, RomPatchOnlyDrawsItsSectionAndAClickWithoutAFileIsRefused) {
    // No provider is set in this test: the section depends on the host's flag alone.
    m->host.offers_rom_patch = 1;
    UiTextLog log;
    frame();
    EXPECT_TRUE(log.asked("No patch selected"));
    EXPECT_FALSE(log.asked("Features"));
    ImGuiWindow *w = ui_child("##rom_patch");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(click("##rom_patch", ui_item_id(w, "Enable ROM patch")));
    // The click is answered with a message and the setting stays off, because no patch path has
    // been chosen.
    EXPECT_EQ(m->settings.rom_patch_enabled, 0);
    EXPECT_STREQ(m->patch_message, "Select a patch file first.");
    // The picker: a cancel changes nothing, a chosen file becomes the patch.
    PickerDouble picker;
    picker.answer(nullptr);
    ASSERT_TRUE(click("##rom_patch", ui_item_id(ui_child("##rom_patch"), "Browse...")));
    ASSERT_EQ(picker.calls.size(), 1u);
    EXPECT_EQ(picker.calls[0].title, "Select ROM patch");
    EXPECT_EQ(picker.calls[0].patterns, (std::vector<std::string>{"*.ips", "*.ips32", "*.bps"}));
    EXPECT_EQ(picker.calls[0].description, "ROM patches");
    // The picker was cancelled, so the path stays as it was.
    EXPECT_STREQ(m->settings.rom_patch_path, "");
}

TEST_F(ModPages, CatalogHeaderCountsTheBrokenPackages) {
    use(kCatalog | kPackages);
    RecompLauncherCModDiagnostic d{};
    // The message holds percent signs, so it has to be drawn as plain text and not as a format.
    put(d.message, "bad manifest %s %n");
    f.catalog.push_back(d);
    UiTextLog log;
    frame();
    // The log records the text before its number is filled in, so the two wordings can be told
    // apart: one broken package takes the singular and two take the plural.
    EXPECT_TRUE(log.asked("%d mod package could not be loaded"));
    EXPECT_FALSE(log.asked("%d mod packages could not be loaded"));
    f.catalog.push_back(d);
    log.clear();
    frame();
    EXPECT_TRUE(log.asked("%d mod packages could not be loaded"));
    EXPECT_TRUE(log.asked("These are not installed. Fix the manifest and restart, or run: quipkg "
                          "validate <path>"));
}

// With the feature members present the page starts on Features. The switch is looked up in the
// outer window, whereas the lists are child windows.
TEST_F(ModPages, TheFeaturesViewOpensFirstAndTheSwitchShowsPackages) {
    f.add_package("pkg", "Pack", "1.0");
    f.add_feature("pkg", "a", "Alpha");
    use(kAll);
    UiTextLog log;
    frame();
    EXPECT_FALSE(m->mods_packages_tab);
    EXPECT_TRUE(log.asked("Search features, groups, packages..."));
    EXPECT_NE(ui_child("##mod_feature_list"), nullptr);
    ASSERT_TRUE(click_in(ImGui::FindWindowByName("##prova"), "Installed packages"));
    EXPECT_TRUE(m->mods_packages_tab);
    log.clear();
    frame();
    EXPECT_TRUE(log.asked("Search mods and options..."));
    EXPECT_NE(ui_child("##mod_list"), nullptr);
}

// The file prompts start from the row's check box. Enabling runs the prompt chain for that feature
// right after the provider has accepted the change.
TEST_F(ModPages, EnablingAFeatureFromItsRowAsksForItsMissingFile) {
    ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
    x.resources.push_back(ModFake::resource("tex", "Texture pack", true));
    use(kAll);
    PickerDouble picker;
    picker.answer(nullptr);
    // The row's box: the general group's level (a string ID), then the
    // package and the feature identifiers.
    frame();
    ImGuiWindow *w = ui_child("##mod_feature_list");
    ASSERT_NE(w, nullptr);
    const ImGuiID general = ImHashStr("##general", 0, w->ID);
    // The group's level is a string ID, so it is hashed as text, while the package and the feature
    // are pushed as integers made from their identifiers.
    const ImGuiID row = nested_id(general, {text_level("pkg"), text_level("hd")}, "##enabled");
    ASSERT_TRUE(click("##mod_feature_list", row));
    EXPECT_EQ(f.log.front(), "set_feature_enabled pkg hd 1");
    ASSERT_EQ(picker.calls.size(), 1u);
    EXPECT_EQ(picker.calls[0].title, "Texture pack");
    // The cancelled prompt leaves its note, and the feature stays enabled: the next click on the
    // same box switches it off.
    EXPECT_STREQ(m->mods_message, "Texture pack not selected. Select it under Files before PLAY.");
    // Disabling never prompts.
    ASSERT_TRUE(click("##mod_feature_list", row));
    EXPECT_EQ(f.log.back(), "set_feature_enabled pkg hd 0");
    // The file is still missing at this point, so the unchanged count comes from the direction of
    // the switch and not from a satisfied resource.
    EXPECT_EQ(picker.calls.size(), 1u);
}

TEST_F(ModPages, AReadOnlyOptionIsNeverWritten) {
    ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
    ModFakeOption ro = ModFake::option("sharp", "Sharpen", 0, "false");
    ro.record.read_only = 1;
    x.options.push_back(ro);
    x.options.push_back(ModFake::option("glow", "Glow", 0, "false"));
    // The count in the record is set by hand and has to match the number of options added.
    x.record.option_count = 2;
    use(kAll);
    const ImGuiID sharp = in_child("##mod_feature_detail", {text_level("sharp")}, "##bool");
    const ImGuiID glow = in_child("##mod_feature_detail", {text_level("glow")}, "##bool");
    // The disabled box is there and clicked, and nothing is written.
    ASSERT_TRUE(click("##mod_feature_detail", sharp));
    EXPECT_TRUE(f.log.empty());
    ASSERT_TRUE(click("##mod_feature_detail", glow));
    // The exact log shows that the neighbouring option is written once, so the read-only flag
    // holds a single option and not the whole list.
    EXPECT_EQ(f.log, std::vector<std::string>{"set_feature_option pkg hd glow true"});
}

TEST_F(ModPages, PackageLinksOpenOnlyForWebAddresses) {
    ModFakePackage &a = f.add_package("web", "Web", "1.0");
    put(a.record.source_url, "https://example.org/web");
    ModFakePackage &b = f.add_package("local", "Local", "1.0");
    put(b.record.source_url, "file:///etc/passwd");
    // Without the feature members the page goes to Installed packages, where the first package is
    // selected.
    use(kPackages);
    ASSERT_TRUE(click("##mod_detail", in_child("##mod_detail", {100}, "##link")));
    EXPECT_EQ(g_opened_count, 1);
    EXPECT_EQ(g_opened, "https://example.org/web");
    m->mod_package_index = 1;
    // Not a link at all: nothing to click, nothing opened.
    EXPECT_FALSE(click("##mod_detail", in_child("##mod_detail", {100}, "##link")));
    EXPECT_EQ(g_opened_count, 1);
}

// Walks one package through its switch, a refused change and removal. The table leaves the feature
// members out because with them packages have no switch of their own.
TEST_F(ModPages, PackagesViewEnablesSelectsAndRemoves) {
    ModFakePackage &a = f.add_package("a", "Alpha", "2.0");
    a.record.removable = 1;
    RecompLauncherCModVersion v1{}, v2{};
    put(v1.version, "1.0");
    put(v2.version, "2.0");
    // The second version is the current one; the removal below names the same version, 2.0.
    v2.current = 1;
    a.versions = {v1, v2};
    f.add_package("b", "Beta", "1.0");
    use(kPackages | kPackageEnable | kRemove | kVersions | kLastError);
    ASSERT_TRUE(click("##mod_detail", in_child("##mod_detail", {}, "##enabled")));
    EXPECT_EQ(f.log, std::vector<std::string>{"set_package_enabled a 1"});
    EXPECT_EQ(f.packages[0].record.enabled, 1);
    // A refusal leaves the provider's text in the mods message.
    f.fail_change = 2;
    f.fail_text = "in use";
    ASSERT_TRUE(click("##mod_detail", in_child("##mod_detail", {}, "##enabled")));
    EXPECT_STREQ(m->mods_message, "in use");
    // The refused click leaves the package enabled.
    EXPECT_EQ(f.packages[0].record.enabled, 1);
    // Removing the package at index 0 keeps the selection at 0.
    f.fail_change = 0;
    // Refusals are off again. This button only asks for confirmation, and the frame after it draws
    // the popup.
    ASSERT_TRUE(click("##mod_detail", in_child("##mod_detail", {}, "Remove")));
    frame();
    ImGuiWindow *popup = ImGui::FindWindowByName("Remove mod package?");
    ASSERT_NE(popup, nullptr);
    // ImGui keeps a window after it closes, so finding it by name is not enough; Active says that
    // it was drawn in this frame.
    ASSERT_TRUE(popup->Active);
    const ImRect area(popup->Pos,
                      ImVec2(popup->Pos.x + popup->Size.x, popup->Pos.y + popup->Size.y));
    ImVec2 at;
    // The confirming button has the same label as the one that opened the popup. Seeding the hash
    // with the popup's ID tells the two apart.
    ASSERT_TRUE(ui_find_item(*ui_, body, ImHashStr("Remove", 0, popup->ID), area, 4, &at));
    ui_click(*ui_, body, at);
    EXPECT_EQ(f.log.back(), "remove_package a 2.0");
    // Index 0 now means package "b", which has moved up into the place of the removed one.
    EXPECT_EQ(m->mod_package_index, 0);
    ASSERT_EQ(f.packages.size(), 1u);
    EXPECT_STREQ(f.packages[0].record.id, "b");
}

// Covers the way from the keyboard to the provider: a typed integer is put on the grid before it
// is stored, and a text is written when the field is left, not at every character.
TEST_F(ModPages, TypedIntegersAreCommittedOntoTheGridAndTextOptionsOnLeaving) {
    ModFakePackage &a = f.add_package("a", "Alpha", "1.0");
    ModFakeOption limit = ModFake::option("lim", "Limit", 2, "5");
    limit.record.minimum = 5;
    limit.record.maximum = 50;
    limit.record.step = 10;
    a.options.push_back(limit);
    a.options.push_back(ModFake::option("name", "Name", 3, "old"));
    a.record.option_count = 2;
    use(kPackages | kPackageOptions);
    const auto type = [&](ImGuiID field, const char *text) {
        return type_into("##mod_detail", field, text);
    };
    // In this view the options are told apart by their index, so the first one has level 0.
    const ImGuiID integer_field = in_child("##mod_detail", {0}, "##integer");
    // The rows run on the same option in turn: its value goes from 5 to 25, to 45 and back to 5.
    // Every row changes it, so every row must write. 80 is held to 50 first and then drops to the
    // grid value 45.
    const struct {
        const char *typed, *stored;
    } cases[] = {{"27", "25"}, {"80", "45"}, {"-3", "5"}};
    for (const auto &c : cases) {
        f.log.clear();
        ASSERT_TRUE(type(integer_field, c.typed)) << c.typed;
        // A single write, although some rows type more than one character.
        ASSERT_EQ(f.log.size(), 1u) << c.typed;
        EXPECT_EQ(f.log[0], std::string("set_package_option a lim ") + c.stored) << c.typed;
        EXPECT_STREQ(f.packages[0].options[0].record.value, c.stored);
    }
    // The text option writes once, when the field is left after an edit.
    f.log.clear();
    ASSERT_TRUE(type(in_child("##mod_detail", {1}, "##text"), "new"));
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0], "set_package_option a name new");
}

// A search filters the list and leaves the details of the selection on the page, and each empty
// state has its own text.
TEST_F(ModPages, SearchesKeepTheDetailsAndNameWhatIsMissing) {
    f.add_package("a", "Alpha", "1.0");
    use(kPackages | kPackageEnable);
    UiTextLog log;
    frame();
    // "Enabled" is the label of the switch in the details, so it serves here as the sign that the
    // details are drawn.
    EXPECT_TRUE(log.asked("Enabled"));
    put(m->mods_search, "nothing like it");
    log.clear();
    frame();
    EXPECT_TRUE(log.asked("No matching packages."));
    // The search keeps no package, but the selected one still shows its details, so the hint to
    // select something would be wrong.
    EXPECT_TRUE(log.asked("Enabled"));
    EXPECT_FALSE(log.asked("Install or select a package to configure it."));
    // With the features surface packages have no switch of their own.
    f.add_feature("a", "x", "X");
    use(kAll);
    // With the feature members present the page can be on Features, so the test chooses the
    // packages tab itself.
    m->mods_packages_tab = true;
    m->mods_search[0] = '\0';
    log.clear();
    frame();
    EXPECT_FALSE(log.asked("Enabled"));
    // The features view tells an empty search from an empty catalog.
    m->mods_packages_tab = false;
    put(m->mods_search, "zzz");
    log.clear();
    frame();
    EXPECT_TRUE(log.asked("No matching features."));
    // Feature "X" is filtered out of the list but still selected, so no hint appears. Once the
    // features are cleared below, both empty texts are drawn.
    EXPECT_FALSE(log.asked("Install or select a feature to configure it."));
    f.features.clear();
    log.clear();
    frame();
    EXPECT_TRUE(log.asked("No mod features installed."));
    EXPECT_TRUE(log.asked("Install or select a feature to configure it."));
}

// A heading closed by the player must not hide search results, so a search shows the rows under it
// all the same.
TEST_F(ModPages, ASearchOpensEveryGroupHeading) {
    f.add_feature("pkg", "a", "Alpha", "Audio");
    use(kAll);
    frame();
    ImGuiWindow *w = ui_child("##mod_feature_list");
    ASSERT_NE(w, nullptr);
    const int audio = text_level("Audio");
    const ImGuiID heading = nested_id(w->ID, {audio}, "##heading");
    // The row's box sits below its group, its package and its feature, in that order.
    const ImGuiID box = nested_id(w->ID, {audio, text_level("pkg"), text_level("a")}, "##enabled");
    const auto box_shown = [&] {
        frame();
        ImGuiWindow *list = ui_child("##mod_feature_list");
        // The search is held to the top 120 pixels of the list, where the one group and its row
        // are expected.
        const ImRect area(list->Pos, ImVec2(list->Pos.x + list->Size.x, list->Pos.y + 120));
        ImVec2 at;
        return ui_find_item(*ui_, body, box, area, 4, &at);
    };
    ASSERT_TRUE(box_shown());
    // The group starts open; this click closes it and the box is gone.
    ASSERT_TRUE(click("##mod_feature_list", heading));
    EXPECT_FALSE(box_shown());
    put(m->mods_search, "alp");
    // "alp" matches "Alpha". The heading was not clicked again, so the search alone brings the row
    // back.
    EXPECT_TRUE(box_shown());
}

// The first place in the row belongs to Install when the provider can install packages, and to
// Enable all when it cannot.
TEST_F(ModPages, InstallOrEnableAllSitsFirstInTheFeaturesRow) {
    f.add_feature("pkg", "a", "Alpha");
    use(kAll);
    PickerDouble picker;
    picker.answer("/downloads/new.quipkg");
    frame();
    ImGuiWindow *top = ImGui::FindWindowByName("##prova");
    ASSERT_NE(top, nullptr);
    // The button is made of two nested string IDs: "##caption" hashed with the ID of "##install"
    // as its seed.
    const ImGuiID install = ImHashStr("##caption", 0, ImHashStr("##install", 0, top->ID));
    ASSERT_TRUE(click_id(top, install));
    ASSERT_EQ(picker.calls.size(), 1u);
    EXPECT_EQ(picker.calls[0].title, "Install Mod Package");
    // The fake names no file type yet, so the launcher's own pattern and description are used.
    EXPECT_EQ(picker.calls[0].patterns, std::vector<std::string>{"*.quipkg"});
    EXPECT_EQ(picker.calls[0].description, "Tessaly mod package (.quipkg)");
    EXPECT_EQ(f.log, std::vector<std::string>{"install_package /downloads/new.quipkg"});
    EXPECT_STREQ(m->mods_message, "Package installed. Changes apply when you press PLAY.");
    // The provider's own file type; a refused file leaves its reason.
    f.extension = ".qzmod";
    f.filter_name = "QZ mods";
    f.refused_paths = {"/downloads/bad.qzmod"};
    f.fail_text = "manifest missing";
    // The table is built again after the fake's file type has changed, so that the model sees the
    // new one.
    use(kAll);
    picker.answer("/downloads/bad.qzmod");
    ASSERT_TRUE(click_id(top, install));
    // The pattern is a star followed by the provider's extension, so ".qzmod" becomes "*.qzmod".
    EXPECT_EQ(picker.calls.back().patterns, std::vector<std::string>{"*.qzmod"});
    EXPECT_EQ(picker.calls.back().description, "QZ mods");
    EXPECT_STREQ(m->mods_message, "manifest missing");
    // Without install_package the first button enables every feature.
    use(kAll & ~kInstall);
    ASSERT_TRUE(click_in(top, "Enable all"));
    EXPECT_EQ(f.log.back(), "set_feature_enabled pkg a 1");
    EXPECT_STREQ(m->mods_message, "All mod features enabled. Changes apply on PLAY.");
}

TEST_F(ModPages, TheFilesSectionClearsAndOpensWhatItMay) {
    prova::CartellaTemporanea dir;
    // Resolved so that the path stored in the resource and the URL expected below are spelled
    // alike.
    const fs::path root = fs::canonical(dir.percorso());
    ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
    RecompLauncherCModResource extra = ModFake::resource("extra", "Extras", false);
    put(extra.path, "/packs/extra.zip");
    RecompLauncherCModResource base = ModFake::resource("base", "Base pack", true);
    put(base.path, "/packs/base.zip");
    RecompLauncherCModResource music = ModFake::resource("music", "Music", false, "directory");
    put(music.path, root.c_str());
    // One resource for each case: an optional file, a required file and an optional folder, all
    // with a path already chosen.
    x.resources = {extra, base, music};
    use(kAll);
    UiTextLog log;
    frame();
    // Only the optional resource with a path can be cleared.
    ImGuiWindow *w = ui_child("##mod_feature_detail");
    ASSERT_NE(w, nullptr);
    const ImGuiID clear_extra = nested_id(w->ID, {text_level("extra")}, "Clear selection");
    const ImGuiID clear_base = nested_id(w->ID, {text_level("base")}, "Clear selection");
    const ImGuiID open_music = nested_id(w->ID, {text_level("music")}, "Open folder");
    // A required resource offers no way to clear it, since the feature could not do without the
    // file.
    EXPECT_FALSE(click("##mod_feature_detail", clear_base));
    ASSERT_TRUE(click("##mod_feature_detail", clear_extra));
    // Clearing stores an empty path, which is why the logged line ends in a space.
    EXPECT_EQ(f.log, std::vector<std::string>{"set_resource pkg hd extra "});
    EXPECT_STREQ(m->mods_message, "Extras selection cleared. Changes apply on PLAY.");
    // Both resources of this kind already have a path, so their buttons speak of changing. The
    // texts were logged since the first frame.
    EXPECT_TRUE(log.asked("Change folder"));
    EXPECT_TRUE(log.asked("Change file"));
    // The folder goes to the opener as a file URL.
    ASSERT_TRUE(click("##mod_feature_detail", open_music));
    EXPECT_EQ(g_opened_count, 1);
    EXPECT_EQ(g_opened, launcher_directory_path_url(root));
    EXPECT_STREQ(m->mods_message, "Music opened.");
    // A folder that is gone is reported, not opened.
    put(f.features[0].resources[2].path, (root / "gone").c_str());
    // The folder is looked up again at the click, so one that has disappeared since it was chosen
    // is noticed then. The unchanged count below shows that the opener was not called.
    ASSERT_TRUE(click("##mod_feature_detail", open_music));
    EXPECT_EQ(g_opened_count, 1);
    EXPECT_EQ(std::string(m->mods_message),
              "Could not open folder: " +
                  std::make_error_code(std::errc::no_such_file_or_directory).message());
    // An opener that fails without SDL's text gives the launcher's own.
    put(f.features[0].resources[2].path, root.c_str());
    mod_set_url_opener([](const char *) { return -1; });
    // Emptied so that no error text from an earlier SDL call can take the place of the launcher's
    // own.
    SDL_ClearError();
    ASSERT_TRUE(click("##mod_feature_detail", open_music));
    EXPECT_STREQ(m->mods_message, "Could not open folder: The system folder opener failed.");
}

// While the feature is off the page explains what enabling it brings; once it is on, a button
// leads to the bindings.
TEST_F(ModPages, ACameraFeatureLeadsToTheControllerPage) {
    ModFakeFeature &x = f.add_feature("pkg", "cam", "Free camera");
    x.record.camera_controls = 1;
    use(kAll);
    UiTextLog log;
    frame();
    EXPECT_TRUE(log.asked("Enable this feature to expose its camera bindings on the Controller "
                          "page."));
    EXPECT_FALSE(log.asked("Review Camera Bindings"));
    // Changed in the fake directly and not by a click: the next frame already draws the button.
    f.features[0].record.enabled = 1;
    ASSERT_TRUE(click("##mod_feature_detail",
                      ui_item_id(ui_child("##mod_feature_detail"), "Review Camera Bindings")));
    EXPECT_EQ(m->view, LAUNCHER_VIEW_CONTROLLER);
    // The bindings page opens on the first player.
    EXPECT_EQ(m->config_player, 0);
}

// ---- The option editors of both views --------------------------------------------

// The Installed packages view draws a package's options (its rows told
// apart by index) when the provider has no features surface; the Features
// view draws a feature's (its rows told apart by the option's identifier).
// Both views' editors must answer a player the same way.
class ModOptionEditors : public ModPages, public ::testing::WithParamInterface<bool> {
  protected:
    bool features() const { return GetParam(); }
    const char *detail() const { return features() ? "##mod_feature_detail" : "##mod_detail"; }
    // The packages side has to leave the feature members out, as otherwise the page would open on
    // Features.
    unsigned members() const {
        return features() ? kAll : kPackages | kPackageOptions | kLastError;
    }
    // The options on package "a" or on feature "hd" of package "pkg", as
    // the view under test draws them.
    void show(const std::vector<ModFakeOption> &options) {
        // Fills the fake for the view under test and then builds the table. To be called once per
        // test, as a second call would add another feature or package and stored() looks at the
        // first.
        if (features()) {
            ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
            x.options = options;
            x.record.option_count = int(options.size());
        } else {
            ModFakePackage &a = f.add_package("a", "Alpha", "1.0");
            a.options = options;
            a.record.option_count = int(options.size());
        }
        use(members());
    }
    // Gives the fake's own option and not a copy, so the tests see what the provider holds after a
    // click.
    ModFakeOption &stored(int i) {
        return features() ? f.features[0].options[size_t(i)] : f.packages[0].options[size_t(i)];
    }
    ImGuiID editor(int i, const char *label) {
        // The features view pushes the hash of the option's identifier, the packages view its
        // plain index.
        const int level = features() ? text_level(stored(i).record.id) : i;
        return in_child(detail(), {level}, label);
    }
    // The integer editor's plus button.
    ImGuiID plus(int i) { return ImHashStr("+", 0, editor(i, "##integer")); }
    // The provider's log line for a write of value to option i.
    std::string set_line(int i, const char *value) {
        // The log line consists of the call, the owner's identifiers, the option and the value,
        // for example "set_package_option a lim 15".
        const std::string head =
            features() ? "set_feature_option pkg hd " : "set_package_option a ";
        return head + stored(i).record.id + " " + value;
    }
    static ImGuiWindow *open_combo() {
        // ImGui names combo popups by their depth, so 00 is the outermost. The window is kept
        // after closing, hence the check of Active.
        ImGuiWindow *popup = ImGui::FindWindowByName("##Combo_00");
        return popup && popup->Active ? popup : nullptr;
    }
    // Opens option i's combo and clicks its choice k.
    bool pick_choice(int i, int k) {
        // The first click opens the combo. Its items live in the popup, a window of its own, so
        // the second click is looked up there with the choice's index as the level.
        if (!click(detail(), editor(i, "##choice"))) return false;
        ImGuiWindow *popup = open_combo();
        return popup && click_id(popup, nested_id(popup->ID, {k}, "##item"));
    }
    // Rests the pointer on the item, then up to reach pixels right of it
    // and a text line down from where it was first found (a check box's
    // tooltip belongs to its caption, which sits lower than the box's top
    // edge); whether a tooltip showed. Nothing when the item was never
    // found.
    std::optional<bool> tooltip_over(ImGuiID id, float reach = 0) {
        frame();
        ImGuiWindow *w = ui_child(detail());
        if (!w) return std::nullopt;
        const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        ImVec2 at;
        // Nothing is returned when the item is missing, so a test that expects no tooltip cannot
        // pass just because the editor is not there.
        if (!ui_find_item(*ui_, body, id, area, 4, &at)) return std::nullopt;
        ImGuiIO &io = ImGui::GetIO();
        bool shown = false;
        // Goes down in steps of 3 up to 12 pixels and right in steps of 4 up to reach, drawing a
        // frame at each point and stopping at the first tooltip. With reach 0 the pointer just
        // moves down.
        for (float dy = 0; dy <= 12 && !shown; dy += 3)
            for (float dx = 0; dx <= reach && !shown; dx += 4) {
                io.MousePos = ImVec2(at.x + dx, at.y + dy);
                frame();
                ImGuiWindow *tip = ImGui::FindWindowByName("##Tooltip_00");
                shown = tip && tip->Active;
            }
        // The pointer is moved far outside and a frame is drawn, so that no tooltip is left over
        // for the next probe.
        io.MousePos = ImVec2(-10000, -10000);
        frame();
        return shown;
    }
    // Takes the option by value and returns the changed copy, so it can be wrapped round the other
    // makers in a list.
    static ModFakeOption described(ModFakeOption o, const char *description) {
        put(o.record.description, description);
        return o;
    }
    static ModFakeOption choice(const char *id, const char *value) {
        // Stored values and labels differ ("lo" and "Low"), so a test can tell which of the two is
        // written.
        ModFakeOption o = ModFake::option(id, "Mode", 1, value);
        o.choices.resize(2);
        put(o.choices[0].value, "lo");
        put(o.choices[0].label, "Low");
        put(o.choices[1].value, "hi");
        put(o.choices[1].label, "High");
        o.record.choice_count = 2;
        return o;
    }
    static ModFakeOption limit(const char *id) {
        // The value starts on the minimum, so one step up from 5 is 15.
        ModFakeOption o = ModFake::option(id, "Limit", 2, "5");
        o.record.minimum = 5;
        o.record.maximum = 50;
        o.record.step = 10;
        return o;
    }
};

// Bool() gives false and true; the names make the runs readable as "Packages" and "Features".
INSTANTIATE_TEST_SUITE_P(BothViews, ModOptionEditors, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Features" : "Packages");
                         });

// One option of each kind is changed by hand, and the log has to hold one call for each in the
// same order.
TEST_P(ModOptionEditors, EachKindReachesTheViewsSetCallWithItsNewValue) {
    show({ModFake::option("flag", "Flag", 0, "false"), choice("mode", "lo"), limit("lim"),
          ModFake::option("name", "Name", 3, "old")});
    ASSERT_TRUE(click(detail(), editor(0, "##bool")));
    ASSERT_TRUE(pick_choice(1, 1));
    // A plus click commits at once, a step up from the value.
    ASSERT_TRUE(click(detail(), plus(2)));
    ASSERT_TRUE(type_into(detail(), editor(3, "##text"), "new"));
    // The choice writes its value "hi" and not its label, and the integer goes from 5 to 15 by its
    // step of 10.
    EXPECT_EQ(f.log, (std::vector<std::string>{set_line(0, "true"), set_line(1, "hi"),
                                               set_line(2, "15"), set_line(3, "new")}));
    // The box writes the other value on the next click.
    ASSERT_TRUE(click(detail(), editor(0, "##bool")));
    // The first click stored "true", so the editor has to read the provider's value again to write
    // "false" now.
    EXPECT_EQ(f.log.back(), set_line(0, "false"));
    // An accepted option write leaves no message behind.
    EXPECT_STREQ(m->mods_message, "");
}

TEST_P(ModOptionEditors, ARefusedWriteLeavesTheProvidersErrorInTheMessage) {
    show({ModFake::option("flag", "Flag", 0, "false"), choice("mode", "lo")});
    // The first change is refused. It is still logged, but the stored value stays "false".
    f.fail_change = 1;
    f.fail_text = "locked by the host";
    ASSERT_TRUE(click(detail(), editor(0, "##bool")));
    EXPECT_EQ(f.log, std::vector<std::string>{set_line(0, "true")});
    EXPECT_STREQ(m->mods_message, "locked by the host");
    EXPECT_STREQ(stored(0).record.value, "false");
    // Without a last error the generic text.
    use(members() & ~kLastError);
    // The fake goes on counting calls when the table is rebuilt: the refused check box was the
    // first, so the choice is the second.
    f.fail_change = 2;
    ASSERT_TRUE(pick_choice(1, 1));
    EXPECT_EQ(f.log.back(), set_line(1, "hi"));
    // The fake still has its error text, but without the member that reads it the launcher falls
    // back to its own wording.
    EXPECT_STREQ(m->mods_message, "The mod operation failed.");
    EXPECT_STREQ(stored(1).record.value, "lo");
}

TEST_P(ModOptionEditors, AChoiceOptionWithoutTheChoiceMemberOffersNothing) {
    show({choice("mode", "lo")});
    // Set to null in p after show(), which would otherwise put the member back. The option still
    // claims two choices, so the view has to check the member and not just the count.
    if (features())
        p.get_feature_option_choice = nullptr;
    else
        p.get_package_option_choice = nullptr;
    // The combo opens on no items, and nothing is written.
    ASSERT_TRUE(click(detail(), editor(0, "##choice")));
    ImGuiWindow *popup = open_combo();
    ASSERT_NE(popup, nullptr);
    // The first item is looked for and not found, so the open popup offers nothing to click.
    EXPECT_FALSE(click_id(popup, nested_id(popup->ID, {0}, "##item")));
    EXPECT_TRUE(f.log.empty());
}

TEST_P(ModOptionEditors, TheTooltipIsTheOptionsDescription) {
    show({described(ModFake::option("flag", "Flag", 0, "false"), "Turns it on"),
          described(choice("mode", "lo"), "How"), described(limit("lim"), "How many"),
          described(ModFake::option("name", "Name", 3, "old"), "What"),
          ModFake::option("bare", "Bare", 0, "false")});
    // A check box shows it over the box as well as over its caption.
    const struct {
        int option;
        const char *label;
        float reach;
        bool tooltip;
    } cases[] = {
        {0, "##bool", 0, true},    {0, "##bool", 80, true}, {1, "##choice", 0, true},
        {2, "##integer", 0, true}, {3, "##text", 0, true},  {4, "##bool", 80, false},
    };
    // An editor that is not found gives no value at all, which differs from both true and false,
    // so the row fails.
    for (const auto &c : cases)
        EXPECT_EQ(tooltip_over(editor(c.option, c.label), c.reach), std::optional<bool>(c.tooltip))
            << c.label << " of option " << c.option;
}

// The same record flag is set in both views. Features must honour it and packages must ignore it,
// and the descriptions have to stay readable in either case.
TEST_P(ModOptionEditors, TheReadOnlyFlagHoldsOnlyFeatureOptionsAndKeepsTheirTooltips) {
    std::vector<ModFakeOption> options = {
        described(ModFake::option("flag", "Flag", 0, "false"), "Turns it on"),
        described(choice("mode", "lo"), "How"), described(limit("lim"), "How many"),
        described(ModFake::option("name", "Name", 3, "old"), "What")};
    for (ModFakeOption &o : options)
        o.record.read_only = 1;
    show(options);
    // Disabled or not, every editor still shows its description.
    const struct {
        const char *label;
        float reach;
    } editors[] = {{"##bool", 0}, {"##choice", 0}, {"##integer", 0}, {"##text", 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tooltip_over(editor(i, editors[i].label), editors[i].reach),
                  std::optional<bool>(true))
            << editors[i].label;
    // The player clicks every editor; only a package's options are written
    // (the flag is the features' own).
    ASSERT_TRUE(click(detail(), editor(0, "##bool")));
    ASSERT_TRUE(click(detail(), editor(1, "##choice")));
    ImGuiWindow *popup = open_combo();
    // In the features view the combo does not open at all; in the packages view it opens as usual.
    EXPECT_EQ(popup == nullptr, features());
    if (popup) {
        ASSERT_TRUE(click_id(popup, nested_id(popup->ID, {1}, "##item")));
    }
    ASSERT_TRUE(click(detail(), plus(2)));
    // Typing succeeds here even on a disabled field, because the helper needs just to find and
    // click it. Whether anything was written is decided by the log below.
    ASSERT_TRUE(type_into(detail(), editor(3, "##text"), "new"));
    if (features())
        EXPECT_TRUE(f.log.empty());
    else
        EXPECT_EQ(f.log, (std::vector<std::string>{set_line(0, "true"), set_line(1, "hi"),
                                                   set_line(2, "15"), set_line(3, "new")}));
}

TEST_F(ModPages, APackageOptionWithoutTheSetMemberReportsTheFailure) {
    ModFakePackage &a = f.add_package("a", "Alpha", "1.0");
    a.options.push_back(ModFake::option("flag", "Flag", 0, "false"));
    a.record.option_count = 1;
    use(kPackages | kPackageOptions | kLastError);
    // The option can still be listed and drawn; the one member that would store a new value is
    // gone.
    p.set_package_option = nullptr;
    ASSERT_TRUE(click("##mod_detail", in_child("##mod_detail", {0}, "##bool")));
    EXPECT_TRUE(f.log.empty());
    // No provider call was made, so there is no reason to fetch and the generic text is used
    // although the last-error member is present.
    EXPECT_STREQ(m->mods_message, "The mod operation failed.");
}

// An editor can be in use when its option becomes read-only, so drawing it as enabled when the
// typing began is not enough: the flag has to count at the moment of the commit too.
TEST_F(ModPages, AFeatureOptionTurnedReadOnlyWhileBeingTypedIntoIsNotWritten) {
    ModFakeFeature &x = f.add_feature("pkg", "hd", "HD textures");
    x.options.push_back(ModFake::option("name", "Name", 3, "old"));
    x.record.option_count = 1;
    use(kAll);
    // The provider locks the option between the player's typing and the
    // Enter that would commit it.
    ASSERT_TRUE(type_into("##mod_feature_detail",
                          in_child("##mod_feature_detail", {text_level("name")}, "##text"), "new",
                          [&] { f.features[0].options[0].record.read_only = 1; }));
    EXPECT_TRUE(f.log.empty());
    EXPECT_STREQ(f.features[0].options[0].record.value, "old");
}

} // namespace
