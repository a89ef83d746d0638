// The forked-child helpers: what comes back through the pipe, how the
// child ended, and the file-size limit of con_file_limitati.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "tests/common/figlio_prova.h"
#include "tests/common/file_limitati.h"
#include "tests/common/prova_processo.h"

namespace {

// More than a pipe holds: the parent must read while the child writes.
const std::string GRANDE(256 * 1024, 'g');

TEST(NelFiglio, TextStatusAndSignalComeBack) {
    prova::EsitoFiglio e = prova::nel_figlio([](std::string &testo) {
        testo = GRANDE;
        return 7;
    });
    EXPECT_EQ(e.uscita, 7);
    EXPECT_EQ(e.segnale, 0);
    EXPECT_EQ(e.testo, GRANDE);

    e = prova::nel_figlio([](std::string &testo) {
        testo = "lost";
        raise(SIGKILL);
        return 0;
    });
    EXPECT_EQ(e.uscita, -1);
    EXPECT_EQ(e.segnale, SIGKILL);
    EXPECT_EQ(e.testo, "");
}

// A child the system reaps by itself (SIGCHLD ignored) leaves no status to
// read: that is no exit with 0, for either helper. Run in a child of its
// own, so that this process keeps its SIGCHLD.
TEST(NelFiglio, NoStatusIsNoExitWithZero) {
    const prova::EsitoFiglio fuori = prova::nel_figlio([](std::string &testo) {
        signal(SIGCHLD, SIG_IGN);
        const prova::EsitoFiglio e = prova::nel_figlio([](std::string &) { return 0; });
        int uscita = 0;
        prova::con_file_limitati([] { return 0; }, RLIM_INFINITY, &uscita);
        testo = std::to_string(e.uscita) + " " + std::to_string(e.segnale) + " " +
                std::to_string(uscita);
        return 0;
    });
    EXPECT_EQ(fuori.uscita, 0);
    EXPECT_EQ(fuori.testo, "-1 0 -1");
}

// In the child a write past the limit fails and the child goes on; the
// error stream, however long, comes back; the answer is the child's status.
TEST(FileLimitati, WritesPastTheLimitFailAndTheErrorStreamComesBack) {
    prova::CartellaTemporanea c;
    const std::string f = c.file("f");
    int uscita = -1;
    std::string err = prova::con_file_limitati(
        [&] {
            FILE *file = fopen(f.c_str(), "w");
            if (!file) return 2;
            const bool scritto = fwrite(GRANDE.data(), 1, 100, file) == 100;
            const bool chiuso = fclose(file) == 0;
            fputs(GRANDE.c_str(), stderr);
            return scritto && chiuso ? 1 : 0;
        },
        10, &uscita);
    EXPECT_EQ(uscita, 0) << "the write past the limit went through";
    EXPECT_EQ(err, GRANDE);
    EXPECT_EQ(prova::leggi_file(f), GRANDE.substr(0, 10));

    err = prova::con_file_limitati([] { return raise(SIGKILL); }, RLIM_INFINITY, &uscita);
    EXPECT_EQ(uscita, -1) << "a child a signal ended did not exit";
    EXPECT_EQ(err, "");
}

// A limit above the hard one cannot be set: 99, and corpo does not run.
TEST(FileLimitati, ALimitThatCannotBeSetAnswers99) {
    const prova::EsitoFiglio fuori = prova::nel_figlio([](std::string &testo) {
        const rlimit duro = {1000, 1000};
        if (setrlimit(RLIMIT_FSIZE, &duro) != 0) return 2;
        int uscita = -1;
        const std::string err = prova::con_file_limitati(
            [] {
                fputs("ran", stderr);
                return 0;
            },
            2000, &uscita);
        testo = std::to_string(uscita) + " " + err;
        return 0;
    });
    EXPECT_EQ(fuori.uscita, 0);
    EXPECT_EQ(fuori.testo, "99 ");
}

} // namespace
