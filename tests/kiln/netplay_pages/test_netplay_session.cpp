// The netplay session logic against the tests' netplay module and a real
// launcher model: the model's start-up reads, the error table, the match
// launch, start and leave orders, the block push, the network settings
// file and the local addresses, joins, hosting, seat drops, automatch and
// the footer, a module with no entries and a hostile one; and the helpers
// the pages share (the module table offered to them, the emoji text copy,
// the lobby's mods summary).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay_latency.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_session.h"
#include "launcher_udp.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/netplay_pages/netplay_c_host.h"
#include "tests/kiln/netplay/netplay_fake.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

// ---- The module itself -----------------------------------------------------

TEST(NetplayFake, EntriesDropByNameAndLogCalls) {
    // drop_all and restore let one fixture act as modules of different builds: an entry is either
    // a working function or null, and the launcher helpers have to cope with both. The tests below
    // rely on that to check their fallbacks.
    NetplayFake f;
    ASSERT_NE(f.table.is_connected, nullptr);
    // drop nulls one pointer by its name and answers whether the name was found. Its neighbours
    // stay set, which is why pump is checked right after.
    EXPECT_TRUE(f.drop("is_connected"));
    EXPECT_EQ(f.table.is_connected, nullptr);
    EXPECT_NE(f.table.pump, nullptr);
    EXPECT_FALSE(f.drop("no_such_entry"));
    // The function entries go to null while the context pointer stays, so an empty table is still
    // a table with a context. A null context is a separate case, tested with the seat guess.
    f.drop_all();
    EXPECT_EQ(f.table.pin_host_relay, nullptr);
    EXPECT_EQ(f.table.current_lobby_url, nullptr);
    EXPECT_EQ(f.table.context, &f);
    f.restore();
    f.table.set_lobby_url(f.table.context, "ws://x");
    f.table.pump(f.table.context);
    // A log line is the entry's name, then a space and its arguments if it has some. The order of
    // the lines is the order of the calls, and the ordering tests below depend on that.
    EXPECT_EQ(f.log, (std::vector<std::string>{"set_lobby_url ws://x", "pump"}));
    EXPECT_EQ(f.lobby_url, "ws://x");
}

// A module built in C sees the same table and records: its lobby entries
// land in the launcher's fields, its entries at their places.
TEST(NetplayCHost, TableAndRecordsFromC) {
    // The table comes from code compiled as C, so a disagreement about field order, sizes or
    // padding between the two languages would show up here as wrong strings or numbers.
    const RecompLauncherCNetplayCallbacks *t = c_netplay_host();
    ASSERT_EQ(np_lobby_count(t), 2);
    RecompLauncherCNetplayLobby lobby;
    ASSERT_TRUE(np_fetch_lobby(t, 1, &lobby));
    EXPECT_STREQ(lobby.id, "c-room-1");
    EXPECT_STREQ(lobby.name, "Room 2 from C");
    EXPECT_EQ(lobby.max_players, 4);
    EXPECT_EQ(lobby.latency_ms, 21);
    EXPECT_STREQ(lobby.country, "IT");
    EXPECT_EQ(lobby.spectators_present, 7);
    // The count is 2, so the valid indexes are 0 and 1; asking for index 2 has to answer false.
    EXPECT_FALSE(np_fetch_lobby(t, 2, &lobby));
    EXPECT_EQ(np_member_count(t), 0); // null in C
    // This model is started with null settings, configuration and game path, so it has no netplay
    // table of its own. np_ingest_last_error takes the table as an argument and writes just the
    // status text into the model, which is why that is enough.
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, nullptr, nullptr);
    np_ingest_last_error(model.get(), t);
    EXPECT_STREQ(model->netplay_status, "Need two players before starting.");
    // Reading the error also clears it in the module, once. A code left in place would be found
    // again by the next read and overwrite a newer status line.
    EXPECT_EQ(c_netplay_host_clears(), 1);
}

// ---- A model whose host offers the fake module ---------------------------

std::set<int> g_busy_ports;
// Replaces the UDP port test while a NetplayModule test runs, so results don't depend on what the
// machine has open. It answers 1 for a free port. Being a plain function it carries no state,
// hence the global set: with 7778 and 7779 in g_busy_ports it answers 0 for both and 1 for 7780.
int probe(int port) {
    return port >= 1 && port <= 65535 && !g_busy_ports.count(port) ? 1 : 0;
}

// Fixture that offers a NetplayFake to a model through its configuration. The model works with the
// address of fake_.table, not a copy, so a test can drop entries or change answers after start()
// and see the effect at once. Changes to config_ are made before start() or launcher_model_init,
// which read it.
class NetplayModule : public ModelFolder {
  protected:
    // The base set-up runs first and the base tear-down last, so whatever this class installs or
    // writes lies within the base fixture's lifetime.
    void SetUp() override {
        ModelFolder::SetUp();
        g_busy_ports.clear();
        // The probe hook, the record of pushed blocks and the moderation list live outside the
        // model and would carry over from one test to the next. They are put back both here and in
        // TearDown, so neither an earlier test nor a later one is affected.
        launcher_udp_set_probe_for_tests(probe);
        np_push_blocks_reset();
        recomp_moderation_reset();
        // A real file of 4096 bytes that start() hands over as the game. The launch tests need it:
        // with it launcher_model_can_launch holds, and with a path that doesn't exist it doesn't.
        write_text("game.bin", std::string(4096, 'g'));
        config_.netplay_enabled = 1;
        config_.netplay = &fake_.table;
    }
    void TearDown() override {
        launcher_udp_set_probe_for_tests(nullptr);
        recomp_moderation_reset();
        np_push_blocks_reset();
        ModelFolder::TearDown();
    }
    // The model as the launcher starts it, then a clean call log.
    void start(const char *player = "") {
        // A local is enough here, because the model has a settings member of its own. Later tests
        // compare addresses against m->settings to see that the module is given that member.
        RecompLauncherCSettings settings{};
        copy_str(settings.player_name, sizeof settings.player_name, player);
        launcher_model_init(m, &settings, &config_, "game.bin");
        // Starting the model already calls several module entries. Dropping those lines lets a
        // test count calls from zero; the tests that check the start-up reads call
        // launcher_model_init directly instead.
        fake_.clear_log();
    }
    const RecompLauncherCNetplayCallbacks *cb() const { return &fake_.table; }

    // googletest builds a new fixture object for every test, so entries dropped or answers changed
    // in one test are gone in the next. Within one test, restore() brings the entries back.
    NetplayFake fake_;
    RecompLauncherCConfig config_{};
};

// The answers are chosen to contradict or exceed each other, so that the result shows which source
// was used: the hint says 0 while the rollback answer says true, and the room sizes differ between
// the module and the configuration.
TEST_F(NetplayModule, ModelReadsTheModuleAtStartInOrder) {
    fake_.local_identity = "Mira";
    fake_.lobby_url = "wss://lobby.example/qz";
    fake_.room_hint = 0;
    fake_.rollback = true;
    fake_.frame_delay = 9;
    fake_.max_players_online = 4;
    config_.max_players = 2;
    RecompLauncherCSettings settings{};
    launcher_model_init(m, &settings, &config_, "game.bin");
    EXPECT_STREQ(m->settings.player_name, "Mira");
    EXPECT_STREQ(m->lobby_url, "wss://lobby.example/qz");
    // The size told to the module is the configuration's max_players, 2, not the 4 the module
    // itself allows online.
    EXPECT_EQ(fake_.room_players_set, 2);
    // rollback_enabled is read after the hint, and wins.
    EXPECT_TRUE(m->rollback);
    EXPECT_EQ(m->input_delay, 9);
    // Each entry is compared with the one before it by the position of its first log line. The
    // module has to know the room size before its rollback answer is taken, and identity and
    // server address are read before both.
    const std::vector<std::string> order = {"local_identity",       "current_lobby_url",
                                            "set_room_max_players", "in_lobby",
                                            "rollback_enabled",     "frame_delay"};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(fake_.first(order[i - 1]), fake_.first(order[i])) << order[i];
    // The second argument tells LAN (1) from online (0) and is passed on to the module's
    // max_players. An online answer of 4 is used as it is, while a LAN answer of 12 is brought
    // down to the launcher's limit of 8.
    EXPECT_EQ(launcher_model_netplay_room_max_players(m, 0), 4);
    fake_.max_players_lan = 12;
    EXPECT_EQ(launcher_model_netplay_room_max_players(m, 1), 8);
    EXPECT_EQ(fake_.calls("max_players").back(), "max_players 1");

    // Without rollback_enabled the hint decides; a hint below 0 leaves it.
    fake_.drop("rollback_enabled");
    // The fallback when the entry is null: the hint of 0 now turns rollback off, although the
    // fake's own rollback answer is still true, because there is no entry left to ask.
    launcher_model_init(m, &settings, &config_, "game.bin");
    EXPECT_FALSE(m->rollback);
    fake_.room_hint = -1;
    launcher_model_init(m, &settings, &config_, "game.bin");
    // The start before this one left rollback off, so the true found here is set by
    // launcher_model_init itself and isn't carried over from the earlier run.
    EXPECT_TRUE(m->rollback);

    // A player name of its own is kept.
    copy_str(settings.player_name, sizeof settings.player_name, "Own");
    // The module's identity fills an empty name and nothing else. It still answers "Mira" here,
    // yet the name in the settings wins.
    launcher_model_init(m, &settings, &config_, "game.bin");
    EXPECT_STREQ(m->settings.player_name, "Own");

    // The switch off: the module is never asked.
    config_.netplay_enabled = 0;
    // The table pointer is still set in config_, so this shows that netplay_enabled alone decides.
    // The log has to be cleared first, since the earlier starts filled it.
    fake_.clear_log();
    launcher_model_init(m, &settings, &config_, "game.bin");
    EXPECT_TRUE(fake_.log.empty());
    EXPECT_EQ(np_cb(m), nullptr);
}

