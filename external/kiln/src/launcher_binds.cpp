/*
 * Edits the launcher's ini files, chooses which files a profile uses and turns key, pad and hotkey
 * codes into label text. Saving one key reads the whole file, splits it into lines, changes or
 * adds one entry and hands the joined text to ini_write_whole. Hotkeys travel through the settings
 * file: keymap_write stores a chord under [KeyMap], and labels change only when
 * reload_hotkey_display is called afterwards. The two path globals are looked at on every call, so
 * they must be set before a path is asked for; until then the default file names apply.
 */
#include "launcher_binds.h"

#include "kkt_pad_binds.h"
#include "launcher_profile.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The launcher opens files through the core's file functions.
#include "runtime/amiga_crash.h"

const char *g_launcher_config_path = nullptr;
const char *g_launcher_keybinds_path = nullptr;

// Shares its index with kHotkeyDef and kHotkeyNames, so an entry must be added or moved in all
// three. Index 4, for example, is the key "Turbo", the chord "Tab" and the name "Fast-forward".
const char *const kHotkeyKey[kHotkeyCount] = {
    "Fullscreen",    "Reset",     "Pause",      "PauseDimmed",   "Turbo",          "WindowBigger",
    "WindowSmaller", "VolumeUp",  "VolumeDown", "DisplayPerf",   "ToggleRenderer", "SolarBrighter",
    "SolarDimmer",   "SolarLive", "Rewind",     "SaveStateMenu", "OpenLauncher",   "TurboToggle"};
// An empty text means no default chord; reload_hotkey_display then leaves the label empty, not
// "(unbound)".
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

// "\r" does not count as blank; split_lines and trim_token deal with it themselves.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Works on the ASCII range alone, so the result does not depend on the locale and bytes above 127
// pass unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Splits text into lines at "\n", dropping a "\r" right before a "\n" or
// the end of the data; the piece after the last "\n" is a line only when
// it is not empty.
std::vector<std::string> split_lines(const char *data, size_t n) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one step past the data so that the end acts like a line end: "a\nb" yields "a" at i = 1
    // and "b" at i = 3.
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\n') continue;
        size_t end = i;
        // The end > start test keeps an empty line from looking at a byte that belongs to the line
        // before it.
        if (end > start && data[end - 1] == '\r') --end;
        if (i < n || end > start) lines.emplace_back(data + start, end - start);
        start = i + 1;
    }
    return lines;
}

// Gives the place of the name between the brackets, untrimmed: "  [KeyMap]" sets *name_at to 3 and
// *name_len to 6. Without a "]" the name runs to the end of the line. The outputs are written only
// when the result is true.
bool is_header(const std::string &line, size_t *name_at, size_t *name_len) {
    size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '[') return false;
    size_t close = line.find(']', i + 1);
    *name_at = i + 1;
    *name_len = (close == std::string::npos ? line.size() : close) - (i + 1);
    return true;
}

bool is_blank_line(const std::string &line) {
    for (char c : line)
        if (!is_blank(c)) return false;
    return true;
}

} // namespace

