// The launcher model: the launcher's whole state for one run. The launch
// entry keeps one LauncherModel on its own storage, fills it once with
// launcher_model_init, lends it to the front-end, and copies its settings
// back with launcher_model_commit. The front-end reads the fields directly
// and changes them through the operations declared here (and, for input,
// the bindings files).
//
// Every operation accepts a null model and then does nothing, or returns
// 0, false, -1 or "" as noted. Texts returned are the model's own buffers
// or constants; the caller never frees them. The model keeps pointers into
// the host's config and defaults, which must outlive the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher_profile.h"
// copy_str, the one bounded copy every model file uses.
#include "launcher_text.h"
#include "launcher_netplay.h"
#include "recomp_launcher_c.h"

// The front-end's pages. Views 3, 7, 8 and 9 are the online views.
enum LauncherView : int32_t {
    LAUNCHER_VIEW_DASHBOARD = 0,
    LAUNCHER_VIEW_SETTINGS = 1,
    LAUNCHER_VIEW_CONTROLLER = 2,
    LAUNCHER_VIEW_NETPLAY = 3,
    LAUNCHER_VIEW_MODS = 4,
    LAUNCHER_VIEW_ASSIST = 5,
    LAUNCHER_VIEW_CREDITS = 6,
    LAUNCHER_VIEW_LOBBY = 7,
    LAUNCHER_VIEW_NETPLAY_MODE = 8,
    LAUNCHER_VIEW_SIGN_IN = 9,
    LAUNCHER_VIEW_MANUAL = 10,
};

// The host's long operations that run on the background job's thread.
enum LauncherJobKind : int32_t {
    LAUNCHER_JOB_DISC_PREPARE = 0,
    LAUNCHER_JOB_REBUILD = 1,
    LAUNCHER_JOB_TOOLCHAIN = 2, // install or update
    LAUNCHER_JOB_PGO = 3,       // FMV optimisation, a profile-guided rebuild
    LAUNCHER_JOB_FMV_TIMING = 4,
    LAUNCHER_JOB_BIOS_PREPARE = 5,
};

constexpr int kLauncherMaxDiscs = 8;
constexpr int kLauncherPathSize = 512;
constexpr int kLauncherLabelSize = 32;
constexpr int kLauncherBindSlots = 24;
constexpr int kLauncherHotkeys = 18;

// The 12 default key labels of player 1.
extern const char *const kP1Defaults[12];
extern const int32_t kWindowWidths[4];
extern const int32_t kInterpFpsTable[6];

