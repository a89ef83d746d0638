/* Chains a guest can make endless: a Border, an Image and an IntuiText
   each linked to itself, every record as costly as it can be. The Border
   has 255 points going to and fro between (-32768,-32768) and
   (32767,32767), 254 lines of 65,536 points; the Image is 32767 x 32767;
   the text holds 2,000 characters. Each is drawn by its own vector into a
   320 x 256 x 2 bitmap. The program returns 0 when every call came back
   (the test reads what each one cut), or 200 + the step that failed. */
#include "ospite.h"

#define PUNTI 255

/* AmigaOS layouts, as intuition reads them. */
struct Border {
    WORD LeftEdge, TopEdge;
    UBYTE FrontPen, BackPen, DrawMode, Count;
    WORD *XY;
    struct Border *NextBorder;
};
struct Image {
    WORD LeftEdge, TopEdge, Width, Height, Depth;
    UWORD *ImageData;
    UBYTE PlanePick, PlaneOnOff;
    struct Image *NextImage;
};
_Static_assert(sizeof(struct Border) == 16, "Border");
_Static_assert(sizeof(struct Image) == 20, "Image");

void DrawBorder(struct RastPort *rp, struct Border *border, LONG x, LONG y);
void DrawImage(struct RastPort *rp, struct Image *image, LONG x, LONG y);
void PrintIText(struct RastPort *rp, struct IntuiText *text, LONG x, LONG y);

static struct RastPort rp;
static WORD xy[PUNTI * 2];
static struct Border bordo;
static struct Image immagine;
static struct IntuiText testo;
static char lettere[2001];

int main(void) {
    GfxBase = OpenLibrary("graphics.library", 39);
    if (!GfxBase) return 201;
    IntuitionBase = OpenLibrary("intuition.library", 39);
    if (!IntuitionBase) return 202;
    struct BitMap *bm = AllocBitMap(320, 256, 2, BMF_CLEAR, 0);
    if (!bm) return 203;
    InitRastPort(&rp);
    rp.BitMap = bm;

    for (int i = 0; i < PUNTI; i++) {
        xy[2 * i] = (i & 1) ? 32767 : -32768;
        xy[2 * i + 1] = (i & 1) ? 32767 : -32768;
    }
    bordo.FrontPen = 1;
    bordo.DrawMode = JAM1;
    bordo.Count = PUNTI;
    bordo.XY = xy;
    bordo.NextBorder = &bordo;
    DrawBorder(&rp, &bordo, 0, 0);

    /* No data: every pixel of both planes is PlaneOnOff's bit. */
    immagine.Width = 32767;
    immagine.Height = 32767;
    immagine.Depth = 2;
    immagine.PlaneOnOff = 1;
    immagine.NextImage = &immagine;
    DrawImage(&rp, &immagine, 0, 0);

    memset(lettere, 'A', sizeof lettere - 1);
    testo.FrontPen = 1;
    testo.DrawMode = JAM1;
    testo.TopEdge = 10;
    testo.IText = lettere;
    testo.NextText = &testo;
    PrintIText(&rp, &testo, 0, 0);

    FreeBitMap(bm);
    CloseLibrary(IntuitionBase);
    CloseLibrary(GfxBase);
    return 0;
}
