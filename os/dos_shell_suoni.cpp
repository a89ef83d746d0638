// vxsound and vxspeech, the sample commands of the game's scripts: find the
// sample (through TEXTLINK indirection files), read its IFF 8SVX, and hand
// a chip-memory copy to the native sound player, waiting for its end or,
// after run, not.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/device.h"
#include "os/dos.h"
#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/lettore.h"

namespace {

constexpr size_t DIM_PERCORSO_CAMPIONE = 512; // 511 characters
constexpr size_t MAX_NOME_LINK = 255;
constexpr int MAX_LINK = 8;
constexpr long MIN_FILE = 9;
constexpr long MAX_FILE = 16777216; // files this big or bigger are refused
constexpr char TEXTLINK[] = "TEXTLINK\n";
constexpr size_t N_TEXTLINK = 9;
constexpr uint32_t MIN_VHDR = 20;
constexpr uint32_t HZ_PERIODO = 3546895;
constexpr uint32_t HZ_PREDEFINITI = 8000;
constexpr uint32_t PERIODO_MINIMO = 124;
constexpr uint32_t PERIODO_MASSIMO = 65535;
constexpr uint32_t VOLUME_MASSIMO = 64;
// A waiting play gives up after 6 seconds of guest time.
constexpr int QUADRI_ATTESA = 300;

// The channel modes and their allocation masks (bit n = Paula channel n;
// 0 and 3 sound left, 1 and 2 right), tried in order.
enum Modo { QUALSIASI = 0, SINISTRA = 1, DESTRA = 2, DUE = 3 };
struct Maschere {
    uint8_t m[4];
    int32_t n;
};
constexpr Maschere kMaschere[] = {
    {{1, 2, 4, 8}, 4},
    {{1, 8, 0, 0}, 2},
    {{4, 2, 0, 0}, 2},
    {{12, 3, 5, 10}, 4},
};

struct StatoSuoni {
    // AMIGA_LOG_SUONI: -1 not yet read, then 0 or 1 for the run.
    int registro = -1;
};
StatoSuoni s_suoni;

// The whole file of a host path, or why not: 0 read, 1 cannot be opened,
// 2 wrong size or short read (with the size seen).
int leggi_campione(const char *amiga, uint8_t **dati, long *n) {
    *dati = nullptr;
    *n = 0;
    char host[DIM_USCITA_PERCORSO];
    if (!os_dos_percorso_host(amiga, host, sizeof host)) return 1;
    FILE *f = lp_fopen(host, "rb");
    if (!f) return 1;
    long lunghezza = -1;
    if (fseek(f, 0, SEEK_END) == 0) lunghezza = ftell(f);
    *n = lunghezza;
    int esito = 2;
    if (lunghezza >= MIN_FILE && lunghezza < MAX_FILE && fseek(f, 0, SEEK_SET) == 0) {
        uint8_t *buf = static_cast<uint8_t *>(malloc(size_t(lunghezza)));
        if (buf && fread(buf, 1, size_t(lunghezza), f) == size_t(lunghezza)) {
            *dati = buf;
            esito = 0;
        } else {
            free(buf);
        }
    }
    fclose(f);
    return esito;
}

// The name a TEXTLINK file links to, made relative to the file's folder
// under SAMEDIR; false when no name follows the header.
bool segui_link(const uint8_t *dati, size_t n, char *percorso) {
    size_t i = N_TEXTLINK;
    while (i < n && (dati[i] == ' ' || dati[i] == '\t'))
        i++;
    char nome[MAX_NOME_LINK + 1];
    size_t l = 0;
    if (i < n && dati[i] == '"') {
        for (i++; i < n && dati[i] != '"'; i++)
            if (l < MAX_NOME_LINK) nome[l++] = char(dati[i]);
        if (i < n) i++;
    } else {
        for (; i < n && !isspace(dati[i]); i++)
            if (l < MAX_NOME_LINK) nome[l++] = char(dati[i]);
    }
    nome[l] = 0;
    if (l == 0) return false;
    bool stessa = false;
    for (size_t k = i; k + 7 <= n && !stessa; k++)
        stessa = memcmp(dati + k, "SAMEDIR", 7) == 0 || memcmp(dati + k, "samedir", 7) == 0;
    const char *taglio = nullptr;
    for (const char *p = percorso; *p; p++)
        if (*p == '/' || *p == ':') taglio = p;
    char nuovo[DIM_PERCORSO_CAMPIONE];
    if (stessa && !strchr(nome, ':') && taglio)
        snprintf(nuovo, sizeof nuovo, "%.*s%s", int(taglio - percorso + 1), percorso, nome);
    else
        snprintf(nuovo, sizeof nuovo, "%s", nome);
    memcpy(percorso, nuovo, sizeof nuovo);
    return true;
}

} // namespace

