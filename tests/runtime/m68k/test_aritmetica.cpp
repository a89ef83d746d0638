// Arithmetic against definitions: BCD digit by digit, shifts and rotates
// bit by bit, and a table of the extended, multiply and divide edges.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

// Masks the five condition flags, so that the shift reference can rebuild them and leave the rest
// of SR as it came in.
constexpr uint16_t CCR = SR_X | SR_N | SR_Z | SR_V | SR_C;

// Fixed-width text for the failure messages: a clear flag shows as a dash, so X and C alone read
// X---C.
std::string ccr(uint16_t sr) {
    std::string s;
    s += (sr & SR_X) ? 'X' : '-';
    s += (sr & SR_N) ? 'N' : '-';
    s += (sr & SR_Z) ? 'Z' : '-';
    s += (sr & SR_V) ? 'V' : '-';
    s += (sr & SR_C) ? 'C' : '-';
    return s;
}

// Valid for 0 to 99 only. The tens go to the high nibble, so 47 becomes $47, while 100 would give
// $A0, which is not BCD.
uint32_t in_bcd(int n) {
    return uint32_t((n / 10) << 4 | (n % 10));
}

class Aritmetica : public Core {};

// ABCD, SBCD (registers and -(An)) and NBCD over every pair of BCD bytes,
// with X and Z in; N and V are undefined and must keep their values.
TEST_F(Aritmetica, BcdSuOgniCoppia) {
    int errori = 0;
    for (int a = 0; a < 100; a++)
        for (int b = 0; b < 100; b++)
            for (int ingresso = 0; ingresso < 8; ingresso++) {
                // Bit 0 of `ingresso` is X, bit 1 is Z and bit 2 sets N and V together, so 5 means
                // X, N and V. C starts clear in every case.
                const int x = ingresso & 1;
                const uint16_t sr_in = uint16_t((x ? SR_X : 0) | ((ingresso & 2) ? SR_Z : 0) |
                                                ((ingresso & 4) ? (SR_N | SR_V) : 0));
                // 0 is ABCD D1,D0, 1 is SBCD D1,D0, 2 is NBCD D0 and 3 is SBCD -(A1),-(A0), which
                // must give the same result and flags as 1.
                for (int op = 0; op < 4; op++) {
                    int atteso, riporto;
                    if (op == 0) {
                        atteso = a + b + x;
                        riporto = atteso >= 100;
                        atteso %= 100;
                    } else if (op == 1 || op == 3) {
                        atteso = a - b - x;
                        riporto = atteso < 0;
                        // The difference lies between -100 and 99, so adding 100 first keeps the
                        // modulo from seeing a negative number. 0 - 99 - 1 is -100, which becomes
                        // 0 with a borrow: there X and C are set while Z must keep its value.
                        atteso = (atteso + 100) % 100;
                    } else {
                        atteso = 0 - a - x;
                        riporto = atteso < 0;
                        atteso = (atteso + 100) % 100;
                    }
                    // The marker in the upper three bytes shows whether the byte operation
                    // disturbs the rest of D0, since the whole register is compared below.
                    g_cpu.D[0] = 0xABCDEF00u | in_bcd(a);
                    g_cpu.D[1] = in_bcd(b);
                    g_cpu.SR = sr_in;
                    uint32_t risultato;
                    if (op == 0) {
                        passo({0xC101});
                        risultato = g_cpu.D[0];
                    } // ABCD D1,D0
                    else if (op == 1) {
                        passo({0x8101});
                        risultato = g_cpu.D[0];
                    } // SBCD D1,D0
                    else if (op == 2) {
                        passo({0x4800});
                        risultato = g_cpu.D[0];
                    }      // NBCD D0
                    else { // SBCD -(A1),-(A0)
                        // Predecrement steps back before the access, so each operand lies one byte
                        // below the address put in its register. A0 points at the destination and
                        // A1 at the source.
                        m68k_write8(DATI, in_bcd(a));
                        m68k_write8(DATI + 0x10, in_bcd(b));
                        g_cpu.A[0] = DATI + 1;
                        g_cpu.A[1] = DATI + 0x11;
                        passo({0x8109});
                        // The memory result gets the same upper bytes as the register forms, so
                        // that one comparison serves all four operations.
                        risultato = 0xABCDEF00u | m68k_read8(DATI);
                        // Both address registers must have moved down by exactly one byte. A wrong
                        // pointer only raises the count, without a message, and the final check on
                        // the count then fails.
                        if (g_cpu.A[0] != DATI || g_cpu.A[1] != DATI + 0x10) errori++;
                    }
                    // X and C are replaced by the carry or borrow, and Z can only be cleared. This
                    // lets guest code chain bytes of a long BCD number and find Z still set only
                    // if every byte was zero.
                    uint16_t sr = uint16_t(sr_in & ~(SR_X | SR_C));
                    if (riporto) sr |= SR_X | SR_C;
                    if (atteso != 0) sr &= uint16_t(~SR_Z);
                    if (risultato != (0xABCDEF00u | in_bcd(atteso)) || g_cpu.SR != sr) {
                        // Only the first 20 mismatches are printed, which keeps a broken core's
                        // output readable; the count goes on and is checked at the end.
                        if (errori++ < 20)
                            ADD_FAILURE()
                                << "op " << op << " a=" << a << " b=" << b << " in " << ccr(sr_in)
                                << ": got " << std::hex << risultato << " " << ccr(g_cpu.SR)
                                << ", want " << (0xABCDEF00u | in_bcd(atteso)) << " " << ccr(sr);
                    }
                }
            }
    EXPECT_EQ(errori, 0);
}

