/* Every window and screen tag intuition reads, through OpenScreenTagList
   and OpenWindowTagList, and the tag walker's markers: TAG_IGNORE skips one
   item, TAG_SKIP the item and as many more as its data says, TAG_MORE
   goes on in another list, and a list that comes back to itself through
   TAG_MORE ends instead of hanging the call. The tags that leave no field
   behind (SA_Font's and SA_SysFont's trace, SA_Pens, the display
   identifier and SA_Interleaved) are checked by the test through the OS
   trace lines the run prints. Returns 0, or the number of the first check
   that failed. */
#include "ospite.h"

#define TAG_IGNORE 1
#define TAG_MORE 2
#define TAG_SKIP 3

#define SA_Left 0x80000021
#define SA_Top 0x80000022
#define SA_Width 0x80000023
#define SA_Height 0x80000024
#define SA_Depth 0x80000025
#define SA_DetailPen 0x80000026
#define SA_BlockPen 0x80000027
#define SA_Title 0x80000028
#define SA_Colors 0x80000029
#define SA_ErrorCode 0x8000002A
#define SA_Font 0x8000002B
#define SA_SysFont 0x8000002C
#define SA_Type 0x8000002D
#define SA_BitMap 0x8000002E
#define SA_DisplayID 0x80000032
#define SA_ShowTitle 0x80000036
#define SA_Behind 0x80000037
#define SA_Pens 0x8000003A
#define SA_Interleaved 0x80000042
#define SA_Colors32 0x80000043

#define WA_DetailPen 0x80000068
#define WA_BlockPen 0x80000069
#define WA_Flags 0x8000006B
#define WA_Gadgets 0x8000006C
#define WA_Checkmark 0x8000006D
#define WA_Title 0x8000006E
#define WA_SuperBitMap 0x80000071
#define WA_MinWidth 0x80000072
#define WA_MinHeight 0x80000073
#define WA_MaxWidth 0x80000074
#define WA_MaxHeight 0x80000075
#define WA_InnerWidth 0x80000076
#define WA_InnerHeight 0x80000077
#define WA_PubScreen 0x80000079
#define WA_SizeGadget 0x80000081
#define WA_DragBar 0x80000082
#define WA_DepthGadget 0x80000083
#define WA_CloseGadget 0x80000084
#define WA_Backdrop 0x80000085
#define WA_ReportMouse 0x80000086
#define WA_NoCareRefresh 0x80000087
#define WA_Activate 0x80000089
#define WA_RMBTrap 0x8000008A
#define WA_GimmeZeroZero 0x80000091

#define SHOWTITLE 0x0010
#define CUSTOMBITMAP 0x0040
#define SCREENBEHIND 0x0080
#define NS_EXTENDED 0x1000
#define WFLG_SIZEGADGET 0x1
#define WFLG_DEPTHGADGET 0x4
#define WFLG_SUPER_BITMAP 0x80
#define WFLG_BACKDROP 0x100
#define WFLG_REPORTMOUSE 0x200
#define WFLG_GIMMEZEROZERO 0x400
#define WFLG_RMBTRAP 0x10000
#define WFLG_NOCAREREFRESH 0x20000

/* Screen and Window fields at their AmigaOS offsets. */
#define S16(p, o) (*(WORD *)((UBYTE *)(p) + (o)))
#define U16(p, o) (*(UWORD *)((UBYTE *)(p) + (o)))
#define U32(p, o) (*(ULONG *)((UBYTE *)(p) + (o)))
#define U8(p, o) (*((UBYTE *)(p) + (o)))
#define SCHERMO_TIPO(s) U16(s, 20)
#define SCHERMO_TITOLO(s) U32(s, 26)
#define SCHERMO_FONT(s) U32(s, 40)
#define SCHERMO_COLORMAP(s) (*(struct ColorMap **)((UBYTE *)(s) + 44 + 4))
#define SCHERMO_MODI(s) U16(s, 44 + 32)

struct ColorSpec {
    WORD ColorIndex;
    UWORD Red, Green, Blue;
};
struct TextAttr {
    const char *ta_Name;
    UWORD ta_YSize;
    UBYTE ta_Style, ta_Flags;
};

static const char titolo[] = "Etichette";
static const char titolo_finestra[] = "Finestra";
static struct TextAttr carattere = {"prova.font", 9, 0, 0};
static struct ColorSpec colori[] = {{1, 15, 0, 8}, {3, 0, 15, 0}, {-1, 0, 0, 0}};
/* LoadRGB32: one colour from 2, then the end. */
static ULONG colori32[] = {(1u << 16) | 2, 0x12000000, 0x34000000, 0x56000000, 0};
static UWORD penne[] = {2, (UWORD)-1};
static UBYTE piano[40 * 100 * 2];

static ULONG rosso_verde_blu(struct Screen *s, ULONG n) {
    ULONG t[3];
    GetRGB32(SCHERMO_COLORMAP(s), n, 1, t);
    return (t[0] >> 24) << 16 | (t[1] >> 24) << 8 | (t[2] >> 24);
}

