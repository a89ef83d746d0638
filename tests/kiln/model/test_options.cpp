// The launcher's option catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher_i18n.h"
#include "launcher_model.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

using Options = ModelFolder;

// Each pass rebuilds the model from a config with a different number of scale names, and set and
// cycle are then held to the same limit. The expected limits are 8 for 8 names, 12 for 20 names
// and 6 when the host gives no names.
TEST_F(Options, ScaleLimits) {
    const char *names[20] = {};
    // The largest case passes 20 as its count, so the array has to hold that many non-null
    // entries.
    for (auto &n : names) n = "x";
    struct Case {
        int count;
        int limit;
    };
    for (Case c : {Case{8, 8}, Case{20, 12}, Case{0, 6}}) {
        RecompLauncherCConfig config{};
        // A zero count goes with a null pointer, which makes the last case a host without any
        // scale list.
        config.scale_names = c.count ? names : nullptr;
        config.scale_count = c.count;
        launcher_model_init(m, nullptr, &config, nullptr);
        EXPECT_EQ(launcher_model_scale_max(m), c.limit) << c.count;
        launcher_model_set_scale(m, 9);
        // 9 lies between the limits, so it shows both outcomes: it is kept under a limit of 12 and
        // cut to 8 or 6 in the other passes.
        EXPECT_EQ(m->settings.window_scale, c.limit < 9 ? c.limit : 9) << c.count;
        launcher_model_set_scale(m, 99);
        EXPECT_EQ(m->settings.window_scale, c.limit);
        // The set to 99 left the scale at its limit, so a single step is enough to reach the wrap.
        launcher_model_cycle_scale(m);
        EXPECT_EQ(m->settings.window_scale, 1) << "wraps to 1";
        // Written straight to the field, past the setter's range check. Cycling must bring it to
        // 1, not add one and leave -2.
        m->settings.window_scale = -3;
        launcher_model_cycle_scale(m);
        EXPECT_EQ(m->settings.window_scale, 1);
    }
}

