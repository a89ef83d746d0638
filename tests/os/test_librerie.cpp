// The library registry, the jump tables, the vector bridge and its stubs,
// the missing-vector report, MakeLibrary, InitStruct, and disk libraries
// built from a hand-written translated library.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "os/device.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "prova_os.h"
#include "runtime/debug/amiga_debug.h"

namespace {

using namespace ospite_os;
using prova_os::Os;

// Counts the runs of prova_funzione across tests, so a test sets it to 0 just before the calls it
// measures.
int g_chiamate_prova = 0;
void prova_funzione() {
    g_chiamate_prova++;
    g_cpu.D[0] = 0x600D;
}

// One table serves the three descriptors below. A null function makes the slot a missing vector,
// and a null name makes its report print "?". The LVOs must run 6, 12, 18 without a gap, as the
// assertion after it checks at compile time.
constexpr VettoreLibreria s_vettori_dev[] = {
    {6, "Open", nullptr},   {12, "Close", prova_funzione},   {18, "Expunge", nullptr},
    {24, nullptr, nullptr}, {30, "BeginIO", prova_funzione}, {36, "AbortIO", prova_funzione},
};
static_assert(vettori_in_ordine(s_vettori_dev));
const DefLibreria s_def_dev = {"prova.device", 34, 6, 34, s_vettori_dev};
// Version 37 is the limit the OpenLibrary cases probe, and the positive size of 10 is the one that
// must come out as 34.
const DefLibreria s_def_lib = {"prova.library", 37, 6, 10, s_vettori_dev};
const DefLibreria s_def_res = {"prova.resource", 34, 6, 34, s_vettori_dev};

constexpr VettoreLibreria s_fuori_ordine[] = {{6, "Open", nullptr}, {18, "Expunge", nullptr}};
static_assert(!vettori_in_ordine(s_fuori_ordine), "the order guard must catch a gap");

// Builds the exact report line for a positive LVO, printed behind a minus sign. It does not handle
// a null name, so callers pass "?" for an unnamed vector.
std::string riga_manca(const char *lib, const char *nome, int lvo) {
    char s[128];
    snprintf(s, sizeof s, "[os] manca %s/%s (LVO -%d)\n", lib, nome, lvo);
    return s;
}

TEST_F(Os, ExecBaseJumpTable) {
    const uint32_t b = os_sysbase;
    ASSERT_NE(b, 0u);
    EXPECT_LT(b, 0xA00000u);
    EXPECT_EQ(m68k_read32(4), b);
    // 131 vectors: 786 bytes rounded up to 788.
    EXPECT_EQ(m68k_read16(b + libreria::lib_NegSize), 788u);
    EXPECT_EQ(m68k_read16(b + libreria::lib_PosSize), 632u);
    EXPECT_EQ(os_libreria(0)->n_vettori, 131);
    // Each 6-byte entry is a JMP abs.l, opcode 0x4EF9 and then a longword, whose target is the
    // entry itself. The last one is at 131 * 6 = 786, so the 2 bytes that round the table up to
    // 788 hold no vector.
    for (int lvo = 6; lvo <= 786; lvo += 6) {
        EXPECT_EQ(m68k_read16(b - lvo), 0x4EF9u) << lvo;
        EXPECT_EQ(m68k_read32(b - lvo + 2), b - lvo) << lvo;
    }
    EXPECT_EQ(prova_os::leggi_stringa(m68k_read32(b + nodo::ln_Name)), "exec.library");
    EXPECT_EQ(m68k_read8(b + nodo::ln_Type), NT_LIBRARY);
    EXPECT_EQ(os_base("exec.library"), b);
    EXPECT_EQ(lib_nome("exec.library"), os_libreria(0));
    // Names are matched with their case: a capital E finds nothing.
    EXPECT_EQ(os_base("Exec.library"), 0u);
}

TEST_F(Os, NativeVectorRunsThroughTheBridgeAndKeepsTheOtherRegisters) {
    // Rows and vectors are counted from 0 here: row 0 is exec, and AvailMem at LVO 216 is the 36th
    // slot, hence index 35.
    const uint64_t prima = amiga_debug_api_n(0, 35, nullptr, nullptr);
    for (int i = 2; i < 8; i++)
        g_cpu.D[i] = 0x1000u + i;
    for (int i = 0; i < 7; i++)
        g_cpu.A[i] = 0x2000u + i;
    // The copy is taken before D1 receives the argument, so D1 is checked on its own and left out
    // of the loop. The address loop includes A7: after the call the return mark must be off the
    // stack again.
    const GuestRegisters atteso = g_cpu;
    g_cpu.D[1] = MEMF_CHIP;
    chiama(os_sysbase, 216); // AvailMem
    EXPECT_EQ(g_cpu.D[0], os_disponibile(MEMF_CHIP));
    EXPECT_EQ(g_cpu.D[1], uint32_t(MEMF_CHIP));
    for (int i = 2; i < 8; i++)
        EXPECT_EQ(g_cpu.D[i], atteso.D[i]) << "D" << i;
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_cpu.A[i], atteso.A[i]) << "A" << i;
    const char *nome = nullptr;
    EXPECT_EQ(amiga_debug_api_n(0, 35, &nome, nullptr), prima + 1);
    EXPECT_STREQ(nome, "AvailMem");
}

