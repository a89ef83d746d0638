// The CRT chain: nine shader passes over float framebuffers, from the
// frame to the window. The texts (GLSL 3.30, embedded from
// shaders/moiral-retro/shaders/ by tools/make_glsl.cmake) are compiled
// twice each, as vertex and fragment stage; this file keeps the pass
// table, the textures and framebuffers, the uniforms and the frame loop.
#include "runtime/amiga_moiral.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/amiga_gl.h"
#include "runtime/amiga_log.h"
#include "runtime/testi_glsl.h"

extern const TestoGlsl testi_moiral[];
extern const int n_testi_moiral;

namespace {

constexpr int N_FBO = MOIRAL_N_PASSI - 1;
// A compiler or linker log is printed up to this many characters.
constexpr int LOG_MASSIMO = 2048;
// The longest parameter name kept.
constexpr int NOME_MASSIMO = 63;

// How a pass's output side follows: a factor of its input's, a fixed
// number of texels, or a factor of the picture rectangle's.
enum class Misura { Ingresso, Fissa, Rettangolo };

struct Passo {
    const char *testo; // shader file under shaders/moiral-retro/shaders/
    const char *alias; // name later passes sample its output by ("" none)
    bool lineare;      // Source sampled linear (else nearest)
    bool bordo_nero;   // Source clamped to a transparent black border (else edge)
    Misura tipo_larg;
    float larg;
    Misura tipo_alt;
    float alt;
    bool virgola_mobile; // RGBA 32-bit float output (else RGBA8)
};

// The passes in order; the last one draws into the window.
constexpr Passo MOIRAL_PASSI[MOIRAL_N_PASSI] = {
    {"encode.glsl", "MO_Signal", false, true, Misura::Ingresso, 4, Misura::Ingresso, 1, true},
    {"decode.glsl", "MO_Decoded", true, false, Misura::Ingresso, 1, Misura::Ingresso, 1, true},
    {"glow-h.glsl", "", true, false, Misura::Ingresso, 0.125f, Misura::Ingresso, 0.5f, true},
    {"glow-v.glsl", "MO_Glow", true, false, Misura::Ingresso, 1, Misura::Ingresso, 1, true},
    {"beam.glsl", "MO_Beam", true, false, Misura::Fissa, 8192, Misura::Ingresso, 2.05f, true},
    {"fields.glsl", "", true, false, Misura::Fissa, 1, Misura::Ingresso, 0.5f, true},
    {"fields.glsl", "MO_Fields", false, false, Misura::Fissa, 1, Misura::Fissa, 1, true},
    {"crt.glsl", "", true, false, Misura::Rettangolo, 1, Misura::Rettangolo, 1, true},
    {"present.glsl", "", false, false, Misura::Rettangolo, 1, Misura::Rettangolo, 1, false},
};

struct PassoGl {
    GLuint prog = 0;
    GLuint tex = 0, fbo = 0; // passes 0-7
    int larg = 0, alt = 0;   // the output size last used
    GLint u_mvp = -1, u_frame = -1, u_tex_size = -1, u_orig_size = -1, u_out_size = -1;
    GLint u_source = -1, u_original = -1;
    GLint u_alias[MOIRAL_N_PASSI] = {};
};

struct Moiral {
    int pronto = -1; // -1 not prepared, 0 unavailable, 1 ready
    PassoGl passi[MOIRAL_N_PASSI];
    GLuint orig = 0; // the frame texture
    int orig_larg = 0, orig_alt = 0;
    uint32_t *capovolto = nullptr; // the frame, bottom row first
    size_t capovolto_n = 0;
    unsigned quadro = 0; // presentations so far
    GLuint vbo = 0, vao = 0;
    const char *prova[MOIRAL_N_PASSI] = {};
};
Moiral s_m;

// Four corners, as positions (x, y, 0, 1) and texture coordinates alike.
constexpr float kAngoli[16] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
// Maps 0..1 to -1..1 (column-major): scale 2, offset -1.
constexpr float kMvp[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};

void azzera() {
    free(s_m.capovolto);
    const Moiral vuoto{};
    const char *prova[MOIRAL_N_PASSI];
    memcpy(prova, s_m.prova, sizeof prova);
    s_m = vuoto;
    memcpy(s_m.prova, prova, sizeof prova);
}

int arrotonda(double v) {
    const int n = int(std::lround(v));
    return n < 1 ? 1 : n;
}

// Compiles one stage: the text's first line, the stage's define, the rest.
GLuint compila(GLenum tipo, const char *testo) {
    const char *fine_riga = strchr(testo, '\n');
    const GLint primo = fine_riga ? GLint(fine_riga - testo + 1) : GLint(strlen(testo));
    const char *pezzi[3] = {
        testo, tipo == GL_VERTEX_SHADER ? "#define VERTEX\n" : "#define FRAGMENT\n", testo + primo};
    const GLint lunghezze[3] = {primo, -1, -1};
    return amiga_gl_compila(tipo, 3, pezzi, lunghezze, "[moiral]", LOG_MASSIMO);
}

bool costruisci_passo(int i) {
    const char *testo = moiral_testo_passo(i);
    if (!testo) return false;
    const GLuint v = compila(GL_VERTEX_SHADER, testo);
    if (!v) return false;
    const GLuint f = compila(GL_FRAGMENT_SHADER, testo);
    if (!f) {
        g_gl.DeleteShader(v);
        return false;
    }
    PassoGl &p = s_m.passi[i];
    static const char *const attributi[] = {"VertexCoord", "TexCoord"};
    char cosa[32];
    snprintf(cosa, sizeof cosa, "passaggio %d", i);
    p.prog = amiga_gl_collega(v, f, attributi, 2, "[moiral]", cosa, LOG_MASSIMO);
    if (!p.prog) return false;
    p.u_mvp = g_gl.GetUniformLocation(p.prog, "MVPMatrix");
    p.u_frame = g_gl.GetUniformLocation(p.prog, "FrameCount");
    p.u_tex_size = g_gl.GetUniformLocation(p.prog, "TextureSize");
    p.u_orig_size = g_gl.GetUniformLocation(p.prog, "OrigTextureSize");
    p.u_out_size = g_gl.GetUniformLocation(p.prog, "OutputSize");
    p.u_source = g_gl.GetUniformLocation(p.prog, "Source");
    p.u_original = g_gl.GetUniformLocation(p.prog, "Original");
    for (int j = 0; j < MOIRAL_N_PASSI; j++)
        p.u_alias[j] =
            MOIRAL_PASSI[j].alias[0] ? g_gl.GetUniformLocation(p.prog, MOIRAL_PASSI[j].alias) : -1;

    // The parameter lines' defaults, into the uniforms of those names.
    ParametroMoiral parametri[MOIRAL_N_PARAMETRI * 2];
    const int n = moiral_parametri(testo, parametri, MOIRAL_N_PARAMETRI * 2);
    g_gl.UseProgram(p.prog);
    for (int k = 0; k < n; k++) {
        const GLint u = g_gl.GetUniformLocation(p.prog, parametri[k].nome);
        if (u >= 0) g_gl.Uniform1f(u, parametri[k].valore);
    }
    g_gl.UseProgram(0);
    return true;
}

void crea_texture(GLuint *tex) {
    g_gl.GenTextures(1, tex);
    g_gl.BindTexture(GL_TEXTURE_2D, *tex);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Sampling of the texture on the active unit.
void campiona(bool lineare, bool bordo_nero) {
    const GLint filtro = lineare ? GL_LINEAR : GL_NEAREST;
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtro);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtro);
    const GLint bordo = bordo_nero ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, bordo);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, bordo);
    if (bordo_nero) {
        const float trasparente[4] = {0, 0, 0, 0};
        g_gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, trasparente);
    }
}

