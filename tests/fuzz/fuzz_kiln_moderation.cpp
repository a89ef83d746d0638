// The moderation list from hostile bytes: at most 512 entries, each with a
// level of 1 or 2 and terminated texts; saving and loading again gives the
// same entries.
#include <cstdlib>
#include <cstring>

#include "file_fuzz.h"
#include "launcher_moderation.h"

namespace {

struct Entry {
    char id[64], label[96];
    int level;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("moderation.ini", data, size)) return 0;
    recomp_moderation_reset();
    const int n = recomp_moderation_load(".");
    if (n < 0 || n > 512 || n != recomp_moderation_count()) abort();
    static Entry first[512];
    for (int i = 0; i < n; ++i) {
        Entry &e = first[i];
        memset(&e, 0, sizeof e);
        if (!recomp_moderation_get(i, e.id, sizeof e.id, e.label, sizeof e.label, &e.level)) abort();
        if (e.level < 1 || e.level > 2 || !e.id[0]) abort();
        fuzz::terminato(e.id, sizeof e.id);
        fuzz::terminato(e.label, sizeof e.label);
    }
    if (recomp_moderation_save() != 0) return 0;
    recomp_moderation_reset();
    if (recomp_moderation_load(".") != n) abort();
    // The file lists the ignored, then the blocked: within each level the
    // order is kept.
    int at = 0;
    for (int level = 1; level <= 2; ++level)
        for (int i = 0; i < n; ++i) {
            if (first[i].level != level) continue;
            Entry e{};
            recomp_moderation_get(at++, e.id, sizeof e.id, e.label, sizeof e.label, &e.level);
            if (strcmp(e.id, first[i].id) != 0 || e.level != level) abort();
        }
    return 0;
}