struct LauncherModel {
    // ---- 1. Host copies, taken once at start ----------------------------
    // The host's config as the model reads it: texts and lists point into
    // the host's data; the start rules are applied to this copy (title,
    // clamps, the setup fields cleared for a host without a wizard), and
    // the fields the model must not use (ini_path, keybinds_path,
    // icon_path, the translation pair) are left null.
    RecompLauncherCConfig host;
    bool netplay_on; // netplay_enabled and a netplay module both given
    // ---- 2. Profile, never null after start ------------------------------
    const SystemProfile *profile;
    // ---- 3. Settings -----------------------------------------------------
    RecompLauncherCSettings settings; // the values being edited
    RecompLauncherCSettings quality_snapshot;
    bool quality_snapshot_valid;
    RecompLauncherCSettings host_defaults;
    bool has_defaults;
    int32_t shortcut_key_defaults[8];
    int32_t shortcut_pad_defaults[8];
    // ---- 4. Game file ----------------------------------------------------
    bool rom_selected;
    char rom_path[kLauncherPathSize];
    char rom_sha1_text[41];
    char rom_label[128]; // file-name part, "(none)" without a selection
    char size_label[48]; // "%.2f MB (%ld Mbit)", "--" when unreadable
    bool crc_ok, sha256_ok, sha1_ok;
    // The whole file's length and CRC-32, as the host's own checks count
    // them (the game panel shows them against the expected ones); -1 and 0
    // while no file was read whole.
    int64_t rom_size;
    uint32_t rom_crc32;
    char patched_path[kLauncherPathSize]; // a prepared patched copy
    char patched_sha1_text[41];
    char patch_message[256];
    // ---- 5. Extras of other consoles -------------------------------------
    bool msu1_patch_available; // pending: offered and not yet dealt with
    bool msu1_patch_applied;   // dealt with (applied or skipped)
    char password_text[128];
    uint16_t memcard_mask[2]; // bit i: block i + 1 in use
    bool memcard_valid[2];
    bool memcard_inspected[2];
    bool memcard_new[2];
    RecompLauncherCTpakInfo tpak_info[4];
    bool tpak_readable[4];
    // ---- 6. Disc set -----------------------------------------------------
    const RecompLauncherCDisc *discs;
    int32_t disc_count; // 0..8
    int32_t disc_index; // -1 without a set
    char disc_user_path[kLauncherMaxDiscs][kLauncherPathSize];
    char disc_label_buf[kLauncherMaxDiscs][32];
    RecompLauncherCDiscInfo disc_info; // answer of the last check
    // ---- 7. UI state -----------------------------------------------------
    int32_t view;         // LauncherView
    int32_t exit_request; // LauncherAction
    int32_t config_player;
    bool in_netplay;         // the online views are active
    bool netplay_auto_start; // entered view 3 at start
    bool restore_defaults_confirm_open;
    bool skip_confirm_open;
    bool pgo_confirm_open;
    bool fmv_timing_confirm_open;
    // Setup wizard.
    bool setup_open;
    int32_t setup_step; // 0 toolchain, else the setup screen
    bool toolchain_ready;
    bool toolchain_auto_download;
    bool toolchain_present;
    bool toolchain_update_available;
    bool toolchain_update_skipped;
    bool toolchain_step_done;
    char toolchain_name[64];
    char toolchain_version[64];
    char toolchain_zip_path[kLauncherPathSize];
    // BIOS state.
    bool bios_usable;
    bool bios_flag_b;
    bool bios_needs_regen;
    bool bios_not_needed;
    bool bios_refused;           // the last chosen file was refused
    bool bios_found_automatically; // front-end: found without the player
    bool bios_needs_attention;     // front-end: the BIOS row asks for a look
    char bios_status[256];
    bool bios_confirm_open;
    char bios_pending_path[kLauncherPathSize];
    bool bios_return_to_wizard;
    bool bios_provisional;
    char bios_previous_path[kLauncherPathSize];
    bool bios_play_prompt_open;
    // Background job.
    bool job_running;
    float job_phase;    // spinner, 0..1
    float job_progress; // -1 while no fraction is known
    char job_title[128];
    char job_status[256];
    char job_error[256];
    bool built;
    char built_game_path[kLauncherPathSize];
    // Owned by the front-end: the host tool, mods, manual.
    char tool_message[768];
    bool tool_last_ok;
    bool tool_confirm_open;
    char mods_message[256];
    // The mods pages' provider: null at start and changed by no operation
    // of the model (the host's provider is read only by the launch hand-off).
    const RecompLauncherCModProvider *mod_provider;
    int32_t manual_section;
    int32_t mod_feature_index;
    int32_t mod_package_index;
    bool mods_packages_tab;
    char mods_search[96];
    // ---- 8. Online play (used by the online pages only) ------------------
    int32_t netplay_mode; // 1 LAN and direct IP, 2 online
    int32_t lobby_selected; // -1 none
    bool lobby_list_requested;
    bool lobby_list_loaded;
    bool lan_lobby;
    char lan_lobby_address[96];
    char netplay_status[160];
    char name_edit[64];
    char name_modal_message[128];
    bool name_modal_open;
    bool name_asked_once;
    char lobby_name_error[128];
    bool host_lobby_open, network_settings_open, join_lobby_open, ignored_open, report_open,
        join_direct_open, automatch_open, lobby_settings_open;
    char report_message_id[40];
    char report_player_name[64];
    char report_note[512];
    int32_t report_reason;
    int32_t report_result;
    char report_error[160];
    char password_edit[64];
    char lobby_url[256];
    char preferred_port[16];
    char host_ip[64];
    char preferred_ip[64];
    int32_t local_address_count; // 0..8
    RecompLauncherCNetplayLocalAddress local_addresses[8];
    char lobby_player_name[64];
    char host_lobby_name[96]; // "%s's Lobby" with the player name
    char host_password[64];
    char host_port[16];
    bool host_as_lan;
    int32_t host_max_players;
    int32_t room_size; // of the current lobby, 0 unknown
    int32_t display_index;
    char server_chat_input[256];
    uint32_t server_chat_seq;
    bool server_chat_refocus;
    int32_t player_limit;
    bool match_found_shown;
    char lobby_host_address[96];
    char direct_ip[64];
    char direct_port[16];
    char direct_password[64];
    int32_t input_delay;
    bool manual_delay;
    int32_t input_prediction;
    bool manual_prediction;
    char public_address[64];
    bool public_address_asked;
    char relay_description[200];
    bool rollback;
    int32_t host_player_count;
    char lobby_chat_input[256];
    uint32_t lobby_chat_seen;
    bool lobby_chat_scroll;
    // ---- 9. Input state --------------------------------------------------
    bool capture_active, capture_pad, capture_assist, map_all_running, capture_waiting_release,
        capture_mouse_buttons, hk_capturing, camera_capturing;
    int32_t capture_slot, capture_binding, map_all_pos, hk_index, camera_index, assist_entry;
    int32_t pad_instance[8];
    char pad_name[8][64];
    char key_labels[8][kLauncherBindSlots][kLauncherLabelSize];
    char key2_labels[8][kLauncherBindSlots][kLauncherLabelSize];
    char pad_labels[8][kLauncherBindSlots][kLauncherLabelSize];
    char camera_labels[12][kLauncherLabelSize];
    char hotkey_labels[kLauncherHotkeys][kLauncherLabelSize];
    // Light gun: mouse aiming and the crosshair.
    bool zapper_mouse_on;
    bool zapper_crosshair_on;
};

