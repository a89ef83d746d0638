/* A semaphore held by one task and asked for by another: the asker fails
   to attempt it, then obtains it once the holder lets go (the wait goes
   frame by frame). Nesting by one owner. Returns 0, or the number of the
   check that failed. */
#include "../exec_ospite.h"

static struct SignalSemaphore sem;
static volatile int rilasciato;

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
    return 0;
}
