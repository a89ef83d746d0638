// Start-up and the frame function.
#pragma once

#include <cstdint>

// Number of the current frame; the frame function adds one first.
extern uint64_t g_os_quadri;

// Called by translated code when the cycle accumulator reaches the frame
// length: runs the frame nested in the routine.
void glue_check_vblank();
// A short wait for an operating-system wait with nothing to run: lets a
// sixteenth of the frame budget pass and returns 1, or returns 0 (and
// changes nothing) while a frame is running or when the budget would be
// spent.
int os_attesa_breve();

// Called at the back edges of long loops: the frame check.
void glue_yield_for_interrupt_poll();

// Composes the host frame and writes it to percorso as a 32-bit BMP of
// 640 x 512 pixels. Returns false when the file cannot be written.
bool salva_bmp(const char *percorso);
