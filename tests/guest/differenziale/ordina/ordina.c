/* Sorting: a recursive quicksort with insertion sort for short runs over
   32-bit words, and a heapsort over signed 16-bit values. */
#include "../differenziale.h"

#define ORDINA_N 700

uint32_t ordina_lunghi[ORDINA_N];
int16_t ordina_corti[ORDINA_N];

static uint32_t ordina_seme;

static uint32_t ordina_lcg(void) {
    ordina_seme = ordina_seme * 1103515245u + 12345u;
    return ordina_seme;
}

/* Sorts a[0..n-1] by shifting larger keys one place right until v fits. An n of 0 or 1 does
   nothing. */
static void inserzione(uint32_t *a, int n) {
    for (int i = 1; i < n; i++) {
        uint32_t v = a[i];
        int j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            j--;
        }
        a[j + 1] = v;
    }
}

static void quicksort(uint32_t *a, int n) {
    while (n > 12) {
        /* The pivot is kept by value, because the swaps below may move the element it came from. */
        uint32_t perno = a[n / 2];
        int i = 0, j = n - 1;
        for (;;) {
            while (a[i] < perno) i++;
            while (a[j] > perno) j--;
            /* The scans stop on keys equal to the pivot, so they cannot run off the array. Here
               a[0..j] holds nothing above the pivot and a[j+1..n-1] nothing below it; neither part
               is empty, so n shrinks on each turn. */
            if (i >= j) break;
            uint32_t t = a[i];
            a[i] = a[j];
            a[j] = t;
            /* Stepping past the swapped pair matters: two keys equal to the pivot would otherwise
               be swapped for ever. */
            i++;
            j--;
        }
        /* Recurse into the smaller side, loop on the larger. */
        if (j + 1 < n - j - 1) {
            /* This side is at most half of n, which keeps the recursion depth logarithmic even
               with bad pivots. */
            quicksort(a, j + 1);
            a += j + 1;
            n -= j + 1;
        } else {
            quicksort(a + j + 1, n - j - 1);
            n = j + 1;
        }
    }
    inserzione(a, n);
}

/* Sinks a[inizio] until no child is larger. The last index, fine, is inclusive, and the subtrees
   under inizio must already be heaps. */
static void setaccia(int16_t *a, int inizio, int fine) {
    int radice = inizio;
    while (2 * radice + 1 <= fine) {
        int figlio = 2 * radice + 1, scambia = radice;
        if (a[scambia] < a[figlio]) scambia = figlio;
        if (figlio + 1 <= fine && a[scambia] < a[figlio + 1]) scambia = figlio + 1;
        if (scambia == radice) return;
        int16_t t = a[radice];
        a[radice] = a[scambia];
        a[scambia] = t;
        radice = scambia;
    }
}

static void heapsort16(int16_t *a, int n) {
    /* Starts at the last node with a child, since leaves are heaps already: for n = 700 that is
       349, whose child is 699. */
    for (int inizio = (n - 2) / 2; inizio >= 0; inizio--) setaccia(a, inizio, n - 1);
    for (int fine = n - 1; fine > 0; fine--) {
        int16_t t = a[fine];
        a[fine] = a[0];
        a[0] = t;
        /* The maximum now sits at fine, so the heap to repair ends one place earlier. */
        setaccia(a, 0, fine - 1);
    }
}

uint32_t diff_ordina(void) {
    ordina_seme = 2026;
    for (int i = 0; i < ORDINA_N; i++) ordina_lunghi[i] = ordina_lcg();
    /* Some equal keys, so the partition meets them. */
    for (int i = 0; i < ORDINA_N; i += 7) ordina_lunghi[i] = 0x80000000u;
    quicksort(ordina_lunghi, ORDINA_N);
    for (int i = 0; i < ORDINA_N; i++) ordina_corti[i] = (int16_t)(ordina_lcg() >> 9);
    heapsort16(ordina_corti, ORDINA_N);
    uint32_t h = 0, fuori_ordine = 0;
    for (int i = 0; i < ORDINA_N; i++) {
        h = diff_mescola(h, ordina_lunghi[i]);
        h = diff_mescola(h, (uint32_t)(int32_t)ordina_corti[i]);
        if (i > 0 && (ordina_lunghi[i - 1] > ordina_lunghi[i] || ordina_corti[i - 1] > ordina_corti[i]))
            fuori_ordine++;
    }
    /* With both arrays in order fuori_ordine is 0 and the checksum passes through unchanged. */
    return h ^ fuori_ordine;
}

DIFF_PROGRAMMA(diff_ordina)
