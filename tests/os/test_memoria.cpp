// Guest memory zones: flags, first fit and merging, the failed-free
// messages, AvailMem, the string helpers and the memory vectors.
#include <gtest/gtest.h>

#include <vector>

#include "os/strutture/nodo.h"
#include "prova_os.h"

namespace {

using prova_os::Os;

class Zone : public Os {
  protected:
    void SetUp() override {
        Os::SetUp();
        zona_init(&s_chip, 0x4000, OS_FINE_CHIP);
        zona_init(&s_fast, 0x4D0000, OS_FINE_FAST);
        zona_init(&s_alta, OS_INIZIO_ALTA, OS_FINE_ALTA);
    }
};

TEST_F(Zone, FlagsChooseTheZone) {
    struct Caso {
        int32_t flag;
        uint32_t dimensione;
        uint32_t atteso;
    };
    // In sequence on fresh zones: each row sees the rows before it.
    const Caso casi[] = {
        {0, 0, 0},
        {0, 1, 0x8000000},
        {0, 1, 0x8000008},
        {MEMF_PUBLIC, 9, 0x8000010},
        {MEMF_CHIP, 100, 0x4000},
        {MEMF_CHIP | MEMF_PUBLIC, 8, 0x4068},
        {MEMF_24BITDMA, 100, 0x4D0000},
        {MEMF_FAST, 8, 0x8000020},
        {MEMF_FAST | MEMF_24BITDMA, 8, 0x4D0068},
        {MEMF_CHIP | MEMF_FAST, 8, 0},
        {0x40000000, 8, 0x8000028}, // unknown bits are ignored
    };
    for (const Caso &c : casi)
        EXPECT_EQ(os_alloca(c.dimensione, c.flag), c.atteso)
            << "flags $" << std::hex << c.flag << " size " << std::dec << c.dimensione;
}

TEST_F(Zone, FullZonesFallBackOrFail) {
    // The whole fast zone taken: 24-bit requests fall back to chip memory.
    ASSERT_EQ(os_alloca(OS_FINE_FAST - 0x4D0000, MEMF_24BITDMA), 0x4D0000u);
    EXPECT_EQ(os_alloca(100, MEMF_24BITDMA), 0x4000u);
    // The high zone taken too: MEMF_FAST never comes from chip memory.
    ASSERT_EQ(os_alloca(OS_FINE_ALTA - OS_INIZIO_ALTA, 0), OS_INIZIO_ALTA);
    EXPECT_EQ(os_alloca(8, MEMF_FAST), 0u);
    EXPECT_EQ(os_alloca(8, 0), 0x4068u);
}

TEST_F(Zone, SizesThatWrapWhenRoundedFail) {
    const uint32_t prima = os_disponibile(0);
    for (uint32_t d : {0xFFFFFFFFu, 0xFFFFFFF9u, 0xFFFFFFFCu})
        EXPECT_EQ(os_alloca(d, 0), 0u) << std::hex << d;
    EXPECT_EQ(os_disponibile(0), prima);
    // AllocVec's four extra bytes must not wrap either.
    g_cpu.D[0] = 0xFFFFFFFE;
    g_cpu.D[1] = 0;
    e_allocvec();
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(os_disponibile(0), prima);
}

TEST_F(Zone, ClearFlagZeroesAReusedBlock) {
    const uint32_t a = os_alloca(16, MEMF_CHIP);
    for (uint32_t i = 0; i < 16; i++)
        m68k_write8(a + i, 0xAA);
    os_libera(a, 16);
    EXPECT_EQ(os_alloca(16, MEMF_CHIP), a);
    EXPECT_EQ(m68k_read32(a + 12), 0xAAAAAAAAu) << "without MEMF_CLEAR the block keeps its bytes";
    os_libera(a, 16);
    EXPECT_EQ(os_alloca(16, MEMF_CHIP | MEMF_CLEAR), a);
    for (uint32_t i = 0; i < 16; i++)
        EXPECT_EQ(m68k_read8(a + i), 0u) << i;
}

TEST_F(Zone, FreesMergeWithTheirNeighbours) {
    // A block that fills a free block exactly removes that entry.
    Zona z = {};
    zona_init(&z, 0x1000, 0x1030);
    const uint32_t a = zona_alloca(&z, 16), b = zona_alloca(&z, 16), c = zona_alloca(&z, 16);
    EXPECT_EQ(z.n, 0);
    EXPECT_EQ(zona_alloca(&z, 8), 0u);
    // First, third, second: the last free merges on both sides.
    zona_libera(&z, a, 16);
    zona_libera(&z, c, 16);
    EXPECT_EQ(z.n, 2);
    zona_libera(&z, b, 16);
    ASSERT_EQ(z.n, 1);
    EXPECT_EQ(z.liberi[0].indirizzo, 0x1000u);
    EXPECT_EQ(z.liberi[0].dimensione, 0x30u);
    // Merging only forward keeps the array sorted.
    zona_alloca(&z, 0x30);
    zona_libera(&z, 0x1020, 16);
    zona_libera(&z, 0x1010, 16);
    ASSERT_EQ(z.n, 1);
    EXPECT_EQ(z.liberi[0].indirizzo, 0x1010u);
    EXPECT_EQ(zona_libera_tot(&z, 0), 0x20u);
    free(z.liberi);
}

TEST_F(Zone, TheSixtyFifthFreeBlockGrowsTheArray) {
    const uint32_t prima = os_disponibile(MEMF_CHIP);
    uint32_t blocchi[130];
    for (uint32_t &b : blocchi)
        b = os_alloca(8, MEMF_CHIP);
    for (int i = 0; i < 130; i += 2)
        os_libera(blocchi[i], 8);
    // 65 freed blocks plus the rest of the zone.
    EXPECT_EQ(s_chip.n, 66);
    EXPECT_EQ(s_chip.capacita, 128);
    for (int i = 0; i < s_chip.n; i++)
        EXPECT_EQ(s_chip.liberi[i].indirizzo, i < 65 ? blocchi[2 * i] : blocchi[129] + 8);
    for (int i = 1; i < 130; i += 2)
        os_libera(blocchi[i], 8);
    EXPECT_EQ(s_chip.n, 1);
    EXPECT_EQ(os_disponibile(MEMF_CHIP), prima);
}

TEST_F(Zone, FreeOutsideEveryZoneIsReportedAndIgnored) {
    g_os_quadri = 77;
    os_freemem_da = 0x23A456;
    g_cpu.A[2] = 0x1234;
    const uint32_t prima = os_disponibile(0);
    struct Caso {
        uint32_t a, d;
        const char *atteso;
    };
    const Caso casi[] = {
        {0x7FFFFF8, 0x100,
         "[os] FreeMem di un blocco mai allocato: $07FFFFF8 (256 byte) al quadro 77, da $23A456 "
         "(A2=$00001234)\n"},
        // Runs past the chip zone's end.
        {0x1DFFF8, 16,
         "[os] FreeMem di un blocco mai allocato: $001DFFF8 (16 byte) al quadro 77, da $23A456 "
         "(A2=$00001234)\n"},
        // A size that would wrap when rounded.
        {0x8000000, 0xFFFFFFFF,
         "[os] FreeMem di un blocco mai allocato: $08000000 (4294967295 byte) al quadro 77, da "
         "$23A456 (A2=$00001234)\n"},
        {0, 0x100, ""},
        {0x4000, 0, ""},
    };
    for (const Caso &c : casi) {
        testing::internal::CaptureStderr();
        os_libera(c.a, c.d);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.atteso);
        EXPECT_EQ(os_disponibile(0), prima);
    }
}

