// intuition's input: what host input hands over between two frames (the
// pointer, the buttons, raw key codes) becomes, once a frame in the
// intuition step, window activation, close-box hits, gadget presses, menu
// tracking and picks, string-gadget editing and IDCMP messages at the
// windows' user ports.
#include "os/intuition_ingressi.h"

#include <cstdio>

#include "os/exec.h"
#include "os/intuition.h"
#include "os/intuition_video.h"
#include "os/strutture/gadget.h"
#include "os/strutture/intuition.h"
#include "os/strutture/menu.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/recomp.h"

// The pointer is kept in a 640 by 512 space whatever the screen's resolution; mouse_x and mouse_y
// scale it down for each screen. It starts in the middle.
int32_t s_mx = 320, s_my = 256;
int32_t s_menu_aperto = 0;
uint32_t s_menu_finestra = 0;
// Positions counted from 0 along the menu and item chains; -1 means nothing is selected.
int32_t s_menu_sel = -1, s_voce_sel = -1, s_sotto_sel = -1;

// The low byte holds one bit for each key $60-$67 and is kept by tasto; the two button bits are
// rebuilt by passo at every step.
uint16_t s_qualificatori = 0;
// Both are set and cleared together, 0 meaning none. A string gadget stays here after the button
// comes up, because it goes on receiving keys; other types leave on release.
uint32_t s_gadget_attivo = 0, s_gadget_finestra = 0;

uint32_t s_puntatore = 0;
int32_t s_ptr_alto = 16, s_ptr_dx = 0, s_ptr_dy = 0;

uint32_t os_intuition_ultimo_menupick = MENUNULL;
void (*os_menu_scelto)(uint16_t codice) = nullptr;

