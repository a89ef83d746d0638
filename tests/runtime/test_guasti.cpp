// Guest faults and host crashes, watched from outside: a copy of
// amiga-guasti-prova runs in its own folder (the emergency files go next
// to the executable), and the tests check its lines, files and end.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "runtime/amiga_crash.h"
#include "tests/common/prova_processo.h"
#include "tests/runtime/controlla_bmp.h"

namespace {

namespace fs = std::filesystem;

// A copy of the fault program in a folder of its own: /proc/self/exe
// resolves links, so only a real copy moves the executable's folder.
struct Programma {
    prova::CartellaTemporanea cartella;
    std::string eseguibile = prova::copia_eseguibile("amiga-guasti-prova", cartella.percorso());

    Programma() { EXPECT_FALSE(eseguibile.empty()); }

    // Runs it in lavoro (a fresh folder when empty). leggero: the crash
    // filter's last chance prints instead of saving.
    prova::Esito esegui(std::vector<std::string> argomenti, bool leggero = false,
                        const std::string &lavoro = "") const {
        prova::Esecuzione e;
        e.eseguibile = eseguibile;
        e.argomenti = std::move(argomenti);
        e.cartella = lavoro;
        if (leggero)
            e.ambiente = {{"AMIGA_PROVA_LEGGERO", "1"}};
        else
            e.togli = {"AMIGA_PROVA_LEGGERO"};
        return prova::esegui(e);
    }
};

std::vector<std::string> righe(const std::string &testo) {
    std::vector<std::string> r;
    std::istringstream s(testo);
    for (std::string riga; std::getline(s, riga);)
        r.push_back(riga);
    return r;
}

// Every " +HEX" offset in a stack line.
std::vector<uint64_t> scarti(const std::string &riga) {
    std::vector<uint64_t> v;
    std::regex re(R"( \+([0-9A-F]+))");
    for (auto it = std::sregex_iterator(riga.begin(), riga.end(), re); it != std::sregex_iterator();
         ++it)
        v.push_back(std::stoull((*it)[1].str(), nullptr, 16));
    return v;
}

// What the program prints before a host fault: the executable's base and
// the offsets of the start and the end of the code of the function that
// faults (its own section, so the extent holds at every optimisation level).
struct Annuncio {
    uint64_t base = 0;
    uint64_t inizio = 0;
    uint64_t fine = 0;
};

Annuncio annuncio(const std::string &out) {
    Annuncio a;
    std::smatch m;
    if (std::regex_search(out, m,
                          std::regex(R"(base 0x([0-9a-f]+)\n\w+ \+([0-9A-F]+)-([0-9A-F]+)\n)"))) {
        a.base = std::stoull(m[1].str(), nullptr, 16);
        a.inizio = std::stoull(m[2].str(), nullptr, 16);
        a.fine = std::stoull(m[3].str(), nullptr, 16);
    }
    return a;
}

// An address reported as an offset in the executable lies in the code of
// the announced function.
bool dentro(uint64_t scarto, const Annuncio &a) {
    return a.inizio < a.fine && scarto >= a.inizio && scarto < a.fine;
}

int conta_inizi(const std::vector<std::string> &r, const std::string &inizio) {
    int n = 0;
    for (const auto &riga : r)
        n += riga.rfind(inizio, 0) == 0;
    return n;
}

// The guest state amiga-guasti-prova sets up, as the emergency save dumps it.
const char *const REGISTRI = "  D0=D0D0D000 A0=A0A0A000\n"
                             "  D1=D0D0D001 A1=A0A0A001\n"
                             "  D2=D0D0D002 A2=A0A0A002\n"
                             "  D3=D0D0D003 A3=A0A0A003\n"
                             "  D4=D0D0D004 A4=A0A0A004\n"
                             "  D5=D0D0D005 A5=A0A0A005\n"
                             "  D6=D0D0D006 A6=A0A0A006\n"
                             "  D7=D0D0D007 A7=009FFFF0\n"
                             "  salvati errore_quadro.bmp ed errore_memoria.bin\n";

const std::regex USCITA_42(R"(\[uscita\] exit al quadro 42, pila:( \+[0-9A-F]+){1,24}\r\n)");

// The emergency files in the executable's folder: the frame of no screen
// open and the whole guest memory with the bytes the program put there.
void controlla_salvataggio(const std::string &cartella) {
    SCOPED_TRACE(cartella);
    EXPECT_EQ(
        prova::controlla_bmp_senza_schermi(prova::leggi_file(cartella + "/errore_quadro.bmp")), "");
    const std::string memoria = cartella + "/errore_memoria.bin";
    ASSERT_TRUE(prova::esiste(memoria));
    EXPECT_EQ(fs::file_size(memoria), 0x10000000u);
    std::ifstream f(memoria, std::ios::binary);
    auto byte = [&](std::streamoff a) {
        f.seekg(a);
        return f.get();
    };
    EXPECT_EQ(byte(0x1234), 0xA5);
    EXPECT_EQ(byte(0x1235), 0x00);
    EXPECT_EQ(byte(0x8001000), 0x5A);
    // Big-endian, as the guest sees it: the long $0023A456 at $9FFFF0.
    EXPECT_EQ(byte(0x9FFFF0), 0x00);
    EXPECT_EQ(byte(0x9FFFF1), 0x23);
    EXPECT_EQ(byte(0x9FFFF2), 0xA4);
    EXPECT_EQ(byte(0x9FFFF3), 0x56);
    EXPECT_EQ(byte(0xFFFFFFF), 0x00);
}

// Splits stderr into the fault's own lines and the exit report after them.
void separa_uscita(const std::string &err, std::string *prima, std::string *uscita) {
    size_t p = err.find("[uscita]");
    *prima = err.substr(0, p);
    *uscita = p == std::string::npos ? "" : err.substr(p);
}

TEST(GuastiOspite, DispatchMissLeavesTheRecordTheDumpAndTheSave) {
    Programma p;
    prova::CartellaTemporanea lavoro;

    // The high byte is cut: the 68000 bus has 24 address lines.
    prova::Esito r = p.esegui({"miss", "1300000"}, false, lavoro.percorso());
    EXPECT_EQ(r.uscita, 2);
    EXPECT_EQ(r.segnale, 0);
    std::string prima, uscita;
    separa_uscita(r.err, &prima, &uscita);
    // Above $A00000 the stack dump reads unmapped space: FFFFFFFF.
    EXPECT_EQ(prima,
              std::string("[DISPATCH MISS] $300000 al quadro 42 (A7=$9FFFF0): vedi "
                          "dispatch_misses.toml\n"
                          "[DISPATCH MISS] D0-D3 D0D0D000 D0D0D001 D0D0D002 D0D0D003  "
                          "A0-A6 A0A0A000 A0A0A001 A0A0A002 A0A0A003 A0A0A004 A0A0A005 "
                          "A0A0A006\n"
                          "[DISPATCH MISS] pila: 0023A456 11223344 55667788 99AABBCC "
                          "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF "
                          "FFFFFFFF\n"
                          "[errore] salto a codice non tradotto al quadro 42, task $001234\n") +
                  REGISTRI);
    EXPECT_TRUE(std::regex_match(uscita, USCITA_42)) << uscita;

    // The record goes to the current folder, the save beside the program.
    EXPECT_EQ(prova::leggi_file(lavoro.file("dispatch_misses.toml")),
              "# salto a codice non tradotto (quadro 42)\n[functions]\nextra = [0x300000]\n");
    EXPECT_FALSE(prova::esiste(p.cartella.file("dispatch_misses.toml")));
    EXPECT_FALSE(prova::esiste(lavoro.file("errore_memoria.bin")));
    controlla_salvataggio(p.cartella.percorso());

    // A later miss replaces the record. Addresses in the high RAM zone,
    // where loaded segments live, are never cut.
    r = p.esegui({"miss", "8001234"}, false, lavoro.percorso());
    EXPECT_EQ(r.uscita, 2);
    EXPECT_EQ(righe(r.err).at(0),
              "[DISPATCH MISS] $8001234 al quadro 42 (A7=$9FFFF0): vedi dispatch_misses.toml");
    EXPECT_EQ(prova::leggi_file(lavoro.file("dispatch_misses.toml")),
              "# salto a codice non tradotto (quadro 42)\n[functions]\nextra = [0x8001234]\n");
}

TEST(GuastiOspite, TrapAndIllegalInstructionSaveAndExitWith3) {
    struct Caso {
        std::vector<std::string> argomenti;
        std::string righe;
    };
    const Caso casi[] = {
        {{"trap", "5"},
         "[cpu] trap, vettore 37, al quadro 42\n[errore] trap al quadro 42, task $001234\n"},
        {{"trap", "300"},
         "[cpu] trap, vettore 76, al quadro 42\n[errore] trap al quadro 42, task $001234\n"},
        {{"illegale"},
         "[cpu] istruzione illegale $4AFC a $23A010\n"
         "[errore] istruzione illegale al quadro 42, task $001234\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.argomenti[0]);
        Programma p;
        prova::Esito r = p.esegui(c.argomenti);
        EXPECT_EQ(r.uscita, 3);
        std::string prima, uscita;
        separa_uscita(r.err, &prima, &uscita);
        EXPECT_EQ(prima, c.righe + REGISTRI);
        EXPECT_TRUE(std::regex_match(uscita, USCITA_42)) << uscita;
        EXPECT_FALSE(prova::esiste(r.cartella + "/dispatch_misses.toml"));
        controlla_salvataggio(p.cartella.percorso());
    }
}

TEST(Crash, UnhandledSegvIsReportedAtOnceSavedAndEndsBySignal) {
    Programma p;
    prova::Esito r = p.esegui({"segv"});
    EXPECT_EQ(r.segnale, SIGSEGV);
    Annuncio a = annuncio(r.out);
    ASSERT_NE(a.base, 0u) << r.out;

    std::vector<std::string> l = righe(r.err);
    ASSERT_GE(l.size(), 4u) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        l[0], m,
        std::regex(
            R"(\[crash\] \(subito\) eccezione \$C0000005 a \+\$([0-9A-F]+) del modulo, pila 0x[0-9a-f]+\r)")))
        << l[0];
    const uint64_t scarto = std::stoull(m[1].str(), nullptr, 16);
    EXPECT_TRUE(dentro(scarto, a)) << std::hex << scarto << " " << a.inizio << "-" << a.fine;
    // The stack passes through the faulting function.
    ASSERT_TRUE(std::regex_match(l[1], std::regex(R"(\[crash\] pila:( \+[0-9A-F]+){1,40}\r)")))
        << l[1];
    std::vector<uint64_t> pila = scarti(l[1]);
    EXPECT_NE(std::find(pila.begin(), pila.end(), scarto), pila.end()) << l[1];

