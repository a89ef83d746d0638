// The game panel with the game's own host description (drop zone until the
// archive verifies, its status line, the Browse buttons through a fake
// zenity first on PATH or, with no desktop dialog, through the built-in
// browser), the pieces it is built of, and the manual and credits pages
// with their markup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/qz_avvio.h"
#include "game/qz_installa.h"
#include "launcher_i18n.h"
#include "launcher_model.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/platform/zenity_fake.h"
#include "tests/kiln/widgets/desktop_fake.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

class GamePanel : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_panels_reset();
        launcher_game_panel_reset();
        game_page_config_build(&config_, &defaults_);
        // The archive the host expects (CRC forged to its value) and one
        // that differs; never 512 bytes past a kilobyte, which the model
        // reads as a copier header.
        right_ = cwd_ + "/" + write_file("GrandBrumeAGAr6.lha", crc_forge(bytes(1000, 3), kGamePageArchiveCrc));
        wrong_ = cwd_ + "/" + write_file("other.lha", bytes(1004, 9));
        zenity_ = std::make_unique<ZenityFake>(cwd_ + "/bin");
    }
    void TearDown() override {
        zenity_.reset();
        ModelFolder::TearDown();
    }
    void init(const char *path) { launcher_model_init(m, nullptr, &config_, path); }

    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
    std::string right_, wrong_;
    std::unique_ptr<ZenityFake> zenity_;
};

using Calls = std::vector<std::vector<std::string>>;

// True when some vertex of the window's draw list has exactly that colour.
bool draws_colour(const ImGuiWindow *w, ImU32 colour) {
    for (const ImDrawVert &v : w->DrawList->VtxBuffer)
        if (v.col == colour) return true;
    return false;
}

TEST_F(GamePanel, FollowsTheArchiveFromDropZoneToBoxArt) {
    struct Case {
        const char *name;
        std::string path;
        bool drop_zone;
        const char *format;
        bool verified;
        const char *status;
    };
    const Case cases[] = {
        {"no file", "", true, "No %s loaded", false, "No Package loaded"},
        {"other CRC", wrong_, true, "%s not recognized", false, "Package not recognized"},
        {"the archive", right_, false, "%s verified", true, "Package verified"},
    };
    for (const Case &c : cases) {
        init(c.path.empty() ? nullptr : c.path.c_str());
        ASSERT_EQ(launcher_model_rom_verified(m), c.verified) << c.name;
        UiTextLog log;
        UiHeadless ui(400, 720);
        ui.frame_in_window([&] { draw_game_panel(m, ui.theme(), true); });
        EXPECT_EQ(log.asked(config_.drop_hint), c.drop_zone) << c.name;
        EXPECT_EQ(log.asked("or"), c.drop_zone) << c.name;
        EXPECT_TRUE(log.asked(c.format)) << c.name;
        EXPECT_TRUE(log.asked("Package")) << c.name;
        EXPECT_TRUE(log.asked("Browse For")) << c.name;
        EXPECT_EQ(game_status_text(m->rom_selected, c.verified, m->host.media_noun), c.status);
        // "(none)" only without a file; with one the row shows its name.
        EXPECT_EQ(log.asked("(none)"), c.path.empty()) << c.name;
        // The mark and the line: success colour only once verified, the
        // warning colour (the cross) otherwise.
        ImGuiWindow *w = ui_child("game");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(draws_colour(w, imcol(ui.theme().ok, 1)), c.verified) << c.name;
        EXPECT_EQ(draws_colour(w, imcol(ui.theme().warn, 1)), !c.verified) << c.name;
    }
}

