// A guest program that reaches dos through its library vectors, run by the
// guest runner both as the game's image is laid out and through LoadSeg.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

// The names in a host folder, sorted, without "." and "..".
std::vector<std::string> voci(const std::string &cartella) {
    std::vector<std::string> r;
    if (DIR *d = opendir(cartella.c_str())) {
        while (dirent *v = readdir(d)) {
            const std::string n = v->d_name;
            if (n != "." && n != "..") r.push_back(n);
        }
        closedir(d);
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Writes T:Prova.txt, reads it back as t:PROVA.TXT after a seek, examines
// and deletes it and prints through VPrintf: 7 means every step held. The
// program runs from a folder of its own, whose RAM folder holds T:.
TEST(DosOspite, FilesUnderTAndVPrintfOnTheConsole) {
    for (const bool loadseg : {false, true}) {
        SCOPED_TRACE(loadseg ? "--loadseg" : "image layout");
        prova::CartellaTemporanea t;
        const std::string programma = prova::copia_programma(t, "dos_file");
        ASSERT_FALSE(programma.empty());
        prova::Esecuzione e = prova::esecuzione_corridore({programma});
        if (loadseg) e.argomenti.insert(e.argomenti.begin(), "--loadseg");
        const prova::Esito r = prova::esegui(e);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 7) << r.err;
        // dos's console output goes to the standard error stream.
        EXPECT_NE(r.err.find("fatto: 8 byte\nil programma e' finito (D0=7)\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
        // Nothing is left behind, under any spelling.
        EXPECT_TRUE(prova::esiste(t.file("RAM")));
        EXPECT_EQ(voci(t.file("RAM")), std::vector<std::string>{});
        EXPECT_EQ(voci(t.percorso()), (std::vector<std::string>{"RAM", "dos_file"}));
    }
}

// A copy of a guest program in a folder of its own (whose RAM folder holds
// T: and ENV:), run by the guest runner.
prova::Esito corri_copia(const prova::CartellaTemporanea &t, const std::string &nome) {
    const std::string programma = prova::copia_programma(t, nome);
    EXPECT_FALSE(programma.empty()) << nome;
    return prova::esegui(prova::esecuzione_corridore({programma}));
}

// Close, Flush, Examine, ExamineFH, ExNext, NameFromLock, GetCurrentDirName,
// AddPart, SetVar, DeleteVar, DeleteFile, Rename, IsFileSystem, PrintFault,
// GetProgramName, SetProgramName and SetCurrentDirName answer DOSTRUE when
// they succeed and 0 when they fail; the program compares with -1 and
// returns 0 when every answer was right (else the number of the check).
TEST(DosOspite, SuccessIsDosTrueAndFailureZero) {
    prova::CartellaTemporanea t;
    const prova::Esito r = corri_copia(t, "dos_risposte");
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_NE(r.err.find("risposte: Error 205\nil programma e' finito (D0=0)\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
    EXPECT_EQ(voci(t.file("RAM")), std::vector<std::string>{});
}

// A secondary task's Delay parks it while the main task ends and counts the
// frames; a Delay from a vertical-blank server moves the clock on inside
// the frame, and stops, with its line, where a Wait there would give up.
TEST(DosOspite, DelayWaitsThroughTheTasksFrameWait) {
    prova::CartellaTemporanea t;
    const prova::Esito r = corri_copia(t, "dos_delay");
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    const std::string riga = "[dos] Delay(200) dentro un quadro: fermo dopo 50 quadri\n";
    const size_t dove = r.err.find(riga);
    EXPECT_NE(dove, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(riga, dove + 1), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("manca"), std::string::npos) << r.err;
}

// A guest program writes a script into RAM: and runs it through Execute:
// the shell makes a folder, writes, copies, appends, lists, sorts and
// deletes by pattern there, and the program returns a checksum of the
// sorted listing and the copied file as it reads them back.
TEST(DosOspite, ExecuteRunsAScriptInTheRamFolder) {
    prova::CartellaTemporanea t;
    const prova::Esito r = corri_copia(t, "dos_esegui");
    ASSERT_FALSE(r.scaduto);
    const std::string visto = std::string("due:16\nuno:10\n") + "alfa\nbeta\ngamma\n";
    uint32_t somma = 0, i = 0;
    for (unsigned char c : visto)
        somma += c * ++i;
    EXPECT_EQ(r.uscita, int(10 + somma % 241)) << r.err;
    EXPECT_EQ(r.err.find("non gestito"), std::string::npos) << r.err;
    EXPECT_EQ(voci(t.file("RAM")), (std::vector<std::string>{"cartella", "elenco", "ordinato"}));
    EXPECT_EQ(voci(t.file("RAM/cartella")), std::vector<std::string>{"due"});
    EXPECT_EQ(voci(t.percorso()), (std::vector<std::string>{"RAM", "dos_esegui"}))
        << "nothing outside the guest's folders";
}

// Links placed in the program's folder before the run: to /etc, to a file
// outside, dangling (outside and in the RAM folder, where an extraction
// goes), and one to the RAM folder inside the volume. The program checks
// that only the inside one works; here, that nothing outside changed.
TEST(DosOspite, LinksOutOfTheVolumeLeadNowhere) {
    prova::CartellaTemporanea t, fuori;
    ASSERT_TRUE(prova::scrivi_file(fuori.file("segreto"), "host"));
    ASSERT_EQ(mkdir(t.file("RAM").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(t.file("RAM/sotto").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/etc", t.file("etc").c_str()), 0);
    ASSERT_EQ(symlink(fuori.file("segreto").c_str(), t.file("segreto").c_str()), 0);
    ASSERT_EQ(symlink(fuori.file("nuovo").c_str(), t.file("pendente").c_str()), 0);
    ASSERT_EQ(symlink(fuori.file("estratto").c_str(), t.file("RAM/sotto/x").c_str()), 0);
    ASSERT_EQ(symlink("RAM", t.file("dentro").c_str()), 0);
    const prova::Esito r = corri_copia(t, "dos_collegamenti");
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err;
    EXPECT_EQ(r.err.find("non gestito"), std::string::npos) << r.err;
    EXPECT_EQ(voci(fuori.percorso()), std::vector<std::string>{"segreto"});
    EXPECT_EQ(prova::leggi_file(fuori.file("segreto")), "host");
    EXPECT_EQ(prova::leggi_file(t.file("RAM/giu/x")), "abc");
    struct stat st;
    EXPECT_EQ(lstat(t.file("segreto").c_str(), &st), 0) << "the link itself stays too";
}

} // namespace

namespace {

// What the shell runs of a line "execute S" when S, of the lines in
// `script`, executes itself: depth first, lines at depth 9 never run, and
// no more than `budget` commands for the line; after that the lines that
// would have run are only counted. A model of the rule, not of the code.
struct ModelloShell {
    const std::vector<std::string> &script;
    uint64_t budget;
    uint64_t comandi = 1; // the outer line
    uint64_t non_eseguite = 0;
    uint64_t echi = 0;
    bool fermata = false;

    void esegui(int profondita) {
        for (const std::string &riga : script) {
            if (profondita + 1 > 8) continue;
            if (fermata || comandi == budget) {
                fermata = true;
                non_eseguite++;
                continue;
            }
            comandi++;
            if (riga.rfind("execute", 0) == 0)
                esegui(profondita + 1);
            else
                echi++;
        }
    }
};

// A 10-line script that executes itself nine times a level would run over
// a hundred million lines; the outer Execute stops after 100,000 commands
// with one line naming it, the script and how many lines did not run.
TEST(DosOspite, AScriptThatExecutesItselfStopsAtTheLinesCommandBudget) {
    prova::CartellaTemporanea t;
    const prova::Esito r = corri_copia(t, "dos_script_se_stesso");
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);

    std::vector<std::string> script{"echo x"};
    for (int i = 0; i < 9; i++)
        script.push_back("execute RAM:s");
    ModelloShell m{script, 100000};
    m.esegui(0);
    ASSERT_TRUE(m.fermata);

    char riga[200];
    snprintf(riga, sizeof riga,
             "[dos] Execute: \"execute RAM:s\" fermata dopo 100000 comandi: %llu righe di script "
             "non eseguite (da RAM:s)\n",
             (unsigned long long)m.non_eseguite);
    const size_t dove = r.err.find(riga);
    EXPECT_NE(dove, std::string::npos) << riga;
    EXPECT_EQ(r.err.find("[dos] Execute: \"", dove + 1), std::string::npos) << "said once";
    size_t echi = 0;
    for (size_t p = r.err.find("x\n"); p != std::string::npos; p = r.err.find("x\n", p + 2))
        if (p == 0 || r.err[p - 1] == '\n') echi++;
    EXPECT_EQ(echi, m.echi);
}

} // namespace
