// exec's vector table and the vectors of processor state, the stack swap,
// memory lists and pools, lists, signals, ports, libraries, semaphores and
// interrupts, called through the bridge as guest code calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "prova_exec.h"

namespace {

using namespace ospite_exec;
using prova_exec::Exec;

// The vectors this system leaves to the missing-vector path.
const std::set<std::string> s_mancanti = {
    "Open",
    "Close",
    "Expunge",
    "Reserved",
    "ExitIntr",
    "Schedule",
    "Reschedule",
    "Switch",
    "Dispatch",
    "Exception",
    "InitCode",
    "InitResident",
    "Allocate",
    "Deallocate",
    "SetExcept",
    "AllocTrap",
    "FreeTrap",
    "RemLibrary",
    "RemDevice",
    "RemResource",
    "RawIOInit",
    "RawMayGetChar",
    "RawPutChar",
    "Procure",
    "Vacate",
    "ObtainSemaphoreList",
    "ReleaseSemaphoreList",
    "SumKickData",
    "AddMemList",
    "ChildFree",
    "ChildOrphan",
    "ChildStatus",
    "ChildWait",
    "CachePreDMA",
    "CachePostDMA",
    "AddMemHandler",
    "RemMemHandler",
    "ObtainQuickVector",
};

// Walks the 131 slots of exec and holds each against s_mancanti. A vector that gains or loses its
// function fails here until the list and the totals, 93 + 38 = 131, are changed with it.
TEST_F(Exec, EveryVectorSlotIsFilledOrLoggedMissing) {
    ASSERT_EQ(s_mancanti.size(), 38u);
    const VoceLibreria *exec = os_libreria(0);
    ASSERT_STREQ(exec->nome, "exec.library");
    ASSERT_EQ(exec->n_vettori, 131);
    int nativi = 0, mancanti = 0;
    for (int32_t k = 1; k <= exec->n_vettori; k++) {
        const int32_t lvo = 6 * k;
        // The descriptor's table may be shorter than the library. Slots past its end take their
        // name from os_nome_v40 and count as having no function.
        const bool in_tabella = k <= os_def_exec.n_vettori;
        const char *n = in_tabella ? os_def_exec.vettori[k - 1].nome : os_nome_v40(exec, lvo);
        ASSERT_NE(n, nullptr) << "LVO -" << lvo;
        const bool ha_funzione = in_tabella && os_def_exec.vettori[k - 1].funzione;
        // Works in both directions: a listed name must have no function, and a name not listed
        // must have one.
        EXPECT_EQ(ha_funzione, s_mancanti.count(n) == 0) << n;
        if (!ha_funzione) {
            mancanti++;
            testing::internal::CaptureStderr();
            // Only the slots without a function are called. The native ones are just counted, as
            // many would act on whatever the registers happen to hold.
            chiama(lvo);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "[os] manca exec.library/" +
                                                                  std::string(n) + " (LVO -" +
                                                                  std::to_string(lvo) + ")\n");
        } else {
            nativi++;
        }
    }
    EXPECT_EQ(nativi, 93);
    EXPECT_EQ(mancanti, 38);
}

