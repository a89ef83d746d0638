// intuition's gadgets, images and requesters: the operations the intuition
// step calls and the vectors, over windows opened through OpenWindow; the
// gadget records, the window lists and the planes are read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/intuition_ingressi.h"
#include "os/strutture/gadget.h"
#include "tests/os/intuition_prova.h"

namespace {

using namespace intuition_prova;

// LVOs of the vectors under test.
constexpr int ADDGADGET = 42, DRAWIMAGE = 114, ENDREQUEST = 120, INITREQUESTER = 138,
              MODIFYPROP = 156, OFFGADGET = 174, ONGADGET = 186, REFRESHGADGETS = 222,
              REMOVEGADGET = 228, REQUEST = 240, INTUITEXTLENGTH = 330, REFRESHGLIST = 432,
              ADDGLIST = 438, REMOVEGLIST = 444, ACTIVATEGADGET = 462;

// Takes the SpecialInfo and Activation last because boolean gadgets need neither. The coordinates
// are signed so that the RELRIGHT and RELWIDTH kinds can be given negative offsets, and are stored
// as 16-bit two's complement. NextGadget and the render pointers are not written: the tests count
// on blocco handing back zeroed memory, and chain or decorate the gadget afterwards.
uint32_t nuovo_gadget(int16_t x, int16_t y, int16_t l, int16_t a, uint16_t flag, uint16_t tipo,
                      uint32_t speciale = 0, uint16_t attivazione = 0) {
    const uint32_t g = blocco(gadget::DIM);
    m68k_write16(g + gadget::LeftEdge, uint16_t(x));
    m68k_write16(g + gadget::TopEdge, uint16_t(y));
    m68k_write16(g + gadget::Width, uint16_t(l));
    m68k_write16(g + gadget::Height, uint16_t(a));
    m68k_write16(g + gadget::Flags, flag);
    m68k_write16(g + gadget::Activation, attivazione);
    m68k_write16(g + gadget::GadgetType, tipo);
    m68k_write32(g + gadget::SpecialInfo, speciale);
    return g;
}

// The arguments go by axis, pot then body, not in the order of the record. The vertical defaults,
// pot 0 and body $FFFF, describe a knob filling the height, so a horizontal test can leave them
// out. CWidth, CHeight and the resolutions stay as blocco leaves them, which lets a test tell
// whether the gadget has been drawn.
uint32_t nuova_prop(uint16_t flag, uint16_t hpot, uint16_t hbody, uint16_t vpot = 0,
                    uint16_t vbody = 0xFFFF) {
    const uint32_t pi = blocco(propinfo::DIM);
    m68k_write16(pi + propinfo::Flags, flag);
    m68k_write16(pi + propinfo::HorizPot, hpot);
    m68k_write16(pi + propinfo::VertPot, vpot);
    m68k_write16(pi + propinfo::HorizBody, hbody);
    m68k_write16(pi + propinfo::VertBody, vbody);
    return pi;
}

// A StringInfo with its own buffer of massimo bytes holding the text.
uint32_t nuova_stringa(int16_t massimo, const char *testo, int16_t pos = 0) {
    // NumChars and LongInt are not set here; a test that cares about their starting value writes
    // it itself.
    const uint32_t si = blocco(stringinfo::DIM);
    // The 8 spare bytes lie past what MaxChars allows, so a test can look just beyond the limit
    // and still read memory that belongs to this block.
    const uint32_t buffer = blocco(uint32_t(massimo) + 8);
    // The terminator is not copied: the text ends because the rest of the block is zero. The
    // caller has to keep testo shorter than massimo.
    for (size_t i = 0; testo[i]; i++)
        m68k_write8(buffer + uint32_t(i), uint8_t(testo[i]));
    m68k_write32(si + stringinfo::Buffer, buffer);
    m68k_write16(si + stringinfo::MaxChars, uint16_t(massimo));
    m68k_write16(si + stringinfo::BufferPos, uint16_t(pos));
    return si;
}

// Reads the text back through the record's Buffer pointer, so it shows what the guest would see.
// The limit of 256 ends the loop when a terminator has been overwritten, making that a failed
// comparison and not an endless read.
std::string testo_di(uint32_t si) {
    std::string t;
    const uint32_t b = m68k_read32(si + stringinfo::Buffer);
    for (uint32_t i = 0; i < 256 && m68k_read8(b + i); i++)
        t += char(m68k_read8(b + i));
    return t;
}

// An Image of one pixel row per data row, PlanePick and PlaneOnOff given.
uint32_t nuova_immagine(int16_t l, int16_t a, int16_t prof, uint32_t dati, uint8_t scelti,
                        uint8_t acceso) {
    // With depth 0, no data and PlanePick 0, no plane is taken from data and the image is a solid
    // block in the pen acceso: nuova_immagine(8, 4, 0, 0, 0, 1) paints 8 x 4 pixels in pen 1. Most
    // of the drawing tests use it this way, as a mark that is easy to read back.
    const uint32_t im = blocco(immagine::DIM);
    m68k_write16(im + immagine::Width, uint16_t(l));
    m68k_write16(im + immagine::Height, uint16_t(a));
    m68k_write16(im + immagine::Depth, uint16_t(prof));
    m68k_write32(im + immagine::ImageData, dati);
    m68k_write8(im + immagine::PlanePick, scelti);
    m68k_write8(im + immagine::PlaneOnOff, acceso);
    return im;
}

// The window's gadget list, first to last.
std::vector<uint32_t> lista(uint32_t w) {
    // The limit of 64 ends the walk if a faulty link has made the list circular; the comparison
    // with the expected list then fails instead of hanging.
    std::vector<uint32_t> v;
    for (uint32_t g = m68k_read32(w + finestra::FirstGadget); g && v.size() < 64;
         g = m68k_read32(g + gadget::NextGadget))
        v.push_back(g);
    return v;
}

// Gives each test a fresh screen and a 200 x 100 window. Tests draw through w or rp and read the
// result from the screen's bitmap bm with pen, so what is checked is the pixels in the planes and
// not the calls made.
class Gadget : public Fixture {
  protected:
    // The base set-up has to come first, since the screen and window are opened on what it
    // prepares. A failed ASSERT here keeps the test body from running with a zero window address.
    void SetUp() override {
        Fixture::SetUp();
        s = apri_schermo();
        ASSERT_NE(s, 0u);
        bm = bm_di(s);
        // Borderless at the screen's corner: window and bitmap coordinates
        // are the same.
        w = apri_finestra(0, 0, 200, 100, finestra::WFLG_BORDERLESS);
        ASSERT_NE(w, 0u);
        rp = rp_di(w);
    }
    // The first and last column of pen 1 in a row between x0 and x1.
    std::pair<int, int> pen1_in_riga(int y, int x0, int x1) const {
        // Both ends of the range are looked at. Without a pixel of pen 1 the result is {-1, -1}.
        // Only the extremes are noted, so a gap between them does not show here; the proportional
        // test counts the container's pixels for that.
        int primo = -1, ultimo = -1;
        for (int x = x0; x <= x1; x++)
            if (pen(bm, x, y) == 1) {
                if (primo < 0) primo = x;
                ultimo = x;
            }
        return {primo, ultimo};
    }
    // Guest addresses, not host pointers: the screen, its bitmap, the window and the window's
    // rastport. Zero means not opened.
    uint32_t s = 0, bm = 0, w = 0, rp = 0;
};

// ---- Geometry ----

TEST_F(Gadget, RectangleFollowsTheRelFlagsAndTheFirstRequester) {
    // x, y, l, a are the gadget's own fields; ax, ay, al, aa the rectangle expected in window
    // coordinates. richiesta says whether the window has a requester at (30, 40) at the time.
    struct Caso {
        const char *nome;
        uint16_t flag, tipo;
        int16_t x, y, l, a;
        bool richiesta;
        int32_t ax, ay, al, aa;
    };
    // Positions relative to the right or bottom count from the last column or row, 200 - 1 - 20 =
    // 179 and 100 - 1 - 10 = 89, while relative sizes are added to the full size, 200 - 8 = 192
    // and 100 - 20 = 80. The requester adds its corner: 5 + 30 = 35 and 6 + 40 = 46.
    const Caso casi[] = {
        {"plain", 0, 1, 5, 6, 30, 10, false, 5, 6, 30, 10},
        {"RELRIGHT", gadget::GFLG_RELRIGHT, 1, -20, 6, 30, 10, false, 179, 6, 30, 10},
        {"RELBOTTOM", gadget::GFLG_RELBOTTOM, 1, 5, -10, 30, 10, false, 5, 89, 30, 10},
        {"RELWIDTH", gadget::GFLG_RELWIDTH, 1, 5, 6, -8, 10, false, 5, 6, 192, 10},
        {"RELHEIGHT", gadget::GFLG_RELHEIGHT, 1, 5, 6, 30, -20, false, 5, 6, 30, 80},
        {"requester gadget", 0, gadget::GTYP_REQGADGET | 1, 5, 6, 30, 10, true, 35, 46, 30, 10},
        {"requester gadget, no requester", 0, gadget::GTYP_REQGADGET | 1, 5, 6, 30, 10, false, 5, 6,
         30, 10},
        {"requester placement only for requester gadgets", 0, 1, 5, 6, 30, 10, true, 5, 6, 30, 10},
    };
    const uint32_t r = blocco(requester::DIM);
    m68k_write16(r + requester::LeftEdge, 30);
    m68k_write16(r + requester::TopEdge, 40);
    for (const Caso &c : casi) {
        // Written for each case, also when it is 0, so that the requester of one case does not
        // move the gadget of the next.
        m68k_write32(w + finestra::FirstRequest, c.richiesta ? r : 0);
        const uint32_t g = nuovo_gadget(c.x, c.y, c.l, c.a, c.flag, c.tipo);
        int32_t x, y, l, a;
        gadget_rettangolo(w, g, &x, &y, &l, &a);
        EXPECT_EQ(x, c.ax) << c.nome;
        EXPECT_EQ(y, c.ay) << c.nome;
        EXPECT_EQ(l, c.al) << c.nome;
        EXPECT_EQ(a, c.aa) << c.nome;
    }
}

TEST_F(Gadget, HitTestTakesTheFirstEnabledGadgetHoldingThePoint) {
    // The disabled gadget heads the list and covers columns 0 to 49, so it would win at each of
    // the points inside it if the search did not pass over it. g2 covers columns 10 to 19 and g3
    // columns 10 to 29, all on rows 0 to 9.
    const uint32_t spento = nuovo_gadget(0, 0, 50, 10, gadget::GFLG_DISABLED, 1);
    const uint32_t g2 = nuovo_gadget(10, 0, 10, 10, 0, 1);
    const uint32_t g3 = nuovo_gadget(10, 0, 20, 10, 0, 1);
    m68k_write32(w + finestra::FirstGadget, spento);
    m68k_write32(spento + gadget::NextGadget, g2);
    m68k_write32(g2 + gadget::NextGadget, g3);
    // The point lies in all three gadgets: the disabled one is passed over and g2 comes before g3
    // in the list. The order of the list decides, not the size.
    EXPECT_EQ(gadget_sotto(w, 15, 5), g2);
    EXPECT_EQ(gadget_sotto(w, 20, 5), g3) << "g2 ends at column 19";
    EXPECT_EQ(gadget_sotto(w, 29, 9), g3);
    EXPECT_EQ(gadget_sotto(w, 30, 5), 0u);
    // Row 10 is the first below gadgets 10 high: the bottom edge, like the right one, is
    // exclusive.
    EXPECT_EQ(gadget_sotto(w, 15, 10), 0u);
    EXPECT_EQ(gadget_sotto(w, 5, 5), 0u) << "only the disabled gadget is there";
}

// ---- Proportional gadgets ----

TEST_F(Gadget, ProportionalContainerKnobAndResolutions) {
    // cx, cy, cl, ca are the container and kx, kl, ky, ka the knob, as corner and size on each
    // axis. hres and vres are the pot's change for one pixel of knob travel, 0 on an axis where
    // the knob cannot move.
    struct Caso {
        const char *nome;
        uint16_t flag, hpot, hbody, vpot, vbody;
        int cx, cy, cl, ca; // container
        int kx, kl, ky, ka; // knob
        uint16_t hres, vres;
    };
    constexpr uint16_t AK = propinfo::AUTOKNOB, FH = propinfo::FREEHORIZ, FV = propinfo::FREEVERT;
    // For the first case the border takes 2 pixels a side, leaving 96. The knob is 96 * $4000 /
    // $FFFF = 24 wide, the room is 96 - 24 = 72, the knob starts at 12 + 72 * $8000 / $FFFF = 48
    // and the resolution is $FFFF / 72 = 910. Body 0 would give width 0 and is raised to 4: room
    // 92, start 12 + 46 = 58, resolution 712. Borderless, the knob is 25 of 100 and starts at 10 +
    // 37 = 47. Divisions round down.
    const Caso casi[] = {
        {"body $4000 pot $8000, border", AK | FH, 0x8000, 0x4000, 0, 0xFFFF, 12, 22, 96, 6, 48, 24,
         22, 6, 910, 0},
        {"body 0: the narrowest knob", AK | FH, 0x8000, 0, 0, 0xFFFF, 12, 22, 96, 6, 58, 4, 22, 6,
         712, 0},
        {"borderless", AK | FH | propinfo::PROPBORDERLESS, 0x8000, 0x4000, 0, 0xFFFF, 10, 20, 100,
         10, 47, 25, 20, 10, 873, 0},
        {"not FREEHORIZ: the container's width", AK, 0x8000, 0x4000, 0, 0xFFFF, 12, 22, 96, 6, 12,
         96, 22, 6, 0, 0},
        {"FREEVERT body $8000 pot $FFFF", AK | FV, 0, 0xFFFF, 0xFFFF, 0x8000, 12, 22, 96, 6, 12, 96,
         25, 3, 0, 21845},
        {"FREEVERT body 0: at least 3 high", AK | FV, 0, 0xFFFF, 0, 0, 12, 22, 96, 6, 12, 96, 22, 3,
         0, 21845},
    };
    for (const Caso &c : casi) {
        // The ground is pen 2, which neither the container (0) nor the knob and outline (1) use,
        // so a pixel the drawing did not touch can be told from one it cleared.
        riempi_rp(rp, 2, 0, 0, 199, 99);
        // Pen 3 and COMPLEMENT are checked again after the draw: disegna_prop has to set its own
        // pen and mode and then put the guest's back.
        m68k_write8(rp + rastport::FgPen, 3);
        m68k_write8(rp + rastport::DrawMode, COMPLEMENT);
        const uint32_t pi = nuova_prop(c.flag, c.hpot, c.hbody, c.vpot, c.vbody);
        const uint32_t g = nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET, pi);
        disegna_prop(w, g);
        // Drawing also records the container's geometry and the resolutions in the PropInfo, where
        // the guest can read them.
        EXPECT_EQ(m68k_read16(pi + propinfo::CWidth), unsigned(c.cl)) << c.nome;
        EXPECT_EQ(m68k_read16(pi + propinfo::CHeight), unsigned(c.ca)) << c.nome;
        EXPECT_EQ(m68k_read16(pi + propinfo::LeftBorder), unsigned(c.cx)) << c.nome;
        EXPECT_EQ(m68k_read16(pi + propinfo::TopBorder), unsigned(c.cy)) << c.nome;
        EXPECT_EQ(m68k_read16(pi + propinfo::HPotRes), c.hres) << c.nome;
        EXPECT_EQ(m68k_read16(pi + propinfo::VPotRes), c.vres) << c.nome;
        // The knob in pen 1 on the container's pen 0, read from the planes.
        const auto riga = pen1_in_riga(c.ky + c.ka / 2, c.cx, c.cx + c.cl - 1);
        EXPECT_EQ(riga.first, c.kx) << c.nome;
        EXPECT_EQ(riga.second, c.kx + c.kl - 1) << c.nome;
        // The same first and last search as pen1_in_riga, but down the knob's first column, to
        // find its top and bottom row.
        int alto = -1, basso = -1;
        for (int y = c.cy; y < c.cy + c.ca; y++)
            if (pen(bm, c.kx, y) == 1) {
                if (alto < 0) alto = y;
                basso = y;
            }
        EXPECT_EQ(alto, c.ky) << c.nome;
        EXPECT_EQ(basso, c.ky + c.ka - 1) << c.nome;
        // In the first case 96 * 6 - 24 * 6 = 432 pixels of pen 0 are due. Counting the whole area
        // also finds a hole in the knob or ground left uncleared, which looking for the edges
        // alone would miss.
        int zeri = 0;
        for (int y = c.cy; y < c.cy + c.ca; y++)
            for (int x = c.cx; x < c.cx + c.cl; x++)
                zeri += pen(bm, x, y) == 0;
        EXPECT_EQ(zeri, c.cl * c.ca - c.kl * c.ka) << c.nome << ": the container around the knob";
        // The outline runs along the gadget's own edge, from (10, 20) to (10 + 100 - 1, 20 + 10 -
        // 1) = (109, 29). One ring of untouched ground separates it from the container. A
        // borderless gadget has neither.
        if (!(c.flag & propinfo::PROPBORDERLESS)) {
            EXPECT_EQ(pen(bm, 10, 20), 1) << c.nome << ": the outline";
            EXPECT_EQ(pen(bm, 109, 29), 1) << c.nome;
            EXPECT_EQ(pen(bm, 11, 21), 2) << c.nome << ": between outline and container";
        }
        EXPECT_EQ(pen(bm, 110, 25), 2) << c.nome << ": past the gadget";
        EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 3u) << c.nome;
        EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), COMPLEMENT) << c.nome;
    }

    // Without AUTOKNOB the GadgetRender Image is the knob, at its corner.
    const uint32_t pi = nuova_prop(propinfo::FREEHORIZ, 0x8000, 0x4000);
    const uint32_t g = nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET, pi);
    // A solid 2 x 2 block in pen 3. The pot and body are those of the first case, so the knob's
    // corner is again (48, 22) and the image covers columns 48 and 49.
    m68k_write32(g + gadget::GadgetRender, nuova_immagine(2, 2, 0, 0, 0, 3));
    disegna_prop(w, g);
    EXPECT_EQ(pen(bm, 48, 22), 3);
    EXPECT_EQ(pen(bm, 49, 23), 3);
    EXPECT_EQ(pen(bm, 50, 22), 0) << "the knob is not filled around the image";

    // No PropInfo: nothing drawn.
    riempi_rp(rp, 2, 0, 0, 199, 99);
    // SpecialInfo is left at its default of 0, and the ground in pen 2 has to come through
    // unchanged at the gadget's corner.
    disegna_prop(w, nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET));
    EXPECT_EQ(pen(bm, 10, 20), 2);
}

