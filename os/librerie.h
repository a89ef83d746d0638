// The library registry and the vector bridge: native AmigaOS libraries,
// devices and resources reached through real jump tables in guest memory,
// and the disk libraries whose 68k code lies in the guest image.
#pragma once

#include <cstddef>
#include <cstdint>

// A native library function: reads its arguments from g_cpu and leaves
// its result in D0.
typedef void (*FunzioneNativa)(void);

// One vector of a native library's table: its LVO as a positive number,
// its AmigaOS name (null: no name), its native function (null: missing).
struct VettoreLibreria {
    int32_t lvo;
    const char *nome;
    FunzioneNativa funzione;
};

// The static descriptor of one native library, device or resource.
struct DefLibreria {
    const char *nome;
    int32_t versione;
    int32_t n_vettori;
    int32_t dim_positiva;           // lib_PosSize wanted for the base
    const VettoreLibreria *vettori; // n_vettori rows; row i has LVO 6(i + 1)
};

// True when the table holds the LVOs 6, 12, 18, ... in that order: every
// descriptor's table is checked with it in a static_assert.
template <size_t N>
constexpr bool vettori_in_ordine(const VettoreLibreria (&tabella)[N]) {
    for (size_t i = 0; i < N; i++)
        if (tabella[i].lvo != int32_t(6 * (i + 1))) return false;
    return true;
}

// The number of a table's slots that have a native function.
template <size_t N>
constexpr int vettori_nativi(const VettoreLibreria (&tabella)[N]) {
    int n = 0;
    for (const VettoreLibreria &v : tabella)
        if (v.funzione) n++;
    return n;
}

// Registry capacities.
constexpr int32_t MAX_LIBRERIE = 48;
constexpr int32_t MAX_SOSTITUTI = 64;
constexpr int32_t MAX_MANCANTI = 512;
constexpr int32_t DIM_NOME_LIBRERIA = 40;

// One registered library. The row index is the library number the debug
// tools count calls against.
struct VoceLibreria {
    char nome[DIM_NOME_LIBRERIA];
    uint32_t base; // 0 until a disk library is built
    int32_t n_vettori;
    const DefLibreria *def; // null for a disk library
    // Disk libraries: guest addresses of the code (also the segment list),
    // the vector list, the InitStruct table and the init routine; the
    // positive size.
    uint32_t codice;
    uint32_t dim_positiva;
    uint32_t vettori;
    uint32_t struttura;
    uint32_t init;
    // Native replacements for single vectors, slot LVO/6 - 1.
    FunzioneNativa sostituti[MAX_SOSTITUTI];
};

// The AmigaOS version the system reports.
extern int32_t os_versione_sistema;
// The base most recently passed to AddLibrary or AddDevice.
extern uint32_t os_ultima_libreria;

// Registers a native library (node type 9 library, 3 device, 8 resource)
// and builds its base below $A00000; 0 when the registry is full or the
// base cannot be allocated (both reported).
uint32_t os_crea_libreria(const DefLibreria *def, uint8_t tipo_nodo);
// Registers a disk library, built on its first open; its row, or null
// when the registry is full.
VoceLibreria *os_libreria_disco(const char *nome, uint32_t codice, uint32_t dim_positiva,
                                uint32_t vettori, uint32_t struttura, uint32_t init);
// Base of the library of exactly that name, or 0; its row, or null.
uint32_t os_base(const char *nome);
VoceLibreria *lib_nome(const char *nome);
// Registry rows, for the debug tools and tests.
int32_t os_n_librerie();
const VoceLibreria *os_libreria(int32_t i);
// A native replacement for one vector of a registered library.
void os_sostituisci(const char *nome, int32_t lvo, FunzioneNativa funzione);
// OpenLibrary: the base, or 0.
uint32_t os_apri_libreria(const char *nome, uint32_t versione);
// Opens a device whose code is a disk library; the base (also when the
// open failed), *errore = io_Error.
uint32_t os_apri_device_disco(const char *nome, uint32_t unita, uint32_t richiesta, uint32_t flag,
                              int *errore);
// 1 when the address lies inside a jump table of a registered base.
int os_e_vettore_libreria(uint32_t indirizzo);
// The smallest range [*basso, *alto) holding every registered jump table
// (basso == alto when there is none): the interpreter tests a jump target
// against it before asking os_e_vettore_libreria.
void os_vettori_estremi(uint32_t *basso, uint32_t *alto);
// The vector bridge: runs the call when the address is a library vector
// (or one of the small code stubs the bridge answers); 1 when it handled
// the call, 0 when the dispatcher must go on.
int recomp_dispatch_ram_stub(uint32_t indirizzo);
// "library/vector (LVO -n)" for registry row riga and the LVO (positive):
// what the watchdog's record names.
void os_nome_chiamata(int riga, uint32_t lvo, char *testo, size_t dimensione);
// The missing-vector report, once per library and LVO.
void os_manca(const char *libreria, const char *vettore, int32_t lvo);
// MakeLibrary, MakeFunctions and InitStruct over guest memory.
uint32_t os_make_library(uint32_t vettori, uint32_t struttura, uint32_t init, uint32_t dim_dati,
                         uint32_t seglist);
uint32_t make_functions(uint32_t bersaglio, uint32_t tabella, uint32_t base_funzioni);
void e_initstruct();
// The AmigaOS 3.1 interface beyond a descriptor: vector count of the
// library's V40 row (0 without one), and the name of an LVO from it.
int32_t os_voci_v40(const char *nome);
const char *os_nome_v40(const VoceLibreria *voce, int32_t lvo);
// Empties the registry and the remembered missing vectors, for tests.
void os_librerie_azzera();
