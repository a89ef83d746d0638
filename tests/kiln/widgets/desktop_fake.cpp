/*
 * Answers the pickers' dialog calls from g_fake instead of a desktop. Each dialog callback counts
 * itself, records its arguments and returns the preset answer. The folder dialog takes no
 * patterns, so those fields keep what an earlier call left.
 */
#include "tests/kiln/widgets/desktop_fake.h"

#include <cstdio>

FakeDesktop g_fake;

namespace {

int fake_answer(const char *title, char *out, size_t size) {
    g_fake.title_null = title == nullptr;
    g_fake.title = title ? title : "";
    // Other answers leave out untouched; a long path is cut to size.
    if (g_fake.answer == 1) snprintf(out, size, "%s", g_fake.chosen.c_str());
    return g_fake.answer;
}

void fake_seen(const char *const *patterns, int count, const char *description) {
    g_fake.patterns_null = patterns == nullptr;
    g_fake.patterns.clear();
    // The null test sits in the condition, so null patterns with a count of 3 record an empty
    // list.
    for (int i = 0; patterns && i < count; ++i)
        g_fake.patterns.emplace_back(patterns[i]);
    g_fake.count = count;
    g_fake.description_null = description == nullptr;
    g_fake.description = description ? description : "";
}

} // namespace

PickPlatform fake_platform() {
    return {
        [] { return g_fake.available; },
        [](const char *t, const char *const *p, int n, const char *d, char *out, size_t size) {
            ++g_fake.file_calls;
            fake_seen(p, n, d);
            return fake_answer(t, out, size);
        },
        [](const char *t, const char *const *p, int n, const char *d, char *out, size_t size) {
            ++g_fake.save_calls;
            fake_seen(p, n, d);
            return fake_answer(t, out, size);
        },
        [](const char *t, char *out, size_t size) {
            ++g_fake.folder_calls;
            return fake_answer(t, out, size);
        },
    };
}
