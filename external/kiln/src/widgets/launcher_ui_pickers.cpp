// The front-end's file pickers: every page that needs a path from the
// player fills a PickRequest and hands it to ui_pick. The desktop dialog is
// tried first; when there is none, or it cannot run, the built-in browser
// takes the same request and answers it in a later frame.
#include <cstdlib>
#include <system_error>
#include <utility>

#include "launcher_file_picker.h"
#include "launcher_model.h"
#include "launcher_ui_pickers.h"

namespace fs = std::filesystem;

namespace {
constexpr PickPlatform kDesktop = {launcher_native_file_picker_available, launcher_try_pick_file,
                                   launcher_try_pick_save_file, launcher_try_pick_folder};
} // namespace

PickPlatform pick_platform_desktop() {
    return kDesktop;
}

PickPlatform g_pick_platform = kDesktop;

// Set when a desktop pick reports failure and never cleared: from then on
// the game panel offers the built-in browser next to its Browse button.
bool g_native_picker_failed = false;

namespace {

// The desktop dialog's result buffer; completions get a pointer into it.
char g_pick_buf[512];

bool names_regular_file(const char *path) {
    if (!path || !path[0]) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// The desktop dialog for the request: 1 chosen, 0 cancelled, else failed.
int desktop_pick(const PickRequest &request) {
    std::vector<const char *> patterns;
    patterns.reserve(request.patterns.size());
    for (const std::string &p : request.patterns)
        patterns.push_back(p.c_str());
    const char *const *list = patterns.empty() ? nullptr : patterns.data();
    const int count = int(patterns.size());
    const char *description =
        request.filter_description.empty() ? nullptr : request.filter_description.c_str();
    // No title: the dialog's own default for the mode.
    const char *title = request.title.empty() ? nullptr : request.title.c_str();
    g_pick_buf[0] = '\0';
    switch (request.mode) {
    case 0:
        return g_pick_platform.pick_file
                   ? g_pick_platform.pick_file(title, list, count, description, g_pick_buf,
                                               sizeof g_pick_buf)
                   : -1;
    case 1:
        return g_pick_platform.pick_save_file
                   ? g_pick_platform.pick_save_file(title, list, count, description, g_pick_buf,
                                                    sizeof g_pick_buf)
                   : -1;
    case 2:
        return g_pick_platform.pick_folder
                   ? g_pick_platform.pick_folder(title, g_pick_buf, sizeof g_pick_buf)
                   : -1;
    default:
        return -1;
    }
}

bool desktop_available() {
    return g_pick_platform.available && g_pick_platform.available();
}

} // namespace

// A fixed choice of this build: the desktop dialog comes first.
bool prefer_builtin_file_picker() {
    return false;
}

void ui_pick(LauncherModel *model, PickRequest request) {
    if (!prefer_builtin_file_picker() && desktop_available()) {
        const int r = desktop_pick(request);
        if (r == 1) {
            if (request.completion) request.completion(g_pick_buf);
            return;
        }
        // A file refused by the patterns comes back as a cancel too.
        if (r == 0) {
            if (request.completion) request.completion(nullptr);
            return;
        }
        // Not told to the player: the built-in browser answers instead, and
        // the game panel offers it from now on.
        g_native_picker_failed = true;
    }
    open_builtin_picker(model, std::move(request));
}

void ui_pick_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                  const char *description, PickCompletion completion) {
    PickRequest request;
    request.mode = 0;
    if (title) request.title = title;
    request.patterns = std::move(patterns);
    if (description) request.filter_description = description;
    request.completion = std::move(completion);
    ui_pick(model, std::move(request));
}

void ui_pick_save_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                       const char *description, PickCompletion completion) {
    PickRequest request;
    request.mode = 1;
    if (title) request.title = title;
    request.patterns = std::move(patterns);
    if (description) request.filter_description = description;
    request.completion = std::move(completion);
    ui_pick(model, std::move(request));
}

void ui_pick_folder(LauncherModel *model, const char *title, PickCompletion completion) {
    PickRequest request;
    request.mode = 2;
    if (title) request.title = title;
    request.completion = std::move(completion);
    ui_pick(model, std::move(request));
}

std::string rom_picker_start_path(const LauncherModel *model) {
    if (model && names_regular_file(model->rom_path)) return model->rom_path;
    const char *hint = getenv("RECOMP_DISC_HINT");
    if (names_regular_file(hint)) return hint;
    return {};
}

PickRequest rom_pick_request(LauncherModel *model, const char *title, const char *const *patterns,
                             int count, const char *description, bool inside_setup) {
    PickRequest request;
    request.mode = 0;
    request.title = title && title[0] ? title : "Select game file";
    for (int i = 0; patterns && i < count; ++i)
        if (patterns[i]) request.patterns.emplace_back(patterns[i]);
    if (description) request.filter_description = description;
    request.start_path = rom_picker_start_path(model);
    request.inside_setup = inside_setup;
    return request;
}

void request_rom_picker(LauncherModel *model, const char *title, const char *const *patterns,
                        int count, const char *description, bool inside_setup) {
    PickRequest request =
        rom_pick_request(model, title, patterns, count, description, inside_setup);
    request.completion = [model](const char *path) {
        if (path) launcher_model_set_rom(model, path);
    };
    ui_pick(model, std::move(request));
}

bool builtin_file_picker_should_be_offered() {
    if (prefer_builtin_file_picker()) return false; // then it is the normal path
    if (g_native_picker_failed) return true;
    return !desktop_available();
}

void launcher_pickers_reset() {
    g_pick_platform = pick_platform_desktop();
    g_native_picker_failed = false;
    g_pick_buf[0] = '\0';
    g_picker = BuiltinPickerState{};
}

// ---- The game file's filter ---------------------------------------------------

LauncherRomFilter active_rom_filter(const LauncherModel *model, const SystemProfile *profile) {
    if (model && model->host.game_patterns && model->host.game_pattern_count > 0)
        return {model->host.game_patterns, model->host.game_pattern_count,
                model->host.game_pattern_hint};
    if (profile) return {profile->patterns, profile->pattern_count, profile->filter_text};
    return {nullptr, 0, nullptr};
}