TEST_F(NetplayModule, SeatedAndEffectiveName) {
    start("Pietro");
    ASSERT_EQ(np_cb(m), &fake_.table);
    fake_.in_lobby = true;
    EXPECT_TRUE(np_lobby_seated(m));
    fake_.in_lobby = false;
    // The flag and the module disagree on purpose. lan_lobby counts just as a fallback for a table
    // without in_lobby, which is what the drop two lines further down checks.
    m->lan_lobby = true;
    EXPECT_FALSE(np_lobby_seated(m)); // the module's answer, not the flag
    fake_.drop("in_lobby");
    EXPECT_TRUE(np_lobby_seated(m));

    // An account name replaces the player's own under two conditions together: state 2 and a name
    // that isn't empty. State 3 with a name still gives "Pietro", so the test is for equality with
    // 2 and not for 2 or more.
    struct Case {
        int state;
        const char *account;
        const char *shown;
    } cases[] = {{2, "Account Name", "Account Name"},
                 {2, "", "Pietro"},
                 {1, "Account", "Pietro"},
                 {3, "Account", "Pietro"}};
    for (const Case &c : cases) {
        fake_.account_state = c.state;
        fake_.account_name = c.account;
        EXPECT_STREQ(np_effective_name(m), c.shown) << c.state << " " << c.account;
    }
    // State and name are set back to the pair that would show the account, so the dropped entry is
    // the one reason left for getting the player's own name.
    fake_.account_state = 2;
    fake_.account_name = "Account";
    fake_.drop("account_state");
    EXPECT_STREQ(np_effective_name(m), "Pietro");

    copy_str(m->name_modal_message, sizeof m->name_modal_message, "old");
    // Opening the dialog fills the edit field with the current name and wipes the message. Without
    // the wipe, a refusal of an earlier name would still stand beside the new attempt.
    np_open_name_modal(m);
    EXPECT_STREQ(m->name_edit, "Pietro");
    EXPECT_STREQ(m->name_modal_message, "");
    EXPECT_TRUE(m->name_modal_open);

    // On false the buffer is left alone, not emptied. A caller therefore has to go by the return
    // value before it uses the text.
    char summary[8] = "keep";
    EXPECT_FALSE(np_lobby_mods_summary(m, summary, sizeof summary));
    EXPECT_STREQ(summary, "keep");
}

// ---- Error codes ---------------------------------------------------------

TEST_F(NetplayModule, ErrorCodesBecomeStatusLinesAndAreCleared) {
    start("Pietro");
    // One row per code with the exact sentence the player reads. The escapes \xE2\x80\x94 are the
    // UTF-8 bytes of a long dash. The last rows cover codes without a sentence of their own: they
    // appear behind "Lobby error: ", so an unknown code still reaches the player.
    struct Case {
        const char *code;
        const char *status;
    } cases[] = {
        {"password_invalid",
         "That password can't be used. Use a shorter one without control characters."},
        {"need_players", "Need two players before starting."},
        {"missing_endpoints",
         "Peer connection info missing \xE2\x80\x94 have guests rejoin, then retry Play."},
        {"host_slot_fixed", "Host stays in seat 1. Rearrange guests among the other seats."},
        {"not_host", "Only the host can start the match."},
        {"not_all_ready",
         "Lobby server is outdated (ready gate). Retry Play, or redeploy emberyard main."},
        {"connect_timeout_ice", "Online connection timed out. Allow the game through your "
                                "firewall, then rejoin and retry."},
        {"connect_timeout_lan", "LAN connection timed out. Check the address, firewall, and that "
                                "both players are still in the lobby."},
        {"peer_disconnected", "The other player stopped responding. Rejoin to retry."},
        {"transport_unavailable",
         "Online transport could not start. This build must include ICE/NAT traversal."},
        {"netplay_start_failed", "Netplay could not start. Check the log and retry."},
        {"disc_mismatch", "Disc dump does not match the host (TOC / tracks). Mount the same "
                          "supported .cue dump."},
        {"version_mismatch", "Game version does not match the lobby."},
        {"game_mismatch", "This lobby is for a different game."},
        {"peer_needs_mods", "Cannot start yet: a player is missing mods this lobby uses. Open "
                            "Mods to see who, or turn the mod off."},
        {"peer_not_ready", "Cannot start yet: a player has not selected their copy of the game."},
        {"local_not_ready", "Cannot start yet: select your copy of the game first."},
        {"peer_needs_files", "Cannot start yet: a player has not selected the files this lobby's "
                             "mods need (a ROM of another game)."},
        {"need_mods", "This lobby needs mods you do not have. Open Mods to see which, install "
                      "them, then join again."},
        {"mod_offer_too_large",
         "Too many mods installed to announce to the lobby. Remove some and try again."},
        {"cooldown", "Matchmaking: Cooldown For Declining"},
        {"teapot", "Lobby error: teapot"},
        // A code is matched whole, and never used as a format.
        {"need_players ", "Lobby error: need_players "},
        {"%s%n%d", "Lobby error: %s%n%d"},
    };
    for (const Case &c : cases) {
        // The status is emptied before each row, so a sentence left by the row before can't make
        // this one pass.
        m->netplay_status[0] = '\0';
        fake_.last_error = c.code;
        fake_.clear_log();
        np_ingest_last_error(m, cb());
        EXPECT_STREQ(m->netplay_status, c.status) << c.code;
        // One read consumes the code: the entry is called once, and the fake's error is empty
        // afterwards.
        EXPECT_EQ(fake_.count("clear_last_error"), 1) << c.code;
        EXPECT_EQ(fake_.last_error, "") << c.code;
    }
    // The table above ran with no matchmaking text and got the fixed cooldown wording. When the
    // module has a text of its own, that text follows the "Matchmaking: " prefix instead.
    fake_.matchmaking_error = "Declined twice: wait 60 s";
    fake_.last_error = "cooldown";
    np_ingest_last_error(m, cb());
    EXPECT_STREQ(m->netplay_status, "Matchmaking: Declined twice: wait 60 s");

    // Relay codes take the model's sentence, worded by relay_forced.
    for (bool forced : {false, true}) {
        fake_.relay_forced = forced;
        // Four codes under both values of relay_forced give eight combinations. The expected text
        // is fetched from launcher_model_relay_error_text itself, so the loop checks that the code
        // and the flag are handed on correctly and that the text is cut, not how it is worded.
        for (const char *code : {"ice_not_connected", "host_relay_unproven",
                                 "host_relay_spectators", "relay_unavailable"}) {
            fake_.last_error = code;
            np_ingest_last_error(m, cb());
            // Cut to the status line.
            EXPECT_EQ(std::string(m->netplay_status),
                      std::string(launcher_model_relay_error_text(code, forced)).substr(0, 159))
                << code;
        }
    }
    // Needed beside the loop above: if the function ignored its second argument, the loop would
    // still pass with one sentence for both cases.
    EXPECT_STRNE(launcher_model_relay_error_text("relay_unavailable", true),
                 launcher_model_relay_error_text("relay_unavailable", false));

    // Empty and null codes do nothing, not even clear.
    copy_str(m->netplay_status, sizeof m->netplay_status, "kept");
    // Two ways of having no error, an empty string and a null pointer, have to end the read before
    // anything is written or cleared. Otherwise a read with nothing to report would wipe the
    // status the player is reading.
    fake_.clear_log();
    fake_.last_error = "";
    np_ingest_last_error(m, cb());
    fake_.last_error_null = true;
    np_ingest_last_error(m, cb());
    EXPECT_STREQ(m->netplay_status, "kept");
    EXPECT_EQ(fake_.count("clear_last_error"), 0);
    fake_.last_error_null = false;

    // Without clear_last_error the sentence still comes.
    fake_.drop("clear_last_error");
    fake_.last_error = "not_host";
    np_ingest_last_error(m, cb());
    EXPECT_STREQ(m->netplay_status, "Only the host can start the match.");
}

