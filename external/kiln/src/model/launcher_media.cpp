// Disc sets of multi-disc games, the disc check, and the inspection of the
// host's memory cards and transfer paks.
#include <cstdio>
#include <cstring>

#include "launcher_model.h"

namespace {

// Tracks which file each disc of a set uses, checks the selected disc and inspects the host's
// media, keeping the results in the LauncherModel passed in. A disc's path is the player's own
// choice if there is one, otherwise the host's expected path; readiness, selection and sibling
// filling all go through that lookup. Changing the selected disc or its path also hands the new
// path to launcher_model_set_rom. Disc, memory card and Transfer Pak results are reset before the
// new inspection, so an early exit does not leave an old success standing.
constexpr const char kSbiError[] =
    "Select a supported disc first, then select its matching SBI file.";

// A fixed retail serial for the built-in disc answer of hosts without a
// disc check of their own.
constexpr const char kBuiltinSerial[] = "SLUS-00001";

// Guards the per-disc arrays: a null model, a negative index or one at or past disc_count is
// refused.
bool in_set(const LauncherModel *m, int i) { return m && i >= 0 && i < m->disc_count; }

} // namespace

// ---- Stems and tokens -----------------------------------------------------------

void lm_path_stem(const char *path, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!path) return;
    const char *name = path;
    // Both separators count on every platform, so the name starts after the last of either.
    for (const char *s = path; *s; ++s)
        if (*s == '/' || *s == '\\') name = s + 1;
    const char *dot = strrchr(name, '.');
    // A dot that opens the name is not an extension: ".cue" stays whole, while "Game (Disc 1).CUE"
    // gives "game (disc 1)".
    size_t n = dot && dot != name ? size_t(dot - name) : strlen(name);
    // Capped at 127 characters whatever the buffer size, which matches the 128-byte buffers in
    // lm_path_eq.
    if (n > 127) n = 127;
    if (n > size - 1) n = size - 1;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        // Only ASCII letters are lowered; other bytes pass unchanged, independent of the locale.
        out[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    out[n] = '\0';
}

// Looser than path equality: after an exact match fails, only the lowered stems are compared, so
// folder and extension are ignored and "a/Game.cue" equals "b/GAME.bin". Null or empty paths match
// nothing, not even each other.
bool lm_path_eq(const char *a, const char *b) {
    if (!a || !b || !a[0] || !b[0]) return false;
    if (strcmp(a, b) == 0) return true;
    char sa[128], sb[128];
    lm_path_stem(a, sa, sizeof sa);
    lm_path_stem(b, sb, sizeof sb);
    return sa[0] && strcmp(sa, sb) == 0;
}

// The first match wins when several discs share a stem; -1 means that none matches.
int lm_disc_index_for_path(const LauncherModel *m, const char *path) {
    if (!m) return -1;
    for (int i = 0; i < m->disc_count; ++i)
        if (lm_path_eq(launcher_model_disc_path(m, i), path)) return i;
    return -1;
}

// Copies source to out, replacing the number after each occurrence of word, and returns how many
// were replaced. With word "disc", a blank, from 1 and to 2, "Disc 1/Game (Disc 1).cue" becomes
// "Disc 2/Game (Disc 2).cue" and the result is 2. A result of 0 means no match or too little room;
// in the latter case out may lack its terminator, so callers use it only when the count is
// positive.
int lm_swap_disc_token(const char *source, const char *word, bool with_blank, int from_number,
                       int to_number, char *out, size_t capacity) {
    if (!source || !word || !word[0] || !out || capacity == 0) return 0;
    char from[16], to[16];
    snprintf(from, sizeof from, "%d", from_number);
    snprintf(to, sizeof to, "%d", to_number);
    size_t wl = strlen(word), fl = strlen(from), tl = strlen(to);
    size_t len = 0;
    int count = 0;
    const char *s = source;
    while (*s) {
        bool match = true;
        for (size_t k = 0; k < wl && match; ++k) {
            char c = s[k], w = word[k];
            // The end of source ends the match here, before the loop could read past the
            // terminator.
            if (!c) match = false;
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (w >= 'A' && w <= 'Z') w = char(w - 'A' + 'a');
            match = match && c == w;
        }
        size_t p = wl;
        if (match && with_blank) match = s[p++] == ' ';
        if (match) match = strncmp(s + p, from, fl) == 0;
        // A further digit means a longer number: looking for 1 must not turn "Disc 10" into "Disc
        // 20".
        if (match) match = !(s[p + fl] >= '0' && s[p + fl] <= '9');
        if (match) {
            // Using >= keeps one byte free for the final terminator.
            if (len + p + tl >= capacity) return 0;
            // The word is copied from source rather than from the parameter, so its original case
            // survives.
            memcpy(out + len, s, p);
            len += p;
            memcpy(out + len, to, tl);
            len += tl;
            s += p + fl;
            ++count;
        } else {
            if (len + 1 >= capacity) return 0;
            out[len++] = *s++;
        }
    }
    out[len] = '\0';
    return count;
}

