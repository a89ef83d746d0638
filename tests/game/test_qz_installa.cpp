// The installer over archives made here with jlha and modifications files
// written here: the archive check, extraction into the game folder with the
// player's files kept, Shorten and PowerPacker members, every QZMOD1 record
// and the paths that may not leave the game folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/qz_installa.h"
#include "game/qz_lha.h"
#include "game/qz_lha_scrivi.h"
#include "game/qz_scrittura.h"
#include "tests/common/figlio_prova.h"
#include "tests/common/file_limitati.h"
#include "tests/common/prova_processo.h"
#include "tests/game/pp20_impacca.h"
#include "tests/game/shorten_codifica.h"

namespace {

using Byte = std::vector<uint8_t>;

std::string testo(const Byte &b) {
    return std::string(b.begin(), b.end());
}

void metti(const std::string &p, const std::string &contenuto) {
    for (size_t i = 1; i < p.size(); i++)
        if (p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
    ASSERT_TRUE(prova::scrivi_file(p, contenuto));
}

uint32_t crc_di(const std::string &s) {
    return qz_crc32(s.data(), s.size());
}

// A sound as the archive holds it: the bytes travel verbatim in a Shorten
// stream.
const std::string SUONO("FORM\0\0\0\x10"
                        "AIFFsuono di prova",
                        26);
std::string in_shorten(const std::string &byte) {
    shn::Codificatore e(shn::Formato{});
    e.verbatim(Byte(byte.begin(), byte.end()));
    e.quit();
    return testo(e.byte());
}
const std::string SUONO_PACCATO = std::string(300, 'a') + "b" + std::string(300, 'c');
std::string in_pp20(const std::string &byte) {
    return testo(pp20::impacca(Byte(byte.begin(), byte.end())));
}

// The archive's tree: the game folder with player files, a saved game, an
// empty folder, a Shorten member, a PowerPacker member and enough small
// files to see the progress every 64 members; and one member outside it.
constexpr int N_PICCOLI = 70;
constexpr int N_MEMBRI = 7 + N_PICCOLI;

struct Archivio {
    prova::CartellaTemporanea t;
    std::string percorso = t.file("GrandBrumeAGAr6.lha");
    QzAttesi attesi = g_qz_attesi;

    Archivio() {
        const std::string r = t.file("albero/GrandBrumeAGAr7/");
        metti(r + "Brume", "il gioco");
        metti(r + "Brume.prefs", "Language: English\n");
        metti(r + "HighScores", "punteggi");
        metti(r + "SavedGames/Partita1", "partita");
        metti(r + "Sounds/Tuono.aiff", in_shorten(SUONO));
        metti(r + "Sounds/MovementMods/Passo",
              in_pp20(SUONO_PACCATO));
        for (int i = 0; i < N_PICCOLI; i++)
            metti(r + "Dati/f" + std::to_string(i), std::to_string(i));
        mkdir((r + "Vuota").c_str(), 0755);
        metti(t.file("albero/Altro/leggimi"), "fuori");
        prova::Esecuzione e;
        e.eseguibile = "/usr/bin/jlha";
        e.argomenti = {"a", percorso, "GrandBrumeAGAr7", "Altro"};
        e.cartella = t.file("albero");
        const prova::Esito r2 = prova::esegui(e);
        EXPECT_EQ(r2.uscita, 0) << r2.out << r2.err;
        ricalcola();
    }
    void ricalcola() {
        const std::string byte = prova::leggi_file(percorso);
        EXPECT_FALSE(byte.empty());
        attesi.archivio_byte = byte.size();
        attesi.archivio_crc = crc_di(byte);
        attesi.membri = N_MEMBRI;
    }
};

struct Chiamata {
    int fatti, totale;
    std::string fase;
};
void registra(void *contesto, int fatti, int totale, const char *fase) {
    static_cast<std::vector<Chiamata> *>(contesto)->push_back({fatti, totale, fase});
}

struct Installazione {
    prova::CartellaTemporanea t;
    std::string cartella = t.file("install");
    std::string gioco = cartella + "/GrandBrume/";
    std::vector<Chiamata> chiamate;
    char messaggio[800] = {};
    int installa(const Archivio &a, const char *modifiche = nullptr) {
        chiamate.clear();
        return qz_installa_attesi(a.attesi, a.percorso.c_str(), cartella.c_str(), modifiche,
                                  registra, &chiamate, messaggio, sizeof messaggio);
    }
};

TEST(QzInstalla, AnArchiveOneByteLongerIsRefusedAndNothingWritten) {
    prova::CartellaTemporanea t;
    const std::string archivio = t.file("GrandBrumeAGAr6.lha");
    {
        FILE *f = fopen(archivio.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), 95779936), 0); // sparse: all zeros
        fclose(f);
    }
    const std::string zeri(95779936, '\0');
    char atteso[600];
    snprintf(atteso, sizeof atteso,
             "%s non e' GrandBrumeAGAr6.lha di Aminet (game/strat): 95779936 byte, CRC %08X; "
             "attesi 95779935 byte, CRC 793901A5.",
             archivio.c_str(), crc_di(zeri));
    char messaggio[800];
    const std::string cartella = t.file("install");
    EXPECT_EQ(qz_installa(archivio.c_str(), cartella.c_str(), nullptr, nullptr, nullptr, messaggio,
                          sizeof messaggio),
              0);
    EXPECT_EQ(std::string(messaggio), atteso);
    EXPECT_FALSE(prova::esiste(cartella));

