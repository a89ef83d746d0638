// The custom chips and the two CIAs, as far as the game reaches them past
// the operating system: registers that nothing models keep the last value
// written and read it back. Audio registers and DMACON's audio bits go on
// to Paula, mixed up to the moment of the write first.
#include "runtime/amiga_hw.h"

#include <cstring>

#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"
#include "runtime/debug/amiga_debug.h"

// Counts byte and word reads alike, since both reach VHPOSR through leggi_custom. It sits outside
// StatoHw, so amiga_hw_init leaves it running.
uint64_t g_amiga_letture_vhpos = 0;

namespace {

// Custom registers by offset from $DFF000.
constexpr uint32_t DMACONR = 0x002;
constexpr uint32_t VPOSR = 0x004;
constexpr uint32_t VHPOSR = 0x006;
constexpr uint32_t JOY0DAT = 0x00A;
constexpr uint32_t JOY1DAT = 0x00C;
constexpr uint32_t POTGOR = 0x016;
constexpr uint32_t INTENAR = 0x01C;
constexpr uint32_t INTREQR = 0x01E;
constexpr uint32_t COPJMP1 = 0x088;
constexpr uint32_t DMACON = 0x096;
constexpr uint32_t INTENA = 0x09A;
constexpr uint32_t INTREQ = 0x09C;
constexpr uint32_t AUD0LCH = 0x0A0;
// The last byte of the audio range. Offsets reach scrivi_custom already made even, so the highest
// one that matches is $0DE.
constexpr uint32_t AUD3_FINE = 0x0DF;

constexpr uint32_t CUSTOM_INIZIO = 0xDFF000;
constexpr uint32_t CUSTOM_FINE = 0xDFF1FF;
constexpr uint32_t CIAA_INIZIO = 0xBFE000;
constexpr uint32_t CIAB_INIZIO = 0xBFD000;
constexpr uint32_t CIA_DIM = 0x1000;

// CIA register numbers.
constexpr int CIA_PRA = 0;
constexpr int CIA_TALO = 4;
constexpr int CIA_TBLO = 6;
constexpr int CIA_TODLO = 8;
constexpr int CIA_SDR = 12;
constexpr int CIA_ICR = 13;
constexpr int CIA_CRA = 14;
constexpr int CIA_CRB = 15;
constexpr uint8_t ICR_SP = 0x08;

constexpr uint16_t DMACON_INIZIALE = 0x03F0; // DMAEN BPLEN COPEN BLTEN SPREN DSKEN
constexpr uint16_t DMA_AUDIO = 0x020F;       // DMAEN and the four channels
constexpr uint16_t INTF_PORTS = 0x0008;
constexpr uint16_t INTF_VERTB = 0x0020;
constexpr uint16_t INTF_INTEN = 0x4000;
constexpr uint16_t IMPOSTA = 0x8000; // SET/CLR of the set-clear registers

constexpr uint32_t CICLI_RIGA = 454;
constexpr uint32_t CICLO_RIGA_256 = 256 * CICLI_RIGA;
constexpr int MAX_TASTI = 64;
constexpr int ALTEZZA_VISIBILE = 200;

// The chips' state; main thread only.
struct StatoHw {
    // Frames completed, and the forced clock (0 = running).
    uint64_t quadri = 0;
    uint64_t ora_forzata = 0;
    // Last value written to each even register $DFF000-$DFF1FE.
    uint16_t custom[256] = {};
    // The four channel bits stored here are not what a read returns: dmaconr replaces them with
    // Paula's own state.
    uint16_t dmacon = DMACON_INIZIALE;
    uint16_t intena = 0;
    uint16_t intreq = 0;
    // Port 0's mouse counters, port 1's joystick, the buttons.
    int32_t mx = 0, my = 0;
    bool su = false, giu = false, sx = false, dx = false;
    bool destro = false, fuoco1 = false, fuoco2 = false;
    // CIA registers by number; CIA-A's port A, mask, pending bits, SDR.
    uint8_t ciaa[16] = {};
    uint8_t ciab[16] = {};
    uint8_t cia_pra = 0xFF;
    uint8_t cia_icr_mask = 0;
    uint8_t cia_icr_dati = 0;
    uint8_t cia_sdr = 0;
    // Raw key bytes waiting for the keyboard's serial line.
    uint8_t tasti[MAX_TASTI] = {};
    int n_tasti = 0;
    uint32_t *framebuffer = nullptr;
};
StatoHw s_hw;

// The cycle within the frame.
uint32_t ciclo_quadro() {
    // A g_amiga_cpu_x of 0 counts as 1, so the division is defined before the factor is set.
    return g_cycle_accumulator / (g_amiga_cpu_x ? g_amiga_cpu_x : 1);
}

// Bits 0-3 are taken from Paula channel by channel, so a channel that Paula no longer reports as
// on reads as off even if the guest has not cleared its bit.
uint16_t dmaconr() {
    uint16_t v = uint16_t(s_hw.dmacon & ~0x000F);
    for (int c = 0; c < 4; c++)
        if (amiga_paula_acceso(c)) v = uint16_t(v | (1u << c));
    return v;
}

// Bit 15 of the value chooses between setting and clearing the other bits that are 1; bits that
// are 0 stay as they were. With $0020 in the register, writing $8008 gives $0028, and then writing
// $0020 gives $0008.
uint16_t imposta_o_togli(uint16_t registro, uint16_t valore) {
    if (valore & IMPOSTA) return uint16_t(registro | (valore & 0x7FFF));
    return uint16_t(registro & ~valore);
}

// The offset must be even and at most $1FE: callers mask the address with $1FE, which keeps r / 2
// inside the 256 entries of custom.
uint16_t leggi_custom(uint32_t r) {
    g_dstat.letture_chip++;
    const uint32_t t = ciclo_quadro();
    switch (r) {
    case DMACONR: return dmaconr();
    case VPOSR: return uint16_t((t / CICLO_RIGA_256) & 1);
    case VHPOSR:
        g_amiga_letture_vhpos++;
        // High byte the low 8 bits of the line, low byte the position in it in steps of two
        // cycles. At cycle 1000 the line is 2 with 92 cycles over, so the value is $022E.
        return uint16_t((((t / CICLI_RIGA) & 0xFF) << 8) | ((t % CICLI_RIGA) / 2));
    // The counters are wider than the register, and only their low 8 bits show. They wrap as the
    // hardware's do: -1 reads as $FF.
    case JOY0DAT: return uint16_t(((s_hw.my & 0xFF) << 8) | (s_hw.mx & 0xFF));
    case JOY1DAT: {
        const unsigned su = s_hw.su, giu = s_hw.giu, sx = s_hw.sx, dx = s_hw.dx;
        // The port encodes directions as quadrature bits: left is bit 9, right is bit 1, up is bit
        // 9 xor bit 8, down is bit 1 xor bit 0. Up alone gives $0100, while up with left gives
        // $0200, because the xor cancels bit 8.
        return uint16_t((sx << 9) | ((su ^ sx) << 8) | (dx << 1) | (giu ^ dx));
    }
    // The right button is active low on bit 10, so pressing it turns $FF00 into $FB00.
    case POTGOR: return s_hw.destro ? 0xFB00 : 0xFF00;
    case INTENAR: return s_hw.intena;
    case INTREQR: return s_hw.intreq;
    default: return s_hw.custom[r / 2];
    }
}

void scrivi_custom(uint32_t r, uint16_t v) {
    g_dstat.scritture_chip++;
    if (r >= AUD0LCH && r <= AUD3_FINE) {
        // Paula must be brought up to this moment before the register changes, or sound due before
        // the write would be mixed with the new value.
        amiga_hw_audio_adesso();
        amiga_paula_registro(r, v);
        s_hw.custom[r / 2] = v;
        return;
    }
    switch (r) {
    // A strobe: the access itself is the command, so the value is not kept.
    case COPJMP1: return;
    case DMACON: {
        // Starts from the live channel bits, not the stored ones, so the comparison below sees a
        // channel that has stopped as off, and enabling it again counts as a change.
        const uint16_t vecchio = dmaconr();
        const uint16_t nuovo = imposta_o_togli(vecchio, v);
        s_hw.dmacon = nuovo;
        s_hw.custom[r / 2] = v;
        // Paula is told only when the master or a channel bit really changes. The mix comes first,
        // so the time before the write still plays under the old DMA state.
        if ((vecchio ^ nuovo) & DMA_AUDIO) {
            amiga_hw_audio_adesso();
            amiga_paula_dmacon(vecchio, nuovo);
        }
        return;
    }
    case INTENA: s_hw.intena = imposta_o_togli(s_hw.intena, v); return;
    case INTREQ: s_hw.intreq = imposta_o_togli(s_hw.intreq, v); return;
    default: s_hw.custom[r / 2] = v; return;
    }
}

bool in_custom(uint32_t a) {
    return a >= CUSTOM_INIZIO && a <= CUSTOM_FINE;
}
// CIA-A answers the odd addresses of its page, CIA-B the even ones of its.
bool in_ciaa(uint32_t a) {
    // The subtraction is unsigned: an address below the page wraps to a huge number, so one
    // comparison checks both ends.
    return a - CIAA_INIZIO < CIA_DIM && (a & 1);
}
bool in_ciab(uint32_t a) {
    return a - CIAB_INIZIO < CIA_DIM && !(a & 1);
}
int registro_cia(uint32_t a) {
    // Address bits 8-11 select the register: $BFEC01 gives 12, the serial data register.
    return int((a >> 8) & 15);
}

uint8_t leggi_ciaa(int n) {
    g_dstat.accessi_cia++;
    switch (n) {
    case CIA_PRA:
        // The fire lines are active low: bit 6 falls with the left mouse button, bit 7 with the
        // joystick's fire. The lower six bits return what was last written.
        return uint8_t((s_hw.cia_pra & 0x3F) | (s_hw.fuoco1 ? 0 : 0x40) | (s_hw.fuoco2 ? 0 : 0x80));
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11: return 0xFF;
    // The counter's low byte follows completed frames, so it wraps every 256 of them.
    case CIA_TODLO: return uint8_t(s_hw.quadri);
    case CIA_SDR: return s_hw.cia_sdr;
    case CIA_ICR: {
        const uint8_t dati = s_hw.cia_icr_dati;
        // Reading acknowledges: the pending bits are returned once, with bit 7 added when there
        // are some, and a second read gives 0 until a new event.
        s_hw.cia_icr_dati = 0;
        return dati ? uint8_t(dati | 0x80) : 0;
    }
    default: return s_hw.ciaa[n];
    }
}

// Bit 7 chooses enable or disable for the bits that are 1. From mask $01, $88 gives $09, and $08
// then brings it back to $01.
uint8_t ableicr(uint8_t &maschera, uint8_t v) {
    const uint8_t vecchia = maschera;
    if (v & 0x80)
        maschera = uint8_t(maschera | (v & 0x7F));
    else
        maschera = uint8_t(maschera & ~v & 0x7F);
    return vecchia;
}

void scrivi_ciaa(int n, uint8_t v) {
    g_dstat.accessi_cia++;
    if (n == CIA_PRA)
        s_hw.cia_pra = v;
    else if (n == CIA_ICR)
        ableicr(s_hw.cia_icr_mask, v);
    else
        s_hw.ciaa[n] = v;
}

uint16_t latch(const uint8_t *cia, int quale) {
    const int basso = quale ? CIA_TBLO : CIA_TALO;
    // The high byte of each timer is the register right after its low byte.
    return uint16_t(cia[basso] | (cia[basso + 1] << 8));
}

int avviato(const uint8_t *cia, int quale) {
    return cia[quale ? CIA_CRB : CIA_CRA] & 1;
}

} // namespace

