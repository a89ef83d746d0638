// The lobby room page (view 7) and its footer row. Nothing of the lobby is
// kept between frames: the seats, counts and texts are rebuilt from the
// netplay module each frame (once by the page, once by the footer). What
// carries over is the decline window of seat swaps, the ROM popup's
// "Later" and what the model holds.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_chat.h"
#include "launcher_netplay_latency.h"
#include "launcher_netplay_lobby.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_seats.h"
#include "launcher_netplay_session.h"
#include "launcher_netplay_snapshot.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

double s_swap_decline_until = 0.0;
bool s_lobby_rom_dismissed = false;

namespace {

constexpr float kTooltipDelay = 0.40f;
// How long "Keep my seat" declines further requests by itself.
constexpr double kSwapDeclineSeconds = 30.0;



// The request being asked about in "Swap seats?".
char s_swap_name[64];
// A seat of -1 means no seat is known, and lobby_swap_seat_sentence then returns an empty text.
int s_swap_seat = -1;
int s_swap_base = 0;

} // namespace

// Returns the page's own state to its starting values, so that neither a running decline window
// nor a put-off ROM popup carries on past the call. Zero is enough to end the window, because
// lobby_poll_swap declines while the time is below it and Dear ImGui's clock does not go below
// zero.
void launcher_netplay_lobby_reset() {
    s_swap_decline_until = 0.0;
    s_lobby_rom_dismissed = false;
    s_swap_name[0] = '\0';
    s_swap_seat = -1;
    s_swap_base = 0;
}

// Returns the host's own string, not a copy, so the result lasts as long as that string does. A
// null model, a null noun and an empty noun all give "ROM", which lets callers put the result into
// a format without checking it.
const char *lobby_media_noun(const LauncherModel *model) {
    const char *noun = model ? model->host.media_noun : nullptr;
    return noun && noun[0] ? noun : "ROM";
}

const char *lobby_game_title(const LauncherModel *model) {
    const char *title = model ? model->host.title : nullptr;
    return title && title[0] ? title : "this game";
}

// The three widths are the chat column, the gap and the least width for the seats. They match side
// and gap in draw_lobby, so the seats get at least px(520) whenever this is true. If px left sizes
// unscaled, the limit would be 920. Change the widths in both places together.
bool lobby_layout_wide(float w) {
    return w >= px(380) + px(20) + px(520);
}

// Seats from base upwards are spectator seats, and both kinds are numbered from 1. With base 4,
// seat 1 reads P2 and seat 5 reads S2 (5 - 4 + 1). A base below 1 means there is no spectator
// range, so the seat is then named as a player's.
std::string lobby_swap_seat_sentence(int seat, int base) {
    if (seat < 0) return {};
    const bool spectator = base >= 1 && seat >= base;
    const int number = seat - (spectator ? base : 0) + 1;
    char text[160];
    if (spectator)
        snprintf(text, sizeof text,
                 ui_text("They are watching from S%d; you would move there and they would take "
                         "your seat."),
                 number);
    else
        snprintf(text, sizeof text, ui_text("They are in P%d; you would move there."), number);
    return text;
}

// Polled by draw_lobby while it draws the page. When it returns false, name and *seat keep what
// they held, because the module writes into locals first. A name longer than name_size is cut.
bool lobby_poll_swap(const RecompLauncherCNetplayCallbacks *cb, double now, char *name,
                     size_t name_size, int *seat) {
    if (!cb || !cb->incoming_swap || !name || name_size == 0 || !seat) return false;
    char buffer[64] = {};
    // Stays -1 if the module reports a request without filling in the seat; the question is then
    // shown without the sentence about where the other player sits.
    int asked = -1;
    const int answer = cb->incoming_swap(cb->context, buffer, sizeof buffer, &asked);
    buffer[sizeof buffer - 1] = '\0'; // the module's text may run to the end
    if (!answer) return false;
    // Inside the window the module still gets its answer, the same 0 that "Keep my seat" sends, so
    // the request does not stay open unanswered. Declining here does not lengthen the window.
    if (now < s_swap_decline_until) {
        if (cb->answer_swap) cb->answer_swap(cb->context, 0);
        return false;
    }
    snprintf(name, name_size, "%s", buffer);
    *seat = asked;
    return true;
}

