// The custom chips and CIAs through the memory path, Paula's mixer, the WAV
// dump and the SDL audio queue.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/amiga_debug.h"

namespace {

// Drives the emulated custom chips and CIAs with guest reads and writes, and checks the results by
// register reads, state queries and the samples Paula mixes. The fixture first clears guest
// memory, CPU speed, cycle counter, volume and chip state, because these are globals shared by the
// tests. Audio tests put samples in guest memory, set up and start a channel, advance chip time,
// then take the mixed frames from Paula's buffer. The output tests end a video frame and then call
// scarica_audio, which moves that buffer to the WAV file or the SDL queue.
constexpr uint32_t CAMPIONI = 0x10000;

// One count of ended blocks per Paula channel. The hook is a plain function pointer with no user
// data, so the counts have to be global, and SetUp zeroes them.
int g_blocchi[4];
void conta_blocco(int canale) {
    g_blocchi[canale]++;
}

class Hw : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        // 0 selects the base speed, at which one unit of g_cycle_accumulator is one chip cycle.
        // The beam test relies on this.
        imposta_cpu(0);
        g_cycle_accumulator = 0;
        amiga_paula_volume(100);
        amiga_hw_init();
        amiga_paula_fine_blocco = nullptr;
        for (int &b : g_blocchi)
            b = 0;
        t_ = 0;
        fatti_ = 0;
    }
    void TearDown() override {
        amiga_paula_fine_blocco = nullptr;
        g_cycle_accumulator = 0;
    }
    // Mixes exactly n more output frames and returns them (left, right).
    std::vector<int16_t> mescola(uint64_t n) {
        std::vector<int16_t> uscita;
        // The target is cumulative since SetUp, so rounding in one call does not build up over the
        // next ones.
        const uint64_t voluti = fatti_ + n;
        // Rounds up to the first chip cycle by which that many output frames should be complete.
        uint64_t t = uint64_t(std::ceil(double(voluti) * AMIGA_HW_HZ / PAULA_HZ_USCITA));
        // Paula's time cannot go back, so a target already passed keeps the old time.
        if (t < t_) t = t_;
        for (;;) {
            amiga_paula_avanza(t);
            const int16_t *buf;
            // Taking the frames also empties the buffer. k counts stereo frames, hence 2 * k
            // values in the insert below.
            const int k = amiga_paula_prendi(&buf);
            uscita.insert(uscita.end(), buf, buf + 2 * k);
            fatti_ += uint64_t(k);
            if (fatti_ >= voluti) break;
            // If rounding left the last frame unfinished, one more cycle is tried. A cycle is much
            // shorter than an output frame, so this does not run past the wanted count.
            t++;
        }
        t_ = t;
        return uscita;
    }
    // Chip time reached by mescola. Tests that call amiga_paula_avanza or amiga_hw_fine_quadro
    // themselves do not update it, so mixing the two styles in one test would put it behind
    // Paula's clock.
    uint64_t t_;
    // Output frames taken by mescola since SetUp.
    uint64_t fatti_;
};

uint16_t intena() {
    uint16_t v;
    // Null pointers skip the values that are not wanted; the second output is INTENA.
    amiga_hw_stato(nullptr, &v, nullptr, nullptr);
    return v;
}

