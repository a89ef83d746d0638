// Hand-written translated routines for exec's task, I/O and processor-state
// tests: task bodies, a vertical-blank server that waits, a Supervisor
// routine and a StackSwap caller, in the tests' own dispatch table. They
// reach exec through its jump table, as translated code does, and take
// their parameters from g_scena.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ospite_exec {

// Task bodies.
constexpr uint32_t SEGNALA = 0x230000; // Signal(principale, maschera); RTS
constexpr uint32_t ASPETTA = 0x230100; // Wait(maschera_b); 'b'; Signal(principale, maschera); RTS
constexpr uint32_t RICEVE = 0x230200; // CreateMsgPort; WaitPort; GetMsg; payload + 1; ReplyMsg; RTS
constexpr uint32_t TIENE = 0x230300;  // ObtainSemaphore; 'o'; Wait(maschera_b); Release; 'r'; RTS
constexpr uint32_t FINALE = 0x230400; // 'f'; RTS (a task's final PC)
constexpr uint32_t TOGLIE_SE = 0x230500; // 'x'; RemTask(0); 'X' (never reached)
// Not task bodies.
constexpr uint32_t SERVER_ATTENDE = 0x230600; // Wait(maschera); records D0 and the frame; RTS
constexpr uint32_t SUPER = 0x230700;          // records SR and its exception frame; RTE
constexpr uint32_t SCAMBIA =
    0x230800; // StackSwap(sss); records A7; StackSwap(sss); records A7; RTS
constexpr uint32_t CON_CONTO = 0x230900; // AddTask(task_b, ASPETTA); 'm'; Wait(maschera); RTS
// A CIA interrupt's code: records the hardware time, A1 (is_Data) and A5.
constexpr uint32_t ICR_TEMPO = 0x230A00;

// Where a routine's message payload lives: the longword after the Message.
constexpr uint32_t CARICO = 20;

struct Scena {
    uint32_t principale;
    uint32_t maschera;
    uint32_t maschera_b;
    uint32_t semaforo;
    uint32_t sss;
    uint32_t task_b;
};
extern Scena g_scena;

struct Tracce {
    std::string ordine;
    uint32_t porta_b;
    uint32_t wait_d0;
    uint64_t wait_quadro;
    int wait_fatte;
    uint16_t sr_dentro, sr_pila;
    uint32_t marca;
    uint32_t a7_scambiata, a7_tornata;
    std::vector<uint64_t> icr_ore;
    std::vector<uint32_t> icr_dati;
    uint32_t icr_a5;
};
extern Tracce g_tracce;

} // namespace ospite_exec