TEST_F(Os, TraceLineAroundANativeCall) {
    os_traccia = 1;
    // The frame counter supplies the "q9" of the line. The registers printed are those on entry,
    // with D0 still 0, and the result of the call stands after the arrow.
    g_os_quadri = 9;
    g_cpu.D[0] = 0;
    g_cpu.D[1] = MEMF_CHIP;
    g_cpu.A[0] = 0x123456;
    testing::internal::CaptureStderr();
    chiama(os_sysbase, 216);
    char atteso[256];
    // The caller is the return mark 12 that os_chiama_68k pushed, less 4.
    snprintf(atteso, sizeof atteso,
             "[os] q9 T000000 exec.library/AvailMem da $000008 D0=00000000 D1=00000002 D2=00000000 "
             "D3=00000000 A0=123456 A1=000000 A4=000000 A7=1FEFF8 -> %08X\n",
             os_disponibile(MEMF_CHIP));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), atteso);
}

TEST_F(Os, MissingVectorsAreReportedOncePerVector) {
    struct Caso {
        int lvo;
        const char *nome;
        bool base; // the Open vector answers with the base
    };
    const Caso casi[] = {
        {204, "AllocAbs", false}, // a native function that answers as missing
        {42, "Schedule", false},  // a slot with no function
        {6, "Open", true},
        {786, "ObtainQuickVector", false}, // beyond the descriptor: the V40 names
    };
    // Three calls in a row: the first prints the line and the other two must be silent. D0 is
    // reloaded with 0x77 each time, because the answer, 0 or the base, has to be given on silent
    // calls too.
    for (const Caso &c : casi)
        for (int volta = 0; volta < 3; volta++) {
            g_cpu.D[0] = 0x77;
            testing::internal::CaptureStderr();
            chiama(os_sysbase, c.lvo);
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      volta == 0 ? riga_manca("exec.library", c.nome, c.lvo) : "")
                << c.nome << " call " << volta + 1;
            EXPECT_EQ(g_cpu.D[0], c.base ? os_sysbase : 0u) << c.nome;
        }
}

TEST_F(Os, DevicesAndResourcesJoinTheirExecBaseLists) {
    const uint32_t dev = os_crea_libreria(&s_def_dev, NT_DEVICE);
    const uint32_t lib = os_crea_libreria(&s_def_lib, NT_LIBRARY);
    const uint32_t res = os_crea_libreria(&s_def_res, NT_RESOURCE);
    for (uint32_t b : {dev, lib, res})
        EXPECT_LT(b, 0xA00000u);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::DeviceList, "prova.device"), dev);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::LibList, "prova.library"), lib);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::ResourceList, "prova.resource"), res);
    // A positive size below a Library's is raised to 34; no V40 row: the
    // descriptor's version.
    EXPECT_EQ(m68k_read16(lib + libreria::lib_PosSize), 34u);
    EXPECT_EQ(m68k_read16(lib + libreria::lib_Version), 37u);
    // Six vectors take 36 bytes, already a multiple of 4, so nothing is added here, unlike the 786
    // bytes of exec that become 788.
    EXPECT_EQ(m68k_read16(dev + libreria::lib_NegSize), 36u);

    // A device's Open: the base and the missing line once; its Close runs.
    testing::internal::CaptureStderr();
    chiama(dev, 6);
    EXPECT_EQ(g_cpu.D[0], dev);
    // The second Open still returns the device but adds no line, so the captured text holds one
    // line for LVO 6 and one for the unnamed slot at 24.
    chiama(dev, 6);
    chiama(dev, 24);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              riga_manca("prova.device", "Open", 6) + riga_manca("prova.device", "?", 24));
    g_chiamate_prova = 0;
    chiama(dev, 12);
    EXPECT_EQ(g_chiamate_prova, 1);
    EXPECT_EQ(g_cpu.D[0], 0x600Du);
}

