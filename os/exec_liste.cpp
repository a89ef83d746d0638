// Exec lists, signals, ports and messages over guest memory, in the
// public AmigaOS layouts so that guest code can walk them too. None of the
// helpers checks its arguments: a bad address is the guest's own fault.
#include <cstring>

#include "os/exec.h"
#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/task.h"
#include "runtime/amiga_memoria.h"
#include "runtime/amiga_task.h"

using namespace nodo;
using namespace lista;

void os_lista_init(uint32_t l) {
    m68k_write32(l + lh_Head, l + lh_Tail);
    m68k_write32(l + lh_Tail, 0);
    m68k_write32(l + lh_TailPred, l);
}

int os_lista_vuota(uint32_t l) {
    return m68k_read32(l + lh_TailPred) == l ? 1 : 0;
}

void os_aggiungi_testa(uint32_t l, uint32_t n) {
    const uint32_t vecchio = m68k_read32(l + lh_Head);
    m68k_write32(n + ln_Succ, vecchio);
    m68k_write32(n + ln_Pred, l);
    m68k_write32(vecchio + ln_Pred, n);
    m68k_write32(l + lh_Head, n);
}

void os_aggiungi_coda(uint32_t l, uint32_t n) {
    const uint32_t vecchio = m68k_read32(l + lh_TailPred);
    m68k_write32(n + ln_Succ, l + lh_Tail);
    m68k_write32(n + ln_Pred, vecchio);
    m68k_write32(vecchio + ln_Succ, n);
    m68k_write32(l + lh_TailPred, n);
}

void os_togli(uint32_t n) {
    const uint32_t succ = m68k_read32(n + ln_Succ);
    const uint32_t pred = m68k_read32(n + ln_Pred);
    m68k_write32(pred + ln_Succ, succ);
    m68k_write32(succ + ln_Pred, pred);
}

uint32_t os_togli_testa(uint32_t l) {
    const uint32_t primo = m68k_read32(l + lh_Head);
    if (m68k_read32(primo + ln_Succ) == 0) return 0;
    os_togli(primo);
    return primo;
}

void os_accoda_pri(uint32_t l, uint32_t n) {
    const int8_t pri = int8_t(m68k_read8(n + ln_Pri));
    uint32_t c = m68k_read32(l + lh_Head);
    while (m68k_read32(c + ln_Succ) != 0 && int8_t(m68k_read8(c + ln_Pri)) >= pri)
        c = m68k_read32(c + ln_Succ);
    // Before c: behind every node of equal priority.
    const uint32_t pred = m68k_read32(c + ln_Pred);
    m68k_write32(n + ln_Succ, c);
    m68k_write32(n + ln_Pred, pred);
    m68k_write32(pred + ln_Succ, n);
    m68k_write32(c + ln_Pred, n);
}

uint32_t os_trova_nome(uint32_t da, const char *nome) {
    // Names compare on their first 127 characters, as far as the guest's
    // are read.
    char cercato[128];
    strncpy(cercato, nome, sizeof cercato - 1);
    cercato[sizeof cercato - 1] = 0;
    uint32_t n = m68k_read32(da + ln_Succ);
    while (n != 0 && m68k_read32(n + ln_Succ) != 0) {
        char letto[128];
        os_leggi_stringa(m68k_read32(n + ln_Name), letto, sizeof letto);
        if (strcmp(letto, cercato) == 0) return n;
        n = m68k_read32(n + ln_Succ);
    }
    return 0;
}

void os_segnala(uint32_t t, uint32_t maschera) {
    if (t == 0) return;
    m68k_write32(t + task::tc_SigRecvd, m68k_read32(t + task::tc_SigRecvd) | maschera);
}

// Wait belongs to the task code, which may switch to another task or end
// frames until the signals come.
uint32_t os_attendi(uint32_t maschera) {
    return os_task_attendi(maschera);
}

void os_metti_msg(uint32_t porta, uint32_t msg) {
    m68k_write8(msg + ln_Type, NT_MESSAGE);
    os_aggiungi_coda(porta + msgport::mp_MsgList, msg);
    if ((m68k_read8(porta + msgport::mp_Flags) & 3) == msgport::PA_SIGNAL)
        os_segnala(m68k_read32(porta + msgport::mp_SigTask),
                   1u << (m68k_read8(porta + msgport::mp_SigBit) & 31));
}

uint32_t os_prendi_msg(uint32_t porta) {
    return os_togli_testa(porta + msgport::mp_MsgList);
}

void os_rispondi_msg(uint32_t msg) {
    const uint32_t risposta = m68k_read32(msg + messaggio::mn_ReplyPort);
    if (risposta != 0) {
        os_metti_msg(risposta, msg);
        m68k_write8(msg + ln_Type, NT_REPLYMSG);
    } else {
        m68k_write8(msg + ln_Type, NT_FREEMSG);
    }
}

uint32_t os_crea_porta() {
    const uint32_t porta = os_alloca(msgport::DIM, MEMF_PUBLIC | MEMF_CLEAR);
    if (porta == 0) return 0;
    const uint32_t alloc = m68k_read32(os_task + task::tc_SigAlloc);
    // Bits 31 to 16 are the user's; when all are taken the port shares 15.
    uint32_t bit = 15;
    for (uint32_t b = 31; b >= 16; b--)
        if (!(alloc & (1u << b))) {
            bit = b;
            break;
        }
    m68k_write32(os_task + task::tc_SigAlloc, alloc | (1u << bit));
    m68k_write8(porta + ln_Type, NT_MSGPORT);
    m68k_write8(porta + msgport::mp_SigBit, bit);
    m68k_write32(porta + msgport::mp_SigTask, os_task);
    os_lista_init(porta + msgport::mp_MsgList);
    return porta;
}
