#include "tests/kiln/game_page_config.h"

#include <cstring>

#include "launcher_profile.h"

namespace {

const char *const kLanguages[] = {"English",   "Français",      "Magyar",  "Deutsch", "Español",
                                  "Italiano",  "Polski",        "Norsk",   "Svenska", "Suomi",
                                  "Português", "Brazillianese", "Ellinika"};
const char *const kLanguageCodes[] = {"en", "fr", "hu", "de", "es", "it", "pl",
                                      "no", "sv", "fi", "pt", "pt", "el"};
const char *const kAspects[] = {
    "PAL TV / 1084S (4:3)", "NTSC TV (4:3)",   "Multisync, square pixels (5:4)",
    "Stretched 16:9",       "Stretched 16:10", "Fill the window"};
const char *const kFilters[] = {"Sharp pixels",    "Sharp bilinear (even lines)",
                                "Bilinear (soft)", "Bicubic",
                                "Lanczos",         "Scale2x (rounded edges)"};
const char *const kScales[] = {"x0.5 (256 lines)",  "x1 (512 lines, native)", "x1.5 (768 lines)",
                               "x2 (1024 lines)",   "x2.5 (1280 lines)",      "x3 (1536 lines)",
                               "x3.5 (1792 lines)", "x4 (2048 lines)"};
const char *const kPatterns[] = {"*.lha", "*.lzh"};

// Ended by an empty pair, as the page writes it.
const RecompLauncherCTranslationPair kItalianTexts[] = {
    {"Package", "pacchetto"},
    {"PACKAGE", "PACCHETTO"},
    {"Reset all settings", "Ripristina tutte le impostazioni"},
    {"x0.5 (256 lines)", "x0,5 (256 righe)"},
    {"x1 (512 lines, native)", "x1 (512 righe, originale)"},
    {"Scaling filter", "Filtro di scala"},
    {"", ""},
};

} // namespace

void game_page_config_build(RecompLauncherCConfig *c, RecompLauncherCSettings *defaults) {
    *c = RecompLauncherCConfig{};
    launcher_profile_apply("amiga", c);
    c->title = "Grand Brume AGA";
    c->expected_crc32 = kGamePageArchiveCrc;
    c->check_crc32 = 1;
    c->media_noun = "Package";
    c->language_names = kLanguages;
    c->language_count = 13;
    c->language_codes = kLanguageCodes;
    c->aspect_names = kAspects;
    c->aspect_count = 6;
    c->scale_names = kScales;
    c->scale_count = 8;
    c->filter_names = kFilters;
    c->filter_count = 6;
    memset(defaults, 0, sizeof *defaults);
    defaults->window_scale = 2;
    defaults->audio_enabled = 1;
    defaults->audio_rate = 48000;
    defaults->volume = 100;
    c->defaults = defaults;
    c->game_patterns = kPatterns;
    c->game_pattern_count = 2;
    c->game_pattern_hint = "GrandBrumeAGAr6.lha from Aminet (game/strat)";
    c->tool_label = "Reset all settings";
    c->accepts_drop = 1;
    c->drop_hint = "Drag GrandBrumeAGAr6.lha here\n(from Aminet, game/strat)";
    c->tool_in_audio = 1;
    c->host_mouse_panel = 1;
    c->translation_language = "it";
    c->translation_table = kItalianTexts;
}
