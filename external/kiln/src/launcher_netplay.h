// The netplay module's table: everything online play needs of the host.
// The launcher has no network code of its own; a host that offers online
// play hands over one RecompLauncherCNetplayCallbacks in its description
// (with the netplay switch), and the netplay pages only draw and call it.
//
// The module is built apart from the launcher, so the table and the records
// it fills are a binary contract: entry n of the table lies at byte 8 * n,
// entry 0 is the module's opaque context, passed first to every call, and
// every entry may be null (the launcher tests each one right before calling
// it and falls back: feature hidden, count 0, flag false, text empty).
// Positions the launcher never calls stay reserved. Ints are 32-bit signed;
// a flag result means true when nonzero; texts are NUL-terminated UTF-8 and
// the ones the module returns are borrowed (read at once, copied if kept).
// The caller zeroes each output record before the call; the module keeps
// every text inside its field. Calls come from the UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recomp_launcher_c.h"

// One listed lobby, 236 bytes.
struct RecompLauncherCNetplayLobby {
    // The value join_lobby takes as its lobby_id. Of the 39 usable characters "lan:" takes 4 and
    // leaves 35; an IPv4 address with its port needs at most 21.
    char id[40]; // "lan:" + address:port for LAN and direct lobbies
    char name[160];
    int32_t players;
    // The caller's zeroing makes an unfilled value 0, which already reads as unknown.
    int32_t max_players; // below 2: unknown
    int32_t password_needed;
    // Zero is a real latency here, so a module that has no measurement must write a negative
    // number; leaving the zeroed field alone would show 0 ms.
    int32_t latency_ms; // below 0: unknown
    int32_t kind;       // 1 a link-cable lobby
    // Room for three characters and the terminator. The four bytes also keep the next int aligned
    // without padding.
    char country[4];
    int32_t spectators_allowed;
    int32_t spectator_seats;
    int32_t spectators_present;
};
// 40 + 160 for the texts, 8 * 4 for the ints and 4 for the country make 236. The checks stop the
// build when a field changes, where otherwise the launcher would read the module's bytes at the
// wrong places.
static_assert(sizeof(RecompLauncherCNetplayLobby) == 236);
// The first int follows the two texts at 40 + 160. A name of 161 bytes would end at 201, and
// alignment would push this field to 204 and the rest along with it.
static_assert(offsetof(RecompLauncherCNetplayLobby, players) == 200);
static_assert(offsetof(RecompLauncherCNetplayLobby, name) == 40);
static_assert(offsetof(RecompLauncherCNetplayLobby, max_players) == 204);
static_assert(offsetof(RecompLauncherCNetplayLobby, password_needed) == 208);
static_assert(offsetof(RecompLauncherCNetplayLobby, latency_ms) == 212);
static_assert(offsetof(RecompLauncherCNetplayLobby, kind) == 216);
static_assert(offsetof(RecompLauncherCNetplayLobby, country) == 220);
static_assert(offsetof(RecompLauncherCNetplayLobby, spectators_allowed) == 224);
static_assert(offsetof(RecompLauncherCNetplayLobby, spectator_seats) == 228);
static_assert(offsetof(RecompLauncherCNetplayLobby, spectators_present) == 232);