    EXPECT_EQ(qz_installa(t.file("manca.lha").c_str(), cartella.c_str(), nullptr, nullptr, nullptr,
                          messaggio, sizeof messaggio),
              0);
    EXPECT_EQ(std::string(messaggio), "Non riesco a leggere " + t.file("manca.lha") + ".");
}

TEST(QzInstalla, InstallsTheGameFolderAndKeepsThePlayersFiles) {
    Archivio a;
    Installazione i;
    ASSERT_EQ(i.installa(a), 1) << i.messaggio;
    EXPECT_EQ(std::string(i.messaggio), "Installati " + std::to_string(N_MEMBRI) +
                                            " file (1 decompressi) in " + i.cartella + ".");
    // Progress at 0, at the 64th member, and at the total before the
    // modifications.
    ASSERT_EQ(i.chiamate.size(), 3u);
    EXPECT_EQ(i.chiamate[0].fatti, 0);
    EXPECT_EQ(i.chiamate[0].fase, "estrazione");
    EXPECT_EQ(i.chiamate[1].fatti, 64);
    EXPECT_EQ(i.chiamate[1].fase, "estrazione");
    EXPECT_EQ(i.chiamate[2].fatti, N_MEMBRI);
    EXPECT_EQ(i.chiamate[2].fase, "modifiche");
    for (const Chiamata &c : i.chiamate)
        EXPECT_EQ(c.totale, N_MEMBRI);

    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume"), "il gioco");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume.prefs.originale"), "Language: English\n");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Sounds/Tuono.aiff"), SUONO) << "decoded from Shorten";
    EXPECT_EQ(prova::leggi_file(i.gioco + "Sounds/MovementMods/Passo"), SUONO_PACCATO)
        << "unpacked from PP20";
    EXPECT_EQ(prova::leggi_file(i.gioco + "Dati/f69"), "69");
    struct stat st;
    ASSERT_EQ(stat((i.gioco + "Vuota").c_str(), &st), 0) << "the empty folder exists";
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(prova::esiste(i.cartella + "/GrandBrume/Altro")) << "outside the game's folder";
    EXPECT_FALSE(prova::esiste(i.cartella + "/Altro"));

    // The player plays: the next install keeps the player's files and
    // rewrites the rest, ".originale" among them.
    metti(i.gioco + "Brume.prefs", "Language: Italiano\n");
    metti(i.gioco + "HighScores", "record");
    metti(i.gioco + "SavedGames/Partita1", "mia");
    metti(i.gioco + "Brume.prefs.originale", "cambiato");
    metti(i.gioco + "Brume", "rotto");
    ASSERT_EQ(i.installa(a), 1) << i.messaggio;
    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume.prefs"), "Language: Italiano\n");
    EXPECT_EQ(prova::leggi_file(i.gioco + "HighScores"), "record");
    EXPECT_EQ(prova::leggi_file(i.gioco + "SavedGames/Partita1"), "mia");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume.prefs.originale"), "Language: English\n");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume"), "il gioco");
}

// A member the reader drops (here its data fail the CRC) fails the install
// and is named; the archive's check passes, since the bytes are the ones
// checked.
TEST(QzInstalla, ADroppedMemberFailsTheInstall) {
    Archivio a;
    prova::CartellaTemporanea t;
    a.percorso = t.file("rotto.lha");
    const std::string dati = "contenuto del membro";
    ASSERT_EQ(lha_crea(a.percorso.c_str(), "GrandBrumeAGAr7/Brume", dati.data(), dati.size()), 0);
    std::string byte = prova::leggi_file(a.percorso);
    const size_t dove = byte.find(dati);
    ASSERT_NE(dove, std::string::npos);
    byte[dove] ^= 1;
    ASSERT_TRUE(prova::scrivi_file(a.percorso, byte));
    a.ricalcola();
    Installazione i;
    EXPECT_EQ(i.installa(a), 0);
    EXPECT_EQ(std::string(i.messaggio), "Estrazione non riuscita. GrandBrumeAGAr7/Brume");
}

// A member that says it is Shorten but does not decode fails the install
// with its name; a member that cannot be written names its destination.
TEST(QzInstalla, UndecodableAndUnwritableMembers) {
    struct Caso {
        const char *membro;
        std::string dati;
        const char *messaggio; // after the install folder, or alone
        bool in_cartella;
    };
    const Caso casi[] = {
        {"GrandBrumeAGAr7/Sounds/Rotto.aiff", std::string("ajkg\x02\xFF\xFF", 7),
         "Non riesco a decomprimere GrandBrumeAGAr7/Sounds/Rotto.aiff.", false},
        // The game folder is a file: nothing can be written under it.
        {"GrandBrumeAGAr7/Dati/x", "dati", "Non riesco a scrivere %s/GrandBrume/Dati/x.", true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.membro);
        Archivio a;
        prova::CartellaTemporanea t;
        a.percorso = t.file("uno.lha");
        ASSERT_EQ(lha_crea(a.percorso.c_str(), c.membro, c.dati.data(), c.dati.size()), 0);
        a.ricalcola();
        Installazione i;
        if (c.in_cartella) metti(i.cartella + "/GrandBrume", "un file");
        EXPECT_EQ(i.installa(a), 0);
        char atteso[800];
        snprintf(atteso, sizeof atteso, c.messaggio, i.cartella.c_str());
        EXPECT_EQ(std::string(i.messaggio), atteso);
    }
}

