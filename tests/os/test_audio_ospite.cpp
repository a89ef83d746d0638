// A guest program heard through the WAV dump: audio.device opened with an
// allocation, one sample played with DoIO on channel 0, then silence until
// the runner's frame limit completes the dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

int16_t le16(const std::string &s, size_t i) {
    return int16_t(uint8_t(s[i]) | (uint8_t(s[i + 1]) << 8));
}

TEST(AudioOspite, TheSampleReachesTheWavAtItsRateAndVolume) {
    prova::Esecuzione e =
        prova::esecuzione_corridore({"--quadri", "60", prova::programma_ospite("audio_suona")});
    e.togli.push_back("AMIGA_CIA_INSIEME");
    e.ambiente = {{"AMIGA_WAV", "suono.wav"}};
    const prova::Esito r = prova::esegui(e);
    // The program never returns: the frame limit ends it.
    ASSERT_EQ(r.uscita, 125) << r.err;
    const std::string wav = prova::leggi_file(r.cartella + "/suono.wav");
    ASSERT_GT(wav.size(), 44u);
    const uint32_t dati = uint32_t(wav.size() - 44);
    EXPECT_EQ(uint32_t(uint8_t(wav[40]) | uint8_t(wav[41]) << 8 | uint8_t(wav[42]) << 16 |
                       uint32_t(uint8_t(wav[43])) << 24),
              dati);
    const size_t frame = dati / 4;
    EXPECT_NEAR(double(frame), 60 * 142102.0 * 48000 / 7093790, 1.0);

    // The program's sample; a headless run mixes at master volume 80, so
    // each value comes out as value x 50 x 2 x 80 / 100 on the left.
    int8_t campione[256];
    for (int i = 0; i < 256; i++)
        campione[i] = int8_t((i * 37) % 201 - 100);
    campione[0] = 90;
    size_t inizio = 0;
    while (inizio < frame && le16(wav, 44 + 4 * inizio) == 0)
        inizio++;
    ASSERT_LT(inizio, frame) << "no sound in the dump";
    const double passo = 3546895.0 / 200 / 48000;
    const size_t durata = size_t(std::ceil(256 / passo));
    ASSERT_LT(inizio + durata + 10, frame);
    for (size_t j = 0; j < durata; j++) {
        const int16_t sinistra = le16(wav, 44 + 4 * (inizio + j));
        const int16_t destra = le16(wav, 46 + 4 * (inizio + j));
        ASSERT_EQ(destra, 0) << j;
        const size_t k = size_t(std::floor(double(j) * passo));
        // At a sample boundary the mixer's running phase may fall either side.
        const bool uguale = sinistra == campione[k] * 80 ||
                            (k > 0 && sinistra == campione[k - 1] * 80) ||
                            (k + 1 < 256 && sinistra == campione[k + 1] * 80);
        ASSERT_TRUE(uguale) << "frame " << j << ": " << sinistra << ", sample " << k << " = "
                            << int(campione[k]);
    }
    // Played once: silence after it, to the end.
    for (size_t j = inizio + durata + 2; j < frame; j++)
        ASSERT_EQ(le16(wav, 44 + 4 * j), 0) << j;
}

// A guest program speaks through narrator.device with DoIO, headless: the
// voice is heard in the WAV dump on both sides from the frame after the
// request, DoIO returns once it has played, and two runs dump the same
// bytes. With AMIGA_VOCE=0 the request completes at once, in silence.
TEST(AudioOspite, TheNarratorSpeaksIntoTheMixAndDoIOWaitsForIt) {
    auto corri = [](bool voce) {
        prova::Esecuzione e = prova::esecuzione_corridore(
            {"--quadri", "2000", prova::programma_ospite("audio_narratore")});
        e.togli.insert(e.togli.end(), {"AMIGA_VOCE", "AMIGA_VOCE_LOG", "AMIGA_NARRATORE"});
        e.ambiente = {{"AMIGA_WAV", "voce.wav"}};
        if (!voce) e.ambiente.push_back({"AMIGA_VOCE", "0"});
        return prova::esegui(e);
    };
    struct Ascolto {
        size_t frame = 0, primo = 0, ultimo = 0;
        double energia = 0;
        bool uguali = true;
        std::string wav;
    };
    auto ascolta = [](const prova::Esito &r) {
        Ascolto a;
        a.wav = prova::leggi_file(r.cartella + "/voce.wav");
        if (a.wav.size() < 44) return a;
        a.frame = (a.wav.size() - 44) / 4;
        bool visto = false;
        for (size_t j = 0; j < a.frame; j++) {
            const int16_t l = le16(a.wav, 44 + 4 * j), d = le16(a.wav, 46 + 4 * j);
            a.uguali = a.uguali && l == d;
            a.energia += double(l) * l;
            if (l == 0) continue;
            if (!visto) a.primo = j;
            visto = true;
            a.ultimo = j;
        }
        return a;
    };

    const prova::Esito r = corri(true);
    ASSERT_FALSE(r.scaduto);
    ASSERT_EQ(r.uscita, 7) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("[voce]"), std::string::npos) << r.err;
    const Ascolto a = ascolta(r);
    ASSERT_GT(a.frame, 0u);
    EXPECT_TRUE(a.uguali) << "speech sounds on both sides alike";
    EXPECT_LT(a.primo, 2u * 960u) << "heard from the frame after the request";
    EXPECT_GT(a.ultimo - a.primo, 48000u) << "six words last more than a second";
    EXPECT_LT(a.frame - a.ultimo, 3u * 960u) << "DoIO returned once the speech had played";
    EXPECT_GT(a.energia / double(a.ultimo - a.primo), 1e5);
    EXPECT_EQ(ascolta(corri(true)).wav, a.wav) << "the same in every run";

    const prova::Esito muto = corri(false);
    ASSERT_EQ(muto.uscita, 7) << muto.err;
    const Ascolto m = ascolta(muto);
    EXPECT_EQ(m.energia, 0.0);
    EXPECT_LT(m.frame, 3u * 960u) << "the request completed at once";
}

} // namespace