TEST_F(Gadget, PressBesideTheKnobPagesAndStaysInRange) {
    // HorizBody 0: pages of $1000; the knob 4 wide at 58 for $8000.
    const uint32_t pi = nuova_prop(propinfo::AUTOKNOB | propinfo::FREEHORIZ, 0x8000, 0);
    const uint32_t g = nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET, pi);
    struct Caso {
        uint16_t prima;
        int32_t x;
        uint16_t dopo;
    };
    // With pot $8000 the knob covers columns 58 to 61, so 57 and 62 are the nearest columns that
    // page and 59 hits the knob. At $0800 it starts at 12 + 2 = 14: column 12 is left of it, and
    // $0800 - $1000 stops at 0 where 16 bits would wrap. At $F800 it covers 101 to 104: column 107
    // is right of it, and the sum stops at $FFFF.
    const Caso casi[] = {
        {0x8000, 20, 0x7000}, {0x8000, 62, 0x9000},  {0x8000, 57, 0x7000},
        {0x0800, 12, 0x0000}, {0xF800, 107, 0xFFFF}, {0x8000, 59, 0x8000},
    };
    for (const Caso &c : casi) {
        // The pot and both flag words are put back before each press, so that SELECTED and KNOBHIT
        // seen afterwards come from this press and not from an earlier case.
        m68k_write16(pi + propinfo::HorizPot, c.prima);
        m68k_write16(g + gadget::Flags, 0);
        m68k_write16(pi + propinfo::Flags, propinfo::AUTOKNOB | propinfo::FREEHORIZ);
        premi_prop(w, g, c.x, 24);
        EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), c.dopo)
            << std::hex << c.prima << " " << c.x;
        EXPECT_TRUE(m68k_read16(g + gadget::Flags) & gadget::GFLG_SELECTED);
        // KNOBHIT is set for the one press that lands on the knob; a press that pages must leave
        // it clear, or a later move of the pointer would drag the knob.
        EXPECT_EQ((m68k_read16(pi + propinfo::Flags) & propinfo::KNOBHIT) != 0, c.x == 59)
            << std::hex << c.prima << " " << c.x;
        // Release clears both marks whether or not the knob was hit, and is needed before the next
        // press can be judged.
        lascia_prop(w, g);
        EXPECT_FALSE(m68k_read16(g + gadget::Flags) & gadget::GFLG_SELECTED);
        EXPECT_FALSE(m68k_read16(pi + propinfo::Flags) & propinfo::KNOBHIT);
    }
    // The knob was redrawn where the last page put it.
    m68k_write16(pi + propinfo::HorizPot, 0x8000);
    premi_prop(w, g, 20, 24);
    lascia_prop(w, g);
    // The page takes $8000 to $7000, and 92 * $7000 / $FFFF = 40, so the 4 columns start at 12 +
    // 40 = 52.
    EXPECT_EQ(pen1_in_riga(24, 12, 107), std::make_pair(52, 55));

    // Vertically a page is the VertBody; beside the knob's columns only
    // FREEHORIZ pages.
    const uint32_t pv =
        nuova_prop(propinfo::AUTOKNOB | propinfo::FREEVERT, 0, 0xFFFF, 0x1000, 0x4000);
    // The container is 46 rows from row 42. The knob is 46 * $4000 / $FFFF = 11 high and starts 35
    // * $1000 / $FFFF = 2 down, covering rows 44 to 54. Row 80 is below it, so the pot grows by
    // one VertBody: $1000 + $4000 = $5000.
    const uint32_t gv = nuovo_gadget(10, 40, 20, 50, 0, gadget::GTYP_PROPGADGET, pv);
    premi_prop(w, gv, 15, 80);
    EXPECT_EQ(m68k_read16(pv + propinfo::VertPot), 0x5000u);
    EXPECT_EQ(m68k_read16(pv + propinfo::HorizPot), 0u);
    lascia_prop(w, gv);
}

