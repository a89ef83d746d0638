/*
 * Keeps game controller bindings for three console layouts in memory and in an INI file that can
 * hold other settings too. A call names a layout record and a path; ensure_init finds the store
 * for that record and loads the file when needed, and the call then reads or edits a profile
 * picked by joystick GUID. Edits go back to disk at once through write_ini, which rebuilds the
 * binding sections and carries the others over. A store holds one path at a time, so switching
 * paths for the same record reloads it. The macro near the end wraps the generic calls for PSX,
 * SNES and N64.
 */
#include "kkt_pad_binds.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "launcher_text.h"
// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

namespace {

// The position in this table is the input number that callers pass, and the same position in
// kPsxPadDefaults holds its default. Reordering one table without the other would bind the wrong
// inputs.
const char *const kPsxPadKeyName[24] = {
    "up",    "down",    "left",    "right",    "triangle", "circle",  "cross",   "square",
    "l1",    "l2",      "r1",      "r2",       "l3",       "r3",      "start",   "select",
    "ls_up", "ls_down", "ls_left", "ls_right", "rs_up",    "rs_down", "rs_left", "rs_right"};
// SDL names face buttons by the Xbox layout, so the defaults match by position on the pad: cross,
// the bottom button, is "a", and triangle, the top one, is "y". A trailing sign picks half of an
// axis, and SDL's vertical axes are negative upwards, hence "lefty-" for ls_up.
const char *const kPsxPadDefaults[24] = {"dpup",
                                         "dpdown",
                                         "dpleft",
                                         "dpright",
                                         "y",
                                         "b",
                                         "a",
                                         "x",
                                         "leftshoulder",
                                         "lefttrigger",
                                         "rightshoulder",
                                         "righttrigger",
                                         "leftstick",
                                         "rightstick",
                                         "start",
                                         "back",
                                         "lefty-",
                                         "lefty+",
                                         "leftx-",
                                         "leftx+",
                                         "righty-",
                                         "righty+",
                                         "rightx-",
                                         "rightx+"};
// kkt_snes_pad_binds_index_from_ui returns positions in this table, so a change of order here
// needs the same change there.
const char *const kSnesPadKeyName[12] = {"up", "down", "left", "right", "select", "start",
                                         "a",  "b",    "x",    "y",     "l",      "r"};
// The letters look swapped because they go by position: the SNES "a" is the right-hand button,
// which SDL calls "b", and the SNES "x" is the top one, which SDL calls "y".
const char *const kSnesPadDefaults[12] = {
    "dpup", "dpdown", "dpleft", "dpright", "back",         "start",
    "b",    "a",      "y",      "x",       "leftshoulder", "rightshoulder"};
const char *const kN64PadKeyName[18] = {
    "a",         "b",          "z",        "start",      "dpad_up",    "dpad_down",
    "dpad_left", "dpad_right", "l",        "r",          "c_up",       "c_down",
    "c_left",    "c_right",    "stick_up", "stick_down", "stick_left", "stick_right"};
// The C buttons sit on the right stick. The trigger carries a sign here, the form
// kkt_pad_binds_set stores for an axis, while the PSX table names its triggers without one.
const char *const kN64PadDefaults[18] = {
    "a",       "b",       "lefttrigger+", "start",         "dpup",    "dpdown",
    "dpleft",  "dpright", "leftshoulder", "rightshoulder", "righty-", "righty+",
    "rightx-", "rightx+", "lefty-",       "lefty+",        "leftx-",  "leftx+"};

// The seeds are used by write_ini only when it has no line of an existing file to keep. The
// [controller] section is not parsed here: it is carried along as a foreign section, and its
// deadzone is separate from the 0 to 100 value of a profile.
const char kPsxSeed[] = "; Tessaly input mapping. PSX buttons are active when any listed\n"
                        "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
                        "; [gamepads] lists previously used pads (guid = display name).\n"
                        "\n"
                        "[controller]\n"
                        "enabled = true\n"
                        "device = 0\n"
                        "deadzone = 3277\n"
                        "\n";
const char kSnesSeed[] = "; Orrindel input mapping. A SNES button is active when any listed\n"
                         "; source is pressed. Per-device overrides live in [mapping.<guid>],\n"
                         "; keyed by SDL joystick GUID so each controller keeps its own layout.\n"
                         "; [gamepads] lists previously used pads (guid = display name).\n"
                         "\n";
const char kN64Seed[] =
    "; Harrowgate input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n"
    "\n";

// A PSX file in which no line starts with one of these is written out again after loading. That
// adds the stick rows, so the next load finds them and leaves the file alone.
const char *const kPsxLegacyProbe[2] = {"ls_", "rs_"};

// Room for SDL's 32-digit GUID text and more. The %.39s in write_ini is this size less the
// terminator, as %.63s is for kNameSize, so they must change together.
constexpr size_t kGuidSize = 40;
constexpr size_t kNameSize = 64;

// The layout of one pad. It is plain data, so clearing it with memset is enough to free the slot.
struct Profile {
    char guid[kGuidSize];
    char name[kNameSize];
    // Nonzero when the user chose the name; kkt_pad_binds_remember then leaves a non-empty name
    // alone.
    int32_t custom;
    int32_t deadzone;
    // One source per input, in the order of the record's key names. An empty string is written to
    // the file as "none".
    char sources[KKT_PAD_MAX_INPUTS][KKT_PAD_SOURCE_SIZE];
    int32_t in_use;
};

// The loaded state of one file for one layout record.
struct Store {
    // Null marks a free slot. The pointer itself is the lookup key, so the record must outlive the
    // store, and an equal copy at another address would claim a second slot.
    const KktPadSpec *spec;
    // The [mapping] section: the sources for pads without a profile, and the starting point for
    // new profiles.
    char global[KKT_PAD_MAX_INPUTS][KKT_PAD_SOURCE_SIZE];
    Profile maps[KKT_PAD_MAX_PROFILES];
    int32_t loaded;
    // The path as last loaded, which ensure_init compares with the requested one to decide on a
    // reload.
    char path[1024];
};

// Every store of the process; kkt_pad_binds_clear_stores empties them.
struct Stato {
    Store stores[KKT_PAD_MAX_STORES];
};
// Static storage starts zeroed, so at startup the slots are free without any setup. The functions
// below share it without a lock, so callers must keep their calls from overlapping.
Stato s;

int clampi(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Bounds the record's count by the size of the source arrays, so loops over the inputs cannot run
// past them.
int input_count(const KktPadSpec *spec) {
    return clampi(spec->count, 0, KKT_PAD_MAX_INPUTS);
}

// The whole array is searched for the record before a free slot is claimed, so a record never gets
// two stores. Returns null for a null record or when the slots are used up; a claimed slot stays
// taken until kkt_pad_binds_clear_stores.
Store *store_for(const KktPadSpec *spec) {
    if (!spec) return nullptr;
    for (Store &st : s.stores)
        if (st.spec == spec) return &st;
    for (Store &st : s.stores)
        if (!st.spec) {
            memset(&st, 0, sizeof st);
            st.spec = spec;
            return &st;
        }
    fprintf(stderr, "[pad_binds] no free store for spec %p \xE2\x80\x94 raise KKT_PAD_MAX_STORES\n",
            static_cast<const void *>(spec));
    return nullptr;
}

// Case is ignored because the loader lower-cases GUIDs from the file, while alloc_map stores a
// caller's GUID as given. Returns null for a null or empty GUID, which callers treat as a pad
// without a profile.
Profile *find_map(Store *st, const char *guid) {
    if (!guid || !guid[0]) return nullptr;
    for (Profile &m : st->maps)
        if (m.in_use && strcasecmp(m.guid, guid) == 0) return &m;
    return nullptr;
}

// Returns the existing profile or fills the first free slot; null means no GUID or no slot left.
// Since it reuses a match, a GUID found under both [gamepads] and [mapping.<guid>] ends up as one
// profile.
Profile *alloc_map(Store *st, const char *guid) {
    if (!guid || !guid[0]) return nullptr;
    if (Profile *m = find_map(st, guid)) return m;
    for (Profile &m : st->maps) {
        if (m.in_use) continue;
        memset(&m, 0, sizeof m);
        m.in_use = 1;
        m.deadzone = st->spec->default_deadzone;
        copy_str(m.guid, kGuidSize, guid);
        // The sources are copied when the profile is made, so later changes to the global row do
        // not reach it. An empty global source gives way to the record's default.
        for (int i = 0; i < input_count(st->spec); ++i)
            copy_str(m.sources[i], KKT_PAD_SOURCE_SIZE,
                     st->global[i][0] ? st->global[i] : st->spec->defaults[i]);
        return &m;
    }
    return nullptr;
}

// Keeps what stands before the first comma, trimmed and lower-cased, so "DPUP, w" becomes "dpup".
// The words "none" and "disabled" become the empty string, the form in which the store holds an
// unset source.
void parse_source(const char *value, char *out) {
    char buf[KKT_PAD_SOURCE_SIZE];
    std::string v(value);
    size_t comma = v.find(',');
    if (comma != std::string::npos) v.resize(comma);
    char tmp[256];
    copy_str(tmp, sizeof tmp, v.c_str());
    char *t = strip(tmp);
    lower_in_place(t);
    copy_str(buf, sizeof buf, t);
    if (strcmp(buf, "none") == 0 || strcmp(buf, "disabled") == 0) buf[0] = '\0';
    copy_str(out, KKT_PAD_SOURCE_SIZE, buf);
}

// The comparison is case-sensitive against lower-case key names, so load_ini lower-cases a key
// before asking. Returns -1 for an unknown key, which the loader skips.
int input_index(const KktPadSpec *spec, const char *key) {
    for (int i = 0; i < input_count(spec); ++i)
        if (strcmp(spec->key_names[i], key) == 0) return i;
    return -1;
}

// Tells which sections write_ini rebuilds from memory; the old text of these is dropped and the
// rest is kept. A section that load_ini starts to read must be added here as well, or a save would
// leave its old copy beside the new one.
bool own_section(const char *lowered) {
    return strcmp(lowered, "gamepads") == 0 || strcmp(lowered, "mapping") == 0 ||
           strncmp(lowered, "mapping.", 8) == 0;
}

// Reads the file over the console record's defaults. Returns false when it cannot
// be opened; *probe_seen tells whether a line began with a probe prefix.
bool load_ini(Store *st, bool *probe_seen) {
    const KktPadSpec *spec = st->spec;
    *probe_seen = false;
    // Defaults go in before the file is opened, so a missing file or a missing key still leaves a
    // usable row.
    for (int i = 0; i < input_count(spec); ++i)
        copy_str(st->global[i], KKT_PAD_SOURCE_SIZE, spec->defaults[i]);
    // Without this, profiles from a previously loaded path would mix with those of the new file.
    memset(st->maps, 0, sizeof st->maps);
    IniLines lines;
    if (!ini_lines_open(&lines, st->path)) return false;
    // At most 255 bytes of a line count; the rest of a longer one is dropped.
    char buf[256];
    char section[96] = "";
    Profile *current = nullptr;
    while (ini_lines_next(&lines, buf, sizeof buf)) {
        char *line = strip(buf);
        // The probes run before comments and section headers are filtered out, on the trimmed line
        // and with its case as written.
        for (int i = 0; i < spec->probe_count; ++i)
            if (strncmp(line, spec->probes[i], strlen(spec->probes[i])) == 0) *probe_seen = true;
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            char *close = strchr(line, ']');
            // With no closing bracket the name runs to the end of the line.
            if (close) *close = '\0';
            copy_str(section, sizeof section, line + 1);
            lower_in_place(section);
            // Cleared at each header, so keys in a section that has no profile cannot land in the
            // profile read before it.
            current = nullptr;
            if (strncmp(section, "mapping.", 8) == 0 && section[8]) {
                char guid[kGuidSize];
                copy_str(guid, sizeof guid, section + 8);
                current = alloc_map(st, guid);
            }
            continue;
        }
        char *eq = strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        char *key = strip(line);
        char *value = strip(eq + 1);
        if (strcmp(section, "mapping") == 0) {
            char k[32];
            copy_str(k, sizeof k, key);
            lower_in_place(k);
            int i = input_index(spec, k);
            if (i >= 0) parse_source(value, st->global[i]);
        } else if (strncmp(section, "mapping.", 8) == 0 && section[8]) {
            // There is no profile when alloc_map found no free slot; the keys of that section are
            // then skipped.
            if (!current) continue;
            lower_in_place(key);
            if (strcmp(key, "deadzone") == 0) {
                // Text that is not a number reads as 0 through atoi, and a value such as 250 is
                // cut to 100.
                current->deadzone = clampi(atoi(value), 0, 100);
            } else if (strcmp(key, "name_custom") == 0) {
                current->custom = atoi(value) != 0;
            } else if (strcmp(key, "name") == 0) {
                // A name in a profile section only fills a gap; one under [gamepads] replaces
                // whatever is there, in either order of the sections.
                if (!current->name[0]) copy_str(current->name, kNameSize, value);
            } else {
                char k[32];
                copy_str(k, sizeof k, key);
                int i = input_index(spec, k);
                if (i >= 0) parse_source(value, current->sources[i]);
            }
        } else if (strcmp(section, "gamepads") == 0) {
            char guid[kGuidSize];
            copy_str(guid, sizeof guid, key);
            lower_in_place(guid);
            // A pad listed only here gets a full profile too, so the next save writes a
            // [mapping.<guid>] section for it.
            if (Profile *m = alloc_map(st, guid)) copy_str(m->name, kNameSize, value);
        }
    }
    ini_lines_close(&lines);
    return true;
}

// Repairs direction rows that took over another direction's default while that other row still
// holds it. With dpad_up and dpad_down both on "dpup", dpad_down goes back to "dpdown". A full
// swap, up on "dpdown" and down on "dpup", stays, because neither row holds its own default.
// Returns whether a row changed, so that ensure_init saves the result.
bool heal_cardinals(const KktPadSpec *spec, char (*src)[KKT_PAD_SOURCE_SIZE]) {
    bool changed = false;
    int first = spec->first_cardinal, last = spec->first_cardinal + spec->cardinal_count;
    for (int i = first; i < last; ++i) {
        if (!src[i][0] || strcmp(src[i], spec->defaults[i]) == 0) continue;
        for (int j = first; j < last; ++j) {
            if (j == i) continue;
            if (strcmp(src[j], spec->defaults[j]) == 0 && strcmp(spec->defaults[j], src[i]) == 0) {
                // The repair is made in place, so a row restored here counts as holding its
                // default when later rows are checked.
                copy_str(src[i], KKT_PAD_SOURCE_SIZE, spec->defaults[i]);
                changed = true;
                break;
            }
        }
    }
    return changed;
}

// A width set in the record wins; otherwise the column starts at 11, the length of "name_custom",
// and grows with the longest key name. The width only pads: a longer key is printed whole and
// pushes its equals sign to the right.
int key_field_width(const KktPadSpec *spec) {
    if (spec->key_width >= 1) return spec->key_width;
    int w = 11;
    for (int i = 0; i < input_count(spec); ++i)
        w = std::max(w, int(strlen(spec->key_names[i])));
    return w;
}

// Rebuilds the file from two sources: foreign lines are read again from disk, while binding
// sections come from memory alone. Kept lines go first, so a foreign section that stood after
// [mapping] moves ahead of it. Comments inside the binding sections are not kept.
void write_ini(Store *st) {
    const KktPadSpec *spec = st->spec;
    try {
        std::string out;
        size_t n = 0;
        char *old = ini_read_whole(st->path, &n);
        bool kept_any = false;
        if (old) {
            bool own = false;
            size_t start = 0;
            // The index runs one past the last byte so that a final line without a newline is
            // handled too.
            for (size_t i = 0; i <= n; ++i) {
                if (i < n && old[i] != '\n') continue;
                size_t end = i;
                // Drops the carriage return of a CRLF file, since kept lines are written back with
                // a bare newline.
                if (end > start && old[end - 1] == '\r') --end;
                std::string line(old + start, end - start);
                start = i + 1;
                if (line.empty()) continue;
                size_t b = line.find_first_not_of(" \t");
                if (b != std::string::npos && line[b] == '[') {
                    // With no closing bracket, find returns npos and the resulting huge count
                    // makes substr take the rest of the line.
                    std::string name = line.substr(b + 1, line.find(']', b + 1) - (b + 1));
                    // The same limit as the 96-byte section buffer in load_ini, so a very long
                    // name is cut alike on both sides.
                    if (name.size() > 95) name.resize(95);
                    for (char &c : name)
                        c = char(tolower(static_cast<unsigned char>(c)));
                    // The answer holds until the next header. Lines before the first header count
                    // as foreign, which keeps the comment block at the top.
                    own = own_section(name.c_str());
                }
                if (own) continue;
                out += line;
                out += '\n';
                kept_any = true;
            }
            free(old);
        }
        // Blank lines are not kept, so an absent file, one with only blank lines and one with only
        // binding sections all start from the seed.
        if (!kept_any) out = spec->seed;

        int w = key_field_width(spec);
        char line[512];
        bool any_named = false;
        // Unnamed profiles get no [gamepads] row, and the header is left out when there would be
        // no rows under it.
        for (const Profile &m : st->maps)
            if (m.in_use && m.name[0]) any_named = true;
        if (any_named) {
            out += "[gamepads]\n";
            for (const Profile &m : st->maps)
                if (m.in_use && m.name[0]) {
                    snprintf(line, sizeof line, "%.39s = %.63s\n", m.guid, m.name);
                    out += line;
                }
            out += '\n';
        }
        out += "[mapping]\n";
        for (int i = 0; i < input_count(spec); ++i) {
            // An empty source is spelled "none", which parse_source turns back into an empty one
            // on the next load.
            snprintf(line, sizeof line, "%-*s = %s\n", w, spec->key_names[i],
                     st->global[i][0] ? st->global[i] : "none");
            out += line;
        }
        out += '\n';
        for (const Profile &m : st->maps) {
            if (!m.in_use) continue;
            snprintf(line, sizeof line, "[mapping.%.39s]\n", m.guid);
            out += line;
            snprintf(line, sizeof line, "%-*s = %d\n", w, "deadzone", clampi(m.deadzone, 0, 100));
            out += line;
            snprintf(line, sizeof line, "%-*s = %d\n", w, "name_custom", m.custom ? 1 : 0);
            out += line;
            for (int i = 0; i < input_count(spec); ++i) {
                snprintf(line, sizeof line, "%-*s = %s\n", w, spec->key_names[i],
                         m.sources[i][0] ? m.sources[i] : "none");
                out += line;
            }
            out += '\n';
        }
        ini_write_whole(st->path, out.data(), out.size());
    } catch (const std::bad_alloc &) {
        // Without memory for the kept lines the file stays as it was.
    }
}

// The entry point of the public calls: it returns the store with its file loaded, or null when
// store_for has none to give. A null path means "input.ini" and never matches the loaded path, so
// such calls read the file again each time.
Store *ensure_init(const KktPadSpec *spec, const char *path, bool force = false) {
    Store *st = store_for(spec);
    if (!st) return nullptr;
    if (!force && st->loaded && path && strcmp(path, st->path) == 0) return st;
    copy_str(st->path, sizeof st->path, path ? path : "input.ini");
    bool probe_seen = false;
    bool opened = load_ini(st, &probe_seen);
    bool healed = heal_cardinals(spec, st->global);
    for (Profile &m : st->maps)
        if (m.in_use && heal_cardinals(spec, m.sources)) healed = true;
    // Saves when the file could not be opened, which creates it with the defaults, when a
    // direction was repaired, or when the record has probes and none was seen. Otherwise loading
    // leaves the file untouched.
    if (!opened || healed || (spec->probe_count > 0 && !probe_seen)) write_ini(st);
    st->loaded = 1;
    return st;
}

// Builds a name from the last eight characters of the GUID: "0123456789abcdef" gives "Controller",
// an ellipsis and "89abcdef". A GUID shorter than eight characters gives the bare word.
void fallback_name(const char *guid, char *out, size_t size) {
    size_t n = strlen(guid);
    if (n < 8) {
        copy_str(out, size, "Controller");
        return;
    }
    char buf[64];
    snprintf(buf, sizeof buf, "Controller \xE2\x80\xA6%s", guid + n - 8);
    copy_str(out, size, buf);
}

} // namespace

