// The frame blend and the flash guard over small frames of solid colours,
// with the expected pixels worked out from the averaging and easing rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "recomp_frame_filters.h"

namespace {

// A frame of one colour, optionally with unused words at the end of each row.
struct Frame {
    // Must stay declared before words: members are initialised in this order, and the size of
    // words is computed from pitch. An 8x4 frame with 3 extra words has a pitch of 11 and 44
    // words.
    int width, height, pitch; // pitch in words
    std::vector<uint32_t> words;
    Frame(int w, int h, uint32_t colour, int pad = 0)
        : width(w), height(h), pitch(w + pad), words(size_t(pitch) * h, 0xDEADBEEFu) {
        fill(colour);
    }
    // Writes the visible pixels only, so the padding keeps 0xDEADBEEF and shows if a filter writes
    // past the width.
    void fill(uint32_t colour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = colour;
    }
    // Rows are pitch words apart, not width: with a pitch of 11, at(5, 2) is word 27.
    uint32_t &at(int x, int y) { return words[size_t(y) * pitch + x]; }
    // The filters take the row length in bytes, so the pitch of 11 words becomes 44.
    size_t stride() const { return size_t(pitch) * 4; }
    uint32_t *data() { return words.data(); }
};

// A grey of one level in all three colour bytes, opaque.
uint32_t grey(int level) {
    // The level has to be within 0..255, or it would spill into the next byte. Level 100 gives
    // 0xFF646464.
    return 0xFF000000u | uint32_t(level) << 16 | uint32_t(level) << 8 | uint32_t(level);
}

// Owns one blend object for the length of a test; the destructor also runs when an ASSERT leaves
// the test early.
struct Blend {
    RecompFrameBlend *b = recomp_frame_blend_create();
    ~Blend() { recomp_frame_blend_destroy(b); }
};

// Owns one flash guard. Tests also read fields of g directly, where the public statistics don't
// show the state they need.
struct Guard {
    RecompFlashGuard *g = recomp_flash_guard_create();
    ~Guard() { recomp_flash_guard_destroy(g); }
    // Passes the frame's own size each time, which is how the guard learns of a size change. The
    // result is 1 when the pixels were eased and 0 when they passed.
    int apply(Frame &f) {
        return recomp_flash_guard_apply(g, f.data(), f.width, f.height, f.stride());
    }
    RecompFlashGuardStats stats() const {
        RecompFlashGuardStats s;
        recomp_flash_guard_get_stats(g, &s);
        return s;
    }
};

} // namespace

TEST(FrameBlend, FirstFramePassesThenEachFrameIsAveragedWithItsUnblendedPredecessor) {
    Blend blend;
    ASSERT_NE(blend.b, nullptr);
    Frame black(8, 4, 0xFF000000u, 3), white(8, 4, 0xFFFFFFFFu, 3);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, black.data(), 8, 4, black.stride()), 0);
    EXPECT_EQ(black.at(5, 2), 0xFF000000u);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, white.data(), 8, 4, white.stride()), 1);
    // Per byte (0 + 255) / 2 is 127, or 0x7F; alpha is 255 in both frames and stays so.
    EXPECT_EQ(white.at(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(white.at(7, 3), 0xFF7F7F7Fu);
    // Padding words beyond the width are never touched.
    EXPECT_EQ(white.words[8], 0xDEADBEEFu);
    // The stored frame is the white one as it came in, not the grey shown.
    Frame next(8, 4, 0xFFFFFFFFu, 3);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, next.data(), 8, 4, next.stride()), 1);
    // Had the grey been stored, this would be (127 + 255) / 2 = 191, or 0xBF.
    EXPECT_EQ(next.at(3, 1), 0xFFFFFFFFu);
}

TEST(FrameBlend, AveragesEveryByteRoundingDownAlphaIncluded) {
    // The bytes must not carry into each other. In the last case FE with 00 and 00 with FE both
    // give 7F, FF with FF stays FF, and 01 with 03 gives 02. In the third, 40 with 61 is A1,
    // halved and rounded down to 50.
    const struct {
        uint32_t a, b, expected;
    } cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0xFF7F7F7Fu}, {0x00000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu},
        {0x10203040u, 0x30405061u, 0x20304050u}, {0x01010101u, 0x02020202u, 0x01010101u},
        {0xFE00FF01u, 0x00FEFF03u, 0x7F7FFF02u},
    };
    for (const auto &c : cases) {
        // A new object for each case, so that no case blends with the pixel of the one before.
        Blend blend;
        uint32_t first = c.a, second = c.b;
        recomp_frame_blend_apply(blend.b, &first, 1, 1, 4);
        EXPECT_EQ(recomp_frame_blend_apply(blend.b, &second, 1, 1, 4), 1);
        EXPECT_EQ(second, c.expected) << std::hex << c.a << " with " << c.b;
    }
}

