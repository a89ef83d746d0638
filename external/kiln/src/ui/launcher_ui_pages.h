// The front-end's pages, panels and modals, by the file that draws them,
// and the frame loop that draws them. Every page is a free function of the
// model and the theme that draws at once and keeps only file-local state.
// The online-play pages are declared in launcher_netplay_pages.h, the mods
// pages in launcher_mods_ui.h. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "launcher_input.h"
#include "launcher_ui.h"
#include "launcher_ui_emoji.h"
#include "launcher_ui_pickers.h"

struct LauncherModel;
struct LauncherTheme;
struct SystemProfile;

// ---- Statics of the frame loop (launcher_imgui.cpp) ------------------------

extern bool s_pad_nav_armed; // a pad button reached the pages this run
extern LauncherInputPad g_pads[kLauncherInputSlots];
extern int g_pad_count;
extern LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
extern LauncherTexture g_cart[5], g_tpak;
extern LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard;

// "Dear ImGui".
const char *launcher_backend_name();
// The path of a launcher asset: absolute paths unchanged, others under the
// executable's folder (an empty name gives the folder itself).
std::string asset(const char *relative);
std::string normalized_path(const char *path);
bool is_absolute_path(const std::string &path);
void scale_mouse_event(SDL_Event &event, float ratio);
void div_coord(int &value, float ratio);
void apply_logical_display(const LauncherPlatform *platform);
bool sdl_has_global_mouse();
void draw_launch_commit_progress(const LauncherTheme &theme);
// True in a pass in which the frame loop has already advanced the model's
// background job (it does whenever one runs): the setup wizard then skips
// its own poll.
bool launcher_job_polled_this_frame();
// Tests: every static of the front-end back to its start value (the loop's,
// and each page file's through its own reset below).
void launcher_frontend_reset();

// ---- Router and header (launcher_ui_router.cpp) ----------------------------
void draw_ui(LauncherModel *model, const LauncherTheme &theme, int logical_width,
             int logical_height);
// The header's top-right buttons of the dashboard, in their order: the
// English caption and the view a click opens.
struct RouterButton {
    const char *label;
    int view;
};
constexpr int kRouterMaxButtons = 5;
constexpr float kRouterButtonWidth = 110.0f;
constexpr float kRouterButtonHeight = 34.0f;
constexpr float kRouterGap = 6.0f;
constexpr float kRouterFooterHeight = 92.0f;
int router_dashboard_buttons(const LauncherModel *model, RouterButton out[kRouterMaxButtons]);
// Width of a row of header buttons of those widths, the gaps between them.
float router_row_width(const float *widths, int count);
// The view "< Back" leads to from a view; -1 where no Back is drawn.
int router_back_target(int view);
// The body's height for the space left under the divider.
float router_body_height(float available_height);

// ---- Footer, PLAY and the footer's modals (launcher_ui_footer.cpp) ---------
void draw_footer(LauncherModel *model, const LauncherTheme &theme, float footer_height);
bool kkt_nav_rehome_to_play();
// A mod commit job of this run is queued or running.
bool launch_commit_pending();
void draw_skip_modal(LauncherModel *model);
void draw_restore_defaults_modal(LauncherModel *model);
// The tooltip of a disabled PLAY, formatted into out.
const char *play_disabled_tooltip(const LauncherModel *model, char *out, size_t size);
// The skip modal's sentence: the game's own switch unless the console
// keeps its settings in config.ini.
const char *skip_modal_text(const LauncherModel *model);

// ---- Panel registry and page composition (launcher_ui_panels.cpp) ----------
struct LauncherPanel {
    const char *name;
    int page;   // 0 dashboard, 1 settings, 2 controller
    int column; // 1: the settings page stacks it in its right-hand column
    bool (*available)(const LauncherModel *model); // null: always
    void (*draw)(LauncherModel *model, const LauncherTheme *theme);
};
extern bool g_game_fill_h, g_save_fill_h, g_settings_two_col;
const LauncherPanel *launcher_panels_all();
const LauncherPanel *launcher_panel_find(const char *name);
bool launcher_panel_available(const LauncherPanel *panel, const LauncherModel *model);
const LauncherPanel *find_composed(const char *const *list, const char *name, LauncherModel *model);
void draw_dashboard(LauncherModel *model, const LauncherTheme &theme, int logical_width);
void draw_settings(LauncherModel *model, const LauncherTheme &theme);
void draw_controller(LauncherModel *model, const LauncherTheme &theme);
void launcher_panels_reset();
// The audio card fits its content instead of the row height of two columns.
bool audio_card_grows(const LauncherModel *model);

