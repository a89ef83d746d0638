// keymap.library and layers.library, called through their jump tables as
// the guest calls them: MapRawKey's translations and buffer rules, the
// default KeyMap, the layers natives and the missing vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/exec.h"
#include "os/keymap.h"
#include "os/layers.h"
#include "os/librerie.h"
#include "os/strutture/layer.h"
#include "os/strutture/libreria.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/os_da_capo.h"

namespace {

// Distances below the library base, written as positive numbers; a vector is called at base minus
// the constant. Slots are 6 bytes apart, so MAPRAWKEY at 42 is the seventh entry of its table.
constexpr int SETKEYMAPDEFAULT = 30, ASKKEYMAPDEFAULT = 36, MAPRAWKEY = 42, MAPANSI = 48;
constexpr int INITLAYERS = 30, CREATEUPFRONTLAYER = 36, BEGINUPDATE = 78, ENDUPDATE = 84,
              LOCKLAYER = 96, UNLOCKLAYER = 102, LOCKLAYERS = 108, UNLOCKLAYERS = 114,
              LOCKLAYERINFO = 120, WHICHLAYER = 132, UNLOCKLAYERINFO = 138, INSTALLCLIPREGION = 174,
              DOHOOKCLIPRECTS = 216;

// InputEvent fields.
constexpr uint32_t IE_Class = 4, IE_Code = 6, IE_Qualifier = 8, IE_DIM = 22;
constexpr uint8_t IECLASS_RAWKEY = 1, IECLASS_RAWMOUSE = 2;

// Fixture that rebuilds the guest system before each test and calls both libraries at base minus
// LVO. The guest memory is set up once for the suite; the bases, the event and the buffer are
// fetched anew in SetUp.
class Keymap : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    void SetUp() override {
        os_da_capo::prepara();
        os_keymap_init();
        os_layers_init();
        os_prepara_avvio(0, "", "prova");
        // Clearing the registers after the startup preparation keeps its leftovers out of the
        // tests. It also clears A7, which has to be pointed at the guest stack again before a
        // vector is called, because the call pushes a return mark there.
        g_cpu = GuestRegisters{};
        g_cpu.A[7] = os_da_capo::PILA;
        keymap = os_base("keymap.library");
        layers = os_base("layers.library");
        // A zero base must stop here: subtracting an LVO from it would wrap around to an unrelated
        // address.
        ASSERT_NE(keymap, 0u);
        ASSERT_NE(layers, 0u);
        evento = os_alloca(IE_DIM, MEMF_PUBLIC | MEMF_CLEAR);
        buffer = os_alloca(16, MEMF_PUBLIC | MEMF_CLEAR);
    }

    // MapRawKey over a fresh buffer of 0xEE bytes: D0, and the 8 bytes of
    // the buffer after the call.
    int32_t mappa(uint8_t classe, uint16_t codice, uint16_t qual, int lunghezza,
                  std::vector<uint8_t> *scritti) {
        for (uint32_t i = 0; i < 16; i++)
            m68k_write8(buffer + i, 0xEE);
        m68k_write8(evento + IE_Class, classe);
        m68k_write16(evento + IE_Code, codice);
        m68k_write16(evento + IE_Qualifier, qual);
        g_cpu.A[0] = evento;
        g_cpu.A[1] = buffer;
        // The length travels in the low word of D1, under a high word of junk. With length 0 the
        // register holds 0xABCD0000 and the answer must still be -1, so a MapRawKey that read the
        // whole longword would be caught.
        g_cpu.D[1] = 0xABCD0000u | uint32_t(lunghezza);
        // A null KeyMap pointer asks for the default map.
        g_cpu.A[2] = 0;
        os_chiama_68k(keymap - MAPRAWKEY);
        scritti->clear();
        for (uint32_t i = 0; i < 8; i++)
            scritti->push_back(uint8_t(m68k_read8(buffer + i)));
        return int32_t(g_cpu.D[0]);
    }

    uint32_t keymap = 0, layers = 0, evento = 0, buffer = 0;
};

// The bytes expected, the rest of the 8 still 0xEE.
std::vector<uint8_t> byte(std::initializer_list<uint8_t> b) {
    std::vector<uint8_t> v(b);
    // Padding with the paint value makes the comparison cover the bytes after the translation too:
    // byte({'a'}) is 0x61 followed by seven 0xEE, and byte({}) says that nothing was written.
    v.resize(8, 0xEE);
    return v;
}

