// The game's host description as the game's launcher page fills it: the
// Amiga preset, then the game's own fields. The tests build on it until the
// page's own builder takes its place.
#pragma once

#include "recomp_launcher_c.h"

// The archive's CRC-32, which the page expects.
constexpr uint32_t kGamePageArchiveCrc = 0x793901A5u;

// Clears config and fills it; defaults receives the page's default settings
// and must outlive config.
void game_page_config_build(RecompLauncherCConfig *config, RecompLauncherCSettings *defaults);
