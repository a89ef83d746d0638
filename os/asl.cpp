#include "os/asl.h"

// TODO(asl): the file requester comes with its own issue; until then none
// is ever open.
void os_asl_quadro() {}
