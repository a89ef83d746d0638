// exec.library: the guest's kernel. Memory zones and allocation
// (exec_memoria.cpp), lists, signals, ports and messages (exec_liste.cpp),
// start-up, the guest Process and calls into guest code (exec.cpp,
// exec_avvio.cpp), RawDoFmt (exec_formato.cpp), the vector table
// (exec_vettori.cpp) and the vectors of exec_task.cpp and exec_io.cpp.
// The guest tasks themselves are runtime/amiga_task.h's.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- State shared across the guest operating system ----

// Guest address of the running guest task (ExecBase's ThisTask); 0 until
// exec is up.
extern uint32_t os_task;

// End of the loaded guest program: translated code lies from $200000 up
// to here. Set by the game's start hook.
extern uint32_t os_fine_programma;

// Operating-system call trace on the standard error stream: set by exec's
// start-up from AMIGA_TRACCIA_OS, or by the frame function from a frame on.
extern int32_t os_traccia;

// The frame hook: calling it ends the current emulated frame at once.
// Installed by start-up; null until then.
extern void (*os_quadro)(void);

// Guest address of ExecBase (also at guest longword 4); 0 before os_init.
extern uint32_t os_sysbase;

// ---- Memory zones and allocation ----

// AmigaOS memory-requirement flags that mean something here; every other
// bit is ignored.
constexpr int32_t MEMF_PUBLIC = 0x1;
constexpr int32_t MEMF_CHIP = 0x2;
constexpr int32_t MEMF_FAST = 0x4;
constexpr int32_t MEMF_24BITDMA = 0x200;
constexpr int32_t MEMF_CLEAR = 0x10000;
constexpr int32_t MEMF_LARGEST = 0x20000;

// The memory map's bounds, set by the game's start hook before os_init:
// the chip zone's start ($1000 until then) and the end of the loaded
// program (the fast zone begins at it, rounded up to 4 KB).
extern uint32_t os_inizio_chip;
extern uint32_t os_fine_programma;

// Fixed zone bounds.
constexpr uint32_t OS_FINE_CHIP = 0x1E0000;
constexpr uint32_t OS_FINE_FAST = 0x9F0000;
constexpr uint32_t OS_INIZIO_ALTA = 0x8000000;
constexpr uint32_t OS_FINE_ALTA = 0x10000000;

// One free block of a zone.
struct BloccoLibero {
    uint32_t indirizzo;
    uint32_t dimensione;
};

// A zone of guest RAM with its free blocks sorted by address; touching
// blocks are always merged. fine == 0: the zone does not exist.
struct Zona {
    uint32_t inizio;
    uint32_t fine;
    BloccoLibero *liberi; // host array, grown by doubling
    int32_t n;
    int32_t capacita;
};
constexpr int32_t ZONA_CAPACITA_INIZIALE = 64;

// The three zones, made by os_init.
extern Zona s_chip, s_fast, s_alta;

// The file requester's guest buffer, which this allocator must never take
// back while the requester holds it (0 when none).
extern uint32_t os_asl_buf;
constexpr uint32_t os_asl_buf_dim = 1280;
// Guest return address of the latest FreeMem, for the failed-free line.
extern uint32_t os_freemem_da;

void zona_init(Zona *zona, uint32_t inizio, uint32_t fine);
uint32_t zona_alloca(Zona *zona, uint32_t dimensione);
// Puts [indirizzo, indirizzo + dimensione) back among the zone's free
// blocks, merging with its neighbours. False, and nothing changes, when the
// range overlaps a block that is already free: taking it would let two
// allocations share an address.
bool zona_libera(Zona *zona, uint32_t indirizzo, uint32_t dimensione);
uint32_t zona_libera_tot(const Zona *zona, int piu_grande);
// A new block of at least dimensione bytes (8-aligned), or 0.
uint32_t os_alloca(uint32_t dimensione, int32_t flag);
// Gives a block back; the size is the one it was allocated with. A block
// outside every zone, not 8-aligned or overlapping free memory is refused
// with a line on the standard error stream, and nothing changes.
void os_libera(uint32_t indirizzo, uint32_t dimensione);
// AvailMem.
uint32_t os_disponibile(int32_t flag);
// Test seam for allocation failures: the next n allocations of os_alloca
// succeed as usual, every later one fails, until the next call;
// OS_ALLOCA_SENZA_LIMITE (the default) turns it off.
constexpr uint32_t OS_ALLOCA_SENZA_LIMITE = 0xFFFFFFFFu;
void os_alloca_prova_limite(uint32_t n);
// A guest copy of a host string (MEMF_PUBLIC), or 0.
uint32_t os_stringa(const char *testo);
// Copies a guest string into buffer (at most dimensione - 1 characters,
// always terminated); returns buffer.
char *os_leggi_stringa(uint32_t indirizzo, char *buffer, size_t dimensione);

// ---- Lists, signals, ports, messages ----

void os_lista_init(uint32_t lista);
int os_lista_vuota(uint32_t lista);
void os_aggiungi_testa(uint32_t lista, uint32_t nodo);
void os_aggiungi_coda(uint32_t lista, uint32_t nodo);
void os_togli(uint32_t nodo);
uint32_t os_togli_testa(uint32_t lista);
void os_accoda_pri(uint32_t lista, uint32_t nodo);
uint32_t os_trova_nome(uint32_t da, const char *nome);
void os_segnala(uint32_t task, uint32_t maschera);
uint32_t os_attendi(uint32_t maschera);
void os_metti_msg(uint32_t porta, uint32_t messaggio);
uint32_t os_prendi_msg(uint32_t porta);
void os_rispondi_msg(uint32_t messaggio);
uint32_t os_crea_porta();

