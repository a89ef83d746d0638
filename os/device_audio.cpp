// audio.device over Paula's four channels, and the native sound player the
// game scripts' sample command uses. Paula calls audio_fine_blocco in the
// middle of mixing, which can be in the middle of a guest routine: from
// there nothing is replied, the replies wait in a list that the frame's
// device step and the short waits empty.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/device.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/amiga_debug.h"

namespace {

using namespace iorequest;
using ioaudio::ioa_AllocKey;
using ioaudio::ioa_Cycles;
using ioaudio::ioa_Data;
using ioaudio::ioa_Period;
using ioaudio::ioa_Volume;
// The IOAudio's size, for the player's own requests.
constexpr uint32_t DIM_IOAUDIO = ioaudio::DIM;

constexpr int N_CANALI = 4;
constexpr int N_SLOT = 8;
// The cap covers the writes of the whole slot, whichever channels they go to, because scritture is
// one array for the slot.
constexpr int MAX_SCRITTURE_SLOT = 32;
// A player's write is at most this many bytes (65,535 words).
constexpr uint32_t MAX_BYTE_SCRITTURA = 131070;
// Paula's length goes over as 16 bits, so suona_testa clamps to this before narrowing.
constexpr uint32_t MAX_PAROLE = 65535;
// os_audio_c_prova refuses a count that reaches this value, so at most four combinations get
// through, which is what the 4-byte map holds.
constexpr int32_t MAX_COMBINAZIONI = 5;
// More combinations than this can name no new mask: the walk stops there
// rather than read a hostile count of billions.
constexpr uint32_t MAX_COMBINAZIONI_PROVATE = 256;
constexpr int32_t ATTESA_INIZIALE = 64;
// Limits the waiting effects that have a finite number of attempts; those that wait without limit
// are not counted against it.
constexpr int32_t MAX_ATTESA_CONTATI = 8;
// At 50 frames a second this is three seconds, provided canali_orfani runs once a frame.
constexpr int32_t QUADRI_ORFANO = 150;
constexpr int DIM_NOME = 48;
constexpr double HZ_PERIODO = 3546895.0;

// One channel's allocation and its write queue. The head of coda is the request programmed into
// Paula, and the others wait behind it in order of arrival. A key of 0 means free, and the
// precedence, port and allocating request then left in the fields carry no claim.
struct CanaleAudio {
    uint32_t coda[MAX_CODA_AUDIO]; // CMD_WRITE requests, the head first
    int32_t n_coda;
    int32_t cicli;                 // left for the head (0 = until stopped)
    // A period of 0 means none is set: suona_testa then takes both values from the head request
    // even without ADIOF_PERVOL.
    uint16_t periodo, volume;      // in force
    int32_t fermo;                 // 1 after CMD_STOP
    uint32_t attesa_ciclo;         // pending ADCMD_WAITCYCLE
    uint32_t blocco;               // pending ADCMD_LOCK
    uint16_t chiave;               // 0 = free
    int8_t precedenza;
    uint32_t porta;                // reply port of the allocating request
    uint32_t allocante;            // the allocating request
};

// One effect being played. The slot owns its two requests' kinds of memory, the map and the
// sample, all in guest memory, and suono_c_fine gives them back together.
struct SlotSuono {
    int32_t in_uso;
    uint32_t allocazione;          // 68-byte IOAudio
    uint32_t mappa;                // 4-byte allocation map
    uint32_t scritture[MAX_SCRITTURE_SLOT];
    int32_t n_scritture;
    uint32_t campione;             // owned by the slot while it plays (0 = not)
    uint32_t lunghezza;
    // Counts the suoni_c_quadro passes that found the effect still playing; it feeds the
    // diagnostic summary and decides nothing.
    int32_t quadri;
};

// An effect still looking for channels. It owns its sample until prova_effetto succeeds, when
// ownership passes to the slot, or until scarta frees it.
struct EffettoInAttesa {
    uint32_t campione;
    uint32_t lunghezza;
    int16_t periodo;
    int16_t volume;
    uint8_t combinazioni[4];
    int32_t n;
    int8_t precedenza;
    int32_t tentativi;             // negative: wait without limit
    char nome[DIM_NOME];
};

struct StatoAudio {
    CanaleAudio ca[N_CANALI];
    uint16_t ultima_chiave;
    // Deferred replies: they grow by doubling, so none is ever dropped.
    uint32_t *da_rispondere;
    // The count and the capacity are separate so that emptying the list keeps its buffer for the
    // next replies.
    int32_t n_da_rispondere;
    int32_t cap_da_rispondere;
    SlotSuono sc[N_SLOT];
    EffettoInAttesa *attesa_c;
    int32_t n_attesa_c;
    int32_t cap_attesa_c;
    int32_t orfani[N_CANALI];
    // Inside Paula's end-of-block hook.
    bool nel_blocco;
};
StatoAudio s_au;

uint32_t leggi_porta(uint32_t r) {
    return m68k_read32(r + messaggio::mn_ReplyPort);
}

// The channels of io_Unit this request may command.
uint32_t canali_usabili(uint32_t r) {
    const uint32_t unita = m68k_read32(r + io_Unit) & 0xF;
    const uint16_t chiave = uint16_t(m68k_read16(r + ioa_AllocKey));
    const uint32_t porta = leggi_porta(r);
    const int8_t pri = int8_t(m68k_read8(r + nodo::ln_Pri));
    uint32_t usabili = 0;
    for (int c = 0; c < N_CANALI; c++) {
        if (!(unita & (1u << c))) continue;
        const CanaleAudio &ca = s_au.ca[c];
        // Zero never counts as a match for key or port: two requests that both lack a reply port
        // must not pass for the same owner.
        if (ca.chiave == 0 || (chiave != 0 && ca.chiave == chiave) ||
            (porta != 0 && ca.porta == porta) || ca.precedenza >= pri)
            usabili |= 1u << c;
    }
    return usabili;
}

// Gives -1 for an empty mask, and its callers index the channel array with the result, so they
// must hold a mask with at least one of the four bits. audio_beginio ensures this by answering an
// empty mask first. Mask 1010 in binary gives channel 1.
int piu_basso(uint32_t maschera) {
    for (int c = 0; c < N_CANALI; c++)
        if (maschera & (1u << c)) return c;
    return -1;
}

// Closes the gap and keeps the order; i must be a valid index. Paula is not touched, so after
// removing entry 0 the caller has to run suona_testa to program the new head.
void togli_dalla_coda(CanaleAudio &ca, int32_t i) {
    memmove(ca.coda + i, ca.coda + i + 1, size_t(ca.n_coda - i - 1) * sizeof ca.coda[0]);
    ca.n_coda--;
}

// Programs Paula with the head of the queue. avvia is true when scrivi fills an empty queue. After
// an end of block or an abort it is false: the earlier head was already started, or the channel is
// stopped and must stay so.
void suona_testa(int c, bool avvia) {
    CanaleAudio &ca = s_au.ca[c];
    if (ca.n_coda == 0) {
        amiga_paula_spegni(c);
        return;
    }
    const uint32_t testa = ca.coda[0];
    if ((m68k_read8(testa + io_Flags) & ADIOF_PERVOL) || ca.periodo == 0) {
        ca.periodo = uint16_t(m68k_read16(testa + ioa_Period));
        ca.volume = uint16_t(m68k_read16(testa + ioa_Volume));
    }
    // The request counts bytes and Paula counts words, so an odd last byte is dropped. The clamp
    // comes before the narrowing to 16 bits: 1 byte gives 0 words and becomes 1, while 200,000
    // bytes give 100,000 words and become 65,535.
    uint32_t parole = m68k_read32(testa + ioa_Length) / 2;
    if (parole < 1) parole = 1;
    if (parole > MAX_PAROLE) parole = MAX_PAROLE;
    // A count of 0 is kept as it is: audio_fine_blocco does not count it down, so the block
    // repeats until a command ends it.
    ca.cicli = int32_t(m68k_read16(testa + ioa_Cycles));
    amiga_paula_imposta(c, m68k_read32(testa + ioa_Data), uint16_t(parole), ca.periodo, ca.volume);
    // A stopped channel gets its registers but stays silent; CMD_START turns it on later.
    if (avvia && !ca.fermo) amiga_paula_accendi(c);
}

// Empties the queue without giving up the allocation: key, precedence and a pending lock stay.
// Queued writes are answered as aborted, but a pending wait-cycle gets error 0. The answers go
// through rispondi_dopo, so the requests must stay in memory until the deferred list is emptied.
void svuota(int c) {
    CanaleAudio &ca = s_au.ca[c];
    for (int32_t i = 0; i < ca.n_coda; i++)
        rispondi_dopo(ca.coda[i], IOERR_ABORTED);
    ca.n_coda = 0;
    if (ca.attesa_ciclo) {
        rispondi_dopo(ca.attesa_ciclo, 0);
        ca.attesa_ciclo = 0;
    }
    amiga_paula_spegni(c);
}

// The channel loses its allocation: queue flushed, lock answered.
void libera_canale(int c, int32_t errore_blocco) {
    // The key is left for the caller to settle: ADCMD_FREE and audio_close set it to 0, and
    // alloca_canali overwrites it with the new owner's.
    CanaleAudio &ca = s_au.ca[c];
    svuota(c);
    if (ca.blocco) {
        rispondi_dopo(ca.blocco, errore_blocco);
        ca.blocco = 0;
    }
}

// Works in two passes: it first picks a combination without changing any channel, then takes that
// combination's channels. A failed request therefore disturbs nobody, and it is answered at once
// rather than kept until channels come free.
void alloca_canali(uint32_t r) {
    const uint32_t mappa = m68k_read32(r + ioa_Data);
    uint32_t n = m68k_read32(r + ioa_Length);
    if (n > MAX_COMBINAZIONI_PROVATE) n = MAX_COMBINAZIONI_PROVATE;
    const int8_t p = int8_t(m68k_read8(r + nodo::ln_Pri));
    uint16_t k = uint16_t(m68k_read16(r + ioa_AllocKey));
    if (os_traccia) {
        amiga_diag(nullptr, " [ALLOCATE pri %d chiave %u, combinazioni", p, k);
        for (uint32_t i = 0; i < n && i < 16; i++)
            amiga_diag(nullptr, " %X", m68k_read8(mappa + i) & 0xF);
        amiga_diag(nullptr, "; canali:");
        for (int c = 0; c < N_CANALI; c++)
            amiga_diag(nullptr, " %d=%u/%d", c, s_au.ca[c].chiave, s_au.ca[c].precedenza);
        amiga_diag(nullptr, "]");
    }
    // -1 marks no choice, since 0 is a possible mask: a combination without channels passes the
    // test and is granted.
    int32_t scelta = -1;
    // The first combination that fits wins, so the map's order is the caller's preference. With
    // channel 1 held at precedence 10 and the rest free, a request at 0 with the map 3, 5 fails on
    // 3 (channels 0 and 1) and gets 5 (channels 0 and 2).
    for (uint32_t i = 0; i < n && scelta < 0; i++) {
        const uint32_t combinazione = m68k_read8(mappa + i) & 0xF;
        bool entra = true;
        for (int c = 0; c < N_CANALI && entra; c++) {
            if (!(combinazione & (1u << c))) continue;
            const CanaleAudio &ca = s_au.ca[c];
            if (ca.chiave == 0) continue;
            // The same request may allocate again what it still holds, whatever the precedence.
            // Others need a strictly higher one: a channel held at 5 resists a request at 5 and
            // yields to one at 6.
            const bool suo = ca.allocante == r && k != 0 && k == ca.chiave;
            entra = suo || ca.precedenza < p;
        }
        if (entra) scelta = int32_t(combinazione);
    }
    if (scelta < 0) {
        completa(r, ADIOERR_ALLOCFAILED);
        return;
    }
    // A request without a key gets the next one. After 65,535 the sum wraps to 0, which would mean
    // a free channel, so 1 is used.
    if (k == 0) {
        k = uint16_t(s_au.ultima_chiave + 1);
        if (k == 0) k = 1;
        s_au.ultima_chiave = k;
    }
    for (int c = 0; c < N_CANALI; c++) {
        if (!(uint32_t(scelta) & (1u << c))) continue;
        CanaleAudio &ca = s_au.ca[c];
        // A channel held under another key is taken away from its owner, and its period is cleared
        // so that the new owner's first write brings its own. A channel already under this key
        // keeps its queue and goes on playing.
        if (ca.chiave != 0 && ca.chiave != k) {
            libera_canale(c, ADIOERR_CHANNELSTOLEN);
            ca.periodo = 0;
        }
        ca.chiave = k;
        ca.precedenza = p;
        ca.porta = leggi_porta(r);
        ca.allocante = r;
    }
    // The mask granted replaces what was in io_Unit. Later commands select channels from it, and
    // suono_c_fine reads it to know what to free.
    m68k_write32(r + io_Unit, uint32_t(scelta));
    m68k_write16(r + ioa_AllocKey, k);
    completa(r, 0);
}

// Queues the request on one channel, the lowest usable: a mask of 6 goes to channel 1. To play on
// several channels the caller needs one write for each.
void scrivi(uint32_t r, uint32_t usabili) {
    const int c = piu_basso(usabili);
    CanaleAudio &ca = s_au.ca[c];
    if (os_traccia)
        amiga_diag(nullptr,
                   " [CMD_WRITE unita %X flag %02X dati $%06X lung %u per %u vol %u cicli %u coda "
                   "%d]",
                   usabili, m68k_read8(r + io_Flags), m68k_read32(r + ioa_Data),
                   m68k_read32(r + ioa_Length), m68k_read16(r + ioa_Period),
                   m68k_read16(r + ioa_Volume), m68k_read16(r + ioa_Cycles), ca.n_coda);
    if (ca.n_coda >= MAX_CODA_AUDIO) {
        completa(r, ADIOERR_NOALLOCATION);
        return;
    }
    rimanda(r);
    m68k_write8(r + io_Error, 0);
    ca.coda[ca.n_coda++] = r;
    // A write that finds others ahead of it waits until audio_fine_blocco or an abort brings it to
    // the head.
    if (ca.n_coda == 1) suona_testa(c, true);
}

// BeginIO run straight on a request of the player's own, registers kept.
void audio_c(uint32_t r) {
    // BeginIO takes its argument from the guest's registers, so they are borrowed for the call and
    // put back whole.
    const GuestRegisters salvati = g_cpu;
    g_cpu.A[1] = r;
    g_cpu.A[6] = s_audio;
    audio_beginio();
    g_cpu = salvati;
}

// Returns 0 when guest memory runs out. The cleared memory leaves the reply port at 0, so a reply
// marks the request NT_FREEMSG instead of queueing it on a port; suono_c_finito depends on that.
// The caller frees it with DIM_IOAUDIO.
uint32_t nuova_richiesta(int8_t pri, uint16_t comando, uint8_t flag) {
    const uint32_t r = os_alloca(DIM_IOAUDIO, MEMF_PUBLIC | MEMF_CLEAR);
    if (r == 0) return 0;
    m68k_write8(r + nodo::ln_Pri, uint8_t(pri));
    m68k_write16(r + messaggio::mn_Length, DIM_IOAUDIO);
    m68k_write32(r + io_Device, s_audio);
    m68k_write16(r + io_Command, comando);
    m68k_write8(r + io_Flags, flag);
    return r;
}

// Frees the channels the slot still holds, then its memory, then the slot. It must run either
// before any write was issued or after suono_c_finito is true: a write still in a channel queue or
// in the deferred replies would otherwise be used after being freed.
void suono_c_fine(int32_t i) {
    SlotSuono &sl = s_au.sc[i];
    if (sl.allocazione) {
        const uint16_t chiave = uint16_t(m68k_read16(sl.allocazione + ioa_AllocKey));
        const uint32_t unita = m68k_read32(sl.allocazione + io_Unit) & 0xF;
        // A channel may have gone to another key since the allocation, so the keys are compared
        // again. With unit 3 and channel 1 stolen, just mask 1 is freed and the new owner of
        // channel 1 is left in peace.
        uint32_t suoi = 0;
        for (int c = 0; c < N_CANALI; c++)
            if ((unita & (1u << c)) && chiave != 0 && s_au.ca[c].chiave == chiave) suoi |= 1u << c;
        if (suoi) {
            const uint32_t libera = nuova_richiesta(0, ADCMD_FREE, IOF_QUICK);
            if (libera) {
                m68k_write32(libera + io_Unit, suoi);
                m68k_write16(libera + ioa_AllocKey, chiave);
                audio_c(libera);
                os_libera(libera, DIM_IOAUDIO);
            }
        }
    }
    for (int32_t w = 0; w < sl.n_scritture; w++)
        os_libera(sl.scritture[w], DIM_IOAUDIO);
    if (sl.allocazione) os_libera(sl.allocazione, DIM_IOAUDIO);
    if (sl.mappa) os_libera(sl.mappa, 4);
    if (sl.campione) os_libera(sl.campione, sl.lunghezza);
    // The cleared in_uso makes the slot available to the next os_audio_c_prova.
    sl = SlotSuono{};
}

// True when the writes on all the slot's channels have come back. A write counts as back when its
// reply has marked it NT_FREEMSG, or when IOF_QUICK is still set. One whose reply is still
// deferred is not back yet. A slot without writes counts as finished.
bool suono_c_finito(const SlotSuono &sl) {
    for (int32_t w = 0; w < sl.n_scritture; w++) {
        const uint32_t r = sl.scritture[w];
        if (m68k_read8(r + nodo::ln_Type) != NT_FREEMSG && !(m68k_read8(r + io_Flags) & IOF_QUICK))
            return false;
    }
    return true;
}

// Appends a copy. On false the list is unchanged and the sample still belongs to the caller.
// Growth may move the array, so references to its entries do not survive this call.
bool aggiungi_attesa(const EffettoInAttesa &e) {
    if (s_au.n_attesa_c >= s_au.cap_attesa_c) {
        const int32_t cap = s_au.cap_attesa_c ? s_au.cap_attesa_c * 2 : ATTESA_INIZIALE;
        // The result goes to a separate pointer first, because a failed realloc leaves the old
        // array valid and still in use.
        void *nuovo = realloc(s_au.attesa_c, size_t(cap) * sizeof(EffettoInAttesa));
        if (!nuovo) return false;
        s_au.attesa_c = static_cast<EffettoInAttesa *>(nuovo);
        s_au.cap_attesa_c = cap;
    }
    s_au.attesa_c[s_au.n_attesa_c++] = e;
    return true;
}

// Moves the later entries down, so the next effect is now at index i and a loop must not advance.
// The sample is not freed here: by now it belongs to a slot or scarta has released it.
void togli_attesa(int32_t i) {
    memmove(s_au.attesa_c + i, s_au.attesa_c + i + 1,
            size_t(s_au.n_attesa_c - i - 1) * sizeof(EffettoInAttesa));
    s_au.n_attesa_c--;
}

int32_t prova_effetto(const EffettoInAttesa &e) {
    return os_audio_c_prova(e.campione, e.lunghezza, e.periodo, e.volume, e.combinazioni, e.n,
                            e.precedenza);
}

// The slot whose allocation holds the channel, or -1.
int32_t slot_del_canale(int c) {
    const uint16_t chiave = s_au.ca[c].chiave;
    if (chiave == 0) return -1;
    for (int32_t i = 0; i < N_SLOT; i++) {
        const SlotSuono &sl = s_au.sc[i];
        if (sl.in_uso && sl.allocazione &&
            m68k_read16(sl.allocazione + ioa_AllocKey) == chiave &&
            (m68k_read32(sl.allocazione + io_Unit) & (1u << c)))
            return i;
    }
    return -1;
}

// " c:<owner><precedence>/<frames played>-di-<sample's frames>q" per channel.
void riassunto_canali(char *testo, size_t dim) {
    // snprintf returns the length it wanted to write, so after a cut this can exceed dim. The
    // loop's test then stops before dim - usati could wrap round.
    size_t usati = 0;
    testo[0] = 0;
    for (int c = 0; c < N_CANALI && usati < dim; c++) {
        const CanaleAudio &ca = s_au.ca[c];
        const int32_t slot = slot_del_canale(c);
        // A dash is a free channel, e one held by a slot of this player, g one held under some
        // other key.
        const char *chi = ca.chiave == 0 ? "-" : slot >= 0 ? "e" : "g";
        uint32_t inizio;
        uint16_t parole, periodo, volume;
        amiga_paula_stato(c, &inizio, &parole, &periodo, &volume);
        const uint64_t byte = slot >= 0 ? s_au.sc[slot].lunghezza : uint64_t(parole) * 2;
        // A byte lasts one period of Paula's clock, and there are 50 frames a second: 8,000 bytes
        // at period 428 give 171,200,000 / 3,546,895, that is 48 frames. The product is made in 64
        // bits because long samples would overflow 32.
        const int quadri_campione = int(byte * ca.periodo * 50 / uint64_t(HZ_PERIODO));
        const int n = snprintf(testo + usati, dim - usati, " %d:%s%d/%d-di-%dq", c, chi,
                               ca.precedenza, slot >= 0 ? s_au.sc[slot].quadri : 0,
                               quadri_campione);
        if (n < 0) break;
        usati += size_t(n);
    }
}

// Counts the skipped effect and frees its sample, but leaves the entry itself in the list, so its
// name can still be printed before togli_attesa.
void scarta(const EffettoInAttesa &e) {
    g_dstat.suoni_saltati++;
    if (e.campione) os_libera(e.campione, e.lunghezza);
}

constexpr VettoreLibreria s_vettori_audio[] = {
    {6, "Open", nullptr},      {12, "Close", audio_close},     {18, "Expunge", nullptr},
    {24, "Reserved", nullptr}, {30, "BeginIO", audio_beginio}, {36, "AbortIO", audio_abortio},
};
static_assert(vettori_in_ordine(s_vettori_audio));

} // namespace

