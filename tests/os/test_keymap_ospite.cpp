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
    const prova::Esito r =
        prova::esegui(prova::esecuzione_corridore({prova::programma_ospite("keymap_mappa")}));
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=0)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
}

} // namespace