bool prepara() {
    if (const char *mancante = amiga_gl_manca_catena()) {
        amiga_diag("[moiral]", "manca %s\n", mancante);
        return false;
    }
    const char *glsl = reinterpret_cast<const char *>(g_gl.GetString(GL_SHADING_LANGUAGE_VERSION));
    // "4.50 ...", "3.30", "1.20": the major number and the minor's first digit.
    int maggiore = 0, minore = 0;
    if (!glsl || sscanf(glsl, "%d.%1d", &maggiore, &minore) != 2 || maggiore * 10 + minore < 33) {
        amiga_diag("[moiral]", "GLSL %s: serve la 3.30\n", glsl ? glsl : "?");
        return false;
    }
    for (int i = 0; i < MOIRAL_N_PASSI; i++)
        if (!costruisci_passo(i)) return false;
    for (int i = 0; i < N_FBO; i++) {
        crea_texture(&s_m.passi[i].tex);
        g_gl.GenFramebuffers(1, &s_m.passi[i].fbo);
    }
    crea_texture(&s_m.orig);
    g_gl.GenVertexArrays(1, &s_m.vao);
    g_gl.BindVertexArray(s_m.vao);
    g_gl.GenBuffers(1, &s_m.vbo);
    g_gl.BindBuffer(GL_ARRAY_BUFFER, s_m.vbo);
    g_gl.BufferData(GL_ARRAY_BUFFER, sizeof kAngoli, kAngoli, GL_STATIC_DRAW);
    g_gl.EnableVertexAttribArray(0);
    g_gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    g_gl.EnableVertexAttribArray(1);
    g_gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    g_gl.BindVertexArray(0);
    g_gl.BindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// The frame into the frame texture, bottom row first (texture rows count
// from the bottom). False when there is no memory for the copy.
bool carica_quadro(const uint32_t *pixel, int larghezza, int altezza) {
    const size_t n = size_t(larghezza) * size_t(altezza);
    if (n > s_m.capovolto_n) {
        void *nuovo = realloc(s_m.capovolto, n * sizeof(uint32_t));
        if (!nuovo) return false;
        s_m.capovolto = static_cast<uint32_t *>(nuovo);
        s_m.capovolto_n = n;
    }
    for (int y = 0; y < altezza; y++)
        memcpy(s_m.capovolto + size_t(altezza - 1 - y) * size_t(larghezza),
               pixel + size_t(y) * size_t(larghezza), size_t(larghezza) * sizeof(uint32_t));
    g_gl.ActiveTexture(GL_TEXTURE0);
    g_gl.BindTexture(GL_TEXTURE_2D, s_m.orig);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The 0xAARRGGBB words in memory order are B, G, R, A bytes.
    if (larghezza != s_m.orig_larg || altezza != s_m.orig_alt) {
        s_m.orig_larg = larghezza;
        s_m.orig_alt = altezza;
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, larghezza, altezza, 0, GL_BGRA,
                        GL_UNSIGNED_BYTE, s_m.capovolto);
    } else {
        g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, larghezza, altezza, GL_BGRA, GL_UNSIGNED_BYTE,
                           s_m.capovolto);
    }
    return true;
}

