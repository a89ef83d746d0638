// Amiga paths to host paths and back, and the DOS list a guest can walk.
//
// Where we differ from the AmigaDOS of a real disk: a path is walked as text
// (a leading '/' goes to the parent, as in AmigaDOS), but never above the
// folder of its device, or, for a path relative to the current folder,
// above the data folder or assign folder that holds it; such a path, and a
// component that is "." or ".." or holds a ':', fails to map instead of
// reaching the host's own meaning of it. A component that does not fit
// fails the mapping too, rather than being dropped and naming some other
// file. The text is not the whole story: a symbolic link inside a volume
// can lead anywhere on the host, so a mapped path must also resolve, links
// followed as the host follows them, inside its root folder.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "os/strutture/doslist.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_percorsi.h"

namespace {

constexpr size_t MAX_NOME_DEVICE = 63;
// Working paths are longer than any output, so that an overlong result is
// seen, not cut.
constexpr size_t DIM_LAVORO = 2 * DIM_USCITA_PERCORSO;

// A host path being built: text and length, always terminated.
struct Percorso {
    char testo[DIM_LAVORO];
    size_t n;
};

bool metti(Percorso *p, const char *testo, size_t n) {
    if (p->n + n + 1 > sizeof p->testo) return false;
    memcpy(p->testo + p->n, testo, n);
    p->n += n;
    p->testo[p->n] = 0;
    return true;
}

// An assign's or the data folder's text with the host's separator and no
// trailing '/'.
void cartella_di(const char *cartella, Percorso *p) {
    p->n = 0;
    p->testo[0] = 0;
    metti(p, cartella, strnlen(cartella, DIM_PERCORSO_DOS));
    for (size_t i = 0; i < p->n; i++)
        if (p->testo[i] == '\\') p->testo[i] = '/';
    while (p->n > 1 && p->testo[p->n - 1] == '/')
        p->testo[--p->n] = 0;
}

const Assegnazione *assegnazione(const char *nome) {
    for (int32_t i = 0; i < s_dos.n_assegnazioni; i++)
        if (strcasecmp(s_dos.assegnazioni[i].nome, nome) == 0) return &s_dos.assegnazioni[i];
    return nullptr;
}

// True when percorso is radice or lies below it, compared without case.
bool sotto(const char *percorso, size_t n, const Percorso &radice) {
    if (radice.n == 0 || n < radice.n) return false;
    if (strncasecmp(percorso, radice.testo, radice.n) != 0) return false;
    return n == radice.n || percorso[radice.n] == '/' || (radice.n == 1 && radice.testo[0] == '/');
}

// The root a path relative to the current folder may climb to: the widest
// data or assign folder that holds the folder (PROGDIR lies inside the data
// folder, and "/" from there is still the guest's), or the folder itself.
size_t radice_di(const Percorso &cartella) {
    size_t migliore = 0;
    bool trovata = false;
    Percorso radice;
    for (int32_t i = -1; i < s_dos.n_assegnazioni; i++) {
        cartella_di(i < 0 ? s_dos.dati : s_dos.assegnazioni[i].cartella, &radice);
        if (sotto(cartella.testo, cartella.n, radice) && (!trovata || radice.n < migliore)) {
            migliore = radice.n;
            trovata = true;
        }
    }
    return trovata ? migliore : cartella.n;
}

// The host name of one component inside the folder (the first n bytes of
// cartella): the component itself when the host has that entry, else the
// first entry in byte order that matches it without case, else the
// component unchanged. Written over componente, which has room for a host
// name.
void risolvi(const char *cartella, size_t n, char *componente) {
    char esatto[DIM_LAVORO + 256];
    const char *base = n == 0 ? "." : cartella;
    const size_t nb = n == 0 ? 1 : n;
    snprintf(esatto, sizeof esatto, "%.*s/%s", int(nb == 1 && base[0] == '/' ? 0 : nb), base,
             componente);
    struct stat st;
    if (lstat(esatto, &st) == 0) return;
    char cartella_testo[DIM_LAVORO];
    snprintf(cartella_testo, sizeof cartella_testo, "%.*s", int(nb), base);
    DIR *d = lp_opendir(cartella_testo);
    if (!d) return;
    char trovato[256] = "";
    while (dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, componente) != 0) continue;
        if (trovato[0] == 0 || strcmp(e->d_name, trovato) < 0)
            snprintf(trovato, sizeof trovato, "%s", e->d_name);
    }
    closedir(d);
    if (trovato[0]) strcpy(componente, trovato);
}

