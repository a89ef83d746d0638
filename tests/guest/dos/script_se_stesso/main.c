/* A script that executes itself: RAM:s holds one echo and nine lines that
   execute RAM:s again, so every level runs nine more, eight levels deep
   (over a hundred million lines in all). The program writes the script,
   runs it through Execute and returns 0 once Execute comes back, or the
   step that failed. */
#include "ospite.h"

static const char script[] =
    "echo x\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n"
    "execute RAM:s\n";

int main(void) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;
    BPTR f = Open("RAM:s", MODE_NEWFILE);
    if (!f) return 2;
    if (Write(f, script, sizeof script - 1) != (LONG)sizeof script - 1) return 3;
    Close(f);
    Execute("execute RAM:s", 0, 0);
    CloseLibrary(DOSBase);
    return 0;
}
