// A small fixture for intuition's vectors: the libraries brought up over
// zeroed guest memory, vectors called as the guest calls them (arguments
// in g_cpu), screens and windows opened through OpenScreen and
// OpenWindow, pixels read back from the planes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "os/exec.h"
#include "os/graphics.h"
#include "os/intuition.h"
#include "os/librerie.h"
#include "os/strutture/bitmap.h"
#include "os/strutture/intuition.h"
#include "os/strutture/rastport.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/os_da_capo.h"

namespace intuition_prova {

inline void chiama(int lvo) {
    const FunzioneNativa f = os_def_intuition.vettori[lvo / 6 - 1].funzione;
    ASSERT_NE(f, nullptr) << "LVO -" << lvo;
    f();
}

inline int16_t r16(uint32_t a) {
    return int16_t(m68k_read16(a));
}

// A cleared guest block.
inline uint32_t blocco(uint32_t n) {
    return os_alloca(n, MEMF_PUBLIC | MEMF_CLEAR);
}

// A tag list of the given pairs, TAG_DONE after them.
inline uint32_t tag(std::initializer_list<std::pair<uint32_t, uint32_t>> voci) {
    const uint32_t t = blocco(uint32_t(voci.size() + 1) * 8);
    uint32_t a = t;
    for (const auto &[k, v] : voci) {
        m68k_write32(a, k);
        m68k_write32(a + 4, v);
        a += 8;
    }
    return t;
}

// A NewScreen's fields; the defaults are a lores 320 x 256 x 2 custom
// screen.
struct NuovoSchermo {
    int16_t x = 0, y = 0, l = 320, a = 256, prof = 2;
    uint8_t dettaglio = 0, blocco = 1;
    uint16_t modi = 0, tipo = schermo::CUSTOMSCREEN;
    uint32_t font = 0, bitmap = 0;
};

// The NewScreen in guest memory, with room past its end for the extension
// pointer of NS_EXTENDED.
inline uint32_t scrivi_ns(const NuovoSchermo &n) {
    const uint32_t ns = blocco(nuovo_schermo::DIM + 4);
    m68k_write16(ns + nuovo_schermo::LeftEdge, uint16_t(n.x));
    m68k_write16(ns + nuovo_schermo::TopEdge, uint16_t(n.y));
    m68k_write16(ns + nuovo_schermo::Width, uint16_t(n.l));
    m68k_write16(ns + nuovo_schermo::Height, uint16_t(n.a));
    m68k_write16(ns + nuovo_schermo::Depth, uint16_t(n.prof));
    m68k_write8(ns + nuovo_schermo::DetailPen, n.dettaglio);
    m68k_write8(ns + nuovo_schermo::BlockPen, n.blocco);
    m68k_write16(ns + nuovo_schermo::ViewModes, n.modi);
    m68k_write16(ns + nuovo_schermo::Type, n.tipo);
    m68k_write32(ns + nuovo_schermo::Font, n.font);
    m68k_write32(ns + nuovo_schermo::CustomBitMap, n.bitmap);
    return ns;
}

// A screen through OpenScreen.
inline uint32_t apri_schermo(const NuovoSchermo &n) {
    g_cpu.A[0] = scrivi_ns(n);
    chiama(198);
    return g_cpu.D[0];
}

// A lores screen of the given size and depth.
inline uint32_t apri_schermo(int16_t l = 320, int16_t a = 256, int16_t prof = 2) {
    NuovoSchermo n;
    n.l = l;
    n.a = a;
    n.prof = prof;
    return apri_schermo(n);
}

// A NewWindow's fields; no screen is the front one.
struct NuovaFinestra {
    int16_t x = 0, y = 0, l = 100, a = 50;
    uint32_t idcmp = 0, flag = 0, titolo = 0, schermo = 0, gadget = 0;
    uint8_t dettaglio = 0, blocco = 1;
};

// A NewWindow's place, size, flags and IDCMP, the rest as by default.
inline NuovaFinestra finestra_in(int16_t x, int16_t y, int16_t l, int16_t a, uint32_t flag = 0,
                                 uint32_t idcmp = 0) {
    NuovaFinestra n;
    n.x = x;
    n.y = y;
    n.l = l;
    n.a = a;
    n.flag = flag;
    n.idcmp = idcmp;
    return n;
}

// A window through OpenWindow.
inline uint32_t apri_finestra(const NuovaFinestra &n) {
    const uint32_t nw = blocco(nuova_finestra::DIM);
    m68k_write16(nw + nuova_finestra::LeftEdge, uint16_t(n.x));
    m68k_write16(nw + nuova_finestra::TopEdge, uint16_t(n.y));
    m68k_write16(nw + nuova_finestra::Width, uint16_t(n.l));
    m68k_write16(nw + nuova_finestra::Height, uint16_t(n.a));
    m68k_write8(nw + nuova_finestra::DetailPen, n.dettaglio);
    m68k_write8(nw + nuova_finestra::BlockPen, n.blocco);
    m68k_write32(nw + nuova_finestra::IDCMPFlags, n.idcmp);
    m68k_write32(nw + nuova_finestra::Flags, n.flag);
    m68k_write32(nw + nuova_finestra::Title, n.titolo);
    m68k_write32(nw + nuova_finestra::Screen, n.schermo);
    m68k_write32(nw + nuova_finestra::FirstGadget, n.gadget);
    g_cpu.A[0] = nw;
    chiama(204);
    return g_cpu.D[0];
}

// A window on the front screen.
inline uint32_t apri_finestra(int16_t x, int16_t y, int16_t l, int16_t a, uint32_t flag,
                              uint32_t idcmp = 0, uint32_t titolo = 0) {
    NuovaFinestra n = finestra_in(x, y, l, a, flag, idcmp);
    n.titolo = titolo;
    return apri_finestra(n);
}

inline uint32_t bm_di(uint32_t s) {
    return m68k_read32(s + schermo::RastPort + rastport::BitMap);
}

inline uint32_t rp_di(uint32_t w) {
    return m68k_read32(w + finestra::RPort);
}

// A pixel's pen from the planes themselves.
inline int pen(uint32_t bm, int x, int y) {
    const uint32_t bpr = m68k_read16(bm + bitmap::BytesPerRow);
    int p = 0;
    for (int i = 0; i < int(m68k_read8(bm + bitmap::Depth)); i++) {
        const uint32_t piano = m68k_read32(bm + bitmap::Planes + 4 * uint32_t(i));
        if (m68k_read8(piano + uint32_t(y) * bpr + uint32_t(x / 8)) & (0x80 >> (x % 8)))
            p |= 1 << i;
    }
    return p;
}

// An inclusive rectangle of a RastPort in one pen, JAM2.
inline void riempi_rp(uint32_t rp, uint8_t p, int x0, int y0, int x1, int y1) {
    const uint32_t fg = m68k_read8(rp + rastport::FgPen);
    const uint32_t modo = m68k_read8(rp + rastport::DrawMode);
    m68k_write8(rp + rastport::FgPen, p);
    m68k_write8(rp + rastport::DrawMode, JAM2);
    os_rettangolo(rp, x0, y0, x1, y1);
    m68k_write8(rp + rastport::FgPen, fg);
    m68k_write8(rp + rastport::DrawMode, modo);
}

// Exec, graphics and intuition up over zeroed memory, the start-up
// Process made (`principale`), the registers cleared.
class Fixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(os_da_capo::memoria()); }
    void SetUp() override {
        os_da_capo::prepara();
        os_grafica_init();
        os_intuition_init();
        ASSERT_NE(s_ibase, 0u);
        principale = os_prepara_avvio(0, "", "prova");
        g_cpu = GuestRegisters{};
        g_cpu.A[7] = os_da_capo::PILA;
        s_guardia = -1;
    }
    void TearDown() override { os_traccia = 0; }
    uint32_t principale = 0;
};

} // namespace intuition_prova
