// The launcher's binding layer: the ini conventions every binding file of
// the launcher follows, the one routine that sets a single key of an ini
// file in place, key and pad labels, and the [KeyMap] hotkeys of the
// settings file. Everything here runs on the UI thread only; the module
// state is process-wide and unlocked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lettore.h"

// The host's settings-file path, kept by reference (the host's text must
// stay valid for the launcher run); null or empty means "config.ini" in the
// current folder.
extern const char *g_launcher_config_path;
// The host's key-file path, kept by reference; null or empty means the
// profile's default file name.
extern const char *g_launcher_keybinds_path;

// Sets key = value in [section] of the ini file at path (null value =
// empty), creating file and section when missing. Every line it does not
// own is kept, in order. The new text is written beside the file and
// renamed over it, so a failed write leaves the old file as it was.
void launcher_ini_kv_write(const char *path, const char *section, const char *key,
                           const char *value);

// Copies at most size-1 bytes of src and terminates; a null src gives an
// empty string; nothing happens for a null or zero-size destination.
void copy_str(char *dst, size_t size, const char *src);
// Cuts white space (isspace) from both ends in place; returns the first
// byte kept.
char *strip(char *p);
// Lower-cases ASCII letters in place.
void lower_in_place(char *p);
// The whole file (mode "rb") in a malloc'd, terminated buffer the caller
// frees, its byte count in *count; null with count 0 when it cannot be
// opened or read, or is no regular file.
char *ini_read_whole(const char *path, size_t *count);
char *read_whole(const char *path, size_t *count);
// Replaces the file at path by count bytes of data: written to a file
// beside it, then renamed over it. False (and the old file untouched) on
// any open, write, flush, close or rename failure; a failure also prints
// "[kkt] could not save <path>: <reason>" on the standard error stream and
// is noted for LauncherSaveWatch.
bool ini_write_whole(const char *path, const char *data, size_t count);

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

// The lines of one ini or key file, read whole and walked with the bounded
// reader. ini_lines_next copies the next line, without its "\n" or "\r\n",
// into buf and terminates it (a NUL byte inside ends the text early); a line
// longer than size-1 bytes comes back cut to them with *cut set, and the
// rest of it is dropped with it: it is never read as a line of its own.
struct IniLines {
    uint8_t *data;
    Lettore reader;
};
// False when the file cannot be opened or read (nothing to close then).
bool ini_lines_open(IniLines *lines, const char *path);
// False when no line is left.
bool ini_lines_next(IniLines *lines, char *buf, size_t size, bool *cut = nullptr);
void ini_lines_close(IniLines *lines);
// True when the n bytes at a equal the terminated text b of length n,
// ASCII letters compared without regard to case.
bool ini_ieq(const char *a, size_t n, const char *b);
bool ieq(const char *a, size_t n, const char *b);
// Skips leading spaces and tabs and cuts trailing "\r", spaces and tabs in
// place; returns the first kept character.
char *trim_token(char *s);
// True when line assigns key: blanks, the key (ASCII case-insensitive),
// optional blanks, "=". With accept_commented a leading "#" and the blanks
// after it are skipped first, so a commented default can be taken over.
bool line_is_key_ex(const char *line, const char *key, bool accept_commented);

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