TEST_F(Keymap, MapRawKeyTranslatesCharactersCsiSequencesAndKeepsToTheBuffer) {
    struct Caso {
        const char *nome;
        uint8_t classe;
        uint16_t codice, qual;
        int lunghezza;
        int32_t d0;
        std::vector<uint8_t> scritti;
    };
    constexpr uint8_t R = IECLASS_RAWKEY;
    // D0 counts the bytes written, 0 means no translation and -1 a buffer too short, which must be
    // left untouched. Control keeps the low 5 bits: 'a' is 0x61 and gives 1, while '@' is 0x40 and
    // gives a zero byte with a count of 1, not 0. Qualifier 0x0034 is Caps Lock with both Alts. A
    // release is the key code plus 0x80, so 0xA0 is the release of 0x20.
    const Caso casi[] = {
        {"a", R, 0x20, 0, 4, 1, byte({'a'})},
        {"Shift a", R, 0x20, 0x0001, 4, 1, byte({'A'})},
        {"right Shift 1", R, 0x01, 0x0002, 4, 1, byte({'!'})},
        {"Control a: its low 5 bits", R, 0x20, 0x0008, 4, 1, byte({1})},
        {"Control Shift 2 (@)", R, 0x02, 0x0009, 4, 1, byte({0})},
        {"Alt and Caps Lock change nothing", R, 0x20, 0x0034, 4, 1, byte({'a'})},
        {"Return", R, 0x44, 0, 1, 1, byte({13})},
        {"keypad 7", R, 0x3D, 0, 1, 1, byte({'7'})},
        {"cursor up", R, 0x4C, 0, 4, 2, byte({0x9B, 'A'})},
        {"cursor left", R, 0x4F, 0x0001, 2, 2, byte({0x9B, 'D'})},
        {"F1", R, 0x50, 0, 4, 3, byte({0x9B, '0', '~'})},
        {"F10", R, 0x59, 0, 3, 3, byte({0x9B, '9', '~'})},
        {"Shift F1 needs 4", R, 0x50, 0x0001, 3, -1, byte({})},
        {"Shift F1", R, 0x50, 0x0001, 4, 4, byte({0x9B, '1', '0', '~'})},
        {"Shift F10", R, 0x59, 0x0002, 4, 4, byte({0x9B, '1', '9', '~'})},
        {"Help", R, 0x5F, 0, 3, 3, byte({0x9B, '?', '~'})},
        {"a does not fit 0 bytes", R, 0x20, 0, 0, -1, byte({})},
        {"key up", R, 0xA0, 0, 4, 0, byte({})},
        {"no translation: $47", R, 0x47, 0, 4, 0, byte({})},
        {"no translation: $5A", R, 0x5A, 0, 4, 0, byte({})},
        {"no translation: left Shift", R, 0x60, 0, 4, 0, byte({})},
        {"no translation: blank table entry", R, 0x2B, 0, 4, 0, byte({})},
        {"another class", IECLASS_RAWMOUSE, 0x20, 0, 4, 0, byte({})},
    };
    for (const Caso &c : casi) {
        std::vector<uint8_t> scritti;
        const int32_t d0 = mappa(c.classe, c.codice, c.qual, c.lunghezza, &scritti);
        EXPECT_EQ(d0, c.d0) << c.nome;
        EXPECT_EQ(scritti, c.scritti) << c.nome;
    }
}

TEST_F(Keymap, DefaultKeyMapIsThirtyTwoZeroBytesHandedOut) {
    ASSERT_NE(s_keymap_predefinita, 0u);
    for (uint32_t i = 0; i < 32; i++)
        EXPECT_EQ(m68k_read8(s_keymap_predefinita + i), 0u) << i;
    // The address handed to SetKeyMapDefault must not be taken up: the AskKeyMapDefault that
    // follows still answers with the library's own block, not with 0x1234.
    g_cpu.A[0] = 0x1234;
    os_chiama_68k(keymap - SETKEYMAPDEFAULT);
    os_chiama_68k(keymap - ASKKEYMAPDEFAULT);
    EXPECT_EQ(g_cpu.D[0], s_keymap_predefinita);
}

