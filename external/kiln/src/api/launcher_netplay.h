/* The netplay module's table: everything online play needs of the host.
 * The launcher has no network code of its own; a host that offers online
 * play hands over one RecompLauncherCNetplayCallbacks in its description
 * (with the netplay switch), and the netplay pages only draw and call it.
 *
 * The module is built apart from the launcher, possibly in C, so the table
 * and the records it fills are a binary contract, checked below: entry n
 * of the table lies at byte 8 * n, entry 0 is the module's opaque context,
 * passed first to every call, and every entry may be null (the launcher
 * tests each one right before calling it and falls back: feature hidden,
 * count 0, flag false, text empty). Positions the launcher never calls
 * stay reserved. Ints are 32-bit signed; a flag result means true when
 * nonzero; texts are NUL-terminated UTF-8 and the ones the module returns
 * are borrowed (read at once, copied if kept). The caller zeroes each
 * output record before the call; the module keeps every text inside its
 * field (the launcher terminates every field again before it reads one).
 * Calls come from the UI thread only.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
// Both branches check at compile time and use the condition's own text as the error message, so a
// broken layout stops the build in C and in C++ alike. The commas of offsetof sit inside
// parentheses, so the whole expression still counts as one macro argument.
#define RECOMP_NETPLAY_ASSERT(condition) static_assert(condition, #condition)
extern "C" {
#else
// _Static_assert is the C11 keyword and needs no include. The name static_assert is only a macro
// from assert.h in C11, and that header is not included here.
#define RECOMP_NETPLAY_ASSERT(condition) _Static_assert(condition, #condition)
#endif

/* The launcher's settings block (recomp_launcher_c.h); the module gets a
 * pointer to the launcher's copy in create_lobby and start_match. */
struct RecompLauncherCSettings;

/* The launch record of a negotiated online match, 248 bytes. The module
 * fills it; the launcher reads the three words below and carries the rest
 * unread into the settings for the game run. */
typedef struct RecompLauncherCNetplayLaunch {
    // The caller clears the record first, so a module that writes nothing leaves 0 here, which
    // reads as no match.
    int32_t valid;      /* nonzero: a match is set */
    // 0 is a real slot and also what a cleared record holds, so this value means something only
    // when valid is nonzero.
    int32_t local_seat; /* the local player's slot */
    uint8_t module_a[132];
    // Sits at byte 140: two 4-byte words plus the 132 bytes of module_a. 140 is a multiple of 4,
    // so the compiler adds no padding in front of it.
    uint32_t session_id; /* the session number */
    uint8_t module_b[104];
} RecompLauncherCNetplayLaunch;
// 4 + 4 + 132 + 4 + 104 = 248. Both byte blocks belong to the module, yet their lengths are part
// of the contract, because they decide where session_id lies and where the record ends.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayLaunch) == 248);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLaunch, valid) == 0);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLaunch, local_seat) == 4);
// The size check alone would miss bytes moved from one block to the other: with 128 and 108 the
// total is still 248, but session_id would slip to byte 136.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLaunch, session_id) == 140);

// One listed lobby, 236 bytes.
typedef struct RecompLauncherCNetplayLobby {
    // The terminator leaves 39 bytes. "lan:" takes 4 of them, which leaves 35 for the address and
    // port; the longest dotted IPv4 address with a five-digit port needs 21.
    char id[40]; // "lan:" + address:port for LAN and direct lobbies
    // The limit is in bytes, not characters: 159 bytes and the terminator. UTF-8 characters take
    // up to four bytes, so a name made only of such characters ends at 39.
    char name[160];
    int32_t players;
    // A cleared record holds 0 here, which already counts as unknown, so the module has to write
    // this field only when it knows the limit.
    int32_t max_players; // below 2: unknown
    int32_t password_needed;
    // Unlike max_players, the cleared value 0 is not the unknown mark here. A module that has no
    // measurement must write a negative number, or the lobby reads as having a latency of 0 ms.
    int32_t latency_ms; // below 0: unknown
    int32_t kind;       // 1 a link-cable lobby
    // Room for three bytes and the terminator. The width of 4 also keeps the integers after it
    // aligned without padding.
    char country[4];
    int32_t spectators_allowed;
    int32_t spectator_seats;
    int32_t spectators_present;
} RecompLauncherCNetplayLobby;
// 40 + 160 + 5 * 4 + 4 + 3 * 4 = 236. Each text length is a multiple of 4, so there are no gaps; a
// length such as 41 would bring in padding and move everything behind it.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayLobby) == 236);
// Neighbouring integers have the same size and type, so swapping two of them would leave the
// record size unchanged and still compile on both sides. The check per field is what catches such
// a swap.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, players) == 200);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, name) == 40);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, max_players) == 204);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, password_needed) == 208);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, latency_ms) == 212);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, kind) == 216);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, country) == 220);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, spectators_allowed) == 224);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, spectator_seats) == 228);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLobby, spectators_present) == 232);

