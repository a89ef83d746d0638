// diskfont.library and translator.library: generated contents files and
// font hunks, the size choice, the second open, paths, refused files.
#include "os/diskfont.h"
#include "os/graphics.h"
#include "os/strutture/gfxbase.h"
#include "os/strutture/nodo.h"
#include "os/strutture/textfont.h"
#include "tests/os/font_prova.h"
#include "tests/os/librerie_prova.h"

namespace {

using Byte = std::vector<uint8_t>;

using prova_font::file_font;
using prova_font::Guasto;

// A contents file listing (path, size) entries.
Byte contenuti(uint16_t id, std::initializer_list<std::pair<const char *, uint16_t>> voci) {
    // Sizes are stored high byte first and names are padded with zeros to a fixed width, so each
    // entry takes 260 bytes whatever its path length.
    Byte v;
    metti16(v, id);
    metti16(v, uint16_t(voci.size()));
    for (const auto &voce : voci) {
        // The vector starts zero-filled, which ends the name and leaves bytes 258 and 259 at 0. A
        // path must stay under 256 characters, or it would run into the size that follows.
        Byte e(260);
        memcpy(e.data(), voce.first, strlen(voce.first));
        e[256] = uint8_t(voce.second >> 8);
        e[257] = uint8_t(voce.second);
        v.insert(v.end(), e.begin(), e.end());
    }
    return v;
}

// Every test starts from the same prova.font, whose contents file lists the sizes 8, 11 and 13,
// each backed by a generated font file. Tests add further files or overwrite these.
class Diskfont : public LibreriaProva {
  protected:
    void SetUp() override {
        LibreriaProva::SetUp();
        os_grafica_init();
        os_diskfont_init();
        base = os_base("diskfont.library");
        // A fatal failure in SetUp makes googletest skip the test body, so no test calls a vector
        // on a base of 0.
        ASSERT_NE(base, 0u);
        cartella("Dati/Fonts/prova");
        file_byte("Dati/Fonts/prova.font",
                  contenuti(0x0F00, {{"prova/8", 8}, {"prova/11", 11}, {"prova/13", 13}}));
        for (uint16_t y : {8, 11, 13})
            file_byte("Dati/Fonts/prova/" + std::to_string(y), file_font(y));
    }
    // Passes a freshly built TextAttr in A0 and returns the font address, or 0 when refused. Each
    // call leaves the TextAttr and the name string allocated; the memory checks below subtract
    // exactly those two blocks.
    uint32_t apri(const std::string &nome, uint16_t alto) {
        const uint32_t attr = buffer(textattr::DIM);
        m68k_write32(attr + textattr::ta_Name, s(nome));
        m68k_write16(attr + textattr::ta_YSize, alto);
        g_cpu.A[0] = attr;
        return vettore(30);
    }
    // Counts matches instead of stopping at the first, so a font linked twice shows as 2. The walk
    // ends at the tail node, whose successor is 0; an empty list gives 0.
    static int in_lista(uint32_t font) {
        int n = 0;
        for (uint32_t f = m68k_read32(os_gfxbase + gfxbase::TextFonts + lista::lh_Head);
             m68k_read32(f + nodo::ln_Succ) != 0; f = m68k_read32(f + nodo::ln_Succ))
            n += f == font;
        return n;
    }
};

TEST_F(Diskfont, TheExactSizeWinsElseTheNearestElseTheEarlier) {
    // 10 is two away from 8 and one from 11, so 11 is loaded. 12 is one away from both 11 and 13,
    // and the entry listed earlier wins. 40 and 1 fall outside the range and get the nearest end.
    const struct {
        uint16_t chiesto, caricato;
    } casi[] = {{8, 8}, {10, 11}, {12, 11}, {13, 13}, {40, 13}, {1, 8}};
    // Fonts stay open from round to round. With size 8 already in the list, a request for 10 must
    // still go by the contents file and load 11.
    for (const auto &c : casi) {
        const uint32_t f = apri("prova.font", c.chiesto);
        ASSERT_NE(f, 0u) << c.chiesto;
        EXPECT_EQ(m68k_read16(f + textfont::tf_YSize), c.caricato) << c.chiesto;
    }
    // The last exact entry among several.
    file_byte("Dati/Fonts/doppio.font", contenuti(0x0F02, {{"prova/8", 9}, {"prova/11", 9}}));
    // Both entries claim size 9 while their files are 8 and 11 high, so the loaded height tells
    // which entry was taken. Among exact matches the last wins, unlike the tie between near ones
    // above.
    const uint32_t f = apri("doppio.font", 9);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(m68k_read16(f + textfont::tf_YSize), 11u);
}

TEST_F(Diskfont, AFontJoinsTheListOnceAndCountsItsAccessors) {
    const uint32_t f = apri("prova.font", 11);
    ASSERT_NE(f, 0u);
    using namespace textfont;
    EXPECT_EQ(m68k_read8(f + nodo::ln_Type), NT_FONT);
    EXPECT_EQ(leggi(m68k_read32(f + nodo::ln_Name)), "prova.font");
    EXPECT_TRUE(m68k_read8(f + tf_Flags) & FPF_DISKFONT);
    EXPECT_EQ(m68k_read16(f + tf_Accessors), 1u);
    // The address given out is the TextFont embedded in the disk font header, so the header starts
    // dfh_TF bytes before it.
    const uint32_t dfh = f - diskfontheader::dfh_TF;
    // dfh_Segment is a BPTR: times 4 gives the segment's address, 4 more skip the link to the next
    // segment, and INIZIO leads to the header.
    EXPECT_EQ(m68k_read32(dfh + diskfontheader::dfh_Segment) * 4 + 4 + diskfontheader::INIZIO, dfh);
    EXPECT_EQ(in_lista(f), 1);
    // Measured before the second open, so that any reload of the file would show as memory beyond
    // the request's own two blocks.
    const uint32_t libere_prima = libere();
    EXPECT_EQ(apri("FONTS:prova.font", 11), f) << "found by the name's last part";
    EXPECT_EQ(m68k_read16(f + tf_Accessors), 2u);
    EXPECT_EQ(in_lista(f), 1);
    EXPECT_EQ(libere(), libere_prima - blocco(textattr::DIM) - blocco_stringa("FONTS:prova.font"))
        << "nothing loaded the second time";
    // The text functions find it through OpenFont.
    const uint32_t attr = buffer(textattr::DIM);
    m68k_write32(attr + textattr::ta_Name, s("prova.font"));
    m68k_write16(attr + textattr::ta_YSize, 11);
    g_cpu.A[0] = attr;
    EXPECT_EQ(chiama_base(os_gfxbase, 72), f);
}

TEST_F(Diskfont, ANameWithAFolderIsOpenedThere) {
    cartella("Dati/Altro");
    cartella("Dati/Altro/mio");
    file_byte("Dati/Altro/mio.font", contenuti(0x0F03, {{"mio/9", 9}}));
    file_byte("Dati/Altro/mio/9", file_font(9));
    // The entry's path mio/9 is resolved beside the contents file, while the font's node keeps
    // just the last part of the name.
    const uint32_t f = apri("DH0:Altro/mio.font", 9);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(m68k_read16(f + textfont::tf_YSize), 9u);
    EXPECT_EQ(leggi(m68k_read32(f + nodo::ln_Name)), "mio.font");
    // Size 10 is asked because mio.font 9 is already loaded and would answer an exact request from
    // the list. This one has to look on disk.
    EXPECT_EQ(apri("mio.font", 10), 0u) << "not under FONTS:";
}

TEST_F(Diskfont, RefusedFiles) {
    file_byte("Dati/Fonts/id.font", contenuti(0x0F01, {{"prova/8", 8}}));
    file_byte("Dati/Fonts/vuoto.font", contenuti(0x0F00, {}));
    file_byte("Dati/Fonts/tronco.font", Byte{0x0F});
    os_traccia = 1;
    const uint32_t prima = libere();
    for (const char *nome : {"id.font", "vuoto.font", "tronco.font", "manca.font"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(apri(nome, 8), 0u) << nome;
        const std::string err = testing::internal::GetCapturedStderr();
        // A file too short for its header is reported like a missing one. A wrong id or an empty
        // list also gives 0, but without that message.
        const bool manca = std::string(nome) == "manca.font" || std::string(nome) == "tronco.font";
        EXPECT_EQ(err.find("manca il file") != std::string::npos, manca) << nome << ": " << err;
    }
    os_traccia = 0;
    // Font files that point outside themselves are refused and unloaded.
    const struct {
        Guasto guasto;
        const char *messaggio;
        bool resta; // the segment stays loaded
    } casi[] = {
        {Guasto::id, "non e' un font (id $1234)", true},
        {Guasto::posizioni_fuori, "tabelle fuori dal file", false},
        {Guasto::glifo_largo, "tabelle fuori dal file", false},
        {Guasto::bitmap_fuori, "tabelle fuori dal file", false},
        {Guasto::corto, "tabelle fuori dal file", false},
    };
    for (const auto &c : casi) {
        // Each round overwrites the same file. This works because every open is refused: a font of
        // size 8 that had joined the list would answer the next round without reading the file.
        file_byte("Dati/Fonts/prova/8", file_font(8, c.guasto));
        const uint32_t libere_prima = libere();
        testing::internal::CaptureStderr();
        EXPECT_EQ(apri("prova.font", 8), 0u) << c.messaggio;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.messaggio), std::string::npos) << err;
        EXPECT_NE(err.find("prova/8"), std::string::npos) << err;
        const uint32_t usate = blocco(textattr::DIM) + blocco_stringa("prova.font");
        if (c.resta) {
            // With the wrong id the segment is kept, so more memory is gone than the request
            // itself used. The other cases must give back every byte they loaded.
            EXPECT_LT(libere(), libere_prima - usate) << c.messaggio;
        } else {
            EXPECT_EQ(libere(), libere_prima - usate) << c.messaggio;
        }
    }
    EXPECT_LT(libere(), prima);
}

