// Differential tests of the interpreter core: the same C programs built
// for the host and, by the cross compiler, for the 68020; the guest run's
// checksum in D0 and its result buffers (read big-endian through the
// program's symbol map) must equal the host's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/amiga_memoria.h"
#include "tests/common/corsa_ospite.h"
#include "tests/common/ospite.h"

extern "C" {
// Each diff_ function returns a checksum that is compared with the guest's D0. The array bounds
// declared here matter too: BUF takes sizeof from them, so they decide how many bytes of each
// result are compared.
uint32_t diff_ordina(void);
extern uint32_t ordina_lunghi[700];
extern int16_t ordina_corti[700];
uint32_t diff_crc(void);
extern uint32_t crc_tabella[256];
extern uint32_t crc_risultati[4];
uint32_t diff_aritmetica64(void);
extern uint64_t a64_risultati[40][8];
extern uint32_t a64_corti[40][6];
uint32_t diff_stringhe(void);
extern char stringhe_uscita[600];
extern int32_t stringhe_conti[8];
uint32_t diff_scelte(void);
extern uint32_t scelte_stato[4];
uint32_t diff_ricorsione(void);
extern uint32_t ricorsione_risultati[8];
extern uint8_t ricorsione_griglia[16][16];
uint32_t diff_campi(void);
extern uint32_t campi_risultati[200][4];
extern uint8_t campi_memoria[96];
}

namespace {

// A result buffer: its guest symbol, the host's copy, and the size of its
// elements (each is read big-endian on the guest side).
struct Buffer {
    const char *simbolo;
    const void *ospite_host;
    // Size of the whole array in bytes, not a count: ordina_corti gives 1400, which the test
    // divides by elemento 2 to get 700.
    size_t byte;
    // Must be 1, 2, 4 or 8, since both readers treat any other value as 8.
    int elemento;
};

struct Programma {
    const char *nome;
    uint32_t (*host)(void);
    std::vector<Buffer> buffer;
};

// Reads in the host's own byte order and zero-extends, as the guest reader does, so a signed -1 in
// an int16_t array is 0xFFFF on both sides.
uint64_t elemento_host(const void *base, size_t i, int dim) {
    const uint8_t *p = static_cast<const uint8_t *>(base) + i * size_t(dim);
    switch (dim) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const uint16_t *>(p);
    case 4:
        return *reinterpret_cast<const uint32_t *>(p);
    default:
        return *reinterpret_cast<const uint64_t *>(p);
    }
}

uint64_t elemento_ospite(uint32_t a, int dim) {
    switch (dim) {
    case 1:
        return m68k_read8(a);
    case 2:
        return m68k_read16(a);
    case 4:
        return m68k_read32(a);
    default:
        // The high long comes first in guest memory, at the lower address.
        return (uint64_t(m68k_read32(a)) << 32) | m68k_read32(a + 4);
    }
}

class Differenziale : public ::testing::TestWithParam<Programma> {};

TEST_P(Differenziale, GuestRunEqualsHostRun) {
    const Programma &p = GetParam();
    // The host call also fills the host's arrays, so it has to come before the buffer comparison.
    const uint32_t atteso = p.host();

    prova::OspiteCaricato caricato;
    std::string errore;
    ASSERT_TRUE(prova::carica_ospite(
        prova::programma_ospite(std::string("differenziale_") + p.nome), &caricato, &errore))
        << errore;
    const prova::EsitoCorsa esito = prova::corri_ospite(caricato.dati[0], 400000000);
    // A run cut off by the limit may leave its buffers half written, so the test ends here. A
    // wrong checksum lets it go on, and the buffer loop can then show which elements differ.
    ASSERT_TRUE(esito.tornato) << p.nome << " did not return within the limit";
    EXPECT_EQ(esito.d0, atteso) << p.nome << ": D0 differs from the host's checksum";
    for (const Buffer &b : p.buffer) {
        const uint32_t a = caricato.indirizzo(b.simbolo);
        ASSERT_NE(a, 0u) << b.simbolo << " is not in the map";
        const size_t n = b.byte / size_t(b.elemento);
        int diversi = 0;
        // The index is flat even for two-dimensional arrays: 13 in a64_corti[40][6] is row 2,
        // column 1. Five mismatches end the report for that buffer.
        for (size_t i = 0; i < n && diversi < 5; i++) {
            const uint64_t h = elemento_host(b.ospite_host, i, b.elemento);
            const uint64_t g = elemento_ospite(a + uint32_t(i) * uint32_t(b.elemento), b.elemento);
            if (h == g) continue;
            diversi++;
            ADD_FAILURE() << p.nome << ": " << b.simbolo << "[" << i << "] guest 0x" << std::hex
                          << g << ", host 0x" << h;
        }
    }
    RecordProperty("istruzioni", std::to_string(esito.istruzioni));
}

// The argument must be the array itself, because sizeof a pointer would give the wrong length. dim
// must match the element type: on a little-endian host, the shorts 1, 2 read with dim 4 give
// 0x00020001, against 0x00010002 on the guest.
#define BUF(simbolo, dim)                                                                          \
    Buffer {                                                                                       \
#simbolo, simbolo, sizeof simbolo, dim                                                     \
    }

// The first string names both the guest program, after "differenziale_", and the test case, so it
// must be unique and hold only characters that GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Programmi, Differenziale,
    ::testing::Values(
        Programma{"ordina", diff_ordina, {BUF(ordina_lunghi, 4), BUF(ordina_corti, 2)}},
        Programma{"crc", diff_crc, {BUF(crc_tabella, 4), BUF(crc_risultati, 4)}},
        Programma{"aritmetica64", diff_aritmetica64, {BUF(a64_risultati, 8), BUF(a64_corti, 4)}},
        Programma{"stringhe", diff_stringhe, {BUF(stringhe_uscita, 1), BUF(stringhe_conti, 4)}},
        Programma{"scelte", diff_scelte, {BUF(scelte_stato, 4)}},
        Programma{"ricorsione",
                  diff_ricorsione,
                  {BUF(ricorsione_risultati, 4), BUF(ricorsione_griglia, 1)}},
        Programma{"campi", diff_campi, {BUF(campi_risultati, 4), BUF(campi_memoria, 1)}}),
    [](const ::testing::TestParamInfo<Programma> &info) { return std::string(info.param.nome); });

} // namespace
