// The decode tables, the execution loop and the core's public operations.
#include <cstring>
#include <type_traits>

#include "runtime/m68k/m68k_interno.h"

#ifdef M68K_PONTE
// The bridge for the chain's cold calls (ponte, m68k_interno.h): the
// function in rax, its arguments in r10, r11, r9; every general register
// but rax comes back as it was. The frame pointer chain stays whole for
// the tools that walk it.
asm(R"(
    .text
    .p2align 4
    .globl m68k_ponte_freddo
    .hidden m68k_ponte_freddo
    .type m68k_ponte_freddo, @function
m68k_ponte_freddo:
    .cfi_startproc
    push %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    mov %rsp, %rbp
    .cfi_def_cfa_register %rbp
    push %rcx
    push %rdx
    push %rsi
    push %rdi
    push %r8
    push %r9
    push %r10
    push %r11
    and $-16, %rsp
    mov %r10, %rdi
    mov %r11, %rsi
    mov %r9, %rdx
    call *%rax
    lea -64(%rbp), %rsp
    pop %r11
    pop %r10
    pop %r9
    pop %r8
    pop %rdi
    pop %rsi
    pop %rdx
    pop %rcx
    pop %rbp
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size m68k_ponte_freddo, .-m68k_ponte_freddo
)");
#endif

