/* Bit fields: BFEXTU, BFINS and BFFFO through inline assembly on the
   guest, in register and memory forms, against the reference written out
   bit by bit on the host (bit offset 0 is the most significant bit of the
   register, or of the byte at the base address). C bit-field structures
   as well, which the compiler turns into bit-field instructions for the
   68020. */
#include "../differenziale.h"

#define CAMPI_N 200
#define CAMPI_BYTE 96

uint32_t campi_risultati[CAMPI_N][4];
uint8_t campi_memoria[CAMPI_BYTE];

#if defined(__m68k__)

static uint32_t bfextu_r(uint32_t v, int32_t o, uint32_t w) {
    uint32_t r;
    __asm__("bfextu %1{%2:%3},%0" : "=d"(r) : "d"(v), "d"(o), "d"(w) : "cc");
    return r;
}
static uint32_t bfins_r(uint32_t d, uint32_t s, int32_t o, uint32_t w) {
    __asm__("bfins %1,%0{%2:%3}" : "+d"(d) : "d"(s), "d"(o), "d"(w) : "cc");
    return d;
}
static uint32_t bfffo_r(uint32_t v, int32_t o, uint32_t w) {
    uint32_t r;
    __asm__("bfffo %1{%2:%3},%0" : "=d"(r) : "d"(v), "d"(o), "d"(w) : "cc");
    return r;
}
static uint32_t bfextu_m(const uint8_t *base, int32_t o, uint32_t w) {
    uint32_t r;
    __asm__ volatile("bfextu (%1){%2:%3},%0" : "=d"(r) : "a"(base), "d"(o), "d"(w) : "cc", "memory");
    return r;
}
static void bfins_m(uint8_t *base, uint32_t s, int32_t o, uint32_t w) {
    __asm__ volatile("bfins %0,(%1){%2:%3}" : : "d"(s), "a"(base), "d"(o), "d"(w) : "cc", "memory");
}
static uint32_t bfffo_m(const uint8_t *base, int32_t o, uint32_t w) {
    uint32_t r;
    __asm__ volatile("bfffo (%1){%2:%3},%0" : "=d"(r) : "a"(base), "d"(o), "d"(w) : "cc", "memory");
    return r;
}

#else

/* Width 0 means 32, as the instructions take it. */
static uint32_t campi_larghezza(uint32_t w) {
    w &= 31;
    return w ? w : 32;
}

/* Bit i of a register field: the register taken as a ring of 32 bits. */
static uint32_t bit_r(uint32_t v, int32_t posizione) {
    return (v >> (31 - ((uint32_t)posizione & 31))) & 1;
}
static uint32_t bfextu_r(uint32_t v, int32_t o, uint32_t w) {
    uint32_t r = 0;
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++) r = (r << 1) | bit_r(v, o + (int32_t)i);
    return r;
}
static uint32_t bfins_r(uint32_t d, uint32_t s, int32_t o, uint32_t w) {
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++) {
        const uint32_t b = 31 - ((uint32_t)(o + (int32_t)i) & 31);
        const uint32_t v = (s >> (w - 1 - i)) & 1;
        d = (d & ~(1u << b)) | (v << b);
    }
    return d;
}
static uint32_t bfffo_r(uint32_t v, int32_t o, uint32_t w) {
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++)
        if (bit_r(v, o + (int32_t)i)) return (uint32_t)(o + (int32_t)i);
    return (uint32_t)(o + (int32_t)w);
}
/* Memory bit addresses are signed: floor division by 8. */
static uint32_t bit_m(const uint8_t *base, int32_t posizione) {
    const int32_t byte = posizione >> 3;
    return (base[byte] >> (7 - (posizione & 7))) & 1;
}
static uint32_t bfextu_m(const uint8_t *base, int32_t o, uint32_t w) {
    uint32_t r = 0;
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++) r = (r << 1) | bit_m(base, o + (int32_t)i);
    return r;
}
static void bfins_m(uint8_t *base, uint32_t s, int32_t o, uint32_t w) {
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++) {
        const int32_t p = o + (int32_t)i;
        uint8_t *byte = base + (p >> 3);
        const uint32_t b = 7 - (uint32_t)(p & 7);
        const uint32_t v = (s >> (w - 1 - i)) & 1;
        *byte = (uint8_t)((*byte & ~(1u << b)) | (v << b));
    }
}
static uint32_t bfffo_m(const uint8_t *base, int32_t o, uint32_t w) {
    w = campi_larghezza(w);
    for (uint32_t i = 0; i < w; i++)
        if (bit_m(base, o + (int32_t)i)) return (uint32_t)(o + (int32_t)i);
    return (uint32_t)(o + (int32_t)w);
}

#endif

/* C bit fields: read and written by field, so the layout (which differs
   between the two compilers) does not show in the results. */
struct Pacchetto {
    uint32_t tipo : 3;
    uint32_t lunghezza : 11;
    int32_t scarto : 7;
    uint32_t bandiera : 1;
    uint32_t resto : 10;
};

uint32_t diff_campi(void) {
    uint32_t seme = 5;
    for (int i = 0; i < CAMPI_BYTE; i++) {
        seme = seme * 1664525u + 1013904223u;
        campi_memoria[i] = (uint8_t)(seme >> 24);
    }
    uint8_t *mezzo = campi_memoria + 40;
    uint32_t h = 0;
    for (int k = 0; k < CAMPI_N; k++) {
        seme = seme * 1664525u + 1013904223u;
        const uint32_t v = seme;
        seme = seme * 1664525u + 1013904223u;
        /* Register offsets beyond 31 and below 0 wrap; the sparse ones
           leave a field with no set bit for BFFFO. */
        const int32_t o = (int32_t)(seme >> 24) - 128;
        const uint32_t w = (seme >> 8) & 31;
        const uint32_t rado = (k % 5 == 0) ? (v & 0x80000001u) : v;
        uint32_t *r = campi_risultati[k];
        r[0] = bfextu_r(v, o, w) ^ (bfffo_r(rado, o, w) << 16);
        r[1] = bfins_r(v, ~v ^ (uint32_t)k, o, w);
        /* Memory offsets from -160 to 255 bits around the middle. */
        const int32_t om = (int32_t)((seme >> 4) % 416) - 160;
        r[2] = bfextu_m(mezzo, om, w) ^ bfffo_m(mezzo, om, w);
        bfins_m(mezzo, v, om, (w * 7 + 3) & 31);
        r[3] = bfextu_m(mezzo, om - 3, 32);
        for (int i = 0; i < 4; i++) h = diff_mescola(h, r[i]);
    }
    for (int i = 0; i < CAMPI_BYTE; i++) h = diff_mescola(h, campi_memoria[i]);

    struct Pacchetto p = {0, 0, 0, 0, 0};
    for (int k = 0; k < 50; k++) {
        p.tipo = (uint32_t)(p.tipo + 3) & 7;
        p.lunghezza = (uint32_t)(p.lunghezza * 5 + (uint32_t)k) & 0x7FF;
        p.scarto = (int32_t)((k * 11) % 128) - 64;
        p.bandiera = !p.bandiera;
        p.resto = (uint32_t)(p.resto + p.lunghezza) & 0x3FF;
        h = diff_mescola(h, p.tipo | (p.lunghezza << 3) | ((uint32_t)(p.scarto & 0x7F) << 14) |
                                ((uint32_t)p.bandiera << 21) | (p.resto << 22));
        h = diff_mescola(h, (uint32_t)p.scarto);
    }
    return h;
}

DIFF_PROGRAMMA(diff_campi)
