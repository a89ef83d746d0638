// What the installer's way of writing costs per game file: the file in
// place (the old way), beside its name and renamed, the same with one flush
// of the filesystem per batch (what an install does for its game files),
// and with the file and its folder flushed each time (what it does for the
// player's files, and what doing it for every game file would cost).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/qz_scrittura.h"

namespace {

// A batch of members the size of the game's average one.
constexpr int N_FILE = 128;
constexpr size_t DIMENSIONE = 12 << 10;

struct Cartella {
    std::string percorso;
    std::vector<std::string> nomi;
    std::vector<char> dati = std::vector<char>(DIMENSIONE, 'g');
    Cartella() {
        const char *base = getenv("TMPDIR");
        std::string modello = std::string(base && *base ? base : "/tmp") + "/bench-scrittura-XXXXXX";
        if (!mkdtemp(modello.data())) abort();
        percorso = modello;
        for (int i = 0; i < N_FILE; i++)
            nomi.push_back(percorso + "/f" + std::to_string(i));
    }
    ~Cartella() {
        std::error_code ec;
        std::filesystem::remove_all(percorso, ec);
    }
};

enum Modo { SUL_POSTO, ACCANTO, ACCANTO_UN_FLUSH, DUREVOLE };

void scrivi(benchmark::State &stato) {
    const Modo modo = Modo(stato.range(0));
    Cartella c;
    for (auto _ : stato) {
        for (const std::string &n : c.nomi) {
            if (modo == SUL_POSTO) {
                FILE *f = fopen(n.c_str(), "wb");
                fwrite(c.dati.data(), 1, c.dati.size(), f);
                fclose(f);
            } else {
                qz_scrivi_intero(n.c_str(), c.dati.data(), c.dati.size(), modo == DUREVOLE);
            }
        }
        if (modo == ACCANTO_UN_FLUSH) qz_scrittura_sincronizza_tutto(c.percorso.c_str());
    }
    stato.SetItemsProcessed(stato.iterations() * N_FILE);
}
BENCHMARK(scrivi)
    ->ArgName("modo")
    ->Arg(SUL_POSTO)
    ->Arg(ACCANTO)
    ->Arg(ACCANTO_UN_FLUSH)
    ->Arg(DUREVOLE)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
