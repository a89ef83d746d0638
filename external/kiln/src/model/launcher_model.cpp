// The launcher model: start-up normalisation, the game file and its
// digests, the game-path cache files, views, the password text, restoring
// the host's defaults and the commit.
#include "launcher_model.h"

#include "launcher_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kilnkit_hash.h"
#include "launcher_i18n.h"
#include "runtime/amiga_cartella.h"
#include "runtime/amiga_file.h"

// Holds the launcher's state and the rules that keep it usable. launcher_model_init clears the
// model, takes a shallow copy of the host's config and the saved settings, pulls out-of-range
// values back to ones the host offers, then picks the game file and decides which page or setup
// step opens. launcher_model_set_rom is the one route by which a new game file enters: it resets
// the digest flags, hashes the file and refreshes what depends on it. launcher_model_commit hands
// the settings back and remembers the game path in small one-line files, which the next start
// reads when its own path does not open.
const char *const kP1Defaults[12] = {"Up", "Down", "Left", "Right", "X",     "Z",
                                     "S",  "A",    "D",    "C",     "Enter", "RShift"};
// Widths a saved setting may hold; launcher_model_init replaces another value with 960.
const int32_t kWindowWidths[4] = {960, 1280, 1600, 1920};
// A saved interp_fps outside this list becomes 0 at start.
const int32_t kInterpFpsTable[6] = {0, 90, 120, 144, 165, 240};

namespace {

// The folder lm_running_exe_dir answers instead of the real one (tests).
struct ModelFileState {
    // Kept apart from the text so that an empty override still counts as one. An empty folder then
    // turns off the cache lookups and writes beside the executable.
    bool exe_dir_override_set = false;
    char exe_dir_override[kLauncherPathSize] = {};
};
// One state for the whole process, shared by every model, with no lock around it.
ModelFileState g_model_files;

// Shown when an SBI file is picked with no game selected, or when the host has no sbi_resolve.
constexpr const char kSbiError[] =
    "Select a supported disc first, then select its matching SBI file.";

bool in_list(int v, const int32_t *list, int n) {
    for (int i = 0; i < n; ++i)
        if (list[i] == v) return true;
    return false;
}

// Splits at both kinds of slash, so "C:\games\a.sfc" gives "a.sfc". A path ending in a separator
// gives an empty string. The result points into path and lives as long as it does.
const char *file_part(const char *path) {
    const char *p = path;
    for (const char *s = path; *s; ++s)
        if (*s == '/' || *s == '\\') p = s + 1;
    return p;
}

// The netplay module's entries the model reads at start. The table is the
// host's and every entry may be null; texts are borrowed and copied by the
// callers at once.
const RecompLauncherCNetplayCallbacks *np_table(const LauncherModel *m) {
    // The single gate for the module: a null model or netplay switched off gives null, so the
    // helpers below need to test just the table and their own entry.
    return m && m->netplay_on ? m->host.netplay : nullptr;
}
const char *np_local_identity(const LauncherModel *m) {
    const RecompLauncherCNetplayCallbacks *cb = np_table(m);
    return cb && cb->local_identity ? cb->local_identity(cb->context) : nullptr;
}
const char *np_current_lobby_url(const LauncherModel *m) {
    const RecompLauncherCNetplayCallbacks *cb = np_table(m);
    return cb && cb->current_lobby_url ? cb->current_lobby_url(cb->context) : nullptr;
}
// The module's most players for a room (LAN or online), -1 without it.
int np_room_max_players(const LauncherModel *m, int lan) {
    // -1 also covers a table without this entry. Callers must treat small answers as "no opinion",
    // as launcher_model_netplay_room_max_players does.
    const RecompLauncherCNetplayCallbacks *cb = np_table(m);
    return cb && cb->max_players ? cb->max_players(cb->context, lan ? 1 : 0) : -1;
}
// Tells the module the room size; its rollback hint (below 0: none).
int np_room_rollback(const LauncherModel *m, int players) {
    // Unlike its neighbours this call changes the module's state, so it belongs where the player
    // count is settled. A missing entry reads as "no hint".
    const RecompLauncherCNetplayCallbacks *cb = np_table(m);
    return cb && cb->set_room_max_players ? cb->set_room_max_players(cb->context, players) : -1;
}
// A module that cannot tell counts as not being in a lobby.
bool np_in_lobby(const LauncherModel *m) {
    const RecompLauncherCNetplayCallbacks *cb = np_table(m);
    return cb && cb->in_lobby && cb->in_lobby(cb->context) != 0;
}

} // namespace

// ---- Small helpers --------------------------------------------------------

