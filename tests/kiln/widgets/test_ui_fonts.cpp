// Fonts, density and style from the theme, on a windowless context (no
// OpenGL back-end: the atlas stays in memory).
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include <imgui.h>

#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

// SDL's base path ends in a separator, so callers append a relative name directly. Without a base
// path the result is empty and names are taken from the working directory.
std::string bin_dir() {
    char *base = SDL_GetBasePath();
    std::string p = base ? base : "";
    SDL_free(base);
    return p;
}

std::string lato() {
    return bin_dir() + "assets/fonts/LatoLatin-Regular.ttf";
}

// The file name is that of the real font; only the folder is wrong, so a load fails for the path
// and not for the name.
const char *kMissing = "/nonexistent/assets/fonts/LatoLatin-Regular.ttf";

// ImGui names the configuration of its built-in font after ProggyClean. ConfigData is set when the
// atlas is built, so a font not built yet answers false here.
bool is_default_font(const ImFont *f) {
    return f && f->ConfigData && std::strstr(f->ConfigData->Name, "ProggyClean") != nullptr;
}

class Fonts : public ::testing::Test {
  protected:
    void SetUp() override { compat_reset(); }
};

} // namespace

// One atlas is rebuilt for six scales in turn. Zero, negative and NaN scales must all give density
// 1, which a plain "below or equal to zero" test would miss for NaN, as comparisons with it are
// false.
TEST_F(Fonts, DensityFollowsTheScaleAndLayoutKeepsTheThemeSize) {
    UiHeadless ui(800, 600);
    const float size = ui.theme().font_size;
    struct {
        float scale, density;
    } cases[] = {{0.0f, 1}, {-2.0f, 1}, {NAN, 1}, {1.0f, 1}, {2.0f, 2}, {1.5f, 1.5f}};
    for (const auto &c : cases) {
        apply_scale(ui.theme(), c.scale, lato().c_str(), "", "", "");
        ImGuiIO &io = ImGui::GetIO();
        // Still one font after each round: a rebuild replaces the earlier font and does not add to
        // it.
        ASSERT_EQ(io.Fonts->Fonts.Size, 1);
        // Fetched again in each round, because the rebuild discards the previous ImFont and an
        // older pointer would dangle.
        const ImFont *main = io.Fonts->Fonts[0];
        EXPECT_FALSE(is_default_font(main)) << "Lato at " << lato();
        // Rasterised at size x density, drawn back at the theme's size.
        EXPECT_FLOAT_EQ(main->FontSize, size * c.density) << c.scale;
        // The two factors cancel. With a theme size of 18 and density 1.5 the font is baked at 27,
        // and 27 / 1.5 gives 18 again.
        EXPECT_FLOAT_EQ(io.FontGlobalScale, 1.0f / c.density) << c.scale;
        float line = 0;
        // The size is read inside a frame, where the current font and the global scale have been
        // applied.
        ui.frame([&] { line = ImGui::GetFontSize(); });
        EXPECT_FLOAT_EQ(line, size) << c.scale;
    }
}

TEST_F(Fonts, MissingFontFolderFallsBackToTheDefaultFontAtTheThemeSize) {
    LauncherTheme th = launcher_theme_default();
    // A size other than the built-in font's usual 13 pixels, so that falling back to ImGui's own
    // default size would be noticed.
    th.font_size = 22;
    UiHeadless ui(800, 600, th);
    apply_scale(th, 1.0f, kMissing, "/nonexistent/assets/fonts/NotoSansJP-Subset.ttf",
                "/nonexistent/assets/fonts/NotoSansSymbols2-Regular.ttf",
                "/nonexistent/assets/fonts/OpenMoji-black-glyf.ttf");
    ImGuiIO &io = ImGui::GetIO();
    ASSERT_EQ(io.Fonts->Fonts.Size, 1);
    EXPECT_TRUE(is_default_font(io.Fonts->Fonts[0]));
    EXPECT_FLOAT_EQ(io.Fonts->Fonts[0]->FontSize, 22);
    // Merged fonts add an entry to ConfigData but none to Fonts, so this count is the one that
    // would reveal a merge.
    EXPECT_EQ(io.Fonts->ConfigData.Size, 1) << "nothing merged from missing files";
    float line = 0;
    ui.frame([&] { line = ImGui::GetFontSize(); });
    EXPECT_FLOAT_EQ(line, 22);

    // An empty path and a file that is no font take the same way.
    const std::string not_font = bin_dir() + "test_kiln";
    // At scale 2 the fallback follows the density like a loaded font: 22 x 2 = 44. The pointer
    // from c_str() stays good because not_font outlives the loop.
    for (const char *path : {"", not_font.c_str()}) {
        apply_scale(th, 2.0f, path, "", "", "");
        EXPECT_TRUE(is_default_font(io.Fonts->Fonts[0])) << path;
        EXPECT_FLOAT_EQ(io.Fonts->Fonts[0]->FontSize, 44) << path;
    }
}