const DefLibreria os_def_audio = {"audio.device", 34, 6, int32_t(libreria::DIM), s_vettori_audio};

// The error is stored in the request at once, while the reply that hands it back to its sender
// comes later. Until then the request must not be reused or freed.
void rispondi_dopo(uint32_t richiesta, int32_t errore) {
    m68k_write8(richiesta + io_Error, uint8_t(errore));
    if (s_au.n_da_rispondere >= s_au.cap_da_rispondere) {
        const int32_t cap = s_au.cap_da_rispondere ? s_au.cap_da_rispondere * 2 : MAX_RISPOSTE_AUDIO;
        void *nuovo = realloc(s_au.da_rispondere, size_t(cap) * sizeof(uint32_t));
        if (!nuovo) {
            // Without room the reply goes now, unless Paula is mixing: a
            // guest routine may be half way through a list there.
            if (!s_au.nel_blocco) {
                // The replies already waiting go first, so the order is kept.
                os_device_risposte_audio();
                os_rispondi_msg(richiesta);
            } else {
                amiga_diag("[audio]", "risposta a $%06X persa: memoria esaurita\n", richiesta);
            }
            return;
        }
        s_au.da_rispondere = static_cast<uint32_t *>(nuovo);
        s_au.cap_da_rispondere = cap;
    }
    s_au.da_rispondere[s_au.n_da_rispondere++] = richiesta;
}

