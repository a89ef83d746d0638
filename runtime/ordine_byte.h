// Little-endian stores into host buffers, for the file formats the host
// side writes (BMP pictures, WAV dumps). Guest memory is big-endian and
// goes through the m68k_ accessors instead.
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
