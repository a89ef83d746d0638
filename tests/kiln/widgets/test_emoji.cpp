// Colour emoji: the sequence scan, the flag sheet (a sheet written here
// with stb_image_write), the sprites of the font atlas with a fake renderer
// (limits, restore, blit), and FreeType on Debian's Noto Color Emoji.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_emoji.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

const char *const kNotoPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Spells the bytes out for failure messages, where joiners and variation selectors would be
// invisible. The four chars of b hold two digits, the space and the terminator.
std::string hex(const std::string &s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// ---- The scan ---------------------------------------------------------------

struct ScanCase {
    const char *what;
    std::string text;
    size_t start;
    int found;
    // Both count bytes, not characters, from the start of the text even when start is not 0: the
    // second tone, scanned from 4, has offset 4.
    size_t offset, length;
};

TEST(EmojiScan, SequencesAsTheEmojiRulesGroupThem) {
    // The flag and five tag characters, with the closing U+E007F left off so that the cases can
    // try both. Closed, the seven 4-byte characters make 28 bytes; unclosed, just the flag's own 4
    // count as the emoji.
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067";
    // Three people of 4 bytes and two joiners of 3 bytes: 3 * 4 + 2 * 3 = 18.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const ScanCase cases[] = {
        {"plain digit", "1", 0, 0, 0, 0},
        {"keycap", "1\u20E3", 0, 1, 0, 4},
        {"keycap with VS16", "1\uFE0F\u20E3", 0, 1, 0, 7},
        {"number sign without keycap", "#\uFE0F", 0, 0, 0, 0},
        {"text-default heart alone", "\u2764", 0, 0, 0, 0},
        {"heart with VS16", "\u2764\uFE0F", 0, 1, 0, 6},
        {"heart, VS16, modifier", "\u2764\uFE0F\U0001F3FB", 0, 1, 0, 10},
        {"copyright with VS16", "x\u00A9\uFE0F", 0, 1, 1, 5},
        {"anchor: emoji-default wins over text-default", "\u2693", 0, 1, 0, 3},
        {"thumbs up with tone", "\U0001F44D\U0001F3FB", 0, 1, 0, 8},
        {"thumbs up, VS16, tone", "\U0001F44D\uFE0F\U0001F3FB", 0, 1, 0, 11},
        {"tone takes no second tone", "\U0001F3FB\U0001F3FB", 0, 1, 0, 4},
        {"second tone found next", "\U0001F3FB\U0001F3FB", 4, 1, 4, 4},
        {"lone indicator before a letter", "\U0001F1EEa", 0, 1, 0, 4},
        {"indicator pair", "\U0001F1EE\U0001F1F9", 0, 1, 0, 8},
        {"three indicators: the pair", "\U0001F1EE\U0001F1F9\U0001F1EA", 0, 1, 0, 8},
        {"three indicators: the lone one", "\U0001F1EE\U0001F1F9\U0001F1EA", 8, 1, 8, 4},
        {"tag sequence", england + "\U000E007F", 0, 1, 0, 28},
        {"tags without the end", england + "!", 0, 1, 0, 4},
        {"joined family", family, 0, 1, 0, 18},
        {"trailing joiner left out", family + "\u200D", 0, 1, 0, 18},
        {"joiner before a letter left out", "\U0001F468\u200Dx", 0, 1, 0, 4},
        {"after two letters", "ab\U0001F600", 0, 1, 2, 4},
        {"from inside the emoji", "ab\U0001F600", 3, 0, 0, 0},
        {"after an invalid byte", "\x80\U0001F600", 0, 1, 1, 4},
        {"start past the end", "\U0001F600", 9, 0, 0, 0},
        {"plain text", "hello, world", 0, 0, 0, 0},
    };
    for (const ScanCase &c : cases) {
        // No case expects 99, so a result the scan forgot to write shows up.
        size_t off = 99, len = 99;
        const int got = recomp_emoji_scan(c.text.data(), c.text.size(), c.start, &off, &len);
        EXPECT_EQ(got, c.found) << c.what << ": " << hex(c.text);
        // Offset and length are compared on a hit alone; the zeros in the rows that find nothing
        // are filler and are not checked.
        if (got && c.found) {
            EXPECT_EQ(off, c.offset) << c.what;
            EXPECT_EQ(len, c.length) << c.what;
        }
    }
    // Null text and either null output must give 0, even with a valid emoji in the text.
    size_t off = 0, len = 0;
    EXPECT_EQ(recomp_emoji_scan(nullptr, 4, 0, &off, &len), 0);
    EXPECT_EQ(recomp_emoji_scan("\U0001F600", 4, 0, nullptr, &len), 0);
    EXPECT_EQ(recomp_emoji_scan("\U0001F600", 4, 0, &off, nullptr), 0);
}

// ---- The flag sheet ---------------------------------------------------------

struct Rgba {
    uint8_t r, g, b, a;
};

