#include "launcher_imgui.h"

#include <SDL.h>

#include "launcher_binds_gamepad.h"
#include "launcher_debug.h"
#include "launcher_input.h"
#include "launcher_model.h"
#include "launcher_platform.h"
#include "recomp_launcher_c.h"
#include "launcher_ui.h"

const LauncherTheme *g_th = nullptr;
bool s_pad_nav_armed = false;
LauncherInputPad g_pads[kLauncherInputSlots];
int g_pad_count = 0;
LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_wordmark;
LauncherTexture g_cart[5], g_tpak;
LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none, g_memcard;

// The pages are not drawn yet: this loop keeps the run's contract (window
// events, metrics, the script driver, presentation, the exit request) so
// that the launch entry works end to end; it draws no page of its own.
int32_t launcher_backend_run(LauncherPlatform *platform, LauncherModel *model,
                             const LauncherTheme *theme) {
    (void)theme;
    if (!platform || !model) return LAUNCHER_ACTION_QUIT;
    launcher_boot_timing_mark("kkt:backend_run:begin");
    launcher_debug_init();
    bool first_swap = true;
    while (model->exit_request == LAUNCHER_ACTION_NONE) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT ||
                (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
                platform->quit_requested = 1;
        }
        if (platform->quit_requested && model->exit_request == LAUNCHER_ACTION_NONE) {
            // A host that opened the launcher from a running game goes back
            // to it; any other host is told that the player quit.
            model->exit_request = model->host.in_game ? LAUNCHER_ACTION_PLAY : LAUNCHER_ACTION_QUIT;
            break;
        }
        launcher_platform_refresh_metrics(platform);
        launcher_debug_step(platform, model);
        launcher_platform_present(platform);
        if (first_swap) {
            launcher_boot_timing_mark("kkt:first_swap");
            first_swap = false;
        }
        SDL_Delay(1);
    }
    launcher_boot_timing_mark("kkt:action_requested");
    // A launch takes the PlayStation players' pads as they are now.
    if (model->exit_request == LAUNCHER_ACTION_PLAY || model->exit_request == LAUNCHER_ACTION_RELAUNCH) {
        LauncherInputPad pads[kLauncherInputSlots];
        const int n = launcher_input_poll(pads, kLauncherInputSlots, false);
        launcher_binds_prepare_psx_launch(model, pads, n);
    }
    launcher_boot_timing_mark("kkt:backend_closed");
    return model->exit_request;
}
