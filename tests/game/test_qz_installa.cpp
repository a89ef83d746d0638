// The installer over archives made here with jlha and modifications files
// written here: the archive check, extraction into the game folder with the
// player's files kept, Shorten and PowerPacker members, every QZMOD1 record
// and the paths that may not leave the game folder.
#include <gtest/gtest.h>


#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/qz_installa.h"
#include "game/qz_lha.h"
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

} // namespace
