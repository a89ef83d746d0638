// The fixture of the operating system's tests: fresh guest memory, an
// empty registry and the exec layer brought up as the start hook does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/os/stringhe_ospite.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "ospite_os.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace prova_os {

// A7 at the guest program's entry.
constexpr uint32_t PILA = 0x1FEFFC;

using stringhe_ospite::leggi_stringa;
using stringhe_ospite::scrivi_stringa;

class Os : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        g_cpu = {};
        g_cpu.A[7] = PILA;
        glue_slot_ripristina(0);
        *g_rte_pending_ptr = 0;
        g_cycle_accumulator = 0;
        g_os_quadri = 0;
        unsetenv("AMIGA_TRACCIA_OS");
        os_librerie_azzera();
        os_task = 0;
        os_asl_buf = 0;
        os_guardia_req_azzera();
        os_freemem_da = 0;
        s_n_server = 0;
        os_versione_sistema = 40;
        os_inizio_chip = 0x4000;
        os_fine_programma = 0x4CF5E0;
        ospite_os::g_tracce = {};
        os_init();
    }
    void TearDown() override {
        os_traccia = 0;
        EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
        EXPECT_EQ(*g_rte_pending_ptr, 0u);
    }
    // Calls a library vector the way guest code does, through the bridge.
    static void chiama(uint32_t base, int lvo) { os_chiama_68k(base - uint32_t(lvo)); }
};

} // namespace prova_os
