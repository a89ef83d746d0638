// Start-up and the frame function.
#pragma once

#include <cstdint>

// Number of the current frame; the frame function adds one first.
extern uint64_t g_os_quadri;

// The frame hook: calling it ends the current emulated frame at once.
// Null until start-up installs the frame function's waiting entry.
extern void (*os_quadro)(void);

// Composes the host frame and writes it to percorso as a 32-bit BMP of
// 640 x 512 pixels. Returns false when the file cannot be written.
bool salva_bmp(const char *percorso);