// Sends the replies oldest first. It must not run inside Paula's end-of-block hook.
void os_device_risposte_audio() {
    // ReplyMsg only queues and signals: nothing runs that could defer more.
    for (int32_t i = 0; i < s_au.n_da_rispondere; i++)
        os_rispondi_msg(s_au.da_rispondere[i]);
    s_au.n_da_rispondere = 0;
}

// BeginIO (LVO -30): A1 IOAudio. Paula is brought up to now first, so the
// command takes effect at the moment it is given.
void audio_beginio() {
    const uint32_t r = g_cpu.A[1];
    amiga_hw_audio_adesso();
    const uint16_t comando = uint16_t(m68k_read16(r + io_Command));
    // Allocation comes before the ownership test, since the caller may own nothing yet and its
    // channels come from the map rather than from io_Unit.
    if (comando == ADCMD_ALLOCATE) {
        alloca_canali(r);
        return;
    }
    const uint32_t usabili = canali_usabili(r);
    if (usabili == 0) {
        if (os_traccia)
            amiga_diag(nullptr, " [audio: comando %u senza canali (chiave %u, unita %X)]", comando,
                       m68k_read16(r + ioa_AllocKey), m68k_read32(r + io_Unit) & 0xF);
        completa(r, ADIOERR_NOALLOCATION);
        return;
    }
    auto ogni = [usabili](auto &&fai) {
        for (int c = 0; c < N_CANALI; c++)
            if (usabili & (1u << c)) fai(c, s_au.ca[c]);
    };
    switch (comando) {
    case CMD_RESET:
    case CMD_FLUSH:
        // The stopped state is cleared along with the queue, so the next write starts at once. The
        // allocation stays.
        ogni([](int c, CanaleAudio &ca) {
            svuota(c);
            ca.fermo = 0;
        });
        break;
    case CMD_WRITE: scrivi(r, usabili); return;
    case CMD_STOP:
        // The queue is kept, so CMD_START can resume with the same head.
        ogni([](int c, CanaleAudio &ca) {
            ca.fermo = 1;
            amiga_paula_spegni(c);
        });
        break;
    case CMD_START:
        ogni([](int c, CanaleAudio &ca) {
            // A channel that was not stopped is left alone, so CMD_START does not disturb a block
            // that is playing.
            if (!ca.fermo) return;
            ca.fermo = 0;
            if (ca.n_coda > 0) amiga_paula_accendi(c);
        });
        break;
    case ADCMD_FREE:
        ogni([](int c, CanaleAudio &ca) {
            libera_canale(c, 0);
            ca.chiave = 0;
        });
        break;
    case ADCMD_SETPREC: {
        const int8_t pri = int8_t(m68k_read8(r + nodo::ln_Pri));
        ogni([pri](int, CanaleAudio &ca) { ca.precedenza = pri; });
        break;
    }
    case ADCMD_FINISH:
        ogni([](int, CanaleAudio &ca) {
            // With 1 left, the next end of block completes the head, whether it had 5 cycles to go
            // or was repeating without end. The writes behind it then play as usual.
            if (ca.n_coda > 0) ca.cicli = 1;
        });
        break;
    case ADCMD_PERVOL: {
        const uint16_t periodo = uint16_t(m68k_read16(r + ioa_Period));
        const uint16_t volume = uint16_t(m68k_read16(r + ioa_Volume));
        // The values are also stored in the channel, so later writes without ADIOF_PERVOL keep
        // using them.
        ogni([periodo, volume](int c, CanaleAudio &ca) {
            ca.periodo = periodo;
            ca.volume = volume;
            amiga_paula_per_vol(c, periodo, volume);
        });
        break;
    }
    case ADCMD_LOCK: {
        rimanda(r);
        m68k_write8(r + io_Error, 0);
        CanaleAudio &ca = s_au.ca[piu_basso(usabili)];
        // A lock is not answered when granted: it stays pending until libera_canale takes the
        // channel away or AbortIO withdraws it.
        if (ca.blocco == 0) {
            ca.blocco = r;
            return;
        }
        break;
    }
    case ADCMD_WAITCYCLE: {
        CanaleAudio &ca = s_au.ca[piu_basso(usabili)];
        // With an empty queue no end of block would come to answer the request, so it is completed
        // at once instead of being kept.
        if (ca.n_coda > 0 && ca.attesa_ciclo == 0) {
            rimanda(r);
            m68k_write8(r + io_Error, 0);
            ca.attesa_ciclo = r;
            return;
        }
        break;
    }
    default: break;
    }
    completa(r, 0);
}

