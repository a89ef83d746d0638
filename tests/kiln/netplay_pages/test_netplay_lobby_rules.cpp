// The lobby's rules without a frame drawn: the latency and frame-delay
// rules, and against a fake module, a fake mod provider and a real model
// the lobby snapshot (room size, seats and spectators, readiness, the
// needed-files texts, the local files and memory card), then the host's
// PLAY and leaving the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher_model.h"
#include "launcher_netplay_latency.h"
#include "launcher_netplay_snapshot.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/netplay/netplay_fake.h"

namespace {

// ---- Latency and frame-delay rules --------------------------------------------------

TEST(LatencyRules, RollbackDelaySteps) {
    // Each step is tested on both sides: 49 gives 4 and 50 gives 5, 79 gives 5 and 80 gives 7, up
    // to 199 and 200. A negative or extreme round trip must land on the nearest end, 4 or 10, so
    // the rule may not wrap or overflow on bad input.
    const std::pair<int, int> cases[] = {{-30, 4},   {0, 4},          {49, 4},       {50, 5},
                                         {79, 5},    {80, 7},         {119, 7},      {120, 8},
                                         {159, 8},   {160, 9},        {199, 9},      {200, 10},
                                         {5000, 10}, {INT32_MAX, 10}, {INT32_MIN, 4}};
    for (const auto &[rtt, frames] : cases)
        EXPECT_EQ(np_rb_delay_frames_from_rtt_ms(rtt), frames) << rtt;
    // The delay jumps from 5 straight to 7 at 80 ms. This sweep covers the steps and the start of
    // the top range, so an in-between step of 6 cannot slip in unnoticed between the table's
    // sample points.
    for (int rtt = 0; rtt < 400; ++rtt)
        EXPECT_NE(np_rb_delay_frames_from_rtt_ms(rtt), 6) << rtt;
}

TEST(LatencyRules, DelaySyncDelayIsWholeFramesPlusPad) {
    // One frame counts as 33 ms, rounded up, plus 3: 34 ms is 2 frames, so 5, and 528 ms is
    // exactly 16 frames, so 19. At 529 ms it is 17 + 3 = 20, which is also the cap. INT32_MAX
    // would overflow a rounding that first adds to the round trip, so it has a row of its own.
    const std::pair<int, int> cases[] = {{0, 4},  {33, 4},         {34, 5},       {66, 5},
                                         {67, 6}, {528, 19},       {529, 20},     {5000, 20},
                                         {-1, 4}, {INT32_MAX, 20}, {INT32_MIN, 4}};
    for (const auto &[rtt, frames] : cases)
        EXPECT_EQ(np_delay_frames_from_rtt_ms(rtt), frames) << rtt;
    // Against its definition, min(max(ceil(rtt / 33), 1) + 3, 20).
    for (int rtt = 0; rtt <= 800; ++rtt) {
        // The division must be in floating point: an integer rtt / 33 would already round down and
        // leave std::ceil nothing to do. At rtt 0 the quotient is 0, and the max lifts it to 1,
        // which gives the minimum of 4.
        const int frames = std::max(int(std::ceil(rtt / 33.0)), 1) + 3;
        // From 529 ms on the formula passes or meets 20, so a loop up to 800 also compares a long
        // stretch of capped values.
        EXPECT_EQ(np_delay_frames_from_rtt_ms(rtt), std::min(frames, 20)) << rtt;
    }
}

TEST(LatencyRules, PredictionDependsOnTheDelayAlone) {
    // The window is the delay plus 4, held between 6 and 16: 3 gives 7 and 12 gives 16, while 1
    // stays at 6 and 13 stays at 16. Each delay is tried with four round trips, one of them
    // negative, and the window must not move. INT32_MAX would overflow if 4 were added before
    // limiting.
    const std::pair<int, int> cases[] = {{-3, 6},  {0, 6},   {1, 6},          {2, 6},
                                         {3, 7},   {4, 8},   {10, 14},        {12, 16},
                                         {13, 16}, {20, 16}, {INT32_MAX, 16}, {INT32_MIN, 6}};
    for (const auto &[delay, window] : cases)
        for (int rtt : {0, 150, 9000, -5})
            EXPECT_EQ(np_rb_prediction_frames_from_rtt_ms(rtt, delay), window)
                << delay << " " << rtt;
}

// ---- The lobby: a fake module, a fake mod provider and a real model ---------------

// A mod provider that answers only the resource calls, from a table of
// (package, feature) -> resources.
struct ResourceProvider {
    // Value initialisation leaves the entries not set in the constructor null, so a test that
    // reaches for another provider call would meet a null pointer.
    RecompLauncherCModProvider table{};
    std::map<std::pair<std::string, std::string>, std::vector<RecompLauncherCModResource>> files;
    std::vector<std::string> asked; // "package/feature" of every count call

