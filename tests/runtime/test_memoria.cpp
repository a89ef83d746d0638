// Guest memory routing, the CPU factor, the write watch and the observed
// addresses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"

namespace {

class Memoria : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        memset(g_debug_osservati, 0, sizeof g_debug_osservati);
        amiga_debug_scritture_azzera();
        s_guardia = -1;
        g_cpu = {};
    }
    void TearDown() override { s_guardia = -1; }
};

// What one byte of the address space is, straight from the memory map.
enum Tipo { RAM, HW, NULLA };
Tipo tipo(uint64_t a) {
    if (a < 0xA00000 || (a >= 0x8000000 && a <= 0xFFFFFFF)) return RAM;
    return a <= 0xFFFFFF ? HW : NULLA;
}

// Slow references of the accessors, byte by byte from the map: what is not
// RAM up to $FFFFFF is the hardware model's to answer.
uint32_t rif_read8(uint32_t a) {
    switch (tipo(a)) {
    case RAM: return g_amiga_mem[a];
    case HW: return amiga_hw_read8(a);
    default: return 0;
    }
}
uint32_t rif_read16(uint32_t a) {
    if (tipo(a) == RAM && tipo(uint64_t(a) + 1) == RAM) return (g_amiga_mem[a] << 8) | g_amiga_mem[a + 1];
    return a <= 0xFFFFFF ? amiga_hw_read16(a) : 0;
}
uint32_t rif_read32(uint32_t a) { return (rif_read16(a) << 16) | rif_read16(a + 2); }

TEST_F(Memoria, ReadsFollowTheMapAtEveryBoundary) {
    const uint32_t confini[] = {0x0,       0x9FFFFC, 0xA00000,  0xBFE001,  0xDFF000, 0xFFFFFC,
                                0x1000000, 0x7FFFFFC, 0x8000000, 0xFFFFFFC, 0x10000000, 0xFFFFFFF0};
    // Distinct bytes wherever RAM is, so a byte taken from the wrong place shows.
    for (uint32_t c : confini)
        for (int d = -8; d < 8; ++d) {
            uint32_t a = c + uint32_t(d);
            if (tipo(a) == RAM) g_amiga_mem[a] = uint8_t(0xA5 ^ a ^ (a >> 8));
        }
    for (uint32_t c : confini) {
        for (int d = -6; d < 6; ++d) {
            uint32_t a = c + uint32_t(d);
            SCOPED_TRACE(testing::Message() << "indirizzo $" << std::hex << a);
            EXPECT_EQ(m68k_read8(a), rif_read8(a));
            EXPECT_EQ(m68k_read16(a), rif_read16(a));
            EXPECT_EQ(m68k_read32(a), rif_read32(a));
        }
    }
}

TEST_F(Memoria, ReadCasesOfTheMap) {
    g_amiga_mem[0x9FFFFE] = 0x12;
    g_amiga_mem[0x9FFFFF] = 0x34;
    g_amiga_mem[0x8000000] = 0x77;
    g_amiga_mem[0xFFFFFFE] = 0xAB;
    g_amiga_mem[0xFFFFFFF] = 0xCD;
    struct Caso {
        int larghezza;
        uint32_t indirizzo;
        uint32_t atteso;
    } casi[] = {
        {4, 0x9FFFFE, 0x1234FFFF}, // the word at $A00000 is hardware
        {2, 0x9FFFFF, 0xFFFF},     // a straddling word goes whole to the hardware model
        {1, 0xC00000, 0xFF},       {1, 0x1000000, 0},  {1, 0x8000000, 0x77},
        {1, 0xDFF200, 0xFF},       {2, 0xFFFFFF, 0xFFFF}, {2, 0xFFFFFFF, 0},
        {4, 0xFFFFFFE, 0xABCD0000}, {4, 0x7FFFFFE, 0x00007700},
        {1, 0xFFFFFFFF, 0},
    };
    for (const Caso &c : casi) {
        uint32_t v = c.larghezza == 1 ? m68k_read8(c.indirizzo)
                     : c.larghezza == 2 ? m68k_read16(c.indirizzo)
                                        : m68k_read32(c.indirizzo);
        EXPECT_EQ(v, c.atteso) << "read" << c.larghezza * 8 << " $" << std::hex << c.indirizzo;
    }
}

