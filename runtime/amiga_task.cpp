// Guest tasks as fibers (see amiga_task.h). All fibers run on the main
// thread and exactly one runs at a time, so none of this needs locking.
#include "runtime/amiga_task.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "os/device.h"
#include "os/exec.h"
#include "os/strutture/execbase.h"
#include "os/strutture/task.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/piattaforma_fibre.h"

namespace {

// The task table: s_n slots in use, s_corrente the running one.
struct StatoTask {
    GuestTaskContext t[MAX_TASK];
    int32_t n;
    int32_t corrente;
    bool avvisato; // the give-up line of a frameless wait was printed
};
StatoTask s;

// Slot 0 is the main program's task on the main thread's fiber.
void imposta_principale() {
    if (s.n > 0) return;
    s.t[0] = {};
    s.t[0].task = os_task;
    s.t[0].fibra = fibra_del_thread();
    s.t[0].vivo = 1;
    s.n = 1;
    s.corrente = 0;
}

void scrivi_stato(uint32_t t, uint8_t stato) {
    if (t) m68k_write8(t + task::tc_State, stato);
}

// Switches to slot i; with salva, the running slot's translation state is
// kept first (a dying task's is not). Returns when a switch comes back.
void passa_a(int32_t i, bool salva = true) {
    if (i == s.corrente) return;
    GuestTaskContext &da = s.t[s.corrente];
    if (salva && da.vivo) {
        da.registri = g_cpu;
        da.pila_ombra = glue_pila_ombra(nullptr);
        da.pendenti = *glue_rte_pending();
        da.cornice = recomp_tail_frame_get();
    }
    s.corrente = i;
    GuestTaskContext &a = s.t[i];
    g_cpu = a.registri;
    glue_pila_ombra(a.pila_ombra);
    *glue_rte_pending() = a.pendenti;
    recomp_tail_frame_set(a.cornice);
    os_task = a.task;
    if (os_sysbase) m68k_write32(os_sysbase + execbase::ThisTask, a.task);
    fibra_passa(a.fibra);
}

// Leaves a slot that has just died for the first alive one; never returns.
void passa_al_primo_vivo(int32_t morto) {
    for (int32_t j = 0; j < s.n; j++)
        if (j != morto && s.t[j].vivo) {
            passa_a(j, false);
            break;
        }
    // Slot 0 lives as long as the program, so the loop always switches.
    amiga_diag("[os]", "nessun task vivo\n");
    abort();
}

bool pronto(int32_t i) {
    const GuestTaskContext &c = s.t[i];
    if (!c.vivo) return false;
    if (c.quadro_sveglia != 0) return g_os_quadri >= c.quadro_sveglia;
    if (m68k_read8(c.task + task::tc_State) != task::TS_WAIT) return true;
    return (m68k_read32(c.task + task::tc_SigRecvd) & m68k_read32(c.task + task::tc_SigWait)) != 0;
}

// The next ready slot after the running one, round robin; -1 for none. A
// parked secondary task waits for the per-frame step instead.
int32_t candidato() {
    for (int32_t k = 1; k <= s.n; k++) {
        const int32_t c = (s.corrente + k) % s.n;
        if (c == s.corrente) continue;
        if (pronto(c) && (c == 0 || s.t[c].quadro_sveglia == 0)) return c;
    }
    return -1;
}

void corpo(void *dati) {
    const int32_t i = int32_t(reinterpret_cast<intptr_t>(dati));
    const uint32_t t = s.t[i].task;
    g_cpu = {};
    g_cpu.A[7] = m68k_read32(t + task::tc_SPReg);
    scrivi_stato(t, task::TS_RUN);
    os_chiama_68k(s.t[i].ingresso);
    if (s.t[i].ingresso_finale != 0) os_chiama_68k(s.t[i].ingresso_finale);
    s.t[i].vivo = 0;
    os_togli(t);
    passa_al_primo_vivo(i);
}

// The main task's end of the current frame. The frame function returns at
// once when it is called from inside a frame (a vertical-blank server's
// Wait, say): then the clock moves on by one frame here, with the device
// step and the ready tasks, so that timers and other tasks can still end
// the wait. True when the frame function itself ended a frame.
bool quadro_principale() {
    const uint64_t prima = g_os_quadri;
    if (os_quadro) os_quadro();
    if (g_os_quadri != prima) return true;
    g_os_quadri++;
    os_device_quadro();
    os_task_quadro();
    return false;
}

} // namespace

