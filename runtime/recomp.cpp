// Calls, returns, tail calls and dispatch of translated routines.
#include "runtime/recomp.h"

#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/descrittore_gioco.h"

// Keeps the native call stack, the guest stack and the shadow stack of slots in step while
// translated routines run. A call pushes its return address and slot, then runs its target inside
// a dispatch frame. A tail call only leaves its target in the innermost frame, whose drain loop
// runs it after the routine has returned, so chains of jumps do not deepen the native stack. An
// RTS compares A7 with the newest slot; when it returns through several calls it sets the
// pending-unwind counter, which also stops the drain loop.
uint32_t s_ultima_chiamata = 0;
uint8_t *s_copertura = nullptr;
FILE *s_traccia_chiamate = nullptr;
RecompCallHook g_recomp_call_hook = nullptr;
RecompTailFrame *g_recomp_tail_frame = nullptr;

namespace {

// The main task's shadow stack; other tasks bring their own.
ShadowStack s_pila_principale;
// The current task's shadow stack.
ShadowStack *s_pila = &s_pila_principale;
// The pending-unwind counter; the task switch swaps its value.
uint32_t s_rte_pending = 0;

// One dispatch round more than this in one drain is a runaway chain.
constexpr uint32_t MAX_GIRI = 1000000;
// Nesting depths that are a multiple of this print a warning.
constexpr int32_t AVVISO_ANNIDAMENTO = 1000;
// Return addresses the nesting warning lists.
constexpr int32_t AVVISO_INDIRIZZI = 12;

// Drops the mark in bit 0, so slots $FF1 and $FF0 both give address $FF0.
inline uint32_t indirizzo_slot(int32_t slot) {
    return uint32_t(slot) & ~1u;
}
inline int32_t slot_memorizzati(const ShadowStack *p) {
    return p->n < RECOMP_SLOT_MAX ? p->n : RECOMP_SLOT_MAX;
}

// Pushes a slot (stored only while the count is below the slots) and
// returns the count before it.
inline int32_t spingi_slot(int32_t valore) {
    ShadowStack *p = s_pila;
    const int32_t n = p->n;
    if (n >= 0 && n < RECOMP_SLOT_MAX) p->slot[n] = valore;
    // Counted even when not stored, so that later pops still match their pushes.
    p->n = n + 1;
    return n;
}

// Deep nesting usually means guest code that calls without returning; the
// newest return addresses say where.
void avvisa_annidamento(int32_t n) {
    char riga[256];
    // Twelve entries of at most 10 characters (blank, $, eight digits) take 120 of the 256 bytes.
    size_t usati = 0;
    for (int32_t i = n - 1; i >= 0 && i >= n - AVVISO_INDIRIZZI; i--) {
        const uint32_t r =
            recomp_resolve_ram_trampoline(m68k_read32(indirizzo_slot(s_pila->slot[i])));
        usati += size_t(snprintf(riga + usati, sizeof riga - usati, " $%06X", r));
    }
    amiga_diag("[cpu]", "%d chiamate annidate al quadro %llu; le ultime ritornano a:%s\n", n,
               (unsigned long long)g_os_quadri, riga);
}

} // namespace

uint32_t *g_rte_pending_ptr = &s_rte_pending;

void recomp_push_return(uint32_t ritorno) {
    g_dstat.chiamate_tradotte++;
    const uint32_t r = recomp_resolve_ram_trampoline(ritorno);
    // Return address $1234 sets bit 2 of byte $123. The limit keeps the index inside the 262144
    // bytes.
    if (s_copertura && r < 0x400000u) s_copertura[r >> 4] |= uint8_t(1u << ((r >> 1) & 7));
    const uint32_t a7 = g_cpu.A[7];
    amiga_debug_chiamata(r, a7);
    s_ultima_chiamata = r;
    if (s_traccia_chiamate)
        fprintf(s_traccia_chiamate, "q%llu rit=%06X A7=%06X D0=%08X D2=%08X A0=%06X A4=%06X\n",
                (unsigned long long)g_os_quadri, r, a7, g_cpu.D[0], g_cpu.D[2], g_cpu.A[0],
                g_cpu.A[4]);
    g_cpu.A[7] = a7 - 4;
    m68k_write32(a7 - 4, r);
    const int32_t n = spingi_slot(int32_t(a7 - 4)) + 1;
    // Warns at 1000, 2000 and so on up to 8000; past RECOMP_SLOT_MAX the warning would read slots
    // that were not stored.
    if (n % AVVISO_ANNIDAMENTO == 0 && n <= RECOMP_SLOT_MAX) avvisa_annidamento(n);
}

