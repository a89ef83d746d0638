// The netplay pages: the mode choice (view 8), the account sign-in (view 9)
// and the netplay page (view 3) with the lobby list, the players online and
// the server chat; also the account block, the country flag and the row
// centring the other online screens use. Every page draws only for a host
// that offers netplay with a module; every module entry may be missing.
// Remote texts are drawn unformatted and never become part of an id.
#include "launcher_netplay_pages.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher_text.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay.h"
#include "launcher_netplay_chat.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_emoji.h"
#include "launcher_ui_pickers.h"

namespace {

// The pages' statics: the first-frame work of the netplay page ran, and
// the two UI-clock timers of the sign-in waits (0: not waiting).
struct PagesState {
    // Set by the first draw of the netplay page and cleared by nothing but the reset, so leaving
    // and reopening the page doesn't load the settings again.
    bool network_settings_loaded = false;
    // Start of the wait np_quiet_signin_check measures on the mode page, with a limit of 5
    // seconds.
    double quiet_signin_since = 0.0;
    // Start of the wait np_signin_wait_stale measures on the sign-in page, with a limit of 10
    // seconds. It is separate from the one above, so neither page shortens the other's wait.
    double s_signin_waiting_since = 0.0;
};
PagesState g_pages;




// A text the module returned: borrowed, may be null.
const char *module_text(const char *text) {
    // Null becomes an empty string, so callers can hand the result to has_text, snprintf or a draw
    // call without a test of their own.
    return text ? text : "";
}

// The pages act on three values: 1 is a sign-in under way, 2 signed in, 3 not signed in with a
// reason that signin_text may give. A missing table or entry reads as 0, which the pages treat as
// not signed in.
int account_state(const RecompLauncherCNetplayCallbacks *t) {
    return t && t->account_state ? t->account_state(t->context) : 0;
}

const char *signin_text(const RecompLauncherCNetplayCallbacks *t) {
    return t && t->signin_text ? module_text(t->signin_text(t->context)) : "";
}

void pump(const RecompLauncherCNetplayCallbacks *t) {
    if (t && t->pump) t->pump(t->context);
}

// A missing entry counts as "no", so a module without is_connecting, for example, is simply never
// connecting.
bool flag(const RecompLauncherCNetplayCallbacks *t, int (*entry)(void *)) {
    return t && entry && entry(t->context) != 0;
}

// ImGui adds its item spacing around the dummy as it does around other items, so the visible
// distance is larger than height. draw_netplay subtracts that spacing where the exact distance
// matters.
void gap(float height) {
    ImGui::Dummy(ImVec2(0, height));
}

// The host's sentence for a failed game-file check, else the built-in one.
const char *join_disc_hint(const LauncherModel *model) {
    return has_text(model->host.netplay_disc_hint)
               ? model->host.netplay_disc_hint
               : ui_text("Mount the supported .cue dump before joining.");
}

// Draws one row for each lobby the module can deliver. A click on the row or on its Join button
// goes out through np_lobby_row_clicked or np_lobby_join_clicked, with the module's index i as the
// lobby's identity.
void draw_lobby_table(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *table, int count) {
    // The vertical padding of px(3) comes back below as row_h - 2 * px(3), the height left inside
    // a row. Change them together or the centring drifts.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(14), px(3)));
    const ImGuiTableFlags flags =
        ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
    if (ImGui::BeginTable("netplay_lobby_table", 5, flags)) {
        ImGui::TableSetupColumn(ui_text("Lobby"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(ui_text("Players"), ImGuiTableColumnFlags_WidthFixed, px(64));
        ImGui::TableSetupColumn(ui_text("Spectators"), ImGuiTableColumnFlags_WidthFixed, px(82));
        ImGui::TableSetupColumn(ui_text("Latency"), ImGuiTableColumnFlags_WidthFixed, px(64));
        ImGui::TableSetupColumn(ui_text("Join"), ImGuiTableColumnFlags_WidthFixed, px(80));
        ImGui::TableHeadersRow();
        const float row_h = px(32);
        const float line_h = ImGui::GetTextLineHeight();
        // The placeholder depends on the count alone. When the count is above 0 but no lobby can
        // be fetched, the table shows just its header.
        if (count == 0) {
            ImGui::TableNextRow(0, row_h);
            ImGui::TableSetColumnIndex(0);
            table_row_vcenter(row_h, line_h);
            ImGui::TextUnformatted(ui_text("No lobbies yet - host one."));
            for (int c = 1; c < 5; ++c)
                ImGui::TableSetColumnIndex(c);
        }
        for (int i = 0; i < count; ++i) {
            RecompLauncherCNetplayLobby lobby;
            // Skips a lobby that can't be fetched. This must stay ahead of PushID, or the skipped
            // row would leave an id on the stack.
            if (!np_fetch_lobby(table, i, &lobby)) continue;
            // The row number keeps "##lobby_row" and "Join" distinct between rows, so two lobbies
            // of the same name don't clash.
            ImGui::PushID(i);
            ImGui::TableNextRow(0, row_h);
            ImGui::TableSetColumnIndex(0);
            // The selectable is laid down first and covers the row; the cursor then returns to
            // this point so that the flag and name are drawn on top of it.
            const ImVec2 start = ImGui::GetCursorScreenPos();
            // The overlap flag lets the Join button take its own clicks although the selectable
            // spans its column. The double-click flag makes the second click of a pair report as
            // well, so the first selects and the second joins.
            const ImGuiSelectableFlags sel = ImGuiSelectableFlags_SpanAllColumns |
                                             ImGuiSelectableFlags_AllowItemOverlap |
                                             ImGuiSelectableFlags_AllowDoubleClick;
            if (ImGui::Selectable("##lobby_row", model->lobby_selected == i, sel,
                                  ImVec2(0, row_h - 2 * px(3))))
                np_lobby_row_clicked(model, i, ImGui::IsMouseDoubleClicked(0));
            ImGui::SetCursorScreenPos(start);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            np_draw_country_flag(theme, lobby.country);
            char name[96];
            // Cut to 96 bytes with its suffix, as the list shows it.
            if (snprintf(name, sizeof name, "%s%s",
                         has_text(lobby.name) ? lobby.name : ui_text("Unnamed lobby"),
                         np_lobby_suffix(lobby.kind, lobby.password_needed)) < 0)
                name[0] = '\0';
            // Emoji are replaced after the suffix is added, so the name and its tags are drawn as
            // one text.
            char shown[96];
            emoji_display(name, shown, sizeof shown);
            ImGui::TextUnformatted(shown);

            char cell[32];
            ImGui::TableSetColumnIndex(1);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            snprintf(cell, sizeof cell, "%d/%d", lobby.players, lobby.max_players);
            ImGui::TextUnformatted(cell);
            ImGui::TableSetColumnIndex(2);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            // Both conditions are needed: a lobby that allows spectators but has 0 seats shows
            // "No" rather than "0/0".
            if (lobby.spectators_allowed && lobby.spectator_seats > 0) {
                snprintf(cell, sizeof cell, "%d/%d", lobby.spectators_present,
                         lobby.spectator_seats);
                ImGui::TextUnformatted(cell);
            } else {
                text_coloured(theme.text_dim, ui_text("No"));
            }
            ImGui::TableSetColumnIndex(3);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            // A negative latency means there is no measurement and is drawn as a dash; 0 is a real
            // value and reads "0 ms".
            if (lobby.latency_ms < 0) {
                text_coloured(theme.text_dim, "—");
            } else {
                snprintf(cell, sizeof cell, "%d ms", lobby.latency_ms);
                ImGui::TextUnformatted(cell);
            }
            ImGui::TableSetColumnIndex(4);
            const float cell_w = ImGui::GetContentRegionAvail().x;
            // Centres the px(64) button in the cell: with 80 available it moves right by (80 - 64)
            // / 2 = 8. A cell narrower than the button leaves it at the left edge instead of
            // pulling it into the next column.
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (cell_w - px(64)) * 0.5f));
            table_row_vcenter(row_h - 2 * px(3), px(24));
            const bool disc_ok = launcher_model_netplay_disc_ok(model);
            // Fits the label into the fixed button height: a line of 16 in a button of 24 gets (24
            // - 16) / 2 = 4 above and below. The horizontal padding stays as the style has it.
            ImGui::PushStyleVar(
                ImGuiStyleVar_FramePadding,
                ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (px(24) - line_h) * 0.5f)));
            // Without a valid disc the button is greyed out, but the row itself can still be
            // selected.
            ImGui::BeginDisabled(!disc_ok);
            if (ImGui::Button(ui_text("Join"), ImVec2(px(64), px(24))))
                np_lobby_join_clicked(model, i);
            ImGui::EndDisabled();
            ImGui::PopStyleVar();
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // Outside the if, because the push happened before BeginTable and must be undone even when the
    // table did not open.
    ImGui::PopStyleVar();
}

} // namespace

