// The lobby's seat tables: the left column of the lobby room. Rows are
// drawn from the frame's snapshot, and the decisions the rows take (what a
// drop does, the status word, the memory-card toggle, the kick button) are
// plain functions of the snapshot's rows so they can be checked alone.
// UI thread only.
#pragma once

#include <string>

#include <imgui.h>

#include "launcher_netplay.h"
#include "launcher_netplay_snapshot.h"

struct LauncherModel;
struct LauncherTheme;

// Drag-and-drop payload of a seat row: its global slot number (int32).
constexpr const char *kLobbySlotPayload = "NETPLAY_MEMBER_SLOT";

void draw_lobby_seats(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCNetplayCallbacks *cb, const LobbySnapshot &snapshot);
void draw_lobby_seat_row(LauncherModel *model, const LauncherTheme &theme,
                         const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                         int row, const LobbySeatView *views, int view_count, bool local_is_host,
                         float line_height);
void draw_lobby_memcard_toggle(LauncherModel *model, const LauncherTheme &theme,
                               const RecompLauncherCNetplayCallbacks *cb,
                               const RecompLauncherCNetplayMember &member, bool local_is_host);
void np_draw_memcard_glyph(ImDrawList *list, ImVec2 min, ImVec2 max, ImU32 stroke, ImU32 fill,
                           bool filled);

// The views of a snapshot: players, then spectators when there are any.
int lobby_seat_views(const LobbySnapshot &snapshot, LobbySeatView out[2]);
// A row of slot source_slot dropped on row of target: the drop as
// np_seat_drop (launcher_netplay_session.h) takes it, read from the views.
void lobby_seat_drop(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                     const LobbySeatView &target, int row, const LobbySeatView *views,
                     int view_count, bool local_is_host, int source_slot);
bool lobby_row_draggable(const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                         int row, bool local_is_host);

enum LobbyTone { kLobbyToneOk = 0, kLobbyToneMuted = 1, kLobbyToneWarn = 2 };
struct LobbySeatStatus {
    const char *word; // English
    int tone;         // LobbyTone
};
LobbySeatStatus lobby_seat_status(const LobbySeatView &view, int row);
// The status word's tooltip, translated and filled in; empty for none.
std::string lobby_seat_status_tooltip(const LauncherModel *model, const LobbySeatView &view,
                                      int row);
// The kick cell: null when the row has a kick button, else the English
// tooltip of the dim one.
const char *lobby_kick_refusal(const RecompLauncherCNetplayCallbacks *cb, const LobbySeatView &view,
                               int row, bool local_is_host);

// The P2 memory-card toggle's reading of a member.
struct LobbyMemcardState {
    bool mine, allowed, old, has, offered, in, clickable;
};
LobbyMemcardState lobby_memcard_state(const RecompLauncherCNetplayCallbacks *cb,
                                      const RecompLauncherCNetplayMember &member,
                                      bool local_is_host);
void lobby_memcard_click(const LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                         const RecompLauncherCNetplayMember &member, bool local_is_host);
std::string lobby_memcard_tooltip(const RecompLauncherCNetplayMember &member,
                                  const LobbyMemcardState &state, bool local_is_host);
// The P2 note under the tables is shown.
bool lobby_p2_card_note(const LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                        const LobbySnapshot &snapshot);
// The BIOS note of a PlayStation lobby: English text or null, and its tone.
const char *lobby_bios_note(const LauncherModel *model, const LobbySnapshot &snapshot, int *tone);
// Whole seconds shown in "Declining seat requests for another %d s.";
// 0 when the window is over.
int lobby_decline_seconds_shown(double now, double until);