TEST(FrameBlend, HoldingBlendsWithTheStoredFrameAndKeepsIt) {
    Blend blend;
    uint32_t p = 0xFF000000u;
    // Nothing stored yet: holding refuses and stores nothing.
    EXPECT_EQ(recomp_frame_blend_apply_holding(blend.b, &p, 1, 1, 4), 0);
    EXPECT_EQ(p, 0xFF000000u);
    EXPECT_EQ(blend.b->has_previous, 0);
    recomp_frame_blend_apply(blend.b, &p, 1, 1, 4);
    uint32_t again = 0xFFFFFFFFu;
    EXPECT_EQ(recomp_frame_blend_apply_holding(blend.b, &again, 1, 1, 4), 1);
    EXPECT_EQ(again, 0xFF7F7F7Fu);
    // A stored white would give FF here and a stored grey BF; only the black first frame gives 7F
    // again.
    uint32_t third = 0xFFFFFFFFu;
    EXPECT_EQ(recomp_frame_blend_apply_holding(blend.b, &third, 1, 1, 4), 1);
    EXPECT_EQ(third, 0xFF7F7F7Fu) << "the stored black frame must stay";
}

TEST(FrameBlend, SizeChangeAndResetForgetTheHistory) {
    Blend blend;
    Frame a(4, 4, grey(200)), b(6, 2, grey(0));
    recomp_frame_blend_apply(blend.b, a.data(), 4, 4, a.stride());
    // The new size can't be averaged with the old frame, so this one passes unchanged, but it is
    // stored and becomes the predecessor of c.
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, b.data(), 6, 2, b.stride()), 0);
    EXPECT_EQ(b.at(5, 1), grey(0));
    Frame c(6, 2, grey(100));
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, c.data(), 6, 2, c.stride()), 1);
    // (0 + 100) / 2, from b and c; the 200 of the first frame has no part in it.
    EXPECT_EQ(c.at(0, 0), grey(50));
    recomp_frame_blend_reset(blend.b);
    Frame d(6, 2, grey(0));
    // With the history kept, the result would be 1 and the pixel 50.
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, d.data(), 6, 2, d.stride()), 0);
    EXPECT_EQ(d.at(2, 1), grey(0));
}

TEST(FrameBlend, RefusesBadArguments) {
    Blend blend;
    uint32_t p[4] = {1, 2, 3, 4};
    EXPECT_EQ(recomp_frame_blend_apply(nullptr, p, 1, 1, 4), 0);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, nullptr, 1, 1, 4), 0);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, p, 0, 1, 4), 0);
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, p, 1, -1, 4), 0);
    // Two pixels need 8 bytes per row, so a stride of 7 is refused.
    EXPECT_EQ(recomp_frame_blend_apply(blend.b, p, 2, 1, 7), 0);
    // None of the refused calls may leave a stored frame behind.
    EXPECT_EQ(blend.b->has_previous, 0);
    recomp_frame_blend_destroy(nullptr);
}

TEST(FlashGuard, LimitDefaultsTo12AndIsClamped) {
    Guard guard;
    EXPECT_EQ(recomp_flash_guard_get_limit(guard.g), 12);
    // The limit is held within 0..255, the range of a colour level.
    const struct { int in, stored; } cases[] = {{300, 255}, {255, 255}, {-5, 0}, {0, 0}, {40, 40}};
    for (const auto &c : cases) {
        recomp_flash_guard_set_limit(guard.g, c.in);
        EXPECT_EQ(recomp_flash_guard_get_limit(guard.g), c.stored) << c.in;
    }
    EXPECT_EQ(recomp_flash_guard_get_limit(nullptr), 0);
}

