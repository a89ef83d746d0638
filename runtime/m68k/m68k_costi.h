// Every cycle cost of the interpreter core in one place. The 68000 counts
// (the Motorola tables, effective-address time included) stand for the
// whole machine, as translated code counts them; forms only the 68020 has
// get a stated cost of the same order.
#pragma once

#include <cstdint>

namespace m68k_costi {

// Effective-address calculation time, indexed by m68k_interno::indice_modo:
// Dn, An, (An), (An)+, -(An), d16(An), d8(An,Xn), abs.W, abs.L, d16(PC),
// d8(PC,Xn), #imm.
constexpr uint8_t EA_BW[12] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
constexpr uint8_t EA_L[12] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8};
// MOVE's destination time (-(An) costs as (An) there).
constexpr uint8_t DEST_BW[12] = {0, 0, 4, 4, 4, 8, 10, 8, 12, 0, 0, 0};
constexpr uint8_t DEST_L[12] = {0, 0, 8, 8, 8, 12, 14, 12, 16, 0, 0, 0};
// JMP, JSR, LEA and PEA by control mode (only control modes are valid).
constexpr uint8_t JMP[12] = {0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0};
constexpr uint8_t JSR[12] = {0, 0, 16, 0, 0, 18, 22, 18, 20, 18, 22, 0};
constexpr uint8_t LEA[12] = {0, 0, 4, 0, 0, 8, 12, 8, 12, 8, 12, 0};
constexpr uint8_t PEA[12] = {0, 0, 12, 0, 0, 16, 20, 16, 20, 16, 20, 0};
// Extra time of a 68020 full-format extension word (on top of d8(An,Xn)).
constexpr int FULL_EXT = 8;

constexpr int MOVE = 4;
constexpr int MOVEQ = 4;
constexpr int ALU_EA_DN_BW = 4; // ADD/SUB/AND/OR/CMP <ea>,Dn .B/.W
constexpr int ALU_EA_DN_L = 6;  // .L (8 when <ea> is a register or #imm)
constexpr int ALU_EA_DN_L_REG = 8;
constexpr int ALU_DN_EA_BW = 8; // Dn,<ea> to memory
constexpr int ALU_DN_EA_L = 12;
constexpr int ADDA_W = 8;
constexpr int ADDA_L = 6; // 8 when <ea> is a register or #imm
constexpr int ADDA_L_REG = 8;
constexpr int CMPA = 6;
constexpr int IMM_DN_BW = 8; // ADDI/SUBI/ANDI/ORI/EORI #,Dn
constexpr int IMM_DN_L = 16;
constexpr int IMM_MEM_BW = 12;
constexpr int IMM_MEM_L = 20;
constexpr int CMPI_DN_BW = 8;
constexpr int CMPI_DN_L = 14;
constexpr int CMPI_MEM_BW = 8;
constexpr int CMPI_MEM_L = 12;
constexpr int QUICK_DN_BW = 4; // ADDQ/SUBQ
constexpr int QUICK_DN_L = 8;
constexpr int QUICK_AN = 8;
constexpr int QUICK_MEM_BW = 8;
constexpr int QUICK_MEM_L = 12;
constexpr int UNARIA_DN_BW = 4; // CLR/NEG/NEGX/NOT
constexpr int UNARIA_DN_L = 6;
constexpr int UNARIA_MEM_BW = 8;
constexpr int UNARIA_MEM_L = 12;
constexpr int TST = 4;
constexpr int SCC_DN_FALSO = 4;
constexpr int SCC_DN_VERO = 6;
constexpr int SCC_MEM = 8;
constexpr int BCC_PRESO = 10;
constexpr int BCC_B_NON_PRESO = 8;
constexpr int BCC_W_NON_PRESO = 12;
constexpr int BSR = 18;
constexpr int DBCC_VERO = 12;
constexpr int DBCC_SALTA = 10;
constexpr int DBCC_FINITO = 14;
constexpr int RTS = 16;
constexpr int RTE = 20;
constexpr int RTR = 20;
constexpr int RTD = 16; // 68020
constexpr int LINK = 16;
constexpr int UNLK = 12;
constexpr int NOP = 4;
constexpr int SWAP = 4;
constexpr int EXT = 4;
constexpr int EXG = 6;
constexpr int TRAP = 34;
constexpr int ILLEGALE = 34;
constexpr int TRAPV = 4;
constexpr int CHK = 10;
constexpr int MUL = 70;     // MULU/MULS, fixed
constexpr int DIVU = 140;   // fixed
constexpr int DIVS = 158;   // fixed
constexpr int SHIFT_BW = 6; // + 2 per bit
constexpr int SHIFT_L = 8;
constexpr int SHIFT_MEM = 8;
constexpr int BIT_DN_DN_TST = 6;
constexpr int BIT_IMM_DN_TST = 10;
constexpr int BIT_DN_MEM_TST = 4;
constexpr int BIT_IMM_MEM_TST = 8;
constexpr int BIT_DN_DN = 8; // BCHG/BSET; BCLR is 2 more on a register
constexpr int BIT_IMM_DN = 12;
constexpr int BIT_DN_MEM = 8;
constexpr int BIT_IMM_MEM = 12;
constexpr int BCD_REG = 6; // ABCD/SBCD/ADDX/SUBX registers
constexpr int X_REG_L = 8;
constexpr int X_MEM_BW = 18;
constexpr int X_MEM_L = 30;
constexpr int CMPM_BW = 12;
constexpr int CMPM_L = 20;
constexpr int NBCD_DN = 6;
constexpr int NBCD_MEM = 8;
constexpr int MOVEM_A_MEM = 8; // + 4 per word register, 8 per long
constexpr int MOVEM_DA_MEM = 12;
constexpr int MOVEP_W = 16;
constexpr int MOVEP_L = 24;
constexpr int TAS_DN = 4;
constexpr int TAS_MEM = 14;
constexpr int MOVE_SR = 12; // to SR/CCR
constexpr int DA_SR_DN = 6; // from SR
constexpr int DA_SR_MEM = 8;
constexpr int LOGICA_SR = 20; // ANDI/ORI/EORI to CCR/SR
constexpr int MOVE_USP = 4;
constexpr int STOP = 4;
constexpr int RESET = 132;
constexpr int MOVEC = 12;
// 68020-only forms.
constexpr int MULL = 44;
constexpr int DIVL = 90;
constexpr int EXTB = 4;
constexpr int LINK_L = 16;
constexpr int CAS = 16;
constexpr int CAS2 = 24;
constexpr int CHK_L = 10;
constexpr int CHK2 = 20;
constexpr int PACK_REG = 6;
constexpr int PACK_MEM = 14;
constexpr int TRAPCC = 4;
constexpr int BITFIELD_REG = 10;
constexpr int BITFIELD_MEM = 16;

} // namespace m68k_costi
