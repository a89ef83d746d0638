// The front-end's pages, panels and modals, by the file that draws them.
// Every one is a free function of the model and the theme that draws at
// once and keeps only file-local state. UI thread only.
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
#include "recomp_emoji.h"

struct LauncherModel;
struct LauncherTheme;
struct SystemProfile;

// ---- Router and header (launcher_ui_router.cpp) ----------------------------
void draw_ui(LauncherModel *model, const LauncherTheme &theme, int logical_width,
             int logical_height);
extern bool g_lobby_settings_synced;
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
bool neon_cta(const char *id, const char *label, ImVec2 size, bool enabled, bool play_triangle);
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
struct LauncherRomFilter {
    const char *const *patterns;
    int count;
    const char *description;
};
void draw_game_panel(LauncherModel *model, const LauncherTheme &theme, bool fill);
void draw_drop_zone(LauncherModel *model, const LauncherTheme &theme, float height, float width);
void hero_boxart_centered(const LauncherTexture &texture, float height, float width);
void draw_verdict_block(LauncherModel *model, const LauncherTheme &theme, float width);
void draw_disc_selector(LauncherModel *model, const LauncherTheme &theme, float width);
void state_mark(bool ok, const LauncherTheme &theme);
const LauncherTexture &verdict_texture(int verdict);
LauncherRomFilter active_rom_filter(const LauncherModel *model, const SystemProfile *profile);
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

// ---- File pickers (launcher_ui_pickers.cpp) --------------------------------
// A pick's answer: the chosen path (borrowed, valid only during the call;
// copy it), or null when the player cancelled.
using PickCompletion = std::function<void(const char *path)>;
// One request for a path. Mode 0 open an existing file, 1 choose a file to
// save, 2 choose a folder. Empty title: the picker's default for the mode;
// empty patterns: any file. The start path and the setup flag only matter
// to the built-in browser.
struct PickRequest {
    int mode = 0;
    std::string title;
    std::vector<std::string> patterns;
    std::string filter_description;
    std::string start_path;
    bool inside_setup = false;
    PickCompletion completion;
};
// The desktop dialogs ui_pick asks first: the launcher library's zenity
// layer, unless a test has put its own answers here. The pick functions
// answer 1 chosen (path in out), 0 cancelled or refused, anything else
// failed.
struct PickPlatform {
    bool (*available)();
    int (*pick_file)(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
    int (*pick_save_file)(const char *title, const char *const *patterns, int count,
                          const char *description, char *out, size_t size);
    int (*pick_folder)(const char *title, char *out, size_t size);
};
extern PickPlatform g_pick_platform;
PickPlatform pick_platform_desktop();
// Set once a desktop pick fails; only the game panel's offer reads it.
extern bool g_native_picker_failed;
bool prefer_builtin_file_picker();
void ui_pick(LauncherModel *model, PickRequest request);
void ui_pick_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                  const char *description, PickCompletion completion);
void ui_pick_save_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                       const char *description, PickCompletion completion);
void ui_pick_folder(LauncherModel *model, const char *title, PickCompletion completion);
// The game file's request: null pattern entries are skipped, the start
// path is rom_picker_start_path, no completion.
PickRequest rom_pick_request(LauncherModel *model, const char *title, const char *const *patterns,
                             int count, const char *description, bool inside_setup);
// The same request with a completion that makes a chosen path the game file.
void request_rom_picker(LauncherModel *model, const char *title, const char *const *patterns,
                        int count, const char *description, bool inside_setup);
std::string rom_picker_start_path(const LauncherModel *model);
bool builtin_file_picker_should_be_offered();
// Tests: the desktop layer back in place, no failure seen, the browser closed.
void launcher_pickers_reset();

// ---- Built-in file browser (launcher_ui_browser.cpp) -----------------------
struct BuiltinPickerState {
    bool open = false;
    bool inside_setup = false;    // drawn by the setup wizard, not its own modal
    bool focus_name_once = false; // the name field takes the keyboard next frame
    int mode = 0;                 // as PickRequest
    char title[96] = "Select file";
    char folder[1024] = {};
    char file_name[1024] = {};
    char message[256] = {};
    bool overwrite_armed = false; // save mode: the next confirm replaces the file
    std::vector<std::string> patterns;
    std::string filter_description;
    PickCompletion completion;
};
extern BuiltinPickerState g_picker;
struct PickerEntry {
    std::filesystem::path path;
    bool is_folder;
};
// Opening replaces a pending pick; its completion is dropped uncalled.
void open_builtin_picker(LauncherModel *model, PickRequest request);
std::filesystem::path builtin_picker_initial_path(const LauncherModel *model,
                                                  const std::string &start);
void draw_standalone_builtin_rom_picker(LauncherModel *model, const LauncherTheme &theme);
void draw_builtin_rom_picker_contents(LauncherModel *model, const LauncherTheme &theme,
                                      bool in_popup);
