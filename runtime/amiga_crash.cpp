#include "runtime/amiga_crash.h"

#include "runtime/amiga_cartella.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "runtime/amiga_avvio.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_log.h"

namespace {

// Windows exception codes: the reports keep the format the tools that read
// them know, so each fatal signal is printed as the exception that means
// the same.
constexpr uint32_t ECC_ACCESSO = 0xC0000005u;    // access violation
constexpr uint32_t ECC_PILA = 0xC00000FDu;       // stack overflow
constexpr uint32_t ECC_ISTRUZIONE = 0xC000001Du; // illegal instruction
constexpr uint32_t ECC_DIVISIONE = 0xC0000094u;  // integer divide by zero
constexpr uint32_t ECC_ABORT = 0xC0000409u;      // the program ended itself (fail fast)
constexpr uint32_t ECC_ASSERZIONE = 0xC0000420u; // assertion failure: never reported early

constexpr size_t PILA_ALTERNATIVA = 64 * 1024;
constexpr int MAX_MODULI = 128;
constexpr int MAX_ZONE_GUARDIA = 64;
constexpr int MAX_PILA_USCITA = 24;
constexpr int MAX_PILA_CRASH = 40;
// The main stack's guard: a megabyte on either side of the lowest address
// the host lets it grow to. Under a stack limit the fault lands just below
// that address; without one the stack runs into the kernel's gap of 256
// pages above the mapping beneath, just above it.
constexpr uintptr_t GUARDIA_PILA_PRINCIPALE = 1024 * 1024;
// A second crashing thread waits this long for the first one's report and
// save to end the process before it lets its own signal kill it.
constexpr int ATTESA_SECONDO_CRASH_MS = 30000;
// The filter waits at most this long for another thread's first-chance
// lines to be out.
constexpr int ATTESA_PRIMA_OCCASIONE_MS = 2000;

const int SEGNALI[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// A mapped module: the span of its loaded segments.
struct Modulo {
    uintptr_t inizio;
    uintptr_t fine;
};

// A registered guard zone; inizio 0 marks a free slot. The handler reads
// these without a lock, so both ends are atomics, set end first.
struct ZonaGuardia {
    std::atomic<uintptr_t> inizio;
    std::atomic<uintptr_t> fine;
};

struct StatoCrash {
    // The last-chance save, called once by the crash filter.
    std::atomic<void (*)(const char *)> ultima;
    bool installato;
    // Modules mapped when crash reporting was installed; the first is the
    // executable. Read by the handler, which may not take the loader's lock.
    Modulo moduli[MAX_MODULI];
    int n_moduli;
    uintptr_t base_eseguibile;
    ZonaGuardia zone[MAX_ZONE_GUARDIA];
    // Once-only checks: fatal first-chance report, other first-chance
    // report, crash filter.
    std::atomic<int> subito_fatale;
    std::atomic<int> subito_altro;
    std::atomic<int> filtro;
    // First-chance reports being written right now, on any thread: the
    // filter waits for them so that the lines of two threads do not mix.
    std::atomic<int> in_corso;
};
StatoCrash s_crash;
// Serialises the writers of the guard-zone table (never the handler).
std::mutex s_zone_mutex;

// A line put together without stdio, for a process that may be damaged:
// the heap, stdio's locks or the stream buffers may be the broken part.
struct Riga {
    char testo[1024];
    size_t n = 0;

    void metti(const char *s) {
        while (*s && n < sizeof testo)
            testo[n++] = *s++;
    }
    void esa(uint64_t v, int cifre_minime = 1, bool minuscole = false) {
        const char *cifre = minuscole ? "0123456789abcdef" : "0123456789ABCDEF";
        char b[16];
        int k = 0;
        do {
            b[k++] = cifre[v & 15];
            v >>= 4;
        } while (v && k < 16);
        while (k < cifre_minime && k < 16)
            b[k++] = '0';
        while (k > 0 && n < sizeof testo)
            testo[n++] = b[--k];
    }
    void dec(uint64_t v) {
        char b[20];
        int k = 0;
        do {
            b[k++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (k > 0 && n < sizeof testo)
            testo[n++] = b[--k];
    }
    // glibc's %p: 0x and lower-case digits.
    void puntatore(const void *p) {
        metti("0x");
        esa(uintptr_t(p), 1, true);
    }
    // Straight to file descriptor 2, whatever the stderr stream's state.
    void scrivi() const {
        size_t fatto = 0;
        while (fatto < n) {
            ssize_t w = write(2, testo + fatto, n - fatto);
            if (w > 0) {
                fatto += size_t(w);
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else {
                return;
            }
        }
    }
};

int raccogli_modulo(dl_phdr_info *info, size_t, void *) {
    if (s_crash.n_moduli >= MAX_MODULI) return 1;
    uintptr_t basso = UINTPTR_MAX, alto = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        uintptr_t a = info->dlpi_addr + ph.p_vaddr;
        if (a < basso) basso = a;
        if (a + ph.p_memsz > alto) alto = a + ph.p_memsz;
    }
    if (basso >= alto) return 0;
    // The module's base is where its first page is mapped, as the loader
    // reports it (dladdr's dli_fbase).
    basso &= ~uintptr_t(getpagesize() - 1);
    s_crash.moduli[s_crash.n_moduli++] = {basso, alto};
    return 0;
}

// Base of the module holding a, from the table made at start; 0 when none.
uintptr_t modulo_registrato(uintptr_t a) {
    for (int i = 0; i < s_crash.n_moduli; ++i)
        if (a >= s_crash.moduli[i].inizio && a < s_crash.moduli[i].fine)
            return s_crash.moduli[i].inizio;
    return 0;
}

bool in_zona_guardia(uintptr_t a) {
    for (const ZonaGuardia &z : s_crash.zone) {
        uintptr_t inizio = z.inizio.load(std::memory_order_acquire);
        if (inizio && a >= inizio && a < z.fine.load(std::memory_order_relaxed)) return true;
    }
    return false;
}

void registra_zona(uintptr_t inizio, uintptr_t fine, bool *fatto) {
    std::lock_guard<std::mutex> chiave(s_zone_mutex);
    for (ZonaGuardia &z : s_crash.zone) {
        if (z.inizio.load(std::memory_order_relaxed)) continue;
        z.fine.store(fine, std::memory_order_relaxed);
        z.inizio.store(inizio, std::memory_order_release);
        *fatto = true;
        return;
    }
    *fatto = false;
}

// The main thread's stack grows down to the limit the host gives it; a
// fault just below that limit is the main stack overflowing.
void guardia_pila_principale() {
    if (pid_t(syscall(SYS_gettid)) != getpid()) return;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void *base = nullptr;
    size_t dimensione = 0;
    int esito = pthread_attr_getstack(&attr, &base, &dimensione);
    pthread_attr_destroy(&attr);
    if (esito != 0 || !base) return;
    uintptr_t basso = uintptr_t(base);
    uintptr_t inizio = basso > GUARDIA_PILA_PRINCIPALE ? basso - GUARDIA_PILA_PRINCIPALE : 1;
    bool fatto;
    registra_zona(inizio, basso + GUARDIA_PILA_PRINCIPALE, &fatto);
}

uint32_t codice_di(int segnale, const siginfo_t *info) {
    switch (segnale) {
    case SIGSEGV:
        return in_zona_guardia(uintptr_t(info->si_addr)) ? ECC_PILA : ECC_ACCESSO;
    case SIGILL:
        return ECC_ISTRUZIONE;
    case SIGFPE:
        return ECC_DIVISIONE;
    case SIGABRT:
        return ECC_ABORT;
    default:
        return ECC_ACCESSO;
    }
}

// The faulting instruction's address.
uintptr_t indirizzo_di(int segnale, const siginfo_t *info, const void *contesto) {
    const ucontext_t *uc = static_cast<const ucontext_t *>(contesto);
#if defined(__x86_64__)
    if (uc) return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc) return uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
#endif
    // Without the context, SIGILL and SIGFPE still name the instruction.
    return (segnale == SIGILL || segnale == SIGFPE) ? uintptr_t(info->si_addr) : 0;
}

bool in_scrittura(const void *contesto) {
#if defined(__x86_64__)
    // Page-fault error code: bit 1 is set for a write.
    const ucontext_t *uc = static_cast<const ucontext_t *>(contesto);
    return uc && (uc->uc_mcontext.gregs[REG_ERR] & 2);
#else
    (void)contesto;
    return false;
#endif
}

void metti_pila(Riga &r, void *const *pila, int n) {
    for (int i = 0; i < n; ++i) {
        r.metti(" +");
        r.esa(uintptr_t(pila[i]) - s_crash.base_eseguibile);
    }
}

void dormi_ms(int ms) {
    timespec t{ms / 1000, long(ms % 1000) * 1000 * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// First chance: said the moment it happens, before anything else can go
// wrong, and only for the first fault of each kind.
void riporta_subito(uint32_t codice, uintptr_t indirizzo) {
    const bool fatale = codice == ECC_ACCESSO || codice == ECC_PILA || codice == ECC_ISTRUZIONE;
    if (fatale) {
        if (s_crash.subito_fatale.fetch_add(1) != 0) return;
        volatile char sulla_pila = 0;
        uintptr_t base = modulo_registrato(indirizzo);
        Riga r;
        r.metti("[crash] (subito) eccezione $");
        r.esa(codice, 8);
        r.metti(" a +$");
        r.esa(base ? indirizzo - base : 0);
        r.metti(" del modulo, pila ");
        r.puntatore(const_cast<const char *>(&sulla_pila));
        r.metti("\r\n");
        r.scrivi();
        void *pila[MAX_PILA_CRASH];
        int n = backtrace(pila, MAX_PILA_CRASH);
        Riga p;
        p.metti("[crash] pila:");
        metti_pila(p, pila, n);
        p.metti("\r\n");
        p.scrivi();
    } else if (codice >= 0xC0000000u && codice != ECC_ASSERZIONE) {
        if (s_crash.subito_altro.fetch_add(1) != 0) return;
        Riga r;
        r.metti("[crash] eccezione $");
        r.esa(codice, 8);
        r.metti(" (non fatale finche' nessuno la ferma)\r\n");
        r.scrivi();
    }
}

void prima_occasione(uint32_t codice, uintptr_t indirizzo) {
    s_crash.in_corso.fetch_add(1);
    riporta_subito(codice, indirizzo);
    s_crash.in_corso.fetch_sub(1);
}

// Lets the signal end the process as it would have without us: the
// default action comes back and the signal is raised again; it arrives as
// soon as the handler returns (or the faulting instruction runs again).
void passa_oltre(int segnale) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(segnale, &sa, nullptr);
    raise(segnale);
}

// The crash nobody handles: the report, the emergency save, then the end.
void filtro(int segnale, uint32_t codice, uintptr_t indirizzo, const siginfo_t *info,
            const void *contesto) {
    int libero = 0;
    if (!s_crash.filtro.compare_exchange_strong(libero, 1)) {
        // Another thread is reporting and saving; its signal will end the
        // whole process. Passing ours on at once would cut its emergency
        // save short, so wait for it, within reason.
        dormi_ms(ATTESA_SECONDO_CRASH_MS);
        passa_oltre(segnale);
        return;
    }
    for (int i = 0; i < ATTESA_PRIMA_OCCASIONE_MS / 10 && s_crash.in_corso.load() > 0; ++i)
        dormi_ms(10);

    // The module lookup may use the loader here (best effort): a module
    // loaded after start-up is not in our own table.
    uintptr_t base = modulo_registrato(indirizzo);
    if (!base && indirizzo) {
        Dl_info dl;
        if (dladdr(reinterpret_cast<void *>(indirizzo), &dl) && dl.dli_fbase)
            base = uintptr_t(dl.dli_fbase);
    }
    const unsigned long long scarto = base ? indirizzo - base : 0;
    char riga[256];
    int n = snprintf(riga, sizeof riga, "eccezione $%08lX all'indirizzo %p (modulo %p, +$%llX)",
                     (unsigned long)codice, reinterpret_cast<void *>(indirizzo),
                     reinterpret_cast<void *>(base), scarto);
    // An access violation names the access, unless the signal was sent by
    // another process rather than raised by a fault.
    if (codice == ECC_ACCESSO && info->si_code > 0 && n > 0 && size_t(n) < sizeof riga)
        snprintf(riga + n, sizeof riga - size_t(n), ", %s di %p",
                 in_scrittura(contesto) ? "scrittura" : "lettura", info->si_addr);
    amiga_diag("[crash]", "%s\n", riga);

    char testo[128];
    snprintf(testo, sizeof testo, "crash del programma: eccezione $%08lX a +$%llX del modulo",
             (unsigned long)codice, scarto);
    if (void (*ultima)(const char *) = s_crash.ultima.load()) ultima(testo);
    fflush(stderr);
    passa_oltre(segnale);
}

void gestore(int segnale, siginfo_t *info, void *contesto) {
    const int errno_salvato = errno;
    const uint32_t codice = codice_di(segnale, info);
    const uintptr_t indirizzo = indirizzo_di(segnale, info, contesto);
    prima_occasione(codice, indirizzo);
    filtro(segnale, codice, indirizzo, info, contesto);
    errno = errno_salvato;
}

// At every exit: the frame reached and where the exiting thread was.
__attribute__((noinline)) void rapporto_uscita() {
    void *pila[MAX_PILA_USCITA + 1];
    int n = backtrace(pila, MAX_PILA_USCITA + 1);
    Riga r;
    r.metti("[uscita] exit al quadro ");
    r.dec(uint32_t(g_os_quadri));
    r.metti(", pila:");
    // Frame 0 is this report.
    if (n > 1) metti_pila(r, pila + 1, n - 1);
    r.metti("\r\n");
    r.scrivi();
}

// Each thread has its own alternate stack (sigaltstack is per thread); one
// per thread is enough, and it lives as long as the process.
thread_local bool t_pila_alternativa = false;

void pila_alternativa() {
    if (t_pila_alternativa) return;
    const size_t pagina = size_t(getpagesize());
    // One inaccessible page below, so that a handler running out of room
    // faults cleanly instead of writing over whatever lies beneath.
    void *p = mmap(nullptr, PILA_ALTERNATIVA + pagina, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    mprotect(p, pagina, PROT_NONE);
    stack_t ss{};
    ss.ss_sp = static_cast<char *>(p) + pagina;
    ss.ss_size = PILA_ALTERNATIVA;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(p, PILA_ALTERNATIVA + pagina);
        return;
    }
    t_pila_alternativa = true;
}

} // namespace

void amiga_console_prepara(int debug, const char *titolo) {
    struct stat st;
    if (fstat(1, &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) return;
    if (!debug || !isatty(2)) return;
    // xterm's "set window title" sequence; control characters in the title
    // would end or break it, so they are left out.
    fputs("\033]0;", stderr);
    for (const char *c = titolo ? titolo : "Amiga"; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7F) fputc(*c, stderr);
    fputs(" - debug\007", stderr);
    fflush(stderr);
}

void amiga_crash_init(void (*ultima)(const char *testo)) {
    s_crash.ultima.store(ultima);
    if (s_crash.installato) return;
    s_crash.installato = true;

    // What the handler must not do in a damaged process is done now: the
    // module table, the first backtrace, which loads the unwinder, and the
    // executable's folder the emergency save writes into.
    dl_iterate_phdr(raccogli_modulo, nullptr);
    amiga_cartella_eseguibile();
    if (s_crash.n_moduli > 0) s_crash.base_eseguibile = s_crash.moduli[0].inizio;
    void *prima[1];
    backtrace(prima, 1);

    atexit(rapporto_uscita);
    pila_alternativa();
    guardia_pila_principale();

    struct sigaction sa {};
    sa.sa_sigaction = gestore;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    // One report at a time per thread: a second fault inside the handler
    // is blocked, and the host then ends the process with it.
    for (int s : SEGNALI)
        sigaddset(&sa.sa_mask, s);
    for (int s : SEGNALI)
        sigaction(s, &sa, nullptr);
}

void amiga_crash_thread() {
    pila_alternativa();
}

bool amiga_crash_zona_guardia(const void *inizio, const void *fine) {
    if (!inizio || uintptr_t(fine) <= uintptr_t(inizio)) return false;
    bool fatto;
    registra_zona(uintptr_t(inizio), uintptr_t(fine), &fatto);
    return fatto;
}

void amiga_crash_zona_togli(const void *inizio) {
    if (!inizio) return;
    std::lock_guard<std::mutex> chiave(s_zone_mutex);
    for (ZonaGuardia &z : s_crash.zone) {
        if (z.inizio.load(std::memory_order_relaxed) != uintptr_t(inizio)) continue;
        z.inizio.store(0, std::memory_order_release);
        z.fine.store(0, std::memory_order_relaxed);
        return;
    }
}