// ConfigData lists the sources in the order they were added, main font first, so each step below
// is checked by the count and by the entry at the end.
TEST_F(Fonts, MergedFontsKeepTo16BitGlyphs) {
    UiHeadless ui(800, 600);
    ImGuiIO &io = ImGui::GetIO();
    apply_scale(ui.theme(), 1.0f, lato().c_str(), "", "", "");
    ASSERT_EQ(io.Fonts->ConfigData.Size, 1);
    // Symbols and the emoji font merged from a font that exists; the emoji
    // ranges are all above U+FFFF and give nothing to merge.
    apply_scale(ui.theme(), 1.0f, lato().c_str(), "", lato().c_str(), lato().c_str());
    // Two entries, not three: the main font and the symbols. The emoji path exists, yet it adds
    // nothing.
    ASSERT_EQ(io.Fonts->ConfigData.Size, 2);
    // This reference points into the ConfigData vector, which may move when it grows. All checks
    // on it therefore come before the next merge.
    const ImFontConfig &sym = io.Fonts->ConfigData[1];
    EXPECT_TRUE(sym.MergeMode);
    EXPECT_TRUE(sym.PixelSnapH);
    EXPECT_EQ(sym.OversampleH, 2);
    EXPECT_EQ(sym.OversampleV, 2);
    // Glyph ranges are pairs of first and last code point, both included; the first pair here
    // covers general punctuation.
    EXPECT_EQ(sym.GlyphRanges[0], 0x2000);
    EXPECT_EQ(sym.GlyphRanges[1], 0x206F);

    // A pair across U+FFFF is cut there; pairs above are dropped.
    const unsigned ranges[] = {0x1F300, 0x1F5FF, 0xFF00, 0x1000F, 0x41, 0x5A, 0};
    // The input is unsigned because a 16-bit ImWchar would turn 0x1F300 into 0xF300. The first
    // pair is dropped, 0xFF00-0x1000F becomes 0xFF00-0xFFFF, and 0x41-0x5A passes as it is; the
    // kept pairs move up and a zero ends the list.
    merge_font_if_present(lato().c_str(), 18, 1, ranges);
    ASSERT_EQ(io.Fonts->ConfigData.Size, 3);
    // ImGui keeps the pointer to the ranges and does not copy them, so the filtered list has to
    // stay alive until the atlas is built.
    const ImWchar *r = io.Fonts->ConfigData[2].GlyphRanges;
    EXPECT_EQ(r[0], 0xFF00);
    EXPECT_EQ(r[1], 0xFFFF);
    EXPECT_EQ(r[2], 0x41);
    EXPECT_EQ(r[3], 0x5A);
    EXPECT_EQ(r[4], 0);
    // No path, no ranges, no file: nothing.
    merge_font_if_present("", 18, 1, ranges);
    merge_font_if_present(lato().c_str(), 18, 1, nullptr);
    merge_font_if_present(kMissing, 18, 1, ranges);
    EXPECT_EQ(io.Fonts->ConfigData.Size, 3);
    // Glyphs can be looked up only after a build, which is also when the ranges of all three
    // sources are read.
    io.Fonts->Build();
    EXPECT_NE(io.Fonts->Fonts[0]->FindGlyphNoFallback(0x41), nullptr);
}

