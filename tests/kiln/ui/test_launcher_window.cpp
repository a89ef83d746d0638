// The launcher's real window on a private Xvfb: it opens with a GL 3.3
// core context and closes again, honours the forced scale and the hidden
// flag of scripted runs, uploads colour-keyed textures, and a scripted
// screenshot writes a PNG of the drawable, top row first.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher_debug.h"
#include "launcher_imgui.h"
#include "launcher_model.h"
#include "launcher_platform.h"
#include "recomp_launcher_c.h"
#include "tests/common/prova_processo.h"

namespace {

// The variables the window reads, cleared around every case.
const char *const kVariabili[] = {"RUR_FORCE_SCALE", "RUR_FORCE_USABLE_BOUNDS", "RUR_SCRIPT",
                                  "RUR_TEST_HIDDEN"};

// Googletest builds a new fixture for each case, so p_ starts zeroed and dir_ is a folder of the
// case's own. The window is closed in TearDown because a failed ASSERT leaves the test body at
// once and would skip a close written there.
class LauncherWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *v : kVariabili)
            unsetenv(v);
        launcher_debug_reset();
    }
    void TearDown() override {
        // Runs also for cases that closed the window themselves, so closing has to accept a
        // platform whose window and context are already null.
        launcher_platform_close(&p_);
        for (const char *v : kVariabili)
            unsetenv(v);
        launcher_debug_reset();
    }
    template <typename F>
    static F gl(const char *nome) {
        // SDL looks the name up for the current GL context, so call this only after a successful
        // open. The cast checks nothing: F has to spell the exact signature, APIENTRY included,
        // and callers test the pointer before using it.
        return reinterpret_cast<F>(SDL_GL_GetProcAddress(nome));
    }
    LauncherPlatform p_{};
    prova::CartellaTemporanea dir_;
};

TEST_F(LauncherWindow, OpensWithACoreContextAndCloses) {
    ASSERT_TRUE(launcher_platform_open(&p_, nullptr, 800, 600)) << SDL_GetError();
    ASSERT_NE(p_.window, nullptr);
    ASSERT_NE(p_.gl_context, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(p_.window), "Launcher");
    EXPECT_EQ(SDL_GL_GetCurrentContext(), p_.gl_context);
    int major = 0, minor = 0, profilo = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profilo);
    // Folds the version into one number so that newer contexts pass too: 3.3 gives 33 and 4.6
    // gives 46, while 3.2 gives 32 and fails.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profilo, SDL_GL_CONTEXT_PROFILE_CORE);
    const Uint32 flags = SDL_GetWindowFlags(p_.window);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_HIDDEN);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p_.window, &ww, &wh);
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
    EXPECT_EQ(p_.drawable_width, 800);
    EXPECT_EQ(p_.drawable_height, 600);
    EXPECT_GT(p_.display_scale, 0.0f);
    // The cast drops the fraction, so the logical width is rounded down: a drawable of 800 at
    // scale 1.5 would give 533, not 533.33.
    EXPECT_EQ(p_.logical_width, static_cast<int>(p_.drawable_width / p_.display_scale));
    launcher_platform_present(&p_);

    launcher_platform_close(&p_);
    EXPECT_EQ(p_.window, nullptr);
    EXPECT_EQ(p_.gl_context, nullptr);
    // Zero means that close also shut the video subsystem down, not just the window. The SDL_Init
    // that follows therefore starts video afresh.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The attributes are back to SDL's defaults for the game window.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    int dopo = -1;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &dopo);
    EXPECT_NE(dopo, SDL_GL_CONTEXT_PROFILE_CORE);
    // Pairs with the SDL_Init above, which this case made itself; the close in TearDown has no
    // window left to deal with.
    SDL_Quit();
}

