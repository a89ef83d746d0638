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
#include "runtime/amiga_memoria.h"

namespace {

void be16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void be32(std::vector<uint8_t> &v, uint32_t x) {
    be16(v, x >> 16);
    be16(v, x);
}

// A one-hunk font file: code, the DiskFontHeader with its TextFont, the
// bitmap (2 characters, 16 pixels a row) and the glyph locations, the two
// table pointers relocated.
std::vector<uint8_t> file_font(uint16_t alto) {
    using namespace textfont;
    constexpr uint32_t TF = diskfontheader::INIZIO + diskfontheader::dfh_TF;
    const uint32_t bitmap = TF + DIM, modulo = 2;
    const uint32_t posizioni = bitmap + ((modulo * alto + 3) & ~3u);
    std::vector<uint8_t> h(posizioni + 3 * 4);
    auto p16 = [&](uint32_t o, uint32_t v) {
        h[o] = uint8_t(v >> 8);
        h[o + 1] = uint8_t(v);
    };
    auto p32 = [&](uint32_t o, uint32_t v) {
        p16(o, v >> 16);
        p16(o + 2, v);
    };
    p32(0, 0x70FF4E75); // moveq #-1,d0; rts
    p16(diskfontheader::INIZIO + diskfontheader::dfh_FileID, diskfontheader::DFH_ID);
    p16(TF + tf_YSize, alto);
    p16(TF + tf_XSize, 8);
    p16(TF + tf_Baseline, alto - 2);
    h[TF + tf_LoChar] = 'A';
    h[TF + tf_HiChar] = 'B';
    p32(TF + tf_CharData, bitmap);
    p16(TF + tf_Modulo, modulo);
    p32(TF + tf_CharLoc, posizioni);
    p32(posizioni, 8);
    p32(posizioni + 4, (8u << 16) | 8);
    while (h.size() % 4)
        h.push_back(0);
    std::vector<uint8_t> v;
    for (uint32_t x : {0x3F3u, 0u, 1u, 0u, 0u, uint32_t(h.size() / 4), 0x3E9u,
                       uint32_t(h.size() / 4)})
        be32(v, x);
    v.insert(v.end(), h.begin(), h.end());
    for (uint32_t x : {0x3ECu, 2u, 0u, TF + tf_CharData, TF + tf_CharLoc, 0u, 0x3F2u})
        be32(v, x);
    return v;
}

bool prepara() {
    if (!amiga_memoria_alloca()) return false;
    const uint8_t niente = 0;
    if (!fuzz::metti_file("f.font", &niente, 0)) return false;
    mkdir("Fonts", 0755);
    mkdir("Fonts/f", 0755);
    for (uint16_t y : {8, 11}) {
        const std::vector<uint8_t> f = file_font(y);
        if (!fuzz::metti_file(("Fonts/f/" + std::to_string(y)).c_str(), f.data(), f.size()))
            return false;
    }
    return true;
}

void avvia() {
    amiga_memoria_azzera();
    g_cpu = {};
    g_cpu.A[7] = 0x1FEFFC;
    os_librerie_azzera();
    os_dos_azzera();
    os_inizio_chip = 0x4000;
    os_fine_programma = 0x4CF5E0;
    os_init();
    os_dos_init(fuzz::g_cartella);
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
