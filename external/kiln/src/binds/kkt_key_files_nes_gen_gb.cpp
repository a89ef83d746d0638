// The NES key file, the Genesis "settings.ini" and the Game Boy
// "runtime_prefs.ini".
#include "kkt_key_files.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kilnkit_keybinds.h"
#include "launcher_text.h"
// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

// Declared by hand because kkt_key_files.h does not list it; kkt_key_files_reset_state runs it
// before clearing the three stores below.
void kkt_key_files_reset_psx_n64();

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Gives the name to write to a file. Code 0, codes outside SDL's range and scancodes SDL has no
// name for all become "None", so a key line never ends up with an empty value.
const char *scancode_name_or_none(int32_t code) {
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return "None";
    const char *name = SDL_GetScancodeName(SDL_Scancode(code));
    return (name && name[0]) ? name : "None";
}

// The file as lines, "\r" before each "\n" dropped; false when the file
// exists but memory for it could not be had.
bool read_lines(const char *path, std::vector<std::string> *lines) {
    size_t n = 0;
    char *data = ini_read_whole(path, &n);
    if (!data) return true;
    size_t start = 0;
    // The index runs one past the data so that a last line without a newline is still taken, while
    // a final newline adds no empty line: "a\r\nb" and "a\r\nb\n" both give "a" and "b".
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\n') continue;
        size_t end = i;
        if (end > start && data[end - 1] == '\r') --end;
        if (i < n || end > start) lines->emplace_back(data + start, end - start);
        start = i + 1;
    }
    free(data);
    return true;
}

// Ends each line with "\n", so "\r\n" endings dropped by read_lines do not come back.
void write_lines(const char *path, const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) {
        out += l;
        out += '\n';
    }
    ini_write_whole(path, out.data(), out.size());
}

// True when line assigns key exactly: blanks, the key, optional blanks, "=".
bool line_is_exact_key(const std::string &line, const char *key) {
    size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    size_t n = strlen(key);
    // Compares at most n characters from i, with case. "key.Up2" therefore passes here for the key
    // "key.Up" and is turned down by the test for "=" at the end.
    if (line.compare(i, n, key) != 0) return false;
    i += n;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    return i < line.size() && line[i] == '=';
}

// ------------------------------------------------------------------------ NES

