// The translated-routine contract, driven through hand-written routines:
// calls and returns, returns through pushed addresses and through several
// calls, tail chains, dispatch order, the high RAM zone, and the fatal
// paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os/exec.h"
#include "tests/common/prova_processo.h"
#include "recomp_prova.h"
#include "runtime/debug/amiga_debug.h"

using prova_recomp::g_tracce;

namespace {

// Runs small guest routines through the dispatcher and checks what they leave in the registers,
// the guest stack and the runtime's bookkeeping. A call pushes its return address on the guest
// stack and records the resulting A7 as a slot on a shadow stack; an RTS compares A7 with those
// slots to tell a normal return from a pushed address or a return across several calls. Tail calls
// leave their target in the current tail frame for the dispatcher to pick up. This state is
// global, so each case starts from a reset and must leave the shadow stack, the pending returns
// and the tail frame empty.
constexpr uint32_t PILA = 0x1FEFFC; // A7 at the guest program's entry

class Contratto : public ::testing::Test {
  protected:
    // Guest memory is allocated once for the suite; SetUp only clears it between cases.
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        g_cpu = {};
        g_cpu.A[7] = PILA;
        g_cycle_accumulator = 0;
        // The million-dispatch chain ends frames by its cycles; the frame
        // number shows in the nesting warning and the call trace.
        g_os_quadri = 0;
        g_quadri_cpu = 0;
        g_tracce = {};
        // A value inherited from the environment would turn the loose-stack case into a program
        // exit.
        unsetenv("GENESIS_STRICT_JSR_STACK");
        glue_slot_ripristina(0);
        *g_rte_pending_ptr = 0;
        g_recomp_tail_frame = nullptr;
    }
    // Whatever ran, the bookkeeping must be back where it started.
    void TearDown() override {
        EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
        EXPECT_EQ(*g_rte_pending_ptr, 0u);
        EXPECT_EQ(g_recomp_tail_frame, nullptr);
    }
    // Passing null returns the current shadow stack without replacing it, so this only reads the
    // depth.
    static int32_t conta() { return glue_pila_ombra(nullptr)->n; }
};

TEST_F(Contratto, PlainCallReturnsAndTheCallerPops) {
    // The statistics counters are not reset in SetUp, so cases compare differences rather than
    // totals.
    const uint64_t tradotte = g_dstat.chiamate_tradotte;
    prova_recomp::entra(ospite::CHIAMANTE);
    EXPECT_EQ(g_cpu.D[0], 7u);
    EXPECT_EQ(g_cpu.D[1], 1u);
    EXPECT_EQ(g_cpu.A[7], PILA);
    // The return addresses stay where the pushes put them.
    EXPECT_EQ(m68k_read32(PILA - 4), 12u);
    EXPECT_EQ(m68k_read32(PILA - 8), 0x200102u);
    EXPECT_EQ(s_ultima_chiamata, 0x200102u);
    EXPECT_EQ(g_dstat.chiamate_tradotte - tradotte, 2u);
    // B: MOVEQ 4 + RTS 16; the caller: BSR 18 (counted after B), MOVEQ 4, RTS 16.
    EXPECT_EQ(g_cycle_accumulator, 58u);
    EXPECT_EQ(g_tracce.entrata_b, 0u);
    EXPECT_EQ(g_tracce.ordine, "B");
}

TEST_F(Contratto, PushedAddressAndRtsReachTheTargetAndTheCallCompletes) {
    // The line about a manual return is part of the trace output, so tracing is on just for this
    // run and switched off before the checks.
    os_traccia = 1;
    testing::internal::CaptureStderr();
    prova_recomp::entra(ospite::CHIAMA_R);
    const std::string err = testing::internal::GetCapturedStderr();
    os_traccia = 0;
    // The caller's slot is at $1FEFF4; the pushed address lay just below it.
    EXPECT_EQ(err, "[cpu] ritorno a mano: $200400 tornata con A7=$1FEFF4 (slot $1FEFF4) "
                   "D0=00000007 rte=0\n");
    // T ran (with its own nested call to B), then the caller went on.
    EXPECT_EQ(g_tracce.ordine, "TB");
    EXPECT_EQ(g_cpu.D[0], 7u);
    EXPECT_EQ(g_cpu.D[1], 0x400u);
    EXPECT_EQ(g_cpu.D[2], 1u);
    EXPECT_EQ(g_cpu.A[7], PILA);
}

