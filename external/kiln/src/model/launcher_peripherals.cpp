// Peripherals and save data of the console profiles: memory cards, the
// multitap, the stylus, transfer paks, the audio device, the battery save,
// MSU-1, the solar sensor, integer scaling, HD packs, the password record
// and the patched game image. The light gun's switches, which write the key
// file, are with the binding layer (launcher_binds_lightgun.cpp).
//
// Files the player owns are never lost here: a save is backed up before it
// is replaced or deleted, and every file rewritten is written beside and
// renamed over, so a failed write leaves the old one.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kilnkit_hash.h"
#include "kilnkit_memcard.h"
#include "kilnkit_patch.h"
#include "launcher_model.h"
#include "runtime/amiga_file.h"

namespace {

// A password record is 22 bytes: these eight, a byte of 1, twelve digits from offset 9 and the
// checksum at offset 21. launcher_model_password_commit writes that layout and lm_qevpass_valid
// tests it, so the two must change together.
constexpr uint8_t kQevMagic[8] = {'Q', 'E', 'V', 'P', 'A', 'S', 'S', 0};

bool card_ok(const LauncherModel *m, int card) { return m && card >= 0 && card <= 1; }
bool port_ok(const LauncherModel *m, int port) {
    return m && port >= 0 && port < launcher_model_pak_ports(m);
}
// Reads m without a test, so callers must have ruled out null first. A model with no profile
// counts as another console.
bool is_psx(const LauncherModel *m) { return m->profile && lps_streq_ci(m->profile->id, "psx"); }

// Strips spaces and tabs at both ends, takes null as empty text, and cuts what is left to size - 1
// bytes. size must be at least 1, because size - 1 would wrap round for 0. With size 4, " 90210 "
// is stored as "902".
void trim_copy(char *dst, size_t size, const char *src) {
    if (!src) src = "";
    while (*src == ' ' || *src == '\t') ++src;
    size_t n = strlen(src);
    while (n > 0 && (src[n - 1] == ' ' || src[n - 1] == '\t')) --n;
    if (n > size - 1) n = size - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

bool set_message(LauncherModel *m, const char *text) {
    copy_str(m->patch_message, sizeof m->patch_message, text);
    return false;
}

// Writes length bytes to path through a file beside it renamed over it.
bool write_beside(const char *path, const uint8_t *data, size_t length) {
    char temp[1200];
    int n = snprintf(temp, sizeof temp, "%s.new", path);
    if (n < 0 || size_t(n) >= sizeof temp) return false;
    FILE *f = lp_fopen(temp, "wb");
    if (!f) return false;
    bool ok = length == 0 || fwrite(data, 1, length, f) == length;
    ok = fflush(f) == 0 && ok;
    // ok stands last in both tests so that the flush and the close run even after a short write.
    // The handle must be closed before the rename or the removal, and the close can itself report
    // lost data.
    ok = fclose(f) == 0 && ok;
    if (ok && lp_rename(temp, path) == 0) return true;
    lp_remove(temp);
    return false;
}

} // namespace

// ---- Memory cards, multitap, stylus ---------------------------------------------

void launcher_model_set_memcard_path(LauncherModel *m, int card, const char *path) {
    if (!card_ok(m, card)) return;
    copy_str(m->settings.memcard_path[card], sizeof m->settings.memcard_path[card], path);
    m->memcard_new[card] = false;
    lm_inspect_memcard(m, card);
}

void launcher_model_toggle_memcard(LauncherModel *m, int card) {
    if (card_ok(m, card)) m->settings.memcard_enabled[card] = !m->settings.memcard_enabled[card];
}

void launcher_model_new_memcard(LauncherModel *m, int card, const char *path) {
    if (!card_ok(m, card) || !path || !path[0]) return;
    if (kilnkit_memcard_format_file(path) != 0) return;
    launcher_model_set_memcard_path(m, card, path);
    // Must follow the call above, which clears this flag.
    m->memcard_new[card] = true;
}

// Returns a bit mask, not a number of blocks. An inspected card gives its stored mask. A newly
// made card gives 0, and so does one not yet inspected when the host has an inspector. After that
// the profile's own callback is asked.
uint16_t launcher_model_memcard_blocks_used(LauncherModel *m, int card) {
    if (!card_ok(m, card)) return 0;
    if (m->memcard_inspected[card]) return m->memcard_mask[card];
    if (m->memcard_new[card] || m->host.memcard_inspect) return 0;
    if (m->profile && m->profile->memcard_blocks) {
        int mask = m->profile->memcard_blocks(m, card);
        // Keeps the low 15 bits, one for each save block of a PlayStation card. A mask of 0 falls
        // through to the fixed values below.
        if (mask) return uint16_t(mask & 0x7FFF);
    }
    // Read as masks, 37 is 32 + 4 + 1 and marks bits 0, 2 and 5 for the first card, and 9 marks
    // bits 0 and 3 for the second.
    return card == 0 ? 37 : 9;
}

bool launcher_model_multitap_available(const LauncherModel *m) {
    return m && m->host.max_players > 2 && is_psx(m);
}

bool launcher_model_multitap_enabled(const LauncherModel *m) {
    return launcher_model_multitap_available(m) && m->settings.multitap;
}

int launcher_model_visible_player_count(const LauncherModel *m) {
    if (!m) return 1;
    // The host's count is held to 1 to 8. With a host maximum of 5 on the PlayStation profile the
    // answer is 5 with the multitap on and 2 with it off; on other profiles the switch has no
    // effect.
    int n = clampi(m->host.max_players, 1, 8);
    if (launcher_model_multitap_available(m) && !m->settings.multitap && n >= 3) n = 2;
    return n;
}

void launcher_model_toggle_multitap(LauncherModel *m) {
    if (!launcher_model_multitap_available(m)) return;
    m->settings.multitap = !m->settings.multitap;
    int visible = launcher_model_visible_player_count(m);
    // Turning the multitap off can hide the player being configured. config_player counts from 0,
    // so index 4 with two players visible moves to 1, the last one still shown.
    if (m->config_player >= visible) m->config_player = visible - 1;
}

// Does not depend on the multitap being switched on. A host that fixes the pad mode at 2 and
// offers no choice rules it out.
bool launcher_model_multitap_analog_available(const LauncherModel *m) {
    return m && m->host.max_players > 2 && is_psx(m) &&
           (m->host.offers_pad_mode_choice || m->host.fixed_pad_mode != 2);
}

bool launcher_model_multitap_analog_enabled(const LauncherModel *m) {
    return launcher_model_multitap_analog_available(m) && m->settings.multitap_analog;
}

void launcher_model_toggle_multitap_analog(LauncherModel *m) {
    if (launcher_model_multitap_analog_available(m))
        m->settings.multitap_analog = !m->settings.multitap_analog;
}

bool launcher_model_virtual_stylus_available(const LauncherModel *m) {
    return m && m->host.offers_virtual_stylus;
}

// A negative setting is off, while 0 and above is on, so an untouched 0 counts as on.
bool launcher_model_virtual_stylus_enabled(const LauncherModel *m) {
    return launcher_model_virtual_stylus_available(m) && m->settings.virtual_stylus >= 0;
}

void launcher_model_toggle_virtual_stylus(LauncherModel *m) {
    if (!launcher_model_virtual_stylus_available(m)) return;
    // Works from the effective state and writes an explicit value: 0 becomes -1, then 1, and 0
    // does not come back.
    m->settings.virtual_stylus = launcher_model_virtual_stylus_enabled(m) ? -1 : 1;
}

// ---- Transfer paks and the audio device ---------------------------------------------

void launcher_model_set_tpak_rom(LauncherModel *m, int port, const char *path) {
    if (!port_ok(m, port)) return;
    copy_str(m->settings.tpak_game_path[port], kLauncherPathSize, path);
    // Choosing a game also undoes an earlier explicit off (-1). An empty path leaves the state as
    // it was.
    if (m->settings.tpak_game_path[port][0]) m->settings.tpak_enabled[port] = 1;
    lm_inspect_tpak(m, port);
}

void launcher_model_clear_tpak(LauncherModel *m, int port) {
    if (!port_ok(m, port)) return;
    m->settings.tpak_game_path[port][0] = '\0';
    m->settings.tpak_save_path[port][0] = '\0';
    m->settings.tpak_enabled[port] = 0;
    lm_inspect_tpak(m, port);
}

void launcher_model_set_tpak_save(LauncherModel *m, int port, const char *path) {
    if (!port_ok(m, port)) return;
    copy_str(m->settings.tpak_save_path[port], kLauncherPathSize, path);
    lm_inspect_tpak(m, port);
}

bool launcher_model_tpak_enabled(const LauncherModel *m, int port) {
    if (!port_ok(m, port)) return false;
    int state = m->settings.tpak_enabled[port];
    // A positive state is on and a negative one is off whatever the path; 0 follows the path and
    // is on when a game is set.
    return state > 0 || (state == 0 && m->settings.tpak_game_path[port][0]);
}

void launcher_model_toggle_tpak(LauncherModel *m, int port) {
    if (!port_ok(m, port)) return;
    // Flips the effective state, not the raw number: 0 with a game goes to -1, and 0 without one
    // goes to 1.
    m->settings.tpak_enabled[port] = launcher_model_tpak_enabled(m, port) ? -1 : 1;
}

void launcher_model_set_audio_device(LauncherModel *m, const char *name) {
    if (m) copy_str(m->settings.audio_device, sizeof m->settings.audio_device, name);
}

// An empty name stands for the system's default device. Otherwise the pointer is into the model's
// own settings, so it follows later changes to the name and must not outlive the model.
const char *launcher_model_audio_device_label(const LauncherModel *m) {
    if (!m || !m->settings.audio_device[0]) return "(system default)";
    return m->settings.audio_device;
}

// ---- The battery save ---------------------------------------------------------------

// The save's ".bak" copy, made before the save is replaced or deleted.
static bool backup_save(const char *save, char *backup, size_t size) {
    int n = snprintf(backup, size, "%s.bak", save);
    // With the callers' 600-byte buffer the save's path may have 595 characters. A longer one
    // fails here, and the callers then leave the save untouched.
    if (n < 0 || size_t(n) >= size) return false;
    return lm_copy_file(save, backup);
}

bool launcher_model_import_sram(LauncherModel *m, const char *path) {
    if (!m || !m->host.sram_path || !m->host.sram_path[0] || !path || !path[0]) return false;
    const char *save = m->host.sram_path;
    if (lm_path_exists(save)) {
        char backup[600];
        if (!backup_save(save, backup, sizeof backup)) {
            copy_str(m->job_error, sizeof m->job_error,
                     "Could not back up the save file; nothing was changed.");
            return false;
        }
    }
    if (!lm_copy_file(path, save)) {
        copy_str(m->job_error, sizeof m->job_error, "Could not import the save file.");
        return false;
    }
    return true;
}

bool launcher_model_clear_sram(LauncherModel *m) {
    if (!m || !m->host.sram_path || !m->host.sram_path[0]) return false;
    const char *save = m->host.sram_path;
    // No save means nothing was deleted, hence false, with job_error left as it was.
    if (!lm_path_exists(save)) return false;
    char backup[600];
    if (!backup_save(save, backup, sizeof backup)) {
        copy_str(m->job_error, sizeof m->job_error,
                 "Could not back up the save file; nothing was changed.");
        return false;
    }
    return lp_remove(save) == 0;
}

// ---- MSU-1, solar, display ------------------------------------------------------------

void launcher_model_toggle_msu1(LauncherModel *m) {
    if (m && m->host.offers_msu1) m->settings.msu1_enabled = !m->settings.msu1_enabled;
}

void launcher_model_set_msu1_dir(LauncherModel *m, const char *dir) {
    if (m) copy_str(m->settings.msu1_dir, sizeof m->settings.msu1_dir, dir);
}

// Kept as text, so a postal code with leading zeros or letters survives.
void launcher_model_set_solar_zip(LauncherModel *m, const char *text) {
    if (m && m->host.offers_solar)
        trim_copy(m->settings.solar_postal_code, sizeof m->settings.solar_postal_code, text);
}

void launcher_model_set_solar_country(LauncherModel *m, const char *text) {
    if (m && m->host.offers_solar)
        trim_copy(m->settings.solar_country, sizeof m->settings.solar_country, text);
}

void launcher_model_set_solar_source(LauncherModel *m, int source) {
    if (m && m->host.offers_solar) m->settings.solar_source = source == 0 ? 0 : 1;
}

void launcher_model_set_solar_manual_step(LauncherModel *m, int step) {
    // Out-of-range steps are pulled to the nearer end: -1 gives 0 and 12 gives 8.
    if (m && m->host.offers_solar) m->settings.solar_manual_step = clampi(step, 0, 8);
}

void launcher_model_set_solar_full_sun(LauncherModel *m, int value) {
    if (m && m->host.offers_solar) m->settings.solar_full_sun = clampi(value, 300, 1200);
}

void launcher_model_toggle_integer_scale(LauncherModel *m) {
    if (m && m->host.offers_integer_scale) m->settings.integer_scale = !m->settings.integer_scale;
}

void launcher_model_toggle_hdpack(LauncherModel *m) {
    if (m && m->host.offers_hdpack) m->settings.hdpack_enabled = !m->settings.hdpack_enabled;
}

void launcher_model_set_hdpack_dir(LauncherModel *m, const char *dir) {
    if (m) copy_str(m->settings.hdpack_dir, sizeof m->settings.hdpack_dir, dir);
}

// ---- The password record --------------------------------------------------------------

uint8_t lm_qevpass_checksum(const uint8_t digits[12]) {
    uint8_t c = 90;
    // The product is cut to eight bits before the digit is mixed in, and each result feeds the
    // next, so the order of the digits counts. The start value 90 times 33 is 2970, or 154 in
    // eight bits; a first digit 1 gives 155, and a second digit 2 then gives 249. The same two
    // digits swapped give 152 and then 153.
    for (int i = 0; i < 12; ++i) c = uint8_t(uint8_t(c * 33) ^ digits[i]);
    return c;
}

// Reads 22 bytes without being told a length, so the caller must have that many. Digits outside 1
// to 8 fail even when the checksum agrees, in step with what launcher_model_password_commit
// accepts.
bool lm_qevpass_valid(const uint8_t record[22]) {
    if (memcmp(record, kQevMagic, 8) != 0 || record[8] != 1) return false;
    for (int i = 0; i < 12; ++i)
        if (record[9 + i] < 1 || record[9 + i] > 8) return false;
    return record[21] == lm_qevpass_checksum(record + 9);
}

// For one-digit values the text is 14 characters, such as 1234-5678-1234, so out needs 15 bytes to
// hold it whole.
void lm_qevpass_format_text(const uint8_t d[12], char *out, size_t size) {
    snprintf(out, size, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2], d[3], d[4], d[5], d[6],
             d[7], d[8], d[9], d[10], d[11]);
}

