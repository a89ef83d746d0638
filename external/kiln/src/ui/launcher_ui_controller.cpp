// The controller configuration view: one player's input source and pad
// profile, dead zone, controller pak, mouse, motion sensor, camera keys,
// binding tables, light gun and host shortcuts. UI thread only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_model.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_mods.h"

namespace {

// The rename modals and the N64 "saved" mark; each kept for the run.
struct ControllerPage {
    // Each flag and buffer pair outlives the frame: the Rename button fills the buffer and raises
    // the flag, and rename_modal reads both on every later frame until it lowers the flag.
    bool snes_rename_open = false;
    char snes_rename_buf[64] = {};
    bool n64_rename_open = false;
    char n64_rename_buf[64] = {};
    bool rename_open = false;
    char rename_buf[64] = {};
    // A deadline on the ImGui::GetTime clock, in seconds. At 0.0 the "saved" line stays hidden,
    // since the test is a strict less-than.
    double n64_saved_until = 0.0;
};
// One instance serves all players, so a confirmed name goes to whichever player the view shows on
// the frame of the confirmation.
ControllerPage s;

// The index is the row in settings.mouse_buttons, so the order here decides which stored binding
// each label edits.
const char *const kMouseRows[3] = {"Left click", "Right click", "Middle click"};
// The position is the action index: it picks the text from camera_labels and is the row handed to
// launcher_model_begin_camera_capture. Reordering the labels alone would attach them to other
// bindings.
const char *const kActionLabels[12] = {
    "Look up", "Look down", "Look left",       "Look right",     "Roll left",  "Roll right",
    "Zoom in", "Zoom out",  "Sprites smaller", "Sprites larger", "Reset view", "Toggle Voxel 3D"};
// Runs parallel to kActionLabels, row for row. These strings are only drawn as text, so editing
// one changes no binding.
const char *const kPadDefaults[12] = {"Right stick up",
                                      "Right stick down",
                                      "Right stick left",
                                      "Right stick right",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-",
                                      "-"};

// A missing profile or a null id matches nothing. The view then counts as none of the three
// consoles and the source panel keeps just the source and dead zone rows.
bool profile_is(const LauncherModel *m, const char *id) {
    return m->profile && m->profile->id && strcmp(m->profile->id, id) == 0;
}

// Looks at the item submitted last, so the call has to follow its button directly, before any
// other widget.
void tooltip_when_enabled(bool enabled, const char *text) {
    if (enabled && ImGui::IsItemHovered()) compat_tooltip(text);
}

// A "Delete" button of width 130 on the same line: at the right edge of
// the content region when the pen is left of that point (always there when
// asked), else right after.
bool right_button(const char *label, bool always_right) {
    const float w = px(130);
    ImGui::SameLine();
    // Both this edge and GetCursorPosX are measured from the window's own origin, so they compare
    // directly. Screen coordinates would not.
    const float edge = ImGui::GetWindowContentRegionMax().x - w;
    if (always_right || ImGui::GetCursorPosX() < edge) ImGui::SetCursorPosX(edge);
    return ImGui::Button(label, ImVec2(w, 0));
}

// One rename modal: true when a non-empty name was confirmed (into buf).
bool rename_modal(const char *title, const char *prompt, const char *input_id, const char *cancel,
                  bool &open, char *buf, size_t size) {
    // The popup is opened here and not in the button handler, so that OpenPopup and
    // BeginPopupModal hash the title under the same ID stack. The IsPopupOpen test keeps a raised
    // flag from reopening it every frame.
    if (open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool done = false;
    // Passing &open adds a close box to the title bar, which lowers the caller's flag just as the
    // cancel button does.
    if (ImGui::BeginPopupModal(title, &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(prompt);
        ImGui::SetNextItemWidth(px(320));
        const bool enter =
            ImGui::InputText(input_id, buf, size, ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::Button(cancel, ImVec2(px(120), 0))) open = false;
        ImGui::SameLine();
        ImGui::BeginDisabled(buf[0] == 0);
        const bool ok = ImGui::Button("OK", ImVec2(px(120), 0));
        ImGui::EndDisabled();
        // Enter in the text field gets past the disabled OK button, so the buffer is tested for
        // emptiness again. With an empty name, Enter does nothing and the modal stays up.
        if ((ok || enter) && buf[0]) {
            done = true;
            open = false;
        }
        // Covers both cancel and confirm. If the flag went down without this call, the popup would
        // stay on ImGui's stack.
        if (!open) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    return done;
}

// p counts from zero. At most one of psx, snes and n64 is true, because each compares the same
// profile id; the chosen branch sets which profile buttons appear and which save, rename and
// delete calls they reach.
void panel_source(LauncherModel *m, const LauncherTheme &t, int p, bool psx, bool snes, bool n64) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.accent_alt));
    ImGui::Text("%s %d", ui_text("CONTROLLER - PLAYER"), p + 1);
    ImGui::PopStyleColor();
    row_label("Input source", t, 0);
    ImGui::SetNextItemWidth(px(200));
    if (ImGui::BeginCombo("##csrc", ui_text(launcher_model_player_src_label(m, p)))) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
    // A profile needs source 2, the value controller_view_pad also demands for a pad, and a
    // non-empty GUID. Without both, the profile buttons are greyed out.
    const bool profile = m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0];
    if (snes) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!profile);
        // The launcher_binds gamepad calls take a player number from one, hence p + 1, whereas the
        // launcher_model setters take the zero-based p.
        if (ImGui::Button("Save Profile")) launcher_binds_save_snes_gamepad(m, p + 1);
        tooltip_when_enabled(profile, "Store this controller's mapping, name and deadzone so it "
                                      "comes back next time it is selected");
        ImGui::SameLine();
        if (ImGui::Button("Rename")) {
            // Starts the edit from the current name. snprintf cuts it to 63 characters and always
            // terminates it.
            snprintf(s.snes_rename_buf, sizeof s.snes_rename_buf, "%s", m->pad_name[p]);
            s.snes_rename_open = true;
        }
        if (right_button("Delete Profile", false)) launcher_binds_delete_snes_gamepad(m, p + 1);
        tooltip_when_enabled(profile, "Forget this controller's saved profile. The mapping in use "
                                      "is not changed.");
        ImGui::EndDisabled();
        // Runs every frame, not just on the click, because the modal has to be resubmitted while
        // it is open. It sits after EndDisabled so that its own widgets stay outside the greyed
        // block.
        if (rename_modal("Rename Controller",
                         "Display name for this controller:", "##snes_rename_pad", "Cancel",
                         s.snes_rename_open, s.snes_rename_buf, sizeof s.snes_rename_buf))
            launcher_binds_rename_snes_gamepad(m, p + 1, s.snes_rename_buf);
    } else if (n64) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!profile);
        if (ImGui::Button(ui_text("Save Profile"))) {
            launcher_binds_save_n64_gamepad(m, p + 1);
            // Keeps the message up for 2.5 seconds: a click at 10.0 shows it while the clock is
            // below 12.5. A second click moves the deadline on.
            s.n64_saved_until = ImGui::GetTime() + 2.5;
        }
        tooltip_when_enabled(profile, "Store this controller's mapping, name and deadzone so it "
                                      "comes back next time it is selected");
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Rename Gamepad"))) {
            snprintf(s.n64_rename_buf, sizeof s.n64_rename_buf, "%s", m->pad_name[p]);
            s.n64_rename_open = true;
        }
        if (right_button(ui_text("Delete Gamepad"), false))
            launcher_binds_delete_n64_gamepad(m, p + 1);
        tooltip_when_enabled(profile, "Forget this controller's saved mapping, name and deadzone.");
        ImGui::EndDisabled();
        if (ImGui::GetTime() < s.n64_saved_until)
            ImGui::TextColored(col(t.accent_alt), "%s", "Input Profile Saved!");
        if (rename_modal(ui_text("Rename Gamepad"), ui_text("Display name for this gamepad:"),
                         "##n64_rename_pad", ui_text("Cancel"), s.n64_rename_open, s.n64_rename_buf,
                         sizeof s.n64_rename_buf))
            launcher_binds_rename_n64_gamepad(m, p + 1, s.n64_rename_buf);
    } else if (psx) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!profile);
        if (ImGui::Button(ui_text("Rename Gamepad"))) {
            snprintf(s.rename_buf, sizeof s.rename_buf, "%s", m->pad_name[p]);
            s.rename_open = true;
        }
        // Passing true pins the button to the right edge even when the pen is already beyond it;
        // the other two consoles let it follow the row instead.
        if (right_button(ui_text("Delete Gamepad"), true))
            launcher_binds_delete_psx_gamepad(m, p + 1);
        ImGui::EndDisabled();
        if (rename_modal(ui_text("Rename Gamepad"), ui_text("Display name for this gamepad:"),
                         "##rename_pad", ui_text("Cancel"), s.rename_open, s.rename_buf,
                         sizeof s.rename_buf))
            launcher_binds_rename_psx_gamepad(m, p + 1, s.rename_buf);
    }
    row_label("Deadzone", t, 0);
    // The slider edits a copy, and the setting changes only through the setter, on frames where
    // the value moved.
    int dz = m->settings.deadzone[p];
    ImGui::SetNextItemWidth(px(240));
    // The upper end comes from the stored value, see deadzone_slider_max. AlwaysClamp holds typed
    // values to the same range as dragged ones.
    if (ImGui::SliderInt("##dz", &dz, 0, deadzone_slider_max(dz), "%d%%",
                         ImGuiSliderFlags_AlwaysClamp))
        launcher_model_set_deadzone(m, p, dz);
}