TEST_F(Contratto, SeveralPushedAddressesAreReturnedThroughInTurn) {
    prova_recomp::entra(ospite::DUE_A_MANO);
    EXPECT_EQ(g_tracce.ordine, "12");
    EXPECT_EQ(g_cpu.A[7], PILA);
}

// The innermost routine discards its own return address and returns to its caller's caller. One
// call is skipped, so one pending return is noted; B2 must see it and leave at once, and A2 must
// find it used up and carry on.
TEST_F(Contratto, RtsTwoLevelsUpUnwindsThroughTheSkippedCaller) {
    prova_recomp::entra(ospite::A2);
    EXPECT_EQ(g_tracce.pendenti_c, 1u);
    EXPECT_EQ(g_cpu.D[3], 0u) << "B2 went on after its callee discarded its frame";
    EXPECT_EQ(g_cpu.D[4], 1u) << "A2 did not go on after the unwind";
    EXPECT_EQ(g_cpu.A[7], PILA);
}

TEST_F(Contratto, TailCallIntoAnotherRoutineReturnsForTheChain) {
    // Any value other than 7 will do here: it proves that the 7 checked below came from B.
    g_cpu.D[0] = 99;
    prova_recomp::entra(ospite::VERSO_B);
    EXPECT_EQ(g_tracce.ordine, "B");
    EXPECT_EQ(g_cpu.D[0], 7u);
    EXPECT_EQ(g_cpu.A[7], PILA);
}

// A tail call only notes its target in the frame, and the dispatcher goes round again, so the
// length of the chain need not add to the host stack. This count must pass, while the death test
// below starts from 1,000,002 and must be stopped.
TEST_F(Contratto, TailChainOfAMillionDispatchesCompletes) {
    g_cpu.D[0] = 1000000;
    prova_recomp::entra(ospite::GIRO);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(g_cpu.A[7], PILA);
}

TEST_F(Contratto, ComputedJumpIsATailCallInsideADispatch) {
    const uint64_t salti = g_dstat.salti_calcolati;
    g_cpu.A[0] = ospite::B;
    prova_recomp::entra(ospite::SALTA_A0);
    EXPECT_EQ(g_tracce.ordine, "B");
    EXPECT_EQ(g_cpu.A[7], PILA);
    // Outside any dispatch it is a call by address.
    g_cpu.A[0] = ospite::ALTA;
    // No tail frame is installed here, so the jump has nowhere to leave its target and runs the
    // routine directly. The test therefore plays the caller: it pushes a return address first,
    // then drops the slot and the four bytes of guest stack.
    recomp_push_return(12);
    hybrid_jmp_interpret(ospite::ALTA);
    recomp_pop_slot();
    g_cpu.A[7] += 4;
    EXPECT_EQ(g_cpu.D[5], 0x55u);
    EXPECT_EQ(g_dstat.salti_calcolati - salti, 2u);
}

