// The desktop's own file dialogs for the launcher: open a file, save a
// file, choose a folder. On this host they are zenity's, run directly with
// an argument vector (never through a shell); without zenity or a display
// the try operations answer -1 and the caller falls back to its own
// browser. Patterns are "*.ext" texts; "*" or "*.*" accept everything.
#pragma once

#include <cstddef>

// True when zenity is on PATH and a display (DISPLAY or WAYLAND_DISPLAY)
// is set.
bool launcher_native_file_picker_available();
// 1 a path was chosen (copied into out, cut to size), 0 cancelled or the
// file refused by the patterns, -1 bad arguments (null out, size 0) or no
// usable dialog. Null titles give "Select file", "Save file", "Select
// folder".
int launcher_try_pick_file(const char *title, const char *const *patterns, int count,
                           const char *description, char *out, size_t size);
int launcher_try_pick_save_file(const char *title, const char *const *patterns, int count,
                                const char *description, char *out, size_t size);
int launcher_try_pick_folder(const char *title, char *out, size_t size);
// The same, true when the try operation returned 1.
bool launcher_pick_file(const char *title, const char *const *patterns, int count,
                        const char *description, char *out, size_t size);
bool launcher_pick_save_file(const char *title, const char *const *patterns, int count,
                             const char *description, char *out, size_t size);
bool launcher_pick_folder(const char *title, char *out, size_t size);
// Open dialog titled "Select game file", no patterns.
bool launcher_pick_rom(char *out, size_t size);
// An empty path never matches; no patterns always match; otherwise the
// path's last extension against each "*.ext" pattern, case-free.
bool launcher_path_matches_patterns(const char *path, const char *const *patterns, int count);
// With patterns and a path matching none: shows the warning box, empties
// path and returns true.
bool launcher_reject_if_pattern_mismatch(const char *title, const char *const *patterns, int count,
                                         char *path);
// Runs the picker self-test when KILNUI_PICKER_SELFTEST asks for it (set,
// not empty, not "0" or "false"); true when it ran.
bool launcher_file_picker_selftest();
