// The presentation: the composed host frame scaled into the game window by
// the GLSL program of one of four plain looks (the fifth, the CRT chain,
// has its own file). The picture-rectangle rule here also serves host
// input's pointer mapping.
#include "runtime/amiga_video_gl.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "os/intuition_video.h"
#include "runtime/amiga_gl.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_moiral.h"
#include "runtime/testi_glsl.h"

// The plain looks' texts, embedded by tools/make_glsl.cmake.
extern const TestoGlsl testi_aspetti[];
extern const int n_testi_aspetti;

namespace {
// PAR of each aspect: the shape 320 x 256 lores pixels take on screen.
constexpr double kPar[AMIGA_VIDEO_N_ASPETTI] = {
    16.0 / 15.0, // PAL TV / 1084S: 4:3
    5.0 / 6.0,   // NTSC TV: 4:3 for 200 lines
    1.0,         // multisync, square pixels: 5:4
    64.0 / 45.0, // stretched 16:9
    1.28,        // stretched 16:10
    16.0 / 15.0, // fill the window (the window itself starts at 4:3)
};
constexpr int ASPETTO_QUADRATO = 2;
constexpr int ASPETTO_RIEMPI = 5;
constexpr int MODO_MOIRAL = 4;
constexpr int MODO_1084S = 1;
// The plain looks, each with its own program; only the sharp one has filters.
constexpr int N_MODI_SEMPLICI = 4;
// A compiler log is printed up to this many characters.
constexpr int LOG_MASSIMO = 1024;
// Integer scaling of an interlaced picture needs it to fit twice.
constexpr int RIGHE_INTERLACCIATE = 400;

const char *const kNomi[AMIGA_VIDEO_N_MODI] = {"nitido", "Commodore 1084S", "CRT Easymode",
                                               "Scanline", "Moiral Retro 1084S"};

// The full-viewport quad, as a triangle strip.
constexpr float kQuad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};

struct VideoGl {
    SDL_Window *win = nullptr;
    SDL_GLContext ctx = nullptr;
    bool pronto = false;
    int modo = 0;
    int filtro = 0;
    int intera = 1;
    int aspetto = 0;
    int larg = 320;       // frame width handed in
    int righe_quadro = 0; // frame rows handed in
    int righe_scala = 0;  // real lines of the current frame, 0 = the frame's rows
    GLuint tex = 0;
    int larg_tex = 320, righe = 256; // the source texture's current size
    GLuint vbo = 0, vao = 0;
    // A plain look's program and its uniforms; `fallito` marks a text that
    // did not build, so that it is not tried again every frame.
    struct Programma {
        GLuint prog = 0;
        bool fallito = false;
        GLint u_src = -1, u_dst = -1, u_tex = -1;
    };
    // Every program built so far, by look and filter, made when a look is
    // first chosen and kept until the context goes.
    Programma programmi[N_MODI_SEMPLICI][AMIGA_VIDEO_N_FILTRI];
    // The chosen look's program, drawn with (prog 0: none could be built).
    Programma attuale;
};
VideoGl s;
const char *s_frammento_prova = nullptr;

void azzera() {
    s = VideoGl{};
}

int arrotonda(double v) {
    return int(std::lround(v));
}

// Compiles one stage; 0 with the compiler's line when it fails.
GLuint compila(GLenum tipo, const char *testo) {
    return amiga_gl_compila(tipo, 1, &testo, nullptr, "[video]", LOG_MASSIMO);
}

// The filter counts for the sharp look only: the others have one program.
int filtro_del_modo(int modo, int filtro) {
    return modo == 0 ? filtro : 0;
}

// The fragment text specialised for one look and filter: its version line,
// then the block that picks the look, then the rest.
GLuint compila_frammento(const char *testo, int modo, int filtro) {
    const char *fine_riga = strchr(testo, '\n');
    const GLint primo = fine_riga ? GLint(fine_riga - testo + 1) : GLint(strlen(testo));
    char scelta[64];
    snprintf(scelta, sizeof scelta, "%s#define MODO %d\n#define FILTRO %d\n", fine_riga ? "" : "\n",
             modo, filtro);
    const char *pezzi[3] = {testo, scelta, testo + primo};
    const GLint lunghezze[3] = {primo, -1, -1};
    return amiga_gl_compila(GL_FRAGMENT_SHADER, 3, pezzi, lunghezze, "[video]", LOG_MASSIMO);
}

