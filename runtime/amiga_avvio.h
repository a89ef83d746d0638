// Start-up and the frame function.
#pragma once

#include <cstdint>
#include <cstdio>

// Number of the current frame; the frame function adds one first.
extern uint64_t g_os_quadri;
// Frames ended by the cycle budget rather than by an operating-system wait.
extern uint64_t g_quadri_cpu;
// Microseconds spent waiting in the pacing, for the debugging tools.
extern uint64_t g_tempo_attesa_us;

// The WAV dump of the mixed audio (AMIGA_WAV), positioned after its header,
// and the sample bytes written to it; null when off.
extern FILE *s_wav;
extern uint32_t s_wav_byte;
// The SDL audio device the frame's samples are queued to (0 = none): opened
// in a windowed run only.
extern uint32_t s_audio_sdl;

// Exit status of the headless end: 0 for the program, 125 for the guest
// runner, whose programs should end by themselves first.
extern int g_uscita_fine_quadri;

// main's body over the game descriptor: prepares the host and the guest and
// runs the start hook. Returns main's exit code; most ends exit instead.
int amiga_main(int argc, char **argv);

// The frame function: input, the guest's per-frame services, the hardware's
// end of frame, audio, then presentation and pacing (or, headless, the
// pictures and the end check). A call while a frame runs returns at once.
void quadro();
// Called by translated code when the cycle accumulator reaches the frame
// length: runs the frame nested in the routine.
void glue_check_vblank();
// Called at the back edges of long loops: the frame check.
void glue_yield_for_interrupt_poll();
// Runs the frame unconditionally.
void glue_yield_for_vblank();
// A short wait for an operating-system wait with nothing to run: lets a
// sixteenth of the frame budget pass and returns 1, or returns 0 (and
// changes nothing) while a frame is running or when the budget would be
// spent.
int os_attesa_breve();
// The game has ended (its win or lose picture): ends auto play, or a
// headless run with AMIGA_FINE_VITTORIA, 150 frames later.
void os_partita_finita(const char *testo);
// Read-only, for tests: how many game ends os_partita_finita was told of
// and the text of the last one ("" before any), whether or not start-up
// acted on them.
uint32_t os_partite_riportate();
const char *os_partita_ultima();
// Captures (nonzero) or releases the mouse in the game window.
void os_finestra_cattura(int acceso);
// The game window's native handle for host dialogs, or null.
void *os_finestra_hwnd();
// 1 in a headless run.
int amiga_avvio_senza_finestra();

// What host input reads and changes of the run's state.
// The game window (an SDL_Window), or null.
void *amiga_avvio_finestra();
// 1 when the mouse is captured.
int amiga_avvio_catturato();
// Debug mode with a window: input lines on the standard error stream.
int amiga_avvio_log_ingressi();
// Scripted auto play; ending it (Esc) ends fast mode too.
int amiga_avvio_auto();
void amiga_avvio_auto_fine();
// Fast mode: every 8th frame presented, no waiting.
void amiga_avvio_veloce(int acceso);
int amiga_avvio_veloce_attivo();
// For tests that drive host input without start-up: the game window,
// input logging and auto play.
void amiga_avvio_prova(void *finestra, int log_ingressi, int auto_gioco);

// Composes the host frame and writes it to percorso as a 32-bit BMP of
// 640 x 512 pixels. Returns false when the file cannot be written.
bool salva_bmp(const char *percorso);
