// The library registry, the jump tables and the vector bridge. Every
// native vector's jump-table entry is a JMP abs.l to itself: the call
// dispatcher offers the address to the bridge first, which finds the row
// whose table holds it and runs the native function. Disk libraries' tables
// jump into translated code instead, and the bridge follows them.
#include "os/librerie.h"

#include <cstdio>
#include <cstring>

#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/msgport.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_guardiano.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/debug/amiga_debug.h"
#include "runtime/recomp.h"

using namespace libreria;

// Read only while os_crea_libreria builds a base: above 39, the libraries listed in s_tab report
// version 40 instead of their descriptor's. A later change leaves existing bases as they are.
int32_t os_versione_sistema = 40;
// The base of a library that an init routine made by itself. inizializza_disco zeroes it before
// running such a routine and prefers it to D0 afterwards, so a stale value would be taken for the
// new library.
uint32_t os_ultima_libreria = 0;

namespace {

// A row of the AmigaOS 3.1 interface beyond a descriptor's own table. Its
// names are a list of their own, or, for the libraries whose descriptor
// already spans the whole interface, that descriptor's vector table.
struct TabellaV40 {
    const char *libreria;
    // Offsets are positive distances below the base, in steps of 6, both ends included.
    int32_t primo_lvo;
    int32_t ultimo_lvo;
    // Null when the names come from def's vector table; then def must be set.
    const char *const *nomi;
    int32_t n_nomi;
    const DefLibreria *def;
};

const char *const s_nomi_exec_v40[] = {
    "ChildFree",    "ChildOrphan",   "ChildStatus",   "ChildWait",         "CachePreDMA",
    "CachePostDMA", "AddMemHandler", "RemMemHandler", "ObtainQuickVector",
};

// intuition's vectors 79-138 (null: a private slot).
const char *const s_nomi_intuition_v40[] = {
    "QueryOverscan",
    "MoveWindowInFrontOf",
    "ChangeWindowBox",
    "SetEditHook",
    "SetMouseQueue",
    "ZipWindow",
    "LockPubScreen",
    "UnlockPubScreen",
    "LockPubScreenList",
    "UnlockPubScreenList",
    "NextPubScreen",
    "SetDefaultPubScreen",
    "SetPubScreenModes",
    "PubScreenStatus",
    "ObtainGIRPort",
    "ReleaseGIRPort",
    "GadgetMouse",
    nullptr,
    "GetDefaultPubScreen",
    "EasyRequestArgs",
    "BuildEasyRequestArgs",
    "SysReqHandler",
    "OpenWindowTagList",
    "OpenScreenTagList",
    "DrawImageState",
    "PointInImage",
    "EraseImage",
    "NewObjectA",
    "DisposeObject",
    "SetAttrsA",
    "GetAttr",
    "SetGadgetAttrsA",
    "NextObject",
    nullptr,
    "MakeClass",
    "AddClass",
    "GetScreenDrawInfo",
    "FreeScreenDrawInfo",
    "ResetMenuStrip",
    "RemoveClass",
    "FreeClass",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "AllocScreenBuffer",
    "FreeScreenBuffer",
    "ChangeScreenBuffer",
    "ScreenDepth",
    "ScreenPosition",
    "ScrollWindowRaster",
    "LendMenus",
    "DoGadgetMethodA",
    "SetWindowPointerA",
    "TimedDisplayAlert",
    "HelpControl",
};

const TabellaV40 s_tab[] = {
    {"exec.library", 738, 786, s_nomi_exec_v40, 9, nullptr},
    {"dos.library", 228, 996, nullptr, 129, &os_def_dos},
    {"graphics.library", 612, 1056, nullptr, 75, &os_def_grafica},
    {"intuition.library", 474, 828, s_nomi_intuition_v40, 60, nullptr},
};
// os_nome_v40 indexes the names by (lvo - primo_lvo) / 6, so each n_nomi must equal the number of
// slots in its range.
static_assert((786 - 738) / 6 + 1 == 9);
static_assert((996 - 228) / 6 + 1 == 129);
static_assert((1056 - 612) / 6 + 1 == 75);
static_assert((828 - 474) / 6 + 1 == 60);
static_assert(sizeof s_nomi_intuition_v40 / sizeof s_nomi_intuition_v40[0] == 60);

constexpr int DIM_CHIAVE = 48;

// The registry and the remembered missing vectors, filled at start-up.
struct Registro {
    // Rows are appended and never moved or removed one by one, so a row's index and address stay
    // good until os_librerie_azzera.
    VoceLibreria lib[MAX_LIBRERIE];
    int32_t n_lib;
    // Keys of the missing vectors already reported, library name followed by offset, such as
    // "dos.library228".
    char visti[MAX_MANCANTI][DIM_CHIAVE];
    int32_t n_visti;
};
Registro s_reg;

const TabellaV40 *tabella_v40(const char *nome) {
    for (const TabellaV40 &t : s_tab)
        if (strcmp(t.libreria, nome) == 0) return &t;
    return nullptr;
}

// The ExecBase list a node of this type joins, or 0.
uint32_t lista_di_exec(uint8_t tipo) {
    // Without ExecBase there is no list to join; the caller then leaves the node unlinked.
    if (os_sysbase == 0) return 0;
    switch (tipo) {
    case NT_LIBRARY:
        return os_sysbase + execbase::LibList;
    case NT_DEVICE:
        return os_sysbase + execbase::DeviceList;
    case NT_RESOURCE:
        return os_sysbase + execbase::ResourceList;
    default:
        return 0;
    }
}

// Prepares the next free row but does not count it: the caller raises n_lib once the row is
// complete. If it gives up first, the slot is handed out again, which is why the row is cleared
// here.
VoceLibreria *nuova_riga(const char *nome) {
    if (s_reg.n_lib >= MAX_LIBRERIE) {
        amiga_diag("[os]", "registro delle librerie pieno (%d): %s non registrata\n", MAX_LIBRERIE,
                   nome);
        return nullptr;
    }
    VoceLibreria *v = &s_reg.lib[s_reg.n_lib];
    memset(v, 0, sizeof *v);
    snprintf(v->nome, sizeof v->nome, "%s", nome);
    return v;
}

// The part of a library name after its folder or device.
const char *nome_nudo(const char *nome) {
    // The slash is tried first because it comes after any device colon: "LIBS:a/b.library" gives
    // "b.library", and "LIBS:b.library" falls through to the colon.
    const char *barra = strrchr(nome, '/');
    if (barra) return barra + 1;
    const char *due_punti = strrchr(nome, ':');
    return due_punti ? due_punti + 1 : nome;
}

// Writes one six-byte entry: the JMP opcode word, then the 32-bit target.
void scrivi_vettore(uint32_t indirizzo, uint32_t destinazione) {
    m68k_write16(indirizzo, JMP_ABS_L);
    m68k_write32(indirizzo + 2, destinazione);
}

// Bytes below the base for n vectors, rounded up to a multiple of four so that the base keeps the
// allocation's longword alignment: 7 vectors take 42 bytes and reserve 44.
uint32_t negativa_per(int32_t n_vettori) {
    return (uint32_t(n_vettori) * DIM_VETTORE + 3u) & ~3u;
}

// The first RomTag at or after the code start, within 256 KB.
uint32_t cerca_romtag(uint32_t codice) {
    // A RomTag's match tag holds its own address, so a stray match word in code or data is passed
    // over. The scan goes in steps of two from the first even address.
    for (uint32_t a = (codice + 1u) & ~1u; a < codice + 0x40000u; a += 2)
        if (m68k_read16(a + romtag::rt_MatchWord) == romtag::RTC_MATCHWORD &&
            m68k_read32(a + romtag::rt_MatchTag) == a)
            return a;
    return 0;
}

// Builds and initialises a disk library on its first use.
bool inizializza_disco(VoceLibreria *v) {
    // An open can happen in the middle of a guest call, so the init code's register changes are
    // undone once its D0 has been read.
    const GuestRegisters salvati = g_cpu;
    uint32_t base = 0;
    // A non-zero data size means the library is described by tables: the base is built here and
    // its init routine is run below rather than by os_make_library, so that the header is filled
    // in before that routine sees it.
    if (v->dim_positiva != 0) {
        base = os_make_library(v->vettori, v->struttura, 0, v->dim_positiva, v->codice);
        // With no InitStruct table nothing has filled the node, so type, name, version and id
        // string are copied from the RomTag.
        if (v->struttura == 0) {
            const uint32_t rt = cerca_romtag(v->codice);
            if (base != 0 && rt != 0) {
                m68k_write8(base + nodo::ln_Type, m68k_read8(rt + romtag::rt_Type));
                m68k_write32(base + nodo::ln_Name, m68k_read32(rt + romtag::rt_Name));
                m68k_write16(base + lib_Version, m68k_read8(rt + romtag::rt_Version));
                m68k_write32(base + lib_IdString, m68k_read32(rt + romtag::rt_IdString));
                // LIBF_CHANGED | LIBF_SUMUSED.
                m68k_write8(base + lib_Flags, 6);
            }
        }
        if (v->init != 0) {
            g_cpu.D[0] = base;
            // The segment list is passed as a BPTR, the address divided by four.
            g_cpu.A[0] = v->codice >> 2;
            g_cpu.A[6] = os_sysbase;
            os_chiama_68k(v->init);
            base = g_cpu.D[0];
        }
        // Linked only now, because the init routine may answer with another base, or with 0 to
        // refuse.
        if (base != 0 && os_sysbase != 0) os_aggiungi_coda(os_sysbase + execbase::LibList, base);
    } else if (v->init != 0) {
        // The init routine makes and adds its own library.
        os_ultima_libreria = 0;
        g_cpu.D[0] = 0;
        g_cpu.A[0] = v->codice >> 2;
        g_cpu.A[6] = os_sysbase;
        os_chiama_68k(v->init);
        base = os_ultima_libreria != 0 ? os_ultima_libreria : g_cpu.D[0];
    }
    g_cpu = salvati;
    // The row keeps base 0 after a failure, so the next open runs the whole initialisation again.
    if (base == 0) {
        amiga_diag("[os]", "init di %s fallita\n", v->nome);
        return false;
    }
    v->base = base;
    // The count comes from the header because the init routine may have built the table. The
    // division drops the alignment padding: a lib_NegSize of 44 gives 7 vectors.
    v->n_vettori = int32_t(m68k_read16(base + lib_NegSize) / DIM_VETTORE);
    return true;
}

// The row whose jump table holds a vector entry at a, with the entry's
// offset below the base. High-zone addresses are never library vectors.
VoceLibreria *riga_del_vettore(uint32_t a, uint32_t *lvo) {
    // One unsigned comparison covers both ends of the zone: an address below its start wraps to a
    // huge value and fails the test.
    if (a - OS_INIZIO_ALTA < OS_FINE_ALTA - OS_INIZIO_ALTA) return nullptr;
    for (int32_t i = 0; i < s_reg.n_lib; i++) {
        VoceLibreria &v = s_reg.lib[i];
        // Base 0 marks a disk library not yet initialised, which has no table to match.
        if (v.base == 0 || a >= v.base) continue;
        const uint32_t off = v.base - a;
        // Only the start of an entry counts. With a base of $1000, $0FFA is offset 6, the first
        // vector, while $0FFC is offset 4 and is rejected.
        if (off > uint32_t(v.n_vettori) * DIM_VETTORE || off % DIM_VETTORE != 0) continue;
        *lvo = off;
        return &v;
    }
    return nullptr;
}

int riga_indice(const VoceLibreria *v) {
    return int(v - s_reg.lib);
}

// The vector's name: its row of the native descriptor, else the AmigaOS
// 3.1 interface's; null when neither names it.
const char *nome_vettore(const VoceLibreria *v, uint32_t lvo) {
    // Offset 6 is index 0, offset 12 is index 1, and so on.
    const int32_t indice = int32_t(lvo / DIM_VETTORE) - 1;
    const char *nome = nullptr;
    if (v->def && indice >= 0 && indice < v->def->n_vettori) nome = v->def->vettori[indice].nome;
    return nome ? nome : os_nome_v40(v, int32_t(lvo));
}

void chiama_nativa(VoceLibreria *v, uint32_t lvo) {
    const int32_t indice = int32_t(lvo / DIM_VETTORE) - 1;
    const DefLibreria *d = v->def;
    // The jump table can be longer than the descriptor, since os_crea_libreria stretches it to the
    // 3.1 interface. An index past the descriptor counts as a missing function.
    const FunzioneNativa funzione = indice < d->n_vettori ? d->vettori[indice].funzione : nullptr;
    const char *nome = nome_vettore(v, lvo);
    amiga_debug_api(riga_indice(v), indice, v, nome);
    // The word on top of the stack is the return address; less 4 it is the calling JSR d16(A6).
    // The line has no newline because the result is added to it after the call.
    if (os_traccia)
        amiga_diag("[os]",
                   "q%llu T%06X %s/%s da $%06X D0=%08X D1=%08X D2=%08X D3=%08X A0=%06X A1=%06X "
                   "A4=%06X A7=%06X",
                   (unsigned long long)g_os_quadri, os_task, v->nome, nome ? nome : "?",
                   m68k_read32(g_cpu.A[7]) - 4, g_cpu.D[0], g_cpu.D[1], g_cpu.D[2], g_cpu.D[3],
                   g_cpu.A[0], g_cpu.A[1], g_cpu.A[4], g_cpu.A[7]);
    if (funzione) {
        // The watchdog times the call from here; a call that runs frames or
        // other calls inside it is timed afresh after each.
        const uint32_t prima = amiga_guardiano_entra(guardiano_chiamata(riga_indice(v), lvo));
        funzione();
        amiga_guardiano_torna(prima);
        char testo[80];
        snprintf(testo, sizeof testo, "%s/%s", v->nome, nome ? nome : "?");
        os_guardia_req(testo);
    } else {
        os_manca(v->nome, nome, int32_t(lvo));
        // A missing Open answers with the base; a resource has no Open, its
        // first vector is one of its own functions.
        const bool open = indice == 0 && m68k_read8(v->base + nodo::ln_Type) != NT_RESOURCE;
        g_cpu.D[0] = open ? v->base : 0;
    }
    if (os_traccia) amiga_diag(nullptr, " -> %08X\n", g_cpu.D[0]);
}

int chiama_disco(VoceLibreria *v, uint32_t a, uint32_t lvo) {
    const int32_t indice = int32_t(lvo / DIM_VETTORE) - 1;
    const char *nome = os_nome_v40(v, int32_t(lvo));
    amiga_debug_api(riga_indice(v), indice, v, nome);
    if (os_traccia)
        amiga_diag(
            "[os68k]", "q%llu %s/%s (LVO -%u) da $%06X D0=%08X D1=%08X A0=%06X A1=%06X A2=%06X\n",
            (unsigned long long)g_os_quadri, v->nome, nome ? nome : "?", lvo,
            m68k_read32(g_cpu.A[7]), g_cpu.D[0], g_cpu.D[1], g_cpu.A[0], g_cpu.A[1], g_cpu.A[2]);
    // A native replacement wins over the guest's own function. Offsets found by riga_del_vettore
    // start at 6, so the index is never negative.
    if (indice < MAX_SOSTITUTI && v->sostituti[indice]) {
        const uint32_t prima = amiga_guardiano_entra(guardiano_chiamata(riga_indice(v), lvo));
        v->sostituti[indice]();
        amiga_guardiano_torna(prima);
        return 1;
    }
    // The target is read from guest memory at each call, so an entry rewritten by the program
    // takes effect at once. An entry that is not a JMP is reported as not handled.
    if (m68k_read16(a) == JMP_ABS_L) {
        call_by_address(m68k_read32(a + 2));
        return 1;
    }
    return 0;
}

// The few tiny guest stubs that have no translation. Only RAM is decoded:
// reading the custom chips' or CIAs' registers as code would disturb them.
int stub(uint32_t a) {
    // The longest stub is six bytes, so both its ends must be RAM. The sum is made in 64 bits so
    // that an address near the top cannot wrap past the size test.
    if (!os_e_ram(a) || !os_e_ram(a + 5) || uint64_t(a) + 6 > g_amiga_mem_size) return 0;
    const uint32_t w = m68k_read16(a);
    if (w == JMP_ABS_L) {
        const uint32_t destinazione = m68k_read32(a + 2);
        // Following a jump to itself would recurse without end.
        if (destinazione == a) return 0;
        call_by_address(destinazione);
        return 1;
    }
    // JMP d16(PC): the displacement counts from the extension word, so $0010 at $1000 leads to
    // $1012.
    if (w == 0x4EFA) {
        call_by_address(a + 2 + uint32_t(int32_t(int16_t(m68k_read16(a + 2)))));
        return 1;
    }
    // A bare RTS has nothing to run, so the call is already complete.
    if (w == 0x4E75) return 1;
    // MOVEQ followed by RTS. $70FF $4E75 sets D0 to $FFFFFFFF and the N flag; as on the 68000, V
    // and C are cleared and X is kept.
    if ((w & 0xF100) == 0x7000 && m68k_read16(a + 2) == 0x4E75) {
        const uint32_t valore = uint32_t(int32_t(int8_t(w & 0xFF)));
        g_cpu.D[(w >> 9) & 7] = valore;
        uint16_t sr = uint16_t(g_cpu.SR & ~0x000Fu);
        if (valore == 0) sr |= SR_Z;
        if (valore & 0x80000000u) sr |= SR_N;
        g_cpu.SR = sr;
        return 1;
    }
    return 0;
}

} // namespace

