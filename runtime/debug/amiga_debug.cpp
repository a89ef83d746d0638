// The debugging and coverage tools: the recording core (rings of recent
// calls and watched writes, library-call counts, named events counted across
// runs, program-point coverage compared with earlier runs), the examination
// report and the game's messages, and the debug window with its dumps.
#include "runtime/debug/amiga_debug.h"

#include <SDL2/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/librerie.h"
#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/font_debug.h"
#include "runtime/descrittore_gioco.h"
#include "runtime/recomp.h"

// Running totals, read here by difference: misura copies the whole struct into a snapshot and
// divides the growth between two snapshots by the elapsed time. The panel shows the file and sound
// counts as they are. amiga_debug_azzera does not clear it, so a reader has to compare two values
// rather than expect a start from zero.
DebugStats g_dstat;
// True from an amiga_debug_init with the tools switched on until amiga_debug_azzera.
bool g_debug_chiamate_interpretate = false;

namespace {

// Has to stay a power of two: the probing in evento and amiga_debug_evento_conta wraps with &
// (EV_SLOT - 1), which reaches every slot only then.
constexpr int EV_SLOT = 32768;
// The slots kept free guarantee that a search for an absent key meets an empty slot and stops
// there.
constexpr int EV_MAX = EV_SLOT - 16; // 16 slots always stay free
constexpr int EV_CHIAVE = 100;       // 99 bytes and the NUL
// Cap on the report lines of one session, so that a chatty run cannot fill the disk; the session
// heading is not counted.
constexpr int ESAME_RIGHE = 20000;
constexpr int PERCORSO = 1100;

// One slot of the open-addressing table. The two counts stay apart so that an event can be called
// new when both are zero; the file gets their sum.
struct Evento {
    char chiave[EV_CHIAVE]; // kind, a tab, the name; empty = free slot
    uint64_t prima;         // count of earlier runs
    uint64_t ora;           // count of this run
};

// One row of the names file. A name longer than 63 bytes is cut when it is loaded.
struct Nome {
    uint32_t indirizzo;
    char nome[64];
};

// Counts every report, also those where the value did not change, which the ring of watched writes
// leaves out.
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
    // Folder of the files kept across runs, with its trailing separator;
    // empty (the current folder) unless in window mode.
    char base[1024];
    // Recent calls; call n lies in slot n mod DEBUG_MAX_CHIAMATE.
    DebugChiamata ch[DEBUG_MAX_CHIAMATE];
    // Calls recorded since the start, not the number held. It only grows, so both the slot and the
    // age of an entry follow from it; the same goes for n_scr, n_ultimi and n_msg.
    uint64_t n_ch;
    // Watched writes that changed a value; write n in slot n mod DEBUG_MAX_SCRITTURE.
    DebugScritturaOsservata scr[DEBUG_MAX_SCRITTURE];
    uint64_t n_scr;
    // Library calls per library number and vector index, with the vector's
    // name and the registry row as the bridge gave them at the first call,
    // and the part of each count already folded into the event table.
    uint64_t api[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
    // The pointers are stored as given, with no copy of the text, so the names and registry rows
    // must stay valid until the last save at exit.
    const char *api_nome[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
    const VoceLibreria *api_lib[DEBUG_MAX_LIBRERIE];
    // Without this second table each periodic save would add the whole count again. With 100 calls
    // already folded and 120 now, only 20 go into the event table.
    uint64_t api_salvate[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
    // Named events: made only in window mode or with AMIGA_DEBUG_FOTO.
    Evento *ev;
    int n_ev;
    DebugEventoRecente ultimi[DEBUG_MAX_RECENTI];
    uint64_t n_ultimi;
    // Events first seen in this run, counted by amiga_debug_evento_gioco only; library calls
    // folded in at a save do not add to it.
    int esame_nuovi;
    // This run's program-point bitmap, from start-up; the earlier runs' and
    // the known points' (null when missing), with the program's range.
    uint8_t *cop;
    uint32_t cop_byte;
    uint8_t *cop_prima;
    uint8_t *siti;
    uint32_t inizio_programma;
    uint32_t fine_programma; // 0: no upper bound
    // The game's names, sorted by address.
    Nome *nomi;
    int n_nomi;
    // The frame whose picture of the window is saved; -1 for none.
    int foto = -1;
    // The examination report and the game's messages.
    int esame_attivo;
    FILE *esame;
    int esame_righe;
    DebugMessaggio msg[DEBUG_MAX_MESSAGGI];
    uint64_t n_msg;
    FILE *log_msg;
    // Every report the write accessors made, for the memory tests.
    ScritturaRiportata riportate;
};
StatoDebug s_debug;

// The folder a test put the files in, kept across resets.
char s_base_prova[1024];
// Exit steps are registered once per process.
bool s_salva_registrata = false;
bool s_fine_registrata = false;

// Joins folder and name with nothing between them, so the folder must already end in its
// separator. The result lives in the caller's buffer and is cut when it does not fit.
char *percorso(char *buf, size_t dim, const char *nome) {
    snprintf(buf, dim, "%s%s", s_debug.base, nome);
    return buf;
}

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
            // The sum is made in 64 bits, so an address near the top of the 32-bit range cannot
            // wrap round to low memory before this limit is tested.
            if (a >= AMIGA_OSSERVATI_LIMITE) break;
            // One bit for each byte address, lowest bit first: address $1003 sets bit 3 of byte
            // $200.
            g_debug_osservati[a >> 3] |= uint8_t(1u << (a & 7));
        }
    }
}

// 32-bit FNV-1a: xor the byte, then multiply, with the overflow wrapping as part of the hash. The
// value is not stored in any file, only used to pick the first slot.
uint32_t fnv1a(const char *testo) {
    uint32_t h = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(testo); *p; p++) {
        h ^= *p;
        h *= 16777619u;
    }
    return h;
}

// Finds or adds a key; null without a table, when the table is full, or
// after a whole round of probes.
Evento *evento(const char *chiave) {
    if (!s_debug.ev) return nullptr;
    char k[EV_CHIAVE];
    // The key is cut before it is hashed and compared, so a name that is too long finds its own
    // slot again the next time. Two keys equal in their first 99 bytes share one slot.
    snprintf(k, sizeof k, "%s", chiave);
    uint32_t i = fnv1a(k) & (EV_SLOT - 1);
    for (int prove = 0; prove < EV_SLOT; prove++, i = (i + 1) & (EV_SLOT - 1)) {
        Evento &e = s_debug.ev[i];
        if (e.chiave[0] == '\0') {
            // Only new keys are refused when the table is full; those already in it are still
            // found and counted.
            if (s_debug.n_ev >= EV_MAX) return nullptr;
            memcpy(e.chiave, k, sizeof k);
            s_debug.n_ev++;
            return &e;
        }
        if (strcmp(e.chiave, k) == 0) return &e;
    }
    return nullptr;
}

// A missing map reads as all zeros, which lets misura ask about the earlier runs and the known
// points without testing for null each time.
int bit(const uint8_t *mappa, uint32_t n) {
    return mappa ? (mappa[n >> 3] >> (n & 7)) & 1 : 0;
}

// Half-open range: the start belongs to the program, the end does not. An end of 0 leaves only the
// lower bound.
int nel_programma(uint32_t a) {
    return a >= s_debug.inizio_programma && (s_debug.fine_programma == 0 || a < s_debug.fine_programma);
}