    ResourceProvider() {
        // The callbacks are lambdas without captures, as plain function pointers require, so they
        // find the object through this context. The address is fixed at construction: a copied
        // ResourceProvider would still answer from the original's files, and a copied table, such
        // as the tests' partial ones, shares files and asked with its source.
        table.context = this;
        table.resource_count = [](void *c, const char *package, const char *feature) {
            ResourceProvider &p = *static_cast<ResourceProvider *>(c);
            p.asked.push_back(std::string(package) + "/" + feature);
            // find() is used instead of operator[], so asking about an unknown feature returns 0
            // without adding an empty entry for it.
            auto it = p.files.find({package, feature});
            return it == p.files.end() ? 0 : int(it->second.size());
        };
        table.get_resource = [](void *c, const char *package, const char *feature, int index,
                                RecompLauncherCModResource *out) {
            ResourceProvider &p = *static_cast<ResourceProvider *>(c);
            auto it = p.files.find({package, feature});
            // The sign is tested before the conversion to size_t, where -1 would turn into a huge
            // number. On a miss the function returns 0 and leaves *out as the caller had it.
            if (it == p.files.end() || index < 0 || size_t(index) >= it->second.size()) return 0;
            *out = it->second[size_t(index)];
            return 1;
        };
    }
    // Adding twice under one package and feature appends, so the resource index follows the order
    // of the calls. The label doubles as the id, and valid stands for a file that is already
    // chosen, which the missing-files rule leaves out.
    void add(const char *package, const char *feature, const char *label, bool required,
             bool valid = false) {
        RecompLauncherCModResource r{};
        snprintf(r.label, sizeof r.label, "%s", label);
        snprintf(r.id, sizeof r.id, "%s", label);
        r.required = required;
        r.valid = valid;
        files[{package, feature}].push_back(r);
    }
};

// Members are ready unless a test says otherwise, so the not-ready counts in the tests come from
// those members passed false.
RecompLauncherCNetplayMember member(int slot, const char *name, bool ready = true) {
    RecompLauncherCNetplayMember m = NetplayFake::make_member(slot, name);
    m.ready = ready;
    return m;
}

// The features text is a comma-separated list, unlike a member's missing_list, which holds
// "package/feature" items split by semicolons. A files_needed of 0 makes the lobby pass over the
// entry even when its features have required files.
RecompLauncherCNetplayNeededFile needed(const char *package, const char *text, const char *features,
                                        int files_needed = 1) {
    RecompLauncherCNetplayNeededFile f{};
    snprintf(f.package_id, sizeof f.package_id, "%s", package);
    snprintf(f.package_text, sizeof f.package_text, "%s", text);
    snprintf(f.feature_ids, sizeof f.feature_ids, "%s", features);
    f.files_needed = files_needed;
    return f;
}

class Lobby : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        // This flag lives outside the model, so a fresh model does not clear it. Without the
        // reset, a test that sets it to true could change the outcome of the next one.
        s_lobby_rom_dismissed = false;
        config_.netplay_enabled = 1;
        config_.netplay = &fake_.table;
    }
    // Kept out of SetUp() because tests differ in the game path they pass, and the memory card
    // test builds its model from other configs. A failed ASSERT_TRUE here leaves just this
    // function, so the calling test runs on with max_players not set.
    void init(const char *game = nullptr) {
        launcher_model_init(m, nullptr, &config_, game);
        ASSERT_TRUE(m->netplay_on);
        // The game's maximum; the console inferred for an empty host caps
        // the host's own number at 2.
        m->host.max_players = 4;
    }
    LobbySnapshot snap() {
        LobbySnapshot s;
        // An int the snapshot forgot to write would read 0x5a5a5a5a, or 1515870810, rather than a
        // plausible 0. The fill relies on LobbySnapshot being plain data: a std::string member
        // would be destroyed by it.
        memset(&s, 0x5a, sizeof s); // every field must be filled afresh
        np_lobby_snapshot(m, &fake_.table, &s);
        return s;
    }
    NetplayFake fake_;
    ResourceProvider mods_;
    RecompLauncherCConfig config_{};
};

TEST_F(Lobby, ForEachListedSkipsEmptyPieces) {
    struct Case {
        const char *list;
        char separator;
        std::vector<std::string> pieces;
    };
    // A null list behaves like an empty one, and leading, doubled and trailing separators yield no
    // pieces: ";;a;;b c;" gives "a" and "b c". Spaces are kept, and the separator not asked for is
    // ordinary text, as in "y;z".
    const Case cases[] = {{nullptr, ';', {}},
                          {"", ';', {}},
                          {"a", ';', {"a"}},
                          {";;a;;b c;", ';', {"a", "b c"}},
                          {"x,y;z", ',', {"x", "y;z"}}};
    for (const Case &c : cases) {
        std::vector<std::string> got;
        for_each_listed(c.list, c.separator, [&](const std::string &p) { got.push_back(p); });
        EXPECT_EQ(got, c.pieces) << (c.list ? c.list : "<null>");
    }
}

