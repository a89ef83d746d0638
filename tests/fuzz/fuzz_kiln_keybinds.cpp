// The generic "keybinds.ini" from hostile bytes: every slot must hold 0 or
// an SDL scancode afterwards, whatever the file says.
#include <SDL.h>

#include <cstdlib>

#include "file_fuzz.h"
#include "kilnkit_keybinds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("keybinds.ini", data, size)) return 0;
    kilnkit_keybinds_reset_state();
    kilnkit_keybinds_init(nullptr);
    for (int player = 1; player <= 2; ++player)
        for (int slot = 0; slot < kilnkit_keybinds_button_count(); ++slot) {
            const int32_t code = kilnkit_keybinds_get_button(player, slot);
            if (code < 0 || code >= SDL_NUM_SCANCODES) abort();
        }
    return 0;
}