// Builds a native library's base and jump table in guest memory and returns the base, or 0 when
// the registry or memory is full. The row is counted only after the base exists, so a failed
// allocation leaves no half-made entry.
uint32_t os_crea_libreria(const DefLibreria *def, uint8_t tipo_nodo) {
    VoceLibreria *v = nuova_riga(def->nome);
    if (!v) return 0;
    const TabellaV40 *t = tabella_v40(def->nome);
    int32_t n = def->n_vettori;
    // Room for the whole 3.1 interface, so that a call beyond the descriptor still lands in this
    // table and is reported by name: intuition gets 828 / 6 = 138 entries.
    if (t && t->ultimo_lvo / 6 > n) n = t->ultimo_lvo / 6;
    const int32_t versione = (t && os_versione_sistema > 39) ? 40 : def->versione;
    const uint32_t negativa = negativa_per(n);
    // The data part is never smaller than the Library header written below.
    const uint32_t positiva =
        def->dim_positiva < int32_t(libreria::DIM) ? libreria::DIM : uint32_t(def->dim_positiva);
    const uint32_t blocco =
        os_alloca(negativa + positiva, MEMF_PUBLIC | MEMF_24BITDMA | MEMF_CLEAR);
    if (blocco == 0) {
        amiga_diag("[os]", "memoria esaurita per la base di %s (%u byte)\n", def->nome,
                   negativa + positiva);
        return 0;
    }
    const uint32_t base = blocco + negativa;
    for (int32_t k = 0; k < n; k++) {
        const uint32_t voce = base - DIM_VETTORE * uint32_t(k + 1);
        scrivi_vettore(voce, voce);
    }
    m68k_write8(base + nodo::ln_Type, tipo_nodo);
    m68k_write32(base + nodo::ln_Name, os_stringa(def->nome));
    // This size includes the alignment padding; the row's n_vettori keeps the exact count.
    m68k_write16(base + lib_NegSize, negativa);
    m68k_write16(base + lib_PosSize, positiva);
    m68k_write16(base + lib_Version, uint32_t(versione));
    v->base = base;
    v->n_vettori = n;
    v->def = def;
    s_reg.n_lib++;
    // Type and name are already in the node when it becomes visible on the list.
    if (const uint32_t l = lista_di_exec(tipo_nodo)) os_aggiungi_coda(l, base);
    return base;
}

