// The video settings card.
#include "launcher_ui_pages.h"

// Stand-in: the card's rows are not drawn yet.
void draw_display_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

// Stand-in: with no rows drawn the card never outgrows the fixed height.
bool video_card_grows(const LauncherModel *model) {
    (void)model;
    return false;
}