TEST_F(Os, RegistryHoldsFortyEightRows) {
    char nomi[MAX_LIBRERIE][16];
    DefLibreria def[MAX_LIBRERIE];
    // Starts at 1 because exec already holds row 0; the 47 rows added here fill the table of 48.
    for (int i = 1; i < MAX_LIBRERIE; i++) {
        snprintf(nomi[i], sizeof nomi[i], "l%d.library", i);
        def[i] = {nomi[i], 34, 6, 34, s_vettori_dev};
        ASSERT_NE(os_crea_libreria(&def[i], NT_LIBRARY), 0u) << i;
    }
    EXPECT_EQ(os_n_librerie(), MAX_LIBRERIE);
    testing::internal::CaptureStderr();
    // With the table full, both ways of registering must fail cleanly: a null result, one line on
    // stderr and an unchanged row count.
    EXPECT_EQ(os_crea_libreria(&s_def_lib, NT_LIBRARY), 0u);
    EXPECT_EQ(os_libreria_disco("disco.library", 0x220000, 34, 0, 0, 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[os] registro delle librerie pieno (48): prova.library non registrata\n"
              "[os] registro delle librerie pieno (48): disco.library non registrata\n");
    EXPECT_EQ(os_n_librerie(), MAX_LIBRERIE);
    EXPECT_EQ(os_base("prova.library"), 0u);
    // The last row is still reached by its vectors.
    g_chiamate_prova = 0;
    chiama(os_base("l47.library"), 30);
    EXPECT_EQ(g_chiamate_prova, 1);
}

TEST_F(Os, TheMissingReportRemembers512Pairs) {
    testing::internal::CaptureStderr();
    // Fills the memory of the report with distinct pairs. From then on a known pair stays silent,
    // while a new one cannot be remembered and is printed on every call, which is why the
    // y.library line is expected twice.
    for (int i = 0; i < MAX_MANCANTI; i++)
        os_manca("x.library", nullptr, 6 * (i + 1));
    os_manca("x.library", nullptr, 6); // remembered: silent
    os_manca("y.library", "Nuova", 6);
    os_manca("y.library", "Nuova", 6);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string coda =
        riga_manca("y.library", "Nuova", 6) + riga_manca("y.library", "Nuova", 6);
    ASSERT_GE(err.size(), coda.size());
    EXPECT_EQ(err.substr(err.size() - coda.size()), coda);
    EXPECT_EQ(err.substr(0, err.size() - coda.size()).find(riga_manca("x.library", "?", 6)), 0u);
    // The line for LVO -6 was found at offset 0, so a search from offset 1 would find a repeat.
    // The closing parenthesis in the line keeps -60 or -600 from matching.
    EXPECT_EQ(err.find(riga_manca("x.library", "?", 6), 1), std::string::npos);
}

TEST_F(Os, AddressesThatAreNotVectorEntries) {
    const uint32_t b = os_sysbase;
    g_cpu.D[0] = 0x77;
    // Inside an entry, not at its start; below the table; the base itself.
    for (uint32_t a : {b - 5, b - 4, b - 792, b}) {
        // A return of 0 means the address was not taken, and the registers must then be as they
        // were.
        EXPECT_EQ(recomp_dispatch_ram_stub(a), 0) << std::hex << a;
        EXPECT_EQ(g_cpu.D[0], 0x77u);
    }
    // This check is by range and not by entry start: b - 5 counts as inside the table though the
    // dispatcher refuses it. It ends at the last vector, 786, so the rounding bytes down to 788
    // are outside.
    EXPECT_EQ(os_e_vettore_libreria(b - 5), 1);
    EXPECT_EQ(os_e_vettore_libreria(b - 786), 1);
    EXPECT_EQ(os_e_vettore_libreria(b - 788), 0);
    EXPECT_EQ(os_e_vettore_libreria(b - 792), 0);
    EXPECT_EQ(os_e_vettore_libreria(b), 0);
}

TEST_F(Os, HighZoneAddressesAreNeverTakenForVectors) {
    const uint32_t b = os_sysbase;
    g_cpu.D[1] = 0;
    // The same low 24 bits in the high zone: not AllocMem.
    g_cpu.D[0] = 64;
    // LVO 198 is AllocMem and D0 is its size argument. D0 still at 64 shows that no allocation
    // took place.
    EXPECT_EQ(recomp_dispatch_ram_stub(OS_INIZIO_ALTA + (b - 198)), 0);
    EXPECT_EQ(g_cpu.D[0], 64u);
    EXPECT_EQ(os_e_vettore_libreria(OS_INIZIO_ALTA + (b - 198)), 0);
    // Any other top byte is cut away, as a 24-bit bus sees it: AllocMem
    // hands out the block after exec's name.
    EXPECT_EQ(recomp_dispatch_ram_stub(0xFF000000u | (b - 198)), 1);
    // The exact address depends on nothing else having been allocated before: the 12 letters of
    // "exec.library" and their NUL, rounded up to 16, give the offset 0x10. Another allocation in
    // the set-up would move it.
    EXPECT_EQ(g_cpu.D[0], 0x8000010u);
}

TEST_F(Os, TinyStubsOutsideEveryTable) {
    struct Caso {
        const char *nome;
        uint16_t parole[3];
        bool preso;
        uint32_t d3, d5;
        uint16_t sr;
    };
    // MOVEQ sign-extends its byte, so 0x76FF puts 0xFFFFFFFF in D3; it sets N and Z from the
    // value, clears V and C and keeps X. When a NOP follows instead of RTS the whole stub is
    // refused with D3 still 0xAA, so both words must be recognised before anything changes. The
    // 0x55 in D5 is the mark left by the code at SOLO_RTS.
    const Caso casi[] = {
        {"MOVEQ #-1,D3; RTS", {0x76FF, 0x4E75, 0}, true, 0xFFFFFFFF, 0, SR_X | SR_S | SR_N},
        {"MOVEQ #0,D3; RTS", {0x7600, 0x4E75, 0}, true, 0, 0, SR_X | SR_S | SR_Z},
        {"MOVEQ #5,D3; RTS", {0x7605, 0x4E75, 0}, true, 5, 0, SR_X | SR_S},
        {"MOVEQ #5,D3; NOP", {0x7605, 0x4E71, 0}, false, 0xAA, 0, SR_X | SR_S | SR_C | SR_V},
        {"RTS", {0x4E75, 0, 0}, true, 0xAA, 0, SR_X | SR_S | SR_C | SR_V},
        {"JMP SOLO_RTS",
         {0x4EF9, uint16_t(SOLO_RTS >> 16), uint16_t(SOLO_RTS)},
         true,
         0xAA,
         0x55,
         SR_X | SR_S | SR_C | SR_V},
        {"NOP", {0x4E71, 0, 0}, false, 0xAA, 0, SR_X | SR_S | SR_C | SR_V},
    };
    constexpr uint32_t A = 0x300000;
    for (const Caso &c : casi) {
        for (uint32_t i = 0; i < 3; i++)
            m68k_write16(A + 2 * i, c.parole[i]);
        g_cpu.D[3] = 0xAA;
        g_cpu.D[5] = 0;
        // Starts with C and V set, so a MOVEQ that forgot to clear them shows up, and with X and S
        // set, which must survive in every case.
        g_cpu.SR = SR_X | SR_S | SR_C | SR_V;
        EXPECT_EQ(recomp_dispatch_ram_stub(A), c.preso ? 1 : 0) << c.nome;
        EXPECT_EQ(g_cpu.D[3], c.d3) << c.nome;
        EXPECT_EQ(g_cpu.D[5], c.d5) << c.nome;
        EXPECT_EQ(g_cpu.SR, c.sr) << c.nome;
    }
    // A JMP abs.l to itself is no stub.
    m68k_write16(A, 0x4EF9);
    // This is the form the library vectors have, but at an address outside every table; following
    // the jump would lead back to the same place without end.
    m68k_write32(A + 2, A);
    EXPECT_EQ(recomp_dispatch_ram_stub(A), 0);
    // JMP d16(PC).
    m68k_write16(SALTO_PC, 0x4EFA);
    // The displacement counts from its own word, at SALTO_PC + 2, and not from the opcode. It is a
    // signed 16-bit value, so SOLO_RTS must lie within 32 KB of it.
    m68k_write16(SALTO_PC + 2, uint16_t(SOLO_RTS - (SALTO_PC + 2)));
    g_cpu.D[5] = 0;
    EXPECT_EQ(recomp_dispatch_ram_stub(SALTO_PC), 1);
    EXPECT_EQ(g_cpu.D[5], 0x55u);
    // Hardware registers are never read as code.
    EXPECT_EQ(recomp_dispatch_ram_stub(0xDFF000), 0);
}

TEST_F(Os, OpenAndCloseLibrary) {
    const uint32_t lib = os_crea_libreria(&s_def_lib, NT_LIBRARY);
    constexpr uint32_t NOME = 0x10000;
    struct Caso {
        const char *nome;
        uint32_t versione;
        uint32_t atteso;
    };
    // The version asked for is a minimum: a library at 37 satisfies 36 and 37 but not 38. Anything
    // up to the last ':' or '/' is dropped before the lookup, and the case of the rest must match.
    const Caso casi[] = {
        {"prova.library", 37, lib},     {"prova.library", 38, 0},
        {"LIBS:prova.library", 0, lib}, {"DH0:libs/prova.library", 36, lib},
        {"Prova.library", 0, 0},        {"nessuna.library", 0, 0},
    };
    int aperture = 0;
    for (const Caso &c : casi) {
        prova_os::scrivi_stringa(NOME, c.nome);
        g_cpu.A[1] = NOME;
        g_cpu.D[0] = c.versione;
        testing::internal::CaptureStderr();
        chiama(os_sysbase, 552);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_cpu.D[0], c.atteso) << c.nome << " " << c.versione;
        // The line is printed for failures even without the trace.
        EXPECT_EQ(err,
                  c.atteso ? "" : "[os] OpenLibrary(\"" + std::string(c.nome) + "\") = $000000\n")
            << c.nome;
        if (c.atteso) aperture++;
    }
    // Failed opens must not count: three of the six cases succeed. OldOpenLibrary then adds one
    // and the two closes take two away, which leaves aperture - 1.
    EXPECT_EQ(m68k_read16(lib + libreria::lib_OpenCnt), uint32_t(aperture));
    // OldOpenLibrary takes any version.
    prova_os::scrivi_stringa(NOME, "prova.library");
    g_cpu.D[0] = 999;
    chiama(os_sysbase, 408);
    EXPECT_EQ(g_cpu.D[0], lib);
    g_cpu.A[1] = lib;
    chiama(os_sysbase, 414);
    chiama(os_sysbase, 414);
    EXPECT_EQ(m68k_read16(lib + libreria::lib_OpenCnt), uint32_t(aperture - 1));
    g_cpu.A[1] = 0;
    chiama(os_sysbase, 414); // CloseLibrary(0) does nothing
    // With the trace on, a success prints too.
    os_traccia = 1;
    g_cpu.A[1] = NOME;
    g_cpu.D[0] = 0;
    testing::internal::CaptureStderr();
    // The host-side open prints nothing even with the trace on. The one line expected comes from
    // e_openlibrary, which reads the name and version from A1 and D0 as set above.
    EXPECT_EQ(os_apri_libreria("exec.library", 40), os_sysbase);
    e_openlibrary();
    char atteso[64];
    snprintf(atteso, sizeof atteso, "[os] OpenLibrary(\"prova.library\") = $%06X\n", lib);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), atteso);
}

