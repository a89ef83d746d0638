// The lobby's settings popup ("Lobby Settings"; the guests' Room Info):
// how others reach the room, and the match settings, editable by the host
// and shown greyed to guests. Edits go straight to the netplay module.
// Addresses and the relay text come from the module or the network; they
// are drawn unformatted, in read-only fields under fixed ids.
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

constexpr float kTooltipDelay = 0.40f;


// Refers to the item drawn just before the call, so it must follow its control directly. Pass
// allow_disabled for controls that may be greyed out, so that guests can still read the help. The
// text is drawn unformatted, so a percent sign in it is harmless.
void wrapped_tooltip_after_delay(const char *text, bool allow_disabled) {
    if (!compat_item_hovered_delayed(kTooltipDelay, allow_disabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(px(360));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// 1 becomes 2 and 25 becomes 20. The upper end equals the cap of np_delay_frames_from_rtt_ms, so a
// delay computed at match start fits the range of the field.
int clamp_delay(int frames) {
    return std::clamp(frames, 2, 20);
}

// The upper end equals the largest window np_rb_prediction_frames_from_rtt_ms returns, so a
// computed window passes through unchanged.
int clamp_prediction(int frames) {
    return std::clamp(frames, 2, 16);
}

} // namespace

// The popup's fields hold the module's values: cleared when the lobby is
// left or another lobby is entered, so the next opening reads them again.
bool g_lobby_settings_synced = false;

// Both outputs get their defaults before the input is looked at, so an early return still leaves
// usable text. "host:7000" gives "host" and "7000"; "host:" gives "host" and an empty port,
// because a colon replaces the default even with nothing after it. Either output may be null or
// have size 0.
void lobby_split_host_address(const char *host_address, char *address, size_t address_size,
                              char *port, size_t port_size) {
    if (address && address_size) address[0] = '\0';
    if (port && port_size) snprintf(port, port_size, "%s", "7777");
    if (!host_address || !host_address[0] || !address || !address_size) return;
    snprintf(address, address_size, "%s", host_address);
    // The search runs on the copy, which may then be cut at the colon while the caller's text
    // stays as it was. Taking the last colon leaves earlier ones in the address: "a:b:7000" splits
    // into "a:b" and "7000".
    char *colon = strrchr(address, ':');
    if (!colon) return;
    // The port may be cut at 15 characters; the address ends at the colon.
    if (port && port_size) snprintf(port, std::min<size_t>(port_size, 16), "%s", colon + 1);
    *colon = '\0';
}

// A read-only input field instead of plain text, so that the player can select and copy the value.
// The frame has the same darkened colour at rest, hovered and active, so it does not look
// editable. The id has to be unique within the popup.
void np_copyable_readonly_input(const char *id, char *buffer, size_t size,
                                const LauncherTheme &theme) {
    RurColor frame = theme.control;
    frame.r *= 0.65f;
    frame.g *= 0.65f;
    frame.b *= 0.65f;
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text_dim));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, col(frame));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, col(frame));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, col(frame));
    ImGui::InputText(id, buffer, size, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor(4);
}

// Asks the module at most once while public_address_asked is set. The flag is set before the call,
// so a failed attempt also counts and "Unavailable" stays until something else clears the flag;
// without that, the panel would ask again on every frame.
void np_ensure_public_ip(LauncherModel *model) {
    if (!model || model->public_address_asked) return;
    model->public_address_asked = true;
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    char *out = model->public_address;
    const int size = static_cast<int>(sizeof model->public_address);
    memset(out, 0, sizeof model->public_address);
    int answer = 0;
    if (cb && cb->public_address) answer = cb->public_address(cb->context, out, size);
    // Ends the text whatever the module wrote. A missing call, a zero answer and an empty text
    // then all lead to the same "Unavailable".
    out[size - 1] = '\0';
    if (!answer || !out[0]) snprintf(out, size, "%s", "Unavailable");
}

