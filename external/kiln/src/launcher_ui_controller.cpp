// The controller configuration view.
#include "launcher_ui_pages.h"

// Stand-in: the view is not drawn yet.
void draw_controller_config_view(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
