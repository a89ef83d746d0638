// A recording destination for host input, in place of intuition's entry
// points: every call is kept in order.
#pragma once

#include <cstdint>
#include <vector>

namespace prova {

struct Chiamata {
    char tipo; // 'm' os_intuition_mouse, 't' os_intuition_tasto, 'c' os_intuition_centrale
    int32_t a, b, c, d;
    bool operator==(const Chiamata &) const = default;
};
extern std::vector<Chiamata> g_chiamate;

} // namespace prova
