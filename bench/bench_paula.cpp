// Speed of Paula's mixer: one PAL frame of output (about 961 stereo frames
// at 48,000 Hz) with all four channels playing looped blocks at different
// periods, block ends included. It must be a small part of the 20 ms frame.
#include <benchmark/benchmark.h>

#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"

namespace {

void BM_MescolaQuadroQuattroCanali(benchmark::State &stato) {
    static bool memoria = amiga_memoria_alloca();
    (void)memoria;
    amiga_hw_init();
    amiga_paula_volume(100);
    for (uint32_t i = 0; i < 0x4000; i++)
        g_amiga_mem[0x10000 + i] = uint8_t(i * 7);
    const uint16_t periodi[4] = {124, 214, 320, 428};
    const uint16_t lunghezze[4] = {16, 300, 2048, 64};
    for (int c = 0; c < 4; c++) {
        amiga_paula_imposta(c, 0x10000 + uint32_t(c) * 0x1000, lunghezze[c], periodi[c], 64);
        amiga_paula_accendi(c);
    }
    uint64_t t = 0;
    int64_t frame = 0;
    for (auto _ : stato) {
        t += AMIGA_HW_CICLI_QUADRO;
        amiga_paula_avanza(t);
        const int16_t *buf;
        const int n = amiga_paula_prendi(&buf);
        benchmark::DoNotOptimize(buf[n - 1]);
        frame += n;
    }
    stato.SetItemsProcessed(frame);
    stato.counters["frame_per_quadro"] =
        benchmark::Counter(double(frame) / double(stato.iterations()));
}
BENCHMARK(BM_MescolaQuadroQuattroCanali)->Unit(benchmark::kMicrosecond);

} // namespace