TEST_F(LauncherWindow, ForcedScaleAndBoundsShapeTheWindow) {
    // The requested size is in logical units: 400 by 300 at scale 2 opens a window of 800 by 600,
    // and dividing by the scale again brings back 400 by 300.
    setenv("RUR_FORCE_SCALE", "2", 1);
    ASSERT_TRUE(launcher_platform_open(&p_, "Scala", 400, 300));
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p_.window, &ww, &wh);
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
    EXPECT_FLOAT_EQ(p_.display_scale, 2.0f);
    EXPECT_EQ(p_.logical_width, 400);
    EXPECT_EQ(p_.logical_height, 300);
    EXPECT_FLOAT_EQ(p_.window_ratio, 2.0f);
    // p_ is used again for the second window, so the first one is closed before its handles are
    // overwritten.
    launcher_platform_close(&p_);

    // A desktop of 1000 by 700: the initial fit gives 820 by 636, which the
    // display fit keeps, as it fits inside the margins.
    unsetenv("RUR_FORCE_SCALE");
    setenv("RUR_FORCE_USABLE_BOUNDS", "1000x700", 1);
    ASSERT_TRUE(launcher_platform_open(&p_, "Limiti", 820, 636));
    SDL_GetWindowSize(p_.window, &ww, &wh);
    EXPECT_EQ(ww, 820);
    EXPECT_EQ(wh, 636);
    int x = -1, y = -1;
    SDL_GetWindowPosition(p_.window, &x, &y);
    // The window is centred in the forced bounds: (1000 - 820) / 2 = 90 from the left and (700 -
    // 636) / 2 = 32 from the top.
    EXPECT_EQ(x, (1000 - 820) / 2);
    EXPECT_EQ(y, (700 - 636) / 2);
}

TEST_F(LauncherWindow, KeyedTextureUploadsWithClearedKey) {
    ASSERT_TRUE(launcher_platform_open(&p_, "Texture", 320, 240));
    const std::string file = dir_.percorso() + "/pad.png";
    // Four opaque RGBA pixels chosen around the tolerance of 24. Measured from the first pixel,
    // the second is off by exactly 24 in every channel and still counts as the key; the third is
    // off by 25 in red alone and stays opaque; the fourth is far away. No key colour is passed to
    // the loader, only the tolerance.
    const uint8_t px[] = {10, 20, 30, 255, 34, 44, 54, 255, 35, 20, 30, 255, 200, 0, 0, 255};
    // The last argument is the row stride in bytes: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, px, 8));

    LauncherTexture t = launcher_texture_load_colorkey(file.c_str(), 24);
    ASSERT_NE(t.id, 0u);
    EXPECT_EQ(t.width, 2);
    EXPECT_EQ(t.height, 2);
    auto bind = gl<void(APIENTRY *)(GLenum, GLuint)>("glBindTexture");
    auto get = gl<void(APIENTRY *)(GLenum, GLint, GLenum, GLenum, void *)>("glGetTexImage");
    auto pack = gl<void(APIENTRY *)(GLenum, GLint)>("glPixelStorei");
    ASSERT_TRUE(bind && get && pack);
    uint8_t letti[16] = {};
    bind(GL_TEXTURE_2D, t.id);
    // With alignment 1 GL adds no padding between rows, so two rows of 8 bytes fill the 16 bytes
    // of letti exactly.
    pack(GL_PACK_ALIGNMENT, 1);
    get(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, letti);
    bind(GL_TEXTURE_2D, 0);
    const uint8_t alfa[] = {0, 0, 255, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(letti[4 * i + 3], alfa[i]) << "pixel " << i;
        // Keying may change the alpha only: the red of a cleared pixel has to come back as it was
        // in the file, 10 for pixel 0 and 34 for pixel 1.
        EXPECT_EQ(letti[4 * i], px[4 * i]) << "pixel " << i;
    }
    const LauncherTexture piano = launcher_texture_load(file.c_str());
    ASSERT_NE(piano.id, 0u);
    // Loading the same path a second time gives a texture of its own, so freeing one must leave
    // the other alive; the checks below rely on that.
    EXPECT_NE(piano.id, t.id);

    launcher_texture_free(&t);
    // Freeing zeroes the id but leaves the width alone. The zero id marks the texture as gone, so
    // test the id and not the size.
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(t.width, 2);
    launcher_texture_free(&t); // twice is harmless
    auto is_texture = gl<GLboolean(APIENTRY *)(GLuint)>("glIsTexture");
    ASSERT_TRUE(is_texture);
    EXPECT_TRUE(is_texture(piano.id));
    // Freeing writes to the struct it is given, and piano is const. The copy loses its id while
    // piano.id still holds the GL name, which can then be asked about.
    LauncherTexture copia = piano;
    launcher_texture_free(&copia);
    EXPECT_FALSE(is_texture(piano.id));
    // Nothing is returned to check, so this step only shows that an icon can be set from a PNG on
    // an open window.
    launcher_platform_set_icon(&p_, file.c_str());
}

