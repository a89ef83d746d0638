// RawDoFmt's format language, and the exec vector handing each character
// to a translated PutChProc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prova_os.h"

namespace {

using namespace ospite_os;
using prova_os::Os;

// The guest areas lie apart so that no case runs into another: the format has 4096 bytes before
// ARGOMENTI, and the 400-character string of a later test goes at 0x13000, between the strings and
// USCITA.
constexpr uint32_t FORMATO = 0x10000;
constexpr uint32_t ARGOMENTI = 0x11000;
constexpr uint32_t STRINGA = 0x12000; // "abcdef"
constexpr uint32_t BCPL = 0x12100;    // the BCPL string "RAM"
constexpr uint32_t USCITA = 0x20000;

// One argument in the stream: a word or a long.
struct Arg {
    // Size in bytes. prepara writes a word for 2 and a long for any other value, then steps by
    // this number, so it has to be 2 or 4.
    int dimensione;
    uint32_t valore;
};
Arg W(uint32_t v) {
    return {2, v};
}
Arg L(uint32_t v) {
    return {4, v};
}

class Formato : public Os {
  protected:
    void SetUp() override {
        Os::SetUp();
        prova_os::scrivi_stringa(STRINGA, "abcdef");
        // A BCPL string is a length byte and then the text. BCPL is a multiple of 4 because %b
        // takes the address divided by four, here 0x12100 >> 2 = 0x4840.
        m68k_write8(BCPL, 3);
        prova_os::scrivi_stringa(BCPL + 1, "RAM");
    }
    // Lays out the format and the stream in guest memory.
    static void prepara(const std::string &formato, const std::vector<Arg> &argomenti) {
        prova_os::scrivi_stringa(FORMATO, formato);
        uint32_t a = ARGOMENTI;
        for (const Arg &x : argomenti) {
            if (x.dimensione == 2)
                m68k_write16(a, x.valore);
            else
                m68k_write32(a, x.valore);
            // The stream is packed without padding: {W(1), L(2)} puts the long at ARGOMENTI + 2
            // and ends at ARGOMENTI + 6.
            a += uint32_t(x.dimensione);
        }
    }
};

TEST_F(Formato, ConversionsFlagsAndArgumentSizes) {
    struct Caso {
        const char *formato;
        std::vector<Arg> argomenti;
        const char *atteso;
        uint32_t consumati;
    };
    // The less obvious rows: zero padding goes before the sign ("000-1"), '-' beats '0', a
    // precision cuts strings but not numbers, and %c prints the low byte of its word (0x4142 gives
    // 'B'). With n$ the arguments are located by the sizes of those before them, and using
    // argument 1 twice still consumes 2 bytes. In "a%5%b" the specification is "%5%", a percent
    // sign padded to five columns, and the 'b' is plain text.
    const Caso casi[] = {
        {"%d", {W(0xFFFF)}, "-1", 2},
        {"%ld", {L(0xFFFFFFFF)}, "-1", 4},
        {"%u", {W(0xFFFF)}, "65535", 2},
        {"%lu", {L(0xFFFFFFFF)}, "4294967295", 4},
        {"%D|%i", {W(0x8000), W(7)}, "-32768|7", 4},
        {"%U", {W(0x8000)}, "32768", 2},
        {"%x %X %lx", {W(0xBEEF), W(0xBEEF), L(0xDEADBEEF)}, "beef BEEF deadbeef", 8},
        {"%5d|", {W(42)}, "   42|", 2},
        {"%-5d|", {W(42)}, "42   |", 2},
        {"%05ld", {L(42)}, "00042", 4},
        {"%-05d|", {W(42)}, "42   |", 2},
        {"%05d", {W(0xFFFF)}, "000-1", 2},
        {"%2d", {W(12345)}, "12345", 2},
        {"%.3s", {L(STRINGA)}, "abc", 4},
        {"%8.3s|", {L(STRINGA)}, "     abc|", 4},
        {"%-8s|", {L(STRINGA)}, "abcdef  |", 4},
        {"%.0s|", {L(STRINGA)}, "|", 4},
        {"%.2d", {W(12345)}, "12345", 2},
        {"%s|", {L(0)}, "|", 4},
        {"%b", {L(BCPL >> 2)}, "RAM", 4},
        {"%lc", {L(0x41)}, "A", 4},
        {"%c%c", {W(0x4142), W(0x43)}, "BC", 4},
        {"%2$d %1$d", {W(1), W(2)}, "2 1", 4},
        {"%2$ld %1$d", {W(1), L(2)}, "2 1", 6},
        {"%1$d %1$d", {W(9)}, "9 9", 2},
        {"%%", {}, "%", 0},
        {"%q", {}, "q", 0},
        {"%lq", {}, "q", 0},
        {"100%", {}, "100", 0},
        {"a%5%b", {}, "a    %b", 0},
        {"testo semplice", {}, "testo semplice", 0},
    };
    for (const Caso &c : casi) {
        prepara(c.formato, c.argomenti);
        // os_formatta moves this address past the arguments it used, so each case starts from a
        // new copy.
        uint32_t flusso = ARGOMENTI;
        char uscita[128];
        const int n = os_formatta(FORMATO, &flusso, uscita, sizeof uscita);
        EXPECT_STREQ(uscita, c.atteso) << c.formato;
        EXPECT_EQ(n, int(strlen(c.atteso))) << c.formato;
        EXPECT_EQ(flusso - ARGOMENTI, c.consumati) << c.formato;
    }
}

TEST_F(Formato, ArgumentsAreConsumedPastAFullBuffer) {
    prepara("abcdef%d%ld", {W(1), L(2)});
    uint32_t flusso = ARGOMENTI;
    // Four bytes hold three characters and the NUL; the 'x' filling proves that the NUL was
    // written. Both numbers are dropped, yet the stream still moves 2 + 4 = 6 bytes.
    char uscita[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(os_formatta(FORMATO, &flusso, uscita, sizeof uscita), 3);
    EXPECT_EQ(std::string(uscita, 4), std::string("abc\0", 4));
    EXPECT_EQ(flusso, ARGOMENTI + 6);
}

TEST_F(Formato, ConversionTextStopsAt299Characters) {
    const std::string lungo(400, 'z');
    prova_os::scrivi_stringa(0x13000, lungo);
    prepara("%s", {L(0x13000)});
    uint32_t flusso = ARGOMENTI;
    // With 512 bytes of room the stop at 299 comes from the limit on one conversion, not from the
    // buffer.
    char uscita[512];
    EXPECT_EQ(os_formatta(FORMATO, &flusso, uscita, sizeof uscita), 299);
}

TEST_F(Formato, ScannerAndSizes) {
    struct Caso {
        const char *spec;
        int numero, lunga;
        char conversione;
        // Characters scanned, conversion letter included: "-08.3lx" is 7. Digits are an argument
        // number only when '$' follows, so "12s" leaves numero at 0, and a '$' without digits
        // before it is taken as the conversion itself.
        uint32_t lunghezza;
    };
    const Caso casi[] = {
        {"d", 0, 0, 'd', 1},   {"3$ld", 3, 1, 'd', 4}, {"-08.3lx", 0, 1, 'x', 7},
        {"12s", 0, 0, 's', 3}, {"$d", 0, 0, '$', 1},   {"40$d", 40, 0, 'd', 4},
    };
    for (const Caso &c : casi) {
        prova_os::scrivi_stringa(FORMATO, c.spec);
        int numero, lunga;
        char conversione;
        EXPECT_EQ(fmt_spec(FORMATO, &numero, &lunga, &conversione), FORMATO + c.lunghezza)
            << c.spec;
        EXPECT_EQ(numero, c.numero) << c.spec;
        EXPECT_EQ(lunga, c.lunga) << c.spec;
        EXPECT_EQ(conversione, c.conversione) << c.spec;
    }
    for (char c : std::string("dDiuUxXc")) {
        EXPECT_EQ(fmt_dim(c, 0), 2) << c;
        EXPECT_EQ(fmt_dim(c, 1), 4) << c;
    }
    // Strings take a long even without 'l'; '%' and unknown letters take nothing, which keeps the
    // stream in place for the next specification.
    EXPECT_EQ(fmt_dim('s', 0), 4);
    EXPECT_EQ(fmt_dim('b', 0), 4);
    EXPECT_EQ(fmt_dim('%', 1), 0);
    EXPECT_EQ(fmt_dim('q', 0), 0);
}

TEST_F(Formato, RawDoFmtFeedsThePutChProcAndRestoresTheRegisters) {
    prepara("%s=%5ld%c", {L(STRINGA), L(123), W('!')});
    g_cpu.A[0] = FORMATO;
    g_cpu.A[1] = ARGOMENTI;
    g_cpu.A[2] = PUTCH;
    g_cpu.A[3] = USCITA;
    g_cpu.D[1] = 0x1111;
    g_cpu.A[6] = os_sysbase;
    chiama(os_sysbase, 522);
    EXPECT_EQ(prova_os::leggi_stringa(USCITA), "abcdef=  123!");
    // The final NUL went through the routine too, and nothing after it.
    EXPECT_EQ(m68k_read8(USCITA + 13), 0u);
    // One long for %s, one for %5ld and one word for %c make 10 bytes.
    EXPECT_EQ(g_cpu.D[0], ARGOMENTI + 10);
    // The routine's own register changes are lost: D1, and A3's walk.
    EXPECT_EQ(g_cpu.D[1], 0x1111u);
    EXPECT_EQ(g_cpu.A[3], USCITA);
    EXPECT_EQ(g_cpu.A[7], prova_os::PILA);
}

TEST_F(Formato, RawDoFmtDeliversAtMost16383Characters) {
    prova_os::scrivi_stringa(FORMATO, "%20000s|");
    m68k_write32(ARGOMENTI, STRINGA);
    // Sentinels from the place where the NUL is due. Characters fill offsets 0 to 16382, the NUL
    // lands on 16383 and the byte at 16384 must keep its 0xEE.
    for (uint32_t i = 0; i < 20; i++)
        m68k_write8(USCITA + 16383 + i, 0xEE);
    g_cpu.A[0] = FORMATO;
    g_cpu.A[1] = ARGOMENTI;
    g_cpu.A[2] = PUTCH;
    g_cpu.A[3] = USCITA;
    e_rawdofmt();
    EXPECT_EQ(m68k_read8(USCITA), uint32_t(' '));
    EXPECT_EQ(m68k_read8(USCITA + 16382), uint32_t(' '));
    EXPECT_EQ(m68k_read8(USCITA + 16383), 0u);
    EXPECT_EQ(m68k_read8(USCITA + 16384), 0xEEu);
    EXPECT_EQ(g_cpu.D[0], ARGOMENTI + 4);
}

TEST_F(Formato, MettiHandsOneCharacterAndTakesTheNewData) {
    // The data pointer goes in and out through dati: the routine stores at it and hands back the
    // next address, while D0 and D1 come back as they were.
    uint32_t dati = USCITA;
    g_cpu.D[0] = 0x99;
    g_cpu.D[1] = 0x2222;
    metti(PUTCH, &dati, 'Z');
    EXPECT_EQ(m68k_read8(USCITA), uint32_t('Z'));
    EXPECT_EQ(dati, USCITA + 1);
    EXPECT_EQ(g_cpu.D[0], 0x99u);
    EXPECT_EQ(g_cpu.D[1], 0x2222u);
}

} // namespace
