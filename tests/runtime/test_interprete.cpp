// The interpreter fallback: guest code with no translation runs on the core
// from a call by address, calls native routines and resumes, nests, returns
// to the mark 12 by RTS or RTE, and counts its cycles toward the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_interprete.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/recomp.h"
#include "tests/common/ospite.h"
#include "tests/runtime/chiamata_prova.h"
#include "tests/runtime/interprete_ospite.h"

namespace {

using prova_m68k::CODICE;
using prova_m68k::PILA;

class Interprete : public prova_m68k::ChiamataOspite {
  protected:
    // A frame far longer than any of these runs, unless a test says so.
    Interprete() : ChiamataOspite(40) {}
    void SetUp() override {
        ChiamataOspite::SetUp();
        *g_rte_pending_ptr = 0;
        prova_interprete::livello_massimo = 0;
        prova_interprete::chiamate_somma = 0;
    }
    void TearDown() override { EXPECT_EQ(amiga_interprete_livello(), 0); }
};

TEST_F(Interprete, TakesRamThatIsNeitherTranslatedNorOutsideRam) {
    // Code that is not RAM, and the translated routines, are not its own.
    EXPECT_EQ(amiga_interpreta(prova_interprete::SOMMA), 0);
    EXPECT_EQ(amiga_interpreta(prova_interprete::RICHIAMA), 0);
    EXPECT_EQ(amiga_interpreta(0xA00000), 0);
    EXPECT_EQ(amiga_interpreta(0xDFF000), 0);
    EXPECT_EQ(prova_interprete::chiamate_somma, 0);
}

// A program built by the cross compiler, from its entry as exec calls it.
TEST_F(Interprete, CompiledProgramRunsToCompletion) {
    prova::OspiteCaricato ospite;
    std::string errore;
    ASSERT_TRUE(
        prova::carica_ospite(prova::programma_ospite("interprete_calcolo"), &ospite, &errore))
        << errore;
    g_cpu.A[7] = 0x1FEFFC;
    m68k_write32(0x1FEFFC, 0x1F000);
    const uint64_t prima = amiga_interprete_istruzioni();
    os_chiama_68k(ospite.dati[0]);

    // The same sums on the host.
    bool composto[2000] = {};
    int primi = 0;
    for (int i = 2; i < 2000; i++) {
        if (composto[i]) continue;
        primi++;
        for (int j = i * i; j < 2000; j += i)
            composto[j] = true;
    }
    uint32_t s = 1;
    for (int i = 2; i < 2000; i++) {
        if (composto[i]) continue;
        switch (i % 3) {
        case 0:
            s += uint32_t(i);
            break;
        case 1:
            s *= uint32_t(i);
            break;
        default:
            s ^= uint32_t(i);
            break;
        }
    }
    const uint32_t attesa = uint32_t((uint64_t(s) * 0x10001u) % 1000003u);

    EXPECT_EQ(g_cpu.D[0], uint32_t(primi));
    EXPECT_EQ(m68k_read32(ospite.indirizzo("somma_controllo")), attesa);
    EXPECT_EQ(g_cpu.A[7], 0x1FEFFCu);
    EXPECT_EQ(m68k_read32(0x1FEFFC), 0x1F000u);
    EXPECT_EQ(m68k_read32(0x1FEFF8), OS_RITORNO_NATIVO) << "the planted return is put back";
    EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
    EXPECT_GT(amiga_interprete_istruzioni() - prima, 10000u);
}

// A JSR to a translated routine runs it natively and resumes after the call;
// a JMP to one returns from the interpreted code through it.
TEST_F(Interprete, NativeRoutineCalledAndResumed) {
    struct Caso {
        const char *nome;
        const char *sorgente;
        uint32_t d0;
    };
    const Caso casi[] = {
        {"jsr", R"(
            moveq #5,%d0
            moveq #7,%d1
            jsr 0x300000
            addq.l #1,%d0
            move.l %sp,%d2
            rts)",
         13},
        {"bsr into a local routine that calls", R"(
            moveq #5,%d0
            bsr.s 1f
            addq.l #2,%d0
            move.l %sp,%d2
            rts
        1:  moveq #10,%d1
            jsr 0x300000
            rts)",
         17},
        {"jmp", R"(
            moveq #1,%d0
            moveq #2,%d1
            move.l %sp,%d2
            jmp 0x300000)",
         3},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        metti(c.sorgente);
        os_chiama_68k(CODICE);
        EXPECT_EQ(g_cpu.D[0], c.d0);
        EXPECT_EQ(g_cpu.D[2], PILA - 4) << "the native call left the stack balanced";
        EXPECT_EQ(g_cpu.A[7], PILA);
        EXPECT_EQ(prova_interprete::chiamate_somma, 1);
        EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
    }
}

// Native code called from interpreted code runs interpreted code again.
TEST_F(Interprete, NestedRun) {
    metti(R"(
            lea 1f(%pc),%a0
            moveq #1,%d0
            moveq #40,%d1
            jsr 0x300100
            addq.l #1,%d0
            move.l %sp,%d2
            rts
        1:  jsr 0x300000
            addq.l #1,%d0
            rts)");
    os_chiama_68k(CODICE);
    EXPECT_EQ(g_cpu.D[0], 43u);
    EXPECT_EQ(prova_interprete::livello_massimo, 2);
    EXPECT_EQ(g_cpu.D[2], PILA - 4);
    EXPECT_EQ(g_cpu.A[7], PILA);
    EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
}

