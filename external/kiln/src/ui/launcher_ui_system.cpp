// The input, system, solar and hotkey cards of the settings page. UI
// thread only.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher_text.h"
#include "launcher_model.h"
#include "launcher_ui_pages.h"

namespace {

// Draws the settings cards straight from the model on every call and hands each change back
// through launcher_model functions, so no setting is written here. BIOS choices take one path: a
// button builds a pick request, ui_pick takes it, and its callback passes the chosen file to
// launcher_model_request_bios_path, which also receives an empty string when a selection is
// dropped. The state kept between frames is the solar card's edit fields, cleared by
// launcher_ui_system_reset, and a buffer for the picker title. Tooltips refer to the item drawn
// last, so the order of calls matters.
constexpr float kTooltipDelay = 0.40f;
// Unscaled, like the other sizes here; px() is applied where it is used.
constexpr float kTooltipWrap = 320.0f;

// The solar card's edit fields: showing (stored value and Edit) or editing
// (input, Save and Cancel). Shared by every model of the run.
struct SolarEdit {
    bool zip_editing = false;
    // Holds 15 bytes and the terminator. The text is a draft: it reaches the settings only through
    // Save or Enter.
    char zip_buf[16] = {};
    bool cc_editing = false;
    char cc_buf[8] = {};
};
SolarEdit s;

// Lives at file scope because named_bios_picker_title returns a pointer to it. The next call
// overwrites the text.
char s_picker_title[160];


// Belongs to the item drawn just before the call and waits for the hover delay. It wraps at a
// fixed width, for texts too long for one line.
void wrapped_tooltip(const char *text) {
    if (!compat_item_hovered_delayed(kTooltipDelay, false)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(px(kTooltipWrap));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// ImGui reports no hover on a disabled item unless asked, so callers that explain a greyed-out
// button pass allow_disabled.
void tooltip_at_once(const char *text, bool allow_disabled = false) {
    if (ImGui::IsItemHovered(allow_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0))
        compat_tooltip(text);
}

// The stored text cut from the left to the room before a right-edge button.
void path_text(const LauncherTheme &theme, const char *text, bool set, float button_w) {
    const float gap = px(theme.pad_y);
    // With 400 available, a button of 120 and a gap of 8, the text gets 272. The floor of 50 keeps
    // the room from reaching zero or below in a narrow window.
    const float room = std::max(ImGui::GetContentRegionAvail().x - button_w - gap, px(50));
    char cut[512];
    elide_left(text, room, cut, sizeof cut);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, col(set ? theme.text : theme.text_dim));
    ImGui::TextUnformatted(cut);
    ImGui::PopStyleColor();
}

// Continues the current line and places the next item so that it ends at the right edge. With the
// cursor at 100 and 300 available, a width of 120 starts at 280. If the item is wider than the
// room, it stays at the cursor instead of moving back over what is already drawn.
void right_edge(float width) {
    ImGui::SameLine();
    const float x = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - width;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), x));
}

// Works on a copy and returns true only on the frame of a click. The caller then toggles the
// model, and the box shows the new state when it is next drawn.
bool check_row(const char *label, bool on) {
    bool value = on;
    ImGui::Checkbox(label, &value);
    return value != on;
}

} // namespace

// Closes both solar editors and drops their drafts; the stored settings are untouched.
void launcher_ui_system_reset() {
    s = SolarEdit{};
}

// ---- Input -----------------------------------------------------------------

void draw_input_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    eyebrow("INPUT");
    // Records whether a row came before, so that the spacer goes between rows and not above the
    // first one, whichever rows the model offers.
    bool drew = false;
    if (launcher_model_multitap_available(model)) {
        if (check_row("Multitap", launcher_model_multitap_enabled(model)))
            launcher_model_toggle_multitap(model);
        wrapped_tooltip("Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to "
                        "two native controller ports. Netplay lobbies with 3 or more players "
                        "always use multitap.");
        drew = true;
    }
    if (launcher_model_multitap_analog_available(model)) {
        if (drew) ImGui::Dummy(ImVec2(0, px(theme.pad_y)));
        if (check_row("Multitap analog (hack)", launcher_model_multitap_analog_enabled(model)))
            launcher_model_toggle_multitap_analog(model);
        wrapped_tooltip("Allow DualShock sticks on multitap tap seats (not faithful — many "
                        "titles expect digital taps). Saved to game.toml / settings. Netplay "
                        "hosts can enforce this for the lobby.");
        drew = true;
    }
    if (launcher_model_virtual_stylus_available(model)) {
        if (drew) ImGui::Dummy(ImVec2(0, px(theme.pad_y)));
        if (check_row("Virtual Stylus", launcher_model_virtual_stylus_enabled(model)))
            launcher_model_toggle_virtual_stylus(model);
    }
}

