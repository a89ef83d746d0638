// Files written whole: beside their final name, then renamed over it, so
// that a write stopped at any point (the process killed, the disc full)
// leaves the old file or none, never an empty or cut one. The installer,
// the PowerPacker pass and the LHA writer write through here.
#pragma once

#include <cstddef>
#include <cstdio>

// A file being written is called its final name followed by this until it
// is renamed into place. No name of the game folder can hold a ':': the
// installer refuses one in archive members and modification records, and
// dos refuses one in any component a guest names. So the leftover of a
// stopped write is never taken for a game or player file, and removing it
// never removes one.
constexpr const char QZ_SUFFISSO_PROVVISORIO[] = ":qz-nuovo";

// Bytes handed to the host per write call: a file stopped part way holds a
// whole number of these.
constexpr size_t QZ_PEZZO_SCRITTURA = size_t(64) << 10;

// Longest path written here, the final name's.
constexpr size_t QZ_PERCORSO_SCRITTURA = 4096;

// The points of a write, each told to the probe just before it happens:
// the file created beside its final name, each piece written, the file's
// data (then its folder) made durable, the rename into place, a file
// removed.
enum class QzPasso { crea, scrivi, sincronizza, rinomina, togli };

// A probe for tests, which stop the writer at a chosen point (a child
// process raising SIGKILL there); null, as in the program, does nothing.
using QzSonda = void (*)(QzPasso passo, const char *percorso);
void qz_scrittura_sonda(QzSonda sonda);

// A file being written. durevole: its data reach the disc before the
// rename, and the rename before qz_scrittura_chiudi returns, for files that
// no later install writes again (the player's) and files rewritten in
// place.
struct QzScrittura {
    FILE *f;
    bool ok;
    bool durevole;
    char finale[QZ_PERCORSO_SCRITTURA];
    char provvisorio[QZ_PERCORSO_SCRITTURA + sizeof QZ_SUFFISSO_PROVVISORIO];
};

// Creates the file beside percorso, replacing a leftover of an earlier
// write; false (nothing to close) when the path is too long or the file
// cannot be created. The folder must exist.
bool qz_scrittura_apri(QzScrittura *s, const char *percorso, bool durevole);
// Appends bytes; a failure is kept for qz_scrittura_chiudi.
void qz_scrittura_aggiungi(QzScrittura *s, const void *dati, size_t n);
// Ends the write: on success the file is renamed over its final name and
// true returned; on any failure (a write, the flush, the close, the
// rename) the file beside is removed, the final name is as it was, and
// false returned.
bool qz_scrittura_chiudi(QzScrittura *s);

// A whole file in one call: apri, aggiungi, chiudi.
bool qz_scrivi_intero(const char *percorso, const void *dati, size_t n, bool durevole);

// remove() through the probe: 0, or -1.
int qz_togli(const char *percorso);

// True for the name (or path) of a file being written, a leftover.
bool qz_provvisorio(const char *nome);

// Removes the leftovers in the folder and, when profondo, in every folder
// below it (symbolic links are not followed). Returns how many it removed.
int qz_togli_provvisori(const char *cartella, bool profondo);

// Makes everything written on the folder's filesystem durable: one call at
// the end of an install, rather than one per game file, so that whatever
// the caller records after it (the install's marker) never reaches the
// disc before the game. False when the folder cannot be opened or the
// flush fails.
bool qz_scrittura_sincronizza_tutto(const char *cartella);