// The 68000's BCD unit at the bit level, as a reference for every byte,
// invalid digits included: the binary result, the carries (or borrows)
// out of bits 3 and 7, and for addition the digits whose binary value
// passed 9 (the low digit alone, and the whole byte past $99); each digit
// so marked is corrected by 6, and the carry out is the carry of the
// binary result or of its correction.
struct Bcd {
    // `r` holds only the low eight bits. `c` is the expected value of both C and X.
    uint32_t r;
    bool c;
};
// Worked through for $7D + $1B + 1: the binary sum is $99, with a carry out of bit 3 only. No
// digit check fires, so the correction is 6 and the result $9F, with no carry out.
Bcd abcd_hardware(uint32_t d, uint32_t s, uint32_t x) {
    const uint32_t ss = (d + s + x) & 0xFF;
    // The carry out of a bit, recovered without wider arithmetic: it is set when both operands
    // have the bit, or when one has it and the sum does not. Mask $88 keeps bits 3 and 7, the tops
    // of the two digits.
    const uint32_t riporti = ((s & d) | (~ss & d) | (s & ~ss)) & 0x88;
    // Bits 4 and 8 of $66 are zero, so the XOR leaves there just the carries that adding $66
    // caused: into bit 4 if the low digit is above 9, into bit 8 if the byte is above $99. The
    // shift lines them up with bits 3 and 7.
    const uint32_t sopra_nove = (((ss + 0x66) ^ ss) & 0x110) >> 1;
    const uint32_t corr = (riporti | sopra_nove) & 0x88;
    // Turns each mark into a 6 in its own digit: $08 - $02 is $06, $80 - $20 is $60, and $88 - $22
    // is $66.
    const uint32_t r = (ss + corr - (corr >> 2)) & 0xFF;
    // A correction that wraps past $FF takes bit 7 from 1 to 0, which `ss & ~r` detects. $99 + $01
    // shows it: the sum $9A is corrected by $66 to $00, with the carry set.
    return {r, (((riporti | (ss & ~r)) >> 7) & 1) != 0};
}
Bcd sbcd_hardware(uint32_t d, uint32_t s, uint32_t x) {
    const uint32_t ss = (d - s - x) & 0xFF;
    // The borrow counterpart of the carry formula: a bit borrows when the source has it and the
    // destination does not, or when the difference has it and either of those holds.
    const uint32_t prestiti = ((~d & s) | (ss & ~d) | (ss & s)) & 0x88;
    const uint32_t corr = prestiti - (prestiti >> 2);
    const uint32_t r = (ss - corr) & 0xFF;
    // Here the correction subtracts, so a wrap shows as bit 7 going from 0 to 1. In $10 - $0F - 1
    // the binary result is $00 with a low-digit borrow; taking 6 away gives $FA and sets the
    // borrow out.
    return {r, (((prestiti | (~ss & r)) >> 7) & 1) != 0};
}

