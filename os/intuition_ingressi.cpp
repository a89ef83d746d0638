#include "os/intuition_ingressi.h"

#include "os/intuition.h"
#include "os/intuition_video.h"
#include "os/strutture/intuition.h"
#include "runtime/amiga_memoria.h"

int32_t s_mx = 320, s_my = 256;
int (*os_menu_scelto)(uint16_t codice) = nullptr;
int32_t s_menu_aperto = 0;
uint32_t s_menu_finestra = 0;
int32_t s_menu_sel = -1, s_voce_sel = -1, s_sotto_sel = -1;

uint16_t s_qualificatori = 0;
uint32_t s_gadget_attivo = 0, s_gadget_finestra = 0;
uint32_t os_intuition_ultimo_menupick = 0xFFFF;

uint32_t s_puntatore = 0;
int32_t s_ptr_alto = 16, s_ptr_dx = 0, s_ptr_dy = 0;

namespace {
constexpr int MAX_TASTI = 32;

// What host input handed over since the last intuition step.
struct Ingressi {
    int32_t sx, dx;           // left and right button held now
    int32_t tasti[MAX_TASTI]; // raw codes, $80 added for a release
    int32_t n_tasti;
};
Ingressi s_ing;
} // namespace

void os_intuition_ingressi_azzera() {
    s_mx = 320;
    s_my = 256;
    s_menu_aperto = 0;
    s_menu_finestra = 0;
    s_menu_sel = s_voce_sel = s_sotto_sel = -1;
    os_intuition_ultimo_menupick = 0xFFFF;
    s_puntatore = 0;
    s_ptr_alto = 16;
    s_ptr_dx = s_ptr_dy = 0;
    s_ing = Ingressi{};
    s_qualificatori = 0;
    s_gadget_attivo = s_gadget_finestra = 0;
}

int32_t mouse_x(uint32_t schermo) {
    const int32_t x = sch_hires(schermo) ? s_mx : s_mx / 2;
    return x - int16_t(m68k_read16(schermo + schermo::LeftEdge));
}

int32_t mouse_y(uint32_t schermo) {
    const int32_t y = sch_lace(schermo) ? s_my : s_my / 2;
    return y - int16_t(m68k_read16(schermo + schermo::TopEdge));
}

void os_intuition_mouse(int32_t x, int32_t y, int sinistro, int destro) {
    if (x >= 0) {
        s_mx = x > 639 ? 639 : x;
        s_my = y < 0 ? 0 : (y > 511 ? 511 : y);
    }
    s_ing.sx = sinistro ? 1 : 0;
    s_ing.dx = destro ? 1 : 0;
}

void os_intuition_tasto(int32_t codice, int rilasciato) {
    if (s_ing.n_tasti >= MAX_TASTI) return;
    s_ing.tasti[s_ing.n_tasti++] = (codice & 0x7F) | (rilasciato ? 0x80 : 0);
}

// TODO(intuition input): MIDDLEDOWN and MIDDLEUP to the active window come
// with the IDCMP messages; until then the middle button reaches no window.
void os_intuition_centrale(int) {}

// TODO(intuition input): the step that turns the recorded input into window
// activation, gadgets, menus and IDCMP messages comes with the input issue;
// until then the keys of a frame are dropped at its end.
void os_intuition_quadro() {
    s_ing.n_tasti = 0;
}
