// The front-end's frame loop helpers, page router and footer: the asset
// paths and mouse scaling of the loop, the header's buttons and Back
// targets, and the footer drawn in windowless Dear ImGui frames over the
// game's own host description (PLAY, RESUME, QUIT GAME, the skip and
// restore confirmations, the texts as ui_text is asked for them).
#include <gtest/gtest.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kilnkit_hash.h"
#include "launcher_i18n.h"
#include "launcher_model.h"
#include "launcher_netplay_pages.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// ---- Asset paths --------------------------------------------------------

TEST(FrontendPaths, AbsoluteNormalisedAndAssetPaths) {
    struct Case {
        const char *path;
        bool absolute;
    };
    const Case cases[] = {
        {"", false},         {"/", true},         {"\\share", true}, {"C:", false},
        {"C:/x", true},      {"z:\\games", true}, {"1:/x", false},   {"C:x", false},
        {"assets/a", false}, {"@:/x", false},     {"ab", false},     {"[:/x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << '"' << c.path << '"';

    EXPECT_EQ(normalized_path(nullptr), "");
    EXPECT_EQ(normalized_path("a\\b\\\\c/d"), "a/b//c/d");

    char *raw = SDL_GetBasePath();
    ASSERT_NE(raw, nullptr);
    std::string base = normalized_path(raw);
    SDL_free(raw);
    ASSERT_FALSE(base.empty());
    if (base.back() != '/') base += '/';
    EXPECT_EQ(asset("assets/img/pad.tga"), base + "assets/img/pad.tga");
    EXPECT_EQ(asset("assets\\fonts\\x.ttf"), base + "assets/fonts/x.ttf");
    EXPECT_EQ(asset(""), base); // the executable's folder itself
    EXPECT_EQ(asset("/srv/boxart.tga"), "/srv/boxart.tga");
    EXPECT_EQ(asset("D:\\art\\box.tga"), "D:/art/box.tga");
}

// ---- Mouse scaling -------------------------------------------------------

TEST(FrontendMouse, MotionAndButtonsScaledWheelNever) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 301;
    motion.motion.y = 99;
    motion.motion.xrel = -5;
    motion.motion.yrel = 3;
    SDL_Event copy = motion;
    scale_mouse_event(copy, 2.0f);
    EXPECT_EQ(copy.motion.x, 150);
    EXPECT_EQ(copy.motion.y, 49);
    EXPECT_EQ(copy.motion.xrel, -2); // truncated toward zero
    EXPECT_EQ(copy.motion.yrel, 1);

    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event b{};
        b.type = type;
        b.button.x = 90;
        b.button.y = 45;
        b.button.button = SDL_BUTTON_LEFT;
        scale_mouse_event(b, 1.5f);
        EXPECT_EQ(b.button.x, 60);
        EXPECT_EQ(b.button.y, 30);
        EXPECT_EQ(b.button.button, SDL_BUTTON_LEFT);
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 4;
    wheel.wheel.y = -6;
    SDL_Event w2 = wheel;
    scale_mouse_event(w2, 2.0f);
    EXPECT_EQ(memcmp(&w2, &wheel, sizeof wheel), 0);

    // A ratio of exactly 1 changes nothing at all.
    copy = motion;
    scale_mouse_event(copy, 1.0f);
    EXPECT_EQ(memcmp(&copy, &motion, sizeof motion), 0);

    int v = -7;
    div_coord(v, 2.0f);
    EXPECT_EQ(v, -3);
    v = 10;
    div_coord(v, 0.5f);
    EXPECT_EQ(v, 20);
}

TEST(FrontendMouse, GlobalMouseOnlyForKnownDrivers) {
    EXPECT_FALSE(sdl_has_global_mouse()); // no video driver at all
    // SDL offers its dummy driver only when asked for it by name.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    EXPECT_FALSE(sdl_has_global_mouse());
    SDL_VideoQuit();
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_STREQ(launcher_backend_name(), "Dear ImGui");
}

TEST(FrontendStatics, ResetPutsTheLoopsStaticsBack) {
    const LauncherTheme theme = launcher_theme_default();
    g_th = &theme;
    s_pad_nav_armed = true;
    g_pad_count = 3;
    g_pads[2].instance_id = 9;
    g_brand = LauncherTexture{5, 10, 10};
    g_cart[4] = LauncherTexture{6, 1, 1};
    g_memcard = LauncherTexture{7, 1, 1};
    g_lobby_settings_synced = true;
    g_emoji_atlas_dirty = true;
    launcher_frontend_reset();
    EXPECT_EQ(g_th, nullptr);
    EXPECT_FALSE(s_pad_nav_armed);
    EXPECT_EQ(g_pad_count, 0);
    EXPECT_EQ(g_pads[2].instance_id, 0);
    EXPECT_EQ(g_brand.id, 0u);
    EXPECT_EQ(g_cart[4].id, 0u);
    EXPECT_EQ(g_memcard.id, 0u);
    EXPECT_FALSE(g_lobby_settings_synced);
    EXPECT_FALSE(g_emoji_atlas_dirty);
    EXPECT_FALSE(launcher_job_polled_this_frame());
    EXPECT_FALSE(launch_commit_pending()); // no loop runs
}

// ---- Router --------------------------------------------------------------

int dummy_manual(const char *, const ManualSection **) {
    return 0;
}

TEST(FrontendRouter, DashboardButtonsInOrderAndWidth) {
    auto model = std::make_unique<LauncherModel>();
    LauncherModel *m = model.get();
    const RecompLauncherCModProvider *some_provider =
        reinterpret_cast<const RecompLauncherCModProvider *>(m); // never called here
    struct Case {
        const char *name;
        bool mods, assist, manual;
        const char *about;
        std::vector<std::string> labels;
        std::vector<int> views;
    };
    const Case cases[] = {
        {"nothing offered", false, false, false, nullptr, {"Settings"}, {1}},
        {"empty about text", false, false, false, "", {"Settings"}, {1}},
        {"the game's page",
         false,
         false,
         true,
         "Credits text",
         {"Settings", "Manual", "Credits"},
         {1, 10, 6}},
        {"everything",
         true,
         true,
         true,
         "x",
         {"Settings", "Mods", "Assist Tools", "Manual", "Credits"},
         {1, 4, 5, 10, 6}},
        {"mods and assist",
         true,
         true,
         false,
         nullptr,
         {"Settings", "Mods", "Assist Tools"},
         {1, 4, 5}},
    };
    for (const Case &c : cases) {
        *m = LauncherModel{};
        m->mod_provider = c.mods ? some_provider : nullptr;
        m->host.offers_assist = c.assist;
        m->host.manual = c.manual ? dummy_manual : nullptr;
        m->host.about_text = c.about;
        RouterButton row[kRouterMaxButtons];
        const int n = router_dashboard_buttons(m, row);
        ASSERT_EQ(n, static_cast<int>(c.labels.size())) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(row[i].label, c.labels[i]) << c.name;
            EXPECT_EQ(row[i].view, c.views[i]) << c.name;
        }
    }
    const float widths[] = {110.0f, 152.5f, 110.0f, 110.0f, 110.0f};
    EXPECT_FLOAT_EQ(router_row_width(widths, 0), 0.0f);
    EXPECT_FLOAT_EQ(router_row_width(widths, 1), 110.0f);
    EXPECT_FLOAT_EQ(router_row_width(widths, 3), 110.0f + 152.5f + 110.0f + 2 * 6.0f);
    EXPECT_FLOAT_EQ(router_row_width(widths, 5), 4 * 110.0f + 152.5f + 4 * 6.0f);
}

