// What the pages need of later Dear ImGui releases, built on the 1.86 that
// Debian ships: children that fit their content, events fed so that a
// press and its release in one pump are both seen, the mouse taken from
// the events, an always-visible nav cursor, pad button edges, a progress
// bar with no known length, delayed tooltips, text links and invisible
// buttons that navigation reaches. UI thread only.
#include <cfloat>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include "launcher_ui.h"

namespace {

// Keys are SDL scancodes; the three mouse buttons Dear ImGui reads follow.
constexpr int kKeySlots = 512;
constexpr int kMouseButtons = 3;
constexpr int kInputSlots = kKeySlots + kMouseButtons;
// Events held back to the next pump; a full queue delivers at once.
constexpr int kMaxHeld = 64;
// Nesting depth of compat children that is tracked.
constexpr int kMaxChildDepth = 32;
// Pads whose B and Start are followed for edges.
constexpr int kMaxPads = 8;
// Extent an auto-fitting child gets in the frame it is first seen: it
// measures its content then and takes that size from the next frame.
constexpr float kFirstFrameExtent = 1.0f;
// Buttons of a raw joystick (one SDL has no game-controller mapping for),
// in the common XInput order: 1 is B, 7 is Start.
constexpr int kRawJoyB = 1;
constexpr int kRawJoyStart = 7;

struct PadEdge {
    SDL_JoystickID id;
    bool used;
    bool b_down;
    bool start_down;
};

struct ChildFrame {
    ImGuiID id;
    int flags;
};

struct StatoCompat {
    // Per input slot: down as handed over so far, its state changed in
    // this pump, and events of the slot wait in the queue (so later ones
    // queue behind them).
    bool down[kInputSlots];
    bool changed_this_pump[kInputSlots];
    bool queued[kInputSlots];
    SDL_Event held[kMaxHeld];
    int n_held;
    // Mouse as the events told it, in logical pixels.
    bool mouse_known;
    ImVec2 mouse;
    bool mouse_down[kMouseButtons];
    bool nav_always;
    bool pad_b_pressed;
    bool pad_start_pressed;
    PadEdge pads[kMaxPads];
    ChildFrame children[kMaxChildDepth];
    int n_children;
    // Delayed hover: the item hovered and since when.
    ImGuiID hover_key;
    double hover_start;
    int hover_frame;
    ImVec4 link_colour;
};

StatoCompat s;
// Child extents measured at the end of each auto-fitting child, by id.
ImGuiStorage s_child_extent;

const ImVec4 kDefaultLink(0.26f, 0.59f, 0.98f, 1.0f);

void azzera_stato() {
    s = StatoCompat();
    s.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    s.link_colour = kDefaultLink;
    s.hover_frame = -2;
    s_child_extent.Clear();
}

struct Avvio {
    Avvio() { azzera_stato(); }
} s_avvio;

// SDL's left, middle, right (1, 2, 3) to Dear ImGui's 0, 2, 1.
int mouse_index(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// The input slot of a key or mouse-button event, -1 for any other event.
int slot_of(const SDL_Event &e, bool *press) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int sc = e.key.keysym.scancode;
        if (sc < 0 || sc >= kKeySlots) return -1;
        *press = e.type == SDL_KEYDOWN;
        return sc;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = mouse_index(e.button.button);
        if (b < 0) return -1;
        *press = e.type == SDL_MOUSEBUTTONDOWN;
        return kKeySlots + b;
    }
    default:
        return -1;
    }
}

// Hands one event to Dear ImGui. Mouse buttons and position are kept here
// and written after the back-end's new frame (it polls SDL's own state,
// which pushed events never change, and reads the position only while the
// window has focus).
void deliver(const SDL_Event &e) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        s.mouse_known = true;
        s.mouse = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = mouse_index(e.button.button);
        s.mouse_known = true;
        s.mouse = ImVec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (b >= 0) s.mouse_down[b] = e.type == SDL_MOUSEBUTTONDOWN;
        return;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) s.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
    default:
        break;
    }
    if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(&e);
}

void hold(const SDL_Event &e, int slot) {
    if (s.n_held >= kMaxHeld) {
        deliver(e);
        return;
    }
    s.held[s.n_held++] = e;
    s.queued[slot] = true;
}

// A key or button changes state at most once per pump: a release whose
// press was handed over in this pump (or a press after such a release)
// waits for the next pump, and so does everything of that key or button
// behind it. Repeats that change nothing pass.
void filter(const SDL_Event &e) {
    bool press = false;
    const int slot = slot_of(e, &press);
    if (slot < 0) {
        deliver(e);
        return;
    }
    const bool changes = press != s.down[slot];
    if (s.queued[slot] || (changes && s.changed_this_pump[slot])) {
        hold(e, slot);
        return;
    }
    deliver(e);
    if (changes) {
        s.down[slot] = press;
        s.changed_this_pump[slot] = true;
    }
}

