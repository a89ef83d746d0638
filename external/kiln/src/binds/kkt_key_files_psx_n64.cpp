// The PlayStation key file and the N64 "input.cfg".
#include "kkt_key_files.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_text.h"
// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

namespace {

// ---------------------------------------------------------------- PlayStation

const char *const kPsxKbKeyName[kPsxKbInputs] = {
    "up",    "down",    "left",    "right",    "triangle", "circle",  "cross",   "square",
    "l1",    "l2",      "r1",      "r2",       "l3",       "r3",      "start",   "select",
    "ls_up", "ls_down", "ls_left", "ls_right", "rs_up",    "rs_down", "rs_left", "rs_right"};
// Scancodes in the order of kPsxKbKeyName. Entries 16 to 19 (ls_up to ls_right) repeat the codes
// of up to right, so one key is bound to two inputs here; the last four (the rs_ directions) are
// 0, which means unbound.
const int32_t kPsxDefaults[kPsxKbInputs] = {82, 81, 80, 79,  4,  22, 27, 29, 20, 8, 26, 21,
                                            23, 28, 40, 229, 82, 81, 80, 79, 0,  0, 0,  0};

// The inputs only this format has: a file naming none of them was written
// for another console's runtime.
bool psx_kb_key_is_native_only(int input) {
    // By position in kPsxKbKeyName these are triangle, circle, cross, square, l1 (8), r1 (10) and
    // the eight stick directions. l2 (9) and r2 (11) do not count. Reordering that table would
    // silently change which names these numbers pick.
    return (input >= 4 && input <= 8) || input == 10 || (input >= 16 && input <= 23);
}

// The PlayStation store; reset by kkt_key_files_reset_state.
struct StatoPsx {
    // The primary key of an input: an SDL scancode, 513 to 517 for a mouse button, or 0 for
    // unbound.
    int32_t binds[kPsxKbPlayers][kPsxKbInputs];
    // The second key of the same input, in the same encoding; 0 means there is none.
    int32_t binds_alt[kPsxKbPlayers][kPsxKbInputs];
    // Set once the tables hold usable data; while it is false, psx_ensure loads them on the next
    // access.
    bool init;
};
StatoPsx s_psx;

void psx_seed() {
    for (int p = 0; p < kPsxKbPlayers; ++p) {
        memcpy(s_psx.binds[p], kPsxDefaults, sizeof kPsxDefaults);
        memset(s_psx.binds_alt[p], 0, sizeof s_psx.binds_alt[p]);
    }
}

// Turns a key name from the file into a code. An empty or unknown name gives 0, so a misspelt key
// ends up unbound rather than being reported.
int32_t psx_kb_name_to_scancode(const char *name) {
    if (!name || !name[0]) return 0;
    SDL_Scancode sc = SDL_GetScancodeFromName(name);
    // SDL's own names win; the aliases below are consulted just for names SDL does not know.
    if (sc != SDL_SCANCODE_UNKNOWN) return sc;
    char low[32];
    copy_str(low, sizeof low, name);
    lower_in_place(low);
    static const struct {
        const char *name;
        int32_t code;
    } kAliases[] = {{"enter", 40},   {"return", 40},    {"tab", 43},       {"space", 44},
                    {"lshift", 225}, {"rshift", 229},   {"lctrl", 224},    {"rctrl", 228},
                    {"lalt", 226},   {"ralt", 230},     {"backslash", 49}, {"escape", 41},
                    {"esc", 41},     {"backspace", 42}, {"none", 0},       {"lmb", 513},
                    {"mmb", 514},    {"rmb", 515}};
    for (const auto &a : kAliases)
        if (strcmp(low, a.name) == 0) return a.code;
    // "mouse1" to "mouse5" map to 513 to 517, so "Mouse3" gives 513 + 2 = 515, the same code as
    // "rmb". The check on low[6] turns away longer names such as "mouse10".
    if (strncmp(low, "mouse", 5) == 0 && low[5] >= '1' && low[5] <= '5' && !low[6])
        return 513 + (low[5] - '1');
    return 0;
}

const char *psx_kb_scancode_to_name(int32_t code) {
    static const char *const kMouse[5] = {"Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5"};
    // Mouse codes lie above SDL's scancode range, so they must be handled before the range check
    // below, which would turn them into "None".
    if (code >= 513 && code <= 517) return kMouse[code - 513];
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return "None";
    const char *name = SDL_GetScancodeName(SDL_Scancode(code));
    // A scancode SDL has no name for is written as "None", and so reads back as unbound.
    return (name && name[0]) ? name : "None";
}

// Reads the file over the current tables; the number of matched lines for
// inputs only this format has, -1 when the file cannot be opened.
int psx_kb_load_ini(const char *path) {
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return -1;
    // At most 255 bytes of a line count; the rest of a longer one is dropped.
    char buf[256];
    int player = -1, native = 0;
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = strip(buf);
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            char *close = strchr(line, ']');
            if (close) *close = '\0';
            // Forget the previous section first, so that lines under an unknown or out-of-range
            // heading are skipped instead of landing on the player before it.
            player = -1;
            const char *name = line + 1;
            if (strncmp(name, "player", 6) == 0 && name[6]) {
                bool digits = true;
                // strtol alone would also take a sign, leading blanks or trailing text, so the
                // suffix must be digits throughout. "[player2]" gives n = 2 and index 1, if there
                // are that many players.
                for (const char *p = name + 6; *p; ++p)
                    digits = digits && isdigit(static_cast<unsigned char>(*p));
                long n = digits ? strtol(name + 6, nullptr, 10) : 0;
                if (n >= 1 && n <= kPsxKbPlayers) player = int(n) - 1;
            }
            continue;
        }
        char *eq = strchr(line, '=');
        if (!eq || player < 0) continue;
        *eq = '\0';
        char *key = strip(line);
        lower_in_place(key);
        char *value = strip(eq + 1);
        for (int i = 0; i < kPsxKbInputs; ++i) {
            if (strcmp(key, kPsxKbKeyName[i]) != 0) continue;
            char *second = nullptr;
            // A value may hold two keys: "cross = X, Mouse1" stores 27 as primary and 513 as
            // second. The part before the comma is stripped again because the blank next to the
            // comma was inside the string the first time.
            if (char *comma = strchr(value, ',')) {
                *comma = '\0';
                second = strip(comma + 1);
                value = strip(value);
            }
            s_psx.binds[player][i] = psx_kb_name_to_scancode(value);
            // A line with one key clears the second slot, so the line replaces the input's whole
            // binding. If an input is named twice, the later line wins.
            s_psx.binds_alt[player][i] = second ? psx_kb_name_to_scancode(second) : 0;
            // Counts lines, not distinct inputs, and does so even when the key name was unknown;
            // kkt_psx_binds_init just needs to know whether the count is above zero.
            if (psx_kb_key_is_native_only(i)) ++native;
            break;
        }
    }
    ini_lines_close(&lines);
    return native;
}