uint32_t be32(const uint8_t *b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void shell_suoni_azzera() {
    s_suoni = StatoSuoni{};
}

void shell_vxsound(char **arg, int n, bool run) {
    const char *comando = n > 0 ? arg[0] : "vxsound";
    Modo modo = QUALSIASI;
    uint32_t hz_opzione = 0, volume_opzione = 0;
    const char *campione = nullptr;
    for (int i = 1; i < n; i++) {
        const char *a = arg[i];
        if (a[0] == '-' && a[1] != 0) {
            switch (tolower(uint8_t(a[1]))) {
            case 'l':
                modo = SINISTRA;
                break;
            case 'r':
                modo = DESTRA;
                break;
            case '2':
                modo = DUE;
                break;
            case 's':
                hz_opzione = uint32_t(atoi(a + 2));
                break;
            case 'v':
                volume_opzione = uint32_t(atoi(a + 2));
                break;
            default:
                break;
            }
            continue;
        }
        campione = a;
    }
    if (!campione) return;

    if (s_suoni.registro < 0) s_suoni.registro = getenv("AMIGA_LOG_SUONI") ? 1 : 0;
    if (s_suoni.registro)
        amiga_diag("[suono]", "q%llu %s %s\n", (unsigned long long)g_os_quadri, comando, campione);
    g_dstat.suoni++;
    amiga_debug_evento_gioco("suono", campione);

    // The chain of TEXTLINK files, at most 8 of them in a row.
    char percorso[DIM_PERCORSO_CAMPIONE];
    snprintf(percorso, sizeof percorso, "%s", campione);
    uint8_t *dati = nullptr;
    long n_dati = 0;
    bool trovato = false;
    for (int passo = 0; passo <= MAX_LINK && !trovato; passo++) {
        free(dati);
        dati = nullptr;
        if (passo == MAX_LINK) break;
        const int esito = leggi_campione(percorso, &dati, &n_dati);
        if (esito == 1) {
            amiga_diag("[dos]", "%s: manca il campione \"%s\"\n", comando, percorso);
            amiga_esame("[audio] \"%s\" non suonato: manca il file \"%s\"", campione, percorso);
            return;
        }
        if (esito == 2) {
            amiga_diag("[audio]", "\"%s\" non suonato: il file \"%s\" non si legge (%ld byte)\n",
                       campione, percorso, n_dati);
            amiga_esame("[audio] \"%s\" non suonato: il file \"%s\" non si legge (%ld byte)",
                        campione, percorso, n_dati);
            return;
        }
        if (memcmp(dati, TEXTLINK, N_TEXTLINK) != 0) {
            trovato = true;
            break;
        }
        if (!segui_link(dati, size_t(n_dati), percorso)) break;
    }

    // The 8SVX: VHDR and BODY, the last of each counting.
    Lettore l = lettore_crea(dati, trovato ? size_t(n_dati) : 0);
    const uint8_t *testa = lettore_prendi(&l, 12);
    if (!testa || memcmp(testa, "FORM", 4) != 0 || memcmp(testa + 8, "8SVX", 4) != 0) {
        free(dati);
        amiga_diag("[dos]", "%s: \"%s\" non e' un 8SVX\n", comando, percorso);
        amiga_esame("[audio] \"%s\" non suonato: \"%s\" non e' un 8SVX", campione, percorso);
        return;
    }
    const uint8_t *vhdr = nullptr, *corpo = nullptr;
    size_t n_corpo = 0;
    while (lettore_resto(&l) >= 8) {
        const uint8_t *id = lettore_prendi(&l, 4);
        const uint32_t dimensione = lettore_be32(&l);
        const size_t resto = lettore_resto(&l);
        const uint8_t *inizio = l.dati + l.posizione;
        if (memcmp(id, "VHDR", 4) == 0 && dimensione >= MIN_VHDR && resto >= MIN_VHDR)
            vhdr = inizio;
        if (memcmp(id, "BODY", 4) == 0) {
            corpo = inizio;
            n_corpo = dimensione < resto ? dimensione : resto;
        }
        const uint64_t passo = (uint64_t(dimensione) + 1) & ~uint64_t(1);
        if (passo >= resto) break;
        lettore_salta(&l, size_t(passo));
    }
    const char *difetto = !vhdr || !corpo ? "senza VHDR o BODY"
                          : vhdr[15] != 0 ? "compresso"
                                          : nullptr;
    if (difetto) {
        free(dati);
        amiga_diag("[audio]", "\"%s\" non suonato: 8SVX %s\n", campione, difetto);
        amiga_esame("[audio] \"%s\" non suonato: 8SVX %s", campione, difetto);
        return;
    }

    uint64_t lunghezza = uint64_t(be32(vhdr)) + be32(vhdr + 4);
    if (lunghezza == 0 || lunghezza > n_corpo) lunghezza = n_corpo;
    lunghezza &= ~uint64_t(1);
    const uint32_t byte = uint32_t(lunghezza);
    uint32_t hz = hz_opzione ? hz_opzione : uint32_t((vhdr[12] << 8) | vhdr[13]);
    if (hz == 0) hz = HZ_PREDEFINITI;
    uint32_t periodo = HZ_PERIODO / hz;
    if (periodo < PERIODO_MINIMO) periodo = PERIODO_MINIMO;
    if (periodo > PERIODO_MASSIMO) periodo = PERIODO_MASSIMO;
    uint32_t volume = volume_opzione ? volume_opzione : be32(vhdr + 16) >> 10;
    if (volume > VOLUME_MASSIMO) volume = VOLUME_MASSIMO;

    const uint32_t chip = byte ? os_alloca(byte, MEMF_CHIP) : 0;
    if (chip == 0) {
        free(dati);
        amiga_diag("[audio]", "\"%s\" non suonato: niente memoria chip per %u byte\n", campione,
                   byte);
        amiga_esame("[audio] \"%s\" non suonato: niente memoria chip per %u byte", campione, byte);
        return;
    }
    for (uint32_t i = 0; i < byte; i++)
        m68k_write8(chip + i, corpo[i]);
    free(dati);

    if (getenv("AMIGA_SOLO_CARICA")) {
        amiga_diag("[prova]", "ok %s \"%s\" -> \"%s\" %u byte %u Hz vol %u\n", comando, campione,
                   percorso, byte, hz, volume);
        os_libera(chip, byte);
        return;
    }
    if (os_traccia)
        amiga_diag("[dos]", "q%llu %s \"%s\": %u byte a %u Hz vol %u canali %d%s\n",
                   (unsigned long long)g_os_quadri, comando, campione, byte, hz, volume, int(modo),
                   run ? " (run)" : "");
    // Impact sounds ask for their channels at a higher precedence than the
    // ordinary effects, so that they are heard over them.
    const int32_t precedenza =
        strstr(campione, "Impact/") || strstr(percorso, "Impact/") || strstr(percorso, "impact/")
            ? 1
            : 0;
    const Maschere &m = kMaschere[modo];
    if (run) {
        os_audio_c_suona_dopo(chip, byte, int32_t(periodo), int32_t(volume), m.m, m.n, precedenza,
                              -1, campione);
        return;
    }
    // A line run inside a frame (AMIGA_COMANDI's, at frame 50) cannot wait
    // frame by frame: the frame wait only moves the clock there, and Paula
    // does not play on. Such a play goes on as a run play does.
    int32_t slot = -1;
    for (int quadri = 0;; quadri++) {
        slot =
            os_audio_c_prova(chip, byte, int32_t(periodo), int32_t(volume), m.m, m.n, precedenza);
        if (slot >= 0 || quadri >= QUADRI_ATTESA) break;
        if (!os_task_attendi_quadro()) {
            os_audio_c_suona_dopo(chip, byte, int32_t(periodo), int32_t(volume), m.m, m.n,
                                  precedenza, -1, campione);
            return;
        }
    }
    if (slot < 0) {
        g_dstat.suoni_saltati++;
        amiga_diag("[audio]", "\"%s\" saltato: i canali erano ancora occupati dopo 6 s\n",
                   campione);
        amiga_esame("[audio] \"%s\" saltato: canali occupati per 6 s", campione);
        os_libera(chip, byte);
        return;
    }
    // The player's frame step frees the slot once the sample has ended.
    while (!os_audio_c_finito(slot))
        if (!os_task_attendi_quadro()) return;
}
