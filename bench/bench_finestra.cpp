// One presented frame (upload, draw, swap) in a 1024 x 768 window, the
// size the game opens on a 1080-line desktop: mode 0 with each filter, and
// the other plain looks; then the CRT chain of mode 4 at 1280 x 960 beside
// mode 0 at the same size. Run under tools/con_xvfb.sh (Mesa's software
// renderer: the figures measure the CPU, not a GPU).
#include <benchmark/benchmark.h>

#include "tests/runtime/finestra_gl_prova.h"

namespace {

void presenta(benchmark::State &stato, int modo, int filtro, int W = 1024, int H = 768,
              int righe_vere = 256) {
    prova::FinestraGl f(W, H);
    if (!f.prepara(modo, 640, 512, righe_vere)) {
        stato.SkipWithError("nessuna presentazione (serve un display: tools/con_xvfb.sh)");
        return;
    }
    if (amiga_video_gl_modo_attuale() != modo) {
        stato.SkipWithError("modo non disponibile su questo driver");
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

// 1280 x 960 holds the 4:3 picture of 512 lines exactly: the same
// rectangle for both.
void Grande(benchmark::State &stato) {
    presenta(stato, int(stato.range(0)), 0, 1280, 960, 512);
}
BENCHMARK(Grande)->Arg(0)->Arg(4)->ArgName("modo")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