const char *const kNesKbKeyName[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// Holds a row each for players 1 and 2, whatever the name suggests, with columns in the order of
// kNesKbKeyName.
const int32_t kNesDefaultsP1[2][8] = {{82, 81, 80, 79, 29, 27, 40, 49},
                                      {26, 22, 4, 7, 14, 15, 49, 229}};
// The order the NES runtime writes its player sections in.
const int kRunnerOrder[8] = {4, 5, 7, 6, 0, 1, 2, 3};
const char *const kNesCameraKeyName[12] = {
    "look_up", "look_down", "look_left",      "look_right",    "roll_left", "roll_right",
    "zoom_in", "zoom_out",  "sprite_smaller", "sprite_larger", "reset",     "toggle"};
const int32_t kNesCameraDefaults[12] = {96, 90, 92, 94, 95, 97, 87, 86, 89, 91, 93, 98};

// The NES store; reset by kkt_key_files_reset_state.
struct StatoNes {
    int32_t binds[4][8];
    int32_t camera_binds[12];
    // Marks the camera keys the last load found in the file, so that kkt_nes_binds_init can add
    // the missing ones.
    bool camera_seen[12];
    bool init;
    int zapper_mouse, zapper_crosshair;
};
StatoNes s_nes;

// The copy covers rows 0 and 1 alone, so players 3 and 4 start unbound. camera_seen must be
// cleared as well: on a second init, keys found in an earlier file would otherwise pass for keys
// of this one.
void nes_seed() {
    memset(s_nes.binds, 0, sizeof s_nes.binds);
    memcpy(s_nes.binds, kNesDefaultsP1, sizeof kNesDefaultsP1);
    memcpy(s_nes.camera_binds, kNesCameraDefaults, sizeof kNesCameraDefaults);
    memset(s_nes.camera_seen, 0, sizeof s_nes.camera_seen);
    s_nes.zapper_mouse = 1;
    s_nes.zapper_crosshair = 1;
}

int32_t nes_kb_name_to_scancode(const char *name) {
    return kilnkit_key_name_to_scancode(name);
}

const char *nes_kb_scancode_to_name(int32_t code) {
    return scancode_name_or_none(code);
}

// Overlays the file on the seeded store, so a key the file lacks keeps its default. The result is
// false only when ini_lines_open fails, and kkt_nes_binds_init then writes a fresh file.
bool nes_kb_load_ini(const char *path) {
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return false;
    // At most 255 bytes of a line count; the rest of a longer one is dropped.
    char buf[256];
    enum { NONE, PLAYER, ZAPPER, CAMERA } section = NONE;
    int player = 0;
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = strip(buf);
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            char *close = strchr(line, ']');
            if (close) *close = '\0';
            const char *name = line + 1;
            // Cleared before the name is tested, so lines of a section not handled here, such as
            // the [gamepad1] that nes_write_default_file puts out, are ignored instead of being
            // credited to the section before.
            section = NONE;
            // The tests run left to right, so a bare "player" stops at its terminator and name[7]
            // is read only after a valid digit. "player3" selects row 2, and "player12" fails the
            // last test.
            if (strncmp(name, "player", 6) == 0 && name[6] >= '1' && name[6] <= '4' && !name[7]) {
                section = PLAYER;
                player = name[6] - '1';
            } else if (strcmp(name, "zapper") == 0) {
                section = ZAPPER;
            } else if (strcmp(name, "camera") == 0) {
                section = CAMERA;
            }
            continue;
        }
        char *eq = strchr(line, '=');
        if (!eq || section == NONE) continue;
        *eq = '\0';
        char *key = strip(line);
        lower_in_place(key);
        char *value = strip(eq + 1);
        if (section == ZAPPER) {
            // The copy holds at most 15 characters, enough to recognise the three words for on.
            // Any other value switches the setting off.
            char v[16];
            copy_str(v, sizeof v, value);
            lower_in_place(v);
            int on = strcmp(v, "true") == 0 || strcmp(v, "1") == 0 || strcmp(v, "yes") == 0;
            if (strcmp(key, "mouse") == 0) s_nes.zapper_mouse = on;
            if (strcmp(key, "crosshair") == 0) s_nes.zapper_crosshair = on;
        } else if (section == CAMERA) {
            for (int i = 0; i < 12; ++i)
                if (strcmp(key, kNesCameraKeyName[i]) == 0) {
                    s_nes.camera_binds[i] = nes_kb_name_to_scancode(value);
                    // Set even when the value unbinds the key: the line exists in the file, so
                    // kkt_nes_binds_init must leave it alone.
                    s_nes.camera_seen[i] = true;
                }
        } else {
            for (int i = 0; i < 8; ++i)
                if (strcmp(key, kNesKbKeyName[i]) == 0)
                    s_nes.binds[player][i] = nes_kb_name_to_scancode(value);
        }
    }
    ini_lines_close(&lines);
    return true;
}

