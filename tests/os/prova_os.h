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
#include "tests/os/os_da_capo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace prova_os {

using os_da_capo::PILA;

using stringhe_ospite::leggi_stringa;
using stringhe_ospite::scrivi_stringa;

class Os : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    void SetUp() override {
        ospite_os::g_tracce = {};
        os_da_capo::prepara(os_da_capo::FINE_PROGRAMMA_GIOCO);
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
