// The 68000 instructions of opcode lines 8 to E: OR, AND, SUB, ADD, CMP,
// EOR with their address, extended and BCD forms, MUL and DIV (word), EXG,
// and the shifts and rotates.
#include <utility>

#include "runtime/m68k/m68k_interno.h"

namespace m68k_interno {

// Shared with the 68020 file: DIVU.W and DIVS.W.
template <class P, bool SEGNO>
void h_div_w(M68kCorsa &c, uint32_t op);

// Called on the run record, which a chain brings up to date first.
template <class P, bool SEGNO>
M68K_GESTORE void h_div_w_da(auto &c, uint32_t op) {
    fuori(c, [op](M68kCorsa &k) { h_div_w<P, SEGNO>(k, op); });
}

namespace {

namespace k = m68k_costi;

// Layout for m68k_lunghezza: no extension words but those of the one address field. The size
// counts because an immediate takes 4 bytes for a long and 2 for a byte or word.
template <int S>
constexpr Forma ea_di() {
    return Forma{0, uint8_t(S), 0, 0};
}
// Size in bytes to the opcode's size field, which callers shift to bits 6-7: a long gives 2, so
// 0x80. Field value 3 marks other instructions (ADDA, MULU, DIVU).
template <int S>
constexpr uint32_t campo_dim() {
    return S == 1 ? 0 : S == 2 ? 1 : 2;
}

// Operation numbers for alu and its callers. h_estesa counts its own way (0 is ADDX there), so the
// two sets must not be mixed.
enum { OP_OR, OP_AND, OP_SUB, OP_ADD, OP_CMP, OP_EOR };

// Computes d OP s and sets the flags as a side effect; the operand order matters, since SUB and
// CMP take s from d. CMP uses its own variant of the subtraction because on the 68000 it leaves X
// alone.
template <int OP, int S>
inline uint32_t alu(uint32_t d, uint32_t s) {
    if constexpr (OP == OP_OR) {
        d |= s;
        flag_logici<S>(d);
        return d;
    } else if constexpr (OP == OP_AND) {
        d &= s;
        flag_logici<S>(d);
        return d;
    } else if constexpr (OP == OP_EOR) {
        d ^= s;
        flag_logici<S>(d);
        return d;
    } else if constexpr (OP == OP_SUB)
        return differenza<S>(d, s);
    else if constexpr (OP == OP_ADD)
        return somma<S>(d, s);
    else
        return differenza<S, false, true>(d, s);
}

// <ea>,Dn
// One handler per source mode: these are the commonest arithmetic forms.
template <class P, int OP, int S, int M>
M68K_GESTORE void h_alu_dn(auto &c, uint32_t op) {
    const uint32_t s = leggi_modo<P, S, M>(c, op & 7);
    const uint32_t n = (op >> 9) & 7;
    const uint32_t r = alu<OP, S>(g_cpu.D[n], s);
    // CMP is wanted for its flags only, so its result is dropped and Dn stays as it was.
    if constexpr (OP != OP_CMP) scrivi_d<S>(n, r);
    constexpr int tempo = S == 4 ? m68k_costi::EA_L[M] : m68k_costi::EA_BW[M];
    // A long operation has a separate base cost when the source is a register (modes 0 and 1) or
    // an immediate (mode 11). CMP.L has one base cost for every source.
    if constexpr (S == 4)
        c.cicli -= (OP == OP_CMP          ? k::ALU_EA_DN_L
                    : (M <= 1 || M == 11) ? k::ALU_EA_DN_L_REG
                                          : k::ALU_EA_DN_L) +
                   tempo;
    else
        c.cicli -= k::ALU_EA_DN_BW + tempo;
}

// Registers <ea>,Dn of one operation and size for the class's modes.
template <int OP, int S, int... M>
void registra_alu_dn(uint32_t base, uint16_t classe, std::integer_sequence<int, M...>) {
    (per_ea(classe,
            [&](uint32_t ea) {
                // The fold walks the class once per M, and this test lets each address through
                // only for its own mode, so it gets one handler. An has no byte access, so those
                // opcodes are left unregistered here.
                if (indice_modo(ea) != M || (S == 1 && M == 1)) return;
                M68K_REGISTRA(base | ea, ea_di<S>(), false, h_alu_dn, OP, S, M);
            }),
     ...);
}

// Dn,<ea> (EOR also on Dn)
template <class P, int OP, int S, int M>
M68K_GESTORE void h_alu_ea(auto &c, uint32_t op) {
    // The place is worked out once and serves both the read and the write. Working it out twice
    // would step (An)+ or -(An) twice and consume the extension words again.
    const Luogo l = luogo_modo<P, S, M>(c, op & 7);
    const uint32_t r = alu<OP, S>(leggi<P, S>(c, l), g_cpu.D[(op >> 9) & 7]);
    scrivi<P, S>(c, l, r);
    if constexpr (M == 0)
        c.cicli -= S == 4 ? k::ALU_EA_DN_L_REG : k::ALU_EA_DN_BW;
    else
        c.cicli -= (S == 4 ? k::ALU_DN_EA_L : k::ALU_DN_EA_BW) + TEMPO_MODO<S, M>;
}

// ADDA, SUBA, CMPA: the source sign-extended to 32 bits.
template <class P, int OP, int S, int M>
M68K_GESTORE void h_alu_an(auto &c, uint32_t op) {
    // The source is read before An is used, so in ADDA.W (A0)+,A0 the addition starts from the
    // stepped A0. A source word of 0xFFFE becomes 0xFFFFFFFE, and ADDA.W then takes 2 away.
    const uint32_t s = estendi<S>(leggi_modo<P, S, M>(c, op & 7));
    uint32_t &a = g_cpu.A[(op >> 9) & 7];
    if constexpr (OP == OP_CMP) {
        // Even CMPA.W compares all 32 bits of An with the extended source; only the flags change.
        differenza<4, false, true>(a, s);
        c.cicli -= k::CMPA + TEMPO_MODO<S, M>;
    } else {
        // ADDA and SUBA write the whole register and touch no flag, hence the plain arithmetic in
        // place of somma and differenza.
        a = OP == OP_ADD ? a + s : a - s;
        c.cicli -= (S == 2                ? k::ADDA_W
                    : (M <= 1 || M == 11) ? k::ADDA_L_REG
                                          : k::ADDA_L) +
                   TEMPO_MODO<S, M>;
    }
}

// ADDX, SUBX, ABCD, SBCD between data registers or -(Ax),-(Ay).
template <class P, int OP, int S, bool MEM>
M68K_GESTORE void h_estesa(auto &c, uint32_t op) {
    // The low field is the source and bits 9-11 the destination.
    const uint32_t rx = op & 7, ry = (op >> 9) & 7;
    uint32_t s, d, a = 0;
    if constexpr (MEM) {
        // A byte step on A7 is 2, to keep the stack pointer even. The source goes first: with rx
        // equal to ry the register drops twice, and the destination is the operand just below the
        // source.
        g_cpu.A[rx] -= (S == 1 && rx == 7) ? 2 : S;
        s = leggi_mem<P, S>(c, g_cpu.A[rx]);
        g_cpu.A[ry] -= (S == 1 && ry == 7) ? 2 : S;
        a = g_cpu.A[ry];
        d = leggi_mem<P, S>(c, a);
    } else {
        s = g_cpu.D[rx] & MASCHERA<S>;
        d = g_cpu.D[ry] & MASCHERA<S>;
    }
    // X is taken before the arithmetic below rewrites the flags. The two BCD helpers are not
    // passed it.
    const uint32_t x = g_cc.x;
    uint32_t r;
    // OP here is 0 ADDX, 1 SUBX, 2 ABCD, 3 SBCD, matching the numbers given to registra_estesa.
    if constexpr (OP == 0)
        r = somma<S, true>(d, s, x);
    else if constexpr (OP == 1)
        r = differenza<S, true>(d, s, x);
    else if constexpr (OP == 2)
        r = bcd_somma(d, s);
    else
        r = bcd_differenza(d, s);
    if constexpr (MEM)
        scrivi_mem<P, S>(c, a, r);
    else
        scrivi_d<S>(ry, r);
    c.cicli -= MEM ? (S == 4 ? k::X_MEM_L : k::X_MEM_BW) : (S == 4 ? k::X_REG_L : k::BCD_REG);
}

template <class P, int S>
M68K_GESTORE void h_cmpm(auto &c, uint32_t op) {
    // The fields are named the other way round from h_estesa: ry, the low one, is still the
    // source. It is read and stepped first, so CMPM.W (A0)+,(A0)+ from 0x1000 takes 0x1000 as
    // source, 0x1002 as destination, and leaves 0x1004.
    const uint32_t ry = op & 7, rx = (op >> 9) & 7;
    const uint32_t s = leggi_mem<P, S>(c, g_cpu.A[ry]);
    g_cpu.A[ry] += (S == 1 && ry == 7) ? 2 : S;
    const uint32_t d = leggi_mem<P, S>(c, g_cpu.A[rx]);
    g_cpu.A[rx] += (S == 1 && rx == 7) ? 2 : S;
    differenza<S, false, true>(d, s);
    c.cicli -= S == 4 ? k::CMPM_L : k::CMPM_BW;
}

// MULU.W and MULS.W: the low words of source and Dn give a 32-bit product that replaces all of Dn.
// With 0xFFFF and 2, the signed form gives 0xFFFFFFFE and the unsigned one 0x1FFFE.
template <class P, bool SEGNO>
M68K_GESTORE void h_mul_w(auto &c, uint32_t op) {
    const uint32_t ea = op & 0x3F;
    const uint32_t s = leggi_ea<P, 2>(c, ea);
    uint32_t &d = g_cpu.D[(op >> 9) & 7];
    d = SEGNO ? uint32_t(int32_t(int16_t(s)) * int32_t(int16_t(d & 0xFFFF)))
              : (s & 0xFFFF) * (d & 0xFFFF);
    // A 16 by 16 bit product fits in 32 bits, so there is no overflow to report and the flags of a
    // logical operation serve.
    flag_logici<4>(d);
    c.cicli -= k::MUL + tempo_ea<2>(ea);
}

// MODO 0 swaps Dx and Dy, 1 Ax and Ay, 2 Dx and Ay. All 32 bits move and no flag changes.
template <class P, int MODO>
M68K_GESTORE void h_exg(auto &c, uint32_t op) {
    const uint32_t x = (op >> 9) & 7, y = op & 7;
    uint32_t &a = MODO == 1 ? g_cpu.A[x] : g_cpu.D[x];
    uint32_t &b = MODO == 0 ? g_cpu.D[y] : g_cpu.A[y];
    const uint32_t t = a;
    a = b;
    b = t;
    c.cicli -= k::EXG;
}

// ---- shifts and rotates ----
// TIPO 0 AS, 1 LS, 2 ROX, 3 RO; SINISTRA left. Returns the result and
// sets every flag (X is kept by RO, and by everything on a zero count).
template <int TIPO, bool SINISTRA, int S>
inline uint32_t sposta(uint32_t d, uint32_t n) {
    constexpr uint32_t B = BIT<S>;
    d &= MASCHERA<S>;
    uint32_t r = d;
    bool cf = false, v = false;
    const bool xin = g_cc.x != 0;
    // Decided apart from the carry: a zero count and the plain rotates still set C, but must leave
    // X alone.
    bool tocca_x = n != 0 && TIPO != 3;
    if (n != 0) {
        if constexpr (TIPO == 0 || TIPO == 1) {
            if constexpr (SINISTRA) {
                if (n < B) {
                    r = (d << n) & MASCHERA<S>;
                    // C is the last bit pushed out: byte 0x81 shifted left by 1 gives 0x02 with C
                    // set.
                    cf = (d >> (B - n)) & 1;
                } else {
                    // Counts reach 63, and a host shift by the operand's width or more is
                    // undefined for 32 bits, so these cases are spelled out. At exactly B the last
                    // bit out is bit 0; beyond that it is a zero.
                    r = 0;
                    cf = n == B ? (d & 1) : false;
                }
                if constexpr (TIPO == 0) {
                    if (n < B) {
                        // V tells whether the sign changed at any step, that is, whether the top n
                        // + 1 bits differ among themselves. Byte 0x40 by 1 has top bits 01 and
                        // sets V; 0xC0 has 11 and does not. The 64-bit mask is needed for a long
                        // shifted by 31, where n + 1 is 32.
                        const uint32_t alto = uint32_t(uint64_t(d) >> (B - 1 - n)) &
                                              uint32_t((uint64_t(1) << (n + 1)) - 1);
                        v = alto != 0 && alto != uint32_t((uint64_t(1) << (n + 1)) - 1);
                    } else {
                        // With every bit pushed out and zeros following, the sign stays the same
                        // throughout only if the operand was zero.
                        v = d != 0;
                    }
                }
            } else if constexpr (TIPO == 1) {
                if (n < B) {
                    r = d >> n;
                    cf = (d >> (n - 1)) & 1;
                } else {
                    r = 0;
                    cf = n == B ? (d >> (B - 1)) & 1 : false;
                }
            } else {
                // Sign-extended first, so that the host's shift brings in copies of the operand's
                // own sign bit: byte 0x81 by 1 gives 0xC0 with C set.
                const int32_t s = int32_t(estendi<S>(d));
                if (n < B) {
                    r = uint32_t(s >> n) & MASCHERA<S>;
                    cf = (s >> (n - 1)) & 1;
                } else {
                    // From B places on, both the result and the last bit out are copies of the
                    // sign.
                    r = s < 0 ? MASCHERA<S> : 0;
                    cf = s < 0;
                }
            }
        } else if constexpr (TIPO == 3) {
            const uint32_t m = n % B;
            // A whole number of turns leaves r as it is, and is skipped because a shift by B - 0
            // would be undefined for a long. C is still set below.
            if (m) {
                r = SINISTRA ? ((d << m) | (d >> (B - m))) & MASCHERA<S>
                             : ((d >> m) | (d << (B - m))) & MASCHERA<S>;
            }
            // The last bit rotated out has come back in at the other end: bit 0 going left, the
            // top bit going right.
            cf = SINISTRA ? (r & 1) : ((r >> (B - 1)) & 1);
        } else {
            // Through X: B + 1 bits rotate, so only the count modulo B + 1
            // matters.
            bool x = xin;
            // For a byte, a count of 9 runs no step and leaves r and X unchanged, while 10 acts as
            // 1.
            for (uint32_t i = n % (B + 1); i > 0; i--) {
                bool fuori;
                if constexpr (SINISTRA) {
                    fuori = (r >> (B - 1)) & 1;
                    r = ((r << 1) | uint32_t(x)) & MASCHERA<S>;
                } else {
                    fuori = r & 1;
                    r = (r >> 1) | (uint32_t(x) << (B - 1));
                }
                x = fuori;
            }
            cf = x;
        }
    } else if constexpr (TIPO == 2) {
        cf = xin; // ROXd by 0: C takes X
    }
    imposta_nz<S>(r);
    g_cc.v = v;
    g_cc.c = cf;
    if (tocca_x) g_cc.x = cf;
    return r;
}

// N is the count of the immediate forms (1-8), 0 for a count in Dn: with
// it known the shift folds to a few host instructions.
template <class P, int TIPO, bool SINISTRA, int S, int N>
M68K_GESTORE void h_sposta_reg(auto &c, uint32_t op) {
    // A count in Dn is taken modulo 64, so 64 shifts nothing. It is read before the write, which
    // keeps a shift of a register by itself right.
    const uint32_t n = N ? uint32_t(N) : (g_cpu.D[(op >> 9) & 7] & 63);
    const uint32_t r = op & 7;
    scrivi_d<S>(r, sposta<TIPO, SINISTRA, S>(g_cpu.D[r], n));
    // Each place costs 2 cycles, on the full count: a byte shifted by 40 pays for 40.
    c.cicli -= (S == 4 ? k::SHIFT_L : k::SHIFT_BW) + 2 * int(n);
}

// The memory forms work on a word and move it one place.
template <class P, int TIPO, bool SINISTRA>
M68K_GESTORE void h_sposta_mem(auto &c, uint32_t op) {
    const Luogo l = luogo<P, 2>(c, op & 0x3F);
    scrivi<P, 2>(c, l, sposta<TIPO, SINISTRA, 2>(leggi<P, 2>(c, l), 1));
    c.cicli -= k::SHIFT_MEM + tempo_ea<2>(op & 0x3F);
}

// Fills one operation and size of a line for all eight Dn. A class of 0 leaves that direction out,
// as CMP and EOR need, since they share line B.
template <int OP, int S, uint16_t CLASSE_DN, uint16_t CLASSE_EA>
void registra_riga(uint32_t linea) {
    for (uint32_t n = 0; n < 8; n++) {
        if (CLASSE_DN)
            registra_alu_dn<OP, S>(linea | n << 9 | campo_dim<S>() << 6, CLASSE_DN,
                                   std::make_integer_sequence<int, 12>{});
        // Bit 8 selects the direction with memory as destination. The mode arrives as a type, so
        // it can be a template argument of the handler.
        per_ea_modo<CLASSE_EA>([&](uint32_t ea, auto m) {
            M68K_REGISTRA(linea | n << 9 | 0x100 | campo_dim<S>() << 6 | ea, ea_di<S>(), false,
                          h_alu_ea, OP, S, decltype(m)::value);
        });
    }
}

template <int OP>
void registra_an(uint32_t linea) {
    for (uint32_t n = 0; n < 8; n++)
        per_ea_modo<EA_TUTTI>([&](uint32_t ea, auto m) {
            // Size field 3 marks the address register forms, with bit 8 choosing word or long.
            M68K_REGISTRA(linea | n << 9 | 0x0C0 | ea, ea_di<2>(), false, h_alu_an, OP, 2,
                          decltype(m)::value);
            M68K_REGISTRA(linea | n << 9 | 0x1C0 | ea, ea_di<4>(), false, h_alu_an, OP, 4,
                          decltype(m)::value);
        });
}

template <int OP, int S>
void registra_estesa(uint32_t base) {
    for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 8; x++) {
            // Bit 3 tells the -(Ax),-(Ay) form from the register one. Both sit in the Dn,<ea>
            // direction, at the address modes for Dn and An.
            const uint32_t op = base | y << 9 | campo_dim<S>() << 6 | x;
            M68K_REGISTRA(op, (Forma{}), false, h_estesa, OP, S, false);
            M68K_REGISTRA(op | 8, (Forma{}), false, h_estesa, OP, S, true);
        }
}

template <int TIPO, bool SINISTRA, int S, int... N>
void registra_sposta_conti(std::integer_sequence<int, N...>) {
    // Count field 0 stands for 8.
    for (uint32_t r = 0; r < 8; r++) {
        // Example: LSL.L #8,D0 is 0xE000 + 0x100 + 0x80 + 8 with count field 0, so 0xE188.
        const uint32_t base =
            0xE000 | (SINISTRA ? 0x100 : 0) | campo_dim<S>() << 6 | uint32_t(TIPO) << 3 | r;
        (M68K_REGISTRA(base | uint32_t((N + 1) & 7) << 9, (Forma{}), false, h_sposta_reg, TIPO,
                       SINISTRA, S, N + 1),
         ...);
        // Bit 5 says that the count field names a data register; N is 0 so that the handler reads
        // the count at run time.
        for (uint32_t campo = 0; campo < 8; campo++)
            M68K_REGISTRA(base | campo << 9 | 0x20, (Forma{}), false, h_sposta_reg, TIPO, SINISTRA,
                          S, 0);
    }
}

template <int TIPO, bool SINISTRA, int S>
void registra_sposta() {
    registra_sposta_conti<TIPO, SINISTRA, S>(std::make_integer_sequence<int, 8>{});
}

template <int TIPO>
void registra_sposte() {
    registra_sposta<TIPO, false, 1>();
    registra_sposta<TIPO, false, 2>();
    registra_sposta<TIPO, false, 4>();
    registra_sposta<TIPO, true, 1>();
    registra_sposta<TIPO, true, 2>();
    registra_sposta<TIPO, true, 4>();
    // The memory forms have size field 3 and carry the type in bits 9-10 instead of 3-4: ROXL is
    // 0xE1C0 + 0x400, so 0xE5C0.
    per_ea(EA_MEM_ALT, [&](uint32_t ea) {
        M68K_REGISTRA(0xE0C0 | uint32_t(TIPO) << 9 | ea, ea_di<2>(), false, h_sposta_mem, TIPO,
                      false);
        M68K_REGISTRA(0xE1C0 | uint32_t(TIPO) << 9 | ea, ea_di<2>(), false, h_sposta_mem, TIPO,
                      true);
    });
}

} // namespace

