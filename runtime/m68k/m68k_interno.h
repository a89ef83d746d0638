// What the interpreter's source files share: the two memory policies, the
// size helpers, the flag logic, effective addresses, conditions and the
// registration of handlers into the decode table.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/amiga_guasti.h"
#include "runtime/amiga_memoria.h"
#include "runtime/m68k/m68k.h"
#include "runtime/m68k/m68k_costi.h"
#include "runtime/recomp.h"
#include "runtime/recomp_campi.h"

namespace m68k_interno {

// Hybrid mode: the inline accessors, which the compiler folds into each
// handler; the routing and its RAM fast paths are theirs.
// The rest of the accessors' cases, out of line and cold: the compiler
// then keeps a handler's values in registers the call may clobber and
// saves them only on the way to the call, so that the fast case needs no
// frame.
#define M68K_LENTA [[gnu::noinline, gnu::cold]]
M68K_LENTA uint32_t leggi8_lenta(uint32_t a);
M68K_LENTA uint32_t leggi16_lenta(uint32_t a);
M68K_LENTA uint32_t leggi32_lenta(uint32_t a);
M68K_LENTA void scrivi8_lenta(uint32_t a, uint32_t v);
M68K_LENTA void scrivi16_lenta(uint32_t a, uint32_t v);
M68K_LENTA void scrivi32_lenta(uint32_t a, uint32_t v);

// Ending a slice takes this many cycles out of the count, so that the loop
// tests one thing per instruction; the end of the loop gives them back.
// A slice is never this long.
constexpr int32_t RISERVA = 0x40000000;

// A threaded chain (below) keeps the program counter, the address of the
// instruction under way, the cycles left and the instructions it has run
// in host registers: they go from handler to handler as arguments, and
// the handlers, built for this record as well as for M68kCorsa, read and
// write them here, where the compiler keeps them out of memory. Only what
// the chain hands to code outside the core needs the run record: the
// chain writes them back into it first (deposita) and takes back what
// that code may have changed afterwards (riprendi), so that the hooks,
// the fault entry points and the accessors' slow cases see the record as
// the plain loop leaves it.
// The cycles left and the instructions run and not yet in the record's
// count, in one register, so that the chain's state takes one register
// fewer: the low half is the cycles plus 2^31 (a slice's count stays far
// from either end, so the half never borrows from the count), the high
// half the instructions. A handler takes its cycles off as from a plain
// count.
struct Conto {
    static constexpr uint32_t ZERO = 0x80000000u;
    uint64_t v;
    [[gnu::always_inline]] static uint64_t di(int32_t cicli, uint32_t contati) {
        return uint64_t(contati) << 32 | (uint32_t(cicli) + ZERO);
    }
    [[gnu::always_inline]] int32_t cicli() const { return int32_t(uint32_t(v) - ZERO); }
    [[gnu::always_inline]] uint32_t contati() const { return uint32_t(v >> 32); }
    [[gnu::always_inline]] bool finiti() const { return uint32_t(v) <= ZERO; }
    [[gnu::always_inline]] void operator-=(int32_t k) { v -= uint64_t(int64_t(k)); }
};

struct TabellaFilata;
struct Registri {
    M68kCorsa &corsa;
    uint32_t pc;
    uint32_t pc_istruzione;
    Conto cicli;
    const TabellaFilata *tabella; // the chain's handlers
};

[[gnu::always_inline]] inline void deposita(Registri &r) {
    r.corsa.pc = r.pc;
    r.corsa.pc_istruzione = r.pc_istruzione;
    r.corsa.cicli = r.cicli.cicli();
    r.corsa.istruzioni += r.cicli.contati();
    r.cicli.v = uint32_t(r.cicli.v);
}
// The program counter and the cycles are all that outside code may change
// (a hook's new address, m68k_fine_fetta); the instruction's address is
// taken back as well, so that nothing of the chain's has to wait in a
// register across the call.
[[gnu::always_inline]] inline void riprendi(Registri &r) {
    r.pc = r.corsa.pc;
    r.pc_istruzione = r.corsa.pc_istruzione;
    r.cicli.v = Conto::di(r.corsa.cicli, 0);
}

template <class C>
constexpr bool E_REGISTRI = std::is_same_v<std::remove_cvref_t<C>, Registri>;

// Calls f with the run record brought up to date, and takes back what it
// changed; a handler working on M68kCorsa itself just calls.
template <class C, class F>
[[gnu::always_inline]] inline auto fuori(C &c, F f) {
    if constexpr (E_REGISTRI<C>) {
        deposita(c);
        if constexpr (std::is_void_v<decltype(f(c.corsa))>) {
            f(c.corsa);
            riprendi(c);
        } else {
            const auto v = f(c.corsa);
            riprendi(c);
            return v;
        }
    } else {
        return f(c);
    }
}

// The run record itself, for a field the chain does not carry.
[[gnu::always_inline]] inline M68kCorsa &record(M68kCorsa &c) {
    return c;
}
[[gnu::always_inline]] inline M68kCorsa &record(Registri &r) {
    return r.corsa;
}

// The run record up to date, for code that does not come back.
[[gnu::always_inline]] inline M68kCorsa &corsa_di(M68kCorsa &c) {
    return c;
}
[[gnu::always_inline]] inline M68kCorsa &corsa_di(Registri &r) {
    deposita(r);
    return r.corsa;
}

// A cold call from a chain's handler. Any value the handler keeps across a
// call must wait in a register the call preserves, and a function that
// uses those registers saves them on entry and restores them on exit,
// fast case or not: the handler would pay that frame for a call it almost
// never makes. On x86-64 the call goes through m68k_ponte_freddo
// (m68k_core.cpp), which saves and restores every general register but
// rax itself, so that the handler's values stay where they are, and the
// handler needs no frame. Its arguments are integers or pointers, handed
// over in r10, r11 and r9 (the bridge moves them to where the function
// wants them), so that the registers the chain's state arrives in need not
// be emptied for it; its result is rax; the vector registers are the
// call's to clobber. The 128 bytes below the stack pointer, where a handler may
// keep values without moving it, are stepped over first.
#if defined(__x86_64__)
#define M68K_PONTE 1
#define M68K_PONTE_CHIAMATA                                                                        \
    "lea -128(%%rsp), %%rsp\n\t"                                                                   \
    "call m68k_ponte_freddo\n\t"                                                                   \
    "lea 128(%%rsp), %%rsp"
#define M68K_PONTE_GUASTI                                                                          \
    "cc", "memory", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", \
        "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15"
// One, two and three arguments: the registers the call does not take stay
// free for the handler's values.
[[gnu::always_inline]] inline uint64_t ponte(uintptr_t f, uint64_t a) {
    uint64_t r = f;
    register uint64_t x asm("r10") = a;
    asm volatile(M68K_PONTE_CHIAMATA : "+a"(r) : "r"(x) : M68K_PONTE_GUASTI);
    return r;
}
[[gnu::always_inline]] inline uint64_t ponte(uintptr_t f, uint64_t a, uint64_t b) {
    uint64_t r = f;
    register uint64_t x asm("r10") = a;
    register uint64_t y asm("r11") = b;
    asm volatile(M68K_PONTE_CHIAMATA : "+a"(r) : "r"(x), "r"(y) : M68K_PONTE_GUASTI);
    return r;
}
[[gnu::always_inline]] inline uint64_t ponte(uintptr_t f, uint64_t a, uint64_t b, uint64_t c) {
    uint64_t r = f;
    register uint64_t x asm("r10") = a;
    register uint64_t y asm("r11") = b;
    register uint64_t z asm("r9") = c;
    asm volatile(M68K_PONTE_CHIAMATA : "+a"(r) : "r"(x), "r"(y), "r"(z) : M68K_PONTE_GUASTI);
    return r;
}
#endif

// The accessors' slow cases through the bridge, the record brought up to
// date around them; on M68kCorsa a plain call.
template <class C>
[[gnu::always_inline]] inline uint32_t leggi_lenta(C &c, uint32_t (*f)(uint32_t), uint32_t a) {
#ifdef M68K_PONTE
    if constexpr (E_REGISTRI<C>) {
        deposita(c);
        const uint32_t v = uint32_t(ponte(reinterpret_cast<uintptr_t>(f), a));
        riprendi(c);
        return v;
    }
#endif
    return fuori(c, [f, a](M68kCorsa &) { return f(a); });
}
template <class C>
[[gnu::always_inline]] inline void scrivi_lenta(C &c, void (*f)(uint32_t, uint32_t), uint32_t a,
                                                uint32_t v) {
#ifdef M68K_PONTE
    if constexpr (E_REGISTRI<C>) {
        deposita(c);
        ponte(reinterpret_cast<uintptr_t>(f), a, v);
        riprendi(c);
        return;
    }
#endif
    fuori(c, [f, a, v](M68kCorsa &) { f(a, v); });
}

// m68k_fine_fetta on either form.
[[gnu::always_inline]] inline void fine_fetta(auto &c) {
    if constexpr (E_REGISTRI<decltype(c)>) {
        if (c.corsa.fine) return;
        c.corsa.fine = 1;
        c.cicli -= RISERVA;
    } else {
        m68k_fine_fetta(&c);
    }
}

// Their commonest case, the low RAM with the watch off and no observed
// byte, is spelt out here so that it folds into every handler even where
// the compiler would call the accessor; everything else takes the
// accessor, which does the same for that case.
struct MemVeloce {
    [[gnu::always_inline]] static uint32_t r8(auto &c, uint32_t a) {
        if (a < 0xA00000u) [[likely]]
            return g_amiga_mem[a];
        return leggi_lenta(c, &leggi8_lenta, a);
    }
    [[gnu::always_inline]] static uint32_t r16(auto &c, uint32_t a) {
        if (a < 0x9FFFFFu) [[likely]]
            return amiga_memoria_dettaglio::carica16(a);
        return leggi_lenta(c, &leggi16_lenta, a);
    }
    [[gnu::always_inline]] static uint32_t r32(auto &c, uint32_t a) {
        if (a < 0x9FFFFDu) [[likely]]
            return amiga_memoria_dettaglio::carica32(a);
        return leggi_lenta(c, &leggi32_lenta, a);
    }
    // Below AMIGA_OSSERVATI_LIMITE a store asks the observed bitmap, a
    // whole bitmap byte at a time: a byte that shares it with an observed
    // one goes the slow way, which asks byte by byte.
    [[gnu::always_inline]] static void w8(auto &c, uint32_t a, uint32_t v) {
        if (s_guardia < 0 && a < 0xA00000u &&
            (a >= AMIGA_OSSERVATI_LIMITE || g_debug_osservati[a >> 3] == 0)) [[likely]]
            g_amiga_mem[a] = uint8_t(v);
        else
            scrivi_lenta(c, &scrivi8_lenta, a, v);
    }
    [[gnu::always_inline]] static void w16(auto &c, uint32_t a, uint32_t v) {
        if (s_guardia < 0 && a < 0x9FFFFFu &&
            (a >= AMIGA_OSSERVATI_LIMITE ||
             (a + 1 < AMIGA_OSSERVATI_LIMITE && g_debug_osservati[a >> 3] == 0 &&
              g_debug_osservati[(a + 1) >> 3] == 0))) [[likely]]
            amiga_memoria_dettaglio::salva16(a, v);
        else
            scrivi_lenta(c, &scrivi16_lenta, a, v);
    }
    [[gnu::always_inline]] static void w32(auto &c, uint32_t a, uint32_t v) {
        if (s_guardia < 0 && a < 0x9FFFFDu && amiga_memoria_dettaglio::lunga_non_osservata(a))
            [[likely]] amiga_memoria_dettaglio::salva32(a, v);
        else
            scrivi_lenta(c, &scrivi32_lenta, a, v);
    }
};

// Verification mode: the run's own checked callbacks.
struct MemVerificata {
    static uint32_t r8(M68kCorsa &c, uint32_t a);
    static uint32_t r16(M68kCorsa &c, uint32_t a);
    static uint32_t r32(M68kCorsa &c, uint32_t a);
    static void w8(M68kCorsa &c, uint32_t a, uint32_t v);
    static void w16(M68kCorsa &c, uint32_t a, uint32_t v);
    static void w32(M68kCorsa &c, uint32_t a, uint32_t v);
};

using Gestore = void (*)(M68kCorsa &, uint32_t);

// Every handler is inlined into its threaded form (filato), so that the
// form's jump to the next handler needs no frame of its own.
#define M68K_GESTORE [[gnu::always_inline]] inline

// ---- sizes: S is the operand size in bytes (1, 2, 4) ----
template <int S>
constexpr uint32_t MASCHERA = S == 1   ? 0xFFu
                              : S == 2 ? 0xFFFFu
                                       : 0xFFFFFFFFu;
template <int S>
constexpr uint32_t MSB = S == 1   ? 0x80u
                         : S == 2 ? 0x8000u
                                  : 0x80000000u;
template <int S>
constexpr int BIT = S * 8;

template <int S>
[[gnu::always_inline]] inline uint32_t estendi(uint32_t v) {
    if constexpr (S == 1)
        return uint32_t(int32_t(int8_t(uint8_t(v))));
    else if constexpr (S == 2)
        return uint32_t(int32_t(int16_t(uint16_t(v))));
    else
        return v;
}

template <int S>
[[gnu::always_inline]] inline void scrivi_d(int n, uint32_t v) {
    if constexpr (S == 4)
        g_cpu.D[n] = v;
    else
        g_cpu.D[n] = (g_cpu.D[n] & ~MASCHERA<S>) | (v & MASCHERA<S>);
}

template <class P, int S>
[[gnu::always_inline]] inline uint32_t leggi_mem(auto &c, uint32_t a) {
    if constexpr (S == 1)
        return P::r8(c, a);
    else if constexpr (S == 2)
        return P::r16(c, a);
    else
        return P::r32(c, a);
}
template <class P, int S>
[[gnu::always_inline]] inline void scrivi_mem(auto &c, uint32_t a, uint32_t v) {
    if constexpr (S == 1)
        P::w8(c, a, v & 0xFF);
    else if constexpr (S == 2)
        P::w16(c, a, v & 0xFFFF);
    else
        P::w32(c, a, v);
}

template <class P>
[[gnu::always_inline]] inline uint32_t preleva16(auto &c) {
    uint32_t v = P::r16(c, c.pc);
    c.pc += 2;
    return v;
}
template <class P>
[[gnu::always_inline]] inline uint32_t preleva32(auto &c) {
    uint32_t v = P::r32(c, c.pc);
    c.pc += 4;
    return v;
}
template <class P, int S>
[[gnu::always_inline]] inline uint32_t preleva_imm(auto &c) {
    if constexpr (S == 1)
        return preleva16<P>(c) & 0xFF;
    else if constexpr (S == 2)
        return preleva16<P>(c);
    else
        return preleva32<P>(c);
}

// ---- flags ----
constexpr uint16_t NZVC = SR_N | SR_Z | SR_V | SR_C;

// While a slice runs, X N Z V C live here and the low five bits of
// g_cpu.SR are stale: an instruction sets its flags with a few stores and
// a branch tests one field, where packing bits into SR cost a load, masks
// and a store every time. N is the sign of `n`, Z is `z` being 0 (so that
// a result, moved to the top of 32 bits, is both), C V X are 0 or 1 each,
// apart from each other so that their stores stay single stores. The
// slice packs them back into SR when it ends and before the code outside
// the core that reads SR itself (the fault entry points, the control
// registers, the shared bit-field helper), and unpacks them when it starts
// and after anything that may have set SR. The hooks and the verification
// mode's memory callbacks, called on every instruction or access, are not
// given them packed: what they want of SR they ask m68k_registro for.
struct Condizioni {
    int32_t n;
    uint32_t z;
    uint8_t c, riserva_c;
    uint8_t v, riserva_v;
    uint8_t x;
};
extern Condizioni g_cc;
// Slices under way now: a hook may run a slice of its own inside another,
// and the flags in g_cc are then the outer slice's, which go on.
extern int32_t g_fette;

inline bool flag_n() {
    return g_cc.n < 0;
}
inline bool flag_z() {
    return g_cc.z == 0;
}
// N and Z of a result of S bytes.
template <int S>
[[gnu::always_inline]] inline void imposta_nz(uint32_t r) {
    const uint32_t alto = r << (32 - BIT<S>);
    g_cc.n = int32_t(alto);
    g_cc.z = alto;
}

inline uint16_t sr_corrente() {
    return uint16_t((g_cpu.SR & ~0x1Fu) | g_cc.c | (g_cc.v << 1) | (uint32_t(flag_z()) << 2) |
                    (uint32_t(flag_n()) << 3) | (g_cc.x << 4));
}
inline void sr_imposta(uint32_t sr) {
    g_cpu.SR = uint16_t(sr);
    g_cc.c = sr & 1;
    g_cc.v = (sr >> 1) & 1;
    g_cc.z = ~sr & SR_Z;
    g_cc.n = -int32_t((sr >> 3) & 1);
    g_cc.x = (sr >> 4) & 1;
}
// Packs the flags into g_cpu.SR, for code outside the core.
inline void sr_deposita() {
    g_cpu.SR = sr_corrente();
}
// Takes them back from g_cpu.SR, which code outside the core may have set.
inline void sr_riprendi() {
    sr_imposta(g_cpu.SR);
}

inline uint32_t MemVerificata::r8(M68kCorsa &c, uint32_t a) {
    return c.memoria->leggi8(&c, a);
}
inline uint32_t MemVerificata::r16(M68kCorsa &c, uint32_t a) {
    return c.memoria->leggi16(&c, a);
}
inline uint32_t MemVerificata::r32(M68kCorsa &c, uint32_t a) {
    return c.memoria->leggi32(&c, a);
}
inline void MemVerificata::w8(M68kCorsa &c, uint32_t a, uint32_t v) {
    c.memoria->scrivi8(&c, a, v);
}
inline void MemVerificata::w16(M68kCorsa &c, uint32_t a, uint32_t v) {
    c.memoria->scrivi16(&c, a, v);
}
inline void MemVerificata::w32(M68kCorsa &c, uint32_t a, uint32_t v) {
    c.memoria->scrivi32(&c, a, v);
}

// Each flag is computed from the operands by arithmetic rather than by a
// test and a branch: the results of the commonest instructions decide
// nothing about the flow, and the bits fold into a few host instructions.
// V and C are two stores of their own size: the condition tests and the
// packing of SR that read them back then take each from its store at once,
// where one wider store over both makes those narrow reads wait for it.
template <int S>
[[gnu::always_inline]] inline void flag_logici(uint32_t r) {
    imposta_nz<S>(r);
    g_cc.v = 0;
    g_cc.c = 0;
}

// ADD, ADDX (estesa: X in, Z only cleared) and, with tieni_x, the
// CMP-like forms that leave X alone. Without X in, the operands go to the
// top of 32 bits, where the host's own overflow and carry are the 68020's
// for every size.
template <int S, bool ESTESA = false>
[[gnu::always_inline]] inline uint32_t somma(uint32_t d, uint32_t s, uint32_t xin = 0) {
    if constexpr (!ESTESA) {
        constexpr int SU = 32 - BIT<S>;
        const uint32_t a = d << SU, b = s << SU;
        int32_t r32;
        g_cc.v = __builtin_add_overflow(int32_t(a), int32_t(b), &r32);
        const uint8_t c = uint32_t(r32) < a;
        g_cc.c = c;
        g_cc.x = c;
        g_cc.n = r32;
        g_cc.z = uint32_t(r32);
        return uint32_t(r32) >> SU;
    } else {
        d &= MASCHERA<S>;
        s &= MASCHERA<S>;
        const uint64_t r64 = uint64_t(d) + s + xin;
        const uint32_t r = uint32_t(r64) & MASCHERA<S>;
        const uint8_t c = uint8_t(r64 >> BIT<S>) & 1;
        g_cc.c = c;
        g_cc.x = c;
        g_cc.v = ((~(d ^ s) & (d ^ r)) >> (BIT<S> - 1)) & 1;
        g_cc.n = int32_t(r << (32 - BIT<S>));
        if (r) g_cc.z = 1;
        return r;
    }
}

// SUB, SUBX (estesa) and CMP (confronto: X kept, no result stored).
template <int S, bool ESTESA = false, bool CONFRONTO = false>
[[gnu::always_inline]] inline uint32_t differenza(uint32_t d, uint32_t s, uint32_t xin = 0) {
    if constexpr (!ESTESA) {
        constexpr int SU = 32 - BIT<S>;
        const uint32_t a = d << SU, b = s << SU;
        int32_t r32;
        g_cc.v = __builtin_sub_overflow(int32_t(a), int32_t(b), &r32);
        const uint8_t c = a < b;
        g_cc.c = c;
        if constexpr (!CONFRONTO) g_cc.x = c;
        g_cc.n = r32;
        g_cc.z = uint32_t(r32);
        return uint32_t(r32) >> SU;
    } else {
        d &= MASCHERA<S>;
        s &= MASCHERA<S>;
        const uint64_t r64 = uint64_t(d) - s - xin;
        const uint32_t r = uint32_t(r64) & MASCHERA<S>;
        const uint8_t c = uint8_t(r64 >> BIT<S>) & 1;
        g_cc.c = c;
        if constexpr (!CONFRONTO) g_cc.x = c;
        g_cc.v = (((d ^ s) & (d ^ r)) >> (BIT<S> - 1)) & 1;
        g_cc.n = int32_t(r << (32 - BIT<S>));
        if (r) g_cc.z = 1;
        return r;
    }
}

// ---- BCD: ABCD, SBCD, NBCD share these ----
// Both work as the 68000's BCD unit does, so that digits above 9 give the
// chip's results too: the binary result is computed first and then
// corrected digit by digit. ABCD corrects the low digit by 6 when its
// binary sum passes 9, the high one by $60 when the whole binary sum
// passes $99, and that second correction is the carry. SBCD corrects each
// digit that borrowed; the borrow out is the whole subtraction's, the
// corrections included ($10 - $0F - 1 gives $FA with a borrow).
inline uint32_t bcd_somma(uint32_t d, uint32_t s) {
    const uint32_t x = g_cc.x;
    const uint32_t basso = (d & 0x0F) + (s & 0x0F) + x;
    const uint32_t binario = (d & 0xFF) + (s & 0xFF) + x;
    const bool riporto = binario > 0x99;
    const uint32_t r = (binario + (basso > 9 ? 6 : 0) + (riporto ? 0x60 : 0)) & 0xFF;
    g_cc.x = g_cc.c = riporto;
    if (r) g_cc.z = 1;
    return r;
}
inline uint32_t bcd_differenza(uint32_t d, uint32_t s) {
    const int x = g_cc.x;
    const int basso = int(d & 0x0F) - int(s & 0x0F) - x;
    const int binario = int(d & 0xFF) - int(s & 0xFF) - x;
    const int r = binario - (basso < 0 ? 6 : 0) - (binario < 0 ? 0x60 : 0);
    const bool prestito = r < 0;
    const uint32_t ris = uint32_t(r) & 0xFF;
    g_cc.x = g_cc.c = prestito;
    if (ris) g_cc.z = 1;
    return ris;
}

// ---- conditions: bit (N Z V C) of entry cc tells whether cc holds ----
constexpr uint16_t tabella_condizione(int cc) {
    uint16_t t = 0;
    for (int f = 0; f < 16; f++) {
        const bool c = f & 1, v = f & 2, z = f & 4, n = f & 8;
        bool r = false;
        switch (cc) {
        case 0:
            r = true;
            break;
        case 1:
            r = false;
            break;
        case 2:
            r = !c && !z;
            break;
        case 3:
            r = c || z;
            break;
        case 4:
            r = !c;
            break;
        case 5:
            r = c;
            break;
        case 6:
            r = !z;
            break;
        case 7:
            r = z;
            break;
        case 8:
            r = !v;
            break;
        case 9:
            r = v;
            break;
        case 10:
            r = !n;
            break;
        case 11:
            r = n;
            break;
        case 12:
            r = n == v;
            break;
        case 13:
            r = n != v;
            break;
        case 14:
            r = !z && n == v;
            break;
        default:
            r = z || n != v;
            break;
        }
        if (r) t |= uint16_t(1u << f);
    }
    return t;
}
inline constexpr uint16_t CONDIZIONI[16] = {
    tabella_condizione(0),  tabella_condizione(1),  tabella_condizione(2),  tabella_condizione(3),
    tabella_condizione(4),  tabella_condizione(5),  tabella_condizione(6),  tabella_condizione(7),
    tabella_condizione(8),  tabella_condizione(9),  tabella_condizione(10), tabella_condizione(11),
    tabella_condizione(12), tabella_condizione(13), tabella_condizione(14), tabella_condizione(15)};
inline bool condizione(uint32_t cc) {
    const uint32_t nzvc =
        g_cc.c | (g_cc.v << 1) | (uint32_t(flag_z()) << 2) | (uint32_t(flag_n()) << 3);
    return (CONDIZIONI[cc & 15] >> nzvc) & 1;
}
// The same for a condition known when the handler is built.
template <int CC>
[[gnu::always_inline]] inline bool vale() {
    const Condizioni &f = g_cc;
    const bool n = f.n < 0, z = f.z == 0;
    if constexpr (CC == 0) return true;
    else if constexpr (CC == 1) return false;
    else if constexpr (CC == 2) return !f.c && !z;
    else if constexpr (CC == 3) return f.c || z;
    else if constexpr (CC == 4) return !f.c;
    else if constexpr (CC == 5) return f.c;
    else if constexpr (CC == 6) return !z;
    else if constexpr (CC == 7) return z;
    else if constexpr (CC == 8) return !f.v;
    else if constexpr (CC == 9) return f.v;
    else if constexpr (CC == 10) return !n;
    else if constexpr (CC == 11) return n;
    else if constexpr (CC == 12) return n == bool(f.v);
    else if constexpr (CC == 13) return n != bool(f.v);
    else if constexpr (CC == 14) return !z && n == bool(f.v);
    else return z || n != bool(f.v);
}

// ---- effective addresses ----
// Mode index: 0 Dn, 1 An, 2 (An), 3 (An)+, 4 -(An), 5 d16(An), 6 d8(An,Xn),
// 7 abs.W, 8 abs.L, 9 d16(PC), 10 d8(PC,Xn), 11 #imm; -1 for none.
constexpr int indice_modo(uint32_t ea) {
    const uint32_t modo = (ea >> 3) & 7, reg = ea & 7;
    if (modo < 7) return int(modo);
    return reg <= 4 ? int(7 + reg) : -1;
}

// Classes of effective address, as bit masks over the mode index.
constexpr uint16_t EA_TUTTI = 0xFFF;
constexpr uint16_t EA_DATI = 0xFFD;
constexpr uint16_t EA_ALTERABILI = 0x1FF;
constexpr uint16_t EA_DATI_ALT = 0x1FD;
constexpr uint16_t EA_MEM_ALT = 0x1FC;
constexpr uint16_t EA_CONTROLLO = 0x7E4;
constexpr uint16_t EA_CONTROLLO_ALT = 0x1E4;
constexpr uint16_t EA_DATI_NO_IMM = 0x7FD; // data modes PC-relative included
constexpr uint16_t EA_MOVEM_A_MEM = 0x1F4;
constexpr uint16_t EA_MOVEM_DA_MEM = 0x7EC;

template <int S>
inline int tempo_ea(uint32_t ea) {
    const int i = indice_modo(ea);
    return S == 4 ? m68k_costi::EA_L[i] : m68k_costi::EA_BW[i];
}

[[noreturn]] void estensione_illegale(M68kCorsa &c);

// d8(An,Xn), d8(PC,Xn) and the 68020 full format; base is An, or the
// address of the extension word for the PC forms.
template <class P>
[[gnu::noinline]] uint32_t indicizzato_pieno(M68kCorsa &c, uint32_t base, uint32_t ext);

// The brief format, the one compilers use, folds into the handler, and so
// does the full format without memory indirection (a word or long base
// displacement, which compilers use where 8 bits do not reach); the
// memory indirect forms, and the reserved ones, are called.
template <class P>
[[gnu::always_inline]] inline uint32_t indicizzato(auto &c, uint32_t base) {
    const uint32_t ext = preleva16<P>(c);
    if (!(ext & 0x100)) [[likely]] {
        const uint32_t xr = (ext >> 12) & 7;
        uint32_t x = (ext & 0x8000) ? g_cpu.A[xr] : g_cpu.D[xr];
        if (!(ext & 0x800)) x = estendi<2>(x);
        return base + estendi<1>(ext) + (x << ((ext >> 9) & 3));
    }
    // Bits 3-0 clear: no memory indirection, nothing reserved, given a
    // base displacement size (bits 5-4) that is not the reserved 0.
    if ((ext & 0xF) == 0 && (ext & 0x30) != 0) {
        c.cicli -= m68k_costi::FULL_EXT;
        uint32_t bd = 0;
        if ((ext & 0x30) == 0x20)
            bd = estendi<2>(preleva16<P>(c));
        else if ((ext & 0x30) == 0x30)
            bd = preleva32<P>(c);
        const uint32_t xr = (ext >> 12) & 7;
        const uint32_t indice =
            (ext & 0x40) ? 0 : m68k_brief_index_value(ext, g_cpu.D[xr], g_cpu.A[xr]);
        return ((ext & 0x80) ? 0 : base) + bd + indice;
    }
#ifdef M68K_PONTE
    if constexpr (E_REGISTRI<decltype(c)>) {
        deposita(c);
        const uint32_t a = uint32_t(ponte(reinterpret_cast<uintptr_t>(&indicizzato_pieno<P>),
                                          reinterpret_cast<uintptr_t>(&c.corsa), base, ext));
        riprendi(c);
        return a;
    }
#endif
    return fuori(c, [base, ext](M68kCorsa &k) { return indicizzato_pieno<P>(k, base, ext); });
}

template <class P>
[[gnu::noinline]] uint32_t indicizzato_pieno(M68kCorsa &c, uint32_t base, uint32_t ext) {
    const uint32_t xr = (ext >> 12) & 7;
    // Full format. The reserved combinations trap as illegal instructions.
    const uint32_t bd_dim = (ext >> 4) & 3, iis = ext & 7;
    if ((ext & 8) || bd_dim == 0 || ((ext & 0x40) ? iis >= 4 : iis == 4)) estensione_illegale(c);
    c.cicli -= m68k_costi::FULL_EXT;
    uint32_t bd = 0, od = 0;
    if (bd_dim == 2)
        bd = estendi<2>(preleva16<P>(c));
    else if (bd_dim == 3)
        bd = preleva32<P>(c);
    if ((iis & 3) == 2)
        od = estendi<2>(preleva16<P>(c));
    else if ((iis & 3) == 3)
        od = preleva32<P>(c);
    const uint32_t indice =
        (ext & 0x40) ? 0 : m68k_brief_index_value(ext, g_cpu.D[xr], g_cpu.A[xr]);
    const uint32_t b = ((ext & 0x80) ? 0 : base) + bd;
    if (iis == 0) return b + indice;
    if (ext & 0x40) return P::r32(c, b) + od;
    if (iis & 4) return P::r32(c, b) + indice + od;
    return P::r32(c, b + indice) + od;
}

// The address of a memory operand (modes 2-7 except #imm).
template <class P, int S>
[[gnu::always_inline]] inline uint32_t indirizzo_ea(auto &c, uint32_t ea) {
    const uint32_t reg = ea & 7;
    switch ((ea >> 3) & 7) {
    case 2:
        return g_cpu.A[reg];
    case 3: {
        const uint32_t a = g_cpu.A[reg];
        g_cpu.A[reg] += (S == 1 && reg == 7) ? 2 : S;
        return a;
    }
    case 4:
        g_cpu.A[reg] -= (S == 1 && reg == 7) ? 2 : S;
        return g_cpu.A[reg];
    case 5:
        return g_cpu.A[reg] + estendi<2>(preleva16<P>(c));
    case 6:
        return indicizzato<P>(c, g_cpu.A[reg]);
    default:
        switch (reg) {
        case 0:
            return estendi<2>(preleva16<P>(c));
        case 1:
            return preleva32<P>(c);
        case 2: {
            const uint32_t base = c.pc;
            return base + estendi<2>(preleva16<P>(c));
        }
        default:
            return indicizzato<P>(c, c.pc);
        }
    }
}

// The same with the mode index M known when the handler is built (the
// register still comes from the opcode), for handlers registered per mode.
template <class P, int S, int M>
[[gnu::always_inline]] inline uint32_t indirizzo_modo(auto &c, uint32_t reg) {
    static_assert(M >= 2 && M <= 10, "a memory mode");
    if constexpr (M == 2) {
        return g_cpu.A[reg];
    } else if constexpr (M == 3) {
        const uint32_t a = g_cpu.A[reg];
        g_cpu.A[reg] += (S == 1 && reg == 7) ? 2 : S;
        return a;
    } else if constexpr (M == 4) {
        g_cpu.A[reg] -= (S == 1 && reg == 7) ? 2 : S;
        return g_cpu.A[reg];
    } else if constexpr (M == 5) {
        return g_cpu.A[reg] + estendi<2>(preleva16<P>(c));
    } else if constexpr (M == 6) {
        return indicizzato<P>(c, g_cpu.A[reg]);
    } else if constexpr (M == 7) {
        return estendi<2>(preleva16<P>(c));
    } else if constexpr (M == 8) {
        return preleva32<P>(c);
    } else if constexpr (M == 9) {
        const uint32_t base = c.pc;
        return base + estendi<2>(preleva16<P>(c));
    } else {
        return indicizzato<P>(c, c.pc);
    }
}

// A source operand read in one go, its mode index known.
template <class P, int S, int M>
[[gnu::always_inline]] inline uint32_t leggi_modo(auto &c, uint32_t reg) {
    if constexpr (M == 0)
        return g_cpu.D[reg] & MASCHERA<S>;
    else if constexpr (M == 1)
        return g_cpu.A[reg] & MASCHERA<S>;
    else if constexpr (M == 11)
        return preleva_imm<P, S>(c);
    else
        return leggi_mem<P, S>(c, indirizzo_modo<P, S, M>(c, reg));
}

// The cost of an effective address whose mode index M is known.
template <int S, int M>
constexpr int TEMPO_MODO = S == 4 ? m68k_costi::EA_L[M] : m68k_costi::EA_BW[M];

// A resolved operand: a data or address register, memory, or an immediate.
enum : uint8_t { L_DN, L_AN, L_MEM, L_IMM };
struct Luogo {
    uint8_t tipo;
    uint8_t reg;
    uint32_t a; // address, or the immediate's value
};

template <class P, int S>
[[gnu::always_inline]] inline Luogo luogo(auto &c, uint32_t ea) {
    const uint32_t modo = (ea >> 3) & 7;
    if (modo == 0) return {L_DN, uint8_t(ea & 7), 0};
    if (modo == 1) return {L_AN, uint8_t(ea & 7), 0};
    if (ea == 0x3C) return {L_IMM, 0, preleva_imm<P, S>(c)};
    return {L_MEM, 0, indirizzo_ea<P, S>(c, ea)};
}

// The same with the mode index known: the kind folds into the handler, and
// so do the reads and writes that switch on it.
template <class P, int S, int M>
[[gnu::always_inline]] inline Luogo luogo_modo(auto &c, uint32_t reg) {
    if constexpr (M == 0)
        return {L_DN, uint8_t(reg), 0};
    else if constexpr (M == 1)
        return {L_AN, uint8_t(reg), 0};
    else if constexpr (M == 11)
        return {L_IMM, 0, preleva_imm<P, S>(c)};
    else
        return {L_MEM, 0, indirizzo_modo<P, S, M>(c, reg)};
}

template <class P, int S>
[[gnu::always_inline]] inline uint32_t leggi(auto &c, const Luogo &l) {
    switch (l.tipo) {
    case L_DN:
        return g_cpu.D[l.reg] & MASCHERA<S>;
    case L_AN:
        return g_cpu.A[l.reg] & MASCHERA<S>;
    case L_MEM:
        return leggi_mem<P, S>(c, l.a);
    default:
        return l.a & MASCHERA<S>;
    }
}

template <class P, int S>
[[gnu::always_inline]] inline void scrivi(auto &c, const Luogo &l, uint32_t v) {
    if (l.tipo == L_DN)
        scrivi_d<S>(l.reg, v);
    else if (l.tipo == L_MEM)
        scrivi_mem<P, S>(c, l.a, v);
    else if (l.tipo == L_AN)
        g_cpu.A[l.reg] = v;
}

// Source operand read in one go.
template <class P, int S>
[[gnu::always_inline]] inline uint32_t leggi_ea(auto &c, uint32_t ea) {
    const uint32_t modo = (ea >> 3) & 7;
    if (modo == 0) return g_cpu.D[ea & 7] & MASCHERA<S>;
    if (modo == 1) return g_cpu.A[ea & 7] & MASCHERA<S>;
    if (ea == 0x3C) return preleva_imm<P, S>(c);
    return leggi_mem<P, S>(c, indirizzo_ea<P, S>(c, ea));
}

// Stack.
template <class P>
[[gnu::always_inline]] inline void spingi32(auto &c, uint32_t v) {
    g_cpu.A[7] -= 4;
    P::w32(c, g_cpu.A[7], v);
}
template <class P>
[[gnu::always_inline]] inline uint32_t togli32(auto &c) {
    const uint32_t v = P::r32(c, g_cpu.A[7]);
    g_cpu.A[7] += 4;
    return v;
}
template <class P>
[[gnu::always_inline]] inline uint32_t togli16(auto &c) {
    const uint32_t v = P::r16(c, g_cpu.A[7]);
    g_cpu.A[7] += 2;
    return v;
}

// ---- the decode table ----
// How long an instruction is, for m68k_lunghezza: `prima` fixed extension
// words right after the opcode, then the effective address in bits 5-0
// when `ea_dim` is not 0 (its immediate is ea_dim bytes, a byte taking a
// word), then MOVE's destination in bits 11-6 when `dest_move` is set;
// `bcc` marks the displacement in the opcode's low byte (0: a word follows,
// $FF: a long).
struct Forma {
    uint8_t prima;
    uint8_t ea_dim;
    uint8_t dest_move;
    uint8_t bcc;
};

// How an opcode may leave sequential flow, for its registration: not at
// all; a branch, jump or return, whose new PC the flow-change watch tests;
// a call (JSR, BSR), which the watch may ask for whatever its target;
// STOP, which leaves the flow without going anywhere and is not watched.
enum Flusso : int { SEQUENZIALE = 0, SALTO = 1, CHIAMATA = 2, FERMO = 3 };

// veloce_salto and verificata_salto are the handlers for a run with a
// flow-change hook: the same ones for opcodes that keep sequential flow,
// con_salto's wrappers for the others.
void registra(uint32_t opcode, Gestore veloce, Gestore verificata, Gestore veloce_salto,
              Gestore verificata_salto, Forma forma, bool flusso);

// Whether the flow-change hook wants the new PC: the run's watch, tested
// here on the common path so that a change of flow to ordinary guest code
// makes no call. The address the dispatcher would use is the PC itself
// unless the PC lies above 24 bits outside the high RAM zone, which almost
// never happens: such a PC is tested in chiama_salto, cut.
template <int K>
[[gnu::always_inline]] inline bool guardato(const M68kGuardia &g, uint32_t a) {
    if constexpr (K == CHIAMATA) {
        if (g.chiamate) return true;
    }
    return a - g.basso < g.ampiezza || a == g.segni[0] || a == g.segni[1];
}
// The common case, no call, falls through every test.
template <int K>
[[gnu::always_inline]] inline bool da_guardare(const M68kCorsa &c, uint32_t pc) {
    const M68kGuardia &g = c.guardia;
    if constexpr (K == CHIAMATA) {
        if (__builtin_expect(g.chiamate != 0, 0)) return true;
    }
    if (__builtin_expect(pc - g.basso < g.ampiezza, 0)) return true;
    if (__builtin_expect(pc == g.segni[0], 0)) return true;
    if (__builtin_expect(pc == g.segni[1], 0)) return true;
    if (__builtin_expect(pc > 0xFFFFFFu, 0)) return pc - 0x8000000u >= 0x8000000u;
    return false;
}

// The flow-change hook, with the instruction's opcode in the record. A
// hook cleared during the slice is called no more: the test is here, off
// the handlers' path, since a run that starts without one uses tables
// that never come here.
// The new PC is the record's.
[[gnu::noinline, gnu::cold]] void chiama_salto(M68kCorsa *c, uint32_t opcode);
[[gnu::noinline, gnu::cold]] void chiama_chiamata(M68kCorsa *c, uint32_t opcode);

// A handler followed by the run's flow-change watch: a run with the hook
// uses a table of these at the opcodes that may leave sequential flow, so
// that no other instruction pays a test for it. The hook sees SR's
// condition codes as they were when the slice started (the slice packs its
// own only when it ends).
template <Gestore G, int K>
void con_salto(M68kCorsa &c, uint32_t op) {
    G(c, op);
    if (da_guardare<K>(c, c.pc)) [[unlikely]]
        (K == CHIAMATA ? chiama_chiamata : chiama_salto)(&c, op);
}

// ---- threaded dispatch ----
// A run in hybrid mode without the per-instruction hook goes from handler
// to handler: each one ends by fetching the next opcode and jumping to its
// handler, so that every handler has its own indirect jump (which the host
// predicts far better than the one call of a loop) and no loop runs around
// them. The program counter, the cycles and the instruction count go along
// as arguments (Registri), so that no instruction loads or stores them.
// The chain returns to the loop when its cycles are spent; the loop
// gives it at most CATENA cycles at a time (at least four a instruction),
// so that the host stack stays bounded where the compiler makes a call of
// the jump (unoptimised and sanitiser builds). An optimised build jumps
// from every handler, so there the chains are long and the loop seldom
// runs; how long changes nothing of what runs, since the slice ends after
// the same instruction either way.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define M68K_CATENA_CORTA 1
#endif
#endif
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
#define M68K_CATENA_CORTA 1
#endif
#ifdef M68K_CATENA_CORTA
constexpr int32_t CATENA = 256;
#else
constexpr int32_t CATENA = 1 << 16;
#endif
// A threaded handler: its table, the opcode's address, the chain's cycles
// left with the instructions it has run, this one included (Conto), and
// the opcode. There
// are two tables: a run with a flow-change hook has one whose flow opcodes
// call it, and a run without has one where nothing tests for it.
using Filato = void (*)(M68kCorsa &, const TabellaFilata *tabella, uint32_t pc, uint64_t conto,
                        uint32_t opcode);
struct TabellaFilata {
    Filato g[65536];
};
using GestoreRegistri = void (*)(Registri &, uint32_t);
extern TabellaFilata g_filato, g_filato_salto;

// Code outside the low RAM: the accessors fetch.
[[gnu::noinline]] void prossima_lenta(M68kCorsa &c, uint32_t pc, uint64_t conto,
                                      const TabellaFilata *tabella);

// The end of a chain leaves the record as the plain loop would.
[[gnu::always_inline]] inline void prossima(Registri &r) {
    if (r.cicli.finiti()) [[unlikely]]
        return deposita(r);
    const uint32_t pc = r.pc;
    if (pc >= 0x9FFFFFu) [[unlikely]]
        return prossima_lenta(r.corsa, pc, r.cicli.v, r.tabella);
    const uint32_t opcode = amiga_memoria_dettaglio::carica16(pc);
    return r.tabella->g[opcode](r.corsa, r.tabella, pc, r.cicli.v + (uint64_t(1) << 32), opcode);
}

// The threaded form of a handler; K, SALTO or CHIAMATA: the watch tests
// the new PC, and the flow-change hook it asks for sees the record up to
// date, this instruction counted.
template <GestoreRegistri G, int K>
void filato(M68kCorsa &c, const TabellaFilata *tabella, uint32_t pc, uint64_t conto, uint32_t op) {
    Registri r{c, pc + 2, pc, Conto{conto}, tabella};
    G(r, op);
    if constexpr (K == SALTO || K == CHIAMATA) {
        if (da_guardare<K>(c, r.pc)) [[unlikely]] {
            deposita(r);
            // Through the cold bridge: the handler keeps no frame for it.
            constexpr auto f = K == CHIAMATA ? &chiama_chiamata : &chiama_salto;
#ifdef M68K_PONTE
            ponte(reinterpret_cast<uintptr_t>(f), reinterpret_cast<uintptr_t>(&c), op);
#else
            f(&c, op);
#endif
            riprendi(r);
        }
    }
    return prossima(r);
}

void registra_filato(uint32_t opcode, Filato filato, Filato filato_salto);

// V and W: the handler on the run record in hybrid and verification mode;
// R: the hybrid one on the chain's registers.
template <int FLUSSO, Gestore V, Gestore W, GestoreRegistri R>
void registra_gestore(uint32_t opcode, Forma forma) {
    if constexpr (FLUSSO == SALTO || FLUSSO == CHIAMATA)
        registra(opcode, V, W, &con_salto<V, FLUSSO>, &con_salto<W, FLUSSO>, forma, true);
    else
        registra(opcode, V, W, V, W, forma, FLUSSO == FERMO);
    registra_filato(opcode, &filato<R, SEQUENZIALE>, &filato<R, FLUSSO>);
}

// Calls fn(ea) for every effective-address field of the class.
template <class F>
inline void per_ea(uint16_t classe, F fn) {
    for (uint32_t ea = 0; ea < 64; ea++) {
        const int i = indice_modo(ea);
        if (i >= 0 && ((classe >> i) & 1)) fn(ea);
    }
}

// The same with the field's mode index as a constant, fn(ea, m) with
// decltype(m)::value the index, for handlers built per mode; modes outside
// the class are never instantiated.
template <uint16_t CLASSE, class F, int... M>
inline void per_modo_seq(F &fn, std::integer_sequence<int, M...>) {
    (
        [&] {
            if constexpr (((CLASSE >> M) & 1) != 0)
                per_ea(uint16_t(1u << M),
                       [&](uint32_t ea) { fn(ea, std::integral_constant<int, M>{}); });
        }(),
        ...);
}
template <uint16_t CLASSE, class F>
inline void per_ea_modo(F fn) {
    per_modo_seq<CLASSE>(fn, std::make_integer_sequence<int, 12>{});
}

// The opcode that failed, for the fault entry points.
[[noreturn]] void illegale(M68kCorsa &c);
[[noreturn, gnu::always_inline]] inline void illegale(Registri &r) {
    illegale(corsa_di(r));
}

// The 68020 raises an address error when it fetches an instruction from an
// odd address. Fetching on from an even address stays even, so the address
// is checked only where the flow goes somewhere new: here, in every
// handler that moves the program counter, and where a slice starts.
[[noreturn]] void pc_dispari(M68kCorsa &c);
[[noreturn, gnu::always_inline]] inline void pc_dispari(Registri &r) {
    pc_dispari(corsa_di(r));
}
[[gnu::always_inline]] inline void salta(auto &c, uint32_t a) {
    c.pc = a;
    if (a & 1) [[unlikely]]
        pc_dispari(c);
}

// The supervisor bit belongs to exec (Supervisor, SuperState, UserState,
// SetSR): guest code that loads SR (MOVE, ANDI, ORI, EORI to SR, RTE,
// STOP) changes every other bit and keeps that one as it is.
constexpr uint16_t SR_VALIDI = 0xF71F;
inline uint16_t sr_dal_codice(uint32_t nuovo) {
    return uint16_t((nuovo & SR_VALIDI & ~SR_S) | (g_cpu.SR & SR_S));
}

// The fault module's entry points and control registers see SR packed.
[[noreturn, gnu::always_inline]] inline void trappola(auto &c, int vettore) {
    corsa_di(c);
    sr_deposita();
    m68k_trap_vector(vettore);
}

// The handlers of each source file, registered as a table is built.
void registra_68000();
void registra_68000_bis();
void registra_020();

} // namespace m68k_interno

// The instantiations of a handler template (the memory policy is its first
// parameter, the run's form the last), registered at one opcode.
#define M68K_REGISTRA(opcode, forma, flusso, gestore, ...)                                         \
    ::m68k_interno::registra_gestore<(flusso),                                                     \
                                     &gestore<::m68k_interno::MemVeloce __VA_OPT__(, ) __VA_ARGS__>, \
                                     &gestore<::m68k_interno::MemVerificata __VA_OPT__(, )         \
                                                  __VA_ARGS__>,                                    \
                                     &gestore<::m68k_interno::MemVeloce __VA_OPT__(, ) __VA_ARGS__>>( \
        (opcode), (forma))