TEST_F(Options, CyclesAndLabels) {
    // The offers must be in the config before init. OfferChecks shows that the rewind interval
    // cycle does nothing without its offer, so those rows would fail here.
    RecompLauncherCConfig config{};
    config.offers_rewind = 1;
    config.offers_fmv_filter = 1;
    config.offers_scanlines = 1;
    config.offers_vsync = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    // A reference into the live model: the writes below are what the operations and labels read,
    // and the field pointers in the table stay tied to it.
    RecompLauncherCSettings &s = m->settings;

    // One row writes from into the field, runs op on the model and expects to. The field pointer
    // lets one loop cover settings that have nothing in common but their int32_t type.
    struct Cycle {
        const char *name;
        int32_t *field;
        int from;
        int to;
        void (*op)(LauncherModel *);
    };
    // The rows cover ordinary steps, wraps and stored values that are not on the list. A rewind
    // interval of 7 is labelled 15 further down and steps to 30 here, so an odd value moves on
    // from the step it is displayed as. Vsync and supersampling wrap to 1 rather than 0, although
    // both accept 0 as a start.
    const Cycle cycles[] = {
        {"audio 22050", &s.audio_rate, 22050, 32000, launcher_model_cycle_freq},
        {"audio 48000", &s.audio_rate, 48000, 32040, launcher_model_cycle_freq},
        {"window 1024", &s.window_width, 1024, 1280, launcher_model_cycle_window_size},
        {"window 1920", &s.window_width, 1920, 960, launcher_model_cycle_window_size},
        {"interval 7", &s.rewind_interval, 7, 30, launcher_model_cycle_rewind_interval},
        {"interval 30", &s.rewind_interval, 30, 1, launcher_model_cycle_rewind_interval},
        {"depth 75", &s.rewind_depth, 75, 100, launcher_model_cycle_rewind_depth},
        {"depth 200", &s.rewind_depth, 200, 50, launcher_model_cycle_rewind_depth},
        {"aa 3", &s.antialiasing, 3, 0, launcher_model_cycle_aa},
        {"aa 4", &s.antialiasing, 4, 8, launcher_model_cycle_aa},
        {"fmv 0", &s.fmv_filter, 0, 1, launcher_model_cycle_fmv_filter},
        {"fmv 3", &s.fmv_filter, 3, 4, launcher_model_cycle_fmv_filter},
        {"interp 100", &s.interp_fps, 100, 90, launcher_model_cycle_interp_fps},
        {"interp 240", &s.interp_fps, 240, 0, launcher_model_cycle_interp_fps},
        {"supersampling 0", &s.supersampling, 0, 2, launcher_model_cycle_supersampling},
        {"supersampling 4", &s.supersampling, 4, 1, launcher_model_cycle_supersampling},
        {"vsync 0", &s.vsync, 0, 2, launcher_model_cycle_vsync},
        {"vsync 3", &s.vsync, 3, 1, launcher_model_cycle_vsync},
        {"fullscreen 7", &s.fullscreen, 7, 0, launcher_model_cycle_fullscreen},
        {"deadzone 48", &s.deadzone[0], 48, 50, launcher_model_cycle_deadzone_pct},
        {"deadzone 50", &s.deadzone[0], 50, 0, launcher_model_cycle_deadzone_pct},
    };
    // Each row writes its own start value first, so rows that share a field do not depend on their
    // order.
    for (const Cycle &c : cycles) {
        *c.field = c.from;
        c.op(m);
        EXPECT_EQ(*c.field, c.to) << c.name;
    }
    // The deadzone rows write entry 0 only, and the last of them wraps 50 to 0. That is the value
    // entry 1 is compared with.
    EXPECT_EQ(s.deadzone[1], 0) << "player 2 follows player 1";

    // Labels must also give a usable text for values off the list: an interval of 7 reads as 15
    // and a depth of 75 as 50.
    s.rewind_interval = 7;
    EXPECT_STREQ(launcher_model_rewind_interval_label(m), "15");
    s.rewind_depth = 75;
    EXPECT_STREQ(launcher_model_rewind_depth_label(m), "50");
    s.antialiasing = 3;
    EXPECT_STREQ(launcher_model_aa_label(m), "On");
    s.fmv_filter = 0;
    EXPECT_STREQ(launcher_model_fmv_filter_label(m), "Bicubic");
    s.window_width = 1280;
    // The height is worked out from width and aspect. Aspect 2 is 21:9, so 1280 * 9 / 21 = 548.57,
    // shown as 548; aspect 1 is 16:9 and gives 720. The escaped bytes are the UTF-8 multiplication
    // sign, and the space after them ends the hex escape before the digits.
    s.aspect = 2;
    EXPECT_STREQ(launcher_model_window_size_label(m), "1280 \xC3\x97 548");
    s.aspect = 1;
    EXPECT_STREQ(launcher_model_window_size_label(m), "1280 \xC3\x97 720");
    // A width of 0 is shown as 960, and at 4:3 that gives 960 * 3 / 4 = 720.
    s.window_width = 0;
    s.aspect = 0;
    EXPECT_STREQ(launcher_model_window_size_label(m), "960 \xC3\x97 720");
    // Zero is a choice of its own here, following the display, and must not be printed as a frame
    // rate.
    s.interp_fps = 0;
    EXPECT_STREQ(launcher_model_interp_fps_label(m), "Display refresh");
    s.interp_fps = 144;
    EXPECT_STREQ(launcher_model_interp_fps_label(m), "144 fps");
    s.vsync = 2;
    EXPECT_STREQ(launcher_model_vsync_label(m), "Off");
    s.supersampling = 3;
    EXPECT_STREQ(launcher_model_supersampling_label(m), "3x");
    s.deadzone[0] = 35;
    EXPECT_STREQ(launcher_model_deadzone_pct_label(m), "35%");

    // Scanlines: switching on with strength 0 gives 50; 30 stays.
    s.scanlines = 0;
    s.scanline_strength = 0;
    launcher_model_toggle_scanlines(m);
    EXPECT_EQ(s.scanline_strength, 50);
    s.scanlines = 0;
    s.scanline_strength = 30;
    launcher_model_toggle_scanlines(m);
    EXPECT_EQ(s.scanline_strength, 30);
    EXPECT_EQ(s.scanlines, 1);
    // Reading and writing treat bad values differently. A stored 101 is read back as 50, while
    // setting 0 is moved to the nearest allowed value, 1.
    s.scanline_strength = 101;
    EXPECT_EQ(launcher_model_scanline_strength_pct(m), 50);
    launcher_model_set_scanline_strength_pct(m, 0);
    EXPECT_EQ(s.scanline_strength, 1);
}

