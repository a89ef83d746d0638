// The player binding tables of the controller page, their automatic
// mapping sequence, and the texts of binding codes that the shortcut
// tables use too. UI thread only.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_input.h"
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// Doubles as a sentinel: the PlayStation table and bind_label_use_count compare model labels with
// this exact text, so a label holding it counts as unbound and not as a key name.
constexpr const char *kUnbound = "(unbound)";

// The automatic mapping of the generic layout: the next position of the
// sweep and the player it maps (-1 when idle). Kept across page changes so
// a sweep resumes when that player's page comes back.
struct AutomapState {
    // Advanced as soon as a capture starts, so while the sweep waits for input the slot being
    // mapped is at i - 1.
    int i = -1;
    int player = -1;
    // Both deadlines are on the ImGui::GetTime clock in seconds. They are kept apart so that
    // saving the gamepad profile does not show the message on the keyboard page.
    double profile_saved_until = 0.0;
    double kb_profile_saved_until = 0.0;
};
AutomapState s_automap;

// Never returns null: a missing profile, a slot out of range or a slot without a label gives "?",
// so callers can measure and print the result unchecked.
const char *slot_label(const LauncherModel *m, int slot) {
    const SystemProfile *p = m->profile;
    if (!p || !p->pad_buttons || slot < 0 || slot >= p->pad_button_count) return "?";
    return p->pad_buttons[slot].label ? p->pad_buttons[slot].label : "?";
}

// Measured with the current font, so it has to run inside a frame. A count of zero gives 0, and
// the callers then fall back on their minimum column width.
float widest_label(const LauncherModel *m, int count) {
    float w = 0;
    for (int s = 0; s < count; ++s) {
        const float t = ImGui::CalcTextSize(slot_label(m, s)).x;
        if (t > w) w = t;
    }
    return w;
}

// The result is zero-based and indexes the per-player arrays, hence the clamp. The launcher_binds
// calls take player + 1 instead.
int current_player(const LauncherModel *m) {
    return clampi(m->config_player, 0, 7);
}

// No pad (id 0) counts as at rest, or a sweep waiting for a release would never go on.
bool pad_at_rest(int32_t id) {
    return id == 0 || launcher_input_gamepad_at_rest(id);
}

// A button drawn on the accent colour while its capture runs.
bool capture_button(const char *text, const char *id, bool capturing, float width,
                    const LauncherTheme &theme) {
    if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, col(theme.accent));
    // ImGui builds the widget id from the part after "###", so the button keeps its identity while
    // its text changes to the capture prompt. Rows and columns reuse the same id and rely on the
    // caller's PushID. Text and id share the 160 bytes, so the text must leave room for the
    // suffix.
    char label[160];
    snprintf(label, sizeof label, "%s###%s", text, id);
    const bool clicked = ImGui::Button(label, ImVec2(width, 0));
    if (capturing) ImGui::PopStyleColor();
    return clicked;
}

// The fixed grid is used just when it holds exactly the active buttons: 3 columns by 4 rows need a
// count of 12. With any other count some slots would be left out or the order table indexed past
// the grid, so the plain list is drawn. A true result also means the profile is not null, which
// draw_generic relies on.
bool grid_used(const LauncherModel *m, int player) {
    const SystemProfile *p = m->profile;
    return p && p->map_all_order && p->map_all_columns > 0 && p->map_all_rows > 0 &&
           p->map_all_columns * p->map_all_rows == launcher_model_active_button_count(m, player);
}

// Ends the sweep but leaves a running capture and the saved-message deadlines alone.
void stop_automap() {
    s_automap.i = -1;
    s_automap.player = -1;
}

// ---- Generic layout --------------------------------------------------------

