// The netplay pages, the chat and player menu and the netplay modals,
// drawn in windowless frames against the tests' netplay module (all
// entries, none, or hostile) and a real launcher model; their decisions
// called directly.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher_binds.h"
#include "launcher_model.h"
#include "launcher_moderation.h"
#include "launcher_netplay.h"
#include "launcher_netplay_chat.h"
#include "launcher_netplay_modals.h"
#include "launcher_netplay_pages.h"
#include "launcher_netplay_session.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/netplay/netplay_fake.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

using Draw = void (*)(LauncherModel *, const LauncherTheme &);

RecompLauncherCNetplayChatLine chat_line(const char *sender, const char *account, const char *text,
                                         int sequence, bool local = false) {
    RecompLauncherCNetplayChatLine line{};
    snprintf(line.sender, sizeof line.sender, "%s", sender);
    snprintf(line.sender_account_id, sizeof line.sender_account_id, "%s", account);
    snprintf(line.message_id, sizeof line.message_id, "m%d", sequence);
    snprintf(line.text, sizeof line.text, "%s", text);
    line.local = local;
    line.sequence = sequence;
    return line;
}

RecompLauncherCNetplayOnlinePlayer online(const char *name, const char *account, bool local,
                                          bool in_lobby) {
    RecompLauncherCNetplayOnlinePlayer p{};
    snprintf(p.name, sizeof p.name, "%s", name);
    snprintf(p.account_id, sizeof p.account_id, "%s", account);
    snprintf(p.country, sizeof p.country, "it");
    p.local = local;
    p.in_lobby = in_lobby;
    return p;
}

class NetplayPages : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_frontend_reset();
        np_push_blocks_reset();
        recomp_moderation_reset();
        recomp_moderation_load(cwd_.c_str());
        ui_ = std::make_unique<UiHeadless>(1280, 800);
    }
    void TearDown() override {
        ui_.reset();
        recomp_moderation_reset();
        launcher_frontend_reset();
        ModelFolder::TearDown();
    }
    // The model over a host that offers netplay with the fake's table.
    void start(int mode = 2) {
        config_.netplay_enabled = 1;
        config_.netplay = &fake_.table;
        launcher_model_init(m, nullptr, &config_, nullptr);
        m->netplay_mode = mode;
        fake_.clear_log();
    }
    void draw(Draw body, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            ui_->frame_in_window([&] { body(m, ui_->theme()); });
    }
    void open_every_modal() {
        m->name_modal_open = m->network_settings_open = m->join_lobby_open = true;
        m->join_direct_open = m->automatch_open = m->ignored_open = m->report_open = true;
    }
    // A module with something in every list.
    void fill_fake() {
        fake_.connected = true;
        fake_.lobbies = {NetplayFake::make_lobby("l1", "First", 4),
                         NetplayFake::make_lobby("lan:10.0.0.2:7777", "", 1, true)};
        fake_.lobbies[0].latency_ms = -1;
        fake_.lobbies[1].kind = 1;
        fake_.players_online = {online("Me", "a-me", true, false),
                                online("Bob", "a-bob", false, true)};
        fake_.server_chat = {chat_line("Bob", "a-bob", "hi", 1),
                             chat_line("Me", "a-me", "yo", 2, true)};
        fake_.queues = {NetplayFake::make_queue("q1", "Ranked"), NetplayFake::make_queue("q2", "")};
        fake_.automatch_supported = true;
        fake_.signin_offered = true;
        fake_.account_state = 3;
        fake_.signin_text = "expired";
        recomp_moderation_set("a-eve", "Eve", 2);
        recomp_moderation_set("a-dan", "Dan", 1);
        copy_str(m->report_message_id, sizeof m->report_message_id, "m1");
        copy_str(m->report_player_name, sizeof m->report_player_name, "Bob");
    }

    NetplayFake fake_;
    RecompLauncherCConfig config_{};
    std::unique_ptr<UiHeadless> ui_;
};

const Draw kEveryPageAndModal[] = {
    draw_netplay_mode_page,    draw_netplay_signin_page,     draw_netplay,
    draw_netplay_player_modal, draw_netplay_network_modal,   draw_netplay_password_modal,
    draw_netplay_direct_modal, draw_netplay_automatch_modal, draw_netplay_moderation_modal,
    draw_netplay_report_modal,
};

