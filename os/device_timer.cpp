// timer.device over the emulated clock, which moves 20,000 us per frame:
// every request is replied at a frame's device step, never between two,
// whatever its unit.
#include "os/device.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_memoria.h"

namespace {

struct Attesa {
    uint32_t richiesta; // guest timerequest
    uint64_t scadenza;  // emulated microseconds
};

// The waiting requests (no order) and the offset from the emulated clock
// to the Amiga wall-clock time, fixed on the first TR_GETSYSTIME.
struct StatoTimer {
    Attesa attese[MAX_ATTESE];
    int32_t n_attese;
    uint64_t base;
    bool base_pronta;
};
StatoTimer s_tm;

void togli(int32_t i) {
    s_tm.attese[i] = s_tm.attese[s_tm.n_attese - 1];
    s_tm.n_attese--;
}

// AmigaOS's timer.device has 11 vectors; AddTime (-42) to GetSysTime
// (-66) are answered as missing.
constexpr VettoreLibreria s_vettori_timer[] = {
    {6, "Open", nullptr},        {12, "Close", device_close},    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},   {30, "BeginIO", timer_beginio}, {36, "AbortIO", timer_abortio},
    {42, "AddTime", nullptr},    {48, "SubTime", nullptr},       {54, "CmpTime", nullptr},
    {60, "ReadEClock", nullptr}, {66, "GetSysTime", nullptr},
};
static_assert(vettori_in_ordine(s_vettori_timer));
static_assert(sizeof s_vettori_timer / sizeof s_vettori_timer[0] == 11);

} // namespace

const DefLibreria os_def_timer = {"timer.device", 34, 11, int32_t(libreria::DIM), s_vettori_timer};

// BeginIO (LVO -30): A1 timerequest. TR_ADDREQUEST waits for its delay
// (done at once when 64 already wait); TR_GETSYSTIME reads the Amiga
// time; every other command is done at once and does nothing.
void timer_beginio() {
    using namespace timerequest;
    const uint32_t richiesta = g_cpu.A[1];
    const uint64_t adesso = os_microsecondi();
    switch (m68k_read16(richiesta + iorequest::io_Command)) {
    case TR_ADDREQUEST: {
        const uint64_t ritardo = uint64_t(m68k_read32(richiesta + tv_secs)) * 1000000u +
                                 m68k_read32(richiesta + tv_micro);
        rimanda(richiesta);
        if (s_tm.n_attese < MAX_ATTESE) {
            s_tm.attese[s_tm.n_attese++] = {richiesta, adesso + ritardo};
            return;
        }
        completa(richiesta, 0);
        return;
    }
    case TR_GETSYSTIME: {
        if (!s_tm.base_pronta) {
            s_tm.base = uint64_t(os_secondi_amiga()) * 1000000u - adesso;
            s_tm.base_pronta = true;
        }
        const uint64_t t = adesso + s_tm.base;
        m68k_write32(richiesta + tv_secs, uint32_t(t / 1000000u));
        m68k_write32(richiesta + tv_micro, uint32_t(t % 1000000u));
        completa(richiesta, 0);
        return;
    }
    default:
        completa(richiesta, 0);
        return;
    }
}

// AbortIO (LVO -36): A1 timerequest. A waiting request is replied with
// IOERR_ABORTED; any other is left alone.
void timer_abortio() {
    const uint32_t richiesta = g_cpu.A[1];
    for (int32_t i = 0; i < s_tm.n_attese; i++)
        if (s_tm.attese[i].richiesta == richiesta) {
            togli(i);
            completa(richiesta, IOERR_ABORTED);
            return;
        }
}

void timer_quadro(uint64_t adesso) {
    for (int32_t i = 0; i < s_tm.n_attese;) {
        if (s_tm.attese[i].scadenza > adesso) {
            i++;
            continue;
        }
        const uint32_t richiesta = s_tm.attese[i].richiesta;
        togli(i);
        completa(richiesta, 0);
    }
}

int32_t timer_n_attese() {
    return s_tm.n_attese;
}

void timer_azzera() {
    s_tm = {};
}
