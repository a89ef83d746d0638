// intuition's input step: host input goes in through the three entry
// points, one step runs, and the IntuiMessages queued at the windows' user
// ports are read back from guest memory, with the menus and gadgets the
// step changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/librerie.h"
#include "os/strutture/gadget.h"
#include "os/strutture/intuition.h"
#include "os/strutture/menu.h"
#include "os/strutture/msgport.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/intuition_prova.h"

namespace {

using namespace finestra;
using namespace intuition_prova;

// A window of the size the cases place their gadgets and clicks in.
NuovaFinestra finestra_prova() {
    NuovaFinestra n;
    n.l = 200;
    n.a = 100;
    return n;
}

// A screen of the given Modes, sizes from them.
uint32_t apri_schermo_modi(uint16_t modi) {
    NuovoSchermo n;
    n.l = n.a = 0;
    n.modi = modi;
    return apri_schermo(n);
}

// One IntuiMessage as read from guest memory.
struct Msg {
    uint32_t classe;
    uint16_t codice;
    // The defaults let an expected message be written with its first fields alone: {RAW, 0x20}
    // expects qualifier 0 and IAddress 0.
    uint16_t qual = 0;
    uint32_t ind = 0;
    int16_t mx = 0, my = 0;
};
// The mouse position is left out of the comparison, so the expected lists need not give it. A test
// that cares about it checks mx and my separately.
bool operator==(const Msg &a, const Msg &b) {
    return a.classe == b.classe && a.codice == b.codice && a.qual == b.qual && a.ind == b.ind;
}
// gtest finds this through the namespace of Msg and prints the fields when a comparison fails. The
// longest text takes 76 characters, so the 96 bytes hold it with its terminator.
std::ostream &operator<<(std::ostream &o, const Msg &m) {
    char t[96];
    snprintf(t, sizeof t, "{classe $%X codice $%X qual $%X ind $%X mouse %d,%d}", m.classe,
             m.codice, m.qual, m.ind, m.mx, m.my);
    return o << t;
}

// The messages waiting at a window's UserPort, in queue order.
std::vector<Msg> coda(uint32_t w) {
    // This only looks: the messages stay queued, so two calls with no step between them give the
    // same list.
    std::vector<Msg> v;
    const uint32_t porta = m68k_read32(w + UserPort);
    // Without a port there is no list head to read, and the walk would start from an address near
    // zero.
    if (!porta) return v;
    // An Exec list ends in a node whose successor is 0, and that node is no message. So the loop
    // tests the long at m, not m itself; an empty list stops at once because its head already
    // points at that end node. The limit of 256 ends the walk if the links ever form a ring.
    for (uint32_t m = m68k_read32(porta + msgport::mp_MsgList); m68k_read32(m) && v.size() < 256;
         m = m68k_read32(m))
        v.push_back({m68k_read32(m + intuimessage::Class),
                     uint16_t(m68k_read16(m + intuimessage::Code)),
                     uint16_t(m68k_read16(m + intuimessage::Qualifier)),
                     m68k_read32(m + intuimessage::IAddress),
                     int16_t(m68k_read16(m + intuimessage::MouseX)),
                     int16_t(m68k_read16(m + intuimessage::MouseY))});
    return v;
}

// The guest's side: every waiting message taken and replied.
std::vector<Msg> prendi(uint32_t w) {
    // The copies are made before the first reply, because a later step may free a message once it
    // is replied.
    std::vector<Msg> v = coda(w);
    const uint32_t porta = m68k_read32(w + UserPort);
    // With no port the condition is 0 at once. Otherwise the loop runs until the port has no
    // message left to give.
    while (const uint32_t m = porta ? os_prendi_msg(porta) : 0)
        os_rispondi_msg(m);
    return v;
}

// Host input for one frame, then the step.
void passo(int x, int y, bool sx = false, bool dx = false) {
    // The buttons are states, not events: a press is seen when this step's state differs from the
    // last one's. A test therefore runs a step with the button up before the one with it down, and
    // leaving the argument out gives the release.
    os_intuition_mouse(x, y, sx, dx);
    os_intuition_quadro();
}

// A key as the host reports it: the code has no release bit, and su tells a release from a press.
// A release {0x20, true} reaches the guest as 0xA0, that is 0x20 with bit 7 set.
struct Tasto {
    int codice;
    bool su;
};

// The hook's record of the codes it was called with.
std::vector<uint16_t> s_scelti;
// A plain function has no fixture to write into, so the record is kept at file level and SetUp
// empties it.
void scelto(uint16_t codice) {
    s_scelti.push_back(codice);
}

// The tests with a table of cases call SetUp again for each case, so everything a case depends on
// has to be set there and not in a constructor.
class IngressiIntuition : public intuition_prova::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        // Frame 1: no INTUITICKS unless a test asks for them.
        g_os_quadri = 1;
        // The record outlives a test, so picks left by an earlier one would be counted in the
        // next.
        s_scelti.clear();
        // A derived fixture that wants the hook has to install it after calling this SetUp, or it
        // is taken off again here.
        os_menu_scelto = nullptr;
        // A hires interlaced screen: frame pixels are screen pixels.
        schermo = apri_schermo_modi(schermo::HIRES | schermo::LACE);
        ASSERT_NE(schermo, 0u);
    }
    void TearDown() override {
        // The hook comes off before the base fixture is taken down, so it does not carry over into
        // other tests.
        os_menu_scelto = nullptr;
        Fixture::TearDown();
    }
    // The member shares its name with the namespace schermo. Both can be used in one expression,
    // because a name before :: is looked up among namespaces and types and passes over variables.
    uint32_t schermo = 0;
};

// ---- Keys and qualifiers ----

struct CasoTasti {
    // One case: a window is opened with idcmp, all of tasti is fed in within a single frame, and
    // attesi is the whole queue after the step.
    const char *nome;
    uint32_t idcmp;
    std::vector<Tasto> tasti;
    std::vector<Msg> attesi;
};