TEST_F(Keymap, DescriptorsAndMissingVectors) {
    struct Caso {
        const char *nome;
        uint32_t base;
        uint32_t vettori, positiva;
    };
    // The counts reach exactly the last LVO of each table: 8 * 6 = 48 is MapANSI and 36 * 6 = 216
    // is DoHookClipRects, both called below.
    for (const Caso &c :
         {Caso{"keymap.library", keymap, 8, 66}, Caso{"layers.library", layers, 36, 34}}) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(m68k_read16(c.base + libreria::lib_Version), 40u);
        EXPECT_EQ(m68k_read16(c.base + libreria::lib_NegSize), c.vettori * 6);
        EXPECT_EQ(m68k_read16(c.base + libreria::lib_PosSize), c.positiva);
        EXPECT_EQ(m68k_read8(c.base + nodo::ln_Type), NT_LIBRARY);
    }
    // Counts the slots that have a host function. The totals are pinned, so giving a missing
    // vector a function means changing the number here; the 11 of layers are the eight do-nothing
    // vectors plus BeginUpdate, WhichLayer and InstallClipRegion.
    int nativi_keymap = 0, nativi_layers = 0;
    for (int i = 0; i < os_def_keymap.n_vettori; i++)
        nativi_keymap += os_def_keymap.vettori[i].funzione != nullptr;
    for (int i = 0; i < os_def_layers.n_vettori; i++)
        nativi_layers += os_def_layers.vettori[i].funzione != nullptr;
    EXPECT_EQ(nativi_keymap, 3);
    EXPECT_EQ(nativi_layers, 11);

    testing::internal::CaptureStderr();
    os_chiama_68k(keymap - MAPANSI);
    os_chiama_68k(layers - CREATEUPFRONTLAYER);
    os_chiama_68k(layers - DOHOOKCLIPRECTS);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char *riga : {"[os] manca keymap.library/MapANSI (LVO -48)\n",
                             "[os] manca layers.library/CreateUpfrontLayer (LVO -36)\n",
                             "[os] manca layers.library/DoHookClipRects (LVO -216)\n"})
        EXPECT_NE(err.find(riga), std::string::npos) << riga << err;
}

TEST_F(Keymap, LayersLockNothingAndInstallClipRegionSwapsTheRegion) {
    // The do-nothing vectors leave D0 alone.
    for (int lvo : {INITLAYERS, ENDUPDATE, LOCKLAYER, UNLOCKLAYER, LOCKLAYERS, UNLOCKLAYERS,
                    LOCKLAYERINFO, UNLOCKLAYERINFO}) {
        g_cpu.D[0] = 0x5555;
        os_chiama_68k(layers - lvo);
        EXPECT_EQ(g_cpu.D[0], 0x5555u) << "LVO -" << lvo;
    }
    // D0 is loaded with something other than the expected answer before the call, so a vector that
    // left it alone could not pass.
    g_cpu.D[0] = 0;
    os_chiama_68k(layers - BEGINUPDATE);
    EXPECT_EQ(g_cpu.D[0], 1u);
    g_cpu.D[0] = 7;
    os_chiama_68k(layers - WHICHLAYER);
    EXPECT_EQ(g_cpu.D[0], 0u);

    // The cleared layer starts with a null ClipRegion, which is why the first InstallClipRegion
    // returns 0 and the second returns 0x1000.
    const uint32_t strato = os_alloca(layer::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = strato;
    g_cpu.A[1] = 0x1000;
    os_chiama_68k(layers - INSTALLCLIPREGION);
    EXPECT_EQ(g_cpu.D[0], 0u);
    g_cpu.A[0] = strato;
    g_cpu.A[1] = 0x2000;
    os_chiama_68k(layers - INSTALLCLIPREGION);
    EXPECT_EQ(g_cpu.D[0], 0x1000u) << "the first region back the second time";
    EXPECT_EQ(m68k_read32(strato + layer::ClipRegion), 0x2000u);
    // A null layer must be answered with 0 instead of being written through; the 9 in D0 shows
    // that the call sets the result itself.
    g_cpu.A[0] = 0;
    g_cpu.A[1] = 0x3000;
    g_cpu.D[0] = 9;
    os_chiama_68k(layers - INSTALLCLIPREGION);
    EXPECT_EQ(g_cpu.D[0], 0u);
}

} // namespace
