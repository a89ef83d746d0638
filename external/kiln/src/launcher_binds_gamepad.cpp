/*
 * Keeps the launcher's gamepad bindings in the settings file and turns pad tokens and device ids
 * into text for display. Reads go through one line reader, which hands trimmed lines to a callback
 * that tracks the current section itself. A player's tokens exist in two orders: the config order,
 * in which they are stored, defaulted and written, and the UI order, which
 * snes_gamepad_read_controls derives through an index table. Nothing is remembered between calls,
 * so callers hold the tokens themselves.
 */
#include "launcher_binds_gamepad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_binds.h"

// Config order, the order of the comma-separated list in the file. Moving an entry also changes
// what kSnesUiToGamepadConfig points at.
const char *const kSnesGamepadDefaultControls[kSnesGamepadTokens] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};
// Indexed by UI row, giving the place in config order: row 4 takes entry 6 ("B" by default), row
// 10 entry 5 ("Start") and row 11 entry 4 ("Back").
const int8_t kSnesUiToGamepadConfig[kSnesGamepadTokens] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

namespace {

// Returns a pointer into s, so a caller that owns the memory must free its original pointer.
// Dropping the carriage return lets CRLF files parse like LF ones.
char *trim_blanks(char *s) {
    while (*s == ' ' || *s == '\t')
        ++s;
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r'))
        s[--n] = '\0';
    return s;
}

// Calls line(text) for every trimmed, non-empty line of the settings file;
// stops when it returns false. False when the file cannot be read.
template <typename F>
bool for_each_settings_line(F line) {
    size_t n = 0;
    char *data = ini_read_whole(config_path(), &n);
    if (!data) return false;
    char *p = data;
    while (p && *p) {
        // Taken before the callback runs, so the callback may cut its own line into pieces. Those
        // pieces die with data below and must be copied to outlive the walk.
        char *next = strchr(p, '\n');
        if (next) *next++ = '\0';
        char *t = trim_blanks(p);
        p = next;
        if (t[0] && !line(t)) break;
    }
    free(data);
    return true;
}

// Expects line to start with '['. Text after the first ']' is ignored, and without a ']' the rest
// of the line is the name.
bool section_is(char *line, const char *name) {
    char *close = strchr(line + 1, ']');
    size_t len = close ? size_t(close - (line + 1)) : strlen(line + 1);
    return ini_ieq(line + 1, len, name);
}

// A long id is shortened to an ellipsis (three UTF-8 bytes) and its last 8 characters; one of 1 to
// 7 characters is shown whole.
void fallback_label(const char *guid, char *out, size_t size) {
    size_t n = guid ? strlen(guid) : 0;
    char buf[64];
    if (n == 0)
        copy_str(buf, sizeof buf, "Controller");
    else if (n < 8)
        snprintf(buf, sizeof buf, "Controller %s", guid);
    else
        snprintf(buf, sizeof buf, "Controller \xE2\x80\xA6%s", guid + n - 8);
    copy_str(out, size, buf);
}

} // namespace

