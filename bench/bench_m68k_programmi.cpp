// Speed of the interpreter core on whole guest programs (the differential
// tests' sorting, CRC and recursion programs, built by the cross
// compiler): guest instructions per second, and the same as MIPS.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/common/corsa_ospite.h"
#include "tests/common/ospite.h"

namespace {

void corri(benchmark::State &stato, const char *nome) {
    prova::OspiteCaricato caricato;
    std::string errore;
    if (!prova::carica_ospite(prova::programma_ospite(nome), &caricato, &errore)) {
        stato.SkipWithError(errore.c_str());
        return;
    }
    uint64_t istruzioni = 0;
    for (auto _ : stato) {
        const prova::EsitoCorsa esito = prova::corri_ospite(caricato.dati[0], 1000000000, 100000);
        if (!esito.tornato) {
            stato.SkipWithError("the program did not return");
            return;
        }
        istruzioni += esito.istruzioni;
        benchmark::DoNotOptimize(esito.d0);
    }
    stato.SetItemsProcessed(int64_t(istruzioni));
    stato.counters["MIPS"] =
        benchmark::Counter(double(istruzioni) / 1e6, benchmark::Counter::kIsRate);
    // Guest instructions of one run of the program, its final return
    // included: the same on every core that computes the same thing.
    stato.counters["istruzioni"] =
        benchmark::Counter(double(istruzioni), benchmark::Counter::kAvgIterations);
}

void BM_Ordina(benchmark::State &stato) {
    corri(stato, "differenziale_ordina");
}
BENCHMARK(BM_Ordina)->Unit(benchmark::kMillisecond);

void BM_Crc(benchmark::State &stato) {
    corri(stato, "differenziale_crc");
}
BENCHMARK(BM_Crc)->Unit(benchmark::kMillisecond);

void BM_Ricorsione(benchmark::State &stato) {
    corri(stato, "differenziale_ricorsione");
}
BENCHMARK(BM_Ricorsione)->Unit(benchmark::kMillisecond);

} // namespace
