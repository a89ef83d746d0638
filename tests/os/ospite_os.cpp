// The operating system tests' hand-written translated routines and their
// dispatch table (see ospite_os.h).
#include "ospite_os.h"

#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "tests/runtime/recomp_prova.h"
#include "tests/common/tabella_prova.h"

namespace ospite_os {

// The fixture clears this before each test. init_fallisce is the one field a test sets for the
// routines to read; the others are their records.
Tracce g_tracce;

void scrivi_disco() {
    // The order fixes the offsets from the library base: Open at -6, Close at -12, Expunge at -18,
    // Null at -24 and Funzione at -30. The longword of all ones ends the list.
    const uint32_t vettori[] = {DISCO_OPEN, DISCO_CLOSE,    DISCO_EXPUNGE,
                                DISCO_NULL, DISCO_FUNZIONE, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < 6; i++)
        m68k_write32(DISCO_CODICE + 4 * i, vettori[i]);
    // Only Open differs from the library's list, since a device's Open takes an IORequest in A1.
    const uint32_t dev[] = {DEV_OPEN, DISCO_CLOSE, DISCO_EXPUNGE, DISCO_NULL, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < 5; i++)
        m68k_write32(DISCO_VETTORI_DEV + 4 * i, dev[i]);
    // Byte at offset 8 (ln_Type) = 9; long at offset 10 (ln_Name) = the name.
    const uint8_t struttura[] = {0xA0, 0x08, 0x09, 0x00, 0x80, 0x0A, 0x00, 0x22, 0x03, 0x00, 0x00};
    for (uint32_t i = 0; i < sizeof struttura; i++)
        m68k_write8(DISCO_STRUTTURA + i, struttura[i]);
    const char nome[] = "prova.library";
    // sizeof counts the closing NUL, so 14 bytes are written for 13 letters.
    for (uint32_t i = 0; i < sizeof nome; i++)
        m68k_write8(DISCO_NOME + i, uint8_t(nome[i]));
}

// rt_Name points at the string that scrivi_disco writes, so a test that reads the name needs both
// functions run.
void scrivi_romtag() {
    // rt_MatchWord, rt_MatchTag, rt_Version (11), rt_Type (12), rt_Name (14),
    // rt_IdString (18).
    m68k_write16(DISCO_ESCA, 0x4AFC);
    // A true tag holds its own address here. The decoy at 0x220600 holds 0x220604, so a scan that
    // checks only the match word stops too early, before the tag at 0x220610.
    m68k_write32(DISCO_ESCA + 2, DISCO_ESCA + 4);
    m68k_write16(DISCO_ROMTAG, 0x4AFC);
    m68k_write32(DISCO_ROMTAG + 2, DISCO_ROMTAG);
    m68k_write8(DISCO_ROMTAG + 11, 9);
    m68k_write8(DISCO_ROMTAG + 12, 9);
    m68k_write32(DISCO_ROMTAG + 14, DISCO_NOME);
    m68k_write32(DISCO_ROMTAG + 18, DISCO_ID);
    const char id[] = "prova 9.1";
    for (uint32_t i = 0; i < sizeof id; i++)
        m68k_write8(DISCO_ID + i, uint8_t(id[i]));
}

} // namespace ospite_os

