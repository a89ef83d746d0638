#include "runtime/amiga_avvio.h"

#include <cstdio>

#include "os/intuition_video.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"

// TODO(start-up): the frame function and start-up arrive with their own
// issue; until then no frame runs and the number stays 0.
uint64_t g_os_quadri = 0;

// TODO(start-up): ends the frame with the frame function, which comes with
// start-up; until then the guest just runs on.
void glue_check_vblank() {}

// TODO(start-up): the short wait moves the cycle budget and Paula on with
// the frame function; until then no time passes and waits end frames.
int os_attesa_breve() {
    return 0;
}

void glue_yield_for_interrupt_poll() {
    if (g_cycle_accumulator >= g_vblank_threshold) glue_check_vblank();
}

namespace {

constexpr int BMP_TESTATA_FILE = 14;
constexpr int BMP_TESTATA_INFO = 40; // BITMAPINFOHEADER
constexpr int BMP_BIT = 32;

void le16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void le32(uint8_t *p, uint32_t v) {
    le16(p, v & 0xFFFF);
    le16(p + 2, v >> 16);
}

} // namespace

// The frame is written by a small writer of our own, so that the
// emergency save needs nothing of SDL: uncompressed 32-bit pixels, bottom
// row first, each stored B G R A (the ARGB value in little-endian order).
bool salva_bmp(const char *percorso) {
    int larghezza = 0, altezza = 0;
    const uint32_t *quadro = os_video(&larghezza, &altezza);
    if (!quadro || larghezza <= 0 || altezza <= 0 || larghezza > OS_VIDEO_LARGHEZZA ||
        altezza > OS_VIDEO_ALTEZZA)
        return false;

    const uint32_t riga_byte = uint32_t(larghezza) * 4;
    const uint32_t dati = riga_byte * uint32_t(altezza);
    uint8_t testata[BMP_TESTATA_FILE + BMP_TESTATA_INFO] = {};
    testata[0] = 'B';
    testata[1] = 'M';
    le32(testata + 2, sizeof testata + dati);
    le32(testata + 10, sizeof testata);
    uint8_t *info = testata + BMP_TESTATA_FILE;
    le32(info + 0, BMP_TESTATA_INFO);
    le32(info + 4, uint32_t(larghezza));
    le32(info + 8, uint32_t(altezza)); // positive: bottom-up
    le16(info + 12, 1);                // planes
    le16(info + 14, BMP_BIT);
    le32(info + 16, 0); // BI_RGB
    le32(info + 20, dati);
    le32(info + 24, 2835); // 72 dpi, in pixels per metre
    le32(info + 28, 2835);

    FILE *f = lp_fopen(percorso, "wb");
    if (!f) return false;
    bool ok = fwrite(testata, 1, sizeof testata, f) == sizeof testata;
    uint8_t riga[OS_VIDEO_LARGHEZZA * 4];
    for (int y = altezza - 1; y >= 0 && ok; --y) {
        const uint32_t *pixel = quadro + size_t(y) * size_t(larghezza);
        for (int x = 0; x < larghezza; ++x)
            le32(riga + 4 * x, pixel[x]);
        ok = fwrite(riga, 1, riga_byte, f) == riga_byte;
    }
    if (fclose(f) != 0) ok = false;
    return ok;
}
