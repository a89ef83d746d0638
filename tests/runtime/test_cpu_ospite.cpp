// Guest CPU faults from whole programs: a copy of the guest runner in a
// folder of its own (the emergency files go beside the executable) runs a
// program that jumps to an odd address.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/amiga_memoria.h"
#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

namespace fs = std::filesystem;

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
    const std::string corridore = cartella.file("amiga-prova");
    fs::copy_file(prova::cartella_bin() + "/amiga-prova", corridore);
    fs::permissions(corridore, fs::perms::owner_all);
    prova::Esecuzione e;
    e.eseguibile = corridore;
    e.argomenti = {prova::programma_ospite("interprete_pc_dispari")};
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS", "AMIGA_VERIFICA"};
    e.secondi_massimi = 60;
    const prova::Esito r = prova::esegui(e);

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