TEST_F(Gadget, DraggingTheKnobFollowsThePointerWithinTheContainer) {
    const uint32_t pi = nuova_prop(propinfo::AUTOKNOB | propinfo::FREEHORIZ, 0x8000, 0);
    const uint32_t g = nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET, pi);
    // Not pressed: a drag does nothing.
    trascina_prop(w, g, 100, 24);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0x8000u);
    // The press remembers how far into the knob the pointer is, here 59 - 58 = 1. Later moves keep
    // that distance, so the knob does not jump to put its edge under the pointer.
    premi_prop(w, g, 59, 24); // one pixel into the knob at 58
    EXPECT_TRUE(m68k_read16(pi + propinfo::Flags) & propinfo::KNOBHIT);
    trascina_prop(w, g, 69, 24);
    // The knob's edge is wanted at 69 - 1 = 68, which is 56 into the container, and the room is 96
    // - 4 = 92: the pot is 56 * $FFFF / 92 = 39890. Going back, 92 * 39890 / $FFFF gives 55, hence
    // the knob at 12 + 55 = 67.
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 56u * 0xFFFF / 92);
    // Both ways round down: the knob lands one column short of the pointer.
    EXPECT_EQ(pen1_in_riga(24, 12, 107), std::make_pair(67, 70));
    // A pointer far outside the gadget is still followed, with the knob's offset held between 0
    // and 92. At the far end the knob starts at 12 + 92 = 104 and ends on the container's last
    // column, 107.
    trascina_prop(w, g, 500, 24);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0xFFFFu) << "beyond the end";
    EXPECT_EQ(pen1_in_riga(24, 12, 107), std::make_pair(104, 107));
    trascina_prop(w, g, -40, 24);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0u) << "before the start";
    trascina_prop(w, g, 600, 24);
    // The release keeps the pot where the last drag left it and clears KNOBHIT, the condition for
    // dragging; the move that follows therefore has no effect.
    lascia_prop(w, g);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0xFFFFu);
    EXPECT_FALSE(m68k_read16(pi + propinfo::Flags) & propinfo::KNOBHIT);
    trascina_prop(w, g, 13, 24);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0xFFFFu) << "released: no drag";

    // A knob as wide as the container cannot be dragged horizontally.
    const uint32_t pieno = nuova_prop(propinfo::AUTOKNOB | propinfo::FREEHORIZ, 0x4000, 0xFFFF);
    const uint32_t gp = nuovo_gadget(10, 40, 100, 10, 0, gadget::GTYP_PROPGADGET, pieno);
    premi_prop(w, gp, 50, 44);
    trascina_prop(w, gp, 90, 44);
    EXPECT_EQ(m68k_read16(pieno + propinfo::HorizPot), 0x4000u);
    lascia_prop(w, gp);
}

