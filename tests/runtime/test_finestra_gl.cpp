// The presentation in a real window (Xvfb with Mesa's software renderer,
// through tools/con_xvfb.sh): the frame is presented and the window read
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/amiga_moiral.h"
#include "runtime/amiga_video_gl.h"
#include "tests/runtime/finestra_gl_prova.h"

namespace {

using prova::FinestraGl;

struct Rettangolo {
    int x, y, w, h;
};

// Where the current settings put the picture in a window of that size.
Rettangolo rettangolo(int W, int H, int righe = 512) {
    Rettangolo r{};
    amiga_video_gl_rettangolo_attuale(righe, W, H, &r.w, &r.h);
    r.x = (W - r.w) / 2;
    r.y = (H - r.h) / 2;
    return r;
}

bool dentro(const Rettangolo &r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Every pixel outside the rectangle is opaque black; returns the first
// that is not, as text, or "".
std::string bande_nere(const std::vector<uint32_t> &p, int W, int H, const Rettangolo &r) {
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (!dentro(r, x, y) && p[size_t(y) * W + x] != 0xFF000000u) {
                char t[96];
                snprintf(t, sizeof t, "(%d,%d) = %08X fuori da %d,%d %dx%d", x, y,
                         p[size_t(y) * W + x], r.x, r.y, r.w, r.h);
                return t;
            }
    return "";
}

// Scale2x by its definition, for a frame of w x h: the 2w x 2h result.
std::vector<uint32_t> scale2x(const std::vector<uint32_t> &q, int w, int h) {
    auto px = [&](int x, int y) {
        x = x < 0 ? 0 : x >= w ? w - 1 : x;
        y = y < 0 ? 0 : y >= h ? h - 1 : y;
        return q[size_t(y) * w + x];
    };
    std::vector<uint32_t> out(size_t(4) * w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t e = px(x, y), b = px(x, y - 1), d = px(x - 1, y), f = px(x + 1, y),
                           hh = px(x, y + 1);
            const uint32_t e0 = (d == b && b != f && d != hh) ? d : e;
            const uint32_t e1 = (b == f && b != d && f != hh) ? f : e;
            const uint32_t e2 = (d == hh && d != b && hh != f) ? d : e;
            const uint32_t e3 = (hh == f && d != hh && b != f) ? f : e;
            out[size_t(2 * y) * 2 * w + 2 * x] = e0;
            out[size_t(2 * y) * 2 * w + 2 * x + 1] = e1;
            out[size_t(2 * y + 1) * 2 * w + 2 * x] = e2;
            out[size_t(2 * y + 1) * 2 * w + 2 * x + 1] = e3;
        }
    return out;
}

class FinestraGlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void TearDown() override { amiga_video_gl_frammento_prova(nullptr); }
};

// Square pixels, 512 real lines in 1400 x 1100: exactly twice the frame,
// 1280 x 1024 at (60, 38). Sharp pixels and sharp bilinear show each
// source pixel as an exact 2 x 2 block; so does Scale2x where no two
// neighbours are equal.
TEST_F(FinestraGlTest, IntegerScaleShowsTheExactSourcePixelsOnBlack) {
    FinestraGl f(1400, 1100);
    ASSERT_TRUE(f.prepara(0, 640, 512, 512));
    amiga_video_gl_aspetto(2);
    amiga_video_gl_scala_intera(1);
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    const Rettangolo r = rettangolo(1400, 1100);
    ASSERT_EQ(r.x, 60);
    ASSERT_EQ(r.y, 38);
    ASSERT_EQ(r.w, 1280);
    ASSERT_EQ(r.h, 1024);
    for (int filtro : {0, 1, 5, 9, -3}) { // out of range: 0
        SCOPED_TRACE("filtro " + std::to_string(filtro));
        amiga_video_gl_filtro(filtro);
        amiga_video_gl_presenta(q.data());
        EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint32_t> p = f.leggi();
        EXPECT_EQ(bande_nere(p, 1400, 1100, r), "");
        int sbagliati = 0;
        for (int y = 0; y < r.h && sbagliati < 5; y++)
            for (int x = 0; x < r.w && sbagliati < 5; x++) {
                const uint32_t atteso = q[size_t(y / 2) * 640 + x / 2];
                const uint32_t visto = p[size_t(r.y + y) * 1400 + r.x + x];
                if (visto != atteso) {
                    ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex << visto
                                  << " invece di " << atteso;
                    sbagliati++;
                }
            }
    }
}

// Scale2x rounds the edges of a drawing as its definition says.
TEST_F(FinestraGlTest, Scale2xMatchesItsDefinition) {
    FinestraGl f(1280, 1024);
    ASSERT_TRUE(f.prepara(0, 640, 512, 512));
    amiga_video_gl_aspetto(2);
    amiga_video_gl_filtro(5);
    std::vector<uint32_t> q(640 * 512, 0xFF000000u);
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 640; x++) {
            // A disc, a diagonal staircase and a checkerboard corner.
            const int dx = x - 100, dy = y - 100;
            if (dx * dx + dy * dy < 60 * 60) q[size_t(y) * 640 + x] = 0xFFFFCC00u;
            if (x > 300 && x < 400 && (x - 300) / 3 == y / 3) q[size_t(y) * 640 + x] = 0xFF20A0FFu;
            if (x > 500 && y > 400 && ((x + y) & 1)) q[size_t(y) * 640 + x] = 0xFFFFFFFFu;
        }
    amiga_video_gl_presenta(q.data());
    const std::vector<uint32_t> p = f.leggi();
    const std::vector<uint32_t> atteso = scale2x(q, 640, 512);
    int sbagliati = 0;
    for (int y = 0; y < 1024 && sbagliati < 5; y++)
        for (int x = 0; x < 1280 && sbagliati < 5; x++)
            if (p[size_t(y) * 1280 + x] != atteso[size_t(y) * 1280 + x]) {
                ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex
                              << p[size_t(y) * 1280 + x] << " invece di "
                              << atteso[size_t(y) * 1280 + x];
                sbagliati++;
            }
}