namespace {

// Keys that arrive once this many are waiting for the step are dropped.
constexpr int MAX_TASTI = 32;
// Longest menu, item or window chain walked: a chain the guest linked into
// a loop must not hang the step.
constexpr int32_t MAX_CATENA = 256;
// Longest item text handed to the game event.
constexpr int32_t MAX_TESTO_EVENTO = 63;

// Raw codes the step knows by name.
constexpr int32_t TASTO_QUAL_PRIMO = 0x60, TASTO_QUAL_ULTIMO = 0x67;
constexpr int32_t TASTO_SINISTRA = 0x4F, TASTO_DESTRA = 0x4E;
constexpr int32_t RILASCIO = 0x80;

// What host input handed over since the last intuition step, and what the
// step remembers of the previous one.
struct Ingressi {
    // These are levels, not events: passo finds a press or a release by comparing them with the
    // states of the previous step.
    int32_t sx, dx;                 // left and right button held now
    int32_t vecchio_sx, vecchio_dx; // the states at the previous step
    int32_t mx_prima, my_prima;     // the position at the previous step
    int32_t tasti[MAX_TASTI];       // raw codes, $80 added for a release
    int32_t n_tasti;
};
// The previous position starts at -1, which the clamped pointer never takes, so the first step
// after a reset counts as a movement.
constexpr Ingressi INGRESSI_INIZIALI = {0, 0, 0, 0, -1, -1, {}, 0};
Ingressi s_ing = INGRESSI_INIZIALI;

// Guest coordinates are signed words: $FFF6 read from memory becomes -10, where a plain widening
// would give 65526.
inline int32_t s16(uint32_t v) {
    return int16_t(uint16_t(v));
}

// The raw key table, codes $00-$3F, US layout; 0 is no character.
constexpr char BASE[64 + 1] = "`1234567890-=\\\0000"
                              "qwertyuiop[]\000123"
                              "asdfghjkl;'\000\000456"
                              "\000zxcvbnm,./\000.789";
// Both tables are indexed directly by raw code, sixteen codes to a source line. An octal escape
// ends after three digits, so "\0000" is a zero byte followed by the character 0: code $0E gives
// nothing, code $0F gives '0'.
constexpr char SHIFT[64 + 1] = "~!@#$%^&*()_+|\0000"
                               "QWERTYUIOP{}\000123"
                               "ASDFGHJKL:\"\000\000456"
                               "\000ZXCVBNM<>?\000.789";
static_assert(sizeof BASE == 65 && sizeof SHIFT == 65);

uint16_t tipo_gadget(uint32_t g) {
    return uint16_t(m68k_read16(g + gadget::GadgetType) & gadget::GTYP_GTYPEMASK);
}

// The test for 0 comes first, so callers can pass s_gadget_attivo even when no gadget is active.
bool e_stringa(uint32_t g) {
    return g && tipo_gadget(g) == gadget::GTYP_STRGADGET;
}

// The pointer relative to a window's top left corner.
void relativo(uint32_t w, int32_t *x, int32_t *y) {
    // A window without a screen yields 0,0. Otherwise the results are negative when the pointer is
    // left of or above the window, so callers must test the lower bounds too.
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    *x = schermo ? mouse_x(schermo) - s16(m68k_read16(w + finestra::LeftEdge)) : 0;
    *y = schermo ? mouse_y(schermo) - s16(m68k_read16(w + finestra::TopEdge)) : 0;
}

// The n-th record of a chain whose link is at offset 0, or 0.
uint32_t ennesimo(uint32_t primo, int32_t n) {
    // Counting starts at 0, so n = 0 returns the first record itself; a chain that ends early
    // gives 0.
    uint32_t r = primo;
    for (int32_t i = 0; r && i < n && i < MAX_CATENA; i++)
        r = m68k_read32(r);
    // Past the limit the walk stopped short of the wanted record, so 0 is returned instead of the
    // wrong one.
    return n < MAX_CATENA ? r : 0;
}

// ---- Pointer fields ----

void aggiorna_posizioni() {
    // passo calls this before it sends any message, so the position fields already match the
    // pointer when the step's messages go out.
    for (int32_t i = 0; i < s_n_finestre; i++) {
        const uint32_t w = s_finestre[i];
        if (!m68k_read32(w + finestra::WScreen)) continue;
        int32_t x, y;
        relativo(w, &x, &y);
        // The mask keeps negative positions as 16-bit two's complement: -3 is stored as $FFFD.
        m68k_write16(w + finestra::MouseX, uint32_t(x) & 0xFFFF);
        m68k_write16(w + finestra::MouseY, uint32_t(y) & 0xFFFF);
        // Same position measured from inside the borders: with BorderLeft 4, an x of 10 becomes 6.
        m68k_write16(w + finestra::GZZMouseX,
                     uint32_t(x - int32_t(m68k_read8(w + finestra::BorderLeft))) & 0xFFFF);
        m68k_write16(w + finestra::GZZMouseY,
                     uint32_t(y - int32_t(m68k_read8(w + finestra::BorderTop))) & 0xFFFF);
    }
    for (int32_t i = 0; i < s_n_schermi; i++) {
        m68k_write16(s_schermi[i] + schermo::MouseX, uint32_t(mouse_x(s_schermi[i])) & 0xFFFF);
        m68k_write16(s_schermi[i] + schermo::MouseY, uint32_t(mouse_y(s_schermi[i])) & 0xFFFF);
    }
    // IntuitionBase follows the front screen, so at least one screen must exist before its record
    // is read.
    if (s_ibase && s_n_schermi > 0) {
        const uint32_t davanti = screen_davanti();
        m68k_write16(s_ibase + ibase::MouseX, uint32_t(mouse_x(davanti)) & 0xFFFF);
        m68k_write16(s_ibase + ibase::MouseY, uint32_t(mouse_y(davanti)) & 0xFFFF);
    }
}

// ---- Gadgets ----

// An active string gadget loses its cursor and stops being active.
void lascia_stringa() {
    // The redraw needs both the window and the gadget, so it must come before they are cleared.
    disegna_stringa(s_gadget_finestra, s_gadget_attivo, false);
    s_gadget_attivo = s_gadget_finestra = 0;
}

// Makes g the active gadget, applies the press according to its type and sends GADGETDOWN last,
// once flags and drawing are up to date. rilascia_gadget undoes the press at button-up; string
// gadgets instead stay active until lascia_stringa.
void premi_gadget(uint32_t w, uint32_t g, int32_t x, int32_t y) {
    s_gadget_attivo = g;
    s_gadget_finestra = w;
    const uint16_t tipo = tipo_gadget(g);
    const uint16_t attivazione = uint16_t(m68k_read16(g + gadget::Activation));
    if (tipo == gadget::GTYP_BOOLGADGET || tipo == gadget::GTYP_GADGET0002) {
        uint16_t flag = uint16_t(m68k_read16(g + gadget::Flags));
        // A toggle gadget flips its selection at each press and keeps it; any other one is
        // selected only until the release.
        flag = (attivazione & gadget::GACT_TOGGLESELECT) ? uint16_t(flag ^ gadget::GFLG_SELECTED)
                                                         : uint16_t(flag | gadget::GFLG_SELECTED);
        m68k_write16(g + gadget::Flags, flag);
        os_disegna_gadget(w, g, 1);
    } else if (tipo == gadget::GTYP_PROPGADGET) {
        premi_prop(w, g, x, y);
    } else if (tipo == gadget::GTYP_STRGADGET) {
        // The cursor goes to the end of the text: the scan stops at the terminator or at MaxChars,
        // so "ABC" puts it at 3, and a missing buffer at 0.
        if (const uint32_t si = m68k_read32(g + gadget::SpecialInfo)) {
            const uint32_t buffer = m68k_read32(si + stringinfo::Buffer);
            const int32_t massimo = s16(m68k_read16(si + stringinfo::MaxChars));
            int32_t n = 0;
            while (buffer && n < massimo && m68k_read8(buffer + uint32_t(n)))
                n++;
            m68k_write16(si + stringinfo::BufferPos, uint32_t(n) & 0xFFFF);
        }
        disegna_stringa(w, g, true);
    }
    if (attivazione & gadget::GACT_IMMEDIATE) manda(w, IDCMP_GADGETDOWN, 0, g);
}

// Expects an active gadget that is not a string gadget; passo checks both before calling.
void rilascia_gadget() {
    const uint32_t g = s_gadget_attivo, w = s_gadget_finestra;
    const uint16_t tipo = tipo_gadget(g);
    const uint16_t attivazione = uint16_t(m68k_read16(g + gadget::Activation));
    if (tipo == gadget::GTYP_PROPGADGET) {
        lascia_prop(w, g);
    } else if ((tipo == gadget::GTYP_BOOLGADGET || tipo == gadget::GTYP_GADGET0002) &&
               !(attivazione & gadget::GACT_TOGGLESELECT)) {
        m68k_write16(g + gadget::Flags,
                     m68k_read16(g + gadget::Flags) & ~uint32_t(gadget::GFLG_SELECTED));
        os_disegna_gadget(w, g, 1);
    }
    if (attivazione & gadget::GACT_RELVERIFY) {
        // A proportional gadget reports its release wherever the pointer ended up, since a drag
        // may leave its box. The others must be released inside their rectangle, right and bottom
        // edges excluded: with gx 10 and gl 20, x from 10 to 29 counts.
        bool sopra = tipo == gadget::GTYP_PROPGADGET;
        if (!sopra) {
            int32_t x, y, gx, gy, gl, ga;
            relativo(w, &x, &y);
            gadget_rettangolo(w, g, &gx, &gy, &gl, &ga);
            sopra = x >= gx && y >= gy && x < gx + gl && y < gy + ga;
        }
        if (sopra) manda(w, IDCMP_GADGETUP, 0, g);
    }
    s_gadget_attivo = s_gadget_finestra = 0;
}

// ---- Menus ----

void apri_menu(uint32_t w) {
    if (os_traccia) amiga_diag("[intui]", "menu aperto sulla finestra $%06X\n", w);
    s_menu_aperto = 1;
    s_menu_finestra = w;
    // Nothing is selected yet; aggiorna_menu runs later in the same step and finds the title under
    // the pointer.
    s_menu_sel = s_voce_sel = s_sotto_sel = -1;
    m68k_write32(w + finestra::Flags, m68k_read32(w + finestra::Flags) | finestra::WFLG_MENUSTATE);
}

// The menu whose title lies under the pointer (-1: none), and the item of
// the menu numbered `scelto` under it (-1: none).
void menu_sotto_mouse(uint32_t w, int32_t scelto, int32_t *n_menu, int32_t *n_voce) {
    *n_menu = *n_voce = -1;
    const uint32_t schermo = m68k_read32(w + finestra::WScreen);
    if (!schermo) return;
    const int32_t x = mouse_x(schermo), y = mouse_y(schermo);
    // The title row covers y from 0 to BarHeight inclusive and items are placed from the line
    // below: with BarHeight 10, titles answer on 0-10 and an item with TopEdge 0 starts at 11.
    const int32_t barra = int32_t(m68k_read8(schermo + schermo::BarHeight));
    int32_t n = 0;
    for (uint32_t m = m68k_read32(w + finestra::MenuStrip); m && n < MAX_CATENA;
         m = m68k_read32(m + menu::NextMenu), n++) {
        const int32_t ml = s16(m68k_read16(m + menu::LeftEdge));
        if (y < barra + 1 && x >= ml && x < ml + s16(m68k_read16(m + menu::Width))) *n_menu = n;
        // Only the items of the selected menu can be hit. The loop goes on after a title hit
        // because that menu may come later in the chain.
        if (n != scelto) continue;
        int32_t k = 0;
        for (uint32_t v = m68k_read32(m + menu::FirstItem); v && k < MAX_CATENA;
             v = m68k_read32(v + voce::NextItem), k++) {
            // Item positions are relative to their menu: a menu at 100 with an item at LeftEdge 5
            // puts the item's left side at 105.
            const int32_t vx = ml + s16(m68k_read16(v + voce::LeftEdge));
            const int32_t vy = barra + 1 + s16(m68k_read16(v + voce::TopEdge));
            if (x >= vx && x < vx + s16(m68k_read16(v + voce::Width)) && y >= vy &&
                y < vy + s16(m68k_read16(v + voce::Height))) {
                *n_voce = k;
                break;
            }
        }
    }
}

// The selected menu stays while the pointer is elsewhere; the item is
// always what lies under the pointer now. Sub-items are never selected.
void aggiorna_menu() {
    int32_t n_menu, n_voce;
    menu_sotto_mouse(s_menu_finestra, s_menu_sel, &n_menu, &n_voce);
    // When the pointer has reached another title, the first pass tested the items of the old menu,
    // so a second pass looks up the item in the new one.
    if (n_menu >= 0 && n_menu != s_menu_sel)
        menu_sotto_mouse(s_menu_finestra, n_menu, &n_menu, &n_voce);
    if (n_menu >= 0) s_menu_sel = n_menu;
    s_voce_sel = n_voce;
    s_sotto_sel = -1;
}

// The item's CHECKED after a pick, its mutual exclusion, NextSelect and the
// game event.
void scegli_voce(uint32_t m, uint32_t v, int32_t n_menu, int32_t n_voce) {
    const uint16_t flag = uint16_t(m68k_read16(v + voce::Flags));
    if (flag & voce::CHECKIT) {
        // Without MENUTOGGLE a pick can only set the check mark; picking the item again leaves it
        // set.
        m68k_write16(v + voce::Flags, (flag & voce::MENUTOGGLE) ? uint16_t(flag ^ voce::CHECKED)
                                                                : uint16_t(flag | voce::CHECKED));
        // Bit k of the mask stands for the k-th item of this menu, hence the limit of 32. With a
        // mask of 6, picking item 0 unchecks items 1 and 2. The picked item's own bit is ignored.
        const uint32_t esclusi = m68k_read32(v + voce::MutualExclude);
        int32_t k = 0;
        for (uint32_t a = m68k_read32(m + menu::FirstItem); a && k < 32;
             a = m68k_read32(a + voce::NextItem), k++)
            if (k != n_voce && ((esclusi >> k) & 1))
                m68k_write16(a + voce::Flags,
                             m68k_read16(a + voce::Flags) & ~uint32_t(voce::CHECKED));
    }
    // One menu session gives a single pick, so the chain of selections ends at this item.
    m68k_write16(v + voce::NextSelect, MENUNULL);
    char testo[MAX_TESTO_EVENTO + 1] = "";
    const uint32_t fill = m68k_read32(v + voce::ItemFill);
    // An item that is not text, or has no text record, is reported with an empty name.
    const uint32_t it = (flag & voce::ITEMTEXT) && fill ? m68k_read32(fill + itext::IText) : 0;
    // The buffer starts zeroed and its last byte is never written, so a text cut at the limit is
    // still terminated.
    for (int32_t i = 0; it && i < MAX_TESTO_EVENTO; i++) {
        testo[i] = char(m68k_read8(it + uint32_t(i)));
        if (!testo[i]) break;
    }
    char evento[96];
    snprintf(evento, sizeof evento, "%d.%d %s", n_menu, n_voce, testo);
    amiga_debug_evento_gioco("menu", evento);
}

// Uses the selection tracked at the end of the previous step, because passo closes the menu before
// it would track again. The message is sent even when nothing valid was picked, with MENUNULL as
// its code.
void chiudi_menu() {
    const uint32_t w = s_menu_finestra;
    s_menu_aperto = 0;
    s_menu_finestra = 0;
    m68k_write32(w + finestra::Flags, m68k_read32(w + finestra::Flags) & ~finestra::WFLG_MENUSTATE);
    uint16_t codice = MENUNULL;
    // A menu number holds at most menu 30 and item 62 (31 and 63 mean none).
    if (s_menu_sel >= 0 && s_menu_sel < 31 && s_voce_sel >= 0 && s_voce_sel < 63) {
        const uint32_t m = ennesimo(m68k_read32(w + finestra::MenuStrip), s_menu_sel);
        const uint32_t v = m ? ennesimo(m68k_read32(m + menu::FirstItem), s_voce_sel) : 0;
        // A disabled menu disables its items as well; either case leaves the code at MENUNULL.
        if (v && (m68k_read16(m + menu::Flags) & menu::MENUENABLED) &&
            (m68k_read16(v + voce::Flags) & voce::ITEMENABLED)) {
            // Menu in bits 0-4, item in bits 5-10, and the top five bits all set for no sub-item:
            // menu 1, item 2 gives $F841.
            codice = uint16_t(s_menu_sel | s_voce_sel << 5 | 0xF800);
            // Check marks and NextSelect are settled before MENUPICK goes out.
            scegli_voce(m, v, s_menu_sel, s_voce_sel);
        }
    }
    if (os_traccia)
        amiga_diag("[intui]", "menu chiuso: menu %d voce %d -> MENUPICK $%04X\n", s_menu_sel,
                   s_voce_sel, codice);
    manda(w, IDCMP_MENUPICK, codice, 0);
}

// ---- Keys ----

void tasto(int32_t k) {
    const int32_t codice = k & 0x7F;
    const bool rilascio = (k & RILASCIO) != 0;
    if (codice >= TASTO_QUAL_PRIMO && codice <= TASTO_QUAL_ULTIMO) {
        // Key $60 maps to bit 0, $61 to bit 1, and so on. This happens before the test for an
        // active window, so the qualifiers stay right while no window is active.
        const uint16_t bit = uint16_t(1u << (codice - TASTO_QUAL_PRIMO));
        s_qualificatori =
            rilascio ? uint16_t(s_qualificatori & ~bit) : uint16_t(s_qualificatori | bit);
    }
    if (!s_attiva) return;
    // An active string gadget takes the presses; releases fall through and reach the window as raw
    // keys.
    if (e_stringa(s_gadget_attivo) && !rilascio) {
        int32_t t;
        if (codice == TASTO_SINISTRA) {
            // Negative values tell tasto_stringa about cursor movement, as characters are never
            // negative.
            t = -1;
        } else if (codice == TASTO_DESTRA) {
            t = -2;
        } else {
            t = os_ascii_di(codice, s_qualificatori);
            // os_ascii_di returns -1 for a key without a character, which would be taken for
            // cursor left if it got past this point.
            if (t < 0) return;
        }
        // Copied first because lascia_stringa clears both globals, and GADGETUP still needs them.
        const uint32_t g = s_gadget_attivo, w = s_gadget_finestra;
        if (tasto_stringa(w, g, t)) {
            lascia_stringa();
            if (m68k_read16(g + gadget::Activation) & gadget::GACT_RELVERIFY)
                manda(w, IDCMP_GADGETUP, 0, g);
        }
        return;
    }
    // Only a press that has a character becomes VANILLAKEY, and only if the window asked for it.
    // The rest goes out as RAWKEY with the release bit kept: Escape is $45 down and $C5 up.
    const int32_t c = os_ascii_di(codice, s_qualificatori);
    if (!rilascio && c >= 0 && (m68k_read32(s_attiva + finestra::IDCMPFlags) & IDCMP_VANILLAKEY))
        manda(s_attiva, IDCMP_VANILLAKEY, uint16_t(c), 0);
    else
        manda(s_attiva, IDCMP_RAWKEY, uint16_t(k), 0);
}

// ---- The step ----

void passo() {
    const int32_t sx = s_ing.sx, dx = s_ing.dx;
    const bool premuto_sx = sx && !s_ing.vecchio_sx, lasciato_sx = !sx && s_ing.vecchio_sx;
    // The key bits survive while the button bits are replaced, so every message of this step sees
    // the current buttons.
    s_qualificatori = uint16_t((s_qualificatori & 0xFF) | (sx ? 0x4000 : 0) | (dx ? 0x2000 : 0));
    aggiorna_posizioni();

    // The click that activates a window also acts inside it: it goes on to the close box, the
    // gadgets or the plain button message. While a menu is open, left presses are ignored.
    if (premuto_sx && !s_menu_aperto) {
        const uint32_t sotto = finestra_sotto_mouse();
        if (sotto && sotto != s_attiva) {
            manda(s_attiva, IDCMP_INACTIVEWINDOW, 0, 0);
            attiva_finestra(sotto);
            manda(sotto, IDCMP_ACTIVEWINDOW, 0, 0);
        }
        if (const uint32_t w = s_attiva) {
            int32_t x, y;
            relativo(w, &x, &y);
            const uint32_t flag = m68k_read32(w + finestra::Flags);
            // The close box is taken as the first 20 pixels of the top border.
            if ((flag & finestra::WFLG_CLOSEGADGET) && !(flag & finestra::WFLG_BORDERLESS) &&
                x >= 0 && x < 20 && y >= 0 && y < int32_t(m68k_read8(w + finestra::BorderTop))) {
                // The rest of the frame's input waits for the next step.
                manda(w, IDCMP_CLOSEWINDOW, 0, 0);
                // The button states must be stored before this early return, or the next step
                // would see the same press as new and send CLOSEWINDOW again. Queued keys stay in
                // place until then.
                s_ing.vecchio_sx = sx;
                s_ing.vecchio_dx = dx;
                return;
            }
            const uint32_t g = gadget_sotto(w, x, y);
            // A click anywhere else ends string editing without GADGETUP. A click on the same
            // gadget keeps it active, and premi_gadget moves the cursor back to the end.
            if (e_stringa(s_gadget_attivo) && s_gadget_attivo != g) lascia_stringa();
            if (g)
                premi_gadget(w, g, x, y);
            else
                manda(w, IDCMP_MOUSEBUTTONS, SELECTDOWN, 0);
        }
    }

    // Repeated at each step while the button is held, the step of the press included, even if the
    // pointer is still.
    if (sx && s_gadget_attivo && tipo_gadget(s_gadget_attivo) == gadget::GTYP_PROPGADGET) {
        int32_t x, y;
        relativo(s_gadget_finestra, &x, &y);
        trascina_prop(s_gadget_finestra, s_gadget_attivo, x, y);
    }

    // An active string gadget matches neither branch: the release is swallowed and the gadget
    // keeps receiving keys.
    if (lasciato_sx && !s_menu_aperto) {
        if (s_gadget_attivo && !e_stringa(s_gadget_attivo))
            rilascia_gadget();
        else if (!s_gadget_attivo)
            manda(s_attiva, IDCMP_MOUSEBUTTONS, SELECTUP, 0);
    }

    // Acts only on a change of the right button. A window that traps it, or has no menu strip,
    // gets plain button messages; otherwise the press opens the menu.
    if (dx != s_ing.vecchio_dx) {
        const uint32_t w = s_attiva;
        if (os_traccia)
            amiga_diag("[intui]", "tasto destro %s, finestra $%06X menu $%06X flag $%08X\n",
                       dx ? "giu" : "su", w, w ? m68k_read32(w + finestra::MenuStrip) : 0,
                       w ? m68k_read32(w + finestra::Flags) : 0);
        // An open menu is closed by the release whatever became of the
        // window's flags and strip meanwhile.
        if (!dx && s_menu_aperto)
            chiudi_menu();
        else if (w && ((m68k_read32(w + finestra::Flags) & finestra::WFLG_RMBTRAP) ||
                       !m68k_read32(w + finestra::MenuStrip)))
            manda(w, IDCMP_MOUSEBUTTONS, dx ? MENUDOWN : MENUUP, 0);
        else if (w && dx && !s_menu_aperto)
            apri_menu(w);
    }

    // Placed after the right button so that a menu opened in this step is tracked at once and one
    // just closed is left alone.
    if (s_menu_aperto && s_menu_finestra) aggiorna_menu();

    if (s_mx != s_ing.mx_prima || s_my != s_ing.my_prima) {
        if (s_attiva && (m68k_read32(s_attiva + finestra::Flags) & finestra::WFLG_REPORTMOUSE))
            manda(s_attiva, IDCMP_MOUSEMOVE, 0, 0);
        // The gadget's own movement message carries its address, and may come in addition to the
        // window's.
        if (s_gadget_attivo &&
            (m68k_read16(s_gadget_attivo + gadget::Activation) & gadget::GACT_FOLLOWMOUSE))
            manda(s_attiva, IDCMP_MOUSEMOVE, 0, s_gadget_attivo);
        s_ing.mx_prima = s_mx;
        s_ing.my_prima = s_my;
    }

    // Keys come after the pointer, in order of arrival, so a click that activates a string gadget
    // already receives the keys of the same step.
    for (int32_t i = 0; i < s_ing.n_tasti; i++)
        tasto(s_ing.tasti[i]);
    s_ing.n_tasti = 0;

    // One tick for every fifth value of the frame counter.
    if (s_attiva && g_os_quadri % 5 == 0) manda(s_attiva, IDCMP_INTUITICKS, 0, 0);

    s_ing.vecchio_sx = sx;
    s_ing.vecchio_dx = dx;
}

} // namespace

