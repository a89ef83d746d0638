// Guest programs that reach exec through real library vectors, run by the
// guest runner as the start-up Process.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

prova::Esito corri(const std::string &programma) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-prova";
    e.argomenti = {prova::programma_ospite(programma)};
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS"};
    e.secondi_massimi = 60;
    return prova::esegui(e);
}

// OpenLibrary, AllocMem in each zone, FreeMem, FindTask and RawDoFmt, all
// through the guest library stubs: 42 means every check in the program held.
TEST(ExecOspite, FirstVectorsAnswerThroughTheBridge) {
    const prova::Esito r = corri("exec_base");
    EXPECT_EQ(r.uscita, 42) << r.err;
    EXPECT_NE(r.err.find("[os] processo del programma T"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=42)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
}

} // namespace
