// The launcher's host records: what a host program tells the launcher about
// its game and features (RecompLauncherCConfig), the settings block that the
// launcher edits and hands back (RecompLauncherCSettings), the action that
// ends a launcher run, the launch record of an online match and the answers
// that the host's check callbacks fill.
//
// Conventions of every record here: texts are NUL-terminated and may be
// null; a flag is a signed 32-bit value, nonzero meaning yes; a text list
// is an array of text pointers whose length is the count field that follows
// it; a null callback switches its feature off. The host owns everything
// the config points to and keeps it alive for the whole launcher call; the
// launcher only reads it and frees nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher_netplay.h"

// Owned by other parts of the launcher; only pointers to them travel here.
struct LauncherModel;
struct LauncherPlatform;
struct LauncherTexture;
struct RecompLauncherCNetplayCallbacks;
struct RecompLauncherCModProvider;

// How a launcher run ends; the model keeps it as its exit request.
enum LauncherAction : int32_t {
    LAUNCHER_ACTION_NONE = 0,     // the front-end loop goes on
    LAUNCHER_ACTION_PLAY = 1,     // play, or resume a running game
    LAUNCHER_ACTION_QUIT = 2,     // window closed or QUIT GAME
    LAUNCHER_ACTION_RELAUNCH = 3, // a finished rebuild asks for a restart
};

// The launch record of an online match (RecompLauncherCNetplayLaunch) is
// the netplay module's, in launcher_netplay.h.

// BIOS answer, 176 bytes, zeroed by the launcher before each check.
struct RecompLauncherCBiosInfo {
    int32_t usable; // nonzero: the BIOS can be used without further steps
    int32_t flag_b; // kept by the model as bios_flag_b
    char message[160];
    int32_t needs_regenerating;
    int32_t not_needed;
};
static_assert(sizeof(RecompLauncherCBiosInfo) == 176);
static_assert(offsetof(RecompLauncherCBiosInfo, message) == 8);
static_assert(offsetof(RecompLauncherCBiosInfo, needs_regenerating) == 168);
static_assert(offsetof(RecompLauncherCBiosInfo, not_needed) == 172);

// Disc answer, 272 bytes. The two words, the two texts and the final word
// after the verdict mean what the host says; the model only keeps them.
struct RecompLauncherCDiscInfo {
    char serial[16];
    char region[8];
    uint8_t iso_header_ok;
    int32_t verdict; // 0 none, 1 verified, 2 verified with warnings, 3 failed
    int32_t word_a;
    int32_t word_b;
    char identity[65];
    char note[160];
    int32_t final_word;
};
static_assert(sizeof(RecompLauncherCDiscInfo) == 272);
static_assert(offsetof(RecompLauncherCDiscInfo, region) == 16);
static_assert(offsetof(RecompLauncherCDiscInfo, iso_header_ok) == 24);
static_assert(offsetof(RecompLauncherCDiscInfo, verdict) == 28);
static_assert(offsetof(RecompLauncherCDiscInfo, identity) == 40);
static_assert(offsetof(RecompLauncherCDiscInfo, note) == 105);
static_assert(offsetof(RecompLauncherCDiscInfo, final_word) == 268);

// Memory-card answer, 24 bytes.
struct RecompLauncherCMemcardInfo {
    int32_t status; // nonzero: the card is readable
    int32_t reserved;
    uint8_t blocks[15]; // one byte per save block, nonzero = used
    uint8_t reserved_b;
};
static_assert(sizeof(RecompLauncherCMemcardInfo) == 24);
static_assert(offsetof(RecompLauncherCMemcardInfo, blocks) == 8);

// Transfer-pak answer, 152 bytes, defined by the host; the pages show the
// cartridge's title, save description, id text and colour (1..4).
struct RecompLauncherCTpakInfo {
    char title[64];
    char save_description[64];
    char id_text[16];
    int32_t cartridge_colour;
    int32_t reserved;
};
static_assert(sizeof(RecompLauncherCTpakInfo) == 152);
static_assert(offsetof(RecompLauncherCTpakInfo, cartridge_colour) == 144);