// Only a refusal starts the window. Refused at 100 s, it runs until 130 s, and a request polled at
// exactly 130 s is asked about again. The time passed in must come from the same clock as the one
// given to lobby_poll_swap.
void lobby_answer_swap(const RecompLauncherCNetplayCallbacks *cb, bool accept, double now) {
    if (cb && cb->answer_swap) cb->answer_swap(cb->context, accept ? 1 : 0);
    if (!accept) s_swap_decline_until = now + kSwapDeclineSeconds;
}

// The first reason that applies wins. The local player's own obstacles come before those of the
// others, so a host who can do something about the block is told that first. The texts are
// returned untranslated; the footer passes them through ui_text.
const char *lobby_play_block_reason(const LobbySnapshot &s) {
    if (s.seated < 2) return "Waiting for another player to join";
    if (s.local_cannot_launch) return "Select your copy of the game first";
    if (s.local_missing_count > 0) return "Select the files this lobby's mods need first";
    if (s.not_ready_count > 0)
        return "Waiting for every player to be ready (their copy of the game, or this lobby's "
               "mods)";
    if (s.need_files_count > 0)
        return "Waiting for every player to select the files this lobby's mods need";
    return nullptr;
}

// Used by both the popup and the guest's footer button. Without usable patterns the picker is
// asked for with a null list and a count of 0, so the two stay consistent, but the filter's
// description is passed on either way.
void lobby_pick_game_rom(LauncherModel *model) {
    if (!model) return;
    char title[64];
    snprintf(title, sizeof title, ui_text("Select %s"), lobby_media_noun(model));
    const LauncherRomFilter filter = active_rom_filter(model, model->profile);
    if (filter.patterns && filter.count > 0)
        request_rom_picker(model, title, filter.patterns, filter.count, filter.description, false);
    else
        request_rom_picker(model, title, nullptr, 0, filter.description, false);
}

void draw_lobby_chat(LauncherModel *model, const LauncherTheme &theme,
                     const RecompLauncherCNetplayCallbacks *cb) {
    // Sending, counting and reading are needed together; if one is missing, the heading and a
    // short note take the panel's place. The input text, the seen mark and the scroll state live
    // in the model, so they outlast the frame while io is rebuilt each time.
    if (cb && cb->send_lobby_chat && cb->lobby_chat_count && cb->lobby_chat_at) {
        ChatPanelIo io{cb->context, cb->send_lobby_chat, cb->lobby_chat_count, cb->lobby_chat_at};
        draw_chat_panel(
            model, theme, io, "lobby_chat", "CHAT", "Say hello — everyone in the room sees this.",
            "Message the lobby…", "Chat is not available in this room.", model->lobby_chat_input,
            sizeof model->lobby_chat_input, &model->lobby_chat_seen, &model->lobby_chat_scroll);
        return;
    }
    text_coloured(theme.accent_alt, ui_text("CHAT"));
    ImGui::Spacing();
    text_coloured_wrapped(theme.text_dim, ui_text("This build does not have lobby chat."));
}

