// The game's image loader over hostile hunk files: guest memory here is a
// heap block exactly `limite` bytes long, so any write at or above the
// limit is caught by the address sanitizer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/qz_avvio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    constexpr uint32_t LIMITE = 0x10000;
    static std::vector<uint8_t> memoria(LIMITE);
    uint32_t primo = 0;
    uint32_t fine = carica(dati, n, memoria.data(), LIMITE, 0x8000, 0x1000, &primo);
    if (fine != 0 && (fine > LIMITE || primo < 8 || primo >= LIMITE)) abort();
    return 0;
}