TEST_F(Hw, IntenaAndIntreqSetAndClearWords) {
    struct Caso {
        int larghezza;
        uint32_t indirizzo;
        uint16_t valore;
        uint16_t prima;
        uint16_t dopo;
    };
    const Caso casi[] = {
        // A byte lands in both halves: $12 is $1212, bit 15 clear: cleared.
        {1, 0xDFF09B, 0x12, 0x7FFF, 0x6DED},
        {1, 0xDFF09A, 0x12, 0x7FFF, 0x6DED},
        // $C0 is $C0C0: bit 15 set, so $40C0 is set.
        {1, 0xDFF09A, 0xC0, 0x0001, 0x40C1},
        {2, 0xDFF09A, 0x8010, 0x0001, 0x0011},
        {2, 0xDFF09A, 0x0011, 0x0013, 0x0002},
        {2, 0xDFF09A, 0x8000, 0x0005, 0x0005},
    };
    for (const Caso &c : casi) {
        // Bit 15 clear means clear, so $7FFF turns off all fifteen bits. The next write then sets
        // exactly the starting value of the row.
        m68k_write16(0xDFF09A, 0x7FFF);
        m68k_write16(0xDFF09A, 0x8000 | c.prima);
        if (c.larghezza == 1)
            m68k_write8(c.indirizzo, c.valore);
        else
            m68k_write16(c.indirizzo, c.valore);
        EXPECT_EQ(m68k_read16(0xDFF01C), c.dopo)
            << c.larghezza << " $" << std::hex << c.indirizzo << " " << c.valore;
        EXPECT_EQ(intena(), c.dopo);
    }
    // INTREQ follows the same rule, read at INTREQR.
    m68k_write16(0xDFF09C, 0x8000 | 0x0120);
    // The byte becomes $2020 with bit 15 clear, so bit 5 goes and $0120 leaves $0100.
    m68k_write8(0xDFF09D, 0x20);
    EXPECT_EQ(m68k_read16(0xDFF01E), 0x0100);
}

TEST_F(Hw, DmaconStartsAndStopsChannels) {
    // After reset DMAEN (bit 9) and bits 4 to 8 are on, while the four audio bits are off.
    EXPECT_EQ(m68k_read16(0xDFF002), 0x03F0);
    m68k_write16(0xDFF0A4, 4); // AUD0LEN
    m68k_write16(0xDFF0A6, 428);
    m68k_write16(0xDFF0B4, 4); // AUD1LEN
    m68k_write16(0xDFF0B6, 428);
    // Sets DMAEN and AUD0EN together. Length and period were written first because the channel
    // starts on this write.
    m68k_write16(0xDFF096, 0x8201);
    EXPECT_TRUE(amiga_paula_acceso(0));
    EXPECT_FALSE(amiga_paula_acceso(1));
    // The mask keeps DMAEN and the four audio bits.
    EXPECT_EQ(m68k_read16(0xDFF002) & 0x20F, 0x201);
    m68k_write16(0xDFF096, 0x8002);
    EXPECT_EQ(m68k_read16(0xDFF002) & 0xF, 0x3);
    // DMAEN off stops every playing channel; DMACONR shows them stopped.
    m68k_write16(0xDFF096, 0x0200);
    EXPECT_FALSE(amiga_paula_acceso(0));
    EXPECT_FALSE(amiga_paula_acceso(1));
    EXPECT_EQ(m68k_read16(0xDFF002) & 0xF, 0);
    // A channel started by audio.device alone shows in DMACONR's live bits,
    // and a DMACON write that clears its bit stops it.
    m68k_write16(0xDFF096, 0x8200);
    amiga_paula_accendi(2);
    // $4 alone also shows that setting DMAEN again did not restart channels 0 and 1.
    EXPECT_EQ(m68k_read16(0xDFF002) & 0xF, 0x4);
    m68k_write16(0xDFF096, 0x0004);
    EXPECT_FALSE(amiga_paula_acceso(2));
}

TEST_F(Hw, BeamPositionAtGivenCycles) {
    struct Caso {
        int fattore;
        uint32_t accumulatore;
        uint16_t vposr;
        uint16_t vhposr;
    };
    const Caso casi[] = {
        {1, 0, 0, 0x0000},       {1, 1000, 0, 0x022E},      {1, 116223, 0, 0xFFE2},
        {1, 116224, 1, 0x0000},  {1, 142101, 1, 0x38E2},    {2, 2000, 0, 0x022E},
        {12, 12 * 116224 + 11, 1, 0x0000},
    };
    for (const Caso &c : casi) {
        imposta_cpu(c.fattore == 1 ? 0 : c.fattore);
        g_cycle_accumulator = c.accumulatore;
        const uint64_t letture = g_amiga_letture_vhpos;
        EXPECT_EQ(m68k_read16(0xDFF004) & 1, c.vposr) << c.fattore << " " << c.accumulatore;
        EXPECT_EQ(m68k_read16(0xDFF006), c.vhposr) << c.fattore << " " << c.accumulatore;
        EXPECT_EQ(m68k_read8(0xDFF006), c.vhposr >> 8);
        EXPECT_EQ(m68k_read8(0xDFF007), c.vhposr & 0xFF);
        // One word read and two byte reads of VHPOSR each count once; the VPOSR read does not
        // count.
        EXPECT_EQ(g_amiga_letture_vhpos, letture + 3);
    }
    imposta_cpu(0);
}