// Rewrites every component of the host path with its host spelling; with
// ultimo false the last component is left as written.
bool risolvi_percorso(const Percorso &percorso, bool ultimo, Percorso *uscita) {
    uscita->n = 0;
    uscita->testo[0] = 0;
    size_t i = 0;
    if (percorso.n > 0 && percorso.testo[0] == '/') {
        metti(uscita, "/", 1);
        i = 1;
    }
    while (i < percorso.n) {
        const char *fine_p =
            static_cast<const char *>(memchr(percorso.testo + i, '/', percorso.n - i));
        const size_t fine = fine_p ? size_t(fine_p - percorso.testo) : percorso.n;
        const size_t lunghezza = fine - i;
        if (lunghezza > 0) {
            // A host file name is at most 255 bytes.
            if (lunghezza > 255) return false;
            char componente[256];
            memcpy(componente, percorso.testo + i, lunghezza);
            componente[lunghezza] = 0;
            if (fine < percorso.n || ultimo) risolvi(uscita->testo, uscita->n, componente);
            if (uscita->n > 0 && uscita->testo[uscita->n - 1] != '/' && !metti(uscita, "/", 1))
                return false;
            if (!metti(uscita, componente, strlen(componente))) return false;
        }
        i = fine + 1;
    }
    return true;
}

bool componente_valido(const char *c) {
    return strcmp(c, ".") != 0 && percorso_resta_dentro(c);
}

// Where the host would really reach the path: realpath of it, or, for a
// path whose tail does not exist yet, realpath of its deepest part that
// does, followed by the rest as written (nothing on the rest can be a
// link, since it does not exist). False when an existing part cannot be
// resolved: a link that leads nowhere or round in a loop, so that a
// dangling link never lets a new file appear at its target.
bool posizione_reale(const char *percorso, size_t n, Percorso *reale) {
    char prefisso[DIM_LAVORO];
    if (n >= sizeof prefisso) return false;
    memcpy(prefisso, percorso, n);
    prefisso[n] = 0;
    size_t fine = n;
    struct stat st;
    while (lstat(fine ? prefisso : ".", &st) != 0) {
        if ((errno != ENOENT && errno != ENOTDIR) || fine == 0) return false;
        const char *barra = static_cast<const char *>(memrchr(prefisso, '/', fine));
        size_t nuovo = barra ? size_t(barra - prefisso) : 0;
        if (barra && nuovo == 0) nuovo = 1; // the host's root
        if (nuovo == fine) return false;
        fine = nuovo;
        prefisso[fine] = 0;
    }
    char risolto[PATH_MAX];
    if (!realpath(fine ? prefisso : ".", risolto)) return false;
    reale->n = 0;
    reale->testo[0] = 0;
    if (!metti(reale, risolto, strlen(risolto))) return false;
    const char *resto = percorso + fine;
    size_t nr = n - fine;
    while (nr > 0 && *resto == '/') {
        resto++;
        nr--;
    }
    if (nr == 0) return true;
    if (!(reale->n == 1 && reale->testo[0] == '/') && !metti(reale, "/", 1)) return false;
    return metti(reale, resto, nr);
}

// True when the host path, links resolved, lies at or below the root
// folder, whose text is resolved the same way (its case first, since
// assigns are given as typed).
bool resta_nella_radice(const Percorso &percorso, const char *radice, size_t nr) {
    Percorso testo, scritta, reale, reale_radice;
    testo.n = 0;
    testo.testo[0] = 0;
    if (!metti(&testo, radice, nr)) return false;
    if (!risolvi_percorso(testo, true, &scritta)) return false;
    if (!posizione_reale(scritta.testo, scritta.n, &reale_radice)) return false;
    if (!posizione_reale(percorso.testo, percorso.n, &reale)) return false;
    if (reale_radice.n == 1 && reale_radice.testo[0] == '/') return true;
    return reale.n >= reale_radice.n &&
           memcmp(reale.testo, reale_radice.testo, reale_radice.n) == 0 &&
           (reale.n == reale_radice.n || reale.testo[reale_radice.n] == '/');
}

} // namespace

