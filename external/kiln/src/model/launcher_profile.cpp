/*
 * Describes consoles in two forms: constant SystemProfile rows with buttons, panels and images,
 * and presets that fill a host's configuration with names and feature flags. The two meet through
 * the display name. launcher_profile_apply picks a preset by alias and writes the name;
 * launcher_system_infer reads a name and returns the matching row, guessing from the feature flags
 * when the name is missing or unknown. Text comparisons go through lpr_is, which ignores ASCII
 * case. Rows and presets store pointers to constant tables and literals, so there is nothing to
 * free.
 */
#include "launcher_profile.h"

#include <initializer_list>

namespace {

// ---- Pad buttons -------------------------------------------------------

const SystemProfileButton kPsxButtons[] = {
    {"Up", 0},
    {"Down", 1},
    {"Left", 2},
    {"Right", 3},
    {"Triangle", 4},
    {"Circle", 5},
    {"Cross", 6},
    {"Square", 7},
    {"L1", 8},
    {"L2", 9},
    {"R1", 10},
    {"R2", 11},
    {"L3", 12},
    {"R3", 13},
    {"Start", 14},
    {"Select", 15},
    {"L-Stick Up", 16},
    {"L-Stick Down", 17},
    {"L-Stick Left", 18},
    {"L-Stick Right", 19},
    {"R-Stick Up", 20},
    {"R-Stick Down", 21},
    {"R-Stick Left", 22},
    {"R-Stick Right", 23},
};

// Also the Master System's and the Virtual Boy's pad.
const SystemProfileButton kSnesButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},      {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};

// The ids equal the positions in the table, and kN64MapAllOrder below refers to buttons by them,
// so renumbering a button means changing the grid as well.
const SystemProfileButton kN64Buttons[] = {
    {"D-Up", 0},        {"D-Down", 1},      {"D-Left", 2},       {"D-Right", 3},  {"A", 4},
    {"B", 5},           {"Z", 6},           {"Start", 7},        {"L", 8},        {"R", 9},
    {"C-Up", 10},       {"C-Down", 11},     {"C-Left", 12},      {"C-Right", 13}, {"Stick Up", 14},
    {"Stick Down", 15}, {"Stick Left", 16}, {"Stick Right", 17},
};

// The first 8 are the 3-button pad's.
const SystemProfileButton kGenesisButtons[] = {
    {"Up", 0}, {"Down", 1},  {"Left", 2}, {"Right", 3}, {"A", 4},  {"B", 5},
    {"C", 6},  {"Start", 7}, {"X", 8},    {"Y", 9},     {"Z", 10}, {"Mode", 11},
};

// The shoulders come before Start here, so Start has id 8, against 6 on the NES and 10 on the
// SNES. An id has a meaning only together with its own console's table.
const SystemProfileButton kGbaButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},
    {"B", 5},  {"L", 6},    {"R", 7},    {"Start", 8}, {"Select", 9},
};

// Holds the same rows as kGbButtons but is a table of its own, so a change for one console leaves
// the other alone.
const SystemProfileButton kNesButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2},  {"Right", 3},
    {"A", 4},  {"B", 5},    {"Start", 6}, {"Select", 7},
};

// Shared by the Game Boy and the Game Boy Color.
const SystemProfileButton kGbButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2},  {"Right", 3},
    {"A", 4},  {"B", 5},    {"Start", 6}, {"Select", 7},
};

// Matches kSnesButtons row for row. That table also serves the Master System and the Virtual Boy,
// so a change for the DS belongs here.
const SystemProfileButton kNdsButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},      {"B", 5},
    {"X", 6},  {"Y", 7},    {"L", 8},    {"R", 9},     {"Start", 10}, {"Select", 11},
};

const SystemProfileButton kAmigaButtons[] = {
    {"Joystick up", 0},        {"Joystick down", 1}, {"Joystick left", 2},
    {"Joystick right", 3},     {"Joystick fire", 4}, {"Mouse left button", 5},
    {"Mouse right button", 6}, {"Space", 7},         {"Return", 8},
    {"Backspace", 9},          {"Escape", 10},
};

// Takes the array by reference, so the compiler knows N; a plain pointer, whose length would be
// lost, does not compile.
template <typename T, int N>
constexpr int32_t count_of(const T (&)[N]) {
    return N;
}

// ---- Binding grids (column by column) ----------------------------------

