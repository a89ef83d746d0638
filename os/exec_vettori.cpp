// exec.library's vector table, in LVO order, and the library vectors that
// sit beside the registry. A slot without a function is answered by the
// bridge's missing-vector path.
#include <cstdio>
#include <cstring>

#include "os/exec.h"
#include "os/librerie.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "os/strutture/task.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"

namespace {

void apri(uint32_t versione) {
    char nome[128];
    os_leggi_stringa(g_cpu.A[1], nome, sizeof nome);
    const uint32_t base = os_apri_libreria(nome, versione);
    if (os_traccia || base == 0) amiga_diag("[os]", "OpenLibrary(\"%s\") = $%06X\n", nome, base);
    g_cpu.D[0] = base;
}

} // namespace

// FindTask (LVO -294): A1 name or 0 -> D0 task or 0. The current task is
// matched by name first, then the ready and waiting lists.
void e_findtask() {
    const uint32_t nome_guest = g_cpu.A[1];
    uint32_t risultato = os_task;
    if (nome_guest != 0) {
        char nome[128], corrente[128];
        os_leggi_stringa(nome_guest, nome, sizeof nome);
        os_leggi_stringa(os_task ? m68k_read32(os_task + nodo::ln_Name) : 0, corrente,
                         sizeof corrente);
        if (os_task == 0 || strcmp(nome, corrente) != 0) {
            risultato = 0;
            if (os_sysbase) {
                risultato = os_trova_nome(os_sysbase + execbase::TaskReady, nome);
                if (risultato == 0)
                    risultato = os_trova_nome(os_sysbase + execbase::TaskWait, nome);
            }
        }
    }
    g_cpu.D[0] = risultato;
}

// AllocAbs (LVO -204): D0 size, A1 address -> D0 0. Absolute allocation is
// not offered: the call is reported as a missing vector.
void e_allocabs() {
    os_manca("exec.library", "AllocAbs", 204);
    g_cpu.D[0] = 0;
}

// OpenLibrary (LVO -552): A1 name, D0 version -> D0 base or 0.
void e_openlibrary() {
    apri(g_cpu.D[0]);
}

// OldOpenLibrary (LVO -408): A1 name -> D0 base or 0; any version.
void e_oldopenlibrary() {
    apri(0);
}

// CloseLibrary (LVO -414): A1 library or 0. Only the open count drops: no
// library's Close vector runs, native or from disk.
void e_closelibrary() {
    const uint32_t base = g_cpu.A[1];
    if (base == 0) return;
    m68k_write16(base + libreria::lib_OpenCnt, m68k_read16(base + libreria::lib_OpenCnt) - 1);
}

// MakeLibrary (LVO -84): A0 vectors, A1 InitStruct table, A2 init routine,
// D0 data size, D1 segment list -> D0 base or 0.
void e_makelibrary() {
    const uint32_t vettori = g_cpu.A[0], struttura = g_cpu.A[1], init = g_cpu.A[2];
    const uint32_t dim_dati = g_cpu.D[0], seglist = g_cpu.D[1];
    g_cpu.D[0] = os_make_library(vettori, struttura, init, dim_dati, seglist);
}

// MakeFunctions (LVO -90): A0 target, A1 function table, A2 function base
// or 0 -> D0 bytes written.
void e_makefunctions() {
    const uint32_t bersaglio = g_cpu.A[0], tabella = g_cpu.A[1], base_funzioni = g_cpu.A[2];
    g_cpu.D[0] = make_functions(bersaglio, tabella, base_funzioni);
}

