// The port's modifications file (QZMOD1) from hostile bytes, applied to a
// small game folder made afresh for every input. Whatever the records say,
// nothing may be written, changed or removed outside "GrandBrume", and a
// refused file always says why.
#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_fuzz.h"
#include "game/qz_installa.h"

namespace {

// Beside the game folder, where a record that escapes by one level or
// names the folder's parent would land.
constexpr const char SENTINELLA[] = "sentinella";
constexpr const char CONTENUTO_SENTINELLA[] = "fuori dal gioco\n";
constexpr const char MODIFICHE[] = "modifiche.qzmod";

std::string s_radice;
int s_estranei;

// Anything in the private folder but the game folder and the files the
// target put there itself is a write outside.
int controlla(const char *percorso, const struct stat *, int, struct FTW *) {
    const std::string p = percorso;
    const std::string gioco = s_radice + "/GrandBrume";
    if (p == s_radice || p == gioco || p.rfind(gioco + "/", 0) == 0) return 0;
    for (const char *mio : {SENTINELLA, MODIFICHE, "saves", "saves/netplay"})
        if (p == s_radice + "/" + mio) return 0;
    fprintf(stderr, "written outside the game folder: %s\n", percorso);
    s_estranei++;
    return 0;
}

void scrivi(const std::string &percorso, const char *testo) {
    FILE *f = fopen(percorso.c_str(), "wb");
    if (!f || fputs(testo, f) < 0 || fclose(f) != 0) abort();
}

std::string leggi(const std::string &percorso) {
    FILE *f = fopen(percorso.c_str(), "rb");
    if (!f) return "(manca)";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    if (!fuzz::metti_file(MODIFICHE, dati, n)) abort();
    s_radice = fuzz::g_cartella;
    // The game folder as the archive left it: one file at the top, one in
    // a subfolder, so that the seeds' patch and removal records find them.
    const std::string gioco = s_radice + "/GrandBrume";
    nftw(gioco.c_str(), fuzz::togli_uno, 16, FTW_DEPTH | FTW_PHYS);
    mkdir(gioco.c_str(), 0755);
    mkdir((gioco + "/Dati").c_str(), 0755);
    scrivi(gioco + "/Brume", "gioco originale\n");
    scrivi(gioco + "/Dati/testo", "abcdefghij");
    scrivi(s_radice + "/" + SENTINELLA, CONTENUTO_SENTINELLA);

    ContestoInstalla c = {s_radice.c_str(), nullptr, nullptr, 0, 0, 0, 0, {}};
    const int esito = applica_modifiche(MODIFICHE, &c);
    fuzz::terminato(c.messaggio, sizeof c.messaggio);
    if (esito != 0 && esito != 1) abort();
    if (esito == 0 && c.messaggio[0] == 0) abort();

    s_estranei = 0;
    nftw(s_radice.c_str(), controlla, 16, FTW_PHYS);
    if (s_estranei) abort();
    if (leggi(s_radice + "/" + SENTINELLA) != CONTENUTO_SENTINELLA) abort();
    return 0;
}
