// The drawing helpers: card arithmetic, names, left elision with a real
// proportional font, the stepper and the combo row driven by the mouse,
// image fitting, labels, and what the decorations put in the draw lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_i18n.h"
#include "launcher_ui.h"
#include "tests/kiln/widgets/ui_headless.h"

namespace {

// The string copies SDL's buffer before it is freed. Without a base path the font is looked for
// relative to the working directory.
std::string lato_path() {
    char *base = SDL_GetBasePath();
    std::string p = base ? base : "";
    SDL_free(base);
    return p + "assets/fonts/LatoLatin-Regular.ttf";
}

// One frame with the mouse at a point and the left button as given.
void frame_mouse(UiHeadless &ui, ImVec2 at, bool down, const std::function<void()> &body) {
    // ImGui reads these fields when the frame starts, so they are set before it. They keep their
    // values afterwards, which is why each step states the position and the button again.
    ImGuiIO &io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = down;
    ui.frame_in_window(body);
}

// A click at a point: a frame with the button down, then one with it up.
// The body runs in both; the result is what it saw in the second.
void click(UiHeadless &ui, ImVec2 at, const std::function<void()> &body) {
    // ImGui finds presses and releases by comparing one frame with the one before, and a button
    // answers on release over the item that was pressed. Both halves therefore need a frame of
    // their own.
    frame_mouse(ui, at, true, body);
    frame_mouse(ui, at, false, body);
}

ImVec2 centre(ImVec2 lo, ImVec2 hi) {
    return ImVec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
}

// Holds copies of the texts, so a record stays readable whatever happens to the pointers the
// recorder was given.
struct Recorded {
    std::string english, shown;
};
// The recorder is a plain function without a context argument, so it can only write to a global.
// SetUp empties it for each test.
std::vector<Recorded> g_recorded;
// Null is stored as "(null)", because a std::string cannot be made from a null pointer.
void record(const char *english, const char *shown) {
    g_recorded.push_back({english ? english : "(null)", shown ? shown : "(null)"});
}

class Helpers : public ::testing::Test {
  protected:
    void SetUp() override {
        compat_reset();
        g_recorded.clear();
        launcher_i18n_set_language("");
    }
    void TearDown() override {
        // Taken out again so that later tests do not go on filling g_recorded.
        ui_text_set_recorder(nullptr);
        launcher_i18n_set_language("");
    }
};

} // namespace

// A full card is 300 wide. Two of them with a gap of 16 need 616, so 700 leaves them at 300, while
// 250 or 299 cannot hold even one and the card takes the room there is.
TEST_F(Helpers, CardWidthAndColumns) {
    struct {
        float available, gap;
        int max_columns;
        float width;
    } widths[] = {
        {250, 16, 3, 250},  // one card shrinks to the room
        {700, 16, 3, 300},  // two fit: full cards
        {250, 16, 0, 250},  // max columns 0 counts as 1
        {1000, 16, 0, 300}, // one column but room for a full card
        {300, 16, 3, 300},  // exactly one card
        {299, 0, 1, 299},
    };
    for (const auto &c : widths)
        EXPECT_FLOAT_EQ(dash_card_width(c.available, c.gap, c.max_columns), c.width)
            << c.available << " " << c.gap << " " << c.max_columns;

    // n cards need n x 300 + (n - 1) x 16. With 616 two fit exactly and with 615 only one; 1000
    // holds three, since four would need 1248. The result is then limited by max_columns and never
    // falls below 1, even when the room is only 100.
    struct {
        float available, gap, card;
        int max_columns, columns;
    } columns[] =
        {
            {1000, 16, 300, 2, 2}, {1000, 16, 300, 0, 1}, {1000, 16, 300, 5, 3},
            {100, 16, 300, 3, 1},  {616, 16, 300, 3, 2},  {615, 16, 300, 3, 1},
            {10, 0, 0, 4, 4}, // no card width: as many as allowed, never a division by zero
        };
    for (const auto &c : columns)
        EXPECT_EQ(dash_card_columns(c.available, c.gap, c.card, c.max_columns), c.columns)
            << c.available << " " << c.gap << " " << c.card << " " << c.max_columns;
}