TEST_F(Os, InitStructCommands) {
    struct Caso {
        const char *nome;
        std::vector<uint8_t> tabella;
        uint32_t dimensione;
        std::vector<std::pair<uint32_t, uint8_t>> attesi; // offset, byte
    };
    // In the command byte the top two bits choose the destination, the next two the size, and the
    // low four hold the count less one. 0xC0 is one long at a 24-bit offset; 0x51 is one source
    // word stored 1 + 1 = 2 times; 0xA2 is 2 + 1 = 3 bytes at a byte offset. Commands and word or
    // long data start at even table addresses, hence the zero bytes of padding, but the
    // destination is not aligned: the word after offset 10 goes to 11.
    const Caso casi[] = {
        {"one long at a 24-bit offset",
         {0xC0, 0x00, 0x00, 0x14, 0x12, 0x34, 0x56, 0x78, 0x00},
         0,
         {{20, 0x12}, {21, 0x34}, {22, 0x56}, {23, 0x78}, {24, 0xEE}}},
        {"a word repeated twice",
         {0x51, 0x00, 0xAB, 0xCD, 0x00},
         0,
         {{0, 0xAB}, {1, 0xCD}, {2, 0xAB}, {3, 0xCD}, {4, 0xEE}}},
        {"three bytes at a byte offset, then a word copied on",
         {0xA2, 0x08, 1, 2, 3, 0x00, 0x10, 0x00, 0xBE, 0xEF, 0x00},
         0,
         {{7, 0xEE}, {8, 1}, {9, 2}, {10, 3}, {11, 0xBE}, {12, 0xEF}}},
        {"size code 3 stops at once", {0x30, 0x11, 0x22, 0x00}, 0, {{0, 0xEE}}},
        {"the size is cleared, rounded up to even", {0x00}, 3, {{0, 0}, {3, 0}, {4, 0xEE}}},
    };
    constexpr uint32_t TAB = 0x20000, MEM = 0x21000;
    for (const Caso &c : casi) {
        // The paint shows which bytes were left alone; the cases that give a size of 0 rely on
        // InitStruct clearing nothing first.
        for (uint32_t i = 0; i < 64; i++)
            m68k_write8(MEM + i, 0xEE);
        for (size_t i = 0; i < c.tabella.size(); i++)
            m68k_write8(TAB + uint32_t(i), c.tabella[i]);
        g_cpu.A[1] = TAB;
        g_cpu.A[2] = MEM;
        g_cpu.D[0] = c.dimensione;
        chiama(os_sysbase, 78);
        for (auto [offset, byte] : c.attesi)
            EXPECT_EQ(m68k_read8(MEM + offset), byte) << c.nome << " offset " << offset;
    }
    // A size running past RAM stops at its end.
    m68k_write8(0x9FFFFF, 0xEE);
    // The table is the one left by the last case, a lone zero that ends at once, so the clearing
    // is the sole effect. It may touch just the 16 bytes from 0x9FFFF0 to 0x9FFFFF; a case added
    // at the end of the list above would change what this call runs.
    g_cpu.A[1] = TAB;
    g_cpu.A[2] = 0x9FFFF0;
    g_cpu.D[0] = 0x40000000;
    chiama(os_sysbase, 78);
    EXPECT_EQ(m68k_read8(0x9FFFFF), 0u);
}

