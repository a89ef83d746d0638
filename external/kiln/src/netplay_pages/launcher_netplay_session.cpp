// The netplay session logic: the pieces between the host's netplay module
// and the online screens (see launcher_netplay_session.h).
//
// The module is built apart from the launcher, so nothing it hands back is
// trusted: every record it fills is terminated field by field here before
// any text in it is read, every count is capped, and its texts are only
// ever arguments of a "%s", never a format.
#include "launcher_netplay_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_text.h"
#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay.h"
#include "launcher_udp.h"
#include "launcher_ui.h"
#include "runtime/amiga_file.h"

// The folder part must match what np_ensure_netplay_dir creates, or the save has nowhere to go.
// The file name really contains a space.
const char kNpNetworkSettingsPath[] = "saves/netplay/network settings";

// The position in this table is the reason number: np_send_report indexes it with report_reason
// after forcing that into 0..6. Adding or removing a row means changing that bound too. Row 0
// doubles as the choice for an out-of-range number, and the first string of a row is the one sent
// to the module.
const NpReportReason kReasons[7] = {
    {"harassment", "Harassment"},
    {"hate_speech", "Hate speech"},
    {"threats", "Threats"},
    {"sexual_content", "Sexual content"},
    {"spam", "Spam"},
    {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};

namespace {

// The last block list handed to the module and whether it went out during
// the current connection. Held whole: a list that does not fit a fixed
// buffer must not be pushed cut.
struct BlockPushState {
    // The text as it was last pushed. A fresh list is compared with it to skip repeated pushes,
    // and the module is handed a pointer into this string, so the pointed-to text changes at the
    // next push or reset.
    std::string last;
    // True only after a push on the present connection. np_push_blocks clears it when it finds the
    // module offline, so a reconnect sends the list again even if it has not changed.
    bool was_connected = false;
};
// One state for the whole process, shared by np_push_blocks and np_push_blocks_reset. No lock
// guards it, so both belong on the same thread.
BlockPushState g_block_push;

// The signed-in account name, copied out of the module for
// np_effective_name's answer.
char g_account_name[64];

// N is deduced from the array itself, so passing a pointer fails to compile instead of ending the
// text at a wrong place. A field of 64 bytes filled to the brim loses its last byte and reads as
// 63 characters.
template <size_t N>
void terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// fetch picks one of these overloads by record type. When a record gains a text field, it needs a
// line in its overload, otherwise that text can be read past its end if the module leaves it
// unterminated.
void terminate_record(RecompLauncherCNetplayLobby &r) {
    terminate(r.id);
    terminate(r.name);
    terminate(r.country);
}
void terminate_record(RecompLauncherCNetplayMember &r) {
    terminate(r.name);
    terminate(r.account_id);
    terminate(r.country);
    terminate(r.missing_list);
}
void terminate_record(RecompLauncherCNetplayLocalAddress &r) {
    terminate(r.address);
    terminate(r.label);
}
void terminate_record(RecompLauncherCNetplayOnlinePlayer &r) {
    terminate(r.name);
    terminate(r.account_id);
    terminate(r.country);
    terminate(r.lobby_name);
}
void terminate_record(RecompLauncherCNetplayChatLine &r) {
    terminate(r.sender);
    terminate(r.message_id);
    terminate(r.sender_account_id);
    terminate(r.text);
}
void terminate_record(RecompLauncherCNetplayQueue &r) {
    terminate(r.id);
    terminate(r.label);
    terminate(r.description);
    terminate(r.release);
}
void terminate_record(RecompLauncherCNetplayMatchOffer &r) {
    terminate(r.opponent_name);
    terminate(r.opponent_handle);
    terminate(r.opponent_country);
    terminate(r.queue_label);
}
void terminate_record(RecompLauncherCNetplayNeededFile &r) {
    terminate(r.package_id);
    terminate(r.package_text);
    terminate(r.feature_ids);
}

// The shared path of the np_fetch_ functions that take an index: clear the record, call the
// module, bound the texts. A missing module, a missing entry or a negative index gives false with
// an all-zero record. There is no upper limit on index here; the module has to answer 0 for one
// past its list.
template <typename Record>
bool fetch(const RecompLauncherCNetplayCallbacks *cb, int (*entry)(void *, int, Record *),
           int index, Record *out) {
    if (!out) return false;
    // Cleared before the checks, so that a field the module does not fill reads as zero or empty
    // text and not as leftovers from the caller's stack.
    memset(static_cast<void *>(out), 0, sizeof *out);
    if (!cb || !entry || index < 0) return false;
    const bool ok = entry(cb->context, index, out) != 0;
    // Done even when the entry answered 0, because it may have written part of the record before
    // giving up.
    terminate_record(*out);
    return ok;
}

// Brings the module's count into 0..kNpMaxListed, so a loop over it is bounded whatever the module
// says: -1 becomes 0, and a missing entry counts as an empty list.
int capped(const RecompLauncherCNetplayCallbacks *cb, int (*entry)(void *)) {
    if (!cb || !entry) return 0;
    int n = entry(cb->context);
    return n < 0 ? 0 : (n > kNpMaxListed ? kNpMaxListed : n);
}

// An optional yes/no entry: a missing one reads the same as "no". Where the difference matters,
// test the pointer first, as np_lobby_seated does with in_lobby.
bool flag(const RecompLauncherCNetplayCallbacks *cb, int (*entry)(void *)) {
    return cb && entry && entry(cb->context) != 0;
}

void set_status(LauncherModel *m, const char *text) {
    copy_str(m->netplay_status, sizeof m->netplay_status, text);
}

// The prefix marks an id that carries an address instead of a server lobby: np_join_direct builds
// "lan:host:7777" and note_joined skips the same 4 characters to get "host:7777". Prefix, length
// and skip must change together.
bool has_lan_prefix(const char *id) {
    return id && strncmp(id, "lan:", 4) == 0;
}

// Treats null and empty text alike. The result is one of the two arguments, not a copy, so it
// lives only as long as they do.
const char *or_default(const char *text, const char *fallback) {
    return text && text[0] ? text : fallback;
}

// The host's own text for a failed game-file check, else fallback.
const char *disc_hint(const LauncherModel *m, const char *fallback) {
    return or_default(m->host.netplay_disc_hint, fallback);
}

} // namespace

// ---- Module access -------------------------------------------------------

bool np_fetch_lobby(const RecompLauncherCNetplayCallbacks *cb, int index,
                    RecompLauncherCNetplayLobby *out) {
    // The null test has to stand here and not only inside fetch, because the argument cb->lobby_at
    // is read before fetch gets to run. The wrappers below do it for the same reason.
    return fetch(cb, cb ? cb->lobby_at : nullptr, index, out);
}
bool np_fetch_member(const RecompLauncherCNetplayCallbacks *cb, int index,
                     RecompLauncherCNetplayMember *out) {
    return fetch(cb, cb ? cb->member_at : nullptr, index, out);
}
bool np_fetch_local_address(const RecompLauncherCNetplayCallbacks *cb, int index,
                            RecompLauncherCNetplayLocalAddress *out) {
    return fetch(cb, cb ? cb->local_address_at : nullptr, index, out);
}
bool np_fetch_online_player(const RecompLauncherCNetplayCallbacks *cb, int index,
                            RecompLauncherCNetplayOnlinePlayer *out) {
    return fetch(cb, cb ? cb->player_online_at : nullptr, index, out);
}
bool np_fetch_lobby_chat(const RecompLauncherCNetplayCallbacks *cb, int index,
                         RecompLauncherCNetplayChatLine *out) {
    return fetch(cb, cb ? cb->lobby_chat_at : nullptr, index, out);
}
bool np_fetch_server_chat(const RecompLauncherCNetplayCallbacks *cb, int index,
                          RecompLauncherCNetplayChatLine *out) {
    return fetch(cb, cb ? cb->server_chat_at : nullptr, index, out);
}
bool np_fetch_queue(const RecompLauncherCNetplayCallbacks *cb, int index,
                    RecompLauncherCNetplayQueue *out) {
    return fetch(cb, cb ? cb->queue_at : nullptr, index, out);
}
bool np_fetch_needed_file(const RecompLauncherCNetplayCallbacks *cb, int index,
                          RecompLauncherCNetplayNeededFile *out) {
    return fetch(cb, cb ? cb->needed_file_at : nullptr, index, out);
}
// The match_offer entry takes no index and so does not fit fetch; this repeats the same order of
// clearing, asking and terminating. Keep the two alike.
bool np_fetch_match_offer(const RecompLauncherCNetplayCallbacks *cb,
                          RecompLauncherCNetplayMatchOffer *out) {
    if (!out) return false;
    memset(static_cast<void *>(out), 0, sizeof *out);
    if (!cb || !cb->match_offer) return false;
    const bool ok = cb->match_offer(cb->context, out) != 0;
    terminate_record(*out);
    return ok;
}

// A count is only good for bounding a loop. Each np_fetch_ call asks the module afresh and can
// fail for an index below the count, so test every fetch, as np_guess_local_seat does.
int np_lobby_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->lobby_count : nullptr);
}
int np_member_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->member_count : nullptr);
}
int np_players_online_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->players_online_count : nullptr);
}
int np_lobby_chat_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->lobby_chat_count : nullptr);
}
int np_server_chat_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->server_chat_count : nullptr);
}
int np_queue_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->queue_count : nullptr);
}
int np_needed_file_count(const RecompLauncherCNetplayCallbacks *cb) {
    return capped(cb, cb ? cb->needed_file_count : nullptr);
}

