/* dos over the host folder from a guest program: writes a file under T:,
   reads it back under another letter case after a seek, examines it,
   deletes it and prints through VPrintf. Returns 7 when every step gave
   what AmigaDOS gives; another number names the step that did not. */
#include "ospite.h"

#define OFFSET_BEGINNING (-1)
#define SHARED_LOCK (-2)

/* A FileInfoBlock: 260 bytes, longword-aligned. */
static LONG fib[65];

int main(void) {
    char buffer[16];
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 20;

    BPTR file = Open("T:Prova.txt", MODE_NEWFILE);
    if (!file) return 21;
    if (Write(file, "ciao dos", 8) != 8) return 22;
    Close(file);

    file = Open("t:PROVA.TXT", MODE_OLDFILE);
    if (!file) return 23;
    if (Seek(file, 5, OFFSET_BEGINNING) != 0) return 24;
    if (Read(file, buffer, sizeof buffer) != 3 || memcmp(buffer, "dos", 3) != 0) return 25;
    Close(file);

    BPTR lock = Lock("T:prova.txt", SHARED_LOCK);
    if (!lock) return 26;
    if (!Examine(lock, fib)) return 27;
    /* fib_DirEntryType at +4 (a file is negative), fib_FileName at +8 (the
       host's spelling), fib_Size at +124. */
    if (fib[1] >= 0 || strcmp((const char *)&fib[2], "Prova.txt") != 0 || fib[31] != 8) return 28;
    UnLock(lock);

    if (!DeleteFile("T:PROVA.txt")) return 29;
    if (Lock("T:Prova.txt", SHARED_LOCK)) return 30;

    LONG argomenti[2] = {(LONG) "fatto", 8};
    if (VPrintf("%s: %ld byte\n", argomenti) != 14) return 31;
    CloseLibrary(DOSBase);
    return 7;
}