// ---- Helpers shared by the model's files ---------------------------------

int clampi(int v, int low, int high);
float clampf(float v, float low, float high);
bool lm_path_readable(const char *path);
bool lm_path_exists(const char *path);
bool lm_is_sbi_path(const char *path);
// The absolute form of path made lexically: the current folder joined and
// "." / ".." folded; the file need not exist. False when it does not fit.
bool lm_make_absolute(const char *path, char *out, size_t size);
// The folder of the running executable, with a trailing "/" ("" unknown).
const char *lm_running_exe_dir();
// Tests only: a folder that lm_running_exe_dir answers instead (null ends
// the override).
void launcher_model_set_exe_dir_override(const char *folder);
// Replaces the file at path with text and a line feed, written beside and
// renamed over; false (old file kept) on any failure.
bool lm_write_line_file(const char *path, const char *text);
// Writes "text\n" to folder/name (deleting the file for a null or empty
// text); gives up above 1,099 characters.
void lm_write_sidecar_in_dir(const char *folder, const char *name, const char *text);
// The first line of path without its line end; false when unreadable.
bool lm_read_first_line(const char *path, char *out, size_t size);
bool lm_load_cached_rom_path(const RecompLauncherCConfig *config, const char *path, char *out,
                             size_t size);
bool lm_try_cached_rom_name(const char *name, char *out, size_t size);
bool lm_cache_candidate_path(const char *name, int where, char *out, size_t size);
bool lm_same_cache_name(const char *name, const char *other);
void lm_persist_cart_rom(LauncherModel *m);
// Copies src over dst (written beside and renamed over); false on failure.
bool lm_copy_file(const char *src, const char *dst);
bool pad_mode_is_psx_legacy(const LauncherModel *m);
// Stems and disc helpers (disc file).
void lm_path_stem(const char *path, char *out, size_t size);
bool lm_path_eq(const char *a, const char *b);
int lm_disc_index_for_path(const LauncherModel *m, const char *path);
int lm_swap_disc_token(const char *source, const char *word, bool with_blank, int from_number,
                       int to_number, char *out, size_t capacity);