// A refused archive is shown with its length and CRC-32 against the
// expected ones, the figures the command-line install prints; nothing of
// the sort for a file that verifies, for no file, or for a host that gives
// no expected length.
TEST_F(GamePanel, RefusedArchiveShowsItsSizeAndCrcAgainstTheExpected) {
    config_.expected_size = 95779936;
    const std::string odd =
        cwd_ + "/" + write_file("odd.lha", crc_forge(bytes(1000, 5), 0x0BADF00Du));
    // 1,536 bytes: the model hashes past a 512-byte copier header for its
    // check, but the line shows the whole file's figures.
    const std::string header =
        cwd_ + "/" + write_file("header.lha", crc_forge(bytes(1532, 1), 0x12345678u));
    struct Case {
        const char *name;
        std::string path;
        int language; // index in the game's list
        uint32_t expected_size;
        const char *line;
    };
    const Case cases[] = {
        {"english", odd, 0, 95779936,
         "1004 bytes, CRC 0BADF00D; expected 95779936 bytes, CRC 793901A5."},
        {"italian", odd, 5, 95779936,
         "1004 byte, CRC 0BADF00D; attesi 95779936 byte, CRC 793901A5."},
        {"copier-sized file", header, 0, 95779936,
         "1536 bytes, CRC 12345678; expected 95779936 bytes, CRC 793901A5."},
        {"verified", right_, 0, 95779936, ""},
        {"no file", "", 0, 95779936, ""},
        {"no expected size", odd, 0, 0, ""},
    };
    for (const Case &c : cases) {
        config_.expected_size = c.expected_size;
        init(c.path.empty() ? nullptr : c.path.c_str());
        m->settings.ui_language = c.language;
        launcher_model_apply_ui_language(m);
        EXPECT_EQ(game_mismatch_text(m), c.line) << c.name;
        UiHeadless ui(900, 720); // wide enough for the line in one piece
        UiLabelLog labels;
        ui.frame_in_window([&] { draw_game_panel(m, ui.theme(), true); });
        if (c.line[0]) {
            EXPECT_TRUE(labels.placed(c.line)) << c.name;
        } else {
            for (const UiLabelLog::Label &l : labels.labels)
                EXPECT_EQ(l.text.find("CRC"), std::string::npos) << c.name << ": " << l.text;
        }
    }
    // The command-line install refuses the same file with the same figures.
    QzAttesi attesi{};
    attesi.archivio_byte = 95779936;
    attesi.archivio_crc = kGamePageArchiveCrc;
    char message[800] = "";
    ASSERT_EQ(qz_installa_attesi(attesi, odd.c_str(), (cwd_ + "/install").c_str(), nullptr, nullptr,
                                 nullptr, message, sizeof message),
              0);
    const std::string refusal = message, italian = cases[1].line;
    ASSERT_GE(refusal.size(), italian.size());
    EXPECT_EQ(refusal.substr(refusal.size() - italian.size()), italian) << refusal;
    launcher_i18n_set_language("en");
}

// Too narrow for one line, it is drawn as two, broken after the file's own
// figures, each within the panel.
TEST_F(GamePanel, RefusalFiguresBreakIntoTwoLinesWhenNarrow) {
    config_.expected_size = 95779936;
    init(wrong_.c_str());
    const std::string line = game_mismatch_text(m);
    ASSERT_FALSE(line.empty());
    UiHeadless ui(340, 720);
    UiLabelLog labels;
    ui.frame_in_window([&] { draw_game_panel(m, ui.theme(), true); });
    const size_t cut = line.find("; ");
    ASSERT_NE(cut, std::string::npos);
    const std::string first = line.substr(0, cut + 1), second = line.substr(cut + 2);
    bool saw_first = false, saw_second = false;
    for (const UiLabelLog::Label &l : labels.labels) {
        if (l.text != first && l.text != second) continue;
        (l.text == first ? saw_first : saw_second) = true;
        EXPECT_GE(l.place.min.x, l.place.box_min.x - 0.5f) << l.text;
        EXPECT_LE(l.place.max.x, l.place.box_max.x + 0.5f) << l.text;
    }
    EXPECT_TRUE(saw_first);
    EXPECT_TRUE(saw_second);
}

TEST_F(GamePanel, BothBrowseButtonsOpenThePackagePicker) {
    init(nullptr);
    UiHeadless ui(400, 720);
    auto body = [&] { draw_game_panel(m, ui.theme(), true); };
    const Calls expected = {{"--file-selection", "--title=Select Package",
                             "--file-filter=GrandBrumeAGAr6.lha from Aminet (game/strat) | "
                             "*.lha *.lzh"}};
    // The drop zone's button: the player picks the archive.
    zenity_->answer(right_.c_str());
    ASSERT_TRUE(ui_click_item(ui, body, "game", "Browse For Package"));
    EXPECT_EQ(zenity_->calls(), expected);
    EXPECT_STREQ(m->rom_path, right_.c_str());
    ASSERT_TRUE(launcher_model_rom_verified(m));
    // Verified: the drop zone is gone and the panel's own button asks the
    // same; cancelling keeps the archive.
    UiTextLog log;
    ui.frame_in_window(body);
    EXPECT_FALSE(log.asked(config_.drop_hint));
    zenity_->answer("");
    ASSERT_TRUE(ui_click_item(ui, body, "game", "Browse For Package"));
    EXPECT_EQ(zenity_->calls(), expected);
    EXPECT_STREQ(m->rom_path, right_.c_str());
}

