#include "kilnkit_memcard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

namespace {

void seal_frame(uint8_t *frame) {
    frame[127] = kilnkit_memcard_frame_checksum(frame);
}

} // namespace

uint8_t kilnkit_memcard_frame_checksum(const uint8_t *frame) {
    uint8_t x = 0;
    for (size_t i = 0; i < 127; ++i)
        x ^= frame[i];
    return x;
}

void kilnkit_memcard_format(uint8_t *card) {
    memset(card, 0xFF, kMemcardSize);
    // Frames 0..62 start from zero; frame 63 and the save blocks keep 0xFF
    // until frame 63 is copied from frame 0.
    memset(card, 0, 63 * kMemcardFrameSize);
    card[0] = 'M';
    card[1] = 'C';
    seal_frame(card);
    for (int f = 1; f <= 15; ++f) { // directory: every block free
        uint8_t *p = card + f * kMemcardFrameSize;
        p[0] = 0xA0;
        p[8] = 0xFF;
        p[9] = 0xFF;
        seal_frame(p);
    }
    for (int f = 16; f <= 35; ++f) { // broken-frame list: no entries
        uint8_t *p = card + f * kMemcardFrameSize;
        memset(p, 0xFF, 4);
        p[8] = 0xFF;
        p[9] = 0xFF;
        seal_frame(p);
    }
    memcpy(card + 63 * kMemcardFrameSize, card, kMemcardFrameSize);
}

int kilnkit_memcard_format_file(const char *path) {
    if (!path || !path[0]) return -1;
    uint8_t *card = static_cast<uint8_t *>(malloc(kMemcardSize));
    if (!card) return -1;
    kilnkit_memcard_format(card);
    int result = -1;
    if (FILE *f = lp_fopen(path, "wb")) {
        bool written = fwrite(card, 1, kMemcardSize, f) == kMemcardSize;
        bool flushed = fflush(f) == 0;
        bool closed = fclose(f) == 0;
        if (written && flushed && closed) result = 0;
    }
    free(card);
    return result;
}
