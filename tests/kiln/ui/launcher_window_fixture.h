// The launcher's whole frame loop in a real window (a private Xvfb), over
// the game's own host description: a fresh temporary current folder that
// also stands for the executable's, the script and frame-limit variables
// cleared, the front-end's and the debug driver's statics reset, and the
// screenshots it leaves read back.
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "launcher_debug.h"
#include "launcher_imgui.h"
#include "launcher_model.h"
#include "launcher_platform.h"
#include "launcher_theme.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"
#include "recomp_launcher_c.h"
#include "tests/common/prova_processo.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"

class LauncherWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_variables();
        setenv("RUR_TEST_HIDDEN", "1", 1);
        launcher_debug_reset();
        launcher_frontend_reset();
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        before_ = buf;
        ASSERT_EQ(chdir(dir_.percorso().c_str()), 0);
        // The model's remembered files go to the test's folder, never
        // beside the test program.
        exe_dir_ = dir_.percorso() + "/";
        launcher_model_set_exe_dir_override(exe_dir_.c_str());
        game_page_config_build(&config_, &defaults_);
        theme_ = launcher_theme_by_name(config_.console_id);
    }
    void TearDown() override {
        launcher_platform_close(&p_);
        clear_variables();
        launcher_debug_reset();
        launcher_frontend_reset();
        launcher_model_set_exe_dir_override(nullptr);
        EXPECT_EQ(chdir(before_.c_str()), 0);
    }

    // The model set up over the settings (null: the defaults) and the game
    // path, one run of the loop in a window of that size, the window closed.
    int32_t run_window(const RecompLauncherCSettings *settings, const char *game, int width = 900,
                       int height = 640) {
        launcher_model_init(model_.get(), settings, &config_, game);
        EXPECT_TRUE(launcher_platform_open(&p_, "Prova", width, height)) << SDL_GetError();
        const int32_t r = launcher_backend_run(&p_, model_.get(), &theme_);
        launcher_platform_close(&p_);
        return r;
    }

    // A package whose CRC-32 is the game's archive's, so it counts as verified.
    static void write_verified(const char *name) {
        std::vector<uint8_t> data(4096);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 13 + 1);
        const std::vector<uint8_t> forged = crc_forge(data, kGamePageArchiveCrc);
        ASSERT_TRUE(prova::scrivi_file(name, std::string(forged.begin(), forged.end())));
    }

    struct Image {
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
    };
    // A screenshot as RGB; empty when it cannot be read.
    static Image load(const std::string &path) {
        Image img;
        int n = 0;
        if (stbi_uc *data = stbi_load(path.c_str(), &img.w, &img.h, &n, 3)) {
            img.rgb.assign(data, data + size_t(img.w) * img.h * 3);
            stbi_image_free(data);
        }
        return img;
    }
    // Share of pixels that differ by more than a little in any channel (1
    // when the sizes differ or a picture is missing).
    static double changed(const Image &a, const Image &b) {
        if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
        size_t n = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 8) {
                    ++n;
                    break;
                }
        return double(n) / double(a.rgb.size() / 3);
    }

    prova::CartellaTemporanea dir_;
    std::string before_, exe_dir_;
    LauncherPlatform p_{};
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings defaults_{};
    LauncherTheme theme_{};
    std::unique_ptr<LauncherModel> model_ = std::make_unique<LauncherModel>();

  private:
    static void clear_variables() {
        for (const char *v : {"RUR_SMOKE_FRAMES", "RUR_SCRIPT", "RUR_TEST_HIDDEN", "RUR_NAV_ALWAYS",
                              "RUR_FORCE_SCALE"})
            unsetenv(v);
    }
};
