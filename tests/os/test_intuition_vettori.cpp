// intuition.library's table against its list of native and missing
// vectors, and the vectors outside the screens, the input step and the
// gadgets: menu numbers, the pointer, IDCMP flags, titles, time, the fixed
// records, printed alerts, Remember lists and the tag-list cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "os/intuition_ingressi.h"
#include "os/strutture/colormap.h"
#include "os/strutture/gadget.h"
#include "os/strutture/menu.h"
#include "os/strutture/msgport.h"
#include "os/strutture/textfont.h"
#include "tests/os/intuition_prova.h"

namespace {

using namespace intuition_prova;

// Exercises the emulated intuition.library by loading guest registers into g_cpu, entering a
// vector through chiama, then reading back D0, guest memory or the host-side state. The table is
// checked first, entry by entry, against the two lists below. The tests after it take the vectors
// in groups, and the Menu fixture adds a ready menu strip and a window for the menu-number tests.
// Registers are shared state that lasts between calls, so several tests load A0 once and rely on
// the vectors leaving it alone. The constants are the vectors' distances below the library base,
// written positive: 54 is vector 9.
constexpr int CLEARMENUSTRIP = 54, CLEARPOINTER = 60, CURRENTTIME = 84, DISPLAYALERT = 90,
              DOUBLECLICK = 102, GETDEFPREFS = 126, GETPREFS = 132, ITEMADDRESS = 144,
              MODIFYIDCMP = 150, OFFMENU = 180, ONMENU = 192, REPORTMOUSE = 234, SETMENUSTRIP = 264,
              SETPOINTER = 270, SETWINDOWTITLES = 276, VIEWADDRESS = 294, VIEWPORTADDRESS = 300,
              WINDOWLIMITS = 318, AUTOREQUEST = 348, BUILDSYSREQUEST = 360, ALLOCREMEMBER = 396,
              FREEREMEMBER = 408, LOCKIBASE = 414, GETSCREENDATA = 426, OPENSCREENTAGLIST = 612;

using Vettori = Fixture;

// The vectors with a native function, by number (LVO / 6), and among them
// the ones that do nothing.
constexpr int NATIVI[] = {5,  7,  8,  9,  10, 11, 12, 13, 14,  15,  16,  17, 18, 19, 20, 21,
                          22, 23, 24, 25, 26, 27, 28, 29, 30,  31,  32,  33, 34, 35, 36, 37,
                          38, 39, 40, 41, 42, 43, 44, 45, 46,  47,  48,  49, 50, 51, 52, 53,
                          54, 55, 56, 57, 58, 59, 60, 61, 62,  63,  64,  65, 66, 68, 69, 70,
                          71, 72, 73, 74, 75, 76, 77, 78, 101, 102, 131, 132};
// Each number here must also be in NATIVI: these vectors have a function, whose whole effect is to
// return.
constexpr int NIENTE[] = {5,  8,  13, 16, 35, 43, 47, 51, 52, 54,
                          56, 57, 59, 61, 62, 63, 64, 65, 70, 76};

// Walks the 138 entries in order, so entry n - 1 must sit at offset 6 * n and hold a function
// exactly when n is in NATIVI. A vector that gains a native function has to be added to that list
// and to the counts below.
TEST_F(Vettori, TableHasTheNativeVectorsAndAnswersTheRestAsMissing) {
    ASSERT_EQ(os_def_intuition.n_vettori, 138);
    int nativi = 0, mancanti = 0;
    for (int n = 1; n <= 138; n++) {
        const bool ha = os_def_intuition.vettori[n - 1].funzione != nullptr;
        EXPECT_EQ(os_def_intuition.vettori[n - 1].lvo, 6 * n);
        EXPECT_EQ(ha, std::find(std::begin(NATIVI), std::end(NATIVI), n) != std::end(NATIVI))
            << "vector " << n << " (" << (os_def_intuition.vettori[n - 1].nome ?: "V36-V40") << ")";
        (ha ? nativi : mancanti)++;
    }
    // NATIVI has 76 numbers, and 138 - 76 leaves 62. The totals also catch a number entered twice
    // in the list, which the search above would not notice.
    EXPECT_EQ(nativi, 76);
    EXPECT_EQ(mancanti, 62);

    // The ones that do nothing leave every register as it was.
    for (int n : NIENTE) {
        // Every register gets its own value, different for each vector: for n = 5, D0 to D7 hold
        // $5000 to $5007 and A0 to A7 hold $A000 to $A007. A register cleared, swapped or
        // overwritten therefore shows.
        GuestRegisters prima{};
        for (int i = 0; i < 8; i++) {
            prima.D[i] = 0x1000u * uint32_t(n) + uint32_t(i);
            prima.A[i] = 0x2000u * uint32_t(n) + uint32_t(i);
        }
        g_cpu = prima;
        chiama(6 * n);
        // Compares the whole structure, so a change to anything GuestRegisters holds besides D and
        // A fails too.
        EXPECT_EQ(memcmp(&g_cpu, &prima, sizeof prima), 0) << os_def_intuition.vettori[n - 1].nome;
    }

    // A missing vector beyond 78 is named by the registry's V36-V40 rows.
    testing::internal::CaptureStderr();
    // A nonzero D0 beforehand proves that the 0 checked below was written by the answer to the
    // missing vector. The call goes in by guest address, and 474 = 6 * 79 is the first vector past
    // 78.
    g_cpu.D[0] = 5;
    os_chiama_68k(s_ibase - 474);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_NE(err.find("[os] manca intuition.library/QueryOverscan (LVO -474)\n"),
              std::string::npos)
        << err;
}

// ---- Menu numbers ----

class Menu : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        // Menu 0: items 0 and 1, item 1 with sub-items 0 and 1; menu 1:
        // items 0 and 1.
        for (uint32_t &m : menu_)
            m = nuovo(menu::DIM, menu::Flags, menu::MENUENABLED);
        // Links that are not written here must read as 0 to end their chains, so the strip relies
        // on blocco giving zeroed memory. Items 0 and 1 of menu 1 are voci[2] and voci[3].
        m68k_write32(menu_[0] + menu::NextMenu, menu_[1]);
        for (uint32_t &v : voci)
            v = nuovo(voce::DIM, voce::Flags, voce::ITEMENABLED);
        for (uint32_t &v : sotto)
            v = nuovo(voce::DIM, voce::Flags, voce::ITEMENABLED);
        m68k_write32(menu_[0] + menu::FirstItem, voci[0]);
        m68k_write32(voci[0] + voce::NextItem, voci[1]);
        m68k_write32(voci[1] + voce::SubItem, sotto[0]);
        m68k_write32(sotto[0] + voce::NextItem, sotto[1]);
        m68k_write32(menu_[1] + menu::FirstItem, voci[2]);
        m68k_write32(voci[2] + voce::NextItem, voci[3]);
        // The strip is attached last, once the window exists. D0 is 0 before the call, so the 1
        // expected after it has to come from SetMenuStrip.
        ASSERT_NE(apri_schermo(), 0u);
        w = apri_finestra(0, 0, 100, 50, finestra::WFLG_BORDERLESS);
        g_cpu.A[0] = w;
        g_cpu.A[1] = menu_[0];
        g_cpu.D[0] = 0;
        chiama(SETMENUSTRIP);
        EXPECT_EQ(g_cpu.D[0], 1u);
    }
    // Allocates a zero-linked record of dim bytes in guest memory and writes one flag word at
    // offset campo; it serves menus and items alike, since only the size and the offset differ.
    static uint32_t nuovo(uint32_t dim, uint32_t campo, uint16_t flag) {
        const uint32_t r = blocco(dim);
        m68k_write16(r + campo, flag);
        return r;
    }
    // Every Flags word of the strip.
    std::vector<uint32_t> bandiere() const {
        // The order fixes the indices that the OffMenu test uses: 0-1 are the menus, 2-5 are voci
        // and 6-7 are sotto.
        std::vector<uint32_t> v;
        for (uint32_t m : menu_)
            v.push_back(m68k_read16(m + menu::Flags));
        for (uint32_t x : voci)
            v.push_back(m68k_read16(x + voce::Flags));
        for (uint32_t x : sotto)
            v.push_back(m68k_read16(x + voce::Flags));
        return v;
    }
    uint32_t menu_[2] = {}, voci[4] = {}, sotto[2] = {};
    uint32_t w = 0;
};