TEST_F(Gadget, ModifyPropKeepsTheHighFlagsAndDrawsOnlyWithAWindow) {
    // KNOBHIT lies in the high byte of Flags and FREEVERT in the low byte, so the call has to keep
    // the first and drop the second.
    const uint32_t pi = nuova_prop(propinfo::KNOBHIT | propinfo::FREEVERT, 0, 0);
    const uint32_t g = nuovo_gadget(10, 20, 100, 10, 0, gadget::GTYP_PROPGADGET, pi);
    g_cpu.A[0] = g;
    g_cpu.A[1] = 0;
    // The high byte of the argument is filled with ones to show that it is ignored: the new word
    // takes its low byte from D0 and its high byte from the old Flags.
    g_cpu.D[0] = 0xFF00 | propinfo::AUTOKNOB | propinfo::FREEHORIZ;
    g_cpu.D[1] = 0x8000;
    g_cpu.D[2] = 0x1234;
    g_cpu.D[3] = 0x4000;
    g_cpu.D[4] = 0x5678;
    // A0 is the gadget, A1 the window, D1 and D2 the two pots, D3 and D4 the two bodies. The
    // PropInfo is updated even without a window. CWidth is the sign of a draw, since drawing
    // writes it and this call must leave it at 0.
    chiama(MODIFYPROP);
    EXPECT_EQ(m68k_read16(pi + propinfo::Flags),
              propinfo::KNOBHIT | propinfo::AUTOKNOB | propinfo::FREEHORIZ);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizPot), 0x8000u);
    EXPECT_EQ(m68k_read16(pi + propinfo::VertPot), 0x1234u);
    EXPECT_EQ(m68k_read16(pi + propinfo::HorizBody), 0x4000u);
    EXPECT_EQ(m68k_read16(pi + propinfo::VertBody), 0x5678u);
    EXPECT_EQ(m68k_read16(pi + propinfo::CWidth), 0u) << "no window: not drawn";
    EXPECT_EQ(pen(bm, 10, 20), 0);
    // Only A1 is loaded again: the test counts on the first call having left A0 and the data
    // registers as they were. The knob is then that of pot $8000 and body $4000, columns 48 to 71.
    g_cpu.A[1] = w;
    chiama(468); // NewModifyProp
    EXPECT_EQ(m68k_read16(pi + propinfo::CWidth), 96u);
    EXPECT_EQ(pen1_in_riga(24, 12, 107), std::make_pair(48, 71));
}

// ---- String gadgets ----

TEST_F(Gadget, StringGadgetTakesOneCharacterFewerThanMaxChars) {
    // MaxChars counts the terminator, so 5 leaves room for 4 characters. The fifth key is dropped
    // without ending the editing, and the cursor stays after the fourth.
    const uint32_t si = nuova_stringa(5, "");
    const uint32_t g = nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si);
    for (char ch : std::string("abcde"))
        EXPECT_FALSE(tasto_stringa(w, g, ch));
    EXPECT_EQ(testo_di(si), "abcd");
    EXPECT_EQ(m68k_read16(si + stringinfo::NumChars), 4u);
    EXPECT_EQ(m68k_read16(si + stringinfo::BufferPos), 4u);
    // This is the first byte after the 5 that MaxChars allows, within the spare bytes
    // nuova_stringa adds.
    EXPECT_EQ(m68k_read8(m68k_read32(si + stringinfo::Buffer) + 5), 0u) << "nothing past MaxChars";
    // True means that the key ends the editing. It has to work in a full field too, or the user
    // could not leave it.
    EXPECT_TRUE(tasto_stringa(w, g, 13));
}

TEST_F(Gadget, StringEditingKeys) {
    struct Caso {
        const char *prima;
        int16_t pos;
        int32_t tasto;
        const char *dopo;
        int pos_dopo;
    };
    // The keys are 8 for Backspace, 127 for Del, -1 for left, -2 for right and codes from 32 up
    // for text; 7 and 31 do nothing. Insertion happens at the cursor and moves it on one. A
    // BufferPos past the end is first brought back to the end: 9 in "abc" counts as 3, so 'x'
    // gives "abcx" with the cursor at 4.
    const Caso casi[] = {
        {"abc", 3, 8, "ab", 2},     {"abc", 2, 8, "ac", 1},     {"abc", 0, 8, "abc", 0},
        {"abc", 3, 127, "abc", 3},  {"abc", 1, 127, "ac", 1},   {"abc", 0, -1, "abc", 0},
        {"abc", 2, -1, "abc", 1},   {"abc", 3, -2, "abc", 3},   {"abc", 1, -2, "abc", 2},
        {"abc", 1, 'x', "axbc", 2}, {"abc", 0, ' ', " abc", 1}, {"abc", 9, 'x', "abcx", 4},
        {"abc", 1, 7, "abc", 1},    {"abc", 1, 31, "abc", 1},   {"", 0, 8, "", 0},
        {"abc", 9, 8, "ab", 2},
    };
    for (const Caso &c : casi) {
        const uint32_t si = nuova_stringa(10, c.prima, c.pos);
        // 77 is wrong for each of these texts. The guest may fill the buffer without setting
        // NumChars, so the count has to be taken from the buffer, even by a key that changes no
        // text.
        m68k_write16(si + stringinfo::NumChars, 77);
        const uint32_t g = nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si);
        EXPECT_FALSE(tasto_stringa(w, g, c.tasto)) << c.prima << " " << c.pos << " " << c.tasto;
        EXPECT_EQ(testo_di(si), c.dopo) << c.prima << " " << c.pos << " " << c.tasto;
        EXPECT_EQ(m68k_read16(si + stringinfo::BufferPos), unsigned(c.pos_dopo))
            << c.prima << " " << c.pos << " " << c.tasto;
        EXPECT_EQ(m68k_read16(si + stringinfo::NumChars), strlen(c.dopo))
            << c.prima << " " << c.pos << " " << c.tasto;
    }
    // Return ends editing and changes nothing.
    const uint32_t si = nuova_stringa(10, "abc", 1);
    m68k_write16(si + stringinfo::NumChars, 77);
    const uint32_t g = nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si);
    EXPECT_TRUE(tasto_stringa(w, g, 13));
    EXPECT_EQ(testo_di(si), "abc");
    EXPECT_EQ(m68k_read16(si + stringinfo::BufferPos), 1u);
    EXPECT_EQ(m68k_read16(si + stringinfo::NumChars), 77u);
    // Without a buffer, or with MaxChars 0, only Return means anything.
    for (int16_t massimo : {int16_t(0), int16_t(10)}) {
        const uint32_t vuota = nuova_stringa(massimo, "");
        if (massimo) m68k_write32(vuota + stringinfo::Buffer, 0);
        const uint32_t gv = nuovo_gadget(10, 60, 100, 12, 0, gadget::GTYP_STRGADGET, vuota);
        EXPECT_FALSE(tasto_stringa(w, gv, 'a'));
        EXPECT_TRUE(tasto_stringa(w, gv, 13));
        // A refused key must not count a character that was never stored.
        EXPECT_EQ(m68k_read16(vuota + stringinfo::NumChars), 0u);
    }
}

