// The launcher's option catalogue: toggles, cycles, clamping setters and
// the labels of the settings pages. Nothing here reads or writes a file;
// the values reach the game through the settings block.
#include <cstdio>
#include <cstring>

#include "launcher_model.h"

namespace {

// The order is the cycling order, not a sorted one: each step moves to the next entry, and 48000
// wraps back to 32040.
const int32_t kFreqTable[4] = {32040, 32000, 44100, 48000};
const int32_t kRewindDepthCycle[4] = {50, 100, 150, 200};
// An entry's position matters as well as its value, because the interval cycle falls back to index
// 4 for a stored value that is not listed here.
const int32_t kRewindIntervalCycle[6] = {1, 4, 8, 12, 15, 30};
const char *const kFullscreenNames[3] = {"Off", "Borderless", "Exclusive"};
const char *const kAspectLabels[3] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};
const char *const kScreenKindNames[4] = {"Raw", "CRT", "Composite", "Trinitron"};
// Indexed directly by the preset number: presets start at 1, so slot 0 is blank, and 5 is the
// state reached when a preset's fields are edited by hand.
const char *const kQualityNames[6] = {"", "Low", "Medium", "High", "Ultra", "Custom"};

// Returns the position of v, or -1 when it is absent. The cycling functions use -1 to spot a
// stored value outside their table and choose a fixed restart point.
int index_in(int v, const int32_t *list, int n) {
    for (int i = 0; i < n; ++i)
        if (list[i] == v) return i;
    return -1;
}

// The renderer helpers tell three host shapes apart: ids present (names optional), names only, or
// neither. In the last case a built-in pair of renderers, 0 and 1, is assumed.
bool has_ids(const LauncherModel *m) { return m->host.renderer_ids && m->host.renderer_count > 0; }
bool has_names_only(const LauncherModel *m) {
    return !m->host.renderer_ids && m->host.renderer_names && m->host.renderer_count >= 1;
}

// The stored flag alone is not enough: a setting left on counts as off when the host does not
// offer the adaptive view.
bool adaptive_on(const LauncherModel *m) {
    return m->host.offers_adaptive_view && m->settings.adaptive_view;
}

} // namespace

// ---- Window, filters, view -------------------------------------------------

int launcher_model_scale_max(const LauncherModel *m) {
    // A host list sets the limit but is capped at 12, so 20 names still give 12. With no list the
    // limit is 6.
    if (m && m->host.scale_names && m->host.scale_count > 0)
        return m->host.scale_count < 12 ? m->host.scale_count : 12;
    return 6;
}

void launcher_model_set_scale(LauncherModel *m, int scale) {
    if (m) m->settings.window_scale = clampi(scale, 1, launcher_model_scale_max(m));
}

// Steps up by one and wraps to 1 past the maximum: with a maximum of 6, 5 gives 6 and 6 gives 1. A
// stored value below 1 becomes 1 instead of being incremented.
void launcher_model_cycle_scale(LauncherModel *m) {
    if (!m) return;
    int v = m->settings.window_scale < 1 ? 1 : m->settings.window_scale + 1;
    if (m->settings.window_scale >= 1 && v > launcher_model_scale_max(m)) v = 1;
    m->settings.window_scale = v;
}

void launcher_model_toggle_filter(LauncherModel *m) {
    if (!m) return;
    m->settings.linear_filter = !m->settings.linear_filter;
    // Linear and sharp fractional exclude each other, so switching linear on clears the other
    // flag. Switching linear off leaves sharp_fractional alone.
    if (m->settings.linear_filter && m->host.offers_scaling_filter) m->settings.sharp_fractional = 0;
}

// Walks three states held in two flags: nearest (both 0), linear, sharp fractional, then nearest
// again. Sharp is tested first, as in the label function, so if both flags are set the step starts
// from what the label shows and ends with both cleared.
void launcher_model_cycle_scaling_filter(LauncherModel *m) {
    if (!m || !m->host.offers_scaling_filter) return;
    RecompLauncherCSettings &s = m->settings;
    if (s.sharp_fractional) {
        s.sharp_fractional = 0;
        s.linear_filter = 0;
    } else if (s.linear_filter) {
        s.linear_filter = 0;
        s.sharp_fractional = 1;
    } else {
        s.linear_filter = 1;
    }
}

const char *launcher_model_scaling_filter_label(const LauncherModel *m) {
    if (m && m->settings.sharp_fractional) return "Sharp fractional";
    if (m && m->settings.linear_filter) return "Linear";
    return "Nearest";
}

