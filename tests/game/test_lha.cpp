// The LHA reader and writer: archives made at test time by jlha in every
// method and header level, checked byte for byte against the source files
// and against lhasa's extraction of the same archive; hand-built archives
// for what jlha cannot make; hostile archives (truncated at every byte,
// lengths past the end, bad CRCs, names that climb out, oversized members).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/qz_lha.h"
#include "runtime/amiga_percorsi.h"
#include "tests/common/prova_processo.h"

namespace {

namespace fs = std::filesystem;

const char *const kJlha = "/usr/bin/jlha";
const char *const kLhasa = "/usr/bin/lhasa";

// ---- collecting what the reader delivers ----

struct Consegnato {
    std::string percorso;
    std::string dati;
};

struct Raccolta {
    std::vector<Consegnato> membri;
    // Members whose path is listed here are refused by the callback.
    std::vector<std::string> rifiuta;
};

int raccogli(void *contesto, const char *percorso, const uint8_t *dati, size_t n) {
    auto *r = static_cast<Raccolta *>(contesto);
    for (const auto &x : r->rifiuta)
        if (x == percorso) return -1;
    r->membri.push_back({percorso, std::string(reinterpret_cast<const char *>(dati), n)});
    return 0;
}

struct Esito {
    int contati;
    std::vector<Consegnato> membri;
    std::string err;
};

Esito leggi(const std::string &archivio, bool solo_nome = false,
            size_t massimo = LHA_MASSIMO_MEMBRO, std::vector<std::string> rifiuta = {}) {
    Raccolta r;
    r.rifiuta = std::move(rifiuta);
    testing::internal::CaptureStderr();
    int n = lha_estrai_memoria(reinterpret_cast<const uint8_t *>(archivio.data()), archivio.size(),
                               "prova.lha", solo_nome, massimo, &r, raccogli);
    std::string err = testing::internal::GetCapturedStderr();
    return {n, r.membri, err};
}

std::string elenco(const std::vector<Consegnato> &m) {
    std::string s;
    for (const auto &c : m)
        s += c.percorso + " (" + std::to_string(c.dati.size()) + ") ";
    return s;
}

// ---- building archives by hand ----

void le16(std::string &s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void le32(std::string &s, uint32_t v) {
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}

struct Estensione {
    uint8_t tipo;
    std::string dati;
};

// One member header and its packed bytes. crc and originale default to the
// stored data's own.
struct Membro {
    int livello = 0;
    std::string metodo = "-lh0-";
    std::string nome;       // in the base header (levels 0 and 1)
    std::string compressi;  // the data area
    int64_t originale = -1; // unpacked size; -1: the data area's size
    int32_t crc = -1;       // CRC-16 of the data; -1: of compressi
    std::vector<Estensione> estensioni;
    std::string coda_base; // extra bytes at the end of a level-0 header
    // At level 2, the first type-0 extension gets the header's CRC-16 in its
    // first two bytes; this spoils it.
    bool crc_testa_guasto = false;
};

std::string intestazione(const Membro &m) {
    uint32_t originale = m.originale < 0 ? uint32_t(m.compressi.size()) : uint32_t(m.originale);
    uint16_t crc = m.crc < 0 ? crc16(m.compressi.data(), m.compressi.size()) : uint16_t(m.crc);
    std::string est;
    for (size_t i = 0; i < m.estensioni.size(); ++i) {
        const auto &e = m.estensioni[i];
        est += char(e.tipo);
        est += e.dati;
        le16(est, i + 1 < m.estensioni.size() ? uint32_t(m.estensioni[i + 1].dati.size() + 3) : 0);
    }
    uint32_t prima = m.estensioni.empty() ? 0 : uint32_t(m.estensioni[0].dati.size() + 3);
    std::string h;
    if (m.livello == 2) {
        h += "??" + m.metodo;
        le32(h, uint32_t(m.compressi.size()));
        le32(h, originale);
        le32(h, 0x5C210000);
        h += char(0x20);
        h += char(2);
        le16(h, crc);
        h += 'A';
        le16(h, prima);
        h += est;
        h[0] = char(h.size() & 0xFF);
        h[1] = char(h.size() >> 8);
        size_t dove = 26;
        for (const auto &e : m.estensioni) {
            if (e.tipo == 0 && e.dati.size() >= 2) {
                h[dove + 1] = h[dove + 2] = 0;
                uint16_t c = crc16(h.data(), h.size()) ^ (m.crc_testa_guasto ? 1 : 0);
                h[dove + 1] = char(c & 0xFF);
                h[dove + 2] = char(c >> 8);
                break;
            }
            dove += e.dati.size() + 3;
        }
        return h;
    }
    h += "??" + m.metodo;
    le32(h, uint32_t(m.compressi.size() + (m.livello == 1 ? est.size() : 0)));
    le32(h, originale);
    le32(h, 0x5C210000);
    h += char(0x20);
    h += char(m.livello);
    h += char(m.nome.size());
    h += m.nome;
    le16(h, crc);
    if (m.livello == 1) {
        h += 'A';
        le16(h, prima);
    } else {
        h += m.coda_base;
    }
    h[0] = char(h.size() - 2);
    uint8_t somma = 0;
    for (size_t i = 2; i < h.size(); ++i)
        somma = uint8_t(somma + uint8_t(h[i]));
    h[1] = char(somma);
    return m.livello == 1 ? h + est : h;
}

std::string archivio(const std::vector<Membro> &membri) {
    std::string a;
    for (const auto &m : membri)
        a += intestazione(m) + m.compressi;
    return a + std::string(1, '\0');
}

Membro memorizzato(const std::string &nome, const std::string &dati, int livello = 0) {
    Membro m;
    m.livello = livello;
    m.compressi = dati;
    if (livello == 2)
        m.estensioni.push_back({1, nome});
    else
        m.nome = nome;
    return m;
}

// ---- writing -lh5- streams bit by bit (most significant bit first) ----

struct Bit {
    std::string s;
    int n = 0;
    void scrivi(uint32_t v, int bit) {
        for (int i = bit - 1; i >= 0; --i) {
            if (n % 8 == 0) s += '\0';
            if ((v >> i) & 1) s.back() = char(s.back() | (0x80 >> (n % 8)));
            ++n;
        }
    }
};

// A block whose three codes are each a single symbol (count 0, then the
// symbol): every literal/length code is c and every position code p, and
// neither takes any bits. bit_np is the position count width (4 for -lh5-).
void blocco_unico(Bit &b, uint32_t codici, uint32_t c, uint32_t p, int bit_np = 4) {
    b.scrivi(codici, 16);
    b.scrivi(0, 5);
    b.scrivi(0, 5);
    b.scrivi(0, 9);
    b.scrivi(c, 9);
    b.scrivi(0, bit_np);
    b.scrivi(p, bit_np);
}

int decodifica(const std::string &ingresso, std::string &uscita, size_t dimensione, int bit = 13) {
    uscita.assign(dimensione, '\x55');
    return lh_decodifica(reinterpret_cast<const uint8_t *>(ingresso.data()), ingresso.size(),
                         reinterpret_cast<uint8_t *>(uscita.data()), dimensione, bit);
}

// ---- fixtures made with jlha ----

std::string casuale(std::mt19937 &g, size_t n) {
    std::string s(n, '\0');
    for (auto &c : s)
        c = char(g());
    return s;
}

// The files every jlha archive holds: text past 64 KB, random bytes, a
// random block repeated 40 KB later (a match beyond -lh6-'s dictionary but
// inside -lh7-'s), long runs, an empty file, bytes so skewed that their
// codes pass the 12-bit table, and a file in a subfolder.
std::map<std::string, std::string> contenuti() {
    std::mt19937 g(1234);
    std::map<std::string, std::string> f;
    std::string testo;
    const char *parole[] = {"nebbia", "grande",   "brume", "castello",
                            "mare",   "esercito", "oro",   "torre"};
    while (testo.size() < 120000)
        testo += std::string(parole[g() % 8]) + ((g() % 9) ? " " : ".\n");
    f["testo.txt"] = testo;
    f["casuale.bin"] = casuale(g, 70000);
    std::string blocco = casuale(g, 40000);
    f["ripetuto.bin"] = blocco + casuale(g, 1000) + blocco;
    std::string corse;
    while (corse.size() < 300000)
        corse += std::string(1 + g() % 3000, char(g()));
    f["corse.bin"] = corse;
    f["vuoto.txt"] = "";
    std::string sbilanciato;
    while (sbilanciato.size() < 150000) {
        int k = 0;
        while (k < 40 && (g() & 1))
            ++k;
        sbilanciato += char('a' + k);
    }
    f["sbilanciato.bin"] = sbilanciato;
    f["cartella/dentro.txt"] = "nella cartella\n";
    return f;
}

class ArchiviJlha : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        cartella_ = new prova::CartellaTemporanea();
        file_ = new std::map<std::string, std::string>(contenuti());
        fs::create_directory(cartella_->file("cartella"));
        for (const auto &[nome, dati] : *file_)
            ASSERT_TRUE(prova::scrivi_file(cartella_->file(nome), dati));
    }
    static void TearDownTestSuite() {
        delete cartella_;
        delete file_;
    }

