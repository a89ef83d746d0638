// The fixture of the library tests: dos's (exec and dos over a temporary
// data folder) with the library brought up, vectors called through the
// bridge as guest code calls them, and guest data built from host values.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "os/librerie.h"
#include "tests/os/dos_prova.h"

class LibreriaProva : public DosProva {
  protected:
    uint32_t base = 0;
    // Calls the vector at base - lvo and gives D0.
    uint32_t vettore(int lvo) {
        os_chiama_68k(base - uint32_t(lvo));
        return g_cpu.D[0];
    }
    static uint32_t chiama_base(uint32_t b, int lvo) {
        os_chiama_68k(b - uint32_t(lvo));
        return g_cpu.D[0];
    }
    // A guest array of longwords.
    uint32_t lunghi(std::initializer_list<uint32_t> valori) {
        const uint32_t a = buffer(uint32_t(valori.size() * 4 + 4));
        uint32_t p = a;
        for (uint32_t v : valori) {
            m68k_write32(p, v);
            p += 4;
        }
        return a;
    }
    // Guest code from 16-bit words, at a fixed address or in a new block.
    static void codice(uint32_t dove, std::initializer_list<uint16_t> parole) {
        for (uint16_t w : parole) {
            m68k_write16(dove, w);
            dove += 2;
        }
    }
    static void scrivi(uint32_t a, const std::string &testo) {
        for (size_t i = 0; i <= testo.size(); i++)
            m68k_write8(a + uint32_t(i), i < testo.size() ? uint8_t(testo[i]) : 0);
    }
    // A host file of bytes under the temporary folder.
    void file_byte(const std::string &relativo, const std::vector<uint8_t> &byte) {
        file(relativo, std::string(byte.begin(), byte.end()));
    }
};

// Big-endian builders for generated files.
inline void metti32(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 3; i >= 0; i--)
        v.push_back(uint8_t(x >> (8 * i)));
}
inline void metti16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
inline void metti_id(std::vector<uint8_t> &v, const char *id) {
    for (int i = 0; i < 4; i++)
        v.push_back(uint8_t(id[i]));
}