// Rebuilds the whole file from the store, so comments or unknown lines a user added are not kept.
void psx_kb_write_ini(const char *path) {
    std::string out = "# Tessaly Keyboard Keybinds (keyboard -> DualShock).\n"
                      "# Written by kiln's launcher (psx_keybinds-compatible format);\n"
                      "# also read/regenerated by the game's own runtime. Edit values and\n"
                      "# restart, or rebind live in the launcher's Controls page.\n"
                      "# Use SDL key names, or \"None\" to leave an input unbound.\n"
                      "\n";
    char line[256];
    for (int p = 0; p < kPsxKbPlayers; ++p) {
        snprintf(line, sizeof line, "[player%d]\n", p + 1);
        out += line;
        for (int i = 0; i < kPsxKbInputs; ++i) {
            // The second key is written after a comma only when set. If the primary is 0, the line
            // reads "None, <key>", which keeps the second key in its own slot on reading.
            if (s_psx.binds_alt[p][i])
                snprintf(line, sizeof line, "%-9s = %s, %s\n", kPsxKbKeyName[i],
                         psx_kb_scancode_to_name(s_psx.binds[p][i]),
                         psx_kb_scancode_to_name(s_psx.binds_alt[p][i]));
            else
                snprintf(line, sizeof line, "%-9s = %s\n", kPsxKbKeyName[i],
                         psx_kb_scancode_to_name(s_psx.binds[p][i]));
            out += line;
        }
        out += '\n';
    }
    ini_write_whole(path, out.data(), out.size());
}