void draw_generic(LauncherModel *m, const LauncherTheme &theme) {
    const SystemProfile *p = m->profile;
    const int player = current_player(m);
    const bool host_keeps = m->host.offers_assist_shortcuts != 0;
    // When the host keeps the bindings there is one binding per button, and its text comes from
    // the codes in m->settings; otherwise it comes from the label arrays of the model.
    const int keys = host_keeps ? 1 : (p && p->binds_per_button > 1 ? p->binds_per_button : 1);
    launcher_binds_refresh(m);

    const bool includes_pad = (p && p->binds_include_pad) || host_keeps;
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.accent_alt));
    // The string that ui_text returns is the format, so any replacement text must keep exactly one
    // %d.
    ImGui::Text(ui_text(includes_pad ? "INPUT BINDINGS - PLAYER %d" : "KEYBOARD BINDINGS - PLAYER %d"),
                player + 1);
    ImGui::PopStyleColor();
    const bool pad_col = includes_pad && m->settings.input_source[player] == 2;

    const int count = launcher_model_active_button_count(m, player);
    const bool grid = grid_used(m, player);
    const float label_w = std::max(px(70), widest_label(m, count) + px(20));
    const float button_w = px(keys > 1 ? 118 : 160);
    const float gap = px(6);
    // Before scaling, a two-key cell with the minimum label is 70 + 118 + 6 + 118 + 16 = 328 wide,
    // so a region of 700 gives int(2.13) = 2 columns.
    const float cell_w = label_w + button_w + (keys > 1 ? gap + button_w : 0) + px(16);
    int columns = grid ? p->map_all_columns
                       : int(ImGui::GetContentRegionAvail().x / (cell_w > 0 ? cell_w : 1));
    // A narrow window would otherwise give 0 columns, which BeginTable does not accept. The
    // profile's grid keeps its own column count, because grid_slot depends on it.
    if (!grid) columns = clampi(columns, 1, 4);
    const int rows = grid ? p->map_all_rows : 0;
    // Maps a sweep position to a slot. The order table runs down each column in turn, so the sweep
    // does too.
    auto slot_at = [&](int pos) { return grid ? int(p->map_all_order[pos]) : pos; };
    // ImGui fills the table row by row while the order table runs by column, so the cell is
    // transposed. With 3 columns and 4 rows, cell 4 is column 1, row 1, and reads entry 1 * 4 + 1
    // = 5.
    auto grid_slot = [&](int cell) {
        return grid ? int(p->map_all_order[(cell % columns) * rows + cell / columns]) : cell;
    };
    const int32_t pad_id = m->pad_instance[player];

    // The automatic mapping: each completed or cancelled capture leads to
    // the next slot; Escape seen by the pages stops the sweep.
    const int sweep_n = grid ? rows * columns : count;
    // The player must match, so a sweep started for one player pauses while another player's page
    // is drawn.
    const bool automap = s_automap.i >= 0 && s_automap.player == player;
    if (automap) {
        const int esc = ImGui::GetKeyIndex(ImGuiKey_Escape);
        // The key index is negative when Escape is not mapped. Stopping takes this branch alone,
        // so no new capture starts in the same frame.
        if (esc >= 0 && ImGui::IsKeyPressed(esc, false)) {
            stop_automap();
        } else if (!m->capture_active && (!pad_col || pad_at_rest(pad_id))) {
            // Reached when no capture is running and, on a pad, all is released. Without the
            // release check a button still held from the last slot could bind the next one as
            // well.
            if (s_automap.i < sweep_n) {
                const int slot = slot_at(s_automap.i);
                if (pad_col)
                    launcher_model_begin_pad_capture(m, slot);
                else
                    launcher_model_begin_capture(m, slot);
                // Counted at the start of the capture, not at its end. With 12 slots, i becomes 12
                // while the last slot still waits for input, and the sweep stops on a later frame
                // once that capture is over.
                ++s_automap.i;
            } else {
                stop_automap();
            }
        }
    }

    if (ImGui::BeginTable("binds", columns, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < columns; ++c)
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, cell_w);
        for (int cell = 0; cell < count; ++cell) {
            ImGui::TableNextColumn();
            const int slot = grid_slot(cell);
            // The slot keeps the ids of the rows apart, since their buttons share the names "pad"
            // and "key".
            ImGui::PushID(slot);
            bind_row_label(slot_label(m, slot), col(theme.text_dim), label_w, gap);
            if (keys == 1 && pad_col) {
                // The model has a single capture state for all kinds of capture. The device and
                // assist flags must be tested with the slot number, or a different capture with
                // the same number would light this button.
                const bool capturing = m->capture_active && m->capture_pad &&
                                       !m->capture_assist && m->capture_slot == slot;
                char text[112];
                if (capturing)
                    snprintf(text, sizeof text, "%s", "[ press a button... ]");
                else if (host_keeps)
                    settings_pad_label(m->settings.pad_buttons[player][slot], text, sizeof text);
                else
                    snprintf(text, sizeof text, "%s",
                             m->pad_labels[player][slot][0] ? m->pad_labels[player][slot]
                                                            : kUnbound);
                if (capture_button(text, "pad", capturing, button_w, theme))
                    launcher_model_begin_pad_capture(m, slot);
            } else if (keys == 1) {
                const bool capturing = m->capture_active && !m->capture_pad &&
                                       !m->capture_assist && m->capture_slot == slot;
                const char *text = capturing     ? "[ press a key... ]"
                                   : host_keeps ? settings_key_label(m->settings.keys[player][slot])
                                                : m->key_labels[player][slot];
                if (capture_button(text, "key", capturing, button_w, theme))
                    launcher_model_begin_capture(m, slot);
            } else {
                // Two buttons are drawn for any profile with more than one binding per button,
                // even if binds_per_button is above 2.
                for (int b = 0; b < 2; ++b) {
                    if (b) ImGui::SameLine(0, gap);
                    ImGui::PushID(b);
                    const bool capturing = m->capture_active && !m->capture_pad &&
                                           !m->capture_assist && m->capture_slot == slot &&
                                           m->capture_binding == b;
                    const char *text = capturing ? "[ press a key... ]"
                                       : b == 0  ? m->key_labels[player][slot]
                                                 : m->key2_labels[player][slot];
                    if (capture_button(text, "key", capturing, button_w, theme))
                        launcher_model_begin_capture_slot(m, slot, b);
                    ImGui::PopID();
                }
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }

    // Read again because the step above may have ended the sweep in this frame, which leaves
    // automap out of date.
    const bool active = s_automap.i >= 0 && s_automap.player == player;
    if (active) {
        if (ImGui::Button(ui_text("Cancel Auto Map"))) stop_automap();
    } else if (ImGui::Button(ui_text("Auto Map All"))) {
        // The first capture starts on the next frame, since the sweep step has already been
        // passed. There is one sweep state, so starting here also replaces a sweep paused for
        // another player.
        s_automap.i = 0;
        s_automap.player = player;
    }
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Reset to Defaults"))) {
        // The two resets number players differently: the model's takes the zero-based
        // config_player, the other counts from 1.
        if (host_keeps)
            launcher_model_reset_player_bindings(m, m->config_player);
        else
            launcher_binds_reset_player(m, player + 1);
    }

    if (s_automap.i >= 0 && s_automap.player == player) {
        // On the frame of the click i is still 0, so pos is -1: the line shows 0 as progress and
        // names slot 0 until the first capture starts.
        const int pos = s_automap.i - 1;
        const int shown = (pos >= 0 && pos < sweep_n) ? slot_at(pos) : 0;
        // Between two captures a held pad blocks the sweep, so the user is told to let go instead
        // of being asked for the next button.
        if (pad_col && pad_id != 0 && !m->capture_active && !pad_at_rest(pad_id))
            ImGui::TextColored(col(theme.warn), "%s",
                               ui_text("Auto Map - release the controller to continue"));
        else
            ImGui::TextColored(col(theme.accent), ui_text("Auto Map %d/%d - press %s%s"), pos + 1, sweep_n,
                               slot_label(m, shown), pad_col ? " on the controller" : "");
    } else if (m->capture_active) {
        ImGui::TextColored(col(theme.warn), "%s", ui_text("Listening... (Esc cancels, Backspace unbinds)"));
    }
}

