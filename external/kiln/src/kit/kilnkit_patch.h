// ROM patches applied in memory: IPS, IPS32 and BPS. On success the result
// is a newly allocated buffer (released with free()) and its length; on
// failure nothing is written to the output pointers and nothing is left
// allocated. The source may be null only when its length is 0; null output
// pointers fail at once. No output may grow past kPatchOutputMax: a patch
// asking for more (an IPS32 offset near 4 GiB, a BPS target size) is
// refused like any malformed patch.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kPatchOutputMax = size_t(512) << 20;

enum PatchFormat : int {
    PATCH_FORMAT_UNKNOWN = 0,
    PATCH_FORMAT_IPS = 1,
    PATCH_FORMAT_IPS32 = 2,
    PATCH_FORMAT_BPS = 3,
};

// The patch's format from its first bytes ("PATCH", "IPS32", "BPS1").
int ips_detect_format(const uint8_t *patch, size_t patch_length);
// IPS or IPS32: records over a copy of the source.
bool ips_apply(const uint8_t *source, size_t source_length, const uint8_t *patch,
               size_t patch_length, uint8_t **out, size_t *out_length);
// BPS, checked by its three CRC-32 values.
bool bps_apply(const uint8_t *source, size_t source_length, const uint8_t *patch,
               size_t patch_length, uint8_t **out, size_t *out_length);
// bps_apply for a BPS patch, ips_apply for anything else.
bool rom_patch_apply(const uint8_t *source, size_t source_length, const uint8_t *patch,
                     size_t patch_length, uint8_t **out, size_t *out_length);
