// IPS, IPS32 and BPS patches from hostile bytes: the first two bytes give
// the source's length, the source follows, the rest is the patch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kilnkit_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    size_t split = (size_t(data[0]) << 8 | data[1]) % (size - 1);
    const uint8_t *src = data + 2;
    const uint8_t *patch = src + split;
    size_t patch_len = size - 2 - split;
    bool (*const apply[])(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t **,
                          size_t *) = {ips_apply, bps_apply, rom_patch_apply};
    for (auto *fn : apply) {
        uint8_t *out = nullptr;
        size_t out_len = 0;
        if (fn(split ? src : nullptr, split, patch, patch_len, &out, &out_len)) {
            if (out_len > kPatchOutputMax) abort();
            // Touch every byte: the sanitizer checks the whole output is ours.
            volatile uint8_t x = 0;
            for (size_t i = 0; i < out_len; ++i)
                x ^= out[i];
            free(out);
        }
    }
    ips_detect_format(patch, patch_len);
    return 0;
}
