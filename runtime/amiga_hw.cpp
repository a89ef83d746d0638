#include "runtime/amiga_hw.h"

// TODO(hardware model): the custom chips at $DFF000 and the CIAs are not
// modelled yet. Until they are, every address here answers as an unmapped
// one does: $FF per byte, writes dropped; no register is read, so VHPOSR's
// count stays 0, and a frame's end has no chip state to move on.

uint64_t g_amiga_letture_vhpos = 0;

uint8_t amiga_hw_read8(uint32_t) {
    return 0xFF;
}

uint16_t amiga_hw_read16(uint32_t) {
    return 0xFFFF;
}

void amiga_hw_write8(uint32_t, uint8_t) {}

void amiga_hw_write16(uint32_t, uint16_t) {}

void amiga_hw_init() {}

void amiga_hw_fine_quadro() {}

void amiga_hw_audio_adesso() {}