TEST_F(Contratto, HighZoneAddressesAreNeverCut) {
    // Dispatch: the high-zone routine runs; other addresses lose their top byte.
    prova_recomp::entra(ospite::ALTA);
    EXPECT_EQ(g_cpu.D[5], 0x55u);
    // Outside the high zone only the low 24 bits count, so $AB in the top byte must not keep B
    // from being found.
    prova_recomp::entra(0xAB000000u | ospite::B);
    EXPECT_EQ(g_tracce.ordine, "B");

    // The return address on the guest stack, and the last call.
    recomp_push_return(0x8000106);
    EXPECT_EQ(m68k_read32(g_cpu.A[7]), 0x8000106u);
    EXPECT_EQ(s_ultima_chiamata, 0x8000106u);
    recomp_push_return(0xFF200106);
    EXPECT_EQ(m68k_read32(g_cpu.A[7]), 0x200106u);
    recomp_pop_slot();
    recomp_pop_slot();
    g_cpu.A[7] = PILA;

    // A tail call's frame keeps the whole address.
    RecompTailFrame f = {0, 0, nullptr};
    // With a frame installed, a tail call records the target and returns; without one it ends the
    // program. The frame is a local, so it has to be taken out again before the case ends.
    g_recomp_tail_frame = &f;
    recomp_tail_call(0x9ABCDE0);
    EXPECT_EQ(f.in_attesa, 1);
    EXPECT_EQ(f.destinazione, 0x9ABCDE0u);
    recomp_tail_call(0x09ABCDE0 + 0x10000000u); // beyond the zone: cut
    EXPECT_EQ(f.destinazione, 0xABCDE0u);
    g_recomp_tail_frame = nullptr;

    // A manual return through a high-zone address.
    recomp_push_return(0x200000);
    prova_recomp::pea(ospite::ALTA);
    g_cpu.D[5] = 0;
    recomp_rts();
    EXPECT_EQ(g_cpu.D[5], 0x55u);
    EXPECT_EQ(g_cpu.A[7], PILA - 4);
    recomp_pop_slot();
    g_cpu.A[7] = PILA;

    // The interpreter hook is asked with the address cut by the same rule.
    g_tracce.risposta_interprete = 1;
    for (auto [chiesto, visto] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0x9000000, 0x9000000}, {0xFFFFFFFE, 0xFFFFFE}, {0x12300000, 0x300000}}) {
        call_by_address(chiesto);
        EXPECT_EQ(g_tracce.chiesto_interprete, visto) << std::hex << chiesto;
    }
}

TEST_F(Contratto, DispatchAsksTheInterpreterOnlyForCodeNotTranslated) {
    g_tracce.risposta_interprete = 1;
    prova_recomp::entra(ospite::CHIAMANTE);
    EXPECT_EQ(g_tracce.chieste_interprete, 0);
    prova_recomp::entra(0x300000);
    EXPECT_EQ(g_tracce.chieste_interprete, 1);
    EXPECT_EQ(g_tracce.chiesto_interprete, 0x300000u);
}

// The named entries sit first, next to last and last in the table, where a search is most easily
// off by one. ALTA comes after a wide gap, and the addresses just outside both ends must give
// null.
TEST_F(Contratto, FindFuncTakesOnlyExactEntries) {
    const int n = game_dispatch_table_size();
    ASSERT_GT(n, 2);
    EXPECT_EQ(recomp_find_func(0), nullptr);
    EXPECT_EQ(recomp_find_func(ospite::PRIMA - 1), nullptr);
    EXPECT_EQ(recomp_find_func(ospite::PRIMA), game_dispatch_table_fn(0));
    EXPECT_EQ(recomp_find_func(ospite::ULTIMA_BASSA), game_dispatch_table_fn(n - 2));
    EXPECT_EQ(recomp_find_func(ospite::ALTA), game_dispatch_table_fn(n - 1));
    EXPECT_EQ(recomp_find_func(ospite::ALTA + 1), nullptr);
    EXPECT_EQ(recomp_find_func(0xFFFFFFFF), nullptr);
    // Every entry, and both neighbours of every entry, against the table.
    for (int i = 0; i < n; i++) {
        const uint32_t a = game_dispatch_table_addr(i);
        EXPECT_EQ(recomp_find_func(a), game_dispatch_table_fn(i)) << std::hex << a;
        for (uint32_t vicino : {a - 1, a + 1}) {
            // A neighbour may be an entry in its own right, so a plain scan of the table decides
            // whether null is expected.
            bool riga = false;
            for (int j = 0; j < n; j++)
                riga |= game_dispatch_table_addr(j) == vicino;
            if (!riga) {
                EXPECT_EQ(recomp_find_func(vicino), nullptr) << std::hex << vicino;
            }
        }
    }
}