void lm_bind_disc_selection(LauncherModel *m);
void run_verify(LauncherModel *m);
void update_msu1_patch_available(LauncherModel *m);
void lm_inspect_tpak(LauncherModel *m, int port);
void lm_inspect_memcard(LauncherModel *m, int port);
int lm_memcard_enabled_from_host(const LauncherModel *m, int port);
// The password record.
bool lm_qevpass_valid(const uint8_t record[22]);
void lm_qevpass_format_text(const uint8_t digits[12], char *out, size_t size);
uint8_t lm_qevpass_checksum(const uint8_t digits[12]);

// ---- Model (state, game file, cache, views) ------------------------------

void launcher_model_init(LauncherModel *m, const RecompLauncherCSettings *settings,
                         const RecompLauncherCConfig *config, const char *game_path);
void launcher_model_commit(LauncherModel *m, RecompLauncherCSettings *settings);
void launcher_model_set_view(LauncherModel *m, int view);
void launcher_model_open_config(LauncherModel *m, int player);
void launcher_model_set_rom(LauncherModel *m, const char *path);
// The model's own 512-character buffer (a shared empty one without a model).
char *launcher_model_rom_path(LauncherModel *m);
const char *launcher_model_effective_rom_path(const LauncherModel *m);
bool launcher_model_rom_verified(const LauncherModel *m);
// The player limit (2 when unset), replaced by the netplay module's
// max_players answer for a LAN (nonzero) or online room when it is 2 or
// more; always 2..8.
int launcher_model_netplay_room_max_players(const LauncherModel *m, int lan);
int launcher_model_pak_ports(const LauncherModel *m);
void launcher_model_apply_ui_language(LauncherModel *m);
void launcher_model_apply_renderer_settings(LauncherModel *m);
void launcher_model_apply_internal_resolution_settings(LauncherModel *m);
void launcher_model_password_reload(LauncherModel *m);
bool launcher_model_can_restore_defaults(const LauncherModel *m);
void launcher_model_request_restore_defaults(LauncherModel *m);
void launcher_model_cancel_restore_defaults(LauncherModel *m);
void launcher_model_restore_defaults(LauncherModel *m);

// ---- Option catalogue -----------------------------------------------------

