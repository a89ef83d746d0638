// Guest faults reach the fault entry points: TRAP #n is vector 32 + n,
// CHK and CHK2 vector 6, TRAPV and TRAPcc vector 7, and illegal opcodes
// (ILLEGAL, the A and F lines, BKPT, CALLM, reserved extension words) the
// illegal-instruction entry with their address and opcode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/prova_processo.h"
#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

class M68kDeathTest : public Core {
  protected:
    void SetUp() override {
        Core::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override {
        prova::togli_salvataggio_emergenza();
        Core::TearDown();
    }
};

struct Guasto {
    const char *nome;
    std::vector<uint16_t> codice;
    uint32_t d0, d1;
    uint16_t sr;
    const char *messaggio;
};

TEST_F(M68kDeathTest, OgniGuastoAlSuoIngresso) {
    const Guasto casi[] = {
        {"TRAP #0", {0x4E40}, 0, 0, 0, "trap, vettore 32,"},
        {"TRAP #15", {0x4E4F}, 0, 0, 0, "trap, vettore 47,"},
        {"CHK.W above", {0x4181}, 10, 5, 0, "trap, vettore 6,"},
        {"CHK.W negative", {0x4181}, 0xFFFF, 5, 0, "trap, vettore 6,"},
        {"CHK.L above", {0x4101}, 6, 5, 0, "trap, vettore 6,"},
        {"CHK2.W out of range", {0x02D0, 0x0800}, 9, 0, 0, "trap, vettore 6,"},
        {"TRAPV with V", {0x4E76}, 0, 0, SR_V, "trap, vettore 7,"},
        {"TRAPEQ.W with Z", {0x57FA, 0x1234}, 0, 0, SR_Z, "trap, vettore 7,"},
        {"TRAPT", {0x50FC}, 0, 0, 0, "trap, vettore 7,"},
        {"ILLEGAL", {0x4AFC}, 0, 0, 0, "istruzione illegale \\$4AFC a \\$010000"},
        {"A-line", {0xA123}, 0, 0, 0, "istruzione illegale \\$A123 a \\$010000"},
        {"F-line", {0xF200, 0x0000}, 0, 0, 0, "istruzione illegale \\$F200 a \\$010000"},
        {"BKPT #3", {0x484B}, 0, 0, 0, "istruzione illegale \\$484B"},
        {"CALLM", {0x06D0, 0x0000}, 0, 0, 0, "istruzione illegale \\$06D0"},
        {"MOVES", {0x0E10, 0x0000}, 0, 0, 0, "istruzione illegale \\$0E10"},
        {"reserved full extension",
         {0x2030, 0x0108},
         0,
         0,
         0,
         "istruzione illegale \\$2030 a \\$010000"},
    };
    for (const Guasto &k : casi) {
        // CHK2 bounds at (A0): 2..8 as words.
        m68k_write16(DATI, 2);
        m68k_write16(DATI + 2, 8);
        g_cpu.A[0] = DATI;
        g_cpu.D[0] = k.d0;
        g_cpu.D[1] = k.d1;
        g_cpu.SR = k.sr;
        scrivi_parole(CODICE, {0x4E71, 0x4E71, 0x4E71});
        for (size_t i = 0; i < k.codice.size(); i++)
            m68k_write16(CODICE + 2 * uint32_t(i), k.codice[i]);
        EXPECT_EXIT(passo(), testing::ExitedWithCode(3), k.messaggio) << k.nome;
    }
}

// Code fetched from an odd address stops as the 68020's address error:
// every way the flow can go somewhere new, and a run started there, each
// naming the odd address. A7 points at a frame whose return is odd.
TEST_F(M68kDeathTest, CodiceAUnIndirizzoDispari) {
    struct Caso {
        const char *nome;
        std::vector<uint16_t> codice;
        uint32_t pc;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"JMP (A0)", {0x4ED0}, CODICE, "istruzione a \\$020001"},
        {"JSR (A0)", {0x4E90}, CODICE, "istruzione a \\$020001"},
        {"JMP abs.L", {0x4EF9, 0x0003, 0x0003}, CODICE, "istruzione a \\$030003"},
        {"BRA.S", {0x6003}, CODICE, "istruzione a \\$010005"},
        {"BRA.W", {0x6000, 0x0101}, CODICE, "istruzione a \\$010103"},
        {"BRA.L", {0x60FF, 0x0000, 0x0011}, CODICE, "istruzione a \\$010013"},
        {"BSR.S", {0x6103}, CODICE, "istruzione a \\$010005"},
        {"BNE.S taken", {0x6603}, CODICE, "istruzione a \\$010005"},
        {"DBF taken", {0x51C9, 0x0003}, CODICE, "istruzione a \\$010005"},
        {"RTS", {0x4E75}, CODICE, "istruzione a \\$040001"},
        {"RTD", {0x4E74, 0x0000}, CODICE, "istruzione a \\$040001"},
        {"RTR", {0x4E77}, CODICE, "istruzione a \\$0101FF"},
        {"RTE", {0x4E73}, CODICE, "istruzione a \\$0101FF"},
        {"a run started there", {0x4E71}, CODICE + 1, "istruzione a \\$010001"},
    };
    for (const Caso &k : casi) {
        g_cpu.A[0] = 0x20001;
        g_cpu.D[1] = 5;
        g_cpu.SR = 0;
        // RTS and RTD pop the long at A7; RTR and RTE a word, then the long
        // made of the next four bytes.
        g_cpu.A[7] = 0x7FF00;
        m68k_write32(0x7FF00, 0x00040001);
        m68k_write32(0x7FF04, 0x01FF0000);
        scrivi_parole(CODICE, {0x4E71, 0x4E71, 0x4E71, 0x4E71});
        for (size_t i = 0; i < k.codice.size(); i++)
            m68k_write16(CODICE + 2 * uint32_t(i), k.codice[i]);
        EXPECT_EXIT(passo(k.pc), testing::ExitedWithCode(3),
                    std::string("\\[cpu\\] errore di indirizzo: ") + k.messaggio +
                        ".*\\[errore\\] errore di indirizzo al quadro")
            << k.nome;
    }
}