TEST(FrontendRouter, BackTargetsAndBodyFloor) {
    const int expected[] = {-1, 0, 0, 8, 0, 0, 0, -1, 0, 8, 0};
    for (int view = 0; view <= 10; ++view)
        EXPECT_EQ(router_back_target(view), expected[view]) << "view " << view;
    EXPECT_FLOAT_EQ(router_body_height(600.0f), 600.0f - 92.0f);
    EXPECT_FLOAT_EQ(router_body_height(92.0f + 80.0f), 80.0f);
    EXPECT_FLOAT_EQ(router_body_height(100.0f), 80.0f);
    EXPECT_FLOAT_EQ(router_body_height(-20.0f), 80.0f);
}

// ---- Footer in windowless frames ----------------------------------------

std::vector<std::pair<std::string, std::string>> g_seen;
void record(const char *english, const char *shown) {
    g_seen.emplace_back(english ? english : "", shown ? shown : "");
}

class Footer : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_frontend_reset();
        game_page_config_build(&config_, &defaults_);
        g_seen.clear();
        ui_text_set_recorder(record);
    }
    void TearDown() override {
        ui_text_set_recorder(nullptr);
        launcher_frontend_reset();
        ModelFolder::TearDown();
    }
    void init(const char *game) { launcher_model_init(m, nullptr, &config_, game); }
    // A file whose CRC-32 is the archive's, so the package counts as verified.
    void write_verified(const char *name) {
        std::vector<uint8_t> data(4096);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7 + 3);
        write_file(name, crc_forge(data, kGamePageArchiveCrc));
    }

    // One frame of the footer (and the two modals, as the router orders
    // them) at the bottom of the window; the footer's origin and width are
    // kept for the geometry of the clicks.
    void frame(UiHeadless &ui) { ui.frame_in_window(body(ui)); }
    std::function<void()> body(UiHeadless &ui) {
        return [this, &ui] {
            ImGui::SetCursorPosY(ImGui::GetWindowHeight() - 92.0f - 8.0f);
            origin_ = ImGui::GetCursorScreenPos();
            width_ = ImGui::GetContentRegionAvail().x;
            draw_footer(m, ui.theme(), 92.0f);
            draw_skip_modal(m);
            draw_restore_defaults_modal(m);
        };
    }
    // The footer's 46-high row, centred under its rule.
    float row_top() const { return origin_.y + 1.5f + ((92.0f - 1.5f) - 46.0f) * 0.5f; }
    ImVec2 play_centre() const { return ImVec2(origin_.x + width_ - 105.0f, row_top() + 23.0f); }
    ImVec2 side_centre() const {
        return ImVec2(origin_.x + width_ - 210.0f - 12.0f - 85.0f, row_top() + 23.0f);
    }
    ImVec2 left_centre() const { return ImVec2(origin_.x + 10.0f, row_top() + 23.0f); }
    void hover(UiHeadless &ui, ImVec2 at) {
        ImGuiIO &io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = false;
        frame(ui);
    }
    // A frame over the point, then the click.
    void click(UiHeadless &ui, ImVec2 at) {
        hover(ui, at);
        ui_click(ui, body(ui), at);
    }
    // The modal's last button is its right-hand one; the other sits a
    // spacing and its own width to the left.
    ImVec2 modal_button(const char *title, bool right, float left_width) {
        ImGuiWindow *w = ImGui::FindWindowByName(title);
        EXPECT_NE(w, nullptr) << title;
        if (!w) return ImVec2(-1000, -1000);
        const ImVec2 end = w->DC.CursorPosPrevLine;
        const float mid_y = end.y + ImGui::GetFrameHeight() * 0.5f;
        if (right) return ImVec2(end.x - 20.0f, mid_y);
        return ImVec2(end.x - last_width_ - ImGui::GetStyle().ItemSpacing.x - left_width * 0.5f,
                      mid_y);
    }
    bool popup_open(const char *title) {
        ImGuiWindow *w = ImGui::FindWindowByName(title);
        return w && w->Active;
    }
    bool shown(const std::string &english, std::string *as = nullptr) const {
        for (const auto &p : g_seen)
            if (p.first == english) {
                if (as) *as = p.second;
                return true;
            }
        return false;
    }

    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
    ImVec2 origin_{};
    float width_ = 0;
    float last_width_ = 0;
};