    // Makes an archive with jlha's add command ("a", the header level, then
    // "o5".."o7" or "z" for stored) and returns its bytes. The text goes
    // first, so that the first member carries the method asked for.
    static std::string crea(const std::string &opzioni, const std::string &nome,
                            const std::vector<std::string> &quali = {}) {
        prova::Esecuzione e;
        e.eseguibile = kJlha;
        e.argomenti = {"a" + opzioni, nome};
        if (quali.empty()) {
            e.argomenti.push_back("testo.txt");
            for (const auto &f : *file_)
                if (f.first != "testo.txt") e.argomenti.push_back(f.first);
        } else {
            e.argomenti.insert(e.argomenti.end(), quali.begin(), quali.end());
        }
        e.cartella = cartella_->percorso();
        prova::Esito r = prova::esegui(e);
        EXPECT_EQ(r.uscita, 0) << r.err;
        return prova::leggi_file(cartella_->file(nome));
    }

    // lhasa's extraction of the same archive, file by file.
    static std::map<std::string, std::string> estrai_lhasa(const std::string &nome) {
        std::string uscita = cartella_->file("lhasa-" + nome);
        fs::create_directory(uscita);
        prova::Esecuzione e;
        e.eseguibile = kLhasa;
        e.argomenti = {"xqw=" + uscita, nome};
        e.cartella = cartella_->percorso();
        prova::Esito r = prova::esegui(e);
        EXPECT_EQ(r.uscita, 0) << r.err;
        std::map<std::string, std::string> estratti;
        for (const auto &v : fs::recursive_directory_iterator(uscita))
            if (v.is_regular_file())
                estratti[fs::relative(v.path(), uscita).string()] =
                    prova::leggi_file(v.path().string());
        return estratti;
    }

    static prova::CartellaTemporanea *cartella_;
    static std::map<std::string, std::string> *file_;
};

prova::CartellaTemporanea *ArchiviJlha::cartella_;
std::map<std::string, std::string> *ArchiviJlha::file_;

// Every method jlha writes, at every header level: each member comes out
// byte for byte as the source file and as lhasa extracts it, and nothing is
// reported.
TEST_F(ArchiviJlha, EveryMethodAndLevelMatchesSourceAndLhasa) {
    ASSERT_TRUE(prova::esiste(kJlha) && prova::esiste(kLhasa))
        << "tools/prepara.sh installs jlha-utils and lhasa";
    const struct {
        const char *opzione;
        const char *metodo;
    } metodi[] = {{"z", "-lh0-"}, {"o5", "-lh5-"}, {"o6", "-lh6-"}, {"o7", "-lh7-"}};
    for (const auto &m : metodi) {
        for (int livello = 0; livello <= 2; ++livello) {
            std::string nome = std::string("a") + m.opzione + std::to_string(livello) + ".lzh";
            SCOPED_TRACE(nome);
            std::string a = crea(std::to_string(livello) + m.opzione, nome);
            ASSERT_GT(a.size(), 22u);
            // The first member is the text: it must carry the method asked for.
            EXPECT_EQ(a.substr(2, 5), m.metodo);
            EXPECT_EQ(int(a[20]), livello);

            Esito r = leggi(a);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.contati, int(file_->size())) << elenco(r.membri);
            std::map<std::string, std::string> nostri;
            for (const auto &c : r.membri)
                nostri[c.percorso] = c.dati;
            std::map<std::string, std::string> loro = estrai_lhasa(nome);
            ASSERT_EQ(loro.size(), file_->size());
            for (const auto &[percorso, dati] : *file_) {
                ASSERT_EQ(nostri.count(percorso), 1u) << percorso << " in " << elenco(r.membri);
                EXPECT_TRUE(nostri[percorso] == dati)
                    << percorso << " differs from the source file";
                EXPECT_TRUE(nostri[percorso] == loro[percorso])
                    << percorso << " differs from lhasa's";
            }
            // The file entry point reads the same archive the same way, from
            // a mapping whose pages behind each member it gives back.
            Raccolta da_file;
            EXPECT_EQ(lha_estrai_tutto(cartella_->file(nome).c_str(), &da_file, raccogli),
                      int(file_->size()));
            for (const auto &c : da_file.membri) {
                ASSERT_EQ(file_->count(c.percorso), 1u) << c.percorso;
                EXPECT_TRUE(c.dati == file_->at(c.percorso)) << c.percorso << " read from the file";
            }
        }
    }
}

