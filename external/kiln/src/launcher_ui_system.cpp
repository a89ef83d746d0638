// The input, system, solar and hotkey cards of the settings page.
#include "launcher_ui_pages.h"

// Stand-ins: the cards' rows are not drawn yet.
void draw_input_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
void draw_system_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
void draw_solar_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
void draw_hotkeys_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
