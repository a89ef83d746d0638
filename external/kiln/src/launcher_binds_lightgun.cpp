#include "launcher_binds_lightgun.h"

namespace {

// The pair the model last handed over; the keybinds file is not written yet.
struct ZapperState {
    bool mouse_aim = false;
    bool crosshair = false;
};
ZapperState g_zapper;

} // namespace

void launcher_binds_set_zapper(bool mouse_aim, bool crosshair) {
    g_zapper.mouse_aim = mouse_aim;
    g_zapper.crosshair = crosshair;
}

void launcher_binds_zapper_state(bool *mouse_aim, bool *crosshair) {
    if (mouse_aim) *mouse_aim = g_zapper.mouse_aim;
    if (crosshair) *crosshair = g_zapper.crosshair;
}
