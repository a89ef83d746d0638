// The Features view of the mods page: install a package (or enable all),
// disable all, search; the provider's features grouped and sorted on the
// left with their enable boxes; the selected one's details on the right:
// channel, origin, links, camera note, the files and folders it needs, its
// validation entries and its options. Enabling a feature asks in turn for
// each required file that is still missing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_mods_ui.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace {

// A host identifier as an ID level. Its bytes are hashed as they are:
// Dear ImGui's string IDs treat "###" as a reset, which could give two
// identifiers one ID.
void push_text_id(const char *text) {
    ImGui::PushID(int(ImHashData(text, std::strlen(text), 0)));
}

const char *kFailedOpener = "The system folder opener failed.";

// The three functions are used together, so a provider that lacks one of them is treated as having
// no resources at all.
bool has_resource_surface(const RecompLauncherCModProvider *p) {
    return p && p->resource_count && p->get_resource && p->set_resource;
}

// The format must hold exactly one %s, which receives text. Host strings belong in text, where
// percent signs in them do no harm.
void message(LauncherModel *model, const char *format, const char *text) {
    std::snprintf(model->mods_message, sizeof model->mods_message, format, text);
}

// A collapsing heading whose caption (a host's group) is drawn as given.
bool caption_heading(const char *caption, bool force_open) {
    // Set anew in each frame while a search is active, so a collapsed group cannot hide its
    // matches.
    if (force_open) ImGui::SetNextItemOpen(true);
    // The visible label is empty because Dear ImGui would cut a host's caption at "##". The same
    // ID in several headings is no clash, since the caller pushes the group as an ID level first.
    const bool open = ImGui::CollapsingHeader("##heading", ImGuiTreeNodeFlags_DefaultOpen);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImGuiStyle &style = ImGui::GetStyle();
    // Starts to the right of the arrow, which takes about one font size. With a font size of 16
    // and a horizontal padding of 4, the text begins 16 + 4 * 3 = 28 pixels from the left edge.
    // Passing the end pointer draws the caption in full, "##" included.
    ImGui::GetWindowDrawList()->AddText(
        ImVec2(min.x + ImGui::GetFontSize() + style.FramePadding.x * 3,
               min.y + style.FramePadding.y),
        ImGui::GetColorU32(ImGuiCol_Text), caption, caption + std::strlen(caption));
    return open;
}

void draw_feature_row(LauncherModel *model, const LauncherTheme &theme,
                      const RecompLauncherCModProvider *p, const ModFeatureListItem &item) {
    const RecompLauncherCModFeature &f = item.feature;
    const bool on = f.enabled != 0;
    bool value = on;
    // The box edits a local copy. If the provider refuses, nothing has to be undone here: the list
    // is read from the provider again in the next frame and the box shows its state.
    if (ImGui::Checkbox("##enabled", &value)) {
        if (!p->set_feature_enabled(p->context, f.package_id, f.id, value ? 1 : 0))
            mod_note_error(model);
        else if (value)
            prompt_missing_mod_resources(model, f.package_id, f.id, 0);
    }
    if (ImGui::IsItemHovered()) {
        char tip[192];
        std::snprintf(tip, sizeof tip, "%s %s", on ? ui_text("Disable") : ui_text("Enable"),
                      f.name);
        compat_tooltip(tip);
    }
    ImGui::SameLine();
    if (f.warning) {
        text_coloured(theme.warn, "!");
        if (ImGui::IsItemHovered() && has_text(f.status)) compat_tooltip(f.status);
        ImGui::SameLine();
    }
    if (const char *tag = mod_channel_tag_short(f.channel)) {
        text_coloured(mod_channel_color(f.channel, theme), tag);
        if (ImGui::IsItemHovered()) {
            char tip[320];
            std::snprintf(tip, sizeof tip, "%s\n%s", mod_channel_tag(f.channel),
                          mod_channel_blurb(f.channel));
            compat_tooltip(tip);
        }
        ImGui::SameLine();
    }
    // Two lines: the feature's name, then its package with the id standing in for a missing name.
    // The two spaces appear just when a version follows, as in "Core Pack  1.2".
    char label[320];
    std::snprintf(label, sizeof label, "%s\n%s%s%s", f.name,
                  has_text(f.package_name) ? f.package_name : f.package_id,
                  has_text(f.package_version) ? "  " : "", f.package_version);
    // The selection is the provider's index and not the row's position, so sorting and searching
    // do not move it to another feature.
    if (mod_caption_row(label, item.index == model->mod_feature_index, px(44)))
        model->mod_feature_index = item.index;
}

