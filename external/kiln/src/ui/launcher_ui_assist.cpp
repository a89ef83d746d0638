// The assist tools page and its bindings: the host's own conveniences and
// shortcuts, one key and one pad code an entry. UI thread only.
#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// Names the two keys that try_capture takes in its first rules, before a binding rule can see
// them. Escape can therefore never be bound here, and this text has to follow those rules if they
// change.
constexpr const char *kListening = "Listening... (Esc cancels, Backspace unbinds)";

// Both parts matter: entry_name indexes the label array without testing it, so the drawing
// functions check this before they reach draw_rows.
bool has_entries(const LauncherModel *m) {
    return m->host.shortcut_count > 0 && m->host.shortcut_labels;
}

// The count comes from the host while the row number indexes the settings' key and pad codes
// directly, so it is held to 0 to 8: a host that announces 12 entries gets 8 rows.
int entry_count(const LauncherModel *m) {
    return clampi(m->host.shortcut_count, 0, 8);
}

// Needs has_entries to hold. An entry without a label still gets its row, with blank text, so the
// row numbers stay equal to the capture slots.
const char *entry_name(const LauncherModel *m, int row) {
    const char *name = m->host.shortcut_labels[row];
    return name ? name : "";
}

// Player bindings share the same capture state and slot numbers. Without the capture_assist test,
// capturing a player's slot 3 would also show the prompt in row 3 here.
bool key_capture_of(const LauncherModel *m, int row) {
    return m->capture_active && m->capture_assist && !m->capture_pad && m->capture_slot == row;
}

// Differs from key_capture_of only in capture_pad, so at most one of a row's two buttons shows a
// prompt.
bool pad_capture_of(const LauncherModel *m, int row) {
    return m->capture_active && m->capture_assist && m->capture_pad && m->capture_slot == row;
}

// The name is host text: shown through "%s" and kept out of the ID.
bool entry_button(const char *text, const char *id, float width) {
    char label[160];
    // ImGui takes the ID from the ### marker onward, so the button stays the same item when its
    // caption changes from a key name to the prompt. The buffer must have room for the text, the
    // marker and the id, or the end of the id is lost.
    snprintf(label, sizeof label, "%s###%s", text, id);
    return ImGui::Button(label, ImVec2(width, 0));
}

// Expects an open table with three columns when pad_col is set and two otherwise; a mismatch would
// push cells into the wrong row. The caller keeps rows within entry_count.
void draw_rows(LauncherModel *m, int rows, bool pad_col, float width, bool compact) {
    for (int row = 0; row < rows; ++row) {
        // Every row reuses the ids "key", "pad" and "b"; the row number is what keeps their
        // buttons apart.
        ImGui::PushID(row);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(entry_name(m, row));
        ImGui::TableNextColumn();
        ImGui::PushID("key");
        const char *key_text = key_capture_of(m, row)
                                   ? (compact ? "[ key... ]" : "[ press a key... ]")
                                   : settings_key_label(m->settings.shortcut_keys[row]);
        // A click only arms the capture. The code is stored later by try_capture when the key
        // event arrives, and the label picks it up from the settings on a following frame.
        if (entry_button(key_text, "b", width)) launcher_model_begin_assist_capture(m, row, false);
        ImGui::PopID();
        if (pad_col) {
            ImGui::TableNextColumn();
            ImGui::PushID("pad");
            // Large enough for the longest label: assist_pad_label puts the 9 characters of
            // "select + " before at most 95 from its work buffer, 105 bytes with the terminator.
            char pad_text[112];
            if (pad_capture_of(m, row))
                snprintf(pad_text, sizeof pad_text, "%s",
                         compact ? "[ button... ]" : "[ press a button... ]");
            else
                assist_pad_label(m, m->settings.shortcut_pads[row], pad_text, sizeof pad_text);
            if (entry_button(pad_text, "b", width))
                launcher_model_begin_assist_capture(m, row, true);
            ImGui::PopID();
        }
        ImGui::PopID();
    }
}

// Takes pad_col from the caller instead of asking again, so the hint agrees with the columns just
// drawn.
void draw_hints_and_listening(LauncherModel *m, const LauncherTheme &theme, bool pad_col) {
    if (pad_col)
        draw_assist_pad_chord_hint(m, theme);
    else
        draw_assist_pad_unavailable_hint(m, theme);
}