// The last separator of either kind decides, so mixed paths work. A path that ends in a separator
// has an empty name.
TEST_F(Helpers, BasenameTakesThePartAfterEitherSeparator) {
    struct {
        const char *path, *base;
    } cases[] = {
        {"C:\\giochi/amiga\\disco.lha", "disco.lha"},
        {"a\\b/c", "c"},
        {"/home/x/file.adf", "file.adf"},
        {"file.adf", "file.adf"},
        {"folder/", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(kkt_basename(c.path), c.base) << c.path;
    const char *p = "x/y";
    // Pointers are compared here, not text: nothing is copied, and the result lives only as long
    // as the path passed in.
    EXPECT_EQ(kkt_basename(p), p + 2); // a pointer into the caller's text
}

TEST_F(Helpers, ElideLeftKeepsTheLongestTailThatFits) {
    UiHeadless ui(800, 600);
    ImGuiIO &io = ImGui::GetIO();
    // The headless font is swapped for Lato before the frame starts, because the atlas is locked
    // while a frame runs and must be built before the next one. Letters of different widths make
    // the elision measure the text instead of counting characters.
    io.Fonts->Clear();
    ASSERT_NE(io.Fonts->AddFontFromFileTTF(lato_path().c_str(), 18.0f), nullptr) << lato_path();
    io.Fonts->Build();
    ui.frame([] {
        const char *path = "/home/giocatore/giochi/amiga/il-gioco-completo/disco-uno.lha";
        char out[128];
        // A text that fits comes back unchanged.
        EXPECT_STREQ(elide_left(path, 10000.0f, out, sizeof out), path);

        const float max_w = 200.0f;
        elide_left(path, max_w, out, sizeof out);
        const std::string got = out;
        // The ellipsis is one character but three bytes in UTF-8, hence the substr(3) below to get
        // at the tail.
        ASSERT_EQ(got.rfind("\xE2\x80\xA6", 0), 0u) << got;
        const std::string tail = got.substr(3);
        const std::string whole = path;
        // Stops the test before the subtraction below, which is unsigned and would wrap round if
        // the tail were longer than the path.
        ASSERT_GE(whole.size(), tail.size());
        EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
        EXPECT_LE(ImGui::CalcTextSize(out).x, max_w);
        // One more character would not fit: the tail is the longest.
        const std::string longer = "\xE2\x80\xA6" + whole.substr(whole.size() - tail.size() - 1);
        // The path is plain ASCII, so going one byte further back adds exactly one character. If
        // even that does not fit, no longer tail could.
        EXPECT_GT(ImGui::CalcTextSize(longer.c_str()).x, max_w) << longer;

        // Nothing fits behind the ellipsis: the ellipsis alone.
        EXPECT_STREQ(elide_left(path, 1.0f, out, sizeof out), "\xE2\x80\xA6");

        // A cut output is still terminated.
        char small[6];
        // Six bytes hold five of text and the terminator: three for the ellipsis and two for the
        // start of the tail.
        elide_left(path, max_w, small, sizeof small);
        EXPECT_EQ(std::strlen(small), 5u);
    });
}

// A sweep over many widths puts the cut at each possible letter. The font is replaced as in the
// test above, since the width of the fallback glyph matters here.
TEST_F(Helpers, ElideLeftNeverStartsInsideACharacter) {
    UiHeadless ui(800, 600);
    ImGuiIO &io = ImGui::GetIO();
    io.Fonts->Clear();
    ASSERT_NE(io.Fonts->AddFontFromFileTTF(lato_path().c_str(), 18.0f), nullptr) << lato_path();
    io.Fonts->Build();
    ui.frame([] {
        // Wide two-byte letters ("\u00c6"): a tail starting on their second
        // byte is a narrow fallback glyph and would fit where the whole
        // letter does not.
        const char *text = "\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86\xC3\x86";
        // Six letters in twelve bytes. The loop starts below the width of one letter and goes past
        // the width of the whole text, in steps smaller than a letter.
        const float whole = ImGui::CalcTextSize(text).x;
        for (float w = 5; w < whole + 5; w += 0.5f) {
            char out[64];
            elide_left(text, w, out, sizeof out);
            const size_t n = std::strlen(out);
            // Without an ellipsis there is no cut to examine.
            if (std::strcmp(out, text) == 0) continue; // fits whole
            ASSERT_GE(n, 3u);
            ASSERT_EQ(std::string(out, 3), "\xE2\x80\xA6") << w;
            // With three bytes the output is the ellipsis alone. It is returned even when it is
            // wider than the limit, so its width is not checked.
            if (n > 3) {
                // 0xC3 is the first byte of each letter and 0x86 the second, so a tail starting
                // with 0x86 would have been cut inside one.
                EXPECT_EQ(static_cast<unsigned char>(out[3]), 0xC3) << w;
                EXPECT_LE(ImGui::CalcTextSize(out).x, w);
                // An even number of bytes means that the end of the tail is whole as well.
                EXPECT_EQ((n - 3) % 2, 0u) << w;
            }
        }
    });
}

TEST_F(Helpers, StepperWritesDeltaOnlyOnAClick) {
    UiHeadless ui(800, 600);
    // A value that neither step of 5 can produce. It also exposes a stepper that writes 0 when
    // nothing was clicked.
    const int kUntouched = 1234;
    int delta = kUntouched;
    ImVec2 start, plus_min, plus_max;
    // Makes a frame body for a given width. The width is captured by value because the inner
    // lambda outlives this call; the rectangles and delta are captured by reference so that the
    // test can read them after the frame.
    auto body = [&](float width) {
        return [&, width] {
            start = ImGui::GetCursorScreenPos();
            stepper("vol", 50, "%", &delta, width);
            // The plus button is the last item the stepper submits, so the item rectangle read
            // here is its own.
            plus_min = ImGui::GetItemRectMin();
            plus_max = ImGui::GetItemRectMax();
        };
    };
    // Frames with the mouse away, and with it resting on a button without
    // a press, never write.
    for (int i = 0; i < 3; ++i)
        frame_mouse(ui, ImVec2(-100, -100), false, body(0));
    // The rectangle comes from the frames just run, so the pointer now rests on the plus button
    // with the mouse button up.
    frame_mouse(ui, centre(plus_min, plus_max), false, body(0));
    EXPECT_EQ(delta, kUntouched);

    // The middle is 58 wide, or what a wider control leaves for it.
    EXPECT_FLOAT_EQ(plus_min.x - start.x, 32 + 6 + 58 + 6);
    frame_mouse(ui, ImVec2(-100, -100), false, body(300));
    // From the left: the minus button 32, a gap of 6, the middle, a gap of 6, the plus button 32.
    // At width 300 the middle gets 300 - 64 - 12 = 224, so the plus button starts at 268 and ends
    // at 300.
    EXPECT_FLOAT_EQ(plus_min.x - start.x, 32 + 6 + (300 - 64 - 12) + 6);
    EXPECT_FLOAT_EQ(plus_max.x - plus_min.x, 32);
    EXPECT_FLOAT_EQ(plus_max.y - plus_min.y, 30);

    click(ui, centre(plus_min, plus_max), body(300));
    EXPECT_EQ(delta, 5);
    delta = kUntouched;
    // The minus button starts at the cursor and measures 32 x 30, so its centre is 16 to the right
    // and 15 down.
    click(ui, ImVec2(start.x + 16, start.y + 15), body(300));
    EXPECT_EQ(delta, -5);
    delta = kUntouched;
    // A frame after the release writes nothing either: the delta belongs to the one frame in which
    // the click completes.
    frame_mouse(ui, ImVec2(-100, -100), false, body(300));
    EXPECT_EQ(delta, kUntouched);
}

TEST_F(Helpers, ComboRowPreviewAndChoice) {
    UiHeadless ui(800, 600);
    // The values start at 1, so they differ from the row indexes. Returning the index in place of
    // the value would give 1 for "High", not 2.
    const SettingsChoice rows[] = {{1, "Low"}, {2, "High"}, {3, "Ultra"}};
    int current = 2, result = -1;
    ImVec2 lo, hi;
    auto body = [&] {
        result = settings_combo_row("Quality", ui.theme(), "##q", rows, 3, current, 200);
        // An open popup submits items of its own, and the last item is then no longer sure to be
        // the control. The rectangle is therefore taken only in frames where the popup is closed.
        // With AnyPopupId ImGui ignores the name and asks about any popup at this level.
        if (!ImGui::IsPopupOpen("##Combo_00", ImGuiPopupFlags_AnyPopupId)) {
            lo = ImGui::GetItemRectMin();
            hi = ImGui::GetItemRectMax();
        }
    };
    // The recorder sees the texts that go through ui_text, which is how the preview can be checked
    // without reading pixels.
    ui_text_set_recorder(record);
    frame_mouse(ui, ImVec2(-100, -100), false, body);
    EXPECT_EQ(result, 2);
    bool saw_preview = false, saw_label = false;
    for (const auto &r : g_recorded) {
        saw_preview |= r.english == "High";
        saw_label |= r.english == "Quality";
    }
    EXPECT_TRUE(saw_preview);
    EXPECT_TRUE(saw_label);
    // The control ends at the window's right edge.
    const ImGuiWindow *w = ImGui::FindWindowByName("##prova");
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(hi.x - lo.x, 200);
    EXPECT_NEAR(hi.x, w->WorkRect.Max.x, 0.5f);

    // A value no row has: empty preview, the value comes back unchanged.
    current = 7;
    // Emptied so that the texts of the frame before do not count.
    g_recorded.clear();
    frame_mouse(ui, ImVec2(-100, -100), false, body);
    EXPECT_EQ(result, 7);
    bool previewed_empty = false;
    for (const auto &r : g_recorded)
        previewed_empty |= r.english.empty();
    EXPECT_TRUE(previewed_empty);

    // Open it and click the first row.
    current = 2;
    // The press and release on the control open the list. The extra frame after it lets the popup
    // settle, since a new popup spends its first frame measuring its content, and its position is
    // read only then.
    click(ui, centre(lo, hi), body);
    frame_mouse(ui, ImVec2(-100, -100), false, body);
    const ImGuiWindow *popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(popup, nullptr);
    // ImGui keeps a window after it closes, so finding it is not enough; Active tells that it was
    // submitted in the latest frame.
    ASSERT_TRUE(popup->Active);
    // The first row begins where the popup's content begins. Ten pixels right and half a line down
    // is a point well inside it.
    const ImVec2 row0(popup->DC.CursorStartPos.x + 10,
                      popup->DC.CursorStartPos.y + ImGui::GetTextLineHeight() * 0.5f);
    frame_mouse(ui, row0, true, body);
    // Pressing alone keeps the old value; the choice is made on release, so a single frame with
    // the button down must not change the setting.
    EXPECT_EQ(result, 2);
    frame_mouse(ui, row0, false, body);
    EXPECT_EQ(result, 1);
}

// The smaller of the two ratios is used, so the proportions hold: 200x100 into 100x100 takes
// min(0.5, 1) and gives 100x50, while 10x20 takes min(10, 5) and gives 50x100. An empty texture
// fills the whole box, so the layout does not jump when the picture arrives.
TEST_F(Helpers, ImageFitReservesAndScales) {
    UiHeadless ui(800, 600);
    struct {
        LauncherTexture tex;
        float max_w, max_h;
        float w, h;
    } cases[] = {
        {{0, 0, 0}, 120, 80, 120, 80},      // nothing loaded: the space is kept
        {{7, 0, 50}, 120, 80, 120, 80},     // no width: treated as empty
        {{7, 200, 100}, 100, 100, 100, 50}, // large: scaled down
        {{7, 10, 20}, 100, 100, 50, 100},   // small: scaled up
    };
    for (const auto &c : cases) {
        ImVec2 size;
        ui.frame_in_window([&] {
            image_fit(c.tex, c.max_w, c.max_h);
            size = ImGui::GetItemRectSize();
        });
        EXPECT_FLOAT_EQ(size.x, c.w) << c.tex.id << " " << c.tex.width << "x" << c.tex.height;
        EXPECT_FLOAT_EQ(size.y, c.h) << c.tex.id << " " << c.tex.width << "x" << c.tex.height;
    }
    // Centred: (available - drawn) / 2 to the right.
    struct {
        LauncherTexture tex;
        float available, offset;
    } centred[] = {{{7, 200, 100}, 300, 100}, {{0, 0, 0}, 300, 100}, {{7, 200, 100}, 50, 0}};
    // The 200x100 picture is drawn 100 wide, so in 300 it moves right by (300 - 100) / 2 = 100.
    // The empty one keeps its 100 and moves as far. In 50 the difference is negative and the
    // offset stops at 0.
    for (const auto &c : centred) {
        float x0 = 0, x1 = 0;
        ui.frame_in_window([&] {
            x0 = ImGui::GetCursorScreenPos().x;
            image_fit_centered(c.tex, 100, 100, c.available);
            x1 = ImGui::GetItemRectMin().x;
        });
        EXPECT_FLOAT_EQ(x1 - x0, c.offset) << c.tex.id << " " << c.available;
    }
}

TEST_F(Helpers, LabelsPlaceTheControl) {
    UiHeadless ui(800, 600);
    float start = 0, after_fixed = 0, after_gap = 0, room_right = 0, label_right_end = 0;
    ui.frame_in_window([&] {
        // Cursor positions count from the window's left edge, unlike item rectangles, which are in
        // screen coordinates.
        start = ImGui::GetCursorPosX();
        row_label("Volume", ui.theme(), 180);
        after_fixed = ImGui::GetCursorPosX();
        // row_label leaves the cursor on the label's line, ready for a control. As none follows
        // here, the line is ended by hand before the next label.
        ImGui::NewLine();
        row_label("Volume", ui.theme(), 0);
        after_gap = ImGui::GetCursorPosX();
        // Brought from screen to window coordinates, to compare with the cursor. With a width of 0
        // the control follows the label's own end plus pad_x.
        label_right_end = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
        ImGui::NewLine();
        row_label_right("Volume", ui.theme(), 120);
        // What counts is the room left after the label: the control's 120 pixels up to the right
        // edge.
        room_right = ImGui::GetContentRegionAvail().x;
    });
    EXPECT_FLOAT_EQ(after_fixed, start + 180);
    EXPECT_FLOAT_EQ(after_gap, label_right_end + ui.theme().pad_x);
    EXPECT_FLOAT_EQ(room_right, 120);
}

TEST_F(Helpers, TextsPassThroughTranslation) {
    ui_text_set_recorder(record);
    launcher_i18n_set_language("it");
    const char *shown = ui_text("Volume");
    // The size is asserted first because the lines below index the vector.
    ASSERT_EQ(g_recorded.size(), 1u);
    EXPECT_EQ(g_recorded[0].english, "Volume");
    EXPECT_EQ(g_recorded[0].shown, shown);
    EXPECT_STREQ(shown, launcher_i18n_text("Volume"));
    ui_text_set_recorder(nullptr);
    // With the recorder removed the text is still looked up, but the count stays at one.
    ui_text("Volume");
    EXPECT_EQ(g_recorded.size(), 1u);
}

TEST_F(Helpers, ConversionsKeepTheChannels) {
    const RurColor c{0.2f, 0.4f, 0.6f, 0.5f};
    const ImVec4 v = col(c);
    EXPECT_FLOAT_EQ(v.x, 0.2f);
    EXPECT_FLOAT_EQ(v.w, 0.5f);
    // The second argument multiplies the alpha already in the colour: 0.5 x 0.5 = 0.25. The other
    // channels are unchanged.
    EXPECT_EQ(imcol(c, 0.5f), ImGui::ColorConvertFloat4ToU32(ImVec4(0.2f, 0.4f, 0.6f, 0.25f)));
    EXPECT_FLOAT_EQ(px(13.5f), 13.5f);
    // The texture id travels as the value of the pointer-sized ImTextureID; it is never an address
    // to follow.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tid(LauncherTexture{42, 1, 1})), 42u);
}

TEST_F(Helpers, EyebrowTracksWholeCharacters) {
    UiHeadless ui(800, 600);
    float w_ascii = 0, w_accent = 0, glyph = 0;
    ui.frame_in_window([&] {
        glyph = ImGui::CalcTextSize("A").x;
        eyebrow_tracked("AB");
        w_ascii = ImGui::GetItemRectSize().x;
        // The literal is split because a hex escape takes every hex digit after it, and the A
        // would be read as part of \x88.
        eyebrow_tracked("\xC3\x88"
                        "A"); // "ÈA": two characters, three bytes
        w_accent = ImGui::GetItemRectSize().x;
    });
    // Each character adds its own width plus 2.2 of tracking, the last one included, on top of a
    // fixed 10. Using the width of A for B as well relies on the headless font being of fixed
    // width.
    EXPECT_NEAR(w_ascii, 10 + 2 * (glyph + 2.2f), 0.01f);
    // The accented letter counts once, with one tracking step. Walking over bytes would give three
    // steps in place of two.
    EXPECT_NEAR(w_accent, 10 + ImGui::CalcTextSize("\xC3\x88").x + 2.2f + glyph + 2.2f, 0.01f);
}

TEST_F(Helpers, GlowRingsFromFaintestOutermost) {
    UiHeadless ui(800, 600);
    const RurColor c{1, 0, 0, 1};
    ui.frame_in_window([&] {
        ImDrawList *list = ImGui::GetWindowDrawList();
        // The list already holds the window's own vertices, so the count before the call marks
        // where the new ones start.
        const int before = list->VtxBuffer.Size;
        glow_rect(list, ImVec2(100, 100), ImVec2(200, 150), 0, c, 1.0f, 0);
        EXPECT_EQ(list->VtxBuffer.Size, before) << "no layers, nothing drawn";

        glow_rect(list, ImVec2(100, 100), ImVec2(200, 150), 0, c, 1.0f, 3);
        // Rings by colour in draw order (the anti-aliasing fringe is the
        // same colour at alpha 0 and is left out).
        struct Ring {
            ImU32 col;
            ImVec2 lo, hi;
        };
        // Vertices arrive ring by ring, so a change of colour starts a new ring. This works
        // because neighbouring rings differ in alpha; each ring's box then grows to hold all its
        // vertices.
        std::vector<Ring> rings;
        for (int i = before; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert &v = list->VtxBuffer[i];
            if ((v.col & IM_COL32_A_MASK) == 0) continue;
            if (rings.empty() || rings.back().col != v.col) rings.push_back({v.col, v.pos, v.pos});
            Ring &r = rings.back();
            r.lo = ImVec2(std::min(r.lo.x, v.pos.x), std::min(r.lo.y, v.pos.y));
            r.hi = ImVec2(std::max(r.hi.x, v.pos.x), std::max(r.hi.y, v.pos.y));
        }
        ASSERT_EQ(rings.size(), 3u);
        // Alpha rises inwards in equal steps, 0.1 x (ring + 1) / 3, from about 0.033 to 0.1 with
        // strength 1.
        const float alphas[3] = {0.1f / 3, 0.2f / 3, 0.1f};
        for (int ring = 0; ring < 3; ++ring) {
            // The rings stand 6, 4 and 2 pixels outside the rectangle in draw order. The first
            // thus spans x from 94 to 206, and the tolerance of 0.6 allows for where the vertices
            // of a stroke lie.
            const float grow = 2.0f * (3 - ring);
            EXPECT_NEAR(rings[ring].lo.x, 100 - grow, 0.6f) << ring;
            EXPECT_NEAR(rings[ring].lo.y, 100 - grow, 0.6f) << ring;
            EXPECT_NEAR(rings[ring].hi.x, 200 + grow, 0.6f) << ring;
            EXPECT_NEAR(rings[ring].hi.y, 150 + grow, 0.6f) << ring;
            const ImVec4 got = ImGui::ColorConvertU32ToFloat4(rings[ring].col);
            // Colours are packed into eight bits a channel, so the alpha can be off by a step of
            // 1/255.
            EXPECT_NEAR(got.w, alphas[ring], 1.0f / 255) << ring;
            EXPECT_FLOAT_EQ(got.x, 1.0f) << ring;
        }
    });
}

TEST_F(Helpers, GradientTopToBottomInsideTheRect) {
    UiHeadless ui(800, 600);
    const RurColor top{1, 0, 0, 1}, bottom{0, 0, 1, 1};
    ui.frame_in_window([&] {
        ImDrawList *list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        grad_rect(list, ImVec2(50, 60), ImVec2(150, 100), 0, top, bottom);
        // Two quads of four vertices: first a plain rectangle in the bottom colour, then the
        // gradient over it.
        ASSERT_EQ(list->VtxBuffer.Size - before, 8);
        const ImU32 t = imcol(top, 1), b = imcol(bottom, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list->VtxBuffer[before + i].col, b) << i;
        // Upper corners top, lower corners bottom.
        EXPECT_EQ(list->VtxBuffer[before + 4].col, t);
        EXPECT_EQ(list->VtxBuffer[before + 5].col, t);
        EXPECT_EQ(list->VtxBuffer[before + 6].col, b);
        EXPECT_EQ(list->VtxBuffer[before + 7].col, b);
        // The gradient went out under a clip of the rectangle.
        bool clipped = false;
        // A quad is two triangles, that is six indices. Asking for at least that many rules out a
        // command that carries the clip but draws nothing.
        for (const ImDrawCmd &cmd : list->CmdBuffer)
            clipped |= cmd.ClipRect.x == 50 && cmd.ClipRect.y == 60 && cmd.ClipRect.z == 150 &&
                       cmd.ClipRect.w == 100 && cmd.ElemCount >= 6;
        EXPECT_TRUE(clipped);
    });
}

// Each round has its own headless context, because the theme with the switch is given when it is
// made.
TEST_F(Helpers, BackdropScanlinesFollowTheSwitch) {
    for (int scan : {0, 1}) {
        LauncherTheme th = launcher_theme_default();
        th.scanlines = scan;
        UiHeadless ui(800, 600, th);
        int front = -1, back = -1, one_line = 0;
        ui.frame([&] {
            // The foreground list is drawn over all windows and the background list under them.
            // Counting both apart tells where each part of the backdrop went.
            ImDrawList *fg = ImGui::GetForegroundDrawList();
            const int f0 = fg->VtxBuffer.Size;
            const int b0 = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
            draw_crt_background(ImVec2(0, 0), ImVec2(400, 30));
            front = fg->VtxBuffer.Size - f0;
            back = ImGui::GetBackgroundDrawList()->VtxBuffer.Size - b0;
            const int l0 = fg->VtxBuffer.Size;
            // A sample line is measured because the number of vertices in a line depends on
            // ImGui's anti-aliasing settings. It lies at 40, below the backdrop's 30, and is added
            // after the backdrop has been counted.
            fg->AddLine(ImVec2(0, 40), ImVec2(400, 40), 0xFF000000u, 1.0f);
            one_line = fg->VtxBuffer.Size - l0;
        });
        // Two gradient bands and the top glow, four vertices each.
        EXPECT_EQ(back, 12) << scan;
        if (scan) {
            // Lines at 0, 3, ..., 27: ten of them.
            ASSERT_GT(one_line, 0);
            // The step is 3 and the end is left out: a line at 30 would be the eleventh.
            EXPECT_EQ(front, 10 * one_line);
        } else {
            EXPECT_EQ(front, 0) << "nothing over the windows with the switch off";
        }
    }
}

TEST_F(Helpers, KeyValueRowTranslatesTheKeyOnly) {
    UiHeadless ui(800, 600);
    ui_text_set_recorder(record);
    const LauncherTheme &th = ui.theme();
    // With show off there is no mark, and ok has no effect. With it on, ok picks between the two
    // colours.
    struct {
        bool show, ok;
    } cases[] = {{false, false}, {true, true}, {true, false}};
    for (const auto &c : cases) {
        g_recorded.clear();
        int in_column2 = -1;
        bool ok_colour = false, warn_colour = false, key_dim = false;
        ui.frame_in_window([&] {
            ASSERT_TRUE(ImGui::BeginTable("kv", 3));
            ImDrawList *list = ImGui::GetWindowDrawList();
            // Tables split the draw list into channels by commands and indices, while the vertices
            // stay in one buffer. Everything kv_row draws is therefore found after this count.
            const int before = list->VtxBuffer.Size;
            kv_row("Status", "disco-uno.lha", th, c.show, c.ok);
            in_column2 = ImGui::TableGetColumnIndex();
            // The colours are packed the same way as in the vertices, so they can be compared
            // exactly.
            const ImU32 dim = imcol(th.text_dim, 1), ok = imcol(th.ok, 1), warn = imcol(th.warn, 1);
            for (int i = before; i < list->VtxBuffer.Size; ++i) {
                key_dim |= list->VtxBuffer[i].col == dim;
                ok_colour |= list->VtxBuffer[i].col == ok;
                warn_colour |= list->VtxBuffer[i].col == warn;
            }
            ImGui::EndTable();
        });
        // One record for the row: only the key goes through ui_text, so a file name is never
        // looked up as if it were a phrase.
        ASSERT_EQ(g_recorded.size(), 1u) << "the value is shown as it is";
        EXPECT_EQ(g_recorded[0].english, "Status");
        EXPECT_TRUE(key_dim);
        // The key is in column 0, the value in 1 and the mark in 2, so the column reached tells
        // whether a mark was placed.
        EXPECT_EQ(in_column2, c.show ? 2 : 1);
        // The two colours exclude each other, and neither may appear when no mark is asked for.
        EXPECT_EQ(ok_colour, c.show && c.ok);
        EXPECT_EQ(warn_colour, c.show && !c.ok);
    }
}
