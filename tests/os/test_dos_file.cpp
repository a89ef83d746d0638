// Files, locks, FileInfoBlocks and folder listings through the dos vectors,
// checked against the host files.
#include <dirent.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "os/strutture/fileinfoblock.h"
#include "os/strutture/filehandle.h"
#include "tests/os/dos_prova.h"

namespace {

using File = DosProva;
using namespace fileinfoblock;

// Host entries of a folder, sorted.
std::vector<std::string> voci(const std::string &cartella) {
    // Skipping names that begin with a dot also drops "." and "..". A folder that cannot be opened
    // gives an empty list, and sorting is needed because readdir promises no order.
    std::vector<std::string> r;
    if (DIR *d = opendir(cartella.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') r.push_back(e->d_name);
        closedir(d);
    }
    std::sort(r.begin(), r.end());
    return r;
}

TEST_F(File, WritesAndReadsRoundTripThroughAnyLetterCase) {
    const uint32_t fh = chiama(d_open, s("DH0:GrandBrume/Nuovo.txt"), MODE_NEWFILE);
    ASSERT_NE(fh, 0u);
    const uint32_t dati_g = s("0123456789");
    EXPECT_EQ(chiama(d_write, fh, dati_g, 10), 10u);
    EXPECT_EQ(chiama(d_close, fh), DOSTRUE);
    EXPECT_EQ(contenuto("Dati/GrandBrume/Nuovo.txt"), "0123456789");

    // Another assign and other letter cases must lead to the host file just written, as the lookup
    // ignores case.
    const uint32_t rd = chiama(d_open, s("sys:GRANDBRUME/nuovo.TXT"), MODE_OLDFILE);
    ASSERT_NE(rd, 0u);
    const uint32_t buf = buffer(32);
    EXPECT_EQ(chiama(d_read, rd, buf, 4), 4u);
    EXPECT_EQ(leggi(buf), "0123");
    // Four of the ten bytes are gone, so a request for 100 returns the 6 left. At the end of the
    // file the next read returns 0, which is not an error.
    EXPECT_EQ(chiama(d_read, rd, buf + 4, 100), 6u);
    EXPECT_EQ(leggi(buf), "0123456789");
    EXPECT_EQ(chiama(d_read, rd, buf, 100), 0u);
    EXPECT_EQ(chiama(d_close, rd), DOSTRUE);
    EXPECT_EQ(chiama(d_close, rd), 0u) << "a closed handle is unknown";
}

TEST_F(File, NewFileInAnotherCaseReplacesTheExistingOne) {
    const uint32_t fh = chiama(d_open, s("DH0:GrandBrume/SALVA.dat"), MODE_NEWFILE);
    ASSERT_NE(fh, 0u);
    chiama(d_write, fh, s("xy"), 2);
    chiama(d_close, fh);
    // One entry with its old spelling shows that the host file was reused. On a host that tells
    // cases apart, a plain create would leave SALVA.dat beside it. The content is just "xy", so
    // the old text was truncated.
    EXPECT_EQ(voci(dati + "/GrandBrume"), std::vector<std::string>{"Salva.DAT"});
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "xy");
}

TEST_F(File, OldFileOpensForWritingToo) {
    const uint32_t fh = chiama(d_open, s("PROGDIR:salva.dat"), MODE_OLDFILE);
    ASSERT_NE(fh, 0u);
    // The third argument picks the origin: -1 the start, 0 the current position, 1 the end. The
    // result is the position before the move, here 0.
    EXPECT_EQ(chiama(d_seek, fh, 2, uint32_t(-1)), 0u);
    EXPECT_EQ(chiama(d_write, fh, s("XY"), 2), 2u);
    chiama(d_close, fh);
    // Opening did not truncate: bytes 2 and 3 are replaced and the rest of "abcdef" stays.
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "abXYef");
}

TEST_F(File, OldFileFallsBackToReadingForAReadOnlyFile) {
    // Root is not refused by file modes; with a file-system user id of its
    // own the process is, as a player's would be.
    ASSERT_EQ(chmod(tmp.file("Dati/GrandBrume/Salva.DAT").c_str(), 0444), 0);
    const bool radice = geteuid() == 0;
    if (radice) {
        // The other user id must be able to pass through the temporary folder; otherwise the open
        // would fail for the path and not for the file's mode.
        ASSERT_EQ(chmod(tmp.percorso().c_str(), 0755), 0);
        // setfsuid changes the identity for file access alone, so the process stays root and can
        // switch back afterwards.
        setfsuid(65534);
    }
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    const uint32_t rw = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_READWRITE);
    // Results are collected here and checked after the id is restored. An ASSERT that failed in
    // between would return early and leave later tests running under the other id.
    uint32_t letti = 0, scritti = 0;
    int32_t errore = 0;
    const uint32_t buf = buffer(8);
    if (fh) {
        letti = chiama(d_read, fh, buf, 6);
        // Cleared after the read, so that the code found below can come from the write alone.
        azzera_ioerr();
        scritti = chiama(d_write, fh, s("Z"), 1);
        errore = ioerr();
        chiama(d_close, fh);
    }
    if (radice) setfsuid(0);
    ASSERT_NE(fh, 0u);
    EXPECT_EQ(rw, 0u) << "MODE_READWRITE would have to write";
    EXPECT_EQ(letti, 6u);
    EXPECT_EQ(scritti, 0u);
    EXPECT_EQ(errore, ERROR_DISK_FULL);
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "abcdef");
}