// One lobby member, 424 bytes.
typedef struct RecompLauncherCNetplayMember {
    // The record carries its own slot because the index given to member_at is only a position in
    // the list. The calls that act on a member, such as kick_member and move_member, take slots.
    // With a spectator base of 8, for example, slot 10 would be the third spectator seat.
    int32_t slot;  // seats 0..7; spectator seats count on from the spectator base
    // In a cleared record this is the empty string, so an entry the module did not fill reads as
    // no member, although its slot of 0 looks like a real seat.
    char name[64]; // empty: no member
    // The same 40-byte width is used for account ids in the online player and chat records, so an
    // id that fits one of them fits the others.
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
    int32_t mod_plan_known;
    int32_t missing_mods;
    int32_t missing_files;
    // The items and their separators share 255 bytes. "a/b;c/d" is two items in 7 bytes; the slash
    // belongs to an item and only the semicolon divides items.
    char missing_list[256]; // "package/feature" items separated by ";"
} RecompLauncherCNetplayMember;
// 4 + 64 + 40 = 108 bytes, then eleven integers to 152, the country to 156, three integers to 168,
// and the 256-byte list ends the record at 424.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayMember) == 424);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, name) == 4);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, account_id) == 68);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, ready) == 108);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, host) == 112);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, rtt_ms) == 116);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, local) == 120);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, bios_info) == 124);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, retail_bios) == 128);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, openbios) == 132);
// The integers from byte 108 to 151 are mostly flags, so a shifted one would still read as a
// plausible value at run time; only these checks would show the mistake.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, spectator) == 136);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, supports_cards) == 140);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, has_card) == 144);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, offers_card) == 148);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, country) == 152);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, mod_plan_known) == 156);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, missing_mods) == 160);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, missing_files) == 164);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMember, missing_list) == 168);

// One local address, 128 bytes; the launcher terminates both fields itself.
typedef struct RecompLauncherCNetplayLocalAddress {
    char address[64];
    char label[64]; // shown before the address when not empty
} RecompLauncherCNetplayLocalAddress;
// The record holds only char arrays, whose alignment is 1, so it has no padding and its size is
// just 64 + 64.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayLocalAddress) == 128);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayLocalAddress, label) == 64);

// One player on the server, 184 bytes.
typedef struct RecompLauncherCNetplayOnlinePlayer {
    char name[64];
    char account_id[40];
    char country[4];
    // Shorter than the 160-byte name in the lobby record. A lobby name of more than 63 bytes has
    // to be shortened to fit here, so this text may differ from the listed name and should not be
    // used to look up a lobby.
    char lobby_name[64];
    int32_t in_lobby;
    int32_t hosting;
    int32_t local;
} RecompLauncherCNetplayOnlinePlayer;
// 64 + 40 + 4 + 64 = 172 bytes of text, then three integers make 184.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayOnlinePlayer) == 184);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, account_id) == 64);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, country) == 104);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, lobby_name) == 108);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, in_lobby) == 172);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, hosting) == 176);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayOnlinePlayer, local) == 180);

