// The lobby room, its seat tables, its settings popup and the Host Lobby
// modal: the decisions they take (what a dropped row does, the status
// words, the memory-card toggle, PLAY's reason, the swap question, the
// settings' clamps, creating a lobby) against a small scripted module, and
// every page, table, popup and modal drawn in windowless frames with an
// all-null module table, with the full test module and with its hostile
// mode.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_netplay_lobby.h"
#include "launcher_netplay_seats.h"
#include "launcher_netplay_session.h"
#include "launcher_profile.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/widgets/ui_probe.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/netplay/netplay_fake.h"
#include "tests/kiln/netplay/porta_tenuta.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

// A module that answers what the test sets and writes down what it was
// asked. Only the entries a test fills are offered.
struct Script {
    // Value-initialised, so each entry is null until one of the group methods below fills it.
    // Tests also set single entries back to null to play a module that does not offer them.
    RecompLauncherCNetplayCallbacks cb{};
    // One line per logged request: the entry's name, then its integer arguments separated by
    // spaces, as in "move_member 2 3". Plain queries such as frame_delay or is_connected are not
    // logged, so a test can compare the whole vector with the requests it expects.
    std::vector<std::string> calls;
    // Zero means accepted for these three. RefusedDropsNameTheSeatAndTheMember sets them to 1 and
    // expects a "Could not ..." status for each.
    int request_seat_answer = 0, request_swap_answer = 0, move_answer = 0;
    int host_may_spectate_answer = 1;
    int guest_cards_answer = 1;
    int incoming = 0, incoming_seat = -1;
    std::string incoming_name;
    // Zero creates the lobby. The tests read -4 as a refusal over the port and use 3 and 7 for
    // failures that get the general message.
    int create_answer = 0;
    // With -1, picking a player count leaves rollback as it was; with 0, the same pick turns
    // rollback off.
    int room_max_answer = -1;
    int frame_delay_answer = 6, prediction_answer = 10, rollback_answer = 1;
    int public_answer = 1;
    std::string public_text = "203.0.113.7";
    int connected = 1;
    std::string created_endpoint;
    // What the last create_lobby call received. created_lan starts at -1 so that "not called"
    // differs from both values of the LAN flag.
    int created_count = 0, created_lan = -1;

    void log(const std::string &what) { calls.push_back(what); }
    void log(const std::string &what, int a) { calls.push_back(what + " " + std::to_string(a)); }
    void log(const std::string &what, int a, int b) {
        calls.push_back(what + " " + std::to_string(a) + " " + std::to_string(b));
    }
    bool was_called(const std::string &prefix) const {
        // rfind with position 0 matches at the start of the line and nowhere else, so this is a
        // prefix test: "create_lobby" is found with or without arguments after it, and a shorter
        // prefix also finds longer names that begin with it.
        for (const std::string &c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The entries are plain C function pointers, so the lambdas below cannot capture anything.
    // They get back to their Script through the context pointer set in the constructor.
    static Script *of(void *c) { return static_cast<Script *>(c); }

    // The table points back at this very object. A copied Script would carry the old address and
    // log into the original, so tests build scripts in place and pass &s.cb around.
    Script() { cb.context = this; }
    void seats() {
        cb.request_seat = [](void *c, int s) {
            of(c)->log("request_seat", s);
            return of(c)->request_seat_answer;
        };
        cb.request_swap = [](void *c, int s) {
            of(c)->log("request_swap", s);
            return of(c)->request_swap_answer;
        };
        cb.move_member = [](void *c, int a, int b) {
            of(c)->log("move_member", a, b);
            return of(c)->move_answer;
        };
        cb.host_may_spectate = [](void *c) { return of(c)->host_may_spectate_answer; };
        cb.kick_member = [](void *c, int s) { of(c)->log("kick_member", s); };
    }
    void cards() {
        cb.offer_memory_card = [](void *c, int a, int b) { of(c)->log("offer_memory_card", a, b); };
        cb.guest_cards_allowed = [](void *c) { return of(c)->guest_cards_answer; };
        cb.set_guest_cards_allowed = [](void *c, int on) {
            of(c)->log("set_guest_cards_allowed", on);
        };
    }
    void swaps() {
        cb.incoming_swap = [](void *c, char *name, int size, int *seat) {
            Script *s = of(c);
            // Name and seat are written whether or not a request is pending, so a caller has to go
            // by the return value. snprintf keeps the name within size and terminates it.
            snprintf(name, static_cast<size_t>(size), "%s", s->incoming_name.c_str());
            *seat = s->incoming_seat;
            return s->incoming;
        };
        cb.answer_swap = [](void *c, int accept) {
            of(c)->log("answer_swap", accept);
            // An answered request is gone. A test that wants another one has to set incoming to 1
            // again.
            of(c)->incoming = 0;
        };
    }
    void timing() {
        cb.frame_delay = [](void *c) { return of(c)->frame_delay_answer; };
        cb.prediction_frames = [](void *c) { return of(c)->prediction_answer; };
        cb.rollback_enabled = [](void *c) { return of(c)->rollback_answer; };
        cb.set_frame_delay = [](void *c, int f) { of(c)->log("set_frame_delay", f); };
        cb.set_prediction_frames = [](void *c, int f) { of(c)->log("set_prediction_frames", f); };
        cb.set_rollback_enabled = [](void *c, int on) { of(c)->log("set_rollback_enabled", on); };
    }
    void hosting() {
        // Creating a lobby sends the timing settings before create_lobby, so a hosting script
        // offers those entries as well.
        timing();
        cb.create_lobby = [](void *c, const char *, const char *bind, const char *,
                             RecompLauncherCSettings *, int lan, int count) {
            Script *s = of(c);
            s->log("create_lobby");
            // A null bind becomes "", since a std::string cannot be assigned from a null pointer.
            s->created_endpoint = bind ? bind : "";
            s->created_lan = lan;
            s->created_count = count;
            return s->create_answer;
        };
        cb.connect = [](void *c) { of(c)->log("connect"); };
        cb.refresh_lobbies = [](void *c) { of(c)->log("refresh_lobbies"); };
        cb.is_connected = [](void *c) { return of(c)->connected; };
        cb.set_room_max_players = [](void *c, int n) {
            of(c)->log("set_room_max_players", n);
            return of(c)->room_max_answer;
        };
        cb.public_address = [](void *c, char *buffer, int size) {
            // The text is written even when public_answer is 0. That lets a test check that the
            // launcher goes by the return value and shows "Unavailable" instead of the text.
            snprintf(buffer, static_cast<size_t>(size), "%s", of(c)->public_text.c_str());
            return of(c)->public_answer;
        };
    }
};

RecompLauncherCNetplayMember member(int slot, const char *name) {
    // Zeroed first, so the member is neither host nor local, misses no mods or files and reports
    // no BIOS. With ready and supports_cards set below, it is a plain connected player, and a test
    // changes just the fields it is about.
    RecompLauncherCNetplayMember m{};
    m.slot = slot;
    snprintf(m.name, sizeof m.name, "%s", name);
    m.ready = 1;
    m.rtt_ms = 40;
    m.supports_cards = 1;
    return m;
}

// Two tables by hand: four player seats and two spectator seats from
// global slot 8.
struct Tables {
    // The arrays are longer than the tables shown: the views cover 4 of the 8 player entries and 2
    // of the 4 watcher entries.
    RecompLauncherCNetplayMember players[8]{};
    bool player_used[8]{};
    RecompLauncherCNetplayMember watchers[4]{};
    bool watcher_used[4]{};
    LobbySeatView views[2];
    Tables() {
        // The views point into this object's own arrays, so a copy of Tables would still show the
        // original's rows. After the row count come the first global slot, the spectator flag and
        // the label letter: row 1 of the second view is slot 8 + 1 = 9 and is labelled S2.
        views[0] = LobbySeatView{players, player_used, 4, 0, false, "P"};
        views[1] = LobbySeatView{watchers, watcher_used, 2, 8, true, "S"};
    }
    void seat(int row, RecompLauncherCNetplayMember m) {
        players[row] = m;
        // The name decides whether the row counts as taken. Seating a zeroed member therefore
        // leaves the row open, which the "empty" case of the status test relies on.
        player_used[row] = m.name[0] != 0;
    }
    void watch(int row, RecompLauncherCNetplayMember m) {
        watchers[row] = m;
        watcher_used[row] = m.name[0] != 0;
    }
};

class NetplayLobby : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        compat_reset();
        ui_ = std::make_unique<UiHeadless>(1000, 900);
        log_ = std::make_unique<UiTextLog>();
        // Some page state lives outside the model, g_lobby_settings_synced among it, and outlasts
        // a test run in the same process. It is put back here so that no test depends on the one
        // before.
        launcher_netplay_lobby_reset();
        launcher_netplay_host_modal_reset();
        g_lobby_settings_synced = false;
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the text log was made after the headless UI,
        // so it goes first, and the base fixture goes last.
        log_.reset();
        ui_.reset();
        ModelFolder::TearDown();
    }
    void start() { launcher_model_init(m, &settings_, &config_, nullptr); }
    void draw(void (*body)(LauncherModel *, const LauncherTheme &)) {
        // Cleared before the frame, so after several draw calls log_ holds the texts of the last
        // frame and asked() answers for that one.
        log_->clear();
        ui_->frame_in_window([&] { body(m, ui_->theme()); });
    }
    void start_with(const RecompLauncherCNetplayCallbacks *table) {
        // The table must be in config_ before start() passes config_ to the model. Tests that need
        // another console profile apply it to config_ before start() for the same reason.
        config_.netplay_enabled = 1;
        config_.netplay = table;
        start();
        // Makes sure the model uses this table and no replacement. A failed ASSERT in a helper
        // returns from the helper alone, so the calling test would go on.
        ASSERT_EQ(np_cb(m), table);
    }
    // Finds a labelled item in a top-level window (a popup) and clicks it.
    bool click_in(const std::function<void()> &body, const char *window, const char *label) {
        // One frame first, so that the window exists and its position and size are current before
        // the item is looked for.
        ui_->frame_in_window(body);
        ImGuiWindow *w = ImGui::FindWindowByName(window);
        // ImGui keeps windows it has seen before, so finding one by name does not mean it is
        // showing. Active is set for a window submitted in the current frame; without that test a
        // closed popup's old rectangle would be searched.
        if (!w || !w->Active) return false;
        const ImGuiID id = ui_item_id(w, label);
        const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        ImVec2 at;
        // The search stays inside the window's rectangle. An item that is not found gives false
        // and no click, which is why callers wrap click_in in ASSERT_TRUE.
        if (!ui_find_item(*ui_, body, id, area, 4, &at)) return false;
        ui_click(*ui_, body, at);
        return true;
    }
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings settings_{};
    std::unique_ptr<UiHeadless> ui_;
    std::unique_ptr<UiTextLog> log_;
    Script s;
    Tables t;
};

