// The verification mode against hand-written translations: routines that
// agree, one translated wrongly (the exact report), one that touches a
// custom-chip register, runs into system code and runs that take too long,
// the trial count, the stack's place, and the summary at exit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_verifica.h"
#include "runtime/recomp.h"
#include "tests/runtime/verifica_prova.h"

using namespace verifica_prova;

namespace {

constexpr uint32_t PILA = 0x1FEFFC;
// The return address a translated caller would push.
constexpr uint32_t RITORNO = 0x200FF2;

// A translated call of the routine at `indirizzo`, as generated code makes
// it: the return address pushed, the routine through the call hook, the
// caller's pop.
void chiama(uint32_t indirizzo) {
    RecompFunc f = recomp_find_func(indirizzo);
    ASSERT_NE(f, nullptr);
    recomp_push_return(RITORNO);
    const uint32_t slot = g_cpu.A[7];
    recomp_call_func(f);
    recomp_pop_slot();
    *g_rte_pending_ptr = 0;
    if (g_cpu.A[7] != slot + 4) g_cpu.A[7] += 4;
}

std::string riassunto() {
    testing::internal::CaptureStderr();
    amiga_verifica_riassunto();
    return testing::internal::GetCapturedStderr();
}

std::string atteso(unsigned ok, unsigned sbagliate, unsigned sistema, unsigned hw,
                   unsigned lunghe) {
    char riga[200];
    snprintf(riga, sizeof riga,
             "[verifica] riassunto: %u giuste, %u SBAGLIATE; non confrontate: %u sistema, %u "
             "hardware, %u troppo lunghe\n",
             ok, sbagliate, sistema, hw, lunghe);
    return riga;
}

class Verifica : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_verifica_azzera();
        amiga_memoria_azzera();
        s_guardia = -1;
        g_cpu = {};
        g_cpu.A[7] = PILA;
        g_cycle_accumulator = 0;
        // The reports name the frame they happen in: each case counts its
        // own frames from zero, whatever ran before it.
        g_os_quadri = 0;
        g_quadri_cpu = 0;
        // The long routines end thousands of frames natively; this process
        // is no game, and pacing them to the wall clock would only sleep.
        amiga_avvio_veloce(1);
        os_fine_programma = FINE_PROGRAMMA;
        glue_slot_ripristina(0);
        *g_rte_pending_ptr = 0;
        scrivi_codice();
        g_corse.clear();
    }
    void TearDown() override {
        amiga_avvio_veloce(0);
        amiga_verifica_azzera();
        unsetenv("AMIGA_VERIFICA");
        EXPECT_EQ(glue_pila_ombra(nullptr)->n, 0);
        EXPECT_FALSE(g_verifica_attiva);
    }
    // Turns the mode on with AMIGA_VERIFICA = volte; returns what it printed.
    static std::string attiva(const char *volte) {
        setenv("AMIGA_VERIFICA", volte, 1);
        testing::internal::CaptureStderr();
        amiga_verifica_init();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(Verifica, TheVariableTurnsTheModeOnOnlyForANumberOfAtLeastOne) {
    struct Caso {
        const char *valore; // null: unset
        bool acceso;
    };
    const Caso casi[] = {{nullptr, false}, {"", false},   {"0", false}, {"-3", false},
                         {"abc", false},   {"2x", false}, {"1", true},  {"3", true}};
    for (const Caso &k : casi) {
        amiga_verifica_azzera();
        std::string uscita;
        if (k.valore) {
            uscita = attiva(k.valore);
        } else {
            unsetenv("AMIGA_VERIFICA");
            testing::internal::CaptureStderr();
            amiga_verifica_init();
            uscita = testing::internal::GetCapturedStderr();
        }
        const std::string nome = k.valore ? k.valore : "(unset)";
        if (!k.acceso) {
            EXPECT_EQ(uscita, "") << nome;
            EXPECT_EQ(g_recomp_call_hook, nullptr) << nome;
            continue;
        }
        EXPECT_EQ(uscita, std::string("[verifica] attiva: 9 funzioni, ") + k.valore +
                              " prove ciascuna, contro l'interprete 68020\n")
            << nome;
        EXPECT_EQ(g_recomp_call_hook, &aggancio) << nome;
    }
}

TEST_F(Verifica, AnAgreeingRoutineIsCountedAndItsNativeRunIsWhatRemains) {
    // The same call without the mode, for the cycles and the results.
    g_cpu.A[0] = 0x3000;
    g_cpu.D[1] = 0x10;
    g_cpu.D[2] = 0xDEADBEEF;
    chiama(GIUSTA);
    const GuestRegisters senza = g_cpu;
    const uint32_t cicli_senza = g_cycle_accumulator;
    ASSERT_EQ(g_corse, "G");

    SetUp();
    attiva("2");
    g_cpu.A[0] = 0x3000;
    g_cpu.D[1] = 0x10;
    g_cpu.D[2] = 0xDEADBEEF;
    testing::internal::CaptureStderr();
    chiama(GIUSTA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_corse, "G") << "the routine ran natively once";
    EXPECT_EQ(g_cpu.D[0], 0x15u);
    EXPECT_EQ(g_cpu.D[2], 0xDEADBEEFu);
    EXPECT_EQ(g_cpu.A[7], PILA);
    EXPECT_EQ(m68k_read32(0x3000), 0x15u);
    EXPECT_EQ(m68k_read32(PILA - 4), RITORNO) << "the return mark was put back";
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(g_cpu.D[i], senza.D[i]) << "D" << i;
        EXPECT_EQ(g_cpu.A[i], senza.A[i]) << "A" << i;
    }
    EXPECT_EQ(g_cpu.SR, senza.SR);
    // The interpreter's half counts no cycles: only the native run's.
    EXPECT_EQ(g_cycle_accumulator, cicli_senza);
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
}

