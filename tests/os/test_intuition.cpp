// intuition.library's screens and windows: the vectors are called as the
// guest calls them, arguments in g_cpu, and the screens' planes, the guest
// records and the window ports are read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/intuition.h"
#include "os/strutture/layer.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "os/strutture/rastport.h"
#include "os/strutture/task.h"
#include "os/strutture/textfont.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/intuition_prova.h"

namespace {

using namespace finestra;
using namespace intuition_prova;

// LVOs of the vectors under test.
constexpr int CLOSESCREEN = 66, CLOSEWINDOW = 72, MOVESCREEN = 162, MOVEWINDOW = 168,
              OPENSCREEN = 198, SCREENTOBACK = 246, SCREENTOFRONT = 252, SIZEWINDOW = 288,
              ACTIVATEWINDOW = 450, OPENWINDOWTAGLIST = 606, OPENSCREENTAGLIST = 612,
              SCREENDEPTH = 786, SCREENPOSITION = 792;

// Frames ended by the calls under test, set to 0 before each test. It tells a call that waits for
// a frame from one that returns at once.
int s_quadri = 0;
// Takes the place of the os_quadro hook. It also advances g_os_quadri, the frame count from which
// message times are worked out.
void quadro_prova() {
    s_quadri++;
    g_os_quadri++;
}

uint32_t stringa(const char *testo) {
    return os_stringa(testo);
}

void chiudi_finestra(uint32_t w) {
    g_cpu.A[0] = w;
    chiama(CLOSEWINDOW);
}

// The corners are inclusive and count from the RastPort's own origin: (0, 0) is the window's
// corner for a window and the screen's corner for a screen. The foreground pen stays changed
// afterwards.
void riempi(uint32_t rp, uint8_t p, int x0, int y0, int x1, int y1) {
    m68k_write8(rp + rastport::FgPen, p);
    os_rettangolo(rp, x0, y0, x1, y1);
}

// The messages waiting at a window's UserPort: class and code of each.
std::vector<std::pair<uint32_t, uint32_t>> messaggi(uint32_t w) {
    std::vector<std::pair<uint32_t, uint32_t>> v;
    const uint32_t porta = m68k_read32(w + UserPort);
    // A window without IDCMP classes has no port, and gives the same empty result as a port with
    // nothing waiting.
    if (!porta) return v;
    // An Exec list ends in a node whose successor is 0, so the loop tests the successor of m and
    // not m itself. On an empty list the head already points at that end node, and nothing is
    // collected. The messages stay queued.
    for (uint32_t m = m68k_read32(porta + msgport::mp_MsgList); m68k_read32(m); m = m68k_read32(m))
        v.push_back({m68k_read32(m + intuimessage::Class), m68k_read16(m + intuimessage::Code)});
    return v;
}

// The screen's window list, front first.
std::vector<uint32_t> lista(uint32_t s) {
    std::vector<uint32_t> v;
    // The limit of 64 ends the walk should the links ever form a ring.
    for (uint32_t w = m68k_read32(s + schermo::FirstWindow); w && v.size() < 64;
         w = m68k_read32(w + NextWindow))
        v.push_back(w);
    return v;
}

// Every frame the guest waits for is counted.
class Intuition : public intuition_prova::Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        // The hook is set after the base fixture's own setup and cleared before its teardown, so
        // frames are counted only during the test.
        os_quadro = quadro_prova;
        s_quadri = 0;
    }
    void TearDown() override {
        os_quadro = nullptr;
        Fixture::TearDown();
    }
};

// ---- Screens ----

struct CasoSchermo {
    // The requested sizes, depth and modes, then what the screen must show. A requested size of 0
    // asks for the full size of the mode, and voci is the number of colour entries.
    const char *nome;
    int16_t l, a, prof;
    uint16_t modi;
    int larghezza, altezza, voci;
};

TEST_F(Intuition, OpenScreenFillsSizesBitmapColourMapAndDefaults) {
    // The colour count is 2 to the depth but at least 32: depth 6 gives 64 entries and depth 3
    // still gives 32.
    const CasoSchermo casi[] = {
        {"hires lace, sizes 0, depth 5", 0, 0, 5, schermo::HIRES | schermo::LACE, 640, 512, 32},
        {"hires lace, sizes 0, depth 8", 0, 0, 8, schermo::HIRES | schermo::LACE, 640, 512, 256},
        {"lores, sizes 0, depth 6", 0, 0, 6, 0, 320, 256, 64},
        {"given size, depth 3", 200, 100, 3, 0, 200, 100, 32},
    };
    for (const CasoSchermo &c : casi) {
        SCOPED_TRACE(c.nome);
        NuovoSchermo n;
        n.l = c.l;
        n.a = c.a;
        n.prof = c.prof;
        n.modi = c.modi;
        const uint32_t s = apri_schermo(n);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(r16(s + schermo::Width), c.larghezza);
        EXPECT_EQ(r16(s + schermo::Height), c.altezza);
        const uint32_t bm = s + schermo::BitMap;
        // The BitMap lies inside the Screen record, so its address is the screen's plus an offset
        // and must be the one bm_di finds.
        EXPECT_EQ(bm_di(s), bm);
        // Rows are rounded up to whole 16-bit words: a width of 200 needs 13 words, so 26 bytes,
        // and 640 needs 80.
        EXPECT_EQ(m68k_read16(bm + bitmap::BytesPerRow), uint32_t((c.larghezza + 15) / 16 * 2));
        EXPECT_EQ(m68k_read16(bm + bitmap::Rows), uint32_t(c.altezza));
        EXPECT_EQ(m68k_read8(bm + bitmap::Depth), uint32_t(c.prof));
        for (int i = 0; i < c.prof; i++)
            EXPECT_NE(m68k_read32(bm + bitmap::Planes + 4 * uint32_t(i)), 0u) << i;
        const uint32_t cm = m68k_read32(s + schermo::ViewPort + viewport::ColorMap);
        EXPECT_EQ(m68k_read16(cm + colormap::Count), uint32_t(c.voci));
        const uint32_t tabella = m68k_read32(cm + colormap::ColorTable);
        // Entries are 16-bit words with four bits a component, so entry n lies at byte 2n. Entries
        // 17 and 19 are beyond the 8 pens of the depth 3 screen, which is why its table may not be
        // shorter than 32.
        EXPECT_EQ(m68k_read16(tabella + 0), 0xAAAu);
        EXPECT_EQ(m68k_read16(tabella + 2 * 3), 0x68Bu);
        EXPECT_EQ(m68k_read16(tabella + 2 * 17), 0xE44u);
        EXPECT_EQ(m68k_read16(tabella + 2 * 19), 0xEECu);
        EXPECT_EQ(m68k_read16(s + schermo::ViewPort + viewport::DWidth), uint32_t(c.larghezza));
        EXPECT_EQ(m68k_read16(s + schermo::ViewPort + viewport::Modes), c.modi);
        const uint32_t ri = m68k_read32(s + schermo::ViewPort + viewport::RasInfo);
        ASSERT_NE(ri, 0u);
        // The RasInfo must point to the very bitmap in the Screen record, not to a second one.
        EXPECT_EQ(m68k_read32(ri + rasinfo::BitMap), bm);
        EXPECT_EQ(m68k_read8(s + schermo::BarHeight), 10u);
        EXPECT_EQ(m68k_read8(s + schermo::WBorTop), 11u);
        EXPECT_EQ(m68k_read32(s + schermo::Font), ta_topaz());
        // The screens of earlier cases are still open, so this also checks that a new screen goes
        // in front of them.
        EXPECT_EQ(m68k_read32(s_ibase + ibase::FirstScreen), s);
        EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveScreen), s);
    }
    char nome[16];
    os_leggi_stringa(m68k_read32(ta_topaz() + textattr::ta_Name), nome, sizeof nome);
    EXPECT_STREQ(nome, "topaz.font");
    EXPECT_EQ(m68k_read16(ta_topaz() + textattr::ta_YSize), 8u);
}