bool percorso_host(const char *amiga, char *uscita, size_t dimensione, bool risolvi_ultimo) {
    if (dimensione == 0) return false;
    uscita[0] = 0;
    if (!amiga) return false;
    Percorso host;
    size_t radice = 0;
    const char *resto = amiga;
    // The root's text, kept for the check on where the path really leads.
    char testo_radice[DIM_LAVORO];
    if (const char *due_punti = strchr(amiga, ':')) {
        char device[MAX_NOME_DEVICE + 1];
        size_t n = size_t(due_punti - amiga);
        if (n > MAX_NOME_DEVICE) n = MAX_NOME_DEVICE;
        memcpy(device, amiga, n);
        device[n] = 0;
        const Assegnazione *a = assegnazione(device);
        cartella_di(a ? a->cartella : s_dos.dati, &host);
        radice = host.n;
        resto = due_punti + 1;
    } else {
        const uint32_t lock = os_task ? m68k_read32(os_task + processo::pr_CurrentDir) : 0;
        const OggettoDos *o = ogg_di(lock * 4);
        cartella_di(o && o->lock ? o->percorso : s_dos.dati, &host);
        radice = radice_di(host);
    }
    memcpy(testo_radice, host.testo, radice);
    testo_radice[radice] = 0;
    size_t i = 0;
    const size_t n = strlen(resto);
    while (i < n) {
        if (resto[i] == '/') {
            // Up one folder, never above the root.
            if (host.n <= radice) return false;
            const char *taglio = static_cast<const char *>(memrchr(host.testo, '/', host.n));
            size_t nuovo = taglio ? size_t(taglio - host.testo) : 0;
            if (!taglio || nuovo < radice) nuovo = radice;
            if (nuovo == 0 && taglio) nuovo = 1; // the host's root keeps its '/'
            host.n = nuovo;
            host.testo[nuovo] = 0;
            i++;
            continue;
        }
        size_t fine = i;
        while (fine < n && resto[fine] != '/')
            fine++;
        char componente[DIM_LAVORO];
        if (fine - i >= sizeof componente) return false;
        memcpy(componente, resto + i, fine - i);
        componente[fine - i] = 0;
        if (!componente_valido(componente)) return false;
        if (host.n > 0 && host.testo[host.n - 1] != '/' && !metti(&host, "/", 1)) return false;
        if (!metti(&host, componente, fine - i)) return false;
        i = fine;
        if (i < n) i++; // the separator after a component
    }
    Percorso risolto;
    if (!risolvi_percorso(host, risolvi_ultimo, &risolto)) return false;
    if (!resta_nella_radice(risolto, testo_radice, radice)) return false;
    if (risolto.n + 1 > dimensione) return false;
    memcpy(uscita, risolto.testo, risolto.n + 1);
    return true;
}

bool os_dos_percorso_host(const char *amiga, char *uscita, size_t dimensione) {
    return percorso_host(amiga, uscita, dimensione);
}

void percorso_amiga(const char *host, char *uscita, size_t dimensione) {
    if (dimensione == 0) return;
    const size_t n = strlen(s_dos.dati);
    bool dentro = true;
    for (size_t i = 0; i < n && dentro; i++) {
        char a = host[i] == '\\' ? '/' : host[i];
        char b = s_dos.dati[i] == '\\' ? '/' : s_dos.dati[i];
        if (a == 0 || tolower(uint8_t(a)) != tolower(uint8_t(b))) dentro = false;
    }
    const char *resto = dentro ? host + n : "";
    while (*resto == '/' || *resto == '\\')
        resto++;
    snprintf(uscita, dimensione, "%s:%s", s_dos.volume, resto);
    for (char *p = uscita; *p; p++)
        if (*p == '\\') *p = '/';
}

void os_dos_cartella_amiga(const char *host, char *uscita, size_t dimensione) {
    if (dimensione == 0) return;
    char percorso[1100], dati[1100];
    snprintf(percorso, sizeof percorso, "%s", host ? host : "");
    snprintf(dati, sizeof dati, "%s", s_dos.dati);
    for (char *p = percorso; *p; p++)
        if (*p == '\\') *p = '/';
    for (char *p = dati; *p; p++)
        if (*p == '\\') *p = '/';
    size_t nd = strlen(dati);
    while (nd > 0 && dati[nd - 1] == '/')
        dati[--nd] = 0;
    if (strncasecmp(percorso, dati, nd) == 0 && (percorso[nd] == 0 || percorso[nd] == '/')) {
        percorso_amiga(percorso, uscita, dimensione);
        return;
    }
    // PC reaches no more of the host than the caller named: a folder (or a
    // path that does not exist yet, which callers name only as a folder)
    // becomes PC itself; only a file puts PC on the folder that holds it.
    // Assigning the folder above would hand the guest its parent: all of
    // "/" for a folder in /tmp.
    struct stat st;
    char *barra = strrchr(percorso, '/');
    if (barra && barra[1] != 0 && lp_stat(percorso, &st) == 0 && !S_ISDIR(st.st_mode)) {
        *barra = 0;
        os_dos_assegna("PC", percorso[0] ? percorso : "/");
        snprintf(uscita, dimensione, "PC:%s", barra + 1);
        return;
    }
    os_dos_assegna("PC", percorso);
    snprintf(uscita, dimensione, "PC:");
}

bool percorso_var(const char *nome, char *uscita, size_t dimensione) {
    char amiga[300];
    snprintf(amiga, sizeof amiga, "ENV:%s", nome);
    return percorso_host(amiga, uscita, dimensione);
}

