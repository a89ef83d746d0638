// The game's image loader `carica`: layout, segment links, relocation and
// every check that keeps a hostile hunk file inside [0, limit).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/qz_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/common/hunk_prova.h"
#include "tests/common/ospite.h"

namespace {

// Block types of the AmigaDOS hunk format, each the first longword of its block. Types used in a
// single row or two, such as 0x3F5 (overlay) or 0x3F7 and 0x3FC (short relocations), are written
// as numbers in place.
constexpr uint32_t CODE = 0x3E9, DATA = 0x3EA, BSS = 0x3EB, RELOC32 = 0x3EC, SYMBOL = 0x3F0, DEBUG = 0x3F1,
                   END = 0x3F2, HEADER = 0x3F3, NAME = 0x3E8;

// Builds a hunk file long by long and remembers where each block ends, so
// that truncation tests know which cuts leave whole blocks.
struct File {
    std::vector<uint8_t> byte;
    // Byte lengths at which the file can be cut without splitting a block. Only fine() adds to it,
    // so a block written with bare l() calls and no fine() leaves no mark here.
    std::vector<size_t> confini; // end of the header and of every block

    // Appends v big-endian, as the 68000 reads it: l(0x3F3) adds 00 00 03 F3. The setters return
    // the same object so that a file can be written as one chain.
    File &l(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) byte.push_back(uint8_t(v >> s));
        return *this;
    }
    // The zero after HEADER is an empty list of resident library names. The table size comes from
    // the vector and not from primo and ultimo, so a test can write a header whose range and table
    // disagree. Sizes are in longwords, with the memory flags in the top two bits.
    File &intestazione(uint32_t primo, uint32_t ultimo, const std::vector<uint32_t> &dimensioni) {
        l(HEADER).l(0).l(uint32_t(dimensioni.size())).l(primo).l(ultimo);
        for (uint32_t d : dimensioni) l(d);
        return fine();
    }
    File &fine() {
        confini.push_back(byte.size());
        return *this;
    }
    // Fits blocks made of a type, a count and that many longwords: code, data, debug and name.
    // Relocation blocks have another shape (groups of count, hunk and offsets, closed by a zero
    // count), so the tests write them with l() and end them with fine() themselves.
    File &blocco(uint32_t tipo, const std::vector<uint32_t> &lunghi) {
        l(tipo).l(uint32_t(lunghi.size()));
        for (uint32_t v : lunghi) l(v);
        return fine();
    }
    // A BSS block carries only its length in longwords; no data follows it.
    File &bss(uint32_t lunghi) { return l(BSS).l(lunghi).fine(); }
    File &end() { return l(END).fine(); }
};

// Guest memory for these tests: a host buffer, zero below the limit and a
// guard pattern above it that no load may touch.
constexpr uint32_t LIMITE = 0x8000;
constexpr uint32_t GUARDIA = 0x1000;
// The ordinary area runs from here to LIMITE, 0x4000 bytes. A hunk's data starts 8 bytes in, after
// the segment's length and link longwords, so the first hunk can hold 0x3FF8 bytes at most.
constexpr uint32_t BASE = 0x4000;
constexpr uint32_t BASE_CHIP = 0x1000;

struct Memoria {
    std::vector<uint8_t> m = std::vector<uint8_t>(LIMITE + GUARDIA, 0);
    // The guard is not zero, so that a stray write of zeros above the limit shows up as well as
    // one of data.
    Memoria() { memset(m.data() + LIMITE, 0xA5, GUARDIA); }
    uint32_t r32(uint32_t a) const {
        return (uint32_t(m[a]) << 24) | (uint32_t(m[a + 1]) << 16) | (uint32_t(m[a + 2]) << 8) | m[a + 3];
    }
    bool guardia_intatta() const {
        for (uint32_t i = LIMITE; i < LIMITE + GUARDIA; i++)
            if (m[i] != 0xA5) return false;
        return true;
    }
};

