// Disc sets and host media; peripherals, saves, passwords and ROM patches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kilnkit_hash.h"
#include "kkt_key_files.h"
#include "launcher_binds_lightgun.h"
#include "launcher_model.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

using Media = ModelFolder;

// Checks the path helpers alone, on plain strings; no model is set up and no file has to exist.
TEST_F(Media, StemsAndTokenSwaps) {
    struct Stem {
        const char *path;
        const char *stem;
    };
    // The stem is the last path part in lower case without its last extension. Both kinds of slash
    // separate folders, a leading dot starts a name and not an extension, "a.b.c" loses only ".c",
    // and the dot in "dir.d" does not count.
    const Stem stems[] = {
        {"/games/B.Cue", "b"},       {"C:\\games\\Track.BIN", "track"}, {".hidden", ".hidden"},
        {"name", "name"},            {"a.b.c", "a.b"},                  {"dir.d/file", "file"},
    };
    char out[128];
    for (const Stem &s : stems) {
        lm_path_stem(s.path, out, sizeof out);
        EXPECT_STREQ(out, s.stem) << s.path;
    }
    lm_path_stem(std::string(200, 'x').c_str(), out, sizeof out);
    // The 200 characters are cut to the 127 that fit beside the ending zero.
    EXPECT_EQ(strlen(out), 127u);
    // Equality here means equal stems: folder, letter case and extension do not count, so a .BIN
    // and its .cue match.
    EXPECT_TRUE(lm_path_eq("x/Game.BIN", "y/game.cue"));
    EXPECT_FALSE(lm_path_eq("x/Game1.bin", "x/Game2.bin"));

    // blank says whether a space must stand between the word and the number. count is the number
    // of places replaced, and 0 leaves the text as it was.
    struct Swap {
        const char *source;
        const char *word;
        bool blank;
        int from, to;
        int count;
        const char *result;
    };
    // The word matches in any letter case and keeps its own spelling, so "DISC 1" becomes "DISC
    // 3". Each place in the path is replaced, folder names included. "Disc 12" is left alone,
    // because its number is 12 and not 1 followed by something else. The new number may be longer,
    // as in CD1 to CD10.
    const Swap swaps[] = {
        {"Game (Disc 1).bin", "disc", true, 1, 2, 1, "Game (Disc 2).bin"},
        {"DISC 1/Game DISC 1.bin", "disc", true, 1, 3, 2, "DISC 3/Game DISC 3.bin"},
        {"Game Disc1.bin", "disc", true, 1, 2, 0, "Game Disc1.bin"},
        {"Game Disc1.bin", "disc", false, 1, 2, 1, "Game Disc2.bin"},
        {"Game Disc 12.bin", "disc", true, 1, 2, 0, "Game Disc 12.bin"},
        {"gameCD1.iso", "cd", false, 1, 10, 1, "gameCD10.iso"},
    };
    for (const Swap &s : swaps) {
        char buf[256];
        EXPECT_EQ(lm_swap_disc_token(s.source, s.word, s.blank, s.from, s.to, buf, sizeof buf),
                  s.count)
            << s.source;
        EXPECT_STREQ(buf, s.result) << s.source;
    }
    char small[10];
    // The result needs 18 bytes with its ending zero and small has 10, so the swap reports that
    // nothing was replaced.
    EXPECT_EQ(lm_swap_disc_token("Game (Disc 1).bin", "disc", true, 1, 2, small, sizeof small), 0);
}

