// The action mapping (defaults, keys, the Amiga keys of actions 7-10, the
// stick's arithmetic) and the pause menu (registration order, moving and
// confirming, and its drawing over a frame).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/amiga_comandi.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/font_debug.h"

namespace {

// The braces zero the whole event, so only the four fields set here can steer the code under test.
// The mapping tests fill in the scancode, the menu tests the keycode through giu(), which leaves
// the scancode unknown.
SDL_Event tasto(uint32_t tipo, SDL_Scancode s, SDL_Keycode k = SDLK_UNKNOWN, uint8_t ripetuto = 0) {
    SDL_Event e{};
    e.type = tipo;
    e.key.keysym.scancode = s;
    e.key.keysym.sym = k;
    e.key.repeat = ripetuto;
    return e;
}

TEST(Mappa, DefaultBindings) {
    AmigaLegami l;
    // Junk in every byte first: a binding that the defaults left unwritten would read 0x55555555,
    // not a 0 that could pass for "no key".
    memset(&l, 0x55, sizeof l);
    amiga_ingressi_default(&l);
    // SDL scancodes, indexed by action: 82 is SDL_SCANCODE_UP for action 0 and 44 is
    // SDL_SCANCODE_SPACE for action 7, the two keys pressed in the MappaTasti test below. Actions
    // 5 and 6 hold 0, SDL's unknown scancode.
    const int32_t tasti[AMIGA_AZIONI] = {82, 81, 80, 79, 224, 0, 0, 44, 40, 42, 41};
    const int32_t controller[AMIGA_AZIONI] = {12, 13, 14, 15, 1, 11, 2, 3, 4, 10, 5};
    for (int a = 0; a < AMIGA_AZIONI; a++) {
        EXPECT_EQ(l.tasto[a], tasti[a]) << a;
        EXPECT_EQ(l.controller[a], controller[a]) << a;
    }
}

// The deflection is squared over full scale before the speed is applied: 16384 * 16384 / 32767 =
// 8192, and 6001 gives 1099. Full scale at sensitivity 100 is worth 600 hundredths, a step of 6.
TEST(Mappa, StickArithmetic) {
    struct Caso {
        int32_t v;
        int sensibilita;
        // The remainder carries the hundredths that did not make a whole step into the next call.
        // Both parts keep the sign of the sum: -150 - 60 = -210 gives a step of -2 and leaves -10.
        int32_t resto_prima, d, resto_dopo;
    } casi[] = {
        {6000, 100, 0, 0, 0},         // inside the dead zone
        {-6000, 100, 37, 0, 37},      // so is its edge, and the remainder stays
        {32767, 100, 0, 6, 0},        // 32767 * 600 / 32767 = 600
        {32767, 50, 50, 3, 50},       // 300 + 50
        {-32767, 100, 0, -6, 0},
        {16384, 100, 0, 1, 50},       // shaped to 8192: 8192 * 600 / 32767 = 150
        {-16384, 100, -60, -2, -10},  // -150 - 60
        {6001, 100, 99, 1, 19},       // shaped 1099; 1099 * 600 / 32767 = 20; 119
    };
    for (const Caso &c : casi) {
        int32_t resto = c.resto_prima;
        EXPECT_EQ(amiga_ingressi_levetta(c.v, c.sensibilita, &resto), c.d) << c.v << " " << c.sensibilita;
        EXPECT_EQ(resto, c.resto_dopo) << c.v << " " << c.sensibilita;
    }
}

class MappaTasti : public ::testing::Test {
  protected:
    // The guest memory is allocated once for the suite, and before any SetUp, which clears it and
    // starts the hardware on it for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(amiga_memoria_alloca()); }
    void SetUp() override {
        amiga_ingressi_azzera();
        amiga_memoria_azzera();
        amiga_hw_init();
    }
    void TearDown() override { amiga_ingressi_azzera(); }
    // The next raw key byte the CIA hands over (bit 7 = released), or -1.
    int prossimo_tasto() {
        // Bit 7 set with bit 3 enables the CIA's serial port interrupt, the one a keyboard byte
        // raises. The next write has bit 15 clear, so it clears the pending interrupt requests.
        m68k_write8(0xBFED01, 0x88);
        m68k_write16(0xDFF09C, 0x7FFF);
        // A key byte is looked for only after a frame's end, so each call of this helper moves the
        // hardware on by one frame.
        amiga_hw_fine_quadro();
        if (!(m68k_read8(0xBFED01) & 0x08)) return -1;
        // The keyboard sends a code rotated left by one and inverted, and this undoes both. For
        // Space released the register holds 0x7E: inverted 0x81, rotated right 0xC0, which is code
        // 0x40 with the release bit.
        const uint8_t sdr = uint8_t(~m68k_read8(0xBFEC01));
        return uint8_t((sdr >> 1) | (sdr << 7));
    }
};

TEST_F(MappaTasti, KeysSetActionsAndSendAmigaKeysOnChange) {
    SDL_Event su = tasto(SDL_KEYDOWN, SDL_SCANCODE_UP), spazio = tasto(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    const SDL_Event altro = tasto(SDL_KEYDOWN, SDL_SCANCODE_Q);
    EXPECT_EQ(amiga_ingressi_evento(&su), 1);
    EXPECT_EQ(amiga_ingressi_evento(&spazio), 1);
    // The return value tells whether the key is bound: Q is in no default binding, so its event is
    // left to others.
    EXPECT_EQ(amiga_ingressi_evento(&altro), 0);
    AmigaStatoIngressi s;
    memset(&s, 0x55, sizeof s);
    amiga_ingressi_quadro(&s, 100);
    // Space is held too but shows in none of these seven: as action 7 it comes out as an Amiga key
    // instead.
    const int32_t attese[7] = {1, 0, 0, 0, 0, 0, 0};
    for (int a = 0; a < 7; a++)
        EXPECT_EQ(s.azione[a], attese[a]) << a;
    EXPECT_EQ(s.dx, 0);
    EXPECT_EQ(s.dy, 0);
    EXPECT_EQ(prossimo_tasto(), 0x40) << "Space pressed";
    amiga_ingressi_quadro(&s, 100);
    EXPECT_EQ(prossimo_tasto(), -1) << "still held: nothing new";
    spazio.type = SDL_KEYUP;
    su.type = SDL_KEYUP;
    amiga_ingressi_evento(&spazio);
    amiga_ingressi_evento(&su);
    amiga_ingressi_quadro(&s, 100);
    EXPECT_EQ(s.azione[0], 0);
    EXPECT_EQ(prossimo_tasto(), 0xC0) << "Space released";

    // Bindings of one's own replace the defaults.
    AmigaLegami l;
    amiga_ingressi_default(&l);
    l.tasto[4] = SDL_SCANCODE_Q;
    amiga_ingressi_imposta(&l);
    // The same Q event that was refused above is now taken, as action 4.
    EXPECT_EQ(amiga_ingressi_evento(&altro), 1);
    amiga_ingressi_quadro(&s, 100);
    EXPECT_EQ(s.azione[4], 1);
}

// A small menu of labelled items; the log records the actions.
std::vector<std::string> s_registro;

// A menu item holds plain function pointers with no data of their own, so each number needs a
// function of its own to tell the items apart.
template <int N>
void etichetta(char *t) {
    snprintf(t, 64, "voce %d", N);
}
template <int N>
void azione(int verso) {
    s_registro.push_back(std::to_string(N) + ":" + std::to_string(verso));
}
int s_spenta = -1;
// The index is the item's place in the ordered list, headings included, not its place in the
// registered array: with s_spenta at 3 it is "voce 3" that is skipped.
int abilitata(int indice) {
    return indice != s_spenta;
}
void titolo(char *t) {
    snprintf(t, 64, "Titolo");
}

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        amiga_menu_azzera();
        s_registro.clear();
        s_spenta = -1;
    }
    void TearDown() override { amiga_menu_azzera(); }
    // The later group is registered first, so the list comes out as heading, 1, 2, 3, 4 only if
    // the group number decides the order. The heading has no action, which makes it unselectable.
    void registra_cinque() {
        const AmigaVoceMenu dopo[] = {{etichetta<3>, azione<3>, abilitata}, {etichetta<4>, azione<4>, abilitata}};
        const AmigaVoceMenu prima[] = {{titolo, nullptr, nullptr},
                                       {etichetta<1>, azione<1>, abilitata},
                                       {etichetta<2>, azione<2>, abilitata}};
        amiga_menu_registra(1, dopo, 2);
        amiga_menu_registra(0, prima, 3); // goes before the group 1 items
    }
    static SDL_Event giu(SDL_Keycode k, uint8_t ripetuto = 0) {
        return tasto(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, k, ripetuto);
    }
};

