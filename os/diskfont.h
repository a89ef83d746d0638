// diskfont.library (bitmap fonts from FONTS: into graphics' font list) and
// translator.library (Translate only).
#pragma once

#include <cstdint>

// DiskFontHeader, after the 4 bytes of code that open a font file's first
// hunk.
namespace diskfontheader {
constexpr uint32_t dfh_DF = 0;        // Node
constexpr uint32_t dfh_FileID = 14;   // u16
constexpr uint32_t dfh_Revision = 16; // u16
constexpr uint32_t dfh_Segment = 18;  // u32 BPTR
constexpr uint32_t dfh_Name = 22;     // 32 bytes
constexpr uint32_t dfh_TF = 54;       // TextFont
constexpr uint32_t DIM_NOME = 32;
static_assert(dfh_Name + DIM_NOME == dfh_TF);
constexpr uint16_t DFH_ID = 0x0F80;
// Where the header begins in the first hunk.
constexpr uint32_t INIZIO = 4;
} // namespace diskfontheader

// Registers diskfont.library and translator.library (called by the start
// hook).
void os_diskfont_init();
// OpenDiskFont on host arguments: the TextFont, or 0.
uint32_t os_diskfont_apri(const char *nome, uint32_t altezza);