TEST_F(File, ReadingThenWritingWithoutASeekWritesAtThePosition) {
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_READWRITE);
    ASSERT_NE(fh, 0u);
    const uint32_t buf = buffer(8);
    EXPECT_EQ(chiama(d_read, fh, buf, 2), 2u);
    // A C stream open for update needs a seek or flush between a read and a following write. The
    // guest makes no such call, so the dos calls must take care of it: read 0-1, write 2-3, read
    // 4-5.
    EXPECT_EQ(chiama(d_write, fh, s("XY"), 2), 2u);
    EXPECT_EQ(chiama(d_read, fh, buf, 2), 2u);
    EXPECT_EQ(leggi(buf), "ef");
    chiama(d_close, fh);
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "abXYef");
}

TEST_F(File, OpenModesAndTheirFailures) {
    azzera_ioerr();
    EXPECT_EQ(chiama(d_open, s("RAM:manca"), MODE_OLDFILE), 0u);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    // MODE_READWRITE creates the file that MODE_OLDFILE has just reported missing.
    const uint32_t rw = chiama(d_open, s("RAM:manca"), MODE_READWRITE);
    EXPECT_NE(rw, 0u);
    EXPECT_TRUE(prova::esiste(ram + "/manca"));
    chiama(d_close, rw);
    // A folder is not a file.
    azzera_ioerr();
    EXPECT_EQ(chiama(d_open, s("DH0:GrandBrume"), MODE_OLDFILE), 0u);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    // A folder that does not exist cannot take a new file; nor can a path
    // that leaves its root.
    EXPECT_EQ(chiama(d_open, s("DH0:Manca/x"), MODE_NEWFILE), 0u);
    // A slash right after the colon means the parent folder. Followed literally, this path would
    // create x beside Dati, which is where the next check looks.
    EXPECT_EQ(chiama(d_open, s("DH0:/x"), MODE_NEWFILE), 0u);
    EXPECT_FALSE(prova::esiste(tmp.file("x")));
}

TEST_F(File, SeekGivesTheOldPositionAndRefusesNegativePositions) {
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    ASSERT_NE(fh, 0u);
    // Each result is the position left by the call before it: 0, 6, 0, 4, 3. The last seek ends at
    // 4, so a read of 8 bytes gets just the final 2.
    EXPECT_EQ(chiama(d_seek, fh, 0, 1), 0u);            // to the end
    EXPECT_EQ(chiama(d_seek, fh, 0, uint32_t(-1)), 6u); // back to the start
    EXPECT_EQ(chiama(d_seek, fh, 4, 0), 0u);            // forward
    EXPECT_EQ(chiama(d_seek, fh, uint32_t(-1), 0), 4u); // back one
    EXPECT_EQ(chiama(d_seek, fh, uint32_t(-2), 1), 3u); // two before the end
    const uint32_t buf = buffer(8);
    EXPECT_EQ(chiama(d_read, fh, buf, 8), 2u);
    EXPECT_EQ(leggi(buf), "ef");
    azzera_ioerr();
    EXPECT_EQ(chiama(d_seek, fh, uint32_t(-100), 0), 0xFFFFFFFFu);
    EXPECT_EQ(ioerr(), ERROR_SEEK_ERROR);
    chiama(d_close, fh);
}