// Run by costruisci for each set of tables it builds, after the slots are filled with the illegal
// handler. Only tables under construction are written, so running it again leaves the finished
// ones alone.
void registra_68000_bis() {
    // Line 8: OR, DIVU.W, DIVS.W, SBCD.
    registra_riga<OP_OR, 1, EA_DATI, EA_MEM_ALT>(0x8000);
    registra_riga<OP_OR, 2, EA_DATI, EA_MEM_ALT>(0x8000);
    registra_riga<OP_OR, 4, EA_DATI, EA_MEM_ALT>(0x8000);
    for (uint32_t n = 0; n < 8; n++)
        per_ea(EA_DATI, [&](uint32_t ea) {
            M68K_REGISTRA(0x80C0 | n << 9 | ea, ea_di<2>(), false, h_div_w_da, false);
            M68K_REGISTRA(0x81C0 | n << 9 | ea, ea_di<2>(), false, h_div_w_da, true);
        });
    registra_estesa<3, 1>(0x8100);

    // Line 9: SUB, SUBA, SUBX.
    registra_riga<OP_SUB, 1, EA_TUTTI, EA_MEM_ALT>(0x9000);
    registra_riga<OP_SUB, 2, EA_TUTTI, EA_MEM_ALT>(0x9000);
    registra_riga<OP_SUB, 4, EA_TUTTI, EA_MEM_ALT>(0x9000);
    registra_an<OP_SUB>(0x9000);
    registra_estesa<1, 1>(0x9100);
    registra_estesa<1, 2>(0x9100);
    registra_estesa<1, 4>(0x9100);

    // Line B: CMP, CMPA, EOR, CMPM.
    registra_riga<OP_CMP, 1, EA_TUTTI, 0>(0xB000);
    registra_riga<OP_CMP, 2, EA_TUTTI, 0>(0xB000);
    registra_riga<OP_CMP, 4, EA_TUTTI, 0>(0xB000);
    // EOR takes the Dn,<ea> direction that CMP leaves free on this line; the slots of mode An go
    // to CMPM below.
    registra_riga<OP_EOR, 1, 0, EA_DATI_ALT>(0xB000);
    registra_riga<OP_EOR, 2, 0, EA_DATI_ALT>(0xB000);
    registra_riga<OP_EOR, 4, 0, EA_DATI_ALT>(0xB000);
    registra_an<OP_CMP>(0xB000);
    for (uint32_t x = 0; x < 8; x++)
        for (uint32_t y = 0; y < 8; y++) {
            M68K_REGISTRA(0xB108 | x << 9 | y, (Forma{}), false, h_cmpm, 1);
            M68K_REGISTRA(0xB148 | x << 9 | y, (Forma{}), false, h_cmpm, 2);
            M68K_REGISTRA(0xB188 | x << 9 | y, (Forma{}), false, h_cmpm, 4);
        }

    // Line C: AND, MULU.W, MULS.W, ABCD, EXG.
    registra_riga<OP_AND, 1, EA_DATI, EA_MEM_ALT>(0xC000);
    registra_riga<OP_AND, 2, EA_DATI, EA_MEM_ALT>(0xC000);
    registra_riga<OP_AND, 4, EA_DATI, EA_MEM_ALT>(0xC000);
    for (uint32_t n = 0; n < 8; n++) {
        per_ea(EA_DATI, [&](uint32_t ea) {
            M68K_REGISTRA(0xC0C0 | n << 9 | ea, ea_di<2>(), false, h_mul_w, false);
            M68K_REGISTRA(0xC1C0 | n << 9 | ea, ea_di<2>(), false, h_mul_w, true);
        });
        // EXG uses slots of the Dn,<ea> direction with a register as address, which AND to memory
        // does not take.
        for (uint32_t y = 0; y < 8; y++) {
            M68K_REGISTRA(0xC140 | n << 9 | y, (Forma{}), false, h_exg, 0);
            M68K_REGISTRA(0xC148 | n << 9 | y, (Forma{}), false, h_exg, 1);
            M68K_REGISTRA(0xC188 | n << 9 | y, (Forma{}), false, h_exg, 2);
        }
    }
    registra_estesa<2, 1>(0xC100);

    // Line D: ADD, ADDA, ADDX.
    registra_riga<OP_ADD, 1, EA_TUTTI, EA_MEM_ALT>(0xD000);
    registra_riga<OP_ADD, 2, EA_TUTTI, EA_MEM_ALT>(0xD000);
    registra_riga<OP_ADD, 4, EA_TUTTI, EA_MEM_ALT>(0xD000);
    registra_an<OP_ADD>(0xD000);
    registra_estesa<0, 1>(0xD100);
    registra_estesa<0, 2>(0xD100);
    registra_estesa<0, 4>(0xD100);

    // Line E: shifts and rotates (the bit fields come with the 68020 set).
    registra_sposte<0>();
    registra_sposte<1>();
    registra_sposte<2>();
    registra_sposte<3>();
}

} // namespace m68k_interno
