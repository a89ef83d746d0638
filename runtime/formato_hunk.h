// The AmigaOS hunk executable format: block types, the flag bits of a
// hunk's size longword, and the one reader of a file's header and blocks
// that dos's LoadSeg and the game's image loader both lay their hunks out
// with. The ELF-to-hunk tool uses the constants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lettore.h"

// Block types, read with the two memory-flag bits cleared.
constexpr uint32_t HUNK_NAME = 0x3E8;
constexpr uint32_t HUNK_CODE = 0x3E9;
constexpr uint32_t HUNK_DATA = 0x3EA;
constexpr uint32_t HUNK_BSS = 0x3EB;
constexpr uint32_t HUNK_RELOC32 = 0x3EC;
constexpr uint32_t HUNK_EXT = 0x3EF;
constexpr uint32_t HUNK_SYMBOL = 0x3F0;
constexpr uint32_t HUNK_DEBUG = 0x3F1;
constexpr uint32_t HUNK_END = 0x3F2;
constexpr uint32_t HUNK_HEADER = 0x3F3;
constexpr uint32_t HUNK_OVERLAY = 0x3F5;
constexpr uint32_t HUNK_BREAK = 0x3F6;
// Officially HUNK_DREL32, but AmigaOS's own loader reads it as the short
// relocation form, and linkers emit it as such.
constexpr uint32_t HUNK_RELOC32SHORT_VECCHIO = 0x3F7;
constexpr uint32_t HUNK_RELOC32SHORT = 0x3FC;

// Clears the memory-flag bits of a block type.
constexpr uint32_t MASCHERA_TIPO = 0x3FFFFFFF;
// Top two bits of a size longword: 01 asks for chip memory, 11 says that an
// attribute longword with the memory flags follows.
constexpr uint32_t HUNKF_CHIP = 0x40000000;
constexpr uint32_t MASCHERA_FLAG_HUNK = 0xC0000000;
// The chip bit of that attribute longword (exec's MEMF_CHIP).
constexpr uint32_t ATTRIBUTO_CHIP = 0x2;
// The most hunks a file may declare.
constexpr uint32_t MAX_HUNK = 64;

// What the header declares.
struct IntestazioneHunk {
    uint32_t n;              // hunk count, 1 to MAX_HUNK
    uint32_t byte[MAX_HUNK]; // contents size of each hunk in bytes
    bool chip[MAX_HUNK];     // the hunk asks for chip memory
};

// Reads the header from the reader's start: HUNK_HEADER, the resident
// library names up to their 0, the table size, the first and last hunk and
// one size longword per hunk (with its attribute longword when both flag
// bits are set). False when the file is not a hunk executable.
bool hunk_intestazione(Lettore *l, IntestazioneHunk *t);

// What a loader does with the blocks; the reader has checked each one
// against the file and the header before calling. Either function may be
// null (nothing to do) or return false to stop the load.
struct DestinoHunk {
    void *contesto;
    // The n bytes of a CODE or DATA block for hunk `hunk` (n fits in it).
    bool (*copia)(void *contesto, uint32_t hunk, const uint8_t *byte, size_t n);
    // The long at `scarto` in hunk `hunk` (inside it) gets the contents
    // address of hunk `bersaglio` added.
    bool (*riloca)(void *contesto, uint32_t hunk, uint32_t scarto, uint32_t bersaglio);
    // A BSS block larger than its hunk is refused rather than ignored.
    bool bss_entro_hunk;
};

enum class FineHunk {
    finito,  // fewer than 4 bytes left: the caller judges what remains
    fermato, // an overlay or break block after the last hunk: success
    rotto,   // a malformed or unknown block, or a loader's refusal
};

// Reads the blocks after the header. HUNK_NAME, HUNK_SYMBOL and HUNK_DEBUG
// are stepped over wherever they stand; the three relocation forms go to
// `riloca`.
FineHunk hunk_blocchi(Lettore *l, const IntestazioneHunk &t, const DestinoHunk &d);

// True when the whole file reads as a hunk executable the way the game's
// image loader reads it: the header, every block, no bytes after the last.
bool hunk_valido(const uint8_t *dati, size_t lunghezza);
