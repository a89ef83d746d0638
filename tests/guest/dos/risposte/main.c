/* dos's boolean answers as AmigaOS programs read them: every call below
   answers DOSTRUE (-1) when it succeeds and 0 when it fails, and the
   checks compare with DOSTRUE itself, as real programs do (an ExNext loop
   that runs while the answer is DOSTRUE lists nothing when success is any
   other value). Works under T: and ENV:, and leaves nothing behind.
   Returns 0, or the number of the check that failed. */
#include "ospite.h"

#define SHARED_LOCK (-2)

/* A FileInfoBlock: 260 bytes, longword-aligned. fib_DirEntryType at +4
   (a file is negative), fib_FileName at +8, fib_Size at +124. */
static LONG fib[65];
#define FIB_TIPO (fib[1])
#define FIB_NOME ((const char *)&fib[2])
#define FIB_DIMENSIONE (fib[31])

static int nuovo_file(const char *nome, const char *testo) {
    BPTR f = Open(nome, MODE_NEWFILE);
    if (!f) return 0;
    const LONG n = (LONG)strlen(testo);
    const int scritto = Write(f, testo, n) == n;
    return Close(f) == DOSTRUE && scritto;
}

int main(void) {
    char buffer[80];
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;

    /* A handle: Flush, ExamineFH, Close; a closed handle is unknown. */
    BPTR f = Open("T:uno", MODE_NEWFILE);
    if (!f) return 2;
    if (Write(f, "abc", 3) != 3) return 3;
    if (Flush(f) != DOSTRUE) return 4;
    if (ExamineFH(f, fib) != DOSTRUE || FIB_DIMENSIONE != 3) return 5;
    if (Close(f) != DOSTRUE) return 6;
    if (Close(f) != DOSFALSE) return 7;
    if (!nuovo_file("T:Due", "de")) return 8;

    /* A folder: Examine, then ExNext until it stops answering DOSTRUE. */
    BPTR cartella = Lock("T:", SHARED_LOCK);
    if (!cartella) return 9;
    if (Examine(cartella, fib) != DOSTRUE || FIB_TIPO <= 0) return 10;
    int voci = 0;
    LONG dimensioni = 0;
    while (ExNext(cartella, fib) == DOSTRUE) {
        voci++;
        dimensioni += FIB_DIMENSIONE;
        if (voci == 1 && strcmp(FIB_NOME, "Due") != 0) return 11;
    }
    if (voci != 2 || dimensioni != 5) return 12;
    if (ExNext(cartella, fib) != DOSFALSE) return 13;
    if (NameFromLock(cartella, buffer, sizeof buffer) != DOSTRUE || buffer[0] == 0) return 14;
    if (NameFromLock(cartella, buffer, 2) != DOSFALSE) return 15;
    UnLock(cartella);
    if (GetCurrentDirName(buffer, sizeof buffer) != DOSTRUE || buffer[0] == 0) return 16;

    /* Names. */
    strcpy(buffer, "T:");
    if (AddPart(buffer, "uno", sizeof buffer) != DOSTRUE || strcmp(buffer, "T:uno") != 0)
        return 17;
    if (AddPart(buffer, "altro", 8) != DOSFALSE || strcmp(buffer, "T:uno") != 0) return 18;
    if (Rename("T:uno", "T:tre") != DOSTRUE) return 19;
    if (Rename("T:uno", "T:quattro") != DOSFALSE) return 20;
    if (DeleteFile("T:tre") != DOSTRUE) return 21;
    if (DeleteFile("T:due") != DOSTRUE) return 22;
    if (DeleteFile("T:tre") != DOSFALSE) return 23;
    if (Lock("T:tre", SHARED_LOCK) || Lock("T:Due", SHARED_LOCK)) return 24;

    /* Variables. */
    if (SetVar("Prova", "si", -1, 0) != DOSTRUE) return 25;
    if (DeleteVar("Prova", 0) != DOSTRUE) return 26;
    if (DeleteVar("Prova", 0) != DOSFALSE) return 27;

    /* The rest. */
    if (IsFileSystem("T:") != DOSTRUE) return 28;
    if (PrintFault(205, "risposte") != DOSTRUE) return 29;
    if (GetProgramName(buffer, sizeof buffer) != DOSTRUE) return 30;
    if (SetProgramName("risposte") != DOSTRUE) return 31;
    if (SetCurrentDirName("T:") != DOSTRUE) return 32;

    CloseLibrary(DOSBase);
    return 0;
}
