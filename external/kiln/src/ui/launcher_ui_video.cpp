// The video settings card ("DISPLAY"). The host description says which
// display features it offers; every offered one becomes a row here, and
// every choice goes straight into the model's settings block through the
// model's operations (or, where the host reads a plain switch, stored
// directly). Nothing is kept between frames: each frame reads the settings
// again. Two layouts: a deep one for hosts with any of the advanced
// display features, a compact one otherwise.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// The first member is the value stored in the settings and the second is the text shown.
// row_window_scale passes the length 6 by hand, so a new entry needs that number changed too.
const SettingsChoice kScaleChoices[] = {{1, "1x"}, {2, "2x"}, {3, "3x"},
                                        {4, "4x"}, {5, "5x"}, {6, "6x"}};
const SettingsChoice kFullscreenChoices[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
// The value is the number of frames, with 0 for off. row_run_ahead passes the count 5 separately,
// which must match this table.
const SettingsChoice kRunAheadChoices[] = {
    {0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};

// The host may name at most this many window scales and filters.
constexpr int kMaxHostScales = 12;
// Both limits size arrays on the stack, and the rows clip the host's counts to them before
// filling. A host naming 20 filters gets the first 16 in the list.
constexpr int kMaxHostFilters = 16;
// The hover delay of tooltips that are not shown at once (the "normal"
// delay of later Dear ImGui releases).
constexpr float kTooltipDelay = 0.40f;
// Buffer of a cut-down folder path.
constexpr size_t kElidedPath = 192;


// Refers to the item drawn last, so it must directly follow the widget it explains. Set
// allow_disabled for widgets that may be greyed out, or the text would not show just when the user
// wonders why.
void tooltip_after_delay(const char *text, bool allow_disabled = false) {
    if (compat_item_hovered_delayed(kTooltipDelay, allow_disabled)) compat_tooltip(text);
}

void tooltip_at_once(const char *text, bool allow_disabled = false) {
    if (ImGui::IsItemHovered(allow_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0))
        compat_tooltip(text);
}

// Null is drawn as empty text. TextUnformatted is used because folder paths come through here and
// may contain percent signs.
void muted_text(const LauncherTheme &theme, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    ImGui::TextUnformatted(text ? text : "");
    ImGui::PopStyleColor();
}

void muted_wrapped(const LauncherTheme &theme, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    text_wrapped_at_edge(text);
    ImGui::PopStyleColor();
}

// A labelled button of width W whose caption is the value shown; true on a
// click. The id defaults to the label.
bool button_row(const char *label, const LauncherTheme &theme, float width, const char *value,
                const char *id = nullptr) {
    // The width arrives unscaled and px is applied here and on the next line. Callers therefore
    // pass 150, not px(150), which would scale it twice.
    row_label_right(label, theme, px(width));
    return caption_button(id ? id : label, ui_text(value), ImVec2(px(width), px(30)));
}

// A labelled check box read from the settings each frame; true on a click
// (the caller calls the toggle, which keeps the model's own rules).
bool check_row(const char *label, const LauncherTheme &theme, const char *id, bool on) {
    // A check box is a square as high as a frame, so that height is the room to keep free at the
    // right.
    row_label_right(label, theme, ImGui::GetFrameHeight());
    // Checkbox flips this local copy, which is then dropped. The stored setting changes only
    // through the caller's toggle, and the next frame shows whatever the model made of it.
    bool value = on;
    return ImGui::Checkbox(id, &value);
}

// A check box whose value the host reads as a plain switch: 1 or 0 stored
// directly.
void stored_check(const char *id, int32_t &field) {
    // A non-zero value other than 1 is shown as ticked and is left as it is until a click; only
    // then is the field rewritten as 1 or 0.
    bool value = field != 0;
    if (ImGui::Checkbox(id, &value)) field = value ? 1 : 0;
}

// ---- Deep layout ---------------------------------------------------------------

void row_renderer(LauncherModel *m, const LauncherTheme &th) {
    row_label("Renderer", th, px(150));
    ImGui::SetNextItemWidth(px(150));
    if (ui_begin_combo("##renderer", ui_text(launcher_model_renderer_label(m)))) {
        const int count = launcher_model_renderer_count(m);
        for (int i = 0; i < count; ++i) {
            const char *name = launcher_model_renderer_label_at(m, i);
            // An entry without a name is skipped but keeps its index, so the number given to the
            // model for the later entries still matches the host's list.
            if (!has_text(name)) continue;
            // The items share one literal id, and the pushed index is what tells them apart.
            // Without it a click could not be tied to a single entry.
            ImGui::PushID(i);
            if (caption_selectable("##renderer_item", ui_text(name), m->settings.renderer == i))
                launcher_model_set_renderer(m, i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // Repeats the current label in full, since the combo is only 150 units wide and may cut it
    // off.
    tooltip_after_delay(ui_text(launcher_model_renderer_label(m)));
    const char *note = launcher_model_renderer_note(m);
    if (has_text(note)) muted_text(th, ui_text(note));
}

void row_internal_resolution(LauncherModel *m, const LauncherTheme &th) {
    row_label("Internal resolution", th, px(150));
    ImGui::SetNextItemWidth(px(150));
    if (ImGui::BeginCombo("##internal_resolution",
                          ui_text(launcher_model_internal_resolution_label(m)))) {
        const int count = launcher_model_internal_resolution_count(m);
        // The index is read once before the loop, so a selection made in this pass moves the mark
        // in the next frame.
        const int current = launcher_model_internal_resolution_index(m);
        for (int i = 0; i < count; ++i) {
            const char *name = launcher_model_internal_resolution_label_at(m, i);
            if (!has_text(name)) continue;
            ImGui::PushID(i);
            if (caption_selectable("##internal_item", ui_text(name), current == i))
                launcher_model_set_internal_resolution(m, i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    tooltip_after_delay(ui_text("Renders the game at this height, not an upscale.\n"
                                "Cost grows with the square of the scale.\n"
                                "Match display uses your monitor's full resolution.\n"
                                "Applies when the game starts.\n"
                                "Netplay: your view only; other players are unaffected."));
    const char *note = launcher_model_internal_resolution_note(m);
    if (has_text(note)) muted_wrapped(th, ui_text(note));
}

// The floors dynamic resolution may step down to; 1 is the native height.
void row_dynamic_resolution(LauncherModel *m, const LauncherTheme &th) {
    static const int floors[] = {1, 720, 1080, 1440};
    static const char *const labels[] = {"Native", "720p", "1080p", "1440p"};
    row_label("Dynamic resolution", th, px(150));
    stored_check("##dynamic_resolution", m->settings.dynamic_resolution);
    tooltip_after_delay("Steps down when the game misses frame budgets, then returns to full "
                        "resolution when there is room.");
    // The setting is read after the check box has stored its click, so the second row appears or
    // goes away in the same frame.
    if (!m->settings.dynamic_resolution) return;
    // A stored 1080 matches floors[2] and shows "1080p". A stored 900 matches nothing, so shown
    // stays 1 and the combo reads "720p"; the setting itself keeps 900 until the user picks an
    // entry.
    int shown = 1; // "720p" for a floor that is not one of ours
    for (int i = 0; i < 4; ++i)
        if (floors[i] == m->settings.lowest_resolution) shown = i;
    row_label("Lowest resolution", th, px(150));
    ImGui::SetNextItemWidth(px(150));
    if (ImGui::BeginCombo("##dynamic_resolution_min", labels[shown])) {
        for (int i = 0; i < 4; ++i) {
            ImGui::PushID(i);
            // Stores the height from the table, not the list position: picking "1440p" writes
            // 1440, and "Native" writes 1. The two arrays must stay in the same order.
            if (caption_selectable("##floor", labels[i], i == shown))
                m->settings.lowest_resolution = floors[i];
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

void row_fmv_filter(LauncherModel *m, const LauncherTheme &th) {
    // With antialiasing off the video is shown with hard pixels whatever the
    // FMV filter says, so the row says so and takes no clicks.
    const bool hard = m->host.offers_antialiasing && m->settings.antialiasing == 0;
    // hard needs the host to offer antialiasing as well as the setting to be 0. On a host without
    // that option the zero means nothing here and the row stays usable.
    if (hard) ImGui::BeginDisabled();
    const bool clicked =
        button_row("FMV filtering", th, 150, hard ? "Nearest" : launcher_model_fmv_filter_label(m),
                   "fmv_filter");
    // The tooltip passes true because the button was drawn disabled and would otherwise count as
    // not hovered. The click is looked at only in the other branch, so the stored filter survives
    // and shows again once antialiasing is back on.
    if (hard) {
        ImGui::EndDisabled();
        tooltip_at_once("Antialiasing is off, so video is presented with hard pixels.", true);
    } else if (clicked) {
        launcher_model_cycle_fmv_filter(m);
    }
}

void row_scanlines(LauncherModel *m, const LauncherTheme &th) {
    row_label("Scanlines", th, 0.0f);
    bool on = m->settings.scanlines != 0;
    // The box works on a copy and the model does the real switch, so the strength row below tests
    // the setting and not this local.
    if (ImGui::Checkbox("##scanlines", &on)) launcher_model_toggle_scanlines(m);
    tooltip_after_delay("Darkens the gaps between display lines for a CRT look.\n"
                        "Applied at the console's own scanline pitch; cleanest when the\n"
                        "window is at least twice the console's line count tall.");
    if (!m->settings.scanlines) return;
    row_label("Scanline strength", th, 0.0f);
    ImGui::PushID("scanline_strength");
    // The slider edits a local percentage from 1 to 100, and the model is told only when it moves.
    // The format "%d%%" prints 50 as "50%".
    int pct = launcher_model_scanline_strength_pct(m);
    ImGui::SetNextItemWidth(px(150));
    if (ImGui::SliderInt("##scanline_strength", &pct, 1, 100, "%d%%"))
        launcher_model_set_scanline_strength_pct(m, pct);
    ImGui::PopID();
}

void row_vsync_mode(LauncherModel *m, const LauncherTheme &th) {
    // The order is the one shown to the user, not that of the values: 2 is off, 1 is on and 3 is
    // adaptive. A stored value outside these three marks no entry. The compact layout's check box
    // relies on the same meaning of 2.
    static const SettingsChoice kVsync[] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};
    row_label("VSync", th, px(150));
    ImGui::SetNextItemWidth(px(150));
    if (ui_begin_combo("##vsync_mode", ui_text(launcher_model_vsync_label(m)))) {
        for (int i = 0; i < 3; ++i) {
            ImGui::PushID(i);
            if (caption_selectable("##vsync_item", ui_text(kVsync[i].label),
                                   m->settings.vsync == kVsync[i].value))
                launcher_model_set_vsync(m, kVsync[i].value);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    tooltip_after_delay(
        "On: the swap waits for the panel \xE2\x80\x94 no tearing.\n"
        "Off: swap immediately \xE2\x80\x94 lowest display latency, may tear.\n"
        "Adaptive: vsync while the game keeps up, immediate when it drops below the refresh "
        "rate.\n\n"
        "The runtime still paces frames to the console's own rate either way, so Off does not "
        "run the game fast.");
}

void row_rewind(LauncherModel *m, const LauncherTheme &th) {
    if (check_row("Rewind", th, "##rewind_enabled", m->settings.rewind_enabled != 0))
        launcher_model_toggle_rewind_enabled(m);
    tooltip_after_delay("Rewind the last few seconds of play (F8, or Select+R3).\n"
                        "Off by default: it keeps whole-machine snapshots in memory,\n"
                        "which costs hundreds of MB and a capture every few frames.\n"
                        "Turning it off frees that immediately.");
    // Tested after the toggle above, so switching rewind on makes the depth and interval buttons
    // usable at once. They stay visible but greyed while it is off, which keeps the card from
    // changing height.
    ImGui::BeginDisabled(!m->settings.rewind_enabled);
    if (button_row("Rewind buffer", th, 150, launcher_model_rewind_depth_label(m)))
        launcher_model_cycle_rewind_depth(m);
    tooltip_after_delay("How many local rewind snapshots to keep (50 / 100 / 150 / 200).\n"
                        "Each one is a few MB of machine state.\n"
                        "Takes effect on the next launch.");
    if (button_row("Rewind interval", th, 150, launcher_model_rewind_interval_label(m)))
        launcher_model_cycle_rewind_interval(m);
    tooltip_after_delay("Frames between rewind snapshots (1 / 4 / 8 / 12 / 15).\n"
                        "FMV still densifies toward 4 when this is sparser.\n"
                        "Takes effect on the next launch.");
    ImGui::EndDisabled();
}

// The HD pack of the deep layout: the switch and the folder's last
// component. Hosts with this layout choose the folder elsewhere.
void row_hd_textures(LauncherModel *m, const LauncherTheme &th) {
    // The caption is part of the check box control here, so there is no row label; the folder name
    // follows on the same line.
    if (captioned_check("##hd_textures", ui_text("HD textures"), m->settings.hdpack_enabled != 0))
        launcher_model_toggle_hdpack(m);
    ImGui::SameLine(0.0f, px(14));
    const char *stored = m->settings.hdpack_dir;
    // A stored "C:/packs/hd" is shown as "hd". With no folder stored, a placeholder takes its
    // place and the tooltip below is left out.
    const char *shown = stored[0] ? folder_tail(stored) : ui_text("(none selected)");
    char cut[kElidedPath];
    // Shortens from the left to the space that remains, so the end of the name, which tells
    // folders apart, stays readable. The stored path is untouched because the result goes into a
    // separate buffer.
    elide_left(shown, ImGui::GetContentRegionAvail().x, cut, sizeof cut);
    ImGui::AlignTextToFramePadding();
    muted_text(th, cut);
    if (stored[0]) tooltip_at_once(stored);
}

// The compact layout's HD pack: the whole folder and a Browse button at the
// row's right edge. The pick may end in a later frame (the built-in
// browser); a cancel changes nothing.
void row_hd_texture_pack(LauncherModel *m, const LauncherTheme &th) {
    if (captioned_check("##hd_texture_pack", ui_text("HD texture pack"),
                        m->settings.hdpack_enabled != 0))
        launcher_model_toggle_hdpack(m);
    ImGui::SameLine(0.0f, px(14));
    const char *stored = m->settings.hdpack_dir;
    // The text gets what is left after the Browse button and a gap. With 300 free, a scale of 1
    // and a pad_y of 8, that is 300 - 78 - 8 = 214. The floor of px(50) keeps the room positive in
    // a very narrow window.
    const float room = std::max(px(50), ImGui::GetContentRegionAvail().x - px(78) - th.pad_y);
    char cut[kElidedPath];
    elide_left(stored[0] ? stored : ui_text("(not set)"), room, cut, sizeof cut);
    ImGui::AlignTextToFramePadding();
    muted_text(th, cut);
    ImGui::SameLine();
    // Places the button by its own width from the content's right edge, so it stays put whatever
    // the length of the path before it.
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - px(78));
    // The callback may run after this function has returned, so it captures the model pointer by
    // value and none of this frame's locals. The model must outlive an open pick.
    if (caption_button("hdpack_browse", ui_text("Browse"), ImVec2(px(78), px(30))))
        ui_pick_folder(m, "Select HD pack folder (contains hires.txt)", [m](const char *path) {
            if (path) launcher_model_set_hdpack_dir(m, path);
        });
}

// Builds the rows from top to bottom in the order of these tests. Most rows pair the host's offer
// with a click in one condition: the offer stands first, so a row that is not offered is not even
// drawn.
void draw_deep(LauncherModel *m, const LauncherTheme &th) {
    const RecompLauncherCConfig &h = m->host;
    // Exactly one of the two size rows is drawn; a host that offers window sizes does not get the
    // scale combo as well.
    if (h.offers_window_size) {
        if (button_row("Window size", th, 150, launcher_model_window_size_label(m)))
            launcher_model_cycle_window_size(m);
    } else {
        row_window_scale(m, th);
    }
    if (h.offers_integer_scale &&
        check_row("Integer scaling", th, "##intscale", m->settings.integer_scale != 0))
        launcher_model_toggle_integer_scale(m);
    if (launcher_model_renderer_offered(m)) row_renderer(m, th);
    // Supersampling is only the fallback here. When both are offered, the internal resolution row
    // wins and the supersampling button is not shown.
    if (launcher_model_internal_resolution_offered(m)) {
        row_internal_resolution(m, th);
    } else if (h.offers_supersampling) {
        if (button_row("Supersampling", th, 150, launcher_model_supersampling_label(m),
                       "supersampling"))
            launcher_model_cycle_supersampling(m);
        tooltip_after_delay("Internal-resolution SSAA.\n"
                            "Offline: full software/GL supersampling.\n"
                            "Netplay (OpenGL): present quality via GPU FBO;\n"
                            "CPU VRAM authority stays at 1x for snaps/digests.");
    }
    // Needs more than the offer: the renderer must be number 1 and the internal resolution must
    // not be 1. Changing either in the rows above adds or removes this row in the same frame,
    // since the settings are read here afresh.
    if (h.offers_dynamic_res && m->settings.renderer == 1 && m->settings.internal_resolution != 1)
        row_dynamic_resolution(m, th);
    row_fullscreen(m, th);
    if (h.layout_count > 0 && button_row("Screen layout", th, 180,
                                         launcher_model_display_layout_label(m), "screen_layout"))
        launcher_model_cycle_display_layout(m);
    if (has_display_aspect_row(m)) draw_aspect_row(m, th);
    // At most one filter control appears. A list named by the host comes first, then the scaling
    // filter, then the texture filter, and the plain linear switch if none of these is offered.
    // row_game_filter draws its row itself and returns true when it has done so.
    if (!row_game_filter(m, th)) {
        if (h.offers_scaling_filter) {
            if (button_row("Scaling filter", th, 150, launcher_model_scaling_filter_label(m)))
                launcher_model_cycle_scaling_filter(m);
        } else if (h.offers_texture_filter) {
            if (button_row("Texture filtering", th, 150, launcher_model_texture_filter_label(m)))
                launcher_model_toggle_texture_filter(m);
        } else if (check_row("Linear filtering", th, "##filter", m->settings.linear_filter != 0)) {
            launcher_model_toggle_filter(m);
        }
    }
    if (h.offers_frame_blend) {
        if (check_row("Frame blending", th, "##frame_blend", m->settings.frame_blend != 0))
            launcher_model_toggle_frame_blend(m);
        tooltip_after_delay("Average each frame with the previous one.\n"
                            "Steadies alternate-frame flicker transparency\n"
                            "(thrusters, explosions) as a CRT would; costs a\n"
                            "little motion ghosting.");
    }
    if (h.offers_antialiasing &&
        button_row("Antialiasing", th, 150, launcher_model_aa_label(m), "antialiasing"))
        launcher_model_cycle_aa(m);
    if (h.offers_fmv_filter) row_fmv_filter(m, th);
    // The box sits inside the condition, so the toggle runs only for a click on a row that was
    // offered and drawn.
    if (h.offers_affine_filter && check_row("Affine background smoothing", th, "##affine_filter",
                                            m->settings.affine_filter != 0))
        launcher_model_toggle_affine_filter(m);
    draw_shader_row(m, th, 0.0f);
    if (h.offers_perspective) {
        if (check_row("Perspective textures", th, "##persptex",
                      m->settings.perspective_texturing != 0))
            launcher_model_toggle_perspective_texturing(m);
        tooltip_at_once("Interpolates textures with perspective, which stops large floors and "
                        "walls from warping as the camera moves.\n\nApplied only to polygons the "
                        "runtime can prove came from the 3D pipeline, so 2D art and menus are "
                        "left alone.");
    }
    if (h.offers_screen_kind &&
        button_row("Screen model", th, 220, launcher_model_screen_kind_label(m)))
        launcher_model_cycle_screen_kind(m);
    if (h.offers_scanlines) row_scanlines(m, th);
    // Left out for renderer 0 even when the host offers it. The stored switch is not cleared by
    // this, so it is back in its old state when another renderer is picked.
    if (h.offers_frame_interp && m->settings.renderer != 0) {
        if (check_row("Frame interpolation", th, "##fi", m->settings.frame_interp != 0))
            launcher_model_toggle_frame_interp(m);
        // Read after the toggle, so the target button follows the check box within the same frame.
        if (m->settings.frame_interp &&
            button_row("Presentation target", th, 150, launcher_model_interp_fps_label(m)))
            launcher_model_cycle_interp_fps(m);
    }
    if (h.offers_vsync) row_vsync_mode(m, th);
    if (h.offers_skip_fmv && check_row("Skip FMVs", th, "##skipfmv", m->settings.skip_fmv != 0))
        launcher_model_toggle_skip_fmv(m);
    if (h.offers_rewind) row_rewind(m, th);
    if (h.offers_run_ahead) row_run_ahead(m, th);
    if (h.offers_hdpack) row_hd_textures(m, th);
}

// ---- Compact layout ------------------------------------------------------------

void row_render_pipeline(LauncherModel *m, const LauncherTheme &th) {
    row_label("Render thread", th, px(150));
    stored_check("##render_thread", m->settings.render_thread);
    tooltip_after_delay("Draws on a separate thread so the game keeps running while a frame "
                        "renders.\nTurn off if you see stutter or glitches. Applies at next "
                        "launch.");
    // Asked after the Render thread box has stored its click, so the answer can already take the
    // new value into account. The two boxes below are greyed, not hidden, and keep their stored
    // values meanwhile.
    ImGui::BeginDisabled(!launcher_model_render_pipeline_children_enabled(m));
    row_label("Present thread", th, px(150));
    stored_check("##present_thread", m->settings.present_thread);
    // The last argument lets the tooltip show on a greyed box, which is when its remark about the
    // Render thread is of most use.
    tooltip_after_delay("Shows finished frames from another thread so waiting for the display "
                        "never stalls drawing.\nNeeds Render thread. Applies at next launch.",
                        true);
    row_label("Smooth motion", th, px(150));
    stored_check("##frame_generation", m->settings.smooth_motion);
    tooltip_after_delay("Adds extra in-between frames up to your display's refresh rate, made "
                        "from the camera.\nAdds up to one frame of delay. Needs Render thread. "
                        "Applies at next launch.",
                        true);
    ImGui::EndDisabled();
}

// Offers the subset of rows that need no deep feature. Several share their widget ids with the
// deep layout, which causes no clash because draw_display_controls runs only one of the two in a
// frame.
void draw_compact(LauncherModel *m, const LauncherTheme &th) {
    const RecompLauncherCConfig &h = m->host;
    row_window_scale(m, th);
    if (launcher_model_render_pipeline_offered(m)) row_render_pipeline(m, th);
    row_fullscreen(m, th);
    if (h.layout_count > 0 && button_row("Screen layout", th, 180,
                                         launcher_model_display_layout_label(m), "screen_layout"))
        launcher_model_cycle_display_layout(m);
    if (has_display_aspect_row(m)) draw_aspect_row(m, th);
    if (h.offers_integer_scale &&
        check_row("Integer scaling", th, "##intscale", m->settings.integer_scale != 0))
        launcher_model_toggle_integer_scale(m);
    // There is no texture filter branch as in draw_deep: a host offering that filter makes
    // any_deep_display true and so does not get here.
    if (!row_game_filter(m, th)) {
        if (h.offers_scaling_filter) {
            if (button_row("Scaling filter", th, 180, launcher_model_scaling_filter_label(m)))
                launcher_model_cycle_scaling_filter(m);
        } else if (check_row("Linear filtering", th, "##filter", m->settings.linear_filter != 0)) {
            launcher_model_toggle_filter(m);
        }
    }
    if (h.offers_affine_filter && check_row("Affine background smoothing", th, "##affine_filter",
                                            m->settings.affine_filter != 0))
        launcher_model_toggle_affine_filter(m);
    if (h.offers_frame_blend) {
        if (check_row("Frame blending", th, "##frame_blend", m->settings.frame_blend != 0))
            launcher_model_toggle_frame_blend(m);
        tooltip_after_delay("Average each frame with the previous one.\n"
                            "Steadies alternate-frame flicker transparency\n"
                            "(thrusters, explosions) as a CRT would; costs a\n"
                            "little motion ghosting.");
    }
    if (h.offers_run_ahead) row_run_ahead(m, th);
    if (h.offers_vsync) {
        // Anything but 2 counts as on, so a stored 3, adaptive in the deep layout's list, is shown
        // as ticked. The model's toggle decides which value a click stores.
        if (check_row("VSync", th, "##vsync", m->settings.vsync != 2))
            launcher_model_toggle_vsync(m);
        tooltip_after_delay(
            "On: the swap waits for the panel \xE2\x80\x94 no tearing.\n"
            "Off: swap immediately \xE2\x80\x94 lowest display latency, may tear.\n\n"
            "The runtime still paces frames to the console's own rate either way, so Off does "
            "not run the game fast.");
    }
    draw_shader_row(m, th, 0.0f);
    if (h.offers_hdpack) row_hd_texture_pack(m, th);
}

} // namespace

// Returns a pointer into the caller's string, not a copy, so the result lives only as long as the
// path does. Null gives an empty string, and a path without any separator comes back whole.
const char *folder_tail(const char *path) {
    if (!path) return "";
    // For "C:/packs/hd/" the length is 12. The first loop steps over the last slash to 11, the
    // second goes back to 9, just after the slash before "hd", and the result is "hd/" with its
    // ending kept.
    size_t end = std::strlen(path);
    // A trailing separator belongs to the last component, not a new one.
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
        --end;
    // Stops just after the previous separator of either kind or at the start of the string. A lone
    // "/" is already at 0 after the first loop, so it is returned as it is.
    while (end > 0 && path[end - 1] != '/' && path[end - 1] != '\\')
        --end;
    return path + end;
}

// ---- Gates ---------------------------------------------------------------------

bool any_deep_display(const LauncherModel *m) {
    // Decides between the two layouts: a single one of these features is enough for the deep one.
    // Options that the compact layout can draw too, such as VSync, frame blending or the HD pack,
    // do not count. A new row that exists only in draw_deep needs its offer added here, or a host
    // offering nothing else would not see it.
    if (!m) return false;
    const RecompLauncherCConfig &h = m->host;
    return h.offers_window_size || launcher_model_renderer_offered(m) || h.offers_supersampling ||
           launcher_model_internal_resolution_offered(m) || h.offers_antialiasing ||
           h.offers_texture_filter || h.offers_screen_kind || h.offers_scanlines ||
           h.offers_fmv_filter || h.offers_frame_interp || h.offers_skip_fmv ||
           h.offers_perspective || h.offers_rewind;
}

bool has_display_aspect_row(const LauncherModel *m) {
    if (!m) return false;
    // Either source is enough: a list of names with a positive count, or a non-zero mask. A name
    // list with a count of 0 falls through to the mask.
    if (m->host.aspect_names && m->host.aspect_count > 0) return true;
    return m->host.aspect_mask != 0;
}

// Tells whether the host offers at least one of the listed rows on top of the basic ones. The deep
// features come in through any_deep_display, so they are not listed a second time.
bool video_card_grows(const LauncherModel *m) {
    if (!m) return false;
    const RecompLauncherCConfig &h = m->host;
    return any_deep_display(m) || has_display_aspect_row(m) || h.offers_shader ||
           h.offers_scaling_filter || h.offers_affine_filter || h.offers_frame_blend ||
           h.offers_vsync || h.offers_run_ahead || h.layout_count > 0 || h.offers_integer_scale ||
           h.offers_hdpack;
}

// ---- Rows shared by both layouts -----------------------------------------------

void draw_quality_preset_row(LauncherModel *m, const LauncherTheme &th) {
    if (!launcher_model_quality_offered(m)) return;
    launcher_model_quality_track(m); // a changed option turns the preset into Custom
    // Read after the tracking call, which may have changed the preset; a copy taken before it
    // would show the old name for one frame.
    const int preset = m->settings.quality_preset;
    const int detected = m->host.quality_detected;
    row_label_right("Graphics preset", th, px(150));
    // The combo shares its space with the 92 wide button. At a scale of 1 and a pad_y of 8, 150 -
    // 92 - 8 gives 50, so the floor of 90 applies.
    ImGui::SetNextItemWidth(std::max(px(90), px(150) - px(92) - th.pad_y));
    // Preset 0 means that no choice was made and shows "Detected". The numbers 1 to 4 are the
    // presets on offer and 5 is Custom; these have their names from the model.
    const char *preview =
        preset == 0 ? ui_text("Detected") : ui_text(launcher_model_quality_label(preset));
    if (ui_begin_combo("##quality_preset", preview)) {
        for (int i = 1; i <= 4; ++i) {
            // Preset i uses bit i - 1 of the mask. With a mask of 11, binary 1011, presets 1, 2
            // and 4 are listed, while 3 tests the bit of value 4 and is skipped.
            if (!(m->host.quality_mask & (1 << (i - 1)))) continue;
            // Holds one finished caption. snprintf cuts a long translation to 95 bytes and still
            // terminates it.
            char item[96];
            if (i == detected)
                std::snprintf(item, sizeof item, "%s (%s)",
                              ui_text(launcher_model_quality_label(i)), ui_text("detected"));
            else
                std::snprintf(item, sizeof item, "%s", ui_text(launcher_model_quality_label(i)));
            ImGui::PushID(i);
            if (caption_selectable("##preset", item, preset == i))
                launcher_model_quality_select(m, i);
            ImGui::PopID();
        }
        // Custom is a result of changing options, not something to pick, so it is listed only
        // while it is current, and then greyed. The disabled scope also keeps it from being
        // clicked.
        if (preset == 5) {
            ImGui::BeginDisabled();
            caption_selectable("##custom", ui_text("Custom"), true);
            ImGui::EndDisabled();
        }
        ImGui::EndCombo();
    }
    tooltip_after_delay(ui_text("Sets every graphics option below for your hardware.\n"
                                "Change any of them and the preset becomes Custom;\n"
                                "your choices are then kept until you pick a preset again.\n"
                                "Dynamic resolution still steps down if a frame runs late."));
    ImGui::SameLine(0.0f, th.pad_y);
    // Without a detection entry from the host the button stays visible but dead. Its tooltip below
    // passes true so that it can still be read then.
    ImGui::BeginDisabled(!m->host.quality_detect);
    if (caption_button("redetect", ui_text("Re-detect"), ImVec2(px(92), px(30))))
        launcher_model_quality_redetect(m);
    ImGui::EndDisabled();
    tooltip_after_delay(ui_text("Detect this computer again and apply the preset it suits."), true);
    if (has_text(m->host.quality_note)) {
        char line[512];
        // Detection counts only from 1 to 4. Outside that range the host's note stands alone;
        // inside it the line reads like "Detected High: note", with the model's name for the
        // preset in the middle.
        if (detected < 1 || detected > 4)
            std::snprintf(line, sizeof line, "%s", ui_text(m->host.quality_note));
        else
            std::snprintf(line, sizeof line, "%s %s: %s", ui_text("Detected"),
                          ui_text(launcher_model_quality_label(detected)),
                          ui_text(m->host.quality_note));
        muted_wrapped(th, line);
        const int base = m->settings.quality_base;
        // Names the preset the custom settings started from, and only if that is one of the four
        // real ones. The buffer can be reused because the first line has already been drawn.
        if (preset == 5 && base >= 1 && base <= 4) {
            std::snprintf(line, sizeof line, "%s %s", ui_text("Custom, based on"),
                          ui_text(launcher_model_quality_label(base)));
            muted_wrapped(th, line);
        }
    }
}

void row_window_scale(LauncherModel *m, const LauncherTheme &th) {
    if (!m) return;
    // Lives on the stack and is filled again each frame. rows may point to it only because the
    // combo is drawn before this function returns.
    SettingsChoice named[kMaxHostScales];
    const SettingsChoice *rows = kScaleChoices;
    int count = 6;
    float width = px(150);
    if (m->host.scale_names && m->host.scale_count > 0) {
        // Clipped to the 12 entries of the array above, so the loop cannot write past its end. The
        // model's limit, not the raw host count, is the other bound.
        count = std::min(launcher_model_scale_max(m), kMaxHostScales);
        // Scales start at 1 and the names at 0, so names[0] belongs to scale 1 and names[3] to
        // scale 4. A missing name becomes empty text, which keeps the later entries on their right
        // values.
        for (int i = 0; i < count; ++i)
            named[i] = {i + 1, m->host.scale_names[i] ? m->host.scale_names[i] : ""};
        rows = named;
        width = px(250);
    }
    // Zero and negative values are handed to the combo as scale 1, since neither list has an entry
    // for them.
    const int current = m->settings.window_scale <= 0 ? 1 : m->settings.window_scale;
    // The setter runs in each frame with whatever the combo returns, not only after a click, so it
    // must cope with being given the same value again and again.
    launcher_model_set_scale(
        m, settings_combo_row("Window scale", th, "##window_scale", rows, count, current, width));
}

void row_fullscreen(LauncherModel *m, const LauncherTheme &th) {
    if (!m) return;
    // As with the window scale, the result goes back through the model in each frame. The 3 is the
    // length of kFullscreenChoices.
    launcher_model_set_fullscreen(m, settings_combo_row("Fullscreen", th, "##fullscreen",
                                                        kFullscreenChoices, 3,
                                                        m->settings.fullscreen, px(150)));
}

void row_run_ahead(LauncherModel *m, const LauncherTheme &th) {
    if (!m) return;
    launcher_model_set_run_ahead(m, settings_combo_row("Run-ahead", th, "##run_ahead",
                                                       kRunAheadChoices, 5, m->settings.run_ahead,
                                                       px(150)));
    // Belongs to the combo just drawn by settings_combo_row, so no other item may be placed
    // between them.
    tooltip_after_delay("Emulate ahead and show a frame from the future, so\n"
                        "the game's own input lag is hidden. Each frame of depth\n"
                        "costs one extra emulated frame -- start at 1.\n\n"
                        "Local only: the runtime turns it off during netplay,\n"
                        "where a peer's input cannot be predicted.");
}

// The result tells the layouts whether the row was drawn. On false they must offer a filter
// control of their own; on true they must not, or two rows would compete for the same purpose.
bool row_game_filter(LauncherModel *m, const LauncherTheme &th) {
    if (!m || !m->host.filter_names || m->host.filter_count <= 0) return false;
    SettingsChoice rows[kMaxHostFilters];
    const int count = std::min(static_cast<int>(m->host.filter_count), kMaxHostFilters);
    // The value of an entry is its index in the host's list. Missing names become empty text
    // instead of being skipped.
    for (int i = 0; i < count; ++i)
        rows[i] = {i, m->host.filter_names[i] ? m->host.filter_names[i] : ""};
    // Stored directly, with no model operation in between. The combo's result is written back in
    // each frame, whether or not the user chose something.
    m->settings.game_filter = settings_combo_row("Scaling filter", th, "##game_filter", rows, count,
                                                 m->settings.game_filter, px(250));
    return true;
}

void draw_aspect_row(LauncherModel *m, const LauncherTheme &th) {
    if (!has_display_aspect_row(m)) return;
    const RecompLauncherCConfig &h = m->host;
    // More than three names call for a list. Up to three, or a host that gives only the mask, get
    // a button that steps through the choices.
    const bool combo = h.aspect_names && h.aspect_count > 3;
    const char *experimental = ui_text("EXPERIMENTAL");
    // The label has to leave room for the control and for the marker after it. With a button at a
    // scale of 1 and a marker 90 wide, that makes 180 + 8 + 90 = 278.
    float reserved = combo ? px(250) : px(180);
    if (h.aspect_experimental) reserved += px(8) + ImGui::CalcTextSize(experimental).x;
    row_label_right(has_text(h.aspect_row_label) ? h.aspect_row_label : "Aspect ratio", th,
                    reserved);
    // Keeps the short ids used below apart from those of other rows. The matching PopID stands at
    // the very end, so an early return in between would leave the ID stack unbalanced.
    ImGui::PushID("aspect_ratio");
    if (combo) {
        ImGui::SetNextItemWidth(px(250));
        if (ui_begin_combo("##aspect", ui_text(launcher_model_aspect_label(m)))) {
            // The list writes the index straight to the settings, while the button below leaves
            // the step to the model.
            for (int i = 0; i < h.aspect_count; ++i) {
                ImGui::PushID(i);
                if (caption_selectable("##aspect_item",
                                       ui_text(h.aspect_names[i] ? h.aspect_names[i] : ""),
                                       m->settings.aspect == i))
                    m->settings.aspect = i;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    } else if (caption_button("aspect", ui_text(launcher_model_aspect_label(m)),
                              ImVec2(px(180), px(30)))) {
        launcher_model_cycle_aspect(m);
    }
    if (h.aspect_experimental) {
        ImGui::SameLine(0.0f, px(8));
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(col(th.warn), "%s", experimental);
    }
    // Refers to the last item drawn, which is the marker text when the row is experimental and
    // otherwise the aspect control itself.
    if (has_text(h.aspect_row_tooltip)) tooltip_after_delay(h.aspect_row_tooltip);
    ImGui::PopID();
}

// ---- The card ------------------------------------------------------------------

void draw_display_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    eyebrow("DISPLAY");
    // Drawn before the options it governs, and it runs the preset tracking. A change made in a row
    // further down is therefore noticed by the tracking in the next frame.
    draw_quality_preset_row(model, theme);
    // Asked anew in each frame, so the layout follows the host's offers without any stored state.
    if (any_deep_display(model))
        draw_deep(model, theme);
    else
        draw_compact(model, theme);
}
