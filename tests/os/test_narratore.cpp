// narrator.device over a fake speech service: the phoneme markup, the voice
// choice and rate, and the lives of narration requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "prova_exec.h"

namespace {

using prova_exec::Exec;

// The fake service: what it was asked, and how it answers.
struct Finta {
    // Each counter goes up once per call of its function, failing calls included: creata in
    // f_crea, parlate in f_parla, fermate in f_ferma, domande in f_finita.
    int creata = 0, parlate = 0, fermate = 0, domande = 0;
    // A refused speech still counts in parlate and still records its markup; only the returned
    // value changes.
    bool crea_riesce = true, parla_riesce = true;
    // voce_finita's polls answer false this many times after each speech.
    int polls_per_finire = 3;
    // f_parla loads this from polls_per_finire, f_finita counts it down and f_ferma clears it.
    // With 3, the fourth poll is the first to answer true.
    int polls_restanti = 0;
    // scegli succeeds from this attribute text on in the chain (index).
    int scegli_da = 0;
    // Also the position in the voice chain: f_scegli compares its size with scegli_da, so a test
    // that wants a new chain must clear it first.
    std::vector<std::string> scelte;
    std::vector<int> velocita;
    std::wstring ultimo;
};
// Global because the service is a table of plain functions with no context argument. SetUp
// replaces it, so no count passes from one test to the next.
Finta g_f;

bool f_crea() {
    g_f.creata++;
    return g_f.crea_riesce;
}
// The text is stored before the comparison: with scegli_da = 2 the first two texts are refused
// (sizes 1 and 2) and the third is accepted.
bool f_scegli(const char *attributi) {
    g_f.scelte.push_back(attributi);
    return int(g_f.scelte.size()) > g_f.scegli_da;
}
void f_velocita(int v) {
    g_f.velocita.push_back(v);
}
bool f_parla(const wchar_t *markup) {
    g_f.parlate++;
    g_f.ultimo = markup;
    g_f.polls_restanti = g_f.polls_per_finire;
    return g_f.parla_riesce;
}
// Once the count is at zero it stays there, so further polls go on answering true until the next
// speech.
bool f_finita() {
    g_f.domande++;
    if (g_f.polls_restanti == 0) return true;
    g_f.polls_restanti--;
    return false;
}
void f_ferma() {
    g_f.fermate++;
    g_f.polls_restanti = 0;
}
// The entries are matched by position. f_crea and f_finita have the same signature, so swapping
// them would still compile.
const ServizioVoce kFinta = {f_crea, f_scegli, f_velocita, f_parla, f_finita, f_ferma};

// Keeps one char per wide character, which loses nothing as long as the markup is plain ASCII.
std::string stretta(const std::wstring &w) {
    std::string s;
    for (wchar_t c : w)
        s += char(c);
    return s;
}

// A negative length means strlen; an explicit one lets a test put a NUL inside the given range.
// The '#' filling makes a missing terminator visible, and the extra element keeps the check of
// uscita[n] in bounds even for n equal to the capacity.
std::string converti_testo(const char *fonemi, int lunghezza = -1, int capacita = 8192) {
    std::vector<wchar_t> uscita(size_t(capacita) + 1, L'#');
    const int n =
        converti(fonemi, lunghezza < 0 ? int(strlen(fonemi)) : lunghezza, uscita.data(), capacita);
    EXPECT_EQ(uscita[size_t(n)], L'\0');
    return stretta(std::wstring(uscita.data(), size_t(n)));
}

TEST(Converti, ThePhonemeCasesOfTheNarrator) {
    // Rules the rows pin down: digits 4 and 1 after a vowel give stress 2, digits 5 and 9 give
    // stress 1, and a digit after a consonant, after another digit or at the start of a word is
    // dropped. Unknown or lower-case letters vanish. Full stop, question and exclamation marks
    // pause for 350 ms; comma, hyphen and brackets for 150 ms.
    const struct {
        const char *fonemi, *markup;
    } casi[] = {
        {"/HEH4LOW9.", "<pron sym=\"h eh 2 l ow 1\"/><silence msec=\"350\"/>"},
        {"HEH4LOW1.", "<pron sym=\"eh 2 l ow 2\"/><silence msec=\"350\"/>"},
        {"DHAX KAE5T", "<pron sym=\"dh ax\"/> <pron sym=\"k ae 1 t\"/>"},
        {"QXQ", ""},
        {"KaE", "<pron sym=\"k\"/>"},
        {"T4AE44", "<pron sym=\"t ae 2\"/>"},
        {"AE4,UL-UM(UN)", "<pron sym=\"ae 2\"/><silence msec=\"150\"/><pron sym=\"ax l\"/>"
                          "<silence msec=\"150\"/><pron sym=\"ax m\"/><silence msec=\"150\"/>"
                          "<pron sym=\"ax n\"/><silence msec=\"150\"/>"},
        {"CHIY5Z?SHUW!", "<pron sym=\"ch iy 1 z\"/><silence msec=\"350\"/><pron sym=\"sh uw\"/>"
                         "<silence msec=\"350\"/>"},
        {"IY5 4AX", "<pron sym=\"iy 1\"/> <pron sym=\"ax\"/>"},
        {"UL5", "<pron sym=\"ax l\"/>"},
        {"NXDXRXLX/CJ", "<pron sym=\"ng t r l h jh\"/>"},
        {"OHIXER9", "<pron sym=\"ao ih er 1\"/>"},
        {"  ", "  "},
    };
    for (const auto &c : casi)
        EXPECT_EQ(converti_testo(c.fonemi), c.markup) << c.fonemi;
    EXPECT_EQ(converti_testo("AEIY", 2), "<pron sym=\"ae\"/>") << "only the given length";
    EXPECT_EQ(converti_testo("AE\0IY", 5), "<pron sym=\"ae\"/>") << "up to the first NUL";
    // A capacity of 5 includes the terminator, so four characters of markup remain.
    EXPECT_EQ(converti_testo("AE", -1, 5), "<pro") << "the caller's capacity";

    // A word longer than the group buffer keeps the phones that fit; a
    // text longer than the output keeps the elements that fit.
    std::string lungo;
    // Without blanks or punctuation the 300 phones are one single word, and so one pron element.
    for (int i = 0; i < 300; i++)
        lungo += "AE";
    const std::string uno = converti_testo(lungo.c_str());
    // 11 is the opening up to the first quote and 3 is the closing. Between them 170 * 2 letters
    // and 169 blanks make 509.
    EXPECT_EQ(uno.size(), size_t(11 + 509 + 3)) << "170 phones of 'ae' and blanks: 509 characters";
    std::string molti;
    // Each "AE." yields 16 characters of pron and 21 of silence, so 400 of them would need 14,800.
    // The lower bound of 4,000 shows that the output is filled before elements are dropped.
    for (int i = 0; i < 400; i++)
        molti += "AE.";
    const std::string tanti = converti_testo(molti.c_str());
    EXPECT_LE(tanti.size(), 4095u);
    EXPECT_GT(tanti.size(), 4000u);
    EXPECT_EQ(tanti.substr(tanti.size() - 2), "/>") << "no element cut in half";
}

class Narratore : public Exec {
  protected:
    // The base class comes first because porta() calls into the emulated exec. The environment is
    // cleared so that variables set in the developer's shell cannot mute the voice or add log
    // lines.
    void SetUp() override {
        Exec::SetUp();
        g_f = Finta{};
        narratore_servizio(&kFinta);
        narratore_azzera();
        unsetenv("AMIGA_VOCE");
        unsetenv("AMIGA_VOCE_LOG");
        porta_ = porta();
    }
    // The environment and the installed service belong to the process, not to the fixture, so they
    // are undone here or later tests would inherit them.
    void TearDown() override {
        narratore_servizio(nullptr);
        narratore_azzera();
        unsetenv("AMIGA_VOCE");
        unsetenv("AMIGA_VOCE_LOG");
        Exec::TearDown();
    }
    uint32_t porta() {
        chiama(666);
        return g_cpu.D[0];
    }
    // A narrator request with the main task's reply port.
    uint32_t richiesta(uint16_t comando, const std::string &fonemi = "", uint16_t rate = 150) {
        // MEMF_CLEAR matters: error, node type, data pointer and length start at zero, so a
        // request without text really has none and risposta() is false until the device replies.
        const uint32_t r = os_alloca(70, MEMF_PUBLIC | MEMF_CLEAR);
        m68k_write32(r + messaggio::mn_ReplyPort, porta_);
        m68k_write32(r + iorequest::io_Device, s_narratore);
        m68k_write16(r + iorequest::io_Command, comando);
        if (!fonemi.empty()) {
            // One more byte than the text, left at zero, ends it with a NUL that io_Length does
            // not count.
            const uint32_t d = os_alloca(uint32_t(fonemi.size()) + 1, MEMF_PUBLIC | MEMF_CLEAR);
            for (size_t i = 0; i < fonemi.size(); i++)
                m68k_write8(d + uint32_t(i), uint8_t(fonemi[i]));
            m68k_write32(r + iorequest::io_Data, d);
            m68k_write32(r + iorequest::io_Length, uint32_t(fonemi.size()));
        }
        m68k_write16(r + narrator_rb::rate, rate);
        m68k_write16(r + narrator_rb::sex, 0);
        return r;
    }
    // Calls the device's BeginIO vector directly with the request in A1, so nothing waits and the
    // test can look at the request while it is still being spoken.
    static void inizia(uint32_t r) {
        g_cpu.A[1] = r;
        chiama_base(s_narratore, 30);
    }
    static void interrompi(uint32_t r) {
        g_cpu.A[1] = r;
        chiama_base(s_narratore, 36);
    }
    // Read as a signed byte, since the exec error codes such as IOERR_ABORTED are negative.
    static int8_t errore(uint32_t r) { return int8_t(m68k_read8(r + iorequest::io_Error)); }
    static bool risposta(uint32_t r) { return m68k_read8(r + nodo::ln_Type) == NT_REPLYMSG; }
    uint32_t porta_ = 0;
};

TEST_F(Narratore, AWriteSpeaksUntilTheServiceHasFinished) {
    const uint32_t r = richiesta(CMD_WRITE, "DHAX KAE5T.");
    inizia(r);
    EXPECT_EQ(g_f.creata, 1);
    EXPECT_EQ(g_f.parlate, 1);
    EXPECT_EQ(stretta(g_f.ultimo),
              "<pron sym=\"dh ax\"/> <pron sym=\"k ae 1 t\"/><silence msec=\"350\"/>");
    // The 11 bytes of the phoneme text, already set when the speech starts rather than when it
    // ends.
    EXPECT_EQ(m68k_read32(r + iorequest::io_Actual), 11u);
    EXPECT_EQ(narratore_in_corso(), r);
    EXPECT_FALSE(io_finito(r));
    // One poll per frame: three frames use up the false answers and the fourth completes the
    // request, which makes domande 4.
    for (int i = 0; i < 3; i++) {
        os_device_quadro();
        EXPECT_FALSE(io_finito(r)) << "poll " << i;
    }
    os_device_quadro();
    EXPECT_TRUE(risposta(r));
    EXPECT_EQ(errore(r), 0);
    EXPECT_EQ(narratore_in_corso(), 0u);
    EXPECT_EQ(g_f.domande, 4);
    os_device_quadro();
    EXPECT_EQ(g_f.domande, 4) << "nothing pending, nothing asked";

    // The voice was asked female, once, down the chain to British English.
    g_f.scegli_da = 2;
    // Resetting the device makes the next write create the service and choose a voice again.
    // Without it the choice made by the first write would stand and the chain would not be walked.
    narratore_azzera();
    g_f.scelte.clear();
    inizia(richiesta(CMD_WRITE, "AE"));
    inizia(richiesta(CMD_WRITE, "AE"));
    EXPECT_EQ(g_f.scelte, (std::vector<std::string>{"Gender=Female;Language=409", "Language=409",
                                                    "Gender=Female;Language=809"}));
}

TEST_F(Narratore, RateAndCopyLimit) {
    // The rows fit (rate - 150) / 15, rounded toward zero and held between -10 and 10: 40 gives
    // -110 / 15 = -7, 149 gives 0, and 400 stops at 10.
    const struct {
        uint16_t parole;
        int velocita;
    } casi[] = {{150, 0}, {40, -7}, {400, 10}, {0, -10}, {165, 1}, {149, 0}, {300, 10}, {60, -6}};
    for (const auto &c : casi)
        inizia(richiesta(CMD_WRITE, "AE", c.parole));
    ASSERT_EQ(g_f.velocita.size(), std::size(casi));
    for (size_t i = 0; i < std::size(casi); i++)
        EXPECT_EQ(g_f.velocita[i], casi[i].velocita) << casi[i].parole;

    // The AE sits at bytes 2000 and 2001, beyond the cut, so its phone must be absent from the
    // markup.
    const uint32_t r = richiesta(CMD_WRITE, std::string(2000, 'S') + "AE");
    inizia(r);
    EXPECT_EQ(m68k_read32(r + iorequest::io_Actual), 1023u);
    EXPECT_EQ(g_f.ultimo.find(L"ae"), std::wstring::npos) << "the text is cut at 1,023 bytes";
}

// There is no queue: the new write ends the running one with error 0, as if it had been spoken,
// and not with IOERR_ABORTED.
TEST_F(Narratore, ASecondWriteCompletesTheFirst) {
    const uint32_t a = richiesta(CMD_WRITE, "AE");
    const uint32_t b = richiesta(CMD_WRITE, "IY");
    inizia(a);
    inizia(b);
    EXPECT_TRUE(risposta(a));
    EXPECT_EQ(errore(a), 0);
    EXPECT_FALSE(io_finito(b));
    EXPECT_EQ(narratore_in_corso(), b);
    EXPECT_EQ(stretta(g_f.ultimo), "<pron sym=\"iy\"/>");
    for (int i = 0; i < 4; i++)
        os_device_quadro();
    EXPECT_TRUE(risposta(b));
}

TEST_F(Narratore, WithoutSpeechEveryWriteCompletesAtOnce) {
    // The voice variable, whether creation and speech succeed, then the calls expected after two
    // writes. "0" and "00" never reach the service, a failed creation is not repeated by the
    // second write, and a failed speech is tried again each time.
    const struct {
        const char *voce;
        bool crea, parla;
        int create, parlate;
    } casi[] = {
        {"0", true, true, 0, 0},      {"00", true, true, 0, 0}, {nullptr, false, true, 1, 0},
        {nullptr, true, false, 1, 2}, {"1", true, false, 1, 2},
    };
    for (const auto &c : casi) {
        g_f = Finta{};
        g_f.crea_riesce = c.crea;
        g_f.parla_riesce = c.parla;
        // Forgets the outcome of the previous row; otherwise a creation that was already tried
        // would not be tried again.
        narratore_azzera();
        if (c.voce)
            setenv("AMIGA_VOCE", c.voce, 1);
        else
            unsetenv("AMIGA_VOCE");
        for (int k = 0; k < 2; k++) {
            const uint32_t r = richiesta(CMD_WRITE, "AE");
            inizia(r);
            EXPECT_TRUE(risposta(r)) << (c.voce ? c.voce : "-");
            EXPECT_EQ(errore(r), 0);
            EXPECT_EQ(narratore_in_corso(), 0u);
        }
        EXPECT_EQ(g_f.creata, c.create) << "the service is tried once";
        EXPECT_EQ(g_f.parlate, c.parlate);
    }
}

TEST_F(Narratore, ResetFlushAndAbort) {
    for (uint16_t comando : {CMD_RESET, CMD_FLUSH}) {
        const uint32_t w = richiesta(CMD_WRITE, "AE");
        inizia(w);
        // Taken after the write has begun, so the difference below counts only the stop caused by
        // the command itself.
        const int fermate = g_f.fermate;
        const uint32_t r = richiesta(comando);
        inizia(r);
        EXPECT_TRUE(risposta(w));
        EXPECT_EQ(errore(w), IOERR_ABORTED);
        EXPECT_TRUE(risposta(r));
        EXPECT_EQ(errore(r), 0);
        EXPECT_EQ(g_f.fermate, fermate + 1);
        EXPECT_EQ(narratore_in_corso(), 0u);
    }
    // With nothing being spoken a reset still succeeds, and a command with no narration to act on
    // is answered all the same.
    const uint32_t niente = richiesta(CMD_RESET);
    inizia(niente);
    EXPECT_EQ(errore(niente), 0);
    const uint32_t altro = richiesta(CMD_STOP);
    inizia(altro);
    EXPECT_TRUE(risposta(altro));

    const uint32_t w = richiesta(CMD_WRITE, "AE");
    inizia(w);
    // Never started, only built: aborting it must neither reply to it nor stop the narration under
    // way.
    const uint32_t estranea = richiesta(CMD_WRITE);
    interrompi(estranea);
    EXPECT_FALSE(io_finito(estranea)) << "a request that is not the narration is left alone";
    EXPECT_EQ(narratore_in_corso(), w);
    interrompi(w);
    EXPECT_TRUE(risposta(w));
    EXPECT_EQ(errore(w), IOERR_ABORTED);
    EXPECT_EQ(narratore_in_corso(), 0u);
}

TEST_F(Narratore, TheVoiceLog) {
    setenv("AMIGA_VOCE_LOG", "1", 1);
    testing::internal::CaptureStderr();
    inizia(richiesta(CMD_WRITE, "AE5"));
    // The second write is made to fail so that both results appear: the log shows 00000000 for
    // success and 80004005 for a refused speech.
    g_f.parla_riesce = false;
    inizia(richiesta(CMD_WRITE, "IY"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[voce] AE5 -> <pron sym=\"ae 1\"/>\n[voce] Speak = 00000000\n"
              "[voce] IY -> <pron sym=\"iy\"/>\n[voce] Speak = 80004005\n");
}

} // namespace
