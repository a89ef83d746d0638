// dos.library's vectors over the host folders of dos_percorsi.cpp and the
// object table of dos_file.cpp, and the library's descriptor in LVO order.
//
// Where we differ from AmigaOS: console handles ("*", NIL:, CON:, RAW:)
// read nothing and write to the host's standard error stream; buffered
// calls go straight to the host stream; Fault prints the number, not the
// text. A guest buffer that does not lie whole in guest RAM is never read
// or written: the call fails as it would for an unknown handle.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/doslist.h"
#include "os/strutture/fileinfoblock.h"
#include "os/strutture/filehandle.h"
#include "os/strutture/filelock.h"
#include "runtime/amiga_avvio.h"
#include "os/strutture/processo.h"
#include "os/strutture/task.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_crash.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"
#include "runtime/debug/amiga_debug.h"

namespace {

// d_open's memory of the settings backdrop, d_getprogramdir's lock, and
// whether d_delay has said that it cut a wait inside a frame short.
struct StatoVettori {
    bool sfondo_visto;
    uint64_t sfondo_quadro;
    uint32_t lock_programma;
    bool delay_avvisato;
};
StatoVettori s_vett;

constexpr size_t MAX_NOME = 256;   // names: 255 characters
constexpr size_t MAX_TESTO = 2048; // FPuts and PutStr: 2047 characters
constexpr size_t DIM_FORMATO = 4096;
constexpr size_t PEZZO = 65536; // bytes moved per host transfer

char *leggi(uint32_t indirizzo, char *buffer, size_t dimensione) {
    return os_leggi_stringa(indirizzo, buffer, dimensione);
}

void a_stderr(const void *dati, size_t n) {
    if (n) fwrite(dati, 1, n, stderr);
}

// Copies guest bytes out to a host buffer (the range is already checked).
void da_ospite(uint32_t indirizzo, uint8_t *dati, size_t n) {
    for (size_t i = 0; i < n; i++)
        dati[i] = uint8_t(m68k_read8(indirizzo + uint32_t(i)));
}

void in_ospite(uint32_t indirizzo, const uint8_t *dati, size_t n) {
    for (size_t i = 0; i < n; i++)
        m68k_write8(indirizzo + uint32_t(i), dati[i]);
}

// The host record of a FileHandle (a lock is not one).
OggettoDos *handle_di(uint32_t bptr) {
    OggettoDos *o = ogg_di(bptr * 4);
    return o && !o->lock ? o : nullptr;
}

// The host record of a FileLock.
OggettoDos *lock_di(uint32_t bptr) {
    OggettoDos *o = ogg_di(bptr * 4);
    return o && o->lock ? o : nullptr;
}

// A file handle with a stream, ready for the given transfer (1 read, 2
// write): C streams need a positioning call between the two.
FILE *flusso_per(OggettoDos *o, int32_t transfer) {
    if (!o || o->interattivo || !o->flusso) return nullptr;
    if (o->ultima != 0 && o->ultima != transfer) fseeko(o->flusso, 0, SEEK_CUR);
    o->ultima = transfer;
    return o->flusso;
}

// The staging buffer of host transfers (one emulation thread).
uint8_t s_pezzo[PEZZO];

size_t pezzo_di(uint64_t resto) {
    return resto < PEZZO ? size_t(resto) : PEZZO;
}

// Writes n guest bytes to the stream (standard error for null); the count
// written.
uint64_t scrivi_da_ospite(FILE *f, uint32_t indirizzo, uint64_t n) {
    uint64_t fatti = 0;
    while (fatti < n) {
        const size_t k = pezzo_di(n - fatti);
        da_ospite(indirizzo + uint32_t(fatti), s_pezzo, k);
        const size_t scritti = f ? fwrite(s_pezzo, 1, k, f) : (a_stderr(s_pezzo, k), k);
        fatti += scritti;
        if (scritti < k) break;
    }
    return fatti;
}

// Reads up to n bytes from the stream into guest memory; the count read.
uint64_t leggi_in_ospite(FILE *f, uint32_t indirizzo, uint64_t n) {
    uint64_t fatti = 0;
    while (fatti < n) {
        const size_t k = pezzo_di(n - fatti);
        const size_t letti = fread(s_pezzo, 1, k, f);
        in_ospite(indirizzo + uint32_t(fatti), s_pezzo, letti);
        fatti += letti;
        if (letti < k) break;
    }
    return fatti;
}

bool e_console(const char *nome) {
    return strcmp(nome, "*") == 0 || strcasecmp(nome, "NIL:") == 0 ||
           strncasecmp(nome, "CON:", 4) == 0 || strncasecmp(nome, "RAW:", 4) == 0;
}

bool e_cartella(const char *host) {
    struct stat st;
    return lp_stat(host, &st) == 0 && S_ISDIR(st.st_mode);
}

void libera_lock(OggettoDos *o) {
    const uint32_t indirizzo = o->chiave;
    ogg_libera(o);
    os_libera(indirizzo, filelock::DIM);
}

uint32_t processo_campo(uint32_t campo) {
    return os_task ? m68k_read32(os_task + campo) : 0;
}

// The host path of a lock; the data folder for 0 or an unknown lock.
const char *percorso_lock(uint32_t lock) {
    const OggettoDos *o = lock_di(lock);
    return o ? o->percorso : s_dos.dati;
}

// The end of a guest string, scanning at most limite bytes of RAM.
uint32_t lunghezza_ospite(uint32_t indirizzo, uint32_t limite) {
    uint32_t n = 0;
    while (n < limite && os_e_ram(indirizzo + n) && m68k_read8(indirizzo + n) != 0)
        n++;
    return n;
}

// A path cut at its last '/' or '\'; false when it has neither.
bool padre_di(const char *percorso, char *uscita, size_t dimensione) {
    const char *fine = nome_finale(percorso);
    if (fine == percorso) return false;
    size_t n = size_t(fine - 1 - percorso);
    if (n == 0) n = 1; // the host's root
    if (n >= dimensione) n = dimensione - 1;
    memcpy(uscita, percorso, n);
    uscita[n] = 0;
    return true;
}

} // namespace

void os_dos_vettori_azzera() {
    s_vett = StatoVettori{};
}

// ---- Files ----