// Cutting real -lh5- archives of each level at every byte: nothing crashes,
// what is delivered is always a leading run of the whole archive's members,
// each one whole and correct, and the reading fails with the cut header's
// line except where the cut falls between two members.
TEST_F(ArchiviJlha, TruncatedAtEveryByteFailsLoudly) {
    const std::vector<std::string> quali{"cartella/dentro.txt", "vuoto.txt", "corse.bin"};
    for (const char *livello : {"0", "1", "2"}) {
        SCOPED_TRACE(livello);
        std::string a =
            crea(std::string(livello) + "o5", std::string("tronco") + livello + ".lzh", quali);
        Esito tutto = leggi(a);
        ASSERT_EQ(tutto.contati, int(quali.size()));
        size_t prima = 0, interi = 0;
        for (size_t n = 0; n <= a.size(); ++n) {
            Esito r = leggi(a.substr(0, n));
            ASSERT_GE(r.membri.size(), prima) << "cut at " << n;
            ASSERT_LE(r.membri.size(), tutto.membri.size());
            for (size_t i = 0; i < r.membri.size(); ++i) {
                ASSERT_EQ(r.membri[i].percorso, tutto.membri[i].percorso) << "cut at " << n;
                ASSERT_TRUE(r.membri[i].dati == tutto.membri[i].dati) << "cut at " << n;
            }
            if (r.contati >= 0) {
                ASSERT_EQ(r.contati, int(r.membri.size()));
                ASSERT_EQ(r.err, "") << "cut at " << n;
                interi++;
            } else {
                ASSERT_EQ(r.err.rfind("[lha] prova.lha: intestazione illeggibile a ", 0), 0u)
                    << "cut at " << n << ": " << r.err;
            }
            prima = r.membri.size();
        }
        EXPECT_EQ(prima, quali.size());
        // After each member (the last one's end lacks only the end byte),
        // and the whole archive.
        EXPECT_EQ(interi, quali.size() + 1);
    }
}

// Damaging the packed bytes of -lh5-/-lh6-/-lh7- members never crashes and
// never delivers wrong data: each member is either exact or refused.
TEST_F(ArchiviJlha, CorruptPackedDataIsNeverDeliveredWrong) {
    std::mt19937 g(99);
    for (const char *o : {"2o5", "2o6", "2o7"}) {
        std::string a = crea(o, std::string("guasto") + o + ".lzh");
        size_t testa =
            uint8_t(a[0]) | (uint8_t(a[1]) << 8); // level 2: the first member is the text
        for (int prova = 0; prova < 150; ++prova) {
            std::string b = a;
            size_t dove = testa + g() % 4000;
            b[dove] = char(b[dove] ^ (1 << (g() % 8)));
            Esito r = leggi(b);
            for (const auto &c : r.membri)
                ASSERT_TRUE(c.dati == file_->at(c.percorso))
                    << o << ": flip at " << dove << " gave wrong " << c.percorso;
        }
    }
}

// A member whose header is spoilt in a real archive is refused, and every
// other member still comes out; at level 2 the header CRC catches it.
TEST_F(ArchiviJlha, ASpoiltNameIsRefusedAtEveryLevel) {
    for (const char *livello : {"0", "1", "2"}) {
        SCOPED_TRACE(livello);
        std::string a = crea(std::string(livello) + "o5", std::string("nome") + livello + ".lzh");
        size_t dove = a.find("testo.txt");
        ASSERT_NE(dove, std::string::npos);
        a[dove] = 'T';
        Esito r = leggi(a);
        EXPECT_EQ(r.contati, int(file_->size()) - 1) << elenco(r.membri);
        EXPECT_EQ(r.err, "[lha] prova.lha: Testo.txt (intestazione rovinata) non estratto\n");
    }
}

// A real -lh5- member whose header announces 20 MB, sum made right: its
// stream runs out long before, and it is refused instead of padded.
TEST_F(ArchiviJlha, AnnouncedSizeBeyondTheStreamIsRefused) {
    std::string a = crea("0o5", "bomba.lzh", {"testo.txt", "vuoto.txt"});
    ASSERT_EQ(a.substr(2, 5), "-lh5-");
    const uint32_t venti = 20u << 20;
    for (int k = 0; k < 4; ++k)
        a[11 + k] = char(venti >> (8 * k));
    uint8_t somma = 0;
    for (size_t i = 2; i < size_t(uint8_t(a[0])) + 2; ++i)
        somma = uint8_t(somma + uint8_t(a[i]));
    a[1] = char(somma);
    Esito r = leggi(a);
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "[lha] prova.lha: testo.txt (dati finiti) non estratto\n");
}

// The extraction tool exits with 1 whenever a member was not extracted or
// the archive could not be read, and says why.
TEST_F(ArchiviJlha, ExtractionToolFailsOnAnyMemberNotExtracted) {
    const std::string strumento = prova::cartella_bin() + "/qz_lha_estrai";
    ASSERT_TRUE(prova::esiste(strumento));
    std::string a = crea("2o5", "strumento.lzh", {"testo.txt", "cartella/dentro.txt"});
    std::string rovinato = a;
    rovinato[rovinato.find("testo.txt")] = 'T';
    std::string tronco = a.substr(0, a.size() - 20);
    const struct {
        const char *caso;
        std::string archivio;
        int uscita;
        const char *out;
        const char *err;
    } casi[] = {
        {"whole", a, 0, "2 file estratti\n", ""},
        {"spoilt header", rovinato, 1, "1 file estratti\n",
         "(intestazione rovinata) non estratto\n1 file non estratti\n"},
        {"truncated", tronco, 1, "", "intestazione illeggibile a "},
        {"empty", "", 1, "", "intestazione illeggibile a 0\n"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        prova::CartellaTemporanea t;
        ASSERT_TRUE(prova::scrivi_file(t.file("a.lzh"), c.archivio));
        prova::Esecuzione e;
        e.eseguibile = strumento;
        e.argomenti = {t.file("a.lzh"), t.percorso()};
        prova::Esito r = prova::esegui(e);
        EXPECT_EQ(r.uscita, c.uscita) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.uscita == 0) {
            EXPECT_EQ(prova::leggi_file(t.file("cartella/dentro.txt")),
                      file_->at("cartella/dentro.txt"));
        }
    }
}

// ---- hand-built archives ----

TEST(Crc16, MatchesCheckValueAndBitwiseDefinition) {
    EXPECT_EQ(crc16("123456789", 9), 0xBB3D);
    EXPECT_EQ(crc16("", 0), 0);
    std::mt19937 g(5);
    std::string d = casuale(g, 3000);
    uint16_t atteso = 0;
    for (unsigned char c : d) {
        atteso ^= c;
        for (int k = 0; k < 8; ++k)
            atteso = (atteso & 1) ? uint16_t((atteso >> 1) ^ 0xA001) : uint16_t(atteso >> 1);
    }
    EXPECT_EQ(crc16(d.data(), d.size()), atteso);
}

