// Every label of every page the game's launcher shows fits the room its
// layout gives it, in English and in Italian, at the launcher's default
// size with its own font and style: the pages are drawn whole through the
// router, and the drawing helpers note each label's text and its box.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/qz_launcher.h"
#include "launcher_i18n.h"
#include "launcher_model.h"
#include "launcher_theme.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/widgets/ui_headless.h"
#include "tests/kiln/widgets/ui_probe.h"

namespace {

// The launcher window's size when nothing was saved.
constexpr float kDefaultWidth = 1100.0f;
constexpr float kDefaultHeight = 880.0f;
// The game's language list: English first, Italian sixth.
constexpr int kEnglish = 0;
constexpr int kItalian = 5;

std::string font_file() {
    char *base = SDL_GetBasePath();
    std::string folder = base ? base : "";
    SDL_free(base);
    return folder + "assets/fonts/LatoLatin-Regular.ttf";
}

class LabelFit : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        launcher_frontend_reset();
        game_page_config_build(&config_, &defaults_);
        config_.expected_size = 95779936;
        right_ = cwd_ + "/" +
                 write_file("GrandBrumeAGAr6.lha",
                            crc_forge(std::vector<uint8_t>(2000, 7), kGamePageArchiveCrc));
        wrong_ = cwd_ + "/" + write_file("GrandBrumeAGAr5.lha", std::vector<uint8_t>(3000, 1));
        theme_ = launcher_theme_by_name(config_.console_id);
        ui_ = std::make_unique<UiHeadless>(kDefaultWidth, kDefaultHeight, theme_);
        // The launcher's own text font and style at scale 1.
        FILE *f = fopen(font_file().c_str(), "rb");
        ASSERT_NE(f, nullptr) << font_file();
        fclose(f);
        apply_scale(theme_, 1.0f, font_file().c_str(), "", "", "");
        labels_ = std::make_unique<UiLabelLog>();
    }
    void TearDown() override {
        labels_.reset();
        ui_.reset();
        launcher_i18n_set_language("en");
        launcher_frontend_reset();
        ModelFolder::TearDown();
    }

    // The whole launcher frame of a view, a few times so that the cards that
    // size themselves to last frame's content settle; the labels of the last.
    void draw(int view, int language) {
        m->settings.ui_language = language;
        launcher_model_apply_ui_language(m);
        launcher_model_set_view(m, view);
        for (int i = 0; i < 3; ++i) {
            labels_->clear();
            ui_->frame([&] { draw_ui(m, theme_, int(kDefaultWidth), int(kDefaultHeight)); });
        }
    }

    // Every label inside its box (half a pixel of rounding allowed).
    void expect_all_fit(const std::string &where) {
        for (const UiLabelLog::Label &p : labels_->labels) {
            const UiLabelPlace &l = p.place;
            EXPECT_TRUE(l.min.x >= l.box_min.x - 0.5f && l.max.x <= l.box_max.x + 0.5f)
                << where << ": \"" << p.text << "\" is " << (l.max.x - l.min.x) << " wide at "
                << l.min.x << ".." << l.max.x << ", its box " << l.box_min.x << ".." << l.box_max.x;
        }
    }

    bool placed(const std::string &text) const { return labels_->placed(text); }

    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
    LauncherTheme theme_{};
    std::unique_ptr<UiHeadless> ui_;
    std::unique_ptr<UiLabelLog> labels_;
    std::string right_, wrong_;
};

// One page in one state: the game file chosen, the view, and labels the
// page must have noted (so that a page that noted nothing cannot pass).
struct PageCase {
    const char *name;
    int view;
    int game;    // 0 none, 1 a file that is not the archive, 2 the archive
    int section; // the manual's section
    bool in_game;
    std::vector<const char *> must; // English texts, shown translated
};

TEST_F(LabelFit, EveryLabelFitsInEnglishAndItalian) {
    const std::vector<PageCase> cases = {
        {"dashboard, no file",
         LAUNCHER_VIEW_DASHBOARD,
         0,
         0,
         false,
         {"Settings", "Assist Tools", "Manual", "Credits", "Skip launcher on boot", "PLAY", "or",
          "MOUSE & KEYBOARD"}},
        {"dashboard, refused file",
         LAUNCHER_VIEW_DASHBOARD,
         1,
         0,
         false,
         {"Assist Tools", "File", "PLAY"}},
        {"dashboard, the archive",
         LAUNCHER_VIEW_DASHBOARD,
         2,
         0,
         false,
         {"Assist Tools", "File", "PLAY"}},
        {"dashboard over a running game",
         LAUNCHER_VIEW_DASHBOARD,
         2,
         0,
         true,
         {"QUIT GAME", "RESUME"}},
        {"settings",
         LAUNCHER_VIEW_SETTINGS,
         0,
         0,
         false,
         {"< Back", "DISPLAY", "Window scale", "Integer scaling", "Fullscreen", "Aspect ratio",
          "Scaling filter", "Screen model", "AUDIO", "Sample rate", "Volume", "LOCALIZATION",
          "Language", "Reset all settings", "Restore Defaults"}},
        {"assist tools",
         LAUNCHER_VIEW_ASSIST,
         0,
         0,
         false,
         {"ASSIST TOOLS / CHEATS", "Enable Assist Tools / Cheats", "< Back"}},
        {"credits", LAUNCHER_VIEW_CREDITS, 0, 0, false, {"CREDITS", "< Back"}},
    };
    std::vector<PageCase> all = cases;
    for (int section = 0; section < 7; ++section)
        all.push_back({"manual", LAUNCHER_VIEW_MANUAL, 0, section, false, {"MANUAL", "< Back"}});

    for (const int language : {kEnglish, kItalian}) {
        for (const PageCase &c : all) {
            config_.in_game = c.in_game ? 1 : 0;
            const std::string game = c.game == 1 ? wrong_ : c.game == 2 ? right_ : "";
            launcher_model_init(m, nullptr, &config_, game.empty() ? nullptr : game.c_str());
            m->manual_section = c.section;
            draw(c.view, language);
            const std::string where = std::string(language == kItalian ? "it" : "en") + ", " +
                                      c.name + " " + std::to_string(c.section);
            ASSERT_FALSE(labels_->labels.empty()) << where;
            for (const char *english : c.must)
                EXPECT_TRUE(placed(ui_text(english))) << where << ": " << english;
            expect_all_fit(where);
        }
    }
}

// The manual is our own prose: its page on this PC version names the
// buttons by the labels the launcher draws, in each language.
TEST_F(LabelFit, ManualNamesTheButtonsByTheirDrawnLabels) {
    for (const int language : {kEnglish, kItalian}) {
        launcher_model_init(m, nullptr, &config_, nullptr);
        draw(LAUNCHER_VIEW_DASHBOARD, language);
        const std::string browse = std::string(ui_text("Browse For")) + " " + ui_text("Package");
        const std::string play = ui_text("PLAY");
        EXPECT_TRUE(placed(browse)) << browse;
        EXPECT_TRUE(placed(play)) << play;
        draw(LAUNCHER_VIEW_SETTINGS, language);
        const std::string reset = ui_text("Reset all settings");
        EXPECT_TRUE(placed(reset)) << reset;

        const ManualSection *pages = nullptr;
        const int n = qz_manuale(launcher_i18n_language(), &pages);
        ASSERT_EQ(n, 7);
        const std::string body = pages[6].body;
        for (const std::string &label : {browse, play, reset})
            EXPECT_NE(body.find(label), std::string::npos)
                << launcher_i18n_language() << ": the manual does not name \"" << label << "\"";
    }
}

} // namespace
