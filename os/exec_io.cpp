// exec.library vectors for libraries, devices and I/O requests,
// resources, signal semaphores, interrupt servers and software interrupts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/device.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/task.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"

namespace {

// SignalSemaphore (AmigaOS layout, 46 bytes).
namespace semaforo {
constexpr uint32_t ss_Link = 0;
constexpr uint32_t ss_NestCount = 14;  // i16
constexpr uint32_t ss_WaitQueue = 16;  // MinList
constexpr uint32_t ss_Owner = 40;      // u32
constexpr uint32_t ss_QueueCount = 44; // i16
constexpr uint32_t DIM = 46;
static_assert(ss_Link + nodo::DIM == ss_NestCount);
static_assert(ss_QueueCount + 2 == DIM);
} // namespace semaforo

// The exit status of a semaphore deadlock, that of the processor's faults.
constexpr int USCITA_STALLO = 3;

// Runs a device vector (Close 12, BeginIO 30, AbortIO 36) on the request,
// keeping the caller's registers; nothing without io_Device.
void chiama_device(uint32_t richiesta, uint32_t offset) {
    const uint32_t device = m68k_read32(richiesta + iorequest::io_Device);
    if (device == 0) return;
    const GuestRegisters salvati = g_cpu;
    g_cpu.A[1] = richiesta;
    g_cpu.A[6] = device;
    os_chiama_68k(device - offset);
    g_cpu = salvati;
}

// While tracing, a short printable CMD_WRITE joins the bridge's open line.
void traccia_scrittura(uint32_t richiesta) {
    if (!os_traccia || m68k_read16(richiesta + iorequest::io_Command) != CMD_WRITE) return;
    const uint32_t n = m68k_read32(richiesta + iorequest::io_Length);
    if (n > 200) return;
    const uint32_t dati = m68k_read32(richiesta + iorequest::io_Data);
    char testo[204];
    uint32_t k = 0;
    bool intero = true;
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t c = uint8_t(m68k_read8(dati + i));
        if (c < 32 || c > 126) {
            intero = false;
            break;
        }
        testo[k++] = char(c);
    }
    testo[k] = 0;
    amiga_diag(nullptr, " [CMD_WRITE \"%s%s", testo, intero ? "\"]" : "");
}

// Waits until the request is done; its io_Error.
int32_t attendi_io(uint32_t richiesta) {
    const uint32_t porta = m68k_read32(richiesta + messaggio::mn_ReplyPort);
    while (!io_finito(richiesta)) {
        if (porta == 0) {
            // Nothing signals the waiter of a request without a reply port
            // when it is finished: the wait goes frame by frame instead.
            os_task_attendi_quadro();
            continue;
        }
        if (os_attendi(1u << (m68k_read8(porta + msgport::mp_SigBit) & 31)) == 0 &&
            !io_finito(richiesta)) {
            // A Wait that nothing ends gave up: so does the request's.
            break;
        }
    }
    if (m68k_read8(richiesta + nodo::ln_Type) == NT_REPLYMSG && porta != 0) os_togli(richiesta);
    return int8_t(m68k_read8(richiesta + iorequest::io_Error));
}

int semaforo_libero(uint32_t s) {
    const uint32_t proprietario = m68k_read32(s + semaforo::ss_Owner);
    return proprietario == 0 || proprietario == os_task ||
           m68k_read16(s + semaforo::ss_NestCount) == 0;
}

void prendi_semaforo(uint32_t s) {
    m68k_write16(s + semaforo::ss_NestCount, m68k_read16(s + semaforo::ss_NestCount) + 1);
    m68k_write16(s + semaforo::ss_QueueCount, m68k_read16(s + semaforo::ss_QueueCount) + 1);
    m68k_write32(s + semaforo::ss_Owner, os_task);
}