TEST_F(Os, MakeLibraryFromAbsoluteAndRelativeLists) {
    constexpr uint32_t V = 0x20000;
    // Without a leading 0xFFFF word the list is read as absolute longwords, up to the one that is
    // all ones. Two functions give a negative size of 12.
    const uint32_t assoluti[] = {0x300000, 0x300010, 0xFFFFFFFF};
    for (uint32_t i = 0; i < 3; i++)
        m68k_write32(V + 4 * i, assoluti[i]);
    g_cpu.A[0] = V;
    g_cpu.A[1] = 0;
    g_cpu.A[2] = 0;
    g_cpu.D[0] = 40;
    g_cpu.D[1] = 0;
    chiama(os_sysbase, 84);
    const uint32_t b = g_cpu.D[0];
    ASSERT_NE(b, 0u);
    EXPECT_LT(b, 0xA00000u);
    EXPECT_EQ(m68k_read16(b + libreria::lib_NegSize), 12u);
    EXPECT_EQ(m68k_read16(b + libreria::lib_PosSize), 40u);
    // The target sits 2 bytes into the entry, after the JMP opcode; the first function of the list
    // goes to the slot nearest the base.
    EXPECT_EQ(m68k_read32(b - 6 + 2), 0x300000u);
    EXPECT_EQ(m68k_read32(b - 12 + 2), 0x300010u);

    // Relative: offsets from the list's start; three entries, 18 bytes
    // rounded to 20.
    const uint16_t relativi[] = {0xFFFF, 0x0100, 0xFF00, 0x0004, 0xFFFF};
    for (uint32_t i = 0; i < 5; i++)
        m68k_write16(V + 2 * i, relativi[i]);
    const uint32_t b2 = os_make_library(V, 0, 0, 34, 0);
    EXPECT_EQ(m68k_read16(b2 + libreria::lib_NegSize), 20u);
    EXPECT_EQ(m68k_read32(b2 - 6 + 2), V + 0x100);
    EXPECT_EQ(m68k_read32(b2 - 12 + 2), V - 0x100);
    EXPECT_EQ(m68k_read32(b2 - 18 + 2), V + 4);

    // MakeFunctions returns the bytes written.
    g_cpu.A[0] = 0x30000;
    // MakeFunctions gets the list after its marker, because a non-null A2 already says that the
    // entries are offsets, counted from V. The result is the plain 3 * 6 = 18, without the
    // rounding that MakeLibrary applies.
    g_cpu.A[1] = V + 2;
    g_cpu.A[2] = V;
    chiama(os_sysbase, 90);
    EXPECT_EQ(g_cpu.D[0], 18u);
    EXPECT_EQ(m68k_read16(0x30000 - 18), 0x4EF9u);
}

