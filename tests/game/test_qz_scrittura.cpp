// Whole-file writes beside the final name: what a leftover beside it, a
// failed write and a long name do; the sweep of leftovers; and the order in
// which a durable write reaches the disc.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "game/qz_scrittura.h"
#include "tests/common/figlio_prova.h"
#include "tests/common/file_limitati.h"
#include "tests/common/prova_processo.h"

namespace {

const std::string SUFFISSO = QZ_SUFFISSO_PROVVISORIO;

bool c_e(const std::string &p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// A leftover of a stopped write, a file or a link to somewhere else, is
// replaced: the link is never written through.
TEST(QzScrittura, ALeftoverBesideIsReplacedNotWrittenThrough) {
    for (const bool collegamento : {false, true}) {
        SCOPED_TRACE(collegamento ? "a link" : "a file");
        prova::CartellaTemporanea t;
        const std::string finale = t.file("HighScores");
        const std::string fuori = t.file("fuori");
        ASSERT_TRUE(prova::scrivi_file(finale, "vecchio"));
        ASSERT_TRUE(prova::scrivi_file(fuori, "di un altro"));
        if (collegamento)
            ASSERT_EQ(symlink(fuori.c_str(), (finale + SUFFISSO).c_str()), 0);
        else
            ASSERT_TRUE(prova::scrivi_file(finale + SUFFISSO, "mezzo scritto, molto piu' lungo"));
        EXPECT_TRUE(qz_scrivi_intero(finale.c_str(), "nuovo", 5, true));
        EXPECT_EQ(prova::leggi_file(finale), "nuovo");
        EXPECT_EQ(prova::leggi_file(fuori), "di un altro");
        EXPECT_FALSE(c_e(finale + SUFFISSO));
    }
}

// A write that fails part way (the file-size limit a full disc gives) or
// cannot start leaves the old file whole, or none, and nothing beside it.
TEST(QzScrittura, AFailedWriteLeavesTheOldFile) {
    prova::CartellaTemporanea t;
    const std::string finale = t.file("Brume.prefs");
    ASSERT_TRUE(prova::scrivi_file(finale, "Language: Italiano\n"));
    const std::string grande(3 * QZ_PEZZO_SCRITTURA, 'x');
    for (const rlim_t limite : {rlim_t(0), rlim_t(10), rlim_t(QZ_PEZZO_SCRITTURA + 1)}) {
        SCOPED_TRACE(limite);
        const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &) {
            prova::limita_file(limite);
            return qz_scrivi_intero(finale.c_str(), grande.data(), grande.size(), true) ? 1 : 0;
        });
        EXPECT_EQ(e.uscita, 0) << "the write fails";
        EXPECT_EQ(prova::leggi_file(finale), "Language: Italiano\n");
        EXPECT_FALSE(c_e(finale + SUFFISSO));
    }
    const std::string senza_cartella = t.file("manca/file");
    EXPECT_FALSE(qz_scrivi_intero(senza_cartella.c_str(), "x", 1, false));
    EXPECT_FALSE(c_e(senza_cartella + SUFFISSO));
    EXPECT_FALSE(c_e(t.file("manca")));
}

// A final name at the host's limit still has room for the name beside it,
// and two such names that differ only in their ends both land.
TEST(QzScrittura, ANameAtTheHostsLimit) {
    prova::CartellaTemporanea t;
    const std::string base(NAME_MAX - 1, 'n');
    for (const char *fine : {"a", "b"}) {
        const std::string finale = t.file(base + fine);
        EXPECT_TRUE(qz_scrivi_intero(finale.c_str(), fine, 1, false)) << fine;
    }
    EXPECT_EQ(prova::leggi_file(t.file(base + "a")), "a");
    EXPECT_EQ(prova::leggi_file(t.file(base + "b")), "b");
    EXPECT_EQ(qz_togli_provvisori(t.percorso().c_str(), false), 0);
}

