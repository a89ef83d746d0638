// elf2hunk against Debian's m68k binutils: the hunk file is parsed back
// here by a reader of its own and compared, section by section and
// relocation by relocation, with readelf, objdump and objcopy on the ELF.
#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

// Checks elf2hunk from two sides: a hunk file it wrote is decoded by leggi_hunk and held against
// what the binutils say of the ELF beside it, and the tool is run on input it has to refuse. The
// Elf2hunk fixture reads the hunk file, the map and the ELF's section list afresh for each of its
// tests. Sections are tied to hunks through the map, so a wrong map fails the tests just as a
// wrong hunk does. The last test sends guest programs through the same strumento call to look at
// their disassembly.
const std::string BINUTILS = AMIGA_M68K_BINUTILS;

// The tool's name is appended directly to BINUTILS, so that string has to end in whatever the
// tools' paths share. A failed run is recorded without stopping the test, and the caller still
// gets what was printed.
std::string strumento(const std::string &nome, const std::vector<std::string> &argomenti) {
    prova::Esecuzione e;
    e.eseguibile = BINUTILS + nome;
    e.argomenti = argomenti;
    prova::Esito r = prova::esegui(e);
    EXPECT_EQ(r.uscita, 0) << nome << ": " << r.err;
    return r.out;
}

// An independent reader of the tool's output: the blocks it writes, no more.
struct HunkLetto {
    uint32_t tipo = 0; // 0x3E9, 0x3EA or 0x3EB
    uint32_t dimensione = 0;
    bool chip = false;
    std::vector<uint8_t> byte;
    std::set<std::tuple<uint32_t, uint32_t>> rilocazioni; // (offset, target hunk)
};

// Accepts one exact shape: the header, the size table, then for each hunk a body, at most one
// relocation block and an end mark.
bool leggi_hunk(const std::string &f, std::vector<HunkLetto> *hunk) {
    size_t p = 0;
    bool ok = true;
    // Reads one big-endian longword. Past the end it clears ok and returns 0 without moving, so
    // callers may read on and test ok later.
    auto l = [&]() -> uint32_t {
        if (p + 4 > f.size()) {
            ok = false;
            return 0;
        }
        uint32_t v = (uint32_t(uint8_t(f[p])) << 24) | (uint32_t(uint8_t(f[p + 1])) << 16) |
                     (uint32_t(uint8_t(f[p + 2])) << 8) | uint8_t(f[p + 3]);
        p += 4;
        return v;
    };
    if (l() != 0x3F3 || l() != 0) return false;
    uint32_t n = l();
    // The table has to run from hunk 0 to hunk n - 1. The count is checked before it sizes the
    // vector, so a corrupt one can't ask for a huge allocation.
    if (l() != 0 || l() != n - 1 || !ok || n > 64) return false;
    hunk->assign(n, {});
    for (HunkLetto &h : *hunk) {
        uint32_t s = l();
        // The low 30 bits count longwords and the top two give the memory type: 0x40000005 is 20
        // bytes of chip memory.
        h.dimensione = (s & 0x3FFFFFFF) * 4;
        h.chip = (s >> 30) == 1;
    }
    for (HunkLetto &h : *hunk) {
        h.tipo = l();
        uint32_t lunghi = l();
        if (!ok || lunghi * 4 != h.dimensione) return false;
        // A BSS hunk has a size but no bytes after it, so the read position stays where it is.
        if (h.tipo != 0x3EB) {
            if (p + h.dimensione > f.size()) return false;
            h.byte.assign(f.begin() + long(p), f.begin() + long(p + h.dimensione));
            p += h.dimensione;
        }
        uint32_t t = l();
        if (t == 0x3EC) {
            // Each group is a count, a target hunk and that many offsets; a count of zero ends the
            // block. The zero that l returns at the end of the file ends this loop too.
            while (uint32_t c = l()) {
                uint32_t bersaglio = l();
                for (uint32_t k = 0; k < c && ok; k++) h.rilocazioni.insert({l(), bersaglio});
            }
            t = l();
        }
        if (t != 0x3F2) return false;
    }
    // Bytes left over after the last hunk make the file invalid.
    return ok && p == f.size();
}

struct SezioneElf {
    uint32_t dimensione, indirizzo;
    bool codice, contenuto;
};

