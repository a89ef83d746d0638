// Byte-order loads and stores in host buffers: little-endian for the file
// formats the host side writes (BMP pictures, WAV dumps), big-endian for
// hunk images in a host buffer. Guest memory goes through the m68k_
// accessors instead, and outside input through the bounded reader.
#pragma once

#include <cstdint>

inline void scrivi_le16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void scrivi_le32(uint8_t *p, uint32_t v) {
    scrivi_le16(p, v & 0xFFFF);
    scrivi_le16(p + 2, v >> 16);
}

inline uint32_t leggi_be32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void scrivi_be32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
