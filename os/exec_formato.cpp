// RawDoFmt's format language over guest memory, with the AmigaOS 3.1
// argument conventions: 16-bit arguments unless "l" is given, and numbered
// arguments ("%2$ld") laid out from the stream's start.
#include <cstdio>
#include <cstring>

#include "os/exec.h"
#include "runtime/amiga_memoria.h"

namespace {

// Highest argument number tracked; the size and address tables in os_formatta are dimensioned from
// it, with index 0 unused.
constexpr int MAX_NUMERATO = 32;
// The text of one conversion: at most 299 characters.
constexpr int DIM_LAVORO = 300;
// RawDoFmt's output, shared by every call.
constexpr size_t DIM_RAWDOFMT = 16384;

struct StatoRawDoFmt {
    char s[DIM_RAWDOFMT];
};
StatoRawDoFmt s_rawdofmt;

inline bool cifra(uint32_t c) {
    return c >= '0' && c <= '9';
}

// Reads decimal digits from p on; the value saturates instead of wrapping.
uint32_t leggi_numero(uint32_t *p, int *cifre) {
    // Once n exceeds 100,000,000 a further digit pins it to 1,000,000,000, so n * 10 + 9 stays
    // within 32 bits however many digits the guest supplies.
    uint32_t n = 0;
    *cifre = 0;
    for (uint32_t c; cifra(c = m68k_read8(*p)); (*p)++, (*cifre)++)
        n = n > 100000000u ? 1000000000u : n * 10 + (c - '0');
    return n;
}

// Takes one argument of 2 or 4 bytes from a cursor.
uint32_t prendi(uint32_t *cursore, int dimensione) {
    // A 2-byte argument arrives zero-extended; the signed conversions extend the sign themselves.
    const uint32_t v = dimensione == 4 ? m68k_read32(*cursore) : m68k_read16(*cursore);
    *cursore += uint32_t(dimensione);
    return v;
}

} // namespace

// Both passes of os_formatta take sizes from here, so the addresses computed first match the bytes
// read later. A result of 0 means the conversion consumes no argument, as with "%%".
int fmt_dim(char c, int lunga) {
    switch (c) {
    case 'd':
    case 'D':
    case 'i':
    case 'u':
    case 'U':
    case 'x':
    case 'X':
    case 'c':
        return lunga ? 4 : 2;
    // Both are pointers, 4 bytes with or without "l".
    case 'b':
    case 's':
        return 4;
    default:
        return 0;
    }
}

uint32_t fmt_spec(uint32_t p, int *numero, int *lunga, char *conversione) {
    *numero = 0;
    *lunga = 0;
    uint32_t q = p;
    int cifre = 0;
    // Reads ahead on a copy: digits are an argument number only if '$' follows. Otherwise p has
    // not moved and the same digits are read again as the width, as in "%10ld".
    const uint32_t n = leggi_numero(&q, &cifre);
    if (cifre > 0 && m68k_read8(q) == '$') {
        *numero = n > 0x7FFFFFFFu ? 0x7FFFFFFF : int(n);
        p = q + 1;
    }
    if (m68k_read8(p) == '-') p++;
    leggi_numero(&p, &cifre); // width; a '0' flag reads as a digit here
    if (m68k_read8(p) == '.') {
        p++;
        leggi_numero(&p, &cifre);
    }
    if (m68k_read8(p) == 'l') {
        *lunga = 1;
        p++;
    }
    *conversione = char(m68k_read8(p));
    // A format ending right after the '%' keeps its NUL for the caller.
    return *conversione ? p + 1 : p;
}

