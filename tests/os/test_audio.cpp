// audio.device and the native sound player over the real Paula, whose
// blocks the tests end by mixing; the CIA resources and their timer
// interrupts at their times within the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "prova_exec.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/amiga_debug.h"

namespace {

using namespace ospite_exec;
using prova_exec::Exec;

// Blocks ended on each channel since SetUp. It is global because Paula's hook is a plain function
// and cannot reach the fixture.
int g_fine[4];
// Counts the end of a block, then passes it on to the device's own handler, without which the
// queue would not move to its next write. The mask keeps the index within the four counters.
void fine_contata(int canale) {
    g_fine[canale & 3]++;
    audio_fine_blocco(canale);
}

// Fixture for the device, player and CIA tests. It puts the counting hook on Paula and offers
// helpers that build requests, start them and mix until blocks end. Replies to queued writes are
// sent by a later device step, not from the mixing, so tests call that step before looking for
// them.
class Audio : public Exec {
  protected:
    void SetUp() override {
        Exec::SetUp();
        amiga_hw_init();
        amiga_paula_fine_blocco = fine_contata;
        for (int &f : g_fine)
            f = 0;
        // Paula fetches samples by DMA from chip memory, so the sample has to be there.
        campione_ = os_alloca(64, MEMF_CHIP | MEMF_CLEAR);
        for (uint32_t i = 0; i < 64; i++)
            m68k_write8(campione_ + i, 40);
        porta_ = porta();
    }
    void TearDown() override {
        // Paula silent again, so no later test meets a channel playing.
        amiga_hw_init();
        // Gives Paula the device's handler again in place of the counter.
        amiga_paula_fine_blocco = audio_fine_blocco;
        // A failed ASSERT leaves its test before that test's own unsetenv, so the variable is
        // cleared here too.
        unsetenv("AMIGA_CIA_INSIEME");
        Exec::TearDown();
    }
    // Calls exec's CreateMsgPort, which answers the new port in D0.
    uint32_t porta() {
        chiama(666);
        return g_cpu.D[0];
    }
    // An IOAudio with the main task's reply port.
    uint32_t richiesta(uint16_t comando, uint32_t unita = 0, uint16_t chiave = 0, int8_t pri = 0) {
        const uint32_t r = os_alloca(ioaudio::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write32(r + messaggio::mn_ReplyPort, porta_);
        // Set by hand, since most tests use the device without opening it first.
        m68k_write32(r + iorequest::io_Device, s_audio);
        m68k_write16(r + iorequest::io_Command, comando);
        // For audio.device the unit is a mask of channels, not a number: 1, 2, 4 and 8 are
        // channels 0 to 3, and 3 is the first two together.
        m68k_write32(r + iorequest::io_Unit, unita);
        m68k_write16(r + ioaudio::ioa_AllocKey, chiave);
        // The node's priority byte holds the precedence of an allocation, signed from -128 to 127.
        m68k_write8(r + nodo::ln_Pri, uint8_t(pri));
        return r;
    }
    // Calls the device's BeginIO vector directly. exec's SendIO would clear io_Flags first and so
    // lose the ADIOF_PERVOL that scrittura sets.
    static void inizia(uint32_t r) {
        g_cpu.A[1] = r;
        chiama_base(s_audio, 30);
    }
    static int8_t errore(uint32_t r) { return int8_t(m68k_read8(r + iorequest::io_Error)); }
    // Replying to a message changes its node type, so this tells a request that was sent back from
    // one still held.
    static bool risposta(uint32_t r) { return m68k_read8(r + nodo::ln_Type) == NT_REPLYMSG; }
    // Asks for channels. Each byte of the map is one acceptable combination, tried in order. The
    // returned request then holds the granted mask in its unit and the allocation key, which later
    // commands must carry. With chiave 0 the device makes a new key.
    uint32_t alloca_canali(std::vector<uint8_t> mappa, int8_t pri = 0, uint16_t chiave = 0) {
        // The extra byte keeps the allocation above zero size for an empty map.
        const uint32_t m = os_alloca(uint32_t(mappa.size()) + 1, MEMF_PUBLIC | MEMF_CLEAR);
        for (size_t i = 0; i < mappa.size(); i++)
            m68k_write8(m + uint32_t(i), mappa[i]);
        const uint32_t r = richiesta(ADCMD_ALLOCATE, 0, chiave, pri);
        m68k_write32(r + ioaudio::ioa_Data, m);
        m68k_write32(r + ioaudio::ioa_Length, uint32_t(mappa.size()));
        inizia(r);
        return r;
    }
    // Queues a write of the shared sample and returns its request. The default of 2 bytes is one
    // word, Paula's smallest block, so blocks end quickly; cicli 0 repeats without end.
    uint32_t scrittura(uint32_t unita, uint16_t chiave, uint16_t cicli, uint32_t byte = 2) {
        const uint32_t r = richiesta(CMD_WRITE, unita, chiave);
        // With this flag the write loads its own period and volume.
        m68k_write8(r + iorequest::io_Flags, ADIOF_PERVOL);
        m68k_write32(r + ioaudio::ioa_Data, campione_);
        m68k_write32(r + ioaudio::ioa_Length, byte);
        m68k_write16(r + ioaudio::ioa_Period, 124);
        m68k_write16(r + ioaudio::ioa_Volume, 64);
        m68k_write16(r + ioaudio::ioa_Cycles, cicli);
        inizia(r);
        return r;
    }
    // Mixes until channel c has ended n more blocks.
    static void blocchi(int c, int n) {
        // Counts from the present total, so calls can follow one another. At period 124 a one-word
        // block lasts 2 x 124 colour clocks, or 496 CPU cycles, so steps of 200 stop close behind
        // its end.
        const int voluti = g_fine[c] + n;
        uint64_t t = amiga_paula_fatto();
        for (int passi = 0; g_fine[c] < voluti; passi++) {
            // Stops a channel that never ends a block from hanging the run. ASSERT returns from
            // this helper only, so the calling test still goes on.
            ASSERT_LT(passi, 10000000) << "channel " << c << " ended no block";
            t += 200;
            amiga_paula_avanza(t);
            // Takes the mixed sound with nowhere to put it: these tests look at block ends, not at
            // samples.
            amiga_paula_prendi(nullptr);
        }
    }
    uint32_t campione_ = 0;
    uint32_t porta_ = 0;
};

// BeginIO straight, without the bridge, for the long loops.
void audio_beginio_diretto(uint32_t r) {
    g_cpu.A[1] = r;
    audio_beginio();
}

uint32_t unita(uint32_t r) {
    return m68k_read32(r + iorequest::io_Unit);
}
uint16_t chiave(uint32_t r) {
    return uint16_t(m68k_read16(r + ioaudio::ioa_AllocKey));
}

TEST_F(Audio, AllocationByCombinationPrecedenceAndKey) {
    // Channels 0 and 1 are free, so the first combination, 3, is granted at once.
    const uint32_t a = alloca_canali({3, 5, 10, 12});
    EXPECT_EQ(errore(a), 0);
    EXPECT_EQ(unita(a), 3u);
    EXPECT_EQ(chiave(a), 1);
    // 3, 5 and 10 each name channel 0 or 1, held at precedence 0.
    const uint32_t b = alloca_canali({3, 5, 10, 12});
    EXPECT_EQ(errore(b), 0);
    EXPECT_EQ(unita(b), 12u);
    EXPECT_EQ(chiave(b), 2);
    // Every channel is now held at precedence 0. The request has the same precedence, and an equal
    // one does not steal.
    const uint32_t c = alloca_canali({1, 2, 4, 8});
    EXPECT_EQ(errore(c), ADIOERR_ALLOCFAILED);
    // A refused allocation is still replied, so a caller waiting on its port wakes up.
    EXPECT_TRUE(risposta(c));
    // The allocating request with its own key gets its channels again.
    inizia(a);
    EXPECT_EQ(errore(a), 0);
    EXPECT_EQ(chiave(a), 1);
    // Channels 0 and 1 keep key 1, and 2 and 3 keep key 2: the repeated request took nothing from
    // the other holder.
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(audio_chiave(k), k < 2 ? 1 : 2);
    // A combination of no channel always fits and takes nothing.
    const uint32_t d = alloca_canali({0});
    EXPECT_EQ(errore(d), 0);
    EXPECT_EQ(unita(d), 0u);
}

TEST_F(Audio, PrecedenceStealsAndTheLockIsRepliedChannelStolen) {
    const uint32_t a = alloca_canali({3});
    // A lock on channels that are still held is not answered; it waits until they are lost.
    const uint32_t blocco = richiesta(ADCMD_LOCK, 3, chiave(a));
    inizia(blocco);
    EXPECT_FALSE(io_finito(blocco));
    // Zero cycles keep this write playing, so it is certain to be active when its channel is
    // taken.
    const uint32_t w = scrittura(1, chiave(a), 0);
    EXPECT_TRUE(amiga_paula_acceso(0));
    // Asks for channel 0 alone at the highest precedence. Channel 1 must stay with the first key,
    // although both were allocated together.
    const uint32_t b = alloca_canali({1}, 127);
    EXPECT_EQ(errore(b), 0);
    EXPECT_EQ(unita(b), 1u);
    EXPECT_EQ(audio_chiave(0), chiave(b));
    EXPECT_EQ(audio_chiave(1), chiave(a));
    EXPECT_FALSE(amiga_paula_acceso(0));
    // The replies wait for the device step.
    EXPECT_FALSE(risposta(blocco));
    EXPECT_FALSE(risposta(w));
    prova_exec::quadro_prova();
    EXPECT_TRUE(risposta(blocco));
    EXPECT_EQ(errore(blocco), ADIOERR_CHANNELSTOLEN);
    EXPECT_TRUE(risposta(w));
    // The two end differently: the lock reports the theft, while the write is reported as aborted.
    EXPECT_EQ(errore(w), IOERR_ABORTED);
}

TEST_F(Audio, KeysRunToTheTopAndWrapToOne) {
    const uint32_t m = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write8(m, 1);
    const uint32_t r = richiesta(ADCMD_ALLOCATE);
    const uint32_t libera = richiesta(ADCMD_FREE, 1);
    // A quick request finishes without a message to the reply port. The same two requests are
    // started 131,074 times here, and sending them would put a node already queued on the port
    // again.
    m68k_write8(r + iorequest::io_Flags, iorequest::IOF_QUICK);
    m68k_write8(libera + iorequest::io_Flags, iorequest::IOF_QUICK);
    m68k_write32(r + ioaudio::ioa_Data, m);
    m68k_write32(r + ioaudio::ioa_Length, 1);
    // Keys have 16 bits and 0 means no key, so 65,535 is followed by 1: atteso 65,536 gives 1 and
    // 65,537 gives 2.
    for (uint32_t atteso = 1; atteso <= 65537; atteso++) {
        // The previous turn left its key in the request; zero asks for a new one.
        m68k_write16(r + ioaudio::ioa_AllocKey, 0);
        audio_beginio_diretto(r);
        const uint32_t k = atteso > 65535 ? atteso - 65535 : atteso;
        ASSERT_EQ(chiave(r), k);
        // Freeing with the key just received leaves channel 0 free for the next turn, which would
        // otherwise fail.
        m68k_write16(libera + ioaudio::ioa_AllocKey, uint16_t(k));
        audio_beginio_diretto(libera);
        ASSERT_EQ(audio_chiave(0), 0);
    }
}

TEST_F(Audio, WriteCyclesEndAtTheirBlockAndZeroRepeats) {
    const uint32_t a = alloca_canali({1});
    const uint16_t k = chiave(a);
    const uint32_t w = scrittura(1, k, 2);
    EXPECT_TRUE(amiga_paula_acceso(0));
    blocchi(0, 1);
    // The first of two cycles has ended, so even after the replies are sent the write must still
    // be pending.
    os_device_risposte_audio();
    EXPECT_FALSE(io_finito(w));
    blocchi(0, 1);
    EXPECT_FALSE(io_finito(w)) << "replied from inside the mixing";
    os_device_risposte_audio();
    EXPECT_TRUE(risposta(w));
    EXPECT_EQ(errore(w), 0);
    EXPECT_EQ(audio_n_coda(0), 0);
    EXPECT_FALSE(amiga_paula_acceso(0));

    // Cycles 0 repeat until ADCMD_FINISH; the next write follows it.
    const uint32_t x = scrittura(1, k, 0);
    const uint32_t y = scrittura(1, k, 1);
    // Twenty ends with no reply show that this write repeats, and that the one queued behind it
    // has to wait.
    blocchi(0, 20);
    os_device_risposte_audio();
    EXPECT_FALSE(io_finito(x));
    // ADCMD_FINISH lets the current block run out. The next end therefore still belongs to x, and
    // y needs one more of its own.
    inizia(richiesta(ADCMD_FINISH, 1, k));
    blocchi(0, 1);
    os_device_risposte_audio();
    EXPECT_TRUE(risposta(x));
    EXPECT_FALSE(io_finito(y));
    blocchi(0, 1);
    os_device_risposte_audio();
    EXPECT_TRUE(risposta(y));

    // CMD_FLUSH aborts one; AbortIO replies another at once.
    const uint32_t f = scrittura(1, k, 0);
    inizia(richiesta(CMD_FLUSH, 1, k));
    os_device_risposte_audio();
    EXPECT_TRUE(risposta(f));
    EXPECT_EQ(errore(f), IOERR_ABORTED);
    // The first write plays and the second waits behind it, so aborting the first must start the
    // second at once.
    const uint32_t g = scrittura(1, k, 0);
    const uint32_t h = scrittura(1, k, 0);
    g_cpu.A[1] = g;
    chiama(480); // AbortIO
    // No device step is run in between: AbortIO replies by itself, unlike CMD_FLUSH above.
    EXPECT_TRUE(risposta(g));
    EXPECT_EQ(errore(g), IOERR_ABORTED);
    EXPECT_EQ(audio_n_coda(0), 1);
    EXPECT_TRUE(amiga_paula_acceso(0));
    g_cpu.A[1] = h;
    chiama(480);
    EXPECT_TRUE(risposta(h));
    EXPECT_FALSE(amiga_paula_acceso(0));
}

TEST_F(Audio, FullQueueStopStartAndCommandsWithoutChannels) {
    const uint32_t a = alloca_canali({2});
    const uint16_t k = chiave(a);
    inizia(richiesta(CMD_STOP, 2, k));
    // A stopped channel still accepts writes; they queue without switching Paula on.
    const uint32_t primo = scrittura(2, k, 1);
    EXPECT_EQ(errore(primo), 0);
    EXPECT_FALSE(amiga_paula_acceso(1)) << "a write on a stopped channel waits for CMD_START";
    // Thirty-one more writes fill the queue of 32.
    for (int i = 1; i < 32; i++)
        ASSERT_EQ(errore(scrittura(2, k, 1)), 0) << i;
    EXPECT_EQ(audio_n_coda(1), 32);
    // The thirty-third is refused and replied at once, leaving the queue as it is.
    const uint32_t troppi = scrittura(2, k, 1);
    EXPECT_EQ(errore(troppi), ADIOERR_NOALLOCATION);
    EXPECT_TRUE(risposta(troppi));
    inizia(richiesta(CMD_START, 2, k));
    EXPECT_TRUE(amiga_paula_acceso(1));
    uint32_t inizio;
    uint16_t parole, periodo, volume;
    amiga_paula_stato(1, &inizio, &parole, &periodo, &volume);
    EXPECT_EQ(inizio, campione_);
    // Paula counts words, so the 2 bytes of the write are 1.
    EXPECT_EQ(parole, 1);
    EXPECT_EQ(periodo, 124);
    EXPECT_EQ(volume, 64);
    // ADCMD_PERVOL retunes Paula at once.
    const uint32_t pv = richiesta(ADCMD_PERVOL, 2, k);
    m68k_write16(pv + ioaudio::ioa_Period, 300);
    m68k_write16(pv + ioaudio::ioa_Volume, 20);
    inizia(pv);
    amiga_paula_stato(1, &inizio, &parole, &periodo, &volume);
    EXPECT_EQ(periodo, 300);
    EXPECT_EQ(volume, 20);
    // Another key at a higher precedence may not command the channel.
    const uint32_t estraneo = richiesta(CMD_STOP, 2, 99, 5);
    // With no reply port the refusal has to be read from the request's error field.
    m68k_write32(estraneo + messaggio::mn_ReplyPort, 0);
    inizia(estraneo);
    EXPECT_EQ(errore(estraneo), ADIOERR_NOALLOCATION);
    // The refused CMD_STOP must have had no effect.
    EXPECT_TRUE(amiga_paula_acceso(1));
}

// More than 64 replies deferred at once: none is lost.
TEST_F(Audio, DeferredRepliesBeyondSixtyFourAreAllSent) {
    const uint32_t a = alloca_canali({3});
    const uint16_t k = chiave(a);
    std::vector<uint32_t> richieste;
    // c is a channel mask, so 1 and 2 are channels 0 and 1. Each queue is filled with 32 writes,
    // and the lock added below makes 65 requests.
    for (int c = 1; c <= 2; c++)
        for (int i = 0; i < 32; i++)
            richieste.push_back(scrittura(uint32_t(c), k, 0));
    const uint32_t blocco = richiesta(ADCMD_LOCK, 1, k);
    inizia(blocco);
    richieste.push_back(blocco);
    // Freeing both channels ends all 65 at the same moment. This request is answered at once,
    // while the others wait for the step.
    const uint32_t libera = richiesta(ADCMD_FREE, 3, k);
    inizia(libera);
    EXPECT_TRUE(risposta(libera));
    for (uint32_t r : richieste)
        ASSERT_FALSE(io_finito(r));
    os_device_risposte_audio();
    for (size_t i = 0; i < richieste.size(); i++) {
        ASSERT_TRUE(risposta(richieste[i])) << i;
        // The 64 writes were aborted. The lock, at index 64, ends without error because its
        // channel was freed by its owner, not stolen.
        EXPECT_EQ(errore(richieste[i]), i < 64 ? IOERR_ABORTED : 0) << i;
    }
}

TEST_F(Audio, WaitCycleAndClose) {
    const uint32_t a = alloca_canali({4});
    const uint16_t k = chiave(a);
    // Nothing queued: done at once.
    const uint32_t subito = richiesta(ADCMD_WAITCYCLE, 4, k);
    inizia(subito);
    EXPECT_TRUE(risposta(subito));
    // Something has to be playing for ADCMD_WAITCYCLE to wait; this write repeats, so only the end
    // of a cycle can release it.
    scrittura(4, k, 0);
    const uint32_t attesa = richiesta(ADCMD_WAITCYCLE, 4, k);
    inizia(attesa);
    EXPECT_FALSE(io_finito(attesa));
    blocchi(2, 1);
    os_device_risposte_audio();
    EXPECT_TRUE(risposta(attesa));
    // CloseDevice frees the key's channels.
    g_cpu.A[1] = a;
    // CloseDevice with the allocating request, while the repeating write is still playing.
    chiama(450);
    EXPECT_EQ(audio_chiave(2), 0);
    EXPECT_EQ(audio_n_coda(2), 0);
    EXPECT_FALSE(amiga_paula_acceso(2));
}

TEST_F(Audio, OpenDeviceWithAMapAllocates) {
    const uint32_t m = os_alloca(2, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write8(m, 8);
    // The command is 0: opening the device allocates by itself when the request carries a map with
    // a nonzero length.
    const uint32_t r = richiesta(0);
    m68k_write32(r + ioaudio::ioa_Data, m);
    m68k_write32(r + ioaudio::ioa_Length, 1);
    // OpenDevice takes the name in A0, the unit in D0, the request in A1 and the flags in D1, and
    // answers 0 in D0 on success.
    g_cpu.A[0] = os_stringa("audio.device");
    g_cpu.D[0] = 0;
    g_cpu.A[1] = r;
    g_cpu.D[1] = 0;
    chiama(444);
    EXPECT_EQ(g_cpu.D[0], 0u);
    EXPECT_EQ(unita(r), 8u);
    EXPECT_EQ(audio_chiave(3), chiave(r));
    EXPECT_NE(chiave(r), 0);
}

TEST_F(Audio, PlayerSplitsALongSampleAndFreesEverything) {
    // Taken before the sample is allocated, so the equality at the end covers the sample as well
    // as the slot.
    const uint32_t libera_prima = os_disponibile(0);
    const uint32_t lungo = os_alloca(300000, MEMF_CHIP | MEMF_CLEAR);
    ASSERT_NE(lungo, 0u);
    const uint8_t combinazioni[] = {1};
    const int32_t slot = os_audio_c_prova(lungo, 300000, 64, 64, combinazioni, 1, 0);
    ASSERT_GE(slot, 0);
    // Paula's length register has 16 bits of words, so one block holds at most 65,535 words, or
    // 131,070 bytes. 300,000 bytes make two full blocks and a rest of 37,860: three writes.
    EXPECT_EQ(audio_n_coda(0), 3);
    uint32_t inizio;
    uint16_t parole, periodo, volume;
    amiga_paula_stato(0, &inizio, &parole, &periodo, &volume);
    EXPECT_EQ(inizio, lungo);
    EXPECT_EQ(parole, 65535);
    EXPECT_EQ(periodo, 64);
    EXPECT_TRUE(amiga_paula_acceso(0));
    EXPECT_EQ(os_audio_c_finito(slot), 0);
    blocchi(0, 2);
    amiga_paula_stato(0, &inizio, &parole, &periodo, &volume);
    // After two blocks Paula is at the third piece, 262,140 bytes in, with 18,930 words to play.
    EXPECT_EQ(inizio, lungo + 2 * 131070);
    EXPECT_EQ(parole, 37860 / 2);
    EXPECT_EQ(os_audio_c_finito(slot), 0);
    blocchi(0, 1);
    EXPECT_FALSE(amiga_paula_acceso(0));
    // Asking about a slot whose sound has ended also releases it: the channel's key and the memory
    // are checked right after.
    EXPECT_EQ(os_audio_c_finito(slot), 1);
    EXPECT_EQ(audio_chiave(0), 0);
    // The slot's requests, its map and the sample are all given back.
    EXPECT_EQ(os_disponibile(0), libera_prima);
    // Five or more combinations, or no channel: nothing plays.
    const uint8_t cinque[] = {1, 2, 4, 8, 15};
    EXPECT_EQ(os_audio_c_prova(campione_, 64, 124, 64, cinque, 5, 0), -1);
}

TEST_F(Audio, AnOrphanChannelIsSwitchedOffAfter150Frames) {
    // Channel 1 is started through its registers, with address, length in words and period, so no
    // device request owns it. In DMACON, 0x8202 is the set bit, the DMA master enable and channel
    // 1's bit.
    m68k_write16(0xDFF0B0, uint16_t(campione_ >> 16));
    m68k_write16(0xDFF0B2, uint16_t(campione_));
    m68k_write16(0xDFF0B4, 16);
    m68k_write16(0xDFF0B6, 428);
    m68k_write16(0xDFF096, 0x8202);
    testing::internal::CaptureStderr();
    // The limit is 150 frames: 149 pass without a word, and the next one reports the channel and
    // switches it off.
    for (int q = 0; q < 149; q++)
        prova_exec::quadro_prova();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(amiga_paula_acceso(1));
    testing::internal::CaptureStderr();
    prova_exec::quadro_prova();
    char riga[128];
    snprintf(riga, sizeof riga,
             "[audio] canale 1 suonava da solo (campione $%06X, 16 parole, periodo 428): spento\n",
             campione_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), riga);
    EXPECT_FALSE(amiga_paula_acceso(1));
}

TEST_F(Audio, BusyChannelsQueueAndDropEffects) {
    // The guest holds every channel at precedence 100.
    const uint32_t a = alloca_canali({15}, 100);
    ASSERT_EQ(errore(a), 0);
    const uint8_t qualsiasi[] = {1, 2, 4, 8};
    const uint64_t saltati = g_dstat.suoni_saltati;
    std::vector<uint32_t> campioni;
    // Nine effects at precedence 0 find the channels held at 100. Eight fit in the waiting list,
    // and the ninth is dropped at once with a message.
    for (int i = 0; i < 9; i++) {
        campioni.push_back(os_alloca(64, MEMF_CHIP | MEMF_CLEAR));
        char nome[16];
        snprintf(nome, sizeof nome, "e%d", i);
        testing::internal::CaptureStderr();
        // The last number before the name is how many frames the effect may wait; -1 further down
        // means no limit.
        os_audio_c_suona_dopo(campioni.back(), 64, 124, 64, qualsiasi, 4, 0, 2, nome);
        const std::string err = testing::internal::GetCapturedStderr();
        if (i < 8) {
            EXPECT_EQ(err, "") << i;
        } else {
            EXPECT_EQ(err, "[audio] \"e8\" saltato: canali occupati e 8 effetti gia' in coda\n");
        }
    }
    EXPECT_EQ(audio_n_attesa(), 8);
    EXPECT_EQ(g_dstat.suoni_saltati, saltati + 1);
    // Each frame is one more try: two tries, then dropped with the channels'
    // summary.
    testing::internal::CaptureStderr();
    prova_exec::quadro_prova();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(audio_n_attesa(), 8);
    testing::internal::CaptureStderr();
    prova_exec::quadro_prova();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string riga =
        "[audio] \"e0\" saltato: i canali erano ancora occupati dopo 2 s ( 0:g100/0-di-0q "
        "1:g100/0-di-0q 2:g100/0-di-0q 3:g100/0-di-0q)\n";
    // Only the first line is compared, as the other seven effects are dropped in the same frame.
    EXPECT_EQ(err.substr(0, riga.size()), riga) << err;
    EXPECT_EQ(audio_n_attesa(), 0);
    // One effect was refused by the full list and eight ran out of tries, which makes nine.
    EXPECT_EQ(g_dstat.suoni_saltati, saltati + 9);

    // Waiting without limit, in arrival order within a class.
    const uint32_t primo = os_alloca(64, MEMF_CHIP | MEMF_CLEAR);
    const uint32_t secondo = os_alloca(64, MEMF_CHIP | MEMF_CLEAR);
    os_audio_c_suona_dopo(primo, 64, 124, 64, qualsiasi, 4, 0, -1, "primo");
    // Only the first combination is passed, so this effect can use channel 0 alone, while the one
    // before it takes whichever channel comes free.
    os_audio_c_suona_dopo(secondo, 64, 124, 64, qualsiasi, 1, 0, -1, "secondo");
    EXPECT_EQ(audio_n_attesa(), 2);
    // Frees channel 1 alone. The first effect plays there, and the second goes on waiting because
    // channel 0 is still the guest's.
    inizia(richiesta(ADCMD_FREE, 2, chiave(a)));
    prova_exec::quadro_prova();
    EXPECT_EQ(audio_n_attesa(), 1);
    EXPECT_EQ(audio_chiave(0), chiave(a));
    EXPECT_NE(audio_chiave(1), chiave(a));
    EXPECT_TRUE(amiga_paula_acceso(1));
}

// CIA resources.

uint32_t interrupt_icr(uint32_t dati) {
    // An interrupt whose code is the guest routine at ICR_TEMPO, which records when it ran and
    // with which data. The data value tells the interrupts apart in g_tracce.
    const uint32_t is = os_alloca(interrupt::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(is + interrupt::is_Code, ICR_TEMPO);
    m68k_write32(is + interrupt::is_Data, dati);
    return is;
}

// Calls AddICRVector, the first vector of a CIA resource. It answers 0 when the interrupt was
// installed, or the interrupt that already holds the bit.
uint32_t aggiungi_icr(uint32_t risorsa, uint32_t bit, uint32_t is) {
    g_cpu.D[0] = bit;
    g_cpu.A[1] = is;
    os_chiama_68k(risorsa - 6);
    return g_cpu.D[0];
}

// CIA-B's registers are its even addresses, CIA-A's its odd ones.
void programma_timer(bool cia_a, int quale, uint16_t latch) {
    // CIA registers are 0x100 bytes apart. For timer A of CIA-B the writes go to 0xBFD400,
    // 0xBFD500 and 0xBFDE00; for timer B of CIA-A to 0xBFE601, 0xBFE701 and 0xBFEF01.
    const uint32_t base = cia_a ? 0xBFE001 : 0xBFD000;
    const uint32_t basso = uint32_t(quale ? 6 : 4);
    m68k_write8(base + basso * 0x100, latch & 0xFF);
    m68k_write8(base + (basso + 1) * 0x100, latch >> 8);
    // Written last, so the timer starts with its whole latch. The value is the start bit alone, so
    // the timer reloads and runs on after each underflow.
    m68k_write8(base + uint32_t(quale ? 15 : 14) * 0x100, 0x01);
}

// Time in CPU cycles of an event fase timer ticks into a frame. A frame is 142,102 cycles and
// 14,187.58 ticks. Phase 7093 of frame 1 is 71,043 cycles in, so 213,145. The fraction is cut off,
// and the exact comparisons in the tests depend on that.
uint64_t ora_attesa(uint64_t quadro, double fase) {
    return quadro * 142102 + uint64_t(fase / 14187.58 * 142102);
}

TEST_F(Audio, CiaTimerFiresAtItsPhasesAndCarriesThem) {
    const uint32_t is = interrupt_icr(0x1234);
    EXPECT_EQ(aggiungi_icr(s_ciab, 0, is), 0u);
    programma_timer(false, 0, 7093);
    amiga_hw_fine_quadro(); // frame 1: no time 0 to force
    timer_cia();
    // With a latch of 7093 the timer ends at ticks 7093 and 14,186, both within the frame. The
    // third end, at 21,279, belongs to the next one.
    ASSERT_EQ(g_tracce.icr_ore.size(), 2u);
    EXPECT_EQ(g_tracce.icr_ore[0], ora_attesa(1, 7093));
    EXPECT_EQ(g_tracce.icr_ore[1], ora_attesa(1, 14186));
    EXPECT_EQ(g_tracce.icr_dati[0], 0x1234u);
    // exec enters an interrupt with its code address in A5, and a resource's interrupt must be
    // entered the same way.
    EXPECT_EQ(g_tracce.icr_a5, ICR_TEMPO);
    // The clock runs again after each interrupt.
    EXPECT_EQ(amiga_hw_adesso(), amiga_hw_inizio_quadro() + g_cycle_accumulator);
    // The next frame goes on from 21,279 - 14,187.58 ticks.
    amiga_hw_fine_quadro();
    timer_cia();
    ASSERT_EQ(g_tracce.icr_ore.size(), 4u);
    EXPECT_EQ(g_tracce.icr_ore[2], ora_attesa(2, 21279 - 14187.58));
    EXPECT_EQ(g_tracce.icr_ore[3], ora_attesa(2, 21279 - 14187.58 + 7093));
    // Disabled through AbleICR it stops; enabled again it starts afresh.
    g_cpu.D[0] = 0x01;
    chiama_base(s_ciab, 18);
    // AbleICR answers the mask as it was before the call. Bit 7 of D0 chooses between enabling and
    // disabling: 0x01 disables timer A, so the next call finds 0x1E.
    EXPECT_EQ(g_cpu.D[0], 0x1Fu);
    amiga_hw_fine_quadro();
    timer_cia();
    EXPECT_EQ(g_tracce.icr_ore.size(), 4u);
    g_cpu.D[0] = 0x81;
    chiama_base(s_ciab, 18);
    EXPECT_EQ(g_cpu.D[0], 0x1Eu);
    amiga_hw_fine_quadro();
    timer_cia();
    ASSERT_EQ(g_tracce.icr_ore.size(), 6u);
    // In frame 4 the phase is the plain latch again: what was left from before the timer was
    // disabled is not carried over.
    EXPECT_EQ(g_tracce.icr_ore[4], ora_attesa(4, 7093));
}

TEST_F(Audio, CiaEventsKeepAStableOrderAndAtMost64) {
    // CIA-A's installed first: the order is still CIA-B A, B, CIA-A A, B.
    aggiungi_icr(s_ciaa, 0, interrupt_icr(3));
    aggiungi_icr(s_ciaa, 1, interrupt_icr(4));
    aggiungi_icr(s_ciab, 0, interrupt_icr(1));
    aggiungi_icr(s_ciab, 1, interrupt_icr(2));
    // Adding a vector on CIA-A also enables its bit in the hardware mask.
    EXPECT_EQ(amiga_hw_ciaa_abilitato(0), 1);
    EXPECT_EQ(amiga_hw_ciaa_abilitato(1), 1);
    // A latch of 10,000 ends once in this frame, so the four events fall at the same moment and
    // only the tie rule decides their order.
    for (bool a : {false, true})
        for (int quale = 0; quale < 2; quale++)
            programma_timer(a, quale, 10000);
    amiga_hw_fine_quadro();
    timer_cia();
    EXPECT_EQ(g_tracce.icr_dati, (std::vector<uint32_t>{1, 2, 3, 4}));
    for (uint64_t t : g_tracce.icr_ore)
        EXPECT_EQ(t, ora_attesa(1, 10000));
    // A latch of 100 would fire 141 times a frame, with the others too.
    programma_timer(false, 0, 100);
    g_tracce.icr_dati.clear();
    amiga_hw_fine_quadro();
    timer_cia();
    // The fast timer has 141 ends in this frame and the other three have one each, 144 in all. The
    // limit covers them together, not each timer.
    EXPECT_EQ(g_tracce.icr_dati.size(), 64u);
}

TEST_F(Audio, CiaTogetherRunsEveryEventAtOneTime) {
    setenv("AMIGA_CIA_INSIEME", "1", 1);
    // Done after each change of the variable, here and below. It also drops the installed vectors,
    // which is why they are added again.
    cia_azzera();
    aggiungi_icr(s_ciab, 0, interrupt_icr(1));
    aggiungi_icr(s_ciaa, 1, interrupt_icr(2));
    programma_timer(false, 0, 3000);
    programma_timer(true, 1, 5000);
    amiga_hw_fine_quadro();
    amiga_paula_avanza(142102 + 777);
    timer_cia();
    // 3000 ticks fit four times in the frame and 5000 twice.
    ASSERT_EQ(g_tracce.icr_ore.size(), 4u + 2u);
    for (uint64_t t : g_tracce.icr_ore)
        EXPECT_EQ(t, 142102u + 777u);
    // Without it an event before Paula's mixed time waits for that time.
    unsetenv("AMIGA_CIA_INSIEME");
    cia_azzera();
    aggiungi_icr(s_ciab, 0, interrupt_icr(1));
    g_tracce.icr_ore.clear();
    amiga_hw_fine_quadro();
    // Paula is mixed 40,000 cycles into frame 2. The event at 3000 ticks is due at about 30,048,
    // already past, so it runs at 40,000; the one at 6000 ticks, at about 60,095, keeps its own
    // time.
    amiga_paula_avanza(2 * 142102 + 40000);
    timer_cia();
    // Four events, from CIA-B's timer alone: CIA-A's vector was not added again.
    ASSERT_EQ(g_tracce.icr_ore.size(), 4u);
    EXPECT_EQ(g_tracce.icr_ore[0], 2u * 142102 + 40000);
    EXPECT_EQ(g_tracce.icr_ore[1], ora_attesa(2, 6000)) << "6000 ticks is after 40,000 cycles";
}

TEST_F(Audio, ASecondAddICRVectorAnswersTheFirst) {
    const uint32_t primo = interrupt_icr(1), secondo = interrupt_icr(2);
    EXPECT_EQ(aggiungi_icr(s_ciaa, 0, primo), 0u);
    EXPECT_EQ(aggiungi_icr(s_ciaa, 0, secondo), primo);
    EXPECT_EQ(aggiungi_icr(s_ciaa, 6, secondo), 0u);
    programma_timer(true, 0, 14000);
    amiga_hw_fine_quadro();
    timer_cia();
    // The timer ends once and only the first interrupt runs: the refused one was not installed
    // beside it.
    EXPECT_EQ(g_tracce.icr_dati, std::vector<uint32_t>{1});
    // RemICRVector frees the bit; SetICR reports nothing pending.
    g_cpu.D[0] = 0;
    // RemICRVector gets the same bit and interrupt that were given when it was added.
    g_cpu.A[1] = primo;
    chiama_base(s_ciaa, 12);
    EXPECT_EQ(aggiungi_icr(s_ciaa, 0, secondo), 0u);
    g_cpu.D[0] = 0x7F;
    chiama_base(s_ciaa, 24);
    EXPECT_EQ(g_cpu.D[0], 0u);
    // AbleICR on CIA-A is the hardware mask.
    g_cpu.D[0] = 0x01;
    chiama_base(s_ciaa, 18);
    // The previous mask was timer A alone, unlike CIA-B, which answered all five bits in the
    // earlier test.
    EXPECT_EQ(g_cpu.D[0], 0x01u);
    EXPECT_EQ(amiga_hw_ciaa_abilitato(0), 0);
}

} // namespace