// D-pad | face buttons | shoulders and start/select: 3 columns of 4.
const int32_t kSnesMapAllOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// D-pad and shoulders | stick and A/B | C buttons, Z and Start: 3 of 6.
const int32_t kN64MapAllOrder[] = {0, 1, 2, 3, 8, 9, 14, 15, 16, 17, 4, 5, 10, 11, 12, 13, 6, 7};
// Catches a grid whose list and dimensions disagree, though not a repeated id. Cells run down the
// columns: in the N64 grid, column 1 and row 4, both counted from 0, is entry 1 * 6 + 4 = 10,
// which holds id 4, the A button.
static_assert(sizeof(kSnesMapAllOrder) / sizeof(int32_t) == 3 * 4);
static_assert(sizeof(kN64MapAllOrder) / sizeof(int32_t) == 3 * 6);

// ---- Pad modes ----------------------------------------------------------

const SystemProfilePadMode kGenesisPadModes[] = {
    {0, "3-Button", 8},
    {1, "6-Button", 12},
};

// ---- Panels -------------------------------------------------------------

const char *const kControllerPanels[] = {"controller_config", nullptr};

// Panel lists come without a count, so the closing null marks their end. The pattern and
// screen-kind lists have no such null, and their rows give a count instead.
const char *const kPsxDashboard[] = {"game", "controller", "save", nullptr};
const char *const kPsxSettings[] = {"video", "audio", "input", "system", "hotkeys", nullptr};
const char *const kGameController[] = {"game", "controller", nullptr};
const char *const kVideoAudioHotkeys[] = {"video", "audio", "hotkeys", nullptr};
const char *const kN64Dashboard[] = {"game", "controller", "tpak", nullptr};
const char *const kVideoAudio[] = {"video", "audio", nullptr};
const char *const kGbaSettings[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};
const char *const kNesSettings[] = {"video", "audio", "system", nullptr};
const char *const kNdsDashboard[] = {"game", "controller", "identity", nullptr};
const char *const kNdsSettings[] = {"video", "audio", "input", nullptr};
const char *const kAmigaDashboard[] = {"game", "mouse_keyboard", nullptr};

// ---- Screen kinds, patterns, renderers ------------------------------------

const char *const kGbaScreenKinds[] = {"Raw", "Unlit", "Frontlit", "Backlit", "Classic"};
// Shared by the Game Boy and Game Boy Color rows, so adding or moving an entry changes both.
const char *const kGbScreenKinds[] = {"DMG",
                                      "Game Boy Pocket",
                                      "Game Boy Light",
                                      "Black & White",
                                      "Amber (Phosphor)",
                                      "Super Game Boy",
                                      "Super Game Boy (No Border)"};
const char *const kAmigaScreenKinds[] = {"Sharp", "Commodore 1084S", "CRT Easymode", "Scanlines",
                                         "Moiral Retro 1084S"};

// *.bin also stands in the Genesis, Game Boy Advance and Amiga lists, so an extension alone does
// not tell the console.
const char *const kPsxPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
const char *const kSnesPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};
const char *const kN64Patterns[] = {"*.z64", "*.n64", "*.v64"};
const char *const kGenesisPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd"};
const char *const kGbaPatterns[] = {"*.gba", "*.agb", "*.bin"};
const char *const kNesPatterns[] = {"*.nes"};
const char *const kGbPatterns[] = {"*.gb", "*.gbc", "*.sgb"};
const char *const kNdsPatterns[] = {"*.nds", "*.srl"};
const char *const kAmigaPatterns[] = {"*.ipf", "*.adf", "*.bin"};

// The NES row points here without a count, so whoever reads the labels has to know that there are
// two.
const char *const kAcceleratedSoftware[] = {"Accelerated", "Software"};

// Every preset sets the console's name, id and media noun.
void set_console(RecompLauncherCConfig *config, const char *name, const char *id,
                 const char *media_noun) {
    // The pointers are stored, not the text, so callers must pass strings that outlive the
    // configuration, as literals do. A null id is accepted; the SNES preset passes one.
    config->console_name = name;
    config->console_id = id;
    config->media_noun = media_noun;
}

// A null alias matches nothing, because lpr_is refuses null.
bool is_any(const char *alias, std::initializer_list<const char *> names) {
    for (const char *n : names)
        if (lpr_is(alias, n)) return true;
    return false;
}

} // namespace

// ---- The rows -------------------------------------------------------------

