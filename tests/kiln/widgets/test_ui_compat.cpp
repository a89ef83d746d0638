// The Dear ImGui 1.86 layer: scripted key presses and clicks that come
// whole in one event pump, the mouse from events, children that fit their
// content, pad edges, the moving bar, delayed hovers and navigation.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cfloat>
#include <functional>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_ui.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

// Only the fields set here differ from zero; the keysym's key code stays 0, so the layer has the
// scancode to go by, and the tests query ImGui with the same scancode.
SDL_Event key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Carries its own position, so a click can be sent without a motion event before it.
SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Controller and raw joystick events keep their data in different members of the SDL union, so the
// type decides which one is filled. The id is the device and `which` is the button on it.
SDL_Event pad(Uint32 type, SDL_JoystickID id, int which) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP) {
        e.cbutton.which = id;
        e.cbutton.button = static_cast<Uint8>(which);
    } else {
        e.jbutton.which = id;
        e.jbutton.button = static_cast<Uint8>(which);
    }
    return e;
}

// One pass of the frame loop as far as the layer is concerned: the pump,
// the back-end's new frame (which, unfocused, knows no mouse), the layer's
// fix-up, then the frame.
void pass(UiHeadless &ui, const std::vector<SDL_Event> &events, const std::function<void()> &body) {
    // Opens a new pump before its events are fed in. Events held back from an earlier pump can
    // take effect in a pass with no events of its own, which is why many tests run empty passes.
    compat_begin_pump();
    for (const SDL_Event &e : events)
        compat_process_event(e);
    // Wipes the position the way an unfocused back-end would, so a valid position seen in the body
    // must have been put back by the next call. That call has to come after this line and before
    // the frame starts.
    ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    compat_after_backend_new_frame();
    ui.frame_in_window(body);
}

// The layer keeps state between calls, such as held events and pad buttons, and that state is not
// tied to one UiHeadless. Resetting on both sides keeps one test's leftovers out of the next.
class Compat : public ::testing::Test {
  protected:
    void SetUp() override { compat_reset(); }
    void TearDown() override { compat_reset(); }
};

} // namespace

// Both events arrive in the first pump, yet the frames see them one at a time: pass 1 has the
// press with the key down, pass 2 the release with the key up, and pass 3 nothing.
TEST_F(Compat, KeyPressAndReleaseInOnePumpAreBothSeen) {
    UiHeadless ui(640, 480);
    std::vector<bool> pressed, down, released;
    auto body = [&] {
        // The false turns key repeat off, so only the down edge counts.
        pressed.push_back(ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, false));
        down.push_back(ImGui::IsKeyDown(SDL_SCANCODE_RETURN));
        released.push_back(ImGui::IsKeyReleased(SDL_SCANCODE_RETURN));
    };
    pass(ui, {key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), key(SDL_KEYUP, SDL_SCANCODE_RETURN)}, body);
    pass(ui, {}, body);
    pass(ui, {}, body);
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(released, (std::vector<bool>{false, true, false}));
}

// Two taps of one key need four frames: down, up, down, up. The first pass and the five empty ones
// after it make six, which leaves room for the whole queue to drain.
TEST_F(Compat, TwoTapsInOnePumpAreTwoPresses) {
    UiHeadless ui(640, 480);
    int presses = 0, other = 0;
    auto body = [&] {
        presses += ImGui::IsKeyPressed(SDL_SCANCODE_SPACE, false);
        other += ImGui::IsKeyPressed(SDL_SCANCODE_A, false);
    };
    // Another key in the same pump is not held up by the first one.
    pass(ui,
         {key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDL_SCANCODE_SPACE),
          key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDL_SCANCODE_SPACE),
          key(SDL_KEYDOWN, SDL_SCANCODE_A)},
         body);
    // Checked before the empty passes, so it fails if A has to wait for the queued changes of
    // Space.
    EXPECT_EQ(other, 1);
    for (int i = 0; i < 5; ++i)
        pass(ui, {}, body);
    EXPECT_EQ(presses, 2);
    // A was never released, so it must still be down after the queue has drained, while Space ends
    // on its second release.
    EXPECT_TRUE(ImGui::IsKeyDown(SDL_SCANCODE_A));
    EXPECT_FALSE(ImGui::IsKeyDown(SDL_SCANCODE_SPACE));
}