// Loads f with the fixed limit and base. The default lunghezza is cut down to the file's size by
// std::min; a smaller one truncates the file without changing f. *primo starts as 0xDEADBEEF, so a
// test that expects an address there can't pass on a value left by an earlier load.
uint32_t carica_in(Memoria &mem, const File &f, uint32_t *primo, uint32_t base_chip = BASE_CHIP,
                   size_t lunghezza = SIZE_MAX) {
    *primo = 0xDEADBEEF;
    return carica(f.byte.data(), std::min(lunghezza, f.byte.size()), mem.m.data(), LIMITE, BASE, base_chip, primo);
}

// Code hunk of 3 longs relocated against itself and the data hunk, a data
// hunk of 2 longs pointing back into the code, and a BSS hunk.
File programma_tre_hunk() {
    // Both relocations in the code hunk use the addend already in the longword: 4 at offset 4
    // becomes hunk 0's address + 4, and 8 at offset 8 becomes hunk 1's address + 8, just past that
    // hunk's two longwords. The data hunk's two offsets share one group, since both refer to hunk
    // 0.
    File f;
    f.intestazione(0, 2, {3, 2, 5});
    f.blocco(CODE, {0x4E754E71, 0x00000004, 0x00000008});
    f.l(RELOC32).l(1).l(0).l(4).l(1).l(1).l(8).l(0).fine();
    f.end();
    f.blocco(DATA, {0x00000000, 0x0000000C});
    f.l(RELOC32).l(2).l(0).l(0).l(4).l(0).fine();
    f.end();
    f.bss(5).end();
    return f;
}

TEST(Carica, LaysOutSegmentsLinksAndRelocations) {
    Memoria mem;
    uint32_t primo;
    File f = programma_tre_hunk();
    uint32_t fine = carica_in(mem, f, &primo);
    // Hunk 0 at base: 8 + 12 bytes -> next at base + 24 (8-aligned).
    const uint32_t d0 = BASE + 8, d1 = BASE + 24 + 8, d2 = BASE + 24 + 16 + 8;
    ASSERT_EQ(fine, d2 + 20 + 4u); // 8 + 20 = 28, rounded up to 32
    EXPECT_EQ(primo, d0);
    // Worked out: d0 is 0x4008, d1 is 0x4020 and d2 is 0x4030. Hunk 0's length is 12 + 8 = 20,
    // without the rounding that places the next segment, and its link is 0x4018 / 4 = 0x1006. The
    // last link is 0.
    struct Caso {
        uint32_t dati, lunghezza, link;
    } casi[] = {{d0, 12 + 8, (d1 - 8) / 4}, {d1, 8 + 8, (d2 - 8) / 4}, {d2, 20 + 8, 0}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.dati);
        EXPECT_EQ(mem.r32(c.dati - 8), c.lunghezza);
        EXPECT_EQ(mem.r32(c.dati - 4), c.link); // one longword lower than dos's links
    }
    EXPECT_EQ(mem.r32(d0), 0x4E754E71u);
    EXPECT_EQ(mem.r32(d0 + 4), d0 + 4); // relocated against its own hunk
    EXPECT_EQ(mem.r32(d0 + 8), d1 + 8); // against hunk 1
    EXPECT_EQ(mem.r32(d1), d0);
    EXPECT_EQ(mem.r32(d1 + 4), d0 + 12);
    // Memoria starts out as zeros, so this shows that no other hunk's data or relocation landed in
    // the BSS hunk.
    for (uint32_t i = 0; i < 20; i += 4) EXPECT_EQ(mem.r32(d2 + i), 0u);
    EXPECT_TRUE(mem.guardia_intatta());
}