TEST_F(Verifica, AWrongTranslationIsReportedOnceInFull) {
    attiva("3");
    m68k_write32(0x3000, 0x12345678);
    g_cpu.D[0] = 0x11111111;
    g_cpu.D[1] = 0x22222222;
    g_cpu.A[0] = 0x3000;
    g_cpu.A[1] = 0x4000;
    g_cpu.A[4] = 0x5000;
    testing::internal::CaptureStderr();
    chiama(SBAGLIATA);
    const std::string rapporto = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rapporto,
              "[verifica] $200200 SBAGLIATA (quadro 0)\n"
              "  D0: l'interprete 12345679, ricompilato 1234567A (prima 11111111)\n"
              "  flag diversi: N(m1 r0)\n"
              "  memoria $003007-$003007: m79/r7A\n"
              "  memoria $003009-$003009: mAA/rAB\n"
              "  registri all'ingresso: D0=11111111 D1=22222222 A0=003000 A1=004000 "
              "A4=005000 A7=1FEFF8\n"
              "  l'interprete, 5 istruzioni; le ultime (pc D0 CVZNX prima dell'istruzione):\n"
              "    $200200 D0=11111111 -----\n"
              "    $200202 D0=12345678 -----\n"
              "    $200204 D0=12345679 -----\n"
              "    $200208 D0=12345679 -----\n"
              "    $20020E D0=12345679 ---N-\n");
    // What stays is the native run's.
    EXPECT_EQ(g_cpu.D[0], 0x1234567Au);
    EXPECT_EQ(m68k_read8(0x3009), 0xABu);
    EXPECT_EQ(g_corse, "W");

    // Compared again, counted again, not reported again.
    testing::internal::CaptureStderr();
    chiama(SBAGLIATA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(riassunto(), atteso(0, 2, 0, 0, 0));
}