// ---- PlayStation layout ------------------------------------------------------

void right_edge(float width) {
    const float right = ImGui::GetWindowContentRegionMax().x - width;
    ImGui::SameLine();
    // Moves to the right only. In a narrow window the button stays beside the previous one instead
    // of being drawn over it.
    if (ImGui::GetCursorPosX() < right) ImGui::SetCursorPosX(right);
}

// The pad capture starts only once the pad is let go, or the button that
// clicked (on a pad that navigates) would bind itself.
void wait_if_held(LauncherModel *m, int player) {
    const int32_t id = m->pad_instance[player];
    // Acts on a capture that is already running, so it has to be called after the call that begins
    // one.
    if (m->capture_active && id != 0 && !launcher_input_gamepad_at_rest(id))
        m->capture_waiting_release = true;
}

// Lists the slots that share a label with binding b of the given slot, leaving out that binding
// itself. The slot's other binding is still compared, so a slot with the same key as primary and
// alternate names itself. A slot matching in both columns is listed once.
void psx_other_slots(const LauncherModel *m, int player, int slot, int b, const char *label,
                     char *out, size_t size) {
    out[0] = '\0';
    size_t used = 0;
    for (int u = 0; u < kLauncherBindSlots; ++u) {
        const bool primary = !(b == 0 && u == slot) && strcmp(m->key_labels[player][u], label) == 0;
        const bool alternate =
            !(b == 1 && u == slot) && strcmp(m->key2_labels[player][u], label) == 0;
        if (!primary && !alternate) continue;
        const int n = snprintf(out + used, size - used, "%s%s", used ? ", " : "",
                               slot_label(m, u));
        // The limit is tested after writing, so the name that reaches it stays in the text, cut by
        // snprintf if the buffer is full. The string is terminated either way, and used stays
        // below size for the next round.
        if (n < 0 || used + size_t(n) >= size || used + size_t(n) >= 160) break;
        used += size_t(n);
    }
}