// Past the end or before the start: -1, IoErr 219, and the handle where it
// was; a write then goes on from there, with no hole in the file.
TEST_F(File, SeekOutsideTheFileIsRefusedInPlace) {
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    ASSERT_NE(fh, 0u);
    // Position 2 is neither the start nor the end, so a refused seek that moved the handle anyway
    // would be noticed in the loop.
    EXPECT_EQ(chiama(d_seek, fh, 2, uint32_t(-1)), 0u);
    struct Caso {
        int32_t scarto, modo;
    };
    // With 6 bytes and the position at 2, the first three cases aim at 7 (0+7, 6+1, 2+5) and the
    // last two at -1 (2-3, 6-7). Each origin is thus tried, one step beyond the allowed range of 0
    // to 6.
    for (const Caso c : {Caso{7, -1}, Caso{1, 1}, Caso{5, 0}, Caso{-3, 0}, Caso{-7, 1}}) {
        SCOPED_TRACE(testing::Message() << c.scarto << " from " << c.modo);
        azzera_ioerr();
        EXPECT_EQ(chiama(d_seek, fh, uint32_t(c.scarto), uint32_t(c.modo)), 0xFFFFFFFFu);
        EXPECT_EQ(ioerr(), ERROR_SEEK_ERROR);
        // A seek by 0 from the current position reports where the handle is without moving it.
        EXPECT_EQ(chiama(d_seek, fh, 0, 0), 2u) << "the position stays";
    }
    // The end itself is a place: a write there lengthens the file.
    EXPECT_EQ(chiama(d_seek, fh, 4, 0), 2u);
    EXPECT_EQ(chiama(d_write, fh, s("gh"), 2), 2u);
    EXPECT_EQ(chiama(d_seek, fh, 0, 0), 8u);
    // The write moved the end from 6 to 8, so 9 is again one past the last valid position.
    EXPECT_EQ(chiama(d_seek, fh, 9, uint32_t(-1)), 0xFFFFFFFFu);
    chiama(d_close, fh);
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "abcdefgh");
    const uint32_t nil = chiama(d_open, s("NIL:"), MODE_NEWFILE);
    // A console has no position and 12345 is no handle; both get the same -1 as a bad target.
    EXPECT_EQ(chiama(d_seek, nil, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(chiama(d_seek, 12345, 0, 0), 0xFFFFFFFFu);
}

TEST_F(File, BuffersOutsideGuestRamAreRefused) {
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    ASSERT_NE(fh, 0u);
    // The buffer starts inside guest RAM but its 4 bytes run past 0xA00000, so checking the first
    // address alone is not enough.
    EXPECT_EQ(chiama(d_read, fh, 0x9FFFFE, 4), 0xFFFFFFFFu);
    EXPECT_EQ(chiama(d_read, fh, 0x8000000, 0xFFFFFFFFu), 0xFFFFFFFFu);
    // Address plus length wraps to 0x10 in 32 bits. A check on the wrapped sum would take the end
    // for a low, valid address.
    EXPECT_EQ(chiama(d_write, fh, 0xFFFFFFF0u, 0x20), 0xFFFFFFFFu);
    // The block calls report 0 blocks where Read and Write report -1. Here 8 times 3 makes 24
    // bytes, which run 8 bytes past 0xA00000.
    EXPECT_EQ(chiama(d_fread, fh, 0x9FFFF0, 8, 3), 0u);
    // 0x10000 times 0x10000 is 2 to the 32nd, which is 0 in 32 bits. The product must be formed in
    // a wider type, or the range would look empty.
    EXPECT_EQ(chiama(d_fwrite, fh, 0x9FFFF0, 0x10000, 0x10000), 0u);
    chiama(d_close, fh);
    EXPECT_EQ(contenuto("Dati/GrandBrume/Salva.DAT"), "abcdef");
}

TEST_F(File, ConsoleHandlesWriteToStandardErrorAndReadNothing) {
    for (const char *nome : {"NIL:", "nil:", "*", "CON:0/0/640/200/Titolo", "RAW:"}) {
        const uint32_t fh = chiama(d_open, s(nome), MODE_NEWFILE);
        ASSERT_NE(fh, 0u) << nome;
        // A handle is a BPTR, so the structure lies at four times its value.
        EXPECT_EQ(m68k_read32(fh * 4 + filehandle::fh_Port), 0xFFFFFFFFu);
        EXPECT_EQ(chiama(d_isinteractive, fh), 0xFFFFFFFFu);
        testing::internal::CaptureStderr();
        EXPECT_EQ(chiama(d_write, fh, s("ciao"), 4), 4u);
        EXPECT_EQ(chiama(d_fputc, fh, '!'), uint32_t('!'));
        EXPECT_EQ(chiama(d_fputs, fh, s(" fine\n")), 0u);
        // Write, FPutC and FPuts must reach standard error in the order they were called, with
        // nothing added between them.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ciao! fine\n") << nome;
        const uint32_t buf = buffer(8);
        EXPECT_EQ(chiama(d_read, fh, buf, 8), 0u);
        EXPECT_EQ(chiama(d_fgetc, fh), 0xFFFFFFFFu);
        EXPECT_EQ(chiama(d_fgets, fh, buf, 8), 0u);
        // A console has no host file behind it, so code that asks for one must be ready for a null
        // pointer.
        EXPECT_EQ(os_dos_file(fh), nullptr);
        EXPECT_EQ(chiama(d_close, fh), DOSTRUE);
    }
    // The start-up handles are consoles with fh_Port left 0.
    EXPECT_EQ(m68k_read32(s_dos.output * 4 + filehandle::fh_Port), 0u);
    // The start-up handle has 0 in fh_Port and still counts as interactive, so the answer cannot
    // rest on that field alone.
    EXPECT_EQ(chiama(d_isinteractive, s_dos.output), 0xFFFFFFFFu);
    EXPECT_EQ(m68k_read32(os_task + processo::pr_COS), s_dos.output);
    EXPECT_EQ(m68k_read32(os_task + processo::pr_CIS), s_dos.input);
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    EXPECT_EQ(chiama(d_isinteractive, fh), 0u);
    EXPECT_NE(os_dos_file(fh), nullptr);
}

TEST_F(File, CharacterAndLineCalls) {
    file("RAM/righe", "uno\ndue\nx");
    const uint32_t fh = chiama(d_open, s("RAM:righe"), MODE_OLDFILE);
    ASSERT_NE(fh, 0u);
    const uint32_t buf = buffer(16);
    // FGets stops after a newline and keeps it in the buffer. The size includes the NUL, and
    // success is reported by returning the buffer's address.
    EXPECT_EQ(chiama(d_fgets, fh, buf, 16), buf);
    EXPECT_EQ(leggi(buf), "uno\n");
    EXPECT_EQ(chiama(d_fgets, fh, buf, 2), buf) << "size 2 reads one byte";
    EXPECT_EQ(leggi(buf), "d");
    // Size 1 leaves room for the NUL alone. The call fails without consuming anything: the next
    // character is still the 'u' of "due".
    EXPECT_EQ(chiama(d_fgets, fh, buf, 1), 0u);
    EXPECT_EQ(chiama(d_fgetc, fh), uint32_t('u'));
    // -1 puts back the character read last, so 'u' comes again. An explicit character, like the
    // 'Q' below, is returned once even though the file does not hold it, and then reading goes on
    // with "e".
    EXPECT_EQ(chiama(d_ungetc, fh, uint32_t(-1)), 1u);
    EXPECT_EQ(chiama(d_fgetc, fh), uint32_t('u'));
    EXPECT_EQ(chiama(d_ungetc, fh, 'Q'), 1u);
    EXPECT_EQ(chiama(d_fgetc, fh), uint32_t('Q'));
    EXPECT_EQ(chiama(d_fgets, fh, buf, 16), buf);
    EXPECT_EQ(leggi(buf), "e\n");
    EXPECT_EQ(chiama(d_fgets, fh, buf, 16), buf);
    // The last line has no newline and is still returned. Only the following call, which finds no
    // byte at all, gives 0.
    EXPECT_EQ(leggi(buf), "x");
    EXPECT_EQ(chiama(d_fgets, fh, buf, 16), 0u);
    EXPECT_EQ(chiama(d_fgetc, fh), 0xFFFFFFFFu);
    chiama(d_close, fh);
}

TEST_F(File, BlockCallsCountWholeBlocks) {
    file("RAM/blocchi", "0123456789");
    const uint32_t fh = chiama(d_open, s("RAM:blocchi"), MODE_OLDFILE);
    const uint32_t buf = buffer(16);
    EXPECT_EQ(chiama(d_fread, fh, buf, 3, 5), 3u) << "10 bytes hold three blocks of 3";
    // The tenth byte does not complete a fourth block, so it is missing from the count, yet it has
    // been read and stored. The buffer must therefore have room for all the bytes asked for, here
    // 15.
    EXPECT_EQ(leggi(buf), "0123456789");
    // Blocks of size 0 give a count of 0.
    EXPECT_EQ(chiama(d_fread, fh, buf, 0, 5), 0u);
    chiama(d_close, fh);
    const uint32_t w = chiama(d_open, s("RAM:scritti"), MODE_NEWFILE);
    EXPECT_EQ(chiama(d_fwrite, w, s("abcdef"), 2, 3), 3u);
    EXPECT_EQ(chiama(d_fputc, w, 'g'), uint32_t('g'));
    EXPECT_EQ(chiama(d_fputs, w, s("hi")), 0u);
    // The handle is still open when the host file is compared, so buffered output has to be
    // flushed first.
    EXPECT_EQ(chiama(d_flush, w), DOSTRUE);
    EXPECT_EQ(contenuto("RAM/scritti"), "abcdefghi");
    chiama(d_close, w);
    // On a closed handle each call fails in its own way: FPuts gives -1, FWrite 0 blocks.
    EXPECT_EQ(chiama(d_fputs, w, s("x")), 0xFFFFFFFFu);
    EXPECT_EQ(chiama(d_fwrite, w, s("x"), 1, 1), 0u);
}

TEST_F(File, PrintfFormatsIntoTheHandleAndVPrintfKeepsRegisters) {
    const uint32_t w = chiama(d_open, s("RAM:stampa"), MODE_NEWFILE);
    // Arguments lie in guest memory as consecutive longwords: a string address for %s, then the
    // value for %ld. "vite=3" and its newline make the 7 characters returned.
    const uint32_t argomenti = buffer(8);
    m68k_write32(argomenti, s("vite"));
    m68k_write32(argomenti + 4, 3);
    EXPECT_EQ(chiama(d_vfprintf, w, s("%s=%ld\n"), argomenti), 7u);
    chiama(d_flush, w);
    EXPECT_EQ(contenuto("RAM/stampa"), "vite=3\n");
    const uint32_t prima = s_dos.output;
    // VPrintf takes no handle and writes to the current output, so the test's file is selected
    // first. The previous handle comes back as the result.
    EXPECT_EQ(chiama(d_selectoutput, w), prima);
    // Marks in registers that VPrintf does not use for arguments. Together with D1 to D4, which
    // chiama fills, they show that formatting hands the caller's registers back unchanged.
    g_cpu.A[2] = 0x1234;
    g_cpu.D[5] = 0x5678;
    const uint32_t formato = s("%s=%ld\n");
    EXPECT_EQ(chiama(d_vprintf, formato, argomenti, 0xAAAA, 0xBBBB), 7u);
    EXPECT_EQ(g_cpu.D[1], formato);
    EXPECT_EQ(g_cpu.D[2], argomenti);
    EXPECT_EQ(g_cpu.D[3], 0xAAAAu);
    EXPECT_EQ(g_cpu.D[4], 0xBBBBu);
    EXPECT_EQ(g_cpu.D[5], 0x5678u);
    EXPECT_EQ(g_cpu.A[2], 0x1234u);
    chiama(d_flush, w);
    EXPECT_EQ(contenuto("RAM/stampa"), "vite=3\nvite=3\n");
    chiama(d_close, w);
    EXPECT_EQ(chiama(d_vfprintf, w, s("x"), argomenti), 0xFFFFFFFFu);
}

TEST_F(File, SelectInputAndOutputSwapTheCurrentHandles) {
    const uint32_t in = s_dos.input, out = s_dos.output;
    EXPECT_EQ(chiama(d_input), in);
    EXPECT_EQ(chiama(d_output), out);
    // 77 and 88 are not handles. The calls store the value as it is and return the one before.
    EXPECT_EQ(chiama(d_selectoutput, 77), out);
    EXPECT_EQ(chiama(d_output), 77u);
    EXPECT_EQ(chiama(d_selectinput, 88), in);
    EXPECT_EQ(chiama(d_input), 88u);
}

TEST_F(File, FileInfoBlocksFromHostData) {
    // A block holds 488 data bytes and the count is rounded up: 488 bytes fill one block, a single
    // byte more takes a second.
    file("RAM/488", std::string(488, 'x'));
    file("RAM/489", std::string(489, 'x'));
    const uint32_t fib = buffer(DIM);
    const struct {
        const char *nome;
        int32_t tipo;
        uint32_t dimensione, blocchi;
        const char *nome_fib;
    } casi[] = {
        {"RAM:488", ST_FILE, 488, 1, "488"},
        {"RAM:489", ST_FILE, 489, 2, "489"},
        {"ram:", ST_USERDIR, 0, 0, "RAM"},
        {"DH0:grandbrume", ST_USERDIR, 0, 0, "GrandBrume"},
    };
    for (const auto &c : casi) {
        // The lock mode -2 is a shared lock.
        const uint32_t lock = chiama(d_lock, s(c.nome), uint32_t(-2));
        ASSERT_NE(lock, 0u) << c.nome;
        EXPECT_EQ(chiama(d_examine, lock, fib), DOSTRUE);
        EXPECT_EQ(int32_t(m68k_read32(fib + fib_DirEntryType)), c.tipo) << c.nome;
        EXPECT_EQ(int32_t(m68k_read32(fib + fib_EntryType)), c.tipo) << c.nome;
        EXPECT_EQ(m68k_read32(fib + fib_Size), c.dimensione) << c.nome;
        // The block count is checked for files alone; for folders the table's 0 is a filler that
        // nothing compares.
        if (c.tipo == ST_FILE) {
            EXPECT_EQ(m68k_read32(fib + fib_NumBlocks), c.blocchi) << c.nome;
        }
        // The name comes from the host entry, so "grandbrume" is reported as GrandBrume. The root
        // of an assign has no entry of its own to show and takes the assign's name.
        EXPECT_EQ(leggi(fib + fib_FileName), c.nome_fib);
        // A DateStamp is three longwords: days since 1 January 1978, minutes of the day, and ticks
        // of 1/50 second within the minute. This gives the limits 1440 and 60 * 50 = 3000.
        EXPECT_GT(m68k_read32(fib + fib_Date), 10000u) << "a date after 2005";
        EXPECT_LT(m68k_read32(fib + fib_Date + 4), 1440u);
        EXPECT_LT(m68k_read32(fib + fib_Date + 8), 3000u);
        chiama(d_unlock, lock);
    }
    // A name longer than the block holds is cut to 106 characters.
    const std::string lungo(200, 'L');
    file("RAM/" + lungo, "");
    const uint32_t lock = chiama(d_lock, s("RAM:" + lungo));
    ASSERT_NE(lock, 0u);
    chiama(d_examine, lock, fib);
    EXPECT_EQ(leggi(fib + fib_FileName), lungo.substr(0, MAX_NOME));
    // ExamineFH on an open file.
    const uint32_t fh = chiama(d_open, s("RAM:489"), MODE_OLDFILE);
    EXPECT_EQ(chiama(d_examinefh, fh, fib), DOSTRUE);
    EXPECT_EQ(m68k_read32(fib + fib_Size), 489u);
    // A console handle has no file to describe, so ExamineFH fails on it.
    EXPECT_EQ(chiama(d_examinefh, s_dos.output, fib), 0u);
}

TEST_F(File, ListingsComeSortedWithoutCaseAndRestartAfterExamine) {
    cartella("RAM/elenco");
    for (const char *nome : {"beta", "Alpha", "gamma", "alpha"})
        file(std::string("RAM/elenco/") + nome, nome);
    cartella("RAM/elenco/Delta");
    const uint32_t lock = chiama(d_lock, s("RAM:Elenco"));
    ASSERT_NE(lock, 0u);
    const uint32_t fib = buffer(DIM);
    // Byte order would put Delta before alpha; ignoring case it falls between beta and gamma.
    // Alpha and alpha are equal without case, and the capital comes first.
    const std::vector<std::string> attesi = {"Alpha", "alpha", "beta", "Delta", "gamma"};
    // The second round uses the same lock after its listing has run out, so it passes only if
    // Examine starts the listing over.
    for (int giro = 0; giro < 2; giro++) {
        EXPECT_EQ(chiama(d_examine, lock, fib), DOSTRUE);
        std::vector<std::string> visti;
        while (chiama(d_exnext, lock, fib) == DOSTRUE) {
            visti.push_back(leggi(fib + fib_FileName));
            if (visti.back() == "Delta") {
                EXPECT_EQ(int32_t(m68k_read32(fib + fib_DirEntryType)), ST_USERDIR);
            } else {
                // Each file was written with its own name as content, so its size must equal the
                // length of its name. This ties the size to the right entry.
                EXPECT_EQ(m68k_read32(fib + fib_Size), visti.back().size());
            }
            // Stops a listing that never reports its end from looping forever.
            ASSERT_LT(visti.size(), 10u);
        }
        EXPECT_EQ(visti, attesi) << "round " << giro;
        EXPECT_EQ(ioerr(), ERROR_NO_MORE_ENTRIES);
        EXPECT_EQ(chiama(d_exnext, lock, fib), 0u) << "the end stays the end";
    }
    // A lock on a file lists nothing.
    const uint32_t su_file = chiama(d_lock, s("RAM:elenco/beta"));
    azzera_ioerr();
    // This lock was never passed to Examine, and ExNext must still end cleanly with the usual
    // code.
    EXPECT_EQ(chiama(d_exnext, su_file, fib), 0u);
    EXPECT_EQ(ioerr(), ERROR_NO_MORE_ENTRIES);
}

TEST_F(File, LocksOnFoldersParentsAndNames) {
    azzera_ioerr();
    EXPECT_EQ(chiama(d_lock, s("DH0:manca")), 0u);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    const uint32_t radice = chiama(d_lock, s("DH0:"));
    const uint32_t gb = chiama(d_lock, s("sys:GRANDBRUME"));
    ASSERT_NE(radice, 0u);
    ASSERT_NE(gb, 0u);
    // The data folder is the top of the guest's volume, so a lock on it has no parent.
    EXPECT_EQ(chiama(d_parentdir, radice), 0u);
    const uint32_t padre = chiama(d_parentdir, gb);
    ASSERT_NE(padre, 0u);
    // SameLock gives 0 for the same object and -1 otherwise, also when one argument is no lock. A
    // plain truth test would therefore read it backwards.
    EXPECT_EQ(chiama(d_samelock, padre, radice), 0u);
    EXPECT_EQ(chiama(d_samelock, padre, gb), 0xFFFFFFFFu);
    EXPECT_EQ(chiama(d_samelock, padre, 999), 0xFFFFFFFFu);
    // Assign folders have no parent the guest can reach.
    EXPECT_EQ(chiama(d_parentdir, chiama(d_lock, s("RAM:"))), 0u);
    EXPECT_NE(chiama(d_parentdir, chiama(d_lock, s("PROGDIR:"))), 0u)
        << "PROGDIR lies inside the data folder";
    cartella("RAM/a");
    EXPECT_NE(chiama(d_parentdir, chiama(d_lock, s("RAM:a"))), 0u);

    const uint32_t buf = buffer(64);
    // Lock 0 stands for the data folder, which carries the volume name "GrandBrume:". The folder
    // GrandBrume inside it repeats the word after the colon.
    const struct {
        uint32_t lock;
        const char *atteso;
    } nomi[] = {{0, "GrandBrume:"}, {radice, "GrandBrume:"}, {gb, "GrandBrume:GrandBrume"}};
    for (const auto &n : nomi) {
        EXPECT_EQ(chiama(d_namefromlock, n.lock, buf, 64), DOSTRUE);
        EXPECT_EQ(leggi(buf), n.atteso);
    }
    // A lock in the RAM folder is named through its assign.
    cartella("RAM/sotto");
    EXPECT_EQ(chiama(d_namefromlock, chiama(d_lock, s("T:sotto")), buf, 64), DOSTRUE);
    EXPECT_EQ(leggi(buf), "RAM:sotto");
    azzera_ioerr();
    // "GrandBrume:GrandBrume" has 21 characters and needs 22 bytes with its NUL. One byte less is
    // refused instead of cut.
    EXPECT_EQ(chiama(d_namefromlock, gb, buf, 21), 0u);
    EXPECT_EQ(ioerr(), ERROR_LINE_TOO_LONG);
    EXPECT_EQ(chiama(d_namefromlock, gb, buf, 22), DOSTRUE);

    // CurrentDir swaps pr_CurrentDir; relative names follow it.
    const uint32_t prima = chiama(d_currentdir, gb);
    EXPECT_NE(prima, 0u);
    EXPECT_EQ(host("salva.dat"), dati + "/GrandBrume/Salva.DAT");
    EXPECT_EQ(chiama(d_getcurrentdirname, buf, 64), DOSTRUE);
    EXPECT_EQ(leggi(buf), "GrandBrume:GrandBrume");
    // Unlike NameFromLock, this call cuts the name and succeeds: 5 bytes hold "Gran" and the NUL.
    EXPECT_EQ(chiama(d_getcurrentdirname, buf, 5), DOSTRUE);
    EXPECT_EQ(leggi(buf), "Gran");
    EXPECT_EQ(chiama(d_currentdir, prima), gb);

    // DupLock of 0 is the data folder; GetProgramDir is one lock, kept.
    const uint32_t dup = chiama(d_duplock, 0);
    EXPECT_EQ(chiama(d_samelock, dup, radice), 0u);
    const uint32_t pd = chiama(d_getprogramdir);
    EXPECT_NE(pd, 0u);
    EXPECT_EQ(chiama(d_getprogramdir), pd);
    EXPECT_EQ(chiama(d_samelock, pd, gb), 0u);
}

TEST_F(File, LocksAndHandlesAreFreedAndNeverConfused) {
    const uint32_t prima = libere();
    // Standard error is captured for the whole sequence, so that any complaint about a failed free
    // can be looked for at the end.
    testing::internal::CaptureStderr();
    const uint32_t lock = chiama(d_lock, s("DH0:GrandBrume"));
    const uint32_t fh = chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE);
    // A lock is not a handle and a handle is not a lock.
    EXPECT_EQ(chiama(d_close, lock), 0u);
    EXPECT_EQ(chiama(d_read, lock, buffer(4), 4), 0xFFFFFFFFu);
    chiama(d_unlock, fh);
    EXPECT_EQ(chiama(d_seek, fh, 0, 0), 0u) << "the handle survives UnLock";
    const uint32_t d0 = chiama(d_unlock, lock);
    EXPECT_EQ(d0, 0xD0D0D0D0u) << "UnLock leaves D0";
    EXPECT_EQ(chiama(d_close, fh), DOSTRUE);
    const std::string err = testing::internal::GetCapturedStderr();
    // Memory taken by the lock and the handle must be back by now. The difference is exactly what
    // the test itself allocated for its arguments.
    EXPECT_EQ(prima - libere(),
              blocco_stringa("DH0:GrandBrume") + blocco_stringa("PROGDIR:Salva.DAT") + blocco(4))
        << "only the two name strings and the buffer stay";
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

TEST_F(File, AFullObjectTableFailsCleanly) {
    std::vector<uint32_t> lock;
    // Takes locks until the table refuses one. The bound inside ends the loop if no limit is ever
    // met.
    for (;;) {
        const uint32_t l = chiama(d_lock, s("DH0:"));
        if (l == 0) break;
        lock.push_back(l);
        ASSERT_LT(lock.size(), 200u);
    }
    // Two records hold the start-up handles, one the current folder.
    EXPECT_EQ(lock.size(), size_t(MAX_OGGETTI_DOS - 3));
    // Measured with the table already full, so a block allocated before the search for a free
    // record and then forgotten would show up below.
    const uint32_t prima = libere();
    EXPECT_EQ(chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE), 0u);
    EXPECT_EQ(chiama(d_open, s("NIL:"), MODE_OLDFILE), 0u);
    EXPECT_EQ(chiama(d_duplock, lock[0]), 0u);
    EXPECT_EQ(prima - libere(), blocco_stringa("PROGDIR:Salva.DAT") + blocco_stringa("NIL:"))
        << "no block is left behind, only the name strings";
    // Giving up a single lock frees a record, which the next Open can use again.
    chiama(d_unlock, lock.back());
    EXPECT_NE(chiama(d_open, s("PROGDIR:Salva.DAT"), MODE_OLDFILE), 0u);
}