namespace m68k_interno {

Condizioni g_cc;
int32_t g_fette = 0;
TabellaFilata g_filato, g_filato_salto;

namespace {

// The decoder's tables, by the kind of run that uses them: the threaded
// chains without and with the flow-change watch, and the per-instruction
// loop's handlers (both memory policies, with and without the watch),
// with the extension layouts and the flow marks. Each is built from the
// opcode patterns on the first slice of its kind (or the first length or
// flow query), since a process uses one or two of them and building one
// means writing, and faulting in, half a megabyte.
enum Tabelle : uint32_t { T_FILATO = 1, T_FILATO_SALTO = 2, T_PASSO = 4 };

// The decoder, built from opcode patterns; a table never changes once it
// is built, so every run and every task shares it.
struct Decodificatore {
    // One handler per opcode and memory policy; every slot starts as the
    // illegal handler.
    Gestore veloce[65536];
    Gestore verificata[65536];
    // The same for a run with a flow-change hook (con_salto).
    Gestore veloce_salto[65536];
    Gestore verificata_salto[65536];
    // Extension layout per opcode, for m68k_lunghezza.
    Forma forme[65536];
    // 1 for opcodes that may leave sequential flow (illegal ones included).
    uint8_t flusso[65536];
    // The tables built, and those being built now.
    uint32_t pronte;
    uint32_t in_costruzione;
};
Decodificatore s_dec;

template <class P>
void h_illegale(M68kCorsa &c, uint32_t) {
    illegale(c);
}

void h_illegale_filato(M68kCorsa &c, const TabellaFilata *tabella, uint32_t pc, uint64_t conto,
                       uint32_t) {
    Registri r{c, pc + 2, pc, Conto{conto}, tabella};
    illegale(r);
}

} // namespace

void illegale(M68kCorsa &c) {
    sr_deposita();
    c.cicli -= m68k_costi::ILLEGALE;
    const uint32_t opcode =
        c.memoria ? MemVerificata::r16(c, c.pc_istruzione) : m68k_read16(c.pc_istruzione);
    m68k_illegal_trap(c.pc_istruzione, opcode);
}

void estensione_illegale(M68kCorsa &c) {
    illegale(c);
}

void pc_dispari(M68kCorsa &c) {
    sr_deposita();
    m68k_errore_indirizzo(c.pc);
}

void registra(uint32_t opcode, Gestore veloce, Gestore verificata, Gestore veloce_salto,
              Gestore verificata_salto, Forma forma, bool flusso) {
    if (!(s_dec.in_costruzione & T_PASSO)) return;
    opcode &= 0xFFFF;
    s_dec.veloce[opcode] = veloce;
    s_dec.verificata[opcode] = verificata;
    s_dec.veloce_salto[opcode] = veloce_salto;
    s_dec.verificata_salto[opcode] = verificata_salto;
    s_dec.forme[opcode] = forma;
    s_dec.flusso[opcode] = flusso;
}

uint32_t leggi8_lenta(uint32_t a) {
    return m68k_read8(a);
}
uint32_t leggi16_lenta(uint32_t a) {
    return m68k_read16(a);
}
uint32_t leggi32_lenta(uint32_t a) {
    return m68k_read32(a);
}
void scrivi8_lenta(uint32_t a, uint32_t v) {
    m68k_write8(a, v);
}
void scrivi16_lenta(uint32_t a, uint32_t v) {
    m68k_write16(a, v);
}
void scrivi32_lenta(uint32_t a, uint32_t v) {
    m68k_write32(a, v);
}

namespace {

// The hook, when the watch asks for the PC once it is cut as the
// dispatcher cuts it (the handlers pass on a PC above 24 bits uncut).
template <int K>
void chiama(M68kCorsa *c, uint32_t opcode) {
    const uint32_t pc = c->pc;
    if (!c->salto || !guardato<K>(c->guardia, recomp_resolve_ram_trampoline(pc))) return;
    c->opcode_salto = opcode;
    c->salto(c, pc);
}

} // namespace

void chiama_salto(M68kCorsa *c, uint32_t opcode) {
    chiama<SALTO>(c, opcode);
}

void chiama_chiamata(M68kCorsa *c, uint32_t opcode) {
    chiama<CHIAMATA>(c, opcode);
}

void registra_filato(uint32_t opcode, Filato filato, Filato filato_salto) {
    if (s_dec.in_costruzione & T_FILATO) g_filato.g[opcode & 0xFFFF] = filato;
    if (s_dec.in_costruzione & T_FILATO_SALTO) g_filato_salto.g[opcode & 0xFFFF] = filato_salto;
}

namespace {

// The loop comes in copies with and without the per-instruction hook, so
// that a run without it pays no test per instruction; a run with the
// flow-change hook uses the table whose flow opcodes call it. A hook
// cleared during a slice stops at once; one set during a slice starts with
// the next. The instruction is counted before it runs, so that the
// flow-change hook sees it counted, as it did when the loop called it. The
// hook is not handed SR packed (m68k_registro packs it for a hook that
// asks), so that a hook that looks at the PC alone costs the call and no
// more.
template <class P, bool AGGANCIO>
int esegui(M68kCorsa &c, const Gestore *tabella, int cicli) {
    c.cicli = cicli;
    c.fine = 0;
    // The guest memory stays where it is for the whole run.
    const uint8_t *const mem = g_amiga_mem;
    while (c.cicli > 0) {
        if constexpr (AGGANCIO) {
            if (const M68kAggancio aggancio = c.aggancio) {
                aggancio(&c, c.pc);
                if (c.fine) break;
            }
        }
        const uint32_t pc = c.pc;
        c.pc_istruzione = pc;
        uint32_t opcode;
        // Code in the low RAM is fetched at once; the verification mode's
        // fetches, and any other address, go the accessors' way.
        if (std::is_same_v<P, MemVeloce> && pc < 0x9FFFFFu) [[likely]]
            opcode = amiga_memoria_dettaglio::carica16_da(mem, pc);
        else
            opcode = P::r16(c, pc);
        c.pc = pc + 2;
        c.istruzioni++;
        tabella[opcode](c, opcode);
    }
    sr_deposita();
    if (c.fine) c.cicli += RISERVA;
    return cicli - c.cicli;
}

template <class P>
int esegui(M68kCorsa &c, const Gestore *tabella, int cicli) {
    return c.aggancio ? esegui<P, true>(c, tabella, cicli) : esegui<P, false>(c, tabella, cicli);
}

// Hybrid mode without the per-instruction hook: chains of threaded
// handlers, from g_filato_salto, whose flow opcodes call the flow-change
// hook, when the run has one as the slice starts, else from g_filato. Each
// chain gets at most CATENA of the slice's cycles in c.cicli; what it
// spends comes off the slice, so the slice ends after the same
// instruction as one loop over the whole count would.
int esegui_filato(M68kCorsa &c, int cicli) {
    c.fine = 0;
    int32_t resto = cicli;
    const TabellaFilata *const tabella = c.salto ? &g_filato_salto : &g_filato;
    while (resto > 0) {
        const int32_t parte = resto < CATENA ? resto : CATENA;
        const uint32_t pc = c.pc;
        c.pc_istruzione = pc;
        c.cicli = parte;
        const uint32_t opcode = m68k_read16(pc);
        tabella->g[opcode](c, tabella, pc, Conto::di(parte, 1), opcode);
        resto -= parte - c.cicli;
    }
    sr_deposita();
    // An ended slice took RISERVA off the chain's count, and so off resto.
    if (c.fine) resto += RISERVA;
    c.cicli = resto;
    return cicli - resto;
}

} // namespace

void prossima_lenta(M68kCorsa &c, uint32_t pc, uint64_t conto, const TabellaFilata *tabella) {
    // The fetch may reach the hardware, which sees the record up to date.
    const Conto k{conto};
    c.pc = pc;
    c.pc_istruzione = pc;
    c.cicli = k.cicli();
    c.istruzioni += k.contati();
    const uint32_t opcode = m68k_read16(pc);
    return tabella->g[opcode](c, tabella, pc, Conto::di(c.cicli, 1), opcode);
}

namespace {

// Bytes of extension that an effective address adds; -1 when its full
// extension word is reserved.
int lunghezza_ea(uint32_t ea, int dim, uint32_t a) {
    switch (indice_modo(ea)) {
    case 5:
    case 7:
    case 9:
        return 2;
    case 8:
        return 4;
    case 11:
        return dim == 4 ? 4 : 2;
    case 6:
    case 10: {
        const uint32_t ext = m68k_read16(a);
        if (!(ext & 0x100)) return 2;
        const uint32_t bd = (ext >> 4) & 3, iis = ext & 7;
        if ((ext & 8) || bd == 0 || ((ext & 0x40) ? iis >= 4 : iis == 4)) return -1;
        int n = 2 + (bd == 2 ? 2 : bd == 3 ? 4 : 0);
        if ((iis & 3) == 2)
            n += 2;
        else if ((iis & 3) == 3)
            n += 4;
        return n;
    }
    default:
        return 0;
    }
}

} // namespace
} // namespace m68k_interno

