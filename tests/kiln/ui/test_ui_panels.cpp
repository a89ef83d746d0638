// The panel registry and the composed pages: which panels a profile's list
// gives for a model, and where the dashboard and settings pages put them,
// read back from the child windows of headless frames with the game's
// own host description.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher_i18n.h"
#include "launcher_model.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// ------------------------------------------------------------------ registry

TEST(PanelRegistry, FindIsExactAndTheTableEndsInNulls) {
    // The table has no length to ask for: the walk below ends at the first row with a null name,
    // so a table that lost its terminator would be read past its end.
    const LauncherPanel *all = launcher_panels_all();
    int n = 0;
    while (all[n].name) {
        // Compares addresses, so the lookup has to return the table's own row and not a copy. Two
        // rows sharing a name would fail here as well, since one lookup cannot return both
        // addresses.
        EXPECT_EQ(launcher_panel_find(all[n].name), &all[n]) << all[n].name;
        EXPECT_NE(all[n].draw, nullptr) << all[n].name;
        ++n;
    }
    // After the loop n is the index of the terminating row, so this pins the number of real rows.
    // Adding or removing a panel means changing it.
    EXPECT_EQ(n, 13);
    EXPECT_EQ(all[n].draw, nullptr);
    EXPECT_EQ(all[n].available, nullptr);
    // Near misses of real names: another case, a prefix, a longer word, and "mouse", which is the
    // start of "mouse_keyboard". A lookup that ignored case or matched on prefixes would return a
    // row for one of them.
    for (const char *miss : {"Game", "gam", "games", "", "mouse"})
        EXPECT_EQ(launcher_panel_find(miss), nullptr) << miss;
    EXPECT_EQ(launcher_panel_find(nullptr), nullptr);
    // Only the settings page reads the column: audio and the stacked
    // cards are 1, hotkeys 2 (drawn below unless the profile stacks it).
    EXPECT_EQ(launcher_panel_find("audio")->column, 1);
    EXPECT_EQ(launcher_panel_find("system")->column, 1);
    EXPECT_EQ(launcher_panel_find("hotkeys")->column, 2);
    EXPECT_EQ(launcher_panel_find("video")->column, 0);
}

// Every name a profile lists must be a registry row, or the page silently
// loses the panel.
TEST(PanelRegistry, EveryProfileListNamesRegistryRows) {
    // The profiles are written out by hand, so a new one is checked only after it has been added
    // here.
    const SystemProfile *profiles[] = {
        &kSystemProfilePsx, &kSystemProfileSnes, &kSystemProfileN64,   &kSystemProfileGenesis,
        &kSystemProfileGba, &kSystemProfileNes,  &kSystemProfileGbc,   &kSystemProfileGb,
        &kSystemProfileNds, &kSystemProfile_smsgg, &kSystemProfile_vb, &kSystemProfileAmiga};
    for (const SystemProfile *p : profiles) {
        for (const char *const *list : {p->dashboard_panels, p->settings_panels, p->controller_panels}) {
            // A profile with nothing to show still needs a list that holds just the null end. The
            // assertion stops the test before the loop below would read through a null pointer.
            ASSERT_NE(list, nullptr) << p->id;
            for (const char *const *e = list; *e; ++e)
                EXPECT_NE(launcher_panel_find(*e), nullptr) << p->id << ": " << *e;
        }
    }
    // Joins a list with commas, so that one string comparison covers both the members and their
    // order: {"video", "audio", nullptr} becomes "video,audio".
    auto joined = [](const char *const *list) {
        std::string s;
        for (; *list; ++list) s += std::string(s.empty() ? "" : ",") + *list;
        return s;
    };
    EXPECT_EQ(joined(kSystemProfileAmiga.dashboard_panels), "game,mouse_keyboard");
    EXPECT_EQ(joined(kSystemProfileAmiga.settings_panels), "video,audio");
    EXPECT_EQ(joined(kSystemProfilePsx.dashboard_panels), "game,controller,save");
    EXPECT_EQ(joined(kSystemProfilePsx.settings_panels), "video,audio,input,system,hotkeys");
    EXPECT_EQ(joined(kSystemProfileNds.dashboard_panels), "game,controller,identity");
}