TEST_F(IngressiIntuition, KeysOfOneFrameBecomeRawKeyOrVanillaKeyInOrder) {
    // Short names keep the rows of the table readable.
    constexpr uint32_t RAW = IDCMP_RAWKEY, VAN = IDCMP_VANILLAKEY;
    // Each message carries the qualifier as it stands after its own key. Left Shift going down
    // already shows 1 and its release, 0x60 + 0x80 = 0xE0, shows 0. The bits add up: Control 8 and
    // then Caps Lock 4 give 0xC, and the Alt and Amiga keys go 0x10, 0x30, 0x70, 0xF0. With
    // VANILLAKEY alone, right Shift still sets 2 although it makes no message, so the next key is
    // 'Q' and not 'q'.
    const CasoTasti casi[] = {
        {"a press and release in one frame",
         RAW,
         {{0x20, false}, {0x20, true}},
         {{RAW, 0x20}, {RAW, 0xA0}}},
        {"left Shift held, then A",
         RAW,
         {{0x60, false}, {0x20, false}, {0x20, true}, {0x60, true}},
         {{RAW, 0x60, 1}, {RAW, 0x20, 1}, {RAW, 0xA0, 1}, {RAW, 0xE0, 0}}},
        {"with VANILLAKEY asked: the character, the releases still raw",
         RAW | VAN,
         {{0x60, false}, {0x20, false}, {0x20, true}},
         {{RAW, 0x60, 1}, {VAN, 65, 1}, {RAW, 0xA0, 1}}},
        {"VANILLAKEY alone: keys without a character are not made",
         VAN,
         {{0x61, false}, {0x10, false}, {0x10, true}, {0x4C, false}, {0x44, false}},
         {{VAN, 'Q', 2}, {VAN, 13, 2}}},
        {"Control and Caps Lock change the qualifier, not the character",
         RAW | VAN,
         {{0x63, false}, {0x62, false}, {0x21, false}},
         {{RAW, 0x63, 0x8}, {RAW, 0x62, 0xC}, {VAN, 's', 0xC}}},
        {"the Amiga and Alt keys give the high qualifier bits",
         RAW,
         {{0x64, false}, {0x65, false}, {0x66, false}, {0x67, false}},
         {{RAW, 0x64, 0x10}, {RAW, 0x65, 0x30}, {RAW, 0x66, 0x70}, {RAW, 0x67, 0xF0}}},
        {"no RAWKEY asked: nothing", IDCMP_MOUSEBUTTONS, {{0x20, false}, {0x20, true}}, {}},
    };
    for (const CasoTasti &c : casi) {
        SCOPED_TRACE(c.nome);
        // Held keys would otherwise leak into the next case: the Caps Lock case ends with
        // qualifier 0xC, while the one after it expects 0x10 alone.
        SetUp();
        NuovaFinestra n = finestra_prova();
        n.idcmp = c.idcmp;
        const uint32_t w = apri_finestra(n);
        // Keys go to the active window, and opening the first window is enough to make it active
        // without a click.
        ASSERT_EQ(s_attiva, w);
        passo(300, 300);
        for (const Tasto &t : c.tasti)
            os_intuition_tasto(t.codice, t.su);
        // The pointer and the buttons are the same as in the step before, so whatever this step
        // adds comes from the keys.
        passo(300, 300);
        EXPECT_EQ(coda(w), c.attesi);
        // The queue is empty after the step.
        passo(300, 300);
        // The queue meant here is the one of host keys. The messages are still at the port because
        // coda does not take them, so an unchanged count shows that no key was delivered twice.
        EXPECT_EQ(coda(w).size(), c.attesi.size());
    }
}

// Within a step the left button is handled first, then the right one, then the keys, whatever
// order the host calls came in. In the second step key 0x20 was given before the press, yet
// SELECTDOWN comes first and the key already carries 0x4001.
TEST_F(IngressiIntuition, QualifiersLastAcrossStepsAndButtonsAddTheirBits) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS;
    const uint32_t w = apri_finestra(n);
    os_intuition_tasto(0x60, 0);
    passo(50, 50);
    os_intuition_tasto(0x20, 0);
    passo(50, 50, true);
    os_intuition_tasto(0x20, 1);
    passo(50, 50, true, true);
    os_intuition_tasto(0x60, 1);
    os_intuition_tasto(0x21, 0);
    // Both buttons go up here while the Shift release still waits among the keys. SELECTUP and
    // MENUUP therefore both carry 0x0001: the two button bits are dropped before either message is
    // made, and Shift is dropped after them.
    passo(50, 50);
    const std::vector<Msg> attesi = {
        {IDCMP_RAWKEY, 0x60, 0x0001},         {IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4001},
        {IDCMP_RAWKEY, 0x20, 0x4001},         {IDCMP_MOUSEBUTTONS, MENUDOWN, 0x6001},
        {IDCMP_RAWKEY, 0xA0, 0x6001},         {IDCMP_MOUSEBUTTONS, SELECTUP, 0x0001},
        {IDCMP_MOUSEBUTTONS, MENUUP, 0x0001}, {IDCMP_RAWKEY, 0xE0, 0x0000},
        {IDCMP_RAWKEY, 0x21, 0x0000},
    };
    EXPECT_EQ(coda(w), attesi);
}

TEST_F(IngressiIntuition, KeysBeyondThirtyTwoInAFrameAreDropped) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_RAWKEY;
    const uint32_t w = apri_finestra(n);
    // Forty presses, codes 0 to 39, reach a queue that holds 32.
    for (int i = 0; i < 40; i++)
        os_intuition_tasto(i, 0);
    passo(50, 50);
    const std::vector<Msg> v = coda(w);
    ASSERT_EQ(v.size(), 32u);
    // The last code is 31, so the queue keeps the oldest keys and turns away the new ones, 32 to
    // 39.
    EXPECT_EQ(v.back().codice, 31u);
    // Without an active window the keys go nowhere, but they still change
    // the qualifier.
    SetUp();
    // No window has been opened since SetUp, so there is no active one to receive these keys.
    os_intuition_tasto(0x60, 0);
    os_intuition_tasto(0x20, 0);
    passo(50, 50);
    EXPECT_EQ(s_qualificatori, 0x0001u);
}