void draw_psx(LauncherModel *m, const LauncherTheme &theme) {
    const int player = current_player(m);
    // A pad source without a chosen device GUID still shows the keyboard table.
    const bool pad_grid = m->settings.input_source[player] == 2 && m->settings.pad_guid[player][0];
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.accent_alt));
    ImGui::Text(ui_text(pad_grid ? "GAMEPAD BINDINGS - PLAYER %d" : "KEYBOARD BINDINGS - PLAYER %d"),
                player + 1);
    ImGui::PopStyleColor();
    if (!pad_grid) {
        ImGui::SameLine();
        ImGui::TextColored(col(theme.text_dim), "%s",
                           "  (click to rebind, right-click to clear; yellow = bound more than "
                           "once)");
    }
    const float label_w = std::max(px(90), widest_label(m, kLauncherBindSlots) + px(20));
    const float gap = px(6);
    // Map All is run by the model here and flagged by map_all_running. This layout uses s_automap
    // just for its saved-message deadlines.
    const char *sweep = m->map_all_running ? " \u2014 Map All" : "";
    // The captured slot is checked against the table size, so a capture that points at no slot
    // prints "?".
    auto status_slot = [&]() {
        return (m->capture_slot >= 0 && m->capture_slot < kLauncherBindSlots)
                   ? slot_label(m, m->capture_slot)
                   : "?";
    };

    if (pad_grid) {
        const float button_w = px(140);
        if (ImGui::BeginTable("psx_pad_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
            for (int c = 0; c < 3; ++c)
                ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed,
                                        label_w + button_w + px(16));
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 3; ++c) {
                    ImGui::TableNextColumn();
                    // The order table holds three columns of 8 slots one after another, while
                    // cells are filled by row: row 2 of column 1 reads entry 1 * 8 + 2 = 10.
                    const int slot = kPsxGamepadBindOrder[c * 8 + r];
                    ImGui::PushID(slot);
                    bind_row_label(slot_label(m, slot), col(theme.text_dim), label_w, gap);
                    const bool capturing = m->capture_active && m->capture_pad &&
                                           !m->capture_assist && m->capture_slot == slot;
                    const char *text = !capturing ? (m->pad_labels[player][slot][0]
                                                         ? m->pad_labels[player][slot]
                                                         : kUnbound)
                                       : m->capture_waiting_release ? "[ release button... ]"
                                                                    : "[ press a button... ]";
                    if (capture_button(text, "pad", capturing, button_w, theme)) {
                        // Clicking one binding takes over from a running Map All, so the sequence
                        // is not carried on after this single capture.
                        m->map_all_running = false;
                        // Cleared before the capture begins so that an earlier wait does not carry
                        // over; wait_if_held sets it again if the pad is held now.
                        m->capture_waiting_release = false;
                        launcher_model_begin_pad_capture(m, slot);
                        wait_if_held(m, player);
                    }
                    ImGui::PopID();
                }
            ImGui::EndTable();
        }
        if (ImGui::Button(ui_text("Map All Bindings"))) {
            launcher_model_begin_map_all(m);
            wait_if_held(m, player);
        }
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Reset to Defaults"))) launcher_binds_reset_player(m, player + 1);
        right_edge(px(120));
        if (ImGui::Button(ui_text("Save Profile"), ImVec2(px(120), 0))) {
            launcher_binds_save_psx_gamepad(m, player + 1);
            s_automap.profile_saved_until = ImGui::GetTime() + 2.5;
        }
        if (m->capture_active && m->capture_pad && !m->capture_assist) {
            if (m->capture_waiting_release)
                ImGui::TextColored(col(theme.warn),
                                   "Release Button (Esc cancels, Backspace unbinds)%s", sweep);
            else
                ImGui::TextColored(col(theme.warn),
                                   "Map an input to %s (Esc cancels, Backspace unbinds)%s",
                                   status_slot(), sweep);
        }
        if (ImGui::GetTime() < s_automap.profile_saved_until)
            ImGui::TextColored(col(theme.accent_alt), "%s", ui_text("Input Profile Saved!"));
        // The keyboard table below is not drawn on a gamepad page, so its buttons and status lines
        // cannot appear twice.
        return;
    }

    const float button_w = px(112);
    if (ImGui::BeginTable("psx_key_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < 3; ++c)
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed,
                                    label_w + 2 * button_w + gap + px(16));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 3; ++c) {
                ImGui::TableNextColumn();
                const int slot = kPsxGamepadBindOrder[c * 8 + r];
                ImGui::PushID(slot);
                bind_row_label(slot_label(m, slot), col(theme.text_dim), label_w, gap);
                for (int b = 0; b < 2; ++b) {
                    if (b) ImGui::SameLine(0, gap);
                    ImGui::PushID(b);
                    const char *stored =
                        b == 0 ? m->key_labels[player][slot] : m->key2_labels[player][slot];
                    // An empty label and one that holds the unbound text are treated alike from
                    // here on.
                    const char *label = stored[0] ? stored : kUnbound;
                    const bool unbound = strcmp(label, kUnbound) == 0;
                    const bool capturing = m->capture_active && !m->capture_pad &&
                                           !m->capture_assist && m->capture_slot == slot &&
                                           m->capture_binding == b;
                    // The count includes this binding itself, so a duplicate starts at 2. Unbound
                    // labels count 0 and are never marked.
                    const bool duplicate = !capturing && bind_label_use_count(m, label) > 1;
                    const char *text = capturing              ? "[ press... ]"
                                       : (b == 1 && unbound) ? "-"
                                                             : label;
                    // Kept in a variable so that the push and the pop of the colour agree. An
                    // unbound alternate is dimmed; it cannot be a duplicate too.
                    const bool tinted = !capturing && (duplicate || (b == 1 && unbound));
                    if (tinted)
                        ImGui::PushStyleColor(ImGuiCol_Text,
                                              col(duplicate ? theme.warn : theme.text_dim));
                    const bool clicked = capture_button(text, "key", capturing, button_w, theme);
                    if (tinted) ImGui::PopStyleColor();
                    if (clicked) {
                        m->map_all_running = false;
                        launcher_model_begin_capture_slot(m, slot, b);
                    }
                    // The hover test refers to the last item drawn, so nothing may be drawn
                    // between the button and this line. Testing capture_active after the click
                    // also blocks clearing once a capture has begun, whichever binding it is for.
                    if (!unbound && !m->capture_active && ImGui::IsItemHovered() &&
                        ImGui::IsMouseReleased(ImGuiMouseButton_Right))
                        launcher_binds_set_button_slot(m, player + 1, slot, b, 0);
                    if (!capturing && ImGui::IsItemHovered()) {
                        char others[192] = "";
                        if (duplicate)
                            psx_other_slots(m, player, slot, b, label, others, sizeof others);
                        const char *which = b == 0 ? "Primary" : "Alternate";
                        if (others[0])
                            ImGui::SetTooltip("%s bind: %s\nAlso bound to: %s\nClick to rebind "
                                              "(key or mouse button), right-click to clear",
                                              which, label, others);
                        else
                            ImGui::SetTooltip("%s bind: %s\nClick to rebind (key or mouse "
                                              "button), right-click to clear",
                                              which, label);
                    }
                    ImGui::PopID();
                }
                ImGui::PopID();
            }
        ImGui::EndTable();
    }
    if (ImGui::Button(ui_text("Map All Bindings"))) launcher_model_begin_map_all(m);
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Reset to Defaults"))) launcher_binds_reset_player(m, player + 1);
    right_edge(px(120));
    if (ImGui::Button(ui_text("Save Profile"), ImVec2(px(120), 0))) {
        launcher_binds_save_psx_keyboard(m, player + 1);
        s_automap.kb_profile_saved_until = ImGui::GetTime() + 2.5;
    }
    // Pad and assist captures are left out, since this line names a key or mouse binding of the
    // table above.
    if (m->capture_active && !m->capture_pad && !m->capture_assist)
        ImGui::TextColored(col(theme.warn), "Map %s to %s (Esc cancels, Backspace unbinds)%s",
                           m->capture_binding == 1 ? "an alternate key / mouse button" : "a key",
                           status_slot(), sweep);
    if (ImGui::GetTime() < s_automap.kb_profile_saved_until)
        ImGui::TextColored(col(theme.accent_alt), "%s", ui_text("Input Profile Saved!"));
}

} // namespace