TEST_F(Contratto, NestingWarningEveryThousandUpToTheSlotsAndCountBeyond) {
    const uint32_t base = 0x300000;
    std::string err;
    testing::internal::CaptureStderr();
    // Push number i returns to base + 2 * i, which makes each address in the warning traceable to
    // its push. 999 calls stay silent and the next one warns.
    for (int i = 0; i < 999; i++)
        recomp_push_return(base + 2 * uint32_t(i));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");

    testing::internal::CaptureStderr();
    recomp_push_return(base + 2 * 999);
    err = testing::internal::GetCapturedStderr();
    std::string atteso = "[cpu] 1000 chiamate annidate al quadro 0; le ultime ritornano a:";
    // The warning lists the twelve latest return addresses, newest first: i runs from 999 down to
    // 988, that is from $3007CE to $3007B8.
    for (int i = 999; i > 999 - 12; i--) {
        char pezzo[16];
        snprintf(pezzo, sizeof pezzo, " $%06X", base + 2 * i);
        atteso += pezzo;
    }
    EXPECT_EQ(err, atteso + "\n");

    testing::internal::CaptureStderr();
    for (int i = 1000; i < 9000; i++)
        recomp_push_return(base + 2 * uint32_t(i));
    err = testing::internal::GetCapturedStderr();
    // 2,000 to 8,000 warn; 9,000 lies beyond the slots and does not.
    int righe = 0;
    for (size_t p = 0; (p = err.find("chiamate annidate", p)) != std::string::npos; p++)
        righe++;
    EXPECT_EQ(righe, 7);
    EXPECT_NE(err.find("[cpu] 8000 chiamate annidate"), std::string::npos);
    EXPECT_EQ(err.find("9000"), std::string::npos);

    const ShadowStack *p = glue_pila_ombra(nullptr);
    EXPECT_EQ(p->n, 9000) << "slots past the array must not spill into the count";
    // Each slot holds A7 as it stood after its push. The k-th push leaves PILA - 4 * k, so the
    // last element of the array belongs to push number RECOMP_SLOT_MAX. The guest stack itself
    // still receives all 9,000 addresses.
    EXPECT_EQ(uint32_t(p->slot[RECOMP_SLOT_MAX - 1]), PILA - 4 * RECOMP_SLOT_MAX);
    EXPECT_EQ(m68k_read32(PILA - 4 * 9000), base + 2 * 8999);
    // An RTS with the count past the slots looks at the last stored one.
    g_cpu.A[7] = uint32_t(p->slot[RECOMP_SLOT_MAX - 1]);
    testing::internal::CaptureStderr();
    recomp_rts();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // One pop more than there were pushes: the count must stop at 0 instead of going negative.
    for (int i = 0; i < 9001; i++)
        recomp_pop_slot();
    EXPECT_EQ(p->n, 0);
}