const SystemProfile kSystemProfilePsx = {
    .id = "psx",
    .name = "PLAYSTATION",
    .short_id = "psx",
    .media_noun = "Disc",
    .pad_buttons = kPsxButtons,
    .pad_button_count = count_of(kPsxButtons),
    .pad_image = "pad.tga",
    .pad_image_analog = "pad_analog.tga",
    .pad_image_digital = "pad_digital.tga",
    .max_players = 8,
    .binds_per_button = 2,
    .binds_include_pad = 1,
    .save_kind = 2,
    .memcard_slots = 2,
    .disc_kind = 1,
    .hotkey_mask = 0x2C391,
    .dashboard_panels = kPsxDashboard,
    .settings_panels = kPsxSettings,
    .controller_panels = kControllerPanels,
    .patterns = kPsxPatterns,
    .pattern_count = count_of(kPsxPatterns),
    .filter_text = "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)",
    .brand_image = "brand_psx.tga",
};

// Fields a row does not name take the struct's default, or zero or null where it has none; here
// that goes for short_id and brand_image, among others. The initialisers must keep the order in
// which the struct declares its members.
const SystemProfile kSystemProfileSnes = {
    .id = "snes",
    .name = "SUPER NINTENDO",
    .media_noun = "ROM",
    .pad_buttons = kSnesButtons,
    .pad_button_count = count_of(kSnesButtons),
    .pad_image = "pad.tga",
    .max_players = 2,
    .binds_per_button = 1,
    .binds_include_pad = 1,
    .map_all_order = kSnesMapAllOrder,
    .map_all_columns = 3,
    .map_all_rows = 4,
    .save_kind = 1,
    .hotkey_mask = 0xC7FF,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudioHotkeys,
    .controller_panels = kControllerPanels,
    .patterns = kSnesPatterns,
    .pattern_count = count_of(kSnesPatterns),
    .filter_text = "SNES ROM (.sfc .smc .fig .swc)",
};

// The grid of 3 by 6 has 18 cells, one for each entry of kN64Buttons. This is the one row that
// sets pak_per_player, and the one with the tpak panel.
const SystemProfile kSystemProfileN64 = {
    .id = "n64",
    .name = "NINTENDO 64",
    .short_id = "n64",
    .media_noun = "ROM",
    .pad_buttons = kN64Buttons,
    .pad_button_count = count_of(kN64Buttons),
    .pad_image = "pad_n64.tga",
    .max_players = 4,
    .binds_per_button = 1,
    .binds_include_pad = 1,
    .map_all_order = kN64MapAllOrder,
    .map_all_columns = 3,
    .map_all_rows = 6,
    .pak_per_player = 1,
    .save_kind = 1,
    .dashboard_panels = kN64Dashboard,
    .settings_panels = kVideoAudio,
    .controller_panels = kControllerPanels,
    .patterns = kN64Patterns,
    .pattern_count = count_of(kN64Patterns),
    .filter_text = "N64 ROM (.z64 .n64 .v64)",
    .wordmark_image = "wordmark_n64.tga",
};

// The pad modes cut the one button table to length: the 3-button mode covers its first 8 entries
// and the 6-button mode all 12, so the order of kGenesisButtons matters.
const SystemProfile kSystemProfileGenesis = {
    .id = "genesis",
    .name = "SEGA GENESIS",
    .short_id = "genesis",
    .media_noun = "ROM",
    .pad_buttons = kGenesisButtons,
    .pad_button_count = count_of(kGenesisButtons),
    .pad_image = "pad_genesis.tga",
    .max_players = 4,
    .binds_per_button = 1,
    .pad_modes = kGenesisPadModes,
    .pad_mode_count = count_of(kGenesisPadModes),
    .save_kind = 1,
    .has_ws_cells = 1,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudio,
    .controller_panels = kControllerPanels,
    .patterns = kGenesisPatterns,
    .pattern_count = count_of(kGenesisPatterns),
    .filter_text = "Sega Genesis ROM (.bin/.md/.gen/.smd)",
    .brand_image = "brand_genesis.tga",
};