// Builds the text in memory and hands it over in one call. The key names come from the store, so
// nes_seed has to run first. Players 3 and 4 get no section here.
void nes_write_default_file(const char *path) {
    std::string out = "# NES Controller Keybinds\n"
                      "# Edit key names to customize. Use SDL key names.\n"
                      "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
                      "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
                      "\n";
    char line[128];
    for (int p = 0; p < 2; ++p) {
        snprintf(line, sizeof line, "[player%d]\n", p + 1);
        out += line;
        // Yields a, b, select, start, up, down, left, right; the loader matches by name, so this
        // order does not affect reading.
        for (int i : kRunnerOrder) {
            snprintf(line, sizeof line, "%s = %s\n", kNesKbKeyName[i],
                     nes_kb_scancode_to_name(s_nes.binds[p][i]));
            out += line;
        }
        out += '\n';
    }
    out += "[zapper]\n"
           "# Mouse as the Zapper light gun (default on for Zapper games):\n"
           "# left click = trigger, mouse position = aim.  Set false to disable.\n";
    out += s_nes.zapper_mouse ? "mouse = true\n" : "mouse = false\n";
    out += "# Show a crosshair at the aim point (and hide the OS cursor).\n";
    out += s_nes.zapper_crosshair ? "crosshair = true\n" : "crosshair = false\n";
    out += "\n[camera]\n"
           "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
    for (int i = 0; i < 12; ++i) {
        snprintf(line, sizeof line, "%s = %s\n", kNesCameraKeyName[i],
                 nes_kb_scancode_to_name(s_nes.camera_binds[i]));
        out += line;
    }
    out += "\n"
           "# Gamepad bindings (SDL game-controller button names).\n"
           "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
           "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
           "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
           "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
           "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n"
           "\n";
    // Fixed text: this store keeps no NES pad bindings, and nes_kb_load_ini skips these sections.
    for (int p = 1; p <= 2; ++p) {
        snprintf(line, sizeof line, "[gamepad%d]\n", p);
        out += line;
        out += "a = a,b\nb = x,y\nselect = back\nstart = start\nup = dpup\ndown = dpdown\n"
               "left = dpleft\nright = dpright\ndeadzone = 16000\nanalog = true\n\n";
    }
    ini_write_whole(path, out.data(), out.size());
}

// The NES getters and setters call this before anything else, so the first of them loads the store
// even without an explicit init. A different path in a later call loads nothing; it only says
// where a change is written.
void nes_ensure(const char *path) {
    if (!s_nes.init) kkt_nes_binds_init(path);
}

// Takes the name from the store, so the new code must be stored before the call. Section names
// count from 1: player 0 goes to "player1".
void nes_write_key(const char *path, int player, int input) {
    char section[32];
    snprintf(section, sizeof section, "player%d", player + 1);
    launcher_ini_kv_write(path, section, kNesKbKeyName[input],
                          nes_kb_scancode_to_name(s_nes.binds[player][input]));
}

void nes_write_camera(const char *path, int index) {
    launcher_ini_kv_write(path, "camera", kNesCameraKeyName[index],
                          nes_kb_scancode_to_name(s_nes.camera_binds[index]));
}

// -------------------------------------------------------------------- Genesis

struct GenPad {
    // Kind 1 is a button and 2 an axis; gen_format_pad writes any other kind as "none". The
    // direction matters for an axis alone, where it is -1 or 1.
    int32_t kind, number, direction;
};

const char *const kGenKeyName[12] = {"Up", "Down",  "Left", "Right", "A", "B",
                                     "C",  "Start", "X",    "Y",     "Z", "Mode"};
const int32_t kGenDefaultKeyP1[12] = {82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42};
const int32_t kGenDefaultKeyP2[12] = {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56};
// Shared by all four players, unlike the key tables. All twelve entries are buttons, so their
// direction is 0.
const GenPad kGenDefaultPad[12] = {{1, 11, 0}, {1, 12, 0}, {1, 13, 0}, {1, 14, 0},
                                   {1, 1, 0},  {1, 0, 0},  {1, 2, 0},  {1, 6, 0},
                                   {1, 3, 0},  {1, 9, 0},  {1, 10, 0}, {1, 4, 0}};

// The Genesis store; reset by kkt_key_files_reset_state.
struct StatoGen {
    int32_t key[4][12];
    GenPad pad[4][12];
    bool init;
};
StatoGen s_gen;

