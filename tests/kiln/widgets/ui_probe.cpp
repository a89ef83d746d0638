/*
 * Finds windows and items in the state the last Dear ImGui frame left, feeds mouse input to
 * further frames, and records texts and labels through hooks. A full click draws once to make the
 * child window known, hashes the label into an item id, sweeps the pointer until that id is
 * hovered, then presses and releases there. Every step draws by calling body again, so whatever
 * body changes adds up over the search. Each kind of log is reached through one global pointer, so
 * only one of each kind can record at a time.
 */
#include "tests/kiln/widgets/ui_probe.h"

#include <cstring>

#include "launcher_ui.h"

ImGuiWindow *ui_child(const char *id) {
    ImGuiContext &g = *GImGui;
    const std::string want = std::string(id) + "_";
    for (ImGuiWindow *w : g.Windows) {
        // Windows of earlier frames stay in the list; Active picks those begun in the latest one.
        if (!w->Active) continue;
        const char *last = strrchr(w->Name, '/');
        // The hash is 8 digits, so "list" needs exactly 13 characters. Without the length test
        // "list_extra_" and its hash would match too.
        if (last && strncmp(last + 1, want.c_str(), want.size()) == 0 &&
            strlen(last + 1) == want.size() + 8)
            return w;
    }
    return nullptr;
}

// The window's id is the seed, so a label drawn under a PushID gets a different id and is not
// found this way.
ImGuiID ui_item_id(const ImGuiWindow *window, const char *label) {
    return ImHashStr(label, 0, window->ID);
}

namespace {
void draw(UiHeadless &ui, const std::function<void()> &body, UiFrame frame) {
    if (frame == UiFrame::bare)
        ui.frame(body);
    else
        ui.frame_in_window(body);
}
} // namespace

bool ui_find_item(UiHeadless &ui, const std::function<void()> &body, ImGuiID id, ImRect area,
                  float step, ImVec2 *at, UiFrame frame) {
    ImGuiIO &io = ImGui::GetIO();
    // A held button could keep another item active, and that would stop the wanted one from
    // becoming hovered.
    io.MouseDown[0] = false;
    // Points start one unit inside the area, so a step of 6 tries offsets 1, 7, 13 and so on. An
    // item smaller than the step can fall between them, and step must be above zero for the loops
    // to end.
    for (float y = area.Min.y + 1; y < area.Max.y; y += step) {
        for (float x = area.Min.x + 1; x < area.Max.x; x += step) {
            io.MousePos = ImVec2(x, y);
            draw(ui, body, frame);
            if (GImGui->HoveredId == id) {
                *at = ImVec2(x, y);
                return true;
            }
        }
    }
    return false;
}

void ui_click(UiHeadless &ui, const std::function<void()> &body, ImVec2 at, UiFrame frame) {
    ImGuiIO &io = ImGui::GetIO();
    io.MousePos = at;
    // Press and release need a frame each, because NewFrame compares the button with its previous
    // state. An ordinary button reports its click in the release frame.
    io.MouseDown[0] = true;
    draw(ui, body, frame);
    io.MouseDown[0] = false;
    draw(ui, body, frame);
    // Away again, so that the next frames see no hover.
    io.MousePos = ImVec2(-10000, -10000);
    draw(ui, body, frame);
}

bool ui_click_item(UiHeadless &ui, const std::function<void()> &body, const char *window_id,
                   const char *label) {
    ui.frame_in_window(body);
    ImGuiWindow *w = ui_child(window_id);
    if (!w) return false;
    const ImGuiID id = ui_item_id(w, label);
    const ImRect area(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
    ImVec2 at;
    if (!ui_find_item(ui, body, id, area, 6, &at)) return false;
    ui_click(ui, body, at);
    return true;
}

namespace {
// The recorder is a free function and finds the live log through this pointer.
UiTextLog *g_log = nullptr;
void record(const char *english, const char *shown) {
    if (g_log) g_log->calls.emplace_back(english ? english : "", shown ? shown : "");
}
} // namespace

UiTextLog::UiTextLog() {
    g_log = this;
    ui_text_set_recorder(record);
}
UiTextLog::~UiTextLog() {
    // The hook goes first, so no text is reported to a log that is being destroyed.
    ui_text_set_recorder(nullptr);
    g_log = nullptr;
}
bool UiTextLog::asked(const std::string &english) const {
    for (const auto &c : calls)
        if (c.first == english) return true;
    return false;
}
// Gives the first answer recorded; a later, different answer to the same text shows only after
// clear.
std::string UiTextLog::shown(const std::string &english) const {
    for (const auto &c : calls)
        if (c.first == english) return c.second;
    return "<not asked>";
}
void UiTextLog::clear() { calls.clear(); }

namespace {
UiLabelLog *g_labels = nullptr;
void note_label(const UiLabelPlace &place) {
    if (!g_labels) return;
    UiLabelPlace kept = place;
    kept.text = nullptr;
    g_labels->labels.push_back({place.text ? place.text : "", kept});
}
} // namespace

UiLabelLog::UiLabelLog() {
    g_labels = this;
    ui_label_set_recorder(note_label);
}
UiLabelLog::~UiLabelLog() {
    ui_label_set_recorder(nullptr);
    g_labels = nullptr;
}
bool UiLabelLog::placed(const std::string &text) const {
    for (const Label &l : labels)
        if (l.text == text) return true;
    return false;
}
