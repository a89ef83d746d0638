// Guest CPU faults from whole programs: a copy of the guest runner in a
// folder of its own (the emergency files go beside the executable) runs a
// program that jumps to an odd address.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/amiga_memoria.h"
#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

namespace fs = std::filesystem;

// The runner at `corridore` (the build's or a copy) with `argomenti`; an
// AMIGA_VERIFICA of the shell's would add the translated routines' check
// against the interpreter, and its summary, to the run.
prova::Esito corri_in(const std::string &corridore, std::vector<std::string> argomenti) {
    prova::Esecuzione e = prova::esecuzione_corridore(std::move(argomenti));
    e.eseguibile = corridore;
    e.togli.push_back("AMIGA_VERIFICA");
    return prova::esegui(e);
}

// Code fetched from an odd address stops the program as an illegal
// instruction does: the record naming the address error and the address,
// the emergency save beside the runner, exit status 3, and nothing of the
// code after the target.
TEST(CpuOspite, CodeAtAnOddAddressStopsWithAnAddressError) {
    ASSERT_TRUE(amiga_memoria_alloca());
    prova::OspiteCaricato ospite;
    std::string errore;
    ASSERT_TRUE(
        prova::carica_ospite(prova::programma_ospite("interprete_pc_dispari"), &ospite, &errore))
        << errore;
    const uint32_t dispari = ospite.indirizzo("bersaglio") + 1;

    prova::CartellaTemporanea cartella;
    const std::string corridore = prova::copia_corridore(cartella);
    ASSERT_FALSE(corridore.empty());
    const prova::Esito r = corri_in(corridore, {prova::programma_ospite("interprete_pc_dispari")});

    EXPECT_EQ(r.uscita, 3) << r.err;
    char riga[128];
    snprintf(riga, sizeof riga,
             "[cpu] errore di indirizzo: istruzione a $%06X, indirizzo dispari\n", dispari);
    const size_t record = r.err.find(riga);
    ASSERT_NE(record, std::string::npos) << riga << r.err;
    const size_t salvataggio = r.err.find("[errore] errore di indirizzo al quadro ", record);
    EXPECT_NE(salvataggio, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  salvati errore_quadro.bmp ed errore_memoria.bin\n", salvataggio),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(cartella.file("errore_quadro.bmp")));
    ASSERT_TRUE(fs::is_regular_file(cartella.file("errore_memoria.bin")));
    EXPECT_EQ(fs::file_size(cartella.file("errore_memoria.bin")), g_amiga_mem_size);
}

} // namespace

namespace {

// CHK, CHK2 and CMP2 within their bounds, TRAPcc and TRAPV whose
// conditions are false (their operand words skipped), RTE, RTR and RTD,
// and MOVEM to a predecremented base in its own list: the program's own
// checks, 0 when all hold.
TEST(CpuOspite, ExceptionInstructionsThatDoNotTrapAndReturnsThatPop) {
    const prova::Esito r =
        corri_in(prova::corridore(), {prova::programma_ospite("interprete_eccezioni")});
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=0)\n"), std::string::npos) << r.err;
}

// Each trapping instruction stops the program on itself: the record of its
// vector (or of the illegal opcode), status 3, and nothing after it.
TEST(CpuOspite, TrappingInstructionsStopTheProgramWithTheirVector) {
    ASSERT_TRUE(amiga_memoria_alloca());
    prova::OspiteCaricato ospite;
    std::string errore;
    const std::string programma = prova::programma_ospite("interprete_eccezioni");
    ASSERT_TRUE(prova::carica_ospite(programma, &ospite, &errore)) << errore;
    char illegale[96];
    snprintf(illegale, sizeof illegale, "[cpu] istruzione illegale $4AFC a $%06X\n",
             ospite.indirizzo("istruzione_illegale"));

    // The emergency save goes beside the runner: a copy of its own.
    prova::CartellaTemporanea cartella;
    const std::string corridore = prova::copia_corridore(cartella);
    ASSERT_FALSE(corridore.empty());
    const struct {
        const char *scelta;
        std::string riga;
    } casi[] = {
        {"k", "[cpu] trap, vettore 6, al quadro "},  {"n", "[cpu] trap, vettore 6, al quadro "},
        {"2", "[cpu] trap, vettore 6, al quadro "},  {"c", "[cpu] trap, vettore 7, al quadro "},
        {"v", "[cpu] trap, vettore 7, al quadro "},  {"t", "[cpu] trap, vettore 37, al quadro "},
        {"i", illegale},
    };
    for (const auto &c : casi) {
        const prova::Esito r = corri_in(corridore, {programma, c.scelta});
        EXPECT_EQ(r.uscita, 3) << c.scelta << "\n" << r.err;
        EXPECT_NE(r.err.find(c.riga), std::string::npos) << c.scelta << "\n" << r.err;
        EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos) << c.scelta << "\n"
                                                                            << r.err;
    }
}

} // namespace
