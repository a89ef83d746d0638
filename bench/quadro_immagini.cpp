// The pictures of every look and filter for the same frames, written so
// that two builds' pictures can be set side by side (bench/confronta_quadro.sh):
// a change made for speed must leave them as they were.
//
//   quadro_immagini CARTELLA                  writes CARTELLA/<picture>.raw
//   quadro_immagini --confronta PRIMA DOPO    compares two such folders
//
// The first form needs a display (tools/con_xvfb.sh); each picture is the
// window's 0xAARRGGBB pixels, top row first. The second prints, for each
// picture, how many pixels differ and by how much at most in any channel.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/runtime/finestra_gl_prova.h"

namespace {

struct Immagine {
    const char *nome;
    int modo, filtro;
    int W, H, aspetto;
    bool righe_doppie; // the frame's rows in identical pairs (a line-doubled screen)
};

// 1024 x 768 is the game's window on a 1080-line desktop; the chain also
// at 1280 x 960 with a line-doubled frame and in a 16:9 window.
constexpr Immagine kImmagini[] = {
    {"nitido-0", 0, 0, 1024, 768, 0, false},     {"nitido-1", 0, 1, 1024, 768, 0, false},
    {"nitido-2", 0, 2, 1024, 768, 0, false},     {"nitido-3", 0, 3, 1024, 768, 0, false},
    {"nitido-4", 0, 4, 1024, 768, 0, false},     {"nitido-5", 0, 5, 1024, 768, 0, false},
    {"1084s", 1, 0, 1024, 768, 0, false},        {"easymode", 2, 0, 1024, 768, 0, false},
    {"scanline", 3, 0, 1024, 768, 0, false},     {"moiral", 4, 0, 1024, 768, 0, false},
    {"moiral-doppie", 4, 0, 1280, 960, 0, true}, {"moiral-16-9", 4, 0, 1280, 720, 5, false},
};

int scrivi(const std::string &cartella) {
    for (const Immagine &im : kImmagini) {
        prova::FinestraGl f(im.W, im.H);
        if (!f.prepara(im.modo, 640, 512, im.modo == 4 ? 512 : 256)) {
            fprintf(stderr, "nessuna presentazione (serve un display: tools/con_xvfb.sh)\n");
            return 1;
        }
        amiga_video_gl_aspetto(im.aspetto);
        amiga_video_gl_filtro(im.filtro);
        std::vector<uint32_t> q = prova::quadro_motivo(640, 512);
        if (im.righe_doppie)
            for (int y = 1; y < 512; y += 2)
                for (int x = 0; x < 640; x++)
                    q[size_t(y) * 640 + x] = q[size_t(y - 1) * 640 + x];
        // Twice: the chain's frame counter is then the same in every build.
        amiga_video_gl_presenta(q.data());
        amiga_video_gl_presenta(q.data());
        const std::vector<uint32_t> p = f.leggi();
        const std::string nome = cartella + "/" + im.nome + ".raw";
        FILE *file = fopen(nome.c_str(), "wb");
        if (!file || fwrite(p.data(), sizeof(uint32_t), p.size(), file) != p.size()) {
            fprintf(stderr, "non riesco a scrivere %s\n", nome.c_str());
            if (file) fclose(file);
            return 1;
        }
        fclose(file);
    }
    return 0;
}

std::vector<uint32_t> leggi(const std::string &nome) {
    std::vector<uint32_t> p;
    FILE *file = fopen(nome.c_str(), "rb");
    if (!file) return p;
    uint32_t v;
    while (fread(&v, sizeof v, 1, file) == 1)
        p.push_back(v);
    fclose(file);
    return p;
}

int confronta(const std::string &prima, const std::string &dopo) {
    int esito = 0;
    printf("%-16s %12s %10s\n", "immagine", "pixel diversi", "massimo");
    for (const Immagine &im : kImmagini) {
        const std::vector<uint32_t> a = leggi(prima + "/" + im.nome + ".raw");
        const std::vector<uint32_t> b = leggi(dopo + "/" + im.nome + ".raw");
        if (a.empty() || a.size() != b.size()) {
            printf("%-16s manca o ha un'altra misura\n", im.nome);
            esito = 1;
            continue;
        }
        size_t diversi = 0;
        int massimo = 0;
        for (size_t i = 0; i < a.size(); i++) {
            if (a[i] == b[i]) continue;
            diversi++;
            for (int k = 0; k < 24; k += 8) {
                const int d = abs(int((a[i] >> k) & 0xFF) - int((b[i] >> k) & 0xFF));
                if (d > massimo) massimo = d;
            }
        }
        printf("%-16s %7zu/%-7zu %7d\n", im.nome, diversi, a.size(), massimo);
    }
    return esito;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) return scrivi(argv[1]);
    if (argc == 4 && std::string(argv[1]) == "--confronta") return confronta(argv[2], argv[3]);
    fprintf(stderr, "uso: %s CARTELLA | --confronta PRIMA DOPO\n", argv[0]);
    return 2;
}