void launcher_netplay_pages_reset() {
    // After this the next draw of the netplay page loads the network settings again, and both
    // sign-in timers count as not started.
    g_pages = PagesState{};
}

// ---- Shared helpers --------------------------------------------------------

void draw_netplay_view(LauncherModel *model) {
    if (!model) return;
    const int n = model->host.netplay_view_count;
    // With fewer than two views there is nothing to choose, so neither the combo nor its spacing
    // is drawn.
    if (!model->host.netplay_views || n < 2) return;
    // A reference into the settings: the repair on the next line and a pick in the list both
    // change the stored choice at once. An index left over from a host with more views, say 3
    // where n is 2, falls back to 0 before it is used to read the array.
    int &chosen = model->settings.netplay_view;
    if (chosen < 0 || chosen >= n) chosen = 0;
    ImGui::SetNextItemWidth(px(200));
    const char *preview = module_text(model->host.netplay_views[chosen]);
    if (ImGui::BeginCombo(ui_text("Your display##netplay_view"), preview)) {
        for (int i = 0; i < n; ++i) {
            ImGui::PushID(i);
            if (caption_selectable("##view", module_text(model->host.netplay_views[i]),
                                   i == chosen))
                chosen = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // Refers to the combo, which is still the last item here; another widget placed in between
    // would take over the tooltip.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "%s", ui_text("Only changes your view. Other players can use a different size."));
    ImGui::Spacing();
}

bool np_mode_card(const LauncherTheme &theme, const char *id, const char *title, const char *body,
                  float width, bool enabled) {
    // The id is a fixed word from the caller, kept apart from the title, so a translated title
    // doesn't change the card's identity.
    ImGui::PushID(id);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 size(width, px(150));
    // The button provides the card's area and its click; everything visible is painted over it
    // through the draw list, which doesn't move the cursor. The enabled argument only picks
    // colours, so a caller that wants clicks refused must wrap the card in BeginDisabled.
    const bool clicked = ImGui::InvisibleButton("##card", size);
    // Focus counts as hover so that the card is also highlighted when reached by keyboard or
    // gamepad.
    const bool hovered = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    ImDrawList *list = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + size.x, p.y + size.y);
    list->AddRectFilled(p, q, imcol(hovered ? theme.card : theme.panel, 1.0f), px(10));
    const RurColor &edge = hovered ? (enabled ? theme.accent : theme.info) : theme.border;
    list->AddRect(p, q, imcol(edge, 1.0f), px(10), 0, hovered ? 2.0f : 1.0f);
    list->AddText(ImVec2(p.x + px(20), p.y + px(18)),
                  imcol(enabled ? theme.accent_alt : theme.text, 1.0f), title);
    // The wrap width leaves 20 on the left and 28 on the right, 372 for a card of 420. The text
    // isn't clipped to the card, so a body with too many lines would run out of the bottom.
    list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + px(20), p.y + px(50)),
                  imcol(theme.text_dim, 1.0f), body, nullptr, width - px(20) - px(28));
    // Puts the cursor under the card with a margin of px(14). A caller placing cards side by side
    // has to set the position itself, as the mode page does.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + px(150) + px(14)));
    ImGui::PopID();
    return clicked;
}

