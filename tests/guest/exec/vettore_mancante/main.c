/* Calls below the native devices' own functions, where AmigaOS has more
   (timer.device's AddTime to GetSysTime, input.device's PeekQualifier),
   are answered as missing vectors with D0 = 0, never by running the bytes
   that lie there. Returns 0, or the number of the check that failed. */
#include "../exec_ospite.h"

ULONG chiama_vettore(void *base, LONG offset);

int main(void) {
    struct IORequest t, in;
    memset(&t, 0, sizeof t);
    memset(&in, 0, sizeof in);
    if (OpenDevice("timer.device", 0, &t, 0) != 0) return 1;
    if (OpenDevice("input.device", 0, &in, 0) != 0) return 2;
    const LONG timer[] = {-42, -48, -54, -60, -66};
    for (int i = 0; i < 5; i++)
        if (chiama_vettore(t.io_Device, timer[i]) != 0) return 3 + i;
    if (chiama_vettore(in.io_Device, -42) != 0) return 8;
    return 0;
}