TEST_F(IngressiIntuition, RawKeyTableGivesTheUsCharacters) {
    struct Caso {
        int codice;
        uint16_t qual;
        // This is an int so that -1, meaning no character, stays distinct from every character
        // value.
        int atteso;
    };
    // Qualifier bits 1 and 2 are the two Shift keys, and either is enough: {0x01, 2} gives '!' and
    // {0x19, 3} gives 'P'. Bit 4, Caps Lock, changes nothing here, so {0x20, 4} stays 'a'. The
    // keypad digits ignore Shift, as {0x0F, 1} shows, and codes 0x43 and 0x44 both give 13.
    const Caso casi[] = {
        {0x00, 0, '`'}, {0x00, 1, '~'},  {0x01, 0, '1'},  {0x01, 2, '!'}, {0x0A, 0, '0'},
        {0x0B, 0, '-'}, {0x0C, 1, '+'},  {0x0D, 0, '\\'}, {0x0D, 1, '|'}, {0x0E, 0, -1},
        {0x0F, 0, '0'}, {0x0F, 1, '0'},  {0x10, 0, 'q'},  {0x19, 3, 'P'}, {0x1A, 1, '{'},
        {0x1C, 0, -1},  {0x1D, 0, '1'},  {0x1F, 1, '3'},  {0x20, 4, 'a'}, {0x28, 1, 'L'},
        {0x29, 1, ':'}, {0x2A, 0, '\''}, {0x2A, 1, '"'},  {0x2B, 0, -1},  {0x2C, 0, -1},
        {0x2D, 0, '4'}, {0x30, 0, -1},   {0x31, 0, 'z'},  {0x37, 1, 'M'}, {0x38, 1, '<'},
        {0x3A, 0, '/'}, {0x3A, 1, '?'},  {0x3B, 0, -1},   {0x3C, 0, '.'}, {0x3F, 0, '9'},
        {0x40, 1, ' '}, {0x41, 0, 8},    {0x42, 0, 9},    {0x43, 0, 13},  {0x44, 0, 13},
        {0x45, 0, 27},  {0x46, 0, 127},  {0x47, 0, -1},   {0x4C, 0, -1},  {0x50, 0, -1},
        {0x60, 0, -1},  {0x7F, 0, -1},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(os_ascii_di(c.codice, c.qual), c.atteso)
            << "codice $" << std::hex << c.codice << " qual $" << c.qual;
}

// ---- The pointer and the buttons ----

TEST_F(IngressiIntuition, MouseEntryClampsAndANegativeXKeepsThePositionButNotTheButtons) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_MOUSEBUTTONS;
    const uint32_t w = apri_finestra(n);
    // The screen is 640 by 512, so 700,600 is brought back to the last pixel, 639,511.
    os_intuition_mouse(700, 600, 0, 0);
    EXPECT_EQ(s_mx, 639);
    EXPECT_EQ(s_my, 511);
    // A negative y is clamped to 0 and x is still taken, unlike a negative x, which leaves both
    // coordinates as they were.
    os_intuition_mouse(5, -3, 0, 0);
    EXPECT_EQ(s_mx, 5);
    EXPECT_EQ(s_my, 0);
    os_intuition_mouse(100, 80, 0, 0);
    // This step records the buttons as up, so the press that follows counts as a change.
    os_intuition_quadro();
    // The y of 300 is ignored along with the x, but the left button is still read, and the next
    // step reports the press at 100,80.
    os_intuition_mouse(-1, 300, 1, 0);
    EXPECT_EQ(s_mx, 100);
    EXPECT_EQ(s_my, 80);
    os_intuition_quadro();
    const std::vector<Msg> v = coda(w);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], (Msg{IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4000}));
    EXPECT_EQ(v[0].mx, 100);
    EXPECT_EQ(v[0].my, 80);
}

TEST_F(IngressiIntuition, AClickShorterThanAFrameIsNeverSeen) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_MOUSEBUTTONS;
    const uint32_t w = apri_finestra(n);
    passo(50, 50);
    // Two host calls come before one step, and the second overwrites the first. The step compares
    // the last state, button up, with that of the step before, also up, and sees no change.
    os_intuition_mouse(50, 50, 1, 0);
    os_intuition_mouse(50, 50, 0, 0);
    os_intuition_quadro();
    EXPECT_TRUE(coda(w).empty());
}

TEST_F(IngressiIntuition, ClickOnAnotherWindowDeactivatesActivatesThenSelects) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_MOUSEBUTTONS | IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW;
    n.x = 0;
    const uint32_t a = apri_finestra(n);
    n.x = 300;
    const uint32_t b = apri_finestra(n); // not active: a is
    ASSERT_EQ(s_attiva, a);
    // The pointer first goes over b with the button up. Moving there does not activate b; the
    // press in the next step does.
    passo(350, 50);
    passo(350, 50, true);
    EXPECT_EQ(s_attiva, b);
    EXPECT_TRUE(m68k_read32(b + Flags) & WFLG_WINDOWACTIVE);
    EXPECT_FALSE(m68k_read32(a + Flags) & WFLG_WINDOWACTIVE);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveWindow), b);
    // The button bit is set before the activation messages are made, so even the window losing the
    // focus sees 0x4000.
    EXPECT_EQ(prendi(a), (std::vector<Msg>{{IDCMP_INACTIVEWINDOW, 0, 0x4000}}));
    const std::vector<Msg> v = prendi(b);
    const std::vector<Msg> attesi = {{IDCMP_ACTIVEWINDOW, 0, 0x4000},
                                     {IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4000}};
    EXPECT_EQ(v, attesi);
    ASSERT_EQ(v.size(), 2u);
    // The position is relative to the window: frame x 350 less the window's left edge at 300 gives
    // 50.
    EXPECT_EQ(v[1].mx, 50);
    EXPECT_EQ(v[1].my, 50);

    // Clicking the active window again activates nothing; a click outside
    // every window goes to the active one.
    passo(350, 50);
    passo(350, 50, true);
    // a covers x from 0 to 199 and b from 300 to 499, so 250,300 lies in neither.
    passo(250, 300);
    passo(250, 300, true);
    passo(250, 300);
    EXPECT_TRUE(prendi(a).empty());
    // The first SELECTUP belongs to the press that activated b. Then come the press on b, its
    // release outside both windows, and the press and release out there. All five go to b, since
    // the active window gets the clicks that hit no window.
    const std::vector<Msg> attesi_b = {{IDCMP_MOUSEBUTTONS, SELECTUP, 0},
                                       {IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4000},
                                       {IDCMP_MOUSEBUTTONS, SELECTUP, 0},
                                       {IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4000},
                                       {IDCMP_MOUSEBUTTONS, SELECTUP, 0}};
    EXPECT_EQ(coda(b), attesi_b);
    EXPECT_EQ(s_attiva, b);
}

