// Guest tasks as fibers: the main task and the secondary ones.
#pragma once

// Nonzero when the running guest task is not the main one.
int os_task_secondario();
// Waits for the next frame: a secondary task parks until then, the main
// task ends the current frame.
void os_task_attendi_quadro();
// The per-frame step: runs the secondary tasks that are ready.
void os_task_quadro();
