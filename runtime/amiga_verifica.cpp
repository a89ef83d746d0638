#include "runtime/amiga_verifica.h"

int g_verifica_attiva = 0;

// TODO(verification): the comparison comes with its own issue; until then
// the mode stays off whatever AMIGA_VERIFICA says.
void amiga_verifica_init() {}
