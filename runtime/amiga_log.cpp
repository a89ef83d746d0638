/*
 * Prints an optional tag and a space, then the printf-style text, adding no newline itself.
 */
#include "runtime/amiga_log.h"

#include <cstdarg>
#include <cstdio>

void amiga_diag(const char *etichetta, const char *formato, ...) {
    if (etichetta) {
        fputs(etichetta, stderr);
        fputc(' ', stderr);
    }
    va_list ap;
    va_start(ap, formato);
    vfprintf(stderr, formato, ap);
    va_end(ap);
}
