// The Shorten decoder against the test encoder's input and against
// ffmpeg's decoder on the same streams, and over hostile streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/qz_shorten.h"
#include "tests/common/prova_processo.h"
#include "tests/game/shorten_codifica.h"

namespace {

using Byte = std::vector<uint8_t>;

std::optional<Byte> decodifica(const Byte &s, size_t massimo = SHORTEN_MASSIMO) {
    uint8_t *o = reinterpret_cast<uint8_t *>(1);
    size_t n = 99;
    if (!shorten_decomprimi_entro(s.data(), s.size(), &o, &n, massimo)) {
        EXPECT_EQ(o, nullptr) << "a failure must leave nothing allocated";
        EXPECT_EQ(n, 0u);
        return std::nullopt;
    }
    EXPECT_NE(o, nullptr);
    Byte r(o, o + n);
    free(o);
    return r;
}

// Where two byte strings first differ, for the failure message.
std::string differenza(const Byte &a, const Byte &b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "uguali";
    return "lunghezze " + std::to_string(a.size()) + " e " + std::to_string(b.size()) + ", primo byte diverso a " +
           std::to_string(i) + (i < a.size() && i < b.size()
                                    ? " (" + std::to_string(a[i]) + " invece di " + std::to_string(b[i]) + ")"
                                    : "");
}

// A test signal: two sines and some noise, in the file type's range, with
// the low `zeri` bits clear (for BITSHIFT).
std::vector<int32_t> segnale(uint32_t tipo, size_t n, int canale, unsigned seme, int zeri = 0) {
    std::mt19937 r(seme + unsigned(canale) * 7919u);
    std::uniform_int_distribution<int> rumore(-40, 40);
    const bool otto = tipo <= 2;
    const double ampiezza = otto ? 100 : 20000;
    const int32_t centro = tipo == 2 ? 128 : (tipo == 4 || tipo == 6) ? 32768 : 0;
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) + 13.0 * canale;
        double x = ampiezza * (0.6 * std::sin(t * 0.031) + 0.3 * std::sin(t * 0.17)) + (otto ? rumore(r) / 8 : rumore(r));
        int32_t s = centro + int32_t(std::lround(x));
        v[i] = s & ~((int32_t(1) << zeri) - 1);
    }
    return v;
}

// One round-trip case: the header, the commands used in turn for the
// blocks, the final short block, and what goes before the samples.
struct Caso {
    const char *nome;
    shn::Formato f;
    std::vector<uint32_t> comandi;
    size_t n_campioni; // per channel
    uint32_t spostamento = 0;
    size_t coda = 0; // a last block of this size after a BLOCKSIZE command
    // ffmpeg gives version-0 streams no mean offset, where the format (and
    // the original decoder) starts unsigned types at the type's centre:
    // DIFF0 blocks of such streams are not compared with it.
    bool ffmpeg = true;
};

struct Flusso {
    Byte shn;
    Byte atteso;
};

Flusso codifica(const Caso &c, const Byte &davanti) {
    shn::Codificatore e(c.f);
    const shn::Formato &f = e.formato();
    if (!davanti.empty()) e.verbatim(davanti);
    if (c.spostamento) e.bitshift(c.spostamento);
    std::vector<std::vector<int32_t>> canali;
    for (int k = 0; k < f.canali; ++k) canali.push_back(segnale(f.tipo, c.n_campioni + c.coda, k, 1234, int(c.spostamento)));
    std::vector<int32_t> interleaved;
    const std::vector<int32_t> coeff_lpc = f.max_lpc >= 3 ? std::vector<int32_t>{88, -62, 6} : std::vector<int32_t>{32};
    size_t pos = 0, blocco = 0;
    auto un_blocco = [&](size_t n, uint32_t comando) {
        for (int k = 0; k < f.canali; ++k) {
            if (comando == shn::ZERO) std::fill(canali[size_t(k)].begin() + long(pos), canali[size_t(k)].begin() + long(pos + n), 0);
            e.blocco(comando, canali[size_t(k)].data() + pos, comando == shn::QLPC ? coeff_lpc : std::vector<int32_t>{});
        }
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < f.canali; ++k) interleaved.push_back(canali[size_t(k)][pos + i]);
        pos += n;
    };
    while (pos + f.blocco <= c.n_campioni) un_blocco(f.blocco, c.comandi[blocco++ % c.comandi.size()]);
    if (c.coda) {
        e.blocksize(uint32_t(c.coda));
        un_blocco(c.coda, c.comandi[blocco++ % c.comandi.size()]);
    }
    e.quit();
    Flusso r{e.byte(), davanti};
    Byte campioni = shn::byte_campioni(f.tipo, interleaved);
    r.atteso.insert(r.atteso.end(), campioni.begin(), campioni.end());
    return r;
}