// Reads back the lines amiga_debug_salva writes: kind, tab, name, tab, count. Lines with fewer
// than two tabs are skipped, and a missing file simply means no earlier runs.
void carica_eventi() {
    char nome[PERCORSO];
    FILE *f = lp_fopen(percorso(nome, sizeof nome, "copertura_giocatore.txt"), "r");
    if (!f) return;
    char riga[512];
    while (fgets(riga, sizeof riga, f)) {
        if (riga[0] == '#') continue;
        char *t1 = strchr(riga, '\t');
        char *t2 = t1 ? strchr(t1 + 1, '\t') : nullptr;
        if (!t2) continue;
        *t2 = '\0';
        const uint64_t volte = strtoull(t2 + 1, nullptr, 10);
        // Added rather than assigned, so lines whose keys are the same, also after cutting, sum
        // up.
        if (Evento *e = evento(riga)) e->prima += volte;
    }
    fclose(f);
}

void crea_tabella() {
    // Both the photo option and window mode ask for the table; the second request must not read
    // the file again, or the earlier counts would double.
    if (s_debug.ev) return;
    s_debug.ev = static_cast<Evento *>(calloc(EV_SLOT, sizeof(Evento)));
    // Without memory the events stay off, as without the option.
    if (s_debug.ev) carica_eventi();
}

void salva_all_uscita() {
    amiga_debug_salva();
}

// Returns a zero-filled block of dim bytes with the file's content copied over its start, so a
// shorter file leaves the rest as "not reached". Null when the file is missing or has no map
// bytes. The caller frees it.
uint8_t *leggi_bitmap(const char *file, uint32_t dim, bool intestazione) {
    char nome[PERCORSO];
    FILE *f = lp_fopen(percorso(nome, sizeof nome, file), "rb");
    if (!f) return nullptr;
    uint8_t *m = static_cast<uint8_t *>(calloc(1, dim));
    if (!m) {
        fclose(f);
        return nullptr;
    }
    if (intestazione) {
        fseek(f, 0, SEEK_END);
        const long lunghezza = ftell(f);
        fseek(f, 0, SEEK_SET);
        // The header holds either the start address alone or start and end; the file's length
        // tells which. For a map of 1000 bytes, a file of 1008 has both addresses, and any other
        // length is read as having four header bytes.
        const size_t n = lunghezza == long(dim) + 8 ? 8 : 4;
        uint8_t t[8];
        if (fread(t, 1, n, f) == n) {
            // Big-endian, as on the 68k: the bytes 00 02 10 00 give $00021000. A four-byte header
            // leaves the end address untouched.
            s_debug.inizio_programma = uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
            if (n == 8)
                s_debug.fine_programma = uint32_t(t[4]) << 24 | uint32_t(t[5]) << 16 | uint32_t(t[6]) << 8 | t[7];
        }
    }
    const size_t letti = fread(m, 1, dim, f);
    fclose(f);
    if (letti == 0) {
        free(m);
        return nullptr;
    }
    return m;
}

// Compares instead of subtracting: the difference of two unsigned addresses may not fit the int
// that qsort expects.
int cmp_nome(const void *a, const void *b) {
    const uint32_t x = static_cast<const Nome *>(a)->indirizzo;
    const uint32_t y = static_cast<const Nome *>(b)->indirizzo;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Each useful line is a hexadecimal address, a comma and a name; whatever follows a second comma
// is dropped. "1A40,disegna,x" becomes $1A40 and "disegna". The table must end up sorted, because
// dove searches it by halving.
void carica_nomi(const char *file) {
    if (!file) return;
    FILE *f = lp_fopen(file, "r");
    if (!f) return;
    int capienza = 0;
    char riga[512];
    while (fgets(riga, sizeof riga, f)) {
        if (riga[0] == '#' || riga[0] == '\n' || riga[0] == '\r' || riga[0] == '\0') continue;
        char *virgola = strchr(riga, ',');
        if (!virgola) continue;
        char *nome = virgola + 1;
        nome[strcspn(nome, ",\r\n")] = '\0';
        if (s_debug.n_nomi == capienza) {
            const int nuova = capienza ? capienza * 2 : 256;
            Nome *n = static_cast<Nome *>(realloc(s_debug.nomi, size_t(nuova) * sizeof(Nome)));
            // A failed realloc leaves the old block valid, so the names read up to here are kept
            // and still get sorted below.
            if (!n) break;
            s_debug.nomi = n;
            capienza = nuova;
        }
        Nome &r = s_debug.nomi[s_debug.n_nomi++];
        r.indirizzo = uint32_t(strtoul(riga, nullptr, 16));
        snprintf(r.nome, sizeof r.nome, "%s", nome);
    }
    fclose(f);
    if (s_debug.n_nomi > 1) qsort(s_debug.nomi, size_t(s_debug.n_nomi), sizeof(Nome), cmp_nome);
}

void scrivi_riga_esame(const char *formato, va_list argomenti) {
    if (!s_debug.esame_attivo) return;
    // The file is opened at the first line written, so a session with nothing to report adds no
    // heading. If the opening fails, the next line tries again.
    if (!s_debug.esame) {
        char nome[PERCORSO];
        lp_mkdir(percorso(nome, sizeof nome, "esame"));
        s_debug.esame = lp_fopen(percorso(nome, sizeof nome, "esame/novita.txt"), "a");
        if (!s_debug.esame) return;
        char data[64];
        const time_t t = time(nullptr);
        struct tm locale;
        localtime_r(&t, &locale);
        strftime(data, sizeof data, "%Y-%m-%d %H:%M:%S", &locale);
        fprintf(s_debug.esame, "== sessione del %s\n", data);
    }
    // Past the cap lines are dropped silently, among them the closing summary of esame_fine.
    if (s_debug.esame_righe++ > ESAME_RIGHE) return;
    fprintf(s_debug.esame, "q%-7llu ", (unsigned long long)s_debug.quadro);
    vfprintf(s_debug.esame, formato, argomenti);
    fputc('\n', s_debug.esame);
    // Flushed line by line, so that the report is on disk up to the last line even if the game
    // crashes.
    fflush(s_debug.esame);
}

// Exit step for the report. It must run before the final save, since it goes through the event
// counters of this run and the report file.
void esame_fine() {
    unsigned nuovi = 0;
    if (s_debug.cop && s_debug.cop_prima)
        for (uint32_t i = 0; i < s_debug.cop_byte; i++)
            nuovi += unsigned(__builtin_popcount(unsigned(s_debug.cop[i] & ~s_debug.cop_prima[i])));
    amiga_esame("fine sessione: %d eventi nuovi, %u punti del programma raggiunti per la prima volta",
                s_debug.esame_nuovi, nuovi);
}

void apri_messaggi() {
    char nome[PERCORSO];
    if (s_debug.esame_attivo) {
        lp_mkdir(percorso(nome, sizeof nome, "esame"));
        s_debug.log_msg = lp_fopen(percorso(nome, sizeof nome, "esame/messaggi.txt"), "a");
    } else {
        // Without window mode the file goes to the current folder.
        s_debug.log_msg = lp_fopen("messaggi.log", "a");
    }
    if (s_debug.log_msg) {
        fprintf(s_debug.log_msg, "---- avvio %ld\n", long(int32_t(time(nullptr))));
        fflush(s_debug.log_msg);
    }
}

void apri();
void chiudi_finestra_prova();

} // namespace


