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
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-prova";
    e.argomenti = {"--quadri", "60", prova::programma_ospite("audio_suona")};
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS", "AMIGA_CIA_INSIEME"};
    e.ambiente = {{"AMIGA_WAV", "suono.wav"}};
    e.secondi_massimi = 60;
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

} // namespace