// Fills the second disc's path from the first by swapping the disc number in the file name, after
// checking what the model makes of the disc table itself.
TEST_F(Media, SiblingDiscs) {
    ASSERT_EQ(mkdir("dir", 0755), 0);
    write_text("dir/My Game (Disc 1).bin", "1");
    write_text("dir/My Game (Disc 2).bin", "2");
    write_text("dir/otherCD1.bin", "1");
    write_text("dir/otherCD2.bin", "2");
    const RecompLauncherCDisc discs[3] = {{1, "First", "Game (Disc 1).bin"},
                                          {0, nullptr, "Game (Disc 2).bin"},
                                          {3, nullptr, ""}}; // ends the set
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    config.discs = discs;
    config.disc_count = 3;
    launcher_model_init(m, nullptr, &config, nullptr);
    // disc_count says 3, but the entry without a file name ends the set after two.
    EXPECT_EQ(launcher_model_disc_count(m), 2);
    EXPECT_EQ(launcher_model_disc_selected(m), 0);
    // The table gives this disc the number 0, so its place in the list supplies it: index 1 is
    // disc 2. An index past the set answers 0.
    EXPECT_EQ(launcher_model_disc_number(m, 1), 2);
    EXPECT_EQ(launcher_model_disc_number(m, 2), 0);
    EXPECT_STREQ(launcher_model_disc_label(m, 0), "First");
    // Without a label of its own, a disc is named after its number.
    EXPECT_STREQ(launcher_model_disc_label(m, 1), "Disc 2");
    EXPECT_STREQ(launcher_model_disc_suggested_name(m, 1), "Game (Disc 2).bin");
    // The suggested names are not files in the current folder; the ones created above lie in "dir"
    // under longer names. So no disc is ready, and autofill has no existing disc to start from.
    EXPECT_EQ(launcher_model_discs_ready_count(m), 0);
    EXPECT_EQ(launcher_model_autofill_sibling_discs(m), 0);

    launcher_model_set_disc_path(m, 0, "dir/My Game (Disc 1).bin");
    EXPECT_STREQ(m->rom_path, "dir/My Game (Disc 1).bin"); // the current disc
    // The return value counts the paths filled in: "(Disc 1)" becomes "(Disc 2)" and that file
    // exists.
    EXPECT_EQ(launcher_model_autofill_sibling_discs(m), 1);
    EXPECT_STREQ(launcher_model_disc_path(m, 1), "dir/My Game (Disc 2).bin");
    EXPECT_EQ(launcher_model_discs_ready_count(m), 2);
    launcher_model_select_disc(m, 1);
    EXPECT_STREQ(m->rom_path, "dir/My Game (Disc 2).bin");
    // The setting holds the disc's number, not its index: index 1 is stored as 2.
    EXPECT_EQ(m->settings.disc_number, 2);

    // No blank between the word and the number: the second attempt.
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_set_disc_path(m, 0, "dir/otherCD1.bin");
    EXPECT_EQ(launcher_model_autofill_sibling_discs(m), 1);
    // "otherCD1" becomes "otherCD2", although the files' names have nothing in common with the
    // suggested ones.
    EXPECT_STREQ(launcher_model_disc_path(m, 1), "dir/otherCD2.bin");

    // An SBI file for a disc is refused without the host's matcher, and the
    // disc keeps its path.
    const RecompLauncherCDisc bare[2] = {{1, nullptr, "a.bin"}, {2, nullptr, "b.bin"}};
    config.discs = bare;
    config.disc_count = 2;
    launcher_model_init(m, nullptr, &config, nullptr);
    // The path ends in .sbi, so it is treated as a companion file and not as the disc itself;
    // storing it would lose b.bin.
    launcher_model_set_disc_path(m, 1, "b.sbi");
    EXPECT_STREQ(m->job_error, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_STREQ(launcher_model_disc_path(m, 1), "b.bin");
}

// The same refusal on the way through set_rom, with no disc table at all: the SBI file must not
// become the selected ROM.
TEST_F(Media, SbiWithoutASelectedDisc) {
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_set_rom(m, "track.sbi");
    EXPECT_FALSE(m->rom_selected);
    EXPECT_STREQ(m->job_error, "Select a supported disc first, then select its matching SBI file.");
}

// The status the card check reports; the model takes 1 as valid and 0 as not valid. The fixture
// does not reset it, so a test that changes it puts 1 back.
int g_card_status = 1;
int fake_memcard(const char *, RecompLauncherCMemcardInfo *answer) {
    answer->status = g_card_status;
    // Two used blocks with different values, 1 and 3: each must give one bit in the mask, whatever
    // the value.
    answer->blocks[0] = 1;
    answer->blocks[14] = 3;
    return 1;
}
int fake_tpak(const char *, const char *save, RecompLauncherCTpakInfo *answer) {
    // Hands the save path back as the title, so a test can see which save the model passed; null
    // shows up as "no save".
    snprintf(answer->title, sizeof answer->title, "%s", save ? save : "no save");
    answer->cartridge_colour = 2;
    return 1;
}

// Compares the model with and without the host's inspection callbacks, first for memory cards and
// then for the paks of a four-player host.
TEST_F(Media, InspectionAnswers) {
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    launcher_model_init(m, nullptr, &config, nullptr);
    // No inspection at all: the placeholder masks; a new card is empty.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 0), 37);
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 1), 9);
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 2), 0);
    launcher_model_new_memcard(m, 1, "card2.mcd");
    EXPECT_TRUE(exists("card2.mcd"));
    // Creating a card replaces the placeholder of 9 with an empty mask, so the new card does not
    // seem to hold saves.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 1), 0);
    EXPECT_STREQ(m->settings.memcard_path[1], "card2.mcd");

    config.memcard_inspect = fake_memcard;
    launcher_model_init(m, nullptr, &config, nullptr);
    // No card is set in this run yet, so there is nothing to inspect, and the placeholder must not
    // appear either.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 0), 0); // the host's inspection only
    launcher_model_set_memcard_path(m, 0, "card1.mcd");
    EXPECT_TRUE(m->memcard_inspected[0]);
    EXPECT_TRUE(m->memcard_valid[0]);
    // Bits 0 and 14 give 1 + 16384 = 16385. The card file does not exist, but the fake does not
    // look at its path.
    EXPECT_EQ(launcher_model_memcard_blocks_used(m, 0), (1 << 0) | (1 << 14));
    g_card_status = 0;
    // Setting the same path again must run the inspection again. The callback still returns 1, so
    // the card is judged by its status and not by the return value alone.
    launcher_model_set_memcard_path(m, 0, "card1.mcd");
    EXPECT_FALSE(m->memcard_valid[0]);
    g_card_status = 1;
    launcher_model_toggle_memcard(m, 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 0);

    RecompLauncherCConfig n64{};
    n64.console_name = "NINTENDO 64";
    n64.max_players = 4;
    n64.tpak_inspect = fake_tpak;
    launcher_model_init(m, nullptr, &n64, nullptr);
    EXPECT_EQ(launcher_model_pak_ports(m), 4); // one pak per player
    EXPECT_FALSE(launcher_model_tpak_enabled(m, 2));
    launcher_model_toggle_tpak(m, 2);
    EXPECT_EQ(m->settings.tpak_enabled[2], 1);
    launcher_model_set_tpak_rom(m, 1, "pokemon.gb");
    EXPECT_TRUE(m->tpak_readable[1]);
    // The empty save path reached the callback as null, not as an empty text.
    EXPECT_STREQ(m->tpak_info[1].title, "no save");
    launcher_model_set_tpak_save(m, 1, "pokemon.sav");
    // Setting the save inspects the pak again, so the title follows without a new set_tpak_rom.
    EXPECT_STREQ(m->tpak_info[1].title, "pokemon.sav");
    launcher_model_clear_tpak(m, 1);
    EXPECT_FALSE(m->tpak_readable[1]);
    // Clearing drops the answer and also switches the pak off.
    EXPECT_EQ(m->settings.tpak_enabled[1], 0);
    // Four ports means indexes 0 to 3; index 4 must be ignored and not written past the arrays.
    launcher_model_set_tpak_rom(m, 4, "x.gb"); // beyond the ports
    EXPECT_FALSE(launcher_model_tpak_enabled(m, 4));
}