// Serves key and pad captures alike, but stays hidden while a player binding is being captured.
void listening_line(const LauncherModel *m, const LauncherTheme &theme) {
    if (m->capture_active && m->capture_assist)
        ImGui::TextColored(col(theme.warn), "%s", kListening);
}

} // namespace

// Other profiles always have the controller column. On the PlayStation it appears only when player
// 1's input source is a gamepad (2) and that pad is in the current pad list.
bool assist_pad_column_available(const LauncherModel *m) {
    if (!m) return false;
    if (!is_psx_profile(m->profile)) return true;
    if (m->settings.input_source[0] != 2) return false;
    const int32_t id = m->pad_instance[0];
    const char *guid = m->settings.pad_guid[0];
    for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i) {
        // An id of 0 means the model holds no pad, yet SDL may also number a real pad 0. Such a
        // pad can only be recognised by the GUID test below.
        if (id != 0 && g_pads[i].instance_id == id) return true;
        // Both GUIDs must be non-empty, otherwise a player without a stored GUID would match a
        // listed pad that has none.
        if (guid[0] && g_pads[i].guid[0] && strcmp(g_pads[i].guid, guid) == 0) return true;
    }
    return false;
}

// Code 0 is unbound and chords are stored as 1000 plus the button mask. Buttons 0 and 1 together
// give 1003, outside the range, so a chord gets no implied Select; a captured axis, 100 + 2 x
// axis, falls inside it.
bool assist_pad_bind_implies_select(const LauncherModel *m, int code) {
    return m && is_psx_profile(m->profile) && code >= 1 && code <= 999;
}

// The plain name is built in a local buffer first because the prefix has to go in front of it. A
// longer result is cut to size and still terminated.
void assist_pad_label(const LauncherModel *m, int code, char *out, size_t size) {
    if (!out || size == 0) return;
    char work[96];
    settings_pad_label(code, work, sizeof work);
    if (assist_pad_bind_implies_select(m, code))
        snprintf(out, size, "select + %s", work);
    else
        snprintf(out, size, "%s", work);
}

void draw_assist_pad_chord_hint(const LauncherModel *m, const LauncherTheme &theme) {
    if (!m) return;
    const int n = entry_count(m);
    // Looks at all entries, including those a row limit keeps out of the table. The first match is
    // enough, since the sentence is the same for each; with no match nothing is drawn.
    for (int i = 0; i < n; ++i)
        if (assist_pad_bind_implies_select(m, m->settings.shortcut_pads[i])) {
            ImGui::TextColored(col(theme.text_dim), "%s",
                               "Single-button shortcuts fire with Select held; capture two "
                               "buttons together for a chord without Select.");
            return;
        }
}

// The callers get here only when the column is unavailable, so a source of 2 means that a gamepad
// is chosen but was not found in the pad list.
void draw_assist_pad_unavailable_hint(const LauncherModel *m, const LauncherTheme &theme) {
    if (!m) return;
    ImGui::TextColored(col(theme.text_dim), "%s",
                       m->settings.input_source[0] == 2
                           ? "Controller shortcuts hidden: Player 1's gamepad is not connected."
                           : "Controller shortcuts hidden: set Player 1's input source to a "
                             "gamepad.");
}

