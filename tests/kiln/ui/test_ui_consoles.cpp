// The cards and views of the other consoles in windowless frames, over
// models started from the console presets: the input, system, solar and
// hotkey cards, the controller page, the players row with its source list
// and pak cards, and the memory card slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/ui/ui_rows.h"

namespace {

// The desktop picker of the tests: answers the path set here (null:
// cancelled) and remembers the title it was shown.
struct FakePick {
    std::string answer;
    bool cancel = false;
    std::string title;
    std::vector<std::string> patterns;
    int calls = 0;
} g_pick;

// The picker is reported as present, so a click on Browse or New reaches pick_answer below.
bool pick_available() {
    return true;
}
// Records the request before looking at cancel, so a cancelled pick still leaves its title and
// patterns in g_pick. On cancel it returns 0 and does not touch out; otherwise it copies the
// prepared path, cut to size, and returns 1.
int pick_answer(const char *title, const char *const *patterns, int count, const char *, char *out,
                size_t size) {
    ++g_pick.calls;
    g_pick.title = title ? title : "";
    g_pick.patterns.assign(patterns, patterns + count);
    if (g_pick.cancel) return 0;
    snprintf(out, size, "%s", g_pick.answer.c_str());
    return 1;
}
// Answers like a cancelled dialog: 0, with the buffer left as it was.
int pick_folder(const char *, char *, size_t) {
    return 0;
}

// Each card drawn inside a child "card", so its items can be found.
template <void (*Body)(LauncherModel *, const LauncherTheme &)>
void in_card(LauncherModel *m, const LauncherTheme &t) {
    // The panel is closed whether or not begin_panel returned true, as with ImGui's BeginChild and
    // EndChild; only the body depends on the result.
    if (begin_panel("card", 0, false, false)) Body(m, t);
    end_panel();
}

// Fixes the slot at 0 so that draw_memcard_slot fits the two-argument signature which in_card and
// draw expect.
void memcard_slot0(LauncherModel *m, const LauncherTheme &t) {
    draw_memcard_slot(m, t, 0);
}

class ConsoleCards : public CardTest {
  protected:
    // The base set-up comes first because g_th is taken from ui_. g_pick is replaced whole, so an
    // answer or a cancel flag from one test does not reach the next. pick_answer fills two entries
    // of the platform table, which is why Browse and New both leave their title in g_pick.
    void SetUp() override {
        CardTest::SetUp();
        launcher_frontend_reset();
        g_th = &ui_->theme();
        g_pick = FakePick{};
        g_pick_platform = PickPlatform{pick_available, pick_answer, pick_answer, pick_folder};
    }
    // Undoes SetUp in reverse: the picker table and the front end's state are reset while the base
    // fixture still exists.
    void TearDown() override {
        launcher_pickers_reset();
        launcher_frontend_reset();
        CardTest::TearDown();
    }
    // A host of that console: the preset, a title, and what the test adds.
    void console(const char *alias) {
        // The config is emptied before the preset is applied, so a test must add its own offers
        // after console() and before start(). Calling console() again within a test drops the
        // earlier additions. A failed ASSERT here leaves only this helper; the test itself runs
        // on.
        config_ = RecompLauncherCConfig{};
        ASSERT_EQ(launcher_profile_apply(alias, &config_), 1) << alias;
        config_.title = "Test Game";
        settings_ = RecompLauncherCSettings{};
    }
    template <void (*Body)(LauncherModel *, const LauncherTheme &)>
    bool click_in_card(const char *label) {
        // Clearing the log first means that what it holds afterwards was asked for during this
        // click. The result says whether an item with that label was found, not whether the click
        // had an effect, so tests use false to show that a control is not offered.
        log_->clear();
        return ui_click_item(
            *ui_, [&] { in_card<Body>(m, ui_->theme()); }, "card", label);
    }
    // Clicks the control whose caption went through ui_text last.
    template <void (*Body)(LauncherModel *, const LauncherTheme &)>
    void click_caption(const char *english, float dx = 30) {
        // Needs a frame drawn beforehand, since the position comes from the log. The click lands
        // dx to the right of the recorded text position and 8 below it; small controls need a
        // smaller dx than the default 30.
        const RowText *t = log_->find(english);
        ASSERT_NE(t, nullptr) << english;
        const ImVec2 at(t->at.x + dx, t->at.y + 8);
        click(in_card<Body>, at);
    }
    // The first record of a text in the last frame (log_->find gives the
    // last).
    const RowText *first(const std::string &english) const {
        // The result points into the log's own records, so look the text up again after drawing
        // further frames.
        for (const RowText &t : log_->texts)
            if (t.english == english) return &t;
        return nullptr;
    }
    // Three frames: auto-fitting children take the size their content had
    // a frame before, so a panel inside a container settles in the third.
    void draw(void (*body)(LauncherModel *, const LauncherTheme &)) {
        // The base class has to be named here: this draw hides CardTest::draw, and an unqualified
        // call would recurse without end.
        for (int i = 0; i < 3; ++i)
            CardTest::draw(body);
    }
};

// ---- Input card ---------------------------------------------------------------

TEST_F(ConsoleCards, InputRowsFollowTheModelAndToggleIt) {
    console("psx");
    config_.max_players = 4;
    start();
    // Four players are allowed, but two are visible while the multitap is off. Switching it on
    // below raises the count from 2 to 4.
    ASSERT_TRUE(launcher_model_multitap_available(m));
    EXPECT_FALSE(launcher_model_multitap_enabled(m));
    EXPECT_EQ(launcher_model_visible_player_count(m), 2);
    draw(in_card<draw_input_controls>);
    ASSERT_TRUE(click_in_card<draw_input_controls>("Multitap"));
    EXPECT_TRUE(launcher_model_multitap_enabled(m));
    EXPECT_EQ(launcher_model_visible_player_count(m), 4);
    ASSERT_TRUE(click_in_card<draw_input_controls>("Multitap analog (hack)"));
    EXPECT_TRUE(launcher_model_multitap_analog_enabled(m));
    // Not offered: no row to click.
    EXPECT_FALSE(click_in_card<draw_input_controls>("Virtual Stylus"));

    console("nds");
    config_.offers_virtual_stylus = 1;
    start();
    // The starting state is read rather than assumed, so the check holds for either default: one
    // click must flip it.
    const bool before = launcher_model_virtual_stylus_enabled(m);
    EXPECT_FALSE(click_in_card<draw_input_controls>("Multitap"));
    ASSERT_TRUE(click_in_card<draw_input_controls>("Virtual Stylus"));
    EXPECT_NE(launcher_model_virtual_stylus_enabled(m), before);
}

// ---- System card ----------------------------------------------------------------

TEST_F(ConsoleCards, BiosBrowseStoresThePickedFileAndOpenBiosClearsIt) {
    console("psx");
    start();
    draw(in_card<draw_system_controls>);
    // OpenBIOS in use: the button that would select it does nothing.
    EXPECT_TRUE(click_in_card<draw_system_controls>("Use OpenBIOS"));
    // The click above returns true merely because the button exists; the path staying empty is
    // what shows that nothing was selected.
    EXPECT_STREQ(m->settings.bios_path, "");

    g_pick.answer = cwd_ + "/scph1001.bin";
    write_text("scph1001.bin", "bios");
    ASSERT_TRUE(click_in_card<draw_system_controls>("Browse"));
    EXPECT_EQ(g_pick.title, "Select BIOS file");
    EXPECT_EQ(g_pick.patterns, (std::vector<std::string>{"*.bin", "*.rom"}));
    // Compares the file name alone, so the test does not depend on the form in which the directory
    // is stored.
    EXPECT_NE(std::string(m->settings.bios_path).find("scph1001.bin"), std::string::npos);
    ASSERT_TRUE(click_in_card<draw_system_controls>("Use OpenBIOS"));
    EXPECT_STREQ(m->settings.bios_path, "");

    // A cancelled pick changes nothing.
    g_pick.cancel = true;
    // g_pick.answer still names the BIOS file from the first pick. The path stays empty because
    // pick_answer returns 0 before it copies anything.
    ASSERT_TRUE(click_in_card<draw_system_controls>("Browse"));
    EXPECT_STREQ(m->settings.bios_path, "");
}

TEST_F(ConsoleCards, BiosPickerRequests) {
    console("gba");
    start();
    draw(in_card<draw_system_controls>);
    EXPECT_TRUE(log_->asked("Retail GBA BIOS required"));
    ASSERT_TRUE(click_in_card<draw_system_controls>("Browse"));
    EXPECT_EQ(g_pick.title, "Select Game Boy Advance BIOS (gba_bios.bin)");
    // With no bios_name in the config there is no named title, and the function says so with null.
    EXPECT_EQ(named_bios_picker_title(m), nullptr);

    // A host naming its system file and patterns.
    const char *const patterns[] = {"*.nds", nullptr, "*.bin"};
    console("nds");
    config_.bios_name = "bios7.bin";
    config_.bios_patterns = patterns;
    // The count covers the null entry in the middle as well. The request must skip that entry
    // rather than stop at it: three go in, and "*.nds" and "*.bin" come out.
    config_.bios_pattern_count = 3;
    start();
    snprintf(m->settings.bios_path, sizeof m->settings.bios_path, "%s", "/roms/bios7.bin");
    EXPECT_STREQ(named_bios_picker_title(m), "Select bios7.bin");
    // The request takes over the model's current BIOS path as the place to start, and hands the
    // last argument on as inside_setup.
    PickRequest r = bios_pick_request(m, named_bios_picker_title(m), true);
    EXPECT_EQ(r.title, "Select bios7.bin");
    EXPECT_EQ(r.patterns, (std::vector<std::string>{"*.nds", "*.bin"}));
    EXPECT_EQ(r.filter_description, "BIOS image");
    EXPECT_EQ(r.start_path, "/roms/bios7.bin");
    EXPECT_TRUE(r.inside_setup);
    // An empty title falls back to the general one, even though this host names its file.
    r = bios_pick_request(m, "", false);
    EXPECT_EQ(r.title, "Select BIOS file");
    draw(in_card<draw_system_controls>);
    EXPECT_TRUE(log_->asked("Select BIOS..."));
    EXPECT_TRUE(log_->asked("Clear"));
    EXPECT_FALSE(log_->asked("Retail GBA BIOS required"));
}

TEST_F(ConsoleCards, FmvOptimiseNeedsAGameAndNoJob) {
    console("psx");
    config_.pgo_optimize = [](const char *, char *, int, char *, int, RecompLauncherCProgressFn,
                              void *) { return 1; };
    start();
    draw(in_card<draw_system_controls>);
    ASSERT_TRUE(log_->asked("Optimize FMV Playback"));
    // The caption is drawn even while the action is refused, so the click finds its target every
    // time and the flag alone tells the three cases apart: no game, a game with a job running, a
    // game with no job.
    click_caption<draw_system_controls>("Optimize FMV Playback");
    EXPECT_FALSE(m->pgo_confirm_open);
    m->rom_selected = true;
    snprintf(m->rom_path, sizeof m->rom_path, "%s", "/games/disc.cue");
    snprintf(m->size_label, sizeof m->size_label, "%s", "650.00 MB (5200 Mbit)");
    m->job_running = true;
    draw(in_card<draw_system_controls>);
    click_caption<draw_system_controls>("Optimize FMV Playback");
    EXPECT_FALSE(m->pgo_confirm_open);
    m->job_running = false;
    draw(in_card<draw_system_controls>);
    click_caption<draw_system_controls>("Optimize FMV Playback");
    EXPECT_TRUE(m->pgo_confirm_open);
}

// ---- Solar card -----------------------------------------------------------------

const std::vector<std::string> kSolarRows = {"Light source", "Level", "Postal code", "Country",
                                             "Full sun"};

TEST_F(ConsoleCards, SolarRowsBySource) {
    console("gba");
    config_.offers_solar = 1;
    start();
    // Source 1 is Fixed and shows the level; source 0 is Live and shows the place and the full-sun
    // row instead. The two clicks below go from 1 to 0 and back.
    m->settings.solar_source = 1;
    draw(in_card<draw_solar_controls>);
    // Only captions listed in kSolarRows are compared, in the order drawn, so other texts on the
    // card do not disturb the check.
    EXPECT_EQ(log_->among(kSolarRows), (std::vector<std::string>{"Light source", "Level"}));
    ASSERT_TRUE(click_in_card<draw_solar_controls>("Live"));
    EXPECT_EQ(m->settings.solar_source, 0);
    draw(in_card<draw_solar_controls>);
    EXPECT_EQ(log_->among(kSolarRows),
              (std::vector<std::string>{"Light source", "Postal code", "Country", "Full sun"}));
    ASSERT_TRUE(click_in_card<draw_solar_controls>("Fixed"));
    EXPECT_EQ(m->settings.solar_source, 1);
}

TEST_F(ConsoleCards, SolarPostalCodeEnterStoresCancelKeeps) {
    console("gba");
    config_.offers_solar = 1;
    start();
    ImGuiIO &io = ImGui::GetIO();
    // The rows with an Edit button belong to the live source, so this test relies on the model
    // starting with that source.
    draw(in_card<draw_solar_controls>);
    const RowText *edit = first("Edit"); // the postal code's; the country's follows
    ASSERT_NE(edit, nullptr);
    click(in_card<draw_solar_controls>, ImVec2(edit->at.x + 30, edit->at.y + 8));
    // Editing: the input sits left of Save.
    const RowText *save = log_->find("Save");

    ASSERT_NE(save, nullptr);
    click(in_card<draw_solar_controls>, ImVec2(save->at.x - 30, save->at.y + 8));
    // Typed characters wait in ImGui's input queue until a frame reads them, so a draw has to come
    // between typing and pressing Enter.
    io.AddInputCharactersUTF8("90210");
    draw(in_card<draw_solar_controls>);
    // ImGui recognises a key press by the change from up to down between frames. The key is
    // therefore held for one draw and released for the next, which also leaves it up for any later
    // press.
    io.KeysDown[SDL_SCANCODE_RETURN] = true;
    draw(in_card<draw_solar_controls>);
    io.KeysDown[SDL_SCANCODE_RETURN] = false;
    draw(in_card<draw_solar_controls>);
    EXPECT_STREQ(m->settings.solar_postal_code, "90210");
    // Showing again.
    EXPECT_TRUE(log_->asked("Edit"));

    // The country is still empty, which shows that the first Edit button belonged to the postal
    // code and that Enter stored into that field alone.
    EXPECT_STREQ(m->settings.solar_country, "");
    // Edit, type, Cancel: the stored code stays.
    edit = first("Edit");
    ASSERT_NE(edit, nullptr);
    click(in_card<draw_solar_controls>, ImVec2(edit->at.x + 30, edit->at.y + 8));
    save = log_->find("Save");
    ASSERT_NE(save, nullptr);
    click(in_card<draw_solar_controls>, ImVec2(save->at.x - 30, save->at.y + 8));
    // The "77" is drawn into the input before Cancel is pressed, so the code that must survive,
    // 90210, is up against a real edit.
    io.AddInputCharactersUTF8("77");
    draw(in_card<draw_solar_controls>);
    const RowText *cancel = log_->find("Cancel");
    ASSERT_NE(cancel, nullptr);
    click(in_card<draw_solar_controls>, ImVec2(cancel->at.x + 30, cancel->at.y + 8));
    EXPECT_STREQ(m->settings.solar_postal_code, "90210");
    draw(in_card<draw_solar_controls>);
    EXPECT_FALSE(log_->asked("Save"));
    EXPECT_TRUE(log_->asked("Edit"));
}

// ---- Hotkeys card ---------------------------------------------------------------

TEST_F(ConsoleCards, HotkeyMaskAndColumns) {
    // Without a model the mask is 0x7FF, that is bits 0 to 10: the first eleven hotkeys.
    EXPECT_EQ(hotkeys_shown_mask(nullptr), 0x7FF);
    console("gba");
    start();
    const int base = m->profile->hotkey_mask;
    EXPECT_EQ(hotkeys_shown_mask(m), base);
    config_.offers_solar = 1;
    config_.offers_open_launcher = 1;
    start();
    // The two offers together add 0x3800, which is bits 11, 12 and 13, and 0x10000, which is bit
    // 16. The profile's own bits stay as they were.
    EXPECT_EQ(hotkeys_shown_mask(m), base | 0x3800 | 0x10000);

    // The widths pin both sides of the steps: 279 still gives one column and 839 still gives two.
    // At 3000 there are no more than the three columns already reached at 1000.
    const struct {
        float width;
        int columns;
    } cases[] = {{200, 1}, {279, 1}, {600, 2}, {839, 2}, {1000, 3}, {3000, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(hotkeys_columns(c.width), c.columns) << c.width;
}

TEST_F(ConsoleCards, HotkeyButtonStartsItsCapture) {
    console("snes");
    start();
    const int mask = hotkeys_shown_mask(m);
    // Finds the lowest hotkey whose bit is set; a mask of 0x6, for example, would give 1. The
    // local name hides the fixture's first() for the rest of this test.
    int first = -1;
    for (int i = 0; i < kLauncherHotkeys && first < 0; ++i)
        if (mask & (1 << i)) first = i;
    ASSERT_GE(first, 0);
    // Every label is given a key and then one is emptied, so "(unbound)" appears on a single
    // button. click_caption goes by the last record of a text, and with several unbound hotkeys it
    // would hit a different button from the one expected.
    for (int i = 0; i < kLauncherHotkeys; ++i)
        snprintf(m->hotkey_labels[i], sizeof m->hotkey_labels[i], "%s", "F1");
    m->hotkey_labels[first][0] = 0;
    draw(in_card<draw_hotkeys_controls>);
    // Checks both directions: a hotkey in the mask has its name drawn, and one outside the mask
    // does not.
    for (int i = 0; i < kLauncherHotkeys; ++i)
        EXPECT_EQ(log_->asked(launcher_hotkey_name(i)), bool(mask & (1 << i))) << i;
    click_caption<draw_hotkeys_controls>("(unbound)");
    EXPECT_TRUE(m->hk_capturing);
    EXPECT_EQ(m->hk_index, first);
    draw(in_card<draw_hotkeys_controls>);
    EXPECT_TRUE(log_->asked("[ press... ]"));
}

// ---- Memory card slot -----------------------------------------------------------

// Vertices of the card's child drawn in a colour.
int vertices_in(const char *child, ImU32 colour) {
    // Returns -1 when the child does not exist, so a missing card fails a check for 0 as well as a
    // check for more than 0. Colours are compared as packed values with their alpha, so the same
    // accent at 1.0 and at 0.4 counts as two colours.
    ImGuiWindow *w = ui_child(child);
    if (!w) return -1;
    int n = 0;
    for (const ImDrawVert &v : w->DrawList->VtxBuffer)
        if (v.col == colour) ++n;
    return n;
}

TEST_F(ConsoleCards, MemcardCountsAndNames) {
    // Each set bit from 0 to 14 is a used block, and bit 15 is ignored. 37 is 32 + 4 + 1, so 3
    // blocks; 0x8025 is the same 37 with bit 15 added and still gives 3; 0xFFFF gives 15, not 16.
    const struct {
        uint16_t mask;
        int used;
    } counts[] = {{0, 0}, {37, 3}, {0x7FFF, 15}, {0x8025, 3}, {0xFFFF, 15}};
    for (const auto &c : counts)
        EXPECT_EQ(memcard_used_blocks(c.mask), c.used) << c.mask;

    // The fallback name is translated: asked inside a frame.
    const struct {
        const char *path;
        int slot;
        const char *name;
    } names[] = {{"C:\\cards\\a.mcd", 0, "a.mcd"},
                 {"/home/p/cards/b.mcr", 0, "b.mcr"},
                 {"/home/p/cards/", 0, "Memory Card 1"},
                 {"", 1, "Memory Card 2"},
                 {nullptr, 0, "Memory Card 1"}};
    // The name is what follows the last slash or backslash. A path ending in a separator leaves
    // nothing, and like an empty or null path it falls back to the slot number plus one: slot 1
    // becomes "Memory Card 2".
    ui_->frame_in_window([&] {
        for (const auto &c : names) {
            char out[40];
            memcard_display_name(c.path, c.slot, out, sizeof out);
            EXPECT_STREQ(out, c.name) << (c.path ? c.path : "(null)");
        }
    });
}

TEST_F(ConsoleCards, MemcardStripShowsOnlyTheFifteenBlocks) {
    console("psx");
    start();
    // The slot is marked enabled and inspected by hand, so the strip is drawn from the mask set in
    // accent_for and no card image is needed.
    m->settings.memcard_enabled[0] = 1;
    m->memcard_inspected[0] = true;
    auto accent_for = [&](uint16_t mask) {
        m->memcard_mask[0] = mask;
        draw(in_card<memcard_slot0>);
        return vertices_in("card", imcol(ui_->theme().accent, 1.0f));
    };
    // The empty card is the baseline, because other parts of the card may use the accent too. The
    // difference made by mask 1 is the vertex count of one block.
    const int none = accent_for(0);
    const int one = accent_for(1) - none;
    // Without this check a strip that draws nothing would pass, since 3 * 0 equals 0. Masks 37 and
    // 0x8025 must both add three blocks, so bit 15 gets no block of its own.
    ASSERT_GT(one, 0);
    EXPECT_EQ(accent_for(37) - none, 3 * one);
    EXPECT_EQ(accent_for(0x8025) - none, 3 * one);
    // The text column starts beside the missing picture's room.
    draw(in_card<memcard_slot0>);
    const RowText *enabled = log_->find("Enabled");
    ASSERT_NE(enabled, nullptr);
    ImGuiWindow *card = ui_child("card");
    ASSERT_NE(card, nullptr);
    // The picture is 108 high and 0.902439 times as wide, about 97.5, and a gap of 14 follows: the
    // text starts about 111.5 from the card's content edge.
    EXPECT_NEAR(enabled->at.x - card->DC.CursorStartPos.x, 0.902439f * 108 + 14, 0.5f);
}

TEST_F(ConsoleCards, MemcardDisabledDimsTheStripAndPickersStillWork) {
    console("psx");
    start();
    m->settings.memcard_enabled[0] = 0;
    m->memcard_inspected[0] = true;
    m->memcard_mask[0] = 37;
    draw(in_card<memcard_slot0>);
    // With the slot disabled the used blocks keep the accent but at alpha 0.4, and nothing on the
    // card has it at full strength.
    EXPECT_EQ(vertices_in("card", imcol(ui_->theme().accent, 1.0f)), 0);
    EXPECT_GT(vertices_in("card", imcol(ui_->theme().accent, 0.4f)), 0);

    g_pick.answer = cwd_ + "/slot1.mcd";
    click_caption<memcard_slot0>("Browse");
    EXPECT_EQ(g_pick.title, "Select memory card image");
    EXPECT_EQ(g_pick.patterns, (std::vector<std::string>{"*.mcd", "*.mcr", "*.mc"}));
    EXPECT_EQ(std::string(m->settings.memcard_path[0]), g_pick.answer);

    g_pick.answer = cwd_ + "/fresh.mcd";
    draw(in_card<memcard_slot0>);
    click_caption<memcard_slot0>("New");
    EXPECT_EQ(g_pick.title, "Create new memory card");
    EXPECT_EQ(std::string(m->settings.memcard_path[0]), g_pick.answer);
    // New has to create the file, not just store its path. The fresh card then counts 0 blocks,
    // not the three from the mask set by hand above.
    EXPECT_TRUE(exists(g_pick.answer));
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 0), 0);

    // Enabled box.
    draw(in_card<memcard_slot0>);
    // The text column begins at the box, so 8 to the right of the recorded position lands on the
    // box itself.
    click_caption<memcard_slot0>("Enabled", 8);
    EXPECT_EQ(m->settings.memcard_enabled[0], 1);
}

TEST_F(ConsoleCards, MemcardPictureHeightInAFilledPanel) {
    console("psx");
    start();
    ui_->set_display(2000, 2400);
    draw(memcard_slot0);
    const RowText *enabled = log_->find("Enabled");
    ASSERT_NE(enabled, nullptr);
    // Kept as a number because the next draw replaces the log record it came from.
    const float normal = enabled->at.x;
    // A tall panel: the picture grows to 200 at most, and the buttons sit
    // at the bottom.
    g_save_fill_h = true;
    draw(memcard_slot0);
    // Switched back before the checks: a failing ASSERT returns from the test at once and would
    // leave this global set for the tests that follow.
    g_save_fill_h = false;
    enabled = log_->find("Enabled");
    ASSERT_NE(enabled, nullptr);
    // The picture grows from 108 to 200, so the text column moves right by 0.902439 * 92, about
    // 83.
    EXPECT_NEAR(enabled->at.x - normal, 0.902439f * (200 - 108), 0.5f);
    const RowText *browse = log_->find("Browse");
    ASSERT_NE(browse, nullptr);
    EXPECT_GT(browse->at.y, 2400 - 100);
}

// ---- Players row and sources ------------------------------------------------------

void set_pad(int i, int32_t id, const char *name, const char *guid, bool gyro = false,
             float rate = 0) {
    // Overwrites the whole entry, so nothing of an earlier pad remains in it. g_pad_count is not
    // changed; the caller sets it to cover the entries it filled.
    LauncherInputPad &p = g_pads[i];
    p = LauncherInputPad{};
    p.instance_id = id;
    snprintf(p.name, sizeof p.name, "%s", name);
    snprintf(p.guid, sizeof p.guid, "%s", guid);
    p.gyro_valid = gyro ? 1 : 0;
    p.gyro = rate;
}

TEST_F(ConsoleCards, SourceListRules) {
    console("n64");
    start();
    set_pad(0, 11, "Gamepad", "guid-a");
    set_pad(1, 12, "8BitDo", "guid-b");
    set_pad(2, 13, "Twin", "guid-b"); // same device twice
    set_pad(3, 14, "NoGuid", "");
    g_pad_count = 4;
    SourceChoice list[kSourceChoiceMax];
    const int n = source_choices(m, 0, list);
    // Four pads give two choices: the second "guid-b" is dropped as a duplicate, and the pad
    // without a GUID is left out. The pad named "Gamepad" is listed as "Controller", while
    // "8BitDo" keeps its name.
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[0].name, "Controller");
    EXPECT_STREQ(list[0].guid, "guid-a");
    EXPECT_EQ(list[0].instance_id, 11);
    EXPECT_TRUE(list[0].connected);
    EXPECT_STREQ(list[1].name, "8BitDo");

