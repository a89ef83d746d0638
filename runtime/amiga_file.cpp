/*
 * Thin forwards to the C and POSIX file calls; errno is left as they set it.
 */
#include "runtime/amiga_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

FILE *lp_fopen(const char *percorso, const char *modo) {
    return fopen(percorso, modo);
}

int lp_remove(const char *percorso) {
    return remove(percorso);
}

int lp_rename(const char *vecchio, const char *nuovo) {
    return rename(vecchio, nuovo);
}

int lp_stat(const char *percorso, struct stat *stato) {
    return stat(percorso, stato);
}

DIR *lp_opendir(const char *percorso) {
    return opendir(percorso);
}

int lp_mkdir(const char *percorso) {
    // The umask takes bits away from this mode: 022 leaves 0755.
    return mkdir(percorso, 0777);
}
