// The audio and language card.
#include "launcher_ui_pages.h"

// Stand-in: the card's rows are not drawn yet.
void draw_audio_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

// Stand-in: the language row is not drawn yet.
void row_language(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
