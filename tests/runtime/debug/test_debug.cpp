// The always-on part of the debugging tools: the rings of recent calls and
// watched writes, the library-call counts, the game's call hooks, and the
// set-up's switches and observed addresses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "../recomp_prova.h"
#include "runtime/debug/amiga_debug.h"
#include "tests/common/prova_processo.h"

using prova_recomp::g_tracce;

namespace {

// The fixture clears memory, the observed-address bitmap, the CPU, the traces and the glue slots,
// but it does not reset the counters of calls, writes and library calls. So the cases read a
// counter first and check only the difference from it.
class Debug : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_memoria_azzera();
        memset(g_debug_osservati, 0, sizeof g_debug_osservati);
        g_cpu = {};
        g_cpu.A[7] = 0x1FEFFC;
        g_tracce = {};
        glue_slot_ripristina(0);
    }
    void TearDown() override {
        memset(g_debug_osservati, 0, sizeof g_debug_osservati);
        // The frame number stamps every recorded call and write, so a number set by one case must
        // not carry into the next.
        amiga_debug_quadro(0);
        glue_slot_ripristina(0);
    }
};

TEST_F(Debug, EveryTranslatedCallEntersTheRingStampedWithTheFrame) {
    amiga_debug_quadro(41);
    const uint64_t prima = amiga_debug_n_chiamate();
    // The ring takes A7 as it was before the push. The first push lowers it by the four bytes of a
    // return address, so the second record shows $1FEFFC - 4 = $1FEFF8.
    recomp_push_return(0x200102);
    recomp_push_return(0x8000010);
    ASSERT_EQ(amiga_debug_n_chiamate() - prima, 2u);
    DebugChiamata c;
    // Records are looked up by their running number, not by a position in the ring. The count
    // taken beforehand is therefore the number of the first new call, and prima + 2 names a call
    // not yet made.
    ASSERT_TRUE(amiga_debug_chiamata_n(prima, &c));
    EXPECT_EQ(c.quadro, 41u);
    EXPECT_EQ(c.ritorno, 0x200102u);
    EXPECT_EQ(c.a7, 0x1FEFFCu) << "A7 before the push";
    ASSERT_TRUE(amiga_debug_chiamata_n(prima + 1, &c));
    EXPECT_EQ(c.ritorno, 0x8000010u);
    EXPECT_EQ(c.a7, 0x1FEFF8u);
    EXPECT_FALSE(amiga_debug_chiamata_n(prima + 2, &c));
}

TEST_F(Debug, CallRingKeepsTheLast8192) {
    const uint64_t prima = amiga_debug_n_chiamate();
    // The loop counter is passed as A7, so each record says which call it was: the oldest one left
    // must show a7 = 1, the second call.
    for (uint32_t i = 0; i < DEBUG_MAX_CHIAMATE + 1; i++)
        amiga_debug_chiamata(0x300000 + 2 * i, i);
    EXPECT_EQ(amiga_debug_n_chiamate() - prima, uint64_t(DEBUG_MAX_CHIAMATE + 1));
    DebugChiamata c;
    EXPECT_FALSE(amiga_debug_chiamata_n(prima, &c)) << "the 8,193rd call overwrote the first";
    ASSERT_TRUE(amiga_debug_chiamata_n(prima + 1, &c));
    EXPECT_EQ(c.a7, 1u);
    ASSERT_TRUE(amiga_debug_chiamata_n(prima + DEBUG_MAX_CHIAMATE, &c));
    EXPECT_EQ(c.ritorno, 0x300000u + 2 * DEBUG_MAX_CHIAMATE);
    EXPECT_EQ(s_ultima_chiamata, 0x300000u + 2 * DEBUG_MAX_CHIAMATE);
}

TEST_F(Debug, GameCallHookRunsForItsReturnAddress) {
    prova_recomp::entra(ospite::CHIAMANTE); // its BSR returns to the hooked address
    EXPECT_EQ(g_tracce.agganci_chiamata, 1);
    // The count stays at 1 because the hook belongs to one return address and not to calls in
    // general.
    prova_recomp::entra(ospite::B);
    EXPECT_EQ(g_tracce.agganci_chiamata, 1);
}