// Fixture for the tests that need a model. SetUp() prepares the host description but starts no
// model, which leaves a test free to edit config_ first and then call init().
class Panels : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        // Drawing leaves its layout decisions in globals such as g_settings_two_col, which outlive
        // a test within the process. The resets therefore come at the start of a test, not after
        // the one before.
        launcher_panels_reset();
        launcher_game_panel_reset();
        game_page_config_build(&config_, &defaults_);
    }
    // Passes the address of config_ as it stands now. A test that wants a different host
    // description, such as one without a tool, edits config_ before this call.
    void init() { launcher_model_init(m, nullptr, &config_, nullptr); }
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
};

TEST_F(Panels, AvailabilityFollowsTheModel) {
    SystemProfile profile = kSystemProfileAmiga;
    // One row of the table. The setter is a plain function pointer, so the lambdas below may not
    // capture anything and can change just the two objects they are given.
    struct Case {
        const char *panel;
        void (*set)(RecompLauncherCConfig *, SystemProfile *);
        bool available;
    };
    // Most panels appear once without and once with the setting they depend on, so a check that
    // always gave the same answer would fail on one of the two rows.
    const Case cases[] = {
        {"game", [](RecompLauncherCConfig *, SystemProfile *) {}, true},
        {"identity", [](RecompLauncherCConfig *, SystemProfile *) {}, false},
        {"identity", [](RecompLauncherCConfig *c, SystemProfile *) { c->offers_identity = 1; }, true},
        {"save", [](RecompLauncherCConfig *, SystemProfile *) {}, false},
        {"save", [](RecompLauncherCConfig *, SystemProfile *p) { p->save_kind = 2; }, true},
        {"save", [](RecompLauncherCConfig *, SystemProfile *p) { p->save_kind = 1; }, false},
        {"save",
         [](RecompLauncherCConfig *c, SystemProfile *p) {
             // Kind 1 needs a save file path as well, while kind 2 is enough alone. The row before
             // this one has the same kind without the path and expects the panel to be missing.
             p->save_kind = 1;
             c->sram_path = "game.srm";
         },
         true},
        {"solar", [](RecompLauncherCConfig *, SystemProfile *) {}, false},
        {"solar", [](RecompLauncherCConfig *c, SystemProfile *) { c->offers_solar = 1; }, true},
        {"input", [](RecompLauncherCConfig *, SystemProfile *) {}, false},
        {"input", [](RecompLauncherCConfig *c, SystemProfile *) { c->offers_virtual_stylus = 1; }, true},
        {"system", [](RecompLauncherCConfig *, SystemProfile *) {}, false},
        // The Transfer Pak needs the offer and a port that has one enabled.
        {"tpak", [](RecompLauncherCConfig *c, SystemProfile *) { c->offers_tpak = 1; }, false},
        {"tpak",
         [](RecompLauncherCConfig *c, SystemProfile *) {
             c->offers_tpak = 1;
             // The loop enables port 0 for every case, so the two "tpak" rows differ just in this
             // count. An enabled port beyond the count does not make the panel available.
             c->pak_port_count = 1;
         },
         true},
    };
    for (const Case &c : cases) {
        // Both objects are reused from case to case, so they are rebuilt before the setter runs.
        // Otherwise an offer made by one row would still be there for the next one that expects
        // the panel to be absent.
        game_page_config_build(&config_, &defaults_);
        profile = kSystemProfileAmiga;
        c.set(&config_, &profile);
        init();
        // Set after init(), so that the model reads this case's edited copy and not whatever
        // profile init() left there.
        m->profile = &profile;
        m->settings.tpak_enabled[0] = 1;
        EXPECT_EQ(launcher_panel_available(launcher_panel_find(c.panel), m), c.available) << c.panel;
    }
    EXPECT_FALSE(launcher_panel_available(nullptr, m));
    // The save panel depends on the profile's save kind. With no profile at all the answer must be
    // a plain false, not a read through the null pointer.
    m->profile = nullptr;
    EXPECT_FALSE(launcher_panel_available(launcher_panel_find("save"), m));
}