void launcher_model_toggle_affine_filter(LauncherModel *m) {
    if (m && m->host.offers_affine_filter) m->settings.affine_filter = !m->settings.affine_filter;
}

void launcher_model_toggle_frame_blend(LauncherModel *m) {
    if (m && m->host.offers_frame_blend) m->settings.frame_blend = !m->settings.frame_blend;
}

void launcher_model_set_run_ahead(LauncherModel *m, int frames) {
    if (m && m->host.offers_run_ahead) m->settings.run_ahead = clampi(frames, 0, 4);
}

void launcher_model_toggle_widescreen(LauncherModel *m) {
    if (m && m->host.offers_widescreen) m->settings.widescreen = !m->settings.widescreen;
}

void launcher_model_toggle_adaptive_view(LauncherModel *m) {
    if (m && m->host.offers_adaptive_view) m->settings.adaptive_view = !m->settings.adaptive_view;
}

// Counts the selectable aspects; 0 means the host offers none. A name list takes precedence over
// the mask.
int aspect_choice_count(const LauncherModel *m) {
    if (!m) return 0;
    if (m->host.aspect_names && m->host.aspect_count > 0) return m->host.aspect_count;
    if (!m->host.aspect_mask) return 0;
    // Entry 0 counts whenever the mask is nonzero, whatever bit 0 says, matching
    // first_offered_aspect, which returns 0. Bits 1 and 2 add one each, so mask 6 (binary 110)
    // gives 3.
    return 1 + ((m->host.aspect_mask >> 1) & 1) + ((m->host.aspect_mask >> 2) & 1);
}

int first_offered_aspect(const LauncherModel *) { return 0; }

// Returns the next aspect after current, or -1 at the end of the list. It does not wrap, because
// the view mode cycle needs to see the end in order to slip the adaptive view in before starting
// over.
int next_offered_aspect(const LauncherModel *m, int current) {
    if (!m) return -1;
    if (m->host.aspect_names && m->host.aspect_count > 0)
        return current + 1 < m->host.aspect_count ? current + 1 : -1;
    for (int a = current + 1; a <= 2; ++a)
        if (m->host.aspect_mask & (1 << a)) return a;
    return -1;
}

bool launcher_model_aspect_offered(const LauncherModel *m) {
    return m && ((m->host.aspect_names && m->host.aspect_count > 0) || m->host.aspect_mask != 0);
}

void launcher_model_cycle_aspect(LauncherModel *m) {
    if (!launcher_model_aspect_offered(m)) return;
    // In fullscreen with the adaptive view active the aspect stays as it is; in a window it can
    // still be cycled.
    if (adaptive_on(m) && m->settings.fullscreen != 0) return;
    int next = next_offered_aspect(m, m->settings.aspect);
    m->settings.aspect = next < 0 ? first_offered_aspect(m) : next;
}

const char *launcher_model_aspect_label(const LauncherModel *m) {
    if (!m) return kAspectLabels[0];
    if (m->host.aspect_names && m->host.aspect_count > 0) {
        // The stored index may come from a longer list, so it is clamped to the host's range
        // before the lookup. A null name becomes an empty string.
        const char *n = m->host.aspect_names[clampi(m->settings.aspect, 0, m->host.aspect_count - 1)];
        return n ? n : "";
    }
    return kAspectLabels[clampi(m->settings.aspect, 0, 2)];
}

// Moves one control through the aspects, the widescreen flag and the adaptive view. With mask 7
// and adaptive offered, aspect runs 0, 1, 2, then adaptive, then back to 0. With no aspects it
// runs native, widescreen, adaptive, native, leaving out whatever the host does not offer.
void launcher_model_cycle_view_mode(LauncherModel *m) {
    if (!m) return;
    RecompLauncherCSettings &s = m->settings;
    bool choices = aspect_choice_count(m) > 0;
    // Adaptive is the last stop, so leaving it returns to the start of the cycle: the first aspect
    // if there are choices, otherwise native with widescreen cleared.
    if (adaptive_on(m)) {
        s.adaptive_view = 0;
        if (choices)
            s.aspect = first_offered_aspect(m);
        else
            s.widescreen = 0;
    } else if (choices) {
        // A result of -1 means the last aspect has been reached. If adaptive is taken next, aspect
        // keeps its old value until adaptive is left again.
        int next = next_offered_aspect(m, s.aspect);
        if (next >= 0)
            s.aspect = next;
        else if (m->host.offers_adaptive_view)
            s.adaptive_view = 1;
        else
            s.aspect = first_offered_aspect(m);
    } else if (m->host.offers_widescreen && !s.widescreen) {
        s.widescreen = 1;
    } else if (m->host.offers_adaptive_view) {
        // Widescreen is cleared on entering adaptive, so that the following step lands on native.
        s.widescreen = 0;
        s.adaptive_view = 1;
    } else {
        s.widescreen = 0;
    }
}

