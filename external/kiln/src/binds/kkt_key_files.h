// The consoles' own key files, in formats their game runtimes read too:
// the PlayStation key file (two keys an input), the N64 "input.cfg" (one
// keyboard and one pad device), the NES key file (four players, camera
// keys, light gun), the Genesis "settings.ini" and the Game Boy
// "runtime_prefs.ini". Key codes: 0 unbound, SDL scancodes, 513..517 mouse
// buttons 1..5. Each store is process-wide, loads itself from the path of
// its first call, and writes every change at once. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// PlayStation: player 0..4, input 0..23, slot 0 primary / 1 secondary.
constexpr int kPsxKbPlayers = 5;
constexpr int kPsxKbInputs = 24;
void kkt_psx_binds_init(const char *path);
int32_t kkt_psx_binds_get(const char *path, int player, int input);
int32_t kkt_psx_binds_get_slot(const char *path, int player, int input, int slot);
void kkt_psx_binds_set(const char *path, int player, int input, int32_t code);
void kkt_psx_binds_set_slot(const char *path, int player, int input, int slot, int32_t code);
void kkt_psx_binds_save(const char *path);
void kkt_psx_binds_reset(const char *path, int player);

// N64 "input.cfg" (null or empty path = "input.cfg"): device 0 keyboard,
// 1 pad; input 0..17; slot 0..1; binding {kind 0..7, value}, empty = {0, -1}.
constexpr int kN64Inputs = 18;
void kkt_n64_binds_init(const char *path);
void kkt_n64_binds_get(const char *path, int device, int input, int slot, int32_t *kind,
                       int32_t *value);
void kkt_n64_binds_set(const char *path, int device, int input, int slot, int32_t kind,
                       int32_t value);
void kkt_n64_binds_reset_device(const char *path, int device);
void kkt_n64_binds_label(int32_t kind, int32_t value, char *out, size_t size);

// NES: player 0..3, input 0..7, camera index 0..11.
void kkt_nes_binds_init(const char *path);
int32_t kkt_nes_binds_get(const char *path, int player, int input);
void kkt_nes_binds_set(const char *path, int player, int input, int32_t code);
void kkt_nes_binds_reset(const char *path, int player);
void kkt_nes_zapper_get(const char *path, int *mouse, int *crosshair);
void kkt_nes_zapper_set(const char *path, int mouse, int crosshair);
int32_t kkt_nes_camera_bind_get(const char *path, int index);
void kkt_nes_camera_bind_set(const char *path, int index, int32_t code);
void kkt_nes_camera_bind_reset(const char *path);

// Genesis "settings.ini": player 0..3, input 0..11; pad {kind, number,
// direction}, direction -1 or 1 for an axis, 0 otherwise.
void kkt_genesis_binds_init(const char *path);
int32_t kkt_genesis_binds_get_key(const char *path, int player, int input);
void kkt_genesis_binds_get_pad(const char *path, int player, int input, int32_t *kind,
                               int32_t *number, int32_t *direction);
void kkt_genesis_binds_set_key(const char *path, int player, int input, int32_t code);
void kkt_genesis_binds_set_pad(const char *path, int player, int input, int32_t kind,
                               int32_t number, int32_t direction);
void kkt_genesis_binds_reset(const char *path, int player);

// Game Boy "runtime_prefs.ini" (null path: nothing read or written):
// action 0..7, slot 0..1, codes 0..511.
void kkt_gb_binds_init(const char *path);
int32_t kkt_gb_binds_get_slot(const char *path, int action, int slot);
int32_t kkt_gb_binds_get(const char *path, int action);
void kkt_gb_binds_set_slot(const char *path, int action, int slot, int32_t code);
void kkt_gb_binds_set(const char *path, int action, int32_t code);
void kkt_gb_binds_reset(const char *path);

// Forgets what every store loaded: the state of a fresh process (tests).
void kkt_key_files_reset_state();
