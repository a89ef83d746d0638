// Exec lists, name lookup, signals, ports and messages in guest memory.
#include <gtest/gtest.h>

#include <vector>

#include "os/strutture/msgport.h"
#include "os/strutture/nodo.h"
#include "os/strutture/task.h"
#include "prova_os.h"

namespace {

using prova_os::Os;

constexpr uint32_t LISTA = 0x10000;

// A null name leaves ln_Name at the 0 that MEMF_CLEAR wrote, which gives the lookup test its
// nameless node. The signed priority is stored as its two's complement byte, so -3 goes in as
// 0xFD.
uint32_t nodo_nuovo(int8_t pri = 0, const char *nome = nullptr) {
    const uint32_t n = os_alloca(nodo::DIM, MEMF_CLEAR);
    m68k_write8(n + nodo::ln_Pri, uint8_t(pri));
    if (nome) m68k_write32(n + nodo::ln_Name, os_stringa(nome));
    return n;
}

// The list's nodes from head to tail, checking the back links on the way.
std::vector<uint32_t> nodi(uint32_t l) {
    std::vector<uint32_t> v;
    // The list header stands in as the first node's predecessor, so the first back link must hold
    // the list's own address.
    uint32_t pred = l;
    // The end is the node whose ln_Succ reads 0, not a null pointer. In an empty list lh_Head
    // points at l + 4, where lh_Tail is 0, so the loop body never runs.
    for (uint32_t n = m68k_read32(l + lista::lh_Head); m68k_read32(n + nodo::ln_Succ) != 0;
         n = m68k_read32(n + nodo::ln_Succ)) {
        EXPECT_EQ(m68k_read32(n + nodo::ln_Pred), pred) << "back link of $" << std::hex << n;
        v.push_back(n);
        pred = n;
    }
    // This also covers the empty list, where pred is still the header.
    EXPECT_EQ(m68k_read32(l + lista::lh_TailPred), pred);
    return v;
}

TEST_F(Os, ListHeadAndTail) {
    // Set before the initialisation to show that os_lista_init leaves the type byte alone.
    m68k_write8(LISTA + lista::lh_Type, 0x42);
    os_lista_init(LISTA);
    EXPECT_EQ(m68k_read32(LISTA + lista::lh_Head), LISTA + 4);
    EXPECT_EQ(m68k_read32(LISTA + lista::lh_Tail), 0u);
    EXPECT_EQ(m68k_read32(LISTA + lista::lh_TailPred), LISTA);
    EXPECT_EQ(m68k_read8(LISTA + lista::lh_Type), 0x42u);
    EXPECT_EQ(os_lista_vuota(LISTA), 1);
    EXPECT_EQ(os_togli_testa(LISTA), 0u);

    const uint32_t a = nodo_nuovo(), b = nodo_nuovo(), c = nodo_nuovo();
    os_aggiungi_coda(LISTA, a);
    os_aggiungi_coda(LISTA, b);
    os_aggiungi_testa(LISTA, c);
    EXPECT_EQ(os_lista_vuota(LISTA), 0);
    EXPECT_EQ(nodi(LISTA), (std::vector<uint32_t>{c, a, b}));
    // Removal is given the node alone, so the list is reached through the node's own links.
    os_togli(a);
    EXPECT_EQ(nodi(LISTA), (std::vector<uint32_t>{c, b}));
    EXPECT_EQ(os_togli_testa(LISTA), c);
    EXPECT_EQ(os_togli_testa(LISTA), b);
    EXPECT_EQ(os_togli_testa(LISTA), 0u);
    EXPECT_EQ(os_lista_vuota(LISTA), 1);
}

TEST_F(Os, EnqueueKeepsPriorityOrderFirstInFirstOut) {
    os_lista_init(LISTA);
    // The extremes check that the comparison is signed: as an unsigned byte -128 would be 128 and
    // come first. The pairs of 0 and 5 check that equal priorities keep their order of arrival.
    const int8_t pri[] = {0, 5, 0, -3, 5, 127, -128};
    uint32_t n[7];
    for (int i = 0; i < 7; i++) {
        n[i] = nodo_nuovo(pri[i]);
        os_accoda_pri(LISTA, n[i]);
    }
    EXPECT_EQ(nodi(LISTA), (std::vector<uint32_t>{n[5], n[1], n[4], n[0], n[2], n[3], n[6]}));
}

TEST_F(Os, FindNameIsExactAndReadsAtMost127Characters) {
    os_lista_init(LISTA);
    const std::string lungo(130, 'x');
    const uint32_t timer = nodo_nuovo(0, "timer.device");
    // The nameless node sits between the two timers, so the search must pass over a null ln_Name
    // to reach the later nodes.
    const uint32_t senza_nome = nodo_nuovo();
    const uint32_t l = nodo_nuovo(0, lungo.c_str());
    const uint32_t timer2 = nodo_nuovo(0, "timer.device");
    for (uint32_t n : {timer, senza_nome, l, timer2})
        os_aggiungi_coda(LISTA, n);
    // With two nodes of the same name, the one nearer the head wins.
    EXPECT_EQ(os_trova_nome(LISTA, "timer.device"), timer);
    EXPECT_EQ(os_trova_nome(LISTA, "Timer.device"), 0u);
    EXPECT_EQ(os_trova_nome(LISTA, "timer"), 0u);
    // Starting from a node looks at the nodes after it.
    EXPECT_EQ(os_trova_nome(timer, "timer.device"), timer2);
    EXPECT_EQ(os_trova_nome(timer2, "timer.device"), 0u);
    // Both sides cut to 127 characters.
    EXPECT_EQ(os_trova_nome(LISTA, std::string(127, 'x').c_str()), l);
    // 200 and 130 characters both become 127 and match, while 126 stays shorter than the stored
    // name's 127 and fails.
    EXPECT_EQ(os_trova_nome(LISTA, std::string(200, 'x').c_str()), l);
    EXPECT_EQ(os_trova_nome(LISTA, std::string(126, 'x').c_str()), 0u);
}

class Porte : public Os {
  protected:
    void SetUp() override {
        Os::SetUp();
        // Must come before os_task is read, since the tests need the start-up process as their
        // task.
        os_prepara_avvio(0, "", "prova");
        t = os_task;
    }
    uint32_t t = 0;
    uint32_t ricevuti() const { return m68k_read32(t + task::tc_SigRecvd); }
};

TEST_F(Porte, NewPortsTakeTheHighestFreeSignal) {
    // The start-up process holds the sixteen system signals.
    ASSERT_EQ(m68k_read32(t + task::tc_SigAlloc), 0xFFFFu);
    // Ports 1 to 16 take bits 31 down to 16 and fill the mask. Port 17 finds no free signal, yet
    // it is still created and carries bit 15, which the task already held.
    for (uint32_t i = 0; i < 17; i++) {
        const uint32_t p = os_crea_porta();
        ASSERT_NE(p, 0u);
        EXPECT_EQ(m68k_read8(p + msgport::mp_SigBit), i < 16 ? 31 - i : 15) << "port " << i + 1;
        EXPECT_EQ(m68k_read8(p + nodo::ln_Type), NT_MSGPORT);
        EXPECT_EQ(m68k_read8(p + msgport::mp_Flags), msgport::PA_SIGNAL);
        EXPECT_EQ(m68k_read32(p + msgport::mp_SigTask), t);
        EXPECT_EQ(os_lista_vuota(p + msgport::mp_MsgList), 1);
    }
    EXPECT_EQ(m68k_read32(t + task::tc_SigAlloc), 0xFFFFFFFFu);
}

TEST_F(Porte, MessagesSignalOnlySignalPorts) {
    const uint32_t porta = os_crea_porta(); // bit 31
    const uint32_t msg = os_alloca(messaggio::DIM, MEMF_CLEAR);
    os_metti_msg(porta, msg);
    EXPECT_EQ(m68k_read8(msg + nodo::ln_Type), NT_MESSAGE);
    EXPECT_EQ(ricevuti(), 0x80000000u);
    EXPECT_EQ(os_prendi_msg(porta), msg);
    EXPECT_EQ(os_prendi_msg(porta), 0u);

    // Bit 31 is still set from the first message, so it is cleared here; a 0 in the loop then
    // proves that no new signal came.
    m68k_write32(t + task::tc_SigRecvd, 0);
    for (uint8_t flag : {msgport::PA_SOFTINT, msgport::PA_IGNORE}) {
        m68k_write8(porta + msgport::mp_Flags, flag);
        os_metti_msg(porta, msg);
        EXPECT_EQ(ricevuti(), 0u) << "flags " << int(flag);
        // The message is queued even without a signal. Taking it off also lets the next round put
        // the same one again.
        EXPECT_EQ(os_prendi_msg(porta), msg);
    }
}

TEST_F(Porte, ReplyGoesToTheReplyPortOrFreesTheMessage) {
    const uint32_t risposta = os_crea_porta(); // bit 31
    const uint32_t msg = os_alloca(messaggio::DIM, MEMF_CLEAR);
    m68k_write32(msg + messaggio::mn_ReplyPort, risposta);
    os_rispondi_msg(msg);
    EXPECT_EQ(m68k_read8(msg + nodo::ln_Type), NT_REPLYMSG);
    EXPECT_EQ(ricevuti(), 0x80000000u);
    EXPECT_EQ(os_prendi_msg(risposta), msg);

    const uint32_t libero = os_alloca(messaggio::DIM, MEMF_CLEAR);
    // A marker in the link field: joining any list would overwrite it.
    m68k_write32(libero + nodo::ln_Succ, 0x1234);
    os_rispondi_msg(libero);
    EXPECT_EQ(m68k_read8(libero + nodo::ln_Type), NT_FREEMSG);
    EXPECT_EQ(m68k_read32(libero + nodo::ln_Succ), 0x1234u)
        << "a message without reply port joins no list";
    // The earlier reply was already taken, so an entry here could only be the second message.
    EXPECT_EQ(os_lista_vuota(risposta + msgport::mp_MsgList), 1);
}

TEST_F(Porte, SignalAndWait) {
    os_segnala(0, 0xFF); // no task: nothing
    os_segnala(t, 0x100);
    os_segnala(t, 0x1000);
    EXPECT_EQ(ricevuti(), 0x1100u);
    // An empty mask returns at once and takes nothing.
    EXPECT_EQ(os_attendi(0), 0u);
    EXPECT_EQ(ricevuti(), 0x1100u);
    // Only the awaited bits that arrived are taken.
    EXPECT_EQ(os_attendi(0x1001), 0x1000u);
    // Of 0x1100 received, the mask 0x1001 takes only 0x1000. Bit 0 never arrived, and 0x100 was
    // not asked for, so it stays pending.
    EXPECT_EQ(ricevuti(), 0x100u);
}

} // namespace
