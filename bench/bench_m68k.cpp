// Speed of the interpreter core on a tight guest loop (register and memory
// arithmetic, a shift, DBF and BRA), in guest instructions per second.
#include <benchmark/benchmark.h>

#include "os/exec.h"
#include "runtime/amiga_interprete.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/m68k/m68k.h"
#include "runtime/recomp.h"
#include "tests/runtime/m68k/memoria_ram.h"

namespace {

constexpr uint32_t CODICE = 0x10000;

void prepara() {
    static bool fatto = [] {
        amiga_memoria_alloca();
        m68k_inizializza();
        // ADDQ.L #1,D0; MOVE.L D0,(A0); ADD.L (A0),D1; LSL.L #1,D1;
        // DBF D7,start; BRA.S start.
        const uint16_t parole[] = {0x5280, 0x2080, 0xD290, 0xE389, 0x51CF, 0xFFF6, 0x60F2};
        for (uint32_t i = 0; i < sizeof parole / 2; i++)
            m68k_write16(CODICE + 2 * i, parole[i]);
        return true;
    }();
    (void)fatto;
}

void nessun_effetto(M68kCorsa *, uint32_t) {}

// The loop, run by a record with the hooks and memory of the kind of run
// measured.
void corri(benchmark::State &stato, M68kCorsa corsa) {
    prepara();
    g_cpu = {};
    g_cpu.A[0] = 0x40000;
    g_cpu.A[7] = 0x80000;
    corsa.pc = CODICE;
    for (auto _ : stato)
        m68k_esegui(&corsa, 1000000);
    benchmark::DoNotOptimize(g_cpu.D[1]);
    stato.SetItemsProcessed(int64_t(corsa.istruzioni));
}

void BM_CicloStretto(benchmark::State &stato) {
    corri(stato, M68kCorsa{});
}
BENCHMARK(BM_CicloStretto);

void BM_CicloStrettoConAggancio(benchmark::State &stato) {
    M68kCorsa corsa{};
    corsa.aggancio = &nessun_effetto;
    corri(stato, corsa);
}
BENCHMARK(BM_CicloStrettoConAggancio);

// The verification mode's kind of run: the per-instruction hook and every
// access through checked callbacks (plain RAM here).
using memoria_ram::MEMORIA;

void BM_CicloStrettoVerificato(benchmark::State &stato) {
    M68kCorsa corsa{};
    corsa.aggancio = &nessun_effetto;
    corsa.memoria = &MEMORIA;
    corri(stato, corsa);
}
BENCHMARK(BM_CicloStrettoVerificato);

} // namespace

namespace {

// The same loop with the fallback's kind of watch: a flow-change hook that
// looks at nothing.
void BM_CicloStrettoConSalto(benchmark::State &stato) {
    M68kCorsa corsa{};
    corsa.salto = &nessun_effetto;
    corri(stato, corsa);
}
BENCHMARK(BM_CicloStrettoConSalto);

// The interpreter fallback on a finite version of the loop, called as exec
// calls guest code: its watch for native code, slices and cycle counting.
void BM_Fallback(benchmark::State &stato) {
    prepara();
    constexpr uint32_t FINITO = 0x11000;
    // MOVE.L #100000,D6; then the loop with SUBQ.L #1,D6; BNE; RTS.
    const uint16_t parole[] = {0x2C3C, 0x0001, 0x86A0, 0x5280, 0x2080,
                               0xD290, 0xE389, 0x5386, 0x66F4, 0x4E75};
    for (uint32_t i = 0; i < sizeof parole / 2; i++)
        m68k_write16(FINITO + 2 * i, parole[i]);
    // No frame ends inside the measurement.
    imposta_cpu(30000);
    const uint64_t prima = amiga_interprete_istruzioni();
    for (auto _ : stato) {
        g_cpu = {};
        g_cpu.A[0] = 0x40000;
        g_cpu.A[7] = 0x80000;
        g_cycle_accumulator = 0;
        os_chiama_68k(FINITO);
    }
    benchmark::DoNotOptimize(g_cpu.D[1]);
    stato.SetItemsProcessed(int64_t(amiga_interprete_istruzioni() - prima));
}
BENCHMARK(BM_Fallback);

} // namespace

namespace {

// The fallback on a loop that calls a short routine every sixth
// instruction (BSR, ADDQ, MOVE, RTS, SUBQ, BNE), with the debugging tools
// off (0) and on (1): on, every call enters the call ring and the coverage.
void BM_FallbackChiamate(benchmark::State &stato) {
    prepara();
    constexpr uint32_t CHIAMA = 0x12000;
    // MOVE.L #100000,D6; loop: BSR.S sub; SUBQ.L #1,D6; BNE.S loop; RTS;
    // sub: ADDQ.L #1,D0; MOVE.L D0,(A0); RTS.
    const uint16_t parole[] = {0x2C3C, 0x0001, 0x86A0, 0x6106, 0x5386,
                               0x66FA, 0x4E75, 0x5280, 0x2080, 0x4E75};
    for (uint32_t i = 0; i < sizeof parole / 2; i++)
        m68k_write16(CHIAMA + 2 * i, parole[i]);
    static uint8_t copertura[RECOMP_COPERTURA_BYTE];
    const bool acceso = stato.range(0) != 0;
    g_debug_chiamate_interpretate = acceso;
    s_copertura = acceso ? copertura : nullptr;
    imposta_cpu(30000);
    const uint64_t prima = amiga_interprete_istruzioni();
    for (auto _ : stato) {
        g_cpu = {};
        g_cpu.A[0] = 0x40000;
        g_cpu.A[7] = 0x80000;
        g_cycle_accumulator = 0;
        os_chiama_68k(CHIAMA);
    }
    g_debug_chiamate_interpretate = false;
    s_copertura = nullptr;
    benchmark::DoNotOptimize(g_cpu.D[0]);
    stato.SetItemsProcessed(int64_t(amiga_interprete_istruzioni() - prima));
}
BENCHMARK(BM_FallbackChiamate)->Arg(0)->Arg(1);

} // namespace
