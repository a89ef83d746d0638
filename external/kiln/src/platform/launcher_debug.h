// Tools for driving and measuring the launcher without a person at the
// keyboard: the script driver (RUR_SCRIPT, one command per frame of the
// launcher's loop), PNG screenshots of the window, synthetic clicks and
// keys, and boot timing lines (PSX_LAUNCHER_BOOT_TIMING or RUR_BOOT_TIMING).
// They cost nothing while their variables are unset. UI thread only.
#pragma once

#include <SDL_keycode.h>

struct LauncherModel;
struct LauncherPlatform;

constexpr int kLauncherDebugMaxCommands = 64;
constexpr int kLauncherDebugScriptBytes = 2048;

// Parses RUR_SCRIPT: split at ";", leading blanks skipped, empty commands
// dropped, the first 64 kept; active with at least one.
void launcher_debug_init();
bool launcher_debug_active();
// Back to the state of a fresh process (inactive, no commands).
void launcher_debug_reset();
// The parsed commands, for checks: their count and the i-th (null out of
// range).
int launcher_debug_command_count();
const char *launcher_debug_command(int index);

// One frame's worth of the driver, shared by the step with a model and the
// step while a background job blocks it.
enum class LauncherDebugStep {
    idle,          // a wait counted down, a command ran, or a command was left
    ended,         // every command has run, or "quit"
    model_command, // a command for the model: *model_command is its text
};
// Runs at most one command. Without a model, only "size:", "click:",
// "key:", "text:", "wait:", "shot:" and "quit" run; any other command stays
// for a later frame. With a model, the model's commands ("view:", "lang:",
// "rom:", "page:", "player:", "capbtn:", "caphk:") are taken and handed
// back for the caller to apply. Inactive: idle.
LauncherDebugStep launcher_debug_advance(LauncherPlatform *platform, bool with_model,
                                         const char **model_command);
// The frame's step with the model: nothing unless the model's exit request
// is still 0; applies the model's commands with the model's operations and,
// when the script has ended or says "quit", sets the exit request to 2.
// True when the script has ended.
bool launcher_debug_step(LauncherPlatform *platform, LauncherModel *model);
// The step used while a background job blocks the model; true when the
// script has ended.
bool launcher_debug_step_pending(LauncherPlatform *platform);

// Reads width x height of the current framebuffer and writes it to path as
// an RGB PNG, top row first; false on a bad size, no memory or a failed
// write.
bool launcher_capture_png(const char *path, int width, int height);
// Queues a left click at window coordinates (x, y) of the launcher window.
void synth_click(LauncherPlatform *platform, float x, float y);
// Queues a key press and release.
void synth_key(SDL_Keycode key);

// Prints a timing line (step and total milliseconds, label; "?" for a null
// or empty label) when boot timing is on.
void launcher_boot_timing_mark(const char *label);
// The rule that turns boot timing on: PSX_LAUNCHER_BOOT_TIMING's value, or
// RUR_BOOT_TIMING's when that is unset or empty, not empty and not
// starting with "0".
bool launcher_boot_timing_wanted(const char *psx_value, const char *rur_value);
// Whether timing is on (deciding it on the first call).
bool launcher_boot_timing_on();
// Undecided again, as in a fresh process.
void launcher_boot_timing_reset();