uint8_t amiga_hw_read8(uint32_t a) {
    if (in_custom(a)) {
        // A byte read performs the whole word read, then takes the high half at an even address
        // and the low half at an odd one.
        const uint16_t v = leggi_custom(a & 0x1FE);
        return uint8_t((a & 1) ? v : v >> 8);
    }
    if (in_ciaa(a)) return leggi_ciaa(registro_cia(a));
    if (in_ciab(a)) return s_hw.ciab[registro_cia(a)];
    return 0xFF;
}

uint16_t amiga_hw_read16(uint32_t a) {
    if (in_custom(a)) return leggi_custom(a & 0x1FE);
    const uint8_t alto = amiga_hw_read8(a);
    return uint16_t((alto << 8) | amiga_hw_read8(a + 1));
}

void amiga_hw_write8(uint32_t a, uint8_t v) {
    if (in_custom(a)) {
        // Multiplying by 257 copies the byte into both halves: $12 becomes $1212.
        scrivi_custom(a & 0x1FE, uint16_t(v * 257));
        return;
    }
    if (in_ciaa(a))
        scrivi_ciaa(registro_cia(a), v);
    else if (in_ciab(a))
        s_hw.ciab[registro_cia(a)] = v;
}

void amiga_hw_write16(uint32_t a, uint16_t v) {
    if (in_custom(a)) {
        scrivi_custom(a & 0x1FE, v);
        return;
    }
    amiga_hw_write8(a, uint8_t(v >> 8));
    amiga_hw_write8(a + 1, uint8_t(v));
}

