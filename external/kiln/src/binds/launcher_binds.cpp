/*
 * Turns the launcher's binding requests into writes to the active profile's key and pad files, and
 * reads those files back into the label texts of LauncherModel. launcher_binds_load must run
 * first: it stores the two host paths that the path functions consult, opens the profile's stores
 * and fills the labels. The setters and resets then pick a store by profile, convert the 1-based
 * player to the index that store uses, write, and update the labels. Operations that write hold a
 * LauncherSaveWatch, so a failed save shows up in the model's error text.
 */
#include "launcher_binds.h"

#include "kilnkit_keybinds.h"
#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds_gamepad.h"
#include "launcher_model.h"
#include "launcher_profile.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

const char *g_launcher_config_path = nullptr;
const char *g_launcher_keybinds_path = nullptr;

// The three hotkey tables run in parallel: one index names the file key, default chord and display
// name of the same hotkey. Index 14, for example, is "Rewind" with default "F8". Insert or move
// entries in all three and keep kHotkeyCount in step, since a table with too few texts still
// compiles and ends in null pointers.
const char *const kHotkeyKey[kHotkeyCount] = {
    "Fullscreen",    "Reset",     "Pause",      "PauseDimmed",   "Turbo",          "WindowBigger",
    "WindowSmaller", "VolumeUp",  "VolumeDown", "DisplayPerf",   "ToggleRenderer", "SolarBrighter",
    "SolarDimmer",   "SolarLive", "Rewind",     "SaveStateMenu", "OpenLauncher",   "TurboToggle"};
// An empty text means no default chord. reload_hotkey_display copies it as it is, so such a hotkey
// shows an empty label, while one unbound in the settings file shows "(unbound)".
const char *const kHotkeyDef[kHotkeyCount] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "",   "",   "Keypad +", "Keypad -",
    "F",          "R",      "",        "",  "",    "F8", "F7", "Ctrl+L",   "F9"};
const char *const kHotkeyNames[kHotkeyCount] = {"Fullscreen",
                                                "Reset",
                                                "Pause",
                                                "Pause (dimmed)",
                                                "Fast-forward",
                                                "Window bigger",
                                                "Window smaller",
                                                "Volume up",
                                                "Volume down",
                                                "FPS readout",
                                                "Toggle renderer",
                                                "Solar level up",
                                                "Solar level down",
                                                "Resume live solar",
                                                "Rewind",
                                                "Save states menu",
                                                "Open launcher",
                                                "Fast-forward toggle"};

