// The fiber layer: each fiber's stack is its own mapping, with one page
// below it left inaccessible so that an overflow faults at once (and is
// reported as a stack overflow through the crash guard zones) instead of
// running into the next fiber's stack.
#include "runtime/piattaforma_fibre.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"

struct Fibra {
    ucontext_t contesto;
    void *mappa; // guard page + stack; null for the thread's own fiber
    size_t dim_mappa;
    size_t pagina;
    void (*corpo)(void *);
    void *dati;
};

namespace {

Fibra s_thread;
bool s_thread_pronto = false;
Fibra *s_corrente = nullptr;

// makecontext passes int arguments only: the fiber's address travels in
// two halves.
void ingresso(unsigned int alto, unsigned int basso) {
    Fibra *f = reinterpret_cast<Fibra *>((uintptr_t(alto) << 32) | uintptr_t(basso));
    f->corpo(f->dati);
    // A body that returns has nowhere to go: the thread's fiber is the
    // only safe place left.
    amiga_diag("[fibre]", "il corpo di una fibra e' tornato\n");
    abort();
}

} // namespace

Fibra *fibra_del_thread() {
    // Guest tasks run on this thread from now on: a crash on any of their
    // stacks is reported from the thread's alternate stack.
    amiga_crash_thread();
    if (!s_thread_pronto) {
        s_thread = {};
        s_thread_pronto = true;
        if (!s_corrente) s_corrente = &s_thread;
    }
    return &s_thread;
}

Fibra *fibra_crea(void (*corpo)(void *), void *dati) {
    fibra_del_thread();
    const long p = sysconf(_SC_PAGESIZE);
    const size_t pagina = p > 0 ? size_t(p) : 4096;
    const size_t dim = FIBRA_PILA + pagina;
    void *mappa = mmap(nullptr, dim, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mappa == MAP_FAILED) return nullptr;
    if (mprotect(mappa, pagina, PROT_NONE) != 0) {
        munmap(mappa, dim);
        return nullptr;
    }
    Fibra *f = static_cast<Fibra *>(calloc(1, sizeof(Fibra)));
    if (!f) {
        munmap(mappa, dim);
        return nullptr;
    }
    f->mappa = mappa;
    f->dim_mappa = dim;
    f->pagina = pagina;
    f->corpo = corpo;
    f->dati = dati;
    getcontext(&f->contesto);
    f->contesto.uc_stack.ss_sp = static_cast<char *>(mappa) + pagina;
    f->contesto.uc_stack.ss_size = FIBRA_PILA;
    f->contesto.uc_link = nullptr;
    const uintptr_t indirizzo = reinterpret_cast<uintptr_t>(f);
    makecontext(&f->contesto, reinterpret_cast<void (*)()>(ingresso), 2, unsigned(indirizzo >> 32),
                unsigned(indirizzo & 0xFFFFFFFFu));
    amiga_crash_zona_guardia(mappa, static_cast<char *>(mappa) + pagina);
    return f;
}

void fibra_passa(Fibra *verso) {
    fibra_del_thread();
    Fibra *da = s_corrente;
    if (!verso || verso == da) return;
    s_corrente = verso;
    swapcontext(&da->contesto, &verso->contesto);
}

Fibra *fibra_corrente() {
    return s_corrente;
}

void fibra_libera(Fibra *f) {
    if (!f || f == &s_thread || f == s_corrente) return;
    amiga_crash_zona_togli(f->mappa);
    munmap(f->mappa, f->dim_mappa);
    free(f);
}
