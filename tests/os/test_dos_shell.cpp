// The guest shell's lines over the fixture's data and RAM folders: the
// splitting rules, redirections, the commands, scripts and their nesting,
// and the lha command against Debian's lhasa.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "os/strutture/processo.h"
#include "tests/os/dos_prova.h"

namespace {

// Each test feeds lines to shell_riga and checks two places: stderr, where a command's output goes
// when it is not redirected, and the host files under the temporary folder, read back with
// contenuto or c_e. A test that expects an empty text from riga therefore also proves that the
// line gave no message.
class Shell : public DosProva {
  protected:
    // Runs the lines at depth 0 and gives what they wrote to stderr.
    std::string righe(std::initializer_list<const char *> linee) {
        // One capture spans the whole list, so the output of several lines comes back joined in
        // order. GoogleTest allows a single stderr capture at a time, so righe must not be called
        // while another one is open.
        testing::internal::CaptureStderr();
        for (const char *l : linee)
            shell_riga(l, 0);
        return testing::internal::GetCapturedStderr();
    }
    std::string riga(const char *l) { return righe({l}); }
    bool c_e(const std::string &relativo) { return prova::esiste(tmp.file(relativo)); }
    // The lines of a text as a set (the host lists folders in no order).
    static std::set<std::string> insieme(const std::string &testo) {
        // A set drops duplicates, and getline drops the line ends, so a comparison through it
        // notices neither a repeated line nor a missing last newline.
        std::set<std::string> r;
        std::istringstream in(testo);
        for (std::string l; std::getline(in, l);)
            r.insert(l);
        return r;
    }
    // pr_CurrentDir holds a BCPL pointer, an address divided by four, hence the multiplication
    // before the lookup. The text returned still belongs to the lock's object, so a caller that
    // needs it after another cd must copy it first.
    const char *corrente() {
        const uint32_t lock = m68k_read32(os_task + processo::pr_CurrentDir);
        const OggettoDos *o = ogg_di(lock * 4);
        return o ? o->percorso : "<nessuno>";
    }
};

TEST_F(Shell, SplittingQuotesNewlinesAndComments) {
    // Inside quotes "*n" becomes a newline, and a ';' that follows a blank ends the line.
    EXPECT_EQ(riga("echo \"a*nb\" ; a comment"), "a\nb\n");
    EXPECT_EQ(riga("echo a;b \"x y\"\t*n"), "a;b x y *n\n")
        << "';' inside an argument and '*n' outside quotes are ordinary";
    EXPECT_EQ(riga("   ;echo nothing"), "");
    EXPECT_EQ(riga(""), "");

    // The line holds echo and w1 to w39, forty words. The expected text stops at w31, because echo
    // itself takes one of the 32 places; the words beyond are dropped without a message.
    std::string quaranta = "echo";
    std::string attesi;
    for (int i = 1; i < 40; i++) {
        quaranta += " w" + std::to_string(i);
        if (i < 32) attesi += (i > 1 ? " w" : "w") + std::to_string(i);
    }
    EXPECT_EQ(riga(quaranta.c_str()), attesi + "\n") << "32 arguments, the command among them";
}

TEST_F(Shell, RedirectionsAndNil) {
    // The empty stderr matters as much as the file: the output must go to one place, not both.
    EXPECT_EQ(riga("echo x >RAM:out"), "");
    EXPECT_EQ(contenuto("RAM/out"), "x\n");
    EXPECT_EQ(riga("echo y >> RAM:out"), "");
    EXPECT_EQ(contenuto("RAM/out"), "x\ny\n");
    EXPECT_EQ(riga("echo z > NIL:"), "");
    EXPECT_EQ(riga("echo z >nil:"), "");
    EXPECT_EQ(riga("echo w <>RAM:out"), "");
    EXPECT_EQ(contenuto("RAM/out"), "w\n") << "<> writes anew";
    EXPECT_EQ(riga("echo v < RAM:out"), "v\n") << "input redirection ignored with its name";
    EXPECT_EQ(riga("echo u <RAM:out"), "u\n");
    EXPECT_EQ(riga("echo t >RAM:a >RAM:b"), "");
    EXPECT_EQ(contenuto("RAM/b"), "t\n") << "the last redirection wins";
    EXPECT_EQ(contenuto("RAM/a"), "");
    EXPECT_EQ(riga(">RAM:c"), "") << "nothing left to run";
    // The folder "nessuna" does not exist, so the redirection fails and the text falls back to
    // stderr instead of being lost.
    EXPECT_EQ(riga("echo s >RAM:nessuna/cartella"), "s\n") << "an output that cannot open";
}

TEST_F(Shell, CommandNamesRunAndUnknownLines) {
    // The device and folders before the command's name are ignored, and so is its case.
    EXPECT_EQ(riga("SYS:C/ECHO hi"), "hi\n");
    EXPECT_EQ(riga("C:Echo hi"), "hi\n");
    EXPECT_EQ(riga("run echo x"), "x\n") << "run lines of other commands run at once";
    // The message repeats the line with its double blank and its quotes, so it must come from the
    // text as given and not from the split arguments.
    EXPECT_EQ(riga("frobnicate  a \"b c\""),
              "[dos] Execute: comando \"frobnicate  a \"b c\"\" non gestito\n");
    // Known commands with too few operands end in the same message as an unknown name.
    for (const char *corta : {"assign", "execute", "copy a", "sort a"})
        EXPECT_EQ(riga(corta),
                  std::string("[dos] Execute: comando \"") + corta + "\" non gestito\n");
    for (const char *niente :
         {"protect x +r", "resident c:x", "wait 5", "stack 8000", "failat 21", "setpatch"})
        EXPECT_EQ(riga(niente), "") << niente;
}

TEST_F(Shell, ScriptThatExecutesItselfStopsAtEightLevels) {
    // Each level appends one x before it executes the script again, so the x's in RAM:n count the
    // levels: eight, and the ninth call is dropped silently. The append is essential, since with a
    // single '>' every level would overwrite the last. The text also mixes in a comment, a dot
    // directive, an empty line and a CR LF ending, none of which may show up as an unknown
    // command.
    file("RAM/s", "; comment\n.key x\n\necho x >>RAM:n\r\nexecute RAM:s\n");
    EXPECT_EQ(riga("execute RAM:s"), "");
    EXPECT_EQ(contenuto("RAM/n"), "x\nx\nx\nx\nx\nx\nx\nx\n");
    EXPECT_EQ(riga("execute RAM:manca"), "[dos] Execute: script RAM:manca non trovato\n");
}

TEST_F(Shell, CdInsideAScriptLeavesTheCallersFolder) {
    const std::string prima = corrente();
    // The two relative redirections show that cd takes effect within the script: "qui" must land
    // in RAM and "la" in GrandBrume, although the caller's folder is unchanged afterwards.
    file("RAM/s", "cd RAM:\necho q >qui\ncd DH0:GrandBrume\necho r >la\n");
    // A marker in the guest's D1, to show that running a script leaves that register as the caller
    // had it.
    g_cpu.D[1] = 0x12345678;
    const uint32_t memoria = libere();
    EXPECT_EQ(riga("execute RAM:s"), "");
    EXPECT_EQ(libere(), memoria) << "the script's locks are released";
    EXPECT_EQ(corrente(), prima);
    EXPECT_EQ(g_cpu.D[1], 0x12345678u);
    EXPECT_EQ(contenuto("RAM/qui"), "q\n");
    EXPECT_EQ(contenuto("Dati/GrandBrume/la"), "r\n");

    EXPECT_EQ(riga("cd RAM:"), "");
    EXPECT_EQ(std::string(corrente()), ram);
    EXPECT_EQ(riga("echo p >rel"), "");
    EXPECT_EQ(contenuto("RAM/rel"), "p\n") << "a line at depth 0 changes the folder";
    // The figure is compared with the one taken before the script ran, so the new lock on RAM:
    // must cost exactly what releasing the old one gave back.
    EXPECT_EQ(libere(), memoria) << "cd releases the lock it replaces";
    EXPECT_EQ(riga("cd"), "RAM:\n");
}

TEST_F(Shell, DeletePatternsWithoutCase) {
    cartella("RAM/x");
    for (const char *n : {"RAM/x/A.TMP", "RAM/x/b.tmp", "RAM/x/c.txt", "RAM/x/d.tmpx", "RAM/#?.tmp",
                          "RAM/e.tmp", "RAM/Uno"})
        file(n, "1");
    cartella("RAM/vuota");
    // QUIET is a keyword and not one more name to delete. "d.tmpx" stays because the pattern must
    // match up to the end of the name.
    EXPECT_EQ(riga("delete RAM:x/#?.tmp QUIET"), "");
    EXPECT_FALSE(c_e("RAM/x/A.TMP"));
    EXPECT_FALSE(c_e("RAM/x/b.tmp"));
    EXPECT_TRUE(c_e("RAM/x/c.txt"));
    EXPECT_TRUE(c_e("RAM/x/d.tmpx"));
    // With RAM: as the current folder the next pattern has neither device nor '/', so only the
    // file literally called "#?.tmp" may go and e.tmp must survive.
    riga("cd RAM:");
    riga("delete #?.tmp");
    EXPECT_FALSE(c_e("RAM/#?.tmp")) << "without '/' the name is taken as it is";
    EXPECT_TRUE(c_e("RAM/e.tmp"));
    riga("delete uno vuota FORCE");
    EXPECT_FALSE(c_e("RAM/Uno"));
    EXPECT_FALSE(c_e("RAM/vuota")) << "an empty folder goes too";
    riga("delete RAM:x/*");
    EXPECT_FALSE(c_e("RAM/x/c.txt"));

    // The rules of corrisponde: an empty pattern, "#?" and "*" match every name; "#?" followed by
    // text asks for that ending; anything else is compared whole. So "#?.tmp" refuses "tmp", which
    // lacks the dot, and the '*' in "a*b" is an ordinary character that does not match "axb". Case
    // is ignored throughout.
    const struct {
        const char *schema, *nome;
        bool si;
    } casi[] = {
        {"", "x", true},           {"#?", "x", true},        {"*", "x", true},
        {"#?.tmp", "a.TMP", true}, {"#?.tmp", "tmp", false}, {"a*b", "a*b", true},
        {"a*b", "axb", false},     {"ABC", "abc", true},     {"#?", "", true},
    };
    for (const auto &c : casi)
        EXPECT_EQ(corrisponde(c.schema, c.nome), c.si) << c.schema << " / " << c.nome;
}

TEST_F(Shell, MakedirCopyAndJoin) {
    file("RAM/a", "alfa");
    file("RAM/b", "beta");
    // The names are made in the order given: RAM:m must exist before RAM:m/n can be.
    riga("makedir RAM:m RAM:m/n");
    EXPECT_TRUE(c_e("RAM/m/n"));
    riga("copy RAM:a TO DH0:GrandBrume");
    EXPECT_EQ(contenuto("Dati/GrandBrume/a"), "alfa") << "into the folder, under its name";
    riga("copy FROM RAM:b RAM:m/c QUIET");
    EXPECT_EQ(contenuto("RAM/m/c"), "beta");
    riga("copy RAM:m RAM:z");
    EXPECT_FALSE(c_e("RAM/z")) << "a folder as source copies nothing";
    // The missing source is skipped and the others are joined in order, "alfa" then "beta".
    riga("join RAM:a RAM:manca RAM:b AS RAM:ab");
    EXPECT_EQ(contenuto("RAM/ab"), "alfabeta");
    // Without AS or TO there is no destination, and the last name must not be taken for one.
    riga("join RAM:a RAM:b RAM:senza");
    EXPECT_FALSE(c_e("RAM/senza"));
    riga("assign Nuovo: RAM:m");
    riga("echo k >Nuovo:f");
    EXPECT_EQ(contenuto("RAM/m/f"), "k\n");
}

// Every name that reaches the source, by text, case, link or folder, is
// refused as copy's or join's destination; the file stays whole.
TEST_F(Shell, CopyOntoItselfLeavesTheFileWhole) {
    file("RAM/a", "alfa");
    // A hard link is a second name for the same file with a path of its own, so comparing paths,
    // even resolved ones, would not recognise it. The symbolic link below covers the case that
    // resolving does settle.
    ASSERT_EQ(link(tmp.file("RAM/a").c_str(), tmp.file("RAM/duro").c_str()), 0);
    ASSERT_EQ(symlink("a", tmp.file("RAM/molle").c_str()), 0);
    for (const char *l :
         {"copy RAM:a RAM:a", "copy RAM:a TO ram:A", "copy RAM:a RAM:", "copy RAM:a TO RAM:duro",
          "copy RAM:molle RAM:a", "copy RAM:a T:", "copy FROM RAM:a TO T:a QUIET"}) {
        EXPECT_EQ(riga(l), "") << l;
        EXPECT_EQ(contenuto("RAM/a"), "alfa") << l;
    }
    // join whose destination is one of its sources is refused whole.
    file("RAM/b", "beta");
    // The refusal has to come before the destination is opened: opening it for writing would empty
    // a file that is still to be read as a source.
    for (const char *l : {"join RAM:a RAM:b AS RAM:a", "join RAM:b RAM:a TO ram:A",
                          "join RAM:b RAM:molle AS RAM:duro"}) {
        EXPECT_EQ(riga(l), "") << l;
        EXPECT_EQ(contenuto("RAM/a"), "alfa") << l;
    }
    // A real copy over another file still replaces it.
    file("RAM/b", "beta");
    riga("copy RAM:a RAM:b");
    EXPECT_EQ(contenuto("RAM/b"), "alfa");
}

// "//" and ":/" before a pattern go up as anywhere else in a path; above
// the device the line is refused and nothing goes.
TEST_F(Shell, DeletePatternsGoUpAsPathsDo) {
    cartella("RAM/x");
    cartella("RAM/x/y");
    for (const char *n : {"RAM/r.tmp", "RAM/x/x.tmp", "RAM/x/y/y.tmp", "Dati/d.tmp"})
        file(n, "1");
    // The rows share the files and run in order, so a file that one row deletes cannot be expected
    // by a later one. In "x/y//" the first slash ends the name y and the second goes up to x, so
    // x.tmp goes and y.tmp stays; a third slash reaches RAM's own folder and takes r.tmp.
    const struct {
        const char *riga;
        std::vector<const char *> via, restano;
    } casi[] = {
        {"delete RAM:/#?", {}, {"RAM/r.tmp", "RAM/x/x.tmp", "Dati/d.tmp"}},
        {"delete RAM:/x/#?.tmp", {}, {"RAM/r.tmp", "RAM/x/x.tmp"}},
        {"delete DH0://#?", {}, {"Dati/d.tmp", "RAM/r.tmp"}},
        {"delete RAM:x/y//#?.tmp", {"RAM/x/x.tmp"}, {"RAM/x/y/y.tmp", "RAM/r.tmp"}},
        {"delete RAM:x/y///#?.tmp", {"RAM/r.tmp"}, {"RAM/x/y/y.tmp", "Dati/d.tmp"}},
    };
    for (const auto &c : casi) {
        riga(c.riga);
        for (const char *n : c.via)
            EXPECT_FALSE(c_e(n)) << c.riga << ": " << n;
        for (const char *n : c.restano)
            EXPECT_TRUE(c_e(n)) << c.riga << ": " << n;
    }
    // Relative to the current folder: "/" goes up from it, and not above
    // the folder of its volume.
    file("RAM/x/x.tmp", "1");
    // The last two rows of the table deleted this file and x.tmp, so both are made again.
    file("RAM/r.tmp", "1");
    riga("cd RAM:x/y");
    riga("delete /#?.tmp");
    EXPECT_FALSE(c_e("RAM/x/x.tmp"));
    EXPECT_TRUE(c_e("RAM/x/y/y.tmp"));
    EXPECT_TRUE(c_e("RAM/r.tmp"));
    riga("cd RAM:");
    // RAM: is already the top of its device. If '/' went up from here, "#?" would match the
    // entries of the temporary folder, Dati and RAM among them.
    riga("delete /#?");
    EXPECT_TRUE(c_e("RAM/r.tmp"));
    EXPECT_TRUE(c_e("RAM/x/y/y.tmp"));
    EXPECT_TRUE(c_e("Dati/d.tmp"));
}

TEST_F(Shell, SortWithAndWithoutCase) {
    // The CR in the second line must not reach the output. Without case the stable order is a, A,
    // B, b, as "a" precedes "A" and "B" precedes "b" in the input; with CASE the capitals come
    // first.
    file("RAM/l", "a\nB\r\nA\nb\n");
    riga("sort RAM:l TO RAM:o");
    EXPECT_EQ(contenuto("RAM/o"), "a\nA\nB\nb\n") << "equal lines keep their order";
    riga("sort FROM RAM:l RAM:o CASE");
    EXPECT_EQ(contenuto("RAM/o"), "A\nB\na\nb\n");
    // Source and destination are the same file, so all the lines must be read before the output is
    // opened.
    riga("sort RAM:l RAM:l");
    EXPECT_EQ(contenuto("RAM/l"), "a\nA\nB\nb\n");
}

TEST_F(Shell, ListFormats) {
    cartella("RAM/d");
    file("RAM/d/uno", "123");
    cartella("RAM/d/due");
    riga("list RAM:d LFORMAT=%n:%l >DH0:e1");
    EXPECT_EQ(insieme(contenuto("Dati/e1")), (std::set<std::string>{"uno:3", "due:0"}));
    // Here the format is a separate word instead of following '='. %p gives the folder as it was
    // typed and %S the name; the unknown %x and the lone '%' at the end yield nothing, while "%%"
    // yields one '%'. FILES leaves out the folder "due".
    riga("list LFORMAT \"%p|%S|%x%%|%\" RAM:d FILES >DH0:e2");
    EXPECT_EQ(contenuto("Dati/e2"), "RAM:d|uno|%|\n");
    riga("list RAM:d >DH0:e3");
    char voce_file[64], voce_cartella[64];
    snprintf(voce_file, sizeof voce_file, "%-24s %6ld ----rwed", "uno", 3L);
    snprintf(voce_cartella, sizeof voce_cartella, "%-24s  Dir ----rwed", "due");
    EXPECT_EQ(insieme(contenuto("Dati/e3")),
              (std::set<std::string>{"Directory \"RAM:d\"", voce_file, voce_cartella,
                                     "1 files - 1 directories"}));
    // QUICK reduces an entry to its name, NOHEAD removes the heading, and the totals are absent
    // too.
    riga("list RAM:d QUICK NOHEAD DIRS >DH0:e4");
    EXPECT_EQ(contenuto("Dati/e4"), "due\n");
    riga("list RAM:manca >DH0:e5");
    EXPECT_EQ(contenuto("Dati/e5"), "");
}

// Paths that climb out of a volume never reach the host around it.
TEST_F(Shell, PathsOutsideTheVolumesAreRefused) {
    file("RAM/a", "alfa");
    file("RAM/tieni", "1");
    // A refused redirection behaves like an output that cannot open: the text comes out on stderr.
    EXPECT_EQ(riga("echo x >RAM:/fuori"), "x\n");
    riga("makedir RAM:/esce RAM:../esce2");
    riga("copy RAM:a RAM:/copia");
    riga("delete DH0:/RAM/tieni");
    riga("lha a RAM:/arch.lha RAM:a");
    riga("cd RAM:/");
    // The current folder is still the data folder, so a relative name shows where the refused cd
    // left the shell.
    riga("echo y >dove");
    // These names are looked for beside RAM and Dati, where a path climbing one step too far would
    // have put them.
    for (const char *n : {"fuori", "esce", "esce2", "copia", "arch.lha"})
        EXPECT_FALSE(c_e(n)) << n;
    EXPECT_TRUE(c_e("RAM/tieni"));
    EXPECT_EQ(contenuto("Dati/dove"), "y\n") << "the refused cd changed nothing";
}

// Names the shell joins to a mapped folder itself (copy's destination in
// a folder, the entries of delete's patterns and of list, lha's members)
// pass over links that lead out of the volume or nowhere.
TEST_F(Shell, JoinedNamesDoNotFollowLinksOut) {
    cartella("Fuori");
    file("Fuori/segreto", "no");
    cartella("RAM/x");
    file("RAM/x/tmp", "1");
    file("RAM/a", "alfa");
    // The link's target does not exist yet. Opening Dati/a for writing would follow the link and
    // create the file in Fuori.
    ASSERT_EQ(symlink(tmp.file("Fuori/nuovo").c_str(), tmp.file("Dati/a").c_str()), 0);
    ASSERT_EQ(symlink(tmp.file("Fuori/segreto").c_str(), tmp.file("RAM/x/l").c_str()), 0);
    ASSERT_EQ(symlink("tmp", tmp.file("RAM/x/dentro").c_str()), 0);
    struct stat st;

    riga("copy RAM:a TO DH0:");
    EXPECT_FALSE(c_e("Fuori/nuovo")) << "copy into a folder through a dangling link";
    // The listing is written outside RAM:x, so it does not list itself. The link "l" is left out,
    // "dentro" is kept.
    riga("list RAM:x LFORMAT=%n >RAM:elenco");
    EXPECT_EQ(insieme(contenuto("RAM/elenco")), (std::set<std::string>{"tmp", "dentro"}));
    EXPECT_EQ(lha_scrivi((ram + "/x").c_str(), "l", reinterpret_cast<const uint8_t *>("x"), 1), -1);
    EXPECT_EQ(lha_scrivi((ram + "/x").c_str(), "dentro", reinterpret_cast<const uint8_t *>("x"), 1),
              0)
        << "a link inside the volume takes the member";
    EXPECT_EQ(contenuto("RAM/x/tmp"), "x");
    EXPECT_EQ(contenuto("Fuori/segreto"), "no");
    riga("delete RAM:x/#?");
    // lstat looks at the link itself, whereas stat would follow it and report on the target in
    // Fuori.
    EXPECT_EQ(lstat(tmp.file("RAM/x/l").c_str(), &st), 0) << "the link out is passed over";
    EXPECT_FALSE(c_e("RAM/x/tmp"));
    EXPECT_EQ(contenuto("Fuori/segreto"), "no");
}

// The hook receives only the two names, so what it saw is kept at namespace scope. The texts are
// copied, which keeps them valid after the call; the count must be reset by the test that uses it.
std::string s_archivio, s_cartella;
int s_chiamate = 0;
void estratto(const char *archivio, const char *cartella) {
    s_archivio = archivio;
    s_cartella = cartella;
    s_chiamate++;
}

TEST_F(Shell, LhaAddsEveryFileAndExtractsWithTheHook) {
    file("RAM/a", "alfa");
    file("RAM/b", "");
    cartella("RAM/out");
    // A missing source is reported and the remaining files are still added.
    EXPECT_EQ(riga("lha -r a RAM:s.lha RAM:a RAM:b RAM:manca DH0:GrandBrume/Salva.DAT"),
              "[lha] manca RAM:manca\n");
    prova::Esecuzione e;
    // An independent program unpacks the archive, so an error shared by the shell's own writer and
    // reader cannot pass unnoticed. The test fails where this program is not installed.
    e.eseguibile = "/usr/bin/lhasa";
    cartella("lhasa");
    e.argomenti = {"xfqw=" + tmp.file("lhasa"), tmp.file("RAM/s.lha")};
    const prova::Esito esito = prova::esegui(e);
    ASSERT_EQ(esito.uscita, 0) << esito.err;
    EXPECT_EQ(contenuto("lhasa/a"), "alfa");
    EXPECT_TRUE(c_e("lhasa/b"));
    EXPECT_EQ(contenuto("lhasa/b"), "");
    EXPECT_EQ(contenuto("lhasa/Salva.DAT"), "abcdef");

    os_lha_estratto = estratto;
    s_chiamate = 0;
    EXPECT_EQ(riga("lha x RAM:s.lha RAM:out/"), "");
    EXPECT_EQ(contenuto("RAM/out/a"), "alfa");
    EXPECT_EQ(contenuto("RAM/out/Salva.DAT"), "abcdef");
    EXPECT_EQ(s_chiamate, 1);
    // The hook gets the archive as the line named it, but the folder as a host path without the
    // final '/'.
    EXPECT_EQ(s_archivio, "RAM:s.lha");
    EXPECT_EQ(s_cartella, ram + "/out");
    EXPECT_EQ(riga("lha e RAM:manca.lha"), "[lha] manca l'archivio RAM:manca.lha\n");
    // A member's name must be one plain component, so that it cannot choose a place other than the
    // folder it is given.
    for (const char *nome : {"", ".", "..", "a/b"})
        EXPECT_EQ(lha_scrivi(ram.c_str(), nome, reinterpret_cast<const uint8_t *>("x"), 1), -1)
            << nome;
    EXPECT_EQ(lha_scrivi((ram + "/out").c_str(), "c", reinterpret_cast<const uint8_t *>("x"), 1),
              0);
    EXPECT_EQ(contenuto("RAM/out/c"), "x");
    EXPECT_EQ(riga("lha l RAM:s.lha"), "[lha] comando l non gestito\n");
    // Neither the missing archive nor the unsupported command called the hook.
    EXPECT_EQ(s_chiamate, 1);

    // A damaged tail: the members before the unreadable header are written
    // and the hook sees them, though the archive's reading failed.
    std::string rotto = contenuto("RAM/s.lha");
    ASSERT_FALSE(rotto.empty());
    // With the end byte in place the reader would stop there and never meet the 30 characters
    // added after it.
    rotto.pop_back(); // the end byte
    file("RAM/rotto.lha", rotto + std::string(30, 'x'));
    cartella("RAM/rotto");
    const std::string uscita = riga("lha x RAM:rotto.lha RAM:rotto/");
    EXPECT_NE(uscita.find("intestazione illeggibile"), std::string::npos) << uscita;
    EXPECT_NE(uscita.find("[lha] manca l'archivio RAM:rotto.lha\n"), std::string::npos) << uscita;
    EXPECT_EQ(contenuto("RAM/rotto/a"), "alfa");
    EXPECT_EQ(s_chiamate, 2);
    EXPECT_EQ(s_cartella, ram + "/rotto");
    // The hook is global and outlives the test; left set, it would be called by later extractions.
    os_lha_estratto = nullptr;
}

TEST_F(Shell, CommandFileOfTheEnvironment) {
    // The count in the last message is 2: the empty line is not a command, while the unknown one
    // counts although it only produced a message.
    file("comandi", "echo uno\r\n\nfrobnicate\n");
    setenv("AMIGA_COMANDI", tmp.file("comandi").c_str(), 1);
    testing::internal::CaptureStderr();
    os_dos_prova_comandi();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "uno\n[dos] Execute: comando \"frobnicate\" non gestito\n[prova] 2 comandi eseguiti\n");
    // A command file that cannot be found is passed over silently, without even the count.
    setenv("AMIGA_COMANDI", tmp.file("manca").c_str(), 1);
    testing::internal::CaptureStderr();
    os_dos_prova_comandi();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The environment belongs to the whole process, so the variable must not remain for the tests
    // that follow.
    unsetenv("AMIGA_COMANDI");
}

} // namespace
