// The mods pages: the mods page with its ROM patch section (mods_page), the
// Installed packages view with the option editors, author links and small
// drawing and search helpers the other pages share (mods_packages), the
// Features view with its files, validation list and the resource prompts
// (mods_features), and the listing rules and folder links both views rely
// on (mods_listing).
//
// Everything here draws from, or writes to, the model's mod provider at
// once; a refused change leaves the provider's error in the mods message
// (mod_note_error). Package and feature texts are the host's: they are
// drawn as given, never used as format strings or as ImGui IDs. UI thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher_theme.h"
#include "recomp_launcher_mods.h"

struct LauncherModel;

// ---- Listing rules (launcher_mods_listing.cpp) -----------------------------
// Plain names: hosts may call them. Each answers 1 for true, 0 for false.
extern "C" {
// The feature is hidden and the provider asks that hidden features never
// show.
int launcher_mod_feature_concealed(const RecompLauncherCModProvider *provider,
                                   const RecompLauncherCModFeature *feature);
// Not hidden, or hidden but enabled and not concealed (so that the player
// can still switch it off).
int launcher_mod_feature_listed(const RecompLauncherCModProvider *provider,
                                const RecompLauncherCModFeature *feature);
// 0 only when the provider conceals hidden features and every feature of
// the package is concealed; a package without features stays listed.
int launcher_mod_package_listed(const RecompLauncherCModProvider *provider, const char *package_id);
// The listed features; 0 without feature_count and get_feature. Offered to
// hosts; the launcher itself does not call it.
int launcher_mod_listed_feature_count(const RecompLauncherCModProvider *provider);
}

// ---- Folder links and package links (launcher_mods_listing.cpp) -------------
// A "file:" URL for an existing folder; false with the reason in error.
bool launcher_directory_url(const char *path, std::string &url, std::string &error);
// The URL of a path, its bytes percent-encoded outside the unreserved set.
std::string launcher_directory_path_url(const std::filesystem::path &path);
// A link a package supplies (its source or an author's page) is opened only
// when its scheme is http or https (any case); anything else is shown.
bool mod_link_openable(const char *url);
// Hands a URL to the system (SDL_OpenURL unless a test put its own opener
// in place); SDL's answer: 0 opened.
int mod_open_url(const char *url);
// Tests only: the function that opens URLs in place of SDL_OpenURL (null
// restores it).
void mod_set_url_opener(int (*opener)(const char *url));

// ---- Mods page (launcher_mods_page.cpp) -------------------------------------
// The page the router draws for the mods view.
void draw_mods(LauncherModel *model, const LauncherTheme &theme);
void draw_rom_patch(LauncherModel *model, const LauncherTheme &theme);
void draw_mod_catalog_diagnostics(LauncherModel *model, const LauncherTheme &theme);
// The provider has the five members the Features view needs.
bool mod_has_features_surface(const RecompLauncherCModProvider *provider);

// ---- Installed packages (launcher_mods_packages.cpp) -------------------------
void draw_mod_packages(LauncherModel *model, const LauncherTheme &theme);
bool mod_text_matches(const char *search, const RecompLauncherCModPackage &package);
void draw_linkified_mod_author(const char *author, const RecompLauncherCModAuthorLink *links,
                               int link_count, const LauncherTheme &theme);
// One piece of an author line: plain text, or the name of link index.
struct ModAuthorPiece {
    std::string text;
    int link; // -1 plain text
};
// The author line cut into its pieces, as draw_linkified_mod_author draws
// them: the earliest link name at or after the pen wins, the lower index
// on a tie; links without a name or a URL never count.
std::vector<ModAuthorPiece>
mod_author_pieces(const char *author, const RecompLauncherCModAuthorLink *links, int link_count);
// A package's link: a text link that opens the URL when it may be opened
// (mod_link_openable), else the caption as muted text with the URL as its
// tooltip. id keeps the link apart from others in the window.
void draw_mod_link(int id, const char *caption, const char *url, const LauncherTheme &theme);
bool draw_mod_text_option(const RecompLauncherCModOption &option, char *out, size_t out_size);
bool draw_mod_integer_option(const RecompLauncherCModOption &option, char *out, size_t out_size);
void mod_option_tooltip(const RecompLauncherCModOption &option);
// The integer option's value read from its text: base 10, the minimum for
// an overflow or trailing characters ("" reads 0), clamped to the bounds
// (the lower bound wins when they cross).
int64_t mod_integer_value(const RecompLauncherCModOption &option);
// A typed value as the editor commits it: clamped, then put on the step
// grid counted from the minimum (a step below 1 counts as 1).
int64_t mod_integer_commit_value(const RecompLauncherCModOption &option, int64_t typed);
// The choice editor (a package or a feature option of kind 1): the label
// then a combo of the choices get fills; true when a choice was picked
// (its value is then in value).
bool draw_mod_choice_option(const RecompLauncherCModOption &option, char *value, size_t size,
                            const std::function<int(int, RecompLauncherCModChoice *)> &get);