void np_enter_netplay(LauncherModel *model, int mode) {
    if (!model) return;
    model->netplay_mode = mode;
    // A cleared flag makes draw_netplay ask for the lobby list on its next draw, so changing
    // between LAN and online doesn't keep the old request.
    model->lobby_list_requested = false;
    // Only online mode starts with the connecting line, which np_update_connect_status later
    // clears or turns into a failure. LAN mode just drops any older message.
    copy_str(model->netplay_status, sizeof model->netplay_status,
             mode == 2 ? ui_text("Connecting to lobby server…") : "");
    launcher_model_set_view(model, LAUNCHER_VIEW_NETPLAY);
}

bool np_account_offered(const LauncherModel *model) {
    // Offering accounts takes both the entries to run a sign-in and the module's own yes. Without
    // either the player is treated as a guest and is not sent to the sign-in page.
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    return t && t->account_state && t->begin_signin && t->signin_offered &&
           t->signin_offered(t->context) != 0;
}

bool np_account_signed_in(const LauncherModel *model) {
    return account_state(np_cb(model)) == 2;
}

int np_country_flag_text(const char *code, char *out, size_t size) {
    // Emptied before any check, so each return of 0 leaves a terminated string behind when out has
    // room.
    if (out && size) out[0] = '\0';
    // The second letter is read only after the first is known not to be the terminator, so "" and
    // "D" are not read past their end. Anything after the second letter is ignored.
    if (!out || size == 0 || !code || !code[0] || !code[1]) return 0;
    // Capitals by ASCII arithmetic, 'd' (100) - 32 = 'D' (68), so the result doesn't depend on the
    // locale.
    const char a = char(code[0] >= 'a' && code[0] <= 'z' ? code[0] - 32 : code[0]);
    const char b = char(code[1] >= 'a' && code[1] <= 'z' ? code[1] - 32 : code[1]);
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return 0;
    const char *backend = recomp_emoji_backend_name();
    // The DirectWrite renderer draws no country flags; "none" draws nothing.
    const bool colour_backend =
        backend && strcmp(backend, "none") != 0 && strcmp(backend, "directwrite") != 0;
    // A flag the emoji module has itself is enough, whatever the backend. For "de" the last bytes
    // are A6 + 3 = A9 and A6 + 4 = AA, the indicators D and E; with no way to draw them the result
    // is "[DE]".
    if (recomp_emoji_flags_has(a, b) || colour_backend) {
        // Two regional indicators, U+1F1E6 + letter: F0 9F 87 A6..BF.
        const char pair[9] = {char(0xF0), char(0x9F), char(0x87), char(0xA6 + (a - 'A')),
                              char(0xF0), char(0x9F), char(0x87), char(0xA6 + (b - 'A')),
                              0};
        emoji_display(pair, out, size);
        return 2;
    }
    snprintf(out, size, "[%c%c]", a, b);
    return 1;
}