// The game's own host description over a desktop layer that offers no
// dialog: both Browse buttons fall back on the built-in browser.
class GamePanelPickers : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_panels_reset();
        launcher_game_panel_reset();
        launcher_pickers_reset();
        g_fake = FakeDesktop{};
        g_fake.available = false;
        g_pick_platform = fake_platform();
        game_page_config_build(&config_, &defaults_);
        archive_ = cwd_ + "/" + write_text("Game.lha", "not the archive");
        launcher_model_init(m, nullptr, &config_, nullptr);
    }
    void TearDown() override {
        launcher_pickers_reset();
        ModelFolder::TearDown();
    }
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
    std::string archive_;
};

TEST_F(GamePanelPickers, BothButtonsReachTheBrowserAndItsChoiceBecomesTheGameFile) {
    UiHeadless ui(400, 720);
    auto body = [&] { draw_game_panel(m, ui.theme(), true); };
    for (const char *button : {"Browse For Package", "Browse For Package (built-in)"}) {
        SCOPED_TRACE(button);
        launcher_model_init(m, nullptr, &config_, nullptr);
        ASSERT_FALSE(g_picker.open);
        ASSERT_TRUE(ui_click_item(ui, body, "game", button));
        EXPECT_EQ(g_fake.file_calls, 0);
        ASSERT_TRUE(g_picker.open);
        EXPECT_STREQ(g_picker.title, "Select Package");
        EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.lha", "*.lzh"}));
        EXPECT_FALSE(g_picker.inside_setup);
        // A cancel keeps the panel as it was; a choice loads the file.
        builtin_picker_finish(nullptr);
        EXPECT_FALSE(m->rom_selected);
        ASSERT_TRUE(ui_click_item(ui, body, "game", button));
        builtin_picker_finish(archive_.c_str());
        EXPECT_TRUE(m->rom_selected);
        EXPECT_STREQ(m->rom_path, archive_.c_str());
    }
    EXPECT_FALSE(g_native_picker_failed);
}

// The panel's content height over window heights: the hero takes what the
// window leaves, between 248 and 368.
TEST_F(GamePanel, HeroHeightIsCappedAndFloored) {
    init(right_.c_str());
    auto content = [&](float height) {
        UiHeadless ui(400, height);
        for (int i = 0; i < 2; ++i) ui.frame_in_window([&] { draw_game_panel(m, ui.theme(), true); });
        ImGuiWindow *w = ui_child("game");
        EXPECT_NE(w, nullptr);
        return w ? w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y : 0.0f;
    };
    const float tall = content(2000), taller = content(3000);
    const float short_ = content(200), shorter = content(60);
    EXPECT_FLOAT_EQ(tall, taller);
    EXPECT_FLOAT_EQ(short_, shorter);
    EXPECT_FLOAT_EQ(tall - short_, 368 - 248);
    // In between the hero follows the window one for one.
    EXPECT_FLOAT_EQ(content(570) - content(510), 60);
}

TEST_F(GamePanel, PasswordEditorClosesOnReset) {
    config_.password_text_path = "password.txt";
    config_.password_label = "Code";
    init(nullptr);
    UiTextLog log;
    UiHeadless ui(400, 900);
    auto body = [&] { draw_game_panel(m, ui.theme(), true); };
    ASSERT_TRUE(ui_click_item(ui, body, "game", "Edit"));
    log.clear();
    ui.frame_in_window(body);
    EXPECT_TRUE(log.asked("Save"));
    EXPECT_TRUE(log.asked("Cancel"));
    EXPECT_FALSE(log.asked("Edit"));
    launcher_game_panel_reset();
    log.clear();
    ui.frame_in_window(body);
    EXPECT_TRUE(log.asked("Edit"));
    EXPECT_FALSE(log.asked("Cancel"));
    // No battery-save path: the row ends after the password.
    EXPECT_FALSE(log.asked("Clear"));
}

int sbi_match(const char *, const char *, char *, int, char *, int) { return 1; }