// Call it before amiga_debug_copertura: in window mode this sets the folder from which the
// coverage maps are read and to which they are saved.
void amiga_debug_init(int acceso, int finestra) {
    s_debug.attivo = acceso;
    s_debug.finestra = finestra;
    if (!acceso) return;
    g_debug_chiamate_interpretate = true;
    carica_nomi(g_debug_gioco.file_nomi);
    // Comes after the names and before any folder is chosen because it depends only on the game's
    // description; from here on writes to these bytes are reported to amiga_debug_scrittura.
    osserva_variabili();
    // The folder first, so that a photo frame in window mode reads the
    // earlier counts from the same place the save writes them.
    if (finestra)
        snprintf(s_debug.base, sizeof s_debug.base, "%s",
                 s_base_prova[0] ? s_base_prova : amiga_cartella_eseguibile());
    if (const char *foto = getenv("AMIGA_DEBUG_FOTO")) {
        s_debug.foto = atoi(foto);
        crea_tabella();
        if (!s_salva_registrata) s_salva_registrata = atexit(salva_all_uscita) == 0;
    }
    if (finestra) {
        crea_tabella();
        if (!s_salva_registrata) s_salva_registrata = atexit(salva_all_uscita) == 0;
        s_debug.esame_attivo = 1;
        // Registered after the save, so it runs before it.
        if (!s_fine_registrata) s_fine_registrata = atexit(esame_fine) == 0;
        apri();
    }
    // Last, because the choice between the report folder and the current one depends on
    // esame_attivo, set just above in window mode.
    apri_messaggi();
}

int amiga_debug_acceso() {
    return s_debug.attivo;
}
int amiga_debug_finestra() {
    return s_debug.finestra;
}

// Runs on every recorded call, so it stays short: one ring slot, one counter, one pass over the
// hooks.
void amiga_debug_chiamata(uint32_t ritorno, uint32_t a7) {
    s_debug.ch[s_debug.n_ch % DEBUG_MAX_CHIAMATE] = {s_debug.quadro, ritorno, a7};
    s_debug.n_ch++;
    s_ultima_chiamata = ritorno;
    // Hooks run after the call is recorded, so a hook that reads the ring finds its own call as
    // the newest. All hooks with this return address run, in table order.
    for (int i = 0; i < g_debug_gioco.n_agganci; i++)
        if (g_debug_gioco.agganci[i].ritorno == ritorno) g_debug_gioco.agganci[i].funzione(ritorno);
}

void amiga_debug_scrittura(uint32_t indirizzo, int dimensione, uint32_t vecchio, uint32_t nuovo) {
    s_debug.riportate.riportate++;
    s_debug.riportate.ultima = {indirizzo, dimensione, vecchio, nuovo};
    // A write of the same value counts as reported but takes no ring slot, so repeated stores do
    // not push out the real changes.
    if (vecchio == nuovo) return;
    s_debug.scr[s_debug.n_scr % DEBUG_MAX_SCRITTURE] = {
        s_debug.quadro, indirizzo, vecchio, nuovo, s_ultima_chiamata, uint8_t(dimensione)};
    s_debug.n_scr++;
}

void amiga_debug_api(int libreria, int vettore, const VoceLibreria *voce, const char *nome) {
    // Counted before the range check, so calls with a library or vector number too large for the
    // tables still show in the calls per second.
    g_dstat.chiamate_libreria++;
    if (libreria < 0 || libreria >= DEBUG_MAX_LIBRERIE || vettore < 0 ||
        vettore >= DEBUG_MAX_VETTORI)
        return;
    // The old count of 0 marks the first call, the only moment when name and row are stored. The
    // row is per library, so the first call of another vector stores it again.
    if (s_debug.api[libreria][vettore]++ == 0) {
        s_debug.api_nome[libreria][vettore] = nome;
        s_debug.api_lib[libreria] = voce;
    }
}

void amiga_esame(const char *formato, ...) {
    if (!s_debug.esame_attivo) return;
    va_list argomenti;
    va_start(argomenti, formato);
    scrivi_riga_esame(formato, argomenti);
    va_end(argomenti);
}

// Counts a named event and, the first time ever it is seen, puts a line in the report. Library
// calls do not come this way: they are counted in the api table and reach the event table in
// amiga_debug_salva.
void amiga_debug_evento_gioco(const char *tipo, const char *nome) {
    if (!s_debug.ev) return;
    char chiave[EV_CHIAVE];
    snprintf(chiave, sizeof chiave, "%s\t%s", tipo, nome);
    Evento *e = evento(chiave);
    if (!e) return;
    // Must be read before the increment. An event loaded from the file with a count of 12 is
    // therefore not new, even at its first occurrence in this run.
    const bool nuovo = e->prima == 0 && e->ora == 0;
    e->ora++;
    if (nuovo) {
        s_debug.esame_nuovi++;
        amiga_esame("nuovo %s: %s", tipo, nome);
    }
    // Keys are counted and may be reported as new, but typing would flood the short list of recent
    // events, so they stop here.
    if (strcmp(tipo, "tasto") == 0) return;
    DebugEventoRecente &r = s_debug.ultimi[s_debug.n_ultimi % DEBUG_MAX_RECENTI];
    s_debug.n_ultimi++;
    r.quadro = s_debug.quadro;
    r.nuovo = nuovo;
    snprintf(r.testo, sizeof r.testo, "%-6s %s", tipo, nome);
}

// Takes over the run's live map by pointer and reads the two saved maps of the same size. A second
// call replaces the saved ones, hence the frees.
void amiga_debug_copertura(uint8_t *mappa, uint32_t byte) {
    s_debug.cop = mappa;
    s_debug.cop_byte = byte;
    free(s_debug.cop_prima);
    s_debug.cop_prima = leggi_bitmap("copertura_giocatore.bin", byte, false);
    // With no earlier file an empty map takes its place: every point reached then counts as new,
    // and the save below, which wants both maps, can write the first file.
    if (!s_debug.cop_prima) s_debug.cop_prima = static_cast<uint8_t *>(calloc(1, byte));
    free(s_debug.siti);
    s_debug.siti = leggi_bitmap("copertura_siti.bin", byte, true);
}

// Writes the totals of all runs. It can be called any number of times: prima and ora are not
// merged in memory, so each save rewrites the same sum plus what has happened since.
void amiga_debug_salva() {
    if (!s_debug.ev) return;
    for (int l = 0; l < DEBUG_MAX_LIBRERIE; l++) {
        for (int v = 0; v < DEBUG_MAX_VETTORI; v++) {
            // Only the growth since the last save goes into the event table; a vector that was not
            // called since then costs nothing more.
            const uint64_t d = s_debug.api[l][v] - s_debug.api_salvate[l][v];
            if (d == 0) continue;
            const char *libreria = s_debug.api_lib[l] ? s_debug.api_lib[l]->nome : "?";
            char nome[EV_CHIAVE * 2];
            if (s_debug.api_nome[l][v])
                snprintf(nome, sizeof nome, "%s/%s", libreria, s_debug.api_nome[l][v]);
            else
                snprintf(nome, sizeof nome, "%s/LVO-%d", libreria, 6 * (v + 1));
            char chiave[EV_CHIAVE * 2 + 8];
            snprintf(chiave, sizeof chiave, "api\t%s", nome);
            if (Evento *e = evento(chiave)) e->ora += d;
            s_debug.api_salvate[l][v] = s_debug.api[l][v];
        }
    }
    char nuovo[PERCORSO], vecchio[PERCORSO];
    percorso(nuovo, sizeof nuovo, "copertura_giocatore.txt.nuovo");
    percorso(vecchio, sizeof vecchio, "copertura_giocatore.txt");
    if (FILE *f = lp_fopen(nuovo, "w")) {
        fputs("# copertura delle partite giocate con --debug: tipo, nome, volte (tutte le sessioni)\n", f);
        for (int i = 0; i < EV_SLOT; i++) {
            const Evento &e = s_debug.ev[i];
            if (e.chiave[0])
                fprintf(f, "%s\t%llu\n", e.chiave, (unsigned long long)(e.prima + e.ora));
        }
        // The new file is written and closed under another name before the old one is removed, so
        // a run stopped in the middle of the writing still leaves the earlier counts on disk.
        fclose(f);
        lp_remove(vecchio);
        lp_rename(nuovo, vecchio);
    }
    if (s_debug.cop && s_debug.cop_prima) {
        percorso(nuovo, sizeof nuovo, "copertura_giocatore.bin.nuovo");
        percorso(vecchio, sizeof vecchio, "copertura_giocatore.bin");
        if (FILE *f = lp_fopen(nuovo, "wb")) {
            // A point once reached stays reached. cop_prima itself is not updated, so the points
            // new in this run keep their status after a periodic save.
            for (uint32_t i = 0; i < s_debug.cop_byte; i++)
                fputc(s_debug.cop[i] | s_debug.cop_prima[i], f);
            fclose(f);
            lp_remove(vecchio);
            lp_rename(nuovo, vecchio);
        }
    }
}