TEST(Carica, ChipHunksGoToTheirOwnAreaOnlyWhenAsked) {
    // Size longword flags: 01 is chip; 10 (fast) stays with the rest; 11
    // is followed by an attribute longword, chip when it holds MEMF_CHIP.
    constexpr uint32_t NESSUNO = 0xFFFFFFFF;
    // Each row gives the size longword of the second hunk, 16 longwords long. An attribute counts
    // as chip when bit 1 is set, whatever else is: 0x10003 has it, 0x4 does not. A base_chip of 0
    // means there is no chip area, and chip hunks then stay with the others.
    struct Caso {
        uint32_t lungo, attributo, base_chip;
        bool in_chip;
    } casi[] = {{0x40000010, NESSUNO, BASE_CHIP, true},
                {0x80000010, NESSUNO, BASE_CHIP, false},
                {0xC0000010, 0x2, BASE_CHIP, true},
                {0xC0000010, 0x10003, BASE_CHIP, true},
                {0xC0000010, 0x4, BASE_CHIP, false},
                {0xC0000010, 0x0, BASE_CHIP, false},
                {0x00000010, NESSUNO, BASE_CHIP, false},
                {0x40000010, NESSUNO, 0, false},
                {0xC0000010, 0x2, 0, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lungo << " " << c.attributo << " chip base "
                                        << c.base_chip);
        Memoria mem;
        File f;
        // Written by hand because intestazione would count an attribute longword as one more hunk.
        // The table size must stay 2 with or without it.
        f.l(HEADER).l(0).l(2).l(0).l(1).l(1).l(c.lungo);
        if (c.attributo != NESSUNO) f.l(c.attributo);
        f.fine().blocco(CODE, {0x12345678}).end().bss(16).end();
        uint32_t primo;
        uint32_t fine = carica_in(mem, f, &primo, c.base_chip);
        ASSERT_NE(fine, 0u);
        // A link is the next segment's address divided by 4, and the data lies 8 bytes after that
        // address. Following it finds hunk 1 in whichever area it was put.
        uint32_t d1 = mem.r32(primo - 4) * 4 + 8;
        // 72 bytes in every row: the flag bits must be masked off before the size is multiplied by
        // 4.
        EXPECT_EQ(mem.r32(d1 - 8), 16u * 4 + 8);
        if (c.in_chip) {
            EXPECT_EQ(d1, BASE_CHIP + 8);
            EXPECT_EQ(fine, BASE + 16u); // the fast area ends after hunk 0 alone
        } else {
            EXPECT_EQ(d1, BASE + 16 + 8);
            EXPECT_EQ(fine, BASE + 16 + 8 + 64u);
        }
    }
}

TEST(Carica, HunkCountLimits) {
    // The limit is 64 hunks, counted from first to last and not by the highest number: 5..68
    // loads, 5..69 does not. The last two rows aim at 32-bit wrapping: last - first + 1 gives 0
    // for 0..0xFFFFFFFF and a harmless-looking 2 for 0xFFFFFFFF..0.
    struct Caso {
        uint32_t primo, ultimo;
        bool carica;
    } casi[] = {{0, 63, true}, {0, 64, false}, {5, 68, true}, {5, 69, false}, {3, 3, true},
                {3, 2, false}, {0, 0xFFFFFFFF, false}, {0xFFFFFFFF, 0, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.primo << ".." << c.ultimo);
        Memoria mem;
        File f;
        // The number of hunks to write. Ranges of 65 get a complete file, so their count is the
        // only reason to refuse them; reversed or huge ranges get a single hunk.
        uint32_t n = c.ultimo >= c.primo && c.ultimo - c.primo < 100 ? c.ultimo - c.primo + 1 : 1;
        f.intestazione(c.primo, c.ultimo, std::vector<uint32_t>(n, 1));
        for (uint32_t i = 0; i < n; i++) f.blocco(DATA, {i}).end();
        uint32_t primo;
        uint32_t fine = carica_in(mem, f, &primo);
        if (!c.carica) {
            EXPECT_EQ(fine, 0u);
            continue;
        }
        // One longword and the 8-byte header make 12 bytes, rounded up to 16. Even 64 hunks end at
        // 0x4400, far below the limit.
        ASSERT_EQ(fine, BASE + 16 * n);
        // Every hunk in place, the last link 0.
        uint32_t d = primo;
        for (uint32_t i = 0; i < n; i++) {
            EXPECT_EQ(mem.r32(d), i);
            uint32_t link = mem.r32(d - 4);
            // d is 8 bytes into its segment and the next segment starts 16 bytes after this one,
            // so at d + 8.
            EXPECT_EQ(link, i + 1 < n ? (d + 8) / 4 : 0u);
            d = link * 4 + 8;
        }
    }
}