// Only records where the library's parts lie; no guest code runs and the base stays 0 until the
// first open calls inizializza_disco.
VoceLibreria *os_libreria_disco(const char *nome, uint32_t codice, uint32_t dim_positiva,
                                uint32_t vettori, uint32_t struttura, uint32_t init) {
    VoceLibreria *v = nuova_riga(nome);
    if (!v) return nullptr;
    v->codice = codice;
    v->dim_positiva = dim_positiva;
    v->vettori = vettori;
    v->struttura = struttura;
    v->init = init;
    s_reg.n_lib++;
    return v;
}

// Exact, case-sensitive match on the bare name; with duplicates the row registered first wins.
VoceLibreria *lib_nome(const char *nome) {
    for (int32_t i = 0; i < s_reg.n_lib; i++)
        if (strcmp(s_reg.lib[i].nome, nome) == 0) return &s_reg.lib[i];
    return nullptr;
}

// 0 means either an unknown name or a disk library that has not been opened yet.
uint32_t os_base(const char *nome) {
    const VoceLibreria *v = lib_nome(nome);
    return v ? v->base : 0;
}

int32_t os_n_librerie() {
    return s_reg.n_lib;
}

const VoceLibreria *os_libreria(int32_t i) {
    return (i >= 0 && i < s_reg.n_lib) ? &s_reg.lib[i] : nullptr;
}