namespace {

const char *const kMouseNames[5] = {"Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};

// Doubles as a marker: the watch's destructor recognizes its own earlier messages by this prefix,
// so the text written and the text compared must stay the same.
constexpr char kNotSaved[] = "Could not save ";

} // namespace

// Takes a snapshot of the process-wide save counters; the destructor compares against it. It
// accepts null because the operations create their watch before they check the model.
LauncherSaveWatch::LauncherSaveWatch(LauncherModel *m)
    : m_(m), failed_(ini_save_counts().failed), done_(ini_save_counts().done) {}

// Runs on every way out of an operation, early returns included. With nested watches the inner one
// finishes first; the outer then sees the same counter change and writes the same text again.
LauncherSaveWatch::~LauncherSaveWatch() {
    if (!m_) return;
    const IniSaveCounts saves = ini_save_counts();
    // Failure is tested first, so an operation with one good and one failed save still reports the
    // failure. Comparing for inequality keeps working if the unsigned counters wrap round.
    if (saves.failed != failed_) {
        // A long path is cut to the error text's size.
        std::string text = std::string(kNotSaved) + saves.last_failed_path + ".";
        copy_str(m_->job_error, sizeof m_->job_error, text.c_str());
    } else if (saves.done != done_ &&
               strncmp(m_->job_error, kNotSaved, sizeof kNotSaved - 1) == 0) {
        // Reached only when something was saved, nothing failed and the text starts with the
        // marker. Error texts from other jobs stay, and an operation that saved nothing leaves an
        // old save error in place.
        m_->job_error[0] = '\0';
    }
}

const char *config_path() {
    return (g_launcher_config_path && g_launcher_config_path[0]) ? g_launcher_config_path
                                                                 : "config.ini";
}

namespace {

// A host path replaces the default name whatever the profile is, so all four path functions below
// return the same file once it is set.
const char *key_file_or(const char *default_name) {
    return (g_launcher_keybinds_path && g_launcher_keybinds_path[0]) ? g_launcher_keybinds_path
                                                                     : default_name;
}

bool profile_is(const SystemProfile *profile, const char *id) {
    return profile && profile->id && strcmp(profile->id, id) == 0;
}

// The "input.ini" paths, rebuilt on every use.
struct {
    // One buffer per console, so both paths can be held at once. Each path function overwrites its
    // own buffer, so a returned pointer shows the new path after the key-file path changes.
    char buf[1024];
} psx_input_ini_buf, n64_input_ini_buf;

} // namespace

const char *keybinds_file_path() {
    return key_file_or("keybinds.ini");
}

const char *n64_binds_file_path() {
    return key_file_or("input.cfg");
}

const char *genesis_binds_file_path() {
    return key_file_or("settings.ini");
}

const char *gb_binds_file_path() {
    return key_file_or("runtime_prefs.ini");
}

const char *psx_input_ini_path() {
    // Follows the folder of the key file: with "data/keybinds.ini" the result is "data/input.ini",
    // and with a bare "keybinds.ini" it is "input.ini" in the current folder.
    kkt_pad_binds_sibling_path(keybinds_file_path(), "input.ini", psx_input_ini_buf.buf,
                               sizeof psx_input_ini_buf.buf);
    return psx_input_ini_buf.buf;
}

const char *n64_input_ini_path() {
    kkt_pad_binds_sibling_path(n64_binds_file_path(), "input.ini", n64_input_ini_buf.buf,
                               sizeof n64_input_ini_buf.buf);
    return n64_input_ini_buf.buf;
}

bool is_psx_profile(const SystemProfile *profile) {
    return profile_is(profile, "psx");
}

bool is_snes_profile(const SystemProfile *profile) {
    return profile_is(profile, "snes");
}

bool is_n64_profile(const SystemProfile *profile) {
    return profile_is(profile, "n64");
}

bool is_nes_profile(const SystemProfile *profile) {
    return profile_is(profile, "nes");
}

bool is_genesis_profile(const SystemProfile *profile) {
    return profile_is(profile, "genesis");
}

bool is_gb_profile(const SystemProfile *profile) {
    return profile_is(profile, "gb") || profile_is(profile, "gbc");
}

bool nes_native_store(const SystemProfile *profile, bool offers_assist_shortcuts) {
    return is_nes_profile(profile) && !offers_assist_shortcuts;
}

// Position is the UI input, value the slot in the generic store: UI input 0 goes to slot 8 and UI
// input 4 to slot 0. The GBA table leaves out slots 2 and 3, so from UI input 6 on the two tables
// differ.
const int8_t kKbIndexSnes[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
const int8_t kGbaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};

// The count belongs to the returned table. Callers must check an input against it before indexing,
// because the GBA table ends two entries earlier.
const int8_t *active_kb_index(const SystemProfile *profile, int *count) {
    bool gba = profile_is(profile, "gba");
    if (count) *count = gba ? 10 : 12;
    return gba ? kGbaKbIndex : kKbIndexSnes;
}

// The mouse codes lie above SDL's scancode range, so the two tests cannot overlap: 513 gives index
// 0, "Mouse1", and 517 gives index 4, "Mouse5". Zero, negative and other codes leave the name null
// and end as "(unbound)".
void scancode_label(int32_t code, char *out, size_t size) {
    if (!out || size == 0) return;
    const char *name = nullptr;
    if (code >= 513 && code <= 517)
        name = kMouseNames[code - 513];
    else if (code > 0 && code < SDL_NUM_SCANCODES)
        name = SDL_GetScancodeName(SDL_Scancode(code));
    if (!name || !name[0]) name = "(unbound)";
    // The fixed local buffer caps the label length whatever the size of the caller's buffer.
    char label[32];
    copy_str(label, sizeof label, name);
    copy_str(out, size, label);
}

// The pad display and the Genesis setter share this. A null output is ignored.
void genesis_pad_label(int32_t kind, int32_t number, int32_t direction, char *out, size_t size) {
    if (!out || size == 0) return;
    char label[32];
    if (kind == 1) {
        const char *name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(number));
        // SDL returns null for a button number it does not know, which then reads as unbound.
        copy_str(label, sizeof label, (name && name[0]) ? name : "(unbound)");
    } else if (kind == 2) {
        const char *name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(number));
        // Direction 0 counts as the positive half. Axis 0 with direction -1 gives "leftx-"; an
        // axis SDL cannot name still keeps its sign, as "axis-" or "axis+".
        snprintf(label, sizeof label, "%s%c", (name && name[0]) ? name : "axis",
                 direction < 0 ? '-' : '+');
    } else {
        copy_str(label, sizeof label, "(unbound)");
    }
    copy_str(out, size, label);
}