void np_draw_country_flag(const LauncherTheme &theme, const char *code) {
    char text[32];
    const int kind = np_country_flag_text(code, text, sizeof text);
    // Returns before SameLine, so a player or lobby without a country has its name at the start of
    // the cell with no stray gap.
    if (kind == 0) return;
    if (kind == 2) {
        ImGui::TextUnformatted(text);
        // Clearing bit 0x20 turns a small ASCII letter into its capital, 0x64 'd' into 0x44 'D'.
        // This holds because a kind other than 0 has already proved both characters to be letters.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%c%c", code[0] & ~0x20, code[1] & ~0x20);
    } else {
        text_coloured(theme.text_dim, text);
    }
    ImGui::SameLine(0, px(6));
}

void table_row_vcenter(float row_height, float text_height) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Half of the spare height goes above the text: 26 inside a row and a line of 16 give 5. Text
    // taller than the row stays at the top instead of moving up into the row before.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + std::max(0.0f, (row_height - text_height) * 0.5f)));
}

void np_account_begin_signin(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t || !t->begin_signin) return;
    // Any result other than 0 is a failure. The module's reason is read after the call, and the
    // message goes to the name modal; success clears what an earlier attempt left there.
    if (t->begin_signin(t->context) != 0) {
        const char *why = signin_text(t);
        copy_str(model->name_modal_message, sizeof model->name_modal_message,
                 has_text(why) ? why : ui_text("Could not start the sign-in."));
    } else {
        model->name_modal_message[0] = '\0';
    }
}

bool draw_account_section(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t || !t->account_state || !t->signin_offered || !t->signin_offered(t->context))
        return false;
    // Read once and used to the end, including the return value, so the frame in which "Sign out"
    // is clicked still returns true and the next one follows the module's new state.
    const int state = t->account_state(t->context);
    if (state == 2) {
        text_coloured(theme.text_dim, ui_text("Signed in as"));
        ImGui::SameLine(0, px(6));
        const char *name = t->account_name ? module_text(t->account_name(t->context)) : "";
        char shown[128];
        emoji_display(has_text(name) ? name : ui_text("Signed in"), shown, sizeof shown);
        text_coloured(theme.ok, shown);
        const char *handle = t->account_handle ? module_text(t->account_handle(t->context)) : "";
        if (has_text(handle)) {
            ImGui::SameLine(0, px(6));
            // Room for the "@" and 78 bytes of the handle; a longer one is cut.
            char at[80];
            snprintf(at, sizeof at, "@%s", handle);
            text_coloured(theme.text_dim, at);
        }
        if (ImGui::Button(ui_text("Sign out"), ImVec2(px(120), 0))) {
            if (t->sign_out) t->sign_out(t->context);
            model->name_modal_message[0] = '\0';
        }
    } else if (state == 1) {
        text_coloured(theme.accent_alt, ui_text("Waiting for Discord…"));
        text_coloured_wrapped(theme.text_dim,
                         ui_text("Finish signing in on the page that opened in your browser, then "
                                 "come back here."),
                         px(360));
    } else {
        text_coloured_wrapped(theme.text_dim,
                         ui_text("Sign in with Discord so your name is yours across sessions. "
                                 "Optional — you can play as a guest."),
                         px(360));
        // The button is offered in every state other than 1 and 2, so after a failure the player
        // can try again right above the reason.
        if (ImGui::Button(ui_text("Sign in with Discord"), ImVec2(px(200), 0)))
            np_account_begin_signin(model);
        const char *why = signin_text(t);
        if (state == 3 && has_text(why)) text_coloured_wrapped(theme.warn, why, px(360));
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    return state == 2;
}

