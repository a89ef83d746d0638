// What the tests read of the exec stand-ins in dos_appoggio.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace appoggio {
// Missing-vector reports ("library name lvo"), once each.
extern std::vector<std::string> mancanti;
// Game-end reports.
extern std::vector<std::string> partite;
// Frees of blocks that were not live or had another size.
extern std::vector<std::string> errori_libera;
// Starts the allocator and the records over.
void azzera();
// Blocks allocated and not yet freed.
size_t vivi();
// The next n allocations succeed, the rest fail (0 fails the next one).
void limita_allocazioni(uint32_t n);
// At most n more bytes are handed out; a bigger request fails.
void limita_byte(uint32_t n);
// True when no write went past the end of any block allocated since the
// reset (freed ones included) into the guard bytes after it.
bool guardie_intatte();
} // namespace appoggio