TEST(FlashGuard, FirstFramePassesAndSmallChangesPass) {
    Guard guard;
    Frame f(8, 8, grey(100));
    EXPECT_EQ(guard.apply(f), 0);
    EXPECT_EQ(f.at(3, 3), grey(100));
    Frame g(8, 8, grey(112)); // a step of exactly the limit is not limited
    EXPECT_EQ(guard.apply(g), 0);
    EXPECT_EQ(g.at(0, 0), grey(112));
    EXPECT_EQ(guard.stats().frames_seen, 2u);
    EXPECT_EQ(guard.stats().frames_limited, 0u);
    // The largest step counts frames that passed as well: 112 - 100 = 12, though nothing was
    // limited.
    EXPECT_EQ(guard.stats().largest_step, 12);
}

TEST(FlashGuard, AJumpIsEasedTwiceThenLetThrough) {
    Guard guard;
    Frame dark(8, 8, grey(0));
    guard.apply(dark);
    // Mean 0 -> 100 with the output at 0: k = 12 * 256 / 100 = 30, so each
    // channel becomes 0 + (100 * 30 >> 8) = 11; the input alpha is kept.
    Frame bright(8, 8, 0x80646464u);
    EXPECT_EQ(guard.apply(bright), 1);
    EXPECT_EQ(bright.at(7, 7), 0x800B0B0Bu);
    // The guard remembers the mean of what it showed, not the input's 100, so the next step starts
    // from 11.
    EXPECT_EQ(guard.g->output_mean[0], 11);
    // Second frame: output 11, step 89, k = 34: 11 + (89 * 34 >> 8) = 22.
    Frame bright2(8, 8, grey(100));
    EXPECT_EQ(guard.apply(bright2), 1);
    EXPECT_EQ(bright2.at(1, 2), grey(22));
    // Third consecutive limited frame without a hold: passes unchanged.
    Frame bright3(8, 8, grey(100));
    // The frame jumps from 22 to 100 although that is above the limit; a lasting change of scene
    // is delayed by two frames at most when no hold is active.
    EXPECT_EQ(guard.apply(bright3), 0);
    EXPECT_EQ(bright3.at(4, 4), grey(100));
    const RecompFlashGuardStats s = guard.stats();
    EXPECT_EQ(s.frames_limited, 2u);
    // The brightness only rose, and a flash needs a change of direction.
    EXPECT_EQ(s.flashes, 0u);
    EXPECT_FALSE(s.hold_active);
    EXPECT_EQ(s.largest_step, 100);
}

TEST(FlashGuard, EasingTowardsDarkFloors) {
    Guard guard;
    Frame bright(4, 4, grey(200));
    guard.apply(bright);
    // 200 -> 0: k = 12 * 256 / 200 = 15; 200 + floor(-200 * 15 / 256) =
    // 200 - 12 (the floor of -11.7).
    Frame dark(4, 4, grey(0));
    EXPECT_EQ(guard.apply(dark), 1);
    // Cutting the fraction off towards zero would give 189 instead.
    EXPECT_EQ(dark.at(0, 0), grey(188));
}

TEST(FlashGuard, AlternationCountsAFlashAndHoldsTheEasing) {
    Guard guard;
    // Means 0, 200, 0: the second frame sets the direction, the third is
    // the first reversal, counts a flash and starts the 45-frame hold.
    const int levels[] = {0, 200, 0, 200, 200, 200};
    // Frame 2 isn't changed although its input drops by 200: the frame shown before it had only
    // reached 200 * 15 >> 8 = 11, and going from 11 to 0 is within the limit of 12. The reversal
    // is still seen, since the direction follows the input means.
    const int changed[] = {0, 1, 0, 1, 1, 1};
    for (int n = 0; n < 6; ++n) {
        Frame f(8, 8, grey(levels[n]));
        EXPECT_EQ(guard.apply(f), changed[n]) << "frame " << n;
        const RecompFlashGuardStats s = guard.stats();
        if (n == 1) {
            // 1 is rising and -1 falling. There was no earlier direction to reverse, so no flash
            // is counted yet.
            EXPECT_EQ(guard.g->last_direction, 1);
            EXPECT_EQ(s.flashes, 0u);
            EXPECT_FALSE(s.hold_active);
        }
        if (n == 2) {
            EXPECT_EQ(guard.g->last_direction, -1);
            EXPECT_EQ(s.flashes, 1u);
            EXPECT_EQ(guard.g->hold, 44); // set to 45, lowered once this frame
        }
        if (n == 3) {
            EXPECT_EQ(s.flashes, 1u) << "a reversal inside the hold renews it only";
            EXPECT_EQ(guard.g->hold, 44);
        }
        // The hold lets a third consecutive frame be eased too: output 22
        // (k = 16 on a step of 189), then 22 + (178 * 17 >> 8) = 33.
        if (n == 5) {
            EXPECT_EQ(f.at(6, 6), grey(33));
            // Frames 3, 4 and 5 were all eased. Without the hold the third would have passed
            // unchanged, as in the jump test above.
            EXPECT_EQ(guard.g->consecutive, 3);
            EXPECT_TRUE(s.hold_active);
        }
    }
}

