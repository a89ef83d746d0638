// Host records, console presets and system profiles.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "launcher_profile.h"
#include "recomp_launcher_c.h"
#include "tests/kiln/comune/game_page_config.h"

// The netplay module's record and the callback answers are fixed by their
// byte sizes; a host built apart from the launcher relies on them.
static_assert(sizeof(RecompLauncherCNetplayLaunch) == 248);
// The size alone would not notice two fields of equal width changing places, so key offsets are
// fixed as well.
static_assert(offsetof(RecompLauncherCNetplayLaunch, valid) == 0);
static_assert(offsetof(RecompLauncherCNetplayLaunch, local_seat) == 4);
static_assert(offsetof(RecompLauncherCNetplayLaunch, session_id) == 140);
static_assert(sizeof(RecompLauncherCBiosInfo) == 176);
static_assert(sizeof(RecompLauncherCDiscInfo) == 272);
static_assert(sizeof(RecompLauncherCMemcardInfo) == 24);
static_assert(sizeof(RecompLauncherCTpakInfo) == 152);
// The settings embed the match record at the same 248 bytes. The null pointer is never followed,
// because sizeof does not evaluate its operand.
static_assert(sizeof(((RecompLauncherCSettings *)nullptr)->netplay_match) == 248);
// 768 bytes in all. The 24 is also the ceiling that EveryRowHoldsTogether sets for a profile's
// button count.
static_assert(sizeof(((RecompLauncherCSettings *)nullptr)->keys) == 8 * 24 * 4);
static_assert(sizeof(((RecompLauncherCSettings *)nullptr)->rom_patch_digest) == 41);
// Renumbering an action would still compile, but a host built earlier would go on using the old
// numbers.
static_assert(LAUNCHER_ACTION_NONE == 0 && LAUNCHER_ACTION_PLAY == 1 && LAUNCHER_ACTION_QUIT == 2 &&
              LAUNCHER_ACTION_RELAUNCH == 3);

