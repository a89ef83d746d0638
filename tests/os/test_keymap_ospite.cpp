// A guest program that opens keymap.library and layers.library as the
// guest runner brings them up (tests/guest/keymap/mappa) and calls
// MapRawKey, AskKeyMapDefault and InstallClipRegion through their jump
// tables; it returns the number of the first check that failed, 0 when
// all held.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

TEST(KeymapOspite, RunnerBringsUpKeymapAndLayersAndTheirVectorsAnswer) {
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/amiga-prova";
    e.argomenti = {prova::programma_ospite("keymap_mappa")};
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS"};
    e.secondi_massimi = 60;
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=0)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
}

} // namespace