TEST_F(Intuition, ScreenOrderBehindFrontBackDepthAndNextScreenLinks) {
    const uint32_t a = apri_schermo();
    const uint32_t b = apri_schermo();
    NuovoSchermo dietro;
    dietro.tipo = schermo::CUSTOMSCREEN | schermo::SCREENBEHIND;
    const uint32_t c = apri_schermo(dietro);
    // Copies the native order, front first, at the moment of the call, so that it can be compared
    // with the NextScreen links kept in guest memory.
    auto ordine = [&] {
        std::vector<uint32_t> v(s_schermi, s_schermi + s_n_schermi);
        return v;
    };
    // Screen b opened after a and so stands before it, while SCREENBEHIND puts c last although it
    // opened last.
    EXPECT_EQ(ordine(), (std::vector<uint32_t>{b, a, c}));
    EXPECT_EQ(m68k_read32(b + schermo::NextScreen), a);
    EXPECT_EQ(m68k_read32(a + schermo::NextScreen), c);
    EXPECT_EQ(m68k_read32(c + schermo::NextScreen), 0u);
    g_cpu.A[0] = c;
    chiama(SCREENTOFRONT);
    EXPECT_EQ(ordine(), (std::vector<uint32_t>{c, b, a}));
    EXPECT_EQ(m68k_read32(s_ibase + ibase::FirstScreen), c);
    g_cpu.A[0] = c;
    chiama(SCREENTOBACK);
    EXPECT_EQ(ordine(), (std::vector<uint32_t>{b, a, c}));
    EXPECT_EQ(m68k_read32(a + schermo::NextScreen), c);
    g_cpu.A[0] = a;
    // A depth argument of 0 brings the screen to the front, the same effect as SCREENTOFRONT.
    g_cpu.D[0] = 0;
    chiama(SCREENDEPTH);
    EXPECT_EQ(ordine(), (std::vector<uint32_t>{a, b, c}));
    g_cpu.A[0] = a;
    g_cpu.D[0] = 1; // SDEPTH_TOBACK
    chiama(SCREENDEPTH);
    EXPECT_EQ(ordine(), (std::vector<uint32_t>{b, c, a}));
    EXPECT_EQ(m68k_read32(c + schermo::NextScreen), a);
    EXPECT_EQ(m68k_read32(a + schermo::NextScreen), 0u);
}

TEST_F(Intuition, SeventeenthScreenIsMadeButNeverListed) {
    // Fills the table of listed screens to its limit, so that the next one finds no place.
    for (int i = 0; i < MAX_SCHERMI; i++)
        ASSERT_NE(apri_schermo(), 0u);
    const uint32_t davanti = s_schermi[0];
    const uint32_t in_piu = apri_schermo();
    // The extra screen still gets its record and a non-zero answer. The count, the front screen
    // and the lookup stay as if it had not been opened.
    EXPECT_NE(in_piu, 0u);
    EXPECT_EQ(s_n_schermi, MAX_SCHERMI);
    EXPECT_FALSE(e_schermo(in_piu));
    EXPECT_EQ(s_schermi[0], davanti);
}

TEST_F(Intuition, OpenScreenFailsWhenAPlaneCannotBeHad) {
    NuovoSchermo n;
    g_cpu.A[0] = scrivi_ns(n);
    // The limit is set after the NewScreen has been written, so that the two allowed allocations
    // are counted from inside the call. It is lifted right after the call so that later
    // allocations work again.
    os_alloca_prova_limite(2); // the Screen and its first plane only
    chiama(OPENSCREEN);
    os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
    EXPECT_EQ(g_cpu.D[0], 0u);
    // The failed screen must leave no trace: no table entry, and no first screen in the library's
    // base.
    EXPECT_EQ(s_n_schermi, 0);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::FirstScreen), 0u);
}

TEST_F(Intuition, MoveScreenMovesOnlyVerticallyAndEndsTheFrameWhenItMoves) {
    const uint32_t s = apri_schermo();
    g_cpu.A[0] = s;
    // A purely horizontal move changes neither edge, and since nothing moved no frame is waited
    // for.
    g_cpu.D[0] = 10;
    g_cpu.D[1] = 0;
    chiama(MOVESCREEN);
    EXPECT_EQ(r16(s + schermo::TopEdge), 0);
    EXPECT_EQ(r16(s + schermo::LeftEdge), 0);
    EXPECT_EQ(s_quadri, 0);

    g_cpu.A[0] = s;
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 20;
    // A marker in a register that AmigaOS calls must preserve. The frame waited for inside the
    // call must not disturb it either.
    g_cpu.D[5] = 0x1234;
    chiama(MOVESCREEN);
    EXPECT_EQ(r16(s + schermo::TopEdge), 20);
    EXPECT_EQ(s_quadri, 1);
    EXPECT_EQ(g_cpu.D[5], 0x1234u);

    g_cpu.A[0] = s;
    // From 20 the move would end at -980, and the top edge is held at 0.
    g_cpu.D[1] = uint32_t(-1000);
    chiama(MOVESCREEN);
    EXPECT_EQ(r16(s + schermo::TopEdge), 0);

    // Absolute: to y 50 from 0; relative: 5 further. D0 and D1 come back.
    g_cpu.A[0] = s;
    // The value 1 in D0 makes the position absolute. The 77 in D1 is a horizontal position, which
    // is ignored: the left edge is still 0 at the end.
    g_cpu.D[0] = 1;
    g_cpu.D[1] = 77;
    g_cpu.D[2] = 50;
    chiama(SCREENPOSITION);
    EXPECT_EQ(r16(s + schermo::TopEdge), 50);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(g_cpu.D[1], 77u);
    g_cpu.A[0] = s;
    // With 0 in D0 the same call is relative, so 50 + 5 gives 55.
    g_cpu.D[0] = 0;
    g_cpu.D[1] = 0;
    g_cpu.D[2] = 5;
    chiama(SCREENPOSITION);
    EXPECT_EQ(r16(s + schermo::TopEdge), 55);
    EXPECT_EQ(r16(s + schermo::LeftEdge), 0);
}

// ---- Windows ----

struct CasoFinestra {
    // The requested place, size and flags, then the place, size and top and left borders the
    // window must end up with.
    const char *nome;
    int16_t x, y, l, a;
    uint32_t flag;
    bool titolo;
    int atteso_x, atteso_y, atteso_l, atteso_a, bordo_alto, bordo_lato;
};