// ---- The set ----------------------------------------------------------------------

int launcher_model_disc_count(const LauncherModel *m) { return m ? m->disc_count : 0; }

// An index past the end is clamped to the last disc here (7 of 3 discs gives 2), without changing
// the model.
int launcher_model_disc_selected(const LauncherModel *m) {
    if (!m || m->disc_count <= 0) return -1;
    return clampi(m->disc_index, 0, m->disc_count - 1);
}

int launcher_model_disc_number(const LauncherModel *m, int i) {
    if (!in_set(m, i)) return 0;
    int n = m->discs[i].number;
    // Host numbers below 1 count as unset and fall back to the position: index 1 becomes disc 2.
    return n < 1 ? i + 1 : n;
}

const char *launcher_model_disc_label(LauncherModel *m, int i) {
    if (!in_set(m, i)) return "";
    if (m->discs[i].label && m->discs[i].label[0]) return m->discs[i].label;
    // Each disc has its own buffer in the model, so building one label does not overwrite
    // another's.
    snprintf(m->disc_label_buf[i], sizeof m->disc_label_buf[i], "Disc %d",
             launcher_model_disc_number(m, i));
    return m->disc_label_buf[i];
}

const char *launcher_model_disc_path(const LauncherModel *m, int i) {
    if (!in_set(m, i)) return "";
    if (m->disc_user_path[i][0]) return m->disc_user_path[i];
    return m->discs[i].expected_path ? m->discs[i].expected_path : "";
}

const char *launcher_model_disc_suggested_name(const LauncherModel *m, int i) {
    if (!in_set(m, i) || !m->discs[i].expected_path) return "";
    const char *p = m->discs[i].expected_path;
    for (const char *s = p; *s; ++s)
        if (*s == '/' || *s == '\\') p = s + 1;
    return p;
}

bool launcher_model_disc_ready(const LauncherModel *m, int i) {
    return in_set(m, i) && lm_path_readable(launcher_model_disc_path(m, i));
}

int launcher_model_discs_ready_count(const LauncherModel *m) {
    int n = 0;
    for (int i = 0; m && i < m->disc_count; ++i) n += launcher_model_disc_ready(m, i);
    return n;
}

// Brings disc_index, the game file and settings.disc_number into agreement. A game file that
// matches a disc selects it; a selected one that matches none becomes the current disc's own path.
void lm_bind_disc_selection(LauncherModel *m) {
    if (!m) return;
    if (m->disc_count <= 0) {
        m->disc_index = -1;
        return;
    }
    // Must precede the branches below, since disc_index is used there as an array index.
    if (m->disc_index < 0 || m->disc_index >= m->disc_count) m->disc_index = 0;
    int found = m->rom_path[0] ? lm_disc_index_for_path(m, m->rom_path) : -1;
    if (found >= 0)
        m->disc_index = found;
    else if (m->rom_selected)
        copy_str(m->disc_user_path[m->disc_index], kLauncherPathSize, m->rom_path);
    m->settings.disc_number = launcher_model_disc_number(m, m->disc_index);
}

void launcher_model_select_disc(LauncherModel *m, int i) {
    if (!in_set(m, i) || i == m->disc_index) return;
    m->disc_index = i;
    char path[kLauncherPathSize];
    // The lookup may return a pointer into the model, so a copy keeps the argument stable while
    // launcher_model_set_rom changes that model.
    copy_str(path, sizeof path, launcher_model_disc_path(m, i));
    launcher_model_set_rom(m, path);
}

void launcher_model_set_disc_path(LauncherModel *m, int i, const char *path) {
    if (!in_set(m, i)) return;
    char chosen[kLauncherPathSize];
    copy_str(chosen, sizeof chosen, path);
    // An SBI file does not replace the disc directly: the host combines it with the disc's current
    // path and returns the path to store. If that fails, the disc keeps its old path.
    if (lm_is_sbi_path(chosen)) {
        m->job_error[0] = '\0';
        const char *current = launcher_model_disc_path(m, i);
        if (!current[0] || !m->host.sbi_resolve) {
            copy_str(m->job_error, sizeof m->job_error, kSbiError);
            return;
        }
        char resolved[kLauncherPathSize] = {};
        char game[kLauncherPathSize];
        copy_str(game, sizeof game, current);
        if (!m->host.sbi_resolve(game, chosen, resolved, sizeof resolved, m->job_error,
                                 sizeof m->job_error))
            return;
        copy_str(chosen, sizeof chosen, resolved);
    }
    copy_str(m->disc_user_path[i], kLauncherPathSize, chosen);
    if (i == m->disc_index) launcher_model_set_rom(m, chosen);
}

