// The action mapping and the pause menu. The game itself is played through
// intuition; these stand ready for a host that wants a joystick-like state
// or a menu over the picture.
#include "runtime/amiga_comandi.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/amiga_hw.h"
#include "runtime/debug/font_debug.h"
#include "runtime/descrittore_gioco.h"

namespace {

// Slots for open controllers. When all four are taken, a further controller is not opened and its
// event is reported as unused.
constexpr int CONTROLLER_MAX = 4;
constexpr int ZONA_MORTA = 6000;
// An axis bound as a button counts as pressed only past about half its travel, well outside the
// dead zone used for pointer motion.
constexpr int SOGLIA_ASSE = 16000;
// Amiga raw keys of actions 7-10: Space, Return, Backspace, Esc.
constexpr uint8_t TASTI_AMIGA[4] = {0x40, 0x44, 0x41, 0x45};

// Actions 5 and 6 have no default key, only controller buttons. Controller values are SDL button
// numbers plus one, so 12 is button 11, the D-pad's up, for action 0.
const AmigaLegami LEGAMI_DEFAULT = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LCTRL, 0, 0,
     SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_ESCAPE},
    {12, 13, 14, 15, 1, 11, 2, 3, 4, 10, 5},
};

// State of the action mapping. Events only record held keys and open or close controllers;
// amiga_ingressi_quadro then joins keys and controllers into one frame's result. Members without
// an initialiser start at zero, which means nothing held and every slot free.
struct StatoMappa {
    AmigaLegami legami = LEGAMI_DEFAULT;
    bool tenuto[AMIGA_AZIONI];
    // Joined key and controller state of the previous frame, kept so that Amiga keys are sent on a
    // change and not on each frame.
    bool prima[AMIGA_AZIONI];
    // Open handles owned here, null for a free slot. They are closed on removal or by
    // amiga_ingressi_azzera.
    SDL_GameController *controller[CONTROLLER_MAX];
    // Stick motion in hundredths of a step, not yet paid out, one remainder per axis.
    int32_t resto_x, resto_y;
};
StatoMappa s_mappa;

bool legame_attivo(SDL_GameController *c, int32_t legame) {
    if (legame >= 1 && legame <= 99)
        return SDL_GameControllerGetButton(c, SDL_GameControllerButton(legame - 1)) != 0;
    if (legame >= 100 && legame <= 999) {
        // Each axis takes two values: 102 and 103 both give axis 1, the even one for its negative
        // direction and the odd one for its positive.
        const int asse = (legame - 100) / 2;
        const int v = SDL_GameControllerGetAxis(c, SDL_GameControllerAxis(asse));
        return (legame % 2 == 0) ? v < -SOGLIA_ASSE : v > SOGLIA_ASSE;
    }
    return false;
}

} // namespace

void amiga_ingressi_default(AmigaLegami *legami) {
    *legami = LEGAMI_DEFAULT;
}

void amiga_ingressi_imposta(const AmigaLegami *legami) {
    s_mappa.legami = *legami;
}

int amiga_ingressi_evento(const SDL_Event *e) {
    switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int usato = 0;
        // The loop doesn't stop at the first match, so one key may drive several actions.
        for (int a = 0; a < AMIGA_AZIONI; a++) {
            // Zero means no key; without this test an event with the unknown scancode 0 would
            // press the unbound actions.
            if (s_mappa.legami.tasto[a] != 0 && s_mappa.legami.tasto[a] == int32_t(e->key.keysym.scancode)) {
                s_mappa.tenuto[a] = e->type == SDL_KEYDOWN;
                usato = 1;
            }
        }
        return usato;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // On an added event, which is a device index; on a removed event it is an instance id,
        // hence the different lookup below.
        if (!SDL_IsGameController(e->cdevice.which)) return 0;
        // Taken by reference, so that the opened handle lands in the free slot; a failed open
        // leaves the slot null.
        for (SDL_GameController *&c : s_mappa.controller) {
            if (c) continue;
            c = SDL_GameControllerOpen(e->cdevice.which);
            return c != nullptr;
        }
        return 0;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        for (SDL_GameController *&c : s_mappa.controller) {
            if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e->cdevice.which) {
                SDL_GameControllerClose(c);
                c = nullptr;
                return 1;
            }
        }
        return 0;
    default:
        return 0;
    }
}