TEST_F(File, OpenFromLockAndTheLocksOfAHandle) {
    const uint32_t lock = chiama(d_lock, s("PROGDIR:Salva.DAT"));
    // A successful call takes the lock over: the caller may no longer use or unlock it.
    const uint32_t fh = chiama(d_openfromlock, lock);
    ASSERT_NE(fh, 0u);
    EXPECT_EQ(ogg_di(lock * 4), nullptr) << "the lock was given up";
    const uint32_t buf = buffer(8);
    EXPECT_EQ(chiama(d_read, fh, buf, 3), 3u);
    EXPECT_EQ(leggi(buf), "abc");
    // Handles lead back to locks: one on the same file, one on its folder. Examine tells them
    // apart by name.
    const uint32_t di_nuovo = chiama(d_duplockfromfh, fh);
    const uint32_t padre = chiama(d_parentoffh, fh);
    const uint32_t fib = buffer(fileinfoblock::DIM);
    chiama(d_examine, di_nuovo, fib);
    EXPECT_EQ(leggi(fib + fib_FileName), "Salva.DAT");
    chiama(d_examine, padre, fib);
    EXPECT_EQ(leggi(fib + fib_FileName), "GrandBrume");
    // A console has no file that could be locked.
    EXPECT_EQ(chiama(d_duplockfromfh, s_dos.output), 0u);
    azzera_ioerr();
    const uint32_t cartella_lock = chiama(d_lock, s("PROGDIR:"));
    // A folder cannot be opened as a file. Since the call failed, the lock still belongs to the
    // caller, who has to release it.
    EXPECT_EQ(chiama(d_openfromlock, cartella_lock), 0u);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_NE(ogg_di(cartella_lock * 4), nullptr) << "a failed open keeps the lock";
}