void np_copy_module_text(char *out, size_t size, const char *text) {
    copy_str(out, size, text);
}

// ---- Finding the module, names -------------------------------------------

const RecompLauncherCNetplayCallbacks *np_cb(const LauncherModel *model) {
    // Null stands for a missing model, for netplay switched off and for a host without a module,
    // so callers need a single test. A non-null answer also proves that model is non-null, which
    // is why they go on to use model unchecked.
    return model && model->netplay_on ? model->host.netplay : nullptr;
}

// The module's own answer wins when it has an in_lobby entry, even against lan_lobby. Without that
// entry the flag left by note_joined or np_host_create decides.
bool np_lobby_seated(const LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return false;
    if (cb->in_lobby) return cb->in_lobby(cb->context) != 0;
    return model->lan_lobby;
}

// Prefers the account name and falls back to the name in the settings, also when the account name
// is empty. The pointer leads either into the model or into g_account_name, which the next call
// overwrites, so copy the text before keeping it.
const char *np_effective_name(const LauncherModel *model) {
    if (!model) return "";
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    // Only account state 2 counts as signed in; in any other state the module's account name is
    // not asked for.
    if (cb && cb->account_state && cb->account_name && cb->account_state(cb->context) == 2) {
        copy_str(g_account_name, sizeof g_account_name, cb->account_name(cb->context));
        if (g_account_name[0]) return g_account_name;
    }
    return model->settings.player_name;
}

// Clears the modal's message, so a caller with something to say must set it after this call.
// apply_error opens the modal itself and so keeps its refusal text.
void np_open_name_modal(LauncherModel *model) {
    if (!model) return;
    copy_str(model->name_edit, sizeof model->name_edit, np_effective_name(model));
    model->name_modal_message[0] = '\0';
    model->name_modal_open = true;
}

bool np_lobby_mods_summary(const LauncherModel *, char *, size_t) {
    return false;
}

