// The launcher model: start-up, the game file and its verdicts, the cache
// files, views, the password text and the defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kilnkit_hash.h"
#include "launcher_model.h"
#include "tests/kiln/comune/game_page_config.h"
#include "tests/kiln/model/model_fixture.h"

namespace {

// Deterministic bytes, so a file and its digests can be rebuilt from a size and a seed. The sum
// wraps at 256 and i * 7 repeats after 256 bytes; the (i >> 9) term adds one per 512-byte block so
// that blocks differ. With seed 3 the bytes begin 3, 10, 17, and byte 512 is 4 where byte 0 is 3.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 9));
    return v;
}

// CRC-32 of the bytes after the first skip ones, the value expected once a header is left out.
// skip must not exceed the vector's size, because the length is an unsigned subtraction and would
// wrap to a huge count.
uint32_t crc_of(const std::vector<uint8_t> &v, size_t skip) {
    return kilnkit_crc32_compute(v.data() + skip, v.size() - skip);
}

using Model = ModelFolder;

// For each row a file is written, the CRC of its bytes after the expected header is put in the
// config's list, and crc_ok must come out true. The label counts the bytes left after the header:
// 1049088 - 512 is 1048576, which gives 1.00 MB and 8 Mbit. Without the mark, 1048592 bytes count
// in full and the 16 extra vanish in the rounding.
TEST_F(Model, HeaderSkipAndSizeLabels) {
    struct Case {
        size_t size;
        bool nes;
        size_t skip;
        const char *label;
    };
    const Case cases[] = {
        {1049088, false, 512, "1.00 MB (8 Mbit)"}, // 1 MiB + 512: a copier header
        {1048592, true, 16, "1.00 MB (8 Mbit)"},   // "NES" and byte 26
        {1048592, false, 0, "1.00 MB (8 Mbit)"},   // same size without the mark
        {17, true, 16, "0.00 MB (0 Mbit)"},
        {16, true, 0, "0.00 MB (0 Mbit)"}, // not above 16
        {3 * 1048576, false, 0, "3.00 MB (24 Mbit)"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> data = pattern(c.size, 3);
        // The mark has to be in place before both the write and the CRC. In the 16-byte row
        // nothing is skipped, so these four bytes are part of what is hashed.
        if (c.nes) memcpy(data.data(), "NES\x1a", 4);
        write_file("game.bin", data);
        // The config holds a pointer to this array, so changing list[0] further down changes what
        // the next init compares with, without touching the config again.
        uint32_t list[1] = {crc_of(data, c.skip)};
        RecompLauncherCConfig config{};
        config.crc32_list = list;
        config.crc32_count = 1;
        launcher_model_init(m, nullptr, &config, "game.bin");
        EXPECT_TRUE(m->crc_ok) << c.size << " skip " << c.skip;
        EXPECT_STREQ(m->size_label, c.label) << c.size;
        EXPECT_STREQ(m->rom_label, "game.bin");
        // Only a list, no check_crc32: the file is recognised but never verified.
        EXPECT_FALSE(launcher_model_rom_verified(m));
        // The reverse check needs a row with a header. With skip 0 the CRC of the whole file is
        // the right one and would match again.
        if (c.skip) {
            list[0] = crc_of(data, 0);
            launcher_model_init(m, nullptr, &config, "game.bin");
            EXPECT_FALSE(m->crc_ok) << "the header must not be hashed, size " << c.size;
        }
    }
}

// 700 MiB is 734003200 bytes, which still fits in 32 bits, but the same size in bits is
// 5872025600, which does not. The 5600 Mbit in the label therefore comes out right only if the
// arithmetic is done in a wider type.
TEST_F(Model, DiscImagesAreMeasuredWithSixtyFourBitSizes) {
    // 700 MiB, sparse: a disc profile measures it and never reads it.
    FILE *f = fopen("disc.bin", "wb");
    ASSERT_NE(f, nullptr);
    // ftruncate sets the length without writing data. The cast comes first so that the product is
    // computed as off_t.
    ASSERT_EQ(ftruncate(fileno(f), off_t(700) * 1048576), 0);
    fclose(f);
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    launcher_model_init(m, nullptr, &config, "disc.bin");
    EXPECT_STREQ(m->size_label, "700.00 MB (5600 Mbit)");
    EXPECT_EQ(m->disc_info.verdict, 1); // the built-in answer
    EXPECT_STREQ(m->disc_info.region, "NTSC-U");
}

// Three ways of having no usable content: an empty file, a missing one and a directory. The path
// stays selected and is shown as the label, the size reads "--", no digest matches and launching
// is refused. A null path is a different state: nothing is selected, the label is "(none)" and the
// size text is empty instead of "--".
TEST_F(Model, UnreadableGameFilesStaySelectedWithoutASize) {
    write_file("empty.bin", {});
    ASSERT_EQ(mkdir("folder.lha", 0755), 0);
    RecompLauncherCConfig config{};
    game_page_config_build(&config, &m->host_defaults);
    for (const char *path : {"empty.bin", "missing.lha", "folder.lha"}) {
        launcher_model_init(m, nullptr, &config, path);
        EXPECT_TRUE(m->rom_selected) << path;
        EXPECT_STREQ(m->rom_label, path);
        EXPECT_STREQ(m->size_label, "--") << path;
        EXPECT_FALSE(m->crc_ok || m->sha1_ok || m->sha256_ok);
        EXPECT_FALSE(launcher_model_can_launch(m));
    }
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_FALSE(m->rom_selected);
    EXPECT_STREQ(m->rom_label, "(none)");
    EXPECT_STREQ(m->size_label, "");
}

// A file is verified when at least one kind of digest is asked for and every kind asked for
// matches. One mismatch is enough to fail: the good file with a wrong SHA-256 is refused although
// its CRC matches, and so is the bad file when its CRC is checked next to a SHA-256 list.
TEST_F(Model, VerificationTruthTable) {
    // A small file forged to the archive's CRC-32, so the game's real
    // constant is exercised without the archive itself.
    std::vector<uint8_t> data = crc_forge(pattern(3000, 9), kGamePageArchiveCrc);
    ASSERT_EQ(kilnkit_crc32_compute(data.data(), data.size()), kGamePageArchiveCrc);
    write_file("good.lha", data);
    write_file("bad.lha", pattern(3004, 1));
    // SHA-256 digests are passed as raw bytes, 32 for each entry, while SHA-1 digests are passed
    // as hex strings. other256 is merely a digest that the good file does not have.
    uint8_t sha256[32], other256[32] = {1};
    kilnkit_sha256_compute(data.data(), data.size(), sha256);
    uint8_t sha1[20];
    char sha1_hex[41];
    kilnkit_sha1_compute(data.data(), data.size(), sha1);
    kilnkit_sha1_hex(sha1, sha1_hex);
    // The upper-case copy shows that letter case does not matter in a listed SHA-1. The copy with
    // one more digit shows that the length must be exact: its first 40 characters are correct, and
    // a prefix comparison would accept it.
    std::string upper = sha1_hex;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char &c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    std::string too_long = std::string(sha1_hex) + "0";
    // These arrays borrow the strings' buffers, so upper and too_long must stay unmodified and
    // alive until the last init that uses them.
    const char *sha1_good[] = {upper.c_str()};
    const char *sha1_long[] = {too_long.c_str()};
    const char *sha1_other[] = {"0000000000000000000000000000000000000000"};

    struct Case {
        const char *name;
        const char *file;
        bool check_crc;
        const uint8_t *sha256_list;
        const char *const *sha1_list;
        bool verified;
    };
    const Case cases[] = {
        {"crc only", "good.lha", true, nullptr, nullptr, true},
        {"crc only, wrong file", "bad.lha", true, nullptr, nullptr, false},
        {"crc and sha256", "good.lha", true, sha256, nullptr, true},
        {"crc and wrong sha256", "good.lha", true, other256, nullptr, false},
        {"wrong crc, good sha256", "bad.lha", true, sha256, nullptr, false},
        {"sha256 and sha1", "good.lha", false, sha256, sha1_good, true},
        {"sha256 and wrong sha1", "good.lha", false, sha256, sha1_other, false},
        {"upper-case sha1 only", "good.lha", false, nullptr, sha1_good, true},
        {"41-character sha1", "good.lha", false, nullptr, sha1_long, false},
        {"no digest at all", "good.lha", false, nullptr, nullptr, false},
    };
    for (const Case &c : cases) {
        RecompLauncherCConfig config{};
        game_page_config_build(&config, &m->host_defaults);
        // The game's own settings are the starting point, and each digest source is then replaced
        // from the row, so a result depends on nothing but what the row lists. The counts must be
        // 0 where the list is null.
        config.check_crc32 = c.check_crc;
        config.sha256_list = c.sha256_list;
        config.sha256_count = c.sha256_list ? 1 : 0;
        config.sha1_list = c.sha1_list;
        config.sha1_count = c.sha1_list ? 1 : 0;
        launcher_model_init(m, nullptr, &config, c.file);
        EXPECT_EQ(launcher_model_rom_verified(m), c.verified) << c.name;
        // A host that lists no digest lets any sized file start.
        bool any_digest = c.check_crc || c.sha256_list || c.sha1_list;
        EXPECT_EQ(launcher_model_can_launch(m), c.verified || !any_digest) << c.name;
    }
    RecompLauncherCConfig config{};
    game_page_config_build(&config, &m->host_defaults);
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_FALSE(launcher_model_rom_verified(m));
}

// The config is zeroed apart from a few values that are mostly out of range, and the model's own
// copy in m->host must hold usable ones: 0 players becomes 2 and 9 pak ports become 4. The
// fast-forward minimum 0 rises to 2, and the maximum 1 is then lifted to that minimum, which
// leaves 2 as the current speed as well.
TEST_F(Model, HostCopiesAndLabelsAfterInit) {
    RecompLauncherCConfig config{};
    config.max_players = 0;
    config.shortcut_count = 3;
    // The config counts slots from 1 and the model from 0, so slot 3 of 3 becomes index 2. A slot
    // past the shortcut count, such as 4 below, becomes -1.
    config.assist_capture_slot = 3;
    config.ff_speed_min = 0;
    config.ff_speed_max = 1;
    config.pak_port_count = 9;
    // A path given here is still expected to be null in the model's copy.
    config.ini_path = "config.ini";
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_STREQ(m->host.title, "Unknown Game");
    EXPECT_STREQ(m->host.region, "");
    EXPECT_STREQ(m->host.media_noun, "ROM");
    EXPECT_EQ(m->host.max_players, 2);
    EXPECT_EQ(m->host.assist_capture_slot, 2);
    EXPECT_EQ(m->host.ff_speed_min, 2);
    EXPECT_EQ(m->host.ff_speed_max, 2);
    EXPECT_EQ(m->host.pak_port_count, 4);
    EXPECT_EQ(m->host.ini_path, nullptr);
    EXPECT_EQ(m->settings.ff_speed, 2);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_DASHBOARD);
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
    EXPECT_EQ(m->mod_provider, nullptr);
    EXPECT_EQ(m->lobby_selected, -1);
    EXPECT_STREQ(m->direct_ip, "127.0.0.1");
    EXPECT_STREQ(m->host_port, "7777");
    EXPECT_EQ(m->input_delay, 6);
    EXPECT_TRUE(m->rollback);
    // The Super Nintendo row (no console named): 12 buttons.
    EXPECT_STREQ(m->key_labels[0][0], "Up");
    // Index 11 is the last of the twelve buttons. Index 12, checked below, is the first one past
    // them and holds an empty text, which differs from "(unbound)" for a button that exists but
    // has no binding.
    EXPECT_STREQ(m->key_labels[0][11], "RShift");
    EXPECT_STREQ(m->key_labels[1][0], "(unbound)");
    EXPECT_STREQ(m->pad_labels[0][5], "(unbound)");
    EXPECT_STREQ(m->key_labels[0][12], "");

    config.assist_capture_slot = 4; // beyond the 3 shortcuts
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_EQ(m->host.assist_capture_slot, -1);

    // With no config at all the same fallbacks apply, and a profile is still chosen, so code that
    // uses m->profile need not expect null here.
    launcher_model_init(m, nullptr, nullptr, nullptr);
    EXPECT_STREQ(m->host.title, "Unknown Game");
    EXPECT_EQ(m->host.max_players, 2);
    EXPECT_NE(m->profile, nullptr);
    EXPECT_TRUE(m->bios_usable);
}

