// The launcher's generic text and ini helpers: bounded copies, trimming and
// case folding, whole-file reads and the beside-and-rename writes every
// settings and key file goes through. They know nothing of bindings, so the
// key-file modules, the settings file and the model share them without
// reaching the binding layer.
#pragma once

#include <cstddef>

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
// opened.
char *ini_read_whole(const char *path, size_t *count);
char *read_whole(const char *path, size_t *count);
// Replaces the file at path by count bytes of data: written to a file
// beside it, then renamed over it. False (and the old file untouched) on
// any open, write, flush, close or rename failure.
bool ini_write_whole(const char *path, const char *data, size_t count);
// True when the n bytes at a equal the terminated text b of length n,
// ASCII letters compared without regard to case.
bool ini_ieq(const char *a, size_t n, const char *b);
bool ieq(const char *a, size_t n, const char *b);
// Skips leading spaces and tabs and cuts trailing "\r", spaces and tabs in
// place; returns the first kept character.
char *trim_token(char *s);
// True when line assigns key: blanks, the key (ASCII case-insensitive),
// optional blanks, "=". With accept_commented a leading "#" and the blanks
// after it are skipped first, so a commented default can be taken over.
bool line_is_key_ex(const char *line, const char *key, bool accept_commented);
