// The game window's size from the desktop, the scale setting and the aspect.
#include <gtest/gtest.h>

#include "runtime/amiga_video_gl.h"

TEST(Finestra, SizeFromDesktopScaleAndAspect) {
    struct Caso {
        int largo, alto, scala, aspetto;
        MisuraFinestra attesa;
    } casi[] = {
        {1920, 1080, 0, 0, {3, 1024, 768}},  // automatic: (1080 - 120) / 256
        {1920, 1080, 2, 0, {2, 683, 512}},   // a smaller setting wins
        {1920, 1080, 5, 0, {3, 1024, 768}},  // a larger one does not
        {0, 0, 0, 0, {3, 1024, 768}},        // desktop unknown
        {0, 0, 1, 0, {3, 1024, 768}},        // the setting needs a known desktop
        {3840, 2160, 0, 0, {7, 2389, 1792}},
        {800, 300, 0, 0, {1, 341, 256}},     // never below 1
        {1920, 1080, 0, 3, {3, 1365, 768}},  // 16:9 still fits 1880 pixels
        {1300, 1080, 0, 3, {2, 910, 512}},   // too wide: one step down
        {900, 1080, 0, 3, {1, 455, 256}},    // 860 pixels: not even two steps fit
        {1920, 1080, 0, 1, {3, 800, 768}},
        {1920, 1080, 0, 2, {3, 960, 768}},
        {1920, 1080, 0, 4, {3, 1229, 768}},
        {1920, 1080, 0, 5, {3, 1024, 768}},  // fill the window: starts at 4:3
        {1000, 1080, 0, 5, {2, 683, 512}},   // 960 pixels: one step down
        {1920, 1080, 0, 6, {3, 1024, 768}},  // the first out of range
        {1920, 1080, 0, 9, {3, 1024, 768}},  // out of range counts as aspect 0
    };
    for (const Caso &c : casi) {
        MisuraFinestra m = amiga_finestra_misura(c.largo, c.alto, c.scala, c.aspetto);
        EXPECT_EQ(m.scala, c.attesa.scala) << c.largo << "x" << c.alto << " s" << c.scala << " a" << c.aspetto;
        EXPECT_EQ(m.larghezza, c.attesa.larghezza) << c.largo << "x" << c.alto << " s" << c.scala << " a" << c.aspetto;
        EXPECT_EQ(m.altezza, c.attesa.altezza) << c.largo << "x" << c.alto << " s" << c.scala << " a" << c.aspetto;
    }
    EXPECT_DOUBLE_EQ(amiga_video_gl_par(3), 64.0 / 45.0);
    EXPECT_DOUBLE_EQ(amiga_video_gl_par(-1), 16.0 / 15.0);
    EXPECT_DOUBLE_EQ(amiga_video_gl_par(4), 1.28);
    EXPECT_DOUBLE_EQ(amiga_video_gl_par(5), 16.0 / 15.0);
    EXPECT_DOUBLE_EQ(amiga_video_gl_par(6), 16.0 / 15.0);
}
