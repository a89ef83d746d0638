// The guest runner and the headless run, as subprocesses in fresh folders:
// the program's D0 as exit status, the frame limit's end with its summary
// line and picture, AMIGA_FOTO's frames, and the CPU factor.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"
#include "tests/runtime/controlla_bmp.h"

namespace {

std::string corridore() {
    return prova::cartella_bin() + "/amiga-prova";
}

prova::Esito corri(std::vector<std::string> argomenti,
                   std::vector<std::pair<std::string, std::string>> ambiente = {}) {
    prova::Esecuzione e;
    e.eseguibile = corridore();
    e.argomenti = std::move(argomenti);
    e.ambiente = std::move(ambiente);
    e.togli = {"AMIGA_QUADRI", "AMIGA_CPU", "AMIGA_FOTO", "AMIGA_DEBUG", "AMIGA_INGRESSI"};
    e.secondi_massimi = 60;
    return prova::esegui(e);
}

std::string riassunto(int quadri, int per_cicli) {
    return "quadri " + std::to_string(quadri) + " (" + std::to_string(per_cicli) +
           " finiti per cicli di CPU, gli altri per attesa; 0 letture di VHPOSR), salvati "
           "quadro.bmp\n";
}

std::set<std::string> foto_in(const std::string &cartella) {
    std::set<std::string> nomi;
    if (DIR *d = opendir(cartella.c_str())) {
        while (dirent *v = readdir(d)) {
            const std::string n = v->d_name;
            if (n.rfind("foto_", 0) == 0) nomi.insert(n);
        }
        closedir(d);
    }
    return nomi;
}

TEST(Corridore, ProgramThatReturnsGivesItsD0) {
    const prova::Esito r = corri({prova::programma_ospite("interprete_calcolo")});
    ASSERT_FALSE(r.scaduto);
    EXPECT_EQ(r.uscita, 303 & 255) << r.err;
    EXPECT_NE(r.err.find("il programma e' finito (D0=303)\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(prova::esiste(r.cartella + "/quadro.bmp"));
}

// A program that never ends stops at the frame limit as a headless run does.
TEST(Corridore, FrameLimitEndsWithSummaryPictureAndStatus125) {
    struct Caso {
        std::vector<std::string> opzioni;
        int quadri;
    };
    const Caso casi[] = {
        {{"--quadri", "5"}, 5},
        {{"--quadri", "0"}, 1}, // 0 ends after the first frame
        {{"--quadri", "x"}, 1}, // not a number counts as 0
        {{}, 3000},             // the default
    };
    for (const Caso &c : casi) {
        std::vector<std::string> a = c.opzioni;
        a.push_back(prova::programma_ospite("avvio_sempre"));
        const prova::Esito r = corri(a, {{"AMIGA_CPU", "0"}});
        SCOPED_TRACE(c.quadri);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 125) << r.err;
        EXPECT_EQ(r.out, riassunto(c.quadri, c.quadri));
        EXPECT_EQ(prova::controlla_bmp(prova::leggi_file(r.cartella + "/quadro.bmp"), 640, 512,
                                       0xFF000000u),
                  "");
        EXPECT_EQ(r.err.find("il programma e' finito"), std::string::npos);
    }
}

TEST(Corridore, PicturesOfTheFramesAmigaFotoNames) {
    struct Caso {
        const char *foto;
        int quadri;
        std::set<std::string> attese;
    };
    const Caso casi[] = {
        {"100,200-300/50", 300, {"foto_100.bmp", "foto_200.bmp", "foto_250.bmp", "foto_300.bmp"}},
        {"3/4", 12, {"foto_3.bmp", "foto_7.bmp", "foto_11.bmp"}},
        {"2-4/0", 10, {"foto_2.bmp", "foto_3.bmp", "foto_4.bmp"}}, // a step below 1 is 1
        {"2,5;7,9", 10, {"foto_2.bmp", "foto_5.bmp"}},              // reading stops at ';'
        {"4,x,6", 10, {"foto_4.bmp"}},
        {"20", 10, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.foto);
        const prova::Esito r =
            corri({"--quadri", std::to_string(c.quadri), prova::programma_ospite("avvio_sempre")},
                  {{"AMIGA_CPU", "0"}, {"AMIGA_FOTO", c.foto}});
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, 125) << r.err;
        EXPECT_EQ(foto_in(r.cartella), c.attese);
        for (const std::string &n : c.attese)
            EXPECT_EQ(prova::controlla_bmp(prova::leggi_file(r.cartella + "/" + n), 640, 512,
                                           0xFF000000u),
                      "")
                << n;
    }
}

// A fixed amount of work (about 3,060,000 cycles) ends before or after the
// frame limit depending on the factor: 0 gives factor 1, 1 and absence give
// 12, 40 gives 40.
TEST(Corridore, CpuFactorSetsTheFrameLength) {
    struct Caso {
        const char *cpu; // null: unset
        int quadri;
        int uscita;
    };
    const Caso casi[] = {
        {"0", 21, 125}, {"0", 22, 42},     {"1", 1, 125},  {"1", 2, 42},
        {nullptr, 1, 125}, {nullptr, 2, 42}, {"40", 1, 42},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.cpu ? c.cpu : "unset") + " " + std::to_string(c.quadri));
        std::vector<std::pair<std::string, std::string>> amb;
        if (c.cpu) amb.push_back({"AMIGA_CPU", c.cpu});
        const prova::Esito r =
            corri({"--quadri", std::to_string(c.quadri), prova::programma_ospite("avvio_conta")}, amb);
        ASSERT_FALSE(r.scaduto);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        if (c.uscita == 125) {
            EXPECT_EQ(r.out, riassunto(c.quadri, c.quadri));
        }
    }
}

TEST(Corridore, RefusesWhatItCannotRun) {
    const prova::Esito vuoto = corri({});
    EXPECT_EQ(vuoto.uscita, 2);
    EXPECT_NE(vuoto.err.find("uso: amiga-prova"), std::string::npos);

    const prova::Esito manca = corri({"/nessuna/parte/programma"});
    EXPECT_EQ(manca.uscita, 1);
    EXPECT_NE(manca.err.find("[prova] non riesco a leggere /nessuna/parte/programma"),
              std::string::npos)
        << manca.err;

    prova::CartellaTemporanea t;
    prova::scrivi_file(t.file("non_hunk"), "questo non e' un eseguibile");
    const prova::Esito rifiuto = corri({t.file("non_hunk")});
    EXPECT_EQ(rifiuto.uscita, 1);
    EXPECT_NE(rifiuto.err.find("non e' un programma"), std::string::npos) << rifiuto.err;
}

} // namespace
