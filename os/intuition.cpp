#include "os/intuition.h"

// TODO(intuition): screens and windows come with their own issue; until
// then there is no input to hand over and no state to dump.
void os_intuition_quadro() {}

void os_intuition_stato() {}