// ABCD, SBCD and NBCD on every byte pair (digits above 9 included) and
// both values of X, against the bit-level reference: the result, X and C
// from it, Z cleared by a non-zero result and otherwise kept, N and V kept.
TEST_F(Aritmetica, BcdSuOgniByteComeLHardware) {
    int errori = 0;
    for (uint32_t a = 0; a < 256; a++)
        for (uint32_t b = 0; b < 256; b++)
            for (uint32_t x = 0; x < 2; x++)
                for (int op = 0; op < 3; op++) {
                    // The other values of `b` would only repeat the same NBCD case, as D1 is not
                    // an operand.
                    if (op == 2 && b != 0) continue; // NBCD has one operand
                    // Z goes in set, so both a wrong clear and a missing clear are visible. N and
                    // V follow the parity of a ^ b, so they are checked both set and clear.
                    const uint16_t sr_in =
                        uint16_t((x ? SR_X : 0) | SR_Z | (((a ^ b) & 1) ? SR_N | SR_V : 0));
                    // NBCD is the subtraction of its operand and X from zero, so it uses the SBCD
                    // reference with a zero destination.
                    const Bcd atteso = op == 0   ? abcd_hardware(a, b, x)
                                       : op == 1 ? sbcd_hardware(a, b, x)
                                                 : sbcd_hardware(0, a, x);
                    g_cpu.D[0] = 0x5A5A5A00u | a;
                    g_cpu.D[1] = b;
                    g_cpu.SR = sr_in;
                    passo({op == 0   ? uint16_t(0xC101)
                           : op == 1 ? uint16_t(0x8101)
                                     : uint16_t(0x4800)});
                    uint16_t sr = uint16_t(sr_in & ~(SR_X | SR_C));
                    if (atteso.c) sr |= SR_X | SR_C;
                    if (atteso.r) sr &= uint16_t(~SR_Z);
                    if (g_cpu.D[0] != (0x5A5A5A00u | atteso.r) || g_cpu.SR != sr) {
                        if (errori++ < 20)
                            ADD_FAILURE()
                                << "op " << op << std::hex << " a=$" << a << " b=$" << b
                                << " X=" << x << ": got $" << (g_cpu.D[0] & 0xFF) << " "
                                << ccr(g_cpu.SR) << ", want $" << atteso.r << " " << ccr(sr);
                    }
                }
    EXPECT_EQ(errori, 0);
}

