#include "game/qz_avvio.h"

#include <cstring>

#include "runtime/formato_hunk.h"
#include "runtime/lettore.h"
#include "runtime/ordine_byte.h"

namespace {

// Where `carica` puts the hunks: host memory indexed by guest address.
struct Disposizione {
    uint8_t *memoria;
    uint32_t limite;
    uint32_t dati[MAX_HUNK];
};

bool copia(void *contesto, uint32_t hunk, const uint8_t *byte, size_t n) {
    Disposizione *d = static_cast<Disposizione *>(contesto);
    memcpy(d->memoria + d->dati[hunk], byte, n);
    return true;
}

bool riloca(void *contesto, uint32_t hunk, uint32_t scarto, uint32_t bersaglio) {
    Disposizione *d = static_cast<Disposizione *>(contesto);
    const uint64_t posizione = uint64_t(d->dati[hunk]) + scarto;
    if (posizione + 4 > d->limite) return false;
    uint8_t *p = d->memoria + posizione;
    scrivi_be32(p, leggi_be32(p) + d->dati[bersaglio]);
    return true;
}

} // namespace

uint32_t carica(const uint8_t *file, size_t dimensione, uint8_t *memoria, uint32_t limite,
                uint32_t base, uint32_t base_chip, uint32_t *primo, uint32_t *fine_chip) {
    Lettore l = lettore_crea(file, dimensione);
    IntestazioneHunk t;
    if (!hunk_intestazione(&l, &t)) return 0;

    // Layout. The cursors are 64-bit so that a size near 4 GB cannot wrap
    // back under the limit. Without a chip base (the libraries) every hunk
    // goes to the one area.
    Disposizione d = {memoria, limite, {}};
    uint64_t veloce = base;
    uint64_t chip = base_chip;
    for (uint32_t i = 0; i < t.n; i++) {
        uint64_t &cursore = base_chip != 0 && t.chip[i] ? chip : veloce;
        if (cursore + 8 + t.byte[i] > limite) return 0;
        d.dati[i] = uint32_t(cursore + 8);
        cursore = (cursore + 8 + t.byte[i] + 7) & ~uint64_t(7);
    }
    if (veloce > limite || chip > limite) return 0;

    for (uint32_t i = 0; i < t.n; i++) {
        scrivi_be32(memoria + d.dati[i] - 8, t.byte[i] + 8);
        scrivi_be32(memoria + d.dati[i] - 4, i + 1 < t.n ? (d.dati[i + 1] - 8) / 4 : 0);
    }

    // BSS sizes are read and let be: the caller hands over zeroed memory.
    // Bytes after the last block that cannot make one are a broken file.
    const DestinoHunk destino = {&d, copia, riloca, false};
    switch (hunk_blocchi(&l, t, destino)) {
    case FineHunk::rotto:
        return 0;
    case FineHunk::finito:
        if (lettore_resto(&l) != 0) return 0;
        break;
    case FineHunk::fermato:
        break;
    }
    *primo = d.dati[0];
    if (fine_chip) *fine_chip = uint32_t(chip);
    return uint32_t(veloce);
}

#include <SDL2/SDL.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "game/qz_installa.h"
#include "game/qz_launcher.h"
#include "game/qz_pp20.h"
#include "game/qz_testi.h"
#include "os/asl.h"
#include "os/device.h"
#include "os/diskfont.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/iffparse.h"
#include "os/keymap.h"
#include "os/layers.h"
#include "os/intuition.h"
#include "os/librerie.h"
#include "os/utility.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_guardiano.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

// The image's CRC comes from the build (the cache variable QZ_CRC_IMMAGINE
// of game/CMakeLists.txt): the value the build procedure yields on the
// files installed from the published archive with the port's modifications
// applied, so a port with other modifications configures its own.
#ifndef QZ_CRC_IMMAGINE
#error "QZ_CRC_IMMAGINE is set by game/CMakeLists.txt"
#endif

// The game's own values. A refused image names the CRC it found.
extern const QzAttesi g_qz_attesi __attribute__((weak)) = {
    95779935,        // archivio_byte
    0x793901A5,      // archivio_crc
    7624,            // membri
    QZ_CRC_IMMAGINE, // immagine_crc
    {
        {"chunkyfonts.library", 0x200000, 0x5C, 0x202AB8, 0x202AFC, 0x20007C},
        {"iff.library", 0x203000, 0x3C, 0x2030AC, 0x2030E2, 0x203102},
        {"req.library", 0x204000, 0x4C, 0x2040F6, 0x20418A, 0x2041AA},
        {"z.library", 0x209000, 0x22, 0x20FC28, 0x209036, 0x209058},
    },
};

