// The key names the keyboard key files write, as their readers take them:
// SDL's own name first, then short lower-case aliases. The aliases every
// reader takes live here; a reader with names of its own passes them in.
#pragma once

#include <cstddef>
#include <cstdint>

// A short name and its code (an SDL scancode, 0 unbound, 513..517 the
// mouse buttons).
struct KeyAlias {
    const char *name; // lower case
    int32_t code;
};

// Looks name up: SDL_GetScancodeFromName (any case), else its first 31
// bytes lower-cased against the shared aliases and then the caller's own
// rows (own may be null when own_count is 0). Returns the code of the
// first match; 0 (unbound) for a null, empty or unknown name.
int32_t kkt_key_name_lookup(const char *name, const KeyAlias *own = nullptr, size_t own_count = 0);
