// The footer of every launcher page: the page's own control on the left,
// PLAY (RESUME over a running game) with QUIT GAME or NETPLAY on the right,
// the online page's actions in their place; the glowing call-to-action
// button, the shortcut that brings the focus back to PLAY, and the two
// confirmation modals of the footer's left-hand controls. UI thread only.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_pages.h"
#include "launcher_settings.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace {

// These sizes are unscaled; each use passes them through px, and the gaps between buttons are
// scaled the same way.
constexpr float kPlayWidth = 210.0f;
constexpr float kRowHeight = 46.0f;
constexpr float kSideWidth = 170.0f;


// An unset or empty host noun falls back to "ROM", so the messages built from it always name
// something.
const char *media_noun(const LauncherModel *model) {
    return has_text(model->host.media_noun) ? model->host.media_noun : "ROM";
}

// Centres the next window on the main viewport on the frame it appears.
void centre_next_modal() {
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    // The viewport's own position is added because its origin need not be at zero, and the 0.5
    // pivot puts the window's middle, not its corner, on that point.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
}

// The left-hand control has the row up to right (screen x), where the
// right-hand buttons begin.
void draw_left_control(LauncherModel *model, float x, float y, float right) {
    // Views other than the dashboard and settings draw nothing here, and settings does so only
    // while there are defaults to restore.
    if (model->view == LAUNCHER_VIEW_DASHBOARD) {
        ImGui::SetCursorScreenPos(ImVec2(x, y + (px(kRowHeight) - ImGui::GetFrameHeight()) * 0.5f));
        // A click flips this copy and sends a request. The box is redrawn from
        // settings.skip_launcher on the next frame, so it shows what the model holds and not what
        // was clicked.
        bool on = model->settings.skip_launcher != 0;
        if (ui_checkbox(ui_text("Skip launcher on boot"), &on, right))
            launcher_model_request_skip_toggle(model);
    } else if (model->view == LAUNCHER_VIEW_SETTINGS &&
               launcher_model_can_restore_defaults(model)) {
        const char *label = ui_text("Restore Defaults");
        // Grows with the translated label and never falls below 150 scaled units.
        const float w = std::max(
            ImGui::CalcTextSize(label).x + 2 * ImGui::GetStyle().FramePadding.x + px(8), px(150));
        // Centres a button of height 34 in the 46 row: (46 - 34) / 2 leaves 6 above and below
        // before scaling.
        ImGui::SetCursorScreenPos(ImVec2(x, y + (px(kRowHeight) - px(34)) * 0.5f));
        if (ui_button(label, ImVec2(w, px(34)))) launcher_model_request_restore_defaults(model);
    }
}

// The automatch entries of the netplay module, each optional.
struct Automatch {
    // The defaults stand wherever a callback is absent: not supported, nobody waiting, zero
    // seconds.
    bool supported = false;
    int state = 0;
    int waiting = 0;
    int seconds = 0;
};

Automatch automatch_of(LauncherModel *model) {
    Automatch a;
    // Both the table and each entry may be null and are tested separately; the state comes from
    // its own helper.
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (cb && cb->automatch_supported) a.supported = cb->automatch_supported(cb->context) != 0;
    a.state = np_automatch_state(model);
    if (cb && cb->queue_waiting) a.waiting = cb->queue_waiting(cb->context);
    if (cb && cb->queued_seconds) a.seconds = cb->queued_seconds(cb->context);
    return a;
}