void draw_resource(LauncherModel *model, const LauncherTheme &theme,
                   const RecompLauncherCModProvider *p, const RecompLauncherCModFeature &f,
                   const RecompLauncherCModResource &r) {
    // The buttons below carry the same captions for each resource, so the resource's id is needed
    // to keep their ImGui IDs apart.
    push_text_id(r.id);
    const bool folder = mod_resource_is_directory(r);
    const bool with_path = has_text(r.path);
    if (r.required) {
        ImGui::TextUnformatted(r.label);
    } else {
        char line[192];
        std::snprintf(line, sizeof line, "%s %s", r.label, ui_text("(optional)"));
        ImGui::TextUnformatted(line);
    }
    if (has_text(r.description)) text_wrapped_at_edge(r.description);
    // A valid resource gets the accent colour. One that is not valid warns when it is required or
    // when a path was chosen for it; an optional one without a path stays dim, because nothing is
    // wrong with it.
    const RurColor &status = r.valid                     ? theme.accent_alt
                             : (r.required || with_path) ? theme.warn
                                                         : theme.text_dim;
    text_coloured(status, has_text(r.status) ? r.status : ui_text("Not selected"));
    if (with_path) {
        // Shows the part after the last separator of either kind, so both "/data/a.bin" and
        // "C:\data\a.bin" give "a.bin". The full path is in the tooltip.
        const char *name = r.path;
        for (const char *c = r.path; *c; ++c)
            if (*c == '/' || *c == '\\') name = c + 1;
        text_coloured(theme.text_dim, name);
        if (ImGui::IsItemHovered()) compat_tooltip(r.path);
    }
    const char *pick = with_path ? (folder ? "Change folder" : "Change file")
                                 : (folder ? "Select folder" : "Select file");
    // No callback is passed: a pick made here settles this one resource and does not go on to the
    // next missing one.
    if (ImGui::Button(ui_text(pick)))
        pick_mod_feature_resource(model, f.package_id, f.id, r, nullptr);
    // A required resource can be changed but not cleared. Setting an empty path is the way to
    // clear an optional one.
    if (!r.required && with_path) {
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Clear selection"))) {
            if (p->set_resource(p->context, f.package_id, f.id, r.id, ""))
                message(model, "%s selection cleared. Changes apply on PLAY.", r.label);
            else
                mod_note_error(model);
        }
    }
    if (folder && with_path) {
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Open folder"))) {
            // error stays empty on success, and the check after the block relies on that to leave
            // the "opened" message alone. A path that cannot be turned into a URL and an opener
            // that fails both end in the same report.
            std::string url, error;
            if (launcher_directory_url(r.path, url, error)) {
                if (mod_open_url(url.c_str()) == 0) {
                    message(model, "%s opened.", r.label);
                } else {
                    // Read directly after the failed call, before another SDL call can replace the
                    // text. SDL may have none, hence the fallback.
                    const char *sdl = SDL_GetError();
                    error = has_text(sdl) ? sdl : kFailedOpener;
                }
            }
            if (!error.empty()) message(model, "Could not open folder: %s", error.c_str());
        }
    }
    ImGui::PopID();
    ImGui::Spacing();
}