// Forces a reload even if this path is already loaded, which picks up changes made to the file
// since.
void kkt_pad_binds_init(const KktPadSpec *spec, const char *path) {
    ensure_init(spec, path, true);
}

// Gives the text of the source bound to an input. A null, empty or unknown GUID is answered from
// the global row.
void kkt_pad_binds_label(const KktPadSpec *spec, const char *path, const char *guid, int input,
                         char *out, size_t size) {
    copy_str(out, size, "");
    Store *st = ensure_init(spec, path);
    // The store is tested first because input_count reads the record, and a null record has no
    // store.
    if (!st || input < 0 || input >= input_count(spec)) {
        copy_str(out, size, "(unbound)");
        return;
    }
    const Profile *m = find_map(st, guid);
    // The first non-empty source wins: profile, global row, record default. An input left empty in
    // the profile therefore shows the global source.
    const char *src = (m && m->sources[input][0]) ? m->sources[input]
                      : st->global[input][0]      ? st->global[input]
                      : spec->defaults[input][0]  ? spec->defaults[input]
                                                  : "(unbound)";
    copy_str(out, size, src);
}

// Binds one input of one pad and saves, creating the profile if the GUID is new. Kind 1 is a
// button and kind 2 an axis; another kind leaves the source empty.
void kkt_pad_binds_set(const KktPadSpec *spec, const char *path, const char *guid, int input,
                       int kind, int number, int direction) {
    Store *st = ensure_init(spec, path);
    if (!st || input < 0 || input >= input_count(spec) || !guid || !guid[0]) return;
    Profile *m = alloc_map(st, guid);
    if (!m) return;
    char src[KKT_PAD_SOURCE_SIZE] = "";
    if (kind == 1) {
        copy_str(src, sizeof src,
                 SDL_GameControllerGetStringForButton(SDL_GameControllerButton(number)));
    } else if (kind == 2) {
        // SDL returns null for an axis it does not know, hence the stand-by word. Axis leftx with
        // direction -1 becomes "leftx-"; a direction of 0 counts as positive.
        const char *name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(number));
        char buf[32];
        snprintf(buf, sizeof buf, "%s%c", name ? name : "axis", direction < 0 ? '-' : '+');
        copy_str(src, sizeof src, buf);
    }
    copy_str(m->sources[input], KKT_PAD_SOURCE_SIZE, src);
    write_ini(st);
}

