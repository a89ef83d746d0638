// A small guest program written by hand as the recompiler would translate
// it, with its own dispatch table and game descriptor.
#include <cstdio>

#include "recomp_prova.h"
#include "runtime/descrittore_gioco.h"

using prova_recomp::cicli;
using prova_recomp::g_tracce;

namespace prova_recomp {
Tracce g_tracce;
}

namespace {

void func_20007C() {
    RTS();
}

void func_200200() {
    g_tracce.ordine += 'B';
    g_tracce.entrata_b = g_cycle_accumulator;
    g_cpu.D[0] = 7; // MOVEQ #7,D0
    cicli(4);
    RTS();
}

void func_200100() {
    CHIAMA(0x200100, 0x200102, func_200200, 0x200200, 18); // BSR B
    g_cpu.D[1] = 1;                                        // MOVEQ #1,D1
    cicli(4);
    RTS();
}

void func_200300() {
    prova_recomp::pea(ospite::T); // PEA T
    cicli(20);
    RTS();
}

void func_200400() {
    g_tracce.ordine += 'T';
    CHIAMA(0x200400, 0x200402, func_200200, 0x200200, 18); // BSR B
    g_cpu.D[1] = 0x400;                                    // MOVE.L #$400,D1
    cicli(12);
    RTS();
}

void func_200500() {
    CHIAMA(0x200500, 0x200506, func_200300, 0x200300, 20); // JSR RITORNO_A_MANO
    g_cpu.D[2] = 1;                                        // MOVEQ #1,D2
    cicli(4);
    RTS();
}

void func_200540() {
    prova_recomp::pea(ospite::T2);
    cicli(20);
    prova_recomp::pea(ospite::T1);
    cicli(20);
    RTS();
}

void func_200580() {
    g_tracce.ordine += '2';
    RTS();
}

void func_2005C0() {
    g_tracce.ordine += '1';
    RTS();
}

void func_200800() {
    g_cpu.A[7] += 4; // ADDQ.L #4,A7: drops its own return address
    cicli(8);
    recomp_rts();
    g_tracce.pendenti_c = *g_rte_pending_ptr;
    cicli(16);
}

void func_200700() {
    CHIAMA(0x200700, 0x200702, func_200800, 0x200800, 18); // BSR C2
    g_cpu.D[3] = 1;                                        // MOVEQ #1,D3
    cicli(4);
    RTS();
}

void func_200600() {
    CHIAMA(0x200600, 0x200602, func_200700, 0x200700, 18); // BSR B2
    g_cpu.D[4] = 1;                                        // MOVEQ #1,D4
    cicli(4);
    RTS();
}

void func_200900() {
    g_cpu.D[0] -= 1; // SUBQ.L #1,D0
    cicli(8);
    if (g_tracce.segna_giri && g_cpu.D[0] < 2) fprintf(stderr, "resta %u\n", g_cpu.D[0]);
    if (g_cpu.D[0] != 0) { // BNE GIRO: the loop's head is this routine's entry
        cicli(10);
        return recomp_tail_call(ospite::GIRO);
    }
    cicli(8);
    RTS();
}

void func_200A00() {
    g_cpu.D[0] = 0; // MOVEQ #0,D0
    cicli(4);
    return recomp_tail_call(ospite::B); // falls through into the next routine
}

void func_200B00() {
    g_cpu.A[7] += 8; // ADDQ.L #8,A7
    cicli(8);
    RTS();
}

void func_200C00() {
    CHIAMA(0x200C00, 0x200C02, func_200B00, 0x200B00, 18); // BSR SCARTA
    RTS();
}

void func_200D00() {
    CHIAMA_INDIRIZZO(0x200D00, 0x200D02, g_cpu.A[0], 16); // JSR (A0)
    RTS();
}

void func_200E00() {
    cicli(8);
    return hybrid_jmp_interpret(g_cpu.A[0]); // JMP (A0)
}

void func_2C9B25() {
    RTS();
}

void func_8000100() {
    g_cpu.D[5] = 0x55; // MOVE.L #$55,D5
    cicli(12);
    RTS();
}

// Sorted by ascending guest address.
const GameDispatchEntry s_dispatch_table[] = {
    {0x20007C, func_20007C}, {0x200100, func_200100},   {0x200200, func_200200},
    {0x200300, func_200300}, {0x200400, func_200400},   {0x200500, func_200500},
    {0x200540, func_200540}, {0x200580, func_200580},   {0x2005C0, func_2005C0},
    {0x200600, func_200600}, {0x200700, func_200700},   {0x200800, func_200800},
    {0x200900, func_200900}, {0x200A00, func_200A00},   {0x200B00, func_200B00},
    {0x200C00, func_200C00}, {0x200D00, func_200D00},   {0x200E00, func_200E00},
    {0x2C9B25, func_2C9B25}, {0x8000100, func_8000100},
};
constexpr int s_dispatch_table_n = int(sizeof s_dispatch_table / sizeof s_dispatch_table[0]);

const uint32_t s_game_hook_sites[] = {0x200100, 0x200300, 0x200900};
constexpr int s_game_hook_sites_n = int(sizeof s_game_hook_sites / sizeof s_game_hook_sites[0]);

// Stands in for the interpreter: answers what the test asks it to.
int interprete(uint32_t indirizzo) {
    g_tracce.chiesto_interprete = indirizzo;
    g_tracce.chieste_interprete++;
    return g_tracce.risposta_interprete;
}

int istruzione(uint32_t indirizzo) {
    return int(indirizzo & 0xFF) + 1;
}

void aggancio(uint32_t) {
    g_tracce.agganci_chiamata++;
}

const VariabileGioco s_variabili[] = {
    {0x3000, 2, "lunga"},
    {0x3010, 9, "tipo sconosciuto"},
    {0xFFFFE, 5, "cifre al limite"},
};
const AgganciaChiamata s_agganci[] = {{ospite::RITORNO_AGGANCIATO, aggancio}};

} // namespace

int game_dispatch_table_size() {
    return s_dispatch_table_n;
}

uint32_t game_dispatch_table_addr(int i) {
    return (i >= 0 && i < s_dispatch_table_n) ? s_dispatch_table[i].indirizzo : 0;
}

RecompFunc game_dispatch_table_fn(int i) {
    return (i >= 0 && i < s_dispatch_table_n) ? s_dispatch_table[i].funzione : nullptr;
}

int game_hook_site_count() {
    return s_game_hook_sites_n;
}

uint32_t game_hook_site_addr(int i) {
    return (i >= 0 && i < s_game_hook_sites_n) ? s_game_hook_sites[i] : 0;
}

const GameSpec g_game_spec = {
    "Amiga prova del contratto", "contratto", nullptr, nullptr, interprete, istruzione,
};

const GameDebugSpec g_debug_gioco = {s_variabili, 3, s_agganci, 1, "nomi_prova.txt"};