namespace {

// The font set as the frame loop resolves it, beside the test executable
// (where the build copies the fonts, as beside the program).
struct FontSet {
    // Same order as launcher_font_files and as the path arguments of apply_scale: main text,
    // Japanese, symbols, emoji.
    std::string path[4];
};

// Each call gives a fresh set of strings, so a test can spoil one path without touching the
// others.
FontSet installed_fonts() {
    FontSet set;
    for (int i = 0; i < 4; ++i)
        set.path[i] = asset(launcher_font_files[i]);
    return set;
}

// The pointers are borrowed from the set, which has to live until apply_scale returns.
void apply_set(const LauncherTheme &th, float scale, const FontSet &set) {
    apply_scale(th, scale, set.path[0].c_str(), set.path[1].c_str(), set.path[2].c_str(),
                set.path[3].c_str());
}

// The atlas' configuration that came from this file ("name, NNpx").
const ImFontConfig *config_from(const std::string &path) {
    // The comma is part of the comparison, so a file name that merely begins another one does not
    // match. A path without a slash works too: npos + 1 is 0, and the whole string is the name.
    // The configuration returned belongs to the atlas and is gone after the next rebuild.
    const std::string name = path.substr(path.rfind('/') + 1) + ",";
    const ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    for (const ImFontConfig &c : atlas->ConfigData)
        if (std::strncmp(c.Name, name.c_str(), name.size()) == 0) return &c;
    return nullptr;
}

// The roles a Debian package fills (index into launcher_font_files), with
// characters that only that role's font draws: Lato and ImGui's built-in
// font have none of them.
struct RoleGlyph {
    // Role 0, the main text, has no entry in the table below, and neither has role 3, the emoji.
    int role;
    ImWchar glyph;
};
const RoleGlyph kPackagedGlyphs[] = {
    {1, 0x3042}, // hiragana a
    {1, 0x30AB}, // katakana ka
    {1, 0x65E5}, // the kanji for sun
    {1, 0xFF01}, // full-width exclamation mark
    {2, 0x2192}, // rightwards arrow
    {2, 0x2605}, // black star
    {2, 0x25B6}, // black right-pointing triangle
    {2, 0x2713}, // check mark
};

} // namespace

TEST_F(Fonts, PackagedRolesLoadFromTheCopiedFiles) {
    UiHeadless ui(800, 600);
    const FontSet set = installed_fonts();
    // The second scale rebuilds over the first, so the sizes checked below must come from the new
    // load and not from what was there.
    for (float scale : {1.0f, 2.0f}) {
        apply_set(ui.theme(), scale, set);
        const ImFontAtlas *atlas = ImGui::GetIO().Fonts;
        ASSERT_EQ(atlas->Fonts.Size, 1);
        const ImFont *main = atlas->Fonts[0];
        EXPECT_FALSE(is_default_font(main)) << set.path[0];
        // Role 3 is left out because the emoji ranges lie above U+FFFF, and such a file adds no
        // configuration to find.
        for (int role : {0, 1, 2}) {
            const ImFontConfig *c = config_from(set.path[role]);
            ASSERT_NE(c, nullptr) << "nothing loaded from " << set.path[role];
            // Role 0 is the base font and the others are merged into it, all rasterised at the
            // same size so that they sit on one line.
            EXPECT_EQ(c->MergeMode, role != 0) << set.path[role];
            EXPECT_FLOAT_EQ(c->SizePixels, ui.theme().font_size * scale) << set.path[role];
        }
        // The lookup without fallback is needed here: FindGlyph would return the replacement glyph
        // and hide a missing character.
        for (const RoleGlyph &g : kPackagedGlyphs)
            EXPECT_NE(main->FindGlyphNoFallback(g.glyph), nullptr)
                << std::hex << "U+" << g.glyph << " from " << set.path[g.role];
    }
}