// ---- Manual and credits (launcher_ui_manual.cpp) ---------------------------
void draw_manual(LauncherModel *model, const LauncherTheme &theme);
void draw_credits(LauncherModel *model, const LauncherTheme &theme);
// A manual section's body as the page draws it: "## " headings, "- " list
// items, and paragraphs of consecutive lines joined by one blank (an empty
// line ends a paragraph).
struct ManualBlock {
    enum Kind { Paragraph, Heading, Bullet } kind;
    std::string text;
};
std::vector<ManualBlock> manual_blocks(const char *body);

// ---- Game panel (launcher_ui_game_panel.cpp) -------------------------------
void draw_game_panel(LauncherModel *model, const LauncherTheme &theme, bool fill);
void draw_drop_zone(LauncherModel *model, const LauncherTheme &theme, float height, float width);
void hero_boxart_centered(const LauncherTexture &texture, float height, float width);
void draw_verdict_block(LauncherModel *model, const LauncherTheme &theme, float width);
void draw_disc_selector(LauncherModel *model, const LauncherTheme &theme, float width);
const LauncherTexture &verdict_texture(int verdict);
void open_rom_browser(LauncherModel *model);
void draw_save_row(LauncherModel *model, const LauncherTheme &theme);
void launcher_game_panel_reset();
// The drop zone's hint as lines: split at each newline, each piece wrapped
// at its blanks to limit (text width in the current font); a piece with no
// blank to break at stays one overflowing line, an empty piece gives none.
std::vector<std::string> drop_hint_lines(const char *hint, float limit);
// The status line of a non-disc game file ("No %s loaded", "%s verified",
// "%s not recognized" with the translated noun; first letter upper-cased).
std::string game_status_text(bool loaded, bool verified, const char *noun);
// The line under "%s not recognized": the file's length and CRC-32 against
// the expected ones (translated format); empty when the file verifies, is
// not loaded or not read whole, on disc profiles, and for hosts that give no
// expected length and CRC-32.
std::string game_mismatch_text(const LauncherModel *model);

// ---- First-run setup wizard (launcher_ui_wizard.cpp) -----------------------
void draw_setup_wizard_modal(LauncherModel *model, const LauncherTheme &theme);
// 1 PlayStation, 2 Game Boy Advance, 3 Super Nintendo, 0 any other console,
// from the console's display name (first match wins, letters in any case).
int setup_platform_kind(const char *name);
// needle occurs in haystack, A-Z compared as a-z; false for a null argument
// or an empty needle.
bool setup_plat_contains_ci(const char *haystack, const char *needle);
// Why the BIOS questions' generate button is disabled.
const char *generate_disabled_reason(const LauncherModel *model);
// A text link that opens url when clicked, showing url while hovered.
void setup_url_link(const char *label, const char *url);
// Tests only: the function links open their address with in place of
// SDL_OpenURL (null puts it back).
void setup_set_url_opener(int (*opener)(const char *url));

// ---- Setup progress and disc set (launcher_ui_setup_progress.cpp) ----------
void draw_setup_progress_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_setup_disc_frame(LauncherModel *model, const LauncherTheme &theme,
                           const char *const *patterns, int count, const char *description,
                           const char *help);
void request_disc_slot_picker(LauncherModel *model, int slot, const char *title,
                              const char *const *patterns, int count, const char *description,
                              bool inside_setup);
void setup_help_marker(const LauncherTheme &theme, const char *text);
// A status line read as a warning: it starts with "WARNING" or holds
// "Do not close" or "DO NOT".
bool setup_status_is_warning(const char *text);
// The text cut to what fits in two lines wrapped at width, with "…" after
// a cut (never inside a UTF-8 sequence); in the current font.
void setup_status_two_lines(const char *text, float width, char *out, size_t size);

