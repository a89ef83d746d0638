// Fibers over POSIX ucontext: cooperative host stacks on the main thread,
// each with a guard page below it, switched only by an explicit call.
#pragma once

#include <cstddef>

struct Fibra;

// The stack size every new fiber gets.
constexpr size_t FIBRA_PILA = 1024 * 1024;

// The calling thread as a fiber, made on the first call; the same record
// afterwards. Needed before the first switch.
Fibra *fibra_del_thread();
// A new fiber that will run corpo(dati) on its own stack when first
// switched to; null when the host has no memory for it. The body must
// never return: it ends by switching away for good.
Fibra *fibra_crea(void (*corpo)(void *dati), void *dati);
// Switches from the running fiber to the given one; returns when some
// fiber switches back to the caller's.
void fibra_passa(Fibra *verso);
// The running fiber (null before fibra_del_thread).
Fibra *fibra_corrente();
// Frees a fiber made by fibra_crea that is not running and will never be
// switched to again; its guard zone is given back.
void fibra_libera(Fibra *fibra);
