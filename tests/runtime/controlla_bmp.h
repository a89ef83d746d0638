// Checks that bytes are a 32-bit uncompressed BMP of the expected size and
// that every pixel has one ARGB value; says what is wrong otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace prova {

inline uint32_t bmp_le(const std::string &b, size_t o, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[o + size_t(i)]);
    return v;
}

// Empty when the picture is as expected, else the first fault found.
inline std::string controlla_bmp(const std::string &b, int larghezza, int altezza, uint32_t argb) {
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
    for (size_t i = dati; i < bisogno; i += 4)
        if (bmp_le(b, i, 4) != argb)
            return "pixel at byte " + std::to_string(i) + " is " + std::to_string(bmp_le(b, i, 4));
    return "";
}

} // namespace prova
