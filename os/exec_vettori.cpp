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
    {30, "Supervisor", e_supervisor},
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
    {96, "FindResident", e_findresident},
    {102, "InitResident", nullptr},
    {108, "Alert", e_alert},
    {114, "Debug", e_niente},
    {120, "Disable", e_disable},
    {126, "Enable", e_enable},
    {132, "Forbid", e_forbid},
    {138, "Permit", e_permit},
    {144, "SetSR", e_setsr},
    {150, "SuperState", e_superstate},
    {156, "UserState", e_userstate},
    {162, "SetIntVector", e_setintvector},
    {168, "AddIntServer", e_addintserver},
    {174, "RemIntServer", e_remintserver},
    {180, "Cause", e_cause},
    {186, "Allocate", nullptr},
    {192, "Deallocate", nullptr},
    {198, "AllocMem", e_allocmem},
    {204, "AllocAbs", e_allocabs},
    {210, "FreeMem", e_freemem},
    {216, "AvailMem", e_availmem},
    {222, "AllocEntry", e_allocentry},
    {228, "FreeEntry", e_freeentry},
    {234, "Insert", e_insert},
    {240, "AddHead", e_addhead},
    {246, "AddTail", e_addtail},
    {252, "Remove", e_remove},
    {258, "RemHead", e_remhead},
    {264, "RemTail", e_remtail},
    {270, "Enqueue", e_enqueue},
    {276, "FindName", e_findname},
    {282, "AddTask", e_addtask},
    {288, "RemTask", e_remtask},
    {294, "FindTask", e_findtask},
    {300, "SetTaskPri", e_settaskpri},
    {306, "SetSignal", e_setsignal},
    {312, "SetExcept", nullptr},
    {318, "Wait", e_wait},
    {324, "Signal", e_signal},
    {330, "AllocSignal", e_allocsignal},
    {336, "FreeSignal", e_freesignal},
    {342, "AllocTrap", nullptr},
    {348, "FreeTrap", nullptr},
    {354, "AddPort", e_addport},
    {360, "RemPort", e_remport},
    {366, "PutMsg", e_putmsg},
    {372, "GetMsg", e_getmsg},
    {378, "ReplyMsg", e_replymsg},
    {384, "WaitPort", e_waitport},
    {390, "FindPort", e_findport},
    {396, "AddLibrary", e_addlibrary},
    {402, "RemLibrary", nullptr},
    {408, "OldOpenLibrary", e_oldopenlibrary},
    {414, "CloseLibrary", e_closelibrary},
    {420, "SetFunction", e_setfunction},
    {426, "SumLibrary", e_niente},
    {432, "AddDevice", e_adddevice},
    {438, "RemDevice", nullptr},
    {444, "OpenDevice", e_opendevice},
    {450, "CloseDevice", e_closedevice},
    {456, "DoIO", e_doio},
    {462, "SendIO", e_sendio},
    {468, "CheckIO", e_checkio},
    {474, "WaitIO", e_waitio},
    {480, "AbortIO", e_abortio},
    {486, "AddResource", e_addresource},
    {492, "RemResource", nullptr},
    {498, "OpenResource", e_openresource},
    {504, "RawIOInit", nullptr},
    {510, "RawMayGetChar", nullptr},
    {516, "RawPutChar", nullptr},
    {522, "RawDoFmt", e_rawdofmt},
    {528, "GetCC", e_getcc},
    {534, "TypeOfMem", e_typeofmem},
    {540, "Procure", nullptr},
    {546, "Vacate", nullptr},
    {552, "OpenLibrary", e_openlibrary},
    {558, "InitSemaphore", e_initsemaphore},
    {564, "ObtainSemaphore", e_obtainsemaphore},
    {570, "ReleaseSemaphore", e_releasesemaphore},
    {576, "AttemptSemaphore", e_attemptsemaphore},
    {582, "ObtainSemaphoreList", nullptr},
    {588, "ReleaseSemaphoreList", nullptr},
    {594, "FindSemaphore", e_findsemaphore},
    {600, "AddSemaphore", e_addsemaphore},
    {606, "RemSemaphore", e_remsemaphore},
    {612, "SumKickData", nullptr},
    {618, "AddMemList", nullptr},
    {624, "CopyMem", e_copymem},
    {630, "CopyMemQuick", e_copymem},
    {636, "CacheClearU", e_niente},
    {642, "CacheClearE", e_niente},
    {648, "CacheControl", e_niente},
    {654, "CreateIORequest", e_createiorequest},
    {660, "DeleteIORequest", e_deleteiorequest},
    {666, "CreateMsgPort", e_createmsgport},
    {672, "DeleteMsgPort", e_deletemsgport},
    {678, "ObtainSemaphoreShared", e_obtainsemaphore},
    {684, "AllocVec", e_allocvec},
    {690, "FreeVec", e_freevec},
    {696, "CreatePool", e_createpool},
    {702, "DeletePool", e_deletepool},
    {708, "AllocPooled", e_allocpooled},
    {714, "FreePooled", e_freepooled},
    {720, "AttemptSemaphoreShared", e_attemptsemaphore},
    {726, "ColdReboot", e_coldreboot},
    {732, "StackSwap", e_stackswap},
};
static_assert(vettori_in_ordine(s_vettori_exec), "exec's vectors out of LVO order");
static_assert(sizeof s_vettori_exec / sizeof s_vettori_exec[0] == 122);

} // namespace

// The null slots above are the vectors this system does not offer; the
// bridge reports them as missing.
const DefLibreria os_def_exec = {
    "exec.library",
    40,
    int32_t(sizeof s_vettori_exec / sizeof s_vettori_exec[0]),
    int32_t(execbase::DIM),
    s_vettori_exec,
};
