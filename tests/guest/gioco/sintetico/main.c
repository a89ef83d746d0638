/* A stand-in for the game, started as the game is: laid out at $23A000,
   entered at its first instruction by the start hook, in the game folder.
   It opens a screen and a window, fills the window's inside with pen 2,
   says so through dos, lets frames pass so that the pictures of the frame
   show the screen, reads the player's preferences from the current folder
   and returns 77 when they hold the language line the install put there
   (another number names the step that failed). */
#include "ospite.h"

int main(void) {
    IntuitionBase = OpenLibrary("intuition.library", 39);
    GfxBase = OpenLibrary("graphics.library", 39);
    DOSBase = OpenLibrary("dos.library", 36);
    if (!IntuitionBase || !GfxBase || !DOSBase) return 1;

    struct NewScreen ns = {0, 0, 320, 256, 3, 0, 1, 0, CUSTOMSCREEN, 0, "Gioco", 0, 0};
    struct Screen *s = OpenScreen(&ns);
    if (!s) return 2;
    /* The screen's ViewPort is at +44. */
    SetRGB32((struct ViewPort *)((UBYTE *)s + 44), 2, 0xFFFFFFFF, 0, 0);
    struct NewWindow nw = {0, 0, 320, 256, 0, 1, 0, WFLG_BORDERLESS | WFLG_ACTIVATE, 0, 0, 0, s,
                           0, 0, 0, 0, 0, CUSTOMSCREEN};
    struct Window *w = OpenWindow(&nw);
    if (!w) return 3;
    SetAPen(FINESTRA_RPORT(w), 2);
    RectFill(FINESTRA_RPORT(w), 0, 0, 319, 255);

    const char saluto[] = "gioco sintetico avviato\n";
    Write(Output(), saluto, sizeof saluto - 1);
    for (int i = 0; i < 10; i++) WaitTOF();

    char buffer[64];
    BPTR f = Open("Brume.prefs", MODE_OLDFILE);
    if (!f) return 4;
    LONG n = Read(f, buffer, sizeof buffer - 1);
    Close(f);
    if (n < 9 || memcmp(buffer, "Language:", 9) != 0) return 5;
    return 77;
}
