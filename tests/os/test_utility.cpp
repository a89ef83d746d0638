// utility.library through its vectors: the tag walker and tag functions,
// hooks, dates against the host's calendar, arithmetic and Latin-1 case.
#include <ctime>

#include "os/strutture/libreria.h"
#include "os/utility.h"
#include "tests/os/librerie_prova.h"

namespace {

// Bit 31 marks user tags, so these cannot be confused with the control values TAG_DONE,
// TAG_IGNORE, TAG_MORE and TAG_SKIP.
constexpr uint32_t T1 = 0x80000001, T2 = 0x80000002, T3 = 0x80000003;

class Utility : public LibreriaProva {
  protected:
    // The library must be initialised before its base can be looked up, and vettore() needs that
    // base for its calls. The ASSERT ends the test here rather than letting it call through a null
    // base.
    void SetUp() override {
        LibreriaProva::SetUp();
        os_utility_init();
        base = os_base("utility.library");
        ASSERT_NE(base, 0u);
    }
    // The default comes back when the tag is not found, so callers pick one that differs from the
    // data in the list.
    uint32_t gettagdata(uint32_t tag, uint32_t difetto, uint32_t lista) {
        g_cpu.D[0] = tag;
        g_cpu.D[1] = difetto;
        g_cpu.A[0] = lista;
        return vettore(36);
    }
    // A ClockData from its seven fields.
    uint32_t data(uint32_t anno, uint32_t mese, uint32_t giorno, uint32_t ora = 0,
                  uint32_t minuto = 0, uint32_t secondo = 0) {
        // The fields are written unchecked so that impossible dates can be built too. The weekday
        // is not set.
        const uint32_t cd = buffer(clockdata::DIM);
        m68k_write16(cd + clockdata::year, anno);
        m68k_write16(cd + clockdata::month, mese);
        m68k_write16(cd + clockdata::mday, giorno);
        m68k_write16(cd + clockdata::hour, ora);
        m68k_write16(cd + clockdata::min, minuto);
        m68k_write16(cd + clockdata::sec, secondo);
        return cd;
    }
    // For calls with two results: D0 is returned and D1, the remainder or the low half of a
    // product, goes to d1_uscita when it is given. Both are read after the call because the inputs
    // use the same registers.
    uint32_t due(int lvo, uint32_t d0, uint32_t d1, uint32_t *d1_uscita = nullptr) {
        g_cpu.D[0] = d0;
        g_cpu.D[1] = d1;
        vettore(lvo);
        if (d1_uscita) *d1_uscita = g_cpu.D[1];
        return g_cpu.D[0];
    }
};

TEST_F(Utility, TagListsWalkMoreSkipAndIgnore) {
    const uint32_t coda = lunghi({T3, 33, TAG_DONE, 0});
    // The walk passes TAG_IGNORE, finds T1 = 11, lets TAG_SKIP jump over T2 = 22, then moves to
    // the other list at TAG_MORE. What follows TAG_MORE is never read, so T2 = 99 is not found
    // either.
    const uint32_t lista =
        lunghi({TAG_IGNORE, 0, T1, 11, TAG_SKIP, 1, T2, 22, TAG_MORE, coda, T2, 99});
    EXPECT_EQ(gettagdata(T1, 7, lista), 11u);
    EXPECT_EQ(gettagdata(T3, 7, lista), 33u) << "behind TAG_MORE";
    EXPECT_EQ(gettagdata(T2, 7, lista), 7u) << "skipped, and the item after TAG_MORE unreached";
    EXPECT_EQ(gettagdata(T1, 7, 0), 7u);
    g_cpu.D[0] = T3;
    g_cpu.A[0] = lista;
    EXPECT_EQ(vettore(30), coda);

    // NextTagItem over {TAG_IGNORE, T1, TAG_DONE}.
    const uint32_t breve = lunghi({TAG_IGNORE, 0, T1, 5, TAG_DONE, 0});
    // NextTagItem takes the address of a pointer and advances it. The first call passes over the
    // ignored item, returns the one at +8 and leaves the pointer at +16; the second meets
    // TAG_DONE, returns 0 and clears the pointer.
    const uint32_t puntatore = lunghi({breve});
    g_cpu.A[0] = puntatore;
    EXPECT_EQ(vettore(48), breve + 8);
    EXPECT_EQ(m68k_read32(puntatore), breve + 16);
    g_cpu.A[0] = puntatore;
    EXPECT_EQ(vettore(48), 0u);
    EXPECT_EQ(m68k_read32(puntatore), 0u);

    // A TAG_MORE loop ends instead of hanging the emulator.
    const uint32_t anello = lunghi({TAG_MORE, 0});
    m68k_write32(anello + 4, anello);
    EXPECT_EQ(gettagdata(T1, 5, anello), 5u);
}

TEST_F(Utility, FilterTagItemsKeepsOrDropsByTheArray) {
    // An array of tags, ended by zero, with no data between them.
    const uint32_t array = lunghi({T1, 0});
    const struct {
        uint32_t logica;
        uint32_t tag1, tag2, tenuti;
    } casi[] = {{0, T1, TAG_IGNORE, 1}, {1, TAG_IGNORE, T2, 1}};
    for (const auto &c : casi) {
        // Built anew for each row, since the filter writes into the list.
        const uint32_t lista = lunghi({T1, 1, T2, 2, TAG_DONE, 0});
        g_cpu.A[0] = lista;
        g_cpu.A[1] = array;
        g_cpu.D[0] = c.logica;
        EXPECT_EQ(vettore(96), c.tenuti) << c.logica;
        EXPECT_EQ(m68k_read32(lista), c.tag1) << c.logica;
        EXPECT_EQ(m68k_read32(lista + 8), c.tag2) << c.logica;
    }
    g_cpu.D[0] = T1;
    g_cpu.A[0] = array;
    EXPECT_EQ(vettore(90), 1u);
    g_cpu.D[0] = T2;
    g_cpu.A[0] = array;
    EXPECT_EQ(vettore(90), 0u);
}

TEST_F(Utility, ChangesMapsAndBooleans) {
    // ApplyTagChanges and FilterTagChanges.
    const uint32_t lista = lunghi({T1, 1, T2, 2, TAG_DONE, 0});
    // T1 repeats the value already in the list and T2 changes it, so only T2 should survive as a
    // change.
    const uint32_t cambi = lunghi({T1, 1, T2, 20, TAG_DONE, 0});
    g_cpu.A[0] = cambi;
    g_cpu.A[1] = lista;
    // With a nonzero D0 the changes are also written into the list, so its T2 goes from 2 to 20.
    g_cpu.D[0] = 1;
    vettore(54);
    EXPECT_EQ(m68k_read32(cambi), TAG_IGNORE) << "equal data: the change is dropped";
    EXPECT_EQ(m68k_read32(lista + 12), 20u) << "applied";
    const uint32_t nuovi = lunghi({T1, 100, TAG_DONE, 0});
    g_cpu.A[0] = lista;
    g_cpu.A[1] = nuovi;
    vettore(186);
    EXPECT_EQ(m68k_read32(lista + 4), 100u);

    // MapTags: mapped tags replaced, the others dropped with map type 0.
    const uint32_t mappa = lunghi({T1, T3, TAG_DONE, 0});
    g_cpu.A[0] = lista;
    g_cpu.A[1] = mappa;
    // Map type 0 drops what the map does not name: T1 becomes T3, while T2 becomes TAG_IGNORE.
    g_cpu.D[0] = 0;
    vettore(60);
    EXPECT_EQ(m68k_read32(lista), T3);
    EXPECT_EQ(m68k_read32(lista + 8), TAG_IGNORE);

    // PackBoolTags: true sets the mapped bits, false clears them.
    const uint32_t bool_mappa = lunghi({T1, 0x01, T2, 0x30, TAG_DONE, 0});
    const uint32_t valori = lunghi({T1, 1, T2, 0, TAG_DONE, 0});
    // 0x3C with bit 0x01 set by T1 is 0x3D; clearing 0x30 for T2 leaves 0x0D.
    g_cpu.D[0] = 0x3C;
    g_cpu.A[0] = valori;
    g_cpu.A[1] = bool_mappa;
    EXPECT_EQ(vettore(42), 0x0Du);
}

TEST_F(Utility, ClonesAreTagDoneEndedAndFreedWhole) {
    const uint32_t prima = libere();
    const uint32_t lista = lunghi({T1, 1, TAG_IGNORE, 0, T2, 2, TAG_DONE, 0});
    // The baseline for the leak checks. The source list stays allocated, so the free memory is
    // expected to return to this figure and not to prima.
    const uint32_t dopo_lista = libere();
    g_cpu.A[0] = lista;
    const uint32_t copia = vettore(72);
    ASSERT_NE(copia, 0u);
    EXPECT_EQ(m68k_read32(copia), T1);
    EXPECT_EQ(m68k_read32(copia + 8), T2);
    EXPECT_EQ(m68k_read32(copia + 12), 2u);
    EXPECT_EQ(m68k_read32(copia + 16), TAG_DONE);
    // Two real items and TAG_DONE, 8 bytes each, plus the 4 of the size itself: 28. The ignored
    // item is not copied.
    EXPECT_EQ(m68k_read32(copia - 4), 3u * 8 + 4) << "the size longword in front";
    // Refresh after a change of the source.
    m68k_write32(lista + 4, 111);
    g_cpu.A[0] = copia;
    g_cpu.A[1] = lista;
    vettore(84);
    EXPECT_EQ(m68k_read32(copia + 4), 111u);
    g_cpu.A[0] = copia;
    vettore(78);
    EXPECT_EQ(libere(), dopo_lista);
    // Cloning a null list still gives an allocated list holding just TAG_DONE, which has to be
    // freed like the others.
    g_cpu.A[0] = 0;
    const uint32_t vuota = vettore(72);
    EXPECT_EQ(m68k_read32(vuota), TAG_DONE);
    // Four items of 8 bytes, which are the 32 zero bytes checked below.
    g_cpu.D[0] = 4;
    const uint32_t nuova = vettore(66);
    for (uint32_t i = 0; i < 32; i += 4)
        EXPECT_EQ(m68k_read32(nuova + i), 0u);
    for (uint32_t a : {vuota, nuova}) {
        g_cpu.A[0] = a;
        vettore(78);
    }
    // Freeing a null list must do nothing, so the free memory stays at the baseline.
    g_cpu.A[0] = 0;
    vettore(78);
    EXPECT_EQ(libere(), dopo_lista);
    // Shows that libere() does react to an allocation; otherwise the equalities above would prove
    // nothing.
    EXPECT_LT(dopo_lista, prima);
}

TEST_F(Utility, CallHookPktRunsTheGuestEntry) {
    // move.l a1,d0; add.l a2,d0; rts
    const uint32_t ingresso = buffer(16);
    codice(ingresso, {0x2009, 0xD08A, 0x4E75});
    // Two longwords of list node, the entry point, then the sub-entry and data fields, unused
    // here.
    const uint32_t hook = lunghi({0, 0, ingresso, 0, 0});
    g_cpu.A[0] = hook;
    // The code adds A1 and A2, so 0x1234 can only come out if both registers reach the hook and D0
    // comes back.
    g_cpu.A[1] = 0x1000;
    g_cpu.A[2] = 0x234;
    EXPECT_EQ(vettore(102), 0x1234u);
    const uint32_t senza = lunghi({0, 0, 0});
    for (uint32_t h : {0u, senza}) {
        g_cpu.A[0] = h;
        // A value other than zero beforehand, so that the 0 must come from the call and not from
        // an untouched D0.
        g_cpu.D[0] = 77;
        EXPECT_EQ(vettore(102), 0u) << h;
    }
}

TEST_F(Utility, DatesFollowTheGregorianCalendar) {
    // Against the host's calendar: 1978-01-01 is 252,460,800 s after 1970.
    const uint32_t cd = buffer(clockdata::DIM);
    // The largest 32-bit value and both sides of the first midnight; the loop adds samples over
    // the whole range, with a step that also varies the time of day.
    std::vector<uint64_t> campioni = {0xFFFFFFFFull, 86399, 86400};
    for (uint64_t x = 0; x <= 0xFFFFFFFFull; x += 9999991)
        campioni.push_back(x);
    for (const uint64_t x : campioni) {
        g_cpu.D[0] = uint32_t(x);
        g_cpu.A[0] = cd;
        vettore(120);
        // The eight years from 1970 to 1977, two of them leap years, are 2,922 days of 86,400
        // seconds. The sum is made in 64 bits, since the largest x would overflow 32.
        const time_t t = time_t(x + 252460800ull);
        struct tm tm;
        gmtime_r(&t, &tm);
        using namespace clockdata;
        ASSERT_EQ(m68k_read16(cd + year), uint32_t(tm.tm_year + 1900)) << x;
        ASSERT_EQ(m68k_read16(cd + month), uint32_t(tm.tm_mon + 1)) << x;
        ASSERT_EQ(m68k_read16(cd + mday), uint32_t(tm.tm_mday)) << x;
        ASSERT_EQ(m68k_read16(cd + hour), uint32_t(tm.tm_hour)) << x;
        ASSERT_EQ(m68k_read16(cd + min), uint32_t(tm.tm_min)) << x;
        ASSERT_EQ(m68k_read16(cd + sec), uint32_t(tm.tm_sec)) << x;
        ASSERT_EQ(m68k_read16(cd + wday), uint32_t(tm.tm_wday)) << x;
        g_cpu.A[0] = cd;
        ASSERT_EQ(vettore(126), uint32_t(x)) << "Date2Amiga(Amiga2Date(x))";
        // CheckDate returns the seconds, or 0 for a date that doesn't exist, so for x = 0 both
        // meanings give the same number.
        g_cpu.A[0] = cd;
        ASSERT_EQ(vettore(132), uint32_t(x)) << "a real date passes CheckDate";
    }
    // January and February 1978 have 31 + 28 = 59 days, so day 59 counted from zero is 1 March.
    g_cpu.D[0] = 86400 * 59;
    g_cpu.A[0] = cd;
    vettore(120);
    EXPECT_EQ(m68k_read16(cd + clockdata::month), 3u);
    EXPECT_EQ(m68k_read16(cd + clockdata::mday), 1u);

    // 2000 is a leap year because 400 divides it, 2100 is not, and 1977 lies before the epoch. The
    // other bad rows go just past one limit each: month 13, 31 April, day 0, hour 24, minute 60
    // and second 60.
    const struct {
        uint32_t anno, mese, giorno, ora, minuto, secondo;
        bool valida;
    } casi[] = {
        {1980, 2, 29, 0, 0, 0, true},   {1978, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 12, 0, 0, true},  {2100, 2, 29, 0, 0, 0, false},
        {1977, 12, 31, 0, 0, 0, false}, {1990, 13, 1, 0, 0, 0, false},
        {1990, 4, 31, 0, 0, 0, false},  {1990, 4, 30, 23, 59, 59, true},
        {1990, 1, 0, 0, 0, 0, false},   {1990, 1, 1, 24, 0, 0, false},
        {1990, 1, 1, 0, 60, 0, false},  {1990, 1, 1, 0, 0, 60, false},
    };
    for (const auto &c : casi) {
        const uint32_t d = data(c.anno, c.mese, c.giorno, c.ora, c.minuto, c.secondo);
        g_cpu.A[0] = d;
        const uint32_t secondi = vettore(132);
        if (!c.valida) {
            EXPECT_EQ(secondi, 0u) << c.anno << "-" << c.mese << "-" << c.giorno;
            continue;
        }
        // The expected value comes from the host's timegm, which reads the fields as UTC, so the
        // local time zone plays no part.
        struct tm tm = {};
        tm.tm_year = int(c.anno) - 1900;
        tm.tm_mon = int(c.mese) - 1;
        tm.tm_mday = int(c.giorno);
        tm.tm_hour = int(c.ora);
        tm.tm_min = int(c.minuto);
        tm.tm_sec = int(c.secondo);
        EXPECT_EQ(secondi, uint32_t(timegm(&tm) - 252460800)) << c.anno << "-" << c.mese;
    }
}

TEST_F(Utility, ArithmeticHelpers) {
    uint32_t d1 = 0;
    // Division rounds toward zero and the remainder takes the sign of the dividend: -7 = 2 * -3 -
    // 1, and below 7 = -2 * -3 + 1.
    EXPECT_EQ(due(150, uint32_t(-7), 2, &d1), uint32_t(-3));
    EXPECT_EQ(d1, uint32_t(-1));
    EXPECT_EQ(due(150, 7, uint32_t(-2), &d1), uint32_t(-3));
    EXPECT_EQ(d1, 1u);
    // The true quotient, 2^31, does not fit in a signed 32-bit value; it wraps back to 0x80000000
    // with remainder 0.
    EXPECT_EQ(due(150, 0x80000000u, uint32_t(-1), &d1), 0x80000000u) << "no host trap";
    EXPECT_EQ(d1, 0u);
    // Division by zero gives 0 for quotient and remainder, signed and unsigned alike.
    for (uint32_t a : {0u, 5u, 0xFFFFFFFFu}) {
        EXPECT_EQ(due(156, a, 0, &d1), 0u);
        EXPECT_EQ(d1, 0u);
        EXPECT_EQ(due(150, a, 0, &d1), 0u);
        EXPECT_EQ(d1, 0u);
    }
    EXPECT_EQ(due(156, 0xFFFFFFFFu, 10, &d1), 429496729u);
    EXPECT_EQ(d1, 5u);
    // The 64-bit products return the high half in D0 and the low half in D1. Signed, this is -1 *
    // 2 = -2; the unsigned call below reads the same bits as 4,294,967,295 and gets 0x1FFFFFFFE.
    EXPECT_EQ(due(198, 0xFFFFFFFFu, 2, &d1), 0xFFFFFFFFu);
    EXPECT_EQ(d1, 0xFFFFFFFEu);
    EXPECT_EQ(due(204, 0xFFFFFFFFu, 2, &d1), 1u);
    EXPECT_EQ(d1, 0xFFFFFFFEu);
    EXPECT_EQ(due(204, 0xFFFFFFFFu, 0xFFFFFFFFu, &d1), 0xFFFFFFFEu);
    EXPECT_EQ(d1, 1u);
    EXPECT_EQ(due(138, uint32_t(-3), 5), uint32_t(-15));
    // The full product is 0x100010000, of which only the low 32 bits remain.
    EXPECT_EQ(due(144, 0x10000u, 0x10001u), 0x10000u);
}

TEST_F(Utility, Latin1CaseAndComparison) {
    // Latin-1 letters change case by 32, as 230 and 198 do. 215 and 247 are signs inside the
    // letter ranges and stay unchanged, as do 223 and 255, whose other case is not in Latin-1. In
    // the last row only the low byte of 0x1E9 counts.
    const struct {
        uint32_t c, maiuscola, minuscola;
    } casi[] = {
        {'a', 'A', 'a'}, {'Z', 'Z', 'z'}, {'@', '@', '@'}, {230, 198, 230}, {198, 198, 230},
        {247, 247, 247}, {215, 215, 215}, {255, 255, 255}, {223, 223, 223}, {192, 192, 224},
        {0x1E9, 0xC9, 0xE9},
    };
    for (const auto &c : casi) {
        g_cpu.D[0] = c.c;
        EXPECT_EQ(vettore(174), c.maiuscola) << c.c;
        g_cpu.D[0] = c.c;
        EXPECT_EQ(vettore(180), c.minuscola) << c.c;
    }
    // With length 2 only "ab" is compared and with 0 nothing is, so both are equal; a string that
    // is the start of the other comes first.
    const struct {
        const char *a, *b;
        int32_t lunghezza; // -1: Stricmp
        int segno;
    } confronti[] = {
        {"abc", "ABD", -1, -1}, {"abc", "ABD", 2, 0},     {"ABC", "abc", -1, 0},
        {"b", "A", -1, 1},      {"ab", "abc", -1, -1},    {"\xe9t\xe9", "\xc9T\xc9", -1, 0},
        {"x", "y", 0, 0},       {"abc", "abd", 3, -1},
    };
    for (const auto &c : confronti) {
        g_cpu.A[0] = s(c.a);
        g_cpu.A[1] = s(c.b);
        g_cpu.D[0] = uint32_t(c.lunghezza);
        const int32_t r = int32_t(vettore(c.lunghezza < 0 ? 162 : 168));
        // Reduced to its sign, because the size of the difference is not part of what is tested.
        EXPECT_EQ((r > 0) - (r < 0), c.segno) << c.a << " " << c.b << " " << c.lunghezza;
    }
}

TEST_F(Utility, TheBaseHasItsOwnSize) {
    // Six bytes more than the plain Library's 34, for fields of its own.
    EXPECT_EQ(m68k_read16(base + libreria::lib_PosSize), 40u);
}

TEST_F(Utility, UniqueIdsCountFrom65536AndTheRestIsMissing) {
    // Expects the first identifiers taken since SetUp; an earlier call in this test would shift
    // them.
    EXPECT_EQ(vettore(270), 65536u);
    EXPECT_EQ(vettore(270), 65537u);
    testing::internal::CaptureStderr();
    // Neither vector is implemented. The message gives the function's name where it is known and
    // "?" where it is not, and the calls return, so the test goes on.
    vettore(240);
    vettore(108);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("utility.library/FindNamedObject (LVO -240)"), std::string::npos) << err;
    EXPECT_NE(err.find("utility.library/? (LVO -108)"), std::string::npos) << err;
}

} // namespace