// A menu number packs the menu in bits 0-4, the item in bits 5-10 and the sub-item in bits 11-15,
// with all ones in a field meaning none.
TEST_F(Menu, ItemAddressFollowsMenuItemAndSubItem) {
    struct Caso {
        uint32_t numero;
        int atteso; // index into voci (0-3), sotto (10-11), -1 for 0
    };
    // $0820 is menu 0, item 1, sub-item 1, so sotto[1]; $F820 has 31 in the sub-item field and
    // stops at the item itself. $F802, $F841 and $1020 each run one past the end of a chain. $0000
    // asks for sub-item 0 of an item that has none, which gives 0 and not the item. $1F801 answers
    // like $F801, because only the low word counts.
    const Caso casi[] = {
        {0xF801, 2},  {0xF821, 3},  {0xF800, 0},  {0xF820, 1},  {0x0820, 11},
        {0x0020, 10}, {0xFFFF, -1}, {0xF802, -1}, {0xF841, -1}, {0x1020, -1},
        {0xFFE0, -1}, {0x0000, -1}, {0x1F801, 2},
    };
    for (const Caso &c : casi) {
        g_cpu.A[0] = menu_[0];
        g_cpu.D[0] = c.numero;
        chiama(ITEMADDRESS);
        // Values from 10 up select a sub-item, so 11 means sotto[1].
        const uint32_t atteso = c.atteso < 0     ? 0
                                : c.atteso >= 10 ? sotto[c.atteso - 10]
                                                 : voci[c.atteso];
        EXPECT_EQ(g_cpu.D[0], atteso) << std::hex << c.numero;
    }
}

