// The dos vectors that are not about files: texts, dates, errors, the
// process, dos objects, the game's reports, Delay, Exit, and the table.
#include <cstdlib>
#include <ctime>

#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/strutture/fileinfoblock.h"
#include "os/strutture/task.h"
#include "runtime/amiga_task.h"
#include "tests/os/dos_prova.h"

namespace {

using Vettori = DosProva;

// The result is the length of the whole text, even when the buffer cuts it: "Open: " is 6 and
// "Error 205" is 9, so 15 comes back in both calls with that header.
TEST_F(Vettori, FaultAndPrintFault) {
    const uint32_t buf = buffer(64);
    EXPECT_EQ(chiama(d_fault, 205, 0, buf, 64), 9u);
    EXPECT_EQ(leggi(buf), "Error 205");
    EXPECT_EQ(chiama(d_fault, 205, s("Open"), buf, 64), 15u);
    EXPECT_EQ(leggi(buf), "Open: Error 205");
    // The size includes the terminator, so 5 leaves room for the four letters of "Open".
    EXPECT_EQ(chiama(d_fault, 205, s("Open"), buf, 5), 15u) << "the length of the whole text";
    EXPECT_EQ(leggi(buf), "Open");
    EXPECT_EQ(chiama(d_fault, 205, s(""), buf, 64), 9u);
    EXPECT_EQ(leggi(buf), "Error 205");
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiama(d_printfault, 232, s("Dir")), DOSTRUE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Dir: Error 232\n");
}

// The answer is the number of characters consumed, with leading blanks and the sign: "  42x" uses
// two blanks and two digits, so 4, and stops at the x. A text without digits, such as a lone "-",
// gives -1.
TEST_F(Vettori, StrToLong) {
    const uint32_t dove = buffer(4);
    const struct {
        const char *testo;
        uint32_t d0;
        int32_t valore;
    } casi[] = {
        {"  42x", 4, 42},     {"x", 0xFFFFFFFFu, 0},
        {"\t-17", 4, -17},    {"+5", 2, 5},
        {"0", 1, 0},          {"-", 0xFFFFFFFFu, 0},
        {"", 0xFFFFFFFFu, 0}, {"2147483647", 10, 2147483647},
    };
    for (const auto &c : casi) {
        // A marker that a failed conversion must leave in place. The value column is therefore not
        // compared in rows that expect -1.
        m68k_write32(dove, 0x77777777);
        EXPECT_EQ(chiama(d_strtolong, s(c.testo), dove), c.d0) << c.testo;
        EXPECT_EQ(int32_t(m68k_read32(dove)), c.d0 == 0xFFFFFFFFu ? 0x77777777 : c.valore)
            << c.testo;
    }
}

// Both calls answer with an address inside the string passed in, so the table holds offsets. In
// "DH0:a/b" the file part starts at the b (6), while the path part ends at the slash (5). After a
// colon the two agree, and a trailing slash, as in "a/b/", puts the file part on the terminator
// (4).
TEST_F(Vettori, PathPartsOfGuestStrings) {
    const struct {
        const char *percorso;
        int file, cartella; // offsets of FilePart's and PathPart's answers
    } casi[] = {
        {"DH0:a/b", 6, 5}, {"DH0:b", 4, 4},   {"b", 0, 0},
        {"a/b/", 4, 3},    {"a/DH0:b", 6, 6}, {"", 0, 0},
    };
    for (const auto &c : casi) {
        const uint32_t p = s(c.percorso);
        EXPECT_EQ(chiama(d_filepart, p), p + uint32_t(c.file)) << c.percorso;
        EXPECT_EQ(chiama(d_pathpart, p), p + uint32_t(c.cartella)) << c.percorso;
    }
    // A null pointer comes back as null instead of being read.
    EXPECT_EQ(chiama(d_filepart, 0), 0u);
}

// The name is joined inside the path's own buffer. A slash goes between them unless the path
// already ends in ':' or '/', and a name with its own volume, such as "RAM:b", replaces the path.
TEST_F(Vettori, AddPart) {
    const struct {
        const char *percorso, *nome, *atteso;
    } casi[] = {
        {"DH0:", "a", "DH0:a"}, {"a", "b", "a/b"},  {"a", "RAM:b", "RAM:b"},
        {"", "b", "b"},         {"a/", "b", "a/b"}, {"DH0:x", "y/z", "DH0:x/y/z"},
    };
    for (const auto &c : casi) {
        const uint32_t buf = buffer(64);
        // Copies the characters without a terminator, so the text ends properly only because the
        // buffer already holds zeros after it.
        for (size_t i = 0; c.percorso[i]; i++)
            m68k_write8(buf + uint32_t(i), uint8_t(c.percorso[i]));
        EXPECT_EQ(chiama(d_addpart, buf, s(c.nome), 64), DOSTRUE) << c.percorso;
        EXPECT_EQ(leggi(buf), c.atteso);
    }
    // The size counts the terminator: "a/bcd" is 5 characters and needs 6 bytes. The refusal at 5
    // must leave "a" untouched, because the call with 6 goes on from the same buffer.
    const uint32_t buf = buffer(8);
    m68k_write8(buf, 'a');
    EXPECT_EQ(chiama(d_addpart, buf, s("bcd"), 5), 0u) << "a/bcd needs 6 bytes";
    EXPECT_EQ(leggi(buf), "a");
    EXPECT_EQ(chiama(d_addpart, buf, s("bcd"), 6), DOSTRUE);
}

TEST_F(Vettori, DosObjectsOfKnownTypes) {
    const uint32_t prima = libere();
    testing::internal::CaptureStderr();
    const uint32_t fib = chiama(d_allocdosobject, 2, 0);
    const uint32_t fh = chiama(d_allocdosobject, 0, 0);
    const uint32_t rda = chiama(d_allocdosobject, 5, 0);
    EXPECT_NE(fib, 0u);
    EXPECT_NE(fh, 0u);
    EXPECT_NE(rda, 0u);
    // Types 4 and 99 are not provided and answer 0. Three requests are made to show that the log
    // line below still appears once.
    EXPECT_EQ(chiama(d_allocdosobject, 4, 0), 0u);
    EXPECT_EQ(chiama(d_allocdosobject, 4, 0), 0u);
    EXPECT_EQ(chiama(d_allocdosobject, 99, 0), 0u);
    chiama(d_freedosobject, 2, fib);
    chiama(d_freedosobject, 0, fh);
    chiama(d_freedosobject, 5, rda);
    // The address was never allocated. Freeing an unsupported type must not touch it, which the
    // check for failed frees at the end confirms; a null object is accepted too.
    chiama(d_freedosobject, 4, 0x123456);
    chiama(d_freedosobject, 2, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Once per library and LVO, however often it is asked for.
    EXPECT_EQ(err, "[os] manca dos.library/AllocDosObject (tipo) (LVO -228)\n");
    EXPECT_EQ(libere(), prima);
    EXPECT_FALSE(liberazioni_fallite(err)) << err;
}

TEST_F(Vettori, DatesFollowAmigaOraAndTheFrameClock) {
    const char *tz = getenv("TZ");
    // Copied before the first setenv, because the pointer from getenv may no longer be valid once
    // the variable changes.
    const std::string tz_prima = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // The Unix time of the start of 1978, where Amiga dates begin: 2922 days of 86400 seconds. The
    // stamp at frame 0 is therefore all zeros.
    setenv("AMIGA_ORA", "252460800", 1);
    const uint32_t ds = buffer(12);
    EXPECT_EQ(chiama(d_datestamp, ds), ds);
    EXPECT_EQ(m68k_read32(ds), 0u);
    EXPECT_EQ(m68k_read32(ds + 4), 0u);
    EXPECT_EQ(m68k_read32(ds + 8), 0u);
    // The clock is this start plus frames at 50 a second. The extra 3661 seconds are 61 minutes
    // and one second, so the stamp reads day 1, minute 61 and 50 ticks.
    g_os_quadri = 50 * (86400 + 3600 + 61); // a day, an hour, a minute and a second later
    chiama(d_datestamp, ds);
    EXPECT_EQ(m68k_read32(ds), 1u);
    EXPECT_EQ(m68k_read32(ds + 4), 61u);
    EXPECT_EQ(m68k_read32(ds + 8), 50u);
    // A host zone east of UTC moves the local time forward.
    setenv("TZ", "CET-1", 1);
    // The C library rereads TZ when tzset is called. POSIX counts offsets westwards, so "CET-1" is
    // one hour ahead of UTC, which gives the 3600 seconds below.
    tzset();
    EXPECT_EQ(secondi_amiga(252460800), 3600u);
    unsetenv("AMIGA_ORA");
    // An unset TZ and an empty one are different states, so the variable is removed again if it
    // was not there.
    if (tz)
        setenv("TZ", tz_prima.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Without AMIGA_ORA the host clock: some day after 2020.
    chiama(d_datestamp, ds);
    // 15700 days are nearly 43 years from the start of 1978.
    EXPECT_GT(m68k_read32(ds), 15700u);
}

// The result is positive when the second date is later, and its size is the difference in the
// first field that differs: days, then minutes, then ticks. {5, 10, 20} against {5, 12, 0} gives 2
// for the minutes, and the smaller tick count plays no part.
TEST_F(Vettori, CompareDates) {
    const uint32_t a = buffer(12), b = buffer(12);
    auto data = [](uint32_t d, uint32_t giorni, uint32_t minuti, uint32_t tick) {
        m68k_write32(d, giorni);
        m68k_write32(d + 4, minuti);
        m68k_write32(d + 8, tick);
    };
    const struct {
        uint32_t a[3], b[3];
        int32_t atteso;
    } casi[] = {
        {{5, 10, 20}, {5, 10, 20}, 0}, {{5, 10, 20}, {7, 0, 0}, 2},
        {{7, 0, 0}, {5, 10, 20}, -2},  {{5, 10, 20}, {5, 12, 0}, 2},
        {{5, 10, 20}, {5, 10, 25}, 5}, {{5, 10, 25}, {5, 10, 20}, -5},
    };
    for (const auto &c : casi) {
        data(a, c.a[0], c.a[1], c.a[2]);
        data(b, c.b[0], c.b[1], c.b[2]);
        EXPECT_EQ(int32_t(chiama(d_comparedates, a, b)), c.atteso);
    }
}

TEST_F(Vettori, IoErrTheProcessAndItsCli) {
    // SetIoErr hands back the code it replaces: 0 here, then 42 when 7 is stored.
    EXPECT_EQ(chiama(d_setioerr, 42), 0u);
    EXPECT_EQ(chiama(d_ioerr), 42u);
    EXPECT_EQ(chiama(d_setioerr, 7), 42u);
    EXPECT_EQ(chiama(d_cli), 0u);
    const uint32_t buf = buffer(16);
    m68k_write8(buf, 'x');
    EXPECT_EQ(chiama(d_getprogramname, buf, 16), DOSTRUE);
    EXPECT_EQ(leggi(buf), "");
    const uint32_t cli_g = buffer(cli::DIM);
    const uint32_t nome = buffer(16);
    // The command name is a BCPL string: a length byte, then the characters, with no terminator
    // needed.
    m68k_write8(nome, 7);
    for (int i = 0; i < 7; i++)
        m68k_write8(nome + 1 + uint32_t(i), uint8_t("Brumeux"[i]));
    // BCPL pointers hold the address divided by 4, so both buffers must lie on a longword
    // boundary. Cli() has to multiply again, since the test expects the plain address of cli_g.
    m68k_write32(cli_g + cli::cli_CommandName, nome / 4);
    m68k_write32(os_task + processo::pr_CLI, cli_g / 4);
    EXPECT_EQ(chiama(d_cli), cli_g);
    EXPECT_EQ(chiama(d_getprogramname, buf, 16), DOSTRUE);
    EXPECT_EQ(leggi(buf), "Brumeux");
    // Four bytes hold three characters and the terminator, and a shortened name still answers
    // DOSTRUE.
    EXPECT_EQ(chiama(d_getprogramname, buf, 4), DOSTRUE);
    EXPECT_EQ(leggi(buf), "Bru");
    EXPECT_EQ(chiama(d_setprogramname, s("x")), DOSTRUE);
    EXPECT_EQ(chiama(d_setcurrentdirname, s("x")), DOSTRUE);
    // Without a current task IoErr has nowhere to go.
    os_task = 0;
    EXPECT_EQ(chiama(d_ioerr), 0u);
    EXPECT_EQ(chiama(d_cli), 0u);
    // The failing Open has an error code to record but no process to record it in; it must still
    // return 0.
    EXPECT_EQ(chiama(d_open, s("RAM:manca"), MODE_OLDFILE), 0u);
}

// CheckSignal returns the received signals that are in the mask and clears just those: 0xF00F with
// mask 0x3003 gives 0x3003 and leaves 0xC00C. Those have no bit in common with 0x3, so the second
// call gives 0.
TEST_F(Vettori, CheckSignalTakesTheMaskedSignals) {
    m68k_write32(os_task + task::tc_SigRecvd, 0x0000F00F);
    EXPECT_EQ(chiama(d_checksignal, 0x00003003), 0x00003003u);
    EXPECT_EQ(m68k_read32(os_task + task::tc_SigRecvd), 0x0000C00Cu);
    EXPECT_EQ(chiama(d_checksignal, 0x3), 0u);
}

// Counts calls of the frame functions below, whether or not they end a frame. It keeps its value
// between tests, so a test that reads it must reset it first.
int s_quadri;
// A frame function as start-up's: each call ends a frame.
void conta_quadro() {
    s_quadri++;
    g_os_quadri++;
}
// The frame function called while a frame runs: it returns at once.
void quadro_in_corso() {
    // g_os_quadri stays as it was, and that is how a caller can tell that the call ended no frame.
    s_quadri++;
}

TEST_F(Vettori, DelayWaitsOneFramePerTick) {
    s_quadri = 0;
    os_quadro = conta_quadro;
    EXPECT_EQ(chiama(d_delay, 25), 0xD0D0D0D0u);
    EXPECT_EQ(s_quadri, 25);
    EXPECT_EQ(g_os_quadri, 25u);
    // No ticks, no frames: the count must still be 25.
    chiama(d_delay, 0);
    EXPECT_EQ(s_quadri, 25);
}

// From inside a running frame (a vertical-blank server) the clock moves on
// by one frame per tick there, and no further than a Wait there would go:
// a longer Delay stops, with one line for the whole run.
TEST_F(Vettori, DelayInsideAFrameMovesTheClockOnUpToTheLimit) {
    os_quadro = quadro_in_corso;
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiama(d_delay, 7), 0xD0D0D0D0u);
    EXPECT_EQ(g_os_quadri, 7u);
    // Exactly the limit goes through in full and prints nothing, so the message expected at the
    // end belongs to the next call.
    chiama(d_delay, MAX_PASSI_NEL_QUADRO);
    EXPECT_EQ(g_os_quadri, 7u + MAX_PASSI_NEL_QUADRO) << "the limit itself is no cut";
    chiama(d_delay, 0xFFFFFFFFu); // read unsigned
    EXPECT_EQ(g_os_quadri, 7u + 2 * MAX_PASSI_NEL_QUADRO);
    // 60 ticks are over the limit of 50 as well, so the clock moves by 50 again, from 107 to 157.
    // The captured text must still hold the one line of the call before.
    chiama(d_delay, 60);
    EXPECT_EQ(g_os_quadri, 7u + 3 * MAX_PASSI_NEL_QUADRO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dos] Delay(4294967295) dentro un quadro: fermo dopo 50 quadri\n");
}

TEST_F(Vettori, GameReportsFromTheNamesOpened) {
    // The tests compare against a count read beforehand, because the reports are counted for the
    // whole program and not from zero here.
    uint32_t riportate = os_partite_riportate();
    // The file does not exist and Open fails, yet the name alone produces the report.
    EXPECT_EQ(chiama(d_open, s("DH0:GrandBrume/Pics/YouHaveWon.iff"), MODE_OLDFILE), 0u);
    EXPECT_EQ(chiama(d_open, s("DH0:GrandBrume/Pics/youhavewon.iff"), MODE_OLDFILE), 0u);
    EXPECT_EQ(os_partite_riportate(), riportate + 1) << "the search tells case";
    EXPECT_STREQ(os_partita_ultima(), "vittoria");
    riportate = os_partite_riportate();
    chiama(d_open, s("YouHaveLost"), MODE_OLDFILE);
    EXPECT_EQ(os_partite_riportate(), riportate + 1);
    EXPECT_STREQ(os_partita_ultima(), "sconfitta");
    const uint32_t sfondo = s("GrandBrume/SetupScreen1Backdrop");
    // A report needs more than 3000 frames since the previous opening of this name; the first has
    // none before it. From 100 to 3100 is exactly 3000 and stays quiet, while 3100 to 6101 is 3001
    // and reports. Quiet openings restart the count too, or 3100 would already report against
    // frame 0.
    const struct {
        uint64_t quadro;
        bool riporta;
    } aperture[] = {{0, false},   {100, false},  {3100, false},
                    {6101, true}, {6102, false}, {9200, true}};
    for (const auto &a : aperture) {
        g_os_quadri = a.quadro;
        riportate = os_partite_riportate();
        chiama(d_open, sfondo, MODE_OLDFILE);
        EXPECT_EQ(os_partite_riportate(), riportate + (a.riporta ? 1u : 0u))
            << "frame " << a.quadro;
        if (a.riporta) {
            EXPECT_STREQ(os_partita_ultima(), "ritorno alle impostazioni");
        }
    }
}

TEST_F(Vettori, OutputCallsAndExecute) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiama(d_putstr, s("riga\n")), 0u);
    const uint32_t testo = s("abcdef");
    EXPECT_EQ(chiama(d_writechars, testo, 3), 3u);
    // Eight bytes from 0x9FFFFE would run past the end of guest memory at 0xA00000. The call
    // writes nothing and returns 0, so the captured text goes straight from "abc" to "ciao".
    EXPECT_EQ(chiama(d_writechars, 0x9FFFFE, 8), 0u);
    EXPECT_EQ(chiama(d_execute, s("echo ciao"), 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "riga\nabcciao\n")
        << "Execute runs the line through the shell";
    os_traccia = 1;
    testing::internal::CaptureStderr();
    chiama(d_open, s("RAM:manca"), MODE_OLDFILE);
    chiama(d_lock, s("RAM:manca"));
    const std::string traccia = testing::internal::GetCapturedStderr();
    // Looks for the line inside the output instead of comparing all of it, so other trace lines
    // may stand around it. 1005 is MODE_OLDFILE.
    EXPECT_NE(traccia.find("[dos] Open(\"RAM:manca\", 1005) -> " + ram + "/manca NO\n"),
              std::string::npos)
        << traccia;
    EXPECT_NE(traccia.find("[dos] Lock(\"RAM:manca\") -> " + ram + "/manca NO\n"),
              std::string::npos)
        << traccia;
}

TEST_F(Vettori, TheLibraryIsBuiltFromItsDescriptor) {
    EXPECT_NE(os_dos_base(), 0u);
    EXPECT_EQ(m68k_read16(os_dos_base() + libreria::lib_Version), 40u);
    EXPECT_STREQ(os_def_dos.nome, "dos.library");
    EXPECT_EQ(os_def_dos.n_vettori, 166);
    EXPECT_EQ(os_def_dos.dim_positiva, 70);
    // Three kinds of slot: a name with a function, a name without one (SetOwner), and a reserved
    // slot with neither (486).
    const struct {
        int32_t lvo;
        const char *nome;
        void (*funzione)();
    } campioni[] = {{30, "Open", d_open},        {222, "Execute", d_execute},
                    {486, nullptr, nullptr},     {600, "GetProgramDir", d_getprogramdir},
                    {954, "VPrintf", d_vprintf}, {996, "SetOwner", nullptr}};
    for (const auto &c : campioni) {
        // Vectors lie 6 bytes apart and start at 6, so the index is lvo / 6 - 1: Open at 30 is
        // entry 4, and SetOwner at 996 is entry 165, the last of the 166.
        const VettoreLibreria &v = os_def_dos.vettori[c.lvo / 6 - 1];
        EXPECT_EQ(v.lvo, c.lvo);
        if (c.nome) {
            EXPECT_STREQ(v.nome, c.nome);
        } else {
            EXPECT_EQ(v.nome, nullptr);
        }
        EXPECT_EQ(v.funzione, c.funzione) << c.lvo;
    }
}

using DosDeathTest = DosProva;

// Exit ends the host process, so GoogleTest runs the call in a child and checks its status and
// stderr there. The "DeathTest" ending of the suite name makes GoogleTest run it ahead of the
// ordinary suites.
TEST_F(DosDeathTest, ExitEndsTheProgramWithItsCode) {
    EXPECT_EXIT(chiama(d_exit, 17), testing::ExitedWithCode(17), "\\[dos\\] Exit\\(17\\)");
}

} // namespace
