// The player binding tables of the controller page and their automatic
// mapping sequence. UI thread only.
#include "launcher_ui_pages.h"

// Stand-in: the tables are not drawn yet, so the automatic mapping never
// runs and never holds back pad navigation.
bool automap_in_progress() {
    return false;
}

// Stand-in: the binding tables are not drawn yet; the controller page's
// panel stays empty.
void draw_player_binding_tables(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
