// A netplay module for the tests: a real RecompLauncherCNetplayCallbacks
// whose every entry answers from fields the test sets, and writes one line
// per call into a log. No sockets, no threads: each entry answers at once.
//
// Every entry can be taken out by name (drop) or all of them at once
// (drop_all), so the launcher's fall-backs for a missing entry can be
// watched. The hostile switch turns the module into the worst a separately
// built module could do within the interface: records filled to the last
// byte with no terminator (ints 0x41414141), text buffers filled to the
// size given with no terminator, counts of about a billion, returned texts
// long and full of printf directives, and every flag true.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher_netplay.h"

struct NetplayFake {
    NetplayFake();
    NetplayFake(const NetplayFake &) = delete;
    NetplayFake &operator=(const NetplayFake &) = delete;

    // The table handed to the launcher; its context is this object.
    RecompLauncherCNetplayCallbacks table{};

    // Takes one entry out of the table by its name (false for an unknown
    // name), or every entry but the context; restore puts them all back.
    bool drop(const char *entry);
    void drop_all();
    void restore();

    // ---- The call log --------------------------------------------------
    // One line per call: the entry's name, then its arguments after a
    // space, separated by "|" (texts as given, "<null>" for a null text).
    std::vector<std::string> log;
    void clear_log() { log.clear(); }
    // Calls of entry, and the position of its first (or last) call in the
    // log, -1 when never called.
    int count(const std::string &entry) const;
    int first(const std::string &entry) const;
    int last(const std::string &entry) const;
    // The log lines of entry, in order.
    std::vector<std::string> calls(const std::string &entry) const;
    // The entries' names in call order, without arguments.
    std::vector<std::string> names() const;

    // ---- Scripted answers ------------------------------------------------
    bool hostile = false;

    std::string lobby_url = "wss://lobby.test/game";
    bool lobby_url_null = false; // current_lobby_url answers null
    bool connected = false;
    bool connecting = false;
    bool connect_connects = false; // connect sets connected
    std::string player_name;       // last set_player_name
    std::string local_identity = "fake-local";

    std::vector<RecompLauncherCNetplayLobby> lobbies;
    std::set<int> lobby_gaps; // lobby_at answers 0 at these indices

    bool fallback_answer = false;
    std::string fallback_text;
    bool public_answer = false;
    std::string public_text;

    int create_result = 0;
    std::string create_name, create_bind, create_password;
    int create_lan = -1, create_max = -1;
    RecompLauncherCSettings *create_settings = nullptr;

    int join_result = 0;
    std::string join_id, join_password, join_bind;

    bool in_lobby = false;
    bool host = false;
    std::vector<RecompLauncherCNetplayMember> members;
    std::set<int> member_gaps;
    int move_result = 0;

    int start_result = 0;
    RecompLauncherCSettings *start_settings = nullptr;
    int start_option = -1; // last set_start_option
    int start_option_source = 0;
    bool match_ready = false;
    bool launch_answer = false;
    RecompLauncherCNetplayLaunch launch{};
    int acks = 0;

    std::vector<RecompLauncherCNetplayLocalAddress> addresses;
    std::set<int> address_gaps;

    std::string last_error;
    bool last_error_null = false; // last_error answers null
    int frame_delay = 6;
    bool manual_delay = false;
    int room_max_players = 0;
    bool manual_prediction = false;
    bool rollback = true;
    int prediction = 10;
    bool multitap = false;
    bool link_supported = false;
    int lobby_kind = 0;

    std::vector<RecompLauncherCNetplayNeededFile> needed_files;

    int request_seat_result = 0;
    int request_swap_result = 0;
    bool incoming = false;
    std::string incoming_name;
    int incoming_seat = 0;
    int swap_state = 0;
    bool spectators_allowed = false;
    bool has_spectator_seats = false;
    int spectator_seat_count = 0;
    int spectator_seat_base = 0;
    bool guest_cards_allowed = true;

    int send_lobby_chat_result = 0;
    std::vector<RecompLauncherCNetplayChatLine> lobby_chat;
    bool host_may_spectate = false;
    std::vector<RecompLauncherCNetplayOnlinePlayer> players_online;
    int send_server_chat_result = 0;
    std::vector<RecompLauncherCNetplayChatLine> server_chat;

    std::set<std::string> refused_names;
    bool signin_offered = false;
    int begin_signin_result = 0;
    int account_state = 0;
    std::string account_name, account_handle, signin_text;
    int display_name_result = 0;
    int report_result = 0;

    std::vector<std::string> pushed_lists; // every push_block_list text
    int list_mode = 0;

    bool automatch_supported = false;
    std::vector<RecompLauncherCNetplayQueue> queues;
    int join_queue_result = 0;
    std::string queue_joined;
    int automatch_state = 0;
    int queued_seconds = 0;
    int queue_waiting = 0;
    bool offer_open = false;
    RecompLauncherCNetplayMatchOffer offer{};
    std::string matchmaking_error;

    std::vector<std::pair<std::string, int>> connection_types;
    int connection_type = 0;

    int max_players_lan = 0;    // max_players(1)
    int max_players_online = 0; // max_players(0)
    int room_hint = -1;         // set_room_max_players' answer
    int room_players_set = -1;

    int apply_result = 0;
    std::string apply_error;
    std::string apply_text;

    bool relay_answer = false;
    std::string relay_status;
    int launch_ready = -1;
    bool relay_forced = false;

    // Record builders for the scripted lists.
    static RecompLauncherCNetplayLobby make_lobby(const char *id, const char *name, int max_players,
                                                  bool password = false);
    static RecompLauncherCNetplayMember make_member(int slot, const char *name);
    static RecompLauncherCNetplayLocalAddress make_address(const char *address,
                                                           const char *label = "");
    static RecompLauncherCNetplayQueue make_queue(const char *id, const char *label);

    void note(const char *entry, const std::string &args = std::string());

  private:
    RecompLauncherCNetplayCallbacks full_{};
};