TEST_F(Panels, FindComposedTakesOnlyListedAvailableRows) {
    init();
    // Mixes the situations to tell apart: rows that are available, a name that is no row, and a
    // row the model does not offer yet. The null at the end is what stops the search.
    const char *const list[] = {"game", "bogus", "identity", "mouse_keyboard", nullptr};
    EXPECT_EQ(find_composed(list, "game", m), launcher_panel_find("game"));
    EXPECT_EQ(find_composed(list, "mouse_keyboard", m), launcher_panel_find("mouse_keyboard"));
    EXPECT_EQ(find_composed(list, "bogus", m), nullptr);       // listed, not a row
    EXPECT_EQ(find_composed(list, "identity", m), nullptr);    // listed, unavailable
    EXPECT_EQ(find_composed(list, "video", m), nullptr);       // a row, not listed
    EXPECT_EQ(find_composed(nullptr, "game", m), nullptr);
    EXPECT_EQ(find_composed(list, nullptr, m), nullptr);
    // The list and the model are the same as before except for this flag, and the answer changes.
    // Availability is therefore worked out on each call, not settled when the model was set up.
    m->host.offers_identity = 1;
    EXPECT_EQ(find_composed(list, "identity", m), launcher_panel_find("identity"));
}

// ----------------------------------------------------------------- dashboard

ImRect rect_of(const ImGuiWindow *w) { return ImRect(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y)); }

TEST_F(Panels, GameDashboardIsOneColumnBelow820AndTwoFrom820) {
    init();
    // 819 and 820 lie on the two sides of the limit. 1280 shows that extra width goes to the right
    // column while the left one stays at 400.
    for (int width : {819, 820, 1280}) {
        UiHeadless ui(float(width), 720);
        auto body = [&] { draw_dashboard(m, ui.theme(), width); };
        // Dear ImGui sizes a window that fits its content from what it measured in the previous
        // frame. Positions are read after three frames, when the layout has settled.
        for (int i = 0; i < 3; ++i) ui.frame_in_window(body);
        ImGuiWindow *host = ImGui::FindWindowByName("##prova");
        ASSERT_NE(host, nullptr);
        ImGuiWindow *game = ui_child("game");
        ImGuiWindow *mk = ui_child("mk");
        ASSERT_NE(game, nullptr) << width;
        ASSERT_NE(mk, nullptr) << width;
        ImGuiWindow *left = ui_child("dash_l");
        ImGuiWindow *right = ui_child("dash_r");
        // The left and right edges of the host window's content area, which is the window less its
        // padding. The horizontal checks below rest on these two values.
        const float content_left = host->Pos.x + host->WindowPadding.x;
        const float content_right = host->Pos.x + host->Size.x - host->WindowPadding.x;
        if (width < 820) {
            // The narrow page creates no column windows at all, rather than empty ones, so the
            // lookups find nothing and the panels sit directly on the page.
            EXPECT_EQ(left, nullptr);
            EXPECT_EQ(right, nullptr);
            EXPECT_FALSE(g_game_fill_h);
            // Both panels span the page, the mouse and keyboard one below.
            EXPECT_FLOAT_EQ(game->Pos.x, content_left);
            EXPECT_FLOAT_EQ(game->Size.x, content_right - content_left);
            EXPECT_FLOAT_EQ(mk->Pos.x, content_left);
            EXPECT_GT(mk->Pos.y, game->Pos.y + game->Size.y);
            continue;
        }
        ASSERT_NE(left, nullptr) << width;
        ASSERT_NE(right, nullptr) << width;
        // A global that drawing the dashboard sets as a side effect. It has to follow the layout
        // both ways: false for the single column above, true here.
        EXPECT_TRUE(g_game_fill_h);
        EXPECT_EQ(game->ParentWindow, left);
        EXPECT_EQ(mk->ParentWindow, right);
        // The left column has a fixed width and the right one takes what is left: the content
        // width less 400 and less the column gap.
        EXPECT_FLOAT_EQ(left->Size.x, 400);
        EXPECT_FLOAT_EQ(left->Pos.x, content_left);
        // "dash_r" beside it after the column gap, to the page's right edge,
        // both columns as tall as the page.
        EXPECT_FLOAT_EQ(right->Pos.x, left->Pos.x + 400 + ui.theme().pad_x) << width;
        EXPECT_FLOAT_EQ(right->Pos.x + right->Size.x, content_right) << width;
        EXPECT_FLOAT_EQ(right->Pos.y, left->Pos.y);
        EXPECT_FLOAT_EQ(left->Size.y, right->Size.y);
        // Compares bottom edges. Since the two columns start at the same height and are equally
        // tall, checking the left one covers both.
        EXPECT_FLOAT_EQ(left->Pos.y + left->Size.y, host->Pos.y + host->Size.y - host->WindowPadding.y);
        // The game panel fills its column's height.
        EXPECT_FLOAT_EQ(game->Size.y, left->Size.y);
    }
}