// Every page and modal, in both modes, with no entries, all entries and a
// hostile module: nothing crashes or asserts, nothing is read past a
// field, and a count of a billion is never walked.
TEST_F(NetplayPages, EveryPageAndModalDrawsWithNoFullAndHostileModules) {
    enum Kind { None, Full, Hostile };
    for (Kind kind : {None, Full, Hostile}) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << mode);
            fake_.restore();
            fake_.hostile = kind == Hostile;
            start(mode);
            if (kind == None) fake_.drop_all();
            if (kind != None) fill_fake();
            fake_.clear_log();
            UiTextLog texts;
            // Each page and modal in a frame of its own, as the router
            // draws one page under the modals.
            for (int frame = 0; frame < 3; ++frame) {
                for (Draw d : kEveryPageAndModal) {
                    open_every_modal();
                    ui_->frame_in_window([&] { d(m, ui_->theme()); });
                }
            }
            EXPECT_LT(strlen(m->netplay_status), sizeof m->netplay_status);
            EXPECT_LT(strlen(m->name_modal_message), sizeof m->name_modal_message);
            EXPECT_LE(fake_.count("lobby_at"), 3 * kNpMaxListed);
            EXPECT_LE(fake_.count("server_chat_at"), 3 * kChatMaxLines);
            EXPECT_LE(fake_.count("player_online_at"), 3 * kNpMaxListed);
            if (kind == None) {
                EXPECT_TRUE(fake_.log.empty());
                EXPECT_TRUE(texts.asked("No lobbies yet - host one."));
                EXPECT_FALSE(texts.asked("PLAYERS ONLINE"));
                EXPECT_FALSE(texts.asked("SERVER CHAT"));
            } else {
                EXPECT_GE(fake_.count("pump"), 9);
                EXPECT_EQ(fake_.calls("set_list_mode").back(),
                          "set_list_mode " + std::to_string(mode));
            }
            if (kind == Full) {
                EXPECT_FALSE(texts.asked("No lobbies yet - host one."));
                EXPECT_EQ(texts.asked("PLAYERS ONLINE"), mode == 2);
                EXPECT_EQ(texts.asked("SERVER CHAT"), mode == 2);
            }
        }
    }
    // And with no table at all: the pages draw nothing and call nothing.
    fake_.restore();
    config_.netplay_enabled = 0;
    launcher_model_init(m, nullptr, &config_, nullptr);
    fake_.clear_log();
    UiTextLog texts;
    draw(draw_netplay);
    draw(draw_netplay_mode_page);
    draw(draw_netplay_automatch_modal);
    EXPECT_TRUE(fake_.log.empty());
    EXPECT_TRUE(texts.calls.empty());
}

TEST_F(NetplayPages, EnteringNetplaySetsModeStatusAndView) {
    start();
    m->lobby_list_requested = true;
    np_enter_netplay(m, 2);
    EXPECT_EQ(m->netplay_mode, 2);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
    EXPECT_FALSE(m->lobby_list_requested);
    EXPECT_STREQ(m->netplay_status, "Connecting to lobby server…");
    np_enter_netplay(m, 1);
    EXPECT_EQ(m->netplay_mode, 1);
    EXPECT_STREQ(m->netplay_status, "");
}

// The "Online Netplay" card: a guest or a signed-in player goes to the
// netplay page, a player who could sign in goes to the sign-in page.
TEST_F(NetplayPages, OnlineCardLeadsByAccountState) {
    struct Case {
        bool offered;
        int state;
        int view;
    } cases[] = {{false, 0, LAUNCHER_VIEW_NETPLAY},
                 {true, 2, LAUNCHER_VIEW_NETPLAY},
                 {true, 0, LAUNCHER_VIEW_SIGN_IN},
                 {true, 3, LAUNCHER_VIEW_SIGN_IN}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offered << " " << c.state);
        fake_.signin_offered = c.offered;
        fake_.account_state = c.state;
        m->view = LAUNCHER_VIEW_NETPLAY_MODE;
        m->netplay_mode = 1;
        np_online_card_clicked(m);
        EXPECT_EQ(m->view, c.view);
        EXPECT_EQ(m->netplay_mode, c.view == LAUNCHER_VIEW_NETPLAY ? 2 : 1);
    }
    // A module without begin_signin offers no account at all.
    fake_.drop("begin_signin");
    fake_.account_state = 0;
    EXPECT_FALSE(np_account_offered(m));
    np_online_card_clicked(m);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
}

// The two sign-in waits on the UI clock: the saved sign-in check times out
// after more than 5 seconds, the browser wait goes stale after more than
// 10; leaving the waiting state starts the clock again.
TEST_F(NetplayPages, SigninWaitsTimeOutAndRestart) {
    start();
    fake_.signin_offered = true;
    fake_.account_state = 1;
    EXPECT_FALSE(np_quiet_signin_check(m, 100.0).timed_out);
    EXPECT_TRUE(np_quiet_signin_check(m, 105.0).running);
    EXPECT_FALSE(np_quiet_signin_check(m, 105.0).timed_out);
    EXPECT_TRUE(np_quiet_signin_check(m, 105.5).timed_out);
    fake_.account_state = 0;
    EXPECT_FALSE(np_quiet_signin_check(m, 106.0).running);
    fake_.account_state = 1;
    EXPECT_FALSE(np_quiet_signin_check(m, 200.0).timed_out);
    EXPECT_FALSE(np_quiet_signin_check(m, 205.0).timed_out);

    EXPECT_FALSE(np_signin_wait_stale(m, 1, 50.0));
    EXPECT_FALSE(np_signin_wait_stale(m, 1, 60.0));
    EXPECT_TRUE(np_signin_wait_stale(m, 1, 60.5));
    EXPECT_FALSE(np_signin_wait_stale(m, 0, 61.0));
    EXPECT_FALSE(np_signin_wait_stale(m, 1, 70.0));
    EXPECT_FALSE(np_signin_wait_stale(m, 1, 80.0));
}

// The sign-in page moves on by itself once the module says signed in.
TEST_F(NetplayPages, SigninPageMovesOnWhenSignedIn) {
    start();
    fake_.signin_offered = true;
    fake_.account_state = 1;
    m->view = LAUNCHER_VIEW_SIGN_IN;
    draw(draw_netplay_signin_page);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_SIGN_IN);
    EXPECT_EQ(fake_.count("pump"), 1);
    fake_.account_state = 2;
    draw(draw_netplay_signin_page);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
    EXPECT_EQ(m->netplay_mode, 2);
}

