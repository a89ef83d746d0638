// Shared by the interpreter core's tests: guest memory, a run record, and
// guest code written as words or assembled by the cross assembler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

namespace prova_m68k {

// Where test code goes, a scratch data area, and the top of the stack.
constexpr uint32_t CODICE = 0x10000;
constexpr uint32_t DATI = 0x40000;
constexpr uint32_t PILA = 0x80000;

inline void scrivi_parole(uint32_t a, std::initializer_list<uint16_t> parole) {
    for (uint16_t p : parole) {
        m68k_write16(a, p);
        a += 2;
    }
}

inline void scrivi_byte(uint32_t a, const std::vector<uint8_t> &b) {
    for (size_t i = 0; i < b.size(); i++)
        m68k_write8(a + uint32_t(i), b[i]);
}

// Assembles 68020 source with m68k-linux-gnu-as and returns the raw bytes
// of its .text; fails the test when the tools do.
std::vector<uint8_t> assembla(const std::string &sorgente);

// Each case from a clean guest: the memory, allocated once for the suite,
// zeroed; no write watch; zeroed registers.
class OspitePulito : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        s_guardia = -1;
        g_cpu = {};
    }
};

class Core : public OspitePulito {
  protected:
    static void SetUpTestSuite() {
        OspitePulito::SetUpTestSuite();
        m68k_inizializza();
    }
    void SetUp() override {
        OspitePulito::SetUp();
        g_cpu.A[7] = PILA;
        corsa = M68kCorsa{};
    }

    // One instruction at `a`; returns the cycles it cost.
    int passo(uint32_t a = CODICE) {
        corsa.pc = a;
        return m68k_esegui(&corsa, 1);
    }
    int passo(std::initializer_list<uint16_t> parole) {
        scrivi_parole(CODICE, parole);
        return passo(CODICE);
    }

    // Runs assembled code placed at CODICE until the PC reaches its end
    // (or `limite` instructions pass); returns the instructions run.
    uint64_t esegui_sorgente(const std::string &sorgente, uint64_t limite = 100000);

    M68kCorsa corsa{};
};

} // namespace prova_m68k
