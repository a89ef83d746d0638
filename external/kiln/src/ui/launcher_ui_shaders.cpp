// The shader row of the video card: GLSL presets found under the
// executable's "assets/shaders" folder, offered by a readable label, plus
// Browse for any shader file, Folder to open the presets folder in the
// desktop's file manager, and Clear. The folder is scanned again every
// frame the row is drawn, so presets dropped in appear without a restart.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "launcher_model.h"
#include "launcher_ui.h"
#include "launcher_ui_pages.h"

namespace fs = std::filesystem;

std::vector<ShaderPresetEntry> g_shader_presets;

namespace {

constexpr const char kShaderFolder[] = "assets/shaders";
// See the video card: the "normal" delay of later Dear ImGui releases.
constexpr float kTooltipDelay = 0.40f;

std::string s_root_override;
int (*s_opener)(const char *url) = nullptr;

// The folder the presets come from.
fs::path shader_root() {
    if (!s_root_override.empty()) return fs::path(s_root_override);
    static const fs::path root = fs::path(asset(kShaderFolder));
    return root;
}

bool stored_path_set(const LauncherModel *m) {
    return m->settings.shader_path[0] != '\0';
}

// The Super Nintendo host reads its shader paths relative to its own
// "assets/shaders" folder; the others take them relative to the current
// folder. A path that cannot be made relative is stored whole.
std::string stored_form(const LauncherModel *m, const std::string &preset) {
    const bool snes =
        m->host.console_name && std::strcmp(m->host.console_name, "SUPER NINTENDO") == 0;
    std::error_code ec;
    const fs::path base = snes ? shader_root() : fs::current_path(ec);
    if (ec) return preset;
    fs::path relative = fs::relative(fs::path(preset), base, ec);
    if (ec || relative.empty()) return preset;
    if (snes) relative = fs::path(kShaderFolder) / relative;
    return relative.generic_string();
}

// The desktop's file manager shows the folder; it is made first, so that a
// fresh install has somewhere to put presets. A failure to make it is
// left to the file manager to report.
void open_shader_folder() {
    const fs::path folder = shader_root();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string url = "file://" + folder.generic_string();
    if (s_opener)
        s_opener(url.c_str());
    else
        SDL_OpenURL(url.c_str());
}

void tooltip_after_delay(const char *text) {
    if (compat_item_hovered_delayed(kTooltipDelay, false)) compat_tooltip(text);
}

} // namespace

// ---- Listing rules -------------------------------------------------------------

bool shader_path_has_supported_ext(const fs::path &path) {
    std::string ext = path.extension().string();
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    std::transform(ext.begin(), ext.end(), ext.begin(), lower);
    return ext == ".glsl" || ext == ".glslp";
}

bool shader_relative_path_is_private(const fs::path &relative) {
    for (const fs::path &part : relative) {
        const std::string name = part.string();
        if (!name.empty() && (name[0] == '_' || name[0] == '.')) return true;
    }
    return false;
}

std::string shader_label_from_relative_path(fs::path relative) {
    relative.replace_extension();
    std::string label = relative.generic_string();
    for (char &c : label)
        if (c == '/' || c == '_' || c == '-') c = ' ';
    bool word_start = true;
    for (char &c : label) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u)) {
            word_start = true;
            continue;
        }
        if (word_start && u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
        word_start = false;
    }
    return label;
}

bool shader_path_matches(const std::string &preset_path, const char *stored_path) {
    if (!stored_path || !stored_path[0]) return false;
    std::error_code ec;
    if (fs::equivalent(fs::path(preset_path), fs::path(stored_path), ec) && !ec) return true;
    ec.clear();
    return fs::equivalent(fs::path(preset_path), fs::path(asset(stored_path)), ec) && !ec;
}

