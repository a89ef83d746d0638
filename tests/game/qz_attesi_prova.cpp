// qz_attesi_prova ARCHIVE SOURCE: writes the record of expected values for
// an archive shaped as the game's: its size, CRC and file members, and the
// CRC of the image built from what it installs. The end-to-end executable
// links the record in place of the game's own.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/qz_installa.h"
#include "game/qz_lha.h"

namespace {

constexpr uint32_t FINE_PROGRAMMA = 0x4CF5E0;

int conta(void *contesto, const char *, const uint8_t *, size_t) {
    ++*static_cast<int *>(contesto);
    return 0;
}

int fallisci(const char *testo) {
    fprintf(stderr, "qz_attesi_prova: %s\n", testo);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) return fallisci("uso: qz_attesi_prova ARCHIVIO SORGENTE");
    size_t n = 0;
    uint8_t *archivio = leggi_file(argv[1], &n);
    if (!archivio) return fallisci("archivio illeggibile");
    QzAttesi attesi = g_qz_attesi;
    attesi.archivio_byte = n;
    attesi.archivio_crc = qz_crc32(archivio, n);
    int membri = 0;
    if (lha_estrai_memoria(archivio, n, argv[1], false, LHA_MASSIMO_MEMBRO, &membri, conta) < 0)
        return fallisci("archivio rotto");
    free(archivio);
    attesi.membri = membri;

    char modello[] = "/tmp/qz_attesi_XXXXXX";
    if (!mkdtemp(modello)) return fallisci("niente cartella temporanea");
    char messaggio[800];
    if (!qz_installa_attesi(attesi, argv[1], modello, nullptr, nullptr, nullptr, messaggio,
                            sizeof messaggio))
        return fallisci(messaggio);
    std::vector<uint8_t> memoria(FINE_PROGRAMMA, 0);
    const std::string gioco = std::string(modello) + "/GrandBrume";
    // Built against a CRC it cannot have: the message says what it is.
    attesi.immagine_crc = 0;
    unsigned crc = 0;
    if (qz_costruisci_immagine_attesi(attesi, gioco.c_str(), memoria.data(), messaggio,
                                      sizeof messaggio) ||
        sscanf(messaggio, "I file del gioco in %*s non sono quelli attesi (CRC dell'immagine %08X",
               &crc) != 1)
        return fallisci(messaggio);
    const std::string comando = std::string("rm -rf '") + modello + "'";
    if (system(comando.c_str()) != 0) return fallisci("cartella temporanea non tolta");

    FILE *f = fopen(argv[2], "w");
    if (!f) return fallisci("sorgente non scritto");
    fprintf(f,
            "// Made by qz_attesi_prova from the synthetic game's archive.\n"
            "#include \"game/qz_avvio.h\"\n\n"
            "extern const QzAttesi g_qz_attesi = {\n"
            "    %zu, 0x%08X, %d, 0x%08X,\n"
            "    {\n",
            n, attesi.archivio_crc, membri, crc);
    // The stand-in libraries are one small hunk each: one per 4 KB from
    // $200000. Nothing opens them; their tables point at their code.
    const char *const nomi[] = {"chunkyfonts.library", "iff.library", "req.library", "z.library"};
    for (int i = 0; i < QZ_N_LIBRERIE; i++) {
        const unsigned codice = 0x200000 + 0x1000 * unsigned(i);
        fprintf(f, "        {\"%s\", 0x%X, 0x22, 0x%X, 0x%X, 0x%X},\n", nomi[i], codice, codice + 8,
                codice + 8, codice + 8);
    }
    fprintf(f, "    },\n};\n");
    return fclose(f) == 0 ? 0 : 1;
}
