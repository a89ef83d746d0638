// The guest library's call stubs, read back from Debian's disassembler:
// each must load the right library base into A6, move each C argument
// (on the stack) into the register the AmigaOS interface names, call the
// right vector, and give back A6 and every callee-saved register it used.
// (Whether the calls work is for exec's and dos's own guest tests.)
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include <sstream>

#include "tests/common/ospite.h"
#include "tests/common/prova_processo.h"

namespace {

// One expected stub. The test turns each row into the exact operand texts that objdump should
// print for that function.
struct Stub {
    const char *nome;
    // Symbol the stub loads its library base from; it is matched by name in a relocation record.
    const char *base;
    // Byte offset of the vector from the library base, negative because the jump table lies below
    // it.
    int lvo;
    // The order is that of the C prototype, not of the registers, since k also fixes the stack
    // slot: Flood takes its second argument in d2 and its third in d0. Names are lower case
    // without the percent sign, as lista_movem compares them literally.
    std::vector<std::string> registri; // argument k -> register
};

// Each name must equal a label in the assembled object; a name that is absent there ends the test
// at its row, leaving the later rows unchecked.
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
    // dos's DOSTRUE answers and Delay.
    {"Flush", "DOSBase", -360, {"d1"}},
    {"ExamineFH", "DOSBase", -390, {"d1", "d2"}},
    {"ExNext", "DOSBase", -108, {"d1", "d2"}},
    {"Rename", "DOSBase", -78, {"d1", "d2"}},
    {"NameFromLock", "DOSBase", -402, {"d1", "d2", "d3"}},
    {"GetCurrentDirName", "DOSBase", -564, {"d1", "d2"}},
    {"SetCurrentDirName", "DOSBase", -558, {"d1"}},
    {"GetProgramName", "DOSBase", -576, {"d1", "d2"}},
    {"SetProgramName", "DOSBase", -570, {"d1"}},
    {"IsFileSystem", "DOSBase", -708, {"d1"}},
    {"PrintFault", "DOSBase", -474, {"d1", "d2"}},
    {"AddPart", "DOSBase", -882, {"d1", "d2", "d3"}},
    {"SetVar", "DOSBase", -900, {"d1", "d2", "d3", "d4"}},
    {"DeleteVar", "DOSBase", -912, {"d1", "d2"}},
    {"Delay", "DOSBase", -198, {"d1"}},
    {"RawDoFmt", "SysBase", -522, {"a0", "a1", "a2", "a3"}},
    {"BltBitMap",
     "GfxBase",
     -30,
     {"a0", "d0", "d1", "a1", "d2", "d3", "d4", "d5", "d6", "d7", "a2"}},
    {"Text", "GfxBase", -60, {"a1", "a0", "d0"}},
    {"AskSoftStyle", "GfxBase", -84, {"a1"}},
    {"SetSoftStyle", "GfxBase", -90, {"a1", "d0", "d1"}},
    {"InitRastPort", "GfxBase", -198, {"a1"}},
    {"InitVPort", "GfxBase", -204, {"a0"}},
    {"Move", "GfxBase", -240, {"a1", "d0", "d1"}},
    {"Draw", "GfxBase", -246, {"a1", "d0", "d1"}},
    {"AreaMove", "GfxBase", -252, {"a1", "d0", "d1"}},
    {"AreaDraw", "GfxBase", -258, {"a1", "d0", "d1"}},
    {"AreaEnd", "GfxBase", -264, {"a1"}},
    {"InitArea", "GfxBase", -282, {"a0", "a1", "d0"}},
    {"RectFill", "GfxBase", -306, {"a1", "d0", "d1", "d2", "d3"}},
    {"ReadPixel", "GfxBase", -318, {"a1", "d0", "d1"}},
    {"Flood", "GfxBase", -330, {"a1", "d2", "d0", "d1"}},
    {"SetAPen", "GfxBase", -342, {"a1", "d0"}},
    {"SetBPen", "GfxBase", -348, {"a1", "d0"}},
    {"SetDrMd", "GfxBase", -354, {"a1", "d0"}},
    {"ScrollRaster", "GfxBase", -396, {"a1", "d0", "d1", "d2", "d3", "d4", "d5"}},
    {"InitTmpRas", "GfxBase", -468, {"a0", "a1", "d0"}},
    {"AllocRaster", "GfxBase", -492, {"d0", "d1"}},
    {"FreeRaster", "GfxBase", -498, {"a0", "d0", "d1"}},
    {"GetColorMap", "GfxBase", -570, {"d0"}},
    {"FreeColorMap", "GfxBase", -576, {"a0"}},
    {"ReadPixelArray8", "GfxBase", -780, {"a0", "d0", "d1", "d2", "d3", "a2", "a1"}},
    {"AddHead", "SysBase", -240, {"a0", "a1"}},
    {"AddTail", "SysBase", -246, {"a0", "a1"}},
    {"Remove", "SysBase", -252, {"a1"}},
    {"Enqueue", "SysBase", -270, {"a0", "a1"}},
    {"MakeLibrary", "SysBase", -84, {"a0", "a1", "a2", "d0", "d1"}},
    {"OpenScreenTagList", "IntuitionBase", -612, {"a0", "a1"}},
    {"AllocIFF", "IFFParseBase", -30, {}},
    {"OpenIFF", "IFFParseBase", -36, {"a0", "d0"}},
    {"ParseIFF", "IFFParseBase", -42, {"a0", "d0"}},
    {"CloseIFF", "IFFParseBase", -48, {"a0"}},
    {"FreeIFF", "IFFParseBase", -54, {"a0"}},
    {"StopChunks", "IFFParseBase", -132, {"a0", "a1", "d0"}},
    {"CurrentChunk", "IFFParseBase", -174, {"a0"}},
    {"InitIFF", "IFFParseBase", -228, {"a0", "d0", "a1"}},
    {"InitIFFasDOS", "IFFParseBase", -234, {"a0"}},
    {"SetRGB32", "GfxBase", -852, {"a0", "d0", "d1", "d2", "d3"}},
    {"GetRGB32", "GfxBase", -900, {"a0", "d0", "d1", "a1"}},
    {"AllocBitMap", "GfxBase", -918, {"d0", "d1", "d2", "d3", "a0"}},
    {"FreeBitMap", "GfxBase", -924, {"a0"}},
};