// Tries the launch record first, then looks for the player's name among the members. The result is
// 0..7, and 0 means both the first seat and "not found", so it is no proof that the player is
// seated.
int np_guess_local_seat(const LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->context) return 0;
    if (cb->launch_record) {
        RecompLauncherCNetplayLaunch record;
        memset(&record, 0, sizeof record);
        // Only a player seat is taken: the player rows index by it.
        if (cb->launch_record(cb->context, &record) != 0 && record.valid &&
            record.local_seat >= 0 && record.local_seat <= 7)
            return record.local_seat;
    }
    // The name in the settings is used first and the module's identity only when that is empty.
    // The match is exact and the first member wins, so of two members with the same name the
    // earlier one is taken.
    char name[64];
    copy_str(name, sizeof name, model->settings.player_name);
    if (!name[0] && cb->local_identity)
        copy_str(name, sizeof name, cb->local_identity(cb->context));
    if (!name[0] || !cb->member_at) return 0;
    const int n = np_member_count(cb);
    for (int i = 0; i < n; ++i) {
        RecompLauncherCNetplayMember member;
        if (!np_fetch_member(cb, i, &member)) continue;
        if (!member.name[0] || strcmp(member.name, name) != 0) continue;
        // A member without a slot is placed by list position: slot -1 at index 2 gives seat 2,
        // while slot 5 stays 5. Slot 9 ends up as 0, which keeps the result inside the player
        // rows.
        const int seat = member.slot < 0 ? i : member.slot;
        return seat <= 7 ? seat : 0;
    }
    return 0;
}

int np_game_max_players(const LauncherModel *model, bool lan) {
    return launcher_model_netplay_room_max_players(model, lan ? 1 : 0);
}

// A module without this entry, or an empty name, counts as "not refused". This is only an early
// check: a refusal can still come later as name_rejected or lobby_name_rejected through
// np_ingest_last_error.
bool np_name_refused(const LauncherModel *model, const char *name) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->name_refused || !name || !name[0]) return false;
    return cb->name_refused(cb->context, name) != 0;
}

// Stores the clamped number as well as returning it, so the form and the create_lobby call agree.
// With a game limit of 4, a request for 6 becomes 4 and 0 becomes 2; with a limit of 10, a request
// for 12 becomes 8.
int np_clamp_host_max_players(LauncherModel *model) {
    if (!model) return 2;
    int limit = np_game_max_players(model, model->host_as_lan);
    if (limit > 8) limit = 8;
    int n = model->host_max_players < 2 ? 2 : model->host_max_players;
    if (n > limit) n = limit;
    model->host_max_players = n;
    return n;
}

// ---- Network settings file -----------------------------------------------

void np_ensure_netplay_dir() {
    // The parent comes first, since the second folder lies inside it. The results are not checked:
    // a folder that could not be made shows up as a failed write in np_save_network_settings.
    lp_mkdir("saves");
    lp_mkdir("saves/netplay");
}

// Values found in the file replace those in the model; a missing file or key leaves the model as
// it was, and the last of several equal keys wins. Call it once the module is in place, because
// the lobby URL is passed on at the end only if np_cb finds one.
void np_load_network_settings(LauncherModel *model) {
    if (!model) return;
    IniLines lines;
    if (ini_lines_open(&lines, kNpNetworkSettingsPath)) {
        // Only the first 319 bytes of a line count; the rest of a long line
        // is dropped with it, not read as a line of its own.
        char line[320];
        while (ini_lines_next(&lines, line, sizeof line)) {
            // A file saved with CRLF line ends would otherwise leave the carriage return on the
            // value, and a stored address would no longer equal the one the module lists.
            if (char *cr = strchr(line, '\r')) *cr = '\0';
            // Splits at the first '=', so the value may contain more of them: "lobby_url=x?a=b"
            // gives the value "x?a=b". Blanks are not trimmed, so "lobby_url =x" matches no key
            // and is ignored.
            char *eq = strchr(line, '=');
            if (!eq) continue;
            *eq = '\0';
            const char *key = line;
            const char *value = eq + 1;
            // np_save_network_settings writes a key even when its field is empty. Skipping such a
            // line keeps the model's present value instead of blanking it.
            if (!value[0]) continue;
            if (strcmp(key, "lobby_url") == 0) {
                copy_str(model->lobby_url, sizeof model->lobby_url, value);
            } else if (strcmp(key, "preferred_ip") == 0) {
                // Fills both fields: preferred_ip is what np_refresh_host_ip looks for among the
                // machine's addresses, and host_ip holds the address in use until that has run.
                copy_str(model->host_ip, sizeof model->host_ip, value);
                copy_str(model->preferred_ip, sizeof model->preferred_ip, value);
            } else if (strcmp(key, "preferred_port") == 0) {
                copy_str(model->preferred_port, sizeof model->preferred_port, value);
            }
        }
        ini_lines_close(&lines);
    }
    // Runs even if no file was opened, so a URL the model already held reaches the module too. An
    // empty one is not sent, which leaves the module with its own.
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (cb && cb->set_lobby_url && model->lobby_url[0])
        cb->set_lobby_url(cb->context, model->lobby_url);
}

// A failed write returns false with the reason in the status line; a null model returns false
// silently.
bool np_save_network_settings(LauncherModel *model) {
    if (!model) return false;
    np_ensure_netplay_dir();
    // The keys are the ones np_load_network_settings compares letter by letter, one to a line, so
    // a rename has to be made in both functions.
    std::string text = "lobby_url=";
    text += model->lobby_url;
    text += "\npreferred_ip=";
    // Until an address has been preferred, the one in use is written, so that the next start looks
    // for it again.
    text += model->preferred_ip[0] ? model->preferred_ip : model->host_ip;
    text += "\npreferred_port=";
    text += model->preferred_port;
    text += '\n';
    // Written beside and renamed over: a failed save keeps the old file.
    if (ini_write_whole(kNpNetworkSettingsPath, text.data(), text.size())) return true;
    copy_str(model->netplay_status, sizeof model->netplay_status, kNpSettingsNotSaved);
    return false;
}

// ---- Local addresses -----------------------------------------------------

void np_pin_host_ice_relay(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    if (cb->pin_host_relay) cb->pin_host_relay(cb->context, 1);
    if (cb->pin_relay) cb->pin_relay(cb->context, 1);
}