// Gives the defaults back to a player whose primary keys are all 0, so a file that unbinds
// everything does not leave that player without keys. Second keys are neither looked at nor
// changed, and the file is not rewritten.
void psx_kb_promote_empty_players() {
    for (int p = 0; p < kPsxKbPlayers; ++p) {
        bool empty = true;
        for (int i = 0; i < kPsxKbInputs; ++i)
            empty = empty && s_psx.binds[p][i] == 0;
        if (empty) memcpy(s_psx.binds[p], kPsxDefaults, sizeof kPsxDefaults);
    }
}

// Loads on first use. Once init is set the path is ignored, so calling with a different path later
// does not read that file; kkt_psx_binds_init does.
void psx_ensure(const char *path) {
    if (!s_psx.init) kkt_psx_binds_init(path);
}

bool psx_in_range(int player, int input) {
    return player >= 0 && player < kPsxKbPlayers && input >= 0 && input < kPsxKbInputs;
}

// ------------------------------------------------------------------------ N64

struct N64Bind {
    // kind is an index into kN64KindName. value is a scancode for kind 1 and a button or axis
    // number for the others; an empty bind is kNone, {0, -1}.
    int32_t kind, value;
};

const char *const kN64InputKey[kN64Inputs] = {
    "A",         "B",          "Z",        "START",      "DPAD_UP",    "DPAD_DOWN",
    "DPAD_LEFT", "DPAD_RIGHT", "L",        "R",          "C_UP",       "C_DOWN",
    "C_LEFT",    "C_RIGHT",    "STICK_UP", "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT"};
const char *const kN64Dev[2] = {"kb", "pad"};
// The position is the stored kind, and the text is what stands before the colon in the file, so
// the order must match the numbers in the default tables and in kkt_n64_binds_label.
const char *const kN64KindName[8] = {"none",  "key",    "button",   "axis+",
                                     "axis-", "joybtn", "joyaxis+", "joyaxis-"};
constexpr N64Bind kNone = {0, -1};
const N64Bind kN64DefaultsKb[kN64Inputs][2] = {
    {{1, 27}, kNone}, {{1, 29}, kNone}, {{1, 225}, {1, 44}}, {{1, 40}, {1, 88}}, {{1, 82}, kNone},
    {{1, 81}, kNone}, {{1, 80}, kNone}, {{1, 79}, kNone},    {{1, 20}, kNone},   {{1, 8}, kNone},
    {{1, 12}, kNone}, {{1, 14}, kNone}, {{1, 13}, kNone},    {{1, 15}, kNone},   {{1, 26}, kNone},
    {{1, 22}, kNone}, {{1, 4}, kNone},  {{1, 7}, kNone}};
// Rows follow kN64InputKey. Row 10, C_UP, is {4, 3}: "axis-" on axis 3, labelled "R-Stick Up". Z
// has both slots filled, with axes 4 and 5.
const N64Bind kN64DefaultsPad[kN64Inputs][2] = {
    {{2, 0}, kNone},  {{2, 1}, kNone},  {{3, 4}, {3, 5}}, {{2, 6}, kNone}, {{2, 11}, kNone},
    {{2, 12}, kNone}, {{2, 13}, kNone}, {{2, 14}, kNone}, {{2, 9}, kNone}, {{2, 10}, kNone},
    {{4, 3}, kNone},  {{3, 3}, kNone},  {{4, 2}, kNone},  {{3, 2}, kNone}, {{4, 1}, kNone},
    {{3, 1}, kNone},  {{4, 0}, kNone},  {{3, 0}, kNone}};