// ---- Mode page (view 8) ----------------------------------------------------

NpSigninCheck np_quiet_signin_check(LauncherModel *model, double now) {
    NpSigninCheck check{false, false};
    check.running = np_account_offered(model) && account_state(np_cb(model)) == 1;
    if (!check.running) {
        g_pages.quiet_signin_since = 0.0;
        return check;
    }
    if (g_pages.quiet_signin_since == 0.0) g_pages.quiet_signin_since = now;
    // Strictly more than 5: a wait begun at 100.0 is still running at 105.0 and has timed out at
    // 105.1.
    check.timed_out = now - g_pages.quiet_signin_since > 5.0;
    return check;
}

void np_online_card_clicked(LauncherModel *model) {
    if (!model) return;
    // The sign-in page is only for a player who could sign in and hasn't. Sending others there
    // would be a detour, as a signed-in player is passed on at once and one without an account
    // offer has nothing to sign in to.
    if (!np_account_offered(model) || np_account_signed_in(model))
        np_enter_netplay(model, 2);
    else
        launcher_model_set_view(model, LAUNCHER_VIEW_SIGN_IN);
}

void draw_netplay_mode_page(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t) return;
    draw_netplay_view(model);
    // Runs before any account state is read, so a change it brings shows in this same frame.
    pump(t);
    const float avail = ImGui::GetContentRegionAvail().x;
    // Above 900 the cards have a fixed width, 2 * 420 + 24 = 864 together. Below that they share
    // the space: 700 gives 335 each, and 335 * 2 + 24 = 694 still fits.
    const float card_w = avail > px(900) ? px(420) : (avail - px(30)) * 0.5f;
    text_coloured(theme.accent_alt, ui_text("NETPLAY"));
    ImGui::Spacing();
    text_coloured_wrapped(theme.text_dim,
                     ui_text("How do you want to play? You can change this any time by coming back "
                             "here."),
                     std::min(avail, px(760)));
    gap(px(18));

    // Top left of the card row. The first card moves the cursor below itself, so the second card
    // and the status line are both placed from this point.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    if (np_mode_card(theme, "lan", ui_text("LAN / Direct IP"),
                     ui_text("Play with someone on your network, or connect straight to an address "
                             "they give you. No account, no lobby server."),
                     card_w, true))
        np_enter_netplay(model, 1);

    const bool offered = np_account_offered(model);
    const int state = account_state(t);
    const NpSigninCheck check = np_quiet_signin_check(model, ImGui::GetTime());
    // The online card is held back only while the saved sign-in is being checked; after the
    // timeout it can be clicked again even though the module still reports state 1.
    const bool disabled = check.running && !check.timed_out;
    // The plain texts are chosen here and go through ui_text when the card is drawn.
    const char *body =
        !offered   ? "Find players on the lobby server. This server does not offer sign-in, so you "
                     "will play as a guest."
        : disabled ? "Checking your saved sign-in…"
                   : "Find players on the lobby server. Sign in with Discord so your name is yours "
                     "across sessions.";
    ImGui::SetCursorScreenPos(ImVec2(p.x + card_w + px(24), p.y));
    ImGui::BeginDisabled(disabled);
    if (np_mode_card(theme, "online", ui_text("Online Netplay"), ui_text(body), card_w, !disabled))
        np_online_card_clicked(model);
    ImGui::EndDisabled();

    // Cards are px(150) high, so the status line starts 40 below them whatever the second card did
    // to the cursor.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + px(190)));
    if (offered && state == 2) {
        text_coloured(theme.text_dim, ui_text("Signed in as"));
        ImGui::SameLine(0, px(6));
        char shown[128];
        emoji_display(t->account_name ? module_text(t->account_name(t->context)) : "", shown,
                      sizeof shown);
        text_coloured(theme.ok, shown);
    } else if (check.running) {
        text_coloured(theme.text_dim,
                 ui_text(check.timed_out
                             ? "Still checking your saved sign-in — you can continue as a guest."
                             : "Checking your saved sign-in…"));
    } else if (offered && state == 3) {
        const char *why = signin_text(t);
        char line[320];
        // The dash appears only together with a reason; with none the line is just "Not signed
        // in".
        snprintf(line, sizeof line, "Not signed in%s%s", has_text(why) ? " — " : "", why);
        text_coloured_wrapped(theme.warn, line, px(760));
    }
}