namespace {

// The image's fixed layout.
constexpr uint32_t BASE_LIBRERIE = 0x200000;
constexpr uint32_t BASE_GIOCO = 0x23A000;
constexpr uint32_t BASE_CHIP_GIOCO = 0x1000;
constexpr uint32_t INIZIO_CHIP = 0x4000;
constexpr uint32_t FINE_PROGRAMMA = 0x4CF5E0;
constexpr uint32_t PAROLA_ZERO = 0x1FF000;
constexpr uint32_t ALLINEA_FILE = 4096;
// The start-up process's module pointer: the game's first segment / 4.
constexpr uint32_t MODULO_AVVIO = BASE_GIOCO / 4;
constexpr int CPU_DEL_GIOCO = 40;
constexpr size_t MESSAGGIO_IMMAGINE = 700;
constexpr size_t MESSAGGIO_INSTALLA = 800;
constexpr size_t CARTELLA_MAX = 1024;
constexpr const char *TITOLO_AVVISO = "Grand Brume AGA";

const char *const FILE_IMMAGINE[QZ_N_LIBRERIE + 1] = {
    "libs/chunkyfonts.library", "libs/iff.library", "libs/req.library", "libs/z.library", "Brume",
};

constexpr const char VITTORIA[] = " Player %d (%s) HAS WON THE GAME!";
constexpr const char VITTORIA_IT[] = " Giocatore %d (%s) HA VINTO!";
static_assert(sizeof VITTORIA == 34 && sizeof VITTORIA_IT == 29);

struct Avvio {
    uint32_t inizio_chip;
    char dati[CARTELLA_MAX];
};
Avvio s = {INIZIO_CHIP, {}};

bool e_file(const char *percorso) {
    FILE *f = lp_fopen(percorso, "rb");
    if (!f) return false;
    struct stat st;
    const bool file = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    fclose(f);
    return file;
}

// One line of the start-up's order, with the OS trace on.
void passo(const char *nome) {
    if (os_traccia) amiga_diag("[avvio]", "%s\n", nome);
}

[[noreturn]] void fallisci(const char *messaggio) {
    qz_avviso(messaggio);
    exit(1);
}

} // namespace

uint32_t qz_crc32(const void *dati, size_t lunghezza) {
    // zlib's CRC-32 is this one (reflected $EDB88320, complemented before
    // and after) and reads words at a time, not bytes.
    return uint32_t(crc32_z(0, static_cast<const Bytef *>(dati), lunghezza));
}

char *qz_percorso(char *uscita, size_t dimensione, const char *base, const char *relativo) {
    snprintf(uscita, dimensione, "%s", base);
    const char *c = relativo;
    while (*c) {
        while (*c == '/' || *c == '\\')
            c++;
        if (!*c) break;
        size_t n = strcspn(c, "/\\");
        char componente[256];
        snprintf(componente, sizeof componente, "%.*s", int(n), c);
        c += n;
        // The name as written when it exists; otherwise the first entry
        // that matches it without regard to case.
        char prova[CARTELLA_MAX];
        snprintf(prova, sizeof prova, "%s/%s", uscita, componente);
        struct stat st;
        if (lp_stat(prova, &st) != 0) {
            if (DIR *d = lp_opendir(uscita)) {
                while (dirent *e = readdir(d)) {
                    if (strcasecmp(e->d_name, componente) == 0) {
                        snprintf(componente, sizeof componente, "%s", e->d_name);
                        break;
                    }
                }
                closedir(d);
            }
        }
        const size_t k = strlen(uscita);
        snprintf(uscita + k, dimensione - k, "/%s", componente);
    }
    return uscita;
}

int ha_dati(const char *cartella) {
    char percorso[CARTELLA_MAX];
    return e_file(qz_percorso(percorso, sizeof percorso, cartella, "GrandBrume/Brume")) ? 1 : 0;
}