// Restores the record's defaults, not the global row. Name, custom flag and deadzone stay as they
// are.
void kkt_pad_binds_reset(const KktPadSpec *spec, const char *path, const char *guid) {
    Store *st = ensure_init(spec, path);
    Profile *m = st ? alloc_map(st, guid) : nullptr;
    if (!m) return;
    for (int i = 0; i < input_count(spec); ++i)
        copy_str(m->sources[i], KKT_PAD_SOURCE_SIZE, spec->defaults[i]);
    write_ini(st);
}

// Records a pad that was seen, without undoing the user's choices: a custom name stays, and the
// generic name "Gamepad" is ignored. A negative deadzone keeps the stored one.
void kkt_pad_binds_remember(const KktPadSpec *spec, const char *path, const char *guid,
                            const char *name, int deadzone) {
    Store *st = ensure_init(spec, path);
    Profile *m = st ? alloc_map(st, guid) : nullptr;
    if (!m) return;
    if (name && name[0] && strcmp(name, "Gamepad") != 0 && (!m->custom || !m->name[0]))
        copy_str(m->name, kNameSize, name);
    if (deadzone >= 0) m->deadzone = clampi(deadzone, 0, 100);
    write_ini(st);
}

// Takes the custom flag from the caller and accepts a new name even over a custom one; an empty
// name keeps the old. Unlike in kkt_pad_binds_remember, a negative deadzone here restores the
// record's default.
void kkt_pad_binds_save_profile(const KktPadSpec *spec, const char *path, const char *guid,
                                const char *name, int custom, int deadzone) {
    Store *st = ensure_init(spec, path);
    Profile *m = st ? alloc_map(st, guid) : nullptr;
    if (!m) return;
    if (name && name[0]) copy_str(m->name, kNameSize, name);
    m->custom = custom ? 1 : 0;
    m->deadzone = deadzone < 0 ? spec->default_deadzone : clampi(deadzone, 0, 100);
    write_ini(st);
}