// Derives missing discs' paths from the first ready disc and returns how many were filled. Discs
// already ready, or sharing the base's number, are left alone.
int launcher_model_autofill_sibling_discs(LauncherModel *m) {
    if (!m || m->disc_count < 2) return 0;
    static const char *const kWords[2] = {"disc", "cd"};
    int base = -1;
    for (int i = 0; i < m->disc_count && base < 0; ++i)
        if (launcher_model_disc_ready(m, i)) base = i;
    if (base < 0) return 0;
    char source[kLauncherPathSize];
    copy_str(source, sizeof source, launcher_model_disc_path(m, base));
    int from = launcher_model_disc_number(m, base);
    int filled = 0;
    for (int i = 0; i < m->disc_count; ++i) {
        int to = launcher_model_disc_number(m, i);
        if (i == base || to == from || launcher_model_disc_ready(m, i)) continue;
        bool done = false;
        // Tries "disc 2", "disc2", "cd 2" and "cd2" in that order, and stores the first candidate
        // that exists on disk.
        for (int w = 0; w < 2 && !done; ++w)
            for (int blank = 1; blank >= 0 && !done; --blank) {
                char candidate[kLauncherPathSize];
                if (lm_swap_disc_token(source, kWords[w], blank != 0, from, to, candidate,
                                       sizeof candidate) > 0 &&
                    lm_path_exists(candidate)) {
                    copy_str(m->disc_user_path[i], kLauncherPathSize, candidate);
                    done = true;
                    ++filled;
                }
            }
    }
    return filled;
}

// ---- The disc check ---------------------------------------------------------------

void run_verify(LauncherModel *m) {
    if (!m || !m->profile || m->profile->disc_kind != 1) return;
    memset(&m->disc_info, 0, sizeof m->disc_info);
    if (m->rom_selected && m->host.disc_verify) {
        RecompLauncherCDiscInfo answer;
        memset(&answer, 0, sizeof answer);
        // The host's check is final: if it refuses, disc_info stays zeroed and no later fallback
        // runs.
        if (m->host.disc_verify(m->rom_path, &answer)) m->disc_info = answer;
        return;
    }
    // This check can run without a selected game file; if it gives no answer, the built-in one
    // follows.
    if (m->profile->disc_check) {
        RecompLauncherCDiscInfo answer;
        memset(&answer, 0, sizeof answer);
        if (m->profile->disc_check(m, &answer)) {
            m->disc_info = answer;
            return;
        }
    }
    if (!m->rom_selected) return;
    copy_str(m->disc_info.serial, sizeof m->disc_info.serial, kBuiltinSerial);
    copy_str(m->disc_info.region, sizeof m->disc_info.region,
             m->host.region && m->host.region[0] ? m->host.region : "NTSC-U");
    m->disc_info.iso_header_ok = 1;
    m->disc_info.verdict = 1;
}

// ---- Host media -------------------------------------------------------------------

void lm_inspect_memcard(LauncherModel *m, int port) {
    if (!m || port < 0 || port > 1) return;
    m->memcard_valid[port] = false;
    m->memcard_inspected[port] = false;
    if (!m->host.memcard_inspect || !m->settings.memcard_path[port][0]) return;
    RecompLauncherCMemcardInfo answer;
    memset(&answer, 0, sizeof answer);
    if (!m->host.memcard_inspect(m->settings.memcard_path[port], &answer)) return;
    uint16_t mask = 0;
    // Block n sets bit n, so blocks 0 and 2 in use give 5; 15 blocks fit in 16 bits.
    for (int n = 0; n < 15; ++n)
        if (answer.blocks[n]) mask = uint16_t(mask | (1u << n));
    m->memcard_mask[port] = mask;
    m->memcard_valid[port] = answer.status != 0;
    // Set only after the host answered. The mask is not cleared on failure, so it has meaning only
    // while this flag is true.
    m->memcard_inspected[port] = true;
}

int lm_memcard_enabled_from_host(const LauncherModel *m, int port) {
    if (!m || port < 0 || port > 1) return 0;
    return m->settings.memcard_enabled[port] >= 0 ? 1 : 0;
}

void lm_inspect_tpak(LauncherModel *m, int port) {
    if (!m || port < 0 || port > 3) return;
    memset(&m->tpak_info[port], 0, sizeof m->tpak_info[port]);
    m->tpak_readable[port] = false;
    if (!m->host.tpak_inspect || !m->settings.tpak_game_path[port][0]) return;
    RecompLauncherCTpakInfo answer;
    memset(&answer, 0, sizeof answer);
    // An unset save path is passed to the host as null, not as an empty string.
    const char *save = m->settings.tpak_save_path[port][0] ? m->settings.tpak_save_path[port] : nullptr;
    if (m->host.tpak_inspect(m->settings.tpak_game_path[port], save, &answer)) {
        m->tpak_info[port] = answer;
        m->tpak_readable[port] = true;
    }
}
