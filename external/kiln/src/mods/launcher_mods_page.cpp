// The mods page (view 4): the ROM PATCH section when the host offers ROM
// patches, the package files the provider could not load, and one of the
// provider's two views, Features or Installed packages. The router offers
// the page only while the model holds a mod provider; a failed mod commit
// also opens it, with its error in the mods message.
#include <cstdio>
#include <cstring>
#include <string>

#include <imgui.h>

#include "launcher_model.h"
#include "launcher_mods_ui.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace launcher_mods_detail {
// Both are declared here rather than through an included header, so these lines must keep matching
// the definitions elsewhere; launcher_mods_reset at the end is what calls them.
void reset_listing();
void reset_packages();
} // namespace launcher_mods_detail

namespace {


// A translated sentence with its count put in at "%d" by hand: a
// translation is never used as a format string.
std::string with_count(const char *translated, int n) {
    // A null translation becomes an empty string, because building a std::string from a null
    // pointer is undefined.
    std::string text = translated ? translated : "";
    // Only the first "%d" is replaced, and a translation without one comes back unchanged. With n
    // = 3, "%d mod packages could not be loaded" becomes "3 mod packages could not be loaded".
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

} // namespace

bool mod_has_features_surface(const RecompLauncherCModProvider *p) {
    return p && p->feature_count && p->get_feature && p->get_feature_option &&
           p->set_feature_enabled && p->set_feature_option;
}

void draw_rom_patch(LauncherModel *model, const LauncherTheme &theme) {
    if (!model || !model->host.offers_rom_patch) return;
    if (ImGui::BeginChild("##rom_patch", ImVec2(0, px(170)), true, 0)) {
        eyebrow("ROM PATCH");
        // The checkbox flips this local copy; the setting itself is changed through the model
        // call, and the next frame reads it afresh.
        bool on = model->settings.rom_patch_enabled != 0;
        if (ImGui::Checkbox(ui_text("Enable ROM patch"), &on))
            launcher_model_toggle_rom_patch(model);
        // The width is measured before SameLine, while the cursor still has a whole row. If px
        // left sizes unscaled and w were 400, Browse would start at 400 - 95 - 70 - 8 = 227 and
        // end at 322, and Clear would run from 330 to 400.
        const float clear_w = px(70), browse_w = px(95);
        const float w = ImGui::GetContentRegionAvail().x;
        ImGui::SameLine(w - browse_w - clear_w - px(8));
        if (ImGui::Button(ui_text("Browse..."), ImVec2(browse_w, px(28)))) {
            // The callback keeps the bare model pointer, so the model must outlive it. A null path
            // leaves the current patch alone.
            ui_pick_file(model, "Select ROM patch", {"*.ips", "*.ips32", "*.bps"}, "ROM patches",
                         [model](const char *path) {
                             if (path) launcher_model_set_rom_patch(model, path);
                         });
        }
        ImGui::SameLine(0, px(8));
        const bool empty = model->settings.rom_patch_path[0] == '\0';
        ImGui::BeginDisabled(empty);
        if (ImGui::Button(ui_text("Clear"), ImVec2(clear_w, px(28))))
            launcher_model_clear_rom_patch(model);
        ImGui::EndDisabled();
        char shown[384];
        elide_left(empty ? ui_text("No patch selected") : model->settings.rom_patch_path,
                   ImGui::GetContentRegionAvail().x, shown, sizeof shown);
        text_coloured(theme.text_dim, shown);
        // IsItemHovered asks about the item drawn last, so this test has to stay right behind the
        // path text. The tooltip gives the whole path where the row may show a shortened one.
        if (!empty && ImGui::IsItemHovered()) compat_tooltip(model->settings.rom_patch_path);
        if (has_text(model->host.rom_patch_note)) text_wrapped_at_edge(model->host.rom_patch_note);
        if (model->patch_message[0]) text_coloured(theme.accent, model->patch_message);
    }
    // ImGui wants EndChild for every BeginChild, even one that returned false, hence its place
    // outside the if.
    ImGui::EndChild();
}

void draw_mod_catalog_diagnostics(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    if (!p || !p->catalog_diagnostic_count || !p->get_catalog_diagnostic) return;
    const int n = p->catalog_diagnostic_count(p->context);
    if (n < 1) return;
    // The cut to 127 bytes comes before "###mod_catalog" is appended, so the ID is never cut.
    // ImGui hashes only from "###" on, so the header stays open or closed when the count changes.
    const std::string header = with_count(ui_text(n == 1 ? "%d mod package could not be loaded"
                                                         : "%d mod packages could not be loaded"),
                                          n)
                                   .substr(0, 127);
    // The header's caption is drawn as given, under a fixed ID.
    const bool open = ImGui::CollapsingHeader((header + "###mod_catalog").c_str(),
                                              ImGuiTreeNodeFlags_DefaultOpen);
    if (open) {
        text_coloured(theme.text_dim, ui_text("These are not installed. Fix the manifest and restart, or "
                                        "run: quipkg validate <path>"));
        for (int i = 0; i < n; ++i) {
            // Cleared for each entry, so a field the provider leaves unset reads as empty instead
            // of showing the previous entry's text.
            RecompLauncherCModDiagnostic d{};
            // A refused entry is skipped before PushID, which keeps push and pop paired; the
            // header's count still includes it.
            if (!p->get_catalog_diagnostic(p->context, i, &d)) continue;
            ImGui::PushID(i);
            text_coloured(theme.warn, d.message);
            if (d.resource[0]) text_wrapped_at_edge(d.resource);
            ImGui::PopID();
        }
        ImGui::Spacing();
    }
    ImGui::Separator();
    ImGui::Spacing();
}

void draw_mods(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    if (!model || (!p && !model->host.offers_rom_patch)) return;
    if (model->host.offers_rom_patch) {
        draw_rom_patch(model, theme);
        // Everything below needs a provider; without one the page ends after the ROM patch
        // section.
        if (!p) return;
        ImGui::Dummy(ImVec2(0, px(8)));
    }
    draw_mod_catalog_diagnostics(model, theme);
    if (mod_has_features_surface(p)) {
        // The choice is stored in the model at once, so the view drawn at the end of this function
        // already follows the click.
        if (ImGui::RadioButton(ui_text("Features"), !model->mods_packages_tab))
            model->mods_packages_tab = false;
        ImGui::SameLine();
        if (ImGui::RadioButton(ui_text("Installed packages"), model->mods_packages_tab))
            model->mods_packages_tab = true;
        ImGui::Spacing();
    } else {
        // Without the features surface the flag is forced, since a false left from earlier would
        // lead to draw_mod_features, which relies on those provider members.
        model->mods_packages_tab = true;
    }
    if (model->mods_packages_tab)
        draw_mod_packages(model, theme);
    else
        draw_mod_features(model, theme);
}

void launcher_mods_reset() {
    launcher_mods_detail::reset_listing();
    launcher_mods_detail::reset_packages();
}