TEST(LhaCrea, ThreeCharacterNameAndFiveBytes) {
    prova::CartellaTemporanea t;
    std::string percorso = t.file("uno.lha");
    ASSERT_EQ(lha_crea(percorso.c_str(), "abc", "ciao!", 5), 0);
    std::string a = prova::leggi_file(percorso);
    ASSERT_EQ(a.size(), 33u);
    std::string atteso;
    atteso += char(25);
    atteso += '?';
    atteso += "-lh0-";
    le32(atteso, 5);
    le32(atteso, 5);
    atteso += std::string("\x00\x00\x21\x5C\x20\x00\x03", 7) + "abc";
    le16(atteso, crc16("ciao!", 5));
    uint8_t somma = 0;
    for (size_t i = 2; i < atteso.size(); ++i)
        somma = uint8_t(somma + uint8_t(atteso[i]));
    atteso[1] = char(somma);
    atteso += std::string("ciao!") + '\0';
    EXPECT_TRUE(a == atteso);

    Raccolta r;
    EXPECT_EQ(lha_estrai_tutto(percorso.c_str(), &r, raccogli), 1);
    ASSERT_EQ(r.membri.size(), 1u);
    EXPECT_EQ(r.membri[0].percorso, "abc");
    EXPECT_EQ(r.membri[0].dati, "ciao!");

    // lhasa reads what we write, and checks its CRC.
    prova::Esecuzione e;
    e.eseguibile = kLhasa;
    e.argomenti = {"pq", percorso};
    prova::Esito l = prova::esegui(e);
    EXPECT_EQ(l.uscita, 0) << l.err;
    EXPECT_EQ(l.out, "ciao!");
}

TEST(LhaCrea, LongNamesAreCutTo200AndEmptyDataWork) {
    prova::CartellaTemporanea t;
    std::string percorso = t.file("lungo.lha");
    std::string nome(250, 'n');
    ASSERT_EQ(lha_crea(percorso.c_str(), nome.c_str(), "", 0), 0);
    Raccolta r;
    EXPECT_EQ(lha_estrai_tutto(percorso.c_str(), &r, raccogli), 1);
    ASSERT_EQ(r.membri.size(), 1u);
    EXPECT_EQ(r.membri[0].percorso, std::string(200, 'n'));
    EXPECT_EQ(r.membri[0].dati, "");
    EXPECT_EQ(prova::leggi_file(percorso).size(), 200u + 24 + 1);

    EXPECT_EQ(lha_crea(t.file("manca/x.lha").c_str(), "x", "x", 1), -1);
}

// A missing file or a folder cannot be opened; an empty file, one that is
// only the end byte, and files of other kinds hold no header at 0.
TEST(LhaLettura, MissingEmptyOrForeignFileIsMinusOne) {
    prova::CartellaTemporanea t;
    Raccolta r;
    EXPECT_EQ(lha_estrai_tutto(t.file("nessuno.lha").c_str(), &r, raccogli), -1);
    EXPECT_EQ(lha_estrai(t.percorso().c_str(), &r, raccogli), -1);
    const struct {
        const char *caso;
        std::string dati;
    } casi[] = {
        {"empty", ""},
        {"only the end byte", std::string(1, '\0')},
        {"a hunk file", std::string("\0\0\x03\xF3\0\0\0\0\0\0\0\x01", 12) + std::string(40, '\0')},
        {"text", "Questo non e' un archivio, ma un testo qualunque di qualche riga.\n"},
        {"text with a 0 at the level's place",
         std::string("abcdefghijklmnopqrst\0uvwxyz0123456789", 37)},
        {"21 bytes", std::string(21, 'x')},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        std::string f = t.file("prova.lha");
        ASSERT_TRUE(prova::scrivi_file(f, c.dati));
        int non_estratti = -5;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lha_estrai_tutto(f.c_str(), &r, raccogli, &non_estratti), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[lha] " + f + ": intestazione illeggibile a 0\n");
        EXPECT_EQ(non_estratti, 0);
        EXPECT_TRUE(r.membri.empty());
    }
}

// Names as the three header levels and various archivers store them.
TEST(LhaLettura, MemberPathsAtEveryLevel) {
    const struct {
        const char *caso;
        Membro m;
        const char *percorso;
    } casi[] = {
        {"level 0 backslash", memorizzato("sub\\h.txt", "x"), "sub/h.txt"},
        {"level 0 $FF", memorizzato("sub\xFFh.txt", "x"), "sub/h.txt"},
        {"level 0 comment after NUL", memorizzato(std::string("nome.txt\0un commento", 20), "x"),
         "nome.txt"},
        {"level 0 extra header bytes",
         [] {
             Membro m = memorizzato("u.txt", "x");
             m.coda_base = "UXYZ";
             return m;
         }(),
         "u.txt"},
        {"level 1 folder with $FF",
         [] {
             Membro m = memorizzato("hello.txt", "x", 1);
             m.estensioni = {{2, "subdir\xFF"}};
             return m;
         }(),
         "subdir/hello.txt"},
        {"level 1 folder without $FF",
         [] {
             Membro m = memorizzato("hello.txt", "x", 1);
             m.estensioni = {{0x40, "zz"}, {2, "subdir"}};
             return m;
         }(),
         "subdir/hello.txt"},
        {"level 1 name extension replaces the base name",
         [] {
             Membro m = memorizzato("BREVE", "x", 1);
             m.estensioni = {{1, "nome_lungo.txt"}};
             return m;
         }(),
         "nome_lungo.txt"},
        {"level 2 folder with $FF",
         [] {
             Membro m = memorizzato("hello.txt", "x", 2);
             m.estensioni.insert(m.estensioni.begin(), Estensione{2, "a\xFF"
                                                                     "b\xFF"});
             return m;
         }(),
         "a/b/hello.txt"},
        {"level 2 folder without $FF",
         [] {
             Membro m = memorizzato("hello.txt", "x", 2);
             m.estensioni.push_back({0, "\x12\x34"});
             m.estensioni.push_back({2, "subdir"});
             return m;
         }(),
         "subdir/hello.txt"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        Esito r = leggi(archivio({c.m, memorizzato("dopo", "y")}));
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(r.contati, 2) << elenco(r.membri);
        EXPECT_EQ(r.membri[0].percorso, c.percorso);
        EXPECT_EQ(r.membri[0].dati, "x");
        EXPECT_EQ(r.membri[1].percorso, "dopo");
    }
    // lha_estrai hands over the bare name.
    Membro m = memorizzato("hello.txt", "x", 2);
    m.estensioni.push_back({2, "a\xFF"
                               "b\xFF"});
    Esito r = leggi(archivio({m}), true);
    ASSERT_EQ(r.membri.size(), 1u);
    EXPECT_EQ(r.membri[0].percorso, "hello.txt");
}

TEST(LhaLettura, FoldersAreSkippedSilently) {
    Membro d = memorizzato("cartella", "");
    d.metodo = "-lhd-";
    Membro d2 = memorizzato("", "", 2);
    d2.metodo = "-lhd-";
    d2.estensioni = {{2, "vuota\xFF"}};
    Membro barra = memorizzato("altra/", "");
    Esito r = leggi(archivio({d, d2, barra, memorizzato("f", "z")}));
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.contati, 1);
    EXPECT_EQ(r.membri[0].percorso, "f");
}

