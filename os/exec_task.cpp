// exec.library vectors for processor state, the program's end, memory
// lists, pools and copies, lists, tasks and signals, message ports and the
// stack swap. Every vector copies its registers into locals first and
// writes D0 once; the others stay as the caller left them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/exec.h"
#include "os/strutture/execbase.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/task.h"
#include "runtime/amiga_log.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"
#include "runtime/recomp.h"

namespace {

constexpr uint16_t SR_SUPERVISORE = 0x2000;

// MemList and StackSwapStruct (AmigaOS layouts).
namespace memlist {
constexpr uint32_t ml_NumEntries = 14; // u16
constexpr uint32_t ml_ME = 16;         // entries of 8 bytes
constexpr uint32_t me_Reqs = 0;        // u32 (me_Addr once allocated)
constexpr uint32_t me_Length = 4;      // u32
constexpr uint32_t DIM_VOCE = 8;
} // namespace memlist
namespace stackswap {
constexpr uint32_t stk_Lower = 0;
constexpr uint32_t stk_Upper = 4;
constexpr uint32_t stk_Pointer = 8;
} // namespace stackswap
// A pool's header {flags, first block}; each block starts {next, size}.
constexpr uint32_t POOL_FLAG = 0;
constexpr uint32_t POOL_PRIMO = 4;
constexpr uint32_t POOL_DIM = 8;
constexpr uint32_t BLOCCO_TESTA = 8;

uint32_t nome_in(uint32_t indirizzo, char (&nome)[128]) {
    os_leggi_stringa(indirizzo, nome, sizeof nome);
    return indirizzo;
}

} // namespace

// ---- Processor state ----

// Supervisor (LVO -30): A5 routine. The routine runs in supervisor state on
// an exception frame (the old SR over the native return mark) and ends in
// RTE; A7 and SR come back as they were, whatever the routine left.
void e_supervisor() {
    const uint32_t routine = g_cpu.A[5];
    const uint16_t sr = uint16_t(g_cpu.SR);
    const uint32_t a7 = g_cpu.A[7];
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], OS_RITORNO_NATIVO);
    g_cpu.A[7] -= 2;
    m68k_write16(g_cpu.A[7], sr);
    g_cpu.SR = uint16_t(sr | SR_SUPERVISORE);
    call_by_address(routine);
    *glue_rte_pending() = 0;
    g_cpu.A[7] = a7;
    g_cpu.SR = sr;
}

// Alert (LVO -108): D7 alert number. A dead-end alert (bit 31) ends the
// program with exit code 3; any other only prints.
void e_alert() {
    const uint32_t numero = g_cpu.D[7];
    amiga_diag("[os]", "Alert $%08X\n", numero);
    if (numero & 0x80000000u) exit(3);
}

// Debug (-114), SumLibrary (-426), CacheClearU (-636), CacheClearE (-642),
// CacheControl (-648): nothing to do; D0 is left alone.
void e_niente() {}

// Disable (-120) / Enable (-126), Forbid (-132) / Permit (-138): only the
// nesting counts move. There are no real interrupts to hold off, and task
// switches happen only inside Wait, AddTask and the frame's own steps.
void e_disable() {
    m68k_write8(os_sysbase + execbase::IDNestCnt, m68k_read8(os_sysbase + execbase::IDNestCnt) + 1);
}
void e_enable() {
    m68k_write8(os_sysbase + execbase::IDNestCnt, m68k_read8(os_sysbase + execbase::IDNestCnt) - 1);
}
void e_forbid() {
    m68k_write8(os_sysbase + execbase::TDNestCnt, m68k_read8(os_sysbase + execbase::TDNestCnt) + 1);
}
void e_permit() {
    m68k_write8(os_sysbase + execbase::TDNestCnt, m68k_read8(os_sysbase + execbase::TDNestCnt) - 1);
}

// SetSR (LVO -144): D0 new bits, D1 mask -> D0 the old SR.
void e_setsr() {
    const uint32_t nuovi = g_cpu.D[0], maschera = g_cpu.D[1];
    const uint16_t vecchio = uint16_t(g_cpu.SR);
    g_cpu.SR = uint16_t((vecchio & ~maschera) | (nuovi & maschera));
    g_cpu.D[0] = vecchio;
}