TEST_F(Exec, ProcessorState) {
    // SetSR replaces the bits chosen by the mask in D1: 0x0015 keeps its 0x0010 and takes the low
    // four bits of 0xFF0A, giving 0x001A. The old value returns in D0.
    g_cpu.SR = 0x0015;
    g_cpu.D[0] = 0xFF0A;
    g_cpu.D[1] = 0x000F;
    chiama(144); // SetSR
    EXPECT_EQ(g_cpu.D[0], 0x0015u);
    EXPECT_EQ(g_cpu.SR, 0x001Au);
    chiama(528); // GetCC
    EXPECT_EQ(g_cpu.D[0], 0x1Au);
    // A value that cannot pass for the answer, so the 0 below must have been written by the call.
    g_cpu.D[0] = 0x1234;
    chiama(150); // SuperState
    EXPECT_EQ(g_cpu.D[0], 0u);
    // SuperState sets the S bit, 0x2000, and keeps the condition codes; UserState clears it again.
    EXPECT_EQ(g_cpu.SR, 0x201Au);
    chiama(156); // UserState
    EXPECT_EQ(g_cpu.SR, 0x001Au);
    // Supervisor: an exception frame over the return mark, S set inside,
    // A7 and SR as before afterwards.
    const uint32_t a7 = g_cpu.A[7];
    // Supervisor takes the routine's address in A5. The routine records the SR it runs with,
    // 0x201A, and the one saved in its exception frame, 0x001A.
    g_cpu.A[5] = SUPER;
    chiama(30);
    EXPECT_EQ(g_tracce.sr_dentro, 0x201Au);
    EXPECT_EQ(g_tracce.sr_pila, 0x001Au);
    EXPECT_EQ(g_tracce.marca, OS_RITORNO_NATIVO);
    EXPECT_EQ(g_cpu.SR, 0x001Au);
    EXPECT_EQ(g_cpu.A[7], a7);
    // The nesting counts.
    for (int lvo : {120, 120, 132})
        chiama(lvo);
    EXPECT_EQ(m68k_read8(os_sysbase + execbase::IDNestCnt), 2u);
    EXPECT_EQ(m68k_read8(os_sysbase + execbase::TDNestCnt), 1u);
    for (int lvo : {126, 126, 138})
        chiama(lvo);
    EXPECT_EQ(m68k_read8(os_sysbase + execbase::IDNestCnt), 0u);
    EXPECT_EQ(m68k_read8(os_sysbase + execbase::TDNestCnt), 0u);
}

