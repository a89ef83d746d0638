// The sanitized tests are worth something only while a finding ends the
// process with the sanitizer's report: each case here commits one fault
// of each kind in a child and expects that report. They fail when the
// executables here lose their sanitizers or their options (a build that
// drops -fsanitize, UBSan left to recover, leaks not looked for).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Indices and values the compiler cannot see through.
volatile size_t g_indice = 0;
volatile int g_valore = 0;

TEST(SentinellaDeathTest, AReadPastAHeapBufferIsReported) {
    EXPECT_DEATH(
        {
            std::vector<uint8_t> dati(16, 0xAA);
            g_indice = dati.size();
            g_valore = dati.data()[g_indice];
        },
        "heap-buffer-overflow");
}

TEST(SentinellaDeathTest, AUseAfterFreeIsReported) {
    EXPECT_DEATH(
        {
            uint8_t *p = static_cast<uint8_t *>(malloc(32));
            memset(p, 1, 32);
            free(p);
            g_valore = p[g_indice];
        },
        "heap-use-after-free");
}

TEST(SentinellaDeathTest, UndefinedBehaviourStopsTheProcess) {
    struct Caso {
        const char *nome;
        void (*fai)();
        const char *rapporto;
    } casi[] = {
        {"signed overflow", [] { g_valore = INT_MAX; g_valore = g_valore + 1 > 0; },
         "signed integer overflow"},
        {"shift past the width", [] { g_indice = 40; g_valore = 1 << g_indice; },
         "shift exponent 40 is too large"},
        {"misaligned read", [] {
             alignas(4) uint8_t byte[8] = {};
             g_indice = 1;
             g_valore = *reinterpret_cast<const uint32_t *>(byte + g_indice) != 0;
         },
         "misaligned address"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_DEATH(c.fai(), c.rapporto);
    }
}

// A block no pointer reaches once this returns.
__attribute__((noinline)) void perdi() {
    void *volatile p = malloc(48);
    memset(p, 2, 48);
    p = nullptr;
}

TEST(SentinellaDeathTest, ALeakFailsTheProcessAtExit) {
    // LeakSanitizer looks at exit: the child is a fresh run of this program
    // (threadsafe style), whose exit is an ordinary one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            perdi();
            exit(0);
        },
        [](int stato) { return WIFEXITED(stato) && WEXITSTATUS(stato) != 0; }, "detected memory leaks");
}

} // namespace
