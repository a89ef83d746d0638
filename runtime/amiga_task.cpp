#include "runtime/amiga_task.h"

#include "os/exec.h"

// TODO(tasks): fibers come with their own issue; until then the main task
// is the only one, so it is always the one running.
int os_task_secondario() {
    return 0;
}

void os_task_attendi_quadro() {
    if (os_quadro) os_quadro();
}

void os_task_quadro() {}
