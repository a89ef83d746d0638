// The netplay session helpers the router and the footer call.
//
// np_cb is whole: the module's table when the host offers online play with
// a module. The others stand in with the answers of a player who is in no
// lobby and no queue, which is every player of a host without a module:
// not seated, no name, no mods summary, automatch idle, and actions that
// do nothing.
#include "launcher_ui_pages.h"

#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_netplay.h"

const RecompLauncherCNetplayCallbacks *np_cb(const LauncherModel *model) {
    return model && model->netplay_on ? model->host.netplay : nullptr;
}

bool np_lobby_seated(const LauncherModel *) {
    return false;
}

const char *np_effective_name(const LauncherModel *) {
    return "";
}

void np_open_name_modal(LauncherModel *) {}

bool np_lobby_mods_summary(const LauncherModel *, char *out, size_t size) {
    if (out && size > 0) out[0] = '\0';
    return false;
}

int np_automatch_state(const LauncherModel *) {
    return 0;
}

void np_refresh_lobby_list(LauncherModel *) {}

void np_footer_host(LauncherModel *) {}

void np_footer_network(LauncherModel *) {}

void np_footer_automatch(LauncherModel *) {}

void np_footer_automatch_tooltip(LauncherModel *) {}

// Standing in until the session logic lands: no launch record is read.
void np_try_launch(LauncherModel *) {}

int np_game_max_players(const LauncherModel *model, bool lan) {
    return launcher_model_netplay_room_max_players(model, lan ? 1 : 0);
}
