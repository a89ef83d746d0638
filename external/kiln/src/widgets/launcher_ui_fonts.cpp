// The front-end's fonts, their density and the style taken from the theme.
// Rebuilt at start, on a display-scale change and when new emoji sprites
// wait for the atlas; never every frame.
//
// Sharp text on dense displays: Dear ImGui 1.86 has no rasterizer density,
// so every font is rasterised at its size times the density and
// io.FontGlobalScale = 1 / density draws it back at its logical size. The
// frame loop renders with a framebuffer scale equal to that density, so
// each glyph pixel lands on one screen pixel. Code that wants the line's
// size asks ImGui::GetFontSize(), never ImFont::FontSize (which is the
// rasterised size).
//
// Glyph codes of this build are 16 bits: range pairs above U+FFFF are
// dropped (those that straddle it are cut at U+FFFF).
#include <cstdio>
#include <cstring>
#include <list>
#include <vector>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "launcher_ui.h"
#include "launcher_ui_emoji.h"

namespace {

// Latin-1 and the general punctuation the texts use (dashes, quotes, the
// ellipsis).
const unsigned kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
const unsigned kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF,
                                  0x2460, 0x24FF, 0x25A0, 0x25FF, 0x2600, 0x26FF,
                                  0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
const unsigned kEmojiRanges[] = {0x1F300, 0x1F5FF, 0x1F600, 0x1F64F, 0x1F680,
                                 0x1F6FF, 0x1F900, 0x1F9FF, 0};

// Glyph range tables handed to the atlas: it keeps the pointers until it
// is built, so they live until the next rebuild clears the atlas.
std::list<std::vector<ImWchar>> s_ranges;

// The back-end line goes out once per process.
bool s_logged = false;

// The 32-bit pairs as the atlas' 16-bit ones; null when none is left.
const ImWchar *to_glyph_ranges(const unsigned *ranges) {
    std::vector<ImWchar> out;
    for (const unsigned *r = ranges; r[0] && r[1]; r += 2) {
        if (r[0] > 0xFFFF || r[1] < r[0]) continue;
        out.push_back(static_cast<ImWchar>(r[0]));
        out.push_back(static_cast<ImWchar>(r[1] > 0xFFFF ? 0xFFFF : r[1]));
    }
    if (out.empty()) return nullptr;
    out.push_back(0);
    s_ranges.push_back(std::move(out));
    return s_ranges.back().data();
}

// A font file that opens and starts like a TrueType or OpenType font (a
// file that does not would stop the atlas build).
bool font_file_usable(const char *path) {
    if (!path || !*path) return false;
    FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char tag[4] = {0, 0, 0, 0};
    const size_t got = std::fread(tag, 1, sizeof tag, f);
    std::fclose(f);
    if (got != sizeof tag) return false;
    return std::memcmp(tag, "\x00\x01\x00\x00", 4) == 0 || std::memcmp(tag, "true", 4) == 0 ||
           std::memcmp(tag, "OTTO", 4) == 0 || std::memcmp(tag, "ttcf", 4) == 0;
}

float density_of(float scale) {
    return scale > 0.0f ? scale : 1.0f;
}

ImFontConfig base_config(float size, float density) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    config.SizePixels = size;
    set_raster_density(config, density);
    return config;
}

ImGuiStyle theme_style(const LauncherTheme &th) {
    ImGuiStyle st;
    ImGui::StyleColorsDark(&st);
    st.WindowPadding = ImVec2(th.window_pad, th.window_pad);
    st.WindowRounding = th.window_rounding;
    st.ChildRounding = th.window_rounding;
    st.FrameRounding = th.frame_rounding;
    st.GrabRounding = th.frame_rounding;
    st.FramePadding = ImVec2(th.pad_x, th.pad_y);
    st.ItemSpacing = ImVec2(th.pad_x, th.pad_y);
    st.ChildBorderSize = 1.0f;
    st.FrameBorderSize = 1.0f;
    ImVec4 *c = st.Colors;
    c[ImGuiCol_Text] = col(th.text);
    c[ImGuiCol_TextDisabled] = col(th.text_dim);
    c[ImGuiCol_WindowBg] = col(th.bg);
    for (ImGuiCol i : {ImGuiCol_ChildBg, ImGuiCol_PopupBg, ImGuiCol_ScrollbarBg})
        c[i] = col(th.panel);
    for (ImGuiCol i : {ImGuiCol_Border, ImGuiCol_Separator, ImGuiCol_ScrollbarGrab})
        c[i] = col(th.border);
    for (ImGuiCol i : {ImGuiCol_FrameBg, ImGuiCol_Button})
        c[i] = col(th.control);
    for (ImGuiCol i : {ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive, ImGuiCol_ButtonHovered,
                       ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_ScrollbarGrabHovered})
        c[i] = col(th.control_hover);
    for (ImGuiCol i : {ImGuiCol_ButtonActive, ImGuiCol_HeaderActive, ImGuiCol_CheckMark})
        c[i] = col(th.accent);
    return st;
}

} // namespace

