// Verification mode: translated routines compared with the interpreter.
#pragma once

// A native run under comparison is in progress: the frame check waits.
extern int g_verifica_attiva;

// Set-up from AMIGA_VERIFICA, called by start-up before the game starts.
void amiga_verifica_init();