// Stores the password in the host's record file if it names one, else in its text file, and then
// reloads. Rejected digits return early: no file is touched and the model is not reloaded.
void launcher_model_password_commit(LauncherModel *m, const char *text) {
    if (!m) return;
    const char *record_path = m->host.password_record_path;
    if (record_path && record_path[0]) {
        uint8_t digits[12];
        int n = 0;
        for (const char *s = text ? text : ""; *s; ++s) {
            char c = *s;
            if (c == '-' || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            // The count test also guards the array: a thirteenth digit rejects the whole text
            // before it is stored.
            if (c < '1' || c > '8' || n >= 12) return;
            digits[n++] = uint8_t(c - '0');
        }
        if (n != 12) return;
        long offset = m->host.password_record_offset > 0 ? m->host.password_record_offset : 0;
        long needed = m->host.password_file_size > 0 ? m->host.password_file_size : 2048;
        // The file must hold all of the record: with no size given and an offset of 2040, 2048 is
        // raised to 2062.
        if (needed < offset + 22) needed = offset + 22;
        // The whole file is copied and the record patched in the copy, which
        // then replaces the file: a failed write leaves the old one intact.
        size_t length = 0;
        uint8_t *old = launcher_read_whole(record_path, &length);
        // A file that is there but cannot be read is the player's: it is
        // left alone rather than replaced by a blank one.
        struct stat st;
        if (!old && lp_stat(record_path, &st) == 0) return;
        // A longer file keeps its length and its tail; a shorter or absent one is filled out with
        // the zeros of calloc.
        size_t total = length > size_t(needed) ? length : size_t(needed);
        uint8_t *image = static_cast<uint8_t *>(calloc(total, 1));
        if (!image) {
            free(old);
            return;
        }
        if (old) memcpy(image, old, length);
        free(old);
        uint8_t *r = image + offset;
        memcpy(r, kQevMagic, 8);
        r[8] = 1;
        memcpy(r + 9, digits, 12);
        r[21] = lm_qevpass_checksum(digits);
        write_beside(record_path, image, total);
        free(image);
    } else if (m->host.password_text_path && m->host.password_text_path[0]) {
        // The text goes in as typed: the digit rules above apply to the binary record alone.
        lm_write_line_file(m->host.password_text_path, text ? text : "");
    } else {
        return;
    }
    launcher_model_password_reload(m);
}

// ---- ROM patches ------------------------------------------------------------------

void launcher_model_set_rom_patch(LauncherModel *m, const char *path) {
    if (!m || !m->host.offers_rom_patch) return;
    copy_str(m->settings.rom_patch_path, sizeof m->settings.rom_patch_path, path);
    // A non-empty path turns the patch on at once. The patched path, hash and message are emptied
    // because they describe the former patch; launcher_model_prepare_rom_patch fills them again.
    m->settings.rom_patch_enabled = m->settings.rom_patch_path[0] ? 1 : 0;
    m->patched_path[0] = '\0';
    m->patched_sha1_text[0] = '\0';
    m->patch_message[0] = '\0';
}

// Does not ask whether the host offers patches, so leftover settings can be wiped in either case.
// Unlike a new path, this also empties the recorded source, digest and CRC.
void launcher_model_clear_rom_patch(LauncherModel *m) {
    if (!m) return;
    RecompLauncherCSettings &s = m->settings;
    s.rom_patch_enabled = 0;
    s.rom_patch_path[0] = s.rom_patch_source[0] = s.rom_patch_digest[0] = s.rom_patch_crc[0] = '\0';
    m->patched_path[0] = '\0';
    m->patched_sha1_text[0] = '\0';
    m->patch_message[0] = '\0';
}

void launcher_model_toggle_rom_patch(LauncherModel *m) {
    if (!m || !m->host.offers_rom_patch) return;
    if (m->settings.rom_patch_path[0]) {
        m->settings.rom_patch_enabled = !m->settings.rom_patch_enabled;
        // The prepared image is forgotten in both directions, so switching back on needs a new
        // launcher_model_prepare_rom_patch.
        m->patched_path[0] = '\0';
        m->patched_sha1_text[0] = '\0';
    } else {
        m->settings.rom_patch_enabled = 0;
        copy_str(m->patch_message, sizeof m->patch_message, "Select a patch file first.");
    }
}

// Builds the patched image and publishes it in the cache under a name made from the hashes of ROM
// and patch. True with an empty patched_path means that no patch is in use. On failure
// patch_message gives the reason.
bool launcher_model_prepare_rom_patch(LauncherModel *m) {
    if (!m) return false;
    RecompLauncherCSettings &s = m->settings;
    if (!m->host.offers_rom_patch || !s.rom_patch_enabled) {
        m->patched_path[0] = '\0';
        m->patched_sha1_text[0] = '\0';
        copy_str(s.rom_patch_source, sizeof s.rom_patch_source, m->rom_path);
        s.rom_patch_digest[0] = '\0';
        s.rom_patch_crc[0] = '\0';
        return true;
    }
    // The hash text is needed as well as the verification, because it forms the first half of the
    // cache name.
    if (!launcher_model_rom_verified(m) || !m->rom_sha1_text[0])
        return set_message(m, "The source ROM must verify before applying a patch.");
    const char *cache = m->host.rom_patch_cache;
    if (!s.rom_patch_path[0] || !cache || !cache[0])
        return set_message(m, "Patch file or cache directory is unavailable.");
    size_t rom_length = 0, patch_length = 0;
    uint8_t *rom = launcher_read_whole(m->rom_path, &rom_length);
    uint8_t *patch = launcher_read_whole(s.rom_patch_path, &patch_length);
    if (!rom || !patch) {
        free(rom);
        free(patch);
        return set_message(m, "Could not read the source ROM or patch file.");
    }
    uint8_t *image = nullptr;
    size_t image_length = 0;
    bool applied = rom_patch_apply(rom, rom_length, patch, patch_length, &image, &image_length);
    free(rom);
    if (!applied) {
        free(patch);
        return set_message(m, "Patch rejected: wrong source, invalid data, or checksum failure.");
    }
    // SHA-1 gives 20 bytes, or 40 hex digits and a closing zero as text. digest serves both
    // hashes, so each must be turned into text before the next is computed.
    uint8_t digest[20];
    char patch_sha1[41], image_sha1[41];
    kilnkit_sha1_compute(patch, patch_length, digest);
    kilnkit_sha1_hex(digest, patch_sha1);
    free(patch);
    kilnkit_sha1_compute(image, image_length, digest);
    kilnkit_sha1_hex(digest, image_sha1);
    const char *aux = m->host.rom_patch_aux;
    // When the host names a hash, the patched image must have it. The comparison is of text and
    // exact, so upper and lower case hex digits differ.
    if (aux && aux[0] && strcmp(aux, image_sha1) != 0) {
        free(image);
        return set_message(m, "This executable was built for a different patch release.");
    }
    snprintf(s.rom_patch_crc, sizeof s.rom_patch_crc, "%08x",
             kilnkit_crc32_compute(image, image_length));
    // The extension of the game file's name, when it is a short one.
    const char *name = m->rom_path;
    for (const char *p = m->rom_path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    // Searched from the last separator on, so a dot in a folder name is not taken for the
    // extension. The limit of 12 counts the dot: game.z64 keeps .z64, and a name without a dot
    // gets .rom.
    const char *dot = strrchr(name, '.');
    const char *ext = dot && strlen(dot) <= 12 ? dot : ".rom";
    size_t cl = strlen(cache);
    bool sep = cache[cl - 1] == '/' || cache[cl - 1] == '\\';
    char path[600], temp[600];
    int n = snprintf(path, sizeof path, "%s%s%s-%s%s", cache, sep ? "" : "/", m->rom_sha1_text,
                     patch_sha1, ext);
    int t = snprintf(temp, sizeof temp, "%s.tmp", path);
    // The path may have 511 characters. The suffix adds four, so the second limit is met whenever
    // the first is.
    if (n < 0 || n > 511 || t < 0 || t > 519) {
        free(image);
        return set_message(m, "The patched-ROM cache path is too long.");
    }
    FILE *f = lp_fopen(temp, "wb");
    bool written = false;
    if (f) {
        written = fwrite(image, 1, image_length, f) == image_length;
        written = fclose(f) == 0 && written;
    }
    free(image);
    if (!written) {
        lp_remove(temp);
        return set_message(m, "Could not write the patched-ROM cache.");
    }
    // The cache is ours, not the player's: the old copy goes first so that
    // a failed rename never leaves a stale image under the new name.
    lp_remove(path);
    if (lp_rename(temp, path) != 0) {
        lp_remove(temp);
        return set_message(m, "Could not publish the patched-ROM cache.");
    }
    // Filled in after the rename has succeeded, so that model and settings name an image that is
    // in place.
    copy_str(m->patched_path, sizeof m->patched_path, path);
    copy_str(m->patched_sha1_text, sizeof m->patched_sha1_text, image_sha1);
    copy_str(s.rom_patch_digest, sizeof s.rom_patch_digest, image_sha1);
    copy_str(s.rom_patch_source, sizeof s.rom_patch_source, m->rom_path);
    copy_str(m->patch_message, sizeof m->patch_message, "Patch prepared and checksum-verified.");
    return true;
}

// Puts .msu1 before the extension: for roms/game.sfc the folder is 5 characters and the stem 4,
// which gives roms/game.msu1.sfc. Without a dot in the file name it goes at the end. False means
// the result did not fit in out or is longer than 599 characters.
bool lm_msu1_target_path(const char *game_path, char *out, size_t size) {
    if (!game_path || !out || size == 0) return false;
    const char *name = game_path;
    for (const char *p = game_path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    const char *dot = strrchr(name, '.');
    int folder = int(name - game_path);
    int n;
    if (!dot)
        n = snprintf(out, size, "%s.msu1", game_path);
    else
        n = snprintf(out, size, "%.*s%.*s.msu1%s", folder, game_path, int(dot - name), name, dot);
    return n >= 0 && size_t(n) < size && n <= 599;
}

// Writes a patched copy next to the game and selects it, leaving the original file as it was.
// Nothing is returned; on a failure msu1_patch_applied keeps its value.
void launcher_model_apply_msu1_patch(LauncherModel *m) {
    if (!m || !m->msu1_patch_available || !m->rom_selected || !m->host.msu1_patch_path ||
        !m->host.msu1_patch_path[0])
        return;
    size_t rom_length = 0, patch_length = 0;
    uint8_t *rom = launcher_read_whole(m->rom_path, &rom_length);
    uint8_t *patch = launcher_read_whole(m->host.msu1_patch_path, &patch_length);
    if (!rom || !patch) {
        free(rom);
        free(patch);
        return;
    }
    uint8_t *image = nullptr;
    size_t image_length = 0;
    bool applied = ips_apply(rom, rom_length, patch, patch_length, &image, &image_length);
    free(rom);
    free(patch);
    if (!applied) {
        fprintf(stderr, "launcher: IPS patch failed (%s)\n", m->host.msu1_patch_path);
        return;
    }
    char target[600];
    if (!lm_msu1_target_path(m->rom_path, target, sizeof target)) {
        free(image);
        return;
    }
    // Written beside and renamed over, so that an earlier copy survives a
    // failed write.
    char temp[620];
    // Cannot be cut: target has at most 599 characters, and the suffix and closing zero bring that
    // to 604 of 620 bytes.
    snprintf(temp, sizeof temp, "%s.new", target);
    FILE *f = lp_fopen(temp, "wb");
    if (!f) {
        fprintf(stderr, "launcher: cannot write %s\n", target);
        free(image);
        return;
    }
    bool ok = fwrite(image, 1, image_length, f) == image_length;
    ok = fclose(f) == 0 && ok;
    free(image);
    if (!ok) {
        lp_remove(temp);
        fprintf(stderr, "launcher: short write to %s\n", target);
        return;
    }
    if (lp_rename(temp, target) != 0) {
        lp_remove(temp);
        fprintf(stderr, "launcher: cannot write %s\n", target);
        return;
    }
    fprintf(stderr, "launcher: wrote MSU-1 patched ROM: %s\n", target);
    // Set first, so the flag is already true while launcher_model_set_rom selects the new game.
    m->msu1_patch_applied = true;
    launcher_model_set_rom(m, target);
}

void launcher_model_skip_msu1_patch(LauncherModel *m) {
    if (!m || !m->msu1_patch_available) return;
    // Declining is recorded as if the patch had been applied, and the flag must be set before the
    // availability is worked out again.
    m->msu1_patch_applied = true;
    update_msu1_patch_available(m);
}
