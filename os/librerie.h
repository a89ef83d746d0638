// The library registry and the vector bridge: native AmigaOS libraries
// reached through their jump tables.
#pragma once

#include <cstdint>

// The vector bridge: runs the call when the address is a library vector
// (or one of the small code stubs the bridge answers); 1 when it handled
// the call, 0 when the dispatcher must go on.
int recomp_dispatch_ram_stub(uint32_t indirizzo);
