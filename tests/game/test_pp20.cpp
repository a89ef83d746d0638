// PowerPacker "PP20" decompression: files from the test packer restored
// byte for byte, hostile files refused, and the folder pass.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/qz_pp20.h"
#include "game/qz_scrittura.h"
#include "tests/common/prova_processo.h"
#include "tests/game/pp20_impacca.h"

namespace {

using Byte = std::vector<uint8_t>;

// Decompresses from a block of exactly the data's size, so that a read
// past it is a fault the sanitizers see.
std::optional<Byte> apri(const Byte &f) {
    uint8_t *copia = static_cast<uint8_t *>(malloc(f.empty() ? 1 : f.size()));
    std::copy(f.begin(), f.end(), copia);
    size_t n = 77;
    uint8_t *o = decomprimi(copia, f.size(), &n);
    free(copia);
    if (!o) {
        EXPECT_EQ(n, 0u);
        return std::nullopt;
    }
    Byte r(o, o + n);
    free(o);
    return r;
}

Byte casuali(size_t n, unsigned seme) {
    std::mt19937 r(seme);
    Byte v(n);
    for (uint8_t &b : v) b = uint8_t(r());
    return v;
}

Byte testo(size_t n) {
    const std::string frase =
        "Nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura, che la diritta via era smarrita. ";
    std::mt19937 r(7);
    Byte v;
    while (v.size() < n) {
        size_t da = r() % frase.size();
        for (size_t i = da; i < frase.size() && v.size() < n; ++i) v.push_back(uint8_t(frase[i]));
    }
    return v;
}

Byte serie(size_t n) {
    Byte v;
    std::mt19937 r(3);
    while (v.size() < n) {
        uint8_t b = uint8_t(r());
        size_t lunga = 1 + r() % 300;
        for (size_t i = 0; i < lunga && v.size() < n; ++i) v.push_back(b);
    }
    return v;
}

// X + Y + X with |X| + |Y| = distanza: the second X matches at that
// distance (offset distanza - 1) if the offset width allows it.
Byte ripetizione(size_t distanza, size_t lunga, unsigned seme) {
    Byte v = casuali(distanza, seme);
    v.insert(v.end(), v.begin(), v.begin() + long(lunga));
    return v;
}

std::string descrivi(const Byte &a, const Byte &b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "lunghezze " + std::to_string(a.size()) + " e " + std::to_string(b.size()) + ", primo byte diverso a " +
           std::to_string(i);
}

// Every kind of input under every efficiency table comes back byte for byte.
TEST(Pp20, RestoresPackedData) {
    struct Ingresso {
        const char *nome;
        Byte dati;
    };
    const Ingresso ingressi[] = {
        {"one byte", {0x42}},
        {"two bytes", {1, 2}},
        {"text", testo(20000)},
        {"random", casuali(5000, 1)},
        {"one long run", Byte(40000, 'a')},
        {"runs", serie(30000)},
        {"text then random", [] {
             Byte v = testo(3000);
             Byte c = casuali(3000, 9);
             v.insert(v.end(), c.begin(), c.end());
             return v;
         }()},
        {"repeat at 128 (7-bit offsets end at 127)", ripetizione(128, 40, 4)},
        {"repeat at 129", ripetizione(129, 40, 4)},
    };
    for (const pp20::Efficienza &e : pp20::kEfficienze) {
        for (const Ingresso &in : ingressi) {
            SCOPED_TRACE(std::string(e.nome) + ", " + in.nome);
            pp20::Opzioni o;
            o.efficienza = e;
            Byte f = pp20::impacca(in.dati, o);
            std::optional<Byte> d = apri(f);
            ASSERT_TRUE(d) << "refused a file of " << f.size() << " bytes";
            EXPECT_TRUE(*d == in.dati) << descrivi(*d, in.dati);
        }
    }
    // Literals only: long literal runs (count codes of many 3s).
    Byte c = casuali(3000, 5);
    pp20::Opzioni solo;
    solo.senza_corrispondenze = true;
    std::optional<Byte> d = apri(pp20::impacca(c, solo));
    ASSERT_TRUE(d);
    EXPECT_TRUE(*d == c);
}

// Matches at the largest offset each table's widest code can hold, and one
// byte further: both restore, and the packed sizes show that the first
// really was a match at the limit (64 bytes for a few bits).
TEST(Pp20, OffsetsAtTheWidthLimits) {
    for (const pp20::Efficienza &e : pp20::kEfficienze) {
        const size_t limite = size_t(1) << e.larghezza[3];
        SCOPED_TRACE(e.nome);
        pp20::Opzioni o;
        o.efficienza = e;
        size_t dimensioni[2];
        for (size_t k = 0; k < 2; ++k) {
            Byte in = ripetizione(limite + k, 64, 11);
            Byte f = pp20::impacca(in, o);
            dimensioni[k] = f.size();
            std::optional<Byte> d = apri(f);
            ASSERT_TRUE(d) << "distance " << limite + k;
            EXPECT_TRUE(*d == in) << descrivi(*d, in);
        }
        EXPECT_LT(dimensioni[0] + 40, dimensioni[1]) << "the match at the limit was not used";
    }
}

// Hand-made streams for single faults.
Byte a_mano(void (*corpo)(pp20::Bit &), size_t n, const uint8_t w[4] = pp20::kEfficienze[0].larghezza) {
    pp20::Bit b;
    corpo(b);
    return pp20::confeziona(b, w, n);
}

TEST(Pp20, RefusesHostileFiles) {
    Byte buono = pp20::impacca(testo(2000));
    ASSERT_TRUE(apri(buono));

    Byte magia = buono;
    magia[3] = '1';
    EXPECT_FALSE(apri(magia)) << "bad magic";
    EXPECT_FALSE(apri(Byte(buono.begin(), buono.begin() + 15))) << "shorter than 16 bytes";
    EXPECT_FALSE(apri({})) << "empty";
    EXPECT_FALSE(apri(pp20::impacca({}))) << "nothing packed";

    Byte zero = buono;
    zero[zero.size() - 4] = zero[zero.size() - 3] = zero[zero.size() - 2] = 0;
    EXPECT_FALSE(apri(zero)) << "length 0";

    // One byte more announced than was packed: the stream runs out.
    Byte lungo = buono;
    lungo[lungo.size() - 2]++;
    EXPECT_FALSE(apri(lungo)) << "length past the stream";
    Byte enorme = buono;
    enorme[enorme.size() - 4] = enorme[enorme.size() - 3] = enorme[enorme.size() - 2] = 0xFF;
    EXPECT_FALSE(apri(enorme)) << "16 MB announced";

    Byte piccolo = pp20::impacca({1, 2, 3});
    piccolo.back() = 0xFF;
    EXPECT_FALSE(apri(piccolo)) << "more skip bits than the stream holds";

    // Removing stream bytes from its start (the bits read last) makes the
    // stream run out, whatever the cut.
    for (size_t k = 1; k + 12 <= buono.size(); ++k) {
        Byte f(buono.begin(), buono.begin() + 8);
        f.insert(f.end(), buono.begin() + 8 + long(k), buono.end());
        EXPECT_FALSE(apri(f)) << "stream cut by " << k << " bytes";
    }
    // Plain truncation at every length: any answer, but no fault (run
    // under the sanitizers by the fuzz build too).
    for (size_t k = 0; k < buono.size(); ++k) apri(Byte(buono.begin(), buono.begin() + long(k)));

    // A match before anything is written has no source.
    EXPECT_FALSE(apri(a_mano([](pp20::Bit &b) {
        b.valore(1, 1);
        b.valore(0, 2);
        b.valore(0, 9);
    }, 4)));
    // After one literal the only source is offset 0; offset 1 points past
    // the end of the output.
    for (uint32_t off : {0u, 1u}) {
        std::optional<Byte> d = apri(pp20::confeziona(
            [off] {
                pp20::Bit b;
                b.valore(0, 1);
                b.valore(0, 2);
                b.valore(0x5A, 8);
                b.valore(0, 2);
                b.valore(off, 9);
                return b;
            }(),
            pp20::kEfficienze[0].larghezza, 3));
        if (off == 0) {
            ASSERT_TRUE(d);
            EXPECT_EQ(*d, (Byte{0x5A, 0x5A, 0x5A}));
        } else {
            EXPECT_FALSE(d) << "offset past the output";
        }
    }
    // A match longer than the room left would write before the start.
    EXPECT_FALSE(apri(a_mano([](pp20::Bit &b) {
        b.valore(0, 1);
        b.valore(0, 2);
        b.valore(7, 8);
        b.valore(3, 2);
        b.valore(0, 1);
        b.valore(0, 7);
        b.valore(0, 3);
    }, 3)));
    // A literal run longer than the output.
    EXPECT_FALSE(apri(a_mano([](pp20::Bit &b) {
        b.valore(0, 1);
        b.valore(2, 2);
        for (int i = 0; i < 3; ++i) b.valore(9, 8);
    }, 2)));
    // An efficiency byte far past any real width: the offset is too large.
    const uint8_t largo[4] = {200, 10, 10, 10};
    EXPECT_FALSE(apri(a_mano([](pp20::Bit &b) {
        b.valore(0, 1);
        b.valore(0, 2);
        b.valore(7, 8);
        b.valore(0, 2);
        for (int i = 0; i < 200; ++i) b.valore(1, 1);
    }, 3, largo)));
}

std::string leggi(const std::string &p) { return prova::leggi_file(p); }
void scrivi(const std::string &p, const Byte &b) { ASSERT_TRUE(prova::scrivi_file(p, std::string(b.begin(), b.end()))); }

// The folder pass: packed files unpacked in place and reported, the rest
// left alone and unreported, a second pass silent.
TEST(Pp20, FolderPass) {
    prova::CartellaTemporanea t;
    const Byte dati = testo(5000);
    const Byte packed = pp20::impacca(dati);
    scrivi(t.file("uno.mod"), packed);
    scrivi(t.file("quasi"), {'P', 'P', '2', '1', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    scrivi(t.file("corto"), {'P', 'P', '2'});
    scrivi(t.file(".nascosto"), packed);
    // What a stopped install left while writing a packed sound.
    const std::string avanzo = t.file(std::string("avanzo.mod") + QZ_SUFFISSO_PROVVISORIO);
    scrivi(avanzo, packed);
    Byte rotto = packed;
    rotto[rotto.size() - 4] = rotto[rotto.size() - 3] = rotto[rotto.size() - 2] = 0;
    scrivi(t.file("rotto"), rotto);
    ASSERT_EQ(mkdir(t.file("sotto").c_str(), 0755), 0);
    scrivi(t.file("sotto/due.mod"), packed);

    testing::internal::CaptureStderr();
    qz_pp20_cartella(t.percorso().c_str());
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(leggi(t.file("uno.mod")), std::string(dati.begin(), dati.end()));
    std::string atteso_uno = "[pp20] " + t.file("uno.mod") + ": decompresso (5000 byte)\n";
    std::string atteso_rotto = "[pp20] " + t.file("rotto") + ": non riesco a decomprimerlo\n";
    EXPECT_NE(err.find(atteso_uno), std::string::npos) << err;
    EXPECT_NE(err.find(atteso_rotto), std::string::npos) << err;
    EXPECT_EQ(err.size(), atteso_uno.size() + atteso_rotto.size()) << "only those two are reported:\n" << err;
    EXPECT_EQ(leggi(t.file("rotto")), std::string(rotto.begin(), rotto.end())) << "a failed file stays as it was";
    EXPECT_EQ(leggi(t.file(".nascosto")), std::string(packed.begin(), packed.end()));
    EXPECT_EQ(leggi(avanzo), std::string(packed.begin(), packed.end())) << "a leftover is no sound";
    EXPECT_EQ(leggi(t.file("sotto/due.mod")), std::string(packed.begin(), packed.end())) << "no recursion";
    EXPECT_EQ(leggi(t.file("corto")), "PP2");

    // The second pass: only the damaged file is still packed.
    testing::internal::CaptureStderr();
    qz_pp20_cartella(t.percorso().c_str());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, atteso_rotto);
}

TEST(Pp20, SingleFile) {
    prova::CartellaTemporanea t;
    const Byte dati = serie(3000);
    const Byte packed = pp20::impacca(dati);
    const std::string f = t.file("suono");
    scrivi(f, packed);
    testing::internal::CaptureStderr();
    EXPECT_EQ(qz_pp20_file(f.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[pp20] " + f + ": decompresso (3000 byte)\n");
    EXPECT_EQ(leggi(f), std::string(dati.begin(), dati.end()));
    EXPECT_EQ(qz_pp20_file(f.c_str()), 0) << "no longer packed";
    EXPECT_EQ(qz_pp20_file(t.file("manca").c_str()), 0);

    // When the rewrite fails the file is reported and stays packed. The
    // unpacked bytes go to a file beside it first; a folder that is not
    // empty in that place makes the write fail (even for root).
    scrivi(f, packed);
    const std::string accanto = f + QZ_SUFFISSO_PROVVISORIO;
    ASSERT_EQ(mkdir(accanto.c_str(), 0755), 0);
    scrivi(accanto + "/dentro", Byte{1});
    testing::internal::CaptureStderr();
    EXPECT_EQ(qz_pp20_file(f.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[pp20] " + f + ": decompresso (3000 byte) ma non scritto\n");
    EXPECT_EQ(leggi(f), std::string(packed.begin(), packed.end()));
}

} // namespace
