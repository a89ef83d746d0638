// Speed of graphics.library's drawing on an 8-plane 640 x 512 screen
// bitmap: a full-screen RectFill, a full-screen blit (byte-aligned and
// shifted by one pixel) and one line of 80 characters of Topaz 8 text:
// plain JAM2 through Text, with every soft style, and plain JAM2 the
// per-pixel way, which Text takes where rows cannot be written straight.
#include <benchmark/benchmark.h>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/rastport.h"
#include "runtime/amiga_memoria.h"

namespace {

constexpr int LARGHEZZA = 640, ALTEZZA = 512, PROFONDITA = 8;

struct Schermo {
    uint32_t bitmap, altra, rp, testo;
};

uint32_t nuova_bitmap() {
    const uint32_t bm = os_alloca(bitmap::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(bm + bitmap::BytesPerRow, LARGHEZZA / 8);
    m68k_write16(bm + bitmap::Rows, ALTEZZA);
    m68k_write8(bm + bitmap::Depth, PROFONDITA);
    for (uint32_t i = 0; i < PROFONDITA; i++)
        m68k_write32(bm + bitmap::Planes + 4 * i,
                     os_alloca(LARGHEZZA / 8 * ALTEZZA, MEMF_CHIP | MEMF_CLEAR));
    return bm;
}

const Schermo &schermo() {
    static const Schermo s = [] {
        amiga_memoria_alloca();
        os_librerie_azzera();
        os_init();
        os_grafica_init();
        Schermo t{};
        t.bitmap = nuova_bitmap();
        t.altra = nuova_bitmap();
        t.rp = os_alloca(rastport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        os_init_rastport(t.rp);
        m68k_write32(t.rp + rastport::BitMap, t.bitmap);
        t.testo = os_alloca(80, MEMF_PUBLIC);
        for (uint32_t i = 0; i < 80; i++)
            m68k_write8(t.testo + i, 32 + (i * 7) % 95);
        return t;
    }();
    return s;
}

void BM_RectFill(benchmark::State &stato) {
    const Schermo &s = schermo();
    uint32_t pen = 0;
    for (auto _ : stato) {
        m68k_write8(s.rp + rastport::FgPen, pen++ & 0xFF);
        os_rettangolo(s.rp, 0, 0, LARGHEZZA - 1, ALTEZZA - 1);
    }
    stato.SetItemsProcessed(stato.iterations() * LARGHEZZA * ALTEZZA);
}
BENCHMARK(BM_RectFill)->Unit(benchmark::kMicrosecond);

void BM_BlitSchermo(benchmark::State &stato) {
    const Schermo &s = schermo();
    const int32_t sx = int32_t(stato.range(0));
    for (auto _ : stato)
        os_blit(s.altra, sx, 0, s.bitmap, 0, 0, LARGHEZZA, ALTEZZA, 0xC0, 0xFF, 0, 0, -1, -1);
    stato.SetItemsProcessed(stato.iterations() * LARGHEZZA * ALTEZZA);
}
BENCHMARK(BM_BlitSchermo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 80 characters at the line's start, again and again, in style
// `stile`, drawn by `disegna` (Text, or its per-pixel way).
void riga_di_testo(benchmark::State &stato, uint32_t stile,
                   void (*disegna)(uint32_t, uint32_t, int32_t)) {
    const Schermo &s = schermo();
    m68k_write8(s.rp + rastport::DrawMode, JAM2);
    m68k_write8(s.rp + rastport::AlgoStyle, stile);
    for (auto _ : stato) {
        m68k_write16(s.rp + rastport::cp_x, 0);
        m68k_write16(s.rp + rastport::cp_y, 100);
        disegna(s.rp, s.testo, 80);
    }
    m68k_write8(s.rp + rastport::AlgoStyle, 0);
    stato.SetItemsProcessed(stato.iterations() * 80);
}

void BM_RigaDiTesto(benchmark::State &stato) {
    riga_di_testo(stato, 0, &os_testo);
}
BENCHMARK(BM_RigaDiTesto)->Unit(benchmark::kMicrosecond);

void BM_RigaDiTestoStili(benchmark::State &stato) {
    riga_di_testo(stato, FSF_BOLD | FSF_ITALIC | FSF_UNDERLINED, &os_testo);
}
BENCHMARK(BM_RigaDiTestoStili)->Unit(benchmark::kMicrosecond);

void BM_RigaDiTestoPunti(benchmark::State &stato) {
    riga_di_testo(stato, 0, &os_testo_punti);
}
BENCHMARK(BM_RigaDiTestoPunti)->Unit(benchmark::kMicrosecond);

} // namespace
