// The front-end's file pickers: every page that needs a path asks here.
// For now the desktop dialog is the only path that runs; the built-in
// browser is opened where it would be, and answers nothing yet.
#include <cstdio>

#include "launcher_file_picker.h"
#include "launcher_model.h"
#include "launcher_ui_pages.h"

// Set once a desktop pick reports failure; never cleared.
bool g_native_picker_failed = false;

namespace {

// The desktop dialog's result buffer; completions get a pointer into it.
char g_pick_buf[512];

// Stand-in for the whole pick: the desktop dialog when there is one, the
// built-in browser (itself a stand-in) otherwise or when the dialog fails.
void pick(LauncherModel *model, const PickRequest &request) {
    if (launcher_native_file_picker_available()) {
        const int r = launcher_try_pick_file(request.title[0] ? request.title : nullptr,
                                             request.patterns, request.pattern_count,
                                             request.description, g_pick_buf, sizeof g_pick_buf);
        if (r == 1) {
            if (request.done) request.done(model, g_pick_buf);
            return;
        }
        if (r == 0) {
            if (request.done) request.done(model, nullptr);
            return;
        }
        g_native_picker_failed = true;
    }
    open_builtin_picker(model, request);
}

// The game file's completion: a chosen path becomes the game file.
void rom_picked(LauncherModel *model, const char *path) {
    if (path) launcher_model_set_rom(model, path);
}

} // namespace

PickRequest rom_pick_request(LauncherModel *model, const char *title, const char *const *patterns,
                             int count, const char *description, bool folder) {
    (void)model;
    PickRequest request{};
    snprintf(request.title, sizeof request.title, "%s",
             title && title[0] ? title : "Select game file");
    request.patterns = patterns && count > 0 ? patterns : nullptr;
    request.pattern_count = patterns && count > 0 ? count : 0;
    request.description = description;
    request.folder = folder;
    return request;
}

void request_rom_picker(LauncherModel *model, const char *title, const char *const *patterns,
                        int count, const char *description, bool folder) {
    PickRequest request = rom_pick_request(model, title, patterns, count, description, folder);
    request.done = rom_picked;
    pick(model, request);
}

void ui_pick_file(LauncherModel *model, const char *title, const char *const *patterns, int count,
                  const char *description, PickCompletion done) {
    PickRequest request{};
    if (title) snprintf(request.title, sizeof request.title, "%s", title);
    request.patterns = patterns && count > 0 ? patterns : nullptr;
    request.pattern_count = patterns && count > 0 ? count : 0;
    request.description = description;
    request.done = done;
    pick(model, request);
}

// Stand-in: the desktop folder dialog only; with none, or when it fails,
// the pick ends as a cancel.
void ui_pick_folder(LauncherModel *model, const char *title, PickCompletion done) {
    int r = -1;
    if (launcher_native_file_picker_available()) {
        r = launcher_try_pick_folder(title && title[0] ? title : nullptr, g_pick_buf,
                                     sizeof g_pick_buf);
        if (r != 0 && r != 1) g_native_picker_failed = true;
    }
    if (done) done(model, r == 1 ? g_pick_buf : nullptr);
}

// Stand-in: the built-in browser answers nothing yet, so it is never
// offered as a fallback.
bool builtin_file_picker_should_be_offered() { return false; }