// An empty config offers nothing, which separates the operations that check their offer from those
// that do not.
TEST_F(Options, OfferChecks) {
    RecompLauncherCConfig config{};
    launcher_model_init(m, nullptr, &config, nullptr);
    RecompLauncherCSettings &s = m->settings;
    // Gated operations do nothing without their offer.
    s.rewind_interval = 4;
    launcher_model_cycle_rewind_interval(m);
    EXPECT_EQ(s.rewind_interval, 4);
    // The model was built with null defaults, so these zeros check both the starting values and
    // that the calls left them alone.
    launcher_model_toggle_frame_blend(m);
    EXPECT_EQ(s.frame_blend, 0);
    launcher_model_set_run_ahead(m, 3);
    EXPECT_EQ(s.run_ahead, 0);
    launcher_model_set_vsync(m, 3);
    EXPECT_EQ(s.vsync, 0);
    launcher_model_set_shader_path(m, "crt.glsl");
    EXPECT_STREQ(s.shader_path, "");
    // Ungated ones change the setting regardless.
    launcher_model_toggle_texture_filter(m);
    EXPECT_EQ(s.texture_filter, 1);
    EXPECT_STREQ(launcher_model_texture_filter_label(m), "Bilinear");
    launcher_model_toggle_fullscreen(m);
    EXPECT_EQ(s.fullscreen, 1);
    launcher_model_toggle_fullscreen(m);
    EXPECT_EQ(s.fullscreen, 0);
    // 5 is beyond the known modes, yet the label must still name one: the exclusive mode.
    launcher_model_set_fullscreen(m, 5);
    EXPECT_STREQ(launcher_model_fullscreen_label(m), "Exclusive");
    // Both ends are clamped: adding 250 stops at 100, and 100 - 101 = -1 becomes 0.
    launcher_model_volume_delta(m, 250);
    EXPECT_EQ(s.volume, 100);
    launcher_model_volume_delta(m, -101);
    EXPECT_EQ(s.volume, 0);
}

// The renderer is held both as an index and as an id text, and each way of changing it must keep
// the two in step. Choosing a shader also changes the renderer, from index 0 to "gl" at index 1.
TEST_F(Options, ShaderAndRenderer) {
    RecompLauncherCConfig config{};
    config.offers_shader = 1;
    config.offers_renderer = 1;
    const char *const ids[] = {"soft", "gl"};
    config.renderer_ids = ids;
    config.renderer_count = 2;
    launcher_model_init(m, nullptr, &config, nullptr);
    RecompLauncherCSettings &s = m->settings;
    // Clearing the path on a fresh model must not trigger the switch that a real shader path
    // causes below.
    launcher_model_set_shader_path(m, "");
    EXPECT_EQ(s.output_method, 0);
    EXPECT_EQ(s.renderer, 0);
    launcher_model_set_shader_path(m, "crt.glsl");
    EXPECT_EQ(s.output_method, 2);
    EXPECT_EQ(s.renderer, 1);
    EXPECT_STREQ(s.renderer_id, "gl");
    EXPECT_STREQ(launcher_model_renderer_label(m), "gl"); // no names: the id
    // 9 is outside the two-entry list, so the request is ignored and the selection stays at 1.
    launcher_model_set_renderer(m, 9);
    EXPECT_EQ(s.renderer, 1);
    launcher_model_toggle_renderer(m);
    EXPECT_STREQ(s.renderer_id, "soft");
    launcher_model_set_renderer_id(m, "gl");
    EXPECT_EQ(s.renderer, 1);
    // Index 2 is one past the end; the answer is an empty string, so a caller can print it without
    // a null check.
    EXPECT_STREQ(launcher_model_renderer_label_at(m, 2), "");

    // Offering a renderer without listing any ids falls back on two built-in entries with their
    // own names.
    RecompLauncherCConfig plain{};
    plain.offers_renderer = 1;
    launcher_model_init(m, nullptr, &plain, nullptr);
    EXPECT_EQ(launcher_model_renderer_count(m), 2);
    EXPECT_STREQ(launcher_model_renderer_label_at(m, 0), "Software");
    EXPECT_STREQ(launcher_model_renderer_label_at(m, 1), "OpenGL");
}