// The archive's own failures: a path that names a folder, an archive too
// big for the memory the process may take (the read fails instead of the
// process), and bytes that pass the check but hold no LHA header (here an
// empty file, with the expected size and CRC set for it).
TEST(QzInstalla, ArchivesThatCannotBeReadOrHoldNoArchive) {
    prova::CartellaTemporanea t;
    const std::string cartella = t.file("install");
    const std::string grande = t.file("grande.lha");
    {
        FILE *f = fopen(grande.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), off_t(2) << 30), 0); // sparse
        fclose(f);
    }
    const std::string vuoto = t.file("vuoto.lha");
    ASSERT_TRUE(prova::scrivi_file(vuoto, ""));
    struct Caso {
        const char *nome;
        std::string archivio;
        bool poca_memoria;
        std::string messaggio;
    };
    const Caso casi[] = {
        {"a folder", t.percorso(), false, "Non riesco a leggere " + t.percorso() + "."},
        {"too big for memory", grande, true, "Non riesco a leggere " + grande + "."},
        {"no header", vuoto, false, "Estrazione non riuscita."},
    };
    QzAttesi attesi = g_qz_attesi;
    attesi.archivio_byte = 0;
    attesi.archivio_crc = qz_crc32("", 0);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto installa = [&](std::string &testo) {
            char messaggio[800] = {};
            const int riuscita =
                qz_installa_attesi(attesi, c.archivio.c_str(), cartella.c_str(), nullptr, nullptr,
                                   nullptr, messaggio, sizeof messaggio);
            testo = messaggio;
            return riuscita;
        };
        if (!c.poca_memoria) {
            std::string testo;
            EXPECT_EQ(installa(testo), 0);
            EXPECT_EQ(testo, c.messaggio);
            continue;
        }
        // The limit is set in a child, so that the test's own process keeps
        // its memory.
        const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &testo) {
            {
                // What the process holds now, and 1 GB more: the archive
                // needs 2.
                long pagine = 0;
                FILE *statm = fopen("/proc/self/statm", "r");
                if (!statm || fscanf(statm, "%ld", &pagine) != 1) return 2;
                fclose(statm);
                const rlim_t limite = rlim_t(pagine) * rlim_t(sysconf(_SC_PAGESIZE)) + (1u << 30);
                const rlimit r = {limite, limite};
                if (setrlimit(RLIMIT_AS, &r) != 0) return 2;
            }
            return installa(testo);
        });
        EXPECT_EQ(e.uscita, 0) << "the install fails and the process goes on";
        EXPECT_EQ(e.testo, c.messaggio);
    }
    EXPECT_FALSE(prova::esiste(cartella + "/GrandBrume"));
}

// A folder member whose folder cannot be made (a file holds its name) fails
// the install with the folder's name; the other members are still written.
TEST(QzInstalla, AFolderThatCannotBeMadeFailsTheInstall) {
    Archivio a;
    Installazione i;
    metti(i.gioco + "Vuota", "un file al posto della cartella");
    EXPECT_EQ(i.installa(a), 0);
    EXPECT_EQ(std::string(i.messaggio), "Non riesco a scrivere " + i.gioco + "Vuota/.");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Dati/f69"), "69");
    EXPECT_EQ(prova::leggi_file(i.gioco + "Vuota"), "un file al posto della cartella");
}