    char atteso[256];
    snprintf(atteso, sizeof atteso,
             "[crash] eccezione $C0000005 all'indirizzo %p (modulo %p, +$%llX), scrittura di 0x10",
             reinterpret_cast<void *>(a.base + scarto), reinterpret_cast<void *>(a.base),
             (unsigned long long)scarto);
    EXPECT_EQ(l[2], atteso);
    snprintf(atteso, sizeof atteso,
             "[errore] crash del programma: eccezione $C0000005 a +$%llX del modulo al quadro 42, "
             "task $001234\n",
             (unsigned long long)scarto);
    size_t dopo = r.err.find(l[2]) + l[2].size() + 1;
    EXPECT_EQ(r.err.substr(dopo), atteso + std::string(REGISTRI));
    // The process ended by its signal, not by exit: no exit report.
    EXPECT_EQ(r.err.find("[uscita]"), std::string::npos);
    controlla_salvataggio(p.cartella.percorso());
}

TEST(Crash, EachFatalSignalCarriesItsExceptionCode) {
    struct Caso {
        std::vector<std::string> argomenti;
        const char *codice;
        bool subito;         // reported at once as fatal
        const char *accesso; // the access part of the filter line
        int segnale;
        bool annunciato; // the program names the function that faults
    };
    const Caso casi[] = {
        {{"bus"}, "C0000005", true, R"(, lettura di 0x[0-9a-f]+)", SIGBUS, true},
        {{"ill"}, "C000001D", true, "", SIGILL, true},
        {{"fpe"}, "C0000094", false, "", SIGFPE, true},
        {{"abort"}, "C0000409", false, "", SIGABRT, false},
        {{"overflow"}, "C00000FD", true, "", SIGSEGV, false},
        {{"guardia"}, "C00000FD", true, "", SIGSEGV, true},
        {{"guardia", "tolta"}, "C0000005", true, R"(, scrittura di 0x[0-9a-f]+)", SIGSEGV, true},
    };
    Programma p;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.argomenti[0] + (c.argomenti.size() > 1 ? " " + c.argomenti[1] : ""));
        prova::Esito r = p.esegui(c.argomenti, true);
        EXPECT_EQ(r.segnale, c.segnale);
        std::vector<std::string> l = righe(r.err);
        ASSERT_GE(l.size(), 3u) << r.err;
        size_t i = 0;
        if (c.subito) {
            EXPECT_TRUE(std::regex_match(
                l[i++], std::regex(std::string(R"(\[crash\] \(subito\) eccezione \$)") + c.codice +
                                   R"( a \+\$[0-9A-F]+ del modulo, pila 0x[0-9a-f]+\r)")))
                << l[0];
            EXPECT_TRUE(
                std::regex_match(l[i++], std::regex(R"(\[crash\] pila:( \+[0-9A-F]+){1,40}\r)")));
        } else {
            EXPECT_EQ(l[i++], std::string("[crash] eccezione $") + c.codice +
                                  " (non fatale finche' nessuno la ferma)\r");
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            l[i], m,
            std::regex(std::string(R"(\[crash\] eccezione \$)") + c.codice +
                       R"( all'indirizzo 0x[0-9a-f]+ \(modulo 0x[0-9a-f]+, \+\$([0-9A-F]+)\))" +
                       c.accesso)))
            << l[i];
        const std::string scarto = m[1].str();
        if (c.annunciato) {
            Annuncio a = annuncio(r.out);
            EXPECT_NE(a.base, 0u) << r.out;
            EXPECT_TRUE(dentro(std::stoull(scarto, nullptr, 16), a))
                << scarto << " " << std::hex << a.inizio << "-" << a.fine;
        }
        EXPECT_EQ(l[i + 1], std::string("[prova] ultima: crash del programma: eccezione $") +
                                c.codice + " a +$" + scarto + " del modulo");
        EXPECT_EQ(l.size(), i + 2) << r.err;
    }
}