shn::Formato formato(int versione, uint32_t tipo, int canali, uint32_t blocco, uint32_t max_lpc, uint32_t medie) {
    shn::Formato f;
    f.versione = versione;
    f.tipo = tipo;
    f.canali = canali;
    f.blocco = blocco;
    f.max_lpc = max_lpc;
    f.medie = medie;
    return f;
}

const std::vector<uint32_t> kTutti = {shn::DIFF0, shn::DIFF1, shn::DIFF2, shn::DIFF3, shn::QLPC, shn::ZERO};
const std::vector<uint32_t> kFissi = {shn::DIFF1, shn::DIFF2, shn::DIFF3, shn::DIFF0, shn::ZERO};

std::vector<Caso> casi() {
    return {
        {"v0 s16le mono, fixed predictors", formato(0, 5, 1, 256, 0, 0), kFissi, 2048, 0, 100},
        {"v0 u8 stereo", formato(0, 2, 2, 256, 0, 0), {shn::DIFF1, shn::DIFF2, shn::DIFF3, shn::ZERO}, 1536},
        {"v0 u8 DIFF0 around 128", formato(0, 2, 1, 256, 0, 0), kFissi, 1280, 0, 0, false},
        {"v2 every command, short", formato(2, 5, 1, 16, 3, 4), kTutti, 96, 1, 5},
        {"v1 s16be stereo, means", formato(1, 3, 2, 256, 4, 4), kTutti, 3000, 0, 100},
        {"v2 s16le stereo, means, LPC", formato(2, 5, 2, 256, 8, 4), kTutti, 4096, 0, 77},
        {"v2 s16le mono, bit shift 3", formato(2, 5, 1, 128, 4, 4), kTutti, 2048, 3},
        {"v2 u8 mono, means", formato(2, 2, 1, 300, 3, 4), kTutti, 2400},
        {"v3 s16le 8 channels", formato(3, 5, 8, 64, 3, 2), kTutti, 640, 1, 10},
        {"v2 s8", formato(2, 1, 1, 256, 3, 4), kTutti, 1024},
        {"v2 u16be", formato(2, 4, 2, 256, 3, 4), kTutti, 1024, 0, 5},
        {"v2 u16le, shift 2", formato(2, 6, 1, 200, 3, 4), kTutti, 1000, 2},
        {"v1 s16le no means, LPC 32", formato(1, 5, 1, 512, 32, 0), kTutti, 2048},
        {"v3 s16le block 1", formato(3, 5, 1, 1, 0, 4), {shn::DIFF1, shn::DIFF0, shn::DIFF3}, 40},
    };
}

Byte davanti_per(const Caso &c) {
    // ffmpeg wants a WAVE header first; other cases get arbitrary bytes.
    uint32_t bit = c.f.tipo <= 2 ? 8 : 16;
    uint32_t n = uint32_t((c.n_campioni + c.coda) * size_t(c.f.canali) * (bit / 8));
    return shn::intestazione_wave(c.f.canali, int(bit), n);
}

TEST(Shorten, RecognisesTheMagic) {
    const Byte buono = {'a', 'j', 'k', 'g', 2};
    EXPECT_EQ(shorten_e(buono.data(), buono.size()), 1);
    EXPECT_EQ(shorten_e(buono.data(), 4), 0) << "the version byte must be there";
    const Byte cattivo = {'a', 'j', 'k', 'h', 2};
    EXPECT_EQ(shorten_e(cattivo.data(), cattivo.size()), 0);
    EXPECT_EQ(shorten_e(nullptr, 0), 0);
}