const char *trova_dati() {
    static char trovata[CARTELLA_MAX];
    const char *variabile = getenv("QZ_DATI");
    if (variabile && *variabile && ha_dati(variabile)) {
        snprintf(trovata, sizeof trovata, "%s", variabile);
        return trovata;
    }
    // The Windows-style "..\..\dati_gioco\DH0" of the original layout, with
    // this host's separator.
    const char *const candidati[] = {"install", "dati", "../../dati_gioco/DH0"};
    for (const char *c : candidati) {
        snprintf(trovata, sizeof trovata, "%s%s", amiga_cartella_eseguibile(), c);
        if (ha_dati(trovata)) return trovata;
    }
    return nullptr;
}

int qz_vittoria_in_italiano(uint8_t *memoria, uint32_t limite) {
    int n = 0;
    uint8_t *fine = memoria + limite;
    for (uint8_t *p = memoria; p + sizeof VITTORIA <= fine; p++) {
        // The text with its zero: a longer string that begins with it is
        // another text.
        p = static_cast<uint8_t *>(memmem(p, size_t(fine - p), VITTORIA, sizeof VITTORIA));
        if (!p) break;
        memset(p, 0, sizeof VITTORIA - 1);
        memcpy(p, VITTORIA_IT, sizeof VITTORIA_IT - 1);
        n++;
    }
    return n;
}

uint32_t qz_inizio_chip() {
    return s.inizio_chip;
}

int qz_costruisci_immagine(const char *cartella_gioco, uint8_t *memoria, char *messaggio,
                           size_t dimensione) {
    return qz_costruisci_immagine_attesi(g_qz_attesi, cartella_gioco, memoria, messaggio,
                                         dimensione);
}

int qz_costruisci_immagine_attesi(const QzAttesi &attesi, const char *cartella_gioco,
                                  uint8_t *memoria, char *messaggio, size_t dimensione) {
    uint32_t base = BASE_LIBRERIE;
    uint32_t primo_gioco = 0;
    uint32_t inizio_chip = INIZIO_CHIP;
    for (int i = 0; i <= QZ_N_LIBRERIE; i++) {
        const bool gioco = i == QZ_N_LIBRERIE;
        if (gioco) base = BASE_GIOCO;
        char percorso[CARTELLA_MAX];
        qz_percorso(percorso, sizeof percorso, cartella_gioco, FILE_IMMAGINE[i]);
        size_t n = 0;
        uint8_t *file = leggi_file(percorso, &n);
        if (!file || n == 0) {
            free(file);
            snprintf(messaggio, dimensione, "Manca %s.", percorso);
            return 0;
        }
        uint32_t primo = 0, fine_chip = 0;
        const uint32_t fine = carica(file, n, memoria, FINE_PROGRAMMA, base,
                                     gioco ? BASE_CHIP_GIOCO : 0, &primo, &fine_chip);
        free(file);
        // The game's chip hunks may not reach the libraries; when they pass
        // the chip zone's usual start, the zone begins after them instead
        // of handing their bytes out again.
        if (fine == 0 || (gioco && fine_chip > BASE_LIBRERIE)) {
            snprintf(messaggio, dimensione, "%s non e' un eseguibile Amiga valido.", percorso);
            return 0;
        }
        if (gioco) {
            primo_gioco = primo;
            if (fine_chip > INIZIO_CHIP) inizio_chip = (fine_chip + 7) & ~7u;
        }
        base = (fine + ALLINEA_FILE - 1) & ~(ALLINEA_FILE - 1);
    }
    scrivi_be32(memoria + 0, PAROLA_ZERO);
    scrivi_be32(memoria + 4, primo_gioco);
    qz_vittoria_in_italiano(memoria, FINE_PROGRAMMA);

    const uint32_t crc = qz_crc32(memoria, FINE_PROGRAMMA);
    if (crc != attesi.immagine_crc) {
        snprintf(messaggio, dimensione,
                 "I file del gioco in %s non sono quelli attesi (CRC dell'immagine %08X, atteso "
                 "%08X).\nReinstalla il gioco dal pacchetto GrandBrumeAGAr6.lha di Aminet.",
                 cartella_gioco, crc, attesi.immagine_crc);
        return 0;
    }
    s.inizio_chip = inizio_chip;
    return 1;
}

void qz_avviso(const char *messaggio) {
    fprintf(stderr, "%s\n", messaggio);
    fflush(stderr);
    // A box needs a display: none in a headless run or on SDL's dummy
    // driver, where it would fail anyway or wait for nobody.
    if (amiga_avvio_senza_finestra() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "dummy") == 0) return;
    amiga_guardiano_pausa(1);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TITOLO_AVVISO, messaggio, nullptr);
    amiga_guardiano_pausa(0);
}