TEST_F(Gadget, LongIntGadgetsReadTheDecimalValue) {
    struct Caso {
        const char *testo;
        int32_t valore;
    };
    // Leading blanks are skipped, one sign is taken, and digits are read up to the first other
    // character: "  -42x" gives -42. A text without digits there gives 0, and so does "- 5",
    // because a blank after the sign ends the number.
    const Caso casi[] = {{"  -42x", -42}, {"+7", 7}, {"x1", 0}, {"", 0}, {"2147483647", 2147483647},
                         {"- 5", 0}};
    for (const Caso &c : casi) {
        const uint32_t si = nuova_stringa(16, c.testo);
        // A value no case expects, so that a result of 0 shows the field was written and not
        // merely left alone.
        m68k_write32(si + stringinfo::LongInt, 0x55555555);
        const uint32_t g =
            nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si, gadget::GACT_LONGINT);
        // Cursor right changes no text, yet the value is worked out again. That makes it a way to
        // test the reading without altering the string.
        tasto_stringa(w, g, -2);
        EXPECT_EQ(int32_t(m68k_read32(si + stringinfo::LongInt)), c.valore) << c.testo;
    }
    // Typing updates it; without LONGINT it is left alone.
    const uint32_t si = nuova_stringa(16, "1");
    const uint32_t g =
        nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si, gadget::GACT_LONGINT);
    // nuova_stringa puts the cursor at 0 by default, where typing 2 would give 21; after the first
    // character it gives 12.
    m68k_write16(si + stringinfo::BufferPos, 1);
    tasto_stringa(w, g, '2');
    EXPECT_EQ(m68k_read32(si + stringinfo::LongInt), 12u);
    // The same edit without GACT_LONGINT: the buffer takes the digit, but LongInt keeps the 0 the
    // block started with.
    const uint32_t si2 = nuova_stringa(16, "5");
    tasto_stringa(w, nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si2), '1');
    EXPECT_EQ(m68k_read32(si2 + stringinfo::LongInt), 0u);
}

TEST_F(Gadget, StringFieldTextAndCursorAreDrawnAndEveryKeyRedraws) {
    riempi_rp(rp, 2, 0, 0, 199, 99);
    m68k_write8(rp + rastport::FgPen, 3);
    m68k_write8(rp + rastport::DrawMode, JAM1);
    // An arbitrary pen position, checked after the draw: placing the text moves the rastport's
    // position, which belongs to the guest and has to be put back.
    m68k_write16(rp + rastport::cp_x, 7);
    m68k_write16(rp + rastport::cp_y, 9);
    // MaxChars 5 makes a field of 4 characters, columns 10 to 41. With the cursor at 1 it covers
    // the b, columns 18 to 25, and leaves the a in plain view.
    const uint32_t si = nuova_stringa(5, "ab", 1);
    const uint32_t g = nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, si);
    disegna_stringa(w, g, true);
    // Field: 4 characters of 8 x 8 at the corner. Cursor at x + 8.
    int uno = 0;
    for (int y = 40; y < 48; y++) {
        for (int x = 10; x < 18; x++) {
            EXPECT_LE(pen(bm, x, y), 1) << x << "," << y;
            uno += pen(bm, x, y) == 1;
        }
        // The cursor inverts the planes: with two of them pen 0 becomes 3 and pen 1 becomes 2, so
        // each pixel of the block is at least 2, whatever the letter beneath.
        for (int x = 18; x < 26; x++)
            EXPECT_GE(pen(bm, x, y), 2) << x << "," << y << ": the cursor block";
        for (int x = 26; x < 42; x++)
            EXPECT_EQ(pen(bm, x, y), 0) << x << "," << y;
        EXPECT_EQ(pen(bm, 42, y), 2) << y << ": past the field";
    }
    EXPECT_GT(uno, 0) << "the text in pen 1";
    EXPECT_EQ(pen(bm, 10, 48), 2) << "the field is one character high";
    EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 3u);
    EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), JAM1);
    EXPECT_EQ(m68k_read16(rp + rastport::cp_x), 7u);
    EXPECT_EQ(m68k_read16(rp + rastport::cp_y), 9u);

    // Backspace at the start and Del at the end change nothing but redraw.
    for (int32_t tasto : {8, 127}) {
        // Each key is put where it has nothing to delete: Backspace at 0 and Del after the last
        // character.
        m68k_write16(si + stringinfo::BufferPos, tasto == 8 ? 0 : 2);
        riempi_rp(rp, 2, 0, 0, 199, 99);
        EXPECT_FALSE(tasto_stringa(w, g, tasto));
        EXPECT_EQ(testo_di(si), "ab");
        EXPECT_EQ(pen(bm, 41, 47), 0) << tasto << ": the field filled again";
        // The cursor's cell starts at 10 + 8 * 0 = 10 or 10 + 8 * 2 = 26. The pixel tested is its
        // last column on the field's last row, so the block must have its full size.
        const int cursore = tasto == 8 ? 10 : 26;
        EXPECT_GE(pen(bm, cursore + 7, 47), 2) << tasto << ": the cursor";
    }

    // A gadget narrower than the field cuts it.
    riempi_rp(rp, 2, 0, 0, 199, 99);
    disegna_stringa(
        w, nuovo_gadget(10, 60, 20, 12, 0, gadget::GTYP_STRGADGET, nuova_stringa(5, "")), false);
    // The field would reach column 41, but the gadget is 20 wide and ends at 10 + 20 - 1 = 29.
    // Column 30 keeps the ground's pen 2.
    EXPECT_EQ(pen(bm, 29, 60), 0);
    EXPECT_EQ(pen(bm, 30, 60), 2);
}

// ---- Images ----

TEST_F(Gadget, ImagePlanesCountPickedPlanesEvenWhenMaskedOrBeyondTheDepth) {
    // A plane's row is padded to a 16-bit word, so an image 8 pixels wide uses 2 bytes per row and
    // the second plane starts at offset 2. The memory is asked for as chip memory, as image data
    // is.
    const uint32_t dati = os_alloca(4, MEMF_CHIP | MEMF_CLEAR);
    m68k_write8(dati, 0xF0);     // data plane 0
    m68k_write8(dati + 2, 0x0F); // data plane 1
    // Depth 1 with both planes picked: plane 1 has no data and takes
    // PlaneOnOff's bit.
    disegna_immagine(rp, nuova_immagine(8, 1, 1, dati, 3, 2), 0, 0);
    // Plane 0 takes $F0, setting pixels 0 to 3; plane 1 is set throughout by PlaneOnOff 2.
    // Together that is 1 + 2 = 3 on the left and 2 on the right.
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(pen(bm, x, 0), x < 4 ? 3 : 2) << x;
    // Only plane 1 writable: it still takes the second data plane.
    riempi_rp(rp, 1, 0, 2, 7, 2);
    // Plane 0 is picked but protected, so it keeps the 1 of the fill. It must still use up the
    // first data plane: plane 1 then gets $0F and pens 1 and 3 come out in that order. If masked
    // planes were not counted, plane 1 would get $F0 and the halves would be swapped.
    m68k_write8(rp + rastport::Mask, 2);
    disegna_immagine(rp, nuova_immagine(8, 1, 2, dati, 3, 0), 0, 2);
    // Restored at once, because the mask would also hold back plane 0 in the fills and images that
    // follow.
    m68k_write8(rp + rastport::Mask, 0xFF);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(pen(bm, x, 2), x < 4 ? 1 : 3) << x;
    // No ImageData: picked planes are cleared.
    riempi_rp(rp, 3, 0, 4, 7, 4);
    // Plane 0 is picked and has no data, so it is cleared; plane 1 is not picked and takes its bit
    // from PlaneOnOff 2. The pen goes from 3 to 2.
    disegna_immagine(rp, nuova_immagine(8, 1, 2, 0, 1, 2), 0, 4);
    EXPECT_EQ(pen(bm, 0, 4), 2);
    // DrawImage takes its offsets as 16 bits.
    g_cpu.A[0] = rp;
    g_cpu.A[1] = nuova_immagine(1, 1, 0, 0, 0, 1);
    // The upper halves hold 1 and $FFFF, as leftovers in a register may. Taken as 16 bits the
    // offsets are 5 and 6.
    g_cpu.D[0] = 0x10005;
    g_cpu.D[1] = 0xFFFF0006;
    chiama(DRAWIMAGE);
    EXPECT_EQ(pen(bm, 5, 6), 1);
}