// objdump -h -w: "Idx Name Size VMA LMA File-off Algn Flags...".
std::map<std::string, SezioneElf> sezioni_elf(const std::string &elf) {
    std::map<std::string, SezioneElf> s;
    std::istringstream in(strumento("objdump", {"-h", "-w", elf}));
    std::string riga;
    while (std::getline(in, riga)) {
        std::istringstream r(riga);
        int idx;
        std::string nome, dim, vma, lma, pos, algn;
        // Titles and the flag-free heading lines don't start with a number, so the extraction
        // fails and they are skipped.
        if (!(r >> idx >> nome >> dim >> vma >> lma >> pos >> algn)) continue;
        std::string flag;
        // The flags are several words separated by commas and blanks, so the rest of the line is
        // taken whole.
        std::getline(r, flag);
        // Sections without ALLOC, such as debug information, are never loaded and get no hunk.
        if (flag.find("ALLOC") == std::string::npos) continue;
        s[nome] = {uint32_t(std::stoul(dim, nullptr, 16)), uint32_t(std::stoul(vma, nullptr, 16)),
                   flag.find("CODE") != std::string::npos, flag.find("CONTENTS") != std::string::npos};
    }
    return s;
}

struct RilocazioneElf {
    std::string sezione;
    // In a linked executable posizione is an address, not an offset into the section.
    uint32_t posizione, valore, addendo;
    std::string tipo;
};

// readelf -r -W: a "Relocation section '.rela.X'" line, then rows of
// "Offset Info Type Sym.Value Sym.Name + Addend".
std::vector<RilocazioneElf> rilocazioni_elf(const std::string &elf) {
    std::vector<RilocazioneElf> v;
    std::istringstream in(strumento("readelf", {"-r", "-W", elf}));
    std::string riga, sezione;
    while (std::getline(in, riga)) {
        size_t q = riga.find("Relocation section '.rela");
        if (q != std::string::npos) {
            // The prefix stops after ".rela", so ".rela.text" leaves ".text", the name of the
            // section being patched.
            size_t inizio = q + strlen("Relocation section '.rela");
            sezione = riga.substr(inizio, riga.find('\'', inizio) - inizio);
            continue;
        }
        std::istringstream r(riga);
        std::string pos, info, tipo, valore, nome, piu, addendo;
        if (!(r >> pos >> info >> tipo) || tipo.rfind("R_68K_", 0) != 0) continue;
        r >> valore >> nome >> piu >> addendo;
        // The columns are split at blanks and the addend is read without a sign, so a nameless
        // symbol or a minus in place of the plus has to be reported here.
        EXPECT_EQ(piu, "+") << riga;
        v.push_back({sezione, uint32_t(std::stoul(pos, nullptr, 16)), uint32_t(std::stoul(valore, nullptr, 16)),
                     uint32_t(std::stoul(addendo, nullptr, 16)), tipo});
    }
    return v;
}

uint32_t be32(const std::vector<uint8_t> &b, uint32_t p) {
    return (uint32_t(b[p]) << 24) | (uint32_t(b[p + 1]) << 16) | (uint32_t(b[p + 2]) << 8) | b[p + 3];
}

class Elf2hunk : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a parsed
    // hunk file and map.
    void SetUp() override {
        base = prova::programma_ospite("carica_disposizione");
        ASSERT_TRUE(leggi_hunk(prova::leggi_file(base), &hunk)) << "unreadable hunk file " << base;
        ASSERT_TRUE(prova::leggi_mappa(base + ".map", &mappa));
        sezioni = sezioni_elf(base + ".elf");
    }
    std::string base;
    std::vector<HunkLetto> hunk;
    prova::MappaOspite mappa;
    std::map<std::string, SezioneElf> sezioni;
};

TEST_F(Elf2hunk, SectionsBecomeHunksOfTheirKind) {
    ASSERT_EQ(hunk.size(), mappa.hunk.size());
    ASSERT_FALSE(sezioni.empty());
    std::map<int, uint64_t> fine; // highest end of each hunk's sections
    for (const auto &[nome, s] : sezioni) {
        SCOPED_TRACE(nome);
        const prova::VoceMappa *v = mappa.trova(nome);
        ASSERT_NE(v, nullptr);
        const HunkLetto &h = hunk.at(size_t(v->hunk));
        bool chip = nome.rfind(".data_chip", 0) == 0 || nome.rfind(".bss_chip", 0) == 0;
        // The code flag decides first; after that, a section without contents is BSS and one with
        // contents is data.
        uint32_t tipo = s.codice ? 0x3E9 : !s.contenuto ? 0x3EB : 0x3EA;
        EXPECT_EQ(h.tipo, tipo);
        EXPECT_EQ(h.chip, chip);
        EXPECT_LE(uint64_t(v->scarto) + s.dimensione, h.dimensione);
        fine[v->hunk] = std::max<uint64_t>(fine[v->hunk], v->scarto + s.dimensione);
    }
    for (size_t i = 0; i < hunk.size(); i++) {
        // A hunk ends at its furthest section, rounded up to a longword: an end of 0x15 gives
        // 0x18. Anything larger is stray padding and fails as well.
        EXPECT_EQ(hunk[i].dimensione, (fine[int(i)] + 3) & ~3ull) << "hunk " << i;
        EXPECT_EQ(mappa.hunk[i].dimensione, hunk[i].dimensione);
    }
    // Code, data, BSS, chip data, chip BSS: the program has one of each.
    ASSERT_EQ(hunk.size(), 5u);
    EXPECT_EQ(hunk[0].tipo, 0x3E9u);
    // AmigaDOS starts a program at the first byte of its first hunk, so the entry has to be at
    // offset 0 there.
    EXPECT_EQ(mappa.trova("_start")->scarto, 0u);
}

