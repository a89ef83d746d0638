#include "launcher_binds_lightgun.h"

#include "kkt_key_files.h"
#include "launcher_binds.h"

void launcher_binds_set_zapper(bool mouse_aim, bool crosshair) {
    kkt_nes_zapper_set(keybinds_file_path(), mouse_aim ? 1 : 0, crosshair ? 1 : 0);
}