    // A pad another visible player holds is taken for this one.
    launcher_model_set_source(m, 1, 2, 12, "8BitDo", "guid-b");
    // Player 1 now holds guid-b, so it is taken for player 0 but not for player 1, its holder.
    // Nobody holds guid-a.
    EXPECT_TRUE(source_choice_taken(m, 0, "guid-b"));
    EXPECT_FALSE(source_choice_taken(m, 0, "guid-a"));
    EXPECT_FALSE(source_choice_taken(m, 1, "guid-b"));
}

TEST_F(ConsoleCards, PlayStationKeepsThePlayersUnpluggedPad) {
    console("psx");
    start();
    g_pad_count = 0;
    // The arguments are the player, the source (0 none, 1 keyboard, 2 pad), then the pad's
    // instance id, name and GUID. No pad is connected here, so the entry can come only from what
    // the player has stored.
    launcher_model_set_source(m, 0, 2, 7, "My Pad", "guid-gone");
    SourceChoice list[kSourceChoiceMax];
    const int n = source_choices(m, 0, list);
    int found = -1;
    // Searches by GUID, so the test does not depend on where the list puts the unplugged pad.
    for (int i = 0; i < n; ++i)
        if (strcmp(list[i].guid, "guid-gone") == 0) found = i;
    ASSERT_GE(found, 0);
    EXPECT_FALSE(list[found].connected);
    EXPECT_EQ(list[found].instance_id, m->pad_instance[0]);
    // Other profiles list live pads only.
    console("n64");
    start();
    launcher_model_set_source(m, 0, 2, 7, "My Pad", "guid-gone");
    EXPECT_EQ(source_choices(m, 0, list), 0);
}

