// The game's launcher page without its window: the automatic scale, the
// records handed to the launcher and the copy back, the host description
// and its Italian table, the manual, the install line and state, the
// language line in the game's preferences, the reset tool and the progress
// drawing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "external/kiln/src/kit/launcher_i18n.h"
#include "external/kiln/src/api/recomp_launcher_c.h"
#include "game/amiga_impostazioni.h"
#include "game/qz_launcher.h"
#include "game/qz_scrittura.h"
#include "tests/common/file_limitati.h"
#include "tests/common/prova_processo.h"

namespace {

// Creates each parent folder of p in turn before writing the file. The scan starts at index 1 so
// that the leading slash of an absolute path does not ask for a folder with an empty name. The
// results of mkdir are ignored because most parents already exist; a folder that really could not
// be made shows up as a failed write.
void metti(const std::string &p, const std::string &contenuto) {
    for (size_t i = 1; i < p.size(); i++)
        if (p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
    // A fatal assertion leaves just this function: the failure is recorded, but the calling test
    // goes on with its next line.
    ASSERT_TRUE(prova::scrivi_file(p, contenuto));
}

// SDL's dummy video driver for one test; the variable is put back after.
class DriverFinto {
  public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // no longer be valid once the environment changes.
    DriverFinto() {
        const char *v = getenv("SDL_VIDEODRIVER");
        if (v) prima_ = v;
        aveva_ = v != nullptr;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // aveva_ keeps a variable that was unset apart from one set to an empty text, so the first is
    // removed again and not left behind as empty.
    ~DriverFinto() {
        if (aveva_)
            setenv("SDL_VIDEODRIVER", prima_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

  private:
    std::string prima_;
    bool aveva_ = false;
};

TEST(PaginaGioco, AutomaticScaleFromTheDesktopHeight) {
    struct Caso {
        int altezza;
        int scala;
    };
    // The expected values follow (height - 120) / 256 with the fraction dropped, then held between
    // 1 and 8. So 2160 gives 2040 / 256 = 7.97, hence 7, and eight more lines give 2048 / 256 = 8.
    // At the low end 376 gives exactly 1, while 375 falls to 0 and is raised to 1. Heights of zero
    // or less skip the sum and give 3.
    const Caso casi[] = {
        {0, 3},    {-1, 3},                                            // unknown desktop
        {1080, 3},                                                     // 960 / 256
        {1200, 4}, {1440, 5}, {2160, 7}, {376, 1}, {375, 1}, {200, 1}, // at least 1
        {2168, 8}, {4320, 8},                                          // at most 8
    };
    for (const Caso &c : casi)
        EXPECT_EQ(qz_scala_automatica(c.altezza), c.scala) << c.altezza;
}

// A record whose fields all differ, so that a field copied into the wrong
// place shows.
amiga_impostazioni distinte() {
    amiga_impostazioni imp;
    // Starting from the defaults gives defined values to the fields not set below, such as the
    // archive path.
    amiga_impostazioni_predefinite(&imp);
    imp.scala = 6;
    // An on/off field has just two values and cannot be unique, so the four of them take the
    // opposite of their defaults: full screen and skipping the launcher on, integer scale and
    // audio off.
    imp.schermo_intero = 1;
    imp.filtro = 4;
    imp.scala_intera = 0;
    imp.schermo = 3;
    imp.aspetto = 5;
    imp.audio = 0;
    imp.volume = 37;
    imp.salta_launcher = 1;
    imp.lingua = 9;
    return imp;
}

TEST(PaginaGioco, CurrentAndDefaultRecords) {
    const amiga_impostazioni imp = distinte();
    RecompLauncherCSettings c;
    // The fill makes an untouched field visible: an int left alone would read 0x5A5A5A5A. It is
    // also what gives meaning to the checks for zero in renderer and player_name.
    memset(&c, 0x5A, sizeof c);
    qz_correnti_da_impostazioni(&imp, 3, &c);
    // The settings hold an explicit scale of 6, so the automatic scale of 3 passed to the call
    // must not be used.
    EXPECT_EQ(c.window_scale, 6);
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_EQ(c.game_filter, 4);
    // linear_filter is not a setting of its own: it is derived from the filter index, 0 for index
    // 4 here and 1 for index 2 further down.
    EXPECT_EQ(c.linear_filter, 0);
    EXPECT_EQ(c.audio_enabled, 0);
    EXPECT_EQ(c.audio_rate, 48000);
    EXPECT_EQ(c.volume, 37);
    EXPECT_EQ(c.skip_launcher, 1);
    EXPECT_EQ(c.screen_kind, 3);
    EXPECT_EQ(c.integer_scale, 0);
    EXPECT_EQ(c.aspect, 5);
    EXPECT_EQ(c.ui_language, 9);
    EXPECT_EQ(c.renderer, 0) << "the record starts zeroed";
    EXPECT_EQ(c.player_name[0], 0);

    // Automatic scale and the bilinear filter's flag.
    amiga_impostazioni automatica = imp;
    automatica.scala = 0;
    automatica.filtro = 2;
    // A stored scale of 0 means automatic, so the second argument, 5, becomes the window scale in
    // the launcher's record.
    qz_correnti_da_impostazioni(&automatica, 5, &c);
    EXPECT_EQ(c.window_scale, 5);
    EXPECT_EQ(c.linear_filter, 1);

    // The defaults are the settings file's, with the automatic scale and
    // no linear filter.
    RecompLauncherCSettings p;
    memset(&p, 0x5A, sizeof p);
    qz_predefinite_launcher(4, &p);
    EXPECT_EQ(p.window_scale, 4);
    EXPECT_EQ(p.fullscreen, 0);
    EXPECT_EQ(p.game_filter, 0);
    EXPECT_EQ(p.linear_filter, 0);
    EXPECT_EQ(p.integer_scale, 1);
    EXPECT_EQ(p.audio_enabled, 1);
    EXPECT_EQ(p.volume, 80);
    EXPECT_EQ(p.audio_rate, 48000);
    EXPECT_EQ(p.skip_launcher, 0);
    EXPECT_EQ(p.ui_language, 0);
    // Before the call this field held the 0x5A fill, so a zero here shows that the nested record
    // is cleared too.
    EXPECT_EQ(p.netplay_match.valid, 0);
}

TEST(PaginaGioco, CopyBackKeepsEveryFieldInItsRange) {
    // In range, the round trip gives the settings back unchanged.
    const amiga_impostazioni prima = distinte();
    RecompLauncherCSettings c;
    qz_correnti_da_impostazioni(&prima, 3, &c);
    amiga_impostazioni dopo;
    // The target starts from the defaults and not from a copy of prima, so a field that the copy
    // back forgets keeps its default and fails: the volume, for instance, would stay at 80 where
    // 37 is expected.
    amiga_impostazioni_predefinite(&dopo);
    // A marker in a field that the launcher's record does not carry; it must come through the copy
    // back untouched.
    snprintf(dopo.pacchetto, sizeof dopo.pacchetto, "%s", "resta.lha");
    qz_impostazioni_da_launcher(&c, &dopo);
    EXPECT_EQ(dopo.scala, prima.scala);
    EXPECT_EQ(dopo.schermo_intero, prima.schermo_intero);
    EXPECT_EQ(dopo.filtro, prima.filtro);
    EXPECT_EQ(dopo.scala_intera, prima.scala_intera);
    EXPECT_EQ(dopo.schermo, prima.schermo);
    EXPECT_EQ(dopo.aspetto, prima.aspetto);
    EXPECT_EQ(dopo.audio, prima.audio);
    EXPECT_EQ(dopo.volume, prima.volume);
    EXPECT_EQ(dopo.salta_launcher, prima.salta_launcher);
    EXPECT_EQ(dopo.lingua, prima.lingua);
    EXPECT_STREQ(dopo.pacchetto, "resta.lha") << "the archive path is the chosen path's business";

    // Each row changes one field of the launcher's record through metti and names, by a pointer to
    // member, the setting where the result is read. The lambdas capture nothing, which is what
    // lets them convert to plain function pointers.
    struct Caso {
        const char *nome;
        void (*metti)(RecompLauncherCSettings &);
        int amiga_impostazioni::*campo;
        int atteso;
    };
    // Indexes outside their list fall back to 0 and are not clamped to the nearest end: filter 6
    // becomes 0, while 5, the last one, is kept. The accepted ranges are 0 to 5 for filter and
    // aspect, 0 to 4 for the screen and 0 to 12 for the language. A negative scale becomes 0, the
    // automatic one, and a nonzero flag such as 7 is stored as 1.
    const Caso casi[] = {
        {"scale below 0", [](RecompLauncherCSettings &s) { s.window_scale = -2; },
         &amiga_impostazioni::scala, 0},
        {"scale 8", [](RecompLauncherCSettings &s) { s.window_scale = 8; },
         &amiga_impostazioni::scala, 8},
        {"filter 6", [](RecompLauncherCSettings &s) { s.game_filter = 6; },
         &amiga_impostazioni::filtro, 0},
        {"filter -1", [](RecompLauncherCSettings &s) { s.game_filter = -1; },
         &amiga_impostazioni::filtro, 0},
        {"filter 5", [](RecompLauncherCSettings &s) { s.game_filter = 5; },
         &amiga_impostazioni::filtro, 5},
        {"screen 5", [](RecompLauncherCSettings &s) { s.screen_kind = 5; },
         &amiga_impostazioni::schermo, 0},
        {"screen 4", [](RecompLauncherCSettings &s) { s.screen_kind = 4; },
         &amiga_impostazioni::schermo, 4},
        {"aspect 6", [](RecompLauncherCSettings &s) { s.aspect = 6; }, &amiga_impostazioni::aspetto,
         0},
        {"integer scale 7", [](RecompLauncherCSettings &s) { s.integer_scale = 7; },
         &amiga_impostazioni::scala_intera, 1},
        {"language 13", [](RecompLauncherCSettings &s) { s.ui_language = 13; },
         &amiga_impostazioni::lingua, 0},
        {"language -1", [](RecompLauncherCSettings &s) { s.ui_language = -1; },
         &amiga_impostazioni::lingua, 0},
        {"language 12", [](RecompLauncherCSettings &s) { s.ui_language = 12; },
         &amiga_impostazioni::lingua, 12},
    };
    for (const Caso &k : casi) {
        RecompLauncherCSettings s = c;
        k.metti(s);
        // Starting from prima matters: in each row the expected value differs from the one prima
        // holds, so a copy that skipped the field would fail.
        amiga_impostazioni imp = prima;
        qz_impostazioni_da_launcher(&s, &imp);
        EXPECT_EQ(imp.*k.campo, k.atteso) << k.nome;
    }
}

TEST(PaginaGioco, TheGamesHostDescription) {
    RecompLauncherCSettings predefinite;
    qz_predefinite_launcher(3, &predefinite);
    RecompLauncherCConfig c;
    qz_descrivi_gioco(&c, &predefinite, QZ_INSTALLATO);
    EXPECT_STREQ(c.console_id, "amiga");
    EXPECT_STREQ(c.title, "Grand Brume AGA");
    EXPECT_STREQ(c.media_noun, "Package");
    // The same eight hexadecimal digits appear in the install line after "pacchetto" (see
    // InstallLineAndState), so a different archive changes the expected values in both tests.
    EXPECT_EQ(c.expected_crc32, 0x793901A5u);
    EXPECT_EQ(c.check_crc32, 1);
    // The addresses are compared, not the contents: the description points at the caller's
    // defaults, so that record must live as long as the description is in use.
    EXPECT_EQ(c.defaults, &predefinite);
    EXPECT_EQ(c.tool, &strumento);
    EXPECT_EQ(c.manual, &qz_manuale);
    EXPECT_EQ(c.accepts_drop, 1);
    EXPECT_EQ(c.tool_in_audio, 1);
    EXPECT_EQ(c.host_mouse_panel, 1);
    // The count is asserted because entries 1, 11 and 12 are read next. Thirteen names give the
    // indexes 0 to 12, the same range that the copy back accepts for the language.
    ASSERT_EQ(c.language_count, 13);
    EXPECT_STREQ(c.language_names[1], "Français");
    EXPECT_STREQ(c.language_names[12], "Ellinika");
    EXPECT_STREQ(c.language_codes[11], "pt");
    ASSERT_EQ(c.scale_count, 8);
    EXPECT_STREQ(c.scale_names[1], "x1 (512 lines, native)");
    ASSERT_EQ(c.aspect_count, 6);
    // Six filters and six aspects match the range 0 to 5 of the copy back. Adding an entry to
    // either list means widening that range as well, or the new choice would be stored as 0.
    ASSERT_EQ(c.filter_count, 6);
    EXPECT_STREQ(c.filter_names[5], "Scale2x (rounded edges)");
    EXPECT_STREQ(c.game_pattern_hint, "GrandBrumeAGAr6.lha from Aminet (game/strat)");
    EXPECT_STREQ(c.tool_label, "Reset all settings");
    EXPECT_STREQ(c.status_line, "Installed in the install folder: ready to play.");
    // The about text: three lines, the third naming the archive.
    ASSERT_NE(c.about_text, nullptr);
    const std::string info = c.about_text;
    // Two line feeds make three lines, provided the last line has none of its own; a trailing one
    // would raise the count to 3.
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 2) << info;
    EXPECT_NE(info.find("freeware on Aminet (game/strat)"), std::string::npos);
    EXPECT_NE(info.find("static recompilation"), std::string::npos);
    EXPECT_NE(info.find("GrandBrumeAGAr6.lha"), std::string::npos);

    const struct {
        QzStatoInstallazione stato;
        const char *riga;
    } stati[] = {
        {QZ_NON_INSTALLATO,
         "Not installed yet: PLAY installs it in the install folder (about 20 seconds)."},
        {QZ_MODIFICHE_VECCHIE,
         "Installed with older changes: PLAY updates it (saved games and high scores stay)."},
        {QZ_INSTALLATO, "Installed in the install folder: ready to play."},
    };
    for (const auto &s : stati) {
        // The same record is filled again for each state, so the status line must be set on each
        // call and not just the first.
        qz_descrivi_gioco(&c, &predefinite, s.stato);
        EXPECT_STREQ(c.status_line, s.riga);
    }
}

// Every text the page gives has its Italian row, and the table ends with
// an empty pair.
TEST(PaginaGioco, EveryTextOfThePageHasItsItalianRow) {
    RecompLauncherCSettings predefinite;
    qz_predefinite_launcher(3, &predefinite);
    RecompLauncherCConfig c;
    qz_descrivi_gioco(&c, &predefinite, QZ_NON_INSTALLATO);
    ASSERT_STREQ(c.translation_language, "it");
    int righe = 0;
    // The count stops at a null key as well as at an empty one, with the pointer tested before its
    // first character is read. The check that follows then requires the closing pair to hold an
    // empty text on the Italian side too.
    while (c.translation_table[righe][0] && c.translation_table[righe][0][0])
        righe++;
    EXPECT_STREQ(c.translation_table[righe][1], "");

    // The table and the language are state kept by the launcher library, not by the description,
    // so what is set here would last beyond this test.
    launcher_i18n_set_host_table(c.translation_language, c.translation_table);
    launcher_i18n_set_language("it");
    // Besides the description's own fields, the list holds texts that reach the page by other
    // ways, such as the two messages that the reset tool returns.
    std::vector<const char *> testi = {c.media_noun,
                                       "PACKAGE",
                                       c.drop_hint,
                                       c.tool_label,
                                       c.tool_description,
                                       c.controls_help,
                                       c.about_text,
                                       "Scaling filter",
                                       "All settings restored to their defaults.",
                                       "Could not write the game preferences."};
    // The description carries the status line of one state at a time, so the three lines are taken
    // directly from qz_riga_stato.
    for (QzStatoInstallazione s : {QZ_NON_INSTALLATO, QZ_MODIFICHE_VECCHIE, QZ_INSTALLATO})
        testi.push_back(qz_riga_stato(s));
    for (int i = 0; i < c.scale_count; i++)
        testi.push_back(c.scale_names[i]);
    for (int i = 0; i < c.aspect_count; i++)
        testi.push_back(c.aspect_names[i]);
    // The loop below takes an unchanged text as a sign of a missing row. Lanczos reads the same in
    // Italian and would fail there, so it is left out.
    for (int i = 0; i < c.filter_count; i++)
        if (strcmp(c.filter_names[i], "Lanczos") != 0) testi.push_back(c.filter_names[i]);
    for (const char *t : testi)
        EXPECT_STRNE(launcher_i18n_text(t), t) << t;
    // The texts are compared in full to catch a wrong number in a row. x1 stands for 512 lines, so
    // x0.5 is 256 and x3.5 is 1792; the Italian side writes the decimal with a comma.
    EXPECT_STREQ(launcher_i18n_text("x0.5 (256 lines)"), "x0,5 (256 righe)");
    EXPECT_STREQ(launcher_i18n_text("x1 (512 lines, native)"), "x1 (512 righe, originale)");
    EXPECT_STREQ(launcher_i18n_text("x3.5 (1792 lines)"), "x3,5 (1792 righe)");
    EXPECT_STREQ(launcher_i18n_text(c.status_line),
                 "Non ancora installato: GIOCA lo installa nella cartella install (una ventina "
                 "di secondi).");
    // The about text's Italian keeps its three lines.
    const std::string info = launcher_i18n_text(c.about_text);
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 2) << info;
    EXPECT_NE(info.find("GrandBrumeAGAr6.lha"), std::string::npos);
    // Puts back English and removes the table, so that later tests in the same process do not see
    // Italian texts.
    launcher_i18n_set_language("en");
    launcher_i18n_set_host_table(nullptr, nullptr);
}

TEST(PaginaGioco, ManualPagesInBothLanguages) {
    struct Lingua {
        const char *codice;
        const char *titoli[7];
        const char *sottotitoli; // of the round page
    };
    // A regional code such as "it-IT" must give the Italian pages, while a language without a
    // manual and a null code both fall back to English. A null sub-heading means that the row does
    // not check it.
    const Lingua lingue[] = {
        {"en",
         {"Welcome", "Starting a game", "The round", "Winning", "Mouse and keys", "Menus",
          "This PC version"},
         "## Spell selection\n"},
        {"it",
         {"Benvenuto", "Iniziare una partita", "Il turno", "Come si vince", "Mouse e tasti",
          "I menu", "Questa versione per PC"},
         "## Scelta degli incantesimi\n"},
        {"it-IT",
         {"Benvenuto", "Iniziare una partita", "Il turno", "Come si vince", "Mouse e tasti",
          "I menu", "Questa versione per PC"},
         nullptr},
        {"fr",
         {"Welcome", "Starting a game", "The round", "Winning", "Mouse and keys", "Menus",
          "This PC version"},
         nullptr},
        {nullptr,
         {"Welcome", "Starting a game", "The round", "Winning", "Mouse and keys", "Menus",
          "This PC version"},
         nullptr},
    };
    for (const Lingua &l : lingue) {
        // The trace needs a text even for the row whose code is null.
        SCOPED_TRACE(l.codice ? l.codice : "(null)");
        const ManualSection *pagine = nullptr;
        // The function returns the number of pages and hands out the array through its second
        // argument. Both are asserted because the loop reads seven entries.
        ASSERT_EQ(qz_manuale(l.codice, &pagine), 7);
        ASSERT_NE(pagine, nullptr);
        for (int i = 0; i < 7; i++) {
            EXPECT_STREQ(pagine[i].title, l.titoli[i]);
            ASSERT_NE(pagine[i].body, nullptr);
            // The lower bound of 100 characters catches a page left empty or with a stub for its
            // text.
            EXPECT_GT(strlen(pagine[i].body), 100u) << pagine[i].title;
            // Markup only at a line's start; a blank line is really empty.
            EXPECT_EQ(std::string(pagine[i].body).find("\n \n"), std::string::npos);
        }
        if (l.sottotitoli) {
            EXPECT_NE(strstr(pagine[2].body, l.sottotitoli), nullptr);
        }
    }

    // The English pages' sub-headings and the keys' bullets.
    const ManualSection *en = nullptr;
    qz_manuale("en", &en);
    for (const char *h : {"## Settings I: the wizards\n", "## Settings II: the world\n",
                          "## Settings III: the rules\n"})
        EXPECT_NE(strstr(en[1].body, h), nullptr) << h;
    for (const char *h : {"## Spell casting\n", "## Board update\n", "## Movement\n"})
        EXPECT_NE(strstr(en[2].body, h), nullptr) << h;
    for (const char *h : {"## Project\n", "## Controls\n", "## Language and Help\n"})
        EXPECT_NE(strstr(en[5].body, h), nullptr) << h;
    for (const char *h : {"## Installation\n", "## Settings\n", "## Saves\n"})
        EXPECT_NE(strstr(en[6].body, h), nullptr) << h;
    // The welcome and winning pages are plain text, without sub-headings.
    EXPECT_EQ(strstr(en[0].body, "## "), nullptr);
    EXPECT_EQ(strstr(en[3].body, "## "), nullptr);
    // Eight bullets, then the PC keys' sub-heading with three.
    const std::string tasti = en[4].body;
    const size_t pc = tasti.find("## Keys of this PC version\n");
    ASSERT_NE(pc, std::string::npos);
    // Counts the bullets that open a line. The pattern includes the line feed before the dash, so
    // a dash inside a sentence is not counted, and neither is a bullet at the very start of the
    // text. Cutting the page at the sub-heading gives each group its own count.
    auto punti = [](const std::string &t) {
        int n = 0;
        for (size_t p = t.find("\n- "); p != std::string::npos; p = t.find("\n- ", p + 1))
            n++;
        return n;
    };
    EXPECT_EQ(punti(tasti.substr(0, pc)), 8);
    EXPECT_EQ(punti(tasti.substr(pc)), 3);
    EXPECT_NE(strstr(en[6].body, "GrandBrume/SavedGames"), nullptr);
    EXPECT_NE(strstr(en[6].body, "GrandBrume/HighScores"), nullptr);
}

// The install line, and the state the status line reports.
TEST(PaginaGioco, InstallLineAndState) {
    prova::CartellaTemporanea t;
    const std::string modifiche = t.file("qz_modifiche.bin");
    char segno[64];
    qz_segno_per(modifiche.c_str(), segno, sizeof segno);
    EXPECT_STREQ(segno, "pacchetto 793901A5 modifiche 00000000\n") << "no modifications file";
    // CBF43926 is the well-known check value of the standard CRC-32 for the text "123456789", so
    // the expected line does not depend on the code under test.
    metti(modifiche, "123456789");
    qz_segno_per(modifiche.c_str(), segno, sizeof segno);
    EXPECT_STREQ(segno, "pacchetto 793901A5 modifiche CBF43926\n");

    const std::string install = t.file("install");
    // The install folder does not exist yet, and that must read as not installed.
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_NON_INSTALLATO);
    metti(install + "/installato.txt", segno);
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_NON_INSTALLATO)
        << "the line without the game file";
    // With the game file present as well, both conditions hold: the file is there and the stored
    // line equals the one computed now.
    metti(install + "/GrandBrume/Brume", "gioco");
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_INSTALLATO);

