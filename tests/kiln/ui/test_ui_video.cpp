// The video card in windowless frames: which rows each host gets and in
// what order, the gates that hide them, and what a click on each control
// does to the settings block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launcher_profile.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/platform/zenity_fake.h"
#include "tests/kiln/ui/ui_rows.h"

namespace {

// Every row label either layout can show.
const std::vector<std::string> kRowLabels = {"Graphics preset",
                                             "Window size",
                                             "Window scale",
                                             "Integer scaling",
                                             "Renderer",
                                             "Internal resolution",
                                             "Supersampling",
                                             "Dynamic resolution",
                                             "Lowest resolution",
                                             "Render thread",
                                             "Present thread",
                                             "Smooth motion",
                                             "Fullscreen",
                                             "Screen layout",
                                             "Aspect ratio",
                                             "Scaling filter",
                                             "Texture filtering",
                                             "Linear filtering",
                                             "Frame blending",
                                             "Antialiasing",
                                             "FMV filtering",
                                             "Affine background smoothing",
                                             "Shader",
                                             "Perspective textures",
                                             "Screen model",
                                             "Scanlines",
                                             "Scanline strength",
                                             "Frame interpolation",
                                             "Presentation target",
                                             "VSync",
                                             "Skip FMVs",
                                             "Rewind",
                                             "Rewind buffer",
                                             "Rewind interval",
                                             "Run-ahead",
                                             "HD textures",
                                             "HD texture pack"};

// The position of a name is the renderer number the settings store, so 0 is Software and 1 is
// OpenGL. The config keeps only pointers to these tables, which is why they live at namespace
// scope and outlast each test body.
const char *const kRendererNames[] = {"Software", "OpenGL"};
const char *const kInternalLabels[] = {"Native", "2x", "4x"};
// Runs parallel to kInternalLabels. The settings hold the value and not the position: picking item
// 2, "4x", stores 4. Both tables must stay the same length, since internal_res_count covers the
// two of them.
const int32_t kInternalValues[] = {1, 2, 4};
const char *const kLayouts[] = {"Single", "Stacked"};
// Four names make the aspect row a drop-down list, while the three names below make it a button
// that cycles. The two tables exist to reach both forms.
const char *const kFourAspects[] = {"4:3", "16:9", "21:9", "32:9"};
const char *const kThreeAspects[] = {"4:3", "16:9", "Stretch"};
const char *const kFilters[] = {"Nearest", "Bilinear", "xBRZ"};

// Ignores the preset number it is given and writes 4, which differs from the 2 that every_deep_row
// stores, so a test can tell from antialiasing alone that the callback ran.
void apply_high(int, RecompLauncherCSettings *s) {
    s->antialiasing = 4;
}
// Preset numbers count from 1, so 3 is High, the third of Low, Medium, High and Ultra. It agrees
// with the quality_detected value set in every_deep_row.
int detect_high() {
    return 3;
}

// Fixture for tests that fill config_ and settings_ first, call start(), and from then on read and
// change the running model through m. Text drawn by a frame lands in log_ with its position, so a
// test draws before it looks for rows or aims a click.
class VideoCard : public CardTest {
  protected:
    // A console that offers every row of the deep layout, each gate open.
    void every_deep_row() {
        // The profile is applied first so that the assignments below have the last word. Rows with
        // no assignment here depend on the profile: offers_window_size, for one, comes from "psx".
        launcher_profile_apply("psx", &config_);
        RecompLauncherCConfig &c = config_;
        c.offers_integer_scale = 1;
        c.renderer_names = kRendererNames;
        c.renderer_count = 2;
        c.internal_res_labels = kInternalLabels;
        c.internal_res_values = kInternalValues;
        c.internal_res_count = 3;
        c.offers_dynamic_res = 1;
        c.layout_names = kLayouts;
        c.layout_count = 2;
        c.aspect_names = kFourAspects;
        c.aspect_count = 4;
        c.filter_names = kFilters;
        c.filter_count = 3;
        c.offers_frame_blend = 1;
        c.offers_affine_filter = 1;
        c.offers_shader = 1;
        c.offers_perspective = 1;
        c.offers_frame_interp = 1;
        c.offers_skip_fmv = 1;
        c.offers_run_ahead = 1;
        c.offers_hdpack = 1;
        // Four low bits, matching the four presets in the list. The preset row also needs its
        // callbacks: clearing quality_apply alone hides it.
        c.quality_mask = 0xF;
        c.quality_apply = apply_high;
        c.quality_detect = detect_high;
        c.quality_detected = 3;
        RecompLauncherCSettings &s = settings_;
        // The settings from here on open the gates that depend on stored values. A renderer other
        // than 0 and an internal resolution above 1 reveal "Dynamic resolution", which in turn
        // must be on for "Lowest resolution" to appear. Likewise scanlines reveals the strength
        // slider and frame_interp the presentation target.
        s.renderer = 1;
        s.internal_resolution = 2;
        s.dynamic_resolution = 1;
        s.scanlines = 1;
        s.frame_interp = 1;
        // Unlike the gates above, this one hides nothing: with rewind off the buffer and interval
        // rows are still drawn but ignore clicks.
        s.rewind_enabled = 1;
        // Any nonzero value keeps the "FMV filtering" button live. Starting at 2 also leaves the
        // antialiasing button a step to take, to 4.
        s.antialiasing = 2;
        // VSync is stored as 1 for on, 2 for off and 3 for adaptive, so off is not zero.
        s.vsync = 1;
    }
    // A console with none of the deep features and every compact row.
    void every_compact_row() {
        launcher_profile_apply("snes", &config_);
        RecompLauncherCConfig &c = config_;
        // Brings in the "Render thread", "Present thread" and "Smooth motion" rows, which the bare
        // "snes" profile does not show.
        c.offers_render_pipeline = 1;
        c.layout_names = kLayouts;
        c.layout_count = 2;
        // Binary 110: bit 1 adds 16:9 and bit 2 adds 21:9. The first aspect, 4:3, is in the cycle
        // although bit 0 is clear.
        c.aspect_mask = 6;
        c.offers_integer_scale = 1;
        c.offers_scaling_filter = 1;
        c.offers_affine_filter = 1;
        c.offers_frame_blend = 1;
        c.offers_run_ahead = 1;
        c.offers_vsync = 1;
        c.offers_shader = 1;
        c.offers_hdpack = 1;
        settings_.renderer = 1;
        // On from the start, because the present-thread switch takes clicks only while the render
        // thread is enabled.
        settings_.render_thread = 1;
        settings_.vsync = 1;
    }
    // Filters the log down to the known labels and keeps the order they were drawn in. A label
    // absent from kRowLabels is dropped silently, so a new row has to be added there before the
    // order tests can notice it.
    std::vector<std::string> rows() const { return log_->among(kRowLabels); }
    // Binds the base class helper to the video card. The base name must be qualified, since this
    // overload hides it.
    void draw() { CardTest::draw(draw_display_controls); }
    void click(ImVec2 at) { CardTest::click(draw_display_controls, at); }
    // Opens the combo at a point and picks item i of its list.
    void pick(ImVec2 combo, int i) {
        // Three steps, because the list does not exist until the combo has been clicked: the click
        // opens it, the extra frame lays it out, and only then does item i, counted from 0, have a
        // place to be clicked.
        click(combo);
        draw();
        click(combo_item(i));
    }
};

TEST_F(VideoCard, GameHostGetsItsSixRowsInOrder) {
    // Fills the config and the page's defaults together. The defaults are then copied into
    // settings_ before start(), which is how the window scale of 3 checked below gets into the
    // model.
    game_page_config_build(&config_, &defaults_);
    settings_ = defaults_;
    start();
    // This host counts as deep even though it shows only six rows. One visible effect is the
    // order: "Integer scaling" follows the window scale here, but comes after the aspect ratio in
    // the compact layout.
    EXPECT_TRUE(any_deep_display(m));
    EXPECT_TRUE(video_card_grows(m));
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Window scale", "Integer scaling", "Fullscreen",
                                                "Aspect ratio", "Scaling filter", "Screen model"}));
    // The host's names, not the built-in 1x..6x: the page's default scale
    // (3 on an unknown desktop) is the third name.
    ASSERT_EQ(m->settings.window_scale, 3);
    // The stored scale counts from 1 and the names from 0, so 3 selects the name at index 2. The
    // names rise in halves from x0.5: x0.5, x1, x1.5.
    EXPECT_TRUE(log_->asked("x1.5 (768 lines)"));
    EXPECT_FALSE(log_->asked("2x"));
    EXPECT_TRUE(log_->asked("Sharp")); // the profile's first screen kind
}