TEST_F(IngressiIntuition, ThePointerIsReadInTheScreensOwnPixels) {
    // A lores non-interlaced screen in front: a screen pixel is two frame
    // pixels each way.
    const uint32_t lores = apri_schermo_modi(0);
    NuovaFinestra n = finestra_in(10, 20, 50, 40, 0, IDCMP_MOUSEBUTTONS);
    const uint32_t w = apri_finestra(n);
    // The new window has to be on the lores screen, or the halved coordinates below would mean
    // nothing.
    ASSERT_EQ(m68k_read32(w + WScreen), lores);
    // Frame position 31,60 is halved and rounded down to 15,30 on the screen. Less the window's
    // corner at 10,20 that is 5,10, and less a left border of 4 and a top border of 2 it is 1,8 in
    // the GZZ fields.
    passo(2 * 15 + 1, 2 * 30);
    EXPECT_EQ(finestra_sotto_mouse(), w);
    EXPECT_EQ(int16_t(m68k_read16(w + MouseX)), 5);
    EXPECT_EQ(int16_t(m68k_read16(w + MouseY)), 10);
    EXPECT_EQ(int16_t(m68k_read16(w + GZZMouseX)), 5 - 4);
    EXPECT_EQ(int16_t(m68k_read16(w + GZZMouseY)), 10 - 2);
    EXPECT_EQ(int16_t(m68k_read16(lores + schermo::MouseX)), 15);
    EXPECT_EQ(int16_t(m68k_read16(lores + schermo::MouseY)), 30);
    // Each screen gets the position in its own pixels, so the hires one keeps the full 31, while
    // IntuitionBase takes the values of the screen in front.
    EXPECT_EQ(int16_t(m68k_read16(schermo + schermo::MouseX)), 31) << "the hires one behind";
    EXPECT_EQ(int16_t(m68k_read16(s_ibase + ibase::MouseX)), 15);
    EXPECT_EQ(int16_t(m68k_read16(s_ibase + ibase::MouseY)), 30);
    passo(2 * 15 + 1, 2 * 30, true);
    const std::vector<Msg> v = coda(w);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].mx, 5);
    EXPECT_EQ(v[0].my, 10);
    // Just beyond the right edge: no window there.
    passo(2 * 60, 2 * 30);
    // The window starts at 10 and is 50 wide, so 59 is its last column and screen pixel 60 is
    // already outside.
    EXPECT_EQ(finestra_sotto_mouse(), 0u);
}

struct CasoChiusura {
    const char *nome;
    uint32_t flag;
    // The point is relative to the window's corner; the test adds the window's 100,100 to it.
    int x, y;
    uint32_t classe;
};

TEST_F(IngressiIntuition, CloseBoxHitSendsOnlyCloseWindowThatStep) {
    // The two border rows fix the size of the box: 19,10 still hits, while x 20 or y 11 misses, so
    // it covers columns 0 to 19 and rows 0 to 10.
    const CasoChiusura casi[] = {
        {"in the box", WFLG_CLOSEGADGET, 5, 5, IDCMP_CLOSEWINDOW},
        {"box corner 19,10", WFLG_CLOSEGADGET, 19, 10, IDCMP_CLOSEWINDOW},
        {"right of the box", WFLG_CLOSEGADGET, 20, 5, IDCMP_MOUSEBUTTONS},
        {"below the title bar", WFLG_CLOSEGADGET, 5, 11, IDCMP_MOUSEBUTTONS},
        {"no close gadget", WFLG_DRAGBAR, 5, 5, IDCMP_MOUSEBUTTONS},
        {"borderless", WFLG_CLOSEGADGET | WFLG_BORDERLESS, 5, 5, IDCMP_MOUSEBUTTONS},
    };
    for (const CasoChiusura &c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        NuovaFinestra n = finestra_prova();
        n.x = 100;
        n.y = 100;
        // With REPORTMOUSE on, the pointer's move joins the press and the key in the same step,
        // and the test can see which of them a close hit holds back.
        n.flag = c.flag | WFLG_REPORTMOUSE;
        n.idcmp = IDCMP_CLOSEWINDOW | IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_MOUSEMOVE;
        const uint32_t w = apri_finestra(n);
        // The pointer starts one pixel to the right of the target with the buttons up, so the next
        // step has both a real move and a real press. What this step queues is then thrown away.
        passo(100 + c.x + 1, 100 + c.y);
        prendi(w);
        // Both buttons, a one-pixel move and a key all arrive in one frame.
        os_intuition_mouse(100 + c.x, 100 + c.y, 1, 1);
        os_intuition_tasto(0x20, 0);
        os_intuition_quadro();
        const std::vector<Msg> v = prendi(w);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v[0].classe, c.classe);
        if (c.classe == IDCMP_CLOSEWINDOW) {
            EXPECT_EQ(v.size(), 1u);
            // The move and the keys wait for the next step; the right press
            // of that frame is never seen.
            os_intuition_quadro();
            // Both messages carry 0x6000: the right button is counted as held even though its
            // MENUDOWN was not sent.
            EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MOUSEMOVE, 0, 0x6000},
                                                   {IDCMP_RAWKEY, 0x20, 0x6000}}));
        } else {
            // The usual order of a step: left button, right button, move, keys. The right press
            // gives MENUDOWN because this window has no menu strip.
            EXPECT_EQ(v, (std::vector<Msg>{{IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x6000},
                                           {IDCMP_MOUSEBUTTONS, MENUDOWN, 0x6000},
                                           {IDCMP_MOUSEMOVE, 0, 0x6000},
                                           {IDCMP_RAWKEY, 0x20, 0x6000}}));
        }
    }
}

TEST_F(IngressiIntuition, MiddleButtonGoesAtOnceToTheActiveWindow) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_MOUSEBUTTONS;
    // With no active window the press is dropped, not kept for later: the queue checked at the end
    // holds just the two events that follow.
    os_intuition_centrale(1); // no window yet
    const uint32_t w = apri_finestra(n);
    os_intuition_centrale(1);
    os_intuition_centrale(0);
    // No step has run, so these messages were queued by the entry point itself.
    EXPECT_EQ(coda(w),
              (std::vector<Msg>{{IDCMP_MOUSEBUTTONS, MIDDLEDOWN}, {IDCMP_MOUSEBUTTONS, MIDDLEUP}}));
}

// ---- MOUSEMOVE and INTUITICKS ----

TEST_F(IngressiIntuition, MouseMoveIsMergedWhileOneWaitsAndRepliedOnesAreFreed) {
    NuovaFinestra n = finestra_prova();
    n.x = 10;
    n.y = 10;
    n.flag = WFLG_REPORTMOUSE;
    n.idcmp = IDCMP_MOUSEMOVE;
    const uint32_t w = apri_finestra(n);
    passo(100, 100); // the first step always counts as a move
    passo(150, 120);
    std::vector<Msg> v = coda(w);
    // Two moves gave one message, and it holds the newer position: 150 - 10 = 140 and 120 - 10 =
    // 110.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].mx, 140);
    EXPECT_EQ(v[0].my, 110);
    passo(150, 120); // no move: nothing
    EXPECT_EQ(coda(w).size(), 1u);
    prendi(w);
    // Replied messages come back to the port at WindowPort and wait there until a later step frees
    // them.
    const uint32_t risposte = m68k_read32(w + WindowPort) + msgport::mp_MsgList;
    EXPECT_FALSE(os_lista_vuota(risposte));
    passo(151, 120);
    EXPECT_TRUE(os_lista_vuota(risposte)) << "the replied message freed";
    v = coda(w);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].mx, 141);

    // Without REPORTMOUSE the window is not told.
    m68k_write32(w + Flags, m68k_read32(w + Flags) & ~WFLG_REPORTMOUSE);
    // The waiting message is taken first, or the queue would not be empty whatever the next step
    // did.
    prendi(w);
    passo(200, 200);
    EXPECT_TRUE(coda(w).empty());
}

