// Host input against a recording stand-in of intuition's entry points:
// SDL events pushed into the queue of a window on SDL's dummy driver, and
// the scripts of AMIGA_INGRESSI played frame by frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_ingressi.h"
#include "runtime/amiga_video_gl.h"
#include "tests/runtime/intuition_registra.h"

namespace {

using prova::Chiamata;
using prova::g_chiamate;

// Flattens a call list to text so that one string comparison checks count, order and arguments
// together, and a failure prints both lists. Numbers come out in decimal: tasto(0x45, 0) becomes
// "t(69,0,0,0) ". An empty list gives "", which is how a step without calls is expected.
std::string testo(const std::vector<Chiamata> &v) {
    std::string t;
    for (const Chiamata &c : v)
        t += std::string(1, c.tipo) + "(" + std::to_string(c.a) + "," + std::to_string(c.b) + "," +
             std::to_string(c.c) + "," + std::to_string(c.d) + ") ";
    return t;
}

// The script's cases: the calls each frame makes, frames 1 to ultimo.
std::vector<std::vector<Chiamata>> suona(const char *script, int ultimo) {
    // Each run must start from the reset state: the cases expect the pointer at (-1,-1) until a
    // 'p' event acts, so a position left by the preceding script would break them.
    ingressi_azzera();
    s_ingressi_test = script;
    // One slot more than the frames played, so that the index is the frame number itself. Slot 0
    // stays empty because playing starts at frame 1.
    std::vector<std::vector<Chiamata>> per_quadro(size_t(ultimo) + 1);
    for (int q = 1; q <= ultimo; q++) {
        g_chiamate.clear();
        // The frame counter is set by hand before each step; ingressi_test takes no argument, and
        // this is what moves the script along.
        g_os_quadri = uint64_t(q);
        ingressi_test();
        per_quadro[size_t(q)] = g_chiamate;
    }
    // The global only borrows the caller's string, so it is detached before returning.
    s_ingressi_test = nullptr;
    return per_quadro;
}

// Expected pointer call: position, then left (s) and right (d) button, 1 while held. It is a state
// sent on every scripted frame, not a change.
Chiamata mouse(int x, int y, int s, int d) {
    return {'m', x, y, s, d};
}
// Expected key call. Here su is 0 for a press and 1 for a release, the reverse of the button
// arguments of mouse() and centrale(), where 1 means down.
Chiamata tasto(int codice, int su) {
    return {'t', codice, su, 0, 0};
}
// Expected middle button call, made only when the button changes, unlike the left and right
// buttons carried by each mouse() call.
Chiamata centrale(int giu) {
    return {'c', giu, 0, 0, 0};
}

// Frames da..a of a script make exactly these calls.
void attesi(const std::vector<std::vector<Chiamata>> &v, int da, int a, std::vector<Chiamata> c,
            const char *script) {
    // Both ends are included and v is indexed without a check, so a must not exceed the ultimo
    // given to suona().
    for (int q = da; q <= a; q++)
        EXPECT_EQ(testo(v[size_t(q)]), testo(c)) << script << " al quadro " << q;
}

TEST(IngressiScript, PointerButtonsAndKeysAtTheirFrames) {
    const char *s = "p100.50:10, l5:12, k45:20";
    auto v = suona(s, 30);
    attesi(v, 1, 9, {mouse(-1, -1, 0, 0)}, s);
    attesi(v, 10, 11, {mouse(100, 50, 0, 0)}, s);
    // l5:12 holds the button for five frames counting its own, 12 to 16, and frame 17 already
    // shows it up.
    attesi(v, 12, 16, {mouse(100, 50, 1, 0)}, s);
    attesi(v, 17, 19, {mouse(100, 50, 0, 0)}, s);
    // Key calls come before the frame's pointer call. A 'k' releases three frames after its press,
    // so 20 gives 23.
    attesi(v, 20, 20, {tasto(0x45, 0), mouse(100, 50, 0, 0)}, s);
    attesi(v, 21, 22, {mouse(100, 50, 0, 0)}, s);
    attesi(v, 23, 23, {tasto(0x45, 1), mouse(100, 50, 0, 0)}, s);
    attesi(v, 24, 30, {mouse(100, 50, 0, 0)}, s);
}

TEST(IngressiScript, HoldTimesAndTheirDefaults) {
    // The oversized hold is 2^32 + 1. Merely cut to 32 bits it would be 1 and release at frame
    // 101; expecting 103 shows that it is read as 0 and then takes the default of 3.
    struct Caso {
        const char *script;
        int giu, su; // frames of the press and of the release of $44
    } casi[] = {
        {"K44.10:100", 100, 110},         {"K44:100", 100, 103},
        {"K44.0:100", 100, 103},                                    // below 1: 3
        {"K44.-4:100", 100, 103},         {"k44.10:100", 100, 103}, // 'k' always releases after 3
        {"K44.4294967297:100", 100, 103}, // too large for 32 bits: 0, so 3
    };
    for (const Caso &c : casi) {
        auto v = suona(c.script, 120);
        for (int q = 1; q <= 120; q++) {
            std::vector<Chiamata> e;
            // All 120 frames are compared in full, so a second press, an early release or a
            // missing pointer call fails too.
            if (q == c.giu) e.push_back(tasto(0x44, 0));
            if (q == c.su) e.push_back(tasto(0x44, 1));
            e.push_back(mouse(-1, -1, 0, 0));
            EXPECT_EQ(testo(v[size_t(q)]), testo(e)) << c.script << " al quadro " << q;
        }
    }
    // Buttons: the frames they are held; 'm' is a left click of 5 frames.
    struct Bottone {
        // da and a are the first and last held frames: l3:10 covers 10, 11 and 12. Without a
        // count, or with one below 1, a button is held 5 frames, where a key falls back to 3.
        const char *script;
        int da, a, destro;
    } bottoni[] = {
        {"l3:10", 10, 12, 0}, {"l:10", 10, 14, 0},  {"l0:10", 10, 14, 0},
        {"m:10", 10, 14, 0},  {"r7:10", 10, 16, 1}, {"r-2:10", 10, 14, 1},
    };
    for (const Bottone &b : bottoni) {
        auto v = suona(b.script, 30);
        for (int q = 1; q <= 30; q++) {
            const int giu = (q >= b.da && q <= b.a) ? 1 : 0;
            // The button that is not under test must stay 0 for the whole run, so a left click
            // that also pressed the right one would fail.
            attesi(v, q, q, {mouse(-1, -1, b.destro ? 0 : giu, b.destro ? giu : 0)}, b.script);
        }
    }
    // The middle button shows up as two calls, at frame 10 and at 10 + 4 = 14, with nothing about
    // it in the frames between.
    const char *n = "n4:10";
    auto v = suona(n, 20);
    attesi(v, 10, 10, {centrale(1), mouse(-1, -1, 0, 0)}, n);
    attesi(v, 11, 13, {mouse(-1, -1, 0, 0)}, n);
    attesi(v, 14, 14, {centrale(0), mouse(-1, -1, 0, 0)}, n);
}

// An event acts for 400 frames after its own: a longer hold never
// releases, and the pointer of events passed over stays.
TEST(IngressiScript, EventsStopActing400FramesAfterTheirFrame) {
    // The release of K10.500:5 would fall at frame 505, past 5 + 400 = 405, so it never comes. The
    // script is also out of order: at frame 5 the pointer is already the one set at frame 2, and
    // the button of frame 3 is down.
    const char *s = "K10.500:5, p10.20:1, p30.40:2, l1000:3";
    auto v = suona(s, 1000);
    attesi(v, 5, 5, {tasto(0x10, 0), mouse(30, 40, 1, 0)}, s);
    attesi(v, 6, 403, {mouse(30, 40, 1, 0)}, s);
    attesi(v, 404, 1000, {mouse(30, 40, 0, 0)}, s); // l1000:3 acts up to frame 403
    // Goes over the whole run, including frames 1 to 4 that the ranges above leave out. A 't' call
    // with b equal to 1 is a release.
    for (int q = 1; q <= 1000; q++)
        for (const Chiamata &c : v[size_t(q)])
            EXPECT_FALSE(c.tipo == 't' && c.b == 1) << "released at " << q;
}

TEST(IngressiScript, EqualFramesInScriptOrderAndUnsortedScripts) {
    const char *s = "k22:9, k20:5, k21:5, p1.1:7, p2.2:7";
    auto v = suona(s, 12);
    // k22:9 is written first but waits for its own frame, while the two events of frame 5 keep
    // their order in the text. Their releases at frame 8 keep it as well.
    attesi(v, 5, 5, {tasto(0x20, 0), tasto(0x21, 0), mouse(-1, -1, 0, 0)}, s);
    // Two pointer events on one frame give a single call, with the position of the later one in
    // the script.
    attesi(v, 7, 7, {mouse(2, 2, 0, 0)}, s);
    attesi(v, 8, 8, {tasto(0x20, 1), tasto(0x21, 1), mouse(2, 2, 0, 0)}, s);
    attesi(v, 9, 9, {tasto(0x22, 0), mouse(2, 2, 0, 0)}, s);
}

// Spacing and junk after events, unknown letters, unreadable and
// oversized numbers, an empty script, line ends turned into commas.
TEST(IngressiScript, WhatTheParserMakesOfOddText) {
    // quadro is both the last frame played and the only one compared. An event whose frame reads
    // as 0 already acts at frame 1, the first one played, which is why those cases look there.
    struct Caso {
        const char *script;
        int quadro;
        std::vector<Chiamata> attese;
    } casi[] = {
        {"  ,, p1.2:3 rest is ignored, ,k45:4xyz", 3, {mouse(1, 2, 0, 0)}},
        {"  ,, p1.2:3 rest is ignored, ,k45:4xyz", 4, {tasto(0x45, 0), mouse(1, 2, 0, 0)}},
        {"z5:3,q:4,p6.7:2", 4, {mouse(6, 7, 0, 0)}},  // unknown letters do nothing
        {"p.:7", 7, {mouse(0, 0, 0, 0)}},             // unreadable numbers are 0
        {"pxx.5:7", 1, {mouse(0, 0, 0, 0)}},          // nothing readable: frame 0
        {"p99999999999.5:3", 3, {mouse(0, 5, 0, 0)}}, // too large for 32 bits: 0
        {"p4.5:99999999999", 1, {mouse(4, 5, 0, 0)}}, // frame too large: 0
        {"p2147483647.3:1", 1, {mouse(2147483647, 3, 0, 0)}},
        {"", 5, {mouse(-1, -1, 0, 0)}},
        {"kff:2", 2, {tasto(0xFF, 0), mouse(-1, -1, 0, 0)}}, // hexadecimal, either case
        {"KFF:2", 2, {tasto(0xFF, 0), mouse(-1, -1, 0, 0)}},
    };
    for (const Caso &c : casi) {
        auto v = suona(c.script, c.quadro);
        EXPECT_EQ(testo(v[size_t(c.quadro)]), testo(c.attese)) << '"' << c.script << '"';
    }
}

// The window's input: a window on SDL's dummy driver, its events pushed
// into SDL's queue.
class IngressiSdl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // SDL picks its video driver when the video subsystem starts, so the variable has to be
        // set before SDL_InitSubSystem. The final 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    SDL_Window *win = nullptr;