TEST_F(File, RenameNeverReplacesAnExistingFile) {
    file("RAM/a", "A");
    file("RAM/B", "B");
    azzera_ioerr();
    // "b" names the existing host file B, because the target is looked up without case. A plain
    // host rename would have replaced a file or left two names differing in case alone.
    EXPECT_EQ(chiama(d_rename, s("RAM:a"), s("RAM:b")), 0u);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(contenuto("RAM/a"), "A");
    EXPECT_EQ(contenuto("RAM/B"), "B");
    EXPECT_EQ(chiama(d_rename, s("RAM:a"), s("RAM:c")), DOSTRUE);
    EXPECT_EQ(contenuto("RAM/c"), "A");
    // A change of case alone renames the file.
    EXPECT_EQ(chiama(d_rename, s("ram:C"), s("RAM:Cc")), DOSTRUE);
    // Here the target lookup finds the source file itself. That must not count as an existing
    // object, or a name could never change its case.
    EXPECT_EQ(chiama(d_rename, s("ram:cc"), s("RAM:CC")), DOSTRUE);
    EXPECT_EQ(voci(ram), (std::vector<std::string>{"B", "CC"}));
    EXPECT_EQ(chiama(d_rename, s("RAM:manca"), s("RAM:x")), 0u);
    // The target would lie above the RAM folder, so the rename is refused.
    EXPECT_EQ(chiama(d_rename, s("RAM:B"), s("RAM:/x")), 0u);
}

