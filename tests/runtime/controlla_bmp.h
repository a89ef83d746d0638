// Checks that bytes are a 32-bit uncompressed BMP of the expected size and
// that its pixels are the expected ARGB values (one value everywhere, or a
// whole frame); says what is wrong otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prova {

inline uint32_t bmp_le(const std::string &b, size_t o, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[o + size_t(i)]);
    return v;
}

// Empty when the picture is as expected, else the first fault found. With
// atteso, pixel (x, y) must be atteso[y * larghezza + x], else argb.
inline std::string controlla_bmp(const std::string &b, int larghezza, int altezza, uint32_t argb,
                                 const std::vector<uint32_t> *atteso = nullptr) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return "no BMP signature";
    if (bmp_le(b, 2, 4) != b.size()) return "file size field " + std::to_string(bmp_le(b, 2, 4));
    const uint32_t dati = bmp_le(b, 10, 4);
    if (bmp_le(b, 14, 4) < 40) return "info header too small";
    const int32_t w = int32_t(bmp_le(b, 18, 4)), h = int32_t(bmp_le(b, 22, 4));
    if (w != larghezza || (h != altezza && h != -altezza))
        return "size " + std::to_string(w) + "x" + std::to_string(h);
    if (bmp_le(b, 26, 2) != 1) return "planes";
    if (bmp_le(b, 28, 2) != 32) return "bits per pixel " + std::to_string(bmp_le(b, 28, 2));
    if (bmp_le(b, 30, 4) != 0) return "compressed";
    const size_t bisogno = size_t(dati) + size_t(larghezza) * size_t(altezza) * 4;
    if (b.size() < bisogno) return "pixel data short";
    for (size_t i = dati; i < bisogno; i += 4) {
        uint32_t v = argb;
        if (atteso) {
            // A positive height stores the bottom row first.
            const size_t k = (i - dati) / 4, riga = k / size_t(larghezza);
            const size_t y = h > 0 ? size_t(altezza) - 1 - riga : riga;
            v = (*atteso)[y * size_t(larghezza) + k % size_t(larghezza)];
        }
        if (bmp_le(b, i, 4) != v)
            return "pixel at byte " + std::to_string(i) + " is " + std::to_string(bmp_le(b, i, 4));
    }
    return "";
}

// The frame with no screen open: opaque black, and the built-in arrow in
// its default colours with its hot spot at the pointer's start, (320, 256).
inline std::vector<uint32_t> quadro_senza_schermi() {
    static const uint16_t freccia[11][2] = {{0xC000, 0x4000}, {0x7000, 0xB000}, {0x3C00, 0x4C00},
                                            {0x3F00, 0x4300}, {0x1FC0, 0x20C0}, {0x1FC0, 0x2000},
                                            {0x0F00, 0x1100}, {0x0D80, 0x1280}, {0x04C0, 0x0940},
                                            {0x0460, 0x08A0}, {0x0020, 0x0040}};
    const uint32_t colori[4] = {0, 0xFFE04040u, 0xFF000000u, 0xFFEEDDCCu};
    std::vector<uint32_t> q(640 * 512, 0xFF000000u);
    for (int r = 0; r < 11; r++)
        for (int c = 0; c < 16; c++) {
            const int n = ((freccia[r][0] >> (15 - c)) & 1) + 2 * ((freccia[r][1] >> (15 - c)) & 1);
            if (n == 0) continue;
            for (int d = 0; d < 4; d++)
                q[size_t(256 + 2 * r + d / 2) * 640 + size_t(320 + 2 * c + d % 2)] = colori[n];
        }
    return q;
}

// A picture of the frame with no screen open.
inline std::string controlla_bmp_senza_schermi(const std::string &b) {
    const std::vector<uint32_t> q = quadro_senza_schermi();
    return controlla_bmp(b, 640, 512, 0xFF000000u, &q);
}

} // namespace prova