TEST_F(Menu, MovesCyclicallyOverSelectableItemsAndActs) {
    registra_cinque();
    const SDL_Event invio = giu(SDLK_RETURN), basso = giu(SDLK_DOWN), alto = giu(SDLK_UP),
                    destra = giu(SDLK_RIGHT), esc = giu(SDLK_ESCAPE);
    EXPECT_EQ(amiga_menu_evento(&invio), 0) << "closed: not its event";
    amiga_menu_apri();
    EXPECT_EQ(amiga_menu_selezione(), 1) << "the heading is skipped";
    amiga_menu_evento(&invio);
    amiga_menu_evento(&basso);
    amiga_menu_evento(&destra);
    s_spenta = 3;
    amiga_menu_evento(&basso); // over the disabled item
    amiga_menu_evento(&invio);
    amiga_menu_evento(&basso); // round past the heading
    EXPECT_EQ(amiga_menu_selezione(), 1);
    amiga_menu_evento(&alto);
    EXPECT_EQ(amiga_menu_selezione(), 4);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEMOTION;
    // Mouse movement adds up between events: 39 pixels move nothing, and one more completes the 40
    // of a step.
    mouse.motion.yrel = -39;
    amiga_menu_evento(&mouse);
    EXPECT_EQ(amiga_menu_selezione(), 4);
    mouse.motion.yrel = -1;
    amiga_menu_evento(&mouse);
    EXPECT_EQ(amiga_menu_selezione(), 2) << "40 pixels up, over the disabled item";
    // A held Escape is consumed but does not close the menu; only a fresh press does.
    const SDL_Event ripetuto = giu(SDLK_ESCAPE, 1);
    EXPECT_EQ(amiga_menu_evento(&ripetuto), 1);
    EXPECT_EQ(amiga_menu_aperto(), 1);
    EXPECT_EQ(amiga_menu_evento(&esc), 1);
    EXPECT_EQ(amiga_menu_aperto(), 0);
    EXPECT_EQ(s_registro, (std::vector<std::string>{"1:0", "2:1", "4:0"}));
    // Reopened, the selection stays where it was while selectable.
    amiga_menu_apri();
    EXPECT_EQ(amiga_menu_selezione(), 2);
    // The remembered item is now disabled, so reopening falls back to the first selectable one.
    s_spenta = 2;
    amiga_menu_chiudi();
    amiga_menu_apri();
    EXPECT_EQ(amiga_menu_selezione(), 1);
}