// Holds the preset last passed to the callback. It is a global because the callback receives no
// context pointer, and it outlives a single test.
int g_applied = 0;
// Changes a setting that counts towards quality: preset 2 stores an antialiasing of 4, which the
// test later moves away from.
void apply_preset(int preset, RecompLauncherCSettings *s) {
    g_applied = preset;
    s->antialiasing = preset * 2;
}

TEST_F(Options, QualityPresets) {
    RecompLauncherCConfig config{};
    // Bits 0 and 1 allow presets 1 and 2. Preset 3 would need bit 2, so selecting it below must
    // neither run the callback nor change the setting.
    config.quality_mask = 3; // Low and Medium
    config.quality_apply = apply_preset;
    launcher_model_init(m, nullptr, &config, nullptr);
    // Cleared after init, so that only the select calls below can account for its value.
    g_applied = 0;
    launcher_model_quality_select(m, 3);
    EXPECT_EQ(g_applied, 0);
    EXPECT_EQ(m->settings.quality_preset, 0);
    launcher_model_quality_select(m, 2);
    EXPECT_EQ(g_applied, 2);
    EXPECT_EQ(m->settings.quality_preset, 2);
    EXPECT_TRUE(m->quality_snapshot_valid);
    // The callback has just changed antialiasing itself. Tracking right after the select must not
    // take that for a change by the user.
    launcher_model_quality_track(m);
    EXPECT_EQ(m->settings.quality_preset, 2);
    m->settings.volume = 10; // not a quality field
    launcher_model_quality_track(m);
    EXPECT_EQ(m->settings.quality_preset, 2);
    // Antialiasing goes from 4 to 8 and no longer matches the preset. Tracking then switches to 5,
    // Custom, while quality_base remembers that the settings came from preset 2.
    launcher_model_cycle_aa(m);
    launcher_model_quality_track(m);
    EXPECT_EQ(m->settings.quality_preset, 5);
    EXPECT_EQ(m->settings.quality_base, 2);
    EXPECT_STREQ(launcher_model_quality_label(5), "Custom");
    EXPECT_STREQ(launcher_model_quality_label(6), "");
}