// Tests in the same order as the view mode cycle, so the text names the state the next step starts
// from.
const char *launcher_model_view_mode_label(const LauncherModel *m) {
    if (!m) return "Native";
    if (adaptive_on(m)) return "Adaptive";
    if (aspect_choice_count(m) > 0) return launcher_model_aspect_label(m);
    return m->settings.widescreen ? "16:9 fixed" : "Native";
}

void launcher_model_cycle_display_layout(LauncherModel *m) {
    if (!m || !m->host.layout_names || m->host.layout_count <= 0) return;
    // Clamping before the increment brings a stale index back into range first: with 3 layouts, a
    // stored 9 counts as 2, and the step wraps it to 0.
    int v = clampi(m->settings.display_layout, 0, m->host.layout_count - 1) + 1;
    m->settings.display_layout = v >= m->host.layout_count ? 0 : v;
}

const char *launcher_model_display_layout_label(const LauncherModel *m) {
    if (!m || !m->host.layout_names || m->host.layout_count <= 0) return "Default";
    const char *n =
        m->host.layout_names[clampi(m->settings.display_layout, 0, m->host.layout_count - 1)];
    return n ? n : "";
}

// A stored 0 stands for the default of 8 cells, so a step of +1 from 0 gives 9. The result stays
// within 1 to 16, so this function never writes the 0 back.
void launcher_model_ws_cells_delta(LauncherModel *m, int step) {
    if (!m || !m->profile || !m->profile->has_ws_cells) return;
    int v = m->settings.ws_cells == 0 ? 8 : m->settings.ws_cells;
    m->settings.ws_cells = clampi(v + step, 1, 16);
}

const char *launcher_model_ws_cells_label(const LauncherModel *m) {
    // The text lives in one static buffer, so the returned pointer shows the new text after the
    // next call. Copy it if it must be kept.
    static char label[16];
    int v = m ? (m->settings.ws_cells == 0 ? 8 : m->settings.ws_cells) : 8;
    snprintf(label, sizeof label, "%d cells", v);
    return label;
}

// ---- Sound and window size ---------------------------------------------------

void launcher_model_cycle_freq(LauncherModel *m) {
    if (!m) return;
    int i = index_in(m->settings.audio_rate, kFreqTable, 4);
    // An unlisted rate is treated as if it were the first entry, 32040, so the step goes to 32000.
    m->settings.audio_rate = i < 0 ? 32000 : kFreqTable[(i + 1) % 4];
}

void launcher_model_volume_delta(LauncherModel *m, int step) {
    if (m) m->settings.volume = clampi(m->settings.volume + step, 0, 100);
}

void launcher_model_cycle_window_size(LauncherModel *m) {
    if (!m) return;
    int i = index_in(m->settings.window_width, kWindowWidths, 4);
    // An unlisted width goes to 1280, the step after the 960 that the label shows for an unset
    // width.
    m->settings.window_width = i < 0 ? 1280 : kWindowWidths[(i + 1) % 4];
}

// Derives the height from the width and the aspect with integer division, which drops fractions:
// 1280 gives 960 at 4:3 and 720 at 16:9, while 960 at 21:9 gives 411. A width below 1 is shown as
// 960.
const char *launcher_model_window_size_label(const LauncherModel *m) {
    static char label[32];
    int w = m && m->settings.window_width >= 1 ? m->settings.window_width : 960;
    int aspect = m ? clampi(m->settings.aspect, 0, 2) : 0;
    int h = aspect == 1 ? w * 9 / 16 : (aspect == 2 ? w * 9 / 21 : w * 3 / 4);
    // The two escaped bytes are the UTF-8 multiplication sign. The space after them also ends the
    // hex escape before the next format item.
    snprintf(label, sizeof label, "%d \xC3\x97 %d", w, h);
    return label;
}

// ---- Renderer ---------------------------------------------------------------

int launcher_model_renderer_count(const LauncherModel *m) {
    if (!m) return 2;
    if (m->host.renderer_ids) return m->host.renderer_count < 1 ? 0 : m->host.renderer_count;
    if (m->host.renderer_names && m->host.renderer_count >= 1) return m->host.renderer_count;
    return 2;
}

bool launcher_model_renderer_offered(const LauncherModel *m) {
    return m && m->host.offers_renderer && launcher_model_renderer_count(m) > 0;
}