TEST_F(VideoCard, GameHostControlsChangeTheSettings) {
    game_page_config_build(&config_, &defaults_);
    settings_ = defaults_;
    start();
    draw();
    // Screen model cycles the profile's five kinds and wraps.
    for (int k = 1; k <= 5; ++k) {
        draw();
        click(right_control("Screen model", 220));
        EXPECT_EQ(m->settings.screen_kind, k % 5);
    }
    draw();
    EXPECT_TRUE(log_->asked("Sharp"));
    // The game's default keeps integer scaling on; the box turns it off.
    ASSERT_EQ(m->settings.integer_scale, 1);
    // A check box is a square with sides of one frame height, so that height serves as the
    // control's width when aiming at the right edge.
    click(right_control("Integer scaling", ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.integer_scale, 0);

    // Each entry names a member of the settings block through a pointer to member, letting one
    // loop check unrelated fields. Items count from 0. Window scale is the odd one out, storing
    // item + 1, so item 7 gives 8; the other three store the item number itself.
    struct {
        const char *label;
        float width;
        int item;
        int32_t RecompLauncherCSettings::*field;
        int32_t expected;
    } combos[] = {
        {"Window scale", 250, 7, &RecompLauncherCSettings::window_scale, 8},
        {"Fullscreen", 150, 2, &RecompLauncherCSettings::fullscreen, 2},
        {"Aspect ratio", 250, 5, &RecompLauncherCSettings::aspect, 5},
        {"Scaling filter", 250, 3, &RecompLauncherCSettings::game_filter, 3},
    };
    for (const auto &c : combos) {
        draw();
        pick(right_control(c.label, c.width), c.item);
        EXPECT_EQ(m->settings.*c.field, c.expected) << c.label;
    }
}

TEST_F(VideoCard, StoredScaleZeroShowsTheFirstHostName) {
    game_page_config_build(&config_, &defaults_);
    start();
    // Written after start() so that it is the row itself which meets the 0, a value below the
    // first valid scale of 1. Drawing is enough to correct it; no click is involved.
    m->settings.window_scale = 0;
    draw();
    EXPECT_TRUE(log_->asked("x0.5 (256 lines)"));
    EXPECT_EQ(m->settings.window_scale, 1); // the row stores what it shows
}

// Where two rows serve the same purpose, only one appears: "Window size" in place of "Window
// scale", "Internal resolution" in place of "Supersampling", "Scaling filter" in place of the
// texture and linear ones. The alternatives are in kRowLabels, so one showing up by mistake would
// break the comparison.
TEST_F(VideoCard, DeepLayoutOffersEveryRowInOrder) {
    every_deep_row();
    start();
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Graphics preset",
                                                "Window size",
                                                "Integer scaling",
                                                "Renderer",
                                                "Internal resolution",
                                                "Dynamic resolution",
                                                "Lowest resolution",
                                                "Fullscreen",
                                                "Screen layout",
                                                "Aspect ratio",
                                                "Scaling filter",
                                                "Frame blending",
                                                "Antialiasing",
                                                "FMV filtering",
                                                "Affine background smoothing",
                                                "Shader",
                                                "Perspective textures",
                                                "Screen model",
                                                "Scanlines",
                                                "Scanline strength",
                                                "Frame interpolation",
                                                "Presentation target",
                                                "VSync",
                                                "Skip FMVs",
                                                "Rewind",
                                                "Rewind buffer",
                                                "Rewind interval",
                                                "Run-ahead",
                                                "HD textures"}));
    // The detected preset is marked in the list, the note line names it.
    EXPECT_TRUE(log_->asked("Re-detect"));
}