// ---- System ----------------------------------------------------------------

const char *named_bios_picker_title(const LauncherModel *model) {
    // Null is a valid answer: bios_pick_request then uses its default title.
    if (!model || !has_text(model->host.bios_name)) return nullptr;
    snprintf(s_picker_title, sizeof s_picker_title, "Select %s", model->host.bios_name);
    return s_picker_title;
}

// Reads model without a null check, so callers must check first, as request_bios_picker does.
PickRequest bios_pick_request(LauncherModel *model, const char *title, bool inside_setup) {
    PickRequest request;
    request.mode = 0;
    request.title = has_text(title) ? title : "Select BIOS file";
    const RecompLauncherCConfig &h = model->host;
    // The host's patterns replace the default ones rather than add to them. Null entries are
    // skipped.
    if (h.bios_patterns && h.bios_pattern_count > 0) {
        for (int i = 0; i < h.bios_pattern_count; ++i)
            if (h.bios_patterns[i]) request.patterns.push_back(h.bios_patterns[i]);
        request.filter_description =
            has_text(h.bios_pattern_hint) ? h.bios_pattern_hint : "BIOS image";
    } else {
        request.patterns = {"*.bin", "*.rom"};
        request.filter_description = "BIOS image (.bin .rom)";
    }
    // Hands the picker the current selection as its starting point.
    if (model->settings.bios_path[0]) request.start_path = model->settings.bios_path;
    request.inside_setup = inside_setup;
    // Null means nothing was picked and must not be passed on as an empty string, since an empty
    // path is what the Clear buttons send to drop the selection. The model is held by pointer and
    // has to outlive the request.
    request.completion = [model](const char *path) {
        if (path) launcher_model_request_bios_path(model, path);
    };
    return request;
}

void request_bios_picker(LauncherModel *model, const char *title, bool inside_setup) {
    if (!model) return;
    ui_pick(model, bios_pick_request(model, title, inside_setup));
}

// Requires a non-null host.bios_name, which is printed below unchecked; draw_system_controls calls
// this only when the name has text.
void draw_named_system_file(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    const bool set = model->settings.bios_path[0] != 0;
    const float button_w = px(120);
    row_label("BIOS", theme, 0);
    const char *shown =
        set ? model->settings.bios_path
            : ui_text(model->bios_found_automatically ? "Found automatically" : "Not selected");
    path_text(theme, shown, set, button_w);
    right_edge(button_w);
    if (ImGui::Button(ui_text("Select BIOS..."), ImVec2(button_w, px(34))))
        request_bios_picker(model, named_bios_picker_title(model), false);

    char status[320];
    if (model->bios_status[0])
        snprintf(status, sizeof status, "%s", model->bios_status);
    else
        snprintf(status, sizeof status, "%s %s", model->host.bios_name,
                 model->bios_found_automatically ? "OK" : ui_text("required"));
    const bool attention = model->bios_needs_attention || !model->bios_found_automatically;
    ImGui::PushStyleColor(ImGuiCol_Text, col(attention ? theme.warn : theme.ok));
    ImGui::TextWrapped("%s", status);
    ImGui::PopStyleColor();

    // Read before the button, so a click that empties the path still leaves this frame's tooltip
    // attached to Clear.
    if (set) {
        if (ImGui::Button(ui_text("Clear"), ImVec2(0, px(34))))
            launcher_model_request_bios_path(model, "");
        char tip[320];
        snprintf(tip, sizeof tip,
                 "Forget this file and look for %s automatically (beside the game, then in bios/).",
                 model->host.bios_name);
        tooltip_at_once(tip);
    }
}

