// iffparse over hostile streams: every input is parsed in scan mode with a
// stop chunk and in step mode, reading from each chunk reached, through the
// library's vectors on the real exec and dos. A read outside the host copy
// stops the run under the sanitizers; a guest block left behind aborts it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "os/dos.h"
#include "os/exec.h"
#include "os/iffparse.h"
#include "os/librerie.h"
#include "os/strutture/processo.h"
#include "os_fuzz.h"
#include "runtime/amiga_memoria.h"

namespace {

uint32_t s_base = 0, s_buffer = 0;

uint32_t chiama(int lvo) {
    os_chiama_68k(s_base - uint32_t(lvo));
    return g_cpu.D[0];
}

bool prepara() {
    if (!amiga_memoria_alloca()) return false;
    static char cartella[] = "/tmp/fuzz_iff_XXXXXX";
    if (!mkdtemp(cartella)) return false;
    fuzz::avvia_os(cartella);
    os_iffparse_init();
    os_task = os_alloca(processo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    os_dos_processo();
    s_base = os_base("iffparse.library");
    s_buffer = os_alloca(256, MEMF_PUBLIC | MEMF_CLEAR);
    return s_base != 0 && s_buffer != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool pronto = prepara();
    if (!pronto) abort();
    if (n == 0) return 0;
    // The stream is a dos handle over a host copy of the input.
    void *copia = malloc(n);
    memcpy(copia, dati, n);
    FILE *f = fmemopen(copia, n, "rb");
    if (!f) abort();
    const uint32_t libere = os_disponibile(0);
    const uint32_t handle = nuovo_handle(f, "fuzz", 0);
    if (handle == 0) abort();
    const uint32_t iff = chiama(30);
    if (iff == 0) abort();
    for (uint32_t modo : {0u, 1u}) {
        fseek(f, 0, SEEK_SET);
        m68k_write32(iff + iffhandle::iff_Stream, handle);
        g_cpu.A[0] = iff;
        g_cpu.D[0] = 0;
        if (chiama(36) != 0) abort();
        // The type and ID of the first inner chunk, if any, stop a scan.
        if (n >= 20) {
            g_cpu.A[0] = iff;
            g_cpu.D[0] = (uint32_t(dati[8]) << 24) | (dati[9] << 16) | (dati[10] << 8) | dati[11];
            g_cpu.D[1] = (uint32_t(dati[12]) << 24) | (dati[13] << 16) | (dati[14] << 8) | dati[15];
            chiama(126);
        }
        for (int i = 0; i < 200; i++) {
            g_cpu.A[0] = iff;
            g_cpu.D[0] = modo;
            const int32_t e = int32_t(chiama(42));
            if (e < 0 && e != IFFERR_EOC) break;
            g_cpu.A[0] = iff;
            const uint32_t nodo = chiama(174);
            if (nodo == 0) continue;
            const int32_t dim = int32_t(m68k_read32(nodo + contextnode::cn_Size));
            const int32_t scan = int32_t(m68k_read32(nodo + contextnode::cn_Scan));
            // A container shorter than its own type keeps the scan of 4 that its
            // type took; nothing else passes its size.
            if (dim < 0 || scan < 0 || (scan > dim && scan != 4) || uint32_t(dim) > n) abort();
            g_cpu.A[0] = iff;
            g_cpu.A[1] = s_buffer;
            g_cpu.D[0] = 3;
            g_cpu.D[1] = 64 / 3;
            const int32_t r = int32_t(chiama(72));
            if (r < 0 && r != IFFERR_EOC) abort();
            g_cpu.A[0] = nodo;
            chiama(180);
        }
        g_cpu.A[0] = iff;
        chiama(48);
    }
    g_cpu.A[0] = iff;
    chiama(54);
    g_cpu.D[1] = handle;
    d_close();
    free(copia);
    if (os_disponibile(0) != libere) abort();
    return 0;
}
