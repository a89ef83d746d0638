// Amiga time (see dos_tempo.h).
#include "os/dos_tempo.h"

#include <cstdlib>

#include "os/exec.h"

namespace {
// Seconds from 1 January 1970 to 1 January 1978.
constexpr int64_t DA_1970_A_1978 = 252460800;
} // namespace

uint32_t secondi_amiga(time_t t) {
    // The local offset: t against its own UTC broken-down time read back
    // as local time (the host decides daylight saving).
    struct tm utc {};
    gmtime_r(&t, &utc);
    utc.tm_isdst = -1;
    const time_t come_locale = mktime(&utc);
    const int64_t scarto = int64_t(t) - int64_t(come_locale);
    return uint32_t(int64_t(t) + scarto - DA_1970_A_1978);
}

uint32_t os_secondi_amiga() {
    time_t t = time(nullptr);
    if (const char *ora = getenv("AMIGA_ORA"))
        t = time_t(strtoll(ora, nullptr, 10)) + time_t(os_microsecondi() / 1000000u);
    return secondi_amiga(t);
}
