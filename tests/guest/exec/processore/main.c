/* Supervisor, SuperState, UserState and SetSR keep the supervisor bit in
   SR, and guest code's own SR loads (MOVE, ANDI, ORI, EORI to SR, RTE)
   never move it; StackSwap moves the caller onto a new stack and a second swap with
   the same structure brings it back with the task's bounds. Returns 0, or
   the number of the check that failed. */
#include "../exec_ospite.h"

struct StackSwapStruct {
    void *stk_Lower;
    ULONG stk_Upper;
    void *stk_Pointer;
};

extern uint16_t sr_dentro, sr_pila;
extern ULONG marca, pila_vista;
void routine_super(void);
ULONG su_pila_nuova(struct StackSwapStruct *s, ULONG (*f)(void));
ULONG sr_da_move(void), sr_da_andi(void), sr_da_ori(void), sr_da_eori(void), sr_da_rte(void);

static ULONG (*const carica_sr[])(void) = {sr_da_move, sr_da_andi, sr_da_ori, sr_da_eori,
                                          sr_da_rte};
#define N_CARICA_SR (sizeof carica_sr / sizeof carica_sr[0])

static ULONG dove_sono(void) {
    volatile char qui = 0;
    return (ULONG)&qui;
}

int main(void) {
    if (SetSR(0, 0) & 0x2000) return 1;
    SuperState();
    if (!(SetSR(0, 0) & 0x2000)) return 2;
    UserState(0);
    if (SetSR(0, 0) & 0x2000) return 3;
    if (SetSR(0x2000, 0x2000) & 0x2000) return 4;
    if (!(SetSR(0, 0x2000) & 0x2000)) return 5;
    if (SetSR(0, 0) & 0x2000) return 6;

    Supervisor(routine_super);
    if (!(sr_dentro & 0x2000)) return 7;
    if (sr_pila & 0x2000) return 8;
    if (marca != 12) return 9;
    if (SetSR(0, 0) & 0x2000) return 10;

    /* The supervisor bit stays where exec put it: clear, then set. */
    for (unsigned i = 0; i < N_CARICA_SR; i++)
        if (carica_sr[i]() & 0x2000) return 20 + i;
    SuperState();
    for (unsigned i = 0; i < N_CARICA_SR; i++)
        if (!(carica_sr[i]() & 0x2000)) return 30 + i;
    UserState(0);
    if (SetSR(0, 0) & 0x2000) return 40;

    struct Task *io = FindTask(0);
    void *basso = io->tc_SPLower, *alto = io->tc_SPUpper;
    char *pila = AllocMem(4096, MEMF_PUBLIC | MEMF_CLEAR);
    if (!pila) return 11;
    struct StackSwapStruct s = {pila, (ULONG)(pila + 4096), pila + 4096};
    const ULONG qui = su_pila_nuova(&s, dove_sono);
    if (pila_vista != (ULONG)(pila + 4096)) return 12;
    if (qui < (ULONG)pila || qui >= (ULONG)(pila + 4096)) return 13;
    if (io->tc_SPLower != basso || io->tc_SPUpper != alto) return 14;
    if (s.stk_Lower != pila || s.stk_Upper != (ULONG)(pila + 4096)) return 15;
    if (s.stk_Pointer != pila + 4096) return 16;
    return 0;
}