TEST_F(Compat, MousePositionComesFromTheEvents) {
    UiHeadless ui(640, 480);
    ImVec2 seen;
    auto body = [&] { seen = ImGui::GetIO().MousePos; };
    pass(ui, {motion(40, 50)}, body);
    EXPECT_FLOAT_EQ(seen.x, 40);
    EXPECT_FLOAT_EQ(seen.y, 50);
    // It stays where the last event put it while no new one comes.
    pass(ui, {}, body);
    EXPECT_FLOAT_EQ(seen.x, 40);
    // No motion event comes first: the position in the button event alone must move the mouse.
    pass(ui, {button(SDL_MOUSEBUTTONDOWN, 70, 80)}, body);
    EXPECT_FLOAT_EQ(seen.x, 70);
    EXPECT_FLOAT_EQ(seen.y, 80);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    // The release still carries a position, but the leave comes after it in the same pump and must
    // win, leaving the position invalid.
    pass(ui, {button(SDL_MOUSEBUTTONUP, 70, 80), leave}, body);
    EXPECT_FALSE(ImGui::IsMousePosValid(&seen));
}

TEST_F(Compat, ScriptedClickInOnePumpPressesAButton) {
    UiHeadless ui(640, 480);
    ImVec2 lo, hi;
    int clicks = 0;
    auto body = [&] {
        ImGui::SetCursorPos(ImVec2(100, 100));
        clicks += ImGui::Button("PLAY", ImVec2(120, 40));
        lo = ImGui::GetItemRectMin();
        hi = ImGui::GetItemRectMax();
    };
    // A pass without input lays the button out, so that its rectangle is known before the click is
    // aimed at its centre.
    pass(ui, {}, body);
    const int x = static_cast<int>((lo.x + hi.x) / 2), y = static_cast<int>((lo.y + hi.y) / 2);
    pass(ui, {motion(x, y), button(SDL_MOUSEBUTTONDOWN, x, y), button(SDL_MOUSEBUTTONUP, x, y)},
         body);
    EXPECT_EQ(clicks, 0) << "the release is held to the next pump";
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    pass(ui, {}, body);
    // A button fires on release over it, so the click counts in the pass where the held release
    // arrives. The pass after that checks that it does not count twice.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
    pass(ui, {}, body);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Compat, AutoFitChildConvergesToItsContent) {
    UiHeadless ui(640, 480);
    int rows = 5;
    ImVec2 size;
    float spacing = 0, padding = 0;
    auto body = [&] {
        // The zero height is the axis to be fitted; the width of 200 stays as given.
        compat_begin_child("pannello", ImVec2(200, 0),
                           CompatChild_Borders | CompatChild_AutoResizeY, 0);
        for (int i = 0; i < rows; ++i)
            ImGui::Dummy(ImVec2(100, 20));
        // Read while the child is open, so the expected size uses the spacing and padding in force
        // inside it.
        spacing = ImGui::GetStyle().ItemSpacing.y;
        padding = ImGui::GetStyle().WindowPadding.y;
        compat_end_child();
        // Once the child is closed it is itself the last item, so this is its outer size and not
        // that of a row.
        size = ImGui::GetItemRectSize();
    };
    // Spacing falls only between rows, and padding above and below. With a spacing of 4 and a
    // padding of 8, five rows give 100 + 16 + 16 = 132 and two rows give 40 + 4 + 16 = 60.
    auto fitted = [&](int n) { return n * 20 + (n - 1) * spacing + 2 * padding; };
    pass(ui, {}, body); // measures
    pass(ui, {}, body);
    EXPECT_FLOAT_EQ(size.x, 200);
    EXPECT_FLOAT_EQ(size.y, fitted(5));
    pass(ui, {}, body);
    EXPECT_FLOAT_EQ(size.y, fitted(5)) << "stable once fitted";
    rows = 8;
    // The content is known only after a frame has laid it out, so a change in rows gets one pass
    // to be measured and one to be applied.
    pass(ui, {}, body);
    pass(ui, {}, body);
    EXPECT_FLOAT_EQ(size.y, fitted(8));
    rows = 2;
    pass(ui, {}, body);
    pass(ui, {}, body);
    EXPECT_FLOAT_EQ(size.y, fitted(2)) << "shrinks as well";
}