// One chat line of the lobby or the server, 412 bytes.
typedef struct RecompLauncherCNetplayChatLine {
    char sender[64];
    // An id of the module's own, in the form that report_message takes as its message_id argument.
    char message_id[40]; // for reports
    char sender_account_id[40];
    char text[256];
    int32_t local;
    // When this is nonzero the sender fields name nobody, so a reader must test it before it shows
    // or uses a sender.
    int32_t system;   // no sender
    // Lets a reader notice a new line even when the number of lines stays the same, for example
    // after an old line has dropped out as a new one came in.
    int32_t sequence; // grows with each new line
} RecompLauncherCNetplayChatLine;
// 64 + 40 + 40 + 256 = 400 bytes of text, then three integers make 412. Lobby chat and server chat
// share this record, so a change to it affects both chat_at entries.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayChatLine) == 412);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, message_id) == 64);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, sender_account_id) == 104);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, text) == 144);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, local) == 400);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, system) == 404);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayChatLine, sequence) == 408);

// One automatch queue, 292 bytes.
typedef struct RecompLauncherCNetplayQueue {
    // This is the text join_queue expects; the label is for display only and may be empty.
    char id[48];
    char label[64]; // empty: the id is shown
    char description[128];
    // Holds only what follows the word: "1.2" is shown as "Release 1.2", while a text that already
    // begins with the word would show it twice.
    char release[52]; // shown as "Release %s"
} RecompLauncherCNetplayQueue;
// 48 + 64 + 128 + 52 = 292, all of it text, so no padding can arise.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayQueue) == 292);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayQueue, label) == 48);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayQueue, description) == 112);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayQueue, release) == 240);

// The open match offer, 204 bytes.
typedef struct RecompLauncherCNetplayMatchOffer {
    char opponent_name[64];
    char opponent_handle[64];
    char opponent_country[4];
    char queue_label[64];
    // The unknown mark differs from the lobby record: here the cleared value 0 means unknown,
    // there it takes a negative number. Code shared between the two must keep both rules apart.
    int32_t latency_ms;   // 0: unknown
    // A snapshot from the moment of the call. The record does not count down by itself, so a
    // display of the remaining time has to fetch the offer again.
    int32_t seconds_left; // until the offer is declined by itself
} RecompLauncherCNetplayMatchOffer;
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayMatchOffer) == 204);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMatchOffer, opponent_handle) == 64);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMatchOffer, opponent_country) == 128);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMatchOffer, queue_label) == 132);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMatchOffer, latency_ms) == 196);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayMatchOffer, seconds_left) == 200);

// Files a lobby's mods need, per package, 684 bytes.
typedef struct RecompLauncherCNetplayNeededFile {
    char package_id[128];
    char package_text[64];
    // A cleared record holds 0 here, so an entry the module failed to fill is skipped as well.
    int32_t files_needed; // 0: skip the entry
    // Holds feature_ids at byte 492 (196 + 296). The bytes still count towards the record, so the
    // block can't be dropped or resized without moving the field after it.
    uint8_t reserved[296];
    // The separator is a comma here but a semicolon in a member's missing_list, so one splitting
    // routine can't serve both without being told which to use.
    char feature_ids[192]; // separated by ","
} RecompLauncherCNetplayNeededFile;
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayNeededFile) == 684);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayNeededFile, package_text) == 128);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayNeededFile, files_needed) == 192);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayNeededFile, reserved) == 196);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayNeededFile, feature_ids) == 492);