// One lobby member, 424 bytes.
struct RecompLauncherCNetplayMember {
    // Not the index given to member_at. With a spectator base of 8, for example, the third
    // spectator seat is slot 10.
    int32_t slot;  // seats 0..7; spectator seats count on from the spectator base
    // A record the module left untouched is still zeroed, so it reads as an empty seat.
    char name[64]; // empty: no member
    // Account ids have 40 bytes in the member, online player and chat records and in the
    // moderation list, so an id passes between them uncut. Widen them together.
    char account_id[40];
    int32_t ready;
    int32_t host;
    int32_t rtt_ms;
    int32_t local;
    int32_t bios_info;
    int32_t retail_bios;
    int32_t openbios;
    int32_t spectator;
    int32_t supports_cards;
    int32_t has_card;
    int32_t offers_card;
    char country[4];
    // Tells missing counts of 0 that the module filled in from the zeros of an untouched record.
    int32_t mod_plan_known;
    int32_t missing_mods;
    int32_t missing_files;
    // The 255 usable bytes cover the whole list with its separators, not one item.
    char missing_list[256]; // "package/feature" items separated by ";"
};
// 4 + 64 + 40 + 11 * 4 + 4 + 3 * 4 + 256 = 424, with no padding, since each text length is a
// multiple of 4.
static_assert(sizeof(RecompLauncherCNetplayMember) == 424);
static_assert(offsetof(RecompLauncherCNetplayMember, name) == 4);
static_assert(offsetof(RecompLauncherCNetplayMember, account_id) == 68);
// Starts a run of eleven ints, 4 bytes apart, that ends with offers_card at 148. Two of them
// swapped would leave the size at 424, so only these offset checks would notice.
static_assert(offsetof(RecompLauncherCNetplayMember, ready) == 108);
static_assert(offsetof(RecompLauncherCNetplayMember, host) == 112);
static_assert(offsetof(RecompLauncherCNetplayMember, rtt_ms) == 116);
static_assert(offsetof(RecompLauncherCNetplayMember, local) == 120);
static_assert(offsetof(RecompLauncherCNetplayMember, bios_info) == 124);
static_assert(offsetof(RecompLauncherCNetplayMember, retail_bios) == 128);
static_assert(offsetof(RecompLauncherCNetplayMember, openbios) == 132);
static_assert(offsetof(RecompLauncherCNetplayMember, spectator) == 136);
static_assert(offsetof(RecompLauncherCNetplayMember, supports_cards) == 140);
static_assert(offsetof(RecompLauncherCNetplayMember, has_card) == 144);
static_assert(offsetof(RecompLauncherCNetplayMember, offers_card) == 148);
static_assert(offsetof(RecompLauncherCNetplayMember, country) == 152);
static_assert(offsetof(RecompLauncherCNetplayMember, mod_plan_known) == 156);
static_assert(offsetof(RecompLauncherCNetplayMember, missing_mods) == 160);
static_assert(offsetof(RecompLauncherCNetplayMember, missing_files) == 164);
// The last field: 168 + 256 reaches the full 424 bytes.
static_assert(offsetof(RecompLauncherCNetplayMember, missing_list) == 168);

// One local address, 128 bytes; the launcher terminates both fields itself.
struct RecompLauncherCNetplayLocalAddress {
    char address[64];
    char label[64]; // shown before the address when not empty
};
// Two texts and no int, so the record needs no alignment and cannot gain padding.
static_assert(sizeof(RecompLauncherCNetplayLocalAddress) == 128);
static_assert(offsetof(RecompLauncherCNetplayLocalAddress, label) == 64);

// One player on the server, 184 bytes.
struct RecompLauncherCNetplayOnlinePlayer {
    char name[64];
    char account_id[40];
    char country[4];
    // Shorter than the 160 bytes a listed lobby has for its name, so a long name has to be cut to
    // 63 bytes here and need not equal the listed one.
    char lobby_name[64];
    int32_t in_lobby;
    int32_t hosting;
    int32_t local;
};
// 64 + 40 + 4 + 64 = 172 bytes of text, then three flags of 4 bytes each, make 184.
static_assert(sizeof(RecompLauncherCNetplayOnlinePlayer) == 184);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, account_id) == 64);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, country) == 104);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, lobby_name) == 108);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, in_lobby) == 172);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, hosting) == 176);
static_assert(offsetof(RecompLauncherCNetplayOnlinePlayer, local) == 180);

// One chat line of the lobby or the server, 412 bytes.
struct RecompLauncherCNetplayChatLine {
    char sender[64];
    // The value report_message takes to say which line is meant.
    char message_id[40]; // for reports
    char sender_account_id[40];
    // 255 bytes of UTF-8, which is fewer characters when the text is not plain ASCII.
    char text[256];
    int32_t local;
    int32_t system;   // no sender
    // Belongs to the line, not to its index, so a reader that keeps the highest number seen can
    // tell which lines are new.
    int32_t sequence; // grows with each new line
};
// 64 + 40 + 40 + 256 = 400 bytes of text and three ints make 412.
static_assert(sizeof(RecompLauncherCNetplayChatLine) == 412);
static_assert(offsetof(RecompLauncherCNetplayChatLine, message_id) == 64);
static_assert(offsetof(RecompLauncherCNetplayChatLine, sender_account_id) == 104);
static_assert(offsetof(RecompLauncherCNetplayChatLine, text) == 144);
static_assert(offsetof(RecompLauncherCNetplayChatLine, local) == 400);
static_assert(offsetof(RecompLauncherCNetplayChatLine, system) == 404);
static_assert(offsetof(RecompLauncherCNetplayChatLine, sequence) == 408);