// The account block's sign-in: a refusal shows the module's reason or the
// built-in sentence, a start clears the message.
TEST_F(NetplayPages, AccountSigninRefusalGoesToTheNameMessage) {
    start();
    fake_.begin_signin_result = 1;
    np_account_begin_signin(m);
    EXPECT_STREQ(m->name_modal_message, "Could not start the sign-in.");
    fake_.signin_text = "Browser missing";
    np_account_begin_signin(m);
    EXPECT_STREQ(m->name_modal_message, "Browser missing");
    fake_.begin_signin_result = 0;
    np_account_begin_signin(m);
    EXPECT_STREQ(m->name_modal_message, "");
    EXPECT_EQ(fake_.count("begin_signin"), 3);
}

// The first frame of the netplay page: settings, relays (host first),
// local addresses once per run; the name is asked for once; pump every
// frame; the list mode follows LAN or online.
TEST_F(NetplayPages, NetplayPageFirstFrameAndEveryFrame) {
    start(1);
    m->settings.player_name[0] = '\0';
    fake_.local_identity.clear();
    fake_.addresses = {NetplayFake::make_address("192.168.1.5")};
    draw(draw_netplay, 2);
    EXPECT_EQ(fake_.count("pin_host_relay"), 1);
    EXPECT_EQ(fake_.count("pin_relay"), 1);
    EXPECT_LT(fake_.first("pin_host_relay"), fake_.first("pin_relay"));
    EXPECT_LT(fake_.first("pin_relay"), fake_.first("local_address_at"));
    EXPECT_EQ(fake_.count("pump"), 2);
    // The LAN list asked once, then the mode sent every frame.
    EXPECT_EQ(fake_.count("refresh_lobbies"), 1);
    EXPECT_EQ(fake_.calls("set_list_mode"),
              (std::vector<std::string>{"set_list_mode 1", "set_list_mode 1", "set_list_mode 1"}));
    EXPECT_TRUE(m->name_modal_open);
    EXPECT_TRUE(m->name_asked_once);
    // Cancelled with no name known: back to the dashboard, and the page
    // asks again on the next visit.
    np_player_name_cancel(m);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
    EXPECT_FALSE(m->name_asked_once);
    m->netplay_mode = 2;
    draw(draw_netplay);
    EXPECT_TRUE(m->name_modal_open);
    EXPECT_EQ(fake_.calls("set_list_mode").back(), "set_list_mode 2");
    EXPECT_EQ(fake_.count("pin_relay"), 1);
}

TEST_F(NetplayPages, ConnectingStatusFollowsTheModule) {
    struct Case {
        bool connected, connecting, requested;
        const char *before, *after;
    } cases[] = {
        {true, false, true, "Connecting to lobby server…", ""},
        {false, true, true, "Connecting to lobby server…", "Connecting to lobby server…"},
        {false, false, true, "Connecting to lobby server…", "Could not reach lobby server."},
        {false, false, false, "Connecting to lobby server…", "Connecting to lobby server…"},
        {true, false, true, "Lobby error: x", "Lobby error: x"},
        {false, false, true, "Lobby error: x", "Lobby error: x"},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        fake_.connected = c.connected;
        fake_.connecting = c.connecting;
        m->lobby_list_requested = c.requested;
        copy_str(m->netplay_status, sizeof m->netplay_status, c.before);
        np_update_connect_status(m, &fake_.table);
        EXPECT_STREQ(m->netplay_status, c.after);
    }
}

// Where the netplay page puts the players-online panel and the server
// chat: never in LAN mode, the panel only from px(880) across.
TEST_F(NetplayPages, NetplayLayoutByModeWidthAndEntries) {
    start();
    fake_.connected = true;
    ui_->frame_in_window([&] {
        NpNetplayLayout wide = np_netplay_layout(m, &fake_.table, ImVec2(1200, 700));
        EXPECT_TRUE(wide.online_panel);
        EXPECT_TRUE(wide.server_chat);
        EXPECT_FLOAT_EQ(wide.lobby_width, 1200 - px(320));
        EXPECT_FLOAT_EQ(wide.lobby_height, 700 - px(230) - wide.chat_spacer - px(2));
        EXPECT_GE(wide.chat_spacer, px(10));

        NpNetplayLayout narrow = np_netplay_layout(m, &fake_.table, ImVec2(px(879), 700));
        EXPECT_FALSE(narrow.online_panel);
        EXPECT_FLOAT_EQ(narrow.lobby_width, px(879));
        // Too short for both: the lobbies take the rest.
        NpNetplayLayout low = np_netplay_layout(m, &fake_.table, ImVec2(1200, px(430)));
        EXPECT_FLOAT_EQ(low.lobby_height, 0);

        m->netplay_mode = 1;
        NpNetplayLayout lan = np_netplay_layout(m, &fake_.table, ImVec2(1200, 700));
        EXPECT_FALSE(lan.online_panel);
        EXPECT_FALSE(lan.server_chat);
        EXPECT_FLOAT_EQ(lan.lobby_width, 1200);
        m->netplay_mode = 2;

        fake_.connected = false;
        EXPECT_FALSE(np_netplay_layout(m, &fake_.table, ImVec2(1200, 700)).server_chat);
        fake_.connected = true;
        fake_.drop("player_online_at");
        EXPECT_FALSE(np_netplay_layout(m, &fake_.table, ImVec2(1200, 700)).online_panel);
    });
}

