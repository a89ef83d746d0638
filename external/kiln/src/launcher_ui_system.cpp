// The input, system, solar and hotkey cards of the settings page.
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Stand-ins: the cards' rows are not drawn yet.
void draw_input_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
// The empty bodies of these cards take the model and theme unused; the casts to void keep the
// unused-parameter warning quiet.
void draw_system_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
void draw_solar_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}
void draw_hotkeys_controls(LauncherModel *model, const LauncherTheme &theme) {
    (void)model;
    (void)theme;
}

// The BIOS picker the system card and the setup wizard share.
void request_bios_picker(LauncherModel *model, const char *title, bool inside_setup) {
    // Without a model there are no host patterns to read and nobody to receive the chosen path, so
    // no pick starts.
    if (!model) return;
    PickRequest request;
    request.mode = 0;
    request.title = title && title[0] ? title : "Select BIOS file";
    const RecompLauncherCConfig &h = model->host;
    if (h.bios_patterns && h.bios_pattern_count > 0) {
        // Null entries in the host's table are skipped, because building a string from a null
        // pointer is undefined.
        for (int i = 0; i < h.bios_pattern_count; ++i)
            if (h.bios_patterns[i]) request.patterns.emplace_back(h.bios_patterns[i]);
        request.filter_description =
            h.bios_pattern_hint && h.bios_pattern_hint[0] ? h.bios_pattern_hint : "BIOS image";
    } else {
        request.patterns = {"*.bin", "*.rom"};
        request.filter_description = "BIOS image (.bin .rom)";
    }
    // With a BIOS already set, the pick starts from its path; otherwise the request's own default
    // stands.
    if (model->settings.bios_path[0]) request.start_path = model->settings.bios_path;
    request.inside_setup = inside_setup;
    // The completion keeps the raw model pointer, so the model has to outlive the pick. A null
    // path changes nothing, and a chosen one is checked before it is stored.
    request.completion = [model](const char *path) {
        if (path) launcher_model_request_bios_path(model, path);
    };
    ui_pick(model, std::move(request));
}