TEST(Carica, RefusesWhatWouldLeaveItsHunksOrTheLimit) {
    struct Caso {
        const char *nome;
        File file;
    };
    auto con = [](File f) { return f; };
    // The numbers sit right at the edges. The relocation beyond the limit has offset 0x3FF5: the
    // longword starts at 0x7FFD and its last byte is at 0x8000, the first one outside. The
    // wrapping offset 0xFFFFFFFC added to 0x4008 gives 0x4004 in 32 bits, the hunk's own link. A
    // size of 0x3FFFFFFF longwords is 0xFFFFFFFC bytes, which wraps to 4 once the header's 8 are
    // added. The short relocation at offset 2 would write bytes 2 to 5 of a 4-byte hunk.
    std::vector<Caso> casi = {
        {"relocation to hunk n", con(File().intestazione(0, 1, {2, 2}).blocco(CODE, {0, 0}))
                                     .l(RELOC32).l(1).l(2).l(0).l(0).fine()},
        {"relocation before any hunk", con(File().intestazione(0, 0, {2})).l(RELOC32).l(1).l(0).l(0).l(0).fine()},
        {"relocation position beyond the limit",
         con(File().intestazione(0, 0, {2}).blocco(CODE, {0, 0})).l(RELOC32).l(1).l(0).l(LIMITE - BASE - 8 - 3).l(0).fine()},
        {"relocation offset wrapping around",
         con(File().intestazione(0, 0, {2}).blocco(CODE, {0, 0})).l(RELOC32).l(1).l(0).l(0xFFFFFFFC).l(0).fine()},
        {"code block longer than its hunk", File().intestazione(0, 0, {1}).blocco(CODE, {1, 2})},
        {"data block longer than the file", con(File().intestazione(0, 0, {4})).l(DATA).l(3).l(1).l(2).fine()},
        {"code past the last hunk", File().intestazione(0, 0, {1}).blocco(CODE, {1}).end().blocco(CODE, {2})},
        {"bss past the last hunk", File().intestazione(0, 0, {1}).bss(1).end().bss(1)},
        {"fast layout beyond the limit", File().intestazione(0, 0, {(LIMITE - BASE) / 4}).bss(1)},
        {"chip layout beyond the limit", File().intestazione(0, 0, {0x40000000 | (LIMITE - BASE_CHIP) / 4}).bss(1)},
        {"hunk size near 4 GB", File().intestazione(0, 0, {0x3FFFFFFF}).bss(1)},
        {"unknown block type", File().intestazione(0, 0, {1}).blocco(CODE, {1}).l(0x3E7).fine().end()},
        {"external references",
         con(File().intestazione(0, 0, {1}).blocco(CODE, {1})).l(0x3EF).l(0x01000001).l(0x41424344).l(0)
             .l(0).fine().end()},
        {"overlay before the last hunk", File().intestazione(0, 1, {1, 1}).blocco(CODE, {1}).end().l(0x3F5).l(0).fine()},
        {"overlay before the hunk's end", File().intestazione(0, 0, {1}).blocco(CODE, {1}).l(0x3F5).l(0).fine()},
        {"short relocation to hunk n",
         con(File().intestazione(0, 0, {2}).blocco(CODE, {0, 0})).l(0x3FC).l(0x00010001).l(0).fine()},
        {"short relocation outside its hunk",
         con(File().intestazione(0, 0, {1}).blocco(CODE, {0})).l(0x3F7).l(0x00010000).l(0x00020000).fine()},
        {"attribute longword past the end", con(File()).l(HEADER).l(0).l(1).l(0).l(0).l(0xC0000001).fine()},
        {"not a hunk file", File().l(0x3E7).l(0).l(1).l(0).l(0).l(1)},
        {"stray bytes after the last block", con(File().intestazione(0, 0, {1}).blocco(CODE, {1}).end()).fine()},
    };
    // The last one: two bytes that cannot make a block type.
    casi.back().file.byte.push_back(0);
    casi.back().file.byte.push_back(0);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memoria mem;
        uint32_t primo;
        EXPECT_EQ(carica_in(mem, c.file, &primo), 0u);
        // Only the guard is checked: a refused load may leave part of a program below the limit.
        EXPECT_TRUE(mem.guardia_intatta());
    }
}

