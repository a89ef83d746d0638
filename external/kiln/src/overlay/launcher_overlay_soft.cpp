// The overlay menu drawn straight into a host's 32-bit frame, for hosts
// that present the game through their own pixel pipeline. Integer
// arithmetic on the block of pixels: filled rectangles, outlines and a
// built-in 5 x 7 font scaled by a unit that follows the frame height, so
// a native frame and an enlarged one show the same menu. No allocation:
// every text buffer is fixed.
#include <cstring>

#include "launcher_overlay_model.h"
#include "launcher_theme.h"

namespace {

// One glyph from its seven rows, top first, each five bits wide.
constexpr uint64_t G(unsigned r0, unsigned r1, unsigned r2, unsigned r3, unsigned r4, unsigned r5,
                     unsigned r6) {
    // The seven rows take 35 bits, so each one is widened to 64 bits before its shift. No row is
    // masked: a value above 0b11111 would spill into the row below it.
    return uint64_t(r0) | uint64_t(r1) << 5 | uint64_t(r2) << 10 | uint64_t(r3) << 15 |
           uint64_t(r4) << 20 | uint64_t(r5) << 25 | uint64_t(r6) << 30;
}

struct Glyph {
    // Only capitals are stored, because glyph_bits folds small letters before it searches the
    // table.
    char c;
    uint64_t bits;
};

// Kept apart from the table because it serves twice, as the entry for '?' and as the fallback of
// glyph_bits.
constexpr uint64_t kQuestion = G(0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100);

// The character set a menu needs: the blank, some punctuation, digits and
// capitals. Everything else falls back to the question mark.
constexpr Glyph kGlyphs[] = {
    {' ', G(0, 0, 0, 0, 0, 0, 0)},
    {'!', G(0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100)},
    {'#', G(0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010)},
    {'%', G(0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011)},
    {'\'', G(0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000)},
    {'(', G(0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010)},
    {')', G(0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000)},
    {'+', G(0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000)},
    {',', G(0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000)},
    {'-', G(0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000)},
    {'.', G(0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100)},
    {'/', G(0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000)},
    {'0', G(0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110)},
    {'1', G(0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110)},
    {'2', G(0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111)},
    {'3', G(0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110)},
    {'4', G(0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010)},
    {'5', G(0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110)},
    {'6', G(0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110)},
    {'7', G(0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000)},
    {'8', G(0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110)},
    {'9', G(0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100)},
    {':', G(0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000)},
    {'<', G(0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010)},
    {'=', G(0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000)},
    {'>', G(0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000)},
    {'?', kQuestion},
    {'A', G(0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001)},
    {'B', G(0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110)},
    {'C', G(0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110)},
    {'D', G(0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100)},
    {'E', G(0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111)},
    {'F', G(0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000)},
    {'G', G(0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111)},
    {'H', G(0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001)},
    {'I', G(0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110)},
    {'J', G(0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100)},
    {'K', G(0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001)},
    {'L', G(0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111)},
    {'M', G(0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001)},
    {'N', G(0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001)},
    {'O', G(0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110)},
    {'P', G(0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000)},
    {'Q', G(0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101)},
    {'R', G(0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001)},
    {'S', G(0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110)},
    {'T', G(0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100)},
    {'U', G(0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110)},
    {'V', G(0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100)},
    {'W', G(0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010)},
    {'X', G(0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001)},
    {'Y', G(0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100)},
    {'Z', G(0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111)},
    {'[', G(0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110)},
    {']', G(0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110)},
    {'_', G(0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111)},
};

// A frame and its clip, passed to every primitive.
struct Frame {
    uint32_t *pixels;
    int width, height;
    // May be larger than width * 4 when the host pads its rows, so rows are reached through row_of
    // and not by counting pixels.
    int stride; // bytes
};

// The step is taken on a byte pointer because the stride counts bytes. y must already lie inside
// the frame; rect clips before it calls this.
uint32_t *row_of(const Frame &f, int y) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<unsigned char *>(f.pixels) +
                                        static_cast<size_t>(y) * static_cast<size_t>(f.stride));
}

