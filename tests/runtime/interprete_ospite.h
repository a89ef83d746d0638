// The translated routines of the interpreter's tests (interprete_ospite.cpp).
#pragma once

#include <cstdint>

namespace prova_interprete {
constexpr uint32_t SOMMA = 0x300000;    // ADD.L D1,D0; RTS
constexpr uint32_t RICHIAMA = 0x300100; // JSR (A0); RTS
// The deepest interpreter nesting SOMMA saw, and how often it ran.
extern int livello_massimo;
extern int chiamate_somma;
} // namespace prova_interprete