// Restores both keys and pad of one player; players 3 and 4 get pad defaults but no keys. It does
// not check p, so the caller must pass 0..3.
void gen_seed_player(int p) {
    if (p == 0)
        memcpy(s_gen.key[p], kGenDefaultKeyP1, sizeof kGenDefaultKeyP1);
    else if (p == 1)
        memcpy(s_gen.key[p], kGenDefaultKeyP2, sizeof kGenDefaultKeyP2);
    else
        memset(s_gen.key[p], 0, sizeof s_gen.key[p]);
    memcpy(s_gen.pad[p], kGenDefaultPad, sizeof kGenDefaultPad);
}

// Trims in place: trailing characters are overwritten with terminators, and the result points into
// the caller's buffer and lives only as long as that does. An all-blank text comes back empty,
// with n at 0 ending the second loop.
char *gen_trim(char *p) {
    while (is_blank(*p))
        ++p;
    size_t n = strlen(p);
    while (n > 0 && (is_blank(p[n - 1]) || p[n - 1] == '\r' || p[n - 1] == '\n'))
        p[--n] = '\0';
    return p;
}

// Reads what gen_format_pad writes: "button:11" gives {1, 11, 0}. Text with neither prefix, "none"
// included, gives an unbound entry.
GenPad gen_parse_pad(const char *v) {
    if (strncmp(v, "button:", 7) == 0) return {1, atoi(v + 7), 0};
    if (strncmp(v, "axis:", 5) == 0) {
        // The sign follows the last colon. "axis:3:-" gives {2, 3, -1}, as atoi stops at the
        // second colon. In "axis:3" the last colon is the one in the prefix, so the character
        // after it is '3' and the direction becomes 1. The prefix guarantees a colon, so last is
        // not null.
        const char *last = strrchr(v, ':');
        return {2, atoi(v + 5), last[1] == '-' ? -1 : 1};
    }
    return {0, 0, 0};
}

std::string gen_format_pad(const GenPad &p) {
    char buf[48];
    if (p.kind == 1)
        snprintf(buf, sizeof buf, "button:%d", p.number);
    else if (p.kind == 2)
        snprintf(buf, sizeof buf, "axis:%d:%c", p.number, p.direction < 0 ? '-' : '+');
    else
        copy_str(buf, sizeof buf, "none");
    return buf;
}

// Overlays the file on the seeded bindings. Keys are stored as scancode numbers here, not as
// names, and both section and key names must match in case.
void gen_load_ini(const char *path) {
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return;
    // At most 511 bytes of a line count; the rest of a longer one is dropped.
    char buf[512];
    int player = -1;
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = gen_trim(buf);
        if (!line[0] || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            char *close = strchr(line, ']');
            if (!close) continue;
            *close = '\0';
            // Any section other than [input.p1] to [input.p4] leaves this at -1, and its lines are
            // then skipped.
            player = -1;
            for (int p = 0; p < 4; ++p) {
                char name[32];
                snprintf(name, sizeof name, "input.p%d", p + 1);
                if (strcmp(line + 1, name) == 0) player = p;
            }
            continue;
        }
        char *eq = strchr(line, '=');
        if (!eq || player < 0) continue;
        *eq = '\0';
        char *key = gen_trim(line);
        char *value = gen_trim(eq + 1);
        for (int i = 0; i < 12; ++i) {
            if (strncmp(key, "key.", 4) == 0 && strcmp(key + 4, kGenKeyName[i]) == 0)
                s_gen.key[player][i] = atoi(value);
            if (strncmp(key, "pad.", 4) == 0 && strcmp(key + 4, kGenKeyName[i]) == 0)
                s_gen.pad[player][i] = gen_parse_pad(value);
        }
    }
    ini_lines_close(&lines);
}