// Each case switches one entry off and on again and compares all eight Flags words both times, so
// a change to a neighbouring entry fails as well. The final comparison with tutte also leaves the
// strip as the next case needs it.
TEST_F(Menu, OffMenuAndOnMenuClearAndSetTheSelectedFlagOnly) {
    const std::vector<uint32_t> tutte = bandiere();
    struct Caso {
        uint32_t numero;
        int campo; // index into bandiere(), -1 for none
    };
    const Caso casi[] = {
        {0xFFE1, 1}, // menu 1, NOITEM: MENUENABLED
        {0xF820, 3}, // menu 0 item 1
        {0x0820, 7}, // menu 0 item 1 sub-item 1
        {0xF842, -1}, {0xFFE2, -1}, {0x1020, -1},
    };
    for (const Caso &c : casi) {
        g_cpu.A[0] = w;
        g_cpu.D[0] = c.numero;
        chiama(OFFMENU);
        std::vector<uint32_t> attese = tutte;
        // The fixture gave each word only its enabled bit, so switching it off leaves 0.
        if (c.campo >= 0) attese[size_t(c.campo)] = 0;
        EXPECT_EQ(bandiere(), attese) << std::hex << c.numero;
        g_cpu.A[0] = w;
        g_cpu.D[0] = c.numero;
        chiama(ONMENU);
        EXPECT_EQ(bandiere(), tutte) << std::hex << c.numero;
    }
    g_cpu.A[0] = w;
    chiama(CLEARMENUSTRIP);
    EXPECT_EQ(m68k_read32(w + finestra::MenuStrip), 0u);
    // $F800 names menu 0, item 0, which exists and is enabled. With the strip detached from the
    // window, OffMenu has no way to reach it, and A0 still holds the window from the call before.
    g_cpu.D[0] = 0xF800;
    chiama(OFFMENU);
    EXPECT_EQ(bandiere(), tutte) << "no strip: nothing";
}

// ---- The pointer, the window's fields ----