int os_formatta(uint32_t formato, uint32_t *argomenti, char *uscita, size_t dimensione) {
    if (dimensione == 0) return 0;

    // First pass: the numbered arguments' sizes and addresses.
    int dim[MAX_NUMERATO + 1] = {};
    int massimo = 0;
    // Only sizes are gathered here, because the address of argument 2 depends on the size of
    // argument 1, which may appear later in the format or not at all.
    for (uint32_t p = formato; m68k_read8(p) != 0;) {
        if (m68k_read8(p) != '%') {
            p++;
            continue;
        }
        int numero, lunga;
        char conversione;
        p = fmt_spec(p + 1, &numero, &lunga, &conversione);
        // Also skips plain conversions, whose number is 0, and keeps the index inside dim.
        if (numero < 1 || numero > MAX_NUMERATO) continue;
        if (const int d = fmt_dim(conversione, lunga)) dim[numero] = d;
        if (numero > massimo) massimo = numero;
    }
    const bool numerata = massimo > 0;
    // Each address is the previous one plus its size, and a number the format never mentions
    // counts as 2 bytes. "%2$ld %1$d" puts argument 1 at offset 0, argument 2 at offset 2 and the
    // end at 6.
    uint32_t posto[MAX_NUMERATO + 2] = {};
    posto[1] = *argomenti;
    for (int k = 1; k <= MAX_NUMERATO; k++)
        posto[k + 1] = posto[k] + uint32_t(dim[k] ? dim[k] : 2);

    // Second pass: the output.
    size_t n = 0;
    // The last byte is kept for the NUL. Characters that don't fit are dropped while parsing goes
    // on, so the stream still advances past every argument used.
    auto metti_car = [&](char c) {
        if (n + 1 < dimensione) uscita[n++] = c;
    };
    uint32_t flusso = *argomenti;
    uint32_t p = formato;
    for (uint32_t c; (c = m68k_read8(p)) != 0;) {
        if (c != '%') {
            metti_car(char(c));
            p++;
            continue;
        }
        p++;
        // A numbered conversion reads through a private cursor, leaving the sequential position in
        // flusso untouched for the plain ones.
        uint32_t privato = 0;
        uint32_t *cursore = &flusso;
        {
            uint32_t q = p;
            int cifre;
            const uint32_t numero = leggi_numero(&q, &cifre);
            if (cifre > 0 && m68k_read8(q) == '$' && numero >= 1 && numero <= MAX_NUMERATO &&
                numerata) {
                privato = posto[numero];
                cursore = &privato;
                p = q + 1;
            }
        }
        bool sinistra = false, zeri = false, lunga = false;
        int cifre;
        if (m68k_read8(p) == '-') {
            sinistra = true;
            p++;
        }
        if (m68k_read8(p) == '0') {
            zeri = true;
            p++;
        }
        const uint32_t larghezza = leggi_numero(&p, &cifre);
        int64_t precisione = -1;
        if (m68k_read8(p) == '.') {
            p++;
            precisione = leggi_numero(&p, &cifre);
        }
        if (m68k_read8(p) == 'l') {
            lunga = true;
            p++;
        }
        const char conversione = char(m68k_read8(p));
        // A format that ends inside a conversion prints nothing for it.
        if (conversione == 0) break;
        p++;

        char testo[DIM_LAVORO];
        const int d = fmt_dim(conversione, lunga);
        switch (conversione) {
        case 'd':
        case 'D':
        case 'i': {
            const uint32_t v = prendi(cursore, d);
            // Without "l" the low word is signed: $FFFF prints as -1, while "%u" gives 65535.
            snprintf(testo, sizeof testo, "%d", d == 4 ? int32_t(v) : int32_t(int16_t(v)));
            break;
        }
        case 'u':
        case 'U':
            snprintf(testo, sizeof testo, "%u", prendi(cursore, d));
            break;
        case 'x':
            snprintf(testo, sizeof testo, "%x", prendi(cursore, d));
            break;
        case 'X':
            snprintf(testo, sizeof testo, "%X", prendi(cursore, d));
            break;
        case 'b': {
            // The argument is a BPTR, a longword index, hence the shift. The length byte caps the
            // text at 255 characters, which fits testo with its NUL.
            const uint32_t bstr = prendi(cursore, 4) << 2;
            const uint32_t lunghezza = bstr ? m68k_read8(bstr) : 0;
            for (uint32_t i = 0; i < lunghezza; i++)
                testo[i] = char(m68k_read8(bstr + 1 + i));
            testo[lunghezza] = 0;
            break;
        }
        case 'c':
            testo[0] = char(prendi(cursore, d) & 0xFF);
            testo[1] = 0;
            break;
        case 's':
            os_leggi_stringa(prendi(cursore, 4), testo, sizeof testo);
            break;
        default: // "%%" and unknown conversions print themselves
            testo[0] = conversione;
            testo[1] = 0;
            break;
        }
        size_t lunghezza = strlen(testo);
        // Precision shortens strings only, and before the padding is worked out: "%5.3s" of
        // "abcdef" gives two spaces and "abc".
        if (conversione == 's' && precisione >= 0 && size_t(precisione) < lunghezza)
            lunghezza = size_t(precisione);
        const size_t riempi = larghezza > lunghezza ? larghezza - lunghezza : 0;
        // The width comes from the guest and can reach a billion, so the padding loops also stop
        // once the output is full.
        if (!sinistra)
            for (size_t i = 0; i < riempi && n + 1 < dimensione; i++)
                metti_car(zeri ? '0' : ' ');
        for (size_t i = 0; i < lunghezza; i++)
            metti_car(testo[i]);
        if (sinistra)
            for (size_t i = 0; i < riempi && n + 1 < dimensione; i++)
                metti_car(' ');
    }
    // Numbered reads never moved flusso, so the stream is advanced past the highest-numbered
    // argument, unless plain conversions already went further.
    if (numerata) {
        const uint32_t fine = posto[massimo] + uint32_t(dim[massimo] ? dim[massimo] : 2);
        if (fine > flusso) flusso = fine;
    }
    *argomenti = flusso;
    uscita[n] = 0;
    return int(n);
}

void metti(uint32_t procedura, uint32_t *dati, uint8_t carattere) {
    // The routine may change any register. Only its A3 is carried to the next character, and it
    // must be read before the saved file is put back.
    const GuestRegisters salvati = g_cpu;
    g_cpu.D[0] = carattere;
    g_cpu.A[3] = *dati;
    os_chiama_68k(procedura);
    *dati = g_cpu.A[3];
    g_cpu = salvati;
}

// RawDoFmt (LVO -522): A0 format, A1 argument stream, A2 PutChProc,
// A3 PutChData -> D0 the stream after the arguments used. Each character,
// then a NUL, goes to PutChProc; output past 16,383 characters is cut.
void e_rawdofmt() {
    const uint32_t formato = g_cpu.A[0];
    uint32_t flusso = g_cpu.A[1];
    const uint32_t procedura = g_cpu.A[2];
    uint32_t dati = g_cpu.A[3];
    // All formatting finishes before the first call to PutChProc, so the routine sees characters
    // only after the format and arguments have been read.
    const int n = os_formatta(formato, &flusso, s_rawdofmt.s, sizeof s_rawdofmt.s);
    for (int i = 0; i < n; i++)
        metti(procedura, &dati, uint8_t(s_rawdofmt.s[i]));
    // Sent even when the output is empty, so PutChProc runs at least once.
    metti(procedura, &dati, 0);
    g_cpu.D[0] = flusso;
}
