/*
 * Drives the launcher from a script in the RUR_SCRIPT environment variable, saves OpenGL
 * screenshots and prints boot timings to stderr. launcher_debug_init splits the script into the
 * shared driver g, and each launcher_debug_advance call then runs at most one command or counts
 * down one wait. launcher_debug_step applies the model commands that come back, while
 * launcher_debug_step_pending works without a model and leaves the script standing at the first
 * command that needs one. Clicks, keys and text are pushed onto SDL's event queue. The timing
 * functions share t and decide on first use whether they are on.
 */
#include "launcher_debug.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "launcher_text.h"
#include "launcher_gl.h"
#include "launcher_model.h"
#include "launcher_platform.h"
#include "runtime/amiga_file.h"

namespace {

constexpr int kTextBytes = 256;
constexpr int kTextEventChars = 31; // SDL's text-input event holds 32 bytes

// The script driver: a copy of RUR_SCRIPT and pointers into it.
struct Driver {
    // Set only when init found at least one command; it stays set after the last one, so that
    // advance can report the end.
    bool active;
    char script[kLauncherDebugScriptBytes];
    // Each entry points into script above, so the two must be filled and cleared together.
    const char *cmds[kLauncherDebugMaxCommands];
    int cmd_count;
    // The next command to run, not the one last run.
    int cmd_index;
    // Calls of launcher_debug_advance still to be passed idle.
    int wait_frames;
    char text[kTextBytes];
};
Driver g;

// Boot timing: -1 undecided, 0 off, 1 on.
struct Timing {
    int on = -1;
    Uint64 freq = 0;
    Uint64 t0 = 0;
    // The counter at the last mark, or t0 before the first one.
    Uint64 prev = 0;
};
Timing t;

bool starts(const char *cmd, const char *prefix) {
    return strncmp(cmd, prefix, strlen(prefix)) == 0;
}

// Commands the pending step may run: none of them touches the model.
bool needs_no_model(const char *cmd) {
    // An unknown command is not listed either, so it waits for the model as well and is reported
    // only then.
    return starts(cmd, "size:") || starts(cmd, "click:") || starts(cmd, "key:") ||
           starts(cmd, "text:") || starts(cmd, "wait:") || starts(cmd, "shot:") ||
           strcmp(cmd, "quit") == 0;
}

bool is_model_command(const char *cmd) {
    // Must match the branches of apply_model_command: a prefix absent here is reported as unknown,
    // and one absent there is used up without effect.
    static const char *const prefixes[] = {
        "view:", "lang:", "rom:", "page:", "player:", "capbtn:", "caphk:"};
    for (const char *p : prefixes)
        if (starts(cmd, p)) return true;
    return false;
}

void synth_text(const char *text) {
    copy_str(g.text, sizeof g.text, text);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_Window *focus = SDL_GetKeyboardFocus();
    // Without a focused window the event carries window id 0.
    e.text.windowID = focus ? SDL_GetWindowID(focus) : 0;
    copy_str(e.text.text, kTextEventChars + 1, g.text);
    SDL_PushEvent(&e);
}

// The callback for stb_image_write; context is the FILE pointer handed to stbi_write_png_to_func.
void write_to_file(void *context, void *data, int size) {
    fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE *>(context));
}

} // namespace

void launcher_debug_reset() {
    g = Driver{};
}

void launcher_debug_init() {
    // Clearing first means a second init starts the script afresh, and that an unset variable
    // leaves the driver off.
    launcher_debug_reset();
    const char *env = SDL_getenv("RUR_SCRIPT");
    if (!env || !*env) return;
    copy_str(g.script, sizeof g.script, env);
    char *p = g.script;
    // Cuts the copy in place at each semicolon: "size:800x600; ;quit" gives two commands, as the
    // blank piece is dropped. Only leading blanks are trimmed; a trailing one stays part of the
    // command, so "quit " is not recognised as quit. An argument cannot contain a semicolon.
    while (*p && g.cmd_count < kLauncherDebugMaxCommands) {
        char *end = strchr(p, ';');
        if (end) *end = '\0';
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p) g.cmds[g.cmd_count++] = p;
        if (!end) break;
        p = end + 1;
    }
    if (g.cmd_count > 0) {
        g.active = true;
        fprintf(stderr, "[dbg] script: %d commands\n", g.cmd_count);
    }
}

bool launcher_debug_active() {
    return g.active;
}

int launcher_debug_command_count() {
    return g.cmd_count;
}

const char *launcher_debug_command(int index) {
    return index >= 0 && index < g.cmd_count ? g.cmds[index] : nullptr;
}