TEST_F(IngressiIntuition, IntuiTicksEveryFifthFrameToTheActiveWindowOnly) {
    NuovaFinestra n = finestra_prova();
    n.idcmp = IDCMP_INTUITICKS;
    const uint32_t a = apri_finestra(n);
    n.x = 300;
    const uint32_t b = apri_finestra(n);
    std::vector<uint64_t> quadri;
    // The step reads the global frame counter, so the loop uses that very variable as its index.
    // Taking the messages in each frame keeps the ticks from merging, so each can be noted with
    // its frame: 5, 10 and 15.
    for (g_os_quadri = 1; g_os_quadri <= 16; g_os_quadri++) {
        passo(50, 50);
        for (const Msg &m : prendi(a))
            if (m.classe == IDCMP_INTUITICKS) quadri.push_back(g_os_quadri);
    }
    EXPECT_EQ(quadri, (std::vector<uint64_t>{5, 10, 15}));
    EXPECT_TRUE(coda(b).empty());
    // Unread, they merge into one.
    for (g_os_quadri = 20; g_os_quadri <= 30; g_os_quadri++)
        passo(60, 60);
    EXPECT_EQ(coda(a).size(), 1u);
}

// ---- Menus ----

// Two menus of three text items each: menu 0 at 0, menu 1 at 60, both 60
// wide; items 80 wide and 10 high, at 0, 10 and 20 below the bar.
struct Menu {
    // All of these are guest addresses, kept so that the tests can change one menu or item and
    // read its flags back.
    uint32_t menu[2];
    uint32_t voce[2][3];
};

Menu crea_menu(uint32_t w) {
    Menu r{};
    // Both loops run from the last entry to the first, because each entry needs the address of the
    // one after it for its link. The cleared memory leaves the link of the last entry at 0, which
    // ends the list.
    for (int m = 1; m >= 0; m--) {
        r.menu[m] = os_alloca(menu::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write16(r.menu[m] + menu::LeftEdge, uint32_t(60 * m));
        m68k_write16(r.menu[m] + menu::Width, 60);
        m68k_write16(r.menu[m] + menu::Height, 10);
        m68k_write16(r.menu[m] + menu::Flags, menu::MENUENABLED);
        m68k_write32(r.menu[m] + menu::MenuName, os_stringa(m ? "Due" : "Uno"));
        if (m == 0) m68k_write32(r.menu[0] + menu::NextMenu, r.menu[1]);
        for (int k = 2; k >= 0; k--) {
            const uint32_t v = os_alloca(voce::DIM, MEMF_PUBLIC | MEMF_CLEAR);
            r.voce[m][k] = v;
            m68k_write16(v + voce::TopEdge, uint32_t(10 * k));
            m68k_write16(v + voce::Width, 80);
            m68k_write16(v + voce::Height, 10);
            m68k_write16(v + voce::Flags, voce::ITEMTEXT | voce::ITEMENABLED);
            const uint32_t it = os_alloca(itext::DIM, MEMF_PUBLIC | MEMF_CLEAR);
            const std::string testo = "Voce " + std::to_string(m) + "." + std::to_string(k);
            m68k_write32(it + itext::IText, os_stringa(testo.c_str()));
            m68k_write32(v + voce::ItemFill, it);
            if (k < 2) m68k_write32(v + voce::NextItem, r.voce[m][k + 1]);
        }
        m68k_write32(r.menu[m] + menu::FirstItem, r.voce[m][0]);
    }
    // The strip is written straight into the window, so no library call takes part in setting it
    // up.
    m68k_write32(w + MenuStrip, r.menu[0]);
    return r;
}

// The pointer over item k of menu m (the bar is 10 high, items start at 11).
int voce_x(int m) {
    // Ten pixels in from the menu's left edge lies within both the 60-wide title and the 80-wide
    // items, so one x serves for both: 70 for menu 1.
    return 60 * m + 10;
}
int voce_y(int k) {
    // This is the middle row of the item: for item 2, 11 + 20 + 5 = 36.
    return 11 + 10 * k + 5;
}

class MenuIntuition : public IngressiIntuition {
  protected:
    void SetUp() override {
        IngressiIntuition::SetUp();
        // The window is larger than the usual one so that the pointer positions used by the menu
        // tests, down to y 150, lie inside it.
        NuovaFinestra n = finestra_prova();
        n.l = 400;
        n.a = 200;
        // MOUSEBUTTONS is asked for as well, so a button message that should have been held back
        // would show up in the queue.
        n.idcmp = IDCMP_MENUPICK | IDCMP_MOUSEBUTTONS;
        w = apri_finestra(n);
        menu = crea_menu(w);
        os_menu_scelto = scelto;
    }
    // Right press over menu m's title, the pointer to item k, release.
    std::vector<Msg> scegli(int m, int k) {
        // The title is first reached with the button up, so that the next step sees a press. The
        // pointer rests on the item for a whole step before the release, because the pick is taken
        // from the step before it.
        passo(voce_x(m), 5);
        passo(voce_x(m), 5, false, true);
        passo(voce_x(m), voce_y(k), false, true);
        passo(voce_x(m), voce_y(k), false, false);
        return prendi(w);
    }
    uint16_t flag_voce(int m, int k) {
        return uint16_t(m68k_read16(menu.voce[m][k] + voce::Flags));
    }
    uint32_t w = 0;
    Menu menu{};
};

// The first half follows the selection step by step and ends with nothing picked; the second half
// makes a real pick on the same window.
TEST_F(MenuIntuition, RightPressOpensTracksAndReleasePicks) {
    passo(voce_x(1), 5);
    passo(voce_x(1), 5, false, true);
    EXPECT_EQ(s_menu_aperto, 1);
    EXPECT_EQ(s_menu_finestra, w);
    EXPECT_TRUE(m68k_read32(w + Flags) & WFLG_MENUSTATE);
    EXPECT_EQ(s_menu_sel, 1);
    // -1 means that no item is selected.
    EXPECT_EQ(s_voce_sel, -1);
    passo(voce_x(1), voce_y(2), false, true);
    EXPECT_EQ(s_menu_sel, 1);
    EXPECT_EQ(s_voce_sel, 2);
    EXPECT_EQ(s_sotto_sel, -1);
    // Off every item: the menu stays selected, the item goes.
    passo(voce_x(1), 150, false, true);
    EXPECT_EQ(s_menu_sel, 1);
    EXPECT_EQ(s_voce_sel, -1);
    // Over the other title: that menu.
    passo(voce_x(0), 5, false, true);
    EXPECT_EQ(s_menu_sel, 0);
    passo(voce_x(0), voce_y(0), false, true);
    EXPECT_EQ(s_voce_sel, 0);
    EXPECT_TRUE(coda(w).empty()) << "no MENUDOWN for a window with a strip";
    // x 130 lies under menu 1's items, which span 60 to 139, and beyond those of menu 0, which end
    // at 79. With menu 0 open it therefore hits nothing.
    passo(130, voce_y(2), false, true);
    EXPECT_EQ(s_menu_sel, 0) << "menu 1's items are not menu 0's";
    EXPECT_EQ(s_voce_sel, -1);
    passo(130, voce_y(2));
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MENUPICK, MENUNULL}}));
    EXPECT_TRUE(s_scelti.empty());

    const std::vector<Msg> v = scegli(1, 2);
    // The code packs the menu in the low 5 bits, the item in the next 6 and the sub-item in the
    // top 5, where 31 means none: 1 + (2 << 5) + (31 << 11) = 0xF841.
    EXPECT_EQ(v, (std::vector<Msg>{{IDCMP_MENUPICK, 0xF841}}));
    EXPECT_EQ(s_menu_aperto, 0);
    EXPECT_FALSE(m68k_read32(w + Flags) & WFLG_MENUSTATE);
    EXPECT_EQ(os_intuition_ultimo_menupick, 0xF841u);
    EXPECT_EQ(s_scelti, (std::vector<uint16_t>{0xF841}));
    // One item was picked, so its NextSelect holds 0xFFFF, which is MENUNULL and ends the chain of
    // picks.
    EXPECT_EQ(m68k_read16(menu.voce[1][2] + voce::NextSelect), 0xFFFFu);
}

