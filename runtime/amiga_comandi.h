// Two components a host may use and nothing in this program calls: the
// mapping of host keys and controller buttons onto eleven game actions,
// and the pause menu drawn over the host frame.
#pragma once

#include <cstdint>

union SDL_Event;

// Actions 0-10: up, down, left, right, fire, five more, of which 7-10 send
// the Amiga keys Space, Return, Backspace and Esc.
constexpr int AMIGA_AZIONI = 11;

// Each action's host key (SDL scancode, 0 = none), then its controller
// binding: 0 none; 1-99 button number + 1; 100-999 axis (value - 100) / 2,
// even values its negative direction past -16,000, odd its positive past
// +16,000.
struct AmigaLegami {
    int32_t tasto[AMIGA_AZIONI];
    int32_t controller[AMIGA_AZIONI];
};
static_assert(sizeof(AmigaLegami) == 22 * sizeof(int32_t));

// One frame's result: the states of actions 0-6 and the pointer motion
// from the first controller's left stick.
struct AmigaStatoIngressi {
    int32_t azione[7];
    int32_t dx, dy;
};

void amiga_ingressi_default(AmigaLegami *legami);
void amiga_ingressi_imposta(const AmigaLegami *legami);
// 1 when the mapping used the event (an action's key, a controller added
// or removed).
int amiga_ingressi_evento(const SDL_Event *evento);
// Once per frame: the actions' states, the Amiga keys of actions 7-10 on a
// change, and the stick's motion scaled by the sensitivity.
void amiga_ingressi_quadro(AmigaStatoIngressi *stato, int sensibilita);
// One stick axis's motion for a frame: the dead zone, the shaping and the
// remainder carried to the next frame.
int32_t amiga_ingressi_levetta(int32_t valore, int sensibilita, int32_t *resto);
// Puts the mapping back as at start (default bindings, nothing held, no
// controller); for tests.
void amiga_ingressi_azzera();

// A pause-menu item. The label fills a 64-byte buffer; the action gets 0 to
// confirm, -1 for left and +1 for right (an item without one is a heading);
// the enabled test, when present, gets the item's index.
struct AmigaVoceMenu {
    void (*etichetta)(char *testo);
    void (*azione)(int verso);
    int (*abilitata)(int indice);
};
constexpr int AMIGA_MENU_VOCI = 32;

void amiga_menu_registra(int gruppo, const AmigaVoceMenu *voci, int quante);
int amiga_menu_aperto();
void amiga_menu_apri();
void amiga_menu_chiudi();
// A notice below the list for 4 seconds.
void amiga_menu_avviso(const char *testo);
// 1 when the open menu used the event.
int amiga_menu_evento(const SDL_Event *evento);
// Draws the open menu over a 0xAARRGGBB frame.
void amiga_menu_disegna(uint32_t *pixel, int larghezza, int altezza);
// The selected item; and everything back as at start; for tests.
int amiga_menu_selezione();
void amiga_menu_azzera();