void os_task_aggiungi(uint32_t t, uint32_t ingresso, uint32_t ingresso_finale) {
    imposta_principale();
    if (s.n >= MAX_TASK) {
        amiga_diag("[os]", "troppi task\n");
        return;
    }
    const int32_t i = s.n;
    GuestTaskContext &c = s.t[i];
    c = {};
    c.task = t;
    c.ingresso = ingresso;
    c.ingresso_finale = ingresso_finale;
    c.pila_ombra = glue_pila_ombra_nuova();
    c.fibra = c.pila_ombra ? fibra_crea(corpo, reinterpret_cast<void *>(intptr_t(i))) : nullptr;
    if (!c.fibra) {
        // The host cannot give the task a stack: it is not started, as a
        // full table would leave it.
        free(c.pila_ombra);
        c = {};
        amiga_diag("[os]", "memoria esaurita per il task $%06X\n", t);
        return;
    }
    c.vivo = 1;
    s.n++;

    m68k_write8(t + nodo::ln_Type, NT_TASK);
    scrivi_stato(t, task::TS_READY);
    if (m68k_read32(t + task::tc_SigAlloc) == 0) m68k_write32(t + task::tc_SigAlloc, 0xFFFF);
    if (os_sysbase) os_accoda_pri(os_sysbase + execbase::TaskReady, t);
    if (os_traccia) {
        char nome[65];
        os_leggi_stringa(m68k_read32(t + nodo::ln_Name), nome, sizeof nome);
        amiga_diag("[os]", "AddTask(\"%s\") ingresso $%06X pila $%06X\n", nome, ingresso,
                   m68k_read32(t + task::tc_SPReg));
    }
    const uint32_t chiamante = s.t[s.corrente].task;
    scrivi_stato(chiamante, task::TS_READY);
    passa_a(i);
    scrivi_stato(chiamante, task::TS_RUN);
}

void os_task_togli(uint32_t t) {
    imposta_principale();
    if (t == s.t[0].task) {
        amiga_diag("[os]", "RemTask del programma: fine\n");
        exit(0);
    }
    int32_t k = -1;
    for (int32_t j = 1; j < s.n; j++)
        if (s.t[j].vivo && s.t[j].task == t) k = j;
    os_togli(t);
    if (k < 0) return;
    s.t[k].vivo = 0;
    if (k == s.corrente) passa_al_primo_vivo(k);
}

uint32_t os_task_attendi(uint32_t maschera) {
    if (maschera == 0 || os_task == 0) return 0;
    const uint32_t t = os_task;
    int passi = 0;
    for (;;) {
        const uint32_t ricevuti = m68k_read32(t + task::tc_SigRecvd);
        const uint32_t arrivati = ricevuti & maschera;
        if (arrivati != 0) {
            m68k_write32(t + task::tc_SigRecvd, ricevuti & ~arrivati);
            scrivi_stato(t, task::TS_RUN);
            return arrivati;
        }
        m68k_write32(t + task::tc_SigWait, maschera);
        scrivi_stato(t, task::TS_WAIT);
        if (s.n > 0) {
            const int32_t c = candidato();
            if (c >= 0) {
                passa_a(c);
                continue;
            }
            if (s.corrente != 0) {
                passa_a(0);
                continue;
            }
        }
        if (os_attesa_breve()) continue;
        if (quadro_principale()) continue;
        // Only frames moved on from inside a frame count: a program that
        // waits across real frames for input may wait as long as it likes.
        if (++passi >= MAX_PASSI_NEL_QUADRO) {
            if (!s.avvisato)
                amiga_diag("[os]",
                           "Wait($%08X) dentro un quadro: nessun segnale in %d quadri, "
                           "ritorna 0\n",
                           maschera, MAX_PASSI_NEL_QUADRO);
            s.avvisato = true;
            scrivi_stato(t, task::TS_RUN);
            return 0;
        }
    }
}

int os_task_attendi_quadro() {
    if (os_task_secondario()) {
        GuestTaskContext &c = s.t[s.corrente];
        c.quadro_sveglia = g_os_quadri + 1;
        passa_a(0);
        c.quadro_sveglia = 0;
        return 1;
    }
    return quadro_principale() ? 1 : 0;
}

int os_task_secondario() {
    return s.n > 0 && s.corrente != 0;
}

void os_task_quadro() {
    if (s.n < 2 || s.corrente != 0) return;
    for (int32_t i = 1; i < s.n; i++) {
        if (!pronto(i)) continue;
        scrivi_stato(s.t[0].task, task::TS_READY);
        passa_a(i);
        scrivi_stato(s.t[0].task, task::TS_RUN);
    }
}

int32_t os_task_n() {
    return s.n;
}

int32_t os_task_corrente() {
    return s.corrente;
}

const GuestTaskContext *os_task_slot(int32_t i) {
    return (i >= 0 && i < s.n) ? &s.t[i] : nullptr;
}

void os_task_azzera() {
    if (s.corrente != 0) return;
    for (int32_t i = 1; i < s.n; i++) {
        fibra_libera(s.t[i].fibra);
        free(s.t[i].pila_ombra);
    }
    s = {};
}
