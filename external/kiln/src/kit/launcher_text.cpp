/*
 * Reads and rewrites the launcher's small text files and holds the string helpers for parsing
 * them. Reading loads the whole file into memory; from there a caller walks the lines with the
 * ini_lines functions, in the order open, next, close, while launcher_ini_kv_write splits them,
 * changes one key and joins them again. Saving goes through ini_write_whole, which puts a finished
 * file in place of the old one and counts the outcome in g_saves, where ini_save_counts finds it.
 */
#include "launcher_text.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The launcher opens files through the core's file functions.
#include "runtime/amiga_file.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Splits text into lines at "\n", dropping a "\r" right before a "\n" or
// the end of the data; the piece after the last "\n" is a line only when
// it is not empty.
std::vector<std::string> split_lines(const char *data, size_t n) {
    std::vector<std::string> lines;
    size_t start = 0;
    // i goes one past the last byte so that the end of the data closes a line as "\n" does.
    // "a\r\nb" gives "a" and "b"; "a\n" gives only "a", so a file split and joined again gains no
    // empty line.
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && data[i] != '\n') continue;
        size_t end = i;
        if (end > start && data[end - 1] == '\r') --end;
        if (i < n || end > start) lines.emplace_back(data + start, end - start);
        start = i + 1;
    }
    return lines;
}

bool is_header(const std::string &line, size_t *name_at, size_t *name_len) {
    size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '[') return false;
    size_t close = line.find(']', i + 1);
    *name_at = i + 1;
    *name_len = (close == std::string::npos ? line.size() : close) - (i + 1);
    return true;
}

bool is_blank_line(const std::string &line) {
    for (char c : line)
        if (!is_blank(c)) return false;
    return true;
}

} // namespace

// The result points into the caller's buffer, which is shortened in place; memory from malloc must
// be freed through the first pointer, not this one. Unlike in trim_token, p must not be null.
char *strip(char *p) {
    while (*p && isspace(static_cast<unsigned char>(*p)))
        ++p;
    size_t n = strlen(p);
    while (n > 0 && isspace(static_cast<unsigned char>(p[n - 1])))
        p[--n] = '\0';
    return p;
}

void lower_in_place(char *p) {
    for (; *p; ++p)
        *p = char(tolower(static_cast<unsigned char>(*p)));
}

void copy_str(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    if (!src) src = "";
    size_t n = strlen(src);
    if (n > size - 1) n = size - 1;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// The caller frees the result. An empty file gives a one-byte buffer holding the zero, so null
// means failure, not emptiness. A short read fails as a whole instead of returning part of a file.
uint8_t *launcher_read_whole(const char *path, size_t *length) {
    if (length) *length = 0;
    if (!path || !path[0]) return nullptr;
    FILE *f = lp_fopen(path, "rb");
    if (!f) return nullptr;
    uint8_t *data = nullptr;
    // Only a regular file has a length worth believing (a folder answers
    // a huge one).
    struct stat st;
    long size = -1;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) size = long(st.st_size);
    if (size >= 0) {
        data = static_cast<uint8_t *>(malloc(size_t(size) + 1));
        if (data && fread(data, 1, size_t(size), f) != size_t(size)) {
            free(data);
            data = nullptr;
        }
    }
    fclose(f);
    if (!data) return nullptr;
    data[size] = 0;
    if (length) *length = size_t(size);
    return data;
}

char *ini_read_whole(const char *path, size_t *count) {
    if (count) *count = 0;
    size_t n = 0;
    char *data = reinterpret_cast<char *>(launcher_read_whole(path, &n));
    if (data && count) *count = n;
    return data;
}

namespace {

// The saves of the process, counted by ini_write_whole for ini_save_counts.
struct SaveRecord {
    unsigned failed;
    unsigned done; // went through
    char last_failed_path[1024];
};
SaveRecord g_saves;

bool save_failed(const char *path, int error) {
    ++g_saves.failed;
    copy_str(g_saves.last_failed_path, sizeof g_saves.last_failed_path, path);
    fprintf(stderr, "[kkt] could not save %s: %s\n", path,
            error ? strerror(error) : "the write did not complete");
    return false;
}

} // namespace

IniSaveCounts ini_save_counts() {
    return {g_saves.failed, g_saves.done, g_saves.last_failed_path};
}

bool ini_write_whole(const char *path, const char *data, size_t count) {
    if (!path || !path[0]) return false;
    // A rewrite that stops half way (a full disk) must not cost the player
    // the file: the new text goes to a file beside it, which replaces the
    // old one only once it is completely on disk.
    std::string beside = std::string(path) + ".tmp";
    errno = 0;
    FILE *f = lp_fopen(beside.c_str(), "wb");
    if (!f) return save_failed(path, errno);
    bool written = count == 0 || fwrite(data, 1, count, f) == count;
    int error = written ? 0 : errno;
    // fwrite may only have filled the buffer, so a full disk can first show in fflush or fclose;
    // all three must succeed before the rename. error keeps the first failure, since later calls
    // may change errno.
    bool flushed = fflush(f) == 0;
    if (!flushed && !error) error = errno;
    bool closed = fclose(f) == 0;
    if (!closed && !error) error = errno;
    if (written && flushed && closed) {
        if (lp_rename(beside.c_str(), path) == 0) {
            ++g_saves.done;
            return true;
        }
        error = errno;
    }
    lp_remove(beside.c_str());
    return save_failed(path, error);
}

