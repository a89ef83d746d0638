// The fiber layer: switches both ways, each fiber on its own stack, and a
// fiber freed once it will never run again.
#include <gtest/gtest.h>

#include <string>

#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"
#include "runtime/piattaforma_fibre.h"

namespace {

struct Giro {
    Fibra *ritorno;
    std::string traccia;
    const void *pila;
};

void corpo(void *dati) {
    Giro *g = static_cast<Giro *>(dati);
    int locale = 0;
    g->pila = &locale;
    for (int i = 0; i < 3; i++) {
        g->traccia += char('a' + i);
        fibra_passa(g->ritorno);
    }
    for (;;)
        fibra_passa(g->ritorno);
}

TEST(Fibre, SwitchBackAndForthOnTheirOwnStacks) {
    Fibra *thread = fibra_del_thread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(fibra_del_thread(), thread);
    Giro uno{thread, "", nullptr}, due{thread, "", nullptr};
    Fibra *f1 = fibra_crea(corpo, &uno);
    Fibra *f2 = fibra_crea(corpo, &due);
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(uno.traccia, "") << "a new fiber runs only when switched to";
    for (int i = 0; i < 3; i++) {
        fibra_passa(f1);
        EXPECT_EQ(fibra_corrente(), thread);
        fibra_passa(f2);
        fibra_passa(f2);
    }
    EXPECT_EQ(uno.traccia, "abc");
    EXPECT_EQ(due.traccia, "abc");
    // The two stacks are apart by at least a stack's size.
    const char *a = static_cast<const char *>(uno.pila), *b = static_cast<const char *>(due.pila);
    EXPECT_GE(a > b ? size_t(a - b) : size_t(b - a), FIBRA_PILA);
    fibra_passa(thread); // to itself: nothing
    fibra_libera(f1);
    fibra_libera(f2);
    fibra_libera(thread); // the thread's own: refused
    EXPECT_EQ(fibra_corrente(), thread);
}

__attribute__((noinline)) int ricorri(int n) {
    volatile char spazio[512];
    spazio[0] = char(n);
    if (n < 0) return spazio[0];
    return ricorri(n + 1) + spazio[0];
}

void trabocca(void *) {
    ricorri(0);
    for (;;) {
    }
}

void nessuna_ultima(const char *) {}

using FibreDeathTest = ::testing::Test;

// Below each fiber's stack lies a guard page registered with the crash
// reporter: running into it is a stack overflow, not an access violation.
TEST(FibreDeathTest, RunningOffAFiberStackIsReportedAsAStackOverflow) {
    EXPECT_DEATH(
        {
            if (!amiga_memoria_alloca()) exit(94);
            amiga_crash_init(nessuna_ultima);
            fibra_passa(fibra_crea(trabocca, nullptr));
        },
        "eccezione \\$C00000FD");
}

} // namespace
