// The mods page. Standing in: it draws nothing. The page shows the ROM
// patch section and the provider's mods; the model holds no mod provider
// and no host of this build offers ROM patches, so there is nothing to
// draw (the router offers no Mods button either).
#include "launcher_ui_pages.h"

void draw_mods(LauncherModel *, const LauncherTheme &) {}