// Merges the player's 24 lines into the lines read from the file instead of writing a new one, so
// other sections, comments and unknown keys stay. A null path writes nothing, which spares the
// callers the test.
void gen_write_player(const char *path, int player) {
    if (!path) return;
    try {
        std::vector<std::string> lines;
        read_lines(path, &lines);
        char header[32];
        snprintf(header, sizeof header, "[input.p%d]", player + 1);
        std::vector<std::pair<std::string, std::string>> own; // key, whole line
        char buf[96];
        for (int i = 0; i < 12; ++i) {
            snprintf(buf, sizeof buf, "key.%s = %d", kGenKeyName[i], s_gen.key[player][i]);
            own.emplace_back(std::string("key.") + kGenKeyName[i], buf);
        }
        for (int i = 0; i < 12; ++i)
            own.emplace_back(std::string("pad.") + kGenKeyName[i],
                             std::string("pad.") + kGenKeyName[i] + " = " +
                                 gen_format_pad(s_gen.pad[player][i]));

        size_t head = lines.size();
        // The header is compared with its closing bracket, so "[input.p1]" cannot match
        // "[input.p10]". head keeps the value lines.size() when no line matches.
        for (size_t i = 0; i < lines.size() && head == lines.size(); ++i) {
            size_t b = lines[i].find_first_not_of(" \t");
            if (b != std::string::npos && lines[i].compare(b, strlen(header), header) == 0)
                head = i;
        }
        if (head == lines.size()) {
            // Sets the new section off with a blank line, unless the file is empty or already ends
            // in one.
            if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
            lines.emplace_back(header);
            for (auto &o : own)
                lines.push_back(o.second);
        } else {
            for (auto &o : own) {
                // Searched again for each key, because inserting the previous key may have moved
                // the section's end down by one.
                size_t end = lines.size();
                for (size_t i = head + 1; i < lines.size(); ++i) {
                    size_t b = lines[i].find_first_not_of(" \t");
                    if (b != std::string::npos && lines[i][b] == '[') {
                        end = i;
                        break;
                    }
                }
                // target equal to end means the key was not found. after follows the last line
                // with text, so a new key lands above the blank lines that close the section: with
                // the header at index 3, a key at 4, a blank at 5 and the next section at 6, the
                // insertion goes to 5.
                size_t target = end, after = head;
                for (size_t i = head + 1; i < end; ++i) {
                    if (lines[i].find_first_not_of(" \t") != std::string::npos) after = i;
                    if (target == end && line_is_exact_key(lines[i], o.first.c_str())) target = i;
                }
                if (target != end)
                    lines[target] = o.second;
                else
                    lines.insert(lines.begin() + long(after) + 1, o.second);
            }
        }
        write_lines(path, lines);
    } catch (const std::bad_alloc &) {
        // Without memory for the lines the file stays as it was.
    }
}

// Loads on first use, as nes_ensure does for the NES store.
void gen_ensure(const char *path) {
    if (!s_gen.init) kkt_genesis_binds_init(path);
}

bool gen_in_range(int player, int input) {
    return player >= 0 && player < 4 && input >= 0 && input < 12;
}

// ------------------------------------------------------------------- Game Boy

const char *const kGbActionName[8] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// No nonzero code appears twice, so the defaults already meet the rule gb_sanitise enforces. The 0
// leaves the second slot of start unbound.
const int32_t kGbDefaults[8][2] = {{82, 26}, {81, 22}, {80, 4}, {79, 7},
                                   {29, 13}, {27, 14}, {40, 0}, {42, 229}};

// The Game Boy store; reset by kkt_key_files_reset_state.
struct StatoGb {
    int32_t binds[8][2];
    bool init;
};
StatoGb s_gb;

// gb_key(0, 1) gives "keyboard.up.1". Loader and writer both build their keys here, which keeps
// the two in step.
std::string gb_key(int action, int slot) {
    char buf[48];
    snprintf(buf, sizeof buf, "keyboard.%s.%d", kGbActionName[action], slot);
    return buf;
}