// ---- Start-up ----
//
// The start hook (and the guest runner, which starts its program the same
// way) calls, in this order: os_inizio_chip and os_fine_programma set;
// os_init(); the other libraries' init functions; the disk libraries'
// os_libreria_disco; os_prepara_avvio(segment list BPTR, argument line,
// program name); dos attaches its handles and folder to the Process; and
// last os_chiama_68k(entry), whose D0 afterwards is the program's result.

// Creates the zones, reads AMIGA_TRACCIA_OS, brings up exec.library and
// writes ExecBase at guest address 4. Called once the guest image is
// loaded and os_inizio_chip and os_fine_programma are set.
void os_init();
// Registers exec.library and fills ExecBase.
void os_exec_init();
// Builds the start-up Process (with its CLI), the argument block, the
// stack and the entry registers: A0 = arguments, D0 = their length + 1,
// A7 = $1FEFFC holding the stack size. Returns the Process.
uint32_t os_prepara_avvio(uint32_t seglist, const char *argomenti, const char *nome);
// Runs the guest routine at the address and returns when it returns.
// Registers go in and come out as the routine leaves them.
void os_chiama_68k(uint32_t indirizzo);
// The same with the register file saved and restored around it.
void os_chiama_68k_isolato(uint32_t indirizzo);
// Runs the vertical-blank interrupt servers; once per frame.
void os_exec_vblank();
// The emulated clock: 20,000 us per frame.
uint64_t os_microsecondi();

// The interrupt servers the guest registered (SetIntVector, AddIntServer).
struct ServerInterrupt {
    uint32_t interrupt; // guest Interrupt record
    int32_t numero;     // interrupt number; 5 is the vertical blank
};
constexpr int32_t MAX_SERVER = 16;
constexpr int32_t INTB_VERTB = 5;
extern ServerInterrupt s_server[MAX_SERVER];
extern int32_t s_n_server;

// Stack of the start-up Process.
constexpr uint32_t OS_PILA_BASSO = 0x1E0000;
constexpr uint32_t OS_PILA_ALTO = 0x1FF000;
constexpr uint32_t OS_PILA_DIM = OS_PILA_ALTO - OS_PILA_BASSO;
// The return address native code pushes when it calls guest code.
constexpr uint32_t OS_RITORNO_NATIVO = 12;

// ---- RawDoFmt ----

// Formats the guest format string over the argument stream (advanced in
// place) into a host buffer, always terminated; the characters stored.
int os_formatta(uint32_t formato, uint32_t *argomenti, char *uscita, size_t dimensione);
// Scans one conversion after a '%': returns the address after the
// conversion character.
uint32_t fmt_spec(uint32_t indirizzo, int *numero, int *lunga, char *conversione);
// Argument size of a conversion: 2, 4, or 0 for none.
int fmt_dim(char conversione, int lunga);
// Hands one character to the guest's PutChProc with D0 = character and
// A3 = *dati, keeping the register file; the routine's A3 becomes *dati.
void metti(uint32_t procedura, uint32_t *dati, uint8_t carattere);

// ---- Native vectors (exec_vettori.cpp holds the table) ----

void e_allocmem();
void e_allocabs();
void e_freemem();
void e_availmem();
void e_allocvec();
void e_freevec();
void e_findtask();
void e_rawdofmt();
void e_openlibrary();
void e_oldopenlibrary();
void e_closelibrary();
void e_makelibrary();
void e_makefunctions();

// Processor state, the program's end, memory lists, pools and copies,
// lists, tasks and signals, ports and the stack swap (exec_task.cpp);
// libraries, devices and I/O, semaphores and interrupts (exec_io.cpp).
void e_supervisor();
void e_alert();
void e_niente();
void e_disable();
void e_enable();
void e_forbid();
void e_permit();
void e_setsr();
void e_superstate();
void e_userstate();
void e_getcc();
void e_coldreboot();
void e_allocentry();
void e_freeentry();
void e_typeofmem();
void e_copymem();
void e_createpool();
void e_deletepool();
void e_allocpooled();
void e_freepooled();
void e_insert();
void e_addhead();
void e_addtail();
void e_remove();
void e_remhead();
void e_remtail();
void e_enqueue();
void e_findname();
void e_addtask();
void e_remtask();
void e_settaskpri();
void e_setsignal();
void e_wait();
void e_signal();
void e_allocsignal();
void e_freesignal();
void e_addport();
void e_remport();
void e_putmsg();
void e_getmsg();
void e_replymsg();
void e_waitport();
void e_findport();
void e_createmsgport();
void e_deletemsgport();
void e_stackswap();
void e_findresident();
void e_addlibrary();
void e_adddevice();
void e_setfunction();
void e_addresource();
void e_openresource();
void e_opendevice();
void e_closedevice();
void e_sendio();
void e_doio();
void e_checkio();
void e_waitio();
void e_abortio();
void e_createiorequest();
void e_deleteiorequest();
void e_initsemaphore();
void e_obtainsemaphore();
void e_releasesemaphore();
void e_attemptsemaphore();
void e_findsemaphore();
void e_addsemaphore();
void e_remsemaphore();
void e_setintvector();
void e_addintserver();
void e_remintserver();
void e_cause();

// The requester watch: the code range of the game's requester library,
// whose large allocations are watched; the check after each native call
// (text: "library/function") and once per frame; the reset for tests.
constexpr uint32_t os_guardia_req_da = 0x204000;
constexpr uint32_t os_guardia_req_a = 0x209000;
void os_guardia_req(const char *testo);
void os_guardia_req_azzera();

struct DefLibreria;
extern const DefLibreria os_def_exec;