// The ring entry may cut the text to its field, while the log file receives it whole. The flush
// keeps the last message readable after a crash.
void amiga_debug_messaggio(int numero, const char *testo) {
    DebugMessaggio &m = s_debug.msg[s_debug.n_msg % DEBUG_MAX_MESSAGGI];
    s_debug.n_msg++;
    m.quadro = s_debug.quadro;
    m.numero = numero;
    snprintf(m.testo, sizeof m.testo, "%s", testo);
    if (s_debug.log_msg) {
        fprintf(s_debug.log_msg, "q%llu #%d: %s\n", (unsigned long long)m.quadro, numero, testo);
        fflush(s_debug.log_msg);
    }
}

// ---- The debug window and the dumps.

namespace {

constexpr int LARGHEZZA = 1280;
constexpr int ALTEZZA = 960;

constexpr uint32_t FONDO = 0xFF101820;
constexpr uint32_t TITOLO = 0xFF60D0FF;
constexpr uint32_t NORMALE = 0xFFE8E8E8;
constexpr uint32_t AMBRA = 0xFFFFC040;
constexpr uint32_t GRIGIO = 0xFF8090A0;
constexpr uint32_t VERDE = 0xFF60E070;
constexpr uint32_t ROSSO = 0xFFFF6060;
constexpr uint32_t BARRA_VUOTA = 0xFF2A3440;

// Same order as the enum below, whose values index both this table and Misure::per_tipo. A new
// kind has to be added in both places and in the loop bound in misura.
const char *const s_tipi[] = {"api", "suono", "file", "menu", "tasto", "schermo", "manca"};
enum { T_API, T_SUONO, T_FILE, T_MENU, T_TASTO, T_SCHERMO, T_MANCA };

// Copy of the running totals at one moment. Rates come from subtracting two of these, so the
// counters themselves never need resetting.
struct Istantanea {
    uint32_t tick; // 0: none yet
    uint64_t quadro;
    uint64_t quadri_cpu;
    uint64_t attesa_us;
    uint64_t vhpos;
    DebugStats stat;
    uint64_t api[DEBUG_MAX_LIBRERIE][DEBUG_MAX_VETTORI];
};

// Figures worked out by misura and held until the next measurement, so redraws in between show the
// same numbers.
struct Misure {
    double fps, carico, per_cicli;
    double tradotte, libreria, interpretate, salti, letture, scritture, cia, vhpos;
    int sessione, raggiunti, nuovi, noti, noti_dentro, raggiunti_dentro, raggiunti_fuori;
    int funzioni;
    int per_tipo[8];
};

// The pixel buffer is the real drawing target; the SDL objects only show it. That is why photos
// and tests work with no window open.
struct StatoFinestra {
    uint32_t pix[LARGHEZZA * ALTEZZA];
    SDL_Window *win;
    SDL_Renderer *ren;
    SDL_Texture *tex;
    int aperta;
    uint32_t ultimo_disegno;
    uint32_t ultimo_salvataggio;
    Istantanea ora, prima;
    Misure m;
    // The clock of the measurements (SDL's ticks unless a test gives one).
    uint32_t (*orologio)();
};
StatoFinestra s_fin;

uint32_t ticks_sdl() {
    return SDL_GetTicks();
}

uint32_t adesso() {
    return s_fin.orologio ? s_fin.orologio() : ticks_sdl();
}

// Takes a snapshot at most once a second, however often it is called, and derives all the figures
// from it and the one before. It also drives the periodic save.
void misura() {
    const uint32_t t = adesso();
    // The unsigned difference stays right when the millisecond counter wraps.
    if (s_fin.ora.tick != 0 && t - s_fin.ora.tick < 1000) return;
    const bool cera = s_fin.ora.tick != 0;
    s_fin.prima = s_fin.ora;
    Istantanea &o = s_fin.ora;
    // A tick of 0 would read as "no snapshot".
    o.tick = t ? t : 1;
    o.quadro = s_debug.quadro;
    o.quadri_cpu = g_quadri_cpu;
    o.attesa_us = g_tempo_attesa_us;
    o.vhpos = g_amiga_letture_vhpos;
    o.stat = g_dstat;
    memcpy(o.api, s_debug.api, sizeof o.api);
    // The first snapshot has nothing to be compared with; figures appear with the second one.
    if (!cera) return;

    const Istantanea &p = s_fin.prima;
    Misure &m = s_fin.m;
    // At least one second, thanks to the test at the top, so the divisions below cannot meet a
    // zero.
    const double sec = double(o.tick - p.tick) / 1000.0;
    const uint64_t quadri = o.quadro - p.quadro;
    m.fps = double(quadri) / sec;
    // Can be zero when no frame was run in the interval. With 50 frames, 30 of them counted in
    // g_quadri_cpu, the result is 60%.
    m.per_cicli = quadri ? double(o.quadri_cpu - p.quadri_cpu) * 100.0 / double(quadri) : 0.0;
    // What is left after the time spent waiting: 600000 microseconds of waiting in one second give
    // a load of 40%.
    m.carico = 100.0 - double(o.attesa_us - p.attesa_us) * 100.0 / (sec * 1000000.0);
    m.tradotte = double(o.stat.chiamate_tradotte - p.stat.chiamate_tradotte) / sec;
    m.libreria = double(o.stat.chiamate_libreria - p.stat.chiamate_libreria) / sec;
    m.interpretate = double(o.stat.chiamate_interpretate - p.stat.chiamate_interpretate) / sec;
    m.salti = double(o.stat.salti_calcolati - p.stat.salti_calcolati) / sec;
    m.letture = double(o.stat.letture_chip - p.stat.letture_chip) / sec;
    m.scritture = double(o.stat.scritture_chip - p.stat.scritture_chip) / sec;
    m.cia = double(o.stat.accessi_cia - p.stat.accessi_cia) / sec;
    m.vhpos = double(o.vhpos - p.vhpos) / sec;

    if (s_debug.cop) {
        m.sessione = m.raggiunti = m.nuovi = m.noti = m.noti_dentro = 0;
        m.raggiunti_dentro = m.raggiunti_fuori = 0;
        const uint32_t bits = s_debug.cop_byte * 8;
        for (uint32_t n = 0; n < bits; n++) {
            const int r = bit(s_debug.cop, n);
            const int e = bit(s_debug.cop_prima, n);
            // Without the map of known points a bit that was never reached adds to no count, so it
            // is skipped early; with the map it still has to be counted as known.
            if (!r && !e && !s_debug.siti) continue;
            // Without the map every reached point is accepted as known, so the totals still work
            // while noti stays 0 and the panel shows no percentages.
            const int k = s_debug.siti ? bit(s_debug.siti, n) : 1;
            // One bit for every two bytes of address, since 68k instructions start on even
            // addresses: bit $800 stands for $1000.
            const int dentro = nel_programma(2 * n);
            if (s_debug.siti && k) {
                m.noti++;
                if (dentro) m.noti_dentro++;
            }
            if ((r || e) && k) {
                m.raggiunti++;
                if (dentro) m.raggiunti_dentro++;
                else m.raggiunti_fuori++;
            }
            // Counts this run's points even if the map does not know them, so it can exceed
            // raggiunti.
            m.sessione += r;
            if (r && !e) m.nuovi++;
        }
    }
    m.funzioni = 0;
    for (int l = 0; l < DEBUG_MAX_LIBRERIE; l++)
        for (int v = 0; v < DEBUG_MAX_VETTORI; v++)
            if (s_debug.api[l][v]) m.funzioni++;
    memset(m.per_tipo, 0, sizeof m.per_tipo);
    if (s_debug.ev) {
        for (int i = 0; i < EV_SLOT; i++) {
            const char *k = s_debug.ev[i].chiave;
            if (!k[0]) continue;
            for (int t = 0; t < 7; t++) {
                const size_t n = strlen(s_tipi[t]);
                // The tab must follow directly, otherwise a kind would also match a longer one
                // beginning with the same letters. Each slot is a distinct key, so this counts
                // different names and not occurrences.
                if (strncmp(k, s_tipi[t], n) == 0 && k[n] == '\t') {
                    m.per_tipo[t]++;
                    break;
                }
            }
        }
    }
    // Saves every half minute or so, so that a run that ends without its exit steps loses only the
    // latest part.
    if (o.tick - s_fin.ultimo_salvataggio > 30000) {
        s_fin.ultimo_salvataggio = o.tick;
        amiga_debug_salva();
    }
}

// All drawing goes through this clipping, so callers may pass positions partly outside the
// picture.
void punto(int x, int y, uint32_t colore) {
    if (x >= 0 && x < LARGHEZZA && y >= 0 && y < ALTEZZA) s_fin.pix[y * LARGHEZZA + x] = colore;
}

// Draws glyphs of 8 by 14 pixels and stops at the right edge without wrapping. Only set bits are
// painted, so the background shows through. Bytes outside printable ASCII become a question mark
// each, so a two-byte UTF-8 letter shows as two.
void testo(int x, int y, uint32_t colore, const char *t) {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(t); *p; p++) {
        if (x + 8 > LARGHEZZA) return;
        unsigned c = *p;
        // The pound sign's two UTF-8 bytes are drawn as one L.
        if (c == 0xC2 && p[1] == 0xA3) {
            c = 'L';
            p++;
        } else if (c < 32 || c > 126) {
            c = '?';
        }
        const uint8_t *g = font_debug[c - 32];
        for (int r = 0; r < 14; r++) {
            if (y + r >= ALTEZZA) break;
            for (int b = 0; b < 8; b++)
                if (g[r] & (0x80 >> b)) punto(x + b, y + r, colore);
        }
        x += 8;
    }
}