TEST_F(Verifica, TheReportShowsOnlyTheLast48Instructions) {
    attiva("1");
    g_cpu.A[0] = 0x3000;
    testing::internal::CaptureStderr();
    chiama(CONTA);
    const std::string rapporto = testing::internal::GetCapturedStderr();
    EXPECT_NE(rapporto.find("  memoria $003003-$003003: m00/r01\n"), std::string::npos) << rapporto;
    // MOVEQ, 29 rounds of SUBQ and BNE, the store and the RTS: 61; the ring
    // holds the last 48, from the seventh round's SUBQ (D0 = 23 before it).
    const std::string testa =
        "  l'interprete, 61 istruzioni; le ultime (pc D0 CVZNX prima dell'istruzione):\n";
    const size_t da = rapporto.find(testa);
    ASSERT_NE(da, std::string::npos) << rapporto;
    const std::string righe = rapporto.substr(da + testa.size());
    size_t n = 0;
    for (char c : righe)
        n += c == '\n';
    EXPECT_EQ(n, 48u) << righe;
    EXPECT_EQ(righe.substr(0, 30), "    $200802 D0=00000017 -----\n");
    EXPECT_EQ(righe.substr(righe.size() - 60), "    $200806 D0=00000000 --Z--\n"
                                               "    $200808 D0=00000000 --Z--\n");
}

TEST_F(Verifica, MemoryDifferencesAreShownInAtMostEightStretchesOf64Bytes) {
    attiva("1");
    g_cpu.A[0] = 0x3000;
    testing::internal::CaptureStderr();
    chiama(RIEMPI);
    const std::string rapporto = testing::internal::GetCapturedStderr();
    const std::string otto = " m00/rFF m00/rFF m00/rFF m00/rFF m00/rFF m00/rFF m00/rFF m00/rFF\n";
    // Bytes 0-130 differ, then every even one: two full stretches, one of
    // three bytes, and five single bytes before the limit of eight.
    const std::string atteso_memoria = "  memoria $003000-$00303F:" + otto +
                                       "  memoria $003040-$00307F:" + otto +
                                       "  memoria $003080-$003082: m00/rFF m00/rFF m00/rFF\n"
                                       "  memoria $003084-$003084: m00/rFF\n"
                                       "  memoria $003086-$003086: m00/rFF\n"
                                       "  memoria $003088-$003088: m00/rFF\n"
                                       "  memoria $00308A-$00308A: m00/rFF\n"
                                       "  memoria $00308C-$00308C: m00/rFF\n"
                                       "  registri all'ingresso:";
    EXPECT_NE(rapporto.find("SBAGLIATA (quadro 0)\n" + atteso_memoria), std::string::npos)
        << rapporto;
    EXPECT_EQ(g_cpu.A[0], 0x3000u + 200);
    EXPECT_EQ(g_cpu.D[1] & 0xFFFF, 0xFFFFu);
}

TEST_F(Verifica, ACustomChipAccessIsCountedAndNeverComparedAgain) {
    attiva("5");
    for (int i = 0; i < 3; i++)
        chiama(HARDWARE);
    EXPECT_EQ(g_corse, "HHH") << "each call ran natively once";
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(g_cpu.A[7], PILA);
    EXPECT_EQ(riassunto(), atteso(0, 0, 0, 1, 0));
}

TEST_F(Verifica, CallsMadeByTheRoutineUnderTestAreNotComparedThemselves) {
    attiva("1");
    g_cpu.A[0] = 0x3000;
    chiama(CHIAMANTE);
    EXPECT_EQ(g_corse, "CG");
    EXPECT_EQ(g_cpu.D[0], 6u);
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
    // GIUSTA's own trial is still there, and there is only one.
    chiama(GIUSTA);
    chiama(GIUSTA);
    EXPECT_EQ(g_corse, "CGGG");
    EXPECT_EQ(riassunto(), atteso(2, 0, 0, 0, 0));
}

TEST_F(Verifica, EachRoutineIsComparedAtMostTheGivenNumberOfTimes) {
    attiva("3");
    g_cpu.A[0] = 0x3000;
    for (int i = 0; i < 5; i++)
        chiama(GIUSTA);
    EXPECT_EQ(g_corse, "GGGGG");
    EXPECT_EQ(riassunto(), atteso(3, 0, 0, 0, 0));
}