// Rebuilds the address list from the module, then picks the address to host on: the preferred one
// if it is still present, else the first. Returns the number of addresses. With none, host_ip
// reads "Unavailable" and preferred_ip is kept; without a module nothing is touched.
int np_refresh_host_ip(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return 0;
    model->local_address_count = 0;
    memset(model->local_addresses, 0, sizeof model->local_addresses);
    if (cb->local_address_at) {
        // At most 8 indexes are asked, so at most 8 entries are stored, and local_addresses must
        // hold that many. A failed fetch ends the list, whereas an entry with an empty address is
        // merely skipped and the next one tried.
        for (int i = 0; i < 8; ++i) {
            RecompLauncherCNetplayLocalAddress entry;
            if (!np_fetch_local_address(cb, i, &entry)) break;
            if (!entry.address[0]) continue;
            // The same address may be listed twice. Only the first is kept, so its label is the
            // one that stays.
            bool seen = false;
            for (int k = 0; k < model->local_address_count; ++k)
                if (strcmp(model->local_addresses[k].address, entry.address) == 0) seen = true;
            if (!seen) model->local_addresses[model->local_address_count++] = entry;
        }
    }
    if (model->local_address_count == 0 && cb->fallback_address) {
        RecompLauncherCNetplayLocalAddress entry;
        memset(&entry, 0, sizeof entry);
        if (cb->fallback_address(cb->context, entry.address, int(sizeof entry.address)) != 0) {
            // This record did not come through fetch, so its text has to be bounded here before it
            // is read. The label needs nothing: it is still zero from the memset.
            terminate(entry.address);
            if (entry.address[0]) {
                copy_str(entry.label, sizeof entry.label, "Local network");
                model->local_addresses[model->local_address_count++] = entry;
            }
        }
    }
    if (model->local_address_count == 0) {
        copy_str(model->host_ip, sizeof model->host_ip, "Unavailable");
        return 0;
    }
    // Without a preference the address used so far is looked for, so a refresh does not switch the
    // host to another one. If the wanted address is gone, the first entry is taken and becomes the
    // new preference below.
    const char *wanted = model->preferred_ip[0] ? model->preferred_ip : model->host_ip;
    const RecompLauncherCNetplayLocalAddress *chosen = &model->local_addresses[0];
    for (int k = 0; k < model->local_address_count; ++k)
        if (strcmp(model->local_addresses[k].address, wanted) == 0) {
            chosen = &model->local_addresses[k];
            break;
        }
    char address[64];
    copy_str(address, sizeof address, chosen->address);
    copy_str(model->host_ip, sizeof model->host_ip, address);
    copy_str(model->preferred_ip, sizeof model->preferred_ip, address);
    return model->local_address_count;
}

// Gives "label (address)", or the bare address when there is no label. A null entry gives empty
// text, and a result longer than size is cut but still terminated.
void np_format_local_address(const RecompLauncherCNetplayLocalAddress *entry, char *out,
                             size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!entry) return;
    // The entry may come straight from the module: read no further than
    // its fields.
    char address[64], label[64];
    // The limit of 63 leaves room for the terminator in the 64-byte copies, and strnlen stops
    // there even if the field holds no zero byte.
    const size_t na = strnlen(entry->address, sizeof address - 1);
    const size_t nl = strnlen(entry->label, sizeof label - 1);
    memcpy(address, entry->address, na);
    address[na] = '\0';
    memcpy(label, entry->label, nl);
    label[nl] = '\0';
    if (label[0])
        snprintf(out, size, "%s (%s)", label, address);
    else
        snprintf(out, size, "%s", address);
}

// Accepts decimal digits only, with a value of 1..65535. A sign, a blank or a trailing letter
// refuses the whole text; leading zeros pass, so "07777" is valid.
bool np_valid_port(const char *text) {
    if (!text || !text[0]) return false;
    long value = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        // Checked after each digit, so value is below 65536 before the next multiplication and a
        // long run of digits cannot overflow it. For "65536" the value goes from 6553 to 65536 and
        // is refused; "0" gets through the loop and fails at the final test.
        if (value >= 65536) return false;
    }
    return value >= 1;
}

// ---- Lobby list and joins ------------------------------------------------

void np_connect_and_list(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    // Sent before connect, so that a connection started below already has the name to use. An
    // empty name is not sent.
    if (cb->set_player_name && model->settings.player_name[0])
        cb->set_player_name(cb->context, model->settings.player_name);
    // Both flags are read before connect is called. An attempt already under way is not started
    // again, and the status test at the end goes by the state on entry, so the first call already
    // shows the connecting message.
    const bool connected = flag(cb, cb->is_connected);
    const bool connecting = flag(cb, cb->is_connecting);
    if (cb->connect && !connected && !connecting) cb->connect(cb->context);
    if (cb->refresh_lobbies) cb->refresh_lobbies(cb->context);
    model->lobby_list_requested = true;
    if (!connected) set_status(model, "Connecting to lobby server\xE2\x80\xA6");
}

void np_refresh_lobby_list(LauncherModel *model) {
    if (!model) return;
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    // Mode 1 is the LAN list, the same test np_footer_host uses for host_as_lan. It only asks for
    // the list and starts no server connection; any other mode goes through np_connect_and_list,
    // which connects when needed.
    if (model->netplay_mode == 1) {
        if (cb && cb->set_list_mode) cb->set_list_mode(cb->context, 1);
        if (cb && cb->refresh_lobbies) cb->refresh_lobbies(cb->context);
        model->lobby_list_requested = true;
        model->netplay_status[0] = '\0';
    } else {
        np_connect_and_list(model);
    }
    // The selection is an index into the list being replaced, and after the refresh the same
    // number could mean another lobby.
    model->lobby_selected = -1;
}

// Finds the local UDP endpoint a guest joins from and writes it to bind. On false the join must
// not go on. A null or empty bind buffer counts as a failure too, and message may be null when the
// caller shows nothing.
bool np_prepare_guest_bind(char *bind, size_t size, char *message, size_t message_size) {
    if (bind && size > 0 && launcher_udp_prepare_guest_bind(bind, size) == 0) return true;
    if (message && message_size > 0)
        copy_str(message, message_size, "No free UDP port near 7778. Try again.");
    return false;
}

// What a successful join remembers of the lobby: its LAN/Direct flag, the
// host's address and the room size.
static void note_joined(LauncherModel *model, const char *id, int max_players, char *address,
                        size_t address_size) {
    const bool lan = has_lan_prefix(id);
    model->lan_lobby = lan;
    // For "lan:host:7777" this stores "host:7777". For a server lobby it stores empty text, which
    // also wipes the address left by an earlier join.
    copy_str(address, address_size, lan ? id + 4 : "");
    // Rooms hold 2..8 players, whatever the module's record says.
    model->room_size =
        max_players >= 2 ? (max_players > 8 ? 8 : max_players) : np_game_max_players(model, lan);
}