// Memory cards: side by side when two fit, else the second on a new row
// after a gap-high dummy.
TEST_F(Panels, MemoryCardGridWrapsToANewRow) {
    init();
    // A local copy, so the shared Amiga profile is not changed. The model keeps a pointer to it,
    // so it has to stay in scope while the frames are drawn.
    SystemProfile profile = kSystemProfileAmiga;
    profile.save_kind = 2;
    profile.memcard_slots = 2;
    m->profile = &profile;
    const LauncherPanel *save = launcher_panel_find("save");
    // The loop calls the panel's draw function directly, which skips the availability check a page
    // makes. This confirms that the setup is one in which the panel would be shown.
    ASSERT_TRUE(launcher_panel_available(save, m));
    // Two cards of 300 and a gap need a little over 600, so 900 holds them in one row and 500 does
    // not.
    for (float width : {900.0f, 500.0f}) {
        UiHeadless ui(width, 700);
        for (int i = 0; i < 3; ++i) ui.frame_in_window([&] { save->draw(m, &ui.theme()); });
        ImGuiWindow *a = ui_child("mcc0");
        ImGuiWindow *b = ui_child("mcc1");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const float gap = ui.theme().pad_y;
        EXPECT_FLOAT_EQ(a->Size.x, 300);
        if (width == 900.0f) {
            EXPECT_FLOAT_EQ(b->Pos.x, a->Pos.x + 300 + gap);
            EXPECT_FLOAT_EQ(b->Pos.y, a->Pos.y);
        } else {
            EXPECT_FLOAT_EQ(b->Pos.x, a->Pos.x);
            // The spacing counts twice because the dummy is an item of its own: Dear ImGui adds it
            // once between the first card and the dummy and again between the dummy and the second
            // card.
            EXPECT_FLOAT_EQ(b->Pos.y, a->Pos.y + a->Size.y + gap + 2 * ImGui::GetStyle().ItemSpacing.y);
        }
    }
    // Drawn outside the dashboard's columns, the panel has no column height to fill, and the flag
    // stays off.
    EXPECT_FALSE(g_save_fill_h);
}

// ------------------------------------------------------------------ settings