void draw_feature_details(LauncherModel *model, const LauncherTheme &theme,
                          const RecompLauncherCModProvider *p, const RecompLauncherCModFeature &f) {
    const char *tag = mod_channel_tag(f.channel);
    const RurColor channel = mod_channel_color(f.channel, theme);
    text_coloured(theme.accent_alt, f.name);
    if (tag) {
        ImGui::SameLine();
        text_coloured(channel, tag);
    }
    if (has_text(f.group)) {
        ImGui::SameLine();
        text_coloured(theme.text_dim, f.group);
    }
    char from[320];
    std::snprintf(from, sizeof from, "%s %s%s%s", ui_text("From"),
                  has_text(f.package_name) ? f.package_name : f.package_id,
                  has_text(f.package_version) ? " " : "", f.package_version);
    text_coloured(theme.text_dim, from);
    if (has_text(f.author)) draw_linkified_mod_author(f.author, f.links, f.link_count, theme);
    if (has_text(f.source_url)) {
        text_coloured(theme.text_dim, ui_text("Source: "));
        ImGui::SameLine(0, 0);
        draw_mod_link(100, has_text(f.source_label) ? f.source_label : ui_text("Project page"),
                      f.source_url, theme);
    }
    if (const char *blurb = mod_channel_blurb(f.channel)) {
        text_coloured_wrapped(channel, blurb);
        ImGui::Spacing();
    }
    if (has_text(f.description)) text_wrapped_at_edge(f.description);
    ImGui::Spacing();
    if (f.camera_controls) {
        ImGui::Separator();
        ImGui::Spacing();
        text_coloured(theme.accent, ui_text("3D camera controls"));
        // The button to the bindings is offered just for an enabled feature; otherwise the text
        // explains that enabling it comes first.
        if (f.enabled) {
            text_wrapped_at_edge(
                ui_text("This mod adds live camera input. Review the current right-stick and "
                        "keyboard bindings before playing."));
            if (ImGui::Button(ui_text("Review Camera Bindings")))
                launcher_model_open_config(model, 0);
        } else {
            text_wrapped_at_edge(
                ui_text("Enable this feature to expose its camera bindings on the Controller "
                        "page."));
        }
        ImGui::Spacing();
    }
    if (has_resource_surface(p)) {
        const int r = p->resource_count(p->context, f.package_id, f.id);
        if (r > 0) {
            ImGui::Spacing();
            ImGui::Separator();
            ImGui::Spacing();
            text_coloured(theme.accent, ui_text("Files"));
            for (int k = 0; k < r; ++k) {
                // A fresh zeroed record for each index, so nothing from the previous resource
                // shows through. An index the provider cannot deliver is skipped and the rest are
                // still drawn.
                RecompLauncherCModResource resource{};
                if (p->get_resource(p->context, f.package_id, f.id, k, &resource))
                    draw_resource(model, theme, p, f, resource);
            }
        }
    }
    draw_mod_feature_diagnostics(model, theme, f);
    if (f.option_count > 0) {
        ImGui::Spacing();
        ImGui::Separator();
    }
    // Holds the group of the last heading drawn. It starts empty, so leading options without a
    // group get no heading. For the groups "", "Video", "Video", "" the result is no heading,
    // "Video", nothing new, then "Configuration".
    char group[96] = "";
    for (int k = 0; k < f.option_count; ++k) {
        RecompLauncherCModOption option{};
        if (!p->get_feature_option(p->context, f.package_id, f.id, k, &option)) continue;
        if (std::strcmp(option.group, group) != 0) {
            std::snprintf(group, sizeof group, "%s", option.group);
            ImGui::Spacing();
            text_coloured(theme.accent, group[0] ? group : ui_text("Configuration"));
            ImGui::Separator();
        }
        draw_mod_feature_option(model, f, option);
    }
}

} // namespace

// Null for a channel other than 1 and 2, which callers use as the test for drawing a tag at all.
const char *mod_channel_tag_short(int channel) {
    return channel == 1 ? ui_text("EXP") : channel == 2 ? ui_text("DEV") : nullptr;
}

const char *mod_channel_tag(int channel) {
    return channel == 1 ? ui_text("EXPERIMENTAL") : channel == 2 ? ui_text("DEVELOPER") : nullptr;
}