// A sheet of 26 x 26 cells, cw x ch each, filled by paint(row, col, x, y).
class FlagSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kiln_emoji_XXXXXX";
        // mkdtemp replaces the X's inside the buffer, so the template must be a writable array and
        // dir_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The loaded sheet is global and would otherwise carry over from an earlier test.
        recomp_emoji_flags_reset();
    }
    void TearDown() override {
        recomp_emoji_flags_reset();
        // One test points the back-end at a missing font; null returns it to its default choice
        // for the tests that follow.
        recomp_emoji_reset(nullptr);
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Calls paint for each pixel with the cell's row and column and the position inside that cell,
    // then saves the result as an RGBA PNG in the test's directory and returns its path.
    template <class Paint>
    std::string write_sheet(const char *name, int w, int h, Paint paint) {
        std::vector<uint8_t> px(size_t(w) * h * 4, 0);
        // The floor of 1 avoids a division by zero for sheets under 26 pixels: 13 / 26 is 0 and
        // becomes 1. Where the size is no multiple of 26 the leftover pixels get an index past 25:
        // at 500 wide a cell is 19 pixels, and x = 499 falls in column 26.
        const int cw = w / 26 > 0 ? w / 26 : 1, ch = h / 26 > 0 ? h / 26 : 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = paint(y / ch, x / cw, x % cw, y % ch);
                uint8_t *p = &px[(size_t(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        const std::string path = dir_ + "/" + name;
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a string; a failed write is reported and the path still goes back.
        EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) << path;
        return path;
    }

    // 520 x 390: 20 x 15 cells. IT: red left half, green right half. DE:
    // blue, its left half at alpha 64. Every other cell empty.
    std::string standard_sheet() {
        return write_sheet("flags.png", 520, 390, [](int r, int c, int x, int) {
            if (r == 'I' - 'A' && c == 'T' - 'A')
                return x < 10 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
            if (r == 'D' - 'A' && c == 'E' - 'A')
                return Rgba{0, 0, 255, uint8_t(x < 10 ? 64 : 255)};
            return Rgba{0, 0, 0, 0};
        });
    }

    std::string dir_;
};

TEST_F(FlagSheet, LoadsAndFindsItsCells) {
    EXPECT_EQ(recomp_emoji_flags_available(), 0);
    EXPECT_EQ(recomp_emoji_flags_has('I', 'T'), 0); // no sheet yet
    ASSERT_EQ(recomp_emoji_flags_load(standard_sheet().c_str()), 1);
    EXPECT_NE(recomp_emoji_flags_available(), 0);

    // Letters count in either case, and order matters: TI is an empty cell though IT is filled.
    // The bracket is the character just after Z, so it tries the upper end of the range. An int
    // above a byte answers as its low byte: 0x100 + 'I' still counts as I.
    struct {
        int first, second;
        bool has;
    } cases[] = {{'I', 'T', true},  {'i', 't', true},  {'I', 't', true},        {'D', 'E', true},
                 {'T', 'I', false}, {'I', 'U', false}, {'A', 'A', false},       {'1', 'T', false},
                 {'I', '-', false}, {'[', 'A', false}, {0x100 + 'I', 'T', true}};
    for (const auto &c : cases)
        EXPECT_EQ(recomp_emoji_flags_has(c.first, c.second) != 0, c.has)
            << char(c.first) << char(c.second);
}

TEST_F(FlagSheet, RefusedSheetsKeepThePreviousOne) {
    EXPECT_EQ(recomp_emoji_flags_load(nullptr), 0);
    EXPECT_EQ(recomp_emoji_flags_load(""), 0);
    EXPECT_EQ(recomp_emoji_flags_load((dir_ + "/missing.png").c_str()), 0);
    EXPECT_EQ(recomp_emoji_flags_available(), 0);

    ASSERT_EQ(recomp_emoji_flags_load(standard_sheet().c_str()), 1);
    // Fills every cell, so a sheet accepted by mistake would show at once as a flag for AA, which
    // the standard sheet lacks.
    const auto solid = [](int, int, int, int) { return Rgba{9, 9, 9, 255}; };
    // 500 is not a multiple of 26 (19 * 26 = 494), while 390 is 15 * 26; one bad side is enough.
    // The 13 x 13 sheet below has less than a pixel per cell.
    EXPECT_EQ(recomp_emoji_flags_load(write_sheet("wide.png", 500, 390, solid).c_str()), 0);
    EXPECT_EQ(recomp_emoji_flags_load(write_sheet("small.png", 13, 13, solid).c_str()), 0);
    const std::string junk = dir_ + "/junk.png";
    FILE *f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_EQ(recomp_emoji_flags_load(junk.c_str()), 0);
    // The first sheet is still the one in force: its empty cells stay empty.
    EXPECT_NE(recomp_emoji_flags_has('I', 'T'), 0);
    EXPECT_EQ(recomp_emoji_flags_has('A', 'A'), 0);

    // A good one replaces it.
    ASSERT_EQ(recomp_emoji_flags_load(write_sheet("full.png", 26, 52, solid).c_str()), 1);
    // The new sheet has cells of 1 x 2 pixels, so a single column per cell is enough and cells
    // need not be of any set shape.
    EXPECT_NE(recomp_emoji_flags_has('A', 'A'), 0);
}

// A flag is exactly two regional indicators, 8 bytes in all. Each letter is the distance from
// U+1F1E6, which stands for A: U+1F1EE is 8 further, I, and U+1F1F9 is 19 further, T.
TEST_F(FlagSheet, FlagCodes) {
    struct {
        const char *what;
        std::string bytes;
        int ok;
        char first, second;
    } cases[] = {
        {"IT", "\U0001F1EE\U0001F1F9", 1, 'I', 'T'},
        {"AZ", "\U0001F1E6\U0001F1FF", 1, 'A', 'Z'},
        {"7 bytes", std::string("\U0001F1EE\U0001F1F9", 7), 0, 0, 0},
        {"9 bytes", "\U0001F1EE\U0001F1F9!", 0, 0, 0},
        {"one indicator", "\U0001F1EE", 0, 0, 0},
        {"indicator and a non-indicator", "\U0001F1EE\U0001F600", 0, 0, 0},
        {"below A", "\U0001F1EE\U0001F1E5", 0, 0, 0},
    };
    for (const auto &c : cases) {
        // The question marks prove that a refusal leaves both outputs as they were.
        char a = '?', b = '?';
        EXPECT_EQ(recomp_emoji_flags_code(c.bytes.data(), c.bytes.size(), &a, &b), c.ok) << c.what;
        EXPECT_EQ(a, c.ok ? c.first : '?') << c.what;
        EXPECT_EQ(b, c.ok ? c.second : '?') << c.what;
    }
    EXPECT_EQ(recomp_emoji_flags_code(nullptr, 8, nullptr, nullptr), 0);
    // The outputs are optional: with null for both the call still says whether the bytes are a
    // flag.
    EXPECT_EQ(recomp_emoji_flags_code("\U0001F1EE\U0001F1F9", 8, nullptr, nullptr), 1);
}

// Rows are packed with no padding, 4 bytes a pixel. The pointer leads into the bitmap's own buffer
// and is dead once recomp_emoji_free has run.
const uint8_t *pixel(const RecompEmojiBitmap &bm, int x, int y) {
    return bm.pixels + (size_t(y) * bm.width + x) * 4;
}

TEST_F(FlagSheet, RendersACellScaled) {
    ASSERT_EQ(recomp_emoji_flags_load(standard_sheet().c_str()), 1);
    RecompEmojiBitmap bm{7, 7, nullptr};
    // The size asked for is the height, and the width follows the cell's shape: 30 * 20 / 15 = 40.
    ASSERT_EQ(recomp_emoji_flags_render('I', 'T', 30, &bm), 1);
    EXPECT_EQ(bm.width, 40);
    EXPECT_EQ(bm.height, 30);
    EXPECT_EQ(std::memcmp(pixel(bm, 0, 0), "\xFF\x00\x00\xFF", 4), 0);
    EXPECT_EQ(std::memcmp(pixel(bm, 39, 29), "\x00\xFF\x00\xFF", 4), 0);
    // Freeing also clears the pointer and the size, so the same bitmap can go straight into the
    // next render.
    recomp_emoji_free(&bm);
    EXPECT_EQ(bm.pixels, nullptr);
    EXPECT_EQ(bm.width, 0);

    // One pixel averages the whole 20 x 15 cell: half red, half green.
    ASSERT_EQ(recomp_emoji_flags_render('i', 't', 1, &bm), 1);
    ASSERT_EQ(bm.width, 1);
    ASSERT_EQ(bm.height, 1);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(pixel(bm, 0, 0)[0], 128);
    EXPECT_EQ(pixel(bm, 0, 0)[1], 128);
    EXPECT_EQ(pixel(bm, 0, 0)[2], 0);
    EXPECT_EQ(pixel(bm, 0, 0)[3], 255);
    recomp_emoji_free(&bm);

    // The see-through half does not darken the blue; it only thins it.
    ASSERT_EQ(recomp_emoji_flags_render('D', 'E', 1, &bm), 1);
    EXPECT_EQ(pixel(bm, 0, 0)[0], 0);
    // The colour is weighted by alpha and then divided out again. Left multiplied by alpha, the
    // blue would come out near 160 instead of 255.
    EXPECT_EQ(pixel(bm, 0, 0)[2], 255);
    // The mean alpha is (64 + 255) / 2 = 159.5; the tolerance accepts either rounding.
    EXPECT_NEAR(pixel(bm, 0, 0)[3], 159.5, 1.0);
    recomp_emoji_free(&bm);

    // No flag, no size, no output.
    bm = RecompEmojiBitmap{5, 5, nullptr};
    EXPECT_EQ(recomp_emoji_flags_render('A', 'A', 30, &bm), 0);
    EXPECT_EQ(bm.width, 0);
    EXPECT_EQ(recomp_emoji_flags_render('I', 'T', 0, &bm), 0);
    EXPECT_EQ(bm.pixels, nullptr);
    EXPECT_EQ(recomp_emoji_flags_render('I', 'T', 30, nullptr), 0);
    recomp_emoji_free(nullptr);
}

// The render call goes to the sheet first; without a colour font only the
// sheet's flags draw, and bad arguments leave the output as it was.
TEST_F(FlagSheet, RenderPrefersTheSheetAndSurvivesWithoutBackend) {
    ASSERT_EQ(recomp_emoji_flags_load(standard_sheet().c_str()), 1);
    // Naming a file that does not exist leaves no back-end, even on a machine that has a colour
    // font installed.
    recomp_emoji_reset((dir_ + "/no-such-font.ttf").c_str());
    EXPECT_STREQ(recomp_emoji_backend_name(), "none");
    EXPECT_EQ(recomp_emoji_backend_available(), 0);
    EXPECT_STREQ(recomp_emoji_freetype_name(), "none");
    EXPECT_EQ(recomp_emoji_freetype_font(), nullptr);

    RecompEmojiBitmap bm{0, 0, nullptr};
    const std::string it = "\U0001F1EE\U0001F1F9";
    // At 15 pixels the cell is drawn at its own size, 20 x 15, so the corner is the plain red of
    // the sheet.
    ASSERT_EQ(recomp_emoji_render(it.data(), it.size(), 15, &bm), 1);
    EXPECT_EQ(bm.width, 20);
    EXPECT_EQ(bm.height, 15);
    EXPECT_EQ(pixel(bm, 0, 0)[0], 255);
    recomp_emoji_free(&bm);

    const std::string grin = "\U0001F600";
    // The starting 3 x 4 tells two kinds of failure apart. Here the arguments are good and nothing
    // can draw the face, so the size is cleared to 0 x 0; further down the arguments are bad, and
    // the 3 x 4 must still be there after the calls.
    bm = RecompEmojiBitmap{3, 4, nullptr};
    EXPECT_EQ(recomp_emoji_render(grin.data(), grin.size(), 16, &bm), 0);
    EXPECT_EQ(bm.width, 0);
    EXPECT_EQ(bm.height, 0);
    // A flag the sheet lacks goes to the (missing) back-end too.
    const std::string aa = "\U0001F1E6\U0001F1E6";
    EXPECT_EQ(recomp_emoji_render(aa.data(), aa.size(), 16, &bm), 0);

    bm = RecompEmojiBitmap{3, 4, nullptr};
    EXPECT_EQ(recomp_emoji_render(it.data(), it.size(), 0, &bm), 0);
    EXPECT_EQ(recomp_emoji_render(it.data(), 0, 16, &bm), 0);
    EXPECT_EQ(recomp_emoji_render(nullptr, 8, 16, &bm), 0);
    EXPECT_EQ(recomp_emoji_render(it.data(), it.size(), 16, nullptr), 0);
    EXPECT_EQ(bm.width, 3);
    EXPECT_EQ(bm.height, 4);
}

// ---- Sprites with a fake renderer -------------------------------------------

// Draws px x px of a colour taken from the key's first byte; keys that
// start with 'X' fail. Counts the calls per key.
std::map<std::string, int> g_calls;
int fake_render(const char *utf8, size_t len, int px, RecompEmojiBitmap *out) {
    const std::string key(utf8, len);
    // Counted before the failure test, so failed attempts show in g_calls too.
    ++g_calls[key];
    *out = RecompEmojiBitmap{0, 0, nullptr};
    if (key[0] == 'X') return 0;
    out->width = px;
    out->height = px;
    // The buffer passes to the caller through out.
    out->pixels = static_cast<uint8_t *>(std::malloc(size_t(px) * px * 4));
    for (int i = 0; i < px * px; ++i) {
        uint8_t *p = out->pixels + i * 4;
        // Green carries the pixel's index, so a copy that is shifted or has its rows and columns
        // swapped does not compare equal. It wraps at 256, which a 13 x 13 sprite with its 169
        // pixels never reaches.
        p[0] = uint8_t(key[0]), p[1] = uint8_t(i), p[2] = 0x5A, p[3] = 0xC0;
    }
    return 1;
}

// The sprite list, its pixel size and the renderer are globals. Each test starts with an empty
// list, the fake renderer and no counts, and afterwards null brings back the real renderer.
class Sprites : public ::testing::Test {
  protected:
    void SetUp() override {
        emoji_sprites_reset();
        emoji_set_renderer(fake_render);
        g_calls.clear();
    }
    void TearDown() override {
        emoji_set_renderer(nullptr);
        emoji_sprites_reset();
    }
    // Gives the private-use character that stands for the sequence, or 0 when there is no picture
    // for it.
    static uint32_t reg(const std::string &key) { return emoji_register(key.data(), key.size()); }
};

TEST_F(Sprites, RegisterOnceEachAfterTheFontsAreBuilt) {
    EXPECT_EQ(reg("A"), 0u); // no font size yet
    EXPECT_TRUE(g_emoji_sprites.empty());
    // With no atlas and no font this just sets the pixel size, rounded from 16.4 to 16, and
    // redraws known sprites if that size changed. The tests use it this way to make registering
    // possible.
    emoji_atlas_reserve(nullptr, nullptr, 16.4f);
    EXPECT_EQ(g_emoji_px, 16);

    EXPECT_EQ(reg("A"), 0xE000u);
    EXPECT_TRUE(g_emoji_atlas_dirty);
    // Cleared by hand so that the next check can show that asking again for a known key does not
    // call for a rebuild.
    g_emoji_atlas_dirty = false;
    EXPECT_EQ(reg("A"), 0xE000u);
    EXPECT_EQ(g_calls["A"], 1);
    EXPECT_FALSE(g_emoji_atlas_dirty);

    // A failure stays a failure and still takes its character.
    EXPECT_EQ(reg("X1"), 0u);
    EXPECT_EQ(reg("X1"), 0u);
    EXPECT_EQ(g_calls["X1"], 1);
    EXPECT_FALSE(g_emoji_atlas_dirty);
    // The character is the base plus the position in the list. The failed X1 holds position 1, so
    // B gets 0xE002 and not 0xE001.
    EXPECT_EQ(reg("B"), 0xE002u);
    ASSERT_EQ(g_emoji_sprites.size(), 3u);
    // Only the two drawn sprites use memory: 2 * 16 * 16 * 4 = 2048 bytes.
    EXPECT_EQ(g_emoji_sprite_bytes, 2u * 16 * 16 * 4);
    EXPECT_EQ(g_emoji_sprites[2].key, "B");
    EXPECT_EQ(g_emoji_sprites[2].width, 16);
    EXPECT_EQ(emoji_register(nullptr, 3), 0u);
}

TEST_F(Sprites, CacheLimits) {
    // At 1 pixel a sprite takes 4 bytes, so 1024 of them need 4096 bytes and the limit on their
    // number is met long before the one on memory.
    emoji_atlas_reserve(nullptr, nullptr, 1.0f);
    for (size_t i = 0; i < kEmojiSpriteMax; ++i)
        ASSERT_EQ(reg("k" + std::to_string(i)), kEmojiSpriteBase + i) << i;
    EXPECT_EQ(reg("k" + std::to_string(kEmojiSpriteMax)), 0u);
    EXPECT_EQ(g_emoji_sprites.size(), kEmojiSpriteMax);
    EXPECT_EQ(reg("k7"), kEmojiSpriteBase + 7); // known ones still answer
    // The last of 1024 positions: 0xE000 + 1023 = 0xE3FF.
    EXPECT_EQ(g_emoji_sprites.back().code_point, 0xE3FFu);

    // 1024 x 1024 x 4 bytes each: two fill the 8 MiB.
    emoji_sprites_reset();
    emoji_atlas_reserve(nullptr, nullptr, 1024.0f);
    EXPECT_EQ(reg("a"), 0xE000u);
    EXPECT_EQ(reg("b"), 0xE001u);
    EXPECT_EQ(g_emoji_sprite_bytes, kEmojiSpriteBytesMax);
    EXPECT_EQ(reg("c"), 0u);
    // A sprite refused for lack of memory adds no entry, unlike one whose drawing failed, which
    // keeps its place in the list.
    EXPECT_EQ(g_emoji_sprites.size(), 2u);
}

TEST_F(Sprites, ANewSizeDrawsEverySpriteAgain) {
    emoji_atlas_reserve(nullptr, nullptr, 16.0f);
    ASSERT_EQ(reg("A"), 0xE000u);
    ASSERT_EQ(reg("X"), 0u);
    ASSERT_EQ(reg("B"), 0xE002u);
    emoji_atlas_reserve(nullptr, nullptr, 16.2f); // same pixel size
    EXPECT_EQ(g_calls["A"], 1);

    emoji_atlas_reserve(nullptr, nullptr, 24.0f);
    EXPECT_EQ(g_calls["A"], 2);
    EXPECT_EQ(g_calls["X"], 2); // a failed one is tried again at the new size
    // The byte count starts over with the new size instead of adding to the old one: 2 * 24 * 24 *
    // 4 = 4608.
    EXPECT_EQ(g_emoji_sprite_bytes, 2u * 24 * 24 * 4);
    // Characters survive the redraw, so text that already contains them still means the same
    // emoji.
    EXPECT_EQ(reg("A"), 0xE000u);
    EXPECT_EQ(reg("B"), 0xE002u);
    EXPECT_EQ(g_emoji_sprites[2].height, 24);
    EXPECT_EQ(g_emoji_sprites[2].pixels.size(), 24u * 24 * 4);

    // Past the budget the rest stay undrawn: at 1024 px the first two fill it.
    emoji_sprites_reset();
    // Registered at 1 pixel, where all three fit, and grown afterwards. Registering at 1024 would
    // refuse the third outright and leave no entry to look at.
    emoji_atlas_reserve(nullptr, nullptr, 1.0f);
    for (const char *k : {"a", "b", "c"})
        ASSERT_NE(reg(k), 0u);
    emoji_atlas_reserve(nullptr, nullptr, 1024.0f);
    EXPECT_TRUE(g_emoji_sprites[0].rendered);
    EXPECT_TRUE(g_emoji_sprites[1].rendered);
    EXPECT_FALSE(g_emoji_sprites[2].rendered);
    EXPECT_TRUE(g_emoji_sprites[2].pixels.empty());
    // The entry for c still exists, but undrawn it answers 0.
    EXPECT_EQ(reg("c"), 0u);
}

TEST(SpriteText, Utf8Encode) {
    struct {
        // The values sit on the edges that matter: 0x7FF is the last to fit in two bytes, and
        // 0xE000 and 0xE3FF are the ends of the sprite range.
        uint32_t cp;
        std::string bytes;
    } cases[] = {{0x41, "A"},
                 {0xE9, "\xC3\xA9"},
                 {0x7FF, "\xDF\xBF"},
                 {0x20AC, "\xE2\x82\xAC"},
                 {0xE000, "\xEE\x80\x80"},
                 {0xE3FF, "\xEE\x8F\xBF"},
                 {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const auto &c : cases) {
        char out[4] = {};
        const int n = utf8_encode(c.cp, out);
        // The encoder's return value is the length and out gets no terminator to rely on, so the
        // string is built from the count.
        EXPECT_EQ(std::string(out, size_t(n)), c.bytes) << std::hex << c.cp;
    }
}

// The length is 1 even for empty or broken input, so a loop that steps by it keeps moving. The
// unchecked continuation works out as (0x03 << 6) | (0x41 & 0x3F) = 0xC1.
TEST(SpriteText, LenientDecode) {
    struct {
        std::string bytes;
        uint32_t cp;
        size_t len;
    } cases[] = {{"", 0, 1},
                 {"A", 'A', 1},
                 {"\xC3\xA9", 0xE9, 2},
                 {"\xEE\x80\x80", 0xE000, 3},
                 {"\xF0\x9F\x98\x80", 0x1F600, 4},
                 {"\xC3\x41", 0xC1, 2}, // continuation not checked
                 {"\x80", 0xFFFD, 1},
                 {"\xF0\x9F", 0xFFFD, 1}, // too short
                 {"\xF8\x80\x80\x80", 0xFFFD, 1}};
    for (const auto &c : cases) {
        // No row expects 7, so this shows that the code point is written for bad input as well.
        uint32_t cp = 7;
        EXPECT_EQ(emoji_utf8_decode(c.bytes.data(), c.bytes.size(), &cp), c.len) << hex(c.bytes);
        EXPECT_EQ(cp, c.cp) << hex(c.bytes);
    }
}

TEST_F(Sprites, RestorePutsTheSequencesBack) {
    emoji_atlas_reserve(nullptr, nullptr, 16.0f);
    const std::string grin = "\U0001F600", heart = "\u2764\uFE0F";
    ASSERT_EQ(reg(grin), 0xE000u);
    ASSERT_EQ(reg(heart), 0xE001u);

    char out[64];
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the \x80 escape.
    emoji_restore("\xEE\x80\x80"
                  "ab",
                  out, sizeof out);
    EXPECT_EQ(std::string(out), grin + "ab");
    emoji_restore("hi \xEE\x80\x81 \xEE\x80\x80!", out, sizeof out);
    EXPECT_EQ(std::string(out), "hi " + heart + " " + grin + "!");
    // Past the sprite count a private-use character is left alone.
    emoji_restore("\xEE\x80\x82\xEE\x80\x7F", out, sizeof out);
    // Two sprites are registered, so U+E002 is one too far. The second group ends in 0x7F, which
    // is no continuation byte; masked leniently it would give U+E03F, position 63, also past the
    // end.
    EXPECT_EQ(std::string(out), "\xEE\x80\x82\xEE\x80\x7F");

    // Room for "ab" and not the four bytes of the key: stops before it.
    char small[6];
    // Two letters, the 4-byte key and the terminator need 7 bytes and there are 6. The output ends
    // there: cd would have fitted, but text after a gap must not be joined on.
    emoji_restore("ab\xEE\x80\x80"
                  "cd",
                  small, sizeof small);
    EXPECT_STREQ(small, "ab");
    // Filled with z so that a missing terminator would be seen. Three bytes hold two letters and
    // the end.
    char two[3] = {'z', 'z', 'z'};
    emoji_restore("abc", two, sizeof two);
    EXPECT_STREQ(two, "ab");
    emoji_restore(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
    out[0] = 'q';
    // With size 0 there is no room even for the terminator, so nothing may be written.
    emoji_restore("ab", out, 0);
    EXPECT_EQ(out[0], 'q');
}

// The sprite's rectangle in the texture after a build and blit.
struct Blitted {
    // Borrowed, like rect, from the atlas: both last as long as it does and no longer than its
    // next build.
    const unsigned char *tex = nullptr;
    int tex_w = 0;
    const ImFontAtlasCustomRect *rect = nullptr;
};

// The order matters: Build places the rectangles and makes the texture, the blit then copies the
// sprites into it, and the fetch returns that same RGBA buffer. A build after the blit would make
// a new texture without them.
Blitted build_and_blit(ImFontAtlas &atlas, size_t sprite) {
    atlas.Build();
    emoji_atlas_blit(&atlas);
    Blitted b;
    unsigned char *tex = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&tex, &w, &h);
    b.tex = tex;
    b.tex_w = w;
    b.rect = atlas.GetCustomRectByIndex(g_emoji_sprites[sprite].atlas_rect);
    return b;
}

// Takes x and y from the rectangle's corner. A row down is the width of the whole texture, not of
// the rectangle.
const unsigned char *texel(const Blitted &b, int x, int y) {
    return b.tex + (size_t(b.rect->Y + y) * b.tex_w + b.rect->X + x) * 4;
}

TEST_F(Sprites, AtlasGlyphsCarryTheSpritePixels) {
    // The size has to be known before anything can be registered, so this runs once without an
    // atlas. The later call with the atlas and font asks for a rectangle for each drawn sprite,
    // and must come before Build to be packed.
    emoji_atlas_reserve(nullptr, nullptr, 13.0f);
    ASSERT_EQ(reg("A"), 0xE000u);
    ASSERT_EQ(reg("X"), 0u);
    ASSERT_EQ(reg("B"), 0xE002u);

    ImFontAtlas atlas;
    ImFont *font = atlas.AddFontDefault();
    emoji_atlas_reserve(&atlas, font, 13.0f);
    EXPECT_GE(g_emoji_sprites[0].atlas_rect, 0);
    // The failed sprite has nothing to place, so its rectangle stays at -1 and the blit is checked
    // on sprite 2.
    EXPECT_EQ(g_emoji_sprites[1].atlas_rect, -1);
    const Blitted b = build_and_blit(atlas, 2);
    ASSERT_TRUE(b.rect->IsPacked());
    EXPECT_EQ(b.rect->Width, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(std::memcmp(texel(b, x, y), &g_emoji_sprites[2].pixels[(y * 13 + x) * 4], 4),
                      0)
                << x << "," << y;

    const ImFontGlyph *g = font->FindGlyphNoFallback(ImWchar(0xE002));
    ASSERT_NE(g, nullptr);
    // One pixel more than the 13 of the picture, which keeps neighbours apart.
    EXPECT_FLOAT_EQ(g->AdvanceX, 14.0f);
    EXPECT_FLOAT_EQ(g->X1 - g->X0, 13.0f);
    // The plain FindGlyph would return the fallback glyph here, hiding that the failed sprite has
    // none.
    EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0xE001)), nullptr);
}

TEST_F(Sprites, BlitCopiesOnlyWhatTheRectangleHolds) {
    emoji_atlas_reserve(nullptr, nullptr, 12.0f);
    ASSERT_EQ(reg("A"), 0xE000u);
    ImFontAtlas atlas;
    ImFont *font = atlas.AddFontDefault();
    emoji_atlas_reserve(&atlas, font, 12.0f);
    // Built without the helper, so that the rectangle can be altered between packing and blit.
    atlas.Build();
    // The atlas packed a smaller rectangle than the sprite (one the packer
    // cut short): only the overlap is copied, the rest of the texture stays.
    ImFontAtlasCustomRect *r = atlas.GetCustomRectByIndex(g_emoji_sprites[0].atlas_rect);
    r->Width = 8;
    r->Height = 5;
    unsigned char *tex = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&tex, &w, &h);
    // A copy, because the blit writes into the very buffer tex points to.
    const std::vector<unsigned char> before(tex, tex + size_t(w) * h * 4);
    emoji_atlas_blit(&atlas);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const size_t at = (size_t(r->Y + y) * w + r->X + x) * 4;
            // The sprite is 12 x 12 and the rectangle 8 x 5: the pixel at 7,4 must come from the
            // sprite, the one at 8,4 must be as it was before.
            const bool inside = x < 8 && y < 5;
            const uint8_t *want =
                inside ? &g_emoji_sprites[0].pixels[(y * 12 + x) * 4] : &before[at];
            ASSERT_EQ(std::memcmp(tex + at, want, 4), 0) << x << "," << y;
        }

    // A rectangle that was not packed is skipped.
    const std::vector<unsigned char> now(tex, tex + size_t(w) * h * 4);
    const unsigned short x = r->X;
    // ImGui marks a rectangle that was not packed with X = 0xFFFF; used as a position it would
    // write far outside the texture.
    r->X = 0xFFFF;
    std::vector<uint8_t> &pixels = g_emoji_sprites[0].pixels;
    // New pixel values, since copying the old ones again would leave the texture the same and the
    // test could not tell.
    std::fill(pixels.begin(), pixels.end(), 0x11);
    emoji_atlas_blit(&atlas);
    r->X = x;
    EXPECT_EQ(std::memcmp(tex, now.data(), now.size()), 0);
}