// The N64 store; reset by kkt_key_files_reset_state.
struct StatoN64 {
    // Indexed by device (0 is "kb", 1 is "pad"), then input, then slot.
    N64Bind binds[2][kN64Inputs][2];
    bool init;
};
StatoN64 s_n64;

// Unlike the PlayStation side, where a null path means no file is touched, a null or empty path
// here falls back to a file in the working directory.
const char *n64_path(const char *path) {
    return (path && path[0]) ? path : "input.cfg";
}

void n64_seed_device(int device) {
    memcpy(s_n64.binds[device], device == 0 ? kN64DefaultsKb : kN64DefaultsPad,
           sizeof s_n64.binds[device]);
}

// Accepts the text only if strtol consumes it to the end, so "12x" and "" fail. On failure *out
// keeps its old value.
bool parse_decimal(const char *t, int32_t *out) {
    if (!t[0]) return false;
    char *end = nullptr;
    long v = strtol(t, &end, 10);
    if (*end) return false;
    *out = int32_t(v);
    return true;
}

// Seeds both devices before opening, so a missing file gives the defaults and an input without a
// line keeps its default. A malformed line is skipped and changes nothing.
void load_file(const char *path) {
    n64_seed_device(0);
    n64_seed_device(1);
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return;
    // At most 255 bytes of a line count; the rest of a longer one is dropped.
    char buf[256];
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        // Only line ends are trimmed. Blanks elsewhere count, so "kb.A.0 = key:4" is ignored: its
        // slot text is "0 ", which parse_decimal refuses.
        size_t n = strlen(buf);
        while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
            buf[--n] = '\0';
        if (!buf[0] || buf[0] == '#') continue;
        char *eq = strchr(buf, '=');
        if (!eq) continue;
        *eq = '\0';
        // The key needs two dots. "pad.C_UP.0=axis-:3" splits into device 1, input 10 and slot 0,
        // and its value becomes kind 4 with value 3.
        char *first = strchr(buf, '.'), *last = strrchr(buf, '.');
        if (!first || first == last) continue;
        *first = '\0';
        *last = '\0';
        int device = strcmp(buf, "kb") == 0 ? 0 : strcmp(buf, "pad") == 0 ? 1 : -1;
        int input = -1;
        for (int i = 0; i < kN64Inputs; ++i)
            if (strcmp(first + 1, kN64InputKey[i]) == 0) input = i;
        int32_t slot;
        if (device < 0 || input < 0 || !parse_decimal(last + 1, &slot) || slot < 0 || slot > 1)
            continue;
        const char *value = eq + 1;
        N64Bind b = kNone;
        if (strcmp(value, "none") != 0) {
            const char *colon = strchr(value, ':');
            if (!colon) continue;
            std::string kind_name(value, size_t(colon - value));
            int kind = -1;
            // Starts at 1 because "none" is matched above as a whole value, without a number.
            for (int k = 1; k < 8; ++k)
                if (kind_name == kN64KindName[k]) kind = k;
            if (kind < 0 || !parse_decimal(colon + 1, &b.value)) continue;
            b.kind = kind;
        }
        s_n64.binds[device][input][slot] = b;
        // A slot 0 line also drops the default of slot 1: after "kb.Z.0=key:29" the default second
        // key 44 is gone. A slot 1 line must therefore come after its slot 0 line to survive.
        if (slot == 0) s_n64.binds[device][input][1] = kNone;
    }
    ini_lines_close(&lines);
}