// Every command of every version and file type gives back the encoder's
// input, the verbatim header first.
TEST(Shorten, RestoresTheEncodersInput) {
    for (const Caso &c : casi()) {
        SCOPED_TRACE(c.nome);
        Flusso s = codifica(c, davanti_per(c));
        std::optional<Byte> d = decodifica(s.shn);
        ASSERT_TRUE(d) << "refused";
        EXPECT_TRUE(*d == s.atteso) << differenza(*d, s.atteso);
    }
}

// ffmpeg's decoder on the same streams (the types it knows: unsigned
// 8-bit and the two signed 16-bit ones) gives the same samples.
TEST(Shorten, AgreesWithFfmpeg) {
    if (!prova::esiste("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
    prova::CartellaTemporanea t;
    int confrontati = 0;
    for (const Caso &c : casi()) {
        if ((c.f.tipo != 2 && c.f.tipo != 3 && c.f.tipo != 5) || !c.ffmpeg) continue;
        SCOPED_TRACE(c.nome);
        Flusso s = codifica(c, davanti_per(c));
        std::optional<Byte> d = decodifica(s.shn);
        ASSERT_TRUE(d);
        ASSERT_GE(d->size(), 44u);
        Byte nostri(d->begin() + 44, d->end());
        if (c.f.tipo == 3)
            for (size_t i = 0; i + 1 < nostri.size(); i += 2) std::swap(nostri[i], nostri[i + 1]);
        std::string file = t.file("prova.shn");
        ASSERT_TRUE(prova::scrivi_file(file, std::string(s.shn.begin(), s.shn.end())));
        prova::Esecuzione e;
        e.eseguibile = "/usr/bin/ffmpeg";
        e.argomenti = {"-nostdin", "-v", "error", "-f", "shn", "-i", file, "-f", c.f.tipo == 2 ? "u8" : "s16le", "-"};
        prova::Esito r = prova::esegui(e);
        ASSERT_EQ(r.uscita, 0) << r.err;
        Byte loro(r.out.begin(), r.out.end());
        EXPECT_TRUE(nostri == loro) << differenza(nostri, loro) << "\n" << r.err;
        ++confrontati;
    }
    EXPECT_GE(confrontati, 6);
}

// Small hand-built streams for single behaviours.
Byte flusso(int versione, void (*corpo)(shn::Bit &)) {
    shn::Bit b;
    for (char c : std::string("ajkg")) b.scrivi(uint8_t(c), 8);
    b.scrivi(uint32_t(versione), 8);
    corpo(b);
    return b.byte();
}

TEST(Shorten, SmallStreams) {
    // Version 0, signed 16-bit low byte first, one ZERO block: 256 x 2 zero bytes.
    Byte zero = flusso(0, [](shn::Bit &b) {
        b.rice(5, 4);
        b.rice(1, 0);
        b.rice(shn::ZERO, 2);
        b.rice(shn::QUIT, 2);
    });
    std::optional<Byte> d = decodifica(zero);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, Byte(512, 0));

    // Version 2 header for the rest: type 5, mono, block 4, LPC 2, no means.
    auto intestazione = [](shn::Bit &b) {
        for (uint32_t v : {5u, 1u, 4u, 2u, 0u, 0u}) b.lungo(v);
    };
    // VERBATIM of 3 bytes before the first block, then a DIFF0 block.
    Byte verbatim = flusso(2, [](shn::Bit &b) {
        for (uint32_t v : {5u, 1u, 4u, 2u, 0u, 0u}) b.lungo(v);
        b.rice(shn::VERBATIM, 2);
        b.rice(3, 5);
        for (uint32_t v : {0x41u, 0x42u, 0x43u}) b.rice(v, 8);
        b.rice(shn::DIFF0, 2);
        b.rice(3, 3);
        for (int32_t v : {1, -2, 300, -32768}) b.rice_segno(v, 4);
        b.rice(shn::QUIT, 2);
    });
    d = decodifica(verbatim);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Byte{0x41, 0x42, 0x43, 1, 0, 0xFE, 0xFF, 0x2C, 0x01, 0x00, 0x80}));

    // BITSHIFT 2 multiplies every written sample by 4.
    Byte spostati = flusso(2, [](shn::Bit &b) {
        for (uint32_t v : {5u, 1u, 4u, 2u, 0u, 0u}) b.lungo(v);
        b.rice(shn::BITSHIFT, 2);
        b.rice(2, 2);
        b.rice(shn::DIFF0, 2);
        b.rice(3, 3);
        for (int32_t v : {1, -2, 3, 1000}) b.rice_segno(v, 4);
        b.rice(shn::QUIT, 2);
    });
    d = decodifica(spostati);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Byte{4, 0, 0xF8, 0xFF, 12, 0, 0xA0, 0x0F}));

    // A QLPC order above the header's maximum fails; at the maximum it works.
    for (uint32_t ordine : {2u, 3u}) {
        shn::Bit b;
        for (char c : std::string("ajkg")) b.scrivi(uint8_t(c), 8);
        b.scrivi(2, 8);
        intestazione(b);
        b.rice(shn::QLPC, 2);
        b.rice(3, 3);
        b.rice(ordine, 2);
        for (uint32_t j = 0; j < ordine; ++j) b.rice_segno(16, 6);
        for (int i = 0; i < 4; ++i) b.rice_segno(7, 4);
        b.rice(shn::QUIT, 2);
        EXPECT_EQ(decodifica(b.byte()).has_value(), ordine <= 2) << "order " << ordine;
    }

    // An empty stream (straight to QUIT) decodes to nothing.
    d = decodifica(flusso(3, [](shn::Bit &b) {
        for (uint32_t v : {5u, 1u, 4u, 2u, 0u, 0u}) b.lungo(v);
        b.rice(shn::QUIT, 2);
    }));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->empty());

    // Skip bytes in the header are passed over.
    d = decodifica(flusso(1, [](shn::Bit &b) {
        for (uint32_t v : {2u, 1u, 2u, 0u, 0u, 3u}) b.lungo(v);
        for (uint32_t v : {0xFFu, 0x00u, 0x5Au}) b.scrivi(v, 8);
        b.rice(shn::ZERO, 2);
        b.rice(shn::QUIT, 2);
    }));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, Byte(2, 0));
}

