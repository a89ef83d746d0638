// input.device: accepts every request and does nothing with it. The host's
// input reaches the guest through the emulated hardware instead, so no
// input handler is ever called.
#include "os/device.h"
#include "os/librerie.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_memoria.h"

// BeginIO (LVO -30): A1 request. Completed at once with io_Error 0.
void niente_beginio() {
    const uint32_t richiesta = g_cpu.A[1];
    completa(richiesta, 0);
}

// AbortIO (LVO -36): A1 request. Nothing is ever waiting.
void niente_abortio() {}

namespace {
// The AmigaOS table is 7 vectors deep: PeekQualifier (-42) is answered as
// missing instead of running whatever lies below a 6-vector table.
constexpr VettoreLibreria s_vettori_input[] = {
    {6, "Open", nullptr},
    {12, "Close", device_close},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "BeginIO", niente_beginio},
    {36, "AbortIO", niente_abortio},
    {42, "PeekQualifier", nullptr},
};
static_assert(vettori_in_ordine(s_vettori_input));
static_assert(sizeof s_vettori_input / sizeof s_vettori_input[0] == 7);
} // namespace

const DefLibreria os_def_input = {"input.device", 34, 7, int32_t(libreria::DIM), s_vettori_input};
