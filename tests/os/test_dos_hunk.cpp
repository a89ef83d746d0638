// The hunk loader: programs built by our ELF-to-hunk tool, hand-made files
// for the format's corners, and hostile files.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/exec.h"
#include "runtime/formato_hunk.h"
#include "tests/common/figlio_prova.h"
#include "tests/common/hunk_prova.h"
#include "tests/common/ospite.h"
#include "tests/os/dos_prova.h"

namespace {

using Hunk = DosProva;

// Each value goes out most significant byte first, the order a hunk file uses: 0x3F3 becomes 00 00
// 03 F3. The shift counter has to be signed, since the loop ends when it reaches -8.
std::vector<uint8_t> byte_di(const std::vector<uint32_t> &lunghi) {
    std::vector<uint8_t> r;
    for (uint32_t v : lunghi)
        for (int s = 24; s >= 0; s -= 8)
            r.push_back(uint8_t(v >> s));
    return r;
}

// Takes a hunk file written as longs and returns what the loader returns: a segment list, or 0
// when the file is refused. The error code is not asked for here; tests that need it call
// carica_hunk directly.
uint32_t carica(const std::vector<uint32_t> &lunghi) {
    const std::vector<uint8_t> b = byte_di(lunghi);
    return carica_hunk(b.data(), b.size());
}

// The blocks of a segment list, first to last.
std::vector<uint32_t> blocchi(uint32_t seglist) {
    // A segment list is a BPTR, an address divided by 4, to the link long of its first block. A
    // block is laid out as size at +0, link at +4 and contents at +8, so going back 4 from the
    // link gives the block's start. The limit of 100 ends the walk on a list that loops, and
    // leaves room for the 64 hunks the loader accepts.
    std::vector<uint32_t> r;
    for (; seglist && r.size() < 100; seglist = m68k_read32(seglist * 4))
        r.push_back(seglist * 4 - 4);
    return r;
}

// Tests the upper bound alone, so an address below the usable chip memory also answers true.
// MemoryFlagsOfTheSizeLongs checks the lower bound separately.
bool in_chip(uint32_t a) {
    return a < OS_FINE_CHIP;
}

TEST_F(Hunk, AProgramFromOurToolLoadsRelocatedAndUnloadsWhole) {
    const std::string programma = prova::programma_ospite("carica_disposizione");
    prova::MappaOspite mappa;
    ASSERT_TRUE(prova::leggi_mappa(programma + ".map", &mappa));
    ASSERT_EQ(mappa.hunk.size(), 5u);
    os_dos_assegna("OSPITE", prova::cartella_ospite().c_str());
    // Measured before the path string is put in guest memory. That string is not freed by the
    // unload, so the final difference has to be exactly its block.
    const uint32_t libere_prima = libere();
    const std::string percorso = "ospite:CARICA_DISPOSIZIONE/carica_disposizione";
    const uint32_t nome = s(percorso);
    metti_guardie();
    const uint32_t seglist = chiama(d_loadseg, nome);
    ASSERT_NE(seglist, 0u);
    EXPECT_EQ(guardie_intatte(), "");
    const std::vector<uint32_t> b = blocchi(seglist);
    // Has to stop the test on a mismatch, because the loop below uses one index for both the
    // loaded blocks and the map's hunks.
    ASSERT_EQ(b.size(), mappa.hunk.size());
    std::vector<uint32_t> contenuti;
    for (size_t i = 0; i < b.size(); i++) {
        // The map gives the size in bytes without the block's own two longs, size and link, hence
        // the 8 added.
        EXPECT_EQ(m68k_read32(b[i]), mappa.hunk[i].dimensione + 8) << "hunk " << i;
        EXPECT_EQ(in_chip(b[i]), mappa.hunk[i].chip) << "hunk " << i;
        contenuti.push_back(b[i] + 8);
    }
    // Turns a map symbol into its loaded address: the contents of its hunk plus its offset there.
    // A name missing from the map gives 0, so puntatori is asserted to be nonzero before anything
    // is read through it.
    auto indirizzo = [&](const char *nome) {
        const prova::VoceMappa *v = mappa.trova(nome);
        return v ? contenuti[size_t(v->hunk)] + v->scarto : 0u;
    };
    // The data hunk's pointers were relocated into every other hunk.
    const uint32_t puntatori = indirizzo("puntatori");
    ASSERT_NE(puntatori, 0u);
    EXPECT_EQ(m68k_read32(puntatori + 4), indirizzo("saluto"));
    EXPECT_EQ(m68k_read32(puntatori + 8), indirizzo("contatore"));
    // Pointers into the middle of an object. The file holds an offset and relocation adds the
    // hunk's address to it, so the 6 and the 16 must survive the addition; a loader that overwrote
    // the long would lose them.
    EXPECT_EQ(m68k_read32(puntatori + 12), indirizzo("lista_chip") + 6);
    EXPECT_EQ(m68k_read32(puntatori + 16), indirizzo("schermo_chip") + 16);
    EXPECT_EQ(m68k_read32(puntatori + 20), indirizzo("main"));
    EXPECT_EQ(leggi(indirizzo("saluto")), "ciao, ospite");
    EXPECT_EQ(m68k_read16(indirizzo("lista_chip") + 2), 0x0F00u);
    for (uint32_t i = 0; i < 256; i++)
        ASSERT_EQ(m68k_read8(indirizzo("schermo_chip") + i), 0u);
    // Failed frees are looked for in the text on standard error, so the capture is opened just
    // around the unload.
    testing::internal::CaptureStderr();
    const uint32_t d0 = chiama(d_unloadseg, seglist);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d0, 0xD0D0D0D0u);
    EXPECT_EQ(libere_prima - libere(), blocco_stringa(percorso)) << "only the name string stays";
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

TEST_F(Hunk, TheDosGuestProgramLoadsAsItsMapSays) {
    prova::MappaOspite mappa;
    ASSERT_TRUE(prova::leggi_mappa(prova::programma_ospite("dos_file") + ".map", &mappa));
    os_dos_assegna("OSPITE", (prova::cartella_ospite() + "/dos_file").c_str());
    const uint32_t seglist = chiama(d_loadseg, s("OSPITE:DOS_FILE"));
    ASSERT_NE(seglist, 0u);
    const std::vector<uint32_t> b = blocchi(seglist);
    ASSERT_EQ(b.size(), mappa.hunk.size());
    for (size_t i = 0; i < b.size(); i++)
        EXPECT_EQ(m68k_read32(b[i]), mappa.hunk[i].dimensione + 8) << i;
    const prova::VoceMappa *fib = mappa.trova("fib");
    // The next line dereferences this pointer to index the map's hunks, so a missing symbol has to
    // end the test here.
    ASSERT_NE(fib, nullptr);
    EXPECT_EQ(mappa.hunk[size_t(fib->hunk)].tipo, "BSS");
}

TEST_F(Hunk, TwoHunksLinkAndRelocateIntoEachOther) {
    // The header reads: no resident names, table size 2, hunks 0 to 1, sizes 2 and 1 longs. The
    // code's relocation block reads: 2 offsets against hunk 1, at 0 and 4, then a count of 0 to
    // end. The data hunk has a single offset against hunk 0. Hunk 0 therefore needs the address of
    // a hunk that comes after it in the file, which only works if the blocks are allocated before
    // relocation.
    const uint32_t seglist = carica({HUNK_HEADER,
                                     0,
                                     2,
                                     0,
                                     1,
                                     2,
                                     1, //
                                     HUNK_CODE,
                                     2,
                                     0x00000010,
                                     0x00000004, //
                                     HUNK_RELOC32,
                                     2,
                                     1,
                                     0,
                                     4,
                                     0,
                                     HUNK_END, //
                                     HUNK_DATA,
                                     1,
                                     0xCAFE0000,
                                     HUNK_RELOC32,
                                     1,
                                     0,
                                     0,
                                     0,
                                     HUNK_END});
    ASSERT_NE(seglist, 0u);
    const std::vector<uint32_t> b = blocchi(seglist);
    ASSERT_EQ(b.size(), 2u);
    // The list and its links point at the link long, 4 bytes into a block, and not at the size or
    // the contents. The last link is 0.
    EXPECT_EQ(seglist, (b[0] + 4) / 4);
    EXPECT_EQ(m68k_read32(b[0] + 4), (b[1] + 4) / 4);
    EXPECT_EQ(m68k_read32(b[1] + 4), 0u);
    // The size long counts the whole block: 2 longs of contents make 2 * 4 + 8 = 16 bytes, and 1
    // long makes 12.
    EXPECT_EQ(m68k_read32(b[0]), 16u);
    EXPECT_EQ(m68k_read32(b[1]), 12u);
    // The long from the file is kept as an addend: 0x10 becomes the address of hunk 1's contents
    // plus 0x10.
    EXPECT_EQ(m68k_read32(b[0] + 8), 0x10 + b[1] + 8);
    EXPECT_EQ(m68k_read32(b[0] + 12), 0x04 + b[1] + 8);
    // The addend can be any 32-bit value; 0xCAFE0000 is added to as it stands, without being
    // checked as an offset inside the target hunk.
    EXPECT_EQ(m68k_read32(b[1] + 8), 0xCAFE0000u + b[0] + 8);
}

// Both flag bits: an attribute long follows the size, and its MEMF_CHIP
// bit alone decides. A second hunk after it shows the attribute was not
// taken for the next size.
TEST_F(Hunk, MemoryFlagsOfTheSizeLongs) {
    const struct {
        // The size as it stands in the header: one long, or two when both top bits are set and the
        // attribute follows.
        std::vector<uint32_t> dimensione;
        bool chip;
    } casi[] = {
        {{0x40000010}, true},
        {{0x80000010}, false},
        {{0x00000010}, false},
        {{0xC0000010, MEMF_CHIP}, true},
        {{0xC0000010, MEMF_PUBLIC | MEMF_CHIP | MEMF_CLEAR}, true},
        {{0xC0000010, 0}, false},
        {{0xC0000010, MEMF_FAST}, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.dimensione[0] << " " << c.dimensione.back());
        // Builds a header for two hunks in three pieces: the fixed part, the size under test with
        // its attribute if there is one, then the second hunk's size of 3 and the two BSS blocks.
        std::vector<uint32_t> f = {HUNK_HEADER, 0, 2, 0, 1};
        f.insert(f.end(), c.dimensione.begin(), c.dimensione.end());
        f.insert(f.end(), {3, HUNK_BSS, 16, HUNK_END, HUNK_BSS, 3, HUNK_END});
        const uint32_t seglist = carica(f);
        ASSERT_NE(seglist, 0u);
        const std::vector<uint32_t> b = blocchi(seglist);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(m68k_read32(b[0]), 16u * 4 + 8);
        EXPECT_EQ(in_chip(b[0]), c.chip);
        // in_chip checks only the upper bound, so this adds the lower bound of the region the
        // block should be in.
        EXPECT_GE(b[0], c.chip ? 0x4000u : OS_INIZIO_ALTA);
        // 3 * 4 + 8 = 20 bytes. Had the attribute 0 been read as the second size, this block would
        // be 8 bytes long instead.
        EXPECT_EQ(m68k_read32(b[1]), 3u * 4 + 8);
        os_dos_libera_segmenti(seglist);
    }
}

// The small programs of each block kind: loaded and relocated, or refused
// with nothing left allocated.
TEST_F(Hunk, ProgramsOfEveryBlockKind) {
    testing::internal::CaptureStderr();
    for (const prova::CasoHunk &c : prova::casi_hunk()) {
        SCOPED_TRACE(c.nome);
        const std::vector<uint8_t> f = prova::file_hunk(c.forma);
        const uint32_t prima = libere();
        // Starts at a value that neither outcome expects, so the loader has to write the code
        // itself, 0 on success included.
        int32_t errore = -1;
        const uint32_t seglist = carica_hunk(f.data(), f.size(), &errore);
        // In the table of cases a negative result marks a file to be refused; 43 marks one whose
        // data hunk must land in chip memory, as checked further down.
        if (c.risultato < 0) {
            EXPECT_EQ(seglist, 0u);
            EXPECT_EQ(errore, ERROR_FILE_NOT_OBJECT);
            EXPECT_EQ(libere(), prima);
            continue;
        }
        // No ASSERT while stderr is captured: the capture would outlive the
        // test.
        EXPECT_EQ(errore, 0);
        const std::vector<uint32_t> b = blocchi(seglist);
        EXPECT_EQ(b.size(), 2u);
        // EXPECT_EQ does not stop the loop, so this guard keeps b[1] from being read when the list
        // is short.
        if (b.size() != 2) continue;
        const uint32_t codice = b[0] + 8, dati = b[1] + 8;
        // The code opens with MOVEA.L #address,A0, whose immediate starts at the second word. The
        // first long therefore holds the opcode and the upper half of the relocated address: data
        // at 0x00212348 gives 0x207C0021. The next check reads the address whole.
        EXPECT_EQ(m68k_read32(codice), 0x207C0000u | (dati >> 16));
        EXPECT_EQ(m68k_read32(codice + prova::HUNK_PROVA_SCARTO_CODICE), dati);
        EXPECT_EQ(m68k_read32(codice + 20), 0x4E754E71u) << "the whole code block was copied";
        // The data hunk is relocated against itself too: its first long points 8 bytes in, at the
        // 42, and its second at its own start.
        EXPECT_EQ(m68k_read32(dati), dati + 8);
        EXPECT_EQ(m68k_read32(dati + 4), dati);
        EXPECT_EQ(m68k_read32(dati + 8), 42u);
        EXPECT_EQ(in_chip(b[1]), c.risultato == 43);
        os_dos_libera_segmenti(seglist);
        EXPECT_EQ(libere(), prima);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

TEST_F(Hunk, HeaderLimitsAndEarlyEnds) {
    // Makes a file that is only a header, with hunks of one long each and no blocks after it. The
    // loader accepts such a file, so the count of hunks is the one thing these checks vary.
    auto intestazione = [](uint32_t primo, uint32_t ultimo) {
        std::vector<uint32_t> f = {HUNK_HEADER, 0, ultimo - primo + 1, primo, ultimo};
        for (uint32_t i = primo; i <= ultimo; i++)
            f.push_back(1);
        return f;
    };
    EXPECT_NE(carica(intestazione(0, 63)), 0u) << "64 hunks";
    EXPECT_EQ(blocchi(carica(intestazione(0, 63))).size(), 64u);
    EXPECT_EQ(carica(intestazione(0, 64)), 0u) << "65 hunks";
    // Last minus first plus one is 0 - 1 + 1 = 0 here. The extra long brings the file to 24 bytes,
    // so that it is not refused merely for being too short.
    EXPECT_EQ(carica({HUNK_HEADER, 0, 0, 1, 0, 0}), 0u) << "no hunks";
    // In unsigned arithmetic 2 - 5 + 1 wraps to 0xFFFFFFFE, so a reversed range looks like an
    // enormous count.
    EXPECT_EQ(carica({HUNK_HEADER, 0, 0, 5, 2, 0, 0}), 0u) << "last before first";
    // Resident library names are skipped up to their 0.
    EXPECT_NE(carica({HUNK_HEADER, 0x12345678, 7, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42}), 0u);
    // A HUNK_NAME before the code is stepped over.
    const uint32_t s_nome =
        carica({HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_NAME, 1, 0x41424344, HUNK_CODE, 1, 42});
    ASSERT_NE(s_nome, 0u);
    // The list times 4 is the link's address, and the contents start 4 bytes after it.
    EXPECT_EQ(m68k_read32(s_nome * 4 + 4), 42u);
    // Symbols and debug blocks are stepped over.
    const uint32_t s_sim = carica({HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_SYMBOL, 1,
                                   0x41424300, 9, 0, HUNK_DEBUG, 2, 7, 7, HUNK_END});
    // The symbol block is one entry (a name of 1 long, the name, the value 9) and a 0 that ends
    // it; the debug block is a length of 2 and two longs. A wrong step over either would leave the
    // reader on a long that is not a block type.
    ASSERT_NE(s_sim, 0u);
    EXPECT_EQ(m68k_read32(s_sim * 4 + 4), 42u);
    // A relocation at the last long of its hunk is inside it.
    EXPECT_NE(carica({HUNK_HEADER, 0, 1, 0, 0, 2, HUNK_CODE, 2, 0, 0, HUNK_RELOC32, 1, 0, 4, 0,
                      HUNK_END}),
              0u);
}

// The most a file's header can make the loader allocate: its declared
// hunks, each with its 8 bytes in front, rounded as the allocator rounds.
uint64_t dichiarati(const std::vector<uint32_t> &f) {
    // Index 0 is the file type, so the walk over the resident list starts at 1. The bounds test
    // comes first because some of the files end inside that list.
    size_t p = 1;
    while (p < f.size() && f[p] != 0)
        p++;
    p += 2; // the resident list's 0 and the table size
    // The checks can wait until here because the walk above reads nothing from an empty file. With
    // p on the first hunk number, p + 1 must still exist for the last one to be read.
    if (f.empty() || f[0] != HUNK_HEADER || p + 1 >= f.size()) return 0;
    // A last number below the first either gives 0 or wraps to a huge count; the next line turns
    // both into 0 bytes declared.
    const uint32_t n = f[p + 1] - f[p] + 1;
    if (n == 0 || n > MAX_HUNK) return 0;
    uint64_t totale = 0;
    // Stops at the end of the file as well as at the hunk count, so a table cut short counts only
    // the sizes present: 4 hunks declared with two sizes of 1 give 16 + 16 = 32 bytes.
    for (size_t i = p + 2, h = 0; i < f.size() && h < n; i++, h++) {
        // One long makes 4 + 8 = 12 bytes, rounded up to 16. The sum needs 64 bits: a size of
        // 0x3FFFFFFF longs comes to 0x100000008 bytes, which would wrap to 8 in 32.
        totale += (uint64_t(f[i] & MASCHERA_TIPO) * 4 + 8 + 7) & ~uint64_t(7);
        if ((f[i] & MASCHERA_FLAG_HUNK) == MASCHERA_FLAG_HUNK) i++; // its attribute long
    }
    return totale;
}

// Hostile files: each is refused, nothing it allocated stays, and nothing
// was written past what it could have allocated.
TEST_F(Hunk, MalformedFilesAreRefusedAndFreed) {
    // The relocation cases aim at the edges of a bounds check. Offset 1 in a hunk of 4 bytes would
    // touch bytes 1 to 4, one too many. Offset 0xFFFFFFFC plus 4 wraps to 0 in 32 bits, so a check
    // that adds before comparing would let it through. In an empty hunk even offset 0 is outside.
    // The short form packs words: 0x00010000, 0x00020000 is one offset against hunk 0, at 2, then
    // the ending 0.
    const struct {
        const char *cosa;
        std::vector<uint32_t> file;
    } casi[] = {
        {"not a hunk file", {0x3E7, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0}},
        {"shorter than 24 bytes", {HUNK_HEADER, 0, 1, 0, 0}},
        {"sizes past the end", {HUNK_HEADER, 0, 4, 0, 3, 1, 1}},
        {"resident list without its end", {HUNK_HEADER, 1, 2, 3, 4, 5}},
        {"code past the end of the file", {HUNK_HEADER, 0, 1, 0, 0, 100, HUNK_CODE, 100, 1, 2}},
        {"code larger than its hunk", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 2, 1, 2}},
        {"bss larger than its hunk", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_BSS, 2}},
        {"more hunks than declared",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_END, HUNK_DATA, 1, 0}},
        {"relocation before any hunk", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_RELOC32, 1, 0, 0, 0}},
        {"relocation outside its hunk",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 0, 1, 0}},
        {"relocation far outside",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 0, 0xFFFFFFFC, 0}},
        {"relocation in an empty hunk",
         {HUNK_HEADER, 0, 1, 0, 0, 0, HUNK_CODE, 0, HUNK_RELOC32, 1, 0, 0, 0}},
        {"relocation to a hunk past the count",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 1, 0, 0}},
        {"relocation count past the end",
         {HUNK_HEADER, 0, 1, 0, 0, 4, HUNK_CODE, 4, 0, 0, 0, 0, HUNK_RELOC32, 1000, 0, 0}},
        {"relocation block without its end",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32, 1, 0, 0}},
        {"symbol name past the end",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_SYMBOL, 50, 1}},
        {"debug block past the end",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_DEBUG, 0x40000000, 1}},
        {"huge hunk", {HUNK_HEADER, 0, 1, 0, 0, 0x3FFFFFFF, HUNK_BSS, 1}},
        {"attribute long past the end", {HUNK_HEADER, 0, 1, 0, 0, 0xC0000001}},
        {"external references",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_EXT, 0x81000001, 0x41424344, 1, 0, 0,
          HUNK_END}},
        {"unknown block type", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, 0x3E7, HUNK_END}},
        {"overlay before the hunk's end",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_OVERLAY, 0}},
        {"break before the last hunk",
         {HUNK_HEADER, 0, 2, 0, 1, 1, 1, HUNK_CODE, 1, 0, HUNK_END, HUNK_BREAK}},
        {"short relocation outside its hunk",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32SHORT, 0x00010000, 0x00020000}},
        {"short relocation to a hunk past the count",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32SHORT_VECCHIO, 0x00010001,
          0x00000000}},
        // Five words and then HUNK_END at once: read with the padding, the
        // end's type is cut in half.
        {"short relocation without its padding word",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 0, HUNK_RELOC32SHORT, 0x00020000, 0x00000000,
          0x00000000, 0x03F20000}},
        {"short relocation before any hunk",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_RELOC32SHORT, 0x00010000, 0x00000000}},
        {"name past the end", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_NAME, 3, 0x41424344}},
    };
    testing::internal::CaptureStderr();
    for (const auto &c : casi) {
        // Taken again for each case, so that a leak is charged to the file that caused it and not
        // to those after it.
        const uint32_t prima = libere();
        metti_guardie();
        EXPECT_EQ(carica(c.file), 0u) << c.cosa;
        EXPECT_EQ(libere(), prima) << c.cosa;
        // A file can be refused after some of its blocks were allocated, filled and freed again,
        // so the check is given the declared total to allow for. Writes beyond that amount still
        // count as damage.
        EXPECT_EQ(guardie_intatte(dichiarati(c.file)), "") << c.cosa;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

TEST_F(Hunk, AFailedAllocationFreesTheBlocksBeforeIt) {
    // Three hunks of one long and no blocks, so the allocations are the only thing that can fail.
    const std::vector<uint32_t> file = {HUNK_HEADER, 0, 3, 0, 2, 1, 1, 1};
    testing::internal::CaptureStderr();
    // The number of allocations allowed to succeed: with 2, the third hunk fails and the first two
    // blocks have to be given back.
    for (uint32_t riescono = 0; riescono < 3; riescono++) {
        const uint32_t prima = libere();
        os_alloca_prova_limite(riescono);
        EXPECT_EQ(carica(file), 0u) << riescono;
        // The limit is lifted before anything else runs, so that it covers the one load alone.
        os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
        EXPECT_EQ(libere(), prima) << riescono;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
    // The same file loads once the limit is gone, which shows that the refusals above came from
    // the allocator and not from the file.
    EXPECT_NE(carica(file), 0u);
}

// A reference walk of a well-formed file: the offsets where its blocks
// begin and where it ends.
std::vector<size_t> confini(const std::vector<uint8_t> &f) {
    // Reads a big-endian long with no bounds check, so the walk must be given a whole file and
    // never a truncated one.
    auto lungo = [&](size_t p) {
        return (uint32_t(f[p]) << 24) | (uint32_t(f[p + 1]) << 16) | (uint32_t(f[p + 2]) << 8) |
               f[p + 3];
    };
    size_t p = 4;
    while (lungo(p) != 0)
        p += 4;
    p += 4;
    // Here p is on the table size, with the first and last hunk numbers after it. For a header
    // with one hunk p is 8, and 8 + 12 + 4 = 24 is where the blocks begin. Attribute longs are not
    // counted, so no size may have both flag bits set.
    const uint32_t primo = lungo(p + 4), ultimo = lungo(p + 8);
    p += 12 + 4 * (ultimo - primo + 1);
    // The end of the header is itself a boundary: a file cut there loads, with no block read.
    std::vector<size_t> r = {p};
    while (p < f.size()) {
        // Only the block types handled below may have a body; any other, such as HUNK_END, is
        // taken to be its type long alone.
        const uint32_t tipo = lungo(p) & MASCHERA_TIPO;
        p += 4;
        if (tipo == HUNK_CODE || tipo == HUNK_DATA)
            p += 4 + 4 * size_t(lungo(p) & MASCHERA_TIPO);
        else if (tipo == HUNK_BSS)
            p += 4;
        else if (tipo == HUNK_RELOC32)
            for (uint32_t n; (n = lungo(p)) != 0;)
                p += 8 + 4 * size_t(n);
        // The loop above steps over groups of count, target and offsets, 8 + 4 * n bytes each, and
        // stops on the count of 0 without passing it.
        if (tipo == HUNK_RELOC32) p += 4;
        r.push_back(p);
    }
    return r;
}

TEST_F(Hunk, TruncatedProgramsLoadOnlyAtBlockBoundaries) {
    const std::string testo = prova::leggi_file(prova::programma_ospite("carica_disposizione"));
    ASSERT_FALSE(testo.empty());
    const std::vector<uint8_t> f(testo.begin(), testo.end());
    const std::vector<size_t> c = confini(f);
    // Checks the reference walk before relying on it: a block it measured wrongly would normally
    // leave the last offset away from the file's end.
    ASSERT_EQ(c.back(), f.size());
    testing::internal::CaptureStderr();
    // Tries every length from 0 up to and including the whole file.
    for (size_t n = 0; n <= f.size(); n++) {
        const uint32_t prima = libere();
        metti_guardie();
        const uint32_t seglist = carica_hunk(f.data(), n);
        // The header must be whole; after it, every block boundary (and the
        // odd bytes after one, fewer than a type long) loads.
        bool confine = false;
        for (size_t b : c)
            if (n >= b && n < b + 4) confine = true;
        EXPECT_EQ(seglist != 0, confine) << "truncated at " << n << " of " << f.size();
        if (seglist != 0) {
            EXPECT_EQ(guardie_intatte(), "") << "truncated at " << n;
        }
        // Also called with 0 for the lengths that were refused, where it must leave the free
        // memory unchanged.
        os_dos_libera_segmenti(seglist);
        EXPECT_EQ(libere(), prima) << "truncated at " << n;
        // One leak is enough to report; without this the same failure could be repeated for each
        // later length.
        if (libere() != prima) break;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

// A file that cannot be read, or whose hunks do not fit, is 205; one that
// reads but is not a program AmigaDOS can run is 121.
TEST_F(Hunk, LoadSegFailuresSetIoErrAndSayWhy) {
    file("RAM/rotto", "not a hunk file at all, but long enough");
    file("RAM/esterno", prova::testo_hunk(prova::FormaHunk::ignoto));
    const std::vector<uint32_t> enorme = {HUNK_HEADER, 0, 1, 0, 0, 0x3FFFFFFF, HUNK_BSS, 1};
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end. The temporary vector lives until the end of the statement, so the pointer is
    // valid while the string copies from it.
    file("RAM/enorme",
         std::string(reinterpret_cast<const char *>(byte_di(enorme).data()), enorme.size() * 4));
    const struct {
        const char *nome;
        int32_t errore;
    } casi[] = {
        {"RAM:manca", ERROR_OBJECT_NOT_FOUND},  {"DH0:/x", ERROR_OBJECT_NOT_FOUND},
        {"RAM:enorme", ERROR_OBJECT_NOT_FOUND}, {"RAM:rotto", ERROR_FILE_NOT_OBJECT},
        {"RAM:esterno", ERROR_FILE_NOT_OBJECT},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Cleared in each round, so that a code left by the case before cannot satisfy the check.
        azzera_ioerr();
        testing::internal::CaptureStderr();
        EXPECT_EQ(chiama(d_loadseg, s(c.nome)), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[dos] LoadSeg(\"" + std::string(c.nome) + "\") = $000000\n");
        EXPECT_EQ(ioerr(), c.errore);
    }
}

// A file larger than the memory the process may take cannot be read whole:
// the loader answers 0 and 205, and the process goes on.
TEST_F(Hunk, AFileTooBigToReadIsNotLoaded) {
    // Created empty through the test's own helper to obtain a host path, then stretched to 2 GB
    // without taking up the disk space.
    file("RAM/grande", "");
    const std::string grande = host("RAM:grande");
    ASSERT_EQ(truncate(grande.c_str(), off_t(2) << 30), 0); // sparse
    // The address-space limit applies to the whole process, and its hard value is lowered as well,
    // so it is set in a child and the other tests keep their memory.
    const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &testo) {
        // What the process holds now, and 512 MB more.
        long pagine = 0;
        FILE *statm = fopen("/proc/self/statm", "r");
        // The first number in statm is the process's total virtual size in pages, the same
        // quantity RLIMIT_AS limits. Exit code 2 tells a failed setup from a failed load.
        if (!statm || fscanf(statm, "%ld", &pagine) != 1) return 2;
        fclose(statm);
        const rlim_t limite = rlim_t(pagine) * rlim_t(sysconf(_SC_PAGESIZE)) + (512u << 20);
        const rlimit r = {limite, limite};
        if (setrlimit(RLIMIT_AS, &r) != 0) return 2;
        int32_t errore = -1;
        const uint32_t seglist = os_dos_carica_segmenti("RAM:grande", &errore);
        testo = std::to_string(seglist) + " " + std::to_string(errore);
        return 0;
    });
    // Exit code 0 shows that the child got past the failed load and returned normally, instead of
    // dying on the allocation.
    EXPECT_EQ(e.uscita, 0);
    EXPECT_EQ(e.testo, "0 " + std::to_string(ERROR_OBJECT_NOT_FOUND));
}

// The block reader on its own, as the game's image loader and the runner
// use it: a whole file, bytes after its last block, an overlay table after
// the root hunks, and a loader that refuses a block's bytes.
TEST(FormatoHunk, WholeFilesOverlaysAndRefusals) {
    const struct {
        const char *cosa;
        std::vector<uint32_t> file;
        bool valido;
    } casi[] = {
        {"whole", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_END}, true},
        {"a long after the end", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_END, 0}, false},
        {"overlay after the root",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_END, HUNK_OVERLAY, 3, 1, 2, 3},
         true},
        {"break after the root", {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_END, HUNK_BREAK},
         true},
        {"overlay before the root's end",
         {HUNK_HEADER, 0, 1, 0, 0, 1, HUNK_CODE, 1, 42, HUNK_OVERLAY, 0}, false},
    };
    for (const auto &c : casi) {
        // Validity asks for more than loading does: carica accepts a file that stops right after
        // its header, while here a single stray long after the last block is enough to fail.
        const std::vector<uint8_t> b = byte_di(c.file);
        EXPECT_EQ(hunk_valido(b.data(), b.size()), c.valido) << c.cosa;
    }

    // A loader that refuses the bytes of a block stops the reading there.
    const std::vector<uint8_t> b = byte_di(
        {HUNK_HEADER, 0, 2, 0, 1, 1, 1, HUNK_CODE, 1, 42, HUNK_END, HUNK_DATA, 1, 7, HUNK_END});
    struct Visti {
        std::vector<uint32_t> hunk;
        // The hunk whose bytes the callback turns down; 2 is past the last hunk, so nothing is
        // refused.
        uint32_t rifiuta;
    };
    // Records the hunk before answering, so a refused one is counted too: refusing 0 leaves 1
    // entry, refusing 1 leaves 2, and refusing none also leaves 2.
    auto copia = [](void *contesto, uint32_t hunk, const uint8_t *, size_t) {
        Visti *v = static_cast<Visti *>(contesto);
        v->hunk.push_back(hunk);
        return hunk != v->rifiuta;
    };
    for (uint32_t rifiuta : {0u, 1u, 2u}) {
        Lettore l = lettore_crea(b.data(), b.size());
        IntestazioneHunk t;
        // The header has to be read first: it moves the reader on to the blocks and fills the
        // table that hunk_blocchi takes.
        ASSERT_TRUE(hunk_intestazione(&l, &t));
        Visti v{{}, rifiuta};
        const FineHunk fine = hunk_blocchi(&l, t, DestinoHunk{&v, copia, nullptr, true});
        EXPECT_EQ(fine, rifiuta < 2 ? FineHunk::rotto : FineHunk::finito) << rifiuta;
        EXPECT_EQ(v.hunk.size(), rifiuta < 2 ? rifiuta + 1 : 2u) << rifiuta;
    }
}