// The attribute lets the compiler check the arguments against the format, the fourth parameter.
void testof(int x, int y, uint32_t colore, const char *formato, ...)
    __attribute__((format(printf, 4, 5)));
void testof(int x, int y, uint32_t colore, const char *formato, ...) {
    char riga[512];
    va_list a;
    va_start(a, formato);
    vsnprintf(riga, sizeof riga, formato, a);
    va_end(a);
    testo(x, y, colore, riga);
}

void barra(int x, int y, int larghezza, double p, uint32_t colore) {
    if (p < 0) p = 0;
    if (p > 100) p = 100;
    // A width of 300 at 50% fills 150 pixels. The clamping above keeps the filled part within the
    // bar; the ten rows used lie within the height of a text line.
    const int pieno = int(larghezza * p / 100.0);
    for (int r = y + 2; r <= y + 11; r++)
        for (int c = 0; c < larghezza; c++)
            punto(x + c, r, c < pieno ? colore : BARRA_VUOTA);
}

// Formats a variable from the emulated memory by its type: 0 to 2 decimal, 3 and 4 hexadecimal, 5
// a number kept as eight bytes of one decimal digit each. The buffer must hold at least the eight
// digits and the NUL.
void valore(const VariabileGioco &v, char *buf, size_t dim) {
    const uint32_t a = v.indirizzo;
    switch (v.tipo) {
    case 0: snprintf(buf, dim, "%u", unsigned(m68k_read8(a))); break;
    case 1: snprintf(buf, dim, "%u", unsigned(m68k_read16(a))); break;
    case 2: snprintf(buf, dim, "%u", unsigned(m68k_read32(a))); break;
    case 3: snprintf(buf, dim, "$%02X", unsigned(m68k_read8(a))); break;
    case 4: snprintf(buf, dim, "$%04X", unsigned(m68k_read16(a))); break;
    case 5: {
        char cifre[9];
        for (int i = 0; i < 8; i++) {
            const uint8_t b = m68k_read8(a + uint32_t(i));
            // A byte above 9 is not a digit and shows as a question mark instead of an odd
            // character.
            cifre[i] = b > 9 ? '?' : char('0' + b);
        }
        cifre[8] = '\0';
        int i = 0;
        while (i < 7 && cifre[i] == '0') i++;
        snprintf(buf, dim, "%s", cifre + i);
        break;
    }
    default:
        // No format for other types: the value stays empty.
        if (dim) buf[0] = '\0';
        break;
    }
}

// Turns an address into "name+$offset", using the last name at or below it. With names at $1000
// and $2000, $1010 is the first one +$10; $0F00 has no name before it and stays a plain number.
void dove(uint32_t a, char *buf, size_t dim) {
    int basso = 0, alto = s_debug.n_nomi - 1, trovato = -1;
    while (basso <= alto) {
        const int medio = (basso + alto) / 2;
        if (s_debug.nomi[medio].indirizzo <= a) {
            trovato = medio;
            basso = medio + 1;
        } else {
            alto = medio - 1;
        }
    }
    // Beyond 4 KB from the nearest name the match says little, so the bare address is shown. This
    // also covers an empty table.
    if (trovato >= 0 && a - s_debug.nomi[trovato].indirizzo < 4096)
        snprintf(buf, dim, "%s+$%X", s_debug.nomi[trovato].nome, a - s_debug.nomi[trovato].indirizzo);
    else
        snprintf(buf, dim, "$%06X", a);
}

// One column's running position: headings sit 21 pixels below the line
// before, other lines 15.
struct Colonna {
    int x_titolo, x_riga, y;
    void titolo(const char *t) {
        y += 21;
        testo(x_titolo, y, TITOLO, t);
    }
    // Moves down first and returns the new position, so one call belongs to one printed line; two
    // items on the same line need the value kept, as with y below.
    int riga() { return y += 15; }
};