TEST(Carica, AcceptsTheEdgesOfWhatFits) {
    struct Caso {
        const char *nome;
        File file;
        uint32_t fine;
    };
    auto con = [](File f) { return f; };
    // 0x3FF4, so the longword covers 0x7FFC to 0x7FFF; one byte further is a case of the test
    // above.
    const uint32_t ultimo_lungo = LIMITE - BASE - 8 - 4; // offset of the hunk's last long
    // The end returned follows from the header's sizes, not from the blocks: a header of two
    // one-longword hunks with no blocks still ends at BASE + 32, and a hunk of three longwords
    // with one filled still takes 24 bytes.
    std::vector<Caso> casi = {
        {"a hunk that ends at the limit", File().intestazione(0, 0, {(LIMITE - BASE - 8) / 4}).bss(1).end(), LIMITE},
        {"relocation of the long just below the limit",
         con(File().intestazione(0, 0, {(LIMITE - BASE - 8) / 4}).blocco(CODE, {0})).l(RELOC32).l(1).l(0)
             .l(ultimo_lungo).l(0).fine().end(),
         LIMITE},
        {"block type with the flag bits set", File().intestazione(0, 0, {1}).blocco(0xC0000000 | CODE, {7}).end(),
         BASE + 16},
        {"symbols and debug blocks are stepped over",
         con(File().intestazione(0, 0, {1}).blocco(CODE, {7})).l(SYMBOL).l(1).l(0x41424344).l(0).l(0).fine()
             .blocco(DEBUG, {1, 2, 3}).end(),
         BASE + 16},
        {"resident library names are skipped",
         con(File()).l(HEADER).l(0x6C696221).l(0x2E000000).l(0).l(1).l(0).l(0).l(1).blocco(CODE, {7}).end(),
         BASE + 16},
        {"a short block leaves the rest of the hunk as it was",
         File().intestazione(0, 0, {3}).blocco(DATA, {7}).end(), BASE + 24},
        {"a header with no blocks", File().intestazione(0, 1, {1, 1}), BASE + 32},
        {"a name block before the first hunk",
         con(File().intestazione(0, 0, {1})).l(NAME).l(1).l(0x41424344).fine().blocco(CODE, {7}).end(),
         BASE + 16},
        {"an overlay table after the last hunk's end",
         con(File().intestazione(0, 0, {1}).blocco(CODE, {7}).end()).l(0x3F5).l(1).l(0).l(0x3E9).l(0x10000),
         BASE + 16},
        {"a break block after the last hunk's end",
         con(File().intestazione(0, 0, {1}).blocco(CODE, {7}).end()).l(0x3F6).fine(), BASE + 16},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memoria mem;
        uint32_t primo;
        EXPECT_EQ(carica_in(mem, c.file, &primo), c.fine);
        EXPECT_EQ(primo, BASE + 8);
        EXPECT_TRUE(mem.guardia_intatta());
    }
    Memoria mem;
    uint32_t primo;
    // Taken by position: the relocation row must stay second in the table. Its code block fills
    // only the first longword, so the relocated one held the buffer's zero and ends up as the
    // hunk's address alone, 0x4008.
    File f = casi[1].file;
    ASSERT_EQ(carica_in(mem, f, &primo), LIMITE);
    EXPECT_EQ(mem.r32(LIMITE - 4), BASE + 8);
}