TEST_F(Compat, AutoFitWidthAndFixedChildren) {
    UiHeadless ui(640, 480);
    ImVec2 fit_x, fixed;
    auto body = [&] {
        compat_begin_child("largo", ImVec2(0, 60), CompatChild_AutoResizeX, 0);
        ImGui::Dummy(ImVec2(130, 10));
        compat_end_child();
        fit_x = ImGui::GetItemRectSize();
        // The content is much smaller than the child, so a size of 150 by 70 shows that no fitting
        // takes place without the flags.
        compat_begin_child("fisso", ImVec2(150, 70), CompatChild_None, 0);
        ImGui::Dummy(ImVec2(10, 10));
        compat_end_child();
        fixed = ImGui::GetItemRectSize();
    };
    pass(ui, {}, body);
    pass(ui, {}, body);
    // No border and no padding flag: 1.86 children have no padding then.
    EXPECT_FLOAT_EQ(fit_x.x, 130);
    EXPECT_FLOAT_EQ(fit_x.y, 60);
    EXPECT_FLOAT_EQ(fixed.x, 150);
    EXPECT_FLOAT_EQ(fixed.y, 70);
}

TEST_F(Compat, PadBAndStartEdges) {
    UiHeadless ui(640, 480);
    // The events of one pump, and whether B and Start must report an edge in the frame that
    // follows.
    struct Step {
        std::vector<SDL_Event> events;
        bool b, start;
    };
    const Uint32 down = SDL_CONTROLLERBUTTONDOWN, up = SDL_CONTROLLERBUTTONUP;
    // The steps run in order on shared state, with no reset between them. Step 2 has no edge
    // because pad 3 still holds B from step 0; step 3 releases and presses it within one pump and
    // has one again. Pad 4 then gets an edge while B on pad 3 is still down.
    const Step steps[] = {
        {{pad(down, 3, SDL_CONTROLLER_BUTTON_B)}, true, false},
        {{}, false, false},                                      // one frame only
        {{pad(down, 3, SDL_CONTROLLER_BUTTON_B)}, false, false}, // no release between: no edge
        {{pad(up, 3, SDL_CONTROLLER_BUTTON_B), pad(down, 3, SDL_CONTROLLER_BUTTON_B)}, true, false},
        {{pad(down, 4, SDL_CONTROLLER_BUTTON_B)}, true, false}, // another pad has its own edge
        {{pad(down, 3, SDL_CONTROLLER_BUTTON_START)}, false, true},
        {{pad(down, 3, SDL_CONTROLLER_BUTTON_A), pad(down, 3, SDL_CONTROLLER_BUTTON_Y)},
         false,
         false},
        // A raw joystick (no controller mapping): button 1 is B, 7 Start.
        {{pad(SDL_JOYBUTTONDOWN, 9, 1)}, true, false},
        {{pad(SDL_JOYBUTTONDOWN, 9, 7)}, false, true},
        {{pad(SDL_JOYBUTTONDOWN, 9, 0)}, false, false},
    };
    int i = 0;
    for (const Step &s : steps) {
        bool b = false, start = false;
        // The edges are read inside the frame, since they last for one pass only.
        pass(ui, s.events, [&] {
            b = compat_pad_face_right_pressed();
            start = compat_pad_start_pressed();
        });
        EXPECT_EQ(b, s.b) << "step " << i;
        EXPECT_EQ(start, s.start) << "step " << i;
        ++i;
    }
}

TEST_F(Compat, UnknownLengthBarMovesWithTime) {
    UiHeadless ui(640, 480);
    // Returns the left edge of the moving block. A plain filled rectangle adds four vertices
    // starting at its top left corner, so the fourth from the end is that corner. The bar's own
    // rectangle is handed back through the pointers.
    auto block_x = [&](float fraction, ImVec2 *bar_lo, ImVec2 *bar_hi) {
        float x = 0;
        ui.frame_in_window([&] {
            ImDrawList *list = ImGui::GetWindowDrawList();
            compat_progress_bar(fraction, ImVec2(300, 12), nullptr);
            *bar_lo = ImGui::GetItemRectMin();
            *bar_hi = ImGui::GetItemRectMax();
            // The block is the last rectangle of the draw list.
            x = list->VtxBuffer[list->VtxBuffer.Size - 4].pos.x;
        });
        return x;
    };
    ImVec2 lo, hi;
    const float a = block_x(-0.25f, &lo, &hi);
    const float b = block_x(-0.75f, &lo, &hi);
    const float w = hi.x - lo.x - 2 * ImGui::GetStyle().FrameBorderSize;
    EXPECT_FLOAT_EQ(hi.x - lo.x, 300);
    // The travel is the inner width plus a block a third as wide, and half a unit of the fraction
    // covers half of it. Without a border that is 0.5 * (300 + 100) = 200.
    EXPECT_NEAR(b - a, 0.5f * (w + w / 3), 0.01f);
    // Whole seconds give the same place: it sweeps once a second.
    EXPECT_NEAR(block_x(-1.25f, &lo, &hi), a, 0.01f);
}