TEST_F(Footer, PlayNeedsAVerifiedPackageAndThenPlays) {
    write_file("other.lha", std::vector<uint8_t>(3000, 1));
    write_verified("good.lha");
    UiHeadless ui(1024, 700);
    struct Case {
        const char *game;
        bool plays;
    };
    for (const Case c : {Case{nullptr, false}, Case{"other.lha", false}, Case{"good.lha", true}}) {
        init(c.game);
        frame(ui);
        click(ui, play_centre());
        EXPECT_EQ(m->exit_request, c.plays ? LAUNCHER_ACTION_PLAY : LAUNCHER_ACTION_NONE)
            << (c.game ? c.game : "(none)");
        // No provider: the action is set at once and the mods message stays
        // empty.
        EXPECT_STREQ(m->mods_message, "");
    }
    EXPECT_TRUE(shown("PLAY"));
    EXPECT_FALSE(shown("RESUME"));
    EXPECT_FALSE(shown("QUIT GAME"));
    EXPECT_FALSE(shown("NETPLAY")); // the game offers no online play
}

TEST_F(Footer, DisabledPlayExplainsItselfAndMayOpenTheWizard) {
    init(nullptr);
    UiHeadless ui(1024, 700);
    frame(ui);
    hover(ui, play_centre());
    hover(ui, play_centre());
    ImGuiWindow *tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Active);
    // Away from PLAY the tooltip goes.
    hover(ui, ImVec2(5, 5));
    EXPECT_FALSE(tip->Active);

    // A host that offers the setup wizard opens it from a click on the
    // disabled PLAY; the game's description offers none.
    click(ui, play_centre());
    EXPECT_FALSE(m->setup_open);
    m->host.setup_wizard = 1;
    click(ui, play_centre());
    EXPECT_TRUE(m->setup_open);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
}

