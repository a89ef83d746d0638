// The launcher's settings file for the console that shares it with its
// game runtime ("config.ini" by default): 26 keys read into the settings
// block before the model exists and the changed ones written back when the
// launcher closes, one key at a time through the shared ini update. Every
// other console, the Amiga included, keeps its settings elsewhere: for them
// both operations do nothing. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recomp_launcher_c.h"

// True for the console that keeps its settings here (console name "SUPER
// NINTENDO", letters in any case).
bool launcher_settings_supported(const RecompLauncherCConfig *config);
// Reads the file into settings; nothing for a null block or another console.
void launcher_settings_load(RecompLauncherCSettings *settings, const RecompLauncherCConfig *config);
// Writes each offered key whose value in current differs from snapshot (the
// block as the window opened); nothing for a null block or another console.
void launcher_settings_save(const RecompLauncherCSettings *current,
                            const RecompLauncherCSettings *snapshot,
                            const RecompLauncherCConfig *config);

// One row of the file's table.
enum class LauncherSettingType : uint8_t { integer, boolean, text, output_method, vsync, aspect };
struct LauncherSettingRow {
    const char *section;
    const char *key;
    size_t offset;                           // of the field in RecompLauncherCSettings
    size_t size;                             // of the field in bytes
    int32_t RecompLauncherCConfig::*feature; // must be set; null = always
    LauncherSettingType type;
    int32_t min, max;
};
constexpr int kLauncherSettingRows = 26;
extern const LauncherSettingRow kSettings[kLauncherSettingRows];
