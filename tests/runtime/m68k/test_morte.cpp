// Guest faults reach the fault entry points: TRAP #n is vector 32 + n,
// CHK and CHK2 vector 6, TRAPV and TRAPcc vector 7, and illegal opcodes
// (ILLEGAL, the A and F lines, BKPT, CALLM, reserved extension words) the
// illegal-instruction entry with their address and opcode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runtime/m68k/m68k_prova.h"

namespace prova_m68k {
namespace {

class M68kDeathTest : public Core {
  protected:
    void SetUp() override {
        Core::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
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