// Must cover the same channels as the two tag functions: the feature row prints tag and blurb
// through %s once the short tag is non-null, and a null there would be undefined behaviour.
const char *mod_channel_blurb(int channel) {
    if (channel == 1)
        return ui_text("Works, but has not been validated on this game. Expect rough edges, and "
                       "turn it off if something looks wrong.");
    if (channel == 2)
        return ui_text("A work-in-progress instrument rather than a player feature. Released "
                       "builds do not include it -- you are seeing it because this is a local "
                       "build.");
    return nullptr;
}

RurColor mod_channel_color(int channel, const LauncherTheme &theme) {
    if (channel == 1) return theme.warn;
    if (channel == 2) return theme.accent_alt;
    return theme.text;
}

// The comparison is case-sensitive, and a kind other than these two counts as a file. The answer
// decides which picker opens and whether "Open folder" is offered.
bool mod_resource_is_directory(const RecompLauncherCModResource &resource) {
    return std::strcmp(resource.kind, "directory") == 0 ||
           std::strcmp(resource.kind, "folder") == 0;
}

bool mod_feature_text_matches(const char *search, const RecompLauncherCModFeature &f) {
    // The spaces keep the end of one field and the start of the next from running together into a
    // false match. The channel tag is added in its displayed form, so the word the player sees can
    // be searched for.
    std::string text = std::string(f.name) + " " + f.id + " " + f.group + " " + f.author + " " +
                       f.description + " " + f.package_name + " " + f.package_id + " " + f.status;
    if (const char *tag = mod_channel_tag(f.channel)) text += std::string(" ") + tag;
    return mod_search_finds(search, text);
}

// Group comes first because draw_mod_features builds its headings from neighbouring rows with
// equal groups. Package and feature id break ties between equal names. strcmp orders by bytes, so
// "Zoom" sorts before "audio" and an empty group before the named ones.
bool mod_feature_less(const ModFeatureListItem &a, const ModFeatureListItem &b) {
    const RecompLauncherCModFeature &x = a.feature, &y = b.feature;
    if (int c = std::strcmp(x.group, y.group)) return c < 0;
    if (int c = std::strcmp(x.name, y.name)) return c < 0;
    if (int c = std::strcmp(x.package_id, y.package_id)) return c < 0;
    return std::strcmp(x.id, y.id) < 0;
}

std::vector<ModFeatureListItem> mod_feature_list(const RecompLauncherCModProvider *p,
                                                 const char *search, int32_t *selected,
                                                 int *listed_out) {
    std::vector<ModFeatureListItem> kept;
    int listed = 0, first_listed = -1;
    bool selected_seen = false;
    const int n = p->feature_count(p->context);
    // Pulls the selection back after features have gone away: index 5 with three features left
    // becomes 2. That index may still be an unlisted feature, which the check after the loop
    // handles.
    if (n > 0 && *selected >= n) *selected = n - 1;
    if (n <= 0) *selected = 0;
    for (int i = 0; i < n; ++i) {
        ModFeatureListItem item{};
        item.index = i;
        if (!p->get_feature(p->context, i, &item.feature) ||
            !launcher_mod_feature_listed(p, &item.feature))
            continue;
        ++listed;
        if (first_listed < 0) first_listed = i;
        // Tested against the listed features and not the search matches, so typing a search that
        // hides the selected feature does not change the selection or its details.
        if (i == *selected) selected_seen = true;
        if (mod_feature_text_matches(search, item.feature)) kept.push_back(item);
    }
    std::stable_sort(kept.begin(), kept.end(), mod_feature_less);
    // A selection that is no longer listed moves to the first row on display, or to the first
    // listed feature when the search matches none. If index 2 is selected but unlisted and the
    // sorted rows begin with index 3, the selection becomes 3.
    if (!selected_seen && listed > 0) *selected = kept.empty() ? first_listed : kept[0].index;
    if (listed_out) *listed_out = listed;
    return kept;
}

