// The netplay session helpers the router and the footer call.
//
// np_cb is whole: the module's table when the host offers online play with
// a module. The others stand in with the answers of a player who is in no
// lobby and no queue, which is every player of a host without a module:
// not seated, no name, no mods summary, automatch idle, and actions that
// do nothing.
#include "launcher_ui_pages.h"

#include <cstring>

#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_session.h"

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

// Standing in: no shortcode is turned into a glyph; the text is copied as
// it is (null reads as "").
const char *emoji_display(const char *text, char *out, size_t size) {
    if (!out || size == 0) return text ? text : "";
    copy_str(out, size, text);
    return out;
}

// Standing in until the session logic lands: no launch record is read.
void np_try_launch(LauncherModel *) {}

int np_game_max_players(const LauncherModel *model, bool lan) {
    return launcher_model_netplay_room_max_players(model, lan ? 1 : 0);
}

// Standing in until the session logic lands with the rest of the record
// copies: the member and needed-file copies the lobby snapshot reads.
namespace {
template <size_t N>
void cut_inside(char (&text)[N]) {
    text[N - 1] = '\0';
}
int listed(int count) {
    return count < 0 ? 0 : count > kNpMaxListed ? kNpMaxListed : count;
}
} // namespace

bool np_fetch_member(const RecompLauncherCNetplayCallbacks *cb, int index,
                     RecompLauncherCNetplayMember *out) {
    memset(out, 0, sizeof *out);
    if (!cb || !cb->member_at || index < 0 || !cb->member_at(cb->context, index, out)) return false;
    cut_inside(out->name);
    cut_inside(out->account_id);
    cut_inside(out->country);
    cut_inside(out->missing_list);
    return true;
}

bool np_fetch_needed_file(const RecompLauncherCNetplayCallbacks *cb, int index,
                          RecompLauncherCNetplayNeededFile *out) {
    memset(out, 0, sizeof *out);
    if (!cb || !cb->needed_file_at || index < 0 || !cb->needed_file_at(cb->context, index, out))
        return false;
    cut_inside(out->package_id);
    cut_inside(out->package_text);
    cut_inside(out->feature_ids);
    return true;
}

int np_member_count(const RecompLauncherCNetplayCallbacks *cb) {
    return cb && cb->member_count ? listed(cb->member_count(cb->context)) : 0;
}

int np_needed_file_count(const RecompLauncherCNetplayCallbacks *cb) {
    return cb && cb->needed_file_count ? listed(cb->needed_file_count(cb->context)) : 0;
}