// ---- Seat tables: drops -----------------------------------------------------

TEST_F(NetplayLobby, DropsFollowWhoDragsWhatWhere) {
    struct Case {
        const char *what;
        bool host;            // the local player hosts
        bool no_swap;         // the module lacks request_swap
        int may_spectate;     // host_may_spectate's answer
        int target_view, row; // where the row is dropped
        int source_slot;      // the dragged row
        const char *call;     // the module call expected, or "" for none
        const char *status;   // the status line afterwards
    };
    // P1 host (remote in guest cases), P2 local guest, P3 Bob, P4 empty,
    // S1 Cid, S2 empty. In host cases P1 is the local host.
    const Case cases[] = {
        {"guest to an empty seat", false, false, 1, 0, 3, 1, "request_seat 3", ""},
        {"guest onto a used seat", false, false, 1, 0, 2, 1, "request_swap 2", ""},
        {"guest drags another row", false, false, 1, 0, 3, 2, "", ""},
        {"row onto itself", false, false, 1, 0, 1, 1, "", ""},
        {"slot no table holds", false, false, 1, 0, 3, 30, "", ""},
        {"guest without swap, same table", false, true, 1, 0, 2, 1, "", ""},
        {"guest without swap, other table", false, true, 1, 1, 0, 1, "", "S1 is taken."},
        {"host moves a guest", true, false, 1, 0, 3, 2, "move_member 2 3", ""},
        {"host into spectators, allowed", true, false, 1, 1, 1, 0, "move_member 0 9", ""},
        {"host into spectators, denied", true, false, 0, 1, 1, 0, "",
         "This room cannot run the match with the host in the spectator table."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new script and new tables for each case, so the log holds this case's calls alone.
        Script sc;
        sc.seats();
        // A null entry is how a module shows that it lacks a call. A drop on a used seat then
        // sends nothing: within one table it is silent, across tables the status says that the
        // seat is taken.
        if (c.no_swap) sc.cb.request_swap = nullptr;
        sc.host_may_spectate_answer = c.may_spectate;
        Tables tb;
        RecompLauncherCNetplayMember host = member(0, "Hana");
        host.host = 1;
        // Exactly one of the two is local, following c.host. The same flag goes to lobby_seat_drop
        // below, so the tables and the caller agree on who is hosting.
        host.local = c.host;
        RecompLauncherCNetplayMember guest = member(1, "Gus");
        guest.local = !c.host;
        tb.seat(0, host);
        tb.seat(1, guest);
        tb.seat(2, member(2, "Bob"));
        tb.watch(0, member(8, "Cid"));
        // The model is shared by the whole loop, so text left by the previous case would fail a
        // case that expects an empty status.
        m->netplay_status[0] = '\0';
        // The target is a view and a row, the source a global slot. Dropping slot 0 on row 1 of
        // the spectator view asks for slot 8 + 1, hence "move_member 0 9". Slot 30 lies in neither
        // view, so that drop does nothing.
        lobby_seat_drop(m, &sc.cb, tb.views[c.target_view], c.row, tb.views, 2, c.host,
                        c.source_slot);
        if (c.call[0]) {
            ASSERT_EQ(sc.calls.size(), 1u);
            EXPECT_EQ(sc.calls[0], c.call);
        } else {
            // The message after << is evaluated when the check fails, and then calls holds an
            // entry, so calls[0] is not read from an empty vector.
            EXPECT_TRUE(sc.calls.empty()) << sc.calls[0];
        }
        EXPECT_STREQ(m->netplay_status, c.status);
    }
}

TEST_F(NetplayLobby, GuestSpectatorOnTheHostSeatIsRefusedWithoutAsking) {
    s.seats();
    // Swapping with the host would move the host to the spectator table. The module denies that
    // here, so the drop ends with a status and request_swap is not sent.
    s.host_may_spectate_answer = 0;
    RecompLauncherCNetplayMember host = member(0, "Hana");
    host.host = 1;
    t.seat(0, host);
    RecompLauncherCNetplayMember me = member(8, "Gus");
    me.local = 1;
    me.spectator = 1;
    t.watch(0, me);
    lobby_seat_drop(m, &s.cb, t.views[0], 0, t.views, 2, false, 8);
    EXPECT_TRUE(s.calls.empty());
    EXPECT_STREQ(m->netplay_status,
                 "This room cannot run the match with the host in the spectator table.");
    // Allowed: the guest asks the host to swap.
    s.host_may_spectate_answer = 1;
    lobby_seat_drop(m, &s.cb, t.views[0], 0, t.views, 2, false, 8);
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0], "request_swap 0");
}

TEST_F(NetplayLobby, RefusedDropsNameTheSeatAndTheMember) {
    s.seats();
    // With each request refused, the three drops below take three paths: an empty seat, a used
    // seat, and a move made by the host. Each has its own wording.
    s.request_seat_answer = 1;
    s.request_swap_answer = 1;
    s.move_answer = 1;
    RecompLauncherCNetplayMember me = member(1, "Gus");
    me.local = 1;
    t.seat(1, me);
    // The name contains printf conversions and has to appear unchanged in the status. That holds
    // when it is passed as an argument and not as the format itself.
    t.seat(2, member(2, "Bob%s%n"));
    lobby_seat_drop(m, &s.cb, t.views[0], 3, t.views, 2, false, 1);
    EXPECT_STREQ(m->netplay_status, "Could not move to P4 (seat refused by the host).");
    lobby_seat_drop(m, &s.cb, t.views[0], 2, t.views, 2, false, 1);
    EXPECT_STREQ(m->netplay_status, "Could not ask Bob%s%n to swap seats.");
    // The same tables, now dropped on as host: slot 2 goes to row 3, labelled P4, through
    // move_member, so the text names the moved member as well as the seat.
    lobby_seat_drop(m, &s.cb, t.views[0], 3, t.views, 2, true, 2);
    EXPECT_STREQ(m->netplay_status, "Could not move Bob%s%n to P4.");
}

TEST_F(NetplayLobby, OnlyMovableRowsAreDragSources) {
    s.seats();
    RecompLauncherCNetplayMember me = member(1, "Gus");
    me.local = 1;
    t.seat(1, me);
    t.seat(2, member(2, "Bob"));
    // The last argument says whether the local player hosts. A guest can drag the local row but
    // not another player's; a host can drag another player's row as long as move_member is
    // offered.
    EXPECT_TRUE(lobby_row_draggable(&s.cb, t.views[0], 1, false));
    EXPECT_FALSE(lobby_row_draggable(&s.cb, t.views[0], 2, false));
    EXPECT_FALSE(lobby_row_draggable(&s.cb, t.views[0], 3, true)); // empty
    EXPECT_TRUE(lobby_row_draggable(&s.cb, t.views[0], 2, true));
    s.cb.move_member = nullptr;
    EXPECT_FALSE(lobby_row_draggable(&s.cb, t.views[0], 2, true));
    // With neither request offered, a guest's drop could not be sent to the module, so even the
    // guest's own row stops being a drag source.
    s.cb.request_seat = nullptr;
    s.cb.request_swap = nullptr;
    EXPECT_FALSE(lobby_row_draggable(&s.cb, t.views[0], 1, false));
}