TEST_F(VideoCard, DeepButtonsAndChecksCallTheirOperations) {
    every_deep_row();
    start();
    using S = RecompLauncherCSettings;
    const float check = ImGui::GetFrameHeight();
    // The entries share one running model, so their order matters. "Rewind" is last because
    // switching it off would leave the buffer and interval buttons dead. Antialiasing goes from 2
    // to 4 before "FMV filtering" is clicked, and stays nonzero as that button requires.
    struct {
        const char *label;
        float width; // 0: a check box at the right edge
        int32_t S::*field;
        int32_t expected;
    } cases[] = {
        {"Window size", 150, &S::window_width, 1280},
        {"Integer scaling", 0, &S::integer_scale, 1},
        {"Screen layout", 180, &S::display_layout, 1},
        {"Frame blending", 0, &S::frame_blend, 1},
        {"Antialiasing", 150, &S::antialiasing, 4},
        {"FMV filtering", 150, &S::fmv_filter, 1},
        {"Affine background smoothing", 0, &S::affine_filter, 1},
        {"Perspective textures", 0, &S::perspective_texturing, 1},
        {"Screen model", 220, &S::screen_kind, 1},
        {"Presentation target", 150, &S::interp_fps, 90},
        {"Skip FMVs", 0, &S::skip_fmv, 1},
        {"Rewind buffer", 150, &S::rewind_depth, 100},
        {"Rewind interval", 150, &S::rewind_interval, 30},
        {"Rewind", 0, &S::rewind_enabled, 0},
    };
    for (const auto &c : cases) {
        // A fresh frame before each click, so the position looked up reflects whatever the
        // previous click changed.
        draw();
        click(right_control(c.label, c.width > 0 ? c.width : check));
        EXPECT_EQ(m->settings.*c.field, c.expected) << c.label;
    }
}

