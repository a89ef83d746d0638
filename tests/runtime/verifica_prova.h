// The verification mode's test program: hand-written translations of a
// few 68020 routines, each also laid out as machine code at its guest
// address (verifica_ospite.cpp), with their own dispatch table and game
// descriptor.
#pragma once

#include <cstdint>
#include <string>

namespace verifica_prova {

// Routine entries and what each does (the machine code says it exactly).
constexpr uint32_t GIUSTA = 0x200100;    // saves D2, D0 = D2 = 5 + D1, (A0) = D2, restores D2
constexpr uint32_t SBAGLIATA = 0x200200; // D0 = (A0) + 1 -> 4(A0); #$AA -> 9(A0); wrong natively
constexpr uint32_t HARDWARE = 0x200300;  // DMACON = $8200; D0 = 1
constexpr uint32_t CHIAMANTE = 0x200400; // BSR GIUSTA; ADDQ.L #1,D0
constexpr uint32_t SISTEMA = 0x200500;   // JSR $1000.W (code outside the program)
constexpr uint32_t LUNGA = 0x200600;     // counts D0 down from $A00000
constexpr uint32_t VERSO = 0x200700;     // MOVEQ #0,D1; BRA GIUSTA (a tail call)
constexpr uint32_t CONTA = 0x200800;     // counts D0 down from 29, stores it; wrong natively
constexpr uint32_t RIEMPI = 0x200900;    // 200 bytes of D0 from (A0)+; wrong natively
constexpr uint32_t FINE_PROGRAMMA = 0x300000;
// The code at SISTEMA's target: an RTS in low memory.
constexpr uint32_t CODICE_SISTEMA = 0x1000;

// Lays every routine's machine code out in guest memory.
void scrivi_codice();

// What the native side did: one letter per native run of a routine
// (G, W, H, C, S, L, V, K, R), and 's' when the interpreter hook ran the system code.
extern std::string g_corse;

} // namespace verifica_prova
