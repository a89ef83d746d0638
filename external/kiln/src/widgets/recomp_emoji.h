// Colour emoji and the flag sheet: finding emoji sequences in UTF-8 text
// and turning one sequence into an RGBA picture. C interface, so a host
// program may call it too. UI thread only; the state is process-wide.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The picture of one render, filled by the callee and owned by the caller
// until recomp_emoji_free. Rows top-down, tightly packed (width x 4 bytes),
// each pixel R, G, B, A with straight (not premultiplied) alpha; pixels come
// from the C allocator. Width 0, height 0 and null pixels: nothing drawn.
typedef struct RecompEmojiBitmap {
    int32_t width;
    int32_t height;
    uint8_t *pixels;
} RecompEmojiBitmap;

// The first emoji sequence that begins at or after byte start of the len
// bytes of text: 1 with its absolute byte offset and its length in bytes;
// 0 when there is none or a pointer is null.
int recomp_emoji_scan(const char *text, size_t len, size_t start, size_t *out_offset,
                      size_t *out_length);

// One emoji sequence drawn px pixels high. Country flags come from the flag
// sheet when it has them, everything else from the colour-emoji back-end.
// 1 on success. Null text or output, len 0 or px <= 0: 0 and the output is
// left as it was; any other failure: 0 and an empty output.
int recomp_emoji_render(const char *utf8, size_t len, int px, RecompEmojiBitmap *out);

// Frees the pixels (a null record or null pixels are fine) and empties the
// record.
void recomp_emoji_free(RecompEmojiBitmap *bitmap);

// "freetype" when the colour-emoji back-end works, else "none". The first
// call (or the first non-flag render) probes it once for the process.
const char *recomp_emoji_backend_name(void);
int recomp_emoji_backend_available(void);

// The FreeType back-end: the colour glyphs (FT_LOAD_COLOR: CBDT bitmaps or
// COLR layers) of Noto Color Emoji, with the font's own ligatures for flags,
// keycaps, skin tones and joined sequences. Same contract as
// recomp_emoji_render, without the flag sheet.
int recomp_emoji_render_freetype(const char *utf8, size_t len, int px, RecompEmojiBitmap *out);
// "freetype" once FreeType has opened a colour font, else "none".
const char *recomp_emoji_freetype_name(void);
// The colour font file in use; null when none was found.
const char *recomp_emoji_freetype_font(void);

// Forgets the probe and closes FreeType, so the next call starts afresh.
// font_path names the colour font to open; null means the system's Noto
// Color Emoji under /usr/share/fonts. For tests and for hosts that ship a
// font of their own.
void recomp_emoji_reset(const char *font_path);

// ---- Flag sheet -------------------------------------------------------------
// A 26 x 26 grid of flag pictures: the first letter of the country code
// chooses the row, the second the column; an empty (fully transparent) cell
// means no flag for that code.

// Loads the sheet (any picture stb_image reads; both sizes multiples of 26):
// 1 on success; 0 otherwise, and the sheet loaded before stays.
int recomp_emoji_flags_load(const char *path);
// Nonzero when a sheet is loaded.
int recomp_emoji_flags_available(void);
// Nonzero when a sheet is loaded, both letters (low byte, either case) are
// letters and their cell holds a picture.
int recomp_emoji_flags_has(int first, int second);
// The two capitals of a flag sequence: exactly two regional indicators (8
// bytes). 0 otherwise, and the outs (either may be null) are untouched.
int recomp_emoji_flags_code(const char *utf8, size_t len, char *out_first, char *out_second);
// The flag drawn px pixels high, its width after the cell's aspect ratio.
int recomp_emoji_flags_render(int first, int second, int px, RecompEmojiBitmap *out);
// Drops the sheet (for tests).
void recomp_emoji_flags_reset(void);

#ifdef __cplusplus
}
#endif