TEST_F(NetplayPages, LobbyRowsSelectJoinAndSuffixes) {
    EXPECT_STREQ(np_lobby_suffix(1, 1), "  [VIV-Adod] [locked]");
    EXPECT_STREQ(np_lobby_suffix(1, 0), "  [VIV-Adod]");
    EXPECT_STREQ(np_lobby_suffix(0, 1), "  [locked]");
    EXPECT_STREQ(np_lobby_suffix(0, 0), "");

    start();
    fake_.lobbies = {NetplayFake::make_lobby("l1", "First", 4),
                     NetplayFake::make_lobby("l2", "Second", 4)};
    copy_str(m->netplay_status, sizeof m->netplay_status, "old");
    np_lobby_row_clicked(m, 1, false);
    EXPECT_EQ(m->lobby_selected, 1);
    EXPECT_STREQ(m->netplay_status, "");
    EXPECT_EQ(fake_.count("join_lobby"), 0);
    np_lobby_row_clicked(m, 0, true);
    EXPECT_EQ(m->lobby_selected, 0);
    ASSERT_EQ(fake_.count("join_lobby"), 1);
    EXPECT_EQ(fake_.calls("join_lobby")[0].rfind("join_lobby l1|", 0), 0u);

    np_lobby_join_clicked(m, 1);
    EXPECT_EQ(m->lobby_selected, 1);
    EXPECT_EQ(fake_.count("join_lobby"), 2);

    // A disc profile with no verified disc: no join, the hint instead.
    SystemProfile disc = *m->profile;
    disc.disc_kind = 1;
    m->profile = &disc;
    np_lobby_join_clicked(m, 0);
    EXPECT_EQ(m->lobby_selected, 1);
    EXPECT_STREQ(m->netplay_status, "Mount the supported .cue dump before joining.");
    m->host.netplay_disc_hint = "Load the right disc.";
    np_lobby_join_clicked(m, 0);
    EXPECT_STREQ(m->netplay_status, "Load the right disc.");
    EXPECT_EQ(fake_.count("join_lobby"), 2);
}

// The lobby table's cells: unknown latency, spectators allowed with no
// seats, and a lobby entry the module cannot fill.
TEST_F(NetplayPages, LobbyTableCells) {
    start();
    fake_.lobbies = {NetplayFake::make_lobby("l1", "First", 4),
                     NetplayFake::make_lobby("l2", "Second", 4)};
    fake_.lobbies[0].spectators_allowed = 1;
    fake_.lobbies[0].spectator_seats = 0;
    fake_.lobbies[1].spectators_allowed = 1;
    fake_.lobbies[1].spectator_seats = 2;
    fake_.lobby_gaps = {1};
    UiTextLog texts;
    draw(draw_netplay);
    EXPECT_TRUE(texts.asked("No"));
    EXPECT_TRUE(texts.asked("Unnamed lobby") == false);
    EXPECT_EQ(fake_.count("lobby_at"), 2);
    texts.clear();
    fake_.lobby_gaps = {0};
    fake_.lobbies[1].name[0] = '\0';
    draw(draw_netplay);
    EXPECT_FALSE(texts.asked("No"));
    EXPECT_TRUE(texts.asked("Unnamed lobby"));
}

// The players-online panel: blocked players are left out, ignored ones
// are listed with "(ignored)", the local player with "(you)".
TEST_F(NetplayPages, OnlinePanelLeavesOutBlockedPlayers) {
    start();
    auto panel = [](LauncherModel *model, const LauncherTheme &theme) {
        draw_netplay_online_panel(model, theme, np_cb(model));
    };
    fake_.players_online = {online("Eve", "a-eve", false, true)};
    recomp_moderation_set("a-eve", "Eve", 2);
    UiTextLog texts;
    draw(panel);
    EXPECT_FALSE(texts.asked("In lobby"));
    EXPECT_FALSE(texts.asked("(ignored)"));

    recomp_moderation_set("a-eve", "Eve", 1);
    texts.clear();
    draw(panel);
    EXPECT_TRUE(texts.asked("In lobby"));
    EXPECT_TRUE(texts.asked("(ignored)"));
    EXPECT_FALSE(texts.asked("(you)"));

    // Blocking never hides the local player.
    fake_.players_online = {online("Me", "a-eve", true, false)};
    recomp_moderation_set("a-eve", "Eve", 2);
    texts.clear();
    draw(panel);
    EXPECT_TRUE(texts.asked("(you)"));
    EXPECT_TRUE(texts.asked("Browsing"));

    fake_.players_online.clear();
    texts.clear();
    draw(panel);
    EXPECT_TRUE(texts.asked("Nobody else is online for this game."));
}

// The flag is the two regional indicators (as sprites when the atlas has
// them) where the flag sheet or a colour renderer can draw it, else the
// two capitals in brackets; anything but two letters shows nothing.
TEST_F(NetplayPages, CountryFlagNeedsTwoLetters) {
    struct Case {
        const char *code;
        const char *bracketed; // null: nothing shown
        const char *indicators;
    } cases[] = {{"it", "[IT]", "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9"},
                 {"De", "[DE]", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
                 {"ITA", "[IT]", "\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9"},
                 {"I1", nullptr, nullptr},
                 {"i", nullptr, nullptr},
                 {"", nullptr, nullptr},
                 {nullptr, nullptr, nullptr},
                 {"1t", nullptr, nullptr}};
    const std::string backend = recomp_emoji_backend_name();
    const bool colour = backend != "none" && backend != "directwrite";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(null)");
        char out[32] = "junk";
        const int kind = np_country_flag_text(c.code, out, sizeof out);
        if (!c.bracketed) {
            EXPECT_EQ(kind, 0);
            EXPECT_STREQ(out, "");
            continue;
        }
        const bool emoji = colour || recomp_emoji_flags_has(c.code[0], c.code[1]);
        EXPECT_EQ(kind, emoji ? 2 : 1);
        if (emoji) {
            char restored[32];
            emoji_restore(out, restored, sizeof restored);
            EXPECT_STREQ(restored, c.indicators);
        } else {
            EXPECT_STREQ(out, c.bracketed);
        }
    }
}