using namespace m68k_interno;

namespace {

// Builds the tables asked for that are not built yet: every slot the
// illegal handler, then the patterns registered (the registration writes
// only the tables under construction).
void costruisci(uint32_t tabelle) {
    const uint32_t nuove = tabelle & ~s_dec.pronte;
    if (nuove == 0) return;
    s_dec.in_costruzione = nuove;
    if (nuove & T_PASSO)
        for (uint32_t i = 0; i < 65536; i++) {
            s_dec.veloce[i] = &h_illegale<MemVeloce>;
            s_dec.verificata[i] = &h_illegale<MemVerificata>;
            s_dec.veloce_salto[i] = &con_salto<&h_illegale<MemVeloce>, SALTO>;
            s_dec.verificata_salto[i] = &con_salto<&h_illegale<MemVerificata>, SALTO>;
            s_dec.forme[i] = Forma{};
            s_dec.flusso[i] = 1;
        }
    for (uint32_t i = 0; i < 65536; i++) {
        if (nuove & T_FILATO) g_filato.g[i] = &h_illegale_filato;
        if (nuove & T_FILATO_SALTO) g_filato_salto.g[i] = &h_illegale_filato;
    }
    registra_68000();
    registra_68000_bis();
    registra_020();
    s_dec.in_costruzione = 0;
    s_dec.pronte |= nuove;
}

} // namespace

void m68k_inizializza() {
    // Nothing to do up front: each table is built when first needed.
}

bool m68k_tipo_cpu(int tipo) {
    return tipo == M68K_CPU_68020;
}

void m68k_reimposta(M68kCorsa *corsa) {
    m68k_inizializza();
    *corsa = M68kCorsa{};
    g_cpu.SR = 0x2700;
    g_cpu.A[7] = m68k_read32(0);
    corsa->pc = m68k_read32(4);
}