// Keeps renderer_id in step with the renderer index, and must run after each change to the index.
// The id is emptied when the host has no ids or the index is out of range, so an old id cannot
// outlive its index.
void lm_renderer_sync_id(LauncherModel *m) {
    if (!m) return;
    int i = m->settings.renderer;
    if (has_ids(m) && i >= 0 && i < m->host.renderer_count)
        copy_str(m->settings.renderer_id, sizeof m->settings.renderer_id, m->host.renderer_ids[i]);
    else
        m->settings.renderer_id[0] = '\0';
}

void launcher_model_set_renderer(LauncherModel *m, int index) {
    if (!launcher_model_renderer_offered(m)) return;
    // The count is at least 1 here because the offered check has passed, so the upper bound cannot
    // drop below 0.
    m->settings.renderer = clampi(index, 0, launcher_model_renderer_count(m) - 1);
    lm_renderer_sync_id(m);
}

// Looks the id up and hands its index to the index setter, which also rewrites the stored id. An
// unknown, null or empty id leaves the current choice unchanged.
void launcher_model_set_renderer_id(LauncherModel *m, const char *id) {
    if (!m || !m->host.offers_renderer || !has_ids(m) || !id || !id[0]) return;
    for (int i = 0; i < m->host.renderer_count; ++i)
        if (m->host.renderer_ids[i] && strcmp(m->host.renderer_ids[i], id) == 0) {
            launcher_model_set_renderer(m, i);
            return;
        }
}

void launcher_model_toggle_renderer(LauncherModel *m) {
    if (!m) return;
    int &r = m->settings.renderer;
    if (has_ids(m)) {
        // The clamp comes before the modulo so that a negative or oversized index still gives a
        // valid one: with 3 renderers, a stored -1 counts as 0 and moves to 1.
        r = (clampi(r, 0, m->host.renderer_count - 1) + 1) % m->host.renderer_count;
        lm_renderer_sync_id(m);
    } else if (has_names_only(m)) {
        r = (clampi(r, 0, m->host.renderer_count - 1) + 1) % m->host.renderer_count;
    } else {
        // For the built-in pair any nonzero value counts as the second renderer, so this flips
        // between 0 and 1.
        r = r ? 0 : 1;
    }
}

const char *launcher_model_renderer_id(const LauncherModel *m) {
    return m ? m->settings.renderer_id : "";
}

// Never returns null for host entries: with ids, a missing or empty name falls back to the id, and
// a missing id to an empty string. With neither list the profile's pair of labels is used if it
// has one, then the built-in texts.
const char *launcher_model_renderer_label_at(const LauncherModel *m, int i) {
    if (!m || i < 0) return "";
    if (has_ids(m)) {
        if (i >= m->host.renderer_count) return "";
        if (m->host.renderer_names && m->host.renderer_names[i] && m->host.renderer_names[i][0])
            return m->host.renderer_names[i];
        return m->host.renderer_ids[i] ? m->host.renderer_ids[i] : "";
    }
    if (has_names_only(m)) {
        if (i >= m->host.renderer_count) return "";
        return m->host.renderer_names[i] ? m->host.renderer_names[i] : "";
    }
    if (m->profile && m->profile->renderer_labels) return m->profile->renderer_labels[i == 0 ? 0 : 1];
    return i == 0 ? "Software" : "OpenGL";
}

const char *launcher_model_renderer_label(const LauncherModel *m) {
    if (!m) return "";
    int i = m->settings.renderer;
    // A names-only index is clamped, and a built-in one reduced to 0 or 1. With ids the index is
    // passed on unchanged, so an out-of-range value gives an empty label rather than the name of
    // another renderer.
    if (has_names_only(m)) i = clampi(i, 0, m->host.renderer_count - 1);
    else if (!has_ids(m)) i = i == 0 ? 0 : 1;
    return launcher_model_renderer_label_at(m, i);
}

const char *launcher_model_renderer_note(const LauncherModel *m) {
    return m ? m->host.renderer_note : nullptr;
}

// ---- Vsync, supersampling, pipeline ------------------------------------------

void launcher_model_set_vsync(LauncherModel *m, int mode) {
    // Modes are 1 on, 2 off and 3 adaptive. Anything else is ignored, not clamped.
    if (m && m->host.offers_vsync && mode >= 1 && mode <= 3) m->settings.vsync = mode;
}

void launcher_model_toggle_vsync(LauncherModel *m) {
    // Flips between on and off only; from adaptive (3) it goes to off.
    if (m && m->host.offers_vsync) m->settings.vsync = m->settings.vsync == 2 ? 1 : 2;
}

