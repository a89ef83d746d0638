// The watchdog, watched from outside: copies of amiga-guardiano-prova
// (whose native vector Gira spins) and of the guest runner (whose guest
// program's FindName never ends) run in folders of their own, since the
// emergency files go beside the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

namespace fs = std::filesystem;

// A copy of a program of build/bin in a fresh folder; both go through the
// game's start-up, so a run of either is set up as a guest runner's is.
struct Copia {
    prova::CartellaTemporanea cartella;
    std::string eseguibile;

    explicit Copia(const std::string &nome)
        : eseguibile(prova::copia_eseguibile(nome, cartella.percorso())) {
        EXPECT_FALSE(eseguibile.empty()) << nome;
    }

    prova::Esecuzione esecuzione() const {
        prova::Esecuzione e = prova::esecuzione_corridore({});
        e.eseguibile = eseguibile;
        e.ambiente = {{"AMIGA_QUADRI", "3000"}};
        e.togli.insert(e.togli.end(), {"AMIGA_VERIFICA", "AMIGA_GUARDIANO", "PROVA_GIRA_MS"});
        return e;
    }
};

// The watchdog's end is a guest fault's: its record, then the emergency
// save naming it, the files beside the executable, exit status 3 and the
// program's own end never reached.
void controlla_fine_da_guasto(const prova::Esito &r, const Copia &c, const std::string &cosa,
                              const std::string &limite) {
    EXPECT_EQ(r.uscita, 3) << r.err;
    const std::string record = "[guardiano] " + cosa + ": ";
    const size_t dove = r.err.find(record);
    ASSERT_NE(dove, std::string::npos) << record << "\n" << r.err;
    const size_t fine_riga = r.err.find('\n', dove);
    EXPECT_NE(r.err.substr(dove, fine_riga - dove).find("(limite " + limite + " s)"),
              std::string::npos)
        << r.err;
    const size_t salvataggio =
        r.err.find("[errore] guardiano: " + cosa + " non torna al quadro ", dove);
    EXPECT_NE(salvataggio, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  salvati errore_quadro.bmp ed errore_memoria.bin\n", salvataggio),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(c.cartella.file("errore_quadro.bmp")));
    ASSERT_TRUE(fs::is_regular_file(c.cartella.file("errore_memoria.bin")));
    // The whole guest memory, 256 MB.
    EXPECT_EQ(fs::file_size(c.cartella.file("errore_memoria.bin")), uint64_t(256) << 20);
}

// A real path a guest can make endless: exec's FindName over a list whose
// node links to itself walks it for ever, as AmigaOS would; with the
// limit lowered to a second the watchdog ends it, naming the call.
TEST(GuardianoDeathTest, AnEndlessFindNameEndsAsAGuestFaultNamingTheCall) {
    Copia c("amiga-prova");
    prova::Esecuzione e = c.esecuzione();
    e.argomenti = {prova::programma_ospite("exec_nome_anello")};
    e.ambiente.push_back({"AMIGA_GUARDIANO", "1"});
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto) << r.err;
    controlla_fine_da_guasto(r, c, "exec.library/FindName (LVO -276)", "1.0");
}

// The limit comes from AMIGA_GUARDIANO: a native call that spins for a
// second and a half of CPU time trips half a second's limit, and runs to
// its end when the variable turns the watchdog off or widens it; a value
// that is no number is said and leaves the usual 10 s, never off.
TEST(GuardianoDeathTest, TheEnvironmentLowersWidensOrTurnsOffTheLimit) {
    struct Caso {
        const char *limite;
        bool scatta;
    };
    const Caso casi[] = {{"0.5", true}, {"0", false}, {"30", false}, {"dieci", false}};
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.limite);
        Copia c("amiga-guardiano-prova");
        prova::Esecuzione e = c.esecuzione();
        e.ambiente.push_back({"AMIGA_GUARDIANO", k.limite});
        e.ambiente.push_back({"PROVA_GIRA_MS", "1500"});
        const prova::Esito r = prova::esegui(e);
        ASSERT_FALSE(r.scaduto) << r.err;
        EXPECT_EQ(r.out, "gira\n");
        if (k.scatta) {
            controlla_fine_da_guasto(r, c, "prova.library/Gira (LVO -30)", "0.5");
        } else {
            EXPECT_EQ(r.uscita, 0) << r.err;
            EXPECT_NE(r.err.find("il programma e' finito"), std::string::npos) << r.err;
            const std::string avviso =
                "[guardiano] AMIGA_GUARDIANO=dieci non e' un numero di secondi: limite 10 s\n";
            const bool numero = std::string(k.limite) != "dieci";
            EXPECT_EQ(r.err.find("[guardiano]"), numero ? std::string::npos : r.err.find(avviso))
                << r.err;
            EXPECT_EQ(r.err.find("[guardiano] ", r.err.find("[guardiano]") + 1), std::string::npos)
                << r.err;
        }
    }
}

// CPU time, not wall time: a call that spins for 1 s of CPU under a 3 s
// limit is stopped (SIGSTOP) for 4 s in the middle, as Ctrl-Z or a
// debugger would hold it, and still ends by itself once continued. The
// limit leaves room for the start-up's own CPU time on a busy machine; the
// stop alone is longer than it.
TEST(GuardianoDeathTest, AStoppedProcessDoesNotTripIt) {
    Copia c("amiga-guardiano-prova");
    prova::Esecuzione e = c.esecuzione();
    e.ambiente.push_back({"AMIGA_GUARDIANO", "3"});
    e.ambiente.push_back({"PROVA_GIRA_MS", "1000"});
    e.ferma_a = "gira\n";
    e.fermo_ms = 4000;
    const prova::Esito r = prova::esegui(e);
    ASSERT_FALSE(r.scaduto) << r.err;
    EXPECT_TRUE(r.fermato);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(r.err.find("[guardiano]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito"), std::string::npos) << r.err;
}

} // namespace
