// Code the guest writes while it runs, and code written where other code
// ran before: each of the core's loops (the threaded chains, with and
// without a flow-change hook, and the per-instruction hook's loop) runs
// what memory holds at the moment it gets there, whatever it ran from the
// same address before. Also the accessors' slow ways taken in the middle
// of a chain, which must leave every value of the instruction as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

enum class Ciclo { filato, filato_con_salto, con_aggancio };

const char *nome(Ciclo c) {
    switch (c) {
    case Ciclo::filato:
        return "filato";
    case Ciclo::filato_con_salto:
        return "filato con salto";
    default:
        return "con aggancio";
    }
}

int s_salti = 0;
void conta_salto(M68kCorsa *, uint32_t) {
    s_salti++;
}
void nessun_effetto(M68kCorsa *, uint32_t) {}

constexpr Ciclo CICLI[] = {Ciclo::filato, Ciclo::filato_con_salto, Ciclo::con_aggancio};
// Slices of one cycle, a few instructions and one long run: the chains end
// and start again anywhere in the code.
constexpr int FETTE[] = {1, 13, 1000000};

class CodiceRiscritto : public Core {
  protected:
    // Places the code at CODICE and runs it until the STOP that ends it
    // (the PC is then the code's end).
    void corri(const std::vector<uint8_t> &codice, Ciclo ciclo, int fetta) {
        scrivi_byte(CODICE, codice);
        corri_messo(uint32_t(codice.size()), ciclo, fetta);
    }
    void corri_messo(uint32_t lunghezza, Ciclo ciclo, int fetta) {
        const uint32_t fine = CODICE + lunghezza;
        corsa.pc = CODICE;
        corsa.salto = ciclo == Ciclo::filato_con_salto ? &conta_salto : nullptr;
        corsa.guardia.ampiezza = M68K_OGNI_PC;
        corsa.aggancio = ciclo == Ciclo::con_aggancio ? &nessun_effetto : nullptr;
        s_salti = 0;
        while (corsa.pc != fine && corsa.istruzioni < 100000)
            m68k_esegui(&corsa, fetta);
        EXPECT_EQ(corsa.pc, fine) << "the code did not reach its STOP";
        EXPECT_EQ(corsa.fermato, 1) << "the slice ended on the STOP";
    }
};

struct Caso {
    const char *nome;
    const char *sorgente; // ends with the STOP
    uint32_t d0;
};

TEST_F(CodiceRiscritto, TheCoreRunsWhatTheGuestWroteLast) {
    const Caso casi[] = {
        // The instruction after the store is the new one.
        {"the next instruction",
         "lea (patch,%pc),%a1\n move.w #0x702A,(%a1)\npatch: moveq #1,%d0\n stop #0x2700", 42},
        // Only an extension word changes: an operand decoded before the
        // store would still be 0.
        {"an operand",
         "lea (imm+2,%pc),%a1\n move.l #0x12345678,(%a1)\n"
         "imm: .short 0x203C,0,1 | move.l #1,%d0, as written\n stop #0x2700",
         0x12345678},
        // Each round adds the immediate, then raises it: 1+2+3+4+5.
        {"a loop raising its own immediate",
         "moveq #0,%d0\n moveq #4,%d7\n lea (boucle+2,%pc),%a1\n"
         "boucle: addi.w #1,%d0\n addq.w #1,(%a1)\n dbf %d7,boucle\n stop #0x2700",
         15},
        // The loop's branch back becomes a NOP in its third round.
        {"a loop removing its own branch",
         "moveq #0,%d0\n lea (indietro,%pc),%a1\n"
         "boucle: addq.l #1,%d0\n cmpi.l #3,%d0\n bne.s indietro\n move.w #0x4E71,(%a1)\n"
         "indietro: bra.s boucle\n stop #0x2700",
         3},
        // A routine copied into a buffer and called, then another copied
        // over it and called from the same JSR.
        {"a routine replaced at the same address",
         "lea 0x40000,%a2\n move.l #0x70054E75,(%a2)\n moveq #1,%d6\n"
         "chiama: jsr (%a2)\n lsl.l #4,%d1\n add.l %d0,%d1\n move.l #0x70074E75,(%a2)\n"
         " dbf %d6,chiama\n move.l %d1,%d0\n stop #0x2700",
         0x57},
        // Byte stores that rewrite the low byte of a MOVEQ one round at a
        // time, the code reached through a branch each time.
        {"a byte store into a MOVEQ",
         "moveq #0,%d1\n moveq #2,%d6\n lea (m+1,%pc),%a1\n"
         " lea (m,%pc),%a2\ngiro: jmp (%a2)\nm: moveq #9,%d0\n add.l %d0,%d1\n addq.b #1,(%a1)\n dbf %d6,giro\n"
         " move.l %d1,%d0\n stop #0x2700",
         9 + 10 + 11},
    };
    for (const Caso &k : casi) {
        const std::vector<uint8_t> codice = assembla(k.sorgente);
        ASSERT_FALSE(codice.empty()) << k.nome;
        for (Ciclo ciclo : CICLI)
            for (int fetta : FETTE) {
                SCOPED_TRACE(std::string(k.nome) + ", " + nome(ciclo) + ", fetta " +
                             std::to_string(fetta));
                Core::SetUp();
                corri(codice, ciclo, fetta);
                EXPECT_EQ(g_cpu.D[0], k.d0);
            }
    }
}