namespace {

// The cached node for a name, made on first sight; 0 past the 24th name.
uint32_t nodo_dos(const char *nome, int32_t tipo) {
    for (int32_t i = 0; i < s_dos.n_nodi; i++)
        if (strcasecmp(s_dos.nodi[i].nome, nome) == 0) return s_dos.nodi[i].nodo;
    if (s_dos.n_nodi >= MAX_NODI_DOS) return 0;
    const uint32_t nodo = os_alloca(doslist::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (nodo == 0) return 0;
    size_t n = strlen(nome);
    if (n > doslist::MAX_NOME) n = doslist::MAX_NOME;
    const uint32_t bstr = os_alloca(uint32_t(n + 2), MEMF_PUBLIC | MEMF_CLEAR);
    if (bstr == 0) {
        os_libera(nodo, doslist::DIM);
        return 0;
    }
    m68k_write8(bstr, uint32_t(n));
    for (size_t i = 0; i < n; i++)
        m68k_write8(bstr + 1 + uint32_t(i), uint8_t(nome[i]));
    m68k_write32(nodo + doslist::dol_Type, uint32_t(tipo));
    m68k_write32(nodo + doslist::dol_Name, bstr / 4);
    NodoDos &voce = s_dos.nodi[s_dos.n_nodi++];
    snprintf(voce.nome, sizeof voce.nome, "%s", nome);
    voce.nodo = nodo;
    return nodo;
}

} // namespace

void aggiorna_doslist() {
    if (s_dos.dosbase == 0) return;
    if (s_dos.root == 0) {
        s_dos.root = os_alloca(rootnode::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        s_dos.dosinfo = os_alloca(dosinfo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
        if (s_dos.root == 0 || s_dos.dosinfo == 0) {
            s_dos.root = s_dos.dosinfo = 0;
            return;
        }
        m68k_write32(s_dos.root + rootnode::rn_Info, s_dos.dosinfo / 4);
        m68k_write32(s_dos.dosbase + doslibrary::dl_Root, s_dos.root);
    }
    uint32_t primo = 0, precedente = 0;
    auto aggiungi = [&](const char *nome, int32_t tipo) {
        if (nome[0] == 0) return;
        const uint32_t nodo = nodo_dos(nome, tipo);
        if (nodo == 0) return;
        m68k_write32(nodo + doslist::dol_Next, 0);
        if (precedente)
            m68k_write32(precedente + doslist::dol_Next, nodo / 4);
        else
            primo = nodo;
        precedente = nodo;
    };
    aggiungi(s_dos.volume, doslist::DLT_VOLUME);
    for (int32_t i = 0; i < s_dos.n_assegnazioni; i++) {
        const char *nome = s_dos.assegnazioni[i].nome;
        if (strcasecmp(nome, s_dos.volume) == 0) continue;
        aggiungi(nome, doslist::DLT_DIRECTORY);
    }
    m68k_write32(s_dos.dosinfo + dosinfo::di_DevInfo, primo / 4);
}

bool e_sotto_radice(const char *host) {
    Percorso percorso, radice;
    cartella_di(host, &percorso);
    for (int32_t i = -1; i < s_dos.n_assegnazioni; i++) {
        cartella_di(i < 0 ? s_dos.dati : s_dos.assegnazioni[i].cartella, &radice);
        if (percorso.n > radice.n && sotto(percorso.testo, percorso.n, radice)) return true;
    }
    return false;
}

void nome_amiga(const char *host, char *uscita, size_t dimensione) {
    if (dimensione == 0) return;
    Percorso percorso, radice;
    cartella_di(host, &percorso);
    cartella_di(s_dos.dati, &radice);
    if (sotto(percorso.testo, percorso.n, radice)) {
        percorso_amiga(percorso.testo, uscita, dimensione);
        return;
    }
    const Assegnazione *migliore = nullptr;
    size_t lunghezza = 0;
    for (int32_t i = 0; i < s_dos.n_assegnazioni; i++) {
        cartella_di(s_dos.assegnazioni[i].cartella, &radice);
        if (sotto(percorso.testo, percorso.n, radice) && (!migliore || radice.n > lunghezza)) {
            migliore = &s_dos.assegnazioni[i];
            lunghezza = radice.n;
        }
    }
    if (migliore) {
        const char *resto = percorso.testo + (lunghezza == 1 ? 0 : lunghezza);
        while (*resto == '/')
            resto++;
        snprintf(uscita, dimensione, "%s:%s", migliore->nome, resto);
        return;
    }
    os_dos_cartella_amiga(host, uscita, dimensione);
}

bool voce_raggiungibile(const char *cartella, const char *nome) {
    Percorso base, voce;
    cartella_di(cartella, &base);
    const size_t radice = radice_di(base);
    voce = base;
    if (!(voce.n == 1 && voce.testo[0] == '/') && !metti(&voce, "/", 1)) return false;
    if (!metti(&voce, nome, strlen(nome))) return false;
    return resta_nella_radice(voce, base.testo, radice);
}