void launcher_model_cycle_vsync(LauncherModel *m) {
    if (!m || !m->host.offers_vsync) return;
    // An out-of-range mode counts as 1, which the label also shows as on, so the next step goes to
    // 2. The modulo then wraps 3 to 1.
    int v = m->settings.vsync < 1 || m->settings.vsync > 3 ? 1 : m->settings.vsync;
    m->settings.vsync = v % 3 + 1;
}

const char *launcher_model_vsync_label(const LauncherModel *m) {
    if (m && m->settings.vsync == 2) return "Off";
    if (m && m->settings.vsync == 3) return "Adaptive";
    return "On";
}

void launcher_model_cycle_supersampling(LauncherModel *m) {
    if (!m) return;
    // A stored 0 means 1x, so the first step from it gives 2. Larger strays are clamped to 4 and
    // wrap to 1.
    int v = m->settings.supersampling == 0 ? 1 : clampi(m->settings.supersampling, 1, 4);
    m->settings.supersampling = v % 4 + 1;
}

const char *launcher_model_supersampling_label(const LauncherModel *m) {
    static char label[24];
    int v = m ? (m->settings.supersampling == 0 ? 1 : clampi(m->settings.supersampling, 1, 4)) : 1;
    if (v == 1) return "1x";
    snprintf(label, sizeof label, "%dx", v);
    return label;
}

// The pipeline settings apply only while renderer index 1 is selected, so changing the renderer
// can withdraw them without altering their stored values.
bool launcher_model_render_pipeline_offered(const LauncherModel *m) {
    return m && m->host.offers_render_pipeline && m->settings.renderer == 1;
}

bool launcher_model_render_pipeline_children_enabled(const LauncherModel *m) {
    return launcher_model_render_pipeline_offered(m) && m->settings.render_thread;
}

// ---- Quality presets ----------------------------------------------------------

bool launcher_model_quality_offered(const LauncherModel *m) {
    // The low four bits stand for presets 1 to 4. The host must also supply the callback that
    // fills in the settings, since no preset values are held here.
    return m && (m->host.quality_mask & 0xF) && m->host.quality_apply;
}

const char *launcher_model_quality_label(int preset) {
    return preset >= 0 && preset <= 5 ? kQualityNames[preset] : "";
}

// Lists the fields that define a preset for change tracking. A field missing from this comparison
// can be edited without the preset turning into Custom. The preset and base numbers are left out
// because they are bookkeeping, not picture settings.
bool quality_fields_equal(const RecompLauncherCSettings *a, const RecompLauncherCSettings *b) {
    return a->internal_resolution == b->internal_resolution &&
           a->supersampling == b->supersampling && a->dynamic_resolution == b->dynamic_resolution &&
           a->lowest_resolution == b->lowest_resolution && a->render_thread == b->render_thread &&
           a->present_thread == b->present_thread && a->smooth_motion == b->smooth_motion &&
           a->antialiasing == b->antialiasing && a->texture_filter == b->texture_filter &&
           a->fmv_filter == b->fmv_filter && a->geometry_correction == b->geometry_correction &&
           a->perspective_texturing == b->perspective_texturing &&
           a->frame_interp == b->frame_interp && a->interp_fps == b->interp_fps;
}

void launcher_model_quality_select(LauncherModel *m, int preset) {
    if (!launcher_model_quality_offered(m) || preset < 1 || preset > 4) return;
    // Preset n is bit n - 1, so preset 3 needs mask bit 4 (binary 100).
    if (!(m->host.quality_mask & (1 << (preset - 1)))) return;
    m->host.quality_apply(preset, &m->settings);
    m->settings.quality_preset = preset;
    m->settings.quality_base = preset;
    // The snapshot is taken last, so it holds the values the host callback just wrote. Taken
    // earlier, it would make the next tracking call see the preset itself as a manual edit.
    m->quality_snapshot = m->settings;
    m->quality_snapshot_valid = true;
}

void launcher_model_quality_redetect(LauncherModel *m) {
    if (!launcher_model_quality_offered(m) || !m->host.quality_detect) return;
    int p = m->host.quality_detect();
    // A detection result outside 1 to 4 changes nothing, so the current preset stays in force.
    if (p >= 1 && p <= 4) {
        m->host.quality_detected = p;
        launcher_model_quality_select(m, p);
    }
}

