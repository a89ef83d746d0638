// Host input. In a window, SDL's events become Amiga raw key codes, a
// pointer position on the host frame and two buttons; a few keys belong to
// the host. In headless runs and scripted auto play, a script of timed
// events stands in for the player.
#include "runtime/amiga_ingressi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/intuition_video.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_video_gl.h"
#include "runtime/debug/amiga_debug.h"

namespace {
constexpr DestinazioneIngressi INTUITION = {os_intuition_mouse, os_intuition_tasto, os_intuition_centrale};
const DestinazioneIngressi *s_destinazione = &INTUITION;
} // namespace

// Null restores Intuition. The table is kept by pointer, not copied, so it must outlive its use
// here.
void ingressi_destinazione(const DestinazioneIngressi *destinazione) {
    s_destinazione = destinazione ? destinazione : &INTUITION;
}

// Read once, at the first ingressi_test. A new text takes effect only after ingressi_azzera, which
// makes the script count as not parsed.
const char *s_ingressi_test = nullptr;

namespace {

// A script event stops acting this many frames after its frame.
constexpr int64_t DURATA_EVENTO = 400;
// Defaults of the script's durations, in frames.
constexpr int32_t TASTO_FRAMES = 3;
constexpr int32_t TASTO_MINUSCOLO_FRAMES = 3;
constexpr int32_t BOTTONE_FRAMES = 5;
// The game event's text of a key: "Shift+", "Alt+" and SDL's key name.
constexpr int TESTO_TASTO = 48;

// The window's input state.
struct Finestra {
    int mx = 320, my = 256; // pointer in frame pixels
    bool sx = false, dx = false;
    bool centrale = false;    // middle button held while captured
    bool ingoia_clic = false; // swallow the next button release
    int vx = 320, vy = 256;   // the last logged position
};
Finestra f;

// One timed action. The meaning of the two values depends on the letter, and analizza fills in
// default durations, so ingressi_test can use them without checks.
struct Evento {
    char tipo;       // 'K', 'k', 'l', 'r', 'n', 'p', or any other letter
    int32_t valore;  // key code, x, or a duration in frames
    int32_t secondo; // hold time ('K') or y ('p')
    int32_t quadro;  // frame at which it starts
};

// The parsed script.
struct Script {
    // Owned here: allocated by analizza, freed by the next analizza or by ingressi_azzera.
    Evento *ev = nullptr;
    int32_t n = -1; // -1 until parsed
    // Index of the first event not yet passed over; it only moves forward while a script runs.
    int32_t inizio = 0;
    // Position left by the last 'p' event that has been passed over, -1 while there is none.
    int32_t lpx = -1, lpy = -1;
};
Script sc;

// A number in base 10 (with an optional minus) or 16. No digits read as 0;
// so does a number too large for a signed 32-bit value, whose digits are
// still passed over.
int32_t leggi_numero(const char *&p, int base) {
    bool meno = false;
    if (base == 10 && *p == '-') {
        meno = true;
        p++;
    }
    int64_t v = 0;
    bool troppo = false;
    for (;; p++) {
        int cifra;
        const char c = *p;
        if (c >= '0' && c <= '9')
            cifra = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            cifra = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            cifra = c - 'A' + 10;
        else
            break;
        // Once the value passes the signed 32-bit limit it stops growing, so the 64-bit
        // accumulator cannot overflow however many digits follow.
        if (!troppo) {
            v = v * base + cifra;
            if (v > INT32_MAX) troppo = true;
        }
    }
    if (troppo) return 0;
    return int32_t(meno ? -v : v);
}

// Each piece is a letter, a value, then optionally .second and :frame. "K45.5:100" presses raw key
// $45 at frame 100 for 5 frames; "p320.256:50" puts the pointer at 320,256 from frame 50; "l:200"
// holds the left button from frame 200 for the default 5 frames.
void analizza(const char *testo) {
    free(sc.ev);
    sc = Script{};
    // Zero, not -1: a null text or a failed allocation also counts as parsed, an empty script, and
    // is not tried again at each frame.
    sc.n = 0;
    if (!testo) return;
    // At most one event per comma-separated piece.
    size_t pezzi = 1;
    // Counting commas gives an upper bound, since empty pieces yield no event. The array therefore
    // needs no growth in the loop.
    for (const char *p = testo; *p; p++)
        if (*p == ',') pezzi++;
    sc.ev = static_cast<Evento *>(malloc(pezzi * sizeof(Evento)));
    if (!sc.ev) return;
    const char *p = testo;
    for (;;) {
        while (*p == ' ' || *p == ',')
            p++;
        if (!*p) break;
        const char lettera = *p++;
        // 'm' is another spelling of 'l', so ingressi_test has no case for it.
        Evento e{lettera == 'm' ? 'l' : lettera, 0, 0, 0};
        // Key codes are written in hexadecimal; positions, durations and frames are decimal.
        e.valore = leggi_numero(p, (lettera == 'K' || lettera == 'k') ? 16 : 10);
        if (*p == '.') e.secondo = leggi_numero(++p, 10);
        if (*p == ':') e.quadro = leggi_numero(++p, 10);
        switch (e.tipo) {
        case 'K':
            if (e.secondo < 1) e.secondo = TASTO_FRAMES;
            break;
        case 'k':
            // The lower-case form has a fixed hold: a time given after the dot is read but
            // replaced.
            e.secondo = TASTO_MINUSCOLO_FRAMES;
            break;
        case 'l':
        case 'r':
        case 'n':
            if (e.valore < 1) e.valore = BOTTONE_FRAMES;
            break;
        default:
            break;
        }
        sc.ev[sc.n++] = e;
        // Whatever is left of the piece is ignored, so a malformed tail cannot start another
        // event.
        while (*p && *p != ',')
            p++;
    }
    // ingressi_test stops at the first event still in the future, so the order by frame is
    // required. Stability keeps the written order within a frame: of two 'p' events there, the
    // later one in the text decides.
    std::stable_sort(sc.ev, sc.ev + sc.n,
                     [](const Evento &a, const Evento &b) { return a.quadro < b.quadro; });
}

void log_riga(const char *formato, ...) __attribute__((format(printf, 1, 2)));
void log_riga(const char *formato, ...) {
    va_list ap;
    va_start(ap, formato);
    fputs("[ingresso] ", stderr);
    vfprintf(stderr, formato, ap);
    va_end(ap);
}

unsigned long long q() {
    return (unsigned long long)g_os_quadri;
}

void cattura(bool acceso) {
    os_finestra_cattura(acceso ? 1 : 0);
}

// Step 6 of the event loop: an event for the game.
void evento_gioco(const SDL_Event &e, uint32_t id, bool log) {
    // Taken once before anything is handled, so a capture change made by this event does not alter
    // how the rest of it is judged.
    const bool catturato = amiga_avvio_catturato() != 0;
    const bool tasto = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    const bool bottone = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
    const SDL_Keycode sym = tasto ? e.key.keysym.sym : 0;

    // Tab: fast mode while it is held.
    if (tasto && sym == SDLK_TAB) {
        // Tab ends here in both directions, so the game does not receive it from the window
        // although codice_amiga has a code for it.
        amiga_avvio_veloce(e.type == SDL_KEYDOWN);
        return;
    }
    // F12: capture on and off.
    if (e.type == SDL_KEYDOWN && sym == SDLK_F12 && !e.key.repeat) {
        cattura(!catturato);
        // The buttons are let go with the switch. While the mouse is free, the game window's
        // button releases are not recorded, so a button held across it would stay down for the
        // game.
        f.sx = f.dx = false;
        return;
    }
    // Only clicks in the game's own window take part in capture; id is 0 when there is no window.
    if (bottone && id && e.button.windowID == id) {
        const bool giu = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_MIDDLE) {
            if (giu && catturato) {
                f.centrale = true;
                s_destinazione->centrale(1);
                if (log) log_riga("q%llu tasto centrale giu\n", q());
                return;
            }
            // Tests the recorded press, not the capture, so a middle button released after the
            // mouse was given back still reaches the destination and does not stay held.
            if (!giu && f.centrale) {
                f.centrale = false;
                s_destinazione->centrale(0);
                if (log) log_riga("q%llu tasto centrale su\n", q());
                return;
            }
        }
        // Middle and left together hand the mouse back to the desktop.
        if (giu && e.button.button == SDL_BUTTON_LEFT && f.centrale && catturato) {
            cattura(false);
            f.sx = f.dx = false;
            f.ingoia_clic = true;
            if (log) log_riga("q%llu centrale + sinistro: mouse rilasciato\n", q());
            return;
        }
        // The click that takes the mouse back is the host's, and so is its
        // release.
        if (!catturato) {
            if (giu) {
                cattura(true);
                // The release arrives when capture is already on, so it needs this flag to be told
                // from a release meant for the game.
                f.ingoia_clic = true;
                if (log) log_riga("q%llu clic che riprende il mouse\n", q());
            }
            return;
        }
    }
    // While the mouse is free the game's pointer stays where it was last.
    if (e.type == SDL_MOUSEMOTION && !catturato) return;

