// The Installed packages view of the mods page: install a package file,
// search, the provider's packages on the left and the selected one's
// details on the right. Also the option editors, the author line and the
// small drawing and search helpers that the Features view uses the same
// way.
//
// IDs: package, option and resource identifiers come from the host, and
// Dear ImGui treats "###" inside a string ID as a reset of the hash, so two
// identifiers could meet on one ID; rows and options are told apart by
// their index instead.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher_mod_commit.h"
#include "launcher_model.h"
#include "launcher_mods_ui.h"
#include "launcher_ui.h"
#include "launcher_ui_pickers.h"

namespace {

// The value is the number the field shows and edits; the text is the option string it was last
// matched with, so a difference between that text and the option means the provider's value has
// changed.
struct ModIntegerEditState {
    int64_t value = 0;
    std::string text;
};

// The option editors' state: one buffer for the text field being edited
// (owned by the field's ID), one entry per integer field ever drawn.
struct StatoEditori {
    char edit[128] = {};
    // Zero means that no text field holds the buffer.
    ImGuiID owner = 0;
    std::map<ImGuiID, ModIntegerEditState> edits;
};
StatoEditori s_ed;

// The label of an option row, then the pen at the editor's column.
void option_label(const RecompLauncherCModOption &option) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(option.label);
    ImGui::SameLine(px(260));
    // The width applies to the next item submitted, so the editor has to follow this call
    // directly.
    ImGui::SetNextItemWidth(px(230));
}

void install_completion(LauncherModel *model, const char *path) {
    // With no path there is nothing to install, and the message on the page stays as it was.
    if (!path) return;
    const RecompLauncherCModProvider *p = model->mod_provider;
    if (p && p->install_package && p->install_package(p->context, path))
        std::snprintf(model->mods_message, sizeof model->mods_message, "%s",
                      ui_text("Package installed. Changes apply when you press PLAY."));
    else
        mod_note_error(model);
}

void draw_package_option(LauncherModel *model, const RecompLauncherCModProvider *p,
                         const RecompLauncherCModPackage &package,
                         const RecompLauncherCModOption &option, int index) {
    // The editors use fixed IDs such as "##text", so the index is what keeps two options of one
    // package apart.
    ImGui::PushID(index);
    char value[sizeof option.value];
    // The read-only flag is the features' own: a package's options are
    // always editable.
    const bool changed = draw_mod_option(
        option, false, value, sizeof value, [&](int k, RecompLauncherCModChoice *c) {
            // This ties the package and option identifiers to the getter that the shared editors
            // expect. A provider without the callback answers 0 for each choice, and the preview
            // then falls back to the stored value.
            return p->get_package_option_choice
                       ? p->get_package_option_choice(p->context, package.id, option.id, k, c)
                       : 0;
        });
    // A provider with no setter is treated like one that refused the value, so the player gets an
    // error and not a silent loss.
    if (changed && (!p->set_package_option ||
                    !p->set_package_option(p->context, package.id, option.id, value)))
        mod_note_error(model);
    ImGui::PopID();
}