void copy_str(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    if (!src) src = "";
    size_t n = strlen(src);
    // Leaves room for the terminator: with size 4, "hello" becomes "hel".
    if (n > size - 1) n = size - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

char *ini_read_whole(const char *path, size_t *count) {
    if (count) *count = 0;
    if (!path) return nullptr;
    FILE *f = lp_fopen(path, "rb");
    if (!f) return nullptr;
    size_t cap = 4096, n = 0;
    // The extra byte is for the terminator, which has to fit even when the data fills cap exactly.
    char *buf = static_cast<char *>(malloc(cap + 1));
    while (buf) {
        size_t got = fread(buf + n, 1, cap - n, f);
        n += got;
        // A short read ends the loop. A file of exactly 4096 bytes fills the buffer, so it is
        // doubled once and the next read returns 0.
        if (n < cap) break;
        char *bigger = static_cast<char *>(realloc(buf, cap * 2 + 1));
        // A failed realloc leaves the old block allocated, so it must be freed here.
        if (!bigger) {
            free(buf);
            buf = nullptr;
            break;
        }
        buf = bigger;
        cap *= 2;
    }
    fclose(f);
    if (!buf) return nullptr;
    // An empty file therefore gives a valid empty text with count 0, while a file that cannot be
    // opened gives null.
    buf[n] = '\0';
    if (count) *count = n;
    return buf;
}

char *read_whole(const char *path, size_t *count) {
    return ini_read_whole(path, count);
}

bool ini_write_whole(const char *path, const char *data, size_t count) {
    if (!path || !path[0]) return false;
    // A rewrite that stops half way (a full disk) must not cost the player
    // the file: the new text goes to a file beside it, which replaces the
    // old one only once it is completely on disk.
    std::string beside = std::string(path) + ".tmp";
    FILE *f = lp_fopen(beside.c_str(), "wb");
    if (!f) return false;
    // With count 0 fwrite is not called, so data may be null when an empty file is wanted.
    bool written = count == 0 || fwrite(data, 1, count, f) == count;
    bool flushed = fflush(f) == 0;
    // Kept as a statement of its own so that the file is closed even after a failed write or
    // flush; joined by && it could be skipped.
    bool closed = fclose(f) == 0;
    // The rename is tried only after write, flush and close all succeeded; whichever step fails,
    // the file beside is removed.
    if (!(written && flushed && closed) || lp_rename(beside.c_str(), path) != 0) {
        lp_remove(beside.c_str());
        return false;
    }
    return true;
}

// The length test comes first and a is read only up to n, so a may point into a longer text, such
// as the name inside "[KeyMap]".
bool ini_ieq(const char *a, size_t n, const char *b) {
    if (!a || !b || strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool ieq(const char *a, size_t n, const char *b) {
    return ini_ieq(a, n, b);
}

// The result may point past s, so a caller that owns the buffer must free the original pointer,
// not this one. Text made only of blanks comes back empty.
char *trim_token(char *s) {
    if (!s) return s;
    while (is_blank(*s))
        ++s;
    size_t n = strlen(s);
    while (n > 0 && (is_blank(s[n - 1]) || s[n - 1] == '\r'))
        s[--n] = '\0';
    return s;
}

bool line_is_key_ex(const char *line, const char *key, bool accept_commented) {
    if (!line || !key) return false;
    const char *p = line;
    while (is_blank(*p))
        ++p;
    if (*p == '#') {
        if (!accept_commented) return false;
        ++p;
        while (is_blank(*p))
            ++p;
    }
    size_t n = strlen(key);
    for (size_t i = 0; i < n; ++i)
        if (!p[i] || lower(p[i]) != lower(key[i])) return false;
    p += n;
    while (is_blank(*p))
        ++p;
    // Demanding "=" right after the key and blanks keeps one key from matching a longer one:
    // "Turbo" fails on "TurboToggle = F9" because a "T" follows.
    return *p == '=';
}

void launcher_ini_kv_write(const char *path, const char *section, const char *key,
                           const char *value) {
    if (!path || !section || !key) return;
    try {
        size_t n = 0;
        char *data = ini_read_whole(path, &n);
        std::vector<std::string> lines = split_lines(data ? data : "", n);
        free(data);

        char entry[768];
        snprintf(entry, sizeof entry, "%s = %s", key, value ? value : "");

        size_t sec_len = strlen(section);
        // lines.size() means "not found yet" for header and "runs to the last line" for end. The
        // first header with the wanted name opens the section, and the next header of any name
        // closes it.
        size_t header = lines.size(), end = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t at, len;
            if (!is_header(lines[i], &at, &len)) continue;
            if (header == lines.size()) {
                if (len == sec_len && ini_ieq(lines[i].c_str() + at, len, section)) header = i;
            } else {
                end = i;
                break;
            }
        }

        if (header == lines.size()) {
            // Puts one blank line before a new section, unless the file is empty or already ends
            // with an empty line.
            if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
            char head[96];
            snprintf(head, sizeof head, "[%s]", section);
            lines.emplace_back(head);
            lines.emplace_back(entry);
        } else {
            size_t target = end;
            // The first pass looks for a live line, the second for a commented one. With "#Turbo =
            // Tab" above "Turbo = F" the live line is replaced and the comment stays; if only the
            // comment exists, the entry takes its place.
            for (int pass = 0; pass < 2 && target == end; ++pass)
                for (size_t i = header + 1; i < end; ++i)
                    if (line_is_key_ex(lines[i].c_str(), key, pass == 1)) {
                        target = i;
                        break;
                    }
            if (target != end) {
                lines[target] = entry;
            } else {
                // Finds the last line of the section that is not blank, so the new entry lands
                // before the blank lines that separate it from the next header. In a section
                // without entries it goes right below the header.
                size_t after = header;
                for (size_t i = header + 1; i < end; ++i)
                    if (!is_blank_line(lines[i])) after = i;
                lines.insert(lines.begin() + long(after) + 1, std::string(entry));
            }
        }

        // split_lines removed the line ends, so each line gets "\n" again; a file that used "\r\n"
        // is written back with "\n" alone.
        std::string text;
        for (const std::string &l : lines) {
            text += l;
            text += '\n';
        }
        ini_write_whole(path, text.data(), text.size());
    } catch (const std::bad_alloc &) {
        // Without memory for the lines the file stays as it was.
    }
}

const char *config_path() {
    return (g_launcher_config_path && g_launcher_config_path[0]) ? g_launcher_config_path
                                                                 : "config.ini";
}

namespace {

// The host's path replaces the default name whatever the profile, so all four key-file functions
// then return the same file.
const char *key_file_or(const char *default_name) {
    return (g_launcher_keybinds_path && g_launcher_keybinds_path[0]) ? g_launcher_keybinds_path
                                                                     : default_name;
}

// The comparison is case-sensitive, and a profile without an id matches nothing.
bool profile_is(const SystemProfile *profile, const char *id) {
    return profile && profile->id && strcmp(profile->id, id) == 0;
}

// The "input.ini" paths, rebuilt on every use.
struct {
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

// The pointer leads to static storage that the next call rewrites, so copy the text if it must
// last longer. The N64 path has its own buffer, and the two results can be held together.
const char *psx_input_ini_path() {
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

// Indexed by UI input: input 0 uses slot 8 and input 4 uses slot 0.
const int8_t kKbIndexSnes[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// Leaves out slots 2 and 3, so the tables part after input 5: input 6 is slot 4 here but slot 2 in
// kKbIndexSnes.
const int8_t kGbaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};

// The tables differ in length, so *count is the bound for any loop over the result. A null profile
// gets the 12-entry table.
const int8_t *active_kb_index(const SystemProfile *profile, int *count) {
    bool gba = profile_is(profile, "gba");
    if (count) *count = gba ? 10 : 12;
    return gba ? kGbaKbIndex : kKbIndexSnes;
}

void scancode_label(int32_t code, char *out, size_t size) {
    if (!out || size == 0) return;
    const char *name = nullptr;
    // 515 becomes index 2, "Mouse3". These codes lie above SDL's scancode range, so they cannot
    // collide with a keyboard key.
    if (code >= 513 && code <= 517)
        name = kMouseNames[code - 513];
    else if (code > 0 && code < SDL_NUM_SCANCODES)
        name = SDL_GetScancodeName(SDL_Scancode(code));
    if (!name || !name[0]) name = "(unbound)";
    char label[32];
    // Going through a 32-byte buffer caps the label at 31 characters however large out is.
    copy_str(label, sizeof label, name);
    copy_str(out, size, label);
}

void genesis_pad_label(int32_t kind, int32_t number, int32_t direction, char *out, size_t size) {
    if (!out || size == 0) return;
    char label[32];
    // Kind 1 is a button and kind 2 an axis; other kinds read as unbound. For an axis only a
    // negative direction gives "-", so 0 counts as "+": "leftx" with -1 becomes "leftx-".
    if (kind == 1) {
        const char *name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(number));
        copy_str(label, sizeof label, (name && name[0]) ? name : "(unbound)");
    } else if (kind == 2) {
        const char *name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(number));
        snprintf(label, sizeof label, "%s%c", (name && name[0]) ? name : "axis",
                 direction < 0 ? '-' : '+');
    } else {
        copy_str(label, sizeof label, "(unbound)");
    }
    copy_str(out, size, label);
}

void format_hotkey(int32_t key, uint16_t modifiers, char *out, size_t size) {
    if (!out || size == 0) return;
    // Emptied first, so the early returns below leave a valid empty text.
    out[0] = '\0';
    if (key == 0) return;
    const char *name = SDL_GetKeyName(SDL_Keycode(key));
    if (!name || !name[0]) return;
    char chord[64];
    // Each KMOD mask covers the left and right key, so either Alt with Return gives "Alt+Return",
    // the same spelling as in kHotkeyDef.
    snprintf(chord, sizeof chord, "%s%s%s%s", (modifiers & KMOD_CTRL) ? "Ctrl+" : "",
             (modifiers & KMOD_ALT) ? "Alt+" : "", (modifiers & KMOD_SHIFT) ? "Shift+" : "", name);
    copy_str(out, size, chord);
}

// A cleared hotkey is written as "None" instead of being removed, because a missing line would
// bring the default chord back at the next reload.
void keymap_write(int index, const char *chord) {
    if (index < 0 || index >= kHotkeyCount) return;
    launcher_ini_kv_write(config_path(), "KeyMap", kHotkeyKey[index],
                          (chord && chord[0]) ? chord : "None");
}

void reload_hotkey_display(char (*labels)[kHotkeyLabelSize]) {
    if (!labels) return;
    // Defaults go in first, so a missing file, section or key leaves them standing.
    for (int i = 0; i < kHotkeyCount; ++i)
        copy_str(labels[i], kHotkeyLabelSize, kHotkeyDef[i]);
    size_t n = 0;
    char *data = ini_read_whole(config_path(), &n);
    if (!data) return;
    bool in_keymap = false;
    char *line = data;
    while (line && *line) {
        char *next = strchr(line, '\n');
        // Cuts the line and remembers the next one before trimming, since the steps below write
        // terminators into the same buffer.
        if (next) *next++ = '\0';
        char *t = trim_token(line);
        line = next;
        if (!t[0] || t[0] == '#') continue;
        if (t[0] == '[') {
            char *close = strchr(t + 1, ']');
            size_t len = close ? size_t(close - (t + 1)) : strlen(t + 1);
            // Each header sets this afresh, so entries count only until the next section begins.
            in_keymap = ini_ieq(t + 1, len, "KeyMap");
            continue;
        }
        char *eq = in_keymap ? strchr(t, '=') : nullptr;
        if (!eq) continue;
        *eq = '\0';
        char *k = trim_token(t);
        char *v = eq + 1;
        // Drops a comment after the value: "F8 # rewind" is trimmed to "F8".
        if (char *hash = strchr(v, '#')) *hash = '\0';
        v = trim_token(v);
        for (int i = 0; i < kHotkeyCount; ++i) {
            if (!ini_ieq(k, strlen(k), kHotkeyKey[i])) continue;
            // An entry that is present but empty, "None" or "(unbound)" overrides the default and
            // shows as "(unbound)". If a key occurs twice, the later line wins.
            bool unbound =
                !v[0] || ini_ieq(v, strlen(v), "None") || ini_ieq(v, strlen(v), "(unbound)");
            copy_str(labels[i], kHotkeyLabelSize, unbound ? "(unbound)" : v);
        }
    }
    free(data);
}
