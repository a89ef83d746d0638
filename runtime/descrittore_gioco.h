// What the runtime knows about the game it hosts: the game descriptor and
// the game's record for the debugging tools. Both come from the link (the
// game port's descriptor, or a test's), as the dispatch table does.
#pragma once

#include <cstdint>

// The game descriptor. Every field may be null.
struct GameSpec {
    // Window and log titles.
    const char *long_title;
    // Stem of the debug log's file name.
    const char *short_name;
    // Builds the guest and runs it; main calls it once and ignores the result.
    int (*start_hook)(void);
    // Offered each command-line option beginning with "-" and the argument
    // after it (or null); nonzero means that argument was consumed.
    int (*argument_hook)(const char *opzione, const char *seguente);
    // Asked by the dispatcher before a dispatch miss; nonzero = handled.
    int (*interpreter_hook)(uint32_t indirizzo);
    // The per-instruction hook of the hook sites.
    int (*instruction_hook)(uint32_t indirizzo);
};

extern const GameSpec g_game_spec;

// A game variable the debugging tools show and watch. Types: 0 byte,
// 1 word, 2 long (decimal); 3 byte, 4 word (hexadecimal); 5 eight bytes of
// one decimal digit each.
struct VariabileGioco {
    uint32_t indirizzo;
    uint32_t tipo;
    const char *nome;
};

// A function the tools run whenever a translated call returns to ritorno.
struct AgganciaChiamata {
    uint32_t ritorno;
    void (*funzione)(uint32_t ritorno);
};

// The game's constant record for the debugging tools; only they read it.
struct GameDebugSpec {
    const VariabileGioco *variabili;
    int n_variabili;
    const AgganciaChiamata *agganci;
    int n_agganci;
    // Text file of guest address / name pairs, or null.
    const char *file_nomi;
};

extern const GameDebugSpec g_debug_gioco;
