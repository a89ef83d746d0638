// The front-end's file pickers and its built-in file browser: every page
// that needs a path from the player (the game's pages, the online-play
// lobby, the mods pages) fills a PickRequest and hands it to ui_pick. UI
// thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;
struct SystemProfile;

// ---- The game file's filter (launcher_ui_pickers.cpp) -----------------------
// The patterns the game file is picked with: the host's own, else the
// console profile's, else none.
struct LauncherRomFilter {
    const char *const *patterns;
    int count;
    const char *description;
};
LauncherRomFilter active_rom_filter(const LauncherModel *model, const SystemProfile *profile);

// ---- File pickers (launcher_ui_pickers.cpp) ---------------------------------
// A pick's answer: the chosen path (borrowed, valid only during the call;
// copy it), or null when the player cancelled.
using PickCompletion = std::function<void(const char *path)>;
// One request for a path. Mode 0 open an existing file, 1 choose a file to
// save, 2 choose a folder. Empty title: the picker's default for the mode;
// empty patterns: any file. The start path and the setup flag only matter
// to the built-in browser.
struct PickRequest {
    int mode = 0;
    std::string title;
    std::vector<std::string> patterns;
    std::string filter_description;
    std::string start_path;
    bool inside_setup = false;
    PickCompletion completion;
};
// The desktop dialogs ui_pick asks first: the launcher library's zenity
// layer, unless a test has put its own answers here. The pick functions
// answer 1 chosen (path in out), 0 cancelled or refused, anything else
// failed.
struct PickPlatform {
    bool (*available)();
    int (*pick_file)(const char *title, const char *const *patterns, int count,
                     const char *description, char *out, size_t size);
    int (*pick_save_file)(const char *title, const char *const *patterns, int count,
                          const char *description, char *out, size_t size);
    int (*pick_folder)(const char *title, char *out, size_t size);
};
extern PickPlatform g_pick_platform;
PickPlatform pick_platform_desktop();
// Set once a desktop pick fails; only the game panel's offer reads it.
extern bool g_native_picker_failed;
bool prefer_builtin_file_picker();
void ui_pick(LauncherModel *model, PickRequest request);
void ui_pick_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                  const char *description, PickCompletion completion);
void ui_pick_save_file(LauncherModel *model, const char *title, std::vector<std::string> patterns,
                       const char *description, PickCompletion completion);
void ui_pick_folder(LauncherModel *model, const char *title, PickCompletion completion);
// The game file's request: null pattern entries are skipped, the start
// path is rom_picker_start_path, no completion.
PickRequest rom_pick_request(LauncherModel *model, const char *title, const char *const *patterns,
                             int count, const char *description, bool inside_setup);
// The same request with a completion that makes a chosen path the game file.
void request_rom_picker(LauncherModel *model, const char *title, const char *const *patterns,
                        int count, const char *description, bool inside_setup);
std::string rom_picker_start_path(const LauncherModel *model);
bool builtin_file_picker_should_be_offered();
// Tests: the desktop layer back in place, no failure seen, the browser closed.
void launcher_pickers_reset();

// ---- Built-in file browser (launcher_ui_browser.cpp) -----------------------
struct BuiltinPickerState {
    bool open = false;
    bool inside_setup = false;    // drawn by the setup wizard, not its own modal
    bool focus_name_once = false; // the name field takes the keyboard next frame
    int mode = 0;                 // as PickRequest
    char title[96] = "Select file";
    char folder[1024] = {};
    char file_name[1024] = {};
    char message[256] = {};
    bool overwrite_armed = false; // save mode: the next confirm replaces the file
    std::vector<std::string> patterns;
    std::string filter_description;
    PickCompletion completion;
};
extern BuiltinPickerState g_picker;
struct PickerEntry {
    std::filesystem::path path;
    bool is_folder;
};
// Opening replaces a pending pick; its completion is dropped uncalled.
void open_builtin_picker(LauncherModel *model, PickRequest request);
std::filesystem::path builtin_picker_initial_path(const LauncherModel *model,
                                                  const std::string &start);
void draw_standalone_builtin_rom_picker(LauncherModel *model, const LauncherTheme &theme);
void draw_builtin_rom_picker_contents(LauncherModel *model, const LauncherTheme &theme,
                                      bool in_popup);
bool builtin_picker_matches(const std::filesystem::path &path);
// The folder's rows as the browser lists them for g_picker's mode and
// patterns, folders first, then by lower-cased name; false when the folder
// cannot be opened (the list is then empty).
bool builtin_picker_listing(const std::filesystem::path &folder, std::vector<PickerEntry> &out);
void builtin_picker_finish(const char *path);
std::string lower_ascii(const std::string &text);