// SuperState (LVO -150): -> D0 0 (no separate user stack to give back).
void e_superstate() {
    g_cpu.SR = uint16_t(g_cpu.SR | SR_SUPERVISORE);
    g_cpu.D[0] = 0;
}

// UserState (LVO -156): D0 the old system stack, unused.
void e_userstate() {
    g_cpu.SR = uint16_t(g_cpu.SR & ~SR_SUPERVISORE);
}

// GetCC (LVO -528): -> D0 the condition codes.
void e_getcc() {
    g_cpu.D[0] = g_cpu.SR & 0xFF;
}

// ColdReboot (LVO -726): ends the program (exit code 0).
void e_coldreboot() {
    amiga_diag("[os]", "ColdReboot: il programma vuole riavviare l'Amiga, esco\n");
    exit(0);
}

// ---- Memory ----

// AllocEntry (LVO -222): A0 MemList -> D0 a new MemList with every entry
// allocated, or the failed entry's requirements with bit 31 (nothing left
// allocated).
void e_allocentry() {
    using namespace memlist;
    const uint32_t sorgente = g_cpu.A[0];
    const uint32_t n = m68k_read16(sorgente + ml_NumEntries);
    uint32_t risultato = 0;
    const uint32_t nuova = os_alloca(ml_ME + DIM_VOCE * n, MEMF_PUBLIC | MEMF_CLEAR);
    if (nuova == 0) {
        risultato = (n ? m68k_read32(sorgente + ml_ME + me_Reqs) : 0) | 0x80000000u;
    } else {
        m68k_write16(nuova + ml_NumEntries, n);
        risultato = nuova;
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t voce = sorgente + ml_ME + DIM_VOCE * i;
            const uint32_t requisiti = m68k_read32(voce + me_Reqs);
            const uint32_t lunghezza = m68k_read32(voce + me_Length);
            const uint32_t blocco = os_alloca(lunghezza, int32_t(requisiti));
            if (blocco == 0) {
                for (uint32_t j = 0; j < i; j++) {
                    const uint32_t fatta = nuova + ml_ME + DIM_VOCE * j;
                    os_libera(m68k_read32(fatta + me_Reqs), m68k_read32(fatta + me_Length));
                }
                os_libera(nuova, ml_ME + DIM_VOCE * n);
                risultato = requisiti | 0x80000000u;
                break;
            }
            m68k_write32(nuova + ml_ME + DIM_VOCE * i + me_Reqs, blocco);
            m68k_write32(nuova + ml_ME + DIM_VOCE * i + me_Length, lunghezza);
        }
    }
    g_cpu.D[0] = risultato;
}

// FreeEntry (LVO -228): A0 MemList from AllocEntry.
void e_freeentry() {
    using namespace memlist;
    const uint32_t lista = g_cpu.A[0];
    const uint32_t n = m68k_read16(lista + ml_NumEntries);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t voce = lista + ml_ME + DIM_VOCE * i;
        os_libera(m68k_read32(voce + me_Reqs), m68k_read32(voce + me_Length));
    }
    os_libera(lista, ml_ME + DIM_VOCE * n);
}

// TypeOfMem (LVO -534): A1 address -> D0 its memory attributes, 0 outside
// guest RAM.
void e_typeofmem() {
    const uint32_t a = g_cpu.A[1];
    uint32_t tipo = 0;
    if (a <= OS_FINE_CHIP - 1)
        tipo = MEMF_PUBLIC | MEMF_CHIP;
    else if (os_e_ram(a))
        tipo = MEMF_PUBLIC | MEMF_FAST;
    g_cpu.D[0] = tipo;
}