namespace {

using namespace ospite_os;

#define RITORNA()                                                                                  \
    do {                                                                                           \
        recomp_rts();                                                                              \
        return;                                                                                    \
    } while (0)

void putch() {
    m68k_write8(g_cpu.A[3], g_cpu.D[0]); // MOVE.B D0,(A3)+
    g_cpu.A[3] += 1;
    // Dirties a scratch register, so a formatter that keeps a value in D1 across the call loses
    // it.
    g_cpu.D[1] = 0xFFFFFFFFu; // MOVEQ #-1,D1
    RITORNA();
}

void solo_rts() {
    g_cpu.D[5] = 0x55;
    RITORNA();
}

// Drops the return address on top of the stack, so the RTS goes to the caller's caller: entered
// with A7 at 0x1000, it returns through the longword at 0x1004.
void scarta() {
    g_cpu.A[7] += 4; // ADDQ.L #4,A7
    RITORNA();
}

void altrove() {
    g_cpu.A[7] = PILA_ALTROVE; // LEA $1FF800,A7
    RITORNA();
}

// Goes from native code to guest code and back into exec. The caller must supply ExecBase in A6
// and AllocMem's size and flags in D0 and D1.
void annidata() {
    CHIAMA_INDIRIZZO(ANNIDATA, ANNIDATA + 4, g_cpu.A[6] - 198, 18); // JSR -198(A6)
    g_cpu.D[7] = g_cpu.D[0];                                        // MOVE.L D0,D7
    RITORNA();
}

// Records the registers before spoiling them, so a chain that fails to reload A1 shows 0xDEAD in
// the next server's record.
void server(char chi) {
    g_tracce.server.push_back({chi, g_cpu.A[0], g_cpu.A[1], g_cpu.A[5], g_cpu.A[6]});
    g_cpu.D[0] = 0xDEAD;
    g_cpu.D[1] = 0xDEAD;
    g_cpu.A[1] = 0xDEAD;
}

void server_a() {
    server('A');
    RITORNA();
}

void server_b() {
    server('B');
    RITORNA();
}

void disco_open() {
    g_tracce.open_chiamate++;
    g_tracce.open_d0 = g_cpu.D[0];
    g_tracce.open_a6 = g_cpu.A[6];
    const uint32_t a = g_cpu.A[6] + libreria::lib_OpenCnt;
    m68k_write16(a, m68k_read16(a) + 1);
    // Open answers with the library base; a zero here would mean that the open failed.
    g_cpu.D[0] = g_cpu.A[6];
    RITORNA();
}

// One body serves three addresses. It leaves D0 as it came and does not lower the open count on
// Close.
void disco_vuota() {
    RITORNA();
}

void disco_funzione() {
    g_cpu.D[0] = 42;
    RITORNA();
}

// D0 arrives as the new library's base and, on success, goes back unchanged as the result. On
// failure it becomes 0 and the version is left unwritten.
void disco_init() {
    g_tracce.init_chiamate++;
    g_tracce.init_d0 = g_cpu.D[0];
    g_tracce.init_a0 = g_cpu.A[0];
    g_tracce.init_a6 = g_cpu.A[6];
    g_cpu.D[1] = 0xBAD; // must not survive the init
    if (g_tracce.init_fallisce)
        g_cpu.D[0] = 0;
    else
        m68k_write16(g_cpu.D[0] + libreria::lib_Version, 7);
    RITORNA();
}

void disco_init_propria() {
    g_tracce.init_chiamate++;
    g_tracce.init_d0 = g_cpu.D[0];
    g_tracce.init_a0 = g_cpu.A[0];
    // Reads the vector list and the structure table from guest memory, so scrivi_disco must have
    // run first.
    const uint32_t base = os_make_library(DISCO_CODICE, DISCO_STRUTTURA, 0, 40, 0);
    m68k_write16(base + libreria::lib_Version, 3);
    g_tracce.propria_base = base;
    g_cpu.A[1] = base;
    CHIAMA_INDIRIZZO(DISCO_INIT_PROPRIA, DISCO_INIT_PROPRIA + 4, g_cpu.A[6] - 396, 18);
    g_cpu.D[0] = 0; // the added library counts, not D0
    RITORNA();
}

void dev_open() {
    g_tracce.dev_a1 = g_cpu.A[1];
    g_tracce.dev_d0 = g_cpu.D[0];
    g_tracce.dev_d1 = g_cpu.D[1];
    g_tracce.dev_a6 = g_cpu.A[6];
    // Unit 3 is the one that fails, with io_Error at -1; other units get 0, which also clears an
    // error left from an earlier use.
    m68k_write8(g_cpu.A[1] + iorequest::io_Error, g_cpu.D[0] == 3 ? 0xFF : 0);
    RITORNA();
}

// Sorted by ascending guest address.
const GameDispatchEntry s_tabella[] = {
    {PUTCH, putch},
    {SOLO_RTS, solo_rts},
    {SCARTA, scarta},
    {ANNIDATA, annidata},
    {SERVER_A, server_a},
    {SERVER_B, server_b},
    {ALTROVE, altrove},
    {DISCO_OPEN, disco_open},
    {DISCO_CLOSE, disco_vuota},
    {DISCO_EXPUNGE, disco_vuota},
    {DISCO_NULL, disco_vuota},
    {DISCO_FUNZIONE, disco_funzione},
    {DISCO_INIT, disco_init},
    {DEV_OPEN, dev_open},
    {DISCO_INIT_PROPRIA, disco_init_propria},
};

} // namespace

TABELLA_PROVA(s_tabella)