void format_hotkey(int32_t key, uint16_t modifiers, char *out, size_t size) {
    if (!out || size == 0) return;
    // Cleared before the early returns, because callers take an empty text to mean no chord.
    out[0] = '\0';
    if (key == 0) return;
    const char *name = SDL_GetKeyName(SDL_Keycode(key));
    if (!name || !name[0]) return;
    char chord[64];
    // KMOD_CTRL, KMOD_ALT and KMOD_SHIFT each cover the left and right key, so either side gives
    // the same prefix. Key r with left Ctrl and right Shift becomes "Ctrl+Shift+R". Other modifier
    // bits, such as the GUI key or Caps Lock, are dropped.
    snprintf(chord, sizeof chord, "%s%s%s%s", (modifiers & KMOD_CTRL) ? "Ctrl+" : "",
             (modifiers & KMOD_ALT) ? "Alt+" : "", (modifiers & KMOD_SHIFT) ? "Shift+" : "", name);
    copy_str(out, size, chord);
}

void keymap_write(int index, const char *chord) {
    if (index < 0 || index >= kHotkeyCount) return;
    // Unbinding has to be written out as a value: with no line for the key, reload_hotkey_display
    // would fall back to the default chord.
    launcher_ini_kv_write(config_path(), "KeyMap", kHotkeyKey[index],
                          (chord && chord[0]) ? chord : "None");
}

// Starts from the defaults and lets the file override them, so a missing file or key leaves the
// default label. When a key occurs more than once, the last line wins.
void reload_hotkey_display(char (*labels)[kHotkeyLabelSize]) {
    if (!labels) return;
    for (int i = 0; i < kHotkeyCount; ++i)
        copy_str(labels[i], kHotkeyLabelSize, kHotkeyDef[i]);
    size_t n = 0;
    // The text is parsed in place by writing terminators into it, so it must be a private copy; it
    // is released with free at the end.
    char *data = ini_read_whole(config_path(), &n);
    if (!data) return;
    bool in_keymap = false;
    char *line = data;
    while (line && *line) {
        char *next = strchr(line, '\n');
        // Cuts the line off and steps past the newline. On the last line next stays null, which
        // ends the loop.
        if (next) *next++ = '\0';
        char *t = trim_token(line);
        line = next;
        // Blank lines are skipped here; the loop condition does not stop on them, since it sees
        // their newline character before it is cut.
        if (!t[0] || t[0] == '#') continue;
        if (t[0] == '[') {
            char *close = strchr(t + 1, ']');
            // The section name is what lies between the brackets: "[KeyMap]" gives length 6.
            // Without a closing bracket the rest of the line is taken as the name.
            size_t len = close ? size_t(close - (t + 1)) : strlen(t + 1);
            in_keymap = ini_ieq(t + 1, len, "KeyMap");
            continue;
        }
        // Lines outside [KeyMap] get a null here and are skipped, so a key of the same name in
        // another section has no effect.
        char *eq = in_keymap ? strchr(t, '=') : nullptr;
        if (!eq) continue;
        *eq = '\0';
        char *k = trim_token(t);
        char *v = eq + 1;
        // A trailing remark is cut before trimming, so "Ctrl+R # restart" yields "Ctrl+R".
        if (char *hash = strchr(v, '#')) *hash = '\0';
        v = trim_token(v);
        for (int i = 0; i < kHotkeyCount; ++i) {
            if (!ini_ieq(k, strlen(k), kHotkeyKey[i])) continue;
            // An empty value, the "None" that keymap_write stores and the label text itself all
            // count as unbound.
            bool unbound =
                !v[0] || ini_ieq(v, strlen(v), "None") || ini_ieq(v, strlen(v), "(unbound)");
            copy_str(labels[i], kHotkeyLabelSize, unbound ? "(unbound)" : v);
        }
    }
    free(data);
}