// The chip's own results for invalid digits, by hand: ABCD corrects the
// high digit only when the binary sum passes $99, and SBCD borrows from
// its low-digit correction.
TEST_F(Aritmetica, BcdConCifreSopraNove) {
    struct Caso {
        const char *nome;
        uint16_t opcode;
        uint32_t d, s;
        uint32_t r;
        bool c;
    };
    // In the second case the binary sum is $95 with a carry out of the low digit. Adding 6 gives
    // $9B, and since $95 does not pass $99 the high digit stays and no carry comes out.
    const Caso casi[] = {
        {"ABCD $7D + $1B + X", 0xC101, 0x7D, 0x1B, 0x9F, false},
        {"ABCD $4A + $4A + X", 0xC101, 0x4A, 0x4A, 0x9B, false},
        {"SBCD $10 - $0F - X", 0x8101, 0x10, 0x0F, 0xFA, true},
    };
    for (const Caso &k : casi) {
        g_cpu.D[0] = k.d;
        g_cpu.D[1] = k.s;
        // All three cases run with X set, which is the extra 1 in their sums and differences.
        g_cpu.SR = SR_X;
        passo({k.opcode});
        EXPECT_EQ(g_cpu.D[0], k.r) << k.nome;
        EXPECT_EQ((g_cpu.SR & SR_C) != 0, k.c) << k.nome;
        EXPECT_EQ((g_cpu.SR & SR_X) != 0, k.c) << k.nome;
    }
    // The reference agrees with them.
    EXPECT_EQ(abcd_hardware(0x7D, 0x1B, 1).r, 0x9Fu);
    // These checks tie the reference to the same hand-worked values as the core, so the exhaustive
    // test above does not rest on the formulas alone.
    EXPECT_FALSE(abcd_hardware(0x7D, 0x1B, 1).c);
    EXPECT_EQ(abcd_hardware(0x4A, 0x4A, 1).r, 0x9Bu);
    EXPECT_FALSE(abcd_hardware(0x4A, 0x4A, 1).c);
    EXPECT_EQ(sbcd_hardware(0x10, 0x0F, 1).r, 0xFAu);
    EXPECT_TRUE(sbcd_hardware(0x10, 0x0F, 1).c);
}

// A slow shift: one bit at a time, as the reference describes each.
struct Spostato {
    // `r` holds only the bits of the operand size, and `sr` is the complete SR expected
    // afterwards.
    uint32_t r;
    uint16_t sr;
};
// `tipo` is 0 for AS, 1 for LS, 2 for ROX and 3 for RO, the order of the opcode's type field.
// `dim` is in bytes (1, 2 or 4). The bits of `d` above that size are dropped, so the caller has to
// put them back.
Spostato spostamento_lento(int tipo, bool sinistra, int dim, uint32_t d, uint32_t n,
                           uint16_t sr_in) {
    const int b = dim * 8;
    // Shifting a 32-bit value by 32 is undefined in C++, so the long mask is written out.
    const uint32_t m = b == 32 ? 0xFFFFFFFFu : (1u << b) - 1;
    const uint32_t msb = 1u << (b - 1);
    uint32_t r = d & m;
    bool x = sr_in & SR_X, c = false, v = false;
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t prima = r & msb;
        bool fuori;
        if (sinistra) {
            fuori = r & msb;
            // ROX feeds in the old X and RO the bit that just fell out; the two plain left shifts
            // feed in zero. X is updated only at the end of the step, so ROX rotates through one
            // bit more than the operand has.
            const uint32_t entra = tipo == 2 ? uint32_t(x) : tipo == 3 ? uint32_t(fuori) : 0;
            r = ((r << 1) | entra) & m;
        } else {
            fuori = r & 1;
            // Going right, AS copies the sign bit back in, so $80 as a byte becomes $C0, while LS
            // brings in zero.
            const uint32_t entra = tipo == 0   ? (r & msb)
                                   : tipo == 2 ? (x ? msb : 0)
                                   : tipo == 3 ? (fuori ? msb : 0)
                                               : 0;
            r = (r >> 1) | entra;
        }
        // V records a sign change at any step, not just between start and end. The byte $40
        // shifted left twice goes through $80 to $00: the sign ends as it began, but V stays set.
        if (tipo == 0 && sinistra && (r & msb) != prima) v = true;
        c = fuori;
        // RO leaves X alone; the other three copy the bit shifted out into it.
        if (tipo != 3) x = fuori;
    }
    // With a count of zero the loop never runs, so X keeps its value. C is then a copy of X for
    // ROX and clear for the other types.
    if (n == 0) c = tipo == 2 ? bool(sr_in & SR_X) : false;
    uint16_t sr = uint16_t(sr_in & ~CCR);
    if (x) sr |= SR_X;
    if (r & msb) sr |= SR_N;
    if (r == 0) sr |= SR_Z;
    if (v) sr |= SR_V;
    if (c) sr |= SR_C;
    return {r, sr};
}

