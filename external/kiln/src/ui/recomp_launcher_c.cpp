// The launch entry: the one door through which a host runs the launcher,
// with the two requests that bypass the window (the picker self-test and
// the hand-off of a negotiated online match), the remembered window size
// and the relaunch path after a rebuild.
#include "recomp_launcher_c.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "launcher_binds.h"
#include "launcher_debug.h"
#include "launcher_file_picker.h"
#include "launcher_imgui.h"
#include "launcher_model.h"
#include "launcher_netplay.h"
#include "launcher_platform.h"
#include "launcher_settings.h"
#include "launcher_theme.h"
#include "recomp_launcher_mods.h"
#include "runtime/amiga_file.h"

namespace {

constexpr int32_t kDefaultWidth = 1100;
constexpr int32_t kDefaultHeight = 880;
constexpr int32_t kDimensionMin = 200;
constexpr int32_t kDimensionMax = 16384;
constexpr size_t kRelaunchChars = 512;
constexpr size_t kStatusPathBytes = 1100;
constexpr size_t kRecordPathBytes = 1024;
constexpr long kRecordMaxBytes = 4L * 1024 * 1024;
constexpr size_t kReasonBytes = 512;
constexpr const char kWindowFile[] = "launcher-window.ini";
constexpr const char kWidthKey[] = "logical_width=";
constexpr const char kHeightKey[] = "logical_height=";
constexpr const char kNoModule[] =
    "this build of the game cannot start a match it did not negotiate itself; update the game";
constexpr const char kModuleRaised[] = "the game's netplay module failed while settling the match";

struct EntryState {
    char last_relaunch_exe[kRelaunchChars];
    LauncherBackendFn backend;
};
EntryState g;

bool in_range(int32_t v) {
    return v >= kDimensionMin && v <= kDimensionMax;
}

void handoff_fail(const char *record_path, const char *reason) {
    fprintf(stderr, "netplay handoff: %s\n", reason);
    handoff_status(record_path, false, reason);
}

} // namespace

void recomp_launcher_set_preserve_sdl(int32_t preserve) {
    launcher_platform_set_quit_sdl(!preserve);
}

int32_t recomp_launcher_relaunch_exe(char *buffer, int32_t size) {
    if (!buffer || size <= 0 || !g.last_relaunch_exe[0]) return 0;
    snprintf(buffer, static_cast<size_t>(size), "%s", g.last_relaunch_exe);
    return 1;
}

void launcher_entry_set_backend(LauncherBackendFn backend) {
    g.backend = backend;
}

// ---- launcher-window.ini -------------------------------------------------

int32_t launcher_window_dimension(const char *text) {
    if (!text || *text < '0' || *text > '9') return 0;
    int32_t v = 0;
    const char *p = text;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > kDimensionMax) return 0;
    }
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return 0;
    return in_range(v) ? v : 0;
}

int32_t launcher_window_size_path(const char *ini_path, char *buffer, size_t capacity) {
    if (!ini_path || !ini_path[0] || !buffer) return 0;
    const char *slash = strrchr(ini_path, '/');
    const char *back = strrchr(ini_path, '\\');
    const char *sep = !slash ? back : !back ? slash : (back > slash ? back : slash);
    const size_t folder = sep ? static_cast<size_t>(sep - ini_path) + 1 : 0;
    if (capacity < folder + sizeof kWindowFile) return 0;
    memcpy(buffer, ini_path, folder);
    memcpy(buffer + folder, kWindowFile, sizeof kWindowFile);
    return 1;
}

void launcher_window_size_load(const char *path, int32_t *width, int32_t *height) {
    if (!path || !path[0] || !width || !height) return;
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return;
    int32_t w = 0, h = 0;
    // At most 255 bytes of a line count; the rest of a longer one is dropped
    // with it, so the tail of a long comment never sets a size.
    char line[256];
    while (ini_lines_next(&lines, line, sizeof line)) {
        if (strncmp(line, kWidthKey, sizeof kWidthKey - 1) == 0)
            w = launcher_window_dimension(line + sizeof kWidthKey - 1);
        else if (strncmp(line, kHeightKey, sizeof kHeightKey - 1) == 0)
            h = launcher_window_dimension(line + sizeof kHeightKey - 1);
    }
    ini_lines_close(&lines);
    if (w && h) {
        *width = w;
        *height = h;
    }
}