// AbortIO (LVO -36): A1 IOAudio. A queued write leaves its queue (the next
// head is programmed when it was the head), a pending wait-cycle or lock
// request its slot; either is replied at once with IOERR_ABORTED. A request
// found nowhere is left alone.
void audio_abortio() {
    const uint32_t r = g_cpu.A[1];
    amiga_hw_audio_adesso();
    for (int c = 0; c < N_CANALI; c++) {
        CanaleAudio &ca = s_au.ca[c];
        for (int32_t i = 0; i < ca.n_coda; i++) {
            if (ca.coda[i] != r) continue;
            togli_dalla_coda(ca, i);
            // Removing a later entry leaves Paula untouched. Removing the head programs the next
            // one, or turns the channel off if there is none.
            if (i == 0) suona_testa(c, false);
            completa(r, IOERR_ABORTED);
            return;
        }
    }
    for (CanaleAudio &ca : s_au.ca) {
        if (ca.attesa_ciclo == r) {
            ca.attesa_ciclo = 0;
            completa(r, IOERR_ABORTED);
            return;
        }
        if (ca.blocco == r) {
            ca.blocco = 0;
            completa(r, IOERR_ABORTED);
            return;
        }
    }
}

// Close (LVO -12): A1 IOAudio. The channels of its non-zero key are freed.
void audio_close() {
    const uint32_t r = g_cpu.A[1];
    const uint16_t chiave = uint16_t(m68k_read16(r + ioa_AllocKey));
    // Free channels carry key 0, so without this test a zero key would match them.
    if (chiave == 0) return;
    for (int c = 0; c < N_CANALI; c++) {
        if (s_au.ca[c].chiave != chiave) continue;
        libera_canale(c, 0);
        s_au.ca[c].chiave = 0;
    }
}