// True for a sweep of any player, including one paused because another player's page is shown.
bool automap_in_progress() {
    return s_automap.i >= 0;
}

// Drops the sweep and also hides both saved messages, as their deadlines return to 0. A capture
// already running is not cancelled here.
void launcher_player_binds_reset() {
    s_automap = AutomapState{};
}

// The range is checked before the cast. Code 0 is SDL's unknown scancode and reads as unbound, as
// does a scancode without a name. The string is not the caller's to free.
const char *settings_key_label(int code) {
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return kUnbound;
    const char *name = SDL_GetScancodeName(SDL_Scancode(code));
    return (name && name[0]) ? name : kUnbound;
}

// Takes the zero-based SDL button number, not the stored binding code, which is one higher.
// Numbers out of range give "button", so the result is never null.
const char *settings_pad_button_label(int button) {
    const char *name = (button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX)
                           ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button))
                           : nullptr;
    if (!name) return "button";
    // Names not in the list pass through as SDL spells them, so "leftshoulder" becomes "l1" while
    // "a" stays "a".
    static const struct {
        const char *sdl, *ours;
    } kRenames[] = {{"back", "select"},
                    {"leftstick", "l3"},
                    {"rightstick", "r3"},
                    {"leftshoulder", "l1"},
                    {"rightshoulder", "r1"}};
    for (const auto &r : kRenames)
        if (strcmp(name, r.sdl) == 0) return r.ours;
    return name;
}

