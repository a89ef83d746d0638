// Dear ImGui frames with no window: a context with the built-in font and a
// display of a given logical size, for drawing pages and reading back what
// they laid out. The theme becomes the front-end's running theme.
#pragma once

#include <functional>

#include <imgui.h>

#include "launcher_theme.h"

class UiHeadless {
  public:
    UiHeadless(float width, float height, const LauncherTheme &theme = launcher_theme_default());
    ~UiHeadless();
    UiHeadless(const UiHeadless &) = delete;
    UiHeadless &operator=(const UiHeadless &) = delete;

    // One whole frame: NewFrame, body, Render. The clock moves 1/60 s.
    void frame(const std::function<void()> &body);
    // The same body inside a full-display window named "##prova", as the
    // router's host window holds the pages.
    void frame_in_window(const std::function<void()> &body);
    void set_display(float width, float height);
    const LauncherTheme &theme() const { return theme_; }

  private:
    LauncherTheme theme_;
    ImGuiContext *context_;
};