int launcher_model_scale_max(const LauncherModel *m);
void launcher_model_set_scale(LauncherModel *m, int scale);
void launcher_model_cycle_scale(LauncherModel *m);
void launcher_model_toggle_filter(LauncherModel *m);
void launcher_model_cycle_scaling_filter(LauncherModel *m);
const char *launcher_model_scaling_filter_label(const LauncherModel *m);
void launcher_model_toggle_affine_filter(LauncherModel *m);
void launcher_model_toggle_frame_blend(LauncherModel *m);
void launcher_model_set_run_ahead(LauncherModel *m, int frames);
void launcher_model_toggle_widescreen(LauncherModel *m);
void launcher_model_toggle_adaptive_view(LauncherModel *m);
void launcher_model_cycle_view_mode(LauncherModel *m);
const char *launcher_model_view_mode_label(const LauncherModel *m);
bool launcher_model_aspect_offered(const LauncherModel *m);
void launcher_model_cycle_aspect(LauncherModel *m);
const char *launcher_model_aspect_label(const LauncherModel *m);
int aspect_choice_count(const LauncherModel *m);
int first_offered_aspect(const LauncherModel *m);
int next_offered_aspect(const LauncherModel *m, int current); // -1 when none
void launcher_model_cycle_display_layout(LauncherModel *m);
const char *launcher_model_display_layout_label(const LauncherModel *m);
void launcher_model_ws_cells_delta(LauncherModel *m, int step);
const char *launcher_model_ws_cells_label(const LauncherModel *m);
void launcher_model_cycle_freq(LauncherModel *m);
void launcher_model_volume_delta(LauncherModel *m, int step);
void launcher_model_cycle_window_size(LauncherModel *m);
const char *launcher_model_window_size_label(const LauncherModel *m);
int launcher_model_renderer_count(const LauncherModel *m);
bool launcher_model_renderer_offered(const LauncherModel *m);
void launcher_model_set_renderer(LauncherModel *m, int index);
void launcher_model_set_renderer_id(LauncherModel *m, const char *id);
void launcher_model_toggle_renderer(LauncherModel *m);
const char *launcher_model_renderer_id(const LauncherModel *m);
const char *launcher_model_renderer_label(const LauncherModel *m);
const char *launcher_model_renderer_label_at(const LauncherModel *m, int index);
const char *launcher_model_renderer_note(const LauncherModel *m);
void lm_renderer_sync_id(LauncherModel *m);
void launcher_model_set_vsync(LauncherModel *m, int mode);
void launcher_model_toggle_vsync(LauncherModel *m);
void launcher_model_cycle_vsync(LauncherModel *m);
const char *launcher_model_vsync_label(const LauncherModel *m);
void launcher_model_cycle_supersampling(LauncherModel *m);
const char *launcher_model_supersampling_label(const LauncherModel *m);
bool launcher_model_render_pipeline_offered(const LauncherModel *m);
bool launcher_model_render_pipeline_children_enabled(const LauncherModel *m);
bool launcher_model_quality_offered(const LauncherModel *m);
const char *launcher_model_quality_label(int preset);
void launcher_model_quality_select(LauncherModel *m, int preset);
void launcher_model_quality_redetect(LauncherModel *m);
void launcher_model_quality_track(LauncherModel *m);
bool quality_fields_equal(const RecompLauncherCSettings *a, const RecompLauncherCSettings *b);
bool launcher_model_internal_resolution_offered(const LauncherModel *m);
int launcher_model_internal_resolution_count(const LauncherModel *m);
const char *launcher_model_internal_resolution_label_at(const LauncherModel *m, int i);
int launcher_model_internal_resolution_index(const LauncherModel *m);
const char *launcher_model_internal_resolution_label(const LauncherModel *m);
void launcher_model_set_internal_resolution(LauncherModel *m, int i);
const char *launcher_model_internal_resolution_note(const LauncherModel *m);
void launcher_model_cycle_aa(LauncherModel *m);
const char *launcher_model_aa_label(const LauncherModel *m);
void launcher_model_toggle_texture_filter(LauncherModel *m);
const char *launcher_model_texture_filter_label(const LauncherModel *m);
void launcher_model_cycle_fmv_filter(LauncherModel *m);
const char *launcher_model_fmv_filter_label(const LauncherModel *m);
void launcher_model_set_shader_path(LauncherModel *m, const char *path);
void launcher_model_clear_shader_path(LauncherModel *m);
void launcher_model_toggle_geometry_correction(LauncherModel *m);
bool launcher_model_geometry_correction_inert(const LauncherModel *m);
void launcher_model_toggle_perspective_texturing(LauncherModel *m);
void launcher_model_cycle_screen_kind(LauncherModel *m);
const char *launcher_model_screen_kind_label(const LauncherModel *m);
// The screen-kind names in use: the profile's, else the four built-in.
const char *const *screen_kind_vocab(const LauncherModel *m, int *count);
void launcher_model_toggle_scanlines(LauncherModel *m);
void launcher_model_set_scanline_strength_pct(LauncherModel *m, int pct);
int launcher_model_scanline_strength_pct(const LauncherModel *m);
void launcher_model_toggle_frame_interp(LauncherModel *m);
void launcher_model_cycle_interp_fps(LauncherModel *m);
const char *launcher_model_interp_fps_label(const LauncherModel *m);
void launcher_model_toggle_spu_hq(LauncherModel *m);
void launcher_model_toggle_rewind_enabled(LauncherModel *m);
void launcher_model_cycle_rewind_depth(LauncherModel *m);
const char *launcher_model_rewind_depth_label(const LauncherModel *m);
void launcher_model_cycle_rewind_interval(LauncherModel *m);
const char *launcher_model_rewind_interval_label(const LauncherModel *m);
void launcher_model_toggle_skip_fmv(LauncherModel *m);
void launcher_model_toggle_turbo_loads(LauncherModel *m);
void launcher_model_set_fullscreen(LauncherModel *m, int mode);
void launcher_model_cycle_fullscreen(LauncherModel *m);
const char *launcher_model_fullscreen_label(const LauncherModel *m);
void launcher_model_toggle_fullscreen(LauncherModel *m);
void launcher_model_cycle_language(LauncherModel *m);
const char *launcher_model_language_label(const LauncherModel *m);
void launcher_model_cycle_host_option(LauncherModel *m, int row);
const char *launcher_model_host_option_value(const LauncherModel *m, int row);
void launcher_model_cycle_deadzone_pct(LauncherModel *m);
const char *launcher_model_deadzone_pct_label(const LauncherModel *m);

