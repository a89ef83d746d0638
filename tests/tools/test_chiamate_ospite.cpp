// The guest library's call stubs, read back from Debian's disassembler:
// each must load the right library base into A6, move each C argument
// (on the stack) into the register the AmigaOS interface names, call the
// right vector, and give back A6 and every callee-saved register it used.
// (Whether the calls work is for exec's and dos's own guest tests.)
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

struct Stub {
    const char *nome;
    const char *base;
    int lvo;
    std::vector<std::string> registri; // argument k -> register
};

const Stub STUB[] = {
    {"OpenLibrary", "SysBase", -552, {"a1", "d0"}},
    {"CloseLibrary", "SysBase", -414, {"a1"}},
    {"AllocMem", "SysBase", -198, {"d0", "d1"}},
    {"FreeMem", "SysBase", -210, {"a1", "d0"}},
    {"FindTask", "SysBase", -294, {"a1"}},
    {"Output", "DOSBase", -60, {}},
    {"Open", "DOSBase", -30, {"d1", "d2"}},
    {"Close", "DOSBase", -36, {"d1"}},
    {"Read", "DOSBase", -42, {"d1", "d2", "d3"}},
    {"Write", "DOSBase", -48, {"d1", "d2", "d3"}},
};

// Disassembly with relocations, split by function: name -> lines.
std::map<std::string, std::vector<std::string>> funzioni(const std::string &oggetto) {
    prova::Esecuzione e;
    e.eseguibile = std::string(AMIGA_M68K_BINUTILS) + "objdump";
    e.argomenti = {"-dr", "--no-show-raw-insn", oggetto};
    prova::Esito r = prova::esegui(e);
    EXPECT_EQ(r.uscita, 0) << r.err;
    std::map<std::string, std::vector<std::string>> f;
    std::istringstream in(r.out);
    std::string riga, corrente;
    while (std::getline(in, riga)) {
        size_t a = riga.find(" <"), b = riga.find(">:");
        if (a != std::string::npos && b != std::string::npos && riga.back() == ':') {
            corrente = riga.substr(a + 2, b - a - 2);
            continue;
        }
        if (!corrente.empty() && riga.find(':') != std::string::npos) f[corrente].push_back(riga);
    }
    return f;
}

bool contiene(const std::vector<std::string> &righe, const std::string &testo) {
    for (const std::string &r : righe)
        if (r.find(testo) != std::string::npos) return true;
    return false;
}

TEST(ChiamateOspite, StubsFollowTheLibraryInterface) {
    auto f = funzioni(prova::cartella_ospite() + "/lib/chiamate.s.o");
    for (const Stub &s : STUB) {
        SCOPED_TRACE(s.nome);
        ASSERT_TRUE(f.count(s.nome));
        const std::vector<std::string> &r = f[s.nome];
        // A6 is gcc's frame pointer (%fp in objdump's spelling).
        bool usa_d2 = s.registri.size() > 1 && s.registri[1] == "d2";
        bool usa_d3 = s.registri.size() > 2 && s.registri[2] == "d3";
        int salvati = 4 + (usa_d2 ? 4 : 0) + (usa_d3 ? 4 : 0);
        EXPECT_TRUE(contiene(r, usa_d3   ? "moveml %d2-%d3/%fp,%sp@-"
                                : usa_d2 ? "moveml %d2/%fp,%sp@-"
                                         : "movel %fp,%sp@-"));
        EXPECT_TRUE(contiene(r, usa_d3   ? "moveml %sp@+,%d2-%d3/%fp"
                                : usa_d2 ? "moveml %sp@+,%d2/%fp"
                                         : "moveal %sp@+,%fp"));
        EXPECT_TRUE(contiene(r, std::string("R_68K_32\t") + s.base)) << "base";
        EXPECT_TRUE(contiene(r, ",%fp")) << "base into A6";
        EXPECT_TRUE(contiene(r, "jsr %fp@(" + std::to_string(s.lvo) + ")"));
        for (size_t k = 0; k < s.registri.size(); k++) {
            std::string da = "%sp@(" + std::to_string(4 + salvati + 4 * int(k)) + "),%" + s.registri[k];
            EXPECT_TRUE(contiene(r, da)) << "argument " << k << ": " << da;
        }
        EXPECT_TRUE(contiene(r, "rts"));
    }
}

} // namespace
