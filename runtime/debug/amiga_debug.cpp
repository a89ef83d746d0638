// The debugging and coverage tools: the recording core that is always on.
#include "runtime/debug/amiga_debug.h"

#include "runtime/amiga_memoria.h"
#include "runtime/descrittore_gioco.h"
#include "runtime/recomp.h"

DebugStats g_dstat;

namespace {

struct ScritturaRiportata {
    uint64_t riportate;
    DebugScrittura ultima;
};

struct StatoDebug {
    // The switches amiga_debug_init was given.
    int attivo;
    int finestra;
    // The frame being run, stamped on every record; set by the frame step.
    uint64_t quadro;
    // Recent calls; call n lies in slot n mod DEBUG_MAX_CHIAMATE.
    DebugChiamata ch[DEBUG_MAX_CHIAMATE];
    uint64_t n_ch;
    // Watched writes that changed a value; write n in slot n mod DEBUG_MAX_SCRITTURE.
    DebugScritturaOsservata scr[DEBUG_MAX_SCRITTURE];
    uint64_t n_scr;
    // Library calls per library number and vector index, with the vector's
    // name and the registry row as the bridge gave them at the first call.
    uint64_t api[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
    const char *api_nome[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
    const VoceLibreria *api_lib[DEBUG_MAX_LIBRERIE];
    // This run's program-point bitmap, from start-up.
    uint8_t *cop;
    uint32_t cop_byte;
    // Every report the write accessors made, for the memory tests.
    ScritturaRiportata riportate;
};
StatoDebug s_debug;

// Bytes a watched variable covers, by its type.
uint32_t larghezza(uint32_t tipo) {
    switch (tipo) {
    case 1:
    case 4:
        return 2;
    case 2:
        return 4;
    case 5:
        return 8;
    default:
        return 1;
    }
}

// Marks the watched variables' bytes as observed, so that the write
// accessors report writes to them.
void osserva_variabili() {
    for (int i = 0; i < g_debug_gioco.n_variabili; i++) {
        const VariabileGioco &v = g_debug_gioco.variabili[i];
        const uint32_t n = larghezza(v.tipo);
        for (uint32_t k = 0; k < n; k++) {
            const uint64_t a = uint64_t(v.indirizzo) + k;
            if (a >= AMIGA_OSSERVATI_LIMITE) break;
            g_debug_osservati[a >> 3] |= uint8_t(1u << (a & 7));
        }
    }
}

} // namespace

void amiga_debug_init(int acceso, int finestra) {
    s_debug.attivo = acceso;
    s_debug.finestra = finestra;
    if (!acceso) return;
    // TODO(debug tools): the names file, the event table, the examination
    // report, the messages file and the window come with the tools' own
    // issue (this game has no names file and no watched variables).
    osserva_variabili();
}

int amiga_debug_acceso() {
    return s_debug.attivo;
}
int amiga_debug_finestra() {
    return s_debug.finestra;
}

void amiga_debug_chiamata(uint32_t ritorno, uint32_t a7) {
    s_debug.ch[s_debug.n_ch % DEBUG_MAX_CHIAMATE] = {s_debug.quadro, ritorno, a7};
    s_debug.n_ch++;
    s_ultima_chiamata = ritorno;
    for (int i = 0; i < g_debug_gioco.n_agganci; i++)
        if (g_debug_gioco.agganci[i].ritorno == ritorno) g_debug_gioco.agganci[i].funzione(ritorno);
}

void amiga_debug_scrittura(uint32_t indirizzo, int dimensione, uint32_t vecchio, uint32_t nuovo) {
    s_debug.riportate.riportate++;
    s_debug.riportate.ultima = {indirizzo, dimensione, vecchio, nuovo};
    if (vecchio == nuovo) return;
    s_debug.scr[s_debug.n_scr % DEBUG_MAX_SCRITTURE] = {
        s_debug.quadro, indirizzo, vecchio, nuovo, s_ultima_chiamata, uint8_t(dimensione)};
    s_debug.n_scr++;
}

void amiga_debug_api(int libreria, int vettore, const VoceLibreria *voce, const char *nome) {
    g_dstat.chiamate_libreria++;
    if (libreria < 0 || libreria >= DEBUG_MAX_LIBRERIE || vettore < 0 ||
        vettore >= DEBUG_MAX_VETTORI)
        return;
    if (s_debug.api[libreria][vettore]++ == 0) {
        s_debug.api_nome[libreria][vettore] = nome;
        s_debug.api_lib[libreria] = voce;
    }
}

// TODO(debug tools): the examination report is switched on by the window
// mode's set-up, which comes with the tools' own issue; off until then.
void amiga_esame(const char *, ...) {}

// TODO(debug tools): event coverage lives in the event table, made by the
// window mode's or AMIGA_DEBUG_FOTO's set-up with the tools' own issue;
// without the table every event is ignored.
void amiga_debug_evento_gioco(const char *, const char *) {}

// TODO(debug tools): the comparison bitmaps of earlier runs and of the
// known program points are loaded with the tools' own issue.
void amiga_debug_copertura(uint8_t *mappa, uint32_t byte) {
    s_debug.cop = mappa;
    s_debug.cop_byte = byte;
}

// TODO(debug tools): the window's redraw, the measurement and the photo
// frame come with the tools' own issue.
void amiga_debug_quadro(uint64_t quadro) {
    s_debug.quadro = quadro;
}

// TODO(debug tools): F11, Shift+F11 and the debug window's own events come
// with the window; until then no event is the tools'.
int amiga_debug_evento(const SDL_Event *) {
    return 0;
}

uint64_t amiga_debug_n_chiamate() {
    return s_debug.n_ch;
}

bool amiga_debug_chiamata_n(uint64_t i, DebugChiamata *chiamata) {
    if (i >= s_debug.n_ch || s_debug.n_ch - i > DEBUG_MAX_CHIAMATE) return false;
    *chiamata = s_debug.ch[i % DEBUG_MAX_CHIAMATE];
    return true;
}

uint64_t amiga_debug_n_scritture() {
    return s_debug.n_scr;
}

bool amiga_debug_scrittura_n(uint64_t i, DebugScritturaOsservata *scrittura) {
    if (i >= s_debug.n_scr || s_debug.n_scr - i > DEBUG_MAX_SCRITTURE) return false;
    *scrittura = s_debug.scr[i % DEBUG_MAX_SCRITTURE];
    return true;
}

uint64_t amiga_debug_api_n(int libreria, int vettore, const char **nome,
                           const VoceLibreria **voce) {
    if (libreria < 0 || libreria >= DEBUG_MAX_LIBRERIE || vettore < 0 ||
        vettore >= DEBUG_MAX_VETTORI) {
        if (nome) *nome = nullptr;
        if (voce) *voce = nullptr;
        return 0;
    }
    if (nome) *nome = s_debug.api_nome[libreria][vettore];
    if (voce) *voce = s_debug.api_lib[libreria];
    return s_debug.api[libreria][vettore];
}

uint64_t amiga_debug_scritture_riportate(DebugScrittura *ultima) {
    if (ultima) *ultima = s_debug.riportate.ultima;
    return s_debug.riportate.riportate;
}

void amiga_debug_scritture_azzera() {
    s_debug.riportate = {};
}