TEST_F(File, DeleteCreateDirAndProtection) {
    azzera_ioerr();
    const uint32_t lock = chiama(d_createdir, s("RAM:Nuova"));
    EXPECT_NE(lock, 0u);
    // The spelling of the first call stays and no second folder appears beside it.
    EXPECT_NE(chiama(d_createdir, s("ram:nuova")), 0u) << "an existing folder is no error";
    EXPECT_EQ(voci(ram), std::vector<std::string>{"Nuova"});
    file("RAM/Nuova/f", "x");
    // The folder still holds f and must be emptied first. The failure is reported with the same
    // code as a missing object.
    EXPECT_EQ(chiama(d_deletefile, s("RAM:nuova")), 0u) << "not empty";
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_EQ(chiama(d_deletefile, s("RAM:NUOVA/F")), DOSTRUE);
    // The two locks obtained above are still held at this point; they do not keep the folder from
    // being deleted.
    EXPECT_EQ(chiama(d_deletefile, s("RAM:nuova")), DOSTRUE);
    EXPECT_EQ(voci(ram), std::vector<std::string>{});
    // The slash climbs out of the volume and back to the data folder by name; such a path is
    // refused even though it ends at an existing folder.
    EXPECT_EQ(chiama(d_deletefile, s("DH0:/Dati")), 0u);
    EXPECT_EQ(chiama(d_createdir, s("RAM:manca/x")), 0u);
    // SetProtection reports success even though RAM:x does not exist.
    EXPECT_EQ(chiama(d_setprotection, s("RAM:x"), 0), 0xFFFFFFFFu);
    EXPECT_EQ(chiama(d_isfilesystem, s("DH0:")), DOSTRUE);
}

