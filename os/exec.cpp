// exec's start-up: the memory zones, exec.library and ExecBase.
#include "os/exec.h"

#include <cstdlib>
#include <initializer_list>

#include "os/librerie.h"
#include "os/strutture/execbase.h"
#include "os/strutture/libreria.h"
#include "runtime/amiga_memoria.h"

uint32_t os_task = 0;
int32_t os_traccia = 0;
// TODO(start-up): main installs the frame function's wait hook here.
void (*os_quadro)(void) = nullptr;
uint32_t os_sysbase = 0;

void os_init() {
    zona_init(&s_chip, os_inizio_chip, OS_FINE_CHIP);
    zona_init(&s_fast, (os_fine_programma + 0xFFFu) & ~0xFFFu, OS_FINE_FAST);
    if (g_amiga_mem_size >= OS_FINE_ALTA)
        zona_init(&s_alta, OS_INIZIO_ALTA, OS_FINE_ALTA);
    else
        s_alta.fine = 0;
    os_traccia = getenv("AMIGA_TRACCIA_OS") ? 1 : 0;
    os_exec_init();
    m68k_write32(4, os_sysbase);
}

void os_exec_init() {
    // exec.library comes before ExecBase: it is its own base, and joins its
    // own LibList once the lists exist.
    os_sysbase = 0;
    const uint32_t b = os_crea_libreria(&os_def_exec, NT_LIBRARY);
    os_sysbase = b;
    if (b == 0) return;
    m68k_write16(b + libreria::lib_Version, 40);
    m68k_write16(b + libreria::lib_Revision, 2);
    m68k_write16(b + execbase::SoftVer, 34);
    m68k_write32(b + execbase::MaxLocMem, OS_FINE_CHIP);
    m68k_write32(b + execbase::MaxExtMem, 0xA00000);
    m68k_write32(b + execbase::ThisTask, os_task);
    m68k_write8(b + execbase::IDNestCnt, 0);
    m68k_write8(b + execbase::TDNestCnt, 0);
    // 68010 and 68020.
    m68k_write16(b + execbase::AttnFlags, 3);
    m68k_write8(b + execbase::VBlankFrequency, 50);
    m68k_write8(b + execbase::PowerSupplyFrequency, 50);
    for (uint32_t l : {execbase::MemList, execbase::ResourceList, execbase::DeviceList,
                       execbase::IntrList, execbase::LibList, execbase::PortList,
                       execbase::TaskReady, execbase::TaskWait, execbase::SemaphoreList})
        os_lista_init(b + l);
    os_aggiungi_coda(b + execbase::LibList, b);
}