// A row_limit of 0 or less shows every entry. The offers_assist flag changes only the wording, not
// the rows or how they are captured.
void draw_assist_binding_editor(LauncherModel *m, const LauncherTheme &theme, const char *table_id,
                                int row_limit, bool show_reset) {
    if (!m || !has_entries(m)) return;
    const bool assist = m->host.offers_assist != 0;
    ImGui::TextColored(col(theme.accent_alt), "%s", assist ? "ASSIST CONTROLS" : "HOST SHORTCUTS");
    ImGui::TextColored(col(theme.text_dim), "%s",
                       assist ? "Global controls; they only operate while Assist Tools is enabled."
                              : "Press a controller button or chord.");
    const bool pad_col = assist_pad_column_available(m);
    const int n = entry_count(m);
    // With 6 entries, a limit of 4 gives 4 rows and a limit of 10 gives 6.
    const int rows = (row_limit > 0 && row_limit < n) ? row_limit : n;
    if (ImGui::BeginTable(table_id, pad_col ? 3 : 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, px(150));
        ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthFixed, px(180));
        if (pad_col) ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthFixed, px(180));
        ImGui::TableHeadersRow();
        draw_rows(m, rows, pad_col, px(170), false);
        ImGui::EndTable();
    }
    draw_hints_and_listening(m, theme, pad_col);
    // The test order matters: with show_reset off, the button is not even submitted to ImGui.
    if (show_reset &&
        ImGui::Button(assist ? "Reset Assist Controls" : "Reset Host Shortcuts"))
        launcher_model_reset_assist_bindings(m);
    listening_line(m, theme);
}

// The narrow variant of the binding editor: columns stretch with the panel, prompts are shorter,
// and there is neither a row limit nor a reset button.
void draw_controller_assist_shortcuts(LauncherModel *m, const LauncherTheme &theme) {
    if (!m || !has_entries(m)) return;
    const bool assist = m->host.offers_assist != 0;
    ImGui::TextColored(col(theme.accent_alt), "%s", assist ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS");
    ImGui::SameLine();
    ImGui::TextColored(col(theme.text_dim), "%s",
                       assist ? "(global; requires Assist Tools)" : "(keyboard and controller)");
    const bool pad_col = assist_pad_column_available(m);
    if (ImGui::BeginTable("controller_assist_binds", pad_col ? 3 : 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pad_col) ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        // A negative width makes each button reach to within a pixel of its cell's right edge, so
        // it follows the stretching columns.
        draw_rows(m, entry_count(m), pad_col, -1.0f, true);
        ImGui::EndTable();
    }
    draw_hints_and_listening(m, theme, pad_col);
    listening_line(m, theme);
}

void draw_assist_tools(LauncherModel *m, const LauncherTheme &theme) {
    if (!m) return;
    if (begin_panel("assist_tools_page", 0, false, false)) {
        eyebrow("ASSIST TOOLS / CHEATS");
        bool enabled = m->settings.assist_enabled != 0;
        if (ui_checkbox(ui_text("Enable Assist Tools / Cheats"), &enabled))
            m->settings.assist_enabled = enabled ? 1 : 0;
        ImGui::Dummy(ImVec2(0, px(6)));
        const char *note = m->host.host_mode_note;
        if (!note || !note[0])
            note = "This optional host mode enables game-specific convenience features. The game "
                   "window should disclose when it is active.";
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
        ImGui::PushTextWrapPos(0.0f);
        // The built-in sentence has its translation; a host's own note may
        // have one in the host's table.
        ImGui::TextWrapped("%s", ui_text(note));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        const int lo = m->host.ff_speed_min, hi = m->host.ff_speed_max;
        // An unset range (0 to 0) or a single permitted speed leaves nothing to choose, so the
        // whole block is skipped.
        if (hi > lo) {
            ImGui::Dummy(ImVec2(0, px(8)));
            ImGui::TextColored(col(theme.accent_alt), "%s", ui_text("FAST-FORWARD SPEED"));
            ImGui::TextColored(col(theme.text_dim), "%s",
                               "Target emulation speed while Fast-forward is held or latched.");
            // The slider works on a clamped copy. With limits 2 and 8, a stored 20 is shown as 8,
            // but the setting stays 20 until the slider is moved.
            int speed = clampi(m->settings.ff_speed, lo, hi);
            ImGui::SetNextItemWidth(px(360));
            if (ImGui::SliderInt("##assist_fast_forward_speed", &speed, lo, hi, "%dx"))
                m->settings.ff_speed = speed;
        }
        // try_capture sends a capture to the assist bindings only under this same flag; without
        // it, a key pressed for a row here would land in a player's binding.
        if (m->host.offers_assist_shortcuts) {
            ImGui::Dummy(ImVec2(0, px(8)));
            draw_assist_binding_editor(m, theme, "assist_binds", 0, true);
        }
    }
    // Called whether or not begin_panel returned true, so it must stay outside the if.
    end_panel();
}
