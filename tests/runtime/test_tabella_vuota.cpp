// The build's own dispatch table: no translated routines, no hook sites.
#include <gtest/gtest.h>

#include "runtime/recomp.h"

TEST(TabellaVuota, HasNoRowsAndAnswersOutsideTheTable) {
    EXPECT_EQ(game_dispatch_table_size(), 0);
    for (int i : {-1, 0, 1}) {
        EXPECT_EQ(game_dispatch_table_addr(i), 0u);
        EXPECT_EQ(game_dispatch_table_fn(i), nullptr);
        EXPECT_EQ(game_hook_site_addr(i), 0u);
    }
    EXPECT_EQ(game_hook_site_count(), 0);
}