// CopyMem (LVO -624) and CopyMemQuick (-630): A0 source, A1 destination,
// D0 size. Overlap is allowed. Every byte goes through the accessors, so a
// range that leaves guest RAM reads zeros and drops writes there instead
// of touching the host.
void e_copymem() {
    const uint32_t da = g_cpu.A[0], a = g_cpu.A[1], n = g_cpu.D[0];
    if (n == 0 || da == a) return;
    if (a < da || a - da >= n) {
        for (uint32_t i = 0; i < n; i++)
            m68k_write8(a + i, m68k_read8(da + i));
    } else {
        for (uint32_t i = n; i-- > 0;)
            m68k_write8(a + i, m68k_read8(da + i));
    }
}

// CreatePool (LVO -696): D0 requirements, D1 puddle, D2 threshold -> D0
// pool or 0. Every pooled block is an allocation of its own; the sizes are
// not used.
void e_createpool() {
    const uint32_t requisiti = g_cpu.D[0];
    const uint32_t pool = os_alloca(POOL_DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (pool) m68k_write32(pool + POOL_FLAG, requisiti);
    g_cpu.D[0] = pool;
}

// DeletePool (LVO -702): A0 pool or 0; frees every block still in it.
void e_deletepool() {
    const uint32_t pool = g_cpu.A[0];
    if (pool == 0) return;
    for (uint32_t b = m68k_read32(pool + POOL_PRIMO); b != 0;) {
        const uint32_t prossimo = m68k_read32(b);
        os_libera(b, m68k_read32(b + 4));
        b = prossimo;
    }
    os_libera(pool, POOL_DIM);
}

// AllocPooled (LVO -708): A0 pool, D0 size -> D0 block or 0.
void e_allocpooled() {
    const uint32_t pool = g_cpu.A[0], dimensione = g_cpu.D[0];
    uint32_t risultato = 0;
    if (pool != 0 && dimensione != 0 && dimensione <= 0xFFFFFFF0u) {
        const uint32_t b =
            os_alloca(dimensione + BLOCCO_TESTA, int32_t(m68k_read32(pool + POOL_FLAG)));
        if (b) {
            m68k_write32(b, m68k_read32(pool + POOL_PRIMO));
            m68k_write32(b + 4, dimensione + BLOCCO_TESTA);
            m68k_write32(pool + POOL_PRIMO, b);
            risultato = b + BLOCCO_TESTA;
        }
    }
    g_cpu.D[0] = risultato;
}

// FreePooled (LVO -714): A0 pool, A1 block, D0 size (unused). A block that
// is not in the pool is ignored.
void e_freepooled() {
    const uint32_t pool = g_cpu.A[0], blocco = g_cpu.A[1];
    if (pool == 0 || blocco == 0) return;
    uint32_t prima = pool + POOL_PRIMO;
    // The walk is bounded: a damaged chain that loops cannot hang it.
    for (int giri = 0; giri < 1 << 20; giri++) {
        const uint32_t b = m68k_read32(prima);
        if (b == 0) return;
        if (b + BLOCCO_TESTA == blocco) {
            m68k_write32(prima, m68k_read32(b));
            os_libera(b, m68k_read32(b + 4));
            return;
        }
        prima = b;
    }
}

// ---- Lists ----

// Insert (LVO -234): A0 list, A1 node, A2 predecessor (0: at the head).
void e_insert() {
    const uint32_t l = g_cpu.A[0], n = g_cpu.A[1], pred = g_cpu.A[2];
    if (pred == 0) {
        os_aggiungi_testa(l, n);
    } else if (m68k_read32(pred + nodo::ln_Succ) == 0) {
        os_aggiungi_coda(l, n);
    } else {
        const uint32_t succ = m68k_read32(pred + nodo::ln_Succ);
        m68k_write32(n + nodo::ln_Succ, succ);
        m68k_write32(n + nodo::ln_Pred, pred);
        m68k_write32(succ + nodo::ln_Pred, n);
        m68k_write32(pred + nodo::ln_Succ, n);
    }
}

// AddHead (-240), AddTail (-246): A0 list, A1 node.
void e_addhead() {
    os_aggiungi_testa(g_cpu.A[0], g_cpu.A[1]);
}
void e_addtail() {
    os_aggiungi_coda(g_cpu.A[0], g_cpu.A[1]);
}

// Remove (LVO -252): A1 node.
void e_remove() {
    os_togli(g_cpu.A[1]);
}

// RemHead (LVO -258): A0 list -> D0 node or 0.
void e_remhead() {
    g_cpu.D[0] = os_togli_testa(g_cpu.A[0]);
}

// RemTail (LVO -264): A0 list -> D0 node or 0.
void e_remtail() {
    const uint32_t l = g_cpu.A[0];
    uint32_t nodo = 0;
    if (!os_lista_vuota(l)) {
        nodo = m68k_read32(l + lista::lh_TailPred);
        os_togli(nodo);
    }
    g_cpu.D[0] = nodo;
}

// Enqueue (LVO -270): A0 list, A1 node, by priority.
void e_enqueue() {
    os_accoda_pri(g_cpu.A[0], g_cpu.A[1]);
}

// FindName (LVO -276): A0 list or node, A1 name -> D0 the next node of
// that name, or 0.
void e_findname() {
    const uint32_t da = g_cpu.A[0];
    char nome[128];
    nome_in(g_cpu.A[1], nome);
    g_cpu.D[0] = os_trova_nome(da, nome);
}

// ---- Tasks and signals ----

// AddTask (LVO -282): A1 task, A2 initial PC, A3 final PC -> D0 task. The
// new task runs at once, until it first waits.
void e_addtask() {
    const uint32_t t = g_cpu.A[1], ingresso = g_cpu.A[2], finale = g_cpu.A[3];
    os_task_aggiungi(t, ingresso, finale);
    g_cpu.D[0] = t;
}

// RemTask (LVO -288): A1 task, 0 for the running one.
void e_remtask() {
    const uint32_t t = g_cpu.A[1];
    os_task_togli(t ? t : os_task);
}

// SetTaskPri (LVO -300): A1 task, D0 priority -> D0 old priority. The
// task keeps its place in the ready list.
void e_settaskpri() {
    const uint32_t t = g_cpu.A[1];
    const uint8_t pri = uint8_t(g_cpu.D[0]);
    const int32_t vecchia = int8_t(m68k_read8(t + nodo::ln_Pri));
    m68k_write8(t + nodo::ln_Pri, pri);
    g_cpu.D[0] = uint32_t(vecchia);
}

// SetSignal (LVO -306): D0 new signals, D1 mask -> D0 the old signals.
void e_setsignal() {
    const uint32_t nuovi = g_cpu.D[0], maschera = g_cpu.D[1];
    const uint32_t vecchi = m68k_read32(os_task + task::tc_SigRecvd);
    m68k_write32(os_task + task::tc_SigRecvd, (vecchi & ~maschera) | (nuovi & maschera));
    g_cpu.D[0] = vecchi;
}

// Wait (LVO -318): D0 signal set -> D0 the signals that ended the wait.
void e_wait() {
    const uint32_t maschera = g_cpu.D[0];
    const uint32_t ricevuti = os_attendi(maschera);
    g_cpu.D[0] = ricevuti;
}

// Signal (LVO -324): A1 task, D0 signals.
void e_signal() {
    os_segnala(g_cpu.A[1], g_cpu.D[0]);
}

// AllocSignal (LVO -330): D0 bit or -1 -> D0 the bit, or -1.
void e_allocsignal() {
    const int32_t chiesto = int32_t(g_cpu.D[0]);
    const uint32_t alloc = m68k_read32(os_task + task::tc_SigAlloc);
    int32_t bit = -1;
    if (chiesto == -1) {
        for (int32_t b = 31; b >= 0; b--)
            if (!(alloc & (1u << b))) {
                bit = b;
                break;
            }
    } else if (!(alloc & (1u << (uint32_t(chiesto) & 31)))) {
        bit = int32_t(uint32_t(chiesto) & 31);
    }
    if (bit >= 0) {
        m68k_write32(os_task + task::tc_SigAlloc, alloc | (1u << bit));
        m68k_write32(os_task + task::tc_SigRecvd,
                     m68k_read32(os_task + task::tc_SigRecvd) & ~(1u << bit));
    }
    g_cpu.D[0] = uint32_t(bit);
}

// FreeSignal (LVO -336): D0 bit; a negative one is ignored.
void e_freesignal() {
    const int32_t bit = int32_t(g_cpu.D[0]);
    if (bit < 0) return;
    m68k_write32(os_task + task::tc_SigAlloc,
                 m68k_read32(os_task + task::tc_SigAlloc) & ~(1u << (uint32_t(bit) & 31)));
}

// ---- Ports and messages ----

// AddPort (LVO -354): A1 port, made public on ExecBase's PortList.
void e_addport() {
    const uint32_t porta = g_cpu.A[1];
    m68k_write8(porta + nodo::ln_Type, NT_MSGPORT);
    os_lista_init(porta + msgport::mp_MsgList);
    os_accoda_pri(os_sysbase + execbase::PortList, porta);
}

// RemPort (LVO -360): A1 port.
void e_remport() {
    os_togli(g_cpu.A[1]);
}

// PutMsg (-366): A0 port, A1 message. GetMsg (-372): A0 port -> D0
// message or 0. ReplyMsg (-378): A1 message.
void e_putmsg() {
    os_metti_msg(g_cpu.A[0], g_cpu.A[1]);
}
void e_getmsg() {
    g_cpu.D[0] = os_prendi_msg(g_cpu.A[0]);
}
void e_replymsg() {
    os_rispondi_msg(g_cpu.A[1]);
}

// WaitPort (LVO -384): A0 port -> D0 its first message, left in the list.
void e_waitport() {
    const uint32_t porta = g_cpu.A[0];
    const uint32_t lista = porta + msgport::mp_MsgList;
    while (os_lista_vuota(lista)) {
        // A wait that nothing can end returns 0: so does WaitPort.
        if (os_attendi(1u << (m68k_read8(porta + msgport::mp_SigBit) & 31)) == 0) break;
    }
    g_cpu.D[0] = os_lista_vuota(lista) ? 0 : m68k_read32(lista + lista::lh_Head);
}

// FindPort (LVO -390): A1 name -> D0 public port or 0.
void e_findport() {
    char nome[128];
    nome_in(g_cpu.A[1], nome);
    g_cpu.D[0] = os_trova_nome(os_sysbase + execbase::PortList, nome);
}

// CreateMsgPort (LVO -666): -> D0 a new port signalling the running task,
// or 0.
void e_createmsgport() {
    g_cpu.D[0] = os_crea_porta();
}

// DeleteMsgPort (LVO -672): A0 port or 0; its signal is freed.
void e_deletemsgport() {
    const uint32_t porta = g_cpu.A[0];
    if (porta == 0) return;
    const uint32_t bit = m68k_read8(porta + msgport::mp_SigBit) & 31;
    m68k_write32(os_task + task::tc_SigAlloc,
                 m68k_read32(os_task + task::tc_SigAlloc) & ~(1u << bit));
    os_libera(porta, msgport::DIM);
}

// ---- The stack ----

// StackSwap (LVO -732): A0 StackSwapStruct. The task's bounds and the
// structure's trade places; the caller's return is moved onto the new
// stack, so that its RTS pops it there. The same call with the same
// structure swaps back.
void e_stackswap() {
    using namespace stackswap;
    const uint32_t sss = g_cpu.A[0];
    const uint32_t ritorno = m68k_read32(g_cpu.A[7]);
    const uint32_t basso = m68k_read32(os_task + task::tc_SPLower);
    const uint32_t alto = m68k_read32(os_task + task::tc_SPUpper);
    m68k_write32(os_task + task::tc_SPLower, m68k_read32(sss + stk_Lower));
    m68k_write32(os_task + task::tc_SPUpper, m68k_read32(sss + stk_Upper));
    m68k_write32(sss + stk_Lower, basso);
    m68k_write32(sss + stk_Upper, alto);
    const uint32_t nuova = m68k_read32(sss + stk_Pointer);
    m68k_write32(sss + stk_Pointer, g_cpu.A[7] + 4);
    g_cpu.A[7] = nuova - 4;
    m68k_write32(g_cpu.A[7], ritorno);
}
