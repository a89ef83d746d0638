// The overlay menu drawn with Dear ImGui inside the host's own frame: a
// dimmed backdrop, one centred window in the launcher's theme with the
// sections and the settings, a footer with the controls, the status and
// Resume, and a toast window. Every change goes through the model, so pad
// input fed to recomp_runtime_ui_handle_input and mouse or touch input act
// on the same state. Host texts are drawn unformatted and never become
// part of an ImGui id.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <imgui.h>

#include "launcher_overlay_model.h"
#include "launcher_theme.h"
#include "launcher_ui.h"

namespace {

// The factor multiplies the theme's own alpha, so a colour of alpha 0.8 with factor 0.5 is drawn
// at 0.4.
ImVec4 col(const RurColor &c, float alpha_factor) {
    return ImVec4(c.r, c.g, c.b, c.a * alpha_factor);
}

// Packs a colour for draw-list calls. The conversion ignores ImGui's style alpha, so text drawn
// this way is not faded by BeginDisabled and the caller must dim it.
ImU32 u32(const RurColor &c, float alpha_factor) {
    return ImGui::ColorConvertFloat4ToU32(col(c, alpha_factor));
}

const char *or_empty(const char *text) {
    return text ? text : "";
}

// Writes the text shown at the right of a setting's row. Actions and text items are handled before
// the numeric value is asked for, so they never fall into the "Unavailable" branch meant for
// values that cannot be read. Branches that fill the buffer themselves return early; the others
// set text, which is copied at the end.
void value_text(const RecompRuntimeUi *menu, const RecompRuntimeUiItem *item, char *buffer,
                size_t size) {
    int value = 0;
    const char *text = nullptr;
    if (item->kind == RECOMP_RUNTIME_UI_ACTION) {
        text = ui_text("OPEN");
    } else if (item->kind == RECOMP_RUNTIME_UI_TEXT) {
        recomp_runtime_ui_current_text(menu, item, buffer, size);
        if (buffer[0]) return;
        text = ui_text("(not set)");
    } else if (!recomp_runtime_ui_current_value(menu, item, &value)) {
        text = ui_text("Unavailable");
    } else if (item->kind == RECOMP_RUNTIME_UI_TOGGLE) {
        text = ui_text(value ? "On" : "Off");
    } else if (item->kind == RECOMP_RUNTIME_UI_CHOICE && item->choice_labels) {
        text = nullptr;
        // With a value table the label is found by searching for the value. Without one, the
        // labels are consecutive from min: with min 1, value 3 shows the label at index 2.
        if (item->choice_values) {
            for (size_t i = 0; i < item->choice_count; ++i)
                if (item->choice_values[i] == value) {
                    text = or_empty(item->choice_labels[i]);
                    break;
                }
        } else {
            // Subtracted in 64 bits, because a large value less a negative min could overflow an
            // int before the range check.
            long long pos = static_cast<long long>(value) - item->min;
            if (pos >= 0 && pos < static_cast<long long>(item->choice_count))
                text = or_empty(item->choice_labels[pos]);
        }
        // Null here means no entry matched the value. A matching entry whose label is null was
        // turned into "" and stays blank.
        if (!text) text = ui_text("Unavailable");
    } else if (item->id && std::strcmp(item->id, "input.gyro_sensitivity") == 0) {
        // This setting is held in hundredths: 150 is shown as "1.50x".
        std::snprintf(buffer, size, "%.2fx", value / 100.0);
        return;
    } else {
        // Ranges end here, and so do choices without labels, which show their bare number.
        std::snprintf(buffer, size, "%d", value);
        return;
    }
    std::snprintf(buffer, size, "%s", text);
}

// Pushes seven style variables and eleven colours; pop_runtime_style pops by those fixed numbers,
// so a push added or removed here needs the same change there. The opacity touches only the window
// and child backgrounds, which leaves text and buttons fully readable on a translucent menu.
void push_runtime_style(const LauncherTheme &t, bool touch, float opacity) {
    const ImGuiStyle &style = ImGui::GetStyle();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, t.window_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, t.frame_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, t.frame_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(t.window_pad, t.window_pad));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(t.pad_y, t.pad_y));
    // Wide enough for a finger: a padding of 16 gives 30, a padding of 24 gives 36.
    const float grab = std::max(30.0f, 1.5f * t.window_pad);
    // Without touch the current size is pushed again unchanged, so the number of pushes is the
    // same in both modes.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, touch ? grab : style.ScrollbarSize);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, touch ? grab : style.GrabMinSize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.bg, 0.98f * opacity));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, col(t.panel, 0.96f * opacity));
    ImGui::PushStyleColor(ImGuiCol_Border, col(t.border, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, col(t.text_dim, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Header, col(t.control_hover, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, col(t.card, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, col(t.accent_dim, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Button, col(t.control, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, col(t.control_hover, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, col(t.accent_dim, 1.0f));
}

void pop_runtime_style() {
    ImGui::PopStyleColor(11);
    ImGui::PopStyleVar(7);
}

// Draws one selectable row per section. enter_on_click is set in the one-pane layout, where the
// items replace this list; with two panes a click only selects, as the items are already visible
// beside it.
void draw_sections(RecompRuntimeUi *menu, const LauncherTheme &t, bool enter_on_click) {
    const float h = t.row_height;
    for (size_t i = 0; i < menu->section_count; ++i) {
        // The index keeps the identical "##section" labels apart, even when two sections share a
        // name.
        ImGui::PushID(static_cast<int>(i));
        const bool selected = menu->section_index == i;
        if (ImGui::Selectable("##section", selected, 0, ImVec2(0, h))) {
            overlay_select_section(menu, i);
            if (enter_on_click) recomp_runtime_ui_enter_section(menu, i);
        }
        // Hovering moves the model's selection, so mouse and pad share one highlight. The selected
        // flag above was read earlier, so the row's selected state follows on the next frame.
        if (ImGui::IsItemHovered()) overlay_select_section(menu, i);
        const ImVec2 lo = ImGui::GetItemRectMin();
        // Centres the name in the row: height 40 with an 18 high line starts 11 below the top.
        // AddText does not move the layout cursor.
        const float text_y = lo.y + (h - ImGui::GetTextLineHeight()) * 0.5f;
        ImGui::GetWindowDrawList()->AddText(ImVec2(lo.x + t.pad_x * 0.5f, text_y),
                                            u32(t.text, 1.0f), menu->sections[i]);
        ImGui::PopID();
    }
}

// Draws the rows of the current section. Each row is one full-width selectable with its label,
// value and help painted over it; the edit field or the - and + buttons are then placed on top by
// moving the cursor back, and the cursor is restored before the next row.
void draw_items(RecompRuntimeUi *menu, const LauncherTheme &t, bool touch) {
    const size_t section = menu->section_index;
    const size_t count = recomp_runtime_ui_section_item_count(menu, section);
    for (size_t n = 0; n < count; ++n) {
        const RecompRuntimeUiItem *item = recomp_runtime_ui_section_item(menu, section, n);
        if (!item) continue;
        const bool enabled = recomp_runtime_ui_item_enabled(menu, item) != 0;
        const bool selected = menu->in_section && menu->item_index == n;
        char value[128];
        value_text(menu, item, value, sizeof value);
        const bool has_help = item->help && item->help[0];
        const bool range = item->kind == RECOMP_RUNTIME_UI_RANGE;
        const bool text_item = item->kind == RECOMP_RUNTIME_UI_TEXT;
        const float h = t.row_height + (has_help ? t.pad_y : 0.0f);
        // Button width: on touch a row 100 high gives 90, and one 80 high gives the floor of 76.
        const float b = touch ? std::max(76.0f, 0.9f * h) : 38.0f;
        const float g = touch ? 12.0f : 6.0f;
        // Room kept free for the two buttons so the value does not run under them: 2 * 38 + 6 + 8
        // = 90 for the mouse layout with pad_y 8.
        const float reserve = range ? 2 * b + g + t.pad_y : 0.0f;

        ImGui::PushID(static_cast<int>(n));
        if (!enabled) ImGui::BeginDisabled();
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        // Lets the buttons or the edit field placed over the row later take the hover and the
        // click, which the selectable would otherwise keep.
        const ImGuiSelectableFlags flags =
            range || text_item ? ImGuiSelectableFlags_AllowItemOverlap : 0;
        if (ImGui::Selectable("##setting", selected, flags, ImVec2(0, h))) {
            // Select first: the adjustment works on the current item, which may still be another
            // row. A range row ignores the click itself, since its buttons set the direction.
            overlay_select_item(menu, n);
            if (!range) recomp_runtime_ui_adjust_current(menu, 1, 1, 0);
        }
        // ImGui reports disabled items as not hovered, so passing over a disabled row does not
        // select it.
        if (ImGui::IsItemHovered()) overlay_select_item(menu, n);
        // Saved before anything is placed over the row; this is where the next row starts.
        const ImVec2 after_row = ImGui::GetCursorScreenPos();
        const float right = ImGui::GetItemRectMax().x;
        const float row_width = right - top_left.x;
        ImDrawList *list = ImGui::GetWindowDrawList();
        const float text_y = top_left.y + t.pad_y;
        list->AddText(ImVec2(top_left.x + t.pad_x, text_y),
                      enabled ? u32(t.text, 1.0f) : u32(t.text_dim, 0.65f), or_empty(item->label));
        // Read the flags again: the click above may have started the edit.
        const bool now_selected = menu->in_section && menu->item_index == n;
        const bool editing = text_item && menu->text_edit && now_selected && enabled;
        if (!editing) {
            // Right-aligned by its measured width: with right 700, pad_x 12, width 50 and reserve
            // 90 the value starts at 548.
            const float w = ImGui::CalcTextSize(value).x;
            list->AddText(ImVec2(right - t.pad_x - w - reserve, text_y),
                          selected && enabled ? u32(t.accent_alt, 1.0f) : u32(t.text_dim, 1.0f),
                          value);
        }
        if (has_help)
            list->AddText(ImVec2(top_left.x + t.pad_x, text_y + ImGui::GetTextLineHeight() + 2.0f),
                          u32(t.text_dim, 1.0f), item->help);

        if (editing) {
            // On touch the field takes 42 percent of the row within limits: a row 1000 wide gives
            // 420, and one 500 wide gives 240.
            const float fw = touch ? std::clamp(0.42f * row_width, 240.0f, 520.0f) : 200.0f;
            const float frame_h = ImGui::GetFrameHeight();
            const float fh = touch ? std::max(frame_h, 0.72f * h) : frame_h;
            ImGui::SetCursorScreenPos(ImVec2(right - t.pad_x - fw, top_left.y + (h - fh) * 0.5f));
            // An input field is as tall as its font plus twice the vertical padding, so this
            // padding stretches it to fh: a font of 34 in a field of 72 needs 19.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                ImVec2(ImGui::GetStyle().FramePadding.x,
                                       std::max(0.0f, (fh - ImGui::GetFontSize()) * 0.5f)));
            ImGui::SetNextItemWidth(fw);
            // Asks for focus only while no item is active. Asking every frame would pull the focus
            // back from whatever the user pressed and prevent the cancel below.
            if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
            // Typing changes only the menu's edit buffer. The call returns true on Enter, so the
            // setting itself changes only through the commit below.
            const bool entered = ImGui::InputText("##edit", menu->edit, sizeof menu->edit,
                                                  ImGuiInputTextFlags_AutoSelectAll |
                                                      ImGuiInputTextFlags_EnterReturnsTrue);
            ImGui::PopStyleVar();
            if (entered) {
                recomp_runtime_ui_commit_text(menu, item, menu->edit);
                menu->text_edit = 0;
            } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) ||
                       (ImGui::IsAnyItemActive() && !ImGui::IsItemActive())) {
                // Escape, or another item becoming active, ends the edit without a commit. On the
                // first frame no item is active yet, so the edit survives until the focus arrives.
                menu->text_edit = 0;
            }
        }
        // A disabled range gets no buttons but keeps its reserve, so its value stays in line with
        // the other ranges.
        if (range && enabled) {
            const float frame_h = ImGui::GetFrameHeight();
            const float bh = touch ? std::max(frame_h, 0.72f * h) : frame_h;
            // With right 700, pad_y 8, b 38 and g 6 the first button starts at 610 and the second
            // at 654, ending at 692. The value's text ends pad_x to the left of the first.
            const float x0 = right - t.pad_y - 2 * b - g;
            const float y0 = top_left.y + (h - bh) * 0.5f;
            ImGui::SetCursorScreenPos(ImVec2(x0, y0));
            if (ImGui::Button("-", ImVec2(b, bh))) {
                // The button may belong to a row that is not current, so the row is selected
                // before the step is applied.
                overlay_select_item(menu, n);
                recomp_runtime_ui_adjust_current(menu, -1, 1, 0);
            }
            ImGui::SetCursorScreenPos(ImVec2(x0 + b + g, y0));
            if (ImGui::Button("+", ImVec2(b, bh))) {
                overlay_select_item(menu, n);
                recomp_runtime_ui_adjust_current(menu, 1, 1, 0);
            }
        }
        // Without this the next row would start below the edit field or the buttons instead of
        // below this row.
        ImGui::SetCursorScreenPos(after_row);
        if (!enabled) ImGui::EndDisabled();
        ImGui::PopID();
    }
}

// Shows the toast at the top centre, whether the menu is open or not. It pushes its own style
// because it runs outside push_runtime_style and pop_runtime_style.
void draw_toast(const RecompRuntimeUi *menu, const LauncherTheme &t) {
    const ImGuiIO &io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, t.window_pad), ImGuiCond_Always,
                            ImVec2(0.5f, 0.0f));
    // Replaces the alpha of the window colour pushed below, so the panel's own alpha has no effect
    // here: opacity 0.5 gives 0.46.
    ImGui::SetNextWindowBgAlpha(0.92f * menu->opacity);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, t.window_rounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(t.window_pad, t.pad_x));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.panel, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Border, col(t.accent_alt, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, col(t.text, 1.0f));
    // With these flags clicks pass through the toast, and its appearance does not take the focus
    // from the menu or from a text being edited.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##recomp-runtime-ui-toast", nullptr, flags)) {
        const bool title = menu->toast_title[0] != 0;
        if (title) {
            ImGui::PushStyleColor(ImGuiCol_Text, col(t.accent_alt, 1.0f));
            ImGui::TextUnformatted(menu->toast_title);
            ImGui::PopStyleColor();
        }
        if (menu->toast_body[0]) {
            if (title) ImGui::Separator();
            ImGui::TextUnformatted(menu->toast_body);
        }
    }
    // End, like the pops after it, has to run even when Begin returned false.
    ImGui::End();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(3);
}


} // namespace

