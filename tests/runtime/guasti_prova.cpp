// amiga-guasti-prova FAULT [ARG]: sets up a known guest state, installs
// crash reporting and then causes the fault it is asked for, so that the
// death tests can watch the lines, files and exit status it leaves.
//
// Faults: miss ADDRESS (hex), trap N, illegale, segv, bus, ill, fpe, abort,
// overflow, guardia [tolta], due_thread, thread_trabocca, uscita.
// With AMIGA_PROVA_LEGGERO set, the crash filter's last chance only prints
// its text instead of making the 256 MB emergency save.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_guasti.h"
#include "runtime/amiga_memoria.h"
#include "runtime/piattaforma_fibre.h"

// Each function that faults, or whose frames the exit report shows, sits
// in a section of its own; the linker marks the section's ends, so the
// announcement below gives the function's whole extent whatever code the
// optimiser made of it, and the tests need not guess its length.
#define IN_SEZIONE(nome) __attribute__((noinline, section(#nome)))
#define ESTREMI(nome) extern "C" const char __start_##nome[], __stop_##nome[];
ESTREMI(guasto_segv)
ESTREMI(guasto_bus)
ESTREMI(guasto_ill)
ESTREMI(guasto_fpe)
ESTREMI(guasto_guardia)
ESTREMI(guasto_uscita)

namespace {

volatile int g_zero = 0;
volatile uintptr_t g_indirizzo_nullo = 0x10;
std::atomic<int> g_pronti{0};

void ultima_leggera(const char *testo) {
    fprintf(stderr, "[prova] ultima: %s\n", testo);
    // Long enough for a second crashing thread to reach the filter.
    usleep(200 * 1000);
}

uintptr_t base_eseguibile() {
    Dl_info dl;
    if (!dladdr(reinterpret_cast<void *>(&base_eseguibile), &dl)) return 0;
    return uintptr_t(dl.dli_fbase);
}

// Where a fault happens, as the offsets in the executable of the start
// and the end of its function's section, for the test to compare with the
// reports.
void annuncia(const char *nome, const char *inizio, const char *fine) {
    const uintptr_t base = base_eseguibile();
    printf("base %p\n%s +%lX-%lX\n", reinterpret_cast<void *>(base), nome,
           (unsigned long)(uintptr_t(inizio) - base), (unsigned long)(uintptr_t(fine) - base));
    fflush(stdout);
}
#define ANNUNCIA(nome) annuncia(#nome, __start_guasto_##nome, __stop_guasto_##nome)

IN_SEZIONE(guasto_segv) void scrivi_a_nulla() {
    *reinterpret_cast<volatile uint32_t *>(g_indirizzo_nullo) = 0xDEADBEEF;
}

IN_SEZIONE(guasto_ill) void istruzione_illegale() {
    __builtin_trap();
}

IN_SEZIONE(guasto_fpe) void dividi_per_zero() {
    volatile int r = 7 / g_zero;
    (void)r;
}

IN_SEZIONE(guasto_bus) void leggi_oltre_il_file() {
    char nome[] = "/tmp/amiga-guasti-XXXXXX";
    int fd = mkstemp(nome);
    if (fd < 0) exit(90);
    unlink(nome);
    void *p = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) exit(91);
    volatile uint8_t b = *static_cast<volatile uint8_t *>(p);
    (void)b;
}

__attribute__((noinline)) int ricorri(int n) {
    volatile char spazio[512];
    spazio[0] = char(n);
    if (g_zero) return spazio[0];
    return ricorri(n + 1) + spazio[0];
}

bool g_togli_guardia = false;

