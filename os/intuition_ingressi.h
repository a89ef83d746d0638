// intuition's input state: the pointer, the buttons, the keys of the frame
// and the menu being tracked. Host input writes it between two steps; the
// intuition step and the display composition read it.
#pragma once

#include <cstdint>

// Pointer position in frame pixels (0-639, 0-511; initially 320, 256).
extern int32_t s_mx, s_my;
// A menu is open, on that window.
extern int32_t s_menu_aperto;
extern uint32_t s_menu_finestra;
// Menu, item and sub-item under the pointer, -1 for none.
extern int32_t s_menu_sel, s_voce_sel, s_sotto_sel;

// The current qualifier: bits 0-7 from the qualifier keys, $4000 left
// button, $2000 right button.
extern uint16_t s_qualificatori;
// The gadget being pressed, dragged or edited and its window (0: none).
extern uint32_t s_gadget_attivo, s_gadget_finestra;

// The pointer in a screen's pixels: s_mx halved for a lores screen minus
// its LeftEdge; s_my halved for a non-interlaced screen minus its TopEdge.
int32_t mouse_x(uint32_t schermo);
int32_t mouse_y(uint32_t schermo);

// The pointer image set by SetPointer (0: the built-in arrow), its height
// (initially 16) and hot-spot offsets; SetPointer and ClearPointer set them.
extern uint32_t s_puntatore;
extern int32_t s_ptr_alto, s_ptr_dx, s_ptr_dy;

// Host input, any number of times between two steps; os_intuition_quadro
// (intuition.h) turns what they recorded into messages once a frame.
// x of 0 or more moves the pointer (clamped to the frame); the two button
// states are stored in every case.
void os_intuition_mouse(int32_t x, int32_t y, int sinistro, int destro);
// A raw key code 0-127 pressed or released; at most 32 a frame are kept.
void os_intuition_tasto(int32_t codice, int rilasciato);
// The middle button: MOUSEBUTTONS to the active window when no menu is open.
void os_intuition_centrale(int premuto);

// The last MENUPICK code other than MENUNULL (initially $FFFF), for the
// file-requester bridge.
extern uint32_t os_intuition_ultimo_menupick;
// The menu-pick hook, set by the game glue: called with every MENUPICK code
// other than MENUNULL (null: none).
extern void (*os_menu_scelto)(uint16_t codice);

// The character of a raw key code for the qualifier (US layout; either
// Shift bit gives the shifted column), or -1.
int32_t os_ascii_di(int32_t codice, uint16_t qualificatore);
// The front-most window of the screen under the pointer whose rectangle
// holds the pointer, or 0.
uint32_t finestra_sotto_mouse();
// True when the active gadget is a string gadget.
bool os_intuition_stringa_attiva();

// Puts the input state back as at start-up (for tests).
void os_intuition_ingressi_azzera();
