#include "launcher_moderation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher_text.h"
#include "launcher_model.h"
#include "runtime/amiga_file.h"

namespace {

constexpr int kMaxEntries = 512;
constexpr size_t kIdSize = 40;
constexpr size_t kLabelSize = 64;
constexpr size_t kPathSize = 1024;
constexpr size_t kLineSize = 512;

struct ModerationEntry {
    char id[kIdSize];
    char label[kLabelSize]; // the name last seen, for people reading the file
    int level;              // 1 ignored, 2 blocked
};

struct ModerationState {
    ModerationEntry entries[kMaxEntries];
    int count;
    char path[kPathSize]; // empty when the folder's path did not fit
    bool loaded;          // saving is refused until the list was loaded
};
ModerationState g_mod;

const char *const kHeader[] = {
    "# Players you have chosen not to hear from, or not to meet.",
    "#",
    "# The key on the left is an opaque account id from the lobby server.",
    "# The name on the right is only a LABEL, so this file is readable --",
    "# it is never matched on, and it is whatever the player was last",
    "# called. Renaming does not escape this list, and nobody inherits an",
    "# entry by taking a name.",
    "#",
    "#   [ignored]  their chat is hidden",
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to",
    "#              pair you",
    "#",
    "# Written by the launcher; safe to edit by hand while it is closed.",
};

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Leading spaces and tabs, trailing line ends, spaces and tabs, in place.
char *trim(char *text) {
    while (blank(*text))
        ++text;
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || blank(text[n - 1])))
        text[--n] = '\0';
    return text;
}

ModerationEntry *find(const char *account_id) {
    if (!account_id || !account_id[0]) return nullptr;
    for (int i = 0; i < g_mod.count; ++i)
        if (strcmp(g_mod.entries[i].id, account_id) == 0) return &g_mod.entries[i];
    return nullptr;
}

// An id is stored only when the file gives it back unchanged and it cannot
// become a section, a comment or a second entry there; ";" also separates
// the ids handed to the module. Ids are matched exactly, so a cleaned-up id
// would block nobody: a doubtful one is refused instead.
bool id_storable(const char *id) {
    if (!id || !id[0] || id[0] == '#' || id[0] == '[') return false;
    const size_t n = strlen(id);
    if (n >= kIdSize || blank(id[0]) || blank(id[n - 1])) return false;
    return strpbrk(id, "\r\n=;") == nullptr;
}

// The label as reading the file would give it back: line breaks become
// blanks (so a name cannot start a line of its own), the ends are trimmed
// and the text is cut to the field.
void store_label(char *out, const char *label) {
    char buffer[kLabelSize];
    copy_str(buffer, sizeof buffer, label);
    for (char *c = buffer; *c; ++c)
        if (*c == '\n' || *c == '\r') *c = ' ';
    copy_str(out, kLabelSize, trim(buffer));
}

void parse_line(char *line, int *level) {
    line = trim(line);
    if (!line[0] || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
        *level = strcmp(line, "[ignored]") == 0 ? 1 : strcmp(line, "[blocked]") == 0 ? 2 : 0;
        return;
    }
    if (*level == 0) return; // before the first section, or in an unknown one
    char *label = strchr(line, '=');
    if (label) *label++ = '\0';
    char *id = trim(line);
    if (!id[0] || strlen(id) >= kIdSize) return;
    ModerationEntry &e = g_mod.entries[g_mod.count++];
    copy_str(e.id, sizeof e.id, id);
    copy_str(e.label, sizeof e.label, label ? trim(label) : "");
    e.level = *level;
}

void write_group(std::string &out, int level, const char *heading) {
    bool any = false;
    for (int i = 0; i < g_mod.count; ++i)
        any = any || g_mod.entries[i].level == level;
    if (!any) return;
    out += '\n';
    out += heading;
    out += '\n';
    for (int i = 0; i < g_mod.count; ++i) {
        const ModerationEntry &e = g_mod.entries[i];
        if (e.level != level) continue;
        out += e.id;
        out += " = ";
        out += e.label;
        out += '\n';
    }
}

} // namespace

