/*
 * Fills the launcher's description of one Amiga game from constant tables. The builder clears the
 * structure, applies the "amiga" preset and then sets the game's own fields, so these win over the
 * preset. The configuration points at the tables and at the caller's defaults, and nothing here is
 * allocated. The Italian table is keyed by the English text, so each translated label exists twice
 * and both copies must change together.
 */
#include "tests/kiln/game_page_config.h"

#include <cstring>

#include "launcher_profile.h"

namespace {

// Runs parallel to kLanguageCodes: entry i here has its code at i there, so both need the same
// order and the same 13 entries.
const char *const kLanguages[] = {"English",   "Français",      "Magyar",  "Deutsch", "Español",
                                  "Italiano",  "Polski",        "Norsk",   "Svenska", "Suomi",
                                  "Português", "Brazillianese", "Ellinika"};
// Entry 3 is "de" for Deutsch. Entries 10 and 11 are both "pt", so a code alone doesn't identify
// one entry; the index does.
const char *const kLanguageCodes[] = {"en", "fr", "hu", "de", "es", "it", "pl",
                                      "no", "sv", "fi", "pt", "pt", "el"};
// These labels are also keys of kItalianTexts, as are the filters and scales below. A label
// changed only here no longer matches its translation.
const char *const kAspects[] = {
    "PAL TV / 1084S (4:3)", "NTSC TV (4:3)",   "Multisync, square pixels (5:4)",
    "Stretched 16:9",       "Stretched 16:10", "Fill the window"};
const char *const kFilters[] = {"Sharp pixels",    "Sharp bilinear (even lines)",
                                "Bilinear (soft)", "Bicubic",
                                "Lanczos",         "Scale2x (rounded edges)"};
// Eight steps of half a native height of 512 lines: entry 2 is x1.5, and 512 * 1.5 = 768.
const char *const kScales[] = {"x0.5 (256 lines)",  "x1 (512 lines, native)", "x1.5 (768 lines)",
                               "x2 (1024 lines)",   "x2.5 (1280 lines)",      "x3 (1536 lines)",
                               "x3.5 (1792 lines)", "x4 (2048 lines)"};
const char *const kPatterns[] = {"*.lha", "*.lzh"};

// Named because both the configuration and the translation table use it; the line break is part of
// the key. The three long texts below are shared in the same way.
const char kDropHint[] = "Drag GrandBrumeAGAr6.lha here\n(from Aminet, game/strat)";
const char kToolDescription[] =
    "Puts back both the game's own preferences (options, terrain, music... as in the Aminet "
    "package) and this launcher's settings.";
const char kControlsHelp[] =
    "Left and right buttons are the Amiga mouse buttons; the right one on the top bar opens the "
    "game menus. F12 or a left click while holding the middle button release the pointer (the "
    "middle button alone examines, like Q), a click in the window takes it back. Hold Tab to "
    "fast forward. The Manual explains the rest.";
const char kNotInstalled[] =
    "Not installed yet: PLAY installs it in the install folder (about 20 seconds).";

// Ended by an empty pair, as the page writes it.
const RecompLauncherCTranslationPair kItalianTexts[] = {
    {"Package", "pacchetto"},
    {"PACKAGE", "PACCHETTO"},
    {kDropHint, "Trascina qui GrandBrumeAGAr6.lha\n(da Aminet, game/strat)"},
    {"Reset all settings", "Ripristina tutte le impostazioni"},
    {kToolDescription,
     "Rimette come all'inizio sia le preferenze del gioco (opzioni, terreno, musica... come nel "
     "pacchetto di Aminet) sia le impostazioni di questo launcher."},
    {"All settings restored to their defaults.",
     "Tutte le impostazioni sono tornate come all'inizio."},
    {"Could not write the game preferences.", "Non riesco a scrivere le preferenze del gioco."},
    {kControlsHelp,
     "I tasti sinistro e destro sono quelli del mouse dell'Amiga; il destro sulla barra in alto "
     "apre i menu del gioco. F12 o un clic sinistro tenendo premuto il tasto centrale liberano il "
     "puntatore (il centrale da solo esamina, come Q), un clic nella finestra lo riprende. Tieni "
     "premuto Tab per andare avanti veloce. Il resto lo spiega il Manuale."},
    {"Installed in the install folder: ready to play.",
     "Installato nella cartella install: pronto per giocare."},
    {kNotInstalled,
     "Non ancora installato: GIOCA lo installa nella cartella install (una ventina di secondi)."},
    {"Installed with older changes: PLAY updates it (saved games and high scores stay).",
     "Installato con modifiche vecchie: GIOCA lo aggiorna (salvataggi e record restano)."},
    {"x0.5 (256 lines)", "x0,5 (256 righe)"},
    {"x1 (512 lines, native)", "x1 (512 righe, originale)"},
    {"x1.5 (768 lines)", "x1,5 (768 righe)"},
    {"x2 (1024 lines)", "x2 (1024 righe)"},
    {"x2.5 (1280 lines)", "x2,5 (1280 righe)"},
    {"x3 (1536 lines)", "x3 (1536 righe)"},
    {"x3.5 (1792 lines)", "x3,5 (1792 righe)"},
    {"x4 (2048 lines)", "x4 (2048 righe)"},
    {"PAL TV / 1084S (4:3)", "TV PAL / 1084S (4:3)"},
    {"NTSC TV (4:3)", "TV NTSC (4:3)"},
    {"Multisync, square pixels (5:4)", "Multisync, pixel quadrati (5:4)"},
    {"Stretched 16:9", "Allargato 16:9"},
    {"Stretched 16:10", "Allargato 16:10"},
    {"Fill the window", "Riempi la finestra"},
    {"Sharp pixels", "Pixel netti"},
    {"Sharp bilinear (even lines)", "Sharp bilinear (righe uguali)"},
    {"Bilinear (soft)", "Bilineare (morbido)"},
    {"Bicubic", "Bicubico"},
    {"Lanczos", "Lanczos"},
    {"Scale2x (rounded edges)", "Scale2x (bordi arrotondati)"},
    {"Scaling filter", "Filtro di scala"},
    {"", ""},
};

} // namespace