TEST_F(Hw, PortsPotgorAndJoysticks) {
    EXPECT_EQ(m68k_read16(0xDFF016), 0xFF00);
    amiga_hw_mouse(3, -2, 0, 1);
    // The right button pulls bit 10 low.
    EXPECT_EQ(m68k_read16(0xDFF016), 0xFB00);
    // JOY0DAT holds the vertical counter in the high byte and the horizontal one in the low byte:
    // -2 is $FE and 3 is $03.
    EXPECT_EQ(m68k_read16(0xDFF00A), 0xFE03);
    amiga_hw_mouse(-4, 1, 1, 0);
    EXPECT_EQ(m68k_read16(0xDFF016), 0xFF00);
    // Movements add up in the counters: 3 - 4 and -2 + 1 both give -1, that is $FF.
    EXPECT_EQ(m68k_read16(0xDFF00A), 0xFFFF);
    // The left button is port 0's fire: CIA-A PRA bit 6 reads it inverted.
    EXPECT_EQ(m68k_read8(0xBFE001), 0xBF);

    struct Caso {
        int su, giu, sx, dx;
        uint16_t joy1;
    };
    // Right sets bit 1 and left sets bit 9. Bits 0 and 8 are those bits exclusive-ored with down
    // and up, so left alone is $0300 but up with left is $0200.
    const Caso casi[] = {
        {0, 0, 0, 0, 0x0000}, {1, 0, 0, 0, 0x0100}, {0, 1, 0, 0, 0x0001}, {0, 0, 1, 0, 0x0300},
        {1, 0, 1, 0, 0x0200}, {0, 0, 0, 1, 0x0003}, {0, 1, 0, 1, 0x0002},
    };
    for (const Caso &c : casi) {
        amiga_hw_joystick(c.su, c.giu, c.sx, c.dx, 1);
        EXPECT_EQ(m68k_read16(0xDFF00C), c.joy1) << c.su << c.giu << c.sx << c.dx;
    }
    // Joystick fire pulls bit 7 low, while bit 6 is still low from the mouse button pressed above.
    EXPECT_EQ(m68k_read8(0xBFE001), 0x3F);
}

TEST_F(Hw, CiaIcrIsReadAndClearedWithTheKeyboardByte) {
    amiga_hw_tasto(0x45, 0);
    amiga_hw_tasto(0x45, 1);
    // Without the serial interrupt enabled the key stays queued.
    amiga_hw_fine_quadro();
    EXPECT_EQ(m68k_read8(0xBFEC01), 0);
    EXPECT_EQ(m68k_read8(0xBFED01), 0);
    // Bit 7 set means the other bits are added to the mask: this enables the serial interrupt, bit
    // 3. The mask itself is kept without bit 7.
    m68k_write8(0xBFED01, 0x88);
    uint8_t maschera;
    uint16_t intreq;
    amiga_hw_stato(nullptr, nullptr, nullptr, &maschera);
    EXPECT_EQ(maschera, 0x08);
    // Clears the requests left by the first frame, so that the INTREQ value checked below comes
    // from the next frame alone.
    m68k_write16(0xDFF09C, 0x7FFF);
    amiga_hw_fine_quadro();
    // $45 rotated left is $8A, inverted $75.
    EXPECT_EQ(m68k_read8(0xBFEC01), 0x75);
    EXPECT_EQ(m68k_read8(0xBFED01), 0x88);
    // The first read returned the serial flag with bit 7 as summary, and cleared both.
    EXPECT_EQ(m68k_read8(0xBFED01), 0);
    amiga_hw_stato(nullptr, nullptr, &intreq, nullptr);
    // Vertical blank (bit 5) and the CIA-A request (bit 3). Reading the ICR does not take back the
    // request in INTREQ.
    EXPECT_EQ(intreq, 0x0028);
    // One key leaves the queue per frame, so the release needs a frame of its own.
    amiga_hw_fine_quadro();
    // Released: $C5 rotated is $8B, inverted $74.
    EXPECT_EQ(m68k_read8(0xBFEC01), 0x74);
    EXPECT_EQ(m68k_read8(0xBFED01), 0x88);
    // TODLO counts the frames.
    EXPECT_EQ(m68k_read8(0xBFE801), 3);
    // With bit 7 clear the named bits are removed from the mask.
    m68k_write8(0xBFED01, 0x08);
    amiga_hw_stato(nullptr, nullptr, nullptr, &maschera);
    EXPECT_EQ(maschera, 0);
}