// One automatch queue, 292 bytes.
struct RecompLauncherCNetplayQueue {
    // The value join_queue takes; the label is for display only.
    char id[48];
    char label[64]; // empty: the id is shown
    char description[128];
    char release[52]; // shown as "Release %s"
};
// 48 + 64 + 128 + 52 = 292. All fields are character arrays, so changing one length moves the
// later fields by exactly that much.
static_assert(sizeof(RecompLauncherCNetplayQueue) == 292);
static_assert(offsetof(RecompLauncherCNetplayQueue, label) == 48);
static_assert(offsetof(RecompLauncherCNetplayQueue, description) == 112);
static_assert(offsetof(RecompLauncherCNetplayQueue, release) == 240);

// The open match offer, 204 bytes.
struct RecompLauncherCNetplayMatchOffer {
    char opponent_name[64];
    char opponent_handle[64];
    char opponent_country[4];
    char queue_label[64];
    // Unlike a listed lobby, where only a negative latency is unknown, here the zeroed default
    // already means that.
    int32_t latency_ms;   // 0: unknown
    int32_t seconds_left; // until the offer is declined by itself
};
// 64 + 64 + 4 + 64 = 196 bytes of text and two ints make 204.
static_assert(sizeof(RecompLauncherCNetplayMatchOffer) == 204);
static_assert(offsetof(RecompLauncherCNetplayMatchOffer, opponent_handle) == 64);
static_assert(offsetof(RecompLauncherCNetplayMatchOffer, opponent_country) == 128);
static_assert(offsetof(RecompLauncherCNetplayMatchOffer, queue_label) == 132);
static_assert(offsetof(RecompLauncherCNetplayMatchOffer, latency_ms) == 196);
static_assert(offsetof(RecompLauncherCNetplayMatchOffer, seconds_left) == 200);

// Files a lobby's mods need, per package, 684 bytes.
struct RecompLauncherCNetplayNeededFile {
    char package_id[128];
    char package_text[64];
    // An untouched, zeroed record therefore drops out of the display by itself.
    int32_t files_needed; // 0: skip the entry
    // Covers bytes 196 to 491. It must keep its length, because feature_ids is expected at 196 +
    // 296 = 492.
    uint8_t reserved[296];
    // Separated by commas, while a member's missing_list uses semicolons; the two texts cannot
    // share a splitter with a fixed separator.
    char feature_ids[192]; // separated by ","
};
// 128 + 64 + 4 + 296 + 192 = 684.
static_assert(sizeof(RecompLauncherCNetplayNeededFile) == 684);
static_assert(offsetof(RecompLauncherCNetplayNeededFile, package_text) == 128);
static_assert(offsetof(RecompLauncherCNetplayNeededFile, files_needed) == 192);
static_assert(offsetof(RecompLauncherCNetplayNeededFile, reserved) == 196);
static_assert(offsetof(RecompLauncherCNetplayNeededFile, feature_ids) == 492);

