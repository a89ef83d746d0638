// The other consoles' "config.ini" from hostile bytes, with every optional
// row offered: each field it fills keeps to its row's range, and each text
// field stays terminated.
#include <cstdlib>

#include "file_fuzz.h"
#include "launcher_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("config.ini", data, size)) return 0;
    RecompLauncherCConfig c{};
    c.console_name = "SUPER NINTENDO";
    c.ini_path = "config.ini";
    c.offers_shader = c.offers_display_aspect = c.offers_frame_blend = c.offers_vsync = 1;
    c.offers_renderer = c.offers_msu1 = c.offers_run_ahead = c.offers_rewind = 1;
    // Every integer starts at its row's minimum, so anything else was read.
    RecompLauncherCSettings s{};
    for (const LauncherSettingRow &row : kSettings)
        if (row.type != LauncherSettingType::text)
            *reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(&s) + row.offset) = row.min;
    launcher_settings_load(&s, &c);
    for (const LauncherSettingRow &row : kSettings) {
        const uint8_t *field = reinterpret_cast<const uint8_t *>(&s) + row.offset;
        if (row.type == LauncherSettingType::text) {
            fuzz::terminato(reinterpret_cast<const char *>(field), row.size);
            continue;
        }
        const int32_t v = *reinterpret_cast<const int32_t *>(field);
        if (v < row.min || v > row.max) abort();
    }
    return 0;
}
