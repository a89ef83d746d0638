/* keymap.library and layers.library as the guest runner brings them up:
   both open at version 40, MapRawKey translates a shifted key and a
   shifted function key within the buffer's length, AskKeyMapDefault
   hands out a KeyMap, and InstallClipRegion gives the previous region
   back. Returns 0, or the number of the first check that failed. */
#include "ospite.h"

ULONG chiama(struct Library *base, LONG offset, ULONG a0, ULONG a1, ULONG d1);

#define ASKKEYMAPDEFAULT -36
#define MAPRAWKEY -42
#define INSTALLCLIPREGION -174

/* An InputEvent: ie_Class at 4, ie_Code at 6, ie_Qualifier at 8. */
static UBYTE evento[22];
static UBYTE buffer[8];
/* A Layer: ClipRegion at 84. */
static UBYTE strato[160];

static LONG mappa(struct Library *k, UWORD codice, UWORD qual, ULONG lunghezza) {
    evento[4] = 1;
    evento[6] = codice >> 8;
    evento[7] = codice & 0xFF;
    evento[8] = qual >> 8;
    evento[9] = qual & 0xFF;
    for (int i = 0; i < 8; i++) buffer[i] = 0xEE;
    return (LONG)chiama(k, MAPRAWKEY, (ULONG)evento, (ULONG)buffer, lunghezza);
}

int main(void) {
    struct Library *k = OpenLibrary("keymap.library", 40);
    if (!k) return 1;
    if (mappa(k, 0x20, 0x0001, 8) != 1 || buffer[0] != 'A' || buffer[1] != 0xEE) return 2;
    if (mappa(k, 0x50, 0x0001, 3) != -1 || buffer[0] != 0xEE) return 3;
    if (mappa(k, 0x50, 0x0001, 4) != 4) return 4;
    if (buffer[0] != 0x9B || buffer[1] != '1' || buffer[2] != '0' || buffer[3] != '~') return 5;
    if (mappa(k, 0xA0, 0, 8) != 0) return 6;
    if (chiama(k, ASKKEYMAPDEFAULT, 0, 0, 0) == 0) return 7;

    struct Library *l = OpenLibrary("layers.library", 40);
    if (!l) return 8;
    if (chiama(l, INSTALLCLIPREGION, (ULONG)strato, 0x1000, 0) != 0) return 9;
    if (chiama(l, INSTALLCLIPREGION, (ULONG)strato, 0x2000, 0) != 0x1000) return 10;
    CloseLibrary(l);
    CloseLibrary(k);
    return 0;
}
