#include "os/intuition_video.h"

namespace {
// The frame, 0xAARRGGBB; pixels where nothing shows are 0xFF000000.
uint32_t s_video[OS_VIDEO_LARGHEZZA * OS_VIDEO_ALTEZZA];
} // namespace

// TODO(display composition): screens, sprites and the pointer are composed
// with their own issue; until then the frame is the one of no screen open,
// opaque black, without the pointer.
const uint32_t *os_video(int *larghezza, int *altezza) {
    for (uint32_t &p : s_video)
        p = 0xFF000000u;
    if (larghezza) *larghezza = OS_VIDEO_LARGHEZZA;
    if (altezza) *altezza = OS_VIDEO_ALTEZZA;
    return s_video;
}

// TODO(display composition): no screen can be open yet, so none is
// interlaced.
int os_video_righe_vere() {
    return 256;
}