// The mode page while the saved sign-in is checked: the online card is
// disabled for 5 seconds of the UI clock, then the guest hint shows.
TEST_F(NetplayPages, ModePageWaitsForTheSavedSigninThenOffersGuestPlay) {
    start();
    fake_.signin_offered = true;
    fake_.account_state = 1;
    UiTextLog texts;
    draw(draw_netplay_mode_page);
    EXPECT_TRUE(texts.asked("Checking your saved sign-in…"));
    EXPECT_FALSE(texts.asked("Still checking your saved sign-in — you can continue as a guest."));
    draw(draw_netplay_mode_page, 5 * 60 + 5);
    texts.clear();
    draw(draw_netplay_mode_page);
    EXPECT_TRUE(texts.asked("Still checking your saved sign-in — you can continue as a guest."));
    EXPECT_TRUE(texts.asked("Find players on the lobby server. Sign in with Discord so your name "
                            "is yours across sessions."));
    // Signed in: the name under the cards, no check.
    fake_.account_state = 2;
    texts.clear();
    draw(draw_netplay_mode_page);
    EXPECT_TRUE(texts.asked("Signed in as"));
    EXPECT_FALSE(texts.asked("Checking your saved sign-in…"));
}

// ---- Chat ------------------------------------------------------------------

struct SendCase {
    const char *typed;
    int answer;
    bool sent;
    const char *module_got; // null: no call
    const char *left;
    const char *status;
};

TEST_F(NetplayPages, ChatSendTrimsAndKeepsRefusedText) {
    const SendCase cases[] = {
        {"   ", 0, false, nullptr, "", ""},
        {"", 0, false, nullptr, "", ""},
        {"  hi  ", 0, true, "hi", "", ""},
        {"a  b", 0, true, "a  b", "", ""},
        {"word  ", 1, false, "word", "word", "Server chat is not available right now."},
    };
    start();
    ChatPanelIo io{fake_.table.context, fake_.table.send_server_chat, fake_.table.server_chat_count,
                   fake_.table.server_chat_at};
    for (const SendCase &c : cases) {
        SCOPED_TRACE(c.typed);
        fake_.clear_log();
        fake_.send_server_chat_result = c.answer;
        m->netplay_status[0] = '\0';
        char input[256];
        copy_str(input, sizeof input, c.typed);
        EXPECT_EQ(
            chat_send_input(m, io, "Server chat is not available right now.", input, sizeof input),
            c.sent);
        if (c.module_got)
            EXPECT_EQ(fake_.calls("send_server_chat"),
                      std::vector<std::string>{std::string("send_server_chat ") + c.module_got});
        else
            EXPECT_EQ(fake_.count("send_server_chat"), 0);
        EXPECT_STREQ(input, c.left);
        EXPECT_STREQ(m->netplay_status, c.status);
    }
    // No send entry: the failure text, the input kept.
    io.send = nullptr;
    char input[16] = "hello";
    EXPECT_FALSE(
        chat_send_input(m, io, "Server chat is not available right now.", input, sizeof input));
    EXPECT_STREQ(input, "hello");
    EXPECT_STREQ(m->netplay_status, "Server chat is not available right now.");
}

// Lines the chat log draws, measured by the vertices of its window: an
// ignored sender's line is not drawn, the local player's own always is;
// the last sequence seen follows the newest line.
TEST_F(NetplayPages, ChatHidesIgnoredSendersButNotTheLocalPlayer) {
    start();
    fake_.connected = true;
    auto chat = [](LauncherModel *model, const LauncherTheme &theme) {
        draw_server_chat(model, theme, np_cb(model));
    };
    auto log_vertices = [&] {
        draw(chat);
        ImGuiWindow *log = ui_child("##chat_log");
        return log ? log->DrawList->VtxBuffer.Size : -1;
    };
    fake_.server_chat = {chat_line("Me", "a-me", "mine", 4, true)};
    const int own_only = log_vertices();
    fake_.server_chat.push_back(chat_line("Bob", "a-bob", "a long line from bob", 7));
    const int both = log_vertices();
    ASSERT_GT(own_only, 0);
    EXPECT_GT(both, own_only);
    EXPECT_EQ(m->server_chat_seq, 7u);

    recomp_moderation_set("a-bob", "Bob", 1);
    EXPECT_EQ(log_vertices(), own_only);
    // The local player's lines show even under an ignored account.
    recomp_moderation_set("a-me", "Me", 1);
    EXPECT_EQ(log_vertices(), own_only);
    // A line the module cannot deliver is skipped.
    fake_.server_chat = {chat_line("Bob", "a-bob", "x", 9)};
    recomp_moderation_set("a-bob", "Bob", 0);
    fake_.drop("server_chat_at");
    UiTextLog texts;
    draw(chat);
    EXPECT_FALSE(texts.asked("Everyone online for this game sees this — no history, only what is "
                             "said while you are here."));
}

TEST_F(NetplayPages, EmojiDisplayCutsWholeCharacters) {
    char out[4];
    EXPECT_STREQ(emoji_display("h\xC3\xA9llo", out, 3), "h");
    EXPECT_STREQ(emoji_display("h\xC3\xA9llo", out, 4), "h\xC3\xA9");
    EXPECT_STREQ(emoji_display("%s%n", out, sizeof out), "%s%");
    EXPECT_STREQ(emoji_display("x", nullptr, 4), "");
    EXPECT_STREQ(emoji_display("x", out, 0), "");
    char one[1] = {'z'};
    EXPECT_STREQ(emoji_display("abc", one, 1), "");
}