// Builds the program of a plain look (modo 0-3) and filter; false, with the
// compiler's or linker's line, when it does not build.
bool costruisci_programma(int modo, int filtro, VideoGl::Programma *p) {
    const char *vert = testo_glsl(testi_aspetti, n_testi_aspetti, "aspetti.vert");
    const char *frag = s_frammento_prova
                           ? s_frammento_prova
                           : testo_glsl(testi_aspetti, n_testi_aspetti, "aspetti.frag");
    if (!vert || !frag) return false;
    const GLuint v = compila(GL_VERTEX_SHADER, vert);
    if (!v) return false;
    const GLuint f = compila_frammento(frag, modo, filtro);
    if (!f) {
        g_gl.DeleteShader(v);
        return false;
    }
    static const char *const attributi[] = {"pos"};
    const GLuint prog = amiga_gl_collega(v, f, attributi, 1, "[video]", "programma", LOG_MASSIMO);
    if (!prog) return false;
    p->prog = prog;
    p->u_src = g_gl.GetUniformLocation(prog, "src");
    p->u_dst = g_gl.GetUniformLocation(prog, "dst");
    p->u_tex = g_gl.GetUniformLocation(prog, "tex");
    return true;
}

// The program of a plain look and filter, built on first use; null when it
// does not build (tried once).
const VideoGl::Programma *programma(int modo, int filtro) {
    const int f = filtro_del_modo(modo, filtro);
    VideoGl::Programma &p = s.programmi[modo][f];
    if (!p.prog && !p.fallito) p.fallito = !costruisci_programma(modo, f, &p);
    return p.prog ? &p : nullptr;
}

// Makes the current look's program the one drawn with. Once there is a
// picture, a look whose program does not build is drawn by the sharp
// look's instead, so that the game keeps one.
void scegli_programma() {
    if (!s.pronto || s.modo == MODO_MOIRAL) return;
    // Only the two bilinear filters read between pixels. Every other look
    // reads whole pixels at their centres, which nearest sampling gives
    // exactly as linear sampling does, and which a software renderer
    // fetches as one texel instead of blending four.
    const GLint campionamento =
        s.modo == 0 && (s.filtro == 1 || s.filtro == 2) ? GL_LINEAR : GL_NEAREST;
    g_gl.BindTexture(GL_TEXTURE_2D, s.tex);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, campionamento);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, campionamento);
    const VideoGl::Programma *p = programma(s.modo, s.filtro);
    if (!p && s.attuale.prog) p = programma(0, 0);
    s.attuale = p ? *p : VideoGl::Programma{};
}

void crea_texture() {
    g_gl.GenTextures(1, &s.tex);
    g_gl.BindTexture(GL_TEXTURE_2D, s.tex);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.larg_tex, s.righe, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
}

void crea_vertici() {
    if (g_gl.GenVertexArrays) {
        g_gl.GenVertexArrays(1, &s.vao);
        g_gl.BindVertexArray(s.vao);
    }
    g_gl.GenBuffers(1, &s.vbo);
    g_gl.BindBuffer(GL_ARRAY_BUFFER, s.vbo);
    g_gl.BufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    g_gl.EnableVertexAttribArray(0);
    g_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Lets go of whatever was made on the context, then the context.
void libera() {
    if (s.ctx) {
        SDL_GL_MakeCurrent(s.win, s.ctx);
        // The chain's objects live on this context too.
        moiral_libera();
        for (auto &per_modo : s.programmi)
            for (VideoGl::Programma &p : per_modo)
                if (p.prog && g_gl.DeleteProgram) g_gl.DeleteProgram(p.prog);
        if (s.tex && g_gl.DeleteTextures) g_gl.DeleteTextures(1, &s.tex);
        if (s.vbo && g_gl.DeleteBuffers) g_gl.DeleteBuffers(1, &s.vbo);
        if (s.vao && g_gl.DeleteVertexArrays) g_gl.DeleteVertexArrays(1, &s.vao);
        SDL_GL_DeleteContext(s.ctx);
    }
    s.ctx = nullptr;
    s.win = nullptr;
    s.tex = s.vbo = s.vao = 0;
    s.attuale = VideoGl::Programma{};
    for (auto &per_modo : s.programmi)
        for (VideoGl::Programma &p : per_modo)
            p = VideoGl::Programma{};
    s.pronto = false;
}
} // namespace

double amiga_video_gl_par(int aspetto) {
    return kPar[(aspetto >= 0 && aspetto < AMIGA_VIDEO_N_ASPETTI) ? aspetto : 0];
}