// abort() is a crash like the others: reported, saved, and the end of the
// process by its own signal.
TEST(Crash, AbortIsReportedAndSavedLikeTheOtherFatalSignals) {
    Programma p;
    prova::Esito r = p.esegui({"abort"});
    EXPECT_EQ(r.segnale, SIGABRT);
    std::vector<std::string> l = righe(r.err);
    ASSERT_GE(l.size(), 3u) << r.err;
    EXPECT_EQ(l[0], "[crash] eccezione $C0000409 (non fatale finche' nessuno la ferma)\r");
    EXPECT_EQ(l[1].rfind("[crash] eccezione $C0000409 all'indirizzo 0x", 0), 0u) << l[1];
    const std::string resto = r.err.substr(r.err.find(l[1]) + l[1].size() + 1);
    EXPECT_EQ(resto.rfind("[errore] crash del programma: eccezione $C0000409 a +$", 0), 0u)
        << resto;
    const std::string coda = std::string(" del modulo al quadro 42, task $001234\n") + REGISTRI;
    EXPECT_TRUE(resto.size() > coda.size() &&
                resto.compare(resto.size() - coda.size(), coda.size(), coda) == 0)
        << resto;
    EXPECT_EQ(r.err.find("[uscita]"), std::string::npos);
    controlla_salvataggio(p.cartella.percorso());
}

