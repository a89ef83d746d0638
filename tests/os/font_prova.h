// A font file made byte by byte, for diskfont's tests and for the fuzz
// target over its contents files, which needs real fonts to point at.
#pragma once

#include <cstdint>
#include <vector>

#include "os/diskfont.h"
#include "os/strutture/textfont.h"

namespace prova_font {

// What a generated font file gets wrong on purpose.
enum class Guasto { niente, id, posizioni_fuori, glifo_largo, bitmap_fuori, corto };

// A one-hunk font file: 4 bytes of code, the DiskFontHeader with its
// TextFont, the bitmap (2 characters, 16 pixels a row) and the glyph
// locations, the TextFont's two pointers relocated.
inline std::vector<uint8_t> file_font(uint16_t alto, Guasto guasto = Guasto::niente) {
    using namespace textfont;
    constexpr uint32_t TF = diskfontheader::INIZIO + diskfontheader::dfh_TF;
    const uint32_t bitmap = TF + DIM;
    const uint32_t modulo = 2;
    const uint32_t posizioni = bitmap + ((modulo * alto + 3) & ~3u);
    std::vector<uint8_t> h(posizioni + 3 * 4);
    auto p16 = [&](uint32_t o, uint32_t v) {
        h[o] = uint8_t(v >> 8);
        h[o + 1] = uint8_t(v);
    };
    auto p32 = [&](uint32_t o, uint32_t v) {
        p16(o, v >> 16);
        p16(o + 2, v);
    };
    p32(0, 0x70FF4E75); // moveq #-1,d0; rts
    p16(diskfontheader::INIZIO + diskfontheader::dfh_FileID,
        guasto == Guasto::id ? 0x1234 : diskfontheader::DFH_ID);
    p16(TF + tf_YSize, alto);
    p16(TF + tf_XSize, 8);
    p16(TF + tf_Baseline, alto - 2);
    h[TF + tf_LoChar] = 'A';
    h[TF + tf_HiChar] = 'B';
    p32(TF + tf_CharData, guasto == Guasto::bitmap_fuori ? 0x10000 : bitmap);
    p16(TF + tf_Modulo, modulo);
    p32(TF + tf_CharLoc, guasto == Guasto::posizioni_fuori ? posizioni + 8 : posizioni);
    for (uint32_t i = 0; i < alto; i++)
        h[bitmap + modulo * i] = 0xFF;
    p32(posizioni, 8);
    p32(posizioni + 4, (8u << 16) | (guasto == Guasto::glifo_largo ? 9 : 8));
    p32(posizioni + 8, 0);
    if (guasto == Guasto::corto) h.resize(40);
    while (h.size() % 4)
        h.push_back(0);
    std::vector<uint8_t> v;
    auto metti32 = [&v](uint32_t x) {
        for (int i = 3; i >= 0; i--)
            v.push_back(uint8_t(x >> (8 * i)));
    };
    for (uint32_t x :
         {0x3F3u, 0u, 1u, 0u, 0u, uint32_t(h.size() / 4), 0x3E9u, uint32_t(h.size() / 4)})
        metti32(x);
    v.insert(v.end(), h.begin(), h.end());
    if (guasto != Guasto::corto)
        for (uint32_t x : {0x3ECu, 2u, 0u, TF + tf_CharData, TF + tf_CharLoc, 0u})
            metti32(x);
    metti32(0x3F2);
    return v;
}

} // namespace prova_font
