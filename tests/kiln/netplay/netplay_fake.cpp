// The tests' netplay module: every entry of the table, answering from the
// fields of its NetplayFake (see netplay_fake.h).
#include "tests/kiln/netplay/netplay_fake.h"

#include <cstddef>
#include <cstring>

namespace {

// Gets the fake back from the opaque pointer that comes with each call. The constructor puts its
// own address in the table's context, so the cast holds only while that value is passed on
// unchanged. No check is made here, and a null or foreign context is undefined behaviour.
NetplayFake &of(void *context) {
    return *static_cast<NetplayFake *>(context);
}

// Null must be caught first, because building a std::string from a null pointer is undefined. The
// marker "<null>" lets a test tell a null argument from an empty one, both in the log and in the
// recorded fields.
std::string text_arg(const char *s) {
    return s ? std::string(s) : std::string("<null>");
}

// Packs several arguments into one log field. The bar goes in only once out already holds text, so
// {"2", "0"} becomes "2|0".
std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string &p : parts) {
        if (!out.empty()) out += '|';
        out += p;
    }
    return out;
}

// About a billion: what a hostile module answers for every count.
constexpr int kHostileCount = 0x40000000;

// A long text full of printf directives, which a launcher that used a
// module's text as a format would trip over.
const char *hostile_text() {
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid and later calls give the same one.
    static std::string text;
    if (text.empty()) {
        // The piece is 15 characters long, so the loop stops after 4667 rounds with 70005
        // characters.
        while (text.size() < 70000)
            text += "%s%n%x%%%99999d";
    }
    return text.c_str();
}

// A record filled to its last byte: no text field holds a terminator and
// every int reads 0x41414141.
template <typename T>
void hostile_fill(T *out) {
    // Overwriting raw bytes is valid only for plain C records, so T must not be a type with
    // constructors or owned memory. sizeof *out is the size of the record, not of the pointer.
    memset(static_cast<void *>(out), 0x41, sizeof *out);
}

// A caller's buffer filled to the size it gave, with no terminator.
void hostile_buffer(char *buffer, int size) {
    // The size is tested before the cast because a negative int would turn into a huge size_t.
    if (buffer && size > 0) memset(buffer, 'A', size_t(size));
}