// Only chiama_disco consults these replacements, so they have no effect on a native library. The
// row must already be registered, else the request is dropped. Offset 30 goes to slot 4; a null
// function brings the guest's own back.
void os_sostituisci(const char *nome, int32_t lvo, FunzioneNativa funzione) {
    VoceLibreria *v = lib_nome(nome);
    if (!v) return;
    const int32_t k = lvo / 6;
    if (k >= 1 && k <= MAX_SOSTITUTI) v->sostituti[k - 1] = funzione;
}

// Finds the library by its bare name, initialises it if this is its first use, then checks the
// version. The result is the base, or 0 when any of these steps fails.
uint32_t os_apri_libreria(const char *nome, uint32_t versione) {
    VoceLibreria *v = lib_nome(nome_nudo(nome));
    if (!v) return 0;
    if (v->base == 0 && !inizializza_disco(v)) return 0;
    if (m68k_read16(v->base + lib_Version) < versione) return 0;
    // A native library's Open vector is not called; its open count is raised here instead.
    if (v->def) {
        m68k_write16(v->base + lib_OpenCnt, m68k_read16(v->base + lib_OpenCnt) + 1);
        return v->base;
    }
    const GuestRegisters salvati = g_cpu;
    g_cpu.D[0] = versione;
    g_cpu.A[6] = v->base;
    // The guest's Open is the first vector, six bytes below the base. It may refuse with 0 or
    // answer with another base, so its D0 is the result.
    os_chiama_68k(v->base - DIM_VETTORE);
    const uint32_t risultato = g_cpu.D[0];
    g_cpu = salvati;
    return risultato;
}

