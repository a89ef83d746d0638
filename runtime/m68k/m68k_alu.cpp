// The 68000 instructions of opcode lines 0 to 7: immediates, single bits,
// MOVEP, MOVE, the miscellaneous line 4, quick arithmetic, conditions,
// branches and MOVEQ.
//
// Flags the reference leaves undefined (N and V after ABCD, SBCD and NBCD,
// N Z V C after CHK that does not trap, N and V after CHK2/CMP2) keep the
// value they had: one rule for all of them. Divisions define every flag,
// the overflowing and by-zero cases included, as translated code does.
#include <type_traits>
#include <utility>

#include "runtime/m68k/m68k_interno.h"

namespace m68k_interno {
namespace {

namespace k = m68k_costi;

constexpr Forma NIENTE{0, 0, 0, 0};
constexpr Forma EA_B{0, 1, 0, 0};
constexpr Forma EA_W{0, 2, 0, 0};
constexpr Forma EA_L{0, 4, 0, 0};
constexpr Forma EXT1{1, 0, 0, 0};
template <int S>
constexpr Forma ea_di() {
    return Forma{0, uint8_t(S), 0, 0};
}
template <int S>
constexpr int parole_imm() {
    return S == 4 ? 2 : 1;
}

// ---- ORI ANDI SUBI ADDI EORI CMPI ----
template <class P, int OP, int S, int M>
M68K_GESTORE void h_imm(auto &c, uint32_t op) {
    const uint32_t imm = preleva_imm<P, S>(c);
    constexpr bool registro = M == 0;
    if constexpr (OP == 6) {
        const uint32_t d = leggi_modo<P, S, M>(c, op & 7);
        differenza<S, false, true>(d, imm);
        c.cicli -= registro ? (S == 4 ? k::CMPI_DN_L : k::CMPI_DN_BW)
                            : (S == 4 ? k::CMPI_MEM_L : k::CMPI_MEM_BW) + TEMPO_MODO<S, M>;
        return;
    }
    const Luogo l = luogo_modo<P, S, M>(c, op & 7);
    const uint32_t d = leggi<P, S>(c, l);
    uint32_t r;
    if constexpr (OP == 0) {
        r = d | imm;
        flag_logici<S>(r);
    } else if constexpr (OP == 1) {
        r = d & imm;
        flag_logici<S>(r);
    } else if constexpr (OP == 2)
        r = differenza<S>(d, imm);
    else if constexpr (OP == 3)
        r = somma<S>(d, imm);
    else {
        r = d ^ imm;
        flag_logici<S>(r);
    }
    scrivi<P, S>(c, l, r);
    c.cicli -= registro ? (S == 4 ? k::IMM_DN_L : k::IMM_DN_BW)
                        : (S == 4 ? k::IMM_MEM_L : k::IMM_MEM_BW) + TEMPO_MODO<S, M>;
}

// ANDI/ORI/EORI to CCR (S = 1) and to SR (S = 2). No privilege check: the
// port keeps one stack pointer and runs everything at one level; the
// supervisor bit is left out of the mask (sr_dal_codice).
template <class P, int OP, int S>
M68K_GESTORE void h_imm_sr(auto &c, uint32_t) {
    uint32_t imm = preleva16<P>(c);
    constexpr uint16_t maschera = S == 1 ? 0x1F : uint16_t(SR_VALIDI & ~SR_S);
    imm &= maschera;
    uint16_t sr = sr_corrente();
    if constexpr (OP == 0)
        sr |= uint16_t(imm);
    else if constexpr (OP == 1)
        sr &= uint16_t(imm | uint16_t(~maschera));
    else
        sr ^= uint16_t(imm);
    sr_imposta(sr);
    c.cicli -= k::LOGICA_SR;
}

// ---- BTST BCHG BCLR BSET, dynamic (bit number in Dn) and static ----
template <class P, int OP, bool STATICO>
M68K_GESTORE void h_bit(auto &c, uint32_t op) {
    const uint32_t numero = STATICO ? preleva16<P>(c) : g_cpu.D[(op >> 9) & 7];
    const uint32_t ea = op & 0x3F;
    if ((ea >> 3) == 0) {
        uint32_t &d = g_cpu.D[ea & 7];
        const uint32_t bit = 1u << (numero & 31);
        g_cc.z = d & bit;
        if constexpr (OP == 1)
            d ^= bit;
        else if constexpr (OP == 2)
            d &= ~bit;
        else if constexpr (OP == 3)
            d |= bit;
        c.cicli -= OP == 0 ? (STATICO ? k::BIT_IMM_DN_TST : k::BIT_DN_DN_TST)
                           : (STATICO ? k::BIT_IMM_DN : k::BIT_DN_DN) + (OP == 2 ? 2 : 0);
        return;
    }
    const Luogo l = luogo<P, 1>(c, ea);
    uint32_t v = leggi<P, 1>(c, l);
    const uint32_t bit = 1u << (numero & 7);
    g_cc.z = v & bit;
    if constexpr (OP != 0) {
        if constexpr (OP == 1)
            v ^= bit;
        else if constexpr (OP == 2)
            v &= ~bit;
        else
            v |= bit;
        scrivi<P, 1>(c, l, v);
    }
    c.cicli -= (OP == 0 ? (STATICO ? k::BIT_IMM_MEM_TST : k::BIT_DN_MEM_TST)
                        : (STATICO ? k::BIT_IMM_MEM : k::BIT_DN_MEM)) +
               tempo_ea<1>(ea);
}

// ---- MOVEP: every other byte at d16(Ay) ----
template <class P, int OPMODE>
M68K_GESTORE void h_movep(auto &c, uint32_t op) {
    const uint32_t a = g_cpu.A[op & 7] + estendi<2>(preleva16<P>(c));
    uint32_t &d = g_cpu.D[(op >> 9) & 7];
    if constexpr (OPMODE == 0) {
        d = (d & 0xFFFF0000u) | (P::r8(c, a) << 8) | P::r8(c, a + 2);
    } else if constexpr (OPMODE == 1) {
        d = (P::r8(c, a) << 24) | (P::r8(c, a + 2) << 16) | (P::r8(c, a + 4) << 8) |
            P::r8(c, a + 6);
    } else if constexpr (OPMODE == 2) {
        P::w8(c, a, (d >> 8) & 0xFF);
        P::w8(c, a + 2, d & 0xFF);
    } else {
        P::w8(c, a, d >> 24);
        P::w8(c, a + 2, (d >> 16) & 0xFF);
        P::w8(c, a + 4, (d >> 8) & 0xFF);
        P::w8(c, a + 6, d & 0xFF);
    }
    c.cicli -= (OPMODE & 1) ? k::MOVEP_L : k::MOVEP_W;
}

// ---- MOVE and MOVEA ----
// One handler per size and pair of modes: MOVE is the most frequent
// instruction, and with both modes fixed its operands and its cost fold
// into a few loads and stores.
template <class P, int S, int MS, int MD>
M68K_GESTORE void h_move(auto &c, uint32_t op) {
    const uint32_t v = leggi_modo<P, S, MS>(c, op & 7);
    const uint32_t rd = (op >> 9) & 7;
    c.cicli -=
        k::MOVE + (S == 4 ? k::EA_L[MS] : k::EA_BW[MS]) + (S == 4 ? k::DEST_L[MD] : k::DEST_BW[MD]);
    if constexpr (MD == 1) {
        g_cpu.A[rd] = estendi<S>(v);
    } else {
        flag_logici<S>(v);
        if constexpr (MD == 0)
            scrivi_d<S>(rd, v);
        else
            scrivi_mem<P, S>(c, indirizzo_modo<P, S, MD>(c, rd), v);
    }
}

// Registers the MOVEs of one size from modes MS to MD, for every register
// those modes take (the modes of line 7 name one register each).
template <int S, int MS, int MD>
void registra_move_coppia() {
    if constexpr (S == 1 && (MS == 1 || MD == 1)) {
        return;
    } else {
        constexpr uint32_t riga = S == 1 ? 0x1000 : S == 2 ? 0x3000 : 0x2000;
        for (uint32_t src = 0; src < 64; src++) {
            if (indice_modo(src) != MS) continue;
            for (uint32_t dest = 0; dest < 64; dest++) {
                if (indice_modo(dest) != MD) continue;
                const uint32_t campo = ((dest & 7) << 9) | ((dest >> 3) << 6) | src;
                M68K_REGISTRA(riga | campo, (Forma{0, uint8_t(S), 1, 0}), false, h_move, S, MS, MD);
            }
        }
    }
}

template <int S, int MS, int... MD>
void registra_move_da(std::integer_sequence<int, MD...>) {
    (registra_move_coppia<S, MS, MD>(), ...);
}

template <int S, int... MS>
void registra_move(std::integer_sequence<int, MS...>) {
    // Sources: every mode (0-11); destinations: the alterable ones (0-8).
    (registra_move_da<S, MS>(std::make_integer_sequence<int, 9>{}), ...);
}

// ---- NEGX CLR NEG NOT ----
template <class P, int OP, int S, int M>
M68K_GESTORE void h_unaria(auto &c, uint32_t op) {
    const Luogo l = luogo_modo<P, S, M>(c, op & 7);
    uint32_t r;
    if constexpr (OP == 1) {
        r = 0;
        g_cc.n = 0;
        g_cc.z = 0;
        g_cc.v = g_cc.c = 0;
    } else {
        const uint32_t d = leggi<P, S>(c, l);
        if constexpr (OP == 0)
            r = differenza<S, true>(0, d, g_cc.x);
        else if constexpr (OP == 2)
            r = differenza<S>(0, d);
        else {
            r = ~d;
            flag_logici<S>(r);
        }
    }
    scrivi<P, S>(c, l, r);
    c.cicli -= M == 0 ? (S == 4 ? k::UNARIA_DN_L : k::UNARIA_DN_BW)
                      : (S == 4 ? k::UNARIA_MEM_L : k::UNARIA_MEM_BW) + TEMPO_MODO<S, M>;
}

// MOVE from SR (CCR = false) and from CCR.
template <class P, bool CCR>
M68K_GESTORE void h_da_sr(auto &c, uint32_t op) {
    const Luogo l = luogo<P, 2>(c, op & 0x3F);
    scrivi<P, 2>(c, l, CCR ? (sr_corrente() & 0x1F) : sr_corrente());
    c.cicli -= l.tipo == L_DN ? k::DA_SR_DN : k::DA_SR_MEM + tempo_ea<2>(op & 0x3F);
}

// MOVE to CCR and to SR.
template <class P, bool CCR>
M68K_GESTORE void h_a_sr(auto &c, uint32_t op) {
    const uint32_t v = leggi_ea<P, 2>(c, op & 0x3F);
    if (CCR)
        sr_imposta(uint16_t((sr_corrente() & 0xFF00) | (v & 0x1F)));
    else
        sr_imposta(sr_dal_codice(v));
    c.cicli -= k::MOVE_SR + tempo_ea<2>(op & 0x3F);
}

template <class P>
M68K_GESTORE void h_nbcd(auto &c, uint32_t op) {
    const Luogo l = luogo<P, 1>(c, op & 0x3F);
    scrivi<P, 1>(c, l, bcd_differenza(0, leggi<P, 1>(c, l)));
    c.cicli -= l.tipo == L_DN ? k::NBCD_DN : k::NBCD_MEM + tempo_ea<1>(op & 0x3F);
}

template <class P>
M68K_GESTORE void h_swap(auto &c, uint32_t op) {
    uint32_t &d = g_cpu.D[op & 7];
    d = (d << 16) | (d >> 16);
    flag_logici<4>(d);
    c.cicli -= k::SWAP;
}

template <class P, int M>
M68K_GESTORE void h_pea(auto &c, uint32_t op) {
    const uint32_t a = indirizzo_modo<P, 4, M>(c, op & 7);
    spingi32<P>(c, a);
    c.cicli -= k::PEA[M];
}

// EXT.W (S = 2), EXT.L (S = 4), EXTB.L (S = 1).
template <class P, int S>
M68K_GESTORE void h_ext(auto &c, uint32_t op) {
    uint32_t &d = g_cpu.D[op & 7];
    if constexpr (S == 2) {
        d = (d & 0xFFFF0000u) | (estendi<1>(d) & 0xFFFF);
        flag_logici<2>(d);
    } else if constexpr (S == 4) {
        d = estendi<2>(d);
        flag_logici<4>(d);
    } else {
        d = estendi<1>(d);
        flag_logici<4>(d);
    }
    c.cicli -= S == 1 ? k::EXTB : k::EXT;
}

// Registers in a MOVEM mask (the host's popcount is a library call on the
// baseline instruction set).
inline int conta_registri(uint32_t m) {
    m = m - ((m >> 1) & 0x5555u);
    m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
    m = (m + (m >> 4)) & 0x0F0Fu;
    return int((m + (m >> 8)) & 0x1Fu);
}

// MOVEM registers to memory. In -(An) mode the mask runs A7..D0 and an
// An that is stored is stored as its initial value minus the operand size,
// as the 68020 does.
template <class P, int S>
M68K_GESTORE void h_movem_a_mem(auto &c, uint32_t op) {
    const uint32_t maschera = preleva16<P>(c);
    const uint32_t ea = op & 0x3F;
    const int n = conta_registri(maschera);
    // In hybrid mode a block that may go straight into memory (no watch,
    // no observed byte, all RAM) is stored without asking for each word.
    auto metti = [&](uint32_t a, uint32_t v, bool diretto) {
        if (!std::is_same_v<P, MemVeloce> || !diretto)
            scrivi_mem<P, S>(c, a, v);
        else if constexpr (S == 4)
            amiga_memoria_dettaglio::salva32(a, v);
        else
            amiga_memoria_dettaglio::salva16(a, v);
    };
    if ((ea >> 3) == 4) {
        const uint32_t r = ea & 7;
        const uint32_t iniziale = g_cpu.A[r];
        const bool diretto =
            amiga_memoria_dettaglio::span_diretto(iniziale - uint32_t(n * S), uint32_t(n * S));
        uint32_t a = iniziale;
        if (std::is_same_v<P, MemVeloce> && diretto) {
            // A block that goes straight into memory: the address registers
            // (bits 0-7, A7 first) and then the data registers (D7 first),
            // An standing for its initial value minus the size, as below.
            g_cpu.A[r] = iniziale - S;
            for (uint32_t m = maschera & 0xFF; m; m &= m - 1) {
                a -= S;
                metti(a, g_cpu.A[7 - __builtin_ctz(m)], true);
            }
            for (uint32_t m = maschera >> 8; m; m &= m - 1) {
                a -= S;
                metti(a, g_cpu.D[7 - __builtin_ctz(m)], true);
            }
            g_cpu.A[r] = a;
            const int i = indice_modo(ea);
            c.cicli -= k::MOVEM_A_MEM + n * (S == 4 ? 8 : 4) + (i <= 4 ? 0 : k::EA_BW[i] - 4);
            return;
        }
        // Only the mask's set bits, lowest first.
        for (uint32_t m = maschera; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            const int reg = 15 - i; // bit 0 is A7
            uint32_t v = reg < 8 ? g_cpu.D[reg] : g_cpu.A[reg - 8];
            if (reg == int(8 + r)) v = iniziale - S;
            a -= S;
            metti(a, v, diretto);
        }
        g_cpu.A[r] = a;
    } else {
        uint32_t a = indirizzo_ea<P, S>(c, ea);
        const bool diretto = amiga_memoria_dettaglio::span_diretto(a, uint32_t(n * S));
        if (std::is_same_v<P, MemVeloce> && diretto) {
            for (uint32_t m = maschera & 0xFF; m; m &= m - 1) {
                metti(a, g_cpu.D[__builtin_ctz(m)], true);
                a += S;
            }
            for (uint32_t m = maschera >> 8; m; m &= m - 1) {
                metti(a, g_cpu.A[__builtin_ctz(m)], true);
                a += S;
            }
            const int i = indice_modo(ea);
            c.cicli -= k::MOVEM_A_MEM + n * (S == 4 ? 8 : 4) + (i <= 4 ? 0 : k::EA_BW[i] - 4);
            return;
        }
        for (uint32_t m = maschera; m; m &= m - 1) {
            const int reg = __builtin_ctz(m);
            metti(a, reg < 8 ? g_cpu.D[reg] : g_cpu.A[reg - 8], diretto);
            a += S;
        }
    }
    const int i = indice_modo(ea);
    c.cicli -= k::MOVEM_A_MEM + n * (S == 4 ? 8 : 4) + (i <= 4 ? 0 : k::EA_BW[i] - 4);
}

// MOVEM memory to registers: words are sign-extended into whole registers;
// in (An)+ mode An ends as the address after the last one read.
template <class P, int S>
M68K_GESTORE void h_movem_da_mem(auto &c, uint32_t op) {
    const uint32_t maschera = preleva16<P>(c);
    const uint32_t ea = op & 0x3F;
    const bool post = (ea >> 3) == 3;
    uint32_t a = post ? g_cpu.A[ea & 7] : indirizzo_ea<P, S>(c, ea);
    const int n = conta_registri(maschera);
    const bool diretto =
        std::is_same_v<P, MemVeloce> && amiga_memoria_dettaglio::span_in_ram(a, uint32_t(n * S));
    if (diretto) {
        // The data registers, then the address registers, lowest first.
        auto carica = [](uint32_t a) {
            return estendi<S>(S == 4 ? amiga_memoria_dettaglio::carica32(a)
                                     : amiga_memoria_dettaglio::carica16(a));
        };
        for (uint32_t m = maschera & 0xFF; m; m &= m - 1) {
            g_cpu.D[__builtin_ctz(m)] = carica(a);
            a += S;
        }
        for (uint32_t m = maschera >> 8; m; m &= m - 1) {
            g_cpu.A[__builtin_ctz(m)] = carica(a);
            a += S;
        }
        if (post) g_cpu.A[ea & 7] = a;
        const int i = indice_modo(ea);
        c.cicli -= k::MOVEM_DA_MEM + n * (S == 4 ? 8 : 4) + (i <= 4 ? 0 : k::EA_BW[i] - 4);
        return;
    }
    for (uint32_t m = maschera; m; m &= m - 1) {
        const int reg = __builtin_ctz(m);
        uint32_t v;
        if (diretto)
            v = estendi<S>(S == 4 ? amiga_memoria_dettaglio::carica32(a)
                                  : amiga_memoria_dettaglio::carica16(a));
        else
            v = estendi<S>(leggi_mem<P, S>(c, a));
        if (reg < 8)
            g_cpu.D[reg] = v;
        else
            g_cpu.A[reg - 8] = v;
        a += S;
    }
    if (post) g_cpu.A[ea & 7] = a;
    const int i = indice_modo(ea);
    c.cicli -= k::MOVEM_DA_MEM + n * (S == 4 ? 8 : 4) + (i <= 4 ? 0 : k::EA_BW[i] - 4);
}

template <class P, int S, int M>
M68K_GESTORE void h_tst(auto &c, uint32_t op) {
    flag_logici<S>(leggi_modo<P, S, M>(c, op & 7));
    c.cicli -= k::TST + TEMPO_MODO<S, M>;
}

template <class P>
M68K_GESTORE void h_tas(auto &c, uint32_t op) {
    const Luogo l = luogo<P, 1>(c, op & 0x3F);
    const uint32_t v = leggi<P, 1>(c, l);
    flag_logici<1>(v);
    scrivi<P, 1>(c, l, v | 0x80);
    c.cicli -= l.tipo == L_DN ? k::TAS_DN : k::TAS_MEM + tempo_ea<1>(op & 0x3F);
}

template <class P>
M68K_GESTORE void h_illegal(auto &c, uint32_t) {
    illegale(c);
}

template <class P>
M68K_GESTORE void h_trap(auto &c, uint32_t op) {
    c.cicli -= k::TRAP;
    trappola(c, int(32 + (op & 15)));
}

// LINK.W (S = 2) and LINK.L (S = 4).
template <class P, int S>
M68K_GESTORE void h_link(auto &c, uint32_t op) {
    const uint32_t spost = S == 2 ? estendi<2>(preleva16<P>(c)) : preleva32<P>(c);
    const uint32_t r = op & 7;
    g_cpu.A[7] -= 4;
    P::w32(c, g_cpu.A[7], g_cpu.A[r]);
    g_cpu.A[r] = g_cpu.A[7];
    g_cpu.A[7] += spost;
    c.cicli -= S == 2 ? k::LINK : k::LINK_L;
}

template <class P>
M68K_GESTORE void h_unlk(auto &c, uint32_t op) {
    const uint32_t r = op & 7;
    const uint32_t a = g_cpu.A[r];
    const uint32_t v = P::r32(c, a);
    g_cpu.A[7] = a + 4;
    g_cpu.A[r] = v;
    c.cicli -= k::UNLK;
}

// MOVE An,USP and MOVE USP,An: there is one stack pointer, so USP is A7.
template <class P, bool A_USP>
M68K_GESTORE void h_move_usp(auto &c, uint32_t op) {
    if (A_USP)
        g_cpu.A[7] = g_cpu.A[op & 7];
    else
        g_cpu.A[op & 7] = g_cpu.A[7];
    c.cicli -= k::MOVE_USP;
}

// RESET: no devices answer the reset line here.
template <class P>
M68K_GESTORE void h_reset(auto &c, uint32_t) {
    c.cicli -= k::RESET;
}
template <class P>
M68K_GESTORE void h_nop(auto &c, uint32_t) {
    c.cicli -= k::NOP;
}

// STOP: loads SR and ends the slice, saying so in the run record. There
// are no interrupts to wait for; the owner of the run decides what comes
// next (the frame ends, as it does for translated code), and the next
// slice resumes after the STOP.
template <class P>
M68K_GESTORE void h_stop(auto &c, uint32_t) {
    sr_imposta(sr_dal_codice(preleva16<P>(c)));
    c.cicli -= k::STOP;
    record(c).fermato = 1;
    fine_fetta(c);
}

// RTE pops SR and PC only: the port's exception entries push no format
// word.
template <class P>
M68K_GESTORE void h_rte(auto &c, uint32_t) {
    const uint32_t sr = togli16<P>(c);
    const uint32_t pc = togli32<P>(c);
    sr_imposta(sr_dal_codice(sr));
    salta(c, pc);
    c.cicli -= k::RTE;
}

template <class P>
M68K_GESTORE void h_rtd(auto &c, uint32_t) {
    const uint32_t spost = estendi<2>(preleva16<P>(c));
    salta(c, togli32<P>(c));
    g_cpu.A[7] += spost;
    c.cicli -= k::RTD;
}

template <class P>
M68K_GESTORE void h_rts(auto &c, uint32_t) {
    salta(c, togli32<P>(c));
    c.cicli -= k::RTS;
}

template <class P>
M68K_GESTORE void h_trapv(auto &c, uint32_t) {
    c.cicli -= k::TRAPV;
    if (g_cc.v) {
        c.cicli -= k::TRAP - k::TRAPV;
        trappola(c, 7);
    }
}

template <class P>
M68K_GESTORE void h_rtr(auto &c, uint32_t) {
    const uint32_t ccr = togli16<P>(c);
    salta(c, togli32<P>(c));
    sr_imposta(uint16_t((sr_corrente() & 0xFF00) | (ccr & 0x1F)));
    c.cicli -= k::RTR;
}

// MOVEC goes to the fault module's control-register stand-ins.
template <class P, bool A_CONTROLLO>
M68K_GESTORE void h_movec(auto &c, uint32_t) {
    const uint32_t ext = preleva16<P>(c);
    uint32_t &r = (ext & 0x8000) ? g_cpu.A[(ext >> 12) & 7] : g_cpu.D[(ext >> 12) & 7];
    sr_deposita();
    fuori(c, [ext, &r](M68kCorsa &) {
        if (A_CONTROLLO)
            m68k_movec_write(int(ext & 0xFFF), r);
        else
            r = m68k_movec_read(int(ext & 0xFFF));
    });
    sr_riprendi();
    c.cicli -= k::MOVEC;
}

template <class P, int M>
M68K_GESTORE void h_jsr(auto &c, uint32_t op) {
    const uint32_t a = indirizzo_modo<P, 4, M>(c, op & 7);
    spingi32<P>(c, c.pc);
    salta(c, a);
    c.cicli -= k::JSR[M];
}

template <class P, int M>
M68K_GESTORE void h_jmp(auto &c, uint32_t op) {
    salta(c, indirizzo_modo<P, 4, M>(c, op & 7));
    c.cicli -= k::JMP[M];
}

// CHK.W (S = 2) and CHK.L (S = 4): vector 6 when Dn < 0 or Dn > bound.
template <class P, int S>
M68K_GESTORE void h_chk(auto &c, uint32_t op) {
    const int32_t limite = int32_t(estendi<S>(leggi_ea<P, S>(c, op & 0x3F)));
    const int32_t v = int32_t(estendi<S>(g_cpu.D[(op >> 9) & 7]));
    c.cicli -= (S == 4 ? k::CHK_L : k::CHK) + tempo_ea<S>(op & 0x3F);
    if (v < 0 || v > limite) {
        g_cc.n = v < 0 ? -1 : 0;
        trappola(c, 6);
    }
}

template <class P, int M>
M68K_GESTORE void h_lea(auto &c, uint32_t op) {
    g_cpu.A[(op >> 9) & 7] = indirizzo_modo<P, 4, M>(c, op & 7);
    c.cicli -= k::LEA[M];
}

// ---- ADDQ SUBQ: on An the whole register, no flags ----
template <class P, bool SUB, int S, int M>
M68K_GESTORE void h_quick(auto &c, uint32_t op) {
    const uint32_t n = (((op >> 9) - 1) & 7) + 1; // 0 stands for 8
    if constexpr (M == 1) {
        g_cpu.A[op & 7] += SUB ? uint32_t(-int32_t(n)) : n;
        c.cicli -= k::QUICK_AN;
    } else {
        const Luogo l = luogo_modo<P, S, M>(c, op & 7);
        const uint32_t d = leggi<P, S>(c, l);
        scrivi<P, S>(c, l, SUB ? differenza<S>(d, n) : somma<S>(d, n));
        c.cicli -= M == 0 ? (S == 4 ? k::QUICK_DN_L : k::QUICK_DN_BW)
                          : (S == 4 ? k::QUICK_MEM_L : k::QUICK_MEM_BW) + TEMPO_MODO<S, M>;
    }
}

template <class P, int M, int CC>
M68K_GESTORE void h_scc(auto &c, uint32_t op) {
    const bool vero = vale<CC>();
    const Luogo l = luogo_modo<P, 1, M>(c, op & 7);
    scrivi<P, 1>(c, l, vero ? 0xFF : 0);
    c.cicli -= M == 0 ? (vero ? k::SCC_DN_VERO : k::SCC_DN_FALSO) : k::SCC_MEM + TEMPO_MODO<1, M>;
}

template <class P, int CC>
M68K_GESTORE void h_dbcc(auto &c, uint32_t op) {
    const uint32_t base = c.pc;
    const uint32_t spost = estendi<2>(preleva16<P>(c));
    if (vale<CC>()) {
        c.cicli -= k::DBCC_VERO;
        return;
    }
    uint32_t &d = g_cpu.D[op & 7];
    const uint32_t n = (d - 1) & 0xFFFF;
    d = (d & 0xFFFF0000u) | n;
    if (n != 0xFFFF) {
        salta(c, base + spost);
        c.cicli -= k::DBCC_SALTA;
    } else {
        c.cicli -= k::DBCC_FINITO;
    }
}

// TRAPcc with no operand, a word or a long (the operand is only skipped).
template <class P, int PAROLE>
M68K_GESTORE void h_trapcc(auto &c, uint32_t op) {
    c.pc += 2 * PAROLE;
    c.cicli -= k::TRAPCC;
    if (condizione(op >> 8)) {
        c.cicli -= k::TRAP - k::TRAPCC;
        trappola(c, 7);
    }
}

// Bcc, BRA and BSR with 8, 16 and (68020) 32-bit displacements, all from
// the address after the opcode word.
// One handler per condition and displacement form (0 a byte in the
// opcode, 1 a word, 2 a long): the condition and the fetch fold away.
template <class P, int CC, int FORMA>
M68K_GESTORE void h_bcc(auto &c, uint32_t op) {
    const uint32_t base = c.pc;
    uint32_t spost;
    if constexpr (FORMA == 1)
        spost = estendi<2>(preleva16<P>(c));
    else if constexpr (FORMA == 2)
        spost = preleva32<P>(c);
    else
        spost = estendi<1>(op & 0xFF);
    if constexpr (CC == 1) { // BSR
        spingi32<P>(c, c.pc);
        salta(c, base + spost);
        c.cicli -= k::BSR;
    } else if (vale<CC>()) {
        salta(c, base + spost);
        c.cicli -= k::BCC_PRESO;
    } else {
        c.cicli -= FORMA == 0 ? k::BCC_B_NON_PRESO : k::BCC_W_NON_PRESO;
    }
}

template <int CC>
void registra_bcc() {
    // BSR is a call.
    constexpr int K = CC == 1 ? CHIAMATA : SALTO;
    for (uint32_t d = 0; d < 256; d++) {
        const uint32_t op = 0x6000 | uint32_t(CC) << 8 | d;
        if (d == 0)
            M68K_REGISTRA(op, (Forma{0, 0, 0, 1}), K, h_bcc, CC, 1);
        else if (d == 0xFF)
            M68K_REGISTRA(op, (Forma{0, 0, 0, 1}), K, h_bcc, CC, 2);
        else
            M68K_REGISTRA(op, (Forma{0, 0, 0, 1}), K, h_bcc, CC, 0);
    }
}

template <int... CC>
void registra_bcc_tutti(std::integer_sequence<int, CC...>) {
    (registra_bcc<CC>(), ...);
}

template <class P>
M68K_GESTORE void h_moveq(auto &c, uint32_t op) {
    const uint32_t v = estendi<1>(op & 0xFF);
    g_cpu.D[(op >> 9) & 7] = v;
    flag_logici<4>(v);
    c.cicli -= k::MOVEQ;
}

// Scc and DBcc, one handler per condition.
template <int CC>
void registra_condizione() {
    per_ea_modo<EA_DATI_ALT>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(0x50C0 | uint32_t(CC) << 8 | ea, EA_B, false, h_scc, decltype(m)::value, CC);
    });
    for (uint32_t r = 0; r < 8; r++)
        M68K_REGISTRA(0x50C8 | uint32_t(CC) << 8 | r, EXT1, true, h_dbcc, CC);
}

