/*
 * Applies a patch to a source held in memory and hands back a new buffer. rom_patch_apply picks
 * the path by the leading bytes. The IPS path copies the source into a growing Output and lays
 * records over it up to the end marker, while the BPS path verifies checksums first, allocates the
 * declared target size and builds the target from a stream of commands. Both set the caller's
 * pointers only as the last step before returning true.
 */
#include "kilnkit_patch.h"

#include <cstdlib>
#include <cstring>

#include "kilnkit_hash.h"

namespace {

bool begins(const uint8_t *p, size_t n, const char *magic) {
    size_t m = strlen(magic);
    return n >= m && memcmp(p, magic, m) == 0;
}

// A growing output: a buffer, its capacity and the bytes in use.
struct Output {
    uint8_t *data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};

// Capacity doubles from at least 4,096 until it holds need bytes; the
// bytes between the old length and need are zeroed.
bool output_extend(Output &o, uint64_t need) {
    // This limit also keeps the doubling below from overflowing: cap is under 512 MiB whenever it
    // is doubled.
    if (need > kPatchOutputMax) return false;
    if (need > o.capacity) {
        size_t cap = o.capacity > 4096 ? o.capacity : 4096;
        while (cap < need)
            cap *= 2;
        uint8_t *d = static_cast<uint8_t *>(realloc(o.data, cap));
        // On failure realloc leaves the old block allocated and o still owns it, so ips_apply can
        // free it.
        if (!d) return false;
        o.data = d;
        o.capacity = cap;
    }
    if (need > o.length) {
        memset(o.data + o.length, 0, need - o.length);
        o.length = size_t(need);
    }
    return true;
}

uint32_t load_le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// BPS variable-length number from p[*pos] up to end; false when it runs
// past end or would overflow 64 bits.
bool bps_number(const uint8_t *p, size_t end, size_t *pos, uint64_t *value) {
    // Seven bits per byte, lowest first, with the top bit marking the last byte. Adding mult after
    // each continued byte makes longer forms start where shorter ones end: FF is 127, the bytes 00
    // 80 give 128, and 7F 80 give 127 + 128 = 255.
    uint64_t v = 0, mult = 1;
    for (;;) {
        if (*pos >= end) return false;
        uint8_t b = p[(*pos)++];
        uint64_t part = uint64_t(b & 0x7F);
        if (part && mult > UINT64_MAX / part) return false;
        if (v > UINT64_MAX - part * mult) return false;
        v += part * mult;
        if (b & 0x80) break;
        if (mult > (UINT64_MAX >> 7)) return false;
        mult <<= 7;
        if (v > UINT64_MAX - mult) return false;
        v += mult;
    }
    *value = v;
    return true;
}

} // namespace

int ips_detect_format(const uint8_t *patch, size_t n) {
    if (!patch || n <= 3) return PATCH_FORMAT_UNKNOWN;
    if (n > 4 && begins(patch, n, "PATCH")) return PATCH_FORMAT_IPS;
    if (n > 4 && begins(patch, n, "IPS32")) return PATCH_FORMAT_IPS32;
    if (begins(patch, n, "BPS1")) return PATCH_FORMAT_BPS;
    return PATCH_FORMAT_UNKNOWN;
}

bool ips_apply(const uint8_t *src, size_t src_len, const uint8_t *patch, size_t n, uint8_t **out,
               size_t *out_len) {
    if (!out || !out_len) return false;
    if (!src && src_len) return false;
    int format = ips_detect_format(patch, n);
    if (format != PATCH_FORMAT_IPS && format != PATCH_FORMAT_IPS32) return false;
    // Offsets and the end marker share one width: three bytes for IPS, four for IPS32.
    const size_t w = format == PATCH_FORMAT_IPS ? 3 : 4;
    const char *marker = format == PATCH_FORMAT_IPS ? "EOF" : "EEOF";
    if (n < w + 5) return false;
    if (src_len > kPatchOutputMax) return false;

    Output o;
    o.capacity = src_len ? src_len : 4096;
    o.data = static_cast<uint8_t *>(malloc(o.capacity));
    if (!o.data) return false;
    if (src_len) memcpy(o.data, src, src_len);
    o.length = src_len;

    size_t pos = 5;
    bool ok = true;
    for (;;) {
        // Fewer than w bytes left ends the patch as a success, even without a marker. pos moves
        // only past bytes already checked, so n - pos cannot wrap.
        if (n - pos < w) break;
        if (memcmp(patch + pos, marker, w) == 0) break;
        if (n - pos < w + 2) {
            ok = false;
            break;
        }
        uint64_t offset = 0;
        for (size_t i = 0; i < w; ++i)
            offset = offset << 8 | patch[pos + i];
        pos += w;
        size_t size = size_t(patch[pos]) << 8 | patch[pos + 1];
        pos += 2;
        size_t run = 0;
        uint8_t fill = 0;
        // A size of zero announces a run: two bytes of count and one fill byte. The record 00 01
        // 00, 00 00, 00 10, FF writes sixteen bytes of 0xFF from offset 256.
        if (size) {
            if (n - pos < size) {
                ok = false;
                break;
            }
        } else {
            if (n - pos < 3) {
                ok = false;
                break;
            }
            run = size_t(patch[pos]) << 8 | patch[pos + 1];
            fill = patch[pos + 2];
            pos += 3;
        }
        // Offsets are at most 32 bits and sizes 16: the end cannot wrap.
        uint64_t end = offset + (size ? size : run);
        if (!output_extend(o, end)) {
            ok = false;
            break;
        }
        // o.data is read only after the extension, since realloc may have moved the buffer.
        if (size) {
            memcpy(o.data + offset, patch + pos, size);
            pos += size;
        } else if (run) {
            memset(o.data + offset, fill, run);
        }
    }
    if (!ok) {
        free(o.data);
        return false;
    }
    *out = o.data;
    *out_len = o.length;
    return true;
}