    if (e.type == SDL_MOUSEBUTTONUP && f.ingoia_clic) {
        f.ingoia_clic = false;
        return;
    }
    if (tasto) {
        // The host's auto-repeat is dropped here: the destination gets one press and one release
        // for each physical keystroke.
        if (e.key.repeat) return;
        const bool giu = e.type == SDL_KEYDOWN;
        const int codice = codice_amiga(sym);
        if (codice >= 0) {
            // The second argument is 1 for a release. A key without an Amiga code is not sent, but
            // the log below still shows it, with raw $FF.
            s_destinazione->tasto(codice, giu ? 0 : 1);
            if (giu) {
                char testo[TESTO_TASTO];
                snprintf(testo, sizeof testo, "%s%s%s",
                         (e.key.keysym.mod & KMOD_SHIFT) ? "Shift+" : "",
                         (e.key.keysym.mod & KMOD_ALT) ? "Alt+" : "", SDL_GetKeyName(sym));
                amiga_debug_evento_gioco("tasto", testo);
            }
        }
        if (log)
            log_riga("q%llu tasto %s %s (raw $%02X)\n", q(), SDL_GetKeyName(sym),
                     giu ? "giu" : "su", unsigned(codice) & 0xFF);
        return;
    }
    if (bottone) {
        const bool giu = e.type == SDL_MOUSEBUTTONDOWN;
        // Buttons and position are only recorded here; ingressi_sdl passes them on together after
        // the event queue is empty.
        if (e.button.button == SDL_BUTTON_LEFT) f.sx = giu;
        if (e.button.button == SDL_BUTTON_RIGHT) f.dx = giu;
        if (log)
            log_riga("q%llu mouse %d %s a %d,%d del video\n", q(), int(e.button.button),
                     giu ? "giu" : "su", f.mx, f.my);
        return;
    }
    if (e.type == SDL_MOUSEMOTION) mouse_nel_video(e.motion.x, e.motion.y, &f.mx, &f.my);
}

} // namespace