bool ini_lines_open(IniLines *lines, const char *path) {
    size_t n = 0;
    lines->data = launcher_read_whole(path, &n);
    lines->reader = lettore_crea(lines->data, n);
    return lines->data != nullptr;
}

bool ini_lines_next(IniLines *lines, char *buf, size_t size, bool *cut) {
    if (cut) *cut = false;
    const char *start = nullptr;
    size_t n = 0;
    // An unusable buffer is refused before lettore_riga runs, so no line is lost to it. With size
    // 8 a line of 10 characters is copied as 7 and a zero, and cut is set.
    if (!buf || size == 0 || !lettore_riga(&lines->reader, &start, &n)) return false;
    if (n > size - 1) {
        n = size - 1;
        if (cut) *cut = true;
    }
    memcpy(buf, start, n);
    buf[n] = '\0';
    return true;
}

void ini_lines_close(IniLines *lines) {
    free(lines->data);
    lines->data = nullptr;
    lines->reader = lettore_crea(nullptr, 0);
}

bool ini_ieq(const char *a, size_t n, const char *b) {
    if (!a || !b || strlen(b) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

char *trim_token(char *s) {
    if (!s) return s;
    while (is_blank(*s))
        ++s;
    size_t n = strlen(s);
    while (n > 0 && (is_blank(s[n - 1]) || s[n - 1] == '\r'))
        s[--n] = '\0';
    return s;
}

// With key "volume", "# volume = 5" matches only when accept_commented is true, and "volume_up =
// 1" does not match, because only blanks may stand between the key and "=". One "#" is skipped,
// not several.
bool line_is_key_ex(const char *line, const char *key, bool accept_commented) {
    if (!line || !key) return false;
    const char *p = line;
    while (is_blank(*p))
        ++p;
    if (*p == '#') {
        if (!accept_commented) return false;
        ++p;
        while (is_blank(*p))
            ++p;
    }
    size_t n = strlen(key);
    for (size_t i = 0; i < n; ++i)
        if (!p[i] || lower(p[i]) != lower(key[i])) return false;
    p += n;
    while (is_blank(*p))
        ++p;
    return *p == '=';
}

void launcher_ini_kv_write(const char *path, const char *section, const char *key,
                           const char *value) {
    if (!path || !section || !key) return;
    try {
        size_t n = 0;
        char *data = ini_read_whole(path, &n);
        std::vector<std::string> lines = split_lines(data ? data : "", n);
        free(data);

        char entry[768];
        snprintf(entry, sizeof entry, "%s = %s", key, value ? value : "");

        size_t sec_len = strlen(section);
        // lines.size() stands for "not found" in both. header becomes the first section of that
        // name and end the next header of any name, so a second section with the same name is left
        // untouched.
        size_t header = lines.size(), end = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t at, len;
            if (!is_header(lines[i], &at, &len)) continue;
            if (header == lines.size()) {
                if (len == sec_len && ini_ieq(lines[i].c_str() + at, len, section)) header = i;
            } else {
                end = i;
                break;
            }
        }

        if (header == lines.size()) {
            if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
            char head[96];
            snprintf(head, sizeof head, "[%s]", section);
            lines.emplace_back(head);
            lines.emplace_back(entry);
        } else {
            size_t target = end;
            // The first pass takes only live lines, the second commented ones too. With "# x = 1"
            // above "x = 2" the lower line is replaced; the commented one is used only when the
            // section has no live x.
            for (int pass = 0; pass < 2 && target == end; ++pass)
                for (size_t i = header + 1; i < end; ++i)
                    if (line_is_key_ex(lines[i].c_str(), key, pass == 1)) {
                        target = i;
                        break;
                    }
            if (target != end) {
                lines[target] = entry;
            } else {
                // A new key goes behind the last line with content, which keeps the gap before the
                // next section. For "[a]", "x = 1", "", "[b]" header is 0, end 3 and after 1, so
                // the entry is inserted at index 2.
                size_t after = header;
                for (size_t i = header + 1; i < end; ++i)
                    if (!is_blank_line(lines[i])) after = i;
                lines.insert(lines.begin() + long(after) + 1, std::string(entry));
            }
        }

        std::string text;
        // Each line gets a "\n", the last one too, so a file that had "\r\n" comes out with "\n"
        // alone.
        for (const std::string &l : lines) {
            text += l;
            text += '\n';
        }
        ini_write_whole(path, text.data(), text.size());
    } catch (const std::bad_alloc &) {
        // Without memory for the lines the file stays as it was.
    }
}
