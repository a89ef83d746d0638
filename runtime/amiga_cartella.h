// Where the program's own files live: the executable's folder.
#pragma once

// The executable's folder with a trailing "/", or "" when it cannot be
// found (then files are looked for in the current folder). Worked out once.
const char *amiga_cartella_eseguibile();

// Joins the executable's folder and a file name into buf (size bytes,
// always terminated). Returns buf.
char *amiga_percorso_accanto(char *buf, unsigned long size, const char *nome);