TEST_F(ConsoleCards, PlayerTabsAndTabReset) {
    console("snes");
    start();
    ASSERT_EQ(launcher_model_visible_player_count(m), 2);
    // Tab 3 does not exist with two visible players. Drawing the row is what brings the tab back
    // to 0, so the check has to follow the draw.
    players_row_set_tab(3);
    draw(draw_controllers_row);
    EXPECT_EQ(players_row_tab(), 0);
    EXPECT_TRUE(log_->asked("PLAYER"));
    EXPECT_NE(ui_child("player0"), nullptr);
    EXPECT_TRUE(log_->asked("Configure"));
    EXPECT_TRUE(log_->asked("not assigned"));
    // One player: no tab strip, the card's heading alone asks for PLAYER.
    console("gba");
    start();
    draw(draw_controllers_row);
    // Counts every record of the text, because a tab strip would ask for the same word again.
    int players = 0;
    for (const RowText &t : log_->texts)
        players += t.english == "PLAYER";
    EXPECT_EQ(players, 1);
    // Configure opens the controller view for that player.
    console("snes");
    start();
    players_row_set_tab(1);
    draw(draw_controllers_row);
    const RowText *configure = log_->find("Configure");
    ASSERT_NE(configure, nullptr);
    click(draw_controllers_row, ImVec2(configure->at.x + 12, configure->at.y + 8));
    EXPECT_EQ(m->view, LAUNCHER_VIEW_CONTROLLER);
    EXPECT_EQ(m->config_player, 1);
}

