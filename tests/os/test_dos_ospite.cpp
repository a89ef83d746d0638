// A guest program that reaches dos through its library vectors, run by the
// guest runner both as the game's image is laid out and through LoadSeg.
#include <dirent.h>
#include <gtest/gtest.h>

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
        const std::string programma = t.file("dos_file");
        ASSERT_TRUE(
            prova::scrivi_file(programma, prova::leggi_file(prova::programma_ospite("dos_file"))));
        prova::Esecuzione e;
        e.eseguibile = prova::cartella_bin() + "/amiga-prova";
        if (loadseg) e.argomenti.push_back("--loadseg");
        e.argomenti.push_back(programma);
        e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_DEBUG", "AMIGA_TRACCIA_OS"};
        e.secondi_massimi = 60;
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

} // namespace