// With folders asked for: a folder member reaches the callback with its
// path ending in "/" (given or not), a folder whose name leaves the
// destination is refused as unsafe, and one the callback refuses is
// reported with its method; both count as not extracted, and the files
// after them are still read.
TEST(LhaLettura, FolderMembersWhenAskedForAndTheUnsafeOnesRefused) {
    auto cartella = [](const char *nome) {
        Membro m = memorizzato(nome, "");
        m.metodo = "-lhd-";
        return m;
    };
    const std::string a = archivio({cartella("buona"), cartella("../fuori"), cartella("/radice/"),
                                    cartella("rifiutata"), memorizzato("f", "z")});
    Raccolta r;
    r.rifiuta = {"rifiutata/"};
    struct Rifiuti {
        static void di(void *contesto, const char *percorso) {
            static_cast<Raccolta *>(contesto)->rifiuta.push_back(std::string("rifiutato:") + percorso);
        }
    };
    const LhaOpzioni opzioni = {true, Rifiuti::di};
    int non_estratti = -1;
    testing::internal::CaptureStderr();
    const int n = lha_estrai_memoria(reinterpret_cast<const uint8_t *>(a.data()), a.size(),
                                     "prova.lha", false, LHA_MASSIMO_MEMBRO, &r, raccogli,
                                     &non_estratti, &opzioni);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(non_estratti, 3);
    ASSERT_EQ(r.membri.size(), 2u) << elenco(r.membri);
    EXPECT_EQ(r.membri[0].percorso, "buona/");
    EXPECT_EQ(r.membri[0].dati, "");
    EXPECT_EQ(r.membri[1].percorso, "f");
    EXPECT_EQ(err, "[lha] prova.lha: ../fuori/ (nome non sicuro) non estratto\n"
                   "[lha] prova.lha: /radice/ (nome non sicuro) non estratto\n"
                   "[lha] prova.lha: rifiutata/ (-lhd-) non estratto\n");
    const std::vector<std::string> attesi = {"rifiutata/", "rifiutato:../fuori/",
                                             "rifiutato:/radice/", "rifiutato:rifiutata/"};
    EXPECT_EQ(r.rifiuta, attesi);
}

// Stored methods copy; the other methods are reported and skipped, and the
// next member is still read.
TEST(LhaLettura, MethodsOutsideTheFiveAreReportedAndSkipped) {
    Membro lz4 = memorizzato("lz4.bin", "dati lz4");
    lz4.metodo = "-lz4-";
    std::vector<Membro> membri{lz4};
    for (const char *metodo : {"-lh4-", "-lzs-", "-lz5-", "-lh1-", "-lh8-", "-pm2-"}) {
        Membro m = memorizzato(std::string("x") + metodo, "qualcosa");
        m.metodo = metodo;
        membri.push_back(m);
    }
    membri.push_back(memorizzato("ultimo", "fine"));
    Esito r = leggi(archivio(membri));
    ASSERT_EQ(r.contati, 2) << elenco(r.membri);
    EXPECT_EQ(r.membri[0].dati, "dati lz4");
    EXPECT_EQ(r.membri[1].percorso, "ultimo");
    EXPECT_EQ(r.err, "[lha] prova.lha: x-lh4- (metodo -lh4- non gestito) non estratto\n"
                     "[lha] prova.lha: x-lzs- (metodo -lzs- non gestito) non estratto\n"
                     "[lha] prova.lha: x-lz5- (metodo -lz5- non gestito) non estratto\n"
                     "[lha] prova.lha: x-lh1- (metodo -lh1- non gestito) non estratto\n"
                     "[lha] prova.lha: x-lh8- (metodo -lh8- non gestito) non estratto\n"
                     "[lha] prova.lha: x-pm2- (metodo -pm2- non gestito) non estratto\n");
}

TEST(LhaLettura, CrcChecksAndStoredSizes) {
    Membro sbagliato = memorizzato("sbagliato", "abcdef");
    sbagliato.crc = crc16("abcdef", 6) ^ 1;
    Membro corto = memorizzato("corto", "abc");
    corto.originale = 4; // stored, but fewer bytes packed than unpacked
    Membro lungo = memorizzato("lungo", "abcdef");
    lungo.originale = 3;
    lungo.crc = crc16("abc", 3); // more packed than unpacked: the first 3
    Esito r = leggi(archivio({sbagliato, corto, lungo, memorizzato("dopo", "d")}));
    ASSERT_EQ(r.contati, 2) << elenco(r.membri);
    EXPECT_EQ(r.membri[0].percorso, "lungo");
    EXPECT_EQ(r.membri[0].dati, "abc");
    EXPECT_EQ(r.membri[1].percorso, "dopo");
    EXPECT_EQ(r.err, "[lha] prova.lha: CRC sbagliato in sbagliato\n"
                     "[lha] prova.lha: sbagliato (-lh0-) non estratto\n"
                     "[lha] prova.lha: corto (dati finiti) non estratto\n");
}

// A header whose sum (levels 0 and 1) or CRC extension (level 2) does not
// match its bytes is refused, and the next member is read. Whatever header
// byte is spoilt, the member is never delivered under a damaged name.
TEST(LhaLettura, SpoiltHeadersAreRefused) {
    Membro uno = memorizzato("uno.txt", "dati", 1);
    uno.estensioni = {{0x40, "zz"}};
    Membro due = memorizzato("due.txt", "dati", 2);
    due.estensioni.insert(due.estensioni.begin(), Estensione{0, std::string("\0\0\x20", 3)});
    // The bytes each check covers, past the fields that say where things are
    // (sizes, method dashes, level, name length, extension sizes).
    auto intervallo = [](size_t da, size_t a) {
        std::vector<size_t> v;
        for (size_t i = da; i < a; ++i)
            v.push_back(i);
        return v;
    };
    auto unisci = [](std::vector<std::vector<size_t>> parti) {
        std::vector<size_t> v;
        for (const auto &p : parti)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const struct {
        Membro m;
        std::vector<size_t> controllati;
    } casi[] = {
        // Sum, method letters, unpacked size, time, attribute, name, data CRC.
        {memorizzato("zero.txt", "dati"),
         unisci({{1}, intervallo(3, 6), intervallo(11, 20), intervallo(22, 32)})},
        // The same, and the OS byte.
        {uno, unisci({{1}, intervallo(3, 6), intervallo(11, 20), intervallo(22, 32)})},
        // Method letters, sizes, time, data CRC, OS byte, the header CRC
        // itself and the name in its extension.
        {due, unisci({intervallo(3, 6), intervallo(11, 20), intervallo(21, 24), intervallo(27, 30),
                      intervallo(33, 40)})},
    };
    const std::string dopo = intestazione(memorizzato("dopo", "d")) + "d" + std::string(1, '\0');
    for (const auto &c : casi) {
        SCOPED_TRACE(c.m.livello);
        const std::string testa = intestazione(c.m);
        ASSERT_EQ(leggi(testa + c.m.compressi + dopo).contati, 2);
        // A level-1 header's extensions lie outside its sum, and spoiling
        // the type of a level-2 CRC extension leaves nothing to check.
        const size_t fine = c.m.livello == 1 ? size_t(uint8_t(testa[0])) + 2 : testa.size();
        for (size_t i = 0; i < fine; ++i) {
            if (c.m.livello == 2 && i == 26) continue;
            std::string a = testa + c.m.compressi + dopo;
            a[i] = char(a[i] ^ 0x04);
            Esito r = leggi(a);
            const bool controllato = std::count(c.controllati.begin(), c.controllati.end(), i) > 0;
            if (controllato) {
                ASSERT_EQ(r.contati, 1) << "byte " << i << ": " << r.err;
                EXPECT_EQ(r.membri[0].percorso, "dopo");
                EXPECT_EQ(r.err.find("(intestazione rovinata) non estratto\n"),
                          r.err.size() - strlen("(intestazione rovinata) non estratto\n"))
                    << "byte " << i << ": " << r.err;
            } else {
                ASSERT_LE(r.membri.size(), 1u) << "byte " << i;
                if (!r.membri.empty()) {
                    EXPECT_EQ(r.membri[0].percorso, "dopo") << "byte " << i;
                }
            }
        }
    }
    due.crc_testa_guasto = true;
    Esito r = leggi(archivio({due, memorizzato("dopo", "d")}));
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "[lha] prova.lha: due.txt (intestazione rovinata) non estratto\n");
}