void draw_system_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    eyebrow("SYSTEM");
    // The padding stays pushed for the whole card, so both the early return below and the normal
    // end must pop it.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(px(14), px(8)));
    // A host that names its BIOS gets the named row alone; the OpenBIOS and FMV controls further
    // down are not reached.
    if (has_text(model->host.bios_name)) {
        draw_named_system_file(model, theme);
        ImGui::PopStyleVar();
        return;
    }
    // Without a profile neither console test matches, and the card falls back to the general
    // texts.
    const char *id = model->profile ? model->profile->id : nullptr;
    const bool gba = id && strcmp(id, "gba") == 0;
    const bool psx = id && strcmp(id, "psx") == 0;
    const bool set = model->settings.bios_path[0] != 0;
    const float browse_w = px(96);

    const float label_x = ImGui::GetCursorPosX();
    // Starts the second row of buttons to the right of the BIOS label instead of under it.
    const float indent = ImGui::CalcTextSize(ui_text("BIOS")).x + theme.pad_x;
    row_label("BIOS", theme, 0);
    // Only the GBA profile asks for a file when none is selected; otherwise OpenBIOS is shown as
    // the one in use.
    const char *shown = set   ? model->settings.bios_path
                        : gba ? ui_text("Retail GBA BIOS required")
                              : "OpenBIOS";
    path_text(theme, shown, set, browse_w);
    right_edge(browse_w);
    if (ImGui::Button("Browse", ImVec2(browse_w, px(34))))
        request_bios_picker(
            model, gba ? "Select Game Boy Advance BIOS (gba_bios.bin)" : "Select BIOS file", false);

    // The psx profile keeps its button visible and merely disables it when there is nothing to
    // drop. Other profiles get Clear only while a path is set.
    if (psx || set) {
        ImGui::SetCursorPosX(label_x + indent);
        if (psx) {
            ImGui::BeginDisabled(!set);
            if (ImGui::Button("Use OpenBIOS", ImVec2(0, px(34))))
                launcher_model_request_bios_path(model, "");
            ImGui::EndDisabled();
            tooltip_at_once(set ? "Switch to bundled OpenBIOS (no rebuild)."
                                : "OpenBIOS is already selected.",
                            true);
        } else {
            if (ImGui::Button("Clear", ImVec2(0, px(34))))
                launcher_model_request_bios_path(model, "");
            tooltip_at_once(gba ? "Remove this selection. A retail GBA BIOS is required before "
                                  "the game can launch."
                                : "Stop using this BIOS and go back to the one included with "
                                  "this build.");
        }
    }

    if (psx && model->host.pgo_optimize) {
        ImGui::Dummy(ImVec2(0, px(14)));
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
        ImGui::TextWrapped("%s", "Train this PC on the intro FMV, then rebuild with profile-guided "
                                 "optimization. Safe for rollback netplay — each peer may optimize "
                                 "independently.");
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(0, px(8)));
        // A size label of "--" counts as no game, even when a path is stored.
        const bool has_game =
            model->rom_selected && model->rom_path[0] && strcmp(model->size_label, "--") != 0;
        // Blocks a second job while one is running.
        const bool enabled = has_game && !model->job_running;
        ImGui::BeginDisabled(!enabled);
        if (ImGui::Button(ui_text("Optimize FMV Playback"), ImVec2(0, px(34))))
            launcher_model_request_pgo_optimize(model);
        ImGui::EndDisabled();
        // Enabled was fixed before the button, so the text matches the state in which the button
        // was drawn. When both reasons apply, the running job is named before the missing disc.
        if (enabled)
            tooltip_at_once("Instrument → play intro (~3 min) → rebuild with PGO. Uses existing "
                            "generated C (no setup wizard).");
        else
            tooltip_at_once(model->job_running ? "A build job is already running."
                                               : "Select a disc image first.",
                            true);
    }
    ImGui::PopStyleVar();
}

// ---- Solar sensor ----------------------------------------------------------