// Stored settings may be stale or out of range, and init must bring them to values the host
// offers. Some are limited to the nearest end (supersampling 7 to 4, run-ahead 9 to 4), some move
// to a listed step (width 1024 to 960, rewind depth 75 to 50), and some fall back to a default
// (interpolation 100 to 0, dead zone 90 to 20).
TEST_F(Model, InitNormalisesTheSettings) {
    RecompLauncherCConfig config{};
    config.offers_window_size = 1;
    config.offers_vsync = 1;
    config.offers_supersampling = 1;
    config.offers_fmv_filter = 1;
    config.offers_frame_interp = 1;
    config.offers_deadzone = 1;
    config.offers_gyro = 1;
    config.offers_scaling_filter = 1;
    config.offers_run_ahead = 1;
    config.aspect_mask = 2; // 4:3 and 16:9
    config.ff_speed_min = 2;
    config.ff_speed_max = 8;
    const char *const langs[] = {"English", "Italiano"};
    config.language_names = langs;
    config.language_count = 2;
    const char *const values[] = {"a", "b", "c"};
    // The first row has three values, so a stored index of 5 becomes 2, the last one. The second
    // has none, and its stored 3 must become 0; limiting it to count - 1 would give -1.
    RecompLauncherCHostOption options[2] = {{"row", values, 3}, {"empty", nullptr, 0}};
    config.options = options;
    config.option_count = 2;

    RecompLauncherCSettings in{};
    in.rewind_depth = 75;
    in.rewind_interval = 30;
    in.window_width = 1024;
    in.vsync = 0;
    in.supersampling = 7;
    in.fmv_filter = 0;
    in.interp_fps = 100;
    in.deadzone[0] = 23;
    in.deadzone[1] = 90;
    in.gyro_sensitivity = 9.0f;
    in.linear_filter = 5;
    in.sharp_fractional = 1;
    in.run_ahead = 9;
    in.aspect = 2;
    // Two languages are listed, so the stored 7 is brought down to index 1.
    in.ui_language = 7;
    in.host_option_value[0] = 5;
    in.host_option_value[1] = 3;
    in.ff_speed = 20;
    in.memcard_enabled[0] = -1;
    in.memcard_enabled[1] = 5;
    // A match left marked as valid in the stored settings must not survive a new start.
    in.netplay_match.valid = 1;
    in.rom_patch_enabled = 1;
    strcpy(in.rom_patch_source, "old.sfc");
    strcpy(in.rom_patch_crc, "12345678");
    in.adaptive_view = 1;
    launcher_model_init(m, &in, &config, nullptr);
    const RecompLauncherCSettings &s = m->settings;
    EXPECT_EQ(s.rewind_depth, 50);
    EXPECT_EQ(s.rewind_interval, 15); // a stored 30 also becomes 15
    EXPECT_EQ(s.window_width, 960);
    EXPECT_EQ(s.vsync, 1);
    EXPECT_EQ(s.supersampling, 4);
    EXPECT_EQ(s.fmv_filter, 4);
    EXPECT_EQ(s.interp_fps, 0);
    EXPECT_EQ(s.deadzone[0], 20);
    EXPECT_EQ(s.deadzone[1], 20);
    EXPECT_FLOAT_EQ(s.gyro_sensitivity, 4.0f);
    EXPECT_EQ(s.linear_filter, 1);
    EXPECT_EQ(s.sharp_fractional, 0);
    EXPECT_EQ(s.run_ahead, 4);
    EXPECT_EQ(s.aspect, 1); // 21:9 is not offered: one step down
    EXPECT_EQ(s.ui_language, 1);
    EXPECT_EQ(s.host_option_value[0], 2);
    EXPECT_EQ(s.host_option_value[1], 0);
    EXPECT_EQ(s.ff_speed, 8);
    EXPECT_EQ(s.memcard_enabled[0], 0);
    EXPECT_EQ(s.memcard_enabled[1], 1);
    EXPECT_EQ(s.netplay_match.valid, 0);
    EXPECT_EQ(s.rom_patch_enabled, 0); // ROM patches not offered
    EXPECT_STREQ(s.rom_patch_source, "");
    EXPECT_STREQ(s.rom_patch_crc, "");
    EXPECT_EQ(s.adaptive_view, 0);

    // The other side of the rule: 12, 150 and 1600 are acceptable and must come through unchanged.
    // A gyro sensitivity of 0 counts as unset and becomes 1.0, whereas the 9.0 above was limited
    // to 4.0.
    in.rewind_interval = 12;
    in.rewind_depth = 150;
    in.gyro_sensitivity = 0.0f;
    in.window_width = 1600;
    launcher_model_init(m, &in, &config, nullptr);
    EXPECT_EQ(m->settings.rewind_interval, 12);
    EXPECT_EQ(m->settings.rewind_depth, 150);
    EXPECT_FLOAT_EQ(m->settings.gyro_sensitivity, 1.0f);
    EXPECT_EQ(m->settings.window_width, 1600);

    // Mouse defaults for a host offering the mouse without a stored value.
    RecompLauncherCConfig mouse{};
    mouse.offers_mouse_source = 1;
    RecompLauncherCSettings none{};
    launcher_model_init(m, &none, &mouse, nullptr);
    EXPECT_EQ(m->settings.input_source[0], 1);
    EXPECT_EQ(m->settings.mouse_enabled, 1);
    EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.06f);
    EXPECT_EQ(m->settings.mouse_invert_y, 1);
    EXPECT_EQ(m->settings.mouse_buttons[2], -1);
    // A stored sensitivity that is too high is limited to 0.5; the 0.06 default stands in for a
    // missing value.
    none.mouse_sensitivity = 0.9f;
    launcher_model_init(m, &none, &mouse, nullptr);
    EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, 0.5f);

    // A ROM patch stays on only with a path.
    RecompLauncherCConfig patch{};
    patch.offers_rom_patch = 1;
    RecompLauncherCSettings p{};
    p.rom_patch_enabled = 1;
    launcher_model_init(m, &p, &patch, nullptr);
    EXPECT_EQ(m->settings.rom_patch_enabled, 0);
    strcpy(p.rom_patch_path, "fix.ips");
    launcher_model_init(m, &p, &patch, nullptr);
    EXPECT_EQ(m->settings.rom_patch_enabled, 1);
}

