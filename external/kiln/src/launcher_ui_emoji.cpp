// Colour emoji, the flag sheet and the emoji sprites of the font atlas.
// For now there is no colour renderer, no flag sheet and no sprite: the
// texts show the monochrome emoji font's glyphs (or the fallback glyph),
// and flags fall back to the emoji provider, which has nothing to draw.
#include <imgui.h>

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
