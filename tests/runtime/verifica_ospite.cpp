// The verification tests' guest program: each routine is written twice,
// as 68020 machine code at its guest address and as the native
// translation the recompiler would make of it. SBAGLIATA's translation is
// wrong on purpose.
#include <initializer_list>

#include "runtime/descrittore_gioco.h"
#include "tests/runtime/recomp_prova.h"
#include "tests/runtime/verifica_prova.h"
#include "tests/common/tabella_prova.h"

using prova_recomp::cicli;

namespace verifica_prova {
std::string g_corse;

namespace {

void parole(uint32_t a, std::initializer_list<uint16_t> p) {
    for (uint16_t w : p) {
        m68k_write16(a, w);
        a += 2;
    }
}

// Condition codes as translated code computes them.
void flag_nz(uint32_t r, bool x_tenuto = true) {
    uint16_t sr = g_cpu.SR & uint16_t(~(SR_N | SR_Z | SR_V | SR_C | (x_tenuto ? 0 : SR_X)));
    if (r == 0) sr |= SR_Z;
    if (r & 0x80000000u) sr |= SR_N;
    g_cpu.SR = sr;
}
void flag_nz_b(uint32_t r) {
    uint16_t sr = g_cpu.SR & uint16_t(~(SR_N | SR_Z | SR_V | SR_C));
    if ((r & 0xFF) == 0) sr |= SR_Z;
    if (r & 0x80) sr |= SR_N;
    g_cpu.SR = sr;
}
uint32_t add_l(uint32_t d, uint32_t s) {
    const uint32_t r = d + s;
    uint16_t sr = g_cpu.SR & uint16_t(~(SR_X | SR_N | SR_Z | SR_V | SR_C));
    if (r == 0) sr |= SR_Z;
    if (r & 0x80000000u) sr |= SR_N;
    if (~(d ^ s) & (d ^ r) & 0x80000000u) sr |= SR_V;
    if (r < d) sr |= SR_X | SR_C;
    g_cpu.SR = sr;
    return r;
}
uint32_t sub_l(uint32_t d, uint32_t s) {
    const uint32_t r = d - s;
    uint16_t sr = g_cpu.SR & uint16_t(~(SR_X | SR_N | SR_Z | SR_V | SR_C));
    if (r == 0) sr |= SR_Z;
    if (r & 0x80000000u) sr |= SR_N;
    if ((d ^ s) & (d ^ r) & 0x80000000u) sr |= SR_V;
    if (s > d) sr |= SR_X | SR_C;
    g_cpu.SR = sr;
    return r;
}

// MOVE.L D2,-(A7); MOVEQ #5,D2; ADD.L D1,D2; MOVE.L D2,(A0); MOVE.L D2,D0;
// MOVE.L (A7)+,D2; RTS
void func_200100() {
    g_corse += 'G';
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], g_cpu.D[2]);
    flag_nz(g_cpu.D[2]);
    cicli(12);
    g_cpu.D[2] = 5;
    flag_nz(5);
    cicli(4);
    g_cpu.D[2] = add_l(g_cpu.D[2], g_cpu.D[1]);
    cicli(8);
    m68k_write32(g_cpu.A[0], g_cpu.D[2]);
    flag_nz(g_cpu.D[2]);
    cicli(12);
    g_cpu.D[0] = g_cpu.D[2];
    flag_nz(g_cpu.D[0]);
    cicli(4);
    g_cpu.D[2] = m68k_read32(g_cpu.A[7]);
    g_cpu.A[7] += 4;
    flag_nz(g_cpu.D[2]);
    cicli(12);
    RTS();
}

// MOVE.L (A0),D0; ADDQ.L #1,D0; MOVE.L D0,4(A0); MOVE.B #$AA,9(A0); RTS
// translated wrongly: it adds 2, stores $AB, and the byte move forgets N.
void func_200200() {
    g_corse += 'W';
    g_cpu.D[0] = m68k_read32(g_cpu.A[0]);
    flag_nz(g_cpu.D[0]);
    cicli(12);
    g_cpu.D[0] = add_l(g_cpu.D[0], 2);
    cicli(8);
    m68k_write32(g_cpu.A[0] + 4, g_cpu.D[0]);
    flag_nz(g_cpu.D[0]);
    cicli(16);
    m68k_write8(g_cpu.A[0] + 9, 0xAB);
    flag_nz_b(0x2B);
    cicli(16);
    RTS();
}

// MOVE.W #$8200,$DFF096; MOVEQ #1,D0; RTS
void func_200300() {
    g_corse += 'H';
    m68k_write16(0xDFF096, 0x8200);
    flag_nz(0x80000000u);
    cicli(20);
    g_cpu.D[0] = 1;
    flag_nz(1);
    cicli(4);
    RTS();
}

// BSR GIUSTA; ADDQ.L #1,D0; RTS
void func_200400() {
    g_corse += 'C';
    CHIAMA(0x200400, 0x200404, func_200100, GIUSTA, 18);
    g_cpu.D[0] = add_l(g_cpu.D[0], 1);
    cicli(8);
    RTS();
}