LauncherDebugStep launcher_debug_advance(LauncherPlatform *platform, bool with_model,
                                         const char **model_command) {
    // Cleared on every path, so the caller sees a command only together with the model_command
    // result.
    if (model_command) *model_command = nullptr;
    if (!g.active) return LauncherDebugStep::idle;
    // After "wait:3" the next three calls are idle and the fourth runs the following command. A
    // wait at the end of the script is served before the end is reported.
    if (g.wait_frames > 0) {
        --g.wait_frames;
        return LauncherDebugStep::idle;
    }
    if (g.cmd_index >= g.cmd_count) return LauncherDebugStep::ended;
    const char *cmd = g.cmds[g.cmd_index];
    // The index has not moved yet, so the command is kept for a later call that has a model.
    if (!with_model && !needs_no_model(cmd)) return LauncherDebugStep::idle;
    // Moved on before the command runs, so one that is malformed or fails is not tried again.
    ++g.cmd_index;

    if (is_model_command(cmd)) {
        // Points into the driver's own buffer and stays valid until the next reset or init.
        if (model_command) *model_command = cmd;
        return LauncherDebugStep::model_command;
    }
    if (starts(cmd, "size:")) {
        int w = 0, h = 0;
        if (sscanf(cmd + 5, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && platform &&
            platform->window) {
            SDL_SetWindowSize(platform->window, w, h);
            launcher_platform_refresh_metrics(platform);
        }
    } else if (starts(cmd, "click:")) {
        float x = 0, y = 0;
        if (sscanf(cmd + 6, "%f,%f", &x, &y) == 2) synth_click(platform, x, y);
    } else if (starts(cmd, "key:")) {
        const char *name = cmd + 4;
        const SDL_Keycode key =
            strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
        if (key == SDLK_UNKNOWN)
            fprintf(stderr, "[dbg] unknown key: %s\n", name);
        else
            synth_key(key);
    } else if (starts(cmd, "text:")) {
        synth_text(cmd + 5);
    } else if (starts(cmd, "wait:")) {
        const int n = atoi(cmd + 5);
        // Text that is no number reads as 0, and a negative count is treated as 0 too: no wait.
        g.wait_frames = n > 0 ? n : 0;
    } else if (starts(cmd, "shot:")) {
        if (platform)
            launcher_capture_png(cmd + 5, platform->drawable_width, platform->drawable_height);
    } else if (strcmp(cmd, "quit") == 0) {
        return LauncherDebugStep::ended;
    } else {
        fprintf(stderr, "[dbg] unknown command: %s\n", cmd);
    }
    return LauncherDebugStep::idle;
}

namespace {

// The view names a script may use, with their views.
struct ViewName {
    const char *name;
    int view;
};
const ViewName kViewNames[] = {
    {"dashboard", LAUNCHER_VIEW_DASHBOARD},   {"settings", LAUNCHER_VIEW_SETTINGS},
    {"controller", LAUNCHER_VIEW_CONTROLLER}, {"netplay", LAUNCHER_VIEW_NETPLAY},
    {"assist_tools", LAUNCHER_VIEW_ASSIST},   {"credits", LAUNCHER_VIEW_CREDITS},
    {"lobby", LAUNCHER_VIEW_LOBBY},           {"netplay_mode", LAUNCHER_VIEW_NETPLAY_MODE},
    {"manual", LAUNCHER_VIEW_MANUAL},
};


// Applies one of the model's commands through the model's operations.
void apply_model_command(LauncherModel *model, const char *cmd) {
    if (starts(cmd, "view:")) {
        const char *name = cmd + 5;
        for (const ViewName &v : kViewNames) {
            // A name that is not in the table falls through the loop and changes nothing.
            if (strcmp(name, v.name) != 0) continue;
            // The online page fetches its lobby list again when entered.
            if (v.view == LAUNCHER_VIEW_NETPLAY) model->lobby_list_loaded = false;
            launcher_model_set_view(model, v.view);
            break;
        }
    } else if (starts(cmd, "lang:")) {
        const int count = model->host.language_count;
        // With no languages the range 0..count - 1 would be empty. With three, "lang:9" is clamped
        // to 2.
        if (count > 0) {
            model->settings.ui_language = clampi(atoi(cmd + 5), 0, count - 1);
            launcher_model_apply_ui_language(model);
        }
    } else if (starts(cmd, "rom:")) {
        launcher_model_set_rom(model, cmd + 4);
    } else if (starts(cmd, "page:")) {
        model->manual_section = atoi(cmd + 5);
    } else if (starts(cmd, "player:")) {
        model->config_player = clampi(atoi(cmd + 7), 0, 7);
    } else if (starts(cmd, "capbtn:")) {
        launcher_model_begin_capture(model, atoi(cmd + 7));
    } else if (starts(cmd, "caphk:")) {
        launcher_model_begin_hk_capture(model, atoi(cmd + 6));
    }
}

} // namespace

bool launcher_debug_step(LauncherPlatform *platform, LauncherModel *model) {
    // Once an exit has been requested the script stands still, so commands do not act on a
    // launcher that is closing.
    if (!model || model->exit_request != LAUNCHER_ACTION_NONE) return false;
    const char *cmd = nullptr;
    const LauncherDebugStep step = launcher_debug_advance(platform, true, &cmd);
    if (step == LauncherDebugStep::model_command && cmd) apply_model_command(model, cmd);
    if (step != LauncherDebugStep::ended) return false;
    // This also makes the check at the top hold back later calls, so the end is reported as true
    // once.
    model->exit_request = LAUNCHER_ACTION_QUIT;
    return true;
}

bool launcher_debug_step_pending(LauncherPlatform *platform) {
    // Needs no place for a model command, because without a model advance stops before it would
    // hand one out.
    return launcher_debug_advance(platform, false, nullptr) == LauncherDebugStep::ended;
}

bool launcher_capture_png(const char *path, int width, int height) {
    if (width <= 0 || height <= 0 || !path || !launcher_gl_ready()) return false;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    uint8_t *rgba = static_cast<uint8_t *>(malloc(w * h * 4));
    if (!rgba) return false;
    // Rows must follow each other without padding, as the loops below index the pixels as one run.
    // An alignment of 8, for example, would pad rows of an odd width.
    g_launcher_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_launcher_gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // In place: RGB pixel i never lies past RGBA pixel i.
    for (size_t i = 0; i < w * h; ++i)
        memmove(rgba + 3 * i, rgba + 4 * i, 3);
    // GL's rows run bottom up; the PNG's top down.
    const size_t stride = 3 * w;
    if (uint8_t *row = static_cast<uint8_t *>(malloc(stride))) {
        // Swaps rows from the outside in; with 5 rows that is 0 with 4 and 1 with 3, while row 2
        // stays in place.
        for (size_t y = 0; y < h / 2; ++y) {
            uint8_t *a = rgba + y * stride, *b = rgba + (h - 1 - y) * stride;
            memcpy(row, a, stride);
            memcpy(a, b, stride);
            memcpy(b, row, stride);
        }
        free(row);
    }
    bool ok = false;
    if (FILE *f = lp_fopen(path, "wb")) {
        ok = stbi_write_png_to_func(write_to_file, f, width, height, 3, rgba,
                                    static_cast<int>(stride)) != 0;
        // Buffered data may fail to reach the disk only at the close, so its result counts as
        // well. fclose stands first so that the file is closed even after a failed write.
        ok = (fclose(f) == 0) && ok;
    }
    free(rgba);
    if (ok)
        fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", path, width, height);
    else
        fprintf(stderr, "[dbg] shot FAILED -> %s\n", path);
    return ok;
}

void synth_click(LauncherPlatform *platform, float x, float y) {
    if (!platform || !platform->window) return;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const Uint32 id = SDL_GetWindowID(platform->window);
    // Moves the pointer itself too, for code that asks SDL for the mouse position instead of
    // reading the events.
    SDL_WarpMouseInWindow(platform->window, ix, iy);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = ix;
    e.motion.y = iy;
    SDL_PushEvent(&e);
    // Motion, press and release are queued in this order, so the pointer is over the target before
    // the button goes down. Nothing is handled until the event loop takes them out.
    for (Uint32 type :
         {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = id;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = ix;
        b.button.y = iy;
        SDL_PushEvent(&b);
    }
}

// Queues a press and a release of one key. The modifier field stays zero, and pushed events do not
// alter the state that SDL_GetKeyboardState reports.
void synth_key(SDL_Keycode key) {
    SDL_Window *focus = SDL_GetKeyboardFocus();
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = focus ? SDL_GetWindowID(focus) : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

bool launcher_boot_timing_wanted(const char *psx_value, const char *rur_value) {
    // The first value wins whenever it is not empty, even when it says off: "0" and "1" give off.
    // An empty one counts as unset.
    const char *v = psx_value && *psx_value ? psx_value : rur_value;
    // Only the first character is looked at: "0" and "01" are off, and any other text is on.
    return v && *v && v[0] != '0';
}

bool launcher_boot_timing_on() {
    // The environment is read once and the answer kept until launcher_boot_timing_reset. The first
    // call that finds timing on also sets the clock's start.
    if (t.on < 0) {
        t.on = launcher_boot_timing_wanted(SDL_getenv("PSX_LAUNCHER_BOOT_TIMING"),
                                           SDL_getenv("RUR_BOOT_TIMING"))
                   ? 1
                   : 0;
        if (t.on) {
            t.freq = SDL_GetPerformanceFrequency();
            // The marks divide by the frequency, so a zero turns timing off.
            if (t.freq == 0) {
                t.on = 0;
            } else {
                t.t0 = SDL_GetPerformanceCounter();
                t.prev = t.t0;
            }
        }
    }
    return t.on == 1;
}

void launcher_boot_timing_reset() {
    t = Timing{};
}

void launcher_boot_timing_mark(const char *label) {
    // If this is the first use, the clock starts here and the mark reads close to 0 ms.
    if (!launcher_boot_timing_on()) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    // At 1,000,000 ticks a second, with t0 = 0, prev = 5000 and now = 12000, the step is 7.0 ms
    // and the total 12.0 ms.
    const double total = static_cast<double>(now - t.t0) * 1000.0 / static_cast<double>(t.freq);
    const double step = static_cast<double>(now - t.prev) * 1000.0 / static_cast<double>(t.freq);
    t.prev = now;
    fprintf(stderr, "[boot-timing] +%7.1f ms  total %7.1f ms  %s\n", step, total,
            label && *label ? label : "?");
    fflush(stderr);
}