// Redraws the whole panel into the pixel buffer, then shows it if there is a renderer. Both
// columns are laid out from top to bottom, and the lists check the room left, since their length
// varies.
void disegna() {
    misura();
    for (uint32_t &p : s_fin.pix) p = FONDO;
    const Misure &m = s_fin.m;
    testof(8, 6, AMBRA, "QUADRO %llu   %.1f fps (%.0f%% di 50)   F11 chiude, Shift+F11 dump",
           (unsigned long long)s_debug.quadro, m.fps, 2 * m.fps);

    Colonna s{8, 16, 6};
    s.titolo("ESECUZIONE");
    testof(16, s.riga(), NORMALE, "carico del PC      %5.1f%%   (tempo non passato ad aspettare il quadro)", m.carico);
    testof(16, s.riga(), NORMALE, "quadri per cicli   %5.1f%%   (il resto: il gioco aspetta, Wait/Delay)", m.per_cicli);
    testof(16, s.riga(), NORMALE, "chiamate ricompilate %10.0f/s   funzioni ricompilate %d", m.tradotte,
           game_dispatch_table_size());
    testof(16, s.riga(), NORMALE, "funzioni di sistema  %10.0f/s   (AmigaOS in C, nativo)", m.libreria);
    // Our own core runs the code without translation.
    testof(16, s.riga(), m.interpretate > 0 ? AMBRA : NORMALE,
           "interprete 68k       %10.0f/s   salti indiretti %8.0f/s", m.interpretate, m.salti);

    s.titolo("COPERTURA (questa sessione + le precedenti con --debug)");
    if (s_debug.siti && m.noti > 0) {
        // A divisor of 1 in place of 0 makes the percentage read 0 when no known point lies in the
        // program.
        const int noti = m.noti_dentro ? m.noti_dentro : 1;
        const double p1 = 100.0 * m.raggiunti_dentro / noti;
        int y = s.riga();
        testof(16, y, NORMALE, "programma  %5d/%-5d %5.1f%%", m.raggiunti_dentro, m.noti_dentro, p1);
        barra(300, y, 300, p1, VERDE);
        const int fuori = m.noti - m.noti_dentro;
        const double p2 = 100.0 * m.raggiunti_fuori / (fuori ? fuori : 1);
        y = s.riga();
        testof(16, y, NORMALE, "librerie   %5d/%-5d %5.1f%%", m.raggiunti_fuori, fuori, p2);
        barra(300, y, 300, p2, VERDE);
    } else {
        testo(16, s.riga(), GRIGIO,
              s_debug.cop ? "(manca copertura_siti.bin accanto all'eseguibile: niente percentuali)"
                          : "(copertura spenta: si accende con --debug)");
    }
    testof(16, s.riga(), m.nuovi > 0 ? VERDE : NORMALE,
           "punti di chiamata: sessione %d, in tutto %d, nuovi oggi %d", m.sessione, m.raggiunti, m.nuovi);
    // Library calls enter the event table only at a save, so early in a run the count of functions
    // used now can be the larger one; the greater of the two is shown.
    testof(16, s.riga(), NORMALE, "visti in tutto: api %d  suoni %d  file %d  voci di menu %d  tasti %d",
           m.per_tipo[T_API] > m.funzioni ? m.per_tipo[T_API] : m.funzioni, m.per_tipo[T_SUONO],
           m.per_tipo[T_FILE], m.per_tipo[T_MENU], m.per_tipo[T_TASTO]);
    testof(16, s.riga(), m.per_tipo[T_MANCA] > 0 ? ROSSO : NORMALE,
           "funzioni di sistema usate in questa sessione %d; mancanti %d", m.funzioni, m.per_tipo[T_MANCA]);

    s.titolo("HARDWARE");
    testof(16, s.riga(), NORMALE, "chip custom: letture %8.0f/s  scritture %8.0f/s", m.letture, m.scritture);
    testof(16, s.riga(), NORMALE, "CIA: accessi %8.0f/s   VHPOSR letto %8.0f/s", m.cia, m.vhpos);
    uint16_t dmacon, intena, intreq;
    uint8_t icr;
    amiga_hw_stato(&dmacon, &intena, &intreq, &icr);
    testof(16, s.riga(), NORMALE, "DMACON $%04X  INTENA $%04X  INTREQ $%04X  ICR CIA-A $%02X", dmacon, intena,
           intreq, icr);
    const auto acceso = [](int on) { return on ? "on " : "off"; };
    testof(16, s.riga(), NORMALE, "CIA-A timer A %5u %s  B %5u %s    CIA-B timer A %5u %s  B %5u %s",
           amiga_hw_ciaa_timer(0), acceso(amiga_hw_ciaa_avviato(0)), amiga_hw_ciaa_timer(1),
           acceso(amiga_hw_ciaa_avviato(1)), amiga_hw_ciab_timer(0), acceso(amiga_hw_ciab_avviato(0)),
           amiga_hw_ciab_timer(1), acceso(amiga_hw_ciab_avviato(1)));
    for (int c = 0; c < 4; c++) {
        uint32_t inizio;
        uint16_t lunghezza, periodo, volume;
        amiga_paula_stato(c, &inizio, &lunghezza, &periodo, &volume);
        const int suona = amiga_paula_acceso(c) != 0;
        const int y = s.riga();
        // The sample rate is the PAL Paula clock divided by the period: 428 gives about 8287 Hz. A
        // period of 0 is shown as 0 Hz instead of dividing by it.
        testof(16, y, suona ? VERDE : GRIGIO,
               "Paula %d %s  $%06X  %5u parole  periodo %5u (%5.0f Hz)  vol %2u", c, suona ? "ON " : "off",
               inizio, lunghezza, periodo, periodo ? 3546895.0 / periodo : 0.0, volume);
        // Paula's volume goes up to 64, so 32 fills half the bar.
        if (suona) barra(560, y, 80, volume * 100.0 / 64.0, VERDE);
    }

    s.titolo("MEMORIA E FILE");
    testof(16, s.riga(), NORMALE, "chip libera %6u KB   fast libera %7u KB", os_disponibile(MEMF_CHIP) / 1024,
           os_disponibile(MEMF_FAST) / 1024);
    testof(16, s.riga(), g_dstat.suoni_saltati > 0 ? AMBRA : NORMALE,
           "file aperti %llu   effetti/voci %llu (saltati per canali occupati %llu)",
           (unsigned long long)g_dstat.file_aperti, (unsigned long long)g_dstat.suoni,
           (unsigned long long)g_dstat.suoni_saltati);

    s.titolo("ULTIME CHIAMATE (chi chiama, dal punto di ritorno)");
    for (uint64_t k = 0; k < DEBUG_MAX_CHIAMATE && k < s_debug.n_ch; k++) {
        // The last line may start at 944 at most, so its 14 rows still end inside the 960 of the
        // window.
        if (s.y + 15 >= 945) break;
        // Newest first: k = 0 is the entry written last. The loop's test against n_ch keeps the
        // subtraction from going below zero while the ring is still filling.
        const DebugChiamata &c = s_debug.ch[(s_debug.n_ch - 1 - k) % DEBUG_MAX_CHIAMATE];
        char luogo[96];
        dove(c.ritorno, luogo, sizeof luogo);
        testof(16, s.riga(), k == 0 ? NORMALE : GRIGIO, "q%-7llu %-40s A7=$%06X", (unsigned long long)c.quadro,
               luogo, c.a7);
    }

    // Right column.
    Colonna d{660, 668, 6};
    d.titolo("FUNZIONI DI SISTEMA PIU' USATE (ultimo secondo)");
    // The sixteen busiest functions, kept in descending order by insertion while the tables are
    // scanned.
    struct Uso {
        uint64_t diff;
        int l, v;
    } primi[16];
    int n_primi = 0;
    if (s_fin.prima.tick) {
        for (int l = 0; l < DEBUG_MAX_LIBRERIE; l++) {
            for (int v = 0; v < DEBUG_MAX_VETTORI; v++) {
                const uint64_t diff = s_fin.ora.api[l][v] - s_fin.prima.api[l][v];
                if (diff == 0) continue;
                // Once the list is full a candidate must beat the last entry, whose place it then
                // takes.
                if (n_primi == 16 && diff <= primi[15].diff) continue;
                int i = n_primi < 16 ? n_primi++ : 15;
                // Shifts smaller entries down to make room: 40 arriving in 50, 30, 10 moves the
                // last two and gives 50, 40, 30, 10. Equal counts keep the scan order.
                while (i > 0 && primi[i - 1].diff < diff) {
                    primi[i] = primi[i - 1];
                    i--;
                }
                primi[i] = {diff, l, v};
            }
        }
    }
    const int y_funzioni = d.y;
    for (int i = 0; i < n_primi; i++) {
        const Uso &u = primi[i];
        const VoceLibreria *lib = s_debug.api_lib[u.l];
        const char *fn = s_debug.api_nome[u.l][u.v];
        testof(668, y_funzioni + 15 * (i + 1), NORMALE, "%7llu/s  %s/%s  (%llu)", (unsigned long long)u.diff,
               lib ? lib->nome : "?", fn ? fn : "?", (unsigned long long)s_debug.api[u.l][u.v]);
    }
    // Room for all sixteen rows is reserved even when fewer are used, so the sections below do not
    // jump from second to second.
    d.y = y_funzioni + 15 * 16;

    d.titolo("ULTIMI EVENTI (verde = mai visto prima)");
    for (uint64_t k = 0; k < DEBUG_MAX_RECENTI && k < s_debug.n_ultimi; k++) {
        const DebugEventoRecente &e = s_debug.ultimi[(s_debug.n_ultimi - 1 - k) % DEBUG_MAX_RECENTI];
        testof(668, d.riga(), e.nuovo ? VERDE : k == 0 ? NORMALE : GRIGIO, "q%-7llu %.70s",
               (unsigned long long)e.quadro, e.testo);
    }
    if (g_debug_gioco.n_variabili > 0) {
        d.titolo("VARIABILI");
        for (int i = 0; i < g_debug_gioco.n_variabili && d.y + 15 < 945; i++) {
            const VariabileGioco &v = g_debug_gioco.variabili[i];
            char val[32];
            valore(v, val, sizeof val);
            testof(668, d.riga(), NORMALE, "%-26s %-12s $%05X", v.nome, val, v.indirizzo);
        }
    }
    d.titolo("ULTIMI MESSAGGI DEL GIOCO");
    for (uint64_t k = 0; k < 6 && k < s_debug.n_msg && d.y + 15 < 945; k++) {
        const DebugMessaggio &g = s_debug.msg[(s_debug.n_msg - 1 - k) % DEBUG_MAX_MESSAGGI];
        testof(668, d.riga(), k == 0 ? NORMALE : GRIGIO, "q%-6llu #%-3d %.60s", (unsigned long long)g.quadro,
               g.numero, g.testo);
    }

    if (s_fin.ren) {
        // The row length is in bytes, four for each ARGB pixel, matching the texture's format.
        if (s_fin.tex) SDL_UpdateTexture(s_fin.tex, nullptr, s_fin.pix, LARGHEZZA * 4);
        SDL_RenderClear(s_fin.ren);
        if (s_fin.tex) SDL_RenderCopy(s_fin.ren, s_fin.tex, nullptr, nullptr);
        SDL_RenderPresent(s_fin.ren);
    }
}