// The black bars are where the rectangle leaves them, in every aspect and
// with odd leftovers; the picture of a flat frame is flat whatever the
// filter (each filter's weights sum to one).
TEST_F(FinestraGlTest, PictureFillsExactlyItsRectangle) {
    struct Caso {
        int W, H, righe_vere, aspetto, intera;
    } casi[] = {
        {1280, 1024, 256, 0, 1},                         // 1024 x 768 at (128, 128)
        {1920, 1080, 256, 0, 1},                         // 1365 x 1024
        {1920, 1080, 512, 0, 1}, {1280, 600, 512, 0, 1}, // fit: 800 x 600
        {1001, 777, 256, 3, 0},                          // fit with odd leftovers
        {1000, 1000, 256, 2, 1},                         // 960 x 768
        {900, 700, 256, 1, 1},   {900, 700, 256, 4, 0},  {777, 555, 256, 5, 1}, // the whole window
    };
    const std::vector<uint32_t> grigio(640 * 512, 0xFF806040u);
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " righe " +
                     std::to_string(c.righe_vere) + " aspetto " + std::to_string(c.aspetto));
        FinestraGl f(c.W, c.H);
        ASSERT_TRUE(f.prepara(0, 640, 512, c.righe_vere));
        amiga_video_gl_aspetto(c.aspetto);
        amiga_video_gl_scala_intera(c.intera);
        const Rettangolo r = rettangolo(c.W, c.H);
        for (int filtro = 0; filtro < 6; filtro++) {
            SCOPED_TRACE("filtro " + std::to_string(filtro));
            amiga_video_gl_filtro(filtro);
            amiga_video_gl_presenta(grigio.data());
            const std::vector<uint32_t> p = f.leggi();
            EXPECT_EQ(bande_nere(p, c.W, c.H, r), "");
            int sbagliati = 0;
            for (int y = r.y; y < r.y + r.h && sbagliati < 3; y++)
                for (int x = r.x; x < r.x + r.w && sbagliati < 3; x++) {
                    const uint32_t v = p[size_t(y) * c.W + x];
                    const int dr = int((v >> 16) & 0xFF) - 0x80, dg = int((v >> 8) & 0xFF) - 0x60,
                              db = int(v & 0xFF) - 0x40;
                    if (abs(dr) > 1 || abs(dg) > 1 || abs(db) > 1) {
                        ADD_FAILURE() << "(" << x << "," << y << ") = " << std::hex << v;
                        sbagliati++;
                    }
                }
        }
    }
}

// Every mode and filter draws a picture without GL errors; mode 4 is the
// CRT chain, silently.
TEST_F(FinestraGlTest, EveryModeAndFilterDrawsAPicture) {
    FinestraGl f(1024, 768);
    ASSERT_TRUE(f.prepara(0));
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    const Rettangolo r = rettangolo(1024, 768);
    for (int modo = 0; modo < 5; modo++) {
        for (int filtro = 0; filtro < (modo == 0 ? 6 : 1); filtro++) {
            SCOPED_TRACE("modo " + std::to_string(modo) + " filtro " + std::to_string(filtro));
            testing::internal::CaptureStderr();
            amiga_video_gl_modo(modo);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err, "");
            EXPECT_EQ(amiga_video_gl_modo_attuale(), modo);
            amiga_video_gl_filtro(filtro);
            amiga_video_gl_presenta(q.data());
            EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
            const std::vector<uint32_t> p = f.leggi();
            EXPECT_EQ(bande_nere(p, 1024, 768, r), "");
            const uint32_t centro = p[size_t(r.y + r.h / 2) * 1024 + r.x + r.w / 2];
            EXPECT_NE(centro & 0xFFFFFF, 0u) << std::hex << centro;
            // The curved glass of the 1084S look and of the chain leaves the
            // rectangle's corners black.
            if (modo == 1 || modo == 4) {
                EXPECT_EQ(p[size_t(r.y) * 1024 + r.x], 0xFF000000u);
            }
        }
    }
}

// The plain looks and the sharp look's filters, each once.
struct Aspetto {
    int modo, filtro;
};
std::vector<Aspetto> aspetti_semplici() {
    std::vector<Aspetto> a;
    for (int filtro = 0; filtro < 6; filtro++)
        a.push_back({0, filtro});
    for (int modo = 1; modo < 4; modo++)
        a.push_back({modo, 0});
    return a;
}

// The program the last presentation drew with.
GLuint programma_corrente() {
    using GetIntegerv = void (*)(GLenum, GLint *);
    static const auto leggi = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    GLint prog = 0;
    leggi(GL_CURRENT_PROGRAM, &prog);
    return GLuint(prog);
}

// A software renderer runs every branch of a program on every pixel, so
// the program a look draws with holds that look alone: it reads neither
// the look's number nor the filter's (a program choosing among looks at
// run time would), and no two looks or filters share one.
TEST_F(FinestraGlTest, EachLookDrawsWithAProgramOfItsOwn) {
    FinestraGl f(640, 512);
    ASSERT_TRUE(f.prepara(0));
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    std::vector<GLuint> visti;
    for (const Aspetto &a : aspetti_semplici()) {
        SCOPED_TRACE("modo " + std::to_string(a.modo) + " filtro " + std::to_string(a.filtro));
        amiga_video_gl_modo(a.modo);
        amiga_video_gl_filtro(a.filtro);
        amiga_video_gl_presenta(q.data());
        const GLuint prog = programma_corrente();
        ASSERT_NE(prog, 0u);
        EXPECT_EQ(g_gl.GetUniformLocation(prog, "modo"), -1);
        EXPECT_EQ(g_gl.GetUniformLocation(prog, "filtro"), -1);
        EXPECT_EQ(std::count(visti.begin(), visti.end(), prog), 0) << "program " << prog;
        visti.push_back(prog);
    }
}