TEST_F(Options, AspectAndViewMode) {
    RecompLauncherCConfig config{};
    // Bit 2 allows aspect 2, and aspect 0 is available without a bit. Cycling therefore goes 0, 2,
    // 0 and skips 1.
    config.aspect_mask = 4; // 4:3 and 21:9
    config.offers_adaptive_view = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    RecompLauncherCSettings &s = m->settings;
    launcher_model_cycle_aspect(m);
    EXPECT_EQ(s.aspect, 2);
    EXPECT_STREQ(launcher_model_aspect_label(m), "21:9 (Ultrawide)");
    launcher_model_cycle_aspect(m);
    EXPECT_EQ(s.aspect, 0);
    // Adaptive view on in fullscreen: the aspect stays.
    s.adaptive_view = 1;
    s.fullscreen = 1;
    launcher_model_cycle_aspect(m);
    EXPECT_EQ(s.aspect, 0);
    EXPECT_STREQ(launcher_model_view_mode_label(m), "Adaptive");
    // View mode: adaptive -> first aspect -> next -> adaptive.
    launcher_model_cycle_view_mode(m);
    EXPECT_EQ(s.adaptive_view, 0);
    EXPECT_EQ(s.aspect, 0);
    launcher_model_cycle_view_mode(m);
    EXPECT_EQ(s.aspect, 2);
    launcher_model_cycle_view_mode(m);
    EXPECT_EQ(s.adaptive_view, 1);

    // With widescreen offered but no aspect mask and no adaptive view, the view modes shrink to a
    // ring of two.
    RecompLauncherCConfig fixed{};
    fixed.offers_widescreen = 1;
    launcher_model_init(m, nullptr, &fixed, nullptr);
    EXPECT_STREQ(launcher_model_view_mode_label(m), "Native");
    launcher_model_cycle_view_mode(m);
    EXPECT_STREQ(launcher_model_view_mode_label(m), "16:9 fixed");
    launcher_model_cycle_view_mode(m);
    EXPECT_STREQ(launcher_model_view_mode_label(m), "Native");
}

TEST_F(Options, ScalingFilterCycle) {
    RecompLauncherCConfig config{};
    config.offers_scaling_filter = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    // Linear stands at both ends because the first step already leaves the starting mode; the
    // fourth step proves the wrap after Nearest.
    const char *expected[] = {"Linear", "Sharp fractional", "Nearest", "Linear"};
    for (const char *e : expected) {
        launcher_model_cycle_scaling_filter(m);
        EXPECT_STREQ(launcher_model_scaling_filter_label(m), e);
    }
    // Sharp scaling has its own flag beside linear_filter. A toggle that flipped only
    // linear_filter would leave that flag set.
    m->settings.sharp_fractional = 1;
    m->settings.linear_filter = 0;
    launcher_model_toggle_filter(m);
    EXPECT_EQ(m->settings.sharp_fractional, 0);
}

// Runs the model on the config and defaults that the game itself builds, so a change to the game's
// lists shows up here.
TEST_F(Options, TheGamesOptionSet) {
    RecompLauncherCConfig config{};
    RecompLauncherCSettings defaults{};
    game_page_config_build(&config, &defaults);
    launcher_model_init(m, &defaults, &config, nullptr);
    EXPECT_EQ(launcher_model_scale_max(m), 8);
    launcher_model_set_scale(m, 12);
    EXPECT_EQ(m->settings.window_scale, 8);
    // Five screen models of the Amiga profile, in order, then round again.
    const char *kinds[] = {"Commodore 1084S", "CRT Easymode", "Scanlines", "Moiral Retro 1084S",
                           "Sharp"};
    // The model starts on Sharp, so the list above begins with the kind after it and ends on Sharp
    // to prove the wrap.
    EXPECT_STREQ(launcher_model_screen_kind_label(m), "Sharp");
    for (const char *k : kinds) {
        launcher_model_cycle_screen_kind(m);
        EXPECT_STREQ(launcher_model_screen_kind_label(m), k);
    }
    // Six host aspects with wrap.
    m->settings.aspect = 5;
    launcher_model_cycle_aspect(m);
    EXPECT_EQ(m->settings.aspect, 0);
    EXPECT_STREQ(launcher_model_aspect_label(m), "PAL TV / 1084S (4:3)");
    // Integer scaling is offered, and on by the game's defaults.
    EXPECT_EQ(m->settings.integer_scale, 1);
    launcher_model_toggle_integer_scale(m);
    EXPECT_EQ(m->settings.integer_scale, 0);
    // Thirteen languages; the sixth is Italian and switches the texts.
    EXPECT_STREQ(launcher_model_language_label(m), "English");
    // Five steps lead from index 0 to 5. The text lookups take no model argument, so cycling must
    // also update language state held outside the model.
    for (int i = 0; i < 5; ++i) launcher_model_cycle_language(m);
    EXPECT_EQ(m->settings.ui_language, 5);
    EXPECT_STREQ(launcher_model_language_label(m), "Italiano");
    EXPECT_STREQ(launcher_i18n_language(), "it");
    EXPECT_STREQ(launcher_i18n_text("Cancel"), "Annulla");
    EXPECT_STREQ(launcher_i18n_text("Stretched 16:9"), "Allargato 16:9");
    // 5 + 8 = 13, the number of languages, so the index comes back to 0 and the texts to English.
    for (int i = 0; i < 8; ++i) launcher_model_cycle_language(m);
    EXPECT_EQ(m->settings.ui_language, 0);
    EXPECT_STREQ(launcher_i18n_text("Cancel"), "Cancel");
    // A stored index beyond the list starts at the last language.
    defaults.ui_language = 40;
    // The stored index is checked during init: with 13 languages, 40 becomes 12.
    launcher_model_init(m, &defaults, &config, nullptr);
    EXPECT_STREQ(launcher_model_language_label(m), "Ellinika");
}

