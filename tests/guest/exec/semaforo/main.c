/* A semaphore held by one task and asked for by another: the asker fails
   to attempt it, then obtains it once the holder lets go (the wait goes
   frame by frame). Nesting by one owner. Then a vertical-blank server asks
   for a semaphore whose holder waits for a timer: inside the frame the
   clock moves on, the timer ends, the holder runs and lets go, and the
   server gets it (no deadlock). Returns 0, or the number of the check that
   failed. */
#include "../exec_ospite.h"

static struct SignalSemaphore sem;
static volatile int rilasciato;

static struct SignalSemaphore sem_quadro;
static struct Task *principale;
static volatile int pronto, rilasciato_quadro, chiamate, preso_dopo;

static void detentore_timer(void) {
    struct MsgPort *porta = CreateMsgPort();
    struct timerequest *r = (struct timerequest *)CreateIORequest(porta, sizeof *r);
    if (!r || OpenDevice("timer.device", 0, &r->tr_node, 0) != 0) return;
    ObtainSemaphore(&sem_quadro);
    pronto = 1;
    r->tr_node.io_Command = TR_ADDREQUEST;
    r->tv_secs = 0;
    r->tv_micro = 60000;
    DoIO(&r->tr_node);
    rilasciato_quadro = 1;
    ReleaseSemaphore(&sem_quadro);
}

static void server(void) {
    if (chiamate++) return;
    ObtainSemaphore(&sem_quadro);
    preso_dopo = rilasciato_quadro;
    ReleaseSemaphore(&sem_quadro);
    Signal(principale, 1UL << 23);
}

static void detentore(void) {
    ObtainSemaphore(&sem);
    Wait(1UL << 22);
    rilasciato = 1;
    ReleaseSemaphore(&sem);
}

int main(void) {
    InitSemaphore(&sem);
    struct Task *b = nuovo_task("detentore", 4096);
    if (!b) return 1;
    AddTask(b, (void *)detentore, 0);
    if (sem.ss_Owner != b) return 2;
    if (AttemptSemaphore(&sem) != 0) return 3;
    Signal(b, 1UL << 22);
    ObtainSemaphore(&sem);
    if (!rilasciato) return 4;
    if (sem.ss_Owner != FindTask(0)) return 5;
    ObtainSemaphore(&sem);
    if (sem.ss_NestCount != 2) return 6;
    ReleaseSemaphore(&sem);
    ReleaseSemaphore(&sem);
    ReleaseSemaphore(&sem); /* once too often: nothing */
    if (sem.ss_Owner != 0 || sem.ss_NestCount != 0) return 7;

    principale = FindTask(0);
    InitSemaphore(&sem_quadro);
    struct Task *c = nuovo_task("detentore_timer", 4096);
    if (!c) return 8;
    AddTask(c, (void *)detentore_timer, 0);
    if (!pronto || sem_quadro.ss_Owner != c) return 9;
    struct Interrupt is;
    memset(&is, 0, sizeof is);
    is.is_Node.ln_Name = "prende";
    is.is_Code = server;
    AddIntServer(INTB_VERTB, &is);
    if (Wait(1UL << 23) != 1UL << 23) return 10;
    RemIntServer(INTB_VERTB, &is);
    if (!preso_dopo) return 11;
    if (sem_quadro.ss_Owner != 0) return 12;
    return 0;
}
