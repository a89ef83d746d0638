// The assist tools page and its bindings. UI thread only.
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-in: the page body is empty for now; the header's Back still leads
// to the dashboard.
void draw_assist_tools(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

// Stand-in: the compact shortcut table of the controller page is not
// drawn yet.
void draw_controller_assist_shortcuts(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
