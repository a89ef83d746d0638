// The disk-font loader over hostile contents files (the ".font" file):
// OpenDiskFont of "f.font" made from the input, beside a folder holding
// one valid font of 8 rows ("f/8") and one of 11 ("f/11"), on a fresh exec,
// dos and graphics each time, asked for a size taken from the input. A
// font that opens is one of those two, the exact size when the contents
// list it; a refusal leaves no block behind.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_fuzz.h"
#include "os/diskfont.h"
#include "os/dos.h"
#include "os/exec.h"
#include "os/graphics.h"
#include "os/librerie.h"
#include "os/strutture/textfont.h"
#include "os_fuzz.h"
#include "runtime/amiga_memoria.h"
#include "tests/os/font_prova.h"

namespace {

bool prepara() {
    if (!amiga_memoria_alloca()) return false;
    const uint8_t niente = 0;
    if (!fuzz::metti_file("f.font", &niente, 0)) return false;
    mkdir("Fonts", 0755);
    mkdir("Fonts/f", 0755);
    for (uint16_t y : {8, 11}) {
        const std::vector<uint8_t> f = prova_font::file_font(y);
        if (!fuzz::metti_file(("Fonts/f/" + std::to_string(y)).c_str(), f.data(), f.size()))
            return false;
    }
    return true;
}

void avvia() {
    fuzz::avvia_os(fuzz::g_cartella);
    os_dos_assegna("FONTS", (std::string(fuzz::g_cartella) + "/Fonts").c_str());
    os_grafica_init();
    os_diskfont_init();
}

// Whether the entry the loader must take for that size names "f/<alto>":
// an exact size wins, the last among several, so only the last entry of
// that size counts.
bool elencato(const uint8_t *dati, size_t n, uint16_t alto) {
    if (n < 4) return false;
    const uint16_t id = uint16_t((dati[0] << 8) | dati[1]);
    if (id != 0x0F00 && id != 0x0F02 && id != 0x0F03) return false;
    const size_t voci = (dati[2] << 8) | dati[3];
    const std::string cercato = "f/" + std::to_string(alto);
    bool ultima_giusta = false;
    for (size_t i = 0; i < voci && 4 + (i + 1) * 260 <= n; i++) {
        const uint8_t *v = dati + 4 + i * 260;
        if (((v[256] << 8) | v[257]) != alto) continue;
        ultima_giusta = strncmp(reinterpret_cast<const char *>(v), cercato.c_str(), 256) == 0 &&
                        v[cercato.size()] == 0;
    }
    return ultima_giusta;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n) {
    static const bool pronto = prepara();
    if (!pronto) abort();
    if (n == 0) return 0;
    // The first byte is the size asked for; the rest is the contents file.
    const uint16_t chiesto = dati[0];
    if (!fuzz::metti_file("Fonts/f.font", dati + 1, n - 1)) abort();
    avvia();
    const uint32_t libere = os_disponibile(0);
    const uint32_t tf = os_diskfont_apri("f.font", chiesto);
    if (tf == 0) {
        if (os_disponibile(0) != libere) abort();
        // An exact entry naming an existing font cannot be refused.
        if ((chiesto == 8 || chiesto == 11) && elencato(dati + 1, n - 1, chiesto)) abort();
        return 0;
    }
    const uint32_t alto = m68k_read16(tf + textfont::tf_YSize);
    if (alto != 8 && alto != 11) abort();
    if ((chiesto == 8 || chiesto == 11) && elencato(dati + 1, n - 1, chiesto) && alto != chiesto)
        abort();
    return 0;
}