TEST_F(Panels, SettingsTwoColumnsWhenTheWidestRowFitsHalf) {
    init();
    for (float width : {1000.0f, 700.0f}) {
        UiHeadless ui(width, 720);
        auto body = [&] { draw_settings(m, ui.theme()); };
        for (int i = 0; i < 3; ++i) ui.frame_in_window(body);
        const float gap = ui.theme().pad_x;
        // Has to be read inside the loop, since the style belongs to the Dear ImGui context that
        // is current while this ui exists.
        const float avail = width - 2 * ImGui::GetStyle().WindowPadding.x;
        // Works out the page's rule again from its parts: the width of the longest label, 150, and
        // three gaps. The text is measured after the frames because Dear ImGui has a current font
        // only once a frame has begun.
        const float needed = ImGui::CalcTextSize("Affine background smoothing").x + 150 + 3 * gap;
        const bool two = needed <= (avail - gap) * 0.5f;
        // A guard on the test itself. A new font or a longer label could put both widths on the
        // same side of the rule, and one of the branches below would then never run.
        ASSERT_EQ(two, width == 1000.0f) << "the widths no longer straddle the rule";
        EXPECT_EQ(g_settings_two_col, two);
        ImGuiWindow *l = ui_child("set_l");
        ImGuiWindow *r = ui_child("set_r");
        ASSERT_NE(l, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(ui_child("disp"), nullptr);
        EXPECT_NE(ui_child("audio"), nullptr);
        if (two) {
            // The gap is taken off before halving, so the columns and the gap together fill the
            // width exactly: 970 with a gap of 20 would give 475 + 20 + 475.
            const float half = (avail - gap) * 0.5f;
            EXPECT_FLOAT_EQ(l->Size.x, half);
            EXPECT_FLOAT_EQ(r->Size.x, half);
            EXPECT_FLOAT_EQ(r->Pos.x, l->Pos.x + half + gap);
            EXPECT_FLOAT_EQ(r->Pos.y, l->Pos.y);
            // The game's video card takes its deep layout and grows to fit
            // its rows; so does the audio card, which holds the game's reset
            // tool below its rows.
            ASSERT_TRUE(video_card_grows(m));
            EXPECT_FLOAT_EQ(l->Size.y, ui_child("disp")->Size.y);
            // 240 is the height the audio column keeps when its card does not grow, as the next
            // test shows. Ruling it out here proves that the column really follows its card.
            EXPECT_NE(l->Size.y, 240);
            ASSERT_TRUE(audio_card_grows(m));
            EXPECT_FLOAT_EQ(r->Size.y, ui_child("audio")->Size.y);
        } else {
            // The same two child windows are used in the narrow layout, now at full width and one
            // below the other with a single gap between them.
            EXPECT_FLOAT_EQ(l->Size.x, avail);
            EXPECT_FLOAT_EQ(r->Size.x, avail);
            EXPECT_FLOAT_EQ(r->Pos.x, l->Pos.x);
            EXPECT_FLOAT_EQ(r->Pos.y, l->Pos.y + l->Size.y + gap);
        }
    }
}

// Without a tool in it the audio card of two columns keeps the row height.
TEST_F(Panels, AudioCardWithoutAToolKeepsTheRowHeight) {
    // Must come before init(), which passes the host description to the model. The tool is what
    // makes the audio card grow, so without it the fixed height applies.
    config_.tool = nullptr;
    init();
    EXPECT_FALSE(audio_card_grows(m));
    UiHeadless ui(1000, 720);
    auto body = [&] { draw_settings(m, ui.theme()); };
    for (int i = 0; i < 3; ++i) ui.frame_in_window(body);
    // The fixed height belongs to the layout with two columns, so the check further down would
    // mean little if the page had fallen back to one.
    ASSERT_TRUE(g_settings_two_col);
    ImGuiWindow *r = ui_child("set_r");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->Size.y, 240);
}

TEST_F(Panels, SettingsWithoutAudioStackCardsInPlace) {
    // Without these two offers the input and solar cards would be unavailable and the page would
    // leave them out, although the list names them.
    config_.offers_virtual_stylus = 1;
    config_.offers_solar = 1;
    init();
    SystemProfile profile = kSystemProfileAmiga;
    // The list has no "audio", which is the point of the test. The model reaches this array
    // through the profile, so both must outlive the frames.
    const char *const list[] = {"video", "input", "", "solar", "hotkeys", nullptr};
    profile.settings_panels = list;
    m->profile = &profile;
    UiHeadless ui(1000, 900);
    auto body = [&] { draw_settings(m, ui.theme()); };
    for (int i = 0; i < 3; ++i) ui.frame_in_window(body);
    ImGuiWindow *input = ui_child("input");
    ImGuiWindow *solar = ui_child("solar");
    ImGuiWindow *hotkeys = ui_child("hotkeys");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(solar, nullptr);
    ASSERT_NE(hotkeys, nullptr);
    // No right column appears, nor a stacked child belonging to one. The cards go into the page
    // itself, in the order of the list.
    EXPECT_EQ(ui_child("set_r"), nullptr);
    EXPECT_EQ(ui_child("set_r_input"), nullptr);
    EXPECT_FLOAT_EQ(solar->Pos.x, input->Pos.x);
    EXPECT_GE(solar->Pos.y, input->Pos.y + input->Size.y);
    // Hotkeys is not stacked outside the PlayStation profile: it comes last.
    EXPECT_GE(hotkeys->Pos.y, solar->Pos.y + solar->Size.y);
}

// ----------------------------------------------------------- mouse and keyboard