// The fonts rebuild puts the sprites in at the rasterised size and clears
// the dirty flag.
TEST_F(Sprites, FontRebuildCarriesTheSprites) {
    UiHeadless ui(800, 600);
    apply_scale(ui.theme(), 2.0f, "/nonexistent.ttf", "", "", "");
    // The same rounding as in the atlas code: add a half and cut off.
    const int px = int(ui.theme().font_size * 2.0f + 0.5f);
    EXPECT_EQ(g_emoji_px, px);
    // Registering comes after the fonts are built, so the sprite is not in the atlas yet; the
    // dirty flag asks for the rebuild that puts it there.
    ASSERT_EQ(reg("A"), 0xE000u);
    ASSERT_TRUE(g_emoji_atlas_dirty);
    // At the same scale the rebuild adds the glyph from the stored pixels, and the count of 1
    // below shows that nothing was drawn again.
    apply_scale(ui.theme(), 2.0f, "/nonexistent.ttf", "", "", "");
    EXPECT_FALSE(g_emoji_atlas_dirty);
    EXPECT_EQ(g_calls["A"], 1);
    const ImFontGlyph *g = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(ImWchar(0xE000));
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->X1 - g->X0, float(px));
    apply_scale(ui.theme(), 1.0f, "/nonexistent.ttf", "", "", "");
    // Going back to scale 1 changes the pixel size, so the sprite is drawn a second time.
    EXPECT_EQ(g_calls["A"], 2);
    EXPECT_EQ(g_emoji_sprites[0].width, int(ui.theme().font_size + 0.5f));
}

