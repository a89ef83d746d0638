// The netplay modals. Standing in: none opens, so each draws nothing; their
// open flags are set only by the netplay pages, which a host without a
// netplay module never shows.
#include "launcher_ui_pages.h"

void draw_netplay_player_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_network_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_password_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_direct_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_automatch_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_moderation_modal(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_report_modal(LauncherModel *, const LauncherTheme &) {}