// Returns 0 when no disk row has this name or its init fails, and then leaves *errore untouched.
// When the device's own Open fails, the base is still returned, so the caller must look at *errore
// too.
uint32_t os_apri_device_disco(const char *nome, uint32_t unita, uint32_t richiesta, uint32_t flag,
                              int *errore) {
    const char *nudo = nome_nudo(nome);
    VoceLibreria *v = nullptr;
    // Rows with a native descriptor are skipped, even when the name is the same.
    for (int32_t i = 0; i < s_reg.n_lib && !v; i++)
        if (!s_reg.lib[i].def && strcmp(s_reg.lib[i].nome, nudo) == 0) v = &s_reg.lib[i];
    if (!v) return 0;
    if (v->base == 0 && !inizializza_disco(v)) return 0;
    // The request is prepared before Open runs, since Open reports through io_Error and may
    // already use io_Device.
    m68k_write32(richiesta + iorequest::io_Device, v->base);
    m68k_write8(richiesta + iorequest::io_Error, 0);
    const GuestRegisters salvati = g_cpu;
    g_cpu.A[6] = v->base;
    g_cpu.A[1] = richiesta;
    g_cpu.D[0] = unita;
    g_cpu.D[1] = flag;
    os_chiama_68k(v->base - DIM_VETTORE);
    g_cpu = salvati;
    // io_Error is a signed byte: $FF reads as -1.
    const int e = int(int8_t(m68k_read8(richiesta + iorequest::io_Error)));
    if (e != 0) m68k_write32(richiesta + iorequest::io_Device, 0);
    if (errore) *errore = e;
    return v->base;
}

