// The bounded reader: every read stays inside the data, and a short read
// sets a flag that stays set.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/lettore.h"

namespace {

// Drives a bounds-checked reader over a fixed block of eight distinct bytes and over short
// strings. A reader starts from a pointer and a size, its position advances with each successful
// read, and its error flag records that a request did not fit. Once the flag is set, reads give 0,
// nothing is reported as remaining and moving back is refused, so a caller can make a run of reads
// and check the flag once at the end.
const uint8_t kDati[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

TEST(Lettore, ReadsBothByteOrders) {
    Lettore l = lettore_crea(kDati, sizeof kDati);
    EXPECT_EQ(lettore_be16(&l), 0x1234);
    EXPECT_EQ(lettore_le16(&l), 0x7856);
    EXPECT_EQ(lettore_u8(&l), 0x9A);
    EXPECT_EQ(lettore_resto(&l), 3u);
    ASSERT_TRUE(lettore_vai(&l, 0));
    EXPECT_EQ(lettore_be32(&l), 0x12345678u);
    EXPECT_EQ(lettore_le32(&l), 0xF0DEBC9Au);
    EXPECT_TRUE(lettore_fine(&l));
    EXPECT_FALSE(l.errore);
}

// Each read of a given size, started at every position: it either succeeds
// inside the data or fails, returns 0, leaves the position and sets the flag.
TEST(Lettore, ShortReadsFailAtEveryBoundary) {
    struct Caso {
        const char *nome;
        size_t dimensione;
        uint32_t (*leggi)(Lettore *);
    };
    const Caso casi[] = {
        {"u8", 1, [](Lettore *l) { return uint32_t(lettore_u8(l)); }},
        {"be16", 2, [](Lettore *l) { return uint32_t(lettore_be16(l)); }},
        {"le16", 2, [](Lettore *l) { return uint32_t(lettore_le16(l)); }},
        {"be32", 4, [](Lettore *l) { return lettore_be32(l); }},
        {"le32", 4, [](Lettore *l) { return lettore_le32(l); }},
    };
    for (const Caso &c : casi) {
        // Starts run from 0 to 8 inclusive, so the end of the data is tried too. For be32, 4 + 4 =
        // 8 still fits, while 5 + 4 = 9 must fail with the position left at 5.
        for (size_t da = 0; da <= sizeof kDati; ++da) {
            Lettore l = lettore_crea(kDati, sizeof kDati);
            ASSERT_TRUE(lettore_vai(&l, da));
            uint32_t v = c.leggi(&l);
            bool entra = da + c.dimensione <= sizeof kDati;
            SCOPED_TRACE(std::string(c.nome) + " da " + std::to_string(da));
            EXPECT_EQ(l.errore, !entra);
            if (entra) {
                EXPECT_EQ(l.posizione, da + c.dimensione);
            } else {
                EXPECT_EQ(v, 0u);
                EXPECT_EQ(l.posizione, da);
            }
        }
    }
}

TEST(Lettore, ErrorIsStickyAndHugeSizesDoNotWrap) {
    Lettore l = lettore_crea(kDati, sizeof kDati);
    ASSERT_TRUE(lettore_salta(&l, 2));
    // The position is 2, so an end computed as 2 + SIZE_MAX would wrap to 1 and seem to lie inside
    // the 8 bytes.
    EXPECT_EQ(lettore_prendi(&l, SIZE_MAX), nullptr);
    EXPECT_TRUE(l.errore);
    // Bytes remain, but nothing more is read once the flag is set.
    EXPECT_EQ(lettore_u8(&l), 0);
    EXPECT_EQ(lettore_resto(&l), 0u);
    EXPECT_FALSE(lettore_vai(&l, 0));

    uint8_t buf[4] = {1, 1, 1, 1};
    Lettore c = lettore_crea(kDati, 3);
    EXPECT_FALSE(lettore_copia(&c, buf, 4));
    EXPECT_EQ(buf[0], 1) << "a short copy must copy nothing";
    c = lettore_crea(kDati, 8);
    ASSERT_TRUE(lettore_copia(&c, buf, 4));
    EXPECT_EQ(buf[3], 0x78);

    Lettore v = lettore_crea(kDati, sizeof kDati);
    EXPECT_TRUE(lettore_vai(&v, sizeof kDati)) << "the end itself is a position";
    EXPECT_FALSE(lettore_vai(&v, sizeof kDati + 1));

    // A null block counts as empty whatever size comes with it, so the read fails through the
    // flag.
    Lettore nullo = lettore_crea(nullptr, 100);
    EXPECT_EQ(lettore_resto(&nullo), 0u);
    EXPECT_EQ(lettore_be32(&nullo), 0u);
    EXPECT_TRUE(nullo.errore);
}

TEST(Lettore, SplitsLines) {
    // Covers a CR LF end, whose CR is dropped with it, a blank line, which is kept, and a last
    // line with no end at all.
    const std::string testo = "uno\r\n\ndue=2\ntre";
    Lettore l = lettore_crea(testo.data(), testo.size());
    std::vector<std::string> righe;
    const char *p;
    size_t n;
    while (lettore_riga(&l, &p, &n)) righe.emplace_back(p, n);
    EXPECT_EQ(righe, (std::vector<std::string>{"uno", "", "due=2", "tre"}));
    EXPECT_FALSE(l.errore);

    const std::string fine = "a\n";
    l = lettore_crea(fine.data(), fine.size());
    ASSERT_TRUE(lettore_riga(&l, &p, &n));
    EXPECT_FALSE(lettore_riga(&l, &p, &n)) << "no empty line after the last end";
}

} // namespace