// The size of the code selects its kind: up to 0 is unbound, 1 to 99 a button, 100 to 999 an axis
// direction, and 1000 upwards a set of buttons held together.
void settings_pad_label(int code, char *out, size_t size) {
    if (!out || size == 0) return;
    char work[96];
    if (code <= 0) {
        snprintf(work, sizeof work, "%s", kUnbound);
    } else if (code < 100) {
        // Buttons are stored one higher so that 0 can mean unbound: code 5 is SDL button 4,
        // "back", shown as "select".
        snprintf(work, sizeof work, "%s", settings_pad_button_label(code - 1));
    } else if (code < 1000) {
        // Each axis takes two codes, even for minus and odd for plus: 101 gives axis 0 and
        // "leftx+", 104 gives axis 2 and "rightx-".
        const int axis = (code - 100) / 2;
        const char *name = axis < SDL_CONTROLLER_AXIS_MAX
                               ? SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis))
                               : nullptr;
        snprintf(work, sizeof work, "%s%c", name ? name : "axis", (code & 1) ? '+' : '-');
    } else {
        // Each bit above the base of 1000 is a button number: 1513 leaves 513, bits 0 and 9, and
        // reads "a + l1". Exactly 1000 leaves no bits and is shown as unbound.
        const uint32_t mask = uint32_t(code - 1000);
        size_t used = 0;
        work[0] = '\0';
        for (int bit = 0; bit < 32; ++bit) {
            if (!(mask & (uint32_t(1) << bit))) continue;
            const int n = snprintf(work + used, sizeof work - used, "%s%s", used ? " + " : "",
                                   settings_pad_button_label(bit));
            // snprintf has already written as much of this name as fits and terminated it, so the
            // text is usable when the loop stops here.
            if (n < 0 || used + size_t(n) >= sizeof work - 1) {
                used = sizeof work - 1; // cut at 95 characters
                break;
            }
            used += size_t(n);
        }
        if (!mask) snprintf(work, sizeof work, "%s", kUnbound);
    }
    snprintf(out, size, "%s", work);
}

void bind_row_label(const char *text, const ImVec4 &colour, float width, float gap) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(colour, "%s", text);
    const float w = ImGui::CalcTextSize(text).x;
    // Leaves the cursor on the same line, so the caller must draw the button next. With width 90
    // and gap 6, a text 50 wide is followed by 40 and the button starts at 90; one 88 wide gets
    // the gap of 6 instead of 2 and pushes the button right.
    ImGui::SameLine(0, std::max(gap, width - w));
}

// Compares label texts, not codes, across both columns of the current player. A key set as primary
// and alternate of one slot therefore counts twice and shows as a duplicate.
int bind_label_use_count(const LauncherModel *m, const char *label) {
    if (!m || !label || !label[0] || strcmp(label, kUnbound) == 0) return 0;
    const int player = current_player(m);
    int n = 0;
    for (int s = 0; s < kLauncherBindSlots; ++s) {
        if (strcmp(m->key_labels[player][s], label) == 0) ++n;
        if (strcmp(m->key2_labels[player][s], label) == 0) ++n;
    }
    return n;
}

void draw_player_binding_tables(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (is_psx_profile(model->profile))
        draw_psx(model, theme);
    else
        draw_generic(model, theme);
}
