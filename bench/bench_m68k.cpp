// Speed of the interpreter core on a tight guest loop (register and memory
// arithmetic, a shift, DBF and BRA), in guest instructions per second.
#include <benchmark/benchmark.h>

#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"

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

void corri(benchmark::State &stato, M68kAggancio aggancio) {
    prepara();
    g_cpu = {};
    g_cpu.A[0] = 0x40000;
    g_cpu.A[7] = 0x80000;
    M68kCorsa corsa{};
    corsa.pc = CODICE;
    corsa.aggancio = aggancio;
    for (auto _ : stato)
        m68k_esegui(&corsa, 1000000);
    benchmark::DoNotOptimize(g_cpu.D[1]);
    stato.SetItemsProcessed(int64_t(corsa.istruzioni));
}

void BM_CicloStretto(benchmark::State &stato) {
    corri(stato, nullptr);
}
BENCHMARK(BM_CicloStretto);

void BM_CicloStrettoConAggancio(benchmark::State &stato) {
    corri(stato, &nessun_effetto);
}
BENCHMARK(BM_CicloStrettoConAggancio);

} // namespace