// ---- Video settings (launcher_ui_video.cpp) --------------------------------
void draw_display_controls(LauncherModel *model, const LauncherTheme &theme);
bool video_card_grows(const LauncherModel *model);
// The card takes its deep layout.
bool any_deep_display(const LauncherModel *model);
bool has_display_aspect_row(const LauncherModel *model);
void draw_quality_preset_row(LauncherModel *model, const LauncherTheme &theme);
void row_window_scale(LauncherModel *model, const LauncherTheme &theme);
void row_fullscreen(LauncherModel *model, const LauncherTheme &theme);
void draw_aspect_row(LauncherModel *model, const LauncherTheme &theme);
void row_run_ahead(LauncherModel *model, const LauncherTheme &theme);
// True when it drew the host's own filter combo.
bool row_game_filter(LauncherModel *model, const LauncherTheme &theme);
// The last component of a folder path, a trailing separator kept with it
// ("a/b/" gives "b/"); the path itself when it has no separator.
const char *folder_tail(const char *path);
// ---- Shader presets (launcher_ui_shaders.cpp) ------------------------------
// One preset of the shader folder: its readable label and the file's full
// path with "/" separators.
struct ShaderPresetEntry {
    std::string label;
    std::string path;
};
// The presets as of the last scan, sorted by label.
extern std::vector<ShaderPresetEntry> g_shader_presets;
void refresh_shader_presets();
bool shader_path_has_supported_ext(const std::filesystem::path &path);
bool shader_relative_path_is_private(const std::filesystem::path &relative);
std::string shader_label_from_relative_path(std::filesystem::path relative);
bool shader_path_matches(const std::string &preset_path, const char *stored_path);
void draw_shader_row(LauncherModel *model, const LauncherTheme &theme, float label_width);
// Tests only: the folder scanned instead of the executable's
// "assets/shaders" (null ends the override), and the function that opens a
// folder's URL in place of SDL_OpenURL (null restores it).
void shader_presets_set_root_override(const char *folder);
void shader_folder_set_opener(int (*opener)(const char *url));

// ---- Audio and language (launcher_ui_audio.cpp) ----------------------------
void draw_audio_controls(LauncherModel *model, const LauncherTheme &theme);
void row_language(LauncherModel *model, const LauncherTheme &theme);

// ---- Input, system, solar and hotkey panels (launcher_ui_system.cpp) -------
void draw_input_controls(LauncherModel *model, const LauncherTheme &theme);
void draw_system_controls(LauncherModel *model, const LauncherTheme &theme);
void draw_solar_controls(LauncherModel *model, const LauncherTheme &theme);
void draw_hotkeys_controls(LauncherModel *model, const LauncherTheme &theme);
void draw_named_system_file(LauncherModel *model, const LauncherTheme &theme);
// Opens a file picker for a BIOS image; a chosen path goes to
// launcher_model_request_bios_path. The setup wizard passes inside_setup.
void request_bios_picker(LauncherModel *model, const char *title, bool inside_setup);
// The request request_bios_picker hands to ui_pick.
PickRequest bios_pick_request(LauncherModel *model, const char *title, bool inside_setup);
// "Select <the host's system file>" in a buffer of its own; null without one.
const char *named_bios_picker_title(const LauncherModel *model);
// The hotkeys the card lists (bit n: hotkey n) and its column count.
int hotkeys_shown_mask(const LauncherModel *model);
int hotkeys_columns(float available_width);
// Tests: the solar card's edit fields back to showing.
void launcher_ui_system_reset();

// ---- System-file and optimisation modals (launcher_ui_system_modals.cpp) ---
void draw_bios_confirm_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_bios_play_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_pgo_confirm_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_fmv_timing_confirm_modal(LauncherModel *model, const LauncherTheme &theme);

// ---- Controller view, capture, players, cards, assist, binding tables ------
// launcher_ui_controller.cpp
void draw_controller_config_view(LauncherModel *model, const LauncherTheme &theme);
// A mod provider lists an enabled feature that adds 3D camera controls.
bool enabled_camera_controls(const LauncherModel *model);
// The dead-zone slider's upper end for a stored value: 50, or 100 above 50.
int deadzone_slider_max(int stored);
// The motion meter's output for a gyro rate (rad/s) and sensitivity:
// -rate x 128 x sensitivity, held to +-kGyroOutputMax.
constexpr float kGyroOutputMax = 1536.0f;
float gyro_meter_output(float rate, float sensitivity);
// The pad of the front-end's list the player uses, null when none.
const LauncherInputPad *controller_view_pad(const LauncherModel *model, int player);
// Tests: rename modals closed, the saved mark gone.
void launcher_ui_controller_reset();
// launcher_ui_capture.cpp: true when a binding capture took the event.
bool try_capture(LauncherModel *model, const SDL_Event &event);
// The eight modifier scancodes (left and right Ctrl, Shift, Alt, GUI).
bool is_modifier_scancode(int scancode);
int button_mask_count(uint32_t mask);
// The Back button, which the pages call "select".
bool settings_pad_button_is_select(int button);
// The SDL D-pad button of PlayStation slots 0..3, else -1.
int psx_dpad_button_for_slot(int slot);
// launcher_ui_players.cpp
void draw_controllers_row(LauncherModel *model, const LauncherTheme &theme);
void draw_pak_card(LauncherModel *model, const LauncherTheme &theme, int port, float width);
// Whether the port's pak kind draws a card body.
bool pak_kind_has_card(const LauncherModel *model, int port);
void draw_player_tabs(LauncherModel *model, const LauncherTheme &theme, int count);
void draw_player_panel(LauncherModel *model, const LauncherTheme &theme, int player, float width);
// A controller pak kind: its id, English label and card body (null: none).
struct PakKind {
    int id;
    const char *label;
    void (*body)(LauncherModel *model, const LauncherTheme &theme, int port);
};
constexpr int kPakKindCount = 2;
extern const PakKind kPakKinds[kPakKindCount];
int pak_kind_of(const LauncherModel *model, int port);
// The row with that id; the "None" row for any other id.
const PakKind &pak_kind_def(int id);
void pak_set_kind(LauncherModel *model, int port, int id);
void pak_kind_picker(LauncherModel *model, int port, float width);
void pak_section_heading(int port, const char *label);
// The heading's text: "PLAYER %d - <label>", ASCII letters upper-cased.
void pak_section_heading_text(int port, const char *label, char *out, size_t size);
void pak_body_transfer(LauncherModel *model, const LauncherTheme &theme, int port);
void draw_tpak_cart(int colour, bool inserted, float size);
// The Transfer Pak card's title and second line for the port.
void tpak_title_lines(const LauncherModel *model, int port, std::string &title,
                      std::string &second);