TEST_F(Intuition, OpenWindowPlacesSizesAndBordersTheWindow) {
    // The screen is 320 x 256. A window of 700 does not fit, so it moves to column 0 and keeps its
    // width. At row 200 a height of 100 passes the bottom, so the top becomes 256 - 100 = 156. A
    // size of 0 takes what is left: 320 - 20 = 300 and 256 - 30 = 226. A title or a bar gadget
    // raises the top border from 2 to 11, unless the window is borderless.
    const CasoFinestra casi[] = {
        {"700 wide at 50 keeps its width", 50, 10, 700, 100, 0, false, 0, 10, 700, 100, 2, 4},
        {"beyond the bottom moves up", 0, 200, 100, 100, 0, false, 0, 156, 100, 100, 2, 4},
        {"sizes 0 fill the screen", 20, 30, 0, 0, 0, false, 20, 30, 300, 226, 2, 4},
        {"negative edges become 0", -5, -7, 10, 10, 0, false, 0, 0, 10, 10, 2, 4},
        {"a title", 0, 0, 50, 50, 0, true, 0, 0, 50, 50, 11, 4},
        {"a drag bar", 0, 0, 50, 50, WFLG_DRAGBAR, false, 0, 0, 50, 50, 11, 4},
        {"a close box", 0, 0, 50, 50, WFLG_CLOSEGADGET, false, 0, 0, 50, 50, 11, 4},
        {"a depth gadget", 0, 0, 50, 50, WFLG_DEPTHGADGET, false, 0, 0, 50, 50, 11, 4},
        {"borderless with a title", 0, 0, 50, 50, WFLG_BORDERLESS, true, 0, 0, 50, 50, 0, 0},
    };
    const uint32_t s = apri_schermo();
    for (const CasoFinestra &c : casi) {
        SCOPED_TRACE(c.nome);
        NuovaFinestra n = finestra_in(c.x, c.y, c.l, c.a, c.flag);
        n.titolo = c.titolo ? stringa("T") : 0;
        const uint32_t w = apri_finestra(n);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(r16(w + LeftEdge), c.atteso_x);
        EXPECT_EQ(r16(w + TopEdge), c.atteso_y);
        EXPECT_EQ(r16(w + Width), c.atteso_l);
        EXPECT_EQ(r16(w + Height), c.atteso_a);
        EXPECT_EQ(int(m68k_read8(w + BorderTop)), c.bordo_alto);
        EXPECT_EQ(int(m68k_read8(w + BorderLeft)), c.bordo_lato);
        // The bottom border is 2 whether or not there is a title bar, and 0 for a borderless
        // window.
        const int bordo_basso = c.bordo_lato ? 2 : 0;
        // The inner size is the outer one less the borders: a 50 x 50 window with a title has 50 -
        // 8 = 42 by 50 - 11 - 2 = 37.
        EXPECT_EQ(r16(w + GZZWidth), c.atteso_l - 2 * c.bordo_lato);
        EXPECT_EQ(r16(w + GZZHeight), c.atteso_a - c.bordo_alto - bordo_basso);
        EXPECT_EQ(m68k_read32(w + WScreen), s);
        const uint32_t strato = m68k_read32(w + WLayer);
        const uint32_t rp = rp_di(w);
        // Layer bounds are inclusive, hence the - 1: a window at row 10 with height 100 ends at
        // row 109.
        EXPECT_EQ(r16(strato + layer::MinX), c.atteso_x);
        EXPECT_EQ(r16(strato + layer::MaxY), c.atteso_y + c.atteso_a - 1);
        EXPECT_EQ(m68k_read32(strato + layer::Window), w);
        // The layer and the RastPort point at each other, and drawing through the window lands in
        // the screen's own bitmap.
        EXPECT_EQ(m68k_read32(strato + layer::rp), rp);
        EXPECT_EQ(m68k_read32(rp + rastport::Layer), strato);
        EXPECT_EQ(m68k_read32(rp + rastport::BitMap), bm_di(s));
        EXPECT_EQ(m68k_read32(w + BorderRPort), rp);
        // The WindowPort exists even when no IDCMP class is asked for. It is marked PA_IGNORE, so
        // a message arriving there signals no task.
        const uint32_t porta = m68k_read32(w + WindowPort);
        EXPECT_EQ(m68k_read8(porta + nodo::ln_Type), NT_MSGPORT);
        EXPECT_EQ(m68k_read8(porta + msgport::mp_Flags), msgport::PA_IGNORE);
        EXPECT_EQ(m68k_read32(w + UserPort), 0u) << "no IDCMP, no port";
    }
}

TEST_F(Intuition, OpenWindowWithoutAnyScreenGivesZero) {
    NuovaFinestra n;
    // With no screen open the window has nothing to open on, and the answer must be 0.
    EXPECT_EQ(apri_finestra(n), 0u);
}

TEST_F(Intuition, SmartRefreshWindowKeepsWhatACoveringWindowHidesAndDrawingGoesIntoItsShadow) {
    const uint32_t s = apri_schermo();
    const uint32_t bm = bm_di(s);
    // A covers columns 10 to 109 and rows 10 to 59. B, at (60, 30) with the same size, hides
    // columns 60 to 109 and rows 30 to 59 of it.
    NuovaFinestra na = finestra_in(10, 10, 100, 50, WFLG_BORDERLESS);
    const uint32_t a = apri_finestra(na);
    riempi(rp_di(a), 3, 0, 0, 99, 49);
    NuovaFinestra nb = na;
    nb.x = 60;
    nb.y = 30;
    const uint32_t b = apri_finestra(nb);
    // B's rectangle is cleared; A outside it keeps its pen 3.
    EXPECT_EQ(pen(bm, 60, 30), 0);
    EXPECT_EQ(pen(bm, 109, 59), 0);
    EXPECT_EQ(pen(bm, 59, 30), 3);
    EXPECT_EQ(pen(bm, 60, 29), 3);

    // Drawing through A across B: the covered part only reaches A's shadow.
    riempi(rp_di(a), 2, 40, 30, 70, 30); // screen (50..80, 40)
    EXPECT_EQ(pen(bm, 55, 40), 2);
    // The pixel on the screen belongs to B and must not change.
    EXPECT_EQ(pen(bm, 65, 40), 0);
    const uint32_t strato_a = m68k_read32(a + WLayer);
    // The shadow is addressed in screen coordinates and holds one pen a byte. The pointer is null
    // outside the window, which is why column 9, one to the left of A, gives nullptr.
    ASSERT_NE(os_strato_ombra(strato_a, 65, 40), nullptr);
    EXPECT_EQ(*os_strato_ombra(strato_a, 65, 40), 2);
    // This row was not drawn over, so it still has the pen 3 that was saved when B covered it.
    EXPECT_EQ(*os_strato_ombra(strato_a, 65, 41), 3);
    EXPECT_EQ(os_strato_ombra(strato_a, 9, 10), nullptr);
    EXPECT_NE(os_strato_ombra(m68k_read32(b + WLayer), 65, 40), nullptr) << "B has its own";

    // Closing B brings A's hidden part back from the shadow, including what was drawn while it was
    // covered: pen 2 up to column 80 and pen 3 after it.
    chiudi_finestra(b);
    EXPECT_EQ(pen(bm, 65, 40), 2);
    EXPECT_EQ(pen(bm, 80, 40), 2);
    EXPECT_EQ(pen(bm, 81, 40), 3);
    EXPECT_EQ(pen(bm, 109, 59), 3);
    EXPECT_EQ(pen(bm, 110, 59), 0) << "outside A, never drawn";
    EXPECT_EQ(messaggi(a).size(), 0u);
}

TEST_F(Intuition, SimpleRefreshWindowGetsOneRefreshMessageAndClearedPixels) {
    const uint32_t s = apri_schermo();
    const uint32_t bm = bm_di(s);
    NuovaFinestra na =
        finestra_in(10, 10, 100, 50, WFLG_BORDERLESS | WFLG_SIMPLE_REFRESH, IDCMP_REFRESHWINDOW);
    const uint32_t a = apri_finestra(na);
    riempi(rp_di(a), 3, 0, 0, 99, 49);
    NuovaFinestra nb = finestra_in(30, 20, 50, 20, WFLG_BORDERLESS);
    const uint32_t b = apri_finestra(nb);
    riempi(rp_di(b), 1, 0, 0, 49, 19);
    // A simple refresh window keeps no shadow, so what B covers is lost and the program must draw
    // it again.
    EXPECT_EQ(os_strato_ombra(m68k_read32(a + WLayer), 40, 25), nullptr);
    // The uncovered part, columns 30 to 79 and rows 20 to 39, is cleared to pen 0, and A is asked
    // once to refresh. Column 29 was not covered and keeps its pen.
    chiudi_finestra(b);
    EXPECT_EQ(pen(bm, 40, 25), 0);
    EXPECT_EQ(pen(bm, 79, 39), 0);
    EXPECT_EQ(pen(bm, 29, 25), 3);
    const auto m = messaggi(a);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].first, IDCMP_REFRESHWINDOW);
    EXPECT_EQ(m[0].second, 0u);
    // The message is looked at while still queued: the first node of the UserPort's list is the
    // message itself.
    const uint32_t msg = m68k_read32(m68k_read32(a + UserPort) + msgport::mp_MsgList);
    EXPECT_EQ(m68k_read16(msg + intuimessage::mn_Length), intuimessage::DIM);
    // Replies go to the window's own WindowPort, where the library finds the messages it can free.
    EXPECT_EQ(m68k_read32(msg + intuimessage::mn_ReplyPort), m68k_read32(a + WindowPort));
    EXPECT_EQ(m68k_read32(msg + intuimessage::IDCMPWindow), a);
    EXPECT_EQ(m68k_read8(msg + nodo::ln_Type), NT_MESSAGE);
    // The UserPort signals the task that opened the window.
    const uint32_t porta = m68k_read32(a + UserPort);
    EXPECT_EQ(m68k_read32(porta + msgport::mp_SigTask), principale);
    // The port holds a signal number and the task a mask, so the number is turned into a bit
    // before the test.
    EXPECT_NE(m68k_read32(principale + task::tc_SigRecvd) &
                  (1u << m68k_read8(porta + msgport::mp_SigBit)),
              0u);
}