bool set_all_mod_features(LauncherModel *model, int enable) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    if (!p || !p->feature_count || !p->get_feature || !p->set_feature_enabled) return false;
    // All records are read before the first change. They serve as the snapshot for switching back,
    // and a read that fails here returns with nothing altered.
    std::vector<RecompLauncherCModFeature> all;
    const int n = p->feature_count(p->context);
    for (int i = 0; i < n; ++i) {
        RecompLauncherCModFeature f{};
        if (!p->get_feature(p->context, i, &f)) {
            mod_note_error(model);
            return false;
        }
        all.push_back(f);
    }
    const bool want = enable != 0;
    std::vector<size_t> changed;
    for (size_t i = 0; i < all.size(); ++i) {
        const RecompLauncherCModFeature &f = all[i];
        if (launcher_mod_feature_concealed(p, &f)) continue;
        // Features already in the wanted state are left out of changed as well, so switching back
        // cannot touch them.
        if ((f.enabled != 0) == want) continue;
        if (p->set_feature_enabled(p->context, f.package_id, f.id, want ? 1 : 0)) {
            changed.push_back(i);
            continue;
        }
        // Captured before the switching back, which may leave the
        // provider's last error at something else.
        char kept[256] = "";
        const char *text = p->last_error ? p->last_error(p->context) : nullptr;
        if (has_text(text)) std::snprintf(kept, sizeof kept, "%s", text);
        // Undone in reverse, last change first, from the states in the snapshot. When enabling A
        // (off), B (on) and C (off) and C is refused, A is switched off again and B was not
        // touched. The results are ignored because the first error is the one to report.
        for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
            const RecompLauncherCModFeature &back = all[*it];
            (void)p->set_feature_enabled(p->context, back.package_id, back.id,
                                         back.enabled ? 1 : 0);
        }
        if (kept[0])
            message(model, "%s", kept);
        else
            mod_note_error(model);
        return false;
    }
    // Also reached when no feature needed a change, so the button still gives an answer.
    message(model, "%s",
            want ? "All mod features enabled. Changes apply on PLAY."
                 : "All mod features disabled. Changes apply on PLAY.");
    return true;
}

bool disable_all_mod_features(LauncherModel *model) {
    return set_all_mod_features(model, 0);
}

void pick_mod_feature_resource(LauncherModel *model, const char *package_id, const char *feature_id,
                               const RecompLauncherCModResource &resource,
                               std::function<void(const char *path, bool accepted)> done) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    if (!p || !p->set_resource) return;
    std::vector<std::string> patterns;
    const std::string all = resource.patterns;
    size_t start = 0;
    // Splits the list at commas and drops empty pieces: "a,,b" gives "a" and "b". Spaces are kept
    // as part of a pattern. The bound includes the size so that the last piece is handled; an
    // empty list makes one pass and adds nothing.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        if (comma > start) patterns.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    // Its own copies: the picker may answer frames later, when the records
    // of this frame are gone.
    auto completion = [model, p, package = std::string(package_id ? package_id : ""),
                       feature = std::string(feature_id ? feature_id : ""),
                       id = std::string(resource.id), label = std::string(resource.label),
                       done](const char *path) {
        // A null path means that nothing was chosen. The provider and the message are left alone,
        // and done can tell this case from a refused file, for which it gets the path and false.
        if (!path) {
            if (done) done(nullptr, false);
            return;
        }
        bool accepted = false;
        if (p->set_resource(p->context, package.c_str(), feature.c_str(), id.c_str(), path)) {
            message(model, "%s verified. Changes apply on PLAY.", label.c_str());
            accepted = true;
        } else {
            mod_note_error(model);
        }
        // Runs after the message is set, so that done can replace it or open the next picker.
        if (done) done(path, accepted);
    };
    // A folder pick has no use for the patterns or the filter name; both matter for files alone.
    if (mod_resource_is_directory(resource))
        ui_pick_folder(model, resource.label, completion);
    else
        ui_pick_file(model, resource.label, patterns,
                     has_text(resource.filter_name) ? resource.filter_name : nullptr, completion);
}

