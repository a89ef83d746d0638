/*
 * Maps sixteen named buttons of two players to SDL scancodes, holds the table in one unlocked
 * static state and mirrors it in an INI file. Init derives the path, then either overlays the file
 * on the table or writes the table out, so it has to run before a save that should land in the
 * source path's folder. Setters and resets touch memory alone, and a save rewrites the file from
 * the table. The mask reader combines the table with a keyboard-state array into pad bits.
 */
#include "kilnkit_keybinds.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kkt_key_names.h"
#include "launcher_text.h"
// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

namespace {

// Entries of s_buttons stand in slot order, so position equals slot; kilnkit_keybinds_button_name
// relies on that.
struct Button {
    const char *key; // file key
    int32_t slot;
};

const Button s_buttons[kKeybindsButtons] = {{"a", 0},   {"b", 1},    {"x", 2},     {"y", 3},
                                            {"l", 4},   {"r", 5},    {"start", 6}, {"select", 7},
                                            {"up", 8},  {"down", 9}, {"left", 10}, {"right", 11},
                                            {"l2", 12}, {"r2", 13},  {"l3", 14},   {"r3", 15}};

const int32_t s_default_binds[2][kKeybindsButtons] = {
    {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0},
    {27, 29, 22, 4, 6, 25, 40, 229, 82, 81, 80, 79, 20, 8, 0, 0}};

// Bit of each slot in the SNES joypad order shifted down by four; -1 for
// the slots the SNES pad does not have.
const int kMaskBit[kKeybindsButtons] = {3, 11, 2, 10, 1, 0, 8, 9, 7, 6, 5, 4, -1, -1, -1, -1};

const char *const kHeader[13] = {
    "# Controller Keybinds",
    "# Edit values to customize. Restart the game to apply.",
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,",
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,",
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.",
    "#",
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than",
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.",
    "#",
    "# Both players default to the same keys. Only a player whose Input",
    "# source is Keyboard reads them, so this is not a conflict unless you",
    "# put BOTH players on the keyboard -- rebind one if you do.",
    ""};

// The store's state; reset by kilnkit_keybinds_reset_state.
struct Stato {
    // Row 0 is player 1, row 1 player 2; 0 means unbound.
    int32_t binds[2][kKeybindsButtons];
    char ini_path[512];
};
Stato s;

void reset() {
    memcpy(s.binds, s_default_binds, sizeof s.binds);
    s.ini_path[0] = '\0';
}

// Fills the table during static initialisation, so reads before kilnkit_keybinds_init find the
// defaults.
struct Init {
    Init() { reset(); }
} s_init;

int block(int player) {
    return player == 2 ? 1 : 0;
}

// The bare name goes in first, so each early return leaves a usable path. "games/snes.ini" has a
// prefix of 6 and gives "games/keybinds.ini".
void derive_ini_path(const char *source) {
    copy_str(s.ini_path, sizeof s.ini_path, "keybinds.ini");
    if (!source || !source[0]) return;
    const char *sep = nullptr;
    for (const char *p = source; *p; ++p)
        if (*p == '/' || *p == '\\') sep = p;
    if (!sep) return;
    size_t prefix = size_t(sep - source) + 1;
    // 13 is the twelve characters of the name plus its terminator. A folder too long for the
    // buffer falls back to the bare name rather than to a cut path.
    if (prefix + 13 >= sizeof s.ini_path) return;
    memcpy(s.ini_path, source, prefix);
    memcpy(s.ini_path + prefix, "keybinds.ini", 13);
}


const char *scancode_to_name(int32_t code) {
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return "None";
    const char *name = SDL_GetScancodeName(SDL_Scancode(code));
    return (name && name[0]) ? name : "None";
}

// Overlays the file on the table: a button the file does not name keeps its binding, and the later
// of two lines for one button wins.
void load_ini() {
    IniLines lines;
    if (!ini_lines_open(&lines, s.ini_path)) return;
    // At most 255 bytes of a line count: the tail of a longer one (a long
    // comment ending in "up = W") is no line of its own.
    char buf[256];
    int player = -1;
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = strip(buf);
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            char *close = strchr(line, ']');
            if (close) *close = '\0';
            // Any other section turns assignments off until the next player header. Section names
            // must match in case, while keys are lowered first.
            player = strcmp(line + 1, "player1") == 0   ? 0
                     : strcmp(line + 1, "player2") == 0 ? 1
                                                        : -1;
            continue;
        }
        char *eq = strchr(line, '=');
        if (!eq || player < 0) continue;
        *eq = '\0';
        char *key = strip(line);
        char *value = strip(eq + 1);
        lower_in_place(key);
        for (const Button &b : s_buttons)
            if (strcmp(key, b.key) == 0) s.binds[player][b.slot] = kilnkit_key_name_to_scancode(value);
    }
    ini_lines_close(&lines);
    printf("[Keybinds] Loaded %s\n", s.ini_path);
}