TEST_F(Exec, StackSwapMovesTheCallerOntoTheNewStackAndBack) {
    const uint32_t pila = os_alloca(1024, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t sss = os_alloca(12, MEMF_PUBLIC | MEMF_CLEAR);
    // The structure holds the lower bound, the upper bound and the stack pointer. The pointer
    // starts at the upper bound because a 68k stack grows downwards and this one is empty.
    m68k_write32(sss + 0, pila);
    m68k_write32(sss + 4, pila + 1024);
    m68k_write32(sss + 8, pila + 1024);
    const uint32_t basso = m68k_read32(principale + task::tc_SPLower);
    const uint32_t alto = m68k_read32(principale + task::tc_SPUpper);
    // Hands the structure's address to the guest routine SCAMBIA, which does the swapping and
    // records A7 on the new stack and after coming back.
    g_scena.sss = sss;
    const uint32_t a7 = g_cpu.A[7];
    os_chiama_68k(SCAMBIA);
    EXPECT_EQ(g_tracce.a7_scambiata, pila + 1024);
    // The routine's own A7 before its call: the entry's return mark below a7.
    EXPECT_EQ(g_tracce.a7_tornata, a7 - 4);
    EXPECT_EQ(g_cpu.A[7], a7);
    EXPECT_EQ(m68k_read32(principale + task::tc_SPLower), basso);
    EXPECT_EQ(m68k_read32(principale + task::tc_SPUpper), alto);
    // A swap exchanges the structure with the task's bounds and A7. Once the caller is back on its
    // old stack, the structure must therefore hold the values it started with.
    EXPECT_EQ(m68k_read32(sss + 0), pila);
    EXPECT_EQ(m68k_read32(sss + 4), pila + 1024);
    EXPECT_EQ(m68k_read32(sss + 8), pila + 1024);
}

TEST_F(Exec, MemoryListsPoolsAndCopies) {
    // AllocEntry whose second entry cannot be had leaves nothing allocated.
    const uint32_t ml = os_alloca(32, MEMF_PUBLIC | MEMF_CLEAR);
    // The count of entries is at offset 14, and entries of 8 bytes follow from 16: requirements,
    // then length. Two of them fill the 32 bytes.
    m68k_write16(ml + 14, 2);
    m68k_write32(ml + 16, MEMF_PUBLIC);
    m68k_write32(ml + 20, 100);
    m68k_write32(ml + 24, MEMF_CHIP);
    // 0x7000000 bytes are far more than the chip memory, which ends below 0x1E0000, so the second
    // entry must fail after the first has succeeded.
    m68k_write32(ml + 28, 0x7000000);
    const uint32_t libera = os_disponibile(0);
    g_cpu.A[0] = ml;
    chiama(222);
    // Failure is told by bit 31, with the requirements of the entry that could not be met in the
    // other bits.
    EXPECT_EQ(g_cpu.D[0], uint32_t(MEMF_CHIP) | 0x80000000u);
    EXPECT_EQ(os_disponibile(0), libera);
    // With 200 bytes the same list succeeds. A0 is not loaded again, so the failed call must have
    // left it pointing at ml.
    m68k_write32(ml + 28, 200);
    chiama(222);
    const uint32_t nuova = g_cpu.D[0];
    ASSERT_EQ(nuova & 0x80000000u, 0u);
    EXPECT_EQ(m68k_read16(nuova + 14), 2u);
    EXPECT_EQ(m68k_read32(nuova + 20), 100u);
    // In the list returned, the first long of an entry is the address obtained and no longer the
    // requirements.
    EXPECT_LT(m68k_read32(nuova + 24), 0x1E0000u) << "the chip entry";
    g_cpu.A[0] = nuova;
    // FreeEntry gives back the two blocks and also the list that AllocEntry made, or the total
    // below would stay short.
    chiama(228);
    EXPECT_EQ(os_disponibile(0), libera);

    struct Tipo {
        uint32_t a, atteso;
    };
    // The answers are memory flags: 3 is public and chip, 5 is public and fast, 0 is no memory.
    // The addresses sit on both sides of the borders, so 0x1DFFFF is still chip and 0x1E0000
    // already fast.
    for (const Tipo &t :
         {Tipo{0x1DFFFF, 3}, Tipo{0x1E0000, 5}, Tipo{0x9FFFFF, 5}, Tipo{0xA00000, 0},
          Tipo{0x8000000, 5}, Tipo{0xFFFFFFF, 5}, Tipo{0x10000000, 0}, Tipo{0xDFF000, 0}}) {
        g_cpu.A[1] = t.a;
        chiama(534);
        EXPECT_EQ(g_cpu.D[0], t.atteso) << std::hex << t.a;
    }

    // CopyMem with overlap both ways.
    const uint32_t b = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    for (uint32_t i = 0; i < 16; i++)
        m68k_write8(b + i, i + 1);
    // The destination starts 4 bytes into the source. Copying plainly from the front would
    // overwrite bytes 5 to 8 before reading them and repeat 1 to 4.
    g_cpu.A[0] = b;
    g_cpu.A[1] = b + 4;
    g_cpu.D[0] = 16;
    chiama(624);
    for (uint32_t i = 0; i < 16; i++)
        EXPECT_EQ(m68k_read8(b + 4 + i), i + 1) << i;
    // The other direction, through CopyMemQuick: the destination lies 2 bytes below the source, so
    // here copying from the back would do the damage.
    g_cpu.A[0] = b + 4;
    g_cpu.A[1] = b + 2;
    g_cpu.D[0] = 16;
    chiama(630);
    for (uint32_t i = 0; i < 16; i++)
        EXPECT_EQ(m68k_read8(b + 2 + i), i + 1) << i;

    // Pools: a block not in the pool is ignored; DeletePool frees the rest.
    const uint32_t prima = os_disponibile(0);
    g_cpu.D[0] = MEMF_PUBLIC | MEMF_CLEAR;
    chiama(696);
    const uint32_t pool = g_cpu.D[0];
    ASSERT_NE(pool, 0u);
    uint32_t blocchi[3];
    for (uint32_t &bl : blocchi) {
        g_cpu.A[0] = pool;
        g_cpu.D[0] = 40;
        chiama(708);
        bl = g_cpu.D[0];
        ASSERT_NE(bl, 0u);
    }
    const uint32_t con_blocchi = os_disponibile(0);
    g_cpu.A[0] = pool;
    // b was allocated outside the pool. The free count must not change, which shows that the block
    // was not released through the wrong owner.
    g_cpu.A[1] = b;
    chiama(714);
    EXPECT_EQ(os_disponibile(0), con_blocchi);
    g_cpu.A[0] = pool;
    g_cpu.A[1] = blocchi[1];
    chiama(714);
    // A block of 40 bytes gives 48 back to the system, so the check must allow for more than the
    // size asked for.
    EXPECT_EQ(os_disponibile(0), con_blocchi + 48);
    g_cpu.A[0] = pool;
    // DeletePool releases the two blocks still in use along with the pool itself, so the count
    // returns to its value before the pool was made.
    chiama(702);
    EXPECT_EQ(os_disponibile(0), prima);
}

TEST_F(Exec, ListVectors) {
    const uint32_t l = os_alloca(14, MEMF_PUBLIC | MEMF_CLEAR);
    os_lista_init(l);
    g_cpu.A[0] = l;
    chiama(264); // RemTail of an empty list
    EXPECT_EQ(g_cpu.D[0], 0u);
    uint32_t n[4];
    for (uint32_t i = 0; i < 4; i++) {
        n[i] = os_alloca(14, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write32(n[i] + nodo::ln_Name, os_stringa(std::string(1, char('a' + i)).c_str()));
    }
    // Insert takes the list in A0, the new node in A1 and the node to put it after in A2. The four
    // calls build the order out of sequence to reach the front, the end and the middle.
    auto metti = [&](uint32_t nodo, uint32_t pred) {
        g_cpu.A[0] = l;
        g_cpu.A[1] = nodo;
        g_cpu.A[2] = pred;
        chiama(234);
    };
    metti(n[1], 0);                                   // b
    metti(n[0], 0);                                   // a b: A2 = 0 is AddHead
    metti(n[3], m68k_read32(l + lista::lh_TailPred)); // after the last: a b d
    metti(n[2], n[1]);                                // a b c d
    std::string ordine;
    // Stops at the entry whose successor is 0. That is the list header's own end mark and not a
    // node, so its name must not be read.
    for (uint32_t c = m68k_read32(l); m68k_read32(c) != 0; c = m68k_read32(c))
        ordine += prova_exec::leggi(m68k_read32(c + nodo::ln_Name));
    EXPECT_EQ(ordine, "abcd");
    g_cpu.A[0] = l;
    g_cpu.A[1] = os_stringa("c");
    chiama(276); // FindName
    EXPECT_EQ(g_cpu.D[0], n[2]);
    g_cpu.A[0] = l;
    chiama(264);
    EXPECT_EQ(g_cpu.D[0], n[3]);
    g_cpu.A[0] = l;
    chiama(258);
    EXPECT_EQ(g_cpu.D[0], n[0]);
}

TEST_F(Exec, SignalVectors) {
    uint32_t bit[3];
    for (uint32_t &b : bit) {
        // -1 asks for any free signal, and the highest one is given first: 31, 30, 29.
        g_cpu.D[0] = uint32_t(-1);
        chiama(330);
        b = g_cpu.D[0];
    }
    EXPECT_EQ(bit[0], 31u);
    EXPECT_EQ(bit[1], 30u);
    EXPECT_EQ(bit[2], 29u);
    // Asking by number for a signal already taken fails with -1 and does not pick another.
    g_cpu.D[0] = 31;
    chiama(330);
    EXPECT_EQ(g_cpu.D[0], uint32_t(-1));
    g_cpu.D[0] = uint32_t(-1);
    chiama(336); // FreeSignal(-1): nothing
    // The three allocated bits over the low 16, which are taken from the start. Freeing 30 removes
    // 0x40000000 and leaves 0xA000FFFF.
    EXPECT_EQ(m68k_read32(principale + task::tc_SigAlloc), 0xE000FFFFu);
    g_cpu.D[0] = 30;
    chiama(336);
    EXPECT_EQ(m68k_read32(principale + task::tc_SigAlloc), 0xA000FFFFu);
    m68k_write32(principale + task::tc_SigRecvd, 0x1100);
    // With an empty mask SetSignal changes nothing and simply returns the pending signals.
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 0;
    chiama(306);
    EXPECT_EQ(g_cpu.D[0], 0x1100u);
    g_cpu.D[0] = 0;
    // D1 chooses the bits to change and D0 gives their new value, so 0x1000 is cleared and 0x100
    // stays.
    g_cpu.D[1] = 0x1000;
    chiama(306);
    EXPECT_EQ(m68k_read32(principale + task::tc_SigRecvd), 0x100u);
    g_cpu.D[0] = 0;
    // No signal could end this wait, so it must return at once instead of blocking.
    chiama(318); // Wait(0)
    EXPECT_EQ(g_cpu.D[0], 0u);
    // SetTaskPri: old priority, signed.
    m68k_write8(principale + nodo::ln_Pri, uint8_t(-5));
    g_cpu.A[1] = principale;
    g_cpu.D[0] = 7;
    chiama(300);
    // The old priority is a signed byte and has to be sign-extended into D0; without that, -5
    // would come back as 251.
    EXPECT_EQ(g_cpu.D[0], uint32_t(-5));
    EXPECT_EQ(m68k_read8(principale + nodo::ln_Pri), 7u);
}

TEST_F(Exec, PublicPortsAndSemaphores) {
    const uint32_t p = os_alloca(msgport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(p + nodo::ln_Name, os_stringa("porta"));
    g_cpu.A[1] = p;
    // Adds the port, finds it by name, removes it and looks again. The search compares the text,
    // because os_stringa is called anew for every lookup.
    chiama(354);
    g_cpu.A[1] = os_stringa("porta");
    chiama(390);
    EXPECT_EQ(g_cpu.D[0], p);
    g_cpu.A[1] = p;
    chiama(360);
    g_cpu.A[1] = os_stringa("porta");
    chiama(390);
    EXPECT_EQ(g_cpu.D[0], 0u);

    const uint32_t s = os_alloca(46, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(s + nodo::ln_Name, os_stringa("sem"));
    g_cpu.A[1] = s;
    chiama(600); // AddSemaphore
    g_cpu.A[1] = os_stringa("sem");
    chiama(594);
    EXPECT_EQ(g_cpu.D[0], s);
    g_cpu.A[0] = s;
    chiama(720); // AttemptSemaphoreShared
    EXPECT_EQ(g_cpu.D[0], 1u);
    // The longword at offset 40 names the owner: after a successful shared attempt on a free
    // semaphore it is the calling task.
    EXPECT_EQ(m68k_read32(s + 40), principale);
    g_cpu.A[1] = s;
    chiama(606);
    g_cpu.A[1] = os_stringa("sem");
    chiama(594);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

TEST_F(Exec, LibraryVectors) {
    // SetFunction on a native vector: its own address comes back, the new
    // target is stored, and the native function still runs.
    g_cpu.A[1] = os_sysbase;
    // The offset is passed as a 16-bit value, 0xFEDA for -294, with the upper half of A0 clear.
    // The call must extend the sign itself to reach the slot below the library base.
    g_cpu.A[0] = uint32_t(-294) & 0xFFFF;
    g_cpu.D[0] = 0x123456;
    chiama(420);
    EXPECT_EQ(g_cpu.D[0], os_sysbase - 294);
    g_cpu.A[1] = os_sysbase;
    g_cpu.A[0] = uint32_t(-294) & 0xFFFF;
    g_cpu.D[0] = 0x654321;
    chiama(420);
    EXPECT_EQ(g_cpu.D[0], 0x123456u);
    g_cpu.A[1] = 0;
    // FindTask with A1 = 0 still answers with the current task, although its slot now holds
    // 0x654321.
    chiama(294);
    EXPECT_EQ(g_cpu.D[0], principale);

    g_cpu.A[1] = os_stringa("nessuna.library");
    g_cpu.D[0] = 0;
    testing::internal::CaptureStderr();
    chiama(552);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[os] OpenLibrary(\"nessuna.library\") = $000000\n");
    g_cpu.A[1] = os_stringa("x");
    chiama(96); // FindResident
    EXPECT_EQ(g_cpu.D[0], 0u);

    const uint32_t lib = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(lib + nodo::ln_Name, os_stringa("mia.library"));
    g_cpu.A[1] = lib;
    chiama(396);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::LibList, "mia.library"), lib);
    // AddLibrary also records the library in os_ultima_libreria, besides linking it into exec's
    // list.
    EXPECT_EQ(os_ultima_libreria, lib);
    const uint32_t dev = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(dev + nodo::ln_Name, os_stringa("mio.device"));
    g_cpu.A[1] = dev;
    chiama(432);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::DeviceList, "mio.device"), dev);
    const uint32_t res = os_alloca(64, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(res + nodo::ln_Name, os_stringa("mia.resource"));
    g_cpu.A[1] = res;
    chiama(486);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::ResourceList, "mia.resource"), res);
}

