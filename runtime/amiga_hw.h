// The register-level model of the custom chips and the CIAs: the addresses
// below $1000000 that are not RAM, the frame's clock and its end.
#pragma once

#include <cstdint>

uint8_t amiga_hw_read8(uint32_t indirizzo);
uint16_t amiga_hw_read16(uint32_t indirizzo);
void amiga_hw_write8(uint32_t indirizzo, uint8_t valore);
void amiga_hw_write16(uint32_t indirizzo, uint16_t valore);

// Reads of VHPOSR since start (shown at the end of a headless run).
extern uint64_t g_amiga_letture_vhpos;

// Set-up, once at start: Paula and DMACON.
void amiga_hw_init();
// End of a frame: Paula mixed to the frame's end, keyboard byte,
// vertical-blank request.
void amiga_hw_fine_quadro();
// Mixes Paula up to the current guest time.
void amiga_hw_audio_adesso();
