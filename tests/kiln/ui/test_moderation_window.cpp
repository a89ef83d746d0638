// The game's launcher start reads the moderation list from the folder of
// the executable, at every start and whether or not online play is
// offered: a copy of this test program in a folder of its own runs the
// game's launcher page for a few frames and reports what the list holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/amiga_impostazioni.h"
#include "game/qz_launcher.h"
#include "launcher_moderation.h"
#include "recomp_launcher_c.h"
#include "tests/common/prova_processo.h"

namespace {

// Inside the copy: the game's launcher page with the real frame loop,
// ended by the frame limit, and what the list holds afterwards.
void report_after_the_games_launcher() {
    amiga_impostazioni imp;
    amiga_impostazioni_predefinite(&imp);
    RecompLauncherCSettings current{}, defaults{};
    RecompLauncherCConfig config{};
    qz_correnti_da_impostazioni(&imp, qz_scala_automatica(1080), &current);
    qz_predefinite_launcher(qz_scala_automatica(1080), &defaults);
    qz_descrivi_gioco(&config, &defaults, QZ_NON_INSTALLATO);
    recomp_moderation_reset();
    char chosen[600] = "";
    recomp_launcher_run_window(config.title, &current, &config, ".", imp.pacchetto, chosen,
                               sizeof chosen);
    printf("moderation: count=%d ignored=%d blocked=%d\n", recomp_moderation_count(),
           recomp_moderation_level("friend-1") == 1, recomp_moderation_is_blocked("troll-9"));
    // Saving works only after a load.
    printf("moderation: save=%d\n", recomp_moderation_save());
}

std::string self_bytes() {
    return prova::leggi_file("/proc/self/exe");
}

TEST(ModerationAtStart, TheGamesLauncherReadsTheListBesideTheExecutable) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "run under tools/con_xvfb.sh";
    if (getenv("MODERATION_AT_START_COPY")) {
        report_after_the_games_launcher();
        return;
    }
    const std::string program = self_bytes();
    ASSERT_FALSE(program.empty());
    const std::string beside = "# mine\n[ignored]\nfriend-1 = Pal\n[blocked]\ntroll-9 = T\n";
    for (bool with_file : {false, true}) {
        SCOPED_TRACE(with_file ? "with moderation.ini" : "without moderation.ini");
        // The executable's folder: the copy, the assets it draws with, and
        // the list or not. The working folder holds another list, which
        // the start must not read.
        prova::CartellaTemporanea home, work;
        const std::string exe = home.file("launcher-copy");
        ASSERT_TRUE(prova::scrivi_file(exe, program));
        ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
        ASSERT_EQ(symlink((prova::cartella_bin() + "/assets").c_str(), home.file("assets").c_str()),
                  0);
        if (with_file) {
            ASSERT_TRUE(prova::scrivi_file(home.file("moderation.ini"), beside));
        }
        ASSERT_TRUE(prova::scrivi_file(work.file("moderation.ini"),
                                       "[blocked]\nfriend-1 =\ntroll-9 =\nx =\n"));

        prova::Esecuzione run;
        run.eseguibile = exe;
        run.argomenti = {
            "--gtest_filter=ModerationAtStart.TheGamesLauncherReadsTheListBesideTheExecutable"};
        run.ambiente = {{"RUR_SMOKE_FRAMES", "3"}, {"MODERATION_AT_START_COPY", "1"}};
        run.togli = {"RUR_SCRIPT", "KILNUI_PICKER_SELFTEST", "RECOMP_NETPLAY_LAUNCH"};
        run.cartella = work.percorso();
        const prova::Esito done = prova::esegui(run);
        ASSERT_EQ(done.uscita, 0) << done.out << done.err;
        const char *want = with_file ? "moderation: count=2 ignored=1 blocked=1\n"
                                     : "moderation: count=0 ignored=0 blocked=0\n";
        EXPECT_NE(done.out.find(want), std::string::npos) << done.out;
        EXPECT_NE(done.out.find("moderation: save=0\n"), std::string::npos) << done.out;
        // The save the copy asked for afterwards went beside the executable:
        // the list it read, or a new file with the header alone.
        const std::string after = prova::leggi_file(home.file("moderation.ini"));
        EXPECT_EQ(after.rfind("# Players you have chosen not to hear from", 0), 0u) << after;
        const std::string groups = "\n[ignored]\nfriend-1 = Pal\n\n[blocked]\ntroll-9 = T\n";
        if (with_file) {
            ASSERT_GT(after.size(), groups.size());
            EXPECT_EQ(after.substr(after.size() - groups.size()), groups) << after;
        } else {
            EXPECT_EQ(after.find("\n["), std::string::npos) << after; // no group
        }
        EXPECT_EQ(prova::leggi_file(work.file("moderation.ini")),
                  "[blocked]\nfriend-1 =\ntroll-9 =\nx =\n");
    }
}

} // namespace
