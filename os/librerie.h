// The library registry and the vector bridge: native AmigaOS libraries
// reached through their jump tables.
#pragma once

#include <cstdint>

// The vector bridge: runs the call when the address is a library vector
// (or one of the small code stubs the bridge answers); 1 when it handled
// the call, 0 when the dispatcher must go on.
int recomp_dispatch_ram_stub(uint32_t indirizzo);

// 1 when the full 32-bit address lies inside the jump table of a library
// in the registry, else 0.
int os_e_vettore_libreria(uint32_t indirizzo);

// The smallest range of guest addresses holding every registered jump
// table: [*basso, *alto); basso == alto when there is none. The
// interpreter tests a jump target against it before asking
// os_e_vettore_libreria, so it changes only when the registry does.
void os_vettori_estremi(uint32_t *basso, uint32_t *alto);
