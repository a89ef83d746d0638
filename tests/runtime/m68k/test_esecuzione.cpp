// Addressing modes (68000 and 68020 full format), control flow, the run
// record (hook, nested runs, context, checked memory) and cycle counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/recomp_campi.h"
#include "tests/runtime/m68k/m68k_prova.h"
#include "tests/runtime/m68k/memoria_ram.h"

namespace prova_m68k {
namespace {

class Esecuzione : public Core {
  protected:
    void SetUp() override {
        Core::SetUp();
        // Every aligned long around DATI holds its own address, so a read
        // (direct or memory indirect) shows where it went.
        for (uint32_t a = DATI - 0x1000; a < DATI + 0x1000; a += 4)
            m68k_write32(a, a);
    }
};

struct CasoEa {
    const char *sorgente;
    uint32_t atteso_d0;
};

TEST_F(Esecuzione, ModiDiIndirizzamento) {
    // A0 = DATI, D1 = 3, A1 = -4, D2 = $0001FFFC (its low word is -4).
    auto r32 = [](uint32_t a) { return m68k_read32(a); };
    const CasoEa casi[] = {
        {"move.l (%a0),%d0", DATI},
        {"move.l (16,%a0),%d0", DATI + 16},
        {"move.l (-8,%a0,%d1.w*4),%d0", DATI + 4},
        {"move.l (%a0,%a1.l),%d0", DATI - 4},
        {"move.l (0,%a0,%d2.w),%d0", DATI - 4},
        {"move.l (0,%a0,%d2.l),%d0", 0},
        {"move.l (0x100,%a0,%d1.l*8),%d0", DATI + 0x118},
        {"move.l (0x12340,%a0,%d1.l*4),%d0", 0},
        {"move.l ([%a0]),%d0", DATI},
        {"move.l ([2,%a0,%d1.l*2]),%d0", r32(DATI + 8)},
        {"move.l ([2,%a0],%d1.l*2),%d0", r32(r32(DATI + 2) + 6)},
        {"move.l ([2,%a0],%d1.l*2,0x7000),%d0", r32(r32(DATI + 2) + 6 + 0x7000)},
        {"move.l ([4,%a0],0x10),%d0", DATI + 0x14},
        {"move.l ([4,%a0,%zd1],0x10),%d0", DATI + 0x14},
        {"move.l (0x40010,%za0,%zd1),%d0", DATI + 0x10},
        {"move.l ([0x40008,%za0],%d1.w*4,-4),%d0", r32(DATI + 8 + 12 - 4)},
        {"move.l 0x40020,%d0", DATI + 0x20},
        {"move.l 0x4000.w,%d0", 0},
        {"move.l #0x12345678,%d0", 0x12345678},
        {"move.l (dato,%pc),%d0\n bra.s 1f\ndato: .long 0xCAFEF00D\n1:", 0xCAFEF00D},
        {"move.l (dato,%pc,%d1.w*2),%d0\n bra.s 1f\ndato: .short 0,0,0,0x1122,0x3344\n1:",
         0x11223344},
        {"lea (dato,%pc),%a2\n move.l %a2,(%a0)\n move.l ([%a0]),%d0\n bra.s 1f\ndato: .long "
         "0x600DCAFE\n1:",
         0x600DCAFE},
        {"tst.l (dato,%pc)\n seq %d0\n bra.s 1f\ndato: .long 0\n1:", 0xFF},
        {"move.l ([ptr,%pc]),%d0\n bra.s 1f\nptr: .long 0x40030\n1:", DATI + 0x30},
        {"move.l ([ptr,%pc],%d1.l*4,4),%d0\n bra.s 1f\nptr: .long 0x40030\n1:", DATI + 0x40},
        {"move.l (0x40040,%zpc),%d0", DATI + 0x40},
        {"cmpi.w #5,(dato,%pc)\n seq %d0\n bra.s 1f\ndato: .short 5\n1:", 0xFF},
    };
    for (const CasoEa &k : casi) {
        Esecuzione::SetUp();
        g_cpu.A[0] = DATI;
        g_cpu.D[1] = 3;
        g_cpu.A[1] = 0xFFFFFFFC;
        g_cpu.D[2] = 0x0001FFFC;
        m68k_write32(0x4000, 0x0BADF00D);
        uint32_t atteso = k.atteso_d0;
        if (std::string(k.sorgente) == "move.l (0,%a0,%d2.l),%d0")
            atteso = m68k_read32(DATI + 0x1FFFC);
        if (std::string(k.sorgente) == "move.l (0x12340,%a0,%d1.l*4),%d0")
            atteso = m68k_read32(DATI + 0x12340 + 12);
        if (std::string(k.sorgente) == "move.l 0x4000.w,%d0") atteso = 0x0BADF00D;
        esegui_sorgente(k.sorgente);
        EXPECT_EQ(g_cpu.D[0], atteso) << k.sorgente;
    }
}

TEST_F(Esecuzione, IncrementiDecrementiEA7) {
    g_cpu.A[0] = DATI;
    g_cpu.A[7] = 0x80000;
    esegui_sorgente("move.l (%a0)+,%d0\n move.w (%a0)+,%d1\n move.b (%a0)+,%d2\n move.b "
                    "-(%a7),%d3\n move.b (%a7)+,%d4\n move.b %d4,-(%a7)");
    EXPECT_EQ(g_cpu.A[0], DATI + 7);
    EXPECT_EQ(g_cpu.A[7], 0x80000u - 2); // bytes on A7 keep it even
}

TEST_F(Esecuzione, ProgrammaConSottoprogrammi) {
    // Sum of 1..100 through a subroutine with LINK/UNLK and MOVEM; a
    // 68020 tail with MULS.L, DIVS.L, EXTB, bit fields and CAS.
    const char *programma = R"(
        moveq #0,%d0
        move.w #99,%d7
        moveq #1,%d1
    ciclo:
        bsr.w aggiungi
        addq.l #1,%d1
        dbf %d7,ciclo
        bra.l fine
    aggiungi:
        link.w %a6,#-8
        movem.l %d2-%d3/%a0,-(%sp)
        move.l %d1,%d2
        add.l %d2,%d0
        moveq #-1,%d3
        movem.l (%sp)+,%d2-%d3/%a0
        unlk %a6
        rts
    fine:
        move.l %d0,%d5
        muls.l #-3,%d5
        divs.l #7,%d5
        move.b #0x80,%d6
        extb.l %d6
        bfextu %d0{#20:#12},%d4
        lea dati,%a3
        move.l #0x5050,%d2
        move.l (%a3),%d1
        cas.l %d1,%d2,(%a3)
        move.l (%a3),%a4
        jmp esci
    dati: .long 0x1234
    esci:
    )";
    g_cpu.A[6] = 0x6666;
    esegui_sorgente(programma);
    EXPECT_EQ(g_cpu.D[0], 5050u);
    EXPECT_EQ(g_cpu.D[2], 0x5050u);
    EXPECT_EQ(g_cpu.D[3], 0u);
    EXPECT_EQ(g_cpu.A[6], 0x6666u);
    EXPECT_EQ(g_cpu.A[7], 0x80000u);
    EXPECT_EQ(int32_t(g_cpu.D[5]), -5050 * 3 / 7);
    EXPECT_EQ(g_cpu.D[6], 0xFFFFFF80u);
    EXPECT_EQ(g_cpu.D[4], 5050u & 0xFFF);
    EXPECT_EQ(g_cpu.A[4], 0x5050u);
}

TEST_F(Esecuzione, IstruzioniInMemoria) {
    // CAS that fails loads Dc; CAS2 that succeeds writes both; PACK and
    // UNPK through -(An); MOVEM -(An) storing its own An stores the value
    // minus the size; MOVEP; ABCD -(An) with a carry.
    const char *programma = R"(
        lea 0x41000,%a0
        move.l #0x11111111,(%a0)
        move.l #0x22222222,%d1
        move.l #0x33333333,%d2
        cas.l %d1,%d2,(%a0)
        lea 0x41010,%a1
        lea 0x41020,%a2
        move.w #0x1234,(%a1)
        move.w #0x5678,(%a2)
        move.w #0x1234,%d3
        move.w #0x5678,%d4
        move.w #0xAAAA,%d5
        move.w #0xBBBB,%d6
        cas2.w %d3:%d4,%d5:%d6,(%a1):(%a2)
        lea 0x41032,%a3
        move.w #0x0304,0x41030
        lea 0x41041,%a4
        pack -(%a3),-(%a4),#0
        lea 0x41051,%a3
        move.b #0x56,0x41050
        lea 0x41062,%a4
        unpk -(%a3),-(%a4),#0x3030
        lea 0x41080,%a5
        movem.l %d0/%a5,-(%a5)
        move.l #0x11223344,%d7
        lea 0x41090,%a6
        movep.l %d7,(1,%a6)
        move.b #0x99,0x410A0
        move.b #0x01,0x410A1
        lea 0x410A1,%a6
        lea 0x410A2,%a2
        and.b #0,%ccr
        abcd -(%a2),-(%a6)
    )";
    esegui_sorgente(programma);
    EXPECT_EQ(g_cpu.D[1], 0x11111111u);           // CAS failed: Dc loaded
    EXPECT_EQ(m68k_read32(0x41000), 0x11111111u); // and memory kept
    EXPECT_EQ(m68k_read16(0x41010), 0xAAAAu);     // CAS2 wrote both
    EXPECT_EQ(m68k_read16(0x41020), 0xBBBBu);
    EXPECT_EQ(m68k_read8(0x41040), 0x34u); // PACK
    EXPECT_EQ(g_cpu.A[3], 0x41050u);
    EXPECT_EQ(m68k_read16(0x41060), 0x3536u); // UNPK
    EXPECT_EQ(g_cpu.A[4], 0x41060u);
    EXPECT_EQ(g_cpu.A[5], 0x41078u);
    EXPECT_EQ(m68k_read32(0x4107C), 0x41080u - 4); // the 68020 stores An - 4
    EXPECT_EQ(m68k_read8(0x41091), 0x11u);         // MOVEP: every other byte
    EXPECT_EQ(m68k_read8(0x41093), 0x22u);
    EXPECT_EQ(m68k_read8(0x41095), 0x33u);
    EXPECT_EQ(m68k_read8(0x41097), 0x44u);
    EXPECT_EQ(m68k_read8(0x41092), 0u);
    EXPECT_EQ(m68k_read8(0x410A0), 0x00u); // 01 + 99 = 100
    EXPECT_TRUE((g_cpu.SR & (SR_X | SR_C)) == (SR_X | SR_C));
}

// MOVEM with an empty register mask moves nothing, also at address 0,
// where the span of no bytes starts below its own start.
TEST_F(Esecuzione, MovemSenzaRegistri) {
    esegui_sorgente(R"(
        move.l #0x5A5A5A5A,%d0
        move.l %d0,0
        sub.l %a5,%a5
        .word 0x48D5, 0x0000
        .word 0x4CD5, 0x0000
        move.l 0,%d1
    )");
    EXPECT_EQ(g_cpu.D[1], 0x5A5A5A5Au);
    EXPECT_EQ(g_cpu.A[5], 0u);
}

TEST_F(Esecuzione, Cmp2LimitiConESenzaSegno) {
    // CMP2.B (A0),D0 and CMP2.W (A0),A1 over bound pairs that are ordered
    // unsigned, or wrap (a signed pair such as -5..5).
    struct Caso {
        uint16_t basso, alto;
        uint32_t valore;
        bool registro_a, z, c;
    } casi[] = {
        {2, 8, 5, false, false, false},
        {2, 8, 2, false, true, false},
        {2, 8, 9, false, false, true},
        {2, 8, 1, false, false, true},
        {0xFB, 5, 0xFD, false, false, false},
        {0xFB, 5, 6, false, false, true},
        {0xFB, 5, 0xFA, false, false, true},
        {0xFB, 5, 0xFB, false, true, false},
        {0xFFFB, 5, 0xFFFFFFFD, true, false, false},
        {0xFFFB, 5, 0x0000FFFD, true, false, true},
    };
    for (const Caso &k : casi) {
        g_cpu.A[0] = DATI;
        g_cpu.SR = SR_N | SR_V;
        if (k.registro_a) {
            m68k_write16(DATI, k.basso);
            m68k_write16(DATI + 2, k.alto);
            g_cpu.A[1] = k.valore;
            passo({0x02D0, 0x9000}); // CMP2.W (A0),A1
        } else {
            m68k_write8(DATI, k.basso);
            m68k_write8(DATI + 1, k.alto);
            g_cpu.D[0] = 0xFFFFFF00u | k.valore;
            passo({0x00D0, 0x0000}); // CMP2.B (A0),D0
        }
        SCOPED_TRACE(testing::Message()
                     << std::hex << k.basso << ".." << k.alto << " value " << k.valore);
        EXPECT_EQ((g_cpu.SR & SR_Z) != 0, k.z);
        EXPECT_EQ((g_cpu.SR & SR_C) != 0, k.c);
        EXPECT_EQ(g_cpu.SR & (SR_N | SR_V), SR_N | SR_V); // undefined: kept
    }
}

// Both memory paths over the same bytes: direct, and checked callbacks
// that are plain RAM.
TEST_F(Esecuzione, CampiDiBitInMemoriaSuEntrambiIPercorsi) {
    // BFINS, BFCHG, BFEXTS and BFFFO on memory with register offsets
    // (negative included) and widths, against the helper called directly.
    const M68kMemoria ram = memoria_ram::MEMORIA;
    const int32_t offsets[] = {-29, -4, 0, 5, 37};
    const uint32_t larghezze[] = {1, 12, 32};
    for (int modo = 0; modo < 2; modo++)
        for (int32_t off : offsets)
            for (uint32_t w : larghezze) {
                for (uint32_t i = 0; i < 32; i++)
                    m68k_write8(DATI - 16 + i, (i * 73 + 5) & 0xFF);
                uint8_t prima[32];
                memcpy(prima, g_amiga_mem + DATI - 16, 32);
                // BFINS D1,(A0){D2:D3}; BFCHG (A0){D2:D3}; BFEXTS (A0){D2:D3},D4; BFFFO
                // (A0){D2:D3},D5
                scrivi_parole(CODICE,
                              {0xEFD0, 0x18A3, 0xEAD0, 0x08A3, 0xEBD0, 0x48A3, 0xEDD0, 0x58A3});
                g_cpu.A[0] = DATI;
                g_cpu.D[1] = 0xF0F0A5A5u;
                g_cpu.D[2] = uint32_t(off);
                g_cpu.D[3] = w;
                corsa = M68kCorsa{};
                corsa.memoria = modo ? &ram : nullptr;
                corsa.pc = CODICE;
                m68k_esegui(&corsa, 4 * (16 + 8)); // four bit-field instructions on (A0)
                const uint32_t d4 = g_cpu.D[4], d5 = g_cpu.D[5];
                uint8_t dopo[32];
                memcpy(dopo, g_amiga_mem + DATI - 16, 32);
                memcpy(g_amiga_mem + DATI - 16, prima, 32);
                m68k_bitfield(BF_INS, -1, DATI, off, w, 0xF0F0A5A5u);
                m68k_bitfield(BF_CHG, -1, DATI, off, w, 0);
                const uint32_t e4 = m68k_bitfield(BF_EXTS, -1, DATI, off, w, 0);
                const uint32_t e5 = m68k_bitfield(BF_FFO, -1, DATI, off, w, 0);
                SCOPED_TRACE(testing::Message() << "offset " << off << " width " << w
                                                << (modo ? " checked" : " fast"));
                EXPECT_EQ(corsa.istruzioni, 4u);
                EXPECT_EQ(d4, e4);
                EXPECT_EQ(d5, e5);
                EXPECT_EQ(memcmp(dopo, g_amiga_mem + DATI - 16, 32), 0);
            }
}

// Guest code that loads SR changes every bit but the supervisor bit, which
// only exec moves: each SR form tried from both states, each asking for
// the other one.
TEST_F(Esecuzione, IlBitSupervisoreRestaQuelloDiExec) {
    struct Caso {
        const char *nome;
        std::vector<uint16_t> codice;
        uint16_t sr_in;  // besides S
        uint16_t atteso; // SR afterwards, besides S
        bool dalla_pila; // the instruction takes SR from a frame at A7
    };
    const Caso casi[] = {
        {"MOVE D0,SR", {0x46C0}, 0x0000, 0x0715, false},
        {"MOVE #imm,SR", {0x46FC, 0x2304}, 0x0000, 0x0304, false},
        {"ANDI #imm,SR", {0x027C, 0x0000}, 0x071F, 0x0000, false},
        {"ORI #imm,SR", {0x007C, 0x2004}, 0x0000, 0x0004, false},
        {"EORI #imm,SR", {0x0A7C, 0x2001}, 0x0000, 0x0001, false},
        {"RTE", {0x4E73}, 0x0000, 0x0011, true},
        {"STOP #imm", {0x4E72, 0x2008}, 0x0000, 0x0008, false},
    };
    for (const Caso &k : casi)
        for (uint16_t s : {uint16_t(0), SR_S}) {
            // D0 and the frame ask for the opposite state.
            g_cpu.D[0] = uint32_t(0x0715 | (s ^ SR_S));
            g_cpu.A[7] = 0x7FFF0;
            m68k_write16(0x7FFF0, uint16_t(0x0011 | (s ^ SR_S)));
            m68k_write32(0x7FFF2, CODICE + 0x100);
            g_cpu.SR = uint16_t(k.sr_in | s);
            scrivi_parole(CODICE, {0x4E71, 0x4E71, 0x4E71});
            for (size_t i = 0; i < k.codice.size(); i++)
                m68k_write16(CODICE + 2 * uint32_t(i), k.codice[i]);
            passo();
            EXPECT_EQ(g_cpu.SR, uint16_t(k.atteso | s)) << k.nome << " from S=" << (s != 0);
            if (k.dalla_pila) {
                EXPECT_EQ(corsa.pc, CODICE + 0x100) << k.nome;
            }
        }
}

TEST_F(Esecuzione, RteTogliSrEPc) {
    // The stack holds SR, then the PC; nothing else (no format word).
    g_cpu.A[7] = 0x7FFF0;
    m68k_write16(0x7FFF0, 0x0015);
    m68k_write32(0x7FFF2, 0x00123456);
    m68k_write16(0x7FFF6, 0xFFFF);
    passo({0x4E73});
    EXPECT_EQ(corsa.pc, 0x123456u);
    EXPECT_EQ(g_cpu.SR, 0x0015u);
    EXPECT_EQ(g_cpu.A[7], 0x7FFF6u);
    // RTR takes only the condition codes; RTD also drops its operand.
    g_cpu.A[7] = 0x7FFF0;
    g_cpu.SR = 0x2700;
    m68k_write16(0x7FFF0, 0xFFFF);
    m68k_write32(0x7FFF2, 0x00020000);
    passo({0x4E77});
    EXPECT_EQ(g_cpu.SR, 0x271Fu);
    EXPECT_EQ(corsa.pc, 0x20000u);
    g_cpu.A[7] = 0x7FFF0;
    m68k_write32(0x7FFF0, 0x00030000);
    passo({0x4E74, 0x0010});
    EXPECT_EQ(corsa.pc, 0x30000u);
    EXPECT_EQ(g_cpu.A[7], 0x7FFF0u + 4 + 16);
}

TEST_F(Esecuzione, MoveUspEStackPointerUnico) {
    g_cpu.A[3] = 0x12340;
    passo({0x4E63}); // MOVE A3,USP
    EXPECT_EQ(g_cpu.A[7], 0x12340u);
    g_cpu.A[7] = 0x55550;
    passo({0x4E6C}); // MOVE USP,A4
    EXPECT_EQ(g_cpu.A[4], 0x55550u);
}

TEST_F(Esecuzione, CostiInCicli) {
    struct Costo {
        const char *nome;
        std::vector<uint16_t> codice;
        int cicli;
    } casi[] = {
        {"MOVEQ", {0x7001}, 4},
        {"NOP", {0x4E71}, 4},
        {"MULU.W D1,D0", {0xC0C1}, 70},
        {"MULU.W (A0),D0", {0xC0D0}, 74},
        {"MULS.W D1,D0", {0xC1C1}, 70},
        {"DIVU.W D1,D0", {0x80C1}, 140},
        {"DIVS.W D1,D0", {0x81C1}, 158},
        {"ADD.L D1,D0", {0xD081}, 8},
        {"ADD.L (A0),D0", {0xD090}, 14},
        {"MOVE.L (A0),D0", {0x2010}, 12},
        {"MOVE.W D0,(A0)", {0x3080}, 8},
        {"MOVE.L d16(A0),abs.L", {0x23E8, 0x0010, 0x0004, 0x0000}, 4 + 12 + 16},
        {"LSL.L #8,D0", {0xE188}, 24},
        {"BRA.B", {0x6002}, 10},
        {"BNE.B not taken", {0x6602}, 8},
        {"BSR.W", {0x6100, 0x0010}, 18},
        {"JSR (A0)", {0x4E90}, 16},
        {"RTS", {0x4E75}, 16},
        {"LEA d16(A0)", {0x41E8, 0x0010}, 8},
        {"MOVEM.L D0-D3,-(A7)", {0x48E7, 0xF000}, 8 + 4 * 8},
        {"MULS.L D1,D0", {0x4C01, 0x0800}, 44},
        {"DIVU.L D1,D0", {0x4C41, 0x0000}, 90},
        {"BFEXTU D0{0:8},D1", {0xE9C0, 0x1008}, 10},
    };
    for (const Costo &k : casi) {
        g_cpu.A[0] = DATI;
        g_cpu.A[7] = 0x80000;
        g_cpu.D[1] = 7;
        g_cpu.D[0] = 100;
        g_cpu.SR = SR_Z;
        scrivi_parole(CODICE, {0x4E71, 0x4E71, 0x4E71, 0x4E71});
        for (size_t i = 0; i < k.codice.size(); i++)
            m68k_write16(CODICE + 2 * uint32_t(i), k.codice[i]);
        EXPECT_EQ(passo(), k.cicli) << k.nome;
    }
}

TEST_F(Esecuzione, IlBudgetDiCicliFermaLaFetta) {
    // Ten NOPs: a budget of 20 runs five of them.
    for (uint32_t i = 0; i < 10; i++)
        m68k_write16(CODICE + 2 * i, 0x4E71);
    corsa.pc = CODICE;
    EXPECT_EQ(m68k_esegui(&corsa, 20), 20);
    EXPECT_EQ(corsa.pc, CODICE + 10);
    EXPECT_EQ(corsa.istruzioni, 5u);
    // STOP loads SR (all but the supervisor bit) and ends the slice at once.
    scrivi_parole(CODICE, {0x4E72, 0x2015, 0x4E71});
    corsa.pc = CODICE;
    EXPECT_EQ(m68k_esegui(&corsa, 1000), 4);
    EXPECT_EQ(g_cpu.SR, 0x0015u);
    EXPECT_EQ(corsa.pc, CODICE + 4);
}

// The hook: at the outer run's third instruction it runs another piece of
// guest code to its end with a run of its own, as the fallback does when
// code calls back into it.
struct Annidamento {
    uint32_t conta = 0;
    uint32_t pc_visti[8] = {};
};
void aggancio_interno(M68kCorsa *c, uint32_t pc) {
    if (pc == 0x30004) m68k_fine_fetta(c);
}
void aggancio_esterno(M68kCorsa *c, uint32_t pc) {
    Annidamento *a = static_cast<Annidamento *>(c->utente);
    if (a->conta < 8) a->pc_visti[a->conta] = pc;
    if (a->conta++ == 2) {
        M68kCorsa interna{};
        interna.pc = 0x30000;
        interna.aggancio = &aggancio_interno;
        while (!interna.fine)
            m68k_esegui(&interna, 1000);
    }
}

TEST_F(Esecuzione, UnaCorsaAnnidataNelHookNonToccaQuellaEsterna) {
    // Outer: ADDQ.L #1,D0 four times. Inner at $30000: MOVEQ #7,D5, NOP,
    // and its hook stops it at $30004.
    scrivi_parole(CODICE, {0x5280, 0x5280, 0x5280, 0x5280});
    scrivi_parole(0x30000, {0x7A07, 0x4E71, 0x4E71});
    Annidamento a;
    corsa.pc = CODICE;
    corsa.aggancio = &aggancio_esterno;
    corsa.utente = &a;
    m68k_esegui(&corsa, 32); // ADDQ.L to Dn costs 8
    EXPECT_EQ(g_cpu.D[0], 4u);
    EXPECT_EQ(g_cpu.D[5], 7u);
    EXPECT_EQ(corsa.pc, CODICE + 8);
    EXPECT_EQ(corsa.istruzioni, 4u);
    EXPECT_EQ(a.pc_visti[3], CODICE + 6);
}

TEST_F(Esecuzione, ContestoSalvatoERipristinato) {
    EXPECT_EQ(m68k_dimensione_contesto(), sizeof(M68kCorsa));
    scrivi_parole(CODICE, {0x5280, 0x5280, 0x5280});
    corsa.pc = CODICE;
    std::vector<uint8_t> salvato(m68k_dimensione_contesto());
    m68k_salva_contesto(&corsa, salvato.data());
    m68k_esegui(&corsa, 16);
    EXPECT_EQ(corsa.pc, CODICE + 4);
    m68k_ripristina_contesto(&corsa, salvato.data());
    EXPECT_EQ(corsa.pc, CODICE);
    EXPECT_EQ(corsa.istruzioni, 0u);
}

TEST_F(Esecuzione, ReimpostaERegistri) {
    m68k_write32(0, 0x7F000);
    m68k_write32(4, 0x20000);
    m68k_reimposta(&corsa);
    EXPECT_EQ(m68k_registro(&corsa, M68K_PC), 0x20000u);
    EXPECT_EQ(m68k_registro(&corsa, M68K_A7), 0x7F000u);
    EXPECT_EQ(m68k_registro(&corsa, M68K_SR), 0x2700u);
    m68k_imposta_registro(&corsa, M68K_D3, 0x33);
    m68k_imposta_registro(&corsa, M68K_A2, 0x22);
    m68k_imposta_registro(&corsa, M68K_PC, 0x1234);
    EXPECT_EQ(g_cpu.D[3], 0x33u);
    EXPECT_EQ(g_cpu.A[2], 0x22u);
    EXPECT_EQ(corsa.pc, 0x1234u);
    EXPECT_TRUE(m68k_tipo_cpu(M68K_CPU_68020));
    EXPECT_FALSE(m68k_tipo_cpu(0));
}

TEST_F(Esecuzione, CambioDiFlusso) {
    const uint16_t si[] = {0x6000, 0x6100, 0x51C8, 0x4E75, 0x4E73,
                           0x4ED0, 0x4E90, 0x4E41, 0x4AFC, 0x57FC};
    const uint16_t no[] = {0x7001, 0x4E71, 0xD081, 0x2010, 0x41E8};
    for (uint16_t op : si)
        EXPECT_TRUE(m68k_cambia_flusso(op)) << std::hex << op;
    for (uint16_t op : no)
        EXPECT_FALSE(m68k_cambia_flusso(op)) << std::hex << op;
}

// Checked memory: RAM below $A00000 only; anything else stops the run.
struct Verifica {
    int hardware = 0;
    int letture = 0;
};
uint32_t v_leggi8(M68kCorsa *c, uint32_t a) {
    Verifica *v = static_cast<Verifica *>(c->utente);
    v->letture++;
    if (a < 0xA00000) return g_amiga_mem[a];
    v->hardware++;
    m68k_fine_fetta(c);
    return 0;
}
uint32_t v_leggi16(M68kCorsa *c, uint32_t a) {
    return v_leggi8(c, a) << 8 | v_leggi8(c, a + 1);
}
uint32_t v_leggi32(M68kCorsa *c, uint32_t a) {
    return v_leggi16(c, a) << 16 | v_leggi16(c, a + 2);
}
void v_scrivi8(M68kCorsa *c, uint32_t a, uint32_t x) {
    if (a < 0xA00000) {
        g_amiga_mem[a] = uint8_t(x);
        return;
    }
    static_cast<Verifica *>(c->utente)->hardware++;
    m68k_fine_fetta(c);
}
void v_scrivi16(M68kCorsa *c, uint32_t a, uint32_t x) {
    v_scrivi8(c, a, x >> 8);
    v_scrivi8(c, a + 1, x);
}
void v_scrivi32(M68kCorsa *c, uint32_t a, uint32_t x) {
    v_scrivi16(c, a, x >> 16);
    v_scrivi16(c, a + 2, x);
}

TEST_F(Esecuzione, MemoriaControllataFermaLaCorsa) {
    const M68kMemoria mem = {v_leggi8, v_leggi16, v_leggi32, v_scrivi8, v_scrivi16, v_scrivi32};
    Verifica v;
    // MOVE.L (A0),D0; MOVE.W D0,$DFF180; MOVEQ #1,D1.
    scrivi_parole(CODICE, {0x2010, 0x33C0, 0x00DF, 0xF180, 0x7201});
    g_cpu.A[0] = DATI;
    corsa.pc = CODICE;
    corsa.memoria = &mem;
    corsa.utente = &v;
    m68k_esegui(&corsa, 1000);
    EXPECT_EQ(g_cpu.D[0], DATI);
    EXPECT_EQ(v.hardware, 2); // both bytes of the word write
    EXPECT_GT(v.letture, 0);
    EXPECT_EQ(corsa.pc, CODICE + 8);
    EXPECT_EQ(g_cpu.D[1], 0u);
}

} // namespace
} // namespace prova_m68k