// One page of the host's manual: title and body (UTF-8, "\n" line ends).
struct ManualSection {
    const char *title;
    const char *body;
};

// One disc of a multi-disc set.
struct RecompLauncherCDisc {
    int32_t number;
    const char *label;
    const char *expected_path;
};

// One host option row: label and its value texts.
struct RecompLauncherCHostOption {
    const char *label;
    const char *const *values;
    int32_t value_count;
};

// A pair of the host's translation table: English text, translation. The
// table ends at the first pair with a null text or an empty English text.
typedef const char *const RecompLauncherCTranslationPair[2];

struct RecompLauncherCSettings;

// The progress function the launcher hands to the host's background jobs.
typedef void (*RecompLauncherCProgressFn)(void *job, float fraction, const char *text);
// Shape shared by disc_prepare, rebuild, pgo_optimize and fmv_timing:
// (input path, output path buffer, its size 512, message buffer, its size
// 256, progress function, job) -> nonzero on success.
typedef int (*RecompLauncherCJobFn)(const char *input_path, char *output_path, int output_size,
                                    char *message, int message_size,
                                    RecompLauncherCProgressFn progress, void *job);

// The host's description of the game and of what the launcher offers.
// Console presets (launcher_profile_apply) fill console_name, console_id,
// media_noun and the offer flags before the host fills the rest; the
// defaults named below are the ones the readers apply.
struct RecompLauncherCConfig {
    const char *title;  // "Unknown Game" when null
    const char *region; // the built-in disc answer uses "NTSC-U" when empty
    uint32_t expected_crc32;
    int32_t check_crc32;        // expected_crc32 is given
    const uint8_t *sha256_list; // accepted SHA-256 digests, 32 bytes each
    uint64_t sha256_count;
    const char *const *sha1_list; // 40 hexadecimal digits, either case
    uint64_t sha1_count;
    int32_t offers_widescreen;
    int32_t max_players; // 1..8; 0 or less means 2
    int32_t offers_msu1;
    const char *msu1_note;
    const char *msu1_patch_path;
    const char *sram_path;    // non-null: the save row is offered
    const char *console_name; // picks the SystemProfile and the config.ini rule
    const char *console_id;   // picks the colour theme and the binding files
    const char *ini_path;     // its folder also holds "launcher-window.ini"
    const char *keybinds_path;
    int32_t offers_pad_modes;
    int32_t offers_pad_mode_choice;
    int32_t fixed_pad_mode; // 0..2, when offers_pad_mode_choice is clear
    int32_t offers_tpak;
    int32_t aspect_mask; // bit 1: 16:9, bit 2: 21:9 (4:3 always); 0 = no aspect row
    int32_t offers_window_size;
    int32_t offers_renderer;
    int32_t offers_supersampling;
    int32_t offers_antialiasing;
    int32_t offers_texture_filter;
    int32_t offers_screen_kind;
    int32_t offers_frame_interp;
    int32_t offers_spu_hq;
    int32_t offers_skip_fmv;
    int32_t needs_bios;
    int32_t offers_deadzone;
    const char *media_noun; // "ROM" when null
    const char *const *language_names;
    int32_t language_count; // entries of language_names and language_codes
    int (*disc_verify)(const char *game_path, RecompLauncherCDiscInfo *answer);
    int (*memcard_inspect)(const char *card_path, RecompLauncherCMemcardInfo *answer);
    const char *boxart_path;         // "assets/img/boxart.tga" when empty
    const char *const *aspect_names; // replace the built-in three when given
    int32_t aspect_count;
    int32_t aspect_experimental;
    const char *const *scale_names;
    int32_t scale_count; // scale limit = count, at most 12; 6 without a list
    const char *const *filter_names;
    int32_t filter_count;
    const char *const *audio_device_names;
    int32_t audio_device_count;
    const char *const *renderer_names;
    int32_t renderer_count; // entries of renderer_names and renderer_ids
    const char *const *renderer_ids;
    const char *renderer_note;
    int32_t pak_port_count; // 0..4
    int (*tpak_inspect)(const char *game_path, const char *save_path,
                        RecompLauncherCTpakInfo *answer);
    int32_t offers_camera_binds;
    int32_t offers_mouse_source;
    int32_t offers_integer_scale;
    int32_t offers_hdpack;
    const char *password_text_path;
    const char *password_label;
    const char *password_record_path; // holds the 22-byte password record
    const char *password_label_alt;   // preferred over password_label
    int32_t password_file_size;       // 2,048 when below 1
    int32_t password_record_offset;
    int32_t offers_zapper;
    int32_t offers_solar;
    int32_t offers_adaptive_view;
    int32_t netplay_enabled; // needs netplay too
    const RecompLauncherCNetplayCallbacks *netplay;
    int32_t start_in_netplay;
    const char *start_lobby_name;
    int32_t force_setup;
    int (*bios_verify)(const char *bios_path, RecompLauncherCBiosInfo *answer);
    int (*disc_prepare_plain)(const char *input_path, char *output_path, int output_size,
                              char *message, int message_size);
    const char *disc_step_button;
    const char *disc_step_note;
    const char *cache_file_name; // "rom.cfg" when empty
    void (*sidecar_write)(void *context, const char *game_path, const char *bios_path);
    void *sidecar_context; // also passed to disc_set_write
    const RecompLauncherCModProvider *mod_provider;
    int32_t offers_gyro;
    int32_t offers_scaling_filter;
    int32_t offers_affine_filter;
    const char *const *layout_names;
    int32_t layout_count;
    int32_t setup_flag_a;
    const char *track_image_hint;
    const char *disc_prepare_busy_text; // "Preparing disc image…" when empty
    const char *disc_ready_text;        // "Disc ready." or "Sources ready — starting build…"
    RecompLauncherCJobFn disc_prepare;
    RecompLauncherCJobFn rebuild;
    int32_t build_after_prepare;
    int32_t restart_after_build;
    const char *rebuild_busy_text; // "Building game…" when empty
    const char *build_done_text;   // "Build complete." when empty
    RecompLauncherCJobFn pgo_optimize;
    const char *pgo_busy_text; // "Optimizing FMV (instrument → train → rebuild)…" when empty
    const char *pgo_done_text; // "FMV optimize complete." when empty
    RecompLauncherCJobFn fmv_timing;
    const char *fmv_timing_busy_text; // "Regenerating sources and rebuilding…" when empty
    const char *fmv_timing_done_text; // "FMV timing applied." when empty
    int32_t setup_needs_build;
    int32_t needs_toolchain;
    int (*toolchain_present)(LauncherModel *model);
    int (*toolchain_ensure)(int mode, const char *zip_path, char *message, int message_size,
                            RecompLauncherCProgressFn progress, void *job);
    int32_t offers_perspective;
    int32_t offers_rewind;
    int32_t offers_vsync;
    int32_t setup_wizard; // the setup fields are read only when set
    int (*toolchain_version)(char *name, int name_size, char *version, int version_size);
    const char *(*toolchain_missing_text)(void);
    const char *aspect_row_label; // "Aspect ratio" when null
    const char *aspect_row_tooltip;
    const RecompLauncherCSettings *defaults; // null: restore-defaults not offered
    int32_t offers_assist_shortcuts;
    const char *host_mode_note;
    const char *about_text;
    int32_t offers_assist;
    const char *const *shortcut_labels;
    int32_t shortcut_count; // 0..8
    int32_t offers_identity;
    const char *identity_note;
    int32_t offers_shader;
    int32_t offers_fmv_filter;
    const int32_t *shortcut_key_defaults; // shortcut_count binding codes
    const int32_t *shortcut_pad_defaults;
    int32_t ff_speed_min; // below 1 -> 2
    int32_t ff_speed_max; // raised to ff_speed_min when below it
    int32_t offers_rom_patch;
    const char *rom_patch_note;
    const char *rom_patch_cache;
    const char *rom_patch_aux; // SHA-1 text the patched image must have
    const RecompLauncherCDisc *discs;
    int32_t disc_count; // at most 8 are used
    const char *icon_path;
    void (*disc_set_write)(void *context, const char *const *disc_paths, int count,
                           const char *bios_path);
    int32_t offers_virtual_stylus;
    int (*sbi_resolve)(const char *game_path, const char *sbi_path, char *resolved,
                       int resolved_size, char *error, int error_size);
    int32_t offers_frame_blend;
    int32_t offers_run_ahead;
    int32_t offers_display_aspect;
    int32_t in_game;
    int32_t offers_open_launcher;
    int32_t offers_scanlines;
    const char *const *netplay_views;
    int32_t netplay_view_count; // 0..16
    const char *const *game_patterns;
    int32_t game_pattern_count;
    const char *game_pattern_hint;
    const char *bios_name;
    const char *const *bios_patterns;
    int32_t bios_pattern_count;
    const char *bios_pattern_hint;
    int (*bios_verify_ex)(void *context, const char *bios_path, const char *game_path,
                          RecompLauncherCBiosInfo *answer); // preferred over bios_verify
    void *bios_verify_context;
    int32_t host_records_paths; // no "rom.cfg", "disc.cfg", "bios.cfg"
    const char *const *internal_res_labels;
    const int32_t *internal_res_values;
    int32_t internal_res_count;
    const char *internal_res_note;
    int32_t offers_dynamic_res;
    int32_t offers_render_pipeline;
    void (*netplay_view_changed)(int entering, int view);
    int (*bios_prepare)(const char *bios_path, char *message, int message_size,
                        RecompLauncherCProgressFn progress, void *job);
    const char *bios_prepare_title; // "Prepare this BIOS" when empty
    const char *bios_prepare_note;
    const char *bios_prepare_button;    // "Prepare BIOS" when empty
    const char *bios_prepare_busy_text; // "Compiling your BIOS for this build…" when empty
    const char *bios_ready_text;        // "BIOS ready." when empty
    int32_t assist_capture_slot;        // 1-based; outside 1..shortcut_count: none
    int32_t quality_mask;               // bit n-1: preset n (1 Low .. 4 Ultra)
    int32_t quality_detected;
    const char *quality_note;
    void (*quality_apply)(int preset, RecompLauncherCSettings *settings);
    int (*quality_detect)(void);
    const uint32_t *crc32_list;
    int32_t crc32_count;
    const char *tool_label;
    const char *tool_description;
    // (selected game file's path, message buffer, its size) -> nonzero on success.
    int (*tool)(const char *context, char *message, int message_size);
    const char *options_title;
    const RecompLauncherCHostOption *options;
    int32_t option_count;              // at most 4 are used
    const char *const *language_codes; // parallel to language_names
    int32_t boxart_when_verified;
    int32_t accepts_drop;
    const char *drop_hint;
    int (*manual)(const char *language_code, const ManualSection **pages);
    int32_t tool_in_audio;
    int32_t host_mouse_panel;
    const char *controls_help;
    const char *status_line;
    const char *translation_language;
    const RecompLauncherCTranslationPair *translation_table;
    // Shown in the online pages' status line when the game-file check for
    // online play fails (hosting, joining); a built-in sentence when null.
    const char *netplay_disc_hint;
    // The game file's expected length in bytes (0: not given); with
    // expected_crc32, a file that does not verify is shown against both.
    uint32_t expected_size;
};

