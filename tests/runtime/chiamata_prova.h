// Shared by the tests that call guest code from the runtime side, as the
// game's frame loop does: the interpreter fallback and the frame function.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"
#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {

// Each case from a clean guest with A7 at PILA, no glue slot in use, the
// CPU factor the suite's fixture gives and no cycles counted toward the
// frame yet.
class ChiamataOspite : public OspitePulito {
  protected:
    explicit ChiamataOspite(int fattore_cpu) : fattore_cpu_(fattore_cpu) {}

    void SetUp() override {
        OspitePulito::SetUp();
        g_cpu.A[7] = PILA;
        glue_slot_ripristina(0);
        imposta_cpu(fattore_cpu_);
        g_cycle_accumulator = 0;
    }

    // Assembles `sorgente` into guest memory at `dove`.
    void metti(const std::string &sorgente, uint32_t dove = CODICE) {
        const std::vector<uint8_t> codice = assembla(sorgente);
        ASSERT_FALSE(codice.empty());
        scrivi_byte(dove, codice);
    }

  private:
    int fattore_cpu_;
};

} // namespace prova_m68k