// The editor of a package or a feature option by its kind: 0 a check box
// ("true" or "false"), 1 the choice editor over the choices get fills
// (draw_mod_choice_option), 3 the text editor, anything else the integer
// editor; the description as a tooltip while it is hovered. Read only, it
// is drawn disabled, still shows its tooltip and never answers a change.
// True when the player changed the value: the new one is then in value
// (size bytes). The caller pushes the option's ID level around it and
// writes the value to its provider.
bool draw_mod_option(const RecompLauncherCModOption &option, bool read_only, char *value,
                     size_t size, const std::function<int(int, RecompLauncherCModChoice *)> &get);
// Opens the file picker for a package file of the provider's extension;
// the chosen file goes to install_package.
void mod_pick_package(LauncherModel *model, const char *title);
// The choice editor's preview: the label (or value) of the choice whose
// value is the option's, else the value itself. get fills choice k.
std::string mod_choice_preview(const RecompLauncherCModOption &option,
                               const std::function<int(int, RecompLauncherCModChoice *)> &get);

// ---- Shared by the mods pages (launcher_mods_packages.cpp) -------------------
// A selectable row of a given height whose caption (host text, maybe on
// two lines) is drawn as given over it; true when clicked.
bool mod_caption_row(const char *caption, bool selected, float height);
// The search test of both views: true for a null or empty search, else
// whether the search occurs in text, both lower-cased byte by byte as the
// C library does.
bool mod_search_finds(const char *search, const std::string &text);

// ---- Features (launcher_mods_features.cpp) -----------------------------------
struct ModFeatureListItem {
    int index; // at the provider
    RecompLauncherCModFeature feature;
};
void draw_mod_features(LauncherModel *model, const LauncherTheme &theme);
bool set_all_mod_features(LauncherModel *model, int enable);
bool disable_all_mod_features(LauncherModel *model);
bool mod_feature_text_matches(const char *search, const RecompLauncherCModFeature &feature);
bool mod_feature_less(const ModFeatureListItem &a, const ModFeatureListItem &b);
const char *mod_channel_tag_short(int channel);
const char *mod_channel_tag(int channel);
const char *mod_channel_blurb(int channel);
RurColor mod_channel_color(int channel, const LauncherTheme &theme);
bool mod_resource_is_directory(const RecompLauncherCModResource &resource);
void pick_mod_feature_resource(LauncherModel *model, const char *package_id, const char *feature_id,
                               const RecompLauncherCModResource &resource,
                               std::function<void(const char *path, bool accepted)> done);
void prompt_missing_mod_resources(LauncherModel *model, const std::string &package_id,
                                  const std::string &feature_id, int first);
void draw_mod_feature_diagnostics(LauncherModel *model, const LauncherTheme &theme,
                                  const RecompLauncherCModFeature &feature);
// One option row of the feature under the option's identifier as its ID
// level, written through set_feature_option; the model's provider has the
// features surface (mod_has_features_surface), as the Features view that
// draws it has checked.
void draw_mod_feature_option(LauncherModel *model, const RecompLauncherCModFeature &feature,
                             const RecompLauncherCModOption &option);
// The list of this frame as the view builds it: the listed features that
// match the search, sorted; the selected index moved as the list rules say
// (*listed gets the number of listed features).
std::vector<ModFeatureListItem> mod_feature_list(const RecompLauncherCModProvider *provider,
                                                 const char *search, int32_t *selected,
                                                 int *listed);

// Tests: the editors' buffers and the opener back to their start.
void launcher_mods_reset();