namespace {

TEST(GamePageConfig, AmigaPresetThenTheGamesFields) {
    // Neither record is initialised here, so the builder has to set each field checked below,
    // including those expected to be zero or null.
    RecompLauncherCConfig c;
    RecompLauncherCSettings defaults;
    game_page_config_build(&c, &defaults);
    EXPECT_STREQ(c.console_name, "COMMODORE AMIGA");
    EXPECT_STREQ(c.console_id, "amiga");
    EXPECT_STREQ(c.media_noun, "Package"); // the host replaces the preset's "DISK"
    EXPECT_EQ(c.expected_crc32, 0x793901A5u);
    EXPECT_EQ(c.check_crc32, 1);
    EXPECT_EQ(c.language_count, 13);
    // Italian sits at index 5; the option tests reach it by cycling five times from English.
    EXPECT_STREQ(c.language_codes[5], "it");
    EXPECT_EQ(c.aspect_count, 6);
    EXPECT_EQ(c.scale_count, 8);
    EXPECT_EQ(c.filter_count, 6);
    // An assert rather than an expect, because the next lines index the list and must not run past
    // a shorter one.
    ASSERT_EQ(c.game_pattern_count, 2);
    EXPECT_STREQ(c.game_patterns[0], "*.lha");
    EXPECT_STREQ(c.game_patterns[1], "*.lzh");
    EXPECT_STREQ(c.translation_language, "it");
    // The config points at the caller's record and holds no copy, so defaults must live as long as
    // the config is in use.
    EXPECT_EQ(c.defaults, &defaults);
    EXPECT_EQ(defaults.audio_rate, 48000);
    // What the Amiga page leaves off stays off.
    EXPECT_EQ(c.netplay_enabled, 0);
    EXPECT_EQ(c.setup_wizard, 0);
    EXPECT_EQ(c.needs_bios, 0);
    EXPECT_EQ(c.disc_count, 0);
    EXPECT_EQ(c.mod_provider, nullptr);
    // Compared by address: each profile is a single object, and the finished config must lead to
    // the Amiga one.
    EXPECT_EQ(launcher_system_infer(&c), &kSystemProfileAmiga);
}

// Applies each alias to a config that already carries host values, which tells a field left alone
// from one that was cleared.
TEST(ConsolePresets, Aliases) {
    struct Case {
        const char *alias;
        int32_t result;
        const char *name; // null: console_name untouched (still "HOST")
        const char *id;
        const char *media;
    };
    // Aliases match as whole words in either case: "A500" and "commodoreamiga" are known,
    // "amiga500" is not. A null id means that the preset clears console_id, which also happens for
    // some consoles that are recognised, such as "SMS".
    const Case cases[] = {
        {"amiga", 1, "COMMODORE AMIGA", "amiga", "DISK"},
        {"AMIGA", 1, "COMMODORE AMIGA", "amiga", "DISK"},
        {"A500", 1, "COMMODORE AMIGA", "amiga", "DISK"},
        {"commodoreamiga", 1, "COMMODORE AMIGA", "amiga", "DISK"},
        {"amiga500", 0, nullptr, nullptr, "ROM"},
        {"gb", 1, "GAME BOY", "gb", "ROM"},
        {"gbc", 1, "GAME BOY COLOR", "gbc", "ROM"},
        {"CGB", 1, "GAME BOY COLOR", "gbc", "ROM"},
        {"gba", 1, "GAME BOY ADVANCE", "gba", "ROM"},
        {"SMS", 1, "MASTER SYSTEM", nullptr, "ROM"},
        {"gg", 1, "MASTER SYSTEM", nullptr, "ROM"},
        {"VirtualBoy", 1, "VIRTUAL BOY", nullptr, "ROM"},
        {"ds", 1, "NINTENDO DS", "nds", "ROM"},
        {"NintendoDS", 1, "NINTENDO DS", "nds", "ROM"},
        {"ps1", 1, "PLAYSTATION", "psx", "Disc"},
        {"sfc", 1, "SUPER NINTENDO", nullptr, "ROM"},
        {"md", 1, "SEGA GENESIS", "genesis", "ROM"},
        {"famicom", 1, "NINTENDO ENTERTAINMENT SYSTEM", "nes", "ROM"},
        {"Nintendo64", 1, "NINTENDO 64", "n64", "ROM"},
        {"", 0, nullptr, nullptr, "ROM"},
        {nullptr, 0, nullptr, nullptr, "ROM"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.alias ? k.alias : "(null)");
        // Without these host values, an untouched name and a cleared id could not be told apart.
        RecompLauncherCConfig c{};
        c.console_name = "HOST";
        c.console_id = "host";
        EXPECT_EQ(launcher_profile_apply(k.alias, &c), k.result);
        EXPECT_STREQ(c.console_name, k.name ? k.name : "HOST");
        // An unknown alias returns 0 but still has effects: console_id becomes null and media_noun
        // becomes "ROM", while console_name is kept.
        if (k.id)
            EXPECT_STREQ(c.console_id, k.id);
        else
            EXPECT_EQ(c.console_id, nullptr);
        EXPECT_STREQ(c.media_noun, k.media);
    }
    // A known alias without a config to fill is reported as not applied.
    EXPECT_EQ(launcher_profile_apply("amiga", nullptr), 0);
}

TEST(ConsolePresets, FieldsSetAndKept) {
    // A preset touches only its own fields: what the host put elsewhere stays.
    RecompLauncherCConfig c{};
    // Widescreen is one of the preset's own fields and goes back to 0; rewind and the title are
    // not. A host that wants to override a preset field must therefore set it after applying the
    // preset.
    c.offers_widescreen = 1;
    c.offers_rewind = 1;
    c.title = "keep";
    launcher_profile_apply("amiga", &c);
    EXPECT_EQ(c.offers_widescreen, 0);
    EXPECT_EQ(c.offers_screen_kind, 1);
    EXPECT_EQ(c.offers_integer_scale, 1);
    EXPECT_EQ(c.offers_assist, 1);
    EXPECT_EQ(c.offers_rewind, 1);
    EXPECT_STREQ(c.title, "keep");

    RecompLauncherCConfig p{};
    // Another field that the preset owns: the host's mask is reset to 0, not merged.
    p.aspect_mask = 6;
    launcher_profile_apply("PlayStation", &p);
    EXPECT_EQ(p.aspect_mask, 0);
    EXPECT_EQ(p.needs_bios, 1);
    EXPECT_EQ(p.offers_frame_interp, 0);
    EXPECT_EQ(p.offers_vsync, 1);
    EXPECT_EQ(p.offers_fmv_filter, 1);

    RecompLauncherCConfig n{};
    launcher_profile_apply("nds", &n);
    // The labels, key defaults and pad defaults are parallel arrays read with the same index, so
    // the count is asserted before any of them is used.
    ASSERT_EQ(n.shortcut_count, 2);
    EXPECT_STREQ(n.shortcut_labels[0], "Virtual Stylus");
    EXPECT_STREQ(n.shortcut_labels[1], "Virtual Stylus Tap");
    EXPECT_EQ(n.shortcut_key_defaults[0], 43);
    EXPECT_EQ(n.shortcut_key_defaults[1], 0);
    EXPECT_EQ(n.shortcut_pad_defaults[0], 109);
    EXPECT_EQ(n.shortcut_pad_defaults[1], 1);
    EXPECT_EQ(n.max_players, 1);
}

// Both helpers compare whole strings. A prefix fails in either direction, and a null on either
// side is simply no match.
TEST(ConsolePresets, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(lpr_is("AmIgA", "amiga"));
    EXPECT_TRUE(lps_streq_ci("", ""));
    EXPECT_FALSE(lpr_is("amiga", "amig"));
    EXPECT_FALSE(lpr_is("amig", "amiga"));
    EXPECT_FALSE(lpr_is(nullptr, "amiga"));
    EXPECT_FALSE(lpr_is("amiga", nullptr));
    // '@' and '`' sit next to the letters; only A..Z fold.
    EXPECT_FALSE(lpr_is("@", "`"));
    // These pairs differ by 32, just as upper and lower case letters do. Folding by setting that
    // bit without a range check would make them equal.
    EXPECT_FALSE(lpr_is("[", "{"));
}

// Spells out the whole Amiga row, including the fields that must stay null or zero, so an edit to
// the profile table cannot pass unnoticed.
TEST(SystemProfiles, AmigaRow) {
    const SystemProfile &p = kSystemProfileAmiga;
    EXPECT_STREQ(p.id, "amiga");
    EXPECT_STREQ(p.name, "COMMODORE AMIGA");
    EXPECT_STREQ(p.short_id, "amiga");
    EXPECT_STREQ(p.media_noun, "DISK");
    // The order matters: each label's position must equal the index stored with it.
    const char *labels[] = {"Joystick up",        "Joystick down", "Joystick left",
                            "Joystick right",     "Joystick fire", "Mouse left button",
                            "Mouse right button", "Space",         "Return",
                            "Backspace",          "Escape"};
    ASSERT_EQ(p.pad_button_count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_STREQ(p.pad_buttons[i].label, labels[i]);
        EXPECT_EQ(p.pad_buttons[i].index, i);
    }
    EXPECT_STREQ(p.pad_image, "pad_amiga.tga");
    EXPECT_EQ(p.pad_image_analog, nullptr);
    EXPECT_EQ(p.pad_image_digital, nullptr);
    EXPECT_EQ(p.max_players, 1);
    EXPECT_EQ(p.binds_per_button, 1);
    EXPECT_EQ(p.pad_mode_count, 0);
    EXPECT_EQ(p.binds_include_pad, 0);
    EXPECT_EQ(p.map_all_order, nullptr);
    EXPECT_EQ(p.save_kind, 0);
    EXPECT_EQ(p.disc_kind, 0);
    EXPECT_EQ(p.hotkey_mask, 0);
    EXPECT_EQ(p.memcard_blocks, nullptr);
    EXPECT_EQ(p.disc_check, nullptr);
    // Panel lists carry no count and end with a null entry, so each check also covers the
    // terminator.
    EXPECT_STREQ(p.dashboard_panels[0], "game");
    EXPECT_STREQ(p.dashboard_panels[1], "mouse_keyboard");
    EXPECT_EQ(p.dashboard_panels[2], nullptr);
    EXPECT_STREQ(p.settings_panels[0], "video");
    EXPECT_STREQ(p.settings_panels[1], "audio");
    EXPECT_EQ(p.settings_panels[2], nullptr);
    EXPECT_STREQ(p.controller_panels[0], "controller_config");
    EXPECT_EQ(p.controller_panels[1], nullptr);
    // Sharp is entry 0 and thus the starting kind; the option test cycles through the same five
    // names.
    const char *kinds[] = {"Sharp", "Commodore 1084S", "CRT Easymode", "Scanlines",
                           "Moiral Retro 1084S"};
    ASSERT_EQ(p.screen_kind_count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(p.screen_kinds[i], kinds[i]);
    // These patterns belong to the console. The game's own config lists *.lha and *.lzh instead.
    ASSERT_EQ(p.pattern_count, 3);
    EXPECT_STREQ(p.patterns[0], "*.ipf");
    EXPECT_STREQ(p.patterns[1], "*.adf");
    EXPECT_STREQ(p.patterns[2], "*.bin");
    EXPECT_STREQ(p.filter_text, "Amiga disk image (.ipf/.adf) or memory image (.bin)");
    EXPECT_EQ(p.renderer_labels, nullptr);
    EXPECT_EQ(p.fixed_audio_rate, 0);
    EXPECT_STREQ(p.brand_image, "brand_amiga.tga");
    EXPECT_EQ(p.wordmark_image, nullptr);
}

// Kept by hand: a new profile is covered by the loop below only once it is added here.
const SystemProfile *const kAllRows[] = {
    &kSystemProfilePsx, &kSystemProfileSnes,   &kSystemProfileN64, &kSystemProfileGenesis,
    &kSystemProfileGba, &kSystemProfileNes,    &kSystemProfileGbc, &kSystemProfileGb,
    &kSystemProfileNds, &kSystemProfile_smsgg, &kSystemProfile_vb, &kSystemProfileAmiga,
};

// Checks the rules that the profiles share: dense button indices, lists whose pointer and count
// agree, and names and ids that lead back to the same console.
TEST(SystemProfiles, EveryRowHoldsTogether) {
    for (const SystemProfile *p : kAllRows) {
        SCOPED_TRACE(p->id);
        ASSERT_GT(p->pad_button_count, 0);
        EXPECT_LE(p->pad_button_count, 24);
        // The index equals the position in the table, so stored bindings can be matched to buttons
        // by either.
        for (int i = 0; i < p->pad_button_count; ++i) {
            EXPECT_EQ(p->pad_buttons[i].index, i);
            EXPECT_NE(p->pad_buttons[i].label, nullptr);
        }
        // The bind grid covers each button once when a row has one.
        if (p->map_all_order) {
            ASSERT_EQ(p->map_all_columns * p->map_all_rows, p->pad_button_count);
            // Marks each slot that the grid names. There are as many entries as slots, so a repeat
            // leaves a gap: with four buttons, the order 0, 2, 2, 3 would give "x.xx".
            std::string seen(p->pad_button_count, '.');
            for (int i = 0; i < p->pad_button_count; ++i) {
                int slot = p->map_all_order[i];
                // Asserted before the write below, which would otherwise land outside the string.
                ASSERT_TRUE(slot >= 0 && slot < p->pad_button_count);
                seen[slot] = 'x';
            }
            EXPECT_EQ(seen, std::string(p->pad_button_count, 'x'));
        } else {
            // Without a grid order, its dimensions must be zero too.
            EXPECT_EQ(p->map_all_columns, 0);
            EXPECT_EQ(p->map_all_rows, 0);
        }
        EXPECT_STREQ(p->controller_panels[0], "controller_config");
        // The list is null exactly when its count is 0, so code may test either one.
        EXPECT_EQ(p->patterns == nullptr, p->pattern_count == 0);
        EXPECT_EQ(p->screen_kinds == nullptr, p->screen_kind_count == 0);
        // Every row's name leads back to it.
        RecompLauncherCConfig c{};
        // An unmatched name falls back on the SNES row, as Infer shows, so a misspelt name appears
        // here as the wrong address.
        c.console_name = p->name;
        EXPECT_EQ(launcher_system_infer(&c), p);
        // Every row's id is also one of its preset's aliases.
        RecompLauncherCConfig q{};
        // Ties the two tables together: the profile's id must be a preset alias, and that preset
        // must set the same display name.
        EXPECT_EQ(launcher_profile_apply(p->id, &q), 1);
        EXPECT_STREQ(q.console_name, p->name);
    }
    // Pad bindings are stored beside the keys for these three only.
    EXPECT_EQ(kSystemProfilePsx.binds_include_pad, 1);
    EXPECT_EQ(kSystemProfileSnes.binds_include_pad, 1);
    EXPECT_EQ(kSystemProfileN64.binds_include_pad, 1);
    EXPECT_EQ(kSystemProfileGenesis.binds_include_pad, 0);
    EXPECT_NE(kSystemProfileSnes.map_all_order, nullptr);
    EXPECT_NE(kSystemProfileN64.map_all_order, nullptr);
    EXPECT_EQ(kSystemProfileGenesis.pad_mode_count, 2);
    EXPECT_EQ(kSystemProfileGenesis.pad_modes[0].active_buttons, 8);
    EXPECT_STREQ(kSystemProfileGenesis.pad_modes[1].label, "6-Button");
    EXPECT_EQ(kSystemProfileGenesis.pad_modes[1].active_buttons, 12);
    // The addresses are compared, not the contents. These rows share one table, so editing the
    // SNES buttons also changes the smsgg row, and likewise for the two Game Boy rows.
    EXPECT_EQ(kSystemProfile_smsgg.pad_buttons, kSystemProfileSnes.pad_buttons);
    EXPECT_EQ(kSystemProfileGb.pad_buttons, kSystemProfileGbc.pad_buttons);
    EXPECT_EQ(kSystemProfileGb.screen_kinds, kSystemProfileGbc.screen_kinds);
    EXPECT_EQ(kSystemProfileGb.screen_kind_count, 7);
    // The accelerated renderer comes first here, whereas the model's built-in list starts with
    // "Software".
    EXPECT_STREQ(kSystemProfileNes.renderer_labels[0], "Accelerated");
    EXPECT_STREQ(kSystemProfileNes.renderer_labels[1], "Software");
    EXPECT_EQ(kSystemProfileNds.fixed_audio_rate, 1);
    EXPECT_EQ(kSystemProfileN64.pak_per_player, 1);
    EXPECT_EQ(kSystemProfilePsx.hotkey_mask, 0x2C391);
    EXPECT_EQ(kSystemProfilePsx.save_kind, 2);
    EXPECT_EQ(kSystemProfilePsx.memcard_slots, 2);
    EXPECT_EQ(kSystemProfilePsx.disc_kind, 1);
}

// The order of decision is name first, then the two flags, then the SNES row as the last resort.
TEST(SystemProfiles, Infer) {
    struct Case {
        const char *name;
        int flag; // 0 none, 1 needs_bios, 2 offers_window_size
        const SystemProfile *expected;
    };
    // "commodore amiga" with needs_bios set still gives the Amiga, so a recognised name wins over
    // a flag. With an empty name, either flag leads to the PlayStation row.
    const Case cases[] = {
        {"FaMiCoM", 0, &kSystemProfileNes},  {"Famicom Disk System", 0, &kSystemProfileNes},
        {"nintendo", 0, &kSystemProfileNes}, {"genesis", 0, &kSystemProfileGenesis},
        {"game boy", 0, &kSystemProfileGb},  {"commodore amiga", 1, &kSystemProfileAmiga},
        {"", 1, &kSystemProfilePsx},         {"", 2, &kSystemProfilePsx},
        {"", 0, &kSystemProfileSnes},        {nullptr, 0, &kSystemProfileSnes},
        {"AMIGA", 0, &kSystemProfileSnes}, // the display name, not an alias
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name ? k.name : "(null)");
        RecompLauncherCConfig c{};
        c.console_name = k.name;
        // The comparisons yield 0 or 1, so a case sets at most one of the two flags.
        c.needs_bios = k.flag == 1;
        c.offers_window_size = k.flag == 2;
        EXPECT_EQ(launcher_system_infer(&c), k.expected);
    }
    // A missing config gets the same fallback as an empty one, so the result can be used without a
    // null check.
    EXPECT_EQ(launcher_system_infer(nullptr), &kSystemProfileSnes);
}

} // namespace