// A semaphore that ObtainSemaphore can never get: its record, the
// emergency save and the exit status of the processor's faults.
[[noreturn]] void stallo_semaforo(uint32_t s) {
    const uint32_t proprietario = m68k_read32(s + semaforo::ss_Owner);
    char nome[65], nome_proprietario[65];
    os_leggi_stringa(m68k_read32(s + nodo::ln_Name), nome, sizeof nome);
    os_leggi_stringa(proprietario ? m68k_read32(proprietario + nodo::ln_Name) : 0,
                     nome_proprietario, sizeof nome_proprietario);
    amiga_diag("[os]",
               "stallo: ObtainSemaphore($%06X \"%s\") dentro un quadro, il semaforo e' del "
               "task $%06X \"%s\", che non gira prima della fine del quadro\n",
               s, nome, proprietario, nome_proprietario);
    salva_emergenza("stallo su un semaforo");
    exit(USCITA_STALLO);
}

void init_semaforo(uint32_t s) {
    for (uint32_t i = semaforo::ss_NestCount; i < semaforo::DIM; i++)
        m68k_write8(s + i, 0);
    m68k_write8(s + nodo::ln_Type, NT_SIGNALSEM);
    const uint32_t coda = s + semaforo::ss_WaitQueue;
    m68k_write32(coda + lista::lh_Head, coda + lista::lh_Tail);
    m68k_write32(coda + lista::lh_Tail, 0);
    m68k_write32(coda + lista::lh_TailPred, coda);
    m68k_write16(s + semaforo::ss_QueueCount, 0xFFFF);
}

void aggiungi_server(uint32_t interrupt, int32_t numero) {
    if (s_n_server >= MAX_SERVER) return;
    s_server[s_n_server++] = {interrupt, numero};
}

} // namespace

// ---- Libraries and resources ----

// FindResident (LVO -96): A1 name -> D0 0; there are no resident modules.
void e_findresident() {
    g_cpu.D[0] = 0;
}

// AddLibrary (LVO -396): A1 library, appended to LibList.
void e_addlibrary() {
    const uint32_t base = g_cpu.A[1];
    os_aggiungi_coda(os_sysbase + execbase::LibList, base);
    os_ultima_libreria = base;
}

// AddDevice (LVO -432): A1 device, appended to DeviceList.
void e_adddevice() {
    const uint32_t base = g_cpu.A[1];
    os_aggiungi_coda(os_sysbase + execbase::DeviceList, base);
    os_ultima_libreria = base;
}

// SetFunction (LVO -420): A1 library, A0 offset (signed word), D0 new
// function -> D0 the old one. A native library's vector keeps running its
// native function: the new target is stored but never jumped to.
void e_setfunction() {
    const uint32_t base = g_cpu.A[1], nuova = g_cpu.D[0];
    const int32_t offset = int16_t(g_cpu.A[0] & 0xFFFF);
    const uint32_t voce = base + uint32_t(offset);
    const uint32_t vecchia = m68k_read32(voce + 2);
    m68k_write16(voce, libreria::JMP_ABS_L);
    m68k_write32(voce + 2, nuova);
    g_cpu.D[0] = vecchia;
}

// AddResource (LVO -486): A1 resource, appended to ResourceList.
void e_addresource() {
    os_aggiungi_coda(os_sysbase + execbase::ResourceList, g_cpu.A[1]);
}

// OpenResource (LVO -498): A1 name -> D0 base or 0.
void e_openresource() {
    char nome[128];
    os_leggi_stringa(g_cpu.A[1], nome, sizeof nome);
    const uint32_t base = os_apri_risorsa(nome);
    if (os_traccia || base == 0) amiga_diag("[os]", "OpenResource(\"%s\") = $%06X\n", nome, base);
    g_cpu.D[0] = base;
}

// ---- Devices and I/O ----