// Opens at most one picker and returns; the rest of the chain runs from its callback. With
// resources 0 and 2 required and missing, it asks for 0, resumes at 1 once that is accepted, and
// then asks for 2. The ids are strings because the callback outlives the caller's feature record.
void prompt_missing_mod_resources(LauncherModel *model, const std::string &package_id,
                                  const std::string &feature_id, int first) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    if (!has_resource_surface(p)) return;
    const int r = p->resource_count(p->context, package_id.c_str(), feature_id.c_str());
    for (int i = first < 0 ? 0 : first; i < r; ++i) {
        RecompLauncherCModResource resource{};
        if (!p->get_resource(p->context, package_id.c_str(), feature_id.c_str(), i, &resource))
            continue;
        // A path that is set but not valid is not asked for again here; its status in the details
        // shows the problem.
        if (!resource.required || resource.path[0]) continue;
        pick_mod_feature_resource(
            model, package_id.c_str(), feature_id.c_str(), resource,
            [model, package_id, feature_id, i,
             label = std::string(resource.label)](const char *path, bool accepted) {
                // Accepted goes on behind this resource. Nothing chosen ends the chain with a
                // reminder. A refused file ends it too, but keeps the provider's error in the
                // message.
                if (accepted)
                    prompt_missing_mod_resources(model, package_id, feature_id, i + 1);
                else if (!path)
                    message(model, "%s not selected. Select it under Files before PLAY.",
                            label.c_str());
            });
        return;
    }
}

void draw_mod_feature_diagnostics(LauncherModel *model, const LauncherTheme &theme,
                                  const RecompLauncherCModFeature &f) {
    if (has_text(f.status)) {
        ImGui::Spacing();
        text_coloured(f.warning ? theme.warn : theme.text_dim, f.status);
    }
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    // Diagnostics are optional for a provider, so the status line above is drawn before this
    // check.
    if (!p || !p->feature_diagnostic_count || !p->get_feature_diagnostic) return;
    const int n = p->feature_diagnostic_count(p->context, f.package_id, f.id);
    if (n < 1) return;
    ImGui::Spacing();
    text_coloured(theme.accent, ui_text("Validation"));
    ImGui::Separator();
    for (int i = 0; i < n; ++i) {
        RecompLauncherCModDiagnostic d{};
        if (!p->get_feature_diagnostic(p->context, f.package_id, f.id, i, &d)) continue;
        ImGui::PushID(i);
        text_coloured(d.severity == 2 ? theme.warn : theme.text_dim, d.message);
        char line[320];
        if (has_text(d.resource)) {
            std::snprintf(line, sizeof line, "Resource: %s", d.resource);
            text_coloured(theme.text_dim, line);
        }
        // related_b decides whether the line appears and related_a is put in front when present:
        // "x" and "y" give "x / y", "y" alone gives "y", and "x" alone draws no line.
        if (has_text(d.related_b)) {
            std::snprintf(line, sizeof line, "Also involved: %s%s%s", d.related_a,
                          has_text(d.related_a) ? " / " : "", d.related_b);
            text_coloured(theme.text_dim, line);
        }
        ImGui::PopID();
    }
}

void draw_mod_feature_option(LauncherModel *model, const RecompLauncherCModFeature &f,
                             const RecompLauncherCModOption &option) {
    const RecompLauncherCModProvider *p = model->mod_provider;
    push_text_id(option.id);
    char value[sizeof option.value];
    // The new text arrives in value and option stays unchanged. The lambda refers to locals of
    // this call, so it must not be kept after draw_mod_option returns. A provider without a choice
    // function answers 0 for each choice.
    const bool changed =
        draw_mod_option(option, option.read_only != 0, value, sizeof value,
                        [&](int k, RecompLauncherCModChoice *c) {
                            return p->get_feature_option_choice
                                       ? p->get_feature_option_choice(p->context, f.package_id,
                                                                      f.id, option.id, k, c)
                                       : 0;
                        });
    // A refused value needs no undoing, because the option is read from the provider again in the
    // next frame.
    if (changed && !p->set_feature_option(p->context, f.package_id, f.id, option.id, value))
        mod_note_error(model);
    ImGui::PopID();
}