// Run once per frame by draw_lobby, after the other popups. It opens itself while the local player
// cannot launch and closes itself once that has changed, so a file accepted through the picker
// needs no further step here.
void draw_lobby_game_rom_popup(LauncherModel *model, const LauncherTheme &theme,
                               const LobbySnapshot &s) {
    const char *popup = "Game ROM needed";
    if (!s.local_cannot_launch) {
        // With the need gone, "Later" is forgotten, so the popup may come up again if the game
        // becomes unavailable later. If the popup is still open the function goes on, because it
        // can be closed only from inside its own Begin and End.
        s_lobby_rom_dismissed = false;
        if (!ImGui::IsPopupOpen(popup)) return;
    } else if (!s_lobby_rom_dismissed && !g_picker.open &&
               !ImGui::IsPopupOpen("",
                                   ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
        // Not over another popup either (the swap question, the settings):
        // opening one at the same level would close the other, and the two
        // would take turns every frame. It comes once the other is closed.
        ImGui::OpenPopup(popup);
    }
    if (!ImGui::BeginPopupModal(popup, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (!s.local_cannot_launch) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const char *noun = lobby_media_noun(model);
    const char *title = lobby_game_title(model);
    char text[384];
    snprintf(text, sizeof text,
             ui_text("Every player runs the match from their own copy of %s. Select your %s so "
                     "the match can start."),
             title, noun);
    // The popup sizes itself to its content, so the text needs a fixed wrapping edge; it has no
    // window width of its own to wrap at.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + px(520));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    // Reached only while the player still cannot launch, so a selected file with a label is named
    // as the one that did not do. The text buffer can be reused because the sentence above has
    // already been drawn.
    if (model && model->rom_selected && model->rom_label[0]) {
        ImGui::Spacing();
        snprintf(text, sizeof text, ui_text("%s is not a recognized copy of %s."), model->rom_label,
                 title);
        text_coloured(theme.warn, text);
    }
    ImGui::Spacing();
    char select[64];
    snprintf(select, sizeof select, ui_text("Select %s…"), noun);
    // The noun is the host's text: shown, but the id is ours alone ("###").
    char label[96];
    snprintf(label, sizeof label, "%s###lobby_rom_select", select);
    if (ImGui::Button(label, ImVec2(px(180), 0))) lobby_pick_game_rom(model);
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Later"), ImVec2(px(120), 0))) {
        // Without this flag the check above would open the popup again on the next frame. The
        // footer's select button remains for guests who put the popup off.
        s_lobby_rom_dismissed = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Talks to the module first and draws afterwards: pump, last error, memory card, launch readiness,
// then the match-ready check. The snapshot comes after these, so what is drawn reflects the state
// they leave behind.
void draw_lobby(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    void *ctx = cb->context;
    draw_netplay_view(model);
    if (cb->pump) cb->pump(ctx);
    np_ingest_last_error(model, cb);
    if (cb->offer_memory_card) {
        // A negative answer means there is nothing to offer, so the module is not called; 0 and
        // above are passed on as they are.
        const int card = np_local_memcard_has_card(model);
        if (card >= 0) cb->offer_memory_card(ctx, card, -1);
    }
    if (cb->set_launch_ready) cb->set_launch_ready(ctx, launcher_model_can_launch(model) ? 1 : 0);
    // This is where a start that np_lobby_start left at "Starting match…" goes on to launch. It is
    // also how a guest launches, since guests have no PLAY button.
    if (cb->match_ready && cb->match_ready(ctx)) np_try_launch(model);
    // Checked after the pump, as the seat may have gone by then. The rest of the page relies on a
    // seat, so no snapshot is taken without one.
    if (!np_lobby_seated(model)) {
        text_coloured(theme.text_dim, ui_text("Leaving lobby…"));
        return;
    }

    LobbySnapshot snapshot;
    // One snapshot serves the seats, the settings, the swap question and the ROM popup, so they
    // agree with each other within a frame.
    np_lobby_snapshot(model, cb, &snapshot);

    const float w = ImGui::GetContentRegionAvail().x;
    const float gap = px(20), side = px(380);
    if (lobby_layout_wide(w)) {
        if (begin_container("lobby_seats", ImVec2(w - side - gap, 0), 0, 0))
            draw_lobby_seats(model, theme, cb, snapshot);
        end_container();
        ImGui::SameLine(0.0f, gap);
        if (begin_container("lobby_side", ImVec2(side, 0), 0, 0)) draw_lobby_chat(model, theme, cb);
        end_container();
    } else {
        // Stacked, the seats take the height they need and the chat gets a fixed px(320) below
        // them, so a long seat list pushes the chat down instead of squeezing it.
        if (begin_container("lobby_seats", ImVec2(w, 0), CompatChild_AutoResizeY, 0))
            draw_lobby_seats(model, theme, cb, snapshot);
        end_container();
        ImGui::Dummy(ImVec2(0, px(12)));
        if (begin_container("lobby_side", ImVec2(w, px(320)), 0, 0))
            draw_lobby_chat(model, theme, cb);
        end_container();
    }

    draw_lobby_settings_popup(model, theme, cb, snapshot);

    if (cb->incoming_swap) {
        char name[64];
        int seat = -1;
        if (lobby_poll_swap(cb, ImGui::GetTime(), name, sizeof name, &seat)) {
            snprintf(s_swap_name, sizeof s_swap_name, "%s", name);
            s_swap_seat = seat;
            // The base is kept beside the seat because the sentence needs both to tell a player's
            // seat from a spectator's.
            s_swap_base = snapshot.spectator_base;
            if (!ImGui::IsPopupOpen("Swap seats?")) ImGui::OpenPopup("Swap seats?");
            if (ImGui::BeginPopupModal("Swap seats?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                char text[160];
                snprintf(text, sizeof text, ui_text("%s wants to swap seats with you."),
                         s_swap_name[0] ? s_swap_name : ui_text("Another player"));
                ImGui::TextUnformatted(text);
                const std::string where = lobby_swap_seat_sentence(s_swap_seat, s_swap_base);
                if (!where.empty()) text_coloured(theme.text_dim, where.c_str());
                ImGui::Spacing();
                if (ImGui::Button(ui_text("Swap"), ImVec2(px(120), 0))) {
                    lobby_answer_swap(cb, true, ImGui::GetTime());
                    ImGui::CloseCurrentPopup();
                }
                ImGui::SameLine();
                if (ImGui::Button(ui_text("Keep my seat"), ImVec2(px(140), 0))) {
                    lobby_answer_swap(cb, false, ImGui::GetTime());
                    ImGui::CloseCurrentPopup();
                }
                ImGui::EndPopup();
            }
        }
    }

    // Must stay last: it looks for other open popups before opening its own, and so has to run
    // after the settings and the swap question have had the chance to open.
    draw_lobby_game_rom_popup(model, theme, snapshot);
}

void draw_lobby_footer(LauncherModel *model, const LauncherTheme &theme, ImVec2 origin, float top,
                       float height, float width) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    LobbySnapshot s;
    np_lobby_snapshot(model, cb, &s);
    const float x = origin.x;
    const float leave_w = px(150), gap = px(10), play_w = px(210);

    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    const bool leave = ImGui::Button(ui_text("Leave Lobby"), ImVec2(leave_w, height));
    // Takes back the four colours pushed above; the two counts must match, or the red would spill
    // into later widgets.
    ImGui::PopStyleColor(4);
    if (leave) {
        np_lobby_leave(model, cb);
        // The snapshot describes the lobby just left, so the rest of the row is not drawn from it.
        return;
    }

    ImGui::SetCursorScreenPos(ImVec2(x + leave_w + gap, top));
    if (ImGui::Button(ui_text(s.is_host ? "Settings" : "Room Info"), ImVec2(px(130), height))) {
        // The host's settings are read from the module only while this is false. Clearing it on
        // each press makes a new opening start from the module's values.
        g_lobby_settings_synced = false;
        model->lobby_settings_open = true;
    }
    if (compat_item_hovered_delayed(kTooltipDelay, false))
        compat_tooltip(ui_text(s.is_host ? "Room address, match settings, and the mod plan"
                                         : "Room address and the settings the host chose"));

    const ImVec2 right(x + width - play_w, top);
    if (s.is_host) {
        // The same reason both disables PLAY and explains it in the tooltip, so the two cannot
        // disagree; null means enabled.
        const char *reason = lobby_play_block_reason(s);
        ImGui::SetCursorScreenPos(right);
        if (neon_cta("##lobby_play", ui_text("PLAY"), ImVec2(play_w, height), !reason, true)) {
            np_lobby_start(model, cb);
        } else if (reason && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            // A disabled item does not normally count as hovered, hence the flag; without it the
            // reason would stay hidden just when it matters.
            compat_tooltip(ui_text(reason));
        }
    } else if (s.local_cannot_launch) {
        char label[64];
        snprintf(label, sizeof label, ui_text("Select %s…"), lobby_media_noun(model));
        ImGui::SetCursorScreenPos(right);
        if (neon_cta("##lobby_select_rom", label, ImVec2(play_w, height), true, true))
            lobby_pick_game_rom(model);
        if (ImGui::IsItemHovered())
            compat_tooltip(ui_text("The match cannot start until you select your copy of the "
                                   "game."));
    } else {
        // Centres the line on the height of the buttons: with a height of 40 and a text line of
        // 20, it starts 10 below top.
        ImGui::SetCursorScreenPos(
            ImVec2(right.x, top + (height - ImGui::GetTextLineHeight()) * 0.5f));
        text_coloured(theme.text_dim, ui_text("Waiting for the host to start…"));
    }
}