TEST_F(Elf2hunk, RelocationsMatchReadelfAndBytesMatchObjcopy) {
    // Hunk start in ELF addresses: the section's address less its offset.
    auto hunk_di = [&](uint32_t indirizzo, uint32_t *inizio) -> int {
        // An empty section counts as one byte long, so that a symbol at its address still finds a
        // hunk.
        for (const auto &[nome, s] : sezioni)
            if (indirizzo >= s.indirizzo && indirizzo < s.indirizzo + std::max(s.dimensione, 1u)) {
                const prova::VoceMappa *v = mappa.trova(nome);
                *inizio = s.indirizzo - v->scarto;
                return v->hunk;
            }
        return -1;
    };
    std::vector<std::set<std::tuple<uint32_t, uint32_t>>> attese(hunk.size());
    std::vector<std::map<uint32_t, uint32_t>> valori(hunk.size());
    int assolute = 0;
    for (const RilocazioneElf &r : rilocazioni_elf(base + ".elf")) {
        SCOPED_TRACE(r.sezione + " " + std::to_string(r.posizione));
        if (r.tipo != "R_68K_32") {
            ASSERT_TRUE(r.tipo.rfind("R_68K_PC", 0) == 0) << r.tipo;
            continue; // within one hunk: already resolved
        }
        const prova::VoceMappa *dove = mappa.trova(r.sezione);
        ASSERT_NE(dove, nullptr);
        // Turns the address into a hunk offset: 0x2124 in a section at 0x2100 that the map puts at
        // 0x10 gives 0x34.
        uint32_t scarto = r.posizione - sezioni.at(r.sezione).indirizzo + dove->scarto;
        uint32_t inizio_bersaglio = 0;
        int bersaglio = hunk_di(r.valore, &inizio_bersaglio);
        ASSERT_GE(bersaglio, 0);
        attese[size_t(dove->hunk)].insert({scarto, uint32_t(bersaglio)});
        // The file holds the target's distance from the start of its hunk, to which the loader
        // adds the real address. A symbol at 0x3040 with addend 4, in a hunk starting at 0x3000,
        // gives 0x44.
        valori[size_t(dove->hunk)][scarto] = r.valore + r.addendo - inizio_bersaglio;
        assolute++;
    }
    // If the listing were not understood, both sides could be compared with next to nothing in
    // them; this floor rules that out.
    EXPECT_GT(assolute, 20);
    bool tra_hunk = false;
    for (size_t i = 0; i < hunk.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hunk[i].rilocazioni, attese[i]);
        for (auto [scarto, bersaglio] : attese[i]) tra_hunk |= bersaglio != i;
        for (auto [scarto, valore] : valori[i]) EXPECT_EQ(be32(hunk[i].byte, scarto), valore) << scarto;
    }
    // Relocations that stay inside their own hunk would not show that target numbers are right, so
    // one has to cross.
    EXPECT_TRUE(tra_hunk);

    // Every other byte is the ELF section's own.
    prova::CartellaTemporanea t;
    for (const auto &[nome, s] : sezioni) {
        if (!s.contenuto) continue;
        SCOPED_TRACE(nome);
        std::string uscita = t.file(nome.substr(1) + ".bin");
        strumento("objcopy", {"-O", "binary", "--only-section=" + nome, base + ".elf", uscita});
        std::string b = prova::leggi_file(uscita);
        ASSERT_EQ(b.size(), s.dimensione);
        const prova::VoceMappa *v = mappa.trova(nome);
        const HunkLetto &h = hunk[size_t(v->hunk)];
        // The four bytes of each relocated longword differ from the ELF by design and were
        // compared as values above.
        std::set<uint32_t> toccati;
        for (auto [scarto, bersaglio] : h.rilocazioni)
            for (uint32_t k = 0; k < 4; k++) toccati.insert(scarto + k);
        for (uint32_t k = 0; k < s.dimensione; k++)
            if (!toccati.count(v->scarto + k)) {
                ASSERT_EQ(h.byte[v->scarto + k], uint8_t(b[k])) << "byte " << k;
            }
    }
}