// 0xRRGGBB of a theme colour; each product truncated, its alpha unused.
uint32_t pack(const RurColor &c) {
    // A component is expected in 0..1: 1.0 gives 255 and 0.5 gives 127. Nothing is masked, so a
    // larger component would run into the neighbouring channel.
    return uint32_t(int(c.r * 255.0f)) << 16 | uint32_t(int(c.g * 255.0f)) << 8 |
           uint32_t(int(c.b * 255.0f));
}

// Mixes the colour c over the frame pixel d with weight a, which must lie in 0..255. Each channel
// is rounded down: 100 over 200 at a = 128 gives (100 * 128 + 200 * 127) / 255 = 149. The result
// is opaque whatever the top byte of d held.
uint32_t blend_pixel(uint32_t d, uint32_t c, int a) {
    uint32_t out = 0xFF000000u;
    // Shifts 0, 8 and 16 visit blue, green and red; the top byte is already set in out.
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t dc = (d >> shift) & 0xFF, cc = (c >> shift) & 0xFF;
        out |= ((cc * uint32_t(a) + dc * uint32_t(255 - a)) / 255) << shift;
    }
    return out;
}

// The one primitive that writes pixels; outlines and glyphs are built from it, so its clipping
// protects them all. Callers may pass positions outside the frame and sizes that are zero or
// negative.
void rect(const Frame &f, int x, int y, int w, int h, uint32_t colour, int alpha) {
    // The part left of the frame is taken off the width before x moves: x = -3 with w = 10 becomes
    // x = 0 with w = 7. This has to come before the right-hand clip, which relies on the corrected
    // x.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > f.width) w = f.width - x;
    if (y + h > f.height) h = f.height - y;
    // A rectangle wholly outside ends up here with nothing left: x = 330 and w = 10 in a frame 320
    // wide leave w = -10.
    if (w <= 0 || h <= 0) return;
    for (int yy = y; yy < y + h; ++yy) {
        uint32_t *row = row_of(f, yy);
        // Full cover needs no read of the old pixel. Both branches leave the top byte at 0xFF.
        if (alpha >= 255) {
            for (int xx = x; xx < x + w; ++xx)
                row[xx] = colour | 0xFF000000u;
        } else {
            for (int xx = x; xx < x + w; ++xx)
                row[xx] = blend_pixel(row[xx], colour, alpha);
        }
    }
}

// The four bars lie inside the given rectangle, so the border adds nothing to its size. The
// corners are painted twice, which does not show because the bars are opaque.
void outline(const Frame &f, int x, int y, int w, int h, int t, uint32_t colour) {
    rect(f, x, y, w, t, colour, 255);
    rect(f, x, y + h - t, w, t, colour, 255);
    rect(f, x, y, t, h, colour, 255);
    rect(f, x + w - t, y, t, h, colour, 255);
}

// Draws left to right from the top left corner x, y and stops before the first glyph that would
// cross right_clip, so a glyph is never cut in half at that edge. The frame's own edges are
// handled by rect.
void draw_text(const Frame &f, int x, int y, int unit, uint32_t colour, const char *text,
               int right_clip) {
    if (!text) return;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        // Bytes of 128 and above, such as those of a UTF-8 sequence, are skipped without moving x.
        // text_width skips the same bytes; if the two differed, right-aligned text would be
        // misplaced.
        if (*p >= 128) continue;
        // Only the five inked columns have to fit, not the gap after them: with unit 2 and x =
        // 100, a right_clip of 110 still admits the glyph.
        if (x + 5 * unit > right_clip) return;
        uint64_t bits = overlay_soft::glyph_bits(*p);
        // Column c of row r is bit 5r + (4 - c), so the left column of row 2 is bit 14. Each set
        // bit becomes a square of unit by unit pixels.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (bits >> (5 * r + (4 - c)) & 1)
                    rect(f, x + c * unit, y + r * unit, unit, unit, colour, 255);
        x += 6 * unit;
    }
}

