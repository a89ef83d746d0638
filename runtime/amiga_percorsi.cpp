/*
 * Judges a path by its text alone, refusing a leading slash, colons and ".." components.
 */
#include "runtime/amiga_percorsi.h"

#include <cstring>

bool percorso_resta_dentro_n(const char *percorso, size_t n) {
    if (!percorso || n == 0) return false;
    if (percorso[0] == '/' || percorso[0] == '\\') return false;
    size_t inizio = 0;
    for (size_t i = 0; i <= n; ++i) {
        // The separator supplied at i == n closes the last component, so "a/.." is refused too.
        char c = i < n ? percorso[i] : '/';
        if (c == '\0' || c == ':') return false;
        if (c != '/' && c != '\\') continue;
        if (i - inizio == 2 && percorso[inizio] == '.' && percorso[inizio + 1] == '.') return false;
        inizio = i + 1;
    }
    return true;
}

bool percorso_resta_dentro(const char *percorso) {
    // Null must stop here, before strlen reads it.
    return percorso && percorso_resta_dentro_n(percorso, strlen(percorso));
}
