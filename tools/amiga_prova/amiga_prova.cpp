// The guest runner: runs a hunk executable through the game's start-up,
// headless, laid out as the game's image is (or, with --loadseg, loaded by
// dos's LoadSeg), and ends with the program's D0
// or, when its frames run out first, as a headless run does with status 125.
#include "tools/amiga_prova/amiga_prova.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/qz_avvio.h"
#include "os/asl.h"
#include "os/device.h"
#include "os/diskfont.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/iffparse.h"
#include "os/keymap.h"
#include "os/layers.h"
#include "os/utility.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/formato_hunk.h"

const char *g_prova_programma = nullptr;
int g_prova_n_argomenti = 0;
char **g_prova_argomenti = nullptr;
bool g_prova_loadseg = false;

namespace {

// The game's layout: program from $23A000, chip hunks from $1000 and the
// chip zone from $4000 or past their end, below the libraries' $200000;
// nothing at or above $4CF5E0.
constexpr uint32_t BASE = 0x23A000;
constexpr uint32_t BASE_CHIP = 0x1000;
constexpr uint32_t INIZIO_CHIP = 0x4000;
constexpr uint32_t FINE_CHIP = 0x200000;
constexpr uint32_t LIMITE = 0x4CF5E0;
// Longest argument line handed to the program.
constexpr size_t ARGOMENTI_MAX = 4096;

constexpr const char *NON_ESEGUIBILE = "[prova] %s non e' un eseguibile Amiga valido\n";

constexpr int DEFAULT_QUADRI = 3000;
constexpr int USCITA_QUADRI = 125;

[[noreturn]] void fallisci(const char *formato, const char *nome) {
    fprintf(stderr, formato, nome);
    fflush(stderr);
    exit(1);
}

// A program argument on the guest's command line: as it is, or, when it
// holds blanks or is empty, in double quotes with AmigaDOS's escapes ("*"
// before a quote or a star), so that the program reads it as one argument.
void aggiungi_argomento(std::string *linea, const char *argomento) {
    if (*argomento != '\0' && !strpbrk(argomento, " \t")) {
        *linea += argomento;
        return;
    }
    *linea += '"';
    for (const char *c = argomento; *c; c++) {
        if (*c == '"' || *c == '*') *linea += '*';
        *linea += *c;
    }
    *linea += '"';
}

} // namespace