TEST(Carica, TruncationAtEveryLength) {
    // A cut inside the header or inside a block fails; a cut between whole
    // blocks loads what came before it.
    File f = programma_tre_hunk();
    Memoria completa;
    uint32_t primo;
    ASSERT_NE(carica_in(completa, f, &primo), 0u);
    // Stops short of the full length, which the load above covers. Length 0 is not in confini, so
    // an empty file must fail.
    for (size_t n = 0; n < f.byte.size(); n++) {
        SCOPED_TRACE(n);
        Memoria mem;
        bool confine = std::find(f.confini.begin(), f.confini.end(), n) != f.confini.end();
        uint32_t fine = carica_in(mem, f, &primo, BASE_CHIP, n);
        EXPECT_EQ(fine != 0, confine);
        if (fine) {
            // The same end for any accepted cut, even right after the header, because the header
            // alone fixes the layout: 0x4000 + 72 = 0x4048.
            EXPECT_EQ(fine, BASE + 24 + 16 + 32u);
        }
        EXPECT_TRUE(mem.guardia_intatta());
    }
}

// The small programs of each block kind: the code's pointer and the data's
// pointers hold their hunks' addresses, the data hunk sits in the chip area
// when its attribute asks, and what is not a loadable program fails.
TEST(Carica, ProgramsOfEveryBlockKind) {
    for (const prova::CasoHunk &c : prova::casi_hunk()) {
        SCOPED_TRACE(c.nome);
        const std::vector<uint8_t> byte = prova::file_hunk(c.forma);
        Memoria mem;
        uint32_t primo = 0xDEADBEEF;
        const uint32_t fine = carica(byte.data(), byte.size(), mem.m.data(), LIMITE, BASE, BASE_CHIP, &primo);
        EXPECT_TRUE(mem.guardia_intatta());
        // A negative result marks a form that must not load.
        if (c.risultato < 0) {
            EXPECT_EQ(fine, 0u);
            continue;
        }
        ASSERT_NE(fine, 0u);
        // In this table 43 marks the form whose data hunk goes to the chip area. The ordinary area
        // then ends after the code hunk, at 0x4020 instead of 0x4038.
        const bool chip = c.risultato == 43;
        const uint32_t codice = BASE + 8;
        const uint32_t dati = chip ? BASE_CHIP + 8 : BASE + 8 + 24 + 8;
        EXPECT_EQ(primo, codice);
        EXPECT_EQ(fine, chip ? BASE + 32 : BASE + 32 + 24);
        // The chain crosses areas: with the data in chip memory the code's link is 0x1000 / 4 =
        // 0x400, lower than the code's own address.
        EXPECT_EQ(mem.r32(codice - 4), (dati - 8) / 4);
        EXPECT_EQ(mem.r32(codice + prova::HUNK_PROVA_SCARTO_CODICE), dati);
        EXPECT_EQ(mem.r32(codice + 20), 0x4E754E71u);
        EXPECT_EQ(mem.r32(dati), dati + 8);
        EXPECT_EQ(mem.r32(dati + 4), dati);
        EXPECT_EQ(mem.r32(dati + 8), 42u);
    }
}

// A program cross-built from C with every kind of hunk, through elf2hunk
// and the loader into guest memory; the map says where each thing is.
class ProgrammaOspite : public testing::Test {
  protected:
    // Runs before each test, so each one gets a fresh load. A failed assertion here keeps the
    // test's body from running on an empty p.
    void SetUp() override {
        std::string errore;
        ASSERT_TRUE(prova::carica_ospite(prova::programma_ospite("carica_disposizione"), &p, &errore)) << errore;
    }
    // Looks a symbol up in the map. An unknown name is reported but the test goes on with address
    // 0, since gtest's ASSERT macros can't be used in a function that returns a value.
    uint32_t a(const char *nome) {
        uint32_t x = p.indirizzo(nome);
        EXPECT_NE(x, 0u) << nome << " is not in the map";
        return x;
    }
    prova::OspiteCaricato p;
};

