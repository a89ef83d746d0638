// "Host Lobby": the modal in which the local player creates a lobby. The
// checks and the creation (name, disc, a free UDP port, the match timing,
// the module's create) are the session's np_host_create, which the Create
// Lobby button calls with this modal's status line; everything else here
// is drawing over model fields.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_lobby.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace {

const char *const kTitle = "Host Lobby";

// The modal's one status line. np_host_create receives it as its message buffer, and it is emptied
// on Cancel and whenever the modal is not showing, so an old message does not greet the next
// opening.
char host_create_status[160];

void muted(const LauncherTheme &theme, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    ImGui::TextUnformatted(text ? text : "");
    ImGui::PopStyleColor();
}

// The width applies to the next widget that takes one, so the field must follow this call
// directly.
void label_for(const LauncherTheme &theme, const char *english, float width) {
    muted(theme, ui_text(english));
    ImGui::SetNextItemWidth(width);
}


// The host's words for a disc the netplay check refuses; null: ours.
const char *media_hint(const LauncherModel *m) {
    return m ? m->host.netplay_disc_hint : nullptr;
}

// The port field takes digits only (the decimal filter would also let
// signs, dots and operators through).
int digits_only(ImGuiInputTextCallbackData *data) {
    // For this filter callback 1 discards the character and 0 keeps it; pasted characters pass
    // through it as well. The range of the number is not checked here but by np_valid_port.
    return data->EventChar >= '0' && data->EventChar <= '9' ? 0 : 1;
}

const RecompLauncherCNetplayLocalAddress *local_address(const LauncherModel *m, int i) {
    // The count is limited to 8 before it is used as a bound, so a larger or negative count cannot
    // lead outside the entries. An index out of range gives null, which host_pick_address takes as
    // nothing to do.
    const int n = std::clamp(m->local_address_count, 0, 8);
    return i >= 0 && i < n ? &m->local_addresses[i] : nullptr;
}

} // namespace

void launcher_netplay_host_modal_reset() {
    host_create_status[0] = '\0';
}

const char *host_create_status_text() {
    return host_create_status;
}

// Create Lobby needs a valid port, a real address and an accepted disc. "Unavailable" and
// "Detecting..." are placeholder texts that can stand in the address field, so they count as no
// address.
bool host_create_enabled(const LauncherModel *m) {
    if (!m || !np_valid_port(m->host_port)) return false;
    if (!m->host_ip[0] || strcmp(m->host_ip, "Unavailable") == 0 ||
        strcmp(m->host_ip, "Detecting...") == 0)
        return false;
    return launcher_model_netplay_disc_ok(m);
}

void host_apply_lobby_kind(LauncherModel *m, int kind) {
    // Kind 1 is the two-console lobby with 4 players; any other value gives 2.
    if (m) m->host_player_count = kind == 1 ? 4 : 2;
}

void host_pick_max_players(LauncherModel *m, int players) {
    if (!m) return;
    m->host_player_count = players;
    const RecompLauncherCNetplayCallbacks *cb = np_cb(m);
    if (cb && cb->set_room_max_players) {
        const int answer = cb->set_room_max_players(cb->context, players);
        // A negative answer leaves rollback as it was; 0 turns it off and a positive one turns it
        // on. The player count above is kept whatever the module answers.
        if (answer >= 0) m->rollback = answer != 0;
    }
}

void host_pick_address(LauncherModel *m, int index) {
    const RecompLauncherCNetplayLocalAddress *a = m ? local_address(m, index) : nullptr;
    if (!a) return;
    // The precision limits how much is read, so an address that fills its field without a
    // terminator is not read past its end.
    snprintf(m->host_ip, sizeof m->host_ip, "%.*s", static_cast<int>(sizeof a->address) - 1,
             a->address);
    // The pick is also kept as the preferred address and saved at once, without waiting for the
    // lobby to be created.
    snprintf(m->preferred_ip, sizeof m->preferred_ip, "%s", m->host_ip);
    np_save_network_settings(m);
}