    // A new modifications file makes the install an older one.
    metti(modifiche, "QZMOD1\nF");
    // The stored line still carries the checksum of the earlier modifications file, so it no
    // longer equals the line computed for the new content.
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_MODIFICHE_VECCHIE);
    EXPECT_STREQ(qz_riga_stato(QZ_MODIFICHE_VECCHIE),
                 "Installed with older changes: PLAY updates it (saved games and high scores "
                 "stay).");
    // So do lower-case digits, and a missing line (an install from the
    // command line writes none).
    metti(install + "/installato.txt", "pacchetto 793901a5 modifiche cbf43926\n");
    // Brings back the content whose checksum is CBF43926, so that the case of the digits is the
    // one difference left: the line is compared as text, not as numbers.
    metti(modifiche, "123456789");
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_MODIFICHE_VECCHIE);
    // The game file is still in place, which is why a missing line counts as an older install and
    // not as no install at all.
    ASSERT_EQ(remove((install + "/installato.txt").c_str()), 0);
    EXPECT_EQ(qz_stato_installazione(install.c_str(), modifiche.c_str()), QZ_MODIFICHE_VECCHIE);
}

// A failed install leaves no install line.
TEST(PaginaGioco, AFailedInstallWritesNoLine) {
    prova::CartellaTemporanea t;
    // installa uses SDL's video subsystem, so the dummy driver must be chosen before the call for
    // the test to run without a display.
    const DriverFinto driver;
    char messaggio[800] = "";
    EXPECT_EQ(
        installa(t.file("manca.lha").c_str(), t.percorso().c_str(), messaggio, sizeof messaggio),
        0);
    EXPECT_NE(messaggio[0], 0);
    // The temporary folder itself is passed as the destination, so this is where the line would
    // appear.
    EXPECT_FALSE(prova::esiste(t.file("installato.txt")));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the video subsystem is let go";
}

