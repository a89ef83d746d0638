// iffparse.library through its vectors over generated IFF files opened with
// dos: scan and step sequences, the error codes, reading limits, and
// truncated and lying files.
#include "os/iffparse.h"
#include "tests/os/librerie_prova.h"

namespace {

using Byte = std::vector<uint8_t>;

// Packs four characters with the first in the top byte, so "FORM" gives 0x464F524D, the value
// m68k_read32 returns for the same bytes in guest memory. The casts through uint8_t keep a
// character of 0x80 or more from spreading its sign into the other bytes. The text must hold at
// least four characters.
constexpr uint32_t id(const char *t) {
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint8_t(t[3]);
}

// A chunk: identifier, declared size (the data's own by default), data, pad.
Byte pezzo(const char *nome, const Byte &dati, int64_t dichiarata = -1) {
    Byte v;
    metti_id(v, nome);
    // A negative declared size means the data's own length. Any other value is written as it
    // stands, which lets a test claim 1000 bytes for a chunk of 10.
    metti32(v, dichiarata < 0 ? uint32_t(dati.size()) : uint32_t(dichiarata));
    v.insert(v.end(), dati.begin(), dati.end());
    // The pad follows the real data length and is not counted in the size field: 3 data bytes are
    // declared as 3 but take 4 in the stream.
    if (dati.size() & 1) v.push_back(0);
    return v;
}
// The type is placed in front of the contents as data, so the container's size counts its 4 bytes.
Byte contenitore(const char *nome, const char *tipo, const Byte &dentro) {
    Byte d;
    metti_id(d, tipo);
    d.insert(d.end(), dentro.begin(), dentro.end());
    return pezzo(nome, d);
}
// Bytes count up from the first value and wrap at 256, so a byte read back tells its own offset:
// riempito(40, 100) holds 100 to 139.
Byte riempito(size_t n, uint8_t primo = 1) {
    Byte v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = uint8_t(primo + i);
    return v;
}
Byte operator+(Byte a, const Byte &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The FORM declares 4 + (8 + 20) + (8 + 40) = 80 bytes, and the stream is 88 with the FORM's own
// header.
Byte ilbm() { return contenitore("FORM", "ILBM", pezzo("BMHD", riempito(20)) + pezzo("BODY", riempito(40, 100))); }

class Iff : public LibreriaProva {
  protected:
    // The handle TearDown has to free, or 0 for none. A test that frees it by hand must set it
    // back to 0, or it would be freed twice.
    uint32_t iff = 0;
    void SetUp() override {
        LibreriaProva::SetUp();
        // The library has to be set up before os_base can find it by name.
        os_iffparse_init();
        base = os_base("iffparse.library");
        ASSERT_NE(base, 0u);
    }
    void TearDown() override {
        if (iff) {
            g_cpu.A[0] = iff;
            vettore(54);
        }
        LibreriaProva::TearDown();
    }
    // AllocIFF, a dos handle on the bytes as the stream, OpenIFF's result.
    int32_t apri(const Byte &byte) {
        // The host file Dati/prova.iff is what the guest opens as DH0:prova.iff. The call
        // overwrites the file and the iff field, so a test that opens several streams frees the
        // earlier handle first.
        file_byte("Dati/prova.iff", byte);
        const uint32_t handle = chiama(d_open, s("DH0:prova.iff"), MODE_OLDFILE);
        EXPECT_NE(handle, 0u);
        iff = vettore(30);
        EXPECT_NE(iff, 0u);
        // The stream must be in place before the open call: a handle whose stream is still 0 is
        // answered with IFFERR_READ.
        m68k_write32(iff + iffhandle::iff_Stream, handle);
        g_cpu.A[0] = iff;
        g_cpu.D[0] = 0;
        return int32_t(vettore(36));
    }
    // Control 0 scans until a stop chunk or an error, and 1 returns at each step. The result is
    // read as signed because the errors are negative.
    int32_t analizza(uint32_t controllo) {
        g_cpu.A[0] = iff;
        g_cpu.D[0] = controllo;
        return int32_t(vettore(42));
    }
    // Gives 0 when no chunk is current, as after the outermost container has been left.
    uint32_t attuale() {
        g_cpu.A[0] = iff;
        return vettore(174);
    }
    // Registers a stop for one chunk name inside one container type. It has to come before the
    // scan that is meant to stop there.
    void ferma(const char *tipo, const char *nome) {
        g_cpu.A[0] = iff;
        g_cpu.D[0] = id(tipo);
        g_cpu.D[1] = id(nome);
        vettore(126);
    }
    // Returns the bytes actually read: fewer than asked at the chunk's end, and 0 once it is used
    // up.
    int32_t leggi_byte(uint32_t dove, uint32_t n) {
        g_cpu.A[0] = iff;
        g_cpu.A[1] = dove;
        g_cpu.D[0] = n;
        return int32_t(vettore(60));
    }
    // The inverse of id(): the top byte comes out first.
    static std::string nome(uint32_t x) {
        std::string r;
        for (int i = 24; i >= 0; i -= 8)
            r += char(x >> i);
        return r;
    }
    // Every step in step mode: each result with the current chunk's ID
    // (".." for none), up to the first error other than -2.
    std::string passi() {
        std::string r;
        // The bound ends the test if the parser should keep answering without an error.
        for (int i = 0; i < 64; i++) {
            const int32_t e = analizza(1);
            const uint32_t c = attuale();
            // The chunk is asked for after the step, so next to an end of context stands the
            // container returned to: leaving a PROP inside a LIST gives "-2LIST".
            r += std::to_string(e) + (c ? nome(m68k_read32(c + contextnode::cn_ID)) : "..") + " ";
            if (e < 0 && e != IFFERR_EOC) break;
        }
        return r;
    }
};

TEST_F(Iff, ScanStopsAtTheStopChunk) {
    ASSERT_EQ(apri(ilbm()), 0);
    ferma("ILBM", "BODY");
    EXPECT_EQ(analizza(0), 0);
    // Two contexts are open at the stop, the FORM and the BODY inside it.
    EXPECT_EQ(int32_t(m68k_read32(iff + iffhandle::iff_Depth)), 2);
    const uint32_t c = attuale();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(m68k_read32(c + contextnode::cn_ID), id("BODY"));
    EXPECT_EQ(m68k_read32(c + contextnode::cn_Type), id("ILBM"));
    EXPECT_EQ(m68k_read32(c + contextnode::cn_Size), 40u);
    // The parent is the FORM.
    g_cpu.A[0] = c;
    const uint32_t genitore = vettore(180);
    ASSERT_NE(genitore, 0u);
    EXPECT_EQ(m68k_read32(genitore + contextnode::cn_ID), id("FORM"));
    g_cpu.A[0] = genitore;
    EXPECT_EQ(vettore(180), 0u) << "the top level has no parent";
    // ReadChunkBytes: the chunk's 40 bytes, then nothing.
    const uint32_t buf = buffer(128);
    // The request for 100 is cut to the chunk's 40 bytes, whose values run from 100 to 139. The
    // zero after them shows that nothing was written past the count.
    EXPECT_EQ(leggi_byte(buf, 100), 40);
    EXPECT_EQ(m68k_read8(buf), 100u);
    EXPECT_EQ(m68k_read8(buf + 39), 139u);
    EXPECT_EQ(m68k_read8(buf + 40), 0u);
    EXPECT_EQ(m68k_read32(c + contextnode::cn_Scan), 40u);
    EXPECT_EQ(leggi_byte(buf, 100), 0);
    // The end of the file is reported again on a second call, not just once.
    EXPECT_EQ(analizza(0), IFFERR_EOF);
    EXPECT_EQ(analizza(0), IFFERR_EOF);
}

TEST_F(Iff, StepModeEntersEachChunkAndLeavesWithEndOfContext) {
    ASSERT_EQ(apri(ilbm()), 0);
    // Leaving BMHD or BODY gives no step of its own. Only the end of the FORM answers -2, and by
    // then no chunk is current.
    EXPECT_EQ(passi(), "0FORM 0BMHD 0BODY -2.. -1.. ");
}

TEST_F(Iff, AListWithAPropAndTwoFormsIsWalkedIntoEach) {
    const Byte lista = contenitore(
        "LIST", "ILBM",
        contenitore("PROP", "ILBM", pezzo("CMAP", riempito(6))) +
            contenitore("FORM", "ILBM", pezzo("BODY", riempito(4))) +
            contenitore("FORM", "ILBM", pezzo("ANNO", riempito(3)) + pezzo("BODY", riempito(2))));
    ASSERT_EQ(apri(lista), 0);
    EXPECT_EQ(passi(), "0LIST 0PROP 0CMAP -2LIST 0FORM 0BODY -2LIST 0FORM 0ANNO 0BODY -2LIST "
                       "-2.. -1.. ");
}

TEST_F(Iff, AnOddChunkIsFollowedByItsPad) {
    ASSERT_EQ(apri(contenitore("FORM", "TEST", pezzo("AAAA", riempito(3)) + pezzo("BBBB", riempito(2, 50)))),
              0);
    // The stop names only the second chunk, so the scan must pass over the 3 bytes of AAAA and
    // their pad unread. Without the pad, the next header would be read one byte early.
    ferma("TEST", "BBBB");
    EXPECT_EQ(analizza(0), 0);
    const uint32_t c = attuale();
    EXPECT_EQ(m68k_read32(c + contextnode::cn_ID), id("BBBB"));
    EXPECT_EQ(m68k_read32(c + contextnode::cn_Size), 2u);
    const uint32_t buf = buffer(8);
    EXPECT_EQ(leggi_byte(buf, 8), 2);
    EXPECT_EQ(m68k_read8(buf), 50u);
}

TEST_F(Iff, ReadChunkRecordsReadsWholeRecordsOnly) {
    ASSERT_EQ(apri(ilbm()), 0);
    ferma("ILBM", "BODY");
    ASSERT_EQ(analizza(0), 0);
    const uint32_t buf = buffer(64);
    // The cases share one 40-byte chunk and depend on their order. Six records of 6 use 36 bytes,
    // and the 4 left are too few for another. A record size of 0 is an error and uses nothing.
    // Then two reads of one 2-byte record empty the chunk.
    const struct {
        uint32_t dim, quanti;
        int32_t atteso;
    } casi[] = {{6, 10, 6}, {6, 10, 0}, {0, 1, IFFERR_EOC}, {2, 1, 1}, {2, 5, 1}, {1, 5, 0}};
    for (const auto &c : casi) {
        g_cpu.A[0] = iff;
        g_cpu.A[1] = buf;
        g_cpu.D[0] = c.dim;
        g_cpu.D[1] = c.quanti;
        EXPECT_EQ(int32_t(vettore(72)), c.atteso) << c.dim << "x" << c.quanti;
    }
    EXPECT_EQ(m68k_read8(buf), 138u) << "the last record came from the chunk's end";
    // A guest range past memory is refused before a byte moves.
    g_cpu.A[0] = iff;
    EXPECT_EQ(leggi_byte(AMIGA_MEM_DIMENSIONE - 1, 1), 0) << "nothing left to read";
}

TEST_F(Iff, HostileStreams) {
    const uint32_t buf = buffer(64);
    const Byte blank = {' ', ' ', ' ', ' ', 0, 0, 0, 4, 'T', 'E', 'S', 'T'};
    // One DATI chunk inside 32 nested FORMs, built from the inside out.
    Byte profondo = pezzo("DATI", riempito(2));
    for (int i = 0; i < 32; i++)
        profondo = contenitore("FORM", "TEST", profondo);
    // The outer size of 12 covers its type and the inner 8-byte header, so the inner FORM's type
    // would lie past the outer end.
    Byte mezzo_form; // a nested FORM with only its first 8 header bytes
    metti_id(mezzo_form, "FORM");
    metti32(mezzo_form, 12);
    metti_id(mezzo_form, "TEST");
    metti_id(mezzo_form, "FORM");
    metti32(mezzo_form, 50);
    const struct {
        const char *caso;
        Byte byte;
        int32_t errore; // the first error of a scan
    } casi[] = {
        {"PROP at the top", contenitore("PROP", "ILBM", pezzo("BMHD", riempito(2))), IFFERR_NOTIFF},
        {"four blanks", blank, IFFERR_NOTIFF},
        {"empty", Byte{}, IFFERR_EOF},
        {"short header", Byte{'F', 'O', 'R', 'M', 0, 0, 0}, IFFERR_EOF},
        {"32 levels", profondo, IFFERR_SYNTAX},
        {"container header past the end", mezzo_form, IFFERR_MANGLED},
        {"lying FORM size", pezzo("FORM", Byte{'T', 'E', 'S', 'T'}, 0x7FFFFFF0) + pezzo("DATI", riempito(4)),
         IFFERR_EOF},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(apri(c.byte), 0);
        int32_t e = 0;
        // With no stop chunk set, a scan runs on until its first error, and the count only bounds
        // it.
        for (int i = 0; i < 100 && e == 0; i++)
            e = analizza(0);
        EXPECT_EQ(e, c.errore);
        g_cpu.A[0] = iff;
        vettore(54);
        iff = 0;
    }
    // A chunk that claims more than the file holds gives what is there.
    ASSERT_EQ(apri(contenitore("FORM", "TEST", pezzo("DATI", riempito(10), 1000))), 0);
    // The declared 1000 is cut to the 10 bytes present, both in the chunk's size and in what can
    // be read.
    ferma("TEST", "DATI");
    ASSERT_EQ(analizza(0), 0);
    EXPECT_EQ(m68k_read32(attuale() + contextnode::cn_Size), 10u);
    EXPECT_EQ(leggi_byte(buf, 64), 10);
    g_cpu.A[0] = iff;
    vettore(54);
    iff = 0;
    // Cut at every length, the ILBM ends with an error in every mode.
    const Byte intero = ilbm();
    // The cuts run from 0 to 87 bytes, so the whole stream of 88 is left out.
    for (size_t n = 0; n < intero.size(); n++) {
        SCOPED_TRACE(n);
        ASSERT_EQ(apri(Byte(intero.begin(), intero.begin() + long(n))), 0);
        // The step pass goes on with the handle the scan has already brought to its error, so it
        // also checks that the error lasts across modes.
        for (uint32_t modo : {0u, 1u}) {
            int32_t e = 0;
            for (int i = 0; i < 100 && (e >= 0 || e == IFFERR_EOC); i++) {
                e = analizza(modo);
                // Reading whatever chunk is current between steps makes the parser go on from a
                // partly consumed chunk as well.
                if (attuale()) leggi_byte(buf, 64);
            }
            EXPECT_TRUE(e == IFFERR_EOF || e == IFFERR_MANGLED) << e;
        }
        g_cpu.A[0] = iff;
        vettore(54);
        iff = 0;
    }
}

TEST_F(Iff, HandlesModesAndIdentifiers) {
    const uint32_t prima = libere();
    // Write mode is not offered.
    file_byte("Dati/w.iff", ilbm());
    iff = vettore(30);
    testing::internal::CaptureStderr();
    g_cpu.A[0] = iff;
    g_cpu.D[0] = 1;
    // Write mode is refused before the stream is looked at: the stream is still 0 here, yet the
    // answer is not IFFERR_READ.
    EXPECT_EQ(int32_t(vettore(36)), IFFERR_NOSCOPE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("OpenIFF in scrittura"), std::string::npos);
    // No stream, an unknown handle, an unopened one.
    g_cpu.A[0] = iff;
    g_cpu.D[0] = 0;
    EXPECT_EQ(int32_t(vettore(36)), IFFERR_READ);
    g_cpu.A[0] = 0x1234;
    g_cpu.D[0] = 0;
    EXPECT_EQ(int32_t(vettore(36)), IFFERR_NOMEM);
    // This call goes to the real handle, which has been allocated but not opened.
    EXPECT_EQ(analizza(0), IFFERR_NOSCOPE);
    g_cpu.A[0] = iff;
    vettore(54);
    iff = 0;
    EXPECT_EQ(libere(), prima) << "FreeIFF gives everything back";
    // Sixteen handles at most.
    std::vector<uint32_t> maniglie;
    for (int i = 0; i < 16; i++)
        maniglie.push_back(vettore(30));
    for (uint32_t m : maniglie)
        EXPECT_NE(m, 0u);
    // A seventeenth handle is refused with 0 while sixteen are held.
    EXPECT_EQ(vettore(30), 0u);
    for (uint32_t m : maniglie) {
        g_cpu.A[0] = m;
        vettore(54);
    }
    EXPECT_EQ(libere(), prima);

    // The expected answers are for a valid identifier and for a valid container type; "ilbm"
    // passes only the first test. The last text is split in two literals because the hex escape
    // would otherwise take the B and C as further digits.
    const struct {
        const char *testo;
        uint32_t buono, tipo;
    } casi[] = {{"FORM", 1, 1}, {" ABC", 0, 0}, {"ilbm", 1, 0}, {"CAT ", 1, 1}, {"A\x7f" "BC", 0, 0}};
    for (const auto &c : casi) {
        g_cpu.D[0] = id(c.testo);
        EXPECT_EQ(vettore(258), c.buono) << c.testo;
        // D0 is loaded again because the previous answer came back in it.
        g_cpu.D[0] = id(c.testo);
        EXPECT_EQ(vettore(264), c.tipo) << c.testo;
    }
    const uint32_t buf = buffer(8);
    // The fifth byte starts as non-zero, so the text reads back as "BODY" only if the call writes
    // the terminator too.
    m68k_write8(buf + 4, 0x55);
    g_cpu.D[0] = id("BODY");
    g_cpu.A[0] = buf;
    EXPECT_EQ(vettore(270), buf);
    EXPECT_EQ(leggi(buf), "BODY");
}

} // namespace