// Paula reports here each time a block has been played through. While nel_blocco is set,
// rispondi_dopo may store replies but not send them.
void audio_fine_blocco(int canale) {
    if (canale < 0 || canale >= N_CANALI) return;
    CanaleAudio &ca = s_au.ca[canale];
    s_au.nel_blocco = true;
    if (ca.attesa_ciclo) {
        rispondi_dopo(ca.attesa_ciclo, 0);
        ca.attesa_ciclo = 0;
    }
    // With 3 cycles the count goes 2, 1, 0, and the third end of block answers the write and
    // brings up the next. A count of 0 is tested before the decrement, so an endless write never
    // reaches this branch.
    if (ca.n_coda > 0 && ca.cicli != 0 && --ca.cicli == 0) {
        rispondi_dopo(ca.coda[0], 0);
        togli_dalla_coda(ca, 0);
        suona_testa(canale, false);
    }
    s_au.nel_blocco = false;
}

// Turns off a channel that keeps sounding although nobody has allocated it and its queue is empty.
// A single pass in which this does not hold restarts the count, so a brief gap between owners
// triggers nothing.
void canali_orfani() {
    for (int c = 0; c < N_CANALI; c++) {
        const CanaleAudio &ca = s_au.ca[c];
        if (!amiga_paula_acceso(c) || ca.chiave != 0 || ca.n_coda != 0) {
            s_au.orfani[c] = 0;
            continue;
        }
        if (++s_au.orfani[c] < QUADRI_ORFANO) continue;
        uint32_t inizio;
        uint16_t parole, periodo, volume;
        amiga_paula_stato(c, &inizio, &parole, &periodo, &volume);
        amiga_diag("[audio]", "canale %d suonava da solo (campione $%06X, %u parole, periodo %u): spento\n",
                   c, inizio, parole, periodo);
        amiga_esame("[audio] canale %d suonava da solo (campione $%06X, %u parole, periodo %u): spento",
                    c, inizio, parole, periodo);
        amiga_paula_spegni(c);
        s_au.orfani[c] = 0;
    }
}