// Draws the modal from model fields while host_lobby_open is set. Fields edited higher up already
// count for the parts below in the same frame. After BeginPopupModal has returned true, every way
// out has to call EndPopup.
void draw_netplay_host_modal(LauncherModel *m, const LauncherTheme &theme) {
    if (!m || !m->host_lobby_open) {
        host_create_status[0] = '\0';
        return;
    }
    // The model flag drives the popup: while the flag is set, a popup that is not open is opened
    // again. Closing for good therefore takes both CloseCurrentPopup and a cleared flag, as Cancel
    // does.
    if (!ImGui::IsPopupOpen(kTitle)) ImGui::OpenPopup(kTitle);
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(px(520), 0), ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal(kTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        host_create_status[0] = '\0';
        return;
    }
    const RecompLauncherCNetplayCallbacks *cb = np_cb(m);
    void *ctx = cb ? cb->context : nullptr;

    // 1. The lobby's name.
    label_for(theme, "Lobby name", px(430));
    // Editing the name removes the old complaint about it.
    if (ImGui::InputText("##host_lobby_name", m->host_lobby_name, sizeof m->host_lobby_name))
        m->lobby_name_error[0] = '\0';
    if (m->lobby_name_error[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.warn));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(430));
        ImGui::TextUnformatted(m->lobby_name_error);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    // 2. Lobby type, for a module with link lobbies.
    const bool link = cb && cb->link_lobbies_supported && cb->link_lobbies_supported(ctx);
    int kind = 0;
    if (link) {
        kind = cb->lobby_kind ? cb->lobby_kind(ctx) : 0;
        label_for(theme, "Lobby Type", px(220));
        const char *two = ui_text("VIV-Adod — 2 consoles, 4 players");
        const char *one = ui_text("Standard — 1 console, 2 players");
        if (ImGui::BeginCombo("##host_lobby_kind", kind == 1 ? two : one)) {
            if (ImGui::Selectable(one, kind == 0) && cb->set_lobby_kind) cb->set_lobby_kind(ctx, 0);
            if (ImGui::Selectable(two, kind == 1) && cb->set_lobby_kind) cb->set_lobby_kind(ctx, 1);
            ImGui::EndCombo();
        }
        // Read again because a selection above may have changed it. The note and the player count
        // then follow what the module reports now: kind 1 gives 4 players in this same frame.
        kind = cb->lobby_kind ? cb->lobby_kind(ctx) : 0;
        if (kind == 1) {
            ImGui::SameLine();
            muted(theme, ui_text("P1/P2 on console A, P3/P4 on console B"));
        }
        host_apply_lobby_kind(m, kind);
        ImGui::Spacing();
    }

    // 3. Player count.
    const int lan_max = std::min(np_game_max_players(m, m->host_as_lan), 8);
    const int online_max = np_game_max_players(m, false);
    // Below 3 there is nothing to choose, and with link lobbies the lobby type sets the count.
    // Example: a LAN limit of 2 and an online limit of 4 make both fixed and note true; the combo
    // is disabled and the LAN note is shown in place of the "2-player" one.
    const bool fixed = lan_max < 3 || link;
    const bool note = m->host_as_lan && !link && lan_max < online_max;
    // Comes after the lobby type has set its count, so the value shown is the one that results
    // from it.
    const int current = np_clamp_host_max_players(m);
    label_for(theme, "Max Players", px(140));
    ImGui::BeginDisabled(fixed);
    char preview[16];
    snprintf(preview, sizeof preview, "%d", current);
    if (ImGui::BeginCombo("##host_max_players", preview)) {
        for (int n = 2; n <= lan_max; ++n) {
            char item[16];
            snprintf(item, sizeof item, "%d", n);
            if (ImGui::Selectable(item, n == current)) host_pick_max_players(m, n);
            if (n == current) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    char text[160];
    if (note) {
        ImGui::SameLine();
        // The text from ui_text is the format here, so any wording it returns must keep the single
        // %d.
        snprintf(text, sizeof text, ui_text("(LAN / Direct IP rooms are %d-player)"), lan_max);
        muted(theme, text);
        snprintf(text, sizeof text, ui_text("Host online for up to %d players."), online_max);
        muted(theme, text);
    } else if (fixed) {
        ImGui::SameLine();
        muted(theme, ui_text(kind == 1 ? "(set by lobby type)"
                             : link    ? "(one console seats 2)"
                                       : "(this game is 2-player)"));
    }

    // 4. Spectators, for online rooms.
    if (cb && cb->spectators_allowed && cb->set_spectators_allowed && !m->host_as_lan) {
        ImGui::Spacing();
        // A copy for the checkbox to change. The module holds the setting and is asked again each
        // frame.
        bool allowed = cb->spectators_allowed(ctx) != 0;
        if (ImGui::Checkbox(ui_text("Allow Spectators"), &allowed))
            cb->set_spectators_allowed(ctx, allowed ? 1 : 0);
        ImGui::SameLine();
        snprintf(text, sizeof text, ui_text("up to %d, on top of the players"), 4);
        muted(theme, text);
    }

    // 5. Advertised address and port.
    ImGui::Spacing();
    if (ImGui::BeginTable("##host_lan_conn", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("ip", ImGuiTableColumnFlags_WidthFixed, px(300));
        ImGui::TableSetupColumn("port", ImGuiTableColumnFlags_WidthFixed, px(120));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        muted(theme, ui_text("Advertised IP Address"));
        ImGui::TableSetColumnIndex(1);
        muted(theme, ui_text("Port"));
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::SetNextItemWidth(-1.0f);
        const int addresses = std::clamp(m->local_address_count, 0, 8);
        // With fewer than two addresses there is nothing to pick, so the current one is shown
        // read-only.
        if (addresses < 2) {
            ImGui::InputText("##host_ip", m->host_ip, sizeof m->host_ip,
                             ImGuiInputTextFlags_ReadOnly);
        } else {
            // Entry 0 is the preview when no address matches host_ip. The comparison is bounded by
            // the field's size, as an address may fill it.
            int cur = 0;
            for (int i = 0; i < addresses; ++i)
                if (strncmp(m->local_addresses[i].address, m->host_ip,
                            sizeof m->local_addresses[i].address) == 0) {
                    cur = i;
                    break;
                }
            // One buffer serves the preview and then each entry; this works because the widgets
            // draw the text during the call.
            char shown[144];
            np_format_local_address(&m->local_addresses[cur], shown, sizeof shown);
            if (ImGui::BeginCombo("##host_ip", shown)) {
                for (int i = 0; i < addresses; ++i) {
                    np_format_local_address(&m->local_addresses[i], shown, sizeof shown);
                    ImGui::PushID(i);
                    // The selectable has a hidden label and the address is drawn over its row as
                    // plain text. Ids then come from the index alone, so two entries that read the
                    // same stay distinct.
                    if (ImGui::Selectable("##host_ip_entry", i == cur)) host_pick_address(m, i);
                    if (i == cur) ImGui::SetItemDefaultFocus();
                    ImGui::SameLine(ImGui::GetStyle().FramePadding.x);
                    ImGui::TextUnformatted(shown);
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
        }
        ImGui::TableSetColumnIndex(1);
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::InputText("##host_port", m->host_port, sizeof m->host_port,
                         ImGuiInputTextFlags_CallbackCharFilter, digits_only);
        // Saves once when the player leaves the field after a change, not at each digit.
        if (ImGui::IsItemDeactivatedAfterEdit()) np_save_network_settings(m);
        ImGui::EndTable();
    }

    // 6. Password.
    ImGui::Spacing();
    label_for(theme, "Password (optional)", px(430));
    ImGui::InputText("##host_password", m->host_password, sizeof m->host_password,
                     ImGuiInputTextFlags_Password);
    ImGui::Spacing();

    // 7, 8. Cancel and Create Lobby.
    if (ImGui::Button(ui_text("Cancel"), ImVec2(px(120), 0))) {
        host_create_status[0] = '\0';
        // Without this the next frame would open the popup again.
        m->host_lobby_open = false;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::SameLine();
    const bool enabled = host_create_enabled(m);
    ImGui::BeginDisabled(!enabled);
    const bool create = ImGui::Button(ui_text("Create Lobby"), ImVec2(px(150), 0));
    ImGui::EndDisabled();
    // Tests the button just drawn. A refused disc disables that button, so the hint would not
    // appear without the flag that allows disabled items.
    if (!launcher_model_netplay_disc_ok(m) &&
        ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        const char *hint = media_hint(m);
        compat_tooltip(has_text(hint) ? hint
                                      : ui_text("Mount the supported .cue dump for netplay."));
    }
    // On failure drawing goes on, and whatever message np_host_create left in the status line
    // appears below in this same frame.
    if (create && np_host_create(m, host_create_status, sizeof host_create_status)) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }

    // 9. The status line.
    if (host_create_status[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.warn));
        ImGui::TextUnformatted(host_create_status);
        ImGui::PopStyleColor();
    }
    ImGui::EndPopup();
}