// Creates the window once and afterwards only shows it again. The open flag is set even if SDL
// gave no window; disegna then just fills the pixel buffer.
void apri() {
    if (s_fin.win) {
        SDL_ShowWindow(s_fin.win);
    } else {
        s_fin.win = SDL_CreateWindow("Debug", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, LARGHEZZA,
                                     ALTEZZA, 0);
        // Software rendering, into the window's own framebuffer: SDL would
        // otherwise back that framebuffer with a GL renderer of its own and
        // take the game window's context from it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (s_fin.win) s_fin.ren = SDL_CreateRenderer(s_fin.win, -1, SDL_RENDERER_SOFTWARE);
        if (s_fin.ren)
            s_fin.tex = SDL_CreateTexture(s_fin.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          LARGHEZZA, ALTEZZA);
    }
    s_fin.aperta = 1;
}

void foto_finestra(const char *nome) {
    // The surface uses the pixel buffer in place, with no copy; the masks describe 0xAARRGGBB with
    // the alpha ignored. Freeing the surface leaves the buffer alone.
    SDL_Surface *sup = SDL_CreateRGBSurfaceFrom(s_fin.pix, LARGHEZZA, ALTEZZA, 32, LARGHEZZA * 4, 0xFF0000,
                                                0xFF00, 0xFF, 0);
    if (!sup) return;
    SDL_SaveBMP(sup, nome);
    SDL_FreeSurface(sup);
}

void chiudi_finestra_prova() {
    // The texture belongs to the renderer and the renderer to the window, so they go in this
    // order.
    if (s_fin.tex) SDL_DestroyTexture(s_fin.tex);
    if (s_fin.ren) SDL_DestroyRenderer(s_fin.ren);
    if (s_fin.win) SDL_DestroyWindow(s_fin.win);
    // The clock a test has set must outlive the clearing, which would otherwise put SDL's ticks
    // back in the middle of a test.
    uint32_t (*orologio)() = s_fin.orologio;
    memset(&s_fin, 0, sizeof s_fin);
    s_fin.orologio = orologio;
}

} // namespace

void amiga_debug_quadro(uint64_t quadro) {
    // First of all, because every record, the snapshot and the panel's heading take the frame
    // number from here.
    s_debug.quadro = quadro;
    if (s_fin.aperta) {
        const uint32_t t = adesso();
        // At most ten redraws a second, whatever the speed of the game.
        if (t - s_fin.ultimo_disegno >= 100) {
            s_fin.ultimo_disegno = t;
            disegna();
        }
    } else if (s_debug.ev && quadro % 50 == 0) {
        misura();
    }
    // The photo does not need an open window: the panel is drawn into the buffer and saved from
    // there.
    if (s_debug.foto >= 0 && uint32_t(s_debug.foto) == uint32_t(quadro)) {
        disegna();
        foto_finestra("debug_finestra.bmp");
    }
}

// Returns 1 when the event was for the debug tools and the game should not see it. Key repeats are
// not acted on, so holding F11 does not make the window flicker.
int amiga_debug_evento(const SDL_Event *e) {
    if (!s_debug.attivo) return 0;
    if (e->type == SDL_KEYDOWN && !e->key.repeat && e->key.keysym.sym == SDLK_F11) {
        if (e->key.keysym.mod & KMOD_SHIFT) {
            amiga_debug_dump("debug_dump.txt");
        } else if (s_fin.aperta) {
            if (s_fin.win) SDL_HideWindow(s_fin.win);
            s_fin.aperta = 0;
        } else {
            apri();
        }
        return 1;
    }
    if (e->type == SDL_WINDOWEVENT && s_fin.win && e->window.windowID == SDL_GetWindowID(s_fin.win)) {
        // Closing only hides the window; its SDL objects remain, and F11 brings it back.
        if (e->window.event == SDL_WINDOWEVENT_CLOSE) {
            SDL_HideWindow(s_fin.win);
            s_fin.aperta = 0;
        }
        return 1;
    }
    return 0;
}