// Draws one of two panels: the server and the relay for an online room, or the addresses and the
// port for a LAN room. The online branch returns early, so the public address is not asked for
// there.
void draw_lobby_room_panel(LauncherModel *model, const LauncherTheme &theme,
                           const RecompLauncherCNetplayCallbacks *cb) {
    text_coloured(theme.accent_alt, ui_text("ROOM"));
    ImGui::Spacing();
    if (!model->lan_lobby) {
        char server[256] = {};
        const char *url =
            cb && cb->current_lobby_url ? cb->current_lobby_url(cb->context) : nullptr;
        // The module's current address comes first, then the one in the model, then a fixed text,
        // so the field is not left empty. The precision in the model's case stops the read at the
        // end of its array, even if no terminator is found there.
        if (url && url[0])
            snprintf(server, sizeof server, "%s", url);
        else if (model->lobby_url[0])
            snprintf(server, sizeof server, "%.*s", static_cast<int>(sizeof model->lobby_url),
                     model->lobby_url);
        else
            snprintf(server, sizeof server, "%s", "lobby server");
        text_coloured(theme.text_dim, ui_text("Lobby Server"));
        ImGui::SetNextItemWidth(-1.0f);
        np_copyable_readonly_input("##lobby_server", server, sizeof server, theme);
        if (cb && cb->relay_text) {
            char *relay = model->relay_description;
            const int size = static_cast<int>(sizeof model->relay_description);
            // Fetched anew whenever the panel is drawn, straight into the model's buffer. The
            // heading and the text appear only with a nonzero answer and a non-empty text, so a
            // room without relay information shows no bare heading.
            const int answer = cb->relay_text(cb->context, relay, size);
            relay[size - 1] = '\0';
            if (answer && relay[0]) {
                ImGui::Spacing();
                text_coloured(theme.text_dim, ui_text("Match Relay"));
                text_wrapped_at_edge(relay);
            }
        }
        return;
    }
    // The port's 16 bytes hold the 15 characters that lobby_split_host_address may write, plus the
    // terminator.
    char address[64], port[16];
    lobby_split_host_address(model->lobby_host_address, address, sizeof address, port, sizeof port);
    np_ensure_public_ip(model);
    const float w = ImGui::GetContentRegionAvail().x;
    const float port_w = px(96), gap = px(8);
    const float x0 = ImGui::GetCursorPosX();
    text_coloured(theme.text_dim, ui_text("LAN IP Address"));
    // Puts the "Port" label over the port field. With w at 480, a port width of 96 and a gap of 8,
    // the address field is 376 wide, so the port field starts 384 from x0, which is also where
    // this label goes. Change the widths in both rows together.
    ImGui::SameLine(x0 + w - port_w);
    text_coloured(theme.text_dim, ui_text("Port"));
    ImGui::SetNextItemWidth(w - port_w - gap);
    np_copyable_readonly_input("##lobby_ip", address, sizeof address, theme);
    ImGui::SameLine(0.0f, gap);
    ImGui::SetNextItemWidth(port_w);
    np_copyable_readonly_input("##lobby_port", port, sizeof port, theme);
    ImGui::Spacing();
    text_coloured(theme.text_dim, ui_text("Public IP Address"));
    const float fh = ImGui::GetFrameHeight();
    // Leaves room for the gap and the square help button, whose side is the frame height, so the
    // row ends flush with the one above.
    ImGui::SetNextItemWidth(w - fh - gap);
    np_copyable_readonly_input("##lobby_public_ip", model->public_address,
                               sizeof model->public_address, theme);
    ImGui::SameLine(0.0f, gap);
    ImGui::Button("?", ImVec2(fh, fh));
    wrapped_tooltip_after_delay(
        ui_text("Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On "
                "your router, forward the Port shown above (UDP) from the Public IP Address to "
                "this PC's LAN IP Address.\n2. Remote friends Join Direct with your Public IP and "
                "that Port.\n3. Players on your local network can keep using the LAN IP "
                "Address.\n\nRouter menus differ (Port Forwarding, Virtual Server, or NAT). Leave "
                "the lobby open while they connect."),
        false);
}

void lobby_sync_match_settings(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                               bool local_is_host) {
    if (!model) return;
    // A guest follows the module as the host changes things; the host must not, or a re-read could
    // overwrite what is being edited. Someone who becomes host with the popup open keeps the
    // values last read as a guest, because the flag is set for both.
    if (!local_is_host || !g_lobby_settings_synced) {
        void *ctx = cb ? cb->context : nullptr;
        if (cb && cb->frame_delay) model->input_delay = cb->frame_delay(ctx);
        // Clamped whether or not the module supplied a value: a model still holding 0 shows 2. The
        // result is not sent back, so opening the popup alone changes nothing in the module.
        model->input_delay = clamp_delay(model->input_delay);
        if (cb && cb->prediction_frames) model->input_prediction = cb->prediction_frames(ctx);
        model->input_prediction = clamp_prediction(model->input_prediction);
        if (cb && cb->rollback_enabled) model->rollback = cb->rollback_enabled(ctx) != 0;
        g_lobby_settings_synced = true;
    }
}

