// Paula at the sample level, mixed lazily: whoever changes a channel or
// lets time pass brings the mixer up to that guest cycle time first, and
// the frame function takes the output once per frame.
#include "runtime/amiga_paula.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_crash.h"
#include "runtime/ordine_byte.h"

void (*amiga_paula_fine_blocco)(int canale) = nullptr;

namespace {

// A period counts ticks of half the 68000 clock.
constexpr double HZ_PERIODO = 3546895.0;
// Periods this short are faster than the DMA can fetch: silent.
constexpr uint16_t PERIODO_MINIMO = 63;
constexpr uint16_t VOLUME_MASSIMO = 64;
// Chip memory is what the audio DMA reaches: 21 address bits.
constexpr uint32_t MASCHERA_DMA = 0x1FFFFE;
constexpr uint16_t DMAEN = 0x0200;
constexpr uint16_t INTF_AUD0 = 0x0080;

struct Canale {
    uint32_t inizio;     // as set (even)
    uint32_t posizione;  // the word being played
    uint16_t lunghezza;  // words as set
    uint16_t contatore;  // words left in the block
    uint16_t periodo;    // ticks per sample
    uint16_t volume;     // 0-127 as set
    bool suona;          // DMA running
    double fase;         // fraction of a sample elapsed
    bool secondo;        // the word's low byte is playing
    int8_t campione;     // current sample
};

struct StatoPaula {
    Canale c[4];
    uint64_t cicli_fatti;
    double resto_campioni;
    int16_t buf[PAULA_MAX_FRAME * 2];
    int n;
    int volume = 100;
    uint16_t *intreq;
    // AMIGA_AUDIO_LOG: one line per channel start.
    FILE *log;
    bool log_provato;
    // Speech waiting to be mixed: samples [voce_pos, n_voce) of a buffer
    // of cap_voce (host memory, grown by doubling, never shrunk).
    int16_t *voce;
    uint32_t n_voce, pos_voce, cap_voce;
};
StatoPaula s_p;

int8_t campione_a(uint32_t a) {
    if (!g_amiga_mem || a >= g_amiga_mem_size) return 0;
    return int8_t(g_amiga_mem[a]);
}

// A block from its start. The phase is the caller's: a start from rest
// begins at 0, while a block that loops keeps the fraction of a sample it
// had, so that a short looped waveform keeps its pitch instead of being
// rounded up to whole output frames on every pass.
void riavvia(Canale &c) {
    c.posizione = c.inizio & MASCHERA_DMA;
    c.contatore = c.lunghezza ? c.lunghezza : 0xFFFF;
    c.secondo = false;
    c.campione = campione_a(c.posizione);
}

void avvia(Canale &c) {
    c.suona = true;
    c.fase = 0;
    riavvia(c);
}

void avanza_canale(int i) {
    Canale &c = s_p.c[i];
    if (!c.secondo) {
        c.secondo = true;
        c.campione = campione_a(c.posizione + 1);
        return;
    }
    c.secondo = false;
    c.posizione += 2;
    if (--c.contatore == 0) {
        if (amiga_paula_fine_blocco) amiga_paula_fine_blocco(i);
        if (!c.suona) return;
        riavvia(c);
        if (s_p.intreq) *s_p.intreq = uint16_t(*s_p.intreq | (INTF_AUD0 << i));
        return;
    }
    c.campione = campione_a(c.posizione);
}

int limita16(int v) {
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

bool valido(int canale) {
    return canale >= 0 && canale < 4;
}

bool abilitato(uint16_t dmacon, int canale) {
    return (dmacon & DMAEN) && (dmacon & (1u << canale));
}

} // namespace

void amiga_paula_init(uint16_t *intreq) {
    // Field by field: the record holds a second of output, too big for a
    // temporary on a fiber's stack.
    if (s_p.log) fclose(s_p.log);
    for (Canale &c : s_p.c)
        c = Canale{};
    s_p.cicli_fatti = 0;
    s_p.resto_campioni = 0;
    s_p.n = 0;
    s_p.intreq = intreq;
    s_p.log = nullptr;
    s_p.log_provato = false;
    amiga_paula_voce_ferma();
}

void amiga_paula_avanza(uint64_t t) {
    if (t <= s_p.cicli_fatti) return;
    const double frame =
        double(t - s_p.cicli_fatti) * PAULA_HZ_USCITA / AMIGA_HW_HZ + s_p.resto_campioni;
    uint64_t n = uint64_t(frame);
    s_p.resto_campioni = frame - double(n);
    s_p.cicli_fatti = t;
    const int volume = s_p.volume;
    for (; n > 0 && s_p.n < PAULA_MAX_FRAME; n--) {
        int sinistra = 0, destra = 0;
        for (int i = 0; i < 4; i++) {
            Canale &c = s_p.c[i];
            if (!c.suona || c.periodo <= PERIODO_MINIMO) continue;
            const int v = c.campione * (c.volume < VOLUME_MASSIMO ? c.volume : VOLUME_MASSIMO);
            // Channels 0 and 3 sound left, 1 and 2 right.
            if (i == 0 || i == 3)
                sinistra += v;
            else
                destra += v;
            c.fase += HZ_PERIODO / c.periodo / PAULA_HZ_USCITA;
            while (c.fase >= 1 && c.suona) {
                c.fase -= 1;
                avanza_canale(i);
            }
        }
        sinistra *= 2;
        destra *= 2;
        if (s_p.pos_voce < s_p.n_voce) {
            // Four channels alone cannot pass the 16-bit range; with the
            // speech over them the sum is clipped.
            const int v = s_p.voce[s_p.pos_voce++];
            sinistra = limita16(sinistra + v);
            destra = limita16(destra + v);
        }
        s_p.buf[2 * s_p.n] = int16_t(sinistra * volume / 100);
        s_p.buf[2 * s_p.n + 1] = int16_t(destra * volume / 100);
        s_p.n++;
    }
}

void amiga_paula_registro(uint32_t registro, uint16_t valore) {
    if (registro < 0xA0 || registro > 0xDF) return;
    Canale &c = s_p.c[(registro - 0xA0) / 16];
    switch ((registro - 0xA0) & 15) {
    case 0: c.inizio = (c.inizio & 0xFFFF) | (uint32_t(valore) << 16); break;
    case 2: c.inizio = (c.inizio & 0xFFFF0000u) | (valore & 0xFFFEu); break;
    case 4: c.lunghezza = valore; break;
    case 6: c.periodo = valore; break;
    case 8: c.volume = valore & 0x7F; break;
    default: break;
    }
}

void amiga_paula_dmacon(uint16_t vecchio, uint16_t nuovo) {
    if (!s_p.log_provato) {
        s_p.log_provato = true;
        if (const char *p = getenv("AMIGA_AUDIO_LOG")) s_p.log = lp_fopen(p, "w");
    }
    for (int i = 0; i < 4; i++) {
        Canale &c = s_p.c[i];
        const bool prima = abilitato(vecchio, i), dopo = abilitato(nuovo, i);
        if (dopo && !prima) {
            avvia(c);
            if (s_p.log)
                fprintf(s_p.log, "%llu %d %06X %u %u %u\n", (unsigned long long)s_p.cicli_fatti, i,
                        c.inizio, c.lunghezza, c.periodo, c.volume);
        } else if (prima && !dopo) {
            c.suona = false;
        }
    }
}

int amiga_paula_prendi(const int16_t **buffer) {
    if (buffer) *buffer = s_p.buf;
    const int n = s_p.n;
    s_p.n = 0;
    return n;
}

int amiga_paula_acceso(int canale) {
    return valido(canale) && s_p.c[canale].suona ? 1 : 0;
}

void amiga_paula_imposta(int canale, uint32_t inizio, uint16_t lunghezza, uint16_t periodo,
                         uint16_t volume) {
    if (!valido(canale)) return;
    Canale &c = s_p.c[canale];
    c.inizio = inizio & 0xFFFFFE;
    c.lunghezza = lunghezza;
    c.periodo = periodo;
    c.volume = volume & 0x7F;
}

void amiga_paula_per_vol(int canale, uint16_t periodo, uint16_t volume) {
    if (!valido(canale)) return;
    s_p.c[canale].periodo = periodo;
    s_p.c[canale].volume = volume & 0x7F;
}

void amiga_paula_accendi(int canale) {
    if (!valido(canale) || s_p.c[canale].suona) return;
    avvia(s_p.c[canale]);
}

void amiga_paula_spegni(int canale) {
    if (valido(canale)) s_p.c[canale].suona = false;
}

void amiga_paula_stato(int canale, uint32_t *inizio, uint16_t *lunghezza, uint16_t *periodo,
                       uint16_t *volume) {
    const Canale &c = s_p.c[canale & 3];
    if (inizio) *inizio = c.inizio;
    if (lunghezza) *lunghezza = c.lunghezza;
    if (periodo) *periodo = c.periodo;
    if (volume) *volume = c.volume;
}

void amiga_paula_voce(const int16_t *campioni, uint32_t n) {
    if (!campioni || n == 0) return;
    // What was mixed already makes room first.
    if (s_p.pos_voce > 0) {
        memmove(s_p.voce, s_p.voce + s_p.pos_voce,
                size_t(s_p.n_voce - s_p.pos_voce) * sizeof s_p.voce[0]);
        s_p.n_voce -= s_p.pos_voce;
        s_p.pos_voce = 0;
    }
    if (uint64_t(s_p.n_voce) + n > s_p.cap_voce) {
        uint64_t cap = s_p.cap_voce ? s_p.cap_voce : PAULA_HZ_USCITA;
        while (cap < uint64_t(s_p.n_voce) + n)
            cap *= 2;
        if (cap > 0xFFFFFFFFu) return;
        void *piu = realloc(s_p.voce, size_t(cap) * sizeof s_p.voce[0]);
        // Without memory the speech is not heard; the caller's wait for its
        // end still ends.
        if (!piu) return;
        s_p.voce = static_cast<int16_t *>(piu);
        s_p.cap_voce = uint32_t(cap);
    }
    memcpy(s_p.voce + s_p.n_voce, campioni, size_t(n) * sizeof campioni[0]);
    s_p.n_voce += n;
}

uint32_t amiga_paula_voce_resto() {
    return s_p.n_voce - s_p.pos_voce;
}

void amiga_paula_voce_ferma() {
    s_p.n_voce = 0;
    s_p.pos_voce = 0;
}

uint64_t amiga_paula_fatto() {
    return s_p.cicli_fatti;
}

void amiga_paula_volume(int volume) {
    s_p.volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
}

void scarica_audio() {
    const int16_t *buf = nullptr;
    const int n = amiga_paula_prendi(&buf);
    if (n <= 0) return;
    const uint32_t byte = uint32_t(n) * 4;
    if (s_wav) {
        // The dump is little-endian whatever the host.
        static uint8_t le[PAULA_MAX_FRAME * 4];
        for (int i = 0; i < 2 * n; i++)
            scrivi_le16(le + 2 * i, uint16_t(buf[i]));
        s_wav_byte += uint32_t(fwrite(le, 1, byte, s_wav));
    }
    // A full queue drops this frame's samples rather than let the latency
    // grow; the queue drains on SDL's own thread.
    if (s_audio_sdl && SDL_GetQueuedAudioSize(s_audio_sdl) < PAULA_CODA_MASSIMA)
        SDL_QueueAudio(s_audio_sdl, buf, byte);
}

void chiudi_wav() {
    if (!s_wav) return;
    uint8_t t[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    scrivi_le32(t + 4, s_wav_byte + 36);
    scrivi_le32(t + 16, 16);
    scrivi_le16(t + 20, 1); // PCM
    scrivi_le16(t + 22, 2);
    scrivi_le32(t + 24, PAULA_HZ_USCITA);
    scrivi_le32(t + 28, PAULA_HZ_USCITA * 4);
    scrivi_le16(t + 32, 4);
    scrivi_le16(t + 34, 16);
    t[36] = 'd';
    t[37] = 'a';
    t[38] = 't';
    t[39] = 'a';
    scrivi_le32(t + 40, s_wav_byte);
    if (fseek(s_wav, 0, SEEK_SET) == 0) fwrite(t, 1, sizeof t, s_wav);
    fclose(s_wav);
    s_wav = nullptr;
}
