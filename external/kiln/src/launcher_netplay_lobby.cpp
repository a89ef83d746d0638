// The lobby room page and its footer. Standing in: they draw nothing; the
// lobby view is reached only for a host with a netplay module.
#include "launcher_ui_pages.h"

#include "launcher_netplay_latency.h"

bool s_lobby_rom_dismissed = false;

void draw_lobby(LauncherModel *, const LauncherTheme &) {}

void draw_lobby_footer(LauncherModel *, const LauncherTheme &, ImVec2, float, float, float) {}