// Disassembly with relocations, split by function: name -> lines.
std::map<std::string, std::vector<std::string>> funzioni(const std::string &oggetto) {
    prova::Esecuzione e;
    e.eseguibile = std::string(AMIGA_M68K_BINUTILS) + "objdump";
    // The -r option interleaves relocation records with the instructions, and the name of the
    // library base is looked for in them. Leaving out the raw bytes keeps each line down to
    // address, mnemonic and operands.
    e.argomenti = {"-dr", "--no-show-raw-insn", oggetto};
    prova::Esito r = prova::esegui(e);
    // A non-fatal check, because a function that returns a value cannot use ASSERT. If objdump
    // fails without output the map is empty and the caller stops at its first lookup.
    EXPECT_EQ(r.uscita, 0) << r.err;
    std::map<std::string, std::vector<std::string>> f;
    std::istringstream in(r.out);
    std::string riga, corrente;
    while (std::getline(in, riga)) {
        // A function header reads like "00000000 <Open>:". The final colon tells it from an
        // instruction whose operand also shows a symbol in angle brackets. On an empty line both
        // searches fail first, so back() is never called on it.
        size_t a = riga.find(" <"), b = riga.find(">:");
        if (a != std::string::npos && b != std::string::npos && riga.back() == ':') {
            corrente = riga.substr(a + 2, b - a - 2);
            continue;
        }
        // Drops objdump's preamble, which comes before any header, and blank lines, which hold no
        // colon.
        if (!corrente.empty() && riga.find(':') != std::string::npos) f[corrente].push_back(riga);
    }
    return f;
}

// A plain substring search over one function's lines: it proves that an instruction is present,
// not where it stands relative to the others.
bool contiene(const std::vector<std::string> &righe, const std::string &testo) {
    for (const std::string &r : righe)
        if (r.find(testo) != std::string::npos) return true;
    return false;
}

