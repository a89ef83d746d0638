// Translation of the launcher's texts. The texts are written in English in
// the code; each one shown passes through launcher_i18n_text, which gives
// it in the chosen language from the host's table (for the host's language)
// or the built-in Italian table. English needs no table.
#pragma once

#include "recomp_launcher_c.h"

// One row of the built-in table.
struct LauncherI18nEntry {
    const char *english;
    const char *translation;
};

// The built-in Italian table, plain ASCII (an accent is an apostrophe after
// the vowel, or dropped), and its row count.
extern const LauncherI18nEntry kItalian[];
extern const int kItalianCount;

// Keeps the host's table (not copied: the host keeps it for the run) and
// its language code (null -> "", cut to 15 characters).
void launcher_i18n_set_host_table(const char *language,
                                  const RecompLauncherCTranslationPair *pairs);
// Sets the current language code (null -> "", cut to 15 characters; empty
// means English).
void launcher_i18n_set_language(const char *language);
// The current language code, "en" when none is set.
const char *launcher_i18n_language();
// The text in the current language: the host's translation when the host
// table's language has the same first two letters, else for "it" and
// "it-IT" the built-in Italian one, else the text itself; "" for null. The
// result is never the caller's to free.
const char *launcher_i18n_text(const char *english);