// The same displacements not taken, and even targets, run on.
TEST_F(M68kDeathTest, NessunErroreSenzaSaltoDispari) {
    g_cpu.SR = SR_Z;
    passo({0x6603}); // BNE.S not taken
    EXPECT_EQ(corsa.pc, CODICE + 2);
    g_cpu.D[1] = 0;
    passo({0x51C9, 0x0003}); // DBF at its end
    EXPECT_EQ(corsa.pc, CODICE + 4);
    passo({0x6004}); // BRA.S to an even address
    EXPECT_EQ(corsa.pc, CODICE + 6);
}

TEST_F(M68kDeathTest, NessunaTrappolaQuandoLaCondizioneNonVale) {
    // The same instructions, inside their bounds or with the condition
    // false, run on.
    m68k_write16(DATI, 2);
    m68k_write16(DATI + 2, 8);
    g_cpu.A[0] = DATI;
    g_cpu.D[0] = 5;
    g_cpu.D[1] = 5;
    passo({0x4181});
    EXPECT_EQ(corsa.pc, CODICE + 2);
    passo({0x02D0, 0x0800});
    EXPECT_EQ(corsa.pc, CODICE + 4);
    EXPECT_FALSE(g_cpu.SR & SR_C);
    g_cpu.D[0] = 8;
    passo({0x02D0, 0x0000}); // CMP2: equal to the upper bound
    EXPECT_TRUE(g_cpu.SR & SR_Z);
    g_cpu.SR = 0;
    passo({0x4E76});
    passo({0x57FA, 0x1234});
    EXPECT_EQ(corsa.pc, CODICE + 4);
}

} // namespace
} // namespace prova_m68k