TEST_F(ConsoleCards, TransferPakCardBesideOrUnderThePlayer) {
    console("n64");
    start();
    ASSERT_GT(launcher_model_pak_ports(m), 0);
    EXPECT_EQ(pak_kind_of(m, 0), 0);
    EXPECT_FALSE(pak_kind_has_card(m, 0));
    draw(draw_controllers_row);
    EXPECT_EQ(ui_child("pak0"), nullptr);
    pak_set_kind(m, 0, 1);
    EXPECT_EQ(pak_kind_of(m, 0), 1);
    pak_set_kind(m, 0, 1); // already a Transfer Pak: unchanged
    EXPECT_EQ(pak_kind_of(m, 0), 1);
    // A kind outside the table, such as 7, is treated as "None" rather than read past the end.
    EXPECT_STREQ(pak_kind_def(7).label, "None");
    EXPECT_EQ(pak_kind_def(1).body, pak_body_transfer);

    draw(draw_controllers_row);
    ImGuiWindow *card = ui_child("player0"), *pak = ui_child("pak0");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(pak, nullptr);
    EXPECT_NEAR(pak->Pos.y, card->Pos.y, 1.0f); // 700 wide: two columns
    EXPECT_TRUE(log_->asked("Insert cartridge..."));
    EXPECT_FALSE(log_->asked("Battery save"));

    // At 500 wide the two cards no longer fit side by side: the pak card moves below the player's
    // card and takes the same width. The windows are looked up again after the new layout, and one
    // pixel is allowed for rounding.
    ui_->set_display(500, 2400);
    draw(draw_controllers_row);
    card = ui_child("player0");
    pak = ui_child("pak0");
    ASSERT_NE(pak, nullptr);
    EXPECT_GT(pak->Pos.y, card->Pos.y + card->Size.y - 1);
    EXPECT_NEAR(pak->Size.x, card->Size.x, 1.0f);
}