// With a features surface the package gets neither an Enabled box nor option editors here, while
// its version choice and removal stay. Changes go straight to the provider; this function keeps no
// copy of them.
void draw_package_details(LauncherModel *model, const LauncherTheme &theme,
                          const RecompLauncherCModProvider *p,
                          const RecompLauncherCModPackage &package, bool features_surface) {
    text_coloured(theme.accent_alt, package.name);
    ImGui::SameLine();
    text_coloured(theme.text_dim, package.version);
    if (has_text(package.author))
        draw_linkified_mod_author(package.author, package.links, package.link_count, theme);
    if (has_text(package.description)) text_wrapped_at_edge(package.description);
    if (has_text(package.source_url)) {
        text_coloured(theme.text_dim, ui_text("Source: "));
        ImGui::SameLine(0, 0);
        // The author line numbers its links by piece, counting from 0; 100 keeps this link's ID
        // apart from those low numbers.
        draw_mod_link(
            100, has_text(package.source_label) ? package.source_label : ui_text("Project page"),
            package.source_url, theme);
    }
    if (has_text(package.licence)) {
        char line[96];
        std::snprintf(line, sizeof line, "License: %s", package.licence);
        text_coloured(theme.text_dim, line);
    }
    ImGui::Spacing();
    if (!features_surface) {
        if (captioned_check("##enabled", ui_text("Enabled"), package.enabled != 0)) {
            // The provider is asked for the opposite of the state just drawn. The box itself
            // stores nothing, so after a refusal it goes on showing what the provider reports.
            if (!p->set_package_enabled ||
                !p->set_package_enabled(p->context, package.id, package.enabled ? 0 : 1))
                mod_note_error(model);
        }
    }
    // Listing, reading and selecting are all needed for a usable combo, and it appears when at
    // least two versions are installed.
    if (p->package_version_count && p->get_package_version && p->select_package_version) {
        const int v = p->package_version_count(p->context, package.id);
        if (v > 1) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(px(170));
            if (ImGui::BeginCombo("##mod_version", package.version)) {
                for (int k = 0; k < v; ++k) {
                    RecompLauncherCModVersion version{};
                    if (!p->get_package_version(p->context, package.id, k, &version)) continue;
                    ImGui::PushID(k);
                    if (caption_selectable("##version", version.version, version.current != 0)) {
                        // The version is chosen by its string and not by its position in the list.
                        if (!p->select_package_version(p->context, package.id, version.version))
                            mod_note_error(model);
                    }
                    // When the combo opens, keyboard focus starts on the current version.
                    if (version.current) ImGui::SetItemDefaultFocus();
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            if (ImGui::IsItemHovered())
                compat_tooltip(ui_text("Select an installed version (rollback)"));
        }
    }
    if (package.removable) {
        ImGui::SameLine();
        // The popup is found by this string within the current ID scope, so the name and the scope
        // must be the same here and in BeginPopupModal.
        if (ImGui::Button(ui_text("Remove"))) ImGui::OpenPopup("Remove mod package?");
        if (ImGui::BeginPopupModal("Remove mod package?", nullptr,
                                   ImGuiWindowFlags_AlwaysAutoResize)) {
            char question[320];
            std::snprintf(question, sizeof question, "Remove %s %s from this installation?",
                          package.name, package.version);
            text_wrapped_at_edge(question);
            if (ImGui::Button(ui_text("Cancel"), ImVec2(px(110), 0))) ImGui::CloseCurrentPopup();
            ImGui::SameLine();
            if (ImGui::Button(ui_text("Remove"), ImVec2(px(110), 0))) {
                if (p->remove_package &&
                    p->remove_package(p->context, package.id, package.version)) {
                    // The selection moves to the entry before the removed one: removing index 3
                    // selects 2, and index 0 stays at 0. If that index turns out not to be listed,
                    // draw_mod_packages picks the first listed package the next time it draws the
                    // list.
                    if (model->mod_package_index > 0) --model->mod_package_index;
                } else {
                    mod_note_error(model);
                }
                // The question closes after a failure too; the error is then left to the page's
                // message.
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
    }
    ImGui::Separator();
    if (features_surface) return;
    // Starting from an empty group means that leading options without a group get no heading.
    // Groups "", "Video", "" in that order give no heading, then "Video", then "General".
    char group[96] = "";
    for (int i = 0; i < package.option_count; ++i) {
        RecompLauncherCModOption option{};
        if (!p->get_package_option || !p->get_package_option(p->context, package.id, i, &option))
            continue;
        if (model->mods_search[0]) {
            // The option is dressed up as a package so that the package search can judge it: its
            // label replaces the name, and its description and group replace the description. The
            // identifier and author are kept, so a search that matches either of those keeps all
            // of the package's options in view.
            RecompLauncherCModPackage copy = package;
            std::snprintf(copy.name, sizeof copy.name, "%s", option.label);
            const std::string about = std::string(option.description) + " " + option.group;
            copy_str(copy.description, sizeof copy.description, about.c_str());
            if (!mod_text_matches(model->mods_search, copy)) continue;
        }
        // The heading is drawn after the search filter, so a group whose options were all filtered
        // out leaves no empty heading behind.
        if (std::strcmp(option.group, group) != 0) {
            std::snprintf(group, sizeof group, "%s", option.group);
            ImGui::Spacing();
            text_coloured(theme.accent, group[0] ? group : ui_text("General"));
            ImGui::Separator();
        }
        // The index is the provider's, not a count of visible rows, so an editor keeps its ID
        // while the search hides its neighbours.
        draw_package_option(model, p, package, option, i);
    }
}

} // namespace

// The buffer is written when the player picks an entry and is otherwise left alone. It receives
// the choice's stored value, not its label.
bool draw_mod_choice_option(const RecompLauncherCModOption &option, char *value, size_t size,
                            const std::function<int(int, RecompLauncherCModChoice *)> &get) {
    option_label(option);
    const std::string preview = mod_choice_preview(option, get);
    bool changed = false;
    if (ImGui::BeginCombo("##choice", preview.c_str())) {
        for (int k = 0; k < option.choice_count; ++k) {
            RecompLauncherCModChoice choice{};
            if (!get(k, &choice)) continue;
            const bool selected = std::strcmp(choice.value, option.value) == 0;
            ImGui::PushID(k);
            if (caption_selectable("##item", has_text(choice.label) ? choice.label : choice.value,
                                   selected)) {
                // Picking the entry that is already current also counts as a change, so the caller
                // passes the same value on again.
                std::snprintf(value, size, "%s", choice.value);
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool draw_mod_option(const RecompLauncherCModOption &option, bool read_only, char *value,
                     size_t size, const std::function<int(int, RecompLauncherCModChoice *)> &get) {
    // The buffer starts with the current value, so it holds a valid string even when no editor
    // writes to it.
    std::snprintf(value, size, "%s", option.value);
    bool changed = false;
    if (read_only) ImGui::BeginDisabled();
    // Kind 0 is an on/off box, 1 a list of choices and 3 free text; any other number is edited as
    // an integer.
    switch (option.kind) {
    case 0: {
        // The exact text "true" means on. Anything else, "True" and "1" included, is drawn as off,
        // and a click then writes "true".
        const bool on = std::strcmp(option.value, "true") == 0;
        // The box and its caption are two items: grouped, the tooltip
        // below answers the pointer over either, not the caption alone.
        ImGui::BeginGroup();
        if (captioned_check("##bool", option.label, on)) {
            std::snprintf(value, size, "%s", on ? "false" : "true");
            changed = true;
        }
        ImGui::EndGroup();
        break;
    }
    case 1:
        changed = draw_mod_choice_option(option, value, size, get);
        break;
    case 3:
        changed = draw_mod_text_option(option, value, size);
        break;
    default:
        changed = draw_mod_integer_option(option, value, size);
        break;
    }
    // A read-only option shows its description too; the tooltip itself
    // comes after the disabled block, which would dim it.
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    if (read_only) ImGui::EndDisabled();
    if (hovered) mod_option_tooltip(option);
    // A text field that the provider made read-only while the player was
    // typing into it still reports the edit when it is left.
    return changed && !read_only;
}

std::string mod_choice_preview(const RecompLauncherCModOption &option,
                               const std::function<int(int, RecompLauncherCModChoice *)> &get) {
    for (int k = 0; k < option.choice_count; ++k) {
        RecompLauncherCModChoice choice{};
        if (get(k, &choice) && std::strcmp(choice.value, option.value) == 0)
            return has_text(choice.label) ? choice.label : choice.value;
    }
    // A value that matches none of the choices is shown as stored, so the player can see it
    // instead of an empty box.
    return option.value;
}

bool mod_text_matches(const char *search, const RecompLauncherCModPackage &package) {
    // The fields are joined with spaces and searched as one text, so a phrase may run from the end
    // of one field into the start of the next.
    return mod_search_finds(search, std::string(package.name) + " " + package.id + " " +
                                        package.author + " " + package.description);
}

// Cuts the author text into plain pieces, marked -1, and link pieces that carry an index into the
// links. The author "Red and Blue" with one link named "Blue" gives "Red and " with -1, then
// "Blue" with 0. Joined together, the pieces give the author text again.
std::vector<ModAuthorPiece>
mod_author_pieces(const char *author, const RecompLauncherCModAuthorLink *links, int link_count) {
    std::vector<ModAuthorPiece> pieces;
    if (!has_text(author)) return pieces;
    const std::string text = author;
    // A negative count means no links, and a count above 8 reads no further than the eighth.
    link_count = std::clamp(link_count, 0, 8);
    size_t pos = 0;
    while (pos < text.size()) {
        int best = -1;
        size_t best_at = std::string::npos;
        for (int i = 0; links && i < link_count; ++i) {
            // An empty name would match at the current position and move it by nothing, so the
            // loop would never end.
            if (!links[i].name[0] || !links[i].url[0]) continue;
            const size_t at = text.find(links[i].name, pos);
            // The earliest match wins, and on a tie the link that comes first in the list. With
            // "Red" listed before "Red Team", the text "Red Team" links "Red" and leaves " Team"
            // plain.
            if (at != std::string::npos && at < best_at) {
                best = i;
                best_at = at;
            }
        }
        if (best < 0) {
            // No link name occurs in the rest, so it becomes one last plain piece.
            pieces.push_back({text.substr(pos), -1});
            break;
        }
        if (best_at > pos) pieces.push_back({text.substr(pos, best_at - pos), -1});
        pieces.push_back({links[best].name, best});
        pos = best_at + std::strlen(links[best].name);
    }
    return pieces;
}

void draw_linkified_mod_author(const char *author, const RecompLauncherCModAuthorLink *links,
                               int link_count, const LauncherTheme &theme) {
    if (!has_text(author)) return;
    text_coloured(theme.text_dim, ui_text("by: "));
    const std::vector<ModAuthorPiece> pieces = mod_author_pieces(author, links, link_count);
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The pieces carry their own spaces, so they are set side by side with no gap.
        ImGui::SameLine(0, 0);
        if (pieces[i].link < 0)
            text_coloured(theme.text_dim, pieces[i].text.c_str());
        else
            draw_mod_link(int(i), pieces[i].text.c_str(), links[pieces[i].link].url, theme);
    }
}

void draw_mod_link(int id, const char *caption, const char *url, const LauncherTheme &theme) {
    if (!caption) caption = "";
    // Each link uses the same inner ID "##link", so the caller's number must differ between links
    // drawn in one scope.
    ImGui::PushID(id);
    if (mod_link_openable(url)) {
        if (compat_caption_link("##link", caption, nullptr)) mod_open_url(url);
    } else {
        // Not a web address: shown for the player to read, never handed to
        // the system (a "file:" or an application's scheme could run or
        // open anything).
        text_coloured(theme.text_dim, caption);
        if (ImGui::IsItemHovered() && has_text(url)) compat_tooltip(url);
    }
    ImGui::PopID();
}

bool draw_mod_text_option(const RecompLauncherCModOption &option, char *out, size_t out_size) {
    option_label(option);
    // The field's own ID, read without keeping it alive: 1.86's GetID does,
    // which would hide from the field's group that it holds the active item.
    const ImGuiID id = ImGui::GetCurrentWindow()->GetIDNoKeepAlive("##text");
    // A field that does not own the buffer loads it from the option, so it shows the provider's
    // value. For the owner this is skipped, or each frame would undo what the player has typed.
    if (id != s_ed.owner) std::snprintf(s_ed.edit, sizeof s_ed.edit, "%s", option.value);
    ImGui::InputText("##text", s_ed.edit, sizeof s_ed.edit);
    bool written = false;
    // Ownership starts in the frame of activation, after the line above has already loaded this
    // option's text.
    if (ImGui::IsItemActivated()) s_ed.owner = id;
    // The value is handed over when the field is left after an edit, not at each key press.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        std::snprintf(out, out_size, "%s", s_ed.edit);
        written = true;
    }
    // The buffer is given up if this field still holds it; another field activated earlier in the
    // same frame may have taken it over already.
    if (ImGui::IsItemDeactivated() && s_ed.owner == id) s_ed.owner = 0;
    return written;
}

int64_t mod_integer_value(const RecompLauncherCModOption &option) {
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(option.value, &end, 10);
    // A number too large for 64 bits, or one with something after it such as "12abc", falls back
    // to the minimum. Empty text reads as 0 and then goes through the limits like any other
    // number.
    if (errno == ERANGE || (end && *end)) v = option.minimum;
    int64_t value = v;
    if (value > option.maximum) value = option.maximum;
    if (value < option.minimum) value = option.minimum;
    return value;
}

// Limits the number to the range, then rounds it down to a whole count of steps above the minimum.
// With minimum 1, maximum 20 and step 5, a typed 13 is 12 above the minimum, 2 too many, and
// becomes 11. A typed 99 is first cut to 20 and then becomes 16, so the maximum is reached just
// when it lies on a step.
int64_t mod_integer_commit_value(const RecompLauncherCModOption &option, int64_t typed) {
    int64_t value = typed;
    if (value > option.maximum) value = option.maximum;
    if (value < option.minimum) value = option.minimum;
    const uint64_t step = option.step < 1 ? 1 : uint64_t(option.step);
    // The distance is taken in unsigned arithmetic because between far ends of the range it can
    // exceed what int64_t holds. The value is at least the minimum for an ordered range, so the
    // difference comes out right.
    const uint64_t off = (uint64_t(value) - uint64_t(option.minimum)) % step;
    return int64_t(uint64_t(value) - off);
}

bool draw_mod_integer_option(const RecompLauncherCModOption &option, char *out, size_t out_size) {
    option_label(option);
    const int64_t clamped = mod_integer_value(option);
    // Not ImGui::GetID: in 1.86 it keeps the ID alive, and the field's text
    // box has this very ID, so its group would no longer see that it holds
    // the active item (and the value's edit mark would go astray).
    ModIntegerEditState &entry =
        s_ed.edits[ImGui::GetCurrentWindow()->GetIDNoKeepAlive("##integer")];
    // The number is reloaded when the provider's string differs from the one last seen. While the
    // string stays the same, a half-typed number survives from frame to frame.
    if (entry.text != option.value) {
        entry.value = clamped;
        entry.text = option.value;
    }
    int64_t step = option.step < 1 ? 1 : option.step;
    // The same step serves as the normal and the fast one, so holding Ctrl on the step buttons
    // makes no larger jump.
    const bool changed =
        ImGui::InputScalar("##integer", ImGuiDataType_S64, &entry.value, &step, &step, "%" PRId64);
    // A change counts once the field is left after an edit, or at once if the item is no longer
    // active. While the player types "12", the 1 alone is not sent.
    const bool committed =
        ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
    if (!committed) return false;
    // The rounded number goes back into the field, so the player sees the value that is handed
    // over.
    entry.value = mod_integer_commit_value(option, entry.value);
    std::snprintf(out, out_size, "%lld", static_cast<long long>(entry.value));
    // Noting the string just written avoids a reload when the provider reports the same one. If it
    // refused and still reports the old string, the two differ and the field returns to the old
    // value.
    entry.text = out;
    return true;
}

bool mod_caption_row(const char *caption, bool selected, float height) {
    // The position is read first because the Selectable moves the cursor, and the caption has to
    // be painted at the row's top left corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool pressed = ImGui::Selectable("##row", selected, 0, ImVec2(0, height));
    // The caption is painted by the draw list and takes no part in the ID, so a "##" inside a
    // package name stays visible. The caller has to push an ID for each row, as they all use
    // "##row".
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), caption,
                                        caption + std::strlen(caption));
    return pressed;
}

bool mod_search_finds(const char *search, const std::string &text) {
    // An empty search matches everything, so lists are unfiltered until the player types.
    if (!has_text(search)) return true;
    const auto lower = [](std::string t) {
        for (char &c : t)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    return lower(text).find(lower(search)) != std::string::npos;
}

void mod_option_tooltip(const RecompLauncherCModOption &option) {
    if (!has_text(option.description)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(px(420));
    ImGui::TextUnformatted(option.description);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void mod_pick_package(LauncherModel *model, const char *title) {
    const RecompLauncherCModProvider *p = model->mod_provider;
    const char *ext = p && has_text(p->package_extension) ? p->package_extension : ".quipkg";
    const char *filter = p && has_text(p->package_filter_name) ? p->package_filter_name
                                                               : "Tessaly mod package (.quipkg)";
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "*%s", ext);
    // The callback holds on to the model pointer, so the model must live until the picker has
    // called back.
    ui_pick_file(model, title, {pattern}, filter,
                 [model](const char *path) { install_completion(model, path); });
}

void draw_mod_packages(LauncherModel *model, const LauncherTheme &theme) {
    const RecompLauncherCModProvider *p = model ? model->mod_provider : nullptr;
    // Without the calls that list packages nothing is drawn, not even the Install button.
    if (!p || !p->package_count || !p->get_package) return;
    const bool features_surface = mod_has_features_surface(p);
    const char *ext = has_text(p->package_extension) ? p->package_extension : ".quipkg";

    char install[96];
    std::snprintf(install, sizeof install, "%s %s", ui_text("Install"), ext);
    if (caption_button("##install", install, ImVec2(0, 0)))
        mod_pick_package(model, ui_text("Install Mod Package"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(px(300));
    ImGui::InputTextWithHint("##mod_search", ui_text("Search mods and options..."),
                             model->mods_search, sizeof model->mods_search);
    if (model->mods_message[0]) {
        ImGui::SameLine();
        text_coloured(theme.warn, model->mods_message);
    }
    ImGui::Spacing();

    if (compat_begin_child("##mod_list", ImVec2(px(300), 0), CompatChild_Borders, 0)) {
        const int n = p->package_count(p->context);
        int shown = 0, first_listed = -1;
        bool selected_seen = false;
        for (int i = 0; i < n; ++i) {
            RecompLauncherCModPackage package{};
            // Entries that the provider cannot supply or that are concealed are passed over, but
            // they still use up their index.
            if (!p->get_package(p->context, i, &package) ||
                !launcher_mod_package_listed(p, package.id))
                continue;
            // The first listed entry and the sight of the selected one are noted before the search
            // filter. A search that hides the selected row therefore does not move the selection,
            // and its details stay on the right.
            if (first_listed < 0) first_listed = i;
            if (i == model->mod_package_index) selected_seen = true;
            if (!mod_text_matches(model->mods_search, package)) continue;
            ++shown;
            ImGui::PushID(i);
            char label[196];
            if (features_surface)
                std::snprintf(label, sizeof label, "%s\n%s", package.name, package.version);
            else
                std::snprintf(label, sizeof label, "%s\n%s  %s", package.name, package.version,
                              package.enabled ? "[enabled]" : "[disabled]");
            if (mod_caption_row(label, i == model->mod_package_index, px(52)))
                model->mod_package_index = i;
            if (package.problem) text_coloured(theme.warn, package.status);
            ImGui::PopID();
        }
        if (shown == 0) text_coloured(theme.text_dim, ui_text("No matching packages."));
        // If the selected index is gone, concealed or out of range, the first listed package takes
        // its place. This happens before the right side is drawn, so the details follow in the
        // same frame.
        if (!selected_seen && first_listed >= 0) model->mod_package_index = first_listed;
    }
    // Dear ImGui wants a child window ended even when its begin call returned false, so this
    // stands outside the block.
    compat_end_child();

    ImGui::SameLine();
    if (compat_begin_child("##mod_detail", ImVec2(0, 0), CompatChild_Borders, 0)) {
        RecompLauncherCModPackage package{};
        // The package is fetched again because the loop's copy is gone and the index may have
        // changed during this frame. The listing test is repeated for the case where no package is
        // listed and the index was left as it was.
        if (p->get_package(p->context, model->mod_package_index, &package) &&
            launcher_mod_package_listed(p, package.id))
            draw_package_details(model, theme, p, package, features_surface);
        else
            text_coloured(theme.text_dim, ui_text("Install or select a package to configure it."));
    }
    compat_end_child();
}

namespace launcher_mods_detail {
void reset_packages() {
    // With no owner and no stored integers, the editors load their contents from the options again
    // when they are next drawn.
    s_ed.edit[0] = '\0';
    s_ed.owner = 0;
    s_ed.edits.clear();
}
} // namespace launcher_mods_detail
