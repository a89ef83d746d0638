#include "os/dos.h"

// TODO(dos shell): the shell comes with its own issue; until then there is
// no command to run the file's lines with.
void os_dos_prova_comandi() {}
