/* Recursion: Ackermann, naive Fibonacci, the towers of Hanoi, counting
   permutations with pruning, mutual recursion and a recursive flood fill
   on a small grid. */
#include "../differenziale.h"

uint32_t ricorsione_risultati[8];
uint8_t ricorsione_griglia[16][16];

/* Each call lowers m, or keeps m and lowers n, so it ends. For m = 2 the value is 2n + 3, so
   ackermann(2, 9) gives 21. */
static uint32_t ackermann(uint32_t m, uint32_t n) {
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static uint32_t fibonacci(uint32_t n) {
    return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2);
}

static uint32_t hanoi_mosse;
static uint32_t hanoi_firma;

/* Moves n disks from da to a by way of via, in 2^n - 1 moves: 2047 for n = 11. Each move is folded
   into the signature as it happens, so the order of moves counts as well as their number. */
static void hanoi(int n, int da, int a, int via) {
    if (n == 0) return;
    hanoi(n - 1, da, via, a);
    hanoi_mosse++;
    hanoi_firma = diff_mescola(hanoi_firma, (uint32_t)(n * 9 + da * 3 + a));
    hanoi(n - 1, via, a, da);
}

/* Permutations of 0..n-1 with no two neighbours differing by one. */
static uint32_t permuta(int k, int n, uint32_t usati, int ultimo) {
    /* All n places are filled, so this branch is one valid arrangement. For n = 4 only two survive
       the pruning: 1 3 0 2 and 2 0 3 1. */
    if (k == n) return 1;
    uint32_t conta = 0;
    for (int i = 0; i < n; i++) {
        if (usati & (1u << i)) continue;
        /* A negative ultimo marks the first place, which has no left neighbour to compare with. */
        if (ultimo >= 0 && (i == ultimo + 1 || i == ultimo - 1)) continue;
        conta += permuta(k + 1, n, usati | (1u << i), i);
    }
    return conta;
}

static int dispari(uint32_t n);
static int pari(uint32_t n) { return n == 0 ? 1 : dispari(n - 1); }
static int dispari(uint32_t n) { return n == 0 ? 0 : pari(n - 1); }

/* Counts the zero cells joined to (x, y) by their sides. The cell is marked before the recursion;
   otherwise neighbours would call each other without end. */
static uint32_t riempi(int x, int y) {
    if (x < 0 || y < 0 || x >= 16 || y >= 16 || ricorsione_griglia[y][x] != 0) return 0;
    ricorsione_griglia[y][x] = 2;
    return 1 + riempi(x + 1, y) + riempi(x - 1, y) + riempi(x, y + 1) + riempi(x, y - 1);
}

uint32_t diff_ricorsione(void) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ricorsione_griglia[y][x] = (uint8_t)(((x * 7 + y * 13) % 5 == 0) || x == 8);
    ricorsione_risultati[0] = ackermann(2, 9);
    ricorsione_risultati[1] = fibonacci(20);
    /* hanoi only adds to these statics, so they must be reset for a repeated call to give the same
       results. */
    hanoi_mosse = 0;
    hanoi_firma = 0;
    hanoi(11, 0, 2, 1);
    ricorsione_risultati[2] = hanoi_mosse;
    ricorsione_risultati[3] = hanoi_firma;
    ricorsione_risultati[4] = permuta(0, 8, 0, -1);
    ricorsione_risultati[5] = (uint32_t)(pari(301) * 2 + dispari(1000));
    ricorsione_risultati[6] = riempi(0, 0);
    ricorsione_risultati[7] = riempi(15, 15);
    uint32_t h = 0;
    for (int i = 0; i < 8; i++) h = diff_mescola(h, ricorsione_risultati[i]);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) h = diff_mescola(h, ricorsione_griglia[y][x]);
    return h;
}

DIFF_PROGRAMMA(diff_ricorsione)
