// The built-in file browser, for machines whose desktop dialog cannot run:
// one folder of the local file system listed with Dear ImGui, filtered by
// the request's patterns, confirmed as an open, a save (with a second press
// to overwrite) or a folder choice. Its state is the one global g_picker;
// the page router's modal draws it, or the setup wizard when the request
// came from there.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "launcher_model.h"
#include "launcher_theme.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace fs = std::filesystem;

BuiltinPickerState g_picker;

namespace {

// Bounded copy: longer texts are cut to the buffer.
void set_text(char *out, size_t size, const std::string &text) {
    snprintf(out, size, "%s", text.c_str());
}

// Every question to the file system uses the error-code forms: a failing
// question is a no and never stops the frame.
bool is_folder(const fs::path &p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool is_regular(const fs::path &p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

bool path_exists(const fs::path &p) {
    std::error_code ec;
    return !p.empty() && fs::exists(p, ec);
}

fs::path working_folder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? fs::path() : p;
}


// Confirmed: the popup (when there is one) goes first, then the answer.
void finish_with(const std::string &path, bool in_popup) {
    if (in_popup) ImGui::CloseCurrentPopup();
    builtin_picker_finish(path.c_str());
}

// The confirm button's press. True when the pick finished.
bool confirm(bool in_popup) {
    BuiltinPickerState &g = g_picker;
    if (g.mode == 2) {
        if (is_folder(g.folder)) {
            finish_with(g.folder, in_popup);
            return true;
        }
        set_text(g.message, sizeof g.message, "Open an existing folder first.");
        return false;
    }
    if (g.mode == 1) {
        fs::path p(g.file_name);
        if (p.empty() || !p.has_filename()) {
            set_text(g.message, sizeof g.message, "Type a file name to save as.");
            return false;
        }
        if (p.is_relative()) p = fs::path(g.folder) / p;
        fs::path d = p.parent_path();
        if (d.empty()) d = g.folder;
        if (!is_folder(d)) {
            set_text(g.message, sizeof g.message, "That folder does not exist.");
            return false;
        }
        if (path_exists(p) && !g.overwrite_armed) {
            g.overwrite_armed = true;
            set_text(g.message, sizeof g.message,
                     "That file already exists. Press Overwrite to replace it.");
            return false;
        }
        finish_with(p.string(), in_popup);
        return true;
    }
    // Open: the name is taken as typed, so a relative one is the working
    // folder's, not the listed folder's.
    const fs::path p(g.file_name);
    if (is_regular(p) && builtin_picker_matches(p)) {
        finish_with(p.string(), in_popup);
        return true;
    }
    if (g.filter_description.empty())
        set_text(g.message, sizeof g.message, "Select an existing file of the right type.");
    else
        snprintf(g.message, sizeof g.message, "Select an existing file matching: %s",
                 g.filter_description.c_str());
    return false;
}

const char *confirm_label() {
    if (g_picker.mode == 2) return "Use this folder";
    if (g_picker.mode == 1) return g_picker.overwrite_armed ? "Overwrite" : "Save here";
    return "Use selected file";
}

} // namespace

std::string lower_ascii(const std::string &text) {
    // ASCII only, as the C locale maps; other bytes (UTF-8 included) stay.
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool builtin_picker_matches(const fs::path &path) {
    if (g_picker.patterns.empty()) return true;
    const std::string name = lower_ascii(path.filename().string());
    for (const std::string &pattern : g_picker.patterns) {
        const std::string pat = lower_ascii(pattern);
        if (pat.empty() || pat == "*" || pat == "*.*") return true;
        // Only a leading star is a wildcard; anywhere else it is a letter.
        if (pat.size() > 1 && pat[0] == '*' && name.size() >= pat.size() - 1 &&
            name.compare(name.size() - (pat.size() - 1), pat.size() - 1, pat, 1) == 0)
            return true;
        if (name == pat) return true;
    }
    return false;
}

fs::path builtin_picker_initial_path(const LauncherModel *model, const std::string &start) {
    if (!start.empty() && (is_regular(start) || is_folder(start))) return start;
    if (model && model->rom_path[0] && is_regular(model->rom_path)) return model->rom_path;
    if (const char *appimage = getenv("RECOMP_APPIMAGE_PATH")) {
        const fs::path parent = fs::path(appimage).parent_path();
        if (path_exists(parent)) return parent;
    }
    if (const char *home = getenv("HOME")) return home;
    return working_folder();
}

void open_builtin_picker(LauncherModel *model, PickRequest request) {
    g_picker = BuiltinPickerState{};
    BuiltinPickerState &g = g_picker;
    g.open = true;
    g.mode = request.mode;
    g.inside_setup = request.inside_setup;
    g.patterns = std::move(request.patterns);
    g.filter_description = std::move(request.filter_description);
    g.completion = std::move(request.completion);
    if (!request.title.empty())
        set_text(g.title, sizeof g.title, request.title);
    else
        set_text(g.title, sizeof g.title,
                 g.mode == 2   ? "Select folder"
                 : g.mode == 1 ? "Save file"
                               : "Select file");

    fs::path p = builtin_picker_initial_path(model, request.start_path);
    if (is_regular(p)) {
        std::error_code ec;
        const fs::path full = fs::absolute(p, ec);
        if (!ec) p = full;
        if (g.mode != 2) set_text(g.file_name, sizeof g.file_name, p.string());
        p = p.parent_path();
    }
    if (p.empty() || !is_folder(p)) p = working_folder();
    set_text(g.folder, sizeof g.folder, p.string());
    g.focus_name_once = true;
}

bool builtin_picker_listing(const fs::path &folder, std::vector<PickerEntry> &out) {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code kind_ec;
        const bool folder_entry = it->is_directory(kind_ec);
        if (kind_ec) continue; // cannot tell what it is (a dangling link, say)
        if (folder_entry) {
            out.push_back({it->path(), true});
        } else if (g_picker.mode != 2 && builtin_picker_matches(it->path())) {
            out.push_back({it->path(), false});
        }
    }
    std::sort(out.begin(), out.end(), [](const PickerEntry &a, const PickerEntry &b) {
        if (a.is_folder != b.is_folder) return a.is_folder;
        return lower_ascii(a.path.filename().string()) < lower_ascii(b.path.filename().string());
    });
    return true;
}

void builtin_picker_finish(const char *path) {
    // The completion may open a new pick, so the state is reset first.
    PickCompletion completion = g_picker.completion;
    g_picker = BuiltinPickerState{};
    if (completion) completion(path);
}

void draw_builtin_rom_picker_contents(LauncherModel *model, const LauncherTheme &theme,
                                      bool in_popup) {
    (void)model;
    BuiltinPickerState &g = g_picker;

    text_coloured(theme.accent, g.title);
    text_coloured(theme.text_dim, "Built-in browser (no desktop file-picker service required)");
    if (!g.filter_description.empty()) {
        char showing[320];
        snprintf(showing, sizeof showing, "Showing: %s", g.filter_description.c_str());
        text_coloured(theme.text_dim, showing);
    }
    ImGui::Dummy(ImVec2(0, px(6)));

    ImGui::TextUnformatted(ui_text("Folder"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(px(500));
    if (ImGui::InputText("##builtin_picker_directory", g.folder, sizeof g.folder,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (is_folder(g.folder))
            g.message[0] = '\0';
        else
            set_text(g.message, sizeof g.message,
                     "That folder does not exist or cannot be opened.");
    }

    if (ImGui::Button("Up", ImVec2(px(82), px(30)))) {
        const fs::path parent = fs::path(g.folder).parent_path();
        if (!parent.empty()) {
            set_text(g.folder, sizeof g.folder, parent.string());
            g.file_name[0] = '\0';
            g.message[0] = '\0';
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Home", ImVec2(px(82), px(30)))) {
        if (const char *home = getenv("HOME")) {
            set_text(g.folder, sizeof g.folder, home);
            g.file_name[0] = '\0';
            g.message[0] = '\0';
        }
    }

    // Listed anew every frame: a change on disk shows at once.
    std::vector<PickerEntry> entries;
    if (!builtin_picker_listing(g.folder, entries) && !g.message[0])
        set_text(g.message, sizeof g.message, "Unable to open this folder.");

    ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, px(300)), true);
    for (const PickerEntry &entry : entries) {
        const std::string full = entry.path.string();
        std::string label = entry.is_folder ? "[Folder] " : "";
        label += entry.path.filename().string();
        const bool selected = !entry.is_folder && full == g.file_name;
        // The row's id comes from the full path, and the name is drawn as it
        // is: a file called "a##b" must not show as "a", as it would if the
        // name went through Dear ImGui's label parsing.
        ImGui::PushID(full.c_str());
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const bool clicked = ImGui::Selectable("##entry", selected);
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
        ImGui::PopID();
        if (clicked) {
            if (entry.is_folder) {
                set_text(g.folder, sizeof g.folder, full);
                g.file_name[0] = '\0';
            } else {
                set_text(g.file_name, sizeof g.file_name, full);
            }
            g.message[0] = '\0';
        }
    }
    ImGui::EndChild();

    if (g.mode == 0 || g.mode == 1) {
        ImGui::TextUnformatted(g.mode == 1 ? "Save as" : "File");
        ImGui::SameLine();
        if (g.focus_name_once) {
            ImGui::SetKeyboardFocusHere();
            g.focus_name_once = false;
        }
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::InputText("##builtin_picker_selected", g.file_name, sizeof g.file_name))
            g.overwrite_armed = false;
    }

    if (g.message[0]) text_coloured(theme.warn, g.message);
    ImGui::Dummy(ImVec2(0, px(6)));

    if (ImGui::Button(confirm_label(), ImVec2(px(180), px(34))) && confirm(in_popup))
        return; // finished: g_picker is closed, the Cancel button waits for no one
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Cancel"), ImVec2(px(110), px(34)))) {
        if (in_popup) ImGui::CloseCurrentPopup();
        builtin_picker_finish(nullptr);
    }
}

void draw_standalone_builtin_rom_picker(LauncherModel *model, const LauncherTheme &theme) {
    // Inside setup the wizard draws the browser in its own window.
    if (!g_picker.open || g_picker.inside_setup) return;
    ImGui::OpenPopup("##builtin_picker_modal");
    const ImGuiViewport *vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(px(720), 0), ImGuiCond_Always);
    if (ImGui::BeginPopupModal("##builtin_picker_modal", nullptr,
                               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) {
        draw_builtin_rom_picker_contents(model, theme, true);
        ImGui::EndPopup();
    }
}
