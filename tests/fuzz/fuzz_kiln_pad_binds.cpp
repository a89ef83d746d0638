// The pad profiles' "input.ini" from hostile bytes, read with the
// PlayStation and the N64 specs: every label, name and dead zone read back
// must fit its limits, and no more than 16 pads may be known.
#include <cstdlib>
#include <cstring>

#include "file_fuzz.h"
#include "kkt_pad_binds.h"

// The lowest bit of the first byte picks one of two parallel function sets, and the remaining
// bytes become the file that set loads. Each profile it reports is then queried by the GUID it
// returned, and abort() marks a broken rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An empty input has no selector byte, and size - 1 would wrap round.
    if (size < 1) return 0;
    const bool n64 = data[0] & 1;
    if (!fuzz::metti_file("input.ini", data + 1, size - 1)) return 0;
    kkt_pad_binds_clear_stores();
    if (n64)
        kkt_n64_pad_binds_init("input.ini");
    else
        kkt_psx_pad_binds_init("input.ini");
    const int known =
        n64 ? kkt_n64_pad_binds_known_count("input.ini") : kkt_psx_pad_binds_known_count("input.ini");
    if (known < 0 || known > KKT_PAD_MAX_PROFILES) abort();
    // The pass at -1 skips the lookup and queries with the initial guid, so the body runs once
    // even when known is 0.
    for (int k = -1; k < known; ++k) {
        char guid[40] = "", name[96];
        if (k >= 0) {
            const int ok = n64 ? kkt_n64_pad_binds_known_at("input.ini", k, guid, sizeof guid, name,
                                                            sizeof name)
                               : kkt_psx_pad_binds_known_at("input.ini", k, guid, sizeof guid, name,
                                                            sizeof name);
            if (!ok) abort();
            fuzz::terminato(guid, sizeof guid);
            fuzz::terminato(name, sizeof name);
        }
        const int dz = n64 ? kkt_n64_pad_binds_deadzone("input.ini", guid)
                           : kkt_psx_pad_binds_deadzone("input.ini", guid);
        if (dz < 0 || dz > 100) abort();
        for (int i = 0; i < (n64 ? 18 : 24); ++i) {
            char label[KKT_PAD_SOURCE_SIZE];
            // Filled with a nonzero byte so that a terminator found below must have been written
            // by the call, not left on the stack.
            memset(label, 'z', sizeof label);
            if (n64)
                kkt_n64_pad_binds_source("input.ini", guid, i, label, sizeof label);
            else
                kkt_psx_pad_binds_label("input.ini", guid, i, label, sizeof label);
            fuzz::terminato(label, sizeof label);
        }
    }
    return 0;
}