// Re-specifies a pass's output at a new size; false (and the chain off for
// good) when its framebuffer is not complete.
bool dimensiona(int i, int larghezza, int altezza) {
    PassoGl &p = s_m.passi[i];
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    if (larghezza == p.larg && altezza == p.alt) return true;
    p.larg = larghezza;
    p.alt = altezza;
    g_gl.BindTexture(GL_TEXTURE_2D, p.tex);
    if (MOIRAL_PASSI[i].virgola_mobile)
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, larghezza, altezza, 0, GL_RGBA, GL_FLOAT,
                        nullptr);
    else
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, larghezza, altezza, 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, nullptr);
    g_gl.BindTexture(GL_TEXTURE_2D, 0);
    g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.tex, 0);
    if (g_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    amiga_diag("[moiral]", "framebuffer del passaggio %d (%dx%d) incompleto\n", i, larghezza,
               altezza);
    s_m.pronto = 0;
    return false;
}

} // namespace

void moiral_misure(int larghezza, int altezza, int larghezza_rett, int altezza_rett,
                   int misure[MOIRAL_N_PASSI][2]) {
    int l = larghezza, a = altezza;
    for (int i = 0; i < MOIRAL_N_PASSI; i++) {
        const Passo &p = MOIRAL_PASSI[i];
        auto lato = [](Misura tipo, float fattore, int ingresso, int rettangolo) {
            switch (tipo) {
            case Misura::Ingresso:
                return arrotonda(double(ingresso) * fattore);
            case Misura::Fissa:
                return arrotonda(fattore);
            case Misura::Rettangolo:
                return arrotonda(double(rettangolo) * fattore);
            }
            return 1;
        };
        const int nl = lato(p.tipo_larg, p.larg, l, larghezza_rett);
        const int na = lato(p.tipo_alt, p.alt, a, altezza_rett);
        misure[i][0] = l = nl;
        misure[i][1] = a = na;
    }
}

