/*
 * Carries out a 68020 bit-field operation: takes the field from a rotated data register or from a
 * container of memory bytes, works out its new value, sets the flags, then writes back and returns
 * a result where the operation has them.
 */
#include "runtime/recomp_campi.h"

uint32_t m68k_bitfield(int operazione, int registro, uint32_t indirizzo, int32_t offset,
                       uint32_t larghezza, uint32_t inserto) {
    // Width 0 becomes 32 and 33 becomes 1. The mask is built in 64 bits because width 32 shifts by
    // 32.
    const uint32_t w = ((larghezza - 1) & 31) + 1;
    const uint64_t maschera = (uint64_t(1) << w) - 1;
    uint32_t campo;
    // Memory form: the container, up to five bytes, and the field's distance
    // from its least significant bit.
    uint32_t primo = 0;
    int n_byte = 0;
    int spostamento = 0;
    uint64_t contenitore = 0;
    uint32_t rotazione = 0;
    if (registro >= 0) {
        // Rotating left brings the field to the top, even when it wraps past bit 0: $A000000B with
        // offset 28 and width 8 becomes $BA000000, field $BA.
        rotazione = uint32_t(offset) & 31;
        uint32_t v = g_cpu.D[registro & 7];
        uint32_t ruotato = rotazione ? (v << rotazione) | (v >> (32 - rotazione)) : v;
        campo = uint32_t((uint64_t(ruotato) >> (32 - w)) & maschera);
    } else {
        // The shift rounds down, so offset -3 means bit 5, from the top, of the byte before. With
        // width 10 that takes 2 bytes and a shift of 1.
        primo = indirizzo + uint32_t(offset >> 3);
        const int dentro = offset & 7;
        n_byte = int((w + uint32_t(dentro) + 7) / 8);
        for (int i = 0; i < n_byte; i++)
            contenitore = (contenitore << 8) | m68k_read8(primo + i);
        spostamento = n_byte * 8 - dentro - int(w);
        campo = uint32_t((contenitore >> spostamento) & maschera);
    }

    uint32_t nuovo = campo;
    bool scrive = true;
    switch (operazione & 7) {
    case BF_CHG:
        nuovo = uint32_t(~campo & maschera);
        break;
    case BF_CLR:
        nuovo = 0;
        break;
    case BF_SET:
        nuovo = uint32_t(maschera);
        break;
    case BF_INS:
        nuovo = uint32_t(inserto & maschera);
        break;
    default:
        scrive = false;
        break;
    }

    // Flags come from the field as it was, or from the inserted value.
    const uint32_t per_flag = (operazione & 7) == BF_INS ? nuovo : campo;
    uint16_t sr = g_cpu.SR & uint16_t(~(SR_N | SR_Z | SR_V | SR_C));
    if (per_flag == 0) sr |= SR_Z;
    if ((per_flag >> (w - 1)) & 1) sr |= SR_N;
    g_cpu.SR = sr;

    if (scrive) {
        if (registro >= 0) {
            uint32_t v = g_cpu.D[registro & 7];
            uint32_t ruotato = rotazione ? (v << rotazione) | (v >> (32 - rotazione)) : v;
            const uint32_t alto = uint32_t(maschera << (32 - w));
            // Replaces the top w bits and rotates back, leaving the register's other bits
            // unchanged.
            ruotato = (ruotato & ~alto) | uint32_t(uint64_t(nuovo) << (32 - w));
            g_cpu.D[registro & 7] =
                rotazione ? (ruotato >> rotazione) | (ruotato << (32 - rotazione)) : ruotato;
        } else {
            contenitore =
                (contenitore & ~(maschera << spostamento)) | (uint64_t(nuovo) << spostamento);
            for (int i = 0; i < n_byte; i++)
                m68k_write8(primo + i, uint32_t(contenitore >> (8 * (n_byte - 1 - i))) & 0xFF);
        }
    }

    switch (operazione & 7) {
    case BF_EXTU:
        return campo;
    case BF_EXTS:
        // Width 4 and field $A give $A0000000, then $FFFFFFFA.
        return w == 32 ? campo : uint32_t(int32_t(campo << (32 - w)) >> (32 - w));
    case BF_FFO: {
        // An empty field gives the offset just past it; __builtin_clz is undefined for 0.
        if (campo == 0) return uint32_t(offset) + w;
        // Width 8 and field $10 give 27 - 24 = 3 leading zeros, added to the offset as passed, not
        // reduced modulo 32.
        uint32_t zeri = uint32_t(__builtin_clz(campo)) - (32 - w);
        return uint32_t(offset) + zeri;
    }
    default:
        return 0;
    }
}
