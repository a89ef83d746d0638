// Whole-file writes beside the final name, renamed into place.
//
// Why each step: the file is created with O_EXCL after any leftover of the
// same name is removed, so a leftover (even a symbolic link) is never
// written through. It is unbuffered, so each piece is one write call and a
// stopped write leaves whole pieces. A durable file is fsync'ed before the
// rename: otherwise a power cut can put the new name on the disc before its
// data, and the player finds an empty file where the old one was (and an
// install, seeing the file there, would keep it). Its folder is fsync'ed
// after the rename, so the new name is on the disc before the caller goes
// on. Game files skip both: an install rewrites them all, and ends with one
// flush of the whole filesystem.
#include "game/qz_scrittura.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "runtime/amiga_crash.h"

namespace {

QzSonda s_sonda = nullptr;

constexpr size_t N_SUFFISSO = sizeof QZ_SUFFISSO_PROVVISORIO - 1;
// Folders below the game folder the sweep goes into; the game's are a few
// levels deep, and a deeper tree is not ours.
constexpr int MAX_PROFONDITA = 32;

void sonda(QzPasso passo, const char *percorso) {
    if (s_sonda) s_sonda(passo, percorso);
}

// The file's folder ("." for a bare name) made durable.
bool sincronizza_cartella_di(const char *percorso) {
    char cartella[QZ_PERCORSO_SCRITTURA];
    const char *barra = strrchr(percorso, '/');
    if (!barra) {
        snprintf(cartella, sizeof cartella, ".");
    } else {
        const size_t n = barra == percorso ? 1 : size_t(barra - percorso);
        memcpy(cartella, percorso, n);
        cartella[n] = 0;
    }
    sonda(QzPasso::sincronizza, cartella);
    DIR *d = lp_opendir(cartella);
    if (!d) return false;
    const bool ok = fsync(dirfd(d)) == 0;
    closedir(d);
    return ok;
}

} // namespace

void qz_scrittura_sonda(QzSonda nuova) {
    s_sonda = nuova;
}

bool qz_scrittura_apri(QzScrittura *s, const char *percorso, bool durevole) {
    s->f = nullptr;
    s->ok = false;
    s->durevole = durevole;
    const size_t n = strlen(percorso);
    if (n == 0 || n >= sizeof s->finale) return false;
    memcpy(s->finale, percorso, n + 1);
    // A final name near the host's limit keeps its suffix by losing its
    // end: the name beside must be creatable wherever the final one is.
    const char *barra = strrchr(percorso, '/');
    const size_t inizio_nome = barra ? size_t(barra - percorso) + 1 : 0;
    size_t tieni = n;
    if (n - inizio_nome + N_SUFFISSO > NAME_MAX) tieni = inizio_nome + (NAME_MAX - N_SUFFISSO);
    memcpy(s->provvisorio, percorso, tieni);
    memcpy(s->provvisorio + tieni, QZ_SUFFISSO_PROVVISORIO, N_SUFFISSO + 1);

    sonda(QzPasso::crea, s->provvisorio);
    lp_remove(s->provvisorio);
    s->f = lp_fopen(s->provvisorio, "wbx");
    if (!s->f) return false;
    setvbuf(s->f, nullptr, _IONBF, 0);
    s->ok = true;
    return true;
}

void qz_scrittura_aggiungi(QzScrittura *s, const void *dati, size_t n) {
    const char *p = static_cast<const char *>(dati);
    while (s->ok && n > 0) {
        const size_t pezzo = n < QZ_PEZZO_SCRITTURA ? n : QZ_PEZZO_SCRITTURA;
        sonda(QzPasso::scrivi, s->provvisorio);
        if (fwrite(p, 1, pezzo, s->f) != pezzo) s->ok = false;
        p += pezzo;
        n -= pezzo;
    }
}

bool qz_scrittura_chiudi(QzScrittura *s) {
    if (!s->f) return false;
    bool ok = s->ok && fflush(s->f) == 0 && !ferror(s->f);
    if (ok && s->durevole) {
        sonda(QzPasso::sincronizza, s->provvisorio);
        ok = fsync(fileno(s->f)) == 0;
    }
    // A full disc may show only at close.
    if (fclose(s->f) != 0) ok = false;
    s->f = nullptr;
    if (ok) {
        sonda(QzPasso::rinomina, s->finale);
        ok = lp_rename(s->provvisorio, s->finale) == 0;
    }
    if (!ok) {
        lp_remove(s->provvisorio);
        return false;
    }
    // The file is in place whatever the folder's flush answers; a failure
    // there is a disc that will fail the next write anyway.
    if (s->durevole) sincronizza_cartella_di(s->finale);
    return true;
}

bool qz_scrivi_intero(const char *percorso, const void *dati, size_t n, bool durevole) {
    QzScrittura s;
    if (!qz_scrittura_apri(&s, percorso, durevole)) return false;
    qz_scrittura_aggiungi(&s, dati, n);
    return qz_scrittura_chiudi(&s);
}

int qz_togli(const char *percorso) {
    sonda(QzPasso::togli, percorso);
    return lp_remove(percorso) == 0 ? 0 : -1;
}

bool qz_provvisorio(const char *nome) {
    const size_t n = strlen(nome);
    return n >= N_SUFFISSO && memcmp(nome + n - N_SUFFISSO, QZ_SUFFISSO_PROVVISORIO, N_SUFFISSO) == 0;
}

namespace {

int togli_in(const char *cartella, int profondita) {
    DIR *d = lp_opendir(cartella);
    if (!d) return 0;
    int tolti = 0;
    while (const dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        char percorso[QZ_PERCORSO_SCRITTURA];
        if (snprintf(percorso, sizeof percorso, "%s/%s", cartella, e->d_name) >=
            int(sizeof percorso))
            continue;
        // The entry itself, never what a link points at.
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (profondita > 0) tolti += togli_in(percorso, profondita - 1);
        } else if (qz_provvisorio(e->d_name) && qz_togli(percorso) == 0) {
            tolti++;
        }
    }
    closedir(d);
    return tolti;
}

} // namespace

int qz_togli_provvisori(const char *cartella, bool profondo) {
    return togli_in(cartella, profondo ? MAX_PROFONDITA : 0);
}

bool qz_scrittura_sincronizza_tutto(const char *cartella) {
    sonda(QzPasso::sincronizza, cartella);
    DIR *d = lp_opendir(cartella);
    if (!d) return false;
    const bool ok = syncfs(dirfd(d)) == 0;
    closedir(d);
    return ok;
}