// The one path for an edited delay: the model and the module receive the same clamped value, so
// the field cannot show something other than what was sent. Without the module's call the model is
// still updated.
void lobby_commit_input_delay(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                              int frames) {
    if (!model) return;
    model->input_delay = clamp_delay(frames);
    if (cb && cb->set_frame_delay) cb->set_frame_delay(cb->context, model->input_delay);
}

// Works like lobby_commit_input_delay, with its own range: a typed 1 is stored and sent as 2.
void lobby_commit_input_prediction(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                                   int frames) {
    if (!model) return;
    model->input_prediction = clamp_prediction(frames);
    if (cb && cb->set_prediction_frames)
        cb->set_prediction_frames(cb->context, model->input_prediction);
}

void draw_lobby_match_settings(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb, bool local_is_host) {
    text_coloured(theme.accent_alt, ui_text("MATCH SETTINGS"));
    if (!local_is_host) {
        ImGui::SameLine();
        text_coloured(theme.text_dim, ui_text(" (set by the host)"));
    }
    ImGui::Spacing();
    // Has to come before the controls, which copy their values from the model; after them, a guest
    // would see the previous frame's settings.
    lobby_sync_match_settings(model, cb, local_is_host);
    void *ctx = cb ? cb->context : nullptr;

    // Covers the whole section for guests. The disabled blocks nested inside can only add to this,
    // so switching on a manual option does not unlock a field for a guest.
    ImGui::BeginDisabled(!local_is_host);

    // The list, its entries and the current id are needed together. The setter is optional:
    // without it the combo still shows the current type, but a choice has no effect.
    if (cb && cb->connection_type_count && cb->connection_type_at && cb->connection_type) {
        const int n = cb->connection_type_count(ctx);
        const int cur = cb->connection_type(ctx);
        const char *preview = ui_text("Unsupported connection type");
        // Labels are the module's; they are read at once and drawn as they are.
        for (int i = 0; i < n && i < 256; ++i) {
            int id = i;
            const char *label = cb->connection_type_at(ctx, i, &id);
            if (label && id == cur) {
                preview = label;
                break;
            }
        }
        if (n > 0 && ImGui::BeginCombo(ui_text("Connection type"), preview)) {
            for (int i = 0; i < n && i < 256; ++i) {
                int id = i;
                const char *label = cb->connection_type_at(ctx, i, &id);
                if (!label) continue;
                // The rows share one widget id, so the index is needed to tell them apart.
                ImGui::PushID(i);
                // The selectable carries no visible label; the module's text is drawn beside it. A
                // "##" within that text is therefore shown as it is and cannot alter the id.
                if (ImGui::Selectable("##connection_type", id == cur) && cb->set_connection_type)
                    cb->set_connection_type(ctx, id);
                ImGui::SameLine(ImGui::GetStyle().FramePadding.x);
                ImGui::TextUnformatted(label);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }

    ImGui::TextUnformatted(ui_text("Manual Input Delay"));
    ImGui::SameLine();
    text_coloured(theme.text_dim, ui_text("(frames)"));
    // Changes only the model. np_lobby_start reads it: when on, no delay is computed and the
    // module keeps the one it has; when off, the computed delay replaces whatever the field shows.
    ImGui::Checkbox("##manual_input_delay", &model->manual_delay);
    wrapped_tooltip_after_delay(
        ui_text("Off (default): at match start the host sets input delay from the highest peer "
                "latency in the lobby.\n\nOn: use the frame value to the right for every "
                "player."),
        true);
    ImGui::SameLine();
    ImGui::BeginDisabled(!model->manual_delay);
    ImGui::SetNextItemWidth(px(140));
    // A copy: the typed value is clamped and sent on every change, and the
    // model's value once more when the field is left.
    int delay = model->input_delay;
    // Typing 50 stores and sends 20, since the commit clamps before doing either.
    if (ImGui::InputInt("##lobby_input_delay", &delay, 1))
        lobby_commit_input_delay(model, cb, delay);
    if (ImGui::IsItemDeactivatedAfterEdit())
        lobby_commit_input_delay(model, cb, model->input_delay);
    ImGui::EndDisabled();
    ImGui::SameLine();
    const float fh = ImGui::GetFrameHeight();
    // The part after "##" gives the button its own id, as several buttons here show the same "?".
    ImGui::Button("?##input_delay_help", ImVec2(fh, fh));
    wrapped_tooltip_after_delay(
        ui_text("Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback "
                "off), auto D from max peer RTT (§59/§60 WAN-aware):\n  0–50 ms → 4, 50–80 → 5, "
                "80–120 → 7,\n  120–160 → 8, 160–200 → 9, 200+ → 10.\nForced TURN floors at 6 "
                "(lobby RTT underestimates the relay path).\n\nWith delay-sync (Disable Rollback "
                "on), auto D covers one-way RTT at 60 Hz plus a 3-frame jitter pad:\n  D = "
                "ceil(RTT_ms / 33.3) + 3  (min 3, max 20)\n\nToo low stalls when packets arrive "
                "late. Too high adds input lag for everyone."),
        true);

    ImGui::Spacing();
    // Locked without rollback, matching np_lobby_start, which then sends no prediction window at
    // all.
    ImGui::BeginDisabled(!model->rollback);
    ImGui::TextUnformatted(ui_text("Manual Input Prediction"));
    ImGui::SameLine();
    text_coloured(theme.text_dim, ui_text("(frames)"));
    // When off, the start computes the window from the delay in use, including one set by hand: a
    // manual delay of 7 gives 11, and 15 gives 16 because of the cap.
    ImGui::Checkbox("##manual_input_prediction", &model->manual_prediction);
    wrapped_tooltip_after_delay(
        ui_text("Rollback invent runway P. Off (default): host sets P from peer RTT at match "
                "start. On: use the frame value to the right.\n\nLocked when Disable Rollback is "
                "on (delay-sync)."),
        true);
    ImGui::SameLine();
    ImGui::BeginDisabled(!model->manual_prediction);
    ImGui::SetNextItemWidth(px(140));
    int prediction = model->input_prediction;
    if (ImGui::InputInt("##lobby_input_prediction", &prediction, 1))
        lobby_commit_input_prediction(model, cb, prediction);
    if (ImGui::IsItemDeactivatedAfterEdit())
        lobby_commit_input_prediction(model, cb, model->input_prediction);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::Button("?##input_prediction_help", ImVec2(fh, fh));
    wrapped_tooltip_after_delay(
        ui_text("How far ahead of the remote tip a peer may invent hold-last inputs before "
                "stalling (phase_lock).\n\nTip: prediction should be 4 + delay.\n\nAuto "
                "(checkbox off): P = 4 + D (clamped 6..16).\nManual: keep the same relationship "
                "unless you are deliberately tuning.\n\nOutside this window the fast peer "
                "freezes until the buffer refills; sustained freezes raise delay."),
        true);
    ImGui::EndDisabled();

    ImGui::Spacing();
    if (launcher_model_multitap_analog_available(model)) {
        // The module's value is preferred, as it is the one a guest receives from the lobby; the
        // local settings stand in when the module has no such call.
        bool on = cb && cb->multitap_analog ? cb->multitap_analog(ctx) != 0
                                            : model->settings.multitap_analog != 0;
        if (ImGui::Checkbox(ui_text("Multitap analog (hack)"), &on)) {
            // Stored in the settings as well as sent, because np_lobby_start passes those settings
            // to start_match and the two should agree.
            model->settings.multitap_analog = on ? 1 : 0;
            if (cb && cb->set_multitap_analog) cb->set_multitap_analog(ctx, on ? 1 : 0);
        }
        wrapped_tooltip_after_delay(
            ui_text("Host-enforced DualShock sticks on multitap tap seats for this match "
                    "(match_caps.multitap_analog). Off = faithful digital taps. Peers apply the "
                    "host setting at launch."),
            true);
        ImGui::Spacing();
    }
    ImGui::EndDisabled();
}

// The model's lobby_settings_open decides whether the popup is up: the footer sets it, this opens
// the popup on the next draw, and the title bar's close button clears it through the pointer
// passed to Begin. The snapshot supplies only whether the local player may edit.
void draw_lobby_settings_popup(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb,
                               const LobbySnapshot &snapshot) {
    const char *name = "Lobby Settings";
    if (model->lobby_settings_open && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
    // Fixes the width and leaves the height to the content, which differs between online and LAN
    // rooms.
    ImGui::SetNextWindowSize(ImVec2(px(520), 0));
    if (!ImGui::BeginPopupModal(name, &model->lobby_settings_open,
                                ImGuiWindowFlags_AlwaysAutoResize))
        return;
    draw_lobby_room_panel(model, theme, cb);
    ImGui::Dummy(ImVec2(0, px(14)));
    draw_lobby_match_settings(model, theme, cb, snapshot.is_host);
    ImGui::Spacing();
    if (ImGui::Button(ui_text("Close"), ImVec2(px(120), 0))) {
        // The flag must be cleared along with closing; left true, it would open the popup again on
        // the next frame.
        model->lobby_settings_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