// Writes everything recorded as text, oldest entry first, the opposite of the panel. The picture,
// if the window is open, and the emulated memory go into files of their own.
void amiga_debug_dump(const char *nome) {
    FILE *f = lp_fopen(nome, "w");
    if (!f) return;
    fprintf(f, "# debug dump al quadro %llu\n\n[variabili]\n", (unsigned long long)s_debug.quadro);
    for (int i = 0; i < g_debug_gioco.n_variabili; i++) {
        const VariabileGioco &v = g_debug_gioco.variabili[i];
        char val[32];
        valore(v, val, sizeof val);
        fprintf(f, "%-26s $%05X = %s\n", v.nome, v.indirizzo, val);
    }
    fputs("\n[cpu]\nD0-D7", f);
    for (int i = 0; i < 8; i++) fprintf(f, " %08X", g_cpu.D[i]);
    fputs("\nA0-A7", f);
    for (int i = 0; i < 8; i++) fprintf(f, " %08X", g_cpu.A[i]);
    fprintf(f, "\nSR %04X\n\n[messaggi] (dal piu' vecchio)\n", g_cpu.SR);
    // First entry still held in the ring. With 8 slots and 11 messages it is 3, so 3 to 10 are
    // printed; the writes and calls below work the same way.
    const uint64_t m0 = s_debug.n_msg > DEBUG_MAX_MESSAGGI ? s_debug.n_msg - DEBUG_MAX_MESSAGGI : 0;
    for (uint64_t i = m0; i < s_debug.n_msg; i++) {
        const DebugMessaggio &m = s_debug.msg[i % DEBUG_MAX_MESSAGGI];
        fprintf(f, "q%llu #%d: %s\n", (unsigned long long)m.quadro, m.numero, m.testo);
    }
    fputs("\n[scritture] (dalla piu' vecchia)\n", f);
    const uint64_t s0 = s_debug.n_scr > DEBUG_MAX_SCRITTURE ? s_debug.n_scr - DEBUG_MAX_SCRITTURE : 0;
    for (uint64_t i = s0; i < s_debug.n_scr; i++) {
        const DebugScritturaOsservata &w = s_debug.scr[i % DEBUG_MAX_SCRITTURE];
        char luogo[96];
        dove(w.ultima_chiamata, luogo, sizeof luogo);
        fprintf(f, "q%llu $%05X %u -> %u  dopo %s\n", (unsigned long long)w.quadro, w.indirizzo, w.vecchio,
                w.nuovo, luogo);
    }
    fputs("\n[chiamate] (dalla piu' vecchia)\n", f);
    const uint64_t c0 = s_debug.n_ch > DEBUG_MAX_CHIAMATE ? s_debug.n_ch - DEBUG_MAX_CHIAMATE : 0;
    for (uint64_t i = c0; i < s_debug.n_ch; i++) {
        const DebugChiamata &c = s_debug.ch[i % DEBUG_MAX_CHIAMATE];
        char luogo[96];
        dove(c.ritorno, luogo, sizeof luogo);
        fprintf(f, "q%llu %s A7=$%06X\n", (unsigned long long)c.quadro, luogo, c.a7);
    }
    fclose(f);
    // Saves the panel as last drawn, which can be a tenth of a second or so older than the text.
    if (s_fin.aperta) foto_finestra("debug_finestra.bmp");
    if (FILE *m = lp_fopen("debug_memoria.bin", "wb")) {
        if (g_amiga_mem) fwrite(g_amiga_mem, 1, g_amiga_mem_size, m);
        fclose(m);
    }
}

void amiga_debug_dove(uint32_t indirizzo, char *buffer, size_t dimensione) {
    dove(indirizzo, buffer, dimensione);
}

// Null goes back to SDL's ticks. The clock must count milliseconds, as the intervals in this code
// assume.
void amiga_debug_imposta_orologio(uint32_t (*orologio)()) {
    s_fin.orologio = orologio;
}

SDL_Window *amiga_debug_finestra_sdl() {
    return s_fin.win;
}

// The pointer handed back is the window's own buffer, overwritten by the next drawing; copy it to
// compare two pictures.
void amiga_debug_disegna(const uint32_t **pixel) {
    disegna();
    if (pixel) *pixel = s_fin.pix;
}

uint64_t amiga_debug_n_chiamate() {
    return s_debug.n_ch;
}

bool amiga_debug_chiamata_n(uint64_t i, DebugChiamata *chiamata) {
    // Entries are numbered from the start of the recording. With 8 slots and 11 calls, 3 to 10 can
    // be read; 2 has been overwritten and 11 does not exist yet. The other ring readers follow the
    // same rule.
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
    // Out of range the outputs are cleared too, so a caller never reads a name left over from an
    // earlier query.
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

// Looks an event up without adding it, unlike evento. Cutting, hashing and probing must stay the
// same in both, or existing events would not be found. On false the outputs are left untouched.
bool amiga_debug_evento_conta(const char *tipo, const char *nome, uint64_t *prima, uint64_t *ora) {
    if (!s_debug.ev) return false;
    char k[EV_CHIAVE];
    snprintf(k, sizeof k, "%s\t%s", tipo, nome);
    uint32_t i = fnv1a(k) & (EV_SLOT - 1);
    for (int prove = 0; prove < EV_SLOT; prove++, i = (i + 1) & (EV_SLOT - 1)) {
        const Evento &e = s_debug.ev[i];
        if (e.chiave[0] == '\0') return false;
        if (strcmp(e.chiave, k) == 0) {
            if (prima) *prima = e.prima;
            if (ora) *ora = e.ora;
            return true;
        }
    }
    return false;
}

int amiga_debug_n_eventi() {
    return s_debug.n_ev;
}

int amiga_debug_eventi_nuovi() {
    return s_debug.esame_nuovi;
}

uint64_t amiga_debug_n_recenti() {
    return s_debug.n_ultimi;
}

bool amiga_debug_recente_n(uint64_t i, DebugEventoRecente *evento) {
    if (i >= s_debug.n_ultimi || s_debug.n_ultimi - i > DEBUG_MAX_RECENTI) return false;
    *evento = s_debug.ultimi[i % DEBUG_MAX_RECENTI];
    return true;
}

uint64_t amiga_debug_n_messaggi() {
    return s_debug.n_msg;
}

bool amiga_debug_messaggio_n(uint64_t i, DebugMessaggio *messaggio) {
    if (i >= s_debug.n_msg || s_debug.n_msg - i > DEBUG_MAX_MESSAGGI) return false;
    *messaggio = s_debug.msg[i % DEBUG_MAX_MESSAGGI];
    return true;
}

const uint8_t *amiga_debug_copertura_prima() {
    return s_debug.cop_prima;
}

const uint8_t *amiga_debug_copertura_siti(uint32_t *inizio, uint32_t *fine) {
    if (inizio) *inizio = s_debug.inizio_programma;
    if (fine) *fine = s_debug.fine_programma;
    return s_debug.siti;
}

int amiga_debug_nel_programma(uint32_t indirizzo) {
    return nel_programma(indirizzo);
}

// Takes effect at the next amiga_debug_init in window mode. The folder needs its trailing
// separator; null or an empty text goes back to the executable's folder.
void amiga_debug_imposta_base(const char *cartella) {
    snprintf(s_base_prova, sizeof s_base_prova, "%s", cartella ? cartella : "");
}

// Returns the tools to their state before init. Files and memory are released first, because the
// clearing wipes the only pointers to them; the live coverage map is left to its owner. An exit
// save that is still registered then finds no event table and does nothing.
void amiga_debug_azzera() {
    if (s_debug.esame) fclose(s_debug.esame);
    if (s_debug.log_msg) fclose(s_debug.log_msg);
    free(s_debug.ev);
    free(s_debug.cop_prima);
    free(s_debug.siti);
    free(s_debug.nomi);
    chiudi_finestra_prova();
    // The record is too large for the stack: cleared in place.
    memset(static_cast<void *>(&s_debug), 0, sizeof s_debug);
    s_debug.foto = -1;
    g_debug_chiamate_interpretate = false;
}