// Each look's program is built when the look is first chosen, and kept:
// choosing it again builds nothing, and the filter matters to the sharp
// look only.
TEST_F(FinestraGlTest, LookProgramsAreBuiltWhenFirstChosen) {
    FinestraGl f(640, 512);
    ASSERT_TRUE(f.prepara(2));
    for (int modo = 0; modo < 4; modo++)
        for (int filtro = 0; filtro < 6; filtro++)
            EXPECT_EQ(amiga_video_gl_programma(modo, filtro) != 0, modo == 2)
                << "modo " << modo << " filtro " << filtro;
    const unsigned crt = amiga_video_gl_programma(2, 0);
    amiga_video_gl_filtro(4);
    EXPECT_EQ(amiga_video_gl_programma(2, 4), crt);
    EXPECT_EQ(amiga_video_gl_programma(0, 4), 0u) << "the sharp look is not chosen";
    amiga_video_gl_modo(0);
    const unsigned lanczos = amiga_video_gl_programma(0, 4);
    EXPECT_NE(lanczos, 0u);
    EXPECT_EQ(amiga_video_gl_programma(0, 0), 0u);
    amiga_video_gl_modo(2);
    amiga_video_gl_modo(0);
    EXPECT_EQ(amiga_video_gl_programma(2, 0), crt);
    EXPECT_EQ(amiga_video_gl_programma(0, 4), lanczos);
    amiga_video_gl_presenta(prova::quadro_motivo(640, 512).data());
    EXPECT_EQ(programma_corrente(), lanczos);
    // The chain of mode 4 draws with its own programs.
    amiga_video_gl_modo(4);
    for (int modo = 0; modo < 4; modo++)
        for (int filtro = 0; filtro < 6; filtro++)
            EXPECT_EQ(amiga_video_gl_programma(modo, filtro) != 0,
                      modo == 2 || (modo == 0 && filtro == 4))
                << "modo " << modo << " filtro " << filtro;
    // A new context starts with none but its own look's.
    ASSERT_TRUE(f.prepara(3));
    EXPECT_EQ(amiga_video_gl_programma(2, 0), 0u);
    EXPECT_NE(amiga_video_gl_programma(3, 0), 0u);
}

// A look whose program does not build once the game has a picture: the
// compiler's line, once, and the sharp look draws instead; the others are
// unaffected. (The text here compiles for every look but the flat CRT.)
TEST_F(FinestraGlTest, LookThatDoesNotBuildFallsBackToSharpPixels) {
    const std::string testo =
        "#version 120\n"
        "uniform sampler2D tex;\nuniform vec2 src;\nvarying vec2 uv;\n"
        "#if MODO == 2\nnon compila\n#endif\n"
        "void main() {\n"
        "    vec2 c = (floor(uv * src) + 0.5) / src;\n"
        "    gl_FragColor = texture2D(tex, c) * (MODO == 3 ? 0.5 : 1.0);\n}\n";
    amiga_video_gl_frammento_prova(testo.c_str());
    FinestraGl f(1280, 1024);
    ASSERT_TRUE(f.prepara(3, 640, 512, 512));
    amiga_video_gl_aspetto(2);
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    const std::string inizio = "[video] shader non compilato: ";
    for (int volta = 0; volta < 2; volta++) {
        SCOPED_TRACE("volta " + std::to_string(volta));
        testing::internal::CaptureStderr();
        amiga_video_gl_modo(2);
        const std::string err = testing::internal::GetCapturedStderr();
        if (volta == 0)
            EXPECT_EQ(err.compare(0, inizio.size(), inizio), 0) << err;
        else
            EXPECT_EQ(err, "") << "a text that did not build is not tried again";
        EXPECT_EQ(amiga_video_gl_programma(2, 0), 0u);
        amiga_video_gl_presenta(q.data());
        EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint32_t> p = f.leggi();
        for (int y = 0; y < 1024; y += 7)
            for (int x = 0; x < 1280; x += 5)
                ASSERT_EQ(p[size_t(y) * 1280 + x], q[size_t(y / 2) * 640 + x / 2]) << x << "," << y;
    }
    // Scan lines (here: half the brightness) still have their own program.
    amiga_video_gl_modo(3);
    amiga_video_gl_presenta(q.data());
    const uint32_t visto = f.leggi()[size_t(100) * 1280 + 200];
    const uint32_t fonte = q[size_t(50) * 640 + 100];
    EXPECT_NEAR(double((visto >> 8) & 0xFF), ((fonte >> 8) & 0xFF) / 2.0, 0.5)
        << std::hex << visto << " da " << fonte;
}

// The shared link step: the attributes at the locations of their order,
// the stages let go of, and a stage pair that does not link named with
// the caller's words and the log cut where the caller says.
TEST_F(FinestraGlTest, LinkingBindsTheAttributesInOrderAndNamesAFailure) {
    FinestraGl f(320, 240);
    ASSERT_TRUE(f.prepara(0));
    const auto posizione_attributo =
        reinterpret_cast<PFNGLGETATTRIBLOCATIONPROC>(SDL_GL_GetProcAddress("glGetAttribLocation"));
    ASSERT_NE(posizione_attributo, nullptr);
    auto compila = [](GLenum tipo, const char *testo) {
        return amiga_gl_compila(tipo, 1, &testo, nullptr, "[prova]", 1024);
    };
    const char *vert = "#version 120\nattribute vec2 primo;\nattribute vec2 secondo;\n"
                       "void main() { gl_Position = vec4(primo + secondo, 0.0, 1.0); }\n";
    const char *frag = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const char *frag_senza = "#version 120\nfloat manca();\n"
                             "void main() { gl_FragColor = vec4(manca()); }\n";

    // The order of the names is the order of the locations, either way round.
    const char *const nomi[][2] = {{"primo", "secondo"}, {"secondo", "primo"}};
    for (const auto &n : nomi) {
        const GLuint v = compila(GL_VERTEX_SHADER, vert);
        const GLuint fr = compila(GL_FRAGMENT_SHADER, frag);
        ASSERT_NE(v, 0u);
        ASSERT_NE(fr, 0u);
        testing::internal::CaptureStderr();
        const GLuint prog = amiga_gl_collega(v, fr, n, 2, "[prova]", "programma", 1024);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_NE(prog, 0u);
        EXPECT_EQ(posizione_attributo(prog, n[0]), 0);
        EXPECT_EQ(posizione_attributo(prog, n[1]), 1);
        // Attached to the program, the stages are only marked for deletion.
        GLint marcato = 0;
        g_gl.GetShaderiv(v, GL_DELETE_STATUS, &marcato);
        EXPECT_EQ(marcato, GL_TRUE);
        g_gl.DeleteProgram(prog);
    }

    const GLuint v = compila(GL_VERTEX_SHADER, vert);
    const GLuint fr = compila(GL_FRAGMENT_SHADER, frag_senza);
    ASSERT_NE(v, 0u);
    ASSERT_NE(fr, 0u) << "an undefined function fails at link time, not at compile time";
    testing::internal::CaptureStderr();
    const GLuint prog = amiga_gl_collega(v, fr, nomi[0], 2, "[prova]", "passaggio 7", 12);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(prog, 0u);
    const std::string inizio = "[prova] passaggio 7 non collegato: ";
    ASSERT_EQ(err.compare(0, inizio.size(), inizio), 0) << err;
    EXPECT_EQ(err.size(), inizio.size() + 12 + 1) << "the log cut at 12 characters: " << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
}

