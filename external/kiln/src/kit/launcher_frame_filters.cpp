// The frame blend and the flash guard: one pass over the frame per call,
// integer arithmetic only, memory taken only when the frame grows.
#include "recomp_frame_filters.h"

#include <cstdlib>
#include <cstring>

namespace {

// stride counts bytes, not pixels, so the step is taken on a byte pointer; rows may carry padding.
const uint32_t *row_of(const uint32_t *pixels, size_t stride, int y) {
    return reinterpret_cast<const uint32_t *>(reinterpret_cast<const unsigned char *>(pixels) +
                                              static_cast<size_t>(y) * stride);
}

uint32_t *row_of(uint32_t *pixels, size_t stride, int y) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<unsigned char *>(pixels) +
                                        static_cast<size_t>(y) * stride);
}

bool frame_ok(const uint32_t *pixels, int width, int height, size_t stride) {
    return pixels && width >= 1 && height >= 1 && stride >= static_cast<size_t>(width) * 4;
}

// Makes the previous-frame buffer fit width x height. A change of size
// forgets the stored frame (the caller clears what else depends on it).
// False when the buffer could not grow; the old one is kept.
bool ensure_prev(uint32_t *&buffer, size_t &capacity, int &stored_w, int &stored_h,
                 int &has_previous, int width, int height, bool *size_changed) {
    *size_changed = false;
    if (buffer && stored_w == width && stored_h == height) return true;
    const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height);
    // capacity counts pixels and is only ever raised here, so a smaller frame reuses the buffer.
    // Old pixels need no copying, because has_previous drops to 0.
    if (capacity < need) {
        auto *grown = static_cast<uint32_t *>(std::malloc(need * sizeof(uint32_t)));
        if (!grown) return false;
        std::free(buffer);
        buffer = grown;
        capacity = need;
    }
    stored_w = width;
    stored_h = height;
    has_previous = 0;
    *size_changed = true;
    return true;
}

// Averages the frame in place with the stored one and returns 1 when it did. A normal call then
// stores the unblended input for the next call; a holding call leaves the stored frame as it is.
// The first frame after creation, a reset or a change of size is only stored, or left alone when
// holding.
int blend_frame(RecompFrameBlend *blend, uint32_t *pixels, int width, int height, size_t stride,
                bool holding) {
    if (!blend || !frame_ok(pixels, width, height, stride)) return 0;
    bool changed = false;
    if (!ensure_prev(blend->previous, blend->capacity, blend->width, blend->height,
                     blend->has_previous, width, height, &changed))
        return 0;
    if (holding && !blend->has_previous) return 0;
    const bool blended = blend->has_previous != 0;
    for (int y = 0; y < height; ++y) {
        uint32_t *row = row_of(pixels, stride, y);
        uint32_t *stored = blend->previous + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x], q = stored[x];
            // Averages the channels without unpacking them: shared bits plus half of the differing
            // ones. The mask drops the bit that the shift moves in from the neighbouring channel.
            // For 5 and 8 this gives 0 + (13 >> 1) = 6.
            if (blended) row[x] = (p & q) + (((p ^ q) >> 1) & 0x7F7F7F7Fu);
            if (!holding) stored[x] = p;
        }
    }
    if (!holding) blend->has_previous = 1;
    return blended ? 1 : 0;
}

// Mean blue, green and red over every 2nd row and every 4th pixel.
void frame_mean(const uint32_t *pixels, int width, int height, size_t stride, int mean[3]) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t samples = 0;
    for (int y = 0; y < height; y += 2) {
        const uint32_t *row = row_of(pixels, stride, y);
        for (int x = 0; x < width; x += 4) {
            const uint32_t p = row[x];
            sum[0] += p & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += (p >> 16) & 0xFF;
            ++samples;
        }
    }
    if (samples == 0) samples = 1;
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<int>(sum[c] / samples);
}