TEST_F(Hw, UnmappedAndStoredRegisters) {
    m68k_write16(0xDFF018, 0x1234);
    m68k_write8(0xBFD100, 0x5A);  // CIA-B PRB
    m68k_write8(0xBFE401, 0xB5);  // CIA-A TALO
    m68k_write8(0xBFE501, 0x1B);  // CIA-A TAHI
    m68k_write8(0xBFEE01, 0x11);  // CIA-A CRA: START
    m68k_write8(0xBFD600, 0x34);  // CIA-B TBLO
    m68k_write8(0xBFD700, 0x12);  // CIA-B TBHI
    m68k_write8(0xC00000, 0x77);  // unmapped: ignored
    struct Caso {
        int larghezza;
        uint32_t indirizzo;
        uint32_t atteso;
    };
    // CIA-A answers at odd addresses and CIA-B at even ones; the other byte reads $FF. A word read
    // at $BFE400 therefore joins $FF and TALO's $B5. Byte reads of a stored custom register give
    // its high half at the even address and its low half at the odd one.
    const Caso casi[] = {
        {2, 0xDFF018, 0x1234}, {1, 0xDFF018, 0x12},  {1, 0xDFF019, 0x34},  {2, 0xDFF200, 0xFFFF},
        {1, 0xC00000, 0xFF},   {1, 0xBFE000, 0xFF},  {1, 0xBFD101, 0xFF},  {1, 0xBFD100, 0x5A},
        {1, 0xBFE101, 0xFF},   {1, 0xBFE201, 0xFF},  {1, 0xBFE401, 0xB5},  {1, 0xBFEE01, 0x11},
        {2, 0xBFE000, 0xFFFF}, {1, 0xA00000, 0xFF},  {2, 0xBFE400, 0xFFB5},
    };
    for (const Caso &c : casi) {
        const uint32_t v = c.larghezza == 1 ? m68k_read8(c.indirizzo) : m68k_read16(c.indirizzo);
        EXPECT_EQ(v, c.atteso) << c.larghezza << " $" << std::hex << c.indirizzo;
    }
    // The state queries count no chip access.
    const DebugStats prima = g_dstat;
    // TAHI $1B and TALO $B5 joined.
    EXPECT_EQ(amiga_hw_ciaa_timer(0), 0x1BB5);
    EXPECT_EQ(amiga_hw_ciaa_avviato(0), 1);
    EXPECT_EQ(amiga_hw_ciaa_avviato(1), 0);
    EXPECT_EQ(amiga_hw_ciab_timer(1), 0x1234);
    EXPECT_EQ(amiga_hw_ciab_avviato(1), 0);
    uint16_t d, e, r;
    uint8_t m;
    amiga_hw_stato(&d, &e, &r, &m);
    uint32_t inizio;
    uint16_t l, p, v;
    // Channels 5 and 7 are outside Paula's 0 to 3. The outputs of this call are not checked, only
    // that it returns and leaves the access counts alone.
    amiga_paula_stato(5, &inizio, &l, &p, &v);
    EXPECT_EQ(amiga_paula_acceso(7), 0);
    EXPECT_EQ(g_dstat.letture_chip, prima.letture_chip);
    EXPECT_EQ(g_dstat.scritture_chip, prima.scritture_chip);
    EXPECT_EQ(g_dstat.accessi_cia, prima.accessi_cia);
    // Real accesses as a counterproof: each one moves its own counter by one.
    m68k_read16(0xDFF018);
    m68k_write8(0xBFE001, 0);
    EXPECT_EQ(g_dstat.letture_chip, prima.letture_chip + 1);
    EXPECT_EQ(g_dstat.accessi_cia, prima.accessi_cia + 1);
}

