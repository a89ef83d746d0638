// The console key files from hostile bytes: the first byte picks the
// PlayStation key file, the N64 "input.cfg", the NES key file, the Genesis
// "settings.ini" or the Game Boy "runtime_prefs.ini"; the rest is the file.
// Every code read back must be one the store can hold.
#include <cstdlib>

#include "file_fuzz.h"
#include "kkt_key_files.h"

namespace {

void psx() {
    kkt_psx_binds_init("keybinds.ini");
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < 24; ++i)
            for (int slot = 0; slot < 2; ++slot) {
                const int32_t code = kkt_psx_binds_get_slot("keybinds.ini", p, i, slot);
                if (code < 0 || code > 517) abort();
            }
}

void n64() {
    kkt_n64_binds_init("input.cfg");
    char label[64];
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < 18; ++i)
            for (int slot = 0; slot < 2; ++slot) {
                int32_t kind = -1, value = 0;
                kkt_n64_binds_get("input.cfg", d, i, slot, &kind, &value);
                if (kind < 0 || kind > 7) abort();
                kkt_n64_binds_label(kind, value, label, sizeof label);
                fuzz::terminato(label, sizeof label);
            }
}

void nes() {
    kkt_nes_binds_init("keybinds.ini");
    int mouse = -1, crosshair = -1;
    kkt_nes_zapper_get("keybinds.ini", &mouse, &crosshair);
    if ((mouse != 0 && mouse != 1) || (crosshair != 0 && crosshair != 1)) abort();
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 8; ++i)
            if (kkt_nes_binds_get("keybinds.ini", p, i) < 0) abort();
    for (int i = 0; i < 12; ++i)
        if (kkt_nes_camera_bind_get("keybinds.ini", i) < 0) abort();
}

void genesis() {
    kkt_genesis_binds_init("settings.ini");
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 12; ++i) {
            int32_t kind = -1, number = 0, direction = 0;
            kkt_genesis_binds_get_pad("settings.ini", p, i, &kind, &number, &direction);
            if (kind < 0 || kind > 2 || direction < -1 || direction > 1) abort();
            kkt_genesis_binds_get_key("settings.ini", p, i);
        }
}

void game_boy() {
    kkt_gb_binds_init("runtime_prefs.ini");
    // After loading no key is held by two bindings.
    int32_t seen[16];
    int n = 0;
    for (int a = 0; a < 8; ++a)
        for (int slot = 0; slot < 2; ++slot) {
            const int32_t code = kkt_gb_binds_get_slot("runtime_prefs.ini", a, slot);
            if (!code) continue;
            for (int k = 0; k < n; ++k)
                if (seen[k] == code) abort();
            seen[n++] = code;
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const char *const kFiles[5] = {"keybinds.ini", "input.cfg", "keybinds.ini",
                                          "settings.ini", "runtime_prefs.ini"};
    const int which = data[0] % 5;
    if (!fuzz::metti_file(kFiles[which], data + 1, size - 1)) return 0;
    kkt_key_files_reset_state();
    void (*const check[5])() = {psx, n64, nes, genesis, game_boy};
    check[which]();
    return 0;
}