// The roles are taken away one at a time from a full set, and each round rebuilds the atlas. Both
// the configurations and the glyphs are compared, so a role that vanishes along with its neighbour
// fails the test.
TEST_F(Fonts, AnAbsentFileSkipsOnlyItsRole) {
    UiHeadless ui(800, 600);
    const FontSet full = installed_fonts();
    for (int absent : {0, 1, 2}) {
        FontSet set = full;
        // Only the front of the path changes. config_from looks at the file name alone, so it
        // still searches for the right name and finds nothing because the file could not be
        // opened.
        set.path[absent] = "/nonexistent" + set.path[absent];
        apply_set(ui.theme(), 1.0f, set);
        const ImFontAtlas *atlas = ImGui::GetIO().Fonts;
        ASSERT_EQ(atlas->Fonts.Size, 1) << absent;
        const ImFont *main = atlas->Fonts[0];
        // Without the main text font, ImGui's own at the theme's size, and
        // the other roles merged into it.
        EXPECT_EQ(is_default_font(main), absent == 0) << absent;
        EXPECT_FLOAT_EQ(main->FontSize, ui.theme().font_size) << absent;
        for (int role : {0, 1, 2})
            EXPECT_EQ(config_from(set.path[role]) != nullptr, role != absent) << set.path[role];
        for (const RoleGlyph &g : kPackagedGlyphs)
            EXPECT_EQ(main->FindGlyphNoFallback(g.glyph) != nullptr, g.role != absent)
                << std::hex << "U+" << g.glyph << " with " << set.path[absent] << " absent";
        float line = 0;
        // The text is drawn with one of its characters possibly absent, to run a whole frame
        // through the fallback glyph too.
        ui.frame([&] {
            line = ImGui::GetFontSize();
            ImGui::Text("%s", "\xE2\x98\x85 \xE3\x81\x82"); // a star and a hiragana
        });
        EXPECT_FLOAT_EQ(line, ui.theme().font_size) << absent;
    }
}

// Density multiplies the pixel size, 18 x 1.25 = 22.5, while zero and negative values leave it at
// 18. The configuration is a local one and never reaches an atlas.
TEST_F(Fonts, RasterDensity) {
    struct {
        float density, size;
    } cases[] = {{2, 36}, {0, 18}, {-1, 18}, {1.25f, 22.5f}};
    for (const auto &c : cases) {
        ImFontConfig config;
        config.SizePixels = 18;
        set_raster_density(config, c.density);
        EXPECT_FLOAT_EQ(config.SizePixels, c.size) << c.density;
    }
}

