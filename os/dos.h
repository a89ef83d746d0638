// dos.library over host folders: the assigns and the volume, path mapping
// both ways (dos_percorsi.cpp), the host-object table behind handles and
// locks, FileInfoBlocks and dates (dos_file.cpp), the hunk loader
// (dos_hunk.cpp), the vectors (dos_vettori.cpp) and the shell's entry
// (dos_shell.cpp).
//
// The host file system tells case and AmigaDOS does not: every component of
// a mapped path resolves to the host entry that matches it without regard
// to case (an exact match first), so a new file whose name differs only in
// case from an existing one opens that one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Capacities and codes ----

constexpr int32_t MAX_ASSEGNAZIONI = 16;
constexpr int32_t MAX_OGGETTI_DOS = 128;
constexpr int32_t MAX_NODI_DOS = 24;
constexpr size_t DIM_NOME_DOS = 32;       // names: 31 characters and a NUL
constexpr size_t DIM_PERCORSO_DOS = 1024; // host paths: 1023 characters
// Every caller of the Amiga-to-host mapping passes an output this big.
constexpr size_t DIM_USCITA_PERCORSO = 1100;

// Open modes.
constexpr int32_t MODE_OLDFILE = 1005;
constexpr int32_t MODE_NEWFILE = 1006;
constexpr int32_t MODE_READWRITE = 1004;

// The booleans of dos's results: success is -1, as AmigaOS defines it.
// Programs compare with DOSTRUE itself (an ExNext loop that runs while the
// answer is -1), so 1 would read as a failure to them.
constexpr uint32_t DOSTRUE = 0xFFFFFFFFu;
constexpr uint32_t DOSFALSE = 0;

// IoErr codes this layer sets (AmigaOS values).
constexpr int32_t ERROR_LINE_TOO_LONG = 120;
constexpr int32_t ERROR_FILE_NOT_OBJECT = 121;
constexpr int32_t ERROR_OBJECT_EXISTS = 203;
constexpr int32_t ERROR_OBJECT_NOT_FOUND = 205;
constexpr int32_t ERROR_SEEK_ERROR = 219;
constexpr int32_t ERROR_DISK_FULL = 221;
constexpr int32_t ERROR_NO_MORE_ENTRIES = 232;

// ---- Set-up (the game's start hook, the guest runner) ----

// Stores the data folder ('\' read as '/', one trailing '/' dropped),
// creates dos.library, sets the volume name to "DH0" when none was set,
// rebuilds the DOS list and makes the two console handles.
void os_dos_init(const char *dati);
// Sets the volume name (at most 31 characters) and rebuilds the DOS list.
void os_dos_volume(const char *nome);
// Sets or replaces an assign (name without ':', compared without case); a
// 17th new name is dropped.
void os_dos_assegna(const char *nome, const char *cartella);
// On the current Process: pr_CIS, pr_COS and pr_CurrentDir (a new lock on
// the data folder).
void os_dos_processo();
// pr_CurrentDir of the current Process becomes a new lock on the folder.
void os_dos_cd(const char *cartella_host);
// Forgets every assign, object, node and handle and frees nothing: guest
// memory is reset with it. For tests.
void os_dos_azzera();

// ---- Mapping ----

// Amiga path to host path; false (and an empty output) when the path cannot
// be mapped: it climbs above its root, holds a "." or ".." component, does
// not fit, or leads, through a symbolic link, outside its root folder or
// nowhere (a dangling link). The output is DIM_USCITA_PERCORSO bytes.
bool os_dos_percorso_host(const char *amiga, char *uscita, size_t dimensione);
// Any host path to an Amiga path; a path outside the data folder is reached
// through the "PC" assign, which this sets: to the folder itself for a
// folder (or a path that does not exist), answering "PC:", and to the
// folder that holds it for a file, answering "PC:name".
void os_dos_cartella_amiga(const char *host, char *uscita, size_t dimensione);
// The host stream of a file handle; null for an unknown or console handle.
FILE *os_dos_file(uint32_t handle);
// Maps the Amiga path and opens the host file with the host mode text.
FILE *os_dos_apri_host(const char *amiga, const char *modo);
// LoadSeg's loader: the segment list BPTR, or 0 with the IoErr code in
// *errore when given: ERROR_FILE_NOT_OBJECT for a file that is not a hunk
// executable, ERROR_OBJECT_NOT_FOUND when it cannot be read or its hunks
// do not fit in guest memory.
uint32_t os_dos_carica_segmenti(const char *amiga, int32_t *errore = nullptr);
// Frees a segment list made by the loader.
void os_dos_libera_segmenti(uint32_t seglist);
// The Amiga time now, local seconds since 1 January 1978 as AmigaOS counts
// them: from the host clock, or, with AMIGA_ORA set, from its decimal value
// plus the emulated seconds, so that a run started with the same AMIGA_ORA
// sees the same dates frame for frame. dos and timer.device share it.
uint32_t os_secondi_amiga();
// Guest address of dos.library's base, 0 before os_dos_init.
uint32_t os_dos_base();

