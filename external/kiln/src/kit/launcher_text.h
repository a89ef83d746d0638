// The launcher's generic text and ini helpers: bounded copies, trimming and
// case folding, whole-file reads and the beside-and-rename writes every
// settings and key file goes through. They know nothing of bindings, so the
// key-file modules, the settings file and the model share them without
// reaching the binding layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/lettore.h"

// Sets key = value in [section] of the ini file at path (null value =
// empty), creating file and section when missing. Every line it does not
// own is kept, in order. The new text is written beside the file and
// renamed over it, so a failed write leaves the old file as it was.
void launcher_ini_kv_write(const char *path, const char *section, const char *key,
                           const char *value);

// Copies at most size-1 bytes of src and terminates; a null src gives an
// empty string; nothing happens for a null or zero-size destination.
void copy_str(char *dst, size_t size, const char *src);
// Cuts white space (isspace) from both ends in place; returns the first
// byte kept.
char *strip(char *p);
// Lower-cases ASCII letters in place.
void lower_in_place(char *p);
// The whole file (mode "rb") in a malloc'd, terminated buffer the caller
// frees, its byte count in *count; null with count 0 when it cannot be
// opened or read, or is no regular file.
char *ini_read_whole(const char *path, size_t *count);
// Replaces the file at path by count bytes of data: written to a file
// beside it, then renamed over it. False (and the old file untouched) on
// any open, write, flush, close or rename failure; a failure also prints
// "[kkt] could not save <path>: <reason>" on the standard error stream and
// is counted in ini_save_counts.
bool ini_write_whole(const char *path, const char *data, size_t count);

// The saves ini_write_whole made in this process: how many failed, how many
// went through, and the path of the last failed one ("" before any). The
// binding layer's save watch compares them around an operation.
struct IniSaveCounts {
    unsigned failed;
    unsigned done;
    const char *last_failed_path;
};
IniSaveCounts ini_save_counts();

// Whole file into a malloc'd buffer (the caller frees), with a NUL byte
// after its last byte; null with *length 0 when it cannot be read or is no
// regular file.
uint8_t *launcher_read_whole(const char *path, size_t *length);

// The lines of one ini or key file, read whole and walked with the bounded
// reader. ini_lines_next copies the next line, without its "\n" or "\r\n",
// into buf and terminates it (a NUL byte inside ends the text early); a line
// longer than size-1 bytes comes back cut to them with *cut set, and the
// rest of it is dropped with it: it is never read as a line of its own.
struct IniLines {
    uint8_t *data;
    Lettore reader;
};
// False when the file cannot be opened or read (nothing to close then).
bool ini_lines_open(IniLines *lines, const char *path);
// False when no line is left.
bool ini_lines_next(IniLines *lines, char *buf, size_t size, bool *cut = nullptr);
void ini_lines_close(IniLines *lines);
// True when the n bytes at a equal the terminated text b of length n,
// ASCII letters compared without regard to case.
bool ini_ieq(const char *a, size_t n, const char *b);
// Skips leading spaces and tabs and cuts trailing "\r", spaces and tabs in
// place; returns the first kept character.
char *trim_token(char *s);
// True when line assigns key: blanks, the key (ASCII case-insensitive),
// optional blanks, "=". With accept_commented a leading "#" and the blanks
// after it are skipped first, so a commented default can be taken over.
bool line_is_key_ex(const char *line, const char *key, bool accept_commented);