TEST_F(MenuIntuition, NoPickGivesMenuNullAndLeavesTheRecordAndHookAlone) {
    struct Caso {
        const char *nome;
        // A voce of -1 keeps the pointer on the title, so no item is ever reached.
        int menu, voce;
        uint16_t menu_flag, voce_flag;
    };
    const Caso casi[] = {
        {"released over the bar", 1, -1, menu::MENUENABLED, voce::ITEMENABLED | voce::ITEMTEXT},
        {"disabled item", 1, 1, menu::MENUENABLED, voce::ITEMTEXT},
        {"disabled menu", 1, 1, 0, voce::ITEMENABLED | voce::ITEMTEXT},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        // A value that none of these picks could produce, so that a write to the record would
        // show.
        os_intuition_ultimo_menupick = 0x1234;
        m68k_write16(menu.menu[c.menu] + menu::Flags, c.menu_flag);
        m68k_write16(menu.voce[c.menu][1] + voce::Flags, c.voce_flag);
        passo(voce_x(c.menu), 5);
        passo(voce_x(c.menu), 5, false, true);
        if (c.voce >= 0) passo(voce_x(c.menu), voce_y(c.voce), false, true);
        // The release happens wherever the pointer was left, on the title or on the item, so one
        // line serves all the cases.
        passo(s_mx, s_my);
        EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MENUPICK, MENUNULL}}));
        EXPECT_EQ(os_intuition_ultimo_menupick, 0x1234u);
        EXPECT_TRUE(s_scelti.empty());
        EXPECT_EQ(s_menu_aperto, 0);
    }
}

TEST_F(MenuIntuition, APickIsRecordedAndHookedEvenWithoutAUserPort) {
    // With no port there is no queue to look at, so the record and the hook are the only traces of
    // the pick.
    m68k_write32(w + UserPort, 0);
    scegli(0, 1);
    // Menu 0, item 1, no sub-item: 0 + (1 << 5) + 0xF800 = 0xF820.
    EXPECT_EQ(os_intuition_ultimo_menupick, 0xF820u);
    EXPECT_EQ(s_scelti, (std::vector<uint16_t>{0xF820}));
    // Without MENUPICK among its IDCMPFlags nothing is recorded.
    m68k_write32(w + IDCMPFlags, IDCMP_MOUSEBUTTONS);
    scegli(1, 0);
    // Had it been recorded, menu 1 item 0 would have left 0xF801 here.
    EXPECT_EQ(os_intuition_ultimo_menupick, 0xF820u);
    EXPECT_EQ(s_scelti.size(), 1u);
}

TEST_F(MenuIntuition, ThePickUsesThePreviousStepsPointer) {
    passo(voce_x(0), 5);
    passo(voce_x(0), 5, false, true);
    passo(voce_x(0), voce_y(2), false, true);
    // Moved onto item 0 and released within one frame: item 2 is picked.
    passo(voce_x(0), voce_y(0), false, false);
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MENUPICK, 0xF840}}));
}

TEST_F(MenuIntuition, CheckItToggleAndMutualExclude) {
    struct Caso {
        const char *nome;
        uint16_t flag; // the picked item, item 2 of menu 0
        // Bit n stands for item n: 1 names item 0, and 0x7 names all three, the picked item 2
        // included.
        uint32_t esclusi;
        bool checked_dopo;
        bool altre_dopo[2]; // items 0 and 1, both CHECKED before
    };
    constexpr uint16_t BASE = voce::ITEMTEXT | voce::ITEMENABLED;
    // A pick without MENUTOGGLE can set the check mark but not clear it, and without CHECKIT the
    // exclusion mask is not applied at all.
    const Caso casi[] = {
        {"checked MENUTOGGLE item clears",
         BASE | voce::CHECKIT | voce::MENUTOGGLE | voce::CHECKED,
         0,
         false,
         {true, true}},
        {"unchecked MENUTOGGLE item sets",
         BASE | voce::CHECKIT | voce::MENUTOGGLE,
         0,
         true,
         {true, true}},
        {"checked item without MENUTOGGLE stays set",
         BASE | voce::CHECKIT | voce::CHECKED,
         0,
         true,
         {true, true}},
        {"MutualExclude 1 clears the first item", BASE | voce::CHECKIT, 1, true, {false, true}},
        {"its own bit does not clear it", BASE | voce::CHECKIT, 0x7, true, {false, false}},
        {"no CHECKIT: no exclusion", BASE, 1, false, {true, true}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        // The other two items start out checked, so that an exclusion has something to clear.
        for (int k = 0; k < 2; k++)
            m68k_write16(menu.voce[0][k] + voce::Flags, BASE | voce::CHECKIT | voce::CHECKED);
        m68k_write16(menu.voce[0][2] + voce::Flags, c.flag);
        m68k_write32(menu.voce[0][2] + voce::MutualExclude, c.esclusi);
        // The message is the same in each case; what differs is the state left in the items'
        // flags.
        EXPECT_EQ(scegli(0, 2), (std::vector<Msg>{{IDCMP_MENUPICK, 0xF840}}));
        EXPECT_EQ((flag_voce(0, 2) & voce::CHECKED) != 0, c.checked_dopo);
        for (int k = 0; k < 2; k++)
            EXPECT_EQ((flag_voce(0, k) & voce::CHECKED) != 0, c.altre_dopo[k]) << "item " << k;
        // The other menu is untouched.
        EXPECT_EQ(flag_voce(1, 0), BASE);
    }
}

TEST_F(MenuIntuition, WithAMenuOpenTheLeftAndMiddleButtonsSendNothing) {
    passo(voce_x(0), 5);
    passo(voce_x(0), 5, false, true);
    // The left button goes down in this step and up in the next, while the right one is held
    // throughout.
    passo(voce_x(0), voce_y(1), true, true);
    passo(voce_x(0), voce_y(1), false, true);
    os_intuition_centrale(1);
    os_intuition_centrale(0);
    EXPECT_TRUE(coda(w).empty());
    passo(voce_x(0), voce_y(1));
    // The other buttons have not disturbed the menu: the release still picks item 1.
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MENUPICK, 0xF820}}));
}