// The reader's options for the installer: folder members handed over only
// when asked for, never counted; the dropped member's path told.
TEST(QzInstalla, TheReaderHandsOverFoldersAndNamesDroppedMembers) {
    Archivio a;
    const std::string byte = prova::leggi_file(a.percorso);
    struct Visti {
        std::vector<std::string> cartelle;
        int file = 0;
        std::vector<std::string> rifiutati;
    };
    auto richiamo = [](void *contesto, const char *percorso, const uint8_t *dati, size_t n) {
        Visti *v = static_cast<Visti *>(contesto);
        if (!dati) {
            EXPECT_EQ(n, 0u);
            v->cartelle.push_back(percorso);
        } else {
            v->file++;
        }
        return 0;
    };
    auto rifiutato = [](void *contesto, const char *percorso) {
        static_cast<Visti *>(contesto)->rifiutati.push_back(percorso);
    };
    const auto *dati = reinterpret_cast<const uint8_t *>(byte.data());
    Visti senza, con;
    EXPECT_EQ(lha_estrai_memoria(dati, byte.size(), "a", false, 1 << 20, &senza, richiamo),
              N_MEMBRI);
    EXPECT_TRUE(senza.cartelle.empty());
    const LhaOpzioni opzioni = {true, rifiutato};
    int non_estratti = -1;
    EXPECT_EQ(lha_estrai_memoria(dati, byte.size(), "a", false, 1 << 20, &con, richiamo,
                                 &non_estratti, &opzioni),
              N_MEMBRI);
    EXPECT_EQ(non_estratti, 0);
    EXPECT_EQ(con.file, N_MEMBRI);
    for (const char *c : {"GrandBrumeAGAr7/", "GrandBrumeAGAr7/Vuota/", "GrandBrumeAGAr7/Sounds/"})
        EXPECT_NE(std::find(con.cartelle.begin(), con.cartelle.end(), c), con.cartelle.end()) << c;
    EXPECT_TRUE(con.rifiutati.empty());

    // A member whose data fail their CRC is dropped and named.
    prova::CartellaTemporanea t;
    const std::string uno = t.file("uno.lha");
    ASSERT_EQ(lha_crea(uno.c_str(), "GrandBrumeAGAr7/Brume", "abcdef", 6), 0);
    std::string rotto = prova::leggi_file(uno);
    rotto[rotto.find("abcdef")] ^= 1;
    Visti r;
    EXPECT_EQ(lha_estrai_memoria(reinterpret_cast<const uint8_t *>(rotto.data()), rotto.size(),
                                 "uno", false, 1 << 20, &r, richiamo, &non_estratti, &opzioni),
              0);
    EXPECT_EQ(non_estratti, 1);
    EXPECT_EQ(r.rifiutati, std::vector<std::string>{"GrandBrumeAGAr7/Brume"});
}

// ---- QZMOD1 ----

// Writes a modifications file record by record.
struct Modifiche {
    std::string b = "QZMOD1\n";
    Modifiche &u8(uint8_t v) {
        b += char(v);
        return *this;
    }
    Modifiche &u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Modifiche &u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Modifiche &percorso(char tipo, const std::string &p) {
        u8(uint8_t(tipo));
        u16(uint16_t(p.size()));
        b += p;
        return *this;
    }
    Modifiche &nuovo(const std::string &p, const std::string &contenuto) {
        percorso('N', p).u32(uint32_t(contenuto.size()));
        b += contenuto;
        return *this;
    }
    Modifiche &togli(const std::string &p) { return percorso('X', p); }
    Modifiche &differenza(const std::string &p, uint32_t crc_prima, uint32_t dim,
                          uint32_t crc_dopo) {
        return percorso('D', p).u32(crc_prima).u32(dim).u32(crc_dopo);
    }
    Modifiche &copia(uint32_t da, uint32_t n) { return u8(1).u32(da).u32(n); }
    Modifiche &letterale(const std::string &s) {
        u8(2).u32(uint32_t(s.size()));
        b += s;
        return *this;
    }
    Modifiche &fine_comandi() { return u8(0); }
    Modifiche &fine() { return u8('F'); }
};

struct Modifica : ::testing::Test {
    prova::CartellaTemporanea t;
    std::string gioco = t.file("install/GrandBrume/");
    std::string file = t.file("qz_modifiche.bin");
    ContestoInstalla c{};
    void SetUp() override {
        c.cartella = nullptr;
        metti(gioco + "Testo", "Il vecchio testo del gioco.");
        metti(gioco + "Via", "da togliere");
    }
    int applica(const std::string &contenuto) {
        c = ContestoInstalla{};
        const std::string cartella = t.file("install");
        c.cartella = cartella.c_str();
        EXPECT_TRUE(prova::scrivi_file(file, contenuto));
        return applica_modifiche(file.c_str(), &c);
    }
    std::string messaggio() const { return c.messaggio; }
};

TEST_F(Modifica, EveryRecordKind) {
    const std::string vecchio = "Il vecchio testo del gioco.";
    const std::string atteso = "Il nuovo testo del gioco.";
    Modifiche m;
    m.nuovo("Nuova/Cartella/File", "nuovo file").togli("Via").togli("MaiEsistito");
    m.differenza("Testo", crc_di(vecchio), uint32_t(atteso.size()), crc_di(atteso))
        .copia(0, 3)
        .letterale("nuovo")
        .copia(10, 17)
        .fine_comandi()
        .fine();
    ASSERT_EQ(applica(m.b), 1) << messaggio();
    EXPECT_EQ(prova::leggi_file(gioco + "Nuova/Cartella/File"), "nuovo file");
    EXPECT_FALSE(prova::esiste(gioco + "Via"));
    EXPECT_EQ(prova::leggi_file(gioco + "Testo"), atteso);
    // The magic and the end alone change nothing; so does the magic alone.
    EXPECT_EQ(applica("QZMOD1\nF"), 1);
    EXPECT_EQ(applica("QZMOD1\n"), 1);
    EXPECT_EQ(prova::leggi_file(gioco + "Testo"), atteso);
}

