// The netplay pages' helpers that other online screens share (the display
// choice, the country flag, the row centring, the account block) and the
// decisions of the pages, each a function of its own so that tests reach
// them. The pages themselves are declared in launcher_ui_pages.h. UI
// thread only.
#pragma once

#include <cstddef>

#include <imgui.h>

struct LauncherModel;
struct LauncherTheme;
struct RecompLauncherCNetplayCallbacks;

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