// The plain looks by their formulas, in doubles: what one window pixel of
// the picture should show, for a frame of w x h drawn into a rectangle of
// rw x rh whose lower left corner is window pixel (x0, y0), counted from
// the bottom as the fragment position is.
class LookDiRiferimento {
  public:
    struct Rgb {
        double r, g, b;
        Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
        Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
        Rgb operator*(double k) const { return {r * k, g * k, b * k}; }
    };

    LookDiRiferimento(const std::vector<uint32_t> &q, int w, int h, int rw, int rh, int x0, int y0)
        : q_(q), w_(w), h_(h), rw_(rw), rh_(rh), x0_(x0), y0_(y0) {}

    // Column c and row r of the rectangle, rows from its top.
    Rgb pixel(int modo, int filtro, int c, int r) const {
        const double uvx = (c + 0.5) / rw_, uvy = (r + 0.5) / rh_;
        const double tx = uvx * w_, ty = uvy * h_;
        fx_ = x0_ + c + 0.5;
        fy_ = y0_ + (rh_ - 1 - r) + 0.5;
        Rgb colore{};
        if (modo == 3) {
            const double peso = 1 - 0.6 * smoothstep(0.55, 0.9, ty - std::floor(ty));
            colore = texel(tx, ty) * (peso * 1.12);
        } else if (modo == 2) {
            colore = uscita(crt(tx, ty, 0.27, 0.40) * maschera(0.30) * 1.40);
        } else if (modo == 1) {
            const double cx = uvx * 2 - 1, cy = uvy * 2 - 1;
            const double k = 1 + 0.018 * (cx * cx + cy * cy);
            const double bx = cx * k, by = cy * k;
            if (std::abs(bx) > 1 || std::abs(by) > 1) return {0, 0, 0};
            const double ux = bx * 0.5 + 0.5, uy = by * 0.5 + 0.5;
            const double px = ux * w_, py = uy * h_;
            Rgb l = crt(px, py, 0.30, 0.44);
            l = l + (crt(px + 1.5, py, 0.5, 0.6) + crt(px - 1.5, py, 0.5, 0.6) +
                     crt(px, py + 1, 0.5, 0.6) + crt(px, py - 1, 0.5, 0.6)) *
                        0.035;
            l = l * maschera_fessure(0.35) * 1.45;
            l = l * (smoothstep(0, 0.012, ux) * smoothstep(0, 0.016, uy) *
                     smoothstep(0, 0.012, 1 - ux) * smoothstep(0, 0.016, 1 - uy));
            l = l * (1 - 0.12 * std::pow(std::hypot(cx * 0.8, cy), 3.0));
            colore = uscita(l);
        } else if (filtro == 3 || filtro == 4) {
            colore = quattro(tx, ty, filtro == 4);
        } else {
            colore = texel(tx, ty);
        }
        return {std::clamp(colore.r, 0.0, 1.0), std::clamp(colore.g, 0.0, 1.0),
                std::clamp(colore.b, 0.0, 1.0)};
    }