void n64_write(const char *path) {
    std::string out = "# Quillmoor input bindings - managed by the launcher's\n"
                      "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
                      "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
                      "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";
    char line[128];
    // The loop order matters: slot 0 is written before slot 1 because load_file clears slot 1 when
    // it reads slot 0.
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < kN64Inputs; ++i)
            for (int sl = 0; sl < 2; ++sl) {
                const N64Bind &b = s_n64.binds[d][i][sl];
                // Empty slots get no line; the check also keeps the index into kN64KindName within
                // its eight entries.
                if (b.kind <= 0 || b.kind > 7) continue;
                snprintf(line, sizeof line, "%s.%s.%d=%s:%d\n", kN64Dev[d], kN64InputKey[i], sl,
                         kN64KindName[b.kind], b.value);
                out += line;
            }
    ini_write_whole(path, out.data(), out.size());
}

void n64_ensure(const char *path) {
    if (!s_n64.init) kkt_n64_binds_init(path);
}

const char *pad_button_label(int32_t b) {
    static const char *const k[15] = {
        "A",  "B",  "X",  "Y",        "Back",       "Guide",      "Start",      "L3",
        "R3", "LB", "RB", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    return (b >= 0 && b < 15) ? k[b] : "Button";
}

// Axes 4 and 5 carry the same label in both directions. Numbers outside 0 to 5 get a generic label
// that shows just the direction.
const char *pad_axis_label(int32_t a, bool positive) {
    static const char *const kPos[6] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                        "R-Stick Down",  "LT",           "RT"};
    static const char *const kNeg[6] = {"L-Stick Left", "L-Stick Up", "R-Stick Left",
                                        "R-Stick Up",   "LT",         "RT"};
    if (a < 0 || a >= 6) return positive ? "Axis+" : "Axis-";
    return positive ? kPos[a] : kNeg[a];
}

} // namespace

// Seeds first so that inputs absent from the file keep their defaults, then reads the file over
// them. Calling it again discards what is in memory in favour of the file.
void kkt_psx_binds_init(const char *path) {
    psx_seed();
    int native = path ? psx_kb_load_ini(path) : -1;
    if (native > 0) {
        psx_kb_promote_empty_players();
    } else {
        // Missing, or written for another console's runtime: start over
        // from the defaults.
        psx_seed();
        if (path) psx_kb_write_ini(path);
    }
    s_psx.init = true;
}

int32_t kkt_psx_binds_get(const char *path, int player, int input) {
    psx_ensure(path);
    return psx_in_range(player, input) ? s_psx.binds[player][input] : 0;
}

// Slot 1 is the second key; any other slot number reads the primary, as in kkt_psx_binds_set_slot.
int32_t kkt_psx_binds_get_slot(const char *path, int player, int input, int slot) {
    psx_ensure(path);
    if (!psx_in_range(player, input)) return 0;
    return slot == 1 ? s_psx.binds_alt[player][input] : s_psx.binds[player][input];
}

void kkt_psx_binds_set(const char *path, int player, int input, int32_t code) {
    psx_ensure(path);
    if (!psx_in_range(player, input)) return;
    // Keeps one key from filling both slots of an input. Other inputs with the same key are left
    // alone, as the defaults themselves share keys.
    if (s_psx.binds_alt[player][input] == code) s_psx.binds_alt[player][input] = 0;
    s_psx.binds[player][input] = code;
    if (path) psx_kb_write_ini(path);
}

void kkt_psx_binds_set_slot(const char *path, int player, int input, int slot, int32_t code) {
    if (slot != 1) {
        kkt_psx_binds_set(path, player, input, code);
        return;
    }
    psx_ensure(path);
    if (!psx_in_range(player, input)) return;
    // The mirror of the check in kkt_psx_binds_set: moving the primary key to the second slot
    // leaves the primary unbound.
    if (s_psx.binds[player][input] == code) s_psx.binds[player][input] = 0;
    s_psx.binds_alt[player][input] = code;
    if (path) psx_kb_write_ini(path);
}