template <int... CC>
void registra_condizioni(std::integer_sequence<int, CC...>) {
    (registra_condizione<CC>(), ...);
}

template <int OP, int S, uint16_t CLASSE>
void registra_imm() {
    const uint32_t base = uint32_t(OP) << 9 | uint32_t(S == 1 ? 0 : S == 2 ? 1 : 2) << 6;
    per_ea_modo<CLASSE>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(base | ea, (Forma{uint8_t(parole_imm<S>()), uint8_t(S), 0, 0}), false, h_imm,
                      OP, S, decltype(m)::value);
    });
}

template <int OP, int S>
void registra_unaria(uint32_t base) {
    const uint32_t dim = S == 1 ? 0 : S == 2 ? 1 : 2;
    per_ea_modo<EA_DATI_ALT>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(base | dim << 6 | ea, ea_di<S>(), false, h_unaria, OP, S,
                      decltype(m)::value);
    });
}

template <bool SUB, int S>
void registra_quick() {
    const uint32_t dim = S == 1 ? 0 : S == 2 ? 1 : 2;
    per_ea_modo<S == 1 ? EA_DATI_ALT : EA_ALTERABILI>([&](uint32_t ea, auto m) {
        for (uint32_t n = 0; n < 8; n++)
            M68K_REGISTRA(0x5000 | n << 9 | (SUB ? 0x100 : 0) | dim << 6 | ea, ea_di<S>(), false,
                          h_quick, SUB, S, decltype(m)::value);
    });
}

} // namespace