// An exception frame whose return is the mark, as exec's Supervisor builds
// it: the RTE ends the call with the frame's condition codes and A7 past
// the frame. The supervisor bit stays as it was (exec's to move), whatever
// the frame holds.
TEST_F(Interprete, RteToTheMarkFromAFrame) {
    metti(R"(
            move.w #0,%ccr
            moveq #3,%d1
            rte)");
    for (uint16_t s : {uint16_t(0), SR_S}) {
        const uint32_t b = PILA - 6;
        const uint16_t cornice = uint16_t(0x0015 | (s ^ SR_S)); // X Z C, the other state
        g_cpu.A[7] = b;
        g_cpu.SR = s;
        g_cpu.D[1] = 0;
        m68k_write16(b, cornice);
        m68k_write32(b + 2, OS_RITORNO_NATIVO);
        call_by_address(CODICE);
        EXPECT_EQ(g_cpu.D[1], 3u);
        EXPECT_EQ(g_cpu.SR, uint16_t(0x0015 | s));
        EXPECT_EQ(g_cpu.A[7], PILA);
        EXPECT_EQ(m68k_read16(b), cornice) << "the frame is put back as it was";
        EXPECT_EQ(m68k_read32(b + 2), OS_RITORNO_NATIVO);
    }
}

// A return to the mark that the code found deeper on its stack also ends it.
TEST_F(Interprete, RtsToTheMarkEndsTheCall) {
    metti(R"(
            addq.l #4,%sp
            pea 12.w
            moveq #9,%d3
            rts)");
    g_cpu.A[7] = PILA - 4;
    m68k_write32(PILA - 4, 0x123456);
    call_by_address(CODICE);
    EXPECT_EQ(g_cpu.D[3], 9u);
    EXPECT_EQ(g_cpu.A[7], PILA);
    EXPECT_EQ(m68k_read32(PILA - 4), 0x123456u);
}

// STOP ends the frame (there are no interrupts to wait for) and the code
// goes on after it.
int s_quadri_fermati = 0;
TEST_F(Interprete, StopEndsTheFrameAndTheCodeGoesOn) {
    metti(R"(
            moveq #1,%d0
            stop #0x2000
            addq.l #1,%d0
            stop #0x2000
            addq.l #1,%d0
            rts)");
    s_quadri_fermati = 0;
    os_quadro = [] { s_quadri_fermati++; };
    os_chiama_68k(CODICE);
    os_quadro = nullptr;
    EXPECT_EQ(g_cpu.D[0], 3u);
    EXPECT_EQ(s_quadri_fermati, 2);
    EXPECT_EQ(g_cpu.A[7], PILA);
}

// A jump into the range where native code may be, at an address that is no
// routine, is interpreted on.
TEST_F(Interprete, CodeBetweenNativeRoutinesIsInterpreted) {
    metti("moveq #9,%d0\n rts", prova_interprete::SOMMA + 0x80);
    metti(R"(
            moveq #1,%d1
            jsr 0x300080
            add.l %d1,%d0
            rts)");
    os_chiama_68k(CODICE);
    EXPECT_EQ(g_cpu.D[0], 10u);
    EXPECT_EQ(prova_interprete::chiamate_somma, 0);
    EXPECT_EQ(g_cpu.A[7], PILA);
}

} // namespace

namespace {

// With the debugging tools on, the calls the interpreter runs enter the call
// ring and the coverage bitmap as translated calls do, counted as
// interpreted calls; with them off nothing is recorded.
TEST_F(Interprete, CallsItRunsAreRecordedWhileTheToolsAreOn) {
    static uint8_t copertura[RECOMP_COPERTURA_BYTE];
    for (bool acceso : {true, false}) {
        SCOPED_TRACE(acceso);
        SetUp();
        metti(R"(
            bsr.s 1f
            jsr 0x10100
            rts
        1:  rts)");
        metti("rts", 0x10100);
        memset(copertura, 0, sizeof copertura);
        s_copertura = copertura;
        g_debug_chiamate_interpretate = acceso;
        const uint64_t chiamate = amiga_debug_n_chiamate();
        const DebugStats prima = g_dstat;
        os_chiama_68k(CODICE);
        g_debug_chiamate_interpretate = false;
        s_copertura = nullptr;

        // The host enters the code by a translated call of its own.
        EXPECT_EQ(g_dstat.chiamate_tradotte - prima.chiamate_tradotte, 1u);
        EXPECT_EQ(g_dstat.chiamate_interpretate - prima.chiamate_interpretate, acceso ? 3u : 1u)
            << "the run and its two calls";
        ASSERT_EQ(amiga_debug_n_chiamate() - chiamate, acceso ? 3u : 1u);
        EXPECT_EQ(copertura[0x10000 >> 4], acceso ? (1u << 1) | (1u << 4) : 0u);
        if (!acceso) continue;
        DebugChiamata c;
        ASSERT_TRUE(amiga_debug_chiamata_n(chiamate + 1, &c));
        EXPECT_EQ(c.ritorno, 0x10002u);
        EXPECT_EQ(c.a7, PILA - 4) << "A7 before the push";
        ASSERT_TRUE(amiga_debug_chiamata_n(chiamate + 2, &c));
        EXPECT_EQ(c.ritorno, 0x10008u);
        EXPECT_EQ(c.a7, PILA - 4);
        EXPECT_EQ(s_ultima_chiamata, 0x10008u);
    }
}

} // namespace
