// Guest programs that reach exec through real library vectors, run by the
// guest runner as the start-up Process.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

prova::Esito corri(const std::string &programma) {
    return prova::esegui(prova::esecuzione_corridore({prova::programma_ospite(programma)}));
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
// a Wait from a vertical-blank server, processor state, the vectors
// below the devices' short tables, exec's lists and MakeLibrary's refusal
// of a table without its end, audio.device's AbortIO and ADCMD_SETPREC,
// and iffparse's stop chunks, CloseIFF and InitIFF: each program returns 0 when its checks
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
        {"exec_liste",
         {"[os] MakeLibrary: la tabella dei vettori a $", "[os] MakeLibrary: la tabella dei vettori a $"}},
        {"audio_annulla", {}},
        {"iffparse_fermate", {"[os] manca iffparse.library/InitIFF (hook personale) (LVO -228)"}},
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

// A vertical-blank server's ObtainSemaphore against a task that holds the
// semaphore and waits for a signal nobody sends: a deadlock, which stops
// the program with the record naming both, the emergency save and exit
// status 3, instead of moving the clock on inside the frame for ever. The
// runner is copied to a folder of its own: the emergency files go next to
// the executable.
TEST(ExecOspiteDeathTest, ObtainSemaphoreInsideTheFrameAgainstAStuckHolderIsADeadlock) {
    prova::CartellaTemporanea cartella;
    prova::Esecuzione e =
        prova::esecuzione_corridore({prova::programma_ospite("exec_stallo_semaforo")});
    e.eseguibile = prova::copia_corridore(cartella);
    ASSERT_FALSE(e.eseguibile.empty());
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_EQ(r.uscita, 3) << r.err;
    const std::regex record(
        R"(\[os\] stallo: ObtainSemaphore\(\$([0-9A-F]{6,7}) "condiviso"\) dentro un quadro, )"
        R"(il semaforo e' del task \$([0-9A-F]{6,7}) "detentore", che non gira prima della )"
        R"(fine del quadro\n\[errore\] stallo su un semaforo al quadro \d+, task \$[0-9A-F]+\n)"
        R"(  D0=[0-9A-F]{8} A0=([0-9A-F]{8})\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, record)) << r.err;
    EXPECT_EQ(std::stoul(m[3].str(), nullptr, 16), std::stoul(m[1].str(), nullptr, 16))
        << "the registers are the caller's: A0 holds the semaphore";
    EXPECT_NE(m[1].str(), m[2].str());
    EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos) << r.err;
    EXPECT_TRUE(prova::esiste(cartella.file("errore_memoria.bin")));
    EXPECT_TRUE(prova::esiste(cartella.file("errore_quadro.bmp")));
}

} // namespace