// Covers settings that change what the player page shows: the multitap's extra players, the stylus
// switch and the audio device's label.
TEST_F(Media, MultitapAndStylus) {
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    config.max_players = 4;
    config.fixed_pad_mode = 2;
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_TRUE(launcher_model_multitap_available(m));
    EXPECT_FALSE(launcher_model_multitap_analog_available(m));
    // The host allows four players, but without the multitap only two are shown.
    EXPECT_EQ(launcher_model_visible_player_count(m), 2);
    launcher_model_toggle_multitap(m);
    EXPECT_EQ(launcher_model_visible_player_count(m), 4);
    // Player 3 is no longer visible once the multitap is off, so the page being configured must
    // fall back to player 1.
    m->config_player = 3;
    launcher_model_toggle_multitap(m);
    EXPECT_EQ(m->config_player, 1);

    RecompLauncherCConfig ds{};
    ds.offers_virtual_stylus = 1;
    launcher_model_init(m, nullptr, &ds, nullptr);
    EXPECT_TRUE(launcher_model_virtual_stylus_enabled(m)); // 0 counts as on
    launcher_model_toggle_virtual_stylus(m);
    // Three values: 0 is not yet chosen, 1 is on and -1 is off. Off needs its own value because 0
    // already counts as on.
    EXPECT_EQ(m->settings.virtual_stylus, -1);
    launcher_model_toggle_virtual_stylus(m);
    EXPECT_EQ(m->settings.virtual_stylus, 1);
    // An empty device name is shown as the system default and is not an error.
    EXPECT_STREQ(launcher_model_audio_device_label(m), "(system default)");
    launcher_model_set_audio_device(m, "USB DAC");
    EXPECT_STREQ(launcher_model_audio_device_label(m), "USB DAC");
}