TEST(PaginaGioco, LanguageLineInTheGamesPreferences) {
    struct Caso {
        const char *nome;
        const char *prima; // null: no file
        int lingua;
        const char *dopo; // null: no file
    };
    // The language line is written as the name, a tab and the value, and it replaces an existing
    // one in place or goes at the end. A last line without its line feed gets one first, so
    // "Music: On" does not run into the new line. The new line ends in a plain line feed even
    // among CR LF lines. The literal after \xE7 is split because the "a" that follows is a
    // hexadecimal digit and would be read as part of the escape.
    const Caso casi[] = {
        {"no line: one at the end", "Player1Name: Prova\nMusic: On\n", 5,
         "Player1Name: Prova\nMusic: On\nLanguage:\tItaliano\n"},
        {"a line replaced where it is", "Music: On\nLanguage: English\nPlayer1Name: Prova\n", 5,
         "Music: On\nLanguage:\tItaliano\nPlayer1Name: Prova\n"},
        {"the last line without its line feed", "Language: Deutsch", 0, "Language:\tEnglish\n"},
        {"no line and no final line feed", "Music: On", 3, "Music: On\nLanguage:\tDeutsch\n"},
        {"ISO 8859-1 names", "Language:x\n", 1,
         "Language:\tFran\xE7"
         "ais\n"},
        {"CR LF lines kept", "Music: On\r\nLanguage: English\r\n", 10,
         "Music: On\r\nLanguage:\tPortugu\xEA"
         "s\n"},
        {"an empty file", "", 12, "Language:\tEllinika\n"},
        {"index 13 writes nothing", "Language: English\n", 13, "Language: English\n"},
        {"index -1 writes nothing", "Music: On\n", -1, "Music: On\n"},
        {"a missing file stays missing", nullptr, 5, nullptr},
        {"only a line's start counts", "MyLanguage: x\n", 5,
         "MyLanguage: x\nLanguage:\tItaliano\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        prova::CartellaTemporanea t;
        const std::string prefs = t.file("GrandBrume/Brume.prefs");
        // The folder is made even for the row without a file. Otherwise that file could stay
        // missing merely because its folder did not exist.
        mkdir(t.file("GrandBrume").c_str(), 0755);
        if (c.prima) metti(prefs, c.prima);
        scrivi_lingua(t.percorso().c_str(), c.lingua);
        if (c.dopo)
            EXPECT_EQ(prova::leggi_file(prefs), c.dopo);
        else
            EXPECT_FALSE(prova::esiste(prefs));
        // No temporary file may remain under either suffix, whether the line was written or the
        // index was refused.
        EXPECT_FALSE(prova::esiste(prefs + ".nuovo"));
    EXPECT_FALSE(prova::esiste(prefs + QZ_SUFFISSO_PROVVISORIO));
    }
}

// A language line that cannot be written leaves the preferences whole and
// says so.
TEST(PaginaGioco, AFailedLanguageWriteKeepsThePreferences) {
    prova::CartellaTemporanea t;
    const std::string prefs = t.file("GrandBrume/Brume.prefs");
    mkdir(t.file("GrandBrume").c_str(), 0755);
    // The text is 142 bytes long, far more than the 32 passed to con_file_limitati, and the bulk
    // of it comes after the language line. Preferences cut short would therefore differ plainly
    // from the old ones.
    const std::string vecchio = "Music: On\nLanguage: English\nPlayer1Name: " +
                                std::string(100, 'x') + "\n";
    metti(prefs, vecchio.c_str());
    // Starts at -1 so that the 0 checked below has to come from the call. That 0 also shows that
    // scrivi_lingua returns normally after a failed write, reporting it just through its message.
    int uscita = -1;
    const std::string err = prova::con_file_limitati(
        [&] {
            scrivi_lingua(t.percorso().c_str(), 5);
            return 0;
        },
        32, &uscita);
    EXPECT_EQ(uscita, 0);
    EXPECT_NE(err.find("[launcher] non riesco a scrivere la lingua in " + prefs), std::string::npos)
        << err;
    EXPECT_EQ(prova::leggi_file(prefs), vecchio);
    EXPECT_FALSE(prova::esiste(prefs + ".nuovo"));
    EXPECT_FALSE(prova::esiste(prefs + QZ_SUFFISSO_PROVVISORIO));
}

TEST(PaginaGioco, ResetRestoresThePublishedPreferences) {
    prova::CartellaTemporanea t;
    const std::string ini = t.file("impostazioni.ini");
    const std::string install = t.file("install");
    const std::string prefs = install + "/GrandBrume/Brume.prefs";
    metti(ini, "scala=4\n");
    metti(prefs, "Language:\tItaliano\nMusic: Off\n");
    metti(prefs + ".originale", "Language: English\nMusic: On\n");
    char messaggio[128] = "";
    EXPECT_EQ(qz_ripristina_in(ini.c_str(), install.c_str(), messaggio, sizeof messaggio), 1);
    EXPECT_STREQ(messaggio, "All settings restored to their defaults.");
    // The reset deletes the settings file and does not write the defaults into it.
    EXPECT_FALSE(prova::esiste(ini));
    EXPECT_EQ(prova::leggi_file(prefs), "Language: English\nMusic: On\n");

    // Without the published copy only the settings go.
    metti(ini, "scala=4\n");
    metti(prefs, "Music: Off\n");
    ASSERT_EQ(remove((prefs + ".originale").c_str()), 0);
    // Cleared so that the message left by the first reset cannot satisfy the check below.
    messaggio[0] = 0;
    EXPECT_EQ(qz_ripristina_in(ini.c_str(), install.c_str(), messaggio, sizeof messaggio), 1);
    EXPECT_STREQ(messaggio, "All settings restored to their defaults.");
    EXPECT_FALSE(prova::esiste(ini));
    EXPECT_EQ(prova::leggi_file(prefs), "Music: Off\n");

    // Preferences that cannot be written: a folder stands in their place.
    metti(prefs + ".originale", "Music: On\n");
    // The file has to go before a folder can take its name. The settings file is already gone from
    // the reset before, and the published copy is back in place: without it the preferences would
    // be left alone and the call would succeed.
    ASSERT_EQ(remove(prefs.c_str()), 0);
    ASSERT_EQ(mkdir(prefs.c_str(), 0755), 0);
    EXPECT_EQ(qz_ripristina_in(ini.c_str(), install.c_str(), messaggio, sizeof messaggio), 0);
    EXPECT_STREQ(messaggio, "Could not write the game preferences.");
}

// The bar over a software renderer: background, frame and fill, and the
// title of a window on SDL's dummy driver.
TEST(PaginaGioco, ProgressDrawing) {
    const DriverFinto driver;
    // SDL reads the driver variable when the subsystem starts, so DriverFinto has to come first.
    // Being declared first, it also puts the variable back after the subsystem has been closed
    // below.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface *superficie =
        SDL_CreateRGBSurfaceWithFormat(0, 480, 110, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(superficie, nullptr);
    SDL_Window *finestra = SDL_CreateWindow("x", 0, 0, 480, 110, 0);
    ASSERT_NE(finestra, nullptr) << SDL_GetError();
    // The two handles are deliberately unrelated: the renderer draws on the memory surface, where
    // pixels can be read back, while the window serves for its title.
    QzFinestraInstalla f = {finestra, SDL_CreateSoftwareRenderer(superficie)};
    ASSERT_NE(f.disegno, nullptr);
    // The pitch is a row's length in bytes and may exceed the width times four, so the row is
    // found with a byte pointer before the cast to 32-bit pixels. The mask drops the alpha byte,
    // leaving red, green and blue to compare.
    auto pixel = [&](int x, int y) {
        const uint32_t *riga = reinterpret_cast<const uint32_t *>(
            static_cast<const uint8_t *>(superficie->pixels) + y * superficie->pitch);
        return riga[x] & 0xFFFFFFu;
    };
    constexpr uint32_t SFONDO = 0x002255, ARANCIO = 0xFF8800;

    // The frame covers x 20 to 459 and y 40 to 69, and a full bar is 436 pixels wide, from x 22 to
    // 457. Half of it is 436 * 50 / 100 = 218 pixels, so the last filled column is 22 + 218 - 1 =
    // 239 and column 240 is background again.
    disegna(&f, 50, 100, "estrazione");
    EXPECT_STREQ(SDL_GetWindowTitle(finestra), "Grand Brume AGA - installing 50%");
    EXPECT_EQ(pixel(5, 5), SFONDO);
    EXPECT_EQ(pixel(20, 40), ARANCIO);  // frame corner
    EXPECT_EQ(pixel(459, 69), ARANCIO); // opposite corner
    EXPECT_EQ(pixel(21, 55), SFONDO);   // between frame and bar
    EXPECT_EQ(pixel(22, 42), ARANCIO);  // bar: 218 pixels from x 22
    EXPECT_EQ(pixel(239, 67), ARANCIO);
    EXPECT_EQ(pixel(240, 55), SFONDO);
    EXPECT_EQ(pixel(300, 75), SFONDO);

    // The phase name changes the title's wording, and 7 of 7 fills all 436 pixels: the last column
    // is 457, and 458 stays as the gap before the frame.
    disegna(&f, 7, 7, "modifiche");
    EXPECT_STREQ(SDL_GetWindowTitle(finestra), "Grand Brume AGA - installing changes 100%");
    EXPECT_EQ(pixel(457, 67), ARANCIO);
    EXPECT_EQ(pixel(458, 55), SFONDO);

    // No total: nothing filled; a count past the total stays in the frame.
    disegna(&f, 3, 0, "estrazione");
    // A total of zero must give 0% and not reach a division.
    EXPECT_STREQ(SDL_GetWindowTitle(finestra), "Grand Brume AGA - installing 0%");
    EXPECT_EQ(pixel(22, 55), SFONDO);
    // 900 of 100 would be nine times the bar's width; the fill is held at the full 436 pixels.
    disegna(&f, 900, 100, "estrazione");
    EXPECT_EQ(pixel(458, 55), SFONDO);
    EXPECT_EQ(pixel(457, 55), ARANCIO);

    // Without a renderer nothing is drawn, and nothing breaks.
    QzFinestraInstalla vuota = {nullptr, nullptr};
    // Both a record with null handles and a null record must be accepted, so callers can report
    // progress even when no window could be opened.
    disegna(&vuota, 1, 2, "estrazione");
    disegna(nullptr, 1, 2, "estrazione");

    // The renderer goes before the surface it draws on, and the video subsystem is closed last,
    // once the window has been destroyed.
    SDL_DestroyRenderer(f.disegno);
    SDL_DestroyWindow(finestra);
    SDL_FreeSurface(superficie);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