namespace {

int esegui_fetta(M68kCorsa *corsa, int cicli) {
    if (corsa->memoria)
        return esegui<MemVerificata>(
            *corsa, corsa->salto ? s_dec.verificata_salto : s_dec.verificata, cicli);
    if (!corsa->aggancio) return esegui_filato(*corsa, cicli);
    return esegui<MemVeloce>(*corsa, corsa->salto ? s_dec.veloce_salto : s_dec.veloce, cicli);
}

} // namespace

int m68k_esegui(M68kCorsa *corsa, int cicli) {
    const uint32_t tabella = (corsa->memoria || corsa->aggancio) ? T_PASSO
                             : corsa->salto                      ? T_FILATO_SALTO
                                                                 : T_FILATO;
    if (!(s_dec.pronte & tabella)) [[unlikely]]
        costruisci(tabella);
    // SR as code outside the core left it; but a slice that a hook runs
    // inside another goes on with the outer one's flags, which are newer
    // than SR (the registers are shared: the outer slice then goes on with
    // what the inner one left).
    if (g_fette == 0) sr_riprendi();
    corsa->fermato = 0;
    // A run may start anywhere its owner puts it; inside a slice only a
    // change of flow can make the address odd, and the handlers check it.
    if (corsa->pc & 1) pc_dispari(*corsa);
    g_fette++;
    const int spesi = esegui_fetta(corsa, cicli);
    g_fette--;
    return spesi;
}

void m68k_fine_fetta(M68kCorsa *corsa) {
    if (corsa->fine) return;
    corsa->fine = 1;
    corsa->cicli -= RISERVA;
}

uint32_t m68k_registro(const M68kCorsa *corsa, M68kRegistro registro) {
    if (registro >= M68K_D0 && registro <= M68K_D7) return g_cpu.D[registro - M68K_D0];
    if (registro >= M68K_A0 && registro <= M68K_A7) return g_cpu.A[registro - M68K_A0];
    if (registro == M68K_PC) return corsa->pc;
    // Inside a slice (a hook, a checked callback) the flags are the core's.
    if (registro == M68K_SR) return g_fette > 0 ? sr_corrente() : g_cpu.SR;
    return 0;
}

void m68k_imposta_registro(M68kCorsa *corsa, M68kRegistro registro, uint32_t valore) {
    if (registro >= M68K_D0 && registro <= M68K_D7)
        g_cpu.D[registro - M68K_D0] = valore;
    else if (registro >= M68K_A0 && registro <= M68K_A7)
        g_cpu.A[registro - M68K_A0] = valore;
    else if (registro == M68K_PC)
        corsa->pc = valore;
    else if (registro == M68K_SR)
        // Into SR and the core's flags alike: inside a slice the flags are
        // what counts, outside it the next slice takes them from SR again.
        sr_imposta(uint16_t(valore));
}

unsigned m68k_dimensione_contesto() {
    return sizeof(M68kCorsa);
}

void m68k_salva_contesto(const M68kCorsa *corsa, void *destinazione) {
    memcpy(destinazione, corsa, sizeof *corsa);
}

void m68k_ripristina_contesto(M68kCorsa *corsa, const void *sorgente) {
    memcpy(corsa, sorgente, sizeof *corsa);
}

int m68k_lunghezza(uint32_t pc) {
    costruisci(T_PASSO);
    const uint32_t opcode = m68k_read16(pc);
    if (s_dec.veloce[opcode] == &h_illegale<MemVeloce>) return 0;
    const Forma &f = s_dec.forme[opcode];
    int n = 2 + 2 * f.prima;
    if (f.bcc) {
        const uint32_t d8 = opcode & 0xFF;
        n += d8 == 0 ? 2 : d8 == 0xFF ? 4 : 0;
    }
    if (f.ea_dim) {
        const int e = lunghezza_ea(opcode & 0x3F, f.ea_dim, pc + uint32_t(n));
        if (e < 0) return 0;
        n += e;
    }
    if (f.dest_move) {
        const uint32_t dest = ((opcode >> 9) & 7) | ((opcode >> 3) & 0x38);
        const int e = lunghezza_ea(dest, 4, pc + uint32_t(n));
        if (e < 0) return 0;
        n += e;
    }
    return n;
}

bool m68k_cambia_flusso(uint32_t opcode) {
    costruisci(T_PASSO);
    return s_dec.flusso[opcode & 0xFFFF] != 0;
}