// Joins an open lobby at once, but for one with a password only opens the password modal;
// np_join_with_password then finishes the job from the same lobby_selected. Lobby state in the
// model changes only after the module accepted the join.
void np_join_selected(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    if (model->lobby_selected < 0) {
        set_status(model, "Select a lobby from the server list.");
        return;
    }
    RecompLauncherCNetplayLobby entry;
    // The list may have changed since the row was clicked, so the record is fetched again and the
    // join uses the id and room size found now.
    if (!np_fetch_lobby(cb, model->lobby_selected, &entry)) {
        set_status(model, "Selected lobby is no longer available.");
        return;
    }
    if (entry.password_needed) {
        // A password typed for an earlier lobby must not be offered to this one.
        model->password_edit[0] = '\0';
        model->join_lobby_open = true;
        return;
    }
    if (!cb->join_lobby) return;
    char bind[64];
    if (!np_prepare_guest_bind(bind, sizeof bind, model->netplay_status,
                               sizeof model->netplay_status))
        return;
    const int r = cb->join_lobby(cb->context, entry.id, "", bind);
    if (r == 0) {
        note_joined(model, entry.id, entry.max_players, model->lan_lobby_address,
                    sizeof model->lan_lobby_address);
        // The lobby pages show the host's address from the joins' common
        // field: a LAN row joined from the list must fill it too.
        copy_str(model->lobby_host_address, sizeof model->lobby_host_address,
                 model->lan_lobby_address);
    } else if (r == -3) {
        set_status(model, "No LAN/Direct IP lobby at that address. If the host is online, join "
                          "from the server list.");
    } else {
        set_status(model, "Could not join lobby.");
    }
}

// Fetches the lobby again by lobby_selected, so the selection has to stay put while the modal is
// open. False leaves the modal open for another try; once the module has been asked, the status
// line gives the reason.
bool np_join_with_password(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->lobby_at || !cb->join_lobby) return false;
    RecompLauncherCNetplayLobby entry;
    if (!np_fetch_lobby(cb, model->lobby_selected, &entry)) return false;
    char bind[64];
    if (!np_prepare_guest_bind(bind, sizeof bind, model->netplay_status,
                               sizeof model->netplay_status))
        return false;
    const int r = cb->join_lobby(cb->context, entry.id, model->password_edit, bind);
    if (r == -2) {
        set_status(model, "Incorrect password.");
        return false;
    }
    if (r == -3) {
        set_status(model, "No LAN/Direct IP lobby at that address.");
        return false;
    }
    if (r != 0) {
        set_status(model, "Could not join lobby.");
        return false;
    }
    // Writes straight into lobby_host_address, whereas np_join_selected fills lan_lobby_address
    // first and copies it over.
    note_joined(model, entry.id, entry.max_players, model->lobby_host_address,
                sizeof model->lobby_host_address);
    model->join_lobby_open = false;
    model->netplay_status[0] = '\0';
    return true;
}

// Joins by typed address without any lobby record. The address and port are packed into a "lan:"
// id, so the module is called through the same join_lobby entry as for listed lobbies.
bool np_join_direct(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->join_lobby) return false;
    // An empty address or a port outside 1..65535 ends here without a message; the caller gets
    // only false.
    if (!model->direct_ip[0] || !np_valid_port(model->direct_port)) return false;
    char id[96];
    snprintf(id, sizeof id, "lan:%s:%s", or_default(model->direct_ip, "127.0.0.1"),
             or_default(model->direct_port, "7777"));
    char bind[64];
    if (!np_prepare_guest_bind(bind, sizeof bind, model->netplay_status,
                               sizeof model->netplay_status))
        return false;
    const int r = cb->join_lobby(cb->context, id, model->direct_password, bind);
    if (r == -2) {
        set_status(model, "Incorrect password.");
        return false;
    }
    if (r == -3) {
        set_status(model, "No response from that IP:port. Check the host is in the LAN waiting "
                          "room, UDP is forwarded, and the firewall allows the game port.");
        return false;
    }
    if (r != 0) {
        set_status(model, "Could not join (lobby full, already started, or game/version "
                          "mismatch).");
        return false;
    }
    // There is no record to tell the room size. The 0 makes note_joined use the game's own limit
    // for a LAN room.
    note_joined(model, id, 0, model->lobby_host_address, sizeof model->lobby_host_address);
    model->netplay_status[0] = '\0';
    model->join_direct_open = false;
    return true;
}

// ---- Module errors -------------------------------------------------------

namespace {

// The code is compared whole and case counts. The status text is shown as it stands, without any
// formatting.
struct ErrorLine {
    const char *code;
    const char *status;
};
// The codes that only set the status line, after "missing_endpoints" and
// the relay codes.
const ErrorLine kStatusErrors[] = {
    {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready",
     "Lobby server is outdated (ready gate). Retry Play, or redeploy emberyard main."},
    {"connect_timeout_ice",
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan", "LAN connection timed out. Check the address, firewall, and that both "
                            "players are still in the lobby."},
    {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable",
     "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
    {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same supported "
                      ".cue dump."},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods", "Cannot start yet: a player is missing mods this lobby uses. Open Mods to "
                        "see who, or turn the mod off."},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files", "Cannot start yet: a player has not selected the files this lobby's "
                         "mods need (a ROM of another game)."},
    {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install them, "
                  "then join again."},
    {"mod_offer_too_large",
     "Too many mods installed to announce to the lobby. Remove some and try again."},
};