// ---- Inside dos: shared by its source files ----
//
// dos's sources use no C++ library templates: their weak instantiations
// would pull these objects into every executable that links the core.

struct Assegnazione {
    char nome[DIM_NOME_DOS];
    char cartella[DIM_PERCORSO_DOS];
};

// The host side of one guest FileHandle or FileLock.
struct OggettoDos {
    uint32_t chiave;     // guest byte address of the record; 0: free
    FILE *flusso;        // a file handle's open host file
    int32_t interattivo; // 1 for a console handle
    int32_t lock;        // 1 behind a FileLock, 0 behind a FileHandle
    // The last transfer on the stream (0 none, 1 read, 2 write): C streams
    // need a positioning call between a read and a write.
    int32_t ultima;
    char percorso[DIM_PERCORSO_DOS];
    // ExNext's listing of the folder, sorted by name without case (the host
    // gives no order), and the next entry to give.
    // Host memory (malloc), freed with the record.
    bool enumerazione;
    char **voci;
    int32_t n_voci;
    int32_t prossima;
};

struct NodoDos {
    char nome[DIM_NOME_DOS];
    uint32_t nodo;
};

struct StatoDos {
    char dati[DIM_PERCORSO_DOS];
    char volume[DIM_NOME_DOS];
    Assegnazione assegnazioni[MAX_ASSEGNAZIONI];
    int32_t n_assegnazioni;
    OggettoDos oggetti[MAX_OGGETTI_DOS];
    NodoDos nodi[MAX_NODI_DOS];
    int32_t n_nodi;
    uint32_t dosbase;
    uint32_t root, dosinfo;
    uint32_t input, output; // BPTRs of the current console handles
};
extern StatoDos s_dos;

// Mapping: the internal form of os_dos_percorso_host. With risolvi_ultimo
// false the last component is passed as written, for a name that is being
// created under a new spelling (Rename).
bool percorso_host(const char *amiga, char *uscita, size_t dimensione, bool risolvi_ultimo = true);
// A host path inside the data folder to "volume:rest".
void percorso_amiga(const char *host, char *uscita, size_t dimensione);
// The Amiga name of a host path without touching the assigns: "volume:rest"
// inside the data folder, "ASSIGN:rest" inside an assign's folder (the
// deepest one), else the path through the "PC" assign.
void nome_amiga(const char *host, char *uscita, size_t dimensione);
// True when the host path lies strictly inside the data folder or an
// assign's folder: its parent is still the guest's.
bool e_sotto_radice(const char *host);
// True when the entry (a bare name) of the host folder, links followed,
// lies inside the data or assign folder that holds the folder (the folder
// itself when none does): listings and extraction pass over the others.
bool voce_raggiungibile(const char *cartella, const char *nome);
// Host path of a dos variable (ENV:name); false when it cannot be mapped.
bool percorso_var(const char *nome, char *uscita, size_t dimensione);
// Rebuilds the DOS list after a change of the volume or of the assigns.
void aggiorna_doslist();

// Objects.
OggettoDos *ogg_di(uint32_t indirizzo);
// Empties a host record (the listing it may hold is not freed).
void ogg_svuota(OggettoDos *o);
OggettoDos *ogg_nuovo(uint32_t indirizzo);
// Closes the stream and the enumeration and frees the record.
void ogg_libera(OggettoDos *oggetto);
// Drops a record's folder listing, so that the next ExNext starts again.
void ogg_chiudi_enumerazione(OggettoDos *oggetto);
// A new shared lock on the host path: its BPTR, or 0 when guest memory or
// the table runs out (nothing is left half made).
uint32_t nuovo_lock(const char *host);
// A new FileHandle with a host record holding the stream (may be null) and
// the path: its BPTR, or 0 when guest memory or the table runs out.
uint32_t nuovo_handle(FILE *flusso, const char *host, int32_t interattivo);
// The text after the last '/' or '\', or the whole path.
const char *nome_finale(const char *host);

