// The bit-field helper and the index helpers, against small references
// written bit by bit.
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/amiga_memoria.h"
#include "runtime/recomp_campi.h"
#include "tests/runtime/m68k/m68k_prova.h"

namespace {

using Campi = prova_m68k::OspitePulito;

// Bit i of the memory bit string starting at byte `base` (bit 0 is the top
// bit of that byte; negative i reaches lower bytes).
int bit_memoria(uint32_t base, int64_t i) {
    // The 64-bit shift rounds down, so negative positions land in the byte below: i = -1 gives
    // byte base - 1 and i & 7 = 7, its lowest bit. A division by 8 would round toward zero and
    // pick the wrong byte.
    const uint32_t byte = base + uint32_t(i >> 3);
    return (m68k_read8(byte) >> (7 - (i & 7))) & 1;
}
struct CasoMemoria {
    // The offset is signed and counts bits from the base address. The width is the raw operand, so
    // 0 is a valid value and stands for 32.
    int32_t offset;
    uint32_t larghezza;
};

TEST_F(Campi, MemoriaControRiferimentoBitPerBit) {
    // The cases cover both signs of offset and fields that straddle bytes. Offset 7 with width 32
    // touches five bytes (1 + 24 + 7 bits), and offset -9 with width 12 starts at the last bit of
    // byte -2 and ends three bits into byte 0.
    const CasoMemoria casi[] = {{0, 1},    {0, 8},  {0, 32},  {7, 1},     {7, 32},
                                {3, 5},    {-1, 1}, {-9, 12}, {-100, 32}, {13, 19},
                                {1000, 7}, {5, 0},  {31, 32}, {-8, 8},    {4, 28}};
    const uint32_t base = 0x2000;
    for (const CasoMemoria &k : casi) {
        // The pattern is laid down again for each operation, because four of them change the field
        // and the next must start from known bits.
        for (int op = 0; op < 8; op++) {
            // A fixed pattern around the base.
            for (uint32_t i = 0; i < 400; i++)
                m68k_write8(base - 200 + i, (i * 37 + 11) & 0xFF);
            // Maps the raw width to 1..32: 0 wraps to 0xFFFFFFFF, masks to 31 and becomes 32,
            // while 32 itself stays 32.
            const uint32_t w = ((k.larghezza - 1) & 31) + 1;
            uint32_t campo = 0;
            for (uint32_t i = 0; i < w; i++)
                campo = (campo << 1) | bit_memoria(base, int64_t(k.offset) + i);
            const uint32_t inserto = 0xA5C3F00Fu;
            // X, V and C start set so that the check below can show X surviving while V and C are
            // cleared.
            g_cpu.SR = SR_X | SR_V | SR_C;
            // Register number -1 selects the memory operand at base. The reference field was read
            // before this call, since the call may overwrite it.
            const uint32_t r = m68k_bitfield(op, -1, base, k.offset, k.larghezza, inserto);
            // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined.
            const uint32_t maschera = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
            // The operations without a case below only read, so for them the field must come back
            // unchanged.
            uint32_t atteso_nuovo = campo;
            switch (op) {
            case BF_CHG:
                atteso_nuovo = ~campo & maschera;
                break;
            case BF_CLR:
                atteso_nuovo = 0;
                break;
            case BF_SET:
                atteso_nuovo = maschera;
                break;
            case BF_INS:
                atteso_nuovo = inserto & maschera;
                break;
            }
            uint32_t letto = 0;
            for (uint32_t i = 0; i < w; i++)
                letto = (letto << 1) | bit_memoria(base, int64_t(k.offset) + i);
            // Indexed by op, so the names must stay in the numeric order of the BF_ constants.
            const char *nome[] = {"TST", "EXTU", "CHG", "EXTS", "CLR", "FFO", "SET", "INS"};
            SCOPED_TRACE(testing::Message()
                         << "BF" << nome[op] << " offset " << k.offset << " width " << k.larghezza);
            EXPECT_EQ(letto, atteso_nuovo);
            // N and Z describe the field as it was before the operation, except for BFINS, where
            // they describe the inserted value.
            const uint32_t fl = op == BF_INS ? atteso_nuovo : campo;
            uint16_t sr = SR_X;
            if (fl == 0) sr |= SR_Z;
            if ((fl >> (w - 1)) & 1) sr |= SR_N;
            EXPECT_EQ(g_cpu.SR, sr);
            if (op == BF_EXTU) {
                EXPECT_EQ(r, campo);
            }
            // A set top bit fills everything above the field with ones, through ~maschera;
            // otherwise the field is returned as it is.
            if (op == BF_EXTS) {
                EXPECT_EQ(int32_t(r),
                          ((campo >> (w - 1)) & 1) ? int32_t(campo | ~maschera) : int32_t(campo));
            }
            // Counts zeros from the top of the field and stops at w when there is no one bit. The
            // result is added to the full offset, not to a reduced one: offset -1 with width 1
            // gives 0xFFFFFFFF for a set bit and 0 for a clear one.
            if (op == BF_FFO) {
                uint32_t z = 0;
                while (z < w && !((campo >> (w - 1 - z)) & 1))
                    z++;
                EXPECT_EQ(r, uint32_t(k.offset) + z);
            }
            // Bits outside the field are untouched.
            for (int64_t i = -64 * 8; i < 160 * 8; i++) {
                if (i >= k.offset && i < int64_t(k.offset) + w) continue;
                // The base cancels out, leaving the index into the pattern: (i >> 3) + 200, so the
                // original byte can be recomputed without a saved copy.
                const uint32_t byte = uint32_t(i >> 3) + base - (base - 200);
                if (byte >= 400) continue;
                const int atteso = ((((byte * 37 + 11) & 0xFF)) >> (7 - (i & 7))) & 1;
                ASSERT_EQ(bit_memoria(base, i), atteso) << "bit " << i;
            }
        }
    }
}

// In a register the field wraps around instead of running into a neighbour: offset 31 with width 4
// takes bits 0, 31, 30 and 29.
TEST_F(Campi, RegistroControRiferimento) {
    const int32_t offsets[] = {0, 1, 5, 31, 32, 33, -1, -7, 100};
    const uint32_t larghezze[] = {1, 4, 8, 17, 31, 0, 32};
    for (int32_t off : offsets)
        for (uint32_t lw : larghezze)
            for (int op = 0; op < 8; op++) {
                const uint32_t v0 = 0x9E3779B9u;
                g_cpu.D[3] = v0;
                const uint32_t w = ((lw - 1) & 31) + 1;
                // Field bits: bit j of the field is register bit 31 - ((off + j) mod 32).
                auto bit_reg = [](uint32_t v, int64_t i) { return (v >> (31 - (i & 31))) & 1; };
                uint32_t campo = 0;
                for (uint32_t j = 0; j < w; j++)
                    campo = (campo << 1) | bit_reg(v0, off + j);
                const uint32_t r = m68k_bitfield(op, 3, 0, off, lw, 0x12345678u);
                // Starting from the old value makes the comparison cover the bits outside the
                // field too.
                uint32_t atteso = v0;
                const uint32_t maschera = w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
                uint32_t nuovo = campo;
                if (op == BF_CHG) nuovo = ~campo & maschera;
                if (op == BF_CLR) nuovo = 0;
                if (op == BF_SET) nuovo = maschera;
                if (op == BF_INS) nuovo = 0x12345678u & maschera;
                for (uint32_t j = 0; j < w; j++) {
                    const uint32_t pos = 31 - ((uint32_t(off) + j) & 31);
                    // Bit j counts from the top of the field, matching the order in which campo
                    // was gathered.
                    const uint32_t b = (nuovo >> (w - 1 - j)) & 1;
                    atteso = (atteso & ~(1u << pos)) | (b << pos);
                }
                SCOPED_TRACE(testing::Message()
                             << "op " << op << " offset " << off << " width " << lw);
                EXPECT_EQ(g_cpu.D[3], atteso);
                if (op == BF_EXTU) {
                    EXPECT_EQ(r, campo);
                }
            }
}

TEST_F(Campi, CasiLimite) {
    // BFEXTS of the 4-bit field 1000 is -8.
    g_cpu.D[0] = 0x80000000u;
    EXPECT_EQ(int32_t(m68k_bitfield(BF_EXTS, 0, 0, 0, 4, 0)), -8);
    EXPECT_TRUE(g_cpu.SR & SR_N);
    // BFFFO of an all-zero field at offset 3, width 5, is 3 + 5.
    m68k_write8(0x3000, 0);
    EXPECT_EQ(m68k_bitfield(BF_FFO, -1, 0x3000, 3, 5, 0), 8u);
    EXPECT_TRUE(g_cpu.SR & SR_Z);
    // BFINS of width 0 into a register writes all 32 bits.
    g_cpu.D[5] = 0;
    m68k_bitfield(BF_INS, 5, 0, 0, 0, 0xDEADBEEFu);
    EXPECT_EQ(g_cpu.D[5], 0xDEADBEEFu);
    // D5 held 0 before the insertion, so N can only come from the inserted value.
    EXPECT_TRUE(g_cpu.SR & SR_N);
    // A five-byte container reached by a negative offset: -37 from $4005
    // is bit 3 of $4000, so 5 + 24 + 3 bits are cleared.
    for (int i = 0; i < 6; i++)
        m68k_write8(0x4000 + i, 0xFF);
    m68k_bitfield(BF_CLR, -1, 0x4005, -37, 32, 0);
    EXPECT_EQ(m68k_read32(0x4000), 0xE0000000u);
    // Only the top three bits of $4004 are cleared, and $4005, the address passed as base, keeps
    // its 0xFF.
    EXPECT_EQ(m68k_read16(0x4004), 0x1FFFu);
}

// Bit 15 of the extension word picks a over d, bit 11 picks the long over the sign-extended word,
// and bits 10-9 give the scale as a power of two. Extension comes before scaling, and the product
// is kept to 32 bits.
TEST_F(Campi, IndiceBreve) {
    struct Caso {
        uint16_t ext;
        uint32_t d, a, atteso;
    } casi[] = {
        {0x0000, 0x00018000u, 0, 0xFFFF8000u}, // Dn.W sign-extended
        {0x0800, 0x00018000u, 0, 0x00018000u}, // Dn.L whole
        {0x0A00, 0x00000003u, 0, 0x00000006u}, // scale 2
        {0x0C00, 0x00000003u, 0, 0x0000000Cu}, // scale 4
        {0x0E00, 0x40000003u, 0, 0x00000018u}, // scale 8 wraps
        {0x8000, 0, 0x1234FFFEu, 0xFFFFFFFEu}, // An.W
        {0x8800, 0, 0x1234FFFEu, 0x1234FFFEu}, // An.L
        {0x8600, 0, 0x00007FFFu, 0x0003FFF8u}, // An.W scale 8
    };
    for (const Caso &k : casi)
        EXPECT_EQ(m68k_brief_index_value(k.ext, k.d, k.a), k.atteso) << std::hex << k.ext;
}

// Bit 7 drops the base, bit 6 drops the index, and the low three bits choose the indirection.
// Pre-indexed adds the index before the pointer is read: $5008 holds $70000, plus $20.
// Post-indexed adds it after: $5000 holds $60000, plus 8 and $20.
TEST_F(Campi, IndiceCompleto) {
    // Memory: a pointer at $5000 + 8 (pre-indexed) and at $5000 (post).
    m68k_write32(0x5000, 0x00060000u);
    m68k_write32(0x5008, 0x00070000u);
    const uint32_t d = 4, a = 0; // index D0.L * 2 = 8
    struct Caso {
        uint16_t ext;
        // bd is added before the pointer is read and od after it, both modulo 2^32. In the last
        // case $4FF8 + 8 + 8 reads $70000, and adding 0xFFFFFFF0 subtracts 16.
        uint32_t base, bd, od, atteso;
        const char *nome;
    } casi[] = {
        {0x0B10, 0x5000, 0, 0, 0x5008, "no memory indirect"},
        {0x0B90, 0x5000, 0x100, 0, 0x0108, "base suppressed"},
        {0x0B50, 0x5000, 0x10, 0, 0x5010, "index suppressed"},
        {0x0BD0, 0x5000, 0x10, 0, 0x0010, "both suppressed"},
        {0x0B11, 0x5000, 0, 0x20, 0x70020, "pre-indexed"},
        {0x0B15, 0x5000, 0, 0x20, 0x60028, "post-indexed"},
        {0x0B51, 0x5000, 0, 0x20, 0x60020, "indirect, index suppressed"},
        {0x0B12, 0x4FF8, 8, 0xFFFFFFF0u, 0x6FFF0, "negative outer displacement"},
    };
    for (const Caso &k : casi)
        EXPECT_EQ(m68k_full_index_ea(k.base, k.ext, k.bd, k.od, d, a), k.atteso) << k.nome;
}

} // namespace
