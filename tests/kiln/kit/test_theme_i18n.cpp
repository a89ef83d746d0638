// Colour themes and the translation of launcher texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher_i18n.h"
#include "launcher_theme.h"
#include "tests/kiln/comune/game_page_config.h"

namespace {

// Exact comparison, meant for colours copied from one another; literals are compared through
// EXPECT_RGBA.
bool same(const RurColor &a, const RurColor &b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Compares raw bytes, so new fields are covered without a change here. In return any padding
// counts as well, and a pointer field would be compared by address, not by content.
bool same_theme(const LauncherTheme &a, const LauncherTheme &b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// The do/while makes the four checks one statement that takes a semicolon. The argument c is
// evaluated four times, so a call passed here, such as launcher_theme_nds().accent_alt, runs once
// per channel.
#define EXPECT_RGBA(c, R, G, B, A)                                                                 \
    do {                                                                                           \
        EXPECT_FLOAT_EQ((c).r, R);                                                                 \
        EXPECT_FLOAT_EQ((c).g, G);                                                                 \
        EXPECT_FLOAT_EQ((c).b, B);                                                                 \
        EXPECT_FLOAT_EQ((c).a, A);                                                                 \
    } while (0)

// Names match by their beginning, without regard to case. The longer prefixes must win over the
// shorter: "gba" and "gbc" have their own themes, while "gbx" falls back to "gb". Two letters are
// enough for "am" and "GE" but not for "n6", and anything unmatched, empty or null gets the
// default.
TEST(Themes, PrefixRules) {
    struct Case {
        const char *id;
        LauncherTheme (*expected)();
    };
    const Case cases[] = {
        {"amiga", launcher_theme_amiga},     {"Amiga", launcher_theme_amiga},
        {"AMIGA", launcher_theme_amiga},     {"am", launcher_theme_amiga},
        {"a", launcher_theme_default},       {"psx", launcher_theme_psx},
        {"PS2", launcher_theme_psx},         {"gba", launcher_theme_gba},
        {"gbc", launcher_theme_gbc},         {"gb", launcher_theme_gb},
        {"gbx", launcher_theme_gb},          {"GE", launcher_theme_genesis},
        {"genesis", launcher_theme_genesis}, {"snes", launcher_theme_default},
        {"N64", launcher_theme_n64},         {"n6", launcher_theme_default},
        {"nds", launcher_theme_nds},         {"nes", launcher_theme_nes},
        {"smsgg", launcher_theme_default},   {"vb", launcher_theme_default},
        {"", launcher_theme_default},        {nullptr, launcher_theme_default},
    };
    for (const Case &k : cases) {
        // The trace message needs a real string, and one row has a null id.
        SCOPED_TRACE(k.id ? k.id : "(null)");
        EXPECT_TRUE(same_theme(launcher_theme_by_name(k.id), k.expected()));
    }
    // The builders differ from each other, so the table above can tell them apart.
    LauncherTheme (*const builders[])() = {
        launcher_theme_default, launcher_theme_psx,  launcher_theme_gba, launcher_theme_nds,
        launcher_theme_n64,     launcher_theme_nes,  launcher_theme_gbc, launcher_theme_gb,
        launcher_theme_genesis, launcher_theme_amiga};
    // Compares each builder with the nine others. Two equal themes would let a wrong match in the
    // table above pass.
    for (auto *a : builders)
        for (auto *b : builders)
            if (a != b) {
                EXPECT_FALSE(same_theme(a(), b()));
            }
}

TEST(Themes, AmigaColours) {
    // EXPECT_FLOAT_EQ allows only a few units in the last place, so the theme has to hold these
    // three-decimal values themselves: 0.333f does not match 1.0f / 3.
    LauncherTheme t = launcher_theme_amiga();
    EXPECT_RGBA(t.bg, 0.016f, 0.067f, 0.157f, 1.0f);
    EXPECT_RGBA(t.bg_mid, 0.027f, 0.106f, 0.235f, 1.0f);
    EXPECT_RGBA(t.panel, 0.035f, 0.133f, 0.282f, 1.0f);
    EXPECT_RGBA(t.card, 0.051f, 0.2f, 0.4f, 1.0f);
    EXPECT_RGBA(t.control, 0.043f, 0.161f, 0.333f, 1.0f);
    EXPECT_RGBA(t.control_hover, 0.0f, 0.333f, 0.667f, 1.0f);
    EXPECT_RGBA(t.border, 0.106f, 0.271f, 0.471f, 1.0f);
    EXPECT_RGBA(t.accent, 1.0f, 0.533f, 0.0f, 1.0f);
    EXPECT_RGBA(t.accent_dim, 0.8f, 0.4f, 0.0f, 1.0f);
    EXPECT_RGBA(t.on_accent, 0.0f, 0.0f, 0.0f, 1.0f);
    // Same values as accent: this theme has no separate second accent.
    EXPECT_RGBA(t.accent_alt, 1.0f, 0.533f, 0.0f, 1.0f);
    EXPECT_RGBA(t.text, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_RGBA(t.text_dim, 0.6f, 0.678f, 0.8f, 1.0f);
    EXPECT_RGBA(t.ok, 0.275f, 0.89f, 0.608f, 1.0f);
    EXPECT_RGBA(t.warn, 0.961f, 0.698f, 0.235f, 1.0f);
    EXPECT_RGBA(t.info, 0.22f, 0.882f, 0.902f, 1.0f);
    EXPECT_RGBA(t.shadow, 0.0f, 0.0f, 0.0f, 0.18f);
    EXPECT_EQ(t.scanlines, 1);
}

TEST(Themes, MetricsByPositionAndScanlines) {
    // The front-end reads the metrics by position: 11 floats after the colours.
    const float expected[11] = {4, 8, 16, 24, 6, 14, 44, 18, 34, 13, 2.5f};
    // Runs parallel to scanlines below: entry i of both describes one theme. "x" matches no prefix
    // and so stands for the default.
    const char *ids[] = {"x", "psx", "gba", "nds", "n64", "nes", "gbc", "gb", "ge", "am"};
    const int scanlines[] = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(ids[i]);
        LauncherTheme t = launcher_theme_by_name(ids[i]);
        float metrics[11];
        // Skips the 17 colours and copies the next 11 floats. A colour added or removed, or a
        // metric moved, shifts every position, so the front-end and the 17 here have to change
        // together. memcpy avoids reading the struct through a pointer of another type.
        memcpy(metrics, reinterpret_cast<const char *>(&t) + 17 * sizeof(RurColor), sizeof metrics);
        for (int m = 0; m < 11; ++m)
            EXPECT_EQ(metrics[m], expected[m]) << "metric " << m + 1;
        EXPECT_EQ(t.scanlines, scanlines[i]);
    }
    // Ties two names to their positions: 2.5 occurs only as metric 11 and 18 only as metric 8, so
    // swapping those fields with others is caught even if the values move along.
    EXPECT_EQ(launcher_theme_default().outline_width, 2.5f);
    EXPECT_EQ(launcher_theme_default().font_size, 18.0f);
}

TEST(Themes, SecondAccent) {
    // The Game Boy themes keep the default's purple as their second accent.
    LauncherTheme gbc = launcher_theme_gbc();
    EXPECT_RGBA(gbc.accent, 0.859f, 0.239f, 0.616f, 1.0f);
    EXPECT_RGBA(gbc.accent_alt, 0.604f, 0.361f, 1.0f, 1.0f);
    // Compared with the default theme itself rather than with literals, so the two must change
    // together.
    EXPECT_TRUE(same(launcher_theme_gb().accent_alt, launcher_theme_default().accent));
    EXPECT_RGBA(launcher_theme_nds().accent_alt, 0.329f, 0.573f, 0.929f, 1.0f);
    EXPECT_RGBA(launcher_theme_n64().accent_alt, 0.204f, 0.451f, 0.878f, 1.0f);
    // These themes repeat their accent as the second one, unlike the four above.
    for (auto *b : {launcher_theme_psx, launcher_theme_gba, launcher_theme_nes,
                    launcher_theme_genesis, launcher_theme_default}) {
        LauncherTheme t = b();
        EXPECT_TRUE(same(t.accent_alt, t.accent));
    }
    // Four different values, so swapped arguments in rur_rgba would show.
    RurColor c = rur_rgba(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_RGBA(c, 0.1f, 0.2f, 0.3f, 0.4f);
}

// Every case starts from English with no host table.
class Translation : public ::testing::Test {
  protected:
    // The language and the host table outlive a test, so they are reset both before and after:
    // before, to start from a known state, and after, so that later tests find no table whose
    // storage has gone.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // Null arguments remove the host table, and a null language goes back to "en".
        launcher_i18n_set_host_table(nullptr, nullptr);
        launcher_i18n_set_language(nullptr);
    }
};

// "Gioca" differs from the built-in "GIOCA" only in case, which is enough to tell which table
// answered. The null pair ends the table.
const RecompLauncherCTranslationPair kHostIt[] = {
    {"PLAY", "Gioca"},
    {"Package", "pacchetto"},
    {nullptr, nullptr},
};

// The steps under test, in order: English returns the text unchanged; a host table whose code
// shares the first two letters is searched; then the built-in Italian table, for "it" and "it-IT"
// only; and last the text itself comes back. A null text gives an empty string.
TEST_F(Translation, Precedence) {
    struct Case {
        const char *language;
        // A null table here is still registered under "it" and must act as if there were none.
        const RecompLauncherCTranslationPair *host; // with host code "it"
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "PLAY", "PLAY"},
        {nullptr, kHostIt, "PLAY", "PLAY"},
        {"en", kHostIt, "PLAY", "PLAY"},
        {"en-US", nullptr, "Settings", "Settings"},
        {"it-IT", nullptr, "PLAY", "GIOCA"},
        {"it-IT", nullptr, "Not in any table", "Not in any table"},
        {"it-IT", nullptr, nullptr, ""},
        {"it", nullptr, "Settings", "Impostazioni"},
        {"it", kHostIt, "PLAY", "Gioca"},            // the host wins
        {"it", kHostIt, "Settings", "Impostazioni"}, // then the built-in table
        {"it-CH", kHostIt, "PLAY", "Gioca"},         // host: first two letters
        {"it-CH", kHostIt, "Settings", "Settings"},  // built-in: "it", "it-IT" only
        {"fr", kHostIt, "PLAY", "PLAY"},
        {"fr", kHostIt, "Package", "Package"},
        {"de-DE", nullptr, "PLAY", "PLAY"},
        {"en-GB", nullptr, "PLAY", "PLAY"},
        {"it", nullptr, "Native", "Nativa"}, // the first of two rows
        {"it", nullptr, "Cancel", "Annulla"},
        {"it", nullptr, "Edit##cc", "Modifica##cc"}, // the id after ## stays
        {"it", nullptr, "Actions##np_footer", "Azioni##np_footer"},
        {"it", nullptr, "play", "play"}, // exact, case-sensitive
        {"it", nullptr, "DISK", "disco"},
        {"it", nullptr, "Escape", "Esc"},
    };
    // Both settings are made anew for every row, so no row depends on the one before and rows can
    // be added or moved freely.
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.language ? k.language : "(none)") + " / " +
                     (k.text ? k.text : "(null)"));
        launcher_i18n_set_host_table("it", k.host);
        launcher_i18n_set_language(k.language);
        EXPECT_STREQ(launcher_i18n_text(k.text), k.expected);
    }
}