// Bounded copy that leaves a terminated string whenever it writes at all. Text that doesn't fit is
// cut without notice: "abcdef" into a size of 4 copies "abc" and puts the terminator in buffer[3].
// A size of 1 gives an empty string. The cut counts bytes, so it may fall inside a multi-byte
// character.
void put(char *buffer, int size, const std::string &text) {
    // Must come before size - 1 is converted below: with a size of 0 that would become the largest
    // size_t, and the copy would run past the buffer.
    if (!buffer || size <= 0) return;
    size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Shared body of the indexed entries that fill a record. It returns 1 with *out filled, or 0 with
// *out left alone. An index in gaps is refused although the matching count still includes it: with
// three lobbies and a gap at 1, lobby_count says 3, lobby_at answers 0 and 2, and index 1 fails. A
// null out is accepted, and the return value then still tells whether the index has a record.
template <typename T>
int at(NetplayFake &f, const char *entry, int index, T *out, const std::vector<T> &list,
       const std::set<int> &gaps) {
    f.note(entry, std::to_string(index));
    // Decided before the range check, so in hostile mode even a negative or far too large index is
    // answered with 1.
    if (f.hostile) {
        if (out) hostile_fill(out);
        return 1;
    }
    // The negative test has to come first, since the cast to size_t would otherwise make -1 a huge
    // number. It also keeps the list access below in range.
    if (index < 0 || size_t(index) >= list.size() || gaps.count(index)) return 0;
    if (out) *out = list[size_t(index)];
    return 1;
}

// Counterpart of at(): in hostile mode the count no longer depends on the list, and at() agrees by
// answering for any index, so a caller that trusts the count would loop about a billion times.
int hcount(NetplayFake &f, const char *entry, size_t n) {
    f.note(entry);
    return f.hostile ? kHostileCount : int(n);
}

// Gives exactly 0 or 1. In hostile mode each flag reads as set, whatever the test stored.
int hflag(NetplayFake &f, const char *entry, bool value) {
    f.note(entry);
    return f.hostile ? 1 : (value ? 1 : 0);
}

// For plain numbers rather than list sizes. The stored value is returned as it is, negative ones
// included, except in hostile mode.
int hint(NetplayFake &f, const char *entry, int value) {
    f.note(entry);
    return f.hostile ? kHostileCount : value;
}

// Returns a pointer into the string it was given, so value must refer to a field of the fake and
// not to a temporary. The pointer is good until that field is changed or the fake is destroyed.
const char *htext(NetplayFake &f, const char *entry, const std::string &value) {
    f.note(entry);
    return f.hostile ? hostile_text() : value.c_str();
}

// ---- The entries, in table order ------------------------------------------

const char *e_current_lobby_url(void *c) {
    NetplayFake &f = of(c);
    // Hostile mode wins over the null switch. This path does its own logging because it returns
    // without reaching htext(), which logs for the other path, so each call leaves one line.
    if (f.lobby_url_null && !f.hostile) {
        f.note("current_lobby_url");
        return nullptr;
    }
    return htext(f, "current_lobby_url", f.lobby_url);
}
void e_set_lobby_url(void *c, const char *url) {
    of(c).note("set_lobby_url", text_arg(url));
    // A null URL is logged but keeps the old value, since assigning a null pointer to a
    // std::string is undefined. A new URL is read back by the next current_lobby_url call outside
    // hostile mode.
    if (url) of(c).lobby_url = url;
}
void e_connect(void *c) {
    NetplayFake &f = of(c);
    f.note("connect");
    // With connect_connects off, the call is logged and connected keeps its value, so a test can
    // hold the module unconnected and set the field itself later.
    if (f.connect_connects) f.connected = true;
}
int e_is_connected(void *c) {
    return hflag(of(c), "is_connected", of(c).connected);
}
void e_pump(void *c) {
    of(c).note("pump");
}
void e_set_player_name(void *c, const char *name) {
    of(c).note("set_player_name", text_arg(name));
    // Null is stored here as the text "<null>", whereas set_lobby_url ignores it.
    of(c).player_name = text_arg(name);
}
const char *e_local_identity(void *c) {
    return htext(of(c), "local_identity", of(c).local_identity);
}
void e_refresh_lobbies(void *c) {
    of(c).note("refresh_lobbies");
}
int e_lobby_count(void *c) {
    return hcount(of(c), "lobby_count", of(c).lobbies.size());
}
int e_lobby_at(void *c, int index, RecompLauncherCNetplayLobby *out) {
    NetplayFake &f = of(c);
    return at(f, "lobby_at", index, out, f.lobbies, f.lobby_gaps);
}
int e_fallback_address(void *c, char *buffer, int size) {
    NetplayFake &f = of(c);
    f.note("fallback_address", std::to_string(size));
    // Reports success with the buffer full and no terminator, so a caller that reads it as a
    // string without ending it itself runs past the end.
    if (f.hostile) {
        hostile_buffer(buffer, size);
        return 1;
    }
    // A refusal leaves the caller's buffer untouched.
    if (!f.fallback_answer) return 0;
    put(buffer, size, f.fallback_text);
    return 1;
}
int e_public_address(void *c, char *buffer, int size) {
    NetplayFake &f = of(c);
    f.note("public_address", std::to_string(size));
    if (f.hostile) {
        hostile_buffer(buffer, size);
        return 1;
    }
    if (!f.public_answer) return 0;
    put(buffer, size, f.public_text);
    return 1;
}
int e_create_lobby(void *c, const char *name, const char *bind, const char *password,
                   RecompLauncherCSettings *settings, int lan, int max_players) {
    NetplayFake &f = of(c);
    f.note("create_lobby", join({text_arg(name), text_arg(bind), text_arg(password),
                                 std::to_string(lan), std::to_string(max_players)}));
    f.create_name = text_arg(name);
    f.create_bind = text_arg(bind);
    f.create_password = text_arg(password);
    // Only the pointer is kept, so it may be compared later but read only while the caller's
    // record still lives.
    f.create_settings = settings;
    f.create_lan = lan;
    f.create_max = max_players;
    return f.create_result;
}
// Like create_lobby, it records and answers but leaves in_lobby as it was, whatever join_result
// says.
int e_join_lobby(void *c, const char *id, const char *password, const char *bind) {
    NetplayFake &f = of(c);
    f.note("join_lobby", join({text_arg(id), text_arg(password), text_arg(bind)}));
    f.join_id = text_arg(id);
    f.join_password = text_arg(password);
    f.join_bind = text_arg(bind);
    return f.join_result;
}
void e_leave_lobby(void *c) {
    of(c).note("leave_lobby");
    // Only this flag changes. The member list and the host flag keep their values until the test
    // resets them.
    of(c).in_lobby = false;
}
int e_in_lobby(void *c) {
    return hflag(of(c), "in_lobby", of(c).in_lobby);
}
int e_is_host(void *c) {
    return hflag(of(c), "is_host", of(c).host);
}
int e_member_count(void *c) {
    return hcount(of(c), "member_count", of(c).members.size());
}
int e_member_at(void *c, int index, RecompLauncherCNetplayMember *out) {
    NetplayFake &f = of(c);
    return at(f, "member_at", index, out, f.members, f.member_gaps);
}
// The order of members isn't changed. The move shows up only as a log line, such as "move_member
// 2|0" for from 2 to 0.
int e_move_member(void *c, int from, int to) {
    of(c).note("move_member", join({std::to_string(from), std::to_string(to)}));
    return of(c).move_result;
}
void e_set_start_option(void *c, int flag) {
    of(c).note("set_start_option", std::to_string(flag));
    of(c).start_option = flag;
}
int e_start_match(void *c, RecompLauncherCSettings *settings) {
    of(c).note("start_match");
    // Keeps the caller's pointer and not a copy. The settings are also left out of the log, so
    // this field is the only trace of them.
    of(c).start_settings = settings;
    return of(c).start_result;
}
int e_match_ready(void *c) {
    return hflag(of(c), "match_ready", of(c).match_ready);
}
void e_ack_launch(void *c) {
    of(c).note("ack_launch");
    ++of(c).acks;
}
int e_launch_record(void *c, RecompLauncherCNetplayLaunch *out) {
    NetplayFake &f = of(c);
    f.note("launch_record");
    // Hands over a record with each byte set, so its text fields have no end and its numbers are
    // far out of range. Outside this mode the answer depends on launch_answer alone and not on
    // match_ready.
    if (f.hostile) {
        if (out) hostile_fill(out);
        return 1;
    }
    if (!f.launch_answer) return 0;
    if (out) *out = f.launch;
    return 1;
}
int e_local_address_at(void *c, int index, RecompLauncherCNetplayLocalAddress *out) {
    NetplayFake &f = of(c);
    return at(f, "local_address_at", index, out, f.addresses, f.address_gaps);
}
// Logged only: the member stays in the list, so member_count gives the same number afterwards.
void e_kick_member(void *c, int slot) {
    of(c).note("kick_member", std::to_string(slot));
}
const char *e_last_error(void *c) {
    NetplayFake &f = of(c);
    if (f.last_error_null && !f.hostile) {
        f.note("last_error");
        return nullptr;
    }
    return htext(f, "last_error", f.last_error);
}
void e_clear_last_error(void *c) {
    of(c).note("clear_last_error");
    // Empties the text but not last_error_null, so with that switch on, last_error still returns
    // null after a clear.
    of(c).last_error.clear();
}
int e_frame_delay(void *c) {
    return hint(of(c), "frame_delay", of(c).frame_delay);
}
void e_set_frame_delay(void *c, int frames) {
    of(c).note("set_frame_delay", std::to_string(frames));
    // Stored without any limit, so the next frame_delay call gives back just what the launcher
    // sent, unless hostile mode is on.
    of(c).frame_delay = frames;
}
int e_manual_delay(void *c) {
    return hflag(of(c), "manual_delay", of(c).manual_delay);
}
int e_room_max_players(void *c) {
    return hint(of(c), "room_max_players", of(c).room_max_players);
}
int e_manual_prediction(void *c) {
    return hflag(of(c), "manual_prediction", of(c).manual_prediction);
}
int e_rollback_enabled(void *c) {
    return hflag(of(c), "rollback_enabled", of(c).rollback);
}
void e_set_rollback_enabled(void *c, int on) {
    of(c).note("set_rollback_enabled", std::to_string(on));
    // The log keeps the raw number and the field only its truth: a call with 5 logs
    // "set_rollback_enabled 5" and then reads back as 1. The other on/off setters that compare
    // with 0 work the same way.
    of(c).rollback = on != 0;
}
int e_prediction_frames(void *c) {
    return hint(of(c), "prediction_frames", of(c).prediction);
}
void e_set_prediction_frames(void *c, int frames) {
    of(c).note("set_prediction_frames", std::to_string(frames));
    of(c).prediction = frames;
}
int e_multitap_analog(void *c) {
    return hflag(of(c), "multitap_analog", of(c).multitap);
}
void e_set_multitap_analog(void *c, int on) {
    of(c).note("set_multitap_analog", std::to_string(on));
    of(c).multitap = on != 0;
}
int e_is_connecting(void *c) {
    return hflag(of(c), "is_connecting", of(c).connecting);
}
int e_link_lobbies_supported(void *c) {
    return hflag(of(c), "link_lobbies_supported", of(c).link_supported);
}
int e_lobby_kind(void *c) {
    return hint(of(c), "lobby_kind", of(c).lobby_kind);
}
void e_set_lobby_kind(void *c, int kind) {
    of(c).note("set_lobby_kind", std::to_string(kind));
    of(c).lobby_kind = kind;
}
int e_needed_file_count(void *c) {
    return hcount(of(c), "needed_file_count", of(c).needed_files.size());
}
int e_needed_file_at(void *c, int index, RecompLauncherCNetplayNeededFile *out) {
    NetplayFake &f = of(c);
    // This list has no gaps of its own, so at() gets an empty set. It is static because at() takes
    // a reference and one unchanging set serves all calls.
    static const std::set<int> none;
    return at(f, "needed_file_at", index, out, f.needed_files, none);
}
int e_start_option_source(void *c) {
    return hint(of(c), "start_option_source", of(c).start_option_source);
}
// The answer is prepared by the test, and no member changes seat.
int e_request_seat(void *c, int seat) {
    of(c).note("request_seat", std::to_string(seat));
    return of(c).request_seat_result;
}
int e_request_swap(void *c, int seat) {
    of(c).note("request_swap", std::to_string(seat));
    return of(c).request_swap_result;
}
// Answers with the name in the buffer and the seat through the pointer, either of which may be
// null. The request isn't used up by reading it: repeated calls give the same one as long as
// incoming stays set.
int e_incoming_swap(void *c, char *name, int size, int *seat) {
    NetplayFake &f = of(c);
    f.note("incoming_swap", std::to_string(size));
    if (f.hostile) {
        hostile_buffer(name, size);
        if (seat) *seat = kHostileCount;
        return 1;
    }
    if (!f.incoming) return 0;
    put(name, size, f.incoming_name);
    if (seat) *seat = f.incoming_seat;
    return 1;
}
// Only logs the choice. It clears neither incoming nor swap_state, so a test that wants the
// request gone must reset incoming itself.
void e_answer_swap(void *c, int accept) {
    of(c).note("answer_swap", std::to_string(accept));
}
int e_swap_state(void *c) {
    return hint(of(c), "swap_state", of(c).swap_state);
}
void e_clear_swap_state(void *c) {
    of(c).note("clear_swap_state");
    of(c).swap_state = 0;
}
int e_spectators_allowed(void *c) {
    return hflag(of(c), "spectators_allowed", of(c).spectators_allowed);
}
void e_set_spectators_allowed(void *c, int on) {
    of(c).note("set_spectators_allowed", std::to_string(on));
    of(c).spectators_allowed = on != 0;
}
int e_has_spectator_seats(void *c) {
    return hflag(of(c), "has_spectator_seats", of(c).has_spectator_seats);
}
int e_spectator_seat_count(void *c) {
    return hint(of(c), "spectator_seat_count", of(c).spectator_seat_count);
}
// Does its own hostile check because the argument has to be logged, and hint() logs only the
// entry's name. The argument has no effect on the answer.
int e_spectator_seat_base(void *c, int zero) {
    of(c).note("spectator_seat_base", std::to_string(zero));
    return of(c).hostile ? kHostileCount : of(c).spectator_seat_base;
}
void e_offer_memory_card(void *c, int state, int use) {
    of(c).note("offer_memory_card", join({std::to_string(state), std::to_string(use)}));
}
int e_guest_cards_allowed(void *c) {
    return hflag(of(c), "guest_cards_allowed", of(c).guest_cards_allowed);
}
void e_set_guest_cards_allowed(void *c, int on) {
    of(c).note("set_guest_cards_allowed", std::to_string(on));
    of(c).guest_cards_allowed = on != 0;
}
// The text goes to the log but isn't added to lobby_chat, so a sent line doesn't come back through
// lobby_chat_at unless the test puts it there.
int e_send_lobby_chat(void *c, const char *text) {
    of(c).note("send_lobby_chat", text_arg(text));
    return of(c).send_lobby_chat_result;
}
int e_lobby_chat_count(void *c) {
    return hcount(of(c), "lobby_chat_count", of(c).lobby_chat.size());
}
int e_lobby_chat_at(void *c, int index, RecompLauncherCNetplayChatLine *out) {
    NetplayFake &f = of(c);
    static const std::set<int> none;
    return at(f, "lobby_chat_at", index, out, f.lobby_chat, none);
}
int e_host_may_spectate(void *c) {
    return hflag(of(c), "host_may_spectate", of(c).host_may_spectate);
}
int e_players_online_count(void *c) {
    return hcount(of(c), "players_online_count", of(c).players_online.size());
}
int e_player_online_at(void *c, int index, RecompLauncherCNetplayOnlinePlayer *out) {
    NetplayFake &f = of(c);
    static const std::set<int> none;
    return at(f, "player_online_at", index, out, f.players_online, none);
}
int e_send_server_chat(void *c, const char *text) {
    of(c).note("send_server_chat", text_arg(text));
    return of(c).send_server_chat_result;
}
int e_server_chat_count(void *c) {
    return hcount(of(c), "server_chat_count", of(c).server_chat.size());
}
int e_server_chat_at(void *c, int index, RecompLauncherCNetplayChatLine *out) {
    NetplayFake &f = of(c);
    static const std::set<int> none;
    return at(f, "server_chat_at", index, out, f.server_chat, none);
}
int e_name_refused(void *c, const char *name) {
    NetplayFake &f = of(c);
    f.note("name_refused", text_arg(name));
    if (f.hostile) return 1;
    // The null test comes first so that a null pointer is never looked up in the set. A null name
    // is therefore logged as "<null>" and answered with 0, except in hostile mode, which refuses
    // all names.
    return name && f.refused_names.count(name) ? 1 : 0;
}
int e_signin_offered(void *c) {
    return hflag(of(c), "signin_offered", of(c).signin_offered);
}
// Leaves account_state and signin_text alone. The test moves the sign-in along by changing those
// fields between calls.
int e_begin_signin(void *c) {
    of(c).note("begin_signin");
    return of(c).begin_signin_result;
}
int e_account_state(void *c) {
    return hint(of(c), "account_state", of(c).account_state);
}
const char *e_account_name(void *c) {
    return htext(of(c), "account_name", of(c).account_name);
}
const char *e_account_handle(void *c) {
    return htext(of(c), "account_handle", of(c).account_handle);
}
const char *e_signin_text(void *c) {
    return htext(of(c), "signin_text", of(c).signin_text);
}
void e_sign_out(void *c) {
    of(c).note("sign_out");
    // The account name and handle stay filled in, so their entries still return the old text after
    // signing out.
    of(c).account_state = 0;
}
// Doesn't change account_name or player_name. The requested name is found only in the log.
int e_set_display_name(void *c, const char *name) {
    of(c).note("set_display_name", text_arg(name));
    return of(c).display_name_result;
}
int e_report_message(void *c, const char *id, int one, const char *reason, const char *note) {
    of(c).note("report_message",
               join({text_arg(id), std::to_string(one), text_arg(reason), text_arg(note)}));
    return of(c).report_result;
}
void e_push_block_list(void *c, const char *list) {
    of(c).note("push_block_list", text_arg(list));
    // Keeps each pushed list in order, duplicates included, so a test can compare whole lists
    // without taking log lines apart.
    of(c).pushed_lists.push_back(text_arg(list));
}
void e_set_list_mode(void *c, int mode) {
    of(c).note("set_list_mode", std::to_string(mode));
    of(c).list_mode = mode;
}
int e_automatch_supported(void *c) {
    return hflag(of(c), "automatch_supported", of(c).automatch_supported);
}
int e_queue_count(void *c) {
    return hcount(of(c), "queue_count", of(c).queues.size());
}
int e_queue_at(void *c, int index, RecompLauncherCNetplayQueue *out) {
    NetplayFake &f = of(c);
    static const std::set<int> none;
    return at(f, "queue_at", index, out, f.queues, none);
}
int e_join_queue(void *c, const char *id) {
    of(c).note("join_queue", text_arg(id));
    // Recorded before the result is returned, so the id is kept even when the test has prepared a
    // refusal. The automatch_state field isn't moved by joining.
    of(c).queue_joined = text_arg(id);
    return of(c).join_queue_result;
}
void e_leave_queue(void *c) {
    of(c).note("leave_queue");
    // Only the state goes back to 0, while queue_joined still holds the last id asked for.
    of(c).automatch_state = 0;
}
int e_automatch_state(void *c) {
    return hint(of(c), "automatch_state", of(c).automatch_state);
}
int e_queued_seconds(void *c) {
    return hint(of(c), "queued_seconds", of(c).queued_seconds);
}
int e_queue_waiting(void *c) {
    return hint(of(c), "queue_waiting", of(c).queue_waiting);
}
int e_match_offer(void *c, RecompLauncherCNetplayMatchOffer *out) {
    NetplayFake &f = of(c);
    f.note("match_offer");
    if (f.hostile) {
        if (out) hostile_fill(out);
        return 1;
    }
    if (!f.offer_open) return 0;
    if (out) *out = f.offer;
    return 1;
}
// Leaves offer_open as it is, so match_offer goes on giving the same offer until the test closes
// it.
void e_answer_match_offer(void *c, int accept) {
    of(c).note("answer_match_offer", std::to_string(accept));
}
const char *e_matchmaking_error(void *c) {
    return htext(of(c), "matchmaking_error", of(c).matchmaking_error);
}
int e_connection_type_count(void *c) {
    return hcount(of(c), "connection_type_count", of(c).connection_types.size());
}
// Can't share at() because it returns the text itself and passes the id through a pointer. An
// index out of range gives null and leaves *id untouched. The text belongs to connection_types and
// is lost when that list changes.
const char *e_connection_type_at(void *c, int index, int *id) {
    NetplayFake &f = of(c);
    f.note("connection_type_at", std::to_string(index));
    if (f.hostile) {
        if (id) *id = kHostileCount;
        return hostile_text();
    }
    if (index < 0 || size_t(index) >= f.connection_types.size()) return nullptr;
    if (id) *id = f.connection_types[size_t(index)].second;
    return f.connection_types[size_t(index)].first.c_str();
}
int e_connection_type(void *c) {
    return hint(of(c), "connection_type", of(c).connection_type);
}
void e_set_connection_type(void *c, int id) {
    of(c).note("set_connection_type", std::to_string(id));
    of(c).connection_type = id;
}
int e_max_players(void *c, int lan) {
    NetplayFake &f = of(c);
    f.note("max_players", std::to_string(lan));
    if (f.hostile) return kHostileCount;
    // Any lan value other than 0 picks the LAN limit, so a test can give the two kinds different
    // limits and see which one was asked for.
    return lan ? f.max_players_lan : f.max_players_online;
}
int e_set_room_max_players(void *c, int players) {
    NetplayFake &f = of(c);
    f.note("set_room_max_players", std::to_string(players));
    // The request is kept apart from room_max_players, so that entry goes on giving its old value.
    // The caller gets room_hint back, which need not equal the number asked for.
    f.room_players_set = players;
    return f.hostile ? kHostileCount : f.room_hint;
}
int e_apply_launch_record(void *c, const char *record, char *error, int size) {
    NetplayFake &f = of(c);
    f.note("apply_launch_record", join({text_arg(record), std::to_string(size)}));
    f.apply_text = text_arg(record);
    if (f.hostile) {
        hostile_buffer(error, size);
        return 1;
    }
    // The error text is written only for a result other than 0. With 0 the buffer keeps whatever
    // the caller had in it.
    if (f.apply_result) put(error, size, f.apply_error);
    return f.apply_result;
}
void e_pin_relay(void *c, int one) {
    of(c).note("pin_relay", std::to_string(one));
}
int e_relay_text(void *c, char *buffer, int size) {
    NetplayFake &f = of(c);
    f.note("relay_text", std::to_string(size));
    if (f.hostile) {
        hostile_buffer(buffer, size);
        return 1;
    }
    if (!f.relay_answer) return 0;
    put(buffer, size, f.relay_status);
    return 1;
}
void e_set_launch_ready(void *c, int ready) {
    of(c).note("set_launch_ready", std::to_string(ready));
    of(c).launch_ready = ready;
}
int e_relay_forced(void *c) {
    return hflag(of(c), "relay_forced", of(c).relay_forced);
}
void e_pin_host_relay(void *c, int one) {
    of(c).note("pin_host_relay", std::to_string(one));
}

// Entry names and their places in the table, for drop().
struct EntryName {
    const char *name;
    // Byte distance from the start of the callback table, which lets drop() reach a member by its
    // name at run time.
    size_t offset;
};
// Makes the string and the offset from one token, so they can't disagree, and a name that isn't a
// member of the table fails to compile.
#define NP_ENTRY(n)                                                                                \
    { #n, offsetof(RecompLauncherCNetplayCallbacks, n) }
// A new entry must be added here as well as in the constructor. If it is missing here, drop()
// returns false for it and drop_all() leaves it in place.
const EntryName kEntries[] = {
    NP_ENTRY(current_lobby_url),
    NP_ENTRY(set_lobby_url),
    NP_ENTRY(connect),
    NP_ENTRY(is_connected),
    NP_ENTRY(pump),
    NP_ENTRY(set_player_name),
    NP_ENTRY(local_identity),
    NP_ENTRY(refresh_lobbies),
    NP_ENTRY(lobby_count),
    NP_ENTRY(lobby_at),
    NP_ENTRY(fallback_address),
    NP_ENTRY(public_address),
    NP_ENTRY(create_lobby),
    NP_ENTRY(join_lobby),
    NP_ENTRY(leave_lobby),
    NP_ENTRY(in_lobby),
    NP_ENTRY(is_host),
    NP_ENTRY(member_count),
    NP_ENTRY(member_at),
    NP_ENTRY(move_member),
    NP_ENTRY(set_start_option),
    NP_ENTRY(start_match),
    NP_ENTRY(match_ready),
    NP_ENTRY(ack_launch),
    NP_ENTRY(launch_record),
    NP_ENTRY(local_address_at),
    NP_ENTRY(kick_member),
    NP_ENTRY(last_error),
    NP_ENTRY(clear_last_error),
    NP_ENTRY(frame_delay),
    NP_ENTRY(set_frame_delay),
    NP_ENTRY(manual_delay),
    NP_ENTRY(room_max_players),
    NP_ENTRY(manual_prediction),
    NP_ENTRY(rollback_enabled),
    NP_ENTRY(set_rollback_enabled),
    NP_ENTRY(prediction_frames),
    NP_ENTRY(set_prediction_frames),
    NP_ENTRY(multitap_analog),
    NP_ENTRY(set_multitap_analog),
    NP_ENTRY(is_connecting),
    NP_ENTRY(link_lobbies_supported),
    NP_ENTRY(lobby_kind),
    NP_ENTRY(set_lobby_kind),
    NP_ENTRY(needed_file_count),
    NP_ENTRY(needed_file_at),
    NP_ENTRY(start_option_source),
    NP_ENTRY(request_seat),
    NP_ENTRY(request_swap),
    NP_ENTRY(incoming_swap),
    NP_ENTRY(answer_swap),
    NP_ENTRY(swap_state),
    NP_ENTRY(clear_swap_state),
    NP_ENTRY(spectators_allowed),
    NP_ENTRY(set_spectators_allowed),
    NP_ENTRY(has_spectator_seats),
    NP_ENTRY(spectator_seat_count),
    NP_ENTRY(spectator_seat_base),
    NP_ENTRY(offer_memory_card),
    NP_ENTRY(guest_cards_allowed),
    NP_ENTRY(set_guest_cards_allowed),
    NP_ENTRY(send_lobby_chat),
    NP_ENTRY(lobby_chat_count),
    NP_ENTRY(lobby_chat_at),
    NP_ENTRY(host_may_spectate),
    NP_ENTRY(players_online_count),
    NP_ENTRY(player_online_at),
    NP_ENTRY(send_server_chat),
    NP_ENTRY(server_chat_count),
    NP_ENTRY(server_chat_at),
    NP_ENTRY(name_refused),
    NP_ENTRY(signin_offered),
    NP_ENTRY(begin_signin),
    NP_ENTRY(account_state),
    NP_ENTRY(account_name),
    NP_ENTRY(account_handle),
    NP_ENTRY(signin_text),
    NP_ENTRY(sign_out),
    NP_ENTRY(set_display_name),
    NP_ENTRY(report_message),
    NP_ENTRY(push_block_list),
    NP_ENTRY(set_list_mode),
    NP_ENTRY(automatch_supported),
    NP_ENTRY(queue_count),
    NP_ENTRY(queue_at),
    NP_ENTRY(join_queue),
    NP_ENTRY(leave_queue),
    NP_ENTRY(automatch_state),
    NP_ENTRY(queued_seconds),
    NP_ENTRY(queue_waiting),
    NP_ENTRY(match_offer),
    NP_ENTRY(answer_match_offer),
    NP_ENTRY(matchmaking_error),
    NP_ENTRY(connection_type_count),
    NP_ENTRY(connection_type_at),
    NP_ENTRY(connection_type),
    NP_ENTRY(set_connection_type),
    NP_ENTRY(max_players),
    NP_ENTRY(set_room_max_players),
    NP_ENTRY(apply_launch_record),
    NP_ENTRY(pin_relay),
    NP_ENTRY(relay_text),
    NP_ENTRY(set_launch_ready),
    NP_ENTRY(relay_forced),
    NP_ENTRY(pin_host_relay),
};
#undef NP_ENTRY

} // namespace

// Fills full_, the complete copy that is left unchanged afterwards, then copies it to table, the
// one that drop() and drop_all() cut down. restore() depends on full_ staying whole.
NetplayFake::NetplayFake() {
    RecompLauncherCNetplayCallbacks &t = full_;
    // This is the pointer that of() casts back. It is the address of this very object, so the fake
    // must outlive any use of the table.
    t.context = this;
// NP_SET(pump) becomes t.pump = e_pump, so each handler must be named after its member, and one
// with the wrong signature doesn't compile.
#define NP_SET(n) t.n = e_##n
    NP_SET(current_lobby_url);
    NP_SET(set_lobby_url);
    NP_SET(connect);
    NP_SET(is_connected);
    NP_SET(pump);
    NP_SET(set_player_name);
    NP_SET(local_identity);
    NP_SET(refresh_lobbies);
    NP_SET(lobby_count);
    NP_SET(lobby_at);
    NP_SET(fallback_address);
    NP_SET(public_address);
    NP_SET(create_lobby);
    NP_SET(join_lobby);
    NP_SET(leave_lobby);
    NP_SET(in_lobby);
    NP_SET(is_host);
    NP_SET(member_count);
    NP_SET(member_at);
    NP_SET(move_member);
    NP_SET(set_start_option);
    NP_SET(start_match);
    NP_SET(match_ready);
    NP_SET(ack_launch);
    NP_SET(launch_record);
    NP_SET(local_address_at);
    NP_SET(kick_member);
    NP_SET(last_error);
    NP_SET(clear_last_error);
    NP_SET(frame_delay);
    NP_SET(set_frame_delay);
    NP_SET(manual_delay);
    NP_SET(room_max_players);
    NP_SET(manual_prediction);
    NP_SET(rollback_enabled);
    NP_SET(set_rollback_enabled);
    NP_SET(prediction_frames);
    NP_SET(set_prediction_frames);
    NP_SET(multitap_analog);
    NP_SET(set_multitap_analog);
    NP_SET(is_connecting);
    NP_SET(link_lobbies_supported);
    NP_SET(lobby_kind);
    NP_SET(set_lobby_kind);
    NP_SET(needed_file_count);
    NP_SET(needed_file_at);
    NP_SET(start_option_source);
    NP_SET(request_seat);
    NP_SET(request_swap);
    NP_SET(incoming_swap);
    NP_SET(answer_swap);
    NP_SET(swap_state);
    NP_SET(clear_swap_state);
    NP_SET(spectators_allowed);
    NP_SET(set_spectators_allowed);
    NP_SET(has_spectator_seats);
    NP_SET(spectator_seat_count);
    NP_SET(spectator_seat_base);
    NP_SET(offer_memory_card);
    NP_SET(guest_cards_allowed);
    NP_SET(set_guest_cards_allowed);
    NP_SET(send_lobby_chat);
    NP_SET(lobby_chat_count);
    NP_SET(lobby_chat_at);
    NP_SET(host_may_spectate);
    NP_SET(players_online_count);
    NP_SET(player_online_at);
    NP_SET(send_server_chat);
    NP_SET(server_chat_count);
    NP_SET(server_chat_at);
    NP_SET(name_refused);
    NP_SET(signin_offered);
    NP_SET(begin_signin);
    NP_SET(account_state);
    NP_SET(account_name);
    NP_SET(account_handle);
    NP_SET(signin_text);
    NP_SET(sign_out);
    NP_SET(set_display_name);
    NP_SET(report_message);
    NP_SET(push_block_list);
    NP_SET(set_list_mode);
    NP_SET(automatch_supported);
    NP_SET(queue_count);
    NP_SET(queue_at);
    NP_SET(join_queue);
    NP_SET(leave_queue);
    NP_SET(automatch_state);
    NP_SET(queued_seconds);
    NP_SET(queue_waiting);
    NP_SET(match_offer);
    NP_SET(answer_match_offer);
    NP_SET(matchmaking_error);
    NP_SET(connection_type_count);
    NP_SET(connection_type_at);
    NP_SET(connection_type);
    NP_SET(set_connection_type);
    NP_SET(max_players);
    NP_SET(set_room_max_players);
    NP_SET(apply_launch_record);
    NP_SET(pin_relay);
    NP_SET(relay_text);
    NP_SET(set_launch_ready);
    NP_SET(relay_forced);
    NP_SET(pin_host_relay);
#undef NP_SET
    // Has to follow the last assignment, because an entry set after the copy would be missing from
    // table until restore() is called.
    table = full_;
}

// Takes one entry out of table, as if the module didn't provide it. The result is false for a null
// or unknown name, so a test can catch a misspelt one. Dropping the same entry twice gives true
// both times.
bool NetplayFake::drop(const char *entry) {
    if (!entry) return false;
    for (const EntryName &e : kEntries) {
        if (strcmp(e.name, entry) != 0) continue;
        void *null_entry = nullptr;
        // The entries have different function pointer types, so the null is written as bytes at
        // the entry's offset instead of through a typed member. This relies on function pointers
        // having the size and null form of a void pointer, as on the usual desktop platforms.
        memcpy(reinterpret_cast<char *>(&table) + e.offset, &null_entry, sizeof null_entry);
        return true;
    }
    return false;
}

// Clears the callbacks named in kEntries and leaves context set, since that isn't in the list.
void NetplayFake::drop_all() {
    for (const EntryName &e : kEntries)
        drop(e.name);
}

// Copies the whole structure, so it also undoes changes a test made to table directly. The log and
// the answer fields are not reset.
void NetplayFake::restore() {
    table = full_;
}

// Writes the line format that the query methods below rely on: the entry name, then one space and
// the arguments if there are any. The name itself must not contain a space. An empty argument
// leaves no trace, so set_player_name("") logs just "set_player_name".
void NetplayFake::note(const char *entry, const std::string &args) {
    log.push_back(args.empty() ? std::string(entry) : std::string(entry) + " " + args);
}

// Cuts at the first space, so spaces inside the arguments do no harm: "kick_member 2" gives
// "kick_member". Without a space, find() returns npos and substr() keeps the whole line.
static std::string name_of(const std::string &line) {
    return line.substr(0, line.find(' '));
}

// Compares whole names, so asking for "connect" doesn't count calls to "connection_type". Each
// comparison adds 0 or 1.
int NetplayFake::count(const std::string &entry) const {
    int n = 0;
    for (const std::string &line : log)
        n += name_of(line) == entry;
    return n;
}

// Gives a position in the log, so two results can be compared to check the order of calls. An
// entry that wasn't called gives -1, which is smaller than any real position, so test for it
// before comparing.
int NetplayFake::first(const std::string &entry) const {
    for (size_t i = 0; i < log.size(); ++i)
        if (name_of(log[i]) == entry) return int(i);
    return -1;
}

int NetplayFake::last(const std::string &entry) const {
    // The index is unsigned, so the test compares before it decrements: with three lines the body
    // sees 2, 1 and 0, and with an empty log it doesn't run.
    for (size_t i = log.size(); i-- > 0;)
        if (name_of(log[i]) == entry) return int(i);
    return -1;
}

// Returns the full lines with their arguments, oldest first, or an empty list if the entry wasn't
// called.
std::vector<std::string> NetplayFake::calls(const std::string &entry) const {
    std::vector<std::string> out;
    for (const std::string &line : log)
        if (name_of(line) == entry) out.push_back(line);
    return out;
}

// One name for each call, repeats included, which suits checking a whole sequence at once.
std::vector<std::string> NetplayFake::names() const {
    std::vector<std::string> out;
    for (const std::string &line : log)
        out.push_back(name_of(line));
    return out;
}

// Starts from a zeroed record, so fields not set here read as 0 or empty. Long texts are cut to
// fit their fields by put(), and a null text becomes an empty one, not the "<null>" used in the
// log.
RecompLauncherCNetplayLobby NetplayFake::make_lobby(const char *id, const char *name,
                                                    int max_players, bool password) {
    RecompLauncherCNetplayLobby l{};
    put(l.id, sizeof l.id, id ? id : "");
    put(l.name, sizeof l.name, name ? name : "");
    l.players = 1;
    l.max_players = max_players;
    l.password_needed = password ? 1 : 0;
    // Set by hand because the zeroed record would otherwise give a latency of 0.
    l.latency_ms = -1;
    return l;
}

// The slot is stored as given and isn't tied to the position in members, so a test can build lists
// whose slots are out of order or repeated.
RecompLauncherCNetplayMember NetplayFake::make_member(int slot, const char *name) {
    RecompLauncherCNetplayMember m{};
    m.slot = slot;
    put(m.name, sizeof m.name, name ? name : "");
    return m;
}

// The record is returned by value with its own copy of both texts, so the arguments needn't
// outlive the call.
RecompLauncherCNetplayLocalAddress NetplayFake::make_address(const char *address,
                                                             const char *label) {
    RecompLauncherCNetplayLocalAddress a{};
    put(a.address, sizeof a.address, address ? address : "");
    put(a.label, sizeof a.label, label ? label : "");
    return a;
}

// The id is what a test would expect to find in queue_joined once the launcher has joined this
// queue.
RecompLauncherCNetplayQueue NetplayFake::make_queue(const char *id, const char *label) {
    RecompLauncherCNetplayQueue q{};
    put(q.id, sizeof q.id, id ? id : "");
    put(q.label, sizeof q.label, label ? label : "");
    return q;
}
