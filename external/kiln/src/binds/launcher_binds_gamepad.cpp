/*
 * Assigns gamepads to launcher players and keeps each pad's mapping, name and deadzone. For the
 * SNES, the settings file holds a live mapping per player and a saved profile per pad GUID;
 * applying a profile copies its mapping into the live one, and saving copies it back. For
 * PlayStation and N64, the kkt pad functions do the file work, while the code here picks the pad,
 * name and deadzone to pass on. Player state lives in LauncherModel. A pad has to be assigned
 * before its profile can be applied or saved, because profiles are found by GUID.
 */
#include "launcher_binds_gamepad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kkt_key_files.h"
#include "kkt_pad_binds.h"
#include "launcher_binds.h"
#include "launcher_input.h"
#include "launcher_model.h"

// In file order, so positions 6 to 9 are the SNES buttons A, B, X, Y. Their tokens cross over:
// SNES A takes pad button B, and SNES X takes pad button Y.
const char *const kSnesGamepadDefaultControls[kSnesGamepadTokens] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};
// Indexed by UI input, giving the file position. UI input 4 (A) is at position 6; Start and
// Select, 10 and 11 in the UI, are at 5 and 4 in the file.
const int8_t kSnesUiToGamepadConfig[kSnesGamepadTokens] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

namespace {

// Trims in place: the end is cut with terminators, the start by returning a later pointer into the
// same buffer. The result must not be freed. A trailing '\r' goes too, so files with CRLF line
// ends parse alike.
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
    // The whole file is one heap buffer that the callback's text points into. A callback may cut
    // its line up, but must copy whatever it keeps, since the buffer is freed before the function
    // returns.
    char *data = ini_read_whole(config_path(), &n);
    if (!data) return false;
    char *p = data;
    while (p && *p) {
        char *next = strchr(p, '\n');
        if (next) *next++ = '\0';
        char *t = trim_blanks(p);
        // Moves on before the callback runs, so the terminators a callback writes into its own
        // line cannot disturb the walk. After the last line next is null and the loop ends.
        p = next;
        if (t[0] && !line(t)) break;
    }
    free(data);
    return true;
}

// Expects a line starting with '['. Text after the closing bracket is ignored; without a bracket
// the whole rest of the line counts as the name.
bool section_is(char *line, const char *name) {
    char *close = strchr(line + 1, ']');
    size_t len = close ? size_t(close - (line + 1)) : strlen(line + 1);
    return ini_ieq(line + 1, len, name);
}

// The ellipsis is three bytes of UTF-8. A GUID ending in 12345678 with 8 or more characters
// becomes "Controller …12345678"; "abc" becomes "Controller abc".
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

// Buttons follow SDL's game controller numbering, so number 9 gives "Lb". Axes 4 and 5 are the
// triggers and count only when the direction is not negative; stick axes give null. The texts are
// static, so the caller need not copy or free them.
const char *snes_gamepad_token_for_capture(int32_t kind, int32_t number, int32_t direction) {
    static const char *const kButtons[15] = {
        "A",  "B",  "X",  "Y",      "Back",     "Guide",    "Start",    "L3",
        "R3", "Lb", "Rb", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    if (kind == 1) return (number >= 0 && number < 15) ? kButtons[number] : nullptr;
    if (kind == 2 && direction >= 0) return number == 4 ? "L2" : number == 5 ? "R2" : nullptr;
    return nullptr;
}

// A null on either side makes the texts unequal, even when both are null.
bool token_eq(const char *a, const char *b) {
    return a && b && ini_ieq(a, strlen(a), b);
}

// Token comparison ignores case, and both spellings of a shoulder button lead to one label: "Lb"
// and "L1" show as "L1". A token outside the table, such as "A" or a hand-written one, is shown as
// it stands.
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
    // Any index other than 1 gets the first player's key, so callers have to check the range
    // themselves.
    return player_index == 1 ? "ControlsP2" : "Controls";
}