// When the host lists ids, the stored id decides and the stored index is ignored: "vk" gives 2
// although s.renderer is 0. An unknown id falls back to entry 0, and the id in the settings is
// rewritten to match, so index and id cannot disagree.
TEST_F(Model, RendererIdsChooseTheIndex) {
    RecompLauncherCConfig config{};
    config.offers_renderer = 1;
    const char *const ids[] = {"soft", "gl", "vk"};
    const char *const names[] = {"Software", "OpenGL 3.3", "Vulkan"};
    config.renderer_ids = ids;
    config.renderer_names = names;
    config.renderer_count = 3;
    RecompLauncherCSettings s{};
    strcpy(s.renderer_id, "vk");
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_EQ(m->settings.renderer, 2);
    strcpy(s.renderer_id, "dx");
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_EQ(m->settings.renderer, 0);
    EXPECT_STREQ(m->settings.renderer_id, "soft");
    config.renderer_ids = nullptr; // names only: an index outside goes to OpenGL
    s.renderer = 7;
    launcher_model_init(m, &s, &config, nullptr);
    EXPECT_EQ(m->settings.renderer, 1);
}

// The order of the search is the given path, the cache in the current folder, the one in the
// executable's folder, and then "disc.cfg". The steps build on each other, since cache files
// written earlier stay on disk. exe_dir_ ends with a separator and cwd_ does not, which is why the
// slash is added for one of them.
TEST_F(Model, CachedGamePaths) {
    RecompLauncherCConfig config{};
    game_page_config_build(&config, &m->host_defaults);
    write_file("real.lha", pattern(100, 2));
    write_file("other.lha", pattern(100, 5));
    // The archive no longer opens; the executable's folder remembers one.
    write_text(exe_dir_ + "rom.cfg", cwd_ + "/real.lha\r\n");
    launcher_model_init(m, nullptr, &config, "gone.lha");
    EXPECT_EQ(std::string(m->rom_path), cwd_ + "/real.lha");
    // The current folder is asked first.
    write_text("rom.cfg", "other.lha\n");
    launcher_model_init(m, nullptr, &config, "gone.lha");
    EXPECT_STREQ(m->rom_path, "other.lha");
    // A given path that opens wins over any cache.
    launcher_model_init(m, nullptr, &config, "real.lha");
    EXPECT_STREQ(m->rom_path, "real.lha");
    // A cache naming a missing file is ignored; "disc.cfg" is the last try.
    write_text("rom.cfg", "nothing-here.lha\n");
    write_text(exe_dir_ + "rom.cfg", "nothing-either.lha\n");
    launcher_model_init(m, nullptr, &config, "gone.lha");
    // When no cache helps, the given path is kept even though it does not open.
    EXPECT_STREQ(m->rom_path, "gone.lha");
    write_text("disc.cfg", "other.lha\n");
    launcher_model_init(m, nullptr, &config, "gone.lha");
    EXPECT_STREQ(m->rom_path, "other.lha");
    // A host's own cache name.
    config.cache_file_name = "game.path";
    // "disc.cfg" still names other.lha at this point, so getting real.lha proves that the host's
    // own cache name is asked before it.
    write_text("game.path", "real.lha\n");
    launcher_model_init(m, nullptr, &config, "gone.lha");
    EXPECT_STREQ(m->rom_path, "real.lha");
}