// Marks the name as custom, which is what protects it from later kkt_pad_binds_remember calls.
void kkt_pad_binds_rename(const KktPadSpec *spec, const char *path, const char *guid,
                          const char *name) {
    Store *st = ensure_init(spec, path);
    if (!st || !name || !name[0]) return;
    Profile *m = alloc_map(st, guid);
    if (!m) return;
    copy_str(m->name, kNameSize, name);
    m->custom = 1;
    write_ini(st);
}

// Looks up without allocating, so deleting an unknown pad neither creates a profile nor writes the
// file. The zeroed slot may be reused by the next new pad.
void kkt_pad_binds_delete(const KktPadSpec *spec, const char *path, const char *guid) {
    Store *st = ensure_init(spec, path);
    Profile *m = st ? find_map(st, guid) : nullptr;
    if (!m) return;
    memset(m, 0, sizeof *m);
    write_ini(st);
}

int kkt_pad_binds_known_count(const KktPadSpec *spec, const char *path) {
    Store *st = ensure_init(spec, path);
    int n = 0;
    if (st)
        for (const Profile &m : st->maps)
            n += m.in_use ? 1 : 0;
    return n;
}

// Index i counts occupied slots only, from 0 to the known count less one, so a deletion shifts the
// pads after it. Returns 1 when found; otherwise 0 with both outputs empty.
int kkt_pad_binds_known_at(const KktPadSpec *spec, const char *path, int i, char *guid_out,
                           size_t guid_size, char *name_out, size_t name_size) {
    copy_str(guid_out, guid_size, "");
    copy_str(name_out, name_size, "");
    Store *st = ensure_init(spec, path);
    if (!st || i < 0) return 0;
    for (const Profile &m : st->maps) {
        // The index drops only on occupied slots, because the free-slot test comes first. With
        // slots used, free, used and i at 1, the first slot lowers i to 0, the second is passed
        // over and the third is the answer.
        if (!m.in_use || i-- > 0) continue;
        copy_str(guid_out, guid_size, m.guid);
        if (m.name[0] && strcmp(m.name, "Gamepad") != 0)
            copy_str(name_out, name_size, m.name);
        else
            fallback_name(m.guid, name_out, name_size);
        return 1;
    }
    return 0;
}