// The order of the tests matters. Refused names come first because they reopen a form, then the
// codes with fixed texts, then the relay codes, then the table. A new code that only needs a
// message belongs in kStatusErrors, but a code the relay lookup knows never gets that far.
// Anything unknown is shown raw.
void apply_error(LauncherModel *m, const RecompLauncherCNetplayCallbacks *cb, const char *code) {
    if (strcmp(code, "name_rejected") == 0) {
        copy_str(m->name_modal_message, sizeof m->name_modal_message,
                 "That name can't be used. Please pick another one.");
        // Emptied so that np_connect_and_list, which sends only a non-empty name, does not send
        // the refused one again.
        m->settings.player_name[0] = '\0';
        m->name_asked_once = true;
        m->name_modal_open = true;
        return;
    }
    if (strcmp(code, "lobby_name_rejected") == 0) {
        copy_str(m->lobby_name_error, sizeof m->lobby_name_error,
                 "That lobby name can't be used. Please rename the lobby.");
        // np_host_create closes the form as soon as the module accepts the request, so a refusal
        // that comes later has to open it again for the error to be seen.
        m->host_lobby_open = true;
        return;
    }
    if (strcmp(code, "password_invalid") == 0) {
        set_status(m, "That password can't be used. Use a shorter one without control "
                      "characters.");
        return;
    }
    if (strcmp(code, "need_players") == 0) {
        set_status(m, "Need two players before starting.");
        return;
    }
    if (strcmp(code, "missing_endpoints") == 0) {
        set_status(m, "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry "
                      "Play.");
        return;
    }
    // The wording depends on whether the relay is forced. A null answer means this is not a relay
    // code and the search goes on.
    if (const char *relay = launcher_model_relay_error_text(code, flag(cb, cb->relay_forced))) {
        set_status(m, relay);
        return;
    }
    for (const ErrorLine &line : kStatusErrors)
        if (strcmp(code, line.code) == 0) {
            set_status(m, line.status);
            return;
        }
    // The module may know a better reason for the cooldown. If it has no such entry or gives empty
    // text, the fixed wording is used.
    if (strcmp(code, "cooldown") == 0) {
        char why[160] = {};
        if (cb->matchmaking_error) copy_str(why, sizeof why, cb->matchmaking_error(cb->context));
        snprintf(m->netplay_status, sizeof m->netplay_status, "Matchmaking: %s",
                 why[0] ? why : "Cooldown For Declining");
        return;
    }
    snprintf(m->netplay_status, sizeof m->netplay_status, "Lobby error: %s", code);
}

} // namespace

// Handles at most one error per call: copy the code, act on it, then clear it. An empty code means
// there is nothing to report. The clearing matters because otherwise the next call could find the
// same code and open the same modal again.
void np_ingest_last_error(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb) {
    if (!model || !cb || !cb->last_error) return;
    // Copied at once: the text is the module's and clear_last_error may
    // free it.
    char code[128];
    copy_str(code, sizeof code, cb->last_error(cb->context));
    if (!code[0]) return;
    apply_error(model, cb, code);
    if (cb->clear_last_error) cb->clear_last_error(cb->context);
}

// ---- Launch --------------------------------------------------------------

void np_try_launch(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->launch_record) return;
    RecompLauncherCNetplayLaunch record;
    memset(&record, 0, sizeof record);
    // Both conditions must hold: the entry has to answer nonzero and the record has to be marked
    // valid. Otherwise there is no match to start yet and nothing changes.
    if (cb->launch_record(cb->context, &record) == 0 || !record.valid) return;
    const char *noun = or_default(model->host.media_noun, "ROM");
    if (launcher_model_can_launch(model)) {
        // A refused mod step leaves the record with the module: it is
        // offered again next frame.
        if (!mod_commit_netplay_launch(model)) return;
        // The match goes into the settings before the exit request is set, so the PLAY action
        // finds it there. The acknowledgement comes only after the mod step has succeeded.
        memcpy(&model->settings.netplay_match, &record, sizeof record);
        if (cb->ack_launch) cb->ack_launch(cb->context);
        model->exit_request = LAUNCHER_ACTION_PLAY;
        return;
    }
    fprintf(stderr, "netplay: launch refused: no verified %s selected\n", noun);
    snprintf(model->netplay_status, sizeof model->netplay_status,
             "Cannot start: select your %s first.", noun);
    // Acknowledged although nothing starts. Left with the module, the same record could come back
    // on each call and print the log line again and again.
    if (cb->ack_launch) cb->ack_launch(cb->context);
}

// ---- Connection, blocks, chat --------------------------------------------

bool np_connected(const LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    return flag(cb, cb ? cb->is_connected : nullptr);
}

// Reading needs the count and the line entry, writing needs the send entry. A module with only
// some of them is treated as having no server chat, and so is one that is offline.
bool np_server_chat_available(const RecompLauncherCNetplayCallbacks *cb) {
    return cb && cb->send_server_chat && cb->server_chat_count && cb->server_chat_at &&
           flag(cb, cb->is_connected);
}

// Forgets the last push, so the next np_push_blocks on a live connection sends the list even if it
// is the same as before.
void np_push_blocks_reset() {
    g_block_push.last.clear();
    g_block_push.was_connected = false;
}

void np_push_blocks(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->push_block_list) return;
    // The list is sized from the length the moderation list reports, and
    // asked again when it grew in between: a cut list would quietly unblock
    // the players it left out.
    std::string list;
    // With no buffer the call only reports the length. If need is 10, the loop offers 11 bytes; an
    // answer of 14 means the list grew, so it tries again with 15, and an answer of 10 or less
    // fits.
    size_t need = recomp_moderation_blocked_list(nullptr, 0);
    for (;;) {
        list.assign(need + 1, '\0');
        const size_t got = recomp_moderation_blocked_list(&list[0], list.size());
        if (got <= need) {
            // Cuts off the zero bytes that assign put in as filler. Left in, they would count in
            // the comparison with the last list, and equal texts could look different.
            list.resize(strnlen(list.c_str(), got));
            break;
        }
        need = got;
    }
    if (!flag(cb, cb->is_connected)) {
        g_block_push.was_connected = false;
        return;
    }
    // Skips the push only if this connection has already received exactly this text. Either a
    // changed list or a new connection is enough to send it.
    if (g_block_push.was_connected && list == g_block_push.last) return;
    g_block_push.last = list;
    g_block_push.was_connected = true;
    cb->push_block_list(cb->context, g_block_push.last.c_str());
}

// ---- Automatch -----------------------------------------------------------