TEST_F(Memoria, WritesAreBigEndianAndStayInRam) {
    m68k_write32(0x1000, 0x11223344);
    EXPECT_EQ(0, memcmp(g_amiga_mem + 0x1000, "\x11\x22\x33\x44", 4));
    m68k_write16(0x8000001, 0xBEEF); // odd addresses are not checked
    EXPECT_EQ(m68k_read16(0x8000001), 0xBEEFu);

    // A word write to $9FFFFF goes to the hardware model: both bytes stay.
    g_amiga_mem[0x9FFFFF] = 0x5A;
    m68k_write16(0x9FFFFF, 0x1234);
    EXPECT_EQ(g_amiga_mem[0x9FFFFF], 0x5A);
    EXPECT_EQ(g_amiga_mem[0xA00000], 0);

    // Each half of a long decides by itself.
    m68k_write32(0x9FFFFE, 0xCAFEF00D);
    EXPECT_EQ(m68k_read16(0x9FFFFE), 0xCAFEu);
    EXPECT_EQ(g_amiga_mem[0xA00000], 0);
    m68k_write32(0xFFFFFFE, 0x01020304);
    EXPECT_EQ(m68k_read16(0xFFFFFFE), 0x0102u);

    // Hardware and unmapped writes never reach the array behind them.
    for (uint32_t a : {0xA00000u, 0xBFE001u, 0xDFF180u, 0xFFFFFFu, 0x1000000u, 0x7FFFFFFu}) {
        m68k_write8(a, 0x99);
        m68k_write16(a, 0x9999);
        m68k_write32(a, 0x99999999);
        EXPECT_EQ(g_amiga_mem[a], 0) << std::hex << a;
    }
    m68k_write32(0xFFFFFFFE, 0x12345678); // wraps to 0 for its low word
    EXPECT_EQ(m68k_read16(0), 0x5678u);
}

TEST_F(Memoria, CpuFactor) {
    struct Caso {
        int chiesto;
        uint32_t fattore;
    } casi[] = {{0, 1}, {1, 12}, {-5, 12}, {2, 2}, {12, 12}, {40, 40}};
    for (const Caso &c : casi) {
        g_cycle_accumulator = 0;
        EXPECT_EQ(imposta_cpu(c.chiesto), c.fattore * 142102u) << c.chiesto;
        EXPECT_EQ(g_amiga_cpu_x, c.fattore) << c.chiesto;
        EXPECT_EQ(g_vblank_threshold, c.fattore * 142102u) << c.chiesto;
    }
    EXPECT_EQ(imposta_cpu(40), 5684080u);

    // The cycles of the current frame are rescaled, truncating.
    imposta_cpu(12);
    g_cycle_accumulator = 1200;
    imposta_cpu(40);
    EXPECT_EQ(g_cycle_accumulator, 4000u);
    imposta_cpu(12);
    EXPECT_EQ(g_cycle_accumulator, 1200u);
    g_cycle_accumulator = 1211;
    imposta_cpu(40);
    EXPECT_EQ(g_cycle_accumulator, 4000u);

    // The game's wish gives way to AMIGA_CPU.
    imposta_cpu(12);
    setenv("AMIGA_CPU", "7", 1);
    amiga_cpu_del_gioco(40);
    EXPECT_EQ(g_amiga_cpu_x, 12u);
    unsetenv("AMIGA_CPU");
    amiga_cpu_del_gioco(40);
    EXPECT_EQ(g_amiga_cpu_x, 40u);
    imposta_cpu(0);
    g_cycle_accumulator = 0;
}

std::string righe_guardia(void (*scrivi)()) {
    testing::internal::CaptureStderr();
    scrivi();
    return testing::internal::GetCapturedStderr();
}