// Gives the stored name as it is, without the made-up fallback of kkt_pad_binds_known_at; empty
// for an unknown pad.
void kkt_pad_binds_name(const KktPadSpec *spec, const char *path, const char *guid, char *out,
                        size_t size) {
    copy_str(out, size, "");
    Store *st = ensure_init(spec, path);
    const Profile *m = st ? find_map(st, guid) : nullptr;
    if (m) copy_str(out, size, m->name);
}

int kkt_pad_binds_name_is_custom(const KktPadSpec *spec, const char *path, const char *guid) {
    Store *st = ensure_init(spec, path);
    const Profile *m = st ? find_map(st, guid) : nullptr;
    return (m && m->custom) ? 1 : 0;
}

// An unknown pad gets the record's default, and a null record gives 0.
int kkt_pad_binds_deadzone(const KktPadSpec *spec, const char *path, const char *guid) {
    Store *st = ensure_init(spec, path);
    const Profile *m = st ? find_map(st, guid) : nullptr;
    return m ? clampi(m->deadzone, 0, 100) : spec ? spec->default_deadzone : 0;
}

// Swaps the file part of a path: "cfg/run/input.cfg" with "input.ini" gives "cfg/run/input.ini".
// Both slash kinds count as separators, and a path without one, or a null path, yields the bare
// file name.
void kkt_pad_binds_sibling_path(const char *path, const char *file, char *out, size_t size) {
    copy_str(out, size, "");
    if (!out || size == 0 || !file || !file[0]) return;
    const char *sep = nullptr;
    for (const char *p = path ? path : ""; *p; ++p)
        if (*p == '/' || *p == '\\') sep = p;
    std::string r = sep ? std::string(path, size_t(sep - path) + 1) : std::string();
    if (r.size() > size - 1) r.resize(size - 1);
    r += file;
    copy_str(out, size, r.c_str());
}

