// The flag sheet: country flags from one picture of 26 x 26 cells (row = the
// code's first letter, column = its second) instead of the emoji font, so
// every system draws the same flags.
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "recomp_emoji.h"
#include "runtime/amiga_file.h"

namespace {

constexpr int kLetters = 26;

struct Stato {
    // The whole sheet as RGBA8 (stb_image's allocation); null when none.
    uint8_t *sheet = nullptr;
    int sheet_w = 0, sheet_h = 0;
    int cell_w = 0, cell_h = 0;
    // 1 where the cell (row-major) holds any pixel with nonzero alpha.
    uint8_t present[kLetters * kLetters] = {};
};
Stato s;

// 'A'..'Z' (or 'a'..'z') in the low byte as 0..25; -1 for anything else.
int letter_index(int c) {
    int b = c & 0xFF;
    if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
    return b >= 'A' && b <= 'Z' ? b - 'A' : -1;
}

// A rounded channel value, kept in 0..255 against float error.
uint8_t to_byte(float v) {
    const int i = int(v + 0.5f);
    return uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

bool cell_has_pixels(int r, int c) {
    for (int y = r * s.cell_h; y < (r + 1) * s.cell_h; ++y) {
        const uint8_t *row = s.sheet + (size_t(y) * s.sheet_w + size_t(c) * s.cell_w) * 4;
        for (int x = 0; x < s.cell_w; ++x)
            if (row[x * 4 + 3] != 0) return true;
    }
    return false;
}

} // namespace

extern "C" {

int recomp_emoji_flags_load(const char *path) {
    if (!path || !*path) return 0;
    FILE *f = lp_fopen(path, "rb");
    if (!f) return 0;
    int w = 0, h = 0, canali = 0;
    stbi_uc *pixels = stbi_load_from_file(f, &w, &h, &canali, 4);
    std::fclose(f);
    if (!pixels) return 0;
    if (w < kLetters || h < kLetters || w % kLetters != 0 || h % kLetters != 0) {
        stbi_image_free(pixels);
        return 0;
    }
    if (s.sheet) stbi_image_free(s.sheet);
    s.sheet = pixels;
    s.sheet_w = w;
    s.sheet_h = h;
    s.cell_w = w / kLetters;
    s.cell_h = h / kLetters;
    std::memset(s.present, 0, sizeof s.present);
    for (int r = 0; r < kLetters; ++r)
        for (int c = 0; c < kLetters; ++c)
            s.present[r * kLetters + c] = cell_has_pixels(r, c) ? 1 : 0;
    return 1;
}

int recomp_emoji_flags_available(void) {
    return s.sheet ? 1 : 0;
}

int recomp_emoji_flags_has(int first, int second) {
    if (!s.sheet) return 0;
    const int r = letter_index(first), c = letter_index(second);
    if (r < 0 || c < 0) return 0;
    return s.present[r * kLetters + c];
}

int recomp_emoji_flags_code(const char *utf8, size_t len, char *out_first, char *out_second) {
    if (!utf8 || len != 8) return 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(utf8);
    for (int i = 0; i < 2; ++i) {
        const uint8_t *q = p + i * 4;
        if (q[0] != 0xF0 || q[1] != 0x9F || q[2] != 0x87 || q[3] < 0xA6 || q[3] > 0xBF) return 0;
    }
    // 0xA6 is the last byte of U+1F1E6, the indicator letter A.
    if (out_first) *out_first = char(p[3] - 101);
    if (out_second) *out_second = char(p[7] - 101);
    return 1;
}

int recomp_emoji_flags_render(int first, int second, int px, RecompEmojiBitmap *out) {
    if (!out) return 0;
    *out = RecompEmojiBitmap{0, 0, nullptr};
    if (!recomp_emoji_flags_has(first, second) || px <= 0) return 0;
    const int H = px;
    const int W = int(float(s.cell_w) * float(H) / float(s.cell_h) + 0.5f);
    if (W <= 0) return 0;
    uint8_t *dst = static_cast<uint8_t *>(std::malloc(size_t(W) * H * 4));
    if (!dst) return 0;

    const int cx = letter_index(second) * s.cell_w;
    const int cy = letter_index(first) * s.cell_h;
    const float sy = float(s.cell_h) / float(H);
    const float sx = float(s.cell_w) / float(W);
    for (int i = 0; i < H; ++i) {
        int y0 = int(std::floor(float(i) * sy)), y1 = int(std::floor(float(i + 1) * sy));
        if (y1 <= y0) y1 = y0 + 1;
        if (y1 > s.cell_h) y1 = s.cell_h;
        for (int j = 0; j < W; ++j) {
            int x0 = int(std::floor(float(j) * sx)), x1 = int(std::floor(float(j + 1) * sx));
            if (x1 <= x0) x1 = x0 + 1;
            if (x1 > s.cell_w) x1 = s.cell_w;
            // Colours weighted by alpha, so see-through edges do not darken.
            float sum_w = 0, sr = 0, sg = 0, sb = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t *p = s.sheet + (size_t(cy + y) * s.sheet_w + cx + x) * 4;
                    const float w = p[3] / 255.0f;
                    sum_w += w;
                    sr += p[0] * w;
                    sg += p[1] * w;
                    sb += p[2] * w;
                    ++n;
                }
            uint8_t *q = dst + (size_t(i) * W + j) * 4;
            if (n == 0 || sum_w <= 0) {
                std::memset(q, 0, 4);
                continue;
            }
            q[0] = to_byte(sr / sum_w);
            q[1] = to_byte(sg / sum_w);
            q[2] = to_byte(sb / sum_w);
            q[3] = to_byte(sum_w / float(n) * 255.0f);
        }
    }
    out->width = W;
    out->height = H;
    out->pixels = dst;
    return 1;
}

void recomp_emoji_flags_reset(void) {
    if (s.sheet) stbi_image_free(s.sheet);
    s = Stato{};
}

} // extern "C"