TEST_F(MenuIntuition, RmbTrapOrNoStripGivesMenuButtons) {
    // Case 0 keeps the strip and sets RMBTRAP; case 1 takes the strip away. Either one is enough
    // to turn the right button into an ordinary one.
    for (int caso = 0; caso < 2; caso++) {
        SCOPED_TRACE(caso ? "no strip" : "RMBTRAP");
        SetUp();
        if (caso)
            m68k_write32(w + MenuStrip, 0);
        else
            m68k_write32(w + Flags, m68k_read32(w + Flags) | WFLG_RMBTRAP);
        passo(voce_x(0), 5);
        passo(voce_x(0), 5, false, true);
        EXPECT_EQ(s_menu_aperto, 0);
        passo(voce_x(0), 5);
        EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MOUSEBUTTONS, MENUDOWN, 0x2000},
                                               {IDCMP_MOUSEBUTTONS, MENUUP, 0}}));
    }
}

TEST_F(MenuIntuition, ClosingTheMenuWindowClosesTheMenu) {
    passo(voce_x(0), 5);
    passo(voce_x(0), 5, false, true);
    ASSERT_EQ(s_menu_aperto, 1);
    // The guest's way of calling the library: the window's address goes in register A0 and the
    // function is chosen by its offset.
    g_cpu.A[0] = w;
    chiama(72); // CloseWindow
    EXPECT_EQ(s_menu_aperto, 0);
    passo(voce_x(0), 5); // the release finds no menu and no window
    EXPECT_TRUE(s_scelti.empty());
}

TEST_F(MenuIntuition, TracedMenuLines) {
    // No ASSERT stands between here and the reset, so a failed check cannot leave the trace on for
    // later tests. The reset also comes before the first comparison.
    os_traccia = 1;
    testing::internal::CaptureStderr();
    scegli(1, 2);
    const std::string testo = testing::internal::GetCapturedStderr();
    os_traccia = 0;
    char atteso[160];
    // The one buffer is filled again for each expected line, so each search has to be done before
    // the next is formatted.
    snprintf(atteso, sizeof atteso, "[intui] menu aperto sulla finestra $%06X\n", w);
    EXPECT_NE(testo.find(atteso), std::string::npos) << testo;
    // The line is matched up to the word flag, so the values printed after it are not pinned down
    // by this test.
    snprintf(atteso, sizeof atteso, "[intui] tasto destro giu, finestra $%06X menu $%06X flag", w,
             menu.menu[0]);
    EXPECT_NE(testo.find(atteso), std::string::npos) << testo;
    EXPECT_NE(testo.find("[intui] menu chiuso: menu 1 voce 2 -> MENUPICK $F841\n"),
              std::string::npos)
        << testo;
    // The class is printed with five digits: MENUPICK is 0x100, hence $00100.
    snprintf(atteso, sizeof atteso, "[idcmp] finestra $%06X classe $00100 codice $F841 qual $0000",
             w);
    EXPECT_NE(testo.find(atteso), std::string::npos) << testo;
}

// ---- Gadgets ----

