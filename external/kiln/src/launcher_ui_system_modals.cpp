// The system-file and optimisation questions: the BIOS confirmation, the
// BIOS question of PLAY, and the two rebuild confirmations. UI thread only.
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-ins: none of the four questions is drawn yet; each leaves its
// request flag as the model set it (this game asks for no BIOS and offers
// no rebuild, so none is raised).
void draw_bios_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

void draw_bios_play_modal(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

void draw_pgo_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

void draw_fmv_timing_confirm_modal(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