TEST_F(Aritmetica, SpostamentiERotazioniControRiferimento) {
    const char *nomi[] = {"AS", "LS", "ROX", "RO"};
    const uint32_t valori[] = {0,           1,           0x80000000u, 0xFFFFFFFFu, 0x12345678u,
                               0x87654321u, 0x40000000u, 0xC0000001u, 0x00008001u, 0x000000C0u};
    // The counts lie around the 8, 16 and 32 bit widths, and 63 is the largest that six bits can
    // hold.
    const uint32_t conti[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63};
    int errori = 0;
    for (int tipo = 0; tipo < 4; tipo++)
        for (int sinistra = 0; sinistra < 2; sinistra++)
            for (int campo_dim = 0; campo_dim < 3; campo_dim++)
                for (uint32_t v : valori)
                    for (uint32_t n : conti)
                        for (int xin = 0; xin < 2; xin++) {
                            const int dim = 1 << campo_dim;
                            const uint32_t m = dim == 4 ? 0xFFFFFFFFu : (1u << (dim * 8)) - 1;
                            // LSd/ASd/ROXd/ROd D1,D0, count from the register.
                            const uint16_t op = uint16_t(0xE020 | 1 << 9 | sinistra << 8 |
                                                         campo_dim << 6 | tipo << 3);
                            g_cpu.D[0] = v;
                            // Setting bits 6 to 15 makes a core that fails to mask the count go
                            // wrong: 1 is passed as $FFC1.
                            g_cpu.D[1] = n | 0xFFC0u; // only the count modulo 64 counts
                            // The two input sets have no flag in common, so X is tried both ways
                            // and N, Z and V are each stale in one of them.
                            const uint16_t sr_in = uint16_t(xin ? SR_X | SR_V : SR_Z | SR_N);
                            g_cpu.SR = sr_in;
                            const int cicli = passo({op});
                            const Spostato atteso =
                                spostamento_lento(tipo, sinistra, dim, v, n, sr_in);
                            // Bits above the operand size must be untouched: a byte shift of
                            // $12345678 may change only the $78.
                            const uint32_t r_atteso = (v & ~m) | atteso.r;
                            // The cost is 6 cycles for byte and word or 8 for long, plus 2 for
                            // each bit counted, even past the operand's width: a byte shifted by
                            // 63 costs 6 + 126 = 132.
                            if (g_cpu.D[0] != r_atteso || g_cpu.SR != atteso.sr ||
                                cicli != (dim == 4 ? 8 : 6) + 2 * int(n)) {
                                if (errori++ < 20) {
                                    char b[200];
                                    snprintf(b, sizeof b,
                                             "%s%c.%c #%u of $%08X X=%d: got $%08X %s (%d cycles), "
                                             "want $%08X %s",
                                             nomi[tipo], sinistra ? 'L' : 'R', "BWL"[campo_dim], n,
                                             v, xin, g_cpu.D[0], ccr(g_cpu.SR).c_str(), cicli,
                                             r_atteso, ccr(atteso.sr).c_str());
                                    ADD_FAILURE() << b;
                                }
                            }
                        }
    EXPECT_EQ(errori, 0);
}