// Open (LVO -30): D1 name, D2 mode -> D0 handle BPTR or 0 (IoErr 205).
// MODE_OLDFILE opens for reading and writing, as on AmigaOS, and falls
// back to reading only for a read-only host file; a folder is not opened.
void d_open() {
    const uint32_t nome_ospite = g_cpu.D[1];
    const uint32_t modo = g_cpu.D[2];
    char nome[MAX_NOME];
    leggi(nome_ospite, nome, sizeof nome);
    uint32_t risultato = 0;
    if (e_console(nome)) {
        risultato = nuovo_handle(nullptr, "", 1);
        if (risultato)
            m68k_write32(risultato * 4 + filehandle::fh_Port, 0xFFFFFFFFu);
        else
            imposta_errore(ERROR_OBJECT_NOT_FOUND);
        g_cpu.D[0] = risultato;
        return;
    }
    if (strstr(nome, "YouHaveWon")) os_partita_finita("vittoria");
    if (strstr(nome, "YouHaveLost")) os_partita_finita("sconfitta");
    if (strstr(nome, "SetupScreen1Backdrop")) {
        if (s_vett.sfondo_visto && g_os_quadri > s_vett.sfondo_quadro + 3000)
            os_partita_finita("ritorno alle impostazioni");
        s_vett.sfondo_visto = true;
        s_vett.sfondo_quadro = g_os_quadri;
    }
    char host[DIM_USCITA_PERCORSO];
    FILE *f = nullptr;
    if (percorso_host(nome, host, sizeof host) && !e_cartella(host)) {
        if (modo == uint32_t(MODE_NEWFILE)) {
            f = lp_fopen(host, "w+b");
        } else if (modo == uint32_t(MODE_READWRITE)) {
            f = lp_fopen(host, "r+b");
            if (!f) f = lp_fopen(host, "w+b");
        } else if (modo == uint32_t(MODE_OLDFILE)) {
            f = lp_fopen(host, "r+b");
            if (!f) f = lp_fopen(host, "rb");
        } else {
            f = lp_fopen(host, "rb");
        }
    }
    if (f) {
        risultato = nuovo_handle(f, host, 0);
        if (!risultato) fclose(f);
    }
    if (os_traccia)
        amiga_diag("[dos]", "Open(\"%s\", %u) -> %s %s\n", nome, modo, host,
                   risultato ? "ok" : "NO");
    if (risultato) {
        g_dstat.file_aperti++;
        amiga_debug_evento_gioco(modo == uint32_t(MODE_NEWFILE) ? "scrivi" : "file", nome);
    } else {
        imposta_errore(ERROR_OBJECT_NOT_FOUND);
    }
    g_cpu.D[0] = risultato;
}

// Close (LVO -36): D1 handle -> D0 DOSTRUE, or 0 for an unknown handle.
void d_close() {
    const uint32_t handle = g_cpu.D[1];
    OggettoDos *o = handle_di(handle);
    uint32_t risultato = 0;
    if (o) {
        ogg_libera(o);
        os_libera(handle * 4, filehandle::DIM);
        risultato = DOSTRUE;
    }
    g_cpu.D[0] = risultato;
}

// Read (LVO -42): D1 handle, D2 buffer, D3 length -> D0 count, 0 for a
// console, -1 for an unknown handle or a buffer outside guest RAM.
void d_read() {
    const uint32_t handle = g_cpu.D[1], buffer = g_cpu.D[2], lunghezza = g_cpu.D[3];
    OggettoDos *o = handle_di(handle);
    uint32_t risultato;
    if (!o || !intervallo_ram(buffer, lunghezza))
        risultato = 0xFFFFFFFFu;
    else if (o->interattivo || !o->flusso)
        risultato = 0;
    else
        risultato = uint32_t(leggi_in_ospite(flusso_per(o, 1), buffer, lunghezza));
    g_cpu.D[0] = risultato;
}

// Write (LVO -48): D1 handle, D2 buffer, D3 length -> D0 count (IoErr 221
// when short); a console writes to standard error; -1 for an unknown
// handle or a buffer outside guest RAM.
void d_write() {
    const uint32_t handle = g_cpu.D[1], buffer = g_cpu.D[2], lunghezza = g_cpu.D[3];
    OggettoDos *o = handle_di(handle);
    uint32_t risultato;
    if (!o || !intervallo_ram(buffer, lunghezza)) {
        risultato = 0xFFFFFFFFu;
    } else if (o->interattivo) {
        risultato = uint32_t(scrivi_da_ospite(nullptr, buffer, lunghezza));
    } else if (!o->flusso) {
        risultato = 0xFFFFFFFFu;
    } else {
        risultato = uint32_t(scrivi_da_ospite(flusso_per(o, 2), buffer, lunghezza));
        if (risultato < lunghezza) imposta_errore(ERROR_DISK_FULL);
    }
    g_cpu.D[0] = risultato;
}

// Input (LVO -54), Output (LVO -60): -> D0 the current handles.
void d_input() {
    g_cpu.D[0] = s_dos.input;
}

void d_output() {
    g_cpu.D[0] = s_dos.output;
}

// Seek (LVO -66): D1 handle, D2 offset, D3 mode (-1 start, 0 current, else
// end) -> D0 the old position, or -1 with IoErr 219. A position before the
// start or past the end is refused as AmigaDOS refuses it, and the handle
// stays where it was: the host would move there, and a later write would
// leave a hole in the file.
void d_seek() {
    const uint32_t handle = g_cpu.D[1];
    const int32_t scarto = int32_t(g_cpu.D[2]), modo = int32_t(g_cpu.D[3]);
    OggettoDos *o = handle_di(handle);
    uint32_t risultato = 0xFFFFFFFFu;
    if (o && !o->interattivo && o->flusso) {
        // The end through the stream, so that bytes still in its buffer count.
        const off_t prima = ftello(o->flusso);
        const off_t fine =
            prima >= 0 && fseeko(o->flusso, 0, SEEK_END) == 0 ? ftello(o->flusso) : -1;
        const off_t da = modo == -1 ? 0 : modo == 0 ? prima : fine;
        const off_t dove = da + off_t(scarto);
        const bool dentro = fine >= 0 && dove >= 0 && dove <= fine;
        if (dentro && fseeko(o->flusso, dove, SEEK_SET) == 0) {
            risultato = uint32_t(prima);
        } else {
            if (prima >= 0) fseeko(o->flusso, prima, SEEK_SET);
            imposta_errore(ERROR_SEEK_ERROR);
        }
        o->ultima = 0;
    }
    g_cpu.D[0] = risultato;
}

// Flush (LVO -360): D1 handle -> D0 DOSTRUE.
void d_flush() {
    OggettoDos *o = handle_di(g_cpu.D[1]);
    if (o && o->flusso) {
        fflush(o->flusso);
        o->ultima = 0;
    }
    g_cpu.D[0] = DOSTRUE;
}

// SetVBuf (LVO -366): no buffers of our own -> D0 0.
void d_setvbuf() {
    g_cpu.D[0] = 0;
}

// IsInteractive (LVO -216): D1 handle -> D0 -1 for a console, else 0.
void d_isinteractive() {
    const OggettoDos *o = handle_di(g_cpu.D[1]);
    g_cpu.D[0] = o && o->interattivo ? 0xFFFFFFFFu : 0;
}

