// The divisions (word and long), and what the 68020 adds to the 68000's
// user-mode set: MULL, DIVL, CAS, CAS2, CHK2/CMP2, PACK, UNPK and the bit
// fields. (EXTB.L, LINK.L, RTD, TRAPcc, Bcc.L and the new addressing modes
// live beside their 68000 relatives.) CALLM, RTM, MOVES and BKPT are left
// as illegal instructions: the 68020's module calls and alternate address
// spaces have no meaning here, and a breakpoint has no debugger to go to.
#include <type_traits>

#include "runtime/m68k/m68k_interno.h"

namespace m68k_interno {

namespace k = m68k_costi;

// Divisions never trap here, so the interpreter agrees with translated
// code: by zero, N Z V C are cleared and the destination is kept; when the
// quotient does not fit, V and N are set, Z and C cleared, and the
// destination is kept.
inline void divisione_per_zero() {
    sr_imposta(sr_corrente() & uint16_t(~NZVC));
}
inline void divisione_traboccata() {
    sr_imposta(uint16_t((sr_corrente() & ~NZVC) | SR_N | SR_V));
}

template <class P, bool SEGNO>
void h_div_w(M68kCorsa &c, uint32_t op) {
    const uint32_t ea = op & 0x3F;
    const uint32_t s = leggi_ea<P, 2>(c, ea);
    uint32_t &d = g_cpu.D[(op >> 9) & 7];
    c.cicli -= (SEGNO ? k::DIVS : k::DIVU) + tempo_ea<2>(ea);
    if (s == 0) return divisione_per_zero();
    uint32_t q, r;
    if constexpr (SEGNO) {
        const int64_t dividendo = int32_t(d), divisore = int16_t(uint16_t(s));
        const int64_t qq = dividendo / divisore;
        if (qq < -32768 || qq > 32767) return divisione_traboccata();
        q = uint32_t(qq) & 0xFFFF;
        r = uint32_t(dividendo % divisore) & 0xFFFF;
    } else {
        const uint32_t qq = d / s;
        if (qq > 0xFFFF) return divisione_traboccata();
        q = qq;
        r = d % s;
    }
    d = (r << 16) | q;
    flag_logici<2>(q);
}

template void h_div_w<MemVeloce, false>(M68kCorsa &, uint32_t);
template void h_div_w<MemVeloce, true>(M68kCorsa &, uint32_t);
template void h_div_w<MemVerificata, false>(M68kCorsa &, uint32_t);
template void h_div_w<MemVerificata, true>(M68kCorsa &, uint32_t);

namespace {

// DIVU.L, DIVS.L (32 / 32), DIVUL.L/DIVSL.L (remainder in Dr) and the
// 64 / 32 forms (Dr:Dq). The remainder is written first, so Dr = Dq keeps
// the quotient.
template <class P>
M68K_GESTORE void h_div_l(auto &c, uint32_t op) {
    const uint32_t ext = preleva16<P>(c);
    const uint32_t ea = op & 0x3F;
    const uint32_t s = leggi_ea<P, 4>(c, ea);
    const uint32_t dq = (ext >> 12) & 7, dr = ext & 7;
    const bool lungo = ext & 0x400;
    c.cicli -= k::DIVL + tempo_ea<4>(ea);
    if (s == 0) return divisione_per_zero();
    uint32_t q, r;
    if (ext & 0x800) {
        const int64_t dividendo = lungo ? int64_t((uint64_t(g_cpu.D[dr]) << 32) | g_cpu.D[dq])
                                        : int64_t(int32_t(g_cpu.D[dq]));
        const int64_t divisore = int32_t(s);
        if (divisore == -1 && dividendo == INT64_MIN) return divisione_traboccata();
        const int64_t qq = dividendo / divisore;
        if (qq < INT32_MIN || qq > INT32_MAX) return divisione_traboccata();
        q = uint32_t(qq);
        r = uint32_t(dividendo % divisore);
    } else {
        const uint64_t dividendo =
            lungo ? (uint64_t(g_cpu.D[dr]) << 32) | g_cpu.D[dq] : uint64_t(g_cpu.D[dq]);
        const uint64_t qq = dividendo / s;
        if (qq > 0xFFFFFFFFu) return divisione_traboccata();
        q = uint32_t(qq);
        r = uint32_t(dividendo % s);
    }
    g_cpu.D[dr] = r;
    g_cpu.D[dq] = q;
    flag_logici<4>(q);
}

// MULU.L, MULS.L: 32 x 32 into Dl (V when the product does not fit) or
// into Dh:Dl (high written last).
template <class P, int M>
M68K_GESTORE void h_mul_l(auto &c, uint32_t op) {
    const uint32_t ext = preleva16<P>(c);
    const uint32_t s = leggi_modo<P, 4, M>(c, op & 7);
    const uint32_t dl = (ext >> 12) & 7, dh = ext & 7;
    const bool segno = ext & 0x800;
    c.cicli -= k::MULL + TEMPO_MODO<4, M>;
    const uint64_t p = segno ? uint64_t(int64_t(int32_t(g_cpu.D[dl])) * int64_t(int32_t(s)))
                             : uint64_t(g_cpu.D[dl]) * s;
    // The flags straight into their unpacked form: X stays, C is clear.
    const uint32_t basso = uint32_t(p), alto = uint32_t(p >> 32);
    g_cc.c = 0;
    if (ext & 0x400) {
        g_cpu.D[dl] = basso;
        g_cpu.D[dh] = alto;
        g_cc.n = int32_t(alto);
        g_cc.z = basso | alto;
        g_cc.v = 0;
    } else {
        g_cpu.D[dl] = basso;
        imposta_nz<4>(basso);
        g_cc.v = segno ? int64_t(p) != int64_t(int32_t(basso)) : alto != 0;
    }
}

template <class P, int S>
M68K_GESTORE void h_cas(auto &c, uint32_t op) {
    const uint32_t ext = preleva16<P>(c);
    const uint32_t ea = op & 0x3F;
    const uint32_t a = indirizzo_ea<P, S>(c, ea);
    const uint32_t dc = ext & 7, du = (ext >> 6) & 7;
    const uint32_t m = leggi_mem<P, S>(c, a);
    differenza<S, false, true>(m, g_cpu.D[dc]);
    if (flag_z())
        scrivi_mem<P, S>(c, a, g_cpu.D[du]);
    else
        scrivi_d<S>(dc, m);
    c.cicli -= k::CAS + tempo_ea<S>(ea);
}

template <class P, int S>
M68K_GESTORE void h_cas2(auto &c, uint32_t) {
    const uint32_t e1 = preleva16<P>(c), e2 = preleva16<P>(c);
    const uint32_t a1 = (e1 & 0x8000) ? g_cpu.A[(e1 >> 12) & 7] : g_cpu.D[(e1 >> 12) & 7];
    const uint32_t a2 = (e2 & 0x8000) ? g_cpu.A[(e2 >> 12) & 7] : g_cpu.D[(e2 >> 12) & 7];
    const uint32_t dc1 = e1 & 7, du1 = (e1 >> 6) & 7, dc2 = e2 & 7, du2 = (e2 >> 6) & 7;
    const uint32_t m1 = leggi_mem<P, S>(c, a1), m2 = leggi_mem<P, S>(c, a2);
    c.cicli -= k::CAS2;
    differenza<S, false, true>(m1, g_cpu.D[dc1]);
    if (flag_z()) {
        differenza<S, false, true>(m2, g_cpu.D[dc2]);
        if (flag_z()) {
            scrivi_mem<P, S>(c, a1, g_cpu.D[du1]);
            scrivi_mem<P, S>(c, a2, g_cpu.D[du2]);
            return;
        }
    }
    scrivi_d<S>(dc2, m2);
    scrivi_d<S>(dc1, m1);
}

// CHK2 and CMP2: Z when Rn equals a bound, C when it is outside them. The
// pair is taken as a range that may wrap (lower above upper), which is how
// one comparison serves signed and unsigned bounds alike. An is compared
// whole against sign-extended bounds. N and V keep their values.
template <class P, int S>
M68K_GESTORE void h_chk2(auto &c, uint32_t op) {
    const uint32_t ext = preleva16<P>(c);
    const uint32_t ea = op & 0x3F;
    const uint32_t a = indirizzo_ea<P, S>(c, ea);
    uint32_t basso = leggi_mem<P, S>(c, a), alto = leggi_mem<P, S>(c, a + S);
    uint32_t v;
    if (ext & 0x8000) {
        v = g_cpu.A[(ext >> 12) & 7];
        basso = estendi<S>(basso);
        alto = estendi<S>(alto);
    } else {
        v = g_cpu.D[(ext >> 12) & 7] & MASCHERA<S>;
    }
    const bool fuori = basso <= alto ? (v < basso || v > alto) : (v < basso && v > alto);
    uint16_t sr = sr_corrente() & uint16_t(~(SR_Z | SR_C));
    if (v == basso || v == alto) sr |= SR_Z;
    if (fuori) sr |= SR_C;
    sr_imposta(sr);
    c.cicli -= k::CHK2 + tempo_ea<S>(ea);
    if (fuori && (ext & 0x800)) trappola(c, 6);
}

template <class P, bool MEM>
M68K_GESTORE void h_pack(auto &c, uint32_t op) {
    const uint32_t adj = preleva16<P>(c);
    const uint32_t x = op & 7, y = (op >> 9) & 7;
    uint32_t src;
    if constexpr (MEM) {
        g_cpu.A[x] -= 1;
        const uint32_t basso = P::r8(c, g_cpu.A[x]);
        g_cpu.A[x] -= 1;
        src = (P::r8(c, g_cpu.A[x]) << 8) | basso;
    } else {
        src = g_cpu.D[x] & 0xFFFF;
    }
    const uint32_t w = (src + adj) & 0xFFFF;
    const uint32_t b = ((w >> 4) & 0xF0) | (w & 0x0F);
    if constexpr (MEM) {
        g_cpu.A[y] -= 1;
        P::w8(c, g_cpu.A[y], b);
    } else {
        scrivi_d<1>(y, b);
    }
    c.cicli -= MEM ? k::PACK_MEM : k::PACK_REG;
}

template <class P, bool MEM>
M68K_GESTORE void h_unpk(auto &c, uint32_t op) {
    const uint32_t adj = preleva16<P>(c);
    const uint32_t x = op & 7, y = (op >> 9) & 7;
    uint32_t b;
    if constexpr (MEM) {
        g_cpu.A[x] -= 1;
        b = P::r8(c, g_cpu.A[x]);
    } else {
        b = g_cpu.D[x] & 0xFF;
    }
    const uint32_t w = ((((b & 0xF0) << 4) | (b & 0x0F)) + adj) & 0xFFFF;
    if constexpr (MEM) {
        g_cpu.A[y] -= 1;
        P::w8(c, g_cpu.A[y], w & 0xFF);
        g_cpu.A[y] -= 1;
        P::w8(c, g_cpu.A[y], w >> 8);
    } else {
        scrivi_d<2>(y, w);
    }
    c.cicli -= MEM ? k::PACK_MEM : k::PACK_REG;
}

// BFTST ... BFINS through the shared bit-field helper.
template <class P, int OP>
M68K_GESTORE void h_campo(auto &c, uint32_t op) {
    const uint32_t ext = preleva16<P>(c);
    const int32_t offset =
        (ext & 0x800) ? int32_t(g_cpu.D[(ext >> 6) & 7]) : int32_t((ext >> 6) & 31);
    const uint32_t larghezza = (ext & 0x20) ? g_cpu.D[ext & 7] : (ext & 31);
    const uint32_t reg = (ext >> 12) & 7;
    const uint32_t ea = op & 0x3F;
    uint32_t r;
    if ((ea >> 3) == 0) {
        // The shared helper sets N Z V C in g_cpu.SR itself.
        sr_deposita();
        r = fuori(c, [=](M68kCorsa &) {
            return m68k_bitfield(OP, int(ea & 7), 0, offset, larghezza, g_cpu.D[reg]);
        });
        sr_riprendi();
        c.cicli -= k::BITFIELD_REG;
    } else {
        const uint32_t a = indirizzo_ea<P, 1>(c, ea);
        c.cicli -= k::BITFIELD_MEM + tempo_ea<4>(ea);
        if constexpr (std::is_same_v<P, MemVerificata>) {
            // The helper reaches memory through the inline accessors: under
            // the checked callbacks, each container byte is read through
            // them first, and a field outside RAM is left alone (the
            // callbacks have stopped the run by then).
            const uint32_t w = ((larghezza - 1) & 31) + 1;
            const uint32_t primo = a + uint32_t(offset >> 3);
            const uint32_t n = (w + uint32_t(offset & 7) + 7) / 8;
            bool in_ram = true;
            for (uint32_t i = 0; i < n; i++) {
                P::r8(c, primo + i);
                in_ram = in_ram && os_e_ram(primo + i);
            }
            if (!in_ram) return;
        }
        sr_deposita();
        r = fuori(c, [=](M68kCorsa &) {
            return m68k_bitfield(OP, -1, a, offset, larghezza, g_cpu.D[reg]);
        });
        sr_riprendi();
    }
    if constexpr (OP == BF_EXTU || OP == BF_EXTS || OP == BF_FFO) g_cpu.D[reg] = r;
}

template <int OP>
void registra_campo() {
    constexpr bool scrive = OP == BF_CHG || OP == BF_CLR || OP == BF_SET || OP == BF_INS;
    per_ea(uint16_t((scrive ? EA_CONTROLLO_ALT : EA_CONTROLLO) | 1), [&](uint32_t ea) {
        M68K_REGISTRA(0xE8C0 | uint32_t(OP) << 8 | ea, (Forma{1, 4, 0, 0}), false, h_campo, OP);
    });
}

} // namespace

void registra_020() {
    per_ea_modo<EA_DATI>([&](uint32_t ea, auto m) {
        M68K_REGISTRA(0x4C00 | ea, (Forma{1, 4, 0, 0}), false, h_mul_l, decltype(m)::value);
    });
    per_ea(EA_DATI, [&](uint32_t ea) {
        M68K_REGISTRA(0x4C40 | ea, (Forma{1, 4, 0, 0}), false, h_div_l);
    });
    per_ea(EA_MEM_ALT, [&](uint32_t ea) {
        M68K_REGISTRA(0x0AC0 | ea, (Forma{1, 1, 0, 0}), false, h_cas, 1);
        M68K_REGISTRA(0x0CC0 | ea, (Forma{1, 2, 0, 0}), false, h_cas, 2);
        M68K_REGISTRA(0x0EC0 | ea, (Forma{1, 4, 0, 0}), false, h_cas, 4);
    });
    M68K_REGISTRA(0x0CFC, (Forma{2, 0, 0, 0}), false, h_cas2, 2);
    M68K_REGISTRA(0x0EFC, (Forma{2, 0, 0, 0}), false, h_cas2, 4);
    per_ea(EA_CONTROLLO, [&](uint32_t ea) {
        M68K_REGISTRA(0x00C0 | ea, (Forma{1, 1, 0, 0}), true, h_chk2, 1);
        M68K_REGISTRA(0x02C0 | ea, (Forma{1, 2, 0, 0}), true, h_chk2, 2);
        M68K_REGISTRA(0x04C0 | ea, (Forma{1, 4, 0, 0}), true, h_chk2, 4);
    });
    for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 8; x++) {
            const uint32_t r = y << 9 | x;
            M68K_REGISTRA(0x8140 | r, (Forma{1, 0, 0, 0}), false, h_pack, false);
            M68K_REGISTRA(0x8148 | r, (Forma{1, 0, 0, 0}), false, h_pack, true);
            M68K_REGISTRA(0x8180 | r, (Forma{1, 0, 0, 0}), false, h_unpk, false);
            M68K_REGISTRA(0x8188 | r, (Forma{1, 0, 0, 0}), false, h_unpk, true);
        }
    registra_campo<BF_TST>();
    registra_campo<BF_EXTU>();
    registra_campo<BF_CHG>();
    registra_campo<BF_EXTS>();
    registra_campo<BF_CLR>();
    registra_campo<BF_FFO>();
    registra_campo<BF_SET>();
    registra_campo<BF_INS>();
}

} // namespace m68k_interno