TEST_F(Aritmetica, SpostamentiImmediatiEInMemoria) {
    int errori = 0;
    for (int tipo = 0; tipo < 4; tipo++)
        for (int sinistra = 0; sinistra < 2; sinistra++)
            for (uint32_t campo = 0; campo < 8; campo++) {
                // The three-bit count field cannot hold 8, so 0 stands for it.
                const uint32_t n = campo ? campo : 8;
                const uint16_t op =
                    uint16_t(0xE080 | campo << 9 | sinistra << 8 | tipo << 3); // .L #n,D0
                g_cpu.D[0] = 0x9ABCDEF1u;
                g_cpu.SR = SR_X;
                passo({op});
                const Spostato a = spostamento_lento(tipo, sinistra, 4, 0x9ABCDEF1u, n, SR_X);
                if (g_cpu.D[0] != a.r || g_cpu.SR != a.sr) errori++;
            }
    for (int tipo = 0; tipo < 4; tipo++)
        for (int sinistra = 0; sinistra < 2; sinistra++) {
            // Memory form on (A0): one bit, word size.
            m68k_write16(DATI, 0x8001);
            // $8001 has both end bits set, so a 1 falls out in either direction. ASL by one gives
            // $0002 with X, V and C set, and ROL gives $0003.
            g_cpu.A[0] = DATI;
            g_cpu.SR = 0;
            // The memory form keeps its type in bits 9 and 10, where the register form has its
            // count, so `tipo` is shifted by 9 here and not by 3.
            passo({uint16_t(0xE0D0 | tipo << 9 | sinistra << 8)});
            const Spostato a = spostamento_lento(tipo, sinistra, 2, 0x8001, 1, 0);
            EXPECT_EQ(m68k_read16(DATI), a.r) << "memory " << tipo << sinistra;
            EXPECT_EQ(g_cpu.SR, a.sr) << "memory " << tipo << sinistra;
        }
    // This count belongs to the immediate loop, which prints nothing itself; the memory loop
    // reports its own failures.
    EXPECT_EQ(errori, 0);
}

// One instruction with its state before (`d0` to `d2`, `sr`) and after (`r0` to `r2`, `rsr`).
// `codice` holds the opcode and its extension words, and its length also gives the expected PC.
struct Caso {
    const char *nome;
    std::vector<uint16_t> codice;
    uint32_t d0, d1, d2;
    uint16_t sr;
    uint32_t r0, r1, r2;
    uint16_t rsr;
};

constexpr uint16_t X = SR_X, N = SR_N, Z = SR_Z, V = SR_V, C = SR_C;