void pad_mode_selector(LauncherModel *model, const LauncherTheme &theme, int player, float width);
// The items of an input source combo (inside an open combo).
void draw_source_selectables(LauncherModel *model, int player);
void draw_dot(bool on, const RurColor &on_colour, const RurColor &off_colour);
// One pad an input source list offers.
struct SourceChoice {
    char guid[40];
    char name[64];
    int32_t instance_id;
    bool connected;
};
constexpr int kSourceChoiceMax = 32;
// The pads the source list of every profile but NES offers, in order:
// PlayStation known pad profiles and the player's own pad, then the live
// pads; each GUID once, at most 32. Answers the count.
int source_choices(const LauncherModel *model, int player, SourceChoice out[kSourceChoiceMax]);
// Another visible player uses the pad with that GUID.
bool source_choice_taken(const LauncherModel *model, int player, const char *guid);
// The row's selected player tab (tests), and its reset.
int players_row_tab();
void players_row_set_tab(int tab);
void launcher_ui_players_reset();
// launcher_ui_memcard.cpp
void draw_memcard_slot(LauncherModel *model, const LauncherTheme &theme, int slot);
// Used blocks of a card's mask: bits 0..14 only.
int memcard_used_blocks(uint16_t mask);
// The card's file name after its last separator, else "Memory Card <n>".
void memcard_display_name(const char *path, int slot, char *out, size_t size);
// launcher_ui_assist.cpp
void draw_assist_tools(LauncherModel *model, const LauncherTheme &theme);
// The full shortcut editor; a row limit outside 1..count-1 shows them all.
void draw_assist_binding_editor(LauncherModel *model, const LauncherTheme &theme,
                                const char *table_id, int row_limit, bool show_reset);
// The compact shortcut table of the controller page.
void draw_controller_assist_shortcuts(LauncherModel *model, const LauncherTheme &theme);
bool assist_pad_column_available(const LauncherModel *model);
bool assist_pad_bind_implies_select(const LauncherModel *model, int code);
void assist_pad_label(const LauncherModel *model, int code, char *out, size_t size);
void draw_assist_pad_chord_hint(const LauncherModel *model, const LauncherTheme &theme);
void draw_assist_pad_unavailable_hint(const LauncherModel *model, const LauncherTheme &theme);
// launcher_ui_player_binds.cpp: the automatic mapping sequence is running.
bool automap_in_progress();
// The current player's binding tables (the controller page's "cfg_binds").
void draw_player_binding_tables(LauncherModel *model, const LauncherTheme &theme);
// Texts of binding codes: a scancode, an SDL game-controller button, and a
// pad code in the shortcut form (button + 1, 100 + 2 x axis (+1 for plus),
// 1000 + button mask).
const char *settings_key_label(int code);
const char *settings_pad_button_label(int button);
void settings_pad_label(int code, char *out, size_t size);
// The slot label, then the next item at max(gap, width - text width).
void bind_row_label(const char *text, const ImVec4 &colour, float width, float gap);
// How many of the current player's primary and alternate key labels equal
// label (0 for a null, empty or unbound one).
int bind_label_use_count(const LauncherModel *model, const char *label);
// Tests: the automatic mapping back to idle.
void launcher_player_binds_reset();
