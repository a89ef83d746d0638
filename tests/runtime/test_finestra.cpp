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

// The picture rectangle for a window, the real lines and the settings.
TEST(Finestra, PictureRectangle) {
    struct Caso {
        int W, H, righe_vere, intera, aspetto, w, h;
    } casi[] = {
        {1920, 1080, 256, 1, 0, 1365, 1024}, // n = 4
        {1920, 1080, 512, 1, 0, 1365, 1024}, // H / f = 2: n = 2
        {1280, 600, 512, 1, 0, 800, 600},    // integer dropped, fit rounds to 800
        {1000, 1000, 256, 1, 2, 960, 768},   // n = min (3, 1000 / 320)
        {1280, 1024, 256, 1, 0, 1024, 768},  // 1365 does not fit: n = 3
        {1280, 1024, 256, 0, 0, 1280, 960},  // no integer scaling: fit the width
        {1920, 1080, 256, 0, 0, 1440, 1080}, // fit the height
        {1920, 1080, 256, 1, 5, 1920, 1080}, // fill the window
        {1920, 1080, 256, 1, 3, 1820, 1024}, // 16:9
        {1920, 1080, 256, 1, 1, 1067, 1024}, // NTSC
        {1920, 1080, 256, 1, 4, 1638, 1024}, // 16:10
        {1400, 1100, 512, 1, 2, 1280, 1024}, // square pixels, twice the frame
        {700, 600, 512, 1, 2, 700, 560},     // interlaced, does not fit twice: fit
        {1000, 1000, 256, 1, 7, 683, 512},   // aspect out of range: 0 (n = 3 is 1024 wide)
        {1000, 1000, 256, 1, -1, 683, 512},
        {300, 200, 256, 1, 0, 267, 200},     // smaller than one line each: fit
        {0, 600, 256, 1, 0, 0, 0},
        {800, 0, 256, 1, 5, 0, 0},
    };
    amiga_video_gl_dimensioni(640, 512);
    for (const Caso &c : casi) {
        amiga_video_gl_righe_scala(c.righe_vere);
        int w = -1, h = -1;
        amiga_video_gl_rettangolo(0, 512, c.intera, c.aspetto, c.W, c.H, &w, &h);
        EXPECT_EQ(w, c.w) << c.W << "x" << c.H << " righe " << c.righe_vere << " intera " << c.intera
                          << " aspetto " << c.aspetto;
        EXPECT_EQ(h, c.h) << c.W << "x" << c.H << " righe " << c.righe_vere << " intera " << c.intera
                          << " aspetto " << c.aspetto;
    }
    // The current settings, their fallbacks and the real lines left at 0
    // (the frame's rows count).
    amiga_video_gl_righe_scala(256);
    amiga_video_gl_scala_intera(1);
    amiga_video_gl_aspetto(-1);
    int w = 0, h = 0;
    amiga_video_gl_rettangolo_attuale(512, 1920, 1080, &w, &h);
    EXPECT_EQ(w, 1365);
    EXPECT_EQ(h, 1024);
    amiga_video_gl_aspetto(2);
    amiga_video_gl_righe_scala(0);
    amiga_video_gl_rettangolo_attuale(512, 1400, 1100, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    amiga_video_gl_chiudi();
}

TEST(Finestra, ModesAndTheirNames) {
    struct Caso {
        int modo, attuale;
        const char *nome;
    } casi[] = {
        {0, 0, "nitido"},          {1, 1, "Commodore 1084S"}, {2, 2, "CRT Easymode"},
        {3, 3, "Scanline"},        {7, 0, "nitido"},          {-2, 0, "nitido"},
    };
    for (const Caso &c : casi) {
        amiga_video_gl_modo(c.modo);
        EXPECT_EQ(amiga_video_gl_modo_attuale(), c.attuale) << c.modo;
        EXPECT_STREQ(amiga_video_gl_nome(c.modo), c.nome);
    }
    EXPECT_STREQ(amiga_video_gl_nome(4), "Moiral Retro 1084S");
    // Without a context for the CRT chain, mode 4 is the 1084S look.
    testing::internal::CaptureStderr();
    amiga_video_gl_modo(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[video] Moiral Retro non disponibile: Commodore 1084S\n");
    EXPECT_EQ(amiga_video_gl_modo_attuale(), 1);
    amiga_video_gl_chiudi();
}