void amiga_hw_init() {
    s_hw = StatoHw{};
    // Paula keeps working on this INTREQ, so s_hw is reset in place and its address stays valid.
    amiga_paula_init(&s_hw.intreq);
}

uint64_t amiga_hw_adesso() {
    // 0 means no forced time, so cycle 0 itself cannot be forced.
    if (s_hw.ora_forzata) return s_hw.ora_forzata;
    return s_hw.quadri * AMIGA_HW_CICLI_QUADRO + ciclo_quadro();
}

uint64_t amiga_hw_inizio_quadro() {
    return s_hw.quadri * AMIGA_HW_CICLI_QUADRO;
}

void amiga_hw_forza_ora(uint64_t t) {
    if (t) amiga_paula_avanza(t);
    s_hw.ora_forzata = t;
}

void amiga_hw_audio_adesso() {
    amiga_paula_avanza(amiga_hw_adesso());
}

void amiga_hw_fine_quadro() {
    // The target comes from the frame number, not from the cycle counter, and is computed before
    // the frame is counted, so the mix stops exactly on the boundary.
    amiga_paula_avanza((s_hw.quadri + 1) * AMIGA_HW_CICLI_QUADRO);
    s_hw.quadri++;
    // At most one key byte is delivered per frame, and only while the guest has the serial
    // interrupt enabled. Otherwise the queue waits.
    if (s_hw.n_tasti > 0 && (s_hw.cia_icr_mask & ICR_SP)) {
        const uint8_t b = s_hw.tasti[0];
        memmove(s_hw.tasti, s_hw.tasti + 1, size_t(s_hw.n_tasti - 1));
        s_hw.n_tasti--;
        // The keyboard sends each byte rotated left by one bit, inverted.
        s_hw.cia_sdr = uint8_t(~((b << 1) | (b >> 7)));
        s_hw.cia_icr_dati |= ICR_SP;
        s_hw.intreq |= INTF_PORTS;
    }
    // Requested at every frame end, even when disabled in INTENA. It stays pending until a write
    // to INTREQ, or Paula's side, clears it.
    s_hw.intreq |= INTF_VERTB;
}