// Adds the hand-written translated library to the guest memory on top of the base fixture.
// Os::SetUp has to run first, since it prepares the system that scrivi_disco writes into.
class Disco : public Os {
  protected:
    void SetUp() override {
        Os::SetUp();
        scrivi_disco();
    }
    // Registers the row without building anything: the base stays 0 until the first open. The code
    // address is passed twice, as the segment and as the vector list.
    VoceLibreria *registra() {
        return os_libreria_disco("prova.library", DISCO_CODICE, 40, DISCO_CODICE, DISCO_STRUTTURA,
                                 DISCO_INIT);
    }
};

TEST_F(Disco, FirstOpenBuildsTheLibraryAndRunsItsOwnOpen) {
    VoceLibreria *v = registra();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->base, 0u);
    // Opening runs guest code for the init and for the library's Open, which use the same
    // registers. These values must be back afterwards, D0 included, since the base is returned to
    // the host caller and not left in D0.
    for (int i = 0; i < 8; i++)
        g_cpu.D[i] = 0x100u + i;
    const GuestRegisters prima = g_cpu;
    const uint32_t b = os_apri_libreria("libs/prova.library", 5);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(v->base, b);
    EXPECT_EQ(v->n_vettori, 5);
    // The init ran once, with the base, the segment list as a BPTR, ExecBase.
    EXPECT_EQ(g_tracce.init_chiamate, 1);
    EXPECT_EQ(g_tracce.init_d0, b);
    EXPECT_EQ(g_tracce.init_a0, DISCO_CODICE >> 2);
    EXPECT_EQ(g_tracce.init_a6, os_sysbase);
    // InitStruct filled the node; the library's own Open got the version.
    EXPECT_EQ(m68k_read8(b + nodo::ln_Type), NT_LIBRARY);
    EXPECT_EQ(prova_os::leggi_stringa(m68k_read32(b + nodo::ln_Name)), "prova.library");
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::LibList, "prova.library"), b);
    EXPECT_EQ(g_tracce.open_chiamate, 1);
    EXPECT_EQ(g_tracce.open_d0, 5u);
    EXPECT_EQ(g_tracce.open_a6, b);
    EXPECT_EQ(m68k_read16(b + libreria::lib_OpenCnt), 1u);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_cpu.D[i], prima.D[i]) << "D" << i;
    EXPECT_EQ(g_cpu.A[7], prima.A[7]);
    // Built once; a version above what the init set fails.
    EXPECT_EQ(os_apri_libreria("prova.library", 7), b);
    // The version is compared before the library's own Open is called: after three requests it has
    // run twice, for 5 and for 7.
    EXPECT_EQ(os_apri_libreria("prova.library", 8), 0u);
    EXPECT_EQ(g_tracce.init_chiamate, 1);
    EXPECT_EQ(g_tracce.open_chiamate, 2);
}