TEST_F(Footer, DisabledPlayTooltipChoice) {
    char buf[160];
    init(nullptr);
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf), "Select a valid Package first");
    write_file("empty.lha", {});
    init("empty.lha"); // selected, but no size
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf), "Select a valid Package first");
    write_verified("good.lha");
    init("good.lha");
    m->job_running = true;
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf),
                 "Wait for the current setup job to finish");
    m->job_running = false;
    // A console that needs a BIOS: its noun first when the host names it.
    m->host.needs_bios = 1;
    m->bios_usable = false;
    m->host.bios_name = "Kickstart";
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf), "Select the Kickstart first");
    m->host.bios_name = nullptr;
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf),
                 "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
    m->host.needs_bios = 0;
    m->host.media_noun = nullptr;
    m->rom_selected = false;
    EXPECT_STREQ(play_disabled_tooltip(m, buf, sizeof buf), "Select a valid ROM first");
}

// What one call to action put into the window's draw list: whether any
// vertex lies outside its own rectangle (the glow and the focus ring do),
// whether the focus ring's colour is there, and the strongest alpha drawn.
struct CtaInk {
    bool outside = false;
    bool ring = false;
    int max_alpha = 0;
};

CtaInk draw_cta(UiHeadless &ui, bool enabled, bool focus) {
    CtaInk ink;
    const ImVec2 size(210, 46);
    auto body = [&] {
        ImGui::SetCursorScreenPos(ImVec2(100, 100));
        if (focus) ImGui::SetKeyboardFocusHere();
        ImDrawList *dl = ImGui::GetWindowDrawList();
        const int first = dl->VtxBuffer.Size;
        neon_cta("##cta", "PLAY", size, enabled, true);
        ink = CtaInk{};
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            const ImDrawVert &v = dl->VtxBuffer[i];
            // Anti-aliased edges reach about a pixel out; the glow's first
            // ring starts 2 out and the focus ring 2 out as well.
            if (v.pos.x < 98.5f || v.pos.y < 98.5f || v.pos.x > 101.5f + size.x ||
                v.pos.y > 101.5f + size.y)
                ink.outside = true;
            if ((v.col & 0x00FFFFFFu) == (imcol(ui.theme().info, 1.0f) & 0x00FFFFFFu))
                ink.ring = true;
            ink.max_alpha = std::max(ink.max_alpha, int(v.col >> IM_COL32_A_SHIFT));
        }
    };
    // Focus takes a frame to land; the last frame is the one inspected.
    for (int i = 0; i < 3; ++i)
        ui.frame_in_window(body);
    return ink;
}

// A disabled call to action must not look pressable: no glow, no focus
// ring, its fill and text at half strength.
TEST_F(Footer, DisabledCallToActionDropsGlowRingAndHalfItsInk) {
    UiHeadless ui(1024, 700);
    const CtaInk on = draw_cta(ui, true, true);
    EXPECT_TRUE(on.outside);
    EXPECT_TRUE(on.ring);
    EXPECT_EQ(on.max_alpha, 255);
    const CtaInk off = draw_cta(ui, false, true);
    EXPECT_FALSE(off.outside);
    EXPECT_FALSE(off.ring);
    EXPECT_GT(off.max_alpha, 0);
    EXPECT_LE(off.max_alpha, 128);
}

TEST_F(Footer, InGameOffersResumeAndQuitGame) {
    write_verified("good.lha");
    config_.in_game = 1;
    UiHeadless ui(1024, 700);
    init("good.lha");
    frame(ui);
    EXPECT_TRUE(shown("RESUME"));
    EXPECT_TRUE(shown("QUIT GAME"));
    EXPECT_FALSE(shown("PLAY"));
    EXPECT_FALSE(shown("NETPLAY"));
    click(ui, side_centre());
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_QUIT);
    init("good.lha");
    frame(ui);
    click(ui, play_centre());
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
}