// Tries to start an effect now and returns its slot, or -1. On success the slot owns the sample
// and will free it; on -1 the sample stays with the caller, who may try again.
int32_t os_audio_c_prova(uint32_t campione, uint32_t lunghezza, int32_t periodo, int32_t volume,
                         const uint8_t *combinazioni, int32_t n, int32_t precedenza) {
    int32_t i = 0;
    while (i < N_SLOT && s_au.sc[i].in_uso)
        i++;
    if (i >= N_SLOT || s_audio == 0 || n >= MAX_COMBINAZIONI) return -1;
    SlotSuono &sl = s_au.sc[i];
    sl = SlotSuono{};
    sl.in_uso = 1;
    sl.campione = campione;
    sl.lunghezza = lunghezza;
    sl.mappa = os_alloca(4, MEMF_PUBLIC | MEMF_CLEAR);
    sl.allocazione = nuova_richiesta(int8_t(precedenza), ADCMD_ALLOCATE, IOF_QUICK);
    const uint32_t a = sl.allocazione;
    bool riuscita = sl.mappa != 0 && a != 0;
    if (riuscita) {
        for (int32_t k = 0; k < n; k++)
            m68k_write8(sl.mappa + uint32_t(k), combinazioni[k]);
        m68k_write32(a + ioa_Data, sl.mappa);
        m68k_write32(a + ioa_Length, uint32_t(n < 0 ? 0 : n));
        audio_c(a);
        riuscita = m68k_read8(a + io_Error) == 0;
    }
    if (!riuscita) {
        // Nothing was granted, so the unit is cleared to leave suono_c_fine no channels to free.
        if (a) m68k_write32(a + io_Unit, 0);
        // The slot must let go of the sample before the clean-up, or the caller's memory would be
        // freed under it.
        sl.campione = 0;
        suono_c_fine(i);
        return -1;
    }
    const uint32_t unita = m68k_read32(a + io_Unit) & 0xF;
    const uint16_t chiave = uint16_t(m68k_read16(a + ioa_AllocKey));
    // The whole sample is queued separately on each granted channel, in pieces: 300,000 bytes
    // become writes of 131,070, 131,070 and 37,860.
    for (int c = 0; c < N_CANALI; c++) {
        if (!(unita & (1u << c))) continue;
        for (uint32_t fatto = 0; fatto < lunghezza && sl.n_scritture < MAX_SCRITTURE_SLOT;) {
            uint32_t pezzo = lunghezza - fatto;
            if (pezzo > MAX_BYTE_SCRITTURA) pezzo = MAX_BYTE_SCRITTURA;
            // Paula plays words, so pieces are even. A last single byte becomes 0 and ends the
            // loop, which could not advance otherwise: 4,001 bytes play as 4,000.
            pezzo &= ~1u;
            if (pezzo == 0) break;
            // The writes go out without IOF_QUICK, so their completion comes as a reply that
            // suono_c_finito can see.
            const uint32_t w = nuova_richiesta(int8_t(precedenza), CMD_WRITE, ADIOF_PERVOL);
            if (w == 0) break;
            m68k_write16(w + ioa_AllocKey, chiave);
            m68k_write32(w + io_Unit, 1u << c);
            m68k_write32(w + ioa_Data, campione + fatto);
            m68k_write32(w + ioa_Length, pezzo);
            m68k_write16(w + ioa_Period, uint16_t(periodo));
            m68k_write16(w + ioa_Volume, uint16_t(volume));
            m68k_write16(w + ioa_Cycles, 1);
            sl.scritture[sl.n_scritture++] = w;
            audio_c(w);
            fatto += pezzo;
        }
    }
    return i;
}

