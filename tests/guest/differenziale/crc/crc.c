/* Checksums over a pseudo-random buffer: table-driven CRC-32, bitwise
   CRC-16/CCITT, Adler-32 (a 32-bit modulo) and Fletcher-16. */
#include "../differenziale.h"

#define CRC_N 3000

uint32_t crc_tabella[256];
uint8_t crc_dati[CRC_N];
uint32_t crc_risultati[4];

uint32_t diff_crc(void) {
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        /* Reflected form, lowest bit first: entry 128 shifts down to 1 in seven steps, and the
           eighth leaves the polynomial itself, 0xEDB88320. */
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_tabella[i] = c;
    }
    uint32_t seme = 77;
    for (int i = 0; i < CRC_N; i++) {
        seme = seme * 69069u + 1u;
        crc_dati[i] = (uint8_t)(seme >> 24);
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < CRC_N; i++) crc = crc_tabella[(crc ^ crc_dati[i]) & 0xFF] ^ (crc >> 8);
    crc_risultati[0] = crc ^ 0xFFFFFFFFu;

    uint16_t c16 = 0xFFFF;
    for (int i = 0; i < CRC_N; i++) {
        /* This CRC runs highest bit first, so each byte enters at the top of the register. The
           casts below drop the bits that int arithmetic carries past bit 15. */
        c16 ^= (uint16_t)(crc_dati[i] << 8);
        for (int k = 0; k < 8; k++) c16 = (c16 & 0x8000) ? (uint16_t)((c16 << 1) ^ 0x1021) : (uint16_t)(c16 << 1);
    }
    crc_risultati[1] = c16;

    uint32_t a = 1, b = 0;
    for (int i = 0; i < CRC_N; i++) {
        /* Reducing at every byte keeps both sums below 65521, so they pack into 16 bits each. */
        a = (a + crc_dati[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    crc_risultati[2] = (b << 16) | a;

    uint16_t f1 = 0, f2 = 0;
    for (int i = 0; i < CRC_N; i++) {
        /* At most 254 + 255 = 509 before the modulo, well within 16 bits. */
        f1 = (uint16_t)((f1 + crc_dati[i]) % 255);
        f2 = (uint16_t)((f2 + f1) % 255);
    }
    crc_risultati[3] = (uint32_t)(f2 << 8) | f1;
    return crc_risultati[0] ^ crc_risultati[1] ^ crc_risultati[2] ^ crc_risultati[3];
}

DIFF_PROGRAMMA(diff_crc)
