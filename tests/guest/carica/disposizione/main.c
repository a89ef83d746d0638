/* A program with every kind of hunk the loader lays out: code, data
   (with pointers into the other hunks), BSS, chip data and chip BSS, and
   64-bit arithmetic from libgcc. The test reads its bytes after loading. */
#include "ospite.h"

/* Chip data: a small copper-list-like table. */
uint16_t lista_chip[8] OSPITE_CHIP = {0x0180, 0x0F00, 0x0182, 0x00F0, 0xFFFF, 0xFFFE, 0x1234, 0x5678};
/* Chip BSS: a buffer the program fills. */
uint8_t schermo_chip[256] OSPITE_CHIP_BSS;

uint32_t tabella[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
const char saluto[] = "ciao, ospite";
uint32_t contatore; /* BSS */
uint8_t buffer[64]; /* BSS */

int main(void);

/* Pointers into every other hunk: each needs a relocation to its target. */
void *puntatori[6] = {&tabella[2], (void *)saluto, &contatore, &lista_chip[3], &schermo_chip[16], (void *)main};

/* Results of the 64-bit arithmetic, computed by main. */
uint64_t risultati[3];

int main(void) {
    volatile uint64_t a = 0x123456789ABCDEF0ULL, b = 0x1234567ULL;
    risultati[0] = a / b;
    risultati[1] = a % b;
    risultati[2] = a * b;
    for (int i = 0; i < 256; i++) schermo_chip[i] = (uint8_t)i;
    contatore = strlen(saluto);
    memcpy(buffer, saluto, contatore);
    return (int)(risultati[0] & 0x7F);
}
