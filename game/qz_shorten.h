// The Shorten decoder the installer runs over the sound members of the
// game's archive ("ajkg" streams, format versions 0 to 3). The decoded
// bytes are the audio file exactly as it was before compression: its own
// header travels in the stream as verbatim bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Largest output we accept. The game's sounds are a few megabytes; a
// hostile stream of ZERO blocks could otherwise ask for gigabytes.
constexpr size_t SHORTEN_MASSIMO = size_t(256) << 20;

// 1 when the data are at least 5 bytes long and begin with "ajkg".
int shorten_e(const uint8_t *dati, size_t lunghezza);

// Decodes a whole stream. On success returns 1 and stores a new block
// (malloc'd, at least 1 byte; the caller frees it) and its length; on any
// fault returns 0 with nothing allocated and *uscita null.
int shorten_decomprimi(const uint8_t *dati, size_t lunghezza, uint8_t **uscita, size_t *lunghezza_uscita);

// The same with a smaller output limit (at most SHORTEN_MASSIMO): used by
// the fuzz target and the tests, so that they need not fill 256 MB.
int shorten_decomprimi_entro(const uint8_t *dati, size_t lunghezza, uint8_t **uscita,
                             size_t *lunghezza_uscita, size_t massimo);