namespace {

// LVO 6 to 732; the V40 additions from 738 on are named by the registry.
constexpr VettoreLibreria s_vettori_exec[] = {
    {6, "Open", nullptr},
    {12, "Close", nullptr},
    {18, "Expunge", nullptr},
    {24, "Reserved", nullptr},
    {30, "Supervisor", nullptr},
    {36, "ExitIntr", nullptr},
    {42, "Schedule", nullptr},
    {48, "Reschedule", nullptr},
    {54, "Switch", nullptr},
    {60, "Dispatch", nullptr},
    {66, "Exception", nullptr},
    {72, "InitCode", nullptr},
    {78, "InitStruct", e_initstruct},
    {84, "MakeLibrary", e_makelibrary},
    {90, "MakeFunctions", e_makefunctions},
    {96, "FindResident", nullptr},
    {102, "InitResident", nullptr},
    {108, "Alert", nullptr},
    {114, "Debug", nullptr},
    {120, "Disable", nullptr},
    {126, "Enable", nullptr},
    {132, "Forbid", nullptr},
    {138, "Permit", nullptr},
    {144, "SetSR", nullptr},
    {150, "SuperState", nullptr},
    {156, "UserState", nullptr},
    {162, "SetIntVector", nullptr},
    {168, "AddIntServer", nullptr},
    {174, "RemIntServer", nullptr},
    {180, "Cause", nullptr},
    {186, "Allocate", nullptr},
    {192, "Deallocate", nullptr},
    {198, "AllocMem", e_allocmem},
    {204, "AllocAbs", e_allocabs},
    {210, "FreeMem", e_freemem},
    {216, "AvailMem", e_availmem},
    {222, "AllocEntry", nullptr},
    {228, "FreeEntry", nullptr},
    {234, "Insert", nullptr},
    {240, "AddHead", nullptr},
    {246, "AddTail", nullptr},
    {252, "Remove", nullptr},
    {258, "RemHead", nullptr},
    {264, "RemTail", nullptr},
    {270, "Enqueue", nullptr},
    {276, "FindName", nullptr},
    {282, "AddTask", nullptr},
    {288, "RemTask", nullptr},
    {294, "FindTask", e_findtask},
    {300, "SetTaskPri", nullptr},
    {306, "SetSignal", nullptr},
    {312, "SetExcept", nullptr},
    {318, "Wait", nullptr},
    {324, "Signal", nullptr},
    {330, "AllocSignal", nullptr},
    {336, "FreeSignal", nullptr},
    {342, "AllocTrap", nullptr},
    {348, "FreeTrap", nullptr},
    {354, "AddPort", nullptr},
    {360, "RemPort", nullptr},
    {366, "PutMsg", nullptr},
    {372, "GetMsg", nullptr},
    {378, "ReplyMsg", nullptr},
    {384, "WaitPort", nullptr},
    {390, "FindPort", nullptr},
    {396, "AddLibrary", nullptr},
    {402, "RemLibrary", nullptr},
    {408, "OldOpenLibrary", e_oldopenlibrary},
    {414, "CloseLibrary", e_closelibrary},
    {420, "SetFunction", nullptr},
    {426, "SumLibrary", nullptr},
    {432, "AddDevice", nullptr},
    {438, "RemDevice", nullptr},
    {444, "OpenDevice", nullptr},
    {450, "CloseDevice", nullptr},
    {456, "DoIO", nullptr},
    {462, "SendIO", nullptr},
    {468, "CheckIO", nullptr},
    {474, "WaitIO", nullptr},
    {480, "AbortIO", nullptr},
    {486, "AddResource", nullptr},
    {492, "RemResource", nullptr},
    {498, "OpenResource", nullptr},
    {504, "RawIOInit", nullptr},
    {510, "RawMayGetChar", nullptr},
    {516, "RawPutChar", nullptr},
    {522, "RawDoFmt", e_rawdofmt},
    {528, "GetCC", nullptr},
    {534, "TypeOfMem", nullptr},
    {540, "Procure", nullptr},
    {546, "Vacate", nullptr},
    {552, "OpenLibrary", e_openlibrary},
    {558, "InitSemaphore", nullptr},
    {564, "ObtainSemaphore", nullptr},
    {570, "ReleaseSemaphore", nullptr},
    {576, "AttemptSemaphore", nullptr},
    {582, "ObtainSemaphoreList", nullptr},
    {588, "ReleaseSemaphoreList", nullptr},
    {594, "FindSemaphore", nullptr},
    {600, "AddSemaphore", nullptr},
    {606, "RemSemaphore", nullptr},
    {612, "SumKickData", nullptr},
    {618, "AddMemList", nullptr},
    {624, "CopyMem", nullptr},
    {630, "CopyMemQuick", nullptr},
    {636, "CacheClearU", nullptr},
    {642, "CacheClearE", nullptr},
    {648, "CacheControl", nullptr},
    {654, "CreateIORequest", nullptr},
    {660, "DeleteIORequest", nullptr},
    {666, "CreateMsgPort", nullptr},
    {672, "DeleteMsgPort", nullptr},
    {678, "ObtainSemaphoreShared", nullptr},
    {684, "AllocVec", e_allocvec},
    {690, "FreeVec", e_freevec},
    {696, "CreatePool", nullptr},
    {702, "DeletePool", nullptr},
    {708, "AllocPooled", nullptr},
    {714, "FreePooled", nullptr},
    {720, "AttemptSemaphoreShared", nullptr},
    {726, "ColdReboot", nullptr},
    {732, "StackSwap", nullptr},
};
static_assert(vettori_in_ordine(s_vettori_exec), "exec's vectors out of LVO order");
static_assert(sizeof s_vettori_exec / sizeof s_vettori_exec[0] == 122);

} // namespace

// TODO(exec vectors): the null slots above that are not AmigaOS's own
// missing ones (lists, tasks and signals, ports, processor state, devices
// and I/O, semaphores, interrupts) get their functions with the rest of
// exec's vectors; until then the bridge reports them as missing.
const DefLibreria os_def_exec = {
    "exec.library",
    40,
    int32_t(sizeof s_vettori_exec / sizeof s_vettori_exec[0]),
    int32_t(execbase::DIM),
    s_vettori_exec,
};
