/* Draws through graphics.library's own vectors into a 64 x 32 x 3 bitmap
   it allocated: a rectangle, patterned lines, bold text in JAM2, two
   unaligned blits ($C0 and $60), an area-filled triangle, a scroll, and a
   colour set and read back through a ColorMap. Reads the picture back with
   ReadPixelArray8 and returns a checksum of it and of the colour in D0.
   Before drawing, every failed call returns 200 + the step.

   With "resta" as its argument it stores the same results in `risultato`
   and then never returns, so that the run ends at its frame limit and
   the guest memory dumped there holds them for the test to read. */
#include "ospite.h"

#define LARGHEZZA 64
#define ALTEZZA 32
#define PROFONDITA 3
#define VERTICI 5

/* What the test reads from the memory dump; firma is written last. */
struct Risultato {
    ULONG firma;
    ULONG somma;
    ULONG colore[3];
    LONG letti;
    LONG punto_dentro, punto_fuori;
    LONG stile;
    UBYTE pixel[ALTEZZA * LARGHEZZA];
};
struct Risultato risultato;
/* The test reads the fields at these offsets. */
_Static_assert(__builtin_offsetof(struct Risultato, letti) == 20, "letti");
_Static_assert(__builtin_offsetof(struct Risultato, pixel) == 36, "pixel");

static struct RastPort rp, riga_rp;
static struct AreaInfo area;
static WORD vertici[VERTICI * 5 / 2 + 1];
static struct TmpRas tmpras;
static struct ViewPort vp;
static volatile ULONG contatore;

/* The picture's bytes, then the colour and the other answers, rolled
   through a 32-bit rotate-and-xor. */
static ULONG somma(const struct Risultato *r) {
    ULONG s = 0x9E3779B9UL;
    for (int i = 0; i < ALTEZZA * LARGHEZZA; i++) s = ((s << 5) | (s >> 27)) ^ r->pixel[i];
    const ULONG altri[] = {r->colore[0], r->colore[1], r->colore[2], (ULONG)r->letti,
                           (ULONG)r->punto_dentro, (ULONG)r->punto_fuori, (ULONG)r->stile};
    for (unsigned i = 0; i < sizeof altri / sizeof altri[0]; i++)
        s = ((s << 5) | (s >> 27)) ^ altri[i];
    return s;
}

int main(const char *argomenti, LONG lunghezza) {
    const int resta = lunghezza >= 5 && strncmp(argomenti, "resta", 5) == 0;

    GfxBase = OpenLibrary("graphics.library", 39);
    if (!GfxBase) return 201;

    struct BitMap *bm = AllocBitMap(LARGHEZZA, ALTEZZA, PROFONDITA, BMF_CLEAR, 0);
    if (!bm) return 202;
    InitRastPort(&rp);
    rp.BitMap = bm;
    /* ReadPixelArray8 wants a RastPort over one row of the same width. */
    struct BitMap *riga = AllocBitMap(LARGHEZZA, 1, PROFONDITA, BMF_CLEAR, 0);
    if (!riga) return 203;
    riga_rp = rp;
    riga_rp.Layer = 0;
    riga_rp.BitMap = riga;

    /* A filled rectangle in pen 3. */
    SetAPen(&rp, 3);
    RectFill(&rp, 2, 2, 21, 11);

    /* Patterned lines in pen 5 over pen 2 (JAM2 draws the gaps). */
    SetAPen(&rp, 5);
    SetBPen(&rp, 2);
    SetDrPt(&rp, 0xF0F0);
    Move(&rp, 0, 14);
    Draw(&rp, 63, 14);
    Draw(&rp, 50, 31);
    SetDrPt(&rp, 0xFFFF);

    /* "Ab" in bold, pen 6 on pen 1, in JAM2. */
    SetAPen(&rp, 6);
    SetBPen(&rp, 1);
    SetDrMd(&rp, JAM2);
    const ULONG puo = AskSoftStyle(&rp);
    const ULONG stile = SetSoftStyle(&rp, FSF_BOLD, puo);
    Move(&rp, 24, 8);
    Text(&rp, "Ab", 2);

    /* An unaligned copy of part of the rectangle, then the text xored
       onto it in the first three planes. */
    BltBitMap(bm, 3, 3, bm, 42, 18, 19, 9, 0xC0, 0xFF, 0);
    BltBitMap(bm, 24, 2, bm, 45, 21, 17, 8, 0x60, 0x07, 0);

    /* A triangle in pen 4 by area fill, with the TmpRas AmigaOS needs. */
    PLANEPTR raster = AllocRaster(LARGHEZZA, ALTEZZA);
    if (!raster) return 204;
    InitTmpRas(&tmpras, raster, RASSIZE(LARGHEZZA, ALTEZZA));
    rp.TmpRas = &tmpras;
    InitArea(&area, vertici, VERTICI);
    rp.AreaInfo = &area;
    SetAPen(&rp, 4);
    if (AreaMove(&rp, 2, 31) != 0) return 205;
    if (AreaDraw(&rp, 20, 16) != 0) return 206;
    if (AreaDraw(&rp, 36, 31) != 0) return 207;
    if (AreaEnd(&rp) != 0) return 208;

    /* The text's part of the picture scrolls 3 left and 2 up; the strips
       left behind take pen 1. */
    ScrollRaster(&rp, 3, 2, 24, 0, 47, 13);

    /* Colour 5 set through a ViewPort on a ColorMap of 8, read back. */
    struct ColorMap *cm = GetColorMap(8);
    if (!cm) return 209;
    InitVPort(&vp);
    vp.ColorMap = cm;
    SetRGB32(&vp, 5, 0x12345678UL, 0x9ABCDEF0UL, 0x0F0F0F0FUL);
    GetRGB32(cm, 5, 1, risultato.colore);

    risultato.letti = ReadPixelArray8(&rp, 0, 0, LARGHEZZA - 1, ALTEZZA - 1, risultato.pixel,
                                      &riga_rp);
    risultato.punto_dentro = ReadPixel(&rp, 5, 5);
    risultato.punto_fuori = ReadPixel(&rp, LARGHEZZA, 0);
    risultato.stile = (LONG)stile;

    /* A vector graphics.library does not have, twice: it answers 0. */
    if (Flood(&rp, 1, 10, 20) != 0) return 210;
    if (Flood(&rp, 1, 10, 20) != 0) return 211;

    FreeColorMap(cm);
    FreeRaster(raster, LARGHEZZA, ALTEZZA);
    FreeBitMap(riga);
    FreeBitMap(bm);
    CloseLibrary(GfxBase);

    risultato.somma = somma(&risultato);
    if (resta) {
        /* Through a volatile access: gcc drops plain stores that only an
           endless loop follows. */
        *(volatile ULONG *)&risultato.firma = 0x47465821UL; /* "GFX!" */
        for (;;) contatore++;
    }
    return (int)risultato.somma;
}
