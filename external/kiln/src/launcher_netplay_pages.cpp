// The netplay pages: the lobby list, the mode choice and the account
// sign-in. Standing in: they draw nothing. The online views are reached
// only for a host with a netplay module, and no host of this build has one.
#include "launcher_ui_pages.h"

void draw_netplay(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_mode_page(LauncherModel *, const LauncherTheme &) {}

void draw_netplay_signin_page(LauncherModel *, const LauncherTheme &) {}