// Call this after settings may have changed: it compares them with the snapshot and turns an
// edited preset into Custom. Custom (5) fails the range test at the top, so it stays until a
// preset is selected again, even if the fields are set back by hand.
void launcher_model_quality_track(LauncherModel *m) {
    if (!m || m->settings.quality_preset < 1 || m->settings.quality_preset > 4) return;
    // With no snapshot yet, for instance when a preset was stored but not selected through this
    // model, the current values become the baseline and only later edits count.
    if (!m->quality_snapshot_valid) {
        m->quality_snapshot = m->settings;
        m->quality_snapshot_valid = true;
        return;
    }
    if (!quality_fields_equal(&m->settings, &m->quality_snapshot)) {
        // The base must be saved before the preset is overwritten with 5, so that it still tells
        // which preset the custom values started from.
        m->settings.quality_base = m->settings.quality_preset;
        m->settings.quality_preset = 5;
    }
}

// ---- Internal resolution ------------------------------------------------------

bool launcher_model_internal_resolution_offered(const LauncherModel *m) {
    return m && m->host.offers_supersampling && m->host.internal_res_labels &&
           m->host.internal_res_values && m->host.internal_res_count > 0;
}

int launcher_model_internal_resolution_count(const LauncherModel *m) {
    return launcher_model_internal_resolution_offered(m) ? m->host.internal_res_count : 0;
}

const char *launcher_model_internal_resolution_label_at(const LauncherModel *m, int i) {
    if (!launcher_model_internal_resolution_offered(m) || i < 0 || i >= m->host.internal_res_count)
        return "";
    return m->host.internal_res_labels[i] ? m->host.internal_res_labels[i] : "";
}

// Returns the row whose value matches the stored setting, or -1 if the host lists none. The
// setting holds the value itself, not the row, so it keeps its meaning if the host reorders its
// list.
int launcher_model_internal_resolution_index(const LauncherModel *m) {
    if (!launcher_model_internal_resolution_offered(m)) return -1;
    return index_in(m->settings.internal_resolution, m->host.internal_res_values,
                    m->host.internal_res_count);
}

const char *launcher_model_internal_resolution_label(const LauncherModel *m) {
    int i = launcher_model_internal_resolution_index(m);
    return i < 0 ? "" : launcher_model_internal_resolution_label_at(m, i);
}

void launcher_model_set_internal_resolution(LauncherModel *m, int i) {
    if (!launcher_model_internal_resolution_offered(m) || i < 0 || i >= m->host.internal_res_count)
        return;
    m->settings.internal_resolution = m->host.internal_res_values[i];
}

const char *launcher_model_internal_resolution_note(const LauncherModel *m) {
    return launcher_model_internal_resolution_offered(m) ? m->host.internal_res_note : nullptr;
}

// ---- Picture details ----------------------------------------------------------

void launcher_model_cycle_aa(LauncherModel *m) {
    if (!m) return;
    int &a = m->settings.antialiasing;
    // Any value other than 0, 2 or 4 goes to 0, which covers both the wrap from 8 and stray values
    // that the label shows as "On".
    a = a == 0 ? 2 : a == 2 ? 4 : a == 4 ? 8 : 0;
}

const char *launcher_model_aa_label(const LauncherModel *m) {
    int a = m ? m->settings.antialiasing : 0;
    switch (a) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    default: return "On";
    }
}

void launcher_model_toggle_texture_filter(LauncherModel *m) {
    if (m) m->settings.texture_filter = !m->settings.texture_filter;
}

const char *launcher_model_texture_filter_label(const LauncherModel *m) {
    return m && m->settings.texture_filter ? "Bilinear" : "Nearest";
}

void launcher_model_cycle_fmv_filter(LauncherModel *m) {
    if (!m || !m->host.offers_fmv_filter) return;
    // Strays count as 4, matching the label's default of bicubic, and so step to 1.
    int v = m->settings.fmv_filter < 1 || m->settings.fmv_filter > 4 ? 4 : m->settings.fmv_filter;
    m->settings.fmv_filter = v % 4 + 1;
}

const char *launcher_model_fmv_filter_label(const LauncherModel *m) {
    switch (m ? m->settings.fmv_filter : 4) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    default: return "Bicubic";
    }
}

void launcher_model_set_shader_path(LauncherModel *m, const char *path) {
    if (!m || !m->host.offers_shader) return;
    copy_str(m->settings.shader_path, sizeof m->settings.shader_path, path);
    // A nonempty path also forces output method 2 and renderer 1. The index is written directly
    // here, so the id has to be synced by hand. Clearing the path leaves both choices as they are.
    if (m->settings.shader_path[0]) {
        m->settings.output_method = 2;
        m->settings.renderer = 1;
        lm_renderer_sync_id(m);
    }
}