TEST_F(Intuition, ScreenDrawingOutsideEveryWindowIsLostUnderAWindowThatComesAndGoes) {
    const uint32_t s = apri_schermo();
    const uint32_t rp = s + schermo::RastPort;
    riempi(rp, 3, 0, 0, 319, 255);
    NuovaFinestra n = finestra_in(100, 100, 20, 20, WFLG_BORDERLESS);
    // The window covers columns and rows 100 to 119. Opening it clears them, and no shadow exists
    // for drawing made on the screen itself, so closing it leaves pen 0.
    chiudi_finestra(apri_finestra(n));
    EXPECT_EQ(pen(bm_di(s), 110, 110), 0);
    EXPECT_EQ(pen(bm_di(s), 99, 110), 3);
}

TEST_F(Intuition, BackdropWindowGoesBehindEveryOtherWindow) {
    const uint32_t s = apri_schermo();
    NuovaFinestra n;
    n.flag = WFLG_BORDERLESS;
    const uint32_t a = apri_finestra(n);
    const uint32_t b = apri_finestra(n);
    n.flag = WFLG_BORDERLESS | WFLG_BACKDROP;
    const uint32_t c = apri_finestra(n);
    // A backdrop window joins behind the ordinary ones although it is the newest.
    EXPECT_EQ(lista(s), (std::vector<uint32_t>{b, a, c}));
    const uint32_t d = apri_finestra(n);
    // Among backdrop windows the newer one stands in front, so d comes between the ordinary
    // windows and c.
    EXPECT_EQ(lista(s), (std::vector<uint32_t>{b, a, d, c}));
    n.flag = WFLG_BORDERLESS;
    const uint32_t e = apri_finestra(n);
    // An ordinary window still opens at the very front, ahead of both groups.
    EXPECT_EQ(lista(s), (std::vector<uint32_t>{e, b, a, d, c}));
    chiudi_finestra(a);
    EXPECT_EQ(lista(s), (std::vector<uint32_t>{e, b, d, c}));
}

TEST_F(Intuition, WindowsInFrontAreReportedFrontToBackUpToTheCapacity) {
    apri_schermo();
    // A covers (0, 0) to (99, 99). Of the later windows, the one at column 50 lies within it and
    // the one at (90, 90) overlaps its corner.
    NuovaFinestra n = finestra_in(0, 0, 100, 100, WFLG_BORDERLESS);
    const uint32_t a = apri_finestra(n);
    n.x = 200; // beside A: not reported
    const uint32_t b = apri_finestra(n);
    n.x = 50;
    n.l = 10;
    n.a = 10;
    apri_finestra(n);
    n.x = 90;
    n.y = 90;
    n.l = 30;
    n.a = 30;
    apri_finestra(n);
    Rettangolo r[8];
    // The window opened last is in front and comes first. Its rectangle is reported whole, up to
    // 119, and is not cut to A's edge at 99.
    ASSERT_EQ(os_strato_coperture(m68k_read32(a + WLayer), r, 8), 2);
    EXPECT_EQ(r[0].x0, 90);
    EXPECT_EQ(r[0].y0, 90);
    EXPECT_EQ(r[0].x1, 119);
    EXPECT_EQ(r[0].y1, 119);
    EXPECT_EQ(r[1].x0, 50);
    EXPECT_EQ(r[1].x1, 59);
    // With room for one rectangle the count stops at one, and the one kept is the front window's.
    EXPECT_EQ(os_strato_coperture(m68k_read32(a + WLayer), r, 1), 1);
    EXPECT_EQ(r[0].x0, 90);
    EXPECT_EQ(os_strato_coperture(m68k_read32(b + WLayer), r, 8), 0);
    // A layer of 0 is accepted and counts as covered by nothing.
    EXPECT_EQ(os_strato_coperture(0, r, 8), 0);
}

TEST_F(Intuition, ClosingTheActiveWindowActivatesTheOneActiveBeforeIt) {
    apri_schermo();
    NuovaFinestra n;
    n.idcmp = IDCMP_ACTIVEWINDOW;
    const uint32_t a = apri_finestra(n);
    EXPECT_EQ(s_attiva, a) << "the first window is activated: none was active";
    const uint32_t b = apri_finestra(n);
    EXPECT_EQ(s_attiva, a) << "without WFLG_ACTIVATE the active window stays";
    n.flag = WFLG_ACTIVATE;
    const uint32_t c = apri_finestra(n);
    EXPECT_EQ(s_attiva, c);
    EXPECT_EQ(m68k_read32(a + Flags) & WFLG_WINDOWACTIVE, 0u);
    EXPECT_NE(m68k_read32(c + Flags) & WFLG_WINDOWACTIVE, 0u);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveWindow), c);
    // Window a asked for ACTIVEWINDOW, so an empty queue means that nothing was sent, not that the
    // class was filtered out.
    EXPECT_TRUE(messaggi(a).empty()) << "opening sends no ACTIVEWINDOW";

    // Window b stands in front of a, yet a becomes active because it was the active one before c.
    // Unlike opening, this does send a message to the window that becomes active.
    chiudi_finestra(c);
    EXPECT_EQ(s_attiva, a);
    EXPECT_NE(m68k_read32(a + Flags) & WFLG_WINDOWACTIVE, 0u);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveWindow), a);
    EXPECT_EQ(messaggi(a), (std::vector<std::pair<uint32_t, uint32_t>>{{IDCMP_ACTIVEWINDOW, 0}}));
    EXPECT_TRUE(messaggi(b).empty());

    // Without a predecessor still open: the front window of the screen.
    chiudi_finestra(a);
    EXPECT_EQ(s_attiva, b);
    EXPECT_EQ(messaggi(b).size(), 1u);
    // With the last window gone the active window goes back to 0, both natively and in the
    // library's base.
    chiudi_finestra(b);
    EXPECT_EQ(s_attiva, 0u);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveWindow), 0u);
    EXPECT_EQ(s_n_finestre, 0);
}

