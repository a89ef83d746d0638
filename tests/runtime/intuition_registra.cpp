// Defines everything os/intuition_ingressi.cpp defines, so the linker never
// takes that file from the core; the three entry points record their calls.
#include "tests/runtime/intuition_registra.h"

#include "os/intuition.h"
#include "os/intuition_ingressi.h"

namespace prova {
std::vector<Chiamata> g_chiamate;
}

int32_t s_mx = 320, s_my = 256;
int32_t s_menu_aperto = 0;
uint32_t s_menu_finestra = 0;
int32_t s_menu_sel = -1, s_voce_sel = -1, s_sotto_sel = -1;
uint32_t s_puntatore = 0;
int32_t s_ptr_alto = 16, s_ptr_dx = 0, s_ptr_dy = 0;

void os_intuition_mouse(int32_t x, int32_t y, int sinistro, int destro) {
    prova::g_chiamate.push_back({'m', x, y, sinistro, destro});
}

void os_intuition_tasto(int32_t codice, int rilasciato) {
    prova::g_chiamate.push_back({'t', codice, rilasciato, 0, 0});
}

void os_intuition_centrale(int premuto) {
    prova::g_chiamate.push_back({'c', premuto, 0, 0, 0});
}

void os_intuition_ingressi_azzera() {
    prova::g_chiamate.clear();
}

void os_intuition_quadro() {}