// Clears the window's input state and the script, but leaves the chosen destination in place.
void ingressi_azzera() {
    f = Finestra{};
    free(sc.ev);
    sc = Script{};
}

// Turns an SDL key code into an Amiga raw code, or -1 when there is none. Raw codes follow key
// positions, so each string below lists a keyboard row in order and a key's code is the row's base
// plus its index: 'e' is third in its row, $10 + 2 = $12.
int codice_amiga(int32_t k) {
    if (k >= 1 && k <= 127) {
        static const char cifre[] = "1234567890";
        static const char riga_q[] = "qwertyuiop";
        static const char riga_a[] = "asdfghjkl";
        static const char riga_z[] = "zxcvbnm";
        const char c = char(k);
        for (int i = 0; cifre[i]; i++)
            if (c == cifre[i]) return 0x01 + i;
        for (int i = 0; riga_q[i]; i++)
            if (c == riga_q[i]) return 0x10 + i;
        for (int i = 0; riga_a[i]; i++)
            if (c == riga_a[i]) return 0x20 + i;
        for (int i = 0; riga_z[i]; i++)
            if (c == riga_z[i]) return 0x31 + i;
        switch (k) {
        case SDLK_BACKSPACE:
            return 0x41;
        case SDLK_TAB:
            return 0x42;
        case SDLK_RETURN:
            return 0x44;
        case SDLK_ESCAPE:
            return 0x45;
        case SDLK_SPACE:
            return 0x40;
        case SDLK_DELETE:
            return 0x46;
        case SDLK_COMMA:
            return 0x38;
        case SDLK_MINUS:
            return 0x0B;
        case SDLK_PERIOD:
            return 0x39;
        case SDLK_SLASH:
            return 0x3A;
        case SDLK_SEMICOLON:
            return 0x29;
        case SDLK_EQUALS:
            return 0x0C;
        default:
            return -1;
        }
    }
    // SDL numbers F1-F10 consecutively, so the offset is enough.
    if (k >= SDLK_F1 && k <= SDLK_F10) return 0x50 + (k - SDLK_F1);
    // The keypad's digit rows have separate bases, $1D, $2D and $3D: keypad 5 gives $2D + 1 = $2E.
    // Keypad 0 is outside this scheme and is handled in the switch.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_3) return 0x1D + (k - SDLK_KP_1);
    if (k >= SDLK_KP_4 && k <= SDLK_KP_6) return 0x2D + (k - SDLK_KP_4);
    if (k >= SDLK_KP_7 && k <= SDLK_KP_9) return 0x3D + (k - SDLK_KP_7);
    switch (k) {
    // The PC has no Help key: Insert and Home stand in for it.
    case SDLK_INSERT:
    case SDLK_HOME:
        return 0x5F;
    case SDLK_UP:
        return 0x4C;
    case SDLK_DOWN:
        return 0x4D;
    case SDLK_RIGHT:
        return 0x4E;
    case SDLK_LEFT:
        return 0x4F;
    case SDLK_KP_0:
        return 0x0F;
    case SDLK_KP_PERIOD:
        return 0x3C;
    case SDLK_KP_MINUS:
        return 0x4A;
    case SDLK_KP_PLUS:
        return 0x5E;
    case SDLK_KP_ENTER:
        return 0x43;
    case SDLK_LSHIFT:
        return 0x60;
    case SDLK_RSHIFT:
        return 0x61;
    case SDLK_LCTRL:
        return 0x63;
    case SDLK_LALT:
        return 0x64;
    case SDLK_RALT:
        return 0x65;
    default:
        return -1;
    }
}