// Streams that must be refused, each a header or a command out of range.
TEST(Shorten, RefusesDamagedStreams) {
    struct Cattivo {
        const char *nome;
        int versione;
        std::vector<uint32_t> intestazione; // long-form fields (v1-3) or type, channels (v0)
        void (*corpo)(shn::Bit &);
    };
    auto niente = [](shn::Bit &b) { b.rice(shn::QUIT, 2); };
    const std::vector<uint32_t> buona = {5, 1, 16, 2, 0, 0};
    const Cattivo cattivi[] = {
        {"version 4", 4, buona, niente},
        {"type 0", 2, {0, 1, 16, 2, 0, 0}, niente},
        {"type 7", 2, {7, 1, 16, 2, 0, 0}, niente},
        {"no channels", 2, {5, 0, 16, 2, 0, 0}, niente},
        {"9 channels", 2, {5, 9, 16, 2, 0, 0}, niente},
        {"block size 0", 2, {5, 1, 0, 2, 0, 0}, niente},
        {"block size 65536", 2, {5, 1, 65536, 2, 0, 0}, niente},
        {"LPC order 33", 2, {5, 1, 16, 33, 0, 0}, niente},
        {"33 means", 2, {5, 1, 16, 2, 33, 0}, niente},
        {"v0 type 7", 0, {7, 1}, niente},
        {"skip bytes past the end", 2, {5, 1, 16, 2, 0, 1000}, niente},
        {"function code 10", 2, buona, [](shn::Bit &b) { b.rice(10, 2); }},
        {"BLOCKSIZE 0", 2, buona, [](shn::Bit &b) { b.rice(shn::BLOCKSIZE, 2); b.lungo(0); b.rice(shn::QUIT, 2); }},
        {"BLOCKSIZE 65536", 2, buona, [](shn::Bit &b) { b.rice(shn::BLOCKSIZE, 2); b.lungo(65536); b.rice(shn::QUIT, 2); }},
        {"BITSHIFT 32", 2, buona, [](shn::Bit &b) { b.rice(shn::BITSHIFT, 2); b.rice(32, 2); b.rice(shn::QUIT, 2); }},
        {"residual width 33", 2, buona, [](shn::Bit &b) { b.rice(shn::DIFF1, 2); b.rice(32, 3); b.rice(shn::QUIT, 2); }},
        {"long-form width 33", 2, buona, [](shn::Bit &b) { b.rice(shn::BLOCKSIZE, 2); b.rice(33, 2); b.scrivi(0, 40); }},
        {"no QUIT", 2, buona, [](shn::Bit &b) { b.rice(shn::ZERO, 2); }},
        {"VERBATIM past the end", 2, buona, [](shn::Bit &b) { b.rice(shn::VERBATIM, 2); b.rice(40, 5); b.rice(1, 8); }},
    };
    for (const Cattivo &c : cattivi) {
        SCOPED_TRACE(c.nome);
        shn::Bit b;
        for (char ch : std::string("ajkg")) b.scrivi(uint8_t(ch), 8);
        b.scrivi(uint32_t(c.versione), 8);
        if (c.versione == 0) {
            b.rice(c.intestazione[0], 4);
            b.rice(c.intestazione[1], 0);
        } else {
            for (uint32_t v : c.intestazione) b.lungo(v);
        }
        c.corpo(b);
        EXPECT_FALSE(decodifica(b.byte()).has_value());
    }
}

