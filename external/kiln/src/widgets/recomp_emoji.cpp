// Emoji sequences in UTF-8 text and their colour pictures.
//
// The scan follows the Unicode emoji sequences closely enough for chat and
// names: flags (regional indicator pairs), keycaps, skin-tone modifiers, tag
// sequences (subdivision flags) and zero-width-joiner chains.
//
// The pictures come from FreeType and the colour glyphs of Noto Color Emoji
// (Debian's fonts-noto-color-emoji). FreeType does no text shaping, so the
// font's own ligature lookups (GSUB type 4, also behind type 7 extensions)
// are applied here to turn a sequence into its one glyph; that is all the
// shaping emoji need. The strike is drawn at its own size and box-filtered
// down to the requested height.
#include "recomp_emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <dirent.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---- Code point classes -----------------------------------------------------

bool in(uint32_t c, uint32_t lo, uint32_t hi) {
    return c >= lo && c <= hi;
}

bool is_regional(uint32_t c) {
    return in(c, 0x1F1E6, 0x1F1FF);
}

bool is_keycap_base(uint32_t c) {
    return c == '#' || c == '*' || in(c, '0', '9');
}

bool is_modifier(uint32_t c) {
    return in(c, 0x1F3FB, 0x1F3FF);
}

bool is_tag(uint32_t c) {
    return in(c, 0xE0020, 0xE007E);
}

bool is_tag_end(uint32_t c) {
    return c == 0xE007F;
}

struct Range {
    uint32_t lo, hi;
};

// Emoji presentation by default: Emoji_Presentation in the BMP and the
// enclosed supplements, the pictographic blocks whole.
const Range kEmojiDefault[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F},
    {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F5FF},
    {0x1F600, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF},
    {0x1FA70, 0x1FAFF},
};

// Emoji shown as text unless U+FE0F follows (neighbours folded into ranges).
const Range kEmojiTextDefault[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},
    {0x2122, 0x2122},   {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},
    {0x2328, 0x2328},   {0x23CF, 0x23CF},   {0x23ED, 0x23EF},   {0x23F1, 0x23F2},
    {0x23F8, 0x23FA},   {0x24C2, 0x24C2},   {0x25AA, 0x25AB},   {0x25B6, 0x25B6},
    {0x25C0, 0x25C0},   {0x25FB, 0x25FC},   {0x2600, 0x2604},   {0x260E, 0x260E},
    {0x2611, 0x2611},   {0x2618, 0x2618},   {0x261D, 0x261D},   {0x2620, 0x2620},
    {0x2622, 0x2623},   {0x2626, 0x2626},   {0x262A, 0x262A},   {0x262E, 0x262F},
    {0x2638, 0x263A},   {0x2640, 0x2640},   {0x2642, 0x2642},   {0x265F, 0x2660},
    {0x2663, 0x2663},   {0x2665, 0x2666},   {0x2668, 0x2668},   {0x267B, 0x267B},
    {0x267E, 0x267E},   {0x2692, 0x2697},   {0x2699, 0x2699},   {0x269B, 0x269C},
    {0x26A0, 0x26A7},   {0x26B0, 0x26B1},   {0x26C8, 0x26CF},   {0x26D1, 0x26D1},
    {0x26D3, 0x26D3},   {0x26E9, 0x26F1},   {0x26F4, 0x26F4},   {0x26F7, 0x26F9},
    {0x2702, 0x2704},   {0x2708, 0x2709},   {0x270C, 0x270D},   {0x270F, 0x270F},
    {0x2712, 0x2712},   {0x2714, 0x2714},   {0x2716, 0x2716},   {0x271D, 0x271D},
    {0x2721, 0x2721},   {0x2733, 0x2734},   {0x2744, 0x2744},   {0x2747, 0x2747},
    {0x2763, 0x2764},   {0x27A1, 0x27A1},   {0x2934, 0x2935},   {0x2B05, 0x2B07},
    {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F}, {0x1F202, 0x1F202}, {0x1F237, 0x1F237},
};