// ---- FreeType on the real font ----------------------------------------------

class RealFont : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here keeps the test body from running, though TearDown still does.
        if (access(kNotoPath, R_OK) != 0)
            GTEST_SKIP() << kNotoPath << " is missing (Debian's fonts-noto-color-emoji, "
                         << "tools/prepara.sh installs it)";
        recomp_emoji_reset(nullptr);
        // A loaded sheet would be asked before the font, and the flag tests would then measure the
        // sheet's pictures.
        recomp_emoji_flags_reset();
    }
    void TearDown() override {
        emoji_set_renderer(nullptr);
        emoji_sprites_reset();
    }

    // Renders text at px; the picture's width, or -1 on failure.
    static int width_of(const std::string &text, int px, RecompEmojiBitmap *keep = nullptr) {
        RecompEmojiBitmap bm{0, 0, nullptr};
        if (!recomp_emoji_render(text.data(), text.size(), px, &bm)) return -1;
        EXPECT_EQ(bm.height, px) << hex(text);
        const int w = bm.width;
        // With keep the pixels pass to the caller, who must free them; otherwise they are freed
        // here.
        if (keep)
            *keep = bm;
        else
            recomp_emoji_free(&bm);
        return w;
    }
};

TEST_F(RealFont, BackendIsFreetype) {
    EXPECT_STREQ(recomp_emoji_backend_name(), "freetype");
    EXPECT_EQ(recomp_emoji_backend_available(), 1);
    ASSERT_NE(recomp_emoji_freetype_font(), nullptr);
    EXPECT_STREQ(recomp_emoji_freetype_font(), kNotoPath);
}