// ---- Seat tables: status, kick, cards, notes --------------------------------

TEST_F(NetplayLobby, StatusWordsAndTheirTooltips) {
    struct Case {
        const char *what;
        bool spectator_table;
        bool used;
        int host, ready, plan, mods, files, bios, openbios, retail;
        const char *word;
        int tone;
        const char *tooltip;
    };
    // The rows also fix which condition wins. The host shows "Host" with 3 mods and 3 files
    // missing, a watcher shows "Watching" without being ready, and 1 missing mod outranks both 2
    // missing files and a member who is not ready.
    const Case cases[] = {
        {"empty", false, false, 0, 0, 0, 0, 0, 0, 0, 0, "Waiting", kLobbyToneMuted, ""},
        {"host", false, true, 1, 0, 1, 3, 3, 0, 0, 0, "Host", kLobbyToneOk, ""},
        {"watcher", true, true, 0, 0, 0, 0, 0, 0, 0, 0, "Watching", kLobbyToneMuted,
         "Runs the match in sync. Its controllers do not reach the game."},
        {"needs mods", false, true, 0, 0, 1, 1, 2, 0, 0, 0, "Needs mods", kLobbyToneWarn, ""},
        {"needs files", false, true, 0, 1, 1, 0, 2, 0, 0, 0, "Needs files", kLobbyToneWarn,
         "Has to select: a"},
        {"not ready", false, true, 0, 0, 0, 0, 0, 0, 0, 0, "Not ready", kLobbyToneWarn,
         "Has not selected their copy of the game yet."},
        {"ready, retail BIOS", false, true, 0, 1, 0, 0, 0, 1, 0, 1, "Connected", kLobbyToneOk,
         "BIOS: SCPH-1001"},
        {"ready, OpenBIOS, no dump", false, true, 0, 1, 0, 0, 0, 1, 1, 0, "Connected", kLobbyToneOk,
         "BIOS: OpenBIOS (no SCPH dump)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tables tb;
        RecompLauncherCNetplayMember x = c.used ? member(0, "Ann") : RecompLauncherCNetplayMember{};
        x.host = c.host;
        x.ready = c.ready;
        x.mod_plan_known = c.plan;
        x.missing_mods = c.mods;
        x.missing_files = c.files;
        // Set in every case, although just the "needs files" row shows it. The tooltip there drops
        // the part up to the slash: "pack/a" becomes "Has to select: a".
        snprintf(x.missing_list, sizeof x.missing_list, "%s", "pack/a");
        x.bios_info = c.bios;
        x.openbios = c.openbios;
        x.retail_bios = c.retail;
        const LobbySeatView &v = tb.views[c.spectator_table ? 1 : 0];
        if (c.spectator_table)
            tb.watch(0, x);
        else
            tb.seat(0, x);
        // The status goes by the view and the row, not by a member passed in, so it also has an
        // answer for an open row, where the word is "Waiting".
        const LobbySeatStatus st = lobby_seat_status(v, 0);
        EXPECT_STREQ(st.word, c.word);
        EXPECT_EQ(st.tone, c.tone);
        EXPECT_EQ(lobby_seat_status_tooltip(m, v, 0), c.tooltip);
    }
}

TEST_F(NetplayLobby, KickCellSaysWhyThereIsNoButton) {
    s.seats();
    RecompLauncherCNetplayMember host = member(0, "Hana");
    host.host = 1;
    t.seat(0, host);
    t.seat(1, member(1, "Bob"));
    // Null means that the member can be kicked; otherwise the result is the text to show in place
    // of the button.
    EXPECT_EQ(lobby_kick_refusal(&s.cb, t.views[0], 1, true), nullptr);
    EXPECT_STREQ(lobby_kick_refusal(&s.cb, t.views[0], 1, false), "Only the host can kick");
    EXPECT_STREQ(lobby_kick_refusal(&s.cb, t.views[0], 0, true), "Cannot kick the host");
    // Row 3 of the player view and row 1 of the spectator view are both open, yet the words
    // differ: "Open slot" for players, "Open seat" for spectators.
    EXPECT_STREQ(lobby_kick_refusal(&s.cb, t.views[0], 3, true), "Open slot");
    EXPECT_STREQ(lobby_kick_refusal(&s.cb, t.views[1], 1, true), "Open seat");
    // The same guest row that could be kicked above now gets a reason, because the module no
    // longer offers the call.
    s.cb.kick_member = nullptr;
    EXPECT_STREQ(lobby_kick_refusal(&s.cb, t.views[0], 1, true), "Kick unavailable");
}

TEST_F(NetplayLobby, MemoryCardToggleFlipsTheOfferOrTheHostSwitch) {
    s.cards();
    RecompLauncherCNetplayMember p2 = member(1, "Gus");
    p2.local = 1;
    p2.has_card = 1;
    // The guest's own card, not offered yet: a click offers it.
    LobbyMemcardState st = lobby_memcard_state(&s.cb, p2, false);
    // The card can be clicked because the row is local and has a card. It is not "in" until it has
    // been offered, so has_card alone does not put it in the slot.
    EXPECT_TRUE(st.clickable);
    EXPECT_FALSE(st.in);
    lobby_memcard_click(m, &s.cb, p2, false);
    ASSERT_EQ(s.calls.size(), 1u);
    // The first argument is left open here. The offer flag is the last argument logged, so the
    // final character of the line shows which way the click went.
    EXPECT_EQ(s.calls[0].rfind("offer_memory_card ", 0), 0u);
    EXPECT_EQ(s.calls[0].back(), '1'); // the offer flips on
    // The click takes its direction from the member it is given, not from earlier clicks, so the
    // offer has to be set by hand before the second click sends 0.
    p2.offers_card = 1;
    s.calls.clear();
    lobby_memcard_click(m, &s.cb, p2, false);
    EXPECT_EQ(s.calls.at(0).back(), '0');

    // The host sees the card in and turns guest cards off; then allows them.
    p2.local = 0;
    st = lobby_memcard_state(&s.cb, p2, true);
    EXPECT_TRUE(st.in);
    s.calls.clear();
    lobby_memcard_click(m, &s.cb, p2, true);
    // A host's click leaves the guest's own offer alone and flips the switch for guest cards,
    // sending the opposite of what guest_cards_allowed answers: 1 gives 0 here, and 0 gives 1
    // below.
    EXPECT_EQ(s.calls, std::vector<std::string>{"set_guest_cards_allowed 0"});
    s.guest_cards_answer = 0;
    s.calls.clear();
    lobby_memcard_click(m, &s.cb, p2, true);
    EXPECT_EQ(s.calls, std::vector<std::string>{"set_guest_cards_allowed 1"});
    EXPECT_NE(lobby_memcard_tooltip(p2, lobby_memcard_state(&s.cb, p2, true), true)
                  .find("Click to allow P2's card."),
              std::string::npos);
    // Another guest cannot click someone else's card.
    s.calls.clear();
    // The row is not local and the caller is not the host, so neither the offer nor the switch may
    // be changed and the click sends nothing.
    lobby_memcard_click(m, &s.cb, p2, false);
    EXPECT_TRUE(s.calls.empty());
}

TEST_F(NetplayLobby, OlderLauncherShowsTheDimCard) {
    s.cards();
    RecompLauncherCNetplayMember p2 = member(1, "Old%sTimer");
    // Lack of card support outranks the reported card: has_card is 1, yet the state says there is
    // none and cannot be clicked, even for the host.
    p2.supports_cards = 0;
    p2.has_card = 1;
    const LobbyMemcardState st = lobby_memcard_state(&s.cb, p2, true);
    EXPECT_TRUE(st.old);
    EXPECT_FALSE(st.has);
    EXPECT_FALSE(st.clickable);
    EXPECT_EQ(lobby_memcard_tooltip(p2, st, true),
              "Old%sTimer's launcher cannot bring a memory card (older build).");
}

TEST_F(NetplayLobby, BiosNoteOfAPlayStationLobby) {
    LobbySnapshot snap{};
    snap.room_size = 2;
    RecompLauncherCNetplayMember host = member(0, "Hana");
    host.host = 1; // reports no BIOS: counts as OpenBIOS
    snap.seats[0] = host;
    snap.seat_used[0] = true;
    RecompLauncherCNetplayMember guest = member(1, "Gus");
    guest.bios_info = 1;
    guest.retail_bios = 1;
    snap.seats[1] = guest;
    snap.seat_used[1] = true;
    int tone = -1;
    EXPECT_EQ(lobby_bios_note(m, snap, &tone), nullptr); // not a PlayStation host
    // The note belongs to this console profile, so the same snapshot that gave null now gives a
    // text. The profile goes into config_, and start() then sets the model up from it.
    launcher_profile_apply("psx", &config_);
    start();
    const char *note = lobby_bios_note(m, snap, &tone);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::string(note).rfind("Host has selected OpenBIOS", 0), 0u);
    // Host and guest now both report a retail BIOS, which is the agreeing case. Taking retail_bios
    // from the guest below is enough to turn the note into a warning.
    snap.seats[0].bios_info = 1;
    snap.seats[0].retail_bios = 1;
    note = lobby_bios_note(m, snap, &tone);
    EXPECT_EQ(std::string(note).rfind("All users agree", 0), 0u);
    EXPECT_EQ(tone, kLobbyToneOk);
    snap.seats[1].retail_bios = 0;
    note = lobby_bios_note(m, snap, &tone);
    EXPECT_EQ(std::string(note).rfind("1 or more users lacks", 0), 0u);
    EXPECT_EQ(tone, kLobbyToneWarn);
    // The member record stays filled in; the used flag alone decides whether somebody sits there.
    snap.seat_used[0] = false; // no host seated: no note
    EXPECT_EQ(lobby_bios_note(m, snap, &tone), nullptr);
}