// The largest channel difference, and the sign of the summed differences.
int mean_step(const int a[3], const int b[3], int *direction) {
    // From 10, 10, 10 to 30, 5, 10 the step is 20 and the total +15, so the direction is 1.
    // Changes that cancel out give direction 0 with a step above 0.
    int step = 0, total = 0;
    for (int c = 0; c < 3; ++c) {
        const int d = b[c] - a[c];
        total += d;
        const int magnitude = d < 0 ? -d : d;
        if (magnitude > step) step = magnitude;
    }
    *direction = total > 0 ? 1 : total < 0 ? -1 : 0;
    return step;
}

void copy_into_previous(RecompFlashGuard *guard, const uint32_t *pixels, int width, int height,
                        size_t stride) {
    for (int y = 0; y < height; ++y)
        std::memcpy(guard->previous + static_cast<size_t>(y) * width, row_of(pixels, stride, y),
                    static_cast<size_t>(width) * sizeof(uint32_t));
}

// prev + ((in - prev) * k >> 8) per channel, flooring.
uint32_t ease_channel(uint32_t in, uint32_t prev, int k, int shift) {
    const int i = static_cast<int>((in >> shift) & 0xFF);
    const int p = static_cast<int>((prev >> shift) & 0xFF);
    // With k = 128, going from 100 towards 200 gives 150, and from 100 towards 99 gives 99, as
    // -128 / 256 floors to -1. For k from 1 to 255 the result stays between p and i, so it fits
    // the channel.
    const int d = (i - p) * k;
    // Arithmetic shift written out, so negative differences floor on
    // every compiler.
    const int eased = p + (d >= 0 ? d >> 8 : -((-d + 255) >> 8));
    return static_cast<uint32_t>(eased & 0xFF) << shift;
}

} // namespace

