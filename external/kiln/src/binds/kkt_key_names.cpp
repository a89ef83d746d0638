#include "kkt_key_names.h"

#include <SDL.h>

#include <cstring>

#include "launcher_text.h"

namespace {

// The short names every key file may use besides SDL's. A few are SDL's
// own names too ("tab", "escape"), which SDL answers first, in any case.
const KeyAlias kSharedAliases[] = {{"enter", 40},  {"return", 40},  {"tab", 43},
                                   {"space", 44},  {"lshift", 225}, {"rshift", 229},
                                   {"lctrl", 224}, {"rctrl", 228},  {"backslash", 49},
                                   {"escape", 41}, {"esc", 41},     {"backspace", 42}};

// A name is compared by its first 31 bytes.
constexpr size_t kKeyNameLowered = 32;

bool find(const KeyAlias *rows, size_t count, const char *low, int32_t *code) {
    for (size_t i = 0; i < count; ++i)
        if (strcmp(low, rows[i].name) == 0) {
            *code = rows[i].code;
            return true;
        }
    return false;
}

} // namespace

int32_t kkt_key_name_lookup(const char *name, const KeyAlias *own, size_t own_count) {
    if (!name || !name[0]) return 0;
    SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc != SDL_SCANCODE_UNKNOWN) return sc;
    char low[kKeyNameLowered];
    copy_str(low, sizeof low, name);
    lower_in_place(low);
    int32_t code = 0; // find sets it only on a match
    if (!find(kSharedAliases, sizeof kSharedAliases / sizeof kSharedAliases[0], low, &code) && own)
        find(own, own_count, low, &code);
    return code;
}