// ---- The bindings of the launcher model -----------------------------------------------

namespace {

bool own_nes_file(const LauncherModel *m) {
    return nes_native_store(m->profile, m->host.offers_assist_shortcuts != 0);
}

// Does not check the player: callers must have made sure it is 1..8. The result points into the
// model's settings and is empty when no pad GUID is set.
const char *guid_of(const LauncherModel *m, int player) {
    return m->settings.pad_guid[player - 1];
}

// Writes the label straight from the code without asking a store. Player and input must already be
// checked, as both index the array directly.
void key_label(LauncherModel *m, int player, int input, int32_t code) {
    scancode_label(code, m->key_labels[player - 1][input], kLauncherLabelSize);
}

} // namespace

void launcher_binds_load(LauncherModel *m, const char *config, const char *keybinds) {
    LauncherSaveWatch watch(m);
    if (!m) return;
    // Both paths must be set before any store is opened, because the path functions called below
    // read them.
    g_launcher_config_path = config;
    g_launcher_keybinds_path = keybinds;
    const SystemProfile *p = m->profile;
    if (is_psx_profile(p)) {
        kkt_psx_binds_init(keybinds_file_path());
        kkt_psx_pad_binds_init(psx_input_ini_path());
        // Comes after the pad store has been opened from the current path.
        launcher_binds_hydrate_psx_pad_names(m);
    } else if (is_n64_profile(p)) {
        kkt_n64_binds_init(n64_binds_file_path());
        kkt_n64_pad_binds_init(n64_input_ini_path());
    } else if (is_nes_profile(p)) {
        if (own_nes_file(m)) {
            kkt_nes_binds_init(keybinds_file_path());
            // Both start as on, so a value the getter leaves untouched counts as on.
            int mouse = 1, crosshair = 1;
            kkt_nes_zapper_get(keybinds_file_path(), &mouse, &crosshair);
            m->zapper_mouse_on = mouse != 0;
            m->zapper_crosshair_on = crosshair != 0;
        } else {
            // The host keeps the pair in its settings block (below 0 = off).
            m->zapper_mouse_on = m->settings.zapper_mouse >= 0;
            m->zapper_crosshair_on = m->settings.zapper_crosshair >= 0;
        }
    } else if (is_genesis_profile(p)) {
        kkt_genesis_binds_init(genesis_binds_file_path());
    } else if (is_gb_profile(p)) {
        kkt_gb_binds_init(gb_binds_file_path());
    } else {
        // The generic file never follows the host's key-file path.
        kilnkit_keybinds_init(nullptr);
    }
    // Reads back from the stores, so it has to follow the branch that opened them.
    launcher_binds_refresh(m);
    launcher_binds_refresh_camera(m);
    reload_hotkey_display(m->hotkey_labels);
}

void launcher_binds_refresh(LauncherModel *m) {
    if (!m) return;
    // Asks for all eight players whatever the profile; reload_player_display skips or blanks those
    // the profile has no bindings for.
    for (int player = 1; player <= 8; ++player)
        reload_player_display(m, player);
}

