// asl.library's file requester: the game's requester routine run by the
// interpreter, headless answers, the host dialog through a fake zenity
// that records its argument vector, and req.library's quick save.
#include <sys/stat.h>

#include <cstdlib>

#include "os/asl.h"
#include "os/intuition_ingressi.h"
#include "os/utility.h"
#include "tests/os/librerie_prova.h"

namespace {

using namespace filerequester;

// Records its arguments NUL-separated, prints ZENITY_RISPOSTA, exits with
// ZENITY_USCITA.
constexpr const char *FINTO_ZENITY =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ZENITY_ARGOMENTI\"\n"
    "[ -n \"$ZENITY_RISPOSTA\" ] && printf '%s\\n' \"$ZENITY_RISPOSTA\"\n"
    "exit ${ZENITY_USCITA:-0}\n";

// Fixture for the requester tests. A test builds a requester with richiesta, asks it with chiedi,
// then reads the answer from the requester's own fields or the dialog's arguments from argomenti.
// The process environment is part of its state: variables choose the answer, and PATH decides
// which zenity is found.
class Asl : public LibreriaProva {
  protected:
    // PATH as it was before SetUp. An unset PATH is kept as an empty string, so TearDown then
    // leaves it set and empty.
    std::string path_prima;
    void SetUp() override {
        LibreriaProva::SetUp();
        os_utility_init();
        os_asl_init();
        base = os_base("asl.library");
        ASSERT_NE(base, 0u);
        const char *p = getenv("PATH");
        path_prima = p ? p : "";
        // Values inherited from the caller's shell would change the answers the tests expect, so
        // they are dropped before anything is asked.
        for (const char *v : {"AMIGA_ASL_FILE", "AMIGA_QUADRI", "ZENITY_RISPOSTA", "ZENITY_USCITA"})
            unsetenv(v);
        cartella("bin");
        file("bin/zenity", FINTO_ZENITY);
        // Without the execute bit a search of PATH would pass over the script.
        chmod(tmp.file("bin/zenity").c_str(), 0755);
        setenv("ZENITY_ARGOMENTI", tmp.file("argomenti").c_str(), 1);
        // The fake's folder comes first, so it hides a zenity installed on the machine; the old
        // PATH stays behind it.
        setenv("PATH", (tmp.file("bin") + ":" + path_prima).c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process: what is left set here would reach the next
        // test.
        setenv("PATH", path_prima.c_str(), 1);
        for (const char *v : {"AMIGA_ASL_FILE", "AMIGA_QUADRI", "ZENITY_RISPOSTA", "ZENITY_USCITA",
                              "ZENITY_ARGOMENTI"})
            unsetenv(v);
        LibreriaProva::TearDown();
    }
    // AllocAslRequest(type 0) with title, drawer, file, pattern and mode.
    uint32_t richiesta(const std::string &titolo, const std::string &cart, const std::string &nome,
                       const std::string &schema = "", bool salva = false) {
        // Tag and value pairs, ended by TAG_DONE. The save mode is passed even when it is 0, so
        // the requester gets an explicit value each time.
        const uint32_t tag = lunghi({ASLFR_TitleText, s(titolo), ASLFR_InitialDrawer, s(cart),
                                     ASLFR_InitialFile, s(nome), ASLFR_InitialPattern, s(schema),
                                     ASLFR_DoSaveMode, salva ? 1u : 0u, TAG_DONE, 0});
        // D0 is the request type, 0 for a file requester, and A0 the tag list. The number given to
        // vettore is the distance of the library vector below the base.
        g_cpu.D[0] = 0;
        g_cpu.A[0] = tag;
        return vettore(48);
    }
    // AslRequest with a null tag list, so the answer rests on what the requester stored when it
    // was allocated. Nonzero means a file was chosen, 0 a cancelled request.
    uint32_t chiedi(uint32_t r) {
        g_cpu.A[0] = r;
        g_cpu.A[1] = 0;
        return vettore(60);
    }
    // Follows the pointer in the structure, as a guest program does, instead of assuming where the
    // buffer lies.
    std::string file_di(uint32_t r) { return leggi(m68k_read32(r + fr_File)); }
    std::string cartella_di(uint32_t r) { return leggi(m68k_read32(r + fr_Drawer)); }
    // Splits the record at its NULs. "--save", NUL, "--x", NUL gives two strings: the first ends
    // at i = 6 and the next begins at 7. Two NULs in a row give an empty argument, and text after
    // the last NUL is dropped. The script truncates the record at each run, so this is the latest
    // dialog's vector.
    std::vector<std::string> argomenti() {
        const std::string t = prova::leggi_file(tmp.file("argomenti"));
        std::vector<std::string> v;
        size_t da = 0;
        for (size_t i = 0; i < t.size(); i++)
            if (t[i] == 0) {
                v.push_back(t.substr(da, i - da));
                da = i + 1;
            }
        return v;
    }
};

TEST_F(Asl, RequestersAndTheirTags) {
    // Taken before the tag texts are written, for the last check of the test.
    const uint32_t prima = libere();
    const uint32_t r = richiesta("Titolo", "DH0:GrandBrume", "a.lha", "#?.lha", true);
    ASSERT_NE(r, 0u);
    // The name lives in a buffer inside the requester's own block, so freeing the block frees it
    // too.
    EXPECT_EQ(m68k_read32(r + fr_File), r + BUF_FILE);
    EXPECT_EQ(file_di(r), "a.lha");
    EXPECT_EQ(cartella_di(r), "DH0:GrandBrume");
    EXPECT_EQ(leggi(m68k_read32(r + fr_Pattern)), "#?.lha");
    EXPECT_EQ(m68k_read32(r + SALVA), 1u);
    // These tags go to AslRequest itself. The requester was allocated in save mode, and a Flags1
    // without the save bit must override that.
    const uint32_t flag = lunghi({ASLFR_Flags1, 0, TAG_DONE, 0});
    g_cpu.A[0] = r;
    g_cpu.A[1] = flag;
    // This makes the run headless: the request is logged on stderr and, with no AMIGA_ASL_FILE,
    // answered as cancelled.
    setenv("AMIGA_QUADRI", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vettore(60), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(apri)"), std::string::npos)
        << "Flags1 without FRF_DOSAVEMODE opens";
    // Other types get no buffers and answer nothing.
    g_cpu.D[0] = 1;
    g_cpu.A[0] = 0;
    const uint32_t altro = vettore(48);
    EXPECT_EQ(m68k_read32(altro + fr_File), 0u);
    EXPECT_EQ(chiedi(altro), 0u);
    EXPECT_EQ(chiedi(0), 0u);
    // The older AllocFileRequest entry must give the same kind of block: type 0, with its drawer
    // buffer in place.
    const uint32_t semplice = vettore(30);
    EXPECT_EQ(m68k_read32(semplice + TIPO), 0u);
    EXPECT_EQ(m68k_read32(semplice + fr_Drawer), semplice + BUF_DRAWER);
    // Measured after the three allocations and their texts, so the difference below is the
    // requesters alone.
    const uint32_t con = libere();
    for (uint32_t a : {r, altro}) {
        g_cpu.A[0] = a;
        vettore(54);
    }
    g_cpu.A[0] = semplice;
    vettore(36);
    // Freeing a null requester is accepted and must not change the count.
    g_cpu.A[0] = 0;
    vettore(54);
    // Three blocks come back: r, altro and semplice. The one of another type has no buffers but
    // still takes a block of the full DIM.
    EXPECT_EQ(libere(), con + 3 * blocco(DIM)) << "each requester freed whole";
    EXPECT_LT(libere(), prima) << "the tag texts stay";
}

TEST_F(Asl, HeadlessAnswersMapThroughThePcAssign) {
    setenv("AMIGA_QUADRI", "5", 1);
    const uint32_t r = richiesta("Salva", "DH0:GrandBrume", "x.lha", "", true);
    // Without AMIGA_ASL_FILE: cancelled.
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiedi(r), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[asl] AslRequest \"Salva\" (salva) cartella \"DH0:GrandBrume\" file \"x.lha\" -> "
              "annullato\n");
    // A cancelled request leaves the name that was there before.
    EXPECT_EQ(file_di(r), "x.lha");
    // RAM: lies outside the data folder: the PC assign is the RAM folder
    // itself, not the folder that holds it (and the data folder beside it).
    setenv("AMIGA_ASL_FILE", "RAM:save.lha", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiedi(r), 1u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-> RAM:save.lha"), std::string::npos);
    EXPECT_EQ(file_di(r), "save.lha");
    // The answer is split into folder and name. The folder becomes the PC assign, so the guest
    // sees a short drawer whatever the host path is.
    EXPECT_EQ(cartella_di(r), "PC:");
    EXPECT_EQ(host("PC:"), ram);
    EXPECT_EQ(host("PC:save.lha"), ram + "/save.lha");
    // In AmigaDOS a '/' right after the colon goes up to the parent, which here holds the data
    // folder as well. It must not resolve.
    EXPECT_EQ(host("PC:/Dati"), "<no>");
    // Inside the data folder: the volume's own name.
    setenv("AMIGA_ASL_FILE", "DH0:grandbrume/Salva.DAT", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiedi(r), 1u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file_di(r), "Salva.DAT");
    // The answer spells the folder "grandbrume" while the host has "GrandBrume": the drawer must
    // still lead to the real folder.
    EXPECT_EQ(host(cartella_di(r)), dati + "/GrandBrume");
    EXPECT_EQ(cartella_di(r).find("PC:"), std::string::npos);
}

TEST_F(Asl, TheHostDialogGetsAnArgumentVector) {
    // Quotes, a semicolon, $( ) and backquotes would be changed or run by a shell. Arriving
    // unchanged as one --title argument shows that no shell parses the command.
    const std::string titolo = "Salva \"la partita\"; rm -rf / $(x) `y`";
    // Each row gives a request and the exact vector it must produce, order included. The pattern
    // "#?.sav" becomes the filter "*.sav", and the filter for saved games also appears for an .lha
    // name or a title that speaks of saving. "c.txt" with "*.txt" gets no filter of its own. The
    // filter for all files comes last among the filters, and the save options follow it.
    const struct {
        const char *caso;
        std::string titolo, cartella, nome, schema;
        bool salva;
        std::vector<std::string> attesi;
    } casi[] = {
        {"save",
         titolo,
         "DH0:GrandBrume",
         "a.lha",
         "",
         true,
         {"--file-selection", "--title=" + titolo, "--filename=" + dati + "/GrandBrume/a.lha",
          "--file-filter=Partite salvate (*.lha) | *.lha", "--file-filter=Tutti i file | *",
          "--save", "--confirm-overwrite"}},
        {"pattern",
         "Carica",
         "DH0:",
         "",
         "#?.sav",
         false,
         {"--file-selection", "--title=Carica", "--filename=" + dati + "/",
          "--file-filter=*.sav | *.sav", "--file-filter=Tutti i file | *"}},
        {"an .lha file opened",
         "Apri",
         "",
         "b.lha",
         "",
         false,
         {"--file-selection", "--title=Apri", "--filename=b.lha",
          "--file-filter=Partite salvate (*.lha) | *.lha", "--file-filter=Tutti i file | *"}},
        {"title that saves",
         "Salvataggio",
         "",
         "",
         "",
         false,
         {"--file-selection", "--title=Salvataggio",
          "--file-filter=Partite salvate (*.lha) | *.lha", "--file-filter=Tutti i file | *"}},
        {"plain open",
         "Terreno",
         "",
         "c.txt",
         "*.txt",
         false,
         {"--file-selection", "--title=Terreno", "--filename=c.txt",
          "--file-filter=Tutti i file | *"}},
    };
    // A path outside the data folder, so the answer has to come back through PC:. The test creates
    // neither the folder nor the file.
    const std::string scelto = tmp.file("fuori/y.lha");
    setenv("ZENITY_RISPOSTA", scelto.c_str(), 1);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        const uint32_t r = richiesta(c.titolo, c.cartella, c.nome, c.schema, c.salva);
        EXPECT_EQ(chiedi(r), 1u);
        EXPECT_EQ(argomenti(), c.attesi);
        EXPECT_EQ(file_di(r), "y.lha");
        EXPECT_EQ(cartella_di(r), "PC:");
        // The way back: the drawer and name given to the guest must resolve to the very path the
        // dialog printed.
        EXPECT_EQ(host("PC:y.lha"), scelto);
    }
    // Cancel, a failing dialog and no zenity at all: 0, the buffers as they were.
    const uint32_t r = richiesta("T", "DH0:", "prima.lha");
    // ZENITY_RISPOSTA is still set, so the fake prints a path in these runs too. The 0 must
    // therefore come from the exit status, not from missing output.
    for (const char *uscita : {"1", "5"}) {
        setenv("ZENITY_USCITA", uscita, 1);
        EXPECT_EQ(chiedi(r), 0u) << uscita;
        EXPECT_EQ(file_di(r), "prima.lha");
    }
    unsetenv("ZENITY_USCITA");
    // PATH now names one folder with no zenity in it, so neither the fake nor an installed one can
    // be found.
    setenv("PATH", tmp.file("vuota").c_str(), 1);
    EXPECT_EQ(chiedi(r), 0u);
    EXPECT_EQ(file_di(r), "prima.lha");
}

TEST_F(Asl, AnAnswerTooLongIsCutToTheBuffers) {
    // Both lengths exceed the 255 characters that the file buffer holds beside its NUL.
    const std::string lungo_cart(300, 'c'), lungo_file(400, 'f');
    setenv("ZENITY_RISPOSTA", ("/" + lungo_cart + "/" + lungo_file).c_str(), 1);
    const uint32_t r = richiesta("T", "", "", "#?.x");
    EXPECT_EQ(chiedi(r), 1u);
    EXPECT_EQ(file_di(r), lungo_file.substr(0, 255));
    // The 300-character folder goes into the assign, so only "PC:" is written to the drawer
    // buffer.
    EXPECT_EQ(cartella_di(r), "PC:");
    // The answer's assign is expected as the last entry of the table.
    const Assegnazione &pc = s_dos.assegnazioni[s_dos.n_assegnazioni - 1];
    EXPECT_STREQ(pc.nome, "PC");
    EXPECT_EQ(std::string(pc.cartella), "/" + lungo_cart) << "the folder whole, not its parent";
    EXPECT_EQ(leggi(m68k_read32(r + fr_Pattern)), "#?.x") << "the buffer after the drawer";
}

// The game's requester routine at its fixed address, run by the
// interpreter: records A4, the flags and the second pattern field, writes
// "X" as the file and answers ESITO.
class AslGioco : public Asl {
  protected:
    // Three longs: A4 at +0, the flags at +4, the start of the second pattern at +8. The machine
    // code below holds these addresses as literals, so moving TRACCIA means changing its words as
    // well.
    static constexpr uint32_t TRACCIA = 0x2C0F00;
    // Installs the routine and fills the game's fields with recognisable values. The answer is the
    // low byte of moveq, which is sign-extended: 1 gives 0x7001, while 0x80 or more would answer a
    // negative number.
    void routine(uint16_t esito) {
        using namespace req_gioco;
        // On entry the return address is at (a7) and the argument block's pointer at 4(a7). The
        // block has the file buffer's pointer at +10 and the flags at +30. The first word, 0x206F,
        // matters beyond its meaning as code: overwriting it makes the routine count as absent.
        codice(INGRESSO, {
                             0x206F, 0x0004,                         // movea.l 4(a7),a0
                             0x23CC, 0x002C, 0x0F00,                 // move.l a4,$2C0F00
                             0x23E8, 0x001E, 0x002C, 0x0F04,         // move.l 30(a0),$2C0F04
                             0x23F9, 0x0044, 0xF866, 0x002C, 0x0F08, // move.l $44F866,$2C0F08
                             0x2268, 0x000A,                         // movea.l 10(a0),a1
                             0x12FC, 0x0058,                         // move.b #'X',(a1)+
                             0x4211,                                 // clr.b (a1)
                             uint16_t(0x7000 | esito),               // moveq #esito,d0
                             0x4E75,                                 // rts
                         });
        // Values that no request would write, so a test can tell that the fields were put back
        // after the call.
        m68k_write32(PUNT_CARTELLA, 0x12345678);
        m68k_write32(PUNT_FILE, 0x0BADF11E);
        m68k_write32(FLAG, 0x77);
        scrivi_schema(SCHEMA_2, "vecchio");
    }
};

TEST_F(AslGioco, TheGameRoutineAnswersWithItsBuffers) {
    using namespace req_gioco;
    routine(1);
    const uint32_t r = richiesta("Salva", "DH0:GrandBrume/Tutorial", "t.lha", "", true);
    // The routine needs its own A4, so the call has to load it and then restore the caller's. The
    // stack pointer is compared as well, since the routine's argument is pushed on the stack.
    g_cpu.A[4] = 0xA4A4;
    const uint32_t pila = g_cpu.A[7];
    EXPECT_EQ(chiedi(r), 1u);
    EXPECT_EQ(g_cpu.A[4], 0xA4A4u);
    EXPECT_EQ(g_cpu.A[7], pila);
    EXPECT_EQ(m68k_read32(TRACCIA), A4);
    EXPECT_EQ(m68k_read32(TRACCIA + 4), FLAG_SALVA);
    // The four bytes 23 3F 2E 6C are the characters '#', '?', '.' and 'l', the start of the
    // pattern.
    EXPECT_EQ(m68k_read32(TRACCIA + 8), 0x233F2E6Cu) << "\"#?.l\" for a Tutorial drawer";
    EXPECT_EQ(file_di(r), "X");
    // The routine writes a file name only, so the drawer must come back as it was given.
    EXPECT_EQ(cartella_di(r), "DH0:GrandBrume/Tutorial");
    // The block is the game's again.
    EXPECT_EQ(m68k_read32(PUNT_CARTELLA), 0x12345678u);
    EXPECT_EQ(m68k_read32(PUNT_FILE), 0x0BADF11Eu);
    EXPECT_EQ(m68k_read32(FLAG), 0x77u);
    EXPECT_EQ(leggi(SCHEMA_2), "vecchio");
    EXPECT_NE(os_asl_buf, 0u);

    // A routine that cancels leaves the requester alone and asks no one else.
    routine(0);
    const uint32_t r2 = richiesta("Apri", "DH0:x", "prima", "");
    EXPECT_EQ(chiedi(r2), 0u);
    EXPECT_EQ(m68k_read32(TRACCIA + 4), FLAG_APRI);
    // The routine wrote "X" before answering 0. The name is still "prima", so its buffers are
    // copied to the requester only after a nonzero answer.
    EXPECT_EQ(file_di(r2), "prima");
    EXPECT_FALSE(prova::esiste(tmp.file("argomenti"))) << "no dialog";

    // With AMIGA_ASL_FILE the routine is not run.
    m68k_write32(TRACCIA, 0);
    setenv("AMIGA_QUADRI", "1", 1);
    setenv("AMIGA_ASL_FILE", "RAM:z", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chiedi(r2), 1u);
    testing::internal::GetCapturedStderr();
    // A run would have stored A4 here; the zero written above is still in place.
    EXPECT_EQ(m68k_read32(TRACCIA), 0u);
    EXPECT_EQ(file_di(r2), "z");

    // Without the signature word the routine is not there.
    unsetenv("AMIGA_ASL_FILE");
    // Replaces the first word with rts. The answer is then -1, kept apart from 0, which means the
    // routine ran and the user cancelled.
    m68k_write16(INGRESSO, 0x4E75);
    EXPECT_EQ(req_del_gioco(r2, "t", "d", "f", 0), -1);
}

TEST_F(AslGioco, TheFrameStepFillsThePatternOnce) {
    using namespace req_gioco;
    // This early step must neither write the pattern nor use up the single fill.
    os_asl_quadro();
    EXPECT_EQ(m68k_read8(SCHEMA_2), 0u) << "no block yet";
    routine(1);
    // routine() leaves "vecchio" in the field, so it is emptied to give the step something to
    // fill.
    scrivi_schema(SCHEMA_2, "");
    os_asl_quadro();
    EXPECT_EQ(leggi(SCHEMA_2), "#?.lha");
    scrivi_schema(SCHEMA_2, "");
    os_asl_quadro();
    EXPECT_EQ(leggi(SCHEMA_2), "") << "done for good";
}

// Fixture for req.library's file request: a small guest library with one working vector, and a
// requester structure whose three buffers the tests read and write directly.
class QuickSave : public Asl {
  protected:
    // The library base, the requester structure, and its drawer, file and full path buffers, all
    // guest addresses.
    uint32_t req = 0, rfr = 0, cart = 0, nome = 0, completo = 0;
    void SetUp() override {
        Asl::SetUp();
        // req.library as the game registers it, its FileRequester a guest
        // routine that answers 1; the override is called as the bridge
        // calls it once the library is built.
        VoceLibreria *v = os_libreria_disco("req.library", 0x2C1000, 34, 0, 0, 0);
        ASSERT_NE(v, nullptr);
        const uint32_t blocco = buffer(200);
        // Library vectors lie below the base, so it is placed inside the block. The vector at -84
        // falls at offset 16, and the fifteenth, at -90, at offset 10.
        req = blocco + 100;
        v->base = req;
        v->n_vettori = 15;
        const uint32_t routine = buffer(8);
        // moveq #1,d0 and rts: the game's routine succeeds and touches no buffer, so a buffer that
        // changes was written by the override.
        codice(routine, {0x7001, 0x4E75});
        // A vector is six bytes: the opcode of jmp with an absolute long address, then the
        // address.
        m68k_write16(req - 84, 0x4EF9);
        m68k_write32(req - 82, routine);
        // Runs after the base, the vector count and the jump are in place. The vector at -84 is
        // the fourteenth, so its replacement goes at index 84 / 6 - 1 = 13.
        os_req_aggancia();
        EXPECT_EQ(v->sostituti[84 / 6 - 1], r_filerequester);
        rfr = buffer(64);
        cart = buffer(256);
        nome = buffer(256);
        completo = buffer(256);
        m68k_write32(rfr + reqfilerequester::Dir, cart);
        m68k_write32(rfr + reqfilerequester::File, nome);
        m68k_write32(rfr + reqfilerequester::PathName, completo);
    }
    // One request with the given flags, as if the given menu pick had just been made. The pick is
    // used up by each call and becomes 0xFFFF, so it cannot turn a later request into a quick
    // save.
    uint32_t richiedi(uint32_t flag, uint32_t menu) {
        m68k_write32(rfr + reqfilerequester::Flags, flag);
        os_intuition_ultimo_menupick = menu;
        g_cpu.A[0] = rfr;
        r_filerequester();
        EXPECT_EQ(os_intuition_ultimo_menupick, 0xFFFFu);
        return g_cpu.D[0];
    }
};

TEST_F(QuickSave, SaveFromTheMenuReusesTheLastFile) {
    // Intuition packs a menu pick as menu number in bits 0-4, item in bits 5-10 and sub-item from
    // bit 11. 3 << 5 = 96 is item 3 of menu 0.
    constexpr uint32_t SALVA = reqfilerequester::FRQSAVING, VOCE_3 = 3 << 5;
    // Nothing remembered: no window, 0.
    EXPECT_EQ(richiedi(SALVA, VOCE_3), 0u);
    // The game's requester runs and its answer is remembered.
    scrivi(cart, "DH0:Saves");
    scrivi(nome, "A");
    EXPECT_EQ(richiedi(SALVA, 0xFFFF), 1u);
    // Emptied so that the texts found afterwards can only come from the remembered answer.
    scrivi(cart, "");
    scrivi(nome, "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(richiedi(SALVA, VOCE_3 | (5 << 11)), 1u) << "sub-item bits do not matter";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[req] Salva senza finestra su \"DH0:Saves/A\"\n");
    EXPECT_EQ(leggi(completo), "DH0:Saves/A");
    EXPECT_EQ(leggi(cart), "DH0:Saves");
    EXPECT_EQ(leggi(nome), "A");
    // Not a quick save: another item, another menu, no save flag.
    const struct {
        // In order: item 2 of menu 0; item 3 of menu 1, as 96 | 1 = 97; and the right item without
        // the save flag.
        uint32_t flag, menu;
    } altri[] = {{SALVA, 2 << 5}, {SALVA, VOCE_3 | 1}, {0, VOCE_3}};
    for (const auto &c : altri) {
        // The guest routine writes nothing, so a path here would mean that the quick save ran.
        // These requests are also remembered, which leaves "DH0:" and "B" for the last check.
        scrivi(completo, "");
        scrivi(cart, "DH0:");
        scrivi(nome, "B");
        EXPECT_EQ(richiedi(c.flag, c.menu), 1u) << c.menu;
        EXPECT_EQ(leggi(completo), "") << "the game's routine ran";
    }
    // A drawer ending in ':' takes no '/'.
    testing::internal::CaptureStderr();
    EXPECT_EQ(richiedi(SALVA, VOCE_3), 1u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(leggi(completo), "DH0:B");
}

} // namespace
