// The memory card slot of the save panel.
#include "launcher_ui_pages.h"

// Stand-in: the slot is not drawn yet.
void draw_memcard_slot(LauncherModel *model, const LauncherTheme &theme, int slot) {
    (void)model;
    (void)theme;
    (void)slot;
}
