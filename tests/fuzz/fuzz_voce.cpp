// The narrator's phoneme text as the guest hands it, hostile: converti into
// the markup (the first byte chooses the caller's capacity), then the
// markup into espeak-ng's text. Neither may pass its buffers, the markup
// stays within its 4,095 characters and both stay terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "os/device.h"
#include "runtime/piattaforma_voce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    if (n < 1) return 0;
    const int capacita = 1 + (dati[0] % 2 ? 8192 : dati[0]);
    static wchar_t markup[8193];
    static char testo[16384];
    wmemset(markup, L'#', 8193);
    const int scritti =
        converti(reinterpret_cast<const char *>(dati + 1), int(n - 1), markup, capacita);
    if (scritti < 0 || scritti >= capacita || scritti > 4095 || markup[scritti] != 0) abort();
    const size_t l = voce_host_testo(markup, testo, sizeof testo);
    if (l >= sizeof testo || testo[l] != 0 || strlen(testo) != l) abort();
    return 0;
}
