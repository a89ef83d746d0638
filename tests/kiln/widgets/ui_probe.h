// Reading back what a headless frame laid out, and pressing what it drew:
// child windows found by the id they were begun with, items by the id
// Dear ImGui gives their label, and a mouse click on an item found by
// moving the pointer until the item reports itself hovered.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_ui.h"
#include "tests/kiln/widgets/ui_headless.h"

// The window of this frame begun as a child with that id (the last part
// of its name is "<id>_<hash>"); null when none was drawn.
ImGuiWindow *ui_child(const char *id);
// The id a label gets inside that window (at the window's own id level).
ImGuiID ui_item_id(const ImGuiWindow *window, const char *label);
// How the probes draw each frame: inside the test window, as the router's
// host window holds the pages, or bare, for what opens top-level windows
// of its own (the router itself, the in-game overlay).
enum class UiFrame { in_window, bare };
// Moves the pointer over area in steps, one frame of body each, until the
// item id is hovered; its point in *at. False when never found.
bool ui_find_item(UiHeadless &ui, const std::function<void()> &body, ImGuiID id, ImRect area,
                  float step, ImVec2 *at, UiFrame frame = UiFrame::in_window);
// A left click at the point: a frame with the button down, one with it up,
// then one with the pointer away.
void ui_click(UiHeadless &ui, const std::function<void()> &body, ImVec2 at,
              UiFrame frame = UiFrame::in_window);
// Finds the item in the window's rectangle and clicks it; false when the
// item was never found.
bool ui_click_item(UiHeadless &ui, const std::function<void()> &body, const char *window_id,
                   const char *label);

// Every text ui_text was asked for this far, with what it answered.
struct UiTextLog {
    UiTextLog();
    ~UiTextLog();
    bool asked(const std::string &english) const;
    std::string shown(const std::string &english) const; // "<not asked>" when never asked
    void clear();
    std::vector<std::pair<std::string, std::string>> calls;
};

// Every label the drawing helpers noted while it lives, with its place;
// the text is copied into `text` (the place's own pointer, which lasts
// only the call, is left null).
struct UiLabelLog {
    struct Label {
        std::string text;
        UiLabelPlace place;
    };
    UiLabelLog();
    ~UiLabelLog();
    UiLabelLog(const UiLabelLog &) = delete;
    UiLabelLog &operator=(const UiLabelLog &) = delete;
    bool placed(const std::string &text) const;
    void clear() { labels.clear(); }
    std::vector<Label> labels;
};