// A thread that runs off its stack is still reported: it was given an
// alternate signal stack of its own when it became a fiber.
TEST(Crash, AThreadOfGuestCodeHasItsOwnAlternateStack) {
    Programma p;
    prova::Esito r = p.esegui({"thread_trabocca"}, true);
    EXPECT_EQ(r.segnale, SIGSEGV);
    std::vector<std::string> l = righe(r.err);
    EXPECT_EQ(conta_inizi(l, "[crash] (subito) eccezione $C0000005"), 1) << r.err;
    EXPECT_EQ(conta_inizi(l, "[crash] eccezione $C0000005 all'indirizzo"), 1) << r.err;
    EXPECT_EQ(conta_inizi(l, "[prova] ultima: crash del programma"), 1) << r.err;
}

// Emergency files that cannot be written (here each name is taken by a
// folder, which nothing, not even root, can open as a file) are named one
// by one in place of the line that says they were saved.
TEST(GuastiOspite, UnwritableFaultFilesAreNamed) {
    struct Caso {
        std::vector<std::string> occupati;
    };
    const Caso casi[] = {
        {{"errore_quadro.bmp", "errore_memoria.bin"}},
        {{"errore_memoria.bin"}},
        {{"errore_quadro.bmp"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.occupati.size() == 2 ? "both" : c.occupati[0]);
        Programma p;
        for (const std::string &nome : c.occupati)
            fs::create_directory(p.cartella.file(nome));
        prova::Esito r = p.esegui({"illegale"});
        EXPECT_EQ(r.uscita, 3);
        std::string prima, uscita;
        separa_uscita(r.err, &prima, &uscita);
        std::string registri = REGISTRI;
        registri.erase(registri.find("  salvati"));
        std::string atteso = "[cpu] istruzione illegale $4AFC a $23A010\n"
                             "[errore] istruzione illegale al quadro 42, task $001234\n" +
                             registri;
        for (const char *nome : {"errore_quadro.bmp", "errore_memoria.bin"})
            if (std::find(c.occupati.begin(), c.occupati.end(), nome) != c.occupati.end())
                atteso += "  non riesco a scrivere " + p.cartella.file(nome) + "\n";
        EXPECT_EQ(prima, atteso);
        EXPECT_TRUE(std::regex_match(uscita, USCITA_42)) << uscita;
        // The file that could be written still is.
        if (c.occupati.size() == 1) {
            const std::string altro =
                c.occupati[0] == "errore_quadro.bmp" ? "errore_memoria.bin" : "errore_quadro.bmp";
            EXPECT_TRUE(fs::is_regular_file(p.cartella.file(altro))) << altro;
        }
    }
}

TEST(Crash, TwoThreadsCrashingTogetherAreReportedOnce) {
    Programma p;
    for (int prova_n = 0; prova_n < 4; ++prova_n) {
        SCOPED_TRACE(prova_n);
        prova::Esito r = p.esegui({"due_thread"}, true);
        EXPECT_EQ(r.segnale, SIGSEGV);
        std::vector<std::string> l = righe(r.err);
        EXPECT_EQ(conta_inizi(l, "[crash] (subito) eccezione $C0000005"), 1) << r.err;
        EXPECT_EQ(conta_inizi(l, "[crash] pila:"), 1) << r.err;
        EXPECT_EQ(conta_inizi(l, "[crash] eccezione $C0000005 all'indirizzo"), 1) << r.err;
        EXPECT_EQ(conta_inizi(l, "[prova] ultima: "), 1) << r.err;
        EXPECT_EQ(l.size(), 4u) << r.err;
    }
}

TEST(Crash, ExitReportGivesTheFrameAndTheExitingStack) {
    Programma p;
    prova::Esito r = p.esegui({"uscita"});
    EXPECT_EQ(r.uscita, 0);
    Annuncio a = annuncio(r.out);
    ASSERT_NE(a.base, 0u) << r.out;
    // The frame's low 32 bits; exit is called 30 calls deep, so the stack
    // is cut at 24 return addresses.
    ASSERT_TRUE(std::regex_match(
        r.err, std::regex(R"(\[uscita\] exit al quadro 7, pila:( \+[0-9A-F]+){24}\r\n)")))
        << r.err;
    int nella_funzione = 0;
    for (uint64_t s : scarti(r.err))
        nella_funzione += dentro(s, a);
    EXPECT_GE(nella_funzione, 20) << r.err;
}

// The console title, seen through a pseudo-terminal: only in debug mode,
// only when the standard error stream is a terminal, and never when the
// standard output already goes to a pipe.
TEST(Console, DebugTitleOnlyOnATerminal) {
    struct Caso {
        int debug;
        bool uscita_terminale;
        bool errore_terminale;
        const char *titolo;
        std::string atteso;
    };
    const Caso casi[] = {
        {1, true, true, "Grand Brume", "\033]0;Grand Brume - debug\007"},
        {1, true, true, "Gi\033oco\a", "\033]0;Gioco - debug\007"},
        {1, true, true, nullptr, "\033]0;Amiga - debug\007"},
        {0, true, true, "Grand Brume", ""},
        {1, false, true, "Grand Brume", ""},
        {1, true, false, "Grand Brume", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso.size());
        int padrone, servo;
        ASSERT_EQ(openpty(&padrone, &servo, nullptr, nullptr, nullptr), 0);
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        // Whatever the parent's streams still hold would be written twice,
        // once by the child, into the pseudo-terminal read below.
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(c.uscita_terminale ? servo : tubo[1], 1);
            dup2(c.errore_terminale ? servo : tubo[1], 2);
            amiga_console_prepara(c.debug, c.titolo);
            fflush(nullptr);
            _exit(0);
        }
        close(servo);
        close(tubo[1]);
        int stato = 0;
        waitpid(pid, &stato, 0);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        std::string letto;
        char buf[256];
        for (int fd : {padrone, tubo[0]}) {
            ssize_t n;
            while ((n = read(fd, buf, sizeof buf)) > 0)
                letto.append(buf, size_t(n));
            close(fd);
        }
        EXPECT_EQ(letto, c.atteso);
    }
}

} // namespace