void kkt_psx_binds_save(const char *path) {
    psx_ensure(path);
    if (path) psx_kb_write_ini(path);
}

// Restores one player and clears that player's second keys; the write still covers every player,
// with the others as they stand in memory.
void kkt_psx_binds_reset(const char *path, int player) {
    psx_ensure(path);
    if (player < 0 || player >= kPsxKbPlayers) return;
    memcpy(s_psx.binds[player], kPsxDefaults, sizeof kPsxDefaults);
    memset(s_psx.binds_alt[player], 0, sizeof s_psx.binds_alt[player]);
    if (path) psx_kb_write_ini(path);
}

void kkt_n64_binds_init(const char *path) {
    load_file(n64_path(path));
    s_n64.init = true;
}

// An out-of-range device, input or slot yields kind 0 and value -1. Either output pointer may be
// null.
void kkt_n64_binds_get(const char *path, int device, int input, int slot, int32_t *kind,
                       int32_t *value) {
    n64_ensure(path);
    N64Bind b = kNone;
    if (device >= 0 && device < 2 && input >= 0 && input < kN64Inputs && slot >= 0 && slot < 2)
        b = s_n64.binds[device][input][slot];
    if (kind) *kind = b.kind;
    if (value) *value = b.value;
}

void kkt_n64_binds_set(const char *path, int device, int input, int slot, int32_t kind,
                       int32_t value) {
    n64_ensure(path);
    if (device < 0 || device > 1 || input < 0 || input >= kN64Inputs || slot < 0 || slot > 1)
        return;
    // Stored as given, without checking kind or looking for the same bind in the other slot.
    s_n64.binds[device][input][slot] = {kind, value};
    n64_write(n64_path(path));
}

void kkt_n64_binds_reset_device(const char *path, int device) {
    n64_ensure(path);
    if (device < 0 || device > 1) return;
    // Just this device goes back to its defaults; the file is then rewritten with both devices.
    n64_seed_device(device);
    n64_write(n64_path(path));
}

// Builds the text for a bind without touching the store. Kinds 2 to 4 use the fixed gamepad names,
// while 5 to 7 show the raw number, so {6, 2} reads "Axis 2+".
void kkt_n64_binds_label(int32_t kind, int32_t value, char *out, size_t size) {
    char buf[64];
    switch (kind) {
    case 1: {
        const char *name = (value > 0 && value < SDL_NUM_SCANCODES)
                               ? SDL_GetScancodeName(SDL_Scancode(value))
                               : nullptr;
        // A scancode that is out of range or has no SDL name still gets a readable label, such as
        // "Key 600".
        if (name && name[0])
            copy_str(buf, sizeof buf, name);
        else
            snprintf(buf, sizeof buf, "Key %d", value);
        break;
    }
    case 2:
        copy_str(buf, sizeof buf, pad_button_label(value));
        break;
    case 3:
        copy_str(buf, sizeof buf, pad_axis_label(value, true));
        break;
    case 4:
        copy_str(buf, sizeof buf, pad_axis_label(value, false));
        break;
    case 5:
        snprintf(buf, sizeof buf, "Btn %d", value);
        break;
    case 6:
        snprintf(buf, sizeof buf, "Axis %d+", value);
        break;
    case 7:
        snprintf(buf, sizeof buf, "Axis %d-", value);
        break;
    default:
        // The UTF-8 bytes of an em dash, shown for an empty bind or an unknown kind.
        copy_str(buf, sizeof buf, "\xE2\x80\x94");
        break;
    }
    copy_str(out, size, buf);
}

// Clears memory only. With both init flags false again, the next access reloads from the path it
// is given, so the zeroed tables are not served as bindings.
void kkt_key_files_reset_psx_n64() {
    memset(&s_psx, 0, sizeof s_psx);
    memset(&s_n64, 0, sizeof s_n64);
}