// Through LoadSeg by name, each block kind's program loads with the code
// pointing at its data, or is refused as not executable.
TEST_F(Hunk, LoadSegOfEveryBlockKind) {
    for (const prova::CasoHunk &c : prova::casi_hunk()) {
        SCOPED_TRACE(c.nome);
        file(std::string("RAM/") + c.nome, prova::testo_hunk(c.forma));
        azzera_ioerr();
        testing::internal::CaptureStderr();
        const uint32_t seglist = chiama(d_loadseg, s(std::string("RAM:") + c.nome));
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.risultato < 0) {
            EXPECT_EQ(seglist, 0u);
            EXPECT_EQ(ioerr(), ERROR_FILE_NOT_OBJECT);
            EXPECT_EQ(err, "[dos] LoadSeg(\"RAM:" + std::string(c.nome) + "\") = $000000\n");
            continue;
        }
        ASSERT_NE(seglist, 0u) << err;
        // A successful LoadSeg writes nothing, while a failed one writes exactly one line.
        EXPECT_EQ(err, "");
        const std::vector<uint32_t> b = blocchi(seglist);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(m68k_read32(b[0] + 8 + prova::HUNK_PROVA_SCARTO_CODICE), b[1] + 8);
        // Follows the data hunk's relocated pointer rather than computing the address, so it
        // reaches the 42 only if the relocation is right.
        EXPECT_EQ(m68k_read32(m68k_read32(b[1] + 8)), 42u);
        EXPECT_EQ(in_chip(b[1]), c.risultato == 43);
        chiama(d_unloadseg, seglist);
    }
}

