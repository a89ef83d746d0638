// The online-play pages and modals the router draws, the session helpers
// the router and the footer use, the netplay pages' helpers that other
// online screens share (the display choice, the country flag, the row
// centring, the account block) and the decisions of the pages, each a
// function of its own so that tests reach them. UI thread only.
#pragma once

#include <cstddef>

#include <imgui.h>

struct LauncherModel;
struct LauncherTheme;
struct RecompLauncherCNetplayCallbacks;

// ---- Pages and modals (launcher_netplay_*.cpp) ------------------------------
void draw_netplay(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_mode_page(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_signin_page(LauncherModel *model, const LauncherTheme &theme);
void draw_lobby(LauncherModel *model, const LauncherTheme &theme);
void draw_lobby_footer(LauncherModel *model, const LauncherTheme &theme, ImVec2 origin, float y,
                       float height, float width);
void draw_netplay_player_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_network_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_host_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_password_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_direct_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_automatch_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_moderation_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_report_modal(LauncherModel *model, const LauncherTheme &theme);
// Tests: the lobby room's and the Host Lobby modal's statics back to their
// start values (launcher_netplay_lobby.cpp, launcher_netplay_host_modal.cpp).
void launcher_netplay_lobby_reset();
void launcher_netplay_host_modal_reset();
// Session helpers the router and the footer use.
const struct RecompLauncherCNetplayCallbacks *np_cb(const LauncherModel *model);
bool np_lobby_seated(const LauncherModel *model);
const char *np_effective_name(const LauncherModel *model);
void np_open_name_modal(LauncherModel *model);
bool np_lobby_mods_summary(const LauncherModel *model, char *out, size_t size);
int np_automatch_state(const LauncherModel *model);
void np_refresh_lobby_list(LauncherModel *model);
// The four footer actions of the netplay page.
void np_footer_host(LauncherModel *model);
void np_footer_network(LauncherModel *model);
void np_footer_automatch(LauncherModel *model);
void np_footer_automatch_tooltip(LauncherModel *model);
// A remote text into out with every emoji sequence replaced by its sprite
// character, cut to size and always terminated; out ("" for no out).
// Defined with the chat (launcher_netplay_chat.cpp).
const char *emoji_display(const char *text, char *out, size_t size);

// The lobby's settings popup holds the module's values; cleared to read
// them again (launcher_netplay_lobby_settings.cpp).
extern bool g_lobby_settings_synced;

// ---- Shared helpers (launcher_netplay_pages.cpp) ---------------------------

// The host's display choice ("Your display") at the top of a netplay page.
void draw_netplay_view(LauncherModel *model);
// A mode card of the mode page; true when clicked.
bool np_mode_card(const LauncherTheme &theme, const char *id, const char *title, const char *body,
                  float width, bool enabled);
// Stores the mode (1 LAN and direct IP, 2 online) and opens the netplay page.
void np_enter_netplay(LauncherModel *model, int mode);
bool np_account_offered(const LauncherModel *model);
bool np_account_signed_in(const LauncherModel *model);
// A two-letter country code as a flag (or "[XX]"), the next item after it.
void np_draw_country_flag(const LauncherTheme &theme, const char *code);
// What the flag shows, into out: 0 nothing (no two letters), 1 the
// capitals in brackets, 2 the flag's emoji (sprite) text.
int np_country_flag_text(const char *code, char *out, size_t size);
// Moves the cursor down so a line of text_height sits mid-row.
void table_row_vcenter(float row_height, float text_height);
// The Player Name modal's account block; true when signed in.
bool draw_account_section(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_online_panel(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *table);

// ---- Decisions of the pages ----------------------------------------------

// The saved sign-in check of the mode page at UI time now.
struct NpSigninCheck {
    bool running;   // offered and account state 1
    bool timed_out; // running for more than 5 seconds
};
NpSigninCheck np_quiet_signin_check(LauncherModel *model, double now);
// The "Online Netplay" card was clicked: the netplay page (online mode)
// for a guest or a signed-in player, else the sign-in page.
void np_online_card_clicked(LauncherModel *model);
// The sign-in page's wait for the browser at UI time now: true when stale
// (more than 10 seconds); state other than 1 resets the timer.
bool np_signin_wait_stale(LauncherModel *model, int state, double now);
// The account block's "Sign in with Discord".
void np_account_begin_signin(LauncherModel *model);
// Step 6 of the netplay page: the connecting line follows the module.
void np_update_connect_status(LauncherModel *model, const RecompLauncherCNetplayCallbacks *table);
// Where the netplay page puts its three areas in an available size.
struct NpNetplayLayout {
    bool online_panel;
    bool server_chat;
    float lobby_width;
    float lobby_height; // 0: the rest of the page
    float chat_spacer;
};
NpNetplayLayout np_netplay_layout(const LauncherModel *model,
                                  const RecompLauncherCNetplayCallbacks *table, ImVec2 available);
// The lobby name's suffix by kind and password flag.
const char *np_lobby_suffix(int kind, int password_needed);
// A click on a lobby row; a double click joins it too.
void np_lobby_row_clicked(LauncherModel *model, int index, bool double_click);
// The row's "Join" button: joins when the disc check passes, else the hint.
void np_lobby_join_clicked(LauncherModel *model, int index);
// Tests: the pages' statics back to their start.
void launcher_netplay_pages_reset();