// OpenDevice (LVO -444): A0 name, D0 unit, A1 request, D1 flags -> D0
// error, 0 when opened.
void e_opendevice() {
    const uint32_t unita = g_cpu.D[0], richiesta = g_cpu.A[1], flag = g_cpu.D[1];
    char nome[128];
    os_leggi_stringa(g_cpu.A[0], nome, sizeof nome);
    const uint32_t da = m68k_read32(g_cpu.A[7]);
    const uint32_t flag_prima = m68k_read8(richiesta + iorequest::io_Flags);
    const int32_t pri_prima = int8_t(m68k_read8(richiesta + nodo::ln_Pri));
    const uint32_t lunghezza_prima = m68k_read32(richiesta + ioa_Length);
    const int32_t errore = os_apri_device(nome, unita, richiesta, flag);
    if (os_traccia || errore != 0)
        amiga_diag("[os]",
                   "OpenDevice(\"%s\", unita %u) = %d (da $%06X, flag $%02X, pri %d, ioa_Length "
                   "%u)\n",
                   nome, unita, int(int8_t(errore)), da, flag_prima, pri_prima, lunghezza_prima);
    g_cpu.D[0] = uint32_t(errore);
}

// CloseDevice (LVO -450): A1 request; the device's Close vector.
void e_closedevice() {
    chiama_device(g_cpu.A[1], 12);
}

// SendIO (LVO -462): A1 request, started without waiting.
void e_sendio() {
    const uint32_t richiesta = g_cpu.A[1];
    traccia_scrittura(richiesta);
    m68k_write8(richiesta + iorequest::io_Flags, 0);
    m68k_write8(richiesta + nodo::ln_Type, NT_MESSAGE);
    chiama_device(richiesta, 30);
}

// DoIO (LVO -456): A1 request -> D0 io_Error once it is done.
void e_doio() {
    const uint32_t richiesta = g_cpu.A[1];
    traccia_scrittura(richiesta);
    m68k_write8(richiesta + iorequest::io_Flags, iorequest::IOF_QUICK);
    m68k_write8(richiesta + nodo::ln_Type, NT_MESSAGE);
    chiama_device(richiesta, 30);
    g_cpu.D[0] = uint32_t(attendi_io(richiesta));
}

// CheckIO (LVO -468): A1 request -> D0 the request when done, else 0.
void e_checkio() {
    const uint32_t richiesta = g_cpu.A[1];
    g_cpu.D[0] = io_finito(richiesta) ? richiesta : 0;
}

// WaitIO (LVO -474): A1 request -> D0 io_Error once it is done. Differs
// from AmigaOS for a request without a reply port: instead of waiting on
// signal 8, which nothing would send for it, it waits frame by frame.
void e_waitio() {
    const uint32_t richiesta = g_cpu.A[1];
    g_cpu.D[0] = uint32_t(attendi_io(richiesta));
}

// AbortIO (LVO -480): A1 request -> D0 0; the device's AbortIO vector.
void e_abortio() {
    chiama_device(g_cpu.A[1], 36);
    g_cpu.D[0] = 0;
}

// CreateIORequest (LVO -654): A0 reply port, D0 size -> D0 request or 0.
void e_createiorequest() {
    const uint32_t porta = g_cpu.A[0], dimensione = g_cpu.D[0];
    uint32_t richiesta = 0;
    if (porta != 0 && dimensione >= messaggio::DIM && dimensione <= 0xFFFF) {
        richiesta = os_alloca(dimensione, MEMF_PUBLIC | MEMF_CLEAR);
        if (richiesta) {
            m68k_write8(richiesta + nodo::ln_Type, NT_REPLYMSG);
            m68k_write32(richiesta + messaggio::mn_ReplyPort, porta);
            m68k_write16(richiesta + messaggio::mn_Length, dimensione);
        }
    }
    g_cpu.D[0] = richiesta;
}

// DeleteIORequest (LVO -660): A0 request or 0.
void e_deleteiorequest() {
    const uint32_t richiesta = g_cpu.A[0];
    if (richiesta == 0) return;
    os_libera(richiesta, m68k_read16(richiesta + messaggio::mn_Length));
}

// ---- Semaphores ----
// Ownership is exclusive (the shared forms are the exclusive ones) and the
// wait queue stays empty: a task that finds a semaphore taken polls once a
// frame.

// InitSemaphore (LVO -558): A0 semaphore.
void e_initsemaphore() {
    init_semaforo(g_cpu.A[0]);
}