TEST_F(ConsoleCards, TransferPakInsertAndRemove) {
    console("n64");
    start();
    pak_set_kind(m, 0, 1);
    g_pick.answer = cwd_ + "/pokemon.gb";
    write_text("pokemon.gb", "cart");
    draw(draw_controllers_row);
    const RowText *insert = log_->find("Insert cartridge...");
    ASSERT_NE(insert, nullptr);
    click(draw_controllers_row, ImVec2(insert->at.x + 12, insert->at.y + 8));
    EXPECT_EQ(g_pick.title, "Select Game Boy cartridge");
    EXPECT_EQ(g_pick.patterns, (std::vector<std::string>{"*.gb", "*.gbc"}));
    EXPECT_EQ(std::string(m->settings.tpak_game_path[0]), g_pick.answer);

    // Not inspected: the file name and no save data.
    m->tpak_readable[0] = false;
    std::string title, second;
    tpak_title_lines(m, 0, title, second);
    EXPECT_EQ(title, "pokemon.gb");
    EXPECT_EQ(second, "No save data");
    // Once the cartridge counts as readable, its own title replaces the file name, and the second
    // line joins the save description and the ID with a dot between them.
    m->tpak_readable[0] = true;
    snprintf(m->tpak_info[0].title, sizeof m->tpak_info[0].title, "%s", "POKEMON RED");
    snprintf(m->tpak_info[0].save_description, 64, "%s", "Battery RAM");
    snprintf(m->tpak_info[0].id_text, 16, "%s", "DMG-APAE");
    tpak_title_lines(m, 0, title, second);
    EXPECT_EQ(title, "POKEMON RED");
    EXPECT_EQ(second, "Battery RAM  ·  ID DMG-APAE");

    draw(draw_controllers_row);
    EXPECT_TRUE(log_->asked("Change cartridge..."));
    EXPECT_TRUE(log_->asked("Battery save"));
    draw(draw_controllers_row);
    const RowText *remove = log_->find("Remove");
    ASSERT_NE(remove, nullptr);
    click(draw_controllers_row, ImVec2(remove->at.x + 12, remove->at.y + 8));
    EXPECT_STREQ(m->settings.tpak_game_path[0], "");
    // Removing the cartridge clears the path but leaves the Transfer Pak in place, so the card
    // stays and reads "Empty".
    EXPECT_EQ(pak_kind_of(m, 0), 1);
    tpak_title_lines(m, 0, title, second);
    EXPECT_EQ(title, "Empty");
    EXPECT_EQ(second, "No cartridge");
    draw(draw_controllers_row);
    EXPECT_FALSE(log_->asked("Battery save"));
}

