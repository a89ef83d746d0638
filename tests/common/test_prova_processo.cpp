// The shared process helper: folders, environment, streams and statuses.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/common/prova_processo.h"

namespace {

prova::Esecuzione shell(const std::string &script) {
    prova::Esecuzione e;
    e.eseguibile = "/bin/sh";
    e.argomenti = {"-c", script};
    return e;
}

TEST(ProvaProcesso, RunsInAFreshFolderWithTheGivenEnvironment) {
    setenv("PROVA_DA_TOGLIERE", "x", 1);
    auto e = shell("pwd; echo \"v=$PROVA_VALORE t=${PROVA_DA_TOGLIERE-none}\"; echo errore >&2; "
                   "echo dentro > file.txt; cat; exit 7");
    e.ambiente = {{"PROVA_VALORE", "42"}};
    e.togli = {"PROVA_DA_TOGLIERE"};
    e.ingresso = "dall'ingresso\n";
    prova::Esito r = prova::esegui(e);
    unsetenv("PROVA_DA_TOGLIERE");

    EXPECT_EQ(r.uscita, 7);
    EXPECT_EQ(r.segnale, 0);
    EXPECT_FALSE(r.scaduto);
    EXPECT_EQ(r.out, r.cartella + "\nv=42 t=none\ndall'ingresso\n");
    EXPECT_EQ(r.err, "errore\n");
    EXPECT_EQ(prova::leggi_file(r.cartella + "/file.txt"), "dentro\n");

    // Two runs never share a folder, and the folder goes with its result.
    prova::Esito r2 = prova::esegui(shell("true"));
    EXPECT_NE(r2.cartella, r.cartella);
    std::string vecchia = r.cartella;
    r = prova::Esito{};
    EXPECT_FALSE(prova::esiste(vecchia));
}

// Stopped once the output shows the text, and continued: the shell's
// trap sees the SIGCONT, and a run without the text is never stopped.
TEST(ProvaProcesso, StopsAndContinuesTheProcessWhenItsOutputShowsTheText) {
    for (const bool mostra : {true, false}) {
        SCOPED_TRACE(mostra ? "shown" : "not shown");
        auto e = shell(std::string("trap 'echo continuato' CONT; echo ") +
                       (mostra ? "pronto" : "altro") + "; sleep 1; echo fine");
        e.ferma_a = "pronto\n";
        e.fermo_ms = 200;
        const prova::Esito r = prova::esegui(e);
        EXPECT_EQ(r.uscita, 0);
        EXPECT_EQ(r.fermato, mostra);
        EXPECT_EQ(r.out, mostra ? "pronto\ncontinuato\nfine\n" : "altro\nfine\n");
    }
}

TEST(ProvaProcesso, ReportsSignalsTimeoutsAndLargeOutput) {
    prova::Esito r = prova::esegui(shell("kill -SEGV $$"));
    EXPECT_EQ(r.uscita, -1);
    EXPECT_EQ(r.segnale, SIGSEGV);

    auto lento = shell("sleep 30");
    lento.secondi_massimi = 1;
    r = prova::esegui(lento);
    EXPECT_TRUE(r.scaduto);
    EXPECT_EQ(r.segnale, SIGKILL);

    // More than a pipe holds on both streams at once must not deadlock.
    r = prova::esegui(shell("head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"));
    EXPECT_EQ(r.uscita, 0);
    EXPECT_EQ(r.out.size(), 300000u);
    EXPECT_EQ(r.err.size(), 300000u);

    auto assente = shell("");
    assente.eseguibile = "/non/esiste";
    r = prova::esegui(assente);
    EXPECT_EQ(r.uscita, 127);
}

} // namespace
