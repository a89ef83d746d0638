// The AmigaOS hunk executable format: block types and the flag bits of a
// hunk's size longword. Shared by dos's LoadSeg, the game's image loader
// and the ELF-to-hunk tool.
#pragma once

#include <cstdint>

// Block types, read with the two memory-flag bits cleared.
constexpr uint32_t HUNK_CODE = 0x3E9;
constexpr uint32_t HUNK_DATA = 0x3EA;
constexpr uint32_t HUNK_BSS = 0x3EB;
constexpr uint32_t HUNK_RELOC32 = 0x3EC;
constexpr uint32_t HUNK_SYMBOL = 0x3F0;
constexpr uint32_t HUNK_DEBUG = 0x3F1;
constexpr uint32_t HUNK_END = 0x3F2;
constexpr uint32_t HUNK_HEADER = 0x3F3;

// Clears the memory-flag bits of a block type.
constexpr uint32_t MASCHERA_TIPO = 0x3FFFFFFF;
// Top two bits of a size longword: 01 asks for chip memory.
constexpr uint32_t HUNKF_CHIP = 0x40000000;
constexpr uint32_t MASCHERA_FLAG_HUNK = 0xC0000000;
// The most hunks a file may declare.
constexpr uint32_t MAX_HUNK = 64;
