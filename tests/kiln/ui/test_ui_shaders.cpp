// Shader presets: which files of the folder are listed and under what
// label, how a stored path is matched, and the row in windowless frames:
// its preview, its list, the path a pick stores, Browse, Folder and Clear.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher_profile.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/platform/zenity_fake.h"
#include "tests/kiln/ui/ui_rows.h"

namespace fs = std::filesystem;

namespace {

// Only the last extension counts, so "crt.glsl.bak" is refused, and it must match in full, so
// "crt.glslx" is too. A bare "glsl" has no dot and therefore no extension.
TEST(ShaderPresets, SupportedExtensionsInAnyCase) {
    struct {
        const char *path;
        bool listed;
    } cases[] = {
        {"crt.glsl", true},  {"crt.glslp", true},     {"CRT.GLSL", true},
        {"a/b.GlSlP", true}, {"crt.glsl.bak", false}, {"crt.txt", false},
        {"glsl", false},     {"crt.slang", false},    {"crt.glslx", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shader_path_has_supported_ext(c.path), c.listed) << c.path;
}

// A leading underscore or dot hides a path at whatever depth it occurs, on a folder or on the
// file. An underscore inside a name, as in "my_crt/a_b.glsl", does not.
TEST(ShaderPresets, PrivateComponentsAnywhereInThePath) {
    struct {
        const char *relative;
        bool hidden;
    } cases[] = {
        {"_work/crt.glsl", true},   {".git/crt.glsl", true}, {"crt/_draft.glsl", true},
        {"crt/.swap.glsl", true},   {"a/b/_c/d.glsl", true}, {"crt/crt.glsl", false},
        {"my_crt/a_b.glsl", false}, {"crt.glsl", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shader_relative_path_is_private(c.relative), c.hidden) << c.relative;
}

// The extension goes, slashes, hyphens and underscores become spaces, and each word gets a
// capital: "crt/crt-easy_mode.glslp" gives "Crt Crt Easy Mode". Separators are replaced one for
// one, so "a--b" keeps two spaces, and a dot does not start a new word.
TEST(ShaderPresets, LabelsFromTheRelativePath) {
    struct {
        const char *relative, *label;
    } cases[] = {
        {"crt/crt-easy_mode.glslp", "Crt Crt Easy Mode"},
        {"scanline_fx.GLSLP", "Scanline Fx"},
        {"CRT-Royale.glsl", "CRT Royale"}, // only first letters change
        {"ntsc.v2.glsl", "Ntsc.v2"},       // only the last extension goes
        {"a--b.glsl", "A  B"},
        {"2x/sai.glsl", "2x Sai"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shader_label_from_relative_path(c.relative), c.label) << c.relative;
}

// A folder of presets, set as the scan root for the test.
class ShaderFolder : public CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        // The folder is named but not created. Tests that need files make it through put(), while
        // others depend on its being absent.
        root_ = cwd_ + "/exe/assets/shaders";
        shader_presets_set_root_override(root_.c_str());
        s_urls.clear();
        // With this in place the Folder button hands its address to record_url, so a test run
        // opens no file manager.
        shader_folder_set_opener(record_url);
    }
    void TearDown() override {
        // The root and the opener are set for the whole process, as is the preset list, so they
        // are undone here before the base class clears up.
        shader_presets_set_root_override(nullptr);
        shader_folder_set_opener(nullptr);
        g_shader_presets.clear();
        CardTest::TearDown();
    }
    void put(const std::string &relative) {
        const fs::path p = fs::path(root_) / relative;
        fs::create_directories(p.parent_path());
        write_text(p.string(), "void main() {}\n");
    }
    // Writes three files that a scan should list, followed by four it should skip: two in private
    // folders, one private file and one with another extension.
    void three_presets() {
        put("crt/crt-easy_mode.glslp");
        put("scanline_fx.GLSLP");
        put("sub/deep/b-c.glsl");
        put("_private/x.glsl");
        put(".git/y.glsl");
        put("zz/_tmp.glsl");
        put("readme.txt");
    }
    void shader_host(const char *console) {
        // The profile is applied first and the offer set on top of it. Both have to be in config_
        // before start().
        launcher_profile_apply(console, &config_);
        config_.offers_shader = 1;
        start();
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const ShaderPresetEntry &e : g_shader_presets)
            out.push_back(e.label);
        return out;
    }
    // This name hides the base class's version, which is why the call is qualified. Without that
    // it would look for an overload here and not compile.
    void draw() { CardTest::draw(row); }
    void click(ImVec2 at) { CardTest::click(row, at); }
    // Finds the combo from its neighbour: back from the Browse caption over the gap and 20 further
    // lands inside it. It needs a draw() first. When the caption is missing, the failure is
    // recorded and the point lies outside the window.
    ImVec2 combo() const {
        const RowText *t = log_->find("Browse");
        EXPECT_NE(t, nullptr);
        return t ? ImVec2(t->at.x - ui_->theme().pad_y - 20, t->at.y + 15) : ImVec2(-1, -1);
    }
    ImVec2 button(const char *caption, float w) const {
        const RowText *t = log_->find(caption);
        EXPECT_NE(t, nullptr) << caption;
        // The caption starts near the button's left edge, so half the button's width to the right
        // stays inside it: 32 for a Clear button of 64.
        return t ? ImVec2(t->at.x + w / 2, t->at.y + 15) : ImVec2(-1, -1);
    }
    // Items of the open list, from where its content ended.
    static int items_listed() {
        // Dear ImGui names combo popups by nesting depth, and 00 is the outermost. It keeps closed
        // windows in its list, so Active is what tells an open one.
        ImGuiWindow *popup = ImGui::FindWindowByName("##Combo_00");
        if (!popup || !popup->Active) return 0;
        const float step = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
        const float used = popup->DC.CursorMaxPos.y - popup->DC.CursorStartPos.y;
        // The last row has no spacing after it, so one is added before dividing. With a font of 13
        // and a spacing of 4, four rows use 64, and (64 + 4) / 17 = 4. The added half rounds to
        // the nearest count.
        return static_cast<int>((used + ImGui::GetStyle().ItemSpacing.y) / step + 0.5f);
    }
    static void row(LauncherModel *m, const LauncherTheme &th) { draw_shader_row(m, th, 0); }
    static int record_url(const char *url) {
        s_urls.push_back(url);
        return 0;
    }

    std::string root_;
    // Static because record_url is, having no fixture object to write to. It therefore outlives a
    // test, and SetUp() empties it.
    static std::vector<std::string> s_urls;
};
std::vector<std::string> ShaderFolder::s_urls;

TEST_F(ShaderFolder, ScanListsPublicShadersSortedByLabel) {
    three_presets();
    refresh_shader_presets();
    EXPECT_EQ(labels(),
              (std::vector<std::string>{"Crt Crt Easy Mode", "Scanline Fx", "Sub Deep B C"}));
    ASSERT_EQ(g_shader_presets.size(), 3u);
    // The label is made for display, while the path keeps the file's real spelling.
    EXPECT_EQ(g_shader_presets[0].path, root_ + "/crt/crt-easy_mode.glslp");
    // A file added later shows up on the next scan.
    put("aaa.glsl");
    refresh_shader_presets();
    // The new file comes first, so the list is sorted again as a whole and not merely added to.
    EXPECT_EQ(labels().front(), "Aaa");
}

TEST_F(ShaderFolder, MissingFolderGivesAnEmptyList) {
    // An entry planted by hand. Without it the list might be empty already, and the test could not
    // tell whether the scan had cleared it.
    g_shader_presets.push_back({"Stale", "/nowhere"});
    refresh_shader_presets();
    EXPECT_TRUE(g_shader_presets.empty());
}

TEST_F(ShaderFolder, StoredPathsMatchTheSameFile) {
    three_presets();
    // The relative spellings below reach this file only while the process runs in cwd_, the folder
    // that root_ was built from.
    const std::string preset = root_ + "/scanline_fx.GLSLP";
    struct {
        const char *stored;
        bool same;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"exe/assets/shaders/scanline_fx.GLSLP", true},            // from the current folder
        {"exe/assets/shaders/../shaders/scanline_fx.GLSLP", true}, // another spelling
        {"exe/assets/shaders/crt/crt-easy_mode.glslp", false},     // another file
        {"exe/assets/shaders/missing.glsl", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shader_path_matches(preset, c.stored), c.same) << (c.stored ? c.stored : "null");
    EXPECT_TRUE(shader_path_matches(preset, preset.c_str()));
}

TEST_F(ShaderFolder, RowOnlyForHostsThatOfferShaders) {
    // This profile is applied without offers_shader, so the first draw covers the host that has no
    // such row.
    launcher_profile_apply("amiga", &config_);
    start();
    draw();
    EXPECT_FALSE(log_->asked("Shader"));
    shader_host("psx");
    draw();
    EXPECT_TRUE(log_->asked("Shader"));
}

TEST_F(ShaderFolder, NothingStoredShowsNoneAndListsNoCustom) {
    three_presets();
    shader_host("psx");
    draw();
    EXPECT_TRUE(log_->asked("None"));
    EXPECT_FALSE(log_->asked("Custom"));
    click(combo());
    // The click opens the list, and one more frame gives its rows a settled size to be counted
    // from.
    draw();
    EXPECT_EQ(items_listed(), 1 + 3);
}

TEST_F(ShaderFolder, UnmatchedPathIsCustomWithADisabledLastRow) {
    three_presets();
    shader_host("psx");
    launcher_model_set_shader_path(m, "elsewhere/mine.glsl");
    draw();
    EXPECT_TRUE(log_->asked("Custom"));
    EXPECT_FALSE(log_->asked("None"));
    click(combo());
    draw();
    // "None", the three presets and "Custom", which makes index 4 the last row.
    ASSERT_EQ(items_listed(), 1 + 3 + 1);
    click(combo_item(4)); // the disabled "Custom"
    EXPECT_STREQ(m->settings.shader_path, "elsewhere/mine.glsl");
    draw();
    ASSERT_EQ(items_listed(), 5); // the list stays open
    click(combo_item(0));         // "None"
    EXPECT_STREQ(m->settings.shader_path, "");
}

TEST_F(ShaderFolder, MatchedPathNamesThePresetAndListsNoCustom) {
    three_presets();
    shader_host("psx");
    launcher_model_set_shader_path(m, (root_ + "/sub/deep/b-c.glsl").c_str());
    draw();
    // The list is still closed, so the preview is where "None" could have come from. Its absence
    // means that the absolute path was recognised.
    EXPECT_FALSE(log_->asked("None"));
    click(combo());
    draw();
    EXPECT_EQ(items_listed(), 1 + 3);
}

TEST_F(ShaderFolder, PickStoresThePathTheHostReads) {
    three_presets();
    struct {
        const char *console, *stored;
    } cases[] = {
        // Relative to the current folder.
        {"psx", "exe/assets/shaders/crt/crt-easy_mode.glslp"},
        // Relative to the shader folder, which the host names itself.
        {"snes", "assets/shaders/crt/crt-easy_mode.glslp"},
    };
    for (const auto &c : cases) {
        // Starts from an empty description, so nothing the first console's profile set is carried
        // into the second.
        config_ = RecompLauncherCConfig{};
        shader_host(c.console);
        // Moved away from the expected 1, so the check below proves that the pick itself changed
        // the renderer.
        m->settings.renderer = 0;
        draw();
        click(combo());
        draw();
        click(combo_item(1)); // the first preset after "None"
        EXPECT_STREQ(m->settings.shader_path, c.stored) << c.console;
        // A pick changes more than the path: it also switches the output method and the renderer.
        EXPECT_EQ(m->settings.output_method, 2) << c.console;
        EXPECT_EQ(m->settings.renderer, 1) << c.console;
    }
}

TEST_F(ShaderFolder, ClearFolderAndBrowse) {
    // Stands in for the file dialog that Browse starts. It has to exist until the last click of
    // the test.
    ZenityFake zenity(cwd_ + "/fake");
    shader_host("psx");
    launcher_model_set_shader_path(m, "elsewhere/mine.glsl");
    draw();
    click(button("Clear", 64));
    EXPECT_STREQ(m->settings.shader_path, "");

    // Folder makes the folder (none yet) and opens it.
    ASSERT_FALSE(fs::exists(root_));
    // button() works from the captions of the last draw, so the row is drawn again before the next
    // click.
    draw();
    click(button("Folder", 72));
    EXPECT_TRUE(fs::is_directory(root_));
    EXPECT_EQ(s_urls, std::vector<std::string>{"file://" + root_});

    // Browse stores the picked file as it came; a cancel keeps the old one.
    zenity.answer("/opt/shaders/my crt.glslp\n", 0);
    draw();
    click(button("Browse", 78));
    // The newline that ends the dialog's answer is removed, but the space inside the name stays.
    // The path is not made relative, unlike one picked from the list.
    EXPECT_STREQ(m->settings.shader_path, "/opt/shaders/my crt.glslp");
    // An empty answer with exit status 1 is how the dialog reports a cancel.
    zenity.answer("", 1);
    draw();
    click(button("Browse", 78));
    EXPECT_STREQ(m->settings.shader_path, "/opt/shaders/my crt.glslp");
}

} // namespace
