// The lobby room (view 7), its settings popup and the Host Lobby modal:
// what the lobby files share among themselves and what tests call. The
// pages themselves are declared in launcher_netplay_pages.h. UI thread only.
#pragma once

#include <cstddef>
#include <string>

#include "launcher_netplay.h"
#include "launcher_netplay_snapshot.h"

struct LauncherModel;
struct LauncherTheme;

// ---- Lobby room (launcher_netplay_lobby.cpp) --------------------------------
// Until this Dear ImGui time (seconds) seat-swap requests are declined
// without asking.
extern double s_swap_decline_until;
// The "Game ROM needed" popup was put off with "Later".
extern bool s_lobby_rom_dismissed;
void draw_lobby_chat(LauncherModel *model, const LauncherTheme &theme,
                     const RecompLauncherCNetplayCallbacks *cb);
void draw_lobby_game_rom_popup(LauncherModel *model, const LauncherTheme &theme,
                               const LobbySnapshot &snapshot);
void lobby_pick_game_rom(LauncherModel *model);
// The page is wide enough for the seats and the chat side by side.
bool lobby_layout_wide(float available_width);
// The sentence under "Swap seats?" for a request from a seat (-1: none);
// empty when the seat is not known.
std::string lobby_swap_seat_sentence(int seat, int spectator_base);
// The incoming-swap step of the page: asks the module, declines at once
// inside the decline window; true when the question is to be shown (name
// and seat then hold the request).
bool lobby_poll_swap(const RecompLauncherCNetplayCallbacks *cb, double now, char *name,
                     size_t name_size, int *seat);
// "Keep my seat" / "Swap": the answer to the module, and the decline window.
void lobby_answer_swap(const RecompLauncherCNetplayCallbacks *cb, bool accept, double now);
// Why the host's PLAY is disabled; null when it is enabled.
const char *lobby_play_block_reason(const LobbySnapshot &snapshot);
// The media noun and the game title as the lobby names them.
const char *lobby_media_noun(const LauncherModel *model);
const char *lobby_game_title(const LauncherModel *model);

// ---- Lobby settings popup (launcher_netplay_lobby_settings.cpp) -------------
void draw_lobby_settings_popup(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb,
                               const LobbySnapshot &snapshot);
void draw_lobby_room_panel(LauncherModel *model, const LauncherTheme &theme,
                           const RecompLauncherCNetplayCallbacks *cb);
void draw_lobby_match_settings(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb, bool local_is_host);
void np_ensure_public_ip(LauncherModel *model);
void np_copyable_readonly_input(const char *id, char *buffer, size_t size,
                                const LauncherTheme &theme);
// A LAN room's "address:port" split at its last colon; without a colon
// the whole text is the address and the port is "7777".
void lobby_split_host_address(const char *host_address, char *address, size_t address_size,
                              char *port, size_t port_size);
// The match settings read from the module (guests every frame, the host
// once per opening), clamped to their ranges even without the calls.
void lobby_sync_match_settings(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                               bool local_is_host);
// An edited input delay (2..20) or prediction (2..16): clamped, stored and
// sent to the module.
void lobby_commit_input_delay(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                              int frames);
void lobby_commit_input_prediction(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                                   int frames);

// ---- Host Lobby modal (launcher_netplay_host_modal.cpp) ---------------------
// The modal's own status line (np_host_create, launcher_netplay_session.h,
// is its Create Lobby action).
const char *host_create_status_text();
// Create Lobby may be pressed: a valid port, a known host IP, the disc.
bool host_create_enabled(const LauncherModel *model);
// The lobby type combo's answer: 4 players for a link lobby, else 2.
void host_apply_lobby_kind(LauncherModel *model, int kind);
// A count picked in "Max Players".
void host_pick_max_players(LauncherModel *model, int players);
// A local address picked as the advertised one.
void host_pick_address(LauncherModel *model, int index);