// The one row with the solar panel. The model's solar setters also need the host's offers_solar
// and ignore changes without it.
const SystemProfile kSystemProfileGba = {
    .id = "gba",
    .name = "GAME BOY ADVANCE",
    .short_id = "gba",
    .media_noun = "ROM",
    .pad_buttons = kGbaButtons,
    .pad_button_count = count_of(kGbaButtons),
    .pad_image = "pad_gba.tga",
    .max_players = 1,
    .binds_per_button = 0,
    .save_kind = 1,
    .hotkey_mask = 0x3F5,
    .dashboard_panels = kGameController,
    .settings_panels = kGbaSettings,
    .controller_panels = kControllerPanels,
    .screen_kinds = kGbaScreenKinds,
    .screen_kind_count = count_of(kGbaScreenKinds),
    .patterns = kGbaPatterns,
    .pattern_count = count_of(kGbaPatterns),
    .filter_text = "Game Boy Advance ROM (.gba)",
};

// The one row with renderer labels of its own; launcher_profile_apply_nes switches on the matching
// offers_renderer.
const SystemProfile kSystemProfileNes = {
    .id = "nes",
    .name = "NINTENDO ENTERTAINMENT SYSTEM",
    .short_id = "nes",
    .media_noun = "ROM",
    .pad_buttons = kNesButtons,
    .pad_button_count = count_of(kNesButtons),
    .pad_image = "pad_nes.tga",
    .max_players = 4,
    .binds_per_button = 0,
    .save_kind = 1,
    .dashboard_panels = kGameController,
    .settings_panels = kNesSettings,
    .controller_panels = kControllerPanels,
    .patterns = kNesPatterns,
    .pattern_count = count_of(kNesPatterns),
    .filter_text = "NES ROM (.nes)",
    .renderer_labels = kAcceleratedSoftware,
    .fixed_audio_rate = 1,
    .brand_image = "brand_nes.tga",
};

// Differs from the Game Boy row in id, names, images and filter text. Buttons, screen kinds,
// patterns and the remaining values are the same, so check both rows when changing one.
const SystemProfile kSystemProfileGbc = {
    .id = "gbc",
    .name = "GAME BOY COLOR",
    .short_id = "gbc",
    .media_noun = "ROM",
    .pad_buttons = kGbButtons,
    .pad_button_count = count_of(kGbButtons),
    .pad_image = "pad_gbc.tga",
    .max_players = 1,
    .binds_per_button = 2,
    .save_kind = 1,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudio,
    .controller_panels = kControllerPanels,
    .screen_kinds = kGbScreenKinds,
    .screen_kind_count = count_of(kGbScreenKinds),
    .patterns = kGbPatterns,
    .pattern_count = count_of(kGbPatterns),
    .filter_text = "Game Boy Color ROM (.gbc/.gb)",
    .brand_image = "brand_gbc.tga",
};

const SystemProfile kSystemProfileGb = {
    .id = "gb",
    .name = "GAME BOY",
    .short_id = "gb",
    .media_noun = "ROM",
    .pad_buttons = kGbButtons,
    .pad_button_count = count_of(kGbButtons),
    .pad_image = "pad_gb.tga",
    .max_players = 1,
    .binds_per_button = 2,
    .save_kind = 1,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudio,
    .controller_panels = kControllerPanels,
    .screen_kinds = kGbScreenKinds,
    .screen_kind_count = count_of(kGbScreenKinds),
    .patterns = kGbPatterns,
    .pattern_count = count_of(kGbPatterns),
    .filter_text = "Game Boy ROM (.gb/.gbc)",
    .brand_image = "brand_gb.tga",
};

// The one row with the identity panel. The shortcut labels are not here:
// launcher_profile_apply_nds puts them in the host's configuration.
const SystemProfile kSystemProfileNds = {
    .id = "nds",
    .name = "NINTENDO DS",
    .short_id = "nds",
    .media_noun = "ROM",
    .pad_buttons = kNdsButtons,
    .pad_button_count = count_of(kNdsButtons),
    .pad_image = "pad_nds.tga",
    .max_players = 1,
    .binds_per_button = 0,
    .save_kind = 0,
    .dashboard_panels = kNdsDashboard,
    .settings_panels = kNdsSettings,
    .controller_panels = kControllerPanels,
    .patterns = kNdsPatterns,
    .pattern_count = count_of(kNdsPatterns),
    .filter_text = "Nintendo DS ROM (.nds .srl)",
    .fixed_audio_rate = 1,
    .brand_image = "brand_nds.tga",
};