TEST_F(Verifica, TheFirstThreeRunsIntoSystemCodeDoNotUseUpATrial) {
    attiva("1");
    for (int i = 0; i < 5; i++)
        chiama(SISTEMA);
    EXPECT_EQ(g_corse, "SsSsSsSsSs");
    EXPECT_EQ(g_cpu.A[7], PILA);
    // Three free, the fourth gives the routine up, the fifth is not tried.
    EXPECT_EQ(riassunto(), atteso(0, 0, 4, 0, 0));
}

TEST_F(Verifica, ATailCallIsComparedWithTheRoutineItReaches) {
    attiva("1");
    g_cpu.A[0] = 0x3000;
    g_cpu.D[1] = 0x99;
    chiama(VERSO);
    EXPECT_EQ(g_corse, "VG");
    EXPECT_EQ(g_cpu.D[0], 5u);
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
}

TEST_F(Verifica, ARunOfMoreThan20MillionInstructionsIsGivenUp) {
    attiva("2");
    chiama(LUNGA);
    chiama(LUNGA);
    EXPECT_EQ(g_corse, "LL");
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(riassunto(), atteso(0, 0, 0, 0, 1));
}

TEST_F(Verifica, TheStacksPlaceDecidesWhetherTheCallIsCompared) {
    attiva("5");
    g_cpu.A[0] = 0x3000;
    // A task stack in the high RAM zone is compared where it is.
    g_cpu.A[7] = 0x8001000;
    chiama(GIUSTA);
    EXPECT_EQ(g_cpu.A[7], 0x8001000u);
    EXPECT_EQ(m68k_read16(CODICE_SISTEMA), 0x4E71u) << "the low alias was written";
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
    // No room for the return address at the top of guest memory: the
    // routine runs natively, uncompared, and the trial is used up.
    g_cpu.A[7] = g_amiga_mem_size + 2;
    for (int i = 0; i < 4; i++)
        chiama(GIUSTA);
    EXPECT_EQ(g_corse, "GGGGG");
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
    // Five trials in all: none is left for a stack that has room again.
    g_cpu.A[7] = PILA;
    chiama(GIUSTA);
    EXPECT_EQ(riassunto(), atteso(1, 0, 0, 0, 0));
}

class VerificaDeathTest : public Verifica {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Verifica::SetUp();
    }
};

TEST_F(VerificaDeathTest, TheSummaryIsPrintedAtExit) {
    EXPECT_EXIT(
        {
            attiva("1");
            g_cpu.A[0] = 0x3000;
            chiama(GIUSTA);
            chiama(SBAGLIATA);
            chiama(HARDWARE);
            exit(0);
        },
        testing::ExitedWithCode(0),
        "SBAGLIATA.*\\[verifica\\] riassunto: 1 giuste, 1 SBAGLIATE; non confrontate: 0 sistema, "
        "1 hardware, 0 troppo lunghe\n$");
}

// Room for the table, none for two copies of guest memory: the mode
// stays off and the routine runs natively. Exits 0 when it did.
void senza_memoria() {
    long pagine = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (!f || fscanf(f, "%ld", &pagine) != 1) exit(2);
    fclose(f);
    const rlim_t limite = rlim_t(pagine) * 4096 + (64u << 20);
    const rlimit r = {limite, limite};
    if (setrlimit(RLIMIT_AS, &r) != 0) exit(2);
    setenv("AMIGA_VERIFICA", "2", 1);
    amiga_verifica_init();
    chiama(GIUSTA);
    exit(g_recomp_call_hook == nullptr && g_corse == "G" ? 0 : 1);
}

TEST_F(VerificaDeathTest, NoMemoryForTheSnapshotsLeavesTheModeOffSilently) {
    EXPECT_EXIT(senza_memoria(), testing::ExitedWithCode(0), "^$");
}

} // namespace