// With sprites (a renderer that always draws, fonts built at 16 px): an
// emoji in a remote text shows as its sprite character, typing one turns
// it into the sprite at once with the cursor after it, and sending puts
// the emoji's own bytes back.
class NetplayEmoji : public NetplayPages {
  protected:
    static int always(const char *, size_t, int px, RecompEmojiBitmap *out) {
        out->width = out->height = px;
        out->pixels = static_cast<uint8_t *>(calloc(size_t(px) * px, 4));
        return 1;
    }
    void SetUp() override {
        NetplayPages::SetUp();
        emoji_sprites_reset();
        emoji_set_renderer(always);
        emoji_atlas_reserve(nullptr, nullptr, 16.0f);
    }
    void TearDown() override {
        emoji_set_renderer(nullptr);
        emoji_sprites_reset();
        NetplayPages::TearDown();
    }
};

#define GRIN "\xF0\x9F\x98\x80"
#define SPRITE0 "\xEE\x80\x80"

TEST_F(NetplayEmoji, EmojiBecomeSpritesAndGoOutAsEmoji) {
    char out[32];
    EXPECT_STREQ(emoji_display("hi " GRIN " there", out, sizeof out), "hi " SPRITE0 " there");
    // A sprite that does not fit whole stops the text before it.
    EXPECT_STREQ(emoji_display("ab" GRIN "cd", out, 5), "ab");
    EXPECT_STREQ(emoji_display("ab" GRIN "cd", out, 6), "ab" SPRITE0);

    char buffer[64] = "a" GRIN "b";
    ImGuiInputTextCallbackData data;
    data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
    data.Buf = buffer;
    data.BufSize = sizeof buffer;
    data.BufTextLen = int(strlen(buffer));
    data.CursorPos = 5; // after the emoji
    EXPECT_EQ(emoji_input_callback(&data), 0);
    EXPECT_STREQ(buffer, "a" SPRITE0 "b");
    EXPECT_EQ(data.CursorPos, 4);
    EXPECT_EQ(data.SelectionStart, 4);
    EXPECT_EQ(data.SelectionEnd, 4);
    // Already in sprite form: nothing changes.
    data.CursorPos = 1;
    EXPECT_EQ(emoji_input_callback(&data), 0);
    EXPECT_EQ(data.CursorPos, 1);

    start();
    ChatPanelIo io{fake_.table.context, fake_.table.send_server_chat, fake_.table.server_chat_count,
                   fake_.table.server_chat_at};
    EXPECT_TRUE(chat_send_input(m, io, "failed", buffer, sizeof buffer));
    EXPECT_EQ(fake_.calls("send_server_chat"),
              std::vector<std::string>{"send_server_chat a" GRIN "b"});
}

// ---- Player menu -------------------------------------------------------------

TEST_F(NetplayPages, PlayerMenuActionsChangeTheModerationList) {
    struct Case {
        int before;
        bool block;
        int after;
    } cases[] = {{0, false, 1}, {1, false, 0}, {0, true, 2}, {2, true, 0}, {1, true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.block ? " block" : " ignore"));
        recomp_moderation_set("acc", "Name", c.before);
        if (c.block)
            np_player_toggle_block("acc", "Name");
        else
            np_player_toggle_ignore("acc", "Name");
        EXPECT_EQ(recomp_moderation_level("acc"), c.after);
    }
    // The change is saved at once.
    recomp_moderation_set("acc", "Name", 0);
    np_player_toggle_block("acc", "Name");
    recomp_moderation_reset();
    recomp_moderation_load(cwd_.c_str());
    EXPECT_EQ(recomp_moderation_level("acc"), 2);
    // No account: nothing to remember.
    np_player_toggle_ignore("", "Anon");
    np_player_toggle_ignore(nullptr, "Anon");
    EXPECT_EQ(recomp_moderation_count(), 1);
}

TEST_F(NetplayPages, PlayerMenuReportFillsTheReportFields) {
    start();
    copy_str(m->report_note, sizeof m->report_note, "old note");
    m->report_reason = 4;
    m->report_result = 1;
    copy_str(m->report_error, sizeof m->report_error, "old");
    np_player_open_report(m, "msg-9", "");
    EXPECT_STREQ(m->report_message_id, "msg-9");
    EXPECT_STREQ(m->report_player_name, "Player");
    EXPECT_STREQ(m->report_note, "");
    EXPECT_EQ(m->report_reason, 0);
    EXPECT_EQ(m->report_result, 0);
    EXPECT_STREQ(m->report_error, "");
    EXPECT_TRUE(m->report_open);
}

// A right click on a name opens the menu in online mode only.
TEST_F(NetplayPages, PlayerMenuOpensOnlyOnline) {
    start();
    auto body = [this] {
        ImGui::SetCursorScreenPos(ImVec2(100, 100));
        ImGui::TextUnformatted("Bob%s");
        np_player_menu(m, ui_->theme(), "a-bob", "Bob%s", "m1");
    };
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        m->netplay_mode = mode;
        ImGuiIO &io = ImGui::GetIO();
        io.MousePos = ImVec2(105, 105);
        ui_->frame_in_window(body);
        io.MouseDown[1] = true;
        ui_->frame_in_window(body);
        io.MouseDown[1] = false;
        ui_->frame_in_window(body);
        ui_->frame_in_window(body);
        EXPECT_EQ(GImGui->OpenPopupStack.Size, mode == 2 ? 1 : 0);
        ImGui::GetIO().MousePos = ImVec2(-1000, -1000);
        GImGui->OpenPopupStack.clear();
    }
}