TEST_F(Contratto, RtsBetweenSlotsSaysSoAndChangesNothing) {
    recomp_push_return(0x200010);
    recomp_push_return(0x200020);
    const uint32_t cima = g_cpu.A[7];
    // The slots are at $1FEFF4 and $1FEFF8, so A7 = $1FEFF6 matches neither. The RTS must neither
    // guess a call to unwind to nor drop any slot.
    g_cpu.A[7] = cima + 2;
    testing::internal::CaptureStderr();
    recomp_rts();
    char atteso[160];
    snprintf(atteso, sizeof atteso,
             "[cpu] RTS con A7=$%06X fra gli slot (dentro $%06X): nessuna chiamata corrisponde\n",
             cima + 2, cima);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), atteso);
    EXPECT_EQ(*g_rte_pending_ptr, 0u);
    EXPECT_EQ(conta(), 2);
    // An RTS with nothing on the shadow stack is nothing to follow either.
    glue_slot_ripristina(0);
    testing::internal::CaptureStderr();
    recomp_rts();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Contratto, RtsOverRuntimeSlotsCountsOnlyRealCalls) {
    // A real call, a runtime slot (bit 0 set) and another real call above it.
    recomp_push_return(0x200010);
    const uint32_t esterna = g_cpu.A[7];
    g_cpu.A[7] -= 4;
    // From the outside in, the slots are a real call at PILA - 4, the runtime's at PILA - 8 with
    // bit 0 set, and a real call at PILA - 12. Returning with A7 on the first one passes over two
    // slots but only one real call, so the pending count must be 1; a count of 2 would unwind one
    // caller too many.
    glue_slot_spingi(int32_t(g_cpu.A[7] + 1));
    recomp_push_return(0x200020);
    g_cpu.A[7] = esterna;
    os_traccia = 1;
    testing::internal::CaptureStderr();
    recomp_rts();
    const std::string err = testing::internal::GetCapturedStderr();
    os_traccia = 0;
    EXPECT_EQ(*g_rte_pending_ptr, 1u);
    EXPECT_NE(err.find("salta 1 chiamate"), std::string::npos) << err;
    *g_rte_pending_ptr = 0;
    glue_slot_ripristina(0);
}

TEST_F(Contratto, CallFuncGoesThroughTheHookWhenItTakesTheRoutine) {
    // These are static because the hook is a plain function pointer: a lambda converts to one only
    // if it captures nothing.
    static RecompFunc vista;
    static int risposta;
    vista = nullptr;
    g_recomp_call_hook = [](RecompFunc f) {
        vista = f;
        return risposta;
    };
    RecompFunc b = recomp_find_func(ospite::B);
    risposta = 1;
    recomp_call_func(b);
    EXPECT_EQ(vista, b);
    EXPECT_EQ(g_tracce.ordine, "");
    risposta = 0;
    // When the hook answers 0 the routine really runs, and its RTS needs a slot to match. The
    // earlier call needed none, because the hook took it and B never started.
    recomp_push_return(12);
    recomp_call_func(b);
    recomp_pop_slot();
    EXPECT_EQ(g_tracce.ordine, "B");
    vista = nullptr;
    // A null routine is dropped before the hook is asked, so a hook need not expect null.
    recomp_call_func(nullptr);
    EXPECT_EQ(vista, nullptr);
    g_recomp_call_hook = nullptr;
}

// The callee discards eight bytes of stack, so A7 ends four bytes above its starting value instead
// of back on it. The shadow stack must still be empty at the end, since the pops go by calls made
// and not by A7.
TEST_F(Contratto, LooseStackAfterACallIsPoppedAndGoesOn) {
    // Without the strict check the caller pops as usual and runs on; the
    // stray RTS lines say where the stack went wrong.
    testing::internal::CaptureStderr();
    prova_recomp::entra(ospite::CHIAMA_SCARTA);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_cpu.A[7], PILA + 4);
    EXPECT_NE(err.find("fra gli slot"), std::string::npos) << err;
}

TEST_F(Contratto, CoverageMarksReturnAddressesBelow4MB) {
    std::vector<uint8_t> mappa(RECOMP_COPERTURA_BYTE);
    s_copertura = mappa.data();
    // The addresses are cut by the usual rule before the limit is tested. $FF000010 becomes $10
    // and is marked, $400000 is the first one past the map, and $8000106 keeps its high-zone bits
    // and so falls outside it too.
    for (uint32_t r : {0x200102u, 0x3FFFFEu, 0x400000u, 0x8000106u, 0xFF000010u}) {
        recomp_push_return(r);
        recomp_pop_slot();
    }
    s_copertura = nullptr;
    std::vector<uint32_t> segnati;
    // Bit n stands for the even address 2 * n. For $200102, n is $100081, which is bit 1 of byte
    // $20010.
    for (uint32_t n = 0; n < RECOMP_COPERTURA_BYTE * 8; n++)
        if ((mappa[n / 8] >> (n % 8)) & 1) segnati.push_back(2 * n);
    EXPECT_EQ(segnati, (std::vector<uint32_t>{0x10, 0x200102, 0x3FFFFE}));
    g_cpu.A[7] = PILA;
}