void refresh_shader_presets() {
    g_shader_presets.clear();
    const fs::path root = shader_root();
    std::error_code ec;
    if (!fs::exists(root, ec) || ec) return;
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec) || entry_ec) continue;
        if (!shader_path_has_supported_ext(it->path())) continue;
        const fs::path relative = fs::relative(it->path(), root, entry_ec);
        if (entry_ec || relative.empty()) continue;
        if (shader_relative_path_is_private(relative)) continue;
        g_shader_presets.push_back(
            {shader_label_from_relative_path(relative), it->path().generic_string()});
    }
    std::sort(
        g_shader_presets.begin(), g_shader_presets.end(),
        [](const ShaderPresetEntry &a, const ShaderPresetEntry &b) { return a.label < b.label; });
}

void shader_presets_set_root_override(const char *folder) {
    s_root_override = folder ? folder : "";
}

void shader_folder_set_opener(int (*opener)(const char *url)) {
    s_opener = opener;
}

// ---- The row -------------------------------------------------------------------

void draw_shader_row(LauncherModel *m, const LauncherTheme &th, float label_width) {
    if (!m || !m->host.offers_shader) return;
    row_label("Shader", th, label_width);
    const float browse_w = px(78), folder_w = px(72), clear_w = px(64), gap = th.pad_y;
    const float combo_w = std::max(px(120), ImGui::GetContentRegionAvail().x - browse_w - folder_w -
                                                clear_w - 3 * gap);

    refresh_shader_presets();
    const char *stored = m->settings.shader_path;
    const char *custom = stored_path_set(m) ? ui_text("Custom") : nullptr;
    const char *preview = custom ? custom : ui_text("None");
    for (const ShaderPresetEntry &p : g_shader_presets)
        if (shader_path_matches(p.path, stored)) {
            preview = p.label.c_str();
            break;
        }
    // The preview may point into the list, which the open combo rescans.
    const std::string preview_text = preview;

    ImGui::SetNextItemWidth(combo_w);
    if (ui_begin_combo("##shader_preset", preview_text.c_str())) {
        refresh_shader_presets();
        if (caption_selectable("##none", ui_text("None"), !stored_path_set(m)))
            launcher_model_clear_shader_path(m);
        for (size_t i = 0; i < g_shader_presets.size(); ++i) {
            const ShaderPresetEntry &p = g_shader_presets[i];
            ImGui::PushID(static_cast<int>(i));
            const bool chosen = caption_selectable("##preset", p.label.c_str(),
                                                   shader_path_matches(p.path, stored));
            tooltip_after_delay(p.path.c_str());
            ImGui::PopID();
            if (chosen) {
                const std::string path = stored_form(m, p.path);
                launcher_model_set_shader_path(m, path.c_str());
                break; // the stored path changed: the rest is drawn next frame
            }
        }
        if (custom && stored_path_set(m) && preview_text == custom) {
            ImGui::BeginDisabled();
            caption_selectable("##custom", custom, true);
            ImGui::EndDisabled();
        }
        ImGui::EndCombo();
    }
    if (stored_path_set(m)) tooltip_after_delay(m->settings.shader_path);

    ImGui::SameLine(0.0f, gap);
    if (caption_button("shader_browse", ui_text("Browse"), ImVec2(browse_w, px(30))))
        ui_pick_file(m, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)",
                     [m](const char *path) {
                         // Stored as picked; a cancel keeps the old path.
                         if (path) launcher_model_set_shader_path(m, path);
                     });
    ImGui::SameLine(0.0f, gap);
    if (caption_button("shader_folder", ui_text("Folder"), ImVec2(folder_w, px(30))))
        open_shader_folder();
    tooltip_after_delay("Open assets/shaders to add presets.");
    ImGui::SameLine(0.0f, gap);
    ImGui::BeginDisabled(!stored_path_set(m));
    if (caption_button("shader_clear", ui_text("Clear"), ImVec2(clear_w, px(30))))
        launcher_model_clear_shader_path(m);
    ImGui::EndDisabled();
}
