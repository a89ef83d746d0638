// Speed of the guest memory accessors on the RAM path, which every guest
// instruction takes.
#include <benchmark/benchmark.h>

#include "runtime/amiga_memoria.h"

namespace {

void prepara() {
    // The static initialiser allocates guest memory on the first call alone; later calls, one each
    // time the library enters a benchmark, find it done.
    static bool fatto = amiga_memoria_alloca();
    (void)fatto;
}

void BM_Read32Chip(benchmark::State &stato) {
    prepara();
    uint32_t somma = 0;
    for (auto _ : stato) {
        // 0x1000 bytes in steps of 4 are 1024 reads, the figure SetItemsProcessed multiplies by
        // below; change the two together.
        for (uint32_t a = 0x10000; a < 0x11000; a += 4) somma += m68k_read32(a);
        benchmark::DoNotOptimize(somma);
    }
    stato.SetItemsProcessed(stato.iterations() * 1024);
}
BENCHMARK(BM_Read32Chip);

void BM_Write32High(benchmark::State &stato) {
    prepara();
    uint32_t v = 0;
    for (auto _ : stato) {
        for (uint32_t a = 0x8000000; a < 0x8001000; a += 4) m68k_write32(a, v++);
        // Makes the compiler treat the stores as seen, so it cannot drop writes that nothing here
        // reads back.
        benchmark::ClobberMemory();
    }
    stato.SetItemsProcessed(stato.iterations() * 1024);
}
BENCHMARK(BM_Write32High);

void BM_Write8Chip(benchmark::State &stato) {
    prepara();
    uint32_t v = 0;
    for (auto _ : stato) {
        for (uint32_t a = 0x20000; a < 0x21000; ++a) m68k_write8(a, v++);
        benchmark::ClobberMemory();
    }
    stato.SetItemsProcessed(stato.iterations() * 4096);
}
BENCHMARK(BM_Write8Chip);

} // namespace