int os_e_vettore_libreria(uint32_t a) {
    // As in the bridge: the high zone holds no library's jump table.
    if (a - OS_INIZIO_ALTA < OS_FINE_ALTA - OS_INIZIO_ALTA) return 0;
    for (int32_t i = 0; i < s_reg.n_lib; i++) {
        const VoceLibreria &v = s_reg.lib[i];
        if (v.base == 0) continue;
        // The table size is added to the address rather than taken from the base, so nothing can
        // go below zero. Unlike riga_del_vettore this accepts any byte of the table, not just the
        // start of an entry.
        if (uint64_t(v.base) <= uint64_t(a) + uint64_t(v.n_vettori) * DIM_VETTORE && a < v.base)
            return 1;
    }
    return 0;
}

// The lowest and highest bounds over all initialised jump tables, for a quick first test: an
// address between them may still belong to no library. The upper bound is a base, so it lies just
// past the last entry; both are 0 when no base exists.
void os_vettori_estremi(uint32_t *basso, uint32_t *alto) {
    uint32_t b = 0xFFFFFFFFu, h = 0;
    for (int32_t i = 0; i < s_reg.n_lib; i++) {
        const VoceLibreria &v = s_reg.lib[i];
        if (v.base == 0) continue;
        const uint32_t sotto = uint32_t(v.n_vettori) * DIM_VETTORE;
        const uint32_t inizio = v.base > sotto ? v.base - sotto : 0;
        if (inizio < b) b = inizio;
        if (v.base > h) h = v.base;
    }
    if (h == 0) b = 0;
    *basso = b;
    *alto = h;
}

// Resolves a trampoline first, then tries the jump tables, then the small stubs. Returns 1 when
// the call has been carried out and 0 when the address is none of these.
int recomp_dispatch_ram_stub(uint32_t indirizzo) {
    const uint32_t a = recomp_resolve_ram_trampoline(indirizzo);
    uint32_t lvo = 0;
    if (VoceLibreria *v = riga_del_vettore(a, &lvo)) {
        if (v->def) {
            chiama_nativa(v, lvo);
            return 1;
        }
        return chiama_disco(v, a, lvo);
    }
    return stub(a);
}

void os_nome_chiamata(int riga, uint32_t lvo, char *testo, size_t dimensione) {
    if (riga < 0 || riga >= s_reg.n_lib) {
        snprintf(testo, dimensione, "una chiamata (libreria %d, LVO -%u)", riga, lvo);
        return;
    }
    const VoceLibreria *v = &s_reg.lib[riga];
    const char *nome = nome_vettore(v, lvo);
    snprintf(testo, dimensione, "%s/%s (LVO -%u)", v->nome, nome ? nome : "?", lvo);
}