MisuraFinestra amiga_finestra_misura(int desktop_largo, int desktop_alto, int scala_impostata,
                                     int aspetto) {
    const double par = amiga_video_gl_par(aspetto);
    int scala = 3;
    if (desktop_alto > 0) {
        scala = (desktop_alto - 120) / 256;
        if (scala < 1) scala = 1;
        if (scala_impostata > 0 && scala_impostata < scala) scala = scala_impostata;
    }
    while (scala > 1 && desktop_largo > 0 && desktop_largo - 40 < (scala * 256) * par * 320 / 256)
        scala--;
    return MisuraFinestra{scala, int(scala * 320 * par + 0.5), scala * 256};
}

int amiga_video_gl_init(void *finestra, int modo) {
    libera();
    if (!finestra) return 0;
    s.win = static_cast<SDL_Window *>(finestra);
    s.ctx = SDL_GL_CreateContext(s.win);
    if (!s.ctx) {
        amiga_diag("[video]", "nessun contesto OpenGL: %s\n", SDL_GetError());
        s.win = nullptr;
        return 0;
    }
    SDL_GL_MakeCurrent(s.win, s.ctx);
    // No vertical sync: the frame function paces the game.
    SDL_GL_SetSwapInterval(0);
    if (const char *mancante = amiga_gl_carica()) {
        amiga_diag("[video]", "manca %s\n", mancante);
        libera();
        return 0;
    }
    // Making the context can leave an error behind that no call of ours
    // raised (Mesa on a 2.1 context, now and then: GL_INVALID_ENUM from a
    // GL_MAJOR_VERSION query): cleared, so that an error read later is the
    // presentation's own. Bounded, as a lost context may report forever.
    for (int i = 0; i < 8 && g_gl.GetError() != GL_NO_ERROR; i++) {
    }
    crea_texture();
    crea_vertici();
    s.pronto = true;
    // The look it starts on is built now: a text that does not compile
    // leaves no presentation. (The CRT chain needs no plain program.)
    amiga_video_gl_modo(modo);
    if (s.modo != MODO_MOIRAL && !s.attuale.prog) {
        libera();
        return 0;
    }
    return 1;
}

int amiga_video_gl_pronto() {
    return s.pronto ? 1 : 0;
}

void amiga_video_gl_chiudi() {
    libera();
    azzera();
}

void amiga_video_gl_modo(int modo) {
    if (modo < 0 || modo >= AMIGA_VIDEO_N_MODI) modo = 0;
    // Without a context the chain cannot be prepared (it answers 0 and
    // waits): the 1084S look until init chooses again on its context.
    if (modo == MODO_MOIRAL && !moiral_init()) {
        amiga_diag("[video]", "Moiral Retro non disponibile: Commodore 1084S\n");
        modo = MODO_1084S;
    }
    s.modo = modo;
    scegli_programma();
}

int amiga_video_gl_modo_attuale() {
    return s.modo;
}

const char *amiga_video_gl_nome(int modo) {
    return kNomi[(modo >= 0 && modo < AMIGA_VIDEO_N_MODI) ? modo : 0];
}

void amiga_video_gl_filtro(int filtro) {
    s.filtro = (filtro >= 0 && filtro < AMIGA_VIDEO_N_FILTRI) ? filtro : 0;
    scegli_programma();
}

void amiga_video_gl_scala_intera(int acceso) {
    s.intera = acceso ? 1 : 0;
}

void amiga_video_gl_aspetto(int aspetto) {
    s.aspetto = (aspetto >= 0 && aspetto < AMIGA_VIDEO_N_ASPETTI) ? aspetto : 0;
}

void amiga_video_gl_dimensioni(int larghezza, int righe) {
    s.larg = larghezza;
    s.righe_quadro = righe;
}

void amiga_video_gl_righe_scala(int righe_vere) {
    s.righe_scala = righe_vere;
}

