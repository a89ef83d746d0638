// "launcher-window.ini" from hostile bytes: the size it gives is the
// default or two values of 200..16,384, and a size it gives saves and
// reads back the same.
#include <cstdlib>

#include "file_fuzz.h"
#include "recomp_launcher_c.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::metti_file("launcher-window.ini", data, size)) return 0;
    int32_t w = 1100, h = 880;
    launcher_window_size_load("launcher-window.ini", &w, &h);
    if (!(w == 1100 && h == 880) && (w < 200 || w > 16384 || h < 200 || h > 16384)) abort();
    launcher_window_size_save("launcher-window.ini", w, h);
    int32_t w2 = 0, h2 = 0;
    launcher_window_size_load("launcher-window.ini", &w2, &h2);
    if (w2 != w || h2 != h) abort();
    return 0;
}
