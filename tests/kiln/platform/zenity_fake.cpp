/*
 * Puts a shell script named zenity ahead of any other on PATH and steers it through environment
 * variables, which child processes inherit: the log's path, the text to print and the exit status.
 * The script appends its arguments to the log, which is later parsed back into calls and removed.
 * The environment belongs to the whole process, so an instance must exist before the code under
 * test starts a child, and two alive at once would overwrite each other's values.
 */
#include "tests/kiln/platform/zenity_fake.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/common/prova_processo.h"

namespace {

// Arguments go out through printf, never echo, so that a title holding
// quotes, "$(...)" or a leading dash is logged exactly as the picker
// passed it.
const char kScript[] = "#!/bin/sh\n"
                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$ZENITY_LOG\"\n"
                       "printf '\\036' >> \"$ZENITY_LOG\"\n"
                       "printf '%s' \"$ZENITY_OUT\"\n"
                       "exit ${ZENITY_EXIT:-0}\n";

// The variable's value, and whether it was set at all.
bool saved(const char *name, std::string &value) {
    const char *v = getenv(name);
    value = v ? v : "";
    return v != nullptr;
}

void restore(const char *name, bool had, const std::string &value) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

ZenityFake::ZenityFake(const std::string &folder) : folder_(folder), log_(folder + "/zenity.log") {
    EXPECT_TRUE(mkdir(folder_.c_str(), 0755) == 0 || errno == EEXIST) << folder_;
    const std::string script = folder_ + "/zenity";
    EXPECT_TRUE(prova::scrivi_file(script, kScript)) << script;
    EXPECT_EQ(chmod(script.c_str(), 0755), 0) << script;
    // PATH has to be saved before on_path, which builds the new value from the saved one.
    saved("PATH", old_path_);
    had_display_ = saved("DISPLAY", old_display_);
    had_wayland_ = saved("WAYLAND_DISPLAY", old_wayland_);
    on_path();
    setenv("DISPLAY", ":77", 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("ZENITY_LOG", log_.c_str(), 1);
    answer("", 0);
}

ZenityFake::~ZenityFake() {
    setenv("PATH", old_path_.c_str(), 1);
    restore("DISPLAY", had_display_, old_display_);
    restore("WAYLAND_DISPLAY", had_wayland_, old_wayland_);
    unsetenv("ZENITY_LOG");
    unsetenv("ZENITY_OUT");
    unsetenv("ZENITY_EXIT");
}

void ZenityFake::answer(const char *out, int exit_status) {
    setenv("ZENITY_OUT", out ? out : "", 1);
    setenv("ZENITY_EXIT", std::to_string(exit_status).c_str(), 1);
}

std::vector<std::vector<std::string>> ZenityFake::calls() {
    const std::string text = prova::leggi_file(log_);
    // Removing the log makes the next look start from nothing.
    remove(log_.c_str());
    std::vector<std::vector<std::string>> calls;
    std::vector<std::string> args;
    std::string arg;
    for (char c : text) {
        if (c == '\036') {
            calls.push_back(args);
            args.clear();
        } else if (c == '\0') {
            // An argument is stored at its NUL, even when empty: "a", NUL, NUL, separator reads
            // back as "a" and "".
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c;
        }
    }
    return calls;
}

void ZenityFake::off_path() {
    // The whole PATH is replaced, so a zenity installed on the machine is hidden too.
    setenv("PATH", "/nonexistent", 1);
}

void ZenityFake::on_path() {
    setenv("PATH", (folder_ + ":" + old_path_).c_str(), 1);
}