TEST_F(NetplayLobby, DeclineCountdownRoundsUp) {
    // The arguments are the current time and the end of the window. The difference is rounded up
    // and held at 0 or more: 39.2 - 10.0 = 29.2 shows 30, 0.5 shows 1, and 10.0 - 12.0 = -2 shows
    // 0. Rounding up keeps the count above zero until the window has ended.
    EXPECT_EQ(lobby_decline_seconds_shown(10.0, 39.2), 30);
    EXPECT_EQ(lobby_decline_seconds_shown(10.0, 10.5), 1);
    EXPECT_EQ(lobby_decline_seconds_shown(10.0, 10.0), 0);
    EXPECT_EQ(lobby_decline_seconds_shown(12.0, 10.0), 0);
}

// ---- Lobby page ---------------------------------------------------------------

TEST_F(NetplayLobby, SeatsAndChatSideBySideFrom920) {
    // The limit itself counts as wide. Both sides go through px, so the check holds at whatever
    // scale px applies.
    EXPECT_TRUE(lobby_layout_wide(px(920)));
    EXPECT_FALSE(lobby_layout_wide(px(920) - 1.0f));
}

TEST_F(NetplayLobby, SwapQuestionNamesTheAskersSeat) {
    // The arguments are the asker's global slot and the first spectator slot. Slot 9 with base 8
    // is 9 - 8 + 1 = 2, so S2; with base 0 there are no spectator seats and slot 9 is P10. An
    // unknown seat, -1, gives no sentence.
    EXPECT_EQ(lobby_swap_seat_sentence(9, 8),
              "They are watching from S2; you would move there and they would take your seat.");
    EXPECT_EQ(lobby_swap_seat_sentence(9, 0), "They are in P10; you would move there.");
    EXPECT_EQ(lobby_swap_seat_sentence(-1, 8), "");
}

TEST_F(NetplayLobby, KeepMySeatDeclinesForThirtySeconds) {
    s.swaps();
    s.incoming = 1;
    s.incoming_name = "Bob";
    s.incoming_seat = 2;
    char name[64];
    int seat = -1;
    ASSERT_TRUE(lobby_poll_swap(&s.cb, 100.0, name, sizeof name, &seat));
    EXPECT_STREQ(name, "Bob");
    EXPECT_EQ(seat, 2);
    // Declining at 100.0 opens a window that ends at 100 + 30 = 130. At 129.9 the poll answers 0
    // itself and returns false; at 130.0 it returns true again without answering, so the end is
    // not part of the window.
    lobby_answer_swap(&s.cb, false, 100.0);
    EXPECT_EQ(s.calls, std::vector<std::string>{"answer_swap 0"});
    // Inside the window every request is declined at once, without asking.
    s.calls.clear();
    s.incoming = 1;
    EXPECT_FALSE(lobby_poll_swap(&s.cb, 129.9, name, sizeof name, &seat));
    EXPECT_EQ(s.calls, std::vector<std::string>{"answer_swap 0"});
    s.calls.clear();
    s.incoming = 1;
    EXPECT_TRUE(lobby_poll_swap(&s.cb, 130.0, name, sizeof name, &seat));
    EXPECT_TRUE(s.calls.empty());
    lobby_answer_swap(&s.cb, true, 130.0);
    EXPECT_EQ(s.calls, std::vector<std::string>{"answer_swap 1"});
}

TEST_F(NetplayLobby, SwapNameRunningToTheBufferEndIsCut) {
    s.swaps();
    s.cb.incoming_swap = [](void *, char *name, int size, int *seat) {
        memset(name, 'x', static_cast<size_t>(size)); // no terminator
        *seat = 1;
        return 1;
    };
    char name[64];
    int seat = -1;
    ASSERT_TRUE(lobby_poll_swap(&s.cb, 0.0, name, sizeof name, &seat));
    // The module filled all 64 bytes, so the launcher must put a terminator in the last one, which
    // leaves 63 characters.
    EXPECT_EQ(strlen(name), 63u);
}

TEST_F(NetplayLobby, PlayReasonFirstMatch) {
    LobbySnapshot snap{};
    snap.seated = 1;
    // Several reasons hold at once and are then taken away, so each check shows which one comes
    // first. One seated player outranks the missing game, which outranks missing files, and both
    // outrank other players who are not ready. Null at the end means that nothing blocks PLAY.
    snap.local_cannot_launch = true;
    snap.not_ready_count = 1;
    EXPECT_STREQ(lobby_play_block_reason(snap), "Waiting for another player to join");
    snap.seated = 2;
    EXPECT_STREQ(lobby_play_block_reason(snap), "Select your copy of the game first");
    snap.local_cannot_launch = false;
    snap.local_missing_count = 1;
    EXPECT_STREQ(lobby_play_block_reason(snap), "Select the files this lobby's mods need first");
    snap.local_missing_count = 0;
    EXPECT_STREQ(lobby_play_block_reason(snap),
                 "Waiting for every player to be ready (their copy of the game, or this "
                 "lobby's mods)");
    snap.not_ready_count = 0;
    snap.need_files_count = 2;
    EXPECT_STREQ(lobby_play_block_reason(snap),
                 "Waiting for every player to select the files this lobby's mods need");
    snap.need_files_count = 0;
    EXPECT_EQ(lobby_play_block_reason(snap), nullptr);
}

TEST_F(NetplayLobby, RomPopupLaterHoldsUntilTheFileIsUsable) {
    start_with(&s.cb);
    LobbySnapshot cannot{};
    cannot.local_cannot_launch = true;
    LobbySnapshot can{};
    bool open = false;
    const LobbySnapshot *shown = &cannot;
    auto body = [&] {
        draw_lobby_game_rom_popup(m, ui_->theme(), *shown);
        // Asked inside the frame, because ImGui builds the popup's id from the current window.
        // From outside the body the same name would mean another id.
        open = ImGui::IsPopupOpen("Game ROM needed");
    };
    ui_->frame_in_window(body);
    ui_->frame_in_window(body);
    EXPECT_TRUE(open);
    ASSERT_TRUE(click_in(body, "Game ROM needed", ui_text("Later")));
    ui_->frame_in_window(body);
    EXPECT_FALSE(open);
    // The flag keeps the popup closed although the snapshot still says that the local player
    // cannot launch. Without it the next frame would open the popup again.
    EXPECT_TRUE(s_lobby_rom_dismissed);
    // One frame with a usable game clears the flag, so a later loss of the game opens the popup
    // once more instead of staying silent.
    shown = &can;
    ui_->frame_in_window(body);
    EXPECT_FALSE(s_lobby_rom_dismissed);
    shown = &cannot;
    ui_->frame_in_window(body);
    EXPECT_TRUE(open);
}

TEST_F(NetplayLobby, RomPopupNeverOpensOverTheFileBrowser) {
    start_with(&s.cb);
    LobbySnapshot cannot{};
    cannot.local_cannot_launch = true;
    g_picker.open = true;
    // Starts as true, so the check below can pass only if the body ran and found the popup closed.
    bool open = true;
    ui_->frame_in_window([&] {
        draw_lobby_game_rom_popup(m, ui_->theme(), cannot);
        open = ImGui::IsPopupOpen("Game ROM needed");
    });
    // g_picker is a global. Left open, it would hold the popup back in later tests too.
    g_picker.open = false;
    EXPECT_FALSE(open);
}