TEST_F(Translation, HostTableOfAnotherLanguage) {
    const RecompLauncherCTranslationPair de[] = {{"PLAY", "SPIELEN"}, {nullptr, nullptr}};
    launcher_i18n_set_host_table("de", de);
    // The table was registered as "de", and the regional codes reach it through their first two
    // letters.
    for (const char *lang : {"de", "de-DE", "de-AT"}) {
        launcher_i18n_set_language(lang);
        EXPECT_STREQ(launcher_i18n_text("PLAY"), "SPIELEN") << lang;
    }
    // The German table is still registered but does not match, so the built-in Italian one
    // answers.
    launcher_i18n_set_language("it");
    EXPECT_STREQ(launcher_i18n_text("PLAY"), "GIOCA");
    // An English host table serves en-GB, which step 1 does not treat as English.
    const RecompLauncherCTranslationPair en[] = {{"Color", "Colour"}, {nullptr, nullptr}};
    launcher_i18n_set_host_table("en", en);
    launcher_i18n_set_language("en-GB");
    EXPECT_STREQ(launcher_i18n_text("Color"), "Colour");
    // With plain "en" the text comes back before any table is searched, so even an English host
    // table has no effect.
    launcher_i18n_set_language("en");
    EXPECT_STREQ(launcher_i18n_text("Color"), "Color");
}