int clampi(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
float clampf(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Tests by opening the file, so a file that is there but may not be read counts as missing. Null
// and empty paths are refused before any open.
bool lm_path_readable(const char *path) {
    if (!path || !path[0]) return false;
    FILE *f = lp_fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

// Existing means opening for reading here; there is no weaker test behind this name.
bool lm_path_exists(const char *path) { return lm_path_readable(path); }

// Judges by the last four characters in any case, without touching the disk: "GAME.SBI" matches,
// and so does a bare ".sbi".
bool lm_is_sbi_path(const char *path) {
    if (!path) return false;
    size_t n = strlen(path);
    return n >= 4 && lps_streq_ci(path + n - 4, ".sbi");
}

// True as well for a null model or one whose profile is not set yet, so callers need no check of
// their own first.
bool pad_mode_is_psx_legacy(const LauncherModel *m) {
    return !m || !m->profile || m->profile->pad_mode_count <= 0 || !m->profile->pad_modes;
}

// Returns false and leaves out untouched when the path does not fit. The file need not exist.
// Since ".." is folded as text, a path through a symbolic link can name another place than the
// kernel would find. Example: "/a/./b/../c/" becomes "/a/c".
bool lm_make_absolute(const char *path, char *out, size_t size) {
    if (!path || !out || size == 0) return false;
    char joined[4096];
    if (path[0] == '/') {
        if (strlen(path) >= sizeof joined) return false;
        strcpy(joined, path);
    } else {
        // A relative path hangs on the current folder at the time of the call, so a later change
        // of folder does not alter the stored result.
        char cwd[2048];
        if (!getcwd(cwd, sizeof cwd)) return false;
        int n = snprintf(joined, sizeof joined, "%s/%s", cwd, path);
        if (n < 0 || size_t(n) >= sizeof joined) return false;
    }
    // Fold "." and ".." and repeated separators, as the Windows call that
    // makes a full path does, without asking the file system.
    char result[4096];
    // result starts as the root, and joined starts with a slash in both cases, so folding can only
    // shorten the text. That is why the copies below need no length test against the equally large
    // buffer.
    size_t len = 0;
    result[len++] = '/';
    const char *s = joined;
    while (*s) {
        while (*s == '/') ++s;
        const char *e = s;
        while (*e && *e != '/') ++e;
        size_t n = size_t(e - s);
        if (n == 0) break;
        if (n == 1 && s[0] == '.') {
        } else if (n == 2 && s[0] == '.' && s[1] == '.') {
            // At the root ".." has nothing to remove and is dropped, so "/../a" gives "/a".
            if (len > 1) {
                // For "/a/bb" this loop cuts back to "/a/", and the test at the end of the round
                // removes the slash left over, giving "/a".
                --len; // the separator after the last part
                while (len > 1 && result[len - 1] != '/') --len;
            }
        } else {
            // The root already ends in a slash, so a separator goes in just from the second part
            // on.
            if (len > 1) result[len++] = '/';
            memcpy(result + len, s, n);
            len += n;
        }
        s = e;
        if (len > 1 && result[len - 1] == '/') --len;
    }
    if (len > 1 && result[len - 1] == '/') --len;
    result[len] = '\0';
    // len leaves out the terminator, so a result exactly as long as size is refused as well.
    if (len >= size) return false;
    memcpy(out, result, len + 1);
    return true;
}

// An empty answer means the folder is unknown or overridden with nothing; callers test the first
// character before they build a path from it.
const char *lm_running_exe_dir() {
    if (g_model_files.exe_dir_override_set) return g_model_files.exe_dir_override;
    return amiga_cartella_eseguibile();
}

// Null returns to the real folder; an empty string stays an override. The folder should end in a
// separator, because lm_cache_candidate_path joins the name straight onto it.
void launcher_model_set_exe_dir_override(const char *folder) {
    g_model_files.exe_dir_override_set = folder != nullptr;
    copy_str(g_model_files.exe_dir_override, sizeof g_model_files.exe_dir_override, folder);
}

// Null text is written as an empty line. The line end is added here, so text should come without
// one.
bool lm_write_line_file(const char *path, const char *text) {
    if (!path || !path[0]) return false;
    std::string line = text ? text : "";
    line += '\n';
    return ini_write_whole(path, line.data(), line.size());
}

// Empty or null text means "forget": the file is deleted instead of being left with a blank line.
// The caller gets no report when the write or the path building fails.
void lm_write_sidecar_in_dir(const char *folder, const char *name, const char *text) {
    if (!name || !name[0]) return;
    char path[1100];
    int n;
    if (!folder || !folder[0]) {
        n = snprintf(path, sizeof path, "%s", name);
    } else {
        size_t fl = strlen(folder);
        // Adds a slash just where the folder lacks one: "/opt/k" and "/opt/k/" lead to the same
        // file. folder is known not to be empty here, so looking at its last character is in
        // bounds.
        bool sep = folder[fl - 1] == '/' || folder[fl - 1] == '\\';
        n = snprintf(path, sizeof path, "%s%s%s", folder, sep ? "" : "/", name);
    }
    if (n < 0 || size_t(n) >= sizeof path) return;
    if (!text || !text[0]) {
        lp_remove(path);
        return;
    }
    lm_write_line_file(path, text);
}

// Clears out before looking at the path, so an absent file leaves an empty string and callers that
// ignore the result, such as launcher_model_password_reload, still read valid text.
bool lm_read_first_line(const char *path, char *out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = '\0';
    if (!path || !path[0]) return false;
    IniLines lines;
    if (!ini_lines_open(&lines, path)) return false;
    // A first line longer than the buffer is cut to it.
    const bool ok = ini_lines_next(&lines, out, size);
    ini_lines_close(&lines);
    if (ok) {
        // A file written with CR LF line ends would otherwise leave a CR at the end of a path, and
        // that path would not open.
        size_t n = strlen(out);
        while (n > 0 && out[n - 1] == '\r') out[--n] = '\0';
    }
    return ok;
}

// Writes to dst plus ".new" and renames it at the end, so a failed copy leaves an existing dst as
// it was. The temporary file sits in the same folder, which keeps the rename within one file
// system.
bool lm_copy_file(const char *src, const char *dst) {
    if (!src || !src[0] || !dst || !dst[0]) return false;
    char temp[1200];
    int n = snprintf(temp, sizeof temp, "%s.new", dst);
    if (n < 0 || size_t(n) >= sizeof temp) return false;
    FILE *in = lp_fopen(src, "rb");
    if (!in) return false;
    FILE *out = lp_fopen(temp, "wb");
    if (!out) {
        fclose(in);
        return false;
    }
    bool ok = true;
    char chunk[8192];
    for (;;) {
        size_t got = fread(chunk, 1, sizeof chunk, in);
        if (got > 0 && fwrite(chunk, 1, got, out) != got) {
            ok = false;
            break;
        }
        // A short read means end of file or an error, and ferror tells them apart. Without it a
        // read error would pass as a complete, shorter copy.
        if (got < sizeof chunk) {
            if (ferror(in)) ok = false;
            break;
        }
    }
    fclose(in);
    // The call stands before "&& ok" so that it runs even after a failure. Buffered data may first
    // fail to reach the disk here or in fclose, so both results count.
    ok = fflush(out) == 0 && ok;
    ok = fclose(out) == 0 && ok;
    if (ok && lp_rename(temp, dst) == 0) return true;
    lp_remove(temp);
    return false;
}

// ---- Game-path cache files ------------------------------------------------

// The file a cache name stands for: where: 0 the current folder (or the
// name itself when it carries a folder or drive), 1 the executable's folder.
// False when there is no such place for the name.
bool lm_cache_candidate_path(const char *name, int where, char *out, size_t size) {
    // A drive letter counts as a folder too: "C:rom.cfg" passes because setting bit 0x20 turns "C"
    // into "c". name must not be null.
    bool has_folder = strchr(name, '/') || strchr(name, '\\') ||
                      (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':');
    if (where == 0) {
        copy_str(out, size, name);
        return true;
    }
    // A name that carries its own folder has just one place, and so has any name while the
    // executable's folder is unknown.
    if (has_folder || !lm_running_exe_dir()[0]) return false;
    int n = snprintf(out, size, "%s%s", lm_running_exe_dir(), name);
    return n >= 0 && size_t(n) < size;
}

// Whether the file-name part of name is other (ASCII, any case).
bool lm_same_cache_name(const char *name, const char *other) {
    return lps_streq_ci(file_part(name), other);
}

// The current folder is tried before the executable's. A cache file whose remembered game no
// longer opens is passed over, so a stale entry in one place does not hide a good one in the
// other. out is written on success alone.
bool lm_try_cached_rom_name(const char *name, char *out, size_t size) {
    if (!name || !name[0] || !out || size == 0) return false;
    for (int where = 0; where < 2; ++where) {
        char file[1200];
        if (!lm_cache_candidate_path(name, where, file, sizeof file)) continue;
        char line[kLauncherPathSize];
        if (lm_read_first_line(file, line, sizeof line) && line[0] && lm_path_readable(line)) {
            copy_str(out, size, line);
            return true;
        }
    }
    return false;
}

// False has two meanings: path opens and needs no replacement, or no cache helped.
// launcher_model_init keeps the given path in both cases.
bool lm_load_cached_rom_path(const RecompLauncherCConfig *config, const char *path, char *out,
                             size_t size) {
    if (lm_path_readable(path)) return false;
    const char *name =
        config && config->cache_file_name && config->cache_file_name[0] ? config->cache_file_name
                                                                        : "rom.cfg";
    if (lm_try_cached_rom_name(name, out, size)) return true;
    // The two fixed names are tried after the host's own. The comparison skips a name already
    // tried, so a host using "ROM.CFG" does not cause a second lookup of "rom.cfg".
    if (!lm_same_cache_name(name, "rom.cfg") && lm_try_cached_rom_name("rom.cfg", out, size))
        return true;
    if (!lm_same_cache_name(name, "disc.cfg") && lm_try_cached_rom_name("disc.cfg", out, size))
        return true;
    return false;
}

static bool host_has_digest(const LauncherModel *m) {
    return m->host.check_crc32 || m->host.sha256_count > 0 || m->host.sha1_count > 0;
}

// Remembers a single cartridge game for the next start. Setup-wizard hosts, sets of several discs
// and disc systems are left out. With digests to check against, an unverified file is not stored;
// without any, a file that opens is enough.
void lm_persist_cart_rom(LauncherModel *m) {
    if (!m || m->host.setup_wizard || m->disc_count > 1) return;
    if (m->profile && m->profile->disc_kind == 1) return;
    if (!lm_path_readable(m->rom_path)) return;
    if (host_has_digest(m) && !launcher_model_rom_verified(m)) return;
    // The stored path must be absolute, because the next start may run from another folder.
    char absolute[1024];
    if (!lm_make_absolute(m->rom_path, absolute, sizeof absolute)) return;
    const char *name = m->host.cache_file_name && m->host.cache_file_name[0]
                           ? m->host.cache_file_name
                           : "rom.cfg";
    // Written to the current folder and, for a plain name, beside the executable as well. These
    // are the two places lm_try_cached_rom_name searches.
    lm_write_sidecar_in_dir(nullptr, name, absolute);
    if (!strchr(name, '/') && !strchr(name, '\\') && lm_running_exe_dir()[0])
        lm_write_sidecar_in_dir(lm_running_exe_dir(), name, absolute);
}

// ---- The game file --------------------------------------------------------

void update_msu1_patch_available(LauncherModel *m) {
    if (!m) return;
    // A snapshot, not a live value: it must be worked out again after rom_selected, crc_ok or
    // msu1_patch_applied changes, as launcher_model_set_rom does at its end.
    m->msu1_patch_available = m->host.offers_msu1 && m->host.msu1_patch_path &&
                              m->host.msu1_patch_path[0] && m->rom_selected && m->crc_ok &&
                              !m->msu1_patch_applied;
}

// Accepts null or an empty path as "no game". A file that cannot be opened still counts as
// selected, but keeps the "--" size label and no digest flag, which launcher_model_init reads as
// having no game.
void launcher_model_set_rom(LauncherModel *m, const char *path) {
    if (!m) return;
    // An SBI file belongs to the disc already chosen, so it does not replace the game itself. The
    // host turns the pair into a new game path, and that path goes through this method again. If
    // the host refuses, the selection stays as it was and job_error holds what the host wrote.
    if (lm_is_sbi_path(path)) {
        m->job_error[0] = '\0';
        if (m->rom_selected && m->rom_path[0] && m->host.sbi_resolve) {
            char resolved[kLauncherPathSize] = {};
            // The host gets a copy, so the path it reads does not change if the model's own field
            // is written during the call.
            char current[kLauncherPathSize];
            copy_str(current, sizeof current, m->rom_path);
            if (m->host.sbi_resolve(current, path, resolved, sizeof resolved, m->job_error,
                                    sizeof m->job_error))
                launcher_model_set_rom(m, resolved);
        } else {
            copy_str(m->job_error, sizeof m->job_error, kSbiError);
        }
        return;
    }
    m->job_error[0] = '\0';
    m->rom_selected = path && path[0];
    copy_str(m->rom_path, sizeof m->rom_path, path);
    // Results of the previous game go first. Otherwise launcher_model_effective_rom_path would
    // still answer the old patched file, and old digest flags could verify the new one.
    m->rom_sha1_text[0] = '\0';
    m->patched_path[0] = '\0';
    m->patched_sha1_text[0] = '\0';
    copy_str(m->rom_label, sizeof m->rom_label, m->rom_selected ? file_part(m->rom_path) : "(none)");
    m->size_label[0] = '\0';
    m->crc_ok = m->sha256_ok = m->sha1_ok = false;
    // -1 means not measured. It stays so for disc images too, since rom_size is set only on the
    // cartridge path below.
    m->rom_size = -1;
    m->rom_crc32 = 0;
    if (m->rom_selected) {
        // Stands until the file proves readable and not empty; the wizard check in
        // launcher_model_init compares with exactly this text.
        copy_str(m->size_label, sizeof m->size_label, "--");
        FILE *f = lp_fopen(m->rom_path, "rb");
        int64_t size = -1;
        if (f) {
            struct stat st;
            // Only a regular file gets a size. A folder or a device keeps -1 and is not read.
            if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) size = int64_t(st.st_size);
            fclose(f);
        }
        if (size > 0) {
            // A disc image is not loaded or hashed here, so its digest flags stay false and its
            // size alone earns the label.
            bool disc = m->profile && m->profile->disc_kind == 1;
            bool good = true;
            if (!disc) {
                size_t length = 0;
                uint8_t *data = launcher_read_whole(m->rom_path, &length);
                // Fewer or more bytes than fstat reported means the file changed or the read
                // failed, and then no digest is taken.
                good = data && int64_t(length) == size;
                if (good) {
                    size_t skip = 0;
                    // Skips a copier header, so that the digests cover the game data alone. A file
                    // of 524800 bytes leaves 512 over a multiple of 1024, so 524288 bytes are
                    // hashed. An iNES file of 40976 bytes leaves 16, so its signature decides and
                    // 40960 bytes are hashed.
                    if (length % 1024 == 512)
                        skip = 512;
                    else if (length > 16 && memcmp(data, "NES\x1a", 4) == 0)
                        skip = 16;
                    const uint8_t *body = data + skip;
                    size_t n = length - skip;
                    uint32_t crc = kilnkit_crc32_compute(body, n);
                    m->rom_size = size;
                    // rom_crc32 covers the whole file, header included, while the comparisons
                    // below use the sum without the header. The two differ for a file with a
                    // header.
                    m->rom_crc32 = skip ? kilnkit_crc32_compute(data, length) : crc;
                    // The single expected sum counts only when check_crc32 is set. The list after
                    // it can set crc_ok by itself, and one matching entry is enough.
                    m->crc_ok = m->host.check_crc32 && crc == m->host.expected_crc32;
                    for (int i = 0; m->host.crc32_list && i < m->host.crc32_count; ++i)
                        if (m->host.crc32_list[i] == crc) m->crc_ok = true;
                    // The digests are worked out only for a host that lists them,
                    // so that a large archive is not hashed three times for nothing.
                    if (m->host.sha256_list && m->host.sha256_count > 0) {
                        // sha256_list is one flat run of 32-byte digests, so entry 2 starts at
                        // byte 64.
                        uint8_t digest[32];
                        kilnkit_sha256_compute(body, n, digest);
                        for (uint64_t i = 0; i < m->host.sha256_count; ++i)
                            if (memcmp(m->host.sha256_list + i * 32, digest, 32) == 0)
                                m->sha256_ok = true;
                    }
                    if (m->host.sha1_list && m->host.sha1_count > 0) {
                        uint8_t digest[20];
                        kilnkit_sha1_compute(body, n, digest);
                        kilnkit_sha1_hex(digest, m->rom_sha1_text);
                        for (uint64_t i = 0; i < m->host.sha1_count; ++i) {
                            const char *e = m->host.sha1_list[i];
                            // An entry that is null or not 40 characters long is passed over,
                            // which also keeps the loop below within the string.
                            if (!e || strlen(e) != 40) continue;
                            bool same = true;
                            for (int k = 0; k < 40 && same; ++k) {
                                char c = e[k];
                                // The host may list its digests in capitals; they are lowered here
                                // before being compared with rom_sha1_text.
                                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
                                same = c == m->rom_sha1_text[k];
                            }
                            if (same) m->sha1_ok = true;
                        }
                    }
                }
                // The buffer from launcher_read_whole belongs to this method. It is freed here
                // whether or not the length matched.
                free(data);
            }
            if (good)
                snprintf(m->size_label, sizeof m->size_label, "%.2f MB (%ld Mbit)",
                         double(size) / 1048576.0, long(size * 8 / 1048576));
        }
    }
    // These steps read the selection and flags set above, so they come last. The MSU-1 check in
    // particular needs the final crc_ok.
    lm_bind_disc_selection(m);
    run_verify(m);
    update_msu1_patch_available(m);
    if (m->host.needs_bios && m->host.bios_verify_ex) launcher_model_refresh_bios_status(m);
}

char *launcher_model_rom_path(LauncherModel *m) {
    static char none[1];
    // Callers get a writable pointer even without a model. The shared byte is cleared on every
    // call, so something written there earlier does not show up as a path.
    none[0] = '\0';
    return m ? m->rom_path : none;
}

const char *launcher_model_effective_rom_path(const LauncherModel *m) {
    if (!m) return "";
    // patched_path is filled once a patched copy exists and emptied by launcher_model_set_rom, so
    // choosing a game again falls back to the plain file.
    return m->patched_path[0] ? m->patched_path : m->rom_path;
}

// Every kind of digest the host asks for must match: a right CRC with a wrong SHA-1 is not
// verified. A host that asks for none gets false, which means "not checked" and not "bad file".
bool launcher_model_rom_verified(const LauncherModel *m) {
    if (!m || !m->rom_selected) return false;
    bool sha256 = m->host.sha256_list && m->host.sha256_count > 0;
    bool sha1 = m->host.sha1_list && m->host.sha1_count > 0;
    if (!m->host.check_crc32 && !sha256 && !sha1) return false;
    if (m->host.check_crc32 && !m->crc_ok) return false;
    if (sha256) return m->sha256_ok && (!sha1 || m->sha1_ok);
    if (sha1) return m->sha1_ok;
    return true;
}

// ---- Views and small operations -------------------------------------------

static bool is_online_view(int v) { return v == 3 || v == 7 || v == 8 || v == 9; }

// A view outside 0 to 10 is ignored. The host hears about entering or leaving online play once per
// change, not for each page: moving between online pages sends nothing, and going from there to
// another page than the dashboard keeps in_netplay set.
void launcher_model_set_view(LauncherModel *m, int view) {
    if (!m || view < 0 || view > 10) return;
    if (is_online_view(view) && m->netplay_on && !m->in_netplay) {
        // The flag is set before the host is told, so a callback that reads the model sees the new
        // state. m->view still holds the old page at that moment.
        m->in_netplay = true;
        if (m->host.netplay_view_changed) m->host.netplay_view_changed(1, view);
    } else if (view == LAUNCHER_VIEW_DASHBOARD && m->in_netplay) {
        m->in_netplay = false;
        if (m->host.netplay_view_changed) m->host.netplay_view_changed(0, view);
    }
    // The automatic start holds for a single stay on the netplay page. launcher_model_init
    // therefore sets the flag after switching to that page.
    if (m->view == LAUNCHER_VIEW_NETPLAY && view != LAUNCHER_VIEW_NETPLAY)
        m->netplay_auto_start = false;
    m->view = view;
}

void launcher_model_open_config(LauncherModel *m, int player) {
    if (!m) return;
    // Players are 0-based here, so 7 is the eighth. The view is written directly, without the
    // netplay notices of launcher_model_set_view.
    m->config_player = clampi(player, 0, 7);
    m->view = LAUNCHER_VIEW_CONTROLLER;
}

int launcher_model_netplay_room_max_players(const LauncherModel *m, int lan) {
    if (!m) return 2;
    // The module's answer replaces the host's number only when it is above 1, so -1 for "unknown"
    // has no effect. A host with one player and no module still gets 2, since a room needs two.
    int n = m->host.max_players < 1 ? 2 : m->host.max_players;
    if (m->netplay_on) {
        int answer = np_room_max_players(m, lan);
        if (answer > 1) n = answer;
    }
    return clampi(n, 2, 8);
}

int launcher_model_pak_ports(const LauncherModel *m) {
    if (!m) return 0;
    int n = launcher_model_visible_player_count(m);
    // With pak_per_player each visible player has a port and the host's count is not used;
    // otherwise the smaller number wins. Three players with two ports give 2.
    if (!(m->profile && m->profile->pak_per_player)) n = n < m->host.pak_port_count ? n : m->host.pak_port_count;
    return clampi(n, 0, 4);
}

void launcher_model_apply_ui_language(LauncherModel *m) {
    if (!m || !m->host.language_codes || m->host.language_count <= 0) return;
    // An index past the end takes the last language: 7 out of 3 gives entry 2. A null code leaves
    // the current language as it is.
    int i = clampi(m->settings.ui_language, 0, m->host.language_count - 1);
    const char *code = m->host.language_codes[i];
    if (code) launcher_i18n_set_language(code);
}

void launcher_model_apply_internal_resolution_settings(LauncherModel *m) {
    // A value the host lists is kept; another one becomes the first entry. The list must have an
    // entry whenever the setting is offered, since the fallback reads entry 0.
    if (!launcher_model_internal_resolution_offered(m)) return;
    for (int i = 0; i < m->host.internal_res_count; ++i)
        if (m->host.internal_res_values[i] == m->settings.internal_resolution) return;
    m->settings.internal_resolution = m->host.internal_res_values[0];
}

void launcher_model_apply_renderer_settings(LauncherModel *m) {
    if (!m || !m->host.offers_renderer) return;
    RecompLauncherCSettings &s = m->settings;
    // When ids exist, the saved id decides and the saved number is ignored, so the choice survives
    // a change in the list's order. An unknown id selects entry 0, and the sync call then runs for
    // the chosen entry.
    if (m->host.renderer_ids) {
        int chosen = 0;
        for (int i = 0; i < m->host.renderer_count; ++i)
            if (m->host.renderer_ids[i] && strcmp(m->host.renderer_ids[i], s.renderer_id) == 0) {
                chosen = i;
                break;
            }
        s.renderer = chosen;
        lm_renderer_sync_id(m);
    } else if (m->host.renderer_names && m->host.renderer_count > 0) {
        // With names alone the saved number is trusted while in range. Otherwise the first name
        // containing "OpenGL" is taken, or entry 0 if there is none.
        if (s.renderer < 0 || s.renderer >= m->host.renderer_count) {
            s.renderer = 0;
            for (int i = 0; i < m->host.renderer_count; ++i)
                if (m->host.renderer_names[i] && strstr(m->host.renderer_names[i], "OpenGL")) {
                    s.renderer = i;
                    break;
                }
        }
    } else {
        // Without a list there are just two choices, so any value other than 0 counts as 1.
        s.renderer = s.renderer ? 1 : 0;
    }
}

// The binary record has priority over the text file. Once a record path is set, the text file is
// not tried, even if the record is missing or invalid, and the password stays empty.
void launcher_model_password_reload(LauncherModel *m) {
    if (!m) return;
    m->password_text[0] = '\0';
    const char *record_path = m->host.password_record_path;
    if (record_path && record_path[0]) {
        FILE *f = lp_fopen(record_path, "rb");
        if (!f) return;
        uint8_t record[22];
        bool ok = true;
        if (m->host.password_record_offset > 0)
            ok = fseek(f, m->host.password_record_offset, SEEK_SET) == 0;
        // All 22 bytes must be there; a shorter file is refused before the validity check looks at
        // the record.
        ok = ok && fread(record, 1, sizeof record, f) == sizeof record;
        fclose(f);
        // The text is built from byte 9 of the record onwards, and only after the whole record has
        // passed the check.
        if (ok && lm_qevpass_valid(record))
            lm_qevpass_format_text(record + 9, m->password_text, sizeof m->password_text);
        return;
    }
    if (m->host.password_text_path && m->host.password_text_path[0])
        lm_read_first_line(m->host.password_text_path, m->password_text, sizeof m->password_text);
}

bool launcher_model_can_restore_defaults(const LauncherModel *m) { return m && m->has_defaults; }

// Only opens the question. The settings change in launcher_model_restore_defaults, once the user
// agrees.
void launcher_model_request_restore_defaults(LauncherModel *m) {
    if (m && m->has_defaults) m->restore_defaults_confirm_open = true;
}

void launcher_model_cancel_restore_defaults(LauncherModel *m) {
    if (m) m->restore_defaults_confirm_open = false;
}

static const int32_t kRewindDepths[4] = {50, 100, 150, 200};
static const int32_t kRewindIntervalsAtStart[5] = {1, 4, 8, 12, 15};

// Used at start and after restoring defaults, because the host's own defaults may lie outside the
// lists too. Values are not rounded to the nearest entry: a depth of 120 becomes 50 and an
// interval of 5 becomes 15.
static void normalise_rewind(RecompLauncherCSettings &s) {
    if (!in_list(s.rewind_depth, kRewindDepths, 4)) s.rewind_depth = 50;
    if (!in_list(s.rewind_interval, kRewindIntervalsAtStart, 5)) s.rewind_interval = 15;
}

void launcher_model_restore_defaults(LauncherModel *m) {
    if (!m || !m->has_defaults) return;
    // Replaces the whole settings record, so every earlier change is lost, including ones not
    // visible on the current page.
    m->settings = m->host_defaults;
    normalise_rewind(m->settings);
    m->settings.run_ahead = clampi(m->settings.run_ahead, 0, 4);
    m->restore_defaults_confirm_open = false;
}

// settings may be null, and then only the game path is remembered. What is written out is the
// model's record as it stands, without another round of checks.
void launcher_model_commit(LauncherModel *m, RecompLauncherCSettings *settings) {
    if (!m) return;
    if (settings) *settings = m->settings;
    lm_persist_cart_rom(m);
}

// ---- Start ----------------------------------------------------------------

static void copy_host(LauncherModel *m, const RecompLauncherCConfig *c) {
    RecompLauncherCConfig &h = m->host;
    // A shallow copy: texts, lists and callbacks still belong to the host and must outlive the
    // model. Values are corrected in the copy, and the host's record is not changed.
    h = *c;
    if (!h.title) h.title = "Unknown Game";
    if (!h.region) h.region = "";
    // 0 or less means unspecified and becomes 2; 12 becomes 8. Eight is also the number of seats
    // the pad-mode loop in launcher_model_init walks.
    h.max_players = h.max_players <= 0 ? 2 : clampi(h.max_players, 1, 8);
    h.fixed_pad_mode = clampi(h.fixed_pad_mode, 0, 2);
    h.pak_port_count = clampi(h.pak_port_count, 0, 4);
    h.shortcut_count = clampi(h.shortcut_count, 0, 8);
    // Kept 0-based in the copy: -1 means no capture slot.
    h.assist_capture_slot = c->assist_capture_slot >= 1 && c->assist_capture_slot <= h.shortcut_count
                                ? c->assist_capture_slot - 1
                                : -1;
    // Makes sure that minimum is not above maximum, which the later clamp of ff_speed needs. A
    // minimum of 0 with a maximum of 1 ends as 2 and 2.
    if (h.ff_speed_min < 1) h.ff_speed_min = 2;
    if (h.ff_speed_max < h.ff_speed_min) h.ff_speed_max = h.ff_speed_min;
    h.option_count = clampi(h.option_count, 0, 4);
    if (!h.options) h.option_count = 0;
    // Needs both the switch and a table, so netplay_on also promises that host.netplay is not
    // null.
    m->netplay_on = c->netplay_enabled && c->netplay;
    h.netplay_view_count =
        m->netplay_on && c->netplay_views ? clampi(c->netplay_view_count, 0, 16) : 0;
    if (!h.media_noun) h.media_noun = "ROM";
    // Read by the launch entry and the settings file from the host's own
    // record; the model keeps no copy.
    h.ini_path = nullptr;
    h.keybinds_path = nullptr;
    h.icon_path = nullptr;
    h.translation_language = nullptr;
    h.translation_table = nullptr;
    // Without the wizard its steps are removed, so code that tests these pointers finds nothing to
    // run. It clears needs_toolchain as well, which makes the next block drop the toolchain
    // callbacks; the order of the two blocks matters.
    if (!h.setup_wizard) {
        h.disc_prepare_plain = nullptr;
        h.disc_prepare = nullptr;
        h.rebuild = nullptr;
        h.build_after_prepare = 0;
        h.restart_after_build = 0;
        h.bios_prepare = nullptr;
        h.bios_prepare_title = h.bios_prepare_note = h.bios_prepare_button = nullptr;
        h.bios_prepare_busy_text = h.bios_ready_text = nullptr;
        h.disc_prepare_busy_text = h.disc_ready_text = nullptr;
        h.rebuild_busy_text = h.build_done_text = nullptr;
        h.setup_needs_build = 0;
        h.needs_toolchain = 0;
        h.disc_step_button = h.disc_step_note = h.track_image_hint = nullptr;
        h.setup_flag_a = 0;
    }
    if (!h.needs_toolchain) {
        h.toolchain_present = nullptr;
        h.toolchain_ensure = nullptr;
        h.toolchain_version = nullptr;
        h.toolchain_missing_text = nullptr;
    }
    // The disc set: the first entries with an expected path.
    m->discs = nullptr;
    m->disc_count = 0;
    if (c->discs && c->disc_count > 0) {
        int n = 0;
        int limit = c->disc_count < kLauncherMaxDiscs ? c->disc_count : kLauncherMaxDiscs;
        while (n < limit && c->discs[n].expected_path && c->discs[n].expected_path[0]) ++n;
        if (n > 0) {
            m->discs = c->discs;
            m->disc_count = n;
        }
    }
    // The copied config is brought in line with the trimmed set, so that both places give the same
    // count.
    h.discs = m->discs;
    h.disc_count = m->disc_count;
}

void launcher_model_init(LauncherModel *m, const RecompLauncherCSettings *settings,
                         const RecompLauncherCConfig *config, const char *game_path) {
    if (!m) return;
    // A worker left from an earlier run must never write into this run.
    lm_job_detach(m);
    // Clearing follows the detach, which is given the model's old contents. settings and config
    // must not point into m, as they are read after this. Every field not set below starts as
    // zero, false or empty.
    memset(static_cast<void *>(m), 0, sizeof *m);
    RecompLauncherCSettings &s = m->settings;
    RecompLauncherCConfig &h = m->host;
    if (config) {
        copy_host(m, config);
        // Taken from config because copy_host has cleared these two pointers in the copy. It runs
        // before the language is applied further down.
        if (config->translation_language && config->translation_table)
            launcher_i18n_set_host_table(config->translation_language, config->translation_table);
    } else {
        h.title = "Unknown Game";
        h.region = "";
        h.max_players = 2;
        h.media_noun = "ROM";
        h.assist_capture_slot = -1;
        h.ff_speed_min = 2;
        h.ff_speed_max = 2;
    }
    if (settings) s = *settings;
    // With netplay off the view count is 0, so the saved view falls back to 0.
    if (s.netplay_view < 0 || s.netplay_view >= h.netplay_view_count) s.netplay_view = 0;
    // disc_number counts from 1 and disc_index from 0: a saved 2 gives 1, and a saved 5 in a set
    // of three gives 2. -1 means there is no disc set.
    m->disc_index = m->disc_count > 0 ? clampi(s.disc_number - 1, 0, m->disc_count - 1) : -1;
    normalise_rewind(s);
    if (h.offers_rom_patch) {
        // A patch cannot stay enabled without a file. The source, digest and CRC texts below are
        // cleared even when patching is offered, so values from an earlier run do not carry over.
        if (!s.rom_patch_path[0]) s.rom_patch_enabled = 0;
        s.rom_patch_enabled = s.rom_patch_enabled ? 1 : 0;
    } else {
        s.rom_patch_enabled = 0;
        s.rom_patch_path[0] = '\0';
    }
    s.rom_patch_source[0] = '\0';
    s.rom_patch_digest[0] = '\0';
    s.rom_patch_crc[0] = '\0';
    // A speed below 1 means not chosen yet and takes the host's minimum instead of being clamped
    // as a real choice.
    s.ff_speed = clampi(s.ff_speed < 1 ? h.ff_speed_min : s.ff_speed, h.ff_speed_min, h.ff_speed_max);
    if (h.shortcut_key_defaults && h.shortcut_pad_defaults) {
        for (int i = 0; i < h.shortcut_count; ++i) {
            m->shortcut_key_defaults[i] = h.shortcut_key_defaults[i];
            m->shortcut_pad_defaults[i] = h.shortcut_pad_defaults[i];
            // 0 marks a shortcut that was never bound and receives the host's default.
            if (s.shortcut_keys[i] == 0) s.shortcut_keys[i] = h.shortcut_key_defaults[i];
            if (s.shortcut_pads[i] == 0) s.shortcut_pads[i] = h.shortcut_pad_defaults[i];
        }
    } else {
        // Without host defaults, the bindings the launcher started with serve as the values to
        // return to.
        memcpy(m->shortcut_key_defaults, s.shortcut_keys, sizeof m->shortcut_key_defaults);
        memcpy(m->shortcut_pad_defaults, s.shortcut_pads, sizeof m->shortcut_pad_defaults);
    }
    if (h.offers_scaling_filter) {
        s.linear_filter = s.linear_filter ? 1 : 0;
        s.sharp_fractional = s.sharp_fractional ? 1 : 0;
        // The two scaling modes exclude each other; if both were saved, the linear filter wins.
        if (s.linear_filter) s.sharp_fractional = 0;
    }
    if (h.filter_names && h.filter_count > 0)
        s.game_filter = clampi(s.game_filter, 0, h.filter_count - 1);
    if (h.offers_frame_blend) s.frame_blend = s.frame_blend ? 1 : 0;
    if (h.offers_run_ahead) s.run_ahead = clampi(s.run_ahead, 0, 4);
    // Match details belong to one session, so those saved with the settings are dropped.
    memset(&s.netplay_match, 0, sizeof s.netplay_match);
    // A name the player saved goes before the module's identity. The lobby name and the lobby
    // title below are built from the result, so this step has to come first.
    if (!s.player_name[0] && m->netplay_on)
        copy_str(s.player_name, sizeof s.player_name, np_local_identity(m));
    // Online-play defaults, used only by the online pages.
    copy_str(m->lobby_player_name, sizeof m->lobby_player_name, s.player_name);
    if (m->netplay_on) copy_str(m->lobby_url, sizeof m->lobby_url, np_current_lobby_url(m));
    if (s.player_name[0])
        snprintf(m->host_lobby_name, sizeof m->host_lobby_name, "%s's Lobby", s.player_name);
    copy_str(m->host_port, sizeof m->host_port, "7777");
    copy_str(m->public_address, sizeof m->public_address, "Detecting...");
    copy_str(m->direct_ip, sizeof m->direct_ip, "127.0.0.1");
    copy_str(m->direct_port, sizeof m->direct_port, "7777");
    m->input_delay = 6;
    m->input_prediction = 10;
    m->rollback = true;
    m->lobby_selected = -1;
    if (config && config->defaults) {
        m->host_defaults = *config->defaults;
        m->has_defaults = true;
    }
    if (!h.offers_adaptive_view) s.adaptive_view = 0;
    // Only a negative value means switched off. 0, as in a fresh record, turns the card on.
    for (int i = 0; i < 2; ++i) s.memcard_enabled[i] = s.memcard_enabled[i] >= 0 ? 1 : 0;
    // The profile has to be known before the player count, pad modes, pak ports and game file are
    // handled, since each of these reads it.
    m->profile = launcher_system_infer(config);
    // The system's limit can lower the host's: 4 players on a two-player system become 2.
    // player_limit and the room size take the lowered value.
    if (m->profile->max_players > 0) h.max_players = clampi(h.max_players, 1, m->profile->max_players);
    // The module learns the host's room size first; its answer hints at
    // rollback. A launcher started inside a lobby then takes the lobby's
    // own rollback switch and input delay.
    bool in_lobby = false;
    if (m->netplay_on) {
        // At least 2 is reported even for a one-player host. An answer of 0 turns rollback off, a
        // positive one turns it on, and a negative one keeps the default of on.
        int answer = np_room_rollback(m, clampi(h.max_players, 2, 8));
        if (answer >= 0) m->rollback = answer != 0;
        in_lobby = np_in_lobby(m);
        const RecompLauncherCNetplayCallbacks *cb = np_table(m);
        // Read after the hint on purpose: when the module has its own switch, that value is the
        // one that stays.
        if (cb && cb->rollback_enabled) m->rollback = cb->rollback_enabled(cb->context) != 0;
        if (cb && cb->frame_delay) m->input_delay = clampi(cb->frame_delay(cb->context), 2, 20);
    }
    m->player_limit = h.max_players;
    if (h.offers_pad_modes) {
        const SystemProfile *p = m->profile;
        bool has_list = p->pad_modes && p->pad_mode_count > 0;
        for (int i = 0; i < 8; ++i) {
            if (h.offers_pad_mode_choice) {
                if (has_list) {
                    bool found = false;
                    for (int k = 0; k < p->pad_mode_count; ++k)
                        if (p->pad_modes[k].value == s.pad_mode[i]) found = true;
                    // A mode the system does not list becomes its first entry. Systems without a
                    // list use 1 for an unset mode.
                    if (!found) s.pad_mode[i] = p->pad_modes[0].value;
                } else if (s.pad_mode[i] == 0) {
                    s.pad_mode[i] = 1;
                }
                // Input source 1 forces mode 2 on systems without a mode list, whatever was saved.
                // It follows the default above, so it has the last word.
                if (s.input_source[i] == 1 && !has_list) s.pad_mode[i] = 2;
            } else {
                s.pad_mode[i] = h.fixed_pad_mode;
            }
        }
    }
    for (int port = 0; port < launcher_model_pak_ports(m); ++port) lm_inspect_tpak(m, port);
    if (h.aspect_names && h.aspect_count > 0) {
        s.aspect = clampi(s.aspect, 0, h.aspect_count - 1);
    } else if (h.aspect_mask) {
        int a = clampi(s.aspect, 0, 2);
        while (a > 0 && !(h.aspect_mask & (1 << a))) --a;
        s.aspect = a;
    }
    s.display_layout = h.layout_names && h.layout_count > 0
                           ? clampi(s.display_layout, 0, h.layout_count - 1)
                           : 0;
    if (h.offers_window_size && !in_list(s.window_width, kWindowWidths, 4)) s.window_width = 960;
    if (h.offers_supersampling) {
        // 0 and 1 both mean no extra sampling, and 1 is the form kept from here on.
        if (s.supersampling == 0) s.supersampling = 1;
        s.supersampling = clampi(s.supersampling, 1, 4);
    }
    launcher_model_apply_internal_resolution_settings(m);
    if (h.offers_screen_kind) {
        int count = 0;
        screen_kind_vocab(m, &count);
        // The valid range comes from the vocabulary chosen for this model, so the same saved
        // number can be clamped differently for another system.
        s.screen_kind = clampi(s.screen_kind, 0, count - 1);
    }
    if (h.offers_texture_filter) s.texture_filter = s.texture_filter ? 1 : 0;
    if (h.offers_fmv_filter && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    launcher_model_apply_renderer_settings(m);
    if (h.offers_frame_interp && !in_list(s.interp_fps, kInterpFpsTable, 6)) s.interp_fps = 0;
    if (h.offers_vsync && (s.vsync < 1 || s.vsync > 3)) s.vsync = 1;
    s.ui_language = h.language_count > 0 ? clampi(s.ui_language, 0, h.language_count - 1) : 0;
    launcher_model_apply_ui_language(m);
    for (int i = 0; i < 4; ++i) {
        // Slots beyond the host's options, and options without values, are reset to 0, so a saved
        // index cannot point outside a value list.
        int values = i < h.option_count ? h.options[i].value_count : 0;
        s.host_option_value[i] = values > 0 ? clampi(s.host_option_value[i], 0, values - 1) : 0;
    }
    if (h.offers_deadzone) {
        // Integer division rounds down to a step of 5: 23 becomes 20, and 57 becomes 55 and is
        // then limited to 50. Both entries take the first one's value.
        int dz = clampi(s.deadzone[0] / 5 * 5, 0, 50);
        s.deadzone[0] = s.deadzone[1] = dz;
    }
    if (h.offers_mouse_source) {
        // A sensitivity of 0 or less marks settings in which the mouse was never set up, so the
        // whole group gets its defaults. Later starts see a positive value and leave the player's
        // other mouse choices alone.
        if (s.mouse_sensitivity <= 0.0f) {
            s.input_source[0] = 1;
            s.mouse_enabled = 1;
            s.mouse_sensitivity = 0.06f;
            s.mouse_invert_x = 0;
            s.mouse_invert_y = 1;
            s.mouse_buttons[0] = 0;
            s.mouse_buttons[1] = 2;
            s.mouse_buttons[2] = -1;
        } else {
            s.mouse_sensitivity = clampf(s.mouse_sensitivity, 0.01f, 0.5f);
        }
    }
    // Here too 0 means never set and gives 1.0, while a positive value is held between 0.25 and 4.
    if (h.offers_gyro)
        s.gyro_sensitivity = s.gyro_sensitivity > 0.0f ? clampf(s.gyro_sensitivity, 0.25f, 4.0f) : 1.0f;
    if (m->profile->has_ws_cells) s.ws_cells = s.ws_cells == 0 ? 8 : clampi(s.ws_cells, 1, 16);
    // The game file, or the one the cache remembers when it no longer opens.
    char cached[kLauncherPathSize];
    // The cached path is used only when the given one does not open. If neither works, the given
    // path is still selected, so the page can show which file was asked for.
    if (lm_load_cached_rom_path(config, game_path, cached, sizeof cached))
        launcher_model_set_rom(m, cached);
    else
        launcher_model_set_rom(m, game_path);
    launcher_model_password_reload(m);
    lm_inspect_memcard(m, 0);
    lm_inspect_memcard(m, 1);
    // UI state.
    m->view = LAUNCHER_VIEW_DASHBOARD;
    // The page and job fields are set after the game file, so whatever selecting it did to them
    // does not carry into the first page.
    m->exit_request = LAUNCHER_ACTION_NONE;
    m->config_player = 0;
    m->setup_open = false;
    m->toolchain_ready = true;
    m->toolchain_auto_download = true;
    m->job_running = false;
    // Below 0 means there is no progress to show, as opposed to a job standing at 0.
    m->job_progress = -1.0f;
    m->built = false;
    // Must come before the wizard decision below, which reads bios_usable and bios_needs_regen.
    launcher_model_refresh_bios_status(m);
    if (h.start_in_netplay && m->netplay_on) {
        // Follows the reset to the dashboard, which would otherwise overwrite this page. Going
        // through the setter also tells the host that online play has begun.
        launcher_model_set_view(m, LAUNCHER_VIEW_NETPLAY);
        m->netplay_auto_start = true;
        // The host's title replaces the one made from the player's name only when the launcher
        // starts inside a lobby.
        if (in_lobby && h.start_lobby_name && h.start_lobby_name[0])
            copy_str(m->host_lobby_name, sizeof m->host_lobby_name, h.start_lobby_name);
    }
    if (h.setup_wizard) {
        // "--" means the file was missing, empty or not readable, so a path that no longer works
        // opens the setup just as a missing choice does.
        bool no_game = !m->rom_selected || !m->size_label[0] || strcmp(m->size_label, "--") == 0;
        // A BIOS that merely needs regenerating does not force the setup open.
        bool bios_block = h.needs_bios && !m->bios_usable && !m->bios_needs_regen;
        if (h.force_setup || no_game || bios_block) m->setup_open = true;
    }
    if (h.needs_toolchain) {
        // The host's callback receives a model whose settings, game and page are already in place,
        // but whose toolchain fields are still empty.
        m->toolchain_present = h.toolchain_present && h.toolchain_present(m);
        if (!m->toolchain_present) {
            const char *text = h.toolchain_missing_text ? h.toolchain_missing_text() : nullptr;
            if (text && text[0]) copy_str(m->job_status, sizeof m->job_status, text);
        } else if (h.toolchain_version) {
            char name[64] = {}, version[64] = {};
            // True means an update is waiting. On false, a name or version the host filled in is
            // still kept for display, without raising the update flag.
            if (h.toolchain_version(name, sizeof name, version, sizeof version)) {
                m->toolchain_update_available = true;
                copy_str(m->toolchain_name, sizeof m->toolchain_name, name);
                copy_str(m->toolchain_version, sizeof m->toolchain_version, version);
            } else {
                if (name[0]) copy_str(m->toolchain_name, sizeof m->toolchain_name, name);
                if (version[0]) copy_str(m->toolchain_version, sizeof m->toolchain_version, version);
            }
        }
        // With the setup closed there is nothing to wait for. With it open, the toolchain must be
        // present and have no update pending, unless that update was skipped. This depends on
        // setup_open, so it comes after the wizard decision.
        m->toolchain_step_done = !m->setup_open ||
                                 (m->toolchain_present && (!m->toolchain_update_available ||
                                                           m->toolchain_update_skipped));
    } else {
        // A host without a toolchain gets both flags set, so tests for a finished step pass
        // without a special case.
        m->toolchain_step_done = true;
        m->toolchain_present = true;
    }
    int slots = m->profile->pad_button_count > 0 ? m->profile->pad_button_count : 12;
    // The profile may list more buttons than the label arrays have room for, so the count is cut
    // to their size.
    if (slots > kLauncherBindSlots) slots = kLauncherBindSlots;
    for (int i = 0; i < slots; ++i) {
        // kP1Defaults has 12 names, so slots from 12 on get "(unbound)" instead of reading past
        // the table. The second player starts with no keys, and neither player has pad labels.
        copy_str(m->key_labels[0][i], kLauncherLabelSize, i <= 11 ? kP1Defaults[i] : "(unbound)");
        copy_str(m->key_labels[1][i], kLauncherLabelSize, "(unbound)");
        copy_str(m->pad_labels[0][i], kLauncherLabelSize, "(unbound)");
        copy_str(m->pad_labels[1][i], kLauncherLabelSize, "(unbound)");
    }
    for (auto &label : m->hotkey_labels) label[0] = '\0';
}

// Null means there is no text for the code, either because it is empty or because it is unknown;
// the caller must handle that. The texts are constants and must not be freed. The flag changes the
// wording for relay_unavailable alone.
const char *launcher_model_relay_error_text(const char *code, bool no_spectator_wording) {
    if (!code || !code[0]) return nullptr;
    if (strcmp(code, "ice_not_connected") == 0)
        return "Couldn't start: not every player has a connection to the host yet. Wait for each "
               "seat to show connected, remove anyone stuck, and press Play again. Spectators "
               "can't join a match carried by the host.";
    if (strcmp(code, "host_relay_unproven") == 0)
        return "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for "
               "every seat to show connected, then press Play again.";
    if (strcmp(code, "host_relay_spectators") == 0)
        return "A match carried by the host can't include spectators. Remove them and press Play "
               "again.";
    // With the flag set, the advice about ports and UPnP is left out and the text speaks of a
    // missing connection.
    if (strcmp(code, "relay_unavailable") == 0)
        return no_spectator_wording
                   ? "Couldn't start through the host. A guest has no connection to you yet. Wait "
                     "for each seat to show connected and remove any spectators."
                   : "Couldn't start through the host. A guest can't reach your port, or no "
                     "public endpoint was found. Check port forwarding/UPnP and remove any "
                     "spectators.";
    return nullptr;
}