// Checks how values are cleaned on their way into the settings, and where the light gun's two
// switches are stored.
TEST_F(Media, SolarAndLightGun) {
    RecompLauncherCConfig config{};
    config.offers_solar = 1;
    config.offers_zapper = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    // Blanks and tabs around the text are cut off at both ends, or they would end up in the stored
    // code.
    launcher_model_set_solar_zip(m, " \t 10115\t ");
    EXPECT_STREQ(m->settings.solar_postal_code, "10115");
    launcher_model_set_solar_country(m, "  DE ");
    EXPECT_STREQ(m->settings.solar_country, "DE");
    launcher_model_set_solar_full_sun(m, 5000);
    // Numbers out of range are pulled to the nearest limit, not refused: 5000 becomes 1200, -2
    // becomes 0 and the source 7 becomes 1.
    EXPECT_EQ(m->settings.solar_full_sun, 1200);
    launcher_model_set_solar_manual_step(m, -2);
    EXPECT_EQ(m->settings.solar_manual_step, 0);
    launcher_model_set_solar_source(m, 7);
    EXPECT_EQ(m->settings.solar_source, 1);
    // Without host shortcuts the pair goes to the keybinds file's section.
    launcher_model_toggle_zapper_mouse(m);
    // Drops what the key file code holds in memory; without this the read below might not show
    // what is in the file.
    kkt_key_files_reset_state();
    // Neither switch can be -1 after a read, so the start values would expose a read that fills in
    // nothing.
    int aim = -1, cross = -1;
    kkt_nes_zapper_get("keybinds.ini", &aim, &cross); // read back from the file
    EXPECT_EQ(aim, 1);
    EXPECT_EQ(cross, 0);
    // The setting stays untouched, so the choice is kept in one place and not in two.
    EXPECT_EQ(m->settings.zapper_mouse, 0);
    config.offers_assist_shortcuts = 1;
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_toggle_zapper_crosshair(m);
    // With host shortcuts the switch goes to the settings. Here 0 counts as off, unlike the
    // stylus, so the first toggle gives 1 and the second -1.
    EXPECT_EQ(m->settings.zapper_crosshair, 1);
    launcher_model_toggle_zapper_crosshair(m);
    EXPECT_EQ(m->settings.zapper_crosshair, -1);
}

