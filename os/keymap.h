// keymap.library: raw key events turned into characters with the fixed US
// layout intuition uses, plus the CSI sequences of the cursor, function
// and Help keys. There are no real keymaps.
#pragma once

#include <cstdint>

struct DefLibreria;
extern const DefLibreria os_def_keymap;

// Registers keymap.library and makes the default KeyMap (32 zero bytes,
// only ever handed out).
void os_keymap_init();
// The default KeyMap made by os_keymap_init (0 before, or when memory ran
// out).
extern uint32_t s_keymap_predefinita;
