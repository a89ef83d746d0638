// Colour emoji, the flag sheet and the emoji sprites of the font atlas.
// For now there is no colour renderer, no flag sheet and no sprite: the
// texts show the monochrome emoji font's glyphs (or the fallback glyph),
// and flags fall back to the emoji provider, which has nothing to draw.
#include <imgui.h>

#include <cstring>

#include "launcher_ui_pages.h"

// No sprite is ever registered, so the atlas never waits for one.
bool g_emoji_atlas_dirty = false;

// No sheet is loaded for now: 0, the caller reports the missing sheet.
int recomp_emoji_flags_load(const char *path) {
    (void)path;
    return 0;
}

// No sheet for now.
bool recomp_emoji_flags_available() {
    return false;
}

// No colour renderer for now.
const char *recomp_emoji_backend_name() {
    return "none";
}

// No sprites for now: nothing is reserved in the atlas.
void emoji_atlas_reserve(ImFontAtlas *atlas, ImFont *font, float size) {
    (void)atlas;
    (void)font;
    (void)size;
}

// No sprites for now: nothing to copy into the atlas.
void emoji_atlas_blit(ImFontAtlas *atlas) {
    (void)atlas;
}

// Standing in: no scanner yet, so no text holds an emoji sequence and the
// texts are shown as they came.
extern "C" int recomp_emoji_scan(const char *text, size_t len, size_t start, size_t *out_offset,
                                 size_t *out_length) {
    (void)text;
    (void)len;
    (void)start;
    (void)out_offset;
    (void)out_length;
    return 0;
}

// Standing in: no sheet is loaded, so no flag is in it.
extern "C" int recomp_emoji_flags_has(int first, int second) {
    (void)first;
    (void)second;
    return 0;
}

// Standing in: no sprites, so every sequence is shown as its own bytes.
uint32_t emoji_register(const char *utf8, size_t len) {
    (void)utf8;
    (void)len;
    return 0;
}

// Standing in: with no sprite registered there is nothing to put back;
// the text is copied, cut to the buffer.
void emoji_restore(const char *text, char *out, size_t size) {
    if (!out || size == 0) return;
    size_t n = text ? strlen(text) : 0;
    if (n > size - 1) n = size - 1;
    if (n) memcpy(out, text, n);
    out[n] = '\0';
}