// Writes value in decimal and always terminates it, so size must be at least 1. If the buffer is
// too short, the last digits are dropped.
void put_int(char *buffer, size_t size, int value) {
    // "%d" without stdio's locale and format machinery.
    char digits[16];
    int n = 0;
    // Widened before the sign is turned, since the negative of the smallest int does not fit an
    // int.
    long long v = value;
    bool negative = v < 0;
    if (negative) v = -v;
    // The digits come out lowest first and are copied back in reverse: -45 is stored as 5, 4 and
    // written as "-45". The test comes last so that zero still yields one digit.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    size_t at = 0;
    if (negative && at + 1 < size) buffer[at++] = '-';
    while (n > 0 && at + 1 < size)
        buffer[at++] = digits[--n];
    buffer[at] = 0;
}

// Chooses either a fixed text or, when text stays null, the plain number. The number is what
// remains for a choice without labels and for the kinds not named here.
void item_value(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item, char *buffer,
                size_t size) {
    const char *text = nullptr;
    int value = 0;
    if (item->kind == RECOMP_RUNTIME_UI_ACTION) {
        text = ">";
    } else if (!recomp_runtime_ui_current_value(menu, item, &value)) {
        text = "?";
    } else if (item->kind == RECOMP_RUNTIME_UI_TOGGLE) {
        text = value ? "On" : "Off";
    } else if (item->kind == RECOMP_RUNTIME_UI_CHOICE && item->choice_labels) {
        text = "?";
        // With a value table the label is that of the first entry equal to the value. Without one
        // the labels count up from item->min: min = 2 and value = 4 pick label 2. A value that
        // matches nothing keeps the "?".
        if (item->choice_values) {
            for (size_t i = 0; i < item->choice_count; ++i)
                if (item->choice_values[i] == value) {
                    text = item->choice_labels[i];
                    break;
                }
        } else {
            // Computed in 64 bits so that a far apart value and min cannot overflow before the
            // range check.
            long long pos = static_cast<long long>(value) - item->min;
            if (pos >= 0 && pos < static_cast<long long>(item->choice_count))
                text = item->choice_labels[pos];
        }
        // A null label must not reach the test below as null, or the row would show the raw number
        // instead of a blank.
        if (!text) text = "";
    }
    if (text) {
        // strncpy leaves a text that fills the buffer without a terminator, hence the explicit
        // zero after it.
        std::strncpy(buffer, text, size - 1);
        buffer[size - 1] = 0;
    } else {
        put_int(buffer, size, value);
    }
}

void render_toast_argb(const RecompRuntimeUi *menu, const Frame &f, const LauncherTheme &theme,
                       int u) {
    // The lines: the title, then the body up to its first empty line.
    char body[320];
    // Worked on as a copy because the split below overwrites each line feed with a terminator,
    // while the menu's text is needed again for the next frame.
    std::strncpy(body, menu->toast_body, sizeof body - 1);
    body[sizeof body - 1] = 0;
    const char *lines[8];
    int n = 0;
    if (menu->toast_title[0]) lines[n++] = menu->toast_title;
    char *piece = body;
    while (n < 8 && piece && *piece) {
        char *lf = std::strchr(piece, '\n');
        if (lf) *lf = 0;
        // "A\nB\n\nC" stops here after A and B; C is not shown.
        if (!*piece) break;
        lines[n++] = piece;
        piece = lf ? lf + 1 : nullptr;
    }
    // q is the padding on each side. A line is 9 units high: 7 for the glyph and 2 for the gap
    // below it.
    const int q = 4 * u, lh = 9 * u;
    int widest = 0;
    for (int k = 0; k < n; ++k) {
        int w = overlay_soft::text_width(lines[k], u);
        if (w > widest) widest = w;
    }
    int bw = widest + 8 * u;
    // Keeps at least one unit free on either side of the frame; lines too long for the narrowed
    // box are cut by the right clip passed to draw_text.
    if (bw > f.width - 2 * u) bw = f.width - 2 * u;
    // The last line needs no gap after it, hence the 2 units taken off. Two lines at u = 1 give 18
    // + 8 - 2 = 24: padding 4, glyph 7, gap 2, glyph 7, padding 4.
    const int bh = n * lh + 8 * u - 2 * u;
    const int bx = (f.width - bw) / 2, by = 4 * u;
    const uint32_t panel = pack(theme.panel), accent = pack(theme.accent_alt),
                   text = pack(theme.text);
    rect(f, bx, by, bw, bh, panel, int(menu->opacity * 230.0f));
    outline(f, bx, by, bw, bh, u < 2 ? 1 : u / 2, accent);
    for (int k = 0; k < n; ++k) {
        bool title = k == 0 && menu->toast_title[0];
        draw_text(f, bx + q, by + q + k * lh, u, title ? accent : text, lines[k], bx + bw - q);
    }
}

} // namespace