namespace {

// One edited text row of the live source: the stored value or the editor.
void solar_text_row(LauncherModel *model, const LauncherTheme &theme, const char *label,
                    bool &editing, char *buf, size_t buf_size, const char *stored,
                    const char *empty_text, const char *input_id, float input_min,
                    const char *edit_id, const char *save_id, const char *cancel_id,
                    void (*store)(LauncherModel *, const char *)) {
    const float button_w = px(78);
    const float gap = px(theme.pad_y);
    row_label(label, theme, 0);
    // The row has two modes, and the caller's editing flag carries the mode from one frame to the
    // next.
    if (!editing) {
        ImGui::AlignTextToFramePadding();
        if (stored[0])
            ImGui::TextColored(col(theme.text), "%s", stored);
        else
            ImGui::TextColored(col(theme.text_dim), "%s", empty_text);
        right_edge(button_w);
        char caption[48];
        // The suffix after ## is not shown but is part of the button's id. The postal row passes
        // none and the country row "##cc", so their two Edit buttons stay distinct.
        snprintf(caption, sizeof caption, "%s%s", ui_text("Edit"), edit_id);
        if (ImGui::Button(caption, ImVec2(button_w, px(28)))) {
            // Each edit starts from the stored value, which also discards a draft left by an
            // earlier Cancel. Text longer than the buffer is cut: 15 bytes for the postal code, 7
            // for the country.
            snprintf(buf, buf_size, "%s", stored);
            editing = true;
        }
        return;
    }
    // Two buttons and two gaps come off the width: 500 available, buttons of 78 and gaps of 8
    // leave 328 for the input. The caller's minimum applies when less remains.
    const float width =
        std::max(ImGui::GetContentRegionAvail().x - 2 * button_w - 2 * gap, px(input_min));
    ImGui::SetNextItemWidth(width);
    // With this flag the call returns true on Enter rather than on each keystroke, so typing alone
    // does not store anything.
    const bool entered =
        ImGui::InputText(input_id, buf, buf_size, ImGuiInputTextFlags_EnterReturnsTrue);
    bool save = entered;
    if (!entered) {
        ImGui::SameLine(0, gap);
        char caption[48];
        snprintf(caption, sizeof caption, "%s%s", ui_text("Save"), save_id);
        if (ImGui::Button(caption, ImVec2(button_w, px(28)))) save = true;
    }
    ImGui::SameLine(0, gap);
    char caption[48];
    snprintf(caption, sizeof caption, "%s%s", ui_text("Cancel"), cancel_id);
    const bool cancel = ImGui::Button(caption, ImVec2(button_w, px(28)));
    // The text goes to the store function as typed, empty included; this row does not check it.
    // Cancel needs only to leave the mode, because the stored value was not touched.
    if (save) {
        store(model, buf);
        editing = false;
    } else if (cancel) {
        editing = false;
    }
}

} // namespace

void draw_solar_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    RecompLauncherCSettings &st = model->settings;
    eyebrow("SOLAR SENSOR");
    const float gap = px(theme.pad_y);
    const float source_w = px(96);
    row_label("Light source", theme, 0);
    right_edge(2 * source_w + gap);
    // A copy taken before the buttons, so both captions and the rows below agree within one frame;
    // a click shows its effect on the next one.
    const bool live = st.solar_source == 0;
    if (ImGui::Button(live ? "Live ✓" : "Live", ImVec2(source_w, px(28))))
        launcher_model_set_solar_source(model, 0);
    tooltip_at_once("Read the current sunlight where you are.");
    ImGui::SameLine(0, gap);
    if (ImGui::Button(live ? "Fixed" : "Fixed ✓", ImVec2(source_w, px(28))))
        launcher_model_set_solar_source(model, 1);
    tooltip_at_once("Hold a chosen level. Makes no network request.");

    ImGui::Dummy(ImVec2(0, px(4)));
    // A fixed source needs just the level, so the postal code, country and full-sun rows are left
    // out.
    if (!live) {
        row_label("Level", theme, 0);
        right_edge(px(200));
        ImGui::SetNextItemWidth(px(200));
        // The slider edits a local copy, and the model is told only when it moves.
        int step = st.solar_manual_step;
        if (ImGui::SliderInt("##solarlevel", &step, 0, 8, "%d / 8"))
            launcher_model_set_solar_manual_step(model, step);
        return;
    }
    solar_text_row(model, theme, "Postal code", s.zip_editing, s.zip_buf, sizeof s.zip_buf,
                   st.solar_postal_code, "(not set — sensor stays dark)", "##solarzip", 80, "", "",
                   "", launcher_model_set_solar_zip);
    ImGui::Dummy(ImVec2(0, px(4)));
    // The "us" is a dimmed placeholder for an empty setting. Nothing is stored by showing it, and
    // Edit then opens an empty field.
    solar_text_row(model, theme, "Country", s.cc_editing, s.cc_buf, sizeof s.cc_buf,
                   st.solar_country, "us", "##solarcc", 60, "##cc", "##cc", "##cc",
                   launcher_model_set_solar_country);
    ImGui::Dummy(ImVec2(0, px(4)));
    row_label("Full sun", theme, 0);
    right_edge(px(200));
    ImGui::SetNextItemWidth(px(200));
    // A stored value below 1 is shown as 900, inside the slider's range of 300 to 1200. It is not
    // written back until the slider moves.
    int full = st.solar_full_sun < 1 ? 900 : st.solar_full_sun;
    if (ImGui::SliderInt("##solarfullsun", &full, 300, 1200, "%d W/m²"))
        launcher_model_set_solar_full_sun(model, full);
    tooltip_at_once("Irradiance that reads as a full gauge. Lower it in winter or at high "
                    "latitude.");
}

