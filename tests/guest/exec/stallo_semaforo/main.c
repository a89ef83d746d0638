/* ObtainSemaphore from a vertical-blank server, against a task that holds
   the semaphore and waits for a signal nobody sends: the holder cannot let
   go before the frame ends, and the frame cannot end while the server
   waits. The program must stop with the deadlock's record (exit status 3);
   it never returns by itself. */
#include "../exec_ospite.h"

static struct SignalSemaphore sem;
static volatile int chiamate;

static void detentore(void) {
    ObtainSemaphore(&sem);
    Wait(1UL << 22);
    ReleaseSemaphore(&sem);
}

static void server(void) {
    if (chiamate++) return;
    ObtainSemaphore(&sem);
    ReleaseSemaphore(&sem);
}

int main(void) {
    InitSemaphore(&sem);
    sem.ss_Link.ln_Name = "condiviso";
    struct Task *b = nuovo_task("detentore", 4096);
    if (!b) return 1;
    AddTask(b, (void *)detentore, 0);
    if (sem.ss_Owner != b) return 2;

    struct Interrupt is;
    memset(&is, 0, sizeof is);
    is.is_Node.ln_Name = "prende";
    is.is_Code = server;
    AddIntServer(INTB_VERTB, &is);
    /* Frames end while the main task waits; the first one runs the server. */
    Wait(1UL << 23);
    return 4;
}