namespace overlay_soft {

uint64_t glyph_bits(unsigned char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    // A linear search over the small table. A character without an entry, control characters
    // included, gets the question mark.
    for (const Glyph &g : kGlyphs)
        if (static_cast<unsigned char>(g.c) == c) return g.bits;
    return kQuestion;
}

// Each drawn character counts 6 units, including the gap after the last one: "ABC" at unit 2 is 36
// wide. A null text is 0 wide.
int text_width(const char *text, int unit) {
    if (!text) return 0;
    int w = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        if (*p < 128) w += 6 * unit;
    return w;
}

} // namespace overlay_soft

extern "C" void recomp_runtime_ui_render_argb8888(RecompRuntimeUi *menu, uint32_t *pixels,
                                                  int width, int height, int stride) {
    if (!menu || !pixels || width < 1 || height < 1) return;
    // A row must hold all its pixels. The product is formed in 64 bits so that a huge width cannot
    // wrap round and pass; a negative stride is refused here too.
    if (static_cast<long long>(stride) < static_cast<long long>(width) * 4) return;
    const Frame f{pixels, width, height, stride};
    const LauncherTheme theme = launcher_theme_by_name(menu->desc.theme_id);
    // Whole steps only, and never below 1: heights 224, 448 and 720 give units 1, 2 and 3.
    const int u = height / 224 < 1 ? 1 : height / 224;
    // A closed menu leaves the frame as it is apart from a toast. The status timer does not run
    // down on this path.
    if (!menu->open) {
        if (recomp_runtime_ui_toast_visible(menu)) render_toast_argb(menu, f, theme, u);
        return;
    }
    using overlay_soft::text_width;
    const uint32_t panel = pack(theme.panel), bar = pack(theme.control_hover),
                   rules = pack(theme.border), accent = pack(theme.accent_alt),
                   text = pack(theme.text), muted = pack(theme.text_dim);

    const int m = 6 * u;
    // The panel is 244 units wide, or less when the frame cannot leave 6 units on each side. At
    // 320 x 224 the unit is 1, pw is 244, px is 38 and the text's right edge is 274.
    const int pw = width - 12 * u < 244 * u ? width - 12 * u : 244 * u;
    const int ph = height - 12 * u;
    const int px = (width - pw) / 2, py = m, p = 8 * u;
    const int right = px + pw - p;

    // A dim of 0.5882353 gives alpha 130 and other values scale in proportion.
    int dim_alpha = int(130.0f * menu->dim / 0.5882353f);
    if (dim_alpha > 255) dim_alpha = 255;
    rect(f, 0, 0, width, height, 0, dim_alpha);
    rect(f, px, py, pw, ph, panel, int(menu->opacity * 238.0f));
    outline(f, px, py, pw, ph, u, accent);

    const char *title = menu->desc.title ? menu->desc.title : "Settings";
    draw_text(f, px + p, py + p, u, accent, title, right);
    // The subtitle shares the title's line if both fit with 4 units between them; otherwise it
    // drops 10 units, and the rule and the rows move down with it. At u = 1 and pw = 244 there are
    // 228 units: a title of 120 and a subtitle of 108 need 232, so they wrap.
    int wrap = 0;
    const char *subtitle = menu->desc.subtitle;
    if (subtitle && subtitle[0]) {
        int sw = text_width(subtitle, u);
        if (text_width(title, u) + sw + 4 * u > pw - 2 * p) wrap = 10 * u;
        int sx = right - sw;
        // A subtitle wider than the panel starts at the left edge and loses its end, not its
        // beginning.
        if (sx < px + p) sx = px + p;
        draw_text(f, sx, py + p + wrap, u, muted, subtitle, right);
    }
    rect(f, px + p, py + 24 * u + wrap, pw - 2 * p, u, rules, 255);

    const int top = py + 32 * u + wrap;
    const int bottom = py + ph - 28 * u;
    const int rh = 15 * u;
    int visible = (bottom - top) / rh;
    // A very low frame still shows one row, the selected one.
    if (visible < 1) visible = 1;
    const bool inside = menu->in_section != 0;
    // The same loop draws two levels: the list of sections, or the items of the section that has
    // been entered.
    const size_t count = inside ? recomp_runtime_ui_section_item_count(menu, menu->section_index)
                                : menu->section_count;
    const size_t selection = inside ? menu->item_index : menu->section_index;
    const size_t v = static_cast<size_t>(visible);
    // No scroll position is stored; it follows from the selection, which sits on the last visible
    // row once the list scrolls. With 10 rows and selection 12 the first row is 3, so rows 3 to 12
    // show.
    const size_t first = selection >= v ? selection - v + 1 : 0;
    for (size_t i = 0; i < v && first + i < count; ++i) {
        const size_t row = first + i;
        const int y = top + static_cast<int>(i) * rh;
        const bool selected = row == selection;
        // The bar starts 3 units above the glyphs and is one row high, so it meets the
        // neighbouring rows without covering their text.
        if (selected) rect(f, px + p / 2, y - 3 * u, pw - p, rh, bar, 255);
        if (!inside) {
            draw_text(f, px + p, y, u, selected ? text : muted, menu->sections[row],
                      right - 12 * u);
            // The arrow is exactly 5 units wide and so just passes the clip at right. The section
            // name stops 12 units short to leave it room.
            draw_text(f, right - 5 * u, y, u, selected ? accent : muted, ">", right);
            continue;
        }
        const RecompRuntimeUiItem *item =
            recomp_runtime_ui_section_item(menu, menu->section_index, row);
        if (!item) continue;
        const bool enabled = recomp_runtime_ui_item_enabled(menu, item) != 0;
        // A disabled item stays muted even under the cursor; only the bar then shows that it is
        // selected.
        const uint32_t label_colour = !enabled ? muted : selected ? text : muted;
        char value[96];
        item_value(menu, item, value, sizeof value);
        // The value is placed first because its left edge limits the label: a long label is cut 8
        // units before the value.
        const int vx = right - text_width(value, u);
        draw_text(f, vx, y, u, selected && enabled ? accent : label_colour, value, right);
        draw_text(f, px + p, y, u, label_colour, item->label, vx - 8 * u);
    }

    rect(f, px + p, bottom - 4 * u, pw - 2 * p, u, rules, 255);
    const char *hint = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
    // The key hint gives way to the current item's help, but only inside a section and when that
    // help is not empty.
    if (inside) {
        const RecompRuntimeUiItem *current = overlay_current_item(menu);
        if (current && current->help && current->help[0]) hint = current->help;
    }
    draw_text(f, px + p, bottom + 3 * u, u, muted, hint, right);

    // Drawn before the tick, so the frame that uses up the timer still shows the status.
    if (menu->status_timer != 0) {
        draw_text(f, right - text_width(menu->status, u), py + ph - 12 * u, u, accent, menu->status,
                  right);
        overlay_status_tick(menu);
    }
    // Drawn last so that the toast lies over the panel.
    if (recomp_runtime_ui_toast_visible(menu)) render_toast_argb(menu, f, theme, u);
}
