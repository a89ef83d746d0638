// Console presets and system profiles. A preset fills the console part of a
// host's RecompLauncherCConfig before the host fills the game's own fields;
// a profile is a constant row describing a console's pad, panels, file
// patterns, pictures and limits, picked by the model from the config's
// console_name.
#pragma once

#include <cstdint>

#include "recomp_launcher_c.h"

// One pad button: its label and its button index.
struct SystemProfileButton {
    const char *label;
    int32_t index;
};

// One pad mode: the value stored in the settings, its label and how many of
// the profile's buttons it uses.
struct SystemProfilePadMode {
    int32_t value;
    const char *label;
    int64_t active_buttons;
};

// A console profile (constant rows below; the model keeps a pointer).
struct SystemProfile {
    const char *id = nullptr;         // console id, as used for themes and binding files
    const char *name = nullptr;       // display name, matched by launcher_system_infer
    const char *short_id = nullptr;   // id of the console's own binding files, null when none
    const char *media_noun = nullptr; // what the game file is called
    const SystemProfileButton *pad_buttons = nullptr;
    int32_t pad_button_count = 0; // also the key-label slots the model fills (at most 24)
    const char *pad_image = nullptr;
    const char *pad_image_analog = nullptr;
    const char *pad_image_digital = nullptr;
    int32_t max_players = 0;      // 0 = no limit
    int32_t binds_per_button = 0; // 2 gives every button a second key
    const SystemProfilePadMode *pad_modes = nullptr;
    int32_t pad_mode_count = 0;
    // Nonzero: the bindings include the gamepad, whose bindings are stored
    // beside the keys (the binding grid gets a gamepad column).
    int32_t binds_include_pad = 0;
    // Button order of the map-all capture and of the binding grid, column by
    // column, with its column and row counts (null and 0 when none).
    const int32_t *map_all_order = nullptr;
    int32_t map_all_columns = 0;
    int32_t map_all_rows = 0;
    int32_t pak_per_player = 0; // one controller pak per player
    int32_t save_kind = 0;      // 2 memory cards, 1 battery-save file, 0 none
    int32_t memcard_slots = 0;  // 1..2; other values count as 2
    // (model, port) -> the used-block mask when the profile knows it
    // otherwise, 0 when it does not (null in every row).
    int (*memcard_blocks)(LauncherModel *model, int port) = nullptr;
    int32_t has_ws_cells = 0;
    int32_t disc_kind = 0; // 1 = the game is a disc image
    // The profile's own disc check -> true when it decided (null in every row).
    bool (*disc_check)(LauncherModel *model, RecompLauncherCDiscInfo *answer) = nullptr;
    int32_t hotkey_mask = 0;                       // bit n set: hotkey n is offered
    const char *const *dashboard_panels = nullptr; // null-terminated panel names
    const char *const *settings_panels = nullptr;
    const char *const *controller_panels = nullptr;
    const char *const *screen_kinds = nullptr; // none: "Raw", "CRT", "Composite", "Trinitron"
    int32_t screen_kind_count = 0;
    const char *const *patterns = nullptr; // game-file picker patterns
    int32_t pattern_count = 0;
    const char *filter_text = nullptr;
    const char *const *renderer_labels = nullptr; // two names used when the host gives none
    int32_t fixed_audio_rate = 0;                 // the audio rate has no row
    const char *brand_image = nullptr;
    const char *wordmark_image = nullptr;
};

extern const SystemProfile kSystemProfilePsx;
extern const SystemProfile kSystemProfileSnes;
extern const SystemProfile kSystemProfileN64;
extern const SystemProfile kSystemProfileGenesis;
extern const SystemProfile kSystemProfileGba;
extern const SystemProfile kSystemProfileNes;
extern const SystemProfile kSystemProfileGbc;
extern const SystemProfile kSystemProfileGb;
extern const SystemProfile kSystemProfileNds;
extern const SystemProfile kSystemProfile_smsgg;
extern const SystemProfile kSystemProfile_vb;
extern const SystemProfile kSystemProfileAmiga;

// The Nintendo DS preset's host shortcuts: labels and default binding codes.
extern const char *const kNdsHostShortcutLabels[2];
extern const int32_t kNdsHostShortcutKeyDefaults[2];
extern const int32_t kNdsHostShortcutPadDefaults[2];

// ASCII case-insensitive equality of two whole texts (only A..Z and a..z
// fold); false when either is null. Two names for the same test.
bool lpr_is(const char *a, const char *b);
bool lps_streq_ci(const char *a, const char *b);

// The alias tests of launcher_profile_apply: whole text, any case.
bool launcher_console_is_psx(const char *alias);
bool launcher_console_is_snes(const char *alias);
bool launcher_console_is_gba(const char *alias);
bool launcher_console_is_n64(const char *alias);
bool launcher_console_is_nes(const char *alias);
bool launcher_console_is_genesis(const char *alias);
bool launcher_console_is_amiga(const char *alias);
bool launcher_console_is_gbc(const char *alias);
bool launcher_console_is_gb(const char *alias);
bool launcher_console_is_nds(const char *alias);

// The presets: each sets only the fields it names and leaves the others
// as the host put them (hosts clear the config first).
void launcher_profile_apply_psx(RecompLauncherCConfig *config);
void launcher_profile_apply_snes(RecompLauncherCConfig *config);
void launcher_profile_apply_gba(RecompLauncherCConfig *config);
void launcher_profile_apply_n64(RecompLauncherCConfig *config);
void launcher_profile_apply_nes(RecompLauncherCConfig *config);
void launcher_profile_apply_genesis(RecompLauncherCConfig *config);
void launcher_profile_apply_amiga(RecompLauncherCConfig *config);
void launcher_profile_apply_gbc(RecompLauncherCConfig *config);
void launcher_profile_apply_gb(RecompLauncherCConfig *config);
void launcher_profile_apply_nds(RecompLauncherCConfig *config);
// Shared by the Game Boy and Game Boy Color presets: media noun, player
// limit, screen kind.
void launcher_profile_apply_gb_common(RecompLauncherCConfig *config);

// Applies the first preset whose alias matches: 1 for a known console,
// 0 otherwise. An unknown alias leaves console_name as it was, clears
// console_id and sets the media noun "ROM"; a null config is not touched
// and gives 0.
int32_t launcher_profile_apply(const char *alias, RecompLauncherCConfig *config);

// The profile for the config's console_name (never null). Without a known
// name (or config): the PlayStation row when the config offers pad modes,
// window size, renderer, BIOS or supersampling, else the Super Nintendo row.
const SystemProfile *launcher_system_infer(const RecompLauncherCConfig *config);