// A gadget at (x, y) in its window, 40 x 12.
uint32_t crea_gadget(uint16_t tipo, uint16_t attivazione, int x, int y) {
    // The cleared memory matters: Flags, NextGadget and SpecialInfo start at 0, and the fixture
    // fills in just the links and the extra data it needs.
    const uint32_t g = os_alloca(gadget::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(g + gadget::LeftEdge, uint32_t(x));
    m68k_write16(g + gadget::TopEdge, uint32_t(y));
    m68k_write16(g + gadget::Width, 40);
    m68k_write16(g + gadget::Height, 12);
    m68k_write16(g + gadget::Activation, attivazione);
    m68k_write16(g + gadget::GadgetType, tipo);
    return g;
}

class GadgetIntuition : public IngressiIntuition {
  protected:
    // A window at 100,100 with a boolean gadget at 10,20, a string gadget
    // at 10,40 ("xy", 10 characters) and a proportional one at 10,60.
    void SetUp() override {
        IngressiIntuition::SetUp();
        // IMMEDIATE asks for GADGETDOWN at the press and RELVERIFY for GADGETUP at a release over
        // the gadget.
        booleano = crea_gadget(gadget::GTYP_BOOLGADGET,
                               gadget::GACT_RELVERIFY | gadget::GACT_IMMEDIATE, 10, 20);
        stringa = crea_gadget(gadget::GTYP_STRGADGET, gadget::GACT_RELVERIFY, 10, 40);
        prop = crea_gadget(gadget::GTYP_PROPGADGET,
                           gadget::GACT_RELVERIFY | gadget::GACT_FOLLOWMOUSE, 10, 60);
        // The list is linked before the window opens and is handed over by its first gadget; the
        // prop gadget's zero link ends it.
        m68k_write32(booleano + gadget::NextGadget, stringa);
        m68k_write32(stringa + gadget::NextGadget, prop);
        si = os_alloca(stringinfo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        buffer = os_alloca(10, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write8(buffer, 'x');
        m68k_write8(buffer + 1, 'y');
        m68k_write32(si + stringinfo::Buffer, buffer);
        // This equals the size of the buffer allocated above, and the two have to change together.
        m68k_write16(si + stringinfo::MaxChars, 10);
        m68k_write32(stringa + gadget::SpecialInfo, si);
        const uint32_t pi = os_alloca(propinfo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write16(pi + propinfo::Flags, propinfo::AUTOKNOB | propinfo::FREEHORIZ);
        m68k_write16(pi + propinfo::HorizBody, 0x4000);
        m68k_write32(prop + gadget::SpecialInfo, pi);
        NuovaFinestra n = finestra_prova();
        n.x = 100;
        n.y = 100;
        n.idcmp =
            IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_MOUSEMOVE;
        n.gadget = booleano;
        w = apri_finestra(n);
        // This makes sure the list was taken over and that hits use window coordinates: 15,25 is
        // inside the box from 10,20 to 49,31.
        ASSERT_EQ(gadget_sotto(w, 15, 25), booleano);
        // This records the buttons as up, so that a test may begin with a press; whatever the
        // opening queued is then removed.
        passo(0, 0);
        prendi(w);
    }
    // Takes window coordinates and adds the window's 100,100. Press and release need a step each,
    // since a change within one frame goes unnoticed.
    void clic(int x, int y) {
        passo(100 + x, 100 + y, true);
        passo(100 + x, 100 + y);
    }
    uint16_t flag(uint32_t g) { return uint16_t(m68k_read16(g + gadget::Flags)); }
    uint32_t w = 0, booleano = 0, stringa = 0, prop = 0, si = 0, buffer = 0;
};

TEST_F(GadgetIntuition, BooleanGadgetPressAndReleaseOverAndOff) {
    passo(115, 125, true);
    EXPECT_EQ(s_gadget_attivo, booleano);
    EXPECT_TRUE(flag(booleano) & gadget::GFLG_SELECTED);
    passo(116, 125, true); // still over it
    passo(116, 125);
    EXPECT_EQ(s_gadget_attivo, 0u);
    EXPECT_FALSE(flag(booleano) & gadget::GFLG_SELECTED);
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_GADGETDOWN, 0, 0x4000, booleano},
                                           {IDCMP_GADGETUP, 0, 0, booleano}}));
    // Released off the gadget: no GADGETUP, and no SELECTUP either.
    passo(115, 125, true);
    passo(300, 300);
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_GADGETDOWN, 0, 0x4000, booleano}}));
    // TOGGLESELECT: each press flips SELECTED, the release keeps it.
    m68k_write16(booleano + gadget::Activation, gadget::GACT_TOGGLESELECT);
    clic(15, 25);
    EXPECT_TRUE(flag(booleano) & gadget::GFLG_SELECTED);
    clic(15, 25);
    EXPECT_FALSE(flag(booleano) & gadget::GFLG_SELECTED);
    EXPECT_TRUE(prendi(w).empty());
}

TEST_F(GadgetIntuition, StringGadgetTakesKeysUntilReturn) {
    clic(15, 45);
    EXPECT_EQ(s_gadget_attivo, stringa);
    EXPECT_TRUE(os_intuition_stringa_attiva());
    EXPECT_EQ(m68k_read16(si + stringinfo::BufferPos), 2u) << "the cursor at the text's end";
    EXPECT_TRUE(prendi(w).empty()) << "no SELECTUP while a string gadget is active";
    // The buffer starts as "xy" with the cursor at 2. The a makes it "xya" with the cursor at 3,
    // cursor left goes back to 2, and the q goes in there, giving "xyqa".
    for (int k : {0x20, 0x4F}) { // a, cursor left
        os_intuition_tasto(k, 0);
        os_intuition_tasto(k, 1);
    }
    os_intuition_tasto(0x4C, 0); // cursor up: no character, dropped
    os_intuition_tasto(0x10, 0); // q
    passo(115, 145);
    // The gadget uses up the presses, but the releases still reach the window: 0x20 + 0x80 = 0xA0
    // and 0x4F + 0x80 = 0xCF.
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_RAWKEY, 0xA0}, {IDCMP_RAWKEY, 0xCF}}));
    char testo[10] = {};
    // Nine bytes are copied at most, so the tenth stays 0 and ends the string.
    for (int i = 0; i < 9; i++)
        testo[i] = char(m68k_read8(buffer + uint32_t(i)));
    EXPECT_STREQ(testo, "xyqa");
    os_intuition_tasto(0x44, 0);
    passo(115, 145);
    // Return ends the gadget and is used up by it: GADGETUP arrives and no RAWKEY for 0x44. The
    // next key goes to the window again.
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_GADGETUP, 0, 0, stringa}}));
    EXPECT_EQ(s_gadget_attivo, 0u);
    os_intuition_tasto(0x20, 0);
    passo(115, 145);
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_RAWKEY, 0x20}}));
}

TEST_F(GadgetIntuition, AClickElsewhereEndsTheStringGadget) {
    clic(15, 45);
    ASSERT_EQ(s_gadget_attivo, stringa);
    clic(150, 80);
    EXPECT_EQ(s_gadget_attivo, 0u);
    // Leaving the string gadget this way sends no GADGETUP, and the click that ends it is still
    // delivered as an ordinary one.
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_MOUSEBUTTONS, SELECTDOWN, 0x4000},
                                           {IDCMP_MOUSEBUTTONS, SELECTUP, 0}}));
    clic(15, 45);
    // This one click both ends the string gadget and works the boolean one.
    clic(15, 25); // onto the boolean gadget
    EXPECT_FALSE(os_intuition_stringa_attiva());
    EXPECT_EQ(prendi(w), (std::vector<Msg>{{IDCMP_GADGETDOWN, 0, 0x4000, booleano},
                                           {IDCMP_GADGETUP, 0, 0, booleano}}));
}

TEST_F(GadgetIntuition, PropGadgetFollowsTheMouseAndAlwaysSendsGadgetUp) {
    passo(111, 165, true);
    EXPECT_EQ(s_gadget_attivo, prop);
    EXPECT_TRUE(flag(prop) & gadget::GFLG_SELECTED);
    // The move has to come with the button still held, while the gadget is active, for FOLLOWMOUSE
    // to report it.
    passo(130, 165, true);
    passo(400, 400);
    EXPECT_FALSE(flag(prop) & gadget::GFLG_SELECTED);
    EXPECT_EQ(s_gadget_attivo, 0u);
    const std::vector<Msg> v = prendi(w);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), (Msg{IDCMP_GADGETUP, 0, 0, prop})) << "even released far off it";
    // At least one such message is required, not an exact list, so the number of moves reported is
    // left open.
    bool segue = false;
    for (const Msg &m : v)
        segue |= m.classe == IDCMP_MOUSEMOVE && m.ind == prop;
    EXPECT_TRUE(segue) << "FOLLOWMOUSE sends MOUSEMOVE with the gadget";
}

} // namespace