TEST_F(Lobby, FileLabelsComeFromTheProviderOrTheFeature) {
    init();
    mods_.add("pkg", "a", "Soundtrack", true);
    mods_.add("pkg", "a", "Optional art", false);
    mods_.add("pkg", "b", "Soundtrack", true);
    mods_.add("pkg", "c", "Map pack", true);
    mods_.add("pkg", "c", "Soundtrack", true);
    mods_.add("pkg", "d", "Optional only", false);
    struct Case {
        const char *list;
        const char *labels;
    };
    // Labels come out in the order they are first met and once each. "pkg/c;pkg/a" gives "Map
    // pack, Soundtrack", because a's Soundtrack was already named by c, while "pkg/a;;pkg/c;" puts
    // Soundtrack first. Optional resources give no label, so pkg/d falls back to its id.
    const Case with_provider[] = {
        {"pkg/a;pkg/b", "Soundtrack"},   // one label for two features
        {"noslash;pkg/a", "Soundtrack"}, // an item without "/" gives nothing
        {"pkg/c;pkg/a", "Map pack, Soundtrack"},
        {"pkg/d", "d"},     // nothing required: the feature's id
        {"other/zz", "zz"}, // unknown to the provider
        {"pkg/a/x", "a/x"}, // split at the first "/"
        {"pkg/a;;pkg/c;", "Soundtrack, Map pack"},
        {"", ""},
        {nullptr, ""},
    };
    m->mod_provider = &mods_.table;
    for (const Case &c : with_provider)
        EXPECT_EQ(lobby_files_labels(m, c.list), c.labels) << (c.list ? c.list : "<null>");
    // Without a provider, or one without the resource calls, the features
    // stand for themselves.
    RecompLauncherCModProvider partial = mods_.table;
    partial.get_resource = nullptr;
    for (const RecompLauncherCModProvider *p :
         {static_cast<const RecompLauncherCModProvider *>(nullptr),
          static_cast<const RecompLauncherCModProvider *>(&partial)}) {
        m->mod_provider = p;
        // Here "x" has no slash and drops out, and the second pkg/a adds nothing, which leaves "a,
        // b". The partial provider can still count resources, but without get_resource it is
        // treated like no provider.
        EXPECT_EQ(lobby_files_labels(m, "pkg/a;x;pkg/a;pkg/b"), "a, b");
    }
    EXPECT_EQ(lobby_files_labels(nullptr, "p/f"), "f");
}

TEST_F(Lobby, LocalMissingFilesNeedEveryCallAndKeepOnePerLabel) {
    init();
    m->mod_provider = &mods_.table;
    mods_.add("pkg", "a", "Soundtrack", true);           // missing
    mods_.add("pkg", "a", "Chosen already", true, true); // valid: not missing
    mods_.add("pkg", "b", "Soundtrack", true);           // same label: once
    mods_.add("pkg", "b", "Voice pack", true);           // missing
    mods_.add("pkg", "b", "Optional", false);            // not required
    mods_.add("skip", "a", "Skipped", true);             // its entry needs no files
    // The doubled comma in "a,,b" must not produce a query for an empty feature. The second entry
    // needs 0 files and the third lists no features, so neither of them should reach the provider.
    fake_.needed_files = {needed("pkg", "Pkg 1.0", "a,,b"), needed("skip", "S", "a", 0),
                          needed("none", "N", "")};
    const std::vector<LobbyMissingFile> missing = lobby_local_missing_files(m, &fake_.table);
    // This is an ASSERT because the lines below index the vector; a shorter result would otherwise
    // be read out of range.
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_STREQ(missing[0].resource.label, "Soundtrack");
    EXPECT_EQ(missing[0].package_id, "pkg");
    EXPECT_EQ(missing[0].package_text, "Pkg 1.0");
    // Soundtrack is required by both a and b, and the entry that is kept belongs to the first
    // feature that named it.
    EXPECT_EQ(missing[0].feature_id, "a");
    EXPECT_STREQ(missing[1].resource.label, "Voice pack");
    EXPECT_EQ(missing[1].feature_id, "b");
    EXPECT_EQ(mods_.asked, (std::vector<std::string>{"pkg/a", "pkg/b"}));

    // Any one call missing: nothing is known to be missing.
    for (const char *entry : {"needed_file_count", "needed_file_at"}) {
        fake_.restore();
        ASSERT_TRUE(fake_.drop(entry));
        EXPECT_TRUE(lobby_local_missing_files(m, &fake_.table).empty()) << entry;
    }
    fake_.restore();
    RecompLauncherCModProvider partial = mods_.table;
    partial.resource_count = nullptr;
    m->mod_provider = &partial;
    EXPECT_TRUE(lobby_local_missing_files(m, &fake_.table).empty());
    m->mod_provider = nullptr;
    EXPECT_TRUE(lobby_local_missing_files(m, &fake_.table).empty());
    EXPECT_TRUE(lobby_local_missing_files(m, nullptr).empty());
}