TEST_F(Options, HostOptionRows) {
    RecompLauncherCConfig config{};
    const char *const speeds[] = {"Slow", "Normal", "Fast"};
    // The rows share one array of texts, and each row's own count decides how much of it is in
    // use.
    RecompLauncherCHostOption rows[5] = {
        {"Speed", speeds, 3}, {"None", nullptr, 0}, {"a", speeds, 1}, {"b", speeds, 2},
        {"fifth", speeds, 3}};
    config.options = rows;
    config.option_count = 5; // only 4 are used
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_EQ(m->host.option_count, 4);
    // The value starts at index 0, "Slow", so the first step already gives "Normal" and the third
    // wraps.
    for (const char *e : {"Normal", "Fast", "Slow"}) {
        launcher_model_cycle_host_option(m, 0);
        EXPECT_STREQ(launcher_model_host_option_value(m, 0), e);
    }
    // A row without values has nothing to step through; cycling must cope with a count of 0 and a
    // null list.
    launcher_model_cycle_host_option(m, 1);
    EXPECT_STREQ(launcher_model_host_option_value(m, 1), "");
    // Row 4 exists in the host's array but lies beyond the four in use. It must not spill into the
    // last stored value, entry 3.
    launcher_model_cycle_host_option(m, 4);
    EXPECT_EQ(m->settings.host_option_value[3], 0);
    EXPECT_STREQ(launcher_model_host_option_value(m, 4), "");
}

TEST_F(Options, InternalResolution) {
    RecompLauncherCConfig config{};
    config.offers_supersampling = 1;
    const char *const labels[] = {"Native", "2x", "4x"};
    // Positions and values differ on purpose of the check: the setter takes a position and the
    // setting stores the value, so position 2 gives 4.
    const int32_t values[] = {1, 2, 4};
    config.internal_res_labels = labels;
    config.internal_res_values = values;
    config.internal_res_count = 3;
    RecompLauncherCSettings s{};
    // 3 would pass as a count or a limit but is not among the values 1, 2 and 4, so init replaces
    // it.
    s.internal_resolution = 3;
    s.geometry_correction = 1;
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_EQ(m->settings.internal_resolution, 1); // not a host value: the first
    // Geometry correction is switched on, but at resolution 1 it is reported as having no effect;
    // at 4 it no longer is.
    EXPECT_TRUE(launcher_model_geometry_correction_inert(m));
    launcher_model_set_internal_resolution(m, 2);
    EXPECT_EQ(m->settings.internal_resolution, 4);
    EXPECT_STREQ(launcher_model_internal_resolution_label(m), "4x");
    EXPECT_FALSE(launcher_model_geometry_correction_inert(m));
    // Position 3 is one past the end: the setting keeps its 4 and the label is empty.
    launcher_model_set_internal_resolution(m, 3);
    EXPECT_EQ(m->settings.internal_resolution, 4);
    EXPECT_STREQ(launcher_model_internal_resolution_label_at(m, 3), "");
}

} // namespace