TEST_F(Aritmetica, TabellaDeiCasiLimite) {
    // A word divide packs the remainder above the quotient: 100/7 is 14 remainder 2, hence
    // $0002000E. On overflow or a zero divisor the operands must stay as they were. BFFFO reports
    // an offset counted from bit 31: the only 1 in $00100000 is bit 20, so the answer is 11.
    const Caso casi[] = {
        {"MULU.W D1,D0", {0xC0C1}, 0x1234FFFF, 0xFFFF, 0, 0, 0xFFFE0001, 0xFFFF, 0, N},
        {"MULS.W -1*-1", {0xC1C1}, 0xFFFF, 0xFFFF, 0, V | C, 1, 0xFFFF, 0, 0},
        {"MULS.W $8000*$8000", {0xC1C1}, 0x8000, 0x8000, 0, 0, 0x40000000, 0x8000, 0, 0},
        {"DIVU.W 100/7", {0x80C1}, 100, 7, 0, 0, 0x0002000E, 7, 0, 0},
        {"DIVU.W by zero keeps", {0x80C1}, 100, 0, 0, X | N | Z | V | C, 100, 0, 0, X},
        {"DIVU.W overflow", {0x80C1}, 0x10000, 1, 0, Z | C, 0x10000, 1, 0, N | V},
        {"DIVS.W -7/2", {0x81C1}, 0xFFFFFFF9, 2, 0, 0, 0xFFFFFFFD, 2, 0, N},
        {"DIVS.W $80000000/-1", {0x81C1}, 0x80000000, 0xFFFF, 0, 0, 0x80000000, 0xFFFF, 0, N | V},
        {"DIVS.W by zero", {0x81C1}, 5, 0x10000, 0, N | C, 5, 0x10000, 0, 0},
        {"DIVS.W -32768 fits", {0x81C1}, 0xFFFF8000, 1, 0, 0, 0x00008000, 1, 0, N},
        {"MULU.L overflow", {0x4C01, 0x0000}, 0xFFFFFFFF, 2, 0, 0, 0xFFFFFFFE, 2, 0, N | V},
        {"MULU.L 64", {0x4C01, 0x0402}, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 1, 0xFFFFFFFF, 0xFFFFFFFE, N},
        {"MULS.L 64 -1*-1", {0x4C01, 0x0C02}, 0xFFFFFFFF, 0xFFFFFFFF, 7, 0, 1, 0xFFFFFFFF, 0, 0},
        {"MULS.L overflow", {0x4C01, 0x0800}, 0x10000, 0x8000, 0, 0, 0x80000000, 0x8000, 0, N | V},
        {"DIVU.L 100/7", {0x4C41, 0x0000}, 100, 7, 0, 0, 14, 7, 0, 0},
        {"DIVUL.L remainder", {0x4C41, 0x0002}, 100, 7, 0, 0, 14, 7, 2, 0},
        {"DIVU.L 64/32", {0x4C41, 0x0402}, 0, 2, 1, 0, 0x80000000, 2, 0, N},
        {"DIVU.L 64 overflow", {0x4C41, 0x0402}, 0, 2, 2, 0, 0, 2, 2, N | V},
        {"DIVS.L -100/7", {0x4C41, 0x0800}, 0xFFFFFF9C, 7, 0, 0, 0xFFFFFFF2, 7, 0, N},
        {"DIVSL.L remainder", {0x4C41, 0x0802}, 0xFFFFFF9C, 7, 0, 0, 0xFFFFFFF2, 7, 0xFFFFFFFE, N},
        {"DIVS.L overflow",
         {0x4C41, 0x0800},
         0x80000000,
         0xFFFFFFFF,
         0,
         0,
         0x80000000,
         0xFFFFFFFF,
         0,
         N | V},
        {"DIVU.L by zero", {0x4C41, 0x0402}, 9, 0, 9, X | N | Z | V | C, 9, 0, 9, X},
        {"ADDX.B carry keeps Z", {0xD101}, 0xFF, 0, 0, X | Z, 0, 0, 0, X | Z | C},
        {"ADDX.B nonzero clears Z", {0xD101}, 1, 0, 0, Z, 1, 0, 0, 0},
        {"ADDX.B zero leaves Z clear", {0xD101}, 0, 0, 0, 0, 0, 0, 0, 0},
        {"SUBX.L borrow", {0x9181}, 0, 0, 0, X | Z, 0xFFFFFFFF, 0, 0, X | N | C},
        {"SUBX.W overflow", {0x9141}, 0x8000, 1, 0, Z, 0x7FFF, 1, 0, V},
        {"NEGX.B with X", {0x4000}, 0, 0, 0, X | Z, 0xFF, 0, 0, X | N | C},
        {"NEGX.B zero keeps Z", {0x4000}, 0, 0, 0, Z, 0, 0, 0, Z},
        {"NEGX.L $80000000", {0x4080}, 0x80000000, 0, 0, 0, 0x80000000, 0, 0, X | N | V | C},
        {"NEG.W zero", {0x4440}, 0x12340000, 0, 0, X | C, 0x12340000, 0, 0, Z},
        {"ADD.B overflow", {0xD001}, 0x7F, 1, 0, 0, 0x80, 1, 0, N | V},
        {"ADD.W carry", {0xD041}, 0xFFFF, 1, 0, 0, 0, 1, 0, X | Z | C},
        {"CMP.L keeps X", {0xB081}, 1, 2, 0, X, 1, 2, 0, X | N | C},
        {"SUB.L", {0x9081}, 0x80000000, 1, 0, 0, 0x7FFFFFFF, 1, 0, V},
        {"EXTB.L", {0x49C0}, 0x80, 0, 0, 0, 0xFFFFFF80, 0, 0, N},
        {"EXT.W", {0x4880}, 0x1234567F, 0, 0, 0, 0x1234007F, 0, 0, 0},
        {"EXT.L", {0x48C0}, 0x00018000, 0, 0, 0, 0xFFFF8000, 0, 0, N},
        {"SWAP", {0x4840}, 0x12345678, 0, 0, V | C, 0x56781234, 0, 0, 0},
        {"PACK D1,D0,#0", {0x8141, 0x0000}, 0xFFFFFFFF, 0x0304, 0, 0, 0xFFFFFF34, 0x0304, 0, 0},
        {"UNPK D1,D0,#$3030", {0x8181, 0x3030}, 0xAAAA0000, 0x34, 0, 0, 0xAAAA3334, 0x34, 0, 0},
        {"MOVEQ #-1", {0x70FF}, 0, 0, 0, X | V | C, 0xFFFFFFFF, 0, 0, X | N},
        {"BTST #31,D0", {0x0800, 0x001F}, 0x80000000, 0, 0, Z, 0x80000000, 0, 0, 0},
        {"BCLR D1,D0 (modulo 32)", {0x0380}, 0xFFFFFFFF, 33, 0, 0, 0xFFFFFFFD, 33, 0, 0},
        {"BFEXTS D0{4:4},D2", {0xEBC0, 0x2104}, 0x08000000, 0, 0, 0, 0x08000000, 0, 0xFFFFFFF8, N},
        {"BFINS D1,D0{0:0}", {0xEFC0, 0x1000}, 0, 0x80000001, 0, 0, 0x80000001, 0x80000001, 0, N},
        {"BFFFO D0{D1:8},D2", {0xEDC0, 0x2848}, 0x00100000, 4, 0, 0, 0x00100000, 4, 11, 0},
        {"ORI #$1F,CCR", {0x003C, 0x001F}, 0, 0, 0, 0, 0, 0, 0, X | N | Z | V | C},
        {"ANDI #$0,SR keeps S", {0x027C, 0x0000}, 0, 0, 0, 0x2000 | C, 0, 0, 0, 0x2000},
        {"EORI #$2001,SR keeps S", {0x0A7C, 0x2001}, 0, 0, 0, C, 0, 0, 0, 0},
        {"MOVE D0,SR keeps S", {0x46C0}, 0x2715, 0, 0, 0, 0x2715, 0, 0, 0x0715},
        {"MOVE D0,CCR", {0x44C0}, 0xFFFF, 0, 0, 0x2000, 0xFFFF, 0, 0, 0x201F},
        {"MOVE SR,D0", {0x40C0}, 0xFFFFFFFF, 0, 0, 0x2013, 0xFFFF2013, 0, 0, 0x2013},
    };
    for (const Caso &k : casi) {
        g_cpu.D[0] = k.d0;
        g_cpu.D[1] = k.d1;
        g_cpu.D[2] = k.d2;
        g_cpu.SR = k.sr;
        // The NOPs wipe the previous row's words, so a one-word instruction is not followed by an
        // old extension word.
        scrivi_parole(CODICE, {0x4E71, 0x4E71, 0x4E71});
        for (size_t i = 0; i < k.codice.size(); i++)
            m68k_write16(CODICE + 2 * uint32_t(i), k.codice[i]);
        passo();
        char b[300];
        snprintf(b, sizeof b,
                 "%s: D0 %08X D1 %08X D2 %08X %s SR %04X, want D0 %08X D1 %08X D2 %08X %s SR %04X",
                 k.nome, g_cpu.D[0], g_cpu.D[1], g_cpu.D[2], ccr(g_cpu.SR).c_str(), g_cpu.SR, k.r0,
                 k.r1, k.r2, ccr(k.rsr).c_str(), k.rsr);
        // The whole SR is compared, not only the flags, because the rows that write SR also check
        // that S is kept.
        EXPECT_TRUE(g_cpu.D[0] == k.r0 && g_cpu.D[1] == k.r1 && g_cpu.D[2] == k.r2 &&
                    g_cpu.SR == k.rsr)
            << b;
        // The PC must stand just past the row's last word, which catches an extension word left
        // unread or one read too many.
        EXPECT_EQ(corsa.pc, CODICE + 2 * uint32_t(k.codice.size())) << k.nome;
    }
}

} // namespace
} // namespace prova_m68k