// The persisted settings: a plain record of fixed size that the host owns
// and passes by address. The launcher copies it into the model at start and
// back at the end; the host's defaults use the same record. Texts are
// NUL-terminated fixed arrays.
struct RecompLauncherCSettings {
    int32_t output_method; // 0..2; a shader sets 2
    int32_t window_scale;  // 1..scale limit
    int32_t fullscreen;    // 0 off, 1 borderless, 2 exclusive
    int32_t ignore_aspect;
    int32_t linear_filter;
    int32_t game_filter; // index into filter_names
    int32_t widescreen;
    int32_t audio_enabled;
    int32_t audio_rate;      // 32040, 32000, 44100, 48000
    int32_t volume;          // 0..100
    int32_t input_source[8]; // 0 none, 1 keyboard, 2 gamepad
    int32_t deadzone[8];     // per cent
    int32_t skip_launcher;
    int32_t msu1_enabled;
    char msu1_dir[512];
    int32_t pad_mode[8];
    int32_t aspect;       // into aspect_names, else 0 4:3, 1 16:9, 2 21:9
    int32_t window_width; // 960, 1280, 1600, 1920
    int32_t renderer;
    int32_t supersampling; // 1..4, 0 counts as 1
    int32_t antialiasing;  // 0, 2, 4, 8
    int32_t texture_filter;
    int32_t screen_kind;
    int32_t frame_interp;
    int32_t interp_fps; // 0 = display refresh, 90, 120, 144, 165, 240
    int32_t spu_hq;
    int32_t skip_fmv;
    int32_t turbo_loads;
    int32_t ui_language; // index into language_names / language_codes
    char bios_path[512]; // empty: built-in replacement BIOS
    char memcard_path[2][512];
    int32_t memcard_enabled[2];
    char audio_device[128]; // empty: system default
    char tpak_game_path[4][512];
    char tpak_save_path[4][512];
    int32_t tpak_enabled[4];
    int32_t mouse_enabled;
    float mouse_sensitivity; // 0.01..0.5 (0.06)
    int32_t mouse_invert_x;
    int32_t mouse_invert_y;   // default 1
    int32_t mouse_buttons[3]; // defaults 0, 2, -1 = none
    int32_t integer_scale;
    int32_t hdpack_enabled;
    char hdpack_dir[512];
    int32_t ws_cells; // 1..16, 0 counts as 8
    int32_t adaptive_view;
    char player_name[64];
    RecompLauncherCNetplayLaunch netplay_match; // cleared at every start
    char pad_guid[8][40];
    float gyro_sensitivity; // 0.25..4 (1)
    int32_t sharp_fractional;
    int32_t affine_filter;
    char solar_postal_code[16];
    char solar_country[8];
    int32_t solar_source;
    int32_t solar_manual_step;
    int32_t solar_full_sun; // 300..1200
    int32_t display_layout;
    int32_t geometry_correction;
    int32_t perspective_texturing;
    int32_t multitap;
    int32_t multitap_analog;
    int32_t assist_enabled;
    int32_t keys[8][24];
    int32_t pad_buttons[8][24];
    int32_t ff_speed;
    int32_t shortcut_keys[8];
    int32_t shortcut_pads[8];
    int32_t rewind_depth; // 50, 100, 150, 200
    int32_t rewind_interval;
    char shader_path[512]; // non-empty: output method 2, renderer 1
    int32_t fmv_filter;    // 1 nearest, 2 bilinear, 3 sharp, 4 bicubic
    int32_t vsync;         // 1 on, 2 off, 3 adaptive
    int32_t rom_patch_enabled;
    char rom_patch_path[512];
    char rom_patch_source[512]; // cleared at start
    char rom_patch_digest[41];  // cleared at start
    char rom_patch_crc[9];      // 8 lower-case hexadecimal digits; cleared at start
    int32_t rewind_enabled;
    int32_t disc_number;
    int32_t virtual_stylus;
    int32_t frame_blend;
    int32_t run_ahead; // 0..4
    char renderer_id[64];
    int32_t pad_slot[8]; // the chosen pad's id + 1, 0 when none
    int32_t scanlines;
    int32_t scanline_strength; // 1..100 (50 when out of range)
    int32_t netplay_view;
    int32_t internal_resolution;
    int32_t zapper_mouse;     // 1 on, -1 off
    int32_t zapper_crosshair; // 1 on, -1 off
    int32_t dynamic_resolution;
    int32_t lowest_resolution; // 1, 720, 1080, 1440
    int32_t render_thread;
    int32_t present_thread;
    int32_t smooth_motion;
    int32_t quality_preset; // 0..5 (5 = Custom)
    int32_t quality_base;
    int32_t host_mouse_sensitivity; // per cent (0 is shown and stored as 100)
    int32_t capture_mouse;
    int32_t host_option_value[4];
};
// The block's layout is shared with hosts that keep it on disk or pass it
// between builds: any change of size or placement must be deliberate.
static_assert(sizeof(RecompLauncherCSettings) == 11156);
static_assert(offsetof(RecompLauncherCSettings, msu1_dir) == 112);
static_assert(offsetof(RecompLauncherCSettings, netplay_match) == 7112);
static_assert(offsetof(RecompLauncherCSettings, keys) == 7752);
static_assert(offsetof(RecompLauncherCSettings, rom_patch_crc) == 10953);
static_assert(offsetof(RecompLauncherCSettings, host_option_value) == 11140);

