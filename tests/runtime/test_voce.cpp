// The speech layer over the real espeak-ng and its Debian voice data: the
// phone table, the markup's espeak-ng text, synthesis to memory, and a
// speech heard through Paula's mix headless.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "runtime/amiga_hw.h"
#include "runtime/amiga_paula.h"
#include "runtime/piattaforma_voce.h"

namespace {

// Mean square of n samples, so stretches of different length can be compared. Here n counts int16
// values, not stereo pairs, and an empty stretch gives 0 instead of dividing by zero.
double energia(const int16_t *c, size_t n) {
    double e = 0;
    for (size_t i = 0; i < n; i++)
        e += double(c[i]) * c[i];
    return n ? e / double(n) : 0;
}

// Each call also checks the length returned by voce_host_testo: it must equal strlen of the
// output, so the terminator is not counted.
std::string testo(const wchar_t *markup) {
    char uscita[4096];
    const size_t n = voce_host_testo(markup, uscita, sizeof uscita);
    EXPECT_EQ(n, strlen(uscita));
    return uscita;
}

TEST(Voce, ThePhoneTable) {
    const struct {
        const char *sapi, *espeak;
    } casi[] = {
        {"iy", "i:"}, {"ih", "I"},  {"eh", "E"},  {"ae", "a"},  {"aa", "A:"}, {"ah", "V"},
        {"ao", "O:"}, {"uh", "U"},  {"er", "3:"}, {"ax", "@"},  {"ey", "eI"}, {"ay", "aI"},
        {"oy", "OI"}, {"aw", "aU"}, {"ow", "oU"}, {"uw", "u:"}, {"h", "h"},   {"ng", "N"},
        {"t", "t"},   {"r", "r"},   {"l", "l"},   {"w", "w"},   {"y", "j"},   {"m", "m"},
        {"n", "n"},   {"b", "b"},   {"d", "d"},   {"g", "g"},   {"p", "p"},   {"k", "k"},
        {"f", "f"},   {"v", "v"},   {"s", "s"},   {"z", "z"},   {"sh", "S"},  {"zh", "Z"},
        {"ch", "tS"}, {"jh", "dZ"}, {"th", "T"},  {"dh", "D"},
    };
    for (const auto &c : casi) {
        const char *m = voce_host_fonema(c.sapi);
        // Stops the test on a missing entry, because the string comparison below needs a real
        // pointer.
        ASSERT_NE(m, nullptr) << c.sapi;
        EXPECT_STREQ(m, c.espeak) << c.sapi;
    }
    // Lookup is exact: the empty string, a wrong case and a trailing space all give null, just as
    // an unknown phone does.
    for (const char *ignoto : {"", "x", "AE", "ae "})
        EXPECT_EQ(voce_host_fonema(ignoto), nullptr) << ignoto;
}

// A stress digit follows its vowel in the markup but its mark goes before it: "eh 2" gives ,E and
// "ow 1" gives 'oU. A digit after a consonant is dropped and a repeated one counts once. A silence
// of 350 ms becomes a full stop, one of 150 ms a comma. A block with only unknown phones vanishes,
// while the space after it stays.
TEST(Voce, MarkupBecomesPhonemeBlocksAndPunctuation) {
    const struct {
        const wchar_t *markup;
        const char *atteso;
    } casi[] = {
        {L"<pron sym=\"h eh 2 l ow 1\"/><silence msec=\"350\"/>", "[[h,El'oU]] . "},
        {L"<pron sym=\"dh ax\"/> <pron sym=\"k ae 1 t\"/>", "[[D@]] [[k'at]]"},
        {L"<pron sym=\"ae 2\"/><silence msec=\"150\"/><pron sym=\"ch iy 1 z\"/>",
         "[[,a]] , [[tS'i:z]]"},
        {L"<pron sym=\"t 1 s\"/>", "[[ts]]"},
        {L"<pron sym=\"ae 1 1\"/>", "[['a]]"},
        {L"<pron sym=\"xx\"/> <pron sym=\"ax l\"/>", " [[@l]]"},
        {L"", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(testo(c.markup), c.atteso) << c.atteso;
}

TEST(Voce, SynthesisToMemory) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool voce = voce_host_crea();
    const bool scelta = voce_host_scegli("Gender=Female;Language=409");
    const bool nessuna = voce_host_scegli("Language=411");
    // Both captures are closed before the first ASSERT, which could otherwise leave the test with
    // the output still redirected.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing on the console";
    ASSERT_TRUE(voce) << "espeak-ng-data gives US English";
    EXPECT_TRUE(scelta);
    EXPECT_FALSE(nessuna);

    int16_t *parola = nullptr;
    const uint32_t n = voce_host_sintetizza("[[h,El'oU]]", &parola);
    ASSERT_GT(n, 4800u) << "a word lasts longer than a tenth of a second at 48 kHz";
    EXPECT_GT(energia(parola, n), 1e5);
    // The synthesised buffer belongs to the caller and is released with free.
    free(parola);

    int16_t *con = nullptr, *senza = nullptr;
    const uint32_t n_con = voce_host_sintetizza("[[h,El'oU]] . [[D@]] , [[k'at]]", &con);
    const uint32_t n_senza = voce_host_sintetizza("[[h,El'oU]] [[D@]] [[k'at]]", &senza);
    // The phonemes are the same in both texts, so the surplus of more than 4800 samples, a tenth
    // of a second, comes from the full stop and the comma.
    EXPECT_GT(n_con, n_senza + 4800) << "the pauses add time";
    free(con);
    free(senza);

    int16_t *lenta = nullptr, *veloce = nullptr;
    voce_host_velocita(-10);
    const uint32_t n_lenta = voce_host_sintetizza("[[D@]] [[k'at]] [[h,El'oU]]", &lenta);
    voce_host_velocita(10);
    const uint32_t n_veloce = voce_host_sintetizza("[[D@]] [[k'at]] [[h,El'oU]]", &veloce);
    // The speed persists between calls, so it is put back to 0 for whatever is synthesised next.
    voce_host_velocita(0);
    // 300 / 80 is 3.75, so asking for a factor of two leaves a wide margin.
    EXPECT_GT(n_lenta, 2 * n_veloce) << "80 against 300 words a minute";
    free(lenta);
    free(veloce);
}

// Speech is heard once its buffer has been mixed: frame by frame, headless,
// no sound card.
TEST(Voce, SpeechPlaysThroughPaulaAndFinishesWhenMixed) {
    ASSERT_TRUE(voce_host_crea());
    amiga_hw_init();
    amiga_paula_prendi(nullptr);
    ASSERT_TRUE(voce_host_parla(L"<pron sym=\"h eh 2 l ow 1\"/>"));
    EXPECT_FALSE(voce_host_finita());
    double somma = 0;
    int quadri = 0;
    // A deadline makes a stalled synthesis fail the test instead of hanging it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!voce_host_finita() && std::chrono::steady_clock::now() < limite) {
        // An empty queue does not mean the speech is over. Frames are run only while samples are
        // queued, so quadri counts no frames spent waiting.
        if (amiga_paula_voce_resto() == 0) {
            // Still synthesising on the worker.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        amiga_hw_fine_quadro();
        const int16_t *buf = nullptr;
        const int n = amiga_paula_prendi(&buf);
        // The buffer holds n interleaved stereo pairs, hence 2 * n values. Multiplying the mean by
        // n weights each chunk by its length: 10, 10, 0, 0 has mean 50 and adds 100.
        somma += energia(buf, size_t(2 * n)) * n;
        quadri++;
    }
    ASSERT_TRUE(voce_host_finita()) << "the speech ended in time";
    EXPECT_GT(quadri, 5) << "a word takes frames to play";
    EXPECT_GT(somma, 1e8) << "and is heard in the mix";

    // A new speech purges the old; a stop ends speech at once.
    ASSERT_TRUE(voce_host_parla(L"<pron sym=\"k ae 1 t\"/>"));
    ASSERT_TRUE(voce_host_parla(L"<pron sym=\"dh ax\"/>"));
    voce_host_ferma();
    EXPECT_TRUE(voce_host_finita());
    EXPECT_EQ(amiga_paula_voce_resto(), 0u);
    // Gives the worker time to deliver late samples, which the two checks below would then notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(voce_host_finita()) << "an abandoned synthesis never reaches Paula";
    EXPECT_EQ(amiga_paula_voce_resto(), 0u);
    amiga_hw_init();
}

TEST(Voce, PaulaMixesSpeechIntoBothSides) {
    amiga_hw_init();
    amiga_paula_prendi(nullptr);
    amiga_paula_volume(100);
    const int16_t campioni[] = {1000, -2000, 32767, -32768};
    amiga_paula_voce(campioni, 2);
    // The second call appends to the first, which is why four samples are waiting.
    amiga_paula_voce(campioni + 2, 2);
    EXPECT_EQ(amiga_paula_voce_resto(), 4u);
    amiga_hw_fine_quadro();
    const int16_t *buf = nullptr;
    const int n = amiga_paula_prendi(&buf);
    // The checks below read up to buf[8], the left side of the fifth pair.
    ASSERT_GE(n, 5);
    for (int i = 0; i < 4; i++) {
        // Each mono sample appears unchanged on both sides, full-scale values included: 32767,
        // sample 2, is at buf[4] and buf[5].
        EXPECT_EQ(buf[2 * i], campioni[i]) << i;
        EXPECT_EQ(buf[2 * i + 1], campioni[i]) << i;
    }
    // Once the speech runs out the mix returns to silence rather than holding the last sample.
    EXPECT_EQ(buf[8], 0);
    EXPECT_EQ(amiga_paula_voce_resto(), 0u);
    amiga_paula_voce(campioni, 4);
    // Stopping discards the four queued samples without a frame being mixed.
    amiga_paula_voce_ferma();
    EXPECT_EQ(amiga_paula_voce_resto(), 0u);
}

} // namespace