TEST_F(Hw, InterruptLevelFromIntenaAndIntreq) {
    struct Caso {
        uint16_t intena, intreq;
        int livello;
    };
    // The first row enables and requests everything except the master bit 14, so no interrupt
    // passes. The next six rows request one source for each level from 6 down to 1. In the last,
    // INTREQ holds bits 3 and 5 but only bit 5 is enabled, which gives level 3.
    const Caso casi[] = {
        {0x3FFF, 0x3FFF, 0}, {0x7FFF, 0x2000, 6}, {0x7FFF, 0x0800, 5}, {0x7FFF, 0x0080, 4},
        {0x7FFF, 0x0020, 3}, {0x7FFF, 0x0008, 2}, {0x7FFF, 0x0001, 1}, {0x4020, 0x0028, 3},
    };
    for (const Caso &c : casi) {
        m68k_write16(0xDFF09A, 0x7FFF);
        m68k_write16(0xDFF09C, 0x7FFF);
        m68k_write16(0xDFF09A, 0x8000 | c.intena);
        m68k_write16(0xDFF09C, 0x8000 | c.intreq);
        EXPECT_EQ(amiga_hw_livello_interrupt(), c.livello) << std::hex << c.intena << " " << c.intreq;
    }
}

// Paula.

void riempi(uint32_t a, uint32_t n, int8_t valore) {
    for (uint32_t i = 0; i < n; i++)
        g_amiga_mem[a + i] = uint8_t(valore);
}

TEST_F(Hw, TwoFullSamplesOnTheLeftAndVolumeCaps) {
    riempi(CAMPIONI, 64, 127);
    // The length is in words, so 32 covers the 64 bytes filled above.
    amiga_paula_imposta(0, CAMPIONI, 32, 124, 64);
    amiga_paula_imposta(3, CAMPIONI, 32, 200, 100); // volume 100 mixes as 64
    amiga_paula_accendi(0);
    amiga_paula_accendi(3);
    std::vector<int16_t> u = mescola(50);
    for (size_t i = 0; i < u.size(); i += 2) {
        // A sample mixes as value x volume x 2: 127 x 64 x 2 is 16256, and two channels make
        // 32512, still inside 16 bits. Channels 0 and 3 go left, so the right side stays 0.
        ASSERT_EQ(u[i], 32512) << i / 2;
        ASSERT_EQ(u[i + 1], 0) << i / 2;
    }
    // Channels 1 and 2 sound right; half the master volume halves it.
    amiga_paula_spegni(3);
    amiga_paula_imposta(1, CAMPIONI, 32, 124, 32);
    amiga_paula_accendi(1);
    amiga_paula_volume(50);
    u = mescola(10);
    EXPECT_EQ(u[0], 127 * 64 * 2 / 2);
    EXPECT_EQ(u[1], 127 * 32 * 2 / 2);
    amiga_paula_volume(100);
}

// Over a ramp of distinct samples, output frame i plays sample
// floor(i x 3,546,895 / period / 48,000).
TEST_F(Hw, PeriodsStepThroughTheSamples) {
    for (uint32_t i = 0; i < 2000; i++)
        g_amiga_mem[CAMPIONI + i] = uint8_t(int8_t(int(i % 251) - 125));
    for (uint16_t periodo : {uint16_t(124), uint16_t(428), uint16_t(64), uint16_t(1000)}) {
        // Restarts chip time, the frame counts and the channels for each period. It also clears
        // guest memory, so the ramp has to be written again.
        SetUp();
        for (uint32_t i = 0; i < 2000; i++)
            g_amiga_mem[CAMPIONI + i] = uint8_t(int8_t(int(i % 251) - 125));
        // 1000 words are 2000 samples. Even period 64 uses about 1155 of them in 1000 frames, so
        // the block does not loop and the index below stays in the ramp.
        amiga_paula_imposta(0, CAMPIONI, 1000, periodo, 64);
        amiga_paula_accendi(0);
        const std::vector<int16_t> u = mescola(1000);
        const double passo = 3546895.0 / periodo / 48000.0;
        for (int i = 0; i < 1000; i++) {
            // The small addend keeps a product that should be whole from being floored to the
            // sample before it.
            const uint32_t k = uint32_t(std::floor(i * passo + 1e-9));
            const int atteso = int8_t(g_amiga_mem[CAMPIONI + k]) * 64 * 2;
            ASSERT_EQ(u[2 * size_t(i)], atteso) << "periodo " << periodo << " frame " << i;
        }
    }
}