TEST_F(Disco, VectorsJumpIntoTranslatedCodeOrAnOverride) {
    registra();
    const uint32_t b = os_apri_libreria("prova.library", 0);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(os_e_vettore_libreria(b - 30), 1);
    chiama(b, 30);
    EXPECT_EQ(g_cpu.D[0], 42u);
    g_chiamate_prova = 0;
    // An override is found by library name and LVO and takes effect even though the library is
    // already built. LVO 390 would be the 65th slot, and an unknown library name must be harmless
    // as well.
    os_sostituisci("prova.library", 30, prova_funzione);
    os_sostituisci("prova.library", 390, prova_funzione); // beyond 64 slots: ignored
    os_sostituisci("nessuna.library", 30, prova_funzione);
    chiama(b, 30);
    EXPECT_EQ(g_cpu.D[0], 0x600Du);
    EXPECT_EQ(g_chiamate_prova, 1);
    // An entry whose word is not a JMP is left to the dispatcher.
    m68k_write16(b - 24, 0x4E71);
    EXPECT_EQ(recomp_dispatch_ram_stub(b - 24), 0);
}

TEST_F(Disco, AFailedInitIsReportedAndRetried) {
    registra();
    // A failed init must not leave a half-made row behind: each later open runs the init again,
    // the library's Open is not reached, and the third attempt succeeds once the init does.
    g_tracce.init_fallisce = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(os_apri_libreria("prova.library", 0), 0u);
    EXPECT_EQ(os_apri_libreria("prova.library", 0), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[os] init di prova.library fallita\n[os] init di prova.library fallita\n");
    EXPECT_EQ(g_tracce.init_chiamate, 2);
    EXPECT_EQ(g_tracce.open_chiamate, 0);
    g_tracce.init_fallisce = false;
    EXPECT_NE(os_apri_libreria("prova.library", 0), 0u);
}

// No InitStruct table: the base takes its node type, name, version and
// IdString from the first RomTag in the code (a $4AFC whose next longword
// is its own address), and lib_Flags 6; the decoy before it is passed over.
TEST_F(Disco, ARomTagFillsTheBaseWithoutAnInitStructTable) {
    scrivi_romtag();
    VoceLibreria *v = os_libreria_disco("prova.library", DISCO_CODICE, 40, DISCO_CODICE, 0, 0);
    ASSERT_NE(v, nullptr);
    // Version 9 is met and 10 is refused at the end, so the limit comes from the value taken out
    // of the RomTag.
    const uint32_t b = os_apri_libreria("prova.library", 9);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(m68k_read8(b + nodo::ln_Type), NT_LIBRARY);
    EXPECT_EQ(m68k_read32(b + nodo::ln_Name), DISCO_NOME);
    EXPECT_EQ(m68k_read16(b + libreria::lib_Version), 9u);
    EXPECT_EQ(m68k_read32(b + libreria::lib_IdString), DISCO_ID);
    EXPECT_EQ(m68k_read8(b + libreria::lib_Flags), 6u);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::LibList, "prova.library"), b);
    EXPECT_EQ(os_apri_libreria("prova.library", 10), 0u);
}

// Without a positive size the init routine makes its own library and adds
// it with AddLibrary; that library is the row's base whatever D0 says.
TEST_F(Disco, AnInitRoutineThatAddsItsOwnLibrary) {
    VoceLibreria *v = os_libreria_disco("prova.library", DISCO_CODICE, 0, 0, 0, DISCO_INIT_PROPRIA);
    ASSERT_NE(v, nullptr);
    const uint32_t b = os_apri_libreria("prova.library", 3);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(g_tracce.init_chiamate, 1);
    // Nothing was allocated for the library beforehand, so the init finds 0 in D0 instead of a
    // base.
    EXPECT_EQ(g_tracce.init_d0, 0u);
    EXPECT_EQ(g_tracce.init_a0, DISCO_CODICE >> 2);
    EXPECT_EQ(b, g_tracce.propria_base);
    EXPECT_EQ(v->base, b);
    EXPECT_EQ(v->n_vettori, 5);
    EXPECT_EQ(os_trova_nome(os_sysbase + execbase::LibList, "prova.library"), b);
    // The library's own Open ran on it.
    EXPECT_EQ(g_tracce.open_chiamate, 1);
    EXPECT_EQ(g_tracce.open_a6, b);
}