// A program loaded by LoadSeg where another one ran, after UnLoadSeg, runs
// as loaded: the interpreter keeps nothing of the code it ran there before.
TEST_F(Hunk, AProgramLoadedWhereAnotherRanRunsAsLoaded) {
    // One code hunk: MOVEQ #n,D0; RTS.
    auto programma = [](uint8_t n) {
        // The number goes into the low byte of MOVEQ's word: 5 gives 0x70054E75, that is MOVEQ
        // #5,D0 and then RTS.
        const std::vector<uint8_t> b =
            byte_di({0x3F3, 0, 1, 0, 0, 1, 0x3E9, 1, 0x70004E75u | uint32_t(n) << 16, 0x3F2});
        return std::string(b.begin(), b.end());
    };
    file("RAM/uno", programma(5));
    file("RAM/due", programma(7));
    // Both names first, so that nothing else takes the first program's
    // block once it is free.
    const uint32_t uno = s("RAM:uno"), due = s("RAM:due");
    const uint32_t primo = chiama(d_loadseg, uno);
    ASSERT_NE(primo, 0u);
    const uint32_t codice = primo * 4 + 4;
    // Runs the code twice, so that whatever the interpreter might keep after a first pass has been
    // kept, and used, before the program is replaced.
    for (int giro = 0; giro < 2; giro++) {
        // Cleared before each run, so the value checked comes from this run and not from an
        // earlier one.
        g_cpu.D[0] = 0;
        os_chiama_68k(codice);
        EXPECT_EQ(g_cpu.D[0], 5u) << "round " << giro;
    }
    chiama(d_unloadseg, primo);
    const uint32_t secondo = chiama(d_loadseg, due);
    // The rest of the test means something only if both programs share an address. It also makes
    // codice, worked out from the first list, valid for the second.
    ASSERT_EQ(secondo, primo) << "the second program was meant to land on the first one";
    g_cpu.D[0] = 0;
    os_chiama_68k(codice);
    EXPECT_EQ(g_cpu.D[0], 7u);
    chiama(d_unloadseg, secondo);
}

} // namespace