TEST_F(Memoria, WriteWatchReportsOverlappingWrites) {
    g_cpu.A[7] = 0x1FEFF0;
    struct Caso {
        const char *nome;
        void (*scrivi)();
        const char *atteso;
    } casi[] = {
        {"long at $FFE: only its second word", [] { m68k_write32(0xFFE, 0xAABBCCDD); },
         "[guardia] $001000 <- CCDD (2 byte) quadro 0, ultima chiamata ritorna a $000000, A7=$1FEFF0\n"},
        {"byte inside", [] { m68k_write8(0x1003, 5); },
         "[guardia] $001003 <- 05 (1 byte) quadro 0, ultima chiamata ritorna a $000000, A7=$1FEFF0\n"},
        {"word across the start", [] { m68k_write16(0xFFF, 0x1); },
         "[guardia] $000FFF <- 0001 (2 byte) quadro 0, ultima chiamata ritorna a $000000, A7=$1FEFF0\n"},
        {"word just before", [] { m68k_write16(0xFFE, 0x1); }, ""},
        {"byte just after", [] { m68k_write8(0x1004, 1); }, ""},
        {"byte at the second watched address", [] { m68k_write8(0x1001, 0x80); },
         "[guardia] $001001 <- 80 (1 byte) quadro 0, ultima chiamata ritorna a $000000, A7=$1FEFF0\n"},
    };
    s_guardia = 0x1000;
    for (const Caso &c : casi) EXPECT_EQ(righe_guardia(c.scrivi), c.atteso) << c.nome;
    EXPECT_EQ(m68k_read32(0x1000), 0x01800005u) << "watched writes still land";

    // A watch on an address that is not RAM still reports.
    s_guardia = 0xDFF180;
    EXPECT_NE(righe_guardia([] { m68k_write16(0xDFF180, 0x0F00); }), "");
    s_guardia = -1;
    EXPECT_EQ(righe_guardia([] { m68k_write32(0x1000, 0); }), "");
}

TEST_F(Memoria, NativeWritersReportToTheWatch) {
    s_guardia = 0x2000;
    testing::internal::CaptureStderr();
    os_guardia_c(0x1FFF, "linea");
    os_guardia_c(0x2002, "linea");
    os_guardia_c(0x2004, "blitter");
    std::string uscita = testing::internal::GetCapturedStderr();
    EXPECT_EQ(uscita, "[guardia] $002002 scritto da linea (runner) quadro 0, task $000000, "
                      "ultima chiamata ritorna a $000000\n");
    s_guardia = -1;
    testing::internal::CaptureStderr();
    os_guardia_c(0x2000, "linea");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

void osserva(uint32_t a) { g_debug_osservati[a >> 3] |= uint8_t(1 << (a & 7)); }

TEST_F(Memoria, ObservedWritesAreReportedEvenWhenUnchanged) {
    osserva(0x2001);
    osserva(0xFFFFF);
    EXPECT_EQ(amiga_debug_osservato(0x2001), 1);
    EXPECT_EQ(amiga_debug_osservato(0x2000), 0);
    EXPECT_EQ(amiga_debug_osservato(0x100001), 0);

    DebugScrittura u;
    g_amiga_mem[0x2001] = 0x42;
    m68k_write8(0x2001, 0x42);
    ASSERT_EQ(amiga_debug_scritture_riportate(&u), 1u);
    EXPECT_EQ(u.indirizzo, 0x2001u);
    EXPECT_EQ(u.dimensione, 1);
    EXPECT_EQ(u.vecchio, 0x42u);
    EXPECT_EQ(u.nuovo, 0x42u);

    // A word is reported when either of its bytes is observed, whole.
    m68k_write16(0x2000, 0x1234);
    ASSERT_EQ(amiga_debug_scritture_riportate(&u), 2u);
    EXPECT_EQ(u.indirizzo, 0x2000u);
    EXPECT_EQ(u.dimensione, 2);
    EXPECT_EQ(u.vecchio, 0x0042u);
    EXPECT_EQ(u.nuovo, 0x1234u);
    m68k_write16(0x2001, 0x5555);
    EXPECT_EQ(amiga_debug_scritture_riportate(nullptr), 3u);

    // A long is two words: only the observed one reports.
    m68k_write32(0x1FFE, 0xAAAABBBB);
    ASSERT_EQ(amiga_debug_scritture_riportate(&u), 4u);
    EXPECT_EQ(u.indirizzo, 0x2000u);
    EXPECT_EQ(u.nuovo, 0xBBBBu);

    // Unobserved bytes, and the last observed byte's neighbour above the bitmap.
    m68k_write8(0x2002, 1);
    m68k_write16(0x2002, 1);
    EXPECT_EQ(amiga_debug_scritture_riportate(nullptr), 4u);
    m68k_write16(0xFFFFF, 0x0102);
    ASSERT_EQ(amiga_debug_scritture_riportate(&u), 5u);
    EXPECT_EQ(u.indirizzo, 0xFFFFFu);
}

} // namespace
