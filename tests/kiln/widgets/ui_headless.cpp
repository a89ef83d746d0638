/*
 * Runs Dear ImGui frames with no window or renderer behind them. The constructor makes a context,
 * prepares what NewFrame needs from it and points the global g_th at this object's theme. Each
 * later frame then runs a caller's body between NewFrame and Render, either directly or inside a
 * window covering the display. The current context and g_th are shared by the whole process, and
 * the destructor clears g_th, so the lifetimes of two instances must not overlap.
 */
#include "tests/kiln/widgets/ui_headless.h"

#include <SDL.h>

#include "launcher_ui.h"

UiHeadless::UiHeadless(float width, float height, const LauncherTheme &theme) : theme_(theme) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO &io = ImGui::GetIO();
    // With no ini file, window positions and sizes from an earlier run cannot leak into this one.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // The keys by SDL scancode, as the SDL back-end maps them: keyboard
    // navigation needs them, and key events fed through the 1.86 layer
    // land where Dear ImGui looks.
    const struct {
        ImGuiKey key;
        SDL_Scancode code;
    } keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    for (const auto &k : keys)
        io.KeyMap[k.key] = k.code;
    io.Fonts->AddFontDefault();
    unsigned char *pixels = nullptr;
    int w = 0, h = 0;
    // This call builds the atlas, which NewFrame requires; the pixels go unused because no texture
    // is uploaded.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.Fonts->SetTexID(ImTextureID(nullptr));
    set_display(width, height);
    // Points at the member copy, since the theme passed in may be a temporary that dies after
    // construction.
    g_th = &theme_;
}

UiHeadless::~UiHeadless() {
    g_th = nullptr;
    ImGui::DestroyContext(context_);
}

void UiHeadless::set_display(float width, float height) {
    // Acts on the current context, which is not necessarily context_; frame is what selects that.
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1, 1);
}

void UiHeadless::frame(const std::function<void()> &body) {
    ImGui::SetCurrentContext(context_);
    // A fixed step ties time to the number of frames: 30 frames are half a second, however fast
    // the test runs.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    body();
    ImGui::Render();
}

void UiHeadless::frame_in_window(const std::function<void()> &body) {
    frame([&] {
        const ImGuiViewport *vp = ImGui::GetMainViewport();
        // Position and size are given again each frame, so the window follows a set_display made
        // in between.
        ImGui::SetNextWindowPos(vp->Pos);
        ImGui::SetNextWindowSize(vp->Size);
        ImGui::Begin("##prova", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
    });
}