extern "C" {

RecompFrameBlend *recomp_frame_blend_create(void) {
    return static_cast<RecompFrameBlend *>(std::calloc(1, sizeof(RecompFrameBlend)));
}

void recomp_frame_blend_destroy(RecompFrameBlend *blend) {
    if (!blend) return;
    std::free(blend->previous);
    std::free(blend);
}

void recomp_frame_blend_reset(RecompFrameBlend *blend) {
    if (blend) blend->has_previous = 0;
}

int recomp_frame_blend_apply(RecompFrameBlend *blend, uint32_t *pixels, int width, int height,
                             size_t stride) {
    return blend_frame(blend, pixels, width, height, stride, false);
}

int recomp_frame_blend_apply_holding(RecompFrameBlend *blend, uint32_t *pixels, int width,
                                     int height, size_t stride) {
    return blend_frame(blend, pixels, width, height, stride, true);
}

RecompFlashGuard *recomp_flash_guard_create(void) {
    auto *guard = static_cast<RecompFlashGuard *>(std::calloc(1, sizeof(RecompFlashGuard)));
    if (guard) guard->limit = 12;
    return guard;
}

void recomp_flash_guard_destroy(RecompFlashGuard *guard) {
    if (!guard) return;
    std::free(guard->previous);
    std::free(guard);
}

void recomp_flash_guard_set_limit(RecompFlashGuard *guard, int limit) {
    if (!guard) return;
    // Zero switches recomp_flash_guard_apply off; 255 is the largest mean difference possible.
    guard->limit = limit < 0 ? 0 : limit > 255 ? 255 : limit;
}

int recomp_flash_guard_get_limit(const RecompFlashGuard *guard) {
    return guard ? guard->limit : 0;
}

// Forgets the picture history but keeps the limit, the buffer and the counters reported by the
// stats.
void recomp_flash_guard_reset(RecompFlashGuard *guard) {
    if (!guard) return;
    guard->has_previous = 0;
    guard->consecutive = 0;
    guard->last_direction = 0;
    guard->hold = 0;
}

// Works in two stages. The means of successive inputs reveal flashes, large steps that reverse
// direction, and set hold. Then the new input is compared with the last output, and a frame that
// would jump too far is eased from the previous output. Returns 1 only for an eased frame.
int recomp_flash_guard_apply(RecompFlashGuard *guard, uint32_t *pixels, int width, int height,
                             size_t stride) {
    if (!guard || !frame_ok(pixels, width, height, stride) || guard->limit == 0) return 0;
    bool resized = false;
    if (!ensure_prev(guard->previous, guard->capacity, guard->width, guard->height,
                     guard->has_previous, width, height, &resized))
        return 0;
    if (resized) {
        guard->consecutive = 0;
        guard->last_direction = 0;
        guard->hold = 0;
    }
    ++guard->frames_seen;
    int m[3];
    frame_mean(pixels, width, height, stride, m);
    if (guard->has_previous) {
        int d = 0;
        const int s = mean_step(guard->input_mean, m, &d);
        if (s > guard->largest_step) guard->largest_step = s;
        if (s >= guard->limit && d != 0) {
            // With limit 12, means going 20, 60, 20 step up by 40 and then down by 40, and the
            // reversal is a flash. Smaller steps leave last_direction alone, so a reversal is
            // judged against the last large step.
            if (guard->last_direction != 0 && guard->last_direction != d) {
                // Reversals during a running hold renew it without counting again, so a steady
                // flicker is one flash.
                if (guard->hold == 0) ++guard->flashes;
                guard->hold = 45;
            }
            guard->last_direction = d;
        }
    }
    // The count drops in the same call that sets it, so 45 covers this frame and the next 43
    // unless renewed.
    if (guard->hold > 0) --guard->hold;
    std::memcpy(guard->input_mean, m, sizeof m);

    if (!guard->has_previous) {
        copy_into_previous(guard, pixels, width, height, stride);
        std::memcpy(guard->output_mean, m, sizeof m);
        guard->has_previous = 1;
        guard->consecutive = 0;
        return 0;
    }
    int d = 0;
    const int o = mean_step(guard->output_mean, m, &d);
    // Outside a hold at most two frames in a row are eased and the third passes whole, so a
    // lasting scene change settles quickly. During a hold the easing goes on as long as the step
    // exceeds the limit.
    if (o > guard->limit && (guard->consecutive <= 1 || guard->hold > 0)) {
        // k is the share of the way in 256ths: limit 12 and step 48 give 64, a quarter, which
        // moves the mean by about 12.
        int k = guard->limit * 256 / o;
        k = k < 1 ? 1 : k > 255 ? 255 : k;
        for (int y = 0; y < height; ++y) {
            uint32_t *row = row_of(pixels, stride, y);
            uint32_t *prev = guard->previous + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                const uint32_t in = row[x], p = prev[x];
                const uint32_t out = (in & 0xFF000000u) | ease_channel(in, p, k, 0) |
                                     ease_channel(in, p, k, 8) | ease_channel(in, p, k, 16);
                row[x] = out;
                // The eased pixel is stored, not the input, so the next frame is eased from what
                // this call put out.
                prev[x] = out;
            }
        }
        // Measured again from the eased pixels, because flooring can shift them from the computed
        // share.
        frame_mean(pixels, width, height, stride, guard->output_mean);
        ++guard->consecutive;
        ++guard->frames_limited;
        return 1;
    }
    guard->consecutive = 0;
    copy_into_previous(guard, pixels, width, height, stride);
    std::memcpy(guard->output_mean, m, sizeof m);
    return 0;
}

void recomp_flash_guard_get_stats(const RecompFlashGuard *guard, RecompFlashGuardStats *stats) {
    if (!stats) return;
    // Cleared before the guard is tested, so a null guard yields zeros.
    std::memset(stats, 0, sizeof *stats);
    if (!guard) return;
    stats->frames_seen = guard->frames_seen;
    stats->frames_limited = guard->frames_limited;
    stats->flashes = guard->flashes;
    stats->largest_step = guard->largest_step;
    stats->hold_active = guard->hold > 0;
}

} // extern "C"
