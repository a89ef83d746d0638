// Helpers for hand-written translated routines, following the calling
// contract step by step as generated code does, and the small guest
// program of the contract's tests (recomp_ospite.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

namespace prova_recomp {

// After every instruction: its cost, then the frame check.
inline void cicli(uint32_t costo) {
    g_cycle_accumulator += costo;
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
}

// A call's steps after the callee came back: the strict stack check, the
// pending unwind, the caller's pop of the return address, the call's cost.
// True when the calling routine must return at once.
inline bool dopo_chiamata(uint32_t pre, uint32_t slot, uint32_t costo, uint32_t sito,
                          uint32_t bersaglio, bool calcolata) {
    uint32_t &pendenti = *g_rte_pending_ptr;
    const uint32_t post = g_cpu.A[7];
    if (pendenti == 0 && post != slot && post != slot + 4 && getenv("GENESIS_STRICT_JSR_STACK")) {
        if (calcolata)
            fprintf(stderr,
                    "dynamic JSR stack mismatch at $%06X: pre=$%08X slot=$%08X post=$%08X\n", sito,
                    pre, slot, post);
        else
            fprintf(stderr,
                    "JSR stack mismatch at $%06X -> $%06X: pre=$%08X slot=$%08X post=$%08X\n", sito,
                    bersaglio, pre, slot, post);
        exit(3);
    }
    if (pendenti > 0) {
        pendenti--;
        cicli(costo);
        return true;
    }
    if (post != slot + 4) g_cpu.A[7] = post + 4;
    cicli(costo);
    return false;
}

// BSR or JSR to a routine known at translation time.
inline bool chiama(uint32_t sito, uint32_t ritorno, RecompFunc funzione, uint32_t bersaglio,
                   uint32_t costo) {
    const uint32_t pre = g_cpu.A[7];
    recomp_push_return(ritorno);
    const uint32_t slot = g_cpu.A[7];
    recomp_call_func(funzione);
    recomp_pop_slot();
    return dopo_chiamata(pre, slot, costo, sito, bersaglio, false);
}

// JSR through an address known only at run time.
inline bool chiama_indirizzo(uint32_t sito, uint32_t ritorno, uint32_t indirizzo, uint32_t costo) {
    const uint32_t pre = g_cpu.A[7];
    recomp_push_return(ritorno);
    const uint32_t slot = g_cpu.A[7];
    recomp_call_addr(indirizzo);
    recomp_pop_slot();
    return dopo_chiamata(pre, slot, costo, sito, indirizzo, true);
}

// Native code starting guest code, as exec does: return mark 12 pushed as
// a translated call pushes it, the call by address, then the mark popped
// when the routine returned normally.
inline void entra(uint32_t indirizzo) {
    recomp_push_return(12);
    const uint32_t s = g_cpu.A[7];
    call_by_address(indirizzo);
    recomp_pop_slot();
    *g_rte_pending_ptr = 0;
    if (g_cpu.A[7] == s) g_cpu.A[7] += 4;
}

// PEA #address.
inline void pea(uint32_t indirizzo) {
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], indirizzo);
}

// What the routines leave behind for the tests to read.
struct Tracce {
    std::string ordine;          // one letter per routine run, in order
    uint32_t entrata_b;          // cycle accumulator when B began
    uint32_t pendenti_c;         // pending-unwind counter after C's RTS
    bool segna_giri;             // the tail loop reports its last rounds
    int risposta_interprete;     // what the interpreter hook answers
    uint32_t chiesto_interprete; // the last address it was asked
    int chieste_interprete;      // how often it was asked
    int agganci_chiamata;        // runs of the tools' call hook
};
extern Tracce g_tracce;

} // namespace prova_recomp

// Call sequence: returns from the routine when the call says so.
#define CHIAMA(sito, ritorno, funzione, bersaglio, costo)                                          \
    do {                                                                                           \
        if (prova_recomp::chiama(sito, ritorno, funzione, bersaglio, costo)) return;               \
    } while (0)
#define CHIAMA_INDIRIZZO(sito, ritorno, indirizzo, costo)                                          \
    do {                                                                                           \
        if (prova_recomp::chiama_indirizzo(sito, ritorno, indirizzo, costo)) return;               \
    } while (0)
// RTS: the shadow stack in line, 16 cycles, frame check, return.
#define RTS()                                                                                      \
    do {                                                                                           \
        recomp_rts();                                                                              \
        prova_recomp::cicli(16);                                                                   \
        return;                                                                                    \
    } while (0)

// The guest program's routine entries.
namespace ospite {
constexpr uint32_t PRIMA = 0x20007C;          // RTS; the table's first row
constexpr uint32_t CHIAMANTE = 0x200100;      // BSR B; MOVEQ #1,D1; RTS
constexpr uint32_t B = 0x200200;              // MOVEQ #7,D0; RTS
constexpr uint32_t RITORNO_A_MANO = 0x200300; // PEA T; RTS
constexpr uint32_t T = 0x200400;              // BSR B; MOVE.L #$400,D1; RTS
constexpr uint32_t CHIAMA_R = 0x200500;       // JSR RITORNO_A_MANO; MOVEQ #1,D2; RTS
constexpr uint32_t DUE_A_MANO = 0x200540;     // PEA T2; PEA T1; RTS
constexpr uint32_t T2 = 0x200580;             // RTS
constexpr uint32_t T1 = 0x2005C0;             // RTS
constexpr uint32_t A2 = 0x200600;             // BSR B2; MOVEQ #1,D4; RTS
constexpr uint32_t B2 = 0x200700;             // BSR C2; MOVEQ #1,D3; RTS
constexpr uint32_t C2 = 0x200800;             // ADDQ.L #4,A7; RTS
constexpr uint32_t GIRO = 0x200900;           // SUBQ.L #1,D0; BNE GIRO (a tail call); RTS
constexpr uint32_t VERSO_B = 0x200A00;        // MOVEQ #0,D0; then falls through into B
constexpr uint32_t SCARTA = 0x200B00;         // ADDQ.L #8,A7; RTS
constexpr uint32_t CHIAMA_SCARTA = 0x200C00;  // BSR SCARTA; RTS
constexpr uint32_t CHIAMA_A0 = 0x200D00;      // JSR (A0); RTS
constexpr uint32_t SALTA_A0 = 0x200E00;       // JMP (A0)
constexpr uint32_t ULTIMA_BASSA = 0x2C9B25;   // RTS
constexpr uint32_t ALTA = 0x8000100;          // MOVE.L #$55,D5; RTS (in the high RAM zone)

// The return address the descriptor's call hook for the tools waits for.
constexpr uint32_t RITORNO_AGGANCIATO = 0x200102;
} // namespace ospite