TEST_F(ConsoleCards, PakHeadingIsUpperCased) {
    char out[64] = {};
    // Players are counted from 0 in the code and from 1 on screen, so index 1 is headed PLAYER 2.
    ui_->frame_in_window([&] { pak_section_heading_text(1, "Transfer Pak", out, sizeof out); });
    EXPECT_STREQ(out, "PLAYER 2 - TRANSFER PAK");
}

TEST_F(ConsoleCards, HostWithPaksOnTheirOwnPanelDrawsNoRow) {
    console("n64");
    // With this offer set the whole row is left out, the player's card included, not just the pak
    // card.
    config_.offers_tpak = 1;
    start();
    draw(draw_controllers_row);
    EXPECT_EQ(ui_child("player0"), nullptr);
}

// ---- Controller page --------------------------------------------------------------

TEST_F(ConsoleCards, DeadzoneRangeAndGyroArithmetic) {
    // A stored value up to 50 gets a slider ending at 50. From 51 the slider goes to 100, so a
    // larger stored value still lies within its range.
    const struct { int stored, top; } zones[] = {{0, 50}, {50, 50}, {51, 100}, {100, 100}};
    for (const auto &z : zones)
        EXPECT_EQ(deadzone_slider_max(z.stored), z.top) << z.stored;

    // The output is rate * sensitivity * -128, held between -1536 and 1536. 0.5 * 4 * -128 gives
    // -256, while 20 * 4 * -128 would be -10240 and stops at -1536.
    const struct {
        float rate, sensitivity, output;
    } gyro[] = {{0.5f, 4.0f, -256.0f},   {-0.5f, 4.0f, 256.0f}, {0, 2, 0},
                {20.0f, 4.0f, -1536.0f}, {-20.0f, 1, 1536.0f},  {1.0f, 1.0f, -128.0f}};
    for (const auto &g : gyro)
        EXPECT_FLOAT_EQ(gyro_meter_output(g.rate, g.sensitivity), g.output) << g.rate;
    // Dividing by the limit gives the needle's share of its travel: -256 / 1536 is one sixth, to
    // the negative side.
    EXPECT_FLOAT_EQ(gyro_meter_output(0.5f, 4.0f) / kGyroOutputMax, -1.0f / 6.0f);
}

