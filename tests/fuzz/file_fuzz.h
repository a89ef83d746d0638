// For fuzz targets whose parser reads a file: the input goes into a file of
// a private temporary folder, which is also the current folder, so that
// whatever the parser writes beside it stays there.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// Writes the input to name (relative to the private folder, made and
// entered on the first call); false when that failed.
inline bool metti_file(const char *name, const uint8_t *data, size_t size) {
    static bool pronto = false;
    if (!pronto) {
        static char cartella[] = "/tmp/fuzz_ini_XXXXXX";
        if (!mkdtemp(cartella) || chdir(cartella) != 0) abort();
        mkdir("saves", 0755);
        mkdir("saves/netplay", 0755);
        pronto = true;
    }
    FILE *f = fopen(name, "wb");
    if (!f) return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// Stops the run when the n bytes of a text buffer hold no terminator.
inline void terminato(const char *text, size_t n) {
    if (!memchr(text, '\0', n)) abort();
}

} // namespace fuzz