// Rebuilds one player's labels from the stores. Some branches return early and leave the existing
// labels as they are, so a caller that changed such a binding must write the label itself.
void reload_player_display(LauncherModel *m, int player) {
    if (!m || player < 1 || player > 8) return;
    const SystemProfile *p = m->profile;
    const int i0 = player - 1;
    char(*keys)[kLauncherLabelSize] = m->key_labels[i0];
    char(*keys2)[kLauncherLabelSize] = m->key2_labels[i0];
    char(*pads)[kLauncherLabelSize] = m->pad_labels[i0];
    if (is_psx_profile(p)) {
        for (int i = 0; i < kPsxKbInputs; ++i) {
            // Players beyond the keyboard limit get code 0, shown as "(unbound)", without a store
            // lookup. Pad labels are looked up by GUID instead, so they are filled for all eight
            // players.
            const bool has_keys = i0 < kPsxKbPlayers;
            scancode_label(has_keys ? kkt_psx_binds_get_slot(keybinds_file_path(), i0, i, 0) : 0,
                           keys[i], kLauncherLabelSize);
            scancode_label(has_keys ? kkt_psx_binds_get_slot(keybinds_file_path(), i0, i, 1) : 0,
                           keys2[i], kLauncherLabelSize);
            kkt_psx_pad_binds_label(psx_input_ini_path(), guid_of(m, player), i, pads[i],
                                    kLauncherLabelSize);
        }
    } else if (is_nes_profile(p)) {
        // When the host keeps the codes, the file is not what counts, so its contents must not
        // replace the labels.
        if (!own_nes_file(m)) return;
        for (int i = 0; i < 8; ++i)
            scancode_label(i0 < 4 ? kkt_nes_binds_get(keybinds_file_path(), i0, i) : 0, keys[i],
                           kLauncherLabelSize);
    } else if (is_genesis_profile(p)) {
        for (int i = 0; i < 12; ++i) {
            // The zeros stand for players past the fourth, for whom nothing is read: both labels
            // then come out as "(unbound)".
            int32_t kind = 0, number = 0, direction = 0, code = 0;
            if (i0 < 4) {
                code = kkt_genesis_binds_get_key(genesis_binds_file_path(), i0, i);
                kkt_genesis_binds_get_pad(genesis_binds_file_path(), i0, i, &kind, &number,
                                          &direction);
            }
            scancode_label(code, keys[i], kLauncherLabelSize);
            genesis_pad_label(kind, number, direction, pads[i], kLauncherLabelSize);
        }
    } else if (is_gb_profile(p)) {
        if (player != 1) return;
        for (int i = 0; i < 8; ++i) {
            scancode_label(kkt_gb_binds_get_slot(gb_binds_file_path(), i, 0), keys[i],
                           kLauncherLabelSize);
            scancode_label(kkt_gb_binds_get_slot(gb_binds_file_path(), i, 1), keys2[i],
                           kLauncherLabelSize);
        }
    } else if (is_n64_profile(p)) {
        for (int i = 0; i < kN64Inputs; ++i) {
            // One keyboard device serves every player.
            int32_t kind = 0, value = -1;
            kkt_n64_binds_get(n64_binds_file_path(), 0, i, 0, &kind, &value);
            kkt_n64_binds_label(kind, value, keys[i], kLauncherLabelSize);
            kkt_n64_pad_binds_source(n64_input_ini_path(), guid_of(m, player), i, pads[i],
                                     kLauncherLabelSize);
        }
    } else {
        if (player > 2) return;
        int count = 0;
        const int8_t *table = active_kb_index(p, &count);
        for (int i = 0; i < count; ++i)
            scancode_label(kilnkit_keybinds_get_button(player, table[i]), keys[i],
                           kLauncherLabelSize);
        if (is_snes_profile(p)) {
            SnesGamepadTokens tokens;
            snes_gamepad_read_controls(i0, tokens);
            for (int i = 0; i < kSnesGamepadTokens; ++i)
                snes_gamepad_label(tokens[i], pads[i], kLauncherLabelSize);
        }
    }
}

// Takes the first key slot. N64, PlayStation and Game Boy go through the more specific setters,
// which check ranges and refresh the labels; the other profiles are handled here.
void launcher_binds_set_button(LauncherModel *m, int player, int input, int32_t code) {
    LauncherSaveWatch watch(m);
    if (!m) return;
    const SystemProfile *p = m->profile;
    if (is_n64_profile(p)) {
        // Kind 1 marks the value as a key code in the N64 store.
        launcher_binds_set_field(m, player, input, 0, 1, code);
        return;
    }
    if (is_psx_profile(p) || is_gb_profile(p)) {
        launcher_binds_set_button_slot(m, player, input, 0, code);
        return;
    }
    if (is_nes_profile(p)) {
        // Either way of keeping the codes: setting a key goes to the file.
        if (player < 1 || player > 8 || input < 0 || input > 7) return;
        kkt_nes_binds_set(keybinds_file_path(), player - 1, input, code);
    } else if (is_genesis_profile(p)) {
        if (player < 1 || player > 2 || input < 0 || input > 11) return;
        kkt_genesis_binds_set_key(genesis_binds_file_path(), player - 1, input, code);
    } else {
        int count = 0;
        const int8_t *table = active_kb_index(p, &count);
        if (player < 1 || player > 2 || input < 0 || input >= count) return;
        // The UI input is translated first: on SNES, input 4 changes slot 0. Setting and saving
        // are separate calls here, and without the second the change would not be written by this
        // function.
        kilnkit_keybinds_set_button(player, table[input], code);
        kilnkit_keybinds_save();
    }
    // Labels the key from the code just set. This also covers a NES profile whose codes the host
    // keeps, where reload_player_display would return without updating anything.
    key_label(m, player, input, code);
}