// Frees that would put an address among the free blocks twice: a
// misaligned address (never handed out), a block freed again, and blocks
// whose range reaches free memory on either side. Each is refused with its
// reason and leaves the zone exactly as it was; afterwards every block the
// zone hands out is distinct from those still held.
TEST_F(Zone, BadAndDoubleFreesAreRefusedAndChangeNothing) {
    const uint32_t a = os_alloca(32, MEMF_CHIP); // $4000
    const uint32_t b = os_alloca(32, MEMF_CHIP); // $4020
    const uint32_t c = os_alloca(32, MEMF_CHIP); // $4040
    const uint32_t d = os_alloca(32, MEMF_CHIP); // $4060
    const uint32_t e = os_alloca(0x10, 0);       // $8000000
    ASSERT_EQ(a, 0x4000u);
    ASSERT_EQ(d, 0x4060u);
    ASSERT_EQ(e, OS_INIZIO_ALTA);
    os_libera(b, 32);
    const uint32_t alla_fine = os_alloca(8, MEMF_CHIP); // $4020, b's first bytes
    ASSERT_EQ(alla_fine, b);
    os_libera(alla_fine, 8); // [$4020, $4040) free again
    struct Caso {
        uint32_t a, d;
        const char *atteso;
    };
    const Caso casi[] = {
        {a + 4, 8, "[os] FreeMem($004004, 8) rifiutato: non allineato\n"},
        {c + 1, 31, "[os] FreeMem($004041, 31) rifiutato: non allineato\n"},
        {e + 2, 16, "[os] FreeMem($8000002, 16) rifiutato: non allineato\n"},
        {b, 32, "[os] FreeMem($004020, 32) rifiutato: gia' libero\n"},
        {b + 8, 8, "[os] FreeMem($004028, 8) rifiutato: gia' libero\n"},
        // a with a size that runs into b's free range; one from inside it
        // into c.
        {a, 40, "[os] FreeMem($004000, 40) rifiutato: gia' libero\n"},
        {b + 24, 16, "[os] FreeMem($004038, 16) rifiutato: gia' libero\n"},
        // Past d lies the rest of the zone, free since the start.
        {d, 33, "[os] FreeMem($004060, 33) rifiutato: gia' libero\n"},
        {d + 32, 8, "[os] FreeMem($004080, 8) rifiutato: gia' libero\n"},
    };
    const int32_t n_prima = s_chip.n;
    std::vector<BloccoLibero> liberi_prima(s_chip.liberi, s_chip.liberi + s_chip.n);
    for (const Caso &k : casi) {
        testing::internal::CaptureStderr();
        os_libera(k.a, k.d);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.atteso);
        ASSERT_EQ(s_chip.n, n_prima) << k.atteso;
        for (int32_t i = 0; i < n_prima; i++) {
            EXPECT_EQ(s_chip.liberi[i].indirizzo, liberi_prima[size_t(i)].indirizzo) << k.atteso;
            EXPECT_EQ(s_chip.liberi[i].dimensione, liberi_prima[size_t(i)].dimensione) << k.atteso;
        }
    }
    EXPECT_EQ(s_alta.liberi[0].indirizzo, e + 0x10);
    // The zone hands out b's range once, then memory past d: never a, c,
    // d or a second copy of b.
    const uint32_t primo = os_alloca(32, MEMF_CHIP), secondo = os_alloca(32, MEMF_CHIP);
    EXPECT_EQ(primo, b);
    EXPECT_EQ(secondo, d + 32);
    // The held blocks free as usual, merging into one zone-wide block.
    for (uint32_t x : {a, c, d, primo, secondo}) {
        testing::internal::CaptureStderr();
        os_libera(x, 32);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << std::hex << x;
    }
    EXPECT_EQ(s_chip.n, 1);
    EXPECT_EQ(os_disponibile(MEMF_CHIP), OS_FINE_CHIP - 0x4000);
}