// The table, 125 entries.
struct RecompLauncherCNetplayCallbacks {
    // The order of the entries is the contract, not their names. An entry inserted in the middle
    // would shift all later ones by 8 bytes, and the launcher would call the wrong functions; a
    // new call can only take a reserved position or go at the end.
    void *context;
    const char *(*current_lobby_url)(void *context);
    void (*set_lobby_url)(void *context, const char *url);
    // Returns nothing, so the outcome has to be read back through is_connected, is_connecting and
    // last_error.
    void (*connect)(void *context);
    int (*is_connected)(void *context);
    void (*pump)(void *context);
    void (*set_player_name)(void *context, const char *name);
    const char *(*local_identity)(void *context);
    // Also returns nothing; the list is read through the next two entries. A count of 0, which a
    // missing lobby_count stands for as well, means that lobby_at is not needed at all.
    void (*refresh_lobbies)(void *context);
    int (*lobby_count)(void *context);
    int (*lobby_at)(void *context, int index, RecompLauncherCNetplayLobby *out);
    // This entry and the next write into the caller's buffer, so the text is the caller's own,
    // unlike the borrowed ones. The terminator has to fit in size too.
    int (*fallback_address)(void *context, char *buffer, int size);
    int (*public_address)(void *context, char *buffer, int size);
    // The settings are not const, so the module may change them during the call. The lobby kind is
    // no argument here; it has its own setter, set_lobby_kind.
    int (*create_lobby)(void *context, const char *name, const char *bind_address,
                        const char *password, RecompLauncherCSettings *settings, int lan,
                        int max_players);
    // Takes the id of a listed lobby, not its index.
    int (*join_lobby)(void *context, const char *lobby_id, const char *password,
                      const char *bind_address);
    void (*leave_lobby)(void *context);
    int (*in_lobby)(void *context);
    int (*is_host)(void *context);
    int (*member_count)(void *context);
    // Walks by index, while move_member and kick_member name a member by slot. Take the slot from
    // the record filled here.
    int (*member_at)(void *context, int index, RecompLauncherCNetplayMember *out);
    int (*move_member)(void *context, int from_slot, int to_slot);
    // Two pointers hold positions 21 and 22, so the next entry lands at 23.
    void *reserved_21[2]; // 21-22: not called by the launcher
    void (*set_start_option)(void *context, int flag);
    // As with create_lobby, the settings can be written by the module.
    int (*start_match)(void *context, RecompLauncherCSettings *settings);
    int (*match_ready)(void *context);
    void (*ack_launch)(void *context);
    // The record type comes from recomp_launcher_c.h, so its layout is not checked among the
    // asserts below.
    int (*launch_record)(void *context, RecompLauncherCNetplayLaunch *out);
    // No entry gives a count of the local addresses, so the result of each call is the only sign
    // of whether the index holds one.
    int (*local_address_at)(void *context, int index, RecompLauncherCNetplayLocalAddress *out);
    void (*kick_member)(void *context, int slot);
    // Borrowed text: copy it before calling clear_last_error if it is still to be shown.
    const char *(*last_error)(void *context);
    void (*clear_last_error)(void *context);
    int (*frame_delay)(void *context);
    void (*set_frame_delay)(void *context, int frames);
    int (*manual_delay)(void *context);
    void *reserved_35; // not called by the launcher
    // Its setter, set_room_max_players, sits far down at position 117.
    int (*room_max_players)(void *context);
    int (*manual_prediction)(void *context);
    void *reserved_38; // not called by the launcher
    int (*rollback_enabled)(void *context);
    void (*set_rollback_enabled)(void *context, int on);
    int (*prediction_frames)(void *context);
    void (*set_prediction_frames)(void *context, int frames);
    int (*multitap_analog)(void *context);
    void (*set_multitap_analog)(void *context, int on);
    int (*is_connecting)(void *context);
    // Seven pointers, bytes 368 to 423, so link_lobbies_supported starts at 424 = 53 * 8.
    void *reserved_46[7]; // 46-52: not called by the launcher
    int (*link_lobbies_supported)(void *context);
    int (*lobby_kind)(void *context);
    void (*set_lobby_kind)(void *context, int kind);
    void *reserved_56; // not called by the launcher
    // May be higher than the number of packages shown, since records with files_needed 0 are
    // skipped.
    int (*needed_file_count)(void *context);
    int (*needed_file_at)(void *context, int index, RecompLauncherCNetplayNeededFile *out);
    int (*start_option_source)(void *context);
    // Four pointers, bytes 480 to 511, ahead of request_seat at 512.
    void *reserved_60[4]; // 60-63: not called by the launcher
    int (*request_seat)(void *context, int seat);
    int (*request_swap)(void *context, int seat);
    // Gives two outputs: the name goes into a buffer of size bytes and the seat through its own
    // pointer.
    int (*incoming_swap)(void *context, char *name, int size, int *seat);
    void (*answer_swap)(void *context, int accept);
    int (*swap_state)(void *context);
    void (*clear_swap_state)(void *context);
    int (*spectators_allowed)(void *context);
    void (*set_spectators_allowed)(void *context, int on);
    int (*has_spectator_seats)(void *context);
    int (*spectator_seat_count)(void *context);
    void *reserved_74[2]; // 74-75: not called by the launcher
    // The first spectator slot. With a base of 8 and a spectator_seat_count of 4, the spectator
    // seats are slots 8 to 11.
    int (*spectator_seat_base)(void *context, int zero);
    void (*offer_memory_card)(void *context, int card_state, int use);
    int (*guest_cards_allowed)(void *context);
    void (*set_guest_cards_allowed)(void *context, int on);
    // Lobby chat and server chat have the same send, count and read calls and share one line
    // record, but they are separate lists with their own indexes.
    int (*send_lobby_chat)(void *context, const char *text);
    int (*lobby_chat_count)(void *context);
    int (*lobby_chat_at)(void *context, int index, RecompLauncherCNetplayChatLine *out);
    int (*host_may_spectate)(void *context);
    int (*players_online_count)(void *context);
    int (*player_online_at)(void *context, int index, RecompLauncherCNetplayOnlinePlayer *out);
    int (*send_server_chat)(void *context, const char *text);
    int (*server_chat_count)(void *context);
    int (*server_chat_at)(void *context, int index, RecompLauncherCNetplayChatLine *out);
    // Nonzero means that the name is not accepted. A null entry counts as false, so a module
    // without this check refuses no name.
    int (*name_refused)(void *context, const char *name);
    int (*signin_offered)(void *context);
    int (*begin_signin)(void *context);
    int (*account_state)(void *context);
    const char *(*account_name)(void *context);
    const char *(*account_handle)(void *context);
    const char *(*signin_text)(void *context);
    void (*sign_out)(void *context);
    int (*set_display_name)(void *context, const char *name);
    // The message is named by the message_id of its chat line, so the caller needs no index that
    // could have moved since.
    int (*report_message)(void *context, const char *message_id, int one, const char *reason,
                          const char *note);
    void (*push_block_list)(void *context, const char *list);
    void (*set_list_mode)(void *context, int mode);
    int (*automatch_supported)(void *context);
    int (*queue_count)(void *context);
    int (*queue_at)(void *context, int index, RecompLauncherCNetplayQueue *out);
    // Takes the id from the queue record, so the choice still holds if the queue order changes.
    int (*join_queue)(void *context, const char *queue_id);
    void (*leave_queue)(void *context);
    int (*automatch_state)(void *context);
    int (*queued_seconds)(void *context);
    int (*queue_waiting)(void *context);
    // Fills one record instead of a list, so there is no index; answer_match_offer likewise names
    // no offer and takes only the decision.
    int (*match_offer)(void *context, RecompLauncherCNetplayMatchOffer *out);
    void (*answer_match_offer)(void *context, int accept);
    const char *(*matchmaking_error)(void *context);
    int (*connection_type_count)(void *context);
    // Has two results: the name as borrowed text and the type's number through id. That number,
    // not the index, is what set_connection_type takes.
    const char *(*connection_type_at)(void *context, int index, int *id);
    int (*connection_type)(void *context);
    void (*set_connection_type)(void *context, int id);
    // Asks by lobby sort, with lan as in create_lobby, while room_max_players takes no such
    // choice.
    int (*max_players)(void *context, int lan);
    int (*set_room_max_players)(void *context, int players);
    // The record is a text the module only reads; error is the caller's buffer of size bytes for
    // the module's message.
    int (*apply_launch_record)(void *context, const char *record, char *error, int size);
    void *reserved_119; // not called by the launcher
    void (*pin_relay)(void *context, int one);
    // Written into the caller's buffer, so it needs no copy to be kept, unlike the texts returned
    // by pointer.
    int (*relay_text)(void *context, char *buffer, int size);
    void (*set_launch_ready)(void *context, int ready);
    int (*relay_forced)(void *context);
    // The last entry, at 124 * 8 = 992; its 8 bytes complete the 1000 of the table.
    void (*pin_host_relay)(void *context, int one);
};
// Every entry at byte 8 x its position; the reserved positions between
// them keep the later ones in place.
static_assert(sizeof(RecompLauncherCNetplayCallbacks) == 125 * 8);
// The factor 8 is the size of a pointer on a 64-bit target. With 4-byte pointers the size check
// above fails, so the header does not build there.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, context) == 0);
// The size alone would not show two entries that changed places; checking each named entry's
// offset does. A new entry needs its own line here.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, current_lobby_url) == 1 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_lobby_url) == 2 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, connect) == 3 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, is_connected) == 4 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, pump) == 5 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_player_name) == 6 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, local_identity) == 7 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, refresh_lobbies) == 8 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_count) == 9 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_at) == 10 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, fallback_address) == 11 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, public_address) == 12 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, create_lobby) == 13 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, join_lobby) == 14 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, leave_lobby) == 15 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, in_lobby) == 16 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, is_host) == 17 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, member_count) == 18 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, member_at) == 19 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, move_member) == 20 * 8);
// The step from 20 to 23 proves the length of reserved_21: with one pointer instead of two, this
// entry would sit at 176 instead of 184.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_start_option) == 23 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, start_match) == 24 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, match_ready) == 25 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, ack_launch) == 26 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, launch_record) == 27 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, local_address_at) == 28 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, kick_member) == 29 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, last_error) == 30 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, clear_last_error) == 31 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, frame_delay) == 32 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_frame_delay) == 33 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, manual_delay) == 34 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, room_max_players) == 36 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, manual_prediction) == 37 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, rollback_enabled) == 39 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_rollback_enabled) == 40 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, prediction_frames) == 41 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_prediction_frames) == 42 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, multitap_analog) == 43 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_multitap_analog) == 44 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, is_connecting) == 45 * 8);
// Checks the longest reserved run: seven pointers after position 45 lead to 53.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, link_lobbies_supported) == 53 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_kind) == 54 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_lobby_kind) == 55 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, needed_file_count) == 57 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, needed_file_at) == 58 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, start_option_source) == 59 * 8);
// Positions 60 to 63 are reserved, hence the step from 59 to 64.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, request_seat) == 64 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, request_swap) == 65 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, incoming_swap) == 66 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, answer_swap) == 67 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, swap_state) == 68 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, clear_swap_state) == 69 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, spectators_allowed) == 70 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_spectators_allowed) == 71 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, has_spectator_seats) == 72 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, spectator_seat_count) == 73 * 8);
// Reserved positions 74 and 75 come before this one, at 608 bytes.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, spectator_seat_base) == 76 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, offer_memory_card) == 77 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, guest_cards_allowed) == 78 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_guest_cards_allowed) == 79 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, send_lobby_chat) == 80 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_chat_count) == 81 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, lobby_chat_at) == 82 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, host_may_spectate) == 83 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, players_online_count) == 84 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, player_online_at) == 85 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, send_server_chat) == 86 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, server_chat_count) == 87 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, server_chat_at) == 88 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, name_refused) == 89 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, signin_offered) == 90 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, begin_signin) == 91 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, account_state) == 92 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, account_name) == 93 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, account_handle) == 94 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, signin_text) == 95 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, sign_out) == 96 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_display_name) == 97 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, report_message) == 98 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, push_block_list) == 99 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_list_mode) == 100 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, automatch_supported) == 101 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, queue_count) == 102 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, queue_at) == 103 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, join_queue) == 104 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, leave_queue) == 105 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, automatch_state) == 106 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, queued_seconds) == 107 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, queue_waiting) == 108 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, match_offer) == 109 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, answer_match_offer) == 110 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, matchmaking_error) == 111 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, connection_type_count) == 112 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, connection_type_at) == 113 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, connection_type) == 114 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_connection_type) == 115 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, max_players) == 116 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_room_max_players) == 117 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, apply_launch_record) == 118 * 8);
// Position 119 is reserved, so the numbers go from 118 to 120.
static_assert(offsetof(RecompLauncherCNetplayCallbacks, pin_relay) == 120 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, relay_text) == 121 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, set_launch_ready) == 122 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, relay_forced) == 123 * 8);
static_assert(offsetof(RecompLauncherCNetplayCallbacks, pin_host_relay) == 124 * 8);
