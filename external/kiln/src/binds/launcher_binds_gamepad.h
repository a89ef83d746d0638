// The console gamepad profiles' own texts and the SNES live pad mapping:
// the [GamepadMap] section of the settings file (12 tokens a player, in the
// SNES button order Up, Down, Left, Right, Select, Start, A, B, X, Y, L, R)
// and the saved pad profiles in its [Controller.<guid>] sections. The
// operations that move players between pads belong with the model.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSnesGamepadTokens = 12;
constexpr size_t kSnesGamepadTokenSize = 48;
using SnesGamepadTokens = char[kSnesGamepadTokens][kSnesGamepadTokenSize];

extern const char *const kSnesGamepadDefaultControls[kSnesGamepadTokens];
// UI input (Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select) to
// position in the live mapping.
extern const int8_t kSnesUiToGamepadConfig[kSnesGamepadTokens];

// Token of a captured pad input {kind 1 button / 2 axis, number,
// direction}; null when the SNES mapping has none (the capture is refused).
const char *snes_gamepad_token_for_capture(int32_t kind, int32_t number, int32_t direction);
// Display label of a token ("D-Pad Up", "L1" ...); "(unbound)" when empty.
void snes_gamepad_label(const char *token, char *out, size_t size);
// ASCII case-insensitive equality of two terminated texts.
bool token_eq(const char *a, const char *b);
// "Controls" for player index 0, "ControlsP2" for 1.
const char *snes_gamepad_config_key(int player_index);
// "Controller.<guid>", at most 95 characters.
void snes_profile_section(const char *guid, char *out, size_t size);
// The value of key in the pad's saved profile of the settings file: 1 when
// a non-empty value was copied, else 0 (output empty).
int snes_profile_get(const char *guid, const char *key, char *out, size_t size);
// The player's live mapping (player index 0..1) in position order, the
// default tokens where the file says nothing; and its writer.
void snes_gamepad_read_config_order(int player_index, SnesGamepadTokens tokens);
void snes_gamepad_write_config_order(int player_index, const SnesGamepadTokens tokens);
// The live mapping in UI order.
void snes_gamepad_read_controls(int player_index, SnesGamepadTokens tokens);
// Writes the 12 default tokens as the player's live mapping.
void snes_gamepad_reset_player(int player_index);

// Name shown for a pad without one of its own: "Controller", "Controller
// <guid>" for a GUID under 8 characters, else "Controller …" and its last 8.
void psx_fallback_pad_label(const char *guid, char *out, size_t size);
void n64_fallback_pad_label(const char *guid, char *out, size_t size);

// ---- Players and pads of the launcher model -------------------------------
// Every operation first checks the active profile ("snes", "psx" or "n64")
// and does nothing for any other. Players are numbered from 1 unless a
// parameter says "index"; pads is the polled list (up to 8) with its count.

struct LauncherModel;
struct LauncherInputPad;
// Binds a captured pad input (kind 0 unbinds) to SNES UI input 0..11 of
// player index 0..1; 0 when the input has no token (nothing changes).
int snes_gamepad_set_button(LauncherModel *m, int player_index, int input, int32_t kind,
                            int32_t number, int32_t direction);
void launcher_binds_hydrate_snes_pad_names(LauncherModel *m, const LauncherInputPad *pads,
                                           int count);
void launcher_binds_apply_snes_pad_profile(LauncherModel *m, int player);
void launcher_binds_save_snes_gamepad(LauncherModel *m, int player);
void launcher_binds_rename_snes_gamepad(LauncherModel *m, int player, const char *name);
void launcher_binds_delete_snes_gamepad(LauncherModel *m, int player);
bool launcher_binds_snes_profile_exists(const LauncherModel *m, int player);

void launcher_binds_hydrate_psx_pad_names(LauncherModel *m);
void launcher_binds_sync_psx_pad_sources(LauncherModel *m, const LauncherInputPad *pads, int count);
void launcher_binds_apply_psx_pad_profile(LauncherModel *m, int player_index);
void launcher_binds_save_psx_gamepad(LauncherModel *m, int player);
void launcher_binds_rename_psx_gamepad(LauncherModel *m, int player, const char *name);
void launcher_binds_delete_psx_gamepad(LauncherModel *m, int player);
void launcher_binds_save_psx_keyboard(LauncherModel *m, int player);
void launcher_binds_prepare_psx_launch(LauncherModel *m, const LauncherInputPad *pads, int count);
int launcher_binds_psx_known_count();
int launcher_binds_psx_known_at(int index, char *guid_out, size_t guid_size, char *name_out,
                                size_t name_size);
int launcher_binds_psx_name_is_custom(const char *guid);

void launcher_binds_save_n64_gamepad(LauncherModel *m, int player);
void launcher_binds_rename_n64_gamepad(LauncherModel *m, int player, const char *name);
void launcher_binds_delete_n64_gamepad(LauncherModel *m, int player);