// Commit does two separate things: it copies the settings back to the host, whatever the game's
// verdict, and it writes the game's path to the cache in both folders if the game is verified. The
// unverified file comes first, while no cache exists yet, so that a wrongly written one would
// show.
TEST_F(Model, CommitRemembersOnlyAVerifiedGame) {
    RecompLauncherCConfig config{};
    game_page_config_build(&config, &m->host_defaults);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    write_file("sub/good.lha", crc_forge(pattern(500, 4), kGamePageArchiveCrc));
    write_file("bad.lha", pattern(500, 4));
    RecompLauncherCSettings host{};
    launcher_model_init(m, &host, &config, "bad.lha");
    m->settings.volume = 42;
    launcher_model_commit(m, &host);
    EXPECT_EQ(host.volume, 42);
    EXPECT_FALSE(exists("rom.cfg"));
    EXPECT_FALSE(exists(exe_dir_ + "rom.cfg"));

    // The roundabout path checks that the cache receives an absolute, cleaned-up one, which still
    // works from another current folder. The null settings pointer leaves out the copy to the host
    // but not the cache files.
    launcher_model_init(m, &host, &config, "./sub/../sub/good.lha");
    launcher_model_commit(m, nullptr);
    const std::string line = cwd_ + "/sub/good.lha\n";
    EXPECT_EQ(read_text("rom.cfg"), line);
    EXPECT_EQ(read_text(exe_dir_ + "rom.cfg"), line);

    // A write that fails leaves the old file as it was.
    ASSERT_EQ(mkdir("rom.cfg.tmp", 0755), 0);
    write_file("sub/other.lha", crc_forge(pattern(600, 8), kGamePageArchiveCrc));
    launcher_model_init(m, &host, &config, "sub/other.lha");
    launcher_model_commit(m, nullptr);
    EXPECT_EQ(read_text("rom.cfg"), line);
    EXPECT_EQ(read_text(exe_dir_ + "rom.cfg"), cwd_ + "/sub/other.lha\n");

    // A setup-wizard host keeps its own path files.
    config.setup_wizard = 1;
    // The cache is removed first so that writing it again would be noticed. The one in the current
    // folder could show nothing: it already holds the line for sub/good.lha.
    ASSERT_EQ(remove((exe_dir_ + "rom.cfg").c_str()), 0);
    launcher_model_init(m, &host, &config, "sub/good.lha");
    launcher_model_commit(m, nullptr);
    EXPECT_FALSE(exists(exe_dir_ + "rom.cfg"));
}