TEST_F(Disco, DiskDeviceOpenReportsItsError) {
    os_libreria_disco("narrator.device", DISCO_CODICE, 40, DISCO_VETTORI_DEV, DISCO_STRUTTURA,
                      DISCO_INIT);
    const uint32_t io = os_alloca(48, MEMF_CLEAR);
    // Preset to a value that neither outcome gives, so that a success has to write its 0.
    int errore = 99;
    const uint32_t b = os_apri_device_disco("DEVS:narrator.device", 0, io, 0x11, &errore);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(errore, 0);
    EXPECT_EQ(m68k_read32(io + iorequest::io_Device), b);
    EXPECT_EQ(g_tracce.dev_a1, io);
    EXPECT_EQ(g_tracce.dev_d1, 0x11u);
    EXPECT_EQ(g_tracce.dev_a6, b);
    // Unit 3 fails: the base still comes back, io_Device is cleared.
    EXPECT_EQ(os_apri_device_disco("narrator.device", 3, io, 0, &errore), b);
    EXPECT_EQ(errore, -1);
    EXPECT_EQ(m68k_read32(io + iorequest::io_Device), 0u);
    // Native rows are not devices from disk.
    EXPECT_EQ(os_apri_device_disco("exec.library", 0, io, 0, &errore), 0u);
}

// A narrator.device among the disk libraries serves OpenDevice unless
// AMIGA_NARRATORE names the native narrator ("sapi", or "espeak" for the
// voice it speaks with here).
TEST_F(Disco, TheNativeNarratorByName) {
    os_device_init();
    os_libreria_disco("narrator.device", DISCO_CODICE, 40, DISCO_VETTORI_DEV, DISCO_STRUTTURA,
                      DISCO_INIT);
    const uint32_t io = os_alloca(70, MEMF_CLEAR);
    const struct {
        const char *voce;
        bool nativo;
    } casi[] = {{nullptr, false}, {"espeak", true}, {"sapi", true}, {"altro", false}};
    for (const auto &c : casi) {
        if (c.voce)
            setenv("AMIGA_NARRATORE", c.voce, 1);
        else
            unsetenv("AMIGA_NARRATORE");
        // Cleared on every pass; otherwise the base left by the previous open could satisfy the
        // checks.
        m68k_write32(io + iorequest::io_Device, 0);
        EXPECT_EQ(os_apri_device("narrator.device", 0, io, 0), 0) << (c.voce ? c.voce : "-");
        const uint32_t base = m68k_read32(io + iorequest::io_Device);
        EXPECT_NE(base, 0u);
        EXPECT_EQ(base == s_narratore, c.nativo) << (c.voce ? c.voce : "-");
    }
    // The environment belongs to the whole process, so the variable is removed or it would choose
    // the narrator for later tests.
    unsetenv("AMIGA_NARRATORE");
}

} // namespace

namespace {

// The AmigaOS 3.1 rows beyond the descriptors: their vector counts, and
// names at their ends, inside, and in a private slot.
TEST(V40, RowsForExecDosGraphicsAndIntuition) {
    struct Conta {
        const char *libreria;
        int32_t vettori;
    };
    for (const Conta c :
         {Conta{"exec.library", 131}, Conta{"dos.library", 166}, Conta{"graphics.library", 176},
          Conta{"intuition.library", 138}, Conta{"utility.library", 0}})
        EXPECT_EQ(os_voci_v40(c.libreria), c.vettori) << c.libreria;
    struct Nome {
        const char *libreria;
        int32_t lvo;
        const char *nome; // null: no name
    };
    // The counts above fix the ends: 166 * 6 = 996 is the last dos vector and 176 * 6 = 1056 the
    // last graphics one, so 1002 and 1062 lie past the table. The dos slots 222 and 978 are inside
    // it but have no name, and the lookup must return null for both kinds.
    const Nome nomi[] = {
        {"dos.library", 228, "AllocDosObject"},
        {"dos.library", 996, "SetOwner"},
        {"dos.library", 978, nullptr},
        {"dos.library", 222, nullptr},
        {"dos.library", 1002, nullptr},
        {"graphics.library", 612, "OrRegionRegion"},
        {"graphics.library", 1056, "WriteChunkyPixels"},
        {"graphics.library", 1062, nullptr},
        {"exec.library", 738, "ChildFree"},
        {"intuition.library", 828, "HelpControl"},
    };
    for (const Nome &n : nomi) {
        // The lookup works from the name in the row, so a zeroed row with just that field filled
        // is enough and no registry is needed.
        VoceLibreria v{};
        snprintf(v.nome, sizeof v.nome, "%s", n.libreria);
        const char *visto = os_nome_v40(&v, n.lvo);
        SCOPED_TRACE(testing::Message() << n.libreria << " LVO " << n.lvo);
        if (n.nome)
            EXPECT_STREQ(visto, n.nome);
        else
            EXPECT_EQ(visto, nullptr);
    }
}

} // namespace