TEST_F(NetplayModule, RefusedNamesOpenTheirModals) {
    // A refused player name is erased, and the dialog opens with the reason in it. The status line
    // stays empty, because the dialog already carries the message.
    start("Rude");
    fake_.last_error = "name_rejected";
    np_ingest_last_error(m, cb());
    EXPECT_STREQ(m->name_modal_message, "That name can't be used. Please pick another one.");
    EXPECT_STREQ(m->settings.player_name, "");
    EXPECT_TRUE(m->name_asked_once);
    EXPECT_TRUE(m->name_modal_open);
    EXPECT_STREQ(m->netplay_status, "");

    // A refused lobby name goes to the host dialog instead, with its own error field, and the
    // player's name isn't involved.
    fake_.last_error = "lobby_name_rejected";
    np_ingest_last_error(m, cb());
    EXPECT_STREQ(m->lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
    EXPECT_TRUE(m->host_lobby_open);
    // One clear for each of the two codes: opening a dialog doesn't skip the clearing that the
    // plain status lines get.
    EXPECT_EQ(fake_.count("clear_last_error"), 2);
}

// ---- Launch, start and leave -----------------------------------------------

int refuse_netplay(void *, const char *) {
    // Zero is the refusal answer of prepare_netplay_launch. The reason isn't returned here; it is
    // fetched through last_error and shown behind "Cannot start: ".
    return 0;
}
const char *refusal_text(void *) {
    return "mods not cleared";
}

TEST_F(NetplayModule, ReadyMatchLaunchesOrIsRefused) {
    start("P");
    // Two separate conditions: launch_answer is whether the entry gives a record at all,
    // launch.valid is whether the record counts. Both are needed for a launch, and the loop
    // further down takes them apart.
    fake_.launch_answer = true;
    fake_.launch.valid = 1;
    fake_.launch.local_seat = 1;
    fake_.launch.session_id = 0xC0FFEEu;
    // A fill pattern in place of zeros, so that the memcmp below would catch a copy that leaves
    // out part of the record.
    memset(fake_.launch.module_b, 0x5A, sizeof fake_.launch.module_b);
    ASSERT_TRUE(launcher_model_can_launch(m));

    // A mod step that refuses: no copy, no acknowledgement, offered again.
    RecompLauncherCModProvider provider{};
    // Just the two callbacks this path needs are set, the others stay null. The provider is a
    // local that the model points to, so it is detached again before the launch that should
    // succeed.
    provider.prepare_netplay_launch = refuse_netplay;
    provider.last_error = refusal_text;
    m->mod_provider = &provider;
    np_try_launch(m);
    // A refusal by the mod step leaves the record unacknowledged, so the module keeps offering it.
    // The next np_try_launch, with nothing changed but the provider, picks up the same record and
    // launches.
    EXPECT_EQ(fake_.acks, 0);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    EXPECT_EQ(m->settings.netplay_match.valid, 0);
    EXPECT_STREQ(m->netplay_status, "Cannot start: mods not cleared");
    m->mod_provider = nullptr;

    np_try_launch(m);
    EXPECT_EQ(fake_.acks, 1);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
    EXPECT_EQ(memcmp(&m->settings.netplay_match, &fake_.launch, sizeof fake_.launch), 0);
    // The acknowledgement is the last log line, so the record has been read before it and the
    // module is asked nothing after it. Acknowledging first could let the module drop a record not
    // yet copied.
    EXPECT_EQ(fake_.last("ack_launch"), int(fake_.log.size()) - 1);

    // Not valid, or no answer: nothing at all.
    for (bool answer : {false, true}) {
        start("P");
        fake_.acks = 0;
        fake_.launch_answer = answer;
        fake_.launch.valid = 0;
        np_try_launch(m);
        EXPECT_EQ(fake_.acks, 0);
        EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    }

    // No verified game: logged, refused and acknowledged, with the noun.
    config_.media_noun = "disk";
    start("P");
    fake_.acks = 0;
    fake_.launch_answer = true;
    fake_.launch.valid = 1;
    // A path with no file behind it takes the verified game away, which the next line confirms
    // before the launch is tried.
    launcher_model_set_rom(m, "absent.lha");
    ASSERT_FALSE(launcher_model_can_launch(m));
    testing::internal::CaptureStderr();
    np_try_launch(m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "netplay: launch refused: no verified disk selected\n");
    EXPECT_STREQ(m->netplay_status, "Cannot start: select your disk first.");
    // Unlike the mod refusal, this one is acknowledged: the record is used up and the match isn't
    // offered again once the player has picked a game.
    EXPECT_EQ(fake_.acks, 1);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
}

TEST_F(NetplayModule, LobbyStartCallsInOrderThenLaunches) {
    start("Host");
    fake_.members = {NetplayFake::make_member(0, "Host"), NetplayFake::make_member(1, "Guest")};
    // The local flag marks the player's own entry. Its 900 ms is absurdly high so that counting it
    // by mistake would change the delay expected below.
    fake_.members[0].local = 1;
    fake_.members[0].rtt_ms = 900;
    fake_.members[1].rtt_ms = 95;
    fake_.match_ready = true;
    fake_.launch_answer = true;
    fake_.launch.valid = 1;
    m->rollback = true;
    np_lobby_start(m, cb());
    const std::vector<std::string> order = {
        "set_rollback_enabled", "set_frame_delay", "set_prediction_frames", "set_start_option",
        "start_match",          "match_ready",     "launch_record",         "ack_launch"};
    // First every entry must have been called, since a name absent from the log has no useful
    // position; then each must come after the one before. The settings have to reach the module
    // before start_match, and the record has to be read before it is acknowledged.
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_GE(fake_.first(order[i]), 0) << order[i];
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(fake_.first(order[i - 1]), fake_.first(order[i])) << order[i];
    // The local player's own time is left out: 95 ms gives 7 frames.
    EXPECT_EQ(fake_.frame_delay, 7);
    // The computed delay goes to two places, the module and the model, and both have to hold the
    // same 7 frames.
    EXPECT_EQ(m->input_delay, 7);
    EXPECT_EQ(fake_.prediction, 11);
    // An address comparison: the module gets the model's own settings object, not a temporary
    // copy.
    EXPECT_EQ(fake_.start_settings, &m->settings);
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);

    // The start option is the negated answer of its source.
    struct Case {
        bool source;
        int answer;
        int option;
    } cases[] = {{false, 0, 1}, {true, 0, 1}, {true, 3, 0}};
    for (const Case &c : cases) {
        // Brings back the entry a former row dropped, so each row starts from a full table. The
        // rows read as follows: no source gives 1, an answer of 0 gives 1, and an answer of 3
        // gives 0, since all nonzero answers count as true.
        fake_.restore();
        if (!c.source) fake_.drop("start_option_source");
        fake_.start_option_source = c.answer;
        // The start is accepted but the match isn't ready yet. Then there is nothing to launch,
        // and the player sees the waiting line, whose escapes are the UTF-8 bytes of an ellipsis.
        fake_.match_ready = false;
        np_lobby_start(m, cb());
        EXPECT_EQ(fake_.start_option, c.option) << c.source << " " << c.answer;
        EXPECT_STREQ(m->netplay_status, "Starting match\xE2\x80\xA6");
    }

    // Refused: the sentence, and no readiness asked.
    fake_.restore();
    // Zero is success and 2 stands for the other answers. After a refusal match_ready must not be
    // asked, because a leftover ready state could launch a match nobody started.
    fake_.start_result = 2;
    fake_.clear_log();
    np_lobby_start(m, cb());
    EXPECT_STREQ(m->netplay_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
    EXPECT_EQ(fake_.count("match_ready"), 0);
    fake_.drop("start_match");
    // The result is set back to success, so the dropped entry is what produces the sentence. A
    // module that can't start a match is reported like one that refused.
    fake_.start_result = 0;
    m->netplay_status[0] = '\0';
    np_lobby_start(m, cb());
    EXPECT_STREQ(m->netplay_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
}

TEST_F(NetplayModule, LeavingResetsTheLobbyAndAsksForAFreshList) {
    start("P");
    // Everything that leaving should reset is first moved away from its resting value; otherwise
    // the checks below would hold without np_lobby_leave doing anything.
    launcher_model_set_view(m, LAUNCHER_VIEW_LOBBY);
    m->lan_lobby = true;
    m->lobby_settings_open = true;
    m->room_size = 4;
    m->lobby_list_requested = true;
    // This flag isn't part of the model, so start() isn't what resets it. Leaving has to do so, or
    // a dismissal in one lobby would still count in the next.
    s_lobby_rom_dismissed = true;
    fake_.in_lobby = true;
    np_lobby_leave(m, cb());
    EXPECT_EQ(fake_.count("leave_lobby"), 1);
    EXPECT_FALSE(fake_.in_lobby);
    EXPECT_FALSE(m->lan_lobby);
    EXPECT_FALSE(m->lobby_settings_open);
    EXPECT_EQ(m->room_size, 0);
    // Setting the request flag back to false is what lets the lobby list be asked for again, as
    // the room just left has changed it.
    EXPECT_FALSE(m->lobby_list_requested);
    EXPECT_FALSE(s_lobby_rom_dismissed);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
}

// ---- Block list ----------------------------------------------------------

TEST_F(NetplayModule, BlockListGoesOutOncePerConnectionAndOnChange) {
    start("P");
    ASSERT_EQ(recomp_moderation_load(cwd_.c_str()), 0);
    // The third argument is the level: 2 is a block, which goes to the server, 1 is an ignore,
    // which stays local, and 0 further down lifts the entry.
    recomp_moderation_set("a", "A", 2);
    recomp_moderation_set("bcd", "B", 2);
    recomp_moderation_set("quiet", "Q", 1); // ignored only: not pushed

    np_push_blocks(m); // not connected
    EXPECT_TRUE(fake_.pushed_lists.empty());
    fake_.connected = true;
    np_push_blocks(m);
    // The second call changes nothing, so np_push_blocks can be called again and again. The one
    // list sent joins the identifiers with semicolons, with none at the end and without "quiet".
    np_push_blocks(m);
    EXPECT_EQ(fake_.pushed_lists, (std::vector<std::string>{"a;bcd"}));

    recomp_moderation_set("e", "E", 2);
    np_push_blocks(m);
    np_push_blocks(m);
    ASSERT_EQ(fake_.pushed_lists.size(), 2u);
    EXPECT_EQ(fake_.pushed_lists[1], "a;bcd;e");

    // A disconnect: the same list goes out again on reconnection.
    fake_.connected = false;
    // Called while disconnected, the function sends nothing but has the chance to see that the
    // connection is gone. After reconnecting, the unchanged list goes out a third time, since a
    // new connection starts without it.
    np_push_blocks(m);
    fake_.connected = true;
    np_push_blocks(m);
    ASSERT_EQ(fake_.pushed_lists.size(), 3u);
    EXPECT_EQ(fake_.pushed_lists[2], "a;bcd;e");

    // Unblocking everybody sends the empty list.
    for (const char *id : {"a", "bcd", "e"})
        recomp_moderation_set(id, "", 0);
    // An empty list is a change like any other and has to be sent. If it were skipped as "nothing
    // to push", the three people just unblocked would stay blocked on this connection.
    np_push_blocks(m);
    ASSERT_EQ(fake_.pushed_lists.size(), 4u);
    EXPECT_EQ(fake_.pushed_lists[3], "");

    // Without push_block_list nothing is built or asked.
    fake_.drop("push_block_list");
    // The entry is checked before anything else, so a module without it isn't even asked whether
    // it is connected.
    fake_.clear_log();
    np_push_blocks(m);
    EXPECT_EQ(fake_.count("is_connected"), 0);
}

TEST_F(NetplayModule, FullBlockListIsNeverCut) {
    start("P");
    ASSERT_EQ(recomp_moderation_load(cwd_.c_str()), 0);
    std::string expected;
    // 512 identifiers of 39 characters make 19968, and the 511 semicolons between them bring the
    // list to 20479 characters. A fixed buffer that is too small would cut the list, and the
    // people at its end would silently not be blocked.
    for (int i = 0; i < 512; ++i) {
        char id[40];
        // Three digits of index and 36 zeros give 39 characters, which with the terminator fill
        // the 40 bytes of id exactly. The index in front keeps the identifiers distinct.
        snprintf(id, sizeof id, "%03d%036d", i, 0); // 39 characters
        recomp_moderation_set(id, "x", 2);
        if (i) expected += ';';
        expected += id;
    }
    // Confirms that the moderation list took all 512 entries, so a short pushed list would point
    // to np_push_blocks and not to the set-up.
    ASSERT_EQ(recomp_moderation_count(), 512);
    ASSERT_GT(expected.size(), 10496u);
    fake_.connected = true;
    np_push_blocks(m);
    ASSERT_EQ(fake_.pushed_lists.size(), 1u);
    EXPECT_EQ(fake_.pushed_lists[0], expected);
}

// ---- Network settings file -------------------------------------------------

TEST_F(NetplayModule, SettingsFileIsReadKeyByKey) {
    start("P");
    fake_.clear_log();
    // Known values are put in first, so that a line which should be ignored can be told from one
    // that was read: what isn't set by the file must still be here afterwards.
    copy_str(m->lobby_url, sizeof m->lobby_url, "wss://before");
    copy_str(m->preferred_port, sizeof m->preferred_port, "7000");
    const std::string long_url = "wss://" + std::string(300, 'u');
    // The overlong line's tail would read "preferred_port=1" if the rest of
    // a line were taken for a line of its own.
    const std::string overlong = "junk" + std::string(330, 'j') + "preferred_port=1";
    // mkdir makes one level at a time, so both folders are created, outer one first. That the
    // first call succeeds also shows the test folder starts without them.
    ASSERT_EQ(mkdir("saves", 0755), 0);
    ASSERT_EQ(mkdir("saves/netplay", 0755), 0);
    // Each line tries one rule: an empty value doesn't erase, keys are case-sensitive, lines
    // without an equals sign or behind a # are passed over, an overlong line is dropped whole, a
    // carriage return is stripped, and unknown keys are harmless.
    write_text(kNpNetworkSettingsPath, "lobby_url=\n"
                                       "LOBBY_URL=wss://capitals\n"
                                       "no equals sign\n"
                                       "# lobby_url=wss://comment\n" +
                                           overlong +
                                           "\n"
                                           "preferred_ip=192.168.1.20\r\n"
                                           "extra=1\n");
    np_load_network_settings(m);
    EXPECT_STREQ(m->lobby_url, "wss://before");
    // One key fills two fields: preferred_ip sets the address remembered as preferred and also the
    // one shown for hosting.
    EXPECT_STREQ(m->host_ip, "192.168.1.20");
    EXPECT_STREQ(m->preferred_ip, "192.168.1.20");
    EXPECT_STREQ(m->preferred_port, "7000");
    // The module is told the address once, after the whole file has been read, and it gets the
    // kept value even though no line of the file changed it.
    EXPECT_EQ(fake_.calls("set_lobby_url"),
              (std::vector<std::string>{"set_lobby_url wss://before"}));

    // Values are cut to their fields; the last line needs no line feed.
    write_text(kNpNetworkSettingsPath, "lobby_url=" + long_url.substr(0, 300) +
                                           "\npreferred_port=123456789012345678\n"
                                           "preferred_ip=" +
                                           std::string(80, '9') + "\nlobby_url=x=y");
    // The key lobby_url occurs twice and the last one wins. Its value "x=y" shows that a line is
    // split at the first equals sign. The port keeps 15 of its 18 digits and the address 63 of its
    // 80 characters.
    np_load_network_settings(m);
    EXPECT_STREQ(m->lobby_url, "x=y");
    EXPECT_EQ(std::string(m->preferred_port), "123456789012345");
    EXPECT_EQ(std::string(m->host_ip), std::string(63, '9'));

    // A missing file changes nothing; the URL still goes to the module.
    remove(kNpNetworkSettingsPath);
    fake_.clear_log();
    np_load_network_settings(m);
    EXPECT_STREQ(m->lobby_url, "x=y");
    EXPECT_EQ(fake_.count("set_lobby_url"), 1);
    m->lobby_url[0] = '\0';
    np_load_network_settings(m);
    // The log wasn't cleared since the call before, so the count of 1 is still that earlier one:
    // an empty address isn't sent to the module.
    EXPECT_EQ(fake_.count("set_lobby_url"), 1);
}

TEST_F(NetplayModule, SettingsFileIsWrittenAndReadBack) {
    start("P");
    copy_str(m->lobby_url, sizeof m->lobby_url, "wss://lobby.example");
    copy_str(m->host_ip, sizeof m->host_ip, "10.0.0.5");
    m->preferred_ip[0] = '\0';
    copy_str(m->preferred_port, sizeof m->preferred_port, "7790");
    // The test makes no folders before this, so the save has to create those on the path itself.
    np_save_network_settings(m);
    EXPECT_EQ(read_text(kNpNetworkSettingsPath),
              "lobby_url=wss://lobby.example\npreferred_ip=10.0.0.5\npreferred_port=7790\n");
    copy_str(m->preferred_ip, sizeof m->preferred_ip, "10.0.0.9");
    np_save_network_settings(m);
    EXPECT_EQ(read_text(kNpNetworkSettingsPath),
              "lobby_url=wss://lobby.example\npreferred_ip=10.0.0.9\npreferred_port=7790\n");

    // A second model that has seen none of these values, so what it ends up with can have come
    // from the file alone.
    LauncherModel *other = new LauncherModel;
    RecompLauncherCSettings settings{};
    launcher_model_init(other, &settings, &config_, "game.bin");
    np_load_network_settings(other);
    EXPECT_STREQ(other->lobby_url, "wss://lobby.example");
    EXPECT_STREQ(other->host_ip, "10.0.0.9");
    EXPECT_STREQ(other->preferred_port, "7790");
    delete other;
}

TEST_F(NetplayModule, UnwritableSettingsAreSkipped) {
    start("P");
    // A regular file takes the folder's name, so the folder can't be made. The save has to give up
    // quietly and leave that file as it was.
    write_text("saves", "a file where the folder should be");
    copy_str(m->lobby_url, sizeof m->lobby_url, "wss://x");
    np_save_network_settings(m);
    EXPECT_EQ(read_text("saves"), "a file where the folder should be");
}

// ---- Local addresses -----------------------------------------------------

TEST_F(NetplayModule, LocalAddressesAreListedOnceAndChosen) {
    start("P");
    using A = NetplayFake;
    fake_.addresses = {A::make_address("192.168.1.4", "Wi-Fi"), A::make_address("10.0.0.2"),
                       A::make_address("192.168.1.4", "Again"), A::make_address(""),
                       A::make_address("172.16.0.1", "VPN")};
    EXPECT_EQ(np_refresh_host_ip(m), 3);
    EXPECT_STREQ(m->local_addresses[0].address, "192.168.1.4");
    EXPECT_STREQ(m->local_addresses[0].label, "Wi-Fi");
    EXPECT_STREQ(m->local_addresses[2].address, "172.16.0.1");
    // No preferred IP known: the first one.
    EXPECT_STREQ(m->host_ip, "192.168.1.4");
    EXPECT_STREQ(m->preferred_ip, "192.168.1.4");

    // A preferred address is kept as long as it is in the list, even when it isn't first. One that
    // has vanished is replaced in both fields by the first address, so the stale choice isn't
    // tried again.
    copy_str(m->preferred_ip, sizeof m->preferred_ip, "172.16.0.1");
    np_refresh_host_ip(m);
    EXPECT_STREQ(m->host_ip, "172.16.0.1");
    copy_str(m->preferred_ip, sizeof m->preferred_ip, "8.8.8.8"); // gone
    np_refresh_host_ip(m);
    EXPECT_STREQ(m->host_ip, "192.168.1.4");
    EXPECT_STREQ(m->preferred_ip, "192.168.1.4");

    // An entry answering 0 at index 3 ends the list there.
    fake_.addresses = {A::make_address("1.1.1.1"), A::make_address("2.2.2.2"),
                       A::make_address("3.3.3.3"), A::make_address("4.4.4.4"),
                       A::make_address("5.5.5.5")};
    fake_.address_gaps = {3};
    EXPECT_EQ(np_refresh_host_ip(m), 3);
    EXPECT_EQ(m->local_address_count, 3);

    // Never more than 8 asked.
    fake_.address_gaps.clear();
    fake_.addresses.clear();
    // Twelve are on offer, but the model has room for eight. The log shows that the asking itself
    // stops at index 7, and that the surplus isn't fetched and thrown away.
    for (int i = 0; i < 12; ++i)
        fake_.addresses.push_back(A::make_address(("10.1.1." + std::to_string(i)).c_str()));
    fake_.clear_log();
    EXPECT_EQ(np_refresh_host_ip(m), 8);
    EXPECT_EQ(fake_.count("local_address_at"), 8);
    EXPECT_EQ(fake_.calls("local_address_at").back(), "local_address_at 7");

    // Empty: the fallback address, labelled; then nothing at all.
    fake_.addresses.clear();
    fake_.fallback_answer = true;
    fake_.fallback_text = "192.168.0.77";
    EXPECT_EQ(np_refresh_host_ip(m), 1);
    EXPECT_STREQ(m->local_addresses[0].label, "Local network");
    EXPECT_STREQ(m->host_ip, "192.168.0.77");
    // The number passed is the size of the buffer the module may fill, 64 bytes, which leaves 63
    // characters for the address.
    EXPECT_EQ(fake_.calls("fallback_address").back(), "fallback_address 64");
    // The entry still answers yes but hands over an empty text. That counts as no address, and the
    // field says "Unavailable" just as when both entries are null.
    fake_.fallback_text = "";
    EXPECT_EQ(np_refresh_host_ip(m), 0);
    EXPECT_STREQ(m->host_ip, "Unavailable");
    fake_.drop("fallback_address");
    fake_.drop("local_address_at");
    EXPECT_EQ(np_refresh_host_ip(m), 0);
    EXPECT_STREQ(m->host_ip, "Unavailable");

    // 144 bytes hold the longest result: 63 characters of label, two for the space and bracket, 63
    // of address and the closing bracket make 129, plus the terminator.
    char text[144];
    RecompLauncherCNetplayLocalAddress labelled = A::make_address("10.0.0.2", "Ethernet");
    np_format_local_address(&labelled, text, sizeof text);
    EXPECT_STREQ(text, "Ethernet (10.0.0.2)");
    RecompLauncherCNetplayLocalAddress bare = A::make_address("10.0.0.2");
    np_format_local_address(&bare, text, sizeof text);
    EXPECT_STREQ(text, "10.0.0.2");
    // Unterminated fields are read no further than their width.
    memset(&labelled, 'z', sizeof labelled);
    np_format_local_address(&labelled, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(63, 'z') + " (" + std::string(63, 'z') + ")");
}

TEST(NetplayPort, ValidPorts) {
    // Digits and nothing else, with a value from 1 to 65535. Leading zeros are fine in any number,
    // so the length of the text says nothing, and twenty nines have to be refused without the sum
    // wrapping round to a valid port.
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {{"65535", true},
                 {"007", true},
                 {"1", true},
                 {"65536", false},
                 {"0", false},
                 {"", false},
                 {"80a", false},
                 {"-1", false},
                 {" 80", false},
                 {nullptr, false},
                 {"99999999999999999999", false},
                 {"0000000000000000000000080", true}};
    for (const Case &c : cases)
        EXPECT_EQ(np_valid_port(c.text), c.valid) << (c.text ? c.text : "null");
}

// ---- Lobby list and joins --------------------------------------------------

TEST_F(NetplayModule, RefreshingTheList) {
    start("Pietro");
    m->lobby_selected = 3;
    // In mode 1 the two calls logged are the whole exchange: no name is sent and no connection is
    // made. Mode 2, further down, is the one that goes through the server.
    m->netplay_mode = 1;
    copy_str(m->netplay_status, sizeof m->netplay_status, "old");
    np_refresh_lobby_list(m);
    EXPECT_EQ(fake_.names(), (std::vector<std::string>{"set_list_mode", "refresh_lobbies"}));
    EXPECT_EQ(fake_.list_mode, 1);
    EXPECT_TRUE(m->lobby_list_requested);
    EXPECT_STREQ(m->netplay_status, "");
    // The selection is an index into the list being replaced. Kept, it could point at a different
    // lobby once the new list arrives.
    EXPECT_EQ(m->lobby_selected, -1);

    // Online, not connected: name, connect, refresh, and the wait line.
    m->netplay_mode = 2;
    m->lobby_selected = 2;
    m->lobby_list_requested = false;
    fake_.clear_log();
    np_refresh_lobby_list(m);
    EXPECT_EQ(fake_.player_name, "Pietro");
    EXPECT_EQ(fake_.count("connect"), 1);
    // The refresh follows the connect, and lobby_list_requested is set although the connection
    // isn't up yet.
    EXPECT_LT(fake_.first("connect"), fake_.first("refresh_lobbies"));
    EXPECT_STREQ(m->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
    EXPECT_TRUE(m->lobby_list_requested);
    EXPECT_EQ(m->lobby_selected, -1);

    // Connecting or connected: no second connect; connected: no wait line.
    fake_.connecting = true;
    // While a connection attempt is running a second connect would be one too many, so the log is
    // cleared and the count has to stay at 0 through both states.
    fake_.clear_log();
    np_connect_and_list(m);
    EXPECT_EQ(fake_.count("connect"), 0);
    fake_.connecting = false;
    fake_.connected = true;
    m->netplay_status[0] = '\0';
    np_connect_and_list(m);
    EXPECT_EQ(fake_.count("connect"), 0);
    EXPECT_STREQ(m->netplay_status, "");
}

TEST_F(NetplayModule, JoiningTheSelectedLobby) {
    start("P");
    using A = NetplayFake;
    // The arguments are identifier, name, room size and password flag. The "lan:" prefix of the
    // identifier, not the name, is what makes a lobby a LAN one.
    fake_.lobbies = {A::make_lobby("room-1", "Online room", 4),
                     A::make_lobby("lan:192.168.1.9:7777", "LAN room", 1),
                     A::make_lobby("room-3", "Locked", 2, true)};
    fake_.max_players_lan = 6;
    fake_.max_players_online = 5;

    // No selection and a selection past the end get different sentences: with -1 the player hasn't
    // chosen yet, with 7 the list of three has shrunk under the choice.
    m->lobby_selected = -1;
    np_join_selected(m);
    EXPECT_STREQ(m->netplay_status, "Select a lobby from the server list.");
    m->lobby_selected = 7;
    np_join_selected(m);
    EXPECT_STREQ(m->netplay_status, "Selected lobby is no longer available.");

    m->lobby_selected = 1;
    np_join_selected(m);
    EXPECT_EQ(fake_.join_id, "lan:192.168.1.9:7777");
    EXPECT_EQ(fake_.join_password, "");
    // A guest listens on all interfaces, and the search for a port begins at 7778, one above the
    // 7777 in this host's address.
    EXPECT_EQ(fake_.join_bind, "0.0.0.0:7778");
    EXPECT_TRUE(m->lan_lobby);
    EXPECT_STREQ(m->lan_lobby_address, "192.168.1.9:7777");
    EXPECT_STREQ(m->lobby_host_address, "192.168.1.9:7777");
    EXPECT_EQ(m->room_size, 6); // max players 1: the module's LAN room size

    m->lobby_selected = 0;
    // With 7778 and 7779 taken the search moves on to 7780. This join also follows a LAN one, so
    // the LAN flag and both addresses have to be cleared again, or the room would show the former
    // host.
    g_busy_ports = {7778, 7779};
    np_join_selected(m);
    EXPECT_EQ(fake_.join_bind, "0.0.0.0:7780");
    EXPECT_FALSE(m->lan_lobby);
    EXPECT_STREQ(m->lan_lobby_address, "");
    EXPECT_STREQ(m->lobby_host_address, "");
    // The lobby's own size of 4 is used when it makes sense as a room; the module's online limit
    // of 5 isn't consulted in its place.
    EXPECT_EQ(m->room_size, 4);

    // A password: the modal, emptied, and no join yet.
    fake_.clear_log();
    // A password typed for another lobby must not be offered to this one, so the field is emptied
    // when the dialog opens. The join waits until np_join_with_password is called.
    copy_str(m->password_edit, sizeof m->password_edit, "stale");
    m->lobby_selected = 2;
    np_join_selected(m);
    EXPECT_TRUE(m->join_lobby_open);
    EXPECT_STREQ(m->password_edit, "");
    EXPECT_EQ(fake_.count("join_lobby"), 0);

    m->lobby_selected = 0;
    // Here -2 gets the general sentence, since this path sent no password. The password dialog in
    // the next test turns the same code into "Incorrect password."
    struct Case {
        int result;
        const char *status;
    } cases[] = {{-3, "No LAN/Direct IP lobby at that address. If the host is online, join from "
                      "the server list."},
                 {-1, "Could not join lobby."},
                 {-2, "Could not join lobby."}};
    for (const Case &c : cases) {
        fake_.join_result = c.result;
        np_join_selected(m);
        EXPECT_STREQ(m->netplay_status, c.status) << c.result;
    }

    // No free guest port: the message, and no join.
    fake_.clear_log();
    // The search gives up after 32 ports, 7778 to 7809, all of which are marked busy. Without a
    // port to bind there is no point in asking the module to join.
    for (int p = 7778; p < 7778 + 32; ++p)
        g_busy_ports.insert(p);
    np_join_selected(m);
    EXPECT_STREQ(m->netplay_status, "No free UDP port near 7778. Try again.");
    EXPECT_EQ(fake_.count("join_lobby"), 0);

    // No join_lobby: silent.
    g_busy_ports.clear();
    fake_.drop("join_lobby");
    m->netplay_status[0] = '\0';
    np_join_selected(m);
    EXPECT_STREQ(m->netplay_status, "");
}

TEST_F(NetplayModule, JoinLobbyAndJoinDirectModals) {
    start("P");
    using A = NetplayFake;
    // The room size of 0 can't be a real one, so the module's LAN size of 3 is expected after
    // joining.
    fake_.lobbies = {A::make_lobby("lan:10.0.0.3:7790", "Locked LAN", 0, true)};
    fake_.max_players_lan = 3;
    m->lobby_selected = 0;
    m->join_lobby_open = true;
    copy_str(m->password_edit, sizeof m->password_edit, "sesame");
    struct Case {
        int result;
        const char *status;
    } refusals[] = {{-2, "Incorrect password."},
                    {-3, "No LAN/Direct IP lobby at that address."},
                    {5, "Could not join lobby."}};
    // After a refusal the dialog stays open with the reason on the status line, so the password
    // can be corrected. Success closes the dialog and clears the line.
    for (const Case &c : refusals) {
        fake_.join_result = c.result;
        EXPECT_FALSE(np_join_with_password(m));
        EXPECT_STREQ(m->netplay_status, c.status);
        EXPECT_TRUE(m->join_lobby_open);
    }
    fake_.join_result = 0;
    EXPECT_TRUE(np_join_with_password(m));
    EXPECT_EQ(fake_.join_password, "sesame");
    EXPECT_TRUE(m->lan_lobby);
    EXPECT_STREQ(m->lobby_host_address, "10.0.0.3:7790");
    EXPECT_EQ(m->room_size, 3);
    EXPECT_FALSE(m->join_lobby_open);
    EXPECT_STREQ(m->netplay_status, "");

    // Join Direct: the identifier from IP and port.
    copy_str(m->direct_ip, sizeof m->direct_ip, "203.0.113.8");
    copy_str(m->direct_port, sizeof m->direct_port, "0");
    EXPECT_FALSE(np_join_direct(m)); // port refused before any call
    copy_str(m->direct_port, sizeof m->direct_port, "7801");
    copy_str(m->direct_password, sizeof m->direct_password, "pw");
    // The same result codes as in the other dialog, with other sentences: someone who typed an
    // address by hand needs advice on forwarding and firewall instead.
    Case direct[] = {{-2, "Incorrect password."},
                     {-3, "No response from that IP:port. Check the host is in the LAN waiting "
                          "room, UDP is forwarded, and the firewall allows the game port."},
                     {1, "Could not join (lobby full, already started, or game/version "
                         "mismatch)."}};
    m->join_direct_open = true;
    for (const Case &c : direct) {
        fake_.join_result = c.result;
        EXPECT_FALSE(np_join_direct(m));
        EXPECT_STREQ(m->netplay_status, c.status);
    }
    fake_.join_result = 0;
    // The password join above left the flag set, so it is taken back here to show that the direct
    // join sets it by itself.
    m->lan_lobby = false;
    EXPECT_TRUE(np_join_direct(m));
    EXPECT_EQ(fake_.join_id, "lan:203.0.113.8:7801");
    EXPECT_EQ(fake_.join_password, "pw");
    EXPECT_TRUE(m->lan_lobby);
    EXPECT_STREQ(m->lobby_host_address, "203.0.113.8:7801");
    EXPECT_EQ(m->room_size, 3);
    EXPECT_FALSE(m->join_direct_open);
}

// ---- Report, hosting, seats ----------------------------------------------

TEST_F(NetplayModule, ReportIsSentWithTheReasonCode) {
    start("P");
    copy_str(m->report_message_id, sizeof m->report_message_id, "msg-42");
    // The note contains a %s that has to arrive unchanged, so it may be passed as data but not
    // used as a format.
    copy_str(m->report_note, sizeof m->report_note, "said %s things");
    // The reason is an index chosen in the dialog. 9 lies outside the range and becomes
    // "harassment", while 4 further down is a valid index and gives "spam".
    m->report_reason = 9; // out of range: harassment
    m->report_open = true;
    fake_.report_result = 1;
    EXPECT_FALSE(np_send_report(m));
    EXPECT_STREQ(m->report_error, "Could not send the report. Are you still connected?");
    // A failed report keeps the dialog and what was typed in it, with the error shown inside, so
    // the player can send it again.
    EXPECT_TRUE(m->report_open);
    EXPECT_EQ(fake_.calls("report_message").back(),
              "report_message msg-42|1|harassment|said %s things");
    fake_.report_result = 0;
    m->report_reason = 4;
    EXPECT_TRUE(np_send_report(m));
    EXPECT_EQ(fake_.calls("report_message").back(), "report_message msg-42|1|spam|said %s things");
    EXPECT_FALSE(m->report_open);
    EXPECT_STREQ(m->netplay_status, "Report sent to the moderation queue.");
    // Without a message identifier there is nothing to report, so the function answers false
    // before it calls the module.
    m->report_message_id[0] = '\0';
    fake_.clear_log();
    EXPECT_FALSE(np_send_report(m));
    EXPECT_EQ(fake_.count("report_message"), 0);
}

TEST_F(NetplayModule, HostCreateOnlineFindsAFreePort) {
    start("Pietro");
    copy_str(m->host_lobby_name, sizeof m->host_lobby_name, "Pietro's Lobby");
    copy_str(m->host_ip, sizeof m->host_ip, "192.168.1.4");
    copy_str(m->host_port, sizeof m->host_port, "7777");
    copy_str(m->host_password, sizeof m->host_password, "pw");
    m->host_as_lan = false;
    // More players than the module allows online. The 9 is brought down to 4 for the call, and the
    // model's own field is corrected too, so the dialog and the room agree.
    m->host_max_players = 9;
    m->rollback = false;
    m->input_prediction = 8;
    m->input_delay = 5;
    m->host_lobby_open = true;
    fake_.max_players_online = 4;
    fake_.connected = true;
    // The port the player asked for is taken, so 7778 is used. It has to be written back to
    // host_port and into the host address, or the host would pass on a port nobody listens on.
    g_busy_ports = {7777};
    char status[160] = "stale";
    ASSERT_TRUE(np_host_create(m, status, sizeof status));
    EXPECT_EQ(fake_.create_name, "Pietro's Lobby");
    EXPECT_EQ(fake_.create_bind, "192.168.1.4:7778");
    EXPECT_EQ(fake_.create_password, "pw");
    EXPECT_EQ(fake_.create_lan, 0);
    EXPECT_EQ(fake_.create_max, 4);
    EXPECT_EQ(fake_.create_settings, &m->settings);
    EXPECT_EQ(fake_.calls("set_rollback_enabled").back(), "set_rollback_enabled 0");
    EXPECT_EQ(fake_.calls("set_prediction_frames").back(), "set_prediction_frames 8");
    EXPECT_EQ(fake_.calls("set_frame_delay").back(), "set_frame_delay 5");
    // Rollback, prediction and delay go to the module before create_lobby, so the room is opened
    // with them already in place.
    const std::vector<std::string> order = {"refresh_lobbies", "set_rollback_enabled",
                                            "set_prediction_frames", "set_frame_delay",
                                            "create_lobby"};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(fake_.first(order[i - 1]), fake_.first(order[i])) << order[i];
    EXPECT_STREQ(m->host_port, "7778");
    EXPECT_STREQ(m->lobby_host_address, "192.168.1.4:7778");
    EXPECT_STREQ(m->preferred_ip, "192.168.1.4");
    EXPECT_EQ(m->room_size, 4);
    EXPECT_EQ(m->host_max_players, 4);
    EXPECT_STREQ(status, "");
    EXPECT_FALSE(m->lan_lobby); // connected to the server
    EXPECT_FALSE(m->host_lobby_open);
    // Success also writes the settings file, which is how the address chosen for hosting comes
    // back the next time.
    EXPECT_NE(read_text(kNpNetworkSettingsPath).find("preferred_ip=192.168.1.4\n"),
              std::string::npos);

    // 32 busy ports in a row: refused, nothing created.
    fake_.clear_log();
    m->host_lobby_open = true;
    // host_port was moved to 7778 by the success above, so the search now starts there, and the
    // message names 7778 instead of 7777. The refusal leaves the dialog open.
    for (int p = 7778; p < 7778 + 32; ++p)
        g_busy_ports.insert(p);
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(status, "No free UDP port near 7778. Try again.");
    EXPECT_EQ(fake_.count("create_lobby"), 0);
    EXPECT_TRUE(m->host_lobby_open);

    // The module's -4, and other refusals.
    g_busy_ports.clear();
    // The module can find the port taken when it really binds, even though the probe called it
    // free. Its -4 leads to the same sentence as a search that found nothing; other codes get the
    // general one.
    fake_.create_result = -4;
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(status, "No free UDP port near 7778. Try again.");
    fake_.create_result = 3;
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(status, "Could not create lobby.");

    // A refused name: the lobby-name error, no module call.
    fake_.create_result = 0;
    // The name is checked before the room is created, so a refused one costs no create_lobby call
    // and shows its error at the name field.
    fake_.refused_names = {"Pietro's Lobby"};
    fake_.clear_log();
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(m->lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
    EXPECT_EQ(fake_.count("create_lobby"), 0);
}

TEST_F(NetplayModule, HostCreateOnLanChecksItsPortAndNeverConnects) {
    start("Pietro");
    m->host_lobby_name[0] = '\0';
    m->host_ip[0] = '\0';
    // The LAN port is probed for real: a port this test holds is busy.
    int held = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(held, 0);
    // The port is left at 0, which asks the system for any free one; getsockname then tells which
    // it was. A fixed number could clash with something else on the machine.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(held, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const std::string busy =
        "Port " + port + " is already in use. Choose a different port for this LAN lobby.";
    // On a LAN the port is taken as typed and not moved on to the next free one, since others
    // enter it by hand. A busy port is therefore an error that names it.
    copy_str(m->host_port, sizeof m->host_port, port.c_str());
    m->host_as_lan = true;
    fake_.connected = true; // reachable, still a LAN lobby
    fake_.max_players_lan = 2;
    char status[160];
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_EQ(std::string(status), busy);
    EXPECT_EQ(fake_.count("create_lobby"), 0);
    // With the socket closed the launcher's own test passes, so the sentence now comes from the
    // module's -4. It is the same one, because for the player it is the same problem.
    close(held);
    fake_.create_result = -4;
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_EQ(std::string(status), busy);
    fake_.create_result = 0;
    ASSERT_TRUE(np_host_create(m, status, sizeof status));
    // Empty fields have defaults: the name becomes "Netplay Lobby" and the address 127.0.0.1.
    EXPECT_EQ(fake_.create_name, "Netplay Lobby");
    EXPECT_EQ(fake_.create_bind, "127.0.0.1:" + port);
    EXPECT_EQ(fake_.create_lan, 1);
    EXPECT_EQ(fake_.create_max, 2);
    EXPECT_TRUE(m->lan_lobby);
    EXPECT_EQ(fake_.count("connect"), 0);
    EXPECT_EQ(fake_.count("refresh_lobbies"), 0);
    EXPECT_EQ(fake_.count("set_player_name"), 0);
}

TEST_F(NetplayModule, HostCreateNeedsAVerifiedDisc) {
    // This console name brings in the disc check, and the plain game.bin of the fixture doesn't
    // pass it. The hosting tests above ran without a console name and weren't held up.
    config_.console_name = "PLAYSTATION";
    config_.netplay_disc_hint = "Mount Grand Brume's own disc.";
    start("Pietro");
    ASSERT_FALSE(launcher_model_netplay_disc_ok(m));
    char status[160] = "";
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(status, "Mount Grand Brume's own disc.");
    EXPECT_EQ(fake_.count("create_lobby"), 0);
    // The footer button makes the same check before it opens the dialog, so the player learns of
    // the problem before filling in the form.
    np_footer_host(m);
    EXPECT_STREQ(m->netplay_status, "Mount Grand Brume's own disc.");
    EXPECT_FALSE(m->host_lobby_open);

    // Without a hint from the configuration each place has its own sentence: creating the lobby
    // speaks of the disc's TOC, the footer tells the player what to mount.
    config_.netplay_disc_hint = nullptr;
    start("Pietro");
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_STREQ(status, "Disc TOC not valid for netplay.");
    np_footer_host(m);
    EXPECT_STREQ(m->netplay_status, "Mount the supported .cue dump before hosting.");
}

// A drop of the row in source_slot onto the row in target_slot; the
// target's table decides the seat prefix ("S" spectators, "P" players).
NpSeatDrop seat_drop(int source_slot, const char *source_name, bool source_local,
                     bool source_spectator, int target_slot, bool target_spectator,
                     bool target_used, const char *target_name, bool target_is_host, int target_row,
                     bool local_is_host) {
    // The struct is filled by position, so this order has to follow the fields of NpSeatDrop.
    // target_row counts from 0 while messages count from 1: row 1 of the player table is shown as
    // P2.
    return NpSeatDrop{source_slot,    source_name,
                      source_local,   source_spectator,
                      target_slot,    target_spectator,
                      target_used,    target_name,
                      target_is_host, target_spectator ? "S" : "P",
                      target_row,     local_is_host};
}

TEST_F(NetplayModule, SeatDropsMoveAskOrRefuse) {
    start("P");
    const char *host_watch = "This room cannot run the match with the host in the spectator table.";
    // The rows cover who drags, whose row it is and whether the target is taken. A host moves
    // guests directly, also himself into the spectator table if the module lets him; for a seat
    // within the player table he asks like a guest. Empty seats are requested, taken ones lead to
    // a swap request, and another guest's row can't be moved.
    struct Case {
        const char *what;
        NpSeatDrop drop;
        bool host_may_spectate;
        bool swap_entry;
        int move_result, seat_result, swap_result;
        const char *call; // the module call expected, "" for none
        const char *status;
    } cases[] = {
        {"host moves a guest",
         seat_drop(3, "Guest", false, false, 1, false, true, "X", false, 1, true), false, true, 0,
         0, 0, "move_member 3|1", ""},
        {"host move refused",
         seat_drop(3, "Guest", false, false, 1, false, true, "X", false, 1, true), false, true, 1,
         0, 0, "move_member 3|1", "Could not move Guest to P2."},
        {"host to the spectator table, allowed",
         seat_drop(0, "Host", true, false, 8, true, false, "", false, 0, true), true, true, 0, 0, 0,
         "move_member 0|8", ""},
        {"host to the spectator table, denied",
         seat_drop(0, "Host", true, false, 8, true, false, "", false, 0, true), false, true, 0, 0,
         0, "", host_watch},
        {"spectator guest onto the host's seat, denied",
         seat_drop(8, "Me", true, true, 0, false, true, "Host", true, 0, false), false, true, 0, 0,
         0, "", host_watch},
        {"spectator guest onto the host's seat, allowed: a swap is asked",
         seat_drop(8, "Me", true, true, 0, false, true, "Host", true, 0, false), true, true, 0, 0,
         0, "request_swap 0", ""},
        {"guest to an empty seat",
         seat_drop(1, "Me", true, false, 2, false, false, "", false, 2, false), false, true, 0, 0,
         0, "request_seat 2", ""},
        {"guest seat refused",
         seat_drop(1, "Me", true, false, 2, false, false, "", false, 2, false), false, true, 0, 4,
         0, "request_seat 2", "Could not move to P3 (seat refused by the host)."},
        {"guest asks to swap",
         seat_drop(1, "Me", true, false, 2, false, true, "Other", false, 2, false), false, true, 0,
         0, 1, "request_swap 2", "Could not ask Other to swap seats."},
        {"no swap entry, across the tables",
         seat_drop(8, "Me", true, true, 2, false, true, "Other", false, 2, false), false, false, 0,
         0, 0, "", "P3 is taken."},
        {"no swap entry, within one table",
         seat_drop(1, "Me", true, false, 2, false, true, "Other", false, 2, false), false, false, 0,
         0, 0, "", ""},
        {"a guest's drop of another's row",
         seat_drop(2, "Other", false, false, 3, false, false, "", false, 3, false), false, true, 0,
         0, 0, "", ""},
        {"host inside the player table asks for the seat, even when he may spectate",
         seat_drop(0, "Host", true, false, 2, false, false, "", false, 2, true), true, true, 0, 0,
         0, "request_seat 2", ""},
        {"host inside the player table asks the occupant to swap",
         seat_drop(0, "Host", true, false, 2, false, true, "Other", false, 2, true), true, true, 0,
         0, 0, "request_swap 2", ""},
        {"no swap entry, inside the spectator table: a crossing drop",
         seat_drop(8, "Me", true, true, 9, true, true, "Other", false, 1, false), false, false, 0,
         0, 0, "", "S2 is taken."},
        {"onto itself", seat_drop(2, "Me", true, false, 2, false, true, "Me", false, 2, false),
         false, true, 0, 0, 0, "", ""},
    };
    for (const Case &c : cases) {
        fake_.restore();
        // A module without request_swap can't ask the occupant. Then the drop ends in a message
        // such as "P3 is taken.", or in silence when it stays within the player table.
        if (!c.swap_entry) fake_.drop("request_swap");
        fake_.host_may_spectate = c.host_may_spectate;
        fake_.move_result = c.move_result;
        fake_.request_seat_result = c.seat_result;
        fake_.request_swap_result = c.swap_result;
        fake_.clear_log();
        m->netplay_status[0] = '\0';
        np_seat_drop(m, cb(), c.drop);
        std::string made;
        // np_seat_drop may also ask the module questions, such as whether the host may watch. Just
        // the lines that change a seat are picked out, and an empty result means that none was
        // made.
        for (const std::string &line : fake_.log)
            if (line.rfind("move_member", 0) == 0 || line.rfind("request_", 0) == 0) made = line;
        EXPECT_EQ(made, c.call) << c.what;
        EXPECT_STREQ(m->netplay_status, c.status) << c.what;
    }
}

TEST_F(NetplayModule, LocalSeatFromRecordOrMembers) {
    start("Pietro");
    using A = NetplayFake;
    // Two members share the player's name, so the order matters: the first match is taken. Its
    // slot of -1 is no seat, and its place in the list, 1, is used instead.
    fake_.members = {A::make_member(0, "Host"), A::make_member(-1, "Pietro"),
                     A::make_member(5, "Pietro")};
    EXPECT_EQ(np_guess_local_seat(m), 1); // the first match, slot -1: its index
    fake_.members[1].slot = 4;
    EXPECT_EQ(np_guess_local_seat(m), 4);
    // Member 1 can no longer be read. It is skipped and the search goes on to the second "Pietro"
    // in slot 5, unlike the address list, where a refused index ends the reading.
    fake_.member_gaps = {1};
    EXPECT_EQ(np_guess_local_seat(m), 5);
    fake_.launch_answer = true;
    fake_.launch.valid = 1;
    // A valid launch record knows the seat for certain and outranks the search by name. With valid
    // at 0 its seat is ignored and the name decides again.
    fake_.launch.local_seat = 2;
    EXPECT_EQ(np_guess_local_seat(m), 2);
    fake_.launch.valid = 0;
    EXPECT_EQ(np_guess_local_seat(m), 5);

    // No player name: the module's identity.
    m->settings.player_name[0] = '\0';
    fake_.local_identity = "Host";
    EXPECT_EQ(np_guess_local_seat(m), 0);
    fake_.members[0].slot = 3;
    EXPECT_EQ(np_guess_local_seat(m), 3);
    // No member has this name. The answer is then 0, which a caller can't tell from a real seat 0.
    fake_.local_identity = "Nobody";
    EXPECT_EQ(np_guess_local_seat(m), 0);

    // A table without a context answers 0 without calls.
    fake_.table.context = nullptr;
    fake_.clear_log();
    EXPECT_EQ(np_guess_local_seat(m), 0);
    EXPECT_TRUE(fake_.log.empty());
}

// ---- Footer and automatch ------------------------------------------------

TEST_F(NetplayModule, FooterHostNetworkAndAutomatch) {
    // The module's identity would otherwise fill in the empty name at start, and the question for
    // a name would not come up.
    fake_.local_identity = "";
    start("");
    m->netplay_mode = 2;
    np_footer_host(m); // no name yet
    EXPECT_TRUE(m->name_modal_open);
    EXPECT_FALSE(m->host_lobby_open);

    // With a name the dialog opens, and a lobby name is made from it because the field is empty.
    // "Kept" further down shows that a name already there isn't replaced. An old password is
    // always removed in these steps.
    copy_str(m->settings.player_name, sizeof m->settings.player_name, "Pietro");
    m->host_lobby_name[0] = '\0';
    copy_str(m->host_password, sizeof m->host_password, "old");
    fake_.addresses = {NetplayFake::make_address("10.0.0.7")};
    fake_.clear_log();
    np_footer_host(m);
    EXPECT_TRUE(m->host_lobby_open);
    EXPECT_FALSE(m->host_as_lan);
    EXPECT_STREQ(m->host_lobby_name, "Pietro's Lobby");
    EXPECT_STREQ(m->host_password, "");
    EXPECT_STREQ(m->host_ip, "10.0.0.7");
    EXPECT_EQ(fake_.count("connect"), 1);

    // Mode 1 opens the same dialog for a LAN lobby, and for that no connection to the server is
    // started.
    m->netplay_mode = 1;
    copy_str(m->host_lobby_name, sizeof m->host_lobby_name, "Kept");
    fake_.clear_log();
    np_footer_host(m);
    EXPECT_TRUE(m->host_as_lan);
    EXPECT_STREQ(m->host_lobby_name, "Kept");
    EXPECT_EQ(fake_.count("connect"), 0);

    fake_.lobby_url = "wss://module";
    // Opening the dialog reads the address from the module again, so an edit that was never
    // applied is gone. A null answer empties the field and doesn't leave the old text.
    copy_str(m->lobby_url, sizeof m->lobby_url, "edited");
    np_footer_network(m);
    EXPECT_STREQ(m->lobby_url, "wss://module");
    EXPECT_TRUE(m->network_settings_open);
    fake_.lobby_url_null = true;
    np_footer_network(m);
    EXPECT_STREQ(m->lobby_url, "");

    // Automatch: queued leaves; one queue joins it; two open the chooser.
    fake_.automatch_state = 1;
    np_footer_automatch(m);
    EXPECT_EQ(fake_.count("leave_queue"), 1);
    EXPECT_EQ(fake_.count("join_queue"), 0);
    // With one queue there is nothing to choose, so it is joined without being named: the log line
    // has no argument although the queue has an identifier.
    fake_.queues = {NetplayFake::make_queue("ranked", "Ranked")};
    copy_str(m->netplay_status, sizeof m->netplay_status, "old");
    np_footer_automatch(m);
    EXPECT_EQ(fake_.calls("join_queue"), (std::vector<std::string>{"join_queue"}));
    EXPECT_STREQ(m->netplay_status, "");
    EXPECT_FALSE(m->automatch_open);
    fake_.queues.push_back(NetplayFake::make_queue("casual", ""));
    np_footer_automatch(m);
    EXPECT_TRUE(m->automatch_open);
    // Still the one join from before: with two queues the button opens the chooser and leaves the
    // joining to np_automatch_queue.
    EXPECT_EQ(fake_.count("join_queue"), 1);

    fake_.join_queue_result = 1;
    np_automatch_queue(m, "ranked");
    EXPECT_EQ(fake_.queue_joined, "ranked");
    EXPECT_STREQ(m->netplay_status, "Could not join the automatch queue.");
    // A reason given by the module takes the place of the general sentence. The call also passes a
    // null queue, which reaches the module as an empty name.
    fake_.matchmaking_error = "Queue closed for maintenance";
    np_automatch_queue(m, nullptr);
    EXPECT_EQ(fake_.queue_joined, "");
    EXPECT_STREQ(m->netplay_status, "Queue closed for maintenance");
}

TEST_F(NetplayModule, AutomatchTooltipTexts) {
    start("P");
    // The rows follow the order of the checks: an absent entry first, then a server without
    // automatch, then an open offer, then the queue. The second row has state 1 and three waiting,
    // and still the missing support wins.
    struct Case {
        bool entry;
        bool supported;
        int state, waiting;
        const char *text;
    } cases[] = {
        {false, true, 0, 0, "This build has no automatch support yet"},
        {true, false, 1, 3, "This lobby server does not offer automatch"},
        {true, true, 2, 0, "Answer the match offer to continue"},
        {true, true, 3, 0, "Answer the match offer to continue"},
        {true, true, 1, 2, "Others are waiting in this queue - click to leave"},
        {true, true, 1, 0, "Nobody else is waiting yet - click to leave"},
        {true, true, 0, 5, "Queue for a match against anyone else waiting"},
    };
    for (const Case &c : cases) {
        fake_.restore();
        if (!c.entry) fake_.drop("automatch_supported");
        fake_.automatch_supported = c.supported;
        fake_.automatch_state = c.state;
        fake_.queue_waiting = c.waiting;
        EXPECT_STREQ(np_automatch_tooltip_text(m), c.text) << c.state << " " << c.waiting;
        // The state is passed on as it is, even in the rows where the tooltip says that automatch
        // isn't available.
        EXPECT_EQ(np_automatch_state(m), c.state);
    }
    fake_.drop("automatch_state");
    EXPECT_EQ(np_automatch_state(m), 0);
}

// ---- The netplay footer in windowless frames ----------------------------

std::vector<std::string> g_texts;
// Receives the texts as they are drawn. A null text is stored as an empty string, since building a
// std::string from a null pointer is undefined.
void note_text(const char *english, const char *) {
    g_texts.push_back(english ? english : "");
}

TEST_F(NetplayModule, FooterRowDrawsWithFullEmptyAndHostileModules) {
    // The front end keeps state outside the model, so it is reset before and after, and the text
    // recorder is taken out again at the end. A later test would otherwise inherit both.
    launcher_frontend_reset();
    ui_text_set_recorder(note_text);
    UiHeadless ui(1280, 800);
    auto footer_frame = [&] {
        ui.frame_in_window([&] {
            // The row starts 100 pixels above the window's lower edge and is 92 high, so it fits
            // with 8 to spare.
            ImGui::SetCursorPosY(ImGui::GetWindowHeight() - 100.0f);
            draw_footer(m, ui.theme(), 92.0f);
        });
    };
    auto seen = [&](const char *text) {
        // Whole strings are compared, so "Queued" isn't found in a longer sentence that happens to
        // contain it.
        for (const std::string &t : g_texts)
            if (t == text) return true;
        return false;
    };
    // The values also serve as indexes into the tip array below, so both have to keep the same
    // order.
    enum Kind { full, empty, hostile };
    for (Kind kind : {full, empty, hostile}) {
        fake_.restore();
        fake_.hostile = kind == hostile;
        // The entries are dropped before start(), so the model's start-up reads meet the empty
        // table as well. The answers set afterwards on the fake then can't be reached.
        if (kind == empty) fake_.drop_all();
        fake_.automatch_supported = true;
        fake_.automatch_state = 1;
        fake_.queued_seconds = 75;
        fake_.queue_waiting = 3;
        start("P");
        launcher_model_set_view(m, LAUNCHER_VIEW_NETPLAY);
        m->netplay_mode = 2;
        g_texts.clear();
        for (int i = 0; i < 3; ++i)
            footer_frame();
        EXPECT_TRUE(seen("Host Lobby")) << kind;
        // A hostile state of about a billion is no queue.
        EXPECT_TRUE(seen(kind == full ? "Queued" : "Automatch")) << kind;
        EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE) << kind;
        // The tooltip draws its sentence inside a frame.
        g_texts.clear();
        // The tooltip needs an open frame and window to draw into, so it gets a small window of
        // its own and isn't called between frames.
        ui.frame([&] {
            ImGui::Begin("##tip");
            np_footer_automatch_tooltip(m);
            ImGui::End();
        });
        // One sentence per kind of module. The hostile state is none of the known ones, so its
        // tooltip is that of a player who isn't queued.
        const char *tip[] = {"Others are waiting in this queue - click to leave",
                             "This build has no automatch support yet",
                             "Queue for a match against anyone else waiting"};
        EXPECT_TRUE(seen(tip[kind])) << kind;
    }
    ui_text_set_recorder(nullptr);
    launcher_frontend_reset();
}

// ---- A module without entries, and a hostile one -------------------------

TEST_F(NetplayModule, EmptyTableGivesNeutralAnswers) {
    // Every function entry is null before the model starts. From here on a helper that calls an
    // entry without checking it would jump to a null pointer and end the test run.
    fake_.drop_all();
    start("Pietro");
    m->netplay_mode = 2;
    m->host_as_lan = true;
    copy_str(m->host_ip, sizeof m->host_ip, "10.0.0.1");
    np_refresh_lobby_list(m);
    m->lobby_selected = 0;
    np_join_selected(m);
    // The count falls back to 0 without its entry, so index 0 is already past the end.
    EXPECT_STREQ(m->netplay_status, "Selected lobby is no longer available.");
    EXPECT_EQ(np_refresh_host_ip(m), 0);
    np_ingest_last_error(m, cb());
    np_try_launch(m);
    np_push_blocks(m);
    np_pin_host_ice_relay(m);
    np_load_network_settings(m);
    np_footer_automatch(m);
    char status[160] = "";
    EXPECT_FALSE(np_host_create(m, status, sizeof status));
    EXPECT_FALSE(np_join_with_password(m));
    EXPECT_FALSE(np_join_direct(m));
    EXPECT_FALSE(np_send_report(m));
    EXPECT_FALSE(np_connected(m));
    EXPECT_FALSE(np_server_chat_available(cb()));
    EXPECT_FALSE(np_name_refused(m, "x"));
    EXPECT_EQ(np_automatch_state(m), 0);
    EXPECT_EQ(np_lobby_count(cb()), 0);
    EXPECT_EQ(np_guess_local_seat(m), 0);
    EXPECT_STREQ(np_effective_name(m), "Pietro");
    EXPECT_STREQ(np_automatch_tooltip_text(m), "This build has no automatch support yet");
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_NONE);
    // The fake logs its calls, so an empty log after all these helpers shows that none of them
    // reached the module by another way.
    EXPECT_TRUE(fake_.log.empty());
}

// In hostile mode the fake returns oversized numbers, texts without an end and format characters.
// The lengths below are one less than each field, so the texts are cut and still terminated.
TEST_F(NetplayModule, HostileModuleCannotOverrunOrFormat) {
    fake_.hostile = true;
    RecompLauncherCSettings settings{};
    launcher_model_init(m, &settings, &config_, "game.bin");
    EXPECT_EQ(strlen(m->settings.player_name), sizeof m->settings.player_name - 1);
    EXPECT_EQ(strlen(m->lobby_url), sizeof m->lobby_url - 1);
    // Numbers are limited as well as texts: the delay stops at 20 and the room size at 8, whatever
    // the module claims.
    EXPECT_EQ(m->input_delay, 20);
    EXPECT_EQ(launcher_model_netplay_room_max_players(m, 0), 8);

    const RecompLauncherCNetplayCallbacks *t = cb();
    // The counts are used as loop limits by the pages, so an absurd one has to be cut to
    // kNpMaxListed; otherwise a single frame could take for ever.
    EXPECT_EQ(np_lobby_count(t), kNpMaxListed);
    EXPECT_EQ(np_member_count(t), kNpMaxListed);
    EXPECT_EQ(np_server_chat_count(t), kNpMaxListed);
    // The fetch helpers have to put the terminator in themselves, since strlen on a field the
    // module filled completely would run past its end.
    RecompLauncherCNetplayMember member;
    EXPECT_TRUE(np_fetch_member(t, 0, &member));
    EXPECT_EQ(strlen(member.name), sizeof member.name - 1);
    EXPECT_EQ(strlen(member.missing_list), sizeof member.missing_list - 1);
    RecompLauncherCNetplayChatLine line;
    EXPECT_TRUE(np_fetch_server_chat(t, 5, &line));
    EXPECT_EQ(strlen(line.text), sizeof line.text - 1);
    EXPECT_EQ(strlen(line.sender), sizeof line.sender - 1);
    RecompLauncherCNetplayNeededFile needed;
    EXPECT_TRUE(np_fetch_needed_file(t, 0, &needed));
    EXPECT_EQ(strlen(needed.feature_ids), sizeof needed.feature_ids - 1);
    RecompLauncherCNetplayMatchOffer offer;
    EXPECT_TRUE(np_fetch_match_offer(t, &offer));
    EXPECT_EQ(strlen(offer.queue_label), sizeof offer.queue_label - 1);

    // Every address is the same unterminated text: one entry, cut.
    EXPECT_EQ(np_refresh_host_ip(m), 1);
    EXPECT_EQ(strlen(m->local_addresses[0].address), 63u);
    EXPECT_EQ(strlen(m->host_ip), 63u);

    EXPECT_EQ(strlen(np_effective_name(m)), 63u);
    EXPECT_EQ(np_guess_local_seat(m), 0); // seat 0x41414141 is no seat

    np_ingest_last_error(m, t);
    EXPECT_EQ(std::string(m->netplay_status).rfind("Lobby error: %s%n%x", 0), 0u);
    // The prefix has 13 characters and the code is cut to 127, 140 in all, which fits the status
    // line. The %s%n%x at its front is shown as text; used as a format, %n would write to memory.
    EXPECT_EQ(strlen(m->netplay_status), strlen("Lobby error: ") + 127);

    fake_.join_queue_result = 1;
    np_automatch_queue(m, "");
    // The module's own reason for a failed join takes another path to the status line, so it is
    // checked for format use separately.
    EXPECT_EQ(std::string(m->netplay_status).rfind("%s%n%x", 0), 0u);

    m->lobby_selected = 0;
    np_join_selected(m); // the lobby "needs a password"
    EXPECT_TRUE(m->join_lobby_open);
    // The join succeeds with an identifier that lacks the "lan:" prefix, so no host address is
    // taken from it, and the impossible room size ends at the limit of 8.
    EXPECT_TRUE(np_join_with_password(m));
    EXPECT_EQ(strlen(m->lobby_host_address), 0u); // "AAAA...", no "lan:"
    EXPECT_EQ(m->room_size, 8);                   // max players 0x41414141

    np_try_launch(m); // valid, seat out of range: launched with the record as it is
    EXPECT_EQ(m->exit_request, LAUNCHER_ACTION_PLAY);
    EXPECT_EQ(m->settings.netplay_match.valid, 0x41414141);
}

// ---- Netplay session helpers ---------------------------------------------------------

class NetplaySession : public ModelFolder {};

TEST_F(NetplaySession, TheModuleTableReachesThePagesOnlyWhenOffered) {
    // All entries are null, which is fine here: the test is about which pointer np_cb hands out,
    // and the model has to start with such a table too.
    RecompLauncherCNetplayCallbacks module{};
    auto model = std::make_unique<LauncherModel>();
    RecompLauncherCConfig config{};
    config.netplay = &module;
    launcher_model_init(model.get(), nullptr, &config, nullptr);
    // A table alone isn't enough while netplay_enabled is 0. The steps below show the other
    // halves: both together give the table, and the switch without a table gives null.
    EXPECT_EQ(np_cb(model.get()), nullptr);
    config.netplay_enabled = 1;
    launcher_model_init(model.get(), nullptr, &config, nullptr);
    EXPECT_EQ(np_cb(model.get()), &module);
    config.netplay = nullptr;
    launcher_model_init(model.get(), nullptr, &config, nullptr);
    EXPECT_EQ(np_cb(model.get()), nullptr);
    EXPECT_EQ(np_cb(nullptr), nullptr);
}

TEST_F(NetplaySession, EmojiDisplayCopiesTheTextWithinItsBuffer) {
    // Eight bytes hold seven characters, so ":wave: hi" ends after the space. The short code
    // itself comes through as typed and isn't turned into a picture.
    char out[8];
    EXPECT_STREQ(emoji_display(":wave: hi", out, sizeof out), ":wave: ");
    // The return value is the caller's own buffer, so the result can be used directly as an
    // argument but lives no longer than that buffer. A null text gives an empty string.
    EXPECT_EQ(emoji_display("ok", out, sizeof out), out);
    EXPECT_STREQ(out, "ok");
    EXPECT_STREQ(emoji_display(nullptr, out, sizeof out), "");
    // No mods summary: false, and the buffer is left as it was.
    char summary[16] = "junk";
    EXPECT_FALSE(np_lobby_mods_summary(nullptr, summary, sizeof summary));
    EXPECT_STREQ(summary, "junk");
}

} // namespace