int np_automatch_state(const LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    // 0 also stands for a module without automatch. The callers in this file take 1 as waiting in
    // a queue and 2 or 3 as a match offer that needs an answer.
    return cb && cb->automatch_state ? cb->automatch_state(cb->context) : 0;
}

// A null queue_id is sent as empty text, which is also what np_footer_automatch passes when there
// is no choice of queues. Success clears the status line; on failure the module's own reason is
// preferred over the fixed one.
void np_automatch_queue(LauncherModel *model, const char *queue_id) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->join_queue) return;
    if (cb->join_queue(cb->context, queue_id ? queue_id : "") == 0) {
        model->netplay_status[0] = '\0';
        return;
    }
    char why[160] = {};
    if (cb->matchmaking_error) copy_str(why, sizeof why, cb->matchmaking_error(cb->context));
    set_status(model, why[0] ? why : "Could not join the automatch queue.");
}

// Tells a module without the entry apart from a server that does not offer automatch, then goes by
// the queue state. The results are string literals, so they need no copying, and the caller
// translates them with ui_text.
const char *np_automatch_tooltip_text(const LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->automatch_supported) return "This build has no automatch support yet";
    if (cb->automatch_supported(cb->context) == 0)
        return "This lobby server does not offer automatch";
    const int state = np_automatch_state(model);
    if (state == 2 || state == 3) return "Answer the match offer to continue";
    if (state == 1) {
        // A missing entry or a negative count reads as nobody waiting.
        const int waiting = cb->queue_waiting ? cb->queue_waiting(cb->context) : 0;
        return waiting > 0 ? "Others are waiting in this queue - click to leave"
                           : "Nobody else is waiting yet - click to leave";
    }
    return "Queue for a match against anyone else waiting";
}

// ---- Footer actions ------------------------------------------------------

void np_footer_host(LauncherModel *model) {
    if (!model) return;
    // Checked before anything else, so a host without a valid game file opens no form and starts
    // no connection.
    if (!launcher_model_netplay_disc_ok(model)) {
        set_status(model, disc_hint(model, "Mount the supported .cue dump before hosting."));
        return;
    }
    // Copied because np_effective_name may answer with its shared buffer, which another call would
    // overwrite before the lobby name is built below.
    char name[64];
    copy_str(name, sizeof name, np_effective_name(model));
    // Hosting stops here and does not resume by itself once the name is entered; the user has to
    // choose it again.
    if (!name[0]) {
        np_open_name_modal(model);
        return;
    }
    model->host_as_lan = model->netplay_mode == 1;
    // Started now so that the connection can come up while the form is being filled in. A LAN room
    // needs no server.
    if (!model->host_as_lan) np_connect_and_list(model);
    np_refresh_host_ip(model);
    // A lobby name from an earlier visit is kept. Otherwise the player name "Ann" gives "Ann's
    // Lobby".
    if (!model->host_lobby_name[0])
        snprintf(model->host_lobby_name, sizeof model->host_lobby_name, "%s's Lobby", name);
    model->host_password[0] = '\0';
    model->host_lobby_open = true;
}

void np_footer_network(LauncherModel *model) {
    if (!model) return;
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    // The edit field starts from the URL the module is using now, so an edit that was never
    // applied does not reappear.
    copy_str(model->lobby_url, sizeof model->lobby_url,
             cb && cb->current_lobby_url ? cb->current_lobby_url(cb->context) : "");
    model->network_settings_open = true;
}

void np_footer_automatch(LauncherModel *model) {
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb) return;
    if (np_automatch_state(model) == 1) {
        if (cb->leave_queue) cb->leave_queue(cb->context);
        return;
    }
    // With no queue or just one there is nothing to choose, so the empty id is sent straight away.
    // From two queues on, the picker opens instead.
    if (np_queue_count(cb) < 2)
        np_automatch_queue(model, "");
    else
        model->automatch_open = true;
}

void np_footer_automatch_tooltip(LauncherModel *model) {
    compat_tooltip(ui_text(np_automatch_tooltip_text(model)));
}

// ---- Modal actions -------------------------------------------------------

bool np_send_report(LauncherModel *model) {
    if (!model) return false;
    // Keeps the index inside kReasons: 7 or -1 becomes 0. The corrected number is stored, so the
    // form shows the reason that is sent.
    if (model->report_reason < 0 || model->report_reason > 6) model->report_reason = 0;
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->report_message || !model->report_message_id[0]) return false;
    const int r = cb->report_message(cb->context, model->report_message_id, 1,
                                     kReasons[model->report_reason].code, model->report_note);
    // The module's raw answer is kept for the screens. On failure the form stays open with the
    // error and the typed note intact.
    model->report_result = r;
    if (r != 0) {
        copy_str(model->report_error, sizeof model->report_error,
                 "Could not send the report. Are you still connected?");
        return false;
    }
    model->report_error[0] = '\0';
    model->report_open = false;
    set_status(model, "Report sent to the moderation queue.");
    return true;
}