TEST_F(Modifica, FailuresAndTheirMessages) {
    const std::string vecchio = "Il vecchio testo del gioco.";
    const std::string testo_g = gioco + "Testo";
    struct Caso {
        const char *nome;
        std::string file;
        std::string messaggio;
    };
    const std::string f = file;
    const std::vector<Caso> casi = {
        {"short", "QZMOD", f + " non e' valido."},
        {"no magic", "QZMOD2\nF", f + " non e' valido."},
        {"bad old CRC",
         Modifiche().nuovo("Prima", "x").differenza("Testo", crc_di(vecchio) ^ 1, 1, 0).b,
         testo_g + " non e' quello del pacchetto di Aminet: non posso modificarlo."},
        {"missing old file", Modifiche().differenza("Manca", 0, 1, 0).b,
         gioco + "Manca non e' quello del pacchetto di Aminet: non posso modificarlo."},
        {"one byte short",
         Modifiche()
             .differenza("Testo", crc_di(vecchio), 28, crc_di(vecchio + "!"))
             .copia(0, 27)
             .fine_comandi()
             .b,
         "Modifica di " + testo_g + " non riuscita."},
        {"wrong new CRC",
         Modifiche().differenza("Testo", crc_di(vecchio), 27, 1).copia(0, 27).fine_comandi().b,
         "Modifica di " + testo_g + " non riuscita."},
        {"copy outside the old file",
         Modifiche().differenza("Testo", crc_di(vecchio), 28, 0).copia(1, 27).fine_comandi().b,
         "Modifica di " + testo_g + " non riuscita."},
        {"output past its size",
         Modifiche().differenza("Testo", crc_di(vecchio), 2, 0).letterale("abc").fine_comandi().b,
         "Modifica di " + testo_g + " non riuscita."},
        {"unknown command", Modifiche().differenza("Testo", crc_di(vecchio), 1, 0).u8(7).b,
         "Modifica di " + testo_g + " non riuscita."},
        {"commands cut short",
         Modifiche().differenza("Testo", crc_di(vecchio), 27, 0).copia(0, 27).b,
         "Modifica di " + testo_g + " non riuscita."},
        {"cut in a new file", Modifiche().nuovo("X", "abc").b.substr(0, 7 + 3 + 1 + 4 + 2),
         f + " e' rovinato."},
        {"cut in a path", Modifiche().nuovo("Lungo", "abc").b.substr(0, 7 + 3 + 2),
         f + " e' rovinato."},
        {"path too long", Modifiche().percorso('X', std::string(501, 'a')).b, f + " e' rovinato."},
        {"unknown record", Modifiche().u8('Q').b, f + " e' rovinato."},
        {"climbing out", Modifiche().nuovo("../fuori", "x").b, f + " non e' valido."},
        {"climbing out later", Modifiche().nuovo("a/../../fuori", "x").b, f + " non e' valido."},
        {"absolute", Modifiche().nuovo("/tmp/fuori", "x").b, f + " non e' valido."},
        {"deleting outside", Modifiche().togli("../qz_modifiche.bin").b, f + " non e' valido."},
        // A file holds the name of the new file's folder.
        {"new file under a file", Modifiche().nuovo("Testo/dentro", "x").b,
         "Non riesco a scrivere " + testo_g + "/dentro."},
        {"cut in a difference's numbers",
         Modifiche().differenza("Testo", crc_di(vecchio), 27, 0).b.substr(0, 7 + 3 + 5 + 10),
         f + " e' rovinato."},
    };
    for (const Caso &k : casi) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(applica(k.file), 0);
        EXPECT_EQ(messaggio(), k.messaggio);
        EXPECT_EQ(prova::leggi_file(testo_g), vecchio) << "the old file stays";
    }
    EXPECT_EQ(prova::leggi_file(gioco + "Prima"), "x") << "records before a failure stay applied";
    EXPECT_FALSE(prova::esiste(t.file("install/fuori")));
    EXPECT_FALSE(prova::esiste(t.file("fuori")));
    EXPECT_TRUE(prova::esiste(file));
    remove(file.c_str());
    c = ContestoInstalla{};
    EXPECT_EQ(applica_modifiche(file.c_str(), &c), 0);
    EXPECT_EQ(messaggio(), "Manca " + file + " (le modifiche del port).");
    // A folder in its place is missing too.
    c = ContestoInstalla{};
    EXPECT_EQ(applica_modifiche(t.percorso().c_str(), &c), 0);
    EXPECT_EQ(messaggio(), "Manca " + t.percorso() + " (le modifiche del port).");
}

// A difference whose new contents cannot be written (the file-size limit of
// a child process stands for a full disc) fails with the file's name and
// leaves the old file whole, with nothing beside it.
TEST_F(Modifica, ADifferenceThatCannotBeWritten) {
    const std::string vecchio = "Il vecchio testo del gioco.";
    const std::string nuovo = vecchio + " E poi molto altro ancora, che non ci sta.";
    const std::string testo_g = gioco + "Testo";
    Modifiche m;
    m.differenza("Testo", crc_di(vecchio), uint32_t(nuovo.size()), crc_di(nuovo))
        .copia(0, uint32_t(vecchio.size()))
        .letterale(nuovo.substr(vecchio.size()))
        .fine_comandi()
        .fine();
    ASSERT_TRUE(prova::scrivi_file(file, m.b));
    const std::string cartella = t.file("install");
    const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &testo) {
        prova::limita_file(rlim_t(vecchio.size()) + 5);
        ContestoInstalla c{};
        c.cartella = cartella.c_str();
        const int riuscita = applica_modifiche(file.c_str(), &c);
        testo = c.messaggio;
        return riuscita;
    });
    EXPECT_EQ(e.uscita, 0);
    EXPECT_EQ(e.testo, "Non riesco a scrivere " + testo_g + ".");
    EXPECT_EQ(prova::leggi_file(testo_g), vecchio);
    std::vector<std::string> nomi;
    for (const auto &voce : std::filesystem::directory_iterator(gioco))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{"Testo", "Via"}));
}