  private:
    static double smoothstep(double a, double b, double x) {
        const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    }
    static double lanczos2(double x) {
        const double a = std::abs(x);
        if (a < 1e-5) return 1;
        if (a >= 2) return 0;
        const double px = M_PI * x;
        return 2 * std::sin(px) * std::sin(px / 2) / (px * px);
    }
    static double catmull_rom(double x) {
        const double a = std::abs(x);
        if (a < 1) return 1.5 * a * a * a - 2.5 * a * a + 1;
        if (a < 2) return -0.5 * a * a * a + 2.5 * a * a - 4 * a + 2;
        return 0;
    }
    static Rgb lin(Rgb c) { return {std::pow(c.r, 2.4), std::pow(c.g, 2.4), std::pow(c.b, 2.4)}; }
    static Rgb uscita(Rgb c) {
        return {std::pow(std::max(c.r, 0.0), 1 / 2.2), std::pow(std::max(c.g, 0.0), 1 / 2.2),
                std::pow(std::max(c.b, 0.0), 1 / 2.2)};
    }
    Rgb texel(double x, double y) const {
        const int ix = std::clamp(int(std::floor(x)), 0, w_ - 1);
        const int iy = std::clamp(int(std::floor(y)), 0, h_ - 1);
        const uint32_t v = q_[size_t(iy) * w_ + ix];
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
    Rgb quattro(double tx, double ty, bool lanczos) const {
        const double bx = std::floor(tx - 0.5), by = std::floor(ty - 0.5);
        const double fx = tx - 0.5 - bx, fy = ty - 0.5 - by;
        Rgb somma{};
        double pesi = 0;
        for (int j = -1; j <= 2; j++)
            for (int i = -1; i <= 2; i++) {
                const double p = lanczos ? lanczos2(i - fx) * lanczos2(j - fy)
                                         : catmull_rom(i - fx) * catmull_rom(j - fy);
                somma = somma + texel(bx + i, by + j) * p;
                pesi += p;
            }
        return somma * (1 / pesi);
    }
    Rgb riga(double y, double x) const {
        y = std::clamp(y, 0.5, h_ - 0.5);
        const double base = std::floor(x - 0.5), f = x - 0.5 - base;
        Rgb somma{};
        double pesi = 0;
        for (int i = -1; i <= 2; i++) {
            somma = somma + lin(texel(base + i, y)) * lanczos2(i - f);
            pesi += lanczos2(i - f);
        }
        somma = somma * (1 / pesi);
        return {std::max(somma.r, 0.0), std::max(somma.g, 0.0), std::max(somma.b, 0.0)};
    }
    static double fascio(double d, Rgb c, double stretto, double largo) {
        const double s = stretto + (largo - stretto) * std::max({c.r, c.g, c.b});
        return std::exp(-0.5 * d * d / (s * s));
    }
    Rgb crt(double px, double py, double stretto, double largo) const {
        const double y0 = std::floor(py - 0.5) + 0.5, fy = py - y0;
        const Rgb a = riga(y0, px), b = riga(y0 + 1, px);
        return a * fascio(fy, a, stretto, largo) + b * fascio(1 - fy, b, stretto, largo);
    }
    Rgb maschera(double forza) const {
        const double c = std::fmod(std::floor(fx_), 3.0);
        Rgb m{1 - forza, 1 - forza, 1 - forza};
        (c < 0.5 ? m.r : c < 1.5 ? m.g : m.b) = 1;
        return m;
    }
    Rgb maschera_fessure(double forza) const {
        const double x = std::floor(fx_), y = std::floor(fy_);
        const double buia = std::fmod(y + 2 * std::fmod(std::floor(x / 3), 2.0), 4.0);
        return maschera(forza) * (buia < 0.5 ? 0.80 : 1.0);
    }

    const std::vector<uint32_t> &q_;
    int w_, h_, rw_, rh_, x0_, y0_;
    mutable double fx_ = 0, fy_ = 0; // the fragment's window position
};

// Every look computed by the GPU matches its formulas pixel for pixel
// (within two codes of float rounding): the filters of four by four
// pixels, scan lines, the flat CRT and the 1084S with its curved glass,
// glow, masks and vignette, in a window that puts the picture off its
// corner so that the masks' window positions count.
TEST_F(FinestraGlTest, LooksMatchTheirFormulas) {
    constexpr int W = 1100, H = 800;
    FinestraGl f(W, H);
    ASSERT_TRUE(f.prepara(0, 640, 512, 256));
    const Rettangolo r = rettangolo(W, H);
    ASSERT_EQ(r.w, 1024);
    ASSERT_EQ(r.h, 768);
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    const LookDiRiferimento atteso(q, 640, 512, r.w, r.h, r.x, H - r.y - r.h);
    const Aspetto casi[] = {{0, 3}, {0, 4}, {3, 0}, {2, 0}, {1, 0}};
    for (const Aspetto &a : casi) {
        SCOPED_TRACE("modo " + std::to_string(a.modo) + " filtro " + std::to_string(a.filtro));
        amiga_video_gl_modo(a.modo);
        amiga_video_gl_filtro(a.filtro);
        amiga_video_gl_presenta(q.data());
        const std::vector<uint32_t> p = f.leggi();
        int sbagliati = 0, massimo = 0;
        for (int y = 0; y < r.h; y += 3)
            for (int x = 0; x < r.w; x += 5) {
                const LookDiRiferimento::Rgb c = atteso.pixel(a.modo, a.filtro, x, y);
                const uint32_t v = p[size_t(r.y + y) * W + r.x + x];
                const int d =
                    std::max({std::abs(int((v >> 16) & 0xFF) - int(std::lround(c.r * 255))),
                              std::abs(int((v >> 8) & 0xFF) - int(std::lround(c.g * 255))),
                              std::abs(int(v & 0xFF) - int(std::lround(c.b * 255)))});
                massimo = std::max(massimo, d);
                if (d > 2 && sbagliati++ < 5)
                    ADD_FAILURE() << "(" << x << "," << y << "): " << std::hex << v << " invece di "
                                  << std::lround(c.r * 255) << " " << std::lround(c.g * 255) << " "
                                  << std::lround(c.b * 255);
            }
        EXPECT_EQ(sbagliati, 0) << "largest difference " << massimo;
    }
}

// Scan lines at twice the frame: the upper window row of each source row
// is full white, the lower one darker.
TEST_F(FinestraGlTest, ScanlinesDarkenTheLowerPartOfEachRow) {
    FinestraGl f(1280, 1024);
    ASSERT_TRUE(f.prepara(3, 640, 512, 512));
    amiga_video_gl_aspetto(2);
    const std::vector<uint32_t> bianco(640 * 512, 0xFFFFFFFFu);
    amiga_video_gl_presenta(bianco.data());
    const std::vector<uint32_t> p = f.leggi();
    for (int y = 0; y < 1024; y += 2) {
        ASSERT_EQ(p[size_t(y) * 1280 + 640], 0xFFFFFFFFu) << y;
        const uint32_t g = (p[size_t(y + 1) * 1280 + 640] >> 8) & 0xFF;
        ASSERT_LT(g, 0xC0u) << y + 1;
        ASSERT_GT(g, 0x80u) << y + 1;
    }
}

// The texture follows the frame's size: after a smaller frame, the same
// window shows it pixel for pixel.
TEST_F(FinestraGlTest, TextureFollowsTheFrameSize) {
    FinestraGl f(1280, 1024);
    ASSERT_TRUE(f.prepara(0, 640, 512, 512));
    amiga_video_gl_aspetto(5);
    const std::vector<uint32_t> grande = prova::quadro_motivo(640, 512);
    amiga_video_gl_presenta(grande.data());
    const std::vector<uint32_t> piccolo = prova::quadro_motivo(320, 256);
    amiga_video_gl_dimensioni(320, 256);
    amiga_video_gl_righe_scala(256);
    amiga_video_gl_presenta(piccolo.data());
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint32_t> p = f.leggi();
    for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1280; x += 5)
            ASSERT_EQ(p[size_t(y) * 1280 + x], piccolo[size_t(y / 4) * 320 + x / 4])
                << x << "," << y;
}

