// The interpreter fallback: guest code that has no translation (code the
// guest loaded or built at run time, and with no generated routines the
// whole program) runs on our 68020 core. The core runs until the code goes
// to a translated routine or a library vector, which run natively as calls
// of the interpreted code, or until it returns to its caller.
#include "runtime/amiga_interprete.h"

#include "os/exec.h"
#include "os/librerie.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/m68k/m68k.h"
#include "runtime/recomp.h"

namespace {

// Planted over the return address of every run: reaching it ends the run.
constexpr uint32_t RITORNO_INTERPRETE = 0x00F00000u;
// Cycles of one slice at most; a slice also ends where the frame does.
constexpr int32_t FETTA = 100000;

constexpr uint32_t OPCODE_RTE = 0x4E73;

// Why a run's slice stopped.
enum Fermo : int32_t {
    IN_CORSO = 0,
    RITORNATO = 1, // returned to the planted address or to the mark 12
    NATIVO = 2,    // reached a translated routine or a library vector
};

// One run of amiga_interpreta. It lives on the native stack of its call, so
// a nested run (native code called from interpreted code that starts
// interpreted code again) or another task's run on its own fiber never
// touches an outer one.
struct Corsa {
    M68kCorsa cpu;
    int32_t fermo;
    uint32_t pc_nativo;
    // The run returned through an RTE (an exception frame, not a call).
    bool per_rte;
};

// The fallback's own state, for the whole process.
struct Interprete {
    bool iniziato;
    int32_t livello; // runs nested inside each other now
    uint64_t istruzioni;
    uint64_t chiamate;
};
Interprete s_interprete;

inline uint32_t taglia(uint32_t a) {
    return recomp_resolve_ram_trampoline(a);
}

bool e_nativo(uint32_t a) {
    return recomp_find_func(a) != nullptr || os_e_vettore_libreria(a) != 0;
}

// What the core's flow-change handlers watch for: the range where native
// code may be (translated routines and library jump tables), the planted
// return and the mark 12, and, while the debugging tools record calls,
// every call. A jump anywhere else is interpreted on without a call out.
// The registry and the tools can change only while native code runs, that
// is between slices: the watch is set anew before each one.
void aggiorna_nativo(Corsa &r) {
    uint32_t basso = 0xFFFFFFFFu, alto = 0;
    const int n = game_dispatch_table_size();
    if (n > 0) {
        basso = game_dispatch_table_addr(0);
        alto = game_dispatch_table_addr(n - 1) + 1;
    }
    uint32_t vb = 0, va = 0;
    os_vettori_estremi(&vb, &va);
    if (va > vb) {
        if (vb < basso) basso = vb;
        if (va > alto) alto = va;
    }
    M68kGuardia &g = r.cpu.guardia;
    g.basso = basso;
    g.ampiezza = alto > basso ? alto - basso : 0;
    g.segni[0] = RITORNO_INTERPRETE;
    g.segni[1] = OS_RITORNO_NATIVO;
    g.chiamate = g_debug_chiamate_interpretate;
}

// Where the next instruction would run: the planted return and the mark
// end the run, native code stops it. Anything else goes on.
void guarda(Corsa &r, uint32_t pc) {
    const uint32_t a = taglia(pc);
    if (a == RITORNO_INTERPRETE || a == OS_RITORNO_NATIVO) {
        r.fermo = RITORNATO;
        m68k_fine_fetta(&r.cpu);
    } else if (a - r.cpu.guardia.basso < r.cpu.guardia.ampiezza && e_nativo(a)) {
        r.fermo = NATIVO;
        r.pc_nativo = a;
        m68k_fine_fetta(&r.cpu);
    }
}

// A call the interpreter just ran (JSR, BSR), for the debugging tools, as
// recomp_push_return records a translated one: with no translated routines
// this is how the call ring and the coverage see the game's code. Counted
// as an interpreted call, not a translated one.
__attribute__((noinline, cold)) void registra_chiamata(uint32_t opcode) {
    if ((opcode & 0xFFC0u) != 0x4E80u && (opcode & 0xFF00u) != 0x6100u) return;
    const uint32_t a7 = g_cpu.A[7];
    const uint32_t r = taglia(m68k_read32(a7));
    g_dstat.chiamate_interpretate++;
    if (s_copertura && r < 0x400000u) s_copertura[r >> 4] |= uint8_t(1u << ((r >> 1) & 7));
    amiga_debug_chiamata(r, a7 + 4);
}

// The core calls this after a change of flow that its watch asks for, with
// the new program counter and the instruction's opcode in the record;
// straight-line code and jumps within the guest's own code pay nothing.
void dopo_salto(M68kCorsa *cpu, uint32_t pc) {
    Corsa &r = *static_cast<Corsa *>(cpu->utente);
    const uint32_t opcode = cpu->opcode_salto;
    if (g_debug_chiamate_interpretate) registra_chiamata(opcode);
    guarda(r, pc);
    if (r.fermo == RITORNATO) r.per_rte = opcode == OPCODE_RTE;
}

// Runs slices until the code stops, adding their cycles to the frame's
// count and ending the frame between slices when its budget is spent, as
// translated code does after each instruction.
void esegui_fino_al_fermo(Corsa &r) {
    while (r.fermo == IN_CORSO) {
        aggiorna_nativo(r);
        const uint32_t soglia = g_vblank_threshold;
        int32_t fetta = FETTA;
        if (g_cycle_accumulator < soglia && soglia - g_cycle_accumulator < uint32_t(FETTA))
            fetta = int32_t(soglia - g_cycle_accumulator);
        const uint64_t prima = r.cpu.istruzioni;
        const int spesi = m68k_esegui(&r.cpu, fetta);
        s_interprete.istruzioni += r.cpu.istruzioni - prima;
        g_cycle_accumulator += uint32_t(spesi);
        // The code stopped on STOP: the frame ends before it goes on.
        if (r.cpu.fermato) genesis_stop_until_interrupt();
        if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
    }
}

// Native code reached by interpreted code: it ran a call (or a jump, which
// returns through the same planted address), so it runs as a translated
// call with a shadow slot of its own, and the caller pops the return
// address, as translated callers do. Returns where the code goes on.
uint32_t chiama_nativo(uint32_t p) {
    const uint32_t d = g_cpu.A[7];
    const int32_t n = glue_slot_spingi(int32_t(d));
    call_by_address(p);
    glue_slot_ripristina(n);
    const uint32_t ritorno = taglia(m68k_read32(d));
    // As a translated caller does: the return address is popped unless the
    // callee popped it itself. A callee that moved the stack (StackSwap
    // leaves the return on the new stack, one longword down) is popped there
    // too, so interpreted and translated callers agree.
    if (g_cpu.A[7] != d + 4) g_cpu.A[7] += 4;
    return ritorno;
}

} // namespace