// Repeats the starting values given at the definitions, so the two must be changed together. The
// os_menu_scelto hook is left as it is.
void os_intuition_ingressi_azzera() {
    s_mx = 320;
    s_my = 256;
    s_menu_aperto = 0;
    s_menu_finestra = 0;
    s_menu_sel = s_voce_sel = s_sotto_sel = -1;
    s_puntatore = 0;
    s_ptr_alto = 16;
    s_ptr_dx = s_ptr_dy = 0;
    s_ing = INGRESSI_INIZIALI;
    s_qualificatori = 0;
    s_gadget_attivo = s_gadget_finestra = 0;
    os_intuition_ultimo_menupick = MENUNULL;
}

// Halved on a screen that is not hires: 320 becomes 160. The screen's own offset is then removed,
// so the result can be negative.
int32_t mouse_x(uint32_t schermo) {
    const int32_t x = sch_hires(schermo) ? s_mx : s_mx / 2;
    return x - int16_t(m68k_read16(schermo + schermo::LeftEdge));
}

// Same for lines on a screen without interlace: 256 becomes 128, and with a TopEdge of 28 the
// result is 100.
int32_t mouse_y(uint32_t schermo) {
    const int32_t y = sch_lace(schermo) ? s_my : s_my / 2;
    return y - int16_t(m68k_read16(schermo + schermo::TopEdge));
}