TEST_F(Diskfont, AvailFontsAndTranslate) {
    const uint32_t buf = buffer(8);
    m68k_write32(buf, 0x55555555);
    // The buffer is not refilled between rounds, so the case that writes comes last. Sizes 1 and 0
    // have no room for the 16-bit count and change nothing; size 2 takes a count of 0, clearing
    // the upper half of the longword.
    const struct {
        uint32_t dim, atteso;
    } casi[] = {{1, 0x55555555}, {0, 0x55555555}, {2, 0x00005555}};
    for (const auto &c : casi) {
        g_cpu.A[0] = buf;
        g_cpu.D[0] = c.dim;
        g_cpu.D[1] = 0;
        EXPECT_EQ(vettore(36), 0u);
        EXPECT_EQ(m68k_read32(buf), c.atteso) << c.dim;
    }
    const uint32_t traduttore = os_base("translator.library");
    ASSERT_NE(traduttore, 0u);
    EXPECT_EQ(m68k_read16(traduttore + libreria::lib_Version), 37u);
    // With no room at all not even the terminating NUL may be written, so the 'x' stays; with 8
    // bytes the result is an empty string.
    for (uint32_t dim : {0u, 8u}) {
        m68k_write8(buf, 'x');
        g_cpu.A[0] = s("ciao");
        g_cpu.D[0] = 4;
        g_cpu.A[1] = buf;
        g_cpu.D[1] = dim;
        EXPECT_EQ(chiama_base(traduttore, 30), 0u);
        EXPECT_EQ(m68k_read8(buf), dim ? 0u : uint32_t('x'));
    }
}

} // namespace
