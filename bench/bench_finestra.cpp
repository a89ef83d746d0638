// One presented frame (upload, draw, swap) in a 1024 x 768 window, the
// size the game opens on a 1080-line desktop: mode 0 with each filter, and
// the other plain looks. Run under tools/con_xvfb.sh (Mesa's software
// renderer: the figures measure the CPU, not a GPU).
#include <benchmark/benchmark.h>

#include "tests/runtime/finestra_gl_prova.h"

namespace {

void presenta(benchmark::State &stato, int modo, int filtro) {
    prova::FinestraGl f(1024, 768);
    if (!f.prepara(modo)) {
        stato.SkipWithError("nessuna presentazione (serve un display: tools/con_xvfb.sh)");
        return;
    }
    amiga_video_gl_filtro(filtro);
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    for (auto _ : stato) {
        amiga_video_gl_presenta(q.data());
        // The swap may return before the renderer is done; the frame counts
        // once it is.
        g_gl.Finish();
    }
}

void Nitido(benchmark::State &stato) {
    presenta(stato, 0, int(stato.range(0)));
}
BENCHMARK(Nitido)->DenseRange(0, 5)->ArgName("filtro")->Unit(benchmark::kMillisecond);

void Modo(benchmark::State &stato) {
    presenta(stato, int(stato.range(0)), 0);
}
BENCHMARK(Modo)->DenseRange(1, 3)->ArgName("modo")->Unit(benchmark::kMillisecond);

} // namespace