// Converts window coordinates to frame pixels in two steps: window to drawable size, then drawable
// to the rectangle where the picture is shown. The result is 0,0 when there is no window or no
// usable size.
void mouse_nel_video(int x_fin, int y_fin, int *x, int *y) {
    *x = *y = 0;
    SDL_Window *win = static_cast<SDL_Window *>(amiga_avvio_finestra());
    int W = 0, H = 0;
    if (win) SDL_GetWindowSize(win, &W, &H);
    int DW = W, DH = H;
    const bool gl = amiga_video_gl_pronto() != 0;
    if (gl && win) {
        // On high-density screens the drawable has more pixels than the window has units, while
        // SDL reports the mouse in window units.
        SDL_GL_GetDrawableSize(win, &DW, &DH);
        if (DW <= 0 || DH <= 0) DW = W, DH = H;
    }
    int RW = 0, RH = 0;
    if (gl)
        amiga_video_gl_rettangolo_attuale(OS_VIDEO_ALTEZZA, DW, DH, &RW, &RH);
    else
        amiga_video_gl_rettangolo(0, OS_VIDEO_ALTEZZA, 1, 0, DW, DH, &RW, &RH);
    // These sizes are divisors below, so this check must come before the arithmetic.
    if (RW <= 0 || RH <= 0 || W <= 0 || H <= 0) return;
    // Scales to drawable pixels, then removes the left border of the centred picture. With a
    // window 800 wide, a drawable of 1600 and a picture of 1200, x = 400 becomes 800 - 200 = 600,
    // half of the picture. Points on the borders fall outside it and are clamped to the nearest
    // edge.
    const int64_t px = int64_t(x_fin) * DW / W - (DW - RW) / 2;
    const int64_t py = int64_t(y_fin) * DH / H - (DH - RH) / 2;
    *x = int(std::clamp<int64_t>(px * OS_VIDEO_LARGHEZZA / RW, 0, OS_VIDEO_LARGHEZZA - 1));
    *y = int(std::clamp<int64_t>(py * OS_VIDEO_ALTEZZA / RH, 0, OS_VIDEO_ALTEZZA - 1));
}

