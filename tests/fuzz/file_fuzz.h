// For fuzz targets whose parser reads a file: the input goes into a file of
// a private temporary folder, which is also the current folder, so that
// whatever the parser writes beside it stays there.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

inline char g_cartella[64];

inline int togli_uno(const char *percorso, const struct stat *, int, struct FTW *) {
    remove(percorso);
    return 0;
}

// The private folder goes with the process (libFuzzer ends with exit()).
inline void togli_cartella() {
    if (g_cartella[0]) nftw(g_cartella, togli_uno, 16, FTW_DEPTH | FTW_PHYS);
}

// Writes the input to name (relative to the private folder, made and
// entered on the first call); false when that failed.
inline bool metti_file(const char *name, const uint8_t *data, size_t size) {
    static bool pronto = false;
    if (!pronto) {
        // In memory where the machine offers it: every input is written,
        // and often saved and renamed, so the disk would set the pace.
        static char in_memoria[] = "/dev/shm/fuzz_ini_XXXXXX";
        static char su_disco[] = "/tmp/fuzz_ini_XXXXXX";
        const char *cartella = mkdtemp(in_memoria);
        if (!cartella) cartella = mkdtemp(su_disco);
        if (!cartella || chdir(cartella) != 0) abort();
        snprintf(g_cartella, sizeof g_cartella, "%s", cartella);
        atexit(togli_cartella);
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