// ---- Sign-in page (view 9) -------------------------------------------------

bool np_signin_wait_stale(LauncherModel *model, int state, double now) {
    (void)model;
    if (state != 1) {
        g_pages.s_signin_waiting_since = 0.0;
        return false;
    }
    // The first frame of the wait sets the start. A wait begun at 20.0 is not stale at 30.0 but is
    // at 30.5.
    if (g_pages.s_signin_waiting_since == 0.0) g_pages.s_signin_waiting_since = now;
    return now - g_pages.s_signin_waiting_since > 10.0;
}

void draw_netplay_signin_page(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t) return;
    pump(t);
    const int state = account_state(t);
    // How the page moves on by itself: once the module reports the sign-in as done, the next draw
    // opens the netplay page in online mode and draws nothing here.
    if (state == 2) {
        np_enter_netplay(model, 2);
        return;
    }
    const float width = px(640);
    text_coloured(theme.accent_alt, ui_text("SIGN IN"));
    ImGui::Spacing();
    text_coloured_wrapped(theme.text,
                     ui_text("Signing in with Discord gives you a name that is yours across "
                             "sessions and devices, on this server and any other that uses it."),
                     width);
    ImGui::Spacing();
    text_coloured_wrapped(theme.text_dim,
                     ui_text("Online play on this server needs an account. LAN and Direct IP do "
                             "not — go back and pick those to play without signing in."),
                     width);
    gap(px(16));
    const double now = ImGui::GetTime();
    // Asked in every state, not just while waiting, because a call with another state is what
    // clears the timer.
    const bool stale = np_signin_wait_stale(model, state, now);
    if (state == 1) {
        text_coloured(theme.accent_alt, ui_text("Waiting for Discord…"));
        text_coloured_wrapped(theme.text_dim,
                         ui_text("Finish signing in on the page that opened in your browser. This "
                                 "screen will move on by itself."),
                         width);
        if (stale) {
            text_coloured_wrapped(theme.text_dim,
                             ui_text("Still waiting. If the browser never opened, or you closed "
                                     "the page, start again:"),
                             width);
            // The button comes first in the condition so that it is drawn even when the module has
            // no begin_signin; a click then does nothing.
            if (ImGui::Button(ui_text("Retry Discord Sign In"), ImVec2(px(240), px(36))) &&
                t->begin_signin) {
                // Restarts the 10 seconds, so the retry offer disappears and comes back only if
                // the new attempt also drags on.
                g_pages.s_signin_waiting_since = now;
                t->begin_signin(t->context);
            }
        }
    } else {
        if (ImGui::Button(ui_text("Sign in with Discord"), ImVec2(px(240), px(40))) &&
            t->begin_signin)
            t->begin_signin(t->context);
        // Read after the button, so a reason set by a begin_signin call in this frame is already
        // the one drawn.
        const char *why = signin_text(t);
        if (state == 3 && has_text(why)) text_coloured_wrapped(theme.warn, why, width);
    }
    gap(px(20));
    if (ImGui::Button(ui_text("Back"), ImVec2(px(120), px(34))))
        launcher_model_set_view(model, LAUNCHER_VIEW_NETPLAY_MODE);
}

// ---- Netplay page (view 3) -------------------------------------------------

void np_update_connect_status(LauncherModel *model, const RecompLauncherCNetplayCallbacks *table) {
    // Only a status that is still the connecting line is touched; any other message stays until
    // something else replaces it.
    if (!model || !table) return;
    const bool connected = flag(table, table->is_connected);
    const bool connecting = flag(table, table->is_connecting);
    const char *connecting_text = ui_text("Connecting to lobby server…");
    // The line is recognised by its text: either the first 10 characters are "Connecting", or it
    // equals the translated sentence. The second test is what catches languages where the line
    // begins differently.
    const bool says_connecting =
        strncmp(model->netplay_status, "Connecting", 10) == 0 ||
        (has_text(connecting_text) && strcmp(model->netplay_status, connecting_text) == 0);
    // The failure needs three things besides the connecting line: not connected, not trying, and a
    // list already requested. Without the last one, a page that has not yet asked for anything
    // would report an unreachable server.
    if (connected && says_connecting)
        model->netplay_status[0] = '\0';
    else if (!connected && !connecting && model->lobby_list_requested && says_connecting)
        copy_str(model->netplay_status, sizeof model->netplay_status,
                 ui_text("Could not reach lobby server."));
}