// Safe to call on a structure with old contents, since both outputs are cleared before they are
// filled.
void game_page_config_build(RecompLauncherCConfig *c, RecompLauncherCSettings *defaults) {
    *c = RecompLauncherCConfig{};
    // Has to come after the clearing and before the fields below: later, it could overwrite the
    // game's own values.
    launcher_profile_apply("amiga", c);
    c->title = "Grand Brume AGA";
    c->expected_crc32 = kGamePageArchiveCrc;
    c->check_crc32 = 1;
    c->media_noun = "Package";
    c->language_names = kLanguages;
    // The pointer doesn't carry the length of the array, so each count is written by hand and must
    // follow its table.
    c->language_count = 13;
    c->language_codes = kLanguageCodes;
    c->aspect_names = kAspects;
    c->aspect_count = 6;
    c->scale_names = kScales;
    c->scale_count = 8;
    c->filter_names = kFilters;
    c->filter_count = 6;
    // Settings not named below stay zero.
    memset(defaults, 0, sizeof *defaults);
    defaults->window_scale = 2;
    defaults->audio_enabled = 1;
    defaults->audio_rate = 48000;
    defaults->volume = 100;
    // Only the address is stored, so a later change to the caller's settings shows through the
    // configuration.
    c->defaults = defaults;
    c->game_patterns = kPatterns;
    c->game_pattern_count = 2;
    c->game_pattern_hint = "GrandBrumeAGAr6.lha from Aminet (game/strat)";
    c->tool_label = "Reset all settings";
    c->accepts_drop = 1;
    c->tool_description = kToolDescription;
    c->drop_hint = kDropHint;
    c->tool_in_audio = 1;
    c->host_mouse_panel = 1;
    c->controls_help = kControlsHelp;
    // A fresh machine: nothing installed yet.
    c->status_line = kNotInstalled;
    // "it" is entry 5 of kLanguageCodes. No count goes with the table; its empty last pair marks
    // the end.
    c->translation_language = "it";
    c->translation_table = kItalianTexts;
}