void recomp_pop_slot() {
    if (s_pila->n > 0) s_pila->n--;
}

void recomp_rts() {
    for (;;) {
        const int32_t n = slot_memorizzati(s_pila);
        if (n <= 0) return;
        const uint32_t cima = indirizzo_slot(s_pila->slot[n - 1]);
        const uint32_t a7 = g_cpu.A[7];
        // The return address stays on the guest stack: the translated caller adds 4 to A7 after
        // dropping the slot.
        if (a7 == cima) return; // plain return: the caller pops

        if (a7 < cima) {
            // The guest pushed an address and returns through it: run that
            // code as a call whose slot is the address above it.
            const uint32_t destinazione = recomp_resolve_ram_trampoline(m68k_read32(a7));
            // With the caller's slot at $1000 and a target pushed at $FFC, dopo is $1000 and the
            // new slot $1001. The target's own RTS then finds A7 equal to the newest slot and
            // returns here as from a plain call.
            const uint32_t dopo = a7 + 4;
            g_cpu.A[7] = dopo;
            const int32_t prima = spingi_slot(int32_t(dopo + 1));
            call_by_address(destinazione);
            s_pila->n = prima;
            if (os_traccia)
                amiga_diag(
                    "[cpu]",
                    "ritorno a mano: $%06X tornata con A7=$%06X (slot $%06X) D0=%08X rte=%d\n",
                    destinazione, g_cpu.A[7], dopo, g_cpu.D[0], int(*g_rte_pending_ptr));
            // Another pushed address below the caller's slot: return through it too.
            if (*g_rte_pending_ptr == 0 && g_cpu.A[7] == dopo && prima > 0) {
                const int32_t i = prima - 1 < RECOMP_SLOT_MAX - 1 ? prima - 1 : RECOMP_SLOT_MAX - 1;
                // With two pushed addresses, at $FF8 and $FFC, dopo is $FFC after the first, still
                // below $1000, so the loop goes round again for the second.
                if (dopo < indirizzo_slot(s_pila->slot[i])) continue;
            }
            return;
        }

        // A7 above the newest slot: the RTS returns through every call whose
        // slot lies below A7, when A7 is exactly an older call's slot.
        int32_t i = n - 1;
        // With slots $1000, $FF0 and $FE0 and A7 at $1000, two calls are passed and the counter
        // becomes 2: two callers return at once and the third goes on. Slots with bit 0 set are
        // passed but not counted, because recomp_rts itself made those calls and no translated
        // caller would decrease the counter for them.
        int passati = 0, reali = 0;
        while (i >= 0 && indirizzo_slot(s_pila->slot[i]) < a7) {
            passati++;
            if ((s_pila->slot[i] & 1) == 0) reali++;
            i--;
        }
        if (passati > 0 && i >= 0 && indirizzo_slot(s_pila->slot[i]) == a7) {
            *g_rte_pending_ptr = uint32_t(reali);
            if (os_traccia)
                amiga_diag("[cpu]", "RTS a $%06X salta %d chiamate (D0=%08X)\n", a7, reali,
                           g_cpu.D[0]);
        } else if (passati > 0) {
            // No open call matches A7, so the counter is left alone and the routine returns
            // natively to its direct caller.
            amiga_diag(
                "[cpu]",
                "RTS con A7=$%06X fra gli slot (dentro $%06X): nessuna chiamata corrisponde\n", a7,
                cima);
        }
        return;
    }
}

void recomp_tail_call(uint32_t indirizzo) {
    const uint32_t a = recomp_resolve_ram_trampoline(indirizzo);
    RecompTailFrame *f = g_recomp_tail_frame;
    if (!f) {
        amiga_diag(nullptr, "recompiled tail call without dispatch frame at $%06X\n", a);
        fflush(stderr);
        exit(2);
    }
    // A frame holds a single target; the routine must return straight after this so that the drain
    // loop can run it.
    f->destinazione = a;
    f->in_attesa = 1;
}

void recomp_call_func(RecompFunc funzione) {
    if (!funzione) return;
    if (g_recomp_call_hook && g_recomp_call_hook(funzione)) return;
    recomp_call_func_direct(funzione);
}

void recomp_call_func_direct(RecompFunc funzione) {
    RecompTailFrame frame = {0, 0, g_recomp_tail_frame};
    g_recomp_tail_frame = &frame;
    funzione();
    recomp_drain_tailcalls(&frame);
    // The frame lives on this function's native stack, so the enclosing one must be current again
    // before it goes.
    g_recomp_tail_frame = frame.precedente;
}