int main(void) {
    IntuitionBase = OpenLibrary("intuition.library", 39);
    if (!IntuitionBase) return 1;
    GfxBase = OpenLibrary("graphics.library", 39);
    if (!GfxBase) return 2;

    /* A screen from tags alone. The TAG_SKIP hides the SA_Width 999 after
       it, the TAG_IGNORE's data is not a tag, and the rest of the list is
       behind a TAG_MORE. */
    LONG errore = 77;
    struct TagItem altri[] = {
        {SA_Colors, (ULONG)colori},   {SA_Colors32, (ULONG)colori32}, {SA_ErrorCode, (ULONG)&errore},
        {SA_Font, (ULONG)&carattere}, {SA_SysFont, 1},                {SA_ShowTitle, 0},
        {SA_Behind, 1},               {SA_Pens, (ULONG)penne},        {SA_DisplayID, 0x8000},
        {0x80000030, 5}, /* in SA's range, not read */
        {TAG_DONE, 0},
    };
    struct TagItem tag_s[] = {
        {SA_Left, 0},         {SA_Top, 4},       {TAG_SKIP, 1},     {SA_Width, 999},
        {SA_Width, 320},      {SA_Height, 200},  {SA_Depth, 3},     {TAG_IGNORE, SA_Depth},
        {SA_DetailPen, 2},    {SA_BlockPen, 3},  {SA_Title, (ULONG)titolo},
        {SA_Type, 0x1F},      /* only the low four bits: CUSTOMSCREEN */
        {TAG_MORE, (ULONG)altri},
        {SA_Depth, 1}, /* behind the TAG_MORE: never read */
    };
    struct Screen *s = OpenScreenTagList(0, tag_s);
    if (!s) return 3;
    if (errore != 0) return 4;
    if (S16(s, 8) != 0 || S16(s, 10) != 4 || S16(s, 12) != 320 || S16(s, 14) != 200) return 5;
    if (SCHERMO_BITMAP(s)->Depth != 3) return 6;
    if (U8(s, 330) != 2 || U8(s, 331) != 3) return 7;
    if (SCHERMO_TITOLO(s) != (ULONG)titolo) return 8;
    /* The screen keeps a copy of the TextAttr; its bar fits the height. */
    const struct TextAttr *copia = (const struct TextAttr *)SCHERMO_FONT(s);
    if (!copia || strcmp(copia->ta_Name, "prova.font") != 0 || copia->ta_YSize != 9) return 9;
    if (U8(s, 30) != 11) return 9;
    if ((SCHERMO_TIPO(s) & 0xF) != CUSTOMSCREEN) return 10;
    if (SCHERMO_TIPO(s) & SHOWTITLE) return 11;
    if (!(SCHERMO_TIPO(s) & SCREENBEHIND)) return 12;
    /* The display identifier's HIRES, though 320 x 200 would not add it. */
    if ((SCHERMO_MODI(s) & (HIRES | LACE)) != HIRES) return 13;
    /* ColorSpec's 4-bit guns times 17; then the LoadRGB32 table. */
    if (rosso_verde_blu(s, 1) != 0xFF0088) return 14;
    if (rosso_verde_blu(s, 3) != 0x00FF00) return 15;
    if (rosso_verde_blu(s, 2) != 0x123456) return 16;

    /* An ExtNewScreen: its own tags first, then A1's, which win. The
       custom bitmap is shown as it is; 640 x 400 adds HIRES and LACE. */
    struct BitMap bm;
    memset(&bm, 0, sizeof bm);
    bm.BytesPerRow = 80;
    bm.Rows = 400;
    bm.Depth = 1;
    bm.Planes[0] = piano;
    struct TagItem estensione[] = {{SA_Width, 320}, {SA_Height, 400}, {SA_BitMap, (ULONG)&bm},
                                   {SA_ShowTitle, 1}, {TAG_DONE, 0}};
    struct {
        struct NewScreen ns;
        struct TagItem *Extension;
    } ens;
    memset(&ens, 0, sizeof ens);
    ens.ns.Depth = 1;
    ens.ns.Type = CUSTOMSCREEN | NS_EXTENDED;
    ens.Extension = estensione;
    struct TagItem tag_e[] = {{SA_Width, 640}, {TAG_DONE, 0}};
    struct Screen *e = OpenScreenTagList(&ens.ns, tag_e);
    if (!e) return 17;
    if (S16(e, 12) != 640 || S16(e, 14) != 400) return 18;
    if ((SCHERMO_MODI(e) & (HIRES | LACE)) != (HIRES | LACE)) return 19;
    if (!(SCHERMO_TIPO(e) & CUSTOMBITMAP) || !(SCHERMO_TIPO(e) & SHOWTITLE)) return 20;
    if (SCHERMO_BITMAP(e)->Planes[0] != piano) return 21;
    /* The guest's ExtNewScreen is read, never written. */
    if (ens.ns.Width != 0) return 22;

    /* Interleaved planes: one block, each row holding every plane's. */
    struct TagItem tag_i[] = {{SA_Width, 320}, {SA_Height, 100}, {SA_Depth, 2},
                              {SA_Interleaved, 1}, {TAG_DONE, 0}};
    struct Screen *il = OpenScreenTagList(0, tag_i);
    if (!il) return 23;
    if (SCHERMO_BITMAP(il)->BytesPerRow != 80) return 24;
    if (SCHERMO_BITMAP(il)->Planes[1] != SCHERMO_BITMAP(il)->Planes[0] + 40) return 25;

    /* A window with every field tag, on the first screen; the booleans
       set their flags, WA_Activate's is lost to the WA_Flags after it and
       WA_CloseGadget's to the later one. (WINDOWACTIVE is intuition's own:
       the first window on a screen may get it either way.) */
    struct Gadget gadget;
    memset(&gadget, 0, sizeof gadget);
    static UWORD spunta[8];
    struct BitMap super;
    memset(&super, 0, sizeof super);
    struct TagItem tag_w[] = {
        {WA_CustomScreen, (ULONG)s},
        {WA_Left, 10},
        {WA_Top, 20},
        {WA_Width, 150},
        {WA_Height, 90},
        {WA_DetailPen, 4},
        {WA_BlockPen, 5},
        {WA_IDCMP, IDCMP_VANILLAKEY},
        {WA_Activate, 1},
        {WA_Flags, WFLG_DRAGBAR},
        {WA_Gadgets, (ULONG)&gadget},
        {WA_Checkmark, (ULONG)spunta},
        {WA_Title, (ULONG)titolo_finestra},
        {WA_SuperBitMap, (ULONG)&super},
        {WA_MinWidth, 30},
        {WA_MinHeight, 31},
        {WA_MaxWidth, 300},
        {WA_MaxHeight, 180},
        {WA_SizeGadget, 1},
        {WA_DepthGadget, 1},
        {WA_CloseGadget, 1},
        {WA_CloseGadget, 0}, /* a later tag overrides an earlier one */
        {WA_Backdrop, 1},
        {WA_ReportMouse, 1},
        {WA_NoCareRefresh, 1},
        {WA_RMBTrap, 1},
        {WA_GimmeZeroZero, 1},
        {0x80000090, 1}, /* not read */
        {TAG_DONE, 0},
    };
    struct Window *w = OpenWindowTagList(0, tag_w);
    if (!w) return 26;
    if (U32(w, 46) != (ULONG)s) return 27;
    if (S16(w, 4) != 10 || S16(w, 6) != 20 || S16(w, 8) != 150 || S16(w, 10) != 90) return 28;
    if (U8(w, 98) != 4 || U8(w, 99) != 5) return 29;
    if (U32(w, 82) != IDCMP_VANILLAKEY) return 30;
    if (U32(w, 62) != (ULONG)&gadget || U32(w, 100) != (ULONG)spunta) return 31;
    if (U32(w, 32) != (ULONG)titolo_finestra) return 32;
    if (S16(w, 16) != 30 || S16(w, 18) != 31 || U16(w, 20) != 300 || U16(w, 22) != 180) return 33;
    const ULONG attese = WFLG_DRAGBAR | WFLG_SUPER_BITMAP | WFLG_SIZEGADGET | WFLG_DEPTHGADGET |
                         WFLG_BACKDROP | WFLG_REPORTMOUSE | WFLG_NOCAREREFRESH | WFLG_RMBTRAP |
                         WFLG_GIMMEZEROZERO;
    if ((FINESTRA_FLAGS(w) & ~WFLG_WINDOWACTIVE) != attese) return 34;

    /* WA_PubScreen with an inner size: the borders are added (8 and 13);
       a WA_PubScreen of 0 leaves the screen alone. */
    struct TagItem tag_p[] = {{WA_PubScreen, (ULONG)il}, {WA_PubScreen, 0}, {WA_InnerWidth, 100},
                              {WA_InnerHeight, 50},      {TAG_DONE, 0}};
    struct Window *p = OpenWindowTagList(0, tag_p);
    if (!p) return 36;
    if (U32(p, 46) != (ULONG)il) return 37;
    if (S16(p, 8) != 108 || S16(p, 10) != 63) return 38;

    /* A list that loops through TAG_MORE back to its own start: the walk
       gives up, and the window opens from the NewWindow alone. */
    struct TagItem giro[] = {{TAG_IGNORE, 0}, {TAG_MORE, 0}};
    giro[1].ti_Data = (ULONG)giro;
    struct NewWindow nw = {5, 6, 70, 40, 1, 2, 0, WFLG_BORDERLESS, 0, 0, 0, s,
                           0, 0, 0, 0, 0, CUSTOMSCREEN};
    struct Window *g = OpenWindowTagList(&nw, giro);
    if (!g) return 39;
    if (S16(g, 4) != 5 || S16(g, 6) != 6 || S16(g, 8) != 70 || S16(g, 10) != 40) return 40;
    /* The same loop in a screen's list. */
    struct Screen *gs = OpenScreenTagList(0, giro);
    if (!gs) return 41;

    CloseWindow(g);
    CloseWindow(p);
    CloseWindow(w);
    CloseScreen(gs);
    CloseScreen(il);
    CloseScreen(e);
    CloseScreen(s);
    return 0;
}
