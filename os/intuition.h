// intuition.library: screens and windows with the covering model
// (intuition.cpp), input, IDCMP messages and menus (intuition_ingressi.cpp),
// gadgets, images and requesters (intuition_gadget.cpp) and the display
// composition (intuition_video.cpp).
#pragma once

#include <cstdint>

#include "os/graphics.h"

// Capacities of the screen and window lists.
constexpr int MAX_SCHERMI = 16;
constexpr int MAX_FINESTRE = 32;

// Open screens, front first; kept by the screen calls, read by the
// composition and the input step.
extern uint32_t s_schermi[MAX_SCHERMI];
extern int32_t s_n_schermi;

// IntuitionBase, the library base made by os_intuition_init (0 before).
extern uint32_t s_ibase;
// Open windows in opening order (a closed window's slot takes the last
// entry), and the active window (0: none).
extern uint32_t s_finestre[MAX_FINESTRE];
extern int32_t s_n_finestre;
extern uint32_t s_attiva;

// Registers intuition.library and keeps its base in s_ibase; the screens,
// windows, shadows and pen records start empty.
void os_intuition_init();
struct DefLibreria;
extern const DefLibreria os_def_intuition;

// The shared default font attribute: "topaz.font", 8, made on first use
// (0 when memory ran out).
uint32_t ta_topaz();
// IntuitionBase and the screens' NextScreen links brought up to date.
void aggiorna_ibase();
// True when the screen is listed in s_schermi; togli_schermo unlists it.
bool e_schermo(uint32_t schermo);
void togli_schermo(uint32_t schermo);
// Draws a window's frame, title bar and close box.
void disegna_cornice(uint32_t finestra);
// Makes the window the active one (nothing when it already is), with both
// frames redrawn; no message is sent.
void attiva_finestra(uint32_t finestra);

// The per-frame step: input handed to the guest's windows.
void os_intuition_quadro();
// The state dump (screens, windows, gadgets) on the standard error stream.
void os_intuition_stato();
// The windows in front of the window of a layer: up to max inclusive
// rectangles in bitmap coordinates, and their number.
int32_t os_strato_coperture(uint32_t strato, Rettangolo *rettangoli, int32_t max);
// Host address of the shadow byte of a layer's window for bitmap pixel
// (x, y), or null when the window has no shadow there.
uint8_t *os_strato_ombra(uint32_t strato, int32_t x, int32_t y);

// Builds and queues one IntuiMessage at a window's user port: nothing when
// the window is 0, has no UserPort or does not ask for the class.
void manda(uint32_t finestra, uint32_t classe, uint16_t codice, uint32_t iaddress);

// A screen's pens, DrawInfo order: DETAILPEN, BLOCKPEN, TEXTPEN, SHINEPEN,
// SHADOWPEN, FILLPEN, FILLTEXTPEN, BACKGROUNDPEN, HIGHLIGHTTEXTPEN,
// BARDETAILPEN, BARBLOCKPEN, BARTRIMPEN.
constexpr int N_PENNE = 12;
enum : int {
    PENNA_DETAIL = 0,
    PENNA_BLOCK,
    PENNA_TEXT,
    PENNA_SHINE,
    PENNA_SHADOW,
    PENNA_FILL,
    PENNA_FILLTEXT,
    PENNA_BACKGROUND,
    PENNA_HIGHLIGHTTEXT,
    PENNA_BARDETAIL,
    PENNA_BARBLOCK,
    PENNA_BARTRIM,
};
// One screen's pen record; schermo 0 marks a free record.
struct PenneSchermo {
    uint32_t schermo;
    uint16_t penne[N_PENNE];
};
// The screen's pen record; with crea set and none yet, the first record
// that is free or whose screen is closed is given to it. Null: none.
PenneSchermo *penne_di(uint32_t schermo, bool crea);

// The drawing work one call from outside may do (a vector, a gadget
// refresh, a menu or a requester drawn), in points of a line or pixels of
// an Image or text: the guest's chains may be looped or huge, and no
// drawing call may hang the host.
constexpr uint64_t MAX_LAVORO_DISEGNO = uint64_t(4) << 20;

