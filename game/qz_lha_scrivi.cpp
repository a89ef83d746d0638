// The several-member LHA writer: level-0 headers, stored data.
#include "game/qz_lha_scrivi.h"

#include <cstdio>
#include <cstring>

#include "game/qz_lha.h"
#include "game/qz_scrittura.h"

namespace {

// Longest name a level-0 header stores here; longer ones are cut.
constexpr size_t MAX_NOME_SCRITTO = 200;
// Header bytes before the name, and the CRC after it.
constexpr size_t DIM_TESTA_FISSA = 22;
// MS-DOS time and date of every member: 1 January 2026, 00:00:00.
constexpr uint32_t DATA_MSDOS = 0x5C210000;
constexpr uint8_t ATTRIBUTO_ARCHIVIO = 0x20;

// Builds a member's header into testa (room for MAX_NOME_SCRITTO + 24
// bytes) and gives its length.
size_t testa_membro(const LhaMembro &m, uint8_t *testa) {
    const size_t n_nome = strnlen(m.nome ? m.nome : "", MAX_NOME_SCRITTO);
    const size_t s = n_nome + DIM_TESTA_FISSA;
    auto le32 = [&](size_t a, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            testa[a + k] = uint8_t(v >> (8 * k));
    };
    testa[0] = uint8_t(s);
    memcpy(testa + 2, "-lh0-", 5);
    le32(7, uint32_t(m.dimensione));
    le32(11, uint32_t(m.dimensione));
    le32(15, DATA_MSDOS);
    testa[19] = ATTRIBUTO_ARCHIVIO;
    testa[20] = 0; // header level
    testa[21] = uint8_t(n_nome);
    if (n_nome) memcpy(testa + 22, m.nome, n_nome);
    const uint16_t crc = crc16(m.dati, m.dimensione);
    testa[22 + n_nome] = uint8_t(crc);
    testa[23 + n_nome] = uint8_t(crc >> 8);
    uint8_t somma = 0;
    for (size_t i = 2; i < s + 2; ++i)
        somma = uint8_t(somma + testa[i]);
    testa[1] = somma;
    return s + 2;
}

} // namespace

int lha_crea_membri(const char *archivio, const LhaMembro *membri, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (membri[i].dimensione > 0xFFFFFFFFu) return -1;
    // The archive is a saved game or the like: written beside, made durable
    // and renamed over the old one, so a stopped write loses neither.
    QzScrittura s;
    if (!qz_scrittura_apri(&s, archivio, true)) return -1;
    for (int32_t i = 0; i < n; i++) {
        uint8_t testa[MAX_NOME_SCRITTO + 24];
        const size_t t = testa_membro(membri[i], testa);
        qz_scrittura_aggiungi(&s, testa, t);
        qz_scrittura_aggiungi(&s, membri[i].dati, membri[i].dimensione);
    }
    const uint8_t fine = 0;
    qz_scrittura_aggiungi(&s, &fine, 1);
    return qz_scrittura_chiudi(&s) ? 0 : -1;
}
