// The 1.86 layer and the fonts with the real SDL2 and OpenGL 3 back-ends
// on a private Xvfb: a click pushed as events (as the script driver does)
// presses a button, and a rebuild of the fonts replaces the GL texture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <functional>
#include <string>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "launcher_platform.h"
#include "launcher_theme.h"
#include "launcher_ui.h"

namespace {

// GL entry points through SDL (the tests do not link the GL library).
template <typename F>
F gl(const char *name) {
    // The name is looked up again on each call, so a GL context must be current by then. The cast
    // checks nothing: F has to spell out the entry point's exact signature, APIENTRY included.
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// glIsTexture answers true for a name that has been bound and not yet deleted, which lets the
// tests tell a live texture from a freed one.
bool is_texture(GLuint t) {
    return gl<GLboolean(APIENTRY *)(GLuint)>("glIsTexture")(t) == GL_TRUE;
}

class UiFinestra : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(launcher_platform_open(&p_, nullptr, 640, 480)) << SDL_GetError();
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        // The compat calls take no object, so their state outlives a fixture. It is reset here and
        // again in TearDown to keep one test's input out of the next.
        compat_reset();
        ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(p_.window, p_.gl_context));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));
        th_ = launcher_theme_default();
        // g_th points into the fixture, so TearDown has to clear it before th_ goes away.
        g_th = &th_;
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT in SetUp failed. If the window never opened there is
        // no context, and the back-ends were never started.
        if (context_) {
            // Undo SetUp in reverse: the GL back-end deletes its objects while the GL context
            // still exists, both back-ends need the ImGui context, and the window goes last.
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(context_);
        }
        g_th = nullptr;
        compat_reset();
        launcher_platform_close(&p_);
    }
    // One pass as the frame loop runs it, events included.
    void pass(const std::function<void()> &body) {
        // The pump is opened before the first event is polled, and the loop then drains the whole
        // queue, so everything pushed before this pass reaches the layer in it.
        compat_begin_pump();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            compat_process_event(e);
        // The back-ends fill in the display size and the input first. The compat step then sits
        // between them and ImGui::NewFrame, which is the last point where the input of this frame
        // can still be changed.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        compat_after_backend_new_frame();
        ImGui::NewFrame();
        compat_nav_frame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        // DisplaySize was set by the SDL back-end just above. With the position at 0,0,
        // coordinates inside the window equal those of the SDL window.
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("##finestra", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
        ImGui::Render();
        // The viewport is in drawable pixels, which can differ from the window's size on a dense
        // display.
        gl<void(APIENTRY *)(GLint, GLint, GLsizei, GLsizei)>("glViewport")(0, 0, p_.drawable_width,
                                                                           p_.drawable_height);
        gl<void(APIENTRY *)(GLbitfield)>("glClear")(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        launcher_platform_present(&p_);
    }
    LauncherPlatform p_{};
    ImGuiContext *context_ = nullptr;
    LauncherTheme th_{};
};

// The motion comes first so that the pointer is already over the target when the press arrives.
// All three events are queued before any pass runs, so a single pump sees the move, the press and
// the release together.
void push_click(SDL_Window *window, int x, int y) {
    const Uint32 id = SDL_GetWindowID(window);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = id;
    m.motion.x = x;
    m.motion.y = y;
    SDL_PushEvent(&m);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = id;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

} // namespace

// The first two passes lay the button out and fill lo and hi: 200,150 to 360,200, so the click
// goes to 280,175. Four more passes leave time for press and release to act in separate frames,
// and would also show a click counted twice.
TEST_F(UiFinestra, PushedClickPressesAButton) {
    ImVec2 lo, hi;
    int clicks = 0;
    auto body = [&] {
        ImGui::SetCursorPos(ImVec2(200, 150));
        clicks += ImGui::Button("PLAY", ImVec2(160, 50));
        lo = ImGui::GetItemRectMin();
        hi = ImGui::GetItemRectMax();
    };
    for (int i = 0; i < 2; ++i)
        pass(body);
    // Window and logical pixels are the same here (no forced scale).
    push_click(p_.window, static_cast<int>((lo.x + hi.x) / 2), static_cast<int>((lo.y + hi.y) / 2));
    for (int i = 0; i < 4; ++i)
        pass(body);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFinestra, FontRebuildReplacesTheTexture) {
    char *base = SDL_GetBasePath();
    const std::string lato = std::string(base ? base : "") + "assets/fonts/LatoLatin-Regular.ttf";
    // The path was copied into the string above, so SDL's buffer can go; freeing null is harmless.
    SDL_free(base);
    // Before the first frame: the back-end makes the texture itself.
    apply_scale(th_, 1.0f, lato.c_str(), "", "", "");
    pass([] {});
    // The GL back-end keeps the texture's name in the pointer-sized TexID, hence the cast through
    // uintptr_t.
    const GLuint first =
        static_cast<GLuint>(reinterpret_cast<uintptr_t>(ImGui::GetIO().Fonts->TexID));
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(is_texture(first));
    // No pass runs between this call and the checks below, so the new texture must be in place
    // when apply_scale returns.
    apply_scale(th_, 2.0f, lato.c_str(), "", "", "");
    const GLuint second =
        static_cast<GLuint>(reinterpret_cast<uintptr_t>(ImGui::GetIO().Fonts->TexID));
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(is_texture(second));
    GLint w = 0;
    gl<void(APIENTRY *)(GLenum, GLuint)>("glBindTexture")(GL_TEXTURE_2D, second);
    gl<void(APIENTRY *)(GLenum, GLint, GLenum, GLint *)>("glGetTexLevelParameteriv")(
        GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    // The width GL holds is compared with the atlas' own, which shows that the rebuilt atlas was
    // uploaded and not just a new name made.
    EXPECT_EQ(w, ImGui::GetIO().Fonts->TexWidth);
    // GL may hand out a freed name again. The first name would then be the live second texture, so
    // its absence can be checked only when the two differ.
    if (second != first) {
        EXPECT_FALSE(is_texture(first)) << "the old texture is freed";
    }
    float line = 0;
    pass([&] { line = ImGui::GetFontSize(); });
    // At scale 2 the glyphs are larger but the layout size must still be the theme's.
    EXPECT_FLOAT_EQ(line, th_.font_size);
}