// JSR $1000.W; RTS
void func_200500() {
    g_corse += 'S';
    CHIAMA_INDIRIZZO(0x200500, 0x200504, CODICE_SISTEMA, 18);
    RTS();
}

// MOVE.L #$A00000,D0; giro: SUBQ.L #1,D0; BNE.S giro; RTS
void func_200600() {
    g_corse += 'L';
    g_cpu.D[0] = 0xA00000;
    flag_nz(g_cpu.D[0]);
    cicli(12);
    for (;;) {
        g_cpu.D[0] = sub_l(g_cpu.D[0], 1);
        cicli(8);
        if (g_cpu.SR & SR_Z) break;
        cicli(10);
        glue_yield_for_interrupt_poll();
    }
    cicli(8);
    RTS();
}

// MOVEQ #0,D1; BRA GIUSTA
void func_200700() {
    g_corse += 'V';
    g_cpu.D[1] = 0;
    flag_nz(0);
    cicli(4);
    cicli(10);
    return recomp_tail_call(GIUSTA);
}

// MOVEQ #29,D0; giro: SUBQ.L #1,D0; BNE.S giro; MOVE.L D0,(A0); RTS
// translated wrongly: the store adds one.
void func_200800() {
    g_corse += 'K';
    g_cpu.D[0] = 29;
    flag_nz(29);
    cicli(4);
    do {
        g_cpu.D[0] = sub_l(g_cpu.D[0], 1);
        cicli(8);
        cicli(10);
    } while (!(g_cpu.SR & SR_Z));
    m68k_write32(g_cpu.A[0], g_cpu.D[0] + 1);
    flag_nz(g_cpu.D[0]);
    cicli(12);
    RTS();
}

// MOVE.W #199,D1; giro: MOVE.B D0,(A0)+; DBF D1,giro; RTS
// translated wrongly: the first 130 bytes and every even one after them
// get the complement of D0.
void func_200900() {
    g_corse += 'R';
    g_cpu.D[1] = (g_cpu.D[1] & 0xFFFF0000u) | 199;
    flag_nz_b(0x01); // MOVE.W #199: N and Z clear
    cicli(8);
    for (int i = 0;; i++) {
        const bool storto = i < 130 || i % 2 == 0;
        m68k_write8(g_cpu.A[0], storto ? ~g_cpu.D[0] : g_cpu.D[0]);
        g_cpu.A[0] += 1;
        flag_nz_b(g_cpu.D[0]);
        cicli(8);
        const uint16_t n = uint16_t(g_cpu.D[1] - 1);
        g_cpu.D[1] = (g_cpu.D[1] & 0xFFFF0000u) | n;
        if (n == 0xFFFF) break;
        cicli(10);
    }
    cicli(14);
    RTS();
}

const GameDispatchEntry s_dispatch_table[] = {
    {GIUSTA, func_200100},    {SBAGLIATA, func_200200}, {HARDWARE, func_200300},
    {CHIAMANTE, func_200400}, {SISTEMA, func_200500},   {LUNGA, func_200600},
    {VERSO, func_200700},     {CONTA, func_200800},     {RIEMPI, func_200900},
};

// The system code at $1000 is a NOP and an RTS (a bare RTS the vector
// bridge would answer itself, as a code stub): the descriptor's interpreter
// hook stands in for running it (the caller pops the return address).
int interprete(uint32_t indirizzo) {
    if (indirizzo != CODICE_SISTEMA) return 0;
    g_corse += 's';
    return 1;
}

} // namespace

void scrivi_codice() {
    parole(GIUSTA, {0x2F02, 0x7405, 0xD481, 0x2082, 0x2002, 0x241F, 0x4E75});
    parole(SBAGLIATA, {0x2010, 0x5280, 0x2140, 0x0004, 0x117C, 0x00AA, 0x0009, 0x4E75});
    parole(HARDWARE, {0x33FC, 0x8200, 0x00DF, 0xF096, 0x7001, 0x4E75});
    // BSR.W GIUSTA: displacement from the word after the opcode.
    parole(CHIAMANTE, {0x6100, uint16_t(GIUSTA - (CHIAMANTE + 2)), 0x5280, 0x4E75});
    parole(SISTEMA, {0x4EB8, uint16_t(CODICE_SISTEMA), 0x4E75});
    parole(CODICE_SISTEMA, {0x4E71, 0x4E75});
    parole(LUNGA, {0x203C, 0x00A0, 0x0000, 0x5380, 0x66FC, 0x4E75});
    parole(CONTA, {0x701D, 0x5380, 0x66FC, 0x2080, 0x4E75});
    parole(RIEMPI, {0x323C, 0x00C7, 0x10C0, 0x51C9, 0xFFFC, 0x4E75});
    parole(VERSO, {0x7200, 0x6000, uint16_t(GIUSTA - (VERSO + 4))});
}

} // namespace verifica_prova

TABELLA_PROVA(verifica_prova::s_dispatch_table)

const GameSpec g_game_spec = {
    "Amiga prova della verifica", "verifica", nullptr, nullptr, verifica_prova::interprete, nullptr,
};

const GameDebugSpec g_debug_gioco = {};