int prova_avvia() {
    // A headless run has the debugging tools on; AMIGA_PROVA_SENZA_DEBUG
    // turns them off, as a windowed run without --debug has them, so that
    // the runner can be measured both ways.
    if (getenv("AMIGA_PROVA_SENZA_DEBUG")) {
        amiga_debug_init(0, 0);
        g_debug_chiamate_interpretate = false;
    }
    // The program's folder (links resolved) stands in for the data folder:
    // DH0, SYS and PROGDIR name it, and its "RAM" folder holds RAM:, ENV:
    // and T:.
    char assoluto[PATH_MAX];
    if (!realpath(g_prova_programma, assoluto))
        fallisci("[prova] non riesco a leggere %s\n", g_prova_programma);
    std::string cartella = assoluto;
    const size_t barra = cartella.rfind('/');
    const std::string nome_file = cartella.substr(barra + 1);
    cartella.resize(barra == 0 ? 1 : barra);
    const std::string ram = cartella + (cartella == "/" ? "RAM" : "/RAM");

    FILE *f = lp_fopen(g_prova_programma, "rb");
    if (!f) fallisci("[prova] non riesco a leggere %s\n", g_prova_programma);
    uint32_t primo = 0;
    os_inizio_chip = INIZIO_CHIP;
    if (g_prova_loadseg) {
        // LoadSeg reads the file itself, later; its segments come from
        // exec's zones, which begin where the game's image ends.
        fclose(f);
        os_fine_programma = LIMITE;
    } else {
        std::vector<uint8_t> byte;
        uint8_t blocco[65536];
        size_t n;
        while ((n = fread(blocco, 1, sizeof blocco, f)) > 0)
            byte.insert(byte.end(), blocco, blocco + n);
        fclose(f);
        uint32_t fine_chip = 0;
        const uint32_t fine = carica(byte.data(), byte.size(), g_amiga_mem, LIMITE, BASE, BASE_CHIP,
                                     &primo, &fine_chip);
        // The loader answers 0 for both; whoever wrote the file wants to
        // know which.
        if (fine == 0 && !hunk_valido(byte.data(), byte.size()))
            fallisci(NON_ESEGUIBILE, g_prova_programma);
        if (fine == 0 || fine_chip > FINE_CHIP)
            fallisci("[prova] %s non e' un programma che entra nella memoria del gioco\n",
                     g_prova_programma);
        os_fine_programma = fine;
        // As the start hook does: exec's chip zone begins past the chip
        // hunks when they reach beyond its usual start.
        if (fine_chip > INIZIO_CHIP) os_inizio_chip = (fine_chip + 7) & ~7u;
    }

    // As the game's start hook does: exec, dos, graphics, intuition, the
    // devices and the libraries up (utility, keymap, layers, asl, iffparse,
    // diskfont), req's override, the assigns, then the program as the
    // start-up Process with its argument line, stack, console handles and
    // current folder.
    os_init();
    os_dos_init(cartella.c_str());
    os_grafica_init();
    os_intuition_init();
    os_device_init();
    os_utility_init();
    os_keymap_init();
    os_layers_init();
    os_asl_init();
    os_iffparse_init();
    os_diskfont_init();
    os_req_aggancia();
    for (const char *nome : {"DH0", "SYS", "PROGDIR"})
        os_dos_assegna(nome, cartella.c_str());
    os_dos_assegna("FONTS", (cartella + (cartella == "/" ? "Fonts" : "/Fonts")).c_str());
    lp_mkdir(ram.c_str());
    for (const char *nome : {"RAM", "ENV", "T"})
        os_dos_assegna(nome, ram.c_str());

    // The segment list as dos gives it: the BPTR of the first hunk's link.
    uint32_t seglist = 0;
    if (g_prova_loadseg) {
        const std::string amiga = "PROGDIR:" + nome_file;
        int32_t errore = 0;
        seglist = os_dos_carica_segmenti(amiga.c_str(), &errore);
        if (seglist == 0 && errore == ERROR_FILE_NOT_OBJECT)
            fallisci(NON_ESEGUIBILE, g_prova_programma);
        if (seglist == 0) fallisci("[prova] LoadSeg non carica %s\n", amiga.c_str());
        primo = seglist * 4 + 4;
    } else {
        seglist = (primo - 4) >> 2;
    }

    std::string linea;
    for (int i = 0; i < g_prova_n_argomenti; i++) {
        if (i) linea += ' ';
        aggiungi_argomento(&linea, g_prova_argomenti[i]);
    }
    if (linea.size() > ARGOMENTI_MAX) linea.resize(ARGOMENTI_MAX);
    const char *nome = strrchr(g_prova_programma, '/');
    if (!os_prepara_avvio(seglist, linea.c_str(), nome ? nome + 1 : g_prova_programma))
        fallisci("[prova] %s: niente processo di avvio\n", g_prova_programma);
    os_dos_processo();
    os_dos_cd(cartella.c_str());

    os_chiama_68k(primo);

    const int d0 = int(g_cpu.D[0]);
    fprintf(stderr, "il programma e' finito (D0=%d)\n", d0);
    fflush(stderr);
    exit(d0 & 255);
}

int main(int argc, char **argv) {
    const char *quadri = nullptr;
    int i = 1;
    for (;;) {
        if (i + 1 < argc && strcmp(argv[i], "--quadri") == 0) {
            quadri = argv[i + 1];
            i += 2;
        } else if (i < argc && strcmp(argv[i], "--loadseg") == 0) {
            g_prova_loadseg = true;
            i++;
        } else {
            break;
        }
    }
    if (i >= argc) {
        fprintf(stderr, "uso: amiga-prova [--quadri N] [--loadseg] PROGRAMMA [ARGOMENTI...]\n");
        return 2;
    }
    g_prova_programma = argv[i];
    g_prova_argomenti = argv + i + 1;
    g_prova_n_argomenti = argc - i - 1;

    char numero[16];
    if (!quadri) {
        snprintf(numero, sizeof numero, "%d", DEFAULT_QUADRI);
        quadri = numero;
    }
    // Always headless: the frame limit is AMIGA_QUADRI's.
    setenv("AMIGA_QUADRI", quadri, 1);
    g_uscita_fine_quadri = USCITA_QUADRI;
    // The program's own arguments are not start-up's options.
    char *solo[] = {argv[0], nullptr};
    return amiga_main(1, solo);
}