TEST_F(VideoCard, DeepCombosAndSliderStoreTheirValues) {
    every_deep_row();
    start();
    draw();
    pick(after_label("Renderer", 150, 150), 0);
    EXPECT_EQ(m->settings.renderer, 0);

    // Choosing Software has just hidden the dynamic and lowest resolution rows. Refilling the
    // config and settings and starting again brings back renderer 1, which the picks below rely
    // on.
    every_deep_row();
    start();
    draw();
    // Item 2 is stored as 4, taken from kInternalValues. Being above native, it also keeps the
    // "Lowest resolution" row in place for the next pick.
    pick(after_label("Internal resolution", 150, 150), 2);
    EXPECT_EQ(m->settings.internal_resolution, 4);
    draw();
    pick(after_label("Lowest resolution", 150, 150), 3);
    EXPECT_EQ(m->settings.lowest_resolution, 1440);
    draw();
    // The list order differs from the stored numbers: Off is item 0 but stored as 2, and Adaptive
    // is item 2 but stored as 3. That is why the second pick, of item 0, expects 2.
    pick(after_label("VSync", 150, 150), 2); // Off, On, Adaptive
    EXPECT_EQ(m->settings.vsync, 3);
    draw();
    pick(after_label("VSync", 150, 150), 0);
    EXPECT_EQ(m->settings.vsync, 2);
    draw();
    pick(right_control("Run-ahead", 150), 3);
    EXPECT_EQ(m->settings.run_ahead, 3);
    draw();
    // The stored preset is the item number plus one, so Medium, item 1, becomes 2. The pick must
    // also call quality_apply, seen here as antialiasing moving from 2 to 4.
    pick(right_control("Graphics preset", 150), 1); // Low, Medium, High (detected), Ultra
    EXPECT_EQ(m->settings.quality_preset, 2);
    EXPECT_EQ(m->settings.antialiasing, 4); // the host's apply ran
    // Dynamic resolution is a plain switch the card stores itself.
    draw();
    // Left until after the "Lowest resolution" pick, because turning this off removes that row.
    click(after_label("Dynamic resolution", 150, ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.dynamic_resolution, 0);
    // The strength slider's right end is 100 per cent.
    draw();
    // The slider's far end has to be hit exactly, so the point is worked out by hand from the
    // logged label position. The assertion that follows stops the test before a missing row is
    // dereferenced.
    const RowText *strength = log_->find("Scanline strength");
    ASSERT_NE(strength, nullptr);
    const float label_w = ImGui::CalcTextSize("Scanline strength").x + ui_->theme().pad_x;
    // The track begins after the label text and one pad. An offset of 149 is the last pixel of a
    // control 150 wide, and half a frame height puts the click on its vertical middle.
    click(ImVec2(strength->at.x + label_w + 149, strength->at.y + ImGui::GetFrameHeight() / 2));
    EXPECT_EQ(m->settings.scanline_strength, 100);
}

TEST_F(VideoCard, DeepGatesHideTheirRows) {
    struct {
        const char *what;
        // The lambdas capture nothing, so they convert to plain function pointers. Each one closes
        // a single gate, or one related group, in an otherwise fully open card.
        void (*tweak)(RecompLauncherCConfig &, RecompLauncherCSettings &);
        // The shown labels prove the card was really drawn, since an empty frame would satisfy the
        // hidden list too. In two cases they name the substitute row: "Supersampling" without a
        // resolution list, "Window scale" without the window-size cycle.
        std::vector<std::string> hidden, shown;
    } cases[] = {
        {"software renderer",
         [](RecompLauncherCConfig &, RecompLauncherCSettings &s) { s.renderer = 0; },
         {"Dynamic resolution", "Lowest resolution", "Frame interpolation", "Presentation target"},
         {"Renderer"}},
        {"native internal resolution",
         [](RecompLauncherCConfig &, RecompLauncherCSettings &s) { s.internal_resolution = 1; },
         {"Dynamic resolution", "Lowest resolution"},
         {"Internal resolution"}},
        {"dynamic resolution off",
         [](RecompLauncherCConfig &, RecompLauncherCSettings &s) { s.dynamic_resolution = 0; },
         {"Lowest resolution"},
         {"Dynamic resolution"}},
        {"no internal-resolution list",
         [](RecompLauncherCConfig &c, RecompLauncherCSettings &) { c.internal_res_count = 0; },
         {"Internal resolution"},
         {"Supersampling"}},
        {"scanlines off",
         [](RecompLauncherCConfig &, RecompLauncherCSettings &s) { s.scanlines = 0; },
         {"Scanline strength"},
         {"Scanlines"}},
        {"interpolation off",
         [](RecompLauncherCConfig &, RecompLauncherCSettings &s) { s.frame_interp = 0; },
         {"Presentation target"},
         {"Frame interpolation"}},
        {"no quality callbacks",
         [](RecompLauncherCConfig &c, RecompLauncherCSettings &) { c.quality_apply = nullptr; },
         {"Graphics preset"},
         {"Window size"}},
        {"no window-size cycle",
         [](RecompLauncherCConfig &c, RecompLauncherCSettings &) { c.offers_window_size = 0; },
         {"Window size"},
         {"Window scale"}},
        {"no layouts, aspects, shaders or HD pack",
         [](RecompLauncherCConfig &c, RecompLauncherCSettings &) {
             c.layout_count = 0;
             // The aspect row has two sources, the host's own names and the built-in list selected
             // by the mask. Both have to be emptied before the row disappears.
             c.aspect_count = 0;
             c.aspect_mask = 0;
             c.offers_shader = 0;
             c.offers_hdpack = 0;
         },
         {"Screen layout", "Aspect ratio", "Shader", "HD textures"},
         {"Fullscreen"}},
    };
    for (const auto &c : cases) {
        // Both blocks go back to zero so that no tweak leaks into the next case. The tweak must
        // then come after every_deep_row, which would overwrite it, and before start().
        config_ = RecompLauncherCConfig{};
        settings_ = RecompLauncherCSettings{};
        every_deep_row();
        c.tweak(config_, settings_);
        start();
        draw();
        for (const std::string &h : c.hidden)
            EXPECT_FALSE(log_->asked(h)) << c.what << ": " << h;
        for (const std::string &s : c.shown)
            EXPECT_TRUE(log_->asked(s)) << c.what << ": " << s;
    }
}

// The row has an order of preference: host names, then the scaling filter, then the texture
// filter, with the linear check box as the fallback. The first case offers both scaling and
// texture, and scaling wins. Without host names the "Scaling filter" row writes linear_filter,
// whereas a pick from the game host's names goes to game_filter.
TEST_F(VideoCard, FilterRowTakesTheFirstOfferedKind) {
    struct {
        int names, scaling, texture;
        const char *label;
        int32_t RecompLauncherCSettings::*field;
        int32_t after_click;
    } cases[] = {
        {0, 1, 1, "Scaling filter", &RecompLauncherCSettings::linear_filter, 1},
        {0, 0, 1, "Texture filtering", &RecompLauncherCSettings::texture_filter, 1},
        {0, 0, 0, "Linear filtering", &RecompLauncherCSettings::linear_filter, 1},
    };
    const std::vector<std::string> kinds = {"Scaling filter", "Texture filtering",
                                            "Linear filtering"};
    for (const auto &c : cases) {
        config_ = RecompLauncherCConfig{};
        settings_ = RecompLauncherCSettings{};
        every_deep_row();
        // A count of 0 is enough to withdraw the host's names; the filter_names pointer set by
        // every_deep_row stays in place.
        config_.filter_count = c.names;
        config_.offers_scaling_filter = c.scaling;
        config_.offers_texture_filter = c.texture;
        start();
        draw();
        EXPECT_EQ(log_->among(kinds), std::vector<std::string>{c.label});
        // The fallback is a check box while the other two are buttons 150 wide, so the place to
        // click depends on the label.
        const bool check = std::string(c.label) == "Linear filtering";
        click(right_control(c.label, check ? ImGui::GetFrameHeight() : 150));
        EXPECT_EQ(m->settings.*c.field, c.after_click) << c.label;
    }
}

TEST_F(VideoCard, FmvFilterIsNearestAndInertWhileAntialiasingIsOff) {
    every_deep_row();
    settings_.antialiasing = 0;
    // A stored choice that must survive. The row may show something else while antialiasing is 0,
    // but neither drawing nor clicking it may overwrite the 4.
    settings_.fmv_filter = 4;
    start();
    draw();
    EXPECT_TRUE(log_->asked("Nearest"));
    EXPECT_FALSE(log_->asked("Bicubic"));
    click(right_control("FMV filtering", 150));
    EXPECT_EQ(m->settings.fmv_filter, 4);
}

TEST_F(VideoCard, RewindChoicesWaitForRewind) {
    every_deep_row();
    settings_.rewind_enabled = 0;
    // A known starting step: the ignored click must leave 50, and the same click with rewind on
    // moves it to 100.
    settings_.rewind_depth = 50;
    start();
    draw();
    click(right_control("Rewind buffer", 150));
    EXPECT_EQ(m->settings.rewind_depth, 50);
    draw();
    click(right_control("Rewind", ImGui::GetFrameHeight()));
    // Fatal on purpose, since the last click means nothing unless rewind is really on.
    ASSERT_EQ(m->settings.rewind_enabled, 1);
    draw();
    click(right_control("Rewind buffer", 150));
    EXPECT_EQ(m->settings.rewind_depth, 100);
}

TEST_F(VideoCard, CompactLayoutOffersEveryRowInOrder) {
    every_compact_row();
    start();
    EXPECT_FALSE(any_deep_display(m));
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "Window scale", "Render thread", "Present thread", "Smooth motion",
                          "Fullscreen", "Screen layout", "Aspect ratio", "Integer scaling",
                          "Scaling filter", "Affine background smoothing", "Frame blending",
                          "Run-ahead", "VSync", "Shader", "HD texture pack"}));
    // The built-in aspects cycle on a button: 4:3, 16:9, 21:9 with mask 6.
    click(right_control("Aspect ratio", 180));
    EXPECT_EQ(m->settings.aspect, 1);
    // VSync is a check box here: on turns off.
    draw();
    click(right_control("VSync", ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.vsync, 2);
    // The pipeline's switches are stored as they are.
    draw();
    // Clicked while the render thread is still on. The next step turns that off, after which this
    // switch would not respond.
    click(after_label("Present thread", 150, ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.present_thread, 1);
    draw();
    click(after_label("Render thread", 150, ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.render_thread, 0);
    // Without the render thread its children take no clicks.
    draw();
    click(after_label("Smooth motion", 150, ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.smooth_motion, 0);
}

// With nothing but the "snes" profile, three rows remain. The window scale falls back to the
// built-in 1x to 6x list, where item 5 is stored as 6, and the filter row falls back to the linear
// check box.
TEST_F(VideoCard, BuiltInListsOnlyGiveTheCompactMinimum) {
    launcher_profile_apply("snes", &config_);
    start();
    EXPECT_FALSE(video_card_grows(m));
    draw();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Window scale", "Fullscreen", "Linear filtering"}));
    pick(right_control("Window scale", 150), 5);
    EXPECT_EQ(m->settings.window_scale, 6);
    EXPECT_TRUE(log_->asked("6x"));
    draw();
    pick(right_control("Fullscreen", 150), 1);
    EXPECT_EQ(m->settings.fullscreen, 1);
    EXPECT_TRUE(log_->asked("Exclusive"));
    draw();
    click(right_control("Linear filtering", ImGui::GetFrameHeight()));
    EXPECT_EQ(m->settings.linear_filter, 1);
}

TEST_F(VideoCard, ThreeAspectNamesCycleFourGiveAList) {
    launcher_profile_apply("snes", &config_);
    config_.aspect_names = kThreeAspects;
    config_.aspect_count = 3;
    config_.aspect_experimental = 1;
    start();
    draw();
    EXPECT_TRUE(log_->asked("EXPERIMENTAL"));
    // The note sits to the right of the button, so right_control would miss. The space reserved is
    // the 180 wide button, a gap of 8 and the width of the note's text.
    const float reserved = 180 + 8 + ImGui::CalcTextSize("EXPERIMENTAL").x;
    ASSERT_TRUE(log_->asked("Aspect ratio"));
    // Copied out of the log, not kept as a pointer, because the clicks below draw further frames
    // while the position is still in use.
    const RowText row = *log_->find("Aspect ratio");
    // The button starts where the reserved width begins.
    const ImVec2 button(row.right - reserved + 90, row.at.y + 15);
    click(button);
    EXPECT_EQ(m->settings.aspect, 1);
    // Two more clicks go from 1 to 2 and then back to 0, as there are three names.
    click(button);
    click(button);
    EXPECT_EQ(m->settings.aspect, 0); // wrapped

    config_.aspect_names = kFourAspects;
    config_.aspect_count = 4;
    // With the experimental note gone the control reaches the right edge again, so right_control
    // can find it.
    config_.aspect_experimental = 0;
    start();
    draw();
    pick(right_control("Aspect ratio", 250), 3);
    EXPECT_EQ(m->settings.aspect, 3);
    EXPECT_TRUE(log_->asked("32:9")); // the host's names are listed
}

TEST_F(VideoCard, OnlySixteenHostFiltersAreOffered) {
    // The config stores a bare pointer into these vectors, so they are static to outlive the test
    // body. Static contents also survive a repeated run in the same process, hence the clearing
    // below.
    static std::vector<std::string> names;
    static std::vector<const char *> pointers;
    names.clear();
    pointers.clear();
    for (int i = 0; i < 20; ++i)
        names.push_back("Filter " + std::to_string(i));
    // A second loop, run only once names is complete. Taking c_str() while the vector was still
    // growing could leave dangling pointers, because a reallocation moves the strings.
    for (const std::string &n : names)
        pointers.push_back(n.c_str());
    launcher_profile_apply("snes", &config_);
    config_.filter_names = pointers.data();
    config_.filter_count = 20;
    start();
    draw();
    click(right_control("Scaling filter", 250));
    draw();
    const std::vector<std::string> listed = log_->among(names);
    // Counted through a set because the current filter's name can be logged twice, once on the
    // closed combo and once in the open list. Of the 20 names, indices 0 to 15 are offered and 16
    // to 19 are dropped.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), 16u);
    EXPECT_TRUE(log_->asked("Filter 15"));
    EXPECT_FALSE(log_->asked("Filter 16"));
}

// The tail is the last path component, and a separator at the very end belongs to it instead of
// ending the search: "/data/packs/mario/" gives "mario/", not an empty string. Both slash and
// backslash count as separators.
TEST_F(VideoCard, FolderTailKeepsATrailingSeparator) {
    struct {
        const char *path, *tail;
    } cases[] = {
        {"/data/packs/mario/", "mario/"},
        {"/data/packs/mario", "mario"},
        {"mario", "mario"},
        {"C:\\packs\\zelda\\", "zelda\\"},
        {"", ""},
        {"/", "/"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(folder_tail(c.path), c.tail) << c.path;
}

TEST_F(VideoCard, HdPackFolderPickerStoresOrKeeps) {
    // Stands in for the folder dialog. Each answer is the text the dialog prints plus its exit
    // status, and has to be set before the click that opens it.
    ZenityFake zenity(cwd_ + "/fake");
    every_compact_row();
    start();
    copy_str(m->settings.hdpack_dir, sizeof m->settings.hdpack_dir, "/old/pack");
    draw();
    const RowText *browse = log_->find("Browse");
    ASSERT_NE(browse, nullptr);
    // Computed once and kept by value, since the log entry may not outlast the next frame. The
    // offsets move the point from the logged text position into the button.
    const ImVec2 at(browse->at.x + 39, browse->at.y + 15);
    zenity.answer("", 1); // cancelled
    click(at);
    EXPECT_STREQ(m->settings.hdpack_dir, "/old/pack");
    // The dialog ends its output with a newline, which must not end up in the stored path. Status
    // 0 means a folder was chosen; the status 1 above left the old one alone.
    zenity.answer("/new/pack\n", 0);
    draw();
    click(at);
    EXPECT_STREQ(m->settings.hdpack_dir, "/new/pack");
    // The switch beside it goes through the model's toggle.
    draw();
    const RowText *box = log_->find("HD texture pack");
    ASSERT_NE(box, nullptr);
    const float half = ImGui::GetFrameHeight() / 2;
    click(ImVec2(box->at.x + half, box->at.y + half)); // the box, drawn where the pen stood
    EXPECT_EQ(m->settings.hdpack_enabled, 1);
}

} // namespace