TEST(FlashGuard, LimitZeroLeavesFramesAndCountersAlone) {
    Guard guard;
    recomp_flash_guard_set_limit(guard.g, 0);
    // Swings between 0 and 255 would be eased and counted under any small limit, so the untouched
    // pixels and zero counters come from the limit of 0 alone.
    for (int n = 0; n < 4; ++n) {
        Frame f(4, 4, grey(n % 2 ? 255 : 0));
        EXPECT_EQ(guard.apply(f), 0);
        EXPECT_EQ(f.at(1, 1), grey(n % 2 ? 255 : 0));
    }
    EXPECT_EQ(guard.stats().frames_seen, 0u);
    EXPECT_EQ(guard.stats().largest_step, 0);
}

TEST(FlashGuard, ResetAndSizeChangeRestartButCountersStay) {
    Guard guard;
    Frame a(8, 8, grey(0));
    guard.apply(a);
    Frame b(8, 8, grey(0));
    guard.apply(b);
    Frame c(8, 8, grey(200));
    EXPECT_EQ(guard.apply(c), 1);
    recomp_flash_guard_reset(guard.g);
    EXPECT_EQ(guard.g->consecutive, 0);
    Frame d(8, 8, grey(0));
    EXPECT_EQ(guard.apply(d), 0) << "first frame after a reset";
    EXPECT_EQ(d.at(0, 0), grey(0));
    // A rise from 0 to 255 would be eased if the old history still counted.
    Frame e(4, 2, grey(255));
    EXPECT_EQ(guard.apply(e), 0) << "first frame after a size change";
    EXPECT_EQ(e.at(3, 1), grey(255));
    const RecompFlashGuardStats s = guard.stats();
    // Frames that pass as the first after a restart are counted too, and the reset didn't clear
    // the earlier ones.
    EXPECT_EQ(s.frames_seen, 5u);
    EXPECT_EQ(s.frames_limited, 1u);
}

TEST(FlashGuard, MeanSamplesEveryOtherRowAndEveryFourthPixel) {
    Guard guard;
    // Only samples (x % 4 == 0, y even) are bright: the mean sees 240 even
    // though most pixels are black.
    Frame f(8, 4, grey(0));
    for (int y = 0; y < 4; y += 2)
        for (int x = 0; x < 8; x += 4)
            f.at(x, y) = 0xFF0000F0u; // blue only
    guard.apply(f);
    // The four samples are all 240; a mean over all 32 pixels would be 4 * 240 / 32 = 30. Index 0
    // is the lowest byte, blue, followed by green and red.
    EXPECT_EQ(guard.g->input_mean[0], 240);
    EXPECT_EQ(guard.g->input_mean[1], 0);
    EXPECT_EQ(guard.g->input_mean[2], 0);
}

TEST(FlashGuard, RefusesBadArgumentsAndNullStats) {
    Guard guard;
    uint32_t p = 0;
    EXPECT_EQ(recomp_flash_guard_apply(nullptr, &p, 1, 1, 4), 0);
    EXPECT_EQ(recomp_flash_guard_apply(guard.g, nullptr, 1, 1, 4), 0);
    // One pixel needs 4 bytes, so a stride of 3 is refused.
    EXPECT_EQ(recomp_flash_guard_apply(guard.g, &p, 1, 1, 3), 0);
    EXPECT_EQ(recomp_flash_guard_apply(guard.g, &p, 1, 0, 4), 0);
    EXPECT_EQ(guard.stats().frames_seen, 0u);
    RecompFlashGuardStats s;
    // Filled with other values first, so the zeros below must have been written by the call with
    // the null guard.
    s.frames_seen = 99;
    s.hold_active = true;
    recomp_flash_guard_get_stats(nullptr, &s);
    EXPECT_EQ(s.frames_seen, 0u);
    EXPECT_FALSE(s.hold_active);
    recomp_flash_guard_get_stats(guard.g, nullptr);
    recomp_flash_guard_destroy(nullptr);
}
