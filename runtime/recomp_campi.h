// The helpers that translated code and the interpreter core call for the
// 68020's bit-field instructions and for indexed addressing.
#pragma once

#include <cstdint>

#include "runtime/amiga_memoria.h"

// The eight bit-field instructions, numbered as bits 10-8 of their opcodes.
enum : int {
    BF_TST = 0,
    BF_EXTU = 1,
    BF_CHG = 2,
    BF_EXTS = 3,
    BF_CLR = 4,
    BF_FFO = 5,
    BF_SET = 6,
    BF_INS = 7,
};

// Performs bit-field operation `operazione` (BF_TST..BF_INS) on data
// register `registro` (0-7) of g_cpu, or on memory at `indirizzo` when
// `registro` is -1. `offset` is signed; `larghezza` is taken modulo 32 with
// 0 meaning 32; `inserto` is BFINS's source. Sets N and Z from the field
// (from the inserted value for BFINS), clears V and C, keeps X. Returns the
// field for BFEXTU, the sign-extended field for BFEXTS, the offset of the
// first set bit for BFFFO, 0 otherwise.
uint32_t m68k_bitfield(int operazione, int registro, uint32_t indirizzo, int32_t offset,
                       uint32_t larghezza, uint32_t inserto);

// The scaled index of a brief or full extension word: An (bit 15 set) or
// Dn, whole (bit 11) or its sign-extended low word, shifted left by bits
// 10-9.
inline uint32_t m68k_brief_index_value(uint32_t estensione, uint32_t valore_d, uint32_t valore_a) {
    uint32_t x = (estensione & 0x8000u) ? valore_a : valore_d;
    if (!(estensione & 0x0800u)) x = uint32_t(int32_t(int16_t(uint16_t(x))));
    return x << ((estensione >> 9) & 3);
}

// The effective address of a full-format extension word: base and index
// suppression (bits 7 and 6), and the memory indirect forms of bits 2-0
// (pre-indexed, post-indexed, or with the index suppressed). The
// displacements are already sign-extended by the caller.
inline uint32_t m68k_full_index_ea(uint32_t base, uint32_t estensione, uint32_t base_disp,
                                   uint32_t outer_disp, uint32_t valore_d, uint32_t valore_a) {
    uint32_t indice =
        (estensione & 0x40u) ? 0 : m68k_brief_index_value(estensione, valore_d, valore_a);
    if (estensione & 0x80u) base = 0;
    uint32_t b = base + base_disp;
    if ((estensione & 7u) == 0) return b + indice;
    if (estensione & 0x40u) return m68k_read32(b) + outer_disp;
    if (estensione & 4u) return m68k_read32(b) + indice + outer_disp;
    return m68k_read32(b + indice) + outer_disp;
}