TEST_F(Vettori, SetPointerSetsTheDisplaysPointerAndClearPointerTheArrow) {
    ASSERT_NE(apri_schermo(), 0u);
    const uint32_t w = apri_finestra(0, 0, 100, 50, 0);
    const uint32_t immagine = blocco(100);
    g_cpu.A[0] = w;
    g_cpu.A[1] = immagine;
    g_cpu.D[0] = 22;
    g_cpu.D[1] = 16;
    // The offsets are signed words: $FFFD gives -3 and $FFFFFFFE gives -2, whatever the upper half
    // holds. The window keeps only their low bytes, $FD and $FE.
    g_cpu.D[2] = 0xFFFD;
    g_cpu.D[3] = 0xFFFFFFFE;
    chiama(SETPOINTER);
    EXPECT_EQ(s_puntatore, immagine);
    EXPECT_EQ(s_ptr_alto, 22);
    EXPECT_EQ(s_ptr_dx, -3);
    EXPECT_EQ(s_ptr_dy, -2);
    EXPECT_EQ(m68k_read32(w + finestra::Pointer), immagine);
    EXPECT_EQ(m68k_read8(w + finestra::PtrHeight), 22u);
    EXPECT_EQ(m68k_read8(w + finestra::PtrWidth), 16u);
    EXPECT_EQ(m68k_read8(w + finestra::XOffset), 0xFDu);
    EXPECT_EQ(m68k_read8(w + finestra::YOffset), 0xFEu);
    g_cpu.A[0] = w;
    chiama(CLEARPOINTER);
    // Address 0 stands for the built-in arrow, which is 16 lines high.
    EXPECT_EQ(s_puntatore, 0u);
    EXPECT_EQ(s_ptr_alto, 16);
    EXPECT_EQ(m68k_read32(w + finestra::Pointer), 0u);
}

TEST_F(Vettori, ModifyIDCMPMakesAPortWhenNeededAndNeverTakesItAway) {
    ASSERT_NE(apri_schermo(), 0u);
    const uint32_t w = apri_finestra(0, 0, 100, 50, 0);
    ASSERT_EQ(m68k_read32(w + finestra::UserPort), 0u);
    g_cpu.A[0] = w;
    // Zero flags on a window without a port must not create one; the first nonzero flags do.
    g_cpu.D[0] = 0;
    chiama(MODIFYIDCMP);
    EXPECT_EQ(m68k_read32(w + finestra::UserPort), 0u);
    g_cpu.D[0] = IDCMP_MOUSEBUTTONS;
    chiama(MODIFYIDCMP);
    const uint32_t porta = m68k_read32(w + finestra::UserPort);
    ASSERT_NE(porta, 0u);
    EXPECT_EQ(m68k_read32(porta + msgport::mp_SigTask), os_task);
    EXPECT_EQ(m68k_read32(w + finestra::IDCMPFlags), IDCMP_MOUSEBUTTONS);
    // Leaves a message waiting before the flags go to 0. Dropping the port at that point would
    // lose it, so the port must keep its address and its queue, and the later nonzero flags must
    // reuse it.
    manda(w, IDCMP_MOUSEBUTTONS, 0x68, 0);
    g_cpu.A[0] = w;
    g_cpu.D[0] = 0;
    chiama(MODIFYIDCMP);
    EXPECT_EQ(m68k_read32(w + finestra::UserPort), porta);
    EXPECT_EQ(m68k_read32(w + finestra::IDCMPFlags), 0u);
    EXPECT_FALSE(os_lista_vuota(porta + msgport::mp_MsgList)) << "the queued message stays";
    g_cpu.D[0] = IDCMP_MOUSEMOVE;
    chiama(MODIFYIDCMP);
    EXPECT_EQ(m68k_read32(w + finestra::UserPort), porta);
}

TEST_F(Vettori, SetWindowTitlesKeepsMinusOneAndRedrawsTheFrame) {
    const uint32_t s = apri_schermo();
    const uint32_t bm = bm_di(s);
    const uint32_t w = apri_finestra(0, 0, 100, 50, 0, 0, os_stringa("A"));
    const uint32_t titolo_s = os_stringa("schermo");
    // A marker that is only compared, to show that -1 in A2 leaves the field untouched.
    m68k_write32(w + finestra::ScreenTitle, 0x1234);
    // Paints over the title bar with pen 3, so the pen 1 found at (90, 5) afterwards can only come
    // from the frame being drawn again.
    riempi_rp(rp_di(w), 3, 1, 1, 98, 9);
    const uint32_t b = os_stringa("B");
    g_cpu.A[0] = w;
    g_cpu.A[1] = b;
    g_cpu.A[2] = 0xFFFFFFFF;
    chiama(SETWINDOWTITLES);
    EXPECT_EQ(m68k_read32(w + finestra::Title), b);
    EXPECT_EQ(m68k_read32(w + finestra::ScreenTitle), 0x1234u);
    EXPECT_EQ(pen(bm, 90, 5), 1) << "the active window's bar";
    g_cpu.A[1] = 0xFFFFFFFF;
    g_cpu.A[2] = titolo_s;
    chiama(SETWINDOWTITLES);
    EXPECT_EQ(m68k_read32(w + finestra::Title), b);
    EXPECT_EQ(m68k_read32(w + finestra::ScreenTitle), titolo_s);
}

