// The system-file and optimisation questions: the BIOS confirmation, the
// BIOS question of PLAY, and the two rebuild confirmations. The model
// decides when each is pending; each popup is open exactly while its flag
// is set and closes itself in the first frame it finds the flag cleared.
// Texts are English only, except what the host supplies. UI thread only.
#include <cstdio>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {


// The wrap position is an x coordinate local to the window, not a width, and the push must be
// matched by the pop or later text would wrap there too. TextUnformatted prints the text as it
// stands, so a percent sign in a path is not read as a format.
void wrapped(const char *text, float wrap) {
    ImGui::PushTextWrapPos(wrap);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

void wrapped_in(const RurColor &colour, const char *text, float wrap) {
    ImGui::PushTextWrapPos(wrap);
    text_coloured(colour, text);
    ImGui::PopTextWrapPos();
}

// An invisible item of zero width takes up the height. px is applied here, so callers pass
// unscaled units: space(8) asks for px(8).
void space(float height) { ImGui::Dummy(ImVec2(0, px(height))); }

// Steps 1 and 2 of every question: open while pending, centred when it
// appears, modal without a close button, sized to its contents.
bool begin_question(const char *title, bool pending) {
    // The popup id is derived from the title and the current ID stack, so the open test, the open
    // call and the begin call below must all use the same title at the same stack level.
    if (pending && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    // The pivot of 0.5, 0.5 puts the window's own middle on the viewport centre.
    // ImGuiCond_Appearing leaves later frames alone, so a window the user has dragged stays where
    // it was put.
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // A false result means nothing was begun, and the caller must return without calling
    // end_question, since EndPopup may only follow a true result. A popup whose flag was cleared
    // elsewhere still begins once more, which gives end_question its chance to close it.
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

// Step 4: the flag cleared, by a button of this frame or anywhere else.
void end_question(bool pending) {
    // CloseCurrentPopup acts on the popup being built, so it has to come before EndPopup.
    if (!pending) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Two routes allow a build: the model's own prepare step, or a selected disc with a non-empty path
// together with at least one of the three host entries.
bool generate_enabled(const LauncherModel *m) {
    if (launcher_model_bios_prepare_available(m)) return true;
    return m->rom_selected && m->rom_path[0] && (m->host.disc_prepare || m->host.disc_prepare_plain || m->host.rebuild);
}

// The generate button shared by the two BIOS questions; true when pressed.
bool generate_button(const LauncherModel *m) {
    const bool enabled = generate_enabled(m);
    // This is the same test as the first route of generate_enabled, so the model's wording appears
    // only when that route is open; the other route uses the fixed caption.
    const char *caption = launcher_model_bios_prepare_available(m)
                              ? launcher_model_bios_prepare_button(m)
                              : "Generate & rebuild\xE2\x80\xA6";
    // ImGui reports no click inside a disabled scope, so pressed stays false and the callers need
    // no check of their own.
    ImGui::BeginDisabled(!enabled);
    const bool pressed = caption_button("##bios_generate", caption, ImVec2(px(200), px(32)));
    ImGui::EndDisabled();
    // A disabled item counts as not hovered by default, so the flag is needed for the reason to
    // show. The test refers to the last item, so nothing may be drawn between the button and this
    // line.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        compat_tooltip(generate_disabled_reason(m));
    return pressed;
}

// Draws all that stands above the buttons in both BIOS questions. The fallback text is used only
// when the model has no prepare step available, and a null or empty path is shown as OpenBIOS.
void bios_body(const LauncherModel *m, const LauncherTheme &theme, float wrap,
               const char *fallback, const char *label, const char *path) {
    wrapped(launcher_model_bios_prepare_available(m) ? launcher_model_bios_prepare_note(m)
                                                     : fallback,
            wrap);
    space(8);
    if (path && path[0]) {
        text_coloured(theme.text_dim, label);
        wrapped(path, wrap);
    } else {
        // The label brings its own colon, so "Selected:" becomes "Selected: OpenBIOS". The longer
        // label in use, "Current selection:", gives 27 characters plus the terminator, which fits
        // the 64 bytes.
        char openbios[64];
        snprintf(openbios, sizeof openbios, "%s OpenBIOS", label);
        text_coloured(theme.text_dim, openbios);
    }
    if (m->bios_status[0]) {
        space(6);
        wrapped_in(theme.warn, m->bios_status, wrap);
    }
    space(12);
}

} // namespace

void draw_bios_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_question("Switch BIOS?", model->bios_confirm_open)) return;
    bios_body(model, theme, px(420),
              "This retail BIOS is not compiled into the current build yet. Generate & rebuild "
              "will emit its BIOS C and rebuild the game binary with your current disc and "
              "toolchain. OpenBIOS switches never need this \xE2\x80\x94 use Use OpenBIOS instead.",
              "Selected:", model->bios_pending_path);
    if (generate_button(model)) launcher_model_bios_confirm_accept(model);
    ImGui::SameLine();
    if (ImGui::Button("Use OpenBIOS", ImVec2(px(130), px(32)))) {
        // The open question is cancelled before the new request is made, so a flag the request
        // might set is not cleared again by the cancel.
        launcher_model_bios_confirm_cancel(model);
        launcher_model_request_bios_path(model, "");
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(px(100), px(32)))) launcher_model_bios_confirm_cancel(model);
    // The flag is read again here, after the buttons, so a press that clears it closes the popup
    // in the same frame. A copy taken at the top would be one frame late.
    end_question(model->bios_confirm_open);
}

