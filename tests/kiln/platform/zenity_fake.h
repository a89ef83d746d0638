// A zenity first on PATH while it lives, with a display named, so that the
// file pickers' desktop dialog is the test's own and no real one ever opens
// on the machine running the tests. Each call appends its argument vector
// to a log (each argument NUL-terminated, the call closed by a record
// separator, so any argument text reads back whole), prints the answer set
// and exits with the status set.
#pragma once

#include <string>
#include <vector>

class ZenityFake {
  public:
    // Writes folder/zenity (the folder made when missing), puts the folder
    // first on PATH, names DISPLAY ":77" and drops WAYLAND_DISPLAY; the
    // calls answer "" with status 0 until answer says otherwise.
    explicit ZenityFake(const std::string &folder);
    // PATH, DISPLAY and WAYLAND_DISPLAY as they were before.
    ~ZenityFake();
    ZenityFake(const ZenityFake &) = delete;
    ZenityFake &operator=(const ZenityFake &) = delete;

    // What the next calls print, byte for byte (a chosen path ends in "\n",
    // as zenity's own answer does), and their exit status.
    void answer(const char *out, int exit_status = 0);
    // The argument vectors of the calls since the last look, oldest first.
    std::vector<std::vector<std::string>> calls();
    // PATH with no zenity on it at all, and back with this one first.
    void off_path();
    void on_path();

  private:
    std::string folder_, log_;
    std::string old_path_, old_display_, old_wayland_;
    bool had_display_ = false, had_wayland_ = false;
};