bool builtin_picker_matches(const std::filesystem::path &path);
// The folder's rows as the browser lists them for g_picker's mode and
// patterns, folders first, then by lower-cased name; false when the folder
// cannot be opened (the list is then empty).
bool builtin_picker_listing(const std::filesystem::path &folder, std::vector<PickerEntry> &out);
void builtin_picker_finish(const char *path);
std::string lower_ascii(const std::string &text);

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
// A button and a combo item whose caption is drawn as given: never read as
// an ImGui ID or cut at "##" (host and package texts go through these).
bool caption_button(const char *id, const char *caption, ImVec2 size);
bool caption_selectable(const char *id, const char *caption, bool selected);
// A check box with its caption beside it, drawn as given; true on a click.
bool captioned_check(const char *id, const char *caption, bool on);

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

// ---- Colour emoji, flag sheet, sprites (launcher_ui_emoji.cpp) -------------
// Scanning, rendering and the flag sheet are the C interface of
// recomp_emoji.h. Each emoji sequence the UI shows gets a sprite: its colour
// picture as a custom glyph of the main font under a private-use character
// of its own. Glyph codes of this Dear ImGui build are 16 bits, so the
// sprites take U+E000 + index (three UTF-8 bytes, EE 80 80 for the first).
constexpr uint32_t kEmojiSpriteBase = 0xE000;
constexpr size_t kEmojiSpriteMax = 1024;
constexpr size_t kEmojiSpriteBytesMax = 8u * 1024u * 1024u;
struct EmojiSprite {
    std::string key;         // the sequence's UTF-8 bytes as registered
    uint32_t code_point = 0; // kEmojiSpriteBase + index
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // width x height x 4, RGBA straight alpha
    bool rendered = false;
    int atlas_rect = -1; // the atlas' custom rectangle, -1 when none
};
// Every sprite, in registration order; none is ever removed.
extern std::vector<EmojiSprite> g_emoji_sprites;
// The size sprites are drawn at (0 until the fonts are first built) and the
// pixel bytes they hold.
extern int g_emoji_px;
extern size_t g_emoji_sprite_bytes;
// A new sprite waits for the next font rebuild.
extern bool g_emoji_atlas_dirty;
// The sprite character of a sequence, registering and rendering it when new;
// 0 when there is nothing to show (fonts not built, render failed, cache
// full).
uint32_t emoji_register(const char *utf8, size_t len);
bool emoji_cache_has_room();
// The UTF-8 form of a code point (1 to 4 bytes, no terminator): its length.
int utf8_encode(uint32_t code_point, char *out);
// The text with every sprite character put back as its emoji sequence;
// stops before the first piece that does not fit whole; always terminated.
void emoji_restore(const char *text, char *out, size_t size);
// The lenient decoder of emoji_restore: continuation bytes are not checked;
// an empty input gives 0 and length 1.
size_t emoji_utf8_decode(const char *bytes, size_t len, uint32_t *code_point);
// Called by the font rebuild before and after ImFontAtlas::Build: adds a
// glyph rectangle per sprite (drawing them afresh when the size changed),
// then copies the sprites' pixels into the built texture.
void emoji_atlas_reserve(ImFontAtlas *atlas, ImFont *font, float size);
void emoji_atlas_blit(ImFontAtlas *atlas);
// The function sprites are drawn with (recomp_emoji_render; null puts it
// back). Tests give a fake.
void emoji_set_renderer(int (*render)(const char *utf8, size_t len, int px,
                                      struct RecompEmojiBitmap *out));
// Forgets every sprite (tests).
void emoji_sprites_reset();

// ---- Online play (launcher_netplay_*.cpp) ----------------------------------
void draw_netplay(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_mode_page(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_signin_page(LauncherModel *model, const LauncherTheme &theme);
void draw_lobby(LauncherModel *model, const LauncherTheme &theme);
void draw_lobby_footer(LauncherModel *model, const LauncherTheme &theme, ImVec2 origin, float y,
                       float height, float width);
void draw_netplay_player_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_network_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_host_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_password_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_direct_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_automatch_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_moderation_modal(LauncherModel *model, const LauncherTheme &theme);
void draw_netplay_report_modal(LauncherModel *model, const LauncherTheme &theme);
// Tests: the lobby room's and the Host Lobby modal's statics back to their
// start values (launcher_netplay_lobby.cpp, launcher_netplay_host_modal.cpp).
void launcher_netplay_lobby_reset();
void launcher_netplay_host_modal_reset();
// Session helpers the router and the footer use.
const struct RecompLauncherCNetplayCallbacks *np_cb(const LauncherModel *model);
bool np_lobby_seated(const LauncherModel *model);
const char *np_effective_name(const LauncherModel *model);
void np_open_name_modal(LauncherModel *model);
bool np_lobby_mods_summary(const LauncherModel *model, char *out, size_t size);
int np_automatch_state(const LauncherModel *model);
void np_refresh_lobby_list(LauncherModel *model);
// The four footer actions of the netplay page.
void np_footer_host(LauncherModel *model);
void np_footer_network(LauncherModel *model);
void np_footer_automatch(LauncherModel *model);
void np_footer_automatch_tooltip(LauncherModel *model);
// A remote text into out with every emoji sequence replaced by its sprite
// character, cut to size and always terminated; out ("" for no out).
// Defined with the chat (launcher_netplay_chat.cpp).
const char *emoji_display(const char *text, char *out, size_t size);

// ---- Mods page (launcher_mods_page.cpp) ------------------------------------
// Its sections and views, and the listing rules: launcher_mods_ui.h.
void draw_mods(LauncherModel *model, const LauncherTheme &theme);