// p.x and w span the row and y is its top. Narrow windows get a single menu button, wider ones the
// full row, and both offer the same actions.
void draw_netplay_actions(LauncherModel *model, ImVec2 p, float y, float w) {
    const bool direct = model->netplay_mode == 1;
    const Automatch am = automatch_of(model);
    const bool queued = am.state == 1;
    // In states 2 and 3 the automatch button is disabled, whereas in the queued state 1 it stays
    // clickable.
    const bool offer_pending = am.state == 2 || am.state == 3;
    char raw[64];
    // Minutes and padded seconds: 65 seconds gives 65 / 60 = 1 and 65 % 60 = 5, shown as 1:05.
    if (queued)
        snprintf(raw, sizeof raw, "\xE2\x9A\xA1 %s %d:%02d", ui_text("Queued"), am.seconds / 60,
                 am.seconds % 60);
    else
        snprintf(raw, sizeof raw, "\xE2\x9A\xA1 %s", ui_text("Automatch"));
    char caption[80];
    emoji_display(raw, caption, sizeof caption);
    const bool am_enabled = am.supported && !offer_pending;
    const float h = px(kRowHeight);
    const char *refresh_tip = "Reload server lobbies and rescan LAN/Direct IP";

    // The sum is the four buttons with a gap of 10 after each of the first three, plus 8 to spare:
    // 708 before scaling. At 700 the row collapses into the menu.
    if (w < px(190 + 10 + 170 + 10 + 120 + 10 + 190 + 8)) {
        ImGui::SetCursorScreenPos(ImVec2(p.x, y));
        if (ImGui::Button(ui_text("Actions##np_footer"), ImVec2(px(160), h)))
            ImGui::OpenPopup("##netplay_footer_menu");
        if (ImGui::BeginPopup("##netplay_footer_menu")) {
            // The scrolling child has a fixed size, so the popup does not grow with its entries.
            compat_begin_child("##np_footer_scroll", ImVec2(px(220), px(168)), CompatChild_None,
                               ImGuiWindowFlags_AlwaysVerticalScrollbar);
            if (ImGui::Selectable(ui_text("Host Lobby"))) np_footer_host(model);
            if (ImGui::Selectable(ui_text("Network Settings"))) np_footer_network(model);
            if (ImGui::Selectable(ui_text("Refresh"))) np_refresh_lobby_list(model);
            if (ImGui::IsItemHovered()) compat_tooltip(refresh_tip);
            // Direct mode puts Join Direct where automatch would be, in the menu as well as in the
            // full row.
            if (direct) {
                if (ImGui::Selectable(ui_text("Join Direct"))) model->join_direct_open = true;
            } else {
                ImGui::BeginDisabled(!am_enabled);
                if (ImGui::Selectable(caption)) np_footer_automatch(model);
                ImGui::EndDisabled();
                // The flag lets the tooltip appear on a greyed entry too, where a plain hover test
                // reports false.
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    np_footer_automatch_tooltip(model);
            }
            compat_end_child();
            ImGui::EndPopup();
        }
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x, y));
    if (neon_cta("##np_host", ui_text("Host Lobby"), ImVec2(px(190), h), true, false))
        np_footer_host(model);
    // The offsets follow from the widths: 190 + 10 = 200 for this button, then 200 + 170 + 10 =
    // 380 for Refresh.
    ImGui::SetCursorScreenPos(ImVec2(p.x + px(200), y));
    if (ImGui::Button(ui_text("Network Settings"), ImVec2(px(170), h))) np_footer_network(model);
    ImGui::SetCursorScreenPos(ImVec2(p.x + px(380), y));
    if (ImGui::Button(ui_text("Refresh"), ImVec2(px(120), h))) np_refresh_lobby_list(model);
    if (ImGui::IsItemHovered()) compat_tooltip(refresh_tip);
    // The last button hangs from the right edge. At the narrowest full row, 708, it starts at 518,
    // clear of Refresh, which ends at 500.
    const float right_x = p.x + w - px(190);
    ImGui::SetCursorScreenPos(ImVec2(right_x, y));
    if (direct) {
        if (ImGui::Button(ui_text("Join Direct"), ImVec2(px(190), h)))
            model->join_direct_open = true;
        return;
    }
    if (neon_cta("##np_automatch", caption, ImVec2(px(190), h), am_enabled, false))
        np_footer_automatch(model);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        np_footer_automatch_tooltip(model);
    if (queued) {
        char line[32];
        snprintf(line, sizeof line, "%d waiting", am.waiting);
        const float tw = ImGui::CalcTextSize(line).x;
        // Centred under the button and 2 below the row, so the line uses the footer's lower margin
        // and moves no button.
        ImGui::SetCursorScreenPos(ImVec2(right_x + (px(190) - tw) * 0.5f, y + h + px(2)));
        ImGui::PushStyleColor(ImGuiCol_Text, col(g_th->text_dim));
        ImGui::TextUnformatted(line);
        ImGui::PopStyleColor();
    }
}

} // namespace

