// Guest programs that reach exec through real library vectors, run by the
// guest runner as the start-up Process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Tasks, signals, ports, semaphores, timer I/O, DoIO without a reply port,
// a Wait from a vertical-blank server, processor state and the vectors
// below the devices' short tables: each program returns 0 when its checks
// hold (else the number of the first that failed), with exactly the
// "[os]" lines given here besides the start-up one.
TEST(ExecOspite, TasksMessagesSemaphoresAndDevices) {
    struct Caso {
        const char *programma;
        std::vector<std::string> righe;
    } casi[] = {
        {"exec_task_segnale", {}},
        {"exec_porte", {}},
        {"exec_semaforo", {}},
        {"exec_timer", {}},
        {"exec_doio_senza_porta",
         {"[os] OpenDevice(\"serial.device\", unita 0) = -1 (da $"}},
        {"exec_wait_vblank", {}},
        {"exec_processore", {}},
        {"exec_vettore_mancante",
         {"[os] manca timer.device/AddTime (LVO -42)", "[os] manca timer.device/SubTime (LVO -48)",
          "[os] manca timer.device/CmpTime (LVO -54)", "[os] manca timer.device/ReadEClock (LVO -60)",
          "[os] manca timer.device/GetSysTime (LVO -66)",
          "[os] manca input.device/PeekQualifier (LVO -42)"}},
    };
    for (const Caso &c : casi) {
        const prova::Esito r = corri(c.programma);
        EXPECT_EQ(r.uscita, 0) << c.programma << "\n" << r.err;
        std::vector<std::string> righe;
        size_t i = 0;
        while (i < r.err.size()) {
            size_t f = r.err.find('\n', i);
            if (f == std::string::npos) f = r.err.size();
            const std::string riga = r.err.substr(i, f - i);
            if (riga.rfind("[os] ", 0) == 0 && riga.rfind("[os] processo del programma", 0) != 0)
                righe.push_back(riga);
            i = f + 1;
        }
        ASSERT_EQ(righe.size(), c.righe.size()) << c.programma << "\n" << r.err;
        for (size_t k = 0; k < righe.size(); k++)
            EXPECT_EQ(righe[k].rfind(c.righe[k], 0), 0u) << c.programma << ": " << righe[k];
    }
}

} // namespace
