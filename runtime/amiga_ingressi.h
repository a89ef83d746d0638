// Host input: the window's events and the scripted input of test runs.
#pragma once

// The script of timed events (AMIGA_INGRESSI's text or its file's), set by
// start-up before the first frame; null without one.
extern const char *s_ingressi_test;

// The window's input step: drains SDL's events.
void ingressi_sdl();
// The scripted input step, once per frame.
void ingressi_test();