// ---- BIOS, setup gating, path files and background jobs ------------------

int lm_bios_verify(LauncherModel *m, const char *bios_path, RecompLauncherCBiosInfo *answer);
void launcher_model_refresh_bios_status(LauncherModel *m);
bool launcher_model_bios_applies(const LauncherModel *m);
bool launcher_model_bios_missing(const LauncherModel *m);
void launcher_model_set_bios_path(LauncherModel *m, const char *path);
void launcher_model_request_bios_path(LauncherModel *m, const char *path);
void lm_normalize_bios_path(const char *path, char *out, size_t size);
bool lm_bios_paths_equal(const char *a, const char *b);
void launcher_model_bios_confirm_accept(LauncherModel *m);
void launcher_model_bios_confirm_cancel(LauncherModel *m);
bool launcher_model_bios_blocks_play(const LauncherModel *m);
void launcher_model_bios_play_prompt(LauncherModel *m);
void launcher_model_bios_play_cancel(LauncherModel *m);
void launcher_model_bios_play_use_openbios(LauncherModel *m);
void launcher_model_bios_play_generate(LauncherModel *m);
bool launcher_model_setup_needs_bios_regen(const LauncherModel *m);
bool launcher_model_bios_prepare_available(const LauncherModel *m);
const char *launcher_model_bios_prepare_title(const LauncherModel *m);
const char *launcher_model_bios_prepare_note(const LauncherModel *m);
const char *launcher_model_bios_prepare_button(const LauncherModel *m);
const char *launcher_model_setup_bios_regen_blocker(const LauncherModel *m);
bool launcher_model_can_start_bios_regen(const LauncherModel *m);
void launcher_model_setup_start_bios_regen(LauncherModel *m);
void lm_bios_kick_generate(LauncherModel *m);
void lm_bios_commit_uncommitted(LauncherModel *m);
void lm_bios_revert_uncommitted(LauncherModel *m);
void lm_restore_setup_wizard_after_bios(LauncherModel *m, bool done);
bool launcher_model_setup_media_confirm_only(const LauncherModel *m);
bool launcher_model_can_finish_setup(const LauncherModel *m);
void launcher_model_finish_setup(LauncherModel *m);
bool launcher_model_can_launch(const LauncherModel *m);
bool launcher_model_netplay_disc_ok(const LauncherModel *m);
void lm_persist_setup_sidecars(LauncherModel *m);
bool lm_compose_disc_cfg(const LauncherModel *m, char *out, size_t capacity);
void launcher_model_start_prepare_disc(LauncherModel *m, const char *path);
void launcher_model_start_rebuild(LauncherModel *m);
bool launcher_model_begin_rebuild_locked(LauncherModel *m);
void launcher_model_request_pgo_optimize(LauncherModel *m);
void launcher_model_pgo_confirm_cancel(LauncherModel *m);
void launcher_model_pgo_confirm_accept(LauncherModel *m);
bool launcher_model_begin_pgo_locked(LauncherModel *m);
void launcher_model_request_fmv_timing_optimize(LauncherModel *m);
void launcher_model_fmv_timing_confirm_cancel(LauncherModel *m);
void launcher_model_fmv_timing_confirm_accept(LauncherModel *m);
bool launcher_model_begin_fmv_timing_locked(LauncherModel *m);
void launcher_model_begin_bios_prepare(LauncherModel *m);
bool launcher_model_can_advance_toolchain(const LauncherModel *m);
void launcher_model_skip_toolchain_update(LauncherModel *m);
void launcher_model_start_ensure_toolchain(LauncherModel *m);
// Called by the front-end every frame while a job runs.
void launcher_model_poll_prepare_disc(LauncherModel *m);
// Forgets any claim of m on the process's job record, so that a worker
// left from an earlier run never has its result applied to m.
void lm_job_detach(LauncherModel *m);
// Tests only: the next worker threads fail to start while set.
void launcher_model_jobs_fail_spawn(bool fail);
// True while a worker thread is between its start and its done mark.
bool launcher_model_job_worker_busy();