// Serves the two profiles with a second key per input, Game Boy and PlayStation; slot 0 is the
// main key, slot 1 the alternative. Other profiles are ignored.
void launcher_binds_set_button_slot(LauncherModel *m, int player, int input, int slot,
                                    int32_t code) {
    LauncherSaveWatch watch(m);
    if (!m || slot < 0 || slot > 1) return;
    if (is_gb_profile(m->profile)) {
        if (player != 1 || input < 0 || input > 7) return;
        kkt_gb_binds_set_slot(gb_binds_file_path(), input, slot, code);
    } else if (is_psx_profile(m->profile)) {
        if (player < 1 || player > 8 || input < 0 || input >= kPsxKbInputs) return;
        kkt_psx_binds_set_slot(keybinds_file_path(), player - 1, input, slot, code);
    } else {
        return;
    }
    reload_player_display(m, player);
}

void launcher_binds_set_field(LauncherModel *m, int player, int input, int slot, int32_t kind,
                              int32_t value) {
    LauncherSaveWatch watch(m);
    if (!m || !is_n64_profile(m->profile)) return;
    if (player < 1 || player > 8 || input < 0 || input >= kN64Inputs || slot < 0 || slot > 1)
        return;
    // Device 0 is the keyboard, 1 the pad. A key always goes to the keyboard; anything else,
    // clearing included, goes to the pad when this player's input source is 2. Kind 3 with source
    // 2 therefore lands in device 1, but with another source in device 0.
    const int device = (kind != 1 && m->settings.input_source[player - 1] == 2) ? 1 : 0;
    kkt_n64_binds_set(n64_binds_file_path(), device, input, slot, kind, value);
    // The keyboard device is shared, so one change can alter the key labels of all eight players.
    launcher_binds_refresh(m);
}

void launcher_binds_set_pad_button(LauncherModel *m, int player, int input, int32_t kind,
                                   int32_t number, int32_t direction) {
    LauncherSaveWatch watch(m);
    if (!m || player < 1 || player > 8) return;
    const SystemProfile *p = m->profile;
    const char *guid = guid_of(m, player);
    // Null for an input outside the label array, so no out-of-range address is formed before the
    // branches have checked the input for their profile.
    char *label =
        (input >= 0 && input < kLauncherBindSlots) ? m->pad_labels[player - 1][input] : nullptr;
    if (is_psx_profile(p)) {
        // These bindings are filed under the pad's GUID, so without one there is nowhere to store
        // them.
        if (input < 0 || input >= kPsxKbInputs || !guid[0]) return;
        kkt_psx_pad_binds_set(psx_input_ini_path(), guid, input, kind, number, direction);
        // Records the pad's name beside its binding; -1 keeps the dead zone it already has.
        kkt_psx_pad_binds_remember(psx_input_ini_path(), guid, m->pad_name[player - 1], -1);
        kkt_psx_pad_binds_label(psx_input_ini_path(), guid, input, label, kLauncherLabelSize);
    } else if (is_n64_profile(p)) {
        if (input < 0 || input >= kN64Inputs || !guid[0]) return;
        kkt_n64_pad_binds_set(n64_input_ini_path(), guid, input, kind, number, direction);
        kkt_n64_pad_binds_remember(n64_input_ini_path(), guid, m->pad_name[player - 1], -1);
        // "input.cfg" keeps the same binding in its pad device for the runtime.
        int32_t cfg_kind = 0, cfg_value = -1;
        // Translates the triple into the kinds of "input.cfg": a button becomes kind 2, an axis
        // kind 3 or 4 by its sign. {2, 1, -1} turns into kind 4, value 1. Any other kind keeps {0,
        // -1}, which clears the binding.
        if (kind == 1) {
            cfg_kind = 2;
            cfg_value = number;
        } else if (kind == 2) {
            cfg_kind = direction >= 0 ? 3 : 4;
            cfg_value = number;
        }
        // Pad device 1 is one set for all players, so the latest assignment for an input replaces
        // the one made for another player's pad.
        kkt_n64_binds_set(n64_binds_file_path(), 1, input, 0, cfg_kind, cfg_value);
        kkt_n64_pad_binds_source(n64_input_ini_path(), guid, input, label, kLauncherLabelSize);
    } else if (is_snes_profile(p)) {
        if (player > 2) return;
        snes_gamepad_set_button(m, player - 1, input, kind, number, direction);
    } else if (is_genesis_profile(p)) {
        if (player > 2 || input < 0 || input > 11) return;
        kkt_genesis_binds_set_pad(genesis_binds_file_path(), player - 1, input, kind, number,
                                  direction);
        genesis_pad_label(kind, number, direction, label, kLauncherLabelSize);
    }
}