// The budget of one call for the length of a scope: the Border, Image and
// IntuiText chains drawn inside it, in nested scopes too, share it. What
// would go beyond it is not drawn (a whole line, Image or text at a time);
// at the outermost scope's end one line names the call (cosa) and the
// amount cut.
class DisegnoLimitato {
  public:
    explicit DisegnoLimitato(const char *cosa);
    ~DisegnoLimitato();
    DisegnoLimitato(const DisegnoLimitato &) = delete;
    DisegnoLimitato &operator=(const DisegnoLimitato &) = delete;
};

// Drawing helpers over a RastPort: an Image chain, a Border chain and an
// IntuiText chain, each offset by (x, y), within the budget of the call
// (each opens a scope of its own when none is open).
void disegna_immagine(uint32_t rp, uint32_t immagine, int32_t x, int32_t y);
void disegna_bordo(uint32_t rp, uint32_t bordo, int32_t x, int32_t y);
void stampa_itext(uint32_t rp, uint32_t itext, int32_t x, int32_t y);

// Draws the gadgets of a window's list from the first given, count of them
// (-1: all).
void os_disegna_gadget(uint32_t finestra, uint32_t primo, int32_t quanti);

// Gadget operations the intuition step calls (intuition_gadget.cpp).
// A gadget's rectangle relative to its window, REL* flags and requester
// offsets applied.
void gadget_rettangolo(uint32_t finestra, uint32_t gadget, int32_t *x, int32_t *y,
                       int32_t *larghezza, int32_t *altezza);
// The gadget of the window under (x, y), relative to the window, or 0.
uint32_t gadget_sotto(uint32_t finestra, int32_t x, int32_t y);
void disegna_prop(uint32_t finestra, uint32_t gadget);
void disegna_stringa(uint32_t finestra, uint32_t gadget, bool cursore);
// A proportional gadget pressed, dragged (pointer relative to the window)
// and released.
void premi_prop(uint32_t finestra, uint32_t gadget, int32_t x, int32_t y);
void trascina_prop(uint32_t finestra, uint32_t gadget, int32_t x, int32_t y);
void lascia_prop(uint32_t finestra, uint32_t gadget);
// A key typed into a string gadget (a character, -1 cursor left, -2
// cursor right); true when editing ends.
bool tasto_stringa(uint32_t finestra, uint32_t gadget, int32_t tasto);
// Ends a knob drag and forgets the measuring RastPort (os_intuition_init,
// tests).
void os_intuition_gadget_azzera();

// The native vectors of the screen and window model (intuition.cpp) and
// the tag-list front ends (intuition_vettori.cpp).
void i_openscreen();
void i_closescreen();
void i_openwindow();
void i_closewindow();
void i_activatewindow();
void i_screentofront();
void i_screentoback();
void i_screendepth();
void i_movescreen();
void i_screenposition();
void i_movewindow();
void i_sizewindow();
void i_openwindowtaglist();
void i_openscreentaglist();
// The rest of the vectors (intuition_vettori.cpp); i_niente stands for the
// vectors that do nothing.
void i_niente();
void i_clearmenustrip();
void i_setmenustrip();
void i_offmenu();
void i_onmenu();
void i_itemaddress();
void i_setpointer();
void i_clearpointer();
void i_reportmouse();
void i_modifyidcmp();
void i_setwindowtitles();
void i_currenttime();
void i_doubleclick();
void i_displayalert();
void i_autorequest();
void i_buildsysrequest();
void i_getprefs();
void i_getscreendata();
void i_viewaddress();
void i_viewportaddress();
void i_windowlimits();
void i_lockibase();
void i_allocremember();
void i_freeremember();
// The gadget, drawing and requester vectors (intuition_gadget.cpp).
void i_addgadget();
void i_addglist();
void i_removegadget();
void i_removeglist();
void i_refreshgadgets();
void i_refreshglist();
void i_ongadget();
void i_offgadget();
void i_modifyprop();
void i_activategadget();
void i_drawborder();
void i_drawimage();
void i_printitext();
void i_intuitextlength();
void i_request();
void i_endrequest();
void i_initrequester();
// Interleaved planes for the next OpenScreen (set by OpenScreenTagList
// around its call).
extern int32_t s_ns_interleaved;