// The menu's items through the UI: Ignore is disabled for a blocked
// player (a click changes nothing), Block unblocks, Report opens the
// report with the line's message id.
TEST_F(NetplayPages, PlayerMenuItemsThroughTheMenu) {
    start();
    auto body = [this] {
        ImGui::SetCursorScreenPos(ImVec2(100, 100));
        ImGui::TextUnformatted("Bob");
        np_player_menu(m, ui_->theme(), "a-bob", "Bob", "m7");
    };
    // Opens the menu and clicks the item; false when the item is not found.
    auto choose = [&](const char *item) {
        ImGuiIO &io = ImGui::GetIO();
        io.MousePos = ImVec2(105, 105);
        ui_->frame_in_window(body);
        io.MouseDown[1] = true;
        ui_->frame_in_window(body);
        io.MouseDown[1] = false;
        ui_->frame_in_window(body);
        ui_->frame_in_window(body);
        if (GImGui->OpenPopupStack.Size != 1) return false;
        ImGuiWindow *menu = GImGui->OpenPopupStack[0].Window;
        if (!menu) return false;
        const ImRect area(menu->Pos,
                          ImVec2(menu->Pos.x + menu->Size.x, menu->Pos.y + menu->Size.y));
        ImVec2 at;
        if (!ui_find_item(*ui_, body, ImHashStr(item, 0, menu->ID), area, 3, &at)) return false;
        ui_click(*ui_, body, at);
        GImGui->OpenPopupStack.clear();
        return true;
    };
    recomp_moderation_set("a-bob", "Bob", 2);
    ASSERT_TRUE(choose("Ignore Player"));
    EXPECT_EQ(recomp_moderation_level("a-bob"), 2);
    ASSERT_TRUE(choose("Block Player"));
    EXPECT_EQ(recomp_moderation_level("a-bob"), 0);
    ASSERT_TRUE(choose("Ignore Player"));
    EXPECT_EQ(recomp_moderation_level("a-bob"), 1);
    ASSERT_TRUE(choose("Report Message..."));
    EXPECT_TRUE(m->report_open);
    EXPECT_STREQ(m->report_message_id, "m7");
    EXPECT_STREQ(m->report_player_name, "Bob");
    ASSERT_TRUE(choose("Moderation list..."));
    EXPECT_TRUE(m->ignored_open);
    // Without the module's report entry there is no Report item.
    fake_.drop("report_message");
    EXPECT_FALSE(choose("Report Message..."));
}

// ---- Modals ------------------------------------------------------------------

TEST_F(NetplayPages, PlayerNameSaveRenamesTheDefaultLobbyOnly) {
    start();
    copy_str(m->settings.player_name, sizeof m->settings.player_name, "Ann");
    copy_str(m->host_lobby_name, sizeof m->host_lobby_name, "Ann's Lobby");
    copy_str(m->name_edit, sizeof m->name_edit, "Bea");
    m->name_modal_open = true;
    EXPECT_TRUE(np_player_name_save(m, false));
    EXPECT_STREQ(m->settings.player_name, "Bea");
    EXPECT_STREQ(m->host_lobby_name, "Bea's Lobby");
    EXPECT_FALSE(m->name_modal_open);
    EXPECT_EQ(fake_.calls("set_player_name"), std::vector<std::string>{"set_player_name Bea"});

    copy_str(m->host_lobby_name, sizeof m->host_lobby_name, "Friday games");
    copy_str(m->name_edit, sizeof m->name_edit, "Cy");
    EXPECT_TRUE(np_player_name_save(m, false));
    EXPECT_STREQ(m->host_lobby_name, "Friday games");

    // Refused by the server: the message, the modal stays, nothing stored.
    fake_.refused_names = {"Bad"};
    copy_str(m->name_edit, sizeof m->name_edit, "Bad");
    m->name_modal_open = true;
    EXPECT_FALSE(np_player_name_save(m, false));
    EXPECT_STREQ(m->name_modal_message, "That name can't be used. Please pick another one.");
    EXPECT_TRUE(m->name_modal_open);
    EXPECT_STREQ(m->settings.player_name, "Cy");

    // Signed in: the display name goes to the account; refused there too.
    fake_.clear_log();
    copy_str(m->name_edit, sizeof m->name_edit, "Dee");
    fake_.display_name_result = 1;
    EXPECT_FALSE(np_player_name_save(m, true));
    EXPECT_EQ(fake_.count("set_player_name"), 0);
    fake_.display_name_result = 0;
    EXPECT_TRUE(np_player_name_save(m, true));
    EXPECT_EQ(fake_.calls("set_display_name"),
              (std::vector<std::string>{"set_display_name Dee", "set_display_name Dee"}));
    EXPECT_EQ(fake_.calls("set_player_name"), std::vector<std::string>{"set_player_name Dee"});
    EXPECT_STREQ(m->settings.player_name, "Cy");
}

TEST_F(NetplayPages, PlayerNameCancelKeepsAKnownName) {
    start();
    copy_str(m->settings.player_name, sizeof m->settings.player_name, "Ann");
    copy_str(m->name_edit, sizeof m->name_edit, "typed");
    m->view = LAUNCHER_VIEW_NETPLAY;
    m->name_asked_once = true;
    m->name_modal_open = true;
    np_player_name_cancel(m);
    EXPECT_STREQ(m->name_edit, "Ann");
    EXPECT_FALSE(m->name_modal_open);
    EXPECT_TRUE(m->name_asked_once);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
}

