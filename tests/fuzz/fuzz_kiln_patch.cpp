// IPS, IPS32 and BPS patches from hostile bytes: the first two bytes give
// the source's length, the source follows, the rest is the patch. For half
// the inputs a BPS patch gets its source and patch CRCs mended first, so
// that the fuzzer reaches the command loop instead of stopping at the
// checksums.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kilnkit_hash.h"
#include "kilnkit_patch.h"

namespace {

void store_le32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

volatile uint8_t s_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const bool mend = data[0] & 0x80;
    size_t split = (size_t(data[0] & 0x7F) << 8 | data[1]) % (size - 1);
    const uint8_t *src = data + 2;
    std::vector<uint8_t> patch(src + split, data + size);
    const size_t n = patch.size();
    if (mend && n > 18 && memcmp(patch.data(), "BPS1", 4) == 0) {
        store_le32(&patch[n - 12], kilnkit_crc32_compute(src, split));
        store_le32(&patch[n - 4], kilnkit_crc32_compute(patch.data(), n - 4));
    }
    bool (*const apply[])(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t **,
                          size_t *) = {ips_apply, bps_apply, rom_patch_apply};
    for (auto *fn : apply) {
        uint8_t *out = nullptr;
        size_t out_len = 0;
        if (fn(split ? src : nullptr, split, patch.data(), n, &out, &out_len)) {
            if (out_len > kPatchOutputMax) abort();
            // Touch every byte: the sanitizer checks the whole output is ours.
            uint8_t x = 0;
            for (size_t i = 0; i < out_len; ++i)
                x ^= out[i];
            s_sink = x;
            free(out);
        }
    }
    ips_detect_format(patch.data(), n);
    return 0;
}