void recomp_call_addr(uint32_t indirizzo) {
    RecompTailFrame frame = {0, 0, g_recomp_tail_frame};
    g_recomp_tail_frame = &frame;
    // Leaves the first target in the new frame, so it goes through the same drain loop as the
    // jumps that follow it.
    recomp_tail_call(indirizzo);
    recomp_drain_tailcalls(&frame);
    g_recomp_tail_frame = frame.precedente;
}

void call_by_address(uint32_t indirizzo) {
    recomp_call_addr(indirizzo);
}

void recomp_drain_tailcalls(RecompTailFrame *frame) {
    uint32_t giri = 0;
    while (frame->in_attesa == 1) {
        const uint32_t destinazione = frame->destinazione;
        // Cleared before the dispatch, because the target may leave its own tail call in this same
        // frame; clearing afterwards would lose it.
        frame->in_attesa = 0;
        recomp_dispatch_once(destinazione);
        if (*g_rte_pending_ptr > 0) return;
        if (++giri > MAX_GIRI) {
            amiga_diag(nullptr, "recompiled tail-dispatch runaway at $%06X\n", destinazione);
            fflush(stderr);
            exit(2);
        }
    }
}

void recomp_dispatch_once(uint32_t indirizzo) {
    const uint32_t a = recomp_resolve_ram_trampoline(indirizzo);
    if (recomp_dispatch_ram_stub(a)) return;
    if (RecompFunc f = recomp_find_func(a)) {
        // Called without a new frame, so its tail calls land in the frame being drained.
        f();
        return;
    }
    if (g_game_spec.interpreter_hook && g_game_spec.interpreter_hook(a)) return;
    genesis_log_dispatch_miss(a);
}

// Binary search for the first entry not below the address, which relies on the table's ascending
// order. Entries before basso are below the address, those from alto on are not. An address inside
// a routine, or an empty table, gives null.
RecompFunc recomp_find_func(uint32_t indirizzo) {
    int basso = 0, alto = game_dispatch_table_size();
    while (basso < alto) {
        const int mezzo = basso + (alto - basso) / 2;
        if (game_dispatch_table_addr(mezzo) < indirizzo)
            basso = mezzo + 1;
        else
            alto = mezzo;
    }
    if (basso < game_dispatch_table_size() && game_dispatch_table_addr(basso) == indirizzo)
        return game_dispatch_table_fn(basso);
    return nullptr;
}

void hybrid_jmp_interpret(uint32_t indirizzo) {
    g_dstat.salti_calcolati++;
    // Without a frame recomp_tail_call would end the program, so the call by address opens one.
    if (g_recomp_tail_frame)
        recomp_tail_call(indirizzo);
    else
        call_by_address(indirizzo);
}

RecompTailFrame *recomp_tail_frame_get() {
    return g_recomp_tail_frame;
}

void recomp_tail_frame_set(RecompTailFrame *frame) {
    g_recomp_tail_frame = frame;
}

void recomp_tail_frame_walk(void (*funzione)(int32_t, uint32_t, void *), void *dati) {
    for (RecompTailFrame *f = g_recomp_tail_frame; f; f = f->precedente)
        funzione(f->in_attesa, f->destinazione, dati);
}

ShadowStack *glue_pila_ombra_nuova() {
    return static_cast<ShadowStack *>(calloc(1, sizeof(ShadowStack)));
}

// Switches the slots only: the pending-unwind counter and the dispatch frame must be swapped
// separately.
ShadowStack *glue_pila_ombra(ShadowStack *nuova) {
    ShadowStack *attuale = s_pila;
    if (nuova) s_pila = nuova;
    return attuale;
}

uint32_t *glue_rte_pending() {
    return g_rte_pending_ptr;
}

int32_t glue_slot_spingi(int32_t valore) {
    return spingi_slot(valore);
}

// Given the count glue_slot_spingi returned, this drops that slot and whatever was pushed above
// it.
void glue_slot_ripristina(int32_t n) {
    s_pila->n = n;
}

// The same search as recomp_find_func, over the ascending hook sites.
int game_instruction_hook_site(uint32_t indirizzo) {
    int basso = 0, alto = game_hook_site_count();
    while (basso < alto) {
        const int mezzo = basso + (alto - basso) / 2;
        if (game_hook_site_addr(mezzo) < indirizzo)
            basso = mezzo + 1;
        else
            alto = mezzo;
    }
    return (basso < game_hook_site_count() && game_hook_site_addr(basso) == indirizzo) ? 1 : 0;
}

int genesis_game_instruction_hook(uint32_t indirizzo) {
    return g_game_spec.instruction_hook ? g_game_spec.instruction_hook(indirizzo) : 0;
}