// ---- The launch entry ---------------------------------------------------

// Runs the launcher: shows its window, lets the player choose the game file
// and change settings, and reports the outcome: 0 start the game, 1 do not
// start, 2 the launcher could not run (or only the picker self-test ran),
// 3 relaunch the executable. base_dir is not read; game_path may be null;
// the chosen game path goes into chosen (size bytes) whenever the window
// ran to its end (0, 1 and 3), so that a host keeps it when the player
// quits too; the self-test leaves it untouched and a run that threw
// empties it.
int32_t recomp_launcher_run_window(const char *title, RecompLauncherCSettings *settings,
                                   const RecompLauncherCConfig *config, const char *base_dir,
                                   const char *game_path, char *chosen, int32_t size);
// A host that keeps using SDL after the launcher sets this (SDL stays up).
void recomp_launcher_set_preserve_sdl(int32_t preserve);
// The executable the last run asked to relaunch: 1 with it copied (cut to
// size), 0 with the buffer untouched when there is none.
int32_t recomp_launcher_relaunch_exe(char *buffer, int32_t size);

// The pieces of the entry, for checks.

// The hand-off of a match negotiated by an earlier run (RECOMP_NETPLAY_LAUNCH):
// 0 when none is pending; otherwise 1 with *failed 0 (handed to the game)
// or 1 (refused; reported on stderr and in the status file).
int32_t netplay_handoff(RecompLauncherCSettings *settings, const RecompLauncherCConfig *config,
                        const char *game_path, char *chosen, int32_t size, int32_t *failed);
// Writes "<record>.status": {"ok":true} or {"ok":false,"why":"..."}.
void handoff_status(const char *record_path, bool ok, const char *reason);
// Reads the launch record whole (1..4,194,304 bytes), NUL-terminated, for
// the caller to free; null with the reason written otherwise.
char *handoff_read_record(const char *record_path, char *reason, size_t reason_size);
// "launcher-window.ini" beside the host's ini file; 0 when it cannot be built.
int32_t launcher_window_size_path(const char *ini_path, char *buffer, size_t capacity);
void launcher_window_size_load(const char *path, int32_t *width, int32_t *height);
void launcher_window_size_save(const char *path, int32_t width, int32_t height);
// One value of that file: 200..16,384 followed only by blanks; 0 otherwise.
int32_t launcher_window_dimension(const char *text);
// Replaces the front-end loop the entry runs (null: the real one), so that
// a check can answer an action without a person at the window.
typedef int32_t (*LauncherBackendFn)(LauncherPlatform *platform, LauncherModel *model,
                                     const struct LauncherTheme *theme);
void launcher_entry_set_backend(LauncherBackendFn backend);