namespace {

int carica_immagine(const char *dati) {
    char gioco[CARTELLA_MAX];
    qz_percorso(gioco, sizeof gioco, dati, "GrandBrume");
    char messaggio[MESSAGGIO_IMMAGINE];
    if (qz_costruisci_immagine(gioco, g_amiga_mem, messaggio, sizeof messaggio)) return 1;
    qz_avviso(messaggio);
    return 0;
}

void assegna_sotto(const char *nome, const char *dati, const char *sotto) {
    char percorso[CARTELLA_MAX];
    qz_percorso(percorso, sizeof percorso, dati, sotto);
    os_dos_assegna(nome, percorso);
}

} // namespace

int qz_avvia() {
    // 1. The game's pace and its memory map.
    amiga_cpu_del_gioco(CPU_DEL_GIOCO);
    os_inizio_chip = INIZIO_CHIP;
    os_fine_programma = FINE_PROGRAMMA;

    // 2. The data folder.
    const char *trovata = trova_dati();
    if (!trovata)
        fallisci("Non trovo i dati di Grand Brume (DH0 con GrandBrume/Brume).\n"
                 "Installa il gioco dal pacchetto GrandBrumeAGAr6.lha di Aminet con --installa "
                 "ARCHIVIO, o indica la cartella con la variabile QZ_DATI.");
    snprintf(s.dati, sizeof s.dati, "%s", trovata);
    const char *dati = s.dati;

    // 3. The image; the chip zone starts past the game's chip hunks.
    if (!carica_immagine(dati)) exit(1);
    os_inizio_chip = s.inizio_chip;

    // 4. The RAM folder.
    char ram[CARTELLA_MAX];
    if (const char *r = getenv("QZ_RAM"))
        snprintf(ram, sizeof ram, "%s", r);
    else
        snprintf(ram, sizeof ram, "%sRAM", amiga_cartella_eseguibile());
    lp_mkdir(ram);

    // 5. The operating system, in its order.
    os_init();
    passo("os_init");
    os_dos_init(dati);
    passo("os_dos_init");
    os_grafica_init();
    passo("os_grafica_init");
    os_intuition_init();
    passo("os_intuition_init");
    os_device_init();
    passo("os_device_init");
    os_utility_init();
    passo("os_utility_init");
    os_keymap_init();
    passo("os_keymap_init");
    os_layers_init();
    passo("os_layers_init");
    os_asl_init();
    passo("os_asl_init");
    os_iffparse_init();
    passo("os_iffparse_init");
    os_diskfont_init();
    passo("os_diskfont_init");

    // 6. The disk libraries, built on their first open.
    for (const QzLibreriaDisco &l : g_qz_attesi.librerie)
        os_libreria_disco(l.nome, l.codice, l.dim_positiva, l.vettori, l.struttura, l.init);
    passo("os_libreria_disco");

    // 7. The file requester of req.library's FileRequester.
    os_req_aggancia();
    passo("os_req_aggancia");

    // 8. The port's patches.
    qz_testi_fissi_avvia(dati);
    qz_tutorial_imposta(dati);
    os_lha_estratto = qz_tutorial_estratto;
    passo("qz_testi_fissi_avvia");

    // 9. The packed sounds that the game reads unpacked.
    char suoni[CARTELLA_MAX];
    qz_percorso(suoni, sizeof suoni, dati, "GrandBrume/Sounds/MovementMods");
    qz_pp20_cartella(suoni);
    passo("qz_pp20_cartella");

    // 10. The volume and the assigns.
    os_dos_volume("GrandBrume");
    for (const char *nome : {"GrandBrume", "DH0", "SYS"})
        os_dos_assegna(nome, dati);
    for (const char *nome : {"C", "S", "L"})
        assegna_sotto(nome, dati, nome);
    assegna_sotto("LIBS", dati, "Libs");
    assegna_sotto("DEVS", dati, "Devs");
    assegna_sotto("FONTS", dati, "Fonts");
    assegna_sotto("LOCALE", dati, "Locale");
    assegna_sotto("PROGDIR", dati, "GrandBrume");
    for (const char *nome : {"RAM", "ENV", "T"})
        os_dos_assegna(nome, ram);
    passo("os_dos_assegna");

    // 11. The start-up process, in the game's folder.
    const char *argomenti = getenv("QZ_ARGOMENTI");
    if (!argomenti) argomenti = "-p -t";
    if (!os_prepara_avvio(MODULO_AVVIO, argomenti, "Brume"))
        fallisci("Grand Brume AGA: niente processo di avvio.");
    os_dos_processo();
    char gioco[CARTELLA_MAX];
    qz_percorso(gioco, sizeof gioco, dati, "GrandBrume");
    os_dos_cd(gioco);
    passo("os_prepara_avvio");

    // 12. The game.
    os_chiama_68k(BASE_GIOCO + 8);
    return int(g_cpu.D[0]);
}