// ---- Hotkeys ---------------------------------------------------------------

int hotkeys_shown_mask(const LauncherModel *model) {
    // Bit i stands for hotkey i. Without a model or profile, 0x7FF shows the first eleven, 0 to
    // 10.
    int mask = model && model->profile ? model->profile->hotkey_mask : 0x7FF;
    if (!model) return mask;
    // Host features add to the profile's mask and never remove from it: 0x3800 sets bits 11 to 13,
    // and 0x10000 below sets bit 16.
    if (model->host.offers_solar) mask |= 0x3800;
    if (model->host.offers_open_launcher) mask |= 0x10000;
    return mask;
}

int hotkeys_columns(float available_width) {
    // One column per full 280 of width, at scale 1: 600 gives 2, 200 gives 0 raised to 1, and 2000
    // gives 7 lowered to 3.
    return std::clamp(int(available_width / px(280)), 1, 3);
}

void draw_hotkeys_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    eyebrow("HOTKEYS");
    const int mask = hotkeys_shown_mask(model);
    const int columns = hotkeys_columns(ImGui::GetContentRegionAvail().x);
    // The widest visible name sets the offset for all rows, so the buttons line up. Hidden hotkeys
    // are skipped and cannot widen it.
    float name_w = 0;
    for (int i = 0; i < kLauncherHotkeys; ++i)
        if (mask & (1 << i))
            name_w = std::max(name_w, ImGui::CalcTextSize(ui_text(launcher_hotkey_name(i))).x);
    name_w += px(16);
    // EndTable may be called only when this returned true.
    if (!ImGui::BeginTable("hk", columns)) return;
    for (int i = 0; i < kLauncherHotkeys; ++i) {
        if (!(mask & (1 << i))) continue;
        ImGui::TableNextColumn();
        // All the buttons share the id "##hkb"; the row index keeps them apart.
        ImGui::PushID(i);
        const float x = ImGui::GetCursorPosX();
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(col(theme.text_dim), "%s", ui_text(launcher_hotkey_name(i)));
        ImGui::SameLine(0, 0);
        ImGui::SetCursorPosX(x + name_w);
        // Kept in a local because a click below can change the capture state in mid-row. Testing
        // the model again at the pop could leave the style push and pop unpaired.
        const bool capturing = model->hk_capturing && model->hk_index == i;
        const char *label = model->hotkey_labels[i];
        const char *caption = capturing  ? ui_text("[ press... ]")
                              : label[0] ? label
                                         : ui_text("(unbound)");
        if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, col(theme.accent));
        // The chord comes from the settings file: drawn as given, never an ID.
        if (caption_button("##hkb", caption, ImVec2(px(130), 0)))
            launcher_model_begin_hk_capture(model, i);
        if (capturing) ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::EndTable();
}
