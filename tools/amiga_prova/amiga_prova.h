// The guest runner: amiga-prova [--quadri N] [--loadseg] PROGRAM [ARGS...].
#pragma once

// The program and its arguments, set by the runner's main before start-up.
extern const char *g_prova_programma;
extern int g_prova_n_argomenti;
extern char **g_prova_argomenti;
// --loadseg: the program is loaded by dos's LoadSeg through PROGDIR: instead
// of being laid out as the game's image.
extern bool g_prova_loadseg;

// The runner's start hook: loads the program as the game's image is laid
// out (or through LoadSeg), brings up the guest system as the game's start
// hook does, and calls its entry as exec calls the game's.
int prova_avvia();