void amiga_video_gl_rettangolo(int, int righe, int intera, int aspetto, int larghezza_fin,
                               int altezza_fin, int *larghezza, int *altezza) {
    *larghezza = *altezza = 0;
    const int W = larghezza_fin, H = altezza_fin;
    const int a = righe, e = s.larg;
    if (W <= 0 || H <= 0 || a <= 0 || e <= 0) return;
    if (aspetto < 0 || aspetto >= AMIGA_VIDEO_N_ASPETTI) aspetto = 0;
    if (aspetto == ASPETTO_RIEMPI) {
        *larghezza = W;
        *altezza = H;
        return;
    }
    const int f = s.righe_scala > 0 ? s.righe_scala : a;
    // The source width counted at the real line resolution (320 for 256
    // lines, 640 for 512), and window pixels of width per output line.
    const int g = f * e / a;
    const double h = e * amiga_video_gl_par(aspetto) / a;
    if (f >= RIGHE_INTERLACCIATE && H / f < 2) intera = 0;
    int n = intera ? H / f : 0;
    if (aspetto == ASPETTO_QUADRATO && g > 0 && n > W / g) n = W / g;
    while (n >= 1 && W < arrotonda(f * n * h))
        n--;
    if (n >= 1) {
        *altezza = f * n;
        *larghezza = aspetto == ASPETTO_QUADRATO ? g * n : arrotonda(f * n * h);
        return;
    }
    // Fit. Both sides are rounded to the nearest pixel: truncating W / h or
    // H x h loses a pixel to the binary fractions of the aspect (1280 x 600
    // gives 800 x 600, not 799).
    *larghezza = W;
    *altezza = arrotonda(W / h);
    if (*altezza > H) {
        *altezza = H;
        *larghezza = arrotonda(H * h);
    }
}

void amiga_video_gl_rettangolo_attuale(int righe, int larghezza_fin, int altezza_fin,
                                       int *larghezza, int *altezza) {
    amiga_video_gl_rettangolo(s.modo, righe, s.intera, s.aspetto, larghezza_fin, altezza_fin,
                              larghezza, altezza);
}

void amiga_video_gl_presenta(const uint32_t *pixel) {
    if (!s.pronto || !pixel) return;
    SDL_GL_MakeCurrent(s.win, s.ctx);
    int W = 0, H = 0;
    SDL_GL_GetDrawableSize(s.win, &W, &H);
    // The frame function always hands in the composed frame's size.
    const int righe = s.righe_quadro > 0 ? s.righe_quadro : OS_VIDEO_ALTEZZA;
    int w = 0, h = 0;
    amiga_video_gl_rettangolo_attuale(righe, W, H, &w, &h);
    g_gl.Viewport(0, 0, W, H);
    g_gl.ClearColor(0, 0, 0, 1);
    g_gl.Clear(GL_COLOR_BUFFER_BIT);
    // Centred with the odd pixel below, as the pointer mapping counts the
    // offset from the top.
    const int x = (W - w) / 2, y_alto = (H - h) / 2;
    if (w > 0 && h > 0 && s.modo == MODO_MOIRAL) {
        moiral_presenta(pixel, s.larg, righe, x, y_alto, w, h);
    } else if (w > 0 && h > 0 && s.attuale.prog) {
        g_gl.Viewport(x, H - h - y_alto, w, h);
        g_gl.ActiveTexture(GL_TEXTURE0);
        g_gl.BindTexture(GL_TEXTURE_2D, s.tex);
        g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The 0xAARRGGBB words in memory order are B, G, R, A bytes.
        if (s.larg != s.larg_tex || righe != s.righe) {
            s.larg_tex = s.larg;
            s.righe = righe;
            g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.larg_tex, s.righe, 0, GL_BGRA,
                            GL_UNSIGNED_BYTE, pixel);
        } else {
            g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s.larg_tex, s.righe, GL_BGRA,
                               GL_UNSIGNED_BYTE, pixel);
        }
        const VideoGl::Programma &p = s.attuale;
        g_gl.UseProgram(p.prog);
        g_gl.Uniform1i(p.u_tex, 0);
        g_gl.Uniform2f(p.u_src, float(s.larg_tex), float(s.righe));
        g_gl.Uniform2f(p.u_dst, float(w), float(h));
        if (s.vao) g_gl.BindVertexArray(s.vao);
        g_gl.BindBuffer(GL_ARRAY_BUFFER, s.vbo);
        g_gl.EnableVertexAttribArray(0);
        g_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    SDL_GL_SwapWindow(s.win);
}

void amiga_video_gl_frammento_prova(const char *testo) {
    s_frammento_prova = testo;
}

unsigned amiga_video_gl_programma(int modo, int filtro) {
    if (modo < 0 || modo >= N_MODI_SEMPLICI || filtro < 0 || filtro >= AMIGA_VIDEO_N_FILTRI)
        return 0;
    return s.programmi[modo][filtro_del_modo(modo, filtro)].prog;
}
