// qz_lha_estrai ARCHIVE FOLDER: extracts every file member of an LHA
// archive into FOLDER with its full path, through the installer's reader.
// Used to time the reader against other LHA tools on the same archive.
// Exits with 1 when the archive cannot be read or any member was not
// extracted (the reader has said why on the error stream), else 0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/qz_lha.h"
#include "runtime/amiga_crash.h"

namespace {

// Writes one member under the folder, making the folders on its path. The
// reader has already refused paths that would leave the folder.
int scrivi(void *contesto, const char *percorso, const uint8_t *dati, size_t dimensione) {
    std::string destinazione = *static_cast<const std::string *>(contesto) + "/" + percorso;
    for (size_t i = destinazione.find('/', 1); i != std::string::npos;
         i = destinazione.find('/', i + 1)) {
        std::string cartella = destinazione.substr(0, i);
        if (lp_mkdir(cartella.c_str()) != 0 && errno != EEXIST) return -1;
    }
    FILE *f = lp_fopen(destinazione.c_str(), "wb");
    if (!f) return -1;
    bool scritto = dimensione == 0 || fwrite(dati, 1, dimensione, f) == dimensione;
    if (fclose(f) != 0) scritto = false;
    return scritto ? 0 : -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "uso: %s ARCHIVIO CARTELLA\n", argv[0]);
        return 2;
    }
    std::string cartella = argv[2];
    int non_estratti = 0;
    int contati = lha_estrai_tutto(argv[1], &cartella, scrivi, &non_estratti);
    if (contati < 0) {
        fprintf(stderr, "non riesco a leggere %s\n", argv[1]);
        return 1;
    }
    printf("%d file estratti\n", contati);
    if (non_estratti > 0) {
        fprintf(stderr, "%d file non estratti\n", non_estratti);
        return 1;
    }
    return 0;
}
