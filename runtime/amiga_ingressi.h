// Host input: the window's events and the scripted input of test runs.
#pragma once

#include <cstdint>

// The script of timed events (AMIGA_INGRESSI's text or its file's), set by
// start-up before the first frame; null without one.
extern const char *s_ingressi_test;

// The window's input step: drains SDL's events, hands keys to intuition as
// they come and the pointer and buttons once at the end.
void ingressi_sdl();
// The scripted input step, once per frame: plays the script's events due
// at the current frame. The script is parsed on the first call.
void ingressi_test();
// Maps a position in the game window onto the 640 x 512 host frame
// through the picture rectangle; (0, 0) when there is no picture area.
void mouse_nel_video(int x_fin, int y_fin, int *x, int *y);
// The Amiga raw key code of an SDL key code, or -1 for keys the Amiga
// does not get.
int codice_amiga(int32_t tasto_sdl);

// Where host input goes: intuition's three entry points unless a test
// installs its own (null puts intuition's back).
struct DestinazioneIngressi {
    void (*mouse)(int32_t x, int32_t y, int sinistro, int destro);
    void (*tasto)(int32_t codice, int rilasciato);
    void (*centrale)(int premuto);
};
void ingressi_destinazione(const DestinazioneIngressi *destinazione);

// Puts the window state and the parsed script back as at start-up (the
// script text itself stays); for tests.
void ingressi_azzera();
