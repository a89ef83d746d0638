// The manual and credits pages. The manual is the host's, one section at a
// time, written in a tiny line markup: "## " heading, "- " list item, a
// blank line between paragraphs, any other line joined to the paragraph it
// belongs to. A host without a manual gets the credits page in its place.
#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_i18n.h"
#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

// Reads the body line by line and returns its blocks in order. "## Keys", "- A jumps", "Hold B",
// "to run" become the heading "Keys", the bullet "A jumps" and the paragraph "Hold B to run". A
// plain line after a bullet therefore starts a paragraph and does not continue the item.
std::vector<ManualBlock> manual_blocks(const char *body) {
    std::vector<ManualBlock> out;
    std::string paragraph;
    auto flush = [&] {
        // Several blank lines in a row, or a heading straight after one, would otherwise add empty
        // paragraphs.
        if (paragraph.empty()) return;
        out.push_back({ManualBlock::Paragraph, paragraph});
        paragraph.clear();
    };
    const char *p = body ? body : "";
    while (*p) {
        const char *end = p;
        while (*end && *end != '\n') ++end;
        const std::string line(p, end);
        // Steps over the newline, but stays on the terminator so that the loop ends there.
        p = *end ? end + 1 : end;
        if (line.empty()) {
            flush();
        } else if (line.compare(0, 3, "## ") == 0) {
            flush();
            out.push_back({ManualBlock::Heading, line.substr(3)});
        } else if (line.compare(0, 2, "- ") == 0) {
            flush();
            out.push_back({ManualBlock::Bullet, line.substr(2)});
        } else {
            if (!paragraph.empty()) paragraph += ' ';
            paragraph += line;
        }
    }
    // A body need not end in a blank line, so the last paragraph is still waiting here.
    flush();
    return out;
}

void draw_credits(LauncherModel *model, const LauncherTheme &theme) {
    if (begin_panel("credits_page", 0, false, false)) {
        eyebrow("CREDITS");
        const char *about = model ? model->host.about_text : nullptr;
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text));
        // The host's about text is translated like every English text; the
        // stand-in sentence is the launcher's own and stays as written.
        text_wrapped_at_edge(about && about[0] ? ui_text(about)
                                               : "Credits have not been supplied for this title.");
        ImGui::PopStyleColor();
    }
    // Stands outside the test because the panel has to be closed whether or not begin_panel
    // returned true.
    end_panel();
}

void draw_manual(LauncherModel *model, const LauncherTheme &theme) {
    if (!model) return;
    const ManualSection *sections = nullptr;
    int n = 0;
    // The host returns the count and sets the pointer. Both are checked below, and if either is
    // missing the credits are shown.
    if (model->host.manual) n = model->host.manual(launcher_i18n_language(), &sections);
    if (!sections || n < 1) {
        draw_credits(model, theme);
        return;
    }
    // The choice is kept in the model between frames while the host is asked again on each one. A
    // stored 5 with three sections now on offer goes back to 0.
    if (model->manual_section < 0 || model->manual_section >= n) model->manual_section = 0;

    const float gap = px(theme.pad_x);
    const float height = ImGui::GetContentRegionAvail().y;

    begin_container("man_l", ImVec2(px(250), height), 0, 0);
    begin_panel("manual_toc", 0, true, false);
    eyebrow("MANUAL");
    for (int i = 0; i < n; ++i) {
        // Sections may share a title or have none, so the index keeps their entries apart.
        ImGui::PushID(i);
        const char *title = sections[i].title ? sections[i].title : "";
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::Selectable(title, i == model->manual_section, 0, ImVec2(0, px(26))))
            model->manual_section = i;
        // The end is found by ImGui's own rule, so the noted title stops at "##" just as the drawn
        // one does.
        ui_label_note(title, ImGui::FindRenderedTextEnd(title), at, at,
                      ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y));
        ImGui::PopID();
    }
    end_panel();
    end_container();

    ImGui::SameLine(0, gap);
    begin_container("man_r", ImVec2(0, height), 0, 0);
    begin_panel("manual_text", 0, true, false);
    // The index was brought into range above, and a click in the list can only set another valid
    // one.
    const ManualSection &section = sections[model->manual_section];
    ImGui::PushStyleColor(ImGuiCol_Text, col(theme.accent_alt));
    ImGui::TextUnformatted(section.title ? section.title : "");
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, px(6)));
    // 0 wraps at the right edge of the panel's content, so the text follows the window's width.
    ImGui::PushTextWrapPos(0.0f);
    for (const ManualBlock &block : manual_blocks(section.body)) {
        switch (block.kind) {
        case ManualBlock::Heading:
            ImGui::Dummy(ImVec2(0, px(4)));
            ImGui::PushStyleColor(ImGuiCol_Text, col(theme.accent_alt));
            ImGui::TextUnformatted(block.text.c_str());
            ImGui::PopStyleColor();
            break;
        case ManualBlock::Bullet:
            ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text));
            ImGui::Bullet();
            ImGui::SameLine();
            ImGui::TextUnformatted(block.text.c_str());
            ImGui::PopStyleColor();
            break;
        case ManualBlock::Paragraph:
            ImGui::PushStyleColor(ImGuiCol_Text, col(theme.text));
            ImGui::TextUnformatted(block.text.c_str());
            ImGui::PopStyleColor();
            ImGui::Dummy(ImVec2(0, px(6)));
            break;
        }
    }
    ImGui::PopTextWrapPos();
    end_panel();
    end_container();
}
