/* Strings: number formatting in several bases, reversal, search, word
   counts, case folding and comparison, all written here so that both
   sides run the same code. */
#include "../differenziale.h"

/* Builds one long string from integers printed in five bases and a sentence with each word
   reversed, then folds that sentence to upper case and counts its words. Lengths, searches and
   comparisons fill stringhe_conti, and the returned hash covers both the string and the counts.
   The numbers take 422 bytes, the text 142 and the terminator one, so the 565 bytes fit the
   buffer; new values or bases must keep within it. */
#define STRINGHE_N 600

char stringhe_uscita[STRINGHE_N];
int32_t stringhe_conti[8];

static const char stringhe_testo[] =
    "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, "
    "che' la diritta via era smarrita. Ahi quanto a dir qual era e' cosa dura";

static int lunghezza(const char *s) {
    int n = 0;
    while (s[n]) n++;
    return n;
}

static int confronta(const char *a, const char *b) {
    while (*a && *a == *b) a++, b++;
    /* Bytes compare as unsigned, so the result does not depend on char's sign: "cammin" against
       "cammino" gives 0 - 'o', hence -1. */
    int d = (uint8_t)*a - (uint8_t)*b;
    return (d > 0) - (d < 0);
}

static int cerca(const char *pagliaio, const char *ago) {
    int n = lunghezza(ago);
    for (int i = 0; pagliaio[i]; i++) {
        int j = 0;
        while (j < n && pagliaio[i + j] == ago[j]) j++;
        if (j == n) return i;
    }
    return -1;
}

static char *numero(char *d, int32_t v, int base) {
    char cifre[40];
    int n = 0, negativo = v < 0 && base == 10;
    /* Negating in unsigned arithmetic also handles -2147483648, whose magnitude no int32_t holds.
       Other bases print the raw bits: -7 in base 16 is fffffff9. */
    uint32_t u = negativo ? (uint32_t)0 - (uint32_t)v : (uint32_t)v;
    /* Digits come out lowest first; the do loop lets zero yield one digit. */
    do {
        cifre[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[u % (uint32_t)base];
        u /= (uint32_t)base;
    } while (u);
    if (negativo) *d++ = '-';
    while (n) *d++ = cifre[--n];
    *d++ = ' ';
    return d;
}

static void rovescia(char *s, int n) {
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

uint32_t diff_stringhe(void) {
    char *d = stringhe_uscita;
    const int32_t valori[] = {0, 7, -7, 1000000, -2147483647 - 1, 2147483647, 0x1234ABCD, -65536};
    const int basi[] = {10, 16, 2, 36, 7};
    for (int i = 0; i < 8; i++)
        for (int b = 0; b < 5; b++) d = numero(d, valori[i], basi[b]);
    *d = 0;

    /* The text reversed word by word, after the numbers. */
    char *inizio = d;
    const char *s = stringhe_testo;
    while (*s) {
        int n = 0;
        while (s[n] && s[n] != ' ') n++;
        for (int i = 0; i < n; i++) d[i] = s[i];
        rovescia(d, n);
        d += n;
        s += n;
        /* The last word has no space after it, so the terminator must not be skipped. */
        if (*s) *d++ = *s++;
    }
    *d = 0;

    int parole = 0, maiuscole = 0, in_parola = 0;
    for (char *p = inizio; *p; p++) {
        if (*p >= 'a' && *p <= 'z') {
            *p = (char)(*p - 'a' + 'A');
            maiuscole++;
        }
        if (*p != ' ' && !in_parola) parole++;
        in_parola = *p != ' ';
    }
    stringhe_conti[0] = lunghezza(stringhe_uscita);
    stringhe_conti[1] = parole;
    stringhe_conti[2] = maiuscole;
    stringhe_conti[3] = cerca(stringhe_testo, "selva");
    stringhe_conti[4] = cerca(stringhe_testo, "selve");
    stringhe_conti[5] = confronta("cammin", "cammino");
    stringhe_conti[6] = confronta("vita", "via");
    stringhe_conti[7] = confronta(stringhe_testo, stringhe_testo);

    uint32_t h = 0;
    for (int i = 0; stringhe_uscita[i]; i++) h = diff_mescola(h, (uint8_t)stringhe_uscita[i]);
    for (int i = 0; i < 8; i++) h = diff_mescola(h, (uint32_t)stringhe_conti[i]);
    return h;
}

DIFF_PROGRAMMA(diff_stringhe)