TEST_F(Lobby, RoomSizeFromTheModuleTheModelOrTheGame) {
    init();
    // offered says whether the module has room_max_players at all and module is what it answers.
    // model_before and model_after are m->room_size around the snapshot, which both reads that
    // field and may write it. room is the size shown, held between 2 and 8.
    struct Case {
        bool offered;
        int module, model_before;
        int room, model_after;
    };
    // An answer of 1 or -7 is not taken as a size. With 6 learned earlier the room stays 6; with
    // nothing learned, the 4 from init() is shown but m->room_size stays 0, so the fallback is not
    // mistaken for something the module said.
    const Case cases[] = {
        {true, 3, 0, 3, 3},                       // the module's, remembered
        {true, 12, 0, 8, 12},                     // clamped for the page, remembered as said
        {true, 1, 0, 4, 0},                       // never learned: the game's maximum
        {false, 0, 0, 4, 0},  {true, 1, 6, 6, 6}, // learned earlier
        {false, 0, 1, 2, 1},                      // a learned 1 is clamped to 2
        {true, -7, 5, 5, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offered << " " << c.module << " " << c.model_before);
        fake_.restore();
        if (!c.offered) fake_.drop("room_max_players");
        fake_.room_max_players = c.module;
        // Set for each case because the snapshot before it may have stored a size here, and that
        // size would then count as learned earlier.
        m->room_size = c.model_before;
        EXPECT_EQ(snap().room_size, c.room);
        EXPECT_EQ(m->room_size, c.model_after);
    }
    // The game's maximum is taken for the lobby's kind, at least 2.
    fake_.restore();
    fake_.room_max_players = 0;
    m->room_size = 0;
    m->host.max_players = 1;
    EXPECT_EQ(snap().room_size, 2);
}

TEST_F(Lobby, SeatsAndSpectatorsByTheirSlots) {
    init();
    fake_.room_max_players = 4;
    fake_.has_spectator_seats = true;
    fake_.spectator_seat_count = 9; // capped at 4
    fake_.spectator_seat_base = 8;
    // With base 8 and four rows the spectator slots run from 8 to 11. Slot 9 is therefore row 1 (9
    // - 8), while slot 12 would be row 4, one past the table, and must be dropped.
    RecompLauncherCNetplayMember watcher = member(9, "Watcher");
    watcher.spectator = 1;
    RecompLauncherCNetplayMember far_watcher = member(12, "Too far");
    far_watcher.spectator = 1;
    fake_.members = {member(0, "Host"),     member(1, "Early"), member(1, "Ann"), member(6, "Six"),
                     member(-1, "Nowhere"), member(8, "Eight"), member(2, ""),    watcher,
                     far_watcher,           member(3, "Gap")};
    // The gap is a position in the member list, not a slot. Position 9 is "Gap", so seat 3 stays
    // empty, while Watcher, whose slot is 9 but whose position is 7, still appears.
    fake_.member_gaps = {9};
    const LobbySnapshot s = snap();
    EXPECT_EQ(s.room_size, 4);
    EXPECT_EQ(s.spectator_count, 4);
    EXPECT_EQ(s.spectator_base, 8);
    // Seat 2 has a member without a name, which does not count as taken, and seat 3 belongs to the
    // record that could not be read. Seat 6 is marked even though the room has 4 seats, so code
    // that walks this table must stop at room_size itself.
    const bool used[8] = {true, true, false, false, false, false, true, false};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.seat_used[i], used[i]) << i;
    EXPECT_STREQ(s.seats[1].name, "Ann"); // the later member of a seat wins
    EXPECT_STREQ(s.seats[6].name, "Six"); // stored beyond the room
    EXPECT_EQ(s.seats[2].slot, 2);        // the record is kept, unused
    EXPECT_EQ(s.seated, 2);               // seat 6 lies outside the room
    EXPECT_TRUE(s.spectator_used[1]);
    EXPECT_STREQ(s.spectators[1].name, "Watcher");
    // Row 0 stays empty although "Eight" sits in slot 8: that member is not marked as a spectator,
    // and a player's slot of 8 is past the eight seats too.
    for (int r : {0, 2, 3})
        EXPECT_FALSE(s.spectator_used[r]) << r;

    // The views address both tables by global slot.
    const LobbySeatView views[2] = {
        {s.seats, s.seat_used, s.room_size, 0, false, "P"},
        {s.spectators, s.spectator_used, s.spectator_count, s.spectator_base, true, "S"}};
    // Both start as the opposite of the expected answer, so the first lookup has to write them.
    bool row_used = false, spectator = true;
    EXPECT_EQ(lobby_seat_lookup(views, 2, 1, &row_used, &spectator), &s.seats[1]);
    EXPECT_TRUE(row_used);
    EXPECT_FALSE(spectator);
    EXPECT_EQ(lobby_seat_lookup(views, 2, 9, &row_used, &spectator), &s.spectators[1]);
    EXPECT_TRUE(row_used);
    EXPECT_TRUE(spectator);
    EXPECT_EQ(lobby_seat_lookup(views, 2, 10, &row_used, &spectator), &s.spectators[2]);
    EXPECT_FALSE(row_used); // an empty row still has its record
    // These slots miss on each side: 4 is just past the room, 6 is a used seat outside it, and 12
    // is just past the spectators (8 + 4). Both flags are set to true before each call, because a
    // miss has to clear them as well as return null.
    for (int slot : {-1, 4, 6, 12}) {
        row_used = spectator = true;
        EXPECT_EQ(lobby_seat_lookup(views, 2, slot, &row_used, &spectator), nullptr) << slot;
        EXPECT_FALSE(row_used);
        EXPECT_FALSE(spectator);
    }
    // With one view passed, the spectator table is out of reach and slot 9 is not found. The two
    // output pointers may be null.
    EXPECT_EQ(lobby_seat_lookup(views, 1, 9, nullptr, nullptr), nullptr);
    EXPECT_EQ(lobby_seat_lookup(nullptr, 2, 0, nullptr, nullptr), nullptr);

    // A spectator base below 1 shows no spectator table.
    fake_.spectator_seat_base = 0;
    const LobbySnapshot none = snap();
    EXPECT_EQ(none.spectator_count, 0);
    EXPECT_FALSE(none.spectator_used[1]);
    fake_.spectator_seat_base = 8;
    fake_.has_spectator_seats = false;
    fake_.clear_log();
    EXPECT_EQ(snap().spectator_count, 0);
    EXPECT_EQ(fake_.count("spectator_seat_count"), 0); // asked only while seats are offered
}