void launcher_model_clear_shader_path(LauncherModel *m) { launcher_model_set_shader_path(m, ""); }

void launcher_model_toggle_geometry_correction(LauncherModel *m) {
    if (m) m->settings.geometry_correction = !m->settings.geometry_correction;
}

// True only when the correction is switched on but the picture is rendered at base resolution:
// internal resolution 1 where the host lists resolutions, otherwise supersampling below 2.
bool launcher_model_geometry_correction_inert(const LauncherModel *m) {
    if (!m || !m->settings.geometry_correction) return false;
    if (launcher_model_internal_resolution_offered(m)) return m->settings.internal_resolution == 1;
    return m->settings.supersampling < 2;
}

void launcher_model_toggle_perspective_texturing(LauncherModel *m) {
    if (m) m->settings.perspective_texturing = !m->settings.perspective_texturing;
}

// Picks the profile's own names if it has any, otherwise the four built-in ones. Count and names
// come from the same source and the count is at least 1, so callers can clamp to count - 1. The
// count pointer may be null.
const char *const *screen_kind_vocab(const LauncherModel *m, int *count) {
    if (m && m->profile && m->profile->screen_kinds && m->profile->screen_kind_count > 0) {
        if (count) *count = m->profile->screen_kind_count;
        return m->profile->screen_kinds;
    }
    if (count) *count = 4;
    return kScreenKindNames;
}

void launcher_model_cycle_screen_kind(LauncherModel *m) {
    if (!m) return;
    int n = 0;
    screen_kind_vocab(m, &n);
    int v = clampi(m->settings.screen_kind, 0, n - 1) + 1;
    m->settings.screen_kind = v >= n ? 0 : v;
}

const char *launcher_model_screen_kind_label(const LauncherModel *m) {
    int n = 0;
    const char *const *names = screen_kind_vocab(m, &n);
    const char *name = names[clampi(m ? m->settings.screen_kind : 0, 0, n - 1)];
    return name ? name : "";
}

void launcher_model_toggle_scanlines(LauncherModel *m) {
    if (!m || !m->host.offers_scanlines) return;
    m->settings.scanlines = !m->settings.scanlines;
    // A strength of 0 is replaced by 50 when the effect is switched on; a strength already set is
    // kept across toggles.
    if (m->settings.scanlines && m->settings.scanline_strength == 0) m->settings.scanline_strength = 50;
}

void launcher_model_set_scanline_strength_pct(LauncherModel *m, int pct) {
    if (m && m->host.offers_scanlines) m->settings.scanline_strength = clampi(pct, 1, 100);
}

// Out-of-range values read as 50 without being written back, so the stored setting changes only
// through the setter or the toggle.
int launcher_model_scanline_strength_pct(const LauncherModel *m) {
    if (!m || m->settings.scanline_strength < 1 || m->settings.scanline_strength > 100) return 50;
    return m->settings.scanline_strength;
}

void launcher_model_toggle_frame_interp(LauncherModel *m) {
    if (m) m->settings.frame_interp = !m->settings.frame_interp;
}

void launcher_model_cycle_interp_fps(LauncherModel *m) {
    if (!m) return;
    int i = index_in(m->settings.interp_fps, kInterpFpsTable, 6);
    m->settings.interp_fps = i < 0 ? 90 : kInterpFpsTable[(i + 1) % 6];
}

const char *launcher_model_interp_fps_label(const LauncherModel *m) {
    static char label[24];
    int v = m ? m->settings.interp_fps : 0;
    // Zero is not a frame rate but means following the display, so it gets its own text.
    if (v == 0) return "Display refresh";
    snprintf(label, sizeof label, "%d fps", v);
    return label;
}

void launcher_model_toggle_spu_hq(LauncherModel *m) {
    if (m) m->settings.spu_hq = !m->settings.spu_hq;
}

// ---- Rewind -------------------------------------------------------------------

void launcher_model_toggle_rewind_enabled(LauncherModel *m) {
    if (m && m->host.offers_rewind) m->settings.rewind_enabled = !m->settings.rewind_enabled;
}

void launcher_model_cycle_rewind_depth(LauncherModel *m) {
    if (!m || !m->host.offers_rewind) return;
    int i = index_in(m->settings.rewind_depth, kRewindDepthCycle, 4);
    // An unlisted depth is shown as 50 by the label, so its next step is 100.
    m->settings.rewind_depth = i < 0 ? 100 : kRewindDepthCycle[(i + 1) % 4];
}

