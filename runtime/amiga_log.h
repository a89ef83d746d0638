// One-line diagnostics on the standard error stream.
#pragma once

// Writes "<tag> <text>" (or just the text when the tag is null) to the
// standard error stream. The format is checked by the compiler.
void amiga_diag(const char *etichetta, const char *formato, ...)
    __attribute__((format(printf, 2, 3)));