TEST_F(Hw, BlockEndsCallTheHookAndRequestTheInterrupt) {
    amiga_paula_fine_blocco = conta_blocco;
    riempi(CAMPIONI, 2, 50);
    // One word at period 124 (0.596 samples a frame): its second sample
    // ends in frame 3, so the block ends after four output frames.
    amiga_paula_imposta(0, CAMPIONI, 1, 124, 64);
    amiga_paula_accendi(0);
    mescola(3);
    EXPECT_EQ(g_blocchi[0], 0);
    mescola(1);
    EXPECT_EQ(g_blocchi[0], 1);
    uint16_t intreq;
    amiga_hw_stato(nullptr, nullptr, &intreq, nullptr);
    // The mask covers the four audio requests, bits 7 to 10; only channel 0's may be set.
    EXPECT_EQ(intreq & 0x0780, 0x0080);
    // Without a hook's stop the block loops: 2 samples each time.
    mescola(400);
    // 404 frames at 0.596 samples each are about 240.7 samples, so 120 whole blocks of two.
    EXPECT_EQ(g_blocchi[0], int(std::floor(404 * 3546895.0 / 124 / 48000 / 2)));

    // Period 63 or less: silent, and the position stays.
    amiga_paula_imposta(1, CAMPIONI, 1, 63, 64);
    amiga_paula_accendi(1);
    std::vector<int16_t> u = mescola(100);
    EXPECT_EQ(g_blocchi[1], 0);
    // Only the right side is checked, because channel 0 is still playing on the left.
    for (size_t i = 1; i < u.size(); i += 2)
        ASSERT_EQ(u[i], 0);
    // Changes period and volume without restarting the channel. The block then ends within four
    // frames, as from its first sample, which shows that the silent time did not move the
    // position.
    amiga_paula_per_vol(1, 124, 64);
    u = mescola(4);
    EXPECT_EQ(u[1], 50 * 64 * 2);
    EXPECT_EQ(g_blocchi[1], 1);
}

TEST_F(Hw, MasterZeroIsSilentButBlocksStillEnd) {
    amiga_paula_fine_blocco = conta_blocco;
    riempi(CAMPIONI, 2, 100);
    amiga_paula_volume(0);
    amiga_paula_imposta(2, CAMPIONI, 1, 124, 64);
    amiga_paula_accendi(2);
    const std::vector<int16_t> u = mescola(404);
    for (int16_t v : u)
        ASSERT_EQ(v, 0);
    EXPECT_EQ(g_blocchi[2], int(std::floor(404 * 3546895.0 / 124 / 48000 / 2)));
    amiga_paula_volume(100);
}

TEST_F(Hw, LengthZeroPlays65535Words) {
    amiga_paula_fine_blocco = conta_blocco;
    // Period 64: 1.1547 samples a frame, so 131,070 samples end in frame
    // 113,510.
    amiga_paula_imposta(0, CAMPIONI, 0, 64, 64);
    amiga_paula_accendi(0);
    const double passo = 3546895.0 / 64 / 48000;
    const uint64_t fine = uint64_t(std::ceil(131070 / passo));
    // Goes in slices of 40000 frames because one advance mixes at most a second. Here two slices
    // run, and the next call covers the rest up to one frame before the end.
    for (uint64_t fatti = 0; fatti + 40000 < fine - 1; fatti += 40000)
        mescola(40000);
    mescola((fine - 1) - fatti_);
    EXPECT_EQ(g_blocchi[0], 0);
    mescola(1);
    EXPECT_EQ(g_blocchi[0], 1);
}