TEST_F(LauncherWindow, ScriptedScreenshotIsTheDrawableTopRowFirst) {
    const std::string shot = dir_.percorso() + "/a.png";
    setenv("RUR_SCRIPT", ("wait:2;shot:" + shot + ";quit").c_str(), 1);
    // Has to be set before the open, which decides there whether the window is shown.
    setenv("RUR_TEST_HIDDEN", "1", 1);
    ASSERT_TRUE(launcher_platform_open(&p_, "Script", 640, 480));
    EXPECT_TRUE(SDL_GetWindowFlags(p_.window) & SDL_WINDOW_HIDDEN);
    launcher_debug_init();
    ASSERT_TRUE(launcher_debug_active());

    auto clear_color = gl<void(APIENTRY *)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor");
    auto clear = gl<void(APIENTRY *)(GLbitfield)>("glClear");
    auto enable = gl<void(APIENTRY *)(GLenum)>("glEnable");
    auto disable = gl<void(APIENTRY *)(GLenum)>("glDisable");
    auto scissor = gl<void(APIENTRY *)(GLint, GLint, GLsizei, GLsizei)>("glScissor");
    ASSERT_TRUE(clear_color && clear && enable && disable && scissor);
    const int w = p_.drawable_width, h = p_.drawable_height;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    int frames = 0;
    bool fine = false;
    // The limit of 20 frames keeps a script that never reaches its quit from hanging the test.
    while (!fine && frames < 20) {
        // Blue everywhere, the upper quarter red (GL counts rows from the
        // bottom).
        clear_color(0.0f, 0.0f, 1.0f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
        enable(GL_SCISSOR_TEST);
        // A clear obeys the scissor box. With a height of 480 the box starts at row 360 and is 120
        // high, which is the top quarter of the picture since GL row 0 is at the bottom.
        scissor(0, h - h / 4, w, h / 4);
        clear_color(1.0f, 0.0f, 0.0f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
        // Left on, the scissor would confine the next frame's blue clear to the upper quarter as
        // well.
        disable(GL_SCISSOR_TEST);
        // The script steps after the drawing and before the present, because the content of the
        // back buffer is undefined once it has been swapped.
        fine = launcher_debug_step_pending(&p_);
        launcher_platform_present(&p_);
        ++frames;
    }
    EXPECT_TRUE(fine);
    EXPECT_EQ(frames, 5); // wait:2 taken, two frames waited, the shot, quit

    int sw = 0, sh = 0, canali = 0;
    stbi_uc *img = stbi_load(shot.c_str(), &sw, &sh, &canali, 0);
    ASSERT_NE(img, nullptr) << "no PNG at " << shot;
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    EXPECT_EQ(canali, 3);
    auto pixel = [&](int x, int y) {
        // Rows are packed without padding at 3 bytes a pixel. In an image 640 wide, pixel (639,
        // 60) starts at 3 * (60 * 640 + 639) = 117117.
        const stbi_uc *q = img + 3 * (static_cast<size_t>(y) * sw + x);
        return std::vector<int>{q[0], q[1], q[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}));
    // With 480 rows, sh / 8 is row 60, well inside the red rows 0 to 119, while sh / 2 is row 240
    // in the blue. An image written bottom row first would have blue at row 0 and fail the check
    // above.
    EXPECT_EQ(pixel(sw - 1, sh / 8), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(sw / 2, sh / 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(sw - 1, sh - 1), (std::vector<int>{0, 0, 255}));
    stbi_image_free(img);
}

TEST_F(LauncherWindow, ScriptCommandsReachTheWindow) {
    ASSERT_TRUE(launcher_platform_open(&p_, "Comandi", 640, 480));
    // Six commands, and each step below takes exactly one, so the order of the checks has to
    // follow the order of the script.
    setenv("RUR_SCRIPT", "size:700x500;click:12.7,34.2;key:escape;text:ciao;size:0x9;quit", 1);
    launcher_debug_init();
    // Opening the window leaves events of its own. Pumping collects them and flushing drops them,
    // so that the checks below meet only what the script queues.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Uint32 id = SDL_GetWindowID(p_.window);

    EXPECT_FALSE(launcher_debug_step_pending(&p_)); // size:
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p_.window, &ww, &wh);
    EXPECT_EQ(ww, 700);
    EXPECT_EQ(wh, 500);
    // The size command refreshes the drawable size within the same step; no event loop runs here
    // that could do it later.
    EXPECT_EQ(p_.drawable_width, 700);
    EXPECT_EQ(p_.drawable_height, 500);
    // The resize produced window events too, which would otherwise come out ahead of the scripted
    // click.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Only the queued events, in order, without pumping the server's own.
    auto prossimo = [](SDL_Event *e) {
        return SDL_PeepEvents(e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    };
    SDL_Event e;
    EXPECT_FALSE(launcher_debug_step_pending(&p_)); // click:
    ASSERT_TRUE(prossimo(&e));
    EXPECT_EQ(e.type, static_cast<Uint32>(SDL_MOUSEMOTION));
    EXPECT_EQ(e.motion.windowID, id);
    // Fractions are cut, not rounded: 12.7 arrives as 12, where rounding would give 13.
    EXPECT_EQ(e.motion.x, 12);
    EXPECT_EQ(e.motion.y, 34);
    // One click command queues the motion, the press and the release together. The release must
    // follow in the same step, as the empty queue checked after this loop shows.
    for (Uint32 tipo :
         {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
        ASSERT_TRUE(prossimo(&e));
        EXPECT_EQ(e.type, tipo);
        EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(e.button.state, tipo == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED);
        EXPECT_EQ(e.button.clicks, 1);
        EXPECT_EQ(e.button.x, 12);
        EXPECT_EQ(e.button.y, 34);
    }
    EXPECT_FALSE(prossimo(&e));

    EXPECT_FALSE(launcher_debug_step_pending(&p_)); // key:
    for (Uint32 tipo : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        ASSERT_TRUE(prossimo(&e));
        EXPECT_EQ(e.type, tipo);
        EXPECT_EQ(e.key.keysym.sym, SDLK_ESCAPE);
        EXPECT_EQ(e.key.keysym.scancode, SDL_SCANCODE_ESCAPE);
    }
    EXPECT_FALSE(launcher_debug_step_pending(&p_)); // text:
    ASSERT_TRUE(prossimo(&e));
    EXPECT_EQ(e.type, static_cast<Uint32>(SDL_TEXTINPUT));
    EXPECT_STREQ(e.text.text, "ciao");

    EXPECT_FALSE(launcher_debug_step_pending(&p_)); // size:0x9 changes nothing
    SDL_GetWindowSize(p_.window, &ww, &wh);
    EXPECT_EQ(ww, 700);
    EXPECT_TRUE(launcher_debug_step_pending(&p_)); // quit
}

TEST_F(LauncherWindow, ScreenshotRefusesAnEmptySize) {
    ASSERT_TRUE(launcher_platform_open(&p_, "Vuoto", 320, 240));
    const std::string shot = dir_.percorso() + "/b.png";
    EXPECT_FALSE(launcher_capture_png(shot.c_str(), 0, 240));
    EXPECT_FALSE(launcher_capture_png(shot.c_str(), 320, -1));
    // Only the third call is captured, since its size is valid and the missing folder is what
    // makes the write fail; the message belongs to that failure.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher_capture_png((dir_.percorso() + "/no/such/dir.png").c_str(), 320, 240));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[dbg] shot FAILED -> "),
              std::string::npos);
}

// The front-end loop ends on a window close with the action the host
// expects: quit, or back to the game for a host inside a running game.
TEST_F(LauncherWindow, ClosingTheWindowEndsTheLoop) {
    for (int in_game : {0, 1}) {
        ASSERT_TRUE(launcher_platform_open(&p_, nullptr, 640, 480)) << SDL_GetError();
        auto model = std::make_unique<LauncherModel>();
        RecompLauncherCConfig config{};
        config.in_game = in_game;
        launcher_model_init(model.get(), nullptr, &config, nullptr);
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_CLOSE;
        // The close event has to carry the id of this window, and it is queued before the loop
        // starts so that the loop finds it waiting and cannot run on forever.
        ev.window.windowID = SDL_GetWindowID(p_.window);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
        const int32_t atteso = in_game ? LAUNCHER_ACTION_PLAY : LAUNCHER_ACTION_QUIT;
        EXPECT_EQ(launcher_backend_run(&p_, model.get(), nullptr), atteso) << in_game;
        // The loop reports its action twice, as its result and in the model, and the two have to
        // agree.
        EXPECT_EQ(model->exit_request, atteso);
        EXPECT_NE(p_.window, nullptr); // the caller closes it
        launcher_platform_close(&p_);
    }
}

// The launch entry end to end, with the real loop or a test back end.
class LaunchEntry : public LauncherWindow {
  protected:
    void SetUp() override {
        LauncherWindow::SetUp();
        // Either variable, inherited from the shell or an earlier case, could steer the launch
        // away from a normal run.
        unsetenv("KILNUI_PICKER_SELFTEST");
        unsetenv("RECOMP_NETPLAY_LAUNCH");
        ini_ = dir_.file("game.ini");
        // config_ stores the bare pointer, so ini_ is a member that lives as long as config_ and
        // must not be changed after this line.
        config_.ini_path = ini_.c_str();
        config_.language_names = langs_;
        config_.language_codes = codes_;
        config_.language_count = 2;
        // A match is left in the settings on purpose, so that a case can see the launch clear it.
        settings_.netplay_match.valid = 1;
        settings_.netplay_match.session_id = 42;
        strcpy(chosen_, "untouched");
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        prima_ = buf;
        // Relative names such as picked.lha now resolve inside the case's folder; prima_ keeps the
        // way back.
        ASSERT_EQ(chdir(dir_.percorso().c_str()), 0);
        // The model keeps the chosen file's name beside the executable:
        // here, in the case's folder.
        launcher_model_set_exe_dir_override((dir_.percorso() + "/").c_str());
    }
    void TearDown() override {
        // The folder override, the back end and the working folder belong to the whole process,
        // not to the fixture, and would leak into later cases if they were not put back.
        launcher_model_set_exe_dir_override(nullptr);
        launcher_entry_set_backend(nullptr);
        unsetenv("RUR_SCRIPT");
        EXPECT_EQ(chdir(prima_.c_str()), 0);
        LauncherWindow::TearDown();
    }
    // In the cases below the result is 0 for play, 1 for quit and 3 for relaunch; chosen_ and
    // settings_ carry the rest of the answer.
    int32_t run(const char *game) {
        return recomp_launcher_run_window("Prova", &settings_, &config_, ".", game, chosen_,
                                          sizeof chosen_);
    }
    const char *const langs_[2] = {"English", "Italiano"};
    const char *const codes_[2] = {"en", "it"};
    std::string prima_;
    std::string ini_;
    RecompLauncherCConfig config_{};
    RecompLauncherCSettings settings_{};
    char chosen_[600];
};

TEST_F(LaunchEntry, ScriptedQuitCommitsSettingsAndClearsTheMatch) {
    prova::scrivi_file(dir_.file("launcher-window.ini"),
                       "logical_width=700 \nlogical_height=500\r\n");
    prova::scrivi_file(dir_.file("picked.lha"), "x");
    setenv("RUR_SCRIPT", "lang:1;rom:picked.lha;wait:1;quit", 1);
    // A self-test variable that says no lets the launcher run normally.
    setenv("KILNUI_PICKER_SELFTEST", "false", 1);
    EXPECT_EQ(run(nullptr), 1);
    unsetenv("KILNUI_PICKER_SELFTEST");
    EXPECT_EQ(settings_.ui_language, 1); // the model's change came back
    const RecompLauncherCNetplayLaunch vuoto{};
    // SetUp stored valid = 1 and session 42, so a record of zeros proves the launch cleared it.
    EXPECT_EQ(memcmp(&settings_.netplay_match, &vuoto, sizeof vuoto), 0);
    // The file the player chose comes back on a quit too, for the host to keep.
    EXPECT_STREQ(chosen_, "picked.lha");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The window opened at the remembered size and wrote its size back.
    int32_t w = 0, h = 0;
    launcher_window_size_load(dir_.file("launcher-window.ini").c_str(), &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 500);
    // The file given at the start had a trailing space and a CR LF ending. Both were read without
    // harm, and the rewrite puts the comment line and plain line ends in place.
    EXPECT_EQ(
        prova::leggi_file(dir_.file("launcher-window.ini")),
        "# Launcher dimensions in logical UI units.\nlogical_width=700\nlogical_height=500\n");
}

// Stands in for the frame loop: it draws nothing and, like the real one, sets exit_request and
// returns the same value.
int32_t answer_play(LauncherPlatform *, LauncherModel *model, const LauncherTheme *) {
    model->exit_request = LAUNCHER_ACTION_PLAY;
    return model->exit_request;
}

int32_t answer_play_other(LauncherPlatform *, LauncherModel *model, const LauncherTheme *) {
    launcher_model_set_rom(model, "other.lha");
    return answer_play(nullptr, model, nullptr);
}

TEST_F(LaunchEntry, PlayWritesTheChosenPath) {
    // Nothing chosen: the game-file argument, else an empty text.
    launcher_entry_set_backend(answer_play);
    EXPECT_EQ(run("game.lha"), 0);
    EXPECT_STREQ(chosen_, "game.lha");
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_STREQ(chosen_, "");
    char buf[16] = "keep";
    // No relaunch was asked for, so the answer is 0 and the caller's buffer stays as it was.
    EXPECT_EQ(recomp_launcher_relaunch_exe(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "keep");
    // The file the player picked wins over the argument.
    prova::scrivi_file("other.lha", "x");
    launcher_entry_set_backend(answer_play_other);
    EXPECT_EQ(run("game.lha"), 0);
    EXPECT_STREQ(chosen_, "other.lha");
}

int32_t answer_relaunch(LauncherPlatform *, LauncherModel *model, const LauncherTheme *) {
    strcpy(model->built_game_path, "build/new-game");
    model->exit_request = LAUNCHER_ACTION_RELAUNCH;
    return model->exit_request;
}

int32_t answer_relaunch_unbuilt(LauncherPlatform *, LauncherModel *model, const LauncherTheme *) {
    model->built_game_path[0] = '\0';
    model->exit_request = LAUNCHER_ACTION_RELAUNCH;
    return model->exit_request;
}

TEST_F(LaunchEntry, RelaunchRemembersTheBuiltExecutable) {
    launcher_entry_set_backend(answer_relaunch);
    EXPECT_EQ(run("game.lha"), 3);
    EXPECT_STREQ(chosen_, "game.lha");
    char buf[8];
    ASSERT_EQ(recomp_launcher_relaunch_exe(buf, sizeof buf), 1);
    // Eight bytes hold seven characters and the terminator, so "build/new-game" comes back as
    // "build/n", still ended properly and still answered with 1.
    EXPECT_STREQ(buf, "build/n"); // cut to the buffer
    EXPECT_EQ(recomp_launcher_relaunch_exe(nullptr, 8), 0);
    // A relaunch without a built executable still answers 3 but stores none.
    launcher_entry_set_backend(answer_relaunch_unbuilt);
    EXPECT_EQ(run("game.lha"), 3);
    // The path stored by the first run must not survive the second; otherwise the host would start
    // an executable that this run never built.
    EXPECT_EQ(recomp_launcher_relaunch_exe(buf, sizeof buf), 0);
}

} // namespace