// ---- Drawing runs of gadgets ----

TEST_F(Gadget, BooleanGadgetRenderTextAndHighlight) {
    // A border round a 30 x 10 gadget at (20, 20), complement highlight.
    const uint32_t xy = blocco(20);
    // Five points, the last equal to the first, close the rectangle. They are relative to the
    // gadget's corner, so (29, 9) falls on (49, 29), the last pixel of the gadget.
    const int16_t punti[] = {0, 0, 29, 0, 29, 9, 0, 9, 0, 0};
    for (int i = 0; i < 10; i++)
        m68k_write16(xy + 2 * uint32_t(i), uint16_t(punti[i]));
    const uint32_t b = blocco(bordo::DIM);
    m68k_write8(b + bordo::FrontPen, 1);
    m68k_write8(b + bordo::DrawMode, JAM1);
    m68k_write8(b + bordo::Count, 5);
    m68k_write32(b + bordo::XY, xy);
    const uint32_t g = nuovo_gadget(20, 20, 30, 10, gadget::GADGHCOMP, gadget::GTYP_BOOLGADGET);
    m68k_write32(g + gadget::GadgetRender, b);
    os_disegna_gadget(w, g, 1);
    EXPECT_EQ(pen(bm, 20, 20), 1);
    EXPECT_EQ(pen(bm, 49, 29), 1);
    EXPECT_EQ(pen(bm, 30, 25), 0);
    // Drawing a selected gadget renders the border again in pen 1 and then inverts the whole
    // rectangle. Rendering first matters: the result depends on the state in Flags and not on what
    // an earlier draw left there.
    m68k_write16(g + gadget::Flags, gadget::GADGHCOMP | gadget::GFLG_SELECTED);
    os_disegna_gadget(w, g, 1);
    EXPECT_EQ(pen(bm, 20, 20), 2) << "the border, inverted";
    EXPECT_EQ(pen(bm, 30, 25), 3) << "the inside, inverted";
    EXPECT_EQ(pen(bm, 50, 25), 0);
    // Neither the border's JAM1 nor the mode used for inverting may stay behind in the rastport.
    EXPECT_EQ(m68k_read8(rp + rastport::DrawMode), JAM2);

    // Image renders: SelectRender when selected with GADGHIMAGE and one is
    // there; GADGHBOX draws no highlight at all.
    struct Caso {
        uint16_t flag;
        bool con_scelta;
        int atteso;
    };
    // The normal image is pen 1 and the selected one pen 2. When SelectRender is missing the
    // normal image is used, so the gadget does not vanish on being pressed. In the last case the
    // render's pen 1 is complemented, which also gives 2.
    const Caso casi[] = {
        {gadget::GADGHIMAGE, true, 1},
        {gadget::GADGHIMAGE | gadget::GFLG_SELECTED, true, 2},
        {gadget::GADGHIMAGE | gadget::GFLG_SELECTED, false, 1},
        {gadget::GADGHBOX | gadget::GFLG_SELECTED, true, 1},
        {gadget::GADGHCOMP | gadget::GFLG_SELECTED, true, 2},
    };
    for (const Caso &c : casi) {
        // The gadgets of the cases share one place, and each one's image covers the whole 8 x 4
        // area, so nothing from the case before can show at the tested pixel.
        const uint32_t gi =
            nuovo_gadget(60, 20, 8, 4, c.flag | gadget::GFLG_GADGIMAGE, gadget::GTYP_BOOLGADGET);
        m68k_write32(gi + gadget::GadgetRender, nuova_immagine(8, 4, 0, 0, 0, 1));
        if (c.con_scelta) m68k_write32(gi + gadget::SelectRender, nuova_immagine(8, 4, 0, 0, 0, 2));
        os_disegna_gadget(w, gi, 1);
        EXPECT_EQ(pen(bm, 63, 22), c.atteso) << std::hex << c.flag << " " << c.con_scelta;
    }

    // GadgetText at the corner, the guest's pen position kept.
    const uint32_t t = blocco(itext::DIM);
    m68k_write8(t + itext::FrontPen, 3);
    m68k_write8(t + itext::DrawMode, JAM1);
    m68k_write32(t + itext::IText, os_stringa("I"));
    const uint32_t gt = nuovo_gadget(100, 50, 8, 8, gadget::GADGHNONE, gadget::GTYP_BOOLGADGET);
    m68k_write32(gt + gadget::GadgetText, t);
    m68k_write16(rp + rastport::cp_x, 3);
    // The count of -1 draws to the end of the chain, which here is this one gadget.
    os_disegna_gadget(w, gt, -1);
    int tre = 0;
    for (int y = 50; y < 58; y++)
        for (int x = 100; x < 108; x++)
            tre += pen(bm, x, y) == 3;
    EXPECT_GT(tre, 0);
    EXPECT_EQ(m68k_read16(rp + rastport::cp_x), 3u);
}

TEST_F(Gadget, RefreshCountsOnAndOffGadget) {
    uint32_t g[3];
    for (int i = 0; i < 3; i++) {
        // Solid marks at columns 10, 30 and 50. They are chained together but not put in the
        // window's list: the refresh calls start from the gadget they are given and follow
        // NextGadget.
        g[i] = nuovo_gadget(int16_t(10 + 20 * i), 10, 8, 4, gadget::GFLG_GADGIMAGE, 1);
        m68k_write32(g[i] + gadget::GadgetRender, nuova_immagine(8, 4, 0, 0, 0, 1));
        if (i) m68k_write32(g[i - 1] + gadget::NextGadget, g[i]);
    }
    // One entry per gadget, read at its corner: 1 if drawn since the last clearing, 0 if not.
    auto disegnati = [&] {
        std::vector<int> v;
        for (int i = 0; i < 3; i++)
            v.push_back(pen(bm, 10 + 20 * i, 10));
        return v;
    };
    // Starts at the middle gadget with a count of 1, so neither the one before it nor the one
    // after may appear.
    g_cpu.A[0] = g[1];
    g_cpu.A[1] = w;
    g_cpu.D[0] = 1;
    chiama(REFRESHGLIST);
    EXPECT_EQ(disegnati(), (std::vector<int>{0, 1, 0}));
    g_cpu.A[0] = g[0];
    g_cpu.D[0] = 0x10000; // 0 as 16 bits: all
    chiama(REFRESHGLIST);
    EXPECT_EQ(disegnati(), (std::vector<int>{1, 1, 1}));
    riempi_rp(rp, 0, 0, 0, 199, 99);
    g_cpu.A[0] = g[1];
    g_cpu.A[1] = w;
    // RefreshGadgets has no count and goes from the given gadget to the end of the chain, leaving
    // out the first one, which lies before it.
    chiama(REFRESHGADGETS);
    EXPECT_EQ(disegnati(), (std::vector<int>{0, 1, 1}));

    // The window is cleared so that a mark seen after OffGadget or OnGadget can only come from
    // that call.
    riempi_rp(rp, 0, 0, 0, 199, 99);
    g_cpu.A[0] = g[0];
    chiama(OFFGADGET);
    EXPECT_TRUE(m68k_read16(g[0] + gadget::Flags) & gadget::GFLG_DISABLED);
    EXPECT_EQ(disegnati(), (std::vector<int>{0, 0, 0})) << "OffGadget draws nothing";
    g_cpu.A[0] = g[0];
    g_cpu.A[1] = w;
    chiama(ONGADGET);
    EXPECT_FALSE(m68k_read16(g[0] + gadget::Flags) & gadget::GFLG_DISABLED);
    EXPECT_EQ(disegnati(), (std::vector<int>{1, 0, 0})) << "OnGadget draws that gadget only";
}