TEST_F(Vettori, ReportMouseMenuStripAndTheSmallAnswers) {
    const uint32_t s = apri_schermo();
    const uint32_t w = apri_finestra(0, 0, 100, 50, 0);
    g_cpu.A[0] = w;
    g_cpu.D[0] = 1;
    chiama(REPORTMOUSE);
    EXPECT_TRUE(m68k_read32(w + finestra::Flags) & finestra::WFLG_REPORTMOUSE);
    g_cpu.D[0] = 0;
    chiama(REPORTMOUSE);
    EXPECT_FALSE(m68k_read32(w + finestra::Flags) & finestra::WFLG_REPORTMOUSE);
    chiama(VIEWADDRESS);
    // The View is embedded in the library base at offset 34 and the ViewPort in the Screen at
    // offset 44, so both answers are computed addresses and not pointers read from memory.
    EXPECT_EQ(g_cpu.D[0], s_ibase + 34);
    g_cpu.A[0] = w;
    chiama(VIEWPORTADDRESS);
    EXPECT_EQ(g_cpu.D[0], s + 44);
    // D0 is preset to the opposite of the expected answer here and before LockIBase, so a vector
    // that left it alone would fail.
    g_cpu.D[0] = 0;
    chiama(WINDOWLIMITS);
    EXPECT_EQ(g_cpu.D[0], 1u);
    g_cpu.D[0] = 7;
    chiama(LOCKIBASE);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

// ---- Time ----

TEST_F(Vettori, CurrentTimeIsTheFrameClock) {
    // At 50 frames a second each frame is 20,000 microseconds: 123 frames make 2,460,000, which is
    // 2 seconds and 460,000 microseconds.
    g_os_quadri = 123;
    const uint32_t sec = blocco(4), micro = blocco(4);
    g_cpu.A[0] = sec;
    g_cpu.A[1] = micro;
    chiama(CURRENTTIME);
    EXPECT_EQ(m68k_read32(sec), 2u);
    EXPECT_EQ(m68k_read32(micro), 460000u);
}

TEST_F(Vettori, DoubleClickWithinHalfASecondAfterTheFirst) {
    struct Caso {
        uint32_t s1, u1, s2, u2, atteso;
    };
    // The limit is exclusive: 499,999 microseconds apart counts and 500,000 does not. From
    // 10.900000 to 11.399999 is also 499,999, which needs a borrow across the second. The same
    // instant counts, while a second click earlier than the first does not, even when its
    // microseconds are the larger, as with 11.0 and 10.9.
    const Caso casi[] = {
        {10, 0, 10, 499999, 1},      {10, 0, 10, 500000, 0}, {10, 900000, 11, 399999, 1},
        {10, 900000, 11, 400000, 0}, {10, 5, 10, 5, 1},      {10, 5, 10, 4, 0},
        {11, 0, 10, 900000, 0},      {0, 0, 100, 0, 0},
    };
    for (const Caso &c : casi) {
        g_cpu.D[0] = c.s1;
        g_cpu.D[1] = c.u1;
        g_cpu.D[2] = c.s2;
        g_cpu.D[3] = c.u2;
        chiama(DOUBLECLICK);
        EXPECT_EQ(g_cpu.D[0], c.atteso) << c.s1 << "." << c.u1 << " " << c.s2 << "." << c.u2;
    }
}

// ---- The fixed records ----

TEST_F(Vettori, GetPrefsCopiesAsMuchOfTheFixedRecordAsAsked) {
    // Both vectors must give the same record. The block is filled with $AA first, so a byte still
    // holding $AA marks where the copy stopped.
    for (int lvo : {GETPREFS, GETDEFPREFS}) {
        const uint32_t b = blocco(256);
        for (uint32_t i = 0; i < 256; i++)
            m68k_write8(b + i, 0xAA);
        g_cpu.A[0] = b;
        g_cpu.D[0] = 50;
        chiama(lvo);
        EXPECT_EQ(g_cpu.D[0], b);
        EXPECT_EQ(m68k_read8(b + 0), 8u) << "FontHeight";
        EXPECT_EQ(m68k_read32(b + 20), 0u);
        EXPECT_EQ(m68k_read32(b + 24), 500000u) << "DoubleClick";
        // Bytes 24 to 27 hold the 500,000 microseconds checked above; apart from them and the font
        // height, the first 50 bytes are 0.
        for (uint32_t i = 1; i < 50; i++)
            if (i < 24 || i > 27) {
                EXPECT_EQ(m68k_read8(b + i), 0u) << i;
            }
        EXPECT_EQ(m68k_read8(b + 50), 0xAAu) << "only 50 bytes";

        g_cpu.A[0] = b;
        // Asking for more than the record holds is cut to its 232 bytes, so byte 231 is the last
        // one written.
        g_cpu.D[0] = 1000;
        chiama(lvo);
        // The three words from 102 are the pointer's colours and the four from 110 the first
        // screen colours, the same values the picture test in test_intuition_ospite.cpp expects as
        // colours 17-19 and 0-3.
        EXPECT_EQ(m68k_read16(b + 102), 0x0E44u);
        EXPECT_EQ(m68k_read16(b + 104), 0u);
        EXPECT_EQ(m68k_read16(b + 106), 0x0EECu);
        EXPECT_EQ(m68k_read16(b + 108), 1u) << "PointerTicks";
        EXPECT_EQ(m68k_read16(b + 110), 0x0AAAu);
        EXPECT_EQ(m68k_read16(b + 112), 0x0000u);
        EXPECT_EQ(m68k_read16(b + 114), 0x0FFFu);
        EXPECT_EQ(m68k_read16(b + 116), 0x068Bu);
        EXPECT_EQ(m68k_read8(b + 231), 0u);
        EXPECT_EQ(m68k_read8(b + 232), 0xAAu) << "232 bytes at most";
    }
}

TEST_F(Vettori, GetScreenDataGivesTheFixedScreen) {
    const uint32_t b = blocco(400);
    for (uint32_t i = 0; i < 400; i++)
        m68k_write8(b + i, 0xAA);
    g_cpu.A[0] = b;
    // A short request copies only the start of the record: Width is already there, and byte 20
    // keeps its filling.
    g_cpu.D[0] = 20;
    chiama(GETSCREENDATA);
    EXPECT_EQ(g_cpu.D[0], 1u);
    EXPECT_EQ(m68k_read16(b + schermo::Width), 640u);
    EXPECT_EQ(m68k_read8(b + 20), 0xAAu) << "only 20 bytes";
    g_cpu.A[0] = b;
    g_cpu.D[0] = 1000;
    chiama(GETSCREENDATA);
    EXPECT_EQ(m68k_read16(b + schermo::Height), 256u);
    EXPECT_EQ(m68k_read8(b + schermo::BarHeight), 10u);
    EXPECT_EQ(m68k_read8(b + schermo::WBorTop), 11u);
    EXPECT_EQ(m68k_read8(b + schermo::WBorLeft), 4u);
    EXPECT_EQ(m68k_read8(b + schermo::WBorRight), 4u);
    EXPECT_EQ(m68k_read8(b + schermo::WBorBottom), 2u);
    // The screen's Font points to a font description, while the RastPort's Font is the opened font
    // itself, hence two different addresses.
    EXPECT_EQ(m68k_read32(b + schermo::Font), ta_topaz());
    EXPECT_EQ(m68k_read16(b + schermo::ViewPort + viewport::Modes), schermo::HIRES);
    EXPECT_EQ(m68k_read32(b + schermo::RastPort + rastport::Font), os_topaz8());
    // Without this, the comparison above would also pass if both sides were 0.
    EXPECT_NE(os_topaz8(), 0u);
    EXPECT_EQ(m68k_read16(b + schermo::RastPort + rastport::TxHeight), 8u);
    EXPECT_EQ(m68k_read16(b + schermo::RastPort + rastport::TxWidth), 8u);
    EXPECT_EQ(m68k_read16(b + schermo::RastPort + rastport::TxBaseline), 6u);
    EXPECT_EQ(m68k_read8(b + schermo::BitMap + bitmap::Depth), 2u);
    EXPECT_EQ(m68k_read8(b + schermo::DetailPen), 0u);
    EXPECT_EQ(m68k_read8(b + schermo::BlockPen), 1u);
    EXPECT_EQ(m68k_read32(b + schermo::FirstWindow), 0u);
    EXPECT_EQ(m68k_read8(b + schermo::DIM), 0xAAu) << "346 bytes at most";
}

// ---- Printed alerts and requesters ----

TEST_F(Vettori, AlertsAndSystemRequestersArePrintedAndAnswered) {
    const uint32_t avviso = blocco(320);
    // An alert's text starts at byte 3, after a word for x and a byte for y. No terminator is
    // written, so the zeroed block has to end the string.
    m68k_write16(avviso, 16);
    m68k_write8(avviso + 2, 20);
    const char *guru = "Guru Meditation";
    for (uint32_t i = 0; guru[i]; i++)
        m68k_write8(avviso + 3 + i, uint8_t(guru[i]));
    const uint32_t lungo = blocco(320);
    // 300 characters, of which the printed line must keep 199.
    for (uint32_t i = 0; i < 300; i++)
        m68k_write8(lungo + 3 + i, 'x');
    const uint32_t corpo = blocco(itext::DIM);
    m68k_write32(corpo + itext::IText, os_stringa("Sicuro?"));

    testing::internal::CaptureStderr();
    g_cpu.A[0] = avviso;
    g_cpu.D[0] = 0x81000005;
    chiama(DISPLAYALERT);
    EXPECT_EQ(g_cpu.D[0], 0u);
    g_cpu.A[0] = lungo;
    g_cpu.D[0] = 1;
    chiama(DISPLAYALERT);
    g_cpu.A[0] = 0;
    g_cpu.A[1] = corpo;
    g_cpu.D[0] = 0;
    chiama(AUTOREQUEST);
    EXPECT_EQ(g_cpu.D[0], 1u);
    // A0 and A1 still hold the values given to AutoRequest, so BuildSysRequest gets the same body
    // text and must print the same line, under AutoRequest's name.
    g_cpu.D[0] = 0;
    chiama(BUILDSYSREQUEST);
    EXPECT_EQ(g_cpu.D[0], 1u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[intui] DisplayAlert $81000005: Guru Meditation\n"
                   "[intui] DisplayAlert $00000001: " +
                       std::string(199, 'x') +
                       "\n[intui] AutoRequest: Sicuro?\n[intui] AutoRequest: Sicuro?\n");
}

// ---- Remember lists ----

TEST_F(Vettori, AllocRememberChainsNodesAndFreeRememberGivesThemBack) {
    // The key is the guest's pointer to the first node and starts at 0. It is allocated before the
    // free memory is measured, so it doesn't upset the later comparisons.
    const uint32_t chiave = blocco(4);
    const uint32_t prima = os_disponibile(0);
    auto prendi = [&](uint32_t n, uint32_t flag) {
        g_cpu.A[0] = chiave;
        g_cpu.D[0] = n;
        g_cpu.D[1] = flag;
        chiama(ALLOCREMEMBER);
        return g_cpu.D[0];
    };
    const uint32_t m1 = prendi(100, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t nodo1 = m68k_read32(chiave);
    const uint32_t m2 = prendi(40, MEMF_CHIP);
    const uint32_t nodo2 = m68k_read32(chiave);
    ASSERT_NE(m1, 0u);
    ASSERT_NE(m2, 0u);
    EXPECT_LT(m2, 0x200000u) << "the flags reach the allocation";
    EXPECT_NE(nodo2, nodo1);
    // A new node goes to the head of the list and links to the older one. Its three longs are the
    // next node, the size asked for and the address of the memory.
    EXPECT_EQ(m68k_read32(nodo2 + 0), nodo1);
    EXPECT_EQ(m68k_read32(nodo2 + 4), 40u);
    EXPECT_EQ(m68k_read32(nodo2 + 8), m2);
    EXPECT_EQ(m68k_read32(nodo1 + 0), 0u);
    EXPECT_EQ(m68k_read32(nodo1 + 8), m1);

    // The node is had but not the memory: neither is kept.
    const uint32_t adesso = os_disponibile(0);
    // One more allocation is allowed, which the node uses up, so the one for the memory fails. The
    // node must then be given back and the key left on nodo2. The limit is lifted straight after
    // the call so that it can't affect later allocations.
    os_alloca_prova_limite(1);
    EXPECT_EQ(prendi(64, 0), 0u);
    os_alloca_prova_limite(OS_ALLOCA_SENZA_LIMITE);
    EXPECT_EQ(m68k_read32(chiave), nodo2);
    EXPECT_EQ(os_disponibile(0), adesso);

    g_cpu.A[0] = chiave;
    // A nonzero D0 frees the memory blocks along with their nodes, so the free total returns to
    // where it began.
    g_cpu.D[0] = 1;
    chiama(FREEREMEMBER);
    EXPECT_EQ(m68k_read32(chiave), 0u);
    EXPECT_EQ(os_disponibile(0), prima);

    // Forgetting only the nodes leaves the memory allocated.
    const uint32_t m3 = prendi(100, 0);
    g_cpu.A[0] = chiave;
    g_cpu.D[0] = 0;
    chiama(FREEREMEMBER);
    EXPECT_EQ(m68k_read32(chiave), 0u);
    EXPECT_LT(os_disponibile(0), prima);
    // With its node gone the block is no longer on any list, so the caller frees it by hand with
    // the size it asked for. The total then matches only if FreeRemember gave back the node
    // itself.
    os_libera(m3, 100);
    EXPECT_EQ(os_disponibile(0), prima);
}

// ---- Tag lists ----

TEST_F(Vettori, OpenScreenTagListDisplayIdReplacesOnlyItsBitsAndA1WinsOverTheExtension) {
    // The four extra bytes make room for the Extension pointer, which follows the plain NewScreen.
    const uint32_t ns = blocco(nuovo_schermo::DIM + 4);
    m68k_write16(ns + nuovo_schermo::Width, 320);
    m68k_write16(ns + nuovo_schermo::Height, 200);
    m68k_write16(ns + nuovo_schermo::Depth, 1);
    m68k_write16(ns + nuovo_schermo::ViewModes, schermo::LACE | 0x4000);
    m68k_write16(ns + nuovo_schermo::Type, schermo::CUSTOMSCREEN | schermo::NS_EXTENDED);
    // Three sources compete for the depth: 1 in the NewScreen, 3 in the extension's list and 4 in
    // A1's list, and the last wins. The width of 200 is only in the extension, so it still
    // replaces the NewScreen's 320, which shows that both lists are applied.
    m68k_write32(ns + nuovo_schermo::Extension, tag({{0x80000025, 3}, {0x80000023, 200}}));
    g_cpu.A[0] = ns;
    g_cpu.A[1] = tag({{0x80000025, 4}, {0x80000032, 0x00018000}});
    chiama(OPENSCREENTAGLIST);
    const uint32_t s = g_cpu.D[0];
    ASSERT_NE(s, 0u);
    // The identifier's low word, $8000, sets HIRES and clears LACE, while $4000 is outside the
    // bits it governs and survives from ViewModes.
    EXPECT_EQ(m68k_read16(s + schermo::ViewPort + viewport::Modes), schermo::HIRES | 0x4000);
    EXPECT_EQ(r16(s + schermo::Width), 200);
    EXPECT_EQ(m68k_read8(s + schermo::BitMap + bitmap::Depth), 4u);
    EXPECT_EQ(m68k_read16(ns + nuovo_schermo::Depth), 1u) << "the guest's NewScreen is not written";
}

} // namespace
