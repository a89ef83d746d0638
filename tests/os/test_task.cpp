// Guest tasks on fibers: AddTask, Wait and Signal across tasks, message
// round trips, semaphore contention, RemTask and the per-frame step.
#include <gtest/gtest.h>

#include "prova_exec.h"

namespace {

using namespace ospite_exec;
using prova_exec::Exec;
using prova_exec::g_quadri_fatti;

// The signal the tests wait for in the main task. Bits 20 and 21 lie above the low sixteen that a
// new task has in tc_SigAlloc, so they don't meet the bits reserved there.
constexpr uint32_t MASCHERA = 1u << 20;
// The signal sent to the second task. A separate bit keeps the two directions apart when both
// tasks signal each other.
constexpr uint32_t MASCHERA_B = 1u << 21;

// Follows the successor links from the list head. The last link leads to the tail part of the
// header, whose own successor is zero; testing that before comparing keeps the header from being
// taken for a node. The n != 0 test covers a header that is still all zero.
bool in_lista(uint32_t lista, uint32_t nodo_cercato) {
    for (uint32_t n = m68k_read32(lista); n != 0 && m68k_read32(n) != 0; n = m68k_read32(n))
        if (n == nodo_cercato) return true;
    return false;
}

// The new task runs inside AddTask up to its end, then its final PC routine runs, and only then
// does the caller go on: hence "Sf" before any wait.
TEST_F(Exec, AddTaskRunsTheTaskAtOnceAndItsFinalPcThenTheSlotDies) {
    const uint32_t t = nuovo_task("segnala");
    g_scena.maschera = MASCHERA;
    // A marker in a register that the new task is free to change; it must be intact after the
    // switch.
    g_cpu.D[5] = 0x5555;
    aggiungi(t, SEGNALA, FINALE);
    EXPECT_EQ(g_tracce.ordine, "Sf");
    EXPECT_EQ(g_cpu.D[0], t);
    EXPECT_EQ(g_cpu.D[5], 0x5555u) << "the caller's registers come back after the switch";
    EXPECT_EQ(g_cpu.A[7], prova_exec::PILA);
    EXPECT_EQ(os_task, principale);
    EXPECT_EQ(m68k_read32(os_sysbase + execbase::ThisTask), principale);
    EXPECT_EQ(m68k_read8(principale + task::tc_State), task::TS_RUN);
    EXPECT_EQ(m68k_read8(t + nodo::ln_Type), NT_TASK);
    EXPECT_EQ(m68k_read32(t + task::tc_SigAlloc), 0xFFFFu);
    // Slot 0 is the main task and slot 1 the new one. A dead task keeps its slot, so the count
    // stays at 2.
    ASSERT_EQ(os_task_n(), 2);
    EXPECT_EQ(os_task_slot(1)->vivo, 0);
    EXPECT_FALSE(in_lista(os_sysbase + execbase::TaskReady, t));
    // The signal came before anyone waited for it and stays pending; the wait below takes it and
    // clears it.
    EXPECT_EQ(ricevuti(principale), MASCHERA);
    EXPECT_EQ(attendi(MASCHERA), MASCHERA) << "a signal already there ends the wait at once";
    EXPECT_EQ(ricevuti(principale), 0u);
    EXPECT_EQ(g_quadri_fatti, 0);
}

TEST_F(Exec, AWaitingTaskRunsWhenSignalledAndSignalsTheFirst) {
    const uint32_t b = nuovo_task("b");
    g_scena.maschera = MASCHERA;
    g_scena.maschera_b = MASCHERA_B;
    aggiungi(b, ASPETTA);
    // B waits inside its routine: its native frames stay on its fiber.
    EXPECT_EQ(g_tracce.ordine, "");
    EXPECT_EQ(m68k_read8(b + task::tc_State), task::TS_WAIT);
    EXPECT_EQ(m68k_read32(b + task::tc_SigWait), MASCHERA_B);
    // A waiting task is found in TaskReady too, so tc_State and not the list tells whether it
    // waits.
    EXPECT_TRUE(in_lista(os_sysbase + execbase::TaskReady, b));
    EXPECT_EQ(os_task_slot(1)->vivo, 1);
    // Signal only sets the bit. B runs when the main task gives way in the wait below.
    segnala(b, MASCHERA_B);
    EXPECT_EQ(g_tracce.ordine, "") << "Signal does not switch";
    g_cpu.D[7] = 0x1234;
    // Bit 0 is in the mask but never arrives: the result holds only the bits received.
    EXPECT_EQ(attendi(MASCHERA | 1), MASCHERA);
    EXPECT_EQ(g_tracce.ordine, "b");
    EXPECT_EQ(g_cpu.D[7], 0x1234u);
    EXPECT_EQ(os_task_slot(1)->vivo, 0);
    EXPECT_EQ(ricevuti(b), 0u) << "B's wait took its signal";
    EXPECT_EQ(g_quadri_fatti, 0) << "a ready task ends the wait without a frame";
}

TEST_F(Exec, TasksKeepTheirOwnShadowStacksInsideTranslatedRoutines) {
    g_scena.task_b = nuovo_task("b");
    g_scena.maschera = MASCHERA;
    g_scena.maschera_b = MASCHERA_B;
    // The trace shows that B ran before the routine returned. A7 back at its starting value shows
    // that the routine's stack use still balances after the switch.
    os_chiama_68k(CON_CONTO);
    EXPECT_EQ(g_tracce.ordine, "mb");
    EXPECT_EQ(g_tracce.wait_d0, MASCHERA);
    EXPECT_EQ(g_cpu.A[7], prova_exec::PILA);
}

TEST_F(Exec, MessageRoundTripBetweenTwoTasks) {
    const uint32_t b = nuovo_task("ricevente");
    chiama(666); // CreateMsgPort
    const uint32_t risposta = g_cpu.D[0];
    ASSERT_NE(risposta, 0u);
    // Four bytes more than a Message, room for the longword at CARICO that B will change.
    const uint32_t msg = os_alloca(messaggio::DIM + 4, MEMF_PUBLIC | MEMF_CLEAR);
    m68k_write32(msg + messaggio::mn_ReplyPort, risposta);
    m68k_write32(msg + CARICO, 41);
    // B runs until it waits on a port of its own, whose address it leaves in g_tracce.porta_b; the
    // message can be sent only after that.
    aggiungi(b, RICEVE);
    ASSERT_NE(g_tracce.porta_b, 0u);
    EXPECT_EQ(m68k_read32(g_tracce.porta_b + msgport::mp_SigTask), b)
        << "the port B made signals B";
    g_cpu.A[0] = g_tracce.porta_b;
    g_cpu.A[1] = msg;
    chiama(366); // PutMsg
    g_cpu.A[0] = risposta;
    // Waiting is what lets B run: it raises the 41 to 42 and replies. WaitPort returns the message
    // without unlinking it, so GetMsg is still needed.
    chiama(384); // WaitPort
    EXPECT_EQ(g_cpu.D[0], msg);
    EXPECT_EQ(g_tracce.ordine, "R");
    g_cpu.A[0] = risposta;
    chiama(372); // GetMsg
    EXPECT_EQ(g_cpu.D[0], msg);
    EXPECT_EQ(m68k_read32(msg + CARICO), 42u);
    EXPECT_EQ(m68k_read8(msg + nodo::ln_Type), NT_REPLYMSG);
    EXPECT_EQ(os_lista_vuota(risposta + msgport::mp_MsgList), 1);
}

TEST_F(Exec, SemaphoreHeldByOneTaskIsWaitedForFrameByFrame) {
    const uint32_t s = os_alloca(46, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = s;
    chiama(558); // InitSemaphore
    EXPECT_EQ(m68k_read8(s + nodo::ln_Type), NT_SIGNALSEM);
    // In this test offset 44 holds -1 while the semaphore is free, 40 holds the owner and 14 the
    // nesting count.
    EXPECT_EQ(int16_t(m68k_read16(s + 44)), -1);
    g_scena.semaforo = s;
    g_scena.maschera_b = MASCHERA_B;
    const uint32_t b = nuovo_task("tiene");
    // B obtains the semaphore, then waits for its signal while still holding it.
    aggiungi(b, TIENE);
    EXPECT_EQ(g_tracce.ordine, "o");
    EXPECT_EQ(m68k_read32(s + 40), b);
    g_cpu.A[0] = s;
    chiama(576); // AttemptSemaphore
    EXPECT_EQ(g_cpu.D[0], 0u);
    // Makes B ready to release, but B does not run until the main task blocks on the semaphore.
    segnala(b, MASCHERA_B);
    g_cpu.A[0] = s;
    g_cpu.D[3] = 0x3333;
    chiama(564); // ObtainSemaphore: B releases at the next frame's task step
    EXPECT_EQ(g_tracce.ordine, "or");
    EXPECT_EQ(g_quadri_fatti, 1);
    EXPECT_EQ(g_cpu.D[3], 0x3333u);
    EXPECT_EQ(m68k_read32(s + 40), principale);
    EXPECT_EQ(m68k_read16(s + 14), 1u);
    // Nested by the owner, then released as often, then once too often.
    chiama(564);
    EXPECT_EQ(m68k_read16(s + 14), 2u);
    // Two releases match the two obtains. The third finds the semaphore free and must change
    // nothing, so the count stays at 0 and does not wrap.
    for (int i = 0; i < 3; i++) {
        g_cpu.A[0] = s;
        chiama(570);
    }
    EXPECT_EQ(m68k_read32(s + 40), 0u);
    EXPECT_EQ(m68k_read16(s + 14), 0u);
    EXPECT_EQ(int16_t(m68k_read16(s + 44)), -1);
}

TEST_F(Exec, RemTaskOfTheRunningTaskAndOfAWaitingOne) {
    const uint32_t a = nuovo_task("toglie");
    // This task removes itself, so the switch back happens from inside RemTask.
    aggiungi(a, TOGLIE_SE);
    EXPECT_EQ(g_tracce.ordine, "x");
    EXPECT_EQ(os_task_slot(1)->vivo, 0);
    EXPECT_FALSE(in_lista(os_sysbase + execbase::TaskReady, a));
    const uint32_t b = nuovo_task("b");
    g_scena.maschera_b = MASCHERA_B;
    aggiungi(b, ASPETTA);
    g_cpu.A[1] = b;
    chiama(288);
    // Slot 2 and not 1: the slot of the dead task is not used again.
    EXPECT_EQ(os_task_slot(2)->vivo, 0);
    EXPECT_FALSE(in_lista(os_sysbase + execbase::TaskReady, b));
    // Neither the signal nor the frame's step may wake the removed task, so its 'b' never reaches
    // the trace.
    segnala(b, MASCHERA_B);
    os_task_quadro();
    EXPECT_EQ(g_tracce.ordine, "x") << "a removed task never runs again";
}

TEST_F(Exec, TheSixteenthTaskIsNotStarted) {
    g_scena.maschera = MASCHERA;
    // With the main task these fill the 16 slots. Each one ends at once, yet its slot remains
    // taken.
    for (int i = 0; i < 15; i++)
        aggiungi(nuovo_task("s"), SEGNALA);
    EXPECT_EQ(g_tracce.ordine, std::string(15, 'S'));
    const uint32_t t = nuovo_task("uno di troppo");
    testing::internal::CaptureStderr();
    aggiungi(t, SEGNALA);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[os] troppi task\n");
    EXPECT_EQ(g_tracce.ordine, std::string(15, 'S'));
    // AddTask still returns the task's address, so D0 does not reveal that it was refused.
    EXPECT_EQ(g_cpu.D[0], t);
    EXPECT_EQ(os_task_n(), 16);
}

TEST_F(Exec, FindTaskFindsAnAddedTaskByName) {
    const uint32_t b = nuovo_task("cercato");
    g_scena.maschera_b = MASCHERA_B;
    aggiungi(b, ASPETTA);
    const uint32_t nome = os_stringa("cercato");
    g_cpu.A[1] = nome;
    chiama(294);
    EXPECT_EQ(g_cpu.D[0], b);
    // A null name asks for the calling task itself.
    g_cpu.A[1] = 0;
    chiama(294);
    EXPECT_EQ(g_cpu.D[0], principale);
}

using ExecDeathTest = Exec;

// A null A1 also means the caller, here the main program, so the whole process exits with code 0.
// The block runs in the death test's child process and leaves this one untouched.
TEST_F(ExecDeathTest, RemTaskOfTheProgramEndsIt) {
    EXPECT_EXIT(
        {
            aggiungi(nuovo_task("s"), SEGNALA);
            g_cpu.A[1] = 0;
            chiama(288);
        },
        testing::ExitedWithCode(0), "RemTask del programma: fine");
}

} // namespace

namespace {

using namespace ospite_exec;
using prova_exec::Exec;

TEST_F(Exec, ASecondaryTaskWaitingForASemaphoreParksUntilTheNextFrame) {
    const uint32_t s = os_alloca(46, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = s;
    chiama(558);
    chiama(564); // the main task holds it
    g_scena.semaforo = s;
    g_scena.maschera_b = 1u << 21;
    // An arbitrary current frame: a task parked now must carry 8, the next one, as its wake-up
    // frame.
    g_os_quadri = 7;
    aggiungi(nuovo_task("tiene"), TIENE);
    EXPECT_EQ(g_tracce.ordine, "");
    EXPECT_EQ(os_task_slot(1)->quadro_sveglia, 8u);
    g_cpu.A[0] = s;
    // Releasing does not resume the parked task; the frame step below does.
    chiama(570);
    prova_exec::quadro_prova();
    EXPECT_EQ(g_tracce.ordine, "o");
    EXPECT_EQ(os_task_slot(1)->quadro_sveglia, 0u);
    EXPECT_NE(m68k_read32(s + 40), principale);
}

// A task parked until the next frame is resumed only by the per-frame step,
// even once its frame has come: Wait passes over it to the next ready task.
TEST_F(Exec, WaitPassesOverATaskParkedUntilTheNextFrame) {
    const uint32_t s = os_alloca(46, MEMF_PUBLIC | MEMF_CLEAR);
    g_cpu.A[0] = s;
    chiama(558);
    chiama(564); // the main task holds it
    g_scena.semaforo = s;
    g_scena.maschera = MASCHERA;
    g_scena.maschera_b = MASCHERA_B;
    g_os_quadri = 7;
    aggiungi(nuovo_task("tiene"), TIENE); // slot 1: parks for frame 8
    const uint32_t b = nuovo_task("b");
    aggiungi(b, ASPETTA); // slot 2: waits for its signal
    ASSERT_EQ(os_task_slot(1)->quadro_sveglia, 8u);
    g_cpu.A[0] = s;
    chiama(570); // free again: the parked task could take it if it ran
    // Advances the frame number without running the per-frame step, which is the situation this
    // test is about.
    g_os_quadri = 8;
    segnala(b, MASCHERA_B);
    // Slot 1 comes first in the round and its frame is here; slot 2 runs.
    EXPECT_EQ(attendi(MASCHERA), MASCHERA);
    EXPECT_EQ(g_tracce.ordine, "b");
    // Still set, which proves that the wait neither ran the parked task nor cleared its wake-up
    // frame.
    EXPECT_EQ(os_task_slot(1)->quadro_sveglia, 8u);
    EXPECT_EQ(g_quadri_fatti, 0);
    prova_exec::quadro_prova();
    EXPECT_EQ(g_tracce.ordine, "bo") << "the frame's step resumes the parked task";
    EXPECT_EQ(os_task_slot(1)->quadro_sveglia, 0u);
}

} // namespace
