// ciaa.resource and ciab.resource: the interrupt vectors of the two CIAs,
// and their timer interrupts, run once a frame at the times within the
// frame that the timers' latches give them. No real CIA counts here: the
// timers are read as the guest programmed them (runtime/amiga_hw.h).
#include <cstdlib>

#include "os/device.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_hw.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_paula.h"

namespace {

// CIA time runs at 50 frames per emulated second: 709,379 ticks a second.
constexpr double TICK_QUADRO = 14187.58;
constexpr int MAX_EVENTI = 64;
// Interrupt bits: timer A, timer B, alarm, serial, flag.
constexpr int N_BIT = 5;

struct VettoreIcr {
    uint32_t interrupt; // 0 = none
    int32_t bit;
};

struct Evento {
    uint32_t interrupt;
    double frazione; // of the frame
};

struct StatoCia {
    VettoreIcr icr_a[N_BIT];
    VettoreIcr icr_b[N_BIT];
    // CIA-B's enable mask; CIA-A's is the hardware model's.
    uint8_t abilitati_b;
    // Ticks from the next frame's start to each timer's next underflow
    // (timer A, timer B); -1 while the timer does not run.
    double fase_a[2];
    double fase_b[2];
    // AMIGA_CIA_INSIEME: -1 until read.
    int32_t insieme;
};
StatoCia s_cia;

// D0 bit, A1 Interrupt -> D0 the Interrupt already there, or 0.
void addicrvector(VettoreIcr *icr, bool cia_a) {
    const uint32_t n = g_cpu.D[0] & 7;
    const uint32_t interrupt = g_cpu.A[1];
    uint32_t risultato = 0;
    if (n < uint32_t(N_BIT)) {
        risultato = icr[n].interrupt;
        if (risultato == 0) {
            icr[n] = {interrupt, int32_t(n)};
            if (cia_a) amiga_hw_ciaa_ableicr(uint8_t(0x80 | (1u << n)));
        }
    }
    g_cpu.D[0] = risultato;
}

void remicrvector(VettoreIcr *icr) {
    const uint32_t n = g_cpu.D[0] & 7;
    if (n < uint32_t(N_BIT)) icr[n] = {};
}

bool insieme() {
    if (s_cia.insieme < 0) s_cia.insieme = getenv("AMIGA_CIA_INSIEME") ? 1 : 0;
    return s_cia.insieme != 0;
}

// One timer's underflows of this frame join the events.
void raccogli(const VettoreIcr &v, bool abilitato, uint16_t latch, bool avviato, double &fase,
              Evento *eventi, int &n) {
    if (v.interrupt == 0 || !abilitato || latch == 0 || !avviato) {
        fase = -1;
        return;
    }
    const double p = latch;
    if (fase < 0 || fase > p) fase = p;
    while (fase <= TICK_QUADRO && n < MAX_EVENTI) {
        eventi[n++] = {v.interrupt, fase / TICK_QUADRO};
        fase += p;
    }
    fase -= TICK_QUADRO;
}

constexpr VettoreLibreria s_vettori_ciaa[] = {
    {6, "AddICRVector", ciaa_addicrvector},
    {12, "RemICRVector", ciaa_remicrvector},
    {18, "AbleICR", ciaa_ableicr},
    {24, "SetICR", ciab_seticr},
};
static_assert(vettori_in_ordine(s_vettori_ciaa));
constexpr VettoreLibreria s_vettori_ciab[] = {
    {6, "AddICRVector", ciab_addicrvector},
    {12, "RemICRVector", ciab_remicrvector},
    {18, "AbleICR", ciab_ableicr},
    {24, "SetICR", ciab_seticr},
};
static_assert(vettori_in_ordine(s_vettori_ciab));

} // namespace

// A resource has no library head: its table starts at LVO -6.
const DefLibreria os_def_ciaa = {"ciaa.resource", 34, 4, int32_t(libreria::DIM), s_vettori_ciaa};
const DefLibreria os_def_ciab = {"ciab.resource", 34, 4, int32_t(libreria::DIM), s_vettori_ciab};

