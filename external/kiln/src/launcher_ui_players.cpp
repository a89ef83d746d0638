// The players row, input sources and pak cards.
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-in: the players row is not drawn yet.
void draw_controllers_row(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

// Stand-in: the pak card is not drawn yet.
void draw_pak_card(LauncherModel *model, const LauncherTheme &theme, int port, float width) {
    (void)model;
    (void)theme;
    (void)port;
    (void)width;
}

// The Transfer Pak is the only pak kind with a card body, and a port has
// it when it is enabled there.
bool pak_kind_has_card(const LauncherModel *model, int port) {
    return launcher_model_tpak_enabled(model, port);
}