TEST_F(Contratto, CallTraceWritesOneLinePerCall) {
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    s_traccia_chiamate = f;
    g_cpu.D[0] = 0x11223344;
    g_cpu.D[2] = 0xCAFE;
    g_cpu.A[0] = 0x1234;
    g_cpu.A[4] = 0x20AB;
    // The line shows A7 as it was before the push, $1FEFFC, although the push itself moves it to
    // $1FEFF8.
    recomp_push_return(0x200102);
    recomp_pop_slot();
    // Tracing stops before the file is read back and closed, or later calls would write to a
    // closed file.
    s_traccia_chiamate = nullptr;
    rewind(f);
    char riga[200] = {};
    ASSERT_NE(fgets(riga, sizeof riga, f), nullptr);
    EXPECT_STREQ(riga, "q0 rit=200102 A7=1FEFFC D0=11223344 D2=0000CAFE A0=001234 A4=0020AB\n");
    fclose(f);
    g_cpu.A[7] = PILA;
}

TEST_F(Contratto, ShadowStackHelpersForTheTaskSwitch) {
    ShadowStack *nuova = glue_pila_ombra_nuova();
    ASSERT_NE(nuova, nullptr);
    EXPECT_EQ(nuova->n, 0);
    for (int i = 0; i < RECOMP_SLOT_MAX; i += 997)
        EXPECT_EQ(nuova->slot[i], 0);

    recomp_push_return(0x200010);
    // Installs the new stack and returns the one it replaces, which is how a task switch saves the
    // old task's stack.
    ShadowStack *principale = glue_pila_ombra(nuova);
    EXPECT_EQ(principale->n, 1);
    EXPECT_EQ(glue_pila_ombra(nullptr), nuova);
    // A push returns the depth before it, which is the value to hand to glue_slot_ripristina later
    // to undo it. On a full array the depth still grows, but nothing is stored.
    EXPECT_EQ(glue_slot_spingi(0x1000), 0);
    EXPECT_EQ(glue_slot_spingi(0x0FFD), 1);
    EXPECT_EQ(nuova->slot[1], 0x0FFD);
    glue_slot_ripristina(RECOMP_SLOT_MAX);
    EXPECT_EQ(glue_slot_spingi(0x0FF0), RECOMP_SLOT_MAX);
    EXPECT_EQ(nuova->n, RECOMP_SLOT_MAX + 1);
    glue_slot_ripristina(0);
    // The main stack must be current again before the other is freed, or the next push would write
    // to released memory.
    EXPECT_EQ(glue_pila_ombra(principale), nuova);
    EXPECT_EQ(conta(), 1);
    recomp_pop_slot();
    recomp_pop_slot(); // never below zero
    EXPECT_EQ(conta(), 0);
    free(nuova);
    g_cpu.A[7] = PILA;

    EXPECT_EQ(glue_rte_pending(), g_rte_pending_ptr);
}

TEST_F(Contratto, TailFramesWalkFromTheInnermost) {
    RecompTailFrame esterno = {1, 0x200100, nullptr};
    // The third field links to the enclosing frame, so the walk starts at the installed one and
    // goes outwards.
    RecompTailFrame interno = {0, 0x200200, &esterno};
    recomp_tail_frame_set(&interno);
    EXPECT_EQ(recomp_tail_frame_get(), &interno);
    std::vector<std::pair<int32_t, uint32_t>> visti;
    recomp_tail_frame_walk(
        [](int32_t in_attesa, uint32_t destinazione, void *dati) {
            static_cast<std::vector<std::pair<int32_t, uint32_t>> *>(dati)->push_back(
                {in_attesa, destinazione});
        },
        &visti);
    EXPECT_EQ(visti, (std::vector<std::pair<int32_t, uint32_t>>{{0, 0x200200}, {1, 0x200100}}));
    recomp_tail_frame_set(nullptr);
}

