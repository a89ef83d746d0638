// Records every call host input makes of intuition's entry points: installed
// as host input's destination before the tests run.
#include "tests/runtime/intuition_registra.h"

#include "runtime/amiga_ingressi.h"

namespace prova {
std::vector<Chiamata> g_chiamate;
}

namespace {
void mouse(int32_t x, int32_t y, int sinistro, int destro) {
    prova::g_chiamate.push_back({'m', x, y, sinistro, destro});
}

void tasto(int32_t codice, int rilasciato) {
    prova::g_chiamate.push_back({'t', codice, rilasciato, 0, 0});
}

void centrale(int premuto) {
    prova::g_chiamate.push_back({'c', premuto, 0, 0, 0});
}

constexpr DestinazioneIngressi REGISTRA = {mouse, tasto, centrale};
const bool s_installata = (ingressi_destinazione(&REGISTRA), true);
} // namespace