extern "C" void recomp_moderation_reset() {
    memset(&g_mod, 0, sizeof g_mod);
}

extern "C" int recomp_moderation_load(const char *folder) {
    g_mod.count = 0;
    g_mod.loaded = true;
    const int n = snprintf(g_mod.path, sizeof g_mod.path, "%s/moderation.ini",
                           folder && folder[0] ? folder : ".");
    // A cut path would name some other file: read nothing and write nothing.
    if (n < 0 || size_t(n) >= sizeof g_mod.path) {
        g_mod.path[0] = '\0';
        return 0;
    }
    IniLines lines;
    if (!ini_lines_open(&lines, g_mod.path)) return 0;
    int level = 0;
    // Only the first 511 bytes of a line count; the rest of a long line is
    // dropped with it rather than read as a line of its own.
    char line[kLineSize];
    while (g_mod.count < kMaxEntries && ini_lines_next(&lines, line, sizeof line))
        parse_line(line, &level);
    ini_lines_close(&lines);
    return g_mod.count;
}

extern "C" int recomp_moderation_save() {
    if (!g_mod.loaded || !g_mod.path[0]) return -1;
    std::string out;
    for (const char *line : kHeader) {
        out += line;
        out += '\n';
    }
    write_group(out, 1, "[ignored]");
    write_group(out, 2, "[blocked]");
    // Written beside and renamed over: a failed save keeps the old list.
    return ini_write_whole(g_mod.path, out.data(), out.size()) ? 0 : -1;
}

extern "C" int recomp_moderation_level(const char *account_id) {
    const ModerationEntry *e = find(account_id);
    return e ? e->level : 0;
}

extern "C" bool recomp_moderation_is_ignored(const char *account_id) {
    return recomp_moderation_level(account_id) != 0;
}

extern "C" bool recomp_moderation_is_blocked(const char *account_id) {
    return recomp_moderation_level(account_id) == 2;
}

extern "C" void recomp_moderation_set(const char *account_id, const char *label, int level) {
    if (!id_storable(account_id) || level < 0 || level > 2) return;
    ModerationEntry *e = find(account_id);
    if (level == 0) {
        if (!e) return;
        *e = g_mod.entries[--g_mod.count];
        memset(&g_mod.entries[g_mod.count], 0, sizeof g_mod.entries[0]);
    } else {
        if (!e) {
            if (g_mod.count >= kMaxEntries) return;
            e = &g_mod.entries[g_mod.count++];
            memset(e, 0, sizeof *e);
            copy_str(e->id, sizeof e->id, account_id);
        }
        if (label && label[0]) store_label(e->label, label);
        e->level = level;
    }
    recomp_moderation_save();
}

extern "C" int recomp_moderation_count() {
    return g_mod.count;
}

extern "C" bool recomp_moderation_get(int index, char *id, size_t id_size, char *label,
                                      size_t label_size, int *level) {
    if (index < 0 || index >= g_mod.count) return false;
    const ModerationEntry &e = g_mod.entries[index];
    if (id) copy_str(id, id_size, e.id);
    if (label) copy_str(label, label_size, e.label);
    if (level) *level = e.level;
    return true;
}

extern "C" size_t recomp_moderation_blocked_list(char *buffer, size_t size) {
    const bool out = buffer && size > 0;
    if (out) buffer[0] = '\0';
    size_t needed = 0;
    for (int i = 0; i < g_mod.count; ++i) {
        const ModerationEntry &e = g_mod.entries[i];
        if (e.level != 2) continue;
        const size_t id_length = strlen(e.id);
        const size_t separator = needed > 0 ? 1 : 0;
        const size_t start = needed;
        needed += separator + id_length;
        // needed only grows, so once an id is left out no later one fits.
        if (!out || size < needed + 1) continue;
        if (separator) buffer[start] = ';';
        memcpy(buffer + start + separator, e.id, id_length);
        buffer[needed] = '\0';
    }
    return needed;
}