// Gives the character for a raw code, or -1 if there is none. Codes $40-$46 are fixed and ignore
// the qualifiers; the tables cover those below.
int32_t os_ascii_di(int32_t codice, uint16_t qualificatore) {
    switch (codice) {
    case 0x40:
        return 32;
    case 0x41:
        return 8;
    case 0x42:
        return 9;
    case 0x43:
    case 0x44:
        return 13;
    case 0x45:
        return 27;
    case 0x46:
        return 127;
    default:
        break;
    }
    if (codice < 0 || codice >= 0x40) return -1;
    // Either of the two lowest qualifier bits, keys $60 and $61, selects the shifted table.
    const char c = (qualificatore & 0x0003) ? SHIFT[codice] : BASE[codice];
    return c ? int32_t(uint8_t(c)) : -1;
}

// The first window in chain order that contains the pointer wins, so where windows overlap the
// order of the chain decides. 0 means no screen or no window there.
uint32_t finestra_sotto_mouse() {
    const uint32_t s = schermo_sotto_mouse();
    if (!s) return 0;
    const int32_t x = mouse_x(s), y = mouse_y(s);
    int32_t n = 0;
    for (uint32_t w = m68k_read32(s + schermo::FirstWindow); w && n < MAX_CATENA;
         w = m68k_read32(w + finestra::NextWindow), n++) {
        const int32_t wx = s16(m68k_read16(w + finestra::LeftEdge));
        const int32_t wy = s16(m68k_read16(w + finestra::TopEdge));
        if (x >= wx && y >= wy && x < wx + s16(m68k_read16(w + finestra::Width)) &&
            y < wy + s16(m68k_read16(w + finestra::Height)))
            return w;
    }
    return 0;
}