template <size_t N>
bool in_table(const Range (&table)[N], uint32_t c) {
    for (const Range &r : table)
        if (in(c, r.lo, r.hi)) return true;
    return false;
}

bool is_emoji_default(uint32_t c) {
    return in_table(kEmojiDefault, c);
}

bool is_emoji_text_default(uint32_t c) {
    return in_table(kEmojiTextDefault, c);
}

constexpr uint32_t kVs16 = 0xFE0F;
constexpr uint32_t kZwj = 0x200D;
constexpr uint32_t kKeycap = 0x20E3;

// ---- Scanning ---------------------------------------------------------------

bool continuation(uint8_t b) {
    return b >= 0x80 && b <= 0xBF;
}

// One code point: the bytes used (0 only for an empty input). Anything
// malformed is U+FFFD of one byte; overlong forms and surrogates pass.
size_t utf8_decode(const uint8_t *p, size_t n, uint32_t *cp) {
    if (n == 0) {
        *cp = 0;
        return 0;
    }
    const uint8_t b0 = p[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    if (b0 >= 0xC0 && b0 <= 0xDF && n > 1 && continuation(p[1])) {
        *cp = (uint32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && n > 2 && continuation(p[1]) && continuation(p[2])) {
        *cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF7 && n > 3 && continuation(p[1]) && continuation(p[2]) &&
        continuation(p[3])) {
        *cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) |
              (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    *cp = 0xFFFD;
    return 1;
}

// The code point at byte at of p[0..n): its length, 0 when there is none.
size_t peek(const uint8_t *p, size_t n, size_t at, uint32_t *cp) {
    if (at >= n) return 0;
    return utf8_decode(p + at, n - at, cp);
}

// The byte length of one emoji element at p, or 0.
size_t scan_element(const uint8_t *p, size_t n) {
    uint32_t c = 0, next = 0;
    size_t used = utf8_decode(p, n, &c);
    if (used == 0) return 0;
    size_t k = 0;

    if (is_regional(c)) {
        k = peek(p, n, used, &next);
        if (k && is_regional(next)) used += k;
        return used;
    }
    if (is_keycap_base(c)) {
        k = peek(p, n, used, &next);
        if (k && next == kVs16) {
            used += k;
            k = peek(p, n, used, &next);
        }
        return k && next == kKeycap ? used + k : 0;
    }
    if (!is_emoji_default(c) && !is_modifier(c)) {
        if (!is_emoji_text_default(c)) return 0;
        k = peek(p, n, used, &next);
        if (!k || next != kVs16) return 0;
        used += k;
        k = peek(p, n, used, &next);
        if (k && is_modifier(next)) used += k;
        return used;
    }
    k = peek(p, n, used, &next);
    if (k && next == kVs16) {
        used += k;
        k = peek(p, n, used, &next);
    }
    if (k && is_modifier(next) && !is_modifier(c)) {
        used += k;
        k = peek(p, n, used, &next);
    }
    if (k && is_tag(next)) {
        size_t run = used;
        while (k && is_tag(next)) {
            run += k;
            k = peek(p, n, run, &next);
        }
        if (k && is_tag_end(next)) used = run + k;
    }
    return used;
}

// ---- FreeType back-end ------------------------------------------------------

// Where Debian puts Noto Color Emoji; other layouts are searched for the
// same file name under /usr/share/fonts.
const char *const kFontPaths[] = {
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/google-noto-color-emoji/NotoColorEmoji.ttf",
};
const char *const kFontName = "NotoColorEmoji.ttf";
const char *const kFontRoot = "/usr/share/fonts";

// Pictures wider or taller than this are refused, as a line of text would
// be.
constexpr int kMaxSide = 1024;
// Longer sequences than this (in code points) are not drawn.
constexpr int kMaxGlyphs = 64;

struct Stato {
    // The probe has run, and whether the back-end then worked.
    bool probed = false;
    bool backend = false;
    // FreeType's opening was tried, and whether it found a colour font.
    bool init_tried = false;
    bool init_ok = false;
    // The font to open instead of the system's (empty: search).
    std::string font_override;
    std::string font_path;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The font's GSUB table (malloc'd), for its ligatures.
    uint8_t *gsub = nullptr;
    size_t gsub_len = 0;
};
Stato s;

bool file_exists(const char *path) {
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// A small depth-bounded search for the font file name.
bool find_font(const std::string &dir, int depth, std::string &out) {
    if (depth < 0) return false;
    DIR *d = opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = dir + "/" + e->d_name;
        if (std::strcmp(e->d_name, kFontName) == 0 && file_exists(path.c_str())) {
            out = path;
            found = true;
            break;
        }
        if (e->d_type == DT_DIR && find_font(path, depth - 1, out)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string locate_font() {
    if (!s.font_override.empty()) return s.font_override;
    for (const char *p : kFontPaths)
        if (file_exists(p)) return p;
    std::string found;
    if (find_font(kFontRoot, 4, found)) return found;
    return {};
}

void close_freetype() {
    std::free(s.gsub);
    s.gsub = nullptr;
    s.gsub_len = 0;
    if (s.face) FT_Done_Face(s.face);
    s.face = nullptr;
    if (s.library) FT_Done_FreeType(s.library);
    s.library = nullptr;
}

// Opens FreeType and the colour font once per process (until a reset);
// later calls give the stored outcome.
bool init() {
    if (s.init_tried) return s.init_ok;
    s.init_tried = true;
    try {
        s.font_path = locate_font();
    } catch (...) {
        s.font_path.clear();
    }
    if (s.font_path.empty()) return false;
    if (FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        return false;
    }
    if (FT_New_Face(s.library, s.font_path.c_str(), 0, &s.face) != 0) {
        s.face = nullptr;
        close_freetype();
        return false;
    }
    FT_Select_Charmap(s.face, FT_ENCODING_UNICODE);
    bool sized = false;
    if (s.face->num_fixed_sizes > 0) {
        // The largest strike: the picture is only ever scaled down.
        int best = 0;
        for (int i = 1; i < s.face->num_fixed_sizes; ++i)
            if (s.face->available_sizes[i].height > s.face->available_sizes[best].height) best = i;
        sized = FT_Select_Size(s.face, best) == 0;
    } else if (FT_IS_SCALABLE(s.face)) {
        sized = FT_Set_Pixel_Sizes(s.face, 0, 128) == 0;
    }
    if (!sized || !FT_HAS_COLOR(s.face)) {
        close_freetype();
        return false;
    }
    FT_ULong len = 0;
    if (FT_Load_Sfnt_Table(s.face, TTAG_GSUB, 0, nullptr, &len) == 0 && len > 0) {
        s.gsub = static_cast<uint8_t *>(std::malloc(len));
        if (s.gsub && FT_Load_Sfnt_Table(s.face, TTAG_GSUB, 0, s.gsub, &len) == 0) {
            s.gsub_len = len;
        } else {
            std::free(s.gsub);
            s.gsub = nullptr;
        }
    }
    s.init_ok = true;
    return true;
}

// ---- Ligatures from GSUB ----------------------------------------------------

// Bounded big-endian reads of the table; out-of-range reads give 0, which
// the walk below treats as an empty list.
uint16_t u16(size_t at) {
    if (!s.gsub || at + 2 > s.gsub_len) return 0;
    return uint16_t((s.gsub[at] << 8) | s.gsub[at + 1]);
}

uint32_t u32(size_t at) {
    return (uint32_t(u16(at)) << 16) | u16(at + 2);
}

// The coverage index of glyph g, -1 when the table does not cover it.
int coverage_index(size_t cov, uint16_t g) {
    const uint16_t format = u16(cov);
    const uint16_t count = u16(cov + 2);
    if (format == 1) {
        int lo = 0, hi = int(count) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const uint16_t v = u16(cov + 4 + size_t(mid) * 2);
            if (v == g) return mid;
            if (v < g)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
    } else if (format == 2) {
        for (uint16_t i = 0; i < count; ++i) {
            const size_t r = cov + 4 + size_t(i) * 6;
            const uint16_t start = u16(r), end = u16(r + 2);
            if (g >= start && g <= end) return u16(r + 4) + (g - start);
        }
    }
    return -1;
}

// One ligature subtable (format 1) at position i of the glyphs: true when a
// ligature replaced its components.
bool ligate_at(size_t sub, uint16_t *glyphs, int &count, int i) {
    if (u16(sub) != 1) return false;
    const int ci = coverage_index(sub + u16(sub + 2), glyphs[i]);
    if (ci < 0 || ci >= u16(sub + 4)) return false;
    const size_t set = sub + u16(sub + 6 + size_t(ci) * 2);
    const uint16_t n_lig = u16(set);
    for (uint16_t l = 0; l < n_lig; ++l) {
        const size_t lig = set + u16(set + 2 + size_t(l) * 2);
        const uint16_t parts = u16(lig + 2);
        if (parts == 0 || i + parts > count) continue;
        bool match = true;
        for (uint16_t k = 1; k < parts && match; ++k)
            match = glyphs[i + k] == u16(lig + 4 + size_t(k - 1) * 2);
        if (!match) continue;
        glyphs[i] = u16(lig);
        std::memmove(glyphs + i + 1, glyphs + i + parts, sizeof(uint16_t) * (count - i - parts));
        count -= parts - 1;
        return true;
    }
    return false;
}

// Every ligature lookup of the font, in lookup order, over the glyphs. The
// script and feature lists are not consulted: an emoji font's ligatures
// are all wanted.
void apply_ligatures(uint16_t *glyphs, int &count) {
    if (!s.gsub || s.gsub_len < 10) return;
    const size_t list = u16(8);
    const uint16_t n_lookups = u16(list);
    for (uint16_t l = 0; l < n_lookups; ++l) {
        const size_t lookup = list + u16(list + 2 + size_t(l) * 2);
        const uint16_t type = u16(lookup);
        const uint16_t n_sub = u16(lookup + 4);
        if (type != 4 && type != 7) continue;
        for (int i = 0; i < count; ++i) {
            for (uint16_t t = 0; t < n_sub; ++t) {
                size_t sub = lookup + u16(lookup + 6 + size_t(t) * 2);
                if (type == 7) {
                    if (u16(sub) != 1 || u16(sub + 2) != 4) continue;
                    sub += u32(sub + 4);
                }
                if (ligate_at(sub, glyphs, count, i)) break;
            }
        }
    }
}

// ---- Drawing ----------------------------------------------------------------

// A premultiplied BGRA strip at the strike's size (malloc'd).
struct Strip {
    int w = 0, h = 0;
    uint8_t *px = nullptr;
};

// The glyphs of the code points, ligatures applied. with_vs keeps U+FE0F in
// the input to the ligatures (some fonts list it in their sequences, others
// not). Returns the glyph count, -1 for an unmapped code point.
int glyphs_of(const uint32_t *cps, int n, bool with_vs, uint16_t *glyphs) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (cps[i] == kVs16 && !with_vs) continue;
        const FT_UInt g = FT_Get_Char_Index(s.face, cps[i]);
        if (g == 0) {
            if (cps[i] == kVs16) continue;
            return -1;
        }
        glyphs[count++] = uint16_t(g);
    }
    apply_ligatures(glyphs, count);
    return count;
}

// Draws the glyphs side by side; joiners and selectors left over draw
// nothing. False when a visible glyph has no picture.
bool draw_strip(const uint16_t *glyphs, int count, Strip &out) {
    const FT_UInt invisible[] = {FT_Get_Char_Index(s.face, kVs16), FT_Get_Char_Index(s.face, kZwj)};
    struct Piece {
        FT_UInt glyph;
        int x;
    } pieces[kMaxGlyphs];
    int n = 0, pen = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        if ((invisible[0] && glyphs[i] == invisible[0]) ||
            (invisible[1] && glyphs[i] == invisible[1]))
            continue;
        if (FT_Load_Glyph(s.face, glyphs[i], FT_LOAD_COLOR | FT_LOAD_RENDER) != 0) return false;
        const FT_Bitmap &bm = s.face->glyph->bitmap;
        if (bm.width == 0 || bm.rows == 0) return false;
        const int advance = int(s.face->glyph->advance.x >> 6);
        pieces[n++] = {glyphs[i], pen};
        pen += advance > int(bm.width) ? advance : int(bm.width);
        if (int(bm.rows) > height) height = int(bm.rows);
    }
    if (n == 0 || pen <= 0 || height <= 0) return false;
    out.w = pen;
    out.h = height;
    out.px = static_cast<uint8_t *>(std::calloc(size_t(pen) * height, 4));
    if (!out.px) return false;
    for (int i = 0; i < n; ++i) {
        if (FT_Load_Glyph(s.face, pieces[i].glyph, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0)
            return false;
        const FT_Bitmap &bm = s.face->glyph->bitmap;
        const int rows = int(bm.rows) < height ? int(bm.rows) : height;
        for (int y = 0; y < rows; ++y) {
            const uint8_t *src = bm.buffer + ptrdiff_t(y) * bm.pitch;
            uint8_t *dst = out.px + (size_t(y) * pen + pieces[i].x) * 4;
            for (unsigned x = 0; x < bm.width && pieces[i].x + int(x) < pen; ++x) {
                if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
                    std::memcpy(dst + x * 4, src + x * 4, 4);
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // A monochrome glyph: white coverage, premultiplied.
                    std::memset(dst + x * 4, src[x], 4);
                } else {
                    return false;
                }
            }
        }
    }
    return true;
}

// The strip scaled to px high with a box filter over premultiplied pixels
// (so edges do not darken), stored as straight RGBA.
bool scale_strip(const Strip &st, int px, RecompEmojiBitmap *out) {
    const int H = px;
    const int W = int(float(st.w) * float(H) / float(st.h) + 0.5f);
    if (W < 1 || W > kMaxSide || H < 1 || H > kMaxSide) return false;
    uint8_t *dst = static_cast<uint8_t *>(std::malloc(size_t(W) * H * 4));
    if (!dst) return false;
    const float sy = float(st.h) / float(H), sx = float(st.w) / float(W);
    for (int i = 0; i < H; ++i) {
        int y0 = int(std::floor(i * sy)), y1 = int(std::floor((i + 1) * sy));
        if (y1 <= y0) y1 = y0 + 1;
        if (y1 > st.h) y1 = st.h;
        for (int j = 0; j < W; ++j) {
            int x0 = int(std::floor(j * sx)), x1 = int(std::floor((j + 1) * sx));
            if (x1 <= x0) x1 = x0 + 1;
            if (x1 > st.w) x1 = st.w;
            uint64_t sum[4] = {0, 0, 0, 0};
            uint64_t cnt = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t *p = st.px + (size_t(y) * st.w + x) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                    ++cnt;
                }
            uint8_t *q = dst + (size_t(i) * W + j) * 4;
            if (cnt == 0 || sum[3] == 0) {
                std::memset(q, 0, 4);
                continue;
            }
            // sum[0..2] are B, G, R premultiplied; straight = sum x 255 / sum_a.
            for (int c = 0; c < 3; ++c) {
                const uint64_t v = (sum[c] * 255 + sum[3] / 2) / sum[3];
                q[2 - c] = uint8_t(v > 255 ? 255 : v);
            }
            q[3] = uint8_t((sum[3] + cnt / 2) / cnt);
        }
    }
    out->width = W;
    out->height = H;
    out->pixels = dst;
    return true;
}

bool probe() {
    if (s.probed) return s.backend;
    s.probed = true;
    RecompEmojiBitmap bm{0, 0, nullptr};
    const char grin[] = "\xF0\x9F\x98\x80";
    s.backend = recomp_emoji_render_freetype(grin, 4, 16, &bm) != 0;
    recomp_emoji_free(&bm);
    return s.backend;
}

} // namespace