// Forgets the loaded state without touching the files. The setters save as they go, so no edit is
// lost, and the next call claims a slot and reads its file again.
void kkt_pad_binds_clear_stores() {
    memset(&s, 0, sizeof s);
}

const KktPadSpec kPsxPadSpec = {kPsxPadKeyName, kPsxPadDefaults, 24, 0, 4, 10, 9,
                                kPsxSeed,       kPsxLegacyProbe, 2};
const KktPadSpec kSnesPadSpec = {kSnesPadKeyName, kSnesPadDefaults, 12, 0, 4, 10, 0,
                                 kSnesSeed,       nullptr,          0};
// The d-pad rows follow a, b, z and start, so the range for heal_cardinals begins at index 4.
const KktPadSpec kN64PadSpec = {kN64PadKeyName, kN64PadDefaults, 18, 4, 4, 15, 0,
                                kN64Seed,       nullptr,         0};

// Stamps out the per-console functions, each passing its own record to the generic call. The label
// function's name is a separate argument because the N64 one ends in "source" rather than "label".
#define KKT_PAD_FAMILY_DEF(fam, label_name, spec)                                                  \
    void kkt_##fam##_pad_binds_init(const char *path) {                                            \
        kkt_pad_binds_init(&spec, path);                                                           \
    }                                                                                              \
    void label_name(const char *path, const char *guid, int input, char *out, size_t size) {       \
        kkt_pad_binds_label(&spec, path, guid, input, out, size);                                  \
    }                                                                                              \
    void kkt_##fam##_pad_binds_set(const char *path, const char *guid, int input, int kind,        \
                                   int number, int direction) {                                    \
        kkt_pad_binds_set(&spec, path, guid, input, kind, number, direction);                      \
    }                                                                                              \
    void kkt_##fam##_pad_binds_reset(const char *path, const char *guid) {                         \
        kkt_pad_binds_reset(&spec, path, guid);                                                    \
    }                                                                                              \
    void kkt_##fam##_pad_binds_remember(const char *path, const char *guid, const char *name,      \
                                        int deadzone) {                                            \
        kkt_pad_binds_remember(&spec, path, guid, name, deadzone);                                 \
    }                                                                                              \
    void kkt_##fam##_pad_binds_save_profile(const char *path, const char *guid, const char *name,  \
                                            int custom, int deadzone) {                            \
        kkt_pad_binds_save_profile(&spec, path, guid, name, custom, deadzone);                     \
    }                                                                                              \
    void kkt_##fam##_pad_binds_rename(const char *path, const char *guid, const char *name) {      \
        kkt_pad_binds_rename(&spec, path, guid, name);                                             \
    }                                                                                              \
    void kkt_##fam##_pad_binds_delete(const char *path, const char *guid) {                        \
        kkt_pad_binds_delete(&spec, path, guid);                                                   \
    }                                                                                              \
    int kkt_##fam##_pad_binds_known_count(const char *path) {                                      \
        return kkt_pad_binds_known_count(&spec, path);                                             \
    }                                                                                              \
    int kkt_##fam##_pad_binds_known_at(const char *path, int i, char *guid_out, size_t guid_size,  \
                                       char *name_out, size_t name_size) {                         \
        return kkt_pad_binds_known_at(&spec, path, i, guid_out, guid_size, name_out, name_size);   \
    }                                                                                              \
    void kkt_##fam##_pad_binds_name(const char *path, const char *guid, char *out, size_t size) {  \
        kkt_pad_binds_name(&spec, path, guid, out, size);                                          \
    }                                                                                              \
    int kkt_##fam##_pad_binds_name_is_custom(const char *path, const char *guid) {                 \
        return kkt_pad_binds_name_is_custom(&spec, path, guid);                                    \
    }                                                                                              \
    int kkt_##fam##_pad_binds_deadzone(const char *path, const char *guid) {                       \
        return kkt_pad_binds_deadzone(&spec, path, guid);                                          \
    }

