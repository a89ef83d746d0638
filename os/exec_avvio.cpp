// The start-up Process, native calls into guest code, the vertical-blank
// servers and the emulated clock.
#include <cstring>

#include "os/exec.h"
#include "os/strutture/execbase.h"
#include "os/strutture/processo.h"
#include "runtime/amiga_avvio.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

ServerInterrupt s_server[MAX_SERVER];
int32_t s_n_server = 0;

uint32_t os_prepara_avvio(uint32_t seglist, const char *argomenti, const char *nome) {
    const uint32_t p = os_alloca(processo::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t c = os_alloca(cli::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    // A BSTR holds at most 255 characters.
    const size_t n_nome = strlen(nome) > 255 ? 255 : strlen(nome);
    const uint32_t bstr = os_alloca(uint32_t(n_nome + 2), MEMF_PUBLIC | MEMF_CLEAR);
    const size_t n_arg = strlen(argomenti) < 0xFFFF0000u ? strlen(argomenti) : 0;
    const uint32_t arg = os_alloca(uint32_t(n_arg + 2), MEMF_PUBLIC | MEMF_CLEAR);
    const uint32_t nome_guest = os_stringa(nome);
    if (!p || !c || !bstr || !arg || !nome_guest) {
        amiga_diag("[os]", "memoria esaurita per il processo del programma\n");
        return 0;
    }
    amiga_diag("[os]", "processo del programma T%06X\n", p);

    m68k_write8(p + nodo::ln_Type, NT_PROCESS);
    m68k_write32(p + nodo::ln_Name, nome_guest);
    m68k_write8(p + task::tc_State, task::TS_RUN);
    // The sixteen system signals count as taken.
    m68k_write32(p + task::tc_SigAlloc, 0xFFFF);
    m68k_write32(p + task::tc_SPLower, OS_PILA_BASSO);
    m68k_write32(p + task::tc_SPUpper, OS_PILA_ALTO);
    os_lista_init(p + task::tc_MemEntry);
    const uint32_t porta = p + processo::pr_MsgPort;
    m68k_write8(porta + nodo::ln_Type, NT_MSGPORT);
    m68k_write8(porta + msgport::mp_SigBit, 8);
    m68k_write32(porta + msgport::mp_SigTask, p);
    os_lista_init(porta + msgport::mp_MsgList);
    m68k_write32(p + processo::pr_SegList, 0);
    m68k_write32(p + processo::pr_StackSize, OS_PILA_DIM);
    m68k_write32(p + processo::pr_TaskNum, 1);
    m68k_write32(p + processo::pr_CLI, c >> 2);

    m68k_write8(bstr, uint32_t(n_nome));
    for (size_t i = 0; i < n_nome; i++)
        m68k_write8(bstr + 1 + uint32_t(i), uint8_t(nome[i]));
    m68k_write32(c + cli::cli_CommandName, bstr >> 2);
    // In longwords: $1F000 bytes.
    m68k_write32(c + cli::cli_DefaultStack, OS_PILA_DIM / 4);
    m68k_write32(c + cli::cli_Module, seglist);

    os_task = p;
    if (os_sysbase) m68k_write32(os_sysbase + execbase::ThisTask, p);

    // The argument line ends in a line feed, as the shell passes it; the
    // NUL after it comes from the clearing.
    for (size_t i = 0; i < n_arg; i++)
        m68k_write8(arg + uint32_t(i), uint8_t(argomenti[i]));
    m68k_write8(arg + uint32_t(n_arg), '\n');

    g_cpu.A[0] = arg;
    g_cpu.D[0] = uint32_t(n_arg + 1);
    // The stack size at the entry's 4(A7), once the return address is pushed.
    g_cpu.A[7] = OS_PILA_ALTO - 4;
    m68k_write32(OS_PILA_ALTO - 4, OS_PILA_DIM);
    g_cpu.SR = 0;
    return p;
}

void os_chiama_68k(uint32_t indirizzo) {
    recomp_push_return(OS_RITORNO_NATIVO);
    const uint32_t s = g_cpu.A[7];
    call_by_address(indirizzo);
    recomp_pop_slot();
    *g_rte_pending_ptr = 0;
    // A routine that returned normally leaves its return address for the
    // caller to pop; one that moved A7 (StackSwap, or a routine popping
    // its own return) keeps the stack as it left it.
    if (g_cpu.A[7] == s) g_cpu.A[7] += 4;
}

void os_chiama_68k_isolato(uint32_t indirizzo) {
    const GuestRegisters salvati = g_cpu;
    os_chiama_68k(indirizzo);
    g_cpu = salvati;
}

void os_exec_vblank() {
    for (int32_t i = 0; i < s_n_server; i++) {
        if (s_server[i].numero != INTB_VERTB) continue;
        const uint32_t is = s_server[i].interrupt;
        const GuestRegisters salvati = g_cpu;
        g_cpu.A[1] = m68k_read32(is + interrupt::is_Data);
        g_cpu.A[5] = m68k_read32(is + interrupt::is_Code);
        g_cpu.A[6] = os_sysbase;
        g_cpu.A[0] = 0xDFF000;
        os_chiama_68k(g_cpu.A[5]);
        g_cpu = salvati;
    }
}

uint64_t os_microsecondi() {
    return g_os_quadri * 20000u;
}