TEST(LhaLettura, CallbackRefusalIsReportedAndNotCounted) {
    Esito r = leggi(archivio({memorizzato("no", "1"), memorizzato("si", "2")}), false,
                    LHA_MASSIMO_MEMBRO, {"no"});
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "[lha] prova.lha: no (-lh0-) non estratto\n");
}

// Names that would land outside the destination folder are refused with
// the member's line, and reading goes on.
TEST(LhaLettura, NamesThatClimbOutAreRefused) {
    auto cartella = [](const char *c, const char *n) {
        Membro m = memorizzato(n, "male", 2);
        m.estensioni.push_back({2, c});
        return m;
    };
    const struct {
        Membro m;
        const char *stampato;
    } casi[] = {
        {memorizzato("/etc/passwd", "male"), "/etc/passwd"},
        {memorizzato("../fuori", "male"), "../fuori"},
        {memorizzato("a/../../fuori", "male"), "a/../../fuori"},
        {memorizzato("..\\fuori", "male"), "../fuori"},
        {memorizzato("a\\..\\..\\fuori", "male"), "a/../../fuori"},
        {memorizzato("\\radice", "male"), "/radice"},
        {memorizzato("C:\\Windows\\x", "male"), "C:/Windows/x"},
        {memorizzato("C:x", "male"), "C:x"},
        {memorizzato("..", "male"), ".."},
        {memorizzato("\xFF"
                     "etc",
                     "male", 1),
         "/etc"},
        {cartella("..\xFF", "x"), "../x"},
        {cartella("\xFF"
                  "abs\xFF",
                  "x"),
         "/abs/x"},
        {cartella("ok\xFF..\xFF", "x"), "ok/../x"},
        {cartella("a", ".."), "a/.."},
        {memorizzato("", "male", 0), ""},
        {memorizzato("esc\x1b[2J/../x\x07", "male"), "esc?[2J/../x?"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.stampato);
        Esito r = leggi(archivio({c.m, memorizzato("..buono", "bene")}));
        ASSERT_EQ(r.contati, 1) << elenco(r.membri);
        EXPECT_EQ(r.membri[0].percorso, "..buono");
        EXPECT_EQ(r.err, std::string("[lha] prova.lha: ") + c.stampato +
                             " (nome non sicuro) non estratto\n");
    }
}

