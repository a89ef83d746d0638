// The light gun's two switches, kept in the [zapper] section of the NES key
// file, which the console's runtime reads at start.
#pragma once

// Writes mouse aiming and the crosshair (each on or off) to the key file.
void launcher_binds_set_zapper(bool mouse_aim, bool crosshair);