uint16_t amiga_hw_ciaa_timer(int quale) {
    return latch(s_hw.ciaa, quale);
}

uint16_t amiga_hw_ciab_timer(int quale) {
    return latch(s_hw.ciab, quale);
}

int amiga_hw_ciaa_avviato(int quale) {
    return avviato(s_hw.ciaa, quale);
}

int amiga_hw_ciab_avviato(int quale) {
    return avviato(s_hw.ciab, quale);
}

int amiga_hw_ciaa_abilitato(int bit) {
    return (bit >= 0 && bit < 8) ? (s_hw.cia_icr_mask >> bit) & 1 : 0;
}

uint8_t amiga_hw_ciaa_ableicr(uint8_t maschera) {
    return ableicr(s_hw.cia_icr_mask, maschera);
}

int amiga_hw_audio(const int16_t **buffer) {
    return amiga_paula_prendi(buffer);
}

void amiga_hw_stato(uint16_t *dmacon, uint16_t *intena, uint16_t *intreq, uint8_t *maschera_cia) {
    if (dmacon) *dmacon = dmaconr();
    if (intena) *intena = s_hw.intena;
    if (intreq) *intreq = s_hw.intreq;
    if (maschera_cia) *maschera_cia = s_hw.cia_icr_mask;
}

int amiga_hw_altezza_visibile() {
    return ALTEZZA_VISIBILE;
}

int amiga_hw_livello_interrupt() {
    if (!(s_hw.intena & INTF_INTEN)) return 0;
    // The mask drops the master enable and the SET/CLR bit, leaving the 14 sources. The tests run
    // from the highest level down: with $0028 active, vertical blank wins and the answer is 3, not
    // 2.
    const uint16_t attivi = s_hw.intena & s_hw.intreq & 0x3FFF;
    if (attivi & 0x2000) return 6;
    if (attivi & 0x1800) return 5;
    if (attivi & 0x0780) return 4;
    if (attivi & 0x0070) return 3;
    if (attivi & 0x0008) return 2;
    if (attivi & 0x0007) return 1;
    return 0;
}

void amiga_hw_tasto(uint8_t codice, int rilasciato) {
    // When the queue is full the new key is dropped and those already waiting keep their order.
    if (s_hw.n_tasti >= MAX_TASTI) return;
    s_hw.tasti[s_hw.n_tasti++] = uint8_t((codice & 0x7F) | (rilasciato ? 0x80 : 0));
}

void amiga_hw_mouse(int dx, int dy, int sinistro, int destro) {
    // The movement is relative and added up; the guest finds how far the mouse went from the
    // difference between two reads of JOY0DAT.
    s_hw.mx += dx;
    s_hw.my += dy;
    s_hw.fuoco1 = sinistro != 0;
    s_hw.destro = destro != 0;
}

void amiga_hw_joystick(int su, int giu, int sinistra, int destra, int fuoco) {
    s_hw.su = su != 0;
    s_hw.giu = giu != 0;
    s_hw.sx = sinistra != 0;
    s_hw.dx = destra != 0;
    s_hw.fuoco2 = fuoco != 0;
}

uint32_t *amiga_hw_framebuffer() {
    return s_hw.framebuffer;
}