TEST_F(Hw, MixingStopsAtASecondAndTimeOnlyMovesForward) {
    amiga_paula_avanza(2 * AMIGA_HW_HZ);
    const int16_t *buf;
    // Two seconds were asked for, but the buffer takes only its maximum; the rest is not mixed,
    // though the clock still reaches the full time, as checked below.
    EXPECT_EQ(amiga_paula_prendi(&buf), PAULA_MAX_FRAME);
    amiga_paula_avanza(AMIGA_HW_HZ);
    EXPECT_EQ(amiga_paula_prendi(&buf), 0);
    EXPECT_EQ(amiga_paula_fatto(), 2ull * AMIGA_HW_HZ);
    // The end of a frame mixes up to the frame's end.
    amiga_hw_init();
    amiga_hw_fine_quadro();
    // Matches only because amiga_hw_init set Paula's clock back to zero; it stood at two seconds
    // before.
    EXPECT_EQ(amiga_paula_fatto(), AMIGA_HW_CICLI_QUADRO);
    EXPECT_EQ(amiga_paula_prendi(&buf), int(AMIGA_HW_CICLI_QUADRO * 48000 / AMIGA_HW_HZ));
}

TEST_F(Hw, AudioRegistersThroughTheCustomChips) {
    riempi(CAMPIONI, 4, -60);
    m68k_write16(0xDFF0C0, 0x0001); // AUD2LCH: $10000
    m68k_write16(0xDFF0C2, 0x0001); // AUD2LCL, bit 0 dropped
    m68k_write16(0xDFF0C4, 2);
    m68k_write16(0xDFF0C6, 300);
    // $C0 & $7F is $40, full volume. Reading the register back still gives the $C0 that was
    // written.
    m68k_write16(0xDFF0C8, 0x00C0); // volume & $7F
    uint32_t inizio;
    uint16_t l, p, v;
    amiga_paula_stato(2, &inizio, &l, &p, &v);
    EXPECT_EQ(inizio, 0x10000u);
    EXPECT_EQ(l, 2);
    EXPECT_EQ(p, 300);
    EXPECT_EQ(v, 0x40);
    EXPECT_EQ(m68k_read16(0xDFF0C8), 0x00C0);
    // Places the next register write 5000 cycles into the frame.
    g_cycle_accumulator = 5000;
    m68k_write16(0xDFF096, 0x8204);
    // The write mixed up to its own time first.
    EXPECT_EQ(amiga_paula_fatto(), 5000u);
    const int16_t *buf;
    // Throws away the frames mixed before the channel started, so that the first frame taken next
    // already has channel 2 in it.
    amiga_paula_prendi(&buf);
    amiga_hw_fine_quadro();
    const int n = amiga_paula_prendi(&buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(buf[1], -60 * 64 * 2);
    EXPECT_EQ(buf[0], 0);
}

// Output.

uint32_t le(const std::string &s, size_t i, int n) {
    uint32_t v = 0;
    // Starts from the last byte, the most significant in little-endian order. The cast to uint8_t
    // keeps bytes above $7F from being sign-extended.
    for (int k = n - 1; k >= 0; k--)
        v = (v << 8) | uint8_t(s[i + size_t(k)]);
    return v;
}

TEST_F(Hw, WavDumpHeaderAndSamples) {
    char nome[] = "/tmp/paula_wavXXXXXX";
    const int fd = mkstemp(nome);
    ASSERT_GE(fd, 0);
    close(fd);
    s_wav = fopen(nome, "wb");
    ASSERT_NE(s_wav, nullptr);
    // Leaves 44 bytes free for the header, which has its final sizes in the file once chiudi_wav
    // has run.
    ASSERT_EQ(fseek(s_wav, 44, SEEK_SET), 0);
    s_wav_byte = 0;
    riempi(CAMPIONI, 4, -1);
    amiga_paula_imposta(0, CAMPIONI, 2, 124, 64);
    amiga_paula_imposta(1, CAMPIONI, 2, 124, 10);
    amiga_paula_accendi(0);
    amiga_paula_accendi(1);
    amiga_hw_fine_quadro();
    scarica_audio();
    amiga_hw_fine_quadro();
    scarica_audio();
    chiudi_wav();
    EXPECT_EQ(s_wav, nullptr);
    FILE *f = fopen(nome, "rb");
    ASSERT_NE(f, nullptr);
    std::string wav;
    char blocco[4096];
    size_t k;
    while ((k = fread(blocco, 1, sizeof blocco, f)) > 0)
        wav.append(blocco, k);
    fclose(f);
    remove(nome);
    // Sums the two video frames before dividing, so the fraction lost to rounding is that of the
    // total, not of each frame.
    const uint32_t frame = uint32_t(2 * AMIGA_HW_CICLI_QUADRO * 48000 / AMIGA_HW_HZ);
    const uint32_t dati = frame * 4;
    ASSERT_EQ(wav.size(), 44 + dati);
    // The sizes fill only their two low bytes, since two frames of sound are far below 65,536
    // bytes. $BB80 is 48,000 frames a second and $2EE00 is 192,000 bytes a second, at 4 bytes a
    // frame.
    const uint8_t atteso[44] = {
        'R', 'I', 'F', 'F', uint8_t(dati + 36), uint8_t((dati + 36) >> 8), 0, 0,
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
        0x80, 0xBB, 0, 0, 0x00, 0xEE, 0x02, 0, 4, 0, 16, 0,
        'd', 'a', 't', 'a', uint8_t(dati), uint8_t(dati >> 8), 0, 0};
    for (int i = 0; i < 44; i++)
        EXPECT_EQ(uint8_t(wav[size_t(i)]), atteso[i]) << "byte " << i;
    for (uint32_t i = 0; i < frame; i++) {
        // Sample -1 gives -1 x 64 x 2 on the left and -1 x 10 x 2 on the right.
        ASSERT_EQ(int16_t(le(wav, 44 + 4 * i, 2)), -128) << i;
        ASSERT_EQ(int16_t(le(wav, 46 + 4 * i, 2)), -20) << i;
    }
}

// The queue of a paused dummy device never drains: each frame's samples
// join it while it holds fewer than 38,400 bytes, then they are dropped,
// and the frame function never waits for it.
TEST_F(Hw, SdlQueueTakesFramesBelowItsLimitAndNeverBlocks) {
    // SDL reads the driver name when the audio subsystem starts, so it must be set before that.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec voluto{}, avuto{};
    voluto.freq = 48000;
    voluto.format = AUDIO_S16LSB;
    voluto.channels = 2;
    voluto.samples = 1024;
    // SDL opens a device paused, and nothing here starts it, so the queue only grows.
    s_audio_sdl = SDL_OpenAudioDevice(nullptr, 0, &voluto, &avuto, 0);
    ASSERT_NE(s_audio_sdl, 0u) << SDL_GetError();
    uint32_t atteso = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int q = 0; q < 30; q++) {
        amiga_hw_fine_quadro();
        // What the frame mixed, counted the way scarica_audio will take it.
        const uint32_t byte = uint32_t(
            (uint64_t(q + 1) * AMIGA_HW_CICLI_QUADRO * 48000 / AMIGA_HW_HZ -
             uint64_t(q) * AMIGA_HW_CICLI_QUADRO * 48000 / AMIGA_HW_HZ) * 4);
        // The limit is tested before adding, so the last accepted frame may carry the queue past
        // it by less than one frame's bytes. The upper bound of 4000 after the loop allows for
        // that.
        if (atteso < PAULA_CODA_MASSIMA) atteso += byte;
        scarica_audio();
        ASSERT_EQ(SDL_GetQueuedAudioSize(s_audio_sdl), atteso) << "frame " << q;
    }
    EXPECT_GE(atteso, PAULA_CODA_MASSIMA);
    EXPECT_LT(atteso, PAULA_CODA_MASSIMA + 4000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    SDL_CloseAudioDevice(s_audio_sdl);
    // The handle is shared with scarica_audio and later tests; zero stands for no device.
    s_audio_sdl = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Without a device the samples only leave the buffer.
    amiga_hw_fine_quadro();
    scarica_audio();
    const int16_t *buf;
    // Nothing is left to take, so scarica_audio emptied the buffer even with nowhere to send it.
    EXPECT_EQ(amiga_paula_prendi(&buf), 0);
}

} // namespace