TEST_F(ProgrammaOspite, HunksSitWhereTheImageExpectsThem) {
    ASSERT_EQ(p.mappa.hunk.size(), 5u);
    ASSERT_EQ(p.dati.size(), 5u);
    EXPECT_EQ(p.dati[0], prova::OSPITE_BASE + 8); // the entry point
    EXPECT_EQ(a("_start"), prova::OSPITE_BASE + 8);
    // Replays the loader's layout from the map's sizes, with one cursor for each area, and
    // compares it with where the hunks really are.
    uint32_t fast = prova::OSPITE_BASE, chip = prova::OSPITE_BASE_CHIP;
    for (size_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const prova::HunkMappa &h = p.mappa.hunk[i];
        // A reference, so that the advance at the end of the loop moves only the cursor of this
        // hunk's area.
        uint32_t &cursore = h.chip ? chip : fast;
        EXPECT_EQ(p.dati[i], cursore + 8);
        EXPECT_EQ(m68k_read32(p.dati[i] - 8), h.dimensione + 8);
        // Header and data, rounded up to 8: a hunk of 20 bytes moves the cursor by 32.
        cursore = (cursore + 8 + h.dimensione + 7) & ~7u;
    }
    EXPECT_TRUE(p.mappa.hunk[3].chip && p.mappa.hunk[4].chip);
    EXPECT_LE(chip, 0x4000u); // below the chip memory zone
    EXPECT_EQ(p.fine, fast);
    // libgcc's 64-bit division came along.
    EXPECT_NE(p.mappa.trova("__udivdi3"), nullptr);
}

TEST_F(ProgrammaOspite, DataAndPointersAcrossHunks) {
    const uint32_t tabella[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    for (int i = 0; i < 4; i++) EXPECT_EQ(m68k_read32(a("tabella") + 4 * i), tabella[i]);
    const char saluto[] = "ciao, ospite";
    // sizeof counts the closing zero, so the terminator is checked too.
    for (size_t i = 0; i < sizeof saluto; i++) EXPECT_EQ(m68k_read8(a("saluto") + uint32_t(i)), uint8_t(saluto[i]));
    const uint16_t lista[8] = {0x0180, 0x0F00, 0x0182, 0x00F0, 0xFFFF, 0xFFFE, 0x1234, 0x5678};
    for (int i = 0; i < 8; i++) EXPECT_EQ(m68k_read16(a("lista_chip") + 2 * i), lista[i]);
    EXPECT_LT(a("lista_chip"), 0x4000u);
    EXPECT_LT(a("schermo_chip"), 0x4000u);
    // Pointers into the data, BSS, chip data, chip BSS and code hunks.
    const uint32_t attesi[6] = {a("tabella") + 8, a("saluto"),        a("contatore"),
                                a("lista_chip") + 6, a("schermo_chip") + 16, a("main")};
    for (int i = 0; i < 6; i++) EXPECT_EQ(m68k_read32(a("puntatori") + 4 * i), attesi[i]) << "puntatori[" << i << "]";
    // The start-up file's "move.l 4.w,SysBase" holds SysBase's address.
    EXPECT_EQ(m68k_read16(a("_start") + 4), 0x23F8);
    // The instruction is the opcode at + 4, the short source address at + 6 and the long
    // destination at + 8, which is the part that relocation fills in.
    EXPECT_EQ(m68k_read32(a("_start") + 8), a("SysBase"));
    // BSS, ordinary and chip, reads as zero.
    for (uint32_t i = 0; i < 64; i++) EXPECT_EQ(m68k_read8(a("buffer") + i), 0);
    for (uint32_t i = 0; i < 256; i++) EXPECT_EQ(m68k_read8(a("schermo_chip") + i), 0);
}

} // namespace
