/*
 * Assembles 68020 source with the cross tools and runs the resulting bytes as guest code until the
 * PC reaches their end. esegui_sorgente() loads them at CODICE, and the hook reads the end address
 * and instruction limit through `utente`.
 */
#include "tests/runtime/m68k/m68k_prova.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/common/prova_processo.h"

namespace prova_m68k {

std::vector<uint8_t> assembla(const std::string &sorgente) {
    prova::CartellaTemporanea cartella;
    const std::string s = cartella.percorso() + "/p.s", o = cartella.percorso() + "/p.o",
                      b = cartella.percorso() + "/p.bin";
    {
        // The inner scope closes the stream, so the whole source is on disk before the assembler
        // opens it.
        std::ofstream f(s);
        f << sorgente << "\n";
    }
    const std::string comando = "m68k-linux-gnu-as -m68020 -o " + o + " " + s +
                                " && m68k-linux-gnu-objcopy -O binary -j .text " + o + " " + b;
    if (std::system(comando.c_str()) != 0) {
        ADD_FAILURE() << "the cross assembler refused:\n" << sorgente;
        return {};
    }
    std::ifstream f(b, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

namespace {
struct Fine {
    uint32_t indirizzo;
    uint64_t limite;
};
void ferma_alla_fine(M68kCorsa *c, uint32_t pc) {
    const Fine *f = static_cast<const Fine *>(c->utente);
    if (pc == f->indirizzo || c->istruzioni >= f->limite) m68k_fine_fetta(c);
}
} // namespace

uint64_t Core::esegui_sorgente(const std::string &sorgente, uint64_t limite) {
    const std::vector<uint8_t> codice = assembla(sorgente);
    scrivi_byte(CODICE, codice);
    Fine fine{CODICE + uint32_t(codice.size()), limite};
    corsa.pc = CODICE;
    corsa.aggancio = &ferma_alla_fine;
    corsa.utente = &fine;
    // When assembla() returns nothing, the end equals CODICE and the loop body does not run.
    while (corsa.pc != fine.indirizzo && corsa.istruzioni < limite)
        m68k_esegui(&corsa, 100000);
    // `fine` is a local, so the run record must drop its pointer before returning.
    corsa.aggancio = nullptr;
    corsa.utente = nullptr;
    return corsa.istruzioni;
}

} // namespace prova_m68k
