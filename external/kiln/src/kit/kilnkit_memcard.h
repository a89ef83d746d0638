// The blank PlayStation memory-card image: 131,072 bytes, 1,024 frames of
// 128 bytes; the first 64 frames form the header block, the other 15
// blocks of 8 KiB hold saves.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kMemcardSize = 131072;
constexpr size_t kMemcardFrameSize = 128;
static_assert(kMemcardSize == 1024 * kMemcardFrameSize);

// Fills a kMemcardSize-byte buffer with a blank card.
void kilnkit_memcard_format(uint8_t *card);
// Writes a blank card to path: 0 on success, -1 for a null or empty path,
// a failed allocation, or any open, write, flush or close failure (a partly
// written file is left in place).
int kilnkit_memcard_format_file(const char *path);
// The exclusive-or of the frame's first 127 bytes, stored in its last.
uint8_t kilnkit_memcard_frame_checksum(const uint8_t *frame);