TEST_F(NetplayPages, NetworkSettingsSaveAndCancel) {
    start();
    copy_str(m->lobby_url, sizeof m->lobby_url, "wss://edited");
    m->network_settings_open = true;
    np_network_cancel(m);
    EXPECT_STREQ(m->lobby_url, "wss://lobby.test/game");
    EXPECT_FALSE(m->network_settings_open);
    fake_.lobby_url_null = true;
    np_network_cancel(m);
    EXPECT_STREQ(m->lobby_url, "");

    copy_str(m->lobby_url, sizeof m->lobby_url, "wss://new");
    m->network_settings_open = true;
    fake_.clear_log();
    np_network_save(m);
    EXPECT_EQ(fake_.calls("set_lobby_url"), std::vector<std::string>{"set_lobby_url wss://new"});
    EXPECT_GE(fake_.count("refresh_lobbies"), 1);
    EXPECT_FALSE(m->network_settings_open);
    EXPECT_NE(read_text(kNpNetworkSettingsPath).find("lobby_url=wss://new"), std::string::npos);
}

// "Match found" opens once per offer and again for the next one.
TEST_F(NetplayPages, MatchFoundOpensOncePerOffer) {
    start();
    const int states[] = {0, 2, 2, 3, 1, 0, 3};
    const bool opens[] = {false, true, false, false, false, false, true};
    for (size_t i = 0; i < sizeof states / sizeof states[0]; ++i) {
        fake_.automatch_state = states[i];
        EXPECT_EQ(np_match_found_update(m), opens[i]) << "step " << i;
    }
}

TEST_F(NetplayPages, ReportWithAStrayReasonSendsHarassment) {
    start();
    copy_str(m->report_message_id, sizeof m->report_message_id, "m1");
    m->report_reason = 9;
    m->report_open = true;
    EXPECT_EQ(np_report_reason_index(m), 0);
    m->report_reason = 9;
    UiTextLog texts;
    draw(draw_netplay_report_modal, 2);
    EXPECT_TRUE(texts.asked("Harassment"));
    EXPECT_EQ(m->report_reason, 0);
    ASSERT_TRUE(np_send_report(m));
    const std::vector<std::string> sent = fake_.calls("report_message");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("harassment"), std::string::npos);
}

// A button of an open modal, by its id: hovered by moving the pointer
// over the modal, then clicked (a disabled button is hovered too, and the
// click does nothing). False when it is never found.
class NetplayModalClicks : public NetplayPages {
  protected:
    bool click(Draw modal, const char *window_name, ImGuiID id) {
        auto body = [&] { modal(m, ui_->theme()); };
        ui_->frame_in_window(body);
        ui_->frame_in_window(body);
        ImGuiWindow *w = ImGui::FindWindowByName(window_name);
        if (!w) return false;
        const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        ImVec2 at;
        if (!ui_find_item(*ui_, body, id, area, 5, &at)) return false;
        ui_click(*ui_, body, at);
        return true;
    }
    static ImGuiID button_id(const char *window_name, const char *label) {
        ImGuiWindow *w = ImGui::FindWindowByName(window_name);
        return w ? ImHashStr(label, 0, w->ID) : 0;
    }
};

TEST_F(NetplayModalClicks, JoinDirectNeedsAnAddressAndAValidPort) {
    const char *name = "Join Direct###np_join_direct";
    start(1);
    m->join_direct_open = true;
    copy_str(m->direct_ip, sizeof m->direct_ip, "10.0.0.9");
    struct Case {
        const char *port;
        bool enabled;
    } cases[] = {{"", false}, {"0", false}, {"65536", false}, {"80a", false}, {"7777", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        copy_str(m->direct_port, sizeof m->direct_port, c.port);
        fake_.clear_log();
        draw(draw_netplay_direct_modal);
        EXPECT_TRUE(click(draw_netplay_direct_modal, name, button_id(name, "Join Direct")));
        EXPECT_EQ(fake_.count("join_lobby"), c.enabled ? 1 : 0);
    }
    EXPECT_EQ(fake_.calls("join_lobby")[0].rfind("join_lobby lan:10.0.0.9:7777|", 0), 0u);
    EXPECT_FALSE(m->join_direct_open);
    EXPECT_TRUE(m->lan_lobby);
}

// "Remove" takes that one entry off the list; the others stay.
TEST_F(NetplayModalClicks, ModerationRemoveTakesOneEntryOff) {
    const char *name = "Ignored & Blocked###np_moderation";
    start();
    recomp_moderation_set("a-1", "One", 1);
    recomp_moderation_set("a-2", "Two", 2);
    recomp_moderation_set("a-3", "Three", 1);
    m->ignored_open = true;
    draw(draw_netplay_moderation_modal, 2);
    ImGuiWindow *w = ImGui::FindWindowByName(name);
    ASSERT_NE(w, nullptr);
    const ImGuiID table = ImHashStr("##mod_list", 0, w->ID);
    const int row = 1;
    const ImGuiID row_id = ImHashData(&row, sizeof row, table);
    ASSERT_TRUE(click(draw_netplay_moderation_modal, name, ImHashStr("Remove", 0, row_id)));
    EXPECT_EQ(recomp_moderation_count(), 2);
    EXPECT_EQ(recomp_moderation_level("a-2"), 0);
    EXPECT_EQ(recomp_moderation_level("a-1"), 1);
    EXPECT_EQ(recomp_moderation_level("a-3"), 1);
    EXPECT_TRUE(m->ignored_open);
    UiTextLog texts;
    recomp_moderation_set("a-1", "One", 0);
    recomp_moderation_set("a-3", "Three", 0);
    draw(draw_netplay_moderation_modal);
    EXPECT_TRUE(texts.asked("Nobody is ignored or blocked."));
}

} // namespace
