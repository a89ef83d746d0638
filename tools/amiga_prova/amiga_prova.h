// The guest runner: amiga-prova [--quadri N] PROGRAM [ARGS...].
#pragma once

// The program and its arguments, set by the runner's main before start-up.
extern const char *g_prova_programma;
extern int g_prova_n_argomenti;
extern char **g_prova_argomenti;

// The runner's start hook: loads the program as the game's image is laid
// out and calls its entry as exec calls the game's.
int prova_avvia();
