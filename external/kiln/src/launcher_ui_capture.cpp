// Binding capture: the key, button or axis the player presses while a
// binding waits for one. UI thread only.
#include <SDL.h>

#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-in: no capture is armed from the pages yet, so no event is taken
// and every one goes on to Dear ImGui.
bool try_capture(LauncherModel *model, const SDL_Event &event) {
    (void)model;
    (void)event;
    return false;
}