PadEdge *pad_for(SDL_JoystickID id) {
    PadEdge *free_slot = nullptr;
    for (PadEdge &p : s.pads) {
        if (p.used && p.id == id) return &p;
        if (!p.used && !free_slot) free_slot = &p;
    }
    if (!free_slot) return nullptr;
    *free_slot = PadEdge{id, true, false, false};
    return free_slot;
}

// 0 none, 1 B, 2 Start.
void pad_button(SDL_JoystickID id, int which, bool down) {
    if (which == 0) return;
    PadEdge *p = pad_for(id);
    if (!p) return;
    bool &held = which == 1 ? p->b_down : p->start_down;
    if (down && !held) {
        if (which == 1)
            s.pad_b_pressed = true;
        else
            s.pad_start_pressed = true;
    }
    held = down;
}

void track_pad(const SDL_Event &e) {
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int which = e.cbutton.button == SDL_CONTROLLER_BUTTON_B       ? 1
                          : e.cbutton.button == SDL_CONTROLLER_BUTTON_START ? 2
                                                                            : 0;
        pad_button(e.cbutton.which, which, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        // A pad opened as a game controller sends both kinds; its joystick
        // events are left to the controller ones.
        if (SDL_GameControllerFromInstanceID(e.jbutton.which)) break;
        const int which = e.jbutton.button == kRawJoyB       ? 1
                          : e.jbutton.button == kRawJoyStart ? 2
                                                             : 0;
        pad_button(e.jbutton.which, which, e.type == SDL_JOYBUTTONDOWN);
        break;
    }
    default:
        break;
    }
}

ImGuiID extent_key(ImGuiID child, char axis) {
    return ImHashData(&axis, 1, child);
}

} // namespace

// ---- Children --------------------------------------------------------------

bool compat_begin_child(const char *id, ImVec2 size, int child_flags, ImGuiWindowFlags flags) {
    const ImGuiID cid = ImGui::GetID(id);
    if (child_flags & CompatChild_AutoResizeX)
        size.x = s_child_extent.GetFloat(extent_key(cid, 'x'), kFirstFrameExtent);
    if (child_flags & CompatChild_AutoResizeY)
        size.y = s_child_extent.GetFloat(extent_key(cid, 'y'), kFirstFrameExtent);
    if (child_flags & CompatChild_AlwaysUseWindowPadding)
        flags |= ImGuiWindowFlags_AlwaysUseWindowPadding;
    if (s.n_children < kMaxChildDepth) s.children[s.n_children] = ChildFrame{cid, child_flags};
    ++s.n_children;
    return ImGui::BeginChild(id, size, (child_flags & CompatChild_Borders) != 0, flags);
}

void compat_end_child() {
    if (s.n_children > 0) {
        --s.n_children;
        const ImGuiWindow *w = ImGui::GetCurrentWindowRead();
        // What the content reached this frame, plus the padding on both
        // sides: the size that shows it whole without a scroll bar. A child
        // whose items were skipped this frame measured nothing and keeps
        // its size.
        if (s.n_children < kMaxChildDepth && !w->SkipItems) {
            const ChildFrame &f = s.children[s.n_children];
            const ImVec2 reach(
                w->DC.CursorMaxPos.x - w->DC.CursorStartPos.x + 2 * w->WindowPadding.x,
                w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + 2 * w->WindowPadding.y);
            if (f.flags & CompatChild_AutoResizeX)
                s_child_extent.SetFloat(extent_key(f.id, 'x'), ImMax(kFirstFrameExtent, reach.x));
            if (f.flags & CompatChild_AutoResizeY)
                s_child_extent.SetFloat(extent_key(f.id, 'y'), ImMax(kFirstFrameExtent, reach.y));
        }
    }
    ImGui::EndChild();
}

// ---- Events ----------------------------------------------------------------

void compat_process_event(const SDL_Event &event) {
    track_pad(event);
    filter(event);
}

void compat_begin_pump() {
    s.pad_b_pressed = false;
    s.pad_start_pressed = false;
    std::memset(s.changed_this_pump, 0, sizeof s.changed_this_pump);
    std::memset(s.queued, 0, sizeof s.queued);
    SDL_Event again[kMaxHeld];
    const int n = s.n_held;
    std::memcpy(again, s.held, sizeof(SDL_Event) * static_cast<size_t>(n));
    s.n_held = 0;
    for (int i = 0; i < n; ++i)
        filter(again[i]);
}

void compat_after_backend_new_frame() {
    ImGuiIO &io = ImGui::GetIO();
    if (s.mouse_known) io.MousePos = s.mouse;
    for (int b = 0; b < kMouseButtons; ++b)
        io.MouseDown[b] = s.mouse_down[b];
}

void compat_reset() {
    azzera_stato();
}

// ---- Navigation ------------------------------------------------------------

void compat_set_nav_cursor_always(bool on) {
    s.nav_always = on;
}

bool compat_nav_cursor_always() {
    return s.nav_always;
}

