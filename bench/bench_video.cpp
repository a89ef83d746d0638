// Speed of the display composition: one whole frame of an 8-plane 640 x 512
// hires interlaced screen with a user copper list (a colour change every
// other line) and the pointer, and of a 5-plane 320 x 256 lores screen.
#include <benchmark/benchmark.h>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/intuition_video.h"
#include "os/librerie.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/schermi_prova.h"

namespace {

using namespace schermi_prova;

struct Schermi {
    Schermo hires, lores;
};

const Schermi &schermi() {
    // Runs once, on the first call: both benchmarks then draw screens that live side by side in
    // the same guest memory, and the cost of building them stays out of the timed loops.
    static const Schermi s = [] {
        amiga_memoria_alloca();
        os_librerie_azzera();
        os_init();
        os_grafica_init();
        os_intuition_ingressi_azzera();
        os_video_azzera();
        Schermi t{};
        t.hires = crea_schermo(640, 512, 8, HIRES | LACE, 256);
        t.lores = crea_schermo(320, 256, 5, 0, 32);
        // The mask keeps 12 bits, four per channel: n = 17 gives 0x1221 + 1 = 0x1222, stored as
        // 0x222.
        for (int n = 0; n < 256; n++)
            colore12(t.hires.cm, n, uint32_t(n * 0x111 + n / 16) & 0xFFF);
        for (int n = 0; n < 32; n++)
            colore12(t.lores.cm, n, uint32_t(n * 0x123) & 0xFFF);
        riempi_casuale(t.hires, 7);
        riempi_casuale(t.lores, 11);
        std::vector<Istruzione> lista;
        // 256 pairs, for rows 0 to 510. Each wait precedes its move, so that the colour changes at
        // that row; the value is the row number itself, so successive changes always differ.
        for (int riga = 0; riga < 512; riga += 2) {
            lista.push_back(wait(riga));
            lista.push_back(move(0x180, uint16_t(riga & 0xFFF)));
        }
        copper(t.hires, lista);
        return t;
    }();
    return s;
}

void quadro(benchmark::State &stato, uint32_t schermo) {
    elenca({schermo});
    s_mx = 300;
    s_my = 200;
    int l = 0, a = 0;
    for (auto _ : stato)
        benchmark::DoNotOptimize(os_video(&l, &a));
    // Counts the pixels of the full output frame, not the screen's own, so the rates of the two
    // screens compare directly although one is 640 x 512 and the other 320 x 256.
    stato.SetItemsProcessed(stato.iterations() * OS_VIDEO_LARGHEZZA * OS_VIDEO_ALTEZZA);
}

void BM_VideoHiresLace8Piani(benchmark::State &stato) {
    quadro(stato, schermi().hires.s);
}
BENCHMARK(BM_VideoHiresLace8Piani)->Unit(benchmark::kMicrosecond);

void BM_VideoLores5Piani(benchmark::State &stato) {
    quadro(stato, schermi().lores.s);
}
BENCHMARK(BM_VideoLores5Piani)->Unit(benchmark::kMicrosecond);

} // namespace
