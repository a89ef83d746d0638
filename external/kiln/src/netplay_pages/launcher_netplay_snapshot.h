// The lobby page's picture of the lobby, rebuilt every frame from what the
// netplay module reports: the player and spectator seats, the counts and
// texts that the page, its footer and its PLAY button need, and the files
// this lobby's mods need that someone still lacks. The page never keeps
// the module's member list itself. Only for a host with a netplay module;
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_session.h"
#include "recomp_launcher_mods.h"

constexpr int kLobbySeats = 8;
constexpr int kLobbySpectatorSeats = 4;
// The most resources asked of the mod provider per feature.
constexpr int kLobbyMaxResources = 64;

// Zeroed and refilled by np_lobby_snapshot; it lives on the caller's stack.
struct LobbySnapshot {
    RecompLauncherCNetplayMember seats[kLobbySeats];               // by seat number
    bool seat_used[kLobbySeats];                                   // a member with a name
    RecompLauncherCNetplayMember spectators[kLobbySpectatorSeats]; // from the first spectator slot
    bool spectator_used[kLobbySpectatorSeats];
    int32_t room_size;       // player seats shown, 2..8
    int32_t spectator_count; // 0..4
    int32_t spectator_base;  // global slot number of the first spectator seat
    int32_t seated;          // used seats among the first room_size
    int32_t not_ready_count; // members other than the host that are not ready
    char not_ready_names[160];
    int32_t need_files_count; // others that still have to select files
    char need_files_text[256];
    int32_t local_missing_count; // files the local player lacks
    char local_missing_text[160];
    bool local_cannot_launch;
    bool is_host;
    bool console_link; // a two-console link lobby
};

// One table of seats for the drawing code.
struct LobbySeatView {
    const RecompLauncherCNetplayMember *members;
    const bool *used;
    int32_t count;
    int32_t first_slot; // a row's global slot number is first_slot + row
    bool spectator;     // the spectator table
    const char *prefix; // "P" or "S"
};

// A file that the lobby's mods need and the local player lacks.
struct LobbyMissingFile {
    std::string package_id;
    std::string package_text;
    std::string feature_id;
    RecompLauncherCModResource resource;
};

// The local first memory card as the lobby reports it: -1 when the console
// is not the "psx" profile, 0 when the card is off or its file was
// inspected and is not usable, 1 otherwise.
int np_local_memcard_has_card(const LauncherModel *model);
// Fills *out (cb non-null); stores a room size of 2 or more that the
// module reports as the model's lobby room size.
void np_lobby_snapshot(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                       LobbySnapshot *out);
// The member record at a global slot: the first view whose range holds it.
// The out flags (each optional) receive the row's used flag and the view's
// spectator flag; null and both false when no view holds the slot.
const RecompLauncherCNetplayMember *lobby_seat_lookup(const LobbySeatView *views, int view_count,
                                                      int slot, bool *used, bool *spectator);
// The labels of the files a member's missing-files list names
// ("package/feature" items separated by ";"), joined by ", ".
std::string lobby_files_labels(const LauncherModel *model, const char *list);
// What the lobby's mods need that the local player lacks, in the module's
// order, one entry per resource label.
std::vector<LobbyMissingFile> lobby_local_missing_files(const LauncherModel *model,
                                                        const RecompLauncherCNetplayCallbacks *cb);
// Calls step with each non-empty piece of list between separators, in
// order; a null list does nothing.
void for_each_listed(const char *list, char separator,
                     const std::function<void(const std::string &)> &step);
