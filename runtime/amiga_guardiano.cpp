// The watchdog over the guest thread's native calls and frames.
//
// The guest runs on fibers of one host thread; its CPU clock
// (pthread_getcpuclockid) counts every fiber's work and stands still while
// the process is stopped. The watchdog thread samples that clock and the
// mark a few times a second: when the mark has not moved for longer than
// the limit of that clock, the call or frame it names has run too long.
// The guest thread itself then ends the program (a signal sent to it), so
// that the record, the registers and the emergency save are its own, as
// for any guest fault.
#include "runtime/amiga_guardiano.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/librerie.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_log.h"
#include "runtime/debug/amiga_debug.h"

std::atomic<uint64_t> g_guardiano_marca{0};

namespace {

constexpr double LIMITE_NORMALE = 10.0;
// A guest fault's exit status.
constexpr int USCITA_GUARDIANO = 3;
// The samples: a twentieth of the limit, within these bounds, so that a
// trip comes at most a few percent late and the thread costs nothing.
constexpr double CAMPIONE_MIN = 0.01;
constexpr double CAMPIONE_MAX = 0.25;
// After the signal, the guest thread has this long (wall time) to make
// its save and exit; when it cannot (interrupted inside a lock the save
// needs), the watchdog ends the process itself.
constexpr int ATTESA_USCITA_S = 60;
// The signal that tells the guest thread it ran too long.
constexpr int SEGNALE = SIGXCPU;

struct Guardiano {
    bool avviato;
    double limite;
    pthread_t ospite;
    clockid_t orologio;
    // Host dialogs open, and the fault path.
    std::atomic<int> pausa;
    // Set by the watchdog before the signal: what ran, and how long.
    std::atomic<int> scattato;
    std::atomic<uint32_t> cosa;
    std::atomic<uint64_t> millisecondi;
};
Guardiano s_g;

double secondi(const timespec &t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void dormi(double s) {
    timespec t;
    t.tv_sec = time_t(s);
    t.tv_nsec = long((s - double(t.tv_sec)) * 1e9);
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// On the guest thread, inside whatever ran too long.
void allo_scatto(int segnale, siginfo_t *, void *) {
    if (!s_g.scattato.load()) {
        // Not ours: the CPU time limit of the host (RLIMIT_CPU), which
        // ends the process as it would have without us.
        signal(segnale, SIG_DFL);
        raise(segnale);
        return;
    }
    char cosa[160];
    amiga_guardiano_descrivi(s_g.cosa.load(), cosa, sizeof cosa);
    const double s = double(s_g.millisecondi.load()) / 1000.0;
    amiga_diag("[guardiano]",
               "%s: %.1f s di CPU senza tornare e senza un quadro (limite %.1f s), al quadro "
               "%llu\n",
               cosa, s, s_g.limite, (unsigned long long)g_os_quadri);
    amiga_esame("[guardiano] %s: %.1f s di CPU senza tornare", cosa, s);
    char testo[200];
    snprintf(testo, sizeof testo, "guardiano: %s non torna", cosa);
    salva_emergenza(testo);
    exit(USCITA_GUARDIANO);
}

[[noreturn]] void esci_da_qui() {
    static const char riga[] =
        "[guardiano] il programma non esce dopo il segnale del guardiano: lo chiudo io\n";
    ssize_t w = write(2, riga, sizeof riga - 1);
    (void)w;
    _exit(USCITA_GUARDIANO);
}

void *sorveglia(void *) {
    const double campione = std::clamp(s_g.limite / 20, CAMPIONE_MIN, CAMPIONE_MAX);
    uint32_t sequenza = 0;
    double cpu_marca = -1;
    for (;;) {
        dormi(campione);
        const uint64_t marca = g_guardiano_marca.load(std::memory_order_relaxed);
        timespec t;
        if (clock_gettime(s_g.orologio, &t) != 0) return nullptr; // the thread is gone
        const double cpu = secondi(t);
        // The mark moved somewhere since the last sample: its time is
        // taken from here, which makes a trip at most one sample late.
        if (cpu_marca < 0 || uint32_t(marca >> 32) != sequenza || s_g.pausa.load() > 0) {
            sequenza = uint32_t(marca >> 32);
            cpu_marca = cpu;
            continue;
        }
        if (cpu - cpu_marca <= s_g.limite) continue;
        s_g.cosa.store(uint32_t(marca));
        s_g.millisecondi.store(uint64_t((cpu - cpu_marca) * 1000));
        s_g.scattato.store(1);
        pthread_kill(s_g.ospite, SEGNALE);
        dormi(ATTESA_USCITA_S);
        esci_da_qui();
    }
}

} // namespace

double amiga_guardiano_limite(const char *testo) {
    if (!testo) return LIMITE_NORMALE;
    char *fine = nullptr;
    const double v = strtod(testo, &fine);
    if (fine == testo || *fine != 0 || !(v == v)) {
        amiga_diag("[guardiano]", "AMIGA_GUARDIANO=%s non e' un numero di secondi: limite %.0f s\n",
                   testo, LIMITE_NORMALE);
        return LIMITE_NORMALE;
    }
    return v > 0 ? v : 0;
}

void amiga_guardiano_descrivi(uint32_t cosa, char *testo, size_t dimensione) {
    if (cosa == GUARDIANO_QUADRO)
        snprintf(testo, dimensione, "il quadro %llu", (unsigned long long)g_os_quadri);
    else if (cosa == GUARDIANO_OSPITE)
        snprintf(testo, dimensione, "il codice dell'ospite fuori dalle chiamate");
    else
        os_nome_chiamata(int(cosa >> 16) - 1, cosa & 0xFFFFu, testo, dimensione);
}

void amiga_guardiano_pausa(int acceso) {
    s_g.pausa.fetch_add(acceso ? 1 : -1);
}

void amiga_guardiano_avvia() {
    if (s_g.avviato) return;
    s_g.avviato = true;
    s_g.limite = amiga_guardiano_limite(getenv("AMIGA_GUARDIANO"));
    if (s_g.limite <= 0) return;
    s_g.ospite = pthread_self();
    if (pthread_getcpuclockid(s_g.ospite, &s_g.orologio) != 0) {
        amiga_diag("[guardiano]", "nessun orologio di CPU per il thread dell'ospite: spento\n");
        return;
    }
    struct sigaction sa {};
    sa.sa_sigaction = allo_scatto;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SEGNALE, &sa, nullptr);

    // The watchdog takes none of the process's signals: they stay for the
    // threads that expect them.
    sigset_t tutti, prima;
    sigfillset(&tutti);
    pthread_sigmask(SIG_SETMASK, &tutti, &prima);
    pthread_t t;
    const int errore = pthread_create(&t, nullptr, sorveglia, nullptr);
    pthread_sigmask(SIG_SETMASK, &prima, nullptr);
    if (errore != 0) {
        amiga_diag("[guardiano]", "il thread del guardiano non parte: spento\n");
        return;
    }
    pthread_detach(t);
}