// Borrows the SNES pad table, so changing kSnesButtons changes this console and the Virtual Boy
// too. The row names no file patterns and no filter text.
const SystemProfile kSystemProfile_smsgg = {
    .id = "smsgg",
    .name = "MASTER SYSTEM",
    .media_noun = "ROM",
    .pad_buttons = kSnesButtons,
    .pad_button_count = count_of(kSnesButtons),
    .pad_image = "pad.tga",
    .max_players = 2,
    .binds_per_button = 0,
    .save_kind = 0,
    .hotkey_mask = 0x7FF,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudioHotkeys,
    .controller_panels = kControllerPanels,
};

// Apart from id and name, the same as the Master System row.
const SystemProfile kSystemProfile_vb = {
    .id = "vb",
    .name = "VIRTUAL BOY",
    .media_noun = "ROM",
    .pad_buttons = kSnesButtons,
    .pad_button_count = count_of(kSnesButtons),
    .pad_image = "pad.tga",
    .max_players = 2,
    .binds_per_button = 0,
    .save_kind = 0,
    .hotkey_mask = 0x7FF,
    .dashboard_panels = kGameController,
    .settings_panels = kVideoAudioHotkeys,
    .controller_panels = kControllerPanels,
};

// The dashboard has mouse_keyboard where the other rows have the controller panel, while
// controller_panels is still filled in.
const SystemProfile kSystemProfileAmiga = {
    .id = "amiga",
    .name = "COMMODORE AMIGA",
    .short_id = "amiga",
    .media_noun = "DISK",
    .pad_buttons = kAmigaButtons,
    .pad_button_count = count_of(kAmigaButtons),
    .pad_image = "pad_amiga.tga",
    .max_players = 1,
    .binds_per_button = 1,
    .save_kind = 0,
    .hotkey_mask = 0,
    .dashboard_panels = kAmigaDashboard,
    .settings_panels = kVideoAudio,
    .controller_panels = kControllerPanels,
    .screen_kinds = kAmigaScreenKinds,
    .screen_kind_count = count_of(kAmigaScreenKinds),
    .patterns = kAmigaPatterns,
    .pattern_count = count_of(kAmigaPatterns),
    .filter_text = "Amiga disk image (.ipf/.adf) or memory image (.bin)",
    .brand_image = "brand_amiga.tga",
};

// Three arrays in step: entry 0 of each belongs to the first shortcut and entry 1 to the second.
// launcher_profile_apply_nds hands them over with a count of 2, so a new shortcut needs an entry
// in all three and a higher count there.
const char *const kNdsHostShortcutLabels[2] = {"Virtual Stylus", "Virtual Stylus Tap"};
const int32_t kNdsHostShortcutKeyDefaults[2] = {43, 0};
const int32_t kNdsHostShortcutPadDefaults[2] = {109, 1};

// ---- Comparison -----------------------------------------------------------

bool lpr_is(const char *a, const char *b) {
    // Null equals nothing, not even another null, so callers can pass unset names.
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        // Folds A to Z by hand, so the result does not depend on the locale; other bytes must
        // match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        // Also catches different lengths: gb against gbc stops at the third byte, 0 against c, so
        // a prefix is not a match.
        if (x != y) return false;
        if (x == 0) return true;
    }
}

// The same test under a second name, the one that launcher_peripherals.cpp calls.
bool lps_streq_ci(const char *a, const char *b) {
    return lpr_is(a, b);
}

// ---- Alias tests ------------------------------------------------------------

bool launcher_console_is_psx(const char *a) {
    // Aliases are single words: PS1 and PlayStation match, but "play station" does not. The alias
    // lists have no word in common, so the order of the tests in launcher_profile_apply does not
    // matter.
    return is_any(a, {"psx", "ps1", "playstation"});
}
bool launcher_console_is_snes(const char *a) {
    return is_any(a, {"snes", "sfc", "supernintendo"});
}
bool launcher_console_is_gba(const char *a) {
    return is_any(a, {"gba", "gameboyadvance"});
}
bool launcher_console_is_n64(const char *a) {
    return is_any(a, {"n64", "nintendo64"});
}
bool launcher_console_is_nes(const char *a) {
    // Aliases and display names are separate vocabularies: nintendoentertainmentsystem is known
    // here, its spaced form to launcher_system_infer, and famicom to both.
    return is_any(a, {"nes", "famicom", "nintendoentertainmentsystem"});
}
bool launcher_console_is_genesis(const char *a) {
    return is_any(a, {"genesis", "megadrive", "md", "segagenesis"});
}
bool launcher_console_is_amiga(const char *a) {
    return is_any(a, {"amiga", "a500", "commodoreamiga"});
}
bool launcher_console_is_gbc(const char *a) {
    return is_any(a, {"gbc", "gameboycolor", "cgb"});
}
bool launcher_console_is_gb(const char *a) {
    return is_any(a, {"gb", "gameboy", "dmg"});
}
bool launcher_console_is_nds(const char *a) {
    return is_any(a, {"nds", "nintendods", "ds"});
}