bool bps_apply(const uint8_t *src, size_t src_len, const uint8_t *patch, size_t n, uint8_t **out,
               size_t *out_len) {
    if (!out || !out_len) return false;
    if (!src && src_len) return false;
    // Nineteen bytes is the least a patch can have: 4 of magic, three one-byte numbers and 12 of
    // checksums.
    if (!patch || n <= 18 || !begins(patch, n, "BPS1")) return false;
    const size_t footer = n - 12;
    const uint32_t src_crc = load_le32(patch + footer);
    const uint32_t dst_crc = load_le32(patch + footer + 4);
    const uint32_t patch_crc = load_le32(patch + footer + 8);
    if (kilnkit_crc32_compute(patch, n - 4) != patch_crc) return false;
    if (kilnkit_crc32_compute(src, src_len) != src_crc) return false;

    size_t pos = 4;
    uint64_t src_size, dst_size, meta_size;
    if (!bps_number(patch, footer, &pos, &src_size)) return false;
    if (!bps_number(patch, footer, &pos, &dst_size)) return false;
    if (!bps_number(patch, footer, &pos, &meta_size)) return false;
    if (src_size != src_len) return false;
    if (meta_size > footer - pos) return false;
    pos += size_t(meta_size);
    if (dst_size > kPatchOutputMax) return false;

    // malloc(0) may return null, which would look like a failure, so an empty target still gets
    // one byte.
    uint8_t *dst = static_cast<uint8_t *>(malloc(dst_size ? size_t(dst_size) : 1));
    if (!dst) return false;
    uint64_t at = 0;
    int64_t src_rel = 0, dst_rel = 0;
    bool ok = true;
    while (ok && at < dst_size) {
        uint64_t cmd;
        if (!bps_number(patch, footer, &pos, &cmd)) {
            ok = false;
            break;
        }
        // The low two bits select the action and the rest is the length less one: 13 means action
        // 1, length 4.
        const unsigned action = unsigned(cmd & 3);
        const uint64_t length = (cmd >> 2) + 1;
        if (length > dst_size - at) {
            ok = false;
            break;
        }
        switch (action) {
        case 0: // source read: the source's bytes at the output position
            // at is compared first because src_len - at would wrap once the output is longer than
            // the source.
            if (at > src_len || length > src_len - at)
                ok = false;
            else
                memcpy(dst + at, src + at, size_t(length));
            break;
        case 1: // target read: bytes from the patch
            if (length > footer - pos)
                ok = false;
            else {
                memcpy(dst + at, patch + pos, size_t(length));
                pos += size_t(length);
            }
            break;
        default: { // 2 source copy, 3 target copy
            uint64_t d;
            if (!bps_number(patch, footer, &pos, &d)) {
                ok = false;
                break;
            }
            // Each copy action keeps its own read position, which carries over to its next
            // command. The low bit of d is the sign: 6 moves the position forward 3, 7 moves it
            // back 3.
            int64_t &rel = action == 2 ? src_rel : dst_rel;
            uint64_t delta = d >> 1;
            if (delta > uint64_t(INT64_MAX)) {
                ok = false;
                break;
            }
            if (d & 1) {
                if (__builtin_sub_overflow(rel, int64_t(delta), &rel)) ok = false;
            } else {
                if (__builtin_add_overflow(rel, int64_t(delta), &rel)) ok = false;
            }
            // Byte by byte: a target copy may read what it has just written.
            for (uint64_t i = 0; ok && i < length; ++i) {
                // For a target copy the limit grows with each byte written. With at = 2, rel = 1
                // and length 4, the byte at 1 is repeated into 2 to 5.
                uint64_t limit = action == 2 ? src_len : at + i;
                if (rel < 0 || uint64_t(rel) >= limit) {
                    ok = false;
                    break;
                }
                dst[at + i] = action == 2 ? src[rel] : dst[rel];
                ++rel;
            }
            break;
        }
        }
        if (ok) at += length;
    }
    // Leftover command bytes are refused even when the target is complete.
    if (ok && (pos != footer || kilnkit_crc32_compute(dst, size_t(dst_size)) != dst_crc))
        ok = false;
    if (!ok) {
        free(dst);
        return false;
    }
    *out = dst;
    *out_len = size_t(dst_size);
    return true;
}

bool rom_patch_apply(const uint8_t *src, size_t src_len, const uint8_t *patch, size_t n,
                     uint8_t **out, size_t *out_len) {
    if (ips_detect_format(patch, n) == PATCH_FORMAT_BPS)
        return bps_apply(src, src_len, patch, n, out, out_len);
    return ips_apply(src, src_len, patch, n, out, out_len);
}
