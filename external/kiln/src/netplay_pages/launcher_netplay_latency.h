// Match timing for the host's PLAY in a lobby, and leaving a lobby.
//
// When the host starts a match the launcher takes the highest round-trip
// time among the other members, turns it into an input delay and, with
// rollback, an input prediction window, hands both to the netplay module
// unless the host set them by hand, and asks the module to start. Delays
// and windows are frames of the match; times are whole milliseconds. Both
// actions are reached from the lobby page's footer, so only for a host
// with a netplay module; UI thread only.
#pragma once

#include "launcher_model.h"
#include "launcher_netplay.h"

// The rollback input delay for a round-trip time: 4 below 50 ms, 5 below
// 80, 7 below 120, 8 below 160, 9 below 200, else 10 (no 6). A negative
// time counts as 0.
int np_rb_delay_frames_from_rtt_ms(int rtt_ms);
// The delay-sync input delay: frames of 33 ms rounded up (at least one),
// three frames of jitter pad, at most 20. A negative time counts as 0.
int np_delay_frames_from_rtt_ms(int rtt_ms);
// The rollback prediction window for an input delay: max(delay, 2) + 4,
// at most 16. The round-trip time does not enter it.
int np_rb_prediction_frames_from_rtt_ms(int rtt_ms, int delay_frames);
// The highest round-trip time among the members other than the local
// player, 0 when none is known (no table, no member calls, or only
// negative and zero times).
int np_lobby_max_peer_rtt_ms(const LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb);
// The host's PLAY: rollback switch, computed delay and prediction (unless
// set by hand), the start option, then the start; a refusal leaves the
// start-failure text in the status line.
void np_lobby_start(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb);
// "Leave Lobby": resets the launcher's lobby state, tells the module and
// returns to the netplay page, which then fetches a fresh lobby list.
void np_lobby_leave(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb);

// The lobby page's "Game ROM needed" popup was put off with "Later" (the
// lobby page owns it; leaving the lobby clears it).
extern bool s_lobby_rom_dismissed;