void write_player_section(std::string &out, int player) {
    char line[128];
    snprintf(line, sizeof line, "[%s]\n", player == 0 ? "player1" : "player2");
    out += line;
    for (const Button &b : s_buttons) {
        snprintf(line, sizeof line, "%-7s = %s\n", b.key,
                 scancode_to_name(s.binds[player][b.slot]));
        out += line;
    }
    out += '\n';
}

// Writes the table as it stands, which is the defaults only while nothing has changed it;
// kilnkit_keybinds_save relies on this.
void write_defaults() {
    std::string out;
    for (const char *h : kHeader) {
        out += h;
        out += '\n';
    }
    write_player_section(out, 0);
    write_player_section(out, 1);
    if (!ini_write_whole(s.ini_path, out.data(), out.size())) return;
    printf("[Keybinds] Wrote %s\n", s.ini_path);
}

} // namespace

int kilnkit_keybinds_init(const char *source_path) {
    derive_ini_path(source_path);
    if (FILE *f = lp_fopen(s.ini_path, "r")) {
        fclose(f);
        load_ini();
        return 1;
    }
    write_defaults();
    return 0;
}

void kilnkit_keybinds_set_button(int player, int slot, int32_t code) {
    if (slot < 0 || slot >= kKeybindsButtons) return;
    s.binds[block(player)][slot] = code;
}

int32_t kilnkit_keybinds_get_button(int player, int slot) {
    if (slot < 0 || slot >= kKeybindsButtons) return 0;
    return s.binds[block(player)][slot];
}

void kilnkit_keybinds_reset_player(int player) {
    int b = block(player);
    memcpy(s.binds[b], s_default_binds[b], sizeof s.binds[b]);
}

void kilnkit_keybinds_save() {
    if (!s.ini_path[0]) copy_str(s.ini_path, sizeof s.ini_path, "keybinds.ini");
    write_defaults();
}

// Points into the live table, so later changes show through the pointer.
const int32_t (*kilnkit_keybinds_get())[kKeybindsButtons] {
    return s.binds;
}

int kilnkit_keybinds_button_count() {
    return kKeybindsButtons;
}

const char *kilnkit_keybinds_button_name(int slot) {
    if (slot < 0 || slot >= kKeybindsButtons) return "?";
    return s_buttons[slot].key;
}

uint16_t kilnkit_keybinds_read_player(const uint8_t *keys, int player) {
    if (!keys) return 0;
    uint16_t mask = 0;
    const int32_t *b = s.binds[block(player)];
    // Slots without an SNES bit, unbound slots and codes beyond the array drop out before keys is
    // indexed. With the defaults, holding the keys of a (27) and up (82) sets bits 3 and 7, which
    // gives 0x88.
    for (int i = 0; i < kKeybindsButtons; ++i)
        if (kMaskBit[i] >= 0 && b[i] > 0 && b[i] < SDL_NUM_SCANCODES && keys[b[i]])
            mask |= uint16_t(1u << kMaskBit[i]);
    return mask;
}

void kilnkit_keybinds_reset_state() {
    reset();
}

int32_t kilnkit_key_name_to_scancode(const char *name) {
    return kkt_key_name_lookup(name);
}