// At sensitivity 50 a value of 16384 is shaped to 8192 and adds 75 hundredths: the first frame
// returns 0, the second reaches 150, returns 1 and keeps 50. Inside the dead zone the remainder
// stays as it is.
int32_t amiga_ingressi_levetta(int32_t v, int sensibilita, int32_t *resto) {
    if (v >= -ZONA_MORTA && v <= ZONA_MORTA) return 0;
    // Squares the deflection but keeps its sign, giving fine control near the centre and nearly
    // unchanged values at full travel.
    const int64_t forma = int64_t(v) * (v < 0 ? -v : v) / 32767;
    *resto += int32_t(forma * 6 * sensibilita / 32767);
    // Division and remainder both truncate towards zero, so negative motion carries a negative
    // remainder and both directions behave alike.
    const int32_t d = *resto / 100;
    *resto %= 100;
    return d;
}

void amiga_ingressi_quadro(AmigaStatoIngressi *stato, int sensibilita) {
    bool giu[AMIGA_AZIONI];
    for (int a = 0; a < AMIGA_AZIONI; a++) {
        giu[a] = s_mappa.tenuto[a];
        for (SDL_GameController *c : s_mappa.controller)
            if (c && !giu[a]) giu[a] = legame_attivo(c, s_mappa.legami.controller[a]);
    }
    // Only a change since the previous frame is sent, with 0 for a press and 1 for a release. This
    // must run before prima is overwritten.
    for (int a = 7; a < AMIGA_AZIONI; a++)
        if (giu[a] != s_mappa.prima[a]) amiga_hw_tasto(TASTI_AMIGA[a - 7], giu[a] ? 0 : 1);
    memcpy(s_mappa.prima, giu, sizeof giu);
    for (int a = 0; a < 7; a++)
        stato->azione[a] = giu[a];
    stato->dx = stato->dy = 0;
    // Buttons of every controller are joined above, but only the first occupied slot moves the
    // pointer.
    for (SDL_GameController *c : s_mappa.controller) {
        if (!c) continue;
        stato->dx = amiga_ingressi_levetta(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), sensibilita,
                                           &s_mappa.resto_x);
        stato->dy = amiga_ingressi_levetta(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), sensibilita,
                                           &s_mappa.resto_y);
        break;
    }
}

void amiga_ingressi_azzera() {
    // Handles must be closed before the state is replaced, since the assignment drops the only
    // pointers to them.
    for (SDL_GameController *c : s_mappa.controller)
        if (c) SDL_GameControllerClose(c);
    s_mappa = StatoMappa{};
}

// ---- The pause menu.

namespace {

// Line height in pixels: the font's 14 rows plus one.
constexpr int PASSO = 15;
constexpr int STACCO_GRUPPO = 7;
constexpr uint32_t SCATOLA = 0xFF0055AA;
constexpr uint32_t ARANCIO = 0xFFFF8800;
constexpr uint32_t BIANCO = 0xFFFFFFFF;
constexpr uint32_t GRIGIO = 0xFF707888;
constexpr uint32_t GIALLO = 0xFFFFDD55;
constexpr uint32_t BARRA = 0xFF002244;
constexpr uint32_t DURATA_AVVISO = 4000;

struct VoceRegistrata {
    AmigaVoceMenu voce;
    int gruppo;
};

// State of the pause menu. Registration fills the list with group 0 ahead of group 1, events move
// the selection or call an item's action, and drawing reads it all without changing it. All zeros
// is a valid closed, empty menu.
struct StatoMenu {
    VoceRegistrata voci[AMIGA_MENU_VOCI];
    int n;
    int aperto;
    int selezione;
    int mosso_y; // vertical mouse motion not yet turned into a step
    char avviso[64];
    uint32_t avviso_fino;
};
StatoMenu s_menu;

// Headings have no action and are never selectable. The enabled test is asked again on each call,
// so an item can become unselectable while it is selected.
bool selezionabile(int i) {
    if (i < 0 || i >= s_menu.n) return false;
    const AmigaVoceMenu &v = s_menu.voci[i].voce;
    return v.azione && (!v.abilitata || v.abilitata(i));
}

// One step up (-1) or down (+1), cyclic, over selectable items only, at
// most once round.
void muovi(int verso) {
    // The last try is the current item itself. An empty list skips the loop, and with it the
    // division by zero.
    for (int k = 1; k <= s_menu.n; k++) {
        // Adding the count again corrects C++'s negative remainder: from item 0 of 5, one step up
        // gives -1, then 4.
        const int i = ((s_menu.selezione + verso * k) % s_menu.n + s_menu.n) % s_menu.n;
        if (selezionabile(i)) {
            s_menu.selezione = i;
            return;
        }
    }
}

void agisci(int verso) {
    if (selezionabile(s_menu.selezione)) s_menu.voci[s_menu.selezione].voce.azione(verso);
}

void testo(uint32_t *pix, int w, int h, int x, int y, uint32_t colore, const char *t) {
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(t); *p; p++, x += 8) {
        if (x + 8 > w) return;
        // Bytes outside printable ASCII become a question mark, which keeps the font index within
        // 0 to 94.
        const unsigned c = (*p < 32 || *p > 126) ? '?' : *p;
        const uint8_t *g = font_debug[c - 32];
        for (int r = 0; r < 14; r++) {
            if (y + r < 0 || y + r >= h) continue;
            // The top bit is the leftmost pixel. Clear bits are not drawn, so the background shows
            // through.
            for (int b = 0; b < 8; b++)
                if (x + b >= 0 && (g[r] & (0x80 >> b))) pix[(y + r) * w + x + b] = colore;
        }
    }
}