// Tests the possible blockers in a fixed order and reports only the first that applies, BIOS
// before media and media before a running job. If none matches, it falls back to asking for valid
// media.
const char *play_disabled_tooltip(const LauncherModel *model, char *out, size_t size) {
    const char *noun = media_noun(model);
    // A host that names its BIOS gets that name in the message; the more general BIOS text is
    // reached only when this test fails.
    if (has_text(model->host.bios_name) && launcher_model_bios_missing(model))
        snprintf(out, size, "Select the %s first", model->host.bios_name);
    else if (model->host.needs_bios && !model->bios_usable)
        snprintf(out, size,
                 "Select a valid BIOS first (or Use OpenBIOS when this build allows it).");
    else if (!model->rom_selected || strcmp(model->size_label, "--") == 0)
        snprintf(out, size, "Select a valid %s first", noun);
    else if (model->profile && model->profile->disc_kind == 1 &&
             (model->disc_info.verdict == 0 || model->disc_info.verdict == 3))
        snprintf(out, size, "Select a verified %s first", noun);
    else if (model->job_running)
        snprintf(out, size, "Wait for the current setup job to finish");
    else
        snprintf(out, size, "Select a valid %s first", noun);
    // Hands back the caller's buffer, so the call can stand directly in an argument list. snprintf
    // truncates a text that is too long.
    return out;
}

// A null model gets the second text, the one draw_skip_modal passes through ui_text.
const char *skip_modal_text(const LauncherModel *model) {
    if (model && launcher_settings_supported(&model->host))
        return "The launcher will no longer appear - the game boots straight in. Run with "
               "\"--launcher\" or set \"SkipLauncher = 0\" in config.ini to bring it back.";
    return "The launcher will no longer appear - the game boots straight in. Run with "
           "\"--launcher\" or set \"salta_launcher=0\" in impostazioni.ini to bring it back.";
}

bool launch_commit_pending() {
    // The pointer is tested first, so with no commit object the answer is simply false.
    return s_launch_commit && s_launch_commit->job.pending();
}

bool kkt_nav_rehome_to_play() {
    // Typing, holding a widget or having any popup open turns the shortcut off; otherwise
    // Backspace in a text field or a pad button meant for a modal would trigger it.
    if (ImGui::GetIO().WantTextInput || ImGui::IsAnyItemActive() ||
        ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return false;
    // The false argument ignores key repeat, so holding Backspace counts as one press.
    return compat_pad_face_right_pressed() || compat_pad_start_pressed() ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false);
}