TEST_F(Gadget, ActiveStringGadgetIsDrawnWithItsCursorAndActivateGadgetRules) {
    const uint32_t s1 = nuova_stringa(5, "");
    const uint32_t g1 = nuovo_gadget(10, 40, 100, 12, 0, gadget::GTYP_STRGADGET, s1);
    const uint32_t g2 =
        nuovo_gadget(10, 60, 100, 12, 0, gadget::GTYP_STRGADGET, nuova_stringa(5, ""));
    const uint32_t booleano = nuovo_gadget(10, 80, 10, 10, 0, gadget::GTYP_BOOLGADGET);
    // A string gadget gets its cursor when it is the active one. Here it is not, and the empty
    // field shows plain pen 0 at its first cell.
    os_disegna_gadget(w, g1, 1);
    EXPECT_EQ(pen(bm, 10, 40), 0) << "not active: no cursor";
    g_cpu.A[0] = g1;
    g_cpu.A[1] = w;
    // Success is 1 in D0. The call records the gadget together with its window and redraws the
    // field, where the inverted first cell turns pen 0 into 3.
    chiama(ACTIVATEGADGET);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(s_gadget_attivo, g1);
    EXPECT_EQ(s_gadget_finestra, w);
    EXPECT_EQ(pen(bm, 10, 40), 3) << "the cursor over the empty field";
    os_disegna_gadget(w, g1, 1);
    EXPECT_EQ(pen(bm, 10, 40), 3) << "the active gadget is drawn with its cursor";
    g_cpu.A[0] = g2;
    // Moving the activation redraws two fields: the old one without its cursor and the new one
    // with it. The old gadget has to be redrawn after it stops being the active one, or the cursor
    // would be drawn again.
    chiama(ACTIVATEGADGET);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(s_gadget_attivo, g2);
    EXPECT_EQ(pen(bm, 10, 40), 0) << "the old one lost its cursor";
    EXPECT_EQ(pen(bm, 10, 60), 3);
    g_cpu.A[0] = booleano;
    // Only string gadgets can be activated. A refusal returns 0 and must leave the present active
    // gadget as it is.
    chiama(ACTIVATEGADGET);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(s_gadget_attivo, g2);
    // While a gadget of another kind is active, no string gadget is taken.
    s_gadget_attivo = booleano;
    g_cpu.A[0] = g1;
    chiama(ACTIVATEGADGET);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(s_gadget_attivo, booleano);
}

// ---- Gadget lists ----

TEST_F(Gadget, AddGListAndRemoveGListLinkRunsByPosition) {
    uint32_t g[9];
    for (uint32_t &x : g)
        x = nuovo_gadget(0, 0, 1, 1, 0, 1);
    // Links the given gadgets in order but does not end the chain: the last one keeps the
    // NextGadget it had. That is of use below, where a chain goes on past the part to be added.
    auto catena = [&](std::initializer_list<int> indici) {
        uint32_t prima = 0;
        for (int i : indici) {
            if (prima) m68k_write32(prima + gadget::NextGadget, g[i]);
            prima = g[i];
        }
    };
    // Returns D0, the position at which the run really went in, which differs from posto when that
    // lies beyond the end of the list.
    auto aggiungi = [&](int i, uint32_t posto, uint32_t quanti) {
        g_cpu.A[0] = w;
        g_cpu.A[1] = g[i];
        g_cpu.D[0] = posto;
        g_cpu.D[1] = quanti;
        chiama(ADDGLIST);
        return g_cpu.D[0];
    };
    // Returns the position the first gadget of the run had, or -1 as 32 bits when it is not in the
    // list.
    auto togli = [&](int i, uint32_t quanti) {
        g_cpu.A[0] = w;
        g_cpu.A[1] = g[i];
        g_cpu.D[0] = quanti;
        chiama(REMOVEGLIST);
        return g_cpu.D[0];
    };
    auto attesa = [&](std::initializer_list<int> indici) {
        std::vector<uint32_t> v;
        for (int i : indici)
            v.push_back(g[i]);
        return v;
    };
    catena({0, 1});
    EXPECT_EQ(aggiungi(0, 0, 0), 0u) << "the whole chain";
    EXPECT_EQ(lista(w), attesa({0, 1}));
    EXPECT_EQ(aggiungi(2, 0, 1), 0u) << "position 0: the head";
    EXPECT_EQ(lista(w), attesa({2, 0, 1}));
    catena({3, 4, 5});
    // The low half of $10002 is 2, so gadgets 3 and 4 go in after the first. The link from 4 to 5
    // has to be replaced by one to 0, the rest of the old list; otherwise 5 would come in and 0
    // and 1 be lost.
    EXPECT_EQ(aggiungi(3, 1, 0x10002), 1u) << "two of a chain of three, count as 16 bits";
    EXPECT_EQ(lista(w), attesa({2, 3, 4, 0, 1}));
    // The list has 5 gadgets, so the end is position 5, and that is returned, not the -1 asked
    // for. The next call asks for 100 and gets 6 in the same way.
    EXPECT_EQ(aggiungi(6, 0xFFFF, 1), 5u) << "-1: the end";
    EXPECT_EQ(aggiungi(7, 100, 1), 6u) << "beyond the list: the end";
    EXPECT_EQ(lista(w), attesa({2, 3, 4, 0, 1, 6, 7}));
    // AddGadget adds one, whatever D1 held.
    catena({8, 5});
    g_cpu.A[0] = w;
    g_cpu.A[1] = g[8];
    g_cpu.D[0] = 1;
    // For AddGList a count of 0 means the whole chain, and 8 is linked to 5. Gadget 5 staying out
    // of the list shows that AddGadget uses its own count of 1.
    g_cpu.D[1] = 0;
    chiama(ADDGADGET);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(lista(w), attesa({2, 8, 3, 4, 0, 1, 6, 7}));

    EXPECT_EQ(togli(5, 1), 0xFFFFFFFFu) << "not in the list";
    EXPECT_EQ(lista(w), attesa({2, 8, 3, 4, 0, 1, 6, 7}));
    // In {2, 8, 3, 4, 0, 1, 6, 7} gadget 3 is at position 2. The gadget before the run is joined
    // to the one after it, 8 to 0, and the removed pair stays linked together.
    EXPECT_EQ(togli(3, 2), 2u);
    EXPECT_EQ(lista(w), attesa({2, 8, 0, 1, 6, 7}));
    EXPECT_EQ(m68k_read32(g[4] + gadget::NextGadget), 0u) << "the run's chain ends";
    EXPECT_EQ(m68k_read32(g[3] + gadget::NextGadget), g[4]);
    // The active gadget is put inside the run about to be removed. Both records have to be cleared
    // with it, or later keys would go to a gadget no longer in the window.
    s_gadget_attivo = g[1];
    s_gadget_finestra = w;
    // In {2, 8, 0, 1, 6, 7} gadget 1 is at position 3, and the gadgets from there to the end go
    // with it.
    EXPECT_EQ(togli(1, 0), 3u) << "0: the rest of the list";
    EXPECT_EQ(lista(w), attesa({2, 8, 0}));
    EXPECT_EQ(s_gadget_attivo, 0u);
    EXPECT_EQ(s_gadget_finestra, 0u);
    EXPECT_EQ(m68k_read32(g[7] + gadget::NextGadget), 0u);
    // Now the active gadget is one that stays in the list, so removing another must not clear it.
    s_gadget_attivo = g[2];
    g_cpu.A[0] = w;
    g_cpu.A[1] = g[0];
    g_cpu.D[0] = 5;
    chiama(REMOVEGADGET);
    EXPECT_EQ(g_cpu.D[0], 2u);
    EXPECT_EQ(lista(w), attesa({2, 8}));
    EXPECT_EQ(s_gadget_attivo, g[2]) << "another gadget stays active";
}

