/* Driven by scripted input: opens a lores screen and on it an active
   window with a menu strip (one menu of three text items), a string gadget
   and a button, added with AddGList, makes the string gadget active with
   ActivateGadget, then waits on the window's port and folds what arrives
   into a checksum:

   - GADGETUP of the string gadget (ID 1): the buffer's text, then 1;
   - MENUPICK: the code (MENUNULL included);
   - GADGETUP of the button (ID 2): 2, and the end.

   The fold is h = h * 31 + v from 7, in 32 bits; the result is h with its
   top bit cleared, so that it never reads as one of the failures, which
   are negative. The geometry (screen coordinates, lores, non-interlaced):
   window at (20, 30) 200 x 100; string gadget at (40, 50) 100 x 10;
   button at (40, 80) 60 x 14; the menu's title at x 10..79 of the bar;
   item k at x 10..99, y 11 + 10k .. 20 + 10k. */
#include "ospite.h"

#define ID_STRINGA 1
#define ID_BOTTONE 2
#define LUNGHEZZA 32

static UBYTE testo[LUNGHEZZA];
static struct StringInfo info_stringa = {testo, 0, 0, LUNGHEZZA, 0, 0, 0, 0, 0, 0, 0, 0, 0};
static struct IntuiText scritta_bottone = {1, 0, JAM1, 0, 6, 3, 0, "Fatto", 0};
static struct Gadget bottone = {0, 20, 50, 60, 14, GADGHCOMP, GACT_RELVERIFY, GTYP_BOOLGADGET,
                                0, 0, &scritta_bottone, 0, 0, ID_BOTTONE, 0};
static struct Gadget stringa = {&bottone, 20, 20, 100, 10, GADGHCOMP, GACT_RELVERIFY,
                                GTYP_STRGADGET, 0, 0, 0, 0, &info_stringa, ID_STRINGA, 0};

static struct IntuiText scritte[3] = {{0, 1, JAM2, 0, 2, 1, 0, "Apri", 0},
                                      {0, 1, JAM2, 0, 2, 1, 0, "Salva", 0},
                                      {0, 1, JAM2, 0, 2, 1, 0, "Esci", 0}};
#define VOCE(n, dopo)                                                                          \
    {dopo, 0, 10 * (n), 90, 10, ITEMTEXT | ITEMENABLED | HIGHCOMP, 0, &scritte[n], 0, 0, 0, 0,  \
     0}
static struct MenuItem voci[3] = {VOCE(0, &voci[1]), VOCE(1, &voci[2]), VOCE(2, 0)};
static struct Menu menu = {0, 10, 0, 70, 10, MENUENABLED, "Progetto", &voci[0], 0, 0, 0, 0};

static ULONG h = 7;

static void piega(ULONG v) {
    h = h * 31 + v;
}

int main(void) {
    IntuitionBase = OpenLibrary("intuition.library", 39);
    if (!IntuitionBase) return -1;

    struct NewScreen ns = {0, 0, 320, 256, 2, 0, 1, 0, CUSTOMSCREEN, 0, "Copione", 0, 0};
    struct Screen *s = OpenScreen(&ns);
    if (!s) return -2;
    struct NewWindow nw = {20, 30, 200, 100, 0, 1, IDCMP_GADGETUP | IDCMP_MENUPICK,
                           WFLG_DRAGBAR | WFLG_ACTIVATE, 0, 0, "Copione", s, 0, 0, 0, 0, 0,
                           CUSTOMSCREEN};
    struct Window *w = OpenWindow(&nw);
    if (!w) return -3;
    if (AddGList(w, &stringa, (ULONG)-1, -1, 0) != 0) return -4;
    RefreshGList(&stringa, w, 0, -1);
    if (!SetMenuStrip(w, &menu)) return -5;
    if (!ActivateGadget(&stringa, w, 0)) return -6;

    struct MsgPort *porta = FINESTRA_USERPORT(w);
    int fine = 0;
    while (!fine) {
        WaitPort(porta);
        struct IntuiMessage *m;
        while ((m = (struct IntuiMessage *)GetMsg(porta)) != 0) {
            const ULONG classe = m->Class;
            const UWORD codice = m->Code;
            const struct Gadget *g = m->IAddress;
            ReplyMsg((struct Message *)m);
            if (classe == IDCMP_MENUPICK) {
                piega(codice);
            } else if (classe == IDCMP_GADGETUP && g == &stringa) {
                for (int i = 0; i < LUNGHEZZA && testo[i]; i++) piega(testo[i]);
                piega(ID_STRINGA);
            } else if (classe == IDCMP_GADGETUP && g == &bottone) {
                piega(ID_BOTTONE);
                fine = 1;
            } else {
                return -7;
            }
        }
    }

    ClearMenuStrip(w);
    if (RemoveGList(w, &stringa, -1) != 0) return -8;
    CloseWindow(w);
    if (!CloseScreen(s)) return -9;
    CloseLibrary(IntuitionBase);
    return (LONG)(h & 0x7FFFFFFFUL);
}
