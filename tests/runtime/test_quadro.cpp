// The frame function from inside the process: frames ended by interpreted
// code's cycles, the short wait's budget, and the pacing to 20.03 ms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"
#include "tests/runtime/chiamata_prova.h"

namespace {

using Orologio = std::chrono::steady_clock;

double ms_da(Orologio::time_point t0) {
    return std::chrono::duration<double, std::milli>(Orologio::now() - t0).count();
}

using prova_m68k::CODICE;
using prova_m68k::PILA;

// A pacing period: 142,102 / 7,093,790 s.
constexpr double PERIODO_MS = 142102.0 * 1000.0 / 7093790.0;

class Quadro : public prova_m68k::ChiamataOspite {
  protected:
    Quadro() : ChiamataOspite(0) {} // one frame: 142,102 cycles
};

// Interpreted code ends frames by its own cycles, as translated code does:
// the frames that ran and the cycles left over add up to what the core
// counts for the same code.
TEST_F(Quadro, InterpretedCyclesEndFrames) {
    ASSERT_NO_FATAL_FAILURE(metti(R"(
            move.l #30000,%d0
        1:  subq.l #1,%d0
            bne.s 1b
            rts)"));

    // The core's own count, with the RTS's return planted at the mark.
    g_cpu.A[7] = PILA - 4;
    m68k_write32(PILA - 4, OS_RITORNO_NATIVO);
    M68kCorsa corsa{};
    corsa.pc = CODICE;
    uint64_t cicli = 0;
    while (corsa.pc != OS_RITORNO_NATIVO)
        cicli += uint64_t(m68k_esegui(&corsa, 1));
    ASSERT_GT(cicli, 3 * 142102u);
    ASSERT_LT(cicli, 4 * 142102u);

    g_cpu = {};
    g_cpu.A[7] = PILA;
    const uint64_t quadri = g_os_quadri, per_cicli = g_quadri_cpu;
    os_chiama_68k(CODICE);
    EXPECT_EQ(g_os_quadri - quadri, 3u);
    EXPECT_EQ(g_quadri_cpu - per_cicli, 3u);
    EXPECT_EQ(uint64_t(g_cycle_accumulator) + 3 * 142102u, cicli);
}

TEST_F(Quadro, ShortWaitSpendsASixteenthUnlessTheFrameWouldEnd) {
    struct Caso {
        uint32_t prima;
        int risposta;
        uint32_t dopo;
    };
    const uint32_t sedicesimo = 142102 / 16;
    const Caso casi[] = {
        {0, 1, sedicesimo},
        {142102 - sedicesimo - 1, 1, 142102 - 1},
        {142102 - sedicesimo, 0, 142102 - sedicesimo}, // 15/16 spent: would reach the threshold
    };
    for (const Caso &c : casi) {
        g_cycle_accumulator = c.prima;
        const uint64_t quadri = g_os_quadri;
        EXPECT_EQ(os_attesa_breve(), c.risposta) << c.prima;
        EXPECT_EQ(g_cycle_accumulator, c.dopo) << c.prima;
        EXPECT_EQ(g_os_quadri, quadri);
    }
}

// Without an audio device every frame is paced; a backlog of more than
// five periods is dropped rather than caught up with frames that do not
// wait. The clock starts before the frame that starts the pacing afresh:
// frames are paced to absolute times counted from that frame's start, so
// however late any frame ends on a loaded machine, the n-th frame cannot
// end before n periods have passed, and only lower bounds are checked.
// (The two clocks may differ by a rate adjustment: a millisecond allowed.)
TEST_F(Quadro, FramesArePacedAndABacklogIsDropped) {
    // Whatever frames ran before this case are more than five periods
    // behind: the first frame drops them and starts the pacing afresh.
    usleep(useconds_t(6 * PERIODO_MS * 1000));
    const uint64_t atteso = g_tempo_attesa_us;
    auto t0 = Orologio::now();
    for (int i = 0; i < 10; i++)
        quadro();
    const double dieci = ms_da(t0);
    EXPECT_GE(dieci, 10 * PERIODO_MS - 1.0);
    // The frame that starts afresh always waits a whole period, and no
    // frame waits longer than the run lasted.
    const double attesa_ms = double(g_tempo_attesa_us - atteso) / 1000.0;
    EXPECT_GE(attesa_ms, PERIODO_MS - 1.0);
    EXPECT_LE(attesa_ms, dieci + 1.0);

    usleep(200000); // ten periods behind
    t0 = Orologio::now();
    quadro();
    quadro();
    EXPECT_GE(ms_da(t0), 2 * PERIODO_MS - 1.0);
}

} // namespace