// Through the installer: the modifications come after the extraction, and
// their failure is the install's.
TEST(QzInstalla, TheModificationsFileIsApplied) {
    Archivio a;
    Installazione i;
    const std::string mod = i.t.file("qz_modifiche.bin");
    ASSERT_TRUE(prova::scrivi_file(mod, Modifiche().nuovo("Brume", "modificato").fine().b));
    ASSERT_EQ(i.installa(a, mod.c_str()), 1) << i.messaggio;
    EXPECT_EQ(prova::leggi_file(i.gioco + "Brume"), "modificato");
    ASSERT_TRUE(prova::scrivi_file(mod, Modifiche().nuovo("../../fuori", "x").b));
    EXPECT_EQ(i.installa(a, mod.c_str()), 0);
    EXPECT_EQ(std::string(i.messaggio), mod + " non e' valido.");
    EXPECT_FALSE(prova::esiste(i.t.file("fuori")));
}

// ---- An install stopped part way ----

// A saved game longer than two write pieces, so that a stop can cut it.
std::string partita_grande() {
    std::string g;
    for (size_t i = 0; g.size() < 2 * QZ_PEZZO_SCRITTURA + 777; i++)
        g += "mossa " + std::to_string(i) + "\n";
    return g;
}

// A small archive with every player file, game files of every kind (one
// Shorten and one PP20 member) and a modifications file with every record
// kind; what an install leaves, by path in the game folder.
struct ArchivioPiccolo {
    prova::CartellaTemporanea t;
    std::string percorso = t.file("GrandBrumeAGAr6.lha");
    std::string modifiche = t.file("qz_modifiche.bin");
    QzAttesi attesi = g_qz_attesi;
    std::map<std::string, std::string> giocatore = {
        {"Brume.prefs", "Language: English\n"}, {"HighScores", "punteggi\n"},
        {"SavedGames/Partita1", "partita"},     {"SavedGames/Grande", partita_grande()},
        {"RecordedGames/Replay1", "replay"}};
    std::map<std::string, std::string> gioco = {
        {"Brume", "il gioco"},
        {"Brume.prefs.originale", "Language: English\n"},
        {"Sounds/Tuono.aiff", SUONO},
        {"Sounds/MovementMods/Passo", SUONO_PACCATO},
        {"Dati/Testo", "Il nuovo testo del gioco."},
        {"Dati/Nuovo", "nuovo file"}};
    const char *tolto = "Dati/Via";

    ArchivioPiccolo() {
        const std::string vecchio = "Il vecchio testo del gioco.";
        std::vector<std::pair<std::string, std::string>> membri = {
            {"Brume", "il gioco"},
            {"Sounds/Tuono.aiff", in_shorten(SUONO)},
            {"Sounds/MovementMods/Passo", in_pp20(SUONO_PACCATO)},
            {"Dati/Testo", vecchio},
            {"Dati/Via", "da togliere"}};
        for (const auto &[p, contenuto] : giocatore)
            membri.push_back({p, contenuto});
        for (auto &m : membri)
            m.first = "GrandBrumeAGAr7/" + m.first;
        std::vector<LhaMembro> lha;
        for (const auto &[p, contenuto] : membri)
            lha.push_back({p.c_str(), contenuto.data(), contenuto.size()});
        EXPECT_EQ(lha_crea_membri(percorso.c_str(), lha.data(), int32_t(lha.size())), 0);
        const std::string byte = prova::leggi_file(percorso);
        attesi.archivio_byte = byte.size();
        attesi.archivio_crc = crc_di(byte);
        attesi.membri = int(membri.size());

        const std::string &nuovo = gioco["Dati/Testo"];
        Modifiche m;
        m.nuovo("Dati/Nuovo", "nuovo file").togli(tolto);
        m.differenza("Dati/Testo", crc_di(vecchio), uint32_t(nuovo.size()), crc_di(nuovo))
            .copia(0, 3)
            .letterale("nuovo")
            .copia(10, 17)
            .fine_comandi()
            .fine();
        EXPECT_TRUE(prova::scrivi_file(modifiche, m.b));
    }
    int installa(const std::string &cartella, std::string *messaggio = nullptr) const {
        char m[800] = {};
        const int r = qz_installa_attesi(attesi, percorso.c_str(), cartella.c_str(),
                                         modifiche.c_str(), nullptr, nullptr, m, sizeof m);
        if (messaggio) *messaggio = m;
        return r;
    }
};

// The player's files that exist in an install folder, by path in the game.
using Stato = std::map<std::string, std::string>;
Stato stato_giocatore(const ArchivioPiccolo &a, const std::string &cartella) {
    Stato s;
    for (const auto &[p, contenuto] : a.giocatore)
        if (prova::esiste(cartella + "/GrandBrume/" + p))
            s[p] = prova::leggi_file(cartella + "/GrandBrume/" + p);
    return s;
}