// Reports each missing vector once, to the log and to the debugger.
void os_manca(const char *libreria, const char *vettore, int32_t lvo) {
    char chiave[DIM_CHIAVE];
    snprintf(chiave, sizeof chiave, "%s%d", libreria, lvo);
    for (int32_t i = 0; i < s_reg.n_visti; i++)
        if (strcmp(s_reg.visti[i], chiave) == 0) return;
    // When the list is full the key is not remembered, so that vector is reported again at each
    // call.
    if (s_reg.n_visti < MAX_MANCANTI) memcpy(s_reg.visti[s_reg.n_visti++], chiave, sizeof chiave);
    amiga_diag("[os]", "manca %s/%s (LVO -%d)\n", libreria, vettore ? vettore : "?", lvo);
    char testo[96];
    snprintf(testo, sizeof testo, "%s/%s (LVO -%d)", libreria, vettore ? vettore : "?", lvo);
    amiga_debug_evento_gioco("manca", testo);
}

// Fills the jump table downwards from the target base and returns its size in bytes. With a
// function base the table holds signed words added to it ($2000 and $FFF0 give $1FF0), ended by
// $FFFF; without one it holds absolute longs, ended by $FFFFFFFF. The length is not limited here:
// os_make_library measures the table before calling.
uint32_t make_functions(uint32_t bersaglio, uint32_t tabella, uint32_t base_funzioni) {
    uint32_t n = 0;
    if (base_funzioni != 0) {
        for (uint32_t p = tabella;; p += 2) {
            const uint32_t w = m68k_read16(p);
            if (w == 0xFFFF) break;
            scrivi_vettore(bersaglio - DIM_VETTORE * (n + 1),
                           base_funzioni + uint32_t(int32_t(int16_t(w))));
            n++;
        }
    } else {
        for (uint32_t p = tabella;; p += 4) {
            const uint32_t l = m68k_read32(p);
            if (l == 0xFFFFFFFFu) break;
            scrivi_vettore(bersaglio - DIM_VETTORE * (n + 1), l);
            n++;
        }
    }
    return n * DIM_VETTORE;
}

uint32_t os_make_library(uint32_t vettori, uint32_t struttura, uint32_t init, uint32_t dim_dati,
                         uint32_t seglist) {
    // A list with no end mark would run over the whole of memory: lib_NegSize
    // is 16 bits, so no real table holds more than 10,922 vectors.
    constexpr uint32_t MAX_VOCI = 0xFFFF / DIM_VETTORE;
    // A leading $FFFF word marks a table of word offsets, which follow it and are relative to the
    // table's own start.
    const bool relativa = m68k_read16(vettori) == 0xFFFF;
    uint32_t n = 0;
    if (relativa) {
        // The count may go one past the maximum, which is how an unended table is told from one of
        // exactly 10,922 vectors.
        while (n <= MAX_VOCI && m68k_read16(vettori + 2 + 2 * n) != 0xFFFF)
            n++;
    } else {
        while (n <= MAX_VOCI && m68k_read32(vettori + 4 * n) != 0xFFFFFFFFu)
            n++;
    }
    if (n > MAX_VOCI) {
        amiga_diag("[os]", "MakeLibrary: la tabella dei vettori a $%08X non finisce\n", vettori);
        return 0;
    }
    const uint32_t negativa = negativa_per(int32_t(n));
    // Keeps the sum below from wrapping round to a small block.
    if (dim_dati > 0xFFFFFFF0u - negativa) return 0;
    const uint32_t blocco =
        os_alloca(negativa + dim_dati, MEMF_PUBLIC | MEMF_24BITDMA | MEMF_CLEAR);
    if (blocco == 0) return 0;
    const uint32_t base = blocco + negativa;
    if (relativa)
        make_functions(base, vettori + 2, vettori);
    else
        make_functions(base, vettori, 0);
    m68k_write16(base + lib_NegSize, negativa);
    m68k_write16(base + lib_PosSize, dim_dati);
    // InitStruct takes its arguments in registers, so the three it needs are borrowed and put
    // back. D0 is 0 because the block was allocated already cleared.
    if (struttura != 0) {
        const uint32_t a1 = g_cpu.A[1], a2 = g_cpu.A[2], d0 = g_cpu.D[0];
        g_cpu.A[1] = struttura;
        g_cpu.A[2] = base;
        g_cpu.D[0] = 0;
        e_initstruct();
        g_cpu.A[1] = a1;
        g_cpu.A[2] = a2;
        g_cpu.D[0] = d0;
    }
    uint32_t risultato = base;
    // Runs last, on a complete base. Its D0 replaces the result, so an init routine that answers 0
    // makes the whole call return 0.
    if (init != 0) {
        const GuestRegisters salvati = g_cpu;
        g_cpu.D[0] = base;
        g_cpu.A[0] = seglist;
        g_cpu.A[6] = os_sysbase;
        os_chiama_68k(init);
        risultato = g_cpu.D[0];
        g_cpu = salvati;
    }
    return risultato;
}