// Treats the file as flat: section headers play no part, and a line counts by its full key alone.
// Values in neither known form leave the binding as it was.
void gb_load_prefs(const char *path) {
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return;
    // At most 255 bytes of a line count; the rest of a longer one is dropped.
    char buf[256];
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = buf;
        while (is_blank(*line))
            ++line;
        if (line[0] == '#' || line[0] == ';') continue;
        char *eq = strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        char *key = strip(line);
        char *value = strip(eq + 1);
        for (int a = 0; a < 8; ++a)
            for (int sl = 0; sl < 2; ++sl) {
                if (gb_key(a, sl) != key) continue;
                if (strcmp(value, "none") == 0) {
                    s_gb.binds[a][sl] = 0;
                } else if (strncmp(value, "key:", 4) == 0 && value[4]) {
                    char *end = nullptr;
                    long code = strtol(value + 4, &end, 10);
                    // The number counts only if it runs to the end of the value: "key:82" binds
                    // 82, while "key:82x" changes nothing.
                    if (!*end) s_gb.binds[a][sl] = int32_t(code);
                }
            }
    }
    ini_lines_close(&lines);
}

// Leaves each nonzero code in a single slot. Preferring a holder that departs from its default
// lets a key chosen in the file win over a default the file did not touch: with a in slot 0 set to
// 82 and up still at its default 82, a keeps the code and up becomes 0.
void gb_sanitise() {
    // Holders of a code in slot order, then action order; the keeper is the
    // first whose code differs from its own default, else the first.
    for (int sl = 0; sl < 2; ++sl)
        for (int a = 0; a < 8; ++a) {
            int32_t code = s_gb.binds[a][sl];
            // Unbound slots may repeat, and slots cleared for an earlier code drop out here too.
            if (!code) continue;
            int keeper_a = -1, keeper_s = -1, first_a = -1, first_s = -1, holders = 0;
            for (int s2 = 0; s2 < 2; ++s2)
                for (int a2 = 0; a2 < 8; ++a2) {
                    if (s_gb.binds[a2][s2] != code) continue;
                    ++holders;
                    if (first_a < 0) first_a = a2, first_s = s2;
                    if (keeper_a < 0 && kGbDefaults[a2][s2] != code) keeper_a = a2, keeper_s = s2;
                }
            if (holders < 2) continue;
            // Matters only if two defaults share a code, which kGbDefaults does not have at
            // present.
            if (keeper_a < 0) keeper_a = first_a, keeper_s = first_s;
            for (int s2 = 0; s2 < 2; ++s2)
                for (int a2 = 0; a2 < 8; ++a2)
                    if (s_gb.binds[a2][s2] == code && !(a2 == keeper_a && s2 == keeper_s))
                        s_gb.binds[a2][s2] = 0;
        }
}

// Writes all sixteen bindings, not just the changed one, because kkt_gb_binds_set_slot may also
// have cleared a code from another slot. A key already in the file is replaced where it stands, a
// missing one goes to the end, and unrelated lines are kept.
void gb_write_prefs(const char *path) {
    if (!path) return;
    try {
        std::vector<std::string> lines;
        read_lines(path, &lines);
        for (int a = 0; a < 8; ++a)
            for (int sl = 0; sl < 2; ++sl) {
                std::string key = gb_key(a, sl);
                char buf[64];
                if (s_gb.binds[a][sl])
                    snprintf(buf, sizeof buf, "%s=key:%d", key.c_str(), s_gb.binds[a][sl]);
                else
                    snprintf(buf, sizeof buf, "%s=none", key.c_str());
                bool replaced = false;
                for (std::string &l : lines)
                    if (line_is_exact_key(l, key.c_str())) {
                        l = buf;
                        replaced = true;
                        break;
                    }
                if (!replaced) lines.emplace_back(buf);
            }
        write_lines(path, lines);
    } catch (const std::bad_alloc &) {
        // Without memory for the lines the file stays as it was.
    }
}

