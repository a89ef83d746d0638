/*
 * Moves settings between a struct and a sectioned key=value text file, driven by one table whose
 * rows give the section, key, field position, type and range. Loading splits each line, finds its
 * row and stores the value if it passes that row's checks; otherwise the field keeps what the
 * caller put there. Saving compares the current settings with a snapshot and writes the keys that
 * differ, so the snapshot must hold the values from before the edits. Both directions do nothing
 * unless the config names the supported console, and both skip table rows whose feature the config
 * does not offer.
 */
#include "launcher_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher_text.h"

using S = RecompLauncherCSettings;
using C = RecompLauncherCConfig;
using T = LauncherSettingType;

// Each macro expands to two initialisers, byte offset and size, so one table can reach fields of
// different types through raw bytes. With CAMPO_N, index 1 lands one element past the array's
// start.
#define CAMPO(f) offsetof(S, f), sizeof(S::f)
#define CAMPO_N(f, i) offsetof(S, f) + (i) * sizeof(S::f[0]), sizeof(S::f[0])

// Limits are inclusive, and a null feature pointer means the row is always offered. Loading and
// saving copy non-text fields as four bytes, so such a row must name a 32-bit integer field. Text
// rows ignore the limits.
const LauncherSettingRow kSettings[kLauncherSettingRows] = {
    {"Graphics", "WindowScale", CAMPO(window_scale), nullptr, T::integer, 1, 8},
    {"Graphics", "Fullscreen", CAMPO(fullscreen), nullptr, T::integer, 0, 2},
    {"Graphics", "IgnoreAspectRatio", CAMPO(ignore_aspect), nullptr, T::boolean, 0, 1},
    {"Graphics", "LinearFiltering", CAMPO(linear_filter), nullptr, T::boolean, 0, 1},
    {"Graphics", "OutputMethod", CAMPO(output_method), nullptr, T::output_method, 0, 2},
    {"Graphics", "Shader", CAMPO(shader_path), &C::offers_shader, T::text, 0, 0},
    {"Graphics", "DisplayAspect", CAMPO(aspect), &C::offers_display_aspect, T::aspect, 0, 2},
    {"Graphics", "FrameBlend", CAMPO(frame_blend), &C::offers_frame_blend, T::boolean, 0, 1},
    {"Graphics", "VSync", CAMPO(vsync), &C::offers_vsync, T::vsync, 1, 3},
    {"Graphics", "Renderer", CAMPO(renderer_id), &C::offers_renderer, T::text, 0, 0},
    {"Sound", "EnableAudio", CAMPO(audio_enabled), nullptr, T::boolean, 0, 1},
    {"Sound", "AudioFreq", CAMPO(audio_rate), nullptr, T::integer, 8000, 96000},
    {"Sound", "Volume", CAMPO(volume), nullptr, T::integer, 0, 100},
    {"Sound", "Msu1Enabled", CAMPO(msu1_enabled), &C::offers_msu1, T::boolean, 0, 1},
    {"Sound", "Msu1Dir", CAMPO(msu1_dir), &C::offers_msu1, T::text, 0, 0},
    {"General", "SkipLauncher", CAMPO(skip_launcher), nullptr, T::boolean, 0, 1},
    {"General", "RunAhead", CAMPO(run_ahead), &C::offers_run_ahead, T::integer, 0, 4},
    {"Rewind", "Enabled", CAMPO(rewind_enabled), &C::offers_rewind, T::boolean, 0, 1},
    {"Rewind", "Depth", CAMPO(rewind_depth), &C::offers_rewind, T::integer, 1, 600},
    {"Rewind", "Interval", CAMPO(rewind_interval), &C::offers_rewind, T::integer, 1, 60},
    {"Controller", "SourceP1", CAMPO_N(input_source, 0), nullptr, T::integer, 0, 2},
    {"Controller", "SourceP2", CAMPO_N(input_source, 1), nullptr, T::integer, 0, 2},
    {"GamepadMap", "Deadzone", CAMPO_N(deadzone, 0), nullptr, T::integer, 0, 100},
    {"GamepadMap", "DeadzoneP2", CAMPO_N(deadzone, 1), nullptr, T::integer, 0, 100},
    {"Controller", "GuidP1", CAMPO_N(pad_guid, 0), nullptr, T::text, 0, 0},
    {"Controller", "GuidP2", CAMPO_N(pad_guid, 1), nullptr, T::text, 0, 0},
};

