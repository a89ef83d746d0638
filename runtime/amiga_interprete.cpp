#include "runtime/amiga_interprete.h"

// TODO(interpreter): the interpreter core comes with its own issue; until
// then it takes no address, and code that no dispatcher takes is a
// dispatch miss.
int amiga_interpreta(uint32_t) {
    return 0;
}