int amiga_interpreta(uint32_t indirizzo) {
    const uint32_t a = taglia(indirizzo);
    if (!os_e_ram(a) || e_nativo(a)) return 0;

    g_dstat.chiamate_interpretate++;
    s_interprete.chiamate++;
    if (!s_interprete.iniziato) {
        m68k_inizializza();
        m68k_tipo_cpu(M68K_CPU_68020);
        s_interprete.iniziato = true;
        amiga_diag("[interprete]",
                   "codice caricato a runtime a $%06X (quadro %llu): lo esegue l'interprete\n", a,
                   (unsigned long long)g_os_quadri);
    }
    s_interprete.livello++;

    // The caller's return address is replaced while the code runs, so that
    // the code's own return ends the run instead of running the caller.
    const uint32_t b = g_cpu.A[7];
    const uint32_t ritorno_salvato = m68k_read32(b);
    m68k_write32(b, RITORNO_INTERPRETE);

    Corsa r{};
    r.cpu.salto = &dopo_salto;
    r.cpu.utente = &r;
    r.cpu.pc = a;
    for (;;) {
        r.fermo = IN_CORSO;
        esegui_fino_al_fermo(r);
        if (r.fermo == RITORNATO) break;
        // Native code, and the native code its return may lead into.
        while (r.fermo == NATIVO) {
            const uint32_t ritorno = chiama_nativo(r.pc_nativo);
            r.cpu.pc = ritorno;
            r.fermo = IN_CORSO;
            aggiorna_nativo(r);
            guarda(r, ritorno);
        }
        if (r.fermo == RITORNATO) break;
    }

    // An RTE to the mark popped the planted long as SR and high word of the
    // PC: the frame's own SR is the one it meant, and A7 is past the frame.
    // Its supervisor bit is not guest code's to change (only exec's
    // Supervisor, SuperState, UserState and SetSR move it), as in RTE itself.
    const uint16_t sr_cornice = uint16_t(ritorno_salvato >> 16);
    m68k_write32(b, ritorno_salvato);
    if (r.per_rte && g_cpu.A[7] == b + 6) {
        g_cpu.SR = uint16_t((sr_cornice & ~SR_S) | (g_cpu.SR & SR_S));
        g_cpu.A[7] = b + 6;
    } else {
        g_cpu.A[7] = b + 4;
    }
    s_interprete.livello--;
    return 1;
}

uint64_t amiga_interprete_istruzioni() {
    return s_interprete.istruzioni;
}

int amiga_interprete_livello() {
    return s_interprete.livello;
}