// Results and dates.
void imposta_errore(int32_t codice);
bool riempi_fib(uint32_t fib, const char *host, const char *nome);
void scrivi_stringa(uint32_t indirizzo, uint32_t dimensione, const char *testo);
// Host time t (seconds since 1970, UTC) as local Amiga seconds, 32 bits.
uint32_t secondi_amiga(int64_t t);

// The hunk parser over a host buffer: the segment list BPTR, or 0 (what it
// allocated is freed again), with the IoErr code in *errore when given.
uint32_t carica_hunk(const uint8_t *dati, size_t lunghezza, int32_t *errore = nullptr);

// True when every byte of [indirizzo, indirizzo + lunghezza) is guest RAM.
bool intervallo_ram(uint32_t indirizzo, uint64_t lunghezza);

// ---- The guest shell (dos_shell.cpp) and the sample command ----

// A line is split into at most this many arguments.
constexpr int MAX_ARGOMENTI_SHELL = 32;
// Runs one command line at the nesting depth (0 for Execute's lines and
// AMIGA_COMANDI's; a script's lines run one deeper; above 8 nothing runs).
void shell_riga(const char *riga, int profondita);
// Runs, once, the host file of shell lines named by AMIGA_COMANDI (frame 50).
void os_dos_prova_comandi();
// Splits the line in place into at most MAX_ARGOMENTI_SHELL arguments:
// blanks and tabs separate, double quotes group (and go), "*n" inside
// quotes is a newline, an argument beginning with ';' ends the line.
int dividi_riga(char *riga, char **argomenti);
// Runs the script's lines at profondita + 1, in a current folder of its own.
void shell_execute(const char *nome, int profondita);
// The list command over the output stream.
void shell_list(char **argomenti, int n, FILE *uscita);
// The lha command: a (u, m) writes a new archive of the named files, x (e)
// extracts into a folder.
void shell_lha(char **argomenti, int n);
// Writes an extracted member to "cartella/nome": 0, or -1 when the file
// cannot be created or written.
int lha_scrivi(const char *cartella, const char *nome, const uint8_t *dati, size_t n);
// delete's name test: "", "#?" and "*" match all; "#?text" every name
// ending in text; anything else the name itself; all without case.
bool corrisponde(const char *schema, const char *nome);
// The game's hook after the shell's lha command has unpacked an archive
// (its name, the host folder it went to). Null: none.
extern void (*os_lha_estratto)(const char *archivio, const char *cartella);
// vxsound and vxspeech (dos_shell_suoni.cpp): the arguments after run was
// taken away, and whether run was there.
void shell_vxsound(char **argomenti, int n, bool run);
// The big-endian 32-bit value at the bytes.
uint32_t be32(const uint8_t *byte);
// Forgets what the sample command read once (AMIGA_LOG_SUONI). For tests.
void shell_suoni_azzera();

// dos.library's descriptor.
struct DefLibreria;
extern const DefLibreria os_def_dos;

// The native vectors (dos_vettori.cpp), for the bridge and for tests.
void d_open();
void d_close();
void d_read();
void d_write();
void d_input();
void d_output();
void d_seek();
void d_deletefile();
void d_rename();
void d_lock();
void d_unlock();
void d_duplock();
void d_examine();
void d_exnext();
void d_createdir();
void d_currentdir();
void d_ioerr();
void d_exit();
void d_loadseg();
void d_unloadseg();
void d_setprotection();
void d_datestamp();
void d_delay();
void d_parentdir();
void d_isinteractive();
void d_execute();
void d_allocdosobject();
void d_freedosobject();
void d_selectinput();
void d_selectoutput();
void d_fgetc();
void d_fputc();
void d_ungetc();
void d_fread();
void d_fwrite();
void d_fgets();
void d_fputs();
void d_vfprintf();
void d_flush();
void d_setvbuf();
void d_duplockfromfh();
void d_openfromlock();
void d_parentoffh();
void d_examinefh();
void d_namefromlock();
void d_samelock();
void d_setioerr();
void d_fault();
void d_printfault();
void d_cli();
void d_setcurrentdirname();
void d_getcurrentdirname();
void d_setprogramname();
void d_getprogramname();
void d_getprogramdir();
void d_isfilesystem();
void d_comparedates();
void d_checksignal();
void d_strtolong();
void d_filepart();
void d_pathpart();
void d_addpart();
void d_setvar();
void d_getvar();
void d_deletevar();
void d_writechars();
void d_putstr();
void d_vprintf();
// Forgets d_open's and d_getprogramdir's remembered values, for tests.
void os_dos_vettori_azzera();

