/* Opens a lores 320 x 256 x 3 screen and windows on it through
   intuition.library's vectors, draws into the windows' RastPorts with
   graphics.library, lets frames pass, and checks the screen's own planes
   at known places:

   - window A, smart refresh, at (20, 30) 120 x 80 with a title and a close
     box, active: pen 3 over its inside (screen 30..129, 50..99);
   - window B, borderless simple refresh, by OpenWindowTagList, at (80, 60)
     100 x 60, over A: its rectangle is cleared, pen 6 in its corner
     (screen 80..89, 60..69);
   - pen 5 drawn through A where B covers it (screen 90..109, 70..79) does
     not show until B closes;
   - CloseScreen with windows open answers FALSE;
   - closing B brings back A's pixels from A's shadow; A gets no
     REFRESHWINDOW, a simple-refresh window C uncovered by D gets one.

   Returns 0, or the number of the first check that failed. With "resta"
   as its argument it stores the screen's planes in `risultato` once the
   drawing is on the screen (A and B open) and never returns: the run ends
   at its frame limit, the dumped guest memory holds the planes, and the
   frames saved meanwhile show the picture. */
#include "ospite.h"

#define PROFONDITA 3
#define BPR 40

/* What the test reads from the memory dump; firma is written last. */
struct Risultato {
    ULONG firma;
    ULONG bytes_per_row;
    ULONG piani[PROFONDITA];
};
struct Risultato risultato;
static volatile ULONG contatore;

static int pen(struct Screen *s, int x, int y) {
    const struct BitMap *bm = SCHERMO_BITMAP(s);
    int p = 0;
    for (int i = 0; i < bm->Depth; i++)
        if (bm->Planes[i][y * bm->BytesPerRow + x / 8] & (0x80 >> (x % 8))) p |= 1 << i;
    return p;
}

/* The messages of a class waiting at a window's port, taken and replied. */
static int conta_messaggi(struct Window *w, ULONG classe) {
    int n = 0;
    struct IntuiMessage *m;
    while ((m = (struct IntuiMessage *)GetMsg(FINESTRA_USERPORT(w))) != 0) {
        if (m->Class == classe) n++;
        ReplyMsg((struct Message *)m);
    }
    return n;
}

static void attendi(int quadri) {
    for (int i = 0; i < quadri; i++) WaitTOF();
}

int main(const char *argomenti, LONG lunghezza) {
    const int resta = lunghezza >= 5 && strncmp(argomenti, "resta", 5) == 0;

    IntuitionBase = OpenLibrary("intuition.library", 39);
    if (!IntuitionBase) return 1;
    GfxBase = OpenLibrary("graphics.library", 39);
    if (!GfxBase) return 2;

    struct NewScreen ns = {0, 0, 320, 256, PROFONDITA, 0, 1, 0, CUSTOMSCREEN, 0, "Prova", 0, 0};
    struct Screen *s = OpenScreen(&ns);
    if (!s) return 3;
    if (SCHERMO_BITMAP(s)->BytesPerRow != BPR || SCHERMO_BITMAP(s)->Depth != PROFONDITA) return 4;

    struct NewWindow na = {20, 30, 120, 80, 0, 1, IDCMP_REFRESHWINDOW | IDCMP_ACTIVEWINDOW,
                           WFLG_CLOSEGADGET | WFLG_DRAGBAR | WFLG_ACTIVATE, 0, 0, "Finestra A", s,
                           0, 0, 0, 0, 0, CUSTOMSCREEN};
    struct Window *a = OpenWindow(&na);
    if (!a) return 5;
    if (!(FINESTRA_FLAGS(a) & WFLG_WINDOWACTIVE)) return 6;
    struct RastPort *rpa = FINESTRA_RPORT(a);
    SetAPen(rpa, 3);
    RectFill(rpa, 10, 20, 109, 69);
    /* The active title bar is in the block pen (past the title, which ends
       at 24 + 10 x 8), the close box in the detail pen. */
    if (pen(s, 20 + 110, 30 + 5) != 1) return 7;
    if (pen(s, 20 + 8, 30 + 5) != 0) return 8;
    if (pen(s, 40, 60) != 3) return 9;

    struct TagItem tb[] = {{WA_Left, 80},       {WA_Top, 60},
                           {WA_Width, 100},     {WA_Height, 60},
                           {WA_CustomScreen, (ULONG)s},
                           {WA_Borderless, 1},  {WA_SimpleRefresh, 1},
                           {WA_IDCMP, IDCMP_REFRESHWINDOW}, {TAG_DONE, 0}};
    struct Window *b = OpenWindowTagList(0, tb);
    if (!b) return 10;
    if (pen(s, 100, 80) != 0) return 11;
    if (pen(s, 79, 80) != 3) return 12;
    SetAPen(FINESTRA_RPORT(b), 6);
    RectFill(FINESTRA_RPORT(b), 0, 0, 9, 9);
    SetAPen(rpa, 5);
    RectFill(rpa, 70, 40, 89, 49);
    if (pen(s, 85, 65) != 6) return 13;
    if (pen(s, 95, 75) != 0) return 14;
    if (pen(s, 75, 75) != 3) return 15;

    if (CloseScreen(s) != 0) return 16;
    if (pen(s, 40, 60) != 3) return 17;

    attendi(3);
    if (resta) {
        const struct BitMap *bm = SCHERMO_BITMAP(s);
        risultato.bytes_per_row = bm->BytesPerRow;
        for (int i = 0; i < PROFONDITA; i++) risultato.piani[i] = (ULONG)bm->Planes[i];
        /* Through a volatile access: gcc drops plain stores that only an
           endless loop follows. */
        *(volatile ULONG *)&risultato.firma = 0x494E5421UL; /* "INT!" */
        for (;;) {
            WaitTOF();
            contatore++;
        }
    }

    CloseWindow(b);
    if (pen(s, 95, 75) != 5) return 18;
    if (pen(s, 85, 65) != 3) return 19;
    if (pen(s, 150, 100) != 0) return 20;
    if (conta_messaggi(a, IDCMP_REFRESHWINDOW) != 0) return 21;

    struct NewWindow nc = {200, 150, 80, 60, 0, 1, IDCMP_REFRESHWINDOW,
                           WFLG_BORDERLESS | WFLG_SIMPLE_REFRESH, 0, 0, 0, s, 0, 0, 0, 0, 0,
                           CUSTOMSCREEN};
    struct Window *c = OpenWindow(&nc);
    if (!c) return 22;
    SetAPen(FINESTRA_RPORT(c), 2);
    RectFill(FINESTRA_RPORT(c), 0, 0, 79, 59);
    struct NewWindow nd = {220, 170, 40, 20, 0, 1, 0, WFLG_BORDERLESS, 0, 0, 0, s, 0, 0, 0, 0, 0,
                           CUSTOMSCREEN};
    struct Window *d = OpenWindow(&nd);
    if (!d) return 23;
    CloseWindow(d);
    if (pen(s, 230, 180) != 0) return 24;
    if (pen(s, 210, 160) != 2) return 25;
    if (conta_messaggi(c, IDCMP_REFRESHWINDOW) != 1) return 26;
    attendi(2);

    CloseWindow(c);
    CloseWindow(a);
    if (CloseScreen(s) == 0) return 27;
    CloseLibrary(GfxBase);
    CloseLibrary(IntuitionBase);
    return 0;
}
