// The C entry's hand-off of a match an earlier run negotiated: the host's
// netplay module settles it and the mod provider clears the game's mods,
// or the refusal keeps the game settings and says why on stderr and in the
// record's status file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_netplay.h"
#include "recomp_launcher_c.h"
#include "recomp_launcher_mods.h"
#include "tests/kiln/mods/mod_provider_fake.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// The host's netplay module: the answers the test sets, and what it was
// handed.
struct ModuleFake {
    // Zero means the module accepts the record; the refusal cases use 3. record_result works the
    // other way round, with 1 for success.
    int apply_result = 0;
    std::string refusal;
    int record_result = 1;
    RecompLauncherCNetplayLaunch record{};
    const char *error_text = nullptr;
    std::string applied_text;
    int acks = 0;
};
// The callbacks ignore their context pointer and share this one object instead, so SetUp assigns a
// fresh ModuleFake before each case.
ModuleFake g_module;

int module_apply(void *, const char *text, char *error, int size) {
    g_module.applied_text = text;
    // snprintf cuts the refusal to the caller's buffer and ends it. With no refusal set it still
    // writes an empty text, which is how a silent refusal looks to the launcher.
    snprintf(error, static_cast<size_t>(size), "%s", g_module.refusal.c_str());
    return g_module.apply_result;
}
int module_record(void *, RecompLauncherCNetplayLaunch *out) {
    *out = g_module.record;
    // The record is copied out even when the answer is 0, so the launcher has to go by the result
    // and not by what it finds in the record.
    return g_module.record_result;
}
const char *module_error(void *) {
    return g_module.error_text;
}
void module_ack(void *) {
    ++g_module.acks;
}

class NetplayHandoff : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        g_module = ModuleFake{};
        g_module.record.valid = 1;
        g_module.record.local_seat = 2;
        g_module.record.session_id = 4242;
        // A byte outside the named match fields, so that the memcmp of the whole record notices a
        // hand-off that copies just the seat and the session.
        g_module.record.module_b[0] = 0x5a;
        module_.apply_launch_record = module_apply;
        module_.launch_record = module_record;
        module_.last_error = module_error;
        module_.ack_launch = module_ack;
        config_.netplay = &module_;
        write_text("match.rec", "{\"session\":4242}");
    }
    // Runs the hand-off; returns its stderr.
    std::string run(int32_t expected_failed) {
        setenv("RECOMP_NETPLAY_LAUNCH", "match.rec", 1);
        testing::internal::CaptureStderr();
        // Starts at 9, which is neither outcome, so the check below fails if the hand-off leaves
        // it unwritten. The hand-off itself returns 1 for success and refusal alike.
        int32_t failed = 9;
        EXPECT_EQ(netplay_handoff(&settings_, &config_, "/games/qz.lha", chosen_, sizeof chosen_,
                                  &failed),
                  1);
        EXPECT_EQ(failed, expected_failed);
        return testing::internal::GetCapturedStderr();
    }
    ModFake f_;
    RecompLauncherCNetplayCallbacks module_{};
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings settings_{};
    char chosen_[64] = "keep";
};

TEST_F(NetplayHandoff, ASettledMatchReachesTheGameSettings) {
    const RecompLauncherCModProvider mods = table(f_, kNetplay);
    // config_ keeps a pointer to this local table, so the table has to stay in scope until run has
    // returned.
    config_.mod_provider = &mods;
    const std::string err = run(0);
    EXPECT_EQ(err, "netplay handoff: match.rec -> session 4242, slot 2\n");
    EXPECT_EQ(read_text("match.rec.status"), "{\"ok\":true}\n");
    EXPECT_EQ(g_module.applied_text, "{\"session\":4242}");
    // The module is told exactly once, and only for a match that went through; the refusals below
    // expect no acknowledgement.
    EXPECT_EQ(g_module.acks, 1);
    EXPECT_EQ(f_.netplay_path, "/games/qz.lha");
    EXPECT_EQ(memcmp(&settings_.netplay_match, &g_module.record, sizeof g_module.record), 0);
    EXPECT_STREQ(chosen_, "/games/qz.lha");
}

TEST_F(NetplayHandoff, RefusalsKeepTheSettingsAndSayWhy) {
    struct Case {
        const char *name;
        int apply_result;
        const char *refusal;
        int record_result, valid;
        const char *module_error;
        int mods_result;
        const char *reason;
    };
    // The cases follow the hand-off's stages: the module's apply, the record it gives back, then
    // the mods. An empty refusal falls back to a fixed sentence. "peer gone" is added after a
    // colon, while an empty module error adds nothing, not even the colon.
    const Case cases[] = {
        {"module refuses", 3, "seat taken", 1, 1, nullptr, 1, "seat taken"},
        {"module refuses silently", 3, "", 1, 1, nullptr, 1, "the game refused the launch record"},
        {"no record", 0, "", 0, 1, "peer gone", 1,
         "the game could not settle the match: peer gone"},
        {"invalid record", 0, "", 1, 0, "", 1, "the game could not settle the match"},
        {"mods refuse", 0, "", 1, 1, nullptr, 0,
         "the game's mods could not be cleared for the match"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_module.apply_result = c.apply_result;
        g_module.refusal = c.refusal;
        g_module.record_result = c.record_result;
        g_module.record.valid = c.valid;
        g_module.error_text = c.module_error;
        g_module.acks = 0;
        f_.netplay_result = c.mods_result;
        const RecompLauncherCModProvider mods = table(f_, kNetplay);
        config_.mod_provider = &mods;
        // 77 and "keep" are marks that a refusal has to leave in place. They are set again in each
        // round, as are the fake's answers, because the fixture is shared by the whole loop.
        settings_.netplay_match.session_id = 77;
        strcpy(chosen_, "keep");
        const std::string err = run(1);
        EXPECT_EQ(err, std::string("netplay handoff: ") + c.reason + "\n");
        EXPECT_EQ(read_text("match.rec.status"),
                  std::string("{\"ok\":false,\"why\":\"") + c.reason + "\"}\n");
        EXPECT_EQ(settings_.netplay_match.session_id, 77u);
        EXPECT_STREQ(chosen_, "keep");
        EXPECT_EQ(g_module.acks, 0);
    }
}

TEST_F(NetplayHandoff, AThrowingModuleIsARefusal) {
    // Here the module accepts and the mod provider throws. The exception must not leave the
    // hand-off: it ends as a refusal with its text as the reason, and the settings keep their
    // zeroed match.
    f_.netplay_throws = Throw::standard;
    const RecompLauncherCModProvider mods = table(f_, kNetplay);
    config_.mod_provider = &mods;
    EXPECT_EQ(run(1), "netplay handoff: disk on fire\n");
    EXPECT_EQ(settings_.netplay_match.valid, 0);
}

} // namespace