// Returns 1 when the slot is over, and by then has released it with its sample. The number must
// not be kept after that, as a new effect may take the same slot; an invalid or unused slot also
// gives 1.
int32_t os_audio_c_finito(int32_t slot) {
    if (slot < 0 || slot >= N_SLOT) return 1;
    // Ended writes may still sit in the deferred list, and they do not count as finished until
    // their replies are sent.
    os_device_risposte_audio();
    if (!s_au.sc[slot].in_uso) return 1;
    if (!suono_c_finito(s_au.sc[slot])) return 0;
    suono_c_fine(slot);
    return 1;
}

// Starts the effect now or puts it in the waiting list. The sample belongs to this function from
// the call on: it ends up with a slot, with a list entry, or freed when the effect is dropped or
// the list cannot grow.
void os_audio_c_suona_dopo(uint32_t campione, uint32_t lunghezza, int32_t periodo, int32_t volume,
                           const uint8_t *combinazioni, int32_t n, int32_t precedenza,
                           int32_t tentativi, const char *nome) {
    EffettoInAttesa e{};
    e.campione = campione;
    e.lunghezza = lunghezza;
    e.periodo = int16_t(periodo);
    e.volume = int16_t(volume);
    e.n = n < 0 ? 0 : n > 4 ? 4 : n;
    for (int32_t k = 0; k < e.n; k++)
        e.combinazioni[k] = combinazioni[k];
    e.precedenza = int8_t(precedenza);
    e.tentativi = tentativi;
    // The name is copied and cut to fit, so the caller's string need not outlive the call.
    snprintf(e.nome, sizeof e.nome, "%s", nome ? nome : "");
    // An effect that waits without limit does not overtake an earlier one of the same precedence:
    // it joins the list without an attempt, even if channels are free.
    bool dietro = false;
    if (tentativi < 0)
        for (int32_t i = 0; i < s_au.n_attesa_c && !dietro; i++)
            dietro = s_au.attesa_c[i].tentativi < 0 && s_au.attesa_c[i].precedenza == e.precedenza;
    if (!dietro && prova_effetto(e) >= 0) return;
    if (tentativi >= 0) {
        int32_t contati = 0;
        for (int32_t i = 0; i < s_au.n_attesa_c; i++)
            if (s_au.attesa_c[i].tentativi >= 0) contati++;
        if (contati >= MAX_ATTESA_CONTATI) {
            scarta(e);
            amiga_diag("[audio]", "\"%s\" saltato: canali occupati e %d effetti gia' in coda\n",
                       e.nome, MAX_ATTESA_CONTATI);
            return;
        }
    }
    if (!aggiungi_attesa(e) && campione) os_libera(campione, lunghezza);
}