TEST_F(Lobby, ReadinessAndFilesOfTheOthers) {
    init();
    m->mod_provider = &mods_.table;
    mods_.add("pkg", "music", "Soundtrack", true);
    fake_.room_max_players = 6;
    // The plan is marked as known because the missing counts are ignored otherwise. The member is
    // taken by value and returned, and this parameter m hides the fixture's model inside the
    // lambda.
    auto lacking = [](RecompLauncherCNetplayMember m, int mods, int files, const char *list) {
        m.mod_plan_known = 1;
        m.missing_mods = mods;
        m.missing_files = files;
        snprintf(m.missing_list, sizeof m.missing_list, "%s", list);
        return m;
    };
    // The host is given every shortcoming on purpose: were it counted, not_ready_count would be 4
    // instead of 3 and "Hana" would head the names.
    RecompLauncherCNetplayMember host = lacking(member(0, "Hana", false), 2, 3, "pkg/music");
    host.host = 1;
    RecompLauncherCNetplayMember me = lacking(member(3, "Me", false), 0, 1, "pkg/music");
    me.local = 1;
    fake_.members = {
        host,                                                     // never counted
        lacking(member(1, "Bo", false), 0, 2, "pkg/music;pkg/x"), // both counts
        lacking(member(2, "Cy"), 1, 1, "pkg/music"),              // lacks mods: not ready only
        me,                                          // the local player: not ready only
        lacking(member(4, "Di"), 0, 1, "pkg/music"), // ready, lacks files
        member(5, "Ed"),                             // ready, nothing missing
    };
    const LobbySnapshot s = snap();
    EXPECT_EQ(s.seated, 6);
    EXPECT_EQ(s.not_ready_count, 3);
    EXPECT_STREQ(s.not_ready_names, "Bo, Cy, Me");
    EXPECT_EQ(s.need_files_count, 2);
    // The brackets hold the labels for that member's list: pkg/music resolves to Soundtrack, and
    // pkg/x, unknown to the provider, shows its feature id. Cy lacks files too but also a mod, so
    // Cy is left out here, as is the local player.
    EXPECT_STREQ(s.need_files_text, "Bo (Soundtrack, x), Di (Soundtrack)");
    // A plan not yet known says nothing about files.
    fake_.members = {lacking(member(1, "Fi"), 0, 2, "pkg/music")};
    fake_.members[0].mod_plan_known = 0;
    const LobbySnapshot unknown = snap();
    EXPECT_EQ(unknown.need_files_count, 0);
    EXPECT_EQ(unknown.not_ready_count, 0);
}

TEST_F(Lobby, TextsAreCutAtTheirFields) {
    init();
    fake_.room_max_players = 8;
    // Eight such names with ", " between them make 8 * 63 + 7 * 2 = 518 characters, more than the
    // not-ready text can hold.
    const std::string name(63, 'n');
    for (int slot = 0; slot < 8; ++slot) {
        RecompLauncherCNetplayMember m = member(slot, name.c_str(), false);
        m.mod_plan_known = 1;
        m.missing_files = 1;
        snprintf(m.missing_list, sizeof m.missing_list, "p/%s", std::string(200, 'f').c_str());
        fake_.members.push_back(m);
    }
    const LobbySnapshot s = snap();
    // The counts still cover all eight members even though the texts have no room for them, so a
    // number shown beside a cut text stays right.
    EXPECT_EQ(s.not_ready_count, 8);
    EXPECT_EQ(strlen(s.not_ready_names), sizeof s.not_ready_names - 1);
    // rfind with position 0 can match at the start alone, which makes this a "begins with" test.
    EXPECT_EQ(std::string(s.not_ready_names).rfind(name + ", " + name, 0), 0u);
    EXPECT_EQ(s.need_files_count, 8);
    EXPECT_EQ(strlen(s.need_files_text), sizeof s.need_files_text - 1);
}

