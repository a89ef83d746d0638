/* The guest shell from a guest program: writes a script into RAM: and runs
   it with Execute (makedir, echo, copy, list, sort, delete), then reads
   back what the script left. Returns a checksum (10 to 250) of the sorted
   listing and the copied file's text; a number below 10 names the step
   that failed. */
#include "ospite.h"

#define SHARED_LOCK (-2)

static const char script[] =
    "; made by the program\n"
    "makedir RAM:cartella\n"
    "echo \"alfa*nbeta\" >RAM:cartella/uno\n"
    "copy RAM:cartella/uno TO RAM:cartella/due\n"
    "echo gamma >>RAM:cartella/due\n"
    "cd RAM:cartella\n"
    "list LFORMAT=%n:%l >/elenco\n"
    "sort RAM:elenco TO RAM:ordinato\n"
    "delete RAM:cartella/#?NO\n";

static char testo[256];

/* The whole file into testo; its length, or -1. */
static LONG leggi(const char *nome) {
    BPTR f = Open(nome, MODE_OLDFILE);
    if (!f) return -1;
    LONG n = Read(f, testo, sizeof testo - 1);
    Close(f);
    return n;
}

int main(void) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;
    BPTR f = Open("RAM:script", MODE_NEWFILE);
    if (!f) return 2;
    if (Write(f, script, sizeof script - 1) != (LONG)sizeof script - 1) return 3;
    Close(f);

    Execute("execute RAM:script", 0, 0);

    ULONG somma = 0, i = 0;
    LONG n = leggi("RAM:ordinato");
    if (n <= 0) return 4;
    for (LONG k = 0; k < n; k++)
        somma += (UBYTE)testo[k] * ++i;
    n = leggi("RAM:cartella/due");
    if (n <= 0) return 5;
    for (LONG k = 0; k < n; k++)
        somma += (UBYTE)testo[k] * ++i;
    if (Lock("RAM:cartella/uno", SHARED_LOCK)) return 6;
    if (!DeleteFile("RAM:script")) return 7;
    CloseLibrary(DOSBase);
    return 10 + somma % 241;
}