void launcher_window_size_save(const char *path, int32_t width, int32_t height) {
    if (!path || !path[0] || !in_range(width) || !in_range(height)) return;
    char text[96];
    const int n = snprintf(text, sizeof text,
                           "# Launcher dimensions in logical UI units.\nlogical_width=%d\n"
                           "logical_height=%d\n",
                           width, height);
    // Written beside and renamed over, as every settings file is.
    ini_write_whole(path, text, static_cast<size_t>(n));
}

// ---- The online-match hand-off ----------------------------------------------

void handoff_status(const char *record_path, bool ok, const char *reason) {
    if (!record_path || !record_path[0]) return;
    char path[kStatusPathBytes];
    snprintf(path, sizeof path, "%s.status", record_path);
    FILE *f = lp_fopen(path, "wb");
    if (!f) return;
    if (ok) {
        fputs("{\"ok\":true}\n", f);
    } else {
        fputs("{\"ok\":false,\"why\":\"", f);
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(reason ? reason : "");
             *p; ++p) {
            if (*p == '"' || *p == '\\') fputc('\\', f);
            fputc(*p < 32 ? ' ' : *p, f);
        }
        fputs("\"}\n", f);
    }
    fclose(f);
}

char *handoff_read_record(const char *record_path, char *reason, size_t reason_size) {
    FILE *f = record_path ? lp_fopen(record_path, "rb") : nullptr;
    if (!f) {
        snprintf(reason, reason_size, "cannot read the launch record %s", record_path);
        return nullptr;
    }
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
    if (length < 1 || length > kRecordMaxBytes) {
        fclose(f);
        snprintf(reason, reason_size, "the launch record %s is empty or too large", record_path);
        return nullptr;
    }
    rewind(f);
    char *text = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    const size_t got = text ? fread(text, 1, static_cast<size_t>(length), f) : 0;
    fclose(f);
    if (got != static_cast<size_t>(length)) {
        free(text);
        snprintf(reason, reason_size, "cannot read the launch record %s", record_path);
        return nullptr;
    }
    text[length] = '\0';
    return text;
}

int32_t netplay_handoff(RecompLauncherCSettings *settings, const RecompLauncherCConfig *config,
                        const char *game_path, char *chosen, int32_t size, int32_t *failed) {
    const char *value = getenv("RECOMP_NETPLAY_LAUNCH");
    if (!value || !value[0]) return 0;
    char record_path[kRecordPathBytes];
    snprintf(record_path, sizeof record_path, "%s", value);
    // Cleared so that a later run in this process does not repeat it.
    putenv(const_cast<char *>("RECOMP_NETPLAY_LAUNCH="));
    if (failed) *failed = 1;
    // The record is consumed and the match settled by the host's netplay
    // module; a host without one (this game) refuses every pending hand-off,
    // so the game never starts with a match it cannot set up.
    const RecompLauncherCNetplayCallbacks *module = config ? config->netplay : nullptr;
    if (!module || !module->apply_launch_record || !module->launch_record) {
        handoff_fail(record_path, kNoModule);
        return 1;
    }
    char reason[kReasonBytes] = "";
    char *text = handoff_read_record(record_path, reason, sizeof reason);
    if (!text) {
        handoff_fail(record_path, reason);
        return 1;
    }
    RecompLauncherCNetplayLaunch match{};
    // The module and the mod provider are the host's code: whatever they
    // throw ends the hand-off as a refusal and goes no further (the game
    // is built without exceptions).
    try {
        char refusal[kReasonBytes] = "";
        if (module->apply_launch_record(module->context, text, refusal, sizeof refusal) != 0) {
            refusal[sizeof refusal - 1] = '\0';
            snprintf(reason, sizeof reason, "%s",
                     refusal[0] ? refusal : "the game refused the launch record");
        } else if (!module->launch_record(module->context, &match) || !match.valid) {
            const char *error = module->last_error ? module->last_error(module->context) : nullptr;
            const bool told = error && error[0];
            snprintf(reason, sizeof reason, "the game could not settle the match%s%s",
                     told ? ": " : "", told ? error : "");
        } else {
            const RecompLauncherCModProvider *mods = config->mod_provider;
            if (mods && mods->prepare_netplay_launch &&
                !mods->prepare_netplay_launch(mods->context, game_path ? game_path : ""))
                snprintf(reason, sizeof reason, "%s",
                         "the game's mods could not be cleared for the match");
            else if (module->ack_launch)
                module->ack_launch(module->context);
        }
    } catch (const std::exception &e) {
        snprintf(reason, sizeof reason, "%s", e.what()[0] ? e.what() : kModuleRaised);
    } catch (...) {
        snprintf(reason, sizeof reason, "%s", kModuleRaised);
    }
    free(text);
    if (reason[0]) {
        handoff_fail(record_path, reason);
        return 1;
    }
    if (settings) memcpy(&settings->netplay_match, &match, sizeof match);
    if (chosen && size > 0)
        snprintf(chosen, static_cast<size_t>(size), "%s", game_path ? game_path : "");
    fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record_path, match.session_id,
            match.local_seat);
    handoff_status(record_path, true, nullptr);
    if (failed) *failed = 0;
    return 1;
}

