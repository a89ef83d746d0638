// Exec's start-up: ExecBase, the start-up Process and its CLI, calls into
// guest code, the vertical-blank servers and the emulated clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "os/strutture/execbase.h"
#include "os/strutture/processo.h"
#include "prova_os.h"

namespace {

using namespace ospite_os;
using prova_os::Os;

TEST_F(Os, ExecBaseAfterInit) {
    const uint32_t b = m68k_read32(4);
    // The Amiga keeps the pointer to ExecBase at guest address 4, so everything below is read
    // through that longword once it is known to agree with os_sysbase.
    ASSERT_EQ(b, os_sysbase);
    EXPECT_LT(b, 0xA00000u);
    struct Campo {
        const char *nome;
        uint32_t offset;
        int larghezza;
        uint32_t atteso;
    };
    const Campo campi[] = {
        {"lib_Version", libreria::lib_Version, 2, 40},
        {"lib_Revision", libreria::lib_Revision, 2, 2},
        {"SoftVer", execbase::SoftVer, 2, 34},
        {"MaxLocMem", execbase::MaxLocMem, 4, 0x1E0000},
        {"MaxExtMem", execbase::MaxExtMem, 4, 0xA00000},
        {"ThisTask", execbase::ThisTask, 4, 0},
        {"IDNestCnt", execbase::IDNestCnt, 1, 0},
        {"TDNestCnt", execbase::TDNestCnt, 1, 0},
        {"AttnFlags", execbase::AttnFlags, 2, 3},
        {"VBlankFrequency", execbase::VBlankFrequency, 1, 50},
        {"PowerSupplyFrequency", execbase::PowerSupplyFrequency, 1, 50},
        {"lib_OpenCnt", libreria::lib_OpenCnt, 2, 0},
    };
    for (const Campo &c : campi) {
        // The width picks the read, since a one-byte field read as a word would take in its
        // neighbour: IDNestCnt and TDNestCnt sit side by side and are checked apart.
        const uint32_t v = c.larghezza == 1   ? m68k_read8(b + c.offset)
                           : c.larghezza == 2 ? m68k_read16(b + c.offset)
                                              : m68k_read32(b + c.offset);
        EXPECT_EQ(v, c.atteso) << c.nome;
    }
    EXPECT_EQ(prova_os::leggi_stringa(m68k_read32(b + nodo::ln_Name)), "exec.library");
    // Every system list empty but LibList, which holds exec alone.
    for (uint32_t l :
         {execbase::MemList, execbase::ResourceList, execbase::DeviceList, execbase::IntrList,
          execbase::PortList, execbase::TaskReady, execbase::TaskWait, execbase::SemaphoreList})
        EXPECT_EQ(os_lista_vuota(b + l), 1) << l;
    const uint32_t libs = b + execbase::LibList;
    // With one node in the list both ends name it: lh_Head is the first node and lh_TailPred the
    // last. The node is ExecBase itself, because a library base begins with its own list node.
    EXPECT_EQ(m68k_read32(libs + lista::lh_Head), b);
    EXPECT_EQ(m68k_read32(libs + lista::lh_TailPred), b);
    // The zones the start hook's bounds give.
    EXPECT_EQ(s_chip.inizio, 0x4000u);
    EXPECT_EQ(s_chip.fine, 0x1E0000u);
    EXPECT_EQ(s_fast.inizio, 0x4D0000u);
    EXPECT_EQ(s_fast.fine, 0x9F0000u);
    EXPECT_EQ(s_alta.inizio, 0x8000000u);
    EXPECT_EQ(s_alta.fine, 0x10000000u);
    EXPECT_EQ(os_traccia, 0);
}

TEST_F(Os, TheTraceSwitchComesFromTheEnvironment) {
    setenv("AMIGA_TRACCIA_OS", "", 1);
    os_librerie_azzera();
    os_init();
    // The variable goes away before the check, so the flag must hold what was read earlier, and
    // later tests in the process do not inherit the trace.
    unsetenv("AMIGA_TRACCIA_OS");
    EXPECT_EQ(os_traccia, 1);
}

TEST_F(Os, StartUpProcessAndEntryRegisters) {
    g_cpu.D[3] = 0x3333;
    g_cpu.A[5] = 0x5555;
    g_cpu.SR = 0x2710;
    testing::internal::CaptureStderr();
    const uint32_t p = os_prepara_avvio(0x8E800, "-p -t", "Brume");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(p, 0u);
    char riga[64];
    snprintf(riga, sizeof riga, "[os] processo del programma T%06X\n", p);
    EXPECT_EQ(err, riga);

    // The registers the program finds at its entry.
    EXPECT_EQ(prova_os::leggi_stringa(g_cpu.A[0]), "-p -t\n");
    // The length in D0 counts the newline added to the command line but not the closing zero: five
    // characters and one newline make 6, and the zero sits at offset 6.
    EXPECT_EQ(m68k_read8(g_cpu.A[0] + 6), 0u);
    EXPECT_EQ(g_cpu.D[0], 6u);
    // The stack runs from 0x1E0000 to 0x1FF000. A7 starts on its top longword, 0x1FF000 - 4 =
    // 0x1FEFFC, which holds the stack's size: 0x1FF000 - 0x1E0000 = 0x1F000.
    EXPECT_EQ(g_cpu.A[7], 0x1FEFFCu);
    EXPECT_EQ(m68k_read32(0x1FEFFC), 0x1F000u);
    EXPECT_EQ(g_cpu.SR, 0u);
    EXPECT_EQ(g_cpu.D[3], 0x3333u);
    EXPECT_EQ(g_cpu.A[5], 0x5555u);
    EXPECT_EQ(os_task, p);
    EXPECT_EQ(m68k_read32(os_sysbase + execbase::ThisTask), p);

    struct Campo {
        const char *nome;
        uint32_t offset;
        int larghezza;
        uint32_t atteso;
    };
    const uint32_t cli_b = m68k_read32(p + processo::pr_CLI);
    // pr_CLI is a BPTR, an address counted in longwords, so it is shifted left by two to give a
    // byte address.
    const uint32_t c = cli_b << 2;
    // The loop adds p to every offset, so the CLI rows, which lie in another structure, subtract
    // it first; unsigned arithmetic keeps the sum right even if the CLI lies below the process.
    // The rows from 100 to 120 are the message port inside the process: its empty list has the
    // head pointing at its own tail field, p + 116, and lh_TailPred back at its start, p + 112.
    // cli_DefaultStack counts longwords: 0x7C00 x 4 = 0x1F000, the size in pr_StackSize.
    const Campo campi[] = {
        {"ln_Type", nodo::ln_Type, 1, NT_PROCESS},
        {"tc_State", task::tc_State, 1, 2},
        {"tc_SigAlloc", task::tc_SigAlloc, 4, 0xFFFF},
        {"tc_SigRecvd", task::tc_SigRecvd, 4, 0},
        {"tc_SPLower", task::tc_SPLower, 4, 0x1E0000},
        {"tc_SPUpper", task::tc_SPUpper, 4, 0x1FF000},
        {"tc_MemEntry.lh_TailPred", task::tc_MemEntry + lista::lh_TailPred, 4,
         p + task::tc_MemEntry},
        {"pr_MsgPort ln_Type", 100, 1, NT_MSGPORT},
        {"pr_MsgPort mp_SigBit", 107, 1, 8},
        {"pr_MsgPort mp_SigTask", 108, 4, p},
        {"pr_MsgPort mp_MsgList.lh_Head", 112, 4, p + 116},
        {"pr_MsgPort mp_MsgList.lh_TailPred", 120, 4, p + 112},
        {"pr_SegList", processo::pr_SegList, 4, 0},
        {"pr_StackSize", processo::pr_StackSize, 4, 0x1F000},
        {"pr_TaskNum", processo::pr_TaskNum, 4, 1},
        {"pr_CurrentDir", processo::pr_CurrentDir, 4, 0},
        {"pr_CIS", processo::pr_CIS, 4, 0},
        {"pr_COS", processo::pr_COS, 4, 0},
        {"pr_WindowPtr", processo::pr_WindowPtr, 4, 0},
        {"cli_DefaultStack", c - p + cli::cli_DefaultStack, 4, 0x7C00},
        {"cli_Module", c - p + cli::cli_Module, 4, 0x8E800},
        {"cli_Result2", c - p + cli::cli_Result2, 4, 0},
    };
    for (const Campo &f : campi) {
        const uint32_t v = f.larghezza == 1   ? m68k_read8(p + f.offset)
                           : f.larghezza == 2 ? m68k_read16(p + f.offset)
                                              : m68k_read32(p + f.offset);
        EXPECT_EQ(v, f.atteso) << f.nome;
    }
    EXPECT_EQ(prova_os::leggi_stringa(m68k_read32(p + nodo::ln_Name)), "Brume");
    // The command name is a BSTR: a length byte, then the characters.
    const uint32_t bstr = m68k_read32(c + cli::cli_CommandName) << 2;
    EXPECT_EQ(m68k_read8(bstr), 5u);
    std::string nome;
    for (uint32_t i = 0; i < 5; i++)
        nome += char(m68k_read8(bstr + 1 + i));
    EXPECT_EQ(nome, "Brume");
    // FindTask finds it with no name and by its name.
    for (uint32_t a1 : {0u, m68k_read32(p + nodo::ln_Name)}) {
        g_cpu.A[1] = a1;
        chiama(os_sysbase, 294);
        EXPECT_EQ(g_cpu.D[0], p);
    }
}

TEST_F(Os, FindTaskLooksInTheReadyAndWaitingLists) {
    os_prepara_avvio(0, "", "Brume");
    const uint32_t pronto = os_alloca(task::DIM, MEMF_CLEAR),
                   attesa = os_alloca(task::DIM, MEMF_CLEAR);
    m68k_write32(pronto + nodo::ln_Name, os_stringa("input.device"));
    m68k_write32(attesa + nodo::ln_Name, os_stringa("sfondo"));
    os_aggiungi_coda(os_sysbase + execbase::TaskReady, pronto);
    os_aggiungi_coda(os_sysbase + execbase::TaskWait, attesa);
    constexpr uint32_t NOME = 0x10000;
    struct Caso {
        const char *nome;
        uint32_t atteso;
    };
    const Caso casi[] = {
        {"Brume", os_task}, {"input.device", pronto}, {"sfondo", attesa}, {"brume", 0}, {"", 0}};
    for (const Caso &c : casi) {
        // Each name is written to the same guest address, away from the tasks' own strings, so a
        // match has to come from comparing characters. The row "brume" shows that case counts.
        prova_os::scrivi_stringa(NOME, c.nome);
        g_cpu.A[1] = NOME;
        chiama(os_sysbase, 294);
        EXPECT_EQ(g_cpu.D[0], c.atteso) << c.nome;
    }
}

TEST_F(Os, CallsIntoGuestCodeReturnAtTheMark) {
    // The shadow stack's depth is taken first and compared after the plain and the nested call: a
    // call that left an entry behind would show here even with A7 right.
    const int32_t profondita = glue_pila_ombra(nullptr)->n;
    g_cpu.D[5] = 0;
    os_chiama_68k(SOLO_RTS);
    EXPECT_EQ(g_cpu.D[5], 0x55u) << "the routine's results stay in the registers";
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
    EXPECT_EQ(glue_pila_ombra(nullptr)->n, profondita);
    // The mark the routine returned to.
    EXPECT_EQ(m68k_read32(prova_os::PILA - 4), OS_RITORNO_NATIVO);

    // Nested: guest code calling a native vector that runs guest code again.
    g_cpu.A[6] = os_sysbase;
    // A size and a memory type, as AllocMem takes them. The 0x4000 expected in D7 is the first
    // address of the chip zone.
    g_cpu.D[0] = 24;
    g_cpu.D[1] = MEMF_CHIP;
    os_chiama_68k(ANNIDATA);
    EXPECT_EQ(g_cpu.D[7], 0x4000u);
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
    EXPECT_EQ(glue_pila_ombra(nullptr)->n, profondita);

    // A routine that moved A7 keeps it as it left it: no pop of the mark.
    testing::internal::CaptureStderr();
    os_chiama_68k(SCARTA);
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
    os_chiama_68k(ALTROVE);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_cpu.A[7], PILA_ALTROVE);
    // Put back by hand, since the last routine left A7 elsewhere and the isolated call below is
    // checked against PILA.
    g_cpu.A[7] = prova_os::PILA;