// OpenFromLock (LVO -378): D1 lock -> D0 handle, the lock released; 0
// (IoErr 205) when the file cannot be opened, 0 for an unknown lock. The
// lock stays when no handle can be made.
void d_openfromlock() {
    const uint32_t lock = g_cpu.D[1];
    OggettoDos *o = lock_di(lock);
    uint32_t risultato = 0;
    if (o) {
        FILE *f = e_cartella(o->percorso) ? nullptr : lp_fopen(o->percorso, "r+b");
        if (!f && !e_cartella(o->percorso)) f = lp_fopen(o->percorso, "rb");
        if (!f) {
            imposta_errore(ERROR_OBJECT_NOT_FOUND);
        } else {
            risultato = nuovo_handle(f, o->percorso, 0);
            if (risultato)
                libera_lock(o);
            else
                fclose(f);
        }
    }
    g_cpu.D[0] = risultato;
}

// DupLockFromFH (LVO -372): D1 handle -> D0 a new lock on its file, or 0.
void d_duplockfromfh() {
    const OggettoDos *o = handle_di(g_cpu.D[1]);
    g_cpu.D[0] = o && !o->interattivo ? nuovo_lock(o->percorso) : 0;
}

// ParentOfFH (LVO -384): D1 handle -> D0 a lock on the file's folder, or 0.
void d_parentoffh() {
    const OggettoDos *o = handle_di(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (o && !o->interattivo) {
        char padre[DIM_PERCORSO_DOS];
        if (!padre_di(o->percorso, padre, sizeof padre))
            snprintf(padre, sizeof padre, "%s", o->percorso);
        risultato = nuovo_lock(padre);
    }
    g_cpu.D[0] = risultato;
}

// ExamineFH (LVO -390): D1 handle, D2 FileInfoBlock -> D0 DOSTRUE, or 0 for a
// console or unknown handle or a file that has gone.
void d_examinefh() {
    const uint32_t fib = g_cpu.D[2];
    OggettoDos *o = handle_di(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (o && !o->interattivo && o->flusso) {
        fflush(o->flusso);
        o->ultima = 0;
        risultato = riempi_fib(fib, o->percorso, nome_finale(o->percorso)) ? DOSTRUE : 0;
    }
    g_cpu.D[0] = risultato;
}

// ---- Buffered input and output ----

// FGetC (LVO -306): D1 handle -> D0 the next byte, or -1.
void d_fgetc() {
    FILE *f = flusso_per(handle_di(g_cpu.D[1]), 1);
    const int c = f ? fgetc(f) : EOF;
    g_cpu.D[0] = c == EOF ? 0xFFFFFFFFu : uint32_t(c);
}

// FPutC (LVO -312): D1 handle, D2 character -> D0 the character, or -1.
void d_fputc() {
    const uint32_t handle = g_cpu.D[1];
    const uint8_t c = uint8_t(g_cpu.D[2]);
    OggettoDos *o = handle_di(handle);
    uint32_t risultato = 0xFFFFFFFFu;
    if (o && o->interattivo) {
        a_stderr(&c, 1);
        risultato = c;
    } else if (FILE *f = flusso_per(o, 2)) {
        if (fputc(c, f) != EOF) risultato = c;
    }
    g_cpu.D[0] = risultato;
}

// UnGetC (LVO -318): D1 handle, D2 character or -1 -> D0 1, or 0.
void d_ungetc() {
    const int32_t c = int32_t(g_cpu.D[2]);
    FILE *f = flusso_per(handle_di(g_cpu.D[1]), 1);
    uint32_t risultato = 0;
    if (f) {
        if (c == -1)
            risultato = fseeko(f, -1, SEEK_CUR) == 0 ? 1 : 0;
        else
            risultato = ungetc(uint8_t(c), f) != EOF ? 1 : 0;
    }
    g_cpu.D[0] = risultato;
}

// FRead (LVO -324): D1 handle, D2 buffer, D3 block length, D4 blocks -> D0
// whole blocks read.
void d_fread() {
    const uint32_t buffer = g_cpu.D[2], blocco = g_cpu.D[3], blocchi = g_cpu.D[4];
    FILE *f = flusso_per(handle_di(g_cpu.D[1]), 1);
    const uint64_t byte = uint64_t(blocco) * blocchi;
    uint32_t risultato = 0;
    if (blocco != 0 && f && intervallo_ram(buffer, byte))
        risultato = uint32_t(leggi_in_ospite(f, buffer, byte) / blocco);
    g_cpu.D[0] = risultato;
}

// FWrite (LVO -330): D1 handle, D2 buffer, D3 block length, D4 blocks -> D0
// whole blocks written (a console gives D4).
void d_fwrite() {
    const uint32_t buffer = g_cpu.D[2], blocco = g_cpu.D[3], blocchi = g_cpu.D[4];
    OggettoDos *o = handle_di(g_cpu.D[1]);
    const uint64_t byte = uint64_t(blocco) * blocchi;
    uint32_t risultato = 0;
    if (blocco != 0 && o && intervallo_ram(buffer, byte)) {
        if (o->interattivo) {
            scrivi_da_ospite(nullptr, buffer, byte);
            risultato = blocchi;
        } else if (FILE *f = flusso_per(o, 2)) {
            risultato = uint32_t(scrivi_da_ospite(f, buffer, byte) / blocco);
        }
    }
    g_cpu.D[0] = risultato;
}

// FGets (LVO -336): D1 handle, D2 buffer, D3 size -> D0 D2, or 0 when
// nothing was read. Reads up to and including a newline.
void d_fgets() {
    const uint32_t buffer = g_cpu.D[2], dimensione = g_cpu.D[3];
    OggettoDos *o = handle_di(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (dimensione >= 2 && o && !o->interattivo && intervallo_ram(buffer, dimensione)) {
        FILE *f = flusso_per(o, 1);
        uint32_t n = 0;
        while (f && n + 1 < dimensione) {
            const int c = fgetc(f);
            if (c == EOF) break;
            m68k_write8(buffer + n++, uint8_t(c));
            if (c == '\n') break;
        }
        m68k_write8(buffer + n, 0);
        if (n > 0) risultato = buffer;
    }
    g_cpu.D[0] = risultato;
}

// FPuts (LVO -342): D1 handle, D2 string -> D0 0, or -1.
void d_fputs() {
    OggettoDos *o = handle_di(g_cpu.D[1]);
    char testo[MAX_TESTO];
    leggi(g_cpu.D[2], testo, sizeof testo);
    const size_t n = strlen(testo);
    uint32_t risultato = 0xFFFFFFFFu;
    if (o && o->interattivo) {
        a_stderr(testo, n);
        risultato = 0;
    } else if (FILE *f = flusso_per(o, 2)) {
        if (fwrite(testo, 1, n, f) == n) risultato = 0;
    }
    g_cpu.D[0] = risultato;
}

// VFPrintf (LVO -354): D1 handle, D2 format, D3 argument array -> D0 the
// length written, or -1.
void d_vfprintf() {
    const uint32_t formato = g_cpu.D[2];
    uint32_t argomenti = g_cpu.D[3];
    OggettoDos *o = handle_di(g_cpu.D[1]);
    uint32_t risultato = 0xFFFFFFFFu;
    if (o && (o->interattivo || o->flusso)) {
        char testo[DIM_FORMATO];
        const int n = os_formatta(formato, &argomenti, testo, sizeof testo);
        if (o->interattivo) {
            a_stderr(testo, size_t(n));
            risultato = uint32_t(n);
        } else if (fwrite(testo, 1, size_t(n), flusso_per(o, 2)) == size_t(n)) {
            risultato = uint32_t(n);
        }
    }
    g_cpu.D[0] = risultato;
}

// VPrintf (LVO -954): D1 format, D2 argument array -> D0 as VFPrintf on the
// current output; the other registers keep their values.
void d_vprintf() {
    const GuestRegisters salvati = g_cpu;
    g_cpu.D[3] = salvati.D[2];
    g_cpu.D[2] = salvati.D[1];
    g_cpu.D[1] = s_dos.output;
    d_vfprintf();
    const uint32_t risultato = g_cpu.D[0];
    g_cpu = salvati;
    g_cpu.D[0] = risultato;
}

// WriteChars (LVO -942): D1 buffer, D2 length -> D0 D2; to standard error.
// A buffer outside guest RAM writes nothing and gives 0.
void d_writechars() {
    const uint32_t buffer = g_cpu.D[1], lunghezza = g_cpu.D[2];
    uint32_t risultato = 0;
    if (intervallo_ram(buffer, lunghezza)) {
        scrivi_da_ospite(nullptr, buffer, lunghezza);
        risultato = lunghezza;
    }
    g_cpu.D[0] = risultato;
}

// PutStr (LVO -948): D1 string -> D0 0; to standard error.
void d_putstr() {
    char testo[MAX_TESTO];
    leggi(g_cpu.D[1], testo, sizeof testo);
    a_stderr(testo, strlen(testo));
    g_cpu.D[0] = 0;
}

// SelectInput (LVO -294), SelectOutput (LVO -300): D1 handle -> D0 the
// previous one.
void d_selectinput() {
    const uint32_t handle = g_cpu.D[1];
    const uint32_t prima = s_dos.input;
    s_dos.input = handle;
    g_cpu.D[0] = prima;
}

void d_selectoutput() {
    const uint32_t handle = g_cpu.D[1];
    const uint32_t prima = s_dos.output;
    s_dos.output = handle;
    g_cpu.D[0] = prima;
}

// ---- Locks and folders ----

// Lock (LVO -84): D1 name, D2 mode (shared either way) -> D0 lock or 0
// (IoErr 205).
void d_lock() {
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(g_cpu.D[1], nome, sizeof nome);
    struct stat st;
    uint32_t risultato = 0;
    if (percorso_host(nome, host, sizeof host) && lp_stat(host, &st) == 0)
        risultato = nuovo_lock(host);
    if (!risultato) {
        if (os_traccia) amiga_diag("[dos]", "Lock(\"%s\") -> %s NO\n", nome, host);
        imposta_errore(ERROR_OBJECT_NOT_FOUND);
    }
    g_cpu.D[0] = risultato;
}

// UnLock (LVO -90): D1 lock; D0 unchanged.
void d_unlock() {
    if (OggettoDos *o = lock_di(g_cpu.D[1])) libera_lock(o);
}

// DupLock (LVO -96): D1 lock -> D0 a new lock on the same object (the data
// folder for 0 or an unknown lock).
void d_duplock() {
    g_cpu.D[0] = nuovo_lock(percorso_lock(g_cpu.D[1]));
}

// Examine (LVO -102): D1 lock, D2 FileInfoBlock -> D0 DOSTRUE, or 0 for an
// unknown lock or an object that has gone. The next ExNext starts over.
void d_examine() {
    const uint32_t fib = g_cpu.D[2];
    OggettoDos *o = lock_di(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (o) {
        ogg_chiudi_enumerazione(o);
        risultato = riempi_fib(fib, o->percorso, nome_finale(o->percorso)) ? DOSTRUE : 0;
    }
    g_cpu.D[0] = risultato;
}

namespace {

int per_nome(const void *a, const void *b) {
    const char *x = *static_cast<char *const *>(a);
    const char *y = *static_cast<char *const *>(b);
    const int c = strcasecmp(x, y);
    return c != 0 ? c : strcmp(x, y);
}

// Lists the lock's folder into its record, "." and ".." left out; an empty
// listing when it is no folder.
void leggi_cartella(OggettoDos *o) {
    ogg_chiudi_enumerazione(o);
    o->enumerazione = true;
    DIR *d = lp_opendir(o->percorso);
    if (!d) return;
    int32_t capacita = 0;
    while (dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        if (o->n_voci == capacita) {
            capacita = capacita ? capacita * 2 : 32;
            char **piu = static_cast<char **>(realloc(o->voci, sizeof(char *) * size_t(capacita)));
            if (!piu) break;
            o->voci = piu;
        }
        o->voci[o->n_voci] = strdup(e->d_name);
        if (o->voci[o->n_voci]) o->n_voci++;
    }
    closedir(d);
    if (o->n_voci > 1) qsort(o->voci, size_t(o->n_voci), sizeof(char *), per_nome);
}

} // namespace

// ExNext (LVO -108): D1 lock, D2 FileInfoBlock -> D0 DOSTRUE, or 0 (IoErr 232)
// at the end. Entries come sorted by name without case: the host's own
// order is arbitrary, and AmigaOS's file systems gave a stable one.
void d_exnext() {
    const uint32_t fib = g_cpu.D[2];
    OggettoDos *o = lock_di(g_cpu.D[1]);
    uint32_t risultato = 0;
    if (o) {
        if (!o->enumerazione) leggi_cartella(o);
        // An entry that vanished since the listing is stepped over, and so
        // is a link that leads out of the volume: its target's data are the
        // host's, not the guest's.
        while (risultato == 0 && o->prossima < o->n_voci) {
            const char *voce = o->voci[o->prossima++];
            char percorso[1400];
            snprintf(percorso, sizeof percorso, "%s/%s", o->percorso, voce);
            if (voce_raggiungibile(o->percorso, voce) && riempi_fib(fib, percorso, voce))
                risultato = DOSTRUE;
        }
    }
    if (!risultato) imposta_errore(ERROR_NO_MORE_ENTRIES);
    g_cpu.D[0] = risultato;
}

// CreateDir (LVO -120): D1 name -> D0 a lock on the folder. An existing
// folder is not an error; a folder that cannot be made gives 0 (IoErr 205).
void d_createdir() {
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(g_cpu.D[1], nome, sizeof nome);
    uint32_t risultato = 0;
    if (percorso_host(nome, host, sizeof host)) {
        lp_mkdir(host);
        if (e_cartella(host)) risultato = nuovo_lock(host);
    }
    if (!risultato) imposta_errore(ERROR_OBJECT_NOT_FOUND);
    g_cpu.D[0] = risultato;
}

// CurrentDir (LVO -126): D1 lock -> D0 the previous current folder.
void d_currentdir() {
    const uint32_t lock = g_cpu.D[1];
    uint32_t prima = 0;
    if (os_task) {
        prima = m68k_read32(os_task + processo::pr_CurrentDir);
        m68k_write32(os_task + processo::pr_CurrentDir, lock);
    }
    g_cpu.D[0] = prima;
}

// ParentDir (LVO -210): D1 lock -> D0 a lock on its folder, or 0. A folder
// that lies inside no data or assign folder has no parent here (the data
// folder, the RAM folder): the guest never reaches the host folders around
// them.
void d_parentdir() {
    const char *percorso = percorso_lock(g_cpu.D[1]);
    char padre[DIM_PERCORSO_DOS];
    uint32_t risultato = 0;
    if (e_sotto_radice(percorso) && padre_di(percorso, padre, sizeof padre))
        risultato = nuovo_lock(padre);
    g_cpu.D[0] = risultato;
}

// SameLock (LVO -420): D1, D2 locks -> D0 0 (LOCK_SAME) or -1.
void d_samelock() {
    const OggettoDos *a = lock_di(g_cpu.D[1]);
    const OggettoDos *b = lock_di(g_cpu.D[2]);
    g_cpu.D[0] = a && b && strcasecmp(a->percorso, b->percorso) == 0 ? 0 : 0xFFFFFFFFu;
}

// NameFromLock (LVO -402): D1 lock, D2 buffer, D3 size -> D0 DOSTRUE, or 0
// (IoErr 120) when the name does not fit.
void d_namefromlock() {
    const uint32_t buffer = g_cpu.D[2], dimensione = g_cpu.D[3];
    char nome[DIM_USCITA_PERCORSO];
    nome_amiga(percorso_lock(g_cpu.D[1]), nome, sizeof nome);
    uint32_t risultato = 0;
    if (dimensione < strlen(nome) + 1 || !intervallo_ram(buffer, dimensione)) {
        imposta_errore(ERROR_LINE_TOO_LONG);
    } else {
        scrivi_stringa(buffer, dimensione, nome);
        risultato = DOSTRUE;
    }
    g_cpu.D[0] = risultato;
}

// GetCurrentDirName (LVO -564): D1 buffer, D2 size -> D0 DOSTRUE.
void d_getcurrentdirname() {
    const uint32_t buffer = g_cpu.D[1], dimensione = g_cpu.D[2];
    char nome[DIM_USCITA_PERCORSO];
    nome_amiga(percorso_lock(processo_campo(processo::pr_CurrentDir)), nome, sizeof nome);
    if (intervallo_ram(buffer, dimensione)) scrivi_stringa(buffer, dimensione, nome);
    g_cpu.D[0] = DOSTRUE;
}

// GetProgramDir (LVO -600): -> D0 the lock on PROGDIR:, made once.
void d_getprogramdir() {
    if (s_vett.lock_programma == 0) {
        char host[DIM_USCITA_PERCORSO];
        if (percorso_host("PROGDIR:", host, sizeof host)) s_vett.lock_programma = nuovo_lock(host);
    }
    g_cpu.D[0] = s_vett.lock_programma;
}

// DeleteFile (LVO -72): D1 name -> D0 DOSTRUE, or 0 (IoErr 205). An empty folder
// goes too.
void d_deletefile() {
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(g_cpu.D[1], nome, sizeof nome);
    uint32_t risultato = 0;
    if (percorso_host(nome, host, sizeof host) && lp_remove(host) == 0) risultato = DOSTRUE;
    if (!risultato) imposta_errore(ERROR_OBJECT_NOT_FOUND);
    g_cpu.D[0] = risultato;
}

// Rename (LVO -78): D1 old name, D2 new name -> D0 DOSTRUE or 0. Unlike POSIX
// rename, an existing object under the new name (in any case) is never
// replaced: 0 with IoErr 203, as on AmigaOS. A change of case alone is
// allowed.
void d_rename() {
    char vecchio[MAX_NOME], nuovo[MAX_NOME];
    leggi(g_cpu.D[1], vecchio, sizeof vecchio);
    leggi(g_cpu.D[2], nuovo, sizeof nuovo);
    char host_vecchio[DIM_USCITA_PERCORSO], host_nuovo[DIM_USCITA_PERCORSO],
        host_esistente[DIM_USCITA_PERCORSO];
    uint32_t risultato = 0;
    struct stat sv, se;
    if (percorso_host(vecchio, host_vecchio, sizeof host_vecchio) &&
        lp_stat(host_vecchio, &sv) == 0 &&
        percorso_host(nuovo, host_nuovo, sizeof host_nuovo, false) &&
        percorso_host(nuovo, host_esistente, sizeof host_esistente)) {
        const bool esiste = lstat(host_esistente, &se) == 0;
        if (esiste && (se.st_dev != sv.st_dev || se.st_ino != sv.st_ino)) {
            imposta_errore(ERROR_OBJECT_EXISTS);
        } else if (lp_rename(host_vecchio, host_nuovo) == 0) {
            risultato = DOSTRUE;
        }
    }
    g_cpu.D[0] = risultato;
}

// SetProtection (LVO -186): the host keeps its own bits -> D0 -1.
void d_setprotection() {
    g_cpu.D[0] = 0xFFFFFFFFu;
}

// IsFileSystem (LVO -708): -> D0 DOSTRUE.
void d_isfilesystem() {
    g_cpu.D[0] = DOSTRUE;
}

// ---- Programs, processes and the rest ----

// LoadSeg (LVO -150): D1 name -> D0 segment list BPTR, or 0 (IoErr 121 for
// a file that is not an executable, else 205).
void d_loadseg() {
    char nome[MAX_NOME];
    leggi(g_cpu.D[1], nome, sizeof nome);
    int32_t errore = 0;
    const uint32_t seglist = os_dos_carica_segmenti(nome, &errore);
    if (seglist == 0) imposta_errore(errore);
    if (seglist == 0 || os_traccia)
        amiga_diag("[dos]", "LoadSeg(\"%s\") = $%06X\n", nome, seglist * 4);
    g_cpu.D[0] = seglist;
}

// UnLoadSeg (LVO -156): D1 segment list; D0 unchanged.
void d_unloadseg() {
    os_dos_libera_segmenti(g_cpu.D[1]);
}

// Execute (LVO -222): D1 command line, D2 and D3 not used -> D0 -1. The
// line runs at once through the guest shell.
void d_execute() {
    char riga[1024];
    leggi(g_cpu.D[1], riga, sizeof riga);
    if (os_traccia) amiga_diag("[dos]", "Execute(\"%s\")\n", riga);
    shell_riga(riga, 0);
    g_cpu.D[0] = 0xFFFFFFFFu;
}

// Exit (LVO -144): D1 code. Ends the program with that exit code.
void d_exit() {
    const int32_t codice = int32_t(g_cpu.D[1]);
    amiga_diag("[dos]", "Exit(%d)\n", codice);
    amiga_esame("[uscita] il gioco ha chiamato Exit(%d)", codice);
    exit(codice);
}

// Delay (LVO -198): D1 ticks, read unsigned; one frame per tick through
// the tasks' frame wait, as WaitTOF: a secondary task parks until the next
// frame and the main task ends the current one. From inside a running
// frame (a vertical-blank server) the clock moves on frame by frame there,
// at most as far as a Wait there would go; D0 unchanged.
void d_delay() {
    const uint32_t ticks = g_cpu.D[1];
    const GuestRegisters salvati = g_cpu;
    int dentro = 0;
    for (uint32_t i = 0; i < ticks; i++) {
        if (dentro == MAX_PASSI_NEL_QUADRO) {
            if (!s_vett.delay_avvisato)
                amiga_diag("[dos]", "Delay(%u) dentro un quadro: fermo dopo %d quadri\n", ticks,
                           MAX_PASSI_NEL_QUADRO);
            s_vett.delay_avvisato = true;
            break;
        }
        if (!os_task_attendi_quadro()) dentro++;
    }
    g_cpu = salvati;
}

// DateStamp (LVO -192): D1 DateStamp -> D0 D1.
void d_datestamp() {
    const uint32_t ds = g_cpu.D[1];
    const uint32_t secondi = os_secondi_amiga();
    m68k_write32(ds + datestamp::ds_Days, secondi / 86400);
    m68k_write32(ds + datestamp::ds_Minute, secondi % 86400 / 60);
    m68k_write32(ds + datestamp::ds_Tick, secondi % 60 * 50);
    g_cpu.D[0] = ds;
}

// CompareDates (LVO -738): D1, D2 DateStamps -> D0 second minus first at
// the first field that differs, 0 when equal.
void d_comparedates() {
    const uint32_t a = g_cpu.D[1], b = g_cpu.D[2];
    uint32_t risultato = 0;
    for (uint32_t campo = 0; campo < datestamp::DIM && risultato == 0; campo += 4)
        risultato = m68k_read32(b + campo) - m68k_read32(a + campo);
    g_cpu.D[0] = risultato;
}

// IoErr (LVO -132): -> D0 pr_Result2.
void d_ioerr() {
    g_cpu.D[0] = processo_campo(processo::pr_Result2);
}

// SetIoErr (LVO -462): D1 code -> D0 the old code.
void d_setioerr() {
    const uint32_t codice = g_cpu.D[1];
    const uint32_t prima = processo_campo(processo::pr_Result2);
    if (os_task) m68k_write32(os_task + processo::pr_Result2, codice);
    g_cpu.D[0] = prima;
}

namespace {
void testo_errore(uint32_t codice, uint32_t intestazione, char *uscita, size_t dimensione,
                  const char *fine) {
    char testa[128] = "";
    if (intestazione) leggi(intestazione, testa, sizeof testa);
    snprintf(uscita, dimensione, "%s%sError %d%s", testa, testa[0] ? ": " : "", int32_t(codice),
             fine);
}
} // namespace

// Fault (LVO -468): D1 code, D2 header, D3 buffer, D4 size -> D0 the length
// of the whole text; "header: Error code", cut to the buffer.
void d_fault() {
    const uint32_t codice = g_cpu.D[1], intestazione = g_cpu.D[2];
    const uint32_t buffer = g_cpu.D[3], dimensione = g_cpu.D[4];
    char testo[200];
    testo_errore(codice, intestazione, testo, sizeof testo, "");
    if (intervallo_ram(buffer, dimensione)) scrivi_stringa(buffer, dimensione, testo);
    g_cpu.D[0] = uint32_t(strlen(testo));
}

// PrintFault (LVO -474): D1 code, D2 header -> D0 DOSTRUE; to standard
// error.
void d_printfault() {
    char testo[200];
    testo_errore(g_cpu.D[1], g_cpu.D[2], testo, sizeof testo, "\n");
    a_stderr(testo, strlen(testo));
    g_cpu.D[0] = DOSTRUE;
}

// Cli (LVO -492): -> D0 the current Process's CLI, or 0.
void d_cli() {
    g_cpu.D[0] = processo_campo(processo::pr_CLI) * 4;
}

// GetProgramName (LVO -576): D1 buffer, D2 size -> D0 DOSTRUE.
void d_getprogramname() {
    const uint32_t buffer = g_cpu.D[1], dimensione = g_cpu.D[2];
    char nome[256] = "";
    const uint32_t cli = processo_campo(processo::pr_CLI) * 4;
    if (cli) {
        const uint32_t bstr = m68k_read32(cli + cli::cli_CommandName) * 4;
        if (bstr) {
            const uint32_t n = m68k_read8(bstr);
            for (uint32_t i = 0; i < n; i++)
                nome[i] = char(m68k_read8(bstr + 1 + i));
            nome[n] = 0;
        }
    }
    if (intervallo_ram(buffer, dimensione)) scrivi_stringa(buffer, dimensione, nome);
    g_cpu.D[0] = DOSTRUE;
}

// SetCurrentDirName (LVO -558), SetProgramName (LVO -570): -> D0 DOSTRUE.
void d_setcurrentdirname() {
    g_cpu.D[0] = DOSTRUE;
}

void d_setprogramname() {
    g_cpu.D[0] = DOSTRUE;
}

// CheckSignal (LVO -792): D1 mask -> D0 the received signals within it,
// which are cleared.
void d_checksignal() {
    const uint32_t maschera = g_cpu.D[1];
    uint32_t risultato = 0;
    if (os_task) {
        const uint32_t ricevuti = m68k_read32(os_task + task::tc_SigRecvd);
        risultato = ricevuti & maschera;
        m68k_write32(os_task + task::tc_SigRecvd, ricevuti & ~maschera);
    }
    g_cpu.D[0] = risultato;
}

namespace {
// Block sizes by dos object type: DOS_FILEHANDLE, DOS_EXALLCONTROL,
// DOS_FIB, DOS_STDPKT, DOS_CLI, DOS_RDARGS.
constexpr uint32_t s_dim_oggetto[] = {filehandle::DIM, 0, fileinfoblock::DIM, 0, 0, 32};
uint32_t dim_oggetto(uint32_t tipo) {
    return tipo < sizeof s_dim_oggetto / sizeof s_dim_oggetto[0] ? s_dim_oggetto[tipo] : 0;
}
} // namespace

// AllocDosObject (LVO -228): D1 type, D2 tags (not used) -> D0 a cleared
// block, or 0 for a type this system does not make (reported as missing).
void d_allocdosobject() {
    const uint32_t tipo = g_cpu.D[1];
    const uint32_t dim = dim_oggetto(tipo);
    uint32_t risultato = 0;
    if (dim)
        risultato = os_alloca(dim, MEMF_PUBLIC | MEMF_CLEAR);
    else
        os_manca("dos.library", "AllocDosObject (tipo)", 228);
    g_cpu.D[0] = risultato;
}

// FreeDosObject (LVO -234): D1 type, D2 object.
void d_freedosobject() {
    const uint32_t tipo = g_cpu.D[1], oggetto = g_cpu.D[2];
    const uint32_t dim = dim_oggetto(tipo);
    if (dim && oggetto) os_libera(oggetto, dim);
}

// StrToLong (LVO -816): D1 string, D2 long -> D0 characters used, or -1.
void d_strtolong() {
    const uint32_t stringa = g_cpu.D[1], destinazione = g_cpu.D[2];
    char testo[64];
    leggi(stringa, testo, sizeof testo);
    size_t i = 0;
    while (testo[i] == ' ' || testo[i] == '\t')
        i++;
    bool negativo = false;
    if (testo[i] == '-' || testo[i] == '+') negativo = testo[i++] == '-';
    const size_t cifre = i;
    uint32_t valore = 0;
    while (testo[i] >= '0' && testo[i] <= '9')
        valore = valore * 10 + uint32_t(testo[i++] - '0');
    uint32_t risultato = 0xFFFFFFFFu;
    if (i > cifre) {
        m68k_write32(destinazione, negativo ? 0u - valore : valore);
        risultato = uint32_t(i);
    }
    g_cpu.D[0] = risultato;
}

namespace {
constexpr uint32_t MAX_PERCORSO_OSPITE = 65536;
}

// FilePart (LVO -870): D1 path -> D0 the address after the last ':' or
// '/', the path itself, or 0 for 0.
void d_filepart() {
    const uint32_t percorso = g_cpu.D[1];
    uint32_t risultato = percorso;
    if (percorso) {
        const uint32_t n = lunghezza_ospite(percorso, MAX_PERCORSO_OSPITE);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t c = m68k_read8(percorso + i);
            if (c == ':' || c == '/') risultato = percorso + i + 1;
        }
    }
    g_cpu.D[0] = risultato;
}

// PathPart (LVO -876): D1 path -> D0 the address of the last '/', or after
// a later ':', or the path itself.
void d_pathpart() {
    const uint32_t percorso = g_cpu.D[1];
    uint32_t risultato = percorso;
    if (percorso) {
        const uint32_t n = lunghezza_ospite(percorso, MAX_PERCORSO_OSPITE);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t c = m68k_read8(percorso + i);
            if (c == '/')
                risultato = percorso + i;
            else if (c == ':')
                risultato = percorso + i + 1;
        }
    }
    g_cpu.D[0] = risultato;
}

// AddPart (LVO -882): D1 path buffer, D2 name, D3 size -> D0 DOSTRUE, or 0 when
// the result does not fit.
void d_addpart() {
    const uint32_t buffer = g_cpu.D[1], nome_ospite = g_cpu.D[2], dimensione = g_cpu.D[3];
    char percorso[512], nome[256], uscita[800];
    leggi(buffer, percorso, sizeof percorso);
    leggi(nome_ospite, nome, sizeof nome);
    const size_t n = strlen(percorso);
    if (strchr(nome, ':') || n == 0)
        snprintf(uscita, sizeof uscita, "%s", nome);
    else if (percorso[n - 1] == ':' || percorso[n - 1] == '/')
        snprintf(uscita, sizeof uscita, "%s%s", percorso, nome);
    else
        snprintf(uscita, sizeof uscita, "%s/%s", percorso, nome);
    uint32_t risultato = 0;
    if (dimensione >= strlen(uscita) + 1 && intervallo_ram(buffer, dimensione)) {
        scrivi_stringa(buffer, dimensione, uscita);
        risultato = DOSTRUE;
    }
    g_cpu.D[0] = risultato;
}

// SetVar (LVO -900): D1 name, D2 value, D3 length (negative: up to the
// NUL), D4 flags (not used) -> D0 DOSTRUE, or 0. The variable is a file under
// ENV:.
void d_setvar() {
    const uint32_t nome_ospite = g_cpu.D[1], valore = g_cpu.D[2];
    const int32_t lunghezza = int32_t(g_cpu.D[3]);
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(nome_ospite, nome, sizeof nome);
    const uint32_t n = lunghezza < 0 ? lunghezza_ospite(valore, OS_FINE_ALTA) : uint32_t(lunghezza);
    uint32_t risultato = 0;
    if (intervallo_ram(valore, n) && percorso_var(nome, host, sizeof host)) {
        if (FILE *f = lp_fopen(host, "wb")) {
            const bool scritto = scrivi_da_ospite(f, valore, n) == n;
            risultato = fclose(f) == 0 && scritto ? DOSTRUE : 0;
        }
    }
    g_cpu.D[0] = risultato;
}

// GetVar (LVO -906): D1 name, D2 buffer, D3 size, D4 flags (not used) -> D0
// the count up to the first newline, or -1 (IoErr 205).
void d_getvar() {
    const uint32_t nome_ospite = g_cpu.D[1], buffer = g_cpu.D[2], dimensione = g_cpu.D[3];
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(nome_ospite, nome, sizeof nome);
    FILE *f =
        percorso_var(nome, host, sizeof host) && !e_cartella(host) ? lp_fopen(host, "rb") : nullptr;
    uint32_t risultato = 0xFFFFFFFFu;
    if (!f) {
        imposta_errore(ERROR_OBJECT_NOT_FOUND);
    } else {
        if (intervallo_ram(buffer, dimensione)) {
            uint32_t n = 0;
            int c;
            while (n + 1 < dimensione && (c = fgetc(f)) != EOF && c != '\n')
                m68k_write8(buffer + n++, uint8_t(c));
            if (dimensione != 0) m68k_write8(buffer + n, 0);
            risultato = n;
        }
        fclose(f);
    }
    g_cpu.D[0] = risultato;
}

// DeleteVar (LVO -912): D1 name -> D0 DOSTRUE or 0.
void d_deletevar() {
    char nome[MAX_NOME], host[DIM_USCITA_PERCORSO];
    leggi(g_cpu.D[1], nome, sizeof nome);
    g_cpu.D[0] = percorso_var(nome, host, sizeof host) && lp_remove(host) == 0 ? DOSTRUE : 0;
}

// ---- The descriptor ----

namespace {

constexpr VettoreLibreria s_vettori_dos[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "Open", d_open},
    {36, "Close", d_close},
    {42, "Read", d_read},
    {48, "Write", d_write},
    {54, "Input", d_input},
    {60, "Output", d_output},
    {66, "Seek", d_seek},
    {72, "DeleteFile", d_deletefile},
    {78, "Rename", d_rename},
    {84, "Lock", d_lock},
    {90, "UnLock", d_unlock},
    {96, "DupLock", d_duplock},
    {102, "Examine", d_examine},
    {108, "ExNext", d_exnext},
    {114, "Info", nullptr},
    {120, "CreateDir", d_createdir},
    {126, "CurrentDir", d_currentdir},
    {132, "IoErr", d_ioerr},
    {138, "CreateProc", nullptr},
    {144, "Exit", d_exit},
    {150, "LoadSeg", d_loadseg},
    {156, "UnLoadSeg", d_unloadseg},
    {162, "GetPacket", nullptr},
    {168, "QueuePacket", nullptr},
    {174, "DeviceProc", nullptr},
    {180, "SetComment", nullptr},
    {186, "SetProtection", d_setprotection},
    {192, "DateStamp", d_datestamp},
    {198, "Delay", d_delay},
    {204, "WaitForChar", nullptr},
    {210, "ParentDir", d_parentdir},
    {216, "IsInteractive", d_isinteractive},
    {222, "Execute", d_execute},
    {228, "AllocDosObject", d_allocdosobject},
    {234, "FreeDosObject", d_freedosobject},
    {240, "DoPkt", nullptr},
    {246, "SendPkt", nullptr},
    {252, "WaitPkt", nullptr},
    {258, "ReplyPkt", nullptr},
    {264, "AbortPkt", nullptr},
    {270, "LockRecord", nullptr},
    {276, "LockRecords", nullptr},
    {282, "UnLockRecord", nullptr},
    {288, "UnLockRecords", nullptr},
    {294, "SelectInput", d_selectinput},
    {300, "SelectOutput", d_selectoutput},
    {306, "FGetC", d_fgetc},
    {312, "FPutC", d_fputc},
    {318, "UnGetC", d_ungetc},
    {324, "FRead", d_fread},
    {330, "FWrite", d_fwrite},
    {336, "FGets", d_fgets},
    {342, "FPuts", d_fputs},
    {348, "VFWritef", nullptr},
    {354, "VFPrintf", d_vfprintf},
    {360, "Flush", d_flush},
    {366, "SetVBuf", d_setvbuf},
    {372, "DupLockFromFH", d_duplockfromfh},
    {378, "OpenFromLock", d_openfromlock},
    {384, "ParentOfFH", d_parentoffh},
    {390, "ExamineFH", d_examinefh},
    {396, "SetFileDate", nullptr},
    {402, "NameFromLock", d_namefromlock},
    {408, "NameFromFH", nullptr},
    {414, "SplitName", nullptr},
    {420, "SameLock", d_samelock},
    {426, "SetMode", nullptr},
    {432, "ExAll", nullptr},
    {438, "ReadLink", nullptr},
    {444, "MakeLink", nullptr},
    {450, "ChangeMode", nullptr},
    {456, "SetFileSize", nullptr},
    {462, "SetIoErr", d_setioerr},
    {468, "Fault", d_fault},
    {474, "PrintFault", d_printfault},
    {480, "ErrorReport", nullptr},
    {486, nullptr, nullptr},
    {492, "Cli", d_cli},
    {498, "CreateNewProc", nullptr},
    {504, "RunCommand", nullptr},
    {510, "GetConsoleTask", nullptr},
    {516, "SetConsoleTask", nullptr},
    {522, "GetFileSysTask", nullptr},
    {528, "SetFileSysTask", nullptr},
    {534, "GetArgStr", nullptr},
    {540, "SetArgStr", nullptr},
    {546, "FindCliProc", nullptr},
    {552, "MaxCli", nullptr},
    {558, "SetCurrentDirName", d_setcurrentdirname},
    {564, "GetCurrentDirName", d_getcurrentdirname},
    {570, "SetProgramName", d_setprogramname},
    {576, "GetProgramName", d_getprogramname},
    {582, "SetPrompt", nullptr},
    {588, "GetPrompt", nullptr},
    {594, "SetProgramDir", nullptr},
    {600, "GetProgramDir", d_getprogramdir},
    {606, "SystemTagList", nullptr},
    {612, "AssignLock", nullptr},
    {618, "AssignLate", nullptr},
    {624, "AssignPath", nullptr},
    {630, "AssignAdd", nullptr},
    {636, "RemAssignList", nullptr},
    {642, "GetDeviceProc", nullptr},
    {648, "FreeDeviceProc", nullptr},
    {654, "LockDosList", nullptr},
    {660, "UnLockDosList", nullptr},
    {666, "AttemptLockDosList", nullptr},
    {672, "RemDosEntry", nullptr},
    {678, "AddDosEntry", nullptr},
    {684, "FindDosEntry", nullptr},
    {690, "NextDosEntry", nullptr},
    {696, "MakeDosEntry", nullptr},
    {702, "FreeDosEntry", nullptr},
    {708, "IsFileSystem", d_isfilesystem},
    {714, "Format", nullptr},
    {720, "Relabel", nullptr},
    {726, "Inhibit", nullptr},
    {732, "AddBuffers", nullptr},
    {738, "CompareDates", d_comparedates},
    {744, "DateToStr", nullptr},
    {750, "StrToDate", nullptr},
    {756, "InternalLoadSeg", nullptr},
    {762, "InternalUnLoadSeg", nullptr},
    {768, "NewLoadSeg", nullptr},
    {774, "AddSegment", nullptr},
    {780, "FindSegment", nullptr},
    {786, "RemSegment", nullptr},
    {792, "CheckSignal", d_checksignal},
    {798, "ReadArgs", nullptr},
    {804, "FindArg", nullptr},
    {810, "ReadItem", nullptr},
    {816, "StrToLong", d_strtolong},
    {822, "MatchFirst", nullptr},
    {828, "MatchNext", nullptr},
    {834, "MatchEnd", nullptr},
    {840, "ParsePattern", nullptr},
    {846, "MatchPattern", nullptr},
    {852, nullptr, nullptr},
    {858, "FreeArgs", nullptr},
    {864, nullptr, nullptr},
    {870, "FilePart", d_filepart},
    {876, "PathPart", d_pathpart},
    {882, "AddPart", d_addpart},
    {888, "StartNotify", nullptr},
    {894, "EndNotify", nullptr},
    {900, "SetVar", d_setvar},
    {906, "GetVar", d_getvar},
    {912, "DeleteVar", d_deletevar},
    {918, "FindVar", nullptr},
    {924, nullptr, nullptr},
    {930, "CliInitNewcli", nullptr},
    {936, "CliInitRun", nullptr},
    {942, "WriteChars", d_writechars},
    {948, "PutStr", d_putstr},
    {954, "VPrintf", d_vprintf},
    {960, nullptr, nullptr},
    {966, "ParsePatternNoCase", nullptr},
    {972, "MatchPatternNoCase", nullptr},
    {978, nullptr, nullptr},
    {984, "SameDevice", nullptr},
    {990, "ExAllEnd", nullptr},
    {996, "SetOwner", nullptr},
};
static_assert(vettori_in_ordine(s_vettori_dos), "dos's vectors out of LVO order");
static_assert(sizeof s_vettori_dos / sizeof s_vettori_dos[0] == 166);

static_assert(vettori_nativi(s_vettori_dos) == 68, "dos has 68 native vectors");

} // namespace

const DefLibreria os_def_dos = {
    "dos.library",
    40,
    int32_t(sizeof s_vettori_dos / sizeof s_vettori_dos[0]),
    int32_t(doslibrary::DIM),
    s_vettori_dos,
};