void snes_profile_section(const char *guid, char *out, size_t size) {
    // "Controller." takes 11 of the 95 usable characters, which leaves 84 for the GUID; a longer
    // one is cut. Reading and writing both build the name here, so they agree on the result.
    char buf[96];
    snprintf(buf, sizeof buf, "Controller.%s", guid ? guid : "");
    copy_str(out, size, buf);
}

// The first matching key decides, even when its value is empty: the search stops there and the
// result is 0. Callers rely on this to treat emptied keys as not saved.
int snes_profile_get(const char *guid, const char *key, char *out, size_t size) {
    // Cleared first, so the output is defined on each early return and when the file or key is
    // missing.
    copy_str(out, size, "");
    if (!guid || !key) return 0;
    char section[96];
    snes_profile_section(guid, section, sizeof section);
    bool inside = false;
    for_each_settings_line([&](char *t) {
        if (t[0] == '#' || t[0] == ';') return true;
        if (t[0] == '[') {
            // Set anew at each header, so keys count only until the next section begins. A later
            // section of the same name is searched as well while the key has not been found.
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

void snes_gamepad_read_config_order(int player_index, SnesGamepadTokens tokens) {
    // Defaults go in first and the file then overwrites them piece by piece. A list of only four
    // tokens therefore changes the four directions and leaves positions 4 to 11 at their defaults.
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
        // A '#' ends the value here, so a comment may follow the list on the same line.
        // snes_profile_get does not cut its values this way.
        if (char *hash = strchr(value, '#')) *hash = '\0';
        // Takes at most 12 pieces and ignores further ones. An empty piece between two commas
        // still uses up its position, so the tokens after it do not shift.
        for (int i = 0; i < kSnesGamepadTokens && value; ++i) {
            char *comma = strchr(value, ',');
            if (comma) *comma = '\0';
            char piece[kSnesGamepadTokenSize];
            copy_str(piece, sizeof piece, trim_blanks(value));
            // Trimmed a second time because shortening a long piece to the 48-byte buffer can
            // leave a blank at its new end.
            copy_str(tokens[i], kSnesGamepadTokenSize, trim_blanks(piece));
            value = comma ? comma + 1 : nullptr;
        }
        return false;
    });
}

// Replaces the player's whole list in one write, so a caller that changes one token must read the
// full order first, as snes_gamepad_set_button does. Tokens are expected in file order, not UI
// order.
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
    // Reorders from file to UI positions: tokens[4], the A button, comes from order[6], and
    // tokens[11], Select, from order[4].
    for (int i = 0; i < kSnesGamepadTokens; ++i)
        copy_str(tokens[i], kSnesGamepadTokenSize, order[kSnesUiToGamepadConfig[i]]);
}

// Changes the settings file alone. The labels held in the model are not touched, so they have to
// be reloaded separately.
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

// ---- Players and pads of the launcher model -----------------------------------------

namespace {

// A pad name of "Gamepad" is SDL's placeholder: no name at all here.
bool no_name(const char *name) {
    return !name || !name[0] || strcmp(name, "Gamepad") == 0;
}

// Sources are 0 none, 1 keyboard and 2 gamepad, the order of kSrcNames. Here and in the helpers
// below i0 counts players from 0.
bool gamepad_player(const LauncherModel *m, int i0) {
    return m->settings.input_source[i0] == 2;
}

// Points into the model rather than at a copy, so the text changes as soon as the player's source
// is set again. An empty text means no pad is assigned.
const char *guid_at(const LauncherModel *m, int i0) {
    return m->settings.pad_guid[i0];
}

void set_pad_name(LauncherModel *m, int i0, const char *name) {
    copy_str(m->pad_name[i0], sizeof m->pad_name[i0], name);
}

// Goes through launcher_model_set_source so that source, instance, slot, name, GUID and default
// pad mode change together.
void give_pad(LauncherModel *m, int i0, const LauncherInputPad &pad) {
    launcher_model_set_source(m, i0, 2, pad.instance_id, pad.name, pad.guid);
}

// Two identical pads can report one GUID; the first in the polled list is then taken. An empty
// GUID matches nothing, which keeps unassigned players from pairing with a pad that has none.
const LauncherInputPad *attached(const LauncherInputPad *pads, int count, const char *guid) {
    if (!pads || !guid || !guid[0]) return nullptr;
    for (int i = 0; i < count; ++i)
        if (strcmp(pads[i].guid, guid) == 0) return &pads[i];
    return nullptr;
}

// The SNES operations on a player 1..2 with a pad GUID: its index, else -1.
int snes_player(const LauncherModel *m, int player) {
    if (!m || !is_snes_profile(m->profile) || player < 1 || player > 2) return -1;
    // The input source is not checked. Cycling the source leaves the GUID in place, so a player
    // now on the keyboard can still pass here.
    return guid_at(m, player - 1)[0] ? player - 1 : -1;
}

// The same for the PlayStation (psx) or N64 profile, players 1..8.
int family_player(const LauncherModel *m, int player, bool psx) {
    if (!m || !(psx ? is_psx_profile(m->profile) : is_n64_profile(m->profile))) return -1;
    if (player < 1 || player > 8) return -1;
    return guid_at(m, player - 1)[0] ? player - 1 : -1;
}

// Looks at all 8 players, including those beyond the visible count. A player whose source is no
// longer a gamepad claims nothing, even if a GUID is still stored.
bool psx_guid_claimed_by_other(const LauncherModel *m, int i0, const char *guid) {
    for (int j = 0; j < 8; ++j)
        if (j != i0 && gamepad_player(m, j) && strcmp(guid_at(m, j), guid) == 0) return true;
    return false;
}

} // namespace

int snes_gamepad_set_button(LauncherModel *m, int player_index, int input, int32_t kind,
                            int32_t number, int32_t direction) {
    if (!m || player_index < 0 || player_index > 1 || input < 0 || input >= kSnesGamepadTokens)
        return 0;
    // Kind 0 unbinds and so bypasses the token lookup, which would answer null for it. Null is
    // left to mean a capture the SNES mapping cannot hold, which is refused before anything is
    // read or written.
    const char *token = kind == 0 ? "" : snes_gamepad_token_for_capture(kind, number, direction);
    if (!token) return 0;
    SnesGamepadTokens order;
    snes_gamepad_read_config_order(player_index, order);
    // The token is stored by file position but the label by UI input. Binding input 4 (A) to pad
    // button 0 puts "A" in order[6] and its label in pad_labels[player_index][4].
    copy_str(order[kSnesUiToGamepadConfig[input]], kSnesGamepadTokenSize, token);
    snes_gamepad_write_config_order(player_index, order);
    snes_gamepad_label(token, m->pad_labels[player_index][input], kLauncherLabelSize);
    return 1;
}

void launcher_binds_hydrate_snes_pad_names(LauncherModel *m, const LauncherInputPad *pads,
                                           int count) {
    if (!m || !is_snes_profile(m->profile) || !pads) return;
    // First pass: gamepad players without a GUID get a pad. With two new pads and both players
    // unassigned, player 1 takes the first; player 2 then finds it held and takes the second. With
    // one pad, player 2 stays without.
    for (int i0 = 0; i0 < 2; ++i0) {
        if (!gamepad_player(m, i0) || guid_at(m, i0)[0]) continue;
        const int other = 1 - i0;
        for (int k = 0; k < count; ++k) {
            if (!pads[k].guid[0]) continue;
            if (gamepad_player(m, other) && strcmp(guid_at(m, other), pads[k].guid) == 0) continue;
            give_pad(m, i0, pads[k]);
            // Applied at once, so the new pad's saved mapping replaces the player's live one. The
            // function counts players from 1, hence i0 + 1.
            launcher_binds_apply_snes_pad_profile(m, i0 + 1);
            break;
        }
    }
    // Second pass, after the assignments, so pads handed out above are named too. A saved name
    // wins over the one the pad reports; without either, the name in the model stays.
    for (int i0 = 0; i0 < 2; ++i0) {
        if (!gamepad_player(m, i0) || !guid_at(m, i0)[0]) continue;
        char name[64];
        if (snes_profile_get(guid_at(m, i0), "Name", name, sizeof name)) {
            set_pad_name(m, i0, name);
        } else if (const LauncherInputPad *pad = attached(pads, count, guid_at(m, i0))) {
            set_pad_name(m, i0, pad->name);
            m->pad_instance[i0] = pad->instance_id;
        }
    }
}

void launcher_binds_apply_snes_pad_profile(LauncherModel *m, int player) {
    const int i0 = snes_player(m, player);
    if (i0 < 0) return;
    const char *guid = guid_at(m, i0);
    char text[768];
    // A profile without a saved mapping leaves the player's live mapping as it is instead of
    // resetting it.
    if (snes_profile_get(guid, "Controls", text, sizeof text))
        launcher_ini_kv_write(config_path(), "GamepadMap", snes_gamepad_config_key(i0), text);
    char dz[32];
    // Without a saved value the deadzone is 10 percent. Saved text is clamped, so "150" gives 100,
    // and text that is no number gives 0 through atoi.
    m->settings.deadzone[i0] =
        snes_profile_get(guid, "Deadzone", dz, sizeof dz) ? clampi(atoi(dz), 0, 100) : 10;
    char name[64];
    if (snes_profile_get(guid, "Name", name, sizeof name)) set_pad_name(m, i0, name);
    // Comes last, when the settings file and the model already hold the profile's values.
    reload_player_display(m, player);
}

void launcher_binds_save_snes_gamepad(LauncherModel *m, int player) {
    // Declared first so that it lives until the function returns and spans all the writes below;
    // the other saving operations do the same.
    LauncherSaveWatch watch(m);
    const int i0 = snes_player(m, player);
    if (i0 < 0) return;
    char section[96];
    snes_profile_section(guid_at(m, i0), section, sizeof section);
    SnesGamepadTokens order;
    // The mapping is taken from the live section of the settings file, not from the labels in the
    // model, so button changes must have been written there before saving.
    snes_gamepad_read_config_order(i0, order);
    std::string joined;
    for (int i = 0; i < kSnesGamepadTokens; ++i) {
        if (i) joined += ", ";
        joined += order[i];
    }
    // 767 characters and the terminator fill the 768-byte buffer that
    // launcher_binds_apply_snes_pad_profile reads the list back into.
    if (joined.size() > 767) joined.resize(767);
    launcher_ini_kv_write(config_path(), section, "Controls", joined.c_str());
    char dz[16];
    snprintf(dz, sizeof dz, "%d", clampi(m->settings.deadzone[i0], 0, 100));
    launcher_ini_kv_write(config_path(), section, "Deadzone", dz);
    // A missing name is not written, so a name saved earlier survives.
    if (m->pad_name[i0][0]) launcher_ini_kv_write(config_path(), section, "Name", m->pad_name[i0]);
}

void launcher_binds_rename_snes_gamepad(LauncherModel *m, int player, const char *name) {
    LauncherSaveWatch watch(m);
    const int i0 = snes_player(m, player);
    // An empty name is refused because snes_profile_get would report it as no name at all.
    if (i0 < 0 || !name || !name[0]) return;
    char section[96];
    snes_profile_section(guid_at(m, i0), section, sizeof section);
    launcher_ini_kv_write(config_path(), section, "Name", name);
    launcher_ini_kv_write(config_path(), section, "NameCustom", "1");
    set_pad_name(m, i0, name);
}

// Only the saved profile goes. The player keeps the pad and the live mapping, unlike the
// PlayStation and N64 delete, which moves players back to the keyboard.
void launcher_binds_delete_snes_gamepad(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    const int i0 = snes_player(m, player);
    if (i0 < 0) return;
    char section[96];
    snes_profile_section(guid_at(m, i0), section, sizeof section);
    // The keys stay, emptied, so the section keeps its place in the file.
    launcher_ini_kv_write(config_path(), section, "Controls", "");
    launcher_ini_kv_write(config_path(), section, "Name", "");
    launcher_ini_kv_write(config_path(), section, "NameCustom", "0");
    launcher_ini_kv_write(config_path(), section, "Deadzone", "");
}

bool launcher_binds_snes_profile_exists(const LauncherModel *m, int player) {
    const int i0 = snes_player(m, player);
    if (i0 < 0) return false;
    char buf[768];
    // Either a mapping or a name is enough; a deadzone alone does not count. Emptied keys read as
    // absent, so a deleted profile no longer exists here.
    return snes_profile_get(guid_at(m, i0), "Controls", buf, sizeof buf) ||
           snes_profile_get(guid_at(m, i0), "Name", buf, sizeof buf);
}

// Fills in missing names and leaves existing ones alone. The name stored for the GUID comes first,
// then a label made from the GUID.
void launcher_binds_hydrate_psx_pad_names(LauncherModel *m) {
    if (!m || !is_psx_profile(m->profile)) return;
    for (int i0 = 0; i0 < 8; ++i0) {
        if (!gamepad_player(m, i0) || !guid_at(m, i0)[0] || !no_name(m->pad_name[i0])) continue;
        char name[64];
        kkt_psx_pad_binds_name(psx_input_ini_path(), guid_at(m, i0), name, sizeof name);
        if (no_name(name)) psx_fallback_pad_label(guid_at(m, i0), name, sizeof name);
        set_pad_name(m, i0, name);
    }
}

// Three cases for each visible gamepad player: without a GUID it gets an attached pad; with none
// attached, a pad remembered in the file; with a GUID, its name and instance are refreshed.
// Players who are not visible are left alone but still block the pads they hold.
void launcher_binds_sync_psx_pad_sources(LauncherModel *m, const LauncherInputPad *pads,
                                         int count) {
    if (!m || !is_psx_profile(m->profile)) return;
    if (!pads) count = 0;
    const int visible = clampi(launcher_model_visible_player_count(m), 0, 8);
    const char *path = psx_input_ini_path();
    for (int i0 = 0; i0 < visible; ++i0) {
        if (!gamepad_player(m, i0)) continue;
        const char *guid = guid_at(m, i0);
        if (!guid[0] && count > 0) {
            // The first pad is the fallback when no unclaimed pad with a GUID is found. With one
            // pad and two players, both end up sharing it.
            const LauncherInputPad *pick = &pads[0];
            for (int k = 0; k < count; ++k)
                if (pads[k].guid[0] && !psx_guid_claimed_by_other(m, i0, pads[k].guid)) {
                    pick = &pads[k];
                    break;
                }
            give_pad(m, i0, *pick);
        } else if (!guid[0]) {
            const int known = kkt_psx_pad_binds_known_count(path);
            for (int k = 0; k < known; ++k) {
                char g[40], name[64];
                if (!kkt_psx_pad_binds_known_at(path, k, g, sizeof g, name, sizeof name)) continue;
                // Remembered pads are not shared: if each one is claimed, the player stays without
                // a pad.
                if (!g[0] || psx_guid_claimed_by_other(m, i0, g)) continue;
                if (no_name(name)) psx_fallback_pad_label(g, name, sizeof name);
                // The pad is not attached, so it gets instance 0 until a later call finds its GUID
                // in the polled list.
                launcher_model_set_source(m, i0, 2, 0, name, g);
                break;
            }
        } else {
            const LauncherInputPad *pad = attached(pads, count, guid);
            const bool custom = kkt_psx_pad_binds_name_is_custom(path, guid) != 0;
            char stored[64];
            kkt_psx_pad_binds_name(path, guid, stored, sizeof stored);
            // While the pad is away the stored name is preferred, then the one already in the
            // model, then a label made from the GUID.
            if (!pad) {
                if (!no_name(stored))
                    set_pad_name(m, i0, stored);
                else if (no_name(m->pad_name[i0]))
                    psx_fallback_pad_label(guid, m->pad_name[i0], sizeof m->pad_name[i0]);
                m->pad_instance[i0] = 0;
            } else {
                m->pad_instance[i0] = pad->instance_id;
                // A name the user chose is not replaced by what the pad reports.
                if (custom) {
                    if (stored[0]) set_pad_name(m, i0, stored);
                } else if (!no_name(pad->name)) {
                    // Compared before the model is overwritten. The file is then written only when
                    // the reported name differs, not on each call.
                    const bool changed = strcmp(pad->name, m->pad_name[i0]) != 0;
                    set_pad_name(m, i0, pad->name);
                    if (changed) kkt_psx_pad_binds_remember(path, guid, pad->name, -1);
                }
            }
        }
    }
}

void launcher_binds_apply_psx_pad_profile(LauncherModel *m, int player_index) {
    if (!m || !is_psx_profile(m->profile)) return;
    // Counts from 0 and clamps, so 9 means the last player, index 7. The SNES counterpart counts
    // from 1 and refuses numbers out of range.
    const int i0 = clampi(player_index, 0, 7);
    if (!gamepad_player(m, i0) || !guid_at(m, i0)[0]) return;
    const char *path = psx_input_ini_path();
    char name[64];
    kkt_psx_pad_binds_name(path, guid_at(m, i0), name, sizeof name);
    if (!no_name(name)) set_pad_name(m, i0, name);
    m->settings.deadzone[i0] = kkt_psx_pad_binds_deadzone(path, guid_at(m, i0));
    reload_player_display(m, i0 + 1);
}

// Gives pads to gamepad players still without one, then writes a profile for each gamepad player
// with a GUID, so the file matches the model. It covers all 8 players, not just the visible ones.
void launcher_binds_prepare_psx_launch(LauncherModel *m, const LauncherInputPad *pads, int count) {
    if (!m || !is_psx_profile(m->profile)) return;
    if (!pads) count = 0;
    const char *path = psx_input_ini_path();
    for (int i0 = 0; i0 < 8; ++i0) {
        if (!gamepad_player(m, i0)) continue;
        if (!guid_at(m, i0)[0] && count > 0) {
            const LauncherInputPad *pick = &pads[0];
            for (int k = 0; k < count; ++k) {
                bool held = false;
                // Only players before this one are checked. With two pads and three unassigned
                // players, the first two get a pad each and the third falls back to pads[0].
                for (int j = 0; j < i0 && !held; ++j)
                    held = gamepad_player(m, j) && guid_at(m, j)[0] &&
                           strcmp(guid_at(m, j), pads[k].guid) == 0;
                if (!held) {
                    pick = &pads[k];
                    break;
                }
            }
            give_pad(m, i0, *pick);
        }
        const char *guid = guid_at(m, i0);
        // Still empty when no pad is attached or the chosen one has no GUID; a profile cannot be
        // stored without it.
        if (!guid[0]) continue;
        const int custom = kkt_psx_pad_binds_name_is_custom(path, guid);
        char name[64];
        // A custom name is read back from the file and saved unchanged. Otherwise the attached
        // pad's name wins over the model's, and the GUID label is used when neither has one.
        if (custom) {
            kkt_psx_pad_binds_name(path, guid, name, sizeof name);
            if (!name[0]) psx_fallback_pad_label(guid, name, sizeof name);
        } else {
            if (no_name(m->pad_name[i0]))
                psx_fallback_pad_label(guid, name, sizeof name);
            else
                copy_str(name, sizeof name, m->pad_name[i0]);
            // Before a launch the polled name is taken as it is, "Gamepad" included.
            const LauncherInputPad *pad = attached(pads, count, guid);
            if (pad && pad->name[0]) {
                copy_str(name, sizeof name, pad->name);
                set_pad_name(m, i0, pad->name);
                m->pad_instance[i0] = pad->instance_id;
            }
        }
        kkt_psx_pad_binds_save_profile(path, guid, name, custom,
                                       clampi(m->settings.deadzone[i0], 0, 100));
    }
}

namespace {

void save_family_gamepad(LauncherModel *m, int player, bool psx) {
    const int i0 = family_player(m, player, psx);
    // Stricter than rename and delete: saving also needs the gamepad source, so a GUID left over
    // after a switch to the keyboard is not saved.
    if (i0 < 0 || !gamepad_player(m, i0)) return;
    const char *guid = guid_at(m, i0);
    const char *path = psx ? psx_input_ini_path() : n64_input_ini_path();
    char name[64];
    if (no_name(m->pad_name[i0]))
        (psx ? psx_fallback_pad_label : n64_fallback_pad_label)(guid, name, sizeof name);
    else
        copy_str(name, sizeof name, m->pad_name[i0]);
    const int dz = clampi(m->settings.deadzone[i0], 0, 100);
    if (psx)
        kkt_psx_pad_binds_save_profile(path, guid, name,
                                       kkt_psx_pad_binds_name_is_custom(path, guid), dz);
    else
        kkt_n64_pad_binds_save_profile(path, guid, name,
                                       kkt_n64_pad_binds_name_is_custom(path, guid), dz);
    // The name may be the fallback label made above; storing it makes the model show what was
    // saved.
    set_pad_name(m, i0, name);
    if (psx)
        reload_player_display(m, player);
    else
        launcher_binds_refresh(m);
}

void rename_family_gamepad(LauncherModel *m, int player, const char *name, bool psx) {
    const int i0 = family_player(m, player, psx);
    if (i0 < 0 || !name || !name[0]) return;
    if (psx)
        kkt_psx_pad_binds_rename(psx_input_ini_path(), guid_at(m, i0), name);
    else
        kkt_n64_pad_binds_rename(n64_input_ini_path(), guid_at(m, i0), name);
    set_pad_name(m, i0, name);
}

void delete_family_gamepad(LauncherModel *m, int player, bool psx) {
    const int i0 = family_player(m, player, psx);
    if (i0 < 0) return;
    char guid[40];
    // Copied because launcher_model_set_source clears the GUID in the model. If players 1 and 3
    // share the pad, the text would be empty after player 1 and player 3 would be missed.
    copy_str(guid, sizeof guid, guid_at(m, i0));
    if (psx)
        kkt_psx_pad_binds_delete(psx_input_ini_path(), guid);
    else
        kkt_n64_pad_binds_delete(n64_input_ini_path(), guid);
    // Everyone using the deleted pad goes to source 1, the keyboard, not just the player it was
    // deleted for.
    for (int j = 0; j < 8; ++j)
        if (gamepad_player(m, j) && strcmp(guid_at(m, j), guid) == 0)
            launcher_model_set_source(m, j, 1, 0, nullptr, nullptr);
    launcher_binds_refresh(m);
}

} // namespace

void launcher_binds_save_psx_gamepad(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    save_family_gamepad(m, player, true);
}

void launcher_binds_rename_psx_gamepad(LauncherModel *m, int player, const char *name) {
    LauncherSaveWatch watch(m);
    rename_family_gamepad(m, player, name, true);
}

void launcher_binds_delete_psx_gamepad(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    delete_family_gamepad(m, player, true);
}

void launcher_binds_save_psx_keyboard(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    if (!m || !is_psx_profile(m->profile) || player < 1 || player > 8) return;
    // The save call gets no player; the number serves for the range check and to choose whose
    // display is reloaded.
    kkt_psx_binds_save(keybinds_file_path());
    reload_player_display(m, player);
}

int launcher_binds_psx_known_count() {
    return kkt_psx_pad_binds_known_count(psx_input_ini_path());
}

int launcher_binds_psx_known_at(int index, char *guid_out, size_t guid_size, char *name_out,
                                size_t name_size) {
    return kkt_psx_pad_binds_known_at(psx_input_ini_path(), index, guid_out, guid_size, name_out,
                                      name_size);
}

int launcher_binds_psx_name_is_custom(const char *guid) {
    // A player without a pad has no name to ask about, so the file is not consulted.
    if (!guid || !guid[0]) return 0;
    return kkt_psx_pad_binds_name_is_custom(psx_input_ini_path(), guid);
}

void launcher_binds_save_n64_gamepad(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    // The false selects the N64 profile check, file and pad functions in the helper shared with
    // PlayStation.
    save_family_gamepad(m, player, false);
}

void launcher_binds_rename_n64_gamepad(LauncherModel *m, int player, const char *name) {
    LauncherSaveWatch watch(m);
    rename_family_gamepad(m, player, name, false);
}

void launcher_binds_delete_n64_gamepad(LauncherModel *m, int player) {
    LauncherSaveWatch watch(m);
    delete_family_gamepad(m, player, false);
}
