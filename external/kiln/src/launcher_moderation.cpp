/*
 * Holds the ignore and block list in one static table, filled from a sectioned text file and then
 * searched by account id. Loading empties the table before it opens the file, so a failed load
 * leaves no old entries behind. The level and flag queries all rest on the same linear search, and
 * before the first load they find an empty table.
 */
#include "launcher_moderation.h"

#include <cstdio>
#include <cstring>

#include "launcher_binds.h"
#include "runtime/amiga_crash.h"

namespace {

constexpr int kMaxEntries = 512;
// Includes the terminator, so an id has at most 39 characters.
constexpr size_t kIdSize = 40;
constexpr size_t kLabelSize = 64;
constexpr size_t kPathSize = 1024;
constexpr size_t kLineSize = 512;

struct ModerationEntry {
    char id[kIdSize];
    char label[kLabelSize]; // the name last seen, for people reading the file
    int level;              // 1 ignored, 2 blocked
};

// Only entries 0 to count - 1 are valid; later ones may hold data of an earlier load.
struct ModerationState {
    ModerationEntry entries[kMaxEntries];
    int count;
    char path[kPathSize];
};
ModerationState g_mod;

// Leading spaces and tabs, trailing line ends, spaces and tabs, in place.
char *trim(char *text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' ||
                     text[n - 1] == '\t'))
        text[--n] = '\0';
    return text;
}

// Exact, case-sensitive match. For an id listed twice the first entry in the file wins, even if
// the later one has a higher level. The pointer leads into g_mod, whose entries the next load
// overwrites.
const ModerationEntry *find(const char *account_id) {
    if (!account_id || !account_id[0]) return nullptr;
    for (int i = 0; i < g_mod.count; ++i)
        if (strcmp(g_mod.entries[i].id, account_id) == 0) return &g_mod.entries[i];
    return nullptr;
}

} // namespace

extern "C" int recomp_moderation_load(const char *folder) {
    g_mod.count = 0;
    snprintf(g_mod.path, sizeof g_mod.path, "%s/moderation.ini",
             folder && folder[0] ? folder : ".");
    FILE *f = lp_fopen(g_mod.path, "rb");
    if (!f) return 0;
    char buffer[kLineSize];
    int level = 0; // entries before the first section, or in an unknown one, are skipped
    // The count is tested first, so a full table ends the reading and further lines are left out.
    while (g_mod.count < kMaxEntries && fgets(buffer, sizeof buffer, f)) {
        char *line = trim(buffer);
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            level = strcmp(line, "[ignored]") == 0 ? 1 : strcmp(line, "[blocked]") == 0 ? 2 : 0;
            continue;
        }
        if (level == 0) continue;
        // Splits at the first '=', so "abc = x=1" gives id "abc" and label "x=1". A line without
        // '=' is an id with an empty label.
        char *label = strchr(line, '=');
        if (label) *label++ = '\0';
        char *id = trim(line);
        // An overlong id is skipped, not cut, because a cut id could not match its full account
        // id.
        if (!id[0] || strlen(id) >= kIdSize) continue;
        ModerationEntry &e = g_mod.entries[g_mod.count++];
        copy_str(e.id, sizeof e.id, id);
        copy_str(e.label, sizeof e.label, label ? trim(label) : "");
        e.level = level;
    }
    fclose(f);
    return g_mod.count;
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

extern "C" int recomp_moderation_count() {
    return g_mod.count;
}

// The index follows file order and is good only until the next load.
extern "C" bool recomp_moderation_get(int index, char *id, size_t id_size, char *label,
                                      size_t label_size, int *level) {
    if (index < 0 || index >= g_mod.count) return false;
    const ModerationEntry &e = g_mod.entries[index];
    if (id) copy_str(id, id_size, e.id);
    if (label) copy_str(label, label_size, e.label);
    if (level) *level = e.level;
    return true;
}
