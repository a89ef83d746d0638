// The built-in file browser, for hosts whose desktop dialog cannot run.
#include "launcher_ui_pages.h"

// Stand-in: no browser opens yet; the request's completion is never called
// (as when a later pick replaces an open one).
void open_builtin_picker(LauncherModel *model, const PickRequest &request) {
    (void)model;
    (void)request;
}

// Stand-in: no browser is ever open, so there is nothing to draw.
void draw_standalone_builtin_rom_picker(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