// Resets what the player is currently using, not everything stored: on N64 and PlayStation either
// the pad or the keyboard bindings, on SNES both.
void launcher_binds_reset_player(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    if (!m || player < 1 || player > 8) return;
    const SystemProfile *p = m->profile;
    const char *guid = guid_of(m, player);
    if (is_n64_profile(p)) {
        // Needs both the pad as input source and a known GUID; otherwise the shared keyboard
        // device is reset. The pad case resets both files, so "input.ini" and "input.cfg" stay in
        // agreement.
        if (m->settings.input_source[player - 1] == 2 && guid[0]) {
            kkt_n64_pad_binds_reset(n64_input_ini_path(), guid);
            kkt_n64_binds_reset_device(n64_binds_file_path(), 1);
        } else {
            kkt_n64_binds_reset_device(n64_binds_file_path(), 0);
        }
        launcher_binds_refresh(m);
        return;
    }
    if (is_psx_profile(p)) {
        // Here the GUID alone decides: a player with a pad assigned keeps the keyboard bindings.
        if (guid[0])
            kkt_psx_pad_binds_reset(psx_input_ini_path(), guid);
        else
            kkt_psx_binds_reset(keybinds_file_path(), player - 1);
    } else if (is_nes_profile(p)) {
        kkt_nes_binds_reset(keybinds_file_path(), player - 1);
    } else if (is_genesis_profile(p)) {
        if (player > 2) return;
        kkt_genesis_binds_reset(genesis_binds_file_path(), player - 1);
    } else if (is_gb_profile(p)) {
        if (player != 1) return;
        // The Game Boy store has a single player, so the whole set is reset.
        kkt_gb_binds_reset(gb_binds_file_path());
    } else {
        if (player > 2) return;
        kilnkit_keybinds_reset_player(player);
        kilnkit_keybinds_save();
        if (is_snes_profile(p)) snes_gamepad_reset_player(player - 1);
    }
    reload_player_display(m, player);
}

void launcher_binds_set_hotkey(LauncherModel *m, int index, int32_t key, uint16_t modifiers) {
    LauncherSaveWatch watch(m);
    if (!m || index < 0 || index >= kHotkeyCount) return;
    char chord[64];
    format_hotkey(key, modifiers, chord, sizeof chord);
    // An empty chord, from key 0 or a key SDL cannot name, is stored as "None" and shown as
    // "(unbound)", the same label a later reload would give.
    keymap_write(index, chord);
    copy_str(m->hotkey_labels[index], kLauncherLabelSize, chord[0] ? chord : "(unbound)");
}

// Camera keys exist only in the NES key file, so the labels stay untouched for other profiles and
// when the host keeps the codes.
void launcher_binds_refresh_camera(LauncherModel *m) {
    if (!m || !is_nes_profile(m->profile) || !own_nes_file(m)) return;
    for (int i = 0; i < 12; ++i)
        scancode_label(kkt_nes_camera_bind_get(keybinds_file_path(), i), m->camera_labels[i],
                       kLauncherLabelSize);
}

void launcher_binds_set_camera(LauncherModel *m, int index, int32_t code) {
    LauncherSaveWatch watch(m);
    if (!m || !is_nes_profile(m->profile) || !own_nes_file(m) || index < 0 || index > 11) return;
    kkt_nes_camera_bind_set(keybinds_file_path(), index, code);
    scancode_label(code, m->camera_labels[index], kLauncherLabelSize);
}

void launcher_binds_reset_camera(LauncherModel *m) {
    LauncherSaveWatch watch(m);
    if (!m || !is_nes_profile(m->profile) || !own_nes_file(m)) return;
    kkt_nes_camera_bind_reset(keybinds_file_path());
    // The default codes are known only to the store, so the labels are read back from it instead
    // of being set here.
    launcher_binds_refresh_camera(m);
}