TEST_F(Lobby, LocalFilesLaunchHostAndLink) {
    write_text("game.bin", "not empty");
    init("game.bin");
    ASSERT_TRUE(launcher_model_can_launch(m));
    m->mod_provider = &mods_.table;
    mods_.add("pkg", "a", "Soundtrack", true);
    mods_.add("pkg", "b", "Voices", true);
    fake_.needed_files = {needed("pkg", "P", "a,b")};
    fake_.host = true;
    LobbySnapshot s = snap();
    EXPECT_TRUE(s.is_host);
    EXPECT_EQ(s.local_missing_count, 2);
    EXPECT_STREQ(s.local_missing_text, "Soundtrack, Voices");
    EXPECT_FALSE(s.local_cannot_launch);
    // Clearing the game turns the model's own answer to "cannot launch". The ASSERTs before and
    // after pin down that answer, so the snapshot's flag is compared with a known state.
    launcher_model_set_rom(m, "");
    ASSERT_FALSE(launcher_model_can_launch(m));
    EXPECT_TRUE(snap().local_cannot_launch);

    struct Case {
        int room;
        int kind;
        bool kind_offered, link;
        bool console_link;
    };
    // Each row that expects a link has a room of 4; a room of 3 fails even with kind 1 and link
    // support. Kind 1 gets the link with link_supported false, while the kind 0 row and the 4-seat
    // row without lobby_kind both have it true.
    const Case cases[] = {
        {4, 1, true, false, true}, {4, 0, true, true, true},  {4, 2, true, false, false},
        {3, 1, true, true, false}, {4, 0, false, true, true}, {8, 1, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " kind " << c.kind << " link " << c.link);
        fake_.restore();
        if (!c.kind_offered) fake_.drop("lobby_kind");
        fake_.room_max_players = c.room;
        fake_.lobby_kind = c.kind;
        fake_.link_supported = c.link;
        EXPECT_EQ(snap().console_link, c.console_link);
    }
}

TEST_F(Lobby, AnEmptyTableAndAHostileModule) {
    init();
    fake_.drop_all();
    LobbySnapshot s = snap();
    EXPECT_FALSE(s.is_host);
    // No module answer and nothing learned yet, so this is the max_players of 4 that init() set.
    EXPECT_EQ(s.room_size, 4);
    EXPECT_EQ(s.seated, 0);
    EXPECT_EQ(s.spectator_count, 0);
    EXPECT_EQ(s.local_missing_count, 0);
    EXPECT_STREQ(s.not_ready_names, "");
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, &fake_.table), 0);

    fake_.restore();
    fake_.hostile = true;
    m->mod_provider = &mods_.table;
    s = snap();
    // Huge counts were capped; unterminated records were cut inside.
    EXPECT_LE(fake_.count("member_at"), kNpMaxListed);
    EXPECT_LE(fake_.count("needed_file_at"), kNpMaxListed);
    EXPECT_EQ(s.room_size, 8);
    EXPECT_LE(s.spectator_count, 4);
    EXPECT_EQ(s.seated, 0); // slot 0x41414141 has no seat
    EXPECT_LT(strlen(s.not_ready_names), sizeof s.not_ready_names);
    EXPECT_LT(strlen(s.need_files_text), sizeof s.need_files_text);
    EXPECT_LT(strlen(s.local_missing_text), sizeof s.local_missing_text);
    // The longest query is a package id of 127 characters, the slash and a feature of 191, 319 in
    // all. A read that ran past an unterminated field into the next one would make a longer
    // string.
    for (const std::string &asked : mods_.asked)
        EXPECT_LE(asked.size(), 127u + 1 + 191);
    // Every hostile record says it is the local player's own.
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, &fake_.table), 0);

    // A seated member whose texts fill their fields without a terminator
    // is read up to the field's end and no further.
    fake_.hostile = false;
    RecompLauncherCNetplayMember loud = member(1, "", false);
    memset(loud.name, 'N', sizeof loud.name);
    memset(loud.missing_list, 'p', sizeof loud.missing_list);
    // The list now reads as package "q" and one feature made of p's. Its 255 usable characters
    // less the two of "q/" leave the 253 p's expected below.
    loud.missing_list[0] = 'q';
    loud.missing_list[1] = '/';
    loud.mod_plan_known = 1;
    loud.missing_files = 1;
    fake_.members = {loud};
    fake_.room_max_players = 2;
    s = snap();
    EXPECT_EQ(std::string(s.not_ready_names), std::string(63, 'N'));
    // The item is then cut at the end of the need-files text.
    const std::string item = std::string(63, 'N') + " (" + std::string(253, 'p') + ")";
    // The whole item is 63 + 2 + 253 + 1 = 319 characters, and the expected text is its beginning,
    // as far as the field holds with its terminator.
    EXPECT_EQ(std::string(s.need_files_text), item.substr(0, sizeof s.need_files_text - 1));
}