// The registers a stub must save: A6 and every argument register among
// D2-D7/A2-A5, in objdump's movem spelling ("%d2-%d7/%a2/%fp"); *n gets
// how many.
std::string lista_movem(const std::vector<std::string> &registri, int *n) {
    // Scans the data registers, then the address registers, and joins consecutive used ones into
    // ranges. BltBitMap uses d2 to d7 and a2, so it gives "%d2-%d7/%a2/%fp" and a count of 8.
    std::string lista;
    *n = 1;
    for (char tipo : {'d', 'a'}) {
        // Ends of the run being built; a negative primo means no run is open.
        int primo = -1, ultimo = -1;
        // Writes out the open run, as a single register or as a range, and marks it closed.
        // Calling it with no run open does nothing, so consecutive unused registers add no text.
        auto chiudi = [&] {
            if (primo < 0) return;
            if (!lista.empty()) lista += '/';
            lista += "%" + std::string(1, tipo) + std::to_string(primo);
            if (ultimo > primo) lista += "-%" + std::string(1, tipo) + std::to_string(ultimo);
            primo = -1;
        };
        // Starts at 2 because D0, D1, A0 and A1 are scratch registers in the calling convention.
        // Address registers stop at 5 because A6 is appended separately for every stub.
        for (int k = 2; k <= (tipo == 'd' ? 7 : 5); k++) {
            const std::string nome = std::string(1, tipo) + std::to_string(k);
            bool usato = false;
            for (const std::string &r : registri)
                usato = usato || r == nome;
            if (!usato) {
                chiudi();
                continue;
            }
            ++*n;
            if (primo < 0) primo = k;
            ultimo = k;
        }
        // Closes a run that reaches the last register, such as d2-d7, which no unused register
        // would end.
        chiudi();
    }
    // A6 comes last, as the highest register in movem order. With no other register to save the
    // result is just "%fp" and the count stays at its initial 1.
    return lista + (lista.empty() ? "" : "/") + "%fp";
}

// Disassembles the object once, then checks each row independently against its function's lines.
// The expected save list comes first, because its size shifts the stack offsets of all the
// arguments.
TEST(ChiamateOspite, StubsFollowTheLibraryInterface) {
    auto f = funzioni(prova::cartella_ospite() + "/lib/chiamate.s.o");
    for (const Stub &s : STUB) {
        SCOPED_TRACE(s.nome);
        // Must come before the indexing below, which would insert an empty entry for an unknown
        // name.
        ASSERT_TRUE(f.count(s.nome));
        const std::vector<std::string> &r = f[s.nome];
        // A6 is gcc's frame pointer (%fp in objdump's spelling).
        int n_salvati = 0;
        const std::string lista = lista_movem(s.registri, &n_salvati);
        // Each register is pushed as a 4-byte long.
        const int salvati = 4 * n_salvati;
        // With A6 alone a plain move is expected instead of movem, so the two cases need different
        // texts.
        EXPECT_TRUE(contiene(r, n_salvati > 1 ? "moveml " + lista + ",%sp@-" : "movel %fp,%sp@-"))
            << "saves " << lista;
        EXPECT_TRUE(contiene(r, n_salvati > 1 ? "moveml %sp@+," + lista : "moveal %sp@+,%fp"))
            << "restores " << lista;
        EXPECT_TRUE(contiene(r, std::string("R_68K_32\t") + s.base)) << "base";
        EXPECT_TRUE(contiene(r, ",%fp")) << "base into A6";
        EXPECT_TRUE(contiene(r, "jsr %fp@(" + std::to_string(s.lvo) + ")"));
        for (size_t k = 0; k < s.registri.size(); k++) {
            // Past the saved registers lies the 4-byte return address, then the arguments, 4 bytes
            // each. Read saves d2, d3 and A6, 12 bytes, so its arguments are expected at offsets
            // 16, 20 and 24. The mnemonic is left out because it differs between data registers
            // (movel) and address registers (moveal).
            std::string da =
                "%sp@(" + std::to_string(4 + salvati + 4 * int(k)) + "),%" + s.registri[k];
            EXPECT_TRUE(contiene(r, da)) << "argument " << k << ": " << da;
        }
        // gcc takes a returned pointer from A0.
        EXPECT_TRUE(contiene(r, "moveal %d0,%a0"));
        EXPECT_TRUE(contiene(r, "rts"));
    }
}

} // namespace
