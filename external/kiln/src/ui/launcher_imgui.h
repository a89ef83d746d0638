// The launcher's front-end: the one loop that draws the model in the
// launcher window until the player or a script ends the run.
#pragma once

#include <cstdint>

struct LauncherModel;
struct LauncherPlatform;
struct LauncherTheme;

// Runs the launcher's user interface on the open window until the model's
// exit request is set; leaves the window open and returns the request
// (a LauncherAction: 1 play or resume, 2 quit, 3 relaunch; never 0).
int32_t launcher_backend_run(LauncherPlatform *platform, LauncherModel *model,
                             const LauncherTheme *theme);