// The table, 125 entries.
typedef struct RecompLauncherCNetplayCallbacks {
    // The launcher only hands this pointer back. It needs no type here, and the module can keep
    // its whole state behind it.
    void *context;
    const char *(*current_lobby_url)(void *context);
    void (*set_lobby_url)(void *context, const char *url);
    // Returns nothing, so the outcome has to be read from other entries: is_connecting,
    // is_connected and last_error.
    void (*connect)(void *context);
    int (*is_connected)(void *context);
    // No entry takes a function pointer, so this table gives the module no way to call the
    // launcher back. News such as a new member, a chat line or an offer is found by asking the
    // matching entries again.
    void (*pump)(void *context);
    void (*set_player_name)(void *context, const char *name);
    const char *(*local_identity)(void *context);
    void (*refresh_lobbies)(void *context);
    int (*lobby_count)(void *context);
    // Lists come as a count and an accessor by index. As the record was cleared beforehand, an
    // accessor that fails without writing leaves empty texts and zeros, not the data of the entry
    // before.
    int (*lobby_at)(void *context, int index, RecompLauncherCNetplayLobby *out);
    // Here the caller owns the text memory, unlike the entries that return a borrowed pointer. The
    // size is in bytes, and the terminator must fit within it.
    int (*fallback_address)(void *context, char *buffer, int size);
    int (*public_address)(void *context, char *buffer, int size);
    // The settings pointer is not const, so the module may change the launcher's copy during the
    // call; values read from the block earlier can be out of date afterwards. The order of the
    // texts is name, bind address, password.
    int (*create_lobby)(void *context, const char *name, const char *bind_address,
                        const char *password, struct RecompLauncherCSettings *settings, int lan,
                        int max_players);
    // The password comes before the bind address here, the reverse of create_lobby. Both are const
    // char *, so the compiler would accept swapped arguments without a word.
    int (*join_lobby)(void *context, const char *lobby_id, const char *password,
                      const char *bind_address);
    void (*leave_lobby)(void *context);
    int (*in_lobby)(void *context);
    int (*is_host)(void *context);
    int (*member_count)(void *context);
    int (*member_at)(void *context, int index, RecompLauncherCNetplayMember *out);
    int (*move_member)(void *context, int from_slot, int to_slot);
    // Two pointers wide, so the next entry is 21 + 2 = 23. To put one of these positions to use,
    // split the array and keep the total width.
    void *reserved_21[2]; // 21-22: not called by the launcher
    void (*set_start_option)(void *context, int flag);
    // As in create_lobby, the settings block is writable for the module.
    int (*start_match)(void *context, struct RecompLauncherCSettings *settings);
    int (*match_ready)(void *context);
    void (*ack_launch)(void *context);
    int (*launch_record)(void *context, RecompLauncherCNetplayLaunch *out);
    // There is no count entry for addresses, so the result of this call is what tells whether an
    // index exists.
    int (*local_address_at)(void *context, int index, RecompLauncherCNetplayLocalAddress *out);
    void (*kick_member)(void *context, int slot);
    // The text is borrowed, so copy it before calling clear_last_error if it is still to be shown.
    const char *(*last_error)(void *context);
    void (*clear_last_error)(void *context);
    int (*frame_delay)(void *context);
    void (*set_frame_delay)(void *context, int frames);
    int (*manual_delay)(void *context);
    void *reserved_35; // not called by the launcher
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
    // 46 + 7 = 53, the position of the next entry.
    void *reserved_46[7]; // 46-52: not called by the launcher
    int (*link_lobbies_supported)(void *context);
    int (*lobby_kind)(void *context);
    void (*set_lobby_kind)(void *context, int kind);
    void *reserved_56; // not called by the launcher
    int (*needed_file_count)(void *context);
    int (*needed_file_at)(void *context, int index, RecompLauncherCNetplayNeededFile *out);
    int (*start_option_source)(void *context);
    void *reserved_60[4]; // 60-63: not called by the launcher
    int (*request_seat)(void *context, int seat);
    int (*request_swap)(void *context, int seat);
    // Gives two results beside the flag: the name goes into the caller's buffer of size bytes and
    // the seat through the pointer. Both are meaningful only when the flag is nonzero.
    int (*incoming_swap)(void *context, char *name, int size, int *seat);
    // Carries no seat or id, so the answer can't say which request it is for; the module has to
    // apply it to the one it currently holds.
    void (*answer_swap)(void *context, int accept);
    int (*swap_state)(void *context);
    void (*clear_swap_state)(void *context);
    int (*spectators_allowed)(void *context);
    void (*set_spectators_allowed)(void *context, int on);
    int (*has_spectator_seats)(void *context);
    int (*spectator_seat_count)(void *context);
    void *reserved_74[2]; // 74-75: not called by the launcher
    // Member records of spectators use slots from this base upwards, so a list position among the
    // spectators must have the base added before it can be compared with a slot.
    int (*spectator_seat_base)(void *context, int zero);
    void (*offer_memory_card)(void *context, int card_state, int use);
    int (*guest_cards_allowed)(void *context);
    void (*set_guest_cards_allowed)(void *context, int on);
    int (*send_lobby_chat)(void *context, const char *text);
    int (*lobby_chat_count)(void *context);
    int (*lobby_chat_at)(void *context, int index, RecompLauncherCNetplayChatLine *out);
    int (*host_may_spectate)(void *context);
    int (*players_online_count)(void *context);
    int (*player_online_at)(void *context, int index, RecompLauncherCNetplayOnlinePlayer *out);
    int (*send_server_chat)(void *context, const char *text);
    int (*server_chat_count)(void *context);
    int (*server_chat_at)(void *context, int index, RecompLauncherCNetplayChatLine *out);
    int (*name_refused)(void *context, const char *name);
    int (*signin_offered)(void *context);
    int (*begin_signin)(void *context);
    int (*account_state)(void *context);
    const char *(*account_name)(void *context);
    const char *(*account_handle)(void *context);
    const char *(*signin_text)(void *context);
    void (*sign_out)(void *context);
    int (*set_display_name)(void *context, const char *name);
    // Apart from the context there are three texts and one integer. The texts share a type, so
    // their order (id, reason, note) is not checked by the compiler.
    int (*report_message)(void *context, const char *message_id, int one, const char *reason,
                          const char *note);
    void (*push_block_list)(void *context, const char *list);
    void (*set_list_mode)(void *context, int mode);
    int (*automatch_supported)(void *context);
    int (*queue_count)(void *context);
    int (*queue_at)(void *context, int index, RecompLauncherCNetplayQueue *out);
    int (*join_queue)(void *context, const char *queue_id);
    void (*leave_queue)(void *context);
    int (*automatch_state)(void *context);
    int (*queued_seconds)(void *context);
    int (*queue_waiting)(void *context);
    // Takes no index: there is at most one open offer at a time, which is also why
    // answer_match_offer needs only the decision.
    int (*match_offer)(void *context, RecompLauncherCNetplayMatchOffer *out);
    void (*answer_match_offer)(void *context, int accept);
    const char *(*matchmaking_error)(void *context);
    int (*connection_type_count)(void *context);
    // Breaks the pattern of the other accessors: it returns a borrowed text and writes the id
    // through the pointer. The id, not the index, is what set_connection_type takes; if index 0
    // reports id 5, pass 5.
    const char *(*connection_type_at)(void *context, int index, int *id);
    int (*connection_type)(void *context);
    void (*set_connection_type)(void *context, int id);
    // The limit may differ between LAN and online lobbies, so it must be asked again when that
    // choice changes. room_max_players is the separate value for the room itself.
    int (*max_players)(void *context, int lan);
    int (*set_room_max_players)(void *context, int players);
    // The record is text here, not the 248-byte structure that launch_record fills, and the two
    // can't be exchanged. A failure is explained in the caller's error buffer, whose size is in
    // bytes.
    int (*apply_launch_record)(void *context, const char *record, char *error, int size);
    void *reserved_119; // not called by the launcher
    void (*pin_relay)(void *context, int one);
    int (*relay_text)(void *context, char *buffer, int size);
    void (*set_launch_ready)(void *context, int ready);
    int (*relay_forced)(void *context);
    // The last position, 124. An entry added behind it makes the table larger than the one an
    // already built module hands over, so reading it from such a module would run past the end of
    // its table.
    void (*pin_host_relay)(void *context, int one);
} RecompLauncherCNetplayCallbacks;
// Every entry at byte 8 x its position; the reserved positions between
// them keep the later ones in place.
RECOMP_NETPLAY_ASSERT(sizeof(RecompLauncherCNetplayCallbacks) == 125 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, context) == 0);
// The factor 8 is the pointer size of a 64-bit target. With 4-byte pointers this entry would lie
// at byte 4, so a 32-bit build stops here instead of using a table that doesn't match.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, current_lobby_url) == 1 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_lobby_url) == 2 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, connect) == 3 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, is_connected) == 4 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, pump) == 5 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_player_name) == 6 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, local_identity) == 7 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, refresh_lobbies) == 8 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, lobby_count) == 9 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, lobby_at) == 10 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, fallback_address) == 11 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, public_address) == 12 * 8);
// These checks cover positions only. A changed parameter list or return type leaves every offset
// as it is and passes them all, yet breaks modules that were built with the old signature.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, create_lobby) == 13 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, join_lobby) == 14 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, leave_lobby) == 15 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, in_lobby) == 16 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, is_host) == 17 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, member_count) == 18 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, member_at) == 19 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, move_member) == 20 * 8);
// First check after a gap, 20 to 23. Reserved entries have no check of their own; their width is
// proven by the entry that follows them.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_start_option) == 23 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, start_match) == 24 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, match_ready) == 25 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, ack_launch) == 26 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, launch_record) == 27 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, local_address_at) == 28 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, kick_member) == 29 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, last_error) == 30 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, clear_last_error) == 31 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, frame_delay) == 32 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_frame_delay) == 33 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, manual_delay) == 34 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, room_max_players) == 36 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, manual_prediction) == 37 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, rollback_enabled) == 39 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_rollback_enabled) == 40 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, prediction_frames) == 41 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_prediction_frames) == 42 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, multitap_analog) == 43 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_multitap_analog) == 44 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, is_connecting) == 45 * 8);
// If reserved_46 shrank to six pointers, this entry would move from byte 424 to 416, and a module
// would be called through the wrong pointer from here to the end of the table.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, link_lobbies_supported) == 53 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, lobby_kind) == 54 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_lobby_kind) == 55 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, needed_file_count) == 57 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, needed_file_at) == 58 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, start_option_source) == 59 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, request_seat) == 64 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, request_swap) == 65 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, incoming_swap) == 66 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, answer_swap) == 67 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, swap_state) == 68 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, clear_swap_state) == 69 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, spectators_allowed) == 70 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_spectators_allowed) == 71 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, has_spectator_seats) == 72 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, spectator_seat_count) == 73 * 8);
// 74 + 2 = 76, so the offset is 608 bytes.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, spectator_seat_base) == 76 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, offer_memory_card) == 77 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, guest_cards_allowed) == 78 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_guest_cards_allowed) == 79 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, send_lobby_chat) == 80 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, lobby_chat_count) == 81 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, lobby_chat_at) == 82 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, host_may_spectate) == 83 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, players_online_count) == 84 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, player_online_at) == 85 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, send_server_chat) == 86 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, server_chat_count) == 87 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, server_chat_at) == 88 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, name_refused) == 89 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, signin_offered) == 90 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, begin_signin) == 91 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, account_state) == 92 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, account_name) == 93 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, account_handle) == 94 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, signin_text) == 95 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, sign_out) == 96 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_display_name) == 97 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, report_message) == 98 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, push_block_list) == 99 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_list_mode) == 100 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, automatch_supported) == 101 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, queue_count) == 102 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, queue_at) == 103 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, join_queue) == 104 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, leave_queue) == 105 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, automatch_state) == 106 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, queued_seconds) == 107 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, queue_waiting) == 108 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, match_offer) == 109 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, answer_match_offer) == 110 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, matchmaking_error) == 111 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, connection_type_count) == 112 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, connection_type_at) == 113 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, connection_type) == 114 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_connection_type) == 115 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, max_players) == 116 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_room_max_players) == 117 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, apply_launch_record) == 118 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, pin_relay) == 120 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, relay_text) == 121 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, set_launch_ready) == 122 * 8);
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, relay_forced) == 123 * 8);
// 124 * 8 = 992; with its own 8 bytes the table ends at 1000, which matches the check on the total
// size.
RECOMP_NETPLAY_ASSERT(offsetof(RecompLauncherCNetplayCallbacks, pin_host_relay) == 124 * 8);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The launcher's own files see the whole settings block with the table.
#include "recomp_launcher_c.h"
#endif
