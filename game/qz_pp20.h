// PowerPacker "PP20" data files: some of the game's sound files are stored
// packed, and are unpacked in place after an install and at every start.
#pragma once

#include <cstddef>
#include <cstdint>

// Unpacks one PP20 block: a new block (malloc'd; the caller frees it) with
// the unpacked bytes and its length in *lunghezza_uscita, or null when the
// data are too short, lack the magic, announce length 0 or are damaged.
uint8_t *decomprimi(const uint8_t *dati, size_t lunghezza, size_t *lunghezza_uscita);

// Unpacks one file in place when it begins with "PP20". Returns 1 when it
// was unpacked and rewritten, else 0; reports on the error stream.
int qz_pp20_file(const char *percorso);

// qz_pp20_file over every entry of the folder whose name does not begin
// with "." (no recursion); entries that are not files are left alone.
void qz_pp20_cartella(const char *cartella);