#undef CAMPO
#undef CAMPO_N

namespace {

constexpr size_t kLineBytes = 2048;
constexpr size_t kSectionChars = 63;

// The words of the typed values, by stored value; the aliases each word
// list accepts on reading come after the stored one.
struct Parola {
    const char *word;
    int32_t value;
};
// value_text indexes this list by the stored value, so entry n must carry value n, and the row's
// maximum must stay below the entry count.
constexpr Parola kOutputWords[] = {{"SDL", 0}, {"SDL-Software", 1}, {"OpenGL", 2}};
// The file's numbers differ from the stored ones: "0" is stored as 2 and "1" as 1. A field holding
// 0 is outside the row's 1..3 and is not saved.
constexpr Parola kVsyncWords[] = {{"1", 1}, {"true", 1}, {"0", 2}, {"false", 2}, {"adaptive", 3}};
constexpr Parola kAspectWords[] = {{"4:3", 0}, {"CRT", 0},          {"0", 0},
                                   {"8:7", 1}, {"SquarePixels", 1}, {"1", 1},
                                   {"1:1", 2}, {"SquareFrame", 2},  {"2", 2}};

bool iequal(const char *a, const char *b) {
    return ini_ieq(a, strlen(a), b);
}

template <size_t N>
bool word_value(const Parola (&words)[N], const char *text, int32_t *out) {
    for (const Parola &p : words)
        if (iequal(text, p.word)) {
            *out = p.value;
            return true;
        }
    return false;
}

bool parse_int(const char *text, int32_t *out) {
    if (!*text) return false;
    // strtol sets errno only on failure, so an old error would otherwise reject a good number.
    errno = 0;
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    // The whole text must be a decimal number: "12x" stops at 'x' and is refused. The INT32 limits
    // matter where long has 64 bits.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

const char *settings_path(const C *config) {
    return config->ini_path && *config->ini_path ? config->ini_path : "config.ini";
}

bool offered(const LauncherSettingRow &row, const C *config) {
    return !row.feature || config->*(row.feature) != 0;
}

// Trims in place: the end is cut inside the caller's buffer and the result points into it, so the
// buffer must be writable and outlive the result.
char *trim(char *s) {
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        ++s;
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
        s[--n] = '\0';
    return s;
}

void store(const LauncherSettingRow &row, S *settings, char *value) {
    uint8_t *field = reinterpret_cast<uint8_t *>(settings) + row.offset;
    if (row.type == T::text) {
        const size_t n = strlen(value);
        // Text that does not fit with its terminator is dropped whole, not shortened, and the
        // field keeps its earlier value.
        if (n + 1 > row.size) return;
        memcpy(field, value, n + 1);
        return;
    }
    // Trailing comments are cut only here, after text rows have returned, so a path may contain
    // '#' or ';'. "48000 ; rate" becomes "48000 " and is then trimmed.
    value[strcspn(value, "#;")] = '\0';
    value = trim(value);
    int32_t v = 0;
    bool ok = false;
    switch (row.type) {
    case T::output_method:
        ok = word_value(kOutputWords, value, &v);
        break;
    case T::vsync:
        ok = word_value(kVsyncWords, value, &v);
        break;
    case T::aspect:
        ok = word_value(kAspectWords, value, &v);
        break;
    case T::boolean:
        if (iequal(value, "true")) {
            v = 1, ok = true;
            break;
        }
        if (iequal(value, "false")) {
            v = 0, ok = true;
            break;
        }
        // Anything other than true or false is read as a number within the row's 0..1, so "1"
        // works and "2" is refused.
        [[fallthrough]];
    case T::integer:
        ok = parse_int(value, &v) && v >= row.min && v <= row.max;
        break;
    case T::text:
        break;
    }
    if (ok) memcpy(field, &v, sizeof v);
}

// The stored value as the file's word, in the row's buffer.
void value_text(const LauncherSettingRow &row, int32_t v, char *out, size_t size) {
    // Expects a value already checked against the row's limits, as launcher_settings_save does;
    // the output word lookup has no check of its own.
    switch (row.type) {
    case T::output_method:
        copy_str(out, size, kOutputWords[v].word);
        return;
    case T::aspect:
        copy_str(out, size, v == 0 ? "4:3" : v == 1 ? "8:7" : "1:1");
        return;
    case T::vsync:
        copy_str(out, size, v == 2 ? "0" : v == 3 ? "adaptive" : "1");
        return;
    default:
        snprintf(out, size, "%d", static_cast<int>(v));
        return;
    }
}

} // namespace

bool launcher_settings_supported(const C *config) {
    return config && config->console_name && iequal(config->console_name, "SUPER NINTENDO");
}

void launcher_settings_load(S *settings, const C *config) {
    if (!settings || !launcher_settings_supported(config)) return;
    IniLines lines;
    if (!ini_lines_open(&lines, settings_path(config))) return;
    char buf[kLineBytes];
    char section[kSectionChars + 1] = "";
    bool cut = false;
    while (ini_lines_next(&lines, buf, sizeof buf, &cut)) {
        // A line that does not fit is skipped whole: neither its head nor
        // its tail is read as a setting.
        if (cut) continue;
        char *line = trim(buf);
        if (!*line || *line == '#' || *line == ';') continue;
        if (*line == '[') {
            char *close = strchr(line, ']');
            if (!close) {
                // A header without ']' clears the section, so the keys below it match no row
                // instead of landing in the previous section.
                section[0] = '\0';
                continue;
            }
            *close = '\0';
            copy_str(section, sizeof section, trim(line + 1));
            continue;
        }
        // Splits at the first '=', so the value itself may contain more of them.
        char *eq = strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        char *key = trim(line);
        char *value = trim(eq + 1);
        for (const LauncherSettingRow &row : kSettings) {
            if (!offered(row, config) || !iequal(section, row.section) || !iequal(key, row.key))
                continue;
            // Reading goes on to the end of the file, so when a key is repeated the last
            // acceptable value wins.
            store(row, settings, value);
            break;
        }
    }
    ini_lines_close(&lines);
}

void launcher_settings_save(const S *current, const S *snapshot, const C *config) {
    if (!current || !snapshot || !launcher_settings_supported(config)) return;
    const char *path = settings_path(config);
    for (const LauncherSettingRow &row : kSettings) {
        if (!offered(row, config)) continue;
        const uint8_t *a = reinterpret_cast<const uint8_t *>(current) + row.offset;
        const uint8_t *b = reinterpret_cast<const uint8_t *>(snapshot) + row.offset;
        if (row.type == T::text) {
            const char *ta = reinterpret_cast<const char *>(a);
            const char *tb = reinterpret_cast<const char *>(b);
            // strcmp needs a terminator inside both fields; a row lacking one is skipped.
            if (!memchr(ta, '\0', row.size) || !memchr(tb, '\0', row.size)) continue;
            // A line break inside the value would spill into a further line of the file, so such
            // text is not written.
            if (strcmp(ta, tb) == 0 || strpbrk(ta, "\r\n")) continue;
            launcher_ini_kv_write(path, row.section, row.key, ta);
            continue;
        }
        int32_t va, vb;
        memcpy(&va, a, sizeof va);
        memcpy(&vb, b, sizeof vb);
        if (va == vb || va < row.min || va > row.max) continue;
        char text[16];
        value_text(row, va, text, sizeof text);
        launcher_ini_kv_write(path, row.section, row.key, text);
    }
    // A changed source is also written as a true/false key, beside the table's SourceP1 or
    // SourceP2. Going from 1 to 2 for the first player gives EnableGamepad1 "true"; going from 0
    // to 1 gives "false". Loading does not read these keys.
    for (int player = 0; player < 2; ++player) {
        if (current->input_source[player] == snapshot->input_source[player]) continue;
        launcher_ini_kv_write(path, "GamepadMap", player == 0 ? "EnableGamepad1" : "EnableGamepad2",
                              current->input_source[player] == 2 ? "true" : "false");
    }
}