// Every player file as it was before the install or as the archive has it;
// after a whole install, the one it was if it was there, else the archive's.
void controlla_giocatore(const ArchivioPiccolo &a, const std::string &cartella,
                         const Stato &prima, bool intera) {
    const Stato ora = stato_giocatore(a, cartella);
    for (const auto &[p, dall_archivio] : a.giocatore) {
        const auto vecchio = prima.find(p);
        const auto nuovo = ora.find(p);
        const bool c_era = vecchio != prima.end();
        const bool c_e = nuovo != ora.end();
        if (intera) {
            EXPECT_TRUE(c_e) << p;
            if (c_e) {
                EXPECT_EQ(nuovo->second, c_era ? vecchio->second : dall_archivio) << p;
            }
        } else {
            const bool come_prima = c_era ? c_e && nuovo->second == vecchio->second : !c_e;
            const bool come_archivio = c_e && nuovo->second == dall_archivio;
            EXPECT_TRUE(come_prima || come_archivio)
                << p << ": " << (c_e ? std::to_string(nuovo->second.size()) + " byte" : "missing");
        }
    }
}

// The names in the install folder that are leftovers of a stopped write.
std::vector<std::string> avanzi(const std::string &cartella) {
    std::vector<std::string> v;
    std::error_code ec;
    for (auto i = std::filesystem::recursive_directory_iterator(cartella, ec);
         !ec && i != std::filesystem::recursive_directory_iterator(); i.increment(ec))
        if (qz_provvisorio(i->path().filename().c_str())) v.push_back(i->path());
    return v;
}

// After a whole install: the game's files as the archive and the
// modifications make them, and nothing beside them.
void controlla_gioco(const ArchivioPiccolo &a, const std::string &cartella) {
    for (const auto &[p, contenuto] : a.gioco)
        EXPECT_EQ(prova::leggi_file(cartella + "/GrandBrume/" + p), contenuto) << p;
    EXPECT_FALSE(prova::esiste(cartella + "/GrandBrume/" + a.tolto));
    EXPECT_EQ(avanzi(cartella), std::vector<std::string>{});
}

// The install folders an install may start from: none, and one the player
// has played in (some player files changed, some gone, a game file old).
struct Partenza {
    const char *nome;
    void (*prepara)(const ArchivioPiccolo &a, const std::string &cartella);
};
const Partenza PARTENZE[] = {
    {"a fresh folder", [](const ArchivioPiccolo &, const std::string &) {}},
    {"a folder played in",
     [](const ArchivioPiccolo &a, const std::string &cartella) {
         std::string m;
         ASSERT_EQ(a.installa(cartella, &m), 1) << m;
         const std::string g = cartella + "/GrandBrume/";
         ASSERT_TRUE(prova::scrivi_file(g + "Brume.prefs", "Language: Italiano\n"));
         ASSERT_TRUE(prova::scrivi_file(g + "HighScores", "record\n"));
         ASSERT_TRUE(prova::scrivi_file(g + "SavedGames/Partita1", "la mia partita"));
         ASSERT_EQ(remove((g + "SavedGames/Grande").c_str()), 0);
         ASSERT_EQ(remove((g + "RecordedGames/Replay1").c_str()), 0);
         ASSERT_TRUE(prova::scrivi_file(g + "Brume", "una versione vecchia"));
     }},
};

void copia_cartella(const std::string &da, const std::string &a) {
    std::error_code ec;
    std::filesystem::remove_all(a, ec);
    if (prova::esiste(da)) std::filesystem::copy(da, a, std::filesystem::copy_options::recursive);
}

std::vector<std::pair<QzPasso, std::string>> s_passi;
int s_visti = 0;
int s_ferma_a = 0;
void registra_passo(QzPasso passo, const char *percorso) {
    s_passi.push_back({passo, percorso});
}
void ferma_al_passo(QzPasso, const char *) {
    if (++s_visti == s_ferma_a) raise(SIGKILL);
}