TEST_F(Menu, RegistrationStopsAt32) {
    std::vector<AmigaVoceMenu> voci(40, AmigaVoceMenu{etichetta<9>, azione<9>, nullptr});
    amiga_menu_registra(0, voci.data(), 40);
    amiga_menu_apri();
    const SDL_Event alto = giu(SDLK_UP);
    // One step up from the first item wraps to the last, so the selection shows how many of the 40
    // were kept. These items have no enabling function and are selectable all the same.
    amiga_menu_evento(&alto);
    EXPECT_EQ(amiga_menu_selezione(), AMIGA_MENU_VOCI - 1);
}

// Empty when t is drawn at (x, y) in colore (only its set pixels).
std::string scritto(const std::vector<uint32_t> &pix, int w, int x, int y, uint32_t colore, const char *t) {
    for (int i = 0; t[i]; i++) {
        // The font table starts at the space, code 32, so t may hold no character below it. Glyphs
        // are 14 rows of one byte, the top bit leftmost. Nothing checks the frame's bounds: the
        // text has to fit in pix.
        const uint8_t *g = font_debug[uint8_t(t[i]) - 32];
        for (int r = 0; r < 14; r++)
            for (int b = 0; b < 8; b++)
                if ((g[r] & (0x80 >> b)) && pix[size_t((y + r) * w + x + 8 * i + b)] != colore)
                    return std::string("character ") + t[i];
    }
    return "";
}