TEST_F(Zone, TheRequesterBufferIsNeverFreed) {
    const uint32_t buf = os_alloca(os_asl_buf_dim, MEMF_CHIP);
    const uint32_t dopo = os_alloca(8, MEMF_CHIP);
    os_asl_buf = buf;
    const uint32_t prima = os_disponibile(0);
    for (uint32_t a : {buf, buf + 1272, buf - 8}) {
        testing::internal::CaptureStderr();
        os_libera(a, 16);
        char atteso[160];
        snprintf(atteso, sizeof atteso,
                 "[os] FreeMem $%08X (16 byte) sopra il blocco del requester $%08X: ignorato\n", a,
                 buf);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), atteso);
    }
    EXPECT_EQ(os_disponibile(0), prima);
    // The block just after it is freed as usual.
    ASSERT_EQ(dopo, buf + os_asl_buf_dim);
    testing::internal::CaptureStderr();
    os_libera(dopo, 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(os_disponibile(0), prima + 8);
}

TEST_F(Zone, AvailMemByFlags) {
    os_alloca(0x1000, MEMF_CHIP);
    const uint32_t chip = OS_FINE_CHIP - 0x4000 - 0x1000;
    const uint32_t fast = OS_FINE_FAST - 0x4D0000;
    const uint32_t alta = OS_FINE_ALTA - OS_INIZIO_ALTA;
    // A hole at the chip zone's start: the largest block is the rest.
    const uint32_t buco = os_alloca(0x2000, MEMF_CHIP);
    os_alloca(8, MEMF_CHIP);
    os_libera(buco, 0x2000);
    const uint32_t chip_tot = chip - 8, chip_max = chip - 0x2000 - 8;
    struct Caso {
        int32_t flag;
        uint32_t atteso;
    };
    const Caso casi[] = {
        {0, chip_tot + fast + alta},       {MEMF_CHIP, chip_tot},
        {MEMF_FAST, fast + alta},          {MEMF_LARGEST | MEMF_CHIP, chip_max},
        {MEMF_LARGEST | MEMF_FAST, alta},  {MEMF_LARGEST, alta},
        {MEMF_CHIP | MEMF_FAST, chip_tot},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(os_disponibile(c.flag), c.atteso) << std::hex << c.flag;
}

TEST_F(Zone, StringsCrossBetweenHostAndGuest) {
    const uint32_t s = os_stringa("timer.device");
    EXPECT_GE(s, OS_INIZIO_ALTA);
    EXPECT_EQ(prova_os::leggi_stringa(s), "timer.device");
    char buf[8];
    EXPECT_STREQ(os_leggi_stringa(s, buf, 1), "");
    EXPECT_STREQ(os_leggi_stringa(s, buf, sizeof buf), "timer.d");
    EXPECT_STREQ(os_leggi_stringa(0, buf, sizeof buf), "");
    // A string running into the end of guest memory stops there.
    for (uint32_t i = 0; i < 4; i++)
        m68k_write8(0xFFFFFFC + i, 'a' + i);
    EXPECT_STREQ(os_leggi_stringa(0xFFFFFFC, buf, sizeof buf), "abcd");
}

TEST_F(Zone, MemoryVectorsThroughTheBridge) {
    const uint32_t exec = os_sysbase;
    const uint32_t prima = os_disponibile(0);
    // AllocVec(10, 0): 14 bytes, rounded to 16 by the zone.
    g_cpu.D[0] = 10;
    g_cpu.D[1] = 0;
    g_cpu.D[5] = 0x5555;
    chiama(exec, 684);
    const uint32_t v = g_cpu.D[0];
    EXPECT_EQ(v, 0x8000004u);
    EXPECT_EQ(m68k_read32(v - 4), 14u);
    EXPECT_EQ(os_disponibile(0), prima - 16);
    EXPECT_EQ(g_cpu.D[5], 0x5555u);
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
    g_cpu.A[1] = v;
    chiama(exec, 690);
    EXPECT_EQ(os_disponibile(0), prima);
    g_cpu.A[1] = 0; // FreeVec(0) does nothing
    chiama(exec, 690);
    EXPECT_EQ(os_disponibile(0), prima);

    // AllocMem, AvailMem, FreeMem.
    g_cpu.D[0] = 100;
    g_cpu.D[1] = MEMF_CHIP | MEMF_CLEAR;
    chiama(exec, 198);
    EXPECT_EQ(g_cpu.D[0], 0x4000u);
    g_cpu.D[1] = MEMF_CHIP;
    chiama(exec, 216);
    EXPECT_EQ(g_cpu.D[0], OS_FINE_CHIP - 0x4000 - 104);
    g_cpu.A[1] = 0x4000;
    g_cpu.D[0] = 100;
    chiama(exec, 210);
    EXPECT_EQ(os_disponibile(0), prima);
    // FreeMem keeps its caller for the failed-free line: the mark 12 that
    // os_chiama_68k pushed.
    EXPECT_EQ(os_freemem_da, 12u);
}

class Guardia : public Zone {
  protected:
    void SetUp() override {
        Zone::SetUp();
        req = os_crea_libreria(&s_def_req, NT_LIBRARY);
    }
    // AllocMem or FreeMem as called from a guest return address.
    static uint32_t da(uint32_t chiamante, void (*vettore)(), uint32_t d0, uint32_t a1 = 0) {
        g_cpu.A[7] = prova_os::PILA - 4;
        m68k_write32(g_cpu.A[7], chiamante);
        g_cpu.D[0] = d0;
        g_cpu.D[1] = MEMF_CLEAR;
        g_cpu.A[1] = a1;
        vettore();
        g_cpu.A[7] = prova_os::PILA;
        return g_cpu.D[0];
    }
    static constexpr VettoreLibreria s_vettori_req[] = {{6, "Open", nullptr}};
    static constexpr DefLibreria s_def_req = {"req.library", 1, 1, 34, s_vettori_req};
    uint32_t req = 0;
};

TEST_F(Guardia, AChangedFieldOfTheRequesterBlockIsReportedOnce) {
    os_traccia = 1;
    testing::internal::CaptureStderr();
    const uint32_t b = da(0x204100, e_allocmem, 400);
    ASSERT_NE(b, 0u);
    os_guardia_req("a/b");           // the field is 0: still unknown
    m68k_write32(b + 0x178, 0x1234); // not req.library's base: still unknown
    os_guardia_req("a/b");
    m68k_write32(b + 0x178, req);
    os_guardia_req("a/b");
    os_guardia_req("a/b");
    m68k_write32(b + 0x160, 0xCAFE);
    m68k_write32(b + 0x178, 0x5555);
    g_os_quadri = 12;
    os_guardia_req("dos.library/Write");
    m68k_write32(b + 0x178, 0x6666);
    os_guardia_req(nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    char atteso[1024];
    snprintf(
        atteso, sizeof atteso,
        "[guardia] struttura del requester $%08X (400 byte, da $204100)\n"
        "[guardia] campo $178 = $%08X: sorvegliato\n"
        "[guardia] q12 struttura del requester $%08X: campo $178 da $%08X a $00005555 dopo "
        "dos.library/Write\n"
        "[guardia] intorno: 0000CAFE 00000000 00000000 00000000 00000000 00000000 00005555 00000000"
        " 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000\n",
        b, req, b, req);
    EXPECT_EQ(err, atteso);
}

TEST_F(Guardia, OnlyLargeBlocksOfTheRequesterAreWatched) {
    struct Caso {
        uint32_t chiamante, dimensione;
    };
    for (const Caso c : {Caso{0x204100, 383}, Caso{0x203FFE, 400}, Caso{0x209000, 400}}) {
        const uint32_t b = da(c.chiamante, e_allocmem, c.dimensione);
        m68k_write32(b + 0x178, req);
        os_guardia_req("x");
        m68k_write32(b + 0x178, 1);
        testing::internal::CaptureStderr();
        os_guardia_req("x");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
            << std::hex << c.chiamante << " " << c.dimensione;
    }
}

TEST_F(Guardia, FreeingTheBlockEndsTheWatch) {
    // Freed exactly by the requester's own code: silent.
    uint32_t b = da(0x204100, e_allocmem, 400);
    testing::internal::CaptureStderr();
    da(0x208FFE, e_freemem, 400, b);
    m68k_write32(b + 0x178, req);
    os_guardia_req("x");
    m68k_write32(b + 0x178, 1);
    os_guardia_req("x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Freed over by anyone else: one line, then the watch is over.
    b = da(0x204100, e_allocmem, 400);
    testing::internal::CaptureStderr();
    da(0x23A010, e_freemem, 8, b + 0x100);
    da(0x23A010, e_freemem, 8, b + 0x108);
    char atteso[160];
    snprintf(atteso, sizeof atteso,
             "[guardia] FreeMem $%08X (8) sopra la struttura del requester $%08X, da $23A010\n",
             b + 0x100, b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), atteso);
}

} // namespace
