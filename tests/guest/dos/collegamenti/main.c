/* Symbolic links in the volume, placed by the test before the run: "etc"
   leads to the host's /etc, "segreto" to a file outside the program's
   folder, "pendente" nowhere (its target outside does not exist), "dentro"
   to the RAM folder inside the volume, and RAM:sotto/x nowhere. Every way
   through the links that leave the volume fails (reading, locking,
   listing, writing, making a folder, deleting, the shell's commands and
   lha's extraction); the link that stays inside works. Returns 0, or the
   number of the check that failed. */
#include "ospite.h"

#define SHARED_LOCK (-2)

/* A FileInfoBlock: 260 bytes; fib_FileName at +8. */
static LONG fib[65];
#define FIB_NOME ((const char *)&fib[2])

static char testo[64];

static LONG leggi(const char *nome) {
    BPTR f = Open(nome, MODE_OLDFILE);
    if (!f) return -1;
    LONG n = Read(f, testo, sizeof testo - 1);
    Close(f);
    if (n >= 0) testo[n] = 0;
    return n;
}

int main(void) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;

    /* Reading and locking through links out of the volume. */
    if (Open("DH0:segreto", MODE_OLDFILE)) return 2;
    if (Open("segreto", MODE_OLDFILE)) return 3;
    if (Lock("DH0:etc", SHARED_LOCK)) return 4;
    if (Lock("etc/passwd", SHARED_LOCK)) return 5;
    if (Lock("DH0:segreto", SHARED_LOCK)) return 6;

    /* Writing and making folders through a dangling link. */
    if (Open("DH0:pendente", MODE_NEWFILE)) return 7;
    if (CreateDir("DH0:pendente")) return 8;
    if (CreateDir("DH0:etc/nuova")) return 9;

    /* Deleting through a link out. */
    if (DeleteFile("DH0:segreto") != DOSFALSE) return 10;

    /* The link that stays inside the volume works both ways. */
    BPTR f = Open("DH0:dentro/x", MODE_NEWFILE);
    if (!f) return 11;
    if (Write(f, "abc", 3) != 3) return 12;
    Close(f);
    if (leggi("RAM:x") != 3 || strcmp(testo, "abc") != 0) return 13;
    BPTR l = Lock("DH0:dentro", SHARED_LOCK);
    if (!l) return 14;
    UnLock(l);

    /* The volume's listing leaves the links out of it aside. */
    l = Lock("DH0:", SHARED_LOCK);
    if (!l) return 15;
    if (Examine(l, fib) != DOSTRUE) return 16;
    int dentro = 0;
    while (ExNext(l, fib) == DOSTRUE) {
        if (strcmp(FIB_NOME, "etc") == 0 || strcmp(FIB_NOME, "segreto") == 0 ||
            strcmp(FIB_NOME, "pendente") == 0)
            return 17;
        if (strcmp(FIB_NOME, "dentro") == 0) dentro = 1;
    }
    UnLock(l);
    if (!dentro) return 18;

    /* The shell's commands through the same links. */
    Execute("echo x >DH0:pendente", 0, 0);
    Execute("makedir DH0:pendente", 0, 0);
    Execute("copy RAM:x DH0:pendente", 0, 0);
    Execute("copy RAM:x TO DH0:etc", 0, 0);
    Execute("copy DH0:segreto RAM:rubato", 0, 0);
    Execute("list DH0:etc >RAM:elenco", 0, 0);
    Execute("delete DH0:segreto", 0, 0);
    if (Lock("RAM:rubato", SHARED_LOCK)) return 19;
    if (leggi("RAM:elenco") != 0) return 20;

    /* lha: a member whose name is a dangling link in the destination is
       not written; the same archive extracts into a plain folder. */
    Execute("lha a RAM:p.lha RAM:x", 0, 0);
    Execute("lha x RAM:p.lha RAM:sotto/", 0, 0);
    Execute("makedir RAM:giu", 0, 0);
    Execute("lha x RAM:p.lha RAM:giu/", 0, 0);
    if (leggi("RAM:giu/x") != 3 || strcmp(testo, "abc") != 0) return 21;

    CloseLibrary(DOSBase);
    return 0;
}