TEST_F(Fonts, StyleComesFromTheTheme) {
    LauncherTheme th = launcher_theme_amiga();
    UiHeadless ui(800, 600, th);
    // A reference to the live style, so the checks after apply_scale read the rebuilt values
    // through it.
    ImGuiStyle &st = ImGui::GetStyle();
    st.Alpha = 0.3f; // an earlier change is discarded by the rebuild
    // Tab is a slot that the table below does not tie to the theme. The magenta must give way to
    // the dark preset, which shows that the style restarts from there and not from its last state.
    st.Colors[ImGuiCol_Tab] = ImVec4(1, 0, 1, 1);
    apply_scale(th, 1.0f, kMissing, "", "", "");
    EXPECT_FLOAT_EQ(st.Alpha, 1.0f);
    ImGuiStyle dark;
    // Given a style of its own, StyleColorsDark fills that one and leaves the live style alone.
    ImGui::StyleColorsDark(&dark);
    EXPECT_FLOAT_EQ(st.Colors[ImGuiCol_Tab].x, dark.Colors[ImGuiCol_Tab].x);

    EXPECT_FLOAT_EQ(st.WindowPadding.x, th.window_pad);
    EXPECT_FLOAT_EQ(st.WindowPadding.y, th.window_pad);
    EXPECT_FLOAT_EQ(st.WindowRounding, th.window_rounding);
    EXPECT_FLOAT_EQ(st.ChildRounding, th.window_rounding);
    EXPECT_FLOAT_EQ(st.FrameRounding, th.frame_rounding);
    EXPECT_FLOAT_EQ(st.GrabRounding, th.frame_rounding);
    EXPECT_FLOAT_EQ(st.FramePadding.x, th.pad_x);
    EXPECT_FLOAT_EQ(st.FramePadding.y, th.pad_y);
    EXPECT_FLOAT_EQ(st.ItemSpacing.x, th.pad_x);
    EXPECT_FLOAT_EQ(st.ItemSpacing.y, th.pad_y);
    EXPECT_FLOAT_EQ(st.ChildBorderSize, 1);
    EXPECT_FLOAT_EQ(st.FrameBorderSize, 1);

    // Several slots share one theme colour, so the table pairs each slot with a pointer to its
    // source. The pointers refer to th, the same object that was handed to apply_scale.
    struct {
        ImGuiCol slot;
        const RurColor *from;
    } colours[] = {
        {ImGuiCol_Text, &th.text},
        {ImGuiCol_TextDisabled, &th.text_dim},
        {ImGuiCol_WindowBg, &th.bg},
        {ImGuiCol_ChildBg, &th.panel},
        {ImGuiCol_PopupBg, &th.panel},
        {ImGuiCol_ScrollbarBg, &th.panel},
        {ImGuiCol_Border, &th.border},
        {ImGuiCol_Separator, &th.border},
        {ImGuiCol_ScrollbarGrab, &th.border},
        {ImGuiCol_FrameBg, &th.control},
        {ImGuiCol_Button, &th.control},
        {ImGuiCol_FrameBgHovered, &th.control_hover},
        {ImGuiCol_FrameBgActive, &th.control_hover},
        {ImGuiCol_ButtonHovered, &th.control_hover},
        {ImGuiCol_Header, &th.control_hover},
        {ImGuiCol_HeaderHovered, &th.control_hover},
        {ImGuiCol_ScrollbarGrabHovered, &th.control_hover},
        {ImGuiCol_ButtonActive, &th.accent},
        {ImGuiCol_HeaderActive, &th.accent},
        {ImGuiCol_CheckMark, &th.accent},
        {ImGuiCol_NavHighlight, &th.info},
    };
    for (const auto &c : colours) {
        const ImVec4 &got = st.Colors[c.slot];
        EXPECT_FLOAT_EQ(got.x, c.from->r) << ImGui::GetStyleColorName(c.slot);
        EXPECT_FLOAT_EQ(got.y, c.from->g) << ImGui::GetStyleColorName(c.slot);
        EXPECT_FLOAT_EQ(got.z, c.from->b) << ImGui::GetStyleColorName(c.slot);
        EXPECT_FLOAT_EQ(got.w, c.from->a) << ImGui::GetStyleColorName(c.slot);
    }
    // The link colour is asked from the compat layer and not from a style slot, and its alpha is
    // not compared.
    const ImVec4 link = compat_link_colour();
    EXPECT_FLOAT_EQ(link.x, th.accent_alt.r);
    EXPECT_FLOAT_EQ(link.y, th.accent_alt.g);
    EXPECT_FLOAT_EQ(link.z, th.accent_alt.b);
}

// The line may have been printed already by an earlier test in this process, so the reset comes
// first. Three rebuilds at different scales must then yield a single line.
TEST_F(Fonts, BackendLineOncePerProcess) {
    UiHeadless ui(800, 600);
    launcher_ui_fonts_reset();
    // Raised by hand so that the check at the end can see a rebuild lower it.
    g_emoji_atlas_dirty = true;
    testing::internal::CaptureStderr();
    apply_scale(ui.theme(), 1.0f, kMissing, "", "", "");
    apply_scale(ui.theme(), 2.0f, kMissing, "", "", "");
    apply_scale(ui.theme(), 1.0f, kMissing, "", "", "");
    const std::string err = testing::internal::GetCapturedStderr();
    // The back-end is FreeType when Debian's colour emoji font is there.
    const bool noto = access("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", R_OK) == 0;
    // The whole captured text is compared, so a second copy of the line, or any other output on
    // stderr from these calls, fails the test.
    EXPECT_EQ(err, std::string("[kkt] color emoji backend: ") + (noto ? "freetype" : "none") +
                       "; flags: provider\n");
    EXPECT_FALSE(g_emoji_atlas_dirty);
}