TEST(Elf2hunkRifiuta, PcRelativeReferenceToAnotherHunk) {
    prova::CartellaTemporanea t;
    prova::Esecuzione e;
    e.eseguibile = prova::cartella_bin() + "/elf2hunk";
    e.argomenti = {prova::programma_ospite("strumenti_pc_relativo") + ".elf", t.file("p"), t.file("p.map")};
    prova::Esito r = prova::esegui(e);
    EXPECT_EQ(r.uscita, 1) << r.err;
    EXPECT_NE(r.err.find("PC-relative relocation"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("R_68K_PC"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("refers to .data"), std::string::npos) << r.err; // names the target
    EXPECT_NE(r.err.find("another hunk"), std::string::npos) << r.err;
    // Relocations are examined before the output is opened, so a refusal leaves no file behind.
    EXPECT_FALSE(prova::esiste(t.file("p")));
}

TEST(Elf2hunkRifiuta, TruncatedOrForeignInput) {
    std::string elf = prova::leggi_file(prova::programma_ospite("carica_disposizione") + ".elf");
    ASSERT_GT(elf.size(), 200u);
    std::string ospite_host = prova::leggi_file("/proc/self/exe").substr(0, 4096);
    struct Caso {
        std::string nome, byte;
    } casi[] = {{"empty", ""},
                {"ident only", elf.substr(0, 16)},
                {"header cut", elf.substr(0, 40)},
                {"section table cut", elf.substr(0, elf.size() - 20)},
                {"host ELF", ospite_host}};
    // Each case gets a fresh folder, so an output found at the end can't come from an earlier one.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        prova::CartellaTemporanea t;
        ASSERT_TRUE(prova::scrivi_file(t.file("in.elf"), c.byte));
        prova::Esecuzione e;
        e.eseguibile = prova::cartella_bin() + "/elf2hunk";
        e.argomenti = {t.file("in.elf"), t.file("out")};
        prova::Esito r = prova::esegui(e);
        // A signal would mean that the tool crashed; it has to end by itself with status 1 and a
        // message.
        EXPECT_EQ(r.segnale, 0);
        EXPECT_EQ(r.uscita, 1) << r.err;
        EXPECT_NE(r.err.find("elf2hunk: "), std::string::npos) << r.err;
        EXPECT_FALSE(prova::esiste(t.file("out")));
    }
}

// The core runs no FPU instructions; guest programs must not contain any
// (gcc's soft-float helpers in Debian's libgcc do, so floating point is
// kept out of guest sources altogether).
TEST(ProgrammiOspite, ContainNoFpuInstructions) {
    DIR *d = opendir(prova::cartella_ospite().c_str());
    ASSERT_NE(d, nullptr);
    int visti = 0;
    while (dirent *voce = readdir(d)) {
        std::string nome = voce->d_name;
        std::string elf = prova::cartella_ospite() + "/" + nome + "/" + nome + ".elf";
        // Drops "." and ".." and folders that hold no ELF of their own name.
        if (nome[0] == '.' || !prova::esiste(elf)) continue;
        SCOPED_TRACE(nome);
        visti++;
        std::istringstream in(strumento("objdump", {"-d", "--no-show-raw-insn", elf}));
        std::string riga;
        while (std::getline(in, riga)) {
            // "    1234:\tmnemonic operands": coprocessor 1 mnemonics start with f.
            size_t tab = riga.find(":\t");
            if (tab == std::string::npos) continue;
            // Takes the text up to the first blank. For an instruction without operands the search
            // finds nothing, and the huge length that results is cut to the end of the line by
            // substr.
            std::string mnemonico = riga.substr(tab + 2, riga.find_first_of(" \t", tab + 2) - tab - 2);
            static const char *const fpu[] = {"fmove", "fadd", "fsub", "fmul", "fdiv", "fcmp", "ftst",
                                              "fint", "fabs", "fneg", "fsqrt", "fsave", "frestore", "fb",
                                              "fs", "fdb", "ftrap", "fsin", "fcos", "fetox", "flog", "fnop"};
            // Matching by prefix covers size and condition suffixes: "fmove" catches fmovex and
            // "fb" catches fbeq.
            for (const char *f : fpu) EXPECT_NE(mnemonico.rfind(f, 0), 0u) << riga;
        }
    }
    closedir(d);
    // Without this an empty guest folder would pass.
    EXPECT_GE(visti, 2);
}

} // namespace
