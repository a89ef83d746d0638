// "impostazioni.ini" from hostile bytes: every field keeps to its range,
// the archive path stays terminated, and the record saved and read again
// is the same record.
#include <cstdlib>
#include <cstring>

#include "file_fuzz.h"
#include "game/amiga_impostazioni.h"

namespace {

bool in(int v, int low, int high) {
    return v >= low && v <= high;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("impostazioni.ini", data, size)) return 0;
    amiga_impostazioni imp;
    amiga_impostazioni_leggi_file(&imp, "impostazioni.ini");
    if (!in(imp.scala, 0, 8) || !in(imp.schermo_intero, 0, 1) || !in(imp.filtro, 0, 5) ||
        !in(imp.scala_intera, 0, 1) || !in(imp.schermo, 0, 4) || !in(imp.aspetto, 0, 5) ||
        !in(imp.audio, 0, 1) || !in(imp.volume, 0, 100) || !in(imp.salta_launcher, 0, 1) ||
        !in(imp.lingua, 0, 31))
        abort();
    fuzz::terminato(imp.pacchetto, sizeof imp.pacchetto);
    // A path holding a line end cannot come back as one line.
    if (strpbrk(imp.pacchetto, "\r\n")) return 0;
    if (!amiga_impostazioni_scrivi_file(&imp, "impostazioni.ini")) return 0;
    amiga_impostazioni letto;
    amiga_impostazioni_leggi_file(&letto, "impostazioni.ini");
    if (letto.scala != imp.scala || letto.schermo_intero != imp.schermo_intero ||
        letto.filtro != imp.filtro || letto.scala_intera != imp.scala_intera ||
        letto.schermo != imp.schermo || letto.aspetto != imp.aspetto || letto.audio != imp.audio ||
        letto.volume != imp.volume || letto.salta_launcher != imp.salta_launcher ||
        letto.lingua != imp.lingua || strcmp(letto.pacchetto, imp.pacchetto) != 0)
        abort();
    return 0;
}