// The sweep takes leftovers (files and links) at every depth, never a file
// whose name only looks like one, never anything behind a link.
TEST(QzScrittura, TheSweepRemovesLeftoversOnly) {
    prova::CartellaTemporanea t;
    prova::CartellaTemporanea altrove;
    const std::string g = t.file("GrandBrume/");
    ASSERT_EQ(mkdir(g.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((g + "SavedGames").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((g + "Sounds").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((g + "Sounds/MovementMods").c_str(), 0755), 0);
    const std::vector<std::string> avanzi = {
        g + "Brume" + SUFFISSO, g + "SavedGames/Partita1" + SUFFISSO,
        g + "Sounds/MovementMods/Passo" + SUFFISSO, g + "collegamento" + SUFFISSO};
    const std::vector<std::string> restano = {
        g + "Brume", g + "Brume.qz-nuovo", g + "a" + SUFFISSO + ".bak",
        g + SUFFISSO.substr(1), g + "SavedGames/Partita1"};
    for (size_t i = 0; i + 1 < avanzi.size(); i++)
        ASSERT_TRUE(prova::scrivi_file(avanzi[i], "avanzo"));
    ASSERT_EQ(symlink(altrove.file("x").c_str(), avanzi.back().c_str()), 0);
    for (const std::string &r : restano)
        ASSERT_TRUE(prova::scrivi_file(r, "del gioco"));
    // A link to a folder elsewhere: what lies there is not the game's.
    const std::string lontano = altrove.file("Lontano" + SUFFISSO);
    ASSERT_TRUE(prova::scrivi_file(lontano, "di un altro"));
    ASSERT_TRUE(prova::scrivi_file(altrove.file("x"), "di un altro"));
    ASSERT_EQ(symlink(altrove.percorso().c_str(), (g + "Altrove").c_str()), 0);

    EXPECT_EQ(qz_togli_provvisori(g.c_str(), false), 2) << "the folder's own, not below it";
    EXPECT_FALSE(c_e(avanzi[0]));
    EXPECT_TRUE(c_e(avanzi[1]));
    EXPECT_EQ(qz_togli_provvisori(g.c_str(), true), 2);
    for (const std::string &a : avanzi)
        EXPECT_FALSE(c_e(a)) << a;
    for (const std::string &r : restano)
        EXPECT_EQ(prova::leggi_file(r), "del gioco") << r;
    EXPECT_TRUE(c_e(lontano));
    EXPECT_TRUE(c_e(altrove.file("x")));
}

struct Passo {
    QzPasso passo;
    std::string percorso;
    bool operator==(const Passo &) const = default;
};
std::vector<Passo> s_passi;
void registra(QzPasso passo, const char *percorso) {
    s_passi.push_back({passo, percorso});
}
std::ostream &operator<<(std::ostream &o, const Passo &p) {
    static const char *nomi[] = {"crea", "scrivi", "sincronizza", "rinomina", "togli"};
    return o << nomi[int(p.passo)] << " " << p.percorso;
}

// A durable file's data are flushed before the rename, and its folder
// after it; a game file goes without either. Each piece is its own write.
TEST(QzScrittura, TheOrderOfADurableWrite) {
    prova::CartellaTemporanea t;
    const std::string finale = t.file("Partita");
    const std::string accanto = finale + SUFFISSO;
    const std::string dati(2 * QZ_PEZZO_SCRITTURA + 1, 's');
    using P = QzPasso;
    const std::vector<Passo> durevole = {
        {P::crea, accanto},        {P::scrivi, accanto},   {P::scrivi, accanto},
        {P::scrivi, accanto},      {P::sincronizza, accanto}, {P::rinomina, finale},
        {P::sincronizza, t.percorso()}};
    const std::vector<Passo> semplice = {{P::crea, accanto},   {P::scrivi, accanto},
                                         {P::scrivi, accanto}, {P::scrivi, accanto},
                                         {P::rinomina, finale}};
    for (const bool d : {true, false}) {
        s_passi.clear();
        qz_scrittura_sonda(registra);
        const bool scritto = qz_scrivi_intero(finale.c_str(), dati.data(), dati.size(), d);
        qz_scrittura_sonda(nullptr);
        EXPECT_TRUE(scritto);
        EXPECT_EQ(s_passi, d ? durevole : semplice);
        EXPECT_EQ(prova::leggi_file(finale), dati);
    }
}

} // namespace