TEST_F(RealFont, GrinningFaceInColour) {
    RecompEmojiBitmap bm{0, 0, nullptr};
    ASSERT_GT(width_of("\U0001F600", 64, &bm), 0);
    // Nearly square at a height of 64, with some room for the margins of the glyph.
    EXPECT_GE(bm.width, 60);
    EXPECT_LE(bm.width, 72);
    // The face is yellow in the middle, the corners see-through.
    const uint8_t *mid = pixel(bm, bm.width / 2, bm.height / 4);
    // Yellow means red and green high and blue low, so swapped red and blue channels would fail
    // here.
    EXPECT_GT(mid[0], 200);
    EXPECT_GT(mid[1], 150);
    EXPECT_LT(mid[2], 120);
    EXPECT_EQ(mid[3], 255);
    EXPECT_LT(pixel(bm, 0, 0)[3], 40);
    recomp_emoji_free(&bm);
}

// Flags, keycaps, tones and joined sequences come out as the font's one
// ligature glyph, as wide as a single emoji, not one picture per part.
TEST_F(RealFont, SequencesBecomeOneGlyph) {
    // The width of one emoji is the measure for the rest: a sequence drawn part by part would be
    // about twice as wide or more, far beyond the 2 pixels allowed for rounding.
    const int one = width_of("\U0001F600", 32);
    ASSERT_GT(one, 0);
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"flag IT", "\U0001F1EE\U0001F1F9"},
        {"keycap", "1\uFE0F\u20E3"},
        {"keycap without VS16", "1\u20E3"},
        {"thumbs up, light tone", "\U0001F44D\U0001F3FB"},
        {"family", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"heart with VS16", "\u2764\uFE0F"},
        {"England", "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"},
    };
    for (const auto &c : cases) {
        const int w = width_of(c.text, 32);
        EXPECT_GT(w, 0) << c.what;
        EXPECT_LE(w, one + 2) << c.what;
    }
    // Two emoji without a joiner's ligature stay two pictures side by side.
    EXPECT_GE(width_of("\U0001F600\U0001F600", 32), 2 * one - 2);
}

