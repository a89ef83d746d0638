// The decisions of the netplay modals (launcher_netplay_modals.cpp), each a
// function of its own so that tests reach them; the modals themselves are
// declared in launcher_netplay_pages.h. The joins and the report are the
// session's (launcher_netplay_session.h). UI thread only.
#pragma once

struct LauncherModel;

// "Player Name": Cancel puts the effective name back in the edit buffer
// and, when no name is known, lets the netplay page ask again from the
// dashboard.
void np_player_name_cancel(LauncherModel *model);
// "Save" (or Enter): true when the name was taken (the modal closes);
// false with the name error set when the server refuses it.
bool np_player_name_save(LauncherModel *model, bool signed_in);
// "Network Settings": Cancel takes the module's URL back; Save hands the
// edited one to the module, writes the settings file and reconnects.
void np_network_cancel(LauncherModel *model);
void np_network_save(LauncherModel *model);
// The automatch offer state of this frame: true when "Match found" must be
// opened now (once per offer).
bool np_match_found_update(LauncherModel *model);
// The report's reason index, a stray value taken back to 0.
int np_report_reason_index(LauncherModel *model);