NpNetplayLayout np_netplay_layout(const LauncherModel *model,
                                  const RecompLauncherCNetplayCallbacks *table, ImVec2 available) {
    // The starting layout is the lobby list alone over the full width, which is also what LAN mode
    // gets.
    NpNetplayLayout l{false, false, available.x, 0.0f, 0.0f};
    if (!model || !table) return l;
    const bool lan = model->netplay_mode == 1;
    // The panel takes 300 plus a gap of 20 and must leave the lobbies at least 560, so it appears
    // from a width of 880. At 1000 the lobby list keeps 680.
    l.online_panel = !lan && table->players_online_count && table->player_online_at &&
                     available.x >= px(300) + px(20) + px(560);
    if (l.online_panel) l.lobby_width = available.x - px(300) - px(20);
    l.server_chat = !lan && np_server_chat_available(table);
    // Never less than two item spacings, because ImGui puts one before and one after the gap that
    // draw_netplay inserts.
    l.chat_spacer = std::max(px(10), 2 * ImGui::GetStyle().ItemSpacing.y);
    // The lobby list gets a fixed height only when more than 200 remains beside the chat's 230.
    // With 600 available and a spacer of 16 it is 600 - 230 - 16 - 2 = 352; at 430 or less it
    // stays 0.
    if (l.server_chat && available.y > px(230) + px(200))
        l.lobby_height = available.y - px(230) - l.chat_spacer - px(2);
    return l;
}

const char *np_lobby_suffix(int kind, int password_needed) {
    // The suffixes start with two spaces because the caller joins them directly to the name:
    // "Room" with a password becomes "Room  [locked]". Each result is a string literal, so it is
    // never null and needs no freeing.
    if (kind == 1) return password_needed ? "  [VIV-Adod] [locked]" : "  [VIV-Adod]";
    return password_needed ? "  [locked]" : "";
}

void np_lobby_row_clicked(LauncherModel *model, int index, bool double_click) {
    if (!model) return;
    // Stored before the join, since np_join_selected gets no index and works from the model.
    // Clearing the status removes the message of an earlier attempt.
    model->lobby_selected = index;
    model->netplay_status[0] = '\0';
    if (double_click) np_join_selected(model);
}

void np_lobby_join_clicked(LauncherModel *model, int index) {
    if (!model) return;
    // Checked here as well as by the greyed-out button, so the rule holds for any caller. On
    // failure the selection stays as it was and only the hint is shown.
    if (!launcher_model_netplay_disc_ok(model)) {
        copy_str(model->netplay_status, sizeof model->netplay_status, join_disc_hint(model));
        return;
    }
    model->lobby_selected = index;
    model->netplay_status[0] = '\0';
    np_join_selected(model);
}

