// The frame picture saver and the instruction stubs that end a frame.
#include <gtest/gtest.h>

#include "os/exec.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guasti.h"
#include "tests/common/prova_processo.h"
#include "tests/runtime/controlla_bmp.h"

namespace {

TEST(SalvaBmp, WritesTheComposedFrameAsA32BitPicture) {
    prova::CartellaTemporanea c;
    ASSERT_TRUE(salva_bmp(c.file("q.bmp").c_str()));
    // With no screen open the frame is opaque black but for the pointer.
    EXPECT_EQ(prova::controlla_bmp_senza_schermi(prova::leggi_file(c.file("q.bmp"))), "");
    EXPECT_FALSE(salva_bmp(c.file("manca/q.bmp").c_str()));
}

int s_quadri_finiti = 0;
void fine_quadro() {
    ++s_quadri_finiti;
}

TEST(Stop, EndsTheFrameThroughTheHookOnlyWhenOneIsSet) {
    s_quadri_finiti = 0;
    void (*prima)(void) = os_quadro;
    os_quadro = nullptr;
    genesis_stop_until_interrupt();
    os_quadro = fine_quadro;
    genesis_stop_until_interrupt();
    genesis_stop_until_interrupt();
    os_quadro = prima;
    EXPECT_EQ(s_quadri_finiti, 2);
}

} // namespace