TEST_F(Lobby, TheLocalMemoryCardState) {
    RecompLauncherCConfig psx{};
    launcher_profile_apply_psx(&psx);
    launcher_model_init(m, nullptr, &psx, nullptr);
    ASSERT_STREQ(m->profile->id, "psx");
    struct Case {
        bool on;
        const char *path;
        bool inspected, usable;
        int state;
    };
    // 1 means a card is present and 0 that there is none. With the slot on, 0 needs all three: a
    // path, a finished inspection and a failed result. A card not yet inspected counts as present,
    // and so does an empty path. With the slot off the answer is 0 even for a usable card.
    const Case cases[] = {
        {false, "", false, false, 0},        {false, "card.mcd", true, true, 0},
        {true, "", false, false, 1},         {true, "", true, false, 1},
        {true, "card.mcd", false, false, 1}, {true, "card.mcd", true, true, 1},
        {true, "card.mcd", true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.on << " '" << c.path << "' " << c.inspected << " " << c.usable);
        m->settings.memcard_enabled[0] = c.on;
        snprintf(m->settings.memcard_path[0], sizeof m->settings.memcard_path[0], "%s", c.path);
        m->memcard_inspected[0] = c.inspected;
        m->memcard_valid[0] = c.usable;
        EXPECT_EQ(np_local_memcard_has_card(m), c.state);
    }
    // Another console, or no model: no memory card to speak of.
    RecompLauncherCConfig other{};
    launcher_profile_apply_snes(&other);
    launcher_model_init(m, nullptr, &other, nullptr);
    // The slot is switched on so that -1 can be put down to the console and not to a disabled
    // slot.
    m->settings.memcard_enabled[0] = 1;
    EXPECT_EQ(np_local_memcard_has_card(m), -1);
    EXPECT_EQ(np_local_memcard_has_card(nullptr), -1);
}

// ---- The host's PLAY and leaving --------------------------------------------------

TEST_F(Lobby, TheHighestRoundTripOfTheOthers) {
    init();
    RecompLauncherCNetplayMember me = member(0, "Me");
    me.local = 1;
    me.rtt_ms = 900;
    auto at = [](int slot, int rtt) {
        RecompLauncherCNetplayMember m = member(slot, "x");
        m.rtt_ms = rtt;
        return m;
    };
    // The local 900 would win if it were counted, and the 400 sits at list position 4, which the
    // module cannot deliver. Of the rest, -5 loses, so 140 remains.
    fake_.members = {me, at(1, 30), at(2, 140), at(3, -5), at(4, 400)};
    fake_.member_gaps = {4};
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, &fake_.table), 140);
    fake_.members = {me, at(1, -20), at(2, 0)};
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, &fake_.table), 0);
    for (const char *entry : {"member_count", "member_at"}) {
        fake_.restore();
        fake_.drop(entry);
        EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, &fake_.table), 0) << entry;
    }
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(m, nullptr), 0);
}

TEST_F(Lobby, StartingSettlesTheTimingInOrder) {
    init();
    RecompLauncherCNetplayMember peer = member(1, "Peer");
    // A round trip of 90 ms separates the two modes: rollback takes 7 frames from the 80 to 119
    // step and a prediction of 7 + 4 = 11, while delay-sync takes 3 frames of 33 ms plus 3, which
    // is 6.
    peer.rtt_ms = 90;
    fake_.members = {member(0, "Me"), peer};
    fake_.members[0].local = 1;
    struct Case {
        bool rollback, manual_delay, manual_prediction;
        int delay_before;
        std::vector<std::string> calls;
        int delay, prediction;
    };
    // The order matters as much as the values: the mode goes first, then delay and prediction,
    // then the start option, and start_match last, once the module has every setting. A manual
    // value is kept and not sent again, but a manual delay of 12 still drives the automatic
    // prediction to 12 + 4 = 16.
    const Case cases[] = {
        {true,
         false,
         false,
         6,
         {"set_rollback_enabled 1", "set_frame_delay 7", "set_prediction_frames 11",
          "set_start_option 1", "start_match"},
         7,
         11},
        // Delay-sync: its own delay, and no prediction at all.
        {false,
         false,
         false,
         6,
         {"set_rollback_enabled 0", "set_frame_delay 6", "set_start_option 1", "start_match"},
         6,
         10},
        // The host's own delay is kept, and the prediction follows it.
        {true,
         true,
         false,
         12,
         {"set_rollback_enabled 1", "set_prediction_frames 16", "set_start_option 1",
          "start_match"},
         12,
         16},
        {true,
         true,
         true,
         3,
         {"set_rollback_enabled 1", "set_start_option 1", "start_match"},
         3,
         10},
    };
    // The start also makes calls that read from the module, so the log is narrowed to these
    // entries before it is compared exactly.
    const std::set<std::string> watched = {"set_rollback_enabled", "set_frame_delay",
                                           "set_prediction_frames", "set_start_option",
                                           "start_match"};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rollback << c.manual_delay << c.manual_prediction);
        m->rollback = c.rollback;
        m->manual_delay = c.manual_delay;
        m->manual_prediction = c.manual_prediction;
        m->input_delay = c.delay_before;
        m->input_prediction = 10;
        fake_.clear_log();
        np_lobby_start(m, &fake_.table);
        std::vector<std::string> calls;
        // Log lines are the entry's name and then its arguments. For "start_match" there is no
        // space, find() returns npos, and substr then yields the whole line.
        for (const std::string &line : fake_.log)
            if (watched.count(line.substr(0, line.find(' ')))) calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(m->input_delay, c.delay);
        EXPECT_EQ(m->input_prediction, c.prediction);
        // The module must be handed the model's own settings object, so the address is compared
        // and not the contents.
        EXPECT_EQ(fake_.start_settings, &m->settings);
        EXPECT_STREQ(m->netplay_status, "Starting match\xE2\x80\xA6");
    }
}