// InitStruct (LVO -78): A1 command table, A2 memory, D0 size to clear.
// The clearing stops where guest RAM ends, so a wild size cannot touch
// the hardware registers or wrap around.
void e_initstruct() {
    const uint32_t tabella = g_cpu.A[1];
    const uint32_t memoria = g_cpu.A[2];
    const uint32_t dimensione = g_cpu.D[0];
    if (dimensione != 0) {
        // An odd size is rounded up to even, 5 to 6, in 64 bits so that $FFFFFFFF does not become
        // 0.
        const uint64_t pari = (uint64_t(dimensione) + 1) & ~uint64_t(1);
        for (uint64_t i = 0;
             i < pari && memoria + i < 0x100000000ull && os_e_ram(uint32_t(memoria + i)); i++)
            m68k_write8(uint32_t(memoria + i), 0);
    }
    uint32_t p = tabella;
    uint32_t offset = 0;
    for (;;) {
        // Command byte: two bits of destination mode, two of element size, four of count less one.
        // The bytes $90 $10 $00 $24 from an even address mean one word at offset $10: $0024 is
        // stored there and the offset moves on to $12.
        const uint32_t comando = m68k_read8(p++);
        if (comando == 0) break;
        const uint32_t destinazione = comando >> 6;
        const uint32_t misura = (comando >> 4) & 3;
        const uint32_t quanti = (comando & 15) + 1;
        if (misura == 3) break;
        // Modes 2 and 3 give a new offset from the start of the memory, in one byte or three;
        // modes 0 and 1 carry on where the last command stopped.
        if (destinazione == 2) {
            offset = m68k_read8(p++);
        } else if (destinazione == 3) {
            offset = (m68k_read8(p) << 16) | (m68k_read8(p + 1) << 8) | m68k_read8(p + 2);
            p += 3;
        }
        const uint32_t passo = misura == 0 ? 4 : misura == 1 ? 2 : 1;
        // Word and long data start at an even address, so a pad byte may follow the command.
        if (passo > 1) p = (p + 1) & ~1u;
        for (uint32_t k = 0; k < quanti; k++) {
            for (uint32_t b = 0; b < passo; b++)
                m68k_write8(memoria + offset + b, m68k_read8(p + b));
            offset += passo;
            // Mode 1 stores the same element again and again, so the source moves past it only
            // once, after the loop.
            if (destinazione != 1) p += passo;
        }
        if (destinazione == 1) p += passo;
        p = (p + 1) & ~1u;
    }
}

// Number of vectors in the 3.1 interface, counted from the first: 996 / 6 = 166 for dos.library, 0
// for a library not in the table.
int32_t os_voci_v40(const char *nome) {
    const TabellaV40 *t = tabella_v40(nome);
    return t ? t->ultimo_lvo / 6 : 0;
}

const char *os_nome_v40(const VoceLibreria *voce, int32_t lvo) {
    const TabellaV40 *t = voce ? tabella_v40(voce->nome) : nullptr;
    // A null row is accepted, and an offset outside the range or between two entries has no name.
    if (!t || lvo < t->primo_lvo || lvo > t->ultimo_lvo || (lvo - t->primo_lvo) % 6 != 0)
        return nullptr;
    const int32_t i = (lvo - t->primo_lvo) / 6;
    if (i >= t->n_nomi) return nullptr;
    // exec's 744 is entry (744 - 738) / 6 = 1, "ChildOrphan". The answer can still be null for a
    // private slot.
    if (t->nomi) return t->nomi[i];
    // A descriptor's table starts at the first vector, not at primo_lvo, so the index is counted
    // from there: dos's 228 is entry 37.
    const int32_t k = lvo / 6 - 1;
    return k < t->def->n_vettori ? t->def->vettori[k].nome : nullptr;
}

// Forgets rows, replacements and reported vectors together; row pointers obtained earlier then
// point at cleared entries. os_versione_sistema keeps its value.
void os_librerie_azzera() {
    memset(&s_reg, 0, sizeof s_reg);
    os_ultima_libreria = 0;
}