// Covers the password's digits and checksum, the record inside a binary file, the writes that must
// not happen, and the plain text form.
TEST_F(Media, PasswordRecord) {
    struct Sum {
        const uint8_t digits[12];
        uint8_t sum;
    };
    const Sum sums[] = {{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0x1A},
                        {{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}, 0x56}};
    for (const Sum &s : sums) EXPECT_EQ(lm_qevpass_checksum(s.digits), s.sum);

    RecompLauncherCConfig config{};
    config.password_record_path = "save.bin";
    launcher_model_init(m, nullptr, &config, nullptr);
    // One fault each: 11 digits, 13 digits, a 0, a 9 and a letter. A password is exactly twelve
    // digits from 1 to 8, and a bad one must not even create the file.
    for (const char *bad : {"1234-5678-123", "1234-5678-12345", "1234-5678-1230", "1234 5678 1239",
                            "12a4-5678-1234"}) {
        launcher_model_password_commit(m, bad);
        EXPECT_FALSE(exists("save.bin")) << bad;
    }
    launcher_model_password_commit(m, "1234-5678-1234");
    std::string file = read_text("save.bin");
    ASSERT_EQ(file.size(), 2048u);
    // The length 9 is given because the text contains a zero byte, where a plain conversion would
    // stop.
    EXPECT_EQ(file.compare(0, 9, std::string("QEVPASS\0\1", 9)), 0);
    EXPECT_EQ(uint8_t(file[9]), 1);
    // The record is 9 bytes of header, the twelve digits at 9 to 20 and the checksum at 21. The
    // digits are stored as numbers, so the last one is 4 and not the character '4'.
    EXPECT_EQ(uint8_t(file[20]), 4);
    EXPECT_EQ(uint8_t(file[21]), 0x56);
    EXPECT_EQ(file.find_first_not_of('\0', 22), std::string::npos);
    EXPECT_STREQ(m->password_text, "1234-5678-1234");
    // Other spellings of the same digits.
    launcher_model_password_commit(m, " 1111 1111\t1111\r\n");
    // Blanks, tabs and line ends are skipped, and the text is always shown in groups of four with
    // dashes.
    EXPECT_STREQ(m->password_text, "1111-1111-1111");

    // An existing, longer file keeps every other byte; a record at an offset.
    std::vector<uint8_t> old(3000);
    // A changing pattern, so that bytes moved or cleared outside the record would be noticed.
    for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(i * 13);
    write_file("slot.bin", old);
    config.password_record_path = "slot.bin";
    config.password_record_offset = 100;
    // Smaller than the file and even than the record's end: an existing file must keep its 3000
    // bytes and not be cut to this size.
    config.password_file_size = 64;
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_STREQ(m->password_text, ""); // no valid record yet
    launcher_model_password_commit(m, "8765-4321-8765");
    std::string patched = read_text("slot.bin");
    ASSERT_EQ(patched.size(), 3000u);
    for (size_t i = 0; i < 3000; ++i)
        if (i < 100 || i >= 122) {
            // The record is 9 + 12 + 1 = 22 bytes long, so from offset 100 it covers bytes 100 to
            // 121 and nothing else may differ.
            ASSERT_EQ(uint8_t(patched[i]), old[i]) << i;
        }
    EXPECT_STREQ(m->password_text, "8765-4321-8765");
    // A failed write leaves the file as it was.
    ASSERT_EQ(mkdir("slot.bin.new", 0755), 0);
    launcher_model_password_commit(m, "1111-1111-1111");
    EXPECT_EQ(read_text("slot.bin"), patched);
    // The shown password stays in step with the file: it does not change when the write fails.
    EXPECT_STREQ(m->password_text, "8765-4321-8765");

    // Something there that cannot be read is never replaced.
    ASSERT_EQ(mkdir("locked.bin", 0755), 0);
    config.password_record_path = "locked.bin";
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_password_commit(m, "1111-1111-1111");
    struct stat st;
    ASSERT_EQ(stat("locked.bin", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(exists("locked.bin.new"));

    // A text file instead.
    RecompLauncherCConfig text{};
    text.password_text_path = "password.txt";
    launcher_model_init(m, nullptr, &text, nullptr);
    launcher_model_password_commit(m, "ABCD");
    // The text form accepts letters and has no digit rule. The line feed belongs to the file and
    // is not part of password_text.
    EXPECT_EQ(read_text("password.txt"), "ABCD\n");
    EXPECT_STREQ(m->password_text, "ABCD");
}

// Import and clear both destroy the current save, so each must first have its backup in place. The
// test checks the good order and then blocks the backup.
TEST_F(Media, SaveFilesAreBackedUpFirst) {
    RecompLauncherCConfig config{};
    config.sram_path = "game.srm";
    launcher_model_init(m, nullptr, &config, nullptr);
    write_text("game.srm", "old save");
    write_text("import.srm", "new save");
    EXPECT_TRUE(launcher_model_import_sram(m, "import.srm"));
    EXPECT_EQ(read_text("game.srm"), "new save");
    EXPECT_EQ(read_text("game.srm.bak"), "old save");
    EXPECT_TRUE(launcher_model_clear_sram(m));
    EXPECT_FALSE(exists("game.srm"));
    // There is one backup, and each operation replaces it: after the clear it holds the imported
    // save, and "old save" is gone.
    EXPECT_EQ(read_text("game.srm.bak"), "new save");
    EXPECT_FALSE(launcher_model_clear_sram(m)); // nothing to clear

    // The backup cannot be made: the save is neither replaced nor deleted.
    write_text("game.srm", "precious");
    // The backup is written under a ".new" name first; a folder there makes that step fail while
    // the save itself could still be changed.
    ASSERT_EQ(mkdir("game.srm.bak.new", 0755), 0);
    EXPECT_FALSE(launcher_model_import_sram(m, "import.srm"));
    EXPECT_EQ(read_text("game.srm"), "precious");
    EXPECT_STRNE(m->job_error, "");
    EXPECT_FALSE(launcher_model_clear_sram(m));
    EXPECT_EQ(read_text("game.srm"), "precious");
    // A missing import file leaves the save alone too.
    ASSERT_EQ(rmdir("game.srm.bak.new"), 0);
    EXPECT_FALSE(launcher_model_import_sram(m, "missing.srm"));
    EXPECT_EQ(read_text("game.srm"), "precious");
}

// An IPS patch of one record.
std::vector<uint8_t> ips(uint32_t offset, const std::string &bytes) {
    // Offset in three bytes and length in two, both with the high byte first, so offsets go up to
    // 0xFFFFFF and lengths to 65535. bytes must not be empty: length 0 marks a run record in IPS.
    // ips(4, "HELLO") gives "PATCH", 00 00 04, 00 05, "HELLO" and "EOF", 18 bytes.
    std::vector<uint8_t> p = {'P', 'A', 'T', 'C', 'H'};
    p.push_back(uint8_t(offset >> 16));
    p.push_back(uint8_t(offset >> 8));
    p.push_back(uint8_t(offset));
    p.push_back(uint8_t(bytes.size() >> 8));
    p.push_back(uint8_t(bytes.size()));
    p.insert(p.end(), bytes.begin(), bytes.end());
    for (char c : std::string("EOF")) p.push_back(uint8_t(c));
    return p;
}

std::string sha1_text(const std::vector<uint8_t> &v) {
    uint8_t d[20];
    // 40 hex digits and the ending zero.
    char hex[41];
    kilnkit_sha1_compute(v.data(), v.size(), d);
    return kilnkit_sha1_hex(d, hex);
}

// Takes a verified game through patching: switched off, switched on without a patch, each way it
// can fail, the good case, and a source that does not verify.
TEST_F(Media, RomPatchPipeline) {
    std::vector<uint8_t> rom(1024, 0x11);
    write_file("game.sfc", rom);
    std::vector<uint8_t> patch = ips(4, "HELLO");
    write_file("fix.ips", patch);
    write_text("junk.ips", "not a patch");
    ASSERT_EQ(mkdir("cache", 0755), 0);
    // The expected image is made by hand at the same offset 4, independently of the patch code
    // under test.
    std::vector<uint8_t> image = rom;
    memcpy(image.data() + 4, "HELLO", 5);
    const std::string rom_sha1 = sha1_text(rom);
    const std::string image_sha1 = sha1_text(image);
    // Points into rom_sha1, which therefore has to stay alive and unchanged for as long as a
    // config uses the list.
    const char *sha1_list[] = {rom_sha1.c_str()};

    RecompLauncherCConfig config{};
    config.offers_rom_patch = 1;
    config.rom_patch_cache = "cache";
    config.sha1_list = sha1_list;
    config.sha1_count = 1;
    launcher_model_init(m, nullptr, &config, "game.sfc");
    ASSERT_TRUE(launcher_model_rom_verified(m));
    // Switched off: the plain game file, its source recorded.
    EXPECT_TRUE(launcher_model_prepare_rom_patch(m));
    EXPECT_STREQ(m->settings.rom_patch_source, "game.sfc");
    launcher_model_toggle_rom_patch(m);
    EXPECT_STREQ(m->patch_message, "Select a patch file first.");
    // Switching patching on with no file chosen leaves a message but does not stop the game from
    // starting.
    EXPECT_TRUE(launcher_model_can_launch(m));

    struct Case {
        const char *name;
        const char *patch;
        const char *cache;
        const char *aux;
        bool ok;
        const char *message;
    };
    // As long as a real SHA-1 text, but not the digest of the patched image.
    const std::string wrong_aux(40, 'a');
    // aux is the digest the patched image must have; null skips that comparison. The good row has
    // to come last: it creates the cache file that must be absent after the failing rows, and the
    // checks after the loop use the state it leaves.
    const Case cases[] = {
        {"unreadable patch", "missing.ips", "cache", nullptr, false,
         "Could not read the source ROM or patch file."},
        {"no cache", "fix.ips", "", nullptr, false, "Patch file or cache directory is unavailable."},
        {"bad patch", "junk.ips", "cache", nullptr, false,
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"other release", "fix.ips", "cache", wrong_aux.c_str(), false,
         "This executable was built for a different patch release."},
        {"cache folder missing", "fix.ips", "nowhere/", nullptr, false,
         "Could not write the patched-ROM cache."},
        {"good", "fix.ips", "cache/", image_sha1.c_str(), true,
         "Patch prepared and checksum-verified."},
    };
    // The name joins the digests of the source and the patch, so another game or another patch
    // gets its own file. The good row's folder ends in "/", which must not be doubled.
    const std::string cache_path = "cache/" + rom_sha1 + "-" + sha1_text(patch) + ".sfc";
    for (const Case &c : cases) {
        config.rom_patch_cache = c.cache;
        config.rom_patch_aux = c.aux;
        launcher_model_init(m, nullptr, &config, "game.sfc");
        launcher_model_set_rom_patch(m, c.patch);
        EXPECT_EQ(launcher_model_prepare_rom_patch(m), c.ok) << c.name;
        EXPECT_STREQ(m->patch_message, c.message) << c.name;
        EXPECT_EQ(exists(cache_path), c.ok) << c.name;
        // Neither a failure nor a success may leave the temporary file behind.
        EXPECT_FALSE(exists(cache_path + ".tmp")) << c.name;
        if (!c.ok) {
            // After a failure the game's own file is used, not a patched path that was never
            // completed.
            EXPECT_STREQ(launcher_model_effective_rom_path(m), "game.sfc") << c.name;
        }
    }
    EXPECT_EQ(std::string(m->patched_path), cache_path);
    EXPECT_STREQ(launcher_model_effective_rom_path(m), cache_path.c_str());
    EXPECT_EQ(read_text(cache_path), std::string(image.begin(), image.end()));
    // The stored digest is that of the patched image, while the cache name uses the patch file's
    // digest.
    EXPECT_EQ(std::string(m->settings.rom_patch_digest), image_sha1);
    // Eight hex digits, with leading zeros, and the ending zero.
    char crc[9];
    snprintf(crc, sizeof crc, "%08x", kilnkit_crc32_compute(image.data(), image.size()));
    EXPECT_STREQ(m->settings.rom_patch_crc, crc);
    EXPECT_STREQ(m->settings.rom_patch_source, "game.sfc");
    launcher_model_clear_rom_patch(m);
    // Clearing the choice goes back to the game's own file at once.
    EXPECT_STREQ(launcher_model_effective_rom_path(m), "game.sfc");

    // The source must verify first.
    RecompLauncherCConfig unverified = config;
    // The copy keeps the good patch, cache and aux, so the missing digest list is the only cause
    // of the refusal.
    unverified.sha1_list = nullptr;
    unverified.sha1_count = 0;
    launcher_model_init(m, nullptr, &unverified, "game.sfc");
    launcher_model_set_rom_patch(m, "fix.ips");
    EXPECT_FALSE(launcher_model_prepare_rom_patch(m));
    EXPECT_STREQ(m->patch_message, "The source ROM must verify before applying a patch.");
}

// First the target's name on its own, then the patch applied to a game with a copier header, then
// the offer declined.
TEST_F(Media, Msu1Patch) {
    char out[600];
    struct Name {
        const char *game;
        const char *target;
    };
    // ".msu1" goes before the last extension, or at the end when there is none. The dot in "/g.d/"
    // belongs to a folder and must not be taken for the start of an extension.
    const Name names[] = {{"C:\\games\\title.sfc", "C:\\games\\title.msu1.sfc"},
                          {"/g.d/title", "/g.d/title.msu1"},
                          {"a.b.smc", "a.b.msu1.smc"}};
    for (const Name &n : names) {
        ASSERT_TRUE(lm_msu1_target_path(n.game, out, sizeof out));
        EXPECT_STREQ(out, n.target);
    }
    std::vector<uint8_t> rom(512 + 2048, 0x22);
    write_file("title.sfc", rom);
    write_file("msu.ips", ips(0, "MSU"));
    // The file is 2560 bytes long but the checksum covers the 2048 after the header, so the game
    // is recognised only if the model skips the first 512 bytes as well.
    uint32_t crc = kilnkit_crc32_compute(rom.data() + 512, 2048); // the copier header skipped
    RecompLauncherCConfig config{};
    config.offers_msu1 = 1;
    config.msu1_patch_path = "msu.ips";
    config.check_crc32 = 1;
    config.expected_crc32 = crc;
    launcher_model_init(m, nullptr, &config, "title.sfc");
    ASSERT_TRUE(m->msu1_patch_available);
    launcher_model_apply_msu1_patch(m);
    // The patched file becomes the selected ROM, and the offer ends so that the patch is not
    // applied a second time.
    EXPECT_STREQ(m->rom_path, "title.msu1.sfc");
    // The patch's offset 0 is the first byte of the file that is written.
    EXPECT_EQ(read_text("title.msu1.sfc").substr(0, 3), "MSU");
    EXPECT_FALSE(m->msu1_patch_available);
    // Back to title.sfc with a fresh init, so that declining is tried without the state left by
    // applying.
    launcher_model_init(m, nullptr, &config, "title.sfc");
    launcher_model_skip_msu1_patch(m);
    EXPECT_FALSE(m->msu1_patch_available);
}

} // namespace