// The right and bottom edges are exclusive, and the rectangle is clipped to the frame.
void riempi(uint32_t *pix, int w, int h, int x0, int y0, int x1, int y1, uint32_t colore) {
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < h; y++)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < w; x++)
            pix[y * w + x] = colore;
}

} // namespace

void amiga_menu_registra(int gruppo, const AmigaVoceMenu *voci, int quante) {
    for (int k = 0; k < quante && s_menu.n < AMIGA_MENU_VOCI; k++) {
        int dove = s_menu.n;
        // Group 0 goes before the group 1 items already present.
        if (gruppo == 0)
            while (dove > 0 && s_menu.voci[dove - 1].gruppo == 1)
                dove--;
        // Opens a gap at the insertion point. The loop's limit on the count guarantees room for
        // the last item to move up.
        memmove(&s_menu.voci[dove + 1], &s_menu.voci[dove], size_t(s_menu.n - dove) * sizeof(VoceRegistrata));
        s_menu.voci[dove] = {voci[k], gruppo == 0 ? 0 : 1};
        s_menu.n++;
    }
}

int amiga_menu_aperto() {
    return s_menu.aperto;
}

void amiga_menu_apri() {
    s_menu.aperto = 1;
    s_menu.mosso_y = 0;
    // Reopening keeps the former selection if it can still be chosen; otherwise the first
    // selectable item is taken.
    if (selezionabile(s_menu.selezione)) return;
    for (int i = 0; i < s_menu.n; i++) {
        if (selezionabile(i)) {
            s_menu.selezione = i;
            return;
        }
    }
}

void amiga_menu_chiudi() {
    s_menu.aperto = 0;
}

void amiga_menu_avviso(const char *t) {
    snprintf(s_menu.avviso, sizeof s_menu.avviso, "%s", t);
    s_menu.avviso_fino = SDL_GetTicks() + DURATA_AVVISO;
}

