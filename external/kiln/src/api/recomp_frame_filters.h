/* Two per-frame filters a host may run on each finished 32-bit game frame
 * before presenting it. Frames are width x height words 0xAARRGGBB (bytes
 * blue, green, red, alpha in memory), rows stride bytes apart; both filters
 * work in place and keep their own packed copy of the previous frame.
 *
 * The frame blend averages every frame with the one before, turning the
 * alternate-frame flicker of old games into steady half-transparent
 * images. The flash guard is a photosensitivity safeguard: when a frame's
 * mean colour jumps from what was last shown by more than its limit, the
 * frame is eased towards the previous output, and rapid bright-dark
 * alternations keep being eased for a while.
 *
 * A state object is used from one thread; the first frame after creation,
 * a reset or a change of size passes unchanged and is remembered.
 */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RecompFrameBlend {
    uint32_t *previous; /* width x height words, rows packed */
    size_t capacity;    /* pixels */
    int width, height;  /* of the stored frame */
    int has_previous;
} RecompFrameBlend;

typedef struct RecompFlashGuard {
    uint32_t *previous; /* the last output frame, rows packed */
    size_t capacity;
    int width, height;
    int has_previous;
    int limit;          /* 0..255; 0 switches the guard off */
    int output_mean[3]; /* blue, green, red of the last output frame */
    int input_mean[3];  /* blue, green, red of the last input frame */
    int consecutive;    /* frames limited in a row */
    int last_direction; /* -1, 0, +1 */
    int hold;           /* frames left of the flash hold */
    uint64_t frames_seen, frames_limited, flashes;
    int largest_step;
} RecompFlashGuard;

typedef struct RecompFlashGuardStats {
    uint64_t frames_seen;
    uint64_t frames_limited;
    uint64_t flashes;
    int largest_step;
    bool hold_active;
} RecompFlashGuardStats;

/* Null when out of memory. */
RecompFrameBlend *recomp_frame_blend_create(void);
void recomp_frame_blend_destroy(RecompFrameBlend *blend);
/* The next frame passes unchanged. */
void recomp_frame_blend_reset(RecompFrameBlend *blend);
/* Averages the frame with the previous one and remembers it unblended;
 * 1 when blended. */
int recomp_frame_blend_apply(RecompFrameBlend *blend, uint32_t *pixels, int width, int height,
                             size_t stride);
/* Averages the frame with the remembered one, which stays (for presenting
 * a frame again); 1 when blended. */
int recomp_frame_blend_apply_holding(RecompFrameBlend *blend, uint32_t *pixels, int width,
                                     int height, size_t stride);

/* Limit 12; null when out of memory. */
RecompFlashGuard *recomp_flash_guard_create(void);
void recomp_flash_guard_destroy(RecompFlashGuard *guard);
/* Clamped to 0..255. */
void recomp_flash_guard_set_limit(RecompFlashGuard *guard, int limit);
int recomp_flash_guard_get_limit(const RecompFlashGuard *guard);
/* Forgets the previous frame, the run of limited frames, the direction and
 * the hold; the counters and the limit stay. */
void recomp_flash_guard_reset(RecompFlashGuard *guard);
/* Limits the frame in place; 1 when it was changed. */
int recomp_flash_guard_apply(RecompFlashGuard *guard, uint32_t *pixels, int width, int height,
                             size_t stride);
/* Zeroes *stats, then fills it from the guard (when not null). */
void recomp_flash_guard_get_stats(const RecompFlashGuard *guard, RecompFlashGuardStats *stats);

#ifdef __cplusplus
}
#endif