const char *const launcher_font_files[4] = {
    "assets/fonts/LatoLatin-Regular.ttf",
    "assets/fonts/NotoSansJP-Subset.ttf",
    "assets/fonts/NotoSansSymbols2-Regular.ttf",
    "assets/fonts/OpenMoji-black-glyf.ttf",
};

// The density lives in the rasterised size (see the top of the file).
void set_raster_density(ImFontConfig &config, float density) {
    config.SizePixels *= density_of(density);
}

void merge_font_if_present(const char *path, float size, float density, const unsigned *ranges) {
    if (!path || !*path || !ranges || !font_file_usable(path)) return;
    const ImWchar *glyphs = to_glyph_ranges(ranges);
    if (!glyphs) return;
    ImFontConfig config = base_config(size, density);
    config.MergeMode = true;
    config.PixelSnapH = true;
    ImGui::GetIO().Fonts->AddFontFromFileTTF(path, config.SizePixels, &config, glyphs);
}

void apply_scale(const LauncherTheme &theme, float scale, const char *text_font,
                 const char *cjk_font, const char *symbol_font, const char *emoji_font) {
    ImGuiIO &io = ImGui::GetIO();
    ImFontAtlas *atlas = io.Fonts;
    // The GL texture of the old atlas, when the renderer made one already.
    const bool had_texture = io.BackendRendererUserData && atlas->TexID;
    atlas->Clear();
    s_ranges.clear();

    const float density = density_of(scale);
    const float size = theme.font_size;

    ImFont *main = nullptr;
    if (font_file_usable(text_font)) {
        ImFontConfig config = base_config(size, density);
        main = atlas->AddFontFromFileTTF(text_font, config.SizePixels, &config,
                                         to_glyph_ranges(kRanges));
    }
    if (!main) {
        ImFontConfig config = base_config(size, density);
        main = atlas->AddFontDefault(&config);
    }

    if (font_file_usable(cjk_font)) {
        ImFontConfig config = base_config(size, density);
        config.MergeMode = true;
        atlas->AddFontFromFileTTF(cjk_font, config.SizePixels, &config,
                                  atlas->GetGlyphRangesJapanese());
    }
    merge_font_if_present(symbol_font, size, density, kSymbolRanges);
    merge_font_if_present(emoji_font, size, density, kEmojiRanges);

    // The sprites are cut at the size the glyphs are rasterised at.
    emoji_atlas_reserve(atlas, main, size * density);
    atlas->Build();
    emoji_atlas_blit(atlas);
    g_emoji_atlas_dirty = false;
    io.FontGlobalScale = 1.0f / density;

    if (!s_logged) {
        s_logged = true;
        std::fprintf(stderr, "[kkt] color emoji backend: %s; flags: %s\n",
                     recomp_emoji_backend_name(),
                     recomp_emoji_flags_available() ? "bundled sheet" : "provider");
    }

    // Only when the OpenGL back-end has a texture already: before its first
    // new frame it makes one itself from this atlas, and the windowless
    // test frames have no renderer at all.
    if (had_texture) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }

    ImGui::GetStyle() = theme_style(theme);
    compat_set_link_colour(col(theme.accent_alt));
    compat_set_nav_cursor_colour(col(theme.info));
}

void launcher_ui_fonts_reset() {
    s_logged = false;
}
