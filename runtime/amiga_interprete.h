// The 68020 interpreter that runs guest code with no translation.
#pragma once

#include <cstdint>

// The interpreter fallback of the dispatcher: 1 when it ran the code at the
// address, 0 when it does not take the address (not RAM, a translated
// routine, or a library vector). The run ends when the code returns to its
// caller (by RTS, or by RTE to the mark 12 of an exception frame); what it
// calls natively runs nested, and its cycles count toward the frame.
int amiga_interpreta(uint32_t indirizzo);

// Instructions interpreted since start, and runs nested now (for tests and
// the debugging tools).
uint64_t amiga_interprete_istruzioni();
int amiga_interprete_livello();
