// The netplay session logic against the tests' netplay module and a real
// launcher model.
#include <gtest/gtest.h>

#include "launcher_netplay_session.h"
#include "tests/kiln/netplay_fake.h"

namespace {

// The module's table: every entry at its place, each one can be taken out.
TEST(NetplayFake, EntriesDropByNameAndLogCalls) {
    NetplayFake f;
    ASSERT_NE(f.table.is_connected, nullptr);
    EXPECT_TRUE(f.drop("is_connected"));
    EXPECT_EQ(f.table.is_connected, nullptr);
    EXPECT_NE(f.table.pump, nullptr);
    EXPECT_FALSE(f.drop("no_such_entry"));
    f.drop_all();
    EXPECT_EQ(f.table.pin_host_relay, nullptr);
    EXPECT_EQ(f.table.context, &f);
    f.restore();
    f.table.set_lobby_url(f.table.context, "ws://x");
    f.table.pump(f.table.context);
    EXPECT_EQ(f.log, (std::vector<std::string>{"set_lobby_url ws://x", "pump"}));
    EXPECT_EQ(f.lobby_url, "ws://x");
}

} // namespace