TEST_F(Compat, TooltipWaitsForTheDelayAlsoOverDisabledItems) {
    UiHeadless ui(640, 480);
    for (bool disabled : {false, true}) {
        for (bool allow : {false, true}) {
            // Each of the four combinations starts afresh, so hover time gathered in one cannot
            // shorten the wait in the next.
            compat_reset();
            ImVec2 lo, hi;
            int first_shown = -1;
            for (int f = 0; f < 50; ++f) {
                bool shown = false;
                // Set directly and before the frame, since ImGui works out what is hovered from
                // it. Frame 0 keeps the mouse away because the button's rectangle is not known
                // yet.
                ImGui::GetIO().MousePos =
                    f == 0 ? ImVec2(-100, -100) : ImVec2((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
                ui.frame_in_window([&] {
                    ImGui::BeginDisabled(disabled);
                    ImGui::Button("Installa", ImVec2(100, 30));
                    ImGui::EndDisabled();
                    lo = ImGui::GetItemRectMin();
                    hi = ImGui::GetItemRectMax();
                    // Asks about the last item, which is still the button after EndDisabled;
                    // `allow` tells whether a disabled item may count as hovered.
                    shown = compat_item_hovered_delayed(0.5f, allow);
                });
                if (shown && first_shown < 0) first_shown = f;
            }
            // The one combination that must never show; -1 means that none of the 50 frames did.
            if (disabled && !allow) {
                EXPECT_EQ(first_shown, -1);
            } else {
                // Hovered from frame 1; 0.5 s at 1/60 s a frame is 30 frames on.
                EXPECT_GE(first_shown, 30) << disabled << allow;
                // The upper bound leaves up to two frames of slack for the frame in which the
                // timer starts and for rounding of the summed time.
                EXPECT_LE(first_shown, 32) << disabled << allow;
            }
        }
    }
}

TEST_F(Compat, InvisibleButtonAndLinkAreReachedByNavigation) {
    UiHeadless ui(640, 480);
    int area = 0, link = 0;
    ImGuiID area_id = 0, link_id = 0;
    ImVec2 link_lo, link_hi;
    auto body = [&] {
        area += compat_invisible_button_nav("zona", ImVec2(200, 60));
        area_id = ImGui::GetItemID();
        link += compat_text_link("Apri la cartella##link");
        link_id = ImGui::GetItemID();
        link_lo = ImGui::GetItemRectMin();
        link_hi = ImGui::GetItemRectMax();
    };
    pass(ui, {}, body);
    pass(ui, {}, body);
    // The release reaches ImGui one pass after the press, and a navigation move takes effect over
    // following frames, hence the empty passes before NavId is read.
    pass(ui, {key(SDL_KEYDOWN, SDL_SCANCODE_DOWN), key(SDL_KEYUP, SDL_SCANCODE_DOWN)}, body);
    for (int i = 0; i < 3; ++i)
        pass(ui, {}, body);
    ASSERT_NE(ImGui::GetCurrentContext()->NavId, 0u);
    ImGuiID first = ImGui::GetCurrentContext()->NavId;
    EXPECT_TRUE(first == area_id || first == link_id);
    // The first press may land on either item. Only if it chose the area is a second one needed to
    // reach the link, so the link has the focus from here on.
    if (first == area_id) {
        pass(ui, {key(SDL_KEYDOWN, SDL_SCANCODE_DOWN), key(SDL_KEYUP, SDL_SCANCODE_DOWN)}, body);
        for (int i = 0; i < 3; ++i)
            pass(ui, {}, body);
        EXPECT_EQ(ImGui::GetCurrentContext()->NavId, link_id);
    }
    pass(ui, {key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), key(SDL_KEYUP, SDL_SCANCODE_SPACE)}, body);
    for (int i = 0; i < 3; ++i)
        pass(ui, {}, body);
    // Space activates just the focused item, so the link counts once and the area not at all.
    EXPECT_EQ(link, 1);
    EXPECT_EQ(area, 0);
    // The label stops at "##" and the link is as wide as its text.
    EXPECT_FLOAT_EQ(link_hi.x - link_lo.x, ImGui::CalcTextSize("Apri la cartella").x);

    // And by the mouse.
    const int x = static_cast<int>((link_lo.x + link_hi.x) / 2);
    const int y = static_cast<int>((link_lo.y + link_hi.y) / 2);
    pass(ui, {motion(x, y), button(SDL_MOUSEBUTTONDOWN, x, y), button(SDL_MOUSEBUTTONUP, x, y)},
         body);
    // The mouse release is held to this pass, and with it the link's second activation.
    pass(ui, {}, body);
    EXPECT_EQ(link, 2);
}

TEST_F(Compat, NavCursorStaysVisibleWhenAsked) {
    UiHeadless ui(640, 480);
    for (bool always : {false, true}) {
        compat_reset();
        compat_set_nav_cursor_always(always);
        EXPECT_EQ(compat_nav_cursor_always(), always);
        // Starts as true, so the round with `always` set passes only if the frame really ran and
        // found the highlight shown.
        bool hidden = true;
        // 1.86 starts with the highlight hidden (and hides it on mouse use).
        pass(ui, {}, [&] {
            compat_nav_frame();
            hidden = ImGui::GetCurrentContext()->NavDisableHighlight;
        });
        EXPECT_EQ(hidden, !always);
    }
}

TEST_F(Compat, ColoursOfLinkAndNavCursor) {
    UiHeadless ui(640, 480);
    compat_set_link_colour(ImVec4(0.1f, 0.2f, 0.3f, 1));
    compat_set_nav_cursor_colour(ImVec4(0.4f, 0.5f, 0.6f, 1));
    EXPECT_FLOAT_EQ(compat_link_colour().y, 0.2f);
    // This colour is stored in ImGui's own style slot. The 1.86 style has no slot for links, so
    // the link colour is read back through the layer.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_NavHighlight].z, 0.6f);
    // The link's text is drawn in that colour.
    ImU32 drawn = 0;
    ui.frame_in_window([&] {
        ImDrawList *list = ImGui::GetWindowDrawList();
        // The count before the link is drawn is also the index of the first vertex the link adds.
        const int before = list->VtxBuffer.Size;
        compat_text_link("Crediti");
        // A failed ASSERT leaves only this lambda. It guards the read below, and `drawn` then
        // stays 0, so the last check fails too.
        ASSERT_GT(list->VtxBuffer.Size, before);
        drawn = list->VtxBuffer[before].col;
    });
    EXPECT_EQ(drawn, ImGui::ColorConvertFloat4ToU32(ImVec4(0.1f, 0.2f, 0.3f, 1)));
}

TEST_F(Compat, LinkSitsOnTheLineOfTheTextBesideIt) {
    UiHeadless ui(640, 480);
    float text_y = 0, link_y = 0, button_h = 0, link_h = 0;
    pass(ui, {}, [&] {
        ImGui::Button("Installa");
        button_h = ImGui::GetItemRectSize().y;
        ImGui::SameLine();
        // Moves the text down by the frame padding to line up with the button's label. The link
        // gets no such call of its own and must take over the offset of the line.
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("oppure");
        text_y = ImGui::GetItemRectMin().y;
        ImGui::SameLine();
        compat_text_link("scegli un altro file");
        link_y = ImGui::GetItemRectMin().y;
        link_h = ImGui::GetItemRectSize().y;
    });
    EXPECT_FLOAT_EQ(link_y, text_y);
    // The link is as tall as a line of text, without frame padding. The check after it makes sure
    // the button really is taller, as otherwise the alignment would prove nothing.
    EXPECT_FLOAT_EQ(link_h, ImGui::GetTextLineHeight());
    EXPECT_GT(button_h, link_h);
}