// Draws the overlay for one frame and must be called between ImGui's NewFrame and Render. It does
// nothing without a menu or an ImGui context, or while the display has no area, as with a
// minimised window.
extern "C" void recomp_runtime_ui_render_imgui(RecompRuntimeUi *menu) {
    if (!menu || !ImGui::GetCurrentContext()) return;
    const ImGuiIO &io = ImGui::GetIO();
    if (io.DisplaySize.x <= 0.0f || io.DisplaySize.y <= 0.0f) return;
    // A copy, so the touch scaling below lasts only for this frame and does not add up.
    LauncherTheme t = launcher_theme_by_name(menu->desc.theme_id);
    if (!menu->open) {
        if (recomp_runtime_ui_toast_visible(menu)) draw_toast(menu, t);
        return;
    }
    const ImVec2 display = io.DisplaySize;
    const bool touch = (menu->desc.flags & RECOMP_RUNTIME_UI_FLAG_TOUCH) != 0;

    // The background list lies behind all ImGui windows, so the dimming covers the game but not
    // the menu. Adding 0.5 rounds: a dim of 0.5 gives alpha 128.
    ImGui::GetBackgroundDrawList()->AddRectFilled(
        ImVec2(0, 0), display, IM_COL32(0, 0, 0, int(menu->dim * 255.0f + 0.5f)));

    // The shorter side, so turning the screen does not change the touch sizes.
    const float s = std::min(display.x, display.y);
    if (touch) {
        // Rows sized for fingers; the spacings grow with them.
        const float row = std::clamp(s * 0.085f, 92.0f, 124.0f);
        // Must be computed before row_height is replaced: a short side of 1200 gives rows of 102,
        // and from a theme row of 40 a factor of 2.55 for the spacings.
        const float f = row / t.row_height;
        t.row_height = row;
        t.pad_y *= f;
        t.pad_x *= f;
        t.window_pad *= f;
        t.frame_rounding *= f;
        t.window_rounding *= f;
    }
    const float e = touch ? std::max(20.0f, 0.025f * s) : 24.0f;
    ImVec2 size = touch ? display : ImVec2(780.0f, 680.0f);
    // Shrinks the window to leave the margin e on each side: on an 800 by 600 display it becomes
    // 752 by 552, which is still wide enough for two panes.
    size.x = std::min(size.x, display.x - 2 * e);
    size.y = std::min(size.y, display.y - 2 * e);
    const bool two_panes = size.x >= (touch ? 900.0f : 640.0f);
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);

    push_runtime_style(t, touch, menu->opacity);
    // ImGui's own navigation is off while the model handles the pad and arrow keys, so one press
    // does not move two selections. It is allowed again while a text is edited.
    const ImGuiWindowFlags nav = menu->text_edit ? 0 : ImGuiWindowFlags_NoNav;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   nav;
    ImGui::Begin("##recomp-runtime-ui", nullptr, flags);
    if (touch) {
        const ImFont *font = ImGui::GetFont();
        // The font's present size on screen, needed to turn the wanted size into a scale: with a
        // short side of 1200 the wanted size is 43.2, and a base of 18 gives 2.4. The scale never
        // goes below 1, and it is set before the frame and line heights below are measured because
        // they depend on it.
        const float base = font->FontSize * font->Scale * io.FontGlobalScale;
        const float wanted = std::clamp(s * 0.036f, 34.0f, 48.0f);
        ImGui::SetWindowFontScale(base > 0.0f ? std::clamp(wanted / base, 1.0f, 4.0f) : 1.0f);
    }
    const ImGuiStyle &style = ImGui::GetStyle();
    const float window_w = ImGui::GetWindowWidth();

    text_coloured(t.accent_alt, menu->desc.title ? menu->desc.title : "Settings");
    if (menu->desc.subtitle && menu->desc.subtitle[0]) {
        ImGui::SameLine();
        ImGui::SetCursorPosX(window_w - style.WindowPadding.x -
                             ImGui::CalcTextSize(menu->desc.subtitle).x);
        ImGui::TextDisabled("%s", menu->desc.subtitle);
    }
    ImGui::Separator();

    // A height of 0 lets ImGui choose the normal button height.
    const float button_h = touch ? std::max(ImGui::GetFrameHeight(), 0.82f * t.row_height) : 0.0f;
    const float footer_h = touch ? 2 * t.pad_y + button_h
                                 : ImGui::GetTextLineHeightWithSpacing() + t.window_pad + 2.0f;
    // The footer's height is taken off first, so a long list scrolls inside its child window and
    // cannot push the footer out.
    const float list_h = ImGui::GetContentRegionAvail().y - footer_h;
    const char *section_name = overlay_section_name(menu, menu->section_index);
    if (two_panes) {
        const float pane = touch ? std::clamp(0.2f * window_w, 280.0f, 520.0f) : 190.0f;
        ImGui::BeginChild("##sections", ImVec2(pane, list_h), true, nav);
        draw_sections(menu, t, false);
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("##items", ImVec2(0, list_h), true, nav);
        text_coloured(t.accent_alt, or_empty(section_name));
        ImGui::Separator();
        draw_items(menu, t, touch);
        ImGui::EndChild();
    } else {
        ImGui::BeginChild("##content", ImVec2(0, list_h), true, nav);
        if (menu->in_section) {
            if (ImGui::SmallButton(ui_text("< Back"))) recomp_runtime_ui_leave_section(menu);
            ImGui::SameLine();
            ImGui::TextUnformatted(or_empty(section_name));
            ImGui::Separator();
            // Asked again because the Back button may have left the section during this same
            // frame.
            if (menu->in_section) draw_items(menu, t, touch);
        } else {
            draw_sections(menu, t, true);
        }
        ImGui::EndChild();
    }

    ImGui::Separator();
    if (touch) {
        ImGui::TextDisabled("%s", ui_text("Tap a section or setting"));
    } else {
        const char *accept = menu->desc.accept_name ? menu->desc.accept_name : ui_text("Select");
        const char *back = menu->desc.back_name ? menu->desc.back_name : ui_text("Back");
        char hint[256];
        std::snprintf(hint, sizeof hint, "%s  %s    %s  %s    %s", accept, ui_text("Select"), back,
                      ui_text("Back"), ui_text("D-pad / Arrows  Navigate"));
        ImGui::TextDisabled("%s", hint);
    }
    // The status ages here once per drawn frame of the open menu; a closed menu returned earlier
    // and does not reach this tick.
    if (menu->status_timer != 0) {
        ImGui::SameLine();
        text_coloured(t.accent_alt, menu->status);
        overlay_status_tick(menu);
    }
    const char *resume = ui_text("Resume");
    float resume_w = 2 * t.window_pad + ImGui::CalcTextSize(resume).x;
    if (touch) resume_w = std::max(resume_w, 320.0f);
    ImGui::SameLine();
    ImGui::SetCursorPosX(window_w - style.WindowPadding.x - resume_w);
    // Closing does not return early: End and the style pops below still have to match this frame's
    // Begin and pushes.
    if (ImGui::Button(resume, ImVec2(resume_w, button_h))) recomp_runtime_ui_close(menu);
    ImGui::End();
    // Popped only after End, because the styles were pushed before Begin.
    pop_runtime_style();
    if (recomp_runtime_ui_toast_visible(menu)) draw_toast(menu, t);
}