void registra_68000() {
    // Line 0: immediates (CMPI reads PC-relative operands on the 68020).
    registra_imm<0, 1, EA_DATI_ALT>();
    registra_imm<0, 2, EA_DATI_ALT>();
    registra_imm<0, 4, EA_DATI_ALT>();
    registra_imm<1, 1, EA_DATI_ALT>();
    registra_imm<1, 2, EA_DATI_ALT>();
    registra_imm<1, 4, EA_DATI_ALT>();
    registra_imm<2, 1, EA_DATI_ALT>();
    registra_imm<2, 2, EA_DATI_ALT>();
    registra_imm<2, 4, EA_DATI_ALT>();
    registra_imm<3, 1, EA_DATI_ALT>();
    registra_imm<3, 2, EA_DATI_ALT>();
    registra_imm<3, 4, EA_DATI_ALT>();
    registra_imm<5, 1, EA_DATI_ALT>();
    registra_imm<5, 2, EA_DATI_ALT>();
    registra_imm<5, 4, EA_DATI_ALT>();
    registra_imm<6, 1, EA_DATI_NO_IMM>();
    registra_imm<6, 2, EA_DATI_NO_IMM>();
    registra_imm<6, 4, EA_DATI_NO_IMM>();
    M68K_REGISTRA(0x003C, EXT1, false, h_imm_sr, 0, 1);
    M68K_REGISTRA(0x007C, EXT1, false, h_imm_sr, 0, 2);
    M68K_REGISTRA(0x023C, EXT1, false, h_imm_sr, 1, 1);
    M68K_REGISTRA(0x027C, EXT1, false, h_imm_sr, 1, 2);
    M68K_REGISTRA(0x0A3C, EXT1, false, h_imm_sr, 2, 1);
    M68K_REGISTRA(0x0A7C, EXT1, false, h_imm_sr, 2, 2);

    // Single bits; MOVEP sits where the dynamic forms would take An.
    for (uint32_t d = 0; d < 8; d++) {
        per_ea(EA_DATI, [&](uint32_t ea) {
            M68K_REGISTRA(0x0100 | d << 9 | ea, EA_B, false, h_bit, 0, false);
        });
        per_ea(EA_DATI_ALT, [&](uint32_t ea) {
            M68K_REGISTRA(0x0140 | d << 9 | ea, EA_B, false, h_bit, 1, false);
            M68K_REGISTRA(0x0180 | d << 9 | ea, EA_B, false, h_bit, 2, false);
            M68K_REGISTRA(0x01C0 | d << 9 | ea, EA_B, false, h_bit, 3, false);
        });
        for (uint32_t a = 0; a < 8; a++) {
            M68K_REGISTRA(0x0108 | d << 9 | a, EXT1, false, h_movep, 0);
            M68K_REGISTRA(0x0148 | d << 9 | a, EXT1, false, h_movep, 1);
            M68K_REGISTRA(0x0188 | d << 9 | a, EXT1, false, h_movep, 2);
            M68K_REGISTRA(0x01C8 | d << 9 | a, EXT1, false, h_movep, 3);
        }
    }
    per_ea(EA_DATI_NO_IMM, [&](uint32_t ea) {
        M68K_REGISTRA(0x0800 | ea, (Forma{1, 1, 0, 0}), false, h_bit, 0, true);
    });
    per_ea(EA_DATI_ALT, [&](uint32_t ea) {
        M68K_REGISTRA(0x0840 | ea, (Forma{1, 1, 0, 0}), false, h_bit, 1, true);
        M68K_REGISTRA(0x0880 | ea, (Forma{1, 1, 0, 0}), false, h_bit, 2, true);
        M68K_REGISTRA(0x08C0 | ea, (Forma{1, 1, 0, 0}), false, h_bit, 3, true);
    });

    // Lines 1-3: MOVE (size 01 byte, 11 word, 10 long) and MOVEA.
    registra_move<1>(std::make_integer_sequence<int, 12>{});
    registra_move<2>(std::make_integer_sequence<int, 12>{});
    registra_move<4>(std::make_integer_sequence<int, 12>{});

    // Line 4.
    registra_unaria<0, 1>(0x4000);
    registra_unaria<0, 2>(0x4000);
    registra_unaria<0, 4>(0x4000);
    registra_unaria<1, 1>(0x4200);
    registra_unaria<1, 2>(0x4200);
    registra_unaria<1, 4>(0x4200);
    registra_unaria<2, 1>(0x4400);
    registra_unaria<2, 2>(0x4400);
    registra_unaria<2, 4>(0x4400);
    registra_unaria<3, 1>(0x4600);
    registra_unaria<3, 2>(0x4600);
    registra_unaria<3, 4>(0x4600);
    per_ea(EA_DATI_ALT, [&](uint32_t ea) {
        M68K_REGISTRA(0x40C0 | ea, EA_W, false, h_da_sr, false);
        M68K_REGISTRA(0x42C0 | ea, EA_W, false, h_da_sr, true);
        M68K_REGISTRA(0x4800 | ea, EA_B, false, h_nbcd);
        M68K_REGISTRA(0x4AC0 | ea, EA_B, false, h_tas);
    });
    per_ea(EA_DATI, [&](uint32_t ea) {
        M68K_REGISTRA(0x44C0 | ea, EA_W, false, h_a_sr, true);
        M68K_REGISTRA(0x46C0 | ea, EA_W, false, h_a_sr, false);
    });
    for (uint32_t r = 0; r < 8; r++) {
        M68K_REGISTRA(0x4840 | r, NIENTE, false, h_swap);
        M68K_REGISTRA(0x4880 | r, NIENTE, false, h_ext, 2);
        M68K_REGISTRA(0x48C0 | r, NIENTE, false, h_ext, 4);
        M68K_REGISTRA(0x4E40 | r, NIENTE, true, h_trap);
        M68K_REGISTRA(0x4E48 | r, NIENTE, true, h_trap);
        M68K_REGISTRA(0x4E50 | r, EXT1, false, h_link, 2);
        M68K_REGISTRA(0x4E58 | r, NIENTE, false, h_unlk);
        M68K_REGISTRA(0x4E60 | r, NIENTE, false, h_move_usp, true);
        M68K_REGISTRA(0x4E68 | r, NIENTE, false, h_move_usp, false);
        // 68020: EXTB.L and LINK.L.
        M68K_REGISTRA(0x49C0 | r, NIENTE, false, h_ext, 1);
        M68K_REGISTRA(0x4808 | r, (Forma{2, 0, 0, 0}), false, h_link, 4);
    }
    per_ea_modo<EA_CONTROLLO>([&](uint32_t ea, auto m) {
        constexpr int M = decltype(m)::value;
        M68K_REGISTRA(0x4840 | ea, EA_L, false, h_pea, M);
        M68K_REGISTRA(0x4E80 | ea, EA_L, CHIAMATA, h_jsr, M);
        M68K_REGISTRA(0x4EC0 | ea, EA_L, true, h_jmp, M);
        for (uint32_t a = 0; a < 8; a++)
            M68K_REGISTRA(0x41C0 | a << 9 | ea, EA_L, false, h_lea, M);
    });
    per_ea(EA_MOVEM_A_MEM, [&](uint32_t ea) {
        M68K_REGISTRA(0x4880 | ea, (Forma{1, 2, 0, 0}), false, h_movem_a_mem, 2);
        M68K_REGISTRA(0x48C0 | ea, (Forma{1, 4, 0, 0}), false, h_movem_a_mem, 4);
    });
    per_ea(EA_MOVEM_DA_MEM, [&](uint32_t ea) {
        M68K_REGISTRA(0x4C80 | ea, (Forma{1, 2, 0, 0}), false, h_movem_da_mem, 2);
        M68K_REGISTRA(0x4CC0 | ea, (Forma{1, 4, 0, 0}), false, h_movem_da_mem, 4);
    });
    // TST takes every mode on the 68020 (An only for words and longs).
    per_ea_modo<EA_DATI>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(0x4A00 | ea, EA_B, false, h_tst, 1, decltype(m)::value);
    });
    per_ea_modo<EA_TUTTI>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(0x4A40 | ea, EA_W, false, h_tst, 2, decltype(m)::value);
        M68K_REGISTRA(0x4A80 | ea, EA_L, false, h_tst, 4, decltype(m)::value);
    });
    M68K_REGISTRA(0x4AFC, NIENTE, true, h_illegal);
    M68K_REGISTRA(0x4E70, NIENTE, false, h_reset);
    M68K_REGISTRA(0x4E71, NIENTE, false, h_nop);
    M68K_REGISTRA(0x4E72, EXT1, FERMO, h_stop);
    M68K_REGISTRA(0x4E73, NIENTE, true, h_rte);
    M68K_REGISTRA(0x4E74, EXT1, true, h_rtd);
    M68K_REGISTRA(0x4E75, NIENTE, true, h_rts);
    M68K_REGISTRA(0x4E76, NIENTE, true, h_trapv);
    M68K_REGISTRA(0x4E77, NIENTE, true, h_rtr);
    M68K_REGISTRA(0x4E7A, EXT1, false, h_movec, false);
    M68K_REGISTRA(0x4E7B, EXT1, false, h_movec, true);
    for (uint32_t d = 0; d < 8; d++) {
        per_ea(EA_DATI, [&](uint32_t ea) {
            M68K_REGISTRA(0x4180 | d << 9 | ea, EA_W, true, h_chk, 2);
            M68K_REGISTRA(0x4100 | d << 9 | ea, EA_L, true, h_chk, 4);
        });
    }

    // Line 5: ADDQ, SUBQ, Scc, DBcc, TRAPcc.
    registra_quick<false, 1>();
    registra_quick<false, 2>();
    registra_quick<false, 4>();
    registra_quick<true, 1>();
    registra_quick<true, 2>();
    registra_quick<true, 4>();
    registra_condizioni(std::make_integer_sequence<int, 16>{});
    for (uint32_t cc = 0; cc < 16; cc++) {
        M68K_REGISTRA(0x50FA | cc << 8, EXT1, true, h_trapcc, 1);
        M68K_REGISTRA(0x50FB | cc << 8, (Forma{2, 0, 0, 0}), true, h_trapcc, 2);
        M68K_REGISTRA(0x50FC | cc << 8, NIENTE, true, h_trapcc, 0);
    }

    // Line 6: branches. Line 7: MOVEQ.
    registra_bcc_tutti(std::make_integer_sequence<int, 16>{});
    for (uint32_t d = 0; d < 8; d++)
        for (uint32_t v = 0; v < 256; v++)
            M68K_REGISTRA(0x7000 | d << 9 | v, NIENTE, false, h_moveq);
}

} // namespace m68k_interno