// ---- Lobby settings -----------------------------------------------------------

TEST_F(NetplayLobby, HostAddressSplitsAtItsLastColon) {
    struct Case {
        const char *in, *address, *port;
    };
    // The split is made at the last colon, so an address with colons of its own keeps them.
    // Without a colon the whole text is the address and the port is 7777. In the last row the 20
    // digits are cut to the 15 that fit the 16-byte port buffer beside its terminator.
    const Case cases[] = {
        {"192.168.1.4:7790", "192.168.1.4", "7790"},
        {"", "", "7777"},
        {"fe80::1:9000", "fe80::1", "9000"},
        {"lanhost", "lanhost", "7777"},
        {"h:12345678901234567890", "h", "123456789012345"},
    };
    for (const Case &c : cases) {
        char address[64], port[16];
        lobby_split_host_address(c.in, address, sizeof address, port, sizeof port);
        EXPECT_STREQ(address, c.address) << c.in;
        EXPECT_STREQ(port, c.port) << c.in;
    }
}

TEST_F(NetplayLobby, MatchSettingsAreClampedAndSent) {
    s.timing();
    start_with(&s.cb);
    // Both numbers lie outside the ranges the model keeps, which are 2 to 20 for the delay and 2
    // to 16 for the prediction: 1 becomes 2 and 40 becomes 16. The commits below meet the other
    // two ends, 25 becoming 20 and 1 becoming 2.
    s.frame_delay_answer = 1;
    s.prediction_answer = 40;
    s.rollback_answer = 0;
    lobby_sync_match_settings(m, &s.cb, false);
    EXPECT_EQ(m->input_delay, 2);
    EXPECT_EQ(m->input_prediction, 16);
    EXPECT_FALSE(m->rollback);
    lobby_commit_input_delay(m, &s.cb, 25);
    EXPECT_EQ(m->input_delay, 20);
    lobby_commit_input_prediction(m, &s.cb, 1);
    EXPECT_EQ(m->input_prediction, 2);
    // The module receives the clamped numbers, not the ones entered. The sync before them added no
    // call, since it reads from the module and sends nothing back.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"set_frame_delay 20", "set_prediction_frames 2"}));
    // The host reads the module once per opening, then edits locally.
    s.frame_delay_answer = 9;
    lobby_sync_match_settings(m, &s.cb, true);
    EXPECT_EQ(m->input_delay, 20);
    // The flag was already set, which is why the host's sync above kept the edited 20. Clearing it
    // starts a new opening, and the module's 9 is read.
    g_lobby_settings_synced = false;
    lobby_sync_match_settings(m, &s.cb, true);
    EXPECT_EQ(m->input_delay, 9);
    // Without the calls the clamps still hold.
    Script bare;
    m->input_delay = 50;
    // This script offers no entries, so there is nothing to read, and the model's own 50 is what
    // gets clamped to 20.
    lobby_sync_match_settings(m, &bare.cb, false);
    EXPECT_EQ(m->input_delay, 20);
}

TEST_F(NetplayLobby, PublicAddressIsAskedOnceAndMayBeUnavailable) {
    s.hosting();
    s.public_answer = 0;
    start_with(&s.cb);
    np_ensure_public_ip(m);
    EXPECT_STREQ(m->public_address, "Unavailable");
    s.public_answer = 1;
    // The first call set public_address_asked even though it failed, so this one does not ask
    // again and the text stays, although the module would now answer.
    np_ensure_public_ip(m);
    EXPECT_STREQ(m->public_address, "Unavailable");
    // Clearing the flag is what allows another question; the address text itself does not have to
    // be emptied.
    m->public_address_asked = false;
    np_ensure_public_ip(m);
    EXPECT_STREQ(m->public_address, "203.0.113.7");
    // An address running to the end of the buffer is cut, not overrun.
    s.cb.public_address = [](void *, char *b, int size) {
        memset(b, '9', static_cast<size_t>(size));
        return 1;
    };
    m->public_address_asked = false;
    np_ensure_public_ip(m);
    EXPECT_EQ(strlen(m->public_address), sizeof m->public_address - 1);
}

// ---- Host Lobby -----------------------------------------------------------------

class HostLobby : public NetplayLobby {
  protected:
    void SetUp() override {
        NetplayLobby::SetUp();
        // The entries are filled before the table is handed to the model. The form fields follow
        // start_with because they are part of the model it initialises; a test that calls start()
        // again has to write them again.
        s.hosting();
        start_with(&s.cb);
        snprintf(m->host_ip, sizeof m->host_ip, "%s", "192.168.1.4");
        snprintf(m->host_lobby_name, sizeof m->host_lobby_name, "%s", "Friday");
        m->host_lobby_open = true;
    }
    // Goes straight to np_host_create, past the modal and its button, so the refusals checked here
    // are those of the create step itself. The text of a refusal lands in status_.
    bool create() { return np_host_create(m, status_, sizeof status_); }
    char status_[160] = {};
};

TEST_F(HostLobby, CreateEnabledNeedsPortAndAddress) {
    snprintf(m->host_port, sizeof m->host_port, "%s", "7777");
    EXPECT_TRUE(host_create_enabled(m));
    // The address field can also hold these status words, so a text that is merely not empty is
    // not enough to enable the button.
    for (const char *ip : {"", "Unavailable", "Detecting..."}) {
        snprintf(m->host_ip, sizeof m->host_ip, "%s", ip);
        EXPECT_FALSE(host_create_enabled(m)) << ip;
    }
    snprintf(m->host_ip, sizeof m->host_ip, "%s", "10.0.0.2");
    snprintf(m->host_port, sizeof m->host_port, "%s", "0");
    EXPECT_FALSE(host_create_enabled(m));
}