int amiga_menu_evento(const SDL_Event *e) {
    if (!s_menu.aperto) return 0;
    switch (e->type) {
    case SDL_KEYDOWN:
        switch (e->key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_SPACE:
        case SDLK_KP_ENTER:
            // Key repeats are swallowed, so holding the key confirms once; the arrow keys below do
            // repeat.
            if (!e->key.repeat) agisci(0);
            return 1;
        case SDLK_ESCAPE:
        case SDLK_F1:
            if (!e->key.repeat) amiga_menu_chiudi();
            return 1;
        case SDLK_RIGHT: agisci(+1); return 1;
        case SDLK_LEFT: agisci(-1); return 1;
        case SDLK_DOWN: muovi(+1); return 1;
        case SDLK_UP: muovi(-1); return 1;
        default: return 0;
        }
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONUP:
        return 1;
    case SDL_MOUSEMOTION:
        // Motion adds up until it makes 40 units per step: 100 units move two items and leave 20.
        s_menu.mosso_y += e->motion.yrel;
        while (s_menu.mosso_y >= 40) {
            s_menu.mosso_y -= 40;
            muovi(+1);
        }
        while (s_menu.mosso_y <= -40) {
            s_menu.mosso_y += 40;
            muovi(-1);
        }
        return 1;
    case SDL_MOUSEBUTTONDOWN:
        if (e->button.button == SDL_BUTTON_LEFT) agisci(0);
        else if (e->button.button == SDL_BUTTON_RIGHT) amiga_menu_chiudi();
        return 1;
    case SDL_MOUSEWHEEL:
        muovi(e->wheel.y < 1 ? +1 : -1);
        return 1;
    case SDL_CONTROLLERBUTTONDOWN:
        switch (e->cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: agisci(0); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_GUIDE:
        case SDL_CONTROLLER_BUTTON_START: amiga_menu_chiudi(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: muovi(-1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: muovi(+1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: agisci(-1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: agisci(+1); break;
        default: break;
        }
        return 1;
    default:
        return 0;
    }
}

void amiga_menu_disegna(uint32_t *pix, int w, int h) {
    // Dims each channel to a quarter; the mask drops bits shifted in from the neighbouring
    // channel. 0xFF80C040 becomes 0xFF203010.
    for (int i = 0; i < w * h; i++)
        pix[i] = ((pix[i] >> 2) & 0x3F3F3F) | 0xFF000000;
    int pos[AMIGA_MENU_VOCI];
    int totale = 0;
    for (int i = 0; i < s_menu.n; i++) {
        // Three items of group 0 and one of group 1 start at 0, 15, 30 and 52, for a total of 67.
        if (i > 0 && s_menu.voci[i].gruppo != s_menu.voci[i - 1].gruppo) totale += STACCO_GRUPPO;
        pos[i] = totale;
        totale += PASSO;
    }
    // The box adds 44 rows to the list, so this limit leaves at least 8 rows of the frame around
    // it.
    const int visibile = h - 52 < totale ? h - 52 : totale;
    const int alta = visibile + 44;
    const int cima = (h - alta) / 2 > 0 ? (h - alta) / 2 : 0;
    int scorri = 0;
    if (totale > visibile && s_menu.n > 0) {
        // Centres the selected line, then clamps to the list's ends. With 512 rows and 32 items in
        // two groups, 460 of 487 rows fit; selecting the last item gives 249, clamped to 27.
        scorri = pos[s_menu.selezione] + PASSO / 2 - visibile / 2;
        if (scorri > totale - visibile) scorri = totale - visibile;
        if (scorri < 0) scorri = 0;
    }

    riempi(pix, w, h, 16, cima, w - 16, cima + alta, SCATOLA);
    riempi(pix, w, h, 16, cima, w - 16, cima + 17, ARANCIO);
    char titolo[128];
    snprintf(titolo, sizeof titolo, "%s - PAUSA", g_game_spec.long_title ? g_game_spec.long_title : "");
    for (char *p = titolo; *p; p++)
        *p = char(toupper(static_cast<unsigned char>(*p)));
    testo(pix, w, h, 24, cima + 2, BIANCO, titolo);

    for (int i = 0; i < s_menu.n; i++) {
        const int dentro = pos[i] - scorri;
        // Lines that would be cut by the visible area are left out whole.
        if (dentro < 0 || dentro + PASSO > visibile) continue;
        const int y = cima + 23 + dentro;
        const bool puo = selezionabile(i);
        const AmigaVoceMenu &v = s_menu.voci[i].voce;
        uint32_t colore = !v.azione ? GIALLO : puo ? BIANCO : GRIGIO;
        if (i == s_menu.selezione && puo) {
            riempi(pix, w, h, 20, y, w - 20, y + PASSO, BARRA);
            colore = ARANCIO;
        }
        char etichetta[64] = "";
        if (v.etichetta) v.etichetta(etichetta);
        // Ends the text even if the callback filled all 64 bytes.
        etichetta[63] = '\0';
        testo(pix, w, h, 28, y, colore, etichetta);
    }
    if (scorri > 0) testo(pix, w, h, w - 32, cima + 23, GIALLO, "^");
    if (scorri + visibile < totale) testo(pix, w, h, w - 32, cima + 23 + visibile - PASSO, GIALLO, "v");
    // The signed difference keeps the comparison right when the 32-bit tick counter wraps between
    // setting and expiry.
    if (s_menu.avviso[0] && int32_t(s_menu.avviso_fino - SDL_GetTicks()) > 0)
        testo(pix, w, h, 28, cima + 23 + visibile + 4, GIALLO, s_menu.avviso);
}

int amiga_menu_selezione() {
    return s_menu.selezione;
}

void amiga_menu_azzera() {
    s_menu = StatoMenu{};
}
