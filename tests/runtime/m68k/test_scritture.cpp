// The core's own fast path for word and long writes must leave the write
// watch and the observed bytes exactly as the accessors report them.
#include <gtest/gtest.h>

#include <string>

#include "runtime/debug/amiga_debug.h"
#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

class Scritture : public Core {
  protected:
    void TearDown() override {
        s_guardia = -1;
        g_debug_osservati[DATI >> 3] = 0;
    }
};

TEST_F(Scritture, TheWriteWatchSeesWritesOfTheInterpretedCode) {
    struct Caso {
        const char *nome;
        uint16_t opcode;
        int64_t guardia;
        const char *riga; // the start of the expected report, or "" for none
    };
    // MOVE.L D0,(A0) / MOVE.W D0,(A0) with A0 = DATI and D0 = $12345678.
    const Caso casi[] = {
        {"long, watch on its second word", 0x2080, DATI + 2, "[guardia] $040002 <- 5678 (2 byte)"},
        {"long, watch on its first word", 0x2080, DATI, "[guardia] $040000 <- 1234 (2 byte)"},
        {"word on the watch", 0x3080, DATI + 1, "[guardia] $040000 <- 5678 (2 byte)"},
        {"long just below the watch", 0x2080, DATI + 4, ""},
    };
    for (const Caso &k : casi) {
        g_cpu.A[0] = DATI;
        g_cpu.D[0] = 0x12345678;
        s_guardia = k.guardia;
        testing::internal::CaptureStderr();
        passo({k.opcode});
        const std::string err = testing::internal::GetCapturedStderr();
        s_guardia = -1;
        if (*k.riga)
            EXPECT_EQ(err.rfind(k.riga, 0), 0u) << k.nome << ": " << err;
        else
            EXPECT_EQ(err, "") << k.nome;
        EXPECT_EQ(m68k_read16(DATI), k.opcode == 0x2080 ? 0x1234u : 0x5678u) << k.nome;
    }
}

TEST_F(Scritture, AnObservedByteIsReportedWithTheOldAndNewValue) {
    g_debug_osservati[(DATI + 3) >> 3] |= uint8_t(1u << ((DATI + 3) & 7));
    m68k_write32(DATI, 0xAABBCCDD);
    DebugScrittura ultima{};
    const uint64_t prima = amiga_debug_scritture_riportate(&ultima);
    g_cpu.A[0] = DATI;
    g_cpu.D[0] = 0x12345678;
    passo({0x2080}); // MOVE.L D0,(A0): its second word holds the observed byte
    EXPECT_EQ(amiga_debug_scritture_riportate(&ultima), prima + 1);
    EXPECT_EQ(ultima.indirizzo, DATI + 2);
    EXPECT_EQ(ultima.vecchio, 0xCCDDu);
    EXPECT_EQ(ultima.nuovo, 0x5678u);
    EXPECT_EQ(m68k_read32(DATI), 0x12345678u);
}

} // namespace
} // namespace prova_m68k
