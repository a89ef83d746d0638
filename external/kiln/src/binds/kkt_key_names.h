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

// The lower-cased copy of a name: its first 31 bytes, terminated.
constexpr size_t kKeyNameLowered = 32;

// Looks name up: SDL_GetScancodeFromName (any case), else its first 31
// bytes lower-cased against the shared aliases and then the caller's own
// rows (own may be null when own_count is 0). Returns true with the code
// in *code when one matches, the caller's own code 0 included; false for a
// null, empty or unknown name, *code untouched. When the aliases were
// consulted low holds the lowered copy, for rules of the caller's own;
// otherwise it is "".
bool kkt_key_name_lookup(const char *name, const KeyAlias *own, size_t own_count,
                         char (&low)[kKeyNameLowered], int32_t *code);