void draw_bios_play_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_question("BIOS not ready to Play", model->bios_play_prompt_open)) return;
    // Here the path is the one already stored in the settings, whereas the switch question shows
    // the path still waiting for an answer.
    bios_body(model, theme, px(440),
              "The selected retail BIOS is not compiled into this build. Generate & rebuild with "
              "it (same disc and toolchain), switch to OpenBIOS to Play without rebuilding, or "
              "cancel and keep the current selection.",
              "Current selection:", model->settings.bios_path);
    if (generate_button(model)) launcher_model_bios_play_generate(model);
    ImGui::SameLine();
    if (ImGui::Button("Use OpenBIOS", ImVec2(px(130), px(32))))
        launcher_model_bios_play_use_openbios(model);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(px(100), px(32)))) launcher_model_bios_play_cancel(model);
    end_question(model->bios_play_prompt_open);
}

void draw_pgo_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_question("Optimize FMV Playback?", model->pgo_confirm_open)) return;
    const float wrap = px(460);
    wrapped("This will rebuild an instrumented binary, run the intro FMV in PGO training mode "
            "(video window open \xE2\x80\x94 do not close or interact with it), then rebuild the "
            "game with those profiles. Existing generated C is reused; the setup wizard is not "
            "run.",
            wrap);
    space(8);
    wrapped_in(theme.warn,
               "Expect several minutes. Keep this launcher open until training finishes, then "
               "the optimized binary relaunches.",
               wrap);
    space(6);
    wrapped_in(theme.text_dim,
               "Each peer may run this independently for rollback netplay. Digests must still "
               "match.",
               wrap);
    space(12);
    // The button only tells the model that the answer was yes. The window goes away through the
    // flag passed to end_question, not through the click itself.
    if (ImGui::Button("Start training", ImVec2(px(160), px(32))))
        launcher_model_pgo_confirm_accept(model);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(px(100), px(32)))) launcher_model_pgo_confirm_cancel(model);
    end_question(model->pgo_confirm_open);
}

void draw_fmv_timing_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_question("Apply FMV Timing Opt?", model->fmv_timing_confirm_open)) return;
    // One wrap position serves all three paragraphs. The window sizes itself to its contents, so
    // the texts need this fixed limit to break at a steady width.
    const float wrap = px(460);
    wrapped("This regenerates game C from game.toml (including load_charge_batch for VLC leaves), "
            "then rebuilds. It does not disable load-delay and does not run PGO training.",
            wrap);
    space(8);
    wrapped_in(theme.warn,
               "Expect a few minutes for generate + rebuild. The launcher will relaunch the new "
               "binary when done.",
               wrap);
    space(6);
    wrapped_in(theme.text_dim,
               "Both peers need the same load_charge_batch setting for matching rollback digests.",
               wrap);
    space(12);
    if (ImGui::Button("Generate & rebuild", ImVec2(px(180), px(32))))
        launcher_model_fmv_timing_confirm_accept(model);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(px(100), px(32))))
        launcher_model_fmv_timing_confirm_cancel(model);
    end_question(model->fmv_timing_confirm_open);
}
