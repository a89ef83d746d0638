// The colour emoji of the front-end's texts: each sequence a page shows
// becomes a sprite in the font atlas. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "recomp_emoji.h"

// ---- Colour emoji, flag sheet, sprites (launcher_ui_emoji.cpp) -------------
// Scanning, rendering and the flag sheet are the C interface of
// recomp_emoji.h. Each emoji sequence the UI shows gets a sprite: its colour
// picture as a custom glyph of the main font under a private-use character
// of its own. Glyph codes of this Dear ImGui build are 16 bits, so the
// sprites take U+E000 + index (three UTF-8 bytes, EE 80 80 for the first).
constexpr uint32_t kEmojiSpriteBase = 0xE000;
constexpr size_t kEmojiSpriteMax = 1024;
constexpr size_t kEmojiSpriteBytesMax = 8u * 1024u * 1024u;
struct EmojiSprite {
    std::string key;         // the sequence's UTF-8 bytes as registered
    uint32_t code_point = 0; // kEmojiSpriteBase + index
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // width x height x 4, RGBA straight alpha
    bool rendered = false;
    int atlas_rect = -1; // the atlas' custom rectangle, -1 when none
};
// Every sprite, in registration order; none is ever removed.
extern std::vector<EmojiSprite> g_emoji_sprites;
// The size sprites are drawn at (0 until the fonts are first built) and the
// pixel bytes they hold.
extern int g_emoji_px;
extern size_t g_emoji_sprite_bytes;
// A new sprite waits for the next font rebuild.
extern bool g_emoji_atlas_dirty;
// The sprite character of a sequence, registering and rendering it when new;
// 0 when there is nothing to show (fonts not built, render failed, cache
// full).
uint32_t emoji_register(const char *utf8, size_t len);
bool emoji_cache_has_room();
// The UTF-8 form of a code point (1 to 4 bytes, no terminator): its length.
int utf8_encode(uint32_t code_point, char *out);
// The text with every sprite character put back as its emoji sequence;
// stops before the first piece that does not fit whole; always terminated.
void emoji_restore(const char *text, char *out, size_t size);
// The lenient decoder of emoji_restore: continuation bytes are not checked;
// an empty input gives 0 and length 1.
size_t emoji_utf8_decode(const char *bytes, size_t len, uint32_t *code_point);
// Called by the font rebuild before and after ImFontAtlas::Build: adds a
// glyph rectangle per sprite (drawing them afresh when the size changed),
// then copies the sprites' pixels into the built texture.
void emoji_atlas_reserve(ImFontAtlas *atlas, ImFont *font, float size);
void emoji_atlas_blit(ImFontAtlas *atlas);
// The function sprites are drawn with (recomp_emoji_render; null puts it
// back). Tests give a fake.
void emoji_set_renderer(int (*render)(const char *utf8, size_t len, int px,
                                      struct RecompEmojiBitmap *out));
// Forgets every sprite (tests).
void emoji_sprites_reset();
