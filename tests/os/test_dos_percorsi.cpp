// Amiga paths to host paths and back, the assigns and the DOS list.
#include <unistd.h>

#include <cstring>

#include "os/strutture/doslist.h"
#include "tests/os/dos_prova.h"

namespace {

using Percorsi = DosProva;

TEST_F(Percorsi, AmigaNamesMapOntoTheHostSpellingOfEachComponent) {
    const std::string gb = dati + "/GrandBrume";
    cartella("Dati/GrandBrume/Sotto");
    // Current folder: the data folder.
    const struct {
        const char *amiga;
        std::string atteso;
    } casi[] = {
        {"DH0:GrandBrume/x", gb + "/x"},
        {"SYS:grandbrume/x", gb + "/x"},
        {"GrandBrume:GRANDBRUME/salva.dat", gb + "/Salva.DAT"},
        {"dh0:grandbrume/sotto/", gb + "/Sotto"},
        {"RAM:x", ram + "/x"},
        {"T:x", ram + "/x"},
        {"env:Lingua", ram + "/Lingua"},
        {"Foo:x", dati + "/x"},
        {":GrandBrume", gb},
        {"LIBS:foo.library", dati + "/libs/foo.library"},
        {"progdir:SALVA.DAT", gb + "/Salva.DAT"},
        {"grandbrume/x", gb + "/x"},
        {"a//b", dati + "/b"},
        {"GrandBrume/Sotto/", gb + "/Sotto"},
        {"DH0:", dati},
        {"", dati},
        {"GrandBrume/Sotto//x", gb + "/x"},
        {"DH0:GrandBrume/nuovo file", gb + "/nuovo file"},
        {"DH0:GrandBrume/Nuovo/salva.dat", gb + "/Nuovo/salva.dat"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(host(c.amiga), c.atteso) << c.amiga;
}

TEST_F(Percorsi, ParentsFollowTheCurrentFolderButNeverLeaveTheRoot) {
    os_dos_cd((dati + "/GrandBrume").c_str());
    EXPECT_EQ(host("/x"), dati + "/x");
    EXPECT_EQ(host("x"), dati + "/GrandBrume/x");
    // The Part's host would reach the folder that holds the data folder;
    // here the data folder is the floor.
    EXPECT_EQ(host("//x"), "<no>");
    // A current folder inside an assign's folder climbs only to that folder.
    cartella("RAM/a");
    os_dos_cd((ram + "/a").c_str());
    EXPECT_EQ(host("/x"), ram + "/x");
    EXPECT_EQ(host("//x"), "<no>");
}

TEST_F(Percorsi, TraversalAttemptsDoNotMap) {
    cartella("Fuori");
    file("Fuori/segreto", "no");
    for (const char *amiga :
         {"DH0:/x", "DH0://Fuori/segreto", "DH0:../Fuori/segreto", "DH0:GrandBrume/../../Fuori",
          "RAM:/Dati", "DH0:./x", "DH0:GrandBrume/.", "..", "../Fuori", "DH0:a:b",
          "LIBS:/GrandBrume", "PROGDIR:/GrandBrume", "DH0:a\\..\\..\\Fuori"})
        EXPECT_EQ(host(amiga), "<no>") << amiga;
    // A name with dots that is not a parent is an ordinary name.
    EXPECT_EQ(host("DH0:...x"), dati + "/...x");
    EXPECT_EQ(host("DH0:a..b"), dati + "/a..b");
}

TEST_F(Percorsi, LongNamesAndPathsFailInsteadOfNamingAnotherFile) {
    const std::string lungo(300, 'n');
    EXPECT_EQ(host("DH0:" + lungo + "/x"), "<no>");
    std::string profondo = "DH0:";
    for (int i = 0; i < 120; i++)
        profondo += "cartella/";
    EXPECT_EQ(host(profondo + "x"), "<no>");
    // A 255-character name is still a host name.
    const std::string massimo(255, 'm');
    EXPECT_EQ(host("DH0:" + massimo), dati + "/" + massimo);
    // A device name past 63 characters is cut, and an unknown one means the
    // data folder.
    EXPECT_EQ(host(std::string(80, 'D') + ":x"), dati + "/x");
}

TEST_F(Percorsi, WithoutAProcessRelativePathsStartAtTheDataFolder) {
    os_task = 0;
    EXPECT_EQ(host("GrandBrume/x"), dati + "/GrandBrume/x");
}

TEST_F(Percorsi, AssignsReplaceByNameWithoutCaseAndStopAtSixteen) {
    os_dos_assegna("dh0", ram.c_str());
    EXPECT_EQ(host("DH0:x"), ram + "/x");
    EXPECT_EQ(s_dos.n_assegnazioni, 9);
    for (int i = 0; s_dos.n_assegnazioni < MAX_ASSEGNAZIONI; i++)
        os_dos_assegna(("A" + std::to_string(i)).c_str(), ram.c_str());
    os_dos_assegna("TROPPI", ram.c_str());
    EXPECT_EQ(s_dos.n_assegnazioni, MAX_ASSEGNAZIONI);
    EXPECT_EQ(host("TROPPI:x"), dati + "/x");
}

TEST_F(Percorsi, HostPathsBecomeAmigaPathsThroughTheVolumeOrThePcAssign) {
    char uscita[DIM_USCITA_PERCORSO];
    cartella("Dati2");
    file("Dati2/x", "file");
    cartella("Dati2/sub");
    const struct {
        std::string host;
        const char *atteso;
        std::string pc; // the PC assign's folder afterwards, empty: unchanged
    } casi[] = {
        {dati + "/GrandBrume/x", "GrandBrume:GrandBrume/x", ""},
        {dati, "GrandBrume:", ""},
        // A file outside: PC is the folder that holds it.
        {dati + "2/x", "PC:x", dati + "2"},
        // A folder outside: PC is that folder, never the one above it.
        {dati + "2/sub", "PC:", dati + "2/sub"},
        {dati + "2", "PC:", dati + "2"},
        {"/etc", "PC:", "/etc"},
        {"/", "PC:", "/"},
        // Names the host does not have are taken as folders, the narrower
        // reading.
        {"C:/x/", "PC:", "C:/x/"},
        {"nome", "PC:", "nome"},
        {"C:\\x\\y", "PC:", "C:/x/y"},
    };
    for (const auto &c : casi) {
        os_dos_cartella_amiga(c.host.c_str(), uscita, sizeof uscita);
        EXPECT_STREQ(uscita, c.atteso) << c.host;
        if (!c.pc.empty()) {
            ASSERT_GT(s_dos.n_assegnazioni, 0);
            const Assegnazione &pc = s_dos.assegnazioni[s_dos.n_assegnazioni - 1];
            EXPECT_STREQ(pc.nome, "PC");
            EXPECT_EQ(std::string(pc.cartella), c.pc) << c.host;
        }
    }
    // The PC paths then map back to the host file and its folder, and
    // climb no further than the folder.
    cartella("Fuori");
    file("Fuori/scelto.txt", "s");
    os_dos_cartella_amiga((tmp.file("Fuori") + "/scelto.txt").c_str(), uscita, sizeof uscita);
    EXPECT_STREQ(uscita, "PC:scelto.txt");
    EXPECT_EQ(host(uscita), tmp.file("Fuori") + "/scelto.txt");
    os_dos_cartella_amiga(tmp.file("Fuori").c_str(), uscita, sizeof uscita);
    EXPECT_STREQ(uscita, "PC:");
    EXPECT_EQ(host("PC:scelto.txt"), tmp.file("Fuori") + "/scelto.txt");
    EXPECT_EQ(host("PC:/Dati"), "<no>");
}

// Links placed in the volume by the test: the mapping follows them as the
// host does and refuses every path whose real location leaves the folder
// of its device or assign, or that leads through a dangling link.
TEST_F(Percorsi, LinksOutOfTheirRootDoNotMap) {
    cartella("Fuori");
    file("Fuori/segreto", "no");
    const auto collega = [&](const std::string &bersaglio, const std::string &relativo) {
        ASSERT_EQ(symlink(bersaglio.c_str(), tmp.file(relativo).c_str()), 0) << relativo;
    };
    collega("/etc", "Dati/etc");
    collega(tmp.file("Fuori/segreto"), "Dati/segreto");
    collega(tmp.file("Fuori"), "Dati/GrandBrume/Porta");
    collega(tmp.file("Fuori/nuovo"), "Dati/pendente");
    collega("nessuno", "Dati/GrandBrume/vuoto");
    collega("anello", "Dati/anello");
    collega(ram, "Dati/Ram");                                   // another assign's folder
    collega(dati + "/GrandBrume", "RAM/gioco");                 // out of RAM:'s folder
    collega("GrandBrume", "Dati/Gioco");                        // inside, relative
    collega(dati + "/GrandBrume/Salva.DAT", "Dati/libs/salva"); // out of LIBS:
    collega("../libs", "Dati/GrandBrume/Librerie");
    const struct {
        const char *amiga;
        std::string atteso;
    } casi[] = {
        {"DH0:etc", "<no>"},
        {"DH0:etc/passwd", "<no>"},
        {"DH0:ETC/passwd", "<no>"},
        {"DH0:segreto", "<no>"},
        {"DH0:GrandBrume/porta/segreto", "<no>"},
        {"PROGDIR:Porta/nuovo", "<no>"},
        {"DH0:pendente", "<no>"},
        {"DH0:pendente/x", "<no>"},
        {"DH0:GrandBrume/vuoto", "<no>"},
        {"DH0:anello", "<no>"},
        {"DH0:Ram/x", "<no>"},
        {"RAM:gioco/Salva.DAT", "<no>"},
        {"etc/passwd", "<no>"},
        // Links that stay inside their root keep working, existing or not.
        {"DH0:Gioco/Salva.DAT", dati + "/Gioco/Salva.DAT"},
        {"DH0:gioco/nuovo", dati + "/Gioco/nuovo"},
        {"DH0:GrandBrume/Librerie/x", dati + "/GrandBrume/Librerie/x"},
        // From the data folder the same target is inside.
        {"DH0:libs/salva", dati + "/libs/salva"},
        // Out of the assign's own folder, though inside the data folder.
        {"LIBS:salva", "<no>"},
        {"PROGDIR:Librerie/x", "<no>"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(host(c.amiga), c.atteso) << c.amiga;
    // Relative paths from a current folder reached by a link inside.
    os_dos_cd((dati + "/Gioco").c_str());
    EXPECT_EQ(host("Salva.DAT"), dati + "/Gioco/Salva.DAT");
    EXPECT_EQ(host("Porta/segreto"), "<no>");
}

TEST_F(Percorsi, TheDosListHoldsTheVolumeThenEachAssignOnce) {
    const uint32_t root = m68k_read32(os_dos_base() + doslibrary::dl_Root);
    ASSERT_NE(root, 0u);
    const uint32_t info = m68k_read32(root + rootnode::rn_Info) * 4;
    std::vector<std::pair<std::string, int32_t>> visti;
    for (uint32_t n = m68k_read32(info + dosinfo::di_DevInfo) * 4; n && visti.size() < 40;
         n = m68k_read32(n + doslist::dol_Next) * 4) {
        const uint32_t bstr = m68k_read32(n + doslist::dol_Name) * 4;
        std::string nome;
        for (uint32_t i = 0; i < m68k_read8(bstr); i++)
            nome += char(m68k_read8(bstr + 1 + i));
        visti.emplace_back(nome, int32_t(m68k_read32(n + doslist::dol_Type)));
    }
    // "DH0" was made as the volume before the volume was renamed: its node
    // keeps that type, as the cache promises.
    const std::vector<std::pair<std::string, int32_t>> attesi = {
        {"GrandBrume", 2}, {"DH0", 2}, {"SYS", 1}, {"LIBS", 1}, {"FONTS", 1},
        {"PROGDIR", 1},    {"RAM", 1}, {"ENV", 1}, {"T", 1},
    };
    EXPECT_EQ(visti, attesi);
    // Rebuilding reuses the nodes: the list is the same length after another
    // assign of a known name.
    os_dos_assegna("ram", dati.c_str());
    os_dos_volume("GrandBrume");
    size_t n_nodi = 0;
    for (uint32_t n = m68k_read32(info + dosinfo::di_DevInfo) * 4; n && n_nodi < 40;
         n = m68k_read32(n + doslist::dol_Next) * 4)
        n_nodi++;
    EXPECT_EQ(n_nodi, attesi.size());
}

} // namespace