void panel_mouse(LauncherModel *m, const LauncherTheme &t) {
    eyebrow("MOUSE");
    RecompLauncherCSettings &st = m->settings;
    row_label("Sensitivity", t, 0);
    ImGui::SetNextItemWidth(px(200));
    float sens = st.mouse_sensitivity;
    if (ImGui::SliderFloat("##msens", &sens, 0.01f, 0.5f, "%.2f"))
        launcher_model_set_mouse_sensitivity(m, sens);
    // The checkboxes flip these copies, which are then dropped. The model toggles its own value
    // once per click, and the next frame reads it back.
    bool ix = st.mouse_invert_x != 0, iy = st.mouse_invert_y != 0;
    if (ImGui::Checkbox("Invert X", &ix)) launcher_model_toggle_mouse_invert_x(m);
    if (ImGui::Checkbox("Invert Y", &iy)) launcher_model_toggle_mouse_invert_y(m);
    // Zero when there is no profile, which makes the range test and the loop below fail before
    // they touch m->profile.
    const int buttons = m->profile ? m->profile->pad_button_count : 0;
    for (int row = 0; row < 3; ++row) {
        // All three combos are named "##mbtn"; the row number on the ID stack keeps them apart.
        ImGui::PushID(row);
        row_label(kMouseRows[row], t, 0);
        const int bound = st.mouse_buttons[row];
        // A binding outside the profile's button list, such as 12 where there are 10 buttons, is
        // captioned "None" instead of being used as an index.
        const bool valid = bound >= 0 && bound < buttons && m->profile->pad_buttons;
        ImGui::SetNextItemWidth(px(200));
        if (ImGui::BeginCombo("##mbtn", valid ? m->profile->pad_buttons[bound].label : "None")) {
            // None is stored as -1, and any negative value highlights this entry.
            if (ImGui::Selectable("None", bound < 0)) launcher_model_set_mouse_bind(m, row, -1);
            for (int i = 0; i < buttons && m->profile->pad_buttons; ++i) {
                // Keeps two buttons with the same label from sharing an ID.
                ImGui::PushID(i);
                if (ImGui::Selectable(m->profile->pad_buttons[i].label, bound == i))
                    launcher_model_set_mouse_bind(m, row, i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
}

void panel_motion(LauncherModel *m, const LauncherTheme &t) {
    eyebrow("MOTION");
    row_label("Gyro sensitivity", t, 0);
    ImGui::SetNextItemWidth(px(200));
    float sens = m->settings.gyro_sensitivity;
    if (ImGui::SliderFloat("##gyrosens", &sens, 0.25f, 4.0f, "%.2fx"))
        launcher_model_set_gyro_sensitivity(m, sens);
    // Player 0 is fixed here, which matches the caller: it draws this panel for the first player
    // only.
    const LauncherInputPad *pad = controller_view_pad(m, 0);
    const bool sensor = pad && pad->gyro_valid;
    // Without a sensor the rate is taken as zero, so the needle rests at the centre and the
    // readout shows no movement.
    const float rate = sensor ? pad->gyro : 0.0f;
    const float output = gyro_meter_output(rate, m->settings.gyro_sensitivity);
    // Between -1 and 1, because gyro_meter_output clamps to the same maximum that divides it here.
    const float fraction = output / kGyroOutputMax;
    if (!pad)
        ImGui::TextUnformatted("No gyro controller detected");
    else if (!sensor)
        ImGui::TextUnformatted("Selected controller has no gyro sensor");
    else
        ImGui::TextUnformatted(pad->name);
    const float w = std::min(px(360), ImGui::GetContentRegionAvail().x);
    const float h = px(26);
    const ImVec2 a = ImGui::GetCursorScreenPos();
    // Reserves the meter's rectangle as a layout item. The draw list calls below paint over it
    // without moving the pen, so without this the text would land on the meter.
    compat_invisible_button_nav("##gyro_meter", ImVec2(w, h));
    const ImVec2 b(a.x + w, a.y + h);
    ImDrawList *list = ImGui::GetWindowDrawList();
    const float rounding = t.frame_rounding;
    list->AddRectFilled(a, b, imcol(t.control, 1.0f), rounding);
    list->AddRect(a, b, imcol(t.border, 1.0f), rounding, 0, 1.0f);
    const float centre = a.x + w * 0.5f;
    // Five ticks, a fifth of the width apart. With w = 360 they lie at -144, -72, 0, 72 and 144
    // from the centre, and the middle one is thicker.
    for (int i = -2; i <= 2; ++i) {
        const float x = centre + float(i) * w * 0.2f;
        list->AddLine(ImVec2(x, a.y + px(7)), ImVec2(x, b.y - px(7)),
                      imcol(i == 0 ? t.text_dim : t.border, 1.0f), i == 0 ? 2.0f : 1.0f);
    }
    // A fraction of 1 puts the needle on the right edge and -1 on the left. With w = 360, a
    // fraction of 0.5 moves it 90 to the right.
    const float needle = centre + fraction * w * 0.5f;
    if (fraction != 0.0f)
        list->AddRectFilled(ImVec2(std::min(centre, needle), a.y + px(9)),
                            ImVec2(std::max(centre, needle), b.y - px(9)), imcol(t.accent, 1.0f),
                            px(3));
    list->AddLine(ImVec2(needle, a.y + px(3)), ImVec2(needle, b.y - px(3)),
                  imcol(sensor ? t.ok : t.warn, 1.0f), 3.0f);
    // 1536 is written out here while the bar scales by kGyroOutputMax; a change to one has to be
    // carried to the other.
    ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", output, rate);
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text_dim));
    ImGui::TextWrapped("%s", "A compatible controller motion sensor is used automatically. Mouse "
                             "drag remains available as a fallback.");
    ImGui::PopStyleColor();
}

void panel_camera(LauncherModel *m, const LauncherTheme &t) {
    eyebrow("3D CAMERA");
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text_dim));
    ImGui::TextWrapped("%s", "Active while the enabled Voxel mod is running. Right-stick look is "
                             "the gamepad default; keyboard actions use the numpad.");
    ImGui::PopStyleColor();
    if (ImGui::BeginTable("camera_binds", 3,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 1.2f);
        ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("Gamepad default", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int row = 0; row < 12; ++row) {
            ImGui::PushID(row);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(kActionLabels[row]);
            ImGui::TableSetColumnIndex(1);
            // Worked out once per row and reused for the pop. A click on the button may start a
            // capture in between, and testing the model again there could pop a colour that was
            // never pushed.
            const bool armed = m->camera_capturing && m->camera_index == row;
            if (armed) ImGui::PushStyleColor(ImGuiCol_Button, col(t.accent));
            // A width of -1 stretches the button across its column. "##cam" repeats in each row
            // and relies on the PushID above.
            if (caption_button("##cam", armed ? "[ press a key... ]" : m->camera_labels[row],
                               ImVec2(-1.0f, 0)))
                launcher_model_begin_camera_capture(m, row);
            if (armed) ImGui::PopStyleColor();
            ImGui::TableSetColumnIndex(2);
            ImGui::TextColored(col(t.text_dim), "%s", kPadDefaults[row]);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (ImGui::Button("Reset Camera Bindings")) launcher_binds_reset_camera(m);
    if (m->camera_capturing)
        ImGui::TextColored(col(t.warn), "%s", "Listening... (Esc cancels, Backspace unbinds)");
}

void panel_zapper(LauncherModel *m, const LauncherTheme &t) {
    ImGui::TextColored(col(t.accent), "%s", "ZAPPER (LIGHT GUN)");
    ImGui::TextColored(col(t.text_dim), "%s",
                       "The mouse is the Zapper: move to aim, left-click to fire.");
    ImGui::Dummy(ImVec2(0, px(4)));
    // Copies for the checkboxes to flip; the model's toggles make the real change, as in the mouse
    // panel.
    bool mouse = m->zapper_mouse_on, cross = m->zapper_crosshair_on;
    if (ImGui::Checkbox("Mouse acts as the Zapper", &mouse)) launcher_model_toggle_zapper_mouse(m);
    if (ImGui::Checkbox("Show crosshair (hides the OS cursor)", &cross))
        launcher_model_toggle_zapper_crosshair(m);
}

} // namespace

// Lowers the rename flags, empties the buffers and hides the "saved" line in one assignment, so a
// field added to ControllerPage is reset as well.
void launcher_ui_controller_reset() {
    s = ControllerPage{};
}

// Normally the slider ends at 50. A stored 65 widens it to 100, so that the clamping slider does
// not cut the value down; once it is set to 50 or less, the next frame narrows the range again.
int deadzone_slider_max(int stored) {
    return stored > 50 ? 100 : 50;
}

// The sign is reversed: 2 rad/s at sensitivity 1.5 gives -2 * 128 * 1.5 = -384, provided that lies
// within the clamp.
float gyro_meter_output(float rate, float sensitivity) {
    return std::clamp(-rate * 128.0f * sensitivity, -kGyroOutputMax, kGyroOutputMax);
}

// Finds the connected pad behind a player's settings, or null if the player uses another source or
// the pad is not listed. The result points into g_pads, so the caller does not own it.
const LauncherInputPad *controller_view_pad(const LauncherModel *m, int player) {
    if (!m) return nullptr;
    const int p = std::clamp(player, 0, 7);
    if (m->settings.input_source[p] != 2) return nullptr;
    const int32_t id = m->pad_instance[p];
    const char *guid = m->settings.pad_guid[p];
    // Bounded by the slot count as well as g_pad_count, so a larger count cannot run past the
    // slots.
    for (int i = 0; i < g_pad_count && i < kLauncherInputSlots; ++i) {
        // An instance id of 0 means none is set and matches nothing; likewise an empty GUID on
        // either side never counts as a match.
        if (id != 0 && g_pads[i].instance_id == id) return &g_pads[i];
        if (guid[0] && g_pads[i].guid[0] && strcmp(g_pads[i].guid, guid) == 0) return &g_pads[i];
    }
    return nullptr;
}

bool enabled_camera_controls(const LauncherModel *m) {
    if (!m || !m->mod_provider) return false;
    const RecompLauncherCModProvider *mp = m->mod_provider;
    // Both callbacks are needed for the walk; a provider lacking either one counts as having no
    // camera controls.
    if (!mp->feature_count || !mp->get_feature) return false;
    const int n = mp->feature_count(mp->context);
    for (int i = 0; i < n; ++i) {
        // Static storage keeps its contents between calls, so it is cleared before each query and
        // no field of the previous feature can carry over. It also makes the function unfit for
        // concurrent calls.
        static RecompLauncherCModFeature feature;
        memset(&feature, 0, sizeof feature);
        // A feature that cannot be read is passed over and the search goes on.
        if (!mp->get_feature(mp->context, i, &feature)) continue;
        if (feature.enabled && feature.camera_controls) return true;
    }
    return false;
}

void draw_controller_config_view(LauncherModel *m, const LauncherTheme &t) {
    if (!m) return;
    // Clamped because p indexes the per-player arrays throughout the view.
    const int p = std::clamp(m->config_player, 0, 7);
    const bool psx = profile_is(m, "psx"), snes = profile_is(m, "snes"), n64 = profile_is(m, "n64");
    // Runs before the source panel, whose Rename button copies pad_name. The condition holds on
    // each frame until the name is non-empty.
    if (psx && m->settings.input_source[p] == 2 && m->settings.pad_guid[p][0] && !m->pad_name[p][0])
        launcher_binds_hydrate_psx_pad_names(m);

    // end_panel is called whether or not begin_panel returned true, and every panel in this
    // function keeps that pairing.
    if (begin_panel("cfg_src", 0, false, false)) panel_source(m, t, p, psx, snes, n64);
    end_panel();

    if (p < launcher_model_pak_ports(m)) {
        if (begin_panel("cfg_pak", 0, false, false)) {
            eyebrow("CONTROLLER PAK");
            ImGui::PushID(p);
            pak_kind_picker(m, p, ImGui::GetContentRegionAvail().x);
            // Read after the picker has run, so a kind chosen on this frame already gets its own
            // body drawn. A kind with a null body shows only the picker.
            const PakKind &kind = pak_kind_def(pak_kind_of(m, p));
            if (kind.body) {
                ImGui::Dummy(ImVec2(0, px(8)));
                kind.body(m, t, p);
            }
            ImGui::PopID();
        }
        end_panel();
    }
    if (m->host.offers_mouse_source && m->settings.input_source[p] == 1) {
        if (begin_panel("cfg_mouse", 0, false, false)) panel_mouse(m, t);
        end_panel();
    }
    if (m->host.offers_gyro && p == 0) {
        if (begin_panel("cfg_motion", 0, false, false)) panel_motion(m, t);
        end_panel();
    }
    // The player test comes first, which spares the other players' views the walk through all mod
    // features.
    if (p == 0 && enabled_camera_controls(m)) {
        // Has to precede the panel, which draws its captions from the model's camera_labels.
        launcher_binds_refresh_camera(m);
        if (begin_panel("cfg_camera", 0, false, false)) panel_camera(m, t);
        end_panel();
    }
    // A host that describes its own controls shows no binding tables.
    if (m->host.host_mouse_panel) return;
    // The early return above covers everything from here on, so a host with its own mouse panel
    // gets neither the light gun nor the shortcut panel.
    if (begin_panel("cfg_binds", 0, false, false)) draw_player_binding_tables(m, t);
    end_panel();
    if (m->host.offers_zapper) {
        if (begin_panel("cfg_zapper", 0, false, false)) panel_zapper(m, t);
        end_panel();
    }
    if (m->host.shortcut_count > 0 && m->host.shortcut_labels) {
        if (begin_panel("cfg_assist_binds", 0, false, false))
            draw_controller_assist_shortcuts(m, t);
        end_panel();
    }
}