TEST_F(ConsoleCards, ControllerPanelsByHostAndPlayer) {
    console("snes");
    config_.offers_gyro = 1;
    config_.offers_mouse_source = 1;
    config_.offers_zapper = 1;
    start();
    m->config_player = 0;
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    draw(draw_controller_config_view);
    EXPECT_NE(ui_child("cfg_src"), nullptr);
    EXPECT_NE(ui_child("cfg_mouse"), nullptr);
    EXPECT_NE(ui_child("cfg_motion"), nullptr);
    EXPECT_NE(ui_child("cfg_binds"), nullptr);
    EXPECT_NE(ui_child("cfg_zapper"), nullptr);
    EXPECT_EQ(ui_child("cfg_camera"), nullptr); // no mod provider
    EXPECT_EQ(ui_child("cfg_pak"), nullptr);
    EXPECT_FALSE(enabled_camera_controls(m));
    EXPECT_TRUE(log_->asked("CONTROLLER - PLAYER"));

    // Keyboard player 1: no pad, the needle in the middle.
    EXPECT_EQ(controller_view_pad(m, 0), nullptr);

    // Player 2 gets neither the motion panel nor (with a pad) the mouse.
    m->config_player = 1;
    launcher_model_set_source(m, 1, 2, 5, "Pad", "guid-p2");
    draw(draw_controller_config_view);
    EXPECT_EQ(ui_child("cfg_motion"), nullptr);
    EXPECT_EQ(ui_child("cfg_mouse"), nullptr);

    // A host that describes its own controls: no binding, zapper or
    // assist panels.
    config_.host_mouse_panel = 1;
    // config_ still holds the zapper offer from above, so the missing zapper panel is due to
    // host_mouse_panel. The model is started again to take up the changed config.
    start();
    draw(draw_controller_config_view);
    EXPECT_NE(ui_child("cfg_src"), nullptr);
    EXPECT_EQ(ui_child("cfg_binds"), nullptr);
    EXPECT_EQ(ui_child("cfg_zapper"), nullptr);
}

