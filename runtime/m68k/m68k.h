// Our 68020 interpreter core (user-mode instruction set). It works on g_cpu
// itself: D0-D7, A0-A7 and SR live there. Everything else about one run (the
// program counter, the cycles left in the slice, the end-of-slice flag, the
// hook and the memory interface) is an M68kCorsa that the caller owns on its
// own stack, so a nested run, or another task's run on another fiber, never
// overwrites an outer one. The core calls no native code of its own during a
// slice except the fault entry points and the hook; the frame check and the
// calls into translated code belong to the caller, between slices.
#pragma once

#include <cstdint>

struct M68kCorsa;

// Checked memory for the verification mode: when `memoria` of a run is set,
// every guest access of that run goes through these instead of the inline
// accessors. A callback may end the slice (m68k_fine_fetta) to stop the run.
struct M68kMemoria {
    uint32_t (*leggi8)(M68kCorsa *corsa, uint32_t indirizzo);
    uint32_t (*leggi16)(M68kCorsa *corsa, uint32_t indirizzo);
    uint32_t (*leggi32)(M68kCorsa *corsa, uint32_t indirizzo);
    void (*scrivi8)(M68kCorsa *corsa, uint32_t indirizzo, uint32_t valore);
    void (*scrivi16)(M68kCorsa *corsa, uint32_t indirizzo, uint32_t valore);
    void (*scrivi32)(M68kCorsa *corsa, uint32_t indirizzo, uint32_t valore);
};

// Called with the program counter before each instruction. It may change
// `pc` (to an even address: the core checks its own changes of flow and
// the start of each slice, not a hook's) and end the slice; an instruction
// whose hook ended the slice is not executed. During a slice the condition
// codes are the core's own and g_cpu.SR's low five bits are stale: a hook
// (or a checked memory callback) reads and sets SR through m68k_registro
// and m68k_imposta_registro.
using M68kAggancio = void (*)(M68kCorsa *corsa, uint32_t pc);

// Where a run's flow-change hook wants to be called: the owner sets it
// before each slice, and the flow-change handlers test the new program
// counter against it themselves, so that a change of flow that goes
// nowhere of interest costs no call. The address tested is the one the
// dispatcher would use (cut to 24 bits outside the high RAM zone,
// recomp_resolve_ram_trampoline).
struct M68kGuardia {
    uint32_t basso;    // a new PC in [basso, basso + ampiezza) calls the hook
    uint32_t ampiezza; // 0: no range; M68K_OGNI_PC: every PC
    uint32_t segni[2]; // so does a new PC equal to either (left 0: address 0)
    int32_t chiamate;  // nonzero: every JSR and BSR calls it as well
};
constexpr uint32_t M68K_OGNI_PC = 0xFFFFFFFFu;

// The state of one run.
struct M68kCorsa {
    uint32_t pc;            // address of the next instruction
    uint32_t pc_istruzione; // address of the instruction being executed
    int32_t cicli;          // the core's own count of the slice's cycles left
    int32_t fine;           // nonzero: the slice ends after this instruction
    uint64_t istruzioni;    // instructions executed by this run
    M68kAggancio aggancio;  // null: no hook
    // Called with the new program counter after a branch, jump, call or
    // return (taken or not) whose new PC `guardia` asks for; null: none.
    // Cheaper than `aggancio` for a caller that only watches where code
    // goes. It may change `pc` (to an even address) and end the slice. The
    // condition codes (SR bits 4-0) it finds in g_cpu.SR are those of the
    // slice's start, and the slice's own overwrite any it sets there: the
    // core packs them into SR only when the slice ends.
    M68kAggancio salto;
    M68kGuardia guardia;
    // The opcode of the instruction whose flow change called `salto`.
    uint32_t opcode_salto;
    // Set when the slice ended on a STOP; cleared as each slice starts.
    int32_t fermato;
    const M68kMemoria *memoria; // null: the inline accessors (hybrid mode)
    void *utente;               // the owner's data, for the hook and callbacks
};

// CPU models the core accepts; only the 68020 instruction set is offered.
constexpr int M68K_CPU_68020 = 2;

// Registers for m68k_registro / m68k_imposta_registro.
enum M68kRegistro : int {
    M68K_D0 = 0,
    M68K_D1,
    M68K_D2,
    M68K_D3,
    M68K_D4,
    M68K_D5,
    M68K_D6,
    M68K_D7,
    M68K_A0,
    M68K_A1,
    M68K_A2,
    M68K_A3,
    M68K_A4,
    M68K_A5,
    M68K_A6,
    M68K_A7,
    M68K_PC,
    M68K_SR,
};

// Readies the core. The decode tables of each kind of run (threaded, with
// the flow-change watch, with the per-instruction hook or checked memory)
// are built on that kind's first slice, so that a process pays only for
// those it uses; calls after the first do nothing.
void m68k_inizializza();
// Sets the CPU model; returns false for anything but M68K_CPU_68020.
bool m68k_tipo_cpu(int tipo);
// Reset: a fresh run record with SR = $2700 in g_cpu and, as the 68020 does,
// A7 and the PC from the longs at guest addresses 0 and 4.
void m68k_reimposta(M68kCorsa *corsa);
// Runs instructions until `cicli` cycles (fewer than 2^30) are spent or the
// slice is ended; returns the cycles spent. An instruction fetch from an odd address (the
// run's start or a change of flow) ends the program through
// m68k_errore_indirizzo, as the 68020's address error would stop it.
int m68k_esegui(M68kCorsa *corsa, int cicli);
// Ends the current slice after the instruction under way.
void m68k_fine_fetta(M68kCorsa *corsa);

// SR is the current one inside a slice (from a hook) as outside it.
uint32_t m68k_registro(const M68kCorsa *corsa, M68kRegistro registro);
void m68k_imposta_registro(M68kCorsa *corsa, M68kRegistro registro, uint32_t valore);

// The context of a run: the run record itself (the core keeps no other
// state; the registers are g_cpu, shared with translated code).
unsigned m68k_dimensione_contesto();
void m68k_salva_contesto(const M68kCorsa *corsa, void *destinazione);
void m68k_ripristina_contesto(M68kCorsa *corsa, const void *sorgente);

// Length in bytes of the instruction at a guest address (extension words
// included, read through the inline accessors), or 0 when it is illegal for
// this core.
int m68k_lunghezza(uint32_t pc);
// True for opcodes that may leave sequential flow (branches, jumps, calls,
// returns, traps); for the fallback, which watches where code goes.
bool m68k_cambia_flusso(uint32_t opcode);