int moiral_parametri(const char *testo, ParametroMoiral *parametri, int massimo) {
    static const char kRiga[] = "#pragma parameter";
    int n = 0;
    for (const char *p = testo ? strstr(testo, kRiga) : nullptr; p && n < massimo;
         p = strstr(p, kRiga)) {
        p += sizeof kRiga - 1;
        while (*p == ' ' || *p == '\t')
            p++;
        ParametroMoiral &q = parametri[n];
        int k = 0;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n') {
            if (k < NOME_MASSIMO) q.nome[k++] = *p;
            p++;
        }
        q.nome[k] = '\0';
        // The description in double quotes, then the default.
        const char *fine = strchr(p, '\n');
        const char *apre = strchr(p, '"');
        if (!apre || (fine && apre > fine)) continue;
        const char *chiude = strchr(apre + 1, '"');
        if (!chiude || (fine && chiude > fine)) continue;
        char *dopo = nullptr;
        const double v = strtod(chiude + 1, &dopo);
        // The number belongs to this line: strtod would skip a line end.
        if (dopo == chiude + 1 || (fine && dopo > fine) || k == 0) continue;
        q.valore = float(v);
        n++;
        p = chiude + 1;
    }
    return n;
}

const char *moiral_nome_testo(int passo) {
    return passo >= 0 && passo < MOIRAL_N_PASSI ? MOIRAL_PASSI[passo].testo : nullptr;
}

const char *moiral_testo_passo(int passo) {
    if (passo < 0 || passo >= MOIRAL_N_PASSI) return nullptr;
    if (s_m.prova[passo]) return s_m.prova[passo];
    return testo_glsl(testi_moiral, n_testi_moiral, MOIRAL_PASSI[passo].testo);
}

void moiral_testo_prova(int passo, const char *testo) {
    if (passo >= 0 && passo < MOIRAL_N_PASSI) s_m.prova[passo] = testo;
}

int moiral_init() {
    if (s_m.pronto >= 0) return s_m.pronto;
    // Nothing to prepare on: the answer waits for a context.
    if (!SDL_GL_GetCurrentContext() || !g_gl.GetString) return 0;
    s_m.pronto = prepara() ? 1 : 0;
    return s_m.pronto;
}

void moiral_libera() {
    if (SDL_GL_GetCurrentContext() && g_gl.DeleteProgram) {
        for (PassoGl &p : s_m.passi) {
            if (p.prog) g_gl.DeleteProgram(p.prog);
            if (p.tex) g_gl.DeleteTextures(1, &p.tex);
            if (p.fbo && g_gl.DeleteFramebuffers) g_gl.DeleteFramebuffers(1, &p.fbo);
        }
        if (s_m.orig) g_gl.DeleteTextures(1, &s_m.orig);
        if (s_m.vbo) g_gl.DeleteBuffers(1, &s_m.vbo);
        if (s_m.vao && g_gl.DeleteVertexArrays) g_gl.DeleteVertexArrays(1, &s_m.vao);
    }
    azzera();
}

