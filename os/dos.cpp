// dos.library's state and set-up: the data folder, the volume, the assigns,
// the start-up console handles and the Process fields dos owns.
#include "os/dos.h"

#include <cstring>

#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/nodo.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_memoria.h"

// Holds the one shared state behind dos.library and the calls that fill and reset it. The volume
// and the assigns may be set before os_dos_init: until dosbase exists aggiorna_doslist returns at
// once, and the rebuild in init picks them up. os_dos_processo hands the console handles that init
// made to the current Process, so it has to come after init.
StatoDos s_dos;

namespace {

void copia(char *destinazione, size_t dimensione, const char *testo) {
    snprintf(destinazione, dimensione, "%s", testo ? testo : "");
}

bool stesso_nome(const char *a, const char *b) {
    return strcasecmp(a, b) == 0;
}

void azzera_oggetti() {
    for (OggettoDos &o : s_dos.oggetti)
        ogg_svuota(&o);
}

} // namespace

void os_dos_azzera() {
    // ogg_libera has to run before the blanket emptying: it closes the stream and frees the
    // listing, whose pointers ogg_svuota would simply overwrite.
    for (OggettoDos &o : s_dos.oggetti)
        if (o.chiave) ogg_libera(&o);
    azzera_oggetti();
    s_dos.dati[0] = 0;
    s_dos.volume[0] = 0;
    s_dos.n_assegnazioni = 0;
    memset(s_dos.assegnazioni, 0, sizeof s_dos.assegnazioni);
    s_dos.n_nodi = 0;
    memset(s_dos.nodi, 0, sizeof s_dos.nodi);
    s_dos.dosbase = s_dos.root = s_dos.dosinfo = 0;
    s_dos.input = s_dos.output = 0;
    os_dos_vettori_azzera();
}

uint32_t os_dos_base() {
    return s_dos.dosbase;
}

void os_dos_init(const char *dati) {
    copia(s_dos.dati, sizeof s_dos.dati, dati);
    for (char *p = s_dos.dati; *p; p++)
        if (*p == '\\') *p = '/';
    const size_t n = strlen(s_dos.dati);
    // The length test keeps a lone "/" whole, while "/dati/" becomes "/dati".
    if (n > 1 && s_dos.dati[n - 1] == '/') s_dos.dati[n - 1] = 0;
    s_dos.dosbase = os_crea_libreria(&os_def_dos, NT_LIBRARY);
    if (s_dos.volume[0] == 0) copia(s_dos.volume, sizeof s_dos.volume, "DH0");
    aggiorna_doslist();
    // The start-up handles leave fh_Port at 0, as AmigaOS's do: only their
    // host records say they are consoles.
    s_dos.input = nuovo_handle(nullptr, "", 1);
    s_dos.output = nuovo_handle(nullptr, "", 1);
}

void os_dos_volume(const char *nome) {
    copia(s_dos.volume, sizeof s_dos.volume, nome);
    aggiorna_doslist();
}

void os_dos_assegna(const char *nome, const char *cartella) {
    for (int32_t i = 0; i < s_dos.n_assegnazioni; i++) {
        Assegnazione &a = s_dos.assegnazioni[i];
        if (stesso_nome(a.nome, nome)) {
            // No rebuild is needed here: the DOS list carries names, not folders, so a new folder
            // for a known name leaves it unchanged.
            copia(a.cartella, sizeof a.cartella, cartella);
            return;
        }
    }
    if (s_dos.n_assegnazioni >= MAX_ASSEGNAZIONI) return;
    Assegnazione &a = s_dos.assegnazioni[s_dos.n_assegnazioni++];
    copia(a.nome, sizeof a.nome, nome);
    copia(a.cartella, sizeof a.cartella, cartella);
    aggiorna_doslist();
}

void os_dos_processo() {
    if (os_task == 0) return;
    m68k_write32(os_task + processo::pr_CIS, s_dos.input);
    m68k_write32(os_task + processo::pr_COS, s_dos.output);
    m68k_write32(os_task + processo::pr_CurrentDir, nuovo_lock(s_dos.dati));
}

void os_dos_cd(const char *cartella_host) {
    if (os_task == 0) return;
    m68k_write32(os_task + processo::pr_CurrentDir, nuovo_lock(cartella_host));
}

void imposta_errore(int32_t codice) {
    // With no current Process there is nowhere to keep the code, so it is dropped.
    if (os_task == 0) return;
    m68k_write32(os_task + processo::pr_Result2, uint32_t(codice));
}

bool intervallo_ram(uint32_t indirizzo, uint64_t lunghezza) {
    if (lunghezza == 0) return true;
    // The 64-bit sum cannot wrap: 0xFFFFFFFF plus 2 gives 0x100000001, not 1. The end is
    // exclusive, so 0x9FFFF0 with length 0x10 ends at 0xA00000 and still passes.
    const uint64_t fine = uint64_t(indirizzo) + lunghezza;
    if (fine <= 0xA00000u) return true;
    return indirizzo >= OS_INIZIO_ALTA && fine <= OS_FINE_ALTA;
}