TEST_F(RealFont, ItalianFlagColours) {
    RecompEmojiBitmap bm{0, 0, nullptr};
    ASSERT_GT(width_of("\U0001F1EE\U0001F1F9", 64, &bm), 0);
    // One fifth and four fifths of the width fall inside the outer thirds: for 80 pixels, columns
    // 16 and 64. Comparing channels with a margin of 40 allows for the shading of the picture.
    const uint8_t *left = pixel(bm, bm.width / 5, bm.height / 2);
    const uint8_t *right = pixel(bm, bm.width * 4 / 5, bm.height / 2);
    EXPECT_GT(left[1], left[0] + 40) << "green third";
    EXPECT_GT(right[0], right[1] + 40) << "red third";
    recomp_emoji_free(&bm);
}

TEST_F(RealFont, WhatTheFontLacksFails) {
    // Starts at 1 x 1 so that the zero below proves the failure cleared it.
    RecompEmojiBitmap bm{1, 1, nullptr};
    const std::string cjk = "\u4E00";
    EXPECT_EQ(recomp_emoji_render(cjk.data(), cjk.size(), 16, &bm), 0);
    EXPECT_EQ(bm.width, 0);
    EXPECT_EQ(bm.pixels, nullptr);
    // Wider than a line may be.
    const std::string grin = "\U0001F600";
    EXPECT_EQ(recomp_emoji_render(grin.data(), grin.size(), 2000, &bm), 0);
    EXPECT_EQ(bm.width, 0);
}