TEST_F(Translation, LanguageCodes) {
    // The fixture has just reset the language to null, which must read back as "en" and not as
    // null.
    EXPECT_STREQ(launcher_i18n_language(), "en");
    launcher_i18n_set_language("it");
    EXPECT_STREQ(launcher_i18n_language(), "it");
    launcher_i18n_set_language("abcdefghijklmnopqrstuvwxyz");
    // Of the 26 letters the first 15 are kept. The longer code is cut, not refused.
    EXPECT_STREQ(launcher_i18n_language(), "abcdefghijklmno");
    // An empty code means the default, like a null one.
    launcher_i18n_set_language("");
    EXPECT_STREQ(launcher_i18n_language(), "en");
    // The host code is cut the same way: it still matches by its two letters.
    launcher_i18n_set_host_table("it-IT-extra-long-code", kHostIt);
    launcher_i18n_set_language("it");
    EXPECT_STREQ(launcher_i18n_text("PLAY"), "Gioca");
}

// A table ends at the first pair in which either string is null or empty, so one half is enough.
// Reading on would find "WRONG" for PLAY.
TEST_F(Translation, HostTableEnds) {
    // Each table has a pair past its end that must never be reached.
    const RecompLauncherCTranslationPair empty_end[] = {
        {"Package", "pacchetto"}, {"", ""}, {"PLAY", "WRONG"}};
    // Here the English text is present and only the translation is missing.
    const RecompLauncherCTranslationPair null_text[] = {
        {"Package", "pacchetto"}, {"Reset", nullptr}, {"PLAY", "WRONG"}};
    // The reverse: an empty English text ends the table even though a translation stands beside
    // it.
    const RecompLauncherCTranslationPair empty_english[] = {
        {"Package", "pacchetto"}, {"", "x"}, {"PLAY", "WRONG"}};
    // Set once, before the tables: changing the host table afterwards must take effect without
    // setting the language again.
    launcher_i18n_set_language("it");
    for (const RecompLauncherCTranslationPair *t : {empty_end, null_text, empty_english}) {
        launcher_i18n_set_host_table("it", t);
        EXPECT_STREQ(launcher_i18n_text("Package"), "pacchetto");
        // The built-in "GIOCA" shows both that the search stopped in time and that it went on to
        // the next table.
        EXPECT_STREQ(launcher_i18n_text("PLAY"), "GIOCA");
        // Looking up an empty text must not match the closing pair; with the third table that
        // would return "x".
        EXPECT_STREQ(launcher_i18n_text(""), "");
    }
    // The game page's table, ended by an empty pair.
    RecompLauncherCConfig c;
    RecompLauncherCSettings d;
    // Fills c and d, so it has to run before any field of c is read.
    game_page_config_build(&c, &d);
    launcher_i18n_set_host_table(c.translation_language, c.translation_table);
    EXPECT_STREQ(launcher_i18n_text("Package"), "pacchetto");
    EXPECT_STREQ(launcher_i18n_text("Scaling filter"), "Filtro di scala"); // host over built-in
    EXPECT_STREQ(launcher_i18n_text("x0.5 (256 lines)"), "x0,5 (256 righe)");
    // The text is taken from the configuration itself, so rewording it there without updating the
    // table fails here.
    EXPECT_STREQ(launcher_i18n_text(c.aspect_names[5]), "Riempi la finestra");
    EXPECT_STREQ(launcher_i18n_text(c.drop_hint),
                 "Trascina qui GrandBrumeAGAr6.lha\n(da Aminet, game/strat)");
    EXPECT_STREQ(launcher_i18n_text(c.status_line),
                 "Non ancora installato: GIOCA lo installa nella cartella install (una ventina "
                 "di secondi).");
    EXPECT_STREQ(launcher_i18n_text("Fullscreen"), "Schermo intero");
    // The first language offered must be an English one, as the next check expects the text
    // unchanged while the host table is still set.
    launcher_i18n_set_language(c.language_codes[0]);
    EXPECT_STREQ(launcher_i18n_text("Package"), "Package");
}