// ---- Presets ------------------------------------------------------------------

void launcher_profile_apply_psx(RecompLauncherCConfig *c) {
    // The presets write to c without testing it, so a direct caller must pass a valid pointer;
    // launcher_profile_apply tests it for them.
    set_console(c, "PLAYSTATION", "psx", "Disc");
    c->offers_pad_modes = 1;
    c->offers_pad_mode_choice = 1;
    // The explicit zeros here and below override what the host had set. A flag that a preset does
    // not name keeps the host's value.
    c->offers_widescreen = 0;
    c->aspect_mask = 0;
    c->offers_window_size = 1;
    c->offers_renderer = 1;
    c->offers_supersampling = 1;
    c->offers_antialiasing = 1;
    c->offers_texture_filter = 1;
    c->offers_screen_kind = 1;
    c->offers_fmv_filter = 1;
    c->offers_frame_interp = 0;
    c->offers_spu_hq = 1;
    c->offers_skip_fmv = 0;
    c->offers_scanlines = 1;
    c->needs_bios = 1;
    c->offers_deadzone = 1;
    c->offers_rewind = 1;
    c->offers_vsync = 1;
}

void launcher_profile_apply_snes(RecompLauncherCConfig *c) {
    // The id is null here, but launcher_system_infer works from the name and so still finds the
    // SNES row.
    set_console(c, "SUPER NINTENDO", nullptr, "ROM");
    c->offers_widescreen = 1;
}

void launcher_profile_apply_gba(RecompLauncherCConfig *c) {
    set_console(c, "GAME BOY ADVANCE", "gba", "ROM");
    c->max_players = 1;
    c->offers_screen_kind = 1;
    c->needs_bios = 1;
}

void launcher_profile_apply_n64(RecompLauncherCConfig *c) {
    // The name keeps this console from being taken for another: offers_renderer and
    // offers_supersampling, set below, would lead launcher_system_infer to the PlayStation row if
    // the name were missing.
    set_console(c, "NINTENDO 64", "n64", "ROM");
    c->offers_renderer = 1;
    c->offers_supersampling = 1;
    c->offers_antialiasing = 1;
}

void launcher_profile_apply_nes(RecompLauncherCConfig *c) {
    set_console(c, "NINTENDO ENTERTAINMENT SYSTEM", "nes", "ROM");
    // This flag and the next let launcher_model_toggle_integer_scale and
    // launcher_model_toggle_hdpack act; without them both do nothing.
    c->offers_integer_scale = 1;
    c->offers_hdpack = 1;
    c->offers_renderer = 1;
}

void launcher_profile_apply_genesis(RecompLauncherCConfig *c) {
    set_console(c, "SEGA GENESIS", "genesis", "ROM");
    c->offers_pad_modes = 1;
    c->offers_pad_mode_choice = 1;
    c->offers_widescreen = 1;
}

void launcher_profile_apply_amiga(RecompLauncherCConfig *c) {
    set_console(c, "COMMODORE AMIGA", "amiga", "DISK");
    c->offers_widescreen = 0;
    c->offers_screen_kind = 1;
    c->offers_integer_scale = 1;
    c->offers_assist = 1;
}

// Sets neither name nor id, so it is not a full preset; the two callers set those themselves.
void launcher_profile_apply_gb_common(RecompLauncherCConfig *c) {
    c->media_noun = "ROM";
    c->max_players = 1;
    c->offers_screen_kind = 1;
}

void launcher_profile_apply_gbc(RecompLauncherCConfig *c) {
    c->console_name = "GAME BOY COLOR";
    c->console_id = "gbc";
    launcher_profile_apply_gb_common(c);
}

void launcher_profile_apply_gb(RecompLauncherCConfig *c) {
    c->console_name = "GAME BOY";
    c->console_id = "gb";
    launcher_profile_apply_gb_common(c);
}

