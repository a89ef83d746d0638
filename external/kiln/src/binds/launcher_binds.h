// The launcher's binding layer: the file names every binding file of
// the launcher follows, key and pad labels, and the [KeyMap] hotkeys of the
// settings file (the text and ini helpers it builds on: launcher_text.h).
// Everything here runs on the UI thread only; the module
// state is process-wide and unlocked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "launcher_text.h"

// The host's settings-file path, kept by reference (the host's text must
// stay valid for the launcher run); null or empty means "config.ini" in the
// current folder.
extern const char *g_launcher_config_path;
// The host's key-file path, kept by reference; null or empty means the
// profile's default file name.
extern const char *g_launcher_keybinds_path;

struct LauncherModel;
// Lives for one binding operation of the front-end: when a save made
// meanwhile failed, the model's error text becomes "Could not save <path>."
// at its end; when saves were made and all went through, such a message
// left by an earlier failure is cleared. A null model is left alone.
class LauncherSaveWatch {
  public:
    explicit LauncherSaveWatch(LauncherModel *m);
    ~LauncherSaveWatch();
    LauncherSaveWatch(const LauncherSaveWatch &) = delete;
    LauncherSaveWatch &operator=(const LauncherSaveWatch &) = delete;

  private:
    LauncherModel *m_;
    unsigned failed_, done_;
};

// The settings file: g_launcher_config_path, or "config.ini".
const char *config_path();
// The key file of each profile: g_launcher_keybinds_path, or the profile's
// default name ("keybinds.ini", "input.cfg", "settings.ini",
// "runtime_prefs.ini").
const char *keybinds_file_path();
const char *n64_binds_file_path();
const char *genesis_binds_file_path();
const char *gb_binds_file_path();
// "input.ini" beside the PlayStation key file and beside "input.cfg",
// rebuilt into a 1024-byte buffer of their own on every call.
const char *psx_input_ini_path();
const char *n64_input_ini_path();

struct SystemProfile;
// The profile predicates compare the profile id exactly; "gb" and "gbc"
// are one Game Boy store. A null profile is none of them.
bool is_psx_profile(const SystemProfile *profile);
bool is_snes_profile(const SystemProfile *profile);
bool is_n64_profile(const SystemProfile *profile);
bool is_nes_profile(const SystemProfile *profile);
bool is_genesis_profile(const SystemProfile *profile);
bool is_gb_profile(const SystemProfile *profile);
// The NES profile keeps its own key file only while the host does not keep
// the codes in its own settings block.
bool nes_native_store(const SystemProfile *profile, bool offers_assist_shortcuts);
// UI input index to generic keybinds slot: kGbaKbIndex (10 entries) for
// "gba", kKbIndexSnes (12) for every other profile.
extern const int8_t kKbIndexSnes[12];
extern const int8_t kGbaKbIndex[10];
const int8_t *active_kb_index(const SystemProfile *profile, int *count);

// Label of a key code: "(unbound)" for 0 and for codes SDL cannot name,
// "Mouse1".."Mouse5" for 513..517, else SDL's scancode name; at most 31
// characters.
void scancode_label(int32_t code, char *out, size_t size);
// Label of a pad binding {kind, number, direction}: a game-controller
// button name, an axis name with "+" or "-", or "(unbound)".
void genesis_pad_label(int32_t kind, int32_t number, int32_t direction, char *out, size_t size);

// The 18 hotkeys of the [KeyMap] section: key, default label, display name.
constexpr int kHotkeyCount = 18;
constexpr size_t kHotkeyLabelSize = 32;
extern const char *const kHotkeyKey[kHotkeyCount];
extern const char *const kHotkeyDef[kHotkeyCount];
extern const char *const kHotkeyNames[kHotkeyCount];

// Chord text of an SDL key code and SDL modifier bits ("Ctrl+", "Alt+",
// "Shift+" in that order, then SDL's key name); empty for key 0 or a key
// SDL cannot name. At most 63 characters.
void format_hotkey(int32_t key, uint16_t modifiers, char *out, size_t size);
// Stores a chord for hotkey index in [KeyMap] of the settings file; an
// empty or null chord is stored as "None". Indices outside 0..17 are
// ignored.
void keymap_write(int index, const char *chord);
// Fills the 18 hotkey labels (32 bytes each) from their defaults and the
// [KeyMap] section of the settings file.
void reload_hotkey_display(char (*labels)[kHotkeyLabelSize]);

// ---- The bindings of the launcher model --------------------------------
// Players are numbered from 1, inputs (the profile's UI button indices)
// from 0. Requests outside the ranges of the active profile's store, and a
// null model, are ignored; nothing is reported to the caller.

struct LauncherModel;
// Keeps both paths (by reference), opens the active profile's stores and
// fills every label of the model.
void launcher_binds_load(LauncherModel *m, const char *config, const char *keybinds);
void launcher_binds_refresh(LauncherModel *m);
void reload_player_display(LauncherModel *m, int player);
void launcher_binds_set_button(LauncherModel *m, int player, int input, int32_t code);
void launcher_binds_set_button_slot(LauncherModel *m, int player, int input, int slot,
                                    int32_t code);
void launcher_binds_set_field(LauncherModel *m, int player, int input, int slot, int32_t kind,
                              int32_t value);
void launcher_binds_set_pad_button(LauncherModel *m, int player, int input, int32_t kind,
                                   int32_t number, int32_t direction);
void launcher_binds_reset_player(LauncherModel *m, int player);
void launcher_binds_set_hotkey(LauncherModel *m, int index, int32_t key, uint16_t modifiers);
void launcher_binds_refresh_camera(LauncherModel *m);
void launcher_binds_set_camera(LauncherModel *m, int index, int32_t code);
void launcher_binds_reset_camera(LauncherModel *m);