    void apri(int w, int h, bool log = false, bool auto_gioco = false) {
        win = SDL_CreateWindow("prova", 0, 0, w, h, 0);
        ASSERT_NE(win, nullptr) << SDL_GetError();
        amiga_avvio_prova(win, log, auto_gioco);
        amiga_video_gl_chiudi();
        // With the 1280 x 1024 window of SetUp these sizes fix the picture rectangle that the
        // expected coordinates rest on; changing one of them moves every mapped position in the
        // tests below.
        amiga_video_gl_dimensioni(640, 512);
        amiga_video_gl_righe_scala(256);
        ingressi_azzera();
        // Opening a window can queue events of its own. They are pumped in and thrown away, so
        // that the first passo() handles just what the test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        g_chiamate.clear();
    }
    void TearDown() override {
        // The runtime lets go of the window before it is destroyed, so it does not keep a pointer
        // to a dead one. win is still null if creation failed.
        amiga_avvio_prova(nullptr, 0, 0);
        if (win) SDL_DestroyWindow(win);
    }
    void SetUp() override { apri(1280, 1024); }

    uint32_t id() const { return SDL_GetWindowID(win); }
    // Only queues the event; nothing is handled until passo(), so several pushes in a row are seen
    // by one input step in the order pushed.
    void tasto_sdl(SDL_Keycode k, bool giu, uint16_t mod = 0, bool ripetuto = false) {
        SDL_Event e{};
        e.type = giu ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id();
        e.key.state = giu ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = ripetuto;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void bottone(int b, bool giu) {
        SDL_Event e{};
        e.type = giu ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id();
        e.button.button = uint8_t(b);
        e.button.state = giu ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // Coordinates are pixels of the window, not of the game's picture: moto(128, 128) is the
    // picture's top left corner and reaches the game as (0,0).
    void moto(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void finestra(uint8_t evento) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id();
        e.window.event = evento;
        SDL_PushEvent(&e);
    }
    // One input step: the calls it made.
    std::string passo() {
        // Cleared first, so that the text returned holds the calls of this step alone.
        g_chiamate.clear();
        ingressi_sdl();
        return testo(g_chiamate);
    }
};

TEST(CodiceAmiga, TableOfKeys) {
    struct Caso {
        SDL_Keycode k;
        int codice;
    } casi[] = {
        {SDLK_1, 0x01},
        {SDLK_9, 0x09},
        {SDLK_0, 0x0A},
        {SDLK_q, 0x10},
        {SDLK_p, 0x19},
        {SDLK_a, 0x20},
        {SDLK_l, 0x28},
        {SDLK_z, 0x31},
        {SDLK_m, 0x37},
        {SDLK_BACKSPACE, 0x41},
        {SDLK_TAB, 0x42},
        {SDLK_RETURN, 0x44},
        {SDLK_ESCAPE, 0x45},
        {SDLK_SPACE, 0x40},
        {SDLK_DELETE, 0x46},
        {SDLK_COMMA, 0x38},
        {SDLK_MINUS, 0x0B},
        {SDLK_PERIOD, 0x39},
        {SDLK_SLASH, 0x3A},
        {SDLK_SEMICOLON, 0x29},
        {SDLK_EQUALS, 0x0C},
        {SDLK_F1, 0x50},
        {SDLK_F5, 0x54},
        {SDLK_F10, 0x59},
        {SDLK_INSERT, 0x5F},
        {SDLK_HOME, 0x5F},
        {SDLK_UP, 0x4C},
        {SDLK_DOWN, 0x4D},
        {SDLK_RIGHT, 0x4E},
        {SDLK_LEFT, 0x4F},
        {SDLK_KP_0, 0x0F},
        {SDLK_KP_PERIOD, 0x3C},
        {SDLK_KP_MINUS, 0x4A},
        {SDLK_KP_PLUS, 0x5E},
        {SDLK_KP_ENTER, 0x43},
        {SDLK_KP_1, 0x1D},
        {SDLK_KP_3, 0x1F},
        {SDLK_KP_4, 0x2D},
        {SDLK_KP_6, 0x2F},
        {SDLK_KP_7, 0x3D},
        {SDLK_KP_9, 0x3F},
        {SDLK_LSHIFT, 0x60},
        {SDLK_RSHIFT, 0x61},
        {SDLK_LCTRL, 0x63},
        {SDLK_LALT, 0x64},
        {SDLK_RALT, 0x65},
        // Keys the Amiga does not get.
        {SDLK_F11, -1},
        {SDLK_F12, -1},
        {SDLK_QUOTE, -1},
        {SDLK_LEFTBRACKET, -1},
        {SDLK_RIGHTBRACKET, -1},
        {SDLK_KP_DIVIDE, -1},
        {SDLK_KP_MULTIPLY, -1},
        {SDLK_RCTRL, -1},
        {SDLK_END, -1},
        {'A', -1},
        {0, -1},
        {128, -1},
    };
    // The numeric value is printed beside the name because SDL has no name for some codes, such as
    // 0. 'A' is refused since SDL reports letter keys by their lower case code.
    for (const Caso &c : casi)
        EXPECT_EQ(codice_amiga(c.k), c.codice) << SDL_GetKeyName(c.k) << " (" << c.k << ")";
}

TEST_F(IngressiSdl, KeysReachTheGameAsRawCodes) {
    os_finestra_cattura(1);
    tasto_sdl(SDLK_a, true);
    tasto_sdl(SDLK_a, true, 0, true); // a repeat sends nothing
    tasto_sdl(SDLK_a, false);
    tasto_sdl(SDLK_INSERT, true);
    tasto_sdl(SDLK_HOME, false);
    tasto_sdl(SDLK_F11, true);
    tasto_sdl(SDLK_QUOTE, true);
    tasto_sdl(SDLK_RCTRL, true);
    tasto_sdl(SDLK_KP_DIVIDE, true);
    // Insert and Home share $5F, so the press of one and the release of the other read as a
    // matching pair. The last four keys have no Amiga code and leave no call. However many events
    // a step handles, one pointer call closes it.
    EXPECT_EQ(passo(), testo({tasto(0x20, 0), tasto(0x20, 1), tasto(0x5F, 0), tasto(0x5F, 1),
                              mouse(320, 256, 0, 0)}));
    // Tab is fast mode while held, never a key of the game.
    tasto_sdl(SDLK_TAB, true);
    // codice_amiga does give Tab a code, $42, so the absence of a key call here shows that the
    // event handling takes Tab before it is sent.
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    EXPECT_EQ(amiga_avvio_veloce_attivo(), 1);
    tasto_sdl(SDLK_TAB, false);
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    EXPECT_EQ(amiga_avvio_veloce_attivo(), 0);
}

TEST_F(IngressiSdl, TheClickThatCapturesTheMouseNeverReachesTheGame) {
    ASSERT_EQ(amiga_avvio_catturato(), 0);
    moto(640, 512); // not captured: dropped
    bottone(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    EXPECT_EQ(amiga_avvio_catturato(), 1);
    bottone(SDL_BUTTON_LEFT, false); // its release is swallowed too
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    moto(128, 128);
    bottone(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(passo(), testo({mouse(0, 0, 1, 0)}));
    bottone(SDL_BUTTON_RIGHT, true);
    bottone(SDL_BUTTON_LEFT, false);
    // Both changes fall in one step, and the single pointer call carries only the state left after
    // them: left up, right down.
    EXPECT_EQ(passo(), testo({mouse(0, 0, 0, 1)}));
    // F12 hands the mouse back and clears the buttons; the next click
    // captures again without reaching the game.
    tasto_sdl(SDLK_F12, true);
    EXPECT_EQ(passo(), testo({mouse(0, 0, 0, 0)}));
    EXPECT_EQ(amiga_avvio_catturato(), 0);
    bottone(SDL_BUTTON_RIGHT, false); // a release while not captured: dropped
    bottone(SDL_BUTTON_RIGHT, true);
    bottone(SDL_BUTTON_RIGHT, false);
    // All three events are handled in this one step: the first release finds no capture, the press
    // captures, and its own release is swallowed, so no button shows.
    EXPECT_EQ(passo(), testo({mouse(0, 0, 0, 0)}));
    EXPECT_EQ(amiga_avvio_catturato(), 1);
    // Losing the focus releases the mouse and both buttons.
    bottone(SDL_BUTTON_LEFT, true);
    finestra(SDL_WINDOWEVENT_FOCUS_LOST);
    // The press and the loss of focus share a step, so the game never sees the button down.
    EXPECT_EQ(passo(), testo({mouse(0, 0, 0, 0)}));
    EXPECT_EQ(amiga_avvio_catturato(), 0);
}

TEST_F(IngressiSdl, MiddleButtonAndMiddlePlusLeft) {
    os_finestra_cattura(1);
    bottone(SDL_BUTTON_MIDDLE, true);
    EXPECT_EQ(passo(), testo({centrale(1), mouse(320, 256, 0, 0)}));
    // Middle held, left pressed: the mouse goes back to the desktop and the
    // left click, release included, is not the game's.
    bottone(SDL_BUTTON_LEFT, true);
    bottone(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    EXPECT_EQ(amiga_avvio_catturato(), 0);
    bottone(SDL_BUTTON_MIDDLE, false);
    // The middle release is sent even though the mouse is no longer captured; otherwise the game
    // would go on believing the button held.
    EXPECT_EQ(passo(), testo({centrale(0), mouse(320, 256, 0, 0)}));
}

// During auto play only Esc counts; it hands control back.
TEST_F(IngressiSdl, AutoPlayDropsEverythingButEsc) {
    apri(1280, 1024, false, true);
    os_finestra_cattura(1);
    tasto_sdl(SDLK_a, true);
    bottone(SDL_BUTTON_LEFT, true);
    // Empty text means that not even the usual pointer call is made while auto play runs.
    EXPECT_EQ(passo(), "");
    EXPECT_EQ(amiga_avvio_auto(), 1);
    testing::internal::CaptureStderr();
    g_os_quadri = 77;
    tasto_sdl(SDLK_ESCAPE, true);
    tasto_sdl(SDLK_b, true);
    // Esc is consumed by the handover and sends no key, but the 'b' queued behind it in the same
    // step already reaches the game. The click dropped earlier leaves no button down.
    EXPECT_EQ(passo(), testo({tasto(0x35, 0), mouse(320, 256, 0, 0)}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[auto] q77 Esc: il controllo torna a chi gioca\n");
    EXPECT_EQ(amiga_avvio_auto(), 0);
    EXPECT_EQ(amiga_avvio_veloce_attivo(), 0);
}

TEST_F(IngressiSdl, DebugLinesOfInput) {
    apri(1280, 1024, true, false);
    // Capture comes first because uncaptured motion is dropped, and an uncaptured click would be
    // spent on capturing the mouse.
    os_finestra_cattura(1);
    g_os_quadri = 5;
    testing::internal::CaptureStderr();
    tasto_sdl(SDLK_HOME, true);
    tasto_sdl(SDLK_F11, false);
    moto(129, 130);
    bottone(SDL_BUTTON_RIGHT, true);
    bottone(SDL_BUTTON_MIDDLE, true);
    passo();
    // Event lines follow the queue order, and the pointer's line comes last, once for the step.
    // F11 is logged although the game does not get it: its code -1 shows as $FF in eight bits.
    // Button 3 is SDL's number for the right one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ingresso] q5 tasto Home giu (raw $5F)\n"
                                                      "[ingresso] q5 tasto F11 su (raw $FF)\n"
                                                      "[ingresso] q5 mouse 3 giu a 0,1 del video\n"
                                                      "[ingresso] q5 tasto centrale giu\n"
                                                      "[ingresso] q5 mouse a 0,1\n");
    // No line while the pointer stays.
    testing::internal::CaptureStderr();
    passo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A 1280 x 1024 window with integer scaling, aspect 0 and 256 real lines
// shows a 1024 x 768 picture at (128, 128).
TEST_F(IngressiSdl, PointerMappedThroughThePictureRectangle) {
    // The offset from (128,128) is scaled by 640/1024 and 512/768, cut to a whole number and held
    // within 0..639 and 0..511. For (600,100), 472 * 0.625 = 295, and y lies above the picture, so
    // it is 0. (1152,896) is one past the far corner and would give 640,512, hence 639,511.
    struct Caso {
        int wx, wy, x, y;
    } casi[] = {
        {128, 128, 0, 0},       {640, 512, 320, 256}, {0, 0, 0, 0},
        {100, 600, 0, 314},     {600, 100, 295, 0},   {1151, 895, 639, 511},
        {1279, 1023, 639, 511}, {129, 130, 0, 1},     {1152, 896, 639, 511},
    };
    for (const Caso &c : casi) {
        // Starting at -1, a value no mapping gives, makes an output left unwritten show up as a
        // failure.
        int x = -1, y = -1;
        mouse_nel_video(c.wx, c.wy, &x, &y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
    }
    // Through the events too.
    os_finestra_cattura(1);
    moto(640, 512);
    EXPECT_EQ(passo(), testo({mouse(320, 256, 0, 0)}));
    // No window: nothing to map onto.
    amiga_avvio_prova(nullptr, 0, 0);
    // Again -1 at the start, so the zeros expected below must have been written by the call and
    // not just left there.
    int x = -1, y = -1;
    mouse_nel_video(640, 512, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

using IngressiSdlDeathTest = IngressiSdl;

TEST_F(IngressiSdlDeathTest, QuitAndClosingTheWindowEndTheProgram) {
    // In this style gtest runs the test again from its start in a new process for each
    // EXPECT_EXIT, so the child has its own SDL, window and frame number 9, instead of a fork of a
    // process where SDL may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_os_quadri = 9;
    EXPECT_EXIT(
        {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            ingressi_sdl();
        },
        testing::ExitedWithCode(0),
        "\\[uscita\\] q9 richiesta di chiusura \\(SDL_QUIT: Alt\\+F4, console o sistema\\)");
    // The SDL_QUIT above was pushed in the child only, so it cannot end this second case in place
    // of the window's close event. The message tells the two ways out apart, since both exit with
    // 0.
    EXPECT_EXIT(
        {
            finestra(SDL_WINDOWEVENT_CLOSE);
            ingressi_sdl();
        },
        testing::ExitedWithCode(0), "\\[uscita\\] q9 finestra del gioco chiusa");
}

} // namespace
