// The game's start-up: the image of the game and its disk libraries at
// fixed guest addresses, and the loader that lays each hunk file out.
#pragma once

#include <cstddef>
#include <cstdint>

// Lays out and loads one AmigaOS hunk executable into `memoria` (guest
// memory indexed by guest address; at least `limite` bytes long).
// Non-chip hunks are packed upward from `base`; when `base_chip` is nonzero
// the hunks whose size longword asks for chip memory (flag bits 01, or 11
// with MEMF_CHIP in the attribute longword after it) are packed upward from
// there instead. An overlay table after the root hunks ends the file. Each hunk is a segment: length longword (size + 8), link
// longword ((start of the next segment) / 4, 0 in the last), then the
// hunk's bytes, at 8-byte-aligned addresses.
// Returns the address just past the last non-chip segment and stores the
// data address of hunk 0 in *primo; returns 0 on any fault, with nothing
// written at or above `limite`. The bytes of a BSS hunk and the tail of a
// short CODE/DATA hunk are not touched: the caller hands over zeroed memory.
uint32_t carica(const uint8_t *file, size_t dimensione, uint8_t *memoria, uint32_t limite,
                uint32_t base, uint32_t base_chip, uint32_t *primo);

// The game's start hook: builds the guest and runs the game's entry.
int qz_avvia();
// The game's options (the installer's among them); nonzero when the
// following argument was consumed.
int qz_argomento(const char *opzione, const char *seguente);