// ---- The entry ---------------------------------------------------------------

namespace {

// The entry's work; the platform is the caller's, so that a run cut short
// by an exception can still close the window.
int32_t run_window(const char *title, RecompLauncherCSettings *settings,
                   const RecompLauncherCConfig *config, const char *game_path, char *chosen,
                   int32_t size, LauncherPlatform &platform) {
    g.last_relaunch_exe[0] = '\0';
    if (launcher_file_picker_selftest()) return 2;
    int32_t failed = 1;
    if (netplay_handoff(settings, config, game_path, chosen, size, &failed)) return failed;
    launcher_boot_timing_mark("kkt:run_window:enter");

    int32_t width = kDefaultWidth, height = kDefaultHeight;
    char size_path[1024] = "";
    if (config && launcher_window_size_path(config->ini_path, size_path, sizeof size_path))
        launcher_window_size_load(size_path, &width, &height);
    else
        size_path[0] = '\0';

    if (!launcher_platform_open(&platform, title ? title : "Launcher", width, height)) return 2;
    launcher_platform_set_icon(&platform, config ? config->icon_path : nullptr);
    if (!config || !config->in_game) launcher_settings_load(settings, config);

    // The model lives only for this call; both records are large, so they
    // stay off the stack.
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), settings, config, game_path);
    launcher_binds_load(model.get(), config ? config->ini_path : nullptr,
                        config ? config->keybinds_path : nullptr);
    auto snapshot = std::make_unique<RecompLauncherCSettings>(model->settings);
    launcher_boot_timing_mark("kkt:model+binds_ready");
    const LauncherTheme theme = launcher_theme_by_name(config ? config->console_id : nullptr);

    const LauncherBackendFn backend = g.backend ? g.backend : launcher_backend_run;
    const int32_t action = backend(&platform, model.get(), &theme);

    launcher_window_size_save(size_path, platform.logical_width, platform.logical_height);
    launcher_platform_close(&platform);
    launcher_boot_timing_mark("kkt:platform_closed");
    launcher_model_commit(model.get(), settings);
    launcher_settings_save(&model->settings, snapshot.get(), config);
    // The game file goes back whatever the run's end, as the settings do: a
    // host keeps the player's choice also when the player quits.
    if (chosen && size > 0) {
        const char *path = launcher_model_effective_rom_path(model.get());
        if (!path || !path[0]) path = game_path ? game_path : "";
        snprintf(chosen, static_cast<size_t>(size), "%s", path);
    }
    if (action != LAUNCHER_ACTION_PLAY && action != LAUNCHER_ACTION_RELAUNCH) {
        if (settings) memset(&settings->netplay_match, 0, sizeof settings->netplay_match);
        return 1;
    }
    if (action == LAUNCHER_ACTION_PLAY) return 0;
    if (model->built_game_path[0])
        snprintf(g.last_relaunch_exe, sizeof g.last_relaunch_exe, "%s", model->built_game_path);
    return 3;
}

} // namespace

// Hosts are built without exceptions: none may leave this door. A run that
// throws closes its window and answers "do not start", as a quit does.
int32_t recomp_launcher_run_window(const char *title, RecompLauncherCSettings *settings,
                                   const RecompLauncherCConfig *config, const char *base_dir,
                                   const char *game_path, char *chosen, int32_t size) {
    (void)base_dir;
    LauncherPlatform platform{};
    try {
        return run_window(title, settings, config, game_path, chosen, size, platform);
    } catch (const std::exception &e) {
        fprintf(stderr, "launcher: %s\n", e.what());
    } catch (...) {
        fprintf(stderr, "launcher: an unknown exception ended the run\n");
    }
    if (platform.window || platform.gl_context) launcher_platform_close(&platform);
    if (chosen && size > 0) chosen[0] = '\0';
    return 1;
}