// Empties SDL's queue, then hands over the mouse state once. An event passes the filters in order:
// quit, dump key, debug tools, game window, auto play. Only what is left reaches evento_gioco, so
// moving a filter changes who sees the event.
void ingressi_sdl() {
    const bool log = amiga_avvio_log_ingressi() != 0;
    if (log) fflush(stderr);
    SDL_Window *win = static_cast<SDL_Window *>(amiga_avvio_finestra());
    const uint32_t id = win ? SDL_GetWindowID(win) : 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            amiga_diag("[uscita]",
                       "q%llu richiesta di chiusura (SDL_QUIT: Alt+F4, console o sistema)\n", q());
            amiga_esame("[uscita] richiesta di chiusura (SDL_QUIT: Alt+F4, console o sistema)");
            fflush(stderr);
            exit(0);
        }
        // Available only with input logging on. The event is not consumed and goes on through the
        // filters below.
        if (log && e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11 &&
            (e.key.keysym.mod & KMOD_SHIFT)) {
            char percorso[1100];
            salva_bmp(amiga_percorso_accanto(percorso, sizeof percorso, "debug_quadro.bmp"));
            os_intuition_stato();
            amiga_esame("[dump] Shift+F11: debug_quadro.bmp, debug_dump.txt, debug_memoria.bin");
        }
        // The debug tools choose before the game; an event they take goes no further.
        if (amiga_debug_evento(&e)) continue;
        if (e.type == SDL_WINDOWEVENT && id && e.window.windowID == id) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                amiga_diag("[uscita]", "q%llu finestra del gioco chiusa\n", q());
                amiga_esame("[uscita] finestra del gioco chiusa");
                fflush(stderr);
                exit(0);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && amiga_avvio_catturato()) {
                cattura(false);
                // Button releases may go to another window once the focus is gone, so the buttons
                // are let go here.
                f.sx = f.dx = false;
            }
            continue;
        }
        // During auto play the player's events are discarded. Esc ends it and is itself not passed
        // to the game.
        if (amiga_avvio_auto()) {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
                amiga_avvio_auto_fine();
                amiga_diag("[auto]", "q%llu Esc: il controllo torna a chi gioca\n", q());
                amiga_esame("[auto] partita automatica interrotta con Esc");
            }
            continue;
        }
        evento_gioco(e, id, log);
    }
    // One line per call at most, with the final position, however many motion events came in.
    if (log && (f.mx != f.vx || f.my != f.vy)) {
        log_riga("q%llu mouse a %d,%d\n", q(), f.mx, f.my);
        f.vx = f.mx;
        f.vy = f.my;
    }
    // Sent on every call, moved or not. During auto play the window's pointer is held back so it
    // does not compete with the script's.
    if (!amiga_avvio_auto()) s_destinazione->mouse(f.mx, f.my, f.sx, f.dx);
}

// Plays the script for the current frame. Key and middle-button changes fire on exact frame
// equality, so it has to run once in each frame: a skipped frame loses a press or release, a
// repeated call sends it twice.
void ingressi_test() {
    if (sc.n < 0) analizza(s_ingressi_test);
    const int64_t q_ora = int64_t(g_os_quadri);
    // Events long past are passed over for good; the pointer they left
    // stays.
    while (sc.inizio < sc.n && int64_t(sc.ev[sc.inizio].quadro) + DURATA_EVENTO < q_ora) {
        // An event at frame 100 is still examined at frame 500 and passed over at 501.
        const Evento &e = sc.ev[sc.inizio];
        if (e.tipo == 'p') {
            sc.lpx = e.valore;
            sc.lpy = e.secondo;
        }
        sc.inizio++;
    }
    // Starts from the pointer left by expired events; the 'p' events still in the list then
    // override it in frame order, so the latest one reached decides.
    int32_t x = sc.lpx, y = sc.lpy;
    bool sinistro = false, destro = false;
    for (int32_t i = sc.inizio; i < sc.n && sc.ev[i].quadro <= q_ora; i++) {
        const Evento &e = sc.ev[i];
        const int64_t da = e.quadro;
        switch (e.tipo) {
        case 'K':
        case 'k':
            if (q_ora == da) s_destinazione->tasto(e.valore, 0);
            // With a start of 100 and a hold of 5, the press goes out at frame 100 and the release
            // at 105.
            if (q_ora == da + e.secondo) s_destinazione->tasto(e.valore, 1);
            break;
        case 'l':
            // The mouse buttons are rebuilt from nothing at each call: start 200 and duration 5
            // hold the button in frames 200 to 204. Overlapping events merge into one longer
            // press.
            if (q_ora < da + e.valore) sinistro = true;
            break;
        case 'r':
            if (q_ora < da + e.valore) destro = true;
            break;
        case 'n':
            if (q_ora == da) s_destinazione->centrale(1);
            if (q_ora == da + e.valore) s_destinazione->centrale(0);
            break;
        case 'p':
            x = e.valore;
            y = e.secondo;
            break;
        default:
            break;
        }
    }
    // Goes out at every call. Until a 'p' event has started, the position is -1,-1.
    s_destinazione->mouse(x, y, sinistro ? 1 : 0, destro ? 1 : 0);
}