// ---- Disc sets and host media --------------------------------------------

int launcher_model_disc_count(const LauncherModel *m);
int launcher_model_disc_selected(const LauncherModel *m);
int launcher_model_disc_number(const LauncherModel *m, int i);
const char *launcher_model_disc_label(LauncherModel *m, int i);
const char *launcher_model_disc_path(const LauncherModel *m, int i);
const char *launcher_model_disc_suggested_name(const LauncherModel *m, int i);
bool launcher_model_disc_ready(const LauncherModel *m, int i);
int launcher_model_discs_ready_count(const LauncherModel *m);
void launcher_model_select_disc(LauncherModel *m, int i);
void launcher_model_set_disc_path(LauncherModel *m, int i, const char *path);
int launcher_model_autofill_sibling_discs(LauncherModel *m);

// ---- Peripherals, saves, passwords and ROM patches -----------------------

void launcher_model_set_memcard_path(LauncherModel *m, int card, const char *path);
void launcher_model_toggle_memcard(LauncherModel *m, int card);
void launcher_model_new_memcard(LauncherModel *m, int card, const char *path);
uint16_t launcher_model_memcard_blocks_used(LauncherModel *m, int card);
bool launcher_model_multitap_available(const LauncherModel *m);
bool launcher_model_multitap_enabled(const LauncherModel *m);
void launcher_model_toggle_multitap(LauncherModel *m);
int launcher_model_visible_player_count(const LauncherModel *m);
bool launcher_model_multitap_analog_available(const LauncherModel *m);
bool launcher_model_multitap_analog_enabled(const LauncherModel *m);
void launcher_model_toggle_multitap_analog(LauncherModel *m);
bool launcher_model_virtual_stylus_available(const LauncherModel *m);
bool launcher_model_virtual_stylus_enabled(const LauncherModel *m);
void launcher_model_toggle_virtual_stylus(LauncherModel *m);
void launcher_model_set_tpak_rom(LauncherModel *m, int port, const char *path);
void launcher_model_clear_tpak(LauncherModel *m, int port);
void launcher_model_set_tpak_save(LauncherModel *m, int port, const char *path);
bool launcher_model_tpak_enabled(const LauncherModel *m, int port);
void launcher_model_toggle_tpak(LauncherModel *m, int port);
void launcher_model_set_audio_device(LauncherModel *m, const char *name);
const char *launcher_model_audio_device_label(const LauncherModel *m);
// The save operations back the save up first ("<save>.bak") and stop when
// that copy fails; true when they did what they were asked.
bool launcher_model_import_sram(LauncherModel *m, const char *path);
bool launcher_model_clear_sram(LauncherModel *m);
void launcher_model_toggle_msu1(LauncherModel *m);
void launcher_model_set_msu1_dir(LauncherModel *m, const char *dir);
void launcher_model_set_solar_zip(LauncherModel *m, const char *text);
void launcher_model_set_solar_country(LauncherModel *m, const char *text);
void launcher_model_set_solar_source(LauncherModel *m, int source);
void launcher_model_set_solar_manual_step(LauncherModel *m, int step);
void launcher_model_set_solar_full_sun(LauncherModel *m, int value);
void launcher_model_toggle_integer_scale(LauncherModel *m);
void launcher_model_toggle_hdpack(LauncherModel *m);
void launcher_model_set_hdpack_dir(LauncherModel *m, const char *dir);
void launcher_model_toggle_zapper_mouse(LauncherModel *m);
void launcher_model_toggle_zapper_crosshair(LauncherModel *m);
void launcher_model_password_commit(LauncherModel *m, const char *text);
void launcher_model_set_rom_patch(LauncherModel *m, const char *path);
void launcher_model_clear_rom_patch(LauncherModel *m);
void launcher_model_toggle_rom_patch(LauncherModel *m);
bool launcher_model_prepare_rom_patch(LauncherModel *m);
void launcher_model_apply_msu1_patch(LauncherModel *m);
void launcher_model_skip_msu1_patch(LauncherModel *m);
// The MSU-1 copy's path: ".msu1" before the game file's extension.
bool lm_msu1_target_path(const char *game_path, char *out, size_t size);