// ObtainSemaphore (-564), ObtainSemaphoreShared (-678): A0 semaphore.
// Waits frame by frame while another task holds it. Called from inside a
// running frame (a vertical-blank server), the wait cannot end that frame:
// the clock moves on there and the holder gets its turns, and a holder
// that has not let go within as many frames as a Wait there allows is one
// that needs the frame to end first. That is a deadlock: the program stops
// with the semaphore and its owner named, instead of looping for ever.
void e_obtainsemaphore() {
    const uint32_t s = g_cpu.A[0];
    const GuestRegisters salvati = g_cpu;
    int dentro = 0;
    while (!semaforo_libero(s)) {
        if (os_task_attendi_quadro()) continue;
        if (++dentro >= MAX_PASSI_NEL_QUADRO) {
            g_cpu = salvati;
            stallo_semaforo(s);
        }
    }
    g_cpu = salvati;
    prendi_semaforo(s);
}

// ReleaseSemaphore (LVO -570): A0 semaphore.
void e_releasesemaphore() {
    const uint32_t s = g_cpu.A[0];
    const int16_t annidati = int16_t(m68k_read16(s + semaforo::ss_NestCount));
    if (annidati == 0) return;
    m68k_write16(s + semaforo::ss_NestCount, uint16_t(annidati - 1));
    m68k_write16(s + semaforo::ss_QueueCount, m68k_read16(s + semaforo::ss_QueueCount) - 1);
    if (annidati - 1 == 0) m68k_write32(s + semaforo::ss_Owner, 0);
}

// AttemptSemaphore (-576), AttemptSemaphoreShared (-720): A0 semaphore ->
// D0 1 when taken, 0 when another task holds it.
void e_attemptsemaphore() {
    const uint32_t s = g_cpu.A[0];
    uint32_t preso = 0;
    if (semaforo_libero(s)) {
        prendi_semaforo(s);
        preso = 1;
    }
    g_cpu.D[0] = preso;
}

// FindSemaphore (LVO -594): A1 name -> D0 public semaphore or 0.
void e_findsemaphore() {
    char nome[128];
    os_leggi_stringa(g_cpu.A[1], nome, sizeof nome);
    g_cpu.D[0] = os_trova_nome(os_sysbase + execbase::SemaphoreList, nome);
}

// AddSemaphore (LVO -600): A1 semaphore, initialised and made public.
void e_addsemaphore() {
    const uint32_t s = g_cpu.A[1];
    init_semaforo(s);
    os_accoda_pri(os_sysbase + execbase::SemaphoreList, s);
}

// RemSemaphore (LVO -606): A1 semaphore.
void e_remsemaphore() {
    os_togli(g_cpu.A[1]);
}

// ---- Interrupts ----
// Only vertical-blank entries (number 5) ever run, once a frame; others are
// recorded and never run. A full table drops the interrupt silently.

// SetIntVector (LVO -162): D0 number, A1 interrupt -> D0 0 (no previous
// vector is reported: the interrupt joins the servers).
void e_setintvector() {
    const int32_t numero = int32_t(g_cpu.D[0]);
    aggiungi_server(g_cpu.A[1], numero);
    g_cpu.D[0] = 0;
}

// AddIntServer (LVO -168): D0 number, A1 interrupt.
void e_addintserver() {
    aggiungi_server(g_cpu.A[1], int32_t(g_cpu.D[0]));
}

// RemIntServer (LVO -174): D0 number, A1 interrupt. The last entry takes
// the removed one's place.
void e_remintserver() {
    const uint32_t interrupt = g_cpu.A[1];
    for (int32_t i = 0; i < s_n_server; i++)
        if (s_server[i].interrupt == interrupt) {
            s_server[i] = s_server[--s_n_server];
            return;
        }
}

// Cause (LVO -180): A1 interrupt, run at once.
void e_cause() {
    const uint32_t is = g_cpu.A[1];
    const GuestRegisters salvati = g_cpu;
    g_cpu.A[1] = m68k_read32(is + interrupt::is_Data);
    g_cpu.A[5] = m68k_read32(is + interrupt::is_Code);
    g_cpu.A[6] = os_sysbase;
    os_chiama_68k(g_cpu.A[5]);
    g_cpu = salvati;
}