void gb_ensure(const char *path) {
    if (!s_gb.init) kkt_gb_binds_init(path);
}

} // namespace

// ------------------------------------------------------------------------ NES

void kkt_nes_binds_init(const char *path) {
    // Must come before the load, which overrides only what the file names. An explicit init
    // therefore also discards changes that were made with a null path.
    nes_seed();
    if (path && nes_kb_load_ini(path)) {
        // A file lacking some camera keys gets them added with their defaults, so they can be
        // edited there.
        for (int i = 0; i < 12; ++i)
            if (!s_nes.camera_seen[i]) nes_write_camera(path, i);
    } else if (path) {
        nes_write_default_file(path);
    }
    s_nes.init = true;
}

int32_t kkt_nes_binds_get(const char *path, int player, int input) {
    nes_ensure(path);
    return (player >= 0 && player < 4 && input >= 0 && input < 8) ? s_nes.binds[player][input] : 0;
}

void kkt_nes_binds_set(const char *path, int player, int input, int32_t code) {
    nes_ensure(path);
    if (player < 0 || player >= 4 || input < 0 || input >= 8) return;
    s_nes.binds[player][input] = code;
    // With a null path the change stays in memory.
    if (path) nes_write_key(path, player, input);
}

// Puts players 1 and 2 back to their default rows and unbinds players 3 and 4, matching nes_seed.
// The file is then updated one key at a time.
void kkt_nes_binds_reset(const char *path, int player) {
    nes_ensure(path);
    if (player < 0 || player >= 4) return;
    if (player < 2)
        memcpy(s_nes.binds[player], kNesDefaultsP1[player], sizeof s_nes.binds[player]);
    else
        memset(s_nes.binds[player], 0, sizeof s_nes.binds[player]);
    if (path)
        for (int i = 0; i < 8; ++i)
            nes_write_key(path, player, i);
}

void kkt_nes_zapper_get(const char *path, int *mouse, int *crosshair) {
    nes_ensure(path);
    if (mouse) *mouse = s_nes.zapper_mouse;
    if (crosshair) *crosshair = s_nes.zapper_crosshair;
}

void kkt_nes_zapper_set(const char *path, int mouse, int crosshair) {
    nes_ensure(path);
    // Any nonzero argument is stored as 1, and both switches are written even if only one changed.
    s_nes.zapper_mouse = mouse != 0;
    s_nes.zapper_crosshair = crosshair != 0;
    if (!path) return;
    launcher_ini_kv_write(path, "zapper", "mouse", s_nes.zapper_mouse ? "true" : "false");
    launcher_ini_kv_write(path, "zapper", "crosshair", s_nes.zapper_crosshair ? "true" : "false");
}

int32_t kkt_nes_camera_bind_get(const char *path, int index) {
    nes_ensure(path);
    return (index >= 0 && index < 12) ? s_nes.camera_binds[index] : 0;
}

void kkt_nes_camera_bind_set(const char *path, int index, int32_t code) {
    nes_ensure(path);
    if (index < 0 || index >= 12) return;
    s_nes.camera_binds[index] = code;
    if (path) nes_write_camera(path, index);
}

void kkt_nes_camera_bind_reset(const char *path) {
    nes_ensure(path);
    memcpy(s_nes.camera_binds, kNesCameraDefaults, sizeof kNesCameraDefaults);
    if (path)
        for (int i = 0; i < 12; ++i)
            nes_write_camera(path, i);
}

// -------------------------------------------------------------------- Genesis

void kkt_genesis_binds_init(const char *path) {
    // Seeds all players so that the file need hold only some of the keys. Unlike the NES init,
    // this writes nothing when the file is missing; gen_write_player first writes on a change.
    for (int p = 0; p < 4; ++p)
        gen_seed_player(p);
    if (path) gen_load_ini(path);
    s_gen.init = true;
}