// ---- Input sources, binding capture and labels ------------------------------
// Player indexes are 0-based here and clamped to 0..7 unless said.

extern const char *const kSrcNames[3];
extern const char *const kButtonNames[12];
extern const char *const kViewNames[8];
extern const int8_t kPsxGamepadBindOrder[kLauncherBindSlots];

// Source 0 none, 1 keyboard, 2 gamepad (pad id = the poll's instance id;
// null name "Gamepad", null GUID empty). Other sources forget the pad.
void launcher_model_set_source(LauncherModel *m, int player, int source, int32_t pad_id,
                               const char *pad_name, const char *pad_guid);
void launcher_model_cycle_player_src(LauncherModel *m, int player);
void launcher_model_set_pad_mode(LauncherModel *m, int player, int mode);
int launcher_model_active_button_count(const LauncherModel *m, int player);
void launcher_model_set_deadzone(LauncherModel *m, int player, int percent);
void launcher_model_deadzone_delta(LauncherModel *m, int player, int delta);
void launcher_model_set_mouse_source(LauncherModel *m, bool on);
void launcher_model_set_mouse_sensitivity(LauncherModel *m, float value);
void launcher_model_toggle_mouse_invert_x(LauncherModel *m);
void launcher_model_toggle_mouse_invert_y(LauncherModel *m);
void launcher_model_set_mouse_bind(LauncherModel *m, int button, int32_t code);
void launcher_model_set_gyro_sensitivity(LauncherModel *m, float value);
// The footer's skip-launcher check box: turning it on asks first.
void launcher_model_request_skip_toggle(LauncherModel *m);
void launcher_model_skip_confirm(LauncherModel *m);
void launcher_model_skip_cancel(LauncherModel *m);
// Capture. One kind runs at a time: each begin stops the kinds it
// conflicts with. The front-end feeds the pressed key or button and calls
// launcher_model_cancel_capture after storing it, on Esc, or at the end of
// map-all.
void launcher_model_begin_capture_slot(LauncherModel *m, int slot, int binding);
void launcher_model_begin_capture(LauncherModel *m, int slot);
void launcher_model_begin_pad_capture(LauncherModel *m, int slot);
void launcher_model_begin_map_all(LauncherModel *m);
void launcher_model_map_all_advance(LauncherModel *m);
void launcher_model_begin_assist_capture(LauncherModel *m, int entry, bool by_pad);
void launcher_model_set_captured_key(LauncherModel *m, int32_t code);
void launcher_model_set_captured_pad(LauncherModel *m, int32_t code);
// Code of pad button 0..31 captured for host shortcut entry: a bit above
// 1000 for the chord shortcut (buttons 0..30), button + 1 otherwise; 0
// when the button cannot be stored.
int32_t launcher_model_assist_pad_button_capture_binding(const LauncherModel *m, int entry,
                                                         int button);
void launcher_model_reset_player_bindings(LauncherModel *m, int player);
void launcher_model_reset_assist_bindings(LauncherModel *m);
void launcher_model_cancel_capture(LauncherModel *m);
void launcher_model_begin_hk_capture(LauncherModel *m, int hotkey);
void launcher_model_cancel_hk_capture(LauncherModel *m);
void launcher_model_begin_camera_capture(LauncherModel *m, int key);
void launcher_model_cancel_camera_capture(LauncherModel *m);
// Labels, in buffers of their own or from the tables.
const char *launcher_model_scale_label(const LauncherModel *m);
const char *launcher_model_freq_label(const LauncherModel *m);
const char *launcher_model_player_src_label(const LauncherModel *m, int player);
const char *launcher_button_name(int index);
const char *launcher_hotkey_name(int index);
const char *launcher_view_name(int index);
// The sentence for an online-play relay error code; null for an empty or
// unknown code.
const char *launcher_model_relay_error_text(const char *code, bool no_spectator_wording);