void mostra(void *, int fatti, int totale, const char *fase) {
    fprintf(stderr, "\r%s: %d/%d   ", fase, fatti, totale);
    fflush(stderr);
}

void qz_aiuto(FILE *f) {
    static const char *const righe[] = {
        "  --installa ARCHIVIO        installa da GrandBrumeAGAr6.lha con qz_modifiche.bin, "
        "poi esce",
        "  --installa-originale ARCHIVIO  lo stesso senza qz_modifiche.bin",
        "  QZ_DATI                    cartella dei dati del gioco e cartella di installazione",
        "  QZ_RAM                     cartella dietro RAM:, ENV: e T: (RAM accanto al programma)",
        "  QZ_ARGOMENTI               riga di comando del gioco (\"-p -t\")",
        "  RUR_SCRIPT                 comandi del launcher separati da ';' (prove)",
        "  RUR_SMOKE_FRAMES           chiude il launcher dopo tanti quadri",
        "  RUR_TEST_HIDDEN            con RUR_SCRIPT: finestra del launcher nascosta",
        "  RUR_FORCE_SCALE            scala dell'interfaccia del launcher",
        "  RUR_FORCE_USABLE_BOUNDS    area dello schermo del launcher, LxA",
        "  RUR_NAV_ALWAYS             1: cursore di navigazione sempre visibile",
        "  RUR_BOOT_TIMING            tempi di avvio del launcher",
        "  PSX_LAUNCHER_BOOT_TIMING   lo stesso",
        "  KILNUI_PICKER_SELFTEST     prova del selettore di file, senza finestra",
        "  RECOMP_DISC_HINT           cartella iniziale del selettore del pacchetto",
        "  RECOMP_APPIMAGE_PATH       la sua cartella apre il navigatore di file del launcher",
        "  RECOMP_NETPLAY_LAUNCH      record di una partita in rete (non usato da questo gioco)",
    };
    for (const char *r : righe)
        fprintf(f, "%s\n", r);
}

int qz_argomento(const char *opzione, const char *seguente) {
    if (strcmp(opzione, "--help") == 0 || strcmp(opzione, "-h") == 0) {
        qz_aiuto(stdout);
        return 0;
    }
    const bool originale = strcmp(opzione, "--installa-originale") == 0;
    if (!originale && strcmp(opzione, "--installa") != 0) return 0;
    // Without its path the option would fall through to the launcher, and
    // a player who forgot the archive would see a window instead of why.
    if (!seguente) {
        fprintf(stderr, "uso: %s ARCHIVIO (GrandBrumeAGAr6.lha di Aminet, game/strat)\n",
                opzione);
        fflush(stderr);
        exit(1);
    }
    char cartella[CARTELLA_MAX];
    const char *variabile = getenv("QZ_DATI");
    if (variabile && *variabile)
        snprintf(cartella, sizeof cartella, "%s", variabile);
    else
        snprintf(cartella, sizeof cartella, "%sinstall", amiga_cartella_eseguibile());
    char modifiche[CARTELLA_MAX];
    snprintf(modifiche, sizeof modifiche, "%sqz_modifiche.bin", amiga_cartella_eseguibile());
    const char *usate = originale ? nullptr : modifiche;
    char messaggio[MESSAGGIO_INSTALLA];
    int riuscito =
        qz_installa(seguente, cartella, usate, mostra, nullptr, messaggio, sizeof messaggio);
    // The install line, as the launcher page writes it: without it the
    // installed game could not start with --senza-launcher and the page
    // would install it again. Without the modifications it names none, so
    // the page tells an install without them from the port's own.
    if (riuscito && !qz_scrivi_segno(cartella, usate)) {
        snprintf(messaggio, sizeof messaggio, "Non riesco a scrivere %.700s/installato.txt.",
                 cartella);
        riuscito = 0;
    }
    fprintf(stderr, "\n%s\n", messaggio);
    fflush(stderr);
    exit(riuscito ? 0 : 1);
}
