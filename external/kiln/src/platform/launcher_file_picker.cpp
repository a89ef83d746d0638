/*
 * Shows the desktop's file and folder dialogs by running zenity as a child process and reading the
 * chosen path from its standard output. The try operations build an argument list, add_filter
 * turns the patterns into a zenity option, and pick runs the dialog and maps its exit status to 1,
 * 0 or -1. The open dialog then checks the answer against the patterns, because the dialog's
 * filter only narrows what is listed. The bool versions fold "cancelled" and "no dialog" into
 * false. A call blocks its thread until the dialog closes.
 */
#include "launcher_file_picker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher_text.h"

// POSIX leaves this declaration to the program; the child gets the launcher's own environment
// through it, including the display variables.
extern char **environ;

namespace {

const char kMismatchText[] =
    "That file type is not allowed for this picker.\nPlease choose a file matching the filter "
    "(for PlayStation discs, select the .cue sheet).";

// Tests each PATH entry for an executable zenity. An empty entry stands for the current directory,
// so "/usr/bin::/bin" also tries "./zenity".
bool zenity_on_path() {
    const char *path = getenv("PATH");
    if (!path) return false;
    std::string dirs(path);
    size_t start = 0;
    // The <= lets a trailing empty entry count: for "/bin:" the second round starts at 5, the
    // length, and tests "./zenity"; start then becomes 6 and the loop ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string file = (dir.empty() ? std::string(".") : dir) + "/zenity";
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool has_display() {
    const char *x = getenv("DISPLAY");
    const char *w = getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (w && w[0]);
}

// Runs zenity with args, never through a shell, and collects its standard
// output. The exit status, or -1 when it could not be started or did not
// exit normally.
int run_zenity(const std::vector<std::string> &args, std::string *out) {
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn
    // has returned.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>("zenity"));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these in order: the write end must become standard output before both
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end before reading, or the read below would never see the
    // end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buf[4096];
    // Drains the pipe before waiting for the child, so a child with more output than the pipe
    // holds cannot block forever. An interrupted read is retried; another error ends the loop with
    // what has arrived.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            if (out) out->append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // posix_spawnp reports a failed exec as exit status 127 of the child.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
    return WEXITSTATUS(status);
}

void add_filter(std::vector<std::string> &args, const char *const *patterns, int count,
                const char *description) {
    if (!patterns || count < 1) return;
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (!patterns[i] || !patterns[i][0]) continue;
        if (!list.empty()) list += ' ';
        list += patterns[i];
    }
    if (list.empty()) return;
    std::string name = (description && description[0]) ? description : list;
    args.push_back("--file-filter=" + name + " | " + list);
}

// The common steps: check the output, empty it, run the dialog, copy the
// answer without its line end.
int pick(std::vector<std::string> args, char *out, size_t size) {
    if (!out || size == 0) return -1;
    // Emptied before anything can fail, so a result of 0 or -1 leaves an empty string and not an
    // old path.
    out[0] = '\0';
    if (!launcher_native_file_picker_available()) return -1;
    std::string answer;
    int status = run_zenity(args, &answer);
    if (status == 1) return 0; // cancelled
    if (status != 0) return -1;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    // A normal exit that printed no path counts as cancelled.
    if (answer.empty()) return 0;
    copy_str(out, size, answer.c_str());
    return 1;
}

// Folds ASCII letters only, so the comparison does not depend on the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

bool launcher_native_file_picker_available() {
    return has_display() && zenity_on_path();
}

int launcher_try_pick_file(const char *title, const char *const *patterns, int count,
                           const char *description, char *out, size_t size) {
    if (!title) title = "Select file";
    std::vector<std::string> args = {"--file-selection", std::string("--title=") + title};
    add_filter(args, patterns, count, description);
    int r = pick(args, out, size);
    // The mismatch call has already shown its warning and emptied out, so the caller sees a
    // refused file exactly as a cancelled dialog.
    if (r == 1 && launcher_reject_if_pattern_mismatch(title, patterns, count, out)) return 0;
    return r;
}

// Unlike the open dialog, the answer is not checked against the patterns: a name typed without an
// extension is returned as it is.
int launcher_try_pick_save_file(const char *title, const char *const *patterns, int count,
                                const char *description, char *out, size_t size) {
    if (!title) title = "Save file";
    std::vector<std::string> args = {"--file-selection", "--save", "--confirm-overwrite",
                                     std::string("--title=") + title};
    add_filter(args, patterns, count, description);
    return pick(args, out, size);
}

int launcher_try_pick_folder(const char *title, char *out, size_t size) {
    if (!title) title = "Select folder";
    return pick({"--file-selection", "--directory", std::string("--title=") + title}, out, size);
}

bool launcher_pick_file(const char *title, const char *const *patterns, int count,
                        const char *description, char *out, size_t size) {
    return launcher_try_pick_file(title, patterns, count, description, out, size) == 1;
}

bool launcher_pick_save_file(const char *title, const char *const *patterns, int count,
                             const char *description, char *out, size_t size) {
    return launcher_try_pick_save_file(title, patterns, count, description, out, size) == 1;
}

bool launcher_pick_folder(const char *title, char *out, size_t size) {
    return launcher_try_pick_folder(title, out, size) == 1;
}

bool launcher_pick_rom(char *out, size_t size) {
    return launcher_pick_file("Select game file", nullptr, 0, nullptr, out, size);
}

bool launcher_path_matches_patterns(const char *path, const char *const *patterns, int count) {
    if (!path || !path[0]) return false;
    if (!patterns || count <= 0) return true;
    const char *sep = nullptr;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') sep = p;
    // Searching after the last separator keeps a dot in a folder name from counting:
    // "/games.v1/disc" has no extension. Both slash kinds separate.
    const char *ext = strrchr(sep ? sep + 1 : path, '.');
    for (int i = 0; i < count; ++i) {
        const char *pat = patterns[i];
        if (!pat || !pat[0]) continue;
        if (strcmp(pat, "*") == 0 || strcmp(pat, "*.*") == 0) return true;
        // Only the "*.ext" shape is compared; a pattern such as "disc*" is passed over.
        if (pat[0] != '*' || pat[1] != '.' || !pat[2]) continue;
        if (!ext) continue;
        // Skips the star but keeps the dot, so "*.cue" is compared as ".cue" with the extension,
        // which also starts at its dot.
        const char *want = pat + 1;
        size_t n = strlen(want);
        if (strlen(ext) != n) continue;
        bool same = true;
        for (size_t k = 0; k < n && same; ++k)
            same = lower(want[k]) == lower(ext[k]);
        if (same) return true;
    }
    return false;
}

bool launcher_reject_if_pattern_mismatch(const char *title, const char *const *patterns, int count,
                                         char *path) {
    if (!patterns || count < 1 || launcher_path_matches_patterns(path, patterns, count))
        return false;
    // The result is ignored: the path is refused even when the box could not be shown.
    run_zenity({"--warning", "--no-markup",
                std::string("--title=") + (title ? title : "Select file"),
                std::string("--text=") + kMismatchText},
               nullptr);
    if (path) path[0] = '\0';
    return true;
}

bool launcher_file_picker_selftest() {
    const char *v = getenv("KILNUI_PICKER_SELFTEST");
    if (!v || !v[0] || strcmp(v, "0") == 0 || strcmp(v, "false") == 0) return false;
    bool available = launcher_native_file_picker_available();
    printf("[picker-selftest] native_available=%d\n", available ? 1 : 0);
    static char path[4096];
    path[0] = '\0';
    // Without a native dialog the result stays -1, which the last line reports as the built-in
    // fallback.
    int result = available ? launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path,
                                                    sizeof path)
                           : -1;
    printf("[picker-selftest] result=%d path=[%s]\n", result, path);
    printf("[picker-selftest] builtin_fallback=%s\n", result == -1 ? "yes" : "no");
    fflush(stdout);
    return true;
}
