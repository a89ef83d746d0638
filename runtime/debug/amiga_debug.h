// What the runtime and the guest operating system call in the debugging
// and coverage tools, and the counters they read. Every entry is cheap and
// does nothing when its feature is off; none reports a failure. Always on,
// whatever the options: the counters of g_dstat, the ring of recent calls,
// the ring of watched writes and the library-call counts.
#pragma once

#include <cstddef>
#include <cstdint>

// Event counters, zero at start and never reset.
struct DebugStats {
    uint64_t chiamate_tradotte;     // translated guest calls (recomp_push_return)
    uint64_t chiamate_libreria;     // library calls through the vector bridge
    uint64_t chiamate_interpretate; // calls run by the interpreter
    uint64_t salti_calcolati;       // computed jumps (hybrid_jmp_interpret)
    uint64_t letture_chip;          // custom-chip register reads
    uint64_t scritture_chip;        // custom-chip register writes
    uint64_t accessi_cia;           // CIA accesses
    uint64_t suoni;                 // sample plays started by the sound command
    uint64_t suoni_saltati;         // plays given up: the channels stayed busy
    uint64_t file_aperti;           // host files opened by dos
};
static_assert(sizeof(DebugStats) == 10 * sizeof(uint64_t));
extern DebugStats g_dstat;

// On while the tools are on: the interpreter then records the calls it runs
// (JSR, BSR) as translated calls are, so that with no translated routines
// the ring and the coverage still see the game's code. One load and a
// branch on the interpreter's flow-change path when off.
extern bool g_debug_chiamate_interpretate;

// One guest call: frame, return address (24-bit), A7 before the push. Into
// a ring of the last 8,192; also the last call.
void amiga_debug_chiamata(uint32_t ritorno, uint32_t a7);
// A write to an observed guest address (size 1 or 2), recorded in a ring
// of the last 4,096 when the value changes.
void amiga_debug_scrittura(uint32_t indirizzo, int dimensione, uint32_t vecchio, uint32_t nuovo);
// One line of the examination report, when the report is on.
void amiga_esame(const char *formato, ...) __attribute__((format(printf, 1, 2)));
// A named game event (kind, text) for event coverage, when it is on.
void amiga_debug_evento_gioco(const char *tipo, const char *testo);
// One library call through the vector bridge: library number (registry
// row index), vector index (0 for LVO -6), registry row, vector name or null.
struct VoceLibreria;
void amiga_debug_api(int libreria, int vettore, const VoceLibreria *voce, const char *nome);
// Hands the program-point coverage bitmap to the tools, and loads the
// bitmaps of earlier runs and of the known program points.
void amiga_debug_copertura(uint8_t *mappa, uint32_t byte);
// Writes the coverage files (events and program points); at exit and every
// 30 seconds from the measurement.
void amiga_debug_salva();
// One numbered message of the game: into the ring of the last 256 and the
// messages file.
void amiga_debug_messaggio(int numero, const char *testo);
// Writes the text dump, a picture of the window when shown and the image
// of guest memory.
void amiga_debug_dump(const char *nome);
// Set-up, once at start: on in debug mode or a headless run; window in
// debug mode with a window.
void amiga_debug_init(int acceso, int finestra);
// The per-frame step, with the number of the frame being run.
void amiga_debug_quadro(uint64_t quadro);
// An event of the game window; 1 when the tools used it.
union SDL_Event;
int amiga_debug_evento(const SDL_Event *evento);

// Reading what was recorded (the debug window, the dump, tests).

// The two switches amiga_debug_init was given.
int amiga_debug_acceso();
int amiga_debug_finestra();

struct DebugChiamata {
    uint64_t quadro;
    uint32_t ritorno;
    uint32_t a7;
};
// Calls recorded since start; the ring holds the last 8,192.
constexpr int DEBUG_MAX_CHIAMATE = 8192;
uint64_t amiga_debug_n_chiamate();
// Call number i (0 = first ever), when the ring still holds it.
bool amiga_debug_chiamata_n(uint64_t i, DebugChiamata *chiamata);

struct DebugScritturaOsservata {
    uint64_t quadro;
    uint32_t indirizzo;
    uint32_t vecchio;
    uint32_t nuovo;
    uint32_t ultima_chiamata; // return address of the most recent call
    uint8_t dimensione;
};
constexpr int DEBUG_MAX_SCRITTURE = 4096;
uint64_t amiga_debug_n_scritture();
bool amiga_debug_scrittura_n(uint64_t i, DebugScritturaOsservata *scrittura);

// Calls counted for a library number and vector index (0 outside 0-47 and
// 0-511), with the name and registry row remembered at the first one.
constexpr int DEBUG_MAX_LIBRERIE = 48;
constexpr int DEBUG_MAX_VETTORI = 512;
uint64_t amiga_debug_api_n(int libreria, int vettore, const char **nome, const VoceLibreria **voce);

// Events of the table: the count of earlier runs and of this run for a
// kind and name; false when the table lacks it (or does not exist).
bool amiga_debug_evento_conta(const char *tipo, const char *nome, uint64_t *prima, uint64_t *ora);
// Keys in the table (0 without one).
int amiga_debug_n_eventi();
// First occurrences of this run.
int amiga_debug_eventi_nuovi();

struct DebugEventoRecente {
    uint64_t quadro;
    char testo[100];
    int nuovo;
};
constexpr int DEBUG_MAX_RECENTI = 16;
uint64_t amiga_debug_n_recenti();
bool amiga_debug_recente_n(uint64_t i, DebugEventoRecente *evento);

struct DebugMessaggio {
    uint64_t quadro;
    int numero;
    char testo[256];
};
constexpr int DEBUG_MAX_MESSAGGI = 256;
uint64_t amiga_debug_n_messaggi();
bool amiga_debug_messaggio_n(uint64_t i, DebugMessaggio *messaggio);

// The comparison bitmaps (null when missing) and the program range read
// from the known-points file.
const uint8_t *amiga_debug_copertura_prima();
const uint8_t *amiga_debug_copertura_siti(uint32_t *inizio, uint32_t *fine);
// Nonzero when the guest address lies in the game program's range.
int amiga_debug_nel_programma(uint32_t indirizzo);
// Name+offset of a guest address from the names table, else "$%06X".
void amiga_debug_dove(uint32_t indirizzo, char *buffer, size_t dimensione);

// Test seams: the clock of the measurements and redraws (null: SDL's
// ticks); a redraw of the canvas now, with its 1280 x 960 ARGB pixels.
void amiga_debug_imposta_orologio(uint32_t (*orologio)());
void amiga_debug_disegna(const uint32_t **pixel);
// The debug window once made (null before, or when it could not be).
struct SDL_Window;
SDL_Window *amiga_debug_finestra_sdl();

// Test seams. The folder that window mode puts its files in, in place of
// the executable's (empty: the executable's); and a reset of everything the
// set-up made or recorded, with its files closed.
void amiga_debug_imposta_base(const char *cartella);
void amiga_debug_azzera();

// Test seam: the write reports the accessors made to the tools since the
// last reset (unchanged values included), and the last one.
struct DebugScrittura {
    uint32_t indirizzo;
    int dimensione;
    uint32_t vecchio;
    uint32_t nuovo;
};
uint64_t amiga_debug_scritture_riportate(DebugScrittura *ultima);
void amiga_debug_scritture_azzera();
