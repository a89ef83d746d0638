#include "runtime/amiga_cartella.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

// Uses only readlink and a static buffer, so the emergency save may call
// it first from a damaged process.
const char *amiga_cartella_eseguibile() {
    static char cartella[PATH_MAX + 1];
    static bool pronta = false;
    if (!pronta) {
        pronta = true;
        // /proc/self/exe names the real file, symlinks resolved. A full
        // buffer may hold a cut path: then the folder is unknown.
        ssize_t n = readlink("/proc/self/exe", cartella, PATH_MAX);
        if (n <= 0 || n >= PATH_MAX) {
            cartella[0] = '\0';
        } else {
            cartella[n] = '\0';
            char *barra = strrchr(cartella, '/');
            if (barra) barra[1] = '\0';
            else cartella[0] = '\0';
        }
    }
    return cartella;
}

char *amiga_percorso_accanto(char *buf, unsigned long size, const char *nome) {
    if (size == 0) return buf;
    snprintf(buf, size, "%s%s", amiga_cartella_eseguibile(), nome);
    return buf;
}