// An install killed at each of its write points in turn (every file's
// creation beside its name, every piece written, every flush, rename and
// removal), from each starting folder: each player file is as it was or as
// the archive has it, and the next install finishes the job and clears
// what the stopped one left.
TEST(QzInstallaFermata, KilledAtEveryWritePoint) {
    const ArchivioPiccolo a;
    for (const Partenza &partenza : PARTENZE) {
        SCOPED_TRACE(partenza.nome);
        prova::CartellaTemporanea t;
        const std::string modello = t.file("modello");
        partenza.prepara(a, modello);
        const Stato prima = stato_giocatore(a, modello);

        // The write points of an uninterrupted install, and what they are.
        const std::string intera = t.file("intera");
        copia_cartella(modello, intera);
        s_passi.clear();
        qz_scrittura_sonda(registra_passo);
        const int riuscita = a.installa(intera);
        qz_scrittura_sonda(nullptr);
        ASSERT_EQ(riuscita, 1);
        const int n_passi = int(s_passi.size());
        // A player file written reaches the disc before its name does, and
        // so does a sound the PowerPacker pass rewrites in place (its second
        // write); a game file waits for the flush at the install's end.
        std::map<std::string, int> scritture;
        for (size_t i = 1; i < s_passi.size(); i++) {
            if (s_passi[i].first != QzPasso::rinomina) continue;
            const std::string &p = s_passi[i].second;
            const std::string relativo = p.substr(p.find("/GrandBrume/") + 12);
            const int volta = ++scritture[relativo];
            const bool sincronizzato = s_passi[i - 1] == std::pair(QzPasso::sincronizza,
                                                                   p + QZ_SUFFISSO_PROVVISORIO);
            const bool durevole = a.giocatore.count(relativo) == 1 ||
                                  (relativo == "Sounds/MovementMods/Passo" && volta == 2);
            EXPECT_EQ(sincronizzato, durevole) << relativo << ", write " << volta;
        }

        int con_avanzi = 0;
        for (int k = 1; k <= n_passi + 1; k++) {
            SCOPED_TRACE("stopped at write point " + std::to_string(k) + " of " +
                         std::to_string(n_passi));
            const std::string cartella = t.file("k");
            copia_cartella(modello, cartella);
            const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &) {
                s_visti = 0;
                s_ferma_a = k;
                qz_scrittura_sonda(ferma_al_passo);
                return a.installa(cartella);
            });
            if (k <= n_passi)
                ASSERT_EQ(e.segnale, SIGKILL);
            else
                ASSERT_EQ(e.uscita, 1) << "past its last write point the install finishes";
            controlla_giocatore(a, cartella, prima, false);
            if (!avanzi(cartella).empty()) con_avanzi++;

            std::string m;
            ASSERT_EQ(a.installa(cartella, &m), 1) << m;
            controlla_giocatore(a, cartella, prima, true);
            controlla_gioco(a, cartella);
        }
        EXPECT_GT(con_avanzi, 0) << "no stop left a file beside its name: the sweep went untried";
    }
}

// Leftovers the next install would not write over (beside a player file it
// keeps, beside a file no longer in the archive, beside the install's
// marker) are cleared by it, and the files beside them stay.
TEST(QzInstallaFermata, TheNextInstallClearsLeftovers) {
    const ArchivioPiccolo a;
    prova::CartellaTemporanea t;
    const std::string cartella = t.file("install");
    ASSERT_EQ(a.installa(cartella), 1);
    const std::string g = cartella + "/GrandBrume/";
    ASSERT_TRUE(prova::scrivi_file(g + "SavedGames/Partita1", "la mia partita"));
    const std::string s = QZ_SUFFISSO_PROVVISORIO;
    for (const std::string &avanzo :
         {g + "SavedGames/Partita1" + s, g + "SavedGames/Partita2" + s, g + "Dati/Vecchio" + s,
          cartella + "/installato.txt" + s})
        ASSERT_TRUE(prova::scrivi_file(avanzo, "mezzo"));
    ASSERT_EQ(a.installa(cartella), 1);
    EXPECT_EQ(avanzi(cartella), std::vector<std::string>{});
    EXPECT_EQ(prova::leggi_file(g + "SavedGames/Partita1"), "la mia partita");
    controlla_gioco(a, cartella);
}

// The same install on a disc that fills (a file-size limit in a child that
// ignores SIGXFSZ): the install fails and says which file, the player's
// files are as they were or as the archive has them, nothing is left
// beside them, the record of the install before is gone, and an install
// with room finishes.
TEST(QzInstallaFermata, StoppedByAFullDisc) {
    const ArchivioPiccolo a;
    const rlim_t limiti[] = {0, 5, rlim_t(SUONO_PACCATO.size() - 1), QZ_PEZZO_SCRITTURA + 5,
                             rlim_t(a.giocatore.at("SavedGames/Grande").size() - 1)};
    for (const Partenza &partenza : PARTENZE) {
        SCOPED_TRACE(partenza.nome);
        prova::CartellaTemporanea t;
        const std::string modello = t.file("modello");
        partenza.prepara(a, modello);
        const Stato prima = stato_giocatore(a, modello);
        for (const rlim_t limite : limiti) {
            SCOPED_TRACE("files up to " + std::to_string(limite) + " bytes");
            const std::string cartella = t.file("piena");
            copia_cartella(modello, cartella);
            mkdir(cartella.c_str(), 0755);
            ASSERT_TRUE(prova::scrivi_file(cartella + "/installato.txt", "di prima\n"));
            const prova::EsitoFiglio e = prova::nel_figlio([&](std::string &testo) {
                prova::limita_file(limite);
                return a.installa(cartella, &testo);
            });
            EXPECT_EQ(e.uscita, 0);
            EXPECT_EQ(e.testo.rfind("Non riesco a scrivere " + cartella + "/GrandBrume/", 0), 0u)
                << e.testo;
            controlla_giocatore(a, cartella, prima, false);
            EXPECT_EQ(avanzi(cartella), std::vector<std::string>{});
            EXPECT_FALSE(prova::esiste(cartella + "/installato.txt"))
                << "a stopped install leaves no record of a finished one";

            std::string m;
            ASSERT_EQ(a.installa(cartella, &m), 1) << m;
            controlla_giocatore(a, cartella, prima, true);
            controlla_gioco(a, cartella);
        }
    }
}

} // namespace