// ---- Requesters ----

TEST_F(Gadget, RequestLinksFillsDrawsAndMarksItsGadgetsEndRequestUnlinks) {
    // Filled with $AA so that each byte InitRequester clears can be seen. The 8 extra bytes must
    // keep the pattern: writing past the record would damage whatever the guest placed after it.
    const uint32_t r1 = blocco(requester::DIM + 8);
    for (uint32_t i = 0; i < requester::DIM + 8; i++)
        m68k_write8(r1 + i, 0xAA);
    g_cpu.A[0] = r1;
    chiama(INITREQUESTER);
    for (uint32_t i = 0; i < requester::DIM; i++)
        ASSERT_EQ(m68k_read8(r1 + i), 0u) << i;
    EXPECT_EQ(m68k_read8(r1 + requester::DIM), 0xAAu);

    const uint32_t ga = nuovo_gadget(5, 6, 10, 10, 0, gadget::GTYP_BOOLGADGET);
    const uint32_t gb = nuovo_gadget(5, 6, 10, 10, 0, gadget::GTYP_STRGADGET);
    m68k_write32(ga + gadget::NextGadget, gb);
    // Four zero bytes are one point at (0, 0), which makes the border a single pixel on the
    // requester's corner.
    const uint32_t xy = blocco(4);
    const uint32_t b = blocco(bordo::DIM);
    m68k_write8(b + bordo::FrontPen, 1);
    m68k_write8(b + bordo::Count, 1);
    m68k_write32(b + bordo::XY, xy);
    m68k_write16(r1 + requester::LeftEdge, 10);
    m68k_write16(r1 + requester::TopEdge, 20);
    m68k_write16(r1 + requester::Width, 30);
    m68k_write16(r1 + requester::Height, 10);
    m68k_write8(r1 + requester::BackFill, 3);
    m68k_write32(r1 + requester::ReqGadget, ga);
    m68k_write32(r1 + requester::ReqBorder, b);
    m68k_write8(rp + rastport::FgPen, 2);
    g_cpu.A[0] = r1;
    g_cpu.A[1] = w;
    // The requester becomes the head of the window's list, the count goes up and RWindow points
    // back to the window. The fill covers columns 10 to 39 and rows 20 to 29, and the border comes
    // after it, or its pixel would be covered.
    chiama(REQUEST);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(m68k_read32(w + finestra::FirstRequest), r1);
    EXPECT_EQ(r16(w + finestra::ReqCount), 1);
    EXPECT_EQ(m68k_read32(r1 + requester::RWindow), w);
    EXPECT_EQ(pen(bm, 10, 20), 1) << "the border's point over the fill";
    EXPECT_EQ(pen(bm, 39, 29), 3);
    EXPECT_EQ(pen(bm, 40, 29), 0);
    EXPECT_EQ(pen(bm, 39, 30), 0);
    EXPECT_EQ(m68k_read8(rp + rastport::FgPen), 2u);
    // The mark is added to the type and does not replace it, along the whole ReqGadget chain.
    // Without it the gadgets would be placed from the window's corner and not from the
    // requester's.
    EXPECT_EQ(m68k_read16(ga + gadget::GadgetType),
              gadget::GTYP_REQGADGET | gadget::GTYP_BOOLGADGET);
    EXPECT_EQ(m68k_read16(gb + gadget::GadgetType),
              gadget::GTYP_REQGADGET | gadget::GTYP_STRGADGET);
    EXPECT_EQ(lista(w).size(), 0u) << "the requester's gadgets are not added";
    // The first gadget's corner lies at 10 + 5 and 20 + 6, and still shows the fill.
    EXPECT_EQ(pen(bm, 15, 26), 3) << "nor drawn";

    // A second one with Flags bit 0 is not filled; it heads the list and
    // requester gadgets are placed by it.
    const uint32_t r2 = blocco(requester::DIM);
    m68k_write16(r2 + requester::LeftEdge, 100);
    m68k_write16(r2 + requester::TopEdge, 50);
    m68k_write16(r2 + requester::Width, 20);
    m68k_write16(r2 + requester::Height, 20);
    m68k_write16(r2 + requester::Flags, requester::POINTREL);
    m68k_write8(r2 + requester::BackFill, 2);
    g_cpu.A[0] = r2;
    g_cpu.A[1] = w;
    chiama(REQUEST);
    EXPECT_EQ(pen(bm, 105, 55), 0);
    EXPECT_EQ(m68k_read32(w + finestra::FirstRequest), r2);
    EXPECT_EQ(m68k_read32(r2 + requester::OlderRequest), r1);
    EXPECT_EQ(r16(w + finestra::ReqCount), 2);
    // The gadget is put in the window's list by hand, as Request does not do it. Its corner counts
    // from r2, the head: 100 + 5 = 105 and 50 + 6 = 56, so (106, 57) is inside. Placed by r1 it
    // would be at (15, 26).
    m68k_write32(w + finestra::FirstGadget, ga);
    EXPECT_EQ(gadget_sotto(w, 106, 57), ga);

    g_cpu.A[0] = r1;
    g_cpu.A[1] = w;
    // r1 is the older of the two, so it is unlinked from behind r2 and the head does not change.
    // The requesters may be ended in any order.
    chiama(ENDREQUEST);
    EXPECT_EQ(m68k_read32(w + finestra::FirstRequest), r2);
    EXPECT_EQ(m68k_read32(r2 + requester::OlderRequest), 0u);
    EXPECT_EQ(r16(w + finestra::ReqCount), 1);
    EXPECT_EQ(pen(bm, 39, 29), 3) << "nothing is redrawn";
    // The same r1 again, with the registers as they were. The count may go down only when a
    // requester was found, or it would no longer match the list.
    chiama(ENDREQUEST);
    EXPECT_EQ(r16(w + finestra::ReqCount), 1) << "no longer there: the count stays";
    g_cpu.A[0] = r2;
    chiama(ENDREQUEST);
    EXPECT_EQ(m68k_read32(w + finestra::FirstRequest), 0u);
    EXPECT_EQ(r16(w + finestra::ReqCount), 0);
    // The gadget still carries GTYP_REQGADGET, but with no requester left its position counts from
    // the window: (5, 6) to (14, 15).
    EXPECT_EQ(gadget_sotto(w, 6, 7), ga) << "without a requester, at its own place";
}

TEST_F(Gadget, IntuiTextLengthMeasuresInTheNamedFontOrTopaz) {
    const uint32_t t = blocco(itext::DIM);
    // No font is named yet, so the text is measured in Topaz, 8 pixels a character: 5 * 8 = 40.
    m68k_write32(t + itext::IText, os_stringa("Hello"));
    g_cpu.A[0] = t;
    chiama(INTUITEXTLENGTH);
    EXPECT_EQ(g_cpu.D[0], 40u);
    // The font description: the address of the name, then at offset 4 the height. No font of that
    // name is to be found, and the request for height 11 must not change the width measured.
    const uint32_t ta = blocco(8);
    m68k_write32(ta, os_stringa("nessuno.font"));
    m68k_write16(ta + 4, 11);
    m68k_write32(t + itext::ITextFont, ta);
    g_cpu.A[0] = t;
    chiama(INTUITEXTLENGTH);
    EXPECT_EQ(g_cpu.D[0], 40u) << "a font not found: Topaz 8";
    // A null text has length 0 and must not be read, even though a font is still named.
    m68k_write32(t + itext::IText, 0);
    g_cpu.A[0] = t;
    chiama(INTUITEXTLENGTH);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

} // namespace