// Kind 1 indexes the button table, so number 9 gives "Lb"; kind 2 accepts just axes 4 and 5 with a
// direction of 0 or more. Null means the input cannot be bound.
const char *snes_gamepad_token_for_capture(int32_t kind, int32_t number, int32_t direction) {
    static const char *const kButtons[15] = {
        "A",  "B",  "X",  "Y",      "Back",     "Guide",    "Start",    "L3",
        "R3", "Lb", "Rb", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    if (kind == 1) return (number >= 0 && number < 15) ? kButtons[number] : nullptr;
    if (kind == 2 && direction >= 0) return number == 4 ? "L2" : number == 5 ? "R2" : nullptr;
    return nullptr;
}

bool token_eq(const char *a, const char *b) {
    return a && b && ini_ieq(a, strlen(a), b);
}

// Tokens without a table row, such as "A", are shown as they stand.
void snes_gamepad_label(const char *token, char *out, size_t size) {
    static const struct {
        const char *token, *label;
    } kLabels[] = {{"DpadUp", "D-Pad Up"},
                   {"DpadDown", "D-Pad Down"},
                   {"DpadLeft", "D-Pad Left"},
                   {"DpadRight", "D-Pad Right"},
                   {"Back", "Back"},
                   {"Guide", "Guide"},
                   {"Start", "Start"},
                   {"L1", "L1"},
                   {"Lb", "L1"},
                   {"R1", "R1"},
                   {"Rb", "R1"},
                   {"L2", "L2"},
                   {"R2", "R2"},
                   {"L3", "L3"},
                   {"R3", "R3"}};
    if (!token || !token[0]) {
        copy_str(out, size, "(unbound)");
        return;
    }
    for (const auto &l : kLabels)
        if (token_eq(token, l.token)) {
            copy_str(out, size, l.label);
            return;
        }
    copy_str(out, size, token);
}

const char *snes_gamepad_config_key(int player_index) {
    return player_index == 1 ? "ControlsP2" : "Controls";
}

void snes_profile_section(const char *guid, char *out, size_t size) {
    char buf[96];
    snprintf(buf, sizeof buf, "Controller.%s", guid ? guid : "");
    copy_str(out, size, buf);
}

// The first matching key ends the search. An empty value returns 0, just like a missing key.
int snes_profile_get(const char *guid, const char *key, char *out, size_t size) {
    copy_str(out, size, "");
    if (!guid || !key) return 0;
    char section[96];
    snes_profile_section(guid, section, sizeof section);
    bool inside = false;
    for_each_settings_line([&](char *t) {
        if (t[0] == '#' || t[0] == ';') return true;
        if (t[0] == '[') {
            inside = section_is(t, section);
            return true;
        }
        char *eq = inside ? strchr(t, '=') : nullptr;
        if (!eq) return true;
        *eq = '\0';
        char *k = trim_blanks(t);
        if (!ini_ieq(k, strlen(k), key)) return true;
        copy_str(out, size, trim_blanks(eq + 1));
        return false;
    });
    return (out && size && out[0]) ? 1 : 0;
}

// Defaults go in first, so a missing file, section or key, or a short list, keeps them for the
// untouched places. With "X, , Y" entry 0 is "X", entry 1 is empty (unbound), entry 2 is "Y" and
// entry 3 stays "DpadRight".
void snes_gamepad_read_config_order(int player_index, SnesGamepadTokens tokens) {
    for (int i = 0; i < kSnesGamepadTokens; ++i)
        copy_str(tokens[i], kSnesGamepadTokenSize, kSnesGamepadDefaultControls[i]);
    const char *key = snes_gamepad_config_key(player_index);
    bool inside = false;
    for_each_settings_line([&](char *t) {
        if (t[0] == '#') return true;
        if (t[0] == '[') {
            inside = section_is(t, "GamepadMap");
            return true;
        }
        char *eq = inside ? strchr(t, '=') : nullptr;
        if (!eq) return true;
        *eq = '\0';
        char *k = trim_blanks(t);
        if (!ini_ieq(k, strlen(k), key)) return true;
        char *value = eq + 1;
        if (char *hash = strchr(value, '#')) *hash = '\0';
        for (int i = 0; i < kSnesGamepadTokens && value; ++i) {
            char *comma = strchr(value, ',');
            if (comma) *comma = '\0';
            char piece[kSnesGamepadTokenSize];
            copy_str(piece, sizeof piece, trim_blanks(value));
            copy_str(tokens[i], kSnesGamepadTokenSize, trim_blanks(piece));
            value = comma ? comma + 1 : nullptr;
        }
        return false;
    });
}

// Takes tokens in config order; an array from snes_gamepad_read_controls is in UI order and must
// be mapped back first.
void snes_gamepad_write_config_order(int player_index, const SnesGamepadTokens tokens) {
    std::string joined;
    for (int i = 0; i < kSnesGamepadTokens; ++i) {
        if (i) joined += ", ";
        joined += tokens[i];
    }
    if (joined.size() > 767) joined.resize(767);
    launcher_ini_kv_write(config_path(), "GamepadMap", snes_gamepad_config_key(player_index),
                          joined.c_str());
}

void snes_gamepad_read_controls(int player_index, SnesGamepadTokens tokens) {
    SnesGamepadTokens order;
    snes_gamepad_read_config_order(player_index, order);
    for (int i = 0; i < kSnesGamepadTokens; ++i)
        copy_str(tokens[i], kSnesGamepadTokenSize, order[kSnesUiToGamepadConfig[i]]);
}

// Writes the defaults out as an explicit list instead of removing the key.
void snes_gamepad_reset_player(int player_index) {
    SnesGamepadTokens tokens;
    for (int i = 0; i < kSnesGamepadTokens; ++i)
        copy_str(tokens[i], kSnesGamepadTokenSize, kSnesGamepadDefaultControls[i]);
    snes_gamepad_write_config_order(player_index, tokens);
}

void psx_fallback_pad_label(const char *guid, char *out, size_t size) {
    fallback_label(guid, out, size);
}

void n64_fallback_pad_label(const char *guid, char *out, size_t size) {
    fallback_label(guid, out, size);
}