int32_t kkt_genesis_binds_get_key(const char *path, int player, int input) {
    gen_ensure(path);
    return gen_in_range(player, input) ? s_gen.key[player][input] : 0;
}

void kkt_genesis_binds_get_pad(const char *path, int player, int input, int32_t *kind,
                               int32_t *number, int32_t *direction) {
    gen_ensure(path);
    // Out-of-range arguments read like an unbound input, and each output pointer may be null.
    GenPad p = gen_in_range(player, input) ? s_gen.pad[player][input] : GenPad{0, 0, 0};
    if (kind) *kind = p.kind;
    if (number) *number = p.number;
    if (direction) *direction = p.direction;
}

void kkt_genesis_binds_set_key(const char *path, int player, int input, int32_t code) {
    gen_ensure(path);
    if (!gen_in_range(player, input)) return;
    s_gen.key[player][input] = code;
    gen_write_player(path, player);
}

void kkt_genesis_binds_set_pad(const char *path, int player, int input, int32_t kind,
                               int32_t number, int32_t direction) {
    gen_ensure(path);
    if (!gen_in_range(player, input)) return;
    // Brings the direction into the form that survives writing and reading back: an axis given 0
    // is stored as 1, and a button loses any direction.
    s_gen.pad[player][input] = {kind, number, kind == 2 ? (direction < 0 ? -1 : 1) : 0};
    gen_write_player(path, player);
}

void kkt_genesis_binds_reset(const char *path, int player) {
    gen_ensure(path);
    if (player < 0 || player >= 4) return;
    gen_seed_player(player);
    gen_write_player(path, player);
}

// ------------------------------------------------------------------- Game Boy

void kkt_gb_binds_init(const char *path) {
    memcpy(s_gb.binds, kGbDefaults, sizeof kGbDefaults);
    if (path) gb_load_prefs(path);
    // Has to follow the load, since the file can assign a code that another action holds by
    // default. Slots cleared here reach the file only when a later change writes it.
    gb_sanitise();
    s_gb.init = true;
}

int32_t kkt_gb_binds_get_slot(const char *path, int action, int slot) {
    gb_ensure(path);
    return (action >= 0 && action < 8 && slot >= 0 && slot < 2) ? s_gb.binds[action][slot] : 0;
}

int32_t kkt_gb_binds_get(const char *path, int action) {
    return kkt_gb_binds_get_slot(path, action, 0);
}

void kkt_gb_binds_set_slot(const char *path, int action, int slot, int32_t code) {
    gb_ensure(path);
    // Rejected arguments leave both the store and the file untouched.
    if (action < 0 || action >= 8 || slot < 0 || slot > 1 || code < 0 || code > 511) return;
    // Takes the code from any slot that holds it, so no key serves two actions: giving 82 to a
    // clears up if up still has its default. Code 0 skips this, as many slots may be unbound at
    // once.
    if (code)
        for (auto &b : s_gb.binds)
            for (int32_t &c : b)
                if (c == code) c = 0;
    s_gb.binds[action][slot] = code;
    gb_write_prefs(path);
}

void kkt_gb_binds_set(const char *path, int action, int32_t code) {
    kkt_gb_binds_set_slot(path, action, 0, code);
}

void kkt_gb_binds_reset(const char *path) {
    gb_ensure(path);
    // Needs no gb_sanitise afterwards, because the defaults hold no code twice.
    memcpy(s_gb.binds, kGbDefaults, sizeof kGbDefaults);
    gb_write_prefs(path);
}

void kkt_key_files_reset_state() {
    kkt_key_files_reset_psx_n64();
    // Zeroing also clears the init flags, so the next getter or setter seeds and loads again
    // before it reads a binding. The structs hold plain data only, which is what makes memset
    // valid for them.
    memset(&s_nes, 0, sizeof s_nes);
    memset(&s_gen, 0, sizeof s_gen);
    memset(&s_gb, 0, sizeof s_gb);
}