// Runs the local checks first, then settles the port, hands over the play options and asks the
// module for the lobby. The model remembers the room only after the module answered 0. On false
// the form stays open, and the reason is in status or, for a refused name, in lobby_name_error.
bool np_host_create(LauncherModel *model, char *status, size_t status_size) {
    if (!model) return false;
    char scratch[160];
    // Lets the rest of the function write its messages without testing for a caller that does not
    // want them.
    if (!status || status_size == 0) {
        status = scratch;
        status_size = sizeof scratch;
    }
    if (np_name_refused(model, model->host_lobby_name)) {
        copy_str(model->lobby_name_error, sizeof model->lobby_name_error,
                 "That lobby name can't be used. Please rename the lobby.");
        return false;
    }
    if (!launcher_model_netplay_disc_ok(model)) {
        copy_str(status, status_size, disc_hint(model, "Disc TOC not valid for netplay."));
        return false;
    }
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    if (!cb || !cb->create_lobby) return false;
    const bool lan = model->host_as_lan;
    // np_footer_host has usually done this already. Repeating it starts no second attempt while a
    // connection is up or under way, but it restarts one that has dropped.
    if (!lan) np_connect_and_list(model);
    char port_text[16];
    copy_str(port_text, sizeof port_text, or_default(model->host_port, "7777"));
    char endpoint[96];
    snprintf(endpoint, sizeof endpoint, "%s:%s", or_default(model->host_ip, "127.0.0.1"),
             port_text);
    const int p = launcher_endpoint_port(endpoint);
    if (!lan) {
        // An online room may move to another port: if 7777 is taken and 7780 is free, the endpoint
        // is rewritten to end in 7780. A LAN room may not, because its guests type the port
        // themselves, so a busy one is an error there.
        const int free_port = launcher_udp_find_free_port(p, 32);
        if (free_port < 0 || (free_port != p && launcher_endpoint_set_port(
                                                    endpoint, sizeof endpoint, free_port) != 0)) {
            snprintf(status, status_size, "No free UDP port near %s. Try again.", port_text);
            return false;
        }
    } else if (!launcher_udp_port_available(p)) {
        snprintf(status, status_size,
                 "Port %s is already in use. Choose a different port for this LAN lobby.",
                 port_text);
        return false;
    }
    const char *name = or_default(model->host_lobby_name, "Netplay Lobby");
    const int count = np_clamp_host_max_players(model);
    // The options go in before create_lobby, so the lobby is made with them. Each entry is
    // optional, and a module without one keeps its own setting.
    if (cb->set_rollback_enabled) cb->set_rollback_enabled(cb->context, model->rollback ? 1 : 0);
    if (cb->set_prediction_frames) cb->set_prediction_frames(cb->context, model->input_prediction);
    if (cb->set_frame_delay) cb->set_frame_delay(cb->context, model->input_delay);
    const int r = cb->create_lobby(cb->context, name, endpoint, model->host_password,
                                   &model->settings, lan ? 1 : 0, count);
    // The port was free when checked above, but something else can take it before the module uses
    // it, so the same messages are needed again here.
    if (r == -4) {
        if (lan)
            snprintf(status, status_size,
                     "Port %s is already in use. Choose a different port for this LAN lobby.",
                     port_text);
        else
            snprintf(status, status_size, "No free UDP port near %s. Try again.", port_text);
        return false;
    }
    if (r != 0) {
        copy_str(status, status_size, "Could not create lobby.");
        return false;
    }
    // Reads the port back from the endpoint because the search may have changed it. In the example
    // above host_port becomes "7780", and the next lobby starts looking from there.
    const char *colon = strrchr(endpoint, ':');
    copy_str(model->host_port, sizeof model->host_port, colon ? colon + 1 : "");
    copy_str(model->lobby_host_address, sizeof model->lobby_host_address, endpoint);
    copy_str(model->preferred_ip, sizeof model->preferred_ip, model->host_ip);
    // The lobby already exists by now, so a failed save does not undo it and the result is not
    // looked at.
    np_save_network_settings(model);
    model->room_size = count;
    status[0] = '\0';
    // A room meant to be online is still marked as a LAN/Direct one if no server connection is up
    // at this moment.
    model->lan_lobby = lan ? true : !np_connected(model);
    model->host_lobby_open = false;
    return true;
}

// Turns a drag from one seat row to another into a single request. The host moves other people
// directly; anyone moving himself asks for an empty seat or for a swap with whoever sits there.
// Dropping a row on its own slot does nothing.
void np_seat_drop(LauncherModel *model, const RecompLauncherCNetplayCallbacks *cb,
                  const NpSeatDrop &d) {
    if (!model || !cb || d.source_slot == d.target_slot) return;
    const char *prefix = d.prefix ? d.prefix : "";
    const char *source_name = d.source_name ? d.source_name : "";
    const char *target_name = d.target_name ? d.target_name : "";
    // A drop crosses when either row sits in the spectator table (a move
    // inside it counts too). The host moves himself with move_member only
    // across, and only when the module lets the host spectate; inside one
    // table he asks for the seat or the swap like anybody else.
    const bool crosses = d.source_spectator || d.target_spectator;
    const bool host_may_spectate = d.local_is_host && d.source_local && crosses &&
                                   flag(cb, cb->host_may_spectate);
    // A host who drags himself without this permission falls through to the ordinary requests
    // below.
    if (d.local_is_host && cb->move_member && (!d.source_local || host_may_spectate)) {
        // The module is given slots, while the message uses the row within the table, counted from
        // 1: prefix "P" and target_row 2 read as "P3".
        if (cb->move_member(cb->context, d.source_slot, d.target_slot) != 0)
            snprintf(model->netplay_status, sizeof model->netplay_status,
                     "Could not move %s to %s%d.", source_name, prefix, d.target_row + 1);
        return;
    }
    // From here on only the player's own row may move. A guest dragging somebody else ends here
    // without a message.
    if (!d.source_local) return;
    if (crosses) {
        // Two drops would put the host among the spectators: the host dropping himself on a
        // spectator row, and a watching guest dropping himself on the host's seat, since the swap
        // would send the host the other way.
        const bool host_watching =
            (d.local_is_host && d.target_spectator) ||
            (!d.local_is_host && d.target_used && d.target_is_host && d.source_spectator);
        if (host_watching && !flag(cb, cb->host_may_spectate)) {
            set_status(model, "This room cannot run the match with the host in the spectator "
                              "table.");
            return;
        }
    }
    // An empty target needs only the seat request. If the module has no such entry, the drop is
    // ignored without a message.
    if (!d.target_used) {
        if (cb->request_seat && cb->request_seat(cb->context, d.target_slot) != 0)
            snprintf(model->netplay_status, sizeof model->netplay_status,
                     "Could not move to %s%d (seat refused by the host).", prefix,
                     d.target_row + 1);
        return;
    }
    // An answer of 0 means the request went out, not that the seats have changed; the other player
    // still has to be asked.
    if (cb->request_swap) {
        if (cb->request_swap(cb->context, d.target_slot) != 0)
            snprintf(model->netplay_status, sizeof model->netplay_status,
                     "Could not ask %s to swap seats.", target_name);
        return;
    }
    if (crosses)
        snprintf(model->netplay_status, sizeof model->netplay_status, "%s%d is taken.", prefix,
                 d.target_row + 1);
}
