// The sample command over generated 8SVX and TEXTLINK files, played
// through audio.device's native player on the real Paula; each frame of a
// waiting play is a frame of the test's own frame function.
#include <cstdlib>

#include "os/device.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/amiga_debug.h"
#include "tests/os/dos_prova.h"

namespace {

// The defaults describe a playable, uncompressed sample of 200 bytes at 22050 Hz, so a test sets
// just the fields it is about and hands the rest to svx() unchanged.
struct Svx {
    uint32_t una_volta = 0, ripeti = 0;
    uint16_t hz = 22050;
    uint8_t compressione = 0;
    // Fixed point with 0x10000 as full volume: 0x4000 is a quarter, which the command turns into
    // 16 of Paula's 64 steps.
    uint32_t volume = 0x10000;
    size_t corpo = 200;
    bool vhdr = true, body = true;
    // Bytes the BODY chunk's size claims beyond those present.
    uint32_t corpo_mancante = 0;
};

// Appends v most significant byte first, as IFF needs whatever the host's byte order. The shifts
// run 24, 16, 8, 0, so 200 becomes 00 00 00 C8.
void be32(std::string &s, uint32_t v) {
    for (int k = 3; k >= 0; k--)
        s += char(v >> (8 * k));
}

// A FORM 8SVX with an odd-sized chunk of another kind first (its pad byte
// must be skipped), the VHDR, and the BODY last.
std::string svx(const Svx &p) {
    std::string c;
    c += "ANNO";
    be32(c, 3);
    // The chunk size above stays 3 while four bytes are written: an IFF size leaves out the pad
    // byte. A reader that advances by the bare size lands one byte early and misses VHDR.
    c += std::string("abc") + '\0';
    if (p.vhdr) {
        c += "VHDR";
        // 20 is the sum of the fields below: three longs (12), the rate word (2), two single bytes
        // (2) and the volume long (4). Adding or dropping a field means changing it.
        be32(c, 20);
        be32(c, p.una_volta);
        be32(c, p.ripeti);
        be32(c, 0);
        c += char(p.hz >> 8);
        c += char(p.hz);
        c += char(1);
        c += char(p.compressione);
        be32(c, p.volume);
    }
    if (p.body) {
        c += "BODY";
        // The claimed size may exceed what follows: corpo 300 with corpo_mancante 5000 claims 5300
        // bytes while 300 are written, which makes a truncated file.
        be32(c, uint32_t(p.corpo) + p.corpo_mancante);
        for (size_t i = 0; i < p.corpo; i++)
            c += char(i & 0x7F);
    }
    std::string f = "FORM";
    // The FORM size counts the "8SVX" type word, hence the 4. The default sample has chunks of 12
    // + 28 + 208 = 248 bytes, so it says 252. It counts bytes really present, so corpo_mancante
    // does not enter it.
    be32(f, uint32_t(c.size() + 4));
    return f + "8SVX" + c;
}

// Frames run since SetUp put it back to 0. A test reads it to learn how long a shell line blocked.
int s_quadri_prova = 0;
// The frame function: the clock, Paula's mixing and the device step.
void quadro_prova() {
    g_os_quadri++;
    s_quadri_prova++;
    amiga_hw_fine_quadro();
    os_device_quadro();
    amiga_paula_prendi(nullptr);
}

class Suoni : public DosProva {
  protected:
    void SetUp() override {
        DosProva::SetUp();
        amiga_hw_init();
        os_device_init();
        shell_suoni_azzera();
        // Waiting plays advance time through this pointer, so the frames they wait for are counted
        // in s_quadri_prova and move Paula and the devices on.
        os_quadro = quadro_prova;
        s_quadri_prova = 0;
        cartella("Dati/FX");
        cartella("Dati/Sounds");
        cartella("Dati/Impact");
        file("Dati/FX/Bang", svx({}));
    }
    void TearDown() override {
        // The tests set these variables without clearing them at their end. The environment
        // belongs to the whole process, so clearing them here keeps the next test clean even after
        // an ASSERT has left the body early.
        unsetenv("AMIGA_SOLO_CARICA");
        unsetenv("AMIGA_LOG_SUONI");
        // The pointer leads to a function of this test file, so it must not outlive the fixture
        // and drive frames for another suite.
        os_quadro = nullptr;
        amiga_hw_init();
        DosProva::TearDown();
    }
    // Runs the lines in order and returns everything they wrote to stderr as one string.
    // GoogleTest allows one stderr capture at a time, so a caller must not have its own open.
    std::string righe(std::initializer_list<const char *> linee) {
        testing::internal::CaptureStderr();
        for (const char *l : linee)
            shell_riga(l, 0);
        return testing::internal::GetCapturedStderr();
    }
    std::string riga(const std::string &l) { return righe({l.c_str()}); }
    // The channels Paula plays, as a mask.
    static uint32_t accesi() {
        uint32_t m = 0;
        for (int c = 0; c < 4; c++)
            if (amiga_paula_acceso(c)) m |= 1u << c;
        return m;
    }
    // Scans from channel 0 upwards, so with several channels playing the lowest number wins; -1
    // means silence.
    static int primo_acceso() {
        for (int c = 0; c < 4; c++)
            if (amiga_paula_acceso(c)) return c;
        return -1;
    }
    // Every channel held at precedence pri by a long sample of the player.
    void occupa_tutti(int8_t pri) {
        // 60000 bytes at period 65535 last more than a quarter of an hour on Paula, so the
        // channels stay taken however many frames a test here runs.
        const uint32_t lungo = os_alloca(60000, MEMF_CHIP | MEMF_CLEAR);
        const uint8_t tutti[] = {15};
        // The single mask 15 asks for the four channels together. ASSERT_GE compiles only in a
        // function returning void, so this helper cannot hand back a result.
        ASSERT_GE(os_audio_c_prova(lungo, 60000, 65535, 64, tutti, 1, pri), 0);
    }
};

// Goes through one table twice. With AMIGA_SOLO_CARICA set the command loads, prints the rate and
// volume it chose and frees the sample; without it the sample plays, and period, volume and length
// are read back from Paula's channel.
TEST_F(Suoni, RatePeriodAndVolumeRules) {
    setenv("AMIGA_SOLO_CARICA", "1", 1);
    // Numbers in -s and -v replace the header's values, while 0 or a missing number keeps them:
    // "-s0 -v0" still gives 8000 Hz and volume 64. A header volume is scaled by 64/0x10000, so
    // 0x4000 gives 16, and "-v100" is cut to 64.
    const struct {
        uint16_t hz;
        uint32_t volume;
        const char *opzioni;
        // The period is the PAL clock, 3546895, divided by the rate, truncated and kept within 124
        // to 65535: 8000 Hz gives 443, 100000 Hz would give 35 and becomes 124, 10 Hz would give
        // 354689 and becomes 65535. The printed rate is not clamped.
        unsigned hz_atteso, volume_atteso, periodo;
    } casi[] = {
        {0, 0x10000, "", 8000, 64, 443},        {22050, 0x8000, "", 22050, 32, 160},
        {22050, 0x20000, "", 22050, 64, 160},   {8000, 0x10000, "-s100000", 100000, 64, 124},
        {8000, 0x10000, "-S10", 10, 64, 65535}, {8000, 0x10000, "-s0 -v0", 8000, 64, 443},
        {8000, 0x4000, "-v32", 8000, 32, 443},  {8000, 0x4000, "-v100", 8000, 64, 443},
        {8000, 0x4000, "-s", 8000, 16, 443},
    };
    for (const auto &c : casi) {
        Svx p;
        p.hz = c.hz;
        p.volume = c.volume;
        file("Dati/FX/Caso", svx(p));
        char atteso[160];
        snprintf(atteso, sizeof atteso,
                 "[prova] ok vxsound \"FX/Caso\" -> \"FX/Caso\" 200 byte %u Hz vol %u\n",
                 c.hz_atteso, c.volume_atteso);
        const uint32_t memoria = libere();
        EXPECT_EQ(riga(std::string("vxsound ") + c.opzioni + " FX/Caso"), atteso) << c.opzioni;
        EXPECT_EQ(libere(), memoria) << "the chip copy is freed again";
        EXPECT_EQ(accesi(), 0u) << "nothing plays";
    }
    unsetenv("AMIGA_SOLO_CARICA");
    // The period reaches Paula as computed.
    for (const auto &c : casi) {
        Svx p;
        p.hz = c.hz;
        p.volume = c.volume;
        file("Dati/FX/Caso", svx(p));
        // The "run" prefix makes the line return while the sample still sounds, which leaves a
        // channel to inspect.
        EXPECT_EQ(riga(std::string("run vxsound ") + c.opzioni + " FX/Caso"), "");
        const int canale = primo_acceso();
        ASSERT_GE(canale, 0) << c.opzioni;
        uint32_t inizio;
        uint16_t parole, periodo, volume;
        amiga_paula_stato(canale, &inizio, &parole, &periodo, &volume);
        EXPECT_EQ(periodo, c.periodo) << c.opzioni;
        EXPECT_EQ(volume, c.volume_atteso) << c.opzioni;
        // Paula counts 16-bit words, so the 200 bytes are 100.
        EXPECT_EQ(parole, 100) << c.opzioni;
        // The slowest case, 200 samples at period 65535, takes a little under four seconds, about
        // 185 frames. The bound of 3000 just stops a channel that never ends from hanging the
        // test.
        for (int q = 0; q < 3000 && accesi(); q++)
            quadro_prova();
        ASSERT_EQ(accesi(), 0u);
        // One more frame runs the device step after the channel has gone silent, before the next
        // case plays.
        quadro_prova();
    }
}

// The length is the header's one-shot plus repeat count, or the BODY's size when both are 0, cut
// to the bytes present and rounded down to even. So 1001 gives 1000, 600 + 400 gives 1000, 3000
// over a body of 2000 gives 2000, and 300 bytes claiming 5300 give 300.
TEST_F(Suoni, LengthFromTheHeaderAndTheBody) {
    setenv("AMIGA_SOLO_CARICA", "1", 1);
    const struct {
        uint32_t una_volta, ripeti;
        size_t corpo;
        uint32_t mancante;
        unsigned atteso;
    } casi[] = {
        {1001, 0, 2000, 0, 1000}, {600, 400, 2000, 0, 1000}, {0, 0, 2000, 0, 2000},
        {3000, 0, 2000, 0, 2000}, {0, 0, 2001, 0, 2000},     {0, 0, 300, 5000, 300},
    };
    for (const auto &c : casi) {
        Svx p;
        p.una_volta = c.una_volta;
        p.ripeti = c.ripeti;
        p.corpo = c.corpo;
        p.corpo_mancante = c.mancante;
        file("Dati/FX/Caso", svx(p));
        char atteso[160];
        snprintf(atteso, sizeof atteso,
                 "[prova] ok vxspeech \"FX/Caso\" -> \"FX/Caso\" %u byte 22050 Hz vol 64\n",
                 c.atteso);
        EXPECT_EQ(riga("vxspeech FX/Caso"), atteso) << c.una_volta << "+" << c.ripeti;
    }
}

TEST_F(Suoni, TextlinkChainsAndSamedir) {
    setenv("AMIGA_SOLO_CARICA", "1", 1);
    file("Dati/Sounds/Boom", svx({}));
    // A second Boom outside Sounds: the links without a folder of their own resolve here, and the
    // printed path tells which of the two was taken.
    file("Dati/Boom", svx({}));
    // SAMEDIR resolves the name against the link's own folder, giving Sounds/Boom. Blanks before
    // the name are skipped, and the next links show that quotes and a lower-case keyword are
    // accepted and that a path with a volume is kept whole.
    file("Dati/Sounds/Vicino", "TEXTLINK\n\t Boom\nSAMEDIR\n");
    file("Dati/Sounds/Disco", "TEXTLINK\n\"DH0:Boom\" samedir");
    file("Dati/Sounds/Corrente", "TEXTLINK\nBoom\n");
    EXPECT_EQ(riga("vxsound Sounds/Vicino"),
              "[prova] ok vxsound \"Sounds/Vicino\" -> \"Sounds/Boom\" 200 byte 22050 Hz vol 64\n");
    EXPECT_EQ(riga("vxsound Sounds/Disco"),
              "[prova] ok vxsound \"Sounds/Disco\" -> \"DH0:Boom\" 200 byte 22050 Hz vol 64\n");
    EXPECT_EQ(riga("vxsound Sounds/Corrente"),
              "[prova] ok vxsound \"Sounds/Corrente\" -> \"Boom\" 200 byte 22050 Hz vol 64\n");

    // L0 -> L1 -> ... -> Lk -> Boom: seven links play, eight and nine do not.
    for (int n : {7, 8, 9}) {
        // Each round rewrites the chain from L0, so the link that ended the previous round now
        // points one further.
        for (int i = 0; i < n; i++)
            file("Dati/Sounds/L" + std::to_string(i),
                 "TEXTLINK\n" + (i + 1 < n ? "L" + std::to_string(i + 1) : std::string("Boom")) +
                     " SAMEDIR");
        const std::string err = riga("vxsound Sounds/L0");
        // The refusal names the path reached after eight links: with n = 8 that is Boom itself, a
        // good sample still refused, and with n = 9 it is L8.
        if (n == 7)
            EXPECT_EQ(err, "[prova] ok vxsound \"Sounds/L0\" -> \"Sounds/Boom\" 200 byte 22050 Hz "
                           "vol 64\n");
        else
            EXPECT_EQ(err, "[dos] vxsound: \"Sounds/" + (n == 8 ? std::string("Boom") : "L8") +
                               "\" non e' un 8SVX\n")
                << n;
    }
}

TEST_F(Suoni, FailureLines) {
    Svx compresso;
    compresso.compressione = 1;
    Svx senza_body;
    senza_body.body = false;
    Svx senza_vhdr;
    senza_vhdr.vhdr = false;
    Svx vuoto;
    // One byte rounds down to a length of 0, so this file passes the format checks and fails at
    // the allocation.
    vuoto.corpo = 1;
    file("Dati/FX/Compresso", svx(compresso));
    file("Dati/FX/SenzaBody", svx(senza_body));
    file("Dati/FX/SenzaVhdr", svx(senza_vhdr));
    file("Dati/FX/Vuoto", svx(vuoto));
    file("Dati/FX/Corto", "FORM1234");
    file("Dati/FX/Testo", "questo non e' un campione");
    // The prefix tells who refused: "[dos]" for a name not found or a file that is no 8SVX,
    // "[audio]" for a file too short to read or a sample the player cannot use.
    const struct {
        const char *riga, *atteso;
    } casi[] = {
        {"vxsound FX/Manca", "[dos] vxsound: manca il campione \"FX/Manca\"\n"},
        {"vxsound FX/Corto",
         "[audio] \"FX/Corto\" non suonato: il file \"FX/Corto\" non si legge (8 byte)\n"},
        {"vxsound FX/Testo", "[dos] vxsound: \"FX/Testo\" non e' un 8SVX\n"},
        {"vxsound FX/Compresso", "[audio] \"FX/Compresso\" non suonato: 8SVX compresso\n"},
        {"vxsound FX/SenzaBody", "[audio] \"FX/SenzaBody\" non suonato: 8SVX senza VHDR o BODY\n"},
        {"vxsound FX/SenzaVhdr", "[audio] \"FX/SenzaVhdr\" non suonato: 8SVX senza VHDR o BODY\n"},
        {"vxsound FX/Vuoto", "[audio] \"FX/Vuoto\" non suonato: niente memoria chip per 0 byte\n"},
        {"vxsound -l -r", ""},
        {"vxsound RAM:/fuori", "[dos] vxsound: manca il campione \"RAM:/fuori\"\n"},
    };
    // Nine lines run but the counter must rise by 8: failed plays count too, and "-l -r" names no
    // sample.
    const uint64_t suoni = g_dstat.suoni;
    const uint32_t memoria = libere();
    for (const auto &c : casi)
        EXPECT_EQ(riga(c.riga), c.atteso) << c.riga;
    EXPECT_EQ(libere(), memoria);
    EXPECT_EQ(g_dstat.suoni, suoni + 8) << "every play with a name counts";
    EXPECT_EQ(accesi(), 0u);
}

// 200 bytes at period 160 last about 9 ms, less than one frame, so the test asks for more than
// zero frames and not for an exact number.
TEST_F(Suoni, AWaitingPlayReturnsWhenTheSampleHasEnded) {
    setenv("AMIGA_LOG_SUONI", "1", 1);
    const uint32_t memoria = libere();
    EXPECT_EQ(riga("vxsound -l -v32 FX/Bang"), "[suono] q0 vxsound FX/Bang\n");
    EXPECT_GT(s_quadri_prova, 0) << "it waited for the sample";
    EXPECT_EQ(accesi(), 0u);
    EXPECT_EQ(libere(), memoria) << "the slot freed the sample and its requests";
}

TEST_F(Suoni, ChannelMasksPerMode) {
    // Bit n stands for channel n. -2 takes channels 2 and 3 as a pair, 4 + 8 = 12; with both -r
    // and -l the later one wins, and the unknown -x leaves the default.
    const struct {
        const char *opzione;
        uint32_t maschera;
    } casi[] = {{"", 1}, {"-L", 1}, {"-r", 4}, {"-2", 12}, {"-r -l", 1}, {"-x", 1}};
    for (const auto &c : casi) {
        riga(std::string("run vxsound ") + c.opzione + " FX/Bang");
        EXPECT_EQ(accesi(), c.maschera) << c.opzione;
        for (int q = 0; q < 100 && accesi(); q++)
            quadro_prova();
        quadro_prova();
    }
    // With channel 0 taken, left mode falls back to channel 3 and right
    // mode keeps to 2 then 1.
    const uint32_t lungo = os_alloca(60000, MEMF_CHIP | MEMF_CLEAR);
    // This array holds a channel mask, not a channel number: 1 is channel 0.
    const uint8_t zero[] = {1};
    ASSERT_GE(os_audio_c_prova(lungo, 60000, 65535, 64, zero, 1, 5), 0);
    riga("run vxsound -l FX/Bang");
    EXPECT_EQ(accesi(), 1u | 8u);
    // No frame runs between these lines, so the earlier samples still sound and the masks add up:
    // 9 before, then channels 2 and 1 bring 4 + 2 to make 15.
    riga("run vxsound -r FX/Bang");
    riga("run vxsound -r FX/Bang");
    EXPECT_EQ(accesi(), 15u);
}

TEST_F(Suoni, BusyChannelsSkipAfterSixSecondsOrQueueWithRun) {
    occupa_tutti(5);
    const uint64_t saltati = g_dstat.suoni_saltati;
    // Read after occupa_tutti has allocated its long sample, so the comparison below covers the
    // skipped play alone.
    const uint32_t memoria = libere();
    EXPECT_EQ(riga("vxsound FX/Bang"),
              "[audio] \"FX/Bang\" saltato: i canali erano ancora occupati dopo 6 s\n");
    // Six seconds at 50 frames a second.
    EXPECT_EQ(s_quadri_prova, 300);
    EXPECT_EQ(g_dstat.suoni_saltati, saltati + 1);
    EXPECT_EQ(libere(), memoria);
    EXPECT_EQ(riga("run vxsound FX/Bang"), "");
    EXPECT_EQ(audio_n_attesa(), 1) << "a run play waits in the player's queue";
}

TEST_F(Suoni, ImpactSamplesAskAtAHigherPrecedence) {
    file("Dati/Impact/Bam", svx({}));
    // The link writes "impact/" in lower case while the folder is "Impact", so the precedence must
    // come from the resolved path without regard to case.
    file("Dati/FX/Colpo", "TEXTLINK\nimpact/Bam");
    occupa_tutti(0);
    riga("run vxsound FX/Bang");
    EXPECT_EQ(audio_n_attesa(), 1) << "an ordinary effect does not take a channel of precedence 0";
    // An unchanged count of 1 is the proof here: a sound that found no channel would have joined
    // the queue and made it 2.
    riga("run vxsound Impact/Bam");
    EXPECT_EQ(audio_n_attesa(), 1) << "an Impact sound takes one at once";
    riga("run vxsound FX/Colpo");
    EXPECT_EQ(audio_n_attesa(), 1) << "so does one whose final path is under impact/";
}

// Inside a running frame the frame wait cannot end a frame: a waiting play
// goes on as a run play, playing or queued, and the line returns.
void quadro_gia_in_corso() {}

TEST_F(Suoni, InsideARunningFrameAWaitingPlayDoesNotWait) {
    // This frame function leaves g_os_quadri alone, so a command that calls it sees that no frame
    // has ended and must not loop until one does.
    os_quadro = quadro_gia_in_corso;
    EXPECT_EQ(riga("vxsound FX/Bang"), "");
    EXPECT_EQ(accesi(), 1u) << "still playing after the line";
    occupa_tutti(5);
    EXPECT_EQ(riga("vxsound -r FX/Bang"), "");
    EXPECT_EQ(audio_n_attesa(), 1) << "queued in the player instead of 300 frames of waiting";
    os_quadro = quadro_prova;
}

} // namespace