TEST_F(File, VariablesAreFilesUnderEnv) {
    // The length counts bytes of the value: the first 8 of "italiano e altro" are "italiano". The
    // -1 below takes the string up to its NUL.
    EXPECT_EQ(chiama(d_setvar, s("Lingua"), s("italiano e altro"), 8), DOSTRUE);
    EXPECT_EQ(contenuto("RAM/Lingua"), "italiano");
    EXPECT_EQ(chiama(d_setvar, s("Voce"), s("si"), uint32_t(-1)), DOSTRUE);
    EXPECT_EQ(contenuto("RAM/Voce"), "si");
    file("RAM/Righe", "abc\ndef");
    const uint32_t buf = buffer(16);
    // The value ends at the first newline, so 3 characters come back although the file holds 7.
    EXPECT_EQ(chiama(d_getvar, s("righe"), buf, 16), 3u);
    EXPECT_EQ(leggi(buf), "abc");
    // Size 5 leaves 4 characters and the NUL; the result counts the characters stored.
    EXPECT_EQ(chiama(d_getvar, s("LINGUA"), buf, 5), 4u);
    EXPECT_EQ(leggi(buf), "ital");
    azzera_ioerr();
    EXPECT_EQ(chiama(d_getvar, s("manca"), buf, 16), 0xFFFFFFFFu);
    EXPECT_EQ(ioerr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_EQ(chiama(d_deletevar, s("voce")), DOSTRUE);
    EXPECT_EQ(chiama(d_deletevar, s("voce")), 0u);
    // A variable's name becomes a file name, so one that climbs out of the folder must be refused;
    // the last check looks for the file it would have made.
    EXPECT_EQ(chiama(d_setvar, s("../fuori"), s("x"), 1), 0u);
    // The value would start on the last byte below 0xA00000 and run past it, so nothing is stored.
    EXPECT_EQ(chiama(d_setvar, s("X"), 0x9FFFFF, 4), 0u);
    EXPECT_FALSE(prova::esiste(tmp.file("fuori")));
}

} // namespace
