// The register-level model of the custom chips and the CIAs: the addresses
// below $1000000 that are not RAM.
#pragma once

#include <cstdint>

uint8_t amiga_hw_read8(uint32_t indirizzo);
uint16_t amiga_hw_read16(uint32_t indirizzo);
void amiga_hw_write8(uint32_t indirizzo, uint8_t valore);
void amiga_hw_write16(uint32_t indirizzo, uint16_t valore);
