// The game's host description as the game's launcher page fills it, for
// the launcher's tests: the page's own builder, on a fresh machine (nothing
// installed) with the scale a desktop of unknown size gives.
#pragma once

#include "recomp_launcher_c.h"

// The archive's CRC-32, which the page expects.
constexpr uint32_t kGamePageArchiveCrc = 0x793901A5u;

// Clears config and fills it; defaults receives the page's default settings
// and must outlive config.
void game_page_config_build(RecompLauncherCConfig *config, RecompLauncherCSettings *defaults);