// A shader that does not compile: the compiler's line, its log cut at
// 1,024 characters, no presentation and nothing drawn.
TEST_F(FinestraGlTest, ShaderThatDoesNotCompileLeavesNoPresentation) {
    FinestraGl f(640, 512);
    const std::string lungo(3000, 'x');
    const std::string rotto = "#version 120\nvoid main() { gl_FragColor = vec4(" + lungo + "); }\n";
    amiga_video_gl_frammento_prova(rotto.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(amiga_video_gl_init(f.win, 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string inizio = "[video] shader non compilato: ";
    ASSERT_EQ(err.compare(0, inizio.size(), inizio), 0) << err;
    ASSERT_EQ(err.back(), '\n');
    EXPECT_EQ(err.size() - inizio.size() - 1, 1024u) << "the log is cut at 1,024 characters";
    EXPECT_EQ(amiga_video_gl_pronto(), 0);
    amiga_video_gl_presenta(prova::quadro_motivo(640, 512).data()); // nothing, no crash

    // The embedded texts build again afterwards.
    amiga_video_gl_frammento_prova(nullptr);
    EXPECT_EQ(amiga_video_gl_init(f.win, 0), 1);
}

// The CRT chain of mode 4.
class FinestraMoiralTest : public FinestraGlTest {
  protected:
    void TearDown() override {
        for (int i = 0; i < MOIRAL_N_PASSI; i++)
            moiral_testo_prova(i, nullptr);
        FinestraGlTest::TearDown();
    }
};

uint32_t verde(uint32_t v) {
    return (v >> 8) & 0xFF;
}

// A 640 x 512 frame of one colour in every row pair; `interlacciato` makes
// the second row of each pair a little different, as two woven fields are.
std::vector<uint32_t> quadro_righe(uint32_t colore, bool interlacciato) {
    std::vector<uint32_t> q(640 * 512, colore);
    if (interlacciato)
        for (int y = 1; y < 512; y += 2)
            for (int x = 0; x < 640; x++)
                q[size_t(y) * 640 + x] = colore - 0x00101010u;
    return q;
}

// The pass sizes follow the table from the frame and the rectangle: four
// signal samples per pixel, the glow at 1/8 by 1/2, the beam on 8,192
// samples and 2.05 rows per glow row, the fields down to one texel, the
// tube and the present step at the rectangle.
TEST_F(FinestraMoiralTest, PassSizesFollowTheTable) {
    struct Caso {
        int larg, alt, rl, ra;
        int atteso[MOIRAL_N_PASSI][2];
    } casi[] = {
        // clang-format off
        {640, 512, 1280, 960,
         {{2560, 512}, {2560, 512}, {320, 256}, {320, 256}, {8192, 525}, {1, 263}, {1, 1},
          {1280, 960}, {1280, 960}}},
        {640, 512, 1001, 777,
         {{2560, 512}, {2560, 512}, {320, 256}, {320, 256}, {8192, 525}, {1, 263}, {1, 1},
          {1001, 777}, {1001, 777}}},
        {320, 256, 640, 480,
         {{1280, 256}, {1280, 256}, {160, 128}, {160, 128}, {8192, 262}, {1, 131}, {1, 1},
          {640, 480}, {640, 480}}},
        // Nothing is smaller than one texel.
        {2, 1, 1, 1,
         {{8, 1}, {8, 1}, {1, 1}, {1, 1}, {8192, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        // clang-format on
    };
    for (const Caso &c : casi) {
        int m[MOIRAL_N_PASSI][2];
        moiral_misure(c.larg, c.alt, c.rl, c.ra, m);
        for (int i = 0; i < MOIRAL_N_PASSI; i++) {
            EXPECT_EQ(m[i][0], c.atteso[i][0]) << c.larg << "x" << c.alt << " passo " << i;
            EXPECT_EQ(m[i][1], c.atteso[i][1]) << c.larg << "x" << c.alt << " passo " << i;
        }
    }
}

// On Mesa's software renderer every pass links, every framebuffer is
// complete at the sizes of the table, and the chain draws without errors;
// the frame's size and the window's may change under it.
TEST_F(FinestraMoiralTest, AllPassesLinkAndTheirFramebuffersAreComplete) {
    FinestraGl f(1280, 960);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(f.prepara(4, 640, 512, 512));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(amiga_video_gl_modo_attuale(), 4);
    EXPECT_EQ(moiral_init(), 1);
    struct Caso {
        int larg, alt;
    } quadri[] = {{640, 512}, {320, 256}, {640, 512}};
    for (const Caso &c : quadri) {
        SCOPED_TRACE(std::to_string(c.larg) + "x" + std::to_string(c.alt));
        amiga_video_gl_dimensioni(c.larg, c.alt);
        amiga_video_gl_righe_scala(c.alt);
        const std::vector<uint32_t> qq = prova::quadro_motivo(c.larg, c.alt);
        amiga_video_gl_presenta(qq.data());
        EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
        const Rettangolo r = rettangolo(1280, 960, c.alt);
        int m[MOIRAL_N_PASSI][2];
        moiral_misure(c.larg, c.alt, r.w, r.h, m);
        for (int i = 0; i < MOIRAL_N_PASSI; i++) {
            int w = 0, h = 0;
            EXPECT_EQ(moiral_stato_passo(i, &w, &h), 1) << "passo " << i;
            EXPECT_EQ(w, m[i][0]) << "passo " << i;
            EXPECT_EQ(h, m[i][1]) << "passo " << i;
        }
        const std::vector<uint32_t> p = f.leggi();
        EXPECT_EQ(bande_nere(p, 1280, 960, r), "");
        EXPECT_NE(p[size_t(480) * 1280 + 640] & 0xFFFFFF, 0u);
    }
    // Back to a plain look: the chain's state does not leak into it.
    amiga_video_gl_modo(0);
    amiga_video_gl_presenta(std::vector<uint32_t>(640 * 512, 0xFF806040u).data());
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(f.leggi()[size_t(480) * 1280 + 640], 0xFF806040u);
}

// The parameter lines of the encode text give the defaults of the table,
// in order; no other text declares any.
TEST_F(FinestraMoiralTest, ParameterParserPicksEveryDefault) {
    const struct {
        const char *nome;
        float valore;
    } attesi[MOIRAL_N_PARAMETRI] = {
        // clang-format off
        {"MO_NORM", 0},          {"MO_DBLEND", 0},         {"MO_SAT", 1.12f},
        {"MO_BRIGHT", 0},        {"MO_CONTRAST", 1.05f},   {"MO_STEADY", 1},
        {"MO_GAMMA", 2.4f},      {"MO_CONV", 0.25f},       {"MO_MASK_TYPE", 2},
        {"MO_MASK_STR", 0.5f},   {"MO_WHITE", 6500},       {"MO_PHOS", 3},
        {"MO_CURV_X", 0.035f},   {"MO_CURV_Y", 0.045f},    {"MO_BEND", 0.3f},
        {"MO_CORNER", 0.045f},   {"MO_GLOW", 0.06f},       {"MO_GLOW_SIZE", 0.5f},
        {"MO_VIGNETTE", 0.25f},  {"MO_OVERSCAN", 0.1f},    {"MO_OVERSCAN_V", 0},
        {"MO_LIN_X", 0},         {"MO_LIN_Y", 0},          {"MO_AMBIENT", 0.002f},
        {"MO_MON_SIZE", 14},     {"MO_MON_PITCH", 0.42f},  {"MO_MON_SPOT_LO", 0.28f},
        {"MO_MON_SPOT_HI", 0.65f}, {"MO_MON_CORNER", 1.5f}, {"MO_SCREEN_H", 0},
        {"MO_SCREEN_UNIT", 0},   {"MO_BACKDROP", 0},       {"MO_ROOM", 1},
        {"MO_SPILL", 1},         {"MO_SCENE_SPEED", 1},
        // clang-format on
    };
    ASSERT_STREQ(moiral_nome_testo(0), "encode.glsl");
    ParametroMoiral p[MOIRAL_N_PARAMETRI + 5];
    ASSERT_EQ(moiral_parametri(moiral_testo_passo(0), p, MOIRAL_N_PARAMETRI + 5),
              MOIRAL_N_PARAMETRI);
    for (int k = 0; k < MOIRAL_N_PARAMETRI; k++) {
        EXPECT_STREQ(p[k].nome, attesi[k].nome) << k;
        EXPECT_FLOAT_EQ(p[k].valore, attesi[k].valore) << attesi[k].nome;
    }
    for (int i = 1; i < MOIRAL_N_PASSI; i++)
        EXPECT_EQ(moiral_parametri(moiral_testo_passo(i), p, MOIRAL_N_PARAMETRI), 0)
            << moiral_nome_testo(i);

    // The first number after the description's closing quote, whatever
    // the description holds; a name is cut at 63 characters; a line
    // without a description or a number is not a parameter.
    const std::string lungo(80, 'N');
    const std::string testo = "#version 330\n"
                              "#pragma parameter A \"x 9 \\ y\" -0.5 -1 1 0.1\n"
                              "#pragma parameter B 3 0 4 1\n"
                              "#pragma parameter C \"nessun numero\"\n"
                              "#pragma parameter D \"numero a capo\"\n5\n"
                              "#pragma parameter " +
                              lungo + " \"lungo\" 7 0 9 1\n";
    ASSERT_EQ(moiral_parametri(testo.c_str(), p, 8), 2);
    EXPECT_STREQ(p[0].nome, "A");
    EXPECT_FLOAT_EQ(p[0].valore, -0.5f);
    EXPECT_EQ(std::string(p[1].nome), lungo.substr(0, 63));
    EXPECT_FLOAT_EQ(p[1].valore, 7);
    EXPECT_EQ(moiral_parametri(testo.c_str(), p, 1), 1) << "never more than asked";
}

// A 16:9 rectangle keeps a 4:3 tube in its middle: black at the sides and
// beyond the rounded corners, the picture inside, each present code a
// whole byte (a white frame reaches the top codes, black stays 0).
TEST_F(FinestraMoiralTest, TubeStays43InAWideRectangle) {
    FinestraGl f(1280, 720);
    ASSERT_TRUE(f.prepara(4, 640, 512, 512));
    amiga_video_gl_aspetto(5); // the whole window: 1280 x 720
    const std::vector<uint32_t> bianco(640 * 512, 0xFFFFFFFFu);
    amiga_video_gl_presenta(bianco.data());
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint32_t> p = f.leggi();
    // The tube is 960 x 720 from x = 160.
    EXPECT_EQ(bande_nere(p, 1280, 720, Rettangolo{160, 0, 960, 720}), "");
    for (int y : {0, 719})
        for (int x : {160, 1119})
            EXPECT_EQ(p[size_t(y) * 1280 + x], 0xFF000000u) << "angolo " << x << "," << y;
    int massimo = 0, minimo = 255;
    for (int y = 300; y < 420; y++)
        for (int x = 580; x < 700; x++) {
            const int g = int(verde(p[size_t(y) * 1280 + x]));
            massimo = std::max(massimo, g);
            minimo = std::min(minimo, g);
        }
    EXPECT_GE(massimo, 250);
    EXPECT_GT(minimo, 0x40);

    // A black frame: only the room's faint reflection on the glass.
    const std::vector<uint32_t> nero(640 * 512, 0xFF000000u);
    amiga_video_gl_presenta(nero.data());
    const std::vector<uint32_t> n = f.leggi();
    for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3)
            ASSERT_LT(verde(n[size_t(y) * 1280 + x]), 0x20u) << x << "," << y;
}

// The depth of the gaps between lines in the middle of the tube: the
// darkest over the brightest of the rows' means over 64 columns.
double profondita_righe(const std::vector<uint32_t> &p, int W, int y0, int y1) {
    double minimo = 1e9, massimo = 0;
    for (int y = y0; y < y1; y++) {
        double somma = 0;
        for (int x = W / 2 - 32; x < W / 2 + 32; x++)
            somma += verde(p[size_t(y) * W + x]);
        minimo = std::min(minimo, somma);
        massimo = std::max(massimo, somma);
    }
    return massimo > 0 ? minimo / massimo : 1;
}

// A line-doubled frame (rows in identical pairs) shows 256 lines with dark
// gaps; an interlaced one, whose pairs differ, 512 lines that close up.
TEST_F(FinestraMoiralTest, LineDoubledFrameShowsDarkerGapsThanInterlaced) {
    FinestraGl f(1280, 960);
    ASSERT_TRUE(f.prepara(4, 640, 512, 512));
    amiga_video_gl_presenta(quadro_righe(0xFF707070u, false).data());
    const double doppio = profondita_righe(f.leggi(), 1280, 440, 520);
    amiga_video_gl_presenta(quadro_righe(0xFF787878u, true).data());
    const double interlacciato = profondita_righe(f.leggi(), 1280, 440, 520);
    EXPECT_LT(doppio, 0.7) << "the doubled frame's gaps";
    EXPECT_GT(interlacciato, 0.9) << "the interlaced frame's lines";
}

// A pass that does not compile or link leaves the chain unavailable with
// its line: mode 4 is the 1084S look, and the picture goes on.
TEST_F(FinestraMoiralTest, BrokenPassFallsBackToThe1084S) {
    const std::string lungo(5000, 'x');
    const std::string non_compila = "#version 330\n#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = "
                                    "vec4(" +
                                    lungo +
                                    "); }\n#else\nvoid main() { gl_Position = "
                                    "vec4(0.0); }\n#endif\n";
    // Both stages compile; the fragment's function is declared, never given.
    const std::string non_collega =
        "#version 330\n#ifdef FRAGMENT\nout vec4 c;\nfloat manca();\nvoid main() { c = "
        "vec4(manca()); }\n#else\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n";
    struct Caso {
        int passo;
        const std::string *testo;
        std::string inizio;
    } casi[] = {
        {1, &non_compila, "[moiral] shader non compilato: "},
        {3, &non_collega, "[moiral] passaggio 3 non collegato: "},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.inizio);
        moiral_testo_prova(c.passo, c.testo->c_str());
        FinestraGl f(1024, 768);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(f.prepara(4));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string fine = "[video] Moiral Retro non disponibile: Commodore 1084S\n";
        ASSERT_EQ(err.compare(0, c.inizio.size(), c.inizio), 0) << err;
        ASSERT_GE(err.size(), fine.size());
        EXPECT_EQ(err.substr(err.size() - fine.size()), fine);
        if (c.passo == 1) {
            EXPECT_EQ(err.size() - c.inizio.size() - fine.size(), 2048u + 1)
                << "the log is cut at 2,048 characters";
        }
        EXPECT_EQ(amiga_video_gl_modo_attuale(), 1);
        EXPECT_EQ(moiral_init(), 0);
        amiga_video_gl_presenta(prova::quadro_motivo(640, 512).data());
        EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint32_t> p = f.leggi();
        EXPECT_NE(p[size_t(384) * 1024 + 512] & 0xFFFFFF, 0u);
        moiral_testo_prova(c.passo, nullptr);
    }
}

// An entry point the chain needs and the driver lacks: its name, then the
// 1084S look; the plain looks do without it.
TEST_F(FinestraMoiralTest, MissingEntryPointFallsBackWithItsName) {
    FinestraGl f(640, 480);
    ASSERT_TRUE(f.prepara(0));
    g_gl.CheckFramebufferStatus = nullptr;
    testing::internal::CaptureStderr();
    amiga_video_gl_modo(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[moiral] manca glCheckFramebufferStatus\n"
              "[video] Moiral Retro non disponibile: Commodore 1084S\n");
    EXPECT_EQ(amiga_video_gl_modo_attuale(), 1);
    amiga_video_gl_presenta(prova::quadro_motivo(640, 512).data());
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
}

// A framebuffer that cannot be made (a rectangle wider than any texture)
// turns the chain off for the rest of the run: the window shows only its
// cleared background, and the game goes on.
TEST_F(FinestraMoiralTest, IncompleteFramebufferTurnsTheChainOffForGood) {
    FinestraGl f(640, 480);
    ASSERT_TRUE(f.prepara(4, 640, 512, 512));
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    testing::internal::CaptureStderr();
    moiral_presenta(q.data(), 640, 512, 0, 0, 100000, 100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[moiral] framebuffer del passaggio 7 (100000x100) incompleto\n");
    while (g_gl.GetError() != GL_NO_ERROR) {
    }
    EXPECT_EQ(moiral_init(), 0);
    amiga_video_gl_presenta(q.data());
    EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint32_t> p = f.leggi();
    EXPECT_EQ(bande_nere(p, 640, 480, Rettangolo{0, 0, 0, 0}), "");
}

// Run with MESA_GLSL_VERSION_OVERRIDE=120 (its own CTest entry; Mesa's
// software renderer honours it together with MESA_GL_VERSION_OVERRIDE=2.1,
// an OpenGL 2.1 driver): the plain looks need nothing beyond GLSL 1.20.
TEST(FinestraGlsl120, PlainLooksRunOnGlsl120) {
    const char *v = getenv("MESA_GLSL_VERSION_OVERRIDE");
    ASSERT_TRUE(v && strcmp(v, "120") == 0) << "run with MESA_GLSL_VERSION_OVERRIDE=120";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    {
        FinestraGl f(1280, 1024);
        ASSERT_TRUE(f.prepara(0, 640, 512, 512));
        const char *glsl =
            reinterpret_cast<const char *>(g_gl.GetString(GL_SHADING_LANGUAGE_VERSION));
        ASSERT_TRUE(glsl);
        EXPECT_EQ(std::string(glsl).substr(0, 4), "1.20") << glsl;
        amiga_video_gl_aspetto(2);
        const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
        for (int modo = 0; modo < 5; modo++) {
            testing::internal::CaptureStderr();
            amiga_video_gl_modo(modo);
            const std::string err = testing::internal::GetCapturedStderr();
            // The CRT chain needs GLSL 3.30: the 1084S look, with both lines.
            EXPECT_EQ(err, modo == 4 ? "[moiral] GLSL 1.20: serve la 3.30\n"
                                       "[video] Moiral Retro non disponibile: Commodore 1084S\n"
                                     : "");
            EXPECT_EQ(amiga_video_gl_modo_attuale(), modo == 4 ? 1 : modo);
            amiga_video_gl_presenta(q.data());
            EXPECT_EQ(g_gl.GetError(), GLenum(GL_NO_ERROR)) << "modo " << modo;
        }
        // The answer is remembered: asked again, the chain is not prepared
        // again, and only the presentation's line comes.
        testing::internal::CaptureStderr();
        amiga_video_gl_modo(4);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[video] Moiral Retro non disponibile: Commodore 1084S\n");
        amiga_video_gl_modo(0);
        amiga_video_gl_presenta(q.data());
        const std::vector<uint32_t> p = f.leggi();
        for (int y = 0; y < 1024; y += 3)
            for (int x = 0; x < 1280; x += 3)
                ASSERT_EQ(p[size_t(y) * 1280 + x], q[size_t(y / 2) * 640 + x / 2]) << x << "," << y;
    }
    {
        // The driver really stops at 1.20: a GLSL 1.30 text is refused.
        FinestraGl f(64, 64);
        amiga_video_gl_frammento_prova(
            "#version 130\nout vec4 colore;\nvoid main() { colore = vec4(1.0); }\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(amiga_video_gl_init(f.win, 0), 0);
        testing::internal::GetCapturedStderr();
        amiga_video_gl_frammento_prova(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