TEST(Percorsi, RestaDentro) {
    const struct {
        const char *percorso;
        bool dentro;
    } casi[] = {
        {"a", true},          {"a/b/c.txt", true}, {"a/./b", true},   {"..a", true},
        {"a..", true},        {"a/..b/c", true},   {"a//b", true},    {"...", true},
        {"", false},          {"/a", false},       {"\\a", false},    {"..", false},
        {"../a", false},      {"a/..", false},     {"a/../b", false}, {"a\\..\\b", false},
        {"..\\a", false},     {"C:a", false},      {"c:\\a", false},  {"a/b:c", false},
        {"a/../../b", false}, {"a/b/..", false},   {"./../a", false}, {"a\\..", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(percorso_resta_dentro(c.percorso), c.dentro) << '"' << c.percorso << '"';
    EXPECT_FALSE(percorso_resta_dentro(nullptr));
    EXPECT_TRUE(percorso_resta_dentro_n("ab/..", 3));
    EXPECT_FALSE(percorso_resta_dentro_n("a\0b", 3));
}

// A header announcing more than the cap is refused before anything is
// allocated; the cap itself is allowed.
TEST(LhaLettura, SizesAboveTheCapAreRefused) {
    Membro enorme = memorizzato("enorme", "");
    enorme.metodo = "-lh5-";
    enorme.originale = int64_t(LHA_MASSIMO_MEMBRO) + 1;
    Membro massimo = enorme;
    massimo.nome = "massimo";
    massimo.originale = 0xFFFFFFFF;
    Esito r = leggi(archivio({enorme, massimo, memorizzato("piccolo", "p")}));
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "[lha] prova.lha: enorme (-lh5-, 268435457 byte: oltre il limite di "
                     "268435456) non estratto\n"
                     "[lha] prova.lha: massimo (-lh5-, 4294967295 byte: oltre il limite di "
                     "268435456) non estratto\n");

    std::string dieci(10, 'd');
    r = leggi(archivio({memorizzato("dieci", dieci), memorizzato("undici", dieci + "u")}), false,
              10);
    ASSERT_EQ(r.contati, 1);
    EXPECT_EQ(r.membri[0].percorso, "dieci");
    EXPECT_EQ(r.err,
              "[lha] prova.lha: undici (-lh0-, 11 byte: oltre il limite di 10) non estratto\n");
}

// Headers that do not fit end the reading with -1 and their offset; what
// came before has been delivered.
TEST(LhaLettura, BrokenHeadersEndTheReading) {
    std::string primo = intestazione(memorizzato("primo", "1")) + "1";
    auto con = [&](const std::string &coda) { return primo + coda; };
    Membro lungo = memorizzato("lungo", "abc");
    std::string oltre = intestazione(lungo) + "ab"; // data one byte short
    Membro livello3 = memorizzato("l3", "x");
    std::string l3 = intestazione(livello3) + "x";
    l3[20] = 3;
    Membro due = memorizzato("due", "x", 2);
    std::string totale_oltre = intestazione(due) + "x";
    totale_oltre[0] = char(0xF0); // total header size past the end
    Membro est = memorizzato("est", "x", 2);
    std::string est_rotta = intestazione(est) + "x";
    est_rotta[24] = 2; // a first extension too short to hold its fields
    Membro uno = memorizzato("uno", "x", 1);
    uno.estensioni = {{2, "c\xFF"}};
    std::string uno_oltre = intestazione(uno) + "x";
    uno_oltre[7] = 1; // packed size smaller than its own extension headers
    std::string nome_oltre = intestazione(memorizzato("n", "x"));
    nome_oltre[21] = char(200);
    std::string s_corto = intestazione(memorizzato("nome", "x")) + "x";
    s_corto[0] = 10; // header size byte too small for the name and CRC
    std::string trattini = intestazione(memorizzato("t", "x")) + "x";
    trattini[6] = 'x'; // a method field not of the form "-xxx-"
    Membro ultimo_est = memorizzato("u", "x", 1);
    ultimo_est.estensioni = {{2, "c\xFF"}};
    std::string est_oltre = intestazione(ultimo_est); // its extension cut off
    est_oltre.resize(est_oltre.size() - 3);
    const struct {
        const char *caso;
        std::string a;
    } casi[] = {
        {"data past the end", con(oltre)},
        {"level 3", con(l3 + primo)},
        {"level-2 size past the end", con(totale_oltre)},
        {"level-2 extension too short", con(est_rotta + primo)},
        {"level-1 extensions larger than the packed size", con(uno_oltre + primo)},
        {"name past the end", con(nome_oltre)},
        {"header size byte too small", con(s_corto + primo)},
        {"method without its dashes", con(trattini + primo)},
        {"level-1 extension past the end", con(est_oltre)},
        {"fewer than 22 bytes", con(std::string(21, 'x'))},
        {"1 byte", con("x")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        Esito r = leggi(c.a);
        EXPECT_EQ(r.contati, -1);
        ASSERT_EQ(r.membri.size(), 1u) << elenco(r.membri);
        EXPECT_EQ(r.membri[0].percorso, "primo");
        EXPECT_EQ(r.err, "[lha] prova.lha: intestazione illeggibile a " +
                             std::to_string(primo.size()) + "\n");
    }
    // Without the end byte, the file's end right after a member ends the
    // archive as well.
    Esito r = leggi(primo);
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "");
}

// A hand-built archive of every level, cut at every byte: only members that
// lie wholly before the cut come out, and unless the cut falls between two
// members the reading ends with -1 at the cut member's header.
TEST(LhaLettura, HandBuiltArchiveTruncatedAtEveryByte) {
    Membro uno = memorizzato("uno.txt", "primo membro", 1);
    uno.estensioni = {{2, "c1\xFF"}};
    Membro due = memorizzato("due.txt", "secondo", 2);
    due.estensioni.push_back({2, "c2\xFF"});
    std::vector<Membro> membri{memorizzato("zero.txt", "livello zero"), uno, due};
    std::vector<size_t> fini;
    std::string a;
    for (const auto &m : membri) {
        a += intestazione(m) + m.compressi;
        fini.push_back(a.size());
    }
    a += '\0';
    for (size_t n = 0; n <= a.size(); ++n) {
        Esito r = leggi(a.substr(0, n));
        int attesi = int(std::count_if(fini.begin(), fini.end(), [&](size_t f) { return f <= n; }));
        ASSERT_EQ(int(r.membri.size()), attesi) << "cut at " << n << ": " << elenco(r.membri);
        const bool tra_membri = n > 0 && (n == a.size() || std::count(fini.begin(), fini.end(), n));
        if (tra_membri) {
            EXPECT_EQ(r.contati, attesi) << "cut at " << n;
            EXPECT_EQ(r.err, "") << "cut at " << n;
        } else {
            EXPECT_EQ(r.contati, -1) << "cut at " << n;
            const size_t testa = attesi == 0 ? 0 : fini[size_t(attesi) - 1];
            EXPECT_EQ(r.err,
                      "[lha] prova.lha: intestazione illeggibile a " + std::to_string(testa) + "\n")
                << "cut at " << n;
        }
    }
}

// ---- the decoder on hand-made streams ----

TEST(LhDecodifica, SingleCodeBlocksAndMatches) {
    // Literal 'A' five times, then a block of length-3 matches at distance 1.
    Bit b;
    blocco_unico(b, 5, 'A', 0);
    blocco_unico(b, 2, 256, 0);
    std::string uscita;
    ASSERT_EQ(decodifica(b.s, uscita, 11), 1);
    EXPECT_EQ(uscita, "AAAAAAAAAAA");
    // The output size cuts the last match short.
    ASSERT_EQ(decodifica(b.s, uscita, 9), 1);
    EXPECT_EQ(uscita, "AAAAAAAAA");
    // -lh6-/-lh7- count their position codes in 5 bits; position code 3 is
    // distance 2^2 + 2 extra bits + 1.
    Bit c;
    blocco_unico(c, 4, 'x', 0, 5);
    c.scrivi(1, 16); // one code: a length-4 match
    c.scrivi(0, 5);
    c.scrivi(0, 5);
    c.scrivi(0, 9);
    c.scrivi(257, 9);
    c.scrivi(0, 5);
    c.scrivi(3, 5);
    c.scrivi(0, 2); // distance 4 + 0 + 1 = 5: one more than written
    for (int bit : {15, 16})
        ASSERT_EQ(decodifica(c.s, uscita, 8, bit), 0) << bit;
}

TEST(LhDecodifica, Failures) {
    std::string uscita;
    Bit primo;
    blocco_unico(primo, 1, 256, 0); // a match before any byte
    EXPECT_EQ(decodifica(primo.s, uscita, 3), 0);
    Bit unico_fuori;
    blocco_unico(unico_fuori, 1, 510, 0); // single literal code out of range
    EXPECT_EQ(decodifica(unico_fuori.s, uscita, 1), 0);
    Bit pos_fuori;
    blocco_unico(pos_fuori, 1, 'a', 14); // single position code out of range for -lh5-
    EXPECT_EQ(decodifica(pos_fuori.s, uscita, 1), 0);
    Bit incompleto; // pre-tree of one code of length 1: half the code space
    incompleto.scrivi(1, 16);
    incompleto.scrivi(1, 5);
    incompleto.scrivi(1, 3);
    EXPECT_EQ(decodifica(incompleto.s, uscita, 1), 0);
    Bit troppi; // more pre-tree lengths than codes
    troppi.scrivi(1, 16);
    troppi.scrivi(20, 5);
    EXPECT_EQ(decodifica(troppi.s, uscita, 1), 0);
    // Corrupt code lengths, with input enough left that the stream cannot
    // have run out: the failure is the data's.
    auto rovinato = [](const Bit &b) {
        std::string ingresso = b.s + std::string(16, '\0');
        std::string uscita(1, '\x55');
        bool finiti = true;
        const int r = lh_decodifica(reinterpret_cast<const uint8_t *>(ingresso.data()),
                                    ingresso.size(), reinterpret_cast<uint8_t *>(uscita.data()),
                                    uscita.size(), 13, &finiti);
        return r == 0 && !finiti;
    };
    Bit lunga; // a pre-tree length of 7 + ten unary 1-bits: 17, past 16
    lunga.scrivi(1, 16);
    lunga.scrivi(1, 5);
    lunga.scrivi(7, 3);
    lunga.scrivi(0x3FF, 10);
    EXPECT_TRUE(rovinato(lunga));
    Bit troppe_c; // a good pre-tree, then 511 literal/length lengths of 510
    troppe_c.scrivi(1, 16);
    troppe_c.scrivi(4, 5);
    troppe_c.scrivi(0, 3);
    troppe_c.scrivi(0, 3);
    troppe_c.scrivi(1, 3);
    troppe_c.scrivi(0, 2);
    troppe_c.scrivi(1, 3);
    troppe_c.scrivi(511, 9);
    EXPECT_TRUE(rovinato(troppe_c));
    // Good data with dictionary bits the format does not have.
    Bit buono;
    blocco_unico(buono, 1, 'a', 0);
    EXPECT_EQ(decodifica(buono.s, uscita, 1, 13), 1);
    EXPECT_EQ(decodifica(buono.s, uscita, 1, 12), 0);
    EXPECT_EQ(decodifica(buono.s, uscita, 1, 17), 0);
}

// A stream that needs bits past its end fails, however little it needs,
// and says so; one that ends exactly where its last code does succeeds.
TEST(LhDecodifica, RunningOutOfInputFails) {
    auto prova = [](const std::string &ingresso, size_t dimensione, int bit = 13) {
        std::string uscita(dimensione, '\x55');
        bool finiti = false;
        int r = lh_decodifica(reinterpret_cast<const uint8_t *>(ingresso.data()), ingresso.size(),
                              reinterpret_cast<uint8_t *>(uscita.data()), dimensione, bit, &finiti);
        return std::make_pair(r, finiti);
    };
    // Zero bits would be a 65,536-code block of the single literal 0.
    EXPECT_EQ(prova("", 70000), std::make_pair(0, true));
    // Single-code blocks take no bits per code: 52 bits of block header.
    Bit b;
    blocco_unico(b, 3, 'z', 0);
    ASSERT_EQ(b.n, 52);
    EXPECT_EQ(prova(b.s, 3), std::make_pair(1, false));
    // Three codes announced, four wanted: the next block's header would
    // come from past the end.
    EXPECT_EQ(prova(b.s, 4), std::make_pair(0, true));
    // The header cut short by its last byte.
    EXPECT_EQ(prova(b.s.substr(0, b.s.size() - 1), 3), std::make_pair(0, true));

    // Codes of one bit each: 'a' is 0 and 'b' is 1, through a pre-tree
    // whose symbols 2 (a run of 20 + 9 bits of zero lengths) and 3 (length
    // 1) are 0 and 1.
    Bit c;
    c.scrivi(100, 16); // codes in the block
    c.scrivi(4, 5);    // pre-tree lengths: 0, 0, 1, no run, 1
    c.scrivi(0, 3);
    c.scrivi(0, 3);
    c.scrivi(1, 3);
    c.scrivi(0, 2);
    c.scrivi(1, 3);
    c.scrivi(99, 9); // 99 literal/length lengths:
    c.scrivi(0, 1);  //   97 zeros,
    c.scrivi(97 - 20, 9);
    c.scrivi(1, 1); //   'a' 1,
    c.scrivi(1, 1); //   'b' 1
    c.scrivi(0, 4); // position: the single code 0
    c.scrivi(0, 4);
    ASSERT_EQ(c.n, 64);
    c.scrivi(0b0110, 4); // "abba", then four bits of the last byte
    std::string uscita;
    ASSERT_EQ(decodifica(c.s, uscita, 4), 1);
    EXPECT_EQ(uscita, "abba");
    // The last byte's spare bits are input: they read as 'a'.
    ASSERT_EQ(decodifica(c.s, uscita, 8), 1);
    EXPECT_EQ(uscita, "abbaaaaa");
    EXPECT_EQ(prova(c.s, 9), std::make_pair(0, true));
    EXPECT_EQ(prova(c.s.substr(0, 8), 4), std::make_pair(0, true));
    EXPECT_EQ(prova(c.s.substr(0, 8), 1), std::make_pair(0, true));
}

// A few bytes that announce 20 MB: the member is refused as soon as its
// stream runs out, and the next one is read.
TEST(LhaLettura, ShortStreamsAnnouncingMegabytesAreRefused) {
    Bit b;
    blocco_unico(b, 3, 'z', 0);
    for (const std::string &flusso : {std::string(), b.s}) {
        SCOPED_TRACE(flusso.size());
        Membro m = memorizzato("b", flusso);
        m.metodo = "-lh5-";
        m.originale = 20 << 20;
        m.crc = 0;
        Esito r = leggi(archivio({m}));
        EXPECT_EQ(r.contati, 0);
        EXPECT_EQ(r.err, "[lha] prova.lha: b (dati finiti) non estratto\n");
        if (flusso.empty()) {
            EXPECT_EQ(archivio({m}).size(), 26u);
        }
        r = leggi(archivio({m, memorizzato("dopo", "d")}));
        EXPECT_EQ(r.contati, 1);
        ASSERT_EQ(r.membri.size(), 1u);
        EXPECT_EQ(r.membri[0].percorso, "dopo");
    }
    // Through the file, the count of members not extracted.
    prova::CartellaTemporanea t;
    Membro m = memorizzato("b", b.s);
    m.metodo = "-lh6-";
    m.originale = 20 << 20;
    ASSERT_TRUE(prova::scrivi_file(t.file("bomba.lha"), archivio({m, memorizzato("d", "d")})));
    Raccolta r;
    int non_estratti = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(lha_estrai_tutto(t.file("bomba.lha").c_str(), &r, raccogli, &non_estratti), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("b (dati finiti) non estratto"),
              std::string::npos);
    EXPECT_EQ(non_estratti, 1);
}

// A -lh5- member in an archive whose first match reaches before the start.
TEST(LhaLettura, Lh5MatchBeforeStartFailsTheMember) {
    Bit b;
    blocco_unico(b, 1, 257, 3);
    Membro m = memorizzato("distanza", b.s);
    m.metodo = "-lh5-";
    m.originale = 4;
    m.crc = 0;
    Esito r = leggi(archivio({m, memorizzato("dopo", "d")}));
    EXPECT_EQ(r.contati, 1);
    EXPECT_EQ(r.err, "[lha] prova.lha: distanza (-lh5-, dati non decodificabili) non estratto\n");
}

} // namespace
