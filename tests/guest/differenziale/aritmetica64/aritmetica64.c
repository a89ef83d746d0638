/* 64-bit arithmetic (libgcc's helpers on the guest), the 68020's
   32x32->64 multiplies and 64/32 divides, and 32-bit signed edges. */
#include "../differenziale.h"

#define A64_N 40

uint64_t a64_risultati[A64_N][8];
uint32_t a64_corti[A64_N][6];

static uint64_t a64_seme;

static uint64_t a64_lcg(void) {
    a64_seme = a64_seme * 6364136223846793005ull + 1442695040888963407ull;
    return a64_seme;
}

uint32_t diff_aritmetica64(void) {
    a64_seme = 99;
    uint32_t h = 0;
    for (int k = 0; k < A64_N; k++) {
        uint64_t a = a64_lcg();
        /* Positive and odd: never zero, never -1 as a signed value. */
        uint64_t b = (a64_lcg() >> (1 + k % 50)) | 1;
        int64_t sa = (int64_t)a;
        /* The shift above drops at least one bit, so b stays below 2^63 and both the cast and the
           negation fit. */
        int64_t sb = (k & 1) ? -(int64_t)b : (int64_t)b;
        uint64_t *r = a64_risultati[k];
        r[0] = a * b;
        r[1] = a / b;
        r[2] = a % b;
        r[3] = (uint64_t)(sa / sb);
        r[4] = (uint64_t)(sa % sb);
        /* The modulo keeps both shift counts below 64, as C leaves larger ones undefined: at k =
           10 the right shift is 70 % 64 = 6. */
        r[5] = (a << (k % 64)) ^ (a >> ((k * 7) % 64));
        r[6] = (uint64_t)(sa >> ((k * 3) % 64));
        r[7] = (uint64_t)(a < b) | ((uint64_t)(sa < sb) << 1) | ((uint64_t)(a == b) << 2);

        uint32_t x = (uint32_t)a, y = (uint32_t)(b >> 3) | 1;
        int32_t sx = (int32_t)x, sy = (k & 2) ? -(int32_t)(y & 0x7FFFFFFF) : (int32_t)(y & 0x7FFFFFFF);
        if (sy == 0) sy = 3;
        /* INT32_MIN / -1 would give 2^31, which an int32_t cannot hold, so that divisor is
           replaced. */
        if (sy == -1) sy = -3;
        uint32_t *c = a64_corti[k];
        uint64_t pu = (uint64_t)x * y;
        int64_t ps = (int64_t)sx * sy;
        c[0] = (uint32_t)(pu >> 32);
        c[1] = (uint32_t)((uint64_t)ps >> 32);
        c[2] = x / y;
        c[3] = (uint32_t)(sx / sy);
        c[4] = (uint32_t)(sx % sy);
        /* A 64/32 divide whose quotient fits in 32 bits. */
        c[5] = (uint32_t)((pu + (x >> 1)) / y);
        /* The halves are taken by shifts, not from memory, so byte order cannot change the
           checksum. */
        for (int i = 0; i < 8; i++) h = diff_mescola(diff_mescola(h, (uint32_t)(r[i] >> 32)), (uint32_t)r[i]);
        for (int i = 0; i < 6; i++) h = diff_mescola(h, c[i]);
    }
    return h;
}

DIFF_PROGRAMMA(diff_aritmetica64)
