/*
 * Runs ImGui frames with no window or renderer behind them. The constructor makes the context,
 * builds the font atlas in memory and publishes its theme through the global g_th; a frame then
 * runs the body between NewFrame and Render. The destructor clears g_th, so a second live instance
 * would disturb the first.
 */
#include "tests/kiln/ui_headless.h"

#include "launcher_ui.h"

UiHeadless::UiHeadless(float width, float height, const LauncherTheme &theme) : theme_(theme) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.Fonts->AddFontDefault();
    unsigned char *pixels = nullptr;
    int w = 0, h = 0;
    // Fetching the pixels is what builds the atlas, and NewFrame asserts without a built one; the
    // pixels go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.Fonts->SetTexID(ImTextureID(nullptr));
    set_display(width, height);
    g_th = &theme_;
}

UiHeadless::~UiHeadless() {
    g_th = nullptr;
    ImGui::DestroyContext(context_);
}

void UiHeadless::set_display(float width, float height) {
    ImGuiIO &io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1, 1);
}

void UiHeadless::frame(const std::function<void()> &body) {
    ImGui::SetCurrentContext(context_);
    // ImGui needs a positive time step, and a fixed one keeps timing repeatable.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    body();
    ImGui::Render();
}

void UiHeadless::frame_in_window(const std::function<void()> &body) {
    frame([&] {
        const ImGuiViewport *vp = ImGui::GetMainViewport();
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