TEST_F(Debug, WatchedWritesAreRecordedOnlyWhenTheValueChanges) {
    // The bitmap has one bit per address. Byte $2000 >> 3 = $400 covers $2000 to $2007, and bit 0
    // marks $2000 alone, so $2001 stays unobserved.
    g_debug_osservati[0x2000 >> 3] |= 1;
    amiga_debug_quadro(7);
    // No call is made in this case, so the return address that the record must copy is set by
    // hand.
    s_ultima_chiamata = 0x200506;
    const uint64_t prima = amiga_debug_n_scritture();
    m68k_write8(0x2000, 0);       // unchanged: reported, not recorded
    m68k_write16(0x2000, 0x1234); // recorded
    m68k_write8(0x2001, 0x99);    // not observed
    ASSERT_EQ(amiga_debug_n_scritture() - prima, 1u);
    DebugScritturaOsservata s;
    ASSERT_TRUE(amiga_debug_scrittura_n(prima, &s));
    EXPECT_EQ(s.quadro, 7u);
    EXPECT_EQ(s.indirizzo, 0x2000u);
    EXPECT_EQ(s.dimensione, 2);
    EXPECT_EQ(s.vecchio, 0u);
    EXPECT_EQ(s.nuovo, 0x1234u);
    EXPECT_EQ(s.ultima_chiamata, 0x200506u);

    // These records come on top of the one above, one more than the ring holds, so number prima is
    // lost. The last has i = DEBUG_MAX_SCRITTURE - 1 and thus the new value 1 +
    // DEBUG_MAX_SCRITTURE.
    for (int i = 0; i < DEBUG_MAX_SCRITTURE; i++)
        amiga_debug_scrittura(0x2000, 1, 1, 2 + i);
    EXPECT_FALSE(amiga_debug_scrittura_n(prima, &s));
    ASSERT_TRUE(amiga_debug_scrittura_n(prima + DEBUG_MAX_SCRITTURE, &s));
    EXPECT_EQ(s.nuovo, uint32_t(1 + DEBUG_MAX_SCRITTURE));
}

TEST_F(Debug, LibraryCallsAreCountedPerVectorWithTheFirstName) {
    const uint64_t totale = g_dstat.chiamate_libreria;
    // The test only compares this pointer with the one handed back. The text behind it is not a
    // VoceLibreria and must not be read as one.
    const auto *voce = reinterpret_cast<const VoceLibreria *>("dos.library");
    const char *nome = nullptr;
    const VoceLibreria *vista = nullptr;
    const uint64_t prima = amiga_debug_api_n(1, 5, nullptr, nullptr);
    amiga_debug_api(1, 5, voce, "Open");
    amiga_debug_api(1, 5, nullptr, "altro");
    EXPECT_EQ(amiga_debug_api_n(1, 5, &nome, &vista) - prima, 2u);
    // The name and entry come from the first call ever counted for this vector, so they can be
    // checked only if nothing in this process had counted it before.
    if (prima == 0) {
        EXPECT_STREQ(nome, "Open");
        EXPECT_EQ(vista, voce);
    }
    // Outside 48 libraries x 512 vectors only the total counts.
    for (auto [lib, vec] : {std::pair{-1, 0}, {48, 0}, {0, -1}, {0, 512}}) {
        amiga_debug_api(lib, vec, voce, "fuori");
        EXPECT_EQ(amiga_debug_api_n(lib, vec, &nome, nullptr), 0u);
        EXPECT_EQ(nome, nullptr);
    }
    amiga_debug_api(47, 511, nullptr, nullptr);
    EXPECT_GE(amiga_debug_api_n(47, 511, &nome, nullptr), 1u);
    // Two calls on vector 5, four outside the table and one on its last cell make 7: the total
    // also counts the calls the table cannot hold.
    EXPECT_EQ(g_dstat.chiamate_libreria - totale, 7u);
}

TEST_F(Debug, SetUpRecordsItsSwitchesAndMarksWatchedVariablesWhenOn) {
    // The set-up opens its messages file in the current folder.
    prova::CartellaTemporanea cartella;
    char qui[4096];
    ASSERT_NE(getcwd(qui, sizeof qui), nullptr);
    ASSERT_EQ(chdir(cartella.percorso().c_str()), 0);
    amiga_debug_init(0, 0);
    EXPECT_EQ(amiga_debug_acceso(), 0);
    for (uint32_t a = 0x2FF0; a < 0x3020; a++)
        EXPECT_EQ(amiga_debug_osservato(a), 0);

    amiga_debug_init(1, 0);
    EXPECT_EQ(amiga_debug_acceso(), 1);
    EXPECT_EQ(amiga_debug_finestra(), 0);
    // A long covers four bytes, an unknown type one, and the eight digits at
    // $FFFFE stop at the end of the observed range.
    for (uint32_t a = 0x2FF0; a < 0x3020; a++) {
        const int atteso = (a >= 0x3000 && a < 0x3004) || a == 0x3010;
        EXPECT_EQ(amiga_debug_osservato(a), atteso) << std::hex << a;
    }
    EXPECT_EQ(amiga_debug_osservato(0xFFFFD), 0);
    EXPECT_EQ(amiga_debug_osservato(0xFFFFE), 1);
    EXPECT_EQ(amiga_debug_osservato(0xFFFFF), 1);
    EXPECT_EQ(amiga_debug_osservato(0x100000), 0);

    // Window mode keeps its files in the folder it is given.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    amiga_debug_imposta_base((cartella.percorso() + "/").c_str());
    amiga_debug_init(1, 1);
    EXPECT_EQ(amiga_debug_finestra(), 1);
    EXPECT_TRUE(prova::esiste(cartella.file("esame/messaggi.txt")));
    // The tools are reset while the temporary folder is still current, and only then are the base
    // and the working folder put back.
    amiga_debug_azzera();
    amiga_debug_imposta_base("");
    EXPECT_EQ(chdir(qui), 0);
}

} // namespace
