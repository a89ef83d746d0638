// The assist tools page and its bindings. UI thread only.
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-in: the page body is empty for now; the header's Back still leads
// to the dashboard.
void draw_assist_tools(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