TEST_F(ConsoleCards, GyroPadFoundByIdOrGuid) {
    console("snes");
    config_.offers_gyro = 1;
    start();
    set_pad(0, 3, "Other", "guid-x");
    set_pad(1, 9, "Motion Pad", "guid-m", true, 0.5f);
    g_pad_count = 2;
    launcher_model_set_source(m, 0, 2, 9, "Motion Pad", "guid-m");
    // Compares addresses: the function returns the entry in g_pads itself, not a copy.
    ASSERT_EQ(controller_view_pad(m, 0), &g_pads[1]);
    // No connected pad has instance id 0, since the two are 3 and 9, so the search has to fall
    // back to the GUID.
    m->pad_instance[0] = 0; // by GUID alone
    EXPECT_EQ(controller_view_pad(m, 0), &g_pads[1]);
    m->settings.gyro_sensitivity = 4.0f;
    draw(draw_controller_config_view);
    EXPECT_NE(ui_child("cfg_motion"), nullptr);
    // Both pads are still connected; switching the player to the keyboard is enough to leave the
    // view without a pad.
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(controller_view_pad(m, 0), nullptr);
}

TEST_F(ConsoleCards, PadProfileButtonsNeedAStoredGuid) {
    console("n64");
    start();
    m->config_player = 0;
    // A null GUID is stored as an empty string. The player has a pad but no key under which a
    // profile could be kept, so the rename button is drawn but must not open anything.
    launcher_model_set_source(m, 0, 2, 4, "Pad", nullptr);
    ASSERT_STREQ(m->settings.pad_guid[0], "");
    draw(draw_controller_config_view);
    const RowText *rename = first("Rename Gamepad"); // the button, then the modal's title
    ASSERT_NE(rename, nullptr);
    click(draw_controller_config_view, ImVec2(rename->at.x + 12, rename->at.y + 8));
    draw(draw_controller_config_view);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);

    launcher_model_set_source(m, 0, 2, 4, "Pad", "guid-n64");
    draw(draw_controller_config_view);
    rename = first("Rename Gamepad");
    ASSERT_NE(rename, nullptr);
    click(draw_controller_config_view, ImVec2(rename->at.x + 12, rename->at.y + 8));
    // Frames after the click give the popup time to appear before its window is looked up.
    draw(draw_controller_config_view);
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    ImGuiWindow *modal = ImGui::FindWindowByName("Rename Gamepad");
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->Active);
}

TEST_F(ConsoleCards, EveryConsoleDrawsItsCards) {
    for (const char *alias : {"psx", "n64", "snes", "nes", "genesis", "gb", "gba", "nds"}) {
        console(alias);
        // Set after console(), which would clear it, so that each preset runs with the same limit
        // of two players.
        config_.max_players = 2;
        start();
        draw(draw_controllers_row);
        EXPECT_NE(ui_child("player0"), nullptr) << alias;
        draw(draw_controller_config_view);
        EXPECT_NE(ui_child("cfg_src"), nullptr) << alias;
        draw(in_card<draw_hotkeys_controls>);
        EXPECT_TRUE(log_->asked("HOTKEYS")) << alias;
        draw(in_card<draw_system_controls>);
        EXPECT_TRUE(log_->asked("SYSTEM")) << alias;
    }
}

} // namespace

namespace {

TEST_F(ConsoleCards, GyroNeedleColourFollowsTheSensor) {
    console("snes");
    config_.offers_gyro = 1;
    start();
    m->config_player = 0;
    launcher_model_set_source(m, 0, 1, 0, nullptr, nullptr);
    draw(draw_controller_config_view);
    const ImU32 warn = imcol(ui_->theme().warn, 1.0f), ok = imcol(ui_->theme().ok, 1.0f);
    // Both colours are checked in both states, so a needle drawn in neither colour, or in both,
    // fails. On the keyboard there is no sensor reading and the needle has the warning colour; a
    // pad with a valid reading turns it to the ok colour.
    EXPECT_GT(vertices_in("cfg_motion", warn), 0);
    EXPECT_EQ(vertices_in("cfg_motion", ok), 0);

    set_pad(0, 9, "Motion Pad", "guid-m", true, 0.5f);
    g_pad_count = 1;
    launcher_model_set_source(m, 0, 2, 9, "Motion Pad", "guid-m");
    draw(draw_controller_config_view);
    EXPECT_GT(vertices_in("cfg_motion", ok), 0);
    EXPECT_EQ(vertices_in("cfg_motion", warn), 0);
}

TEST_F(ConsoleCards, SourceComboChoosesAPad) {
    console("n64");
    start();
    set_pad(0, 21, "Gamepad", "guid-live");
    g_pad_count = 1;
    launcher_model_set_source(m, 0, 0, 0, nullptr, nullptr);
    draw(draw_controllers_row);
    // The combo's preview is the translated source label.
    const RowText *preview =
        first(launcher_model_player_src_label(m, 0)); // the pak combo also shows "None"
    ASSERT_NE(preview, nullptr);
    click(draw_controllers_row, ImVec2(preview->at.x + 40, preview->at.y + 8));
    // The opened list needs frames of its own before its entries are in the log and can be
    // clicked.
    draw(draw_controllers_row);
    ASSERT_TRUE(log_->asked("Keyboard")); // the list is open
    // None, Keyboard, then the pad.
    click(draw_controllers_row, combo_item(2));
    // Choosing the entry stores source 2 together with the pad's GUID and instance id. The name
    // stored is the list's "Controller", not the "Gamepad" which the pad reports.
    EXPECT_EQ(m->settings.input_source[0], 2);
    EXPECT_STREQ(m->settings.pad_guid[0], "guid-live");
    EXPECT_EQ(m->pad_instance[0], 21);
    EXPECT_STREQ(m->pad_name[0], "Controller");
}

} // namespace
