// Colour emoji sprites in the Dear ImGui font atlas. Dear ImGui draws text
// from one atlas and knows no colour emoji, so each sequence the UI shows
// is drawn once to RGBA and put into the atlas as a custom glyph of the
// main font under a private-use character of its own. Text that shows
// emoji is rewritten to those characters, and emoji_restore puts the
// sequences back before text leaves the UI.
//
// Registering a sprite marks the atlas dirty; the frame loop then rebuilds
// the fonts, which reserves the rectangles before the build and copies the
// pixels after it. A new glyph is drawable only after that rebuild.
#include <imgui.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher_ui_emoji.h"
#include "recomp_emoji.h"

std::vector<EmojiSprite> g_emoji_sprites;
int g_emoji_px = 0;
size_t g_emoji_sprite_bytes = 0;
bool g_emoji_atlas_dirty = false;

namespace {

using Renderer = int (*)(const char *, size_t, int, RecompEmojiBitmap *);

struct Stato {
    // The sequence's bytes -> its index in g_emoji_sprites.
    std::unordered_map<std::string, int> lookup;
    // The font that carries the sprite glyphs (the last reservation's).
    ImFont *font = nullptr;
    Renderer render = recomp_emoji_render;
};
Stato s;

// Draws the sprite's key at px; true with its pixels stored.
bool draw_sprite(EmojiSprite &sp, int px) {
    RecompEmojiBitmap bm{0, 0, nullptr};
    if (!s.render(sp.key.data(), sp.key.size(), px, &bm) || !bm.pixels || bm.width <= 0 ||
        bm.height <= 0) {
        recomp_emoji_free(&bm);
        return false;
    }
    const size_t bytes = size_t(bm.width) * size_t(bm.height) * 4;
    sp.width = bm.width;
    sp.height = bm.height;
    sp.pixels.assign(bm.pixels, bm.pixels + bytes);
    sp.rendered = true;
    recomp_emoji_free(&bm);
    g_emoji_sprite_bytes += bytes;
    return true;
}

bool is_sprite(uint32_t cp) {
    return cp >= kEmojiSpriteBase && cp < kEmojiSpriteBase + g_emoji_sprites.size();
}

} // namespace

bool emoji_cache_has_room() {
    return g_emoji_sprites.size() < kEmojiSpriteMax && g_emoji_sprite_bytes < kEmojiSpriteBytesMax;
}

uint32_t emoji_register(const char *utf8, size_t len) {
    if (g_emoji_px <= 0 || !utf8 || len == 0) return 0;
    std::string key(utf8, len);
    const auto found = s.lookup.find(key);
    if (found != s.lookup.end()) {
        const EmojiSprite &sp = g_emoji_sprites[size_t(found->second)];
        return sp.rendered ? sp.code_point : 0;
    }
    if (!emoji_cache_has_room()) return 0;
    EmojiSprite sp;
    sp.key = std::move(key);
    sp.code_point = kEmojiSpriteBase + uint32_t(g_emoji_sprites.size());
    // A failed sequence keeps its character used up, so it is not drawn
    // again until the size changes.
    if (draw_sprite(sp, g_emoji_px)) g_emoji_atlas_dirty = true;
    s.lookup.emplace(sp.key, int(g_emoji_sprites.size()));
    g_emoji_sprites.push_back(std::move(sp));
    const EmojiSprite &added = g_emoji_sprites.back();
    return added.rendered ? added.code_point : 0;
}

int utf8_encode(uint32_t cp, char *out) {
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

size_t emoji_utf8_decode(const char *bytes, size_t len, uint32_t *cp) {
    if (len == 0) {
        *cp = 0;
        return 1;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes);
    const uint8_t b0 = p[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    if (b0 >= 0xC0 && b0 <= 0xDF && len >= 2) {
        *cp = (uint32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && len >= 3) {
        *cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF7 && len >= 4) {
        *cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) |
              (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    *cp = 0xFFFD;
    return 1;
}

void emoji_restore(const char *text, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!text) return;
    const size_t len = std::strlen(text);
    size_t written = 0;
    for (size_t at = 0; at < len;) {
        uint32_t cp = 0;
        const size_t k = emoji_utf8_decode(text + at, len - at, &cp);
        const char *piece = text + at;
        size_t piece_len = k;
        if (is_sprite(cp)) {
            const std::string &key = g_emoji_sprites[cp - kEmojiSpriteBase].key;
            piece = key.data();
            piece_len = key.size();
        }
        if (piece_len > size - 1 - written) break;
        std::memcpy(out + written, piece, piece_len);
        written += piece_len;
        at += k;
    }
    out[written] = '\0';
}

void emoji_atlas_reserve(ImFontAtlas *atlas, ImFont *font, float size) {
    const int px = int(size + 0.5f);
    s.font = font;
    if (px != g_emoji_px) {
        // A new size: every sprite is drawn again under its own character,
        // as far as the byte budget goes.
        g_emoji_px = px;
        g_emoji_sprite_bytes = 0;
        for (EmojiSprite &sp : g_emoji_sprites) {
            sp.rendered = false;
            sp.width = sp.height = 0;
            std::vector<uint8_t>().swap(sp.pixels);
            if (g_emoji_sprite_bytes < kEmojiSpriteBytesMax) draw_sprite(sp, px);
        }
    }
    for (EmojiSprite &sp : g_emoji_sprites) {
        sp.atlas_rect = -1;
        if (!sp.rendered || !font || !atlas) continue;
        // Centred on the line of the (unrounded) font size.
        sp.atlas_rect = atlas->AddCustomRectFontGlyph(
            font, ImWchar(sp.code_point), sp.width, sp.height, float(sp.width) + 1.0f,
            ImVec2(0.0f, (size - float(sp.height)) * 0.5f));
    }
}

void emoji_atlas_blit(ImFontAtlas *atlas) {
    if (!atlas) return;
    bool any = false;
    for (const EmojiSprite &sp : g_emoji_sprites)
        any = any || (sp.rendered && sp.atlas_rect >= 0);
    if (!any) return;
    unsigned char *tex = nullptr;
    int tex_w = 0, tex_h = 0;
    atlas->GetTexDataAsRGBA32(&tex, &tex_w, &tex_h);
    if (!tex) return;
    for (const EmojiSprite &sp : g_emoji_sprites) {
        if (!sp.rendered || sp.atlas_rect < 0 || sp.atlas_rect >= atlas->CustomRects.Size) continue;
        const ImFontAtlasCustomRect *r = atlas->GetCustomRectByIndex(sp.atlas_rect);
        if (!r || !r->IsPacked()) continue;
        const int rows = sp.height < int(r->Height) ? sp.height : int(r->Height);
        const int cols = sp.width < int(r->Width) ? sp.width : int(r->Width);
        for (int y = 0; y < rows; ++y) {
            if (r->Y + y >= tex_h || r->X + cols > tex_w) break;
            std::memcpy(tex + (size_t(r->Y + y) * tex_w + r->X) * 4,
                        sp.pixels.data() + size_t(y) * sp.width * 4, size_t(cols) * 4);
        }
    }
}

void emoji_set_renderer(Renderer render) {
    s.render = render ? render : recomp_emoji_render;
}

void emoji_sprites_reset() {
    g_emoji_sprites.clear();
    s.lookup.clear();
    s.font = nullptr;
    g_emoji_px = 0;
    g_emoji_sprite_bytes = 0;
    g_emoji_atlas_dirty = false;
}
