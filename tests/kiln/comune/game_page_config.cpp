/*
 * Fills the defaults at the automatic scale first, then describes the not-installed game with
 * them.
 */
#include "tests/kiln/comune/game_page_config.h"

#include "game/qz_launcher.h"

void game_page_config_build(RecompLauncherCConfig *config, RecompLauncherCSettings *defaults) {
    const int scala = qz_scala_automatica(0);
    qz_predefinite_launcher(scala, defaults);
    qz_descrivi_gioco(config, defaults, QZ_NON_INSTALLATO);
}