void launcher_profile_apply_nds(RecompLauncherCConfig *c) {
    set_console(c, "NINTENDO DS", "nds", "ROM");
    c->max_players = 1;
    c->offers_supersampling = 1;
    c->offers_antialiasing = 1;
    c->needs_bios = 1;
    // Makes launcher_model_virtual_stylus_available report true, without which the stylus counts
    // as off whatever its setting.
    c->offers_virtual_stylus = 1;
    c->offers_assist = 1;
    c->shortcut_labels = kNdsHostShortcutLabels;
    c->shortcut_count = 2;
    c->shortcut_key_defaults = kNdsHostShortcutKeyDefaults;
    c->shortcut_pad_defaults = kNdsHostShortcutPadDefaults;
}

// Returns 1 when the alias is known, and 0 when it is not or c is null. A null alias fails each
// test and ends in the last branch.
int32_t launcher_profile_apply(const char *alias, RecompLauncherCConfig *c) {
    if (!c) return 0;
    if (launcher_console_is_psx(alias))
        launcher_profile_apply_psx(c);
    else if (launcher_console_is_snes(alias))
        launcher_profile_apply_snes(c);
    else if (launcher_console_is_gba(alias))
        launcher_profile_apply_gba(c);
    else if (launcher_console_is_n64(alias))
        launcher_profile_apply_n64(c);
    else if (launcher_console_is_nes(alias))
        launcher_profile_apply_nes(c);
    else if (launcher_console_is_genesis(alias))
        launcher_profile_apply_genesis(c);
    else if (launcher_console_is_amiga(alias))
        launcher_profile_apply_amiga(c);
    else if (launcher_console_is_gbc(alias))
        launcher_profile_apply_gbc(c);
    else if (launcher_console_is_gb(alias))
        launcher_profile_apply_gb(c);
    else if (launcher_console_is_nds(alias))
        launcher_profile_apply_nds(c);
    else if (is_any(alias, {"smsgg", "sms", "gg"}))
        set_console(c, "MASTER SYSTEM", nullptr, "ROM");
    else if (is_any(alias, {"vb", "virtualboy"}))
        set_console(c, "VIRTUAL BOY", nullptr, "ROM");
    else {
        // Unknown console: the display name stays the host's.
        c->console_id = nullptr;
        // The feature flags and the player count are left as the host set them.
        c->media_noun = "ROM";
        return 0;
    }
    return 1;
}

// ---- Inference ----------------------------------------------------------------

const SystemProfile *launcher_system_infer(const RecompLauncherCConfig *c) {
    struct Name {
        const char *name;
        const SystemProfile *profile;
    };
    // Whole names are compared, so GAME BOY does not catch GAME BOY COLOR and the order of the
    // entries is free. Several names may lead to one row, as four do for the NES.
    static const Name kNames[] = {
        {"PLAYSTATION", &kSystemProfilePsx},
        {"SUPER NINTENDO", &kSystemProfileSnes},
        {"NINTENDO 64", &kSystemProfileN64},
        {"SEGA GENESIS", &kSystemProfileGenesis},
        {"GENESIS", &kSystemProfileGenesis},
        {"GAME BOY ADVANCE", &kSystemProfileGba},
        {"NINTENDO ENTERTAINMENT SYSTEM", &kSystemProfileNes},
        {"NINTENDO", &kSystemProfileNes},
        {"FAMICOM", &kSystemProfileNes},
        {"FAMICOM DISK SYSTEM", &kSystemProfileNes},
        {"GAME BOY COLOR", &kSystemProfileGbc},
        {"GAME BOY", &kSystemProfileGb},
        {"NINTENDO DS", &kSystemProfileNds},
        {"MASTER SYSTEM", &kSystemProfile_smsgg},
        {"VIRTUAL BOY", &kSystemProfile_vb},
        {"COMMODORE AMIGA", &kSystemProfileAmiga},
    };
    // The answer is never null: this fallback and the last line both give the SNES row.
    if (!c) return &kSystemProfileSnes;
    if (c->console_name && c->console_name[0])
        for (const Name &n : kNames)
            if (lpr_is(c->console_name, n.name)) return n.profile;
    // Reached without a name or with one not in the table; a known name wins over the flags. The
    // PlayStation preset sets all five, and any one of them is enough: an unlisted name with
    // needs_bios at 1 gives the PlayStation row.
    if (c->offers_pad_modes || c->offers_window_size || c->offers_renderer || c->needs_bios ||
        c->offers_supersampling)
        return &kSystemProfilePsx;
    return &kSystemProfileSnes;
}