KKT_PAD_FAMILY_DEF(psx, kkt_psx_pad_binds_label, kPsxPadSpec)
KKT_PAD_FAMILY_DEF(snes, kkt_snes_pad_binds_label, kSnesPadSpec)
KKT_PAD_FAMILY_DEF(n64, kkt_n64_pad_binds_source, kN64PadSpec)

void kkt_n64_pad_binds_path(const char *cfg_path, char *out, size_t size) {
    kkt_pad_binds_sibling_path(cfg_path, "input.ini", out, size);
}

// Translates an older SNES token to the source name used here, ignoring case: "LB" gives
// "leftshoulder". Returns null for an unknown, empty or null token; the result is a static string
// that the caller must not free.
const char *kkt_snes_pad_binds_legacy_token(const char *token) {
    static const struct {
        const char *token, *name;
    } kLegacyToken[19] = {{"dpadup", "dpup"},
                          {"dpaddown", "dpdown"},
                          {"dpadleft", "dpleft"},
                          {"dpadright", "dpright"},
                          {"a", "a"},
                          {"b", "b"},
                          {"x", "x"},
                          {"y", "y"},
                          {"back", "back"},
                          {"start", "start"},
                          {"guide", "guide"},
                          {"l1", "leftshoulder"},
                          {"lb", "leftshoulder"},
                          {"r1", "rightshoulder"},
                          {"rb", "rightshoulder"},
                          {"l2", "lefttrigger"},
                          {"r2", "righttrigger"},
                          {"l3", "leftstick"},
                          {"r3", "rightstick"}};
    // Longer tokens are refused before the copy, so a cut-off token can never match by accident.
    if (!token || !token[0] || strlen(token) >= 24) return nullptr;
    char low[24];
    copy_str(low, sizeof low, token);
    lower_in_place(low);
    for (const auto &t : kLegacyToken)
        if (strcmp(low, t.token) == 0) return t.name;
    return nullptr;
}

// Maps the UI order, which puts the letter and shoulder buttons before start and select, to
// positions in kSnesPadKeyName. UI input 4 becomes 6, "a", and 10 becomes 5, "start". Out of range
// gives -1, which the label and set calls reject as an input.
int kkt_snes_pad_binds_index_from_ui(int ui_input) {
    static const uint8_t kUiToStore[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    return (ui_input >= 0 && ui_input < 12) ? kUiToStore[ui_input] : -1;
}
