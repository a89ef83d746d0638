// The 68020 interpreter that runs guest code with no translation.
#pragma once

#include <cstdint>

// The interpreter fallback of the dispatcher: 1 when it ran the code at the
// address, 0 when it does not take the address.
int amiga_interpreta(uint32_t indirizzo);