void draw_mod_features(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    // The code below calls feature_count, get_feature and the feature setters without further null
    // checks, so it depends on this test.
    if (!mod_has_features_surface(p)) return;
    const char *ext = has_text(p->package_extension) ? p->package_extension : ".quipkg";
    // The first slot holds the install button when the provider can install packages, and "Enable
    // all" otherwise; the two do not appear together.
    if (p->install_package) {
        char install[96];
        std::snprintf(install, sizeof install, "Install %s", ext);
        if (caption_button("##install", install, ImVec2(0, 0)))
            mod_pick_package(model, "Install Mod Package");
    } else {
        if (ImGui::Button(ui_text("Enable all"))) set_all_mod_features(model, 1);
        if (ImGui::IsItemHovered()) compat_tooltip(ui_text("Enable every mod feature"));
    }
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Disable all"))) disable_all_mod_features(model);
    if (ImGui::IsItemHovered()) compat_tooltip(ui_text("Disable every installed mod feature"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(px(300));
    // Edits the model's search text in place before the list is built, so a keystroke filters the
    // rows in the same frame.
    ImGui::InputTextWithHint("##mod_search", ui_text("Search features, groups, packages..."),
                             model->mods_search, sizeof model->mods_search);
    if (model->mods_message[0]) {
        ImGui::PushStyleColor(ImGuiCol_Text, col(theme.warn));
        ImGui::PushTextWrapPos(ImGui::GetWindowContentRegionMax().x);
        // Drawn unformatted because the message can contain a provider's text. What the toolbar
        // above sets shows at once; what a row or the details below set shows in the next frame.
        ImGui::TextUnformatted(model->mods_message);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    ImGui::Spacing();

    int listed = 0;
    // May also correct the selected index, so it has to run before the rows and the details read
    // it.
    const std::vector<ModFeatureListItem> items =
        mod_feature_list(p, model->mods_search, &model->mod_feature_index, &listed);
    if (compat_begin_child("##mod_feature_list", ImVec2(px(330), 0), CompatChild_Borders, 0)) {
        const bool searching = model->mods_search[0] != '\0';
        for (size_t start = 0; start < items.size();) {
            // Finds the run of rows that share a group, which works because the list is sorted by
            // group first. Groups A, A, B give the runs 0 to 2 and 2 to 3, with the end excluded.
            size_t end = start;
            while (end < items.size() &&
                   std::strcmp(items[end].feature.group, items[start].feature.group) == 0)
                ++end;
            const char *group = items[start].feature.group;
            if (group[0])
                push_text_id(group);
            else
                ImGui::PushID("##general");
            if (caption_heading(group[0] ? group : ui_text("General"), searching)) {
                for (size_t k = start; k < end; ++k) {
                    // Two ID levels, package then feature, so that features with the same id in
                    // different packages keep separate checkboxes.
                    push_text_id(items[k].feature.package_id);
                    push_text_id(items[k].feature.id);
                    draw_feature_row(model, theme, p, items[k]);
                    ImGui::PopID();
                    ImGui::PopID();
                }
            }
            ImGui::PopID();
            start = end;
        }
        if (items.empty())
            text_coloured(theme.text_dim,
                    ui_text(listed > 0 ? "No matching features." : "No mod features installed."));
    }
    // Outside the if because Dear ImGui wants each BeginChild closed by an EndChild, even when it
    // returned false.
    compat_end_child();

    ImGui::SameLine();
    if (compat_begin_child("##mod_feature_detail", ImVec2(0, 0), CompatChild_Borders, 0)) {
        // Read again rather than taken from items: the selected feature may be hidden by the
        // search, and a click in the list above may just have changed the selection or the enabled
        // state.
        RecompLauncherCModFeature f{};
        if (listed > 0 && p->get_feature(p->context, model->mod_feature_index, &f) &&
            launcher_mod_feature_listed(p, &f))
            draw_feature_details(model, theme, p, f);
        else
            text_coloured(theme.text_dim, ui_text("Install or select a feature to configure it."));
    }
    compat_end_child();
}
