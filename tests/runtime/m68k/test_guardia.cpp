// The flow-change watch: the flow-change handlers themselves test where
// the code goes (a range, two marks, every call when asked), on the
// address the dispatcher would use, and call the hook only there, with the
// instruction's opcode; STOP says so in the run record instead. The same
// on each of the core's loops: the threaded chains, the per-instruction
// hook's loop and the checked memory of the verification mode.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/runtime/m68k/m68k_prova.h"
#include "tests/runtime/m68k/memoria_ram.h"

namespace prova_m68k {
namespace {

// The watched range (just past the code, so that branches reach it) and
// the marks of these tests.
constexpr uint32_t BASSO = CODICE + 0x100;
constexpr uint32_t AMPIEZZA = 0x100;
constexpr uint32_t SEGNO = 0xF00000;
constexpr uint32_t SEGNO_BASSO = 12;
// A STOP at offset 0x110 of the code, inside the range, and one at 0x200,
// just past it.
#define DENTRO "\n .org 0x110\ndentro: stop #0x2700\n .org 0x200\nfuori: stop #0x2700"

struct Visto {
    uint32_t pc;
    uint32_t opcode;
    bool operator==(const Visto &) const = default;
};
std::ostream &operator<<(std::ostream &o, const Visto &v) {
    return o << std::hex << "{pc $" << v.pc << ", opcode $" << v.opcode << "}" << std::dec;
}
std::vector<Visto> s_visti;

// Records the call and stops there, as the fallback stops at native code.
void registra(M68kCorsa *c, uint32_t pc) {
    s_visti.push_back({pc, c->opcode_salto});
    m68k_fine_fetta(c);
}

void nessun_effetto(M68kCorsa *, uint32_t) {}

using memoria_ram::MEMORIA;

enum class Ciclo { filato, con_aggancio, verificato };
const char *nome(Ciclo c) {
    return c == Ciclo::filato ? "filato" : c == Ciclo::con_aggancio ? "con aggancio" : "verificato";
}

struct Caso {
    const char *nome;
    const char *sorgente; // at CODICE; code that runs on ends with a STOP
    bool chiamate;        // the watch asks for every call
    std::vector<Visto> visti;
    uint32_t pc; // where the run stopped
};

class Guardia : public Core {
  protected:
    // Runs the code on one of the loops with the watch set, until the hook
    // or a STOP ends the slice.
    void corri(const Caso &k, Ciclo ciclo) {
        const std::vector<uint8_t> codice = assembla(k.sorgente);
        ASSERT_FALSE(codice.empty());
        scrivi_byte(CODICE, codice);
        // Other targets: a STOP in ordinary code and one in the high RAM zone.
        scrivi_parole(0x30000, {0x4E72, 0x2700});
        scrivi_parole(0x8F00000, {0x4E72, 0x2700});
        corsa.pc = CODICE;
        corsa.salto = &registra;
        corsa.guardia = {BASSO, AMPIEZZA, {SEGNO, SEGNO_BASSO}, k.chiamate};
        corsa.aggancio = ciclo == Ciclo::con_aggancio ? &nessun_effetto : nullptr;
        corsa.memoria = ciclo == Ciclo::verificato ? &MEMORIA : nullptr;
        s_visti.clear();
        m68k_esegui(&corsa, 100000);
    }
};

TEST_F(Guardia, TheHookIsCalledOnlyWhereTheWatchLooks) {
    const Caso casi[] = {
        {"jmp into the range", "jmp dentro" DENTRO, false, {{BASSO + 0x10, 0x4EFA}}, BASSO + 0x10},
        {"bra.w into the range's last word",
         "bra.w ultima\n .org 0x1FE\nultima: nop",
         false,
         {{BASSO + 0xFE, 0x6000}},
         BASSO + 0xFE},
        {"rts onto the first mark", "pea 0xF00000\n rts", false, {{SEGNO, 0x4E75}}, SEGNO},
        {"rts onto the mark 12", "pea 12.w\n rts", false, {{SEGNO_BASSO, 0x4E75}}, SEGNO_BASSO},
        // The dispatcher cuts this address to 24 bits: it is the mark 12.
        {"a jump whose cut address is a mark",
         "jmp 0x0100000C",
         false,
         {{0x0100000C, 0x4EF9}},
         0x0100000C},
        // RTE pops SR and the PC: the hook learns it was an RTE.
        {"rte into the range",
         "pea dentro\n move.w #0,-(%sp)\n rte" DENTRO,
         false,
         {{BASSO + 0x10, 0x4E73}},
         BASSO + 0x10},
        {"rtd onto the first mark", "pea 0xF00000\n rtd #0", false, {{SEGNO, 0x4E74}}, SEGNO},
        {"rtr into the range",
         "pea dentro\n move.w #0,-(%sp)\n rtr" DENTRO,
         false,
         {{BASSO + 0x10, 0x4E77}},
         BASSO + 0x10},
        {"a taken bcc into the range",
         "moveq #0,%d0\n beq.w dentro" DENTRO,
         false,
         {{BASSO + 0x10, 0x6700}},
         BASSO + 0x10},
        {"dbf into the range",
         "moveq #1,%d7\n bra.w giu\n .org 0x110\ndentro: stop #0x2700\n .org 0x200\n"
         "giu: dbf %d7,dentro\n stop #0x2700",
         false,
         {{BASSO + 0x10, 0x51CF}},
         BASSO + 0x10},
        {"jsr outside the range, calls watched", "jsr 0x30000", true, {{0x30000, 0x4EB9}}, 0x30000},
        {"bsr, calls watched",
         "bsr.s 1f\n nop\n1: stop #0x2700",
         true,
         {{CODICE + 4, 0x6102}},
         CODICE + 4},
        // None of these may call out: each runs on to its STOP.
        {"jsr outside the range, calls not watched", "jsr 0x30000", false, {}, 0x30004},
        {"loops and branches in ordinary code",
         "moveq #3,%d7\n1: dbf %d7,1b\n bra.s 2f\n nop\n2: bsr.s 3f\n stop #0x2700\n3: rts",
         false,
         {},
         CODICE + 16},
        {"just past the range", "jmp fuori" DENTRO, false, {}, BASSO + 0x104},
        // The high RAM zone is not cut: $8F00000 is not the mark $F00000.
        {"the high RAM zone", "jmp 0x8F00000", false, {}, 0x8F00004},
        // A branch not taken stays in ordinary code.
        {"a bcc not taken",
         "moveq #1,%d0\n beq.w dentro\n stop #0x2700" DENTRO,
         false,
         {},
         CODICE + 10},
    };
    for (const Caso &k : casi)
        for (Ciclo ciclo : {Ciclo::filato, Ciclo::con_aggancio, Ciclo::verificato}) {
            SCOPED_TRACE(std::string(k.nome) + ", " + nome(ciclo));
            Core::SetUp();
            corri(k, ciclo);
            EXPECT_EQ(s_visti, k.visti);
            EXPECT_EQ(corsa.pc, k.pc);
        }
}

// STOP ends the slice and says so; it is no flow change the hook sees,
// whatever the watch, and the next slice clears the mark and resumes after
// it.
TEST_F(Guardia, StopEndsTheSliceAndSaysSo) {
    for (Ciclo ciclo : {Ciclo::filato, Ciclo::con_aggancio, Ciclo::verificato}) {
        SCOPED_TRACE(nome(ciclo));
        Core::SetUp();
        const Caso k{"stop",
                     "moveq #1,%d0\n stop #0x2015\n moveq #2,%d0\n bra.s 1f\n nop\n1: nop",
                     true,
                     {},
                     CODICE + 6};
        corri(k, ciclo);
        EXPECT_EQ(corsa.fermato, 1);
        EXPECT_EQ(corsa.pc, CODICE + 6);
        EXPECT_EQ(g_cpu.SR, 0x0015u);
        EXPECT_TRUE(s_visti.empty());
        EXPECT_EQ(g_cpu.D[0], 1u);
        // Every PC watched now: the BRA calls, the STOP did not.
        corsa.guardia.ampiezza = M68K_OGNI_PC;
        m68k_esegui(&corsa, 100000);
        EXPECT_EQ(corsa.fermato, 0);
        EXPECT_EQ(g_cpu.D[0], 2u);
        EXPECT_EQ(s_visti, (std::vector<Visto>{{CODICE + 12, 0x6002}}));
        EXPECT_EQ(corsa.pc, CODICE + 12);
    }
}

// The per-instruction hook and the checked callbacks read SR through the
// core while a slice runs, and a hook that sets it there is heard.
struct Osservato {
    std::vector<uint16_t> sr;
};
void guarda_sr(M68kCorsa *c, uint32_t pc) {
    Osservato *o = static_cast<Osservato *>(c->utente);
    o->sr.push_back(uint16_t(m68k_registro(c, M68K_SR)));
    // Before the ADDX: X and Z set, so that it adds 1 and keeps Z clear.
    if (pc == CODICE + 4) m68k_imposta_registro(c, M68K_SR, 0x0014);
}

TEST_F(Guardia, AHookReadsAndSetsSrThroughTheCore) {
    // MOVEQ #0,D0 (Z); MOVEQ #-1,D1 (N); ADDX.L D2,D3; STOP.
    scrivi_parole(CODICE, {0x7000, 0x72FF, 0xD782, 0x4E72, 0x2700});
    for (bool verificato : {false, true}) {
        SCOPED_TRACE(verificato);
        Core::SetUp();
        scrivi_parole(CODICE, {0x7000, 0x72FF, 0xD782, 0x4E72, 0x2700});
        Osservato o;
        g_cpu.SR = 0x001F;
        g_cpu.D[2] = 5;
        corsa.pc = CODICE;
        corsa.aggancio = &guarda_sr;
        corsa.utente = &o;
        corsa.memoria = verificato ? &MEMORIA : nullptr;
        m68k_esegui(&corsa, 1000);
        EXPECT_EQ(o.sr, (std::vector<uint16_t>{0x001F, 0x0014, 0x0018, 0x0000}));
        EXPECT_EQ(g_cpu.D[3], 6u);
        EXPECT_EQ(g_cpu.SR & 0x1F, 0u) << "ADDX of 5 and X: no flags, Z kept clear";
    }
}

// A slice that a hook runs inside another starts from the outer slice's
// flags, not from the stale SR, and the outer one goes on from what the
// inner left (the registers are shared).
void corri_dentro(M68kCorsa *c, uint32_t pc) {
    if (pc != CODICE + 2) return;
    M68kCorsa interna{};
    interna.pc = 0x30000;
    while (interna.pc != 0x30004)
        m68k_esegui(&interna, 4);
    (void)c;
}

TEST_F(Guardia, ASliceInsideAHookKeepsTheOuterFlags) {
    // Outer: MOVEQ #0,D0 (Z set); BEQ.S +2; MOVEQ #1,D1; MOVEQ #2,D2; STOP.
    scrivi_parole(CODICE, {0x7000, 0x6702, 0x7201, 0x7402, 0x4E72, 0x2700});
    // Inner: ADDX.L D3,D4 of zeros (Z only ever cleared: it stays), NOP.
    scrivi_parole(0x30000, {0xD983, 0x4E71});
    g_cpu.SR = 0x0000; // stale while the outer slice runs: Z clear here
    g_cpu.D[1] = g_cpu.D[2] = 0xFF;
    corsa.pc = CODICE;
    corsa.aggancio = &corri_dentro;
    m68k_esegui(&corsa, 1000);
    EXPECT_EQ(g_cpu.D[4], 0u) << "ADDX with X clear";
    EXPECT_EQ(g_cpu.D[1], 0xFFu) << "the BEQ was taken on the outer Z";
    EXPECT_EQ(g_cpu.D[2], 2u);
    EXPECT_EQ(corsa.pc, CODICE + 12);
}

} // namespace
} // namespace prova_m68k
