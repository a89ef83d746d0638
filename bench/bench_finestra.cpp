// One presented frame (upload, draw, swap, finish) in a 1024 x 768 window,
// the size the game opens on a 1080-line desktop: mode 0 with each filter,
// the other looks, and beside them a plain textured quad with the same
// upload into the same window, the least any frame can cost. Then the CRT
// chain of mode 4 at 1280 x 960 beside mode 0 at the same size. Run under
// tools/con_xvfb.sh (Mesa's software renderer: the figures measure the CPU,
// not a GPU); bench/velocita_quadro.sh prints each look's ratio to the quad.
//
// The CPU column is the whole process's CPU time, the renderer's threads
// included (LP_NUM_THREADS sets how many), so the figures hold on a machine
// whose other cores are busy.
#include <benchmark/benchmark.h>

#include "runtime/amiga_gl.h"
#include "tests/runtime/finestra_gl_prova.h"

namespace {

constexpr int LARGHEZZA = 1024, ALTEZZA = 768;

void presenta(benchmark::State &stato, int modo, int filtro, int W = LARGHEZZA, int H = ALTEZZA,
              int righe_vere = 256, bool righe_doppie = false) {
    prova::FinestraGl f(W, H);
    if (!f.prepara(modo, 640, 512, righe_vere)) {
        stato.SkipWithError("nessuna presentazione (serve un display: tools/con_xvfb.sh)");
        return;
    }
    if (amiga_video_gl_modo_attuale() != modo) {
        stato.SkipWithError("modo non disponibile su questo driver");
        return;
    }
    amiga_video_gl_filtro(filtro);
    std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    if (righe_doppie)
        for (int y = 1; y < 512; y += 2)
            for (int x = 0; x < 640; x++)
                q[size_t(y) * 640 + x] = q[size_t(y - 1) * 640 + x];
    // The first frame pays for what is made on first use (the driver's
    // shader variants, the chain's framebuffers): not a frame's cost.
    amiga_video_gl_presenta(q.data());
    g_gl.Finish();
    for (auto _ : stato) {
        amiga_video_gl_presenta(q.data());
        // The swap may return before the renderer is done; the frame counts
        // once it is.
        g_gl.Finish();
    }
}

// The plain quad: a 640 x 512 texture re-filled from the frame each time
// (BGRA bytes, as the presentation uploads it), drawn over the picture's
// rectangle with one linear texture read per pixel, then the same swap.
void Quadrato(benchmark::State &stato) {
    prova::FinestraGl f(LARGHEZZA, ALTEZZA);
    if (!f.prepara(0, 640, 512, 256)) {
        stato.SkipWithError("nessuna presentazione (serve un display: tools/con_xvfb.sh)");
        return;
    }
    const char *const vertici = "#version 120\n"
                                "attribute vec2 pos;\nvarying vec2 uv;\n"
                                "void main() {\n"
                                "    uv = vec2(pos.x * 0.5 + 0.5, 0.5 - pos.y * 0.5);\n"
                                "    gl_Position = vec4(pos, 0.0, 1.0);\n}\n";
    const char *const frammenti = "#version 120\n"
                                  "uniform sampler2D tex;\nvarying vec2 uv;\n"
                                  "void main() { gl_FragColor = texture2D(tex, uv); }\n";
    const GLuint v = amiga_gl_compila(GL_VERTEX_SHADER, 1, &vertici, nullptr, "[bench]", 1024);
    const GLuint fr = amiga_gl_compila(GL_FRAGMENT_SHADER, 1, &frammenti, nullptr, "[bench]", 1024);
    static const char *const attributi[] = {"pos"};
    const GLuint prog =
        v && fr ? amiga_gl_collega(v, fr, attributi, 1, "[bench]", "quadrato", 1024) : 0;
    if (!prog) {
        stato.SkipWithError("il quadrato non compila");
        return;
    }
    GLuint tex = 0, vbo = 0;
    g_gl.GenTextures(1, &tex);
    g_gl.BindTexture(GL_TEXTURE_2D, tex);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 512, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    constexpr float kQuad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    g_gl.GenBuffers(1, &vbo);
    g_gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    g_gl.BufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    int w = 0, h = 0;
    amiga_video_gl_rettangolo_attuale(512, LARGHEZZA, ALTEZZA, &w, &h);
    const std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
    auto quadro = [&] {
        g_gl.Viewport(0, 0, LARGHEZZA, ALTEZZA);
        g_gl.ClearColor(0, 0, 0, 1);
        g_gl.Clear(GL_COLOR_BUFFER_BIT);
        g_gl.Viewport((LARGHEZZA - w) / 2, (ALTEZZA - h) / 2, w, h);
        g_gl.ActiveTexture(GL_TEXTURE0);
        g_gl.BindTexture(GL_TEXTURE_2D, tex);
        g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 640, 512, GL_BGRA, GL_UNSIGNED_BYTE, q.data());
        g_gl.UseProgram(prog);
        g_gl.Uniform1i(g_gl.GetUniformLocation(prog, "tex"), 0);
        g_gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        g_gl.EnableVertexAttribArray(0);
        g_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(f.win);
        g_gl.Finish();
    };
    quadro();
    for (auto _ : stato)
        quadro();
    g_gl.DeleteBuffers(1, &vbo);
    g_gl.DeleteTextures(1, &tex);
    g_gl.DeleteProgram(prog);
}
BENCHMARK(Quadrato)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void Nitido(benchmark::State &stato) {
    presenta(stato, 0, int(stato.range(0)));
}
BENCHMARK(Nitido)
    ->DenseRange(0, 5)
    ->ArgName("filtro")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void Modo(benchmark::State &stato) {
    presenta(stato, int(stato.range(0)), 0);
}
BENCHMARK(Modo)
    ->DenseRange(1, 4)
    ->ArgName("modo")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// 1280 x 960 holds the 4:3 picture of 512 lines exactly: the same
// rectangle for both. The frame's rows differ in every pair, as an
// interlaced screen's do; with `doppie` they come in identical pairs, as a
// line-doubled screen's (most of the game's), which the chain draws with
// half the lines.
void Grande(benchmark::State &stato) {
    presenta(stato, int(stato.range(0)), 0, 1280, 960, 512, stato.range(1) != 0);
}
BENCHMARK(Grande)
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->ArgNames({"modo", "doppie"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
