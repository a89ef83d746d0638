/* iffparse.library from the guest over a dos file: InitIFFasDOS, StopChunks
   with two pairs, ParseIFF stopping at each of them in file order and then
   reporting the end, CloseIFF letting the same handle open the file again
   from its start, and InitIFF (a stream hook of the program's own, which
   this system does not offer: reported as missing, the flags kept).
   Returns 0, or the number of the first check that failed. */
#include "ospite.h"

#define ID(a, b, c, d) (((LONG)(a) << 24) | ((LONG)(b) << 16) | ((LONG)(c) << 8) | (LONG)(d))
#define ID_FORM ID('F', 'O', 'R', 'M')
#define ID_ILBM ID('I', 'L', 'B', 'M')
#define ID_BMHD ID('B', 'M', 'H', 'D')
#define ID_CMAP ID('C', 'M', 'A', 'P')
#define ID_BODY ID('B', 'O', 'D', 'Y')

/* FORM ILBM { BMHD (4), CMAP (3, padded), BODY (2) }. */
static const UBYTE file_iff[] = {
    'F', 'O', 'R', 'M', 0, 0, 0, 38, 'I', 'L', 'B', 'M',
    'B', 'M', 'H', 'D', 0, 0, 0, 4,  1,   2,   3,   4,
    'C', 'M', 'A', 'P', 0, 0, 0, 3,  9,   9,   9,   0,
    'B', 'O', 'D', 'Y', 0, 0, 0, 2,  7,   7,
};

static int apri(struct IFFHandle *iff) {
    BPTR f = Open("RAM:prova.iff", MODE_OLDFILE);
    if (!f) return 0;
    iff->iff_Stream = f;
    InitIFFasDOS(iff);
    return OpenIFF(iff, IFFF_READ) == 0;
}

int main(void) {
    DOSBase = OpenLibrary("dos.library", 36);
    if (!DOSBase) return 1;
    IFFParseBase = OpenLibrary("iffparse.library", 39);
    if (!IFFParseBase) return 2;
    BPTR f = Open("RAM:prova.iff", MODE_NEWFILE);
    if (!f) return 3;
    if (Write(f, file_iff, sizeof file_iff) != (LONG)sizeof file_iff) return 4;
    Close(f);

    struct IFFHandle *iff = AllocIFF();
    if (!iff) return 5;
    if (!apri(iff)) return 6;
    /* Given in the other order than the file's: the file's order wins. */
    static const LONG fermate[] = {ID_ILBM, ID_BODY, ID_ILBM, ID_BMHD};
    if (StopChunks(iff, fermate, 2) != 0) return 7;
    if (ParseIFF(iff, IFFPARSE_SCAN) != 0) return 8;
    struct ContextNode *cn = CurrentChunk(iff);
    if (!cn || cn->cn_ID != ID_BMHD || cn->cn_Type != ID_ILBM || cn->cn_Size != 4) return 9;
    if (ParseIFF(iff, IFFPARSE_SCAN) != 0) return 10;
    cn = CurrentChunk(iff);
    if (!cn || cn->cn_ID != ID_BODY || cn->cn_Size != 2) return 11;
    if (ParseIFF(iff, IFFPARSE_SCAN) != IFFERR_EOF) return 12;

    /* CloseIFF, and the handle opens the file again from the start. */
    CloseIFF(iff);
    Close(iff->iff_Stream);
    if (!apri(iff)) return 13;
    if (StopChunks(iff, fermate + 2, 1) != 0) return 14;
    if (ParseIFF(iff, IFFPARSE_SCAN) != 0) return 15;
    cn = CurrentChunk(iff);
    if (!cn || cn->cn_ID != ID_BMHD) return 16;
    CloseIFF(iff);
    Close(iff->iff_Stream);

    /* InitIFF with a hook of the program's own: only the read/write bit
       of the flags is kept. */
    InitIFF(iff, 0xFE, (void *)0x1234);
    if (iff->iff_Flags != 0) return 17;
    InitIFF(iff, 0x01, (void *)0x1234);
    if (iff->iff_Flags != 1) return 18;
    FreeIFF(iff);
    DeleteFile("RAM:prova.iff");
    return 0;
}