    // The isolated call gives the register file back.
    g_cpu.D[5] = 1;
    os_chiama_68k_isolato(SOLO_RTS);
    // SOLO_RTS leaves 0x55 in D5, as the first call showed, so a 1 here means that the saved
    // registers came back.
    EXPECT_EQ(g_cpu.D[5], 1u);
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
}

TEST_F(Os, VerticalBlankServersRunInOrderAndKeepTheRegisters) {
    const uint32_t a = os_alloca(interrupt::DIM, MEMF_CLEAR),
                   b = os_alloca(interrupt::DIM, MEMF_CLEAR),
                   c = os_alloca(interrupt::DIM, MEMF_CLEAR);
    m68k_write32(a + interrupt::is_Data, 0xAAAA);
    m68k_write32(a + interrupt::is_Code, SERVER_A);
    m68k_write32(b + interrupt::is_Data, 0xBBBB);
    m68k_write32(b + interrupt::is_Code, SERVER_B);
    // This one shares SERVER_A's code but has no data, so a wrong call to it would show twice
    // over: six records in place of four, and an A with zero in A1.
    m68k_write32(c + interrupt::is_Code, SERVER_A);
    s_server[0] = {a, INTB_VERTB};
    s_server[1] = {c, 4}; // another interrupt: not a vertical-blank server
    s_server[2] = {b, INTB_VERTB};
    s_n_server = 3;
    for (int i = 0; i < 8; i++)
        g_cpu.D[i] = 0x10u + i;
    // A7 is left out because the guest servers need a real stack; the comparison at the end still
    // covers it.
    for (int i = 0; i < 7; i++)
        g_cpu.A[i] = 0x20u + i;
    g_cpu.SR = SR_Z;
    const GuestRegisters prima = g_cpu;
    for (int quadro = 0; quadro < 2; quadro++)
        os_exec_vblank();
    ASSERT_EQ(g_tracce.server.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        const Chiamata &s = g_tracce.server[i];
        const bool primo = i % 2 == 0;
        EXPECT_EQ(s.chi, primo ? 'A' : 'B') << i;
        // Exec's convention for interrupt servers: the custom chips' base in A0, is_Data in A1,
        // the server's own code address in A5 and ExecBase in A6.
        EXPECT_EQ(s.a0, 0xDFF000u);
        EXPECT_EQ(s.a1, primo ? 0xAAAAu : 0xBBBBu);
        EXPECT_EQ(s.a5, primo ? SERVER_A : SERVER_B);
        EXPECT_EQ(s.a6, os_sysbase);
    }
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_cpu.D[i], prima.D[i]) << "D" << i;
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_cpu.A[i], prima.A[i]) << "A" << i;
    EXPECT_EQ(g_cpu.SR, prima.SR);
}

TEST_F(Os, TheEmulatedClockCountsFrames) {
    g_os_quadri = 50;
    // One frame is 20000 microseconds at 50 Hz, so 50 frames make exactly 1000000.
    EXPECT_EQ(os_microsecondi(), 1000000u);
    g_os_quadri = 0;
    EXPECT_EQ(os_microsecondi(), 0u);
}

} // namespace
