// The fixture of exec's task, device and vector tests: fresh guest memory,
// exec and the devices up, the start-up Process as the running task, and
// a frame function standing in for start-up's (frame number + 1, the
// vertical-blank servers, the device step, the ready tasks; a call from
// inside a frame returns at once, as the real one does).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/os/stringhe_ospite.h"
#include "os/device.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/execbase.h"
#include "os/strutture/msgport.h"
#include "os/strutture/task.h"
#include "ospite_exec.h"
#include "tests/os/os_da_capo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"
#include "runtime/recomp.h"

namespace prova_exec {

using os_da_capo::PILA;

inline bool g_in_quadro = false;
inline int g_quadri_fatti = 0;

inline void quadro_prova() {
    if (g_in_quadro) return;
    g_in_quadro = true;
    g_cycle_accumulator = 0;
    g_os_quadri++;
    g_quadri_fatti++;
    os_exec_vblank();
    os_device_quadro();
    os_task_quadro();
    g_in_quadro = false;
}

using stringhe_ospite::scrivi_stringa;
inline std::string leggi(uint32_t a) { return stringhe_ospite::leggi_stringa(a); }

class Exec : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    void SetUp() override {
        os_task_azzera();
        // Frames here are quadro_prova's, run through os_quadro; a budget
        // that the routines' cycles never reach keeps the frame function
        // itself (through glue_check_vblank) out of the scene.
        g_vblank_threshold = 0xFFFFFFFFu;
        os_da_capo::prepara();
        os_device_init();
        principale = os_prepara_avvio(0, "", "prova");
        g_cpu.A[7] = PILA;
        os_quadro = quadro_prova;
        g_in_quadro = false;
        g_quadri_fatti = 0;
        ospite_exec::g_scena = {};
        ospite_exec::g_tracce = {};
        ospite_exec::g_scena.principale = principale;
    }
    void TearDown() override {
        os_quadro = nullptr;
        g_vblank_threshold = AMIGA_CICLI_QUADRO * g_amiga_cpu_x;
        os_traccia = 0;
        EXPECT_EQ(os_task_corrente(), 0) << "the test ends on the main task";
        EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
        EXPECT_EQ(*g_rte_pending_ptr, 0u);
        os_task_azzera();
    }
    // Calls an exec vector the way guest code does, through the bridge.
    static void chiama(int lvo) { os_chiama_68k(os_sysbase - uint32_t(lvo)); }
    static void chiama_base(uint32_t base, int lvo) { os_chiama_68k(base - uint32_t(lvo)); }
    // A Task with a 4 KB stack of its own.
    static uint32_t nuovo_task(const char *nome, int8_t pri = 0) {
        const uint32_t t = os_alloca(task::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        const uint32_t pila = os_alloca(4096, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write32(t + nodo::ln_Name, os_stringa(nome));
        m68k_write8(t + nodo::ln_Pri, uint8_t(pri));
        m68k_write32(t + task::tc_SPLower, pila);
        m68k_write32(t + task::tc_SPUpper, pila + 4096);
        m68k_write32(t + task::tc_SPReg, pila + 4096);
        return t;
    }
    static void aggiungi(uint32_t t, uint32_t ingresso, uint32_t finale = 0) {
        g_cpu.A[1] = t;
        g_cpu.A[2] = ingresso;
        g_cpu.A[3] = finale;
        chiama(282);
    }
    static uint32_t attendi(uint32_t maschera) {
        g_cpu.D[0] = maschera;
        chiama(318);
        return g_cpu.D[0];
    }
    static void segnala(uint32_t t, uint32_t maschera) {
        g_cpu.A[1] = t;
        g_cpu.D[0] = maschera;
        chiama(324);
    }
    static uint32_t ricevuti(uint32_t t) { return m68k_read32(t + task::tc_SigRecvd); }
    uint32_t principale = 0;
};

} // namespace prova_exec