// The path is resolved as text, without asking the disk: the folders a and b are not created here.
// A ".." at the root has nothing left to remove and is dropped, so two names followed by three
// ".." still give "/z". A buffer too small for the result gives false.
TEST_F(Model, AbsolutePathsAreMadeLexically) {
    char out[1024];
    ASSERT_TRUE(lm_make_absolute("a/./b/../c.lha", out, sizeof out));
    EXPECT_EQ(std::string(out), cwd_ + "/a/c.lha");
    ASSERT_TRUE(lm_make_absolute("/x//y/../../../z", out, sizeof out));
    EXPECT_STREQ(out, "/z");
    EXPECT_FALSE(lm_make_absolute("name", out, 4));
}

// The callback is a plain function pointer without a context argument, so its calls are recorded
// in a global. The vector outlives a single init and must be cleared before a sequence is
// compared.
std::vector<std::pair<int, int>> g_view_calls;
void record_view(int entering, int view) { g_view_calls.push_back({entering, view}); }

// Views other than 0 in the steps count as online play, and the host is told only when that state
// changes. Going 3, 1, 7 gives one call, {1, 3}; view 0 gives {0, 0}; then 9 and 10 give {1, 9}
// alone. The views 11 and -1 are refused, which leaves view 7 and the online state as they were.
TEST_F(Model, SetView) {
    RecompLauncherCConfig config{};
    // A module with no entries at all: the model reads the table at start
    // and takes each missing entry's fall-back, and the views still switch.
    static const RecompLauncherCNetplayCallbacks no_entries{};
    config.netplay_enabled = 1;
    config.netplay = &no_entries;
    config.netplay_view_changed = record_view;
    launcher_model_init(m, nullptr, &config, nullptr);
    g_view_calls.clear();
    struct Step {
        int view;
        int expect_view;
        bool active;
    };
    const Step steps[] = {
        {3, 3, true}, {1, 1, true},  {7, 7, true},  {11, 7, true},
        {-1, 7, true}, {0, 0, false}, {9, 9, true}, {10, 10, true},
    };
    // Set before the loop so that the step to view 1 has something to clear.
    m->netplay_auto_start = true;
    for (const Step &s : steps) {
        launcher_model_set_view(m, s.view);
        EXPECT_EQ(m->view, s.expect_view) << s.view;
        EXPECT_EQ(m->in_netplay, s.active) << s.view;
        if (s.view == 1) {
            EXPECT_FALSE(m->netplay_auto_start);
        }
    }
    const std::vector<std::pair<int, int>> expected = {{1, 3}, {0, 0}, {1, 9}};
    EXPECT_EQ(g_view_calls, expected);

    // Without online play the views switch and nothing is told.
    RecompLauncherCConfig offline{};
    offline.netplay_view_changed = record_view;
    launcher_model_init(m, nullptr, &offline, nullptr);
    g_view_calls.clear();
    launcher_model_set_view(m, 3);
    launcher_model_set_view(m, 0);
    EXPECT_TRUE(g_view_calls.empty());
    EXPECT_FALSE(m->in_netplay);
    // The player index is limited to 7, the last of eight, before the controller view opens.
    launcher_model_open_config(m, 12);
    EXPECT_EQ(m->config_player, 7);
    EXPECT_EQ(m->view, LAUNCHER_VIEW_CONTROLLER);
}