extern "C" {

int recomp_emoji_scan(const char *text, size_t len, size_t start, size_t *out_offset,
                      size_t *out_length) {
    if (!text || !out_offset || !out_length) return 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(text);
    size_t pos = start;
    while (pos < len) {
        const size_t hit = scan_element(p + pos, len - pos);
        if (hit) {
            size_t end = pos + hit;
            uint32_t next = 0;
            for (;;) {
                const size_t k = peek(p, len, end, &next);
                if (!k || next != kZwj) break;
                const size_t more = end + k < len ? scan_element(p + end + k, len - end - k) : 0;
                if (!more) break;
                end += k + more;
            }
            *out_offset = pos;
            *out_length = end - pos;
            return 1;
        }
        uint32_t cp = 0;
        const size_t k = utf8_decode(p + pos, len - pos, &cp);
        pos += k ? k : 1;
    }
    return 0;
}

int recomp_emoji_render(const char *utf8, size_t len, int px, RecompEmojiBitmap *out) {
    if (!utf8 || !out || len == 0 || px <= 0) return 0;
    *out = RecompEmojiBitmap{0, 0, nullptr};
    char first = 0, second = 0;
    if (recomp_emoji_flags_code(utf8, len, &first, &second) &&
        recomp_emoji_flags_has(first, second))
        return recomp_emoji_flags_render(first, second, px, out);
    if (!probe()) return 0;
    return recomp_emoji_render_freetype(utf8, len, px, out);
}

void recomp_emoji_free(RecompEmojiBitmap *bitmap) {
    if (!bitmap) return;
    std::free(bitmap->pixels);
    bitmap->pixels = nullptr;
    bitmap->width = 0;
    bitmap->height = 0;
}

const char *recomp_emoji_backend_name(void) {
    return probe() ? "freetype" : "none";
}

int recomp_emoji_backend_available(void) {
    return probe() ? 1 : 0;
}

int recomp_emoji_render_freetype(const char *utf8, size_t len, int px, RecompEmojiBitmap *out) {
    if (!utf8 || !out || len == 0 || px < 1) return 0;
    *out = RecompEmojiBitmap{0, 0, nullptr};
    if (!init()) return 0;

    uint32_t cps[kMaxGlyphs];
    int n = 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(utf8);
    for (size_t at = 0; at < len;) {
        if (n == kMaxGlyphs) return 0;
        at += utf8_decode(p + at, len - at, &cps[n++]);
    }

    // Fewest glyphs wins: the font's sequences may list U+FE0F or leave it out.
    uint16_t with[kMaxGlyphs], without[kMaxGlyphs];
    const int n_with = glyphs_of(cps, n, true, with);
    const int n_without = glyphs_of(cps, n, false, without);
    const uint16_t *glyphs = with;
    int count = n_with;
    if (n_without > 0 && (n_with <= 0 || n_without < n_with)) {
        glyphs = without;
        count = n_without;
    }
    if (count <= 0) return 0;

    Strip st;
    bool ok = draw_strip(glyphs, count, st) && scale_strip(st, px, out);
    std::free(st.px);
    if (!ok) *out = RecompEmojiBitmap{0, 0, nullptr};
    return ok ? 1 : 0;
}

const char *recomp_emoji_freetype_name(void) {
    return init() ? "freetype" : "none";
}

const char *recomp_emoji_freetype_font(void) {
    return init() ? s.font_path.c_str() : nullptr;
}

void recomp_emoji_reset(const char *font_path) {
    close_freetype();
    s.probed = false;
    s.backend = false;
    s.init_tried = false;
    s.init_ok = false;
    s.font_override = font_path ? font_path : "";
    s.font_path.clear();
}

} // extern "C"