TEST_F(Intuition, ActivateWindowMovesTheFlagAndRedrawsBothFramesWithoutMessages) {
    const uint32_t s = apri_schermo();
    NuovaFinestra n;
    // Both classes are asked for, so the empty queues at the end show that the call sends neither
    // message.
    n.idcmp = IDCMP_ACTIVEWINDOW | IDCMP_INACTIVEWINDOW;
    n.titolo = stringa("A");
    n.l = 60;
    n.a = 30;
    const uint32_t a = apri_finestra(n);
    n.x = 100;
    const uint32_t b = apri_finestra(n);
    const uint32_t bm = bm_di(s);
    // Active: the bar in the block pen (1); inactive: in the detail pen (0).
    EXPECT_EQ(pen(bm, 50, 5), 1);
    EXPECT_EQ(pen(bm, 150, 5), 0);
    g_cpu.A[0] = b;
    // A marker in a register the call must preserve while it redraws the two frames.
    g_cpu.D[3] = 0xCAFE;
    chiama(ACTIVATEWINDOW);
    EXPECT_EQ(g_cpu.D[3], 0xCAFEu);
    EXPECT_EQ(s_attiva, b);
    EXPECT_EQ(m68k_read32(a + Flags) & WFLG_WINDOWACTIVE, 0u);
    EXPECT_NE(m68k_read32(b + Flags) & WFLG_WINDOWACTIVE, 0u);
    EXPECT_EQ(m68k_read32(s_ibase + ibase::ActiveWindow), b);
    EXPECT_EQ(pen(bm, 50, 5), 0);
    EXPECT_EQ(pen(bm, 150, 5), 1);
    EXPECT_TRUE(messaggi(a).empty());
    EXPECT_TRUE(messaggi(b).empty());
}

TEST_F(Intuition, FrameCloseBoxAndTitleCutToWhatFits) {
    NuovoSchermo ns;
    // Two planes give pens 0 to 3, enough to tell the outline, the marks and the untouched inside
    // apart.
    ns.prof = 2;
    const uint32_t s = apri_schermo(ns);
    const uint32_t bm = bm_di(s);
    NuovaFinestra n = finestra_in(0, 0, 100, 40, WFLG_CLOSEGADGET);
    n.titolo = stringa("MMMMMMMMMMMMMMMM"); // 16 x 8 pixels: only 9 fit from 24
    n.dettaglio = 2;
    n.blocco = 1;
    const uint32_t w = apri_finestra(n);
    ASSERT_EQ(m68k_read8(w + BorderTop), 11u);
    // Active: bar 1 (block), marks 2 (detail); the outline in block.
    EXPECT_EQ(pen(bm, 0, 0), 1);
    EXPECT_EQ(pen(bm, 99, 39), 1);
    EXPECT_EQ(pen(bm, 0, 20), 1);
    // Row 10 is the last row of the 11-row top border.
    EXPECT_EQ(pen(bm, 50, 10), 1) << "the line under the bar";
    EXPECT_EQ(pen(bm, 50, 20), 0) << "inside, untouched";
    // Column 19 is the separator to the right of the close box, running through the bar from row 1
    // to row 9.
    EXPECT_EQ(pen(bm, 19, 1), 2);
    EXPECT_EQ(pen(bm, 19, 9), 2);
    // The box runs from (7, 3) to (12, 7), and its hole takes in columns 9 and 10 of row 5. These
    // points are corners and edges, so a box shifted by one pixel fails.
    EXPECT_EQ(pen(bm, 7, 3), 2);
    EXPECT_EQ(pen(bm, 12, 7), 2);
    EXPECT_EQ(pen(bm, 9, 5), 1) << "the box's hole in the bar pen";
    EXPECT_EQ(pen(bm, 10, 5), 1);
    EXPECT_EQ(pen(bm, 8, 5), 2);
    EXPECT_EQ(pen(bm, 15, 5), 1) << "bar";
    // Counts the detail pen's pixels over rows 1 to 9 of the bar, between two inclusive columns.
    // It tells where characters were drawn without relying on their exact shape.
    auto segni_in = [&](int x0, int x1) {
        int n_segni = 0;
        for (int x = x0; x <= x1; x++)
            for (int y = 1; y <= 9; y++)
                n_segni += pen(bm, x, y) == 2;
        return n_segni;
    };
    EXPECT_EQ(segni_in(20, 23), 0);
    EXPECT_GT(segni_in(24, 31), 0) << "the first character";
    // Characters are 8 pixels wide and start at column 24, so the ninth covers 24 + 64 = 88 to 95.
    // The tenth would end at 103, beyond the limit of 97.
    EXPECT_GT(segni_in(88, 95), 0) << "the ninth character";
    EXPECT_EQ(segni_in(96, 98), 0) << "a tenth would pass Width - 3";
    // The guest's pens and mode are as before the frame.
    EXPECT_EQ(m68k_read8(rp_di(w) + rastport::FgPen), 1u);
    EXPECT_EQ(m68k_read8(rp_di(w) + rastport::DrawMode), JAM2);
}

TEST_F(Intuition, FramePensOf255AreTheScreensPens) {
    NuovoSchermo ns;
    ns.prof = 2;
    ns.dettaglio = 3;
    ns.blocco = 2;
    const uint32_t s = apri_schermo(ns);
    NuovaFinestra n;
    n.l = 50;
    n.a = 20;
    n.titolo = stringa("x");
    // A pen of 255 means "take the screen's". The screen's pens are set to 3 and 2 so that they
    // cannot be mistaken for the usual 0 and 1.
    n.dettaglio = 255;
    n.blocco = 255;
    apri_finestra(n);
    EXPECT_EQ(pen(bm_di(s), 0, 0), 2) << "outline in the screen's block pen";
    EXPECT_EQ(pen(bm_di(s), 40, 5), 2) << "active bar in block";
}

