// The memory card slot of the save panel: the card's picture, its Enabled
// box, its file name, the 15-block usage strip and the two pickers. UI
// thread only.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher_model.h"
#include "launcher_ui_pages.h"

namespace {

// A card holds 15 save blocks; higher bits of the mask mean nothing.
constexpr int kCardBlocks = 15;
constexpr uint16_t kCardBlockMask = (1u << kCardBlocks) - 1;
// The card picture's width for its height when the texture is missing.
constexpr float kCardAspect = 0.902439f;

const std::vector<std::string> kCardPatterns = {"*.mcd", "*.mcr", "*.mc"};

} // namespace

int memcard_used_blocks(uint16_t mask) {
    // The mask comes first so that stray high bits are not counted: 0x8003 has three bits set but
    // gives 2, and 0xFFFF gives 15.
    return __builtin_popcount(static_cast<unsigned>(mask & kCardBlockMask));
}

// A null path is handled as an empty one, and both fall back to the translated caption with a
// one-based number, so slot 0 reads "Memory Card 1". snprintf cuts the text to size and terminates
// it.
void memcard_display_name(const char *path, int slot, char *out, size_t size) {
    const char *base = kkt_basename(path ? path : "");
    if (base && base[0])
        snprintf(out, size, "%s", base);
    else
        snprintf(out, size, "%s %d", ui_text("Memory Card"), slot + 1);
}

void draw_memcard_slot(LauncherModel *model, const LauncherTheme &theme, int slot) {
    if (!model || slot < 0 || slot > 1) return;
    // Both slots use the same widget labels, so the slot number goes into the ID stack to keep
    // their boxes and buttons apart. The early return stands before this push, which keeps it
    // paired with the PopID at the end.
    ImGui::PushID(slot);
    const ImVec2 origin = ImGui::GetCursorPos();
    const float avail_w = ImGui::GetContentRegionAvail().x;
    const uint16_t mask = launcher_model_memcard_blocks_used(model, slot);
    const int used = memcard_used_blocks(mask);

    float h = px(108);
    if (g_save_fill_h) {
        // When filling, the picture takes the free height less a reserve for the strip and buttons
        // below, limited by the card's width. The next line then holds it between 92 and 200
        // scaled units, so even a negative remainder gives 92.
        h = std::min(ImGui::GetContentRegionAvail().y - px(110), 0.5f * avail_w * 1.1081082f);
        h = std::min(std::max(h, px(92)), px(200));
    }
    float picture_w = kCardAspect * h;
    if (g_memcard.width > 0 && g_memcard.height > 0) {
        picture_w = float(g_memcard.width) * h / float(g_memcard.height);
        ImGui::Image(tid(g_memcard), ImVec2(picture_w, h), ImVec2(0, 0), ImVec2(1, 1));
    } else {
        ImGui::Dummy(ImVec2(picture_w, h));
    }
    const float x1 = origin.x + picture_w + px(14);

    const bool enabled = model->settings.memcard_enabled[slot] != 0;
    ImGui::SetCursorPos(ImVec2(x1, origin.y));
    // The box edits a copy, and the model call makes the change. The value of enabled was read
    // before the click, so this pass still draws the old state's colours.
    bool box = enabled;
    if (ImGui::Checkbox(ui_text("Enabled"), &box)) launcher_model_toggle_memcard(model, slot);

    char name[40];
    memcard_display_name(model->settings.memcard_path[slot], slot, name, sizeof name);
    const float name_y = origin.y + ImGui::GetFrameHeight() + px(10);
    ImGui::SetCursorPos(ImVec2(x1, name_y));
    ImGui::PushStyleColor(ImGuiCol_Text, col(enabled ? theme.accent : theme.text_dim));
    ImGui::TextUnformatted(name);
    ImGui::PopStyleColor();
    ImGui::SetCursorPos(ImVec2(x1, name_y + ImGui::GetTextLineHeight() + px(6)));
    ImGui::TextColored(col(theme.text_dim), "%d / 15", used);

    // Multiplying by the current alpha keeps any fade already in force. A disabled card's strip
    // and buttons are only drawn fainter; the buttons still take clicks.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (enabled ? 1.0f : 0.4f));
    ImGui::SetCursorPos(ImVec2(origin.x, origin.y + h + px(14)));
    const float gap = px(4);
    // Fifteen squares and fourteen gaps share the width, with the square capped at 18 scaled
    // units. With a gap of 4, a width of 296 gives (296 - 56) / 15 = 16.
    const float side = std::min((ImGui::GetContentRegionAvail().x - 14 * gap) / 15.0f, px(18));
    const ImVec2 strip = ImGui::GetCursorScreenPos();
    ImDrawList *list = ImGui::GetWindowDrawList();
    // Draw-list calls do not apply the style's alpha themselves, so it is read after the push and
    // passed with each colour.
    const float alpha = ImGui::GetStyle().Alpha;
    for (int i = 0; i < kCardBlocks; ++i) {
        const ImVec2 a(strip.x + float(i) * (side + gap), strip.y);
        const ImVec2 b(a.x + side, a.y + side);
        const bool on = (mask >> i) & 1u;
        list->AddRectFilled(a, b, imcol(on ? theme.accent : theme.control, alpha), px(3));
        list->AddRect(a, b, imcol(theme.border, alpha), px(3), 0, 1.0f);
    }
    // Drawing into the list does not move the layout cursor; this reserves the strip's area so
    // that the buttons land below it.
    ImGui::Dummy(ImVec2(15 * side + 14 * gap, side));

    float space = px(16);
    // When filling, the spacer takes the height left above a 32-unit button row, which pushes the
    // buttons towards the card's bottom edge.
    if (g_save_fill_h) space = std::max(ImGui::GetContentRegionAvail().y - px(32), px(16));
    ImGui::Dummy(ImVec2(0, space));
    const float item_gap = px(theme.pad_y);
    const ImVec2 button((ImGui::GetContentRegionAvail().x - item_gap) / 2.0f, px(32));
    if (ImGui::Button(ui_text("Browse"), button)) {
        // The callback holds copies of the model pointer and the slot, so it does not refer to
        // this call's locals. A null path leaves the card as it was.
        ui_pick_file(model, "Select memory card image", kCardPatterns,
                     "PS1 memory card (.mcd .mcr .mc)", [model, slot](const char *path) {
                         if (path) launcher_model_set_memcard_path(model, slot, path);
                     });
    }
    ImGui::SameLine(0, item_gap);
    if (ImGui::Button(ui_text("New"), button)) {
        ui_pick_save_file(model, "Create new memory card", kCardPatterns, "PS1 memory card (.mcd)",
                          [model, slot](const char *path) {
                              if (path) launcher_model_new_memcard(model, slot, path);
                          });
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}
