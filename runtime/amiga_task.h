// Guest tasks as fibers: each task added with exec's AddTask runs its code
// on a host fiber of its own, so a task that waits inside a translated
// routine leaves that routine's native frames where they are. Switching is
// cooperative: at AddTask and RemTask, in Wait, in the wait for the next
// frame, and in the per-frame step that gives ready tasks their turn.
#pragma once

#include <cstdint>

#include "runtime/amiga_memoria.h"
#include "runtime/recomp.h"

struct Fibra;

// One task's slot. A switch saves the running task's translation state
// here and restores the next one's.
struct GuestTaskContext {
    uint32_t task;            // guest Task (or Process)
    Fibra *fibra;             // slot 0: the main thread's fiber
    GuestRegisters registri;  // saved while the task is not running
    ShadowStack *pila_ombra;  // the task's own; slot 0 the main one
    uint32_t pendenti;        // saved pending-unwind counter
    RecompTailFrame *cornice; // saved innermost dispatch frame
    uint32_t ingresso;        // AddTask's initialPC
    uint32_t ingresso_finale; // AddTask's finalPC, 0 = none
    int32_t vivo;             // the task exists and may run
    uint64_t quadro_sveglia;  // ready from this frame on; 0 = not parked
};

// Slots are never reused: at most 15 tasks can ever be added in one run.
constexpr int32_t MAX_TASK = 16;

// exec's AddTask: the Task, its entry and its final entry (0 = none).
// Queues the task and switches to it at once.
void os_task_aggiungi(uint32_t task, uint32_t ingresso, uint32_t ingresso_finale);
// exec's RemTask of a task (exec resolves 0 to the current one).
// Removing the program's own task ends the program.
void os_task_togli(uint32_t task);
// exec's Wait for the running task: the signals of the mask that ended it,
// cleared in tc_SigRecvd; 0 for a mask of 0. A Wait that nothing can ever
// end returns 0 too (see amiga_task.cpp).
uint32_t os_task_attendi(uint32_t maschera);
// Waits for the next frame: a secondary task parks until the main task's
// next frame, the main task ends the current frame. 0 when the main task
// called it from inside a running frame (a vertical-blank server): the
// frame function cannot end that frame, so the clock moved on by one frame
// here instead (devices, ready tasks); 1 otherwise.
int os_task_attendi_quadro();
// Frames a wait of the main task may move the clock on by itself, from
// inside a running frame, before it gives up (one emulated second): Wait
// returns 0, Delay returns, ObtainSemaphore reports a deadlock.
constexpr int MAX_PASSI_NEL_QUADRO = 50;
// Nonzero when the running task is not the main one.
int os_task_secondario();
// The frame function's per-frame step: the ready secondary tasks run.
void os_task_quadro();

// For tests and tools: slots in use, the running slot, one slot.
int32_t os_task_n();
int32_t os_task_corrente();
const GuestTaskContext *os_task_slot(int32_t i);
// Drops every task and frees the fibers of the dead and waiting ones; only
// from the main task. For tests.
void os_task_azzera();