// 1.86 hides the nav highlight as soon as the mouse is used; the later flag
// keeps it, so it is shown again at the start of every frame.
void compat_nav_frame() {
    if (s.nav_always && ImGui::GetCurrentContext()) GImGui->NavDisableHighlight = false;
}

bool compat_pad_face_right_pressed() {
    return s.pad_b_pressed;
}

bool compat_pad_start_pressed() {
    return s.pad_start_pressed;
}

// ---- Widgets ---------------------------------------------------------------

// 1.86's invisible button is reached by navigation but draws nothing, the
// nav cursor included; the cursor is drawn here.
bool compat_invisible_button_nav(const char *id, ImVec2 size) {
    if (size.x == 0.0f) size.x = 1.0f;
    if (size.y == 0.0f) size.y = 1.0f;
    const bool pressed = ImGui::InvisibleButton(id, size);
    ImGui::RenderNavHighlight(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()),
                              ImGui::GetItemID());
    return pressed;
}

void compat_progress_bar(float fraction, ImVec2 size, const char *overlay) {
    if (fraction >= 0.0f) {
        ImGui::ProgressBar(fraction, size, overlay);
        return;
    }
    // No known length: an empty bar with a block a third of its width that
    // sweeps across once a second (the fraction is minus the time).
    ImGui::ProgressBar(0.0f, size, overlay ? overlay : "");
    const ImGuiStyle &st = ImGui::GetStyle();
    const float border = st.FrameBorderSize;
    const ImVec2 lo(ImGui::GetItemRectMin().x + border, ImGui::GetItemRectMin().y + border);
    const ImVec2 hi(ImGui::GetItemRectMax().x - border, ImGui::GetItemRectMax().y - border);
    const float w = hi.x - lo.x;
    if (w <= 0.0f || hi.y <= lo.y) return;
    const float t = -fraction;
    const float phase = t - std::floor(t);
    const float block = w / 3.0f;
    const float x0 = lo.x - block + phase * (w + block);
    ImDrawList *list = ImGui::GetWindowDrawList();
    list->PushClipRect(lo, hi, true);
    list->AddRectFilled(ImVec2(x0, lo.y), ImVec2(x0 + block, hi.y),
                        ImGui::GetColorU32(ImGuiCol_PlotHistogram), st.FrameRounding);
    list->PopClipRect();
}

// Text and disabled items have no id in 1.86, so an item is known by its
// window and its rectangle.
bool compat_item_hovered_delayed(float delay_seconds, bool allow_disabled) {
    if (!ImGui::IsItemHovered(allow_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0))
        return false;
    const ImGuiContext &g = *GImGui;
    const ImRect &r = g.LastItemData.Rect;
    const float corners[4] = {r.Min.x, r.Min.y, r.Max.x, r.Max.y};
    const ImGuiID key = ImHashData(corners, sizeof corners, g.CurrentWindow->ID);
    const int frame = ImGui::GetFrameCount();
    const double now = ImGui::GetTime();
    if (key != s.hover_key || s.hover_frame < frame - 1) {
        s.hover_key = key;
        s.hover_start = now;
    }
    s.hover_frame = frame;
    return now - s.hover_start >= static_cast<double>(delay_seconds);
}

void compat_tooltip(const char *text) {
    ImGui::SetTooltip("%s", text ? text : "");
}

// Laid out as text is (on the line's text baseline, no frame padding), so
// it sits in a line of words; pressed like a button.
bool compat_text_link(const char *label) {
    if (!label) label = "";
    return compat_caption_link(label, label, ImGui::FindRenderedTextEnd(label));
}

bool compat_caption_link(const char *id_text, const char *caption, const char *caption_end) {
    if (!caption) caption = "";
    if (!caption_end) caption_end = caption + strlen(caption);
    ImGuiWindow *window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiID id = window->GetID(id_text ? id_text : "##link");
    ImVec2 size = ImGui::CalcTextSize(caption, caption_end, false);
    size.x = ImMax(size.x, 1.0f);
    size.y = ImMax(size.y, ImGui::GetTextLineHeight());
    const ImVec2 at(window->DC.CursorPos.x,
                    window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect bb(at, ImVec2(at.x + size.x, at.y + size.y));
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    ImGui::RenderNavHighlight(bb, id, ImGuiNavHighlightFlags_TypeThin);
    const ImU32 colour = ImGui::ColorConvertFloat4ToU32(s.link_colour);
    window->DrawList->AddText(at, colour, caption, caption_end);
    if (hovered) {
        const float y = bb.Max.y - 1.0f;
        window->DrawList->AddLine(ImVec2(bb.Min.x, y), ImVec2(bb.Max.x, y), colour, 1.0f);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return pressed;
}

void compat_set_link_colour(const ImVec4 &colour) {
    s.link_colour = colour;
}

ImVec4 compat_link_colour() {
    return s.link_colour;
}

void compat_set_nav_cursor_colour(const ImVec4 &colour) {
    if (ImGui::GetCurrentContext()) ImGui::GetStyle().Colors[ImGuiCol_NavHighlight] = colour;
}