// Disc profiles: the verdict block replaces the status line, and the Browse
// label and picker title carry the selected disc's number, or the SBI
// suffix for a single disc with an SBI matcher.
TEST_F(GamePanel, DiscSetsNumberTheBrowseButtonAndTheTitle) {
    init(nullptr);
    SystemProfile disc = kSystemProfileAmiga;
    disc.disc_kind = 1;
    m->profile = &disc;
    m->host.accepts_drop = 0;
    static const RecompLauncherCDisc kDiscs[3] = {{1, nullptr, nullptr}, {2, nullptr, nullptr}, {3, nullptr, nullptr}};
    m->discs = kDiscs;
    m->disc_count = 3;
    m->disc_index = 1;
    m->rom_selected = true;
    m->disc_info.verdict = 3;
    UiTextLog log;
    UiHeadless ui(400, 900);
    auto body = [&] { draw_game_panel(m, ui.theme(), true); };
    ASSERT_TRUE(ui_click_item(ui, body, "game", "Browse For Package 2"));
    Calls calls = zenity_->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at(1), "--title=Select Package 2");
    EXPECT_TRUE(log.asked("Disc verification failed"));
    EXPECT_TRUE(log.asked("Disc Selection"));
    EXPECT_FALSE(log.asked("%s not recognized"));
    // A failed check is drawn in its fixed red whatever the theme.
    ImGuiWindow *w = ui_child("game");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(draws_colour(w, IM_COL32(241, 82, 82, 255)));

    m->disc_count = 1;
    m->host.sbi_resolve = sbi_match;
    ASSERT_TRUE(ui_click_item(ui, body, "game", "Browse For Package / SBI"));
    calls = zenity_->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at(1), "--title=Select Package / SBI");
}

TEST_F(GamePanel, StatusLineUpperCasesAndNamesAnEmptyNoun) {
    struct Case {
        bool loaded, verified;
        const char *noun;
        const char *text;
    } cases[] = {
        {false, false, "Package", "No Package loaded"},
        {true, false, "disk", "Disk not recognized"},
        {true, true, "cartridge", "Cartridge verified"},
        {true, true, "", "ROM verified"},
        {false, false, nullptr, "No ROM loaded"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game_status_text(c.loaded, c.verified, c.noun), c.text) << c.text;
    // In Italian through the host's table: "pacchetto" begins the line.
    launcher_i18n_set_host_table(config_.translation_language, config_.translation_table);
    launcher_i18n_set_language("it");
    EXPECT_EQ(game_status_text(true, true, "Package"), "Pacchetto verificato");
    EXPECT_EQ(game_status_text(false, false, "Package"), "Nessun pacchetto");
    // A text that would overflow the 64-byte line is cut, not overrun.
    launcher_i18n_set_language("");
    const std::string long_noun(100, 'x');
    EXPECT_EQ(game_status_text(true, true, long_noun.c_str()), "X" + std::string(62, 'x'));
}

TEST_F(GamePanel, DropHintWrapsAtBlanksOnly) {
    UiHeadless ui(400, 300);
    ui.frame([&] {
        const float w7 = ImGui::CalcTextSize("aaa bbb").x;
        struct Case {
            const char *hint;
            float limit;
            std::vector<std::string> lines;
        } cases[] = {
            {"aaa bbb ccc", w7, {"aaa bbb", "ccc"}},
            {"aaa bbb ccc", 1e6f, {"aaa bbb ccc"}},
            {"aaabbbcccdddeeefff", w7, {"aaabbbcccdddeeefff"}}, // no blank: overflows
            {" aaabbbcccddd", w7, {" aaabbbcccddd"}},           // only a leading blank
            {"aaa\n\nbbb", w7, {"aaa", "bbb"}},                  // the empty piece draws nothing
            {"aaa bbb\nccc ddd eee", w7, {"aaa bbb", "ccc ddd", "eee"}},
            {"", w7, {}},
        };
        for (const Case &c : cases) EXPECT_EQ(drop_hint_lines(c.hint, c.limit), c.lines) << c.hint;
    });
}

TEST_F(GamePanel, FilterOverrideThenProfileThenNothing) {
    init(nullptr);
    LauncherRomFilter f = active_rom_filter(m, m->profile);
    ASSERT_EQ(f.count, 2);
    EXPECT_STREQ(f.patterns[0], "*.lha");
    EXPECT_STREQ(f.description, config_.game_pattern_hint);
    m->host.game_pattern_count = 0;
    f = active_rom_filter(m, m->profile);
    EXPECT_EQ(f.patterns, kSystemProfileAmiga.patterns);
    EXPECT_EQ(f.count, kSystemProfileAmiga.pattern_count);
    EXPECT_STREQ(f.description, kSystemProfileAmiga.filter_text);
    f = active_rom_filter(m, nullptr);
    EXPECT_EQ(f.patterns, nullptr);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.description, nullptr);
    f = active_rom_filter(nullptr, nullptr);
    EXPECT_EQ(f.patterns, nullptr);
}

// ------------------------------------------------------------- manual markup