const char *launcher_model_rewind_depth_label(const LauncherModel *m) {
    static char label[16];
    int v = m && index_in(m->settings.rewind_depth, kRewindDepthCycle, 4) >= 0
                ? m->settings.rewind_depth
                : 50;
    snprintf(label, sizeof label, "%d", v);
    return label;
}

void launcher_model_cycle_rewind_interval(LauncherModel *m) {
    if (!m || !m->host.offers_rewind) return;
    int i = index_in(m->settings.rewind_interval, kRewindIntervalCycle, 6);
    // The label shows 15 for the same strays, so the step goes on to 30 as the user would expect
    // from the text.
    if (i < 0) i = 4; // counts as 15
    m->settings.rewind_interval = kRewindIntervalCycle[(i + 1) % 6];
}

const char *launcher_model_rewind_interval_label(const LauncherModel *m) {
    static char label[16];
    int v = m && index_in(m->settings.rewind_interval, kRewindIntervalCycle, 6) >= 0
                ? m->settings.rewind_interval
                : 15;
    snprintf(label, sizeof label, "%d", v);
    return label;
}

void launcher_model_toggle_skip_fmv(LauncherModel *m) {
    if (m) m->settings.skip_fmv = !m->settings.skip_fmv;
}

void launcher_model_toggle_turbo_loads(LauncherModel *m) {
    if (m) m->settings.turbo_loads = !m->settings.turbo_loads;
}

// ---- Fullscreen, language, host rows, dead zone ----------------------------------

void launcher_model_set_fullscreen(LauncherModel *m, int mode) {
    if (m) m->settings.fullscreen = clampi(mode, 0, 2);
}

void launcher_model_cycle_fullscreen(LauncherModel *m) {
    if (m) m->settings.fullscreen = (clampi(m->settings.fullscreen, 0, 2) + 1) % 3;
}

const char *launcher_model_fullscreen_label(const LauncherModel *m) {
    return kFullscreenNames[clampi(m ? m->settings.fullscreen : 0, 0, 2)];
}

void launcher_model_toggle_fullscreen(LauncherModel *m) {
    // From exclusive (2) this goes to off, and from off it goes to borderless, so exclusive is not
    // restored by toggling twice.
    if (m) m->settings.fullscreen = m->settings.fullscreen == 0 ? 1 : 0;
}

void launcher_model_cycle_language(LauncherModel *m) {
    if (!m || m->host.language_count < 1) return;
    int v = clampi(m->settings.ui_language, 0, m->host.language_count - 1) + 1;
    m->settings.ui_language = v >= m->host.language_count ? 0 : v;
    // The new index must be stored before this call, so that the language is applied from the
    // updated setting.
    launcher_model_apply_ui_language(m);
}

const char *launcher_model_language_label(const LauncherModel *m) {
    if (!m || !m->host.language_names || m->host.language_count < 1) return "";
    const char *n =
        m->host.language_names[clampi(m->settings.ui_language, 0, m->host.language_count - 1)];
    return n ? n : "";
}

// Each host row has its own list of values, and its index wraps within that list. A row outside
// the host's count or without values is left untouched.
void launcher_model_cycle_host_option(LauncherModel *m, int row) {
    if (!m || row < 0 || row >= m->host.option_count) return;
    int n = m->host.options[row].value_count;
    if (n < 1) return;
    int v = clampi(m->settings.host_option_value[row], 0, n - 1) + 1;
    m->settings.host_option_value[row] = v >= n ? 0 : v;
}

const char *launcher_model_host_option_value(const LauncherModel *m, int row) {
    if (!m || row < 0 || row >= m->host.option_count) return "";
    const RecompLauncherCHostOption &o = m->host.options[row];
    if (o.value_count < 1 || !o.values) return "";
    const char *v = o.values[clampi(m->settings.host_option_value[row], 0, o.value_count - 1)];
    return v ? v : "";
}

void launcher_model_cycle_deadzone_pct(LauncherModel *m) {
    if (!m) return;
    // Integer division first rounds down to a multiple of 5, then one step is added: 12 becomes 10
    // and then 15, and 48 becomes 50. From 50 the sum is 55, which wraps to 0 below.
    int v = clampi(m->settings.deadzone[0], 0, 50) / 5 * 5 + 5;
    if (v > 50) v = 0;
    // Both entries get the same value, calculated from entry 0 alone, so a differing second entry
    // is overwritten on the first step.
    m->settings.deadzone[0] = m->settings.deadzone[1] = v;
}

const char *launcher_model_deadzone_pct_label(const LauncherModel *m) {
    static char label[8];
    snprintf(label, sizeof label, "%d%%", m ? clampi(m->settings.deadzone[0], 0, 50) : 0);
    return label;
}
