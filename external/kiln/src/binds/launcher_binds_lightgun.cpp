/*
 * Flips the light gun's mouse aiming and crosshair in the model and stores the result in one of
 * two places, depending on the host.
 */
#include "launcher_binds_lightgun.h"

#include "kkt_key_files.h"
#include "launcher_binds.h"
#include "launcher_model.h"

void launcher_binds_set_zapper(bool mouse_aim, bool crosshair) {
    kkt_nes_zapper_set(keybinds_file_path(), mouse_aim ? 1 : 0, crosshair ? 1 : 0);
}

// The model's light-gun switches: the settings block when the host keeps
// them, else the key file.
void launcher_model_toggle_zapper_mouse(LauncherModel *m) {
    if (!m || !m->host.offers_zapper) return;
    m->zapper_mouse_on = !m->zapper_mouse_on;
    // The settings store 1 for on and -1 for off, while the key file gets 1 and 0.
    if (m->host.offers_assist_shortcuts)
        m->settings.zapper_mouse = m->zapper_mouse_on ? 1 : -1;
    else {
        LauncherSaveWatch watch(m);
        launcher_binds_set_zapper(m->zapper_mouse_on, m->zapper_crosshair_on);
    }
}

void launcher_model_toggle_zapper_crosshair(LauncherModel *m) {
    if (!m || !m->host.offers_zapper) return;
    m->zapper_crosshair_on = !m->zapper_crosshair_on;
    if (m->host.offers_assist_shortcuts)
        m->settings.zapper_crosshair = m->zapper_crosshair_on ? 1 : -1;
    else {
        LauncherSaveWatch watch(m);
        // The key file takes both switches at once, so the unchanged mouse setting is passed
        // along.
        launcher_binds_set_zapper(m->zapper_mouse_on, m->zapper_crosshair_on);
    }
}