TEST_F(Footer, SkipAsksFirstAndTurnsOffAtOnce) {
    init(nullptr);
    UiHeadless ui(1024, 700);
    frame(ui);
    const char *title = "Skip the launcher on boot?";
    click(ui, left_centre());
    EXPECT_TRUE(m->skip_confirm_open);
    EXPECT_EQ(m->settings.skip_launcher, 0); // only the modal turns it on
    frame(ui);
    ASSERT_TRUE(popup_open(title));

    // Cancel leaves the switch off.
    last_width_ = 140.0f;
    click(ui, modal_button(title, false, 120.0f));
    EXPECT_FALSE(m->skip_confirm_open);
    EXPECT_EQ(m->settings.skip_launcher, 0);
    frame(ui);
    EXPECT_FALSE(popup_open(title));

    click(ui, left_centre());
    ASSERT_TRUE(m->skip_confirm_open);
    frame(ui);
    frame(ui);
    click(ui, modal_button(title, true, 0));
    EXPECT_EQ(m->settings.skip_launcher, 1);
    EXPECT_FALSE(m->skip_confirm_open);
    frame(ui);
    EXPECT_FALSE(popup_open(title));

    // Turning it off needs no question.
    click(ui, left_centre());
    EXPECT_EQ(m->settings.skip_launcher, 0);
    EXPECT_FALSE(m->skip_confirm_open);
}

TEST_F(Footer, SkipTextNamesTheGamesOwnSwitch) {
    init(nullptr);
    EXPECT_STREQ(skip_modal_text(m),
                 "The launcher will no longer appear - the game boots straight in. Run with "
                 "\"--launcher\" or set \"salta_launcher=0\" in impostazioni.ini to bring it "
                 "back.");
    // The console that keeps its settings in config.ini keeps its sentence.
    RecompLauncherCConfig snes{};
    launcher_profile_apply("snes", &snes);
    ASSERT_STREQ(snes.console_name, "SUPER NINTENDO");
    launcher_model_init(m, nullptr, &snes, nullptr);
    EXPECT_STREQ(skip_modal_text(m),
                 "The launcher will no longer appear - the game boots straight in. Run with "
                 "\"--launcher\" or set \"SkipLauncher = 0\" in config.ini to bring it back.");
}

TEST_F(Footer, RestoreDefaultsFlow) {
    init(nullptr);
    UiHeadless ui(1024, 700);
    const char *title = "Restore default settings?";
    launcher_model_set_view(m, LAUNCHER_VIEW_SETTINGS);
    ASSERT_TRUE(launcher_model_can_restore_defaults(m));
    m->settings.volume = 5;
    frame(ui);
    EXPECT_TRUE(shown("Restore Defaults"));
    EXPECT_FALSE(shown("Skip launcher on boot"));

    click(ui, left_centre());
    ASSERT_TRUE(m->restore_defaults_confirm_open);
    frame(ui);
    ASSERT_TRUE(popup_open(title));
    last_width_ = 150.0f;
    click(ui, modal_button(title, false, 120.0f)); // Cancel
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    EXPECT_EQ(m->settings.volume, 5);

    click(ui, left_centre());
    ASSERT_TRUE(m->restore_defaults_confirm_open);
    frame(ui);
    frame(ui);
    click(ui, modal_button(title, true, 0));
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    EXPECT_EQ(m->settings.volume, defaults_.volume);
    EXPECT_EQ(m->settings.volume, 80); // the game's default

    // Without host defaults the button is not there to press.
    config_.defaults = nullptr;
    init(nullptr);
    launcher_model_set_view(m, LAUNCHER_VIEW_SETTINGS);
    g_seen.clear();
    frame(ui);
    click(ui, left_centre());
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    EXPECT_FALSE(shown("Restore Defaults"));
}