// The write watch on the instruction the guest rewrites: its store is
// reported once, as the watch reports any store, and the new instruction
// runs.
TEST_F(CodiceRiscritto, AWatchedRewriteIsReportedAndRun) {
    const std::vector<uint8_t> codice =
        assembla("lea (patch,%pc),%a1\n move.w #0x702A,(%a1)\npatch: moveq #1,%d0\n stop #0x2700");
    ASSERT_FALSE(codice.empty());
    for (Ciclo ciclo : CICLI) {
        SCOPED_TRACE(nome(ciclo));
        Core::SetUp();
        // lea (4 bytes) and move.w #,(a1) (4 bytes) come first.
        scrivi_byte(CODICE, codice);
        s_guardia = CODICE + 8;
        testing::internal::CaptureStderr();
        corri_messo(uint32_t(codice.size()), ciclo, 1000000);
        const std::string err = testing::internal::GetCapturedStderr();
        s_guardia = -1;
        EXPECT_EQ(g_cpu.D[0], 42u);
        EXPECT_NE(err.find("[guardia] $010008 <- 702A (2 byte)"), std::string::npos) << err;
        EXPECT_EQ(err.find("[guardia]"), err.rfind("[guardia]")) << err;
    }
}

// Memory the accessors reach the slow way (a byte or word store into the
// first megabyte, where the debugging tools may observe bytes; addresses
// outside RAM, which read 0 and keep nothing; code in the high RAM zone)
// in the middle of a chain: every register and every stored byte is what
// the per-instruction hook's loop, which keeps the whole state in the run
// record, gives.
TEST_F(CodiceRiscritto, SlowAccessesInAChainKeepTheInstructionsValues) {
    const char *sorgente =
        "move.l #0x11223344,%d1\n move.l #0x55667788,%d2\n moveq #3,%d3\n moveq #-2,%d4\n"
        " lea 0x40000,%a1\n lea 0x1000000,%a0\n lea 0x40100,%a3\n moveq #7,%d7\n"
        "giro: move.w %d1,(%a1)+\n move.b %d2,(1,%a1,%d3.w)\n add.l (%a0)+,%d2\n"
        " move.b (%a0,%d4.w),%d5\n addq.w #1,(%a1)\n sub.l %d3,%d1\n"
        " movem.l %d1-%d3,-(%a3)\n eor.l %d1,%d2\n move.l %d2,(-4,%a0)\n"
        " move.w (0x1000002).l,%d6\n add.w %d6,%d5\n rol.l #5,%d1\n dbf %d7,giro\n"
        " lea 0x8000100,%a4\n move.l #0x70114E75,(%a4)\n jsr (%a4)\n add.l %d1,%d0\n"
        " stop #0x2700";
    const std::vector<uint8_t> codice = assembla(sorgente);
    ASSERT_FALSE(codice.empty());
    // The reference: the loop with the per-instruction hook.
    corri(codice, Ciclo::con_aggancio, 1000000);
    const GuestRegisters atteso = g_cpu;
    std::vector<uint8_t> memoria(g_amiga_mem + DATI, g_amiga_mem + DATI + 0x200);
    ASSERT_NE(atteso.D[0], 0u);
    for (Ciclo ciclo : {Ciclo::filato, Ciclo::filato_con_salto}) {
        for (int fetta : FETTE) {
            SCOPED_TRACE(std::string(nome(ciclo)) + ", fetta " + std::to_string(fetta));
            Core::SetUp();
            corri(codice, ciclo, fetta);
            for (int i = 0; i < 8; i++) {
                EXPECT_EQ(g_cpu.D[i], atteso.D[i]) << "D" << i;
                EXPECT_EQ(g_cpu.A[i], atteso.A[i]) << "A" << i;
            }
            EXPECT_EQ(g_cpu.SR, atteso.SR);
            EXPECT_EQ(std::vector<uint8_t>(g_amiga_mem + DATI, g_amiga_mem + DATI + 0x200),
                      memoria);
            // Eight DBF, the JSR and the RTS; the STOP is no change of flow
            // the watch sees.
            if (ciclo == Ciclo::filato_con_salto) {
                EXPECT_EQ(s_salti, 8 + 2);
            }
        }
    }
}

} // namespace
} // namespace prova_m68k