TEST_F(RealFont, AtlasBlitOfARealSprite) {
    // No fake renderer is set in this fixture, so the sprite comes from FreeType.
    emoji_sprites_reset();
    emoji_atlas_reserve(nullptr, nullptr, 26.0f);
    const std::string grin = "\U0001F600";
    ASSERT_EQ(emoji_register(grin.data(), grin.size()), 0xE000u);
    const EmojiSprite &sp = g_emoji_sprites[0];
    ASSERT_EQ(sp.height, 26);

    ImFontAtlas atlas;
    ImFont *font = atlas.AddFontDefault();
    emoji_atlas_reserve(&atlas, font, 26.0f);
    const Blitted b = build_and_blit(atlas, 0);
    ASSERT_TRUE(b.rect->IsPacked());
    int yellow = 0;
    for (int y = 0; y < sp.height; ++y)
        for (int x = 0; x < sp.width; ++x) {
            const unsigned char *t = texel(b, x, y);
            // The real glyph need not be square, so the row step is the sprite's width and not its
            // height.
            ASSERT_EQ(std::memcmp(t, &sp.pixels[(size_t(y) * sp.width + x) * 4], 4), 0);
            if (t[3] == 255 && t[0] > 200 && t[1] > 150 && t[2] < 120) ++yellow;
        }
    // The face must be there and not just match an empty sprite: at 26 x 26 more than 169 pixels
    // have to be solid yellow.
    EXPECT_GT(yellow, sp.width * sp.height / 4);
}

} // namespace