bool os_intuition_stringa_attiva() {
    return e_stringa(s_gadget_attivo);
}

void os_intuition_mouse(int32_t x, int32_t y, int sinistro, int destro) {
    // A negative x means no new position: the pointer stays put and y is ignored, but the buttons
    // are still updated.
    if (x >= 0) {
        s_mx = x > 639 ? 639 : x;
        s_my = y < 0 ? 0 : (y > 511 ? 511 : y);
    }
    s_ing.sx = sinistro ? 1 : 0;
    s_ing.dx = destro ? 1 : 0;
}

// Only queues the key; the code is cut to seven bits so that bit 7 can mark the release.
void os_intuition_tasto(int32_t codice, int rilasciato) {
    if (s_ing.n_tasti >= MAX_TASTI) return;
    s_ing.tasti[s_ing.n_tasti++] = (codice & 0x7F) | (rilasciato ? RILASCIO : 0);
}

// Sent at once instead of waiting for the step, and dropped while a menu is open.
void os_intuition_centrale(int premuto) {
    if (s_attiva && !s_menu_aperto)
        manda(s_attiva, IDCMP_MOUSEBUTTONS, premuto ? MIDDLEDOWN : MIDDLEUP, 0);
}

// The step runs between guest instructions: the drawing it does on behalf
// of the windows must leave the guest's register file as it was.
void os_intuition_quadro() {
    // Saved here rather than inside passo, so the registers come back on its early return too.
    const GuestRegisters salvati = g_cpu;
    passo();
    g_cpu = salvati;
}