// AddICRVector (LVO -6): D0 bit, A1 Interrupt -> D0 0 when installed, else
// the Interrupt that holds the bit. Bits 5-7 install nothing and give 0.
// On CIA-A the bit is enabled too; CIA-B's mask is left as it is.
void ciaa_addicrvector() {
    addicrvector(s_cia.icr_a, true);
}
void ciab_addicrvector() {
    addicrvector(s_cia.icr_b, false);
}

// RemICRVector (LVO -12): D0 bit, A1 Interrupt. The enable bit stays.
void ciaa_remicrvector() {
    remicrvector(s_cia.icr_a);
}
void ciab_remicrvector() {
    remicrvector(s_cia.icr_b);
}

// AbleICR (LVO -18): D0 mask (bit 7 set enables the given bits, clear
// disables them) -> D0 the previous mask.
void ciaa_ableicr() {
    g_cpu.D[0] = amiga_hw_ciaa_ableicr(uint8_t(g_cpu.D[0]));
}
void ciab_ableicr() {
    const uint8_t maschera = uint8_t(g_cpu.D[0]);
    const uint8_t vecchia = s_cia.abilitati_b;
    if (maschera & 0x80)
        s_cia.abilitati_b = uint8_t(vecchia | (maschera & 0x7F));
    else
        s_cia.abilitati_b = uint8_t(vecchia & ~maschera & 0x7F);
    g_cpu.D[0] = vecchia;
}

// SetICR (LVO -24) of both: D0 mask -> D0 0. Nothing is ever reported
// pending, since no interrupt waits between the frame's CIA events.
void ciab_seticr() {
    g_cpu.D[0] = 0;
}

void chiama_icr(uint32_t interrupt) {
    const GuestRegisters salvati = g_cpu;
    const uint32_t codice = m68k_read32(interrupt + interrupt::is_Code);
    g_cpu.A[1] = m68k_read32(interrupt + interrupt::is_Data);
    g_cpu.A[5] = codice;
    g_cpu.A[6] = os_sysbase;
    os_chiama_68k(codice);
    g_cpu = salvati;
}

void timer_cia() {
    Evento eventi[MAX_EVENTI];
    int n = 0;
    // CIA-B before CIA-A, timer A before timer B: equal times keep it.
    for (int quale = 0; quale < 2; quale++)
        raccogli(s_cia.icr_b[quale], (s_cia.abilitati_b >> quale) & 1, amiga_hw_ciab_timer(quale),
                 amiga_hw_ciab_avviato(quale) != 0, s_cia.fase_b[quale], eventi, n);
    for (int quale = 0; quale < 2; quale++)
        raccogli(s_cia.icr_a[quale], amiga_hw_ciaa_abilitato(quale) != 0,
                 amiga_hw_ciaa_timer(quale), amiga_hw_ciaa_avviato(quale) != 0,
                 s_cia.fase_a[quale], eventi, n);
    if (n == 0) return;
    for (int i = 1; i < n; i++) {
        const Evento e = eventi[i];
        int j = i;
        for (; j > 0 && eventi[j - 1].frazione > e.frazione; j--)
            eventi[j] = eventi[j - 1];
        eventi[j] = e;
    }
    const uint64_t inizio = amiga_hw_inizio_quadro();
    const uint64_t fine = inizio + AMIGA_HW_CICLI_QUADRO;
    uint64_t ultimo = amiga_paula_fatto() > inizio ? amiga_paula_fatto() : inizio;
    const bool tutti_insieme = insieme();
    for (int i = 0; i < n; i++) {
        uint64_t t = inizio + uint64_t(eventi[i].frazione * double(AMIGA_HW_CICLI_QUADRO));
        if (t < ultimo || tutti_insieme) t = ultimo;
        if (t >= fine) t = fine - 1;
        ultimo = t;
        amiga_hw_forza_ora(t);
        chiama_icr(eventi[i].interrupt);
        amiga_hw_forza_ora(0);
    }
}

void cia_azzera() {
    s_cia = {};
    s_cia.abilitati_b = 0x1F;
    for (int i = 0; i < 2; i++)
        s_cia.fase_a[i] = s_cia.fase_b[i] = -1;
    s_cia.insieme = -1;
}
