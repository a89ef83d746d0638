// Shader texts embedded at build time by tools/make_glsl.cmake.
#pragma once

#include <cstring>

struct TestoGlsl {
    const char *nome;  // the file's path under its shader folder
    const char *testo; // its whole text
};

// The text of the named file in a table, or null.
inline const char *testo_glsl(const TestoGlsl *tabella, int n, const char *nome) {
    for (int i = 0; i < n; i++)
        if (strcmp(tabella[i].nome, nome) == 0) return tabella[i].testo;
    return nullptr;
}