TEST(ManualMarkup, BlocksOfTheLineMarkup) {
    using K = ManualBlock;
    struct Case {
        const char *body;
        std::vector<std::pair<int, std::string>> blocks;
    } cases[] = {
        {"one\ntwo\n\nthree\n", {{K::Paragraph, "one two"}, {K::Paragraph, "three"}}},
        {"intro\n## Heading\nafter", {{K::Paragraph, "intro"}, {K::Heading, "Heading"}, {K::Paragraph, "after"}}},
        {"- item one\n- item two\ntext", {{K::Bullet, "item one"}, {K::Bullet, "item two"}, {K::Paragraph, "text"}}},
        {"-x is text\n-- also", {{K::Paragraph, "-x is text -- also"}}},
        {"##not a heading", {{K::Paragraph, "##not a heading"}}},
        {"last line without newline", {{K::Paragraph, "last line without newline"}}},
        {"\n\n\n", {}},
        {"", {}},
        {nullptr, {}},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<int, std::string>> got;
        for (const ManualBlock &b : manual_blocks(c.body)) got.emplace_back(int(b.kind), b.text);
        EXPECT_EQ(got, c.blocks) << (c.body ? c.body : "(null)");
    }
}

const ManualSection kSections[7] = {
    {"One", "a"}, {"Two", "b"}, {"Three", "c"}, {"Four", "d"}, {"Five", "e"}, {"Six", "f"}, {nullptr, nullptr},
};
std::string g_asked_language;
int seven_sections(const char *language, const ManualSection **out) {
    g_asked_language = language ? language : "(null)";
    *out = kSections;
    return 7;
}
int no_sections(const char *, const ManualSection **out) {
    *out = kSections;
    return 0;
}
int null_pointer(const char *, const ManualSection **) { return 3; }

class ManualPage : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        RecompLauncherCSettings defaults{};
        game_page_config_build(&config_, &defaults);
        config_.about_text = "Made by us.";
        launcher_model_init(m, nullptr, &config_, nullptr);
    }
    RecompLauncherCConfig config_{};
};

TEST_F(ManualPage, WithoutSectionsTheCreditsShow) {
    for (auto cb : {(int (*)(const char *, const ManualSection **)) nullptr, no_sections, null_pointer}) {
        m->host.manual = cb;
        UiTextLog log;
        UiHeadless ui(900, 600);
        ui.frame_in_window([&] { draw_manual(m, ui.theme()); });
        EXPECT_TRUE(log.asked("CREDITS"));
        EXPECT_TRUE(log.asked("Made by us."));
        EXPECT_FALSE(log.asked("MANUAL"));
        EXPECT_NE(ui_child("credits_page"), nullptr);
        EXPECT_EQ(ui_child("man_l"), nullptr);
    }
    // An empty about text: the launcher's own sentence, not the host's.
    m->host.manual = nullptr;
    m->host.about_text = "";
    UiTextLog log;
    UiHeadless ui(900, 600);
    ui.frame_in_window([&] { draw_credits(m, ui.theme()); });
    EXPECT_TRUE(log.asked("CREDITS"));
    EXPECT_FALSE(log.asked(""));
}

TEST_F(ManualPage, SectionIndexIsClampedAndTheLanguagePassed) {
    m->host.manual = seven_sections;
    launcher_i18n_set_language("it");
    struct {
        int stored, shown;
    } cases[] = {{7, 0}, {-1, 0}, {100, 0}, {3, 3}, {6, 6}};
    for (const auto &c : cases) {
        m->manual_section = c.stored;
        UiTextLog log;
        UiHeadless ui(900, 600);
        ui.frame_in_window([&] { draw_manual(m, ui.theme()); });
        EXPECT_EQ(m->manual_section, c.shown) << c.stored;
        EXPECT_TRUE(log.asked("MANUAL"));
        EXPECT_NE(ui_child("manual_toc"), nullptr);
        EXPECT_NE(ui_child("manual_text"), nullptr);
    }
    EXPECT_EQ(g_asked_language, "it");
    // A click on a title selects its section.
    UiHeadless ui(900, 600);
    auto body = [&] { draw_manual(m, ui.theme()); };
    ui.frame_in_window(body);
    ImGuiWindow *toc = ui_child("manual_toc");
    ASSERT_NE(toc, nullptr);
    const int two = 1;
    const ImGuiID id = ImHashStr("Two", 0, ImHashData(&two, sizeof two, toc->ID));
    ImVec2 at;
    ASSERT_TRUE(ui_find_item(ui, body, id,
                             ImRect(toc->Pos, ImVec2(toc->Pos.x + toc->Size.x, toc->Pos.y + 200)), 5, &at));
    ui_click(ui, body, at);
    EXPECT_EQ(m->manual_section, 1);
}

} // namespace