// Cutting a good stream anywhere short of its end fails it (its last byte
// always holds some of QUIT's bits), and never reads past the cut: the
// cut copy lives in a block of exactly its own size, for the sanitizers.
TEST(Shorten, TruncationAtEveryByteFails) {
    for (const Caso &c : casi()) {
        if (c.n_campioni > 700) continue;
        SCOPED_TRACE(c.nome);
        Flusso s = codifica(c, {1, 2, 3});
        for (size_t n = 0; n < s.shn.size(); ++n) {
            uint8_t *p = static_cast<uint8_t *>(malloc(n ? n : 1));
            std::copy(s.shn.begin(), s.shn.begin() + long(n), p);
            uint8_t *o = nullptr;
            size_t k = 0;
            EXPECT_EQ(shorten_decomprimi(p, n, &o, &k), 0) << "cut at " << n << " of " << s.shn.size();
            EXPECT_EQ(o, nullptr);
            free(o);
            free(p);
        }
    }
}

// 16,777,216 zero bits are the longest Rice high part; one more fails, and
// so does a run that goes on well past the limit before its 1 (refused
// while the run is still being counted). (A run that long is two megabytes
// of zero bytes.)
TEST(Shorten, RiceRunLimit) {
    for (uint32_t zeri : {16777216u, 16777217u, 16777216u + 1000u}) {
        shn::Bit b;
        for (char ch : std::string("ajkg")) b.scrivi(uint8_t(ch), 8);
        b.scrivi(2, 8);
        for (uint32_t v : {2u, 1u, 1u, 0u, 0u, 0u}) b.lungo(v);
        b.rice(shn::VERBATIM, 2);
        b.rice(1, 5);
        // One verbatim byte whose high part is the whole run: it wraps to
        // its low 8 bits.
        for (uint32_t i = 0; i < zeri; ++i) b.bit(0);
        b.bit(1);
        b.scrivi(0x5A, 8);
        b.rice(shn::QUIT, 2);
        std::optional<Byte> d = decodifica(b.byte());
        if (zeri == 16777216u) {
            ASSERT_TRUE(d);
            EXPECT_EQ(*d, Byte{0x5A});
        } else {
            EXPECT_FALSE(d.has_value());
        }
    }
}

// Output beyond the limit fails instead of growing without end; the real
// limit is 256 MB, reached here by 2,049 ZERO blocks of 65,535 mono
// 16-bit samples (5 bits of stream each).
TEST(Shorten, OutputLimit) {
    auto zeri = [](uint32_t blocchi) {
        shn::Bit b;
        for (char ch : std::string("ajkg")) b.scrivi(uint8_t(ch), 8);
        b.scrivi(2, 8);
        for (uint32_t v : {5u, 1u, 65535u, 0u, 0u, 0u}) b.lungo(v);
        for (uint32_t i = 0; i < blocchi; ++i) b.rice(shn::ZERO, 2);
        b.rice(shn::QUIT, 2);
        return b.byte();
    };
    std::optional<Byte> d = decodifica(zeri(2), 2 * 65535 * 2);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size(), size_t(2 * 65535 * 2));
    EXPECT_FALSE(decodifica(zeri(3), 2 * 65535 * 2).has_value());
    EXPECT_FALSE(decodifica(zeri(2049)).has_value()) << "256 MB is the most we allow";
}

} // namespace