TEST_F(Intuition, MoveWindowStaysOnTheScreenAndSizeWindowHasNoLimits) {
    apri_schermo();
    NuovaFinestra n = finestra_in(10, 20, 100, 50, WFLG_BORDERLESS);
    const uint32_t w = apri_finestra(n);
    const uint32_t strato = m68k_read32(w + WLayer);
    struct Caso {
        int32_t dx, dy;
        int x, y;
    };
    // Each move starts where the last one ended. The limits come from the 320 x 256 screen: 320 -
    // 100 = 220 across and 256 - 50 = 206 down. A move too far stops at the edge and is not
    // refused.
    const Caso casi[] = {
        {1000, 0, 220, 20}, {-1000, 0, 0, 20}, {5, 7, 5, 27}, {0, 1000, 5, 206}, {0, -1000, 5, 0}};
    for (const Caso &c : casi) {
        g_cpu.A[0] = w;
        g_cpu.D[0] = uint32_t(c.dx);
        g_cpu.D[1] = uint32_t(c.dy);
        chiama(MOVEWINDOW);
        EXPECT_EQ(r16(w + LeftEdge), c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(r16(w + TopEdge), c.y) << c.dx << "," << c.dy;
        // The layer must follow the window at each move, since covering and drawing go by the
        // layer's bounds.
        EXPECT_EQ(r16(strato + layer::MinX), c.x);
        EXPECT_EQ(r16(strato + layer::MaxX), c.x + 99);
        EXPECT_EQ(r16(strato + layer::MinY), c.y);
        EXPECT_EQ(r16(strato + layer::MaxY), c.y + 49);
    }
    g_cpu.A[0] = w;
    // The arguments are changes, not sizes: 100 + 500 = 600 and 50 - 10 = 40. The width passes the
    // screen's 320 and is not cut.
    g_cpu.D[0] = 500;
    g_cpu.D[1] = uint32_t(-10);
    chiama(SIZEWINDOW);
    EXPECT_EQ(r16(w + Width), 600);
    EXPECT_EQ(r16(w + Height), 40);
    EXPECT_EQ(r16(strato + layer::MaxX), 5 + 599);
    EXPECT_EQ(r16(strato + layer::MaxY), 39);
    // The inner width keeps the value it had at opening; SizeWindow does not update it.
    EXPECT_EQ(r16(w + GZZWidth), 100);
}

TEST_F(Intuition, WindowMovedOffItsShadowIsRestoredAsZeroAndAskedToRefresh) {
    const uint32_t s = apri_schermo();
    NuovaFinestra na;
    na.l = 20;
    na.a = 20;
    na.flag = WFLG_BORDERLESS;
    na.idcmp = IDCMP_REFRESHWINDOW;
    const uint32_t a = apri_finestra(na);
    g_cpu.A[0] = a;
    g_cpu.D[0] = 50;
    g_cpu.D[1] = 0;
    chiama(MOVEWINDOW); // A now 50..69, its shadow still 0..19
    riempi(rp_di(a), 3, 0, 0, 19, 19);
    // The second window covers columns 60 to 79, and so hides columns 60 to 69 of A in its new
    // place.
    NuovaFinestra nb = na;
    nb.x = 60;
    nb.idcmp = 0;
    const uint32_t b = apri_finestra(nb);
    // The shadow stays where the window first opened, so a column of the new place has nowhere to
    // be saved.
    EXPECT_EQ(os_strato_ombra(m68k_read32(a + WLayer), 65, 5), nullptr);
    chiudi_finestra(b);
    // With nothing saved, the uncovered pixel becomes 0 and A gets a refresh message, though it is
    // not a simple refresh window. Column 55 was not covered and keeps its pen.
    EXPECT_EQ(pen(bm_di(s), 65, 5), 0);
    EXPECT_EQ(pen(bm_di(s), 55, 5), 3);
    EXPECT_EQ(messaggi(a).size(), 1u);
}

// ---- The mends ----

TEST_F(Intuition, CloseScreenWithWindowsOpenAnswersFalseAndKeepsThePlanes) {
    // Measured before the screen opens, so the last check can tell whether closing it returns its
    // chip memory in full.
    const uint32_t chip = os_disponibile(MEMF_CHIP);
    const uint32_t s = apri_schermo();
    const uint32_t piano0 = m68k_read32(s + schermo::BitMap + bitmap::Planes);
    NuovaFinestra n;
    const uint32_t w = apri_finestra(n);
    // Measured with the window open, so that the refused close can be shown to have freed nothing.
    const uint32_t chip_aperto = os_disponibile(MEMF_CHIP);
    g_cpu.A[0] = s;
    chiama(CLOSESCREEN);
    // The refusal must leave the screen listed and its planes in place, since the open window
    // still draws into them.
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_TRUE(e_schermo(s));
    EXPECT_EQ(m68k_read32(s + schermo::BitMap + bitmap::Planes), piano0);
    EXPECT_EQ(os_disponibile(MEMF_CHIP), chip_aperto);
    chiudi_finestra(w);
    g_cpu.A[0] = s;
    // Once the window is gone, the same call succeeds and answers 1.
    chiama(CLOSESCREEN);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_FALSE(e_schermo(s));
    EXPECT_EQ(m68k_read32(s_ibase + ibase::FirstScreen), 0u);
    EXPECT_EQ(os_disponibile(MEMF_CHIP), chip) << "every plane back";
}

TEST_F(Intuition, CloseWindowFreesTheUserPortSignalInThePortsOwnTask) {
    apri_schermo();
    NuovaFinestra n;
    n.idcmp = IDCMP_REFRESHWINDOW | IDCMP_ACTIVEWINDOW;
    const uint32_t w = apri_finestra(n);
    const uint32_t porta = m68k_read32(w + UserPort);
    ASSERT_NE(porta, 0u);
    // The port keeps the number of its signal, while the task's record of allocated signals is a
    // mask.
    const uint32_t bit = 1u << m68k_read8(porta + msgport::mp_SigBit);
    ASSERT_NE(m68k_read32(principale + task::tc_SigAlloc) & bit, 0u);
    // Two messages are left unanswered on purpose: closing the window has to free them as well.
    manda(w, IDCMP_REFRESHWINDOW, 0, 0);
    manda(w, IDCMP_ACTIVEWINDOW, 0, 0);
    ASSERT_EQ(messaggi(w).size(), 2u);

    // Another task closes the window: its own signals stay as they are.
    const uint32_t altro = os_alloca(task::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // The upper sixteen bits, which Exec hands out to programs, are set as allocated here. If the
    // signal were freed in the closing task, one of them would be cleared.
    m68k_write32(altro + task::tc_SigAlloc, 0xFFFF0000u);
    const uint32_t libera = os_disponibile(0);
    const uint32_t prima = os_task;
    // The closing runs with the other task as the current one, which is put back at once so that
    // the checks see the usual state.
    os_task = altro;
    chiudi_finestra(w);
    os_task = prima;
    EXPECT_EQ(m68k_read32(altro + task::tc_SigAlloc), 0xFFFF0000u);
    EXPECT_EQ(m68k_read32(principale + task::tc_SigAlloc) & bit, 0u);
    // One message takes 56 bytes, so the free memory must grow by exactly two of them.
    EXPECT_EQ(os_disponibile(0), libera + 2 * 56) << "both messages freed";
    EXPECT_TRUE(messaggi(w).empty());
}

TEST_F(Intuition, MessagesNeedTheClassAndAPortAndRepliedOnesAreFreed) {
    apri_schermo();
    NuovaFinestra n;
    n.idcmp = IDCMP_REFRESHWINDOW;
    const uint32_t w = apri_finestra(n);
    manda(w, IDCMP_ACTIVEWINDOW, 0, 0);
    EXPECT_TRUE(messaggi(w).empty()) << "a class the window does not ask for";
    // A window of 0 must be passed over without harm.
    manda(0, IDCMP_REFRESHWINDOW, 0, 0);
    n.idcmp = 0;
    const uint32_t senza = apri_finestra(n);
    // The class is written straight into the record of a window opened without IDCMP. The class
    // test then passes, and only the lack of a port can stop the message.
    m68k_write32(senza + IDCMPFlags, IDCMP_REFRESHWINDOW);
    manda(senza, IDCMP_REFRESHWINDOW, 0, 0); // no UserPort: nothing
    // At 50 frames a second, 60 frames are 1 second and 200000 microseconds, the two values
    // checked in the message.
    g_os_quadri = 60;                        // 1.2 seconds
    manda(w, IDCMP_REFRESHWINDOW, 7, 0x1234);
    const uint32_t porta = m68k_read32(w + UserPort);
    const uint32_t m = os_prendi_msg(porta);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(m68k_read16(m + intuimessage::Code), 7u);
    EXPECT_EQ(m68k_read32(m + intuimessage::IAddress), 0x1234u);
    EXPECT_EQ(m68k_read32(m + intuimessage::Seconds), 1u);
    EXPECT_EQ(m68k_read32(m + intuimessage::Micros), 200000u);
    // The reply moves the message to the WindowPort, where it waits until the next one is sent to
    // this window.
    os_rispondi_msg(m);
    EXPECT_FALSE(os_lista_vuota(m68k_read32(w + WindowPort) + msgport::mp_MsgList));
    const uint32_t libera = os_disponibile(0);
    // Sending first frees the replied messages. One goes and one of the same size is made, so the
    // free memory is unchanged.
    manda(w, IDCMP_REFRESHWINDOW, 0, 0);
    EXPECT_TRUE(os_lista_vuota(m68k_read32(w + WindowPort) + msgport::mp_MsgList));
    EXPECT_EQ(os_disponibile(0), libera) << "the replied one freed, a new one made";
}

// ---- The tag-list front ends ----

TEST_F(Intuition, OpenScreenTagListSizesModesPensErrorAndInterleavedPlanes) {
    const uint32_t penne = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    // The first pen is given as 2, and 0xFFFF ends the array, so the pens after it take their
    // defaults.
    m68k_write16(penne, 2);
    m68k_write16(penne + 2, 0xFFFF);
    const uint32_t errore = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    // The 99 is neither success nor a failure code used here, so reading 0 later proves that the
    // call wrote its answer.
    m68k_write32(errore, 99);
    g_cpu.A[0] = 0;
    // The list gives width, height, depth, the pen array, the place for the error and a request
    // for interleaved planes.
    g_cpu.A[1] = tag({{0x80000023, 640},
                      {0x80000024, 512},
                      {0x80000025, 3},
                      {0x8000003A, penne},
                      {0x8000002A, errore},
                      {0x80000042, 1}});
    chiama(OPENSCREENTAGLIST);
    const uint32_t s = g_cpu.D[0];
    ASSERT_NE(s, 0u);
    EXPECT_EQ(m68k_read32(errore), 0u);
    // No mode was given: 640 columns ask for HIRES and 512 rows for LACE.
    EXPECT_EQ(m68k_read16(s + schermo::ViewPort + viewport::Modes), schermo::HIRES | schermo::LACE);
    EXPECT_EQ(m68k_read16(s + schermo::Flags), schermo::CUSTOMSCREEN);
    const PenneSchermo *p = penne_di(s, false);
    ASSERT_NE(p, nullptr);
    const uint16_t attese[N_PENNE] = {2, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1};
    for (int i = 0; i < N_PENNE; i++)
        EXPECT_EQ(p->penne[i], attese[i]) << i;
    const uint32_t bm = s + schermo::BitMap;
    // With interleaved planes, one row of the bitmap holds that row of the three planes one after
    // the other: 3 x 80 = 240 bytes. The planes therefore start 80 bytes apart within one block.
    EXPECT_EQ(m68k_read16(bm + bitmap::BytesPerRow), 80u * 3);
    EXPECT_EQ(m68k_read8(bm + bitmap::Flags), bitmap::BMF_INTERLEAVED);
    const uint32_t piano0 = m68k_read32(bm + bitmap::Planes);
    EXPECT_EQ(m68k_read32(bm + bitmap::Planes + 4), piano0 + 80);
    EXPECT_EQ(m68k_read32(bm + bitmap::Planes + 8), piano0 + 160);
    // The request is passed on through a shared variable. It must be back at 0, or the next screen
    // would be interleaved too.
    EXPECT_EQ(s_ns_interleaved, 0);

    // A plain screen after it is not interleaved; the interleaved one's
    // single block goes back whole.
    const uint32_t s2 = apri_schermo();
    EXPECT_EQ(m68k_read8(s2 + schermo::BitMap + bitmap::Flags), 0u);
    const uint32_t chip = os_disponibile(MEMF_CHIP);
    g_cpu.A[0] = s;
    chiama(CLOSESCREEN);
    // The three planes are one allocation of 240 x 512 = 122880 bytes, returned in one piece.
    EXPECT_EQ(os_disponibile(MEMF_CHIP), chip + 80u * 3 * 512);

    // A new screen reuses the closed screen's pen record.
    g_cpu.A[0] = 0;
    g_cpu.A[1] = tag({{0x80000032, 0x8000}});
    chiama(OPENSCREENTAGLIST);
    const uint32_t s3 = g_cpu.D[0];
    // The record is the same one, so p now describes the new screen. Its first pen must be the
    // default 0 again, not the 2 left by the closed screen.
    EXPECT_EQ(penne_di(s3, false), p);
    EXPECT_EQ(p->penne[0], 0);
    EXPECT_EQ(m68k_read16(s3 + schermo::ViewPort + viewport::Modes), schermo::HIRES);
    EXPECT_EQ(penne_di(s2, false), nullptr) << "only OpenScreenTagList makes pen records";
}

TEST_F(Intuition, OpenScreenTagListReportsAFailedScreen) {
    const uint32_t errore = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = 0;
    // The screen needs two planes. The limit set below lets the first be had and makes the second
    // fail.
    g_cpu.A[1] = tag({{0x80000025, 2}, {0x8000002A, errore}});
    os_alloca_prova_limite(3); // the NewScreen copy, the Screen, one plane
    chiama(OPENSCREENTAGLIST);
    os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
    EXPECT_EQ(g_cpu.D[0], 0u);
    // The caller learns of the failure twice: 0 in D0 and a non-zero code in the place it named.
    EXPECT_EQ(m68k_read32(errore), 1u);
}

TEST_F(Intuition, OpenWindowTagListInnerSizeScreenPensAndFlagOrder) {
    const uint32_t s = apri_schermo();
    g_cpu.A[0] = 0;
    // These tags give the inner size, to which the borders are added: 200 + 4 + 4 = 208 and 100 +
    // 11 + 2 = 113.
    g_cpu.A[1] = tag({{0x80000076, 200}, {0x80000077, 100}});
    chiama(OPENWINDOWTAGLIST);
    const uint32_t w = g_cpu.D[0];
    ASSERT_NE(w, 0u);
    // The call was made without a NewWindow, and whatever it uses in its place must not show in
    // the caller's A0.
    EXPECT_EQ(g_cpu.A[0], 0u);
    EXPECT_EQ(r16(w + Width), 208);
    EXPECT_EQ(r16(w + Height), 113);
    EXPECT_EQ(m68k_read32(w + WScreen), s);
    // Without pen tags both pens are 255, which the frame takes as the screen's own.
    EXPECT_EQ(m68k_read8(w + DetailPen), 255u);
    EXPECT_EQ(m68k_read8(w + BlockPen), 255u);

    g_cpu.A[0] = 0;
    // Tags are applied in order, and the flags tag replaces the whole value. The activation asked
    // for before it is lost, and the window opens inactive.
    g_cpu.A[1] = tag({{0x80000089, 1}, {0x8000006B, WFLG_BORDERLESS}});
    chiama(OPENWINDOWTAGLIST);
    EXPECT_EQ(m68k_read32(g_cpu.D[0] + Flags), WFLG_BORDERLESS);
    g_cpu.A[0] = 0;
    // In the opposite order the activation is added to the flags already set, and both remain.
    g_cpu.A[1] = tag({{0x8000006B, WFLG_BORDERLESS}, {0x80000089, 1}, {0x80000076, 10}});
    chiama(OPENWINDOWTAGLIST);
    const uint32_t w3 = g_cpu.D[0];
    // WFLG_WINDOWACTIVE is masked out because it reports a state: it is set when the window
    // becomes active, not by the tags.
    EXPECT_EQ(m68k_read32(w3 + Flags) & ~WFLG_WINDOWACTIVE, WFLG_BORDERLESS | WFLG_ACTIVATE);
    EXPECT_EQ(r16(w3 + Width), 10) << "borderless: the inner width is the width";
    EXPECT_EQ(s_attiva, w3);
}

// ---- The library ----

TEST_F(Intuition, LibraryBaseAndMissingVectorsAnswerThroughTheBridge) {
    EXPECT_EQ(os_base("intuition.library"), s_ibase);
    EXPECT_EQ(m68k_read16(s_ibase + libreria::lib_Version), 40u);
    EXPECT_EQ(m68k_read16(s_ibase + libreria::lib_PosSize), 256u);
    // A vector takes 6 bytes below the base, so the negative size is the number of vectors times
    // 6.
    EXPECT_EQ(m68k_read16(s_ibase + libreria::lib_NegSize), 138u * 6);
    EXPECT_EQ(m68k_read8(s_ibase + nodo::ln_Type), NT_LIBRARY);
    testing::internal::CaptureStderr();
    // A non-zero start value, so that the 0 read afterwards must come from the missing vector's
    // answer.
    g_cpu.D[0] = 77;
    // Calls go to the base minus the vector's offset, as a guest program makes them. A vector that
    // is not there prints its name and offset and goes on.
    os_chiama_68k(s_ibase - 402); // AlohaWorkbench
    EXPECT_EQ(g_cpu.D[0], 0u);
    os_chiama_68k(s_ibase - 510); // LockPubScreen, named by the V40 rows
    os_chiama_68k(s_ibase - 6);   // Open
    EXPECT_EQ(g_cpu.D[0], s_ibase);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[os] manca intuition.library/AlohaWorkbench (LVO -402)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[os] manca intuition.library/LockPubScreen (LVO -510)\n"),
              std::string::npos)
        << err;
    // A native vector through the bridge: the same as calling it.
    g_cpu.A[0] = scrivi_ns({});
    os_chiama_68k(s_ibase - OPENSCREEN);
    EXPECT_TRUE(e_schermo(g_cpu.D[0]));
}

TEST_F(Intuition, TheDumpPrintsScreensColoursPlanesAndWindows) {
    const uint32_t s = apri_schermo();
    // The rectangle is 8 pixels by 2 rows in pen 1. That sets one whole byte in each of two rows
    // of plane 0 and nothing in plane 1.
    riempi(s + schermo::RastPort, 1, 0, 0, 7, 1); // 2 non-zero bytes in plane 0
    NuovaFinestra n = finestra_in(100, 50, 30, 20, WFLG_BORDERLESS, IDCMP_REFRESHWINDOW);
    const uint32_t w = apri_finestra(n);
    const uint32_t bm = bm_di(s);
    testing::internal::CaptureStderr();
    os_intuition_stato();
    const std::string err = testing::internal::GetCapturedStderr();
    char atteso[512];
    // The addresses are taken from the records and put into the expected text, which is then
    // compared as a whole, so a change in spacing fails too. The window has no border, so it adds
    // no non-zero bytes to the count.
    snprintf(atteso, sizeof atteso,
             "[intui] schermo 0 $%06X 320x256 prof 2 modi $0000 top 0, byte non nulli 2, colori: "
             "AAA 000 FFF 68B F00 0F0 00F FF0\n        piani: $%06X $%06X\n"
             "        finestra $%06X 100,50 30x20 idcmp $00000004 bitmap $%06X piano0 $%06X\n",
             s, m68k_read32(bm + bitmap::Planes), m68k_read32(bm + bitmap::Planes + 4), w, bm,
             m68k_read32(bm + bitmap::Planes));
    EXPECT_EQ(err, atteso);
}

// ---- The drawing helpers ----

TEST_F(Intuition, ImagePicksItsPlanesAndSendsCoveredPixelsToTheShadow) {
    NuovoSchermo ns;
    ns.prof = 2;
    const uint32_t s = apri_schermo(ns);
    const uint32_t bm = bm_di(s);
    NuovaFinestra n;
    n.l = 40;
    n.a = 20;
    n.flag = WFLG_BORDERLESS;
    const uint32_t a = apri_finestra(n);
    n.x = 20;
    n.l = 20;
    apri_finestra(n); // covers A's columns 20..39
    // A 32 x 2 image, one data plane: row 0 all set, row 1 all clear.
    const uint32_t dati = os_alloca(8, MEMF_CHIP | MEMF_CLEAR);
    m68k_write32(dati, 0xFFFFFFFFu);
    const uint32_t im = os_alloca(20, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(im + 0, 2);  // LeftEdge
    m68k_write16(im + 2, 3);  // TopEdge
    m68k_write16(im + 4, 32); // Width
    m68k_write16(im + 6, 2);  // Height
    m68k_write16(im + 8, 1);  // Depth
    m68k_write32(im + 10, dati);
    // PlanePick 1 sends the image's only data plane to plane 0. PlaneOnOff 2 then sets plane 1
    // over the whole rectangle, so a set bit gives pen 3 and a clear one pen 2.
    m68k_write8(im + 14, 1); // PlanePick
    m68k_write8(im + 15, 2); // PlaneOnOff
    // The call's offset is added to the image's own: 1 + 2 = 3 and 1 + 3 = 4. The image therefore
    // covers columns 3 to 34 and rows 4 and 5.
    disegna_immagine(rp_di(a), im, 1, 1);
    // Corner (3, 4): row 4 pen 3, row 5 pen 2 (plane 1 from PlaneOnOff).
    EXPECT_EQ(pen(bm, 3, 4), 3);
    EXPECT_EQ(pen(bm, 19, 4), 3);
    EXPECT_EQ(pen(bm, 19, 5), 2);
    EXPECT_EQ(pen(bm, 2, 4), 0);
    EXPECT_EQ(pen(bm, 20, 4), 0) << "covered by the window in front";
    const uint32_t strato = m68k_read32(a + WLayer);
    // Columns 20 to 34 lie under the other window and must be in the shadow instead. Column 34 is
    // the image's last, so 35 still holds the cleared background.
    EXPECT_EQ(*os_strato_ombra(strato, 20, 4), 3);
    EXPECT_EQ(*os_strato_ombra(strato, 34, 5), 2);
    EXPECT_EQ(*os_strato_ombra(strato, 35, 4), 0) << "past the image";
}

TEST_F(Intuition, BorderAndIntuiTextChainsDrawAndRestoreThePens) {
    const uint32_t s = apri_schermo();
    const uint32_t bm = bm_di(s);
    const uint32_t rp = s + schermo::RastPort;
    m68k_write8(rp + rastport::FgPen, 1);
    m68k_write8(rp + rastport::DrawMode, JAM1);
    // Two borders: a three-point line in pen 2, then a single point in 3.
    const uint32_t xy = os_alloca(12, MEMF_PUBLIC | MEMF_CLEAR);
    // Three points as pairs of x and y, shared by both borders: the second uses only the last
    // pair.
    const int16_t punti[] = {0, 0, 10, 0, 10, 5};
    for (int i = 0; i < 6; i++)
        m68k_write16(xy + 2 * uint32_t(i), uint16_t(punti[i]));
    const uint32_t b2 = os_alloca(16, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write8(b2 + 4, 3);
    m68k_write8(b2 + 7, 1);
    m68k_write32(b2 + 8, xy + 8); // (10, 5)
    m68k_write16(b2 + 0, 5);
    const uint32_t b1 = os_alloca(16, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(b1 + 0, 1);
    m68k_write8(b1 + 4, 2);
    m68k_write8(b1 + 6, JAM2);
    m68k_write8(b1 + 7, 3);
    m68k_write32(b1 + 8, xy);
    // The link at byte 12 leads to the second border, so one call has to draw both.
    m68k_write32(b1 + 12, b2);
    disegna_bordo(rp, b1, 10, 20);
    // The origin (10, 20) and the border's left offset of 1 turn the points into (11, 20), (21,
    // 20) and (21, 25). The line is open, so (20, 25) stays empty.
    EXPECT_EQ(pen(bm, 11, 20), 2);
    EXPECT_EQ(pen(bm, 21, 20), 2);
    EXPECT_EQ(pen(bm, 21, 25), 2);
    EXPECT_EQ(pen(bm, 20, 25), 0);
    EXPECT_EQ(pen(bm, 25, 25), 3) << "the single point at 10 + 5 + 10";
    // The pens and the mode set before the call must be back, although the two borders used pens 2
    // and 3.
    EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 1u);
    EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), JAM1);

    // "I" in pen 1 on pen 2, JAM2, baseline at y + TopEdge + 6.
    const uint32_t t = os_alloca(20, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write8(t + 0, 1);
    m68k_write8(t + 1, 2);
    m68k_write8(t + 2, JAM2);
    m68k_write16(t + 4, 3);
    m68k_write16(t + 6, 4);
    m68k_write32(t + 12, stringa("I"));
    stampa_itext(rp, t, 100, 100);
    // The cell's top line is at 100 + 4 + 6 - 6 = 104, its columns 103-110.
    int primo = 0, sfondo = 0;
    for (int y = 104; y < 112; y++)
        for (int x = 103; x < 111; x++) {
            primo += pen(bm, x, y) == 1;
            sfondo += pen(bm, x, y) == 2;
        }
    EXPECT_GT(primo, 0);
    EXPECT_GT(sfondo, 0);
    // In JAM2 the character's cell is filled completely, so the pixels in the two pens add up to 8
    // x 8 = 64, and none keeps what was below.
    EXPECT_EQ(primo + sfondo, 64);
    // The row above the cell stays untouched, which fixes the text's vertical place.
    EXPECT_EQ(pen(bm, 103, 103), 0);
    EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 1u);
    EXPECT_EQ(m68k_read8(rp + rastport::BgPen), 0u);
    EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), JAM1);
}

} // namespace