TEST_F(Panels, HostDescribedMousePanelShowsTheHostTexts) {
    init();
    // Created before the first frame so that it catches the texts the panel looks up while
    // drawing. asked() tells whether a text was looked up, shown() what was displayed for it.
    UiTextLog log;
    UiHeadless ui(900, 700);
    const LauncherPanel *mk = launcher_panel_find("mouse_keyboard");
    ui.frame_in_window([&] { mk->draw(m, &ui.theme()); });
    EXPECT_TRUE(log.asked("MOUSE & KEYBOARD"));
    EXPECT_TRUE(log.asked(config_.controls_help));
    EXPECT_TRUE(log.asked(config_.status_line));
    // No option rows: no language block.
    EXPECT_FALSE(log.asked("LOCALIZATION"));
    EXPECT_FALSE(log.asked("Mouse sensitivity"));

    // In Italian the host's own table answers for its texts.
    launcher_i18n_set_host_table(config_.translation_language, config_.translation_table);
    launcher_i18n_set_language("it");
    // Drops the lookups of the earlier frame, so the answers below can come only from the Italian
    // one.
    log.clear();
    ui.frame_in_window([&] { mk->draw(m, &ui.theme()); });
    // rfind with position 0 is a test for a prefix: it looks at the very start alone and gives 0
    // on a match and npos otherwise.
    EXPECT_EQ(log.shown(config_.controls_help).rfind("I tasti sinistro e destro", 0), 0u)
        << log.shown(config_.controls_help);
    EXPECT_EQ(log.shown("MOUSE & KEYBOARD"), "MOUSE E TASTIERA");
}

TEST_F(Panels, MouseSensitivityStepsByQuartersWithinLimits) {
    // Switches from the host's description to the launcher's own mouse panel, the one with the
    // sensitivity and capture controls. It has to be set before init().
    config_.host_mouse_panel = 0;
    init();
    UiTextLog log;
    UiHeadless ui(600, 500);
    const LauncherPanel *mk = launcher_panel_find("mouse_keyboard");
    auto body = [&] { mk->draw(m, &ui.theme()); };
    // A reference into the model, so the checks below see what the panel writes without reading
    // the setting again.
    int &value = m->settings.host_mouse_sensitivity;

    value = 0;
    // Drawing is enough to correct the stored value; no click has happened yet.
    ui.frame_in_window(body);
    EXPECT_EQ(value, 100); // a stored 0 reads as 100
    EXPECT_TRUE(log.asked(ui_text("Left and right buttons are the Amiga mouse buttons. Click in the "
                                  "game window to capture the pointer; the middle button or F12 "
                                  "releases it. Unbound keys go straight to the Amiga keyboard; a "
                                  "gamepad's left stick moves the pointer.")));
    ImGuiWindow *w = ui_child("mk");
    ASSERT_NE(w, nullptr);
    // Rebuilds the ID as Dear ImGui does, each level seeding the next: the child window, then
    // "msens", then the button's label. If the panel changes its nesting, this must change too or
    // the buttons are not found.
    const ImGuiID msens = ImHashStr("msens", 0, w->ID);
    const ImRect area = rect_of(w);
    ImVec2 minus, plus;
    ASSERT_TRUE(ui_find_item(ui, body, ImHashStr("-", 0, msens), area, 6, &minus));
    ASSERT_TRUE(ui_find_item(ui, body, ImHashStr("+", 0, msens), area, 6, &plus));
    // Starts from the 100 left by the first frame. Three clicks go down by 25 each, and the fourth
    // stays at 25, the lower limit.
    for (int expected : {75, 50, 25, 25}) {
        ui_click(ui, body, minus);
        EXPECT_EQ(value, expected);
    }
    // One step below the upper limit: the first click gives 375 + 25 = 400 and the second has to
    // leave it there.
    value = 375;
    ui_click(ui, body, plus);
    EXPECT_EQ(value, 400);
    ui_click(ui, body, plus);
    EXPECT_EQ(value, 400);

    // The capture switch is stored as 0 or 1 whatever it held.
    m->settings.capture_mouse = 5;
    ImVec2 check;
    ASSERT_TRUE(ui_find_item(ui, body, ui_item_id(w, "##mcap"), area, 4, &check));
    ui_click(ui, body, check);
    // The stored 5 counted as on, so the first click switches it off. The second gives 1 and does
    // not bring the 5 back.
    EXPECT_EQ(m->settings.capture_mouse, 0);
    ui_click(ui, body, check);
    EXPECT_EQ(m->settings.capture_mouse, 1);

    // The profile lists the controller page, so the panel leads there.
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
    // The button changes no page by itself. It sets the view and the player in the model, and
    // those are what the checks read.
    ASSERT_TRUE(ui_click_item(ui, body, "mk", "Keys and gamepad..."));
    EXPECT_EQ(m->view, LAUNCHER_VIEW_CONTROLLER);
    EXPECT_EQ(m->config_player, 0);
}

} // namespace