TEST_F(Menu, DrawnOverADarkenedFrame) {
    registra_cinque();
    amiga_menu_apri();
    const int w = 320, h = 240;
    std::vector<uint32_t> pix(size_t(w * h), 0x12C0A081);
    amiga_menu_disegna(pix.data(), w, h);
    // Five items and one change of group: 82 pixels of list, a box of 126.
    const int cima = (h - 126) / 2;
    // Each colour channel is quartered: C0, A0, 81 become 30, 28, 20. The mask drops the bits
    // shifted in from the channel above, and the alpha is forced opaque whatever it was.
    const uint32_t scuro = ((0x12C0A081u >> 2) & 0x3F3F3F) | 0xFF000000;
    EXPECT_EQ(scuro, 0xFF302820u);
    EXPECT_EQ(pix[0], scuro);
    // Pairs of pixels on either side of each edge pin the box down: columns 16 to w - 17, rows
    // cima to cima + 125, the first 17 of them the title bar.
    EXPECT_EQ(pix[size_t(cima * w + 15)], scuro);
    EXPECT_EQ(pix[size_t((cima - 1) * w + 16)], scuro);
    EXPECT_EQ(pix[size_t(cima * w + 16)], 0xFFFF8800u) << "title bar";
    EXPECT_EQ(pix[size_t((cima + 16) * w + w - 17)], 0xFFFF8800u);
    EXPECT_EQ(pix[size_t((cima + 17) * w + 16)], 0xFF0055AAu) << "box";
    EXPECT_EQ(pix[size_t((cima + 125) * w + w - 17)], 0xFF0055AAu);
    EXPECT_EQ(pix[size_t((cima + 126) * w + 16)], scuro);
    EXPECT_EQ(pix[size_t(cima * w + w - 16)], scuro);
    EXPECT_EQ(scritto(pix, w, 24, cima + 2, 0xFFFFFFFF, "AMIGA PROVA - PAUSA"), "");
    EXPECT_EQ(scritto(pix, w, 28, cima + 23, 0xFFFFDD55, "Titolo"), "");
    EXPECT_EQ(pix[size_t((cima + 23 + 15) * w + 20)], 0xFF002244u) << "the selection's bar";
    EXPECT_EQ(pix[size_t((cima + 23 + 15) * w + 19)], 0xFF0055AAu);
    EXPECT_EQ(scritto(pix, w, 28, cima + 23 + 15, 0xFFFF8800, "voce 1"), "");
    EXPECT_EQ(scritto(pix, w, 28, cima + 23 + 30, 0xFFFFFFFF, "voce 2"), "");
    EXPECT_EQ(scritto(pix, w, 28, cima + 23 + 52, 0xFFFFFFFF, "voce 3"), "") << "7 more after the group";

    // A frame too short for the list scrolls it and shows the arrows.
    const SDL_Event basso = giu(SDLK_DOWN);
    amiga_menu_evento(&basso);
    // The same 44 pixels go around the list, so a box of 92 leaves 48 for the 82 it needs.
    const int bassa = 100; // 48 pixels of list
    std::vector<uint32_t> p2(size_t(w * bassa), 0);
    amiga_menu_disegna(p2.data(), w, bassa);
    // Box 92 from 4; the selection (voce 2 at 30) in the middle: scroll
    // 30 + 7 - 24 = 13.
    EXPECT_EQ(p2[size_t(4 * w + 16)], 0xFFFF8800u);
    EXPECT_EQ(scritto(p2, w, 28, 4 + 23 + 30 - 13, 0xFFFF8800, "voce 2"), "");
    EXPECT_EQ(scritto(p2, w, 28, 4 + 23 + 15 - 13, 0xFFFFFFFF, "voce 1"), "");
    // Both arrows show because the scroll of 13 lies between 0 and its largest value, 82 - 48 =
    // 34: there are items hidden above and below.
    EXPECT_EQ(scritto(p2, w, w - 32, 4 + 23, 0xFFFFDD55, "^"), "");
    EXPECT_EQ(scritto(p2, w, w - 32, 4 + 23 + 48 - 15, 0xFFFFDD55, "v"), "");
}

} // namespace
