// Amiga time for dos and timer.device: seconds since 1 January 1978,
// local time, as AmigaOS counts them.
#pragma once

#include <cstdint>
#include <ctime>

// Host time t (seconds since 1970, UTC) as local Amiga seconds, 32 bits.
uint32_t secondi_amiga(time_t t);
// The Amiga time now: from the host clock, or, with AMIGA_ORA set, from
// its decimal value plus the emulated seconds, so that a run started with
// the same AMIGA_ORA sees the same dates frame for frame.
uint32_t os_secondi_amiga();
