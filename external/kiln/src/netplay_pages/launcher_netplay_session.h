// The small pieces of logic between the netplay module and the online
// screens (launcher_netplay_session.cpp): finding the module, the name
// shown online, the network settings file, the local addresses, the lobby
// list and joins, the module's error codes as sentences, the launch of a
// ready match, the blocked-player push, the automatch queue, and the
// actions of the netplay pages and modals as named functions the pages and
// the tests call.
//
// The module owns the session; everything kept here lives in the launcher
// model, except the remembered copy of the last pushed block list. UI
// thread only. Remote texts (names, lobby names, errors) are copied into
// fixed fields, never used as a format and never part of an ImGui ID.
//
// np_cb, np_lobby_seated, np_effective_name, np_open_name_modal,
// np_lobby_mods_summary, np_automatch_state, np_refresh_lobby_list and the
// four footer actions are declared with the pages (launcher_netplay_pages.h).
#pragma once

#include <cstddef>

#include "launcher_netplay.h"
#include "launcher_netplay_pages.h"

struct LauncherModel;

// Relative to the working folder; "key=value" lines: lobby_url,
// preferred_ip, preferred_port.
extern const char kNpNetworkSettingsPath[];

// ---- Module access and copies of its records ---------------------------

// Zeroes *out, asks the module and terminates every text field inside its
// width: the module is built apart and may not. The flag the entry
// answered (false when it is missing or the index is negative).
bool np_fetch_lobby(const RecompLauncherCNetplayCallbacks *cb, int index,
                    RecompLauncherCNetplayLobby *out);
bool np_fetch_member(const RecompLauncherCNetplayCallbacks *cb, int index,
                     RecompLauncherCNetplayMember *out);
bool np_fetch_local_address(const RecompLauncherCNetplayCallbacks *cb, int index,
                            RecompLauncherCNetplayLocalAddress *out);
bool np_fetch_online_player(const RecompLauncherCNetplayCallbacks *cb, int index,
                            RecompLauncherCNetplayOnlinePlayer *out);
bool np_fetch_lobby_chat(const RecompLauncherCNetplayCallbacks *cb, int index,
                         RecompLauncherCNetplayChatLine *out);
bool np_fetch_server_chat(const RecompLauncherCNetplayCallbacks *cb, int index,
                          RecompLauncherCNetplayChatLine *out);
bool np_fetch_queue(const RecompLauncherCNetplayCallbacks *cb, int index,
                    RecompLauncherCNetplayQueue *out);
bool np_fetch_match_offer(const RecompLauncherCNetplayCallbacks *cb,
                          RecompLauncherCNetplayMatchOffer *out);
bool np_fetch_needed_file(const RecompLauncherCNetplayCallbacks *cb, int index,
                          RecompLauncherCNetplayNeededFile *out);
// The module's counts, 0 when the entry is missing, never below 0 and at
// most kNpMaxListed: a module answering a billion must not make a page
// ask a billion times per frame.
constexpr int kNpMaxListed = 256;
int np_lobby_count(const RecompLauncherCNetplayCallbacks *cb);
int np_member_count(const RecompLauncherCNetplayCallbacks *cb);
int np_players_online_count(const RecompLauncherCNetplayCallbacks *cb);
int np_lobby_chat_count(const RecompLauncherCNetplayCallbacks *cb);
int np_server_chat_count(const RecompLauncherCNetplayCallbacks *cb);
int np_queue_count(const RecompLauncherCNetplayCallbacks *cb);
int np_needed_file_count(const RecompLauncherCNetplayCallbacks *cb);
// A text the module returns, copied (cut to size, always terminated; ""
// for a missing entry or a null answer).
void np_copy_module_text(char *out, size_t size, const char *text);

// ---- Session logic -------------------------------------------------------

// The local player's seat: the launch record's, else the member whose name
// is the player name (or the module's local identity), else 0.
int np_guess_local_seat(const LauncherModel *model);
void np_load_network_settings(LauncherModel *model);
// Writes "saves/netplay/network settings" beside and renames it over; on a
// failure the netplay status line says so (kNpSettingsNotSaved) and the old
// file stays.
bool np_save_network_settings(LauncherModel *model);
constexpr const char kNpSettingsNotSaved[] = "Could not save the network settings.";
void np_ensure_netplay_dir();
void np_pin_host_ice_relay(LauncherModel *model);
// Rebuilds the local address list and the host IP; the number of
// addresses.
int np_refresh_host_ip(LauncherModel *model);
void np_connect_and_list(LauncherModel *model);
void np_join_selected(LauncherModel *model);
void np_ingest_last_error(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb);
void np_try_launch(LauncherModel *model);
bool np_server_chat_available(const RecompLauncherCNetplayCallbacks *cb);
bool np_connected(const LauncherModel *model);
// Hands the blocked list to the module once per connection and again when
// it changes; called every frame of the netplay page.
void np_push_blocks(LauncherModel *model);
// Forgets the last pushed list (tests; a fresh launcher run starts so).
void np_push_blocks_reset();
bool np_prepare_guest_bind(char *bind, size_t size, char *message, size_t message_size);
int np_game_max_players(const LauncherModel *model, bool lan);
bool np_name_refused(const LauncherModel *model, const char *name);
int np_clamp_host_max_players(LauncherModel *model);
void np_format_local_address(const RecompLauncherCNetplayLocalAddress *entry, char *out,
                             size_t size);
bool np_valid_port(const char *text);
void np_automatch_queue(LauncherModel *model, const char *queue_id);
// The automatch toggle's tooltip, first that applies: no automatch entry,
// the server offers none, an offer is open, queued (with or without
// others waiting), else the invitation to queue.
const char *np_automatch_tooltip_text(const LauncherModel *model);

// ---- Modal actions -------------------------------------------------------

// "Join" of the Join Lobby (password) modal: true when joined (the modal
// closes); refusals go to the status line.
bool np_join_with_password(LauncherModel *model);
// "Join Direct" of its modal, from the direct host IP, port and password.
bool np_join_direct(LauncherModel *model);
// The report reasons: code sent to the module, label shown.
struct NpReportReason {
    const char *code;
    const char *label;
};
extern const NpReportReason kReasons[7];
// "Send Report": true when the module took it (the modal closes).
bool np_send_report(LauncherModel *model);
// "Create Lobby" of the Host Lobby modal: true when the lobby was created
// (the modal closes); every refusal leaves its text in status (the
// modal's own status line, or the lobby-name error) and the modal open.
bool np_host_create(LauncherModel *model, char *status, size_t status_size);

// A row of the seat tables dropped on another (drag and drop).
struct NpSeatDrop {
    int source_slot;
    const char *source_name;
    bool source_local;     // the dragged row is the local player's
    bool source_spectator; // the dragged row is in the spectator table
    int target_slot;
    bool target_spectator; // the row dropped on is in the spectator table
    bool target_used;
    const char *target_name;
    bool target_is_host;
    const char *prefix; // the target table's seat prefix ("P", "S")
    int target_row;     // 0-based row in its table
    bool local_is_host;
};
// Moves, asks for the seat or for a swap, as the drop allows; refusals go
// to the status line.
void np_seat_drop(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                  const NpSeatDrop &drop);
