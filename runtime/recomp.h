// The contract between translated guest routines and the runtime: how a
// routine is found, and how calls, returns, tail calls and computed jumps
// keep the native call stack and the guest stack in step.
//
// A translated routine keeps the guest registers in g_cpu, reaches memory
// through the m68k_ accessors and counts cycles. It hands every call,
// return and jump out of itself to the functions below:
//   call (BSR, JSR to a known target):
//     pre = A7; recomp_push_return(next); slot = A7;
//     recomp_call_func(target routine); recomp_pop_slot();
//     with the pending-unwind counter 0, A7 neither slot nor slot + 4 and
//     GENESIS_STRICT_JSR_STACK set: the mismatch line and exit 3;
//     counter above 0: decrease it, add the cost, frame check, return;
//     otherwise, A7 not slot + 4: A7 += 4; add the cost and go on.
//   computed call: the same with recomp_call_addr(effective address).
//   RTS: recomp_rts(); 16 cycles; frame check; return.
//   jump to another routine: return recomp_tail_call(target).
//   computed JMP: return hybrid_jmp_interpret(effective address).
#pragma once

#include <cstdint>
#include <cstdio>

// A translated routine: takes nothing, its result is ignored.
typedef void (*RecompFunc)(void);

// One row of the dispatch table, sorted by ascending guest address.
struct GameDispatchEntry {
    uint32_t indirizzo;
    RecompFunc funzione;
};

// The dispatch table comes from the link (generated/ or a test's own).
int game_dispatch_table_size();
uint32_t game_dispatch_table_addr(int i);
RecompFunc game_dispatch_table_fn(int i);

// The ascending list of per-instruction hook sites, from the same link.
int game_hook_site_count();
uint32_t game_hook_site_addr(int i);

// Code addresses are cut to 24 bits, as a 68020 on a 24-bit bus sees them,
// except in the high RAM zone $8000000-$FFFFFFF: allocations without
// memory flags (loaded segments among them) live there, and cutting would
// send their calls into chip memory.
inline uint32_t recomp_resolve_ram_trampoline(uint32_t indirizzo) {
    return (indirizzo - 0x8000000u < 0x8000000u) ? indirizzo : (indirizzo & 0xFFFFFFu);
}

// The shadow stack: for each guest call still open, the guest stack
// address at which its return address lies (A7 just after the push). Bit 0
// is set for slots the runtime pushed itself while following a return
// through an address the guest put on its stack. The count may grow past
// the slots; only the first RECOMP_SLOT_MAX are stored.
constexpr int RECOMP_SLOT_MAX = 8192;
struct ShadowStack {
    int32_t slot[RECOMP_SLOT_MAX];
    int32_t n;
};

// A dispatch frame, on the native stack of the function that drains it.
struct RecompTailFrame {
    // 1 when a tail call waits.
    int32_t in_attesa;
    // Guest address of the waiting tail call.
    uint32_t destinazione;
    // The enclosing frame, or null.
    RecompTailFrame *precedente;
};

// Routine levels that must still return at once, because a guest RTS
// returned through more than one call. Per task: the task switch saves and
// restores the value behind the pointer.
extern uint32_t *g_rte_pending_ptr;
// The innermost dispatch frame, null outside any dispatch; per task.
extern RecompTailFrame *g_recomp_tail_frame;

// May take over a call of a translated routine (the verification mode sets
// it); nonzero means the hook ran the routine.
typedef int (*RecompCallHook)(RecompFunc funzione);
extern RecompCallHook g_recomp_call_hook;

// Return address of the most recent guest call, for diagnostics.
extern uint32_t s_ultima_chiamata;

// Program-point coverage, made by start-up when asked for: one bit per two
// bytes of guest address below $400000, set for each call's return address
// (bit (a >> 1) & 7 of byte a >> 4). Null when off.
constexpr uint32_t RECOMP_COPERTURA_BYTE = 262144;
extern uint8_t *s_copertura;
// Call-trace output, opened by start-up when asked for; null when off.
extern FILE *s_traccia_chiamate;

// Before a translated call: counts and records it, pushes the return
// address on the guest stack and its slot on the shadow stack.
void recomp_push_return(uint32_t ritorno);
// After a translated call: drops the call's slot.
void recomp_pop_slot();
// Before a routine's RTS: brings the shadow stack in line with the return
// (a plain return, a return through a pushed address, or a return through
// several calls, which sets the pending-unwind counter).
void recomp_rts();
// A jump out of the routine: leaves the target for the innermost dispatch
// frame to run. Without a frame the program ends (exit 2).
void recomp_tail_call(uint32_t indirizzo);
// Calls a translated routine: through the call hook when it takes it,
// otherwise directly. Null: nothing.
void recomp_call_func(RecompFunc funzione);
// Runs a routine inside a new dispatch frame and drains the frame.
void recomp_call_func_direct(RecompFunc funzione);
// Runs the code at a guest address inside a new dispatch frame.
void recomp_call_addr(uint32_t indirizzo);
// The same, under the name native code uses to start guest code.
void call_by_address(uint32_t indirizzo);
// Runs the frame's waiting tail calls until none waits or a return through
// several calls is pending. More than 1,000,000 rounds end the program
// (exit 2).
void recomp_drain_tailcalls(RecompTailFrame *frame);
// Runs the code at a guest address once: the library-vector bridge, the
// dispatch table, the game's interpreter hook, else a dispatch miss.
void recomp_dispatch_once(uint32_t indirizzo);
// The translated routine whose entry is exactly this address, or null.
RecompFunc recomp_find_func(uint32_t indirizzo);
// A computed JMP: a tail call inside a dispatch, else a call by address.
void hybrid_jmp_interpret(uint32_t indirizzo);

// The innermost dispatch frame, for the task switch.
RecompTailFrame *recomp_tail_frame_get();
void recomp_tail_frame_set(RecompTailFrame *frame);
// Calls funzione(pending, target, dati) for each frame, innermost first.
void recomp_tail_frame_walk(void (*funzione)(int32_t in_attesa, uint32_t destinazione, void *dati),
                            void *dati);

// Shadow stacks for the task switch and the interpreter bridge.
// A new zero-filled shadow stack (null when the host has no memory).
ShadowStack *glue_pila_ombra_nuova();
// The current shadow stack; a non-null argument becomes the current one.
ShadowStack *glue_pila_ombra(ShadowStack *nuova);
// Address of the pending-unwind counter.
uint32_t *glue_rte_pending();
// Pushes a slot as recomp_push_return does; returns the count before it.
int32_t glue_slot_spingi(int32_t valore);
// Sets the shadow stack's count.
void glue_slot_ripristina(int32_t n);

// Per-instruction hooks (none in this game): whether the address is a hook
// site, and the descriptor's instruction hook (0 without one).
int game_instruction_hook_site(uint32_t indirizzo);
int genesis_game_instruction_hook(uint32_t indirizzo);