TEST_F(Lobby, TheStartOptionAndTheStartsAnswer) {
    init();
    const char *const refused =
        "Could not start lobby (need at least two players, or server rejected start).";
    struct Case {
        bool source_offered;
        int source;
        int option;
    };
    for (const Case &c :
         {Case{false, 0, 1}, Case{true, 0, 1}, Case{true, 3, 0}, Case{true, -1, 0}}) {
        fake_.restore();
        if (!c.source_offered) fake_.drop("start_option_source");
        fake_.start_option_source = c.source;
        // -9 is neither possible answer, so the value checked below must have been sent by this
        // start. Source 0, or no source entry, gives option 1; 3 and -1 both give 0.
        fake_.start_option = -9;
        np_lobby_start(m, &fake_.table);
        EXPECT_EQ(fake_.start_option, c.option) << c.source_offered << " " << c.source;
    }
    fake_.restore();
    fake_.drop("set_start_option");
    fake_.clear_log();
    np_lobby_start(m, &fake_.table);
    // Without a way to send the option, its source is not even asked for.
    EXPECT_EQ(fake_.count("start_option_source"), 0);

    // A refusal, or no start call at all, shows the text; what was sent
    // stays sent.
    fake_.restore();
    fake_.start_result = 2;
    np_lobby_start(m, &fake_.table);
    EXPECT_STREQ(m->netplay_status, refused);
    fake_.drop("start_match");
    fake_.clear_log();
    // With both values automatic, the start works them out and sends them before it finds that
    // there is no start_match. The manual flags would have suppressed the two calls counted below.
    m->manual_delay = m->manual_prediction = false;
    m->rollback = true;
    np_lobby_start(m, &fake_.table);
    EXPECT_STREQ(m->netplay_status, refused);
    EXPECT_EQ(fake_.count("set_frame_delay"), 1);
    EXPECT_EQ(fake_.count("set_prediction_frames"), 1);
    EXPECT_EQ(fake_.count("match_ready"), 0);

    // Ready at once: the launch is tried now and the status is clear.
    fake_.restore();
    fake_.start_result = 0;
    fake_.match_ready = true;
    strcpy(m->netplay_status, "old");
    fake_.clear_log();
    np_lobby_start(m, &fake_.table);
    EXPECT_STREQ(m->netplay_status, "");
    // The positions in the log show that readiness is asked after the start, not before it.
    EXPECT_GT(fake_.first("match_ready"), fake_.first("start_match"));

    // Every entry missing: the start fails, nothing else happens.
    fake_.drop_all();
    // The delay is still automatic and rollback is still on, so a recalculation from a round trip
    // of 0 would have replaced this 9 with 4.
    m->input_delay = 9;
    np_lobby_start(m, &fake_.table);
    EXPECT_STREQ(m->netplay_status, refused);
    EXPECT_EQ(m->input_delay, 9);
}

TEST_F(Lobby, LeavingResetsTheLobbyStateOnly) {
    init();
    launcher_model_set_view(m, LAUNCHER_VIEW_LOBBY);
    // Each field that leaving must reset first gets a value different from the one expected
    // afterwards, so an untouched field fails its check.
    s_lobby_rom_dismissed = true;
    m->lan_lobby = true;
    m->lobby_settings_open = true;
    m->room_size = 4;
    m->lobby_list_requested = true;
    m->input_delay = 8;
    m->input_prediction = 12;
    m->rollback = false;
    fake_.in_lobby = true;
    np_lobby_leave(m, &fake_.table);
    EXPECT_FALSE(s_lobby_rom_dismissed);
    EXPECT_FALSE(m->lan_lobby);
    EXPECT_FALSE(m->lobby_settings_open);
    // 0 means no size has been learned. A leftover 4 would be taken as the next room's size
    // whenever its module gives no usable answer.
    EXPECT_EQ(m->room_size, 0);
    EXPECT_FALSE(m->lobby_list_requested);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_NETPLAY);
    EXPECT_EQ(fake_.count("leave_lobby"), 1);
    EXPECT_FALSE(fake_.in_lobby);
    // Timing survives into the next lobby.
    EXPECT_EQ(m->input_delay, 8);
    EXPECT_EQ(m->input_prediction, 12);
    EXPECT_FALSE(m->rollback);
    // Without leave_lobby the launcher's side still resets.
    fake_.drop("leave_lobby");
    // The first leave already set this to 0, so it needs a new value for the second one to prove
    // anything.
    m->room_size = 3;
    np_lobby_leave(m, &fake_.table);
    EXPECT_EQ(m->room_size, 0);
}

} // namespace
