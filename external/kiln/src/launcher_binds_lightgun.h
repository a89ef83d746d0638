// The light gun's two switches in the keybinds file's light-gun section.
// Until the bindings layer writes that section, the pair is only kept for
// the run (launcher_binds_zapper_state), which is all the model's toggles
// need: the model keeps its own copy of both states.
#pragma once

// Stores mouse aiming and the crosshair for the light-gun section.
void launcher_binds_set_zapper(bool mouse_aim, bool crosshair);
// The pair last stored (both false before the first call).
void launcher_binds_zapper_state(bool *mouse_aim, bool *crosshair);