TEST(ItalianTable, PlainAsciiAndComplete) {
    // The exact count guards against rows lost or added unnoticed; change it together with the
    // table.
    ASSERT_EQ(kItalianCount, 230);
    for (int i = 0; i < kItalianCount; ++i) {
        const LauncherI18nEntry &e = kItalian[i];
        SCOPED_TRACE(e.english);
        // ASSERT, because the lines below dereference the translation.
        ASSERT_NE(e.translation, nullptr);
        EXPECT_NE(e.translation[0], 0);
        // The cast is needed where char is signed: a byte of 0x80 or more would be negative there
        // and pass the comparison.
        for (const char *p = e.translation; *p; ++p)
            EXPECT_TRUE(static_cast<unsigned char>(*p) < 0x80) << e.translation;
        // A widget id after "##" is kept in the translation.
        if (const char *id = strstr(e.english, "##")) {
            const char *tid = strstr(e.translation, "##");
            // Stops here when the id is missing, since comparing from a null pointer would say
            // less about the cause.
            ASSERT_NE(tid, nullptr);
            // Compares everything from "##" to the end, so the id must close the translation with
            // nothing after it.
            EXPECT_STREQ(tid, id);
        }
        // Format directives survive, in the same order.
        std::string fe, ft;
        // Collects the character after each percent sign: "%d of %s" gives "ds". Only that one
        // character is taken, so "%.2f" counts as '.'. A percent sign at the very end adds the
        // NUL, and the next search then starts on the terminator and stops.
        for (const char *p = e.english; (p = strchr(p, '%')); ++p)
            fe += p[1];
        for (const char *p = e.translation; (p = strchr(p, '%')); ++p)
            ft += p[1];
        // Order matters as well as kind, because the arguments are passed in the order of the
        // English text.
        EXPECT_EQ(fe, ft);
    }
}

} // namespace
