#include "os/intuition_video.h"

#include "os/intuition.h"
#include "os/intuition_ingressi.h"
#include "runtime/amiga_memoria.h"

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

uint32_t screen_davanti() {
    return s_n_schermi > 0 ? s_schermi[0] : 0;
}

bool sch_lace(uint32_t schermo) {
    return (m68k_read16(schermo + 44 + 32) & 0x0004) != 0;
}

bool sch_hires(uint32_t schermo) {
    return (m68k_read16(schermo + 44 + 32) & 0x8000) != 0;
}

uint32_t schermo_sotto_mouse() {
    for (int32_t i = 0; i < s_n_schermi; i++) {
        uint32_t s = s_schermi[i];
        int32_t alto = static_cast<int16_t>(m68k_read16(s + 10));
        if (!sch_lace(s)) alto *= 2;
        if (alto <= s_my) return s;
    }
    return 0;
}

uint32_t bitmap_visibile(uint32_t schermo, int32_t *ox, int32_t *oy) {
    uint32_t ri = m68k_read32(schermo + 44 + 36);
    int32_t x = 0, y = 0;
    uint32_t bm = 0;
    if (ri) {
        bm = m68k_read32(ri + 4);
        x = static_cast<int16_t>(m68k_read16(ri + 8));
        y = static_cast<int16_t>(m68k_read16(ri + 10));
    }
    if (ox) *ox = x;
    if (oy) *oy = y;
    return bm ? bm : schermo + 184;
}

uint32_t argb(uint32_t rgb12) {
    uint32_t r = (rgb12 >> 8) & 0xF, g = (rgb12 >> 4) & 0xF, b = rgb12 & 0xF;
    return 0xFF000000u | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}
