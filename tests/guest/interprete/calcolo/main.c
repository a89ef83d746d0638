/* Runs to completion under the interpreter: a sieve over a BSS table,
   calls through a table of function pointers, and 64-bit arithmetic from
   libgcc. Returns the number of primes below 2000 and leaves a checksum
   that the test computes on its own side. */
#include "ospite.h"

#define LIMITE 2000

uint8_t composto[LIMITE];
uint32_t somma_controllo;

static uint32_t piu(uint32_t a, uint32_t b) { return a + b; }
static uint32_t per(uint32_t a, uint32_t b) { return a * b; }
static uint32_t xor(uint32_t a, uint32_t b) { return a ^ b; }
static uint32_t (*const operazioni[3])(uint32_t, uint32_t) = {piu, per, xor};

int main(void) {
    int primi = 0;
    memset(composto, 0, sizeof composto);
    for (int i = 2; i < LIMITE; i++) {
        if (composto[i]) continue;
        primi++;
        for (int j = i * i; j < LIMITE; j += i) composto[j] = 1;
    }
    uint32_t s = 1;
    for (int i = 2; i < LIMITE; i++)
        if (!composto[i]) s = operazioni[i % 3](s, (uint32_t)i);
    volatile uint64_t grande = (uint64_t)s * 0x10001u;
    somma_controllo = (uint32_t)(grande % 1000003u);
    return primi;
}