void draw_netplay_online_panel(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *table) {
    if (!model || !table || !table->players_online_count) return;
    const int n = np_players_online_count(table);
    text_coloured(theme.accent_alt, ui_text("PLAYERS ONLINE"));
    ImGui::SameLine();
    char count[16];
    // A negative count is shown as 0. The number is the module's count, so blocked players are
    // included and the table may have fewer rows than it says.
    snprintf(count, sizeof count, "%d", std::max(n, 0));
    text_coloured(theme.text_dim, count);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ui_text("Players on the lobby server for this game."));
    if (n <= 0) {
        text_coloured(theme.text_dim, ui_text("Nobody else is online for this game."));
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(8), px(3)));
    if (ImGui::BeginTable("netplay_online_table", 2,
                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn(ui_text("Player"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(ui_text("Where"), ImGuiTableColumnFlags_WidthFixed, px(72));
        const float row_h = px(26);
        const float line_h = ImGui::GetTextLineHeight();
        for (int i = 0; i < n; ++i) {
            RecompLauncherCNetplayOnlinePlayer p;
            if (!np_fetch_online_player(table, i, &p)) continue;
            // Blocked players are left out of the list, but the local player's row is kept
            // whatever the block list contains.
            if (!p.local && recomp_moderation_is_blocked(p.account_id)) continue;
            // The id is the row number, never the player's name, so equal names can't collide.
            ImGui::PushID(i);
            ImGui::TableNextRow(0, row_h);
            ImGui::TableSetColumnIndex(0);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            np_draw_country_flag(theme, p.country);
            char name[96];
            emoji_display(has_text(p.name) ? p.name : ui_text("Player"), name, sizeof name);
            // The own row is marked "(you)" and gets no player menu, so one can't open the menu's
            // actions on oneself.
            if (p.local) {
                text_coloured(theme.accent_alt, name);
                ImGui::SameLine();
                text_coloured(theme.text_dim, ui_text("(you)"));
            } else {
                ImGui::TextUnformatted(name);
                np_player_menu(model, theme, p.account_id, p.name, nullptr);
                if (recomp_moderation_is_ignored(p.account_id)) {
                    ImGui::SameLine();
                    text_coloured(theme.text_dim, ui_text("(ignored)"));
                }
            }
            ImGui::TableSetColumnIndex(1);
            table_row_vcenter(row_h - 2 * px(3), line_h);
            if (p.in_lobby) {
                if (p.hosting)
                    text_coloured(theme.ok, ui_text("Hosting"));
                else
                    text_coloured(theme.text, ui_text("In lobby"));
                // Tests the word just drawn, "Hosting" or "In lobby", so it has to follow
                // directly. The lobby's name is remote text and therefore passes through "%s".
                if (has_text(p.lobby_name) && ImGui::IsItemHovered()) {
                    char lobby[96];
                    emoji_display(p.lobby_name, lobby, sizeof lobby);
                    ImGui::SetTooltip("%s", lobby);
                }
            } else {
                text_coloured(theme.text_dim, ui_text("Browsing"));
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void draw_netplay(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCNetplayCallbacks *t = np_cb(model);
    if (!t) return;
    draw_netplay_view(model);
    // Done on the first draw instead of at start-up, and marked as done before the calls, so it
    // runs once.
    if (!g_pages.network_settings_loaded) {
        g_pages.network_settings_loaded = true;
        np_load_network_settings(model);
        np_pin_host_ice_relay(model);
        np_refresh_host_ip(model);
    }
    // Opens the name prompt by itself when no name is known. The flag is set first, so the prompt
    // isn't forced open again on each frame after the player closes it.
    if (!has_text(np_effective_name(model)) && !model->name_modal_open &&
        !model->name_asked_once) {
        model->name_asked_once = true;
        np_open_name_modal(model);
    }
    if (!model->lobby_list_requested) np_refresh_lobby_list(model);
    // The order matters: the pump lets the module move on, then its error, match and connection
    // state are read, so the page below draws this frame's state and not the last one's.
    pump(t);
    np_ingest_last_error(model, t);
    if (flag(t, t->match_ready)) np_try_launch(model);
    np_update_connect_status(model, t);

    // Measured after the display choice has been drawn, so the areas share only the height that is
    // left.
    const NpNetplayLayout layout = np_netplay_layout(model, t, ImGui::GetContentRegionAvail());
    if (begin_container("netplay_lobbies", ImVec2(layout.lobby_width, layout.lobby_height), 0, 0)) {
        text_coloured(theme.accent_alt, ui_text("LOBBIES"));
        if (has_text(model->netplay_status)) text_coloured(theme.warn, model->netplay_status);
        ImGui::Spacing();
        np_push_blocks(model);
        // Told to the module before the lobbies are counted and fetched, so the request is in
        // place for the list drawn next. Any mode other than 1 counts as online.
        if (t->set_list_mode) t->set_list_mode(t->context, model->netplay_mode == 1 ? 1 : 2);
        draw_lobby_table(model, theme, t, np_lobby_count(t));
    }
    // Called whether or not the container reported itself visible, in the way ImGui pairs child
    // windows.
    end_container();
    // The finished container is now the last item, so this is its real height. The online panel
    // uses it to match the lobby list even when the layout left the height at 0.
    const float lobby_h = ImGui::GetItemRectSize().y;
    if (layout.online_panel) {
        // The same px(20) that np_netplay_layout took off the lobby width; a larger value here
        // would push the panel past the right edge.
        ImGui::SameLine(0, px(20));
        if (begin_container("netplay_online", ImVec2(px(300), lobby_h), 0, 0))
            draw_netplay_online_panel(model, theme, t);
        end_container();
    }
    if (layout.server_chat) {
        // ImGui already adds one spacing on each side of the gap, so only the remainder is
        // inserted. With a spacing of 4 the spacer is 10 and the gap 2, giving 4 + 2 + 4 = 10.
        gap(std::max(0.0f, layout.chat_spacer - 2 * ImGui::GetStyle().ItemSpacing.y));
        // The height must equal the px(230) that np_netplay_layout reserves for the chat.
        if (begin_container("netplay_server_chat", ImVec2(0, px(230)), 0, 0))
            draw_server_chat(model, theme, t);
        end_container();
    }
}
