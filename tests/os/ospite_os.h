// A small guest program written by hand as the recompiler would translate
// it, for the operating system's tests: routines that native code runs
// through os_chiama_68k (a PutChProc, interrupt servers, a disk library's
// init and vectors, a disk device's Open) in the tests' own dispatch
// table. The tests lay out the data those routines use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ospite_os {

constexpr uint32_t PUTCH = 0x210000;    // MOVE.B D0,(A3)+; MOVEQ #-1,D1; RTS
constexpr uint32_t SOLO_RTS = 0x210100; // MOVEQ #$55,D5; RTS
constexpr uint32_t SCARTA = 0x210200;   // ADDQ.L #4,A7; RTS
constexpr uint32_t ANNIDATA = 0x210300; // JSR -198(A6) (AllocMem); MOVE.L D0,D7; RTS
constexpr uint32_t SERVER_A = 0x210400; // records its registers; clobbers D0, D1, A1; RTS
constexpr uint32_t SERVER_B = 0x210480; // the same, as 'B'
constexpr uint32_t ALTROVE =
    0x210500; // LEA $1FF800,A7; RTS (its stack moved, as StackSwap moves it)
constexpr uint32_t PILA_ALTROVE = 0x1FF800;
constexpr uint32_t SALTO_PC = 0x210F00; // data: JMP SOLO_RTS(PC), written by the tests

// The disk library's code and data.
constexpr uint32_t DISCO_CODICE =
    0x220000; // absolute vector list: Open, Close, Expunge, Null, Funzione
constexpr uint32_t DISCO_STRUTTURA = 0x220040;   // InitStruct table: ln_Type, ln_Name
constexpr uint32_t DISCO_VETTORI_DEV = 0x220080; // device vector list: Open, Close, Expunge, Null
constexpr uint32_t DISCO_OPEN = 0x220100;  // records D0, A6; lib_OpenCnt(A6) + 1; MOVE.L A6,D0; RTS
constexpr uint32_t DISCO_CLOSE = 0x220140; // RTS
constexpr uint32_t DISCO_EXPUNGE = 0x220180;  // RTS
constexpr uint32_t DISCO_NULL = 0x2201C0;     // RTS
constexpr uint32_t DISCO_FUNZIONE = 0x220200; // MOVEQ #42,D0; RTS
constexpr uint32_t DISCO_NOME = 0x220300;     // "prova.library"
constexpr uint32_t DISCO_INIT =
    0x220400; // records D0, A0, A6; lib_Version(D0) = 7; RTS (D0 0 when asked)
constexpr uint32_t DEV_OPEN = 0x220500; // records A1, D0, D1, A6; io_Error = -1 for unit 3; RTS
// A library with a RomTag and no InitStruct table: the tag, a decoy $4AFC
// before it whose second longword is not its own address, and its IdString.
constexpr uint32_t DISCO_ROMTAG = 0x220610;
constexpr uint32_t DISCO_ESCA = 0x220600;
constexpr uint32_t DISCO_ID = 0x220640; // "prova 9.1"
// An init routine that makes and adds its own library: MakeLibrary of the
// vector list at DISCO_CODICE with the InitStruct table, 40 bytes; records
// D0 and A0; AddLibrary (JSR -396(A6)); MOVEQ #0,D0; RTS.
constexpr uint32_t DISCO_INIT_PROPRIA = 0x220700;

// Writes the disk library's tables into guest memory.
void scrivi_disco();
// Writes the RomTag, its decoy and its IdString.
void scrivi_romtag();

// What the routines leave behind for the tests to read.
struct Chiamata {
    char chi;
    uint32_t a0, a1, a5, a6;
};
struct Tracce {
    std::vector<Chiamata> server;
    int init_chiamate;
    uint32_t propria_base; // what DISCO_INIT_PROPRIA added
    bool init_fallisce;
    uint32_t init_d0, init_a0, init_a6;
    int open_chiamate;
    uint32_t open_d0, open_a6;
    uint32_t dev_a1, dev_d0, dev_d1, dev_a6;
};
extern Tracce g_tracce;

} // namespace ospite_os