IN_SEZIONE(guasto_guardia) void scrivi_nella_guardia() {
    const long pagina = sysconf(_SC_PAGESIZE);
    auto *p = static_cast<uint8_t *>(
        mmap(nullptr, size_t(2 * pagina), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (p == MAP_FAILED) exit(92);
    mprotect(p + pagina, size_t(pagina), PROT_READ | PROT_WRITE);
    if (!amiga_crash_zona_guardia(p, p + pagina)) exit(93);
    // A freed fiber's zone no longer counts.
    if (g_togli_guardia) amiga_crash_zona_togli(p);
    // A fiber stack growing down past its lowest page.
    *reinterpret_cast<volatile uint8_t *>(p + pagina - 8) = 1;
}

void due_thread() {
    auto corpo = [] {
        g_pronti.fetch_add(1);
        while (g_pronti.load() < 2) {
        }
        scrivi_a_nulla();
    };
    std::thread a(corpo), b(corpo);
    a.join();
    b.join();
}

// A thread that becomes a fiber, as a thread running guest tasks does, and
// then runs off its own small stack: only an alternate stack of its own
// lets the handler run and report it.
void *trabocca_nel_thread(void *) {
    fibra_del_thread();
    ricorri(0);
    return nullptr;
}

void thread_trabocca() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t t;
    if (pthread_create(&t, &attr, trabocca_nel_thread, nullptr) != 0) exit(95);
    pthread_join(t, nullptr);
}

IN_SEZIONE(guasto_uscita) void esci(int profondita) {
    if (profondita > 0) {
        esci(profondita - 1);
        // Keeps the recursion from becoming a loop.
        __asm__ volatile("" ::: "memory");
        return;
    }
    if (!g_zero) exit(0);
}

void esci_in_fondo() {
    esci(30);
}

// A guest state whose every value the tests can recognise.
void prepara_ospite() {
    if (!amiga_memoria_alloca()) exit(94);
    for (int i = 0; i < 8; ++i) {
        g_cpu.D[i] = 0xD0D0D000u + uint32_t(i);
        g_cpu.A[i] = 0xA0A0A000u + uint32_t(i);
    }
    // Near the top of chip and fast RAM: the stack dump reads past it.
    g_cpu.A[7] = 0x9FFFF0;
    m68k_write32(0x9FFFF0, 0x0023A456);
    m68k_write32(0x9FFFF4, 0x11223344);
    m68k_write32(0x9FFFF8, 0x55667788);
    m68k_write32(0x9FFFFC, 0x99AABBCC);
    m68k_write8(0x1234, 0xA5);
    m68k_write8(0x8001000, 0x5A);
    g_os_quadri = 42;
    os_task = 0x1234;
}

} // namespace

int main(int argc, char **argv) {
    // The tests want the signal, not a core file in their folder.
    rlimit niente{0, 0};
    setrlimit(RLIMIT_CORE, &niente);
    // The overflow test recurses until the main stack runs out: keep that
    // at most 8 MB whatever limit the shell gave.
    rlimit pila;
    if (getrlimit(RLIMIT_STACK, &pila) == 0 && pila.rlim_cur > 8u * 1024 * 1024) {
        pila.rlim_cur = 8u * 1024 * 1024;
        setrlimit(RLIMIT_STACK, &pila);
    }
    if (argc < 2) return 64;
    const char *guasto = argv[1];
    const char *argomento = argc > 2 ? argv[2] : "0";

    prepara_ospite();
    amiga_crash_init(getenv("AMIGA_PROVA_LEGGERO") ? ultima_leggera : salva_emergenza);

    if (!strcmp(guasto, "miss"))
        genesis_log_dispatch_miss(uint32_t(strtoul(argomento, nullptr, 16)));
    if (!strcmp(guasto, "trap")) m68k_trap_vector(32 + atoi(argomento));
    if (!strcmp(guasto, "illegale")) m68k_illegal_trap(0x23A010, 0x4AFC);
    if (!strcmp(guasto, "segv")) {
        ANNUNCIA(segv);
        scrivi_a_nulla();
    } else if (!strcmp(guasto, "bus")) {
        ANNUNCIA(bus);
        leggi_oltre_il_file();
    } else if (!strcmp(guasto, "ill")) {
        ANNUNCIA(ill);
        istruzione_illegale();
    } else if (!strcmp(guasto, "fpe")) {
        ANNUNCIA(fpe);
        dividi_per_zero();
    } else if (!strcmp(guasto, "abort")) {
        abort();
    } else if (!strcmp(guasto, "overflow")) {
        return ricorri(0) & 1;
    } else if (!strcmp(guasto, "guardia")) {
        g_togli_guardia = !strcmp(argomento, "tolta");
        ANNUNCIA(guardia);
        scrivi_nella_guardia();
    } else if (!strcmp(guasto, "due_thread")) {
        due_thread();
    } else if (!strcmp(guasto, "thread_trabocca")) {
        thread_trabocca();
    } else if (!strcmp(guasto, "uscita")) {
        g_os_quadri = 0x100000007ull; // the report shows the low 32 bits
        ANNUNCIA(uscita);
        esci_in_fondo();
    }
    return 65;
}