TEST_F(Exec, InterruptServers) {
    uint32_t is[4];
    for (uint32_t &i : is) {
        i = os_alloca(interrupt::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        // The four interrupts share one guest routine, which waits for g_scena.maschera and counts
        // its waits in g_tracce.wait_fatte. The count therefore tells how many of them ran.
        m68k_write32(i + interrupt::is_Code, SERVER_ATTENDE);
    }
    g_scena.maschera = 1u << 12;
    auto aggiungi_server = [&](int lvo, uint32_t i, uint32_t numero) {
        g_cpu.A[1] = i;
        g_cpu.D[0] = numero;
        chiama(lvo);
    };
    aggiungi_server(162, is[0], 5); // SetIntVector(5): runs like a server
    EXPECT_EQ(g_cpu.D[0], 0u);
    aggiungi_server(162, is[1], 3); // SetIntVector(3): recorded, never run
    aggiungi_server(168, is[2], 5);
    aggiungi_server(168, is[3], 5);
    ASSERT_EQ(s_n_server, 4);
    for (int q = 0; q < 2; q++) {
        // The first server's wait takes the signal; the others' waits give
        // up inside the frame, each after its 50 frames.
        g_tracce.wait_fatte = 0;
        // The first wait consumes the signal, so it is set again in each round; both frames then
        // start from the same state.
        m68k_write32(principale + task::tc_SigRecvd, 1u << 12);
        testing::internal::CaptureStderr();
        prova_exec::quadro_prova();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_tracce.wait_fatte, 3) << "the three vertical-blank entries";
    }
    // RemIntServer of the first of them: the last takes its place.
    g_cpu.A[1] = is[0];
    chiama(174);
    ASSERT_EQ(s_n_server, 3);
    // Removal fills the gap with the last entry instead of shifting the rest. The order is now 3,
    // 1, 2, and code that relies on the order of adding would go wrong here.
    EXPECT_EQ(s_server[0].interrupt, is[3]);
    EXPECT_EQ(s_server[1].interrupt, is[1]);
    // The seventeenth is dropped.
    for (int i = 0; i < 20; i++)
        aggiungi_server(168, is[2], 5);
    // Three entries are left and twenty more are offered, so the table fills up and the surplus
    // calls change nothing.
    EXPECT_EQ(s_n_server, MAX_SERVER);
    // Cause runs the interrupt at once, keeping the caller's registers.
    g_tracce.wait_fatte = 0;
    m68k_write32(principale + task::tc_SigRecvd, 1u << 12);
    // This is the interrupt set for number 3, which the frames above never ran. Cause runs it
    // directly, and the single wait counted is its own.
    g_cpu.A[1] = is[1];
    g_cpu.D[5] = 0x55;
    chiama(180);
    EXPECT_EQ(g_tracce.wait_fatte, 1);
    EXPECT_EQ(g_tracce.wait_d0, 1u << 12);
    EXPECT_EQ(g_cpu.D[5], 0x55u);
}

TEST_F(Exec, AlertPrintsAndReturnsUnlessDeadEnd) {
    // Bit 31 is clear, so this alert is recoverable: it prints its line and the test goes on.
    g_cpu.D[7] = 0x00010000;
    testing::internal::CaptureStderr();
    chiama(108);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[os] Alert $00010000\n");
}

using ExecVettoriDeathTest = Exec;

TEST_F(ExecVettoriDeathTest, DeadEndAlertAndColdRebootEndTheProgram) {
    // Bit 31 marks a dead end, which stops the program with status 3, while ColdReboot leaves with
    // 0. Both end the process, so they run in GoogleTest's child processes.
    EXPECT_EXIT(
        {
            g_cpu.D[7] = 0x80000000u;
            chiama(108);
        },
        testing::ExitedWithCode(3), "\\[os\\] Alert \\$80000000");
    EXPECT_EXIT(chiama(726), testing::ExitedWithCode(0),
                "ColdReboot: il programma vuole riavviare l'Amiga, esco");
}

} // namespace