TEST_F(Contratto, InstructionHooksAskTheSitesAndTheDescriptor) {
    for (auto [a, sito] : std::vector<std::pair<uint32_t, int>>{{0x200100, 1},
                                                                {0x200300, 1},
                                                                {0x200900, 1},
                                                                {0x2000FF, 0},
                                                                {0x200101, 0},
                                                                {0x200901, 0},
                                                                {0, 0}})
        EXPECT_EQ(game_instruction_hook_site(a), sito) << std::hex << a;
    EXPECT_EQ(genesis_game_instruction_hook(0x200341), 0x42);
}

// The paths that end the program.
class ContrattoDeathTest : public Contratto {
  protected:
    // Overriding hides the fixture's own TearDown, so its checks have to be called explicitly.
    // They hold because the statements that end the program run in a child process and leave this
    // one's state alone.
    void TearDown() override {
        prova::togli_salvataggio_emergenza();
        Contratto::TearDown();
    }
};

TEST_F(ContrattoDeathTest, TailChainPastAMillionDispatchesEndsRightAfterTheLast) {
    g_tracce.segna_giri = true;
    g_cpu.D[0] = 1000002;
    // Each round leaves a line with its countdown. The message must follow "resta 1" directly and
    // close the output, which shows that no further round ran after the limit was hit.
    EXPECT_EXIT(prova_recomp::entra(ospite::GIRO), testing::ExitedWithCode(2),
                "resta 1\nrecompiled tail-dispatch runaway at \\$200900\n$");
    glue_slot_ripristina(0);
}

TEST_F(ContrattoDeathTest, TailCallWithoutAFrameEnds) {
    // The message is matched from start to end, so nothing else may be printed. The two addresses
    // show the cut again: the top byte goes in the first and stays in the second, which lies in
    // the high zone.
    EXPECT_EXIT(recomp_tail_call(0xFF200900), testing::ExitedWithCode(2),
                "^recompiled tail call without dispatch frame at \\$200900\n$");
    EXPECT_EXIT(recomp_tail_call(0x8000100), testing::ExitedWithCode(2),
                "^recompiled tail call without dispatch frame at \\$8000100\n$");
}

TEST_F(ContrattoDeathTest, AddressNoDispatcherTakesIsAMiss) {
    g_tracce.risposta_interprete = 0;
    EXPECT_EXIT(prova_recomp::entra(0x300000), testing::ExitedWithCode(2), "\\$300000");
    glue_slot_ripristina(0);
}

TEST_F(ContrattoDeathTest, StrictStackCheckStopsAtTheCallSite) {
    // The child process inherits the variable. Status 3 sets a stack mismatch apart from the
    // dispatch failures, which end with 2.
    setenv("GENESIS_STRICT_JSR_STACK", "1", 1);
    // entra's slot lies at PILA - 4, the call's at PILA - 8; the callee
    // drops 8 bytes, leaving A7 at PILA.
    EXPECT_EXIT(prova_recomp::entra(ospite::CHIAMA_SCARTA), testing::ExitedWithCode(3),
                "JSR stack mismatch at \\$200C00 -> \\$200B00: pre=\\$001FEFF8 slot=\\$001FEFF4 "
                "post=\\$001FEFFC\n$");
    g_cpu.A[0] = ospite::SCARTA;
    EXPECT_EXIT(prova_recomp::entra(ospite::CHIAMA_A0), testing::ExitedWithCode(3),
                "dynamic JSR stack mismatch at \\$200D00: pre=\\$001FEFF8 slot=\\$001FEFF4 "
                "post=\\$001FEFFC\n$");
    unsetenv("GENESIS_STRICT_JSR_STACK");
    glue_slot_ripristina(0);
}

} // namespace
