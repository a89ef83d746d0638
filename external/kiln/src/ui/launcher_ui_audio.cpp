// The audio card ("AUDIO"): the sound rows, then three blocks the host
// drives: the interface language, the host's own option rows and the
// host's one-shot tool (this game's "Reset all settings"). Every value lives
// in the model's settings block; the only state here is Dear ImGui's own
// popup of the tool's confirmation.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// The model keeps at most this many host option rows.
constexpr int kMaxHostOptions = 4;
// Buffer of a cut-down folder path.
constexpr size_t kElidedPath = 192;
// Up to this many languages cycle on a button; more get a list.
constexpr int kLanguageButtonMax = 3;


// The device is stored by name, with an empty string for the system default. A stored device that
// is no longer listed leaves no entry marked, and the setting is kept until the player picks
// another.
void row_output_device(LauncherModel *m, const LauncherTheme &th) {
    row_label("Output device", th, 0.0f);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (!ui_begin_combo("##audiodev", ui_text(launcher_model_audio_device_label(m)))) return;
    const char *stored = m->settings.audio_device;
    if (caption_selectable("##default", ui_text("(system default)"), stored[0] == '\0'))
        launcher_model_set_audio_device(m, nullptr);
    for (int i = 0; i < m->host.audio_device_count; ++i) {
        const char *name = m->host.audio_device_names[i];
        // A device without a name is skipped: its name could not be told from the empty string
        // that stands for the default.
        if (!has_text(name)) continue;
        // All devices share one widget id, so the index keeps them apart even when two report the
        // same name.
        ImGui::PushID(i);
        if (caption_selectable("##device", name, std::strcmp(stored, name) == 0))
            launcher_model_set_audio_device(m, name);
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// Lays out one line: the checkbox, an optional help mark, the folder path and the Browse button at
// the right edge.
void row_msu1(LauncherModel *m, const LauncherTheme &th) {
    if (captioned_check("##msu1", ui_text("Enable MSU-1 music"), m->settings.msu1_enabled != 0))
        launcher_model_toggle_msu1(m);
    if (has_text(m->host.msu1_note)) {
        ImGui::SameLine(0.0f, px(6));
        ImGui::TextColored(col(th.accent), "(?)");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(px(360));
            ImGui::TextUnformatted(m->host.msu1_note);
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    ImGui::SameLine(0.0f, px(14));
    const char *stored = m->settings.msu1_dir;
    // The path gets what is left after the 78 wide button and the padding, but at least 50.
    // Unscaled, with 300 available and a pad_y of 8 that is 214; with 100 available it would be
    // 14, so 50 applies.
    const float room = std::max(px(50), ImGui::GetContentRegionAvail().x - px(78) - th.pad_y);
    char cut[kElidedPath];
    elide_left(stored[0] ? stored : ui_text("(not set)"), room, cut, sizeof cut);
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, col(th.text_dim));
    ImGui::TextUnformatted(cut);
    ImGui::PopStyleColor();
    ImGui::SameLine();
    // Placed from the right edge by the button's own width, so Browse does not move with the
    // length of the path. The 78 here, in the room above and in the button's size must change
    // together.
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - px(78));
    // The callback captures the model pointer by value and uses nothing else of this frame, so the
    // model has to stay alive until the callback has run.
    if (caption_button("msu1_browse", ui_text("Browse"), ImVec2(px(78), px(30))))
        ui_pick_folder(m, "Select MSU-1 music folder", [m](const char *path) {
            if (path) launcher_model_set_msu1_dir(m, path); // a cancel changes nothing
        });
}

void row_host_options(LauncherModel *m, const LauncherTheme &th) {
    ImGui::Dummy(ImVec2(0.0f, px(6)));
    eyebrow(has_text(m->host.options_title) ? m->host.options_title : "GAME");
    // Rows are limited to what the model keeps, since the index is also passed to its value and
    // cycle functions: a host that lists 6 options gets 4 rows.
    const int count = std::min(static_cast<int>(m->host.option_count), kMaxHostOptions);
    for (int i = 0; i < count; ++i) {
        // Each button has the id "option"; the row number makes it unique.
        ImGui::PushID(i);
        const char *label = m->host.options[i].label;
        row_label_right(label ? label : "", th, px(150));
        if (caption_button("option", ui_text(launcher_model_host_option_value(m, i)),
                           ImVec2(px(150), px(30))))
            launcher_model_cycle_host_option(m, i);
        ImGui::PopID();
    }
}

// The tool runs on this thread, inside the frame of the click.
void run_tool(LauncherModel *m) {
    // Cleared first so that a tool which writes no message does not leave the previous run's text
    // on the card.
    m->tool_message[0] = '\0';
    m->tool_last_ok = m->host.tool(m->rom_path, m->tool_message, sizeof m->tool_message) != 0;
}

// An ordinary tool runs straight from the click. One marked tool_in_audio first opens a popup and
// runs only from its Yes button. Both go through run_tool, whose message stays below the button
// until the next run.
void row_host_tool(LauncherModel *m, const LauncherTheme &th) {
    ImGui::Dummy(ImVec2(0.0f, px(6)));
    // A confirmed tool needs no game file (this game's reset works on its
    // own settings); any other tool works on the selected game file.
    const bool confirm = m->host.tool_in_audio != 0;
    const bool enabled = confirm || (m->rom_selected && m->rom_path[0]);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = caption_button("host_tool", ui_text(m->host.tool_label),
                                        ImVec2(ImGui::GetContentRegionAvail().x, px(30)));
    ImGui::EndDisabled();
    if (clicked) {
        if (confirm)
            ImGui::OpenPopup("##tool_confirm");
        else
            run_tool(m);
    }
    // ImGui reports no hover on a disabled item without this flag. The test refers to the last
    // item submitted, so no other widget may come between the button and this line.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        compat_tooltip(ui_text("Select a verified game file first"));
    // Must be reached with the same ID stack as the OpenPopup call above, or the popup would not
    // be found. It is tried every frame because the popup stays open over many.
    if (ImGui::BeginPopup("##tool_confirm")) {
        ImGui::TextUnformatted(ui_text("Reset everything?"));
        ImGui::Dummy(ImVec2(0.0f, px(4)));
        if (caption_button("yes", ui_text("Yes, reset"), ImVec2(0.0f, 0.0f))) {
            run_tool(m);
            // The launcher's own settings go back to defaults only after the tool has succeeded; a
            // failure leaves them alone and shows its message. The language is applied last
            // because the restore may have changed it.
            if (m->tool_last_ok && launcher_model_can_restore_defaults(m)) {
                launcher_model_restore_defaults(m);
                launcher_model_apply_ui_language(m);
            }
            // Closes after a failure too; the result is read from the message under the button.
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (caption_button("cancel", ui_text("Cancel"), ImVec2(0.0f, 0.0f)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    ImGui::PushTextWrapPos(0.0f);
    if (has_text(m->host.tool_description)) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(th.text_dim));
        ImGui::TextUnformatted(ui_text(m->host.tool_description));
        ImGui::PopStyleColor();
    }
    if (m->tool_message[0]) {
        // Colours the text by the result of the run that wrote it: run_tool sets the message and
        // tool_last_ok together.
        ImGui::PushStyleColor(ImGuiCol_Text, col(m->tool_last_ok ? th.ok : th.warn));
        ImGui::TextUnformatted(ui_text(m->tool_message));
        ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
}

} // namespace

// Up to 3 languages, a button steps through them; from 4 on, a list lets the player choose
// directly.
void row_language(LauncherModel *m, const LauncherTheme &th) {
    if (!m) return;
    row_label_right("Language", th, px(150));
    if (m->host.language_count > kLanguageButtonMax) {
        ImGui::SetNextItemWidth(px(150));
        if (ui_begin_combo("##language", launcher_model_language_label(m))) {
            for (int i = 0; i < m->host.language_count; ++i) {
                // A missing name table or entry gives a blank row that can still be chosen,
                // because the setting stores the index and not the name.
                const char *name = m->host.language_names ? m->host.language_names[i] : nullptr;
                ImGui::PushID(i);
                if (caption_selectable("##lang", name ? name : "", m->settings.ui_language == i)) {
                    // Applied at once: the next frame is drawn in it.
                    m->settings.ui_language = i;
                    launcher_model_apply_ui_language(m);
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    } else if (caption_button("language", ui_text(launcher_model_language_label(m)),
                              ImVec2(px(150), px(30)))) {
        launcher_model_cycle_language(m);
    }
}

// Optional blocks are drawn only when the host supplies their data. These tests are also the
// guards for the row functions, which use the host's pointers without checking them again.
void draw_audio_controls(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    LauncherModel *m = model;
    const LauncherTheme &th = theme;
    eyebrow("AUDIO");
    // One column for the rows drawn, as wide as the longest translated label needs.
    const bool rate_row = !m->profile || m->profile->fixed_audio_rate == 0;
    const float column = rate_row ? label_column(th, {"Sample rate", "Volume"}, px(150))
                                  : label_column(th, {"Volume"}, px(150));
    if (rate_row) {
        row_label("Sample rate", th, column);
        if (caption_button("Sample rate", ui_text(launcher_model_freq_label(m)),
                           ImVec2(px(150), px(30))))
            launcher_model_cycle_freq(m);
    }
    row_label("Volume", th, column);
    // Stays 0 unless the stepper reports a click, so the model is called only for a real change.
    int delta = 0;
    stepper("vol", m->settings.volume, "%", &delta, px(150));
    if (delta) launcher_model_volume_delta(m, delta);
    if (m->host.audio_device_names && m->host.audio_device_count > 0) row_output_device(m, th);
    if (m->host.offers_spu_hq) {
        row_label_right("High-quality SPU", th, ImGui::GetFrameHeight());
        // The checkbox needs a bool to write to, but this copy is then dropped: the model flips
        // its own setting, and the next frame reads it back.
        bool on = m->settings.spu_hq != 0;
        if (ImGui::Checkbox("##spuhq", &on)) launcher_model_toggle_spu_hq(m);
    }
    if (m->host.offers_msu1) row_msu1(m, th);
    if (m->host.language_count > 0) {
        ImGui::Dummy(ImVec2(0.0f, px(6)));
        eyebrow("LOCALIZATION");
        row_language(m, th);
    }
    if (m->host.option_count > 0 && m->host.options) row_host_options(m, th);
    // Both are required: the label captions the button, and run_tool calls the function pointer
    // without testing it.
    if (has_text(m->host.tool_label) && m->host.tool) row_host_tool(m, th);
}
