// Strings between the tests and guest memory.
#pragma once

#include <cstdint>
#include <string>

#include "os/exec.h"
#include "runtime/amiga_memoria.h"

namespace stringhe_ospite {

// Writes a host string into guest memory with its NUL.
inline void scrivi_stringa(uint32_t a, const std::string &s) {
    for (size_t i = 0; i <= s.size(); i++)
        m68k_write8(a + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
}

// Reads a guest string (at most 511 characters).
inline std::string leggi_stringa(uint32_t a) {
    char buffer[512];
    return os_leggi_stringa(a, buffer, sizeof buffer);
}

} // namespace stringhe_ospite