TEST_F(HostLobby, LanHostCreatesWithoutTheServer) {
    int port = 0;
    {
        HeldPort probe; // a free port: taken and given back
        // The number is kept while the probe holds the port, and the closing brace releases it.
        // The create below checks the port itself and would refuse one that is still held.
        port = probe.port;
    }
    ASSERT_GT(port, 0);
    m->host_as_lan = true;
    snprintf(m->host_port, sizeof m->host_port, "%d", port);
    ASSERT_TRUE(create());
    // The script reports a reachable server, yet a LAN lobby goes to create_lobby without a
    // connect call.
    EXPECT_FALSE(s.was_called("connect"));
    EXPECT_EQ(s.created_lan, 1);
    // The endpoint is the form's address and port joined by a colon. The model keeps the same text
    // as the lobby's host address.
    EXPECT_EQ(s.created_endpoint, "192.168.1.4:" + std::to_string(port));
    EXPECT_STREQ(m->lobby_host_address, s.created_endpoint.c_str());
    EXPECT_STREQ(m->preferred_ip, "192.168.1.4");
    EXPECT_TRUE(m->lan_lobby); // even with the server reachable
    EXPECT_FALSE(m->host_lobby_open);
    EXPECT_EQ(m->room_size, s.created_count);
    // The timing goes before the create, in its order.
    auto at = [&](const char *what) {
        // Gives the position of the first line that starts with the name, or -1 when there is
        // none.
        for (size_t i = 0; i < s.calls.size(); ++i)
            if (s.calls[i].rfind(what, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    // A missing call has position -1, which is less than any real one, so the chain of comparisons
    // would accept a missing first link. Checking it here is enough: a later call that is missing
    // would fail the comparison before it.
    EXPECT_GE(at("set_rollback_enabled"), 0);
    EXPECT_LT(at("set_rollback_enabled"), at("set_prediction_frames"));
    EXPECT_LT(at("set_prediction_frames"), at("set_frame_delay"));
    EXPECT_LT(at("set_frame_delay"), at("create_lobby"));
}

TEST_F(HostLobby, BusyPortsAreRefusedInTheirModesWords) {
    // Held until the test ends, so the port stays taken through all three attempts.
    HeldPort busy;
    ASSERT_GT(busy.port, 0);
    snprintf(m->host_port, sizeof m->host_port, "%d", busy.port);
    m->host_as_lan = true;
    EXPECT_FALSE(create());
    EXPECT_EQ(std::string(status_),
              "Port " + std::to_string(busy.port) +
                  " is already in use. Choose a different port for this LAN lobby.");
    // A LAN lobby keeps to the port that was entered, so a busy one is refused before the module
    // is asked.
    EXPECT_FALSE(s.was_called("create_lobby"));
    // The module's own port refusal follows the hosting mode too.
    m->host_as_lan = false;
    // This code is the module's refusal over the port, and online it gets a different sentence
    // from the LAN one, naming the port that was entered. Another code, 3 below, gets the general
    // text.
    s.create_answer = -4;
    EXPECT_FALSE(create());
    EXPECT_EQ(std::string(status_),
              "No free UDP port near " + std::to_string(busy.port) + ". Try again.");
    s.create_answer = 3;
    EXPECT_FALSE(create());
    EXPECT_STREQ(status_, "Could not create lobby.");
    // A refusal leaves the modal open, so the form can be changed and sent again.
    EXPECT_TRUE(m->host_lobby_open);
}

TEST_F(HostLobby, OnlineHostMovesPastABusyPortAndKeepsIt) {
    // Find a port p with p busy (held here) and p + 1 free.
    std::unique_ptr<HeldPort> busy;
    for (int tries = 0; tries < 20; ++tries) {
        auto held = std::make_unique<HeldPort>();
        // The last port has no successor, so p + 1 would fall outside the range. A port that could
        // not be held is skipped as well.
        if (held->port <= 0 || held->port >= 65535) continue;
        HeldPort next(INADDR_ANY, held->port + 1);
        // Getting exactly p + 1 shows that it was free. The probe goes away at the end of the
        // pass, while the port below it is moved out of the loop and stays held.
        if (next.port == held->port + 1) {
            busy = std::move(held);
            break;
        }
    }
    ASSERT_TRUE(busy);
    snprintf(m->host_port, sizeof m->host_port, "%d", busy->port);
    s.connected = 1;
    ASSERT_TRUE(create());
    // Either call will do: what matters is that an online host, unlike a LAN one, turns to the
    // server.
    EXPECT_TRUE(s.was_called("connect") || s.was_called("refresh_lobbies"));
    EXPECT_EQ(s.created_endpoint, "192.168.1.4:" + std::to_string(busy->port + 1));
    // The port actually used is written back to the form, so it matches the endpoint given to the
    // module.
    EXPECT_EQ(std::string(m->host_port), std::to_string(busy->port + 1));
    EXPECT_FALSE(m->lan_lobby); // connected online room
}

TEST_F(HostLobby, RefusedNameAndBadDiscStopBeforeTheModule) {
    s.cb.name_refused = [](void *, const char *name) {
        return strcmp(name, "Friday") == 0 ? 1 : 0;
    };
    snprintf(m->host_port, sizeof m->host_port, "%s", "7777");
    EXPECT_FALSE(create());
    // The refusal goes into the model's own field for name errors and not into status_, and the
    // module is not asked to create anything.
    EXPECT_STREQ(m->lobby_name_error, "That lobby name can't be used. Please rename the lobby.");
    EXPECT_FALSE(s.was_called("create_lobby"));
    // A disc console without a checked disc.
    s.cb.name_refused = nullptr;
    launcher_profile_apply("psx", &config_);
    start();
    // start() has initialised the model again, so port and address are filled in once more. That
    // leaves the disc as the reason for the refusals below.
    snprintf(m->host_port, sizeof m->host_port, "%s", "7777");
    snprintf(m->host_ip, sizeof m->host_ip, "%s", "192.168.1.4");
    EXPECT_FALSE(host_create_enabled(m));
    EXPECT_FALSE(create());
    EXPECT_STREQ(status_, "Disc TOC not valid for netplay.");
    EXPECT_FALSE(s.was_called("create_lobby"));
}

TEST_F(HostLobby, PickingAnAddressAlsoSetsThePreferredIp) {
    m->local_address_count = 3;
    m->local_addresses[0] = NetplayFake::make_address("192.168.1.4", "eth0");
    m->local_addresses[1] = NetplayFake::make_address("10.0.0.2", "wlan0");
    m->local_addresses[2] = NetplayFake::make_address("172.16.0.1");
    // Three addresses make 0 to 2 the valid indices, so this is the last one. It changes the
    // address to host on and the preferred one together.
    host_pick_address(m, 2);
    EXPECT_STREQ(m->host_ip, "172.16.0.1");
    EXPECT_STREQ(m->preferred_ip, "172.16.0.1");
    host_pick_address(m, 3); // past the list: nothing
    EXPECT_STREQ(m->host_ip, "172.16.0.1");
}

TEST_F(HostLobby, PlayerCountChoicesTellTheModule) {
    s.room_max_answer = 0;
    m->rollback = true;
    host_pick_max_players(m, 4);
    EXPECT_EQ(m->host_player_count, 4);
    EXPECT_FALSE(m->rollback); // delay-sync for that room
    s.room_max_answer = -1;
    m->rollback = true;
    host_pick_max_players(m, 3);
    EXPECT_TRUE(m->rollback);
    // Kind 1 is the link lobby, which seats four, so the 3 picked above is replaced. Going back to
    // kind 0 sets the count to 2 and does not bring the 3 back.
    host_apply_lobby_kind(m, 1);
    EXPECT_EQ(m->host_player_count, 4);
    host_apply_lobby_kind(m, 0);
    EXPECT_EQ(m->host_player_count, 2);
}

// ---- Drawn headless ---------------------------------------------------------------

// Everything of this file in one frame: the page, its footer, the popup
// and the modal open.
void draw_everything(LauncherModel *model, const LauncherTheme &theme) {
    // Raised on each call, so a popup or modal that was closed during one frame is open again in
    // the next.
    model->lobby_settings_open = true;
    model->host_lobby_open = true;
    draw_lobby(model, theme);
    // The footer is placed where the page left the cursor, so both are drawn in the same window.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    draw_lobby_footer(model, theme, p, p.y, px(56), px(900));
    draw_netplay_host_modal(model, theme);
}

TEST_F(NetplayLobby, AllNullTableDrawsNothingHarmful) {
    RecompLauncherCNetplayCallbacks none{};
    start_with(&none);
    m->lan_lobby = true; // seated by the model's own flag
    // There is no result to compare: the loop passes when three frames finish without calling a
    // null entry.
    for (int i = 0; i < 3; ++i)
        draw(draw_everything);
    // Nothing offered: the chat column says so.
    log_->clear();
    ui_->frame_in_window([&] { draw_lobby_chat(m, ui_->theme(), &none); });
    EXPECT_TRUE(log_->asked("This build does not have lobby chat."));
}

TEST_F(NetplayLobby, SeatTablesDrawBothTablesAndTheNotes) {
    s.seats();
    s.cards();
    // This answer brings up "That player kept their seat."; a swap_state of 1, as in fill_lobby,
    // shows the waiting text instead.
    s.cb.swap_state = [](void *) { return -1; };
    start_with(&s.cb);
    LobbySnapshot snap{};
    snap.room_size = 4;
    snap.spectator_count = 2;
    snap.spectator_base = 8;
    snap.is_host = true;
    RecompLauncherCNetplayMember host = member(0, "Hana");
    host.host = 1;
    host.local = 1;
    snap.seats[0] = host;
    snap.seat_used[0] = true;
    RecompLauncherCNetplayMember p2 = member(1, "Gus%s");
    p2.has_card = 1;
    p2.offers_card = 1;
    snap.seats[1] = p2;
    snap.seat_used[1] = true;
    snap.spectators[0] = member(8, "Cid");
    snap.spectator_used[0] = true;
    snap.seated = 2;
    // Far past any time these frames reach, so the decline window is open and its countdown line
    // is drawn.
    s_swap_decline_until = 1e9;
    ui_->frame_in_window([&] { draw_lobby_seats(m, ui_->theme(), &s.cb, snap); });
    log_->clear();
    ui_->frame_in_window([&] { draw_lobby_seats(m, ui_->theme(), &s.cb, snap); });
    EXPECT_TRUE(log_->asked("Players"));
    EXPECT_TRUE(log_->asked("Spectators"));
    EXPECT_TRUE(log_->asked("That player kept their seat."));
    // The log holds texts as they were before formatting, so the conversion is matched literally
    // and the number of seconds does not matter.
    EXPECT_TRUE(log_->asked("Declining seat requests for another %d s."));
    EXPECT_TRUE(log_->asked("Drag a row to move a player; drag between the tables to move "
                            "somebody in or out of play."));
    EXPECT_TRUE(log_->asked("Open slot"));
    EXPECT_TRUE(log_->asked("Open seat"));
    // A two-console link lobby splits the players by console.
    snap.console_link = true;
    log_->clear();
    ui_->frame_in_window([&] { draw_lobby_seats(m, ui_->theme(), &s.cb, snap); });
    EXPECT_TRUE(log_->asked("Console A — Players 1 & 2"));
    EXPECT_TRUE(log_->asked("Console B is empty — the match will start as a standard 2-player "
                            "race."));
}

TEST_F(NetplayLobby, HostLobbyModalShowsARefusalUntilCancelled) {
    s.hosting();
    s.cb.link_lobbies_supported = [](void *) { return 1; };
    s.cb.lobby_kind = [](void *) { return 1; };
    // A general failure, so the later click gets as far as the module and the modal has a refusal
    // to show.
    s.create_answer = 7;
    start_with(&s.cb);
    snprintf(m->host_ip, sizeof m->host_ip, "%s", "127.0.0.1");
    snprintf(m->host_port, sizeof m->host_port, "%s", "0"); // refused by np_valid_port
    m->host_as_lan = true;
    m->host_lobby_open = true;
    auto body = [&] { draw_netplay_host_modal(m, ui_->theme()); };
    ui_->frame_in_window(body);
    log_->clear();
    ui_->frame_in_window(body);
    EXPECT_TRUE(log_->asked("(set by lobby type)"));
    EXPECT_EQ(m->host_player_count, 4); // a link lobby seats four
    // A disabled Create Lobby does nothing when clicked.
    ASSERT_TRUE(click_in(body, "Host Lobby", ui_text("Create Lobby")));
    // click_in succeeds once the item has been found and clicked, enabled or not. This check is
    // the one that shows that the button did nothing.
    EXPECT_FALSE(s.was_called("create_lobby"));
    int port = 0;
    {
        HeldPort probe;
        port = probe.port;
    }
    snprintf(m->host_port, sizeof m->host_port, "%d", port);
    // With a usable port the button is enabled. The click now reaches create_lobby, whose answer
    // of 7 produces the message below.
    ASSERT_TRUE(click_in(body, "Host Lobby", ui_text("Create Lobby")));
    EXPECT_TRUE(s.was_called("create_lobby"));
    EXPECT_STREQ(host_create_status_text(), "Could not create lobby.");
    EXPECT_TRUE(m->host_lobby_open);
    ASSERT_TRUE(click_in(body, "Host Lobby", ui_text("Cancel")));
    EXPECT_FALSE(m->host_lobby_open);
    // Cancel also clears the refusal, so it does not reappear when the modal is opened again.
    EXPECT_STREQ(host_create_status_text(), "");
}

TEST_F(NetplayLobby, SettingsPopupGreysEverythingForGuests) {
    s.timing();
    s.cb.connection_type_count = [](void *) { return 2; };
    s.cb.connection_type_at = [](void *, int i, int *id) {
        *id = 10 + i;
        return i == 0 ? "Relay %s" : "Direct";
    };
    // The two types offered have the ids 10 and 11, so 99 matches neither and the popup has to say
    // so instead of naming one.
    s.cb.connection_type = [](void *) { return 99; };
    start_with(&s.cb);
    m->lobby_settings_open = true;
    m->lan_lobby = true;
    snprintf(m->lobby_host_address, sizeof m->lobby_host_address, "%s", "10.1.2.3:7000");
    // is_host is false in a zeroed snapshot, which makes the viewer a guest.
    LobbySnapshot snap{};
    s.frame_delay_answer = 1;
    auto body = [&] { draw_lobby_settings_popup(m, ui_->theme(), &s.cb, snap); };
    ui_->frame_in_window(body);
    log_->clear();
    ui_->frame_in_window(body);
    EXPECT_TRUE(log_->asked(" (set by the host)"));
    EXPECT_TRUE(log_->asked("Unsupported connection type"));
    EXPECT_EQ(m->input_delay, 2);
    // Guests follow the module each frame.
    s.frame_delay_answer = 12;
    // A guest's settings are read again in each frame, so 12 arrives without a new opening; the
    // earlier answer of 1 had been raised to the lower limit of 2.
    ui_->frame_in_window(body);
    EXPECT_EQ(m->input_delay, 12);
    ASSERT_TRUE(click_in(body, "Lobby Settings", ui_text("Close")));
    EXPECT_FALSE(m->lobby_settings_open);
}

// Every part of this file drawn from one module: the page, its footer, the
// seat tables, the chat column and the three modals, all open.
void draw_every_part(LauncherModel *model, const LauncherTheme &theme) {
    draw_everything(model, theme);
    const RecompLauncherCNetplayCallbacks *cb = np_cb(model);
    LobbySnapshot snap;
    // Read anew on each call, so a change made to the fake between two frames shows in the next.
    // The seat tables and the two popups below share this one reading.
    np_lobby_snapshot(model, cb, &snap);
    draw_lobby_seats(model, theme, cb, snap);
    draw_lobby_chat(model, theme, cb);
    draw_lobby_game_rom_popup(model, theme, snap);
    draw_lobby_settings_popup(model, theme, cb, snap);
}

// A lobby of four players and two spectators with everything offered.
void fill_lobby(NetplayFake &f) {
    f.in_lobby = true;
    f.host = true;
    f.room_max_players = 4;
    f.has_spectator_seats = true;
    f.spectator_seat_count = 2;
    f.spectator_seat_base = 8;
    f.link_supported = true;
    // Together with link_supported this makes it a link lobby, so the seat tables are split by
    // console.
    f.lobby_kind = 1;
    f.host_may_spectate = true;
    f.swap_state = 1;
    f.incoming = true;
    f.incoming_name = "Bob";
    // With the spectator base of 8 this is seat S2, so the swap question uses the sentence for
    // somebody who is watching.
    f.incoming_seat = 9;
    f.public_answer = true;
    f.public_text = "203.0.113.9";
    f.relay_answer = true;
    f.relay_status = "Relay: eu-west";
    f.connection_types = {{"Direct", 0}, {"Relay", 1}};
    RecompLauncherCNetplayMember host = NetplayFake::make_member(0, "Hana");
    host.host = 1;
    host.local = 1;
    RecompLauncherCNetplayMember p2 = NetplayFake::make_member(1, "Gus");
    p2.supports_cards = 1;
    p2.has_card = 1;
    p2.offers_card = 1;
    RecompLauncherCNetplayMember p3 = NetplayFake::make_member(2, "Ivy");
    p3.mod_plan_known = 1;
    // One file is missing and no mods, so this member takes the "needs files" path, with two
    // entries in the list to show.
    p3.missing_files = 1;
    snprintf(p3.missing_list, sizeof p3.missing_list, "%s", "pack/intro;pack/music");
    // Slot 8 equals the spectator base, which puts this member in the first spectator row.
    RecompLauncherCNetplayMember watcher = NetplayFake::make_member(8, "Cid");
    watcher.spectator = 1;
    f.members = {host, p2, p3, watcher};
    RecompLauncherCNetplayChatLine line{};
    snprintf(line.sender, sizeof line.sender, "%s", "Gus");
    // Chat text comes from other players, so percent signs in it must be shown as they are and not
    // read as conversions.
    snprintf(line.text, sizeof line.text, "%s", "hi %s %n");
    line.sequence = 1;
    f.lobby_chat = {line};
    f.addresses = {NetplayFake::make_address("192.168.1.4", "eth0"),
                   NetplayFake::make_address("10.0.0.2", "wlan0"),
                   NetplayFake::make_address("172.16.0.1")};
}

TEST_F(NetplayLobby, FullModuleDrawsEveryPart) {
    NetplayFake f;
    fill_lobby(f);
    start_with(&f.table);
    m->local_address_count = 3;
    for (int i = 0; i < 3; ++i)
        m->local_addresses[i] = f.addresses[i];
    snprintf(m->host_ip, sizeof m->host_ip, "%s", "10.0.0.2");
    for (int i = 0; i < 4; ++i)
        draw(draw_every_part);
    // The seat tables read the module's lobby: a link lobby split by console.
    EXPECT_TRUE(log_->asked("Console A — Players 1 & 2"));
    EXPECT_TRUE(log_->asked("Spectators"));
    EXPECT_TRUE(log_->asked("Waiting for the other player to accept the seat swap…"));
    EXPECT_TRUE(log_->asked("Settings")); // the host's footer
    EXPECT_TRUE(log_->asked("(set by lobby type)"));
    EXPECT_GT(f.count("member_at"), 0);
    // Guests see Room Info and the host's settings, greyed.
    f.host = false;
    f.members[0].local = 0;
    f.members[1].local = 1;
    draw(draw_every_part);
    EXPECT_TRUE(log_->asked("Room Info"));
    EXPECT_TRUE(log_->asked(" (set by the host)"));
}

TEST_F(NetplayLobby, HostileModuleCannotBreakTheLobby) {
    NetplayFake f;
    fill_lobby(f);
    f.hostile = true;
    start_with(&f.table);
    m->local_address_count = 1000000; // a count the model never trusts
    for (int i = 0; i < 4; ++i)
        draw(draw_every_part);
    // Whatever the module wrote, the launcher's own texts stay terminated
    // inside their fields.
    EXPECT_LT(strnlen(m->public_address, sizeof m->public_address), sizeof m->public_address);
    EXPECT_LT(strnlen(m->relay_description, sizeof m->relay_description),
              sizeof m->relay_description);
    EXPECT_LT(strnlen(m->netplay_status, sizeof m->netplay_status), sizeof m->netplay_status);
    // Entries dropped one by one leave a lobby that still draws.
    f.hostile = false;
    for (const char *entry :
         {"member_count", "is_host", "incoming_swap", "answer_swap", "lobby_chat_at",
          "connection_type_at", "swap_state", "spectator_seat_base", "create_lobby"}) {
        // The drops add up: an entry stays away once removed, so each pass draws with fewer
        // entries than the one before, and the last frame is without all nine.
        ASSERT_TRUE(f.drop(entry)) << entry;
        draw(draw_every_part);
    }
    EXPECT_TRUE(log_->asked("This build does not have lobby chat."));
}

TEST_F(NetplayLobby, PageAsksAboutASwapAndKeepMySeatDeclinesTheNext) {
    NetplayFake f;
    fill_lobby(f);
    start_with(&f.table);
    auto body = [&] { draw_lobby(m, ui_->theme()); };
    ui_->frame_in_window(body);
    log_->clear();
    ui_->frame_in_window(body);
    EXPECT_TRUE(log_->asked("%s wants to swap seats with you."));
    EXPECT_TRUE(log_->asked("They are watching from S%d; you would move there and they would "
                            "take your seat."));
    // Showing the question must not answer it. The request stays open until one of the buttons is
    // pressed.
    EXPECT_EQ(f.count("answer_swap"), 0);
    ASSERT_TRUE(click_in(body, "Swap seats?", ui_text("Keep my seat")));
    const std::vector<std::string> answers = f.calls("answer_swap");
    ASSERT_FALSE(answers.empty());
    // click_in draws several frames, and the fake may be asking in more than one of them. The
    // number of answers is therefore left open, but each has to be a refusal.
    for (const std::string &a : answers)
        EXPECT_EQ(a, "answer_swap 0");
    // The module asks again at once: declined without a popup, and the
    // seat tables count down.
    f.clear_log();
    log_->clear();
    ui_->frame_in_window(body);
    EXPECT_EQ(f.calls("answer_swap"), std::vector<std::string>{"answer_swap 0"});
    EXPECT_FALSE(log_->asked("%s wants to swap seats with you."));
    EXPECT_TRUE(log_->asked("Declining seat requests for another %d s."));
}

TEST_F(NetplayLobby, NarrowPageStacksTheChatUnderTheSeats) {
    NetplayFake f;
    fill_lobby(f);
    // Without a pending request no swap popup lies over the page while its layout is measured.
    f.incoming = false;
    start_with(&f.table);
    auto body = [&] { draw_lobby(m, ui_->theme()); };
    struct Case {
        float width;
        bool side_by_side;
    };
    // The widths lie on either side of the 920 limit, so one page has its columns next to each
    // other and the other has them stacked.
    for (const Case c : {Case{1000, true}, Case{915, false}}) {
        ui_->set_display(c.width, 900);
        ui_->frame_in_window(body);
        // A second frame at the new display size, so the positions and sizes read below have
        // settled.
        ui_->frame_in_window(body);
        ImGuiWindow *seats = ui_child("lobby_seats");
        ImGuiWindow *side = ui_child("lobby_side");
        ASSERT_TRUE(seats && side) << c.width;
        if (c.side_by_side) {
            EXPECT_NEAR(side->Size.x, px(380), 1.0f);
            EXPECT_GT(side->Pos.x, seats->Pos.x + seats->Size.x);
        } else {
            EXPECT_NEAR(side->Size.y, px(320), 1.0f);
            // The chat starts px(12) below the seats; one pixel is allowed for rounding.
            EXPECT_GE(side->Pos.y, seats->Pos.y + seats->Size.y + px(12) - 1.0f);
        }
    }
}

TEST_F(NetplayLobby, FooterPlayWaitsForASecondPlayer) {
    NetplayFake f;
    fill_lobby(f);
    f.incoming = false;
    // One member is too few to play, so PLAY is disabled although the local player is the host.
    f.members.resize(1); // the host alone
    start_with(&f.table);
    LobbySnapshot snap;
    np_lobby_snapshot(m, &f.table, &snap);
    EXPECT_STREQ(lobby_play_block_reason(snap), "Waiting for another player to join");
    auto body = [&] {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        draw_lobby_footer(m, ui_->theme(), p, p.y, px(56), px(900));
    };
    ui_->frame_in_window(body);
    // The disabled PLAY sends nothing when clicked.
    const ImVec2 at = ImGui::GetMainViewport()->Pos;
    // The footer is px(56) high and px(900) wide, so this point is at half its height and about
    // px(100) in from its right end, where PLAY is.
    ui_click(*ui_, body,
             ImVec2(at.x + px(900) - px(100), at.y + ImGui::GetStyle().WindowPadding.y + px(28)));
    EXPECT_EQ(f.count("start_match"), 0);
    // Leave Lobby leaves through the module.
    ui_click(*ui_, body,
             ImVec2(at.x + ImGui::GetStyle().WindowPadding.x + px(75),
                    at.y + ImGui::GetStyle().WindowPadding.y + px(28)));
    EXPECT_EQ(f.count("leave_lobby"), 1);
}

TEST_F(NetplayLobby, GuestFooterAsksForTheGameInsteadOfPlay) {
    NetplayFake f;
    fill_lobby(f);
    f.incoming = false;
    f.host = false;
    start_with(&f.table);
    // The rest depends on this: a guest who has no usable game gets the button to select one, and
    // neither PLAY nor the line about waiting for the host.
    ASSERT_FALSE(launcher_model_can_launch(m));
    auto body = [&] {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        draw_lobby_footer(m, ui_->theme(), p, p.y, px(56), px(900));
    };
    log_->clear();
    ui_->frame_in_window(body);
    EXPECT_TRUE(log_->asked("Room Info"));
    EXPECT_TRUE(log_->asked("Select %s…"));
    EXPECT_FALSE(log_->asked("PLAY"));
    EXPECT_FALSE(log_->asked("Waiting for the host to start…"));
}

TEST_F(NetplayLobby, RollbackOffLocksThePredictionRow) {
    s.timing();
    start_with(&s.cb);
    m->lobby_settings_open = true;
    LobbySnapshot snap{};
    snap.is_host = true;
    // Set before the first frame, because a host's popup reads the module once per opening and
    // keeps that answer.
    s.rollback_answer = 0;
    auto body = [&] { draw_lobby_settings_popup(m, ui_->theme(), &s.cb, snap); };
    ui_->frame_in_window(body);
    ASSERT_FALSE(m->rollback);
    // The label starts with ##, which ImGui hides but still uses for the id, so the control can be
    // found although no such text is shown.
    ASSERT_TRUE(click_in(body, "Lobby Settings", "##manual_input_prediction"));
    EXPECT_FALSE(m->manual_prediction);
    // With rollback the same click turns the manual window on.
    s.rollback_answer = 1;
    // Without this the popup would keep the rollback setting it read first, and the new answer
    // would go unseen.
    g_lobby_settings_synced = false;
    ui_->frame_in_window(body);
    ASSERT_TRUE(m->rollback);
    ASSERT_TRUE(click_in(body, "Lobby Settings", "##manual_input_prediction"));
    EXPECT_TRUE(m->manual_prediction);
}

TEST_F(NetplayLobby, PlayStationLobbyShowsTheCardAndBiosNotes) {
    NetplayFake f;
    fill_lobby(f);
    f.incoming = false;
    // An ordinary lobby instead of the link lobby from fill_lobby, so the players are not split by
    // console.
    f.lobby_kind = 0;
    f.link_supported = false;
    launcher_profile_apply("psx", &config_);
    start_with(&f.table);
    // A precondition for the offer check further down: a negative answer would mean there is no
    // card state to report to the module.
    ASSERT_GE(np_local_memcard_has_card(m), 0);
    draw(draw_every_part);
    draw(draw_every_part);
    EXPECT_TRUE(log_->asked("P2 (%s) brings their memory card — it is slot 2 for everyone this "
                            "match."));
    EXPECT_TRUE(log_->asked("Host has selected OpenBIOS for this session.\nNote: Save states are "
                            "not cross compatible with SCPH1001 and OpenBIOS sessions"));
    // The lobby told the module of the local card, leaving the offer as it is.
    bool offered = false;
    // The fake separates logged arguments with a bar, so this looks for a call with -1 after the
    // first argument, the value that leaves the offer unchanged.
    for (const std::string &c : f.calls("offer_memory_card"))
        offered = offered || c.find("|-1") != std::string::npos;
    EXPECT_TRUE(offered);
    // Guest cards turned off: the note goes.
    f.guest_cards_allowed = false;
    draw(draw_every_part);
    EXPECT_FALSE(log_->asked("P2 (%s) brings their memory card — it is slot 2 for everyone this "
                             "match."));
}

} // namespace