TEST_F(Footer, ItalianTextsThroughUiText) {
    config_.in_game = 0;
    init(nullptr);
    m->settings.ui_language = 5; // "it"
    launcher_model_apply_ui_language(m);
    ASSERT_STREQ(launcher_i18n_language(), "it");
    UiHeadless ui(1024, 700);
    frame(ui);
    std::string as;
    ASSERT_TRUE(shown("PLAY", &as));
    EXPECT_EQ(as, "GIOCA");
    ASSERT_TRUE(shown("Skip launcher on boot", &as));
    EXPECT_EQ(as, "Salta launcher all'avvio");
    click(ui, left_centre());
    frame(ui);
    ASSERT_TRUE(shown(skip_modal_text(m), &as));
    EXPECT_EQ(as, "Il launcher non apparira' piu' - il gioco parte direttamente. Avvialo con "
                  "\"--launcher\" o metti \"salta_launcher=0\" in impostazioni.ini per farlo "
                  "tornare.");

    config_.in_game = 1;
    init(nullptr);
    m->settings.ui_language = 5;
    launcher_model_apply_ui_language(m);
    g_seen.clear();
    frame(ui);
    ASSERT_TRUE(shown("RESUME", &as));
    EXPECT_EQ(as, "RIPRENDI");
    ASSERT_TRUE(shown("QUIT GAME", &as));
    EXPECT_EQ(as, "ESCI DAL GIOCO");
}

// ---- Router in windowless frames ----------------------------------------

// The router's host window stays behind every other window, so these
// frames draw it alone (no test window over it).
class RouterFrames : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_frontend_reset();
        game_page_config_build(&config_, &defaults_);
    }
    void TearDown() override {
        launcher_frontend_reset();
        ModelFolder::TearDown();
    }
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
};

TEST_F(RouterFrames, HeaderButtonsSitAtTheRightAndBackComesHome) {
    launcher_model_init(m, nullptr, &config_, nullptr);
    ASSERT_TRUE(m->host.offers_assist); // the Amiga preset offers the assist tools
    UiHeadless ui(1024, 700);
    auto body = [&] { draw_ui(m, ui.theme(), 1024, 700); };
    ui.frame(body);
    ImGuiWindow *host = ImGui::FindWindowByName("##launcher");
    ASSERT_NE(host, nullptr);
    const float right = host->ContentRegionRect.Max.x;
    const float top = host->ContentRegionRect.Min.y + 6.0f;
    // The game's host gives a manual and an about text: "Settings",
    // "Assist Tools", "Manual", "Credits", 110 wide, 6 apart, ending at the
    // right content edge; no "Mods" without a mod provider.
    ImVec2 at;
    EXPECT_TRUE(ui_find_item(ui, body, ui_item_id(host, "Credits"),
                             ImRect(right - 110, top, right, top + 34), 6, &at, UiFrame::bare));
    EXPECT_TRUE(ui_find_item(ui, body, ui_item_id(host, "Manual"),
                             ImRect(right - 226, top, right - 116, top + 34), 6, &at,
                             UiFrame::bare));
    EXPECT_TRUE(ui_find_item(ui, body, ui_item_id(host, "Assist Tools"),
                             ImRect(right - 342, top, right - 232, top + 34), 6, &at,
                             UiFrame::bare));
    ImVec2 none;
    EXPECT_FALSE(ui_find_item(ui, body, ui_item_id(host, "Mods"),
                              ImRect(right - 600, top, right, top + 34), 6, &none, UiFrame::bare));
    ASSERT_TRUE(ui_find_item(ui, body, ui_item_id(host, "Settings"),
                             ImRect(right - 458, top, right - 348, top + 34), 6, &at,
                             UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    ASSERT_EQ(m->view, LAUNCHER_VIEW_SETTINGS);
    ui.frame(body);
    EXPECT_TRUE(ui_find_item(ui, body, ui_item_id(host, "< Back"),
                             ImRect(right - 110, top, right, top + 34), 6, &at, UiFrame::bare));
    ui_click(ui, body, at, UiFrame::bare);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
}

TEST_F(RouterFrames, BodyKeepsItsFloorInATinyWindow) {
    launcher_model_init(m, nullptr, &config_, nullptr);
    for (float h : {700.0f, 150.0f}) {
        UiHeadless ui(1024, h);
        ui.frame([&] { draw_ui(m, ui.theme(), 1024, int(h)); });
        ui.frame([&] { draw_ui(m, ui.theme(), 1024, int(h)); });
        ImGuiWindow *b = ui_child("body");
        ASSERT_NE(b, nullptr) << h;
        if (h > 600)
            EXPECT_GT(b->Size.y, 300.0f);
        else
            EXPECT_FLOAT_EQ(b->Size.y, 80.0f);
    }
}

} // namespace
