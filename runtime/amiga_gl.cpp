/*
 * Fills one shared table, g_gl, with OpenGL entry points found through SDL, and builds shaders and
 * programs through it. amiga_gl_carica must run first with a GL context current, because the build
 * functions call the table's pointers unchecked. Two compiled stages go to amiga_gl_collega, which
 * takes ownership of both; a failed build returns 0.
 */
#include "runtime/amiga_gl.h"

#include <SDL2/SDL.h>

#include "runtime/amiga_log.h"

AmigaGl g_gl;

const char *amiga_gl_carica() {
    g_gl = AmigaGl{};
    const char *mancante = nullptr;
// A miss does not stop the search: later pointers are still filled, and mancante keeps the first
// name.
#define AMIGA_GL_CERCA(nome, tipo)                                                                 \
    g_gl.nome = reinterpret_cast<tipo>(SDL_GL_GetProcAddress("gl" #nome));                         \
    if (!g_gl.nome && !mancante) mancante = "gl" #nome;
    AMIGA_GL_FUNZIONI(AMIGA_GL_CERCA)
#undef AMIGA_GL_CERCA
#define AMIGA_GL_CERCA_FACOLTATIVA(nome, tipo)                                                     \
    g_gl.nome = reinterpret_cast<tipo>(SDL_GL_GetProcAddress("gl" #nome));
    AMIGA_GL_FACOLTATIVE(AMIGA_GL_CERCA_FACOLTATIVA)
    AMIGA_GL_CATENA(AMIGA_GL_CERCA_FACOLTATIVA)
#undef AMIGA_GL_CERCA_FACOLTATIVA
    // The three belong together: without one, none is used.
    if (!g_gl.GenVertexArrays || !g_gl.DeleteVertexArrays || !g_gl.BindVertexArray)
        g_gl.GenVertexArrays = nullptr, g_gl.DeleteVertexArrays = nullptr,
        g_gl.BindVertexArray = nullptr;
    return mancante;
}

// One vertex array pointer is enough to test, as amiga_gl_carica leaves all three set or all three
// null.
const char *amiga_gl_manca_catena() {
#define AMIGA_GL_VERIFICA(nome, tipo)                                                              \
    if (!g_gl.nome) return "gl" #nome;
    AMIGA_GL_CATENA(AMIGA_GL_VERIFICA)
#undef AMIGA_GL_VERIFICA
    if (!g_gl.GenVertexArrays) return "glGenVertexArrays";
    return nullptr;
}

namespace {
// The longest log line a failed compile or link prints.
constexpr int LOG_MAX = 2048;
// Room for a compiler's or linker's log cut at `massimo` characters (at
// most LOG_MAX), and the buffer size the GL call is given for that cut.
struct Log {
    // One more than the cut, for the NUL: a massimo of 512 gives 513, while 5000 is held to 2048
    // and gives 2049, the size of testo.
    explicit Log(int massimo) : dim(GLsizei((massimo < LOG_MAX ? massimo : LOG_MAX) + 1)) {}
    GLsizei dim;
    char testo[LOG_MAX + 1] = {};
};
} // namespace

GLuint amiga_gl_compila(GLenum tipo, GLsizei n, const char *const *pezzi, const GLint *lunghezze,
                        const char *etichetta, int log_massimo) {
    const GLuint sh = g_gl.CreateShader(tipo);
    if (!sh) return 0;
    g_gl.ShaderSource(sh, n, pezzi, lunghezze);
    g_gl.CompileShader(sh);
    GLint ok = 0;
    g_gl.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (ok) return sh;
    Log log(log_massimo);
    g_gl.GetShaderInfoLog(sh, log.dim, nullptr, log.testo);
    amiga_diag(etichetta, "shader non compilato: %s\n", log.testo);
    g_gl.DeleteShader(sh);
    return 0;
}

GLuint amiga_gl_collega(GLuint vertici, GLuint frammenti, const char *const *attributi,
                        int n_attributi, const char *etichetta, const char *cosa, int log_massimo) {
    const GLuint prog = g_gl.CreateProgram();
    if (prog) {
        g_gl.AttachShader(prog, vertici);
        g_gl.AttachShader(prog, frammenti);
        // Attribute locations take effect only at link time, so they are bound before LinkProgram.
        for (int i = 0; i < n_attributi; i++)
            g_gl.BindAttribLocation(prog, GLuint(i), attributi[i]);
        g_gl.LinkProgram(prog);
    }
    // Deleting an attached stage only flags it until the program lets go of it. Done before the
    // checks, so every return path gives the stages up.
    g_gl.DeleteShader(vertici);
    g_gl.DeleteShader(frammenti);
    if (!prog) return 0;
    GLint ok = 0;
    g_gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (ok) return prog;
    Log log(log_massimo);
    g_gl.GetProgramInfoLog(prog, log.dim, nullptr, log.testo);
    amiga_diag(etichetta, "%s non collegato: %s\n", cosa, log.testo);
    g_gl.DeleteProgram(prog);
    return 0;
}
