/* A second task made with AddTask waits for a signal from the first, then
   signals it back; a task whose code returns is gone. Returns 0, or the
   number of the check that failed. */
#include "../exec_ospite.h"

static struct Task *principale;
static volatile int passi;

static void secondo(void) {
    passi = 1;
    Wait(1UL << 21);
    passi = 2;
    Signal(principale, 1UL << 20);
}

int main(void) {
    principale = FindTask(0);
    struct Task *b = nuovo_task("secondo", 4096);
    if (!b) return 1;
    if (AddTask(b, (void *)secondo, 0) != b) return 2;
    /* The new task ran at once, up to its Wait. */
    if (passi != 1) return 3;
    if (b->tc_State != 4) return 4; /* TS_WAIT */
    if (FindTask("secondo") != b) return 5;
    Signal(b, 1UL << 21);
    if (passi != 1) return 6; /* Signal does not switch */
    if (Wait(1UL << 20) != 1UL << 20) return 7;
    if (passi != 2) return 8;
    if (FindTask("secondo") != 0) return 9; /* its code returned: it is gone */
    return 0;
}