void draw_footer(LauncherModel *model, const LauncherTheme &theme, float footer_height) {
    if (!model) return;
    ImDrawList *dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const float rule = px(1.5f);
    const ImU32 left = imcol(theme.border, 0.2f), right = imcol(theme.accent_alt, 0.7f);
    // Colours go clockwise from the upper left corner, so left, right, right, left makes a
    // horizontal fade.
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + rule), left, right, right, left);
    const float h = px(kRowHeight);
    // Centres the row in the space under the rule. With a footer of 80, a rule of 1.5 and a row of
    // 46, y lies 1.5 + (78.5 - 46) / 2 = 17.75 below the top.
    const float y = p.y + rule + ((footer_height - rule) - h) * 0.5f;

    const int view = model->view;
    // The left-hand control (dashboard and settings only) ends before the
    // buttons on the right: PLAY, with QUIT GAME or NETPLAY beside it.
    const bool beside = model->host.in_game != 0 || model->netplay_on;
    // Measured from the right edge, the reserve is 210 + 12 = 222 for the main button alone and
    // 222 + 170 + 12 = 404 with a second one, before scaling.
    const float right_side =
        p.x + w - px(kPlayWidth) - px(12) - (beside ? px(kSideWidth) + px(12) : 0.0f);
    draw_left_control(model, p.x, y, right_side);

    if (view == LAUNCHER_VIEW_LOBBY) {
        draw_lobby_footer(model, theme, p, y, h, w);
    } else if (view == LAUNCHER_VIEW_NETPLAY) {
        draw_netplay_actions(model, p, y, w);
    } else {
        if (kkt_nav_rehome_to_play()) ImGui::SetKeyboardFocusHere();
        const float x = p.x + w - px(kPlayWidth);
        const ImVec2 side(px(kSideWidth), h);
        const bool in_game = model->host.in_game != 0;
        // A running game takes the side slot first, so NETPLAY is never offered beside RESUME.
        if (in_game) {
            ImGui::SetCursorScreenPos(ImVec2(x - side.x - px(12), y));
            if (ui_button(ui_text("QUIT GAME"), side)) model->exit_request = LAUNCHER_ACTION_QUIT;
        } else if (model->netplay_on &&
                   (view == LAUNCHER_VIEW_DASHBOARD || view == LAUNCHER_VIEW_SETTINGS ||
                    view == LAUNCHER_VIEW_CONTROLLER)) {
            ImGui::SetCursorScreenPos(ImVec2(x - side.x - px(12), y));
            if (ui_button(ui_text("NETPLAY"), side))
                launcher_model_set_view(model, LAUNCHER_VIEW_NETPLAY_MODE);
        }
        // The mode page shows no main button at all.
        if (view != LAUNCHER_VIEW_NETPLAY_MODE) {
            ImGui::SetCursorScreenPos(ImVec2(x, y));
            const bool bios_blocks = launcher_model_bios_blocks_play(model);
            // A BIOS that blocks play still leaves the button enabled, because the click is what
            // brings up the BIOS prompt.
            const bool enabled = launcher_model_can_launch(model) || bios_blocks;
            const char *label = in_game ? ui_text("RESUME") : ui_text("PLAY");
            if (neon_cta("##play", label, ImVec2(px(kPlayWidth), h), enabled, true)) {
                // The order matters: the BIOS prompt comes before any patch work, and the launch
                // is requested only once launcher_model_prepare_rom_patch returns true. If it
                // returns false with patching offered and enabled, the mods page opens instead;
                // otherwise the click has no further effect.
                if (bios_blocks) {
                    launcher_model_bios_play_prompt(model);
                } else if (launcher_model_prepare_rom_patch(model)) {
                    request_mod_commit_launch(model);
                } else if (model->host.offers_rom_patch && model->settings.rom_patch_enabled) {
                    launcher_model_set_view(model, LAUNCHER_VIEW_MODS);
                }
            }
            if (!enabled) {
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
                    char tip[160];
                    ImGui::SetTooltip("%s", play_disabled_tooltip(model, tip, sizeof tip));
                }
                // The greyed button reports no click of its own, so hover and mouse button are
                // read directly. Where the host has a setup wizard, clicking it opens setup.
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) &&
                    ImGui::IsMouseClicked(ImGuiMouseButton_Left) && model->host.setup_wizard)
                    model->setup_open = true;
            }
            // Applies to the item submitted last, so it has to stay after the button it is meant
            // for.
            ImGui::SetItemDefaultFocus();
        }
    }
}

void draw_skip_modal(LauncherModel *model) {
    if (!model) return;
    const char *title = "Skip the launcher on boot?";
    // The model's flag drives the popup. It has to be down once the popup closes, or the next
    // frame would open it again; that is why both buttons call into the model before closing.
    if (model->skip_confirm_open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    centre_next_modal();
    // The null pointer leaves out the title bar's close box, so the question is answered through
    // one of the two buttons.
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The game's own switch is named where the console keeps no config.ini;
    // that sentence has its translation.
    const char *text = skip_modal_text(model);
    // An auto-sized window takes its width from its contents, so the text needs a wrap point of
    // its own; 30 font sizes scales along with the font.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(launcher_settings_supported(&model->host) ? text : ui_text(text));
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(px(120), 0))) {
        launcher_model_skip_cancel(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Skip on Boot", ImVec2(px(140), 0))) {
        launcher_model_skip_confirm(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Follows the same flag, open and close cycle as draw_skip_modal, with
// restore_defaults_confirm_open as its flag.
void draw_restore_defaults_modal(LauncherModel *model) {
    if (!model) return;
    const char *title = "Restore default settings?";
    if (model->restore_defaults_confirm_open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    centre_next_modal();
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted("This resets display, audio, controller, and launcher choices. Your "
                           "selected ROM, SRAM, and save states are not changed.");
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(px(120), 0))) {
        launcher_model_cancel_restore_defaults(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Restore Defaults", ImVec2(px(150), 0))) {
        // The reset happens on this click, without a further question, and the popup closes on the
        // same frame.
        launcher_model_restore_defaults(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