// Stands in for a host that accepts the file: it swaps the last four characters for ".cue", so
// "game.sbi" keeps 8 - 4 = 4 characters and becomes "game.cue". The name must have at least four
// characters, or the precision turns negative and the whole name is kept.
int resolve_ok(const char *, const char *sbi, char *resolved, int size, char *, int) {
    snprintf(resolved, size_t(size), "%.*s.cue", int(strlen(sbi) - 4), sbi);
    return 1;
}
// The refusing counterpart: returning 0 means that the error text is to be shown and resolved is
// left unwritten.
int resolve_refuse(const char *, const char *, char *, int, char *error, int size) {
    snprintf(error, size_t(size), "SBI does not match this disc.");
    return 0;
}

// An SBI file belongs to a disc already chosen, so selecting one must not replace the game by
// itself. The extension is recognised in either case. Without a disc, or without a callback, the
// same message appears; with a callback, its refusal text is shown and the disc stays, while its
// success puts the resolved path in place and leaves no error.
TEST_F(Model, SubchannelFilesAreNotGames) {
    RecompLauncherCConfig config{};
    config.console_name = "PLAYSTATION";
    launcher_model_init(m, nullptr, &config, nullptr);
    launcher_model_set_rom(m, "track.SBI");
    EXPECT_STREQ(m->job_error, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_FALSE(m->rom_selected);

    write_file("game.bin", pattern(64, 1));
    launcher_model_set_rom(m, "game.bin");
    launcher_model_set_rom(m, "game.sbi"); // no callback
    EXPECT_STREQ(m->job_error, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_STREQ(m->rom_path, "game.bin");

    config.sbi_resolve = resolve_refuse;
    launcher_model_init(m, nullptr, &config, "game.bin");
    launcher_model_set_rom(m, "game.sbi");
    EXPECT_STREQ(m->job_error, "SBI does not match this disc.");
    EXPECT_STREQ(m->rom_path, "game.bin");

    config.sbi_resolve = resolve_ok;
    launcher_model_init(m, nullptr, &config, "game.bin");
    launcher_model_set_rom(m, "game.sbi");
    EXPECT_STREQ(m->rom_path, "game.cue");
    EXPECT_STREQ(m->job_error, "");
}

// Restoring takes two steps: the request opens the confirmation, and the restore applies the
// defaults and closes it. The defaults pass through the same limits as stored settings, so an
// interval of 30 becomes 15 and a run-ahead of 7 becomes 4.
TEST_F(Model, RestoreDefaults) {
    RecompLauncherCConfig config{};
    RecompLauncherCSettings defaults{};
    game_page_config_build(&config, &defaults);
    // Changed after the build on purpose: config.defaults is a pointer to this struct, so the
    // model sees the edited values.
    defaults.rewind_interval = 30;
    defaults.run_ahead = 7;
    launcher_model_init(m, nullptr, &config, nullptr);
    m->settings.volume = 3;
    launcher_model_request_restore_defaults(m);
    EXPECT_TRUE(m->restore_defaults_confirm_open);
    launcher_model_restore_defaults(m);
    // The game's defaults: volume 80, the scale of a desktop of unknown size.
    EXPECT_EQ(m->settings.volume, 80);
    EXPECT_EQ(m->settings.window_scale, 3);
    EXPECT_EQ(m->settings.rewind_interval, 15);
    EXPECT_EQ(m->settings.rewind_depth, 50);
    EXPECT_EQ(m->settings.run_ahead, 4);
    EXPECT_FALSE(m->restore_defaults_confirm_open);

    // A host without defaults: the request must not open a confirmation that could do nothing, and
    // a direct restore leaves the volume at 3.
    config.defaults = nullptr;
    launcher_model_init(m, nullptr, &config, nullptr);
    EXPECT_FALSE(launcher_model_can_restore_defaults(m));
    launcher_model_request_restore_defaults(m);
    EXPECT_FALSE(m->restore_defaults_confirm_open);
    m->settings.volume = 3;
    launcher_model_restore_defaults(m);
    EXPECT_EQ(m->settings.volume, 3);
}

// The calls without a result pass by returning at all. The others give a neutral answer for a null
// model: an empty string and not a null pointer, false, or 0 ports.
TEST_F(Model, NullModelsAreAccepted) {
    launcher_model_init(nullptr, nullptr, nullptr, nullptr);
    launcher_model_set_rom(nullptr, "x");
    launcher_model_set_view(nullptr, 1);
    launcher_model_commit(nullptr, nullptr);
    EXPECT_STREQ(launcher_model_effective_rom_path(nullptr), "");
    EXPECT_FALSE(launcher_model_rom_verified(nullptr));
    EXPECT_EQ(launcher_model_pak_ports(nullptr), 0);
    EXPECT_FALSE(launcher_model_can_launch(nullptr));
}

} // namespace
