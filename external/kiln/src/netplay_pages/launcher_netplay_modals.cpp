// The netplay modals: "Player Name", "Network Settings", "Join Lobby"
// (password), "Join Direct", "Automatch" with "Match found", "Ignored &
// Blocked" and "Report Message". Each opens when its flag in the model is
// raised and keeps it raised until its own buttons close it. The Host
// Lobby modal has a file of its own. Remote texts are drawn unformatted
// and never become part of an id.
#include "launcher_netplay_modals.h"

#include <imgui.h>

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "launcher_text.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace {




// The English key goes through ui_text at each use. Both refusals in np_player_name_save share it:
// the local check and the module turning a display name down.
const char *kNameRefused = "That name can't be used. Please pick another one.";

// The common frame: opened while its flag is raised, centred when it first
// shows, auto-sized with no close button; the wide ones are at least
// px(520) across. The title is shown translated under a fixed id. A flag
// lowered from outside closes the modal.
bool begin_modal(const char *title, const char *id, bool *open_flag, bool wide) {
    // ImGui hashes a label from "###" on, so the popup keeps its identity when the title is
    // translated differently. Title and id must fit in 159 bytes together, since truncation would
    // cut the id first.
    char label[160];
    snprintf(label, sizeof label, "%s###%s", ui_text(title), id);
    // The flag stays raised for many frames, so opening is requested only while the popup is not
    // up. This also brings the modal back if ImGui closed it while the flag was still raised.
    if (*open_flag && !ImGui::IsPopupOpen(label)) ImGui::OpenPopup(label);
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    // The 0.5 pivot puts the window's middle, not its corner, on the viewport's centre. With the
    // Appearing condition the player can drag it afterwards without it snapping back.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Only the width gets a minimum. Height runs from 0 to FLT_MAX, so auto-sizing still decides
    // it.
    if (wide) ImGui::SetNextWindowSizeConstraints(ImVec2(px(520), 0), ImVec2(FLT_MAX, FLT_MAX));
    // EndPopup is owed only after a true result. A caller that gets false from begin_modal must
    // return or skip its body without calling EndPopup; one that gets true must call it.
    if (!ImGui::BeginPopupModal(label, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
    // The popup can still be open in ImGui from the last frame although the flag has dropped.
    // Closing works only between begin and end, so the pair is completed here before reporting
    // false.
    if (!*open_flag) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    return true;
}

// "Cancel" of px(120): lowers the flag and closes.
bool cancel_button(bool *open_flag) {
    // The result is true just in the frame of the click, which lets callers skip their confirming
    // button then. Modals whose edits have to be undone draw their own Cancel instead.
    if (!ImGui::Button(ui_text("Cancel"), ImVec2(px(120), 0))) return false;
    *open_flag = false;
    // This closes the popup being drawn, so the helper must be called between begin_modal and
    // EndPopup.
    ImGui::CloseCurrentPopup();
    return true;
}

// Takes the untranslated English key and translates it here; callers must not run it through
// ui_text first.
void label_above(const LauncherTheme &theme, const char *english) {
    text_coloured(theme.text_dim, ui_text(english));
}

// Follows the automatch state rather than a flag in the model: state 2 offers Accept and Decline,
// state 3 shows the wait for the other player, and in any other state the popup closes itself.
void draw_match_found(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *t) {
    char label[160];
    snprintf(label, sizeof label, "%s###np_match_found", ui_text("Match found"));
    // np_match_found_update is true for one frame per offer, so the popup is opened once and then
    // stays up by itself. OpenPopup and BeginPopupModal must run at the same level of the ID stack
    // to mean the same popup.
    if (np_match_found_update(model)) ImGui::OpenPopup(label);
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(label, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const int state = np_automatch_state(model);
    // The offer can end without a click here, for example by lapsing, so the state is checked each
    // frame the popup is drawn.
    if (state != 2 && state != 3) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    RecompLauncherCNetplayMatchOffer offer;
    // The struct starts uninitialised, so its fields may be read only when filled is true. Without
    // details the modal still works and shows general wording.
    const bool filled = np_fetch_match_offer(t, &offer);
    char line[256];
    if (filled) {
        np_draw_country_flag(theme, offer.opponent_country);
        char name[128];
        emoji_display(has_text(offer.opponent_name) ? offer.opponent_name : ui_text("Opponent"),
                      name, sizeof name);
        ImGui::TextUnformatted(name);
        if (has_text(offer.opponent_handle)) {
            snprintf(line, sizeof line, "@%s", offer.opponent_handle);
            text_coloured(theme.text_dim, line);
        }
        ImGui::Spacing();
        if (has_text(offer.queue_label)) {
            snprintf(line, sizeof line, "Queue: %s", offer.queue_label);
            text_coloured(theme.text_dim, line);
        }
        // A negative latency stands for unknown; 0 is a real value and prints as "~0 ms".
        if (offer.latency_ms < 0)
            text_coloured(theme.text_dim, ui_text("Estimated latency: unknown"));
        else {
            snprintf(line, sizeof line, "Estimated latency: ~%d ms", offer.latency_ms);
            text_coloured(theme.text_dim, line);
        }
    } else {
        ImGui::TextUnformatted(ui_text("An opponent is ready."));
    }
    ImGui::Spacing();
    // In state 3 there are no buttons: the modal goes away only when the state leaves 2 and 3. The
    // name is looked up again with its own fallback because the offer may not have been filled.
    if (state == 3) {
        char name[128];
        emoji_display(filled && has_text(offer.opponent_name) ? offer.opponent_name
                                                               : ui_text("the other player"),
                      name, sizeof name);
        snprintf(line, sizeof line, "Waiting for %s to accept...", name);
        text_coloured(theme.accent_alt, line);
        ImGui::Spacing();
        text_coloured(theme.text_dim,
                 ui_text("If they decline you go back to the front of the queue, not the back."));
    } else {
        if (filled) {
            snprintf(line, sizeof line, "Auto-declines in %ds", offer.seconds_left);
            // The countdown turns to the warning colour for the last five seconds: 6 is drawn as
            // normal text, 5 as a warning.
            text_coloured(offer.seconds_left > 5 ? theme.text : theme.warn, line);
        }
        ImGui::Spacing();
        // The button is drawn even if the module has no answer callback, and then does nothing. An
        // answer, 1 to accept or 0 to decline, does not close the popup; the resulting state
        // change does, through the check above.
        if (ImGui::Button(ui_text("Accept"), ImVec2(px(140), 0)) && t->answer_match_offer)
            t->answer_match_offer(t->context, 1);
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Decline"), ImVec2(px(140), 0)) && t->answer_match_offer)
            t->answer_match_offer(t->context, 0);
        text_coloured(theme.text_dim,
                 ui_text("Declining or letting this lapse puts you on a short queue cooldown."));
    }
    ImGui::EndPopup();
}

} // namespace

// ---- Decisions -------------------------------------------------------------

void np_player_name_cancel(LauncherModel *model) {
    if (!model) return;
    // The text field edits name_edit directly, so cancelling puts the name in effect back into it.
    // Otherwise the abandoned text would still be there at the next opening.
    const char *name = np_effective_name(model);
    const bool unknown = !has_text(name);
    copy_str(model->name_edit, sizeof model->name_edit, name);
    model->name_modal_open = false;
    model->name_modal_message[0] = '\0';
    // With no name in effect, cancelling also leaves for the dashboard. Clearing name_asked_once
    // means this unanswered question does not count as asked.
    if (unknown) {
        model->name_asked_once = false;
        launcher_model_set_view(model, LAUNCHER_VIEW_DASHBOARD);
    }
}

// Returns true only when the name was accepted and the flag lowered; the caller then closes the
// popup. On false the modal stays up, with a message if the name was refused, and the stored
// settings are untouched.
bool np_player_name_save(LauncherModel *model, bool signed_in) {
    if (!model || !model->name_edit[0]) return false;
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    // The local check comes before either branch, so a refused name reaches neither the settings
    // nor the module.
    if (np_name_refused(model, model->name_edit)) {
        copy_str(model->name_modal_message, sizeof model->name_modal_message,
                 ui_text(kNameRefused));
        return false;
    }
    if (signed_in) {
        // A nonzero result is a refusal. If the module lacks this callback, the step is skipped
        // and the save goes on.
        if (t && t->set_display_name && t->set_display_name(t->context, model->name_edit) != 0) {
            copy_str(model->name_modal_message, sizeof model->name_modal_message,
                     ui_text(kNameRefused));
            return false;
        }
        // When signed in, the name goes to the module alone; settings.player_name and the lobby
        // name keep their values.
        if (t && t->set_player_name) t->set_player_name(t->context, model->name_edit);
    } else {
        // The default lobby name is built from the old player name, so this must happen before the
        // settings are overwritten. With player "Ada" and lobby "Ada's Lobby", saving "Bo" gives
        // "Bo's Lobby", while a lobby called "Friday games" stays as it is. An empty lobby name
        // also gets the default.
        char previous[96];
        snprintf(previous, sizeof previous, "%s's Lobby", model->settings.player_name);
        const bool keep =
            !model->host_lobby_name[0] || strcmp(model->host_lobby_name, previous) == 0;
        copy_str(model->settings.player_name, sizeof model->settings.player_name, model->name_edit);
        // Runs after the copy above, so np_effective_name is asked once the new name is in the
        // settings.
        if (keep)
            snprintf(model->host_lobby_name, sizeof model->host_lobby_name, "%s's Lobby",
                     np_effective_name(model));
        if (t && t->set_player_name) t->set_player_name(t->context, model->settings.player_name);
    }
    model->name_modal_open = false;
    model->name_modal_message[0] = '\0';
    return true;
}

void np_network_cancel(LauncherModel *model) {
    if (!model) return;
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    // The modal edits lobby_url in place, so Cancel has to fetch the module's current address
    // again to drop what was typed.
    np_copy_module_text(model->lobby_url, sizeof model->lobby_url,
                        t && t->current_lobby_url ? t->current_lobby_url(t->context) : nullptr);
    model->network_settings_open = false;
}

void np_network_save(LauncherModel *model) {
    // An empty address changes nothing and leaves the flag raised.
    if (!model || !model->lobby_url[0]) return;
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    // The module must have the new address before np_connect_and_list runs, or the connection
    // would be tried with the old one.
    if (t && t->set_lobby_url) t->set_lobby_url(t->context, model->lobby_url);
    // The result is kept until the connection attempt is over. A failed save does not stop the
    // connection, and the modal closes either way; the failure is reported in netplay_status.
    const bool saved = np_save_network_settings(model);
    np_connect_and_list(model);
    // The connection's own status must not hide a save that failed.
    if (!saved)
        copy_str(model->netplay_status, sizeof model->netplay_status, kNpSettingsNotSaved);
    model->network_settings_open = false;
}

// Turns the lasting offer state into a single opening signal. For the states 1, 2, 3, 0, 2 it
// returns false, true, false, false, true: going from 2 to 3 is still the same offer.
bool np_match_found_update(LauncherModel *model) {
    if (!model) return false;
    const int state = np_automatch_state(model);
    const bool offer = state == 2 || state == 3;
    // The marker is cleared once the offer is gone, which lets the next one open the popup. This
    // needs a call while no offer stands, so the update has to run every frame.
    if (!offer) {
        model->match_found_shown = false;
        return false;
    }
    if (model->match_found_shown) return false;
    model->match_found_shown = true;
    return true;
}

// Returns an index from 0 to 6 and writes a correction back to the model: -1 and 7 both become 0,
// 6 stays. Use it before indexing kReasons with the stored reason.
int np_report_reason_index(LauncherModel *model) {
    if (!model) return 0;
    if (model->report_reason < 0 || model->report_reason > 6) model->report_reason = 0;
    return model->report_reason;
}

// ---- The modals ------------------------------------------------------------

void draw_netplay_player_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Player Name", "np_player_name", &model->name_modal_open, false)) return;
    // The account section's result picks the label and also decides which branch
    // np_player_name_save takes, so both follow the same sign-in state within a frame.
    const bool signed_in = draw_account_section(model, theme);
    label_above(theme, signed_in ? "Display name (other players see this)" : "Player name");
    ImGui::SetNextItemWidth(px(320));
    const bool enter = ImGui::InputText("##player_name", model->name_edit, sizeof model->name_edit,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    // A refusal applies to the text that was tried, so the first edit removes it.
    if (ImGui::IsItemEdited()) model->name_modal_message[0] = '\0';
    if (model->name_modal_message[0])
        text_coloured_wrapped(theme.warn, model->name_modal_message, px(320));
    ImGui::Spacing();
    if (ImGui::Button(ui_text("Cancel"), ImVec2(px(120), 0))) {
        // This lowers name_modal_open, which the save test further down relies on in the same
        // frame.
        np_player_name_cancel(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Disabling covers the button only. Enter in the field can still ask for a save with an empty
    // name, and np_player_name_save turns that down itself.
    ImGui::BeginDisabled(!model->name_edit[0]);
    const bool save = ImGui::Button(ui_text("Save"), ImVec2(px(120), 0));
    ImGui::EndDisabled();
    // The flag is tested again so that a Cancel handled above wins over Save or Enter in the same
    // frame. A failed save leaves the popup open with its message.
    if ((save || enter) && model->name_modal_open && np_player_name_save(model, signed_in))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void draw_netplay_network_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Network Settings", "np_network", &model->network_settings_open, true)) return;
    label_above(theme, "Lobby server URL");
    ImGui::SetNextItemWidth(px(440));
    // Typing changes model->lobby_url at once, before Save. That is why Cancel goes through
    // np_network_cancel rather than the plain cancel_button.
    const bool enter =
        ImGui::InputText("##lobby_server_url", model->lobby_url, sizeof model->lobby_url,
                         ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::Spacing();
    if (ImGui::Button(ui_text("Cancel"), ImVec2(px(120), 0))) {
        np_network_cancel(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!model->lobby_url[0]);
    const bool save = ImGui::Button(ui_text("Save"), ImVec2(px(120), 0));
    ImGui::EndDisabled();
    // Enter bypasses the disabled button, so the address is tested again. np_network_save returns
    // nothing, and without this test the popup would be closed although an empty address had been
    // ignored.
    if ((save || enter) && model->network_settings_open && model->lobby_url[0]) {
        np_network_save(model);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_netplay_password_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Join Lobby", "np_join_password", &model->join_lobby_open, false)) return;
    label_above(theme, "Password");
    ImGui::SetNextItemWidth(px(320));
    ImGui::InputText("##join_password", model->password_edit, sizeof model->password_edit,
                     ImGuiInputTextFlags_Password);
    // netplay_status is shared with the other netplay steps, so the text here is whatever was set
    // last, not necessarily the result of this join.
    if (model->netplay_status[0]) text_coloured_wrapped(theme.warn, model->netplay_status, px(320));
    ImGui::Spacing();
    // Join is not drawn in the frame Cancel is clicked, so one frame cannot both close the modal
    // and join.
    if (!cancel_button(&model->join_lobby_open)) {
        ImGui::SameLine();
        // The flag falls only when np_join_with_password succeeds. After a failure the modal stays
        // open for another try.
        if (ImGui::Button(ui_text("Join"), ImVec2(px(120), 0)) && np_join_with_password(model)) {
            model->join_lobby_open = false;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndPopup();
}

void draw_netplay_direct_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Join Direct", "np_join_direct", &model->join_direct_open, false)) return;
    text_coloured_wrapped(
        theme.text,
        ui_text("Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby "
                "list after Refresh — hosts announce via UDP broadcast). The host must "
                "create with LAN/Direct IP Only checked and keep the waiting room open. "
                "Use their LAN IP on the same network, or their Public IP with UDP "
                "port-forwarded to the host PC. Online (Quorrel) lobbies: join from the "
                "server list instead."),
        px(460));
    ImGui::Spacing();
    label_above(theme, "Host IP");
    ImGui::SetNextItemWidth(px(280));
    ImGui::InputText("##direct_ip", model->direct_ip, sizeof model->direct_ip);
    label_above(theme, "Port");
    ImGui::SetNextItemWidth(px(160));
    // The decimal filter limits single characters and still lets through signs and points, so "-1"
    // can be typed. The port as a whole is judged by np_valid_port below.
    ImGui::InputText("##direct_port", model->direct_port, sizeof model->direct_port,
                     ImGuiInputTextFlags_CharsDecimal);
    label_above(theme, "Password (optional)");
    ImGui::SetNextItemWidth(px(280));
    ImGui::InputText("##direct_password", model->direct_password, sizeof model->direct_password,
                     ImGuiInputTextFlags_Password);
    ImGui::Spacing();
    if (model->netplay_status[0]) text_coloured_wrapped(theme.warn, model->netplay_status, px(460));
    if (!cancel_button(&model->join_direct_open)) {
        ImGui::SameLine();
        // Join needs some text as the address and a valid port. The form of the address is not
        // checked here, and the password may be empty.
        ImGui::BeginDisabled(!model->direct_ip[0] || !np_valid_port(model->direct_port));
        const bool join = ImGui::Button(ui_text("Join Direct"), ImVec2(px(140), 0));
        ImGui::EndDisabled();
        // As with the password modal, only a successful join lowers the flag and closes the popup.
        if (join && np_join_direct(model)) {
            model->join_direct_open = false;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndPopup();
}

void draw_netplay_automatch_modal(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t) return;
    // There is no early return when the queue picker is closed: the match popup at the end has to
    // be updated every frame, whether or not the picker is showing.
    if (begin_modal("Automatch", "np_automatch", &model->automatch_open, false)) {
        text_coloured_wrapped(theme.text,
                         ui_text("Pick a queue. The server owns these settings for the whole match "
                                 "-- both players agreed to them by queueing here, so neither side "
                                 "can change them once a pair is found."),
                         px(420));
        ImGui::Spacing();
        const int n = np_queue_count(t);
        bool chosen = false;
        // The loop ends after the row that was clicked, so at most one queue is joined per frame.
        for (int i = 0; i < n && !chosen; ++i) {
            RecompLauncherCNetplayQueue queue;
            // A queue that can't be fetched is skipped before PushID, which keeps the ID stack
            // balanced.
            if (!np_fetch_queue(t, i, &queue)) continue;
            ImGui::PushID(i);
            char caption[128];
            // A queue without a label is shown by its id. The caption is only for display; joining
            // always passes queue.id.
            emoji_display(has_text(queue.label) ? queue.label : queue.id, caption, sizeof caption);
            // Every row uses the same "##queue" id, kept apart by the pushed index, so two queues
            // with equal labels remain separate buttons.
            if (caption_button("##queue", caption, ImVec2(px(280), 0))) {
                np_automatch_queue(model, queue.id);
                // The popup is marked closed here, but the rest of the row is still drawn so that
                // PopID and EndPopup are reached.
                model->automatch_open = false;
                ImGui::CloseCurrentPopup();
                chosen = true;
            }
            if (has_text(queue.description))
                text_coloured_wrapped(theme.text_dim, queue.description, px(420));
            if (has_text(queue.release)) {
                char release[96];
                snprintf(release, sizeof release, "Release %s", queue.release);
                text_coloured(theme.text_dim, release);
            }
            ImGui::Spacing();
            ImGui::PopID();
        }
        // The message depends on the count alone; queues that are counted but can't be fetched do
        // not bring it up.
        if (n == 0) text_coloured(theme.warn, ui_text("This server has no automatch queues."));
        if (!chosen) cancel_button(&model->automatch_open);
        ImGui::EndPopup();
    }
    // Called after the picker's EndPopup, so the match popup is independent of it and can open
    // while the picker is closed.
    draw_match_found(model, theme, t);
}

void draw_netplay_moderation_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Ignored & Blocked", "np_moderation", &model->ignored_open, true)) return;
    const int n = recomp_moderation_count();
    if (n > 0) {
        text_coloured_wrapped(theme.text_dim,
                         ui_text("Names are only labels -- the list follows the account, so "
                                 "renaming does not escape it."),
                         px(480));
        ImGui::Spacing();
        // EndTable is owed only when BeginTable returns true, so it sits inside this block.
        if (ImGui::BeginTable("##mod_list", 3,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
            ImGui::TableSetupColumn(ui_text("Player"), ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn(ui_text("State"), ImGuiTableColumnFlags_WidthFixed, px(90));
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, px(90));
            ImGui::TableHeadersRow();
            for (int i = 0; i < n; ++i) {
                // Each entry is copied into local buffers, which start empty. A missing name can
                // therefore be seen as name[0] being zero and is drawn as "(unknown)".
                char id[40] = {}, name[64] = {};
                int level = 0;
                if (!recomp_moderation_get(i, id, sizeof id, name, sizeof name, &level)) continue;
                // The index separates the Remove buttons, which all carry the same caption.
                ImGui::PushID(i);
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                char shown[96];
                emoji_display(name[0] ? name : ui_text("(unknown)"), shown, sizeof shown);
                ImGui::TextUnformatted(shown);
                ImGui::TableSetColumnIndex(1);
                // Level 2 reads as blocked; any other level on the list is shown as ignored.
                if (level == 2)
                    text_coloured(theme.warn, ui_text("Blocked"));
                else
                    text_coloured(theme.text_dim, ui_text("Ignored"));
                ImGui::TableSetColumnIndex(2);
                const bool remove = ImGui::Button(ui_text("Remove"), ImVec2(px(84), 0));
                // The ID is popped before the click is handled, since the break below would
                // otherwise leave it on the stack.
                ImGui::PopID();
                if (remove) {
                    // The list changed under the loop: the rest is drawn
                    // from the new list next frame.
                    recomp_moderation_set(id, name, 0);
                    break;
                }
            }
            ImGui::EndTable();
        }
    } else {
        text_coloured(theme.text_dim, ui_text("Nobody is ignored or blocked."));
        text_coloured(theme.text_dim, ui_text("Right-click a player's name to add one."));
    }
    ImGui::Spacing();
    // Removals take effect at once, so there is nothing to undo and Close only lowers the flag.
    if (ImGui::Button(ui_text("Close"), ImVec2(px(120), 0))) {
        model->ignored_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_netplay_report_modal(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    if (!begin_modal("Report Message", "np_report", &model->report_open, true)) return;
    text_coloured(theme.text_dim, ui_text("Reporting a message from"));
    ImGui::SameLine(0, px(5));
    char sender[96];
    emoji_display(model->report_player_name, sender, sizeof sender);
    ImGui::TextUnformatted(sender);
    ImGui::Spacing();

    // The index is brought into range before kReasons is read with it, both for the combo's
    // preview and for the marked row.
    const int reason = np_report_reason_index(model);
    label_above(theme, "Reason");
    ImGui::SetNextItemWidth(px(260));
    if (ImGui::BeginCombo("##report_reason", ui_text(kReasons[reason].label))) {
        // The seven rows are the range 0 to 6 that np_report_reason_index accepts. If the number
        // of reasons changes, both places must change together.
        for (int i = 0; i < 7; ++i) {
            ImGui::PushID(i);
            // A pick is stored in the model, while reason keeps its value for this frame; the
            // preview and the marked row follow in the next one.
            if (caption_selectable("##reason", ui_text(kReasons[i].label), i == reason))
                model->report_reason = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::Spacing();
    label_above(theme, "Anything to add (optional)");
    ImGui::SetNextItemWidth(px(460));
    ImGui::InputTextWithHint("##report_note", ui_text("What happened, in a sentence"),
                             model->report_note, sizeof model->report_note);
    ImGui::Spacing();
    text_coloured_wrapped(theme.text_dim,
                     ui_text("The server already has the message and records its own copy, along "
                             "with a little of the conversation around it. Nothing is sent from "
                             "here except the reason and your note."),
                     px(460));
    if (model->report_error[0]) {
        ImGui::Spacing();
        text_coloured_wrapped(theme.warn, model->report_error, px(460));
    }
    if (!cancel_button(&model->report_open)) {
        ImGui::SameLine();
        const RecompLauncherCNetplayCallbacks *t = np_cb(model);
        // Sending needs a module that takes reports and the id of a message. The note may stay
        // empty.
        ImGui::BeginDisabled(!(t && t->report_message && model->report_message_id[0]));
        const bool send = ImGui::Button(ui_text("Send Report"), ImVec2(px(150), 0));
        ImGui::EndDisabled();
        // A report that np_send_report does not accept keeps the modal open, with the reason still
        // selected.
        if (send && np_send_report(model)) {
            model->report_open = false;
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::EndPopup();
}