int moiral_stato_passo(int passo, int *larghezza, int *altezza) {
    *larghezza = *altezza = 0;
    if (passo < 0 || passo >= MOIRAL_N_PASSI || s_m.pronto != 1) return 0;
    const PassoGl &p = s_m.passi[passo];
    *larghezza = p.larg;
    *altezza = p.alt;
    GLint collegato = 0;
    g_gl.GetProgramiv(p.prog, GL_LINK_STATUS, &collegato);
    if (!collegato) return 0;
    if (passo == MOIRAL_N_PASSI - 1) return 1;
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    const bool completo = g_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return completo ? 1 : 0;
}

void moiral_presenta(const uint32_t *pixel, int larghezza, int altezza, int x, int y,
                     int larghezza_rett, int altezza_rett) {
    if (s_m.pronto != 1 || !pixel || larghezza <= 0 || altezza <= 0) return;
    if (!carica_quadro(pixel, larghezza, altezza)) return;
    int W = 0, H = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &W, &H);
    int misure[MOIRAL_N_PASSI][2];
    moiral_misure(larghezza, altezza, larghezza_rett, altezza_rett, misure);

    g_gl.BindVertexArray(s_m.vao);
    int larg_in = larghezza, alt_in = altezza;
    GLuint ingresso = s_m.orig;
    for (int i = 0; i < MOIRAL_N_PASSI; i++) {
        const Passo &passo = MOIRAL_PASSI[i];
        PassoGl &p = s_m.passi[i];
        const int lo = misure[i][0], ao = misure[i][1];
        if (i < N_FBO) {
            if (!dimensiona(i, lo, ao)) break;
            g_gl.Viewport(0, 0, lo, ao);
        } else {
            g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            p.larg = lo;
            p.alt = ao;
            g_gl.Viewport(x, H - y - ao, lo, ao);
        }
        g_gl.UseProgram(p.prog);
        if (p.u_mvp >= 0) g_gl.UniformMatrix4fv(p.u_mvp, 1, GL_FALSE, kMvp);
        if (p.u_frame >= 0) g_gl.Uniform1i(p.u_frame, GLint(s_m.quadro));
        if (p.u_tex_size >= 0) g_gl.Uniform2f(p.u_tex_size, float(larg_in), float(alt_in));
        if (p.u_orig_size >= 0) g_gl.Uniform2f(p.u_orig_size, float(larghezza), float(altezza));
        if (p.u_out_size >= 0) g_gl.Uniform2f(p.u_out_size, float(lo), float(ao));
        int unita = 0;
        g_gl.ActiveTexture(GL_TEXTURE0);
        g_gl.BindTexture(GL_TEXTURE_2D, ingresso);
        campiona(passo.lineare, passo.bordo_nero);
        if (p.u_source >= 0) g_gl.Uniform1i(p.u_source, 0);
        unita++;
        if (p.u_original >= 0) {
            // The frame's pixels as the pixel clock lays them: nearest.
            g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unita));
            g_gl.BindTexture(GL_TEXTURE_2D, s_m.orig);
            campiona(false, false);
            g_gl.Uniform1i(p.u_original, unita++);
        }
        // Earlier outputs by alias, sampled linear and clamped to the edge
        // (MO_Signal and MO_Fields are read texel by texel, where the
        // filter does not matter).
        for (int j = 0; j < i; j++) {
            if (p.u_alias[j] < 0) continue;
            g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unita));
            g_gl.BindTexture(GL_TEXTURE_2D, s_m.passi[j].tex);
            if (j != i - 1) campiona(true, false);
            g_gl.Uniform1i(p.u_alias[j], unita++);
        }
        g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        for (int u = unita - 1; u >= 0; u--) {
            g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + u));
            g_gl.BindTexture(GL_TEXTURE_2D, 0);
        }
        if (i < N_FBO) ingresso = p.tex;
        larg_in = lo;
        alt_in = ao;
    }
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g_gl.UseProgram(0);
    g_gl.BindVertexArray(0);
    g_gl.ActiveTexture(GL_TEXTURE0);
    s_m.quadro++;
}
