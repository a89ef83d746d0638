// Guest screens built by hand for the composition's tests and benchmark:
// Screen, ViewPort, RasInfo, BitMap, ColorMap and user copper list records
// laid out at their AmigaOS offsets, without intuition's OpenScreen.
#pragma once

#include <cstdint>
#include <vector>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/colormap.h"
#include "os/strutture/rastport.h"
#include "runtime/amiga_memoria.h"

namespace schermi_prova {

// Screen fields (offsets in the 346-byte Screen record).
constexpr uint32_t SCHERMO_DIM = 346;
constexpr uint32_t S_LeftEdge = 8, S_TopEdge = 10, S_Width = 12, S_Height = 14;
constexpr uint32_t S_BarHeight = 30, S_Font = 40, S_ViewPort = 44, S_RastPort = 84;
constexpr uint32_t S_BitMap = 184, S_DetailPen = 330, S_BlockPen = 331;
constexpr uint32_t VP_ColorMap = S_ViewPort + viewport::ColorMap;
constexpr uint32_t VP_UCopIns = S_ViewPort + viewport::UCopIns;
constexpr uint32_t VP_Modes = S_ViewPort + viewport::Modes;
constexpr uint32_t VP_RasInfo = S_ViewPort + viewport::RasInfo;
// RasInfo: Next, BitMap, RxOffset, RyOffset.
constexpr uint32_t RI_DIM = 12, RI_BitMap = 4, RI_RxOffset = 8, RI_RyOffset = 10;

constexpr uint16_t HIRES = 0x8000, LACE = 0x0004, HAM = 0x0800, EHB = 0x0080;

struct Schermo {
    uint32_t s;  // the Screen
    uint32_t bm; // its BitMap (the embedded one)
    uint32_t cm; // its ColorMap
    uint32_t ri; // its RasInfo
    int larghezza, altezza, prof;
};

inline uint32_t piano(uint32_t bm, int p) {
    return m68k_read32(bm + bitmap::Planes + 4 * uint32_t(p));
}

// A screen of the given size, depth and Modes with a ColorMap of n colours
// (0: none) and its own planes in chip memory.
inline Schermo crea_schermo(int larghezza, int altezza, int prof, uint16_t modi, int colori = 32,
                            int top = 0, int left = 0) {
    Schermo r{};
    r.larghezza = larghezza;
    r.altezza = altezza;
    r.prof = prof;
    r.s = os_alloca(SCHERMO_DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write16(r.s + S_LeftEdge, uint32_t(left) & 0xFFFF);
    m68k_write16(r.s + S_TopEdge, uint32_t(top) & 0xFFFF);
    m68k_write16(r.s + S_Width, uint32_t(larghezza));
    m68k_write16(r.s + S_Height, uint32_t(altezza));
    m68k_write8(r.s + S_BarHeight, 10);
    m68k_write8(r.s + S_DetailPen, 0);
    m68k_write8(r.s + S_BlockPen, 1);
    m68k_write16(r.s + VP_Modes, modi);
    r.bm = r.s + S_BitMap;
    const uint32_t bpr = uint32_t(((larghezza + 15) >> 4) << 1);
    m68k_write16(r.bm + bitmap::BytesPerRow, bpr);
    m68k_write16(r.bm + bitmap::Rows, uint32_t(altezza));
    m68k_write8(r.bm + bitmap::Depth, uint32_t(prof));
    for (int p = 0; p < prof && p < 8; p++)
        m68k_write32(r.bm + bitmap::Planes + 4 * uint32_t(p),
                     os_alloca(bpr * uint32_t(altezza), MEMF_CHIP | MEMF_CLEAR));
    if (colori > 0) {
        r.cm = os_colormap(colori);
        m68k_write32(r.s + VP_ColorMap, r.cm);
    }
    r.ri = os_alloca(RI_DIM, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(r.ri + RI_BitMap, r.bm);
    m68k_write32(r.s + VP_RasInfo, r.ri);
    const uint32_t rp = r.s + S_RastPort;
    os_init_rastport(rp);
    m68k_write32(rp + rastport::BitMap, r.bm);
    return r;
}

// Puts the screens into intuition's list, front first.
inline void elenca(const std::vector<uint32_t> &schermi) {
    s_n_schermi = 0;
    for (uint32_t s : schermi)
        s_schermi[s_n_schermi++] = s;
}

// Sets one pixel's colour number straight in the planes.
inline void metti(const Schermo &sc, int x, int y, int colore) {
    const uint32_t bpr = m68k_read16(sc.bm + bitmap::BytesPerRow);
    for (int p = 0; p < sc.prof && p < 8; p++) {
        uint8_t &b = g_amiga_mem[piano(sc.bm, p) + uint32_t(y) * bpr + uint32_t(x / 8)];
        const uint8_t bit = uint8_t(0x80 >> (x % 8));
        b = uint8_t(((colore >> p) & 1) ? (b | bit) : (b & ~bit));
    }
}

// Fills every plane byte from a small deterministic generator.
inline void riempi_casuale(const Schermo &sc, uint32_t seme) {
    const uint32_t n = m68k_read16(sc.bm + bitmap::BytesPerRow) * uint32_t(sc.altezza);
    for (int p = 0; p < sc.prof && p < 8; p++)
        for (uint32_t k = 0; k < n; k++) {
            seme = seme * 1103515245u + 12345u;
            g_amiga_mem[piano(sc.bm, p) + k] = uint8_t(seme >> 16);
        }
}

// A copper instruction as the user copper list keeps it.
struct Istruzione {
    uint16_t codice, primo, secondo;
};
inline Istruzione wait(int riga) {
    return {copins::COPPER_WAIT, uint16_t(riga), 0};
}
inline Istruzione move(uint16_t registro, uint16_t valore) {
    return {copins::COPPER_MOVE, registro, valore};
}

// Gives the screen a user copper list with these instructions.
inline void copper(const Schermo &sc, const std::vector<Istruzione> &lista) {
    const uint32_t ucl = os_alloca(ucoplist::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t cl = os_alloca(coplist::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t ins =
        os_alloca(uint32_t(lista.size() * copins::DIM + 6), MEMF_PUBLIC | MEMF_CLEAR);
    for (size_t k = 0; k < lista.size(); k++) {
        const uint32_t a = ins + uint32_t(k) * copins::DIM;
        m68k_write16(a + copins::OpCode, lista[k].codice);
        m68k_write16(a + copins::Primo, lista[k].primo);
        m68k_write16(a + copins::Secondo, lista[k].secondo);
    }
    m68k_write32(cl + coplist::CopIns, ins);
    m68k_write16(cl + coplist::Count, uint32_t(lista.size()));
    m68k_write16(cl + coplist::MaxCount, uint32_t(lista.size()));
    m68k_write32(ucl + ucoplist::FirstCopList, cl);
    m68k_write32(ucl + ucoplist::CopList, cl);
    m68k_write32(sc.s + VP_UCopIns, ucl);
}

} // namespace schermi_prova
