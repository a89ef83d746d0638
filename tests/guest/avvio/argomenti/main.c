/* Writes the argument line it was started with, between brackets, to its
   console output, and returns the line's length (line feed included). */
#include "ospite.h"

int main(const char *riga, LONG lunghezza) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 255;
    BPTR uscita = Output();
    Write(uscita, "[", 1);
    Write(uscita, riga, lunghezza);
    Write(uscita, "]", 1);
    return lunghezza;
}