// One frame's step. Finished slots are released first, so the channels they held can go to waiting
// effects in the same pass.
void suoni_c_quadro() {
    for (int32_t i = 0; i < N_SLOT; i++) {
        if (!s_au.sc[i].in_uso) continue;
        if (suono_c_finito(s_au.sc[i]))
            suono_c_fine(i);
        else
            s_au.sc[i].quadri++;
    }
    // One busy mark per class: precedence above 0, and 0 or below.
    bool occupato[2] = {false, false};
    // The index moves on just when the entry stays, because togli_attesa brings the next one to
    // the same position.
    for (int32_t i = 0; i < s_au.n_attesa_c;) {
        EffettoInAttesa &e = s_au.attesa_c[i];
        const int classe = e.precedenza > 0 ? 0 : 1;
        if (e.tentativi < 0) {
            // Once an unlimited effect fails, the later unlimited ones of its class are not tried
            // in this pass, so they cannot slip ahead of it. Effects with counted attempts are
            // tried regardless of the marks.
            if (occupato[classe]) {
                i++;
            } else if (prova_effetto(e) >= 0) {
                togli_attesa(i);
            } else {
                occupato[classe] = true;
                i++;
            }
            continue;
        }
        if (prova_effetto(e) >= 0) {
            togli_attesa(i);
            continue;
        }
        // With 3 attempts, failures leave 2, then 1, and the third drops the effect. An initial 0
        // is dropped at its first failure here, so the decrement never leaves a negative count in
        // the list, where it would mean waiting without limit.
        if (--e.tentativi >= 1) {
            i++;
            continue;
        }
        char riassunto[160];
        riassunto_canali(riassunto, sizeof riassunto);
        scarta(e);
        amiga_diag("[audio]", "\"%s\" saltato: i canali erano ancora occupati dopo 2 s (%s)\n",
                   e.nome, riassunto);
        // Removal comes last because e refers to the entry itself: done earlier, the message would
        // name the effect that moved into its place.
        togli_attesa(i);
    }
}

// Clears the state but carries the two host buffers over with their capacities, since overwriting
// their pointers would leak them. Guest requests and samples are simply forgotten, neither replied
// to nor freed.
void audio_azzera() {
    uint32_t *risposte = s_au.da_rispondere;
    EffettoInAttesa *attesa = s_au.attesa_c;
    const int32_t cap_risposte = s_au.cap_da_rispondere, cap_attesa = s_au.cap_attesa_c;
    s_au = StatoAudio{};
    s_au.da_rispondere = risposte;
    s_au.cap_da_rispondere = cap_risposte;
    s_au.attesa_c = attesa;
    s_au.cap_attesa_c = cap_attesa;
}

// The mask keeps any number inside the four channels: 5 reads channel 1.
uint16_t audio_chiave(int canale) {
    return s_au.ca[canale & 3].chiave;
}

int32_t audio_n_coda(int canale) {
    return s_au.ca[canale & 3].n_coda;
}

// Counts both kinds of waiting effect, but not those already playing in a slot.
int32_t audio_n_attesa() {
    return s_au.n_attesa_c;
}
